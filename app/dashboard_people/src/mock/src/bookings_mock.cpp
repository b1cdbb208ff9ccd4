// The bookings demo: the booking routes over the seeded bookings and each
// branch's booking rules.

#include "palvo/api/bookings_api.h"
#include "palvo/text.h"
#include "palvo/app/mock/bookings_seed.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/people/bookings_mocks.h"
#include "palvo/app/people/people_mocks.h"
#include "palvo/app/mock/sell_seed.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <map>
#include <memory>
#include <set>

namespace palvo::app::mock {

namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;

// Text of blanks only gives an empty string, which the callers use as their test for "nothing
// entered".
std::string bk_trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return "";
  const auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

std::string bk_lower(std::string s) {
  // The character is taken as unsigned because tolower is undefined for negative values, which the
  // bytes of non-ASCII text can be where char is signed.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A missing key or a value that is not a boolean reads as false.
bool bool_of(const Json& row, const char* key) {
  const Json* v = member(row, key);
  return v != nullptr && v->is_bool() && v->as_bool();
}

// "HH:MM" with blanks allowed around: hour below 24, minute below 60.
std::optional<std::pair<int, int>> hhmm(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string_view t = palvo::text::trim_ascii(*text);
  // The length test below wants exactly two characters after the colon: "09:30" has its colon at 2
  // and 5 characters and passes, "09:30pm" has 7 and gives nothing.
  const auto clock = palvo::text::leading_clock(t);
  // The clock and nothing after it.
  if (!clock || t.size() != t.find(':') + 3) return std::nullopt;
  const auto [h, mi] = *clock;
  if (h >= 24 || mi >= 60) return std::nullopt;
  return std::make_pair(h, mi);
}

// The date is dereferenced right after the check, so this relies on bad_request leaving by an
// exception.
BookingDate ymd_or_400(const MockRequest& r, const std::string& text) {
  const auto p = read_booking_date(text);
  if (!p) r.bad_request("Query deserialize error: input contains invalid characters");
  return *p;
}

int weekday_of(const BookingDate& p) {
  // The remainder folds a 7 to 0 and leaves 0 to 6 alone, the range validate_settings demands of
  // hours.dow.
  return civil(utc(p.y, p.m, p.d)).weekday % 7;  // Sunday 0
}

}  // namespace

std::vector<Instant> mock_slot_starts(const api::BookingSettings& s, const std::string& date) {
  std::vector<Instant> out;
  // Blackout days are matched as text, before the date is parsed.
  if (std::find(s.blackout_dates.begin(), s.blackout_dates.end(), date) != s.blackout_dates.end()) return out;
  const auto p = read_booking_date(date);
  if (!p) return out;
  const int dow = weekday_of(*p);
  const api::HoursEntry* entry = nullptr;
  // The first entry for the weekday counts; validate_settings refuses a day listed twice. A
  // weekday without an entry is a closed day and gives no starts.
  for (const auto& h : s.hours) {
    if (h.dow == dow) {
      entry = &h;
      break;
    }
  }
  if (!entry) return out;
  const auto open = hhmm(entry->open), close = hhmm(entry->close);
  if (!open || !close) return out;
  const Instant first = MockClock::from_cairo(p->y, p->m, p->d, open->first, open->second);
  const int open_min = open->first * 60 + open->second, close_min = close->first * 60 + close->second;
  // Open 18:00 and close 02:00 are minutes 1080 and 120, so closing falls on the next day. Equal
  // times mean a full day. At the end of a month the day passed on is one past the last, which
  // from_cairo has to carry over.
  const int close_day = close_min <= open_min ? p->d + 1 : p->d;
  const Instant closing = MockClock::from_cairo(p->y, p->m, close_day, close->first, close->second);
  // The last start still leaves room for a whole default booking: closing at 23:00 with 90 minutes
  // gives 21:30, and that start itself is included. When the opening hours are shorter than one
  // booking, last lies before first and the list stays empty.
  const Instant last = closing - minutes(s.default_duration_minutes);
  // A step of zero or less would keep the loop below from ending.
  if (s.slot_minutes <= 0) return out;
  for (Instant t = first; t <= last; t += minutes(s.slot_minutes)) out.push_back(t);
  return out;
}

std::optional<std::vector<std::string>> mock_best_fit(const std::vector<MockTableEntry>& candidates, int64_t party,
                                                      const std::optional<std::string>& section) {
  // Without an asked section nothing misses, so the section drops out of both comparisons below.
  auto misses = [&](const std::optional<std::string>& s) { return section.has_value() && s != section; };
  std::vector<const MockTableEntry*> singles;
  // Single tables are tried first, and one that fits wins over a pair even when it stands outside
  // the asked section.
  for (const auto& c : candidates) {
    if (c.seats >= party) singles.push_back(&c);
  }
  if (!singles.empty()) {
    std::stable_sort(singles.begin(), singles.end(), [&](const MockTableEntry* a, const MockTableEntry* b) {
      // Section outranks size: for a party of 3, a table of 6 in the asked section comes before a
      // table of 4 elsewhere. Within equal standing the fewest seats win, then the label.
      if (misses(a->section) != misses(b->section)) return !misses(a->section);
      if (a->seats != b->seats) return a->seats < b->seats;
      return a->label < b->label;
    });
    return std::vector<std::string>{singles.front()->id};
  }
  // Reached only when no single table is large enough. The inner loop starts at i + 1, so each
  // pair is looked at once and no table is paired with itself.
  std::optional<std::pair<size_t, size_t>> best;
  bool best_miss = false;
  int64_t best_waste = 0;
  for (size_t i = 0; i < candidates.size(); ++i) {
    for (size_t j = i + 1; j < candidates.size(); ++j) {
      const auto& a = candidates[i];
      const auto& b = candidates[j];
      // Both tables must share a section; two tables without one compare equal and may be paired.
      if (a.section != b.section || a.seats + b.seats < party) continue;
      const int64_t waste = a.seats + b.seats - party;
      const bool miss = misses(a.section);
      // A pair in the asked section replaces one outside it whatever the waste; on equal standing
      // the smaller waste wins. For a party of 7, 4 + 4 wastes 1 and beats 4 + 6, which wastes 3.
      // Equal waste keeps the earlier pair.
      if (!best || (best_miss && !miss) || (miss == best_miss && waste < best_waste)) {
        best = {i, j};
        best_miss = miss;
        best_waste = waste;
      }
    }
  }
  if (!best) return std::nullopt;
  return std::vector<std::string>{candidates[best->first].id, candidates[best->second].id};
}

namespace {

// What the booking routes share: row lookups, the rules on who holds a table, and the changes to
// the floor. It keeps no state but the database pointer, so the database must outlive the handlers
// that hold it.
struct Bookings {
  MockDb* db;

