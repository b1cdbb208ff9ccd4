/*
 * Feeds three stock screens: one ingredient's drawer, the ingredient table and the day's summary.
 * Each model starts its reads in reload(), keeps their latest values in members and derives
 * display maps from them. A filter change works on those held values without a new read. The retry
 * and refresh methods invalidate a provider entry instead, and must build the same key that
 * reload() followed. Branch stock, stocktakes and movements are read just when a branch is in
 * scope. Writes pass stock_prefixes(), so that changed data comes back through the reads.
 */
#include "stock/stock_models.h"

#include "shared/inventory_providers.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/kit/kit_text.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace palvo::app::inventory {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// "5,680 g": the quantity in the language's digits with its unit's label.
QString quantity(const DashFormat& f, double v, const std::string& unit) { return q(qty_with_unit(f, v, unit)); }

// Keyed "branch|ingredient": the 50 newest movements of one ingredient at a branch.
FutureProvider<std::vector<api::StockMovement>> ingredientMovementsProvider("ingredientMovementsProvider",
                                                                           [](Ref& ref) {
  web_cache(ref);
  const std::string key = ref.key();
  const auto bar = key.find('|');
  // Splits at the first bar: "b1|flour" gives branch "b1" and ingredient "flour", so a branch id
  // must not contain a bar. Without a bar, npos + 1 wraps to 0 and both parts would be the whole
  // key.
  const std::string branch = key.substr(0, bar), ingredient = key.substr(bar + 1);
  // The watched key names the branch alone, so it is shared by the ingredients of that branch and
  // not specific to this one.
  ref.watch(realtimeEpochProvider, api::inventory_paths::list_movements_key(branch));
  return ref.read(apiProvider)->inventory().list_movements(branch, ingredient);
});

}  // namespace

// ---- ingredient drawer -------------------------------------------------------------------------------

IngredientDrawerModel::IngredientDrawerModel(QObject* parent) : ScreenModel(parent) {}

// Clears what belongs to the previous ingredient before the new reads start, so its stock, levels
// or history cannot show under the new id. The stocktakes are kept, since they belong to the
// branch.
void IngredientDrawerModel::setIngredientId(const QString& id) {
  id_ = id.toStdString();
  ingredient_.reset();
  stock_.reset();
  stock_known_ = false;
  // Needed even though the level texts are cleared below: if the new ingredient had the same
  // levels as the last one, seed_pars() would see no change and leave both fields blank.
  seeded_.reset();
  par_min_.clear();
  par_max_.clear();
  pars_checked_ = false;
  movements_.clear();
  history_state_.clear();
  history_retrying_ = false;
  emit shownChanged();
  emit parsChanged();
  emit historyChanged();
  refresh_reads();
}

