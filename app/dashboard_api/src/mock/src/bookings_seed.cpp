// The seeded bookings of the week around the seed's day and each branch's
// booking rules.
#include "palvo/app/mock/bookings_seed.h"
#include "palvo/text.h"

#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/phone.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/mock/sell_seed.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

namespace palvo::app::mock {

namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;

// The order here is the order in which the drawn rows are added. It settles which branch comes
// first among bookings that start at the same moment, since the final sort is stable.
const char* const kBranchKeys[] = {"heliopolis", "maadi", "new-cairo", "zamalek"};

// Adds civil days through sys_days, so month and year ends roll over: 2026-10-30 with offset 3
// gives 2026-11-02. Noon UTC is handed to the Cairo conversion because Cairo runs ahead of UTC by
// a few hours at most, so the date can't slip to a neighbour. The text must be a readable date, as
// the result of the read is used unchecked.
std::string day_offset(const std::string& today, int offset) {
  const BookingDate p = *read_booking_date(today);
  const auto sd = std::chrono::sys_days(std::chrono::year(p.y) / std::chrono::month(static_cast<unsigned>(p.m)) /
                                        std::chrono::day(static_cast<unsigned>(p.d))) +
                  days(offset);
  const std::chrono::year_month_day n(sd);
  return MockClock::cairo_date(utc(static_cast<int>(n.year()), static_cast<int>(static_cast<unsigned>(n.month())),
                                   static_cast<int>(static_cast<unsigned>(n.day())), 12));
}

// ---- The seed ----------------------------------------------------------------------------------------

struct Maker {
  // Held by reference, so the seed has to outlive the maker.
  const MockSeed& seed;
  // Table id to the time spans held on it. Only the automatic table choice in make reads these; a
  // booking that names its tables adds its span without looking.
  std::map<std::string, std::vector<std::pair<Instant, Instant>>> claims;
  std::vector<Json> rows;

  // One booking as written, in Cairo local time. The customer is an index into the seed's
  // customers, not an id, and guest is the name used when there is none. Empty labels with
  // needs_table false ask make to pick a table.
  struct Args {
    std::string branch, date;
    int n = 0, hour = 0, minute = 0;
    int64_t party = 2;
    std::string status;
    std::optional<int> customer;
    std::string guest;
    std::vector<std::string> labels;
    bool needs_table = false;
    int duration = 90;
    std::optional<std::string> notes;
    std::string source = "host";
    // A scene of the floor's morning: its moments lie where the floor's own
    // lie for the seed's start (its seated party's ticket opens as it sits).
    bool morning = false;
  };

  // Only a manager pinned to exactly this one branch counts, and the first in seed order wins. An
  // empty result means none was found, and make then leaves created_by out.
  std::string manager_of(const std::string& branch) const {
    const std::string id = MockSeed::branch_id_of(branch);
    for (const Json& e : seed.employees()) {
      if (text_of(e, "role") != std::optional<std::string>("branch_manager")) continue;
      const auto ids = booking_texts(e, "branch_ids");
      if (ids.size() == 1 && ids[0] == id) return text_of(e, "user_id").value_or("");
    }
    return "";
  }

  // Eleven digits: "01", a third digit from the list, then eight drawn ones. The draws come from
  // the caller's stream, so changing how many are taken changes whatever that stream yields
  // afterwards.
  static std::string guest_phone(MockRandom& rng) {
    static const std::vector<std::string> thirds = {"0", "1", "2", "5"};
    std::string p = "01" + rng.pick(thirds);
    for (int i = 0; i < 8; ++i) p += static_cast<char>('0' + rng.next_int(10));
    return p;
  }

