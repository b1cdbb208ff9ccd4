/*
 * Keeps the queue of outbound commands in the `outbox` table and moves its rows between the states
 * pending, inflight, acked and dead. `due_for_sync` lists what may be sent by time and user,
 * `must_wait` then tells whether an item has to stay behind earlier ones, and the mark functions
 * record how the sending went. Functions ending in `_on` work on a connection whose lock the
 * caller holds; the Store methods take the lock themselves and announce changes after releasing
 * it. `migrate_tills_v1` rewrites queued rows from shift names to till names once.
 */
#include <chrono>

#include "palvo/store/store.h"

namespace palvo::store {

// Wall-clock milliseconds since the Unix epoch. The value can jump when the system time is
// changed, so it is no measure of elapsed time.
int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The statement must stand on a row. The indices 0 to 17 rely on the column order of
// `kOutboxColumns`, which `kSelect` puts into the list queries; a change to that order must be
// made here too.
Result<OutboxItem> map_item(const Statement& row) {
  OutboxItem it;
// Returns from `map_item` itself at the first column that cannot be read, so a half-filled item
// never gets out.
#define PALVO_COL(field, reader, idx) \
  do {                                \
    auto v = row.reader(idx);         \
    if (!v) return v.error();         \
    it.field = std::move(*v);         \
  } while (0)
  PALVO_COL(seq, int64, 0);
  PALVO_COL(id, text, 1);
  PALVO_COL(op_type, text, 2);
  PALVO_COL(idempotency_key, text, 3);
  PALVO_COL(payload, text, 4);
  PALVO_COL(event_at, text, 5);
  PALVO_COL(status, text, 6);
  PALVO_COL(attempts, int64, 7);
  PALVO_COL(last_error, opt_text, 8);
  PALVO_COL(server_id, opt_text, 9);
  PALVO_COL(depends_on_seq, opt_int64, 10);
  PALVO_COL(next_attempt_at, int64, 11);
  PALVO_COL(user_id, opt_text, 12);
  PALVO_COL(clock_offset_ms, opt_int64, 13);
  PALVO_COL(till_id, opt_text, 14);
  PALVO_COL(device_id, opt_text, 15);
  PALVO_COL(entity_type, opt_text, 16);
  PALVO_COL(entity_id, opt_text, 17);
#undef PALVO_COL
  return it;
}

// Queuing the same id twice is harmless: if "a" is stored as seq 7, a second call with id "a" and
// another payload returns 7 and leaves the stored row as it is.
Result<int64_t> enqueue_on(Connection& conn, const NewOutboxOp& op) {
  std::string at = now_iso();
  {
    auto st = conn.prepare(
        "INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, enqueued_at, depends_on_seq, "
        "user_id, clock_offset_ms, till_id, device_id, entity_type, entity_id) "
        "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13) ON CONFLICT(id) DO NOTHING");
    if (!st) return st.error();
    st->bind(1, op.id)
        .bind(2, op.op_type)
        .bind(3, op.idempotency_key)
        .bind(4, op.payload)
        .bind(5, op.event_at)
        .bind(6, at)
        .bind(7, op.depends_on_seq)
        .bind(8, op.user_id)
        .bind(9, op.clock_offset_ms)
        .bind(10, op.till_id)
        .bind(11, op.device_id)
        .bind(12, op.entity_type)
        .bind(13, op.entity_id);
    if (auto s = st->run(); !s) return s.error();
  }
  // The seq is looked up by id because a conflicting insert adds no row, so the last inserted
  // rowid would not belong to this op.
  auto st = conn.prepare("SELECT seq FROM outbox WHERE id=?1");
  if (!st) return st.error();
  st->bind(1, op.id);
  auto r = st->step();
  if (!r) return r.error();
  if (!*r) return CoreError::db("Query returned no rows");
  return st->int64(0);
}

// The row is kept after success: `synced_at` lets `purge_acked_older_than` remove it later, and
// items that depend on it no longer wait. A seq that does not exist changes nothing and still
// succeeds.
Status mark_acked_on(Connection& conn, int64_t seq, const std::optional<std::string>& server_id) {
  auto st = conn.prepare("UPDATE outbox SET status='acked', server_id=?2, synced_at=?3 WHERE seq=?1");
  if (!st) return st.error();
  st->bind(1, seq).bind(2, server_id).bind(3, now_ms());
  return st->run();
}

// Runs its updates once per database, guarded by the kv row "migr:tills_v1". It begins its own
// transaction, so the caller must not have one open on `conn`.
Status migrate_tills_v1(Connection& conn) {
  {
    auto st = conn.prepare("SELECT v FROM kv WHERE k=?1");
    if (!st) return st.error();
    st->bind(1, "migr:tills_v1");
    auto r = st->step();
    if (!r) return r.error();
    if (*r && st->as_text(0) == "done") return ok_status();
  }
  // The updates and the "done" marker commit together, so an interrupted run leaves neither and is
  // repeated in full. An early return drops `tx` uncommitted.
  auto tx = conn.begin(TxKind::Immediate);
  if (!tx) return tx.error();
  // The dependency is cleared before the renames because that statement looks for the old op
  // names. With close_shift at seq 4 and open_shift at seq 5 depending on it, 5 loses its
  // dependency and becomes open_till, then 4 becomes close_till. Acked rows keep their old op
  // name.
  if (auto s = conn.exec("UPDATE outbox SET till_id = shift_id WHERE till_id IS NULL AND shift_id IS NOT NULL;"
                         "UPDATE outbox SET depends_on_seq = NULL WHERE op_type = 'open_shift' "
                         "  AND status IN ('pending','inflight','dead') "
                         "  AND depends_on_seq IN (SELECT seq FROM outbox WHERE op_type = 'close_shift');"
                         "UPDATE outbox SET op_type = 'open_till' WHERE op_type = 'open_shift' "
                         "  AND status IN ('pending','inflight','dead');"
                         "UPDATE outbox SET op_type = 'close_till' WHERE op_type = 'close_shift' "
                         "  AND status IN ('pending','inflight','dead');");
      !s) {
    return s;
  }
  {
    auto st = conn.prepare(
        "INSERT INTO kv(k, v, updated_at) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(k) DO UPDATE SET v=excluded.v, updated_at=excluded.updated_at");
    if (!st) return st.error();
    st->bind(1, "migr:tills_v1").bind(2, "done").bind(3, now_iso());
    if (auto s = st->run(); !s) return s;  // the guard rolls back
  }
  return tx->commit();
}

namespace {

// All or nothing: one row that cannot be mapped fails the whole list instead of being skipped.
Result<std::vector<OutboxItem>> read_items(Statement& st) {
  std::vector<OutboxItem> out;
  for (;;) {
    auto r = st.step();
    if (!r) return r.error();
    if (!*r) break;
    auto item = map_item(st);
    if (!item) {
      st.reset();
      return item.error();
    }
    out.push_back(std::move(*item));
  }
  return out;
}

Result<int64_t> count_of(Connection& c, std::string_view sql) {
  auto st = c.prepare(sql);
  if (!st) return st.error();
  auto r = st->step();
  if (!r) return r.error();
  if (!*r) return int64_t{0};
  int64_t n = st->as_int64(0);
  st->reset();
  return n;
}

// `sql` must take the seq as ?1. A seq that matches no row still gives success.
Status run1(Store& s, std::string_view sql, int64_t seq) {
  return s.with_conn([&](Connection& c) -> Status {
    auto st = c.prepare(sql);
    if (!st) return st.error();
    st->bind(1, seq);
    return st->run();
  });
}

// `changes()` reports on the connection's latest write, so it is read before the lock is released
// and another thread can write.
Result<int64_t> run_count(Store& s, std::string_view sql) {
  return s.with_conn([&](Connection& c) -> Result<int64_t> {
    auto st = c.prepare(sql);
    if (!st) return st.error();
    if (auto r = st->run(); !r) return r.error();
    return c.changes();
  });
}

const std::string kSelect = "SELECT " + std::string(kOutboxColumns) + " FROM outbox ";

}  // namespace

// The announcement comes after `with_conn` has returned, so the lock is free by then. It is also
// sent when the id was already queued.
Result<int64_t> Store::enqueue(const NewOutboxOp& op) {
  auto seq = with_conn([&](Connection& c) { return enqueue_on(c, op); });
  if (seq) changes_.emit(changes::tables_for_op(op.op_type));
  return seq;
}

// Takes the row out of `due_for_sync`, which selects only pending rows, so it is not picked again
// while being sent.
Status Store::mark_inflight(int64_t seq) {
  return run1(*this, "UPDATE outbox SET status='inflight' WHERE seq=?1", seq);
}

// Counts the attempt and hides the row from `due_for_sync` until `next_attempt_at`.
Status Store::mark_retry(int64_t seq, std::string_view error, int64_t next_attempt_at) {
  return with_conn([&](Connection& c) -> Status {
    auto st = c.prepare(
        "UPDATE outbox SET status='pending', attempts=attempts+1, last_error=?2, next_attempt_at=?3 WHERE seq=?1");
    if (!st) return st.error();
    st->bind(1, seq).bind(2, error).bind(3, next_attempt_at);
    return st->run();
  });
}

// Delays the row without touching `attempts` or `last_error`. A row delayed only in this way keeps
// attempts at 0, which is how `clear_network_backoff` recognises it.
Status Store::mark_retry_no_count(int64_t seq, int64_t next_attempt_at) {
  return with_conn([&](Connection& c) -> Status {
    auto st = c.prepare("UPDATE outbox SET status='pending', next_attempt_at=?2 WHERE seq=?1");
    if (!st) return st.error();
    st->bind(1, seq).bind(2, next_attempt_at);
    return st->run();
  });
}

// The row stays in the table and is not sent again, but it still holds back items that depend on
// it.
Status Store::mark_dead(int64_t seq, std::string_view error) {
  auto s = with_conn([&](Connection& c) -> Status {
    auto st = c.prepare("UPDATE outbox SET status='dead', last_error=?2 WHERE seq=?1");
    if (!st) return st.error();
    st->bind(1, seq).bind(2, error);
    return st->run();
  });
  if (s) changes_.emit("outbox");
  return s;
}

// Does what `mark_dead` does and also stores `cap` in `refused_cap`.
Status Store::mark_dead_refused(int64_t seq, std::string_view error, std::string_view cap) {
  auto s = with_conn([&](Connection& c) -> Status {
    auto st = c.prepare("UPDATE outbox SET status='dead', last_error=?2, refused_cap=?3 WHERE seq=?1");
    if (!st) return st.error();
    st->bind(1, seq).bind(2, error).bind(3, cap);
    return st->run();
  });
  if (s) changes_.emit("outbox");
  return s;
}

// Rows left inflight by an interrupted send would otherwise never be due again. It resets each
// inflight row, so it must not run while a send is in progress.
Result<int64_t> Store::recover_inflight() {
  return run_count(*this, "UPDATE outbox SET status='pending' WHERE status='inflight'");
}

// Makes rows due at once if their wait came without a counted attempt. A pending row with attempts
// at 2 keeps its wait.
Result<int64_t> Store::clear_network_backoff() {
  return run_count(*this,
                   "UPDATE outbox SET next_attempt_at=0 WHERE status='pending' AND attempts=0 AND next_attempt_at>0");
}

Status Store::set_payload(int64_t seq, std::string_view payload) {
  return with_conn([&](Connection& c) -> Status {
    auto st = c.prepare("UPDATE outbox SET payload=?2 WHERE seq=?1");
    if (!st) return st.error();
    st->bind(1, seq).bind(2, payload);
    return st->run();
  });
}

// False when the id is unknown or its row is not dead. Once the row is gone, an item whose
// `depends_on_seq` pointed to it is no longer held back by that link.
Result<bool> Store::discard_dead(std::string_view id) {
  return with_conn([&](Connection& c) -> Result<bool> {
    auto st = c.prepare("DELETE FROM outbox WHERE id=?1 AND status='dead'");
    if (!st) return st.error();
    st->bind(1, id);
    if (auto r = st->run(); !r) return r.error();
    return c.changes() > 0;
  });
}

Result<int64_t> Store::purge_dead_held_ops() {
  return run_count(*this,
                   "DELETE FROM outbox WHERE status='dead' AND op_type IN ('park_held_order','claim_held_order',"
                   "'release_held_order', 'discard_held_order','complete_held_order')");
}

// The bound is exclusive: with a cutoff of 1000, a row synced at 999 goes and one synced at 1000
// stays.
Result<int64_t> Store::purge_acked_older_than(int64_t cutoff_ms) {
  return with_conn([&](Connection& c) -> Result<int64_t> {
    auto st = c.prepare("DELETE FROM outbox WHERE status='acked' AND synced_at IS NOT NULL AND synced_at < ?1");
    if (!st) return st.error();
    st->bind(1, cutoff_ms);
    if (auto r = st->run(); !r) return r.error();
    return c.changes();
  });
}

// Deletes rows in each state, including those not yet sent.
Status Store::wipe_outbox() {
  return with_conn([&](Connection& c) -> Status {
    auto st = c.prepare("DELETE FROM outbox");
    if (!st) return st.error();
    return st->run();
  });
}

// Includes inflight rows and ignores `next_attempt_at`, so this is what is still unsent, not what
// is due now.
Result<std::vector<OutboxItem>> Store::pending() {
  return with_conn([&](Connection& c) -> Result<std::vector<OutboxItem>> {
    auto st = c.prepare(kSelect + "WHERE status IN ('pending','inflight') ORDER BY seq ASC");
    if (!st) return st.error();
    return read_items(*st);
  });
}

Result<std::vector<OutboxItem>> Store::list_active() {
  return with_conn([&](Connection& c) -> Result<std::vector<OutboxItem>> {
    auto st = c.prepare(kSelect + "WHERE status IN ('pending','inflight','dead') ORDER BY seq ASC");
    if (!st) return st.error();
    return read_items(*st);
  });
}

// With a user, rows of that user and rows without one are returned; without a user, the rows of
// all users. At now = 1000 a row with `next_attempt_at` 1000 is due and one with 1001 is not.
// Dependencies are not looked at here; `must_wait` decides on those.
Result<std::vector<OutboxItem>> Store::due_for_sync(int64_t now, const std::optional<std::string>& user_id) {
  return with_conn([&](Connection& c) -> Result<std::vector<OutboxItem>> {
    if (user_id) {
      auto st = c.prepare(kSelect +
                          "WHERE status='pending' AND next_attempt_at <= ?1 AND (user_id IS NULL OR user_id = ?2) "
                          "ORDER BY seq ASC");
      if (!st) return st.error();
      st->bind(1, now).bind(2, *user_id);
      return read_items(*st);
    }
    auto st = c.prepare(kSelect + "WHERE status='pending' AND next_attempt_at <= ?1 ORDER BY seq ASC");
    if (!st) return st.error();
    st->bind(1, now);
    return read_items(*st);
  });
}

Result<int64_t> Store::pending_count() {
  return with_conn(
      [&](Connection& c) { return count_of(c, "SELECT COUNT(*) FROM outbox WHERE status IN ('pending','inflight')"); });
}

Result<int64_t> Store::dead_count() {
  return with_conn([&](Connection& c) { return count_of(c, "SELECT COUNT(*) FROM outbox WHERE status = 'dead'"); });
}

namespace {
// An unknown seq gives an empty optional, not an error, and `must_wait` relies on that difference.
Result<std::optional<std::string>> status_of_seq_on(Connection& c, int64_t seq) {
  auto st = c.prepare("SELECT status FROM outbox WHERE seq=?1");
  if (!st) return st.error();
  st->bind(1, seq);
  auto r = st->step();
  if (!r) return r.error();
  if (!*r) return std::optional<std::string>{};
  auto v = st->text(0);
  st->reset();
  if (!v) return v.error();
  return std::optional<std::string>(std::move(*v));
}
}  // namespace

Result<std::optional<std::string>> Store::status_of_seq(int64_t seq) {
  return with_conn([&](Connection& c) { return status_of_seq_on(c, seq); });
}

// An acked row counts as not live, so its id gives the same empty answer as an unknown one.
Result<std::optional<int64_t>> Store::live_seq_of(std::string_view id) {
  return with_conn([&](Connection& c) -> Result<std::optional<int64_t>> {
    auto st = c.prepare("SELECT seq FROM outbox WHERE id=?1 AND status IN ('pending','inflight','dead')");
    if (!st) return st.error();
    st->bind(1, id);
    auto r = st->step();
    if (!r) return r.error();
    if (!*r) return std::optional<int64_t>{};
    auto v = st->int64(0);
    st->reset();
    if (!v) return v.error();
    return std::optional<int64_t>(*v);
  });
}

// The two tests take the lock one after the other, so the caller must not hold a Guard, and the
// queue may change between them. An explicit dependency blocks until it is acked or its row is
// gone.
Result<bool> Store::must_wait(const OutboxItem& item) {
  if (item.depends_on_seq) {
    auto status = status_of_seq(*item.depends_on_seq);
    if (!status) return status.error();
    if (status->has_value()) {
      const std::string& s = **status;
      if (s == "dead" || s == "pending" || s == "inflight") return true;
    }
  }
  if (!item.till_id) return false;
  return with_conn([&](Connection& c) -> Result<bool> {
    // Earlier unsent rows of the same till block, but a dead one does so only if it was to open
    // the till. With open_till dead at seq 1, a create_order at seq 3 waits; with seq 1 acked and
    // another order dead at seq 2, seq 3 may go.
    auto st = c.prepare(
        "SELECT COUNT(*) FROM outbox WHERE till_id=?1 AND seq < ?2 AND ( status IN ('pending','inflight') OR "
        "(status='dead' AND op_type IN ('open_till','open_shift')) )");
    if (!st) return st.error();
    st->bind(1, *item.till_id).bind(2, item.seq);
    auto r = st->step();
    if (!r) return r.error();
    bool wait = *r && st->as_int64(0) > 0;
    st->reset();
    return wait;
  });
}

// Looks for unsent work on a till other than opening or closing it; dead rows do not count. A
// negative `seq` lifts the upper bound: with orders pending at 4 and 8, seq 6 sees only 4, while
// -1 sees both.
Result<bool> Store::has_live_till_writes(std::string_view till_id, int64_t seq) {
  return with_conn([&](Connection& c) -> Result<bool> {
    auto st = c.prepare(
        "SELECT COUNT(*) FROM outbox WHERE status IN ('pending','inflight') AND till_id=?1 AND seq<>?2 AND "
        "(?2 < 0 OR seq < ?2) AND op_type NOT IN ('open_till','open_shift','close_till','close_shift')");
    if (!st) return st.error();
    st->bind(1, till_id).bind(2, seq);
    auto r = st->step();
    if (!r) return r.error();
    bool live = *r && st->as_int64(0) > 0;
    st->reset();
    return live;
  });
}

}  // namespace palvo::store
