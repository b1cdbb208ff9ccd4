// The floor routes of the demo over a fresh demo database: tables and
// sections made and refused, the layout save with its version check (all or
// nothing), a section removed without its tables, and the transfers.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/people/bookings_mocks.h"
#include "palvo/app/people/people_mocks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace palvo::app::mock {
namespace {

struct FloorReply {
  int status = 0;
  Json body;
  std::string error() const { return text_of(body, "error").value_or(""); }
};

class FloorDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_people_mocks(*server, *db);
    register_bookings_mocks(*server, *db);
    register_floor_mocks(*server, *db);
  }
  FloorReply call(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt,
                  const std::vector<std::pair<const char*, std::string>>& query = {}, Persona as = Persona::owner) {
    ApiRequest r{method, path, {}, std::move(body), {}, {}};
    for (const auto& [k, v] : query) r.query.set(k, {v});
    const MockResponse m = server->dispatch(r, as);
    FloorReply out{m.status, Json()};
    auto parsed = json::parse(m.body);
    if (parsed.ok()) out.body = parsed.value();
    return out;
  }
  Json table_row(const std::string& label) {
    const auto list = call("GET", "/floor/tables", std::nullopt, {{"branch_id", SeedIds::heliopolis()}});
    for (const Json& t : list.body.items()) {
      if (text_of(t, "label") == std::optional<std::string>(label)) return t;
    }
    return Json();
  }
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
  const auto& sittings = member(all.body, "sittings")->items();
  ASSERT_FALSE(sittings.empty());
  EXPECT_EQ(text_of(sittings.front(), "status"), std::optional<std::string>("open"));
  EXPECT_EQ(member(sittings.front(), "total_amount"), nullptr);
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
  const Instant at = *parse_iso(text_of(*one, "seated_at").value_or(""));
  const auto half = call("GET", path, std::nullopt,
                         {{"from", iso(at - std::chrono::minutes(10))}, {"to", iso(at + std::chrono::minutes(20))}});
  ASSERT_EQ(half.status, 200);
  EXPECT_EQ(int_of(half.body, "turns_per_day_x100"), int_of(half.body, "settled_count") * 2400);

  // Refusals, in their order.
  EXPECT_EQ(call("GET", path, std::nullopt, {}, Persona::noOrders).status == 200, false);
  const auto same = call("GET", path, std::nullopt, {{"from", iso(at)}, {"to", iso(at)}});
  EXPECT_EQ(same.status, 400);
  EXPECT_EQ(same.error(), "Bad request: `from` must be before `to`");
  const auto missing = call("GET", "/floor/tables/" + mock_uuid("no such table") + "/history");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.error(), "Not found: table not found");

  Json fresh = Json::object();
  fresh.add("branch_id", SeedIds::heliopolis());
  fresh.add("label", "T77");
  const auto made = call("POST", "/floor/tables", fresh);
  ASSERT_EQ(made.status, 201);
  const auto empty = call("GET", "/floor/tables/" + text_of(made.body, "id").value_or("") + "/history");
  ASSERT_EQ(empty.status, 200);
  EXPECT_TRUE(member(empty.body, "sittings")->items().empty());
  EXPECT_EQ(int_of(empty.body, "turns_per_day_x100"), 0);
  EXPECT_EQ(int_of(empty.body, "average_bill_minor"), 0);
}

