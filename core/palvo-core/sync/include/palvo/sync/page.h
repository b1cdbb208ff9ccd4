#pragma once
// One page of a branch's change feed: the request that asks for it, the
// decoding of the answer, and its application to the local store.
//
// The rows of a snapshot page stay raw JSON texts (views into the answer)
// until the page application reads them one at a time.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "palvo/records/models/pull_records.h"
#include "palvo/core_error.h"
#include "palvo/json.h"
#include "palvo/store/sqlite.h"

namespace palvo::store {
class Store;
}

namespace palvo::sync {

// The largest answer a page may be, and the most pages one pull follows.
inline constexpr size_t kMaxPageBytes = size_t{64} << 20;
inline constexpr int kMaxPagesPerPull = 10000;
inline constexpr int64_t kLedgerPageSize = 5000;

using RawRows = std::unordered_map<std::string, std::vector<std::string_view>>;

struct DecodedPage {
  records::models::PullResponse page;
  std::optional<RawRows> rows;  // views into the answer text the caller keeps
};

// Reads an answer of POST /sync/pull. Errors: Internal "decode: …".
Result<DecodedPage> decode_pull(std::string_view answer);

// The request body of one page. `snapshot`: none for an incremental page or
// a repair; a cursor (or none inside) for a page of a full snapshot.
struct SnapshotRequest {
  std::optional<records::models::SnapshotCursor> cursor;  // none: from the start
};
Result<json::Value> pull_request_body(std::string_view branch_id, std::string_view device_id,
                                      const std::optional<SnapshotRequest>& snapshot,
                                      const std::optional<std::vector<std::string>>& types);

// What the offline ledger does with feed rows of its four types ("till",
// "order", "refund", "cash_movement"). The ledger plugs its own in; the
// basic one writes rows by their ledger key and sweeps nothing.
struct LedgerContext {
  std::optional<int64_t> feed_seq;
  int64_t now_ms = 0;
  std::optional<std::string> window_from;
  std::optional<std::string> stream_window_from;
  bool full_snapshot = false;
};
class LedgerSink {
 public:
  virtual ~LedgerSink() = default;
  virtual Result<bool> upsert(store::Connection& c, std::string_view type, const json::Value& row, int64_t seq,
                              const LedgerContext& ctx);
  virtual Result<uint32_t> sweep_absent(store::Connection& c, std::string_view branch_id, std::string_view type,
                                        const std::unordered_set<std::string>& present, const LedgerContext& ctx);
  virtual Result<bool> deletable(store::Connection& c, std::string_view type, std::string_view key, int64_t now_ms,
                                 std::optional<int64_t> feed_seq);
  virtual Result<int64_t> delete_row(store::Connection& c, std::string_view type, std::string_view key);
};

// State kept across the pages of one multi-page snapshot: the ledger keys
// every page delivered so far, so that the ledger sweep on the last page
// removes only what the whole snapshot no longer holds, and the types the
// pages listed, which decide whether the snapshot was complete.
struct SnapshotPaging {
  std::unordered_map<std::string, std::unordered_set<std::string>> ledger_keys;
  std::set<std::string> types;
};

using ProtectedRows = std::set<std::pair<std::string, std::string>>;

// Rows of sync_rows that a queued local command still holds.
Result<ProtectedRows> protected_rows(store::Connection& c, std::string_view branch_id);

// The 21 feed types a snapshot must cover before it counts as complete.
const std::vector<std::string_view>& snapshot_types();

// Applies one page in one transaction: all of it or nothing. Answers the
// number of rows changed; announces the touched UI tables after commit.
Result<uint32_t> apply_page(store::Store& store, std::string_view branch_id, const DecodedPage& page,
                            const ProtectedRows& protected_set, bool feed_page, SnapshotPaging* paging,
                            LedgerSink& ledger);

// Row-store pieces, on the caller's connection.
Result<bool> upsert_row(store::Connection& c, std::string_view branch_id, std::string_view type, std::string_view id,
                        int64_t seq, const json::Value& data, bool is_protected);
Status record_tombstone(store::Connection& c, std::string_view branch_id, std::string_view type, std::string_view id,
                        int64_t seq);
Status put_kv(store::Connection& c, std::string_view key, std::string_view value);

// A strict decimal: optional sign, digits only, within 64 bits.
std::optional<int64_t> parse_decimal(std::string_view text);

}  // namespace palvo::sync
