#include "stock/stock_models.h"

#include "shared/inventory_providers.h"

#include "palvo/app/display/display_providers.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace palvo::app::inventory {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// "5,680 g": the quantity in the language's digits with its unit.
QString quantity(const DashFormat& f, double v, const std::string& unit) {
  return q(f.fmt_number(v, {.min_dp = std::nullopt, .max_dp = 3, .sign = SignDisplay::Auto}) + " " + unit);
}

constexpr int64_t kDayMs = 24 * 3600 * 1000;

}  // namespace

// ---- ingredients -------------------------------------------------------------------------------------

IngredientsModel::IngredientsModel(QObject* parent)
    : ScreenModel(parent),
      rows_({"id", "name", "category", "cost", "supplier", "onHand", "par", "status", "statusTone", "belowZero"},
            "id") {}

QString IngredientsModel::filter() const {
  switch (filter_) {
    case IngredientFilter::low: return "low";
    case IngredientFilter::uncounted: return "uncounted";
    default: return "all";
  }
}

void IngredientsModel::setFilter(const QString& value) {
  const IngredientFilter f = value == "low"         ? IngredientFilter::low
                             : value == "uncounted" ? IngredientFilter::uncounted
                                                    : IngredientFilter::all;
  if (f == filter_) return;
  filter_ = f;
  rebuild();
}

void IngredientsModel::reload() {
  catalog_.clear();
  stock_.clear();
  rebuild();
  if (org().empty()) return;
  watch(inventoryCatalogProvider, org(), [this](const AsyncValue<std::vector<api::OrgIngredient>>& v) {
    if (!v.has_value()) return;
    catalog_ = *v.value;
    rebuild();
  });
  if (!branch().empty()) {
    follow(branchStockProvider, branch(), [this](const AsyncValue<std::vector<api::BranchStockRow>>& v) {
      if (!v.has_value()) return;
      stock_ = stock_by_ingredient(*v.value);
      rebuild();
    });
  }
}

void IngredientsModel::retry() {
  if (!org().empty()) container()->invalidate(inventoryCatalogProvider, org());
}

ExcelConfig IngredientsModel::workbook() const {
  using I = api::OrgIngredient;
  const auto stock = [this](const I& i) -> const api::BranchStockRow* {
    const auto s = stock_.find(i.id);
    return s == stock_.end() ? nullptr : &s->second;
  };
  std::vector<ExcelColumn<I>> columns = {
      {text("inventory.catalog.name"), [](const I& i) { return LooseValue(i.name); }, ExcelColumnType::Text, 28},
      {text("inventory.catalog.category"),
       [](const I& i) { return i.category_name.empty() ? LooseValue() : LooseValue(i.category_name); },
       ExcelColumnType::Text, 16},
      {text("inventory.catalog.standardCost"),
       [](const I& i) { return i.cost_per_unit ? LooseValue(*i.cost_per_unit) : LooseValue(); },
       ExcelColumnType::Money, 14},
      {text("inventory.catalog.unit"), [](const I& i) { return LooseValue(fmt_unit(i.unit)); }, ExcelColumnType::Text,
       10},
      {text("inventory.catalog.supplier"),
       [](const I& i) { return LooseValue(i.supplier_name.value_or("\xe2\x80\x94")); }, ExcelColumnType::Text, 22}};
  if (hasBranch()) {
    columns.push_back({text("inventory.catalog.onHand"),
                       [stock](const I& i) {
                         const auto* r = stock(i);
                         return r ? LooseValue(r->on_hand) : LooseValue();
                       },
                       ExcelColumnType::Number, 12});
    columns.push_back({text("inventory.catalog.reorderPoint"),
                       [stock](const I& i) {
                         const auto* r = stock(i);
                         return r && r->par_min ? LooseValue(*r->par_min) : LooseValue();
                       },
                       ExcelColumnType::Number, 14});
    columns.push_back({text("inventory.stock.status"),
                       [this, stock](const I& i) {
                         const StockStatus st = stock_status(stock(i));
                         return LooseValue(text(st == StockStatus::low           ? "inventory.stock.low"
                                                : st == StockStatus::never_counted ? "inventory.stock.neverCounted"
                                                                                   : "inventory.stock.ok"));
                       },
                       ExcelColumnType::Text, 14});
  }
  ExcelConfig config;
  config.file_base_name = "Palvo-Ingredients";
  const std::string title = text("inventory.catalog.title");
  config.sheets.push_back(ExcelSheet::of(title, title, columns, filter_ingredients(catalog_, stock_, filter_, hasBranch())));
  return config;
}

void IngredientsModel::exportExcel() {
  if (exporting_ || !attached()) return;
  exporting_ = true;
  emit exportingChanged();
  run_stock_export(
      *container(), org(), workbook(), [g = guard()] { return g.alive(); },
      [this](NoticeKind k, const QString& t) { notify(k, t); },
      [this] {
        exporting_ = false;
        emit exportingChanged();
      });
}