void IngredientDrawerModel::reload() {
  if (id_.empty() || org().empty()) return;
  follow(inventoryCatalogProvider, org(), [this](const AsyncValue<std::vector<api::OrgIngredient>>& v) {
    if (!v.has_value()) return;
    // When the catalog has no such id, ingredient_ keeps its earlier value; shown() returns an
    // empty map as long as none has been found.
    for (const auto& i : *v.value)
      if (i.id == id_) ingredient_ = i;
    emit_once_read(&IngredientDrawerModel::shownChanged);
  });
  if (branch().empty()) return;
  follow(branchStockProvider, branch(), [this](const AsyncValue<std::vector<api::BranchStockRow>>& v) {
    if (!v.has_value()) return;
    // Reset before the search because a missing row has a meaning of its own: shown() then reports
    // 0 on hand and seed_pars() sees no levels.
    stock_.reset();
    for (const auto& r : *v.value)
      if (r.org_ingredient_id == id_) stock_ = r;
    // Set whether or not a row was found: it records that the branch's stock has been read, not
    // that this ingredient is in it.
    stock_known_ = true;
    seed_pars();
    emit_once_read(&IngredientDrawerModel::shownChanged);
  });
  follow(stocktakesProvider, branch(), [this](const AsyncValue<std::vector<api::Stocktake>>& v) {
    if (v.has_value()) stocktakes_ = *v.value;
  });
  // Set just when there is no state yet, so a later reload keeps the list or the error on screen
  // instead of falling back to "loading".
  if (history_state_.empty()) history_state_ = "loading";
  follow(ingredientMovementsProvider, branch() + "|" + id_, [this](const AsyncValue<std::vector<api::StockMovement>>& v) {
    // A value goes first, so a failed refresh that still carries earlier movements keeps showing
    // them and does not turn into "error".
    if (v.has_value()) {
      const DashFormat f = container()->read(formatProvider);
      NumberOptions signed_qty;
      // Gives gains a plus and losses a minus, and leaves a zero without a sign.
      signed_qty.sign = SignDisplay::ExceptZero;
      movements_.clear();
      for (const auto& m : *v.value) {
        const std::string key = "inventory.movements.types." + m.movement_type;
        // text() hands back the key itself when it has no wording, so an unknown movement type
        // shows under its raw name.
        movements_.push_back(QVariantMap{
            {"id", q(m.id)},
            {"type", q(text(key) == key ? m.movement_type : text(key))},
            {"when", q(::palvo::kit::dashFigure(f.fmt_date_time(m.created_at)))},
            {"note", q(m.note.value_or(""))},
            {"quantity", q(::palvo::kit::dashFigure(f.fmt_quantity(m.quantity, m.unit, signed_qty)))},
            {"positive", m.quantity >= 0},
            {"balance", q(f.fmt_number(m.balance_after))}});
      }
      history_state_ = movements_.isEmpty() ? "empty" : "ready";
    } else if (v.has_error() && !v.is_loading()) {
      history_state_ = "error";
    }
    // During a retry with nothing read yet, neither branch above applies, so the state stays
    // "error" while this turns true. The state then moves to "ready" or "empty" with a value, or
    // stays "error" with the flag off again.
    history_retrying_ = history_state_ == "error" && v.is_loading();
    emit_once_read(&IngredientDrawerModel::historyChanged);
  });
}

// Fills the two level fields from the stored row, but just when the stored pair differs from the
// one last used. With 5 and 20 stored and 7 typed as the minimum, a refresh that brings 5 and 20
// again leaves the 7 alone; one that brings 6 and 20 reseeds both fields.
void IngredientDrawerModel::seed_pars() {
  const std::pair<std::optional<double>, std::optional<double>> now =
      stock_ ? std::pair{stock_->par_min, stock_->par_max} : std::pair<std::optional<double>, std::optional<double>>{};
  // seeded_ is empty before the first read, so that read goes through even when there are no
  // levels; no row at all counts as a pair of blanks.
  if (seeded_ && *seeded_ == now) return;
  // The stored levels changed (first read, a save, another device): they replace what is typed.
  seeded_ = now;
  pars_checked_ = false;
  par_min_ = now.first ? number_text(*now.first) : "";
  par_max_ = now.second ? number_text(*now.second) : "";
  emit_once_read(&IngredientDrawerModel::parsChanged);
}

QVariantMap IngredientDrawerModel::shown() const {
  if (!attached() || !ingredient_) return {};
  const DashFormat f = container()->read(formatProvider);
  const api::OrgIngredient& i = *ingredient_;
  const bool row_cost = stock_ && stock_->cost_per_unit;
  // The branch row's cost is preferred, and the catalog's stands in when there is no row or the
  // row has no cost.
  const std::optional<double> cost = row_cost ? stock_->cost_per_unit : i.cost_per_unit;
  // The wording depends on activity, not just on where the number came from: a row with a cost but
  // no activity shows that cost under the standard label.
  const bool branch_cost = row_cost && stock_->has_activity;
  std::string subtitle = text(branch_cost ? "inventory.catalog.branchCost" : "inventory.catalog.standardCost") + ": " +
                         ::palvo::kit::dashFigure(f.fmt_money(cost));
  if (i.supplier_name && !i.supplier_name->empty()) subtitle += " \xc2\xb7 " + *i.supplier_name;
  // No row counts as 0 on hand, which is not below zero and leaves nothing to waste.
  const double on_hand = stock_ ? stock_->on_hand : 0;
  std::string count_line = text("inventory.catalog.neverCountedHint");
  if (stock_ && stock_->last_counted_at) {
    Json args = Json::object();
    args.add("when", ::palvo::kit::dashFigure(f.fmt_date_time(*stock_->last_counted_at)));
    count_line = text("inventory.catalog.lastCounted", args);
  }
  return {{"name", q(i.name)},
          {"category", q(i.category_name)},
          {"subtitle", q(subtitle)},
          {"hasBranch", !branch().empty()},
          {"onHand", q(::palvo::kit::dashFigure(f.fmt_number(on_hand)))},
          {"unit", q(f.unit_label(i.unit))},
          {"belowZero", is_below_zero(on_hand)},
          {"countLine", q(count_line)},
          {"canWaste", on_hand > 0}};
}

