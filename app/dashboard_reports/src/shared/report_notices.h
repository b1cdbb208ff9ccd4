#pragma once
// A report page's notices that change after showing them (a busy notice that
// turns into its outcome, a failure the next one replaces): the scaffold's
// changing notices under the names the report screens use.

#include "palvo/app/scaffold/changing_notices.h"

namespace palvo::app::reports {

using ReportNotices = ChangingNotices;
// Set in tests that watch these notices; none by default.
inline Provider<std::shared_ptr<ChangingNotices>>& reportNoticesProvider = changingNoticesProvider;

inline std::shared_ptr<ReportNotices> report_notices_for(const QObject* screen, Container* container) {
  return changing_notices_for(screen, container);
}

}  // namespace palvo::app::reports
