/*
 * Loads purchase orders, reorder suggestions and deliveries through keyed providers, turns them
 * into rows for the purchasing screens, and sends new orders, placements, cancellations and
 * receipts back. A model's reload subscribes to the reads it needs; the callbacks keep the answer,
 * build what is shown and emit the change signals. Figures typed in the dialogs stay as text and
 * are read again wherever a total, an error or a request needs them, so canSave and canReceive
 * judge the same text that submit and receive send. The warm functions fill the provider keys that
 * the models read later.
 */
#include "stock/purchasing_models.h"
#include "palvo/numbers.h"

#include "shared/inventory_providers.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/kit/kit_text.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/bridge/rules.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/api/runtime.h"

#include <QQmlEngine>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace palvo::app::inventory {

namespace {

// An invoice total typed in pounds, read as the purchasing screens read a
// figure (kit::parse_input_number), in whole piastres from the digits typed,
// halves away from zero; none for a text that does not read, a sum below zero
// (no delivery costs less than nothing) or one past what a field of money takes.
std::optional<int64_t> invoice_total(const std::string& text) {
  const QString t = QString::fromStdString(text);
  // The first reader only decides whether the text is a number at all; the piastres come from the
  // digits. Going through a double would lose halves: "1.005" gives 101 piastres here, while 1.005
  // * 100 is 100.49999999999999 in binary and would round to 100. A total of zero passes, so goods
  // that came free can be entered.
  if (!std::isfinite(::palvo::kit::parse_input_number(t))) return std::nullopt;
  const auto p = ::palvo::kit::readPiastresAs(t, ::palvo::kit::NumberReader::ParseInputNumber);
  if (!p || *p < 0 || *p > palvo::numbers::kMaxFieldPiastres) return std::nullopt;
  return p;
}

QString pq(const std::string& v) { return QString::fromStdString(v); }

// Keyed "branch|status": the branch (the all-zero id for every branch) and a
// status, or nothing after the bar for every status.
FutureProvider<std::vector<api::PurchaseOrder>> purchaseOrdersProvider("purchaseOrdersProvider", [](Ref& ref) {
  // The key is cut at its first bar: "b1|draft" asks for the drafts of b1, and "b1|" or a plain
  // "b1" for every status. The realtime watch is made from the branch alone, so one change there
  // reruns the branch's lists whatever status they were read for.
  web_cache(ref);
  const std::string& key = ref.key();
  const auto bar = key.find('|');
  const std::string branch = key.substr(0, bar);
  const std::string status = bar == std::string::npos ? std::string() : key.substr(bar + 1);
  ref.watch(realtimeEpochProvider, api::purchasing_paths::list_purchase_orders_key(branch));
  return ref.read(apiProvider)->purchasing().list_purchase_orders(
      branch, status.empty() ? std::nullopt : std::optional<std::string>(status));
});

// The buttons a purchase order's row offers, by its status (label keys).
QStringList order_buttons(const std::string& status) {
  // A draft can be received straight away, without being placed first. Received and cancelled
  // orders fall through to no buttons, and so does a status this code does not know. The
  // canReceive flag in the order rows names the same three statuses, so a change here belongs
  // there too.
  if (status == "draft") return {"inventory.purchasing.placeOrder", "inventory.purchasing.receive"};
  if (status == "ordered") return {"inventory.purchasing.receive"};
  if (status == "partially_received") return {"inventory.purchasing.receiveRemaining"};
  return {};
}

// The statuses accepted as a filter, checked when one is set, recalled from the list memory or
// warmed. "all" is not among them: it is the value an unknown filter falls back to, and it becomes
// an empty status in the provider key.
const std::vector<std::string>& order_statuses() {
  static const std::vector<std::string> s = {"draft", "ordered", "partially_received", "received", "cancelled"};
  return s;
}

// Keyed by the branch id. There is no key for every branch, which is why the reorder view needs a
// chosen branch.
FutureProvider<std::vector<api::ReorderSuggestion>> reorderSuggestionsProvider("reorderSuggestionsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::purchasing_paths::reorder_suggestions_key(ref.key()));
  return ref.read(apiProvider)->purchasing().reorder_suggestions(ref.key());
});

// Keyed by the order id. The receive dialog and both functions that warm an order use this one
// provider, so an order read ahead is the one the dialog finds.
FutureProvider<api::PurchaseOrderFull> purchaseOrderProvider("purchaseOrderProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::purchasing_paths::get_purchase_order_key(ref.key()));
  return ref.read(apiProvider)->purchasing().get_purchase_order(ref.key());
});

// Also keyed by the order id, but read apart from the order: the receive dialog asks for the
// deliveries when their tab is warmed or opened, not when the order itself loads.
FutureProvider<std::vector<api::GoodsReceipt>> poReceiptsProvider("poReceiptsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::purchasing_paths::list_po_receipts_key(ref.key()));
  return ref.read(apiProvider)->purchasing().list_po_receipts(ref.key());
});

}  // namespace


// ---- orders ----------------------------------------------------------------------------------------------

PurchasingModel::PurchasingModel(QObject* parent)
    : ScreenModel(parent),
      rows_({"id", "reference", "supplier", "branch", "status", "statusCode", "expected", "created", "buttons",
             "canReceive", "canCancel"},
            "id"),
      suggestions_({"id", "supplier", "name", "onHand", "suggested"}, "id") {
  attach_as_made();
}

// Builds the key purchaseOrdersProvider takes apart. With no branch chosen and the filter on "all"
// it is the all-zero id and a bar with nothing after it; with branch b1 and "ordered" it is
// "b1|ordered". retry must invalidate exactly the key that reload watches, so both get it from
// here.
std::string PurchasingModel::orders_key() const {
  return (branch().empty() ? std::string("00000000-0000-0000-0000-000000000000") : branch()) + "|" +
         (status_filter_ == "all" ? std::string() : status_filter_);
}