void IngredientDrawerModel::setParMin(const QString& v) {
  par_min_ = v.toStdString();
  emit parsChanged();
}

void IngredientDrawerModel::setParMax(const QString& v) {
  par_max_ = v.toStdString();
  emit parsChanged();
}

// Turns the two typed levels into a request. With the minimum blank and 20 as the maximum, par_max
// is 20 and "par_min" is listed among the explicit nulls. Text that is no number would come out as
// a null too, so savePars() has to turn it away first.
api::SetParRequest IngredientDrawerModel::pars_request() const {
  api::SetParRequest body;
  // Blank: an explicit null, so clearing both fields clears the levels. A
  // level is read with its sign: a negative one goes out for the service to
  // refuse rather than reading as blank and clearing what is stored.
  body.par_min = parse_decimal(par_min_, true);
  body.par_max = parse_decimal(par_max_, true);
  if (!body.par_min) body.explicit_nulls.insert("par_min");
  if (!body.par_max) body.explicit_nulls.insert("par_max");
  return body;
}

// A level is a number, or blank (which clears it); what the number may be is
// the service's to judge.
QString IngredientDrawerModel::level_problem(const std::string& typed) const {
  const size_t from = typed.find_first_not_of(" \t");
  // Blank text stops here, which also keeps the trimming below from working with npos as its
  // start.
  if (from == std::string::npos) return {};
  const std::optional<double> level = parse_decimal(typed, true);
  // Trims spaces and tabs for the message. In " 5x " the first kept position is 1 and the last is
  // 2, so 2 + 1 - 1 gives a length of 2 and the message quotes "5x".
  const std::string shown = typed.substr(from, typed.find_last_not_of(" \t") + 1 - from);
  if (!level) return q(::palvo::kit::kitText(lang(), "inputs.notANumber", {{"text", shown}}));
  return {};
}

// Nothing is reported until a save has been tried. After a refused save the flag stays set while
// the user types, so the message follows the text and goes away once it reads as a number.
QString IngredientDrawerModel::parMinError() const { return pars_checked_ ? level_problem(par_min_) : QString(); }

QString IngredientDrawerModel::parMaxError() const { return pars_checked_ ? level_problem(par_max_) : QString(); }

void IngredientDrawerModel::savePars() {
  if (branch().empty() || id_.empty() || busy() || !canAdjust()) return;
  // A level that is no number is said at its field and nothing is sent: it
  // would clear the stored level.
  pars_checked_ = true;
  if (!parMinError().isEmpty() || !parMaxError().isEmpty()) {
    emit parsChanged();
    return;
  }
  pars_checked_ = false;
  emit parsChanged();
  const api::SetParRequest body = pars_request();
  // The branch and id are copied into the request, so choosing another ingredient afterwards
  // cannot redirect this save.
  const std::string b = branch(), i = id_;
  write<api::BranchStockRow>([body, b, i](api::DashboardApi& a) { return a.inventory().set_par_levels(body, b, i); },
                             stock_prefixes(), {}, WriteNotice{"common.savedChanges"});
}

// Opens a count for this ingredient. If the stocktakes last read include an open one, that one is
// used; otherwise a new count is created. Either way the page hears countOpened(), but after a
// failed create it hears nothing.
void IngredientDrawerModel::count() {
  if (counting_ || branch().empty() || id_.empty() || !canCount()) return;
  const bool open = std::any_of(stocktakes_.begin(), stocktakes_.end(),
                                [](const api::Stocktake& s) { return is_open_stocktake(s.status); });
  if (open) {
    emit countOpened();  // the branch's open count: nothing is created, the page shows it
    return;
  }
  // Stops a second press from creating another count while the first request is running; both
  // handlers clear it.
  counting_ = true;
  api::CreateStocktakeRequest body;
  // The new count covers this one ingredient; the note and the category are sent as explicit
  // nulls.
  body.org_ingredient_ids = std::vector<std::string>{id_};
  body.explicit_nulls.insert("note");
  body.explicit_nulls.insert("category_id");
  const std::string b = branch();
  write<api::StocktakeFull>(
      [body, b](api::DashboardApi& a) { return a.stocktakes().create_stocktake(body, b); }, stock_prefixes(),
      [this](const api::StocktakeFull&) {
        counting_ = false;
        emit countOpened();
      },
      WriteNotice::none(), [this](std::exception_ptr) { counting_ = false; });
}

