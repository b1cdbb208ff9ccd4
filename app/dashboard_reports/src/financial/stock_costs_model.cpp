/*
 * Loads, shapes and exports the figures of three report tabs: stock valuation, supplier spend and
 * rising ingredient costs. Each read goes through a keyed provider, and the period reads pack
 * their range and scope id into one string that period_of takes apart again. In the model, reload
 * clears the stored answers, settles scope and period, and watches the provider of the open tab;
 * the callbacks fill the members behind the properties, row models and sheet. A change of tab,
 * scope or period asks for fresh reads through refresh_reads, so period_key is right only after
 * reload has stored the range.
 */
#include "financial/stock_costs_model.h"
#include "palvo/numbers.h"

#include "shared/report_export.h"

#include "financial/fin_export.h"
#include "palvo/api/dashboard_api.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/period.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace palvo::app::reports {

namespace {

// The parts of a period key in the order they are packed: start, scope id, end. The bounds stay
// text here; over parses them.
struct PeriodKey {
  std::string from, id, to;
};
// Splits at the first two line breaks, so "A\n7\nB" gives from A, id 7 and to B. A key with no
// break ends up whole in from, with id and to empty. The order must stay the same as in period_key
// and in warm, which build these keys.
PeriodKey period_of(const std::string& key) {
  PeriodKey k;
  const auto a = key.find('\n');
  const auto b = a == std::string::npos ? std::string::npos : key.find('\n', a + 1);
  k.from = key.substr(0, a);
  if (a != std::string::npos) k.id = key.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
  if (b != std::string::npos) k.to = key.substr(b + 1);
  return k;
}

// A read over the key's period, or a clear failure when its bounds are not instants.
template <typename T, typename Read>
Future<T> over(const PeriodKey& k, Read read) {
  const auto from = parse_iso_date_time(k.from);
  const auto to = parse_iso_date_time(k.to);
  // A bad bound becomes a failed future rather than a thrown exception, so it reaches the watchers
  // as an ordinary error and ends their waiting. No request is made in that case.
  if (!from || !to)
    return Future<T>::failed_with(
        ApiException(0, std::string("bad_period"), "The period " + k.from + " to " + k.to + " is not a date range."));
  // Called before over returns, which is why the providers below can let their lambdas hold the
  // local api pointer by reference. Deferring this call would leave that reference dangling.
  return read(*from, *to);
}

// The spend rows are the stock report table's rows: a key and the cells in column order.
const QList<QByteArray> kSpendFields = {"key", "c0", "c1", "c2"};
// These names have to match the keys of the maps that reload builds for the trend rows; "key" is
// the field the row model is told to identify rows by.
const QList<QByteArray> kTrendFields = {"key", "ingredient", "supplier", "cost", "streak", "suggestion", "hasCheaper"};

// A percentage written as a plain decimal: no trailing zeros, at most a few fraction digits.
std::string plain_number(double x) {
  // With four digits, 12.5 starts as "12.5000" and loses its zeros to become "12.5". 100 starts as
  // "100.0000": the point stops the zero stripping, then goes itself, leaving "100" and not "1".
  const std::string buf = palvo::numbers::fixed_text(x, 4);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A tiny negative number such as -0.00001 rounds to "-0.0000" and is stripped to "-0", so the
  // sign is dropped here.
  return s == "-0" ? "0" : s;
}

}  // namespace

// Keyed by the bare branch id, since a valuation takes no period. The epoch it watches is that of
// the same report path it then fetches.
FutureProvider<api::InventoryValuationReport> finBranchValuationProvider(
    "finBranchValuationProvider", [](Ref& ref) -> Future<api::InventoryValuationReport> {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, api::reports_paths::branch_inventory_valuation_key(ref.key()));
      return ref.read(apiProvider)->reports().branch_inventory_valuation(ref.key());
    });
FutureProvider<api::InventoryValuationReport> finOrgValuationProvider(
    "finOrgValuationProvider", [](Ref& ref) -> Future<api::InventoryValuationReport> {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, api::reports_paths::org_inventory_valuation_key(ref.key()));
      return ref.read(apiProvider)->reports().org_inventory_valuation(ref.key());
    });
