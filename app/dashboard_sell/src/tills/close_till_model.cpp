// The close-till dialog: the counted cash, the checks of the other payment methods, the variance
// and the close.

#include "tills_models.h"
#include "shared/sell_text.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/sell/sell_money.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "palvo/capabilities.h"
#include "palvo/json.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>

namespace palvo::app::sell {

// Setting the same id again returns early, so what was typed survives. For another till the rows
// must be emptied before the new read: reload() matches old rows by method name alone and would
// carry the marks of one till over to the next.
void CloseTillModel::setTillId(const QString& v) {
  if (v.toStdString() == till_) return;
  till_ = v.toStdString();
  preview_state_ = "loading";
  expected_.reset();
  counted_ = {};
  note_.clear();
  rows_.clear();
  show_errors_ = false;
  emit changed();
  refresh_reads();
}

// Watches the preview of the current till and rebuilds the form's state from each result.
void CloseTillModel::reload() {
  if (till_.empty()) return;
  watch(closePreviewProvider, till_, [this](const AsyncValue<api::CloseTillPreview>& v) {
    if (!v.has_value()) {
      // A failed first read offers a retry; while it runs the form waits again.
      preview_state_ = v.has_error() && !v.is_loading() ? "failed" : "loading";
      emit_once_read(&CloseTillModel::changed);
      return;
    }
    preview_state_ = "ready";
    expected_ = v.value->expected_cash;
    // Rows follow the preview's non-cash methods in its order; a method still
    // there keeps its mark and what was typed, a vanished one goes with it.
    std::vector<MethodRow> rows;
    // Cash is left out because it is counted in its own field.
    for (const auto& m : v.value->methods) {
      if (m.is_cash) continue;
      MethodRow row;
      for (const auto& old : rows_) {
        if (old.method.method == m.method) row = old;
      }
      // Set after the copy, so a kept row takes the fresh system total while its status, amount
      // and note stay. A method with no earlier row starts from the defaults of MethodRow.
      row.method = m;
      rows.push_back(std::move(row));
    }
    rows_ = std::move(rows);
    emit_once_read(&CloseTillModel::changed);
  });
}

// Shows the waiting state first, then drops the cached preview so that it is read again.
void CloseTillModel::retry() {
  if (till_.empty() || !container()) return;
  preview_state_ = "loading";
  emit changed();
  container()->invalidate(closePreviewProvider, till_);
}

// Empty until a preview has given the expected cash.
QString CloseTillModel::expected() const {
  if (!expected_ || !container()) return {};
  return q(container()->read(formatProvider).fmt_money(static_cast<double>(*expected_)));
}

void CloseTillModel::setCounted(const QString& v) {
  counted_.set(v, false, [this](const std::string& k) { return qtext(k); });
  emit changed();
}

void CloseTillModel::setNote(const QString& v) {
  note_ = v.toStdString();
  emit changed();
}

// Counted minus expected, so a shortage is negative: 95000 counted against 100000 expected gives
// -5000. There is no value until both sides are known, which keeps an empty field from reading as
// a shortage of the whole sum.
std::optional<int64_t> CloseTillModel::variance_piastres() const {
  if (!expected_ || !counted_.piastres) return std::nullopt;
  return *counted_.piastres - *expected_;
}

namespace {
// The native rule counts declared amounts in 32 bits.
constexpr int64_t kMaxDeclared = std::numeric_limits<int32_t>::max();
}  // namespace

// Zero is a valid count, for an empty drawer; a field with no amount is not.
bool CloseTillModel::cash_valid() const {
  return counted_.piastres && *counted_.piastres >= 0;
}

// A row that is not "disagreed" passes whatever its inputs still hold, since submit() does not
// send them.
bool CloseTillModel::row_valid(const MethodRow& r) const {
  if (r.status != "disagreed") return true;
  const auto& amount = r.amount.piastres;
  // Text that gave no amount is refused here, because the rule below would see it as nothing
  // declared. The upper bound keeps the cast to 32 bits exact: 2147483647 piastres pass, one more
  // does not.
  if (!trimmed(r.amount.text).empty() && (!amount || *amount < 0 || *amount > kMaxDeclared)) return false;
  // The rule alone decides: a declared amount and a note that is not blank.
  // No tolerance: the amount may equal the system's or differ by any sum.
  const port::ReconcileTotal total{
      .method = r.method.method, .label = std::nullopt, .is_cash = false, .expected_piastres = 0, .counted_piastres = 0};
  // The rule gets this one row with zero totals for everything else, so its answer depends on this
  // row alone; no refusal means the row is valid.
  const port::ReconcileInput input{.method = r.method.method,
                                   .status = "disagreed",
                                   .declared = amount ? std::optional<int32_t>(static_cast<int32_t>(*amount)) : std::nullopt,
                                   .note = trimmed(r.note)};
  return !rules::reconcile_refusal({total}, 0, 0, std::nullopt, {input});
}

// Builds the rows afresh for the view on each call. "invalid" stays false until the first
// submit(), so an untouched form shows no errors. Without a container the rows are still listed,
// with the expected sum blank.
QVariantList CloseTillModel::methods() const {
  QVariantList out;
  std::optional<DashFormat> format;
  if (container()) format = container()->read(formatProvider);
  for (const auto& r : rows_) {
    out.push_back(
        QVariantMap{{"method", q(r.method.method)},
                    {"label", q(label_of(*this, "payments.", r.method.method))},
                    {"expected", format ? q(format->fmt_money(static_cast<double>(r.method.system_total))) : QString()},
                    {"status", q(r.status)},
                    {"amount", q(r.amount.text)},
                    {"amountError", r.amount.error},
                    {"note", q(r.note)},
                    {"invalid", show_errors_ && !row_valid(r)}});
  }
  return out;
}

void CloseTillModel::setMethodStatus(int row, const QString& status) {
  // The index comes from the view while a new preview can shorten the rows, so one out of range is
  // ignored.
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  // Marking a row checked hides its inputs but keeps what was typed.
  rows_[static_cast<size_t>(row)].status = status == "disagreed" ? "disagreed" : "checked";
  emit changed();
}

void CloseTillModel::setMethodAmount(int row, const QString& amount) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  rows_[static_cast<size_t>(row)].amount.set(amount, false, [this](const std::string& k) { return qtext(k); });
  emit changed();
}