  // Turns one written booking into a row and claims its tables. The order of calls matters: a
  // booking sees only the claims made before it, so earlier calls get first pick of the tables.
  void make(const Args& a, MockRandom* rng) {
    const BookingDate p = *read_booking_date(a.date);
    const Instant written = MockClock::from_cairo(p.y, p.m, p.d, a.hour, a.minute);
    const auto at = [&](Instant moment) {
      return a.morning ? sell_morning_at(seed.now(), moment).value_or(moment) : moment;
    };
    // A morning run earlier than written moves the booking's start; it lasts
    // its length all the same (its party may have left before its end).
    const Instant start = at(written);
    const Instant end = start + minutes(a.duration);
    const Json* customer = nullptr;
    // An index past the end of the seeded customers counts as no customer, and the name then comes
    // from guest.
    if (a.customer && *a.customer < static_cast<int>(seed.customers().size()))
      customer = &seed.customers()[static_cast<size_t>(*a.customer)];
    const std::string name = customer ? text_of(*customer, "name").value_or("") : a.guest;
    std::string phone = customer ? text_of(*customer, "phone").value_or("") : "";
    // The hand-written bookings pass no stream, so their phone comes from one keyed by the booking
    // number and stays the same from run to run. Drawn bookings take it from their day's own
    // stream. A known customer without a phone gets one this way too.
    if (phone.empty()) {
      MockRandom own(fnv("g:" + std::to_string(a.n), kScopeSeed));
      phone = guest_phone(rng ? *rng : own);
    }
    std::vector<std::string> labels = a.labels;
    // Runs for every status, so a cancelled or missed booking may show a table as well; it just
    // doesn't claim it further down.
    if (labels.empty() && !a.needs_table) {
      struct Candidate {
        std::string label;
        int seats;
        size_t order;
      };
      std::vector<Candidate> candidates;
      size_t order = 0;
      for (const SeedFloorTable& t : seed_floor_tables()) {
        if (t.branch != a.branch || !t.active || t.retired) continue;
        candidates.push_back({t.label, t.seats, order++});
      }
      // Tries the smallest table that fits first, and the stable sort keeps the floor's order
      // among equal sizes. With seats 2, 4, 4 and 6, a party of 3 tries the two fours in floor
      // order and then the six.
      std::stable_sort(candidates.begin(), candidates.end(),
                       [](const Candidate& x, const Candidate& y) { return x.seats < y.seats; });
      for (const auto& c : candidates) {
        if (c.seats < a.party) continue;
        const auto& held = claims[MockSeed::floor_table_id(a.branch, c.label)];
        // Spans are half open: 19:30 to 21:00 and 21:00 to 22:30 share a table, while a start at
        // 20:30 clashes with the first. If every fitting table clashes, labels stays empty.
        const bool clash = std::any_of(held.begin(), held.end(), [&](const auto& iv) {
          return iv.first < end && start < iv.second;
        });
        if (!clash) {
          labels = {c.label};
          break;
        }
      }
    }
    std::vector<std::string> ids;
    for (const auto& l : labels) ids.push_back(MockSeed::floor_table_id(a.branch, l));
    // Completed, cancelled and no-show bookings hold nothing, so a later call may be given the
    // same table at the same time.
    const bool active = a.status == "confirmed" || a.status == "seated";
    if (active) {
      for (const auto& id : ids) claims[id].push_back({start, end});
    }
    // Spreads the writing times by booking number: for n = 6 that is 2 days and 27 hours, so 75
    // hours before the start.
    Instant created = start - days(a.n % 4) - hours(26 + a.n % 5);
    // A booking some days ahead can still come out as written in the future; it is then set to an
    // hour before the seed's now.
    if (created > seed.now()) created = seed.now() - hours(1);

    Json row = Json::object();
    // The id rests on branch, date and number, so n must be unique within one branch's day.
    row.add("id", mock_uuid("booking:" + a.branch + ":" + a.date + ":" + std::to_string(a.n)));
    row.add("branch_id", MockSeed::branch_id_of(a.branch));
    if (customer) row.add("customer_id", text_of(*customer, "id").value_or(""));
    row.add("guest_name", name);
    row.add("guest_phone", phone_canonical(phone).value_or(phone));
    row.add("locale", customer ? text_of(*customer, "locale").value_or("ar") : std::string("ar"));
    row.add("party_size", a.party);
    row.add("starts_at", iso(start));
    row.add("ends_at", iso(end));
    // The same 30 minutes as hold_minutes in the seeded rules; change the two together.
    row.add("held_from", iso(start - minutes(30)));
    row.add("status", a.status);
    row.add("source", a.source);
    row.add("phone_verified", a.source == "public");
    row.add("table_ids", booking_text_list(ids));
    row.add("table_labels", booking_text_list(labels));
    // Taken from the tables found, not from the request's flag, so a booking for which no table
    // was free is also marked as needing one.
    row.add("needs_table", ids.empty());
    if (a.notes) row.add("notes", *a.notes);
    if (a.source == "host") {
      const std::string by = manager_of(a.branch);
      if (!by.empty()) row.add("created_by", by);
    }
    row.add("created_at", iso(created));
    row.add("updated_at", iso(created));
    // Both moments are counted from the written start and then moved by at() on their own, so they
    // follow the floor's morning even when it is squeezed. Unmoved, the 9:00 booking of 60 minutes
    // sits at 9:02 and completes at 9:50.
    if (a.status == "seated" || a.status == "completed") row.add("seated_at", iso(at(written + minutes(2))));
    if (a.status == "completed") row.add("completed_at", iso(at(written + minutes(a.duration - 10))));
    if (a.status == "no_show") row.add("no_show_at", iso(start + minutes(20)));
    if (a.status == "cancelled") row.add("cancelled_at", iso(start - hours(5)));
    // A seated party's first table carries the open ticket the sales seed put there.
    if (a.status == "seated" && !labels.empty()) row.add("open_ticket_id", SellIds::ticket(a.branch, labels.front()));
    rows.push_back(std::move(row));
  }
};

// Writes seven bookings by hand for Heliopolis on the seed's day, then draws the rest for each
// branch from three days before to three days after. The draws are keyed by branch and date, so
// the same seed day gives the same rows.
std::vector<Json> seeded_bookings(const MockSeed& seed) {
  Maker mk{seed, {}, {}};
  const std::string today = MockClock::cairo_date(seed.now());
  // The extra step runs after the common fields are set, so it can override any of them, such as
  // the length, the source or the notes.
  auto fixed = [&](int n, int h, int mi, int64_t party, const char* status, std::optional<int> customer,
                   std::vector<std::string> labels, auto&& extra) {
    Maker::Args a;
    a.branch = "heliopolis";
    a.date = today;
    a.n = n;
    a.hour = h;
    a.minute = mi;
    a.party = party;
    a.status = status;
    a.customer = customer;
    a.labels = std::move(labels);
    extra(a);
    mk.make(a, nullptr);
  };
  auto none = [](Maker::Args&) {};
  // The morning's first two parties came and sat as the floor's morning ran
  // (the second at the ticket open on T1); a demo started before the
  // branches opened finds both still to come.
  const BookingDate day = *read_booking_date(today);
  const bool morning_run = sell_morning_at(seed.now(), MockClock::from_cairo(day.y, day.m, day.d, 9, 30)).has_value();
  fixed(1, 9, 0, 2, morning_run ? "completed" : "confirmed", 21, {"T4"}, [&](Maker::Args& a) {
    a.duration = 60;
    a.morning = morning_run;
  });
  fixed(2, 9, 30, 3, morning_run ? "seated" : "confirmed", 0, {"T1"}, [&](Maker::Args& a) {
    a.notes = "Birthday \xE2\x80\x94 bring the candle with the cake.";
    a.morning = morning_run;
  });
  fixed(3, 9, 45, 2, "confirmed", 5, {"T3"}, none);
  fixed(4, 10, 15, 4, "confirmed", 9, {"T6"}, [](Maker::Args& a) { a.source = "public"; });
  // No labels and needs_table set: the table search is skipped and the row goes out without a
  // table.
  fixed(5, 13, 0, 6, "confirmed", std::nullopt, {}, [](Maker::Args& a) {
    a.guest = "Hany Mansour";
    a.needs_table = true;
    a.notes = "Business lunch, needs a quiet corner.";
  });
  // No labels but needs_table left false, so make picks the table for 19:30 to 21:00 itself.
  fixed(6, 19, 30, 2, "confirmed", 14, {}, [](Maker::Args& a) {
    a.source = "public";
    a.notes = "Window seat if possible.";
  });
  fixed(7, 20, 0, 4, "cancelled", 30, {}, none);

  const auto& first = seed_customer_first_names();
  const auto& last = seed_customer_family_names();
  const std::vector<std::string> past = {"completed", "no_show", "cancelled"};
  // Weights out of 20: 70 percent completed, 15 percent no-show and 15 percent cancelled.
  const double past_w[] = {14, 3, 3};
  const std::vector<int64_t> parties = {2, 3, 4, 5, 6};
  const double party_w[] = {9, 4, 6, 2, 2};
  for (const char* branch : kBranchKeys) {
    for (int i = -3; i <= 3; ++i) {
      // This day is already written by hand above, and drawn rows would reuse its numbers and so
      // its ids.
      if (i == 0 && std::string_view(branch) == "heliopolis") continue;
      const std::string date = day_offset(today, i);
      // One stream for each branch and day keeps a change in one day from touching another. Within
      // a day the order of draws is fixed: an added or moved draw changes everything after it.
      MockRandom rng(fnv("sell-bookings:" + std::string(branch) + ":" + date, kScopeSeed));
      // Three to five bookings on a past day, two to four on the seed's day and later.
      const int count = static_cast<int>(rng.next_int(3)) + (i < 0 ? 3 : 2);
      std::set<int> taken;
      for (int j = 1; j <= count; ++j) {
        int d = 0;
        do {
          // d counts half hours from midnight: 24 is 12:00, 25 is 12:30 and 42 is 21:00. Slots
          // already taken that day are drawn again; with at most five bookings and at least 18
          // slots the loop finds a free one.
          d = i == 0 ? 25 + static_cast<int>(rng.next_int(18)) : 24 + static_cast<int>(rng.next_int(19));
        } while (taken.count(d));
        taken.insert(d);
        Maker::Args a;
        a.branch = branch;
        a.date = date;
        a.n = j;
        a.hour = d / 2;
        a.minute = d % 2 ? 30 : 0;
        a.status = i < 0 ? rng.weighted(past, past_w) : (rng.next_double() < 0.12 ? "cancelled" : "confirmed");
        const bool known = rng.next_double() < 0.7;
        a.party = rng.weighted(parties, party_w);
        if (known) {
          a.customer = static_cast<int>(rng.next_double() * 40);
        } else {
          // The name lists must hold at least 30 first names and 22 family names for these
          // indexes.
          a.guest = first[static_cast<size_t>(rng.next_int(30))] + " " + last[static_cast<size_t>(rng.next_int(22))];
        }
        a.source = rng.next_double() < 0.3 ? "public" : "host";
        mk.make(a, &rng);
      }
    }
  }
  // Rows were added by branch and day; this puts them in order of start, and equal starts keep the
  // order they were added in.
  std::stable_sort(mk.rows.begin(), mk.rows.end(), [](const Json& a, const Json& b) {
    return booking_instant(a, "starts_at") < booking_instant(b, "starts_at");
  });
  return mk.rows;
}

// One entry per weekday, with 5 as Friday, so the count starts at Sunday. A late Friday closes at
// 01:00, which is earlier than its opening as text: the day runs past midnight.
Json hours_list(const char* open, const char* close, bool late_friday) {
  Json hours = Json::array();
  for (int dow = 0; dow < 7; ++dow) {
    Json h = Json::object();
    h.add("dow", dow);
    const bool friday = late_friday && dow == 5;
    h.add("open", friday ? "13:00" : open);
    h.add("close", friday ? "01:00" : close);
    hours.push(std::move(h));
  }
  return hours;
}

// An unset no-show, reminder or covers value leaves its key out of the row instead of writing
// null. The blackout date is a fixed day here and is moved by mock_put_booking_settings.
std::vector<Json> seeded_settings() {
  struct S {
    const char* key;
    bool enabled, otp;
    int slot;
    std::optional<int> no_show, reminder, covers;
    std::vector<std::string> blackouts;
  };
  const std::vector<S> seeds = {{"heliopolis", true, true, 30, 20, 120, 16, {"2026-10-31"}},
                                {"maadi", true, false, 30, std::nullopt, 120, std::nullopt, {}},
                                {"new-cairo", true, false, 15, 20, std::nullopt, std::nullopt, {}},
                                {"zamalek", false, false, 30, 20, 120, std::nullopt, {}}};
  std::vector<Json> out;
  for (const auto& s : seeds) {
    Json r = Json::object();
    r.add("branch_id", MockSeed::branch_id_of(s.key));
    r.add("enabled", s.enabled);
    r.add("require_otp", s.otp);
    r.add("slot_minutes", s.slot);
    r.add("default_duration_minutes", 90);
    r.add("hold_minutes", 30);
    r.add("horizon_days", 30);
    r.add("lead_time_minutes", 60);
    r.add("min_party", 1);
    r.add("max_party", 8);
    if (s.no_show) r.add("auto_no_show_minutes", *s.no_show);
    if (s.reminder) r.add("reminder_lead_minutes", *s.reminder);
    if (s.covers) r.add("max_covers_per_slot", *s.covers);
    r.add("blackout_dates", booking_text_list(s.blackouts));
    r.add("hours", hours_list("09:00", "23:00", true));
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace

// A missing or unreadable value gives the epoch, so such a row sorts before all dated ones.
Instant booking_instant(const Json& row, const char* key) {
  const auto t = text_of(row, key);
  const auto parsed = t ? parse_iso(*t) : std::nullopt;
  return parsed.value_or(Instant{});
}

// A missing key or a value that is no array gives an empty list, and entries that are not strings
// are skipped.
std::vector<std::string> booking_texts(const Json& row, const char* key) {
  std::vector<std::string> out;
  const Json* v = member(row, key);
  if (v == nullptr || !v->is_array()) return out;
  for (const Json& x : v->items()) {
    if (x.is_string()) out.push_back(x.text());
  }
  return out;
}

Json booking_text_list(const std::vector<std::string>& xs) {
  Json a = Json::array();
  for (const auto& x : xs) a.push(x);
  return a;
}

// Refuses a wrong shape, a month outside 1 to 12 or a day outside 1 to 31, but rolls a day past
// the month's end forward: 2026-02-31 reads as 2026-03-03. Callers get a real calendar date, not
// always the one written.
std::optional<BookingDate> read_booking_date(const std::string& text) {
  if (!palvo::text::matches_shape(text, "9999-99-99")) return std::nullopt;
  const BookingDate p{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2))};
  if (p.m < 1 || p.m > 12 || p.d < 1 || p.d > 31) return std::nullopt;
  const auto sd = std::chrono::sys_days(std::chrono::year(p.y) / std::chrono::month(static_cast<unsigned>(p.m)) /
                                        std::chrono::day(1)) +
                  days(p.d - 1);
  const std::chrono::year_month_day n(sd);
  return BookingDate{static_cast<int>(n.year()), static_cast<int>(static_cast<unsigned>(n.month())),
             static_cast<int>(static_cast<unsigned>(n.day()))};
}

// Rules that start switched off, with the same hours on Friday as on other days. They are built as
// a row and read through from_json, so they take the same path as stored JSON.
api::BookingSettings mock_default_booking_settings(const std::string& branch_id) {
  Json r = Json::object();
  r.add("branch_id", branch_id);
  r.add("enabled", false);
  r.add("require_otp", true);
  r.add("slot_minutes", 30);
  r.add("default_duration_minutes", 90);
  r.add("hold_minutes", 15);
  r.add("horizon_days", 30);
  r.add("lead_time_minutes", 60);
  r.add("min_party", 1);
  r.add("max_party", 12);
  r.add("auto_no_show_minutes", 30);
  r.add("reminder_lead_minutes", 120);
  r.add("blackout_dates", Json::array());
  r.add("hours", hours_list("12:00", "23:00", false));
  return api::BookingSettings::from_json(r);
}

std::vector<Json> mock_seeded_bookings(const MockSeed& seed) { return seeded_bookings(seed); }

void mock_put_booking_settings(MockDb& db) {
  // The bookings handlers that read these rules are this seed's, so its rules
  // hold for the seeded branches even when another demo module wrote a row of
  // its own first; only that row's on/off switch is kept as it says.
  MockTable& settings = db.table("booking_settings");
  // The blackout day is a date ahead of the seed's day: it moves with the demo's days.
  for (const Json& seeded : moved_rows(seeded_settings(), demo_shift(db))) {
    const auto branch = text_of(seeded, "branch_id");
    Row* row = settings.first_where([&](const Row& r) { return text_of(r, "branch_id") == branch; });
    if (row == nullptr) {
      settings.put(seeded);
      continue;
    }
    // Overwrites key by key in place. Keys the seeded row leaves out keep the value the row had,
    // and enabled is written only where the row has none.
    for (const auto& [k, v] : seeded.members()) {
      if (k == "enabled" && member(*row, k) != nullptr) continue;
      set_member(*row, k, v);
    }
  }
  // The rows were edited through pointers and not through put, so the table's indexes are rebuilt
  // once at the end.
  settings.reindex();
}

}  // namespace palvo::app::mock