  static std::string branch_query(const MockRequest& r) {
    const auto b = r.q("branch_id");
    if (!b || b->empty()) r.bad_request("Query deserialize error: missing field `branch_id`");
    return *b;
  }

  // Hands out the stored row itself, so what a handler writes through it stays. The row has to be
  // found before the branch check, since the branch is read from it.
  Row& booking(MockRequest& r) const {
    Row* row = db->table("bookings").find(r.param("id"));
    if (row == nullptr) r.not_found("Booking not found");
    r.require_branch(text_of(*row, "branch_id").value_or(""));
    return *row;
  }

  // Works out table_labels and needs_table and writes them into the row it is given, which for the
  // routes is the stored one. They are worked out anew on each call, so a renamed table shows its
  // present label; one no longer on the floor shows "?".
  Json& view(Json& row) const {
    std::vector<std::string> labels;
    const auto ids = booking_texts(row, "table_ids");
    for (const auto& id : ids) {
      const Row* t = db->table("floor_tables").find(id);
      labels.push_back(t ? text_of(*t, "label").value_or("?") : "?");
    }
    set_member(row, "table_labels", booking_text_list(labels));
    set_member(row, "needs_table", ids.empty());
    return row;
  }

  // Members not named in changes keep their value, while a null in changes is written as null.
  // updated_at comes last, so it wins over one in changes.
  void set(const MockRequest& r, Row& row, const Json& changes) const {
    for (const auto& [k, v] : changes.members()) set_member(row, k, v);
    set_member(row, "updated_at", iso(r.now()));
  }

  std::vector<MockTableEntry> active_tables(const std::string& branch) const {
    std::vector<MockTableEntry> out;
    for (const Row& t : db->table("floor_tables").view()) {
      if (text_of(t, "branch_id") != std::optional<std::string>(branch) || !bool_of(t, "is_active")) continue;
      out.push_back({text_of(t, "id").value_or(""), text_of(t, "label").value_or(""), int_of(t, "seats"),
                     text_of(t, "section_id")});
    }
    return out;
  }

  // Returns the seats of the listed tables together and refuses the request at the first id that
  // is not an active table of the branch. An empty list passes with 0 seats, which is why callers
  // test for it before comparing seats with the party.
  int64_t validate_tables(const MockRequest& r, const std::string& branch, const std::vector<std::string>& ids) const {
    const auto tables = active_tables(branch);
    int64_t seats = 0;
    for (const auto& id : ids) {
      const auto it = std::find_if(tables.begin(), tables.end(), [&](const MockTableEntry& t) { return t.id == id; });
      if (it == tables.end()) r.bad_request("One or more tables are not on this branch");
      seats += it->seats;
    }
    return seats;
  }

  api::BookingSettings settings(const std::string& branch) const {
    const Row* row = db->table("booking_settings").first_where(
        [&](const Row& s) { return text_of(s, "branch_id") == std::optional<std::string>(branch); });
    // A branch that has not saved its rules gets the defaults; they are not stored by reading
    // them.
    return row ? api::BookingSettings::from_json(*row) : mock_default_booking_settings(branch);
  }

