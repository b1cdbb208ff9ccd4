// The transfer dialog: the places, the lines and the stock at the source, the save, the dispatch
// and the receive at once.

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

// Leaves the form with one blank line, the same floor that start(), openTransfer() and
// removeLine() keep.
TransferDialogModel::TransferDialogModel(QObject* parent) : ScreenModel(parent) {
  reset();
  add_line("", "");
}

// Sets up the reads that the present source, destination and direction call for. Stock and
// permissions are dropped first because they belong to particular places, while place names stay
// until a new answer replaces them. The choices, checks and hints are worked out from these fields
// on demand, so a callback that takes an answer only has to announce formChanged.
void TransferDialogModel::reload() {
  // Where the user can act: the organisation's active branches (warehouses too in this area).
  follow(activeBranchesProvider, std::string(), [this](const std::optional<std::vector<BranchRecord>>& v) {
    places_.clear();
    if (v)
      for (const auto& b : *v) places_.emplace_back(b.id, b.name);
    emit_once_read(&TransferDialogModel::formChanged);
  });
  if (!org().empty()) {
    follow(transferLocationsProvider, org(), [this](const AsyncValue<std::vector<api::TransferLocation>>& v) {
      if (!v.has_value()) return;
      locations_.clear();
      for (const auto& l : *v.value) locations_.emplace_back(l.id, l.name);
      locations_known_ = true;
      emit_once_read(&TransferDialogModel::formChanged);
    });
  }
  // Emptied before the new read is set up; otherwise over() would compare the lines with the stock
  // of the source chosen before.
  stock_rows_.clear();
  stock_.clear();
  stock_known_ = false;
  stock_loading_ = false;
  stock_error_.clear();
  // What the source has on hand, to offer and to check a send against (kept
  // through a later reload or failed read).
  if (!source_.empty() && !request_) {
    // Only a send reads stock. A request is never checked against what the other place holds, and
    // its ingredients come from the organisation's catalogue instead.
    stock_loading_ = true;
    follow(branchStockProvider, source_, [this](const AsyncValue<std::vector<api::BranchStockRow>>& v) {
      stock_loading_ = v.is_loading();
      // A value wins over an error. The error text is kept only while no stock is known and no
      // read is running, so a failed refresh does not hide figures that are already shown.
      if (v.has_value()) {
        stock_rows_ = *v.value;
        stock_ = stock_by_ingredient(stock_rows_);
        stock_known_ = true;
        stock_error_.clear();
      } else if (v.has_error() && !stock_known_ && !v.is_loading()) {
        stock_error_ = error_text(v.error);
      }
      emit_once_read(&TransferDialogModel::formChanged);
    });
  }
  if (request_ && !org().empty()) {
    follow(inventoryCatalogProvider, org(), [this](const AsyncValue<std::vector<api::OrgIngredient>>& v) {
      if (!v.has_value()) return;
      catalog_ = *v.value;
      emit_once_read(&TransferDialogModel::formChanged);
    });
  }
  // The permissions at both ends; none while loading or after a failed read.
  authz_at_.clear();
  // The braced list copies both ids and each callback captures its own copy, because the loop's
  // strings are gone by the time a later answer arrives.
  for (const std::string& id : {source_, dest_}) {
    if (id.empty()) continue;
    follow(authzAtProvider, id, [this, id](const AsyncValue<Authz>& a) {
      // A settled value is stored. A value being read again without an error leaves the entry as
      // it is, and having no value removes it, after which may_create_at() answers no for that
      // place.
      if (a.has_value() && !a.is_loading()) authz_at_.insert_or_assign(id, *a.value);
      else if (!a.has_value() || a.has_error()) authz_at_.erase(id);
      emit_once_read(&TransferDialogModel::formChanged);
    });
  }
}

// Dropping saved_ matters most here: run() continues with the transfer held there, so a leftover
// one would be updated in place of creating a new transfer.
void TransferDialogModel::reset() {
  mode_ = "create";
  transfer_id_.clear();
  request_ = false;
  receive_now_ = false;
  source_.clear();
  dest_.clear();
  note_.clear();
  lines_.clear();
  counter_ = 0;
  saved_.reset();
}

void TransferDialogModel::add_line(std::string ingredient, std::string quantity) {
  lines_.push_back(Line{++counter_, std::move(ingredient), std::move(quantity)});
}