void IngredientDrawerModel::retryHistory() {
  if (!branch().empty() && !id_.empty() && attached())
    container()->invalidate(ingredientMovementsProvider, branch() + "|" + id_);
}

// ---- ingredients -------------------------------------------------------------------------------------

IngredientsModel::IngredientsModel(QObject* parent)
    : ScreenModel(parent),
      rows_({"id", "name", "category", "cost", "costSort", "supplier", "supplierSort", "supplierMissing", "onHand", "par",
             "status", "statusTone", "belowZero"},
            "id") {}

// These words are also what setFilter() accepts and what reload() maps back from the remembered
// list state, so a new filter has to be added in all three places.
QString IngredientsModel::filter() const {
  switch (filter_) {
    case IngredientFilter::low: return "low";
    case IngredientFilter::uncounted: return "uncounted";
    default: return "all";
  }
}

// A word other than "low" or "uncounted" selects all. Choosing the current filter again changes
// nothing and rebuilds nothing.
void IngredientsModel::setFilter(const QString& value) {
  const IngredientFilter f = value == "low"         ? IngredientFilter::low
                             : value == "uncounted" ? IngredientFilter::uncounted
                                                    : IngredientFilter::all;
  if (f == filter_) return;
  filter_ = f;
  // Kept for the session: the page opens on it again (another organisation starts from "all").
  if (attached()) container()->read(dashListMemoryProvider)->remember("inventory.ingredients", {{"filter", filter().toStdString()}});
  rebuild();
}

void IngredientsModel::warmMovements(const QString& ingredientId) {
  // Uses the same branch and ingredient key as the drawer's history, so the drawer asks for the
  // very entry that was fetched ahead.
  if (attached() && !branch().empty() && !ingredientId.isEmpty())
    prefetch(*container(), ingredientMovementsProvider, branch() + "|" + ingredientId.toStdString());
}

void IngredientsModel::reload() {
  // Both lists are emptied and the table rebuilt before new reads start, so rows from the earlier
  // organisation or branch do not linger while these load.
  catalog_.clear();
  stock_.clear();
  if (attached()) {
    // Recalled before the rebuild, so the first rows are already filtered as the user left them;
    // with nothing usable remembered, the filter is all.
    const DashMemo memo = container()->read(dashListMemoryProvider)->recall("inventory.ingredients");
    filter_ = memo.enum_or<IngredientFilter>(
        "filter", {{IngredientFilter::all, "all"}, {IngredientFilter::low, "low"}, {IngredientFilter::uncounted, "uncounted"}},
        IngredientFilter::all);
  }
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
      // Stock is looked up by ingredient id while the catalog drives the rows, so the two reads
      // may arrive in either order: until stock is in, rows that pass the filter show dashes.
      stock_ = stock_by_ingredient(*v.value);
      rebuild();
    });
  }
}

void IngredientsModel::warmDialog() {
  if (attached()) warm_ingredient_dialog(*container(), org());
}

void IngredientDrawerModel::warmDialog() {
  if (attached()) warm_ingredient_dialog(*container(), org());
}

void IngredientsModel::retry() {
  if (!org().empty()) container()->invalidate(inventoryCatalogProvider, org());
}

