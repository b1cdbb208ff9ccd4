/*
 * Drives the bundles report: the table of combos or deals, the strip of totals, the export and the
 * mix of picks inside one combo. The kind, branch and period dates are joined into a text key that
 * the cached providers split again, so the key's order is shared by both sides. reload() sets the
 * dates first and then watches the report under that key; the mix has its own key and
 * subscription, opened and closed separately. Warmed reads use the same keys, so a later opening
 * finds them in the cache.
 */
#include "staff_pool_bundles/bundles_model.h"
#include "palvo/numbers.h"
#include "shared/report_export.h"

#include "financial/fin_export.h"
#include "palvo/api/dashboard_api.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/period.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace palvo::app::reports {

namespace {

// Cuts a provider key at its line breaks, keeping empty parts: "combo\n\n2024-01-01\n2024-01-31"
// gives an empty second part, meaning no branch. The resize guarantees that indexes 0 to 3 exist
// even for a shorter key.
std::vector<std::string> bundle_split(const std::string& key) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (true) {
    const size_t nl = key.find('\n', at);
    parts.push_back(key.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  parts.resize(4);
  return parts;
}

QString bq(const std::string& s) { return QString::fromStdString(s); }

// The calendar day of an instant in the format's zone, not in UTC: "2024-01-31T22:30:00Z" in a
// zone two hours ahead is "2024-02-01". A text that does not parse gives its first ten characters,
// so a plain date passes through.
std::string bundle_local_date(const DashFormat& f, const std::string& iso) {
  const auto at = parse_iso_date_time(iso);
  if (!at) return iso.substr(0, std::min<size_t>(10, iso.size()));
  const WallClock w = in_zone(f.rules(), *at, f.time_zone());
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d", w.year, w.month, w.day);
  return out;
}

// A cost as the screen shows it: with parts of unknown cost it is only a
// lower bound, "≥ EGP 4,928.25".
std::string cost_text(const DashFormat& f, const api::BundlesRow& r) {
  return (r.cost_missing ? "≥ " : "") + f.fmt_money(static_cast<double>(r.cost));
}

// These names must match the ones reload() puts in each row; "key" identifies a row.
const QList<QByteArray> kBundleFields = {"key", "id", "name", "sold", "orders", "revenue", "list", "saving", "cost", "margin"};

}  // namespace

// The key's parts are kind, branch, from and to, while the call wants from, to, kind and branch.
// An empty branch is sent as no branch at all. Watching the realtime epoch makes the report read
// again when that epoch changes.
FutureProvider<api::BundlesReport> bundlesReportProvider("bundlesReportProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(api::reports_paths::bundles_report));
  const auto p = bundle_split(ref.key());
  return ref.read(apiProvider)->reports().bundles_report(p[2], p[3], p[0],
                                                          p[1].empty() ? std::nullopt : std::optional(p[1]));
});
// The same key layout as the report's, with the combo's id in the place of the kind. The epoch is
// watched under this combo's own path.
FutureProvider<api::ComboMix> comboMixProvider("comboMixProvider", [](Ref& ref) {
  web_cache(ref);
  const auto p = bundle_split(ref.key());
  ref.watch(realtimeEpochProvider, "/reports/bundles/combos/" + p[0] + "/mix");
  return ref.read(apiProvider)->reports().combo_mix(p[0], p[2], p[3], p[1].empty() ? std::nullopt : std::optional(p[1]));
});

// Absent or blank text gives no rate instead of 0, so the screen can show a dash and the workbook
// an empty cell. Surrounding blanks are dropped: " 0.4200 " reads as 0.42.
std::optional<double> rate_of_wire(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const auto a = text->find_first_not_of(" \t\n\r");
  if (a == std::string::npos) return std::nullopt;
  const std::string t = text->substr(a, text->find_last_not_of(" \t\n\r") - a + 1);
  // The service writes a rate as decimal text ("0.4200"); read it whatever the locale.
  return palvo::numbers::read_real(t);
}

