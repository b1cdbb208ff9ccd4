#pragma once
// Records of the outbound command queue (table `outbox`) and the operations
// that run on a connection the caller already holds (inside the caller's own
// transaction). The locking operations are methods of Store (store.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "palvo/core_error.h"
#include "palvo/store/sqlite.h"

namespace palvo::store {

// A command to queue. Plain value; copies are independent.
struct NewOutboxOp {
  std::string id;               // client-made; a second enqueue of the same id is ignored
  std::string op_type;          // "open_till", "create_order", …
  std::string idempotency_key;  // carried in the request body
  std::string payload;          // request body as canonical JSON text
  std::string event_at;         // RFC 3339, when it happened on the device
  std::optional<int64_t> depends_on_seq = std::nullopt;
  std::optional<std::string> user_id = std::nullopt;
  std::optional<int64_t> clock_offset_ms = std::nullopt;
  std::optional<std::string> till_id = std::nullopt;
  std::optional<std::string> device_id = std::nullopt;
  std::optional<std::string> entity_type = std::nullopt;
  std::optional<std::string> entity_id = std::nullopt;
};

// One queued command as read back. Plain value.
struct OutboxItem {
  int64_t seq = 0;
  std::string id;
  std::string op_type;
  std::string idempotency_key;
  std::string payload;
  std::string event_at;
  std::string status;  // "pending", "inflight", "acked" or "dead"
  int64_t attempts = 0;
  std::optional<std::string> last_error;
  std::optional<std::string> server_id;
  std::optional<int64_t> depends_on_seq;
  int64_t next_attempt_at = 0;  // epoch ms; 0: at once
  std::optional<std::string> user_id;
  std::optional<int64_t> clock_offset_ms;
  std::optional<std::string> till_id;
  std::optional<std::string> device_id;
  std::optional<std::string> entity_type;
  std::optional<std::string> entity_id;

  friend bool operator==(const OutboxItem&, const OutboxItem&) = default;
};

// The column list every item read selects, in OutboxItem's field order.
inline constexpr std::string_view kOutboxColumns =
    "seq,id,op_type,idempotency_key,payload,event_at,status,attempts,last_error,server_id,"
    "depends_on_seq,next_attempt_at,user_id,clock_offset_ms,till_id,device_id,entity_type,entity_id";

// Reads columns 0..17 of the current row (selected with kOutboxColumns).
// A column of the wrong storage class is a db error.
Result<OutboxItem> map_item(const Statement& row);
inline Result<OutboxItem> map_outbox_item(const Statement& row) {
  return map_item(row);
}

// Inserts the command (ON CONFLICT(id) DO NOTHING) and answers the seq of the
// row holding the id. Requires: the caller holds the connection (store lock);
// sends no change notice.
Result<int64_t> enqueue_on(Connection& conn, const NewOutboxOp& op);
// Marks acknowledged with the server id and synced_at = now (epoch ms).
// Requires: the caller holds the connection; sends no change notice.
Status mark_acked_on(Connection& conn, int64_t seq, const std::optional<std::string>& server_id);
// The one-time conversion of rows queued by the earlier till layout (marker
// "migr:tills_v1" = "done"). Runs on the opening connection.
Status migrate_tills_v1(Connection& conn);

// Current UTC time in epoch milliseconds.
int64_t now_ms();

}  // namespace palvo::store