// Reorder suggestions exist per branch, so without one the orders are shown instead. view_ itself
// keeps "reorder", and the view comes back once a branch is chosen.
QString PurchasingModel::shownView() const {
  return QString::fromStdString(view_ == "reorder" && branch().empty() ? std::string("orders") : view_);
}

// An unknown view name is ignored and the current view stays, unlike an unknown status, which
// turns into "all". No read is refreshed, because reload already follows the data of all three
// views. rowsChanged goes out as well since canExport answers by the view shown.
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
  if (next == status_filter_) return;
  // The filter is remembered before the reads are refreshed, because reload takes it back from the
  // list memory. In the other order the reload would restore the former filter and watch the
  // former key.
  status_filter_ = next;
  remember();
  emit viewChanged();
  refresh_reads();
}

// View and status are stored together under one name, so a change of either writes both. Without a
// container there is no memory to write to and the choice lives only in this model.
void PurchasingModel::remember() {
  if (attached()) {
    container()->read(dashListMemoryProvider)
        ->remember("inventory.purchasing", {{"view", view_}, {"status", status_filter_}});
  }
}

// Spreads the groups into three forms in one pass: a table per supplier group, one flat list that
// carries the supplier's title on each row, and the plain lines a new order is prefilled from.
// Table i belongs to group i, so the tables are brought to the number of groups before any rows
// are set.
void PurchasingModel::show_reorder(const std::vector<api::ReorderSuggestion>& groups) {
  const DashFormat f = container()->read(formatProvider);
  const auto with_unit = [&f](double q, const std::string& unit) { return qty_with_unit(f, q, unit); };
  std::vector<QVariantMap> flat;
  QVariantList out;
  // A table per group; kept while the number of groups stays, so a table shown is updated in place.
  if (reorder_tables_.size() != groups.size()) {
    reorder_tables_.clear();
    for (size_t i = 0; i < groups.size(); ++i) {
      auto table = std::make_unique<RecordListModel>(QList<QByteArray>{"id", "name", "onHand", "suggested"},
                                                     "id", this);
      // The tables are held by unique_ptr while reorderTable hands bare pointers to QML. Stating
      // C++ ownership keeps the QML engine's garbage collector from ever deleting one under the
      // model.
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
                      {"suggested", pq(with_unit(l.suggested_qty, l.unit))}});
      flat.push_back({{"id", pq(l.org_ingredient_id)},
                      {"supplier", title},
                      {"name", pq(l.ingredient_name)},
                      {"onHand", pq(with_unit(l.on_hand, l.unit))},
                      {"suggested", pq(with_unit(l.suggested_qty, l.unit))}});
      // These keys are a contract with PurchaseOrderDialogModel::prefill, which looks up
      // "org_ingredient_id" and "quantity" by name. The quantity travels as plain number text
      // without its unit, unlike the "suggested" text shown in the table, so that it can be parsed
      // again.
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
  // From here on a failed read no longer replaces the view: reload's callback turns to the error
  // state only while nothing is known. An empty answer counts as known too and gives the state
  // "empty".
  reorder_known_ = true;
  reorder_state_ = groups.empty() ? "empty" : "ready";
  reorder_error_.clear();
}

// Null for an index outside the groups. When the number of groups changes the old tables are
// destroyed, so a pointer taken from here has to be asked for again after reorderChanged.
QObject* PurchasingModel::reorderTable(int index) const {
  if (index < 0 || index >= static_cast<int>(reorder_tables_.size())) return nullptr;
  return reorder_tables_[static_cast<size_t>(index)].get();
}

void PurchasingModel::retryReorder() {
  if (attached() && !branch().empty()) container()->invalidate(reorderSuggestionsProvider, branch());
}

void PurchasingModel::warmReorder() {
  if (attached() && !branch().empty()) prefetch(*container(), reorderSuggestionsProvider, branch());
}

void PurchasingModel::retry() {
  if (attached()) container()->invalidate(purchaseOrdersProvider, orders_key());
}

