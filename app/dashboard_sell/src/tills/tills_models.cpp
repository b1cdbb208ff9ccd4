/*
 * Turns the service's till answers into the maps, lists and figures that the QML screens show, and
 * sends back what the user enters to open, count, correct and close a till. The models that read
 * do so in reload(): they subscribe to keyed providers, and the callbacks store the answer as
 * members and emit a change signal. Setters edit those members and submit() checks them again
 * before it writes. Till writes pass till_prefixes(), so the cached answers they outdate are
 * invalidated and the subscribed screens read again. Typed money passes through TypedAmount, which
 * keeps the text beside either a parsed amount or a refusal.
 */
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
  // The query holds its start as text, which key_text() can write as it stands; the service call
  // takes a DateTime, so the text is parsed for each page.
  std::optional<DateTime> from;
  if (k.from) from = parse_iso_date_time(*k.from);
  // Defaults are left out of the request: page 1 is sent as no page, and flagged set to false as
  // no filter, not as a wish for unflagged tills.
  return api->tills()
      .list_tills(k.branch_id, k.status, k.teller_id, k.device_id, k.flagged ? std::optional<bool>(true) : std::nullopt,
                  from, page > 1 ? std::optional<int64_t>(page) : std::nullopt)
      .then(
          [api, k, got = std::move(got)](const api::PaginatedTills& p) mutable -> Future<std::vector<api::Till>> {
            for (const auto& t : p.data) got.push_back(t);
            // Three tests end the chain. With 45 tills in pages of 20 the list grows to 20, 40 and
            // 45 and stops on the last page. The test for an empty page ends it as well when the
            // stated total is higher than what the pages deliver.
            const bool more = p.page < p.total_pages && static_cast<int64_t>(got.size()) < p.total && !p.data.empty();
            if (!more) return Future<std::vector<api::Till>>::ready(std::move(got));
            // The next number comes from the answer's own page. The list is moved along rather
            // than copied, and the captured shared pointer keeps the client alive until the last
            // page is in.
            return read_pages(api, k, std::move(got), p.page + 1);
          });
}

}  // namespace

