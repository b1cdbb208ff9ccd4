#pragma once
// The payloads of queued order and open-ticket commands: the local ids the
// action concerns, the request for the service (read whole as an object; the
// refund's and settlement's through the earlier till key), and the manager
// approval that rides along (any JSON value; null is none).

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "palvo/core_error.h"
#include "palvo/json.h"

namespace palvo::order_commands {

struct Command {
  std::map<std::string, std::string, std::less<>> ids;  // "order_id", "ticket_id", "round_id", "item_id"
  json::Value request;
  std::optional<json::Value> approval;
};

// Reads the payload of a row of that op type ("void_order", "refund_order",
// "open_ticket", "ticket_add_round", "void_ticket", "void_ticket_line",
// "settle_open_ticket"); an object or an array by position, exact member
// names, a repeated member fails, text after the value fails.
Result<Command> read(std::string_view op_type, std::string_view payload);

}  // namespace palvo::order_commands