void PurchasingModel::reload() {
  // What was chosen on this page before (forgotten when the organisation changes).
  if (attached()) {
    // The memory is read before anything else because the view and the filter decide what follows:
    // orders_key is built from status_filter_ when the orders are watched further down. Values are
    // checked again on the way in, so a remembered word that is no longer known falls back to
    // "orders" or "all".
    const DashMemo memo = container()->read(dashListMemoryProvider)->recall("inventory.purchasing");
    const std::string v = memo.string("view").value_or("orders");
    view_ = v == "suppliers" || v == "reorder" ? v : "orders";
    const std::string st = memo.string("status").value_or("all");
    const bool known = std::find(order_statuses().begin(), order_statuses().end(), st) != order_statuses().end();
    status_filter_ = known ? st : "all";
    emit_once_read(&PurchasingModel::viewChanged);
  }
  // All shown data is dropped before the new reads are followed, so rows of the former
  // organisation or branch never stand under the new one while it loads. The signals go out even
  // when there is no organisation and the function stops early, which leaves the page empty.
  rows_.setRows({});
  suggestions_.setRows({});
  reorder_groups_.clear();
  reorder_state_.clear();
  reorder_error_.clear();
  reorder_known_ = false;
  emit_once_read(&PurchasingModel::reorderChanged);
  orders_.clear();
  suppliers_.clear();
  emit_once_read(&PurchasingModel::rowsChanged);
  if (org().empty()) return;
  follow(inventorySuppliersProvider, org(), [this](const AsyncValue<std::vector<api::Supplier>>& v) {
    if (!v.has_value()) return;
    suppliers_ = *v.value;
    emit_once_read(&PurchasingModel::rowsChanged);
  });
  // Kept loaded while the page is shown: the purchase order dialog picks from it.
  follow(inventoryCatalogProvider, org(), [](const AsyncValue<std::vector<api::OrgIngredient>>&) {});
  if (!branch().empty()) {
    reorder_state_ = reorder_known_ ? reorder_state_ : "loading";
    follow(reorderSuggestionsProvider, branch(), [this](const AsyncValue<std::vector<api::ReorderSuggestion>>& v) {
      reorder_loading_ = v.is_loading();
      if (v.has_value()) {
        show_reorder(*v.value);
      } else if (v.has_error() && !v.is_loading() && !reorder_known_) {
        // Only a failure with nothing shown yet takes the view; a later one keeps the groups.
        reorder_state_ = "error";
        reorder_error_ = error_text(v.error);
      }
      emit_once_read(&PurchasingModel::reorderChanged);
    });
  }
  watch(purchaseOrdersProvider, orders_key(), [this](const AsyncValue<std::vector<api::PurchaseOrder>>& v) {
    if (!v.has_value()) return;
    // The orders are kept as received beside the rows made from them: canExport, workbook and
    // buttonSets work on orders_, while the rows hold text already formatted for display. An
    // answer without a value returns above and leaves both as they were.
    orders_ = *v.value;
    const DashFormat f = container()->read(formatProvider);
    std::vector<QVariantMap> out;
    for (const auto& o : orders_) {
      // The translated status is for reading and statusCode is the bare word for decisions. An
      // order that is partially received can still be received but no longer cancelled, since
      // goods have already come in against it.
      out.push_back({{"id", pq(o.id)},
                     {"reference", pq(po_reference(o.id, o.reference))},
                     {"supplier", pq(o.supplier_name.value_or(""))},
                     {"branch", pq(o.branch_name.value_or("\xe2\x80\x94"))},
                     {"status", pq(coded_label([this](const std::string& k) { return text(k); }, "inventory.purchasing.statuses.", o.status))},
                     {"statusCode", pq(o.status)},
                     {"expected", pq(o.expected_at ? f.fmt_date(*o.expected_at) : "\xe2\x80\x94")},
                     {"created", pq(f.fmt_date(o.created_at))},
                     {"buttons", order_buttons(o.status)},
                     {"canReceive", o.status == "draft" || o.status == "ordered" || o.status == "partially_received"},
                     {"canCancel", o.status == "draft" || o.status == "ordered"}});
    }
    rows_.setRows(std::move(out));
    emit_once_read(&PurchasingModel::rowsChanged);
  });
}

// Asks about the same list that workbook would write, the orders or else the suppliers. If the
// choice changes in one it has to change in the other, or the button would offer an empty sheet.
bool PurchasingModel::canExport() const {
  return shownView() == "orders" ? !orders_.empty() : !suppliers_.empty();
}

