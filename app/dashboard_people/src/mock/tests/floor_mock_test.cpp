// The floor routes of the demo over a fresh demo database: tables and
// sections made and refused, the layout save with its version check (all or
// nothing), a section removed without its tables, and the transfers.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/people/bookings_mocks.h"
#include "palvo/api/floor_transfers_api.h"
#include "palvo/api/open_tickets_api.h"
#include "palvo/app/people/people_mocks.h"
#include "palvo/app/mock/sell_seed.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace palvo::app::mock {
namespace {

// A reply as the tests read it. `body` stays a default Json when the answer is not JSON, so a
// status can be checked whatever the route sends back.
struct FloorReply {
  int status = 0;
  Json body;
  // Gives "" when the body carries no error text, so comparing it with a message fails plainly
  // instead of dereferencing nothing.
  std::string error() const { return text_of(body, "error").value_or(""); }
};

// GoogleTest builds a new fixture for each test, so tables, tickets and transfers changed in one
// test never reach the next.
class FloorDemo : public ::testing::Test {
 protected:
  // The server and the handlers work on the same `db` the fixture holds. That lets a test read
  // rows straight from the store and see what a route has just written, or has left alone.
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_people_mocks(*server, *db);
    register_bookings_mocks(*server, *db);
    register_floor_mocks(*server, *db);
  }
  // Sends one request through the server's dispatch as the given persona. Refusals come back as a
  // status and a body like any other answer, so the tests compare them the same way.
  FloorReply call(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt,
                  const std::vector<std::pair<const char*, std::string>>& query = {}, Persona as = Persona::owner) {
    ApiRequest r{method, path, {}, std::move(body), {}, {}};
    // The query is filled in after the braces, since each value has to be wrapped as a one-element
    // list.
    for (const auto& [k, v] : query) r.query.set(k, {v});
    const MockResponse m = server->dispatch(r, as);
    FloorReply out{m.status, Json()};
    auto parsed = json::parse(m.body);
    if (parsed.ok()) out.body = parsed.value();
    return out;
  }
  // Reads the table through the GET route again at each call and returns a copy. A row taken
  // earlier is therefore a snapshot that keeps its old `updated_at`, which the stale-version
  // checks depend on. An unknown label gives a default Json, hence the is_object() checks in the
  // tests.
  Json table_row(const std::string& label) {
    const auto list = call("GET", "/floor/tables", std::nullopt, {{"branch_id", SeedIds::heliopolis()}});
    for (const Json& t : list.body.items()) {
      if (text_of(t, "label") == std::optional<std::string>(label)) return t;
    }
    return Json();
  }
  // One entry of a layout save. Just `x` and the version vary between calls; the other places and
  // sizes are fixed, so a save also gives the table these sizes. Without `expected` the version
  // key is left out altogether rather than sent as null.
  static Json position(const Json& t, double x, std::optional<std::string> expected) {
    Json p = Json::object();
    p.add("id", text_of(t, "id").value_or(""));
    p.add("pos_x", x);
    p.add("pos_y", 40.0);
    p.add("width", 100.0);
    p.add("height", 72.0);
    p.add("rotation", 0.0);
    if (expected) p.add("expected_updated_at", *expected);
    return p;
  }
  // Wraps the entries in one body for heliopolis, the same branch table_row() reads, so a save can
  // be checked with that helper.
  Json layout(std::vector<Json> positions) {
    Json b = Json::object();
    b.add("branch_id", SeedIds::heliopolis());
    Json list = Json::array();
    for (auto& p : positions) list.push(std::move(p));
    b.add("tables", std::move(list));
    return b;
  }
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

// A table's history: its live ticket newest, the seated dine-in orders with
// their totals, refusals before anything is worked out, and a table made in
// the dashboard answered with an empty history.
TEST_F(FloorDemo, TableHistoryOfLiveAndSettledSittings) {
  const std::string t1 = MockSeed::floor_table_id("heliopolis", "T1");
  const std::string path = "/floor/tables/" + t1 + "/history";
  const auto all = call("GET", path);
  ASSERT_EQ(all.status, 200) << json::write(all.body);
  // A reference into `all.body`; `all` has to stay alive for as long as `sittings` and `one` are
  // used.
  const auto& sittings = member(all.body, "sittings")->items();
  ASSERT_FALSE(sittings.empty());
  EXPECT_EQ(text_of(sittings.front(), "status"), std::optional<std::string>("open"));
  EXPECT_EQ(member(sittings.front(), "total_amount"), nullptr);
  // Works the totals out again from the rows to compare with the route's own sums. A sitting
  // without `total_amount` is still running and counts in neither figure.
  int64_t settled = 0, total = 0;
  const Json* one = nullptr;
  for (const Json& s : sittings) {
    if (member(s, "total_amount") == nullptr) continue;
    ++settled;
    total += int_of(s, "total_amount");
    if (one == nullptr) one = &s;
  }
  EXPECT_EQ(int_of(all.body, "settled_count"), settled);
  EXPECT_EQ(int_of(all.body, "total_minor"), total);
  EXPECT_EQ(text_of(all.body, "label"), std::optional<std::string>("T1"));
  // Within half an hour around one settled sitting: one sitting per 1/24 day.
  ASSERT_NE(one, nullptr);
  // Ten minutes before to twenty after make a window that is sure to hold this sitting's start,
  // whatever its time.
  const Instant at = *parse_iso(text_of(*one, "seated_at").value_or(""));
  const auto half = call("GET", path, std::nullopt,
                         {{"from", iso(at - std::chrono::minutes(10))}, {"to", iso(at + std::chrono::minutes(20))}});
  ASSERT_EQ(half.status, 200);
  // The rate is in hundredths: one sitting in 1/24 of a day is 24 a day, written 2400. The thirty
  // minutes asked for are 1/48 of a day and would give 4800, so the expected figure is that of a
  // full hour.
  EXPECT_EQ(int_of(half.body, "turns_per_day_x100"), int_of(half.body, "settled_count") * 2400);

  // Refusals, in their order.
  EXPECT_EQ(call("GET", path, std::nullopt, {}, Persona::noOrders).status == 200, false);
  // Equal ends are refused too: `from` has to be strictly earlier, so an empty window never
  // reaches the rate.
  const auto same = call("GET", path, std::nullopt, {{"from", iso(at)}, {"to", iso(at)}});
  EXPECT_EQ(same.status, 400);
  EXPECT_EQ(same.error(), "Bad request: `from` must be before `to`");
  // A well-formed id that belongs to no table, so the answer is 404 for the table and not a
  // complaint about the id's form.
  const auto missing = call("GET", "/floor/tables/" + mock_uuid("no such table") + "/history");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.error(), "Not found: table not found");