// Keyed by the organisation even when a branch is shown: the catalogue gives the category names
// for both scopes.
FutureProvider<std::vector<api::OrgIngredient>> finCatalogProvider(
    "finCatalogProvider", [](Ref& ref) -> Future<std::vector<api::OrgIngredient>> {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, api::inventory_paths::list_catalog_key(ref.key()));
      return ref.read(apiProvider)->inventory().list_catalog(ref.key());
    });
// The key is a packed period, but the epoch is watched by the id alone, so one epoch serves all
// the periods of a branch. The three period providers after this one are built the same way.
FutureProvider<std::vector<api::SupplierSpendRow>> finBranchSpendProvider(
    "finBranchSpendProvider", [](Ref& ref) -> Future<std::vector<api::SupplierSpendRow>> {
      web_cache(ref);
      const PeriodKey k = period_of(ref.key());
      ref.watch(realtimeEpochProvider, api::reports_paths::branch_supplier_spend_key(k.id));
      auto api = ref.read(apiProvider);
      // The id is copied into the lambda, while the bounds arrive already parsed; a key with an
      // unreadable bound fails inside over before the service is called.
      return over<std::vector<api::SupplierSpendRow>>(
          k, [&api, id = k.id](DateTime from, DateTime to) { return api->reports().branch_supplier_spend(id, from, to); });
    });
FutureProvider<std::vector<api::SupplierSpendRow>> finOrgSpendProvider(
    "finOrgSpendProvider", [](Ref& ref) -> Future<std::vector<api::SupplierSpendRow>> {
      web_cache(ref);
      const PeriodKey k = period_of(ref.key());
      ref.watch(realtimeEpochProvider, api::reports_paths::org_supplier_spend_key(k.id));
      auto api = ref.read(apiProvider);
      return over<std::vector<api::SupplierSpendRow>>(
          k, [&api, id = k.id](DateTime from, DateTime to) { return api->reports().org_supplier_spend(id, from, to); });
    });
FutureProvider<std::vector<api::MaterialCostTrendRow>> finBranchTrendProvider(
    "finBranchTrendProvider", [](Ref& ref) -> Future<std::vector<api::MaterialCostTrendRow>> {
      web_cache(ref);
      const PeriodKey k = period_of(ref.key());
      ref.watch(realtimeEpochProvider, api::reports_paths::branch_material_cost_trend_key(k.id));
      auto api = ref.read(apiProvider);
      return over<std::vector<api::MaterialCostTrendRow>>(
          k, [&api, id = k.id](DateTime from, DateTime to) { return api->reports().branch_material_cost_trend(id, from, to); });
    });
FutureProvider<std::vector<api::MaterialCostTrendRow>> finOrgTrendProvider(
    "finOrgTrendProvider", [](Ref& ref) -> Future<std::vector<api::MaterialCostTrendRow>> {
      web_cache(ref);
      const PeriodKey k = period_of(ref.key());
      ref.watch(realtimeEpochProvider, api::reports_paths::org_material_cost_trend_key(k.id));
      auto api = ref.read(apiProvider);
      return over<std::vector<api::MaterialCostTrendRow>>(
          k, [&api, id = k.id](DateTime from, DateTime to) { return api->reports().org_material_cost_trend(id, from, to); });
    });