// Writes what is loaded now, so the orders sheet holds just the orders of the current branch and
// status filter. Dates go in as instants in date columns, and a missing expected date leaves its
// cell empty; a missing text, such as a supplier's phone, is written as a dash.
ExcelConfig PurchasingModel::workbook() const {
  ExcelConfig config;
  const std::string dash = "\xe2\x80\x94";
  if (shownView() == "orders") {
    using O = api::PurchaseOrder;
    const std::vector<ExcelColumn<O>> columns = {
        {text("inventory.purchasing.reference"), [](const O& o) { return LooseValue(po_reference(o.id, o.reference)); },
         ExcelColumnType::Text, 20},
        {text("inventory.purchasing.supplier"), [dash](const O& o) { return LooseValue(o.supplier_name.value_or(dash)); },
         ExcelColumnType::Text, 22},
        {text("inventory.purchasing.status"),
         [this](const O& o) { return LooseValue(coded_label([this](const std::string& k) { return text(k); }, "inventory.purchasing.statuses.", o.status)); }, ExcelColumnType::Text, 16},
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
      {text("inventory.purchasing.contactName"), [dash](const S& s) { return LooseValue(s.contact_name.value_or(dash)); },
       ExcelColumnType::Text, 22},
      {text("inventory.purchasing.email"), [dash](const S& s) { return LooseValue(s.email.value_or(dash)); },
       ExcelColumnType::Text, 26},
      {text("inventory.purchasing.phone"), [dash](const S& s) { return LooseValue(s.phone.value_or(dash)); },
       ExcelColumnType::Text, 18},
      {text("common.status"),
       [this](const S& s) { return LooseValue(text(s.is_active ? "common.active" : "common.inactive")); },
       ExcelColumnType::Text, 12}};
  config.file_base_name = "Palvo-Suppliers";
  const std::string title = text("inventory.purchasing.suppliers");
  config.sheets.push_back(ExcelSheet::of(title, title, columns, suppliers_));
  return config;
}

void PurchasingModel::exportExcel() {
  // exporting_ turns away a second press until the closing callback clears it. The guard handed to
  // the export lets it ask whether this model still exists.
  if (exporting_ || !attached()) return;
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

void PurchasingModel::place(const QString& id) {
  if (!canEdit()) return;
  const std::string oid = id.toStdString();
  // The id is set before the write starts so the row shows its progress at once. The same closure
  // serves success and failure, since a refused order that kept placing_ would show as being
  // placed for good.
  placing_ = oid;
  emit placingChanged();
  const auto done = [this] {
    // A later place took the spinner over; the first to end clears it.
    placing_.clear();
    emit placingChanged();
  };
  write<api::PurchaseOrder>([oid](api::DashboardApi& a) { return a.purchasing().submit_purchase_order(oid); },
                            stock_prefixes(), [done](const api::PurchaseOrder&) { done(); },
                            WriteNotice{"inventory.purchasing.orderPlaced"}, [done](std::exception_ptr) { done(); });
}

void PurchasingModel::cancelOrder(const QString& id) {
  if (!canEdit()) return;
  const std::string oid = id.toStdString();
  write<api::PurchaseOrder>([oid](api::DashboardApi& a) { return a.purchasing().cancel_purchase_order(oid); },
                            stock_prefixes(), {}, WriteNotice{"common.done"});
}

// One set of buttons per status present among the loaded orders, in the order the statuses first
// appear. Orders that are draft, draft, ordered and received give two sets: the draft's two
// buttons and the ordered one's single button. Received adds none because its set is empty.
QVariantList PurchasingModel::buttonSets() const {
  QVariantList out;
  std::vector<std::string> seen;
  for (const auto& o : orders_) {
    const QStringList set = order_buttons(o.status);
    if (set.isEmpty() || std::find(seen.begin(), seen.end(), o.status) != seen.end()) continue;
    seen.push_back(o.status);
    out.push_back(set);
  }
  return out;
}

void PurchasingModel::warmOrder(const QString& id) {
  if (attached() && !id.isEmpty()) prefetch(*container(), purchaseOrderProvider, id.toStdString());
}

// Reads ahead the list that choosing this status would show. The key has to come out the same as
// orders_key would build it after the choice, or the page would miss what was warmed; an unknown
// status, "all" included, leaves the part after the bar empty.
void PurchasingModel::warmStatus(const QString& status) {
  if (!attached() || org().empty()) return;
  const std::string st = status.toStdString();
  const std::string b = branch().empty() ? std::string("00000000-0000-0000-0000-000000000000") : branch();
  const bool known = std::find(order_statuses().begin(), order_statuses().end(), st) != order_statuses().end();
  prefetch(*container(), purchaseOrdersProvider, b + "|" + (known ? st : std::string()));
}

// ---- new order -----------------------------------------------------------------------------------------

std::string po_reference(const std::string& id, const std::optional<std::string>& reference) {
  if (reference && !reference->empty()) return *reference;
  return "#" + id.substr(0, std::min<size_t>(8, id.size()));
}

// Always two decimals and no thousands separator: 1205 gives "12.05". The sign is written apart
// from the digits because -5 divided by 100 is 0 and would lose it; this way it reads "-0.05".
// Negating in unsigned arithmetic keeps even the lowest int64 value defined.
std::string piastres_to_egp_fixed(int64_t piastres) {
  const bool negative = piastres < 0;
  // Written from the whole number so no binary rounding creeps in.
  const uint64_t a = negative ? 0 - static_cast<uint64_t>(piastres) : static_cast<uint64_t>(piastres);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s%llu.%02llu", negative ? "-" : "", static_cast<unsigned long long>(a / 100),
                static_cast<unsigned long long>(a % 100));
  return buf;
}

PurchaseOrderDialogModel::PurchaseOrderDialogModel(QObject* parent) : ScreenModel(parent) {
  lines_.push_back(new_line());
}

// Only the lists to choose from are renewed. Supplier, date, reference and lines are left alone,
// so a refresh of the reads does not wipe an order being typed; reset does that.
void PurchaseOrderDialogModel::reload() {
  suppliers_.clear();
  ingredients_.clear();
  emit_once_read(&PurchaseOrderDialogModel::listsChanged);
  if (org().empty()) return;
  follow(inventorySuppliersProvider, org(), [this](const AsyncValue<std::vector<api::Supplier>>& v) {
    if (!v.has_value()) return;
    suppliers_.clear();
    for (const auto& s : *v.value)
      if (s.is_active) suppliers_.push_back(QVariantMap{{"value", pq(s.id)}, {"label", pq(s.name)}});
    emit_once_read(&PurchaseOrderDialogModel::listsChanged);
  });
  follow(inventoryCatalogProvider, org(), [this](const AsyncValue<std::vector<api::OrgIngredient>>& v) {
    if (!v.has_value()) return;
    catalog_ = *v.value;
    ingredients_.clear();
    for (const auto& i : catalog_) ingredients_.push_back(QVariantMap{{"value", pq(i.id)}, {"label", pq(i.name)}});
    // Lines prefilled before the catalogue came get their units and estimates now.
    for (auto& l : lines_) {
      // A unit already on the line stays, because it may be one the person chose. Only an empty
      // one takes the ingredient's own unit.
      if (l.unit.empty())
        if (const auto* i = ingredient_of(l)) l.unit = i->unit;
      estimate(l);
    }
    emit_once_read(&PurchaseOrderDialogModel::listsChanged);
    emit_once_read(&PurchaseOrderDialogModel::formChanged);
  });
}

// Null when no ingredient is chosen and also when the catalogue has not come yet or does not hold
// the id, so callers must expect it on a line that does have an ingredient. The pointer leads into
// catalog_ and does not outlive the next catalogue answer; use it at once and do not keep it.
const api::OrgIngredient* PurchaseOrderDialogModel::ingredient_of(const Line& l) const {
  if (l.ingredient.empty()) return nullptr;
  for (const auto& i : catalog_)
    if (i.id == l.ingredient) return &i;
  return nullptr;
}

// A total never typed follows the catalogue's cost of what is ordered, and is
// cleared when no estimate can be made.
void PurchaseOrderDialogModel::estimate(Line& l) const {
  // hand is set once a total has been typed, and from then on the typed figure wins over any
  // change of ingredient, unit or quantity. The catalogue's cost is per the ingredient's own unit
  // while the line may be ordered in another, which is why both units go to the rule.
  if (l.hand) return;
  const auto* i = ingredient_of(l);
  std::optional<int64_t> piastres;
  const double q = ::palvo::kit::parse_input_number(QString::fromStdString(l.quantity));
  if (i && std::isfinite(q) && q > 0) piastres = rules::estimate_line_total(i->cost_per_unit, q, l.unit, i->unit);
  l.total = piastres && i ? piastres_to_egp_fixed(*piastres) : std::string();
}

// None for a total that does not read, is negative or exceeds kMaxQuantity; zero is accepted. The
// validity of a line, its unit cost, the order's sum and the request all take the total from here,
// so they cannot disagree on it.
std::optional<int64_t> PurchaseOrderDialogModel::line_piastres(const Line& l) const {
  const double v = ::palvo::kit::parse_input_number(QString::fromStdString(l.total));
  if (!std::isfinite(v) || v < 0 || v > kMaxQuantity) return std::nullopt;
  return egp_to_piastres(v);
}

// A valid line has an ingredient, a quantity above zero and at most kMaxQuantity, and a readable
// total. submit relies on the last part when it takes line_piastres without checking it again. The
// catalogue is not asked, so a prefilled line can be valid before the catalogue has loaded.
bool PurchaseOrderDialogModel::valid(const Line& l) const {
  const double q = ::palvo::kit::parse_input_number(QString::fromStdString(l.quantity));
  return !l.ingredient.empty() && std::isfinite(q) && q > 0 && q <= kMaxQuantity && line_piastres(l).has_value();
}

// Starts from reset, so nothing of an earlier order is left, including totals marked as typed by
// hand. With no lines given, the blank line made by reset stays. If the catalogue is not there
// yet, units and totals remain empty and reload's catalogue callback fills them in.
void PurchaseOrderDialogModel::prefill(const QString& supplierId, const QVariantList& lines) {
  reset();
  supplier_ = supplierId.toStdString();
  std::vector<Line> out;
  for (const auto& v : lines) {
    const QVariantMap m = v.toMap();
    Line l = new_line();
    l.ingredient = m.value("org_ingredient_id").toString().toStdString();
    if (const auto* i = ingredient_of(l)) l.unit = i->unit;
    // The quantity as proposed, written the shortest way (3, not 3.0).
    const QVariant q = m.value("quantity");
    bool number = false;
    // Text is read by the same rules as typed input, anything else as a plain number. A quantity
    // that does not read leaves the box empty, and the line then holds the order as unfinished
    // until one is typed.
    const double d = q.typeId() == QMetaType::QString ? ::palvo::kit::parse_input_number(q.toString()) : q.toDouble(&number);
    l.quantity = std::isfinite(d) ? number_text(d) : std::string();
    estimate(l);
    out.push_back(std::move(l));
  }
  if (!out.empty()) lines_ = std::move(out);
  emit formChanged();
}

void PurchaseOrderDialogModel::setSupplierId(const QString& v) {
  supplier_ = v.toStdString();
  emit formChanged();
}
void PurchaseOrderDialogModel::setExpectedDay(const QString& v) {
  expected_ = v.toStdString();
  emit formChanged();
}
void PurchaseOrderDialogModel::setReference(const QString& v) {
  reference_ = v.toStdString();
  emit formChanged();
}

QString PurchaseOrderDialogModel::today() const {
  if (!attached()) return {};
  const WallClock now = container()->read(formatProvider).cairo_now();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", now.year, now.month, now.day);
  return buf;
}

// Builds every row afresh from the typed text. The units offered come from the ingredient's own
// unit, so a line whose ingredient is not found has none to choose from and its unit box is off.
// The unit cost is shown only when both total and quantity read, otherwise a dash. An empty box
// carries no error, though the line still counts as not valid.
QVariantList PurchaseOrderDialogModel::lines() const {
  QVariantList out;
  if (!attached()) return out;
  const DashFormat f = container()->read(formatProvider);
  for (const auto& l : lines_) {
    const auto* i = ingredient_of(l);
    QStringList units;
    QVariantList unit_options;
    if (i)
      for (const auto& u : rules::units_of(i->unit)) {
        units.push_back(pq(u));
        unit_options.push_back(QVariantMap{{"value", pq(u)}, {"label", pq(f.unit_label(u))}});
      }
    const auto piastres = line_piastres(l);
    const double q = ::palvo::kit::parse_input_number(QString::fromStdString(l.quantity));
    std::optional<double> unit_cost;
    if (piastres && std::isfinite(q)) unit_cost = rules::unit_cost_from_total(*piastres, q);
    out.push_back(QVariantMap{{"id", l.id},
                              {"ingredient", pq(l.ingredient)},
                              {"unit", pq(l.unit)},
                              {"units", units},
                              {"unitOptions", unit_options},
                              {"unitWord", pq(f.unit_label(l.unit))},
                              {"unitEnabled", i != nullptr},
                              {"quantity", pq(l.quantity)},
                              {"total", pq(l.total)},
                              {"unitCost", pq(unit_cost ? format_unit_cost(f, *unit_cost) : "\xe2\x80\x94")},
                              {"valid", valid(l)},
                              // What a typed value needs to be read; nothing while it is empty.
                              {"quantityError", !l.quantity.empty() && !(std::isfinite(q) && q > 0 && q <= kMaxQuantity)
                                                    ? qtext("inventory.purchasing.lineQtyInvalid") : QString()},
                              {"totalError", !l.total.empty() && !piastres ? qtext("inventory.purchasing.lineTotalInvalid") : QString()}});
  }
  return out;
}

// A line the person began (an ingredient chosen, a quantity or a total
// typed) that is not valid: sent without it, the order would leave out what
// the dialog shows, so it holds the order instead. A new blank line is none.
std::optional<size_t> PurchaseOrderDialogModel::unfinished_line() const {
  const auto typed = [](const std::string& t) { return t.find_first_not_of(" \t\r\n") != std::string::npos; };
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    // An estimated total does not make a line begun, only one typed by hand does, and text of
    // nothing but spaces counts as not typed. A line with an ingredient chosen and no quantity is
    // begun and not valid, so its index is returned.
    const bool begun = !l.ingredient.empty() || typed(l.quantity) || (l.hand && typed(l.total));
    if (begun && !valid(l)) return i;
  }
  return std::nullopt;
}

