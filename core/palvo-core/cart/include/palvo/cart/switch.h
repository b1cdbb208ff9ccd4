#pragma once
// Tellers share a terminal: a cart's author is its recorded owner or else the
// signed-in user, and before the user changes the carts are put away.

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "palvo/cart/cart.h"

namespace palvo::cart {

struct Author {
  std::string user_id;
  std::string name;
  friend bool operator==(const Author&, const Author&) = default;
};

// The recorded owner of the context, else `me`; never fails.
Author cart_author(store::Store& st, Table table, const Author& me);

// What the user switch needs of the floor logic.
struct FloorHooks {
  // Releases the held order whose draft the context holds (nothing without one).
  std::function<Status(Table)> release_draft_in;
  // Parks the main cart as a held order on no table; a success takes the cart
  // over and clears it. Called with the cart lock held.
  std::function<Status(std::string name, std::optional<std::string> draft_id, std::optional<std::string> started_at)>
      hold_main_cart;
};

// Puts the carts away before the user changes: every table cart with lines
// has its draft released and is cleared; the main cart with lines is parked,
// or, when that fails, keeps its lines with an owner recorded so that it is
// not taken for the next user's. Holds `cart_lock` throughout; never fails.
void park_queue_for_switch(store::Store& st, std::mutex& cart_lock, const Author& me, const FloorHooks& floor);

// The cart steps of sign-out once the session is gone: every context without
// lines has its held draft released, then the main cart and each tracked table
// cart without lines is reset (its kitchen notes too), and the key of the
// earlier cart layout is dropped. Every failure is passed over.
void reset_after_sign_out(store::Store& st, const FloorHooks& floor);

}  // namespace palvo::cart
