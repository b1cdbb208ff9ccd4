// The booking routes of the demo over a fresh demo database: the seeded day,
// the status moves and what they do to the floor, availability and the
// choice of tables, create with its refusals, and the booking rules.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/people/bookings_mocks.h"
#include "palvo/app/people/people_mocks.h"
#include "palvo/app/mock/sell_seed.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace palvo::app::mock {
namespace {

struct BookingReply {
  int status = 0;
  Json body;
  std::string error() const { return text_of(body, "error").value_or(""); }
};

std::string booking_id(int n) {
  return mock_uuid("booking:heliopolis:2026-10-08:" + std::to_string(n));
}

class BookingsDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_people_mocks(*server, *db);
    register_bookings_mocks(*server, *db);
  }
  BookingReply call(const std::string& method, const std::string& path,
             const std::vector<std::pair<const char*, std::string>>& query = {}, std::optional<Json> body = std::nullopt,
             Persona as = Persona::owner) {
    ApiRequest r{method, path, {}, std::move(body), {}, {}};
    for (const auto& [k, v] : query) r.query.set(k, {v});
    const MockResponse m = server->dispatch(r, as);
    BookingReply out{m.status, Json()};
    auto parsed = json::parse(m.body);
    if (parsed.ok()) out.body = parsed.value();
    return out;
  }
  BookingReply day(const std::string& date = "2026-10-08") {
    return call("GET", "/bookings", {{"branch_id", SeedIds::heliopolis()}, {"date", date}});
  }
  Json create_body(int64_t party, const std::string& starts) {
    Json b = Json::object();
    b.add("branch_id", SeedIds::heliopolis());
    b.add("guest_name", "  Laila Samir ");
    b.add("guest_phone", "0100 123 4567");
    b.add("party_size", party);
    b.add("starts_at", starts);
    return b;
  }
  static std::string t(const Json& row, const char* key) { return text_of(row, key).value_or(""); }
  const Row* table(const char* label) { return db->table("floor_tables").find(MockSeed::floor_table_id("heliopolis", label)); }

  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

// At whatever hour the demo starts, the bookings that have begun lie behind
// the start, and a seated party sits at the open ticket it names, on its table.
TEST(BookingsDemoStart, ABegunBookingLiesBehindTheStartAndSitsAtItsTicket) {
  for (const auto& [hour, minute] : {std::pair{5, 10}, std::pair{7, 20}, std::pair{7, 45}, std::pair{8, 30},
                                     std::pair{9, 15}, std::pair{9, 40}, std::pair{10, 0}, std::pair{16, 0},
                                     std::pair{23, 50}}) {
    const Instant at = MockClock::from_cairo(2027, 1, 4, hour, minute);
    SCOPED_TRACE(iso(at));
    auto db = std::make_shared<MockDb>(MockClock(at), std::make_shared<MockSeed>(at));
    load_sell_seed(*db);
    const std::string now = iso(at);
    size_t seated = 0;
    for (const Row& b : db->table("bookings").view()) {
      const std::string status = text_of(b, "status").value_or("");
      if (status != "seated" && status != "completed") continue;
      for (const char* key : {"starts_at", "seated_at", "completed_at"}) {
        if (const auto when = text_of(b, key)) EXPECT_LE(*when, now) << key << " of " << text_of(b, "id").value_or("");
      }
      if (status != "seated") continue;
      ++seated;
      const Row* ticket = db->table("open_tickets").find(text_of(b, "open_ticket_id").value_or(""));
      ASSERT_NE(ticket, nullptr) << "the seated party's ticket";
      const Row* table = db->table("floor_tables").find(text_of(*ticket, "table_id").value_or(""));
      ASSERT_NE(table, nullptr);
      EXPECT_EQ(text_of(*table, "status"), "seated");
      ASSERT_FALSE(member(b, "table_ids")->items().empty());
      EXPECT_EQ(std::optional<std::string>(member(b, "table_ids")->items().front().text()), text_of(*ticket, "table_id"));
    }
    // The morning's seated party is there once the morning has run (its
    // ticket's first round fired, 26 minutes in, after the doors opened at 07:00).
    EXPECT_EQ(seated, hour * 60 + minute > 7 * 60 + 26 ? 1u : 0u);
  }
}