bool PurchaseOrderDialogModel::canSave() const {
  // Besides the right to create orders it takes two things: no line left half done, and at least
  // one valid line. The second check is needed because a dialog holding only blank lines has
  // nothing unfinished either.
  if (busy() || !can("purchasing.orders.create")) return false;
  if (unfinished_line()) return false;
  return std::any_of(lines_.begin(), lines_.end(), [this](const Line& l) { return valid(l); });
}

QString PurchaseOrderDialogModel::blockedReason() const {
  if (busy() || canSave()) return {};
  if (!can("purchasing.orders.create")) return qtext("inventory.purchasing.noCreateRight");
  if (const auto i = unfinished_line()) {
    Json args = Json::object();
    args.add("n", static_cast<int64_t>(*i + 1));
    return qtext("inventory.purchasing.lineIncomplete", args);
  }
  return qtext("inventory.purchasing.needLine");
}

// Only a note: a missing supplier does not block the save, and submit then sends the supplier as
// null.
QString PurchaseOrderDialogModel::supplierNote() const {
  return supplier_.empty() ? qtext("inventory.purchasing.noSupplierChosen") : QString();
}

// Summed in whole piastres, with no fractions to drift, and turned into a double only at the end.
// A line whose total does not read adds nothing.
double PurchaseOrderDialogModel::total() const {
  int64_t t = 0;
  for (const auto& l : lines_)
    if (auto v = line_piastres(l)) t += *v;
  return static_cast<double>(t);
}

