#include "stock/purchasing_models.h"

#include "shared/inventory_providers.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/kit/kit_text.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <QQmlEngine>
#include <algorithm>
#include <cmath>

namespace palvo::app::inventory {

namespace {

QString pq(const std::string& v) { return QString::fromStdString(v); }

// Keyed "branch|status": the branch (the all-zero id for every branch) and a
// status, or nothing after the bar for every status.
FutureProvider<std::vector<api::PurchaseOrder>> branchOrdersProvider("branchOrdersProvider", [](Ref& ref) {
  web_cache(ref);
  const std::string& key = ref.key();
  const auto bar = key.find('|');
  const std::string branch = key.substr(0, bar);
  const std::string status = bar == std::string::npos ? std::string() : key.substr(bar + 1);
  ref.watch(realtimeEpochProvider, api::purchasing_paths::list_purchase_orders_key(branch));
  return ref.read(apiProvider)->purchasing().list_purchase_orders(
      branch, status.empty() ? std::nullopt : std::optional<std::string>(status));
});

const std::vector<std::string>& order_statuses() {
  static const std::vector<std::string> s = {"draft", "ordered", "partially_received", "received", "cancelled"};
  return s;
}

FutureProvider<std::vector<api::ReorderSuggestion>> reorderProvider("reorderProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::purchasing_paths::reorder_suggestions_key(ref.key()));
  return ref.read(apiProvider)->purchasing().reorder_suggestions(ref.key());
});

FutureProvider<api::PurchaseOrderFull> purchaseOrderProvider("purchaseOrderProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::purchasing_paths::get_purchase_order_key(ref.key()));
  return ref.read(apiProvider)->purchasing().get_purchase_order(ref.key());
});

FutureProvider<std::vector<api::GoodsReceipt>> poReceiptsProvider("poReceiptsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::purchasing_paths::list_po_receipts_key(ref.key()));
  return ref.read(apiProvider)->purchasing().list_po_receipts(ref.key());
});

// A quantity typed: above zero and readable.
std::optional<double> positive(const std::string& text) {
  const auto v = parse_decimal(text);
  if (!v || *v <= 0) return std::nullopt;
  return v;
}

}  // namespace

// ---- orders ----------------------------------------------------------------------------------------------

PurchasingModel::PurchasingModel(QObject* parent)
    : ScreenModel(parent),
      rows_({"id", "reference", "supplier", "branch", "status", "statusCode", "expected", "created", "canPlace",
             "canReceive", "canCancel"},
            "id"),
      suggestions_({"id", "supplier", "name", "onHand", "suggested"}, "id") {}

std::string PurchasingModel::orders_key() const {
  return (branch().empty() ? std::string("00000000-0000-0000-0000-000000000000") : branch()) + "|" +
         (status_ == "all" ? std::string() : status_);
}

QString PurchasingModel::shownView() const {
  return QString::fromStdString(view_ == "reorder" && branch().empty() ? std::string("orders") : view_);
}

void PurchasingModel::setView(const QString& v) {
  const std::string next = v.toStdString();
  if (next != "orders" && next != "suppliers" && next != "reorder") return;
  if (next == view_) return;
  view_ = next;
  remember();
  emit viewChanged();
  emit rowsChanged();
}

void PurchasingModel::setStatusFilter(const QString& v) {
  std::string next = v.toStdString();
  if (std::find(order_statuses().begin(), order_statuses().end(), next) == order_statuses().end()) next = "all";
  if (next == status_) return;
  status_ = next;
  remember();
  emit viewChanged();
  refresh_reads();
}

void PurchasingModel::remember() {
  if (attached()) container()->read(dashListMemoryProvider)->remember("inventory.purchasing", {{"view", view_}, {"status", status_}});
}