// Adds up the values per category name in order of first appearance, then sorts. Rows of Dairy
// 300, Meat 500 and Dairy 100 give Meat 500, Dairy 400. Both the screen and the export use it, so
// their groups agree.
std::vector<std::pair<std::string, int64_t>> fin_by_category(const std::optional<api::InventoryValuationReport>& report,
                                                             const std::optional<std::vector<api::OrgIngredient>>& catalogue,
                                                             const std::string& fallback) {
  // Stays empty while the catalogue has not arrived, which puts all valued rows under the fallback
  // until the next call. If an id occurs twice, the later entry wins.
  std::map<std::string, std::string> category_of;
  if (catalogue) {
    for (const auto& i : *catalogue) category_of[i.id] = i.category_name;
  }
  std::vector<std::pair<std::string, int64_t>> out;
  if (!report) return out;
  for (const auto& row : report->items) {
    // Skipped before a group is made, so a category whose ingredients all lack a value does not
    // appear, while one whose values are zero does.
    if (!row.value_) continue;
    const auto at = category_of.find(row.org_ingredient_id);
    const std::string& name = at == category_of.end() ? fallback : at->second;
    auto slot = std::find_if(out.begin(), out.end(), [&](const auto& p) { return p.first == name; });
    // The iterator has to be taken from insert: growing the vector may move its elements and make
    // the old end iterator invalid.
    if (slot == out.end()) slot = out.insert(out.end(), {name, 0});
    slot->second += *row.value_;
  }
  // Stable, so that categories with equal totals keep the order in which the report first named
  // them.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return out;
}

// The position keeps two suppliers without an id apart even under one name, as "Local-0" and
// "Local-3". Such a key changes when the row moves, whereas one made from an id does not.
std::string spend_row_key(const api::SupplierSpendRow& row, size_t position) {
  if (row.supplier_id) return *row.supplier_id;
  return row.supplier_name + "-" + std::to_string(position);
}

// Picks the columns by tab and passes raw numbers with a column type, unlike the screen rows,
// which carry formatted text. A tab name other than the first two falls through to the cost trend.
// The text lookup is a parameter, so the sheet can be built without a model.
ExcelSheet inventory_sheet(const TextArgsFn& text, bool branch_mode, const std::string& tab,
                           const std::vector<std::pair<std::string, int64_t>>& by_category,
                           const std::vector<api::SupplierSpendRow>& spend,
                           const std::vector<api::MaterialCostTrendRow>& trend) {
  const Json none = Json::object();
  const auto t = [&](const char* key) { return text(key, none); };
  const std::string subtitle = t(branch_mode ? "inventory.reports.branch" : "inventory.reports.org");
  if (tab == "valuation") {
    using R = std::pair<std::string, int64_t>;
    const std::string title = t("inventory.reports.valuation");
    const std::vector<ExcelColumn<R>> columns = {
        {t("inventory.reports.byCategory"), [](const R& r) { return LooseValue(r.first); }, ExcelColumnType::Text, 24.0, false},
        {t("inventory.reports.totalValue"), [](const R& r) { return LooseValue(r.second); }, ExcelColumnType::Money, 16.0, false}};
    return ExcelSheet::of(title, title, columns, by_category, {}, false, subtitle);
  }
  if (tab == "supplierSpend") {
    using R = api::SupplierSpendRow;
    const std::string title = t("inventory.reports.supplierSpend");
    const std::vector<ExcelColumn<R>> columns = {
        {t("inventory.reports.supplier"), [](const R& r) { return LooseValue(r.supplier_name); }, ExcelColumnType::Text, 28.0, false},
        {t("inventory.reports.orders"), [](const R& r) { return LooseValue(r.orders); }, ExcelColumnType::Integer, 12.0, false},
        {t("inventory.reports.totalSpend"), [](const R& r) { return LooseValue(r.total_spend); }, ExcelColumnType::Money, 16.0, false}};
    return ExcelSheet::of(title, title, columns, spend, {}, false, subtitle);
  }
  using R = api::MaterialCostTrendRow;
  const std::string title = t("reports.financial.tabs.materialCostTrend");
  const std::vector<ExcelColumn<R>> columns = {
      {t("inventory.reports.ingredient"), [](const R& r) { return LooseValue(r.ingredient_name); }, ExcelColumnType::Text, 26.0, false},
      {t("inventory.reports.supplier"), [](const R& r) { return LooseValue(r.current_supplier_name); }, ExcelColumnType::Text, 22.0, false},
      {t("inventory.reports.currentCost"), [](const R& r) { return LooseValue(r.current_cost); }, ExcelColumnType::Money, 14.0, false},
      {t("inventory.reports.priceStreak"), [](const R& r) { return LooseValue("+" + plain_number(r.pct_increase) + "%"); },
       ExcelColumnType::Text, 14.0, false},
      {t("inventory.reports.suggestion"), [](const R& r) { return LooseValue(r.cheaper_supplier_name.value_or("")); },
       ExcelColumnType::Text, 22.0, false}};
  // The rise in this sheet keeps up to four decimals through plain_number, so 12.3456 is written
  // "+12.3456%", while streak_text shows at most one on screen. A row without a cheaper supplier
  // gets an empty cell.
  return ExcelSheet::of(title, title, columns, trend, {}, false, subtitle);
}

