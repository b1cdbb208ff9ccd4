/*
 * Brings rows of the change feed into the ledger and deletes local rows that a listing of the
 * service's keys no longer holds. Both paths first ask whether a queued command holds the entity:
 * upsert then parks the incoming row beside the local one, and sweep_absent leaves the row alone.
 * The stored feed sequence orders the versions, so an older row cannot replace a newer one.
 * ApplyContext carries the windows, the clock and the feed position that decide which tills become
 * complete and which absent rows may go.
 */
#include "palvo/ledger/apply.h"

#include <vector>

namespace palvo::ledger::apply {

namespace {

// Ten minutes: an acknowledged row the feed has not shown yet stays this long
// after its last local write when no feed sequence is known.
constexpr int64_t kAckGraceMs = 600000;

// Answers whether the first instant is the same as or later than the second. A missing or
// unreadable time on either side gives false, so callers treat it as outside the window.
bool at_or_after(const std::optional<std::string>& text, const std::optional<std::string>& from) {
  if (!text || !from) return false;
  auto a = instant_ns(*text);
  auto b = instant_ns(*from);
  return a && b && *a >= *b;
}

}  // namespace

Result<bool> upsert(Connection& c, std::string_view type, const json::Value& row, int64_t seq,
                    const ApplyContext& ctx) {
  auto key0 = key_of(type, row);
  if (!key0) return false;
  auto resolved = resolve_key(c, type, row, *key0);
  if (!resolved) return resolved.error();
  const std::string key = *resolved;
  auto meta = stored_meta(c, type, key);
  if (!meta) return meta.error();
  const bool had_row = meta->has_value();
  // Only a strictly older version is dropped. With 12 stored, sequence 11 returns here, while 12
  // is applied again, so repeating a delivery is allowed.
  if (had_row && seq < (*meta)->srv_seq) return false;
  // A failed read of the queue fails the whole apply: treating it as "not
  // held" would let the service's row overwrite a local row not yet sent.
  auto held = is_protected(c, type, key);
  if (!held) return held.error();
  bool written = false;
  // A held entity with a local row keeps that row, and the service's version waits as its shadow
  // until the queue lets go. A held entity without a row has nothing to protect: the service's row
  // is written and the pending commands are applied over it.
  if (had_row && *held) {
    if (auto r = shadow(c, type, key, row, seq); !r) return r.error();
  } else {
    auto w = write_row(c, type, key, row, LedgerSource::Feed, seq);
    if (!w) return w.error();
    if (*held) {
      if (auto r = local::reapply_pending(c, type, *w); !r) return r.error();
    }
    written = true;
  }
  // Runs for a shadowed row too, since completeness depends on the service's row and the window,
  // not on which version is in force.
  if (type == "till") {
    if (auto r = mark_till_complete(c, key, row, !had_row, ctx); !r) return r.error();
  }
  return written;
}

// Sets the complete flag, and never clears it here. In a full snapshot an open till qualifies
// whatever its age, and a closed one only if it opened within the window. In the stream only a
// till that had no row before qualifies, because an update to a known till says nothing new about
// what was received for it.
Status mark_till_complete(Connection& c, std::string_view key, const json::Value& row, bool is_new,
                          const ApplyContext& ctx) {
  const std::optional<std::string> opened = s(row, "opened_at");
  const json::Value* st = row.is_object() ? row.find("status") : nullptr;
  const bool open = st != nullptr && st->is_string() && st->text() == "open";
  bool mark = false;
  if (ctx.full_snapshot) {
    mark = open || at_or_after(opened, ctx.window_from);
  } else {
    mark = is_new && at_or_after(opened, ctx.stream_window_from);
  }
  if (!mark) return ok_status();
  auto up = c.prepare("UPDATE ledger_tills SET complete=1 WHERE id=?1");
  if (!up) return up.error();
  up->bind(1, key);
  return up->run();
}

// Deletes the branch's rows of one type that are not in present, and returns how many went. The
// keys in present must be ledger keys. Refunds and cash movements find their branch through their
// till, and other types give 0.
Result<uint32_t> sweep_absent(Connection& c, std::string_view branch_id, std::string_view type,
                              const std::unordered_set<std::string>& present, const ApplyContext& ctx) {
  std::string date_expr;
  std::string scope;
  if (type == "till") {
    date_expr = "COALESCE(closed_at, opened_at)";
    scope = "branch_id=?1";
  } else if (type == "order") {
    date_expr = "created_at";
    scope = "branch_id=?1";
  } else if (type == "refund") {
    date_expr = "issued_at";
    scope = "till_id IN (SELECT id FROM ledger_tills WHERE branch_id=?1)";
  } else if (type == "cash_movement") {
    date_expr = "created_at";
    scope = "till_id IN (SELECT id FROM ledger_tills WHERE branch_id=?1)";
  } else {
    return uint32_t{0};
  }
  const TableInfo t = *table_of(type);
  struct Listed {
    std::string key;
    std::string date;
    std::optional<std::string> raw;
  };
  // The rows are collected before any is deleted, so that the listing does not run over a table
  // being changed.
  std::vector<Listed> rows;
  {
    auto st = c.prepare_uncached("SELECT " + std::string(t.key_column) + ", " + date_expr + ", raw FROM " +
                                 std::string(t.table) + " WHERE " + scope);
    if (!st) return st.error();
    st->bind(1, branch_id);
    for (;;) {
      auto r = st->step();
      if (!r) return r.error();
      if (!*r) break;
      rows.push_back({st->as_text(0), st->as_text(1), st->is_null(2) ? std::nullopt : std::optional(st->as_text(2))});
    }
  }
  // Tells whether the row's till is open in the ledger. A row without raw JSON or till id, or a
  // failed look-up, counts as not open, which can only spare the row.
  auto till_open = [&](const Listed& row) {
    if (!row.raw) return false;
    auto till = s(parse_or_null(*row.raw), "till_id");
    if (!till) return false;
    auto st = c.prepare("SELECT status FROM ledger_tills WHERE id=?1");
    if (!st) return false;
    st->bind(1, *till);
    auto r = st->step();
    const bool open = r && *r && st->as_text(0) == "open";
    st->reset();
    return open;
  };
  uint32_t total = 0;
  for (const auto& row : rows) {
    if (present.count(row.key) != 0) continue;
    bool in_window = true;
    // Without a window every absent row is a candidate. With one, a row dated before it is
    // normally spared, because its absence proves nothing.
    if (ctx.window_from) in_window = at_or_after(row.date, ctx.window_from);
    const bool candidate = type == "till" ? in_window : (in_window || till_open(row));
    if (!candidate) continue;
    auto ok = deletable(c, type, row.key, ctx.now_ms, ctx.feed_seq);
    if (!ok) return ok.error();
    if (!*ok) continue;
    auto n = delete_row(c, type, row.key);
    if (!n) return n.error();
    total += static_cast<uint32_t>(*n);
  }
  return total;
}

// Decides whether an absent row may be removed. A held row, a row without stored meta, and a local
// row neither acknowledged nor seen in the feed all stay.
Result<bool> deletable(Connection& c, std::string_view type, std::string_view key, int64_t now_ms,
                       std::optional<int64_t> feed_seq) {
  auto held = is_protected(c, type, key);
  if (!held) return held.error();
  if (*held) return false;
  auto meta = stored_meta(c, type, key);
  if (!meta) return meta.error();
  if (!*meta) return false;
  const StoredMeta& m = **meta;
  if (m.origin == "local" && m.srv_seq == 0 && !m.acked) return false;
  if (m.acked && m.srv_seq == 0) {
    // An acknowledged row may be absent just because the feed has not reached it. With ack_seq 40
    // it stays at feed position 39 and may go at 40.
    if (feed_seq && m.ack_seq) return *feed_seq >= *m.ack_seq;
    const TableInfo t = *table_of(type);
    auto st = c.prepare("SELECT local_updated_at FROM " + std::string(t.table) + " WHERE " +
                        std::string(t.key_column) + "=?1");
    if (!st) return st.error();
    st->bind(1, key);
    auto r = st->step();
    if (!r) return r.error();
    if (!*r) return false;
    const int64_t touched = st->as_int64(0);
    st->reset();
    // Without both sequences the last local write decides: a row touched at 1000000 ms may go from
    // 1600000 ms on.
    return now_ms - touched >= kAckGraceMs;
  }
  return true;
}

}  // namespace palvo::ledger::apply