// Opens the dialog for a new transfer from given places and lines. Whether it becomes a request
// depends on places_, which reload() fills, so that list has to be read before a source can be
// recognised as the user's own.
void TransferDialogModel::start(const QString& sourceId, const QString& destinationId, const QVariantList& lines) {
  reset();
  source_ = sourceId.toStdString();
  dest_ = destinationId.toStdString();
  // A source outside the user's places can only be asked.
  request_ = !source_.empty() && !active(source_);
  for (const auto& v : lines) {
    const QVariantMap m = v.toMap();
    add_line(m.value("org_ingredient_id").toString().toStdString(), m.value("quantity").toString().toStdString());
  }
  if (lines_.empty()) add_line("", "");
  emit formChanged();
  refresh_reads();
}

void TransferDialogModel::openTransfer(const QVariantMap& transfer, const QString& mode) {
  reset();
  const std::string m = mode.toStdString();
  // Any word other than "edit" or "accept" falls back to "create".
  mode_ = m == "edit" || m == "accept" ? m : "create";
  transfer_id_ = transfer.value("id").toString().toStdString();
  source_ = transfer.value("sourceId").toString().toStdString();
  dest_ = transfer.value("destinationId").toString().toStdString();
  // Only an edit of a transfer still in "requested" is handled as a request. Accepting one leaves
  // request_ false, so the source's stock is read and the asked quantities can be compared with
  // it.
  request_ = mode_ == "edit" && transfer.value("status").toString() == "requested";
  note_ = transfer.value("note").toString().toStdString();
  for (const auto& v : transfer.value("lines").toList()) {
    const QVariantMap l = v.toMap();
    add_line(l.value("ingredient").toString().toStdString(), number_text(l.value("sent").toDouble()));
  }
  if (lines_.empty()) add_line("", "");
  emit formChanged();
  refresh_reads();
}

bool TransferDialogModel::active(const std::string& id) const {
  return std::any_of(places_.begin(), places_.end(), [&](const auto& p) { return p.first == id; });
}

bool TransferDialogModel::may_create_at(const std::string& id) const {
  const auto a = authz_at_.find(id);
  return active(id) && a != authz_at_.end() && a->second.can("inventory.transfers.create");
}

// Receiving at once needs rights at both ends: "create" at the source, to send, and "edit" at the
// destination, to receive. Unknown permissions at either end count as no.
bool TransferDialogModel::mayReceive() const {
  const auto a = authz_at_.find(dest_);
  return may_create_at(source_) && active(dest_) && a != authz_at_.end() && a->second.can("inventory.transfers.edit");
}

// The organisation's locations are searched before the user's own places, so a place where the
// user cannot act still gets its name. An unknown id gives an empty string.
std::string TransferDialogModel::place_name(const std::string& id) const {
  for (const auto& list : {&locations_, &places_})
    for (const auto& [pid, name] : *list)
      if (pid == id) return name;
  return "";
}

// Until the locations have been read, a list that should show all of them shows the user's own
// places.
QVariantList TransferDialogModel::choices(bool all) const {
  QVariantList out;
  const auto& list = all && locations_known_ ? locations_ : places_;
  for (const auto& [id, name] : list) out.push_back(QVariantMap{{"value", tq(id)}, {"label", tq(name)}});
  return out;
}

// The user acts at one end, so that end offers only their places and the other offers all
// locations: in a send the source is the narrow list, in a request the destination is.
QVariantList TransferDialogModel::sourceChoices() const { return choices(locked() || request_); }
QVariantList TransferDialogModel::destinationChoices() const { return choices(locked() || !request_); }

// The two places change ends because the user's own place is the source of a send but the
// destination of a request. With source A and destination B, switching gives source B and
// destination A.
void TransferDialogModel::setRequest(bool v) {
  if (v == request_ || locked()) return;
  request_ = v;
  std::swap(source_, dest_);
  emit formChanged();
  refresh_reads();
}

void TransferDialogModel::setSourceId(const QString& v) {
  if (locked() || v.toStdString() == source_) return;
  source_ = v.toStdString();
  emit formChanged();
  refresh_reads();
}

void TransferDialogModel::setDestinationId(const QString& v) {
  if (locked() || v.toStdString() == dest_) return;
  dest_ = v.toStdString();
  emit formChanged();
  refresh_reads();
}

