/*
 * Turns floor command payloads into an id and a request, and writes the payload for table state
 * commands. shape_of decides which members an operation carries, and read uses that answer both to
 * pick the members out and to check that they are present. What write_table_state produces is what
 * read accepts for hold_table, clear_table and release_table.
 */
#include "palvo/cart/floor_commands.h"

#include <algorithm>
#include <vector>

#include "palvo/cart/records.h"

namespace palvo::floor_commands {

namespace {

}  // namespace

// An empty result means the operation is not a floor command. swap_tables names no id member, so
// read leaves the id unset for it.
std::optional<Shape> shape_of(std::string_view op) {
  if (op == "hold_table" || op == "clear_table" || op == "release_table") return Shape{"table_id", true};
  if (op == "swap_tables") return Shape{std::nullopt, true};
  if (op == "create_table_transfer" || op == "cancel_table_transfer" || op == "fulfill_table_transfer") {
    return Shape{"transfer_id", true};
  }
  if (op == "bump_kitchen" || op == "unbump_kitchen") return Shape{"item_id", false};
  if (op == "seat_booking") return Shape{"booking_id", true};
  if (op == "no_show_booking") return Shape{"booking_id", false};
  return std::nullopt;
}

Result<Command> read(std::string_view op_type, std::string_view payload) {
  auto shape = shape_of(op_type);
  if (!shape) return CoreError::json("no floor command for `" + std::string(op_type) + "`");
  auto parsed = cart::parse_strict(payload);
  if (!parsed) return parsed.error();
  std::vector<std::string_view> names;
  if (shape->id_member) names.push_back(*shape->id_member);
  if (shape->has_request) names.push_back("request");
  const json::Value* id = nullptr;
  const json::Value* request = nullptr;
  const json::Value& v = *parsed;
  if (v.is_array()) {
    if (v.items().size() != names.size()) return CoreError::json("invalid length, expected " + std::to_string(names.size()));
    // By position the id comes before the request: ["t1", {}] for hold_table gives id "t1" and an
    // empty request. The count must match exactly.
    for (size_t n = 0; n < names.size(); ++n) (names[n] == "request" ? request : id) = &v.items()[n];
  } else if (v.is_object()) {
    for (const auto& [k, val] : v.members()) {
      // Unknown members are skipped, while a second id or request is refused.
      if (std::find(names.begin(), names.end(), k) == names.end()) continue;
      const json::Value*& slot = k == "request" ? request : id;
      if (slot != nullptr) return CoreError::json("duplicate field `" + k + "`");
      slot = &val;
    }
  } else {
    return CoreError::json("invalid type, expected a command object");
  }
  Command out;
  if (shape->id_member) {
    if (id == nullptr) return CoreError::json("missing field `" + std::string(*shape->id_member) + "`");
    if (!id->is_string()) return CoreError::json("invalid type for `" + std::string(*shape->id_member) + "`");
    out.id = id->text();
  }
  if (shape->has_request) {
    // Only presence is checked here, so a null request is accepted and passed on.
    if (request == nullptr) return CoreError::json("missing field `request`");
    out.request = *request;
  }
  return out;
}

std::string write_table_state(std::string_view table_id, const json::Value& request) {
  json::Value o = json::Value::object();
  o.add("table_id", std::string(table_id));
  o.add("request", json::sorted_keys(request));
  return json::write(o);
}

}  // namespace palvo::floor_commands
