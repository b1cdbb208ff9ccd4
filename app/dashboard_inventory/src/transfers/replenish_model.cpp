// The replenishment: the suggested lines for a destination, ticked and sized into a transfer.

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
#include "palvo/app/kit/number_readers.h"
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

// Sums up the rows as text so that take can tell whether a new read differs from the one that
// seeded the form. Names, units and par levels are left out, so a change in those alone does not
// count. Stock on its way is one sum: 3 in transit plus 2 inbound reads the same as 5 plus 0.
std::string rows_signature(const std::vector<api::ReplenishmentRow>& rows) {
  std::string out;
  for (const auto& r : rows)
    out += r.org_ingredient_id + ":" + number_text(r.suggested) + ":" + number_text(r.on_hand) + ":" +
           number_text(r.available) + ":" + number_text(r.in_transit + r.open_inbound) + ";";
  return out;
}
}  // namespace

ReplenishModel::ReplenishModel(QObject* parent) : ScreenModel(parent) {}

// Lowers rows_followed_ so that follow_rows can subscribe again, and withdraws the right to create
// until the read for the current branch grants it.
void ReplenishModel::reload() {
  rows_followed_ = false;
  if (may_create_here_) {
    may_create_here_ = false;
    emit_once_read(&ReplenishModel::listsChanged);
  }
  if (org().empty()) return;
  if (!branch().empty()) {
    // Loading and failure both count as "may not". An unchanged answer is dropped without a
    // signal.
    follow(authzAtProvider, branch(), [this](const AsyncValue<Authz>& a) {
      const bool may = a.has_value() && a.value->can("inventory.transfers.create");
      if (may == may_create_here_) return;
      may_create_here_ = may;
      emit_once_read(&ReplenishModel::listsChanged);
    });
  }
  follow(transferLocationsProvider, org(), [this](const AsyncValue<std::vector<api::TransferLocation>>& v) {
    if (!v.has_value()) return;
    // Reset before the loop, because a branch missing from the list would otherwise keep the kind
    // and name found by an earlier read.
    warehouse_ = false;
    warehouse_name_.clear();
    branches_.clear();
    for (const auto& l : *v.value) {
      // The current location is taken out here, so it is not offered as its own destination. Other
      // locations are offered only if they are branches.
      if (l.id == branch()) {
        warehouse_ = l.kind == "warehouse";
        warehouse_name_ = l.name;
      } else if (l.kind == "branch") {
        branches_.push_back(QVariantMap{{"value", tq(l.id)}, {"label", tq(l.name)}});
      }
    }
    // With one branch to supply it is chosen at once.
    if (dest_.empty() && branches_.size() == 1) dest_ = branches_.front().toMap().value("value").toString().toStdString();
    emit_once_read(&ReplenishModel::listsChanged);
    emit_once_read(&ReplenishModel::formChanged);
    // A destination may just have been chosen above. If the rows are already followed, this does
    // nothing.
    follow_rows();
  });
  // Covers a destination that was set before this reload, without waiting for the locations.
  follow_rows();
}

// Subscribes at most once per reload. With no destination or branch it returns without raising the
// flag, so a later call can still succeed.
void ReplenishModel::follow_rows() {
  if (rows_followed_ || dest_.empty() || branch().empty()) return;
  rows_followed_ = true;
  // Only an empty state becomes "loading"; rows already shown stay "ready" while they are read
  // again.
  if (state_.empty()) state_ = "loading";
  follow(replenishmentProvider, branch() + "|" + dest_,
         [this](const AsyncValue<std::vector<api::ReplenishmentRow>>& v) {
           // A value wins even while a refresh runs. An error shows once loading has ended, and
           // then stays through a retry until a value arrives instead of flickering back to
           // "loading".
           if (v.has_value()) {
             take(*v.value);
           } else if (v.has_error() && !v.is_loading()) {
             error_ = error_text(v.error);
             state_ = "error";
           } else if (state_ != "error") {
             state_ = "loading";
           }
           emit_once_read(&ReplenishModel::formChanged);
         });
}

// The rows themselves are always replaced; what may be kept is the ticks and quantities, which
// live apart from them, keyed by ingredient.
void ReplenishModel::take(const std::vector<api::ReplenishmentRow>& list) {
  rows_ = list;
  state_ = list.empty() ? "empty" : "ready";
  const std::string sig = rows_signature(list);
  const bool other_branch = seeded_for_ != dest_;
  // For the same destination, edits survive a refresh: if the user turned 5 into 8 and the new
  // suggestion is 6, 8 stays. A row that first appears after an edit has no entry in qty_ or
  // picked_, so it shows blank and unticked. Another destination seeds afresh even after edits.
  if (!other_branch && (edited_ || sig == seeded_sig_)) return;  // keep what the user set
  edited_ = false;
  seeded_for_ = dest_;
  seeded_sig_ = sig;
  qty_.clear();
  picked_.clear();
  // A suggestion of 4 starts ticked with "4"; one of 0 or less starts unticked and blank.
  for (const auto& r : list) {
    qty_[r.org_ingredient_id] = r.suggested > 0 ? number_text(r.suggested) : "";
    picked_[r.org_ingredient_id] = r.suggested > 0;
  }
}

// Choosing the same destination again returns early, which keeps the edits. Otherwise the old rows
// are dropped at once, and the reads are refreshed last, when dest_ already holds the new id.
void ReplenishModel::setDestinationId(const QString& v) {
  const std::string d = v.toStdString();
  if (d == dest_) return;
  dest_ = d;
  rows_.clear();
  state_.clear();
  emit formChanged();
  refresh_reads();
}

