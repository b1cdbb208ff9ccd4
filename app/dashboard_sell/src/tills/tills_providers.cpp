// The reads the tills screens share: every till of a query, the close preview, a till's report,
// summary, stock used and spot views, the open tills and bills, and the current till's pre-fill.

#include "tills_models.h"
#include "shared/sell_text.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/sell/sell_money.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "palvo/capabilities.h"
#include "palvo/json.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>

namespace palvo::app::sell {

namespace {

// Reads the page after `got` until every till of the answer is in.
Future<std::vector<api::Till>> read_pages(std::shared_ptr<api::DashboardApi> api, TillsQuery k,
                                          std::vector<api::Till> got, int64_t page) {
  // With no start in the query the optional stays empty and the list is asked for without one.
  std::optional<DateTime> from;
  if (k.from) from = parse_iso_date_time(*k.from);
  // Only a true flag is sent: an unset flagged asks for every till, not for the unflagged ones.
  // The first page goes out with no page number, later ones with theirs.
  return api->tills()
      .list_tills(k.branch_id, k.status, k.teller_id, k.device_id, k.flagged ? std::optional<bool>(true) : std::nullopt,
                  from, page > 1 ? std::optional<int64_t>(page) : std::nullopt)
      .then(
          [api, k, got = std::move(got)](const api::PaginatedTills& p) mutable -> Future<std::vector<api::Till>> {
            for (const auto& t : p.data) got.push_back(t);
            // Three tests must hold to go on. With 45 tills in pages of 20, the reads leave got at
            // 20, 40 and 45, and the third stops. The test for an empty page ends the reads when
            // the service claims more tills than it hands out.
            const bool more = p.page < p.total_pages && static_cast<int64_t>(got.size()) < p.total && !p.data.empty();
            if (!more) return Future<std::vector<api::Till>>::ready(std::move(got));
            // The next page counts from the one the service says it answered, and the tills
            // gathered so far move along, so the future resolves once, with the whole list in page
            // order.
            return read_pages(api, k, std::move(got), p.page + 1);
          });
}

}  // namespace

// Writes all six filters into one JSON text, so queries that differ in one of them read
// differently. A filter added to TillsQuery has to be added here too, or two different queries
// would share a text.
std::string TillsQuery::key_text() const {
  json::Value v = json::Value::object();
  auto opt = [&](const char* key, const std::optional<std::string>& s) {
    // An unset filter is still written, with an empty Value, which keeps it apart from one set to
    // an empty string.
    v.add(key, s ? json::Value(*s) : json::Value());
  };
  v.add("branch", branch_id);
  opt("status", status);
  opt("teller", teller_id);
  opt("device", device_id);
  v.add("flagged", flagged);
  opt("from", from);
  return json::write(v);
}

// Both prefixes are needed because a till's figures come from two places: the list, report and
// spot views from the tills calls, the summary and stock used from the reports calls. The list is
// built on the first call and the reference stays good afterwards.
const std::vector<std::string>& till_prefixes() {
  static const std::vector<std::string> prefixes = {"/tills", "/reports"};
  return prefixes;
}

FutureFamily<TillsQuery, std::vector<api::Till>> tillsListProvider("tillsListProvider", [](Ref& ref,
                                                                                           const TillsQuery& k) {
  web_cache(ref);
  // The watched key holds the branch alone, so a change to a branch's tills reaches each filtered
  // list of that branch, whatever its status, teller or dates.
  ref.watch(realtimeEpochProvider, api::tills_paths::list_tills_key(k.branch_id));
  return read_pages(ref.read(apiProvider), k, {}, 1);
});

FutureProvider<api::CloseTillPreview> closePreviewProvider("closePreviewProvider", [](Ref& ref) {
  web_cache(ref);
  const std::string id = ref.key();
  // The key watched belongs to the same path and till as the read below; if the two drifted apart,
  // a change to this till would no longer refresh its preview.
  ref.watch(realtimeEpochProvider, api::tills_paths::close_preview_key(id));
  return ref.read(apiProvider)->tills().close_preview(id);
});

FutureProvider<api::TillReportResponse> tillReportProvider("tillReportProvider", [](Ref& ref) {
  web_cache(ref);
  const std::string id = ref.key();
  ref.watch(realtimeEpochProvider, api::tills_paths::get_till_report_key(id));
  return ref.read(apiProvider)->tills().get_till_report(id);
});

FutureProvider<api::ShiftSummary> tillSummaryProvider("tillSummaryProvider", [](Ref& ref) {
  web_cache(ref);
  const std::string id = ref.key();
  // This key comes from the reports paths, so invalidating the tills paths alone does not name it.
  ref.watch(realtimeEpochProvider, api::reports_paths::till_summary_key(id));
  return ref.read(apiProvider)->reports().till_summary(id);
});

FutureProvider<std::vector<api::DeductionLogRow>> tillDeductionsProvider("tillDeductionsProvider", [](Ref& ref) {
  // The right is checked before anything else: without inventory.read the provider fails at once,
  // with no request sent and no key watched.
  if (auto no = refused_read(ref, "inventory.read")) return Future<std::vector<api::DeductionLogRow>>::failed(*no);
  web_cache(ref);
  const std::string id = ref.key();
  ref.watch(realtimeEpochProvider, api::reports_paths::till_deductions_key(id));
  return ref.read(apiProvider)->reports().till_deductions(id);
});

FutureProvider<std::vector<api::TillSpotView>> tillSpotViewsProvider("tillSpotViewsProvider", [](Ref& ref) {
  web_cache(ref);
  const std::string id = ref.key();
  ref.watch(realtimeEpochProvider, api::tills_paths::list_spot_views_key(id));
  return ref.read(apiProvider)->tills().list_spot_views(id);
});

// A branch's open tills and open bills (keyed by the branch id); every till write
// invalidates "/tills", which covers both paths.
FutureProvider<std::vector<api::Till>> openTillsProvider("openTillsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::tills_paths::list_open_tills_key(ref.key()));
  return ref.read(apiProvider)->tills().list_open_tills(ref.key());
});

FutureProvider<api::OpenBillsNotice> openBillsNoticeProvider("openBillsNoticeProvider", [](Ref& ref) {
  // Open bills need tickets.read, a right the list of open tills above does not ask for, so one
  // can fail while the other loads.
  if (auto no = refused_read(ref, "tickets.read")) return Future<api::OpenBillsNotice>::failed(*no);
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::tills_paths::get_open_bills_notice_key(ref.key()));
  return ref.read(apiProvider)->tills().get_open_bills_notice(ref.key());
});

// Starts the reads of a till's report ahead of its opening, under the same id the providers are
// keyed by. An empty id starts none. The stock read still passes its own check of rights, so
// warming it sends no request for a person who may not see it.
void warm_till_report(Container& c, const std::string& id, bool spot_views) {
  if (id.empty()) return;
  prefetch(c, tillReportProvider, id);
  prefetch(c, tillSummaryProvider, id);
  prefetch(c, tillDeductionsProvider, id);
  if (spot_views) prefetch(c, tillSpotViewsProvider, id);
}

FutureProvider<api::TillPreFill> tillPreFillProvider("tillPreFillProvider", [](Ref& ref) {
  web_cache(ref);
  const std::string branch = ref.key();
  // Keyed by the branch, unlike the report reads, which are keyed by a till's id.
  ref.watch(realtimeEpochProvider, api::tills_paths::get_current_till_key(branch));
  return ref.read(apiProvider)->tills().get_current_till(branch);
});

}  // namespace palvo::app::sell
