/*
 * Checks a points adjustment typed by the user and sends it to the loyalty service. start takes
 * the member and resets the form, reload fills the branch choice from the followed branch list,
 * and submit validates the fields before writing. Setters and checks report through formChanged. A
 * refusal that asks for a reason is recognised by its wording, both for the general failure text
 * and for the message at the reason field.
 */
#include "points_adjust_model.h"

#include "palvo/api/loyalty_api.h"
#include "palvo/app/format/text_cut.h"
#include "palvo/app/sales/error_text.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/words.h"
#include "palvo/app/kit/number_readers.h"

#include <QRegularExpression>

#include <cmath>

namespace palvo::app::people {

std::optional<int64_t> read_points_amount(const std::string& text) {
  const auto v = ::palvo::kit::dash_parse_number(QString::fromStdString(text));
  // The range is checked before the cast. Zero passes here and is turned away in submit; "1.5"
  // gives none.
  if (!v || *v != std::floor(*v) || *v < 0 || *v > static_cast<double>(kMaxPointsAdjustment)) return std::nullopt;
  return static_cast<int64_t>(*v);
}

// Both patterns must match, so "Points adjusted" alone is no request, while "adjusted points need
// a note" is. "(note)" satisfies both by itself.
bool asks_for_note(const std::string& words) {
  static const QRegularExpression a(QStringLiteral("\\(note\\)|adjusted"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression b(QStringLiteral("say why|note"), QRegularExpression::CaseInsensitiveOption);
  const QString w = QString::fromStdString(words);
  return a.match(w).hasMatch() && b.match(w).hasMatch();
}

namespace {

// The service's own words of a refusal: its message and its body's "error".
std::string service_words(const std::exception_ptr& e) {
  try {
    // Rethrowing is the way to learn the type behind an exception_ptr. Anything but an
    // ApiException gives empty words, which asks_for_note answers with no.
    std::rethrow_exception(e);
  } catch (const ApiException& x) {
    std::string words = x.message();
    if (x.details() && x.details()->is_object()) {
      const Json* err = x.details()->find("error");
      // Joined into one text, so that the two patterns may match in different parts of the
      // refusal.
      if (err && err->is_string()) words += " " + err->text();
    }
    return words;
  } catch (...) {
    return {};
  }
}

}  // namespace

std::string loyalty_failure_words(const std::exception_ptr& error, const Words& words) {
  if (asks_for_note(service_words(error)))
    return words.text("loyalty.errors.serverNoteRequired", "The service needs a reason for this adjustment.");
  return sell::sell_error_text(error, words);
}

PointsAdjustModel::PointsAdjustModel(QObject* parent) : ScreenModel(parent) {
  use_failure_words(&loyalty_failure_words);
}

bool PointsAdjustModel::allowed() const {
  return can("loyalty.points.adjust");
}

Json PointsAdjustModel::vars() const {
  // The unit word follows the balance's number, as the balance is written with it.
  const std::string unit =
      text(visits_ ? "loyalty.unitOrders" : "loyalty.unitPoints", Json::object().add("count", balance_));
  return Json::object().add("balance", balance_).add("name", name_).add("unit", unit);
}

void PointsAdjustModel::setMode(const QString& m) {
  // Any value other than "deduct" means adding, so mode_ holds one of two words and submit can
  // rely on that for the sign.
  mode_ = m == "deduct" ? "deduct" : "add";
  emit formChanged();
}

void PointsAdjustModel::setAmount(const QString& t) {
  amount_ = t.toStdString();
  emit formChanged();
}

void PointsAdjustModel::setReason(const QString& t) {
  reason_ = cut_chars(t, 500);
  // The old error goes as soon as the text is edited; submit judges the new text.
  reason_error_.clear();
  emit formChanged();
}

void PointsAdjustModel::setBranchPick(const QString& id) {
  branch_pick_ = id.toStdString();
  branch_error_.clear();
  emit formChanged();
}

void PointsAdjustModel::start(const QString& customerId, const QString& name, qlonglong balance, bool visits,
                              const QString& branchId) {
  customer_ = customerId.toStdString();
  given_branch_ = branchId.toStdString();
  name_ = name.toStdString();
  balance_ = balance;
  visits_ = visits;
  mode_ = "add";
  amount_.clear();
  reason_.clear();
  amount_error_.clear();
  reason_error_.clear();
  branch_error_.clear();
  // Cleared before refresh_reads, so that the branch list for this member settles the branch anew.
  branch_fixed_ = false;
  refresh_reads();
  emit formChanged();
}

void PointsAdjustModel::reload() {
  if (org().empty()) return;
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    // Without a value the earlier options and pick stay as they are.
    if (!v.has_value() || !*v.value) return;
    options_.clear();
    std::vector<const BranchRecord*> candidates;
    for (const auto& b : **v.value) {
      if (!b.is_active || !b.selling()) continue;
      candidates.push_back(&b);
      options_.push_back(QVariantMap{{"value", QString::fromStdString(b.id)}, {"label", QString::fromStdString(b.name)}});
    }
    // Fixed once: the branch given by the sheet, else the only candidate. The
    // branch in scope is not taken for the user: where there is a choice, the
    // field shows empty and asks which branch the adjustment is booked at.
    if (!branch_fixed_) {
      // Later updates of the list renew the options but leave the user's pick alone.
      branch_fixed_ = true;
      if (!given_branch_.empty())
        branch_pick_ = given_branch_;
      else if (candidates.size() == 1)
        branch_pick_ = candidates[0]->id;
      // A single candidate is picked and the field hidden; with no candidate and no given branch,
      // the field shows empty and submit reports the missing branch.
      show_branch_ = candidates.size() >= 2 || branch_pick_.empty();
    }
    emit_once_read(&PointsAdjustModel::formChanged);
  });
}

// Sets the three field errors before returning, so the user sees them together. Each is
// recomputed, which also clears those that no longer apply.
void PointsAdjustModel::submit() {
  if (busy() || !allowed() || customer_.empty()) return;
  const auto amount = read_points_amount(amount_);
  amount_error_ = !amount || *amount <= 0 ? qtext("loyalty.errors.adjustAmount", vars())
                  : (mode_ == "deduct" && *amount > balance_) ? qtext("loyalty.errors.adjustOverdraw", vars())
                                                               : QString();
  const QString note = reason_.trimmed();
  // Counted by characters: an emoji is one character, not two UTF-16 units.
  reason_error_ = char_count(note) < 3 ? qtext("loyalty.errors.adjustReason", vars()) : QString();
  branch_error_ = branch_pick_.empty() ? qtext("loyalty.errors.adjustBranch", vars()) : QString();
  emit formChanged();
  if (!amount_error_.isEmpty() || !reason_error_.isEmpty() || !branch_error_.isEmpty()) return;
  api::AdjustRequest r;
  r.branch_id = branch_pick_;
  r.customer_id = customer_;
  r.note = note.toStdString();
  // The direction travels as the sign: deducting 30 sends -30.
  r.points = mode_ == "deduct" ? -*amount : *amount;
  // The request is captured by value, so edits to the form while the write runs do not change what
  // is sent.
  write<api::MemberView>([r](api::DashboardApi& a) { return a.loyalty().loyalty_adjust(r); },
                         {"/customers", "/loyalty/"}, [this](const api::MemberView&) { emit adjusted(); },
                         WriteNotice{"loyalty.adjusted", Json::object()}, [this](std::exception_ptr e) {
                           // The service may want a reason even though the local length check
                           // passed; its refusal then appears at the reason field and
                           // reasonRequested is emitted.
                           if (asks_for_note(service_words(e))) {
                             reason_error_ = qtext("loyalty.errors.serverNoteRequired", vars());
                             emit formChanged();
                             emit reasonRequested();
                           }
                         });
  emit formChanged();
}

}  // namespace palvo::app::people
