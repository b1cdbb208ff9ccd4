#pragma once
// The one-time carry-over of what older builds kept locally (key-value caches,
// till records, queued commands, change-feed mirror rows) into the offline
// ledger, run inside the store's data step 4 (carry_over.h), and the readers it
// shares.
//
// All of these run on the connection under migration, inside the step's
// transaction; they take no lock and keep no state.
//
// The carry-over is best effort per record: a record that cannot be written
// (a constraint it breaks, a value of the wrong storage class) is rolled back
// on its own, reported through the note sink, and left where it was; the rest
// is carried over and the store still opens.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "palvo/core_error.h"
#include "palvo/json.h"
#include "palvo/ledger/ledger.h"
#include "palvo/store/sqlite.h"

namespace palvo::ledger::migrate {

using store::Connection;
using Notes = std::function<void(std::string)>;

// "SELECT v FROM kv WHERE k=?1"; none when absent.
Result<std::optional<std::string>> kv(Connection& c, std::string_view key);
// As `kv`, but a value that cannot be read as text counts as absent: it is
// noted and, when it is a cached row, kept from the removal of old caches.
Result<std::optional<std::string>> kv_kept(Connection& c, std::string_view key, const Notes& notes);
// Every (key, value) whose key begins with `prefix` (compared literally), in
// key order. A row that cannot be read fails the whole call.
Result<std::vector<std::pair<std::string, std::string>>> kv_prefix(Connection& c, std::string_view prefix);
// A JSON text as a list: an array's items, nothing for null or non-JSON,
// otherwise a one-item list.
std::vector<json::Value> list_of(std::string_view text);

struct SyncRow {
  std::string branch_id;
  int64_t seq = 0;
  std::string data;
};
// "SELECT branch_id, seq, data FROM sync_rows WHERE type=?1 ORDER BY seq".
Result<std::vector<SyncRow>> from_sync_rows(Connection& c, std::string_view type);

// The device's own till records ("till:rec:" rows) into ledger_tills.
Status till_records(Connection& c, const Notes& notes = {});
// The older history caches ("cache:*" rows) into the ledger, order_details
// and till_reports.
Status history_caches(Connection& c, std::string_view branch_id, const Notes& notes = {});
// Every live queued command folded into the ledger rows it stands for.
Status outbox_ops(Connection& c, std::string_view branch_id, const std::vector<Method>& methods,
                  const std::map<std::string, std::string>& teller_names, const Notes& notes = {});

// Lists a cached key-value row that a failed record came from, so that the
// removal of the older caches leaves it in place (connection-local list).
Status keep_legacy_key(Connection& c, std::string_view key);

// A cached till report normalised and read as a till report, written back as
// compact JSON; none when it does not read as one.
std::optional<std::string> legacy_till_report(const json::Value& candidate);

}  // namespace palvo::ledger::migrate
