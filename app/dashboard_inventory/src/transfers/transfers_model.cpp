// The transfers page: the tabs and direction, the list and the differences, the drawer, the export
// and the steps taken from a row.

#include "transfers/transfer_models.h"
#include "transfers/transfer_helpers.h"

#include "shared/inventory_export.h"
#include "shared/inventory_providers.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/format/period.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/kit/kit_text.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace palvo::app::inventory {

namespace {

// Shown in the differences table where a row has no value or no note.
const char* const kDash = "\xe2\x80\x94";

}  // namespace

TransfersModel::TransfersModel(QObject* parent)
    : ScreenModel(parent),
      rows_({"id", "reference", "date", "route", "from", "to", "fromWarehouse", "toWarehouse", "items", "status",
             "statusCode", "canAccept", "canDecline", "canDispatch", "canReceive", "canCancel"},
            "id"),
      differences_({"id", "reference", "receivedAt", "route", "from", "to", "ingredient", "difference", "value", "note"},
                   "id") {
  // canExport is announced again after each of these signals, so code that emits one of them need
  // not emit canExportChanged too.
  for (auto changed : {&TransfersModel::filterChanged, &TransfersModel::listChanged, &TransfersModel::exportingChanged})
    connect(this, changed, this, &TransfersModel::canExportChanged);
}

// The key has the shape reload builds for the "all" tab with no direction; a key spelled otherwise
// would warm an entry that the page does not read. An empty organisation or branch skips its own
// part only.
void warm_transfers(Container& c, const std::string& org, const std::string& branch) {
  if (!org.empty()) prefetch(c, branchesProvider);
  if (!branch.empty()) prefetch(c, transfersProvider, branch + "||");
}

// An unknown tab becomes "all". The choice is remembered before the reads are refreshed, because
// reload takes the tab back from the list memory and would otherwise return to the previous one.
void TransfersModel::setTab(const QString& v) {
  static const std::vector<std::string> tabs = {"all",      "requested", "draft",      "dispatched",
                                                "received", "cancelled", "differences"};
  const std::string t = v.toStdString();
  tab_ = std::find(tabs.begin(), tabs.end(), t) != tabs.end() ? t : "all";
  remember_filters();
  emit filterChanged();
  refresh_reads();
}

// Tab and direction are written together, so changing one keeps the other. Before the model is
// attached there is no memory to write to, and the choice stays in the fields only.
void TransfersModel::remember_filters() {
  if (attached())
    container()->read(dashListMemoryProvider)->remember("inventory.transfers", {{"tab", tab_}, {"dir", direction_}});
}

// Any word other than the two known ones clears the direction, which then means transfers both
// ways. The order of steps matters as in setTab.
void TransfersModel::setDirection(const QString& v) {
  const std::string d = v.toStdString();
  direction_ = d == "incoming" || d == "outgoing" ? d : "";
  remember_filters();
  emit filterChanged();
  refresh_reads();
}