// Equal queries give equal text, and retry() uses it to name the cached answer to drop. An absent
// filter is written as null, which differs from an empty string. A field added to TillsQuery has
// to be written here too, or queries that differ in that field alone would share one key.
std::string TillsQuery::key_text() const {
  json::Value v = json::Value::object();
  auto opt = [&](const char* key, const std::optional<std::string>& s) {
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

// Built on first use and then shared. "/reports" is listed beside "/tills" because a till's
// summary and deductions are read from the reports service and go stale with the same writes.
const std::vector<std::string>& till_prefixes() {
  static const std::vector<std::string> prefixes = {"/tills", "/reports"};
  return prefixes;
}

FutureFamily<TillsQuery, std::vector<api::Till>> tillsListProvider("tillsListProvider", [](Ref& ref,
                                                                                           const TillsQuery& k) {
  web_cache(ref);
  // The epoch is keyed by the branch alone, so the lists of a branch depend on the same one
  // whatever their filters.
  ref.watch(realtimeEpochProvider, api::tills_paths::list_tills_key(k.branch_id));
  return read_pages(ref.read(apiProvider), k, {}, 1);
});

// Keyed by the till id. CloseTillModel watches it while the form is open, so a new answer can
// arrive while the user is still typing.
FutureProvider<api::CloseTillPreview> closePreviewProvider("closePreviewProvider", [](Ref& ref) {
  web_cache(ref);
  const std::string id = ref.key();
  ref.watch(realtimeEpochProvider, api::tills_paths::close_preview_key(id));
  return ref.read(apiProvider)->tills().close_preview(id);
});

FutureProvider<api::TillReportResponse> tillReportProvider("tillReportProvider", [](Ref& ref) {
  web_cache(ref);
  const std::string id = ref.key();
  ref.watch(realtimeEpochProvider, api::tills_paths::get_till_report_key(id));
  return ref.read(apiProvider)->tills().get_till_report(id);
});

// Comes from the reports service although its key is a till id, as do the deductions below.
FutureProvider<api::ShiftSummary> tillSummaryProvider("tillSummaryProvider", [](Ref& ref) {
  web_cache(ref);
  const std::string id = ref.key();
  ref.watch(realtimeEpochProvider, api::reports_paths::till_summary_key(id));
  return ref.read(apiProvider)->reports().till_summary(id);
});

FutureProvider<std::vector<api::DeductionLogRow>> tillDeductionsProvider("tillDeductionsProvider", [](Ref& ref) {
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
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::tills_paths::get_open_bills_notice_key(ref.key()));
  return ref.read(apiProvider)->tills().get_open_bills_notice(ref.key());
});

// Uses the same keys that TillReportModel::reload() subscribes with, so an opened report finds the
// reads under way or done. The caller passes whether the user may see the spot views; without that
// right they are not requested.
void warm_till_report(Container& c, const std::string& id, bool spot_views) {
  if (id.empty()) return;
  prefetch(c, tillReportProvider, id);
  prefetch(c, tillSummaryProvider, id);
  prefetch(c, tillDeductionsProvider, id);
  if (spot_views) prefetch(c, tillSpotViewsProvider, id);
}

// ---- Badges ------------------------------------------------------------------------------------------

namespace {
// The theme's tones, in its order.
enum Tone { kNeutral = 0, kSuccess = 2, kWarning = 3, kDanger = 4 };
}  // namespace

// The pills come in a fixed order, the status first. Callers pick from the list by key, so
// renaming a key here means changing the filters in watch_open_now() and the report as well.
std::vector<TillBadge> till_badges(const api::Till& till,
                                   const std::function<std::string(const std::string&, const Json&)>& text) {
  std::vector<TillBadge> out;
  const std::string status = till.status.wire();
  const std::string key = "tillStatus." + status;
  std::string label = text(key, Json::object());
  // A lookup that returns the key itself means there is no wording. The wire value is then shown
  // with its first underscore as a space, so a status new to the texts still reads as words.
  if (label == key) {
    label = status;
    if (const auto at = label.find('_'); at != std::string::npos) label[at] = ' ';
  }
  // Closed and any status not named here share the neutral look.
  if (status == "open")
    out.push_back({"status-badge", label, kSuccess, "circle-dot", ""});
  else if (status == "force_closed")
    out.push_back({"status-badge", label, kWarning, "alert-triangle", ""});
  else
    out.push_back({"status-badge", label, kNeutral, "circle", ""});
  // Two values earn a pill, lan as a plain remark and unverified as a warning; others pass without
  // one.
  const std::string verification = till.verification.wire();
  if (verification == "lan") {
    out.push_back({"verification-badge", text("tills.verification.lan", Json::object()), kNeutral, "wifi", ""});
  } else if (verification == "unverified") {
    out.push_back({"verification-badge", text("tills.verification.unverified", Json::object()), kWarning,
                   "shield-question", ""});
  }
  // The link names the other till that was open at the time, or is empty when its id is not known.
  if (till.opened_while_another_open) {
    out.push_back({"flag-badge", text("tills.flagged", Json::object()), kWarning, "",
                   till.other_till_id.value_or("")});
  }
  // A disagreed status alone is not enough: with a count of 0 the pill would announce no
  // disagreements, so it is left out.
  if (till.reconciliation_status == std::optional<std::string>("disagreed") && till.disagreement_count > 0) {
    Json args = Json::object();
    args.add("count", till.disagreement_count);
    out.push_back({"disagreement-badge", text("tills.reconciliation.disagreements", args), kDanger, "", ""});
  }
  return out;
}

// An empty icon or link still goes out as an empty string, so each map has the same five keys.
QVariantList badge_list(const std::vector<TillBadge>& badges) {
  QVariantList out;
  for (const auto& b : badges) {
    out.push_back(QVariantMap{
        {"key", q(b.key)}, {"label", q(b.label)}, {"tone", b.tone}, {"icon", q(b.icon)}, {"link", q(b.link)}});
  }
  return out;
}

// Rows are grouped by item and unit, and returns count against the total. Rows of 4, 1 and -2 give
// a total of 3 with 2 returned. An empty log gives an empty list.
std::vector<DeductionTotal> summarize_deductions(const std::vector<api::DeductionLogRow>& rows) {
  std::vector<DeductionTotal> out;
  // Positions stay valid when out grows, where pointers into it would not.
  std::map<std::string, size_t> at;
  for (const auto& r : rows) {
    // Keyed by id, not by name, so two items that share a name stay apart. The name shown is the
    // one on the first row met.
    const std::string key = r.inventory_item_id + ":" + r.unit;
    auto it = at.find(key);
    if (it == at.end()) {
      it = at.emplace(key, out.size()).first;
      out.push_back({r.item_name, r.unit, 0, 0});
    }
    DeductionTotal& t = out[it->second];
    t.total += r.quantity_deducted;
    // The total has taken the negative amount already; this keeps its size as a positive figure.
    if (r.quantity_deducted < 0) t.returned += -r.quantity_deducted;
  }
  auto lower = [](std::string s) {
    // std::tolower needs a value in the unsigned char range, and bytes of non-ASCII names may be
    // negative as plain char.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // The comparison falls back to the name just for equal totals, and full ties keep the order of
  // the log.
  std::stable_sort(out.begin(), out.end(), [&](const DeductionTotal& a, const DeductionTotal& b) {
    if (a.total != b.total) return a.total > b.total;
    return lower(a.item_name) < lower(b.item_name);
  });
  return out;
}

// Keyed by the branch and read for two purposes: the open dialog takes the suggested cash and the
// last declared close, the page takes the user's own open till.
FutureProvider<api::TillPreFill> tillPreFillProvider("tillPreFillProvider", [](Ref& ref) {
  web_cache(ref);
  const std::string branch = ref.key();
  ref.watch(realtimeEpochProvider, api::tills_paths::get_current_till_key(branch));
  return ref.read(apiProvider)->tills().get_current_till(branch);
});

// Goes from the instant to the business date in the zone, then to that day's bounds, and returns
// the first bound as text. Each step may have no answer, and the result is then nullopt, which
// callers must take as no known start.
std::optional<std::string> business_day_start(Container& c, const std::string& zone, int64_t now_ms) {
  const auto rules = c.read(zoneRulesProvider);
  if (!rules) return std::nullopt;
  const auto date = rules->business_date(zone, now_ms);
  if (!date) return std::nullopt;
  const auto bounds = rules->day_bounds(zone, *date);
  if (!bounds) return std::nullopt;
  // The bound is in milliseconds since the epoch, hence the explicit duration.
  return enc_date_time_n(DateTime(std::chrono::milliseconds(bounds->first)));
}

// ---- The page ----------------------------------------------------------------------------------------

TillsPageModel::TillsPageModel(QObject* parent)
    : ListScreenModel("sell.tills",
                      {{"status", "", {"open", "closed", "force_closed"}},
                       {"teller", ""},
                       {"device", ""},
                       {"flagged", "", {"1"}},
                       {"today", "", {"1"}}},
                      {"id", "teller", "device", "opened", "closed", "status", "statusLabel", "opening", "expected",
                       "declared", "discrepancy", "discrepancyTone", "flagged", "verification", "badges", "mine", "open",
                       "tellerDates", "branchName", "deviceCode", "deviceLabel", "discrepancyZero"},
                      "id", parent) {
  use_failure_words(&sell_error_text);
  // Rows carry what the user may do with them: made again when the rights arrive or change.
  connect(this, &ScreenModel::permissionsChanged, this, [this] {
    // canOpen() depends on a right, so its signal goes out at once, without waiting for the reads
    // that follow.
    emit canOpenChanged();
    refresh_reads();
  });
}

// False without a chosen branch, as a till opens at one branch, and false while the user's own
// till is open there.
bool TillsPageModel::canOpen() const {
  // While the pre-fill loads or after it failed the button shows.
  return can(cap::till_open) && !branch().empty() && own_open_.empty();
}

// Reads ahead the list that picking this filter value would lead to. The other filters stay as
// they are, so the query has the same key as the one made after the choice.
void TillsPageModel::warmFilter(const QString& key, const QString& value) {
  if (container() && !org().empty()) prefetch(*container(), tillsListProvider, query_with(key.toStdString(), value.toStdString()));
}

void TillsPageModel::retry() {
  // Drops the answer for the current filters; lists cached under other filters stay.
  if (container() && !org().empty()) container()->invalidate(tillsListProvider, query().key_text());
  refresh_reads();
}

// An id that is not in the current answer gives an empty menu. Otherwise the report is offered,
// and the remaining entries depend on the till's state, its owner and the user's rights.
QVariantList TillsPageModel::rowMenu(const QString& id) const {
  QVariantList out;
  // Searches the whole answer, not the page on show.
  const auto it = std::find_if(all_.begin(), all_.end(), [&](const api::Till& t) { return t.id == id.toStdString(); });
  if (it == all_.end()) return out;
  const bool open = it->status == api::TillStatus::open;
  auto entry = [&](const char* action, const char* label, const char* icon, bool danger) {
    out.push_back(QVariantMap{{"action", action}, {"label", qtext(label)}, {"icon", icon}, {"danger", danger}});
  };
  entry("report", "tills.viewReport", "file-text", false);
  // Cash movements and the normal close are for the user's own open till. Ending someone else's
  // goes through the forced close below, which asks for its own right.
  if (open && it->id == own_open_) {
    entry("movement", "tills.cashMovement", "wallet", false);
    entry("close", "tills.closeTill", "lock", false);
  }
  if (open && can(cap::till_force_close)) entry("forceClose", "tills.forceClose", "x-circle", true);
  if (can(cap::till_delete)) entry("delete", "common.delete", "trash-2", true);
  return out;
}

// Asks for the right again, because the menu that led here may have been built before the rights
// changed.
void TillsPageModel::forceClose(const QString& id) {
  if (!attached() || id.isEmpty() || !can(cap::till_force_close)) return;
  const std::string till = id.toStdString();
  // The id is captured by value, so the request does not depend on this call's argument still
  // existing.
  write<api::Till>([till](api::DashboardApi& a) { return a.tills().force_close_till(till); }, till_prefixes(), {},
                   WriteNotice{"tills.forceClosed"});
}

// Guarded like forceClose(), with the right to delete. Any till state is accepted here, as
// rowMenu() offers the entry for open and closed tills alike.
void TillsPageModel::remove(const QString& id) {
  if (!attached() || id.isEmpty() || !can(cap::till_delete)) return;
  const std::string till = id.toStdString();
  write<api::Done>([till](api::DashboardApi& a) { return a.tills().delete_till(till); }, till_prefixes(), {},
                   WriteNotice{"tills.deleted"});
}

void TillsPageModel::setReportTill(const QString& id) {
  // The comparison keeps a repeated address, which followAddress() hands over in full, from
  // signalling a change that did not happen.
  if (id.toStdString() == report_) return;
  report_ = id.toStdString();
  emit reportTillChanged();
}

void TillsPageModel::warmReport(const QString& id) {
  if (container() && !id.isEmpty()) warm_till_report(*container(), id.toStdString(), can(cap::till_read));
}

// Uses the key that CloseTillModel watches, so the close form can start from an answer already
// requested.
void TillsPageModel::warmClose(const QString& id) {
  if (container() && !id.isEmpty()) prefetch(*container(), closePreviewProvider, id.toStdString());
}

// Makes the filters and the open report match the address. Each filter is set, those missing from
// the address to empty, so none survives from the previous one. For
// "?status=open&flagged=true&report=t1" the status becomes open, flagged becomes "1", teller,
// device and today are cleared, and "t1" is returned.
QString TillsPageModel::followAddress(const QString& location) {
  // The query is split while still encoded and each value is decoded afterwards; an encoded
  // ampersand inside a value would otherwise cut it in two.
  const QUrlQuery query(QUrl(location).query(QUrl::FullyEncoded));
  auto value = [&](const char* key) { return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded); };
  // Both "1" and "true" become "1", the one value these filters are declared with; anything else
  // clears them.
  auto flag = [&](const char* key) {
    const QString v = value(key);
    return v == "1" || v == "true" ? QStringLiteral("1") : QString();
  };
  const QString status = value("status");
  // A value the list does not know is no filter.
  setFilter("status", status == "open" || status == "closed" || status == "force_closed" ? status : QString());
  setFilter("teller", value("teller"));
  setFilter("device", value("device"));
  setFilter("flagged", flag("flagged"));
  setFilter("today", flag("today"));
  setReportTill(value("report"));
  return value("report");
}

// Returns the address with one parameter replaced and the others kept; the model itself does not
// change. "/tills?status=open" with report and t1 gives "/tills?status=open&report=t1", and an
// empty value takes the parameter out.
QString TillsPageModel::locationWith(const QString& location, const QString& key, const QString& value) const {
  QUrl url(location);
  QUrlQuery query(url);
  // Removes repeated entries too, so the key appears at most once afterwards.
  query.removeAllQueryItems(key);
  if (!value.isEmpty()) query.addQueryItem(key, value);
  // A null string unsets the query, so the address does not end in a bare question mark.
  url.setQuery(query.isEmpty() ? QString() : query.toString(QUrl::FullyEncoded));
  return url.toString(QUrl::FullyEncoded);
}

// No filter has an empty name, so nothing is overridden and the filters count as they are set.
TillsQuery TillsPageModel::query() const {
  return query_with("", "");
}

// Builds the query from the current filters with one of them replaced by value; an empty value
// stands for that filter being off. The current list and warmFilter() share this code, so their
// keys cannot drift apart.
TillsQuery TillsPageModel::query_with(const std::string& key, const std::string& value) const {
  auto filter = [&](const char* name) -> std::optional<std::string> {
    if (key != name) return filter_value(name);
    if (value.empty()) return std::nullopt;
    return value;
  };
  TillsQuery k;
  // No chosen branch is sent as a value of its own instead of an empty id.
  k.branch_id = branch().empty() ? kEveryBranch : branch();
  const auto status = filter("status");
  // Checked again here, since value may come straight from a caller: an unknown status leaves the
  // list unfiltered by status.
  if (status == std::optional<std::string>("open") || status == std::optional<std::string>("closed") ||
      status == std::optional<std::string>("force_closed"))
    k.status = status;
  k.teller_id = filter("teller");
  k.device_id = filter("device");
  // The presence of a value is what counts, not its text.
  k.flagged = filter("flagged").has_value();
  if (filter("today") && container()) {
    // The branch's business day, in its own zone: not the machine's midnight.
    const std::string zone = container()->read(activeTimezoneProvider);
    // The clock is the one the formatter uses, so the filter and the dates shown agree on what the
    // present moment is.
    const Instant now = container()->read(formatProvider).now();
    const int64_t now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    k.from = business_day_start(*container(), zone, now_ms);
  }
  return k;
}

// Sets up the open-now cards, the user's own till and the list, each with its own subscription, so
// they fill in any order. The list needs an organisation but no branch; the own till and the
// open-now cards need both.
void TillsPageModel::reload() {
  watch_open_now();
  // The workbook's logo is the organisation's brand: read ahead of an export.
  if (!org().empty()) prefetch(*container(), publicBrandProvider, org());
  if (!branch().empty() && !org().empty()) {
    // The user's own open till there: its row offers the movement and the close.
    follow(tillPreFillProvider, branch(), [this](const AsyncValue<api::TillPreFill>& v) {
      // While the answer is pending or failed the last known own till stands.
      if (!v.has_value()) return;
      const std::string own = v.value->open_till ? v.value->open_till->id : std::string();
      if (own == own_open_) return;
      own_open_ = own;
      emit_once_read(&TillsPageModel::canOpenChanged);
      // Rows carry a "mine" mark that compares with own_open_, so they are made again although the
      // list itself is unchanged.
      show();
    });
  } else if (!own_open_.empty()) {
    // Without a branch there is no own till to offer, and the id from the previous branch must not
    // go on hiding the open button.
    own_open_.clear();
    emit_once_read(&TillsPageModel::canOpenChanged);
  }
  // With no organisation there is nothing to read. The old rows are dropped and show() brings the
  // figures to zero.
  if (org().empty()) {
    all_.clear();
    show();
    return;
  }
  watch(tillsListProvider, query(), [this](const AsyncValue<std::vector<api::Till>>& v) {
    // Pending and failed reads leave the rows on screen as they are.
    if (!v.has_value()) return;
    all_ = *v.value;
    show();
  });
}

namespace {
// Figures keep their order in right-to-left text, unless the text already
// carries an isolation mark or Arabic script (it then reads as it stands).
std::string kept_left_to_right(const std::string& text) {
  // The bytes are U+2066 and U+2068 in UTF-8, two marks that open an isolated run. Text that has
  // either is not wrapped a second time.
  if (text.find("\xE2\x81\xA6") != std::string::npos || text.find("\xE2\x81\xA8") != std::string::npos) return text;
  // A character of that block takes two bytes, so the last byte cannot begin one. The digit
  // U+0660, for instance, is D9 A0 and is caught by its first byte. Continuation bytes lie between
  // 80 and BF and cannot be mistaken for a match.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0xD8 && c <= 0xDB) return text;  // U+0600 to U+06FF
  }
  return ltr(text);
}
}  // namespace

