#pragma once
// The floor mirrors kept so the terminal works offline: sections, tables,
// held orders ("held:mirror") and table transfers, each one JSON array in the
// key-value table, read whole and written back whole. Records are kept as
// JSON objects reduced to their known keys, in their listed order; a stored
// mirror that does not read is an empty list until the next write.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <functional>

#include "palvo/cart/cart.h"
#include "palvo/cart/switch.h"

namespace palvo::held {

// Replaces the section and table mirrors from the feed's arrays (both checked
// before either is written).
Status save_floor(store::Store& st, std::string_view sections_json, std::string_view tables_json);
Result<std::vector<json::Value>> load_sections(store::Store& st);
Result<std::vector<json::Value>> load_tables(store::Store& st);
Status save_tables(store::Store& st, const std::vector<json::Value>& tables);
std::optional<std::string> table_label(store::Store& st, std::optional<std::string_view> table_id);
Result<std::vector<json::Value>> load_held(store::Store& st);
Status save_held(store::Store& st, const std::vector<json::Value>& held);
Result<std::optional<json::Value>> get(store::Store& st, std::string_view id);
// The first open (held or resumed) order on the table other than `pass_over`.
Result<std::optional<json::Value>> held_on_table(store::Store& st, std::string_view table_id,
                                                 std::optional<std::string_view> pass_over);
std::optional<std::string> draft_table(store::Store& st, std::string_view id);
Result<std::vector<json::Value>> load_transfers(store::Store& st);
Status save_transfers(store::Store& st, const std::vector<json::Value>& transfers);
// One transfer record read from a feed row (reduced to its known keys); none
// when the row does not read as one.
std::optional<json::Value> read_transfer(const json::Value& row);

// Local state changes, ahead of the server.
struct Parked {
  json::Value entry;
  bool table_dropped = false;
};
Result<Parked> park_local(store::Store& st, std::string_view id, std::string_view branch_id, std::string_view name,
                          json::Value cart_value, std::optional<std::string_view> table_id,
                          std::string_view device_id, std::string_view at);
Status terminate_local(store::Store& st, std::string_view id, std::string_view final_status,
                       std::optional<std::string_view> device_id, std::string_view at);
Status set_author_if_missing(store::Store& st, std::string_view id, std::string_view author_id,
                             std::string_view author_name);
Status set_table_state_local(store::Store& st, std::string_view table_id, std::optional<std::string_view> status,
                             std::optional<std::string_view> at);
Status set_booking_status_local(store::Store& st, std::string_view booking_id, std::string_view status);
// What the floor commands and the cart hold need of the core object.
struct Services {
  std::function<Result<std::string>()> session_branch_id;
  std::function<std::string()> device_id;          // this terminal's LAN device id
  std::function<std::string()> corrected_now_text;  // RFC 3339, skew-corrected
  std::optional<std::string> user_id;              // the queue's stamp for new rows
  std::optional<int64_t> clock_offset_ms;
  std::function<std::vector<std::string>(const std::vector<std::pair<std::string, cart::StaffMarkDrop>>&)> note_staff_drops;
  std::function<cart::Author(cart::Table)> cart_author;
};

// Queues the release of the previous table and the hold of the new one.
Status sync_hold_occupancy(store::Store& st, const Services& svc, std::optional<std::string_view> previous,
                           std::optional<std::string_view> next, bool bus);
// Applies still-pending floor and booking commands again over the table mirror.
void reapply_pending_floor_ops(store::Store& st, const Services& svc);
// The ids of the table transfers that pending transfer commands touch.
std::vector<std::string> pending_held_ids(store::Store& st);
// The server's id of an open ticket, or the given one.
std::string server_ticket_id(store::Store& st, std::string_view ticket_id);

// Parks the cart of a context as a held order, optionally on a table (call
// with the cart lock held); answers whether a requested table was dropped.
Result<bool> hold_cart_on_table_locked(store::Store& st, const Services& svc, cart::Table context, std::string_view name,
                                       std::optional<std::string_view> started_at,
                                       std::optional<std::string_view> table_id);

// Whether the start-up repair keeps a held order for this device.
bool repair_keeps(const json::Value& entry, std::string_view device_id);

// Gives an order that this device (`device_id`) resumed back to the others:
// "held", claim cleared, revision raised, "updated_at" = `at`. Anything else
// (no such order, another status, another device's claim) writes nothing.
Status release_local(store::Store& st, std::string_view id, std::string_view device_id, std::string_view at);

// Releases the held order whose draft the context holds; never fails.
void release_draft_in(store::Store& st, cart::Table table, std::string_view device_id, std::string_view at);

}  // namespace palvo::held
