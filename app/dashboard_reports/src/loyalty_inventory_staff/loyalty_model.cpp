/*
 * Turns the scope and the period into one text key, asks the API for one of three loyalty reports
 * under that key, and reshapes the answer into lists a page can draw. The same key serves the
 * watch of the open tab, the retry and the loading ahead, so all three reach the same provider
 * entry. On each reload the state of every tab is cleared first, then only the open tab's provider
 * is watched. Each answer updates the loading and failure flags before the lists are rebuilt,
 * because the cards copy the loading flag.
 */
#include "loyalty_inventory_staff/loyalty_model.h"

#include "financial/fin_export.h"
#include "palvo/api/dashboard_api.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/period.h"
#include "palvo/app/kit/kit_charts.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "shared/report_helpers.h"

#include <algorithm>
#include <cmath>

namespace palvo::app::reports {

namespace {

struct LoyaltyKey {
  std::string from, branch, to;
};
// Splits what key() joins: from, branch and to, parted by line breaks. "F\n\nT" gives from "F", an
// empty branch and to "T". A key with fewer breaks leaves the later fields empty, and the empty
// period end is then turned down in loyalty_over.
LoyaltyKey loyalty_key_of(const std::string& key) {
  LoyaltyKey k;
  const auto a = key.find('\n');
  const auto b = a == std::string::npos ? std::string::npos : key.find('\n', a + 1);
  k.from = key.substr(0, a);
  // The length is spelt out only when a second break exists; without one the branch runs to the
  // end of the key.
  if (a != std::string::npos) k.branch = key.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
  if (b != std::string::npos) k.to = key.substr(b + 1);
  return k;
}

// Runs a request for a parsed key. `read` is called before this returns and is not stored, which
// is why the providers' lambdas may capture their local `api` by reference.
template <typename T, typename Read>
Future<T> loyalty_over(const LoyaltyKey& k, Read read) {
  const auto from = parse_iso_date_time(k.from);
  const auto to = parse_iso_date_time(k.to);
  // A bad date becomes a failed future, not a throw: no request goes out, and the failure takes
  // the same way to the page as one from the server.
  if (!from || !to)
    return Future<T>::failed_with(
        ApiException(0, std::string("bad_period"), "The period " + k.from + " to " + k.to + " is not a date range."));
  // An empty branch is handed on as no branch at all, not as a branch with an empty id.
  return read(*from, *to, k.branch.empty() ? std::nullopt : std::optional<std::string>(k.branch));
}

QString lq(const std::string& s) { return QString::fromStdString(s); }

// A figure kept left to right inside Arabic text, unless it already reads so.
std::string loyalty_figure(const std::string& s) {
  // U+2066 and U+2068 open a directional isolate; a text that already holds one is not wrapped a
  // second time.
  if (s.find("\u2066") != std::string::npos || s.find("\u2068") != std::string::npos) return s;
  // 0xD8 and 0xD9 are the UTF-8 lead bytes of U+0600 to U+067F, Arabic-Indic digits included. The
  // unsigned type matters: as a signed char these bytes would be negative and never match.
  for (unsigned char c : s)
    if (c == 0xD8 || c == 0xD9) return s;  // Arabic script
  return "\u2066" + s + "\u2069";
}

}  // namespace

FutureProvider<api::LoyaltyBehavior> loyaltyBehaviorProvider(
    "loyaltyBehaviorProvider", [](Ref& ref) -> Future<api::LoyaltyBehavior> {
      web_cache(ref);
      // The epoch is watched under the path of the very request sent below, so the two paths have
      // to change together.
      ref.watch(realtimeEpochProvider, std::string(api::loyalty_paths::get_loyalty_behavior));
      auto api = ref.read(apiProvider);
      return loyalty_over<api::LoyaltyBehavior>(loyalty_key_of(ref.key()), [&api](DateTime f, DateTime t, auto b) {
        return api->loyalty().get_loyalty_behavior(f, t, b);
      });
    });
FutureProvider<api::LiabilityTrend> loyaltyLiabilityProvider(
    "loyaltyLiabilityProvider", [](Ref& ref) -> Future<api::LiabilityTrend> {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, std::string(api::loyalty_paths::get_loyalty_liability_trend));
      auto api = ref.read(apiProvider);
      return loyalty_over<api::LiabilityTrend>(loyalty_key_of(ref.key()), [&api](DateTime f, DateTime t, auto b) {
        return api->loyalty().get_loyalty_liability_trend(f, t, b);
      });
    });
