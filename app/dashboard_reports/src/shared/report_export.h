#pragma once
// The exports of the stock, legal, tills and bundles reports through the
// shared exporter. A workbook carries the organisation's logo (once its brand
// has been read) and shows one busy notice, "excel.generating", that turns
// into the outcome ("Export failed" for any failure), also when the page has
// closed meanwhile; a workbook with no rows in any sheet is refused before any
// dialog opens. A CSV export shows no busy notice, tells a failure in its own
// words and says nothing once the page has gone.

#include "palvo/app/export/export_builder.h"
#include "palvo/app/scaffold/screen_model.h"

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace palvo::app::reports {

// A sheet's name from its translated title: its first 31 characters, whole
// (an Arabic title never ends in half a letter).
std::string report_sheet_name(std::string_view title);

// `busy` is the page's export-in-progress flag: set before the export starts,
// cleared when it ends (whatever the outcome), and only while the page exists.
// Nothing starts without a container.
void run_report_export(ScreenModel& screen, ExcelConfig config, bool csv, std::function<void(bool)> busy = {});
// A failed read of an export's rows, told where the export's other notices
// go; false when there is no such place (the screen tells it as its errors).
bool tell_export_failure(ScreenModel& screen, const std::exception_ptr& error);

}  // namespace palvo::app::reports
