/*
 * Moves records from older storage (key-value rows and queued outbox commands) into the ledger
 * tables. Cached and queued records are parsed as JSON, and most go through carry(), which looks
 * up the key the ledger knows, leaves a stored row alone and otherwise writes a new one; so the
 * step that runs first decides the content of a row. Each record runs in its own savepoint through
 * per_record(), so a bad record is noted and passed over while the rest go on. Cache rows that
 * could not be carried are listed in the temp table legacy_keep, which lives on the connection and
 * is gone once that is closed. The helpers at the top read the old rows, and the last function
 * turns an old till report into the present shape without touching the database.
 */
#include "palvo/ledger/legacy.h"

#include <algorithm>
#include <chrono>

#include "palvo/store/outbox.h"

namespace palvo::ledger::migrate {

using store::Statement;

// Creates the list on first use, so callers need no setup. One cache row can hold many failing
// records and is then listed many times; OR IGNORE makes the repeats harmless. The table is TEMP,
// so whoever reads the list has to use the same connection.
Status keep_legacy_key(Connection& c, std::string_view key) {
  if (auto s = c.exec("CREATE TEMP TABLE IF NOT EXISTS legacy_keep(k TEXT PRIMARY KEY)"); !s) return s;
  auto st = c.prepare("INSERT OR IGNORE INTO temp.legacy_keep(k) VALUES(?1)");
  if (!st) return st.error();
  st->bind(1, key);
  return st->run();
}

namespace {

int64_t now_ms() {
  return store::now_ms();
}

// Notes may be an empty callable; messages are then dropped and the carry-over behaves the same.
void note(const Notes& notes, std::string msg) {
  if (notes) notes(std::move(msg));
}

// Runs one record's carry-over inside a savepoint. A failure of the record
// undoes only that record, is noted, and the carry-over goes on. A failure of
// the savepoint itself (the transaction is gone) is returned.
// When the record came from a cached key-value row, that row is listed so
// that the removal of the older caches (schema step 5) leaves it in place.
template <typename F>
Status per_record(Connection& c, const Notes& notes, const std::string& what, F&& f, std::string_view source_key = {}) {
  // The savepoint covers everything f writes, including several statements for one record, such as
  // a new row and the flag set on it afterwards.
  if (auto s = c.exec("SAVEPOINT legacy_record"); !s) return s;
  Status r = f();
  if (r) return c.exec("RELEASE legacy_record");
  // ROLLBACK TO undoes the record's writes but leaves the savepoint on the stack, so the RELEASE
  // after it is needed as well. Without it each failed record would leave one more savepoint open.
  if (auto s = c.exec("ROLLBACK TO legacy_record"); !s) return s;
  if (auto s = c.exec("RELEASE legacy_record"); !s) return s;
  note(notes, "legacy carry-over kept " + what + " as it was: " + r.error().to_string());
  // Listed after the rollback and release, so the entry is not undone together with the record.
  // This also restores an entry that f itself had added inside the savepoint. Callers whose record
  // has no cache row pass no key and nothing is listed.
  if (!source_key.empty()) return keep_legacy_key(c, source_key);
  return ok_status();
}

// Removes the prefix as often as it is repeated: "till:rec:till:rec:7" gives "7", and a key equal
// to the prefix gives "". The test for an empty prefix is needed because an empty prefix matches
// at every turn and the loop would not end.
std::string strip_prefix(std::string key, std::string_view prefix) {
  while (!prefix.empty() && key.compare(0, prefix.size(), prefix) == 0) key.erase(0, prefix.size());
  return key;
}

// A missing member, or a source that is not an object, gives a default Value instead of an error.
// Rows built with it therefore still carry the member name, and a member that is there is copied
// with its type unchanged.
json::Value copied(const json::Value& src, std::string_view key) {
  const json::Value* v = src.is_object() ? src.find(key) : nullptr;
  return v ? *v : json::Value();
}

// Keeps "no text" apart from an empty text: nullopt becomes a default Value, while "" stays a
// string.
json::Value opt_text(const std::optional<std::string>& t) {
  return t ? json::Value(*t) : json::Value();
}

// The kinds of record the carry-over writes into the ledger, and how each is
// matched with a row the ledger may hold already under another key.
enum class Match {
  Id,        // the key is the record's own id
  IdAndRef,  // the id and one reference member of the record (`ref`)
  Record,    // everything the whole record names (ids, references, tickets)
};
struct RecordKind {
  std::string_view type;  // the ledger's entity type
  Match match;
  std::string_view ref;         // the reference member, for Match::IdAndRef
  bool under_resolved = false;  // written under the resolved key instead of the id
};

constexpr RecordKind kTill{"till", Match::Id, {}};
constexpr RecordKind kCachedOrder{"order", Match::IdAndRef, "order_ref"};
// The same ledger type as kCachedOrder, but matched by the whole record and written under the
// resolved key, so a full record lands under the key that was looked up and not under the id from
// its cache key.
constexpr RecordKind kCachedOrderRecord{"order", Match::Record, {}, true};
constexpr RecordKind kCachedCashMovement{"cash_movement", Match::IdAndRef, "client_ref"};
constexpr RecordKind kCachedRefund{"refund", Match::IdAndRef, "client_ref"};
// Queued records are looked up under exactly the key the command gives (client reference or a
// fallback), so no other key is resolved for them. The cached kinds above hold a record id and a
// client_ref, and both take part in the match.
constexpr RecordKind kQueuedRefund{"refund", Match::Id, {}};
constexpr RecordKind kQueuedCashMovement{"cash_movement", Match::Id, {}};

// The step every record shares: resolve the key the ledger knows the record
// by, leave it alone when a row is stored there, otherwise write the row
// `build` makes (none: the record is left out). Answers whether it wrote.
template <typename Build>
Result<bool> carry(Connection& c, const RecordKind& kind, const std::string& id, const json::Value& record,
                   LedgerSource source, Build&& build) {
  // Match::Id kinds skip the resolving step; id is then both the key looked up and the key
  // written.
  std::string key = id;
  if (kind.match != Match::Id) {
    json::Value probe = record;
    if (kind.match == Match::IdAndRef) {
      // The probe is cut down to the id and one reference, so other members of the record cannot
      // influence the match. For kCachedOrder with id "A" and order_ref "B" it is just {id: A,
      // order_ref: B}.
      probe = json::Value::object();
      probe.add("id", id);
      probe.add(std::string(kind.ref), copied(record, kind.ref));
    }
    auto resolved = resolve_key(c, kind.type, probe, id);
    if (!resolved) return resolved.error();
    key = std::move(*resolved);
  }
  // The lookup uses the resolved key, but the write below uses id unless the kind is
  // under_resolved. If "A" resolves to "B" and a row is stored at "B", nothing is written. If none
  // is stored there, a cached order goes in under "A" and a full order record under "B".
  auto existing = stored(c, kind.type, key);
  if (!existing) return existing.error();
  if (*existing) return false;
  // build runs after the lookup, so no row is put together for a record the ledger holds already.
  // By returning nullopt it can still decline, which counts as "not written" and not as a failure.
  std::optional<json::Value> row = build();
  if (!row) return false;
  auto w = write_row(c, kind.type, kind.under_resolved ? key : id, *row, source);
  if (!w) return w.error();
  return true;
}

// Drops the answer whether a row was written, for callers to whom a row already present is as good
// as a new one.
Status done(const Result<bool>& carried) {
  return carried ? ok_status() : Status(carried.error());
}

// Reads (key, value) pairs under a prefix, skipping rows that cannot be read
// as text (noted) instead of failing the whole carry-over.
Result<std::vector<std::pair<std::string, std::string>>> kv_prefix_kept(Connection& c, std::string_view prefix,
                                                                        const Notes& notes) {
  // Comparing with substr takes the prefix literally. With LIKE the underscore in
  // "cache:till_orders:" would match any character. Ordering by k makes the sequence of records,
  // and so which duplicate comes first, the same on each run.
  auto st = c.prepare("SELECT k, v FROM kv WHERE substr(k, 1, length(?1)) = ?1 ORDER BY k");
  if (!st) return st.error();
  st->bind(1, prefix);
  std::vector<std::pair<std::string, std::string>> out;
  // Keys of unreadable rows are collected here and listed after the loop, so nothing is written on
  // this connection while the SELECT is still being stepped.
  std::vector<std::string> unreadable;
  for (;;) {
    auto r = st->step();
    if (!r) return r.error();
    if (!*r) break;
    auto k = st->text(0);
    auto v = st->text(1);
    if (!k || !v) {
      note(notes, "legacy carry-over kept an unreadable row under \"" + std::string(prefix) +
                      "\" as it was: " + (!k ? k.error() : v.error()).to_string());
      // If the key itself cannot be read there is no name to list; such a row is noted and nothing
      // more.
      if (k) unreadable.push_back(std::move(*k));
      continue;
    }
    out.emplace_back(std::move(*k), std::move(*v));
  }
  for (const auto& k : unreadable) {
    // Keys outside "cache:" are not listed. A bad "till:rec:" row is thus noted but does not
    // appear in legacy_keep.
    if (k.compare(0, 6, "cache:") == 0) {
      if (auto s = keep_legacy_key(c, k); !s) return s.error();
    }
  }
  return out;
}

}  // namespace

// Has three outcomes: an error when the query fails or the value is not readable as text, nullopt
// when there is no such row, and otherwise the value. An empty value is still a value, not
// nullopt.
Result<std::optional<std::string>> kv(Connection& c, std::string_view key) {
  auto st = c.prepare("SELECT v FROM kv WHERE k=?1");
  if (!st) return st.error();
  st->bind(1, key);
  auto r = st->step();
  if (!r) return r.error();
  if (!*r) return std::optional<std::string>{};
  auto v = st->text(0);
  st->reset();
  if (!v) return v.error();
  return std::optional<std::string>(std::move(*v));
}

// The forgiving form of kv(): an unreadable value is noted, listed if it is a cache row, and then
// reported as nullopt. Callers cannot tell it from a missing row. Failures of the query or of the
// listing are still returned as errors.
Result<std::optional<std::string>> kv_kept(Connection& c, std::string_view key, const Notes& notes) {
  auto st = c.prepare("SELECT v FROM kv WHERE k=?1");
  if (!st) return st.error();
  st->bind(1, key);
  auto r = st->step();
  if (!r) return r.error();
  if (!*r) return std::optional<std::string>{};
  auto v = st->text(0);
  st->reset();
  if (v) return std::optional<std::string>(std::move(*v));
  note(notes,
       "legacy carry-over kept the unreadable row \"" + std::string(key) + "\" as it was: " + v.error().to_string());
  if (key.substr(0, 6) == "cache:") {
    if (auto k = keep_legacy_key(c, key); !k) return k.error();
  }
  return std::optional<std::string>{};
}

// The strict form of kv_prefix_kept(): the first unreadable key or value ends the call with an
// error, and the pairs read so far are dropped.
Result<std::vector<std::pair<std::string, std::string>>> kv_prefix(Connection& c, std::string_view prefix) {
  auto st = c.prepare("SELECT k, v FROM kv WHERE substr(k, 1, length(?1)) = ?1 ORDER BY k");
  if (!st) return st.error();
  st->bind(1, prefix);
  std::vector<std::pair<std::string, std::string>> out;
  for (;;) {
    auto r = st->step();
    if (!r) return r.error();
    if (!*r) break;
    auto k = st->text(0);
    auto v = st->text(1);
    if (!k || !v) {
      st->reset();
      return !k ? k.error() : v.error();
    }
    out.emplace_back(std::move(*k), std::move(*v));
  }
  return out;
}

// Lets callers treat a cached list and a single cached record alike: [a, b] gives two elements,
// {"id":"x"} gives one, and text that parses to null, or an empty array, gives none.
std::vector<json::Value> list_of(std::string_view text) {
  json::Value v = parse_or_null(text);
  if (v.is_null()) return {};
  if (v.is_array()) return v.items();
  return {std::move(v)};
}

// Returns the rows of one type in ascending seq, so a caller that applies them in turn ends with
// the latest. Repeated records are not merged, and one unreadable column fails the whole call.
Result<std::vector<SyncRow>> from_sync_rows(Connection& c, std::string_view type) {
  auto st = c.prepare("SELECT branch_id, seq, data FROM sync_rows WHERE type=?1 ORDER BY seq");
  if (!st) return st.error();
  st->bind(1, type);
  std::vector<SyncRow> out;
  for (;;) {
    auto r = st->step();
    if (!r) return r.error();
    if (!*r) break;
    auto b = st->text(0);
    auto q = st->int64(1);
    auto d = st->text(2);
    if (!b || !q || !d) {
      st->reset();
      return !b ? b.error() : !q ? q.error() : d.error();
    }
    out.push_back({std::move(*b), *q, std::move(*d)});
  }
  return out;
}

// --- Till records (kv "till:rec:*")

Status till_records(Connection& c, const Notes& notes) {
  auto pairs = kv_prefix_kept(c, "till:rec:", notes);
  if (!pairs) return pairs.error();
  for (const auto& [k, v] : *pairs) {
    const std::string till_id = strip_prefix(k, "till:rec:");
    json::Value rec = parse_or_null(v);
    // A row without a usable record is passed over without a note, and the old row is left in
    // place.
    if (rec.is_null()) continue;
    auto s = per_record(c, notes, "till record \"" + k + "\"", [&]() -> Status {
      // True while the command that opened this till is still in the outbox as pending, inflight
      // or dead. The command is found by its own id being equal to the till id. The till then
      // counts as a local record, otherwise as one from the server.
      bool live_open = false;
      {
        auto st = c.prepare(
            "SELECT 1 FROM outbox WHERE id=?1 AND op_type IN ('open_till','open_shift') AND status IN "
            "('pending','inflight','dead')");
        if (!st) return st.error();
        st->bind(1, till_id);
        auto r = st->step();
        if (!r) return r.error();
        live_open = *r;
        st->reset();
      }
      auto written = carry(c, kTill, till_id, rec, live_open ? LedgerSource::Local : LedgerSource::Server,
                           [&] { return std::optional<json::Value>(rec); });
      if (!written) return written.error();
      // The flag is set just when this call wrote the row and the opening is still queued. A row
      // that was there before keeps its flag as it is. The update shares the record's savepoint,
      // so if it fails the new row is undone too.
      if (*written && live_open) {
        auto st = c.prepare("UPDATE ledger_tills SET complete=1 WHERE id=?1");
        if (!st) return st.error();
        st->bind(1, till_id);
        return st->run();
      }
      return ok_status();
    });
    if (!s) return s;
  }
  return ok_status();
}

// --- History caches (kv "cache:*")

namespace {

// The statement must take three parameters in this order: id, raw JSON, time. The time stored as
// fetched_at is that of the carry-over, not of the original fetch. Both callers use DO NOTHING on
// conflict, so a record already stored is kept.
Status insert_raw(Connection& c, std::string_view sql, std::string_view id, const json::Value& element) {
  auto st = c.prepare(sql);
  if (!st) return st.error();
  st->bind(1, id).bind(2, write_sorted(element)).bind(3, now_ms());
  return st->run();
}

}  // namespace

// The order of the passes matters. Tills come first because the order pass reads a till's branch
// from ledger_tills. Order lists come before full order records, so where a summary row is already
// found, the full record adds its raw form to order_details and leaves the ledger row alone.
Status history_caches(Connection& c, std::string_view branch_id, const Notes& notes) {
  // Pass 1: tills.
  {
    auto v = kv_kept(c, "cache:tills", notes);
    if (!v) return v.error();
    if (*v) {
      for (const auto& el : list_of(**v)) {
        auto id = s(el, "id");
        // An element without an id has no key to store it under and is skipped without a note. The
        // later passes do the same.
        if (!id) continue;
        auto st = per_record(
            c, notes, "cached till \"" + *id + "\"",
            [&]() -> Status {
              return done(carry(c, kTill, *id, el, LedgerSource::Server, [&] {
                // Amounts change their name but not their value: opening_cash_minor 1500 becomes
                // opening_cash 1500. The branch comes from the caller and teller_id is left empty;
                // neither is read from the cached element.
                json::Value row = json::Value::object();
                row.add("id", *id);
                row.add("branch_id", std::string(branch_id));
                row.add("teller_id", "");
                row.add("teller_name", copied(el, "teller_name"));
                row.add("status", copied(el, "status"));
                row.add("opening_cash", copied(el, "opening_cash_minor"));
                row.add("closing_cash_declared", copied(el, "closing_declared_minor"));
                row.add("closing_cash_system", copied(el, "closing_system_minor"));
                row.add("cash_discrepancy", copied(el, "discrepancy_minor"));
                row.add("opened_at", copied(el, "opened_at"));
                row.add("closed_at", copied(el, "closed_at"));
                row.add("device_code", copied(el, "device_code"));
                row.add("verification", copied(el, "verification"));
                row.add("opened_while_another_open", copied(el, "opened_while_another_open"));
                row.add("reconciliation_status", copied(el, "reconciliation_status"));
                return std::optional<json::Value>(std::move(row));
              }));
            },
            "cache:tills");
        if (!st) return st;
      }
    }
  }
  // Pass 2: orders of each till.
  for (const char* prefix : {"cache:till_orders:", "cache:shift_orders:"}) {
    auto pairs = kv_prefix_kept(c, prefix, notes);
    if (!pairs) return pairs.error();
    for (const auto& [k, v] : *pairs) {
      const std::string till_id = strip_prefix(k, prefix);
      // The rest of the key is taken as the till id, so an empty rest and the endings "old" and
      // "fresh" are ruled out; their orders would otherwise be filed under a till of that name.
      if (till_id.empty() || till_id == "old" || till_id == "fresh") continue;
      // The caller's branch is the fallback. A branch stored on the till's ledger row takes
      // precedence if it is not empty. This lookup is outside per_record, so a database error here
      // ends the whole carry-over.
      std::string branch(branch_id);
      {
        auto st = c.prepare("SELECT branch_id FROM ledger_tills WHERE id=?1");
        if (!st) return st.error();
        st->bind(1, till_id);
        auto r = st->step();
        if (!r) return r.error();
        if (*r && !st->as_text(0).empty()) branch = st->as_text(0);
        st->reset();
      }
      for (const auto& el : list_of(v)) {
        auto id = s(el, "id");
        if (!id) continue;
        auto st = per_record(
            c, notes, "cached order \"" + *id + "\" of \"" + k + "\"",
            [&]() -> Status {
              return done(carry(c, kCachedOrder, *id, el, LedgerSource::Server, [&] {
                json::Value row = json::Value::object();
                row.add("id", *id);
                row.add("branch_id", branch);
                row.add("till_id", till_id);
                row.add("order_number", copied(el, "order_number"));
                row.add("subtotal", copied(el, "subtotal_minor"));
                row.add("tax_amount", copied(el, "tax_minor"));
                row.add("total_amount", copied(el, "total_minor"));
                row.add("payment_method", copied(el, "payment_label"));
                row.add("status", copied(el, "status"));
                row.add("created_at", copied(el, "created_at"));
                row.add("teller_name", copied(el, "teller_name"));
                row.add("order_type", copied(el, "order_type"));
                row.add("customer_name", copied(el, "customer_name"));
                row.add("price_flagged", copied(el, "price_flagged"));
                row.add("order_ref", copied(el, "order_ref"));
                row.add("display_number", copied(el, "display_number"));
                // The list element is not searched for payments or items; the row gets empty
                // arrays so that both members are present.
                row.add("payment_legs", json::Value::array());
                row.add("items", json::Value::array());
                return std::optional<json::Value>(std::move(row));
              }));
            },
            k);
        if (!st) return st;
      }
    }
  }
  // Pass 3: cash movements.
  {
    auto pairs = kv_prefix_kept(c, "cache:cash:", notes);
    if (!pairs) return pairs.error();
    for (const auto& [k, v] : *pairs) {
      // The till is known from the cache key alone, so each movement in the list gets the same
      // till_id, whatever the element itself says.
      const std::string till_id = strip_prefix(k, "cache:cash:");
      for (const auto& el : list_of(v)) {
        auto id = s(el, "id");
        if (!id) continue;
        auto st = per_record(
            c, notes, "cached cash movement \"" + *id + "\"",
            [&]() -> Status {
              return done(carry(c, kCachedCashMovement, *id, el, LedgerSource::Server, [&] {
                json::Value row = json::Value::object();
                row.add("id", *id);
                row.add("client_ref", copied(el, "client_ref"));
                row.add("till_id", till_id);
                row.add("amount", copied(el, "amount_minor"));
                row.add("kind", copied(el, "kind"));
                row.add("note", copied(el, "note"));
                row.add("moved_by_name", copied(el, "moved_by_name"));
                row.add("created_at", copied(el, "created_at"));
                return std::optional<json::Value>(std::move(row));
              }));
            },
            k);
        if (!st) return st;
      }
    }
  }
  // Pass 4: full order records.
  {
    auto pairs = kv_prefix_kept(c, "cache:order:", notes);
    if (!pairs) return pairs.error();
    for (const auto& [k, v] : *pairs) {
      const std::string order_id = strip_prefix(k, "cache:order:");
      auto list = list_of(v);
      if (list.empty()) continue;
      // One key stands for one order, so the first element is used and further ones are ignored.
      // The reference points into list, which must outlive both per_record calls below.
      const json::Value& el = list.front();
      // The full record and its ledger row are kept apart, so that a refused
      // ledger row still leaves the record itself in order_details.
      auto details = per_record(
          c, notes, "cached order record \"" + k + "\"",
          [&]() -> Status {
            return insert_raw(c,
                              "INSERT INTO order_details(order_id, raw, fetched_at) VALUES(?1, ?2, ?3) "
                              "ON CONFLICT(order_id) DO NOTHING",
                              order_id, el);
          },
          k);
      if (!details) return details;
      auto st = per_record(
          c, notes, "ledger row of cached order record \"" + k + "\"",
          [&]() -> Status {
            // The record is handed on as it is, without renaming members as the list passes do.
            return done(carry(c, kCachedOrderRecord, order_id, el, LedgerSource::Server,
                              [&] { return std::optional<json::Value>(el); }));
          },
          k);
      if (!st) return st;
    }
  }
  // Passes 5 and 6: till reports under both names.
  for (const char* prefix : {"cache:till_report:", "cache:shift_report:"}) {
    // The till_report name is read before shift_report. The insert does nothing on conflict, so if
    // both exist for one till, the report under the newer name is the one kept.
    auto pairs = kv_prefix_kept(c, prefix, notes);
    if (!pairs) return pairs.error();
    for (const auto& [k, v] : *pairs) {
      const std::string till_id = strip_prefix(k, prefix);
      auto list = list_of(v);
      if (list.empty()) continue;
      auto st = per_record(
          c, notes, "cached till report \"" + k + "\"",
          [&]() -> Status {
            return insert_raw(c,
                              "INSERT INTO till_reports(till_id, raw, fetched_at) VALUES(?1, ?2, ?3) "
                              "ON CONFLICT(till_id) DO NOTHING",
                              till_id, list.front());
          },
          k);
      if (!st) return st;
    }
  }
  // Pass 7: refunds.
  {
    auto pairs = kv_prefix_kept(c, "cache:refunds:", notes);
    if (!pairs) return pairs.error();
    for (const auto& [k, v] : *pairs) {
      std::optional<std::string> till_id;
      // The literal is 20 characters long, so "cache:refunds:shift:T1" gives "T1". Under any other
      // "cache:refunds:" key till_id stays unset, and the builder below then leaves the refund
      // out.
      if (k.size() >= 20 && k.compare(0, 20, "cache:refunds:shift:") == 0) till_id = k.substr(20);
      for (const auto& el : list_of(v)) {
        const json::Value* refunds = el.is_object() ? el.find("refunds") : nullptr;
        if (refunds == nullptr || !refunds->is_array()) continue;
        for (const auto& rf : refunds->items()) {
          auto id = s(rf, "id");
          if (!id) continue;
          const json::Value* queued = rf.is_object() ? rf.find("queued") : nullptr;
          // An entry marked as queued is not a server record. Rows for refunds still waiting to be
          // sent are built from their commands in outbox_ops.
          if (queued != nullptr && queued->is_bool() && queued->as_bool()) continue;
          auto st = per_record(
              c, notes, "cached refund \"" + *id + "\"",
              [&]() -> Status {
                // The return type has to be spelled out because the lambda returns nullopt in one
                // place and a Value in another, which could not be deduced.
                return done(carry(c, kCachedRefund, *id, rf, LedgerSource::Server, [&]() -> std::optional<json::Value> {
                  if (!till_id) return std::nullopt;
                  json::Value lines;
                  const json::Value* src_lines = rf.is_object() ? rf.find("lines") : nullptr;
                  // Three cases: no "lines" member gives an empty array, an array is translated
                  // line by line, and anything else, null included, leaves lines as a default
                  // Value. The last case stays distinguishable from a refund with no lines.
                  if (src_lines == nullptr || src_lines->is_array()) {
                    lines = json::Value::array();
                    if (src_lines != nullptr) {
                      for (const auto& line : src_lines->items()) {
                        json::Value l = json::Value::object();
                        l.add("item_name", copied(line, "item_name"));
                        l.add("quantity", copied(line, "qty"));
                        l.add("amount", copied(line, "amount_minor"));
                        l.add("restock", copied(line, "restocked"));
                        lines.push(std::move(l));
                      }
                    }
                  }
                  json::Value row = json::Value::object();
                  row.add("id", *id);
                  row.add("client_ref", copied(rf, "client_ref"));
                  row.add("order_id", copied(rf, "order_id"));
                  row.add("till_id", *till_id);
                  row.add("amount", copied(rf, "amount_minor"));
                  row.add("method", copied(rf, "method"));
                  row.add("is_cash", copied(rf, "is_cash"));
                  row.add("reason", copied(rf, "reason"));
                  row.add("note", copied(rf, "note"));
                  row.add("issued_at", copied(rf, "issued_at"));
                  row.add("issued_by_name", copied(rf, "issued_by_name"));
                  row.add("lines", std::move(lines));
                  return row;
                }));
              },
              k);
          if (!st) return st;
        }
      }
    }
  }
  return ok_status();
}

// --- Queued commands

namespace {

// Names the ledger row a queued command acts on. It is stored on the outbox row so the two can be
// linked.
struct Entity {
  std::string type;
  std::string key;
};

}  // namespace

// For each unsent command this makes sure the row it creates exists, tags the command with that
// row's type and key, and then reapplies pending commands to the row. Seq order matters: a till's
// opening is handled before its closing, and an order's creation before its voiding.
Status outbox_ops(Connection& c, std::string_view branch_id, const std::vector<Method>& methods,
                  const std::map<std::string, std::string>& teller_names, const Notes& notes) {
  // The commands are read into memory first, because the loop below updates the outbox table that
  // this query reads.
  std::vector<store::OutboxItem> items;
  {
    auto st = c.prepare("SELECT " + std::string(store::kOutboxColumns) +
                        " FROM outbox WHERE status IN ('pending','inflight','dead') ORDER BY seq");
    if (!st) return st.error();
    for (;;) {
      auto r = st->step();
      if (!r) return r.error();
      if (!*r) break;
      auto item = store::map_item(*st);
      if (!item) {
        note(notes, "legacy carry-over skipped an unreadable queued command (seq " + std::to_string(st->as_int64(0)) +
                        "): " + item.error().to_string());
        continue;
      }
      items.push_back(std::move(*item));
    }
  }
  for (const auto& cmd : items) {
    json::Value payload = parse_or_null(cmd.payload);
    json::Value request = copied(payload, "request");
    const std::string teller_id = cmd.user_id.value_or("");
    std::string teller_name;
    if (cmd.user_id) {
      auto it = teller_names.find(*cmd.user_id);
      // A command without a user, or with a user not in teller_names, goes on with an empty teller
      // name; it is not a reason to skip it.
      if (it != teller_names.end()) teller_name = it->second;
    }
    auto st = per_record(
        c, notes, "queued command \"" + cmd.id + "\" (" + cmd.op_type + ")",
        [&]() -> Status {
          std::optional<Entity> entity;
          const std::string& op = cmd.op_type;
          if (op == "open_till" || op == "open_shift") {
            // The id in the request wins over the command's id. Whichever is chosen serves as
            // lookup key, row id and tag, so the three agree.
            std::string key = s(request, "id").value_or(cmd.id);
            auto carried = carry(c, kTill, key, request, LedgerSource::Local, [&] {
              json::Value row = json::Value::object();
              row.add("id", key);
              row.add("branch_id", s(payload, "branch_id").value_or(std::string(branch_id)));
              row.add("teller_id", teller_id);
              row.add("teller_name", teller_name);
              row.add("status", "open");
              const json::Value* oc = request.is_object() ? request.find("opening_cash") : nullptr;
              // A missing opening_cash counts as 0; a value that is there is copied with whatever
              // type it has.
              row.add("opening_cash", oc ? *oc : json::Value(0));
              auto reason = s(request, "edit_reason");
              // The edited flag is derived from the reason: a request that gives an edit_reason is
              // marked as edited, one without it is not.
              row.add("opening_cash_was_edited", reason.has_value());
              row.add("opening_cash_edit_reason", opt_text(reason));
              row.add("opened_at", s(request, "opened_at").value_or(cmd.event_at));
              row.add("device_id", opt_text(s(payload, "device_id")));
              row.add("device_code", opt_text(s(payload, "device_code")));
              row.add("verification", opt_text(s(payload, "verification")));
              return std::optional<json::Value>(std::move(row));
            });
            if (!carried) return carried.error();
            // Runs whether or not carry wrote the row, unlike in till_records, so a till that was
            // already in the ledger is marked complete as well.
            auto up = c.prepare("UPDATE ledger_tills SET complete=1 WHERE id=?1");
            if (!up) return up.error();
            up->bind(1, key);
            if (auto r = up->run(); !r) return r;
            entity = Entity{"till", key};
          } else if (op == "close_till" || op == "close_shift") {
            // Tries the newer name, then the older one, then the till noted on the command.
            // Closing a till creates no row here; it just tags the command. With no till to name,
            // the command stays untagged and that is not an error.
            auto key = s(payload, "till_id");
            if (!key) key = s(payload, "shift_id");
            if (!key && cmd.till_id) key = cmd.till_id;
            if (!key) return ok_status();
            entity = Entity{"till", *key};
          } else if (op == "void_order") {
            std::string order_id = s(payload, "order_id").value_or("");
            auto found = order_key_for(c, order_id);
            if (!found) return found.error();
            // Uses the key the ledger knows the order by; if it knows none, the id from the
            // payload is used unchanged.
            entity = Entity{"order", found->value_or(order_id)};
          } else if (op == "create_order") {
            const std::string key = cmd.id;
            auto found = order_key_for(c, key);
            if (!found) return found.error();
            if (!*found) {
              // A payload that cannot be read as a checkout writes no order row, but is not a
              // failure: the command is still tagged with its own id below.
              auto checkout = local::CheckoutCommand::read(cmd.payload);
              if (checkout) {
                json::Value row = local::order_json(*checkout, key, teller_id, teller_name, methods);
                auto w = write_row(c, "order", key, row, LedgerSource::Local);
                if (!w) return w.error();
              }
            }
            entity = Entity{"order", key};
          } else if (op == "settle_open_ticket") {
            auto key = s(payload, "ticket_id");
            if (!key) return ok_status();
            auto found = order_key_for(c, *key);
            if (!found) return found.error();
            if (!*found) {
              // The command does not hold the bill, so it is looked up among the cached open
              // tickets. That cache row is also the source key of this per_record call, so a
              // failed settlement lists it for keeping.
              auto tickets_text = kv_kept(c, "cache:open_tickets", notes);
              if (!tickets_text) return tickets_text.error();
              auto tickets = tickets_text->has_value() ? list_of(**tickets_text) : std::vector<json::Value>{};
              // Starts from a bill of zero, which stands if the ticket is no longer in the cache;
              // the order row is written even then.
              local::BillTotals bill = local::bill_from_json(nullptr, 0);
              bill.subtotal = 0;
              bill.total = 0;
              for (const auto& t : tickets) {
                if (s(t, "id") != key) continue;
                const json::Value* b = t.find("bill");
                const json::Value* bt = b && b->is_object() ? b->find("total") : nullptr;
                // The bill's own total is preferred; the ticket's subtotal is used if there is no
                // bill or its total is not an integer. With bill.total 1200 and subtotal 1000 the
                // result is 1200; without a bill it is 1000.
                int64_t total = bt && bt->as_i64() ? *bt->as_i64() : i(t, "subtotal");
                bill = local::bill_from_json(b, total);
                break;
              }
              std::vector<local::Split> splits;
              if (const json::Value* sp = request.is_object() ? request.find("payment_splits") : nullptr;
                  sp && sp->is_array()) {
                for (const auto& el : sp->items()) splits.push_back({s(el, "method").value_or(""), i(el, "amount")});
              }
              // Falls back from till_id to shift_id in the request, then to the till on the
              // command, and at last to an empty string.
              std::string till =
                  s(request, "till_id").value_or(s(request, "shift_id").value_or(cmd.till_id.value_or("")));
              json::Value row =
                  local::settle_json(*key, branch_id, till, teller_id, teller_name,
                                     s(request, "payment_method").value_or(""), splits, bill, std::nullopt,
                                     i(request, "tip_amount"), s(request, "tip_payment_method"), cmd.event_at, methods);
              auto w = write_row(c, "order", *key, row, LedgerSource::Local);
              if (!w) return w.error();
            }
            entity = Entity{"order", *key};
          } else if (op == "refund_order") {
            // The same key is used as id and client_ref of the row. Without a client_ref a refund
            // falls back to the idempotency key, whereas a cash movement below falls back to the
            // command's id.
            std::string key = s(request, "client_ref").value_or(cmd.idempotency_key);
            auto carried = carry(c, kQueuedRefund, key, request, LedgerSource::Local, [&] {
              std::string method = s(request, "method").value_or("");
              auto till = s(request, "till_id");
              if (!till) till = s(request, "shift_id");
              if (!till) till = cmd.till_id;
              json::Value row = json::Value::object();
              row.add("id", key);
              row.add("client_ref", key);
              row.add("order_id", opt_text(s(request, "order_id")));
              row.add("till_id", opt_text(till));
              const json::Value* amount = request.is_object() ? request.find("amount") : nullptr;
              row.add("amount", amount ? *amount : json::Value(0));
              row.add("method", method);
              // The command is not asked whether the refund is cash; that is worked out from the
              // payment method and the configured methods.
              row.add("is_cash", local::is_cash_of(methods, method));
              row.add("reason", opt_text(s(request, "reason")));
              row.add("note", opt_text(s(request, "note")));
              row.add("issued_by_name", teller_name);
              row.add("issued_at", s(request, "issued_at").value_or(cmd.event_at));
              row.add("lines", json::Value::array());
              return std::optional<json::Value>(std::move(row));
            });
            if (!carried) return carried.error();
            entity = Entity{"refund", key};
          } else if (op == "cash_movement") {
            std::string key = s(request, "client_ref").value_or(cmd.id);
            auto carried = carry(c, kQueuedCashMovement, key, request, LedgerSource::Local, [&] {
              // Here the till is read from the payload, while a refund reads it from the request
              // inside the payload. Both end with the till on the command.
              auto till = s(payload, "till_id");
              if (!till) till = s(payload, "shift_id");
              if (!till) till = cmd.till_id;
              const int64_t amount = i(request, "amount");
              json::Value row = json::Value::object();
              row.add("id", key);
              row.add("client_ref", key);
              row.add("till_id", opt_text(till));
              row.add("amount", amount);
              // A missing kind is derived from the sign: -500 is a "pay_out", 500 and also 0 are a
              // "pay_in". The amount keeps its sign in the row.
              row.add("kind", s(request, "kind").value_or(amount < 0 ? "pay_out" : "pay_in"));
              row.add("corrects_id", opt_text(s(request, "corrects_id")));
              row.add("note", opt_text(s(request, "note")));
              row.add("moved_by_name", teller_name);
              row.add("created_at", s(request, "created_at").value_or(cmd.event_at));
              return std::optional<json::Value>(std::move(row));
            });
            if (!carried) return carried.error();
            entity = Entity{"cash_movement", key};
          }
          // Operations not handled above have no entity; they stay in the outbox untouched.
          if (!entity) return ok_status();
          {
            auto up = c.prepare("UPDATE outbox SET entity_type=?1, entity_id=?2 WHERE seq=?3");
            if (!up) return up.error();
            up->bind(1, entity->type).bind(2, entity->key).bind(3, cmd.seq);
            if (auto r = up->run(); !r) return r;
          }
          // Runs after the base row is written and the tag is stored. It shares the savepoint with
          // both, so if reapplying fails, the new row and the tag are undone as well.
          return local::reapply_pending(c, entity->type, entity->key);
        },
        cmd.op_type == "settle_open_ticket" ? std::string_view("cache:open_tickets") : std::string_view());
    if (!st) return st;
  }
  return ok_status();
}

// --- Cached till reports

namespace {

// Says what a missing or null field does to a report. Required: the report is rejected. Optional:
// the field is left out in both cases. ThreeState: a missing field is left out but a null is
// written as null, so "absent", "null" and a number stay distinct.
enum class Presence { Required, Optional, ThreeState };
enum class Kind { Int, List, Time, Object, Text };
struct Field {
  const char* key;
  Kind kind;
  Presence presence;
};

// The report record's fields in the order its writer writes them.
constexpr Field kReportFields[] = {
    {"cash_adjustments", Kind::Int, Presence::Required},
    {"cash_in_refunded_sales", Kind::Int, Presence::Optional},
    {"cash_movements", Kind::List, Presence::Required},
    {"cash_movements_in", Kind::Int, Presence::Required},
    {"cash_movements_net", Kind::Int, Presence::Required},
    {"cash_movements_out", Kind::Int, Presence::Required},
    {"cash_tips", Kind::Int, Presence::Required},
    {"expected_cash", Kind::Int, Presence::Required},
    {"net_payments", Kind::Int, Presence::Required},
    {"non_cash_tips", Kind::Int, Presence::Required},
    {"payment_summary", Kind::List, Presence::Required},
    {"printed_at", Kind::Time, Presence::Required},
    {"refunds_issued_amount", Kind::Int, Presence::Optional},
    {"refunds_issued_cash", Kind::Int, Presence::Optional},
    {"refunds_issued_count", Kind::Int, Presence::Optional},
    {"refunds_issued_service_charge", Kind::Int, Presence::Optional},
    {"refunds_issued_tax", Kind::Int, Presence::Optional},
    {"safe_drops", Kind::Int, Presence::Required},
    {"service_charge_waived_amount", Kind::Int, Presence::Optional},
    {"service_charge_waived_count", Kind::Int, Presence::Optional},
    {"spot_views", Kind::List, Presence::Optional},
    {"staff_drinks_count", Kind::Int, Presence::Optional},
    {"staff_drinks_overspent_count", Kind::Int, Presence::Optional},
    {"standard_float", Kind::Int, Presence::Optional},
    {"suggested_safe_drop", Kind::Int, Presence::Optional},
    {"timezone", Kind::Text, Presence::Optional},
    {"total_payments", Kind::Int, Presence::Required},
    {"total_service_charge", Kind::Int, Presence::Optional},
    {"total_tax", Kind::Int, Presence::Optional},
    {"total_tips", Kind::Int, Presence::Required},
    {"voided_amount", Kind::Int, Presence::Required},
    {"as_of_seq", Kind::Int, Presence::Optional},
    {"held_orders_left_open", Kind::Int, Presence::ThreeState},
    {"held_orders_left_open_total", Kind::Int, Presence::ThreeState},
    {"old_bills_at_close", Kind::Int, Presence::ThreeState},
    {"open_bills_at_close", Kind::Int, Presence::ThreeState},
    {"order_number_range", Kind::Object, Presence::Required},
    {"reconciliation", Kind::List, Presence::Required},
    {"till", Kind::Object, Presence::Required},
};

// Checks the JSON type and nothing else. Time and Text both accept any string, so a printed_at
// that is not a valid time still passes.
bool fits(const json::Value& v, Kind k) {
  switch (k) {
    case Kind::Int:
      return v.as_i64().has_value();
    case Kind::List:
      return v.is_array();
    case Kind::Time:
    case Kind::Text:
      return v.is_string();
    case Kind::Object:
      return v.is_object();
  }
  return false;
}

}  // namespace

// Returns the report as JSON text with just the fields of kReportFields in their fixed order, or
// nullopt if it cannot be brought into that shape. It works on a copy, so the candidate is not
// changed.
std::optional<std::string> legacy_till_report(const json::Value& candidate) {
  json::Value obj = candidate;
  if (obj.is_array()) {
    if (obj.items().empty()) return std::nullopt;
    // The element lives inside obj, so it is copied into a temporary first; assigning it directly
    // would overwrite the array while reading from it.
    obj = json::Value(obj.items().front());
  }
  if (!obj.is_object()) return std::nullopt;
  // Normalise the earlier shape: "shift" becomes "till", members added later
  // get their neutral values.
  {
    json::Value moved = json::Value::object();
    std::optional<json::Value> shift;
    // Members are copied into a new object without "shift". If the report has both names, "till"
    // wins and the old value is dropped.
    for (const auto& [k, v] : obj.members()) {
      if (k == "shift") {
        shift = v;
      } else {
        moved.add(k, v);
      }
    }
    if (shift && moved.find("till") == nullptr) moved.add("till", *shift);
    obj = std::move(moved);
  }
  if (json::Value* till = obj.find("till"); till && till->is_object()) {
    // Defaults are added just for members that are absent; a value already there, even a null, is
    // left alone.
    if (!till->find("verification")) till->add("verification", "legacy");
    if (!till->find("opened_while_another_open")) till->add("opened_while_another_open", false);
    if (!till->find("disagreement_count")) till->add("disagreement_count", 0);
  }
  // A missing reconciliation becomes an empty array and the report can pass. One that is there but
  // null is not replaced, and since the field is Required the report is then rejected below.
  if (!obj.find("reconciliation")) obj.add("reconciliation", json::Value::array());
  if (!obj.find("order_number_range")) obj.add("order_number_range", json::Value::object());

  json::Value out = json::Value::object();
  // Going through the table and not through the input fixes the order of the output and drops
  // members the table does not name.
  for (const Field& f : kReportFields) {
    const json::Value* v = obj.find(f.key);
    if (v == nullptr || v->is_null()) {
      if (f.presence == Presence::Required) return std::nullopt;
      if (f.presence == Presence::ThreeState && v != nullptr) out.add(f.key, json::Value());
      continue;
    }
    // A value of the wrong type rejects the whole report, even for an Optional field; it is not
    // treated as missing.
    if (!fits(*v, f.kind)) return std::nullopt;
    if (f.kind == Kind::Int) {
      int64_t n = *v->as_i64();
      // ThreeState numbers must fit in 32 bits, the other integers in 64. An open_bills_at_close
      // of 3000000000 is above 2147483647 and rejects the report, while the same number in
      // total_payments is accepted.
      if (f.presence == Presence::ThreeState && (n < INT32_MIN || n > INT32_MAX)) return std::nullopt;
    }
    out.add(f.key, *v);
  }
  return json::write(out);
}

}  // namespace palvo::ledger::migrate
