#pragma once
// Around a queued create-order command: the body sent to the service for it,
// the per-till order number base the service has acknowledged, and the
// terminal's short device code.

#include <cstdint>
#include <string>
#include <string_view>

#include "palvo/json.h"
#include "palvo/ledger/ledger.h"
#include "palvo/store/store.h"

namespace palvo::checkout {

json::Value order_envelope(const ledger::local::CheckoutCommand& cmd, std::string_view teller_id,
                           std::string_view own_device_id);
// Raises "order_base:<till>" to `number` when it is larger; reports nothing.
void bump_order_base(store::Store& st, std::string_view till_id, int64_t number);
// The stored code, or a new three-character code (stored) on first use.
std::string device_code_or_default(store::Store& st);

}  // namespace palvo::checkout