StockCostsModel::StockCostsModel(QObject* parent)
    : ScreenModel(parent), spend_rows_(kSpendFields, "key", this), trend_rows_(kTrendFields, "key", this) {}

// Sets up the remembered scope and then the period listener. An unchosen scope is saved as an
// empty string, so that a default is not later restored as if the user had picked it.
void StockCostsModel::attached_once(Container& container) {
  remembered_ = std::make_unique<RememberedState>(
      "reports.financial.stock",
      [this] { return MemoValues{{"inv", inv_chosen_ ? inv_ : std::string()}}; },
      [this](const DashMemo& m) {
        const std::string inv = m.get_or<std::string>("inv", "");
        // Only the two known values count as a choice. With anything else inv_ is left as it is,
        // and reload picks the default because the flag is false.
        inv_chosen_ = inv == "branch" || inv == "org";
        if (inv_chosen_) inv_ = inv;
        emit tabChanged();
      });
  try {
    remembered_->init(container.read(dashListMemoryProvider));
  } catch (const std::exception&) {
    // The other methods test this pointer before using it, so a model without memory works the
    // same but forgets the choice.
    remembered_.reset();  // no memory in this container: the scope follows the branch in scope
  }
  // reload only reads the range once and does not watch it, so this listener is what brings a
  // change of period to the screen.
  keep(container.listen(periodRangeProvider, guarded([this](const PeriodRange&) { refresh_reads(); })));
}

void StockCostsModel::scope_changed(bool organisation) {
  // Another organisation starts from the default scope again; another branch keeps the choice.
  if (!organisation) return;
  // Without memory, clearing the flag is enough: the next reload picks the scope from whether a
  // branch is set.
  if (remembered_) remembered_->organisation_changed();
  else inv_chosen_ = false;
}

// Takes any name, not just the three stock tabs; reload then reads nothing for a name it does not
// know. Setting the open tab again does nothing, so it causes no new read.
void StockCostsModel::setTab(const QString& tab) {
  const std::string t = tab.toStdString();
  if (t == tab_) return;
  tab_ = t;
  emit tabChanged();
  refresh_reads();
}

// Any value but "org" counts as "branch". The chosen flag is set before the memory is written,
// because the saving callback stores an empty scope while the flag is false.
void StockCostsModel::setInv(const QString& inv) {
  const std::string v = inv == "org" ? "org" : "branch";
  const bool was_chosen = inv_chosen_;
  inv_chosen_ = true;
  if (v == inv_) {
    // Picking the scope that was already the default changes no figures, but it turns the default
    // into a choice. That must be remembered, or the scope would go on following whether a branch
    // is set.
    if (!was_chosen && remembered_) remembered_->remember_now();
    return;
  }
  inv_ = v;
  emit tabChanged();
  if (remembered_) remembered_->remember_now();
  refresh_reads();
}

// Before the first reload inv_ is empty, which counts as the organisation here. The result can be
// empty, and callers test for that before reading.
std::string StockCostsModel::scope_id() const {
  return inv_ == "branch" ? branch() : org();
}

// Must give the same string for the same scope and period each time: reload watches under it and
// retry invalidates under it, so a difference would refresh an entry nobody watches.
std::string StockCostsModel::period_key() const {
  return from_ + "\n" + scope_id() + "\n" + to_;
}