// Largest count first; the stable sort leaves picks with equal counts in the order they came.
void merge_sort_picks(std::vector<api::MixPick>& picks) {
  std::stable_sort(picks.begin(), picks.end(), [](const api::MixPick& a, const api::MixPick& b) { return a.count > b.count; });
}

BundlesReportModel::BundlesReportModel(QObject* parent) : ReportPageModel("reports.bundles", parent), rows_(kBundleFields, "key", this) {}

// Restores the remembered kind before listening to the period. If the memory can't be read,
// remembered_ is dropped and the page works without it, which is why its other users test the
// pointer.
void BundlesReportModel::attached_once(Container& container) {
  remembered_ = std::make_unique<RememberedState>(
      "reports.bundles", [this] { return MemoValues{{"kind", kind_}}; },
      [this](const DashMemo& m) {
        const std::string k = m.get_or<std::string>("kind", "combo");
        // A remembered value is not taken at its word: whatever isn't "deal" becomes "combo".
        kind_ = k == "deal" ? "deal" : "combo";
        emit kindChanged();
      });
  try {
    remembered_->init(container.read(dashListMemoryProvider));
  } catch (const std::exception&) {
    remembered_.reset();
  }
  keep(container.listen(periodRangeProvider, guarded([this](const PeriodRange&) { refresh_reads(); })));
}

void BundlesReportModel::scope_changed(bool organisation) {
  // A change of branch keeps the chosen kind; another organisation starts on combos again.
  if (!organisation) return;
  if (remembered_) remembered_->organisation_changed();
  kind_ = "combo";
  emit kindChanged();
}

void BundlesReportModel::setKind(const QString& kind) {
  const std::string k = kind == "deal" ? "deal" : "combo";
  // Choosing the current kind again neither signals nor reads.
  if (k == kind_) return;
  kind_ = k;
  emit kindChanged();
  if (remembered_) remembered_->remember_now();
  refresh_reads();
}

// The order must stay the one bundle_split's callers expect. from_ and to_ are set by reload(), so
// a key made before it has empty dates.
std::string BundlesReportModel::key(const std::string& kind) const {
  return kind + "\n" + branch() + "\n" + from_ + "\n" + to_;
}

std::string BundlesReportModel::name_of(const std::string& name, const Json& translations) const {
  if (lang() == "ar" && translations.is_object()) {
    if (const Json* ar = translations.find("ar"); ar && ar->is_string() && !ar->text().empty()) return ar->text();
  }
  return name;
}

// Empties the page before asking, so that rows of the former period, branch or kind are not shown
// under the new one. The dates must be set before key() is called for the watch.
void BundlesReportModel::reload() {
  const PeriodRange range = container()->read(periodRangeProvider);
  const DashFormat f = container()->read(formatProvider);
  from_ = bundle_local_date(f, range.from);
  to_ = bundle_local_date(f, range.to);
  report_.reset();
  rows_.setRows({});
  failure_.clear();
  refetching_ = false;
  // Nothing is asked for without an organisation or the capability; while
  // the permissions load, the page waits as for its first answer.
  const bool reads = !org().empty() && allowed();
  awaiting_ = !org().empty() && (reads || permissions_pending());
  emit_once_read(&BundlesReportModel::reportChanged);
  if (!reads) return;
  watch(bundlesReportProvider, key(kind_), [this](const AsyncValue<api::BundlesReport>& v) {
    // Waiting means loading with nothing to show; an earlier error ends the wait unless it is
    // being retried. refetching_ is wider: it is true during any load, also when a former answer
    // is still shown.
    awaiting_ = v.is_loading() && !v.has_value() && (!v.has_error() || v.retrying);
    failure_ = v.has_error() && !v.retrying ? error_text(v.error) : QString();
    refetching_ = v.is_loading();
    report_ = v.value;
    const DashFormat fmt = container()->read(formatProvider);
    const auto money = [&fmt](int64_t x) { return fmt.fmt_money(static_cast<double>(x)); };
    const auto num = [&fmt](int64_t x) { return fmt.fmt_number(static_cast<double>(x)); };
    std::vector<QVariantMap> maps;
    if (report_) {
      for (const auto& r : report_->rows) {
        const auto rate = rate_of_wire(r.margin);
        // The kind is part of the row key, so a combo and a deal with the same id stay distinct:
        // "combo:5" and "deal:5".
        maps.push_back({{"key", bq(r.kind + ":" + r.id)},
                        {"id", bq(r.id)},
                        {"name", bq(name_of(r.name, r.name_translations))},
                        {"sold", bq(num(r.sold))},
                        {"orders", bq(num(r.orders))},
                        {"revenue", bq(money(r.revenue))},
                        {"list", bq(money(r.list_value))},
                        {"saving", bq(money(r.saving))},
                        {"cost", bq(cost_text(fmt, r))},
                        {"margin", bq(r.cost_missing || !rate ? "—" : fmt.fmt_percent(*rate))}});
      }
    }
    rows_.setRows(std::move(maps));
    emit_once_read(&BundlesReportModel::reportChanged);
  });
}

