// The metrics query over the floor tables, through the server: the figures of
// a branch or of every branch, grouping, ordering, limits and refused panels.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"

#include <gtest/gtest.h>

#include <functional>

namespace palvo::app::mock {
namespace {

// The tests send requests straight to an in-process server that reads the same database they hold.
// A test can therefore change a stored row through db and see the effect in the next answer,
// without registering anything again.
class TablesMetrics : public ::testing::Test {
 protected:
  // The server is built over the new database before the handlers are registered on both. Calling
  // this again inside a test replaces the pair, dropping earlier changes, which is how the
  // repeatability check gets its second answer.
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_reports_demo(*server, *db);
  }
  // The branch travels as a header, not in the body; without one, no header is sent. The status is
  // left unchecked so that the refusal tests can read it, and the period is the 30 days up to the
  // mock clock.
  MockResponse post(Json widgets, std::optional<std::string> branch = std::nullopt, Persona as = Persona::owner) {
    Json body = Json::object();
    body.add("locale", "en");
    body.add("period", Json::object()
                           .add("from", iso(db->clock.now - std::chrono::hours(24 * 30)))
                           .add("to", iso(db->clock.now)));
    body.add("widgets", std::move(widgets));
    ApiRequest r{"POST", "/metrics/query", {}, std::move(body), {}, {}};
    if (branch) r.headers.set("X-Branch-Id", *branch);
    return server->dispatch(r, as);
  }
  Json results(Json widgets, std::optional<std::string> branch = std::nullopt) {
    const MockResponse r = post(std::move(widgets), branch);
    // EXPECT and not ASSERT, because gtest's fatal checks can only be used in functions that
    // return void. A failure is recorded and the body is still parsed; text that does not parse
    // comes back as an empty Json.
    EXPECT_EQ(r.status, 200) << r.body;
    auto parsed = json::parse(r.body);
    return parsed.ok() ? parsed.value() : Json();
  }
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

// The key is the name under which this panel's answer is later looked up in "results", so the keys
// within one request should differ.
Json panel(const std::string& key, Json spec) {
  return Json::object().add("key", key).add("spec", std::move(spec));
}
// Dimensions are written even when empty, and an empty list asks for one scalar row. Empty
// measures are left out of the spec altogether, so the server chooses what to return for such a
// panel.
Json spec(std::vector<std::string> dims, std::vector<std::string> measures = {}) {
  Json s = Json::object();
  s.add("dataset", "tables");
  Json d = Json::array();
  for (const auto& x : dims) d.push(x);
  s.add("dimensions", std::move(d));
  if (!measures.empty()) {
    Json m = Json::array();
    for (const auto& x : measures) m.push(x);
    s.add("measures", std::move(m));
  }
  return s;
}

TEST_F(TablesMetrics, TheSummaryAndTheTablesOfTheScopeAgree) {
  Json by_table = spec({"section", "table"}, {"turns", "covers", "table_revenue"});
  // High enough that the floor's tables are not cut off. The rows' turns are added up below and
  // compared with the summary, and a truncated list would make that sum fall short.
  by_table.add("limit", 500);
  by_table.add("sort", Json::object().add("measure", "turns").add("dir", "desc"));
  const Json answer = results(Json::array()
                                  .push(panel("summary", spec({}, {"turns", "turns_per_day", "covers", "table_revenue",
                                                                   "revenue_per_cover", "avg_dwell_minutes",
                                                                   "active_tables", "revenue_per_table"})))
                                  .push(panel("byTable", by_table)),
                              SeedIds::zamalek());
  // Rebuilds database and server, so the second query cannot profit from anything the first one
  // left behind. The first answer is held by value and stays valid for the checks that follow.
  SetUp();
  EXPECT_EQ(json::write(answer), json::write(results(Json::array()
                                  .push(panel("summary", spec({}, {"turns", "turns_per_day", "covers", "table_revenue",
                                                                   "revenue_per_cover", "avg_dwell_minutes",
                                                                   "active_tables", "revenue_per_table"})))
                                  .push(panel("byTable", by_table)),
                              SeedIds::zamalek())))
      << "the same from run to run";
  EXPECT_FALSE(answer.find("scope")->find("all_branches")->as_bool());
  const Json& summary = *answer.find("results")->find("summary");
  // Stops here if the panel failed, since an error entry may have no rows to read below.
  ASSERT_EQ(summary.find("status")->text(), "ok");
  EXPECT_EQ(summary.find("grain")->text(), "scalar");
  const Json& figures = summary.find("rows")->items().at(0);
  const int64_t turns = figures.find("turns")->as_i64().value();
  EXPECT_GT(turns, 0);
  EXPECT_GT(figures.find("avg_dwell_minutes")->as_double().value(), 20.0);
  // Rounded to the nearest whole minor unit, halves away from zero: a revenue of 1001 over 2
  // covers is 500.5 and gives 501. Plain integer division would give 500 and fail.
  EXPECT_EQ(figures.find("revenue_per_cover")->as_i64().value(),
            std::llround(static_cast<double>(figures.find("table_revenue")->as_i64().value()) /
                         static_cast<double>(figures.find("covers")->as_i64().value())));

  const Json& tables = *answer.find("results")->find("byTable");
  EXPECT_EQ(tables.find("grain")->text(), "categorical");
  int64_t sum = 0, last = INT64_MAX;
  for (const Json& row : tables.find("rows")->items()) {
    const int64_t t = row.find("turns")->as_i64().value();
    EXPECT_LE(t, last) << "most turns first";
    last = t;
    sum += t;
    EXPECT_FALSE(row.find("section")->text().empty());
  }
  // Holds only if each sitting counts under exactly one table row: grouping must neither drop nor
  // double a turn.
  EXPECT_EQ(sum, turns);
}

TEST_F(TablesMetrics, APanelThatCannotBeAnsweredFailsAloneWithItsReason) {
  Json other = spec({});
  // The helper has already written "tables", so the member is replaced rather than added a second
  // time.
  set_member(other, "dataset", "sales");
  Json zero = spec({"table"});
  zero.add("limit", 0);
  // Five of these seven panels are invalid, yet results() still expects status 200 for the
  // request. Errors are reported per panel, and the "zero" and "hours" panels must be answered
  // beside them.
  const Json answer = results(Json::array()
                                  .push(panel("three", spec({"table", "section", "nonsense"})))
                                  .push(panel("dim", spec({"colour"})))
                                  .push(panel("measure", spec({"hour"}, {"turns", "smiles"})))
                                  .push(panel("dataset", other))
                                  .push(Json::object().add("key", "bare"))
                                  .push(panel("zero", zero))
                                  .push(panel("hours", spec({"hour"}))));
  struct Case {
    const char* key;
    const char* error;
  };
  for (const auto& c : std::vector<Case>{{"three", "At most 2 dimensions per query"},
                                         {"dim", "Unknown dimension 'colour' for tables"},
                                         {"measure", "Unknown measure 'smiles' for tables"},
                                         {"dataset", "Unknown dataset 'sales'"},
                                         {"bare", "widget has no spec"}}) {
    // A failed panel keeps its place under its own key, with a status and an error text instead of
    // rows.
    const Json* r = answer.find("results")->find(c.key);
    ASSERT_NE(r, nullptr) << c.key;
    EXPECT_EQ(r->find("status")->text(), "error") << c.key;
    EXPECT_EQ(r->find("error")->text(), c.error) << c.key;
  }
  const Json& zero_rows = *answer.find("results")->find("zero");
  EXPECT_EQ(zero_rows.find("rows")->items().size(), 1u) << "a limit of 0 acts as 1";
  // More than one table matches, so cutting the list to a single row has to be flagged.
  EXPECT_TRUE(zero_rows.find("truncated")->as_bool());
  const Json& hours = *answer.find("results")->find("hours");
  EXPECT_EQ(hours.find("grain")->text(), "series");
  // Compared as text and strictly, so an hour may not repeat. Text order matches time order only
  // when the hours have equal width: "09" sorts before "10", but "9" would sort after it.
  std::string previous;
  for (const Json& row : hours.find("rows")->items()) {
    EXPECT_LT(previous, row.find("hour")->text()) << "hours in order";
    previous = row.find("hour")->text();
  }
}

TEST_F(TablesMetrics, TheRequestItselfIsRefusedWithoutPanelsOrWithTooMany) {
  EXPECT_EQ(post(Json::array()).status, 400);
  Json many = Json::array();
  // The keys p0 to p24 all differ and each spec is a plain one, so the number of panels is what
  // gets the request refused.
  for (int i = 0; i < 25; ++i) many.push(panel("p" + std::to_string(i), spec({})));
  EXPECT_EQ(post(many).status, 400);
  // Every branch: the branch column groups, and a header naming no branch of the organisation is ignored.
  const Json all = results(Json::array().push(panel("b", spec({"branch", "table"}))), std::string("not-a-branch"));
  EXPECT_TRUE(all.find("scope")->find("all_branches")->as_bool());
  // Rows repeat a branch for each of its tables; the set folds them together, so more than one
  // entry means that more than one branch is present.
  std::set<std::string> branches;
  for (const Json& row : all.find("results")->find("b")->find("rows")->items())
    branches.insert(row.find("branch")->text());
  EXPECT_GT(branches.size(), 1u);
}

}  // namespace
}  // namespace palvo::app::mock