// Builds the workbook from the lists already held, without a read. The stock columns are added
// just when there is a branch. The unit column borrows the local formatter, so the columns have to
// be evaluated before this method returns.
ExcelConfig IngredientsModel::workbook() const {
  using I = api::OrgIngredient;
  const DashFormat f = container()->read(formatProvider);
  // Returns null for an ingredient without a stock row. The pointer leads into stock_, so it holds
  // just until that map is replaced by the next read.
  const auto stock = [this](const I& i) -> const api::BranchStockRow* {
    const auto s = stock_.find(i.id);
    return s == stock_.end() ? nullptr : &s->second;
  };
  std::vector<ExcelColumn<I>> columns = {
      {text("inventory.catalog.name"), [](const I& i) { return LooseValue(i.name); }, ExcelColumnType::Text, 28},
      {text("inventory.catalog.category"),
       [](const I& i) { return i.category_name.empty() ? LooseValue() : LooseValue(i.category_name); },
       ExcelColumnType::Text, 16},
      {text("inventory.catalog.costPerUnit"),
       [](const I& i) { return i.cost_per_unit ? LooseValue(*i.cost_per_unit) : LooseValue(); },
       ExcelColumnType::Money, 14},
      {text("inventory.catalog.unit"), [&f](const I& i) { return LooseValue(f.unit_label(i.unit)); },
       ExcelColumnType::Text, 10},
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
                         // Without a row, stock_status() is asked with null and its answer is
                         // written out, while the table on screen leaves the status blank.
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
  // Goes through the same filter as rebuild(), so the sheet holds the ingredients the table is
  // showing, not the whole catalog.
  config.sheets.push_back(ExcelSheet::of(title, title, columns, filter_ingredients(catalog_, stock_, filter_, hasBranch())));
  return config;
}

void IngredientsModel::exportExcel() {
  if (exporting_ || !attached()) return;
  // Blocks a second export until the completion handler clears it. The workbook is built as the
  // call is made, so a later filter change does not alter this export.
  exporting_ = true;
  emit exportingChanged();
  run_stock_export(
      *container(), org(), workbook(), [g = guard()] { return g.alive(); },
      this,
      [this] {
        exporting_ = false;
        emit exportingChanged();
      });
}

// Joins the catalog with the branch stock and replaces the whole table. Without an attached
// container the table is simply emptied, since there is no formatter to read.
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
                    // Sorted by the plain number, not the shown money ("EGP 1,234.50" is no text to order by).
                    {"costSort", q(i.cost_per_unit ? number_text(*i.cost_per_unit) : std::string())},
                    {"supplier", q(i.supplier_name.value_or("\xe2\x80\x94"))},
                    // No supplier sorts last, not among the names as its dash.
                    {"supplierSort", q(i.supplier_name.value_or(""))},
                    {"supplierMissing", !i.supplier_name.has_value()}};
      if (row) {
        // The unit comes from the stock row, as it is the one this quantity is stated in.
        m["onHand"] = quantity(f, row->on_hand, row->unit);
        m["belowZero"] = is_below_zero(row->on_hand);
        m["par"] = row->par_min ? quantity(f, *row->par_min, row->unit) : QString("\xe2\x80\x94");
        const StockStatus st = stock_status(row);
        m["status"] = qtext(st == StockStatus::never_counted ? "inventory.stock.neverCounted"
                            : st == StockStatus::low         ? "inventory.stock.low"
                                                             : "inventory.stock.ok");
        m["statusTone"] = st == StockStatus::never_counted ? "neutral" : st == StockStatus::low ? "warning" : "success";
      } else {
        // No stock row shows as a dash, not as 0, so a missing figure is not mistaken for an empty
        // shelf. The status stays blank.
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
  emit_once_read(&IngredientsModel::rowsChanged);
}

// ---- today ---------------------------------------------------------------------------------------------

TodayModel::TodayModel(QObject* parent)
    : ScreenModel(parent),
      lowRows_({"id", "name", "critical", "branch", "onHand", "negative", "par", "suggested", "supplier",
                "supplierMissing"},
               "id") {}

// Joins the organisation and the end of today's bounds: "o1" with an end of 5000 gives "o1|5000".
// It depends on bounds_, so reload() must set those before following the orders.
std::string TodayModel::orders_key() const { return org() + "|" + std::to_string(bounds_.second); }