// Fills the card of open tills and the notice about open bills from two separate reads. Both maps
// are announced by the same signal, so a reader of one is also told when the other changes.
void TillsPageModel::watch_open_now() {
  // Reset before subscribing: the previous branch's tills go at once, and the callback's test for
  // a list worth keeping starts from an empty one.
  open_now_ = {{"shown", !branch().empty() && !org().empty()}, {"state", "loading"}, {"rows", QVariantList{}}, {"count", 0}};
  notice_ = {{"shown", false}, {"billsCount", 0}, {"oldCount", 0}, {"loading", true}};
  emit_once_read(&TillsPageModel::openNowChanged);
  if (branch().empty() || org().empty()) return;
  // Without a value (first read pending or failed) the figures read 0.
  follow(openTillsProvider, branch(), [this](const AsyncValue<std::vector<api::Till>>& v) {
    // Works on a copy, so keys that a branch below does not touch, such as "shown", carry over.
    QVariantMap m = open_now_;
    if (!v.has_value()) {
      // The state is tested beside the rows because a branch with no open tills has a ready list
      // without rows, and that too is kept through a failed refresh.
      if (!m.value("rows").toList().isEmpty() || m.value("state") == "ready") return;  // keep the last list
      m.insert("state", v.has_error() ? "error" : "loading");
      m.insert("error", v.has_error() ? error_text(v.error) : QString());
    } else {
      const DashFormat& format = container()->read(formatProvider);
      using std::chrono::floor;
      using std::chrono::milliseconds;
      // Both moments are brought down to whole milliseconds before they are subtracted, which is
      // what the elapsed formatter takes.
      const auto now = floor<milliseconds>(format.now());
      QVariantList rows;
      for (const auto& t : *v.value) {
        std::vector<std::string> parts;
        // The device parts are optional, the elapsed time is not, so the subtitle has from one to
        // three parts.
        for (const auto& p : {t.device_code, t.device_label}) {
          if (p && !p->empty()) parts.push_back(*p);
        }
        parts.push_back(format.fmt_elapsed_ms((now - floor<milliseconds>(t.opened_at)).count()));
        std::string subtitle;
        for (const auto& p : parts) subtitle += (subtitle.empty() ? "" : " \u00B7 ") + p;
        std::vector<TillBadge> marks;
        for (auto& b : till_badges(t, [this](const std::string& k, const Json& a) { return text(k, a); })) {
          if (b.key == "verification-badge" || b.key == "flag-badge") {
            // In this card the flag is a plain mark: its link to the other till is dropped before
            // the pill is passed on.
            b.link.clear();
            marks.push_back(std::move(b));
          }
        }
        rows.push_back(QVariantMap{{"id", q(t.id)},
                                   {"title", q(t.teller_name)},
                                   {"subtitle", q(subtitle)},
                                   {"value", q(kept_left_to_right(format.fmt_money(static_cast<double>(t.opening_cash))))},
                                   {"badges", badge_list(marks)}});
      }
      // An "error" entry from an earlier failure may still be in the map, so the state is what
      // tells whether it applies.
      m.insert("state", "ready");
      m.insert("rows", rows);
      m.insert("count", static_cast<int>(rows.size()));
    }
    open_now_ = m;
    emit_once_read(&TillsPageModel::openNowChanged);
  });
  follow(openBillsNoticeProvider, branch(), [this](const AsyncValue<api::OpenBillsNotice>& v) {
    if (!v.has_value()) {
      // Matters for the first answer alone. A failure then ends the loading state with the notice
      // still hidden; later failures leave the last notice untouched.
      if (notice_.value("loading").toBool()) {
        notice_.insert("loading", !v.has_error());
        emit_once_read(&TillsPageModel::openNowChanged);
      }
      return;
    }
    const auto& n = *v.value;
    const DashFormat& format = container()->read(formatProvider);
    Json args = Json::object();
    args.add("count", n.open_bills_count);
    // The two wordings used below differ by this argument: the one with a start time is chosen
    // exactly when the time was added.
    if (n.since) args.add("since", format.fmt_date_time(LooseValue(*n.since)));
    Json old = Json::object();
    old.add("count", n.old_bills_count);
    old.add("hours", n.old_bill_hours);
    // The notice is replaced as a whole and shows for at least one open bill; with 0 the figures
    // are still there but hidden. The marks U+2068 and U+2069 keep the parentheses together with
    // the amount in text of either direction.
    notice_ = {{"shown", n.open_bills_count > 0},
               {"loading", false},
               {"text", qtext(n.since ? "tills.openBillsNotice" : "tills.openBillsCount", args)},
               {"amount", q("\u2068(" + format.fmt_money(static_cast<double>(n.open_bills_amount)) + ")\u2069")},
               {"billsCount", static_cast<int>(n.open_bills_count)},
               {"billsAmount", q(format.fmt_money(static_cast<double>(n.open_bills_amount)))},
               {"oldCount", static_cast<int>(n.old_bills_count)},
               {"oldHours", static_cast<int>(n.old_bill_hours)},
               {"old", n.old_bills_count > 0 ? qtext("tills.oldBills", old) : QString()}};
    emit_once_read(&TillsPageModel::openNowChanged);
  });
}