  // One table held by one booking for its time. A booking on two tables makes two claims, one
  // without a table makes none.
  struct Claim {
    std::string table;
    Instant start, end;
    std::string guest;
  };
  // Only confirmed and seated bookings hold tables, so cancelling, completing or marking a no-show
  // frees the time without further work here. An edit passes its own booking as excluded;
  // otherwise the booking would stand in its own way.
  std::vector<Claim> claims(const std::string& branch, const std::optional<std::string>& excluded) const {
    std::vector<Claim> out;
    for (const Row& b : db->table("bookings").view()) {
      if (text_of(b, "branch_id") != std::optional<std::string>(branch)) continue;
      if (excluded && text_of(b, "id") == excluded) continue;
      const auto status = text_of(b, "status").value_or("");
      if (status != "confirmed" && status != "seated") continue;
      for (const auto& t : booking_texts(b, "table_ids"))
        out.push_back({t, booking_instant(b, "starts_at"), booking_instant(b, "ends_at"), text_of(b, "guest_name").value_or("")});
    }
    return out;
  }

  void clash(const MockRequest& r, const std::string& branch, const std::vector<std::string>& tables, Instant start,
             Instant end, const std::optional<std::string>& excluded) const {
    for (const auto& c : claims(branch, excluded)) {
      // Two times overlap when each starts before the other ends. 19:00 to 20:30 and 20:30 to
      // 22:00 do not, so a table can be booked back to back.
      if (std::find(tables.begin(), tables.end(), c.table) == tables.end() || !(c.start < end && start < c.end)) continue;
      // Which table, and whose booking holds it when: the host moves one or the other.
      const Row* t = db->table("floor_tables").find(c.table);
      const auto hhmm = [](Instant at) {
        const auto wall = MockClock::wall(at);
        // Subtracting the start of the wall-clock day leaves the time of day, and the inner floor
        // drops the seconds.
        const std::chrono::hh_mm_ss clock{std::chrono::floor<std::chrono::minutes>(wall - std::chrono::floor<std::chrono::days>(wall))};
        const auto two = [](long v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
        return two(clock.hours().count()) + ":" + two(clock.minutes().count());
      };
      // The refusal carries the first overlapping claim found, with the values its message needs.
      // No force flag is looked at here, so forcing an edit or a new booking does not get past it.
      ErrorExtras extras = ErrorExtras::coded("BOOKING_TABLE_TAKEN");
      extras.vars = Json::object()
                        .add("table", t ? text_of(*t, "label").value_or("?") : std::string("?"))
                        .add("guest", c.guest)
                        .add("from", hhmm(c.start))
                        .add("to", hhmm(c.end));
      r.fail(MockResponse::error(409, "Conflict: That table is already booked for this time", extras));
    }
  }

  // Chooses tables for a time in two steps: it first gathers the tables that are out of play, then
  // hands the remaining active ones to mock_best_fit. It gives nothing when those cannot seat the
  // party, and reserves nothing itself.
  std::optional<std::vector<std::string>> pick(const std::string& branch, const api::BookingSettings& s, Instant now,
                                               Instant start, Instant end, int64_t party,
                                               const std::optional<std::string>& section,
                                               const std::optional<std::string>& excluded) const {
    std::set<std::string> out_of_play;
    // The state of the floor right now matters only for a start that is near: at least 15 minutes
    // ahead, or hold_minutes when longer. With hold_minutes 0, a start in 10 minutes skips tables
    // that are not free, while one in 2 hours looks at bookings alone.
    const auto hold = minutes(std::max<int64_t>(s.hold_minutes, 15));
    if (start <= now + hold) {
      for (const Row& t : db->table("floor_tables").view()) {
        if (text_of(t, "branch_id") == std::optional<std::string>(branch) &&
            text_of(t, "status").value_or("free") != "free")
          out_of_play.insert(text_of(t, "id").value_or(""));
      }
    }
    for (const auto& c : claims(branch, excluded)) {
      if (c.start < end && start < c.end) out_of_play.insert(c.table);
    }
    std::vector<MockTableEntry> candidates;
    for (const auto& t : active_tables(branch)) {
      if (!out_of_play.count(t.id)) candidates.push_back(t);
    }
    return mock_best_fit(candidates, party, section);
  }

  // Adds up the guests arriving at exactly this start; bookings that began earlier and are still
  // running are not counted. excluded leaves out the booking being edited, so its party is not
  // counted twice.
  int64_t covers_at(const std::string& branch, Instant start, const std::optional<std::string>& excluded) const {
    int64_t n = 0;
    for (const Row& b : db->table("bookings").view()) {
      if (text_of(b, "branch_id") != std::optional<std::string>(branch)) continue;
      if (excluded && text_of(b, "id") == excluded) continue;
      const auto status = text_of(b, "status").value_or("");
      if ((status == "confirmed" || status == "seated") && booking_instant(b, "starts_at") == start) n += int_of(b, "party_size");
    }
    return n;
  }

  void take(const MockRequest& r, const Row& booking) const {
    for (const auto& id : booking_texts(booking, "table_ids")) {
      Row* t = db->table("floor_tables").find(id);
      // A table already seated keeps its own seated_at and party_size.
      if (t == nullptr || text_of(*t, "status") == std::optional<std::string>("seated")) continue;
      set_member(*t, "status", "seated");
      set_member(*t, "seated_at", iso(r.now()));
      set_member(*t, "party_size", int_of(booking, "party_size"));
    }
  }

  void release(const Row& booking) const {
    std::set<std::string> ticketed;
    // The ticket table may not exist in this database, so it is asked for before it is read.
    if (db->has_table("open_tickets")) {
      for (const Row& t : db->table("open_tickets").view()) {
        if (auto id = text_of(t, "table_id")) ticketed.insert(*id);
      }
    }
    for (const auto& id : booking_texts(booking, "table_ids")) {
      Row* t = db->table("floor_tables").find(id);
      // Only seated tables are freed, and one that still has an open ticket stays seated: its
      // guests have something to settle, whatever happens to the booking.
      if (t == nullptr || text_of(*t, "status") != std::optional<std::string>("seated") || ticketed.count(id)) continue;
      set_member(*t, "status", "free");
      set_member(*t, "seated_at", Json());
      set_member(*t, "party_size", Json());
    }
  }
};

// No list and an empty list are different answers: a missing, null or non-array member gives
// nothing, while [] gives a list without entries. Items that are not strings are dropped.
std::optional<std::vector<std::string>> list_member(const Json& body, const char* key) {
  const Json* v = member(body, key);
  if (v == nullptr || v->is_null()) return std::nullopt;
  if (!v->is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const Json& x : v->items()) {
    if (x.is_string()) out.push_back(x.text());
  }
  return out;
}

// The checks run in order and the first one that fails refuses the request, so a body with several
// mistakes reports only the first. Optional limits are checked only when they are set.
void validate_settings(const MockRequest& r, const api::BookingSettings& s) {
  auto fail = [&](const std::string& m) { r.bad_request(m); };
  if (s.slot_minutes != 15 && s.slot_minutes != 30 && s.slot_minutes != 60) fail("slot_minutes must be 15, 30 or 60");
  if (s.default_duration_minutes < 15 || s.default_duration_minutes > 600)
    fail("default_duration_minutes must be between 15 and 600");
  if (s.min_party < 1 || s.max_party < s.min_party) fail("party limits must satisfy 1 <= min_party <= max_party");
  if (s.lead_time_minutes < 0) fail("lead_time_minutes must be >= 0");
  if (s.horizon_days < 1 || s.horizon_days > 365) fail("horizon_days must be between 1 and 365");
  if (s.hold_minutes < 0 || s.hold_minutes > 180) fail("hold_minutes must be between 0 and 180");
  if (s.auto_no_show_minutes && (*s.auto_no_show_minutes < 5 || *s.auto_no_show_minutes > 240))
    fail("auto_no_show_minutes must be between 5 and 240");
  if (s.reminder_lead_minutes && (*s.reminder_lead_minutes < 15 || *s.reminder_lead_minutes > 2880))
    fail("reminder_lead_minutes must be between 15 and 2880");
  if (s.max_covers_per_slot && *s.max_covers_per_slot <= 0) fail("max_covers_per_slot must be > 0");
  std::set<int64_t> seen;
  for (const auto& h : s.hours) {
    if (h.dow < 0 || h.dow > 6) fail("hours.dow must be 0..6");
    // insert reports whether the day was new. A second entry for one day would have no effect,
    // since mock_slot_starts stops at the first.
    if (!seen.insert(h.dow).second) fail("hours: day " + std::to_string(h.dow) + " listed twice");
    // Read by the same function as in mock_slot_starts, so hours accepted here can be read there.
    if (!hhmm(h.open) || !hhmm(h.close)) fail("hours.open / hours.close must be HH:MM");
  }
  for (const auto& d : s.blackout_dates) {
    if (!read_booking_date(d)) fail("blackout_dates: '" + d + "' is not YYYY-MM-DD");
  }
}

}  // namespace

// Both seeds are loaded before the routes are added. The handlers share one Bookings through their
// captures, which keeps it alive as long as one of them is; db is held by pointer and has to
// outlive them.
void register_bookings_mocks(MockServer& server, MockDb& db) {
  load_customers_seed(db);
  load_sell_seed(db);
  auto h = std::make_shared<Bookings>(Bookings{&db});

  server.on("GET", "/bookings/settings", [h](MockRequest& r) {
    r.require_cap(cap::bookings_read);
    const std::string branch = Bookings::branch_query(r);
    r.require_branch(branch);
    return MockResponse::ok(h->settings(branch).to_json());
  });

  server.on("PUT", "/bookings/settings", [h](MockRequest& r) {
    r.require_cap(cap::bookings_edit);
    // The settings are replaced whole: a body without its opening hours or its
    // blackout days is refused, never read as "closed every day" or "no days off".
    {
      const Json body = r.json();
      for (const char* key : {"hours", "blackout_dates"}) {
        const Json* list = member(body, key);
        if (list == nullptr || !list->is_array())
          r.bad_request(std::string("Json deserialize error: missing field `") + key + "`");
      }
    }
    const auto s = r.body_as([](const Json& j) { return api::BookingSettings::from_json(j); });
    // The branch comes from the body here, not from the query, so access can be checked only after
    // the body is read; it is still checked before anything is validated or written.
    r.require_branch(s.branch_id);
    validate_settings(r, s);
    MockTable& table = h->db->table("booking_settings");
    Row* row = table.first_where([&](const Row& x) { return text_of(x, "branch_id") == std::optional<std::string>(s.branch_id); });
    if (row) {
      *row = s.to_json();
    } else {
      table.rows().push_back(s.to_json());
    }
    // The rows were changed directly rather than through insert, so the table's index is rebuilt
    // before the next lookup.
    table.reindex();
    return MockResponse::ok(h->settings(s.branch_id).to_json());
  });

  server.on("GET", "/bookings/availability", [h](MockRequest& r) {
    r.require_cap(cap::bookings_read);
    const std::string branch = Bookings::branch_query(r);
    r.require_branch(branch);
    const auto party = r.q_int("party_size");
    const auto date = r.q("date");
    if (!party || !date) r.bad_request("Query deserialize error: missing field");
    // Called only for its refusal: mock_slot_starts answers an unreadable date with no slots,
    // which would look like a closed day.
    ymd_or_400(r, *date);
    if (*party < 1) r.bad_request("party_size must be at least 1");
    const auto s = h->settings(branch);
    const Instant now = r.now();
    const auto section = r.q("section_id");
    const auto excluded = r.q("exclude_booking_id");
    Json slots = Json::array();
    for (const Instant start : mock_slot_starts(s, *date)) {
      const Instant end = start + minutes(s.default_duration_minutes);
      std::optional<std::vector<std::string>> tables;
      // A slot is passed over only once its end is behind us: at 19:20 the slot from 19:00 to
      // 20:30 can still be offered. Slots without a table stay in the list, marked unavailable.
      if (end > now) tables = h->pick(branch, s, now, start, end, *party, section, excluded);
      // The limit may be reached but not passed: with 40 allowed and 36 already arriving at that
      // start, a party of 4 fits and a party of 5 does not.
      if (tables && s.max_covers_per_slot && *party + h->covers_at(branch, start, excluded) > *s.max_covers_per_slot)
        tables.reset();
      Json slot = Json::object();
      slot.add("available", tables.has_value());
      slot.add("ends_at", iso(end));
      slot.add("starts_at", iso(start));
      slot.add("table_ids", booking_text_list(tables.value_or(std::vector<std::string>{})));
      slots.push(std::move(slot));
    }
    Json out = Json::object();
    out.add("date", *date);
    out.add("slots", std::move(slots));
    out.add("timezone", "Africa/Cairo");
    return MockResponse::ok(out);
  });

  server.on("GET", "/bookings", [h](MockRequest& r) {
    r.require_cap(cap::bookings_read);
    const std::string branch = Bookings::branch_query(r);
    r.require_branch(branch);
    // Placed after the capability and branch checks, so a request they refuse does not count
    // against the user's exports.
    throttle_export(r);
    auto from = r.q_date_time("from");
    auto to = r.q_date_time("to");
    // A window needs both ends. With only one of them, both are replaced by the whole Cairo day of
    // date, or of today when no date is given.
    if (!from || !to) {
      const std::string date = r.q("date").value_or(MockClock::cairo_date(r.now()));
      const BookingDate p = ymd_or_400(r, date);
      from = MockClock::from_cairo(p.y, p.m, p.d);
      to = MockClock::from_cairo(p.y, p.m, p.d + 1);
    }
    const bool active = r.q("active") == std::optional<std::string>("true") || r.q("active") == std::optional<std::string>("1");
    const auto status = r.q("status");
    // Pointers to the stored rows, because view writes the labels into them when the list is
    // built.
    std::vector<Row*> hits;
    for (Row& b : h->db->table("bookings").rows()) {
      if (text_of(b, "branch_id") != std::optional<std::string>(branch)) continue;
      // Bookings that touch the window are listed, not only those that start in it: one from 23:30
      // to 01:00 appears on both days. One that ends exactly at from, or starts exactly at to, is
      // left out.
      if (!(booking_instant(b, "starts_at") < *to && booking_instant(b, "ends_at") > *from)) continue;
      const auto st = text_of(b, "status").value_or("");
      if (active && st != "confirmed" && st != "seated") continue;
      if (status && st != *status) continue;
      hits.push_back(&b);
    }
    // Times are compared as text, which follows the order in time as long as the stamps share one
    // format and one zone. Bookings with the same start are listed as they were made.
    std::stable_sort(hits.begin(), hits.end(), [](const Row* a, const Row* b) {
      const auto sa = text_of(*a, "starts_at").value_or(""), sb = text_of(*b, "starts_at").value_or("");
      if (sa != sb) return sa < sb;
      return text_of(*a, "created_at").value_or("") < text_of(*b, "created_at").value_or("");
    });
    Json list = Json::array();
    for (Row* b : hits) list.push(h->view(*b));
    return MockResponse::ok(list);
  });

  server.on("POST", "/bookings", [h](MockRequest& r) {
    r.require_cap(cap::bookings_create);
    const auto body = r.body_as([](const Json& j) { return api::CreateBookingRequest::from_json(j); });
    r.require_branch(body.branch_id);
    const std::string branch = body.branch_id;
    const auto s = h->settings(branch);
    if (body.party_size < 1) r.bad_request("party_size must be at least 1");
    const std::string name = bk_trim(body.guest_name);
    if (name.empty()) r.bad_request("guest_name is required");
    const auto phone = phone_canonical(body.guest_phone);
    if (!phone) r.bad_request("phone number looks invalid");
    const int64_t duration = body.duration_minutes.value_or(s.default_duration_minutes);
    if (duration < 15 || duration > 600) r.bad_request("duration_minutes must be 15..600");
    const Instant start = body.starts_at;
    const Instant end = start + minutes(duration);
    const Instant now = r.now();
    // The end decides, not the start, so a party that has already arrived can still be entered.
    if (end <= now) r.bad_request("That time has already passed", "BOOKING_TIME_PASSED");
    const bool force = body.force.value_or(false);
    std::vector<std::string> tables;
    // Without table_ids the tables are chosen here; if none fit, force stores the booking without
    // a table and needs_table shows it. A list that is sent is taken as it is, and an empty one
    // means no table yet.
    if (!body.table_ids) {
      const auto picked = h->pick(branch, s, now, start, end, body.party_size, body.section_id, std::nullopt);
      if (picked)
        tables = *picked;
      else if (!force)
        r.conflict("No table seats " + std::to_string(body.party_size) + " at that time");
    } else {
      tables = *body.table_ids;
      const int64_t seats = h->validate_tables(r, branch, tables);
      // force lets a party sit at tables with too few seats, but not at tables outside the branch,
      // which validate_tables has already refused.
      if (!tables.empty() && seats < body.party_size && !force)
        r.conflict("Those tables seat " + std::to_string(seats) + ", the party is " + std::to_string(body.party_size));
    }
    h->clash(r, branch, tables, start, end, std::nullopt);
    // Both numbers are brought to one form before comparing, so different spellings of a phone
    // still find the customer. The first match is linked; without one the booking has a null
    // customer_id.
    const Row* customer = h->db->table("customers").first_where([&](const Row& c) {
      const auto p = text_of(c, "phone");
      return p && phone_canonical(*p) == phone;
    });
    const std::string notes = bk_trim(body.notes.value_or(""));
    Json row = Json::object();
    row.add("id", h->db->new_id("bookings"));
    row.add("branch_id", branch);
    row.add("customer_id", customer ? Json(text_of(*customer, "id").value_or("")) : Json());
    row.add("guest_name", name);
    row.add("guest_phone", *phone);
    // The search is pinned to position 0, so it tests the beginning only: "ar-EG" gives "ar", and
    // a missing locale or another language gives "en".
    row.add("locale", bk_lower(body.locale.value_or("")).rfind("ar", 0) == 0 ? "ar" : "en");
    row.add("party_size", body.party_size);
    row.add("starts_at", iso(start));
    row.add("ends_at", iso(end));
    row.add("held_from", iso(start - minutes(s.hold_minutes)));
    row.add("status", "confirmed");
    row.add("source", "host");
    row.add("phone_verified", false);
    row.add("section_id", body.section_id ? Json(*body.section_id) : Json());
    row.add("notes", notes.empty() ? Json() : Json(notes));
    row.add("table_ids", booking_text_list(tables));
    row.add("created_by", persona_user_id(r.persona));
    row.add("created_at", iso(now));
    row.add("updated_at", iso(now));
    // The labels are added to the stored row after the insert, not to the local copy.
    Row& stored = h->db->table("bookings").insert(row, false);
    return MockResponse::created(h->view(stored));
  });

  server.on("GET", "/bookings/{id}", [h](MockRequest& r) {
    r.require_cap(cap::bookings_read);
    return MockResponse::ok(h->view(h->booking(r)));
  });

  server.on("PATCH", "/bookings/{id}", [h](MockRequest& r) {
    r.require_cap(cap::bookings_edit);
    Row& b = h->booking(r);
    const auto body = r.body_as([](const Json& j) { return api::UpdateBookingRequest::from_json(j); });
    const std::string status = text_of(b, "status").value_or("");
    // Cancelled, completed and no-show bookings are closed to edits. A seated one can still
    // change, except for its tables, because the floor already shows where the party sits.
    if (status != "confirmed" && status != "seated") r.conflict("A " + status + " booking cannot be changed");
    if (status == "seated" && body.table_ids) r.conflict("The party is already seated \xE2\x80\x94 move them on the floor");
    const std::string branch = text_of(b, "branch_id").value_or("");
    const std::string id = text_of(b, "id").value_or("");
    const auto s = h->settings(branch);
    const int64_t party = body.party_size.value_or(int_of(b, "party_size"));
    if (party < 1) r.bad_request("party_size must be at least 1");
    const Instant old_start = booking_instant(b, "starts_at"), old_end = booking_instant(b, "ends_at");
    const Instant start = body.starts_at.value_or(old_start);
    // Without a new duration the booking keeps its length: 19:00 to 20:30 with only the start
    // moved to 20:00 ends at 21:30.
    const int64_t duration = body.duration_minutes.value_or(
        std::chrono::duration_cast<minutes>(old_end - old_start).count());
    if (duration < 15 || duration > 600) r.bad_request("duration_minutes must be 15..600");
    const Instant end = start + minutes(duration);
    const Instant now = r.now();
    if (end <= now) r.bad_request("That time has already passed", "BOOKING_TIME_PASSED");
    const std::optional<std::string> section = body.section_id ? body.section_id : text_of(b, "section_id");
    const bool moved = start != old_start || end != old_end;
    const auto current = booking_texts(b, "table_ids");
    int64_t current_seats = 0;
    // Only tables that are still active add seats, so a booking whose table was switched off may
    // no longer fit and gets a new choice below.
    for (const auto& t : h->active_tables(branch)) {
      current_seats += t.seats * std::count(current.begin(), current.end(), t.id);
    }
    // Edits are forced unless the body says otherwise, the reverse of creating. When no table
    // suits the change, the booking is saved without one instead of being refused.
    const bool force = body.force.value_or(true);
    std::vector<std::string> tables;
    if (!body.table_ids) {
      // The present tables are kept when they seat the party and, if the time moved, no other
      // booking overlaps them at the new time. Raising a party from 2 to 4 at a table of 4 thus
      // moves nobody, while raising it to 5 leads to a new choice.
      const bool fits = !current.empty() && current_seats >= party;
      bool keep = fits && !moved;
      if (fits && moved) {
        keep = true;
        for (const auto& c : h->claims(branch, id)) {
          if (std::find(current.begin(), current.end(), c.table) != current.end() && c.start < end && start < c.end)
            keep = false;
        }
      }
      if (keep) {
        tables = current;
      } else {
        // The booking's own id is excluded, so its present tables are not ruled out by its own
        // claim.
        const auto picked = h->pick(branch, s, now, start, end, party, section, id);
        if (picked)
          tables = *picked;
        else if (!force)
          r.conflict("No table seats " + std::to_string(party) + " at that time");
      }
    } else {
      tables = *body.table_ids;
      const int64_t seats = h->validate_tables(r, branch, tables);
      if (!tables.empty() && seats < party && !force)
        r.conflict("Those tables seat " + std::to_string(seats) + ", the party is " + std::to_string(party));
    }
    std::optional<std::string> phone;
    if (body.guest_name && bk_trim(*body.guest_name).empty()) r.bad_request("guest_name cannot be empty");
    if (body.guest_phone) {
      phone = phone_canonical(*body.guest_phone);
      if (!phone) r.bad_request("phone number looks invalid");
    }
    // The last check before anything is written: a request refused up to here leaves the booking
    // as it was.
    h->clash(r, branch, tables, start, end, id);
    Json changes = Json::object();
    changes.add("party_size", party);
    changes.add("starts_at", iso(start));
    changes.add("ends_at", iso(end));
    // Worked out again from the new start, as the old value belongs to the old time.
    changes.add("held_from", iso(start - minutes(s.hold_minutes)));
    changes.add("section_id", section ? Json(*section) : Json());
    if (body.guest_name) changes.add("guest_name", bk_trim(*body.guest_name));
    if (phone) changes.add("guest_phone", *phone);
    // Notes that are left out stay as they are; blank ones clear the stored text to null.
    if (body.notes) {
      const std::string n = bk_trim(*body.notes);
      changes.add("notes", n.empty() ? Json() : Json(n));
    }
    changes.add("table_ids", booking_text_list(tables));
    h->set(r, b, changes);
    return MockResponse::ok(h->view(b));
  });

  server.on("POST", "/bookings/{id}/cancel", [h](MockRequest& r) {
    r.require_cap(cap::bookings_edit);
    Row& b = h->booking(r);
    const std::string status = text_of(b, "status").value_or("");
    // Cancelling twice answers with the booking as it stands, so a repeated request keeps the
    // first time and reason.
    if (status == "cancelled") return MockResponse::ok(h->view(b));
    if (status != "confirmed" && status != "seated") r.conflict("Booking is already " + status);
    // Only a seated party occupies the floor. A confirmed booking has just a claim, which ends
    // with the change of status.
    if (status == "seated") h->release(b);
    const Json body = r.json();
    const auto reason = text_of(body, "reason");
    const std::string why = reason ? bk_trim(*reason) : "";
    Json changes = Json::object();
    changes.add("status", "cancelled");
    changes.add("cancelled_at", iso(r.now()));
    changes.add("cancelled_by", "host");
    changes.add("cancel_reason", why.empty() ? Json() : Json(why));
    h->set(r, b, changes);
    return MockResponse::ok(h->view(b));
  });

  server.on("POST", "/bookings/{id}/no-show", [h](MockRequest& r) {
    r.require_cap(cap::bookings_edit);
    Row& b = h->booking(r);
    const std::string status = text_of(b, "status").value_or("");
    if (status == "no_show") return MockResponse::ok(h->view(b));
    // Tested before the general refusal so that the host is told what to do instead.
    if (status == "seated") r.conflict("The party was seated \xE2\x80\x94 cancel the booking if they left");
    if (status != "confirmed") r.conflict("Booking is already " + status);
    Json changes = Json::object();
    changes.add("status", "no_show");
    changes.add("no_show_at", iso(r.now()));
    h->set(r, b, changes);
    return MockResponse::ok(h->view(b));
  });

  server.on("POST", "/bookings/{id}/seat", [h](MockRequest& r) {
    r.require_cap(cap::bookings_edit);
    Row& b = h->booking(r);
    const std::string status = text_of(b, "status").value_or("");
    if (status == "seated") return MockResponse::ok(h->view(b));
    if (status != "confirmed") r.conflict("Booking is " + status);
    const Json body = r.json();
    // Without a list the party sits at the tables already booked; with one, its tables replace
    // them, and an empty list seats the party without a table.
    if (const auto ids = list_member(body, "table_ids")) {
      h->validate_tables(r, text_of(b, "branch_id").value_or(""), *ids);
      // Written before take, which reads the tables from the row. The other way round would mark
      // the old tables as seated.
      set_member(b, "table_ids", booking_text_list(*ids));
    }
    h->take(r, b);
    Json changes = Json::object();
    changes.add("status", "seated");
    // A time already stored is kept in place of the present one.
    changes.add("seated_at", text_of(b, "seated_at").value_or(iso(r.now())));
    h->set(r, b, changes);
    return MockResponse::ok(h->view(b));
  });

  server.on("POST", "/bookings/{id}/complete", [h](MockRequest& r) {
    r.require_cap(cap::bookings_edit);
    Row& b = h->booking(r);
    const std::string status = text_of(b, "status").value_or("");
    if (status == "completed") return MockResponse::ok(h->view(b));
    // A confirmed booking has to be seated first; completing is the step that gives its tables
    // back.
    if (status != "seated") r.conflict("Only a seated booking can be completed");
    // Tables with an open ticket stay seated after this, although the booking itself is completed.
    h->release(b);
    Json changes = Json::object();
    changes.add("status", "completed");
    changes.add("completed_at", text_of(b, "completed_at").value_or(iso(r.now())));
    h->set(r, b, changes);
    return MockResponse::ok(h->view(b));
  });

  // Added only when nothing serves this path yet, so a registration made earlier keeps its own
  // handler and the order of registration matters.
  if (!server.handles("GET", "/floor/tables")) {
    server.on("GET", "/floor/tables", [h](MockRequest& r) {
      r.require_cap(cap::floor_layout_read);
      const std::string branch = Bookings::branch_query(r);
      r.require_branch(branch);
      std::vector<const Row*> rows;
      for (const Row& t : h->db->table("floor_tables").view()) {
        if (text_of(t, "branch_id") == std::optional<std::string>(branch)) rows.push_back(&t);
      }
      std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
        // Labels are compared in lower case, so "b2" comes after "A1" and before "C1". The order
        // is by characters, which puts "T10" before "T2".
        return bk_lower(text_of(*a, "label").value_or("")) < bk_lower(text_of(*b, "label").value_or(""));
      });
      Json list = Json::array();
      for (const Row* t : rows) list.push(*t);
      return MockResponse::ok(list);
    });
  }
  if (!server.handles("GET", "/floor/sections")) {
    server.on("GET", "/floor/sections", [h](MockRequest& r) {
      r.require_cap(cap::floor_layout_read);
      const std::string branch = Bookings::branch_query(r);
      r.require_branch(branch);
      std::vector<const Row*> rows;
      for (const Row& s : h->db->table("floor_sections").view()) {
        if (text_of(s, "branch_id") == std::optional<std::string>(branch)) rows.push_back(&s);
      }
      std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
        // The branch's own order comes first; the name, in lower case, settles only equal
        // positions.
        if (int_of(*a, "ordering") != int_of(*b, "ordering")) return int_of(*a, "ordering") < int_of(*b, "ordering");
        return bk_lower(text_of(*a, "name").value_or("")) < bk_lower(text_of(*b, "name").value_or(""));
      });
      Json list = Json::array();
      for (const Row* s : rows) list.push(*s);
      return MockResponse::ok(list);
    });
  }
}

}  // namespace palvo::app::mock