// While the valuation is missing both figures are 0, so the loading flag is what tells a pending
// figure from a real zero. Without a container there is no formatter, and the list is empty.
QVariantList StockCostsModel::strip() const {
  if (!container()) return {};
  const DashFormat f = container()->read(formatProvider);
  const int64_t total = valuation_ ? valuation_->total_value : 0;
  const int64_t unknown = valuation_ ? valuation_->unknown_cost_count : 0;
  return {QVariantMap{{"id", "value"},
                      {"label", qtext("inventory.reports.totalValue")},
                      {"value", QString::fromStdString(f.fmt_money(static_cast<double>(total)))},
                      {"icon", "wallet"},
                      {"tone", "neutral"},
                      {"loading", awaiting_}},
          QVariantMap{{"id", "unknown"},
                      {"label", qtext("inventory.reports.unknownCostLabel")},
                      {"value", QString::fromStdString(f.fmt_number(static_cast<double>(unknown)))},
                      {"icon", "circle-help"},
                      {"tone", unknown < 1 ? "neutral" : "warning"},
                      {"loading", awaiting_}}};
}

// Needs an attached container, as the formatter is read from it. A rise of 12.34 becomes "+12.3%",
// and the count is the length of the streak.
std::string StockCostsModel::streak_text(const api::MaterialCostTrendRow& row) const {
  const DashFormat f = container()->read(formatProvider);
  NumberOptions one;
  one.max_dp = 1;
  // The rise as one figure ("+12.3%"), kept left to right inside Arabic text.
  std::string pct = "+" + f.fmt_number(row.pct_increase, one) + "%";
  // U+2066 opens a left-to-right isolate and U+2069 closes it, so both have to stay in place
  // together.
  if (lang() == "ar") pct = "\u2066" + pct + "\u2069";
  return text("inventory.reports.streakBadge", Json::object().add("pct", pct).add("count", row.streak_length));
}

std::string StockCostsModel::switch_text(const api::MaterialCostTrendRow& row) const {
  const DashFormat f = container()->read(formatProvider);
  return text("inventory.reports.switchTo",
              Json::object()
                  .add("supplier", row.cheaper_supplier_name.value_or(""))
                  .add("cost", f.fmt_money(static_cast<double>(row.cheaper_cost.value_or(0)))));
}

// Runs after each answer of either the valuation or the catalogue, in whichever order they come,
// and rebuilds the whole list from what is stored. Until the catalogue is there, the value sits
// under the uncategorised group.
void StockCostsModel::show_valuation() {
  const auto groups = fin_by_category(valuation_, catalogue_, text("inventory.catalog.uncategorized"));
  const DashFormat f = container()->read(formatProvider);
  // The bars are relative to the largest group, not to the sum: totals of 500 and 400 give shares
  // of 1.0 and 0.8.
  int64_t largest = 0;
  for (const auto& g : groups) largest = std::max(largest, g.second);
  categories_.clear();
  for (const auto& [name, total] : groups) {
    categories_.push_back(QVariantMap{
        {"name", QString::fromStdString(name)},
        {"total", QString::fromStdString(f.fmt_money(static_cast<double>(total)))},
        {"value", static_cast<double>(total)},
        // A largest total of 0 leaves every bar empty.
        {"share", largest > 0 ? static_cast<double>(total) / static_cast<double>(largest) : 0.0}});
  }
  emit_once_read(&StockCostsModel::stockChanged);
}