// The margin over all rows: revenue 10000 and cost 6500 give 0.35, shown as a percentage. Revenue
// below 1 gives a dash, which also keeps the division from zero. One row with an unknown cost is
// enough for a dash, as the total cost would then be only a lower bound and the margin too high.
std::string BundlesReportModel::headline_margin() const {
  if (!report_ || report_->totals.revenue < 1) return "—";
  if (std::any_of(report_->rows.begin(), report_->rows.end(), [](const auto& r) { return r.cost_missing; })) return "—";
  const double m = static_cast<double>(report_->totals.revenue - report_->totals.cost) / static_cast<double>(report_->totals.revenue);
  return container()->read(formatProvider).fmt_percent(m);
}

QVariantList BundlesReportModel::strip() const {
  if (!container()) return {};
  const DashFormat f = container()->read(formatProvider);
  // Before the first answer the totals are zeros; the loading flag in each item tells the page
  // that they are not figures yet.
  const api::BundlesTotals t = report_ ? report_->totals : api::BundlesTotals{};
  const auto item = [&](const char* id, const QString& label, const std::string& text) {
    // A report that failed with nothing read before gives no figure: no 0 of nothing.
    const bool failed = !report_ && !failure_.isEmpty();
    return QVariant(QVariantMap{
        {"id", id}, {"label", label}, {"text", failed ? QString() : bq(text)}, {"loading", awaiting_}, {"failed", failed}});
  };
  return {item("sold", qtext(kind_ == "combo" ? "reports.bundles.col.sold" : "reports.bundles.col.applied"),
               f.fmt_number(static_cast<double>(t.sold))),
          item("revenue", qtext("reports.bundles.col.revenue"), f.fmt_money(static_cast<double>(t.revenue))),
          item("saving", qtext("reports.bundles.col.saving"), f.fmt_money(static_cast<double>(t.saving))),
          item("margin", qtext("reports.bundles.col.margin"), headline_margin())};
}

void BundlesReportModel::retry() {
  // Marks the cached report as out of date under the very key reload() watches, so the new answer
  // arrives through that watch.
  if (!org().empty() && allowed()) container()->invalidate(bundlesReportProvider, key(kind_));
}

// Reads a report ahead of its opening. The callback is empty because only the cached answer
// matters; the subscription is held to keep that entry in use.
void BundlesReportModel::warm(const QString& kind) {
  if (org().empty() || !allowed()) return;
  warm_.push_back(container()->listen(bundlesReportProvider, key(kind == "deal" ? "deal" : "combo"), [](const auto&) {}));
  // Only the four newest subscriptions are held; the older ones are released from the front.
  if (warm_.size() > 4) warm_.erase(warm_.begin(), warm_.end() - 4);
}

