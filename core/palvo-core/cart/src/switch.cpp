/*
 * Handles carts when the user changes. On a switch, table carts are emptied and the main cart is
 * held through the floor hooks, or given an owner if holding fails. After sign-out, empty carts
 * lose their leftover state, while those with lines stay.
 */
#include "palvo/cart/switch.h"

namespace palvo::cart {

// Falls back to `me` when the cart has no owner or the owner can't be read.
Author cart_author(store::Store& st, Table table, const Author& me) {
  auto o = owner(st, table);
  if (o && *o) return Author{(*o)->user_id, (*o)->name};
  return me;
}

void park_queue_for_switch(store::Store& st, std::mutex& cart_lock, const Author& me, const FloorHooks& floor) {
  std::lock_guard guard(cart_lock);
  auto tables = table_contexts_with_lines(st);
  for (const auto& t : tables ? *tables : std::vector<std::string>{}) {
    if (floor.release_draft_in) (void)floor.release_draft_in(Table(t));
    (void)clear(st, Table(t));
  }
  auto main_lines = lines(st, std::nullopt);
  if (!main_lines || main_lines->empty()) return;
  auto m = meta(st, std::nullopt);
  const CartMeta held = m ? *m : CartMeta{};
  // Starts as a failure, so without a hold hook the cart takes the ownership path below.
  Status parked = CoreError::internal("no floor logic to hold the cart");
  if (floor.hold_main_cart) parked = floor.hold_main_cart(held.name, held.draft_id, held.started_at);
  if (parked) return;
  auto o = owner(st, std::nullopt);
  // An existing owner is not overwritten.
  if (o && *o) return;
  (void)set_owner(st, std::nullopt, CartOwner{me.user_id, me.name, std::nullopt});
}

void reset_after_sign_out(store::Store& st, const FloorHooks& floor) {
  if (auto ctxs = contexts(st); ctxs) {
    for (const auto& c : *ctxs) {
      const Table t = c ? Table(*c) : std::nullopt;
      auto l = lines(st, t);
      if (l && l->empty() && floor.release_draft_in) (void)floor.release_draft_in(t);
    }
  }
  auto tables = context_tables(st);
  if (!tables) return;
  std::vector<std::optional<std::string>> all{std::nullopt};
  for (auto& t : *tables) all.emplace_back(std::move(t));
  for (const auto& c : all) {
    const Table t = c ? Table(*c) : std::nullopt;
    auto l = load(st, t);
    // Stopping at the first failure leaves the old context key in place.
    if (!l) return;
    if (!l->empty()) continue;
    if (!clear(st, t)) return;
    if (!st.kv_put(key_for(t, "cart:kitchen_notes"), "{}")) return;
    if (!st.kv_put(key_for(t, "cart:kitchen_note"), "")) return;
  }
  if (auto legacy = st.kv_get("cart:context"); legacy && *legacy) (void)st.kv_delete("cart:context");
}

}  // namespace palvo::cart