void TillsPageModel::retryOpenNow() {
  if (branch().empty() || !container()) return;
  // Both answers are dropped before subscribing again; otherwise the new subscription could be
  // handed the ones the user wants replaced.
  container()->invalidate(openTillsProvider, branch());
  container()->invalidate(openBillsNoticeProvider, branch());
  watch_open_now();
}

// Describes the sheet without touching the model: its result depends on the tills, the words and
// the base name passed in. text must return the key itself for an unknown one, as the status
// column tests for that.
ExcelConfig tills_workbook(const std::vector<api::Till>& tills, const std::function<std::string(const std::string&)>& text,
                           const std::string& base) {
  using Col = ExcelColumn<api::Till>;
  // Captures text by value because the column functions are stored and called later, when this
  // call may be over.
  auto status = [text](const api::Till& t) {
    const std::string key = "tillStatus." + t.status.wire();
    const std::string shown = text(key);
    return shown == key ? t.status.wire() : shown;
  };
  // An absent amount gives an empty value, so a till not yet counted does not look like one
  // counted at 0.
  auto money = [](const std::optional<int64_t>& v) { return v ? LooseValue(*v) : LooseValue(); };
  const std::vector<Col> columns = {
      {text("tills.opened"), [](const api::Till& t) { return LooseValue(t.opened_at); },
       ExcelColumnType::DateTime, 20.0, false},
      {text("tills.teller"), [](const api::Till& t) { return LooseValue(t.teller_name); },
       ExcelColumnType::Text, 22.0, false},
      {text("tills.device"), [](const api::Till& t) { return LooseValue(t.device_code.value_or("")); },
       ExcelColumnType::Text, 10.0, false},
      {text("common.status"), [status](const api::Till& t) { return LooseValue(status(t)); },
       ExcelColumnType::Text, 14.0, false},
      {text("tills.openingCash"), [](const api::Till& t) { return LooseValue(t.opening_cash); },
       ExcelColumnType::Money, 14.0, false},
      {text("tills.closingCash"), [money](const api::Till& t) { return money(t.closing_cash_declared); },
       ExcelColumnType::Money, 14.0, false},
      {text("tills.discrepancy"), [money](const api::Till& t) { return money(t.cash_discrepancy); },
       ExcelColumnType::Money, 14.0, false},
      {text("tills.flagged"),
       [](const api::Till& t) { return LooseValue(t.opened_while_another_open ? "\xE2\x9C\x93" : ""); },
       ExcelColumnType::Text, 10.0, false},
      {text("tills.reconciliation.title"),
       [](const api::Till& t) {
         // A count of 0 leaves the cell empty, so the tills with disagreements stand out.
         return LooseValue(t.disagreement_count != 0 ? std::to_string(t.disagreement_count) : std::string());
       },
       ExcelColumnType::Text, 10.0, false},
  };
  ExcelConfig c;
  c.file_base_name = base;
  c.sheets.push_back(ExcelSheet::of(text("nav.tills"), text("nav.tills"), columns, tills, {}, false));
  return c;
}

// Writes out all the tills the current filters match, not just the page on show. The words, the
// logo address and the list are gathered first, so the export does not read the model while it
// runs.
void TillsPageModel::exportTo(const QString& file_name) {
  if (!canExport() || !container()) return;
  const std::string base = safe_file_name(file_name.toStdString(), "Palvo-Tills");
  std::map<std::string, std::string> words;
  // The list has to cover each key that tills_workbook() asks for. One left out would appear in
  // the sheet as the key itself, and a status left out as its wire value.
  for (const char* key : {"nav.tills", "tills.opened", "tills.teller", "tills.device",
                          "common.status", "tills.openingCash", "tills.closingCash",
                          "tills.discrepancy", "tills.flagged", "tills.reconciliation.title",
                          "tillStatus.open", "tillStatus.closed", "tillStatus.force_closed"}) {
    words[key] = text(key);
  }
  // Holds its own copy of the words and returns an unknown key unchanged, which the workbook's
  // status fallback depends on.
  auto tr = [words](const std::string& key) {
    const auto it = words.find(key);
    return it == words.end() ? key : it->second;
  };
  ExcelConfig config = tills_workbook(all_, tr, base);
  // The organisation's logo once its brand has been read; the exporter puts
  // the product's own in its place otherwise.
  if (!org().empty()) {
    // Takes what the read-ahead in reload() has brought so far and does not wait for it. Both the
    // answer and the brand inside it may be absent.
    const auto& brand = container()->read(publicBrandProvider, org());
    if (brand.value && *brand.value) config.logo_url = export_logo_url(std::optional<Json>((*brand.value)->to_json()));
  }
  // Raised before the export starts, so a very quick completion cannot be overtaken by it and
  // leave the flag set.
  exporting_ = true;
  emit exportingChanged();
  emit generating();
  const Translator t = container()->read(tProvider);
  auto exporter = container()->read(exporterProvider);
  Future<ExportOutcome> run = exporter->export_to_excel(config);
  run.on_complete([this, g = guard(), t](const Future<ExportOutcome>& f) {
    // The export may outlast the page. The guard is tested before any member is touched, and the
    // translator was copied in for the message.
    if (!g.alive()) return;
    exporting_ = false;
    emit exportingChanged();
    if (f.has_error()) {
      notify_error(f.error());
      return;
    }
    // The exporter's own words: the rows written, nothing to write, or its failure.
    const ExportOutcome& out = f.get();
    // Outcomes other than Done, an export with nothing to write among them, are shown as errors;
    // an outcome without words gives no notice.
    if (const auto message = out.message(t)) {
      notify(out.kind == ExportOutcome::Kind::Done ? NoticeKind::Success : NoticeKind::Error, q(*message));
    }
    // Sent only when there is a path, so listeners can count on a file name.
    if (out.path) emit exported(QString::fromStdString(*out.path));
  });
}

