#pragma once
// The dashboard's key figures for a scope: the branch's sales report when the
// scope names a branch, else the organisation's branch comparison, asked of
// the service and read into one summary. Holds no state.

#include "palvo/core/core_context.h"
#include "palvo/core/reports.h"
#include "palvo/core_error.h"

#include <optional>
#include <string>
#include <string_view>

namespace palvo::http {
class ApiClient;
}
namespace palvo {
class PalvoCore;
}

namespace palvo::reports {

// `from` and `to` go along only when they read as RFC 3339 instants; names
// are translated for `locale`; an answer that is not the report's JSON fails
// as an internal "decode: …" error naming the record it should have been.
Result<DashboardSummaryView> fetch_summary(http::ApiClient& api, const OrgAndBranch& scope, std::string currency_code,
                                           std::string_view locale, std::optional<std::string_view> from,
                                           std::optional<std::string_view> to);

// The same for the core's effective scope, in the session's currency and the
// core's locale.
Result<DashboardSummaryView> summary_for(PalvoCore& core, std::optional<std::string_view> from,
                                         std::optional<std::string_view> to);

}  // namespace palvo::reports
