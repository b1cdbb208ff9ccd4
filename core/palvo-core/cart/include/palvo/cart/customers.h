#pragma once
// The customer chosen for an open ticket, and making sure the server ends up
// with it whatever happens to the ticket's own queued commands: the server
// renames the ticket when it creates it, the customer may itself still be
// waiting to be created, and a settlement may reach the server without it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "palvo/core_error.h"
#include "palvo/json.h"
#include "palvo/store/store.h"

namespace palvo::customers {

struct NothingStored {
  friend bool operator==(NothingStored, NothingStored) = default;
};
struct NoCustomer {
  friend bool operator==(NoCustomer, NoCustomer) = default;
};
using Choice = std::variant<NothingStored, NoCustomer, std::string>;

Choice kv_choice(const std::optional<std::string>& stored);

// What the steps need of the core object.
struct Services {
  std::function<std::string()> corrected_now_text;  // RFC 3339, skew-corrected
  std::function<std::string()> now_text;            // RFC 3339, device clock
  std::optional<std::string> user_id;               // the queue's stamp for new rows
  std::optional<int64_t> clock_offset_ms;
  // Sends the rows just queued (their ids) without waiting.
  std::function<void(std::vector<std::string> ids)> send_in_background;
  std::function<void(std::string_view tag, std::string_view message)> report;
};

// Queues (or refreshes) the ticket's "attach_customer" command; answers
// whether a live attach row of the ticket exists afterwards.
Result<bool> queue_attach(store::Store& st, const Services& svc, std::string_view ticket_id,
                          std::optional<std::string_view> customer_id);
void rekey_ticket_customer(store::Store& st, const Services& svc, std::string_view old_id, std::string_view new_id,
                           std::optional<int64_t> sync_seq);
void note_ticket_customer_sent(store::Store& st, std::string_view payload, std::optional<int64_t> sync_seq);
void reconcile_settled_customer(store::Store& st, const Services& svc, std::string_view ticket_id,
                                const json::Value& answer);

}  // namespace palvo::customers
