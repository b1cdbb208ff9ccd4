#pragma once
// The background integrity check of the database file and the export of the
// still-live queued commands beside the file when the check fails.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "palvo/core_error.h"
#include "palvo/json.h"
#include "palvo/store/sqlite.h"

namespace palvo::store {
class Store;
}

namespace palvo::store::integrity {

// A separate read-only connection to an existing file (never creates it), no
// SQLite mutex, busy timeout 5 s. Stays on the thread that opened it.
Result<std::unique_ptr<Connection>> reader(const std::string& db_path);

// The live commands (pending, inflight, dead) in seq order as a JSON array of
// objects with the keys attempts, depends_on_seq, event_at, id,
// idempotency_key, last_error, op_type, payload, seq, status, till_id (in that
// order). Takes no lock: the caller holds whatever the connection needs.
Result<json::Value> live_outbox_json(Connection& conn);

// JSON text indented by two spaces (the export file's form).
std::string pretty(const json::Value& v);

// Deletes "<db file>.outbox-*.json" beside the database once no command is
// pending, in flight or dead. Answers the number of files removed; never fails.
size_t remove_exports_if_drained(Store& store, const std::string& db_path);

struct CheckOutcome {
  bool passed = false;
  std::vector<std::string> problems;
  std::optional<std::string> export_path;
  std::string message;  // the report text; empty when passed
};

// One check as the thread runs it, at time `now_ms`: quick_check on a reader
// connection, "store:integrity" written through the store, and on failure the
// export. Does not report; the caller does.
CheckOutcome run_check(Store& store, const std::string& db_path, int64_t now_ms);

// The "palvo-integrity" thread: waits `delay`, then runs one check when the
// store still exists, and hands a failure's message to `report`.
// Joinable: `stop()` (and the destructor) wakes the wait and joins, so the
// thread never outlives its owner; when the owner is destroyed on the thread
// itself (it dropped the last reference to the store), the thread finishes on
// its own state only. It holds the store weakly, and strongly only while the
// check runs, so it never keeps the store open. `report` is called on the
// thread and must not touch objects the owner destroys before this one.
class IntegrityThread {
 public:
  using Report = std::function<void(const std::string& message)>;
  using Clock = std::function<int64_t()>;  // epoch ms

  IntegrityThread(std::weak_ptr<Store> store, std::string db_path, Report report,
                  std::chrono::milliseconds delay = std::chrono::seconds(20), Clock clock = {});
  ~IntegrityThread();
  IntegrityThread(const IntegrityThread&) = delete;
  IntegrityThread& operator=(const IntegrityThread&) = delete;

  // Idempotent. After it returns (from any other thread) the thread has ended.
  void stop();
  // Blocks until the thread ended by itself (tests); true when it did in time.
  bool wait_done(std::chrono::milliseconds bound);
  // The outcome when a check ran.
  std::optional<CheckOutcome> outcome() const;

 private:
  struct State;
  static void body(const std::shared_ptr<State>& state);

  std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace palvo::store::integrity
