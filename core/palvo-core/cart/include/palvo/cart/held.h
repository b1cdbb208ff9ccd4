#pragma once
// The held-order mirror ("held:mirror"): orders parked on tables, kept so the
// terminal works offline. Only the release of a resumed order lives here so
// far; the mirror is read whole and written back whole.

#include <string>
#include <string_view>

#include "palvo/cart/cart.h"

namespace palvo::held {

// Gives an order that this device (`device_id`) resumed back to the others:
// "held", claim cleared, revision raised, "updated_at" = `at`. Anything else
// (no such order, another status, another device's claim) writes nothing.
Status release_local(store::Store& st, std::string_view id, std::string_view device_id, std::string_view at);

// Releases the held order whose draft the context holds; never fails.
void release_draft_in(store::Store& st, cart::Table table, std::string_view device_id, std::string_view at);

}  // namespace palvo::held