void TodayModel::reload() {
  // The slots are reset first, so figures from a former organisation or branch do not stay on the
  // page while the new reads load.
  valuation_ = {};
  low_ = {};
  orders_ = {};
  stock_ = {};
  stocktakes_ = {};
  waste_ = {};
  if (org().empty() || !attached()) {
    rebuild();
    return;
  }
  // Today's bounds are taken once: the page does not roll over to the next day by itself.
  const DashFormat f = container()->read(formatProvider);
  const int64_t now = container()->clock().now_ms();
  // If the day's bounds cannot be worked out, both ends fall back to the present moment, giving a
  // window of no length.
  bounds_ = today_bounds(f.rules(), f.time_zone(), now).value_or(std::make_pair(now, now));
  // Makes a handler that stores a read in the given slot and redraws. The slot is held by
  // reference, so just members may be passed, as the handler runs long after reload() has
  // returned.
  const auto keep = [this](auto& slot) {
    return [this, &slot](const auto& v) {
      slot = v;
      rebuild();
    };
  };
  // Only so that the lists the page's dialogs need load with it.
  follow(inventorySuppliersProvider, org(), [](const auto&) {});
  follow(inventoryCatalogProvider, org(), [](const auto&) {});
  // Stock value and low stock come from the whole organisation or from one branch, but land in the
  // same slots, so the rest of the model need not know which.
  if (branch().empty()) {
    follow(todayOrgValuationProvider, org(), keep(valuation_));
    follow(todayOrgLowStockProvider, org(), keep(low_));
  } else {
    follow(todayBranchValuationProvider, branch(), keep(valuation_));
    follow(todayBranchLowStockProvider, branch(), keep(low_));
  }
  // Always the organisation's orders, also with a branch in scope.
  follow(arrivingOrdersProvider, orders_key(), keep(orders_));
  if (!branch().empty()) {
    follow(branchStockProvider, branch(), keep(stock_));
    follow(stocktakesProvider, branch(), keep(stocktakes_));
    follow(branchWasteProvider, branch(), keep(waste_));
  }
  // Publishes the cleared slots at once, without waiting for the first answer.
  rebuild();
}

const std::vector<api::LowStockRow>& TodayModel::low_rows() const {
  // A shared empty list lets this return a reference before anything is read. A reference to the
  // real list holds just until low_ is next replaced.
  static const std::vector<api::LowStockRow> none;
  return low_.value ? *low_.value : none;
}

std::vector<api::PurchaseOrder> TodayModel::arriving_orders_list() const {
  return orders_.value ? arriving_orders(*orders_.value) : std::vector<api::PurchaseOrder>{};
}

bool TodayModel::firstRun() const {
  // Says no until the stocktakes have been read, so a branch with counts is not taken for a new
  // one while loading.
  if (branch().empty() || !stocktakes_.value) return false;
  return needs_first_count(*stocktakes_.value);
}

int TodayModel::criticalCount() const {
  int n = 0;
  for (const auto& r : low_rows()) n += low_critical(r.on_hand) ? 1 : 0;
  return n;
}

int TodayModel::countsDue() const {
  // -1 means the figure does not apply without a branch, and figures() turns it into a dash. 0 is
  // also returned while the stock is unread, where the card's loading or failed flag tells the
  // difference.
  if (branch().empty()) return -1;
  if (!stock_.value || !attached()) return 0;
  std::vector<std::optional<api::DateTime>> last;
  // Ingredients never counted are passed on as empty dates, not skipped, so counts_due() can judge
  // them too.
  for (const auto& r : *stock_.value) last.push_back(r.last_counted_at);
  const api::DateTime now{std::chrono::milliseconds(container()->clock().now_ms())};
  return counts_due(last, now);
}

QString TodayModel::lowError() const {
  // The message is withheld during a retry, so an old failure is not shown while a new answer is
  // on its way.
  if (!low_.has_error() || low_.retrying) return QString();
  return error_text(low_.error);
}

namespace {
// A figure whose read was refused for lack of a right, with nothing read before.
template <typename Slot>
bool refused_first(const Slot& slot) {
  // An earlier value rules this out, so a figure already read keeps standing when a later refresh
  // is refused.
  return !slot.value && slot.has_error() && is_refused_by_right(slot.error);
}
// A figure whose read failed otherwise, with nothing read before and no retry
// under way: no 0 stands in its place, the card says it could not be read.
template <typename Slot>
bool failed_unread(const Slot& slot) {
  return !slot.value && slot.has_error() && !slot.retrying && !is_refused_by_right(slot.error);
}
}  // namespace