void IngredientsModel::rebuild() {
  std::vector<QVariantMap> out;
  if (attached()) {
    const DashFormat f = container()->read(formatProvider);
    for (const auto& i : filter_ingredients(catalog_, stock_, filter_, hasBranch())) {
      const auto s = stock_.find(i.id);
      const api::BranchStockRow* row = s == stock_.end() ? nullptr : &s->second;
      QVariantMap m{{"id", q(i.id)},
                    {"name", q(i.name)},
                    {"category", q(i.category_name)},
                    {"cost", q(f.fmt_money(i.cost_per_unit))},
                    {"supplier", q(i.supplier_name.value_or("\xe2\x80\x94"))}};
      if (row) {
        m["onHand"] = quantity(f, row->on_hand, row->unit);
        m["belowZero"] = row->on_hand < 0;
        m["par"] = row->par_min ? quantity(f, *row->par_min, row->unit) : QString("\xe2\x80\x94");
        const StockStatus st = stock_status(row);
        m["status"] = qtext(st == StockStatus::never_counted ? "inventory.stock.neverCounted"
                            : st == StockStatus::low         ? "inventory.stock.low"
                                                             : "inventory.stock.ok");
        m["statusTone"] = st == StockStatus::never_counted ? "neutral" : st == StockStatus::low ? "warning" : "success";
      } else {
        m["onHand"] = QString("\xe2\x80\x94");
        m["par"] = QString("\xe2\x80\x94");
        m["status"] = QString();
        m["statusTone"] = QString();
        m["belowZero"] = false;
      }
      out.push_back(std::move(m));
    }
  }
  rows_.setRows(std::move(out));
  emit rowsChanged();
}

// ---- today ---------------------------------------------------------------------------------------------

TodayModel::TodayModel(QObject* parent)
    : ScreenModel(parent),
      lowRows_({"id", "name", "onHand", "par", "suggested", "supplier", "critical"}, "id"),
      arriving_({"id", "reference", "supplier", "expected", "status"}, "id") {}

void TodayModel::reload() {
  stock_.clear();
  waste_.clear();
  orders_.clear();
  open_count_ = false;
  rebuild();
  if (org().empty()) return;
  // Orders still to arrive: the organisation's, expected before the end of today.
  const int64_t now = container()->clock().now_ms();
  const std::string orders_key = org() + "|" + std::to_string((now / kDayMs + 1) * kDayMs - 1);
  follow(arrivingOrdersProvider, orders_key, [this](const AsyncValue<std::vector<api::PurchaseOrder>>& v) {
    if (!v.has_value()) return;
    orders_ = *v.value;
    rebuild();
  });
  if (branch().empty()) return;
  watch(branchStockProvider, branch(), [this](const AsyncValue<std::vector<api::BranchStockRow>>& v) {
    if (!v.has_value()) return;
    stock_ = *v.value;
    rebuild();
  });
  follow(stocktakesProvider, branch(), [this](const AsyncValue<std::vector<api::Stocktake>>& v) {
    if (!v.has_value()) return;
    open_count_ = std::any_of(v.value->begin(), v.value->end(),
                              [](const api::Stocktake& s) { return is_open_stocktake(s.status); });
    rebuild();
  });
  follow(branchWasteProvider, branch(), [this](const AsyncValue<std::vector<api::StockMovement>>& v) {
    if (!v.has_value()) return;
    waste_ = *v.value;
    rebuild();
  });
}

void TodayModel::rebuild() {
  stock_value_ = 0;
  unknown_costs_ = critical_ = counts_due_ = waste_count_ = 0;
  waste_value_ = 0;
  std::vector<QVariantMap> low, arriving;
  if (attached()) {
    const DashFormat f = container()->read(formatProvider);
    const int64_t now = container()->clock().now_ms();
    const auto day_start = api::DateTime{std::chrono::milliseconds(now / kDayMs * kDayMs)};
    const auto month_ago = api::DateTime{std::chrono::milliseconds(now - 30 * kDayMs)};
    for (const auto& s : stock_) {
      if (s.has_activity) {
        if (s.cost_per_unit) stock_value_ += s.on_hand * *s.cost_per_unit;
        else ++unknown_costs_;
        if (!s.last_counted_at || *s.last_counted_at < month_ago) ++counts_due_;
      }
      if (!s.below_par) continue;
      const bool critical = s.on_hand <= 0 || (s.par_min && s.on_hand <= *s.par_min / 2);
      critical_ += critical ? 1 : 0;
      const double target = s.par_max.value_or(s.par_min.value_or(0));
      low.push_back({{"id", q(s.org_ingredient_id)},
                     {"name", q(s.ingredient_name)},
                     {"onHand", quantity(f, s.on_hand, s.unit)},
                     {"par", s.par_min ? quantity(f, *s.par_min, s.unit) : QString("\xe2\x80\x94")},
                     {"suggested", quantity(f, std::max(0.0, target - s.on_hand), s.unit)},
                     {"supplier", QString()},
                     {"critical", critical}});
    }
    std::stable_sort(low.begin(), low.end(), [](const QVariantMap& a, const QVariantMap& b) {
      return a.value("critical").toBool() > b.value("critical").toBool();
    });
    for (const auto& w : waste_) {
      const auto when = w.occurred_at.value_or(w.created_at);
      if (when < day_start) continue;
      ++waste_count_;
      waste_value_ += static_cast<double>(w.waste_value_minor.value_or(0));
    }
    for (const auto& o : orders_) {
      if (o.status != "ordered" && o.status != "partially_received") continue;
      if (!branch().empty() && o.branch_id != branch()) continue;
      arriving.push_back({{"id", q(o.id)},
                          {"reference", q(o.reference.value_or("\xe2\x80\x94"))},
                          {"supplier", q(o.supplier_name.value_or("\xe2\x80\x94"))},
                          {"expected", q(o.expected_at ? f.fmt_date_time(*o.expected_at) : "\xe2\x80\x94")},
                          {"status", qtext("inventory.purchasing.st_" + o.status)}});
    }
  }
  lowRows_.setRows(std::move(low));
  arriving_.setRows(std::move(arriving));
  emit figuresChanged();
}

}  // namespace palvo::app::inventory