FutureProvider<api::CampaignEffectiveness> loyaltyCampaignsProvider(
    "loyaltyCampaignsProvider", [](Ref& ref) -> Future<api::CampaignEffectiveness> {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, std::string(api::loyalty_paths::get_loyalty_campaign_effectiveness));
      auto api = ref.read(apiProvider);
      return loyalty_over<api::CampaignEffectiveness>(loyalty_key_of(ref.key()), [&api](DateTime f, DateTime t, auto b) {
        return api->loyalty().get_loyalty_campaign_effectiveness(f, t, b);
      });
    });

// Finds an axis that includes zero and whose ends are whole steps. For values up to 930 a quarter
// is 232.5; if niceCeil makes that 250, the axis runs from 0 to 1000. Negative balances extend it
// downwards in the same way.
LiabilityAxis liability_bounds(const std::vector<double>& values) {
  double hi = 0, lo = 0;
  for (const double v : values) {
    // Infinite or NaN values would spoil the span and with it every tick.
    if (!std::isfinite(v)) continue;
    hi = std::max(hi, v);
    lo = std::min(lo, v);
  }
  const double span = std::max(hi, -lo);
  LiabilityAxis a;
  // The floor of 1 keeps the step off zero: it is a divisor just below, and the tick loop in
  // show_liability advances by it.
  a.step = std::max(1.0, kit::niceCeil(span / 4));
  a.max = hi > 0 ? std::ceil(hi / a.step) * a.step : 0;
  a.min = lo < 0 ? std::floor(lo / a.step) * a.step : 0;
  // Both ends are equal only when no value differs from zero, the empty list included; one step of
  // height keeps the range from collapsing.
  if (a.max == a.min) a.max = a.step;
  return a;
}

LoyaltyReportModel::LoyaltyReportModel(QObject* parent) : ReportPageModel("loyalty.members.list", parent) {}

void LoyaltyReportModel::attached_once(Container& container) {
  // The period is part of the key, so a new range means the reads have to be made anew.
  keep(container.listen(periodRangeProvider, guarded([this](const PeriodRange&) { refresh_reads(); })));
}

void LoyaltyReportModel::setTab(const QString& tab) {
  // Any unknown name opens the overview, so tab_ holds one of three values and the last branch in
  // reload(), retry() and warm() is the overview.
  const std::string t = tab == "campaigns" || tab == "liability" ? tab.toStdString() : std::string("overview");
  if (t == tab_) return;
  tab_ = t;
  emit tabChanged();
  refresh_reads();
}

// An empty result means there is nothing to read. A key that is not empty proves the container
// exists, and retry() and warm() use it without a check of their own. The order of the parts must
// match loyalty_key_of.
std::string LoyaltyReportModel::key() const {
  if (org().empty() || !container()) return {};
  const PeriodRange range = container()->read(periodRangeProvider);
  return range.from + "\n" + branch() + "\n" + range.to;
}

QString LoyaltyReportModel::unit_label(const std::string& unit, std::optional<int64_t> count) const {
  Json args = Json::object();
  // Without a count the words are those for 2, as the hint names the unit in general and not an
  // amount.
  args.add("count", count.value_or(2));
  return qtext(unit == "visits" ? "loyalty.unitOrders" : "loyalty.unitPoints", args);
}

QString LoyaltyReportModel::liabilityHint() const {
  Json args = Json::object();
  args.add("unit", unit_label(unit_).toStdString());
  return qtext("reports.loyalty.liabilityTrendHint", args);
}

template <typename V>
void LoyaltyReportModel::take_state(const V& v) {
  // Waiting means there is nothing to show yet: a first load, or a retry after a failure that left
  // no value. A reload over an existing value counts as refetching only, so the page can keep what
  // it shows.
  awaiting_ = v.is_loading() && !v.has_value() && (!v.has_error() || v.retrying);
  failed_ = v.has_error() && !v.retrying;
  refetching_ = v.is_loading();
}