// The key must be put together exactly as in follow_rows, or the retry would miss the read being
// followed.
void ReplenishModel::retry() {
  if (!dest_.empty() && !branch().empty() && attached())
    container()->invalidate(replenishmentProvider, branch() + "|" + dest_);
}

void ReplenishModel::warmDestination(const QString& branchId) {
  if (attached() && !branch().empty() && !branchId.isEmpty())
    prefetch(*container(), replenishmentProvider, branch() + "|" + branchId.toStdString());
}

void ReplenishModel::warmReview() {
  if (!attached()) return;
  // The transfer dialog opens on the warehouse's stock and checks what the user may do at the destination.
  if (!branch().empty()) prefetch(*container(), branchStockProvider, branch());
  if (!dest_.empty()) prefetch(*container(), authzAtProvider, dest_);
}

// edited_ stops take from overwriting the user's choice at the next read of this destination.
void ReplenishModel::setTicked(const QString& ingredientId, bool ticked) {
  picked_[ingredientId.toStdString()] = ticked;
  edited_ = true;
  emit formChanged();
}

void ReplenishModel::setQuantity(const QString& ingredientId, const QString& text) {
  qty_[ingredientId.toStdString()] = text.toStdString();
  edited_ = true;
  emit formChanged();
}

namespace {
// A quantity as the kit's reader reads it, its sign kept so that one below
// zero is told apart; none for blank or unreadable text.
std::optional<double> read_quantity_text(const std::string& text) { return parse_decimal(text, true); }
bool blank_text(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }
}  // namespace

// Goes through rows_, not picked_, so the result keeps the order on screen and a tick for an
// ingredient no longer listed is ignored. Ticked rows that are blank, unreadable, zero or negative
// are skipped.
std::vector<ReplenishModel::Chosen> ReplenishModel::chosen() const {
  std::vector<Chosen> out;
  for (const auto& r : rows_) {
    const auto p = picked_.find(r.org_ingredient_id);
    if (p == picked_.end() || !p->second) continue;
    const auto q = qty_.find(r.org_ingredient_id);
    const auto v = q == qty_.end() ? std::nullopt : read_quantity_text(q->second);
    if (v && *v > 0) out.push_back({r.org_ingredient_id, *v});
  }
  return out;
}

// A ticked row's quantity that cannot be sent as typed (no number, or one
// below zero) holds the review at the row: left out, the transfer would lack
// a line the dialog shows ticked. A blank quantity or 0 asks for nothing.
QString ReplenishModel::quantity_problem(const std::string& text) const {
  if (blank_text(text)) return {};
  if (const auto v = read_quantity_text(text)) return *v < 0 ? qtext("inventory.transfers.qtyInvalid") : QString();
  // Reached only when the text is neither blank nor a number. The reader's own explanation is
  // preferred, and the general message stands in when it has none.
  const QString words = kit::readerWords(QString::fromStdString(text), kit::NumberReader::DashParseNumber, QString::fromStdString(lang()));
  return words.isEmpty() ? qtext("inventory.transfers.qtyInvalid") : words;
}

// Gives the first ticked row with a quantity problem, as an index into rows_ that holds only until
// the rows are replaced. Unticked rows cannot hold the review, whatever their text.
std::optional<size_t> ReplenishModel::held_row() const {
  for (size_t i = 0; i < rows_.size(); ++i) {
    const auto p = picked_.find(rows_[i].org_ingredient_id);
    if (p == picked_.end() || !p->second) continue;
    const auto q = qty_.find(rows_[i].org_ingredient_id);
    if (q != qty_.end() && !quantity_problem(q->second).isEmpty()) return i;
  }
  return std::nullopt;
}

// Names only the first held row; once it is mended, the next one is named. Empty text means
// nothing is held.
QString ReplenishModel::reviewBlockedReason() const {
  const auto i = held_row();
  if (!i) return {};
  Json args = Json::object();
  args.add("name", rows_[*i].ingredient_name);
  return qtext("inventory.transfers.rowToMend", args);
}

// Sends the parsed number written out again rather than the typed text. Held rows are simply
// absent here, so reviewBlockedReason has to be asked before these lines are used.
QVariantList ReplenishModel::lines() const {
  QVariantList out;
  for (const auto& c : chosen())
    out.push_back(QVariantMap{{"org_ingredient_id", tq(c.ingredient)}, {"quantity", tq(number_text(c.quantity))}});
  return out;
}

QVariantList ReplenishModel::rows() const {
  QVariantList out;
  if (!container()) return out;
  const DashFormat f = container()->read(formatProvider);
  for (const auto& r : rows_) {
    Json args = Json::object();
    args.add("min", f.fmt_number(r.par_min));
    // Without an upper par level the lower one is repeated: a minimum of 4 alone gives a range
    // from 4 to 4.
    args.add("max", f.fmt_number(r.par_max.value_or(r.par_min)));
    const auto q = qty_.find(r.org_ingredient_id);
    const auto p = picked_.find(r.org_ingredient_id);
    // The error is worked out for ticked rows only, by the same test as held_row, so a row that
    // holds the review also shows why.
    out.push_back(QVariantMap{{"id", tq(r.org_ingredient_id)},
                              {"name", tq(r.ingredient_name)},
                              {"par", qtext("inventory.transfers.parRange", args)},
                              {"onHand", tq(qty_with_unit(f, r.on_hand, r.unit))},
                              {"coming", tq(f.fmt_number(r.in_transit + r.open_inbound))},
                              {"available", tq(f.fmt_number(r.available))},
                              {"ticked", p != picked_.end() && p->second},
                              {"quantity", tq(q == qty_.end() ? "" : q->second)},
                              {"error", p != picked_.end() && p->second && q != qty_.end() ? quantity_problem(q->second)
                                                                                             : QString()}});
  }
  return out;
}

}  // namespace palvo::app::inventory