TEST_F(BookingsDemo, TheDemoDayHoldsTheSevenFixedBookings) {
  const BookingReply r = day();
  ASSERT_EQ(r.status, 200);
  const auto& list = r.body.items();
  ASSERT_EQ(list.size(), 7u);
  const char* starts[] = {"06:00", "06:30", "06:45", "07:15", "10:00", "16:30", "17:00"};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(t(list[i], "starts_at").substr(11, 5), starts[i]);
  EXPECT_EQ(t(list[1], "status"), "seated");
  // The walk-in lunch has no table; the evening couple gets the first free two-seater.
  EXPECT_TRUE(list[4].find("needs_table")->as_bool());
  EXPECT_EQ(list[5].find("table_labels")->items()[0].text(), "T3");
  EXPECT_EQ(list[6].find("table_labels")->items()[0].text(), "T1");
  EXPECT_EQ(t(*table("T1"), "status"), "seated");
  // The seated party points at the open ticket on its table; no other booking has one.
  for (int n = 1; n <= 7; ++n) {
    const Row* b = db->table("bookings").find(booking_id(n));
    ASSERT_NE(b, nullptr) << n;
    const Json* ticket = member(*b, "open_ticket_id");
    if (n == 2) {
      ASSERT_NE(ticket, nullptr);
      EXPECT_EQ(ticket->text(), SellIds::ticket("heliopolis", "T1"));
    } else {
      EXPECT_EQ(ticket, nullptr) << n;
    }
  }
  // The day before and after have bookings too; a malformed date is refused.
  EXPECT_FALSE(day("2026-10-07").body.items().empty());
  EXPECT_EQ(day("2026-10-8").status, 400);
}

// The day's export counts against the export limit once the branch is
// allowed, before its date is read: one refused for a malformed date has used
// its place.
TEST_F(BookingsDemo, TheDaysExportIsThrottled) {
  const auto exported = [this](const std::string& date) {
    ApiRequest r{"GET", "/bookings", {}, std::nullopt, {}, {}};
    r.query.set("branch_id", {SeedIds::heliopolis()});
    r.query.set("date", {date});
    r.headers.set("x-palvo-export", "1");
    return server->dispatch(r, Persona::owner).status;
  };
  EXPECT_EQ(exported("2026-10-8"), 400);
  for (int i = 0; i < 9; ++i) ASSERT_EQ(exported("2026-10-08"), 200) << i;
  EXPECT_EQ(exported("2026-10-08"), 429);
  EXPECT_EQ(db->table("export_hits").length(), 10u);
  EXPECT_EQ(day().status, 200);  // the page's own read is never counted
}

TEST_F(BookingsDemo, StatusMovesFollowTheirRules) {
  struct Case {
    int booking;
    const char* action;
    int status;
    const char* after;  // the booking's status after, or the refusal
  };
  const Case cases[] = {
      {2, "no-show", 409, "Conflict: The party was seated \xE2\x80\x94 cancel the booking if they left"},
      {2, "seat", 200, "seated"},
      {3, "complete", 409, "Conflict: Only a seated booking can be completed"},
      {3, "seat", 200, "seated"},
      {3, "complete", 200, "completed"},
      {3, "cancel", 409, "Conflict: Booking is already completed"},
      {4, "no-show", 200, "no_show"},
      {4, "seat", 409, "Conflict: Booking is no_show"},
      {6, "cancel", 200, "cancelled"},
      {6, "cancel", 200, "cancelled"},
  };
  for (const Case& c : cases) {
    const BookingReply r = call("POST", "/bookings/" + booking_id(c.booking) + "/" + c.action, {}, Json::object());
    EXPECT_EQ(r.status, c.status) << c.booking << " " << c.action;
    EXPECT_EQ(r.status == 200 ? t(r.body, "status") : r.error(), c.after) << c.booking << " " << c.action;
  }
  // Seating took the table of booking 3; completing it gave the table back.
  EXPECT_EQ(t(*table("T3"), "status"), "free");
  EXPECT_EQ(call("POST", "/bookings/nope/seat").status, 404);
}

TEST_F(BookingsDemo, ActionsNeedTheRightAndTheBranch) {
  const BookingReply limited = call("POST", "/bookings/" + booking_id(3) + "/seat", {}, Json::object(), Persona::limited);
  EXPECT_EQ(limited.status, 403);
  const BookingReply other = call("GET", "/bookings", {{"branch_id", SeedIds::heliopolis()}}, std::nullopt, Persona::kelmoOnly);
  EXPECT_EQ(other.status, 403);
  EXPECT_EQ(call("GET", "/bookings", {{"branch_id", ""}}).error(),
            "Bad request: Query deserialize error: missing field `branch_id`");
  EXPECT_EQ(call("GET", "/bookings/" + mock_uuid("no such booking")).error(), "Not found: Booking not found");
  // A booking whose table went from the floor names it "?" and still has its table.
  const std::string id = booking_id(3);
  const Row* b = db->table("bookings").find(id);
  ASSERT_NE(b, nullptr);
  const auto tables = member(*b, "table_ids")->items();
  ASSERT_FALSE(tables.empty());
  db->table("floor_tables").remove(tables.front().text());
  const BookingReply gone = call("GET", "/bookings/" + id);
  ASSERT_EQ(gone.status, 200);
  EXPECT_EQ(member(gone.body, "table_labels")->items().front().text(), "?");
  EXPECT_FALSE(member(gone.body, "needs_table")->as_bool());
}