void LoyaltyReportModel::reload() {
  emit_once_read(&LoyaltyReportModel::tabChanged);
  const std::string k = key();
  // Nothing is read without the right to read it.
  const bool reads = !k.empty() && allowed();
  // Set before the show_ calls below, since show_behavior copies it into each card. The clearing
  // itself comes before the watch so that it cannot wipe out an answer.
  awaiting_ = reads;
  failed_ = false;
  refetching_ = false;
  unit_ = "points";
  show_behavior(std::nullopt);
  show_campaigns(std::nullopt);
  show_liability(std::nullopt);
  if (!reads) return;
  if (tab_ == "campaigns") {
    watch(loyaltyCampaignsProvider, k, [this](const AsyncValue<api::CampaignEffectiveness>& v) {
      take_state(v);
      show_campaigns(v.value);
    });
  } else if (tab_ == "liability") {
    watch(loyaltyLiabilityProvider, k, [this](const AsyncValue<api::LiabilityTrend>& v) {
      take_state(v);
      show_liability(v.value);
    });
  } else {
    watch(loyaltyBehaviorProvider, k, [this](const AsyncValue<api::LoyaltyBehavior>& v) {
      take_state(v);
      show_behavior(v.value);
    });
  }
}

void LoyaltyReportModel::show_behavior(const std::optional<api::LoyaltyBehavior>& b) {
  if (!container()) return;
  const DashFormat f = container()->read(formatProvider);
  const auto num = [&f](int64_t n) { return f.fmt_number(static_cast<double>(n)); };
  const auto card = [&](const char* id, const char* label, double rate, const char* icon, const char* tone,
                        const std::string& hint_key, const Json& hint) {
    return QVariant(QVariantMap{{"id", id},
                                {"label", qtext(label)},
                                {"text", lq(f.fmt_percent(rate))},
                                {"icon", icon},
                                {"tone", tone},
                                {"hint", qtext(hint_key, hint)},
                                {"loading", awaiting_}});
  };
  // Without a report the cards are still built, from default figures, and their "loading" entry
  // tells a pending zero from a real one.
  const api::LoyaltyBehavior v = b.value_or(api::LoyaltyBehavior{});
  cards_ = {card("active_member_rate", "reports.loyalty.activeRate", v.active_member_rate, "users", "accent",
                 "reports.loyalty.activeRateHint",
                 Json::object().add("active", num(v.active_members)).add("total", num(v.total_members))),
            card("redemption_rate", "reports.loyalty.redemptionRate", v.redemption_rate, "gift", "info",
                 "reports.loyalty.redemptionRateHint", Json::object().add("redeemed", num(v.members_ever_redeemed))),
            card("redemption_ratio", "reports.loyalty.redemptionRatio", v.redemption_ratio, "percent", "info",
                 "reports.loyalty.redemptionRatioHint", Json::object()),
            card("repeat_visit_rate", "reports.loyalty.repeatRate", v.repeat_visit_rate, "rotate-ccw", "neutral",
                 "reports.loyalty.repeatRateHint",
                 Json::object()
                     .add("repeat", num(v.repeat_members))
                     .add("earning", num(v.repeat_members + v.one_time_members))),
            card("new_member_share", "reports.loyalty.newShare", v.new_member_share, "user-plus", "warning",
                 "reports.loyalty.newShareHint",
                 Json::object().add("new", num(v.new_members_active)).add("active", num(v.active_members)))};
  emit_once_read(&LoyaltyReportModel::reportChanged);
}