// Starts the open tab from nothing. All stored answers are cleared before a provider is followed
// or watched, so figures of the former scope or period cannot stay on screen and nothing a
// callback stores is wiped afterwards.
void StockCostsModel::reload() {
  // Repeated on each reload until the user chooses, so the scope turns to the branch once one is
  // set and back to the organisation when it is gone.
  if (!inv_chosen_) {
    inv_ = branch().empty() ? "org" : "branch";
    emit_once_read(&StockCostsModel::tabChanged);
  }
  awaiting_ = true;
  refreshing_ = false;
  categories_awaiting_ = false;
  valuation_.reset();
  catalogue_.reset();
  spend_.clear();
  trend_.clear();
  categories_.clear();
  spend_rows_.setRows({});
  trend_rows_.setRows({});
  // The bounds have to be stored before the watches below, because period_key is built from them.
  const PeriodRange range = container()->read(periodRangeProvider);
  from_ = range.from;
  to_ = range.to;
  const std::string id = scope_id();
  if (tab_ != "valuation" && tab_ != "supplierSpend" && tab_ != "materialCostTrend") {
    // Another tab of the report is open: nothing is read.
    emit_once_read(&StockCostsModel::stockChanged);
    return;
  }
  if (id.empty()) {
    // Nothing to read: the branch scope while no branch is chosen.
    awaiting_ = false;
    emit_once_read(&StockCostsModel::stockChanged);
    return;
  }
  const bool branch_mode = inv_ == "branch";
  if (tab_ == "valuation") {
    // Without an organisation id there is no catalogue to ask for; the valuation is still read,
    // and its value lands in the uncategorised group.
    if (!org().empty()) {
      categories_awaiting_ = true;
      follow(finCatalogProvider, org(), [this](const AsyncValue<std::vector<api::OrgIngredient>>& v) {
        if (v.has_value()) catalogue_ = *v.value;
        // A catalogue that fails only sends every category to the fallback group.
        if (v.has_value() || v.has_error()) categories_awaiting_ = false;
        show_valuation();
      });
    }
    watch(branch_mode ? finBranchValuationProvider : finOrgValuationProvider, id,
          [this](const AsyncValue<api::InventoryValuationReport>& v) {
            if (v.has_value()) valuation_ = *v.value;
            // An answer or a failure ends the waiting. A failure does not clear a valuation that
            // came earlier, so that one stays shown.
            awaiting_ = !v.has_value() && !v.has_error();
            show_valuation();
          });
  } else if (tab_ == "supplierSpend") {
    watch(branch_mode ? finBranchSpendProvider : finOrgSpendProvider, period_key(),
          [this](const AsyncValue<std::vector<api::SupplierSpendRow>>& v) {
            awaiting_ = !v.has_value() && !v.has_error();
            // True while a fetch runs, even with rows on screen; awaiting_ is true only when there
            // is neither a value nor an error.
            refreshing_ = v.is_loading();
            // The rows are replaced only when there is a value, so a refresh under way or a failed
            // one does not empty the table.
            if (v.has_value()) {
              spend_ = *v.value;
              const DashFormat f = container()->read(formatProvider);
              std::vector<QVariantMap> maps;
              // Counted by index because the position goes into the key of a supplier without an
              // id.
              for (size_t i = 0; i < spend_.size(); ++i) {
                const auto& r = spend_[i];
                maps.push_back({{"key", QString::fromStdString(spend_row_key(r, i))},
                                {"c0", QString::fromStdString(r.supplier_name)},
                                {"c1", QString::fromStdString(f.fmt_number(static_cast<double>(r.orders)))},
                                {"c2", QString::fromStdString(f.fmt_money(static_cast<double>(r.total_spend)))}});
              }
              spend_rows_.setRows(std::move(maps));
            }
            emit_once_read(&StockCostsModel::stockChanged);
          });
  } else {
    watch(branch_mode ? finBranchTrendProvider : finOrgTrendProvider, period_key(),
          [this](const AsyncValue<std::vector<api::MaterialCostTrendRow>>& v) {
            awaiting_ = !v.has_value() && !v.has_error();
            refreshing_ = v.is_loading();
            if (v.has_value()) {
              trend_ = *v.value;
              const DashFormat f = container()->read(formatProvider);
              std::vector<QVariantMap> maps;
              for (const auto& r : trend_) {
                // The offer of a supplier the service names; a cost alone is no offer.
                const bool cheaper = r.cheaper_supplier_name.has_value();
                maps.push_back({{"key", QString::fromStdString(r.org_ingredient_id)},
                                {"ingredient", QString::fromStdString(r.ingredient_name)},
                                {"supplier", QString::fromStdString(r.current_supplier_name)},
                                {"cost", QString::fromStdString(f.fmt_money(static_cast<double>(r.current_cost)))},
                                {"streak", QString::fromStdString(streak_text(r))},
                                {"suggestion", cheaper ? QString::fromStdString(switch_text(r)) : QStringLiteral("—")},
                                {"hasCheaper", cheaper}});
              }
              trend_rows_.setRows(std::move(maps));
            }
            emit_once_read(&StockCostsModel::stockChanged);
          });
  }
  // Announces the cleared state and the waiting flags that the code above has just set.
  emit_once_read(&StockCostsModel::stockChanged);
}

