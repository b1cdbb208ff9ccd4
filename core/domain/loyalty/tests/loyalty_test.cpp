/*
 * Runs loyalty_card over pairs of points and cost, including unsigned values that stand for
 * negative numbers, and compares all four fields of the card.
 */
#include "palvo/domain/loyalty.h"

#include <gtest/gtest.h>

namespace palvo::rules {
namespace {

// 300 points at 100 each leave no remainder, so a full 100 is missing again, not 0; a cost of 0
// gives no rewards.
TEST(LoyaltyTest, Card) {
  struct Case {
    uint32_t points, cost;
    int32_t ready, progress, missing;
    bool redeem;
  } cases[] = {
      {250, 100, 2, 50, 50, true},
      {80, 100, 0, 80, 20, false},
      {300, 100, 3, 0, 100, true},
      {50, 0, 0, 50, 0, false},
      {static_cast<uint32_t>(-20), 100, 0, 0, 100, false},  // a negative balance
      {50, 0x80000000u, 0, 50, 0, false},                    // a negative cost
      {0x7FFFFFFFu, 1, 0x7FFFFFFF, 0, 1, true},
  };
  for (const auto& c : cases) {
    const auto r = loyalty_card(c.points, c.cost);
    EXPECT_EQ(r.rewards_ready, c.ready) << c.points << "/" << c.cost;
    EXPECT_EQ(r.progress_to_next, c.progress) << c.points << "/" << c.cost;
    EXPECT_EQ(r.points_to_next_reward, c.missing) << c.points << "/" << c.cost;
    EXPECT_EQ(r.can_redeem, c.redeem) << c.points << "/" << c.cost;
  }
}

}  // namespace
}  // namespace palvo::rules