void LoyaltyReportModel::show_campaigns(const std::optional<api::CampaignEffectiveness>& c) {
  campaigns_.clear();
  if (c && container()) {
    const bool any_sent = std::any_of(c->campaigns.begin(), c->campaigns.end(), [](const auto& r) { return r.sent > 0; });
    const DashFormat f = container()->read(formatProvider);
    // If no campaign has sent anything the list stays empty; once one has, those with nothing sent
    // are listed too.
    for (const auto& r : any_sent ? c->campaigns : std::vector<api::CampaignEffectivenessRow>{}) {
      const std::string name_key = "reports.loyalty.campaign." + r.campaign;
      // A campaign code without a translation shows as itself.
      const bool named = container()->read(tProvider).exists(name_key);
      Json hint = Json::object();
      hint.add("returned", f.fmt_number(static_cast<double>(r.returned_within_30d)));
      hint.add("sent", f.fmt_number(static_cast<double>(r.sent)));
      // The bar's fill is held between 0 and 1 while the text keeps the rate as given: 1.2 fills
      // the bar fully but is still written out as 1.2 formatted as a percentage.
      campaigns_.push_back(QVariantMap{{"key", lq("campaign-" + r.campaign)},
                                       {"name", named ? qtext(name_key) : lq(r.campaign)},
                                       {"rate", lq(loyalty_figure(f.fmt_percent(r.return_rate)))},
                                       {"fill", std::clamp(r.return_rate, 0.0, 1.0)},
                                       {"hint", qtext("reports.loyalty.campaignHint", hint)}});
    }
  }
  emit_once_read(&LoyaltyReportModel::reportChanged);
}

void LoyaltyReportModel::show_liability(const std::optional<api::LiabilityTrend>& t) {
  bars_.clear();
  ticks_.clear();
  // Has to precede the loop, as the tips name the unit; liabilityHint() reads it as well.
  unit_ = t ? t->currency : std::string("points");
  std::vector<double> values;
  if (t && container()) {
    const DashFormat f = container()->read(formatProvider);
    for (const auto& p : t->points) {
      values.push_back(static_cast<double>(p.outstanding));
      const QString label = lq(f.fmt_date(p.week));
      const QString tip = lq(f.fmt_number(static_cast<double>(p.outstanding))) + " " + unit_label(unit_, p.outstanding);
      bars_.push_back(QVariantMap{
          {"label", label},
          {"value", static_cast<double>(p.outstanding)},
          {"tip", tip},
          // The week as a screen reader is handed its bar: its date and balance.
          {"reading", lq(reader_words((label + ": " + tip).toStdString()))}});
    }
  }
  axis_ = liability_bounds(values);
  if (container()) {
    const DashFormat f = container()->read(formatProvider);
    // The half step of slack absorbs rounding in the repeated addition: with a step of 250 and a
    // top of 1000 the limit is 1125, so 1000 is kept and 1250 is not. Ticks are made even when
    // there are no points.
    for (double v = axis_.min; v <= axis_.max + axis_.step / 2; v += axis_.step)
      ticks_.push_back(QVariantMap{{"value", v}, {"text", lq(loyalty_figure(f.fmt_number(v)))}});
  }
  emit_once_read(&LoyaltyReportModel::reportChanged);
}

// Invalidates the entry reload() is already watching, so the new answer arrives through that watch
// and none is added here.
void LoyaltyReportModel::retry() {
  const std::string k = key();
  if (k.empty()) return;
  if (tab_ == "campaigns") container()->invalidate(loyaltyCampaignsProvider, k);
  else if (tab_ == "liability") container()->invalidate(loyaltyLiabilityProvider, k);
  else container()->invalidate(loyaltyBehaviorProvider, k);
}

void LoyaltyReportModel::warm(const QString& tab) {
  const std::string k = key();
  if (k.empty()) return;
  // The callback does nothing; holding the subscription is the point, and the page's own state
  // stays untouched until the tab is opened.
  const auto hold = [](const auto&) {};
  if (tab == "campaigns") warm_.push_back(container()->listen(loyaltyCampaignsProvider, k, hold));
  else if (tab == "liability") warm_.push_back(container()->listen(loyaltyLiabilityProvider, k, hold));
  else warm_.push_back(container()->listen(loyaltyBehaviorProvider, k, hold));
  // Keeps the newest three, one for each tab at best. Repeats are not merged, so a tab warmed
  // again takes another place and a fourth entry drops the oldest.
  if (warm_.size() > 3) warm_.erase(warm_.begin(), warm_.end() - 3);
}

}  // namespace palvo::app::reports