  Json fresh = Json::object();
  fresh.add("branch_id", SeedIds::heliopolis());
  fresh.add("label", "T77");
  const auto made = call("POST", "/floor/tables", fresh);
  ASSERT_EQ(made.status, 201);
  // No settled sitting means a count of 0 to divide by; the average and the rate have to come back
  // as 0, with status 200.
  const auto empty = call("GET", "/floor/tables/" + text_of(made.body, "id").value_or("") + "/history");
  ASSERT_EQ(empty.status, 200);
  EXPECT_TRUE(member(empty.body, "sittings")->items().empty());
  EXPECT_EQ(int_of(empty.body, "turns_per_day_x100"), 0);
  EXPECT_EQ(int_of(empty.body, "average_bill_minor"), 0);
}

TEST_F(FloorDemo, TablesAreMadeWithDefaultsAndRefusedWhenMalformed) {
  Json only = Json::object();
  only.add("branch_id", SeedIds::heliopolis());
  // The spaces around the label are there to be trimmed: " T40 " is stored as "T40".
  only.add("label", " T40 ");
  const auto made = call("POST", "/floor/tables", only);
  ASSERT_EQ(made.status, 201);
  EXPECT_EQ(text_of(made.body, "label"), std::optional<std::string>("T40"));
  EXPECT_EQ(int_of(made.body, "seats"), 2);
  EXPECT_EQ(text_of(made.body, "shape"), std::optional<std::string>("rect"));
  // The key is present and null. member() gives a null pointer for an absent key, so dereferencing
  // it here also relies on the answer naming `section_id`.
  EXPECT_TRUE(member(made.body, "section_id")->is_null());

  // Each row is wrong in one thing alone, so the message shows which check spoke. `branch` false
  // leaves `branch_id` out of the body. "T41" can be used twice because no row gets as far as
  // making a table.
  struct Case {
    const char* label;
    const char* shape;
    bool branch;
    const char* error;
  } cases[] = {
      {"T41", "rect", false, "Bad request: Json deserialize error: branch_id"},
      {"  ", "rect", true, "Bad request: Table label is required"},
      {"T41", "square", true, "Bad request: shape must be 'rect' or 'circle'"},
  };
  for (const auto& c : cases) {
    Json b = Json::object();
    if (c.branch) b.add("branch_id", SeedIds::heliopolis());
    b.add("label", c.label);
    b.add("shape", c.shape);
    const auto r = call("POST", "/floor/tables", b);
    EXPECT_EQ(r.status, 400) << c.error;
    EXPECT_EQ(r.error(), c.error);
  }
  // A persona without the floor's writes is refused.
  EXPECT_EQ(call("POST", "/floor/tables", only, {}, Persona::limited).status, 403);
}