void TransferDialogModel::setNote(const QString& v) {
  note_ = v.toStdString();
  emit formChanged();
}

void TransferDialogModel::setReceiveNow(bool v) {
  receive_now_ = v;
  emit formChanged();
}

void TransferDialogModel::retryStock() {
  if (attached() && !source_.empty()) container()->invalidate(branchStockProvider, source_);
}

// Reads ahead what the form would need after a switch of direction. Going to a send, setRequest()
// turns the present destination into the source, which is why the stock of dest_ is fetched here
// and not that of source_.
void TransferDialogModel::warmMode(const QString& mode) {
  if (!attached()) return;
  if (mode == "request") {
    if (!org().empty()) prefetch(*container(), inventoryCatalogProvider, org());
  } else if (!dest_.empty()) {
    prefetch(*container(), branchStockProvider, dest_);
  }
}

void TransferDialogModel::warmPlace(const QString& select, const QString& id) {
  if (!attached() || id.isEmpty()) return;
  prefetch(*container(), authzAtProvider, id.toStdString());
  if (select == "source" && !request_) prefetch(*container(), branchStockProvider, id.toStdString());
}

QVariantList TransferDialogModel::ingredients() const {
  QVariantList out;
  if (!attached()) return out;
  const DashFormat f = container()->read(formatProvider);
  if (request_) {
    for (const auto& i : catalog_)
      out.push_back(QVariantMap{{"value", tq(i.id)},
                                {"label", tq(i.name)},
                                {"hint", tq(f.unit_label(i.unit))},
                                {"search", tq(i.category_name)}});
    return out;
  }
  for (const auto& r : stock_rows_) {
    const bool chosen = std::any_of(lines_.begin(), lines_.end(),
                                    [&](const Line& l) { return l.ingredient == r.org_ingredient_id; });
    // An ingredient with nothing on hand is left out unless a line already names it; without that
    // exception the line's select would have no entry for its own value.
    if (r.on_hand <= 0 && !chosen) continue;
    out.push_back(QVariantMap{{"value", tq(r.org_ingredient_id)},
                              {"label", tq(r.ingredient_name)},
                              {"hint", tq(qty_with_unit(f, r.on_hand, r.unit))},
                              {"search", tq(r.category_name)}});
  }
  return out;
}

// Tells an empty list that is still being read from one that has nothing to offer. A failed read
// gives neither word, as its text is held in stock_error_.
QString TransferDialogModel::ingredientsEmpty() const {
  if (request_) return "";
  if (!stock_known_ && stock_error_.isEmpty() && stock_loading_) return "loading";
  if (stock_known_ && stock_error_.isEmpty() && ingredients().isEmpty()) return "nothing";
  return "";
}

std::string TransferDialogModel::unit_of(const std::string& ingredient) const {
  if (const auto row = stock_.find(ingredient); row != stock_.end()) return row->second.unit;
  for (const auto& i : catalog_)
    if (i.id == ingredient) return i.unit;
  return "";
}

// Compares whole thousandths, so binary rounding noise cannot mark a line as over. With 2.5 on
// hand, 2.5 gives 2500 against 2500 and is fine, while 2.501 gives 2501 and is over. A request, an
// ingredient without a stock row and an unreadable quantity are never over.
bool TransferDialogModel::over(const Line& l) const {
  if (request_) return false;
  const auto row = stock_.find(l.ingredient);
  const auto v = parse_decimal(l.quantity);
  if (row == stock_.end() || !v || milli(*v) < 1) return false;
  return milli(*v) > milli(row->second.on_hand);
}

bool TransferDialogModel::anyOver() const {
  return std::any_of(lines_.begin(), lines_.end(), [this](const Line& l) { return over(l); });
}

bool TransferDialogModel::duplicate() const {
  std::set<std::string> seen;
  for (const auto& l : lines_)
    if (!l.ingredient.empty() && !seen.insert(l.ingredient).second) return true;
  return false;
}

QString TransferDialogModel::sideCheck() const {
  if (mode_ != "create" || source_.empty() || dest_.empty() || samePlace()) return "";
  const std::string& acting = request_ ? dest_ : source_;
  // While the permissions of the acting end are unknown nothing is said, so the message does not
  // flash up before the read has answered.
  if (authz_at_.count(acting) == 0 || may_create_at(acting)) return "";
  return qtext(request_ ? "inventory.transfers.notAtDestination" : "inventory.transfers.notAtSource");
}