// Rebuilds figures, filter choices and the visible page from all_ and own_open_, without starting
// a list read. It can be called whenever either of them changes.
void TillsPageModel::show() {
  // The figures cover every till of the answer, not the page shown.
  int open = 0, flagged = 0;
  int64_t short_total = 0;
  for (const auto& t : all_) {
    if (t.status == api::TillStatus::open) ++open;
    // A till that is both flagged and disagreed counts once.
    if (t.opened_while_another_open || t.reconciliation_status == std::optional<std::string>("disagreed")) ++flagged;
    // Surpluses do not offset shortages: differences of -500, 200 and -100 give -600.
    if (t.cash_discrepancy && *t.cash_discrepancy < 0) short_total += *t.cash_discrepancy;
  }
  // The filters offer the tellers and devices of the listed tills, in their order.
  teller_options_.clear();
  device_options_.clear();
  {
    // The sets only remember what has been seen; the choices themselves are appended on first
    // sight and so keep the list's order.
    std::set<std::string> tellers, devices;
    for (const auto& t : all_) {
      if (tellers.insert(t.teller_id).second)
        teller_options_.push_back(QVariantMap{{"value", q(t.teller_id)}, {"label", q(t.teller_name)}});
      // The order of the tests matters: the id is looked at once it is known to exist, and the
      // insert, which also records it, comes last.
      if (!t.device_id || t.device_id->empty() || !devices.insert(*t.device_id).second) continue;
      // Falls back from the label to the code and then to a dash, so a device known by id alone
      // can still be chosen.
      std::string label = "\xE2\x80\x94";
      if (t.device_label && !t.device_label->empty())
        label = *t.device_label;
      else if (t.device_code && !t.device_code->empty())
        label = *t.device_code;
      device_options_.push_back(QVariantMap{{"value", q(*t.device_id)}, {"label", q(label)}});
    }
  }
  figures_ = {{"total", static_cast<int>(all_.size())},
              {"open", open},
              {"flagged", flagged},
              {"short", container() ? q(container()->read(formatProvider).fmt_money(static_cast<double>(short_total)))
                                    : QString()}};
  emit_once_read(&TillsPageModel::figuresChanged);
  // Figures can go out without a container, with an empty short amount, but the rows below need
  // its formatter.
  if (!container()) return;
  constexpr int64_t kPage = 20;
  const int64_t total = static_cast<int64_t>(all_.size());
  // Rounds up: 45 tills give (45 + 19) / 20 = 3 pages, and none give 0.
  const int64_t pages = (total + kPage - 1) / kPage;
  // Pages count from 0. With 45 tills, page 2 covers positions 40 to 44. A page past the end, as
  // after a filter shortens the list, starts and ends at 45 and shows no rows.
  const int64_t start = std::min<int64_t>(page() * kPage, total);
  const int64_t end = std::min<int64_t>(start + kPage, total);
  const DashFormat& format = container()->read(formatProvider);
  // An absent amount shows as a dash, which keeps it apart from a real 0.
  auto money = [&](std::optional<int64_t> p) {
    return p ? q(format.fmt_money(static_cast<double>(*p))) : QString::fromUtf8("\xE2\x80\x94");
  };
  std::vector<QVariantMap> rows;
  // Dates keep their own order inside text of either direction.
  auto isolated = [](const std::string& text) { return "\xE2\x81\xA8" + text + "\xE2\x81\xA9"; };
  for (int64_t i = start; i < end; ++i) {
    const auto& t = all_[static_cast<size_t>(i)];
    const bool is_open = t.status == api::TillStatus::open;
    std::string dates = isolated(format.fmt_date_time(LooseValue(t.opened_at)));
    // Each date is isolated by itself, so the arrow between them takes the direction of the
    // surrounding text.
    if (t.closed_at) dates += " \xE2\x86\x92 " + isolated(format.fmt_date_time(LooseValue(*t.closed_at)));
    // The keys are the names the constructor gives the base class; the two lists have to change
    // together. A discrepancyTone of 0 stands for no difference as well as for none known, and
    // discrepancyZero tells the two apart.
    rows.push_back(
        {{"id", q(t.id)},
         {"teller", q(t.teller_name)},
         {"device", q(t.device_label.value_or(t.device_code.value_or("\xE2\x80\x94")))},
         {"opened", q(format.fmt_date_time(LooseValue(t.opened_at)))},
         {"closed",
          t.closed_at ? q(format.fmt_date_time(LooseValue(*t.closed_at))) : QString::fromUtf8("\xE2\x80\x94")},
         {"status", q(t.status.wire())},
         {"statusLabel", q(label_of(*this, "tillStatus.", t.status.wire()))},
         {"opening", money(t.opening_cash)},
         {"expected", money(t.closing_cash_system)},
         {"declared", money(t.closing_cash_declared)},
         {"discrepancy", t.cash_discrepancy ? q(format.fmt_money_signed(static_cast<double>(*t.cash_discrepancy)))
                                            : QString::fromUtf8("\xE2\x80\x94")},
         {"discrepancyTone",
          t.cash_discrepancy ? (*t.cash_discrepancy < 0 ? -1 : (*t.cash_discrepancy > 0 ? 1 : 0)) : 0},
         {"flagged", t.opened_while_another_open || t.reconciliation_status == std::optional<std::string>("disagreed")},
         {"verification", q(t.verification.wire())},
         {"badges", badge_list(till_badges(t, [this](const std::string& k, const Json& a) { return text(k, a); }))},
         {"mine", is_open && !own_open_.empty() && t.id == own_open_},
         {"open", is_open},
         {"tellerDates", q(dates)},
         {"branchName", q(t.branch_name && !t.branch_name->empty() ? *t.branch_name : "\xE2\x80\x94")},
         {"deviceCode", q(t.device_code.value_or(""))},
         {"deviceLabel", q(t.device_label.value_or(""))},
         {"discrepancyZero", t.cash_discrepancy.has_value() && *t.cash_discrepancy == 0}});
  }
  show_page(std::move(rows), total, pages);
}

// ---- Typed amounts -----------------------------------------------------------------------------------

void TypedAmount::set(const QString& typed, bool allow_negative,
                      const std::function<QString(const std::string&)>& text_of) {
  // Clears both results before parsing, so at most one of piastres and error is set afterwards.
  // The text is kept as typed even when refused, so the field does not change under the user. Both
  // can stay empty, which is why the submit methods supply a "required" error of their own.
  text = typed.toStdString();
  piastres.reset();
  error.clear();
  const auto read = parse_amount(text, allow_negative);
  if (const auto* p = std::get_if<int64_t>(&read))
    piastres = *p;
  else if (const auto* refused = std::get_if<AmountRefusal>(&read))
    error = text_of(refused->key);
}

// ---- Open a till -------------------------------------------------------------------------------------

bool OpenTillModel::allowed() const {
  return can(cap::till_open) && !branch().empty();
}

// Subscribes to the branch's pre-fill; without a branch there is nothing to ask for. A later
// answer updates the suggestion and the comparison figure even after the user has typed, and
// leaves the typed amount alone.
void OpenTillModel::reload() {
  if (branch().empty()) return;
  watch(tillPreFillProvider, branch(), [this](const AsyncValue<api::TillPreFill>& v) {
    if (!v.has_value()) return;
    // May be absent, and then no reason is asked for, since there is no close to compare with.
    last_declared_ = v.value->last_close_declared;
    const DashFormat& format = container()->read(formatProvider);
    const int64_t s = v.value->suggested_opening_cash;
    // A suggestion below 1 shows as none instead of as a zero amount.
    suggestion_ = s >= 1 ? q(format.fmt_money(static_cast<double>(s))) : QString();
    // Until the user types, the field follows the suggestion as a plain amount.
    if (!typed_) {
      // Written without grouping or currency so that it can be parsed like typed text. 150050
      // gives "1500.50", 150005 gives "1500.05" through the two-digit padding, and 150000 gives
      // "1500".
      const QString plain =
          s < 1 ? QString()
                : QString::number(s / 100) + (s % 100 ? QString(".%1").arg(s % 100, 2, 10, QChar('0')) : QString());
      // Goes through the same parser as typing, so an accepted suggestion can be submitted
      // untouched.
      amount_.set(plain, false, [this](const std::string& k) { return qtext(k); });
    }
    emit_once_read(&OpenTillModel::changed);
  });
}

// Starts the form over. typed_ is lowered before the reads are refreshed, so that their answer may
// fill the amount again.
void OpenTillModel::restart() {
  typed_ = false;
  amount_ = {};
  reason_.clear();
  reason_error_.clear();
  emit changed();
  refresh_reads();
}

void OpenTillModel::setAmount(const QString& v) {
  // Raised for any edit, emptying the field included, so a later pre-fill does not put back what
  // the user removed.
  typed_ = true;
  amount_.set(v, false, [this](const std::string& k) { return qtext(k); });
  emit changed();
}

void OpenTillModel::setReason(const QString& v) {
  reason_ = v.toStdString();
  // The complaint goes away as soon as the text changes; submit() judges it again.
  reason_error_.clear();
  emit changed();
}

// Compares with the amount declared at the last close, not with the suggestion. After a close at
// 50000, opening with 50000 needs no reason and 45000 does. An amount that does not parse asks for
// none yet.
bool OpenTillModel::needsReason() const {
  return last_declared_ && amount_.piastres && *amount_.piastres != *last_declared_;
}

// Checks run in the order busy, right, amount and reason, and stop at the first that fails. A
// second press while a write runs is ignored.
void OpenTillModel::submit() {
  if (busy() || !attached()) return;
  if (!allowed()) {
    notify(NoticeKind::Error, qtext("tills.notAllowed"));
    return;
  }
  if (!amount_.piastres) {
    // The parser's own refusal is more exact, so it is kept; the general words fill in when there
    // is none.
    if (amount_.error.isEmpty()) amount_.error = qtext("sell.money.required");
    emit changed();
    return;
  }
  api::OpenTillRequest body{.opening_cash = *amount_.piastres};
  // A reason typed earlier is sent only if the final amount still calls for one; otherwise it
  // stays in the form and out of the request.
  if (needsReason()) {
    const std::string reason = trimmed(reason_);
    if (reason.empty()) {
      reason_error_ = qtext("tills.reasonRequired");
      emit changed();
      return;
    }
    body.edit_reason = reason;
  }
  write<api::Till>(
      api().tills().open_till(body, branch()), till_prefixes(), [this](const api::Till& t) { emit opened(q(t.id)); },
      WriteNotice{"tills.openedToast"});
}

// ---- Cash movement -----------------------------------------------------------------------------------

bool CashMovementModel::allowed() const {
  return can(cap::till_operate);
}

// Holds under the same conditions that submit() checks, without setting any error text, so it can
// be asked while the user is still typing.
bool CashMovementModel::valid() const {
  return amount_.piastres && *amount_.piastres > 0 && !trimmed(note_).empty();
}

