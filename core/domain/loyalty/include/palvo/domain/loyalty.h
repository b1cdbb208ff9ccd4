#pragma once
// The loyalty card of a member: whole rewards the balance pays for, progress
// toward the next and what is still missing. Pure function, any thread.

#include <cstdint>

namespace palvo::loyalty {

struct Card {
  int32_t rewards_ready = 0;
  int32_t progress_to_next = 0;
  int32_t points_to_next_reward = 0;
  bool can_redeem = false;
};

Card card(int32_t balance, int32_t reward_cost);

}  // namespace palvo::loyalty

namespace palvo::rules {
using LoyaltyCard = loyalty::Card;
// The counts cross as unsigned 32-bit values and are read as signed (2^31 and
// above count as negative).
LoyaltyCard loyalty_card(uint32_t points, uint32_t reward_cost);
}  // namespace palvo::rules
