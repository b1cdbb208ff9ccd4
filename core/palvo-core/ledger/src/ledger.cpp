/*
 * Keeps tills, orders, refunds and cash movements as JSON text in one table per kind, with
 * selected fields copied into columns. A write goes through write_row, which has resolve_key merge
 * rows standing for the same record, reads the sequence and acknowledgement state under the
 * surviving key, then upserts with values that depend on the source. The outbox table is shared
 * state: its commands can mark a record as protected, and a merge re-points them. Spot views and
 * staff drinks have simpler upserts keyed by id. No transaction is opened here, so grouping the
 * statements of one write is up to the caller.
 */
#include "palvo/ledger/ledger.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "palvo/domain/till.h"

namespace palvo::ledger {

using store::Statement;

namespace {

// Wall-clock milliseconds since the Unix epoch. The system clock can be set back, so
// local_updated_at values need not increase from one write to the next.
int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

CoreError bad_type() {
  return CoreError::internal("ledger type");
}

// Keeps absence distinct from zero: a missing field yields nullopt, which suits nullable columns
// such as closing_cash_system and order_number. Use i() where a missing amount should count as 0.
std::optional<int64_t> opt_int(const json::Value& row, std::string_view field) {
  const json::Value* v = row.is_object() ? row.find(field) : nullptr;
  if (v == nullptr) return std::nullopt;
  return v->as_i64();
}

// Maps a JSON boolean to 1 or 0 for an integer column. Anything else, including the number 1 or
// the string "true", gives nullopt rather than a guess.
std::optional<int64_t> opt_bool(const json::Value& row, std::string_view field) {
  const json::Value* v = row.is_object() ? row.find(field) : nullptr;
  if (v == nullptr || !v->is_bool()) return std::nullopt;
  return v->as_bool() ? 1 : 0;
}

// Because s() treats an empty string as absent, the fallback also replaces "". A till with status
// "" is therefore stored as "open", just like one with no status.
std::string text_or(const json::Value& row, std::string_view field, std::string_view fallback) {
  auto t = s(row, field);
  return t ? *t : std::string(fallback);
}

// Drains the statement into memory, reading column 0 of each row. A step error discards the keys
// gathered so far, so a caller never works from a partial list.
Result<std::vector<std::string>> keys_of(Statement& st) {
  std::vector<std::string> out;
  for (;;) {
    auto r = st.step();
    if (!r) return r.error();
    if (!*r) break;
    out.push_back(st.as_text(0));
  }
  return out;
}

}  // namespace

// Replaces the member if it exists and appends it otherwise, so a key is not duplicated by this
// call. A value that is not an object is left untouched without any signal.
void set_member(json::Value& obj, std::string_view key, json::Value v) {
  if (!obj.is_object()) return;
  if (json::Value* m = obj.find(key)) {
    *m = std::move(v);
  } else {
    obj.add(std::string(key), std::move(v));
  }
}

// The single mapping from a record type to its table and key column. These names are spliced into
// SQL text because identifiers cannot be bound as parameters, so they must stay fixed literals. An
// unknown type yields nullopt, which most callers turn into an error.
std::optional<TableInfo> table_of(std::string_view type) {
  if (type == "till") return TableInfo{"ledger_tills", "id"};
  if (type == "order") return TableInfo{"ledger_orders", "okey"};
  if (type == "refund") return TableInfo{"ledger_refunds", "rkey"};
  if (type == "cash_movement") return TableInfo{"ledger_cash", "ckey"};
  return std::nullopt;
}

// Missing or unreadable numbers become 0, so the result alone cannot tell an absent amount from a
// real zero.
int64_t i(const json::Value& row, std::string_view field) {
  return opt_int(row, field).value_or(0);
}

// An empty string counts as absent. Key matching relies on this: a row with an empty client_ref or
// id must not match other rows that are empty in the same field.
std::optional<std::string> s(const json::Value& row, std::string_view field) {
  const json::Value* v = row.is_object() ? row.find(field) : nullptr;
  if (v == nullptr || !v->is_string() || v->text().empty()) return std::nullopt;
  return v->text();
}

// Prefers the key made by the client over the service's id, so a record keeps one key before and
// after the service assigns an id. An order with idempotency_key "K1" and id "S9" gives "K1";
// without the former it gives "S9". A till has just its id. With neither field there is no key.
std::optional<std::string> key_of(std::string_view type, const json::Value& row) {
  if (type == "order") {
    if (auto k = s(row, "idempotency_key")) return k;
  } else if (type == "refund" || type == "cash_movement") {
    if (auto k = s(row, "client_ref")) return k;
  }
  return s(row, "id");
}

// Malformed text and the literal text null both come back as a null value. Callers that must tell
// them apart compare the source text as well, as stored() does.
json::Value parse_or_null(std::string_view text) {
  json::ParseOptions opts;
  // Stored text with a repeated key still parses instead of turning the whole row into null.
  opts.reject_duplicate_keys = false;
  auto r = json::parse(text, opts);
  if (!r) return json::Value();
  return std::move(r.value());
}

// Sorting the keys makes the stored text independent of member order, so two rows with the same
// members in a different order are written alike.
std::string write_sorted(const json::Value& v) {
  return json::write(json::sorted_keys(v));
}

// Loads the full row with its JSON parsed. The outer Result carries database errors and an unknown
// type, while an empty optional means that no row has this key. Use stored_meta when the documents
// are not needed.
Result<std::optional<Stored>> stored(Connection& c, std::string_view type, std::string_view key) {
  auto t = table_of(type);
  if (!t) return bad_type();
  auto st = c.prepare("SELECT raw, srv_raw, srv_seq, origin, acked FROM " + std::string(t->table) + " WHERE " +
                      std::string(t->key_column) + "=?1");
  if (!st) return st.error();
  st->bind(1, key);
  auto r = st->step();
  if (!r) return r.error();
  if (!*r) return std::optional<Stored>{};
  Stored out;
  out.raw = parse_or_null(st->as_text(0));
  if (!st->is_null(1)) {
    json::Value sv = parse_or_null(st->as_text(1));
    // A parsed null is accepted only when the column really holds the text null. Unparsable text
    // leaves srv_raw unset, the same as a NULL column.
    if (!sv.is_null() || st->as_text(1) == "null") out.srv_raw = std::move(sv);
  }
  out.srv_seq = st->as_int64(2);
  out.origin = st->as_text(3);
  out.acked = st->as_int64(4) != 0;
  st->reset();
  return std::optional<Stored>(std::move(out));
}

// Reads the bookkeeping columns without parsing any JSON, which is what write_row needs before
// each write. ack_seq and peer_seq stay unset when NULL, so "no number yet" differs from 0.
Result<std::optional<StoredMeta>> stored_meta(Connection& c, std::string_view type, std::string_view key) {
  auto t = table_of(type);
  if (!t) return bad_type();
  auto st = c.prepare("SELECT srv_seq, origin, acked, ack_seq, peer_seq FROM " + std::string(t->table) + " WHERE " +
                      std::string(t->key_column) + "=?1");
  if (!st) return st.error();
  st->bind(1, key);
  auto r = st->step();
  if (!r) return r.error();
  if (!*r) return std::optional<StoredMeta>{};
  StoredMeta m;
  m.srv_seq = st->as_int64(0);
  m.origin = st->as_text(1);
  m.acked = st->as_int64(2) != 0;
  if (!st->is_null(3)) m.ack_seq = st->as_int64(3);
  if (!st->is_null(4)) m.peer_seq = st->as_int64(4);
  st->reset();
  return std::optional<StoredMeta>(std::move(m));
}

// Tells whether the outbox still holds a command for this record. Dead commands count as well as
// pending and inflight ones, so a change that failed to go out keeps holding the record. The key
// must be the one stored in entity_id, which is why merges rewrite that column.
Result<bool> is_protected(Connection& c, std::string_view type, std::string_view key) {
  auto st = c.prepare(
      "SELECT 1 FROM outbox WHERE entity_type=?1 AND entity_id=?2 AND status IN ('pending','inflight','dead') LIMIT 1");
  if (!st) return st.error();
  st->bind(1, type).bind(2, key);
  auto r = st->step();
  if (!r) return r.error();
  bool found = *r;
  // The flag is copied out before the reset, since the step result is all that is needed from the
  // statement.
  st->reset();
  return found;
}

// Accepts either the local key or the service's id and returns the local key, so a reference in
// either form reaches the same order. An empty optional means that neither column matches.
Result<std::optional<std::string>> order_key_for(Connection& c, std::string_view id) {
  auto st = c.prepare("SELECT okey FROM ledger_orders WHERE okey=?1 OR server_id=?1 LIMIT 1");
  if (!st) return st.error();
  st->bind(1, id);
  auto r = st->step();
  if (!r) return r.error();
  if (!*r) return std::optional<std::string>{};
  std::string k = st->as_text(0);
  st->reset();
  return std::optional<std::string>(std::move(k));
}

// Finds the stored rows that describe the same record as the incoming one, picks the key to keep
// and folds the others into it. It changes the database when it finds duplicates, so it is more
// than a lookup. The returned key can differ from the one passed in, and callers must use the
// returned one.
Result<std::string> resolve_key(Connection& c, std::string_view type, const json::Value& row, std::string_view key) {
  // A till is identified by its id alone and its table is keyed by that id, so there are no
  // alternative keys to merge.
  if (type == "till") return std::string(key);
  auto t = table_of(type);
  if (!t) return std::string(key);
  const std::string table(t->table);
  const std::string col(t->key_column);
  std::optional<std::string> client_ref = type == "order" ? s(row, "idempotency_key") : s(row, "client_ref");
  std::optional<std::string> service_id = s(row, "id");

  // The order of candidates matters, because found keeps this order and later steps take its first
  // entry or the first server_id seen.
  std::vector<std::string> candidates{std::string(key)};
  if (client_ref) candidates.push_back(*client_ref);
  if (service_id) candidates.push_back(*service_id);
  if (type == "order") {
    // An order may already be stored under the id of the open ticket it came from, so that key is
    // looked up too.
    if (auto ot = s(row, "open_ticket_id")) candidates.push_back(*ot);
  }
  std::vector<std::string> found;
  // The same row can be reached through several lookups. Keeping each key once stops a row from
  // being merged or deleted twice.
  auto add_found = [&](const std::string& k) {
    if (std::find(found.begin(), found.end(), k) == found.end()) found.push_back(k);
  };
  for (const auto& cand : candidates) {
    auto st = c.prepare("SELECT " + col + " FROM " + table + " WHERE " + col + "=?1");
    if (!st) return st.error();
    st->bind(1, cand);
    auto r = st->step();
    if (!r) return r.error();
    if (*r) add_found(st->as_text(0));
    st->reset();
  }
  // Catches a row stored under a client key that already learned its service id, which the key
  // lookups above miss when the incoming row carries just the id.
  if (service_id) {
    auto st = c.prepare("SELECT " + col + " FROM " + table + " WHERE server_id=?1");
    if (!st) return st.error();
    st->bind(1, *service_id);
    auto r = st->step();
    if (!r) return r.error();
    if (*r) add_found(st->as_text(0));
    st->reset();
  }
  if (type == "order") {
    // Several orders can share one order_ref here, and all of them are taken as the same order and
    // merged.
    if (auto ref = s(row, "order_ref")) {
      auto st = c.prepare("SELECT okey FROM ledger_orders WHERE order_ref=?1");
      if (!st) return st.error();
      st->bind(1, *ref);
      auto ks = keys_of(*st);
      if (!ks) return ks.error();
      for (const auto& k : *ks) add_found(k);
    }
  }

  // Choice of the surviving key: the client's own reference wins even if no row has it yet, then
  // the key passed in if it is stored, then a stored key other than the service id, then the first
  // one found. With nothing found and no client reference, the passed key is used for a new row.
  std::string kept;
  auto in_found = [&](const std::string& k) { return std::find(found.begin(), found.end(), k) != found.end(); };
  if (client_ref) {
    kept = *client_ref;
  } else if (in_found(std::string(key))) {
    kept = std::string(key);
  } else if (service_id && !found.empty()) {
    kept = found.front();
    for (const auto& k : found) {
      // Prefers a key that is not the service id. If key and id are both "S9" and the one match is
      // row "K1" with server_id "S9", then "K1" is kept and the row is not renamed.
      if (k != *service_id) {
        kept = k;
        break;
      }
    }
  } else if (!found.empty()) {
    kept = found.front();
  } else {
    kept = std::string(key);
  }
  std::vector<std::string> others;
  for (const auto& k : found) {
    if (k != kept) others.push_back(k);
  }
  // The common case ends here: no other row to fold in, so nothing is written. This also covers a
  // record that is not stored yet.
  if (others.empty()) return kept;

  // The state that must outlive a merged row, since that row is deleted or renamed.
  struct Info {
    int64_t srv_seq;
    int64_t acked;
    std::optional<std::string> server_id;
  };
  auto read_info = [&](const std::string& k) -> Result<Info> {
    auto st = c.prepare("SELECT srv_seq, acked, server_id FROM " + table + " WHERE " + col + "=?1");
    if (!st) return st.error();
    st->bind(1, k);
    auto r = st->step();
    if (!r) return r.error();
    // The keys come from rows just read, so a missing one is reported as a database error rather
    // than treated as an empty record.
    if (!*r) return CoreError::db("Query returned no rows");
    Info info{st->as_int64(0), st->as_int64(1), st->is_null(2) ? std::nullopt : std::optional(st->as_text(2))};
    st->reset();
    return info;
  };
  int64_t max_seq = 0;
  int64_t max_acked = 0;
  std::optional<std::string> carried;
  // Runs before any delete, because the values of the losing rows are gone afterwards. For rows
  // with srv_seq 4 and 9, of which the second is acknowledged, it collects 9 and 1. The first
  // server_id in found order is carried.
  for (const auto& k : found) {
    auto info = read_info(k);
    if (!info) return info.error();
    max_seq = std::max(max_seq, info->srv_seq);
    max_acked = std::max(max_acked, info->acked);
    if (!carried && info->server_id) carried = info->server_id;
  }
  auto del = [&](const std::string& k) -> Status {
    auto st = c.prepare_uncached("DELETE FROM " + table + " WHERE " + col + "=?1");
    if (!st) return st.error();
    st->bind(1, k);
    return st->run();
  };
  // Re-points queued commands at the surviving key. Without it, is_protected would not see them
  // under that key and a pending local change could be overwritten. Commands of every status are
  // moved.
  auto move_commands = [&](const std::string& from) -> Status {
    auto st = c.prepare_uncached("UPDATE outbox SET entity_id=?1 WHERE entity_type=?2 AND entity_id=?3");
    if (!st) return st.error();
    st->bind(1, kept).bind(2, type).bind(3, from);
    return st->run();
  };
  // If the surviving key already has a row, that row stays and the others go. Otherwise one of the
  // others is renamed to it. As the passed key and the client reference were both looked up, a key
  // outside found has no row, so the rename cannot collide on the key column.
  if (in_found(kept)) {
    for (const auto& k : others) {
      if (auto r = del(k); !r) return r.error();
    }
    for (const auto& k : others) {
      if (auto r = move_commands(k); !r) return r.error();
    }
  } else {
    std::string source = others.front();
    // Starting below zero lets a row with srv_seq 0 be chosen. The comparison is strict, so on a
    // tie the earlier row wins. Example: sequences 0, 7 and 7 select the second row.
    int64_t best = -1;
    for (const auto& k : others) {
      auto info = read_info(k);
      if (!info) return info.error();
      if (info->srv_seq > best) {
        best = info->srv_seq;
        source = k;
      }
    }
    // The other duplicates are removed before the rename, leaving the source as the one row that
    // takes the surviving key.
    for (const auto& k : others) {
      if (k == source) continue;
      if (auto r = del(k); !r) return r.error();
    }
    {
      auto st = c.prepare_uncached("UPDATE " + table + " SET " + col + "=?1 WHERE " + col + "=?2");
      if (!st) return st.error();
      st->bind(1, kept).bind(2, source);
      if (auto r = st->run(); !r) return r.error();
    }
    if (auto r = move_commands(source); !r) return r.error();
    for (const auto& k : others) {
      if (k == source) continue;
      if (auto r = move_commands(k); !r) return r.error();
    }
  }
  // Gives the survivor the highest sequence and acknowledgement of the group, and a service id
  // only if it has none of its own. write_row reads these values back through stored_meta, so a
  // merge does not lower them.
  auto st = c.prepare_uncached("UPDATE " + table +
                               " SET srv_seq=MAX(srv_seq, ?1), acked=MAX(acked, ?2), server_id=COALESCE(server_id, ?3) "
                               "WHERE " +
                               col + "=?4");
  if (!st) return st.error();
  st->bind(1, max_seq).bind(2, max_acked).bind(3, carried).bind(4, kept);
  if (auto r = st->run(); !r) return r.error();
  return kept;
}

// Inserts or replaces one record and returns the key it ended up under. The source decides origin,
// srv_seq and acked; seq is used for Feed and Peer and ignored for the others. The document and
// its extracted columns are replaced as a whole, so row must be complete: a field it lacks is
// reset to its default or NULL, not kept.
Result<std::string> write_row(Connection& c, std::string_view type, std::string_view key_in, const json::Value& row,
                              LedgerSource source, int64_t seq, const std::optional<json::Value>& srv_version) {
  auto t = table_of(type);
  if (!t) return bad_type();
  auto resolved = resolve_key(c, type, row, key_in);
  if (!resolved) return resolved.error();
  const std::string key = *resolved;
  // Must follow resolve_key, which may have just moved or raised this state. A new record starts
  // from sequence 0 and unacknowledged.
  auto meta = stored_meta(c, type, key);
  if (!meta) return meta.error();
  const int64_t kept_seq = *meta ? (*meta)->srv_seq : 0;
  const int64_t kept_acked = *meta && (*meta)->acked ? 1 : 0;
  std::string origin = "server";
  int64_t srv_seq = kept_seq;
  int64_t acked = kept_acked;
  // Server, Acknowledged and Local keep the stored sequence, so a local edit of a row at srv_seq
  // 12 leaves it at 12. Feed and Peer replace it.
  switch (source) {
    case LedgerSource::Feed:
      // The feed's number is taken as given, even if it is lower than the stored one, and the
      // acknowledged mark is dropped because the row now has a position in the feed.
      srv_seq = seq;
      acked = 0;
      break;
    case LedgerSource::Peer:
      origin = "peer";
      // A peer's number is not a service sequence. It is written to peer_seq further down, while
      // srv_seq returns to 0.
      srv_seq = 0;
      acked = 0;
      break;
    case LedgerSource::Server:
      break;
    case LedgerSource::Acknowledged:
      acked = 1;
      break;
    case LedgerSource::Local:
      origin = "local";
      break;
  }
  const std::string raw = write_sorted(row);
  // Without a server version the column is written as NULL, which erases an earlier one. A caller
  // that wants to keep it has to pass it in again.
  const std::optional<std::string> srv_raw =
      srv_version ? std::optional<std::string>(write_sorted(*srv_version)) : std::nullopt;
  const int64_t now = now_ms();
  // A local row's id is not taken as the service's id. The upserts then use COALESCE, so a
  // server_id stored earlier survives a local write.
  std::optional<std::string> server_id = source == LedgerSource::Local ? std::nullopt : s(row, "id");

  if (type == "till") {
    auto st = c.prepare(
        "INSERT INTO ledger_tills(id, branch_id, teller_id, status, opening_cash, closing_cash_system, opened_at, "
        "closed_at, raw, srv_raw, srv_seq, origin, local_updated_at, acked) "
        "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14) ON CONFLICT(id) DO UPDATE SET "
        "branch_id=excluded.branch_id, teller_id=excluded.teller_id, status=excluded.status, "
        "opening_cash=excluded.opening_cash, closing_cash_system=excluded.closing_cash_system, "
        "opened_at=excluded.opened_at, closed_at=excluded.closed_at, raw=excluded.raw, srv_raw=excluded.srv_raw, "
        "srv_seq=excluded.srv_seq, origin=excluded.origin, local_updated_at=excluded.local_updated_at, "
        "acked=excluded.acked");
    if (!st) return st.error();
    st->bind(1, key)
        .bind(2, text_or(row, "branch_id", ""))
        .bind(3, text_or(row, "teller_id", ""))
        .bind(4, text_or(row, "status", "open"))
        .bind(5, i(row, "opening_cash"))
        .bind(6, opt_int(row, "closing_cash_system"))
        .bind(7, text_or(row, "opened_at", ""))
        .bind(8, s(row, "closed_at"))
        .bind(9, raw)
        .bind(10, srv_raw)
        .bind(11, srv_seq)
        .bind(12, origin)
        .bind(13, now)
        .bind(14, acked);
    if (auto r = st->run(); !r) return r.error();
    // Till rows from elsewhere can carry nested spot views, which are copied to their own table.
    // Local till writes leave that table alone.
    if (source != LedgerSource::Local) {
      if (auto r = spot::from_till_row(c, row); !r) return r.error();
    }
  } else if (type == "order") {
    auto st = c.prepare(
        "INSERT INTO ledger_orders(okey, server_id, order_ref, branch_id, till_id, status, payment_method, "
        "total_amount, tip_amount, tip_is_cash, tip_payment_method, created_at, raw, srv_raw, srv_seq, origin, acked, "
        "local_updated_at, order_number, device_code) "
        "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20) ON CONFLICT(okey) DO UPDATE "
        "SET server_id=COALESCE(excluded.server_id, ledger_orders.server_id), order_ref=excluded.order_ref, "
        "branch_id=excluded.branch_id, till_id=excluded.till_id, status=excluded.status, "
        "payment_method=excluded.payment_method, total_amount=excluded.total_amount, "
        "tip_amount=excluded.tip_amount, tip_is_cash=excluded.tip_is_cash, "
        "tip_payment_method=excluded.tip_payment_method, created_at=excluded.created_at, raw=excluded.raw, "
        "srv_raw=excluded.srv_raw, srv_seq=excluded.srv_seq, origin=excluded.origin, acked=excluded.acked, "
        "local_updated_at=excluded.local_updated_at, order_number=excluded.order_number, "
        "device_code=excluded.device_code");
    if (!st) return st.error();
    st->bind(1, key)
        .bind(2, server_id)
        .bind(3, s(row, "order_ref"))
        .bind(4, text_or(row, "branch_id", ""))
        .bind(5, text_or(row, "till_id", ""))
        .bind(6, text_or(row, "status", "completed"))
        .bind(7, text_or(row, "payment_method", ""))
        .bind(8, i(row, "total_amount"))
        .bind(9, i(row, "tip_amount"))
        .bind(10, opt_bool(row, "tip_is_cash"))
        .bind(11, s(row, "tip_payment_method"))
        .bind(12, text_or(row, "created_at", ""))
        .bind(13, raw)
        .bind(14, srv_raw)
        .bind(15, srv_seq)
        .bind(16, origin)
        .bind(17, acked)
        .bind(18, now)
        .bind(19, opt_int(row, "order_number"))
        .bind(20, s(row, "device_code"));
    if (auto r = st->run(); !r) return r.error();
    {
      // Payment legs are rewritten in full: the old ones go first, so an order that shrinks from
      // three legs to two leaves no stale third. An order without a payment_legs array ends with
      // none.
      auto del = c.prepare("DELETE FROM ledger_payments WHERE okey=?1");
      if (!del) return del.error();
      del->bind(1, key);
      if (auto r = del->run(); !r) return r.error();
    }
    const json::Value* legs = row.is_object() ? row.find("payment_legs") : nullptr;
    if (legs != nullptr && legs->is_array()) {
      int64_t idx = 0;
      for (const auto& leg : legs->items()) {
        auto ins = c.prepare("INSERT INTO ledger_payments(okey, idx, method, amount, is_cash) VALUES(?1,?2,?3,?4,?5)");
        if (!ins) return ins.error();
        // idx is the leg's position in the array, from 0, so the original order can be restored. A
        // leg without an is_cash boolean stores NULL.
        ins->bind(1, key)
            .bind(2, idx++)
            .bind(3, text_or(leg, "method", ""))
            .bind(4, i(leg, "amount"))
            .bind(5, opt_bool(leg, "is_cash"));
        if (auto r = ins->run(); !r) return r.error();
      }
    }
  } else if (type == "refund") {
    auto st = c.prepare(
        "INSERT INTO ledger_refunds(rkey, server_id, order_id, till_id, amount, method, is_cash, issued_at, raw, "
        "srv_raw, srv_seq, origin, acked, local_updated_at) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14) "
        "ON CONFLICT(rkey) DO UPDATE SET server_id=COALESCE(excluded.server_id, ledger_refunds.server_id), "
        "order_id=excluded.order_id, till_id=excluded.till_id, amount=excluded.amount, method=excluded.method, "
        "is_cash=excluded.is_cash, issued_at=excluded.issued_at, raw=excluded.raw, srv_raw=excluded.srv_raw, "
        "srv_seq=excluded.srv_seq, origin=excluded.origin, acked=excluded.acked, "
        "local_updated_at=excluded.local_updated_at");
    if (!st) return st.error();
    // is_cash falls back to 0 here, so a refund that does not say is counted as not cash. The
    // order's tip_is_cash stays NULL instead.
    st->bind(1, key)
        .bind(2, server_id)
        .bind(3, text_or(row, "order_id", ""))
        .bind(4, text_or(row, "till_id", ""))
        .bind(5, i(row, "amount"))
        .bind(6, text_or(row, "method", ""))
        .bind(7, opt_bool(row, "is_cash").value_or(0))
        .bind(8, text_or(row, "issued_at", ""))
        .bind(9, raw)
        .bind(10, srv_raw)
        .bind(11, srv_seq)
        .bind(12, origin)
        .bind(13, acked)
        .bind(14, now);
    if (auto r = st->run(); !r) return r.error();
  } else {
    // Reached for cash_movement, the one type left, since unknown types were turned away by
    // table_of at the start.
    auto st = c.prepare(
        "INSERT INTO ledger_cash(ckey, server_id, till_id, amount, kind, corrects_id, created_at, raw, srv_raw, "
        "srv_seq, origin, acked, local_updated_at) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13) "
        "ON CONFLICT(ckey) DO UPDATE SET server_id=COALESCE(excluded.server_id, ledger_cash.server_id), "
        "till_id=excluded.till_id, amount=excluded.amount, kind=excluded.kind, corrects_id=excluded.corrects_id, "
        "created_at=excluded.created_at, raw=excluded.raw, srv_raw=excluded.srv_raw, srv_seq=excluded.srv_seq, "
        "origin=excluded.origin, acked=excluded.acked, local_updated_at=excluded.local_updated_at");
    if (!st) return st.error();
    st->bind(1, key)
        .bind(2, server_id)
        .bind(3, text_or(row, "till_id", ""))
        .bind(4, i(row, "amount"))
        .bind(5, text_or(row, "kind", ""))
        .bind(6, s(row, "corrects_id"))
        .bind(7, text_or(row, "created_at", ""))
        .bind(8, raw)
        .bind(9, srv_raw)
        .bind(10, srv_seq)
        .bind(11, origin)
        .bind(12, acked)
        .bind(13, now);
    if (auto r = st->run(); !r) return r.error();
  }

  const std::string table(t->table);
  const std::string col(t->key_column);
  // The upserts do not mention ack_seq or peer_seq, so both survive a write unless changed here. A
  // feed row supersedes them and clears both, a peer row records its own number, and the other
  // sources leave them as they are.
  if (source == LedgerSource::Feed) {
    // The extra condition skips the update when both columns are already NULL.
    auto st = c.prepare("UPDATE " + table + " SET ack_seq=NULL, peer_seq=NULL WHERE " + col +
                        "=?1 AND (ack_seq IS NOT NULL OR peer_seq IS NOT NULL)");
    if (!st) return st.error();
    st->bind(1, key);
    if (auto r = st->run(); !r) return r.error();
  } else if (source == LedgerSource::Peer) {
    auto st = c.prepare("UPDATE " + table + " SET peer_seq=?1 WHERE " + col + "=?2");
    if (!st) return st.error();
    st->bind(1, seq).bind(2, key);
    if (auto r = st->run(); !r) return r.error();
  }
  return key;
}

// Applies the same rule as write_row: an id in a local row is not reported as a service id.
std::optional<std::string> server_id_of(const json::Value& row, LedgerSource source) {
  if (source == LedgerSource::Local) return std::nullopt;
  return s(row, "id");
}

// Records the service's version beside the current document without replacing it, so raw and its
// extracted columns keep the local state. The sequence can only rise: 9 stored and 6 given stays
// 9. If no row has the key, nothing changes and the call still succeeds.
Status shadow(Connection& c, std::string_view type, std::string_view key, const json::Value& row, int64_t seq) {
  auto t = table_of(type);
  if (!t) return bad_type();
  auto st = c.prepare_uncached("UPDATE " + std::string(t->table) + " SET srv_raw=?1, srv_seq=MAX(srv_seq, ?2) WHERE " +
                               std::string(t->key_column) + "=?3");
  if (!st) return st.error();
  st->bind(1, write_sorted(row)).bind(2, seq).bind(3, key);
  return st->run();
}

// Notes a sequence for a row that was acknowledged but has no feed position yet; once srv_seq is
// set, the condition no longer matches. An unknown type is ignored without an error, unlike in the
// neighbouring functions.
Status set_ack_seq(Connection& c, std::string_view type, std::string_view key, int64_t seq) {
  auto t = table_of(type);
  if (!t) return ok_status();
  // COALESCE is needed because SQLite's two-argument MAX returns NULL if either side is NULL. From
  // NULL, 7 gives 7, and a later 5 leaves 7.
  auto st = c.prepare_uncached("UPDATE " + std::string(t->table) + " SET ack_seq=MAX(COALESCE(ack_seq, 0), ?1) WHERE " +
                               std::string(t->key_column) + "=?2 AND acked=1 AND srv_seq=0");
  if (!st) return st.error();
  st->bind(1, seq).bind(2, key);
  return st->run();
}

// Returns the number of rows removed, so 0 tells the caller that the key was not there. It does
// not consult is_protected, so that check belongs to the caller.
Result<int64_t> delete_row(Connection& c, std::string_view type, std::string_view key) {
  auto t = table_of(type);
  if (!t) return bad_type();
  auto st = c.prepare_uncached("DELETE FROM " + std::string(t->table) + " WHERE " + std::string(t->key_column) + "=?1");
  if (!st) return st.error();
  st->bind(1, key);
  // The change count describes the latest statement on the connection, so it is read right after
  // the delete with nothing in between.
  if (auto r = st->run(); !r) return r.error();
  return c.changes();
}

// Strict parser: an optional sign, then digits to the end of the text. Empty text, a lone sign,
// spaces and values outside int64 give nullopt. "+12" gives 12 and "12a" gives nothing.
std::optional<int64_t> parse_decimal(std::string_view text) {
  size_t at = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    at = 1;
  }
  if (at >= text.size()) return std::nullopt;
  // Accumulate towards the negative side so that the minimum fits.
  int64_t v = 0;
  for (; at < text.size(); ++at) {
    const char ch = text[at];
    if (ch < '0' || ch > '9') return std::nullopt;
    const int d = ch - '0';
    // Tests before multiplying, because signed overflow is undefined. With v at
    // -922337203685477580, a digit 8 lands exactly on the minimum and passes, while a 9 is
    // refused.
    if (v < (std::numeric_limits<int64_t>::min() + d) / 10) return std::nullopt;
    v = v * 10 - d;
  }
  if (negative) return v;
  // The minimum has no positive counterpart, so 9223372036854775808 without a minus sign is
  // refused instead of being negated.
  if (v == std::numeric_limits<int64_t>::min()) return std::nullopt;
  return -v;
}

