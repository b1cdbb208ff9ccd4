// The store's data steps 4 and 5, which the ledger owns: step 4 fills the
// offline ledger from what older builds kept; step 5 replaces the older read
// caches.

#include <chrono>
#include <map>

#include "palvo/ledger/carry_over.h"
#include "palvo/ledger/legacy.h"
#include "palvo/store/outbox.h"

namespace palvo::ledger {

using store::Connection;
using store::format_iso;
using store::now_ms;
using store::schema::NoteSink;

namespace lm = palvo::ledger::migrate;

namespace {

void note(const NoteSink& notes, std::string msg) {
  if (notes) notes(std::move(msg));
}

// Checks the length first, so a position past the end gives false rather than a read outside the
// text.
bool digits(std::string_view t, size_t at, size_t n) {
  if (at + n > t.size()) return false;
  for (size_t k = at; k < at + n; ++k) {
    if (t[k] < '0' || t[k] > '9') return false;
  }
  return true;
}

// Reads n digits as a number without checking them, so digits must have accepted the same range
// first.
int num(std::string_view t, size_t at, size_t n) {
  int v = 0;
  for (size_t k = at; k < at + n; ++k) v = v * 10 + (t[k] - '0');
  return v;
}

// A point in UTC as whole seconds since 1970 and the nanoseconds after them. Keeping the two apart
// preserves all nine fraction digits.
struct Instant {
  int64_t seconds;
  uint32_t nanos;
};

// RFC 3339 ("2024-05-03T10:00:00Z", "...+02:00", fractions up to 9 digits).
std::optional<Instant> parse_rfc3339(std::string_view t) {
  // The shortest valid text, "2024-05-03T10:00:00Z", has 20 characters, so the length test covers
  // all the fixed positions read below.
  if (t.size() < 20 || !digits(t, 0, 4) || t[4] != '-' || !digits(t, 5, 2) || t[7] != '-' || !digits(t, 8, 2) ||
      (t[10] != 'T' && t[10] != 't' && t[10] != ' ') || !digits(t, 11, 2) || t[13] != ':' || !digits(t, 14, 2) ||
      t[16] != ':' || !digits(t, 17, 2)) {
    return std::nullopt;
  }
  using namespace std::chrono;
  year_month_day ymd{year(num(t, 0, 4)), month(static_cast<unsigned>(num(t, 5, 2))),
                     day(static_cast<unsigned>(num(t, 8, 2)))};
  // Refuses dates that pass the digit test but do not exist, such as 2024-02-30.
  if (!ymd.ok()) return std::nullopt;
  int hh = num(t, 11, 2), mm = num(t, 14, 2), ss = num(t, 17, 2);
  // Second 60 is let through for leap seconds, and the sum below turns 10:00:60 into the same
  // instant as 10:01:00.
  if (hh > 23 || mm > 59 || ss > 60) return std::nullopt;
  size_t p = 19;
  uint32_t nanos = 0;
  if (p < t.size() && t[p] == '.') {
    ++p;
    size_t start = p;
    while (p < t.size() && t[p] >= '0' && t[p] <= '9') ++p;
    size_t n = p - start;
    if (n == 0) return std::nullopt;
    // Digits after the ninth are cut off and shorter fractions are filled with zeros, so ".5"
    // becomes 500000000 nanoseconds.
    std::string frac(t.substr(start, std::min<size_t>(n, 9)));
    while (frac.size() < 9) frac += '0';
    nanos = static_cast<uint32_t>(std::stoul(frac));
  }
  int offset = 0;
  if (p < t.size() && (t[p] == 'Z' || t[p] == 'z')) {
    ++p;
  } else if (p + 6 <= t.size() && (t[p] == '+' || t[p] == '-') && digits(t, p + 1, 2) && t[p + 3] == ':' &&
             digits(t, p + 4, 2)) {
    // The offset is how far local time is ahead of UTC, so it is subtracted below: 10:00:00+02:00
    // gives 7200 and ends as 08:00:00 UTC.
    offset = (num(t, p + 1, 2) * 3600 + num(t, p + 4, 2) * 60) * (t[p] == '-' ? -1 : 1);
    p += 6;
  } else {
    return std::nullopt;
  }
  // Anything left after the zone makes the whole text invalid.
  if (p != t.size()) return std::nullopt;
  int64_t secs = sys_days(ymd).time_since_epoch().count() * 86400LL + hh * 3600 + mm * 60 + ss - offset;
  return Instant{secs, nanos};
}

// Seconds decide, and nanoseconds count only when the seconds are equal. Equal instants give true.
bool not_earlier(const Instant& a, const Instant& b) {
  return a.seconds != b.seconds ? a.seconds > b.seconds : a.nanos >= b.nanos;
}

// Runs one legacy record inside a savepoint so that its failure undoes only
// that record; answers whether the record went through.
template <typename F>
Result<bool> attempt(Connection& c, const NoteSink& notes, const std::string& what, F&& f) {
  // An error is returned only when a savepoint statement itself fails, which stops the whole step.
  // A failure inside f gives false and a note, and the caller goes on with the next record.
  if (auto s = c.exec("SAVEPOINT legacy_row"); !s) return s.error();
  Status r = f();
  if (r) {
    if (auto s = c.exec("RELEASE legacy_row"); !s) return s.error();
    return true;
  }
  if (auto s = c.exec("ROLLBACK TO legacy_row"); !s) return s.error();
  // ROLLBACK TO undoes the work but leaves the savepoint open, so it has to be released as well
  // before the next record opens one of the same name.
  if (auto s = c.exec("RELEASE legacy_row"); !s) return s.error();
  note(notes, "legacy carry-over kept " + what + " as it was: " + r.error().to_string());
  return false;
}

// Fills the ledger in a fixed order. The stream windows must exist before the mirror rows, because
// they decide which closed tills are complete, and the branch, payment methods and teller names
// are gathered first because the queued commands at the end need them.
Status backfill(Connection& c, const NoteSink& notes) {
  // 1. Device branch.
  std::string branch;
  {
    auto v = lm::kv_kept(c, "device_config", notes);
    if (!v) return v.error();
    // Without a readable device configuration the branch stays empty, and the carry-over
    // continues.
    if (*v) branch = ledger::s(ledger::parse_or_null(**v), "branch_id").value_or("");
  }
  // 2. Payment methods.
  std::vector<ledger::Method> methods;
  {
    auto v = lm::kv_kept(c, "catalog:payment_methods", notes);
    if (!v) return v.error();
    if (*v) {
      for (const auto& item : lm::list_of(**v)) {
        // Entries that do not read as a payment method are passed over, so one bad entry does not
        // lose the rest.
        if (auto m = ledger::Method::from_json(item)) methods.push_back(std::move(*m));
      }
    }
  }
  // 3. Teller names (a later entry of the same user replaces an earlier one).
  std::map<std::string, std::string> tellers;
  {
    auto v = lm::kv_kept(c, "offline_auth_bundle", notes);
    if (!v) return v.error();
    if (*v) {
      json::Value bundle = ledger::parse_or_null(**v);
      const json::Value* list = bundle.is_object() ? bundle.find("tellers") : nullptr;
      if (list != nullptr && list->is_array()) {
        for (const auto& t : list->items()) {
          auto id = ledger::s(t, "user_id");
          auto name = ledger::s(t, "name");
          if (id && name) tellers[*id] = *name;
        }
      }
    }
  }
  // 4. Stream windows: 48 hours before each branch's last full snapshot.
  std::map<std::string, Instant> windows;
  {
    // Read leniently: a window value that is not text is passed over.
    std::vector<std::pair<std::string, std::string>> pairs;
    {
      auto st = c.prepare("SELECT k, v FROM kv WHERE substr(k, 1, length(?1)) = ?1 ORDER BY k");
      if (!st) return st.error();
      st->bind(1, "sync:last_full_at:");
      for (;;) {
        auto r = st->step();
        if (!r) return r.error();
        if (!*r) break;
        auto v = st->text(1);
        if (v) pairs.emplace_back(st->as_text(0), std::move(*v));
      }
    }
    for (const auto& [k, v] : pairs) {
      // The prefix "sync:last_full_at:" is 18 characters long, and what follows it is the branch
      // id.
      std::string b = k.substr(18);
      auto at = parse_rfc3339(v);
      if (!at) continue;
      // 172800 seconds are 48 hours: a last full snapshot at 2024-05-03T10:00:00Z gives a window
      // from 2024-05-01T10:00:00Z.
      Instant from{at->seconds - 172800, at->nanos};
      auto st = c.prepare(
          "INSERT INTO sync_streams(stream, scope_key, window_from) VALUES(?1, ?2, ?3) "
          "ON CONFLICT(stream) DO UPDATE SET window_from=excluded.window_from");
      if (!st) return st.error();
      st->bind(1, "branch:" + b).bind(2, b).bind(3, format_iso(from.seconds, from.nanos));
      if (auto r = st->run(); !r) return r;
      // The same start is kept in memory for the mirror rows of step 5, which look it up by their
      // branch id.
      windows[b] = from;
    }
  }
  // 5. Change-feed mirror rows of the ledger types move into the ledger.
  for (const char* type : {"till", "order", "cash_movement", "refund"}) {
    // Rows are read leniently: one unreadable row stays in sync_rows.
    struct Row {
      std::string id, branch_id, data;
      int64_t seq;
    };
    // All rows of the type are read before any is handled, because the loop below deletes from the
    // table this query reads.
    std::vector<Row> rows;
    {
      // In sequence order, so that when two mirror rows share a ledger key the higher sequence is
      // written last.
      auto st = c.prepare("SELECT branch_id, seq, data, id FROM sync_rows WHERE type=?1 ORDER BY seq");
      if (!st) return st.error();
      st->bind(1, type);
      for (;;) {
        auto r = st->step();
        if (!r) return r.error();
        if (!*r) break;
        auto b = st->text(0);
        auto q = st->int64(1);
        auto d = st->text(2);
        if (!b || !q || !d) {
          note(notes, std::string("legacy carry-over kept an unreadable ") + type + " mirror row \"" + st->as_text(3) +
                          "\" as it was");
          continue;
        }
        rows.push_back({st->as_text(3), *b, *d, *q});
      }
    }
    for (const auto& row : rows) {
      json::Value record = ledger::parse_or_null(row.data);
      auto key = ledger::key_of(type, record);
      // Writing the ledger row, marking the till and deleting the mirror row stand or fall
      // together. If any of them fails, the mirror row is still in sync_rows and nothing
      // half-written remains.
      auto done = attempt(c, notes, std::string(type) + " mirror row \"" + row.id + "\"", [&]() -> Status {
        if (key) {
          auto w = ledger::write_row(c, type, *key, record, LedgerSource::Feed, row.seq);
          if (!w) return w.error();
          if (std::string_view(type) == "till") {
            // An open till is complete at once. Any other needs a known window for its branch and
            // an opening time inside it, so a missing window or an unreadable time leaves it
            // incomplete.
            bool complete = ledger::s(record, "status") == std::string("open");
            if (!complete) {
              auto win = windows.find(row.branch_id);
              auto opened = ledger::s(record, "opened_at");
              auto at = opened ? parse_rfc3339(*opened) : std::nullopt;
              complete = win != windows.end() && at && not_earlier(*at, win->second);
            }
            if (complete) {
              auto st = c.prepare("UPDATE ledger_tills SET complete=1 WHERE id=?1");
              if (!st) return st.error();
              // Uses the key write_row returned, which is the one the row is stored under, rather
              // than the key read from the record.
              st->bind(1, *w);
              if (auto r = st->run(); !r) return r;
            }
          }
        }
        // Carried over (or unusable: no key, not JSON): the mirror row goes.
        auto del = c.prepare("DELETE FROM sync_rows WHERE branch_id=?1 AND type=?2 AND id=?3");
        if (!del) return del.error();
        del->bind(1, row.branch_id).bind(2, type).bind(3, row.id);
        return del->run();
      });
      // Only a failed savepoint ends the step here. A record that was rolled back gives false,
      // which passes.
      if (!done) return done.error();
    }
  }
  // 6 to 8. The device's till records, the history caches, the queued commands.
  if (auto s = lm::till_records(c, notes); !s) return s;
  if (auto s = lm::history_caches(c, branch, notes); !s) return s;
  return lm::outbox_ops(c, branch, methods, tellers, notes);
}

// Saves the cached till reports into till_reports first and deletes the old caches afterwards,
// since for those reports the cache is the source of the copy.
Status drop_read_caches(Connection& c, const NoteSink& notes) {
  // 1. Till ids of the cached reports under either name.
  std::vector<std::string> ids;
  {
    auto st = c.prepare(
        "SELECT k FROM kv WHERE substr(k, 1, 18) = 'cache:till_report:' OR substr(k, 1, 19) = 'cache:shift_report:'");
    if (!st) return st.error();
    for (;;) {
      auto r = st->step();
      if (!r) return r.error();
      if (!*r) break;
      std::string k = st->as_text(0);
      // The two prefixes differ in length, 18 and 19 characters, so the id starts at a different
      // place in each.
      ids.push_back(k.compare(0, 18, "cache:till_report:") == 0 ? k.substr(18) : k.substr(19));
    }
  }
  // A till cached under both names would be listed twice, and unique drops only neighbours, so the
  // ids are sorted first.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  // Keys whose report could not be stored stay, so nothing is lost.
  std::vector<std::string> keep;
  for (const auto& id : ids) {
    std::vector<std::string> candidates;
    {
      // Descending key order puts "cache:till_report:" before "cache:shift_report:", so the later
      // name is tried first and the older one serves when its text cannot be used.
      auto st = c.prepare("SELECT v FROM kv WHERE k IN (?1, ?2) ORDER BY k DESC");
      if (!st) return st.error();
      st->bind(1, "cache:till_report:" + id).bind(2, "cache:shift_report:" + id);
      for (;;) {
        auto r = st->step();
        if (!r) return r.error();
        if (!*r) break;
        candidates.push_back(st->as_text(0));
      }
    }
    for (const auto& text : candidates) {
      json::Value v = ledger::parse_or_null(text);
      // parse_or_null gives null for unreadable text as well as for a stored null. Only the
      // unreadable text is passed over here.
      if (v.is_null() && text != "null") continue;
      auto report = lm::legacy_till_report(v);
      if (!report) continue;
      auto done = attempt(c, notes, "cached till report of till \"" + id + "\"", [&]() -> Status {
        // When the till already has a report, its raw text is replaced but its fetched_at stays as
        // it was.
        auto st = c.prepare(
            "INSERT INTO till_reports(till_id, raw, fetched_at) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(till_id) DO UPDATE SET raw=excluded.raw");
        if (!st) return st.error();
        st->bind(1, id).bind(2, *report).bind(3, now_ms());
        return st->run();
      });
      if (!done) return done.error();
      if (!*done) {
        // Both names are kept, because either may hold the report that could not be stored.
        keep.push_back("cache:till_report:" + id);
        keep.push_back("cache:shift_report:" + id);
      }
      // The first candidate that converts settles the till, even when storing it failed.
      break;
    }
  }
  // 3 and 4. Delete the older caches, always keeping "cache:kds:lan".
  // Rows listed by the carry-over of step 4 (records it could not write) and
  // by the report conversion above stay.
  if (auto s = c.exec("CREATE TEMP TABLE IF NOT EXISTS legacy_keep(k TEXT PRIMARY KEY)"); !s) return s;
  // The temporary table may already hold keys from step 4, so these are added to it instead of
  // starting a new list.
  for (const auto& k : keep) {
    if (auto r = lm::keep_legacy_key(c, k); !r) return r;
  }
  // Prefixes without a closing colon, such as "cache:tills", match the bare key as well as longer
  // keys that begin with it.
  for (const char* prefix : {"cache:till_orders:", "cache:shift_orders:", "cache:till_report:", "cache:shift_report:",
                             "cache:cash:", "cache:refunds:", "cache:order:", "cache:tills", "cache:open_tickets",
                             "cache:delivery:", "cache:bookings:arrivals"}) {
    auto st = c.prepare(
        "DELETE FROM kv WHERE substr(k, 1, length(?1)) = ?1 AND k <> 'cache:kds:lan' "
        "AND k NOT IN (SELECT k FROM temp.legacy_keep)");
    if (!st) return st.error();
    st->bind(1, prefix);
    if (auto r = st->run(); !r) return r;
  }
  if (auto s = c.exec("DELETE FROM kv WHERE substr(k, 1, 10) = 'cache:kds:' AND k <> 'cache:kds:lan'"); !s) return s;
  // The list has served once the deletes are done, and a temporary table would otherwise live as
  // long as the connection.
  return c.exec("DROP TABLE IF EXISTS temp.legacy_keep");
}

}  // namespace

store::schema::CarryOver carry_over() { return {.backfill = backfill, .drop_read_caches = drop_read_caches}; }

// Opens the store with both data steps handed over, so a caller of this function cannot leave the
// ledger's carry-over out.
Result<std::shared_ptr<store::Store>> open_store(const std::string& path) {
  return store::Store::open(path, carry_over());
}

}  // namespace palvo::ledger