// Builds the workbook from the report as last received. Cells carry raw numbers with a column
// type, not the screen's formatted texts, so they can be totalled.
ExcelConfig BundlesReportModel::export_config() const {
  using R = api::BundlesRow;
  using T = ExcelColumnType;
  const bool combo = kind_ == "combo";
  const auto t = [this](const char* k) { return text(k); };
  const std::vector<ExcelColumn<R>> columns = {
      {t(combo ? "reports.bundles.col.combo" : "reports.bundles.col.deal"),
       [this](const R& r) { return LooseValue(name_of(r.name, r.name_translations)); }, T::Text, 30.0, false},
      {t(combo ? "reports.bundles.col.sold" : "reports.bundles.col.applied"), [](const R& r) { return LooseValue(r.sold); },
       T::Integer, 10.0, true},
      {t("reports.bundles.col.orders"), [](const R& r) { return LooseValue(r.orders); }, T::Integer, 10.0, false},
      {t("reports.bundles.col.revenue"), [](const R& r) { return LooseValue(r.revenue); }, T::Money, 16.0, true},
      {t("reports.bundles.col.listValue"), [](const R& r) { return LooseValue(r.list_value); }, T::Money, 16.0, true},
      {t("reports.bundles.col.saving"), [](const R& r) { return LooseValue(r.saving); }, T::Money, 16.0, true},
      {t("reports.bundles.col.cost"), [](const R& r) { return LooseValue(r.cost); }, T::Money, 16.0, true},
      {t("reports.bundles.col.margin"),
       [](const R& r) {
         // Without a full cost or a readable rate the cell stays empty, where the screen shows a
         // dash.
         const auto rate = r.cost_missing ? std::nullopt : rate_of_wire(r.margin);
         return rate ? LooseValue(*rate) : LooseValue();
       },
       T::Percent, 10.0, false}};
  const DashFormat f = container()->read(formatProvider);
  const auto day = [&f](const std::string& d) {
    int y = 0, m = 0, dd = 0;
    if (std::sscanf(d.c_str(), "%4d-%2d-%2d", &y, &m, &dd) != 3) return d;
    // The month is passed counting from 0, so March goes in as 2. Noon keeps the date clear of
    // clock changes around midnight.
    return f.fmt_date(wall_clock(f.rules(), f.time_zone(), y, m - 1, dd, 12));
  };
  const std::string name = t(combo ? "reports.bundles.combos" : "reports.bundles.deals");
  const std::vector<R> rows = report_ ? report_->rows : std::vector<R>{};
  ExcelSheet sheet = ExcelSheet::of(report_sheet_name(name), t("reports.bundles.title"), columns, rows, {}, true,
                                    text("reports.bundles.period", Json::object().add("from", day(from_)).add("to", day(to_))));
  // A cost with parts of unknown cost reads as the screen shows it, its
  // lower bound marked, and stays out of the column's total.
  constexpr size_t kCostColumn = 6;
  // The cost is the seventh column, so its index counted from 0 is 6; adding or moving a column
  // before it means changing kCostColumn. The row index fits because the sheet was built from this
  // same `rows`.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].cost_missing) sheet.shown_texts[{i, kCostColumn}] = cost_text(f, rows[i]);
  }
  ExcelConfig config;
  config.file_base_name = safe_file_name("Palvo-Bundles-" + std::string(combo ? "Combos" : "Deals") + "-" + from_ + "_" + to_);
  config.sheets = {std::move(sheet)};
  return config;
}

void BundlesReportModel::exportReport() {
  // A second press while an export runs does nothing. The flag is raised and cleared by
  // run_report_export through the callback.
  if (exporting_ || !container()) return;
  run_report_export(*this, export_config(), false, [this](bool on) {
    exporting_ = on;
    emit exportingChanged();
  });
}

void BundlesReportModel::openMix(const QString& comboId) {
  if (!container() || !report_) return;
  const std::string id = comboId.toStdString();
  for (const auto& r : report_->rows)
    if (r.id == id) mix_name_ = bq(name_of(r.name, r.name_translations));
  // Kept in a member because retryMix() must invalidate exactly the key being listened to.
  mix_key_ = id + "\n" + branch() + "\n" + from_ + "\n" + to_;
  mix_awaiting_ = true;
  mix_retrying_ = false;
  mix_failure_.clear();
  mix_slots_.clear();
  // Signalled before listening, so the page drops the former combo's slots at once. The new
  // subscription then replaces the former one.
  emit mixChanged();
  mix_ = container()->listen(comboMixProvider, mix_key_, guarded([this](const AsyncValue<api::ComboMix>& v) { show_mix(v); }), true);
}

