/*
 * Gives the list pages their failure words, org_error_words, and a workbook export that reports
 * through the page's own notices and its exporting flag.
 */
#include "shared/admin_list_page.h"

#include <utility>

namespace palvo::app::admin {

AdminListPage::AdminListPage(QObject* parent) : ScreenModel(parent) {
  use_failure_words(&org_error_words);
}

void AdminListPage::export_workbook(const std::string& org_id, bool announce,
                                    std::function<ExcelConfig(const std::optional<std::string>& logo)> build) {
  // exporting_ is set through the busy callback, once the exporter is available and the workbook
  // is built, and cleared at the end. A page without a container has nothing to export with.
  if (exporting_ || !container()) return;
  run_admin_export(*container(), org_id,
                   {.build = std::move(build),
                    .announce = announce,
                    .alive = [g = guard()] { return g.alive(); },
                    .busy =
                        [this](bool on) {
                          exporting_ = on;
                          emit exportingChanged();
                        },
                    .report = [this](NoticeKind kind, const QString& words) { notify(kind, words); },
                    .fail = [this](std::exception_ptr error) { notify_error(error); }});
}

}  // namespace palvo::app::admin