void PurchasingModel::show_reorder(const std::vector<api::ReorderSuggestion>& groups) {
  const DashFormat f = container()->read(formatProvider);
  const auto with_unit = [&f](double q, const std::string& unit) {
    const std::string u = fmt_unit(unit);
    return f.fmt_number(q) + (u.empty() ? "" : " " + u);
  };
  std::vector<QVariantMap> flat;
  QVariantList out;
  // A table per group; kept while the number of groups stays, so a table shown is updated in place.
  if (reorder_tables_.size() != groups.size()) {
    reorder_tables_.clear();
    for (size_t i = 0; i < groups.size(); ++i) {
      auto table = std::make_unique<RecordListModel>(QList<QByteArray>{"id", "name", "onHand", "negative", "suggested"},
                                                     "id", this);
      QQmlEngine::setObjectOwnership(table.get(), QQmlEngine::CppOwnership);
      reorder_tables_.push_back(std::move(table));
    }
  }
  for (size_t i = 0; i < groups.size(); ++i) {
    const auto& g = groups[i];
    const QString title = g.supplier_name ? pq(*g.supplier_name) : qtext("inventory.purchasing.noSupplier");
    std::vector<QVariantMap> rows;
    QVariantList lines;
    for (const auto& l : g.lines) {
      rows.push_back({{"id", pq(l.org_ingredient_id)},
                      {"name", pq(l.ingredient_name)},
                      {"onHand", pq(with_unit(l.on_hand, l.unit))},
                      {"negative", l.on_hand < 0},
                      {"suggested", pq(with_unit(l.suggested_qty, l.unit))}});
      flat.push_back({{"id", pq(l.org_ingredient_id)},
                      {"supplier", title},
                      {"name", pq(l.ingredient_name)},
                      {"onHand", pq(f.fmt_number(l.on_hand) + " " + l.unit)},
                      {"suggested", pq(f.fmt_number(l.suggested_qty) + " " + l.unit)}});
      lines.push_back(QVariantMap{{"org_ingredient_id", pq(l.org_ingredient_id)},
                                  {"quantity", pq(number_text(l.suggested_qty))},
                                  {"unit", pq(l.unit)}});
    }
    reorder_tables_[i]->setRows(std::move(rows));
    out.push_back(QVariantMap{{"key", g.supplier_id ? pq(*g.supplier_id) : QStringLiteral("none")},
                              {"supplierId", g.supplier_id ? pq(*g.supplier_id) : QString()},
                              {"title", title},
                              {"count", static_cast<int>(g.lines.size())},
                              {"lines", lines}});
  }
  suggestions_.setRows(std::move(flat));
  reorder_groups_ = out;
  reorder_known_ = true;
  reorder_state_ = groups.empty() ? "empty" : "ready";
  reorder_error_.clear();
}

QObject* PurchasingModel::reorderTable(int index) const {
  if (index < 0 || index >= static_cast<int>(reorder_tables_.size())) return nullptr;
  return reorder_tables_[static_cast<size_t>(index)].get();
}

void PurchasingModel::retryReorder() {
  if (attached() && !branch().empty()) container()->invalidate(reorderProvider, branch());
}

void PurchasingModel::warmReorder() {
  if (attached() && !branch().empty()) prefetch(*container(), reorderProvider, branch());
}

void PurchasingModel::retry() {
  if (attached()) container()->invalidate(branchOrdersProvider, orders_key());
}

void PurchasingModel::reload() {
  // What was chosen on this page before (forgotten when the organisation changes).
  if (attached()) {
    const DashMemo memo = container()->read(dashListMemoryProvider)->recall("inventory.purchasing");
    const std::string v = memo.string("view").value_or("orders");
    view_ = v == "suppliers" || v == "reorder" ? v : "orders";
    const std::string st = memo.string("status").value_or("all");
    status_ = std::find(order_statuses().begin(), order_statuses().end(), st) != order_statuses().end() ? st : "all";
    emit viewChanged();
  }
  rows_.setRows({});
  suggestions_.setRows({});
  reorder_groups_.clear();
  reorder_state_.clear();
  reorder_error_.clear();
  reorder_known_ = false;
  emit reorderChanged();
  orders_.clear();
  suppliers_.clear();
  emit rowsChanged();
  if (org().empty()) return;
  follow(inventorySuppliersProvider, org(), [this](const AsyncValue<std::vector<api::Supplier>>& v) {
    if (!v.has_value()) return;
    suppliers_ = *v.value;
    emit rowsChanged();
  });
  if (!branch().empty()) {
    reorder_state_ = reorder_known_ ? reorder_state_ : "loading";
    follow(reorderProvider, branch(), [this](const AsyncValue<std::vector<api::ReorderSuggestion>>& v) {
      reorder_loading_ = v.is_loading();
      if (v.has_value()) {
        show_reorder(*v.value);
      } else if (v.has_error() && !v.is_loading() && !reorder_known_) {
        // Only a failure with nothing shown yet takes the view; a later one keeps the groups.
        reorder_state_ = "error";
        reorder_error_ = error_text(v.error);
      }
      emit reorderChanged();
    });
  }
  watch(branchOrdersProvider, orders_key(), [this](const AsyncValue<std::vector<api::PurchaseOrder>>& v) {
    if (!v.has_value()) return;
    orders_ = *v.value;
    const DashFormat f = container()->read(formatProvider);
    std::vector<QVariantMap> out;
    for (const auto& o : orders_) {
      out.push_back({{"id", pq(o.id)},
                     {"reference", pq(o.reference.value_or("\xe2\x80\x94"))},
                     {"supplier", pq(o.supplier_name.value_or("\xe2\x80\x94"))},
                     {"branch", pq(o.branch_name.value_or("\xe2\x80\x94"))},
                     {"status", qtext("inventory.purchasing.st_" + o.status)},
                     {"statusCode", pq(o.status)},
                     {"expected", pq(o.expected_at ? f.fmt_date(*o.expected_at) : "\xe2\x80\x94")},
                     {"created", pq(f.fmt_date(o.created_at))},
                     {"canPlace", o.status == "draft"},
                     {"canReceive", o.status == "draft" || o.status == "ordered" || o.status == "partially_received"},
                     {"canCancel", o.status == "draft" || o.status == "ordered"}});
    }
    rows_.setRows(std::move(out));
    emit rowsChanged();
  });
}

