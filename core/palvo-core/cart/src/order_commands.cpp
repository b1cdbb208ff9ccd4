/*
 * Turns the stored payload of an order or ticket operation into a Command. The operation's name
 * selects a shape, which says which ids the payload carries, whether an approval may come with it,
 * and which reader takes the request. The payload may be an object or an array, and both are
 * sorted into the same slots before anything is checked.
 */
#include "palvo/cart/order_commands.h"

#include <algorithm>
#include <vector>

#include "palvo/cart/records.h"
#include "palvo/ledger/till.h"
#include "palvo/records/models/open_ticket_requests.h"
#include "palvo/records/models/refund_void_requests.h"

namespace palvo::order_commands {

namespace {

namespace m = records::models;

using RequestReader = Result<json::Value> (*)(json::Value);

// The order of `ids` is also their position in an array payload; the request follows them, then
// the approval if there is one.
struct Shape {
  std::vector<std::string_view> ids;
  bool approval = false;
  RequestReader request;
};

// void_ticket and void_ticket_line share a request type and differ only in the extra item id.
std::optional<Shape> shape_of(std::string_view op) {
  if (op == "void_order") return Shape{{"order_id"}, true, till::request_through<m::VoidOrderRequest>};
  if (op == "refund_order") return Shape{{}, true, till::legacy_request_through<m::CreateRefundRequest>};
  if (op == "open_ticket") return Shape{{"ticket_id"}, false, till::request_through<m::CreateOpenTicketRequest>};
  if (op == "ticket_add_round") {
    return Shape{{"ticket_id", "round_id"}, false, till::request_through<m::AddRoundRequest>};
  }
  if (op == "void_ticket") return Shape{{"ticket_id"}, false, till::request_through<m::VoidOpenTicketRequest>};
  if (op == "void_ticket_line") {
    return Shape{{"ticket_id", "item_id"}, false, till::request_through<m::VoidOpenTicketRequest>};
  }
  if (op == "settle_open_ticket")
    return Shape{{"ticket_id"}, true, till::legacy_request_through<m::SettleOpenTicketRequest>};
  return std::nullopt;
}

}  // namespace

Result<Command> read(std::string_view op_type, std::string_view payload) {
  auto shape = shape_of(op_type);
  if (!shape) return CoreError::json("no order command for `" + std::string(op_type) + "`");
  auto parsed = cart::parse_strict(payload);
  if (!parsed) return parsed.error();
  std::vector<std::string_view> names = shape->ids;
  names.push_back("request");
  if (shape->approval) names.push_back("approval");
  // Runs parallel to `names`. The pointers lead into `parsed`, which must stay alive and unchanged
  // until the command is built.
  std::vector<const json::Value*> found(names.size(), nullptr);
  const json::Value& v = *parsed;
  if (v.is_array()) {
    // Only the trailing approval may be left off: void_order takes two or three items, void_ticket
    // exactly two.
    const size_t required = names.size() - (shape->approval ? 1 : 0);
    if (v.items().size() < required || v.items().size() > names.size()) {
      return CoreError::json("invalid length " + std::to_string(v.items().size()));
    }
    for (size_t n = 0; n < v.items().size(); ++n) found[n] = &v.items()[n];
  } else if (v.is_object()) {
    for (const auto& [k, val] : v.members()) {
      auto it = std::find(names.begin(), names.end(), k);
      if (it == names.end()) continue;
      // A reference to the slot itself, so the assignment below fills `found`.
      const json::Value*& slot = found[static_cast<size_t>(it - names.begin())];
      if (slot != nullptr) return CoreError::json("duplicate field `" + k + "`");
      slot = &val;
    }
  } else {
    return CoreError::json("invalid type, expected a command object");
  }
  Command out;
  for (size_t n = 0; n < shape->ids.size(); ++n) {
    if (found[n] == nullptr) return CoreError::json("missing field `" + std::string(names[n]) + "`");
    if (!found[n]->is_string()) return CoreError::json("invalid type for `" + std::string(names[n]) + "`");
    out.ids.emplace(std::string(names[n]), found[n]->text());
  }
  // The request sits right after the ids, which is index 0 for refund_order.
  const json::Value* request = found[shape->ids.size()];
  if (request == nullptr) return CoreError::json("missing field `request`");
  auto read_request = shape->request(*request);
  if (!read_request) return read_request.error();
  out.request = std::move(*read_request);
  if (shape->approval) {
    // The approval was pushed last, so it is at the back. Null counts as absent.
    const json::Value* a = found.back();
    if (a != nullptr && !a->is_null()) out.approval = *a;
  }
  return out;
}

}  // namespace palvo::order_commands