namespace palvo::app::mock {
namespace {

// Takes a table id from the floor list and asks for its history, then rebuilds the settled count,
// total and average from the sittings.
TEST_F(TablesMetrics, AFloorTablesHistoryListsItsSittingsLatestFirstWithTheSettledFigures) {
  ApiRequest list{"GET", "/floor/tables", {}, std::nullopt, {}, {}};
  list.query.set("branch_id", {SeedIds::zamalek()});
  const MockResponse floor = server->dispatch(list, Persona::owner);
  ASSERT_EQ(floor.status, 200) << floor.body;
  const Json tables = json::parse(floor.body).value();
  std::vector<std::string> labels;
  for (const Json& t : tables.items()) labels.push_back(t.find("label")->text());
  // The order is that of text, in which "Bar 1" comes before the T labels. A T10 would stand
  // between T1 and T2, so its return would also shift the later entries.
  EXPECT_EQ(labels, (std::vector<std::string>{"Bar 1", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9"}))
      << "by label, the retired T10 left out";

  // Index 1 is T1 in the order just checked. The label is checked again on the history itself.
  const std::string id = tables.items()[1].find("id")->text();
  ApiRequest history{"GET", "/floor/tables/" + id + "/history", {}, std::nullopt, {}, {}};
  history.query.set("from", {iso(db->clock.now - std::chrono::hours(24 * 30))});
  history.query.set("to", {iso(db->clock.now)});
  const MockResponse answer = server->dispatch(history, Persona::owner);
  ASSERT_EQ(answer.status, 200) << answer.body;
  const Json h = json::parse(answer.body).value();
  EXPECT_EQ(h.find("label")->text(), "T1");
  int64_t settled = 0, total = 0;
  // Timestamps are compared as text, and "9999" sorts above any that starts with a present-day
  // year, so the first sitting passes. Two sittings with the same start are allowed.
  std::string last = "9999";
  for (const Json& s : h.find("sittings")->items()) {
    EXPECT_LE(s.find("seated_at")->text(), last) << "latest first";
    last = s.find("seated_at")->text();
    if (s.find("status")->text() == "settled") {
      ++settled;
      total += s.find("total_amount")->as_i64().value();
    } else {
      // A sitting that is not settled has no amount at all, not a zero, and so stays out of both
      // the total and the average.
      EXPECT_EQ(s.find("total_amount"), nullptr);
    }
  }
  EXPECT_GT(settled, 0);
  EXPECT_EQ(h.find("settled_count")->as_i64().value(), settled);
  EXPECT_EQ(h.find("total_minor")->as_i64().value(), total);
  // The average is cut to a whole number, not rounded: 2000 over 3 bills gives 666, where rounding
  // would give 667. The revenue per cover in the metrics query is rounded instead.
  EXPECT_EQ(h.find("average_bill_minor")->as_i64().value(), total / settled);

  // A bad window and an unknown table are refused.
  ApiRequest backwards = history;
  // Only the start changes in the copy, and the end is already the clock's present, so the window
  // has no length. That is enough for a 400.
  backwards.query.set("from", {iso(db->clock.now)});
  EXPECT_EQ(server->dispatch(backwards, Persona::owner).status, 400);
  ApiRequest unknown{"GET", "/floor/tables/nope/history", {}, std::nullopt, {}, {}};
  EXPECT_EQ(server->dispatch(unknown, Persona::owner).status, 404);
}

// The ticket reference and guest must survive changes to the stored order, while the status does
// follow whether that order exists.
TEST_F(TablesMetrics, ASittingKeepsItsSeededTicketAndGuestWhateverBecomesOfTheStoredOrder) {
  const std::string id = MockSeed::floor_table_id("zamalek", "T1");
  ApiRequest history{"GET", "/floor/tables/" + id + "/history", {}, std::nullopt, {}, {}};
  history.query.set("from", {iso(db->clock.now - std::chrono::hours(24 * 30))});
  history.query.set("to", {iso(db->clock.now)});
  // Sends the request anew on each call, so it sees the database as it is after the latest change.
  // The ticket id identifies the sitting because the order is what gets altered; if no sitting
  // matches, the result is null.
  const auto sitting_of = [&](const std::string& ticket) -> Json {
    const MockResponse answer = server->dispatch(history, Persona::owner);
    EXPECT_EQ(answer.status, 200) << answer.body;
    const Json h = json::parse(answer.body).value();
    for (const Json& s : h.find("sittings")->items())
      if (s.find("open_ticket_id")->text() == ticket) return s;
    return Json();
  };
  // A settled sitting, preferably one with a guest on record.
  const MockResponse first = server->dispatch(history, Persona::owner);
  ASSERT_EQ(first.status, 200) << first.body;
  const Json listed = json::parse(first.body).value();
  Json before;
  for (const Json& s : listed.find("sittings")->items()) {
    if (s.find("status")->text() != "settled") continue;
    // The first settled sitting is taken, then replaced once by the first that has a customer.
    // After that neither condition holds, so later sittings change nothing; with no guest on
    // record the first settled one remains.
    if (before.is_null() || (s.find("customer_id") && !before.find("customer_id"))) before = s;
  }
  ASSERT_FALSE(before.is_null()) << first.body;
  const std::string ticket = before.find("open_ticket_id")->text();
  const std::string order_id = before.find("order_id")->text();
  // Turns a missing guest into a fixed text, so a sitting without one can be compared too: gaining
  // a guest would then show as a difference.
  const auto customer_of = [](const Json& s) {
    const Json* c = s.find("customer_id");
    return c ? c->text() : std::string("(none)");
  };

  struct Case {
    const char* what;
    std::function<void()> change;
    const char* status;
  };
  // The cases run in this order on the same database and the changes add up. The removal has to
  // come last, because the first case needs to find the order it edits.
  const Case cases[] = {
      {"the stored order renamed and given another guest",
       [&] {
         Row* o = db->table("orders").find(order_id);
         ASSERT_NE(o, nullptr);
         set_member(*o, "order_ref", "ZZ-1");
         set_member(*o, "customer_id", "someone-else");
         set_member(*o, "customer_name", "Someone Else");
       },
       "settled"},
      {"the stored order gone", [&] { db->table("orders").remove(order_id); }, "open"},
  };
  for (const Case& c : cases) {
    c.change();
    const Json after = sitting_of(ticket);
    ASSERT_FALSE(after.is_null()) << c.what;
    EXPECT_EQ(after.find("status")->text(), c.status) << c.what;
    EXPECT_EQ(after.find("ticket_ref")->text(), before.find("ticket_ref")->text()) << c.what;
    EXPECT_EQ(customer_of(after), customer_of(before)) << c.what;
  }
}

TEST_F(TablesMetrics, ATicketStillOpenAtTheSeedsPresentSitsInItsTablesHistory) {
  const Instant now = db->clock.now;
  const std::string id = MockSeed::floor_table_id("heliopolis", "T2");
  ApiRequest history{"GET", "/floor/tables/" + id + "/history", {}, std::nullopt, {}, {}};
  // Two clocks matter here: the window opens at the start of the Cairo day of the seed's present,
  // and closes an hour past the database clock, so that the sitting in progress falls inside it.
  history.query.set("from", {iso(MockClock::start_of_cairo_day(db->seed().now()))});
  history.query.set("to", {iso(now + std::chrono::hours(1))});
  const MockResponse answer = server->dispatch(history, Persona::owner);
  ASSERT_EQ(answer.status, 200) << answer.body;
  const Json h = json::parse(answer.body).value();
  // Points into h, which must stay alive while the pointer is used. If several sittings were open,
  // the last one listed would be taken.
  const Json* open = nullptr;
  for (const Json& s : h.find("sittings")->items()) {
    if (s.find("status")->text() == "open") open = &s;
  }
  ASSERT_NE(open, nullptr) << answer.body;
  const std::string date = MockClock::cairo_date(db->seed().now());
  // The date is cut by position from a text like 2025-03-07: year at 0, month at 5, day at 8. The
  // expected start is 06:58 on that day in Cairo time, converted to an instant before it is
  // compared.
  const Instant seated = MockClock::from_cairo(std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2)),
                                               std::stoi(date.substr(8, 2)), 6, 58);
  EXPECT_EQ(open->find("seated_at")->text(), iso(seated));
  EXPECT_EQ(open->find("open_ticket_id")->text(), mock_uuid("open-ticket:heliopolis:T2"));
  // Uses the last two digits of the year, then month and day: for 2025-03-07 the reference is
  // T-HL-250307-T2.
  EXPECT_EQ(open->find("ticket_ref")->text(),
            "T-HL-" + date.substr(2, 2) + date.substr(5, 2) + date.substr(8, 2) + "-T2");
  EXPECT_EQ(open->find("customer_id"), nullptr);
  EXPECT_EQ(open->find("total_amount"), nullptr);
  // An open sitting is measured up to the database clock, in whole minutes with the seconds
  // dropped: 10 minutes 59 seconds counts as 10. A missing figure becomes -1 and fails.
  EXPECT_EQ(open->find("minutes")->as_i64().value_or(-1),
            std::chrono::duration_cast<std::chrono::minutes>(now - seated).count());
  // A settled sitting's ticket names its order.
  for (const Json& s : h.find("sittings")->items()) {
    if (s.find("status")->text() == "settled") {
      // Searching backwards from position 0 can match only at the very start, so this is a prefix
      // check.
      EXPECT_EQ(s.find("ticket_ref")->text().rfind("T-", 0), 0u);
    }
  }
}

TEST_F(TablesMetrics, OnceTheFloorKeepsTablesTheSeedsNoLongerStand) {
  const std::string retired = MockSeed::floor_table_id("zamalek", "T10");
  ApiRequest history{"GET", "/floor/tables/" + retired + "/history", {}, std::nullopt, {}, {}};
  // The retired table is unknown while the seeded floor is in use. The same request is sent again
  // below, once a stored row carries this id.
  EXPECT_EQ(server->dispatch(history, Persona::owner).status, 404);
  Row row = Json::object();
  row.add("id", retired);
  row.add("branch_id", SeedIds::zamalek());
  row.add("label", "Patio 10");
  // One stored row switches the whole floor from seeded tables to stored ones, for other branches
  // as well. Zamalek then lists just this table, and Heliopolis, which has no stored row, lists
  // none.
  db->table("floor_tables").put(row);
  auto floor_of = [&](const std::string& branch) {
    ApiRequest list{"GET", "/floor/tables", {}, std::nullopt, {}, {}};
    list.query.set("branch_id", {branch});
    const MockResponse r = server->dispatch(list, Persona::owner);
    EXPECT_EQ(r.status, 200) << r.body;
    return json::parse(r.body).value();
  };
  const Json zamalek = floor_of(SeedIds::zamalek());
  ASSERT_EQ(zamalek.items().size(), 1u);
  EXPECT_EQ(zamalek.items().front().find("label")->text(), "Patio 10");
  EXPECT_TRUE(floor_of(SeedIds::heliopolis()).items().empty());
  const MockResponse kept = server->dispatch(history, Persona::owner);
  ASSERT_EQ(kept.status, 200) << kept.body;
  // The label comes from the stored row, not from the seed's T10, although both share the id.
  EXPECT_EQ(json::parse(kept.body).value().find("label")->text(), "Patio 10");
}

}  // namespace
}  // namespace palvo::app::mock