bool PurchasingModel::canExport() const {
  return shownView() == "orders" ? !orders_.empty() : !suppliers_.empty();
}

ExcelConfig PurchasingModel::workbook() const {
  ExcelConfig config;
  const std::string dash = "\xe2\x80\x94";
  if (shownView() == "orders") {
    using O = api::PurchaseOrder;
    const std::vector<ExcelColumn<O>> columns = {
        {text("inventory.purchasing.reference"), [dash](const O& o) { return LooseValue(o.reference.value_or(dash)); },
         ExcelColumnType::Text, 20},
        {text("inventory.purchasing.supplier"), [dash](const O& o) { return LooseValue(o.supplier_name.value_or(dash)); },
         ExcelColumnType::Text, 22},
        {text("inventory.purchasing.status"),
         [this](const O& o) { return LooseValue(text("inventory.purchasing.st_" + o.status)); }, ExcelColumnType::Text, 16},
        {text("inventory.purchasing.expectedAt"),
         [](const O& o) { return o.expected_at ? LooseValue(Instant(*o.expected_at)) : LooseValue(); },
         ExcelColumnType::Date, 16},
        {text("inventory.purchasing.createdAt"), [](const O& o) { return LooseValue(Instant(o.created_at)); },
         ExcelColumnType::Date, 16}};
    config.file_base_name = "Palvo-PurchaseOrders";
    const std::string title = text("inventory.purchasing.orders");
    config.sheets.push_back(ExcelSheet::of(title, title, columns, orders_));
    return config;
  }
  using S = api::Supplier;
  const std::vector<ExcelColumn<S>> columns = {
      {text("inventory.purchasing.supplier"), [](const S& s) { return LooseValue(s.name); }, ExcelColumnType::Text, 26},
      {text("inventory.suppliers.contact"), [dash](const S& s) { return LooseValue(s.contact_name.value_or(dash)); },
       ExcelColumnType::Text, 22},
      {text("inventory.suppliers.email"), [dash](const S& s) { return LooseValue(s.email.value_or(dash)); },
       ExcelColumnType::Text, 26},
      {text("inventory.suppliers.phone"), [dash](const S& s) { return LooseValue(s.phone.value_or(dash)); },
       ExcelColumnType::Text, 18},
      {text("inventory.stock.status"),
       [this](const S& s) { return LooseValue(text(s.is_active ? "inventory.suppliers.active" : "inventory.suppliers.inactive")); },
       ExcelColumnType::Text, 12}};
  config.file_base_name = "Palvo-Suppliers";
  const std::string title = text("inventory.purchasing.suppliers");
  config.sheets.push_back(ExcelSheet::of(title, title, columns, suppliers_));
  return config;
}