TEST_F(FloorDemo, LayoutSaveChecksVersionsAndWritesAllOrNothing) {
  const Json t2 = table_row("T2");
  const Json t3 = table_row("T3");
  ASSERT_TRUE(t2.is_object());
  ASSERT_TRUE(t3.is_object());
  // Both versions are kept from before the first save, so that the second save can send them again
  // once they are out of date.
  const auto v2 = text_of(t2, "updated_at");
  const auto v3 = text_of(t3, "updated_at");

  const auto first = call("PUT", "/floor/layout", layout({position(t2, 300, v2), position(t3, 500, v3)}));
  ASSERT_EQ(first.status, 200) << first.error();
  EXPECT_EQ(table_row("T2").find("pos_x")->as_double(), 300.0);
  // The save answers with a bare list of tables, and their rows carry no `next_booking` key at
  // all.
  EXPECT_EQ(member(first.body.items().front(), "next_booking"), nullptr);

  // The same versions again: both are stale now, and nothing is written.
  const auto again = call("PUT", "/floor/layout", layout({position(t2, 10, v2), position(t3, 20, v3)}));
  EXPECT_EQ(again.status, 409);
  // The refusal names every stale table by label, not just the first one met: "T2, T3".
  EXPECT_NE(again.error().find("T2, T3"), std::string::npos) << again.error();
  // Still 300 and 500 from the first save, not the 10 and 20 just sent. Reading both back shows
  // that neither entry was written.
  EXPECT_EQ(table_row("T2").find("pos_x")->as_double(), 300.0);
  EXPECT_EQ(table_row("T3").find("pos_x")->as_double(), 500.0);

  // The versions the answer brought back are accepted.
  const auto fresh = call("PUT", "/floor/layout",
                          layout({position(table_row("T2"), 310, text_of(table_row("T2"), "updated_at"))}));
  // A save may name a single table; T3 is left out here and the request is still accepted.
  EXPECT_EQ(fresh.status, 200) << fresh.error();
}

TEST_F(FloorDemo, SectionRemovedKeepsItsTables) {
  Json b = Json::object();
  b.add("branch_id", SeedIds::heliopolis());
  b.add("name", " Terrace ");
  const auto made = call("POST", "/floor/sections", b);
  ASSERT_EQ(made.status, 201);
  const std::string sid = text_of(made.body, "id").value_or("");
  Json t = Json::object();
  t.add("branch_id", SeedIds::heliopolis());
  t.add("label", "Terrace 1");
  t.add("section_id", sid);
  const auto table = call("POST", "/floor/tables", t);
  ASSERT_EQ(table.status, 201);

  // Spaces alone count as an empty name. This runs before the DELETE because the section has to
  // exist for its name to be judged.
  Json empty = Json::object();
  empty.add("name", "   ");
  EXPECT_EQ(call("PATCH", "/floor/sections/" + sid, empty).error(), "Bad request: Section name cannot be empty");
  EXPECT_EQ(call("DELETE", "/floor/sections/" + sid).status, 204);
  // The table outlives its section and its `section_id` turns null, so it does not keep pointing
  // at an id that is gone.
  const Json kept = table_row("Terrace 1");
  ASSERT_TRUE(kept.is_object());
  EXPECT_TRUE(member(kept, "section_id")->is_null());
}