void PurchaseOrderDialogModel::addLine() {
  lines_.push_back(new_line());
  emit formChanged();
}

// Goes by the line's id, while setLine goes by its position: positions shift when a line above is
// removed, the id does not. The last line may be removed as well; the order then cannot be saved
// until a line is added.
void PurchaseOrderDialogModel::removeLine(int lineId) {
  const auto it = std::find_if(lines_.begin(), lines_.end(), [lineId](const Line& l) { return l.id == lineId; });
  if (it == lines_.end()) return;
  lines_.erase(it);
  emit formChanged();
}

void PurchaseOrderDialogModel::setLine(int index, const QString& field, const QString& value) {
  if (index < 0 || index >= static_cast<int>(lines_.size())) return;
  Line& l = lines_[static_cast<size_t>(index)];
  const std::string v = value.toStdString();
  // Another ingredient brings its own unit, since the one chosen before may not fit it. An unknown
  // field name leaves the line untouched and emits nothing.
  if (field == "ingredient") {
    l.ingredient = v;
    const auto* i = ingredient_of(l);
    l.unit = i ? i->unit : std::string();
  } else if (field == "unit") {
    l.unit = v;
  } else if (field == "quantity") {
    l.quantity = v;
  } else if (field == "total") {
    l.total = v;
    // Marks the total as the person's own, so the estimate below leaves it alone. Emptying the box
    // keeps the mark: the line then waits for a typed total until the form is reset.
    l.hand = true;
  } else {
    return;
  }
  // Run after each change because ingredient, unit and quantity all bear on the estimate. For a
  // total just typed it returns at once.
  estimate(l);
  emit formChanged();
}

void PurchaseOrderDialogModel::reset() {
  supplier_.clear();
  expected_.clear();
  reference_.clear();
  counter_ = 0;
  lines_ = {new_line()};
  emit formChanged();
}

void PurchaseOrderDialogModel::submit() {
  // Checked again here, so a call made while a write is running or a line is unfinished sends
  // nothing. Optional parts left empty are named in explicit_nulls, which marks them as null on
  // purpose instead of merely unset.
  if (!canSave() || !attached()) return;
  api::CreatePurchaseOrderRequest body;
  if (!supplier_.empty())
    body.supplier_id = supplier_;
  else
    body.explicit_nulls.insert("supplier_id");
  int y = 0, m = 0, d = 0;
  // The month is passed counted from zero: "2025-03-09" is read as 2025, 3, 9 and handed on as
  // 2025, 2, 9. Text that does not yield three numbers is treated as no expected date.
  if (!expected_.empty() && std::sscanf(expected_.c_str(), "%d-%d-%d", &y, &m, &d) == 3) {
    // The last moment of that business day.
    const Json iso = Json(container()->read(formatProvider).cairo_date_iso(y, m - 1, d, true));
    body.expected_at = api::rd_date_time(&iso, "expected_at");
  } else {
    body.explicit_nulls.insert("expected_at");
  }
  // Spaces around the reference are cut, so " PO 7 " is sent as "PO 7". One made of nothing but
  // spaces is sent as null, and the order then shows under its short id.
  const auto a = reference_.find_first_not_of(" \t\r\n");
  if (a != std::string::npos)
    body.reference = reference_.substr(a, reference_.find_last_not_of(" \t\r\n") - a + 1);
  else
    body.explicit_nulls.insert("reference");
  for (const auto& l : lines_) {
    // canSave has already refused lines that were begun but not valid, so the ones skipped here
    // are those the person never started.
    if (!valid(l)) continue;
    const auto* i = ingredient_of(l);
    // The unit is the line's own, else the ingredient's, else "pcs". The fallbacks matter for a
    // line that is valid while its unit is still empty, as can happen when the catalogue has not
    // arrived.
    api::POLineInput line{.line_cost = *line_piastres(l),
                          .org_ingredient_id = l.ingredient,
                          .purchase_unit = !l.unit.empty() ? l.unit : i ? i->unit : std::string("pcs"),
                          .quantity_ordered = ::palvo::kit::parse_input_number(QString::fromStdString(l.quantity))};
    line.explicit_nulls.insert("units_per_purchase_unit");
    body.lines.push_back(std::move(line));
  }
  const std::string branch_id = branch();
  // The closure holds its own copies of the request and the branch, so edits made while it runs do
  // not change what is sent. The form is not cleared on success; the saved signal tells the screen
  // the new order's id.
  write<api::PurchaseOrderFull>(
      [body, branch_id](api::DashboardApi& api) { return api.purchasing().create_purchase_order(body, branch_id); },
      stock_prefixes(), [this](const api::PurchaseOrderFull& o) { emit saved(pq(o.id)); },
      WriteNotice{"inventory.purchasing.newOrder"});
}