void PurchasingModel::exportExcel() {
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

void PurchasingModel::place(const QString& id) {
  if (!canEdit()) return;
  const std::string oid = id.toStdString();
  write<api::PurchaseOrder>([oid](api::DashboardApi& a) { return a.purchasing().submit_purchase_order(oid); },
                            stock_prefixes(), {}, WriteNotice{"inventory.purchasing.placed"});
}

void PurchasingModel::cancelOrder(const QString& id) {
  if (!canEdit()) return;
  const std::string oid = id.toStdString();
  write<api::PurchaseOrder>([oid](api::DashboardApi& a) { return a.purchasing().cancel_purchase_order(oid); },
                            stock_prefixes(), {}, WriteNotice{"inventory.purchasing.cancelled"});
}

// ---- new order -----------------------------------------------------------------------------------------

PurchaseOrderDialogModel::PurchaseOrderDialogModel(QObject* parent) : ScreenModel(parent) {}

void PurchaseOrderDialogModel::reload() {
  if (org().empty()) return;
  follow(inventorySuppliersProvider, org(), [this](const AsyncValue<std::vector<api::Supplier>>& v) {
    if (!v.has_value()) return;
    suppliers_.clear();
    for (const auto& s : *v.value)
      if (s.is_active) suppliers_.push_back(QVariantMap{{"value", pq(s.id)}, {"label", pq(s.name)}});
    emit listsChanged();
  });
  follow(inventoryCatalogProvider, org(), [this](const AsyncValue<std::vector<api::OrgIngredient>>& v) {
    if (!v.has_value()) return;
    catalog_ = *v.value;
    ingredients_.clear();
    for (const auto& i : catalog_)
      if (i.is_active) ingredients_.push_back(QVariantMap{{"value", pq(i.id)}, {"label", pq(i.name)}});
    emit listsChanged();
    emit formChanged();  // the lines' units come from the catalogue
  });
}

void PurchaseOrderDialogModel::prefill(const QString& supplierId, const QVariantList& lines) {
  reset();
  supplier_ = supplierId.toStdString();
  lines_.clear();
  for (const auto& v : lines) {
    const QVariantMap m = v.toMap();
    // The quantity exactly as proposed, in the unit it was proposed in.
    lines_.push_back(Line{m.value("org_ingredient_id").toString().toStdString(), m.value("unit").toString().toStdString(),
                          m.value("quantity").toString().toStdString(), ""});
  }
  if (lines_.empty()) lines_.push_back(Line{});
  emit formChanged();
}

void PurchaseOrderDialogModel::setSupplierId(const QString& v) {
  supplier_ = v.toStdString();
  emit formChanged();
}
void PurchaseOrderDialogModel::setReference(const QString& v) {
  reference_ = v.toStdString();
  emit formChanged();
}

std::string PurchaseOrderDialogModel::unit_of(const Line& l) const {
  if (!l.unit.empty()) return l.unit;
  // Not chosen: the ingredient's pack when it has one, else its own unit
  // (known once the catalogue has come, which may be after the choice).
  for (const auto& i : catalog_)
    if (i.id == l.ingredient) return i.pack_unit && !i.pack_unit->empty() && i.pack_size ? *i.pack_unit : i.unit;
  return "";
}

QVariantList PurchaseOrderDialogModel::lines() const {
  QVariantList out;
  for (const auto& l : lines_) {
    QVariantList units;
    for (const auto& i : catalog_) {
      if (i.id != l.ingredient) continue;
      const std::string& u = i.unit;
      std::vector<std::string> list = u == "g" || u == "kg" ? std::vector<std::string>{"g", "kg"}
                                      : u == "ml" || u == "l" ? std::vector<std::string>{"ml", "l"}
                                                              : std::vector<std::string>{u};
      if (i.pack_unit && !i.pack_unit->empty() && i.pack_size) list.insert(list.begin(), *i.pack_unit);
      for (const auto& x : list) units.push_back(QVariantMap{{"value", pq(x)}, {"label", pq(x)}});
    }
    out.push_back(QVariantMap{{"ingredient", pq(l.ingredient)},
                              {"unit", pq(unit_of(l))},
                              {"units", units},
                              {"quantity", pq(l.quantity)},
                              {"total", pq(l.total)},
                              {"quantityInvalid", !l.quantity.empty() && !positive(l.quantity)},
                              {"totalInvalid", !l.total.empty() && !pounds_to_piastres(l.total)}});
  }
  return out;
}

bool PurchaseOrderDialogModel::canSave() const {
  if (supplier_.empty() || lines_.empty() || busy() || !can("purchasing.orders.create")) return false;
  return std::all_of(lines_.begin(), lines_.end(), [this](const Line& l) {
    return !l.ingredient.empty() && !unit_of(l).empty() && positive(l.quantity) && pounds_to_piastres(l.total);
  });
}

double PurchaseOrderDialogModel::total() const {
  double t = 0;
  for (const auto& l : lines_)
    if (auto v = pounds_to_piastres(l.total)) t += *v;
  return t;
}

void PurchaseOrderDialogModel::addLine() {
  lines_.push_back(Line{});
  emit formChanged();
}

void PurchaseOrderDialogModel::removeLine(int index) {
  if (index < 0 || index >= static_cast<int>(lines_.size()) || lines_.size() == 1) return;
  lines_.erase(lines_.begin() + index);
  emit formChanged();
}

void PurchaseOrderDialogModel::setLine(int index, const QString& field, const QString& value) {
  if (index < 0 || index >= static_cast<int>(lines_.size())) return;
  Line& l = lines_[static_cast<size_t>(index)];
  const std::string v = value.toStdString();
  if (field == "ingredient") {
    l.ingredient = v;
    l.unit.clear();
  } else if (field == "unit") {
    l.unit = v;
  } else if (field == "quantity") {
    l.quantity = v;
  } else if (field == "total") {
    l.total = v;
  }
  emit formChanged();
}

void PurchaseOrderDialogModel::reset() {
  supplier_.clear();
  reference_.clear();
  lines_ = {Line{}};
  emit formChanged();
}

void PurchaseOrderDialogModel::save(bool place) {
  if (!canSave()) return;
  api::CreatePurchaseOrderRequest body;
  body.supplier_id = supplier_;
  const auto a = reference_.find_first_not_of(" \t");
  if (a != std::string::npos) body.reference = reference_.substr(a);
  for (const auto& l : lines_) {
    body.lines.push_back(api::POLineInput{.line_cost = static_cast<int64_t>(std::llround(*pounds_to_piastres(l.total))),
                                          .org_ingredient_id = l.ingredient,
                                          .purchase_unit = unit_of(l),
                                          .quantity_ordered = *positive(l.quantity)});
  }
  const std::string branch_id = branch();
  write<api::PurchaseOrderFull>(
      [body, branch_id](api::DashboardApi& api) { return api.purchasing().create_purchase_order(body, branch_id); },
      stock_prefixes(),
      [this, place](const api::PurchaseOrderFull& o) {
        const std::string id = o.id;
        if (!place) {
          reset();
          emit saved(pq(id));
          return;
        }
        write<api::PurchaseOrder>([id](api::DashboardApi& api) { return api.purchasing().submit_purchase_order(id); },
                                  stock_prefixes(), [this, id](const api::PurchaseOrder&) {
                                    reset();
                                    emit saved(pq(id));
                                  },
                                  WriteNotice{"inventory.purchasing.placed"});
      },
      place ? WriteNotice::none() : WriteNotice{"inventory.purchasing.saved"});
}

// ---- receive -------------------------------------------------------------------------------------------

ReceiveOrderModel::ReceiveOrderModel(QObject* parent) : ScreenModel(parent) {}

void ReceiveOrderModel::setOrderId(const QString& id) {
  id_ = id.toStdString();
  order_.reset();
  signature_.clear();
  load_error_.clear();
  typed_.clear();
  totals_.clear();
  history_open_ = false;
  history_warmed_ = false;
  history_state_.clear();
  receipts_.clear();
  emit formChanged();
  emit historyChanged();
  refresh_reads();
}

QString ReceiveOrderModel::supplierName() const {
  return order_ && order_->supplier_name ? pq(*order_->supplier_name) : QString();
}

void ReceiveOrderModel::retryOrder() {
  if (!id_.empty() && attached()) container()->invalidate(purchaseOrderProvider, id_);
}

void ReceiveOrderModel::warmHistory() {
  if (id_.empty() || history_warmed_ || !attached()) return;
  history_warmed_ = true;
  container()->invalidate(poReceiptsProvider, id_);
  prefetch(*container(), poReceiptsProvider, id_);
}

// Every time the deliveries are turned to they are read after the turn: read
// ahead while the pointer rested on the tab, or read again now.
void ReceiveOrderModel::showHistory() {
  if (id_.empty()) return;
  if (!history_warmed_) retryHistory();
  history_warmed_ = false;
  if (history_open_) return;
  history_open_ = true;
  refresh_reads();
}

void ReceiveOrderModel::retryHistory() {
  if (!id_.empty() && attached()) container()->invalidate(poReceiptsProvider, id_);
}

void ReceiveOrderModel::show_receipts(const std::vector<api::GoodsReceipt>& list) {
  const DashFormat f = container()->read(formatProvider);
  const std::string dash = "\xe2\x80\x94";
  NumberOptions signed_qty;
  signed_qty.sign = SignDisplay::ExceptZero;
  NumberOptions six;
  six.min_dp = 6;
  six.max_dp = 6;
  receipts_.clear();
  for (const auto& g : list) {
    QVariantList lines;
    for (const auto& l : g.lines) {
      lines.push_back(QVariantMap{
          {"id", pq(l.id)},
          {"name", pq(l.ingredient_name)},
          {"quantity", pq(::palvo::kit::dashFigure(f.fmt_number(l.quantity, signed_qty)))},
          {"cost", pq(l.line_cost ? ::palvo::kit::dashFigure(f.fmt_money(static_cast<double>(*l.line_cost))) : dash)},
          {"unitCost", pq(l.unit_cost_exact ? ::palvo::kit::dashFigure(f.fmt_number(*l.unit_cost_exact / 100, six)) : dash)}});
    }
    receipts_.push_back(QVariantMap{{"id", pq(g.id)},
                                    {"when", pq(f.fmt_date_time(g.received_at))},
                                    {"by", pq(g.received_by_name ? *g.received_by_name : g.received_by)},
                                    {"isReturn", g.is_return},
                                    {"lines", lines}});
  }
}

void ReceiveOrderModel::reload() {
  if (id_.empty()) return;
  if (history_open_) {
    if (history_state_.empty()) history_state_ = "loading";
    follow(poReceiptsProvider, id_, [this](const AsyncValue<std::vector<api::GoodsReceipt>>& v) {
      history_retrying_ = v.retrying || (v.is_loading() && v.has_error());
      if (v.has_value()) {
        show_receipts(*v.value);
        history_state_ = receipts_.isEmpty() ? "empty" : "ready";
      } else if (v.has_error() && !v.is_loading()) {
        history_error_ = error_text(v.error);
        history_state_ = "error";
      } else if (history_state_ != "error") {
        history_state_ = "loading";
      }
      emit historyChanged();
    });
  }
  watch(purchaseOrderProvider, id_, [this](const AsyncValue<api::PurchaseOrderFull>& v) {
    if (!v.has_value()) {
      // Only a first read that failed is shown as a failure; a kept order stays.
      const QString error = v.has_error() && !v.is_loading() && !order_ ? error_text(v.error) : QString();
      if (error != load_error_) {
        load_error_ = error;
        emit formChanged();
      }
      return;
    }
    load_error_.clear();
    order_ = *v.value;
    const std::string signature = json::write(order_->to_json());
    if (signature != signature_) {
      signature_ = signature;
      seed();
    }
    emit formChanged();
  });
}

// What was typed gives way to each open line's remainder, the totals to none.
void ReceiveOrderModel::seed() {
  typed_.clear();
  totals_.clear();
  for (const auto& l : order_->lines) {
    const double remain = l.quantity_ordered - l.quantity_received;
    typed_[l.id] = remain > 0 ? number_text(remain) : std::string();
  }
  emit reseeded();
}

QVariantList ReceiveOrderModel::lines() const {
  QVariantList out;
  if (!order_ || !attached()) return out;
  const DashFormat f = container()->read(formatProvider);
  NumberOptions three;
  three.max_dp = 3;
  const auto figure = [&](double v) { return pq(::palvo::kit::dashFigure(f.fmt_number(v, three))); };
  const bool past = pastReceiving();
  for (const auto& l : order_->lines) {
    const double remain = l.quantity_ordered - l.quantity_received;
    const auto t = typed_.find(l.id);
    const std::string text = t == typed_.end() ? std::string() : t->second;
    const CountText c = read_count(text);
    // What the typed quantity costs at the order's price: the total's placeholder.
    std::string expected = "\xe2\x80\x94";
    if (c.value && *c.value > 0 && l.quantity_ordered > 0) {
      const double piastres = std::round(static_cast<double>(l.line_cost) * *c.value / l.quantity_ordered);
      char buf[48];
      std::snprintf(buf, sizeof buf, "%.2f", piastres / 100);
      expected = buf;
    }
    const auto tt = totals_.find(l.id);
    const std::string total = tt == totals_.end() ? std::string() : tt->second;
    out.push_back(QVariantMap{{"id", pq(l.id)},
                              {"name", pq(l.ingredient_name)},
                              {"unit", pq(l.purchase_unit)},
                              {"ordered", figure(l.quantity_ordered)},
                              {"received", figure(l.quantity_received)},
                              {"remaining", figure(remain)},
                              // Nothing left on the line, or the order takes no more: no inputs.
                              {"off", past || !(remain > 0)},
                              {"quantity", pq(text)},
                              {"invalid", c.invalid},
                              {"total", pq(total)},
                              {"expected", pq(expected)},
                              {"totalInvalid", !read_count(total).blank && !pounds_to_piastres(total)}});
  }
  return out;
}

bool ReceiveOrderModel::pastReceiving() const {
  if (!order_) return false;
  const std::string& st = order_->status;
  return st == "received" || st == "cancelled";
}

bool ReceiveOrderModel::canReceive() const {
  if (!order_ || busy() || !can("purchasing.orders.edit") || pastReceiving()) return false;
  bool any = false;
  for (const auto& l : order_->lines) {
    const auto t = typed_.find(l.id);
    if (t == typed_.end()) continue;
    const CountText c = read_count(t->second);
    if (c.invalid) return false;
    // An invoice total that cannot be read blocks the receipt rather than falling back to the order's price.
    if (const auto tt = totals_.find(l.id); tt != totals_.end() && !read_count(tt->second).blank &&
                                            !pounds_to_piastres(tt->second))
      return false;
    any = any || (c.value && *c.value > 0);
  }
  return any;
}

void ReceiveOrderModel::setQuantity(const QString& lineId, const QString& text) {
  typed_[lineId.toStdString()] = text.toStdString();
  emit formChanged();
}

void ReceiveOrderModel::setTotal(const QString& lineId, const QString& text) {
  totals_[lineId.toStdString()] = text.toStdString();
  emit formChanged();
}

void ReceiveOrderModel::fillRemaining() {
  if (!order_) return;
  seed();
  emit formChanged();
}

void ReceiveOrderModel::receive() {
  if (!canReceive()) return;
  api::ReceivePurchaseOrderRequest body;
  for (const auto& l : order_->lines) {
    const auto t = typed_.find(l.id);
    if (t == typed_.end()) continue;
    const auto v = read_count(t->second).value;
    if (!v || *v <= 0) continue;
    api::ReceiveLineInput line{.line_id = l.id, .quantity_received = *v};
    const auto tt = totals_.find(l.id);
    if (const auto cost = tt == totals_.end() ? std::nullopt : pounds_to_piastres(tt->second))
      line.line_cost = static_cast<int64_t>(std::llround(*cost));
    else
      line.explicit_nulls.insert("line_cost");
    line.explicit_nulls.insert("unit_cost");
    body.lines.push_back(std::move(line));
  }
  const std::string id = id_;
  write<api::PurchaseOrderFull>(
      [body, id](api::DashboardApi& a) { return a.purchasing().receive_purchase_order(body, id); }, stock_prefixes(),
      [this](const api::PurchaseOrderFull& o) {
        order_ = o;
        typed_.clear();
        totals_.clear();
        emit formChanged();
        emit received();
      },
      WriteNotice{"inventory.purchasing.received"});
}

void warm_purchasing(Container& container, const std::string& org_id, const std::string& branch_id) {
  if (org_id.empty()) return;
  prefetch(container, inventorySuppliersProvider, org_id);
  prefetch(container, inventoryCatalogProvider, org_id);
  prefetch(container, branchOrdersProvider, (branch_id.empty() ? std::string(kAllBranches) : branch_id) + "|");
}

// The order a receive button elsewhere (the today page) is about to open.
void warm_purchase_order(Container& container, const std::string& order_id) {
  prefetch(container, purchaseOrderProvider, order_id);
}

}  // namespace palvo::app::inventory