TEST_F(BookingsDemo, AvailabilityFollowsTheHoursAndTheTables) {
  // 2026-10-09 is a Friday: 13:00 to 01:00 Cairo time, 30-minute steps, 90-minute bookings.
  const BookingReply fri = call("GET", "/bookings/availability",
                         {{"branch_id", SeedIds::heliopolis()}, {"date", "2026-10-09"}, {"party_size", "2"}});
  ASSERT_EQ(fri.status, 200);
  const auto& slots = fri.body.find("slots")->items();
  ASSERT_EQ(slots.size(), 22u);
  EXPECT_EQ(t(slots.front(), "starts_at"), "2026-10-09T10:00:00.000Z");
  EXPECT_EQ(t(slots.back(), "starts_at"), "2026-10-09T20:30:00.000Z");
  // The blackout date has no slots; a party below one is refused.
  EXPECT_TRUE(call("GET", "/bookings/availability",
                   {{"branch_id", SeedIds::heliopolis()}, {"date", "2026-10-31"}, {"party_size", "2"}})
                  .body.find("slots")
                  ->items()
                  .empty());
  EXPECT_EQ(call("GET", "/bookings/availability",
                 {{"branch_id", SeedIds::heliopolis()}, {"date", "2026-10-09"}, {"party_size", "0"}})
                .error(),
            "Bad request: party_size must be at least 1");
}

TEST(BookingsSeed, ASwitchStoredFirstGainsTheRulesAndKeepsItsWord) {
  auto db = std::make_shared<MockDb>();
  Json row = Json::object();
  row.add("id", SeedIds::heliopolis());
  row.add("branch_id", SeedIds::heliopolis());
  row.add("enabled", false);
  db->table("booking_settings").put(row);
  load_sell_seed(*db);
  load_sell_seed(*db);
  ASSERT_EQ(db->table("booking_settings").length(), 4u);
  const Row& stored = *db->table("booking_settings").find(SeedIds::heliopolis());
  const api::BookingSettings s = api::BookingSettings::from_json(stored);
  EXPECT_FALSE(s.enabled);
  EXPECT_EQ(s.default_duration_minutes, 90);
  EXPECT_EQ(s.hours.size(), 7u);
}

TEST(BookingsBestFit, SmallestTableElsePairOfOneSection) {
  const std::vector<MockTableEntry> tables = {
      {"a", "T1", 4, "main"}, {"b", "T2", 4, "main"}, {"c", "T3", 2, "main"}, {"d", "T4", 4, "terrace"}};
  EXPECT_EQ(mock_best_fit(tables, 2, std::nullopt), std::vector<std::string>{"c"});
  EXPECT_EQ(mock_best_fit(tables, 3, std::string("terrace")), std::vector<std::string>{"d"});
  // Five: 4 + 2 wastes one seat, 4 + 4 three.
  EXPECT_EQ(mock_best_fit(tables, 5, std::nullopt), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(mock_best_fit(tables, 11, std::nullopt), std::nullopt);
}

TEST_F(BookingsDemo, CreatePicksATableAndRefusesWhatCannotFit) {
  const BookingReply made = call("POST", "/bookings", {}, create_body(4, "2026-10-09T17:00:00.000Z"));
  ASSERT_EQ(made.status, 201) << made.error();
  EXPECT_EQ(t(made.body, "guest_name"), "Laila Samir");
  EXPECT_EQ(t(made.body, "guest_phone"), "201001234567");
  EXPECT_EQ(t(made.body, "status"), "confirmed");
  ASSERT_EQ(made.body.find("table_ids")->items().size(), 1u);
  // The first customer's phone links the booking to them.
  EXPECT_EQ(t(made.body, "customer_id"), MockSeed::customer_id(0));

  EXPECT_EQ(call("POST", "/bookings", {}, create_body(40, "2026-10-09T17:00:00.000Z")).error(),
            "Conflict: No table seats 40 at that time");
  Json forced = create_body(40, "2026-10-09T17:00:00.000Z");
  forced.add("force", true);
  const BookingReply waiting = call("POST", "/bookings", {}, forced);
  EXPECT_EQ(waiting.status, 201);
  EXPECT_TRUE(waiting.body.find("needs_table")->as_bool());

  // The table just given is held for that time, even when forced.
  Json clash = create_body(2, "2026-10-09T17:30:00.000Z");
  Json ids = Json::array();
  ids.push(made.body.find("table_ids")->items()[0]);
  clash.add("table_ids", ids);
  clash.add("force", true);
  EXPECT_EQ(call("POST", "/bookings", {}, clash).error(), "Conflict: That table is already booked for this time");
  // Over by now: refused with a code the dashboard has its own words for.
  const BookingReply gone = call("POST", "/bookings", {}, create_body(2, "2026-10-08T05:00:00.000Z"));
  EXPECT_EQ(gone.error(), "That time has already passed");
  EXPECT_EQ(text_of(gone.body, "code"), std::optional<std::string>("BOOKING_TIME_PASSED"));
}

// A guest phone that the phone rule refuses books nothing, and leaves an
// existing booking as it was; one it accepts is kept in its canonical form.
TEST_F(BookingsDemo, AGuestPhoneMustPassThePhoneRule) {
  const size_t before = db->table("bookings").length();
  for (const char* phone : {"12", "0100 123 456", "2010012345678"}) {
    Json bad = create_body(2, "2026-10-09T17:00:00.000Z");
    set_member(bad, "guest_phone", Json(phone));
    const BookingReply r = call("POST", "/bookings", {}, bad);
    EXPECT_EQ(r.status, 400) << phone;
    EXPECT_EQ(r.error(), "Bad request: phone number looks invalid") << phone;
  }
  EXPECT_EQ(db->table("bookings").length(), before);

  const std::string id = booking_id(6);
  const std::string stored = json::write(*db->table("bookings").find(id));
  Json patch = Json::object();
  patch.add("guest_phone", "12");
  patch.add("notes", "window seat");
  const BookingReply refused = call("PATCH", "/bookings/" + id, {}, patch);
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.error(), "Bad request: phone number looks invalid");
  EXPECT_EQ(json::write(*db->table("bookings").find(id)), stored);
  set_member(patch, "guest_phone", Json("+20 111 222 3333"));
  const BookingReply kept = call("PATCH", "/bookings/" + id, {}, patch);
  ASSERT_EQ(kept.status, 200) << kept.error();
  EXPECT_EQ(t(kept.body, "guest_phone"), "201112223333");
}