void CloseTillModel::setMethodNote(int row, const QString& note) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  rows_[static_cast<size_t>(row)].note = note.toStdString();
  emit changed();
}

// Requires expected_, so a till cannot be closed before its preview has arrived. The checks run on
// the fields as they stand, and the request is built only when cash and rows both pass.
void CloseTillModel::submit() {
  if (busy() || !attached() || till_.empty() || !expected_) return;
  // From the first attempt on, the form shows what it refuses, cash and rows together.
  show_errors_ = true;
  const bool rows_ok = std::all_of(rows_.begin(), rows_.end(), [this](const MethodRow& r) { return row_valid(r); });
  if (!cash_valid() || !rows_ok) {
    emit changed();
    return;
  }
  std::vector<api::ReconciliationInput> lines;
  for (const auto& r : rows_) {
    // A checked row sends its method and status only; an amount or note typed earlier stays in the
    // form.
    if (r.status != "disagreed") {
      lines.push_back({.method = r.method.method, .status = "checked"});
      continue;
    }
    api::ReconciliationInput in{
        .declared_amount = r.amount.piastres, .method = r.method.method, .note = trimmed(r.note), .status = "disagreed"};
    // Names the field as an explicit null when there is no amount, as is done for a blank cash
    // note below.
    if (!r.amount.piastres) in.explicit_nulls.insert("declared_amount");
    lines.push_back(std::move(in));
  }
  // cash_valid() above guarantees that the counted amount is present.
  api::CloseTillRequest body{.closing_cash_declared = *counted_.piastres, .reconciliation = std::move(lines)};
  const std::string note = trimmed(note_);
  if (note.empty())
    body.explicit_nulls.insert("cash_note");
  else
    body.cash_note = note;
  // A copy, because till_ may name another till by the time the answer comes; closed() then still
  // reports the till this request was for.
  const std::string id = till_;
  emit changed();
  write<api::CloseTillResponse>(
      api().tills().close_till(body, id), till_prefixes(),
      [this, id](const api::CloseTillResponse& r) {
        // The warning about open bills and seated tables goes out before closed(), so a listener
        // has it by the time it reacts to the close.
        if (const auto& w = r.last_till_warning) {
          const std::string amount =
              container() ? container()->read(formatProvider).fmt_money(static_cast<double>(w->open_bills_amount)) : "";
          emit lastTillWarning(QVariantMap{{"bills", static_cast<qlonglong>(w->open_bills_count)},
                                           {"amount", q(amount)},
                                           {"tables", static_cast<qlonglong>(w->seated_tables_count)}});
        }
        emit closed(q(id));
      },
      WriteNotice{"tills.closedToast"});
}

}  // namespace palvo::app::sell
