#include "palvo/domain/loyalty.h"

#include <algorithm>

namespace palvo::loyalty {

Card card(int32_t balance, int32_t reward_cost) {
  Card c;
  if (balance > 0 && reward_cost > 0) {
    c.rewards_ready = balance / reward_cost;
    c.progress_to_next = balance % reward_cost;
  } else {
    c.progress_to_next = std::max(balance, 0);
  }
  // A negative cost minus a positive progress can leave int32: take the
  // difference in 64 bits; clamped at 0 it fits again.
  const int64_t missing = static_cast<int64_t>(reward_cost) - c.progress_to_next;
  c.points_to_next_reward = static_cast<int32_t>(std::max<int64_t>(missing, 0));
  c.can_redeem = c.rewards_ready != 0;
  return c;
}

}  // namespace palvo::loyalty

namespace palvo::rules {
LoyaltyCard loyalty_card(uint32_t points, uint32_t reward_cost) {
  return loyalty::card(static_cast<int32_t>(points), static_cast<int32_t>(reward_cost));
}
}  // namespace palvo::rules
