#pragma once
// The stock workbooks: one sheet of the rows a page shows, written through the
// shared exporter with the organisation's logo, the outcome told in notices.

#include "palvo/app/export/export_builder.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/state/container.h"

#include <QString>
#include <functional>
#include <string>

namespace palvo::app::inventory {

// Runs the export of `config`. `report` gets each notice (nothing to export,
// the workbook being made, the outcome) and `finished` runs once it ended,
// whatever the outcome; both only while `alive` holds.
void run_stock_export(Container& c, const std::string& org_id, ExcelConfig config,
                      std::function<bool()> alive, std::function<void(NoticeKind, const QString&)> report,
                      std::function<void()> finished);

}  // namespace palvo::app::inventory