TEST_F(FloorDemo, TablesAreMadeWithDefaultsAndRefusedWhenMalformed) {
  Json only = Json::object();
  only.add("branch_id", SeedIds::heliopolis());
  only.add("label", " T40 ");
  const auto made = call("POST", "/floor/tables", only);
  ASSERT_EQ(made.status, 201);
  EXPECT_EQ(text_of(made.body, "label"), std::optional<std::string>("T40"));
  EXPECT_EQ(int_of(made.body, "seats"), 2);
  EXPECT_EQ(text_of(made.body, "shape"), std::optional<std::string>("rect"));
  EXPECT_TRUE(member(made.body, "section_id")->is_null());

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
  const auto v2 = text_of(t2, "updated_at");
  const auto v3 = text_of(t3, "updated_at");

  const auto first = call("PUT", "/floor/layout", layout({position(t2, 300, v2), position(t3, 500, v3)}));
  ASSERT_EQ(first.status, 200) << first.error();
  EXPECT_EQ(table_row("T2").find("pos_x")->as_double(), 300.0);
  EXPECT_EQ(member(first.body.items().front(), "next_booking"), nullptr);

  // The same versions again: both are stale now, and nothing is written.
  const auto again = call("PUT", "/floor/layout", layout({position(t2, 10, v2), position(t3, 20, v3)}));
  EXPECT_EQ(again.status, 409);
  EXPECT_NE(again.error().find("T2, T3"), std::string::npos) << again.error();
  EXPECT_EQ(table_row("T2").find("pos_x")->as_double(), 300.0);
  EXPECT_EQ(table_row("T3").find("pos_x")->as_double(), 500.0);

  // The versions the answer brought back are accepted.
  const auto fresh = call("PUT", "/floor/layout",
                          layout({position(table_row("T2"), 310, text_of(table_row("T2"), "updated_at"))}));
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

  Json empty = Json::object();
  empty.add("name", "   ");
  EXPECT_EQ(call("PATCH", "/floor/sections/" + sid, empty).error(), "Bad request: Section name cannot be empty");
  EXPECT_EQ(call("DELETE", "/floor/sections/" + sid).status, 204);
  const Json kept = table_row("Terrace 1");
  ASSERT_TRUE(kept.is_object());
  EXPECT_TRUE(member(kept, "section_id")->is_null());
}

TEST_F(FloorDemo, TransfersAreListedFulfilledAndCancelled) {
  const auto list = call("GET", "/floor/transfers", std::nullopt, {{"branch_id", SeedIds::heliopolis()}});
  ASSERT_EQ(list.status, 200);
  const Json& all = *member(list.body, "transfers");
  int waiting = 0;
  for (const Json& t : all.items()) waiting += text_of(t, "status") == std::optional<std::string>("waiting");
  EXPECT_EQ(waiting, 2);

  const std::string held = mock_uuid("floor-transfer:heliopolis:2");
  const std::string ticket = mock_uuid("floor-transfer:heliopolis:1");
  EXPECT_EQ(call("POST", "/floor/transfers/" + held + "/cancel").status, 200);
  EXPECT_EQ(call("POST", "/floor/transfers/" + held + "/cancel").status, 409);

  // Onto a taken table: refused; onto a free one: the party moves and its old table waits to be cleared.
  Json onto_taken = Json::object();
  onto_taken.add("table_id", MockSeed::floor_table_id("heliopolis", "T1"));
  EXPECT_EQ(call("POST", "/floor/transfers/" + ticket + "/fulfill", onto_taken).status, 409);
  const Json free_table = table_row("T4");
  Json onto = Json::object();
  onto.add("table_id", text_of(free_table, "id").value_or(""));
  const auto done = call("POST", "/floor/transfers/" + ticket + "/fulfill", onto);
  ASSERT_EQ(done.status, 200) << done.error();
  EXPECT_EQ(text_of(done.body, "status"), std::optional<std::string>("fulfilled"));
  EXPECT_EQ(text_of(table_row("T4"), "status"), std::optional<std::string>("seated"));
  EXPECT_EQ(text_of(table_row("T1"), "status"), std::optional<std::string>("dirty"));
  const auto tickets = call("GET", "/open-tickets", std::nullopt, {{"branch_id", SeedIds::heliopolis()}});
  ASSERT_EQ(tickets.status, 200);
  EXPECT_EQ(text_of(tickets.body.items().front(), "table_id"), text_of(free_table, "id"));
}

}  // namespace
}  // namespace palvo::app::mock
