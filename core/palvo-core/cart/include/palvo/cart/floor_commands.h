#pragma once
// The payloads of queued floor, kitchen and booking commands. The request of
// these commands is no typed record: it is read whole and passed on as it is.

#include <optional>
#include <string>
#include <string_view>

#include "palvo/core_error.h"
#include "palvo/json.h"

namespace palvo::floor_commands {

struct Command {
  std::string id;                     // table, transfer, kitchen item or booking id
  std::optional<json::Value> request;  // none for records without one; JSON null is a request
};

// The member that names the command's subject ("table_id", "transfer_id",
// "item_id", "booking_id"), none for "swap_tables"; whether it has a request.
struct Shape {
  std::optional<std::string_view> id_member;
  bool has_request = false;
};
std::optional<Shape> shape_of(std::string_view op_type);

// Reads the payload of a row of that op type: one object (or an array by
// position), exact member names, a repeated member fails, text after fails.
Result<Command> read(std::string_view op_type, std::string_view payload);

// The one record this system writes: {"table_id":…,"request":…}, the
// request's object members in name order.
std::string write_table_state(std::string_view table_id, const json::Value& request);

}  // namespace palvo::floor_commands