// Restores the filters, empties everything shown, then starts the reads for either the differences
// or the transfers. The keys are cleared before the organisation is checked, so without an
// organisation retry finds nothing to invalidate.
void TransfersModel::reload() {
  // The tab and direction chosen on this page before (forgotten when the organisation changes).
  if (attached()) {
    static const std::vector<std::string> tabs = {"all",      "requested", "draft",      "dispatched",
                                                  "received", "cancelled", "differences"};
    const DashMemo memo = container()->read(dashListMemoryProvider)->recall("inventory.transfers");
    // Remembered words pass the same check as in the setters; missing or unknown ones become "all"
    // and no direction.
    const std::string t = memo.string("tab").value_or("all");
    const std::string d = memo.string("dir").value_or("");
    const std::string tab = std::find(tabs.begin(), tabs.end(), t) != tabs.end() ? t : "all";
    const std::string dir = d == "incoming" || d == "outgoing" ? d : "";
    // The signal goes out only when the restored filters differ from the current ones.
    if (tab != tab_ || dir != direction_) {
      tab_ = tab;
      direction_ = dir;
      emit_once_read(&TransfersModel::filterChanged);
    }
  }
  rows_.setRows({});
  differences_.setRows({});
  list_.clear();
  places_.clear();
  authz_at_.clear();
  list_key_.clear();
  differences_key_.clear();
  if (org().empty()) return;
  if (tab_ == "differences") {
    // The period is read once, not watched, so the key keeps these dates until reload runs again.
    const PeriodRange p = container()->read(periodRangeProvider);
    differences_key_ = org() + "|" + p.from + "|" + p.to;
    watch(transferDifferencesProvider, differences_key_,
          [this](const AsyncValue<std::vector<api::TransferDifferenceRow>>& v) {
            // A state without a value, such as a first load, leaves the rows as they are.
            if (!v.has_value()) return;
            const DashFormat f = container()->read(formatProvider);
            std::vector<QVariantMap> out;
            for (const auto& d : *v.value) {
              // The id joins transfer and ingredient, since one transfer can differ on several
              // ingredients and its id alone would then repeat.
              out.push_back(
                  {{"id", tq(d.transfer_id + ":" + d.org_ingredient_id)},
                   {"reference", tq(d.reference)},
                   {"receivedAt", tq(f.fmt_date_time(d.received_at))},
                   {"route", tq(d.source_branch_name + " \xe2\x86\x92 " + d.destination_branch_name)},
                   {"from", tq(d.source_branch_name)},
                   {"to", tq(d.destination_branch_name)},
                   {"ingredient", tq(d.ingredient_name)},
                   {"difference", tq(signed_qty_with_unit(f, d.difference, d.unit))},
                   {"value", tq(d.value_difference ? f.fmt_money_signed(static_cast<double>(*d.value_difference)) : kDash)},
                   {"note", tq(d.note.value_or(kDash))}});
            }
            differences_.setRows(std::move(out));
          });
    return;
  }
  // "all" is not a status; it becomes an empty field, which transfersProvider reads as no filter.
  const std::string status = tab_ == "all" ? "" : tab_;
  // The order of the fields must match the positions transfersProvider reads. The "draft" tab with
  // incoming transfers gives the branch part followed by "|incoming|draft".
  list_key_ = branch_or_every(branch()) + "|" + direction_ + "|" + status;
  watch(transfersProvider, list_key_, [this](const AsyncValue<std::vector<api::StockTransfer>>& v) {
    if (!v.has_value()) return;
    list_ = *v.value;
    show_rows();
  });
  // The steps offered follow the places where the user acts and the permissions at each.
  follow(activeBranchesProvider, std::string(), [this](const std::optional<std::vector<BranchRecord>>& v) {
    // When the branches are absent the set stays empty, and transfer_actions then offers no step
    // on any row.
    std::set<std::string> places;
    if (v)
      for (const auto& b : *v) places.insert(b.id);
    // Places already in places_ were followed on an earlier call, so only new ones get a follow;
    // otherwise each change of the branches would add another callback for the same place.
    for (const auto& id : places) {
      if (places_.count(id) != 0) continue;
      follow(authzAtProvider, id, [this, id](const AsyncValue<Authz>& a) {
        // While permissions are loading again the last known ones stay in force, so the offered
        // steps do not come and go. Once a read has settled on an error the entry is dropped, and
        // steps_of refuses that place.
        if (a.has_value() && !a.is_loading()) authz_at_.insert_or_assign(id, *a.value);
        else if (a.has_error() && !a.is_loading()) authz_at_.erase(id);
        show_rows();
      });
    }
    // Replaced only after the loop, which needs the old set to tell which places are new. A place
    // that is gone may keep its entry in authz_at_, but transfer_actions checks places_ first.
    places_ = std::move(places);
    show_rows();
  });
}

// A place whose permissions have not arrived counts as not permitted, so a step appears only once
// its branch has answered.
TransferSteps TransfersModel::steps_of(const api::StockTransfer& t) const {
  return transfer_actions(t, places_, [this](const std::string& capability, const std::string& at) {
    const auto a = authz_at_.find(at);
    return a != authz_at_.end() && a->second.can(capability);
  });
}

// Only the known statuses have a text of their own; any other is shown as its raw word instead of
// looking up a missing text.
std::string TransfersModel::status_label(const std::string& status) const {
  static const std::set<std::string> known = {"requested", "draft", "dispatched", "received", "cancelled"};
  return known.count(status) != 0 ? text("inventory.transfers.status." + status) : status;
}

