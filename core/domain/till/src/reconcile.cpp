/*
 * Plans the lines of a till close and reports the first reason it cannot be accepted.
 * reconcile_refusal copies its arguments into the planner's types, runs plan_lines and turns a
 * planning error into a refusal. plan_lines judges cash by comparing two amounts, and hands the
 * other methods to plan_one, which looks up the matching input.
 */
#include <algorithm>

#include "palvo/domain/rules_common.h"
#include "palvo/domain/till.h"

namespace palvo::till::reconcile {

// The result is a trimmed copy: " ok " gives "ok", while spaces alone count as no note.
std::optional<std::string> blank_to_none(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string_view t = rules::trim_unicode(*text);
  if (t.empty()) return std::nullopt;
  return std::string(t);
}

// Saturates rather than wraps: 3000000000 becomes 2147483647.
int32_t clamp_i32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

namespace {

std::variant<PlannedLine, PlanError> plan_one(const std::string& method, const std::optional<std::string>& id,
                                              int64_t amount, int64_t count, const std::vector<Input>& inputs) {
  PlannedLine line{method, id, std::nullopt, std::nullopt, "unreviewed", clamp_i32(amount), clamp_i32(count), false};
  const Input* in = nullptr;
  for (const auto& i : inputs) {
    // The first input that matches wins; later ones for the same method are ignored.
    if (rules::trim_unicode(i.method) == method) {
      in = &i;
      break;
    }
  }
  // A method without an input is no error; its line stays "unreviewed".
  if (in == nullptr) return line;
  const std::string_view status = rules::trim_unicode(in->status);
  // A declared amount sent with "checked" is not carried into the line.
  if (status == "checked") {
    line.status = "checked";
    line.note = blank_to_none(in->note);
    return line;
  }
  if (status == "disagreed") {
    // The amount is tested before the note, so an input lacking both reports AmountRequired.
    if (!in->declared) return PlanError{PlanError::Kind::AmountRequired, method, {}};
    line.note = blank_to_none(in->note);
    if (!line.note) return PlanError{PlanError::Kind::NoteRequired, method, {}};
    line.status = "disagreed";
    line.declared = *in->declared;
    return line;
  }
  // Any other text ends here, including an empty status or "unreviewed" itself.
  return PlanError{PlanError::Kind::UnknownStatus, method, std::string(status)};
}

}  // namespace

std::variant<std::vector<PlannedLine>, PlanError> plan_lines(const std::vector<MethodTotal>& totals,
                                                             int64_t counted_cash, int64_t expected_cash,
                                                             const std::optional<std::string>& note,
                                                             const std::vector<Input>& inputs) {
  std::vector<PlannedLine> lines;
  const MethodTotal* cash_total = nullptr;
  for (const auto& t : totals) {
    if (t.is_cash) {
      cash_total = &t;
      break;
    }
  }
  // The cash line compares the full 64-bit amounts, before expected is clamped: 4950 counted
  // against 5000 expected is "disagreed". Unlike the other methods, it needs no note for that. The
  // cash total supplies only the name, id and count; its amount is not read.
  PlannedLine cash{cash_total ? cash_total->method : "cash",
                   cash_total ? cash_total->id : std::nullopt,
                   blank_to_none(note),
                   counted_cash,
                   counted_cash == expected_cash ? "checked" : "disagreed",
                   clamp_i32(expected_cash),
                   clamp_i32(cash_total ? cash_total->count : 0),
                   true};
  lines.push_back(std::move(cash));
  for (const auto& t : totals) {
    if (t.is_cash) continue;
    auto r = plan_one(t.method, t.id, t.amount, t.count, inputs);
    if (auto* e = std::get_if<PlanError>(&r)) return *e;
    lines.push_back(std::get<PlannedLine>(std::move(r)));
  }
  std::vector<std::string> taken;
  for (const auto& in : inputs) {
    const std::string m(rules::trim_unicode(in.method));
    if (m.empty()) continue;
    // lines already holds the cash line, so an input that names the cash method is dropped here
    // and its status never judged.
    const bool planned = std::any_of(lines.begin(), lines.end(), [&](const PlannedLine& l) { return l.method == m; });
    if (planned || std::find(taken.begin(), taken.end(), m) != taken.end()) continue;
    // Keeps first-seen order and one entry per method, however often the inputs repeat it.
    taken.push_back(m);
  }
  for (const auto& m : taken) {
    // With no total behind it, the method is planned with zero expected and zero count. Its input
    // exists by construction, so the outcome is "checked", "disagreed" or an error.
    auto r = plan_one(m, std::nullopt, 0, 0, inputs);
    if (auto* e = std::get_if<PlanError>(&r)) return *e;
    lines.push_back(std::get<PlannedLine>(std::move(r)));
  }
  return lines;
}

}  // namespace palvo::till::reconcile

namespace palvo::rules {

std::optional<ReconcileRefusal> reconcile_refusal(const std::vector<ReconcileTotal>& totals, uint32_t counted_cash,
                                                  uint32_t expected_cash, const std::optional<std::string>& note,
                                                  const std::vector<ReconcileInput>& inputs) {
  namespace rc = till::reconcile;
  std::vector<rc::MethodTotal> t;
  t.reserve(totals.size());
  for (const auto& x : totals) t.push_back({x.method, x.id, x.is_cash, x.amount, x.count});
  std::vector<rc::Input> in;
  in.reserve(inputs.size());
  // The two input types order their fields differently and this fills by position, so declared
  // must come first.
  for (const auto& x : inputs) in.push_back({x.declared, x.method, x.status, x.note});
  const auto r = rc::plan_lines(t, counted_cash, expected_cash, note, in);
  const auto* e = std::get_if<rc::PlanError>(&r);
  // The planned lines are discarded; only whether planning succeeded matters here.
  if (e == nullptr) return std::nullopt;
  switch (e->kind) {
    case rc::PlanError::Kind::AmountRequired: return ReconcileRefusal{"RECONCILIATION_AMOUNT_REQUIRED", e->method};
    case rc::PlanError::Kind::NoteRequired: return ReconcileRefusal{"RECONCILIATION_NOTE_REQUIRED", e->method};
    case rc::PlanError::Kind::UnknownStatus: return ReconcileRefusal{std::nullopt, e->method};
  }
  return std::nullopt;
}

}  // namespace palvo::rules