// ---- receive -------------------------------------------------------------------------------------------

ReceiveOrderModel::ReceiveOrderModel(QObject* parent) : ScreenModel(parent) {}

// Forgets everything about the former order before the new reads start. Clearing signature_
// matters even when the same order is opened again: with the old one kept, the unchanged order
// would not be seeded and the quantity boxes would stay empty.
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
  // The stale answer is dropped first, then the read ahead starts, so what it fetches is new. The
  // mark stops repeated hovering from reading again; showHistory takes it away when the tab is
  // opened, and the next hover may warm afresh.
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
  // Once opened, the deliveries are followed by reload for as long as this order is shown, so a
  // later visit needs only the invalidation above. The first visit refreshes the reads because
  // reload skips the deliveries while history_open_ is false.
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
  // Quantities other than zero carry their sign, so goods that came in and goods sent back can be
  // told apart. In the lines below a dash means that no cost is known, which differs from a cost
  // of zero shown as money. If the receiver's name is missing, the stored received_by stands in
  // for it.
  signed_qty.sign = SignDisplay::ExceptZero;
  receipts_.clear();
  for (const auto& g : list) {
    QVariantList lines;
    for (const auto& l : g.lines) {
      lines.push_back(QVariantMap{
          {"id", pq(l.id)},
          {"name", pq(l.ingredient_name)},
          {"quantity", pq(::palvo::kit::dashFigure(f.fmt_number(l.quantity, signed_qty)))},
          {"cost", pq(l.line_cost ? ::palvo::kit::dashFigure(f.fmt_money(static_cast<double>(*l.line_cost))) : dash)},
          {"unitCost", pq(l.unit_cost_exact ? ::palvo::kit::dashFigure(format_unit_cost(f, *l.unit_cost_exact)) : dash)}});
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
      // A value wins over an error that comes with it, so deliveries once read stay on show when a
      // later read fails. While a failed read is tried again the state stays "error" and only
      // history_retrying_ tells that something is under way, so the message does not flicker to
      // "loading" and back.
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
      emit_once_read(&ReceiveOrderModel::historyChanged);
    });
  }
  watch(purchaseOrderProvider, id_, [this](const AsyncValue<api::PurchaseOrderFull>& v) {
    if (!v.has_value()) {
      // Only a first read that failed is shown as a failure; a kept order stays.
      const QString error = v.has_error() && !v.is_loading() && !order_ ? error_text(v.error) : QString();
      if (error != load_error_) {
        load_error_ = error;
        emit_once_read(&ReceiveOrderModel::formChanged);
      }
      return;
    }
    load_error_.clear();
    order_ = *v.value;
    // The whole order written as JSON serves as its fingerprint. A new read that brings the same
    // order leaves the typed quantities and totals alone; one that differs, say after a delivery
    // booked elsewhere, seeds the boxes again because the remainders may have changed.
    const std::string signature = json::write(order_->to_json());
    if (signature != signature_) {
      signature_ = signature;
      seed();
    }
    emit_once_read(&ReceiveOrderModel::formChanged);
  });
}

// What was typed gives way to each open line's remainder, the totals to none.
void ReceiveOrderModel::seed() {
  typed_.clear();
  totals_.clear();
  for (const auto& l : order_->lines) {
    // With 10 ordered and 4 received the box starts at "6". A line received in full or beyond
    // starts empty, so it adds nothing to the receipt.
    const double remain = l.quantity_ordered - l.quantity_received;
    typed_[l.id] = remain > 0 ? number_text(remain) : std::string();
  }
  // Sent apart from formChanged, so the screen can tell that the typed texts themselves were
  // replaced and not just that something about the form changed.
  emit_once_read(&ReceiveOrderModel::reseeded);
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
    const CountText c = read_quantity(text);
    // What the typed quantity costs at the order's price, by the delivery-cost
    // rule (quantities to 3 decimals, whole piastres): the total's placeholder.
    std::string expected = "\xe2\x80\x94";
    if (c.value && std::isfinite(*c.value) && *c.value > 0) {
      if (const auto piastres = rules::delivery_cost(*c.value, std::nullopt, std::nullopt, l.line_cost, l.quantity_ordered))
        expected = piastres_to_egp_fixed(*piastres);
    }
    const auto tt = totals_.find(l.id);
    const std::string total = tt == totals_.end() ? std::string() : tt->second;
    const bool total_invalid = !read_quantity(total).blank && !invoice_total(total);
    // More than is left to come on an open line: said before the receipt goes,
    // which still sends it as typed (the service decides).
    QString over;
    // The small allowance absorbs binary rounding: 0.3 ordered less 0.1 received leaves
    // 0.19999999999999998, and a typed 0.2 would otherwise be called too much. This is a warning
    // only; canReceive does not look at it.
    if (!past && remain > 0 && c.value && *c.value > remain + 1e-9) {
      // The figure and its unit never part at a line's end ("1" over "kg").
      std::string left = f.fmt_quantity(remain, l.purchase_unit, three);
      for (size_t at = left.find(' '); at != std::string::npos; at = left.find(' ', at)) left.replace(at, 1, "\xC2\xA0");
      Json args = Json::object();
      args.add("qty", ::palvo::kit::dashFigure(left));
      over = qtext("inventory.purchasing.overRemaining", args);
    }
    out.push_back(QVariantMap{{"id", pq(l.id)},
                              {"name", pq(l.ingredient_name)},
                              {"unit", pq(f.unit_label(l.purchase_unit))},
                              {"ordered", figure(l.quantity_ordered)},
                              {"orderedQty", pq(::palvo::kit::dashFigure(f.fmt_quantity(l.quantity_ordered, l.purchase_unit, three)))},
                              {"received", figure(l.quantity_received)},
                              {"remaining", figure(remain)},
                              // Nothing left on the line, or the order takes no more: no inputs.
                              {"off", past || !(remain > 0)},
                              {"quantity", pq(text)},
                              {"invalid", !c.usable()},
                              {"negative", c.negative},
                              {"total", pq(total)},
                              {"expected", pq(expected)},
                              {"totalInvalid", total_invalid},
                              // The words each box says of what it holds, under that box.
                              {"quantityError", c.negative  ? qtext("inventory.stocktakes.belowZero")
                                                : c.invalid ? qtext("inventory.stocktakes.invalid")
                                                            : QString()},
                              {"totalError", !total_invalid ? QString()
                                             : std::isfinite(::palvo::kit::parse_input_number(pq(total)))
                                                 ? qtext("inventory.stocktakes.belowZero")
                                                 : qtext("inventory.purchasing.totalInvalid")},
                              {"over", over}});
  }
  return out;
}