TEST_F(BookingsDemo, SettingsAreReadCheckedAndReplaced) {
  const BookingReply got = call("GET", "/bookings/settings", {{"branch_id", SeedIds::heliopolis()}});
  ASSERT_EQ(got.status, 200);
  EXPECT_EQ(int_of(got.body, "max_covers_per_slot"), 16);
  struct Case {
    const char* key;
    Json value;
    const char* error;
  };
  Json twice = Json::array();
  for (int i = 0; i < 2; ++i) {
    Json h = Json::object();
    h.add("close", "23:00");
    h.add("dow", 5);
    h.add("open", "09:00");
    twice.push(h);
  }
  Json dotted = Json::array();
  Json h = Json::object();
  h.add("close", "23:00");
  h.add("dow", 1);
  h.add("open", "9.00");
  dotted.push(h);
  const Case cases[] = {
      {"slot_minutes", Json(20), "Bad request: slot_minutes must be 15, 30 or 60"},
      {"min_party", Json(10), "Bad request: party limits must satisfy 1 <= min_party <= max_party"},
      {"hours", twice, "Bad request: hours: day 5 listed twice"},
      {"hours", dotted, "Bad request: hours.open / hours.close must be HH:MM"},
  };
  const std::string stored = json::write(Json(db->table("booking_settings").view().front()));
  for (const Case& c : cases) {
    Json body = got.body;
    set_member(body, c.key, c.value);
    const BookingReply r = call("PUT", "/bookings/settings", {}, body);
    EXPECT_EQ(r.status, 400) << c.key;
    EXPECT_EQ(r.error(), c.error) << c.key;
  }
  // Without its opening hours or its blackout days a save is refused: it
  // would otherwise close every day or clear the days off.
  for (const char* missing : {"hours", "blackout_dates"}) {
    Json body = Json::object();
    for (const auto& [k, v] : got.body.members())
      if (k != missing) body.add(k, v);
    const BookingReply r = call("PUT", "/bookings/settings", {}, body);
    EXPECT_EQ(r.status, 400) << missing;
    EXPECT_EQ(r.error(), std::string("Bad request: Json deserialize error: missing field `") + missing + "`");
  }
  EXPECT_EQ(json::write(Json(db->table("booking_settings").view().front())), stored);
  // A body without the cap removes it: the row is replaced, not merged.
  Json body = Json::object();
  for (const auto& [k, v] : got.body.members()) {
    if (k != "max_covers_per_slot") body.add(k, v);
  }
  const BookingReply put = call("PUT", "/bookings/settings", {}, body);
  ASSERT_EQ(put.status, 200) << put.error();
  EXPECT_EQ(put.body.find("max_covers_per_slot"), nullptr);
  EXPECT_EQ(db->table("booking_settings").length(), 4u);
}

}  // namespace
}  // namespace palvo::app::mock