// Runs whenever the list, the places or the permissions at a place change, in whatever order they
// arrive. Each run rebuilds all rows from the current state, so an early run simply shows fewer
// steps.
void TransfersModel::show_rows() {
  if (!container()) return;
  const DashFormat f = container()->read(formatProvider);
  std::vector<QVariantMap> out;
  for (const auto& t : list_) {
    // The date is that of the furthest step reached: received, else dispatched, else created. A
    // transfer cancelled before dispatch therefore still shows when it was created.
    const auto& when = t.received ? t.received->at : t.dispatched ? t.dispatched->at : t.created.at;
    const auto mark = [this](const std::string& name, const api::BranchKind& kind) {
      return kind.wire() == "warehouse" ? name + " (" + text("inventory.transfers.warehouse") + ")" : name;
    };
    const TransferSteps s = steps_of(t);
    out.push_back({{"id", tq(t.id)},
                   {"reference", tq(t.reference)},
                   {"date", tq(f.fmt_date_time(when))},
                   {"route", tq(mark(t.source_branch_name, t.source_kind) + " \xe2\x86\x92 " +
                                mark(t.destination_branch_name, t.destination_kind))},
                   {"from", tq(t.source_branch_name)},
                   {"to", tq(t.destination_branch_name)},
                   {"fromWarehouse", t.source_kind.wire() == "warehouse"},
                   {"toWarehouse", t.destination_kind.wire() == "warehouse"},
                   {"items", tq(line_summary(t, f))},
                   {"status", tq(status_label(t.status.wire()))},
                   {"statusCode", tq(t.status.wire())},
                   {"canAccept", s.accept},
                   {"canDecline", s.decline},
                   {"canDispatch", s.dispatch},
                   {"canReceive", s.receive},
                   {"canCancel", s.cancel}});
  }
  rows_.setRows(std::move(out));
  // Raised before the signal, so whoever reacts to listChanged already sees the new number.
  ++revision_;
  emit_once_read(&TransfersModel::listChanged);
}

// Invalidates only the read behind the current tab. An empty key means reload started no such
// read, and nothing happens.
void TransfersModel::retry() {
  if (!attached()) return;
  if (tab_ == "differences") {
    if (!differences_key_.empty()) container()->invalidate(transferDifferencesProvider, differences_key_);
  } else if (!list_key_.empty()) {
    container()->invalidate(transfersProvider, list_key_);
  }
}

// Does nothing while canExport refuses. The branch, direction and status are copied before the
// first page is asked for, so changing the filters during the export does not mix two lists in one
// workbook.
void TransfersModel::exportExcel() {
  if (!canExport() || !attached()) return;
  exporting_ = true;
  emit exportingChanged();
  emit listChanged();
  const std::string branch_key = branch_or_every(branch());
  const std::optional<std::string> dir = direction_.empty() ? std::nullopt : std::optional<std::string>(direction_);
  std::optional<api::TransferStatus> status;
  if (tab_ != "all") status = api::TransferStatus::from_json(tab_);
  const auto api = api_with_headers(container()->read(transportProvider));
  // Undoes the flag set above and repeats both signals, so that what depends on exporting_ is read
  // again.
  const auto done = [this] {
    exporting_ = false;
    emit exportingChanged();
    emit listChanged();
  };
  // Pages come straight from the API with a limit and offset, not through transfersProvider, whose
  // read passes neither and feeds the table.
  export_every_page<api::StockTransfer>(
      *this,
      [api, branch_key, dir, status](int64_t offset, int limit) {
        return api->inventory().list_transfers(branch_key, dir, status, limit, offset);
      },
      [this](const std::vector<api::StockTransfer>& transfers) { return workbook(transfers); },
      [this](const std::exception_ptr& error) { notify_export_failure(error, container()->read(tProvider)); }, done);
}