// False until the order has loaded. Drafts still take goods, in line with the receive button their
// row offers.
bool ReceiveOrderModel::pastReceiving() const {
  if (!order_) return false;
  const std::string& st = order_->status;
  return st == "received" || st == "cancelled";
}

// One entry that cannot be used blocks the whole receipt, even when the other lines are fine, so
// that no line is silently left out. Beyond that at least one quantity must be above zero, or
// there would be nothing to send.
bool ReceiveOrderModel::canReceive() const {
  if (!order_ || busy() || !can("purchasing.orders.edit") || pastReceiving()) return false;
  bool any = false;
  for (const auto& l : order_->lines) {
    const auto t = typed_.find(l.id);
    if (t == typed_.end()) continue;
    const CountText c = read_quantity(t->second);
    if (!c.usable()) return false;
    // An invoice total that cannot be read blocks the receipt rather than falling back to the order's price.
    if (const auto tt = totals_.find(l.id); tt != totals_.end() && !read_quantity(tt->second).blank &&
                                            !invoice_total(tt->second))
      return false;
    any = any || (c.value && *c.value > 0);
  }
  return any;
}

// The text is kept as typed and judged only when lines, canReceive or receive read it, so a
// half-typed number stays in its box and shows its error there.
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
  // seed also clears the invoice totals, since a total typed for another quantity would no longer
  // belong to the refilled one.
  seed();
  emit formChanged();
}

void ReceiveOrderModel::receive() {
  if (!canReceive()) return;
  api::ReceivePurchaseOrderRequest body;
  for (const auto& l : order_->lines) {
    const auto t = typed_.find(l.id);
    if (t == typed_.end()) continue;
    const auto v = read_quantity(t->second).value;
    // Lines with nothing or zero typed are left out of the request, so a partial delivery names
    // only what came.
    if (!v || *v <= 0) continue;
    api::ReceiveLineInput line{.line_id = l.id, .quantity_received = *v};
    const auto tt = totals_.find(l.id);
    // canReceive has refused totals that are typed but do not read, so no cost here means the box
    // was left blank. line_cost is then sent as null instead of zero, which would say the goods
    // were free.
    const auto cost = tt == totals_.end() ? std::nullopt : invoice_total(tt->second);
    if (cost)
      line.line_cost = *cost;
    else
      line.explicit_nulls.insert("line_cost");
    line.explicit_nulls.insert("unit_cost");
    body.lines.push_back(std::move(line));
  }
  const std::string id = id_;
  write<api::PurchaseOrderFull>(
      [body, id](api::DashboardApi& a) { return a.purchasing().receive_purchase_order(body, id); }, stock_prefixes(),
      [this](const api::PurchaseOrderFull& o) {
        // The reply already holds the order as it stands after the receipt, so it is shown without
        // waiting for another read. signature_ still describes the order before it, so the next
        // read that brings the changed order seeds the boxes with the new remainders.
        order_ = o;
        typed_.clear();
        totals_.clear();
        emit formChanged();
        emit received();
      },
      WriteNotice{"inventory.purchasing.receive"});
}

// Opening the purchasing page soon: the suppliers, the catalogue and the orders of
// the branch (or of every branch without one), every status, read ahead.
void warm_purchasing(Container& container, const std::string& org_id, const std::string& branch_id) {
  // Without an organisation there is nothing to key the lists by. The orders key ends in a bare
  // bar, the same form orders_key gives for the filter "all", so the page finds the warmed list
  // under that filter.
  if (org_id.empty()) return;
  prefetch(container, inventorySuppliersProvider, org_id);
  prefetch(container, inventoryCatalogProvider, org_id);
  prefetch(container, purchaseOrdersProvider, branch_or_every(branch_id) + "|");
}

// The order a receive button elsewhere (the today page) is about to open.
void warm_purchase_order(Container& container, const std::string& order_id) {
  prefetch(container, purchaseOrderProvider, order_id);
}

}  // namespace palvo::app::inventory