// The live tickets newest first and by status; the waiting transfers, or all
// changed since an instant; cancel and fulfil with every refusal before any
// write, and the party's move from table to table.
TEST_F(FloorDemo, TicketsAndTransfersAsTheFloorReadsAndMovesThem) {
  const auto cairo = [](int h, int m) { return MockClock::from_cairo(2026, 10, 8, h, m); };
  // Keeps the order of the answer, so comparing with an id list checks the sorting as well as the
  // content.
  auto ids_of = [](const Json& list) {
    std::vector<std::string> out;
    for (const Json& t : list.items()) out.push_back(text_of(t, "id").value_or(""));
    return out;
  };
  const std::string helio = SeedIds::heliopolis();
  using Ids = std::vector<std::string>;
  // Ids are derived from the branch key and the table's seed label. `t1` goes on naming the same
  // ticket after its party has moved to another table.
  const std::string t1 = SellIds::ticket("heliopolis", "T1"), t2 = SellIds::ticket("heliopolis", "T2");
  // T1's ticket was opened at 09:32 and T2's at 06:58, so newest first puts `t1` ahead.
  EXPECT_EQ(ids_of(call("GET", "/open-tickets", std::nullopt, {{"branch_id", helio}}).body), (Ids{t1, t2}));
  EXPECT_EQ(ids_of(call("GET", "/open-tickets", std::nullopt, {{"branch_id", helio}, {"status", "ready"}}).body),
            (Ids{t2}));
  EXPECT_EQ(ids_of(call("GET", "/open-tickets", std::nullopt, {{"branch_id", helio}, {"status", "settled"}}).body),
            Ids{});
  EXPECT_EQ(call("GET", "/open-tickets").status, 400);

  const std::string x1 = SellIds::transfer("heliopolis", 1), x2 = SellIds::transfer("heliopolis", 2),
                    x3 = SellIds::transfer("heliopolis", 3), x4 = SellIds::transfer("zamalek", 1);
  auto transfers = [&](std::vector<std::pair<const char*, std::string>> q) {
    // The reply is a temporary that lives to the end of this statement; ids_of() copies the
    // strings out before it goes.
    return ids_of(*member(call("GET", "/floor/transfers", std::nullopt, q).body, "transfers"));
  };
  EXPECT_EQ(transfers({{"branch_id", helio}}), (Ids{x1, x2}));
  // 07:19 is one minute before `x3` was fulfilled at 07:20, so `x3` now joins the two waiting
  // ones. Without `since` it stays out, being done.
  EXPECT_EQ(transfers({{"branch_id", helio}, {"since", iso(cairo(7, 19))}}), (Ids{x3, x1, x2}));
  EXPECT_EQ(call("GET", "/floor/transfers", std::nullopt, {{"branch_id", helio}, {"since", "soon"}}).status, 400);

  auto fulfil = [&](const std::string& id, const std::string& table, Persona as = Persona::owner) {
    Json b = Json::object();
    b.add("table_id", table);
    return call("POST", "/floor/transfers/" + id + "/fulfill", b, {}, as);
  };
  // The whole row as text, read from the store and not through a route, so a change to any field
  // would show in the comparison after the refusals.
  const std::string before = json::write(Json(*db->table("floor_transfers").find(x2)));
  // One refused fulfilment. The refusals must leave their transfers waiting, because `x1`, `x2`
  // and `x4` are used again further down. In the last row zamalek's T3 has a party but no open
  // ticket, so being occupied is judged by more than the tickets.
  struct Refusal {
    const char* name;
    std::string transfer, table;
    int status;
    const char* error;
    Persona as = Persona::owner;
  } refusals[] = {
      {"another table than asked", x2, SellIds::table("heliopolis", "T6"), 400,
       "Bad request: The party asked for a different table"},
      {"outside the asked section", x1, SellIds::table("heliopolis", "T3"), 400,
       "Bad request: Table is not in the section the party asked for"},
      {"another branch's table", x1, SellIds::table("maadi", "T5"), 400, "Bad request: Table is not in this branch"},
      {"a table seated without a ticket", x4, SellIds::table("zamalek", "T3"), 409, "Table is already occupied"},
  };
  for (const Refusal& c : refusals) {
    const auto r = fulfil(c.transfer, c.table, c.as);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.error(), c.error) << c.name;
  }
  EXPECT_EQ(json::write(Json(*db->table("floor_transfers").find(x2))), before);
  // T1 is the table `x2` would move its party away from; still seated means the refusals did not
  // free it.
  EXPECT_EQ(text_of(table_row("T1"), "status"), std::optional<std::string>("seated"));

  // A fulfilled request answers as it is; cancelling it is refused with its code.
  EXPECT_EQ(fulfil(x3, SellIds::table("heliopolis", "T4")).status, 200);
  // `x3` was fulfilled in the seed, at T2. Asking to fulfil it at T4 just before this is answered
  // 200, while a cancel is a conflict, told apart by `code`.
  const auto crossed = call("POST", "/floor/transfers/" + x3 + "/cancel");
  EXPECT_EQ(crossed.status, 409);
  EXPECT_EQ(text_of(crossed.body, "code"), std::optional<std::string>("TRANSFER_FULFILLED"));

  // T1's party moves to T5 (waiting to be cleared): T5 is theirs, T1 free again.
  const auto moved = fulfil(x2, SellIds::table("heliopolis", "T5"));
  ASSERT_EQ(moved.status, 200) << moved.error();
  EXPECT_EQ(text_of(moved.body, "status"), std::optional<std::string>("fulfilled"));
  EXPECT_EQ(text_of(moved.body, "fulfilled_table_id"), std::optional<std::string>(SellIds::table("heliopolis", "T5")));
  const Json t5 = table_row("T5"), t1_now = table_row("T1");
  EXPECT_EQ(text_of(t5, "status"), std::optional<std::string>("seated"));
  // The party of 3 comes along from T1; T5 had no party of its own.
  EXPECT_EQ(int_of(t5, "party_size"), 3);
  // 09:32 is when the party first sat down at T1. The move carries that time over, so the sitting
  // does not start anew.
  EXPECT_EQ(text_of(t5, "seated_at"), std::optional<std::string>(iso(cairo(9, 32))));
  EXPECT_EQ(text_of(t1_now, "status"), std::optional<std::string>("free"));
  // Freeing a table writes a null here, whereas a table that is free in the seed has no
  // `seated_at` key. Readers have to take both as nobody seated.
  EXPECT_TRUE(member(t1_now, "seated_at")->is_null());
  // The open ticket follows its party. If it stayed at T1, the bill would belong to a table that
  // is now free.
  EXPECT_EQ(text_of(*db->table("open_tickets").find(t1), "table_id"),
            std::optional<std::string>(SellIds::table("heliopolis", "T5")));

  // Onto terrace T7, the section the party asked for; the party keeps its
  // table when the move is refused for want of "tickets.edit".
  EXPECT_EQ(fulfil(x1, SellIds::table("heliopolis", "T7"), Persona::limited).status, 403);
  // The 403 came before any write: T7 is still free and `x1` still waiting, so the owner's same
  // request succeeds next.
  EXPECT_EQ(text_of(table_row("T7"), "status"), std::optional<std::string>("free"));
  EXPECT_EQ(fulfil(x1, SellIds::table("heliopolis", "T7")).status, 200);
  EXPECT_EQ(text_of(table_row("T7"), "status"), std::optional<std::string>("seated"));

  // Cancelling: once, again harmlessly; a cancelled one cannot be fulfilled.
  EXPECT_EQ(call("POST", "/floor/transfers/" + x4 + "/cancel").status, 200);
  EXPECT_EQ(call("POST", "/floor/transfers/" + x4 + "/cancel").status, 200);
  // `x4` was cancelled twice above, both times with 200. Fulfilling it is a 409 with its own code,
  // so a caller can tell it from an occupied table.
  const auto late = fulfil(x4, SellIds::table("zamalek", "T2"));
  EXPECT_EQ(late.status, 409);
  EXPECT_EQ(text_of(late.body, "code"), std::optional<std::string>("TRANSFER_CANCELLED"));
  EXPECT_EQ(call("POST", "/floor/transfers/" + mock_uuid("none") + "/cancel").error(),
            "Not found: Transfer request not found");
}

