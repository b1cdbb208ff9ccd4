/*
 * Checks the till's reconciliation rules: which inputs reconcile_refusal turns down, and how
 * plan_lines builds the cash line, along with the bounds of clamp_i32. The first test runs a table
 * that pairs totals and inputs with the expected outcome, while the second calls the
 * till::reconcile functions directly.
 */
#include <gtest/gtest.h>

#include "palvo/domain/till.h"

namespace palvo::rules {
namespace {

TEST(ReconcileTest, Refusal) {
  const ReconcileTotal card{"card", "m1", false, 5000, 3};
  const ReconcileTotal cash{"cash", "m0", true, 9000, 4};
  const auto in = [](std::string m, std::string s, std::optional<int32_t> d, std::optional<std::string> n) {
    return ReconcileInput{std::move(m), std::move(s), d, std::move(n)};
  };
  // An empty want means the inputs are accepted, whereas a ReconcileRefusal whose first field is
  // empty is still a refusal. The first rows show that "disagreed" needs an amount and a note
  // beyond spaces, with the amount reported first when both are missing. Names and statuses are
  // trimmed, but "Checked" with a capital is refused.
  struct Case {
    std::vector<ReconcileTotal> totals;
    std::vector<ReconcileInput> inputs;
    std::optional<ReconcileRefusal> want;
  } cases[] = {
      {{card}, {in("card", "disagreed", 5000, "short by a note")}, std::nullopt},
      {{card}, {in("card", "disagreed", std::nullopt, "note")}, ReconcileRefusal{"RECONCILIATION_AMOUNT_REQUIRED", "card"}},
      {{card}, {in("card", "disagreed", 5000, "   ")}, ReconcileRefusal{"RECONCILIATION_NOTE_REQUIRED", "card"}},
      {{card}, {in("card", "disagreed", std::nullopt, std::nullopt)}, ReconcileRefusal{"RECONCILIATION_AMOUNT_REQUIRED", "card"}},
      {{card}, {in("card", "Checked", std::nullopt, std::nullopt)}, ReconcileRefusal{std::nullopt, "card"}},
      {{card}, {in("card", "unreviewed", std::nullopt, std::nullopt)}, ReconcileRefusal{std::nullopt, "card"}},
      {{card}, {in(" card ", " checked ", std::nullopt, std::nullopt)}, std::nullopt},
      {{card}, {}, std::nullopt},
      {{}, {}, std::nullopt},
      {{card}, {in("wallet", "disagreed", std::nullopt, std::nullopt)}, ReconcileRefusal{"RECONCILIATION_AMOUNT_REQUIRED", "wallet"}},
      {{}, {in(" wallet", "checked", std::nullopt, std::nullopt), in("wallet", "disagreed", std::nullopt, std::nullopt)}, std::nullopt},
      // The cash line never reads inputs, whatever it is named.
      {{}, {in("cash", "disagreed", std::nullopt, std::nullopt)}, std::nullopt},
      {{cash}, {in("cash", "bogus", std::nullopt, std::nullopt)}, std::nullopt},
      // A second cash total is skipped, so an input for it is a counted method of its own.
      {{cash, {"drawer", std::nullopt, true, 1, 1}}, {in("drawer", "bogus", std::nullopt, std::nullopt)}, ReconcileRefusal{std::nullopt, "drawer"}},
      // The first failing total wins; counted methods are not looked at.
      {{card, {"wallet", std::nullopt, false, 1, 1}},
       {in("wallet", "x", std::nullopt, std::nullopt), in("card", "y", std::nullopt, std::nullopt), in("zeta", "z", std::nullopt, std::nullopt)},
       ReconcileRefusal{std::nullopt, "card"}},
      {{}, {in("   ", "x", std::nullopt, std::nullopt)}, std::nullopt},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The same 100, 200 and empty note go into each row, so only totals and inputs decide the
    // outcome.
    EXPECT_EQ(reconcile_refusal(cases[i].totals, 100, 200, std::nullopt, cases[i].inputs), cases[i].want) << "case " << i;
  }
}

TEST(ReconcileTest, PlannedCashLineAndClamp) {
  namespace rc = till::reconcile;
  const auto r = rc::plan_lines({{"cash", "m0", true, 1, 4}}, 5000, 5000, std::string("  counted twice "), {});
  // std::get throws if plan_lines returned something other than lines, which fails the test.
  const auto& lines = std::get<std::vector<rc::PlannedLine>>(r);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].status, "checked");
  EXPECT_EQ(lines[0].note, "counted twice");
  EXPECT_EQ(lines[0].count, 4);
  // Both inputs lie outside 32 bits. The lower bound is written as a subtraction because
  // 2147483648 does not fit a 32-bit int before it is negated.
  EXPECT_EQ(rc::clamp_i32(3'000'000'000), 2147483647);
  EXPECT_EQ(rc::clamp_i32(-3'000'000'000), -2147483647 - 1);
}

}  // namespace
}  // namespace palvo::rules