// Turns each state of the mix's read into slots with their picks. The slots are rebuilt from
// nothing each time, so a state without a value shows none.
void BundlesReportModel::show_mix(const AsyncValue<api::ComboMix>& v) {
  // A failed mix read again keeps its error block, busy, until the new answer.
  const bool again = v.is_loading() && !v.has_value() && (mix_retrying_ || v.retrying) && !mix_failure_.isEmpty();
  // Clears itself: as soon as a value or a final failure arrives, `again` is false and retryMix()
  // can be used again.
  mix_retrying_ = again;
  if (!again) {
    mix_awaiting_ = v.is_loading() && !v.has_value() && !v.has_error();
    mix_failure_ = v.has_error() && !v.has_value() ? error_text(v.error) : QString();
  }
  mix_slots_.clear();
  if (v.value) {
    const DashFormat f = container()->read(formatProvider);
    int n = 0;
    // Read through the record's JSON: the field's name is one of Qt's keywords.
    const Json whole = v.value->to_json();
    std::vector<api::MixSlot> all;
    if (const Json* list = whole.find("slots"); list && list->is_array())
      for (const Json& s : list->items()) all.push_back(api::MixSlot::from_json(s));
    for (const auto& slot : all) {
      std::vector<api::MixPick> picks = slot.picks;
      merge_sort_picks(picks);
      // Shares are taken within one slot, not over the whole combo: counts 3 and 1 give 75% and
      // 25%. A slot whose counts add up to 0 shows 0% for each pick.
      int64_t total = 0;
      for (const auto& p : picks) total += p.count;
      QVariantList rows;
      for (const auto& p : picks) {
        // Stays empty for a pick without a size label; "one_size" is a code and is shown
        // translated.
        QString size;
        if (p.size_label && !p.size_label->empty())
          size = *p.size_label == "one_size" ? qtext("combos.oneSize") : bq(*p.size_label);
        rows.push_back(QVariantMap{
            {"item", bq(name_of(p.name, p.name_translations))},
            {"size", size},
            {"count", bq(f.fmt_number(static_cast<double>(p.count)))},
            {"share", bq(f.fmt_percent(total > 0 ? static_cast<double>(p.count) / static_cast<double>(total) : 0.0))},
            {"extra", p.surcharge_total < 1 ? QStringLiteral("—") : bq(f.fmt_money(static_cast<double>(p.surcharge_total)))}});
      }
      // The argument of value_or is evaluated for every slot, so n counts them all: a third slot
      // without an id is "slot-2" even when the first two have ids. Such keys are unique by
      // position.
      mix_slots_.push_back(QVariantMap{{"key", bq(slot.slot_id.value_or("slot-" + std::to_string(n++)))},
                                       {"name", bq(name_of(slot.name, slot.name_translations.value_or(Json::object())))},
                                       {"rows", rows}});
    }
  }
  emit mixChanged();
}

// The key must be built as openMix() builds it, or the warmed answer would not be found. These
// subscriptions share warm_ with warm(), so the limit of four covers both kinds.
void BundlesReportModel::warmMix(const QString& comboId) {
  if (!container() || org().empty()) return;
  warm_.push_back(container()->listen(comboMixProvider, comboId.toStdString() + "\n" + branch() + "\n" + from_ + "\n" + to_,
                                      [](const auto&) {}));
  if (warm_.size() > 4) warm_.erase(warm_.begin(), warm_.end() - 4);
}

void BundlesReportModel::retryMix() {
  if (mix_key_.empty() || mix_retrying_) return;
  if (!mix_failure_.isEmpty()) {
    // Set before the invalidation, because show_mix() reads it to keep the error block while the
    // new read is loading. Further presses are ignored until that read ends.
    mix_retrying_ = true;
    emit mixChanged();
  }
  container()->invalidate(comboMixProvider, mix_key_);
}

void BundlesReportModel::closeMix() {
  // Assigning an empty subscription ends the listening, and the cleared key turns a late
  // retryMix() into nothing.
  mix_ = Subscription();
  mix_key_.clear();
}

}  // namespace palvo::app::reports
