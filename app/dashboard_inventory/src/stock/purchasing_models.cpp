#include "stock/purchasing_models.h"

#include "shared/inventory_providers.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/kit/kit_text.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <algorithm>
#include <cmath>

namespace palvo::app::inventory {

namespace {

QString pq(const std::string& v) { return QString::fromStdString(v); }

FutureProvider<std::vector<api::PurchaseOrder>> branchOrdersProvider("branchOrdersProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::purchasing_paths::list_purchase_orders_key(ref.key()));
  return ref.read(apiProvider)->purchasing().list_purchase_orders(ref.key());
});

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
      rows_({"id", "reference", "supplier", "status", "statusCode", "expected", "created", "canPlace", "canReceive",
             "canCancel"},
            "id"),
      suggestions_({"id", "supplier", "name", "onHand", "suggested"}, "id") {}

void PurchasingModel::reload() {
  rows_.setRows({});
  suggestions_.setRows({});
  emit rowsChanged();
  if (branch().empty()) return;
  follow(reorderProvider, branch(), [this](const AsyncValue<std::vector<api::ReorderSuggestion>>& v) {
    if (!v.has_value()) return;
    const DashFormat f = container()->read(formatProvider);
    std::vector<QVariantMap> out;
    for (const auto& g : *v.value) {
      const QString supplier = g.supplier_name ? pq(*g.supplier_name) : qtext("inventory.purchasing.noSupplier");
      for (const auto& l : g.lines) {
        out.push_back({{"id", pq(l.org_ingredient_id)},
                       {"supplier", supplier},
                       {"name", pq(l.ingredient_name)},
                       {"onHand", pq(f.fmt_number(l.on_hand) + " " + l.unit)},
                       {"suggested", pq(f.fmt_number(l.suggested_qty) + " " + l.unit)}});
      }
    }
    suggestions_.setRows(std::move(out));
  });
  watch(branchOrdersProvider, branch(), [this](const AsyncValue<std::vector<api::PurchaseOrder>>& v) {
    if (!v.has_value()) return;
    const DashFormat f = container()->read(formatProvider);
    std::vector<QVariantMap> out;
    for (const auto& o : *v.value) {
      out.push_back({{"id", pq(o.id)},
                     {"reference", pq(o.reference.value_or("\xe2\x80\x94"))},
                     {"supplier", pq(o.supplier_name.value_or("\xe2\x80\x94"))},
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
  typed_.clear();
  totals_.clear();
  history_open_ = false;
  history_state_.clear();
  receipts_.clear();
  emit formChanged();
  emit historyChanged();
  refresh_reads();
}

void ReceiveOrderModel::showHistory() {
  if (id_.empty()) return;
  // Turning to the deliveries again reads them again.
  if (history_open_) return retryHistory();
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
    if (!v.has_value()) return;
    order_ = *v.value;
    emit formChanged();
  });
}

QVariantList ReceiveOrderModel::lines() const {
  QVariantList out;
  if (!order_) return out;
  for (const auto& l : order_->lines) {
    const double remain = std::max(0.0, l.quantity_ordered - l.quantity_received);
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
                              {"ordered", pq(number_text(l.quantity_ordered))},
                              {"remaining", pq(number_text(remain))},
                              {"quantity", pq(text)},
                              {"invalid", c.invalid || (c.value && *c.value > remain + 1e-6)},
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
    if (c.value && *c.value > std::max(0.0, l.quantity_ordered - l.quantity_received) + 1e-6) return false;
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
  for (const auto& l : order_->lines)
    typed_[l.id] = number_text(std::max(0.0, l.quantity_ordered - l.quantity_received));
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

}  // namespace palvo::app::inventory