// Reads the branch's saved position from the kv table. A missing or unparsable entry yields 0, so
// the caller cannot tell either from a stored 0; database errors are still returned.
Result<int64_t> cursor_of(Connection& c, std::string_view branch_id) {
  auto st = c.prepare("SELECT v FROM kv WHERE k=?1");
  if (!st) return st.error();
  st->bind(1, "sync:next:" + std::string(branch_id));
  auto r = st->step();
  if (!r) return r.error();
  if (!*r) return int64_t{0};
  std::string v = st->as_text(0);
  st->reset();
  return parse_decimal(v).value_or(0);
}

// Shares the till report's parser, so both sides agree on which timestamps are valid and how they
// compare.
std::optional<Instant> instant_ns(std::string_view text) {
  return till::report::parse_rfc3339(text);
}

namespace spot {

// A view without an id or till_id cannot be stored and is skipped with success, so one incomplete
// element does not fail the write of its till.
Status upsert(Connection& c, const json::Value& view, std::string_view origin) {
  auto id = s(view, "id");
  auto till = s(view, "till_id");
  if (!id || !till) return ok_status();
  auto st = c.prepare(
      "INSERT INTO ledger_spot_views(id, till_id, viewed_at, raw, origin, local_updated_at)\n"
      "VALUES(?1,?2,?3,?4,?5,?6)\n"
      "ON CONFLICT(id) DO UPDATE SET till_id=excluded.till_id, viewed_at=excluded.viewed_at,\n"
      "raw=excluded.raw, origin=excluded.origin, local_updated_at=excluded.local_updated_at");
  if (!st) return st.error();
  st->bind(1, *id)
      .bind(2, *till)
      .bind(3, text_or(view, "viewed_at", ""))
      .bind(4, write_sorted(view))
      .bind(5, origin)
      .bind(6, now_ms());
  return st->run();
}

// Copies the views nested in a till row to their own table. A missing or non-array spot_views
// changes nothing, and views already stored are not deleted when the list omits them. The first
// failed upsert stops the loop, with earlier ones already written.
Status from_till_row(Connection& c, const json::Value& till_row) {
  const json::Value* views = till_row.is_object() ? till_row.find("spot_views") : nullptr;
  if (views == nullptr || !views->is_array()) return ok_status();
  const std::string till_id = text_or(till_row, "id", "");
  for (const auto& element : views->items()) {
    json::Value copy = element;
    // Nested views may omit the till they belong to, so it is filled in from the parent. If the
    // parent has no id, the value is empty and upsert skips the view.
    if (copy.is_object() && !s(copy, "till_id")) set_member(copy, "till_id", json::Value(till_id));
    if (auto id = s(copy, "id")) {
      // A view with a queued local command keeps its local content; the server's copy would
      // otherwise overwrite a change that has not gone out.
      auto held = is_protected(c, "spot_report_view", *id);
      if (held && *held) continue;
    }
    if (auto r = upsert(c, copy, "server"); !r) return r;
  }
  return ok_status();
}

// Lists a till's views, oldest first, each with a flag for an unfinished outbox command. The
// status list in the query has to match the one in is_protected, or a view could be shown as
// settled while still held.
Result<std::vector<SpotRow>> for_till(Connection& c, std::string_view till_id) {
  auto st = c.prepare(
      "SELECT c.raw, EXISTS(SELECT 1 FROM outbox x WHERE x.entity_type=?2 AND x.entity_id=c.id\n"
      "AND x.status IN ('pending','inflight','dead'))\n"
      "FROM ledger_spot_views c WHERE c.till_id=?1");
  if (!st) return st.error();
  st->bind(1, till_id).bind(2, "spot_report_view");
  std::vector<std::pair<std::string, bool>> rows;
  for (;;) {
    auto r = st->step();
    if (!r) return r.error();
    if (!*r) break;
    rows.emplace_back(st->as_text(0), st->as_int64(1) != 0);
  }
  std::vector<SpotRow> out;
  out.reserve(rows.size());
  // Unlike s(), gives an empty string for a missing field, as these SpotRow fields are plain
  // strings. approved_by_name goes through s(), so an empty name there means not approved by
  // anyone named.
  auto text_of = [](const json::Value& v, std::string_view f) {
    const json::Value* m = v.is_object() ? v.find(f) : nullptr;
    return m != nullptr && m->is_string() ? m->text() : std::string();
  };
  for (const auto& [text, held] : rows) {
    json::Value v = parse_or_null(text);
    SpotRow row;
    row.id = text_of(v, "id");
    row.viewed_by_name = text_of(v, "viewed_by_name");
    row.approved_by_name = s(v, "approved_by_name");
    row.viewed_at = text_of(v, "viewed_at");
    const json::Value* p = v.is_object() ? v.find("printed") : nullptr;
    row.printed = p != nullptr && p->is_bool() && p->as_bool();
    row.pending = held;
    out.push_back(std::move(row));
  }
  // Compares instants rather than text, because offsets differ: 10:00+02:00 is 08:00Z and sorts
  // before 09:00Z. Rows whose time does not parse come first, and equal times fall back to the id
  // so the order is repeatable.
  std::stable_sort(out.begin(), out.end(), [](const SpotRow& a, const SpotRow& b) {
    auto ia = instant_ns(a.viewed_at);
    auto ib = instant_ns(b.viewed_at);
    if (ia.has_value() != ib.has_value()) return !ia.has_value();
    if (ia && *ia != *ib) return *ia < *ib;
    return a.id < b.id;
  });
  return out;
}

}  // namespace spot