// The live floor the demo opens on, as its handlers answer it: the tables'
// places, sizes and states, the six running tickets with their rounds and
// bills, and the four transfers.
TEST_F(FloorDemo, TheSeedsFloorTicketsAndTransfers) {
  // Keyed by label, so two tables of one branch with the same label would fall together and make
  // the total below come out short of 39. The status uses EXPECT because ASSERT cannot return from
  // a lambda that gives back a value.
  auto tables_of = [&](const std::string& branch) {
    std::map<std::string, Json> by_label;
    const auto list = call("GET", "/floor/tables", std::nullopt, {{"branch_id", branch}});
    EXPECT_EQ(list.status, 200);
    for (const Json& t : list.body.items()) by_label[text_of(t, "label").value_or("")] = t;
    return by_label;
  };
  const auto helio = tables_of(SeedIds::heliopolis());
  const auto zamalek = tables_of(SeedIds::zamalek());
  EXPECT_EQ(helio.size() + zamalek.size() + tables_of(SeedIds::maadi()).size() + tables_of(SeedIds::new_cairo()).size(),
            39u);
  const auto cairo = [](int h, int m) { return iso(MockClock::from_cairo(2026, 10, 8, h, m)); };
  // The expected state of one table; `branch` points at the maps read above. `active` is separate
  // from `status`: heliopolis T9 is free and yet inactive.
  struct Case {
    const std::map<std::string, Json>* branch;
    const char* label;
    double x, y, w, h, rotation;
    const char* status;
    int64_t party;  // 0: none
    bool active;
  } cases[] = {
      {&helio, "T1", 40, 40, 120, 80, 0, "seated", 3, true},
      {&helio, "T2", 220, 40, 120, 80, 0, "seated", 2, true},
      {&helio, "T5", 220, 180, 160, 90, 0, "dirty", 0, true},
      {&helio, "T7", 660, 40, 90, 90, 0, "free", 0, true},
      {&helio, "T9", 1020, 40, 120, 80, 0, "free", 0, false},
      {&zamalek, "T3", 400, 40, 120, 80, 0, "seated", 3, true},
      {&zamalek, "T4", 40, 180, 90, 90, 0, "dirty", 0, true},
      {&zamalek, "T5", 220, 180, 160, 90, 90, "free", 0, true},
      {&zamalek, "T8", 1020, 40, 120, 80, 45, "free", 0, true},
      {&zamalek, "T9", 660, 180, 120, 80, 0, "free", 0, true},
      {&zamalek, "Bar 1", 620, 420, 90, 90, 0, "free", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Json& t = c.branch->at(c.label);
    EXPECT_EQ(t.find("pos_x")->as_double(), c.x);
    EXPECT_EQ(t.find("pos_y")->as_double(), c.y);
    EXPECT_EQ(t.find("width")->as_double(), c.w);
    EXPECT_EQ(t.find("height")->as_double(), c.h);
    EXPECT_EQ(t.find("rotation")->as_double(), c.rotation);
    EXPECT_EQ(text_of(t, "status"), std::optional<std::string>(c.status));
    EXPECT_EQ(member(t, "is_active")->as_bool(), c.active);
    if (c.party > 0) {
      EXPECT_EQ(int_of(t, "party_size"), c.party);
      // Sitting down was the last change to a seated table, so both times are the same.
      EXPECT_EQ(text_of(t, "updated_at"), text_of(t, "seated_at"));
    } else {
      // The key is absent, not null, for free and dirty tables alike.
      EXPECT_EQ(member(t, "seated_at"), nullptr);
    }
  }
  EXPECT_EQ(text_of(helio.at("T1"), "seated_at"), cairo(9, 32));
  EXPECT_EQ(text_of(zamalek.at("T3"), "seated_at"), cairo(9, 20));
  // Bar 1 stands in no section, and its row leaves the key out.
  EXPECT_EQ(member(zamalek.at("Bar 1"), "section_id"), nullptr);
  // Zamalek's two sections in their order; the bar seat makes none.
  const auto sections = call("GET", "/floor/sections", std::nullopt, {{"branch_id", SeedIds::zamalek()}});
  ASSERT_EQ(sections.status, 200);
  ASSERT_EQ(sections.body.items().size(), 2u);
  EXPECT_EQ(text_of(sections.body.items()[0], "name"), std::optional<std::string>("Main hall"));
  EXPECT_EQ(int_of(sections.body.items()[1], "ordering"), 1);
  EXPECT_EQ(text_of(sections.body.items()[1], "name"), std::optional<std::string>("Nile terrace"));
  EXPECT_EQ(int_of(sections.body.items()[1], "canvas_w"), 1000);

  // Tickets: branch, table, opened, guests, customer position, rounds of items, status.
  struct Ticket {
    const std::string* branch;
    const char* key;
    const char* label;
    const char* ref;
    int h, m;
    int64_t guests;
    // A position in the seed's customer list, so 0 is a real customer and "none" needs a negative
    // value.
    int customer;  // -1: none
    bool ready;
    int64_t subtotal, tax;  // the draws of the shared generator over the shared menu
  } tickets[] = {
      {&SeedIds::heliopolis(), "heliopolis", "T1", "T-HL-261008-0001", 9, 32, 3, 0, false, 68000, 8351},
      {&SeedIds::heliopolis(), "heliopolis", "T2", "T-HL-261008-0002", 6, 58, 2, -1, true, 14000, 1719},
      {&SeedIds::maadi(), "maadi", "T2", "T-MD-261008-0003", 9, 40, 4, 7, false, 101000, 12404},
      {&SeedIds::new_cairo(), "new-cairo", "T1", "T-NC-261008-0004", 8, 15, 2, 3, false, 14000, 1719},
      {&SeedIds::new_cairo(), "new-cairo", "T3", "T-NC-261008-0005", 9, 50, 2, -1, false, 24000, 2947},
      {&SeedIds::zamalek(), "zamalek", "T1", "T-ZM-261008-0006", 9, 5, 2, 12, false, 20000, 2456},
  };
  int64_t all_bills = 0;
  for (const Ticket& k : tickets) {
    SCOPED_TRACE(k.ref);
    const auto list = call("GET", "/open-tickets", std::nullopt, {{"branch_id", *k.branch}});
    ASSERT_EQ(list.status, 200);
    // Found by id, since a branch such as heliopolis has more than one ticket. The pointer looks
    // into `list.body`, which lives until the end of this turn of the loop.
    const Json* t = nullptr;
    for (const Json& row : list.body.items()) {
      if (text_of(row, "id") == std::optional<std::string>(SellIds::ticket(k.key, k.label))) t = &row;
    }
    ASSERT_NE(t, nullptr);
    // Read through the API's own type, so the row also has to parse as a client would parse it.
    const api::OpenTicketView v = api::OpenTicketView::from_json(*t);
    EXPECT_EQ(v.table_id, SellIds::table(k.key, k.label));
    EXPECT_EQ(v.ticket_ref, k.ref);
    EXPECT_EQ(iso(v.opened_at), cairo(k.h, k.m));
    EXPECT_EQ(v.guest_count, k.guests);
    EXPECT_EQ(v.status, k.ready ? "ready" : "open");
    EXPECT_EQ(v.ready, k.ready);
    // `ready_at` is there exactly when the ticket is ready; here that is T2 of heliopolis alone.
    EXPECT_EQ(v.ready_at.has_value(), k.ready);
    if (k.ready) {
      EXPECT_EQ(iso(*v.ready_at), cairo(7, 12));
    }
    EXPECT_EQ(v.customer_id.has_value(), k.customer >= 0);
    if (k.customer >= 0) {
      EXPECT_EQ(v.customer_id, text_of(db->seed().customers()[static_cast<size_t>(k.customer)], "id"));
    }
    // Just this one ticket comes from a booking. The string_view casts compare the text; two plain
    // `const char*` would compare addresses.
    EXPECT_EQ(v.booking_id.has_value(), std::string_view(k.key) == "heliopolis" && std::string_view(k.label) == "T1");
    EXPECT_TRUE(v.opened_by_name.has_value() && !v.opened_by_name->empty());
    EXPECT_EQ(v.timezone, std::optional<std::string>("Africa/Cairo"));
    // A party of more than two has ordered twice, with one item per guest in each round: 3 guests
    // give 2 × 3 = 6 items, 2 guests give 2.
    const size_t rounds = k.guests > 2 ? 2 : 1;
    ASSERT_EQ(v.items.size(), rounds * static_cast<size_t>(k.guests));
    int64_t sum = 0;
    for (size_t i = 0; i < v.items.size(); ++i) {
      const auto& item = v.items[i];
      // Items lie round after round. With 3 guests, positions 0 to 2 give 0 + 1 = round 1 and
      // positions 3 to 5 give 1 + 1 = round 2.
      const int round = static_cast<int>(i / static_cast<size_t>(k.guests)) + 1;
      EXPECT_EQ(item.round_number, round);
      // The first round goes out 1 minute after opening and the second 25 minutes later. For T1,
      // opened at 09:32, that is 09:33 and 09:58.
      EXPECT_EQ(iso(item.round_fired_at), iso(v.opened_at + std::chrono::minutes(25 * (round - 1) + 1)));
      EXPECT_FALSE(item.voided);
      EXPECT_GT(item.line_total, 0);
      // `line` keeps the item's raw JSON; its total has to agree with the parsed field.
      EXPECT_EQ(int_of(item.line, "line_total"), item.line_total);
      EXPECT_NE(member(item.line, "size_label"), nullptr);  // null for a one-size item, present still
      sum += item.line_total;
    }
    EXPECT_EQ(v.subtotal, sum);
    // The sum above proves the ticket consistent with itself; the fixed figure also catches a
    // change in the seed's draws or in the menu's prices.
    EXPECT_EQ(v.subtotal, k.subtotal);
    ASSERT_TRUE(v.bill.has_value());
    // Equal to the subtotal because the tax is already inside the prices and is not added on top.
    EXPECT_EQ(v.bill->total, sum);
    EXPECT_EQ(v.bill->tax_amount, k.tax);
    EXPECT_TRUE(v.bill->tax_inclusive);
    all_bills += sum;
  }
  EXPECT_GT(all_bills, 0);

  // Transfers: three at heliopolis (one done at 07:20), one at zamalek.
  const std::string ever = "2026-01-01T00:00:00Z";  // every transfer, the fulfilled one too
  const auto helio_moves =
      call("GET", "/floor/transfers", std::nullopt, {{"branch_id", SeedIds::heliopolis()}, {"since", ever}});
  const auto zamalek_moves =
      call("GET", "/floor/transfers", std::nullopt, {{"branch_id", SeedIds::zamalek()}, {"since", ever}});
  ASSERT_EQ(member(helio_moves.body, "transfers")->items().size(), 3u);
  ASSERT_EQ(member(zamalek_moves.body, "transfers")->items().size(), 1u);
  // Told apart by id, so the checks do not depend on the order of the answer.
  for (const Json& t : member(helio_moves.body, "transfers")->items()) {
    const api::TransferView v = api::TransferView::from_json(t);
    EXPECT_EQ(v.occupant_kind, "open_ticket");
    if (v.id == SellIds::transfer("heliopolis", 3)) {
      EXPECT_EQ(v.status, "fulfilled");
      EXPECT_EQ(v.from_table_id, SellIds::table("heliopolis", "T7"));
      EXPECT_EQ(v.fulfilled_table_id, SellIds::table("heliopolis", "T2"));
      EXPECT_EQ(iso(*v.resolved_at), cairo(7, 20));
    } else if (v.id == SellIds::transfer("heliopolis", 2)) {
      // This request names a table, so no other will do. Its party is that of T1's ticket, and the
      // label is the name of customer 0, the same customer that ticket carries.
      EXPECT_EQ(v.target_table_id, SellIds::table("heliopolis", "T5"));
      EXPECT_EQ(v.occupant_id, SellIds::ticket("heliopolis", "T1"));
      EXPECT_EQ(v.occupant_label, text_of(db->seed().customers()[0], "name"));
    } else {
      // Of the three, transfer 1 is left for this branch. It asks for a section and no particular
      // table, which is why a table on the terrace can fulfil it.
      EXPECT_EQ(v.target_section_id, SellIds::section("heliopolis", "terrace"));
      EXPECT_FALSE(v.occupant_label.has_value());
      EXPECT_EQ(v.status, "waiting");
    }
  }
}

// Loaded once, whoever asks first; a database with a "floor_tables" table
// (even empty) is not seeded again; two databases with different clocks get
// the same rows.
TEST(SellSeedLoad, OnceAndTheSameWhateverTheClock) {
  auto a = std::make_shared<MockDb>();
  // Thirty hours ahead is a different date as well as a different hour, so any seed time taken
  // from the clock would show up in the comparison.
  auto b = std::make_shared<MockDb>(MockClock(MockClock::default_now() + std::chrono::hours(30)));
  load_sell_seed(*a);
  // A second load of the same database; the row counts below would double if it wrote again.
  load_sell_seed(*a);
  load_sell_seed(*b);
  for (const char* name : {"floor_sections", "floor_tables", "open_tickets", "floor_transfers"}) {
    SCOPED_TRACE(name);
    // All rows of a table in the order the view gives them, one per line, so a difference in order
    // fails as well as one in content.
    auto written = [&](MockDb& db) {
      std::string out;
      for (const Row& row : db.table(name).view()) out += json::write(row) + "\n";
      return out;
    };
    EXPECT_EQ(written(*a), written(*b));
  }
  EXPECT_EQ(a->table("floor_sections").length(), 9u);
  EXPECT_EQ(a->table("floor_tables").length(), 39u);
  EXPECT_EQ(a->table("open_tickets").length(), 6u);
  EXPECT_EQ(a->table("floor_transfers").length(), 4u);

  auto marked = std::make_shared<MockDb>();
  // Asking for a table by name is enough to create it, empty; that alone marks the database as
  // seeded.
  marked->table("floor_tables");
  load_sell_seed(*marked);
  EXPECT_EQ(marked->table("floor_tables").length(), 0u);
  // has_table() looks without creating. Asking through table() would make the very table whose
  // absence is checked.
  EXPECT_FALSE(marked->has_table("open_tickets"));
}

}  // namespace
}  // namespace palvo::app::mock