// Invalidates only the open tab's own read, under the key reload watches it with. The stored
// figures are not cleared here, and the watch set up by reload delivers the new answer.
void StockCostsModel::retry() {
  if (!container()) return;
  const std::string id = scope_id();
  if (id.empty()) return;
  const bool branch_mode = inv_ == "branch";
  if (tab_ == "valuation") {
    container()->invalidate(branch_mode ? finBranchValuationProvider : finOrgValuationProvider, id);
  } else if (tab_ == "supplierSpend") {
    container()->invalidate(branch_mode ? finBranchSpendProvider : finOrgSpendProvider, period_key());
  } else {
    container()->invalidate(branch_mode ? finBranchTrendProvider : finOrgTrendProvider, period_key());
  }
}

// Listens with an empty callback, since holding the subscription is the whole purpose. The key is
// put together by hand because period_key uses the current scope, while this one is for the scope
// the user may be about to open.
void StockCostsModel::warm(const QString& tab, const QString& inv) {
  if (!container()) return;
  const std::string t = tab.toStdString();
  const bool branch_mode = inv != "org";
  const std::string id = branch_mode ? branch() : org();
  const std::string key = from_ + "\n" + id + "\n" + to_;
  const auto hold = [](const auto&) {};
  // Comes before the check for an empty id, since the catalogue depends on the organisation and
  // not on the branch.
  if (t == "valuation" && !org().empty()) warm_.push_back(container()->listen(finCatalogProvider, org(), hold));
  if (id.empty()) return;
  if (t == "valuation") {
    warm_.push_back(container()->listen(branch_mode ? finBranchValuationProvider : finOrgValuationProvider, id, hold));
  } else if (t == "supplierSpend") {
    warm_.push_back(container()->listen(branch_mode ? finBranchSpendProvider : finOrgSpendProvider, key, hold));
  } else {
    warm_.push_back(container()->listen(branch_mode ? finBranchTrendProvider : finOrgTrendProvider, key, hold));
  }
  // Only the latest intents are held.
  if (warm_.size() > 4) warm_.erase(warm_.begin(), warm_.end() - 4);
}

// Groups the stored valuation again instead of reading categories_, whose totals are already
// display text. No data is fetched.
ExcelSheet StockCostsModel::sheet() const {
  const TextArgsFn words = [this](const std::string& key, const Json& args) { return text(key, args); };
  return inventory_sheet(words, inv_ == "branch", tab_,
                         fin_by_category(valuation_, catalogue_, text("inventory.catalog.uncategorized")), spend_,
                         trend_);
}

void StockCostsModel::exportSheet(bool csv) {
  if (exporting_ || !container()) return;
  // The rows already on screen; a tab whose figures have not arrived has none to export.
  ExcelConfig config;
  config.sheets = {sheet()};
  // The file is named after the sheet's title, so the sheet has to be built first.
  config.file_base_name = safe_file_name("Palvo-" + config.sheets.front().title);
  std::function<void(bool)> busy;
  // Only the workbook export gets the busy callback, so exporting_ stays false throughout a CSV
  // export and the check at the top does not hold back a second one.
  if (!csv) {
    busy = [this](bool on) {
      exporting_ = on;
      emit exportingChanged();
    };
  }
  run_report_export(*this, std::move(config), csv, std::move(busy));
}

}  // namespace palvo::app::reports
