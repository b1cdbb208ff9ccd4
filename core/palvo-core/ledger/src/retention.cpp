/*
 * Prunes old tills, orphaned ledger rows and fetched copies, and returns how many rows went. prune
 * opens a transaction and passes its connection to run, which works in three passes: tills that
 * are not open, with their child rows; then orders, cash movements and refunds whose till row is
 * gone; then order details and till reports. need_count holds back a till that still has work
 * outstanding, and apply::deletable does that job for single orphans. The first error ends the
 * run, and change notices wait until the transaction is over.
 */
#include "palvo/ledger/retention.h"

#include <algorithm>
#include <string>
#include <vector>

#include "palvo/ledger/apply.h"
#include "palvo/ledger/ledger.h"

namespace palvo::ledger::retention {

namespace {

constexpr int64_t kAgeMs = 2592000000;  // 30 days
constexpr size_t kClosedTillsKept = 400;
// Ten minutes: need_count holds on to an acknowledged row with srv_seq 0 for at least this long
// after its last local update.
constexpr int64_t kRecentTouchMs = 600000;
constexpr int64_t kOrderDetailsKept = 2000;
constexpr int64_t kTillReportsKept = 400;

// The count is read straight after the statement runs, before another statement on this connection
// can replace it. The SQL must take its one parameter as ?1.
Result<int64_t> run_counted(Connection& c, const std::string& sql, std::string_view key) {
  auto st = c.prepare_uncached(sql);
  if (!st) return st.error();
  st->bind(1, key);
  if (auto r = st->run(); !r) return r.error();
  return c.changes();
}

Result<int64_t> run_counted(Connection& c, const std::string& sql, int64_t v) {
  auto st = c.prepare_uncached(sql);
  if (!st) return st.error();
  st->bind(1, v);
  if (auto r = st->run(); !r) return r.error();
  return c.changes();
}

// Counts the reasons to keep a till; zero means it may go. Two kinds add up: outbox entries that
// point at the till or its rows, and acknowledged rows with srv_seq 0 that were touched recently
// or whose ack_seq lies past the branch's cursor. A row may be counted under both, so the caller
// should test for zero and not read the sum as a number of rows.
Result<int64_t> need_count(Connection& c, const std::string& till_id, int64_t now_ms) {
  std::string branch;
  {
    // The COALESCE around the subquery makes the query yield a row even when the till does not
    // exist.
    auto st = c.prepare("SELECT COALESCE((SELECT branch_id FROM ledger_tills WHERE id=?1), '')");
    if (!st) return st.error();
    st->bind(1, till_id);
    auto r = st->step();
    if (!r) return r.error();
    if (*r) branch = st->as_text(0);
    st->reset();
  }
  auto cursor = cursor_of(c, branch);
  if (!cursor) return cursor.error();
  // Entries with status dead count too, so a till with a failed upload stays until that entry is
  // dealt with.
  auto st = c.prepare(
      "SELECT\n"
      "(SELECT COUNT(*) FROM outbox WHERE status IN ('pending','inflight','dead') AND (\n"
      "till_id = ?1\n"
      "OR (entity_type='till' AND entity_id=?1)\n"
      "OR (entity_type='order' AND entity_id IN (SELECT okey FROM ledger_orders WHERE till_id=?1))\n"
      "OR (entity_type='cash_movement' AND entity_id IN (SELECT ckey FROM ledger_cash WHERE till_id=?1))\n"
      "OR (entity_type='refund' AND entity_id IN (SELECT rkey FROM ledger_refunds WHERE till_id=?1))))\n"
      "+ (SELECT COUNT(*) FROM ledger_orders WHERE till_id=?1 AND acked=1 AND srv_seq=0 AND (local_updated_at>=?2 OR "
      "ack_seq > ?3))\n"
      "+ (SELECT COUNT(*) FROM ledger_cash WHERE till_id=?1 AND acked=1 AND srv_seq=0 AND (local_updated_at>=?2 OR "
      "ack_seq > ?3))\n"
      "+ (SELECT COUNT(*) FROM ledger_refunds WHERE till_id=?1 AND acked=1 AND srv_seq=0 AND (local_updated_at>=?2 OR "
      "ack_seq > ?3))\n"
      "+ (SELECT COUNT(*) FROM ledger_tills WHERE id=?1 AND acked=1 AND srv_seq=0 AND (local_updated_at>=?2 OR "
      "ack_seq > ?3))");
  if (!st) return st.error();
  st->bind(1, till_id).bind(2, now_ms - kRecentTouchMs).bind(3, *cursor);
  auto r = st->step();
  if (!r) return r.error();
  // Read the number before the reset, which gives up the current row. The statement comes from
  // prepare and is used again for the next candidate till.
  const int64_t n = st->as_int64(0);
  st->reset();
  return n;
}

Result<int64_t> run(Connection& c, int64_t now_ms) {
  const int64_t cut_ms = now_ms - kAgeMs;
  // Integer division rounds toward zero, so negative times are rounded down by hand to keep the
  // nanosecond part positive. For cut_ms -1500 the seconds are -((1500 + 999) / 1000) = -2 and the
  // rest is 500 ms, which together give -1.5 s.
  const Instant cutoff_ns{cut_ms >= 0 ? cut_ms / 1000 : -((-cut_ms + 999) / 1000),
                          static_cast<int32_t>(((cut_ms % 1000) + 1000) % 1000 * 1'000'000)};
  int64_t total = 0;
  struct Till {
    std::string id;
    std::optional<Instant> at;
  };
  // The list is read in full first, so no query is still stepping through ledger_tills when the
  // deletes below change it.
  std::vector<Till> tills;
  {
    auto st = c.prepare_uncached("SELECT id, COALESCE(closed_at, opened_at) FROM ledger_tills WHERE status <> 'open'");
    if (!st) return st.error();
    for (;;) {
      auto r = st->step();
      if (!r) return r.error();
      if (!*r) break;
      tills.push_back({st->as_text(0), instant_ns(st->as_text(1))});
    }
  }
  // Newest first, with tills whose time could not be read at the end. Those have no age to test,
  // so they become candidates by place alone.
  std::stable_sort(tills.begin(), tills.end(), [](const Till& a, const Till& b) {
    if (a.at.has_value() != b.at.has_value()) return a.at.has_value();
    return a.at && *a.at > *b.at;
  });
  for (size_t place = 0; place < tills.size(); ++place) {
    const Till& t = tills[place];
    // Either test is enough. With 450 closed tills, places 400 to 449 are candidates however
    // recent they are. A till kept by need_count still uses up its place.
    const bool candidate = (t.at && *t.at < cutoff_ns) || place >= kClosedTillsKept;
    if (!candidate) continue;
    auto need = need_count(c, t.id, now_ms);
    if (!need) return need.error();
    if (*need != 0) continue;
    // Child rows go along with their till, so the orphan pass below does not have to judge them
    // one by one.
    for (const char* sql :
         {"DELETE FROM ledger_orders WHERE till_id=?1", "DELETE FROM ledger_cash WHERE till_id=?1",
          "DELETE FROM ledger_refunds WHERE till_id=?1", "DELETE FROM ledger_spot_views WHERE till_id=?1",
          "DELETE FROM ledger_tills WHERE id=?1", "DELETE FROM till_reports WHERE till_id=?1"}) {
      auto n = run_counted(c, sql, t.id);
      if (!n) return n.error();
      total += *n;
    }
  }
  struct Source {
    const char* table;
    const char* key;
    const char* type;
    const char* time;
  };
  for (const Source& src : {Source{"ledger_orders", "okey", "order", "created_at"},
                            Source{"ledger_cash", "ckey", "cash_movement", "created_at"},
                            Source{"ledger_refunds", "rkey", "refund", "issued_at"}}) {
    std::vector<std::pair<std::string, std::string>> rows;
    {
      // Table and column names cannot be bound as parameters, so they are joined into the text;
      // they come from the literals above.
      auto st = c.prepare_uncached(std::string("SELECT ") + src.key + ", " + src.time + " FROM " + src.table +
                                   " WHERE till_id NOT IN (SELECT id FROM ledger_tills)");
      if (!st) return st.error();
      for (;;) {
        auto r = st->step();
        if (!r) return r.error();
        if (!*r) break;
        rows.emplace_back(st->as_text(0), st->as_text(1));
      }
    }
    for (const auto& [key, time] : rows) {
      auto at = instant_ns(time);
      // An orphan with an unreadable time is kept, as is one exactly at the cutoff.
      if (!at || *at >= cutoff_ns) continue;
      auto ok = apply::deletable(c, src.type, key, now_ms, std::nullopt);
      if (!ok) return ok.error();
      if (!*ok) continue;
      auto n = delete_row(c, src.type, key);
      if (!n) return n.error();
      total += *n;
    }
  }
  const int64_t cutoff_ms = now_ms - kAgeMs;
  // Order matters: the age delete runs before the count limit for the same table. With 2300 order
  // details of which 100 are too old, the first statement leaves 2200 and the second removes the
  // 200 with the earliest fetched_at.
  for (const auto& [sql, v] : std::vector<std::pair<std::string, int64_t>>{
           {"DELETE FROM order_details WHERE fetched_at < ?1", cutoff_ms},
           {"DELETE FROM order_details WHERE order_id NOT IN (SELECT order_id FROM order_details ORDER BY fetched_at "
            "DESC LIMIT ?1)",
            kOrderDetailsKept},
           {"DELETE FROM till_reports WHERE fetched_at < ?1", cutoff_ms},
           {"DELETE FROM till_reports WHERE till_id NOT IN (SELECT till_id FROM till_reports ORDER BY fetched_at DESC "
            "LIMIT ?1)",
            kTillReportsKept}}) {
    auto n = run_counted(c, sql, v);
    if (!n) return n.error();
    total += *n;
  }
  return total;
}

}  // namespace

Result<uint32_t> prune(store::Store& store, int64_t now_ms) {
  std::vector<std::string> touched;
  auto r = store.with_tx([&](Connection& c) { return run(c, now_ms); });
  if (!r) return r.error();
  // Clamped before the cast, so a huge count cannot wrap round to a small one or to zero and skip
  // the notice below.
  const uint32_t total = static_cast<uint32_t>(std::min<int64_t>(*r, UINT32_MAX));
  if (total != 0) {
    // All four names are sent whenever any row went, even if that was just an order detail. The
    // result of reclaiming pages is ignored, because the deletes already stand without it.
    store.emit_changes(std::vector<std::string>{"tills", "orders", "cash_movements", "refunds"});
    (void)store.reclaim_free_pages();
  }
  return total;
}

}  // namespace palvo::ledger::retention