QVariantList TransferDialogModel::lines() const {
  QVariantList out;
  std::optional<DashFormat> f;
  if (attached()) f = container()->read(formatProvider);
  NumberOptions three;
  three.max_dp = 3;
  const std::string source_name = place_name(source_);
  for (const auto& l : lines_) {
    // A send shows what the source has of the line's ingredient.
    QString on_hand;
    // The hint needs the formatter, a stock row and the source's name; when one is missing the
    // text stays empty.
    if (const auto row = stock_.find(l.ingredient); f && !request_ && row != stock_.end() && !source_name.empty()) {
      Json args = Json::object();
      args.add("branch", source_name);
      args.add("qty", ::palvo::kit::dashFigure(f->fmt_number(row->second.on_hand, three)));
      args.add("unit", f->unit_label(row->second.unit));
      on_hand = qtext("inventory.transfers.onHandHint", args);
    }
    const std::string unit = f ? f->unit_label(unit_of(l.ingredient)) : fmt_unit(unit_of(l.ingredient));
    const auto v = parse_decimal(l.quantity);
    out.push_back(QVariantMap{{"id", l.id},
                              {"ingredient", tq(l.ingredient)},
                              {"quantity", tq(l.quantity)},
                              {"unit", tq(unit)},
                              {"onHand", on_hand},
                              {"over", over(l)},
                              {"quantityInvalid", !l.ingredient.empty() && !l.quantity.empty() && !(v && *v > 0)}});
  }
  return out;
}

// Lines without an ingredient are skipped, yet at least one complete line must remain. A quantity
// passes when it is above zero, so 0.0004 is accepted here. Only a new transfer has its permission
// checked in this method, at the destination for a request and at the source for a send.
bool TransferDialogModel::canSave() const {
  if (source_.empty() || dest_.empty() || samePlace() || busy() || duplicate()) return false;
  size_t chosen = 0;
  for (const auto& l : lines_) {
    if (l.ingredient.empty()) continue;  // not sent, whatever its quantity
    // A number above nothing; how fine a quantity may be is the service's to say.
    const auto v = parse_decimal(l.quantity);
    if (!v || !(*v > 0)) return false;
    ++chosen;
  }
  // How many lines one transfer carries is the service's to say.
  if (chosen == 0) return false;
  if (mode_ == "create") return may_create_at(request_ ? dest_ : source_);
  return true;
}

void TransferDialogModel::addLine() {
  if (source_.empty()) return;
  add_line("", "");
  emit formChanged();
}

void TransferDialogModel::removeLine(int index) {
  if (index < 0 || index >= static_cast<int>(lines_.size()) || lines_.size() < 2) return;
  lines_.erase(lines_.begin() + index);
  emit formChanged();
}

void TransferDialogModel::setLine(int index, const QString& field, const QString& value) {
  if (index < 0 || index >= static_cast<int>(lines_.size())) return;
  Line& l = lines_[static_cast<size_t>(index)];
  if (field == "ingredient") l.ingredient = value.toStdString();
  else if (field == "quantity") l.quantity = value.toStdString();
  emit formChanged();
}

// Reads each quantity without testing the parse, so it may only be called after canSave() has
// returned true, as run() does.
std::vector<api::TransferLineInput> TransferDialogModel::payload() const {
  std::vector<api::TransferLineInput> out;
  for (const auto& l : lines_)
    if (!l.ingredient.empty())
      out.push_back(api::TransferLineInput{
          .note = std::nullopt, .org_ingredient_id = l.ingredient, .quantity = *parse_decimal(l.quantity)});
  return out;
}

void TransferDialogModel::save() { run(false, false); }

void TransferDialogModel::send() {
  if (!canSend()) return;
  run(true, receiveNowInEffect());
}

