#pragma once
// Staff drinks taken on the staff pool: the notices when marks are dropped
// from a cart, what follows the service's acknowledgement of an order that
// carries staff drinks, and the replay bodies of the queued staff-drink and
// waste commands.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/cart/cart.h"
#include "palvo/store/outbox.h"

namespace palvo::staff_drink {

struct Drop {
  std::string item_name;
  cart::StaffMarkDrop reason = cart::StaffMarkDrop::Table;
};

struct Services {
  std::function<std::string(std::string_view key)> tr;  // current locale
  std::function<std::string()> lan_device_id;
  std::function<void(std::string level, std::string message)> push_diag;
};

// A new mark id (random version 4 UUID, lower-case hyphenated).
std::string new_mark_id();

// Appends one notice per drop to "cart:staff_notices" and answers them.
std::vector<std::string> note_staff_drops(store::Store& st, const Services& svc, const std::vector<Drop>& drops);

// After the service acknowledged a create-order command with staff drinks:
// its comp is taken into the ledger rows, or, when the service does not price
// staff drinks, one record_staff_drink command is queued per drink.
void staff_drinks_acked(store::Store& st, const Services& svc, const store::OutboxItem& command,
                        const json::Value& response);

// The replay body of a queued command; an error text when the payload does
// not read or has no request. `shift_ms` moves the request's time.
struct Envelope {
  std::optional<json::Value> body;
  std::string error;
};
Envelope replay_envelope(std::string_view payload, std::string_view teller_id, int64_t shift_ms);

namespace detail {
Envelope build(std::string_view payload, std::string_view teller_id, int64_t shift_ms, std::string_view op,
               std::string_view time_member);
}  // namespace detail

}  // namespace palvo::staff_drink

namespace palvo::waste {
palvo::staff_drink::Envelope replay_envelope(std::string_view payload, std::string_view teller_id, int64_t shift_ms);
}  // namespace palvo::waste