// A transfer without lines gets no row in the workbook.
ExcelConfig TransfersModel::workbook(const std::vector<api::StockTransfer>& transfers) const {
  const DashFormat f = container()->read(formatProvider);
  // A row per line: the transfer's own columns repeated on each of its lines.
  struct Line {
    // Both pointers look into the transfers argument, so a Line must not outlive it.
    const api::StockTransfer* t;
    const api::StockTransferLine* l;
  };
  std::vector<Line> rows;
  for (const auto& t : transfers)
    for (const auto& l : t.lines) rows.push_back({&t, &l});
  // The date is the creation date, while the table shows that of the latest step. A line not yet
  // received gets an empty cell instead of 0, which would read as a total loss. The unit column
  // holds f by reference, so the columns must not outlive this call.
  const std::vector<ExcelColumn<Line>> columns = {
      {text("inventory.transfers.reference"), [](const Line& r) { return LooseValue(r.t->reference); },
       ExcelColumnType::Text, 10},
      {text("common.date"), [](const Line& r) { return LooseValue(Instant(r.t->created.at)); },
       ExcelColumnType::DateTime, 20},
      {text("common.status"),
       [this](const Line& r) { return LooseValue(status_label(r.t->status.wire())); },
       ExcelColumnType::Text, 12},
      {text("inventory.transfers.from"), [](const Line& r) { return LooseValue(r.t->source_branch_name); },
       ExcelColumnType::Text, 22},
      {text("inventory.transfers.to"), [](const Line& r) { return LooseValue(r.t->destination_branch_name); },
       ExcelColumnType::Text, 22},
      {text("inventory.transfers.ingredient"), [](const Line& r) { return LooseValue(r.l->ingredient_name); },
       ExcelColumnType::Text, 26},
      {text("inventory.transfers.sent"), [](const Line& r) { return LooseValue(r.l->qty_sent); },
       ExcelColumnType::Number, 10},
      {text("inventory.transfers.received"),
       [](const Line& r) { return r.l->qty_received ? LooseValue(*r.l->qty_received) : LooseValue(); },
       ExcelColumnType::Number, 10},
      {text("inventory.catalog.unit"), [&f](const Line& r) { return LooseValue(f.unit_label(r.l->unit)); },
       ExcelColumnType::Text, 8},
      {text("inventory.transfers.note"), [](const Line& r) { return LooseValue(r.t->note.value_or("")); },
       ExcelColumnType::Text, 30}};
  ExcelConfig config;
  config.file_base_name = "Palvo-Transfers";
  const std::string title = text("inventory.transfers.title");
  config.sheets.push_back(ExcelSheet::of(title, title, columns, rows));
  return config;
}

// Keeps the transfer a step returned, replacing any earlier copy with the same id, so the drawer
// can open it even when the current tab's list does not hold it.
void TransfersModel::remember(const api::StockTransfer& t) {
  returned_.insert_or_assign(t.id, t);
  ++revision_;
  emit listChanged();
}

// The list comes first; the copy kept by remember answers only for transfers the list lacks. The
// pointer leads into list_ or returned_, so use it at once and do not keep it across a reload or a
// finished step.
const api::StockTransfer* TransfersModel::find(const std::string& id) const {
  const api::StockTransfer* t = nullptr;
  for (const auto& x : list_)
    if (x.id == id) t = &x;
  if (t == nullptr) {
    const auto r = returned_.find(id);
    if (r != returned_.end()) t = &r->second;
  }
  return t;
}

// Both ends are warmed because each step is checked at either the source or the destination.
void TransfersModel::warmDrawer(const QString& id) {
  const api::StockTransfer* t = attached() ? find(id.toStdString()) : nullptr;
  if (t == nullptr) return;
  prefetch(*container(), authzAtProvider, t->source_branch_id);
  prefetch(*container(), authzAtProvider, t->destination_branch_id);
}

// The keys must be spelled exactly as in reload, or the warmed entry is not the one read when the
// tab opens. The words are used as given, without the setters' check.
void TransfersModel::warmList(const QString& tab, const QString& direction) {
  if (!attached() || org().empty()) return;
  if (tab == "differences") {
    const PeriodRange p = container()->read(periodRangeProvider);
    prefetch(*container(), transferDifferencesProvider, org() + "|" + p.from + "|" + p.to);
    return;
  }
  const std::string t = tab.toStdString();
  const std::string status = t == "all" ? "" : t;
  prefetch(*container(), transfersProvider,
           branch_or_every(branch()) + "|" + direction.toStdString() + "|" + status);
}

// Stock belongs to one branch, so nothing is warmed while no single branch is chosen.
void TransfersModel::warmNew() {
  if (!attached() || branch().empty()) return;
  prefetch(*container(), branchStockProvider, branch());
  prefetch(*container(), authzAtProvider, branch());
}

void TransfersModel::warmStep(const QString& id, const QString& step) {
  const api::StockTransfer* t = attached() ? find(id.toStdString()) : nullptr;
  if (t == nullptr) return;
  // Editing a transfer that is still requested warms the organisation's catalogue; editing a later
  // one, or accepting, warms the stock of the source branch. Other steps warm nothing.
  if (step == "edit" && t->status.wire() == "requested") {
    if (!org().empty()) prefetch(*container(), inventoryCatalogProvider, org());
  } else if (step == "edit" || step == "accept") {
    prefetch(*container(), branchStockProvider, t->source_branch_id);
  }
}