// One path for saving, sending and sending with receipt. The two flags travel through after_save()
// and after_dispatch(), which decide from the returned status whether a further write follows.
void TransferDialogModel::run(bool dispatch, bool receive) {
  if (!canSave()) return;
  const auto lines = payload();
  const std::string note = trimmed(note_);
  // A failure is reported as it comes; a refusal saying the transfer moved on
  // meanwhile, or one after something was saved, reads the lists again.
  const auto failed = [this](std::exception_ptr e) {
    if (saved_ || is_stale_refusal(e)) invalidate(transfer_prefixes());
  };
  const auto then = [this, dispatch, receive](const api::StockTransfer& t) { after_save(t, dispatch, receive); };
  const auto update = [&](const std::string& id) {
    api::UpdateTransferRequest body;
    body.lines = lines;
    if (!note.empty()) body.note = note;
    else body.explicit_nulls.insert("note");
    write<api::StockTransfer>([body, id](api::DashboardApi& a) { return a.inventory().update_transfer(body, id); },
                              transfer_prefixes(), then, WriteNotice::none(), failed);
  };
  // Something was already saved by an earlier press. A draft gets the present lines and goes on
  // from there, so pressing send again after a failed dispatch does not create a second transfer.
  // For a later status a copy is passed on, because after_save() assigns saved_ while still using
  // its argument.
  if (saved_) {
    if (saved_->status.wire() == "draft") update(saved_->id);
    else after_save(api::StockTransfer(*saved_), dispatch, receive);  // past a draft: go on from where it is
    return;
  }
  if (mode_ == "edit") {
    update(transfer_id_);
  } else if (mode_ == "accept") {
    api::AcceptTransferRequest body;
    body.lines = lines;
    const std::string id = transfer_id_;
    write<api::StockTransfer>([body, id](api::DashboardApi& a) { return a.inventory().accept_transfer(body, id); },
                              transfer_prefixes(), then, WriteNotice::none(), failed);
  } else {
    api::CreateTransferRequest body;
    body.request = request_;
    body.source_branch_id = source_;
    body.destination_branch_id = dest_;
    body.lines = lines;
    if (!note.empty()) body.note = note;
    else body.explicit_nulls.insert("note");
    write<api::StockTransfer>([body](api::DashboardApi& a) { return a.inventory().create_transfer(body); },
                              transfer_prefixes(), then, WriteNotice::none(), failed);
  }
}

void TransferDialogModel::after_save(const api::StockTransfer& t, bool dispatch, bool receive) {
  saved_ = t;
  emit formChanged();
  // Only a draft can be dispatched here; a new request comes back as "requested" and goes straight
  // to its notice. Receipt is passed on only together with dispatch, so a plain save never
  // receives.
  if (!dispatch || t.status.wire() != "draft") return after_dispatch(t, dispatch && receive);
  const std::string id = t.id;
  write<api::StockTransfer>([id](api::DashboardApi& a) { return a.inventory().dispatch_transfer(id); },
                            transfer_prefixes(),
                            [this, receive](const api::StockTransfer& d) {
                              saved_ = d;
                              emit formChanged();
                              after_dispatch(d, receive);
                            },
                            WriteNotice::none(), [this](std::exception_ptr) { invalidate(transfer_prefixes()); });
}

// Ends the chain unless receipt was asked for and the transfer really is "dispatched". If the
// receipt fails, saved_ still holds the dispatched transfer, and the next send comes back to this
// step without dispatching again.
void TransferDialogModel::after_dispatch(const api::StockTransfer& t, bool receive) {
  if (!receive || t.status.wire() != "dispatched") return finish(t);
  // Received as sent: the user acts at both ends and watched it leave.
  api::ReceiveTransferRequest body;
  for (const auto& l : t.lines) {
    api::ReceiveTransferLine r;
    r.line_id = l.id;
    r.qty_received = l.qty_sent;
    body.lines.push_back(std::move(r));
  }
  const std::string id = t.id;
  write<api::StockTransfer>([body, id](api::DashboardApi& a) { return a.inventory().receive_transfer(body, id); },
                            transfer_prefixes(),
                            [this](const api::StockTransfer& r) {
                              saved_ = r;
                              finish(r);
                            },
                            WriteNotice::none(), [this](std::exception_ptr) { invalidate(transfer_prefixes()); });
}

// The notice follows the status the service returned and not the button pressed; a status outside
// the three named ones is announced as a saved draft.
void TransferDialogModel::finish(const api::StockTransfer& t) {
  const std::string st = t.status.wire();
  notify_success(st == "requested"    ? "inventory.transfers.requestedToast"
                 : st == "received"   ? "inventory.transfers.receivedToast"
                 : st == "dispatched" ? "inventory.transfers.dispatchedToast"
                                      : "inventory.transfers.savedDraft");
  emit formChanged();
  emit saved(tq(t.id));
}

}  // namespace palvo::app::inventory