// Starts a new entry even for the same till, so the last movement's amount and note are not
// offered again.
void CashMovementModel::setTillId(const QString& v) {
  till_ = v.toStdString();
  direction_ = "in";
  amount_ = {};
  note_.clear();
  note_error_.clear();
  emit changed();
}
void CashMovementModel::setDirection(const QString& v) {
  // Anything but "out" counts as "in", so submit() has two cases to tell apart.
  direction_ = v == "out" ? "out" : "in";
  emit changed();
}
void CashMovementModel::setAmount(const QString& v) {
  // 0 reads as an amount; it only keeps save waiting (see valid()).
  amount_.set(v, false, [this](const std::string& k) { return qtext(k); });
  emit changed();
}
void CashMovementModel::setNote(const QString& v) {
  note_ = v.toStdString();
  note_error_.clear();
  emit changed();
}

// Amount and note are both judged before it gives up, so the user sees both complaints at once.
void CashMovementModel::submit() {
  if (busy() || !attached() || till_.empty()) return;
  if (!allowed()) {
    notify(NoticeKind::Error, qtext("tills.notAllowed"));
    return;
  }
  const std::string note = trimmed(note_);
  bool bad = false;
  // A typed 0 parses without an error and is turned down here, with the words for a required
  // amount.
  if (!amount_.piastres || *amount_.piastres <= 0) {
    if (amount_.error.isEmpty()) amount_.error = qtext("sell.money.required");
    bad = true;
  }
  if (note.empty()) {
    note_error_ = qtext("tills.noteRequired");
    bad = true;
  }
  if (bad) {
    emit changed();
    return;
  }
  // The form holds a positive amount and the direction gives it its sign: 2500 going out is sent
  // as -2500. The report reads a negative movement as cash out.
  const int64_t amount = direction_ == "out" ? -*amount_.piastres : *amount_.piastres;
  write<api::CashMovement>(
      api().tills().add_cash_movement({.amount = amount, .note = note}, till_), till_prefixes(),
      [this](const api::CashMovement&) { emit added(); }, WriteNotice{"tills.cashRecorded"});
}

// ---- Close a till ------------------------------------------------------------------------------------

bool CloseTillModel::allowed() const {
  return can(cap::till_operate);
}

// For the same till this does nothing, so a count in progress is not lost. For another till the
// rows must go, since reload() carries marks and amounts over by payment method and would
// otherwise bring them from the old till.
void CloseTillModel::setTillId(const QString& v) {
  if (v.toStdString() == till_) return;
  till_ = v.toStdString();
  preview_state_ = "loading";
  expected_.reset();
  counted_ = {};
  note_.clear();
  rows_.clear();
  show_errors_ = false;
  emit changed();
  refresh_reads();
}

// Subscribes to the till's preview, which may be answered more than once while the form is open.
// Each answer renews the expected figures and leaves the counted cash and the notes alone.
void CloseTillModel::reload() {
  if (till_.empty()) return;
  watch(closePreviewProvider, till_, [this](const AsyncValue<api::CloseTillPreview>& v) {
    if (!v.has_value()) {
      // A failed first read offers a retry; while it runs the form waits again.
      preview_state_ = v.has_error() && !v.is_loading() ? "failed" : "loading";
      emit_once_read(&CloseTillModel::changed);
      return;
    }
    preview_state_ = "ready";
    expected_ = v.value->expected_cash;
    // Rows follow the preview's non-cash methods in its order; a method still
    // there keeps its mark and what was typed, a vanished one goes with it.
    std::vector<MethodRow> rows;
    for (const auto& m : v.value->methods) {
      // Cash is counted in a field of its own, so it gets no row among the methods.
      if (m.is_cash) continue;
      MethodRow row;
      // If card was marked disagreed with an amount and the new preview lists card and transfer,
      // card keeps both, transfer starts with the defaults, and a wallet row no longer listed is
      // dropped.
      for (const auto& old : rows_) {
        if (old.method.method == m.method) row = old;
      }
      // Comes after the copy of the old row, so the method's system total is the new one and not
      // the one copied along.
      row.method = m;
      rows.push_back(std::move(row));
    }
    rows_ = std::move(rows);
    emit_once_read(&CloseTillModel::changed);
  });
}

// The subscription from reload() is still in place and picks up the new read. The state is set
// first, so the failure leaves the screen without waiting for it.
void CloseTillModel::retry() {
  if (till_.empty() || !container()) return;
  preview_state_ = "loading";
  emit changed();
  container()->invalidate(closePreviewProvider, till_);
}

// Empty until the preview has answered, so the form shows no made-up 0.
QString CloseTillModel::expected() const {
  if (!expected_ || !container()) return {};
  return q(container()->read(formatProvider).fmt_money(static_cast<double>(*expected_)));
}

void CloseTillModel::setCounted(const QString& v) {
  counted_.set(v, false, [this](const std::string& k) { return qtext(k); });
  emit changed();
}

void CloseTillModel::setNote(const QString& v) {
  note_ = v.toStdString();
  emit changed();
}

// Counted minus expected, so a shortage is negative: 48000 counted against 50000 gives -2000.
// There is no figure until both are known.
std::optional<int64_t> CloseTillModel::variance_piastres() const {
  if (!expected_ || !counted_.piastres) return std::nullopt;
  return *counted_.piastres - *expected_;
}

namespace {
// The native rule counts declared amounts in 32 bits.
constexpr int64_t kMaxDeclared = std::numeric_limits<int32_t>::max();
}  // namespace

bool CloseTillModel::cash_valid() const {
  // A count of 0 is valid, as a drawer may be empty; a field left blank is not.
  return counted_.piastres && *counted_.piastres >= 0;
}

// A checked row is valid whatever its hidden inputs still hold. A disagreed one has to pass the
// range check here first and the shared rule after it.
bool CloseTillModel::row_valid(const MethodRow& r) const {
  if (r.status != "disagreed") return true;
  const auto& amount = r.amount.piastres;
  // Text that does not parse must be stopped here, because the rule would see it as no amount at
  // all. The upper limit, 2147483647, also makes the narrowing cast below lossless.
  if (!trimmed(r.amount.text).empty() && (!amount || *amount < 0 || *amount > kMaxDeclared)) return false;
  // The rule alone decides: a declared amount and a note that is not blank.
  // No tolerance: the amount may equal the system's or differ by any sum.
  const port::ReconcileTotal total{
      .method = r.method.method, .label = std::nullopt, .is_cash = false, .expected_piastres = 0, .counted_piastres = 0};
  // A blank amount is passed on as absent and a note without its outer spaces; whether either is
  // acceptable is left to the rule.
  const port::ReconcileInput input{.method = r.method.method,
                                   .status = "disagreed",
                                   .declared = amount ? std::optional<int32_t>(static_cast<int32_t>(*amount)) : std::nullopt,
                                   .note = trimmed(r.note)};
  // The row is judged by itself, with zero cash figures and a single total, so the outcome does
  // not depend on the other rows. No refusal means valid.
  return !rules::reconcile_refusal({total}, 0, 0, std::nullopt, {input});
}

// The order is that of rows_, and the setters below take their row number from it. The typed text
// goes back unchanged, and "invalid" stays false until the first attempt to submit.
QVariantList CloseTillModel::methods() const {
  QVariantList out;
  std::optional<DashFormat> format;
  if (container()) format = container()->read(formatProvider);
  for (const auto& r : rows_) {
    out.push_back(
        QVariantMap{{"method", q(r.method.method)},
                    {"label", q(label_of(*this, "payments.", r.method.method))},
                    {"expected", format ? q(format->fmt_money(static_cast<double>(r.method.system_total))) : QString()},
                    {"status", q(r.status)},
                    {"amount", q(r.amount.text)},
                    {"amountError", r.amount.error},
                    {"note", q(r.note)},
                    {"invalid", show_errors_ && !row_valid(r)}});
  }
  return out;
}

void CloseTillModel::setMethodStatus(int row, const QString& status) {
  // A new preview can shorten the list while the screen still holds an old row number, so one out
  // of range is ignored.
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  // Marking a row checked hides its inputs but keeps what was typed.
  rows_[static_cast<size_t>(row)].status = status == "disagreed" ? "disagreed" : "checked";
  emit changed();
}

void CloseTillModel::setMethodAmount(int row, const QString& amount) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  // Parsing refuses just what is not an amount. The limit of the rule is applied later, in
  // row_valid().
  rows_[static_cast<size_t>(row)].amount.set(amount, false, [this](const std::string& k) { return qtext(k); });
  emit changed();
}

void CloseTillModel::setMethodNote(int row, const QString& note) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  // Kept with its spaces while the user types; row_valid() and submit() trim it.
  rows_[static_cast<size_t>(row)].note = note.toStdString();
  emit changed();
}