// Builds the four cards in a fixed order: stock value, low stock, deliveries, counts due. Each
// card carries its own loading, refused and failed flags from its own slot, so one failed read
// does not hide the others.
QVariantList TodayModel::figures() const {
  QVariantList out;
  if (!attached()) return out;
  const int critical = criticalCount();
  const int arriving = arrivingCount();
  const int due = countsDue();
  QVariantMap value{{"id", "value"},
                    {"label", qtext("inventory.today.stockValue")},
                    {"value", stockValue()},
                    {"format", "money"},
                    {"icon", "wallet"},
                    {"loading", awaiting_first(valuation_)},
                    {"refused", refused_first(valuation_)},
                    {"failed", failed_unread(valuation_)}};
  // The hint on unknown costs is added just once the valuation has been read, as there is no
  // number to put in it before.
  if (valuation_.value) {
    const auto n = valuation_.value->unknown_cost_count;
    value.insert("hintKey", "inventory.today.unknownCost");
    value.insert("hintCount", static_cast<int>(n));
  }
  out.push_back(value);
  out.push_back(QVariantMap{{"id", "low"},
                            {"label", qtext("inventory.today.lowStock")},
                            {"value", lowCount()},
                            {"format", "number"},
                            {"icon", "alert-triangle"},
                            {"tone", "warning"},
                            {"hintKey", "inventory.today.critical"},
                            {"hintCount", critical},
                            {"loading", awaiting_first(low_)},
                            {"refused", refused_first(low_)},
                            {"failed", failed_unread(low_)}});
  out.push_back(QVariantMap{{"id", "deliveries"},
                            {"label", qtext("inventory.today.deliveries")},
                            {"value", arriving},
                            {"format", "number"},
                            {"icon", "truck"},
                            {"hintKey", "inventory.today.arrivingToday"},
                            {"loading", awaiting_first(orders_)},
                            {"refused", refused_first(orders_)},
                            {"failed", failed_unread(orders_)}});
  QVariantMap counts{{"id", "counts"},
                     {"label", qtext("inventory.today.countsDue")},
                     {"format", "number"},
                     {"icon", "calendar-clock"},
                     {"hintKey", "inventory.today.countsOverdue"},
                     {"loading", !branch().empty() && awaiting_first(stock_)},
                     {"refused", refused_first(stock_)},
                     {"failed", !branch().empty() && failed_unread(stock_)}};
  // A count goes in as a number to be formatted, while the dash uses a separate text entry.
  if (due >= 0) counts.insert("value", due);
  else counts.insert("text", QString::fromUtf8("\xe2\x80\x94"));
  out.push_back(counts);
  return out;
}

QVariantList TodayModel::arriving() const {
  QVariantList out;
  if (!attached()) return out;
  const DashFormat f = container()->read(formatProvider);
  int shown = 0;
  for (const auto& o : arriving_orders_list()) {
    // Stops at the ninth order, so at most eight are listed.
    if (shown++ == 8) break;
    // An empty reference is treated like a missing one, and the shortened id takes its place.
    const std::string ref = o.reference && !o.reference->empty() ? *o.reference : short_order_id(o.id);
    // Kept left to right: an order reference or id reads that way in Arabic too.
    const std::string title =
        "\xe2\x81\xa6" + ref + "\xe2\x81\xa9 \xc2\xb7 " + o.supplier_name.value_or("\xe2\x80\x94");
    const std::string when = o.expected_at ? f.fmt_date(Instant(*o.expected_at)) : "\xe2\x80\x94";
    out.push_back(QVariantMap{{"id", q(o.id)},
                              {"title", q(title)},
                              {"subtitle", q(::palvo::kit::dashFigure(when))},
                              {"spoken", q(spoken_line({title, when}, rightToLeft()))}});
  }
  return out;
}

// Compares the wording with its key, because text() returns the key when it has no wording for it.
std::string TodayModel::reason_label(const std::string& reason) const {
  // An unknown reason shows as itself.
  const std::string key = "inventory.waste.reasons." + reason;
  const std::string shown = text(key);
  return shown == key ? reason : shown;
}

