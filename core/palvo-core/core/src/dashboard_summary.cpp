/*
 * Fetches a sales summary over HTTP and turns the JSON answer into a view. summary_for gathers the
 * scope, the session's currency and the locale from the core, and fetch_summary does the request
 * and the decoding. Whether the scope carries a branch id decides the path, the extra query and
 * the decoder, so these must change together. Errors come back as a Result at the step that
 * failed.
 */
#include "palvo/core/dashboard_summary.h"

#include "palvo/core/palvo_core.h"

#include "palvo/core/timefmt.h"
#include "palvo/http/api_client.h"
#include "palvo/http/api_raw.h"
#include "palvo/text.h"

#include <utility>
#include <vector>

namespace palvo::reports {
namespace {

CoreError decode_error(const std::string& message) { return CoreError::internal("decode: " + message); }

// One GET with the client's bearer and no scope headers.
http::api_raw::Sent get(http::ApiClient& api, std::string path, std::vector<http::ApiPair> query) {
  http::api_raw::RawCall call{"GET", std::move(path), std::move(query), {}, http::api_raw::NoBody{}};
  return http::api_raw::api_send(api, call, api.bearer(), std::nullopt);
}

}  // namespace

Result<DashboardSummaryView> fetch_summary(http::ApiClient& api, const OrgAndBranch& scope, std::string currency,
                                           std::string_view locale, std::optional<std::string_view> from,
                                           std::optional<std::string_view> to) {
  std::vector<http::ApiPair> query;
  for (auto [name, value] : {std::pair{"from", from}, std::pair{"to", to}}) {
    // A bound that is missing, empty or not RFC 3339 is left out of the query, so the request
    // still goes out with the other bound or none.
    if (!value || value->empty()) continue;
    if (auto t = timefmt::parse_rfc3339(*value)) query.push_back({name, timefmt::to_display(*t)});
  }
  const bool branch = scope.branch_id.has_value();
  std::string path;
  // Ids are encoded before they join the path, so that a slash inside one does not start a new
  // segment.
  auto encode = [](std::string_view s) {
    std::string out;
    text::append_form_encoded(out, s);
    return out;
  };
  if (branch) {
    path = "/reports/branches/" + encode(*scope.branch_id) + "/sales";
    query.push_back({"limit", "10"});
  } else {
    path = "/reports/orgs/" + encode(scope.org_id) + "/comparison";
  }
  auto sent = get(api, path, std::move(query));
  const char* model = branch ? "models::BranchSalesReport" : "models::OrgComparisonReport";
  auto body = http::api_raw::json_answer_body(std::move(sent), model);
  if (!body.ok()) return body.error();
  auto view = branch ? reports::from_report_json(body.value(), currency, locale)
                     : reports::from_comparison_json(body.value(), currency);
  // A body that was received but does not fit the view is reported as an internal error with the
  // "decode: " prefix.
  if (!view.ok()) return decode_error(view.error().detail());
  return view;
}

Result<DashboardSummaryView> summary_for(PalvoCore& core, std::optional<std::string_view> from,
                                         std::optional<std::string_view> to) {
  auto scope = core.effective_scope();
  if (!scope.ok()) return scope.error();
  std::string currency;
  // With no current session the currency stays empty and the request is still made.
  if (auto s = core.session().current()) currency = s->currency_code;
  return fetch_summary(core.api(), scope.value(), std::move(currency), core.context().locale(), from, to);
}

}  // namespace palvo::reports
