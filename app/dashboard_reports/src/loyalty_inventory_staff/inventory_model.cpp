/*
 * Shows five inventory reports as tables and exports them as sheets, for one branch or the whole
 * organisation. An InvKey written as a string carries scope and period from the model to the
 * providers, which parse it and pick the matching request. reload() is the centre: it empties the
 * loaded state, then watches the provider of the open tab, and each answer is stored and turned
 * into table rows. The exports build their sheets from that stored data, so they need no request
 * of their own. Low stock runs beside this with its own key, rows and flags.
 */
#include "loyalty_inventory_staff/inventory_model.h"
#include "shared/report_export.h"

#include "financial/fin_export.h"
#include "financial/stock_costs_model.h"
#include "palvo/api/dashboard_api.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/period.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/realtime.h"

#include <cmath>

namespace palvo::app::reports {

namespace {

// The row maps made in reload() and the ids in heads() use these names, so a change here has to be
// made there too. Reports with three columns leave c3 out.
const QList<QByteArray> kInvRowFields = {"key", "c0", "c1", "c2", "c3"};
const QList<QByteArray> kInvLowFields = {"key",  "name",     "branch",   "onHand",    "par",      "suggested",
                                      "supplier", "hasSupplier", "statusLabel", "critical", "belowZero"};

// A read over the key's period, or a clear failure when its bounds are not instants.
template <typename T, typename Read>
Future<T> inv_over(const InvKey& k, Read read) {
  // `read` is called before this returns, which is what lets the providers pass lambdas that hold
  // their locals by reference. Bounds that do not parse give a failed future instead of an
  // exception, so the page meets them as a failed read.
  const auto from = parse_iso_date_time(k.from);
  const auto to = parse_iso_date_time(k.to);
  if (!from || !to)
    return Future<T>::failed_with(
        ApiException(0, std::string("bad_period"), "The period " + k.from + " to " + k.to + " is not a date range."));
  return read(*from, *to);
}

QString inv_q(const std::string& s) { return QString::fromStdString(s); }

std::string inv_qty_text(const DashFormat& f, double n, const std::string& unit) {
  return f.fmt_quantity(n, unit);
}

// An amount that is not known shows as a dash, so that it is not taken for a cost of zero.
std::string inv_money_text(const DashFormat& f, const std::optional<int64_t>& v) {
  return v ? f.fmt_money(static_cast<double>(*v)) : "—";
}

bool inv_below_zero(double x) { return std::isfinite(x) && x < 0; }

const char* const kInvPeriodTabs[] = {"consumption", "shrinkage", "waste", "poLeadTime"};

}  // namespace

// Splits the key at its newlines: "branch\n7\n\n" gives the parts branch, 7 and two empty ones,
// which is a key without a period.
InvKey InvKey::parse(const std::string& key) {
  InvKey k;
  std::vector<std::string> parts;
  size_t at = 0;
  while (true) {
    const size_t nl = key.find('\n', at);
    parts.push_back(key.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  // A short key is padded with empty parts and a long one is cut, so the four reads below are in
  // range. Any first part other than org means a branch.
  parts.resize(4);
  k.org = parts[0] == "org";
  k.id = parts[1];
  k.from = parts[2];
  k.to = parts[3];
  return k;
}

// For an organisation 7 and the name low-stock this is /reports/orgs/7/low-stock. The providers
// below watch the realtime epoch under this path, each with the name of its own report.
std::string inv_path(const InvKey& key, const std::string& name) {
  return (key.org ? "/reports/orgs/" : "/reports/branches/") + key.id + "/" + name;
}

// This provider and the three after it work alike: the key gives scope and period, inv_over()
// checks the period, and the scope picks the organisation's or the branch's request.
FutureProvider<std::vector<api::ConsumptionRow>> invConsumptionProvider(
    "invConsumptionProvider", [](Ref& ref) -> Future<std::vector<api::ConsumptionRow>> {
      web_cache(ref);
      const InvKey k = InvKey::parse(ref.key());
      ref.watch(realtimeEpochProvider, inv_path(k, "consumption"));
      auto api = ref.read(apiProvider);
      return inv_over<std::vector<api::ConsumptionRow>>(k, [&api, &k](DateTime from, DateTime to) {
        return k.org ? api->reports().org_consumption(k.id, from, to) : api->reports().branch_consumption(k.id, from, to);
      });
    });
FutureProvider<std::vector<api::ShrinkageRow>> invShrinkageProvider(
    "invShrinkageProvider", [](Ref& ref) -> Future<std::vector<api::ShrinkageRow>> {
      web_cache(ref);
      const InvKey k = InvKey::parse(ref.key());
      ref.watch(realtimeEpochProvider, inv_path(k, "shrinkage"));
      auto api = ref.read(apiProvider);
      return inv_over<std::vector<api::ShrinkageRow>>(k, [&api, &k](DateTime from, DateTime to) {
        return k.org ? api->reports().org_shrinkage(k.id, from, to) : api->reports().branch_shrinkage(k.id, from, to);
      });
    });
FutureProvider<std::vector<api::WasteReportRow>> invWasteProvider(
    "invWasteProvider", [](Ref& ref) -> Future<std::vector<api::WasteReportRow>> {
      web_cache(ref);
      const InvKey k = InvKey::parse(ref.key());
      ref.watch(realtimeEpochProvider, inv_path(k, "waste-report"));
      auto api = ref.read(apiProvider);
      return inv_over<std::vector<api::WasteReportRow>>(k, [&api, &k](DateTime from, DateTime to) {
        return k.org ? api->reports().org_waste_report(k.id, from, to)
                     : api->reports().branch_waste_report(k.id, from, to);
      });
    });
FutureProvider<api::PoLeadTimeReport> invLeadTimeProvider(
    "invLeadTimeProvider", [](Ref& ref) -> Future<api::PoLeadTimeReport> {
      web_cache(ref);
      const InvKey k = InvKey::parse(ref.key());
      ref.watch(realtimeEpochProvider, inv_path(k, "po-lead-time"));
      auto api = ref.read(apiProvider);
      return inv_over<api::PoLeadTimeReport>(k, [&api, &k](DateTime from, DateTime to) {
        return k.org ? api->reports().org_po_lead_time(k.id, from, to)
                     : api->reports().branch_po_lead_time(k.id, from, to);
      });
    });
// The request takes no period, so from and to of the key are not looked at and inv_over() is not
// needed.
FutureProvider<std::vector<api::LowStockRow>> invLowStockProvider(
    "invLowStockProvider", [](Ref& ref) -> Future<std::vector<api::LowStockRow>> {
      web_cache(ref);
      const InvKey k = InvKey::parse(ref.key());
      ref.watch(realtimeEpochProvider, inv_path(k, "low-stock"));
      auto api = ref.read(apiProvider);
      return k.org ? api->reports().org_low_stock(k.id) : api->reports().branch_low_stock(k.id);
    });

// Tries three ways in order: the code unexplained borrows the text for other, a code with a text
// gets that text, and the rest is shown as it came. The last keeps a reason the texts do not know
// readable instead of showing a bare text key.
std::string shrinkage_reason_label(const std::string& reason, const InvTextFn& text,
                                   const std::function<bool(const std::string&)>& has) {
  if (reason == "unexplained") return text("inventory.varianceReasons.other");
  const std::string key = "inventory.varianceReasons." + reason;
  return has(key) ? text(key) : reason;
}

std::string waste_reason_label(const std::string& reason, const InvTextFn& text,
                               const std::function<bool(const std::string&)>& has) {
  const std::string key = "inventory.waste.reasons." + reason;
  return has(key) ? text(key) : reason;
}

// Consumption, shrinkage and waste are tested by name; whatever else is passed gets the lead time
// sheet. Low stock is therefore not exported through here but through low_stock_sheet().
ExcelSheet inventory_export_sheet(const InvSheetData& data, bool branch_mode, const std::string& tab,
                                  const InvTextFn& text, const std::function<bool(const std::string&)>& has,
                                  const DashFormat& f) {
  using T = ExcelColumnType;
  const std::string subtitle = text(branch_mode ? "inventory.reports.branch" : "inventory.reports.org");
  const std::string ingredient = text("inventory.reports.ingredient"), reason = text("inventory.reports.reason"),
                    qty = text("inventory.reports.qty"), unit = text("inventory.catalog.unit");
  const auto cut = [](const std::string& s) { return report_sheet_name(s); };
  if (tab == "consumption") {
    using R = api::ConsumptionRow;
    const std::string title = text("inventory.reports.consumption");
    // Quantity and unit are separate columns, unlike in the table on screen, so the quantity stays
    // a number that can be added up. A row without a value gets an empty cell, not a zero.
    const std::vector<ExcelColumn<R>> columns = {
        {ingredient, [](const R& r) { return LooseValue(r.ingredient_name); }, T::Text, 28.0, false},
        {qty, [](const R& r) { return LooseValue(r.consumed_qty); }, T::Number, 14.0, false},
        {unit, [&f](const R& r) { return LooseValue(f.unit_label(r.unit)); }, T::Text, 10.0, false},
        {text("inventory.reports.consumedValue"),
         [](const R& r) { return r.consumed_value ? LooseValue(*r.consumed_value) : LooseValue(); }, T::Money, 16.0, false}};
    return ExcelSheet::of(cut(title), title, columns, data.consumption, {}, false, subtitle);
  }
  if (tab == "shrinkage") {
    using R = api::ShrinkageRow;
    const std::string title = text("inventory.reports.shrinkage");
    const std::vector<ExcelColumn<R>> columns = {
        {ingredient, [](const R& r) { return LooseValue(r.ingredient_name); }, T::Text, 28.0, false},
        {reason, [&](const R& r) { return LooseValue(shrinkage_reason_label(r.reason, text, has)); }, T::Text, 18.0, false},
        {qty, [](const R& r) { return LooseValue(r.shrinkage_qty); }, T::Number, 14.0, false},
        {unit, [&f](const R& r) { return LooseValue(f.unit_label(r.unit)); }, T::Text, 10.0, false},
        {text("inventory.reports.value"),
         [](const R& r) { return r.shrinkage_value ? LooseValue(*r.shrinkage_value) : LooseValue(); }, T::Money, 14.0, false}};
    return ExcelSheet::of(cut(title), title, columns, data.shrinkage, {}, false, subtitle);
  }
  if (tab == "waste") {
    using R = api::WasteReportRow;
    const std::string title = text("inventory.reports.wasteReport");
    const std::vector<ExcelColumn<R>> columns = {
        {ingredient, [](const R& r) { return LooseValue(r.ingredient_name); }, T::Text, 28.0, false},
        {reason, [&](const R& r) { return LooseValue(waste_reason_label(r.reason, text, has)); }, T::Text, 18.0, false},
        {qty, [](const R& r) { return LooseValue(r.waste_qty); }, T::Number, 14.0, false},
        {unit, [&f](const R& r) { return LooseValue(f.unit_label(r.unit)); }, T::Text, 10.0, false},
        {text("inventory.reports.wasteValue"),
         [](const R& r) { return r.waste_value ? LooseValue(*r.waste_value) : LooseValue(); }, T::Money, 14.0, false}};
    return ExcelSheet::of(cut(title), title, columns, data.waste, {}, false, subtitle);
  }
  using R = api::PoLeadTimeRow;
  const std::string title = text("inventory.reports.poLeadTime");
  const std::vector<ExcelColumn<R>> columns = {
      {text("inventory.reports.supplier"), [](const R& r) { return LooseValue(r.supplier_name); }, T::Text, 28.0, false},
      {text("inventory.reports.ordersReceived"), [](const R& r) { return LooseValue(r.orders_received); }, T::Integer, 14.0,
       false},
      {text("inventory.reports.avgLeadDays"), [](const R& r) { return LooseValue(shown_figure(r.avg_lead_time_days, 1)); }, T::Number,
       18.0, false}};
  const std::vector<R> rows = data.lead_time ? data.lead_time->by_supplier : std::vector<R>{};
  return ExcelSheet::of(cut(title), title, columns, rows, {}, false, subtitle);
}

ExcelSheet low_stock_sheet(const std::vector<api::LowStockRow>& rows, bool org_mode, const InvTextFn& text,
                           const DashFormat& f) {
  using R = api::LowStockRow;
  using T = ExcelColumnType;
  std::vector<ExcelColumn<R>> columns = {
      {text("inventory.catalog.name"), [](const R& r) { return LooseValue(r.ingredient_name); }, T::Text, 26.0, false}};
  // Only across an organisation can the rows come from different branches, so only there does a
  // branch column tell them apart. It has to be added here, between name and stock, because the
  // columns appear in the order they are pushed.
  if (org_mode)
    columns.push_back(
        {text("inventory.reports.branchName"), [](const R& r) { return LooseValue(r.branch_name); }, T::Text, 20.0, false});
  columns.push_back({text("inventory.today.onHand"), [](const R& r) { return LooseValue(r.on_hand); }, T::Number, 14.0, false});
  columns.push_back(
      {text("inventory.today.reorderPoint"), [](const R& r) { return LooseValue(r.par_min); }, T::Number, 16.0, false});
  columns.push_back(
      {text("inventory.today.suggested"), [](const R& r) { return LooseValue(r.suggested_qty); }, T::Number, 14.0, false});
  columns.push_back(
      {text("inventory.catalog.unit"), [&f](const R& r) { return LooseValue(f.unit_label(r.unit)); }, T::Text, 10.0, false});
  columns.push_back({text("inventory.catalog.supplier"),
                     [](const R& r) { return LooseValue(r.supplier_name.value_or("")); }, T::Text, 20.0, false});
  std::string title = text("reports.operations.tabs.lowStock");
  return ExcelSheet::of(report_sheet_name(title), title, columns, rows);
}

InventoryReportsModel::InventoryReportsModel(QObject* parent)
    : ReportPageModel("inventory.read", parent), rows_(kInvRowFields, "key", this), low_rows_(kInvLowFields, "key", this) {
  attach_as_made();
}

void InventoryReportsModel::attached_once(Container& container) {
  // The first function supplies what is saved, the second puts it back. A scope that was only
  // implied by the branch is saved as empty text, so that after a restore it is implied again and
  // not fixed as a choice.
  remembered_ = std::make_unique<RememberedState>(
      "reports.inventory",
      [this] { return MemoValues{{"tab", tab_}, {"scope", inv_chosen_ ? inv_ : std::string()}}; },
      [this](const DashMemo& m) {
        tab_ = m.get_or<std::string>("tab", "consumption");
        const std::string inv = m.get_or<std::string>("scope", "");
        // Any other text, the empty one included, counts as no choice, and reload() then sets inv_
        // from the branch.
        inv_chosen_ = inv == "branch" || inv == "org";
        if (inv_chosen_) inv_ = inv;
        emit tabChanged();
      });
  try {
    remembered_->init(container.read(dashListMemoryProvider));
  } catch (const std::exception&) {
    remembered_.reset();  // no memory in this container: defaults
  }
  keep(container.listen(periodRangeProvider, guarded([this](const PeriodRange&) { refresh_reads(); })));
  connect(this, &ScreenModel::permissionsChanged, this, [this] { tell_after_reads(); });
}

void InventoryReportsModel::scope_changed(bool organisation) {
  // A change of branch alone keeps the tab and a chosen scope; an implied scope follows the branch
  // in reload().
  if (!organisation) return;
  // Another organisation opens on the first tab and the scope its branch choice implies.
  if (remembered_) remembered_->organisation_changed();
  tab_ = "consumption";
  inv_chosen_ = false;
}

// tab_ holds what was asked for, this what can be opened. Without the right to lead times
// poLeadTime opens as consumption, yet tab_ keeps it, so the tab comes back when the right does.
// An id that matches nothing also opens consumption.
std::string InventoryReportsModel::open_tab() const {
  if (tab_ == "poLeadTime" && !can_lead_time()) return "consumption";
  for (const char* t : kInvPeriodTabs)
    if (tab_ == t) return tab_;
  return tab_ == "lowStock" ? tab_ : "consumption";
}

void InventoryReportsModel::setTab(const QString& tab) {
  const std::string t = tab.toStdString();
  // Compared with tab_ and not with open_tab(): a tab that falls back to consumption can still be
  // left for consumption, and that choice is remembered.
  if (t == tab_) return;
  tab_ = t;
  if (remembered_) remembered_->remember_now();
  tell_after_reads();
}

// The page builds the open tab's table afresh each time it is told: told
// before the reads, it built the new tab's table over the rows of the tab
// before (whose first row could stay drawn as they went), then again once
// the reads told it. The reads tell it once they are made.
void InventoryReportsModel::tell_after_reads() {
  if (attached()) refresh_reads();
  else emit tabChanged();
}

void InventoryReportsModel::setInv(const QString& inv) {
  const std::string v = inv == "org" ? "org" : "branch";
  // Picking the scope that is already implied still counts as a change: with inv_ at branch and no
  // choice made, picking branch makes it a choice to be remembered. The test has to come before
  // inv_chosen_ is set, or that case would be lost.
  const bool changed = v != inv_ || !inv_chosen_;
  inv_chosen_ = true;
  if (!changed) return;
  inv_ = v;
  if (remembered_) remembered_->remember_now();
  tell_after_reads();
}

QVariantList InventoryReportsModel::tabs() const {
  QVariantList out;
  const auto add = [&](const char* id, const char* key) { out.push_back(QVariantMap{{"value", id}, {"label", qtext(key)}}); };
  add("consumption", "inventory.reports.consumption");
  add("shrinkage", "inventory.reports.shrinkage");
  add("waste", "inventory.reports.wasteReport");
  // Same condition as in open_tab(), so the strip offers no tab that would open as another.
  if (can_lead_time()) add("poLeadTime", "inventory.reports.poLeadTime");
  add("lowStock", "reports.operations.tabs.lowStock");
  return out;
}

QVariantList InventoryReportsModel::heads() const {
  const auto head = [this](int i, const char* key, bool numeric) {
    return QVariant(QVariantMap{{"id", QStringLiteral("c%1").arg(i)}, {"label", qtext(key)}, {"numeric", numeric}});
  };
  // The heads must stand in the order in which reload() fills c0 to c3 for the same tab. Units
  // have no head of their own because the unit is handed to the quantity's formatter. Low stock
  // gets an empty list, as its rows have named fields.
  const std::string t = open_tab();
  if (t == "consumption")
    return {head(0, "inventory.reports.ingredient", false), head(1, "inventory.reports.qty", true),
            head(2, "inventory.reports.consumedValue", true)};
  if (t == "shrinkage")
    return {head(0, "inventory.reports.ingredient", false), head(1, "inventory.reports.reason", false),
            head(2, "inventory.reports.qty", true), head(3, "inventory.reports.value", true)};
  if (t == "waste")
    return {head(0, "inventory.reports.ingredient", false), head(1, "inventory.reports.reason", false),
            head(2, "inventory.reports.qty", true), head(3, "inventory.reports.wasteValue", true)};
  if (t == "poLeadTime")
    return {head(0, "inventory.reports.supplier", false), head(1, "inventory.reports.ordersReceived", true),
            head(2, "inventory.reports.avgLeadDays", true)};
  return {};
}

// The scope is an argument rather than inv_ so that warm() can ask for one that is not open. No
// container, no organisation or, for a branch report, no branch means no key, and the callers then
// read nothing.
std::optional<InvKey> InventoryReportsModel::report_key(const std::string& inv) const {
  if (!container()) return std::nullopt;
  InvKey k;
  k.org = inv == "org";
  k.id = k.org ? org() : branch();
  if (k.id.empty() || org().empty()) return std::nullopt;
  const PeriodRange range = container()->read(periodRangeProvider);
  k.from = range.from;
  k.to = range.to;
  return k;
}

// Here the branch in scope decides, not inv_. The period stays empty, so a change of period leads
// to the same key as before.
std::string InventoryReportsModel::low_key() const {
  if (org().empty()) return {};
  InvKey k;
  k.org = branch().empty();
  k.id = k.org ? org() : branch();
  return k.str();
}

bool InventoryReportsModel::has_text(const std::string& key) const {
  return container() && container()->read(tProvider).exists(key);
}

QVariantList InventoryReportsModel::leadStrip() const {
  std::string value = "0";
  if (container() && data_.lead_time) {
    NumberOptions one;
    one.max_dp = 1;
    value = container()->read(formatProvider).fmt_number(data_.lead_time->overall_avg_days, one);
  }
  return {QVariantMap{{"id", "overall"},
                      {"label", qtext("inventory.reports.avgLeadDays")},
                      {"value", inv_q(value)},
                      {"icon", "calendar-range"},
                      {"tone", "neutral"},
                      {"loading", awaiting_}}};
}

// Runs first in the report callbacks of reload(), so the flags are set before fill() announces the
// rows. During a refresh of a report already shown, awaiting_ is false and refreshing_ true. The
// failure text stays blank while a retry runs.
template <typename V>
void InventoryReportsModel::take_state(const V& v) {
  awaiting_ = v.is_loading() && !v.has_value();  // also while a failed read is tried again
  refreshing_ = v.is_loading();
  failure_ = v.has_error() && !v.retrying ? error_text(v.error) : QString();
}

void InventoryReportsModel::reload() {
  // An implied scope is worked out again on every reload, before anything below uses inv_: no
  // branch means the organisation. A chosen scope is left alone.
  if (!inv_chosen_) inv_ = branch().empty() ? "org" : "branch";
  emit_once_read(&InventoryReportsModel::tabChanged);
  // Everything loaded is dropped first. The tabs share rows_ and the columns c0 to c3, so rows
  // left from another tab would stand under the wrong heads, and data_ would still be exported for
  // the old scope.
  data_ = InvSheetData{};
  rows_.setRows({});
  count_ = 0;
  keeps_no_stock_ = false;
  awaiting_ = false;
  refreshing_ = false;
  failure_.clear();
  low_.clear();
  low_rows_.setRows({});
  low_awaiting_ = false;
  low_refreshing_ = false;
  low_failure_.clear();
  // Nothing is read without the right to read it.
  if (!allowed()) {
    emit_once_read(&InventoryReportsModel::lowChanged);
    emit_once_read(&InventoryReportsModel::reportChanged);
    return;
  }
  const std::string t = open_tab();
  if (t == "lowStock") {
    const std::string k = low_key();
    if (!k.empty()) {
      low_awaiting_ = true;
      watch(invLowStockProvider, k, [this](const AsyncValue<std::vector<api::LowStockRow>>& v) { show_low(v); });
    }
    emit_once_read(&InventoryReportsModel::lowChanged);
    emit_once_read(&InventoryReportsModel::reportChanged);
    return;
  }
  // Without a key there is nothing to wait for, so awaiting_ stays false and the table stays
  // empty.
  const auto key = lacksBranch() ? std::nullopt : report_key(inv_);
  emit_once_read(&InventoryReportsModel::lowChanged);
  if (!key) {
    emit_once_read(&InventoryReportsModel::reportChanged);
    return;
  }
  awaiting_ = true;
  const std::string k = key->str();
  // A branch's stock list is read beside its report: one that keeps no stock
  // has nothing to report, and its empty table says so.
  if (!key->org)
    follow(finBranchValuationProvider, key->id, [this](const AsyncValue<api::InventoryValuationReport>& v) {
      // Until the stock list has a value, the branch counts as keeping stock. The early return
      // spares the page a signal when nothing changed.
      const bool none = v.has_value() && keeps_no_stock(*v.value);
      if (none == keeps_no_stock_) return;
      keeps_no_stock_ = none;
      emit_once_read(&InventoryReportsModel::reportChanged);
    });
  const auto fill = [this](std::vector<QVariantMap> maps) {
    count_ = static_cast<int>(maps.size());
    rows_.setRows(std::move(maps));
    emit_once_read(&InventoryReportsModel::reportChanged);
  };
  // The callbacks can run after reload() has returned, so these helpers and fill are captured by
  // copy.
  const auto words = [this](const std::string& k2) { return text(k2); };
  const auto has = [this](const std::string& k2) { return has_text(k2); };
  if (t == "consumption") {
    watch(invConsumptionProvider, k, [this, fill](const AsyncValue<std::vector<api::ConsumptionRow>>& v) {
      take_state(v);
      // A state without a value leaves data_ as it was, and the table is then built from the rows
      // held before.
      if (v.has_value()) data_.consumption = *v.value;
      const DashFormat f = container()->read(formatProvider);
      std::vector<QVariantMap> maps;
      for (const auto& r : data_.consumption)
        maps.push_back({{"key", inv_q(r.org_ingredient_id)},
                        {"c0", inv_q(r.ingredient_name)},
                        {"c1", inv_q(inv_qty_text(f, r.consumed_qty, r.unit))},
                        {"c2", inv_q(inv_money_text(f, r.consumed_value))}});
      fill(std::move(maps));
    });
  } else if (t == "shrinkage") {
    watch(invShrinkageProvider, k, [this, fill, words, has](const AsyncValue<std::vector<api::ShrinkageRow>>& v) {
      take_state(v);
      if (v.has_value()) data_.shrinkage = *v.value;
      const DashFormat f = container()->read(formatProvider);
      std::vector<QVariantMap> maps;
      for (size_t i = 0; i < data_.shrinkage.size(); ++i) {
        const auto& r = data_.shrinkage[i];
        // The position is part of the key because one ingredient can have several reasons, and
        // nothing here rules out the same pair twice: the third row could be 12-expired-2.
        maps.push_back({{"key", inv_q(r.org_ingredient_id + "-" + r.reason + "-" + std::to_string(i))},
                        {"c0", inv_q(r.ingredient_name)},
                        {"c1", inv_q(shrinkage_reason_label(r.reason, words, has))},
                        {"c2", inv_q(inv_qty_text(f, r.shrinkage_qty, r.unit))},
                        {"c3", inv_q(inv_money_text(f, r.shrinkage_value))}});
      }
      fill(std::move(maps));
    });
  } else if (t == "waste") {
    watch(invWasteProvider, k, [this, fill, words, has](const AsyncValue<std::vector<api::WasteReportRow>>& v) {
      take_state(v);
      if (v.has_value()) data_.waste = *v.value;
      const DashFormat f = container()->read(formatProvider);
      std::vector<QVariantMap> maps;
      for (size_t i = 0; i < data_.waste.size(); ++i) {
        const auto& r = data_.waste[i];
        maps.push_back({{"key", inv_q(r.org_ingredient_id + "-" + r.reason + "-" + std::to_string(i))},
                        {"c0", inv_q(r.ingredient_name)},
                        {"c1", inv_q(waste_reason_label(r.reason, words, has))},
                        {"c2", inv_q(inv_qty_text(f, r.waste_qty, r.unit))},
                        {"c3", inv_q(inv_money_text(f, r.waste_value))}});
      }
      fill(std::move(maps));
    });
  } else {
    watch(invLeadTimeProvider, k, [this, fill](const AsyncValue<api::PoLeadTimeReport>& v) {
      take_state(v);
      if (v.has_value()) data_.lead_time = *v.value;
      const DashFormat f = container()->read(formatProvider);
      NumberOptions one;
      one.max_dp = 1;
      NumberOptions whole;
      whole.max_dp = 0;
      std::vector<QVariantMap> maps;
      if (data_.lead_time) {
        const auto& list = data_.lead_time->by_supplier;
        for (size_t i = 0; i < list.size(); ++i) {
          const auto& r = list[i];
          // A supplier with an id is keyed by the id alone. One without gets name and position,
          // since several names could be alike.
          maps.push_back({{"key", inv_q(r.supplier_id ? *r.supplier_id : r.supplier_name + "-" + std::to_string(i))},
                          {"c0", inv_q(r.supplier_name)},
                          {"c1", inv_q(f.fmt_number(static_cast<double>(r.orders_received), whole))},
                          {"c2", inv_q(f.fmt_number(r.avg_lead_time_days, one))}});
        }
      }
      fill(std::move(maps));
    });
  }
  // Tells the page at once that a read is under way, not only when it answers.
  emit_once_read(&InventoryReportsModel::reportChanged);
}

void InventoryReportsModel::show_low(const AsyncValue<std::vector<api::LowStockRow>>& v) {
  low_awaiting_ = v.is_loading() && !v.has_value();
  low_refreshing_ = v.is_loading();
  low_failure_ = v.has_error() && !v.retrying ? error_text(v.error) : QString();
  if (v.has_value()) low_ = *v.value;
  const DashFormat f = container()->read(formatProvider);
  std::vector<QVariantMap> maps;
  for (const auto& r : low_) {
    // Written as a negation so that NaN counts as critical along with zero and less. A stock of 0
    // is critical but not below zero, -2 is both, and 3 is merely low.
    const bool critical = !(r.on_hand > 0);
    maps.push_back({{"key", inv_q(r.branch_id + "-" + r.org_ingredient_id)},
                    {"name", inv_q(r.ingredient_name)},
                    {"branch", inv_q(r.branch_name)},
                    {"onHand", inv_q(inv_qty_text(f, r.on_hand, r.unit))},
                    {"par", inv_q(inv_qty_text(f, r.par_min, r.unit))},
                    {"suggested", inv_q(inv_qty_text(f, r.suggested_qty, r.unit))},
                    {"supplier", r.supplier_name ? inv_q(*r.supplier_name) : QStringLiteral("—")},
                    {"hasSupplier", r.supplier_name.has_value()},
                    {"statusLabel", qtext(critical ? "inventory.today.statusCritical" : "inventory.today.statusLow")},
                    {"critical", critical},
                    {"belowZero", inv_below_zero(r.on_hand)}});
  }
  low_rows_.setRows(std::move(maps));
  emit_once_read(&InventoryReportsModel::lowChanged);
}

void InventoryReportsModel::retry() {
  // The key is built the same way as in reload(), so what is invalidated is the entry being
  // watched. On the low stock tab none of the cases match; lowRetry() serves that list.
  const auto key = lacksBranch() ? std::nullopt : report_key(inv_);
  if (!key) return;
  const std::string k = key->str(), t = open_tab();
  if (t == "shrinkage") container()->invalidate(invShrinkageProvider, k);
  else if (t == "waste") container()->invalidate(invWasteProvider, k);
  else if (t == "poLeadTime") container()->invalidate(invLeadTimeProvider, k);
  else if (t == "consumption") container()->invalidate(invConsumptionProvider, k);
}

void InventoryReportsModel::lowRetry() {
  const std::string k = low_key();
  if (!k.empty()) container()->invalidate(invLowStockProvider, k);
}

void InventoryReportsModel::warm(const QString& tab, const QString& inv) {
  if (!container()) return;
  const std::string t = tab.toStdString();
  // The listener does nothing; holding the subscription in warm_ is the point, so the report can
  // be loading before its tab is opened. With five held, the oldest is dropped and four remain.
  const auto hold = [](const auto&) {};
  if (t == "lowStock") {
    const std::string k = low_key();
    if (!k.empty()) warm_.push_back(container()->listen(invLowStockProvider, k, hold));
  } else if (const auto key = report_key(inv == "org" ? "org" : "branch")) {
    const std::string k = key->str();
    if (t == "shrinkage") warm_.push_back(container()->listen(invShrinkageProvider, k, hold));
    else if (t == "waste") warm_.push_back(container()->listen(invWasteProvider, k, hold));
    else if (t == "poLeadTime") {
      // Lead times have a right of their own, and without it the tab would open as consumption, so
      // nothing is loaded for it.
      if (can_lead_time()) warm_.push_back(container()->listen(invLeadTimeProvider, k, hold));
    } else warm_.push_back(container()->listen(invConsumptionProvider, k, hold));
  }
  // Only the latest intents are held.
  if (warm_.size() > 4) warm_.erase(warm_.begin(), warm_.end() - 4);
}

ExcelSheet InventoryReportsModel::sheet() const {
  return inventory_export_sheet(
      data_, inv_ == "branch", open_tab(), [this](const std::string& k) { return text(k); },
      [this](const std::string& k) { return has_text(k); }, container()->read(formatProvider));
}

ExcelSheet InventoryReportsModel::low_sheet() const {
  return low_stock_sheet(low_, lowOrgMode(), [this](const std::string& k) { return text(k); },
                         container()->read(formatProvider));
}

void InventoryReportsModel::run_export(const ExcelSheet& sheet, bool csv, bool& flag) {
  // While a workbook is being written, a second export with the same flag is refused, CSV
  // included.
  if (flag || !container()) return;
  ExcelConfig config;
  config.sheets = {sheet};
  config.file_base_name = safe_file_name("Palvo-" + sheet.title);
  // A CSV file is written without the busy button (only the workbook shows it).
  std::function<void(bool)> busy;
  if (!csv) {
    // The flag is a member passed by reference, so the lambda can still set it after this method
    // has returned, as long as the model lives.
    busy = [this, &flag](bool on) {
      flag = on;
      emit exportingChanged();
    };
  }
  run_report_export(*this, std::move(config), csv, std::move(busy));
}

// This sheet and the low stock sheet have separate flags, so one being written does not hold up
// the other.
void InventoryReportsModel::exportSheet(bool csv) { run_export(sheet(), csv, exporting_); }

void InventoryReportsModel::exportLowStock(bool csv) { run_export(low_sheet(), csv, low_exporting_); }

}  // namespace palvo::app::reports
