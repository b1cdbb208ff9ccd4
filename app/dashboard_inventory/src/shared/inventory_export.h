#pragma once
// The stock workbooks: one sheet of the rows a page shows, written through the
// shared exporter with the organisation's logo, the outcome told in notices.

#include "palvo/app/export/export_builder.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/state/container.h"

#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::inventory {

// Runs the export of `config` for `screen`: nothing to export is said at once;
// otherwise one notice says the workbook is being made and then turns into the
// outcome (also when the screen has gone meanwhile). `finished` runs once the
// export ended, whatever the outcome, only while `alive` holds.
void run_stock_export(Container& c, const std::string& org_id, ExcelConfig config, std::function<bool()> alive,
                      const QObject* screen, std::function<void()> finished);

template <typename T>
void export_every_page(ScreenModel& screen, std::function<Future<std::vector<T>>(int64_t offset, int limit)> page,
                       std::function<ExcelConfig(const std::vector<T>&)> build,
                       std::function<void(const std::exception_ptr&)> failed, std::function<void()> finished) {
  fetch_all_pages<T>([page](int64_t offset, int limit) {
    return page(offset, limit).then([](const std::vector<T>& rows) { return ExportPage<T>{rows, std::nullopt}; });
  }).on_complete([&screen, g = screen.guard(), build, failed, finished](const Future<std::vector<T>>& f) {
    if (!g.alive()) return;
    if (f.has_error()) {
      failed(f.error());
      return finished();
    }
    run_stock_export(*screen.container(), screen.org(), build(f.get()), [g] { return g.alive(); }, &screen, finished);
  });
}

}  // namespace palvo::app::inventory
