#pragma once
// The stock workbooks: one sheet of the rows a page shows, written through the
// shared exporter with the organisation's logo, the outcome told in notices.

#include "palvo/app/export/export_builder.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/state/container.h"

#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace palvo::app::inventory {

// Runs the export of `config` for `screen`: nothing to export is said at once;
// otherwise one notice says the workbook is being made and then turns into the
// outcome (also when the screen has gone meanwhile). `finished` runs once the
// export ended, whatever the outcome, only while `alive` holds.
void run_stock_export(Container& c, const std::string& org_id, ExcelConfig config, std::function<bool()> alive,
                      const QObject* screen, std::function<void()> finished);

}  // namespace palvo::app::inventory