namespace staff_drinks {

// Needs an id, a branch and a business date; a drink lacking one of them is skipped with success.
// An existing row with the same id is replaced.
Status upsert(Connection& c, const json::Value& drink, std::string_view origin) {
  auto id = s(drink, "id");
  auto branch = s(drink, "branch_id");
  auto day = s(drink, "business_date");
  if (!id || !branch || !day) return ok_status();
  std::string date = *day;
  // Cut a date-time to its date, but never inside a UTF-8 sequence.
  if (date.size() > 10 && (static_cast<unsigned char>(date[10]) & 0xC0) != 0x80) date.resize(10);
  // A missing or non-integer quantity counts as one drink. Negative values become 0, so -3 is
  // stored as 0.
  int64_t quantity = 1;
  if (const json::Value* q = drink.is_object() ? drink.find("quantity") : nullptr; q != nullptr && q->is_integer()) {
    if (auto v = q->as_i64()) {
      quantity = *v < 0 ? 0 : *v;
    } else if (!q->text().empty() && q->text()[0] == '-') {
      quantity = 0;
    }
  }
  auto st = c.prepare(
      "INSERT INTO ledger_staff_drinks(id, branch_id, business_date, quantity, recorded_at, raw, origin, "
      "local_updated_at)\n"
      "VALUES(?1,?2,?3,?4,?5,?6,?7,?8)\n"
      "ON CONFLICT(id) DO UPDATE SET branch_id=excluded.branch_id, business_date=excluded.business_date,\n"
      "quantity=excluded.quantity, recorded_at=excluded.recorded_at, raw=excluded.raw,\n"
      "origin=excluded.origin, local_updated_at=excluded.local_updated_at");
  if (!st) return st.error();
  st->bind(1, *id)
      .bind(2, *branch)
      .bind(3, date)
      .bind(4, quantity)
      .bind(5, text_or(drink, "recorded_at", ""))
      .bind(6, write_sorted(drink))
      .bind(7, origin)
      .bind(8, now_ms());
  return st->run();
}

// Returns the stored document, or an empty optional when there is no row, the column is NULL or
// the text does not parse. A stored literal null is returned as a null value, hence the second
// look at the text.
Result<std::optional<json::Value>> raw(Connection& c, std::string_view id) {
  auto st = c.prepare_uncached("SELECT raw FROM ledger_staff_drinks WHERE id=?1");
  if (!st) return st.error();
  st->bind(1, id);
  auto r = st->step();
  if (!r) return r.error();
  if (!*r || st->is_null(0)) return std::optional<json::Value>{};
  json::Value v = parse_or_null(st->as_text(0));
  if (v.is_null() && st->as_text(0) != "null") return std::optional<json::Value>{};
  return std::optional<json::Value>(std::move(v));
}

}  // namespace staff_drinks

// Requires a non-empty id and name and rejects the value otherwise. The two flags keep the
// defaults declared in Method unless the JSON holds real booleans, so a 0 or "false" does not
// change them.
std::optional<Method> Method::from_json(const json::Value& v) {
  if (!v.is_object()) return std::nullopt;
  auto id = s(v, "id");
  auto name = s(v, "name");
  if (!id || !name) return std::nullopt;
  Method m;
  m.id = *id;
  m.name = *name;
  if (const auto* b = v.find("is_cash"); b && b->is_bool()) m.is_cash = b->as_bool();
  if (const auto* b = v.find("is_active"); b && b->is_bool()) m.is_active = b->as_bool();
  m.created_at = s(v, "created_at");
  return m;
}

}  // namespace palvo::ledger
