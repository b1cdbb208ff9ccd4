// The receive dialog: the received quantities and notes per line, judged against what was sent.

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

ReceiveTransferModel::ReceiveTransferModel(QObject* parent) : ScreenModel(parent) {}

// Starts the form over for the given transfer: earlier quantities and notes are dropped, and each
// line begins with the quantity sent, so an untouched form receives everything in full.
void ReceiveTransferModel::setTransfer(const QVariantMap& t) {
  transfer_ = t;
  id_ = t.value("id").toString().toStdString();
  lines_.clear();
  qty_.clear();
  notes_.clear();
  for (const QVariant& v : t.value("lines").toList()) {
    const QVariantMap m = v.toMap();
    Line l{m.value("id").toString().toStdString(), m.value("name").toString().toStdString(),
           m.value("unit").toString().toStdString(), m.value("sent").toDouble()};
    // Has to come before the push_back, which moves l and its id away.
    qty_[l.id] = number_text(l.sent);
    lines_.push_back(std::move(l));
  }
  emit formChanged();
}

// Works from the typed text on each call, so nothing judged can go stale. Text that is no number
// returns before the check, leaving got empty and check and ok as they were initialised. Otherwise
// check_receive_line weighs sent, received and note together, and the line is ok when it reports
// no error.
ReceiveTransferModel::Judged ReceiveTransferModel::judge(const Line& l) const {
  Judged j;
  const auto q = qty_.find(l.id);
  const auto n = notes_.find(l.id);
  j.got = parse_decimal(q == qty_.end() ? "" : q->second, true);
  if (!j.got) return j;
  j.check = check_receive_line(l.sent, *j.got, n == notes_.end() ? "" : n->second);
  j.ok = !j.check.error;
  return j;
}

QVariantList ReceiveTransferModel::lines() const {
  QVariantList out;
  if (!container()) return out;
  const DashFormat f = container()->read(formatProvider);
  for (const auto& l : lines_) {
    const Judged j = judge(l);
    // A surplus still lacking its note is an error, yet it is shown as "over" and "needsNote"
    // rather than "invalid". "invalid" is left for text that cannot be read and for the other
    // errors.
    const bool needs_note = j.check.error == "over_needs_note";
    const bool over = needs_note || j.check.status == "over";
    const bool is_short = j.check.status == "short";
    const auto q = qty_.find(l.id);
    const auto n = notes_.find(l.id);
    // The difference of a short line is below zero, hence the minus: 10 sent and 8 received shows
    // as short by 2.
    out.push_back(QVariantMap{{"id", tq(l.id)},
                              {"name", tq(l.name)},
                              {"sent", tq(qty_unit(f, l.sent, l.unit))},
                              {"quantity", tq(q == qty_.end() ? "" : q->second)},
                              {"note", tq(n == notes_.end() ? "" : n->second)},
                              {"ok", j.ok},
                              {"invalid", !j.ok && !needs_note},
                              {"over", over},
                              {"short", is_short},
                              {"needsNote", needs_note},
                              {"shortBy", is_short ? tq(f.fmt_number(-j.check.difference)) : QString()}});
  }
  return out;
}

// The check for no lines is needed because all_of is true for an empty list. One line that is not
// ok holds back the whole transfer.
bool ReceiveTransferModel::canReceive() const {
  if (lines_.empty() || busy() || !can("inventory.transfers.edit")) return false;
  return std::all_of(lines_.begin(), lines_.end(), [this](const Line& l) { return judge(l).ok; });
}

void ReceiveTransferModel::setQuantity(const QString& lineId, const QString& text) {
  qty_[lineId.toStdString()] = text.toStdString();
  emit formChanged();
}

void ReceiveTransferModel::setNote(const QString& lineId, const QString& text) {
  notes_[lineId.toStdString()] = text.toStdString();
  emit formChanged();
}

// Checks canReceive again itself, so a call that does not come from an enabled button is held to
// the same rules.
void ReceiveTransferModel::receive() {
  if (!canReceive()) return;
  api::ReceiveTransferRequest body;
  for (const auto& l : lines_) {
    api::ReceiveTransferLine r;
    r.line_id = l.id;
    // Relies on canReceive above: judge assigns ok only after got holds a number, so got must not
    // be read here without that check.
    r.qty_received = *judge(l).got;
    const auto n = notes_.find(l.id);
    // The note is trimmed before it is sent, and one that is missing or only blanks goes out as an
    // explicit null.
    const std::string note = n == notes_.end() ? "" : trimmed(n->second);
    if (!note.empty()) r.note = note;
    else r.explicit_nulls.insert("note");
    body.lines.push_back(std::move(r));
  }
  // Copied so that the request keeps its transfer even if setTransfer is called while the write
  // runs.
  const std::string id = id_;
  write<api::StockTransfer>([body, id](api::DashboardApi& a) { return a.inventory().receive_transfer(body, id); },
                            transfer_prefixes(), [this](const api::StockTransfer&) { emit received(); },
                            WriteNotice{"inventory.transfers.receivedToast"},
                            // Moved by another person meanwhile: the transfers are read again.
                            [this](std::exception_ptr e) {
                              if (is_stale_refusal(e)) invalidate(transfer_prefixes());
                            });
}

}  // namespace palvo::app::inventory