// Gives the drawer texts that are already formatted. The map is empty when the id is unknown or
// there is no container yet.
QVariantMap TransfersModel::detail(const QString& id) const {
  if (!container()) return {};
  const api::StockTransfer* t = find(id.toStdString());
  if (t == nullptr) return {};
  const DashFormat f = container()->read(formatProvider);
  const std::string st = t->status.wire();
  const auto mark = [this](const std::string& name, const api::BranchKind& kind) {
    return kind.wire() == "warehouse" ? name + " (" + text("inventory.transfers.warehouse") + ")" : name;
  };
  const auto with_unit = [&f](double q, const std::string& unit) { return qty_with_unit(f, q, unit); };
  const bool received = st == "received";
  NumberOptions signed_diff;
  signed_diff.sign = SignDisplay::ExceptZero;
  QVariantList lines;
  for (const auto& l : t->lines) {
    QString diff, tone;
    // The small tolerance hides floating-point noise, so 0.1 + 0.2 against 0.3 shows no
    // difference. Sent 5 and received 4.5 show -0.5 in the "danger" tone; a surplus gets
    // "warning".
    if (received && l.qty_received && std::abs(*l.qty_received - l.qty_sent) > 1e-9) {
      const double d = *l.qty_received - l.qty_sent;
      diff = tq(f.fmt_number(d, signed_diff));
      tone = d >= 0 ? "warning" : "danger";
    }
    // A line without a received quantity reads as 0 here; showReceived tells whether the received
    // figures mean anything.
    lines.push_back(QVariantMap{{"id", tq(l.id)},
                                {"name", tq(l.ingredient_name)},
                                {"note", tq(trimmed(l.note.value_or("")))},
                                {"sent", tq(with_unit(l.qty_sent, l.unit))},
                                {"received", tq(with_unit(l.qty_received.value_or(0), l.unit))},
                                {"diff", diff},
                                {"diffTone", tone}});
  }
  QString transit;
  bool loss = false;
  if (received) {
    const double v = transit_value(*t);
    // Totals of half a unit of money or less give no text. The amount is passed without its sign
    // because the choice between the loss and gain wording already carries it: -120 becomes the
    // loss text with 120.
    if (std::abs(v) > 0.5) {
      loss = v < 0;
      Json args = Json::object();
      args.add("value", f.fmt_money(std::abs(v)));
      transit = qtext(loss ? "inventory.transfers.transitLoss" : "inventory.transfers.transitGain", args);
    }
  }
  QVariantList stamps;
  // Steps that have not happened leave no entry. The name stands between Unicode isolate marks, so
  // a name written right to left does not reorder the dot and the date after it.
  const auto stamp = [&](const char* sid, const char* label, const std::optional<api::TransferStamp>& s) {
    if (!s) return;
    stamps.push_back(QVariantMap{{"id", sid},
                                 {"label", qtext(label)},
                                 {"text", tq("\xe2\x81\xa8" + s->by_name + "\xe2\x81\xa9 \xc2\xb7 " +
                                             f.fmt_date_time(s->at))}});
  };
  // The first entry is either the request or the creation, never both.
  if (t->requested) stamp("requested", "inventory.transfers.requestedBy", t->requested);
  else stamp("created", "inventory.transfers.createdBy", t->created);
  stamp("sent", "inventory.transfers.dispatchedBy", t->dispatched);
  stamp("received", "inventory.transfers.receivedBy", t->received);
  stamp("cancelled", "inventory.transfers.cancelledBy", t->cancelled);
  const TransferSteps steps = steps_of(*t);
  // A draft, like any status not named here, gets the neutral tone.
  const char* tone = st == "requested"    ? "info"
                     : st == "dispatched" ? "accent"
                     : received           ? "success"
                     : st == "cancelled"  ? "danger"
                                          : "neutral";
  // While the transfer is only requested, its quantities are headed as asked for and not as sent,
  // and cancelling is worded as withdrawing.
  return {{"id", tq(t->id)},
          {"reference", tq(t->reference)},
          {"status", tq(st)},
          {"statusLabel", tq(status_label(st))},
          {"tone", tone},
          {"route", tq(mark(t->source_branch_name, t->source_kind) + " \xe2\x86\x92 " +
                       mark(t->destination_branch_name, t->destination_kind))},
          {"source", tq(t->source_branch_name)},
          {"qtyHeader", qtext(st == "requested" ? "inventory.transfers.asked" : "inventory.transfers.sent")},
          {"showReceived", received},
          {"lines", lines},
          {"transit", transit},
          {"transitLoss", loss},
          {"note", tq(trimmed(t->note.value_or("")))},
          {"stamps", stamps},
          {"canCancel", steps.cancel},
          {"cancelLabel", qtext(st == "requested" ? "inventory.transfers.withdraw" : "inventory.transfers.cancel")},
          {"canEdit", steps.edit},
          {"canDecline", steps.decline},
          {"canAccept", steps.accept},
          {"canDispatch", steps.dispatch},
          {"canReceive", steps.receive}};
}

