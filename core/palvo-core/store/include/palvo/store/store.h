#pragma once
// The native core's single local database: one SQLite file in WAL mode (or an
// in-memory database for an empty path), one connection, one lock.
//
// Locking rules
// - Every statement on the store's connection runs while the connection lock is
//   held: either inside one of Store's own operations (each takes the lock for
//   its statements and releases it before returning) or through a Guard
//   (`Store::Guard g(store)`, `with_conn` or `with_tx`).
// - The lock is not re-entrant. Never call a Store operation while holding a
//   Guard on the same store: that deadlocks. Run the statements on the guarded
//   Connection instead (the `*_on` functions of outbox.h take one).
// - Taking the lock rolls back a transaction that an earlier holder left open,
//   so no caller ever silently joins someone else's unfinished transaction.
// - Lock order: a module with its own state mutex takes it before the store's
//   connection lock. The lock is never held across a network call.
// - Change notices are sent after the lock is released.
//
// Tables created by `open` (every one with IF NOT EXISTS): kv, blob, id_map,
// sync_cursors, outbox, sentry_outbox (the error-report queue), sync_rows,
// asset_files, then the numbered schema steps (schema.h). The response cache
// owns and creates its own table `api_cache`.
//
// Store is shared by std::shared_ptr; the connection closes with the last
// holder. All public members are thread-safe.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "palvo/core_error.h"
#include "palvo/store/changes.h"
#include "palvo/store/outbox.h"
#include "palvo/store/schema.h"
#include "palvo/store/sqlite.h"
#include "palvo/sync.h"

namespace palvo::store {

namespace integrity {
class IntegrityThread;
}

inline constexpr int64_t SCHEMA_VERSION = 9;

// Something that kept going despite a problem while opening (a legacy record
// that could not be carried over). The core appends these to its diagnostics.
struct OpenNote {
  std::string level;  // "warn"
  std::string message;
};

class Store : public std::enable_shared_from_this<Store> {
 public:
  // Opens (creating when missing, owner-only: file 0600, a created directory
  // 0700), configures, creates the base tables, converts and migrates.
  // A file that is not a database or is damaged gives a db error and is not
  // written to. A file whose schema is newer than this build opens read-only
  // with future_schema() true. `carry` holds the data steps that carry what
  // older builds kept (palvo::ledger::open_store passes the ledger's); a
  // file that needs them and is opened without them gives an error.
  static Result<std::shared_ptr<Store>> open(const std::string& path, const schema::CarryOver& carry = {});

  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // The connection lock as a guard: `Store::Guard g(store);` holds it until g
  // goes out of scope. Taking it rolls back a transaction an earlier holder
  // left open.
  class SCOPED_CAPABILITY Guard {
   public:
    explicit Guard(Store& store) ACQUIRE(store.mutex_);
    ~Guard() RELEASE();
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

    Connection& conn() { return *conn_; }
    Connection* operator->() { return conn_; }
    Connection& operator*() { return *conn_; }

   private:
    Mutex& mutex_;
    Connection* conn_;
  };
  // The same guard as a value, for code that wants it in an expression. Code
  // checked by the thread-safety analysis constructs a Guard instead: the
  // analysis does not follow a lock out of the function that took it.
  Guard lock() { return Guard(*this); }

  // Lock, run f(Connection&), unlock. Returns what f returns.
  template <typename F>
  auto with_conn(F&& f) -> decltype(f(std::declval<Connection&>())) {
    Guard g(*this);
    return f(g.conn());
  }

  // Lock, BEGIN DEFERRED, run f(Connection&) -> Status or Result<T>, COMMIT
  // when it succeeded (roll back otherwise, also when it throws), unlock.
  template <typename F>
  auto with_tx(F&& f) -> decltype(f(std::declval<Connection&>())) {
    Guard g(*this);
    auto tx = g->begin(TxKind::Deferred);
    if (!tx) return tx.error();
    auto r = f(g.conn());
    if (!r.ok()) return r;  // the guard rolls back
    if (auto c = tx->commit(); !c) return c.error();
    return r;
  }

  // As with_tx, then (after unlocking, only on success) announces `touched`
  // and whatever names f added to the vector it is given.
  template <typename F>
  auto with_tx_touch(std::vector<std::string> touched, F&& f) -> decltype(f(std::declval<Connection&>(), touched)) {
    auto r = with_tx([&](Connection& c) { return f(c, touched); });
    if (r.ok()) changes_.emit(touched);
    return r;
  }

