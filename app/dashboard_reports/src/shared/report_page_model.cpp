/*
 * Turns the state of the user's permissions into the page's gate, and has the page read again
 * whenever they change.
 */
#include "shared/report_page_model.h"

#include "palvo/app/services/permissions.h"

namespace palvo::app::reports {

ReportPageModel::ReportPageModel(std::string capability, QObject* parent)
    : ScreenModel(parent), capability_(std::move(capability)) {
  // A right granted or taken away: the page reads, or stops reading.
  connect(this, &ScreenModel::permissionsChanged, this, [this] {
    // The signal can come before the page has a container, and then there is nothing to read from.
    if (attached()) refresh_reads();
  });
}

QString ReportPageModel::gate() const {
  const Authz* a = authz();
  // An error counts only while nothing is loaded: once permissions have been loaded, a later
  // failed refresh does not close the page.
  if (a == nullptr || !a->loaded()) return a && a->error() ? QStringLiteral("error") : QStringLiteral("waiting");
  return allowed() ? QStringLiteral("open") : QStringLiteral("restricted");
}

QString ReportPageModel::gateError() const {
  const Authz* a = authz();
  return a && !a->loaded() && a->error() ? error_text(a->error()) : QString();
}

void ReportPageModel::retryPermissions() {
  if (attached()) (void)container()->notifier(authzProvider).refresh();
}

}  // namespace palvo::app::reports