// Needs the preview's answer, since closing without the expected cash would hide any difference
// from the user.
void CloseTillModel::submit() {
  if (busy() || !attached() || till_.empty() || !expected_) return;
  if (!allowed()) {
    notify(NoticeKind::Error, qtext("tills.notAllowed"));
    return;
  }
  // From the first attempt on, the form shows what it refuses, cash and rows together.
  show_errors_ = true;
  const bool rows_ok = std::all_of(rows_.begin(), rows_.end(), [this](const MethodRow& r) { return row_valid(r); });
  // The signal makes the screen ask methods() again, which now marks the invalid rows because
  // show_errors_ is set.
  if (!cash_valid() || !rows_ok) {
    emit changed();
    return;
  }
  std::vector<api::ReconciliationInput> lines;
  for (const auto& r : rows_) {
    // An amount or note typed before the row was marked checked stays in the form and is not sent.
    if (r.status != "disagreed") {
      lines.push_back({.method = r.method.method, .status = "checked"});
      continue;
    }
    api::ReconciliationInput in{
        .declared_amount = r.amount.piastres, .method = r.method.method, .note = trimmed(r.note), .status = "disagreed"};
    // An absent amount is recorded as an explicit null, so the request can tell it from a field
    // that was merely left out. The cash note below is treated alike.
    if (!r.amount.piastres) in.explicit_nulls.insert("declared_amount");
    lines.push_back(std::move(in));
  }
  // Reading the counted cash is valid here because cash_valid() has passed.
  api::CloseTillRequest body{.closing_cash_declared = *counted_.piastres, .reconciliation = std::move(lines)};
  const std::string note = trimmed(note_);
  if (note.empty())
    body.explicit_nulls.insert("cash_note");
  else
    body.cash_note = note;
  // Copied because till_ may be set to another till before the answer comes; closed() then still
  // names the one that was closed.
  const std::string id = till_;
  emit changed();
  write<api::CloseTillResponse>(
      api().tills().close_till(body, id), till_prefixes(),
      [this, id](const api::CloseTillResponse& r) {
        // The warning goes out before closed(), so a listener that leaves the form on closed() has
        // already received it.
        if (const auto& w = r.last_till_warning) {
          const std::string amount =
              container() ? container()->read(formatProvider).fmt_money(static_cast<double>(w->open_bills_amount)) : "";
          emit lastTillWarning(QVariantMap{{"bills", static_cast<qlonglong>(w->open_bills_count)},
                                           {"amount", q(amount)},
                                           {"tables", static_cast<qlonglong>(w->seated_tables_count)}});
        }
        emit closed(q(id));
      },
      WriteNotice{"tills.closedToast"});
}

// ---- Till report -------------------------------------------------------------------------------------

void TillReportModel::setTillId(const QString& v) {
  // An unchanged id keeps the report on screen. For a new one the sections are emptied first, as
  // the report's callback uses them to decide whether there is something to keep.
  if (v.toStdString() == till_) return;
  till_ = v.toStdString();
  header_.clear();
  sections_.clear();
  reconciliation_.clear();
  movements_.clear();
  load_state_ = "loading";
  emit changed();
  refresh_reads();
}

void TillReportModel::retry() {
  if (till_.empty() || !container()) return;
  // Only the report is dropped from the cache; the side cards keep their answers.
  container()->invalidate(tillReportProvider, till_);
  refresh_reads();
}

void TillReportModel::warm(const QString& id) {
  // Passes the same right that reload() tests, so no spot views are requested for a user who will
  // not be shown them.
  if (container()) warm_till_report(*container(), id.toStdString(), can(cap::till_read));
}