QVariantList TodayModel::waste() const {
  QVariantList out;
  if (!attached() || !waste_.value) return out;
  const DashFormat f = container()->read(formatProvider);
  // Waste is taken from the start of the day fixed in reload(), the same bounds that key the
  // orders.
  const api::DateTime from{std::chrono::milliseconds(bounds_.first)};
  int shown = 0;
  for (const auto& m : waste_since(*waste_.value, from)) {
    if (shown++ == 8) break;
    const std::string reason = m.reason.value_or("");
    const std::string why = reason.empty() ? std::string() : reason_label(reason);
    // The sign is dropped, so a movement of -250 reads as 250. The local name hides the quantity()
    // helper for the rest of the loop.
    const std::string quantity = qty_with_unit(f, std::abs(m.quantity) + 0.0, m.unit);
    out.push_back(QVariantMap{{"id", q(m.id)},
                              {"title", q(m.ingredient_name)},
                              {"subtitle", q(why)},
                              {"value", q(quantity)},
                              {"spoken", q(spoken_line({m.ingredient_name, why, quantity}, rightToLeft()))}});
  }
  return out;
}

// Refills just the low stock table. The cards, orders and waste are worked out from the slots when
// asked for, so the page relies on the signal below to ask again.
void TodayModel::rebuild() {
  std::vector<QVariantMap> low;
  if (attached()) {
    const DashFormat f = container()->read(formatProvider);
    for (const auto& r : low_rows()) {
      // The id joins branch and ingredient, because the organisation's list can hold the same
      // ingredient for several branches. reorder() builds the same text to find a row.
      low.push_back({{"id", q(r.branch_id + "-" + r.org_ingredient_id)},
                     {"name", q(r.ingredient_name)},
                     {"critical", low_critical(r.on_hand)},
                     {"branch", q(r.branch_name)},
                     {"onHand", q(qty_with_unit(f, r.on_hand, r.unit))},
                     {"negative", is_below_zero(r.on_hand)},
                     {"par", q(qty_with_unit(f, r.par_min, r.unit))},
                     {"suggested", q(qty_with_unit(f, r.suggested_qty, r.unit))},
                     {"supplier", r.supplier_name ? q(*r.supplier_name) : QString::fromUtf8("\xe2\x80\x94")},
                     {"supplierMissing", !r.supplier_name.has_value()}});
    }
  }
  lowRows_.setRows(std::move(low));
  emit_once_read(&TodayModel::todayChanged);
}

void TodayModel::refreshLowStock() {
  if (!attached() || org().empty()) return;
  // Has to choose by branch in the same way as reload(), or it would invalidate a read the page is
  // not following.
  if (branch().empty()) container()->invalidate(todayOrgLowStockProvider, org());
  else container()->invalidate(todayBranchLowStockProvider, branch());
}

void TodayModel::refreshOrders() {
  // Matches the followed entry because bounds_ stay fixed between reloads; a key made from the
  // present time would miss it.
  if (attached() && !org().empty()) container()->invalidate(arrivingOrdersProvider, orders_key());
}

void TodayModel::refreshWaste() {
  if (attached() && !branch().empty()) container()->invalidate(branchWasteProvider, branch());
}

// Prepares the order form for one low stock row: its branch, its supplier ("" for none) and a
// single line. The result is empty when the row has gone from the list since it was shown.
QVariantMap TodayModel::reorder(const QString& rowKey) const {
  for (const auto& r : low_rows()) {
    // The key is put together and compared, not split apart, since an id may itself contain a
    // dash.
    if (q(r.branch_id + "-" + r.org_ingredient_id) != rowKey) continue;
    // The suggestion is in the ingredient's own unit: the line is ordered in it.
    const QVariantMap line{{"org_ingredient_id", q(r.org_ingredient_id)},
                           {"unit", q(r.unit)},
                           {"quantity", QString::number(reorder_quantity(r.suggested_qty))}};
    return {{"branchId", q(r.branch_id)}, {"supplierId", q(r.supplier_id.value_or(""))}, {"lines", QVariantList{line}}};
  }
  return {};
}

void TodayModel::warmOrder(const QString& orderId) {
  if (attached() && !orderId.isEmpty()) warm_purchase_order(*container(), orderId.toStdString());
}

void TodayModel::warmRoute(const QString& path) {
  if (!attached()) return;
  // Just these two pages are loaded ahead; other paths do nothing.
  if (path == "/inventory/counts") warm_counts(*container(), branch());
  else if (path == "/inventory/ingredients") warm_ingredients(*container(), org(), branch());
}

}  // namespace palvo::app::inventory