// Gives raw values where detail gives formatted texts: the sent quantity stays a number, apart
// from its unit, and ingredient and branch ids are included. An unknown id gives an empty map.
QVariantMap TransfersModel::transfer(const QString& id) const {
  if (!container()) return {};
  if (const api::StockTransfer* found = find(id.toStdString())) {
    const api::StockTransfer& t = *found;
    QVariantList lines;
    for (const auto& l : t.lines)
      lines.push_back(QVariantMap{{"id", tq(l.id)},
                                  {"ingredient", tq(l.org_ingredient_id)},
                                  {"name", tq(l.ingredient_name)},
                                  {"unit", tq(l.unit)},
                                  {"sent", l.qty_sent}});
    return {{"id", tq(t.id)},
            {"reference", tq(t.reference)},
            {"source", tq(t.source_branch_name)},
            {"sourceId", tq(t.source_branch_id)},
            {"destination", tq(t.destination_branch_name)},
            {"destinationId", tq(t.destination_branch_id)},
            {"note", tq(t.note.value_or(""))},
            {"status", tq(t.status.wire())},
            {"lines", lines}};
  }
  return {};
}

// The id is copied into the request, which therefore does not depend on the caller's string. On
// success the returned transfer goes to remember.
void TransfersModel::dispatch(const QString& id) {
  const std::string tid = id.toStdString();
  write<api::StockTransfer>(
      [tid](api::DashboardApi& a) { return a.inventory().dispatch_transfer(tid); }, transfer_prefixes(),
      [this](const api::StockTransfer& t) { remember(t); }, WriteNotice{"inventory.transfers.dispatchedToast"},
      refetch_when_stale());
}

// Only a refusal because the shown transfer is out of date refetches the transfer reads, so the
// rows catch up with its real state. This handler does nothing on other errors.
std::function<void(std::exception_ptr)> TransfersModel::refetch_when_stale() {
  return [this](std::exception_ptr e) {
    if (is_stale_refusal(e)) invalidate(transfer_prefixes());
  };
}

// The reason is trimmed first, so one made of spaces sends nothing.
void TransfersModel::decline(const QString& id, const QString& reason) {
  const std::string r = trimmed(reason.toStdString());
  if (r.empty()) return;  // a request is never declined without saying why
  api::CloseTransferRequest body;
  body.note = r;
  const std::string tid = id.toStdString();
  write<api::StockTransfer>([body, tid](api::DashboardApi& a) { return a.inventory().decline_transfer(body, tid); },
                            transfer_prefixes(), [this](const api::StockTransfer& t) { remember(t); }, WriteNotice{"inventory.transfers.declinedToast"}, refetch_when_stale());
}

// Unlike decline, this goes ahead without a reason; the empty note is then listed in
// explicit_nulls instead of being left unset without a mark.
void TransfersModel::cancel(const QString& id, const QString& reason) {
  api::CloseTransferRequest body;
  const std::string r = trimmed(reason.toStdString());
  if (!r.empty()) body.note = r;
  else body.explicit_nulls.insert("note");
  const std::string tid = id.toStdString();
  write<api::StockTransfer>(
      [body, tid](api::DashboardApi& a) { return a.inventory().cancel_stock_transfer(body, tid); },
      transfer_prefixes(), [this](const api::StockTransfer& t) { remember(t); }, WriteNotice{"inventory.transfers.cancelledToast"}, refetch_when_stale());
}

}  // namespace palvo::app::inventory