void TillReportModel::reload() {
  if (till_.empty()) return;
  // The summary, the spot views and the stock load on their own: each card
  // waits for its answer, and a failed one leaves the others shown.
  summary_.clear();
  // Sent with the list already empty, so another till's summary does not stay up during the read.
  emit_once_read(&TillReportModel::summaryChanged);
  follow(tillSummaryProvider, till_, [this](const AsyncValue<api::ShiftSummary>& v) {
    // The callback may run several times; clearing first makes each run a replacement. A failed
    // read ends with no lines.
    summary_.clear();
    if (v.has_value()) {
      const auto& s = *v.value;
      const DashFormat& format = container()->read(formatProvider);
      auto money = [&](int64_t p) { return q(format.fmt_money(static_cast<double>(p))); };
      auto line = [&](const char* key, const QString& value, bool danger = false) {
        summary_.push_back(QVariantMap{{"label", qtext(key)}, {"value", value}, {"danger", danger}});
      };
      line("dashboard.orders", q(format.fmt_number(static_cast<double>(s.total_orders))));
      line("dashboard.revenue", money(s.total_revenue));
      // Zero discounts, taxes and voids are left out to keep the card short, while orders and
      // revenue stand even at 0.
      if (s.total_discount != 0) line("nav.discounts", money(s.total_discount));
      if (s.total_tax != 0) line("tills.tax", money(s.total_tax));
      if (s.voided_orders != 0) line("orders.voided", q(format.fmt_number(static_cast<double>(s.voided_orders))), true);
    }
    emit_once_read(&TillReportModel::summaryChanged);
  });
  const bool may_see_views = can(cap::till_read);
  // "shown" follows the user's right and stays false without it; the state is then of no use, as
  // no read follows.
  spot_views_ = {{"shown", may_see_views}, {"state", "loading"}};
  emit_once_read(&TillReportModel::spotViewsChanged);
  if (may_see_views) {
    follow(tillSpotViewsProvider, till_, [this](const AsyncValue<std::vector<api::TillSpotView>>& v) {
      // A new map for each answer, so rows and error text do not outlive the state they belong to.
      QVariantMap out{{"shown", true}};
      if (v.has_value()) {
        const DashFormat& format = container()->read(formatProvider);
        QVariantList rows;
        for (const auto& view : *v.value) {
          std::string sub = format.fmt_date_time(LooseValue(view.viewed_at));
          // The approver's id decides whether the words are added; a missing name is passed on as
          // empty.
          if (view.approved_by) {
            Json args = Json::object();
            args.add("name", view.approved_by_name.value_or(""));
            sub += " \u00B7 " + text("tills.spotViews.unlockedBy", args);
          }
          rows.push_back(QVariantMap{{"title", q(view.viewed_by_name)}, {"subtitle", q(sub)}, {"printed", view.printed}});
        }
        out.insert("state", "ready");
        out.insert("rows", rows);
      } else if (v.has_error()) {
        out.insert("state", "error");
        out.insert("error", error_text(v.error));
      } else {
        out.insert("state", "loading");
      }
      spot_views_ = out;
      emit_once_read(&TillReportModel::spotViewsChanged);
    });
  }
  deductions_ = {{"state", "loading"}};
  emit_once_read(&TillReportModel::deductionsChanged);
  follow(tillDeductionsProvider, till_, [this](const AsyncValue<std::vector<api::DeductionLogRow>>& v) {
    QVariantMap out;
    if (v.has_value()) {
      const DashFormat& format = container()->read(formatProvider);
      // Rounds for display after the rows have been added up, so small rounding errors do not pile
      // up. 0.0625 becomes 62.5, then 63, and shows as 0.063. Trimming removes the space left over
      // when the unit has no wording.
      auto amount = [&](double x, const std::string& unit) {
        // Three decimals, halves away from zero.
        const double r = std::round(x * 1000.0) / 1000.0;
        return trimmed(format.fmt_number(r) + " " + fmt_unit(unit));
      };
      QVariantList rows;
      for (const auto& t : summarize_deductions(*v.value)) {
        // Made for each row, but used only when something was returned; otherwise the subtitle
        // stays empty.
        Json args = Json::object();
        args.add("amount", amount(t.returned, t.unit));
        rows.push_back(QVariantMap{{"title", q(t.item_name)},
                                   {"value", q(amount(t.total, t.unit))},
                                   {"subtitle", t.returned > 0 ? qtext("tills.deductions.returned", args) : QString()}});
      }
      out.insert("state", "ready");
      out.insert("rows", rows);
    } else if (v.has_error()) {
      out.insert("state", "error");
    } else {
      out.insert("state", "loading");
    }
    deductions_ = out;
    emit_once_read(&TillReportModel::deductionsChanged);
  });
  watch(tillReportProvider, till_, [this](const AsyncValue<api::TillReportResponse>& v) {
    // The first load's failure shows with a retry; a later one keeps the last report.
    if (!v.has_value()) {
      // Filled sections belong to this till, since setTillId() empties them, and so the report may
      // stay through a failed refresh.
      if (!sections_.isEmpty()) return;
      load_state_ = v.has_error() ? "error" : "loading";
      load_error_ = v.has_error() ? error_text(v.error) : QString();
      emit_once_read(&TillReportModel::changed);
      return;
    }
    const auto& r = *v.value;
    std::vector<TillBadge> marks;
    // The status has its own header field and the disagreements their own lines, so two kinds of
    // pill remain.
    for (auto& b : till_badges(r.till, [this](const std::string& k, const Json& a) { return text(k, a); })) {
      if (b.key == "verification-badge" || b.key == "flag-badge") marks.push_back(std::move(b));
    }
    badges_ = badge_list(marks);
    const DashFormat& format = container()->read(formatProvider);
    auto money = [&](int64_t p) { return q(format.fmt_money(static_cast<double>(p))); };
    auto count = [&](int64_t n) { return q(format.fmt_number(static_cast<double>(n))); };
    QString range;
    // Without a first number there is no range. With the code B2, first 7 and last 19, it reads
    // "B2-7 – B2-19"; the surrounding marks keep the two ends from swapping places in
    // right-to-left text.
    if (r.order_number_range.first) {
      const std::string code = r.order_number_range.device_code.value_or("");
      auto numbered = [&](int64_t n) { return (code.empty() ? "" : code + "-") + std::to_string(n); };
      range = q("\u2066" + numbered(*r.order_number_range.first) + " \u2013 " +
                (r.order_number_range.last ? numbered(*r.order_number_range.last) : std::string()) + "\u2069");
    }
    header_ = {{"teller", q(r.till.teller_name)},
               {"status", q(label_of(*this, "tillStatus.", r.till.status.wire()))},
               {"opened", q(format.fmt_date_time(LooseValue(r.till.opened_at)))},
               {"closed", r.till.closed_at ? q(format.fmt_date_time(LooseValue(*r.till.closed_at))) : QString()},
               {"printed", q(format.fmt_date_time(LooseValue(r.printed_at)))},
               {"range", range}};
    // One figure line: its tone ("danger", "success", "muted" or ""), bold, small and indented forms.
    auto line = [&](const std::string& label, const QString& value, bool strong = false, const char* tone = "",
                    bool small = false) {
      return QVariantMap{{"label", q(label)}, {"value", value}, {"strong", strong}, {"tone", tone}, {"small", small}};
    };
    // Reuses the dates formatted for header_, so that assignment has to stay above.
    QVariantList info{line(text("tills.opened"), header_.value("opened").toString())};
    if (r.till.closed_at) info.push_back(line(text("tills.closed"), header_.value("closed").toString()));
    std::string device;
    for (const auto& part : {r.till.device_code, r.till.device_label}) {
      // The separator is added from the second part on, so a device with just a label has none in
      // front.
      if (part && !part->empty()) device += (device.empty() ? "" : " \u00B7 ") + *part;
    }
    if (!device.empty()) info.push_back(line(text("tills.device"), q(device)));
    if (!range.isEmpty()) info.push_back(line(text("tills.orderRange"), range));
    // A count of 0 is still told when the report has one. Held orders below are treated
    // differently: absent and 0 both hide the line.
    if (r.open_bills_at_close) info.push_back(line(text("tills.openBillsAtClose"), count(*r.open_bills_at_close)));
    if (r.held_orders_left_open.value_or(0) != 0) {
      QString held = count(*r.held_orders_left_open);
      if (r.held_orders_left_open_total) held += " \u00B7 " + money(*r.held_orders_left_open_total);
      info.push_back(line(text("tills.heldOrdersLeftOpen"), held));
    }
    if (r.old_bills_at_close) info.push_back(line(text("tills.oldBillsAtClose"), count(*r.old_bills_at_close)));

    QVariantList payments;
    // The remark about no results stands in for the methods alone; the net line below is added in
    // either case.
    if (r.payment_summary.empty()) payments.push_back(line(text("common.noResults"), QString(), false, "muted"));
    for (const auto& p : r.payment_summary) {
      payments.push_back(
          line(label_of(*this, "payments.", p.payment_method) + " (" + std::to_string(p.order_count) + ")",
               money(p.total)));
    }
    payments.push_back(line(text("tills.netPayments"), money(r.net_payments), true));
    if (r.total_tips != 0) {
      payments.push_back(line(text("tills.tips"), money(r.total_tips)));
      // Nested in the test for tips, as the cash share explains the line above it and makes no
      // sense alone.
      if (r.cash_tips != 0) payments.push_back(line(text("tills.tipsCash"), money(r.cash_tips), false, "", true));
    }
    if (r.voided_amount != 0) payments.push_back(line(text("dashboard.voided"), money(r.voided_amount), false, "danger"));

    QVariantList cash{line(text("tills.openingCash"), money(r.till.opening_cash))};
    QVariantMap edited;
    if (r.till.opening_cash_was_edited) {
      // The original figure is optional even for an edited opening, so the expected line and the
      // difference each test for it, while the reason goes out regardless.
      if (r.till.opening_cash_original) {
        cash.push_back(line(text("tills.expectedOpening"), money(*r.till.opening_cash_original), false, "muted"));
      }
      QString diff;
      if (r.till.opening_cash_original) {
        const int64_t d = r.till.opening_cash - *r.till.opening_cash_original;
        // The plus is added by hand for a gain: 50000 against 45000 gives 5000 with a plus in
        // front, while a difference of 0 has no sign added.
        diff = (d >= 1 ? "+" : "") + money(d);
      }
      edited = {{"diff", diff}, {"reason", q(r.till.opening_cash_edit_reason.value_or(""))}};
    }
    cash.push_back(line(text("tills.cashIn"), money(r.cash_movements_in)));
    cash.push_back(line(text("tills.cashOut"), money(r.cash_movements_out)));
    // The expected and the declared cash are optional, each on its own, and an absent one has no
    // line.
    if (r.till.closing_cash_system) cash.push_back(line(text("tills.expectedCash"), money(*r.till.closing_cash_system)));
    if (r.till.closing_cash_declared) {
      cash.push_back(line(text("tills.closingCash"), money(*r.till.closing_cash_declared)));
    }
    QVariantMap discrepancy;
    // Kept apart from the cash lines so the screen can set it off. Shortage and surplus are both
    // marked as danger; 0 is marked as success.
    if (r.till.cash_discrepancy) {
      discrepancy = line(text("tills.discrepancy"), money(*r.till.cash_discrepancy), true,
                         *r.till.cash_discrepancy == 0 ? "success" : "danger");
    }

    movements_.clear();
    for (const auto& m : r.cash_movements) {
      // The note is the better title; without one the sign of the amount picks the words.
      const std::string title =
          !m.note.empty() ? m.note : text(m.amount < 0 ? "tills.cashOut" : "tills.cashIn");
      movements_.push_back(QVariantMap{
          {"title", q(title)},
          {"subtitle", q(m.moved_by_name + " \u00B7 " + format.fmt_date_time(LooseValue(m.created_at)))},
          {"value", q(format.fmt_money_signed(static_cast<double>(m.amount)))},
          {"glyph", m.amount < 0 ? "minus" : "plus"}});
    }
    reconciliation_.clear();
    for (const auto& l : r.reconciliation) {
      QString changed;
      // The line's recorded total stays under "system", and the present one is given in this
      // remark, so the user can see both.
      if (l.changed_after_close) {
        Json args = Json::object();
        args.add("amount", format.fmt_money(static_cast<double>(l.current_system_total)));
        changed = qtext("tills.reconciliation.changedAfterClose", args);
      }
      // A missing declared amount shows a dash, not 0. A status other than checked or disagreed
      // takes the neutral tone.
      reconciliation_.push_back(QVariantMap{
          {"method", q(l.method)},
          {"label", q(label_of(*this, "payments.", l.method))},
          {"note", q(l.note.value_or(""))},
          {"changed", changed},
          {"system", money(l.system_total)},
          {"declared", l.declared_amount ? money(*l.declared_amount) : QString("\u2014")},
          {"status", q(label_of(*this, "tills.reconciliation.", l.status))},
          {"tone", q(l.status == "checked" ? "success" : l.status == "disagreed" ? "danger" : "neutral")}});
    }
    // Assigned last among the parts, and filled from here on even when the till had no payments.
    // From this point a failed refresh no longer replaces the report with an error.
    sections_ = {QVariantMap{{"key", "till-report-info"}, {"title", QString()}, {"lines", info}},
                 QVariantMap{{"key", "till-payments"}, {"title", qtext("tills.paymentSummary")}, {"lines", payments}},
                 QVariantMap{{"key", "till-cash"},
                             {"title", qtext("tills.cashReconciliation")},
                             {"lines", cash},
                             {"edited", edited},
                             {"discrepancy", discrepancy}}};
    load_state_ = "ready";
    emit_once_read(&TillReportModel::changed);
  });
}

}  // namespace palvo::app::sell