  bool future_schema() const { return future_schema_; }
  bool in_memory() const { return path_.empty(); }
  const std::string& path() const { return path_; }
  TableChanges& changes() { return changes_; }
  void emit_changes(std::span<const std::string> names) { changes_.emit(names); }
  void emit_changes(std::string_view name) { changes_.emit(name); }
  // Problems met and passed over while opening (legacy carry-over).
  const std::vector<OpenNote>& open_notes() const { return open_notes_; }

  // Starts the one background integrity check of this file (thread
  // "palvo-integrity", see integrity.h): after `delay` it checks the file on a
  // connection of its own and hands a failure's message to `report`. Nothing
  // starts for an in-memory store or when a check was already started. The
  // thread is stopped and joined when the store closes, so it never outlives
  // the store; it holds the store only while the check runs.
  void start_integrity_check(std::function<void(const std::string&)> report,
                             std::chrono::milliseconds delay = std::chrono::seconds(20),
                             std::function<int64_t()> clock = {});

  // Key-value text rows. Each takes the lock for its one statement.
  Result<std::optional<std::string>> kv_get(std::string_view key);
  Status kv_put(std::string_view key, std::string_view value);
  Status kv_delete(std::string_view key);
  // Byte rows.
  Result<std::optional<std::vector<uint8_t>>> blob_get(std::string_view key);
  Status blob_put(std::string_view key, std::span<const uint8_t> bytes);
  Status blob_delete(std::string_view key);
  // Server ids of records made under a temporary id.
  Result<std::optional<std::string>> id_map_get(std::string_view entity_type, std::string_view client_temp_id);
  Status id_map_put(std::string_view entity_type, std::string_view client_temp_id, std::string_view server_id);

  // Empties every table in one transaction, keeping kv rows "migr:*" and
  // "store:auto_vacuum_migrated", then writes `extra_rows`; announces the
  // emptied tables after unlocking.
  Status wipe_all(const std::vector<std::pair<std::string, std::string>>& extra_rows);
  // Gives up to 256 free pages back; converts the file to incremental
  // auto-vacuum once (marker "store:auto_vacuum_migrated").
  Status reclaim_free_pages();

  // --- Outbound command queue. Each takes the lock for all its statements.
  Result<int64_t> enqueue(const NewOutboxOp& op);  // then announces tables_for_op
  Status mark_inflight(int64_t seq);
  Status mark_retry(int64_t seq, std::string_view error, int64_t next_attempt_at);
  Status mark_retry_no_count(int64_t seq, int64_t next_attempt_at);
  Status mark_dead(int64_t seq, std::string_view error);                                // announces "outbox"
  Status mark_dead_refused(int64_t seq, std::string_view error, std::string_view cap);  // announces "outbox"
  Result<int64_t> recover_inflight();
  Result<int64_t> clear_network_backoff();
  Status set_payload(int64_t seq, std::string_view payload);
  Result<bool> discard_dead(std::string_view id);
  Result<int64_t> purge_dead_held_ops();
  Result<int64_t> purge_acked_older_than(int64_t cutoff_ms);
  Status wipe_outbox();
  Result<std::vector<OutboxItem>> pending();
  Result<std::vector<OutboxItem>> list_active();
  Result<std::vector<OutboxItem>> due_for_sync(int64_t now, const std::optional<std::string>& user_id);
  Result<int64_t> pending_count();
  Result<int64_t> dead_count();
  Result<std::optional<std::string>> status_of_seq(int64_t seq);
  Result<std::optional<int64_t>> live_seq_of(std::string_view id);
  Result<bool> must_wait(const OutboxItem& item);
  Result<bool> has_live_till_writes(std::string_view till_id, int64_t seq);

 private:
  Store(std::unique_ptr<Connection> conn, std::string path, bool future_schema);

  Mutex mutex_;
  std::unique_ptr<Connection> conn_ GUARDED_BY(mutex_);
  std::string path_;
  bool future_schema_;
  std::vector<OpenNote> open_notes_;
  TableChanges changes_;
  Mutex integrity_mutex_;
  std::unique_ptr<integrity::IntegrityThread> integrity_ GUARDED_BY(integrity_mutex_);
};

// Current UTC time as RFC 3339 with "+00:00" and a fraction of 3, 6 or 9 digits
// only when the sub-second part is not zero.
std::string now_iso();
std::string format_iso(int64_t seconds, uint32_t nanos);

}  // namespace palvo::store
