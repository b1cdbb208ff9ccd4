// The analytics chat's demo: the planner's keyword groups in their order, the
// streamed answer's frames and the turn stored with its answer, the
// seeded conversations and the conversation routes' refusals.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"

#include <gtest/gtest.h>

#include <map>

namespace palvo::app::mock {
namespace {

class TaliraDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_reports_demo(*server, *db);
  }
  MockResponse call(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt,
                    Persona as = Persona::owner) {
    ApiRequest r{method, path, {}, std::move(body), {}, {}};
    return server->dispatch(r, as);
  }
  Json ok(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt) {
    const MockResponse r = call(method, path, std::move(body));
    EXPECT_LT(r.status, 300) << path << " " << r.body;
    auto parsed = json::parse(r.body);
    return parsed.ok() ? parsed.value() : Json();
  }
  std::vector<std::string> stream(const std::string& question, std::optional<std::string> conversation = std::nullopt) {
    Json body = Json::object();
    body.add("question", question);
    body.add("locale", "en");
    if (conversation) body.add("conversation_id", *conversation);
    auto s = server->stream(ApiRequest{"POST", "/ai/chat/stream", {}, body, {}, {}});
    std::vector<std::string> frames;
    // The demo's answer is made as it is listened to, all of it at once.
    auto sub = s.listen([&](const std::string& f) { frames.push_back(f); });
    return frames;
  }
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

TEST_F(TaliraDemoTest, ThePlannerTriesItsKeywordGroupsInOrder) {
  struct Case {
    const char* question;
    const char* kind;
    const char* preset;  // of the first block; "" for none
  };
  for (const Case& c : {Case{"What about salaries and how much we pay?", "incomplete", "branch_comparison"},
                        Case{"Who is our best waiter?", "answer", "prep_time"},
                        Case{"Which payment methods?", "answer", "payment_mix"},
                        Case{"when do we stop", "answer", "top_products"},
                        Case{"refund and top", "answer", "refunds"},
                        Case{"busiest today", "answer", "peak_hours"},
                        Case{"compare the branches", "answer", "branch_comparison"},
                        Case{"Show the daily revenue trend", "answer", "daily_revenue"},
                        Case{"sales TODAY", "answer", "sales_today"},
                        Case{"list orders", "answer", ""},
                        Case{"TOP 3 please", "answer", "top_products"},
                        Case{"hello there", "clarify", ""}}) {
    const Json plan = talira_plan_json(*db, c.question, "en", Persona::owner);
    EXPECT_EQ(text_of(plan, "kind"), c.kind) << c.question;
    const auto results = plan.find("results")->items();
    if (std::string(c.kind) == "clarify") {
      EXPECT_TRUE(results.empty());
      EXPECT_EQ(text_of(plan, "text"), "Do you mean sales, orders or stock — and over which period?");
      continue;
    }
    ASSERT_FALSE(results.empty()) << c.question;
    EXPECT_EQ(text_of(results[0], "preset_id").value_or(""), c.preset) << c.question;
  }
  const Json top3 = talira_plan_json(*db, "top 3 products", "en", Persona::owner);
  EXPECT_EQ(top3.find("results")->items()[0].find("rows")->items().size(), 3u);
}

// The periods are counted from the service's own now: asked on 28 December,
// last month is November, and the answer names it in either language;
// today's sales are the sales of that day.
TEST(TaliraPeriods, CountFromTheServicesNow) {
  const Instant now = utc(2026, 12, 28, 9, 30);
  // The demo service's database: its seed's history ends at the service's now.
  auto db = std::make_shared<MockDb>(MockClock(now), std::make_shared<const MockSeed>(now));
  MockServer server(db);
  register_core_mocks(server, *db);
  register_reports_demo(server, *db);
  MockDb& december = *db;
  const Json top = talira_plan_json(december, "What were my top 5 products last month?", "en", Persona::owner);
  ASSERT_EQ(text_of(top, "kind"), "answer");
  const Json& block = top.find("results")->items()[0];
  EXPECT_EQ(text_of(block, "period_from"), "2026-10-31T22:00:00.000Z");  // 1 November, Cairo midnight
  EXPECT_EQ(text_of(block, "period_to"), "2026-11-30T21:59:59.999Z");
  ASSERT_EQ(block.find("rows")->items().size(), 5u);
  const std::string text = text_of(top, "text").value_or("");
  EXPECT_NE(text.find(" led November with "), std::string::npos) << text;
  EXPECT_EQ(text.find("September"), std::string::npos) << text;
  const Json ar = talira_plan_json(december, "ما أكثر 5 أصناف مبيعًا الشهر الماضي؟", "ar", Persona::owner);
  EXPECT_NE(text_of(ar, "text").value_or("").find(" مبيعات نوفمبر "), std::string::npos) << text_of(ar, "text").value_or("");

  const Json sales = talira_plan_json(december, "Sales last week by branch", "en", Persona::owner);
  const Json& today = sales.find("results")->items()[0];
  EXPECT_EQ(text_of(today, "preset_id"), "sales_today");
  EXPECT_EQ(text_of(today, "period_from"), "2026-12-27T22:00:00.000Z");
  EXPECT_EQ(text_of(today, "period_to"), iso(now));
  EXPECT_EQ(text_of(sales, "text").value_or("").rfind("Today so far: ", 0), 0u);

}

// The chat answers from the same sales as the reports: its top products of a
// branch's month are the profitability ledger's items of that branch and
// month, with the same quantities and revenue.
TEST(TaliraFacts, TheTopProductsAreTheLedgersForTheSameBranchAndMonth) {
  const Instant now = utc(2026, 12, 28, 9, 30);
  auto db = std::make_shared<MockDb>(MockClock(now), std::make_shared<const MockSeed>(now));
  MockServer server(db);
  register_core_mocks(server, *db);
  register_reports_demo(server, *db);
  const Json top = talira_plan_json(*db, "top 20 products last month at Maadi", "en", Persona::owner);
  ASSERT_EQ(text_of(top, "kind"), "answer");
  const Json& block = top.find("results")->items().at(0);
  EXPECT_EQ(text_of(*block.find("scope"), "label"), "Maadi");
  ApiRequest r{"GET", "/insights/branches/" + SeedIds::maadi() + "/menu-margin", {}, std::nullopt, {}, {}};
  r.query.set("from", {text_of(block, "period_from").value_or("")});
  r.query.set("to", {text_of(block, "period_to").value_or("")});
  const MockResponse reply = server.dispatch(r, Persona::owner);
  ASSERT_EQ(reply.status, 200) << reply.body;
  const auto ledger = json::parse(reply.body);
  ASSERT_TRUE(ledger.ok());
  // The ledger's rows are item sizes: an item's figures are the sum of its sizes.
  std::map<std::string, std::pair<int64_t, int64_t>> by_item;  // name -> quantity, revenue
  for (const Json& row : ledger.value().find("rows")->items()) {
    auto& [q, rev] = by_item[text_of(row, "item_name").value_or("")];
    q += int_of(row, "quantity_sold");
    rev += int_of(row, "revenue");
  }
  const auto& rows = block.find("rows")->items();
  ASSERT_FALSE(rows.empty());
  for (const Json& row : rows) {
    const std::string item = text_of(row, "item").value_or("");
    ASSERT_TRUE(by_item.count(item)) << item;
    EXPECT_EQ(int_of(row, "quantity"), by_item[item].first) << item;
    EXPECT_EQ(int_of(row, "revenue"), by_item[item].second) << item;
  }
  // And the answer's words name the leader of that list.
  const std::string text = text_of(top, "text").value_or("");
  EXPECT_EQ(text.rfind(text_of(rows[0], "item").value_or("?") + " led November", 0), 0u) << text;
}

// The seeded question about last month, moved by the demo's whole days, is
// asked up to two days and sixteen hours before the service started: on the
// first days of a month, before and after the seed's own hour of the day, its
// answer names the month before the one it was asked in, and what sold then.
TEST(TaliraSeeded, TheQuestionAboutLastMonthFindsItsMonthSoldAtAnyStart) {
  struct Start {
    int year, month, day, hour, minute;
    const char* led;  // the month the answer covers
  };
  for (const Start& s : {Start{2026, 12, 1, 6, 0, "October"}, Start{2026, 12, 2, 9, 59, "October"},
                         Start{2026, 12, 3, 6, 0, "October"}, Start{2026, 12, 3, 9, 59, "October"},
                         Start{2026, 12, 3, 10, 0, "November"}, Start{2026, 12, 3, 23, 30, "November"},
                         Start{2026, 12, 4, 6, 0, "November"}, Start{2027, 4, 3, 6, 0, "February"},
                         Start{2027, 7, 3, 6, 0, "May"}}) {
    const Instant now = MockClock::from_cairo(s.year, s.month, s.day, s.hour, s.minute);
    SCOPED_TRACE(iso(now));
    auto db = std::make_shared<MockDb>(MockClock(now), std::make_shared<const MockSeed>(now));
    MockServer server(db, Persona::owner);
    register_core_mocks(server, *db);
    register_reports_demo(server, *db);
    ApiRequest r{"GET", "/ai/conversations/" + mock_uuid("talira:conversation:top-products"), {}, std::nullopt, {}, {}};
    const MockResponse reply = server.dispatch(r, Persona::owner);
    ASSERT_EQ(reply.status, 200) << reply.body;
    const Json detail = json::parse(reply.body).value();
    const Json& turn = detail.find("turns")->items().at(0);
    ASSERT_EQ(text_of(turn, "question"), "Top 5 products last month");
    ASSERT_LE(text_of(turn, "created_at").value_or(""), iso(now));
    const std::string answer = text_of(turn, "answer").value_or("");
    EXPECT_NE(answer.find(std::string(" led ") + s.led + " with "), std::string::npos) << answer;
  }
}

TEST_F(TaliraDemoTest, TheMonthBeforeTheSeedsOwnClockIsSeptember) {
  const std::string text = text_of(talira_plan_json(*db, "top 5 products", "en", Persona::owner), "text").value_or("");
  EXPECT_NE(text.find(" led September "), std::string::npos) << text;
}

TEST_F(TaliraDemoTest, ANamedBranchScopesTheAnswerAndAnUnknownPlaceIsNamed) {
  const Json maadi = talira_plan_json(*db, "compare MAADI sales", "en", Persona::owner);
  const Json scope = *maadi.find("results")->items()[0].find("scope");
  EXPECT_EQ(text_of(scope, "label"), "Maadi");
  EXPECT_FALSE(scope.find("all_branches")->as_bool());
  const Json dokki = talira_plan_json(*db, "compare Dokki", "en", Persona::owner);
  const Json s2 = *dokki.find("results")->items()[0].find("scope");
  EXPECT_EQ(text_of(s2, "unmatched_branch"), "Dokki");
  EXPECT_EQ(text_of(s2, "label"), "All branches (4)");
  EXPECT_EQ(talira_title_from(std::string(80, 'a')), std::string(80, 'a'));
  EXPECT_EQ(talira_title_from(std::string(50, 'a') + " " + std::string(40, 'b')), std::string(50, 'a') + "…");
}

TEST_F(TaliraDemoTest, AStreamedAnswerStoresItsTurnWithItsAnswerFrame) {
  const auto frames = stream("compare the branches");
  ASSERT_GE(frames.size(), 5u);
  const std::vector<std::string> events = [&] {
    std::vector<std::string> e;
    for (const auto& f : frames) e.push_back(text_of(json::parse(f).value(), "event").value_or(""));
    return e;
  }();
  EXPECT_EQ(events, (std::vector<std::string>{"started", "thinking", "querying", "result", "answer"}));
  const Json answer = json::parse(frames.back()).value();
  const std::string id = text_of(*answer.find("response"), "conversation_id").value_or("");
  const Json detail = ok("GET", "/ai/conversations/" + id);
  EXPECT_EQ(int_of(detail, "turn_count"), 1);
  EXPECT_EQ(text_of(detail, "title"), "compare the branches");
  stream("sales today", id);
  EXPECT_EQ(int_of(ok("GET", "/ai/conversations/" + id), "turn_count"), 2);
}

TEST_F(TaliraDemoTest, SeededConversationsRenameDeleteAndRefusals) {
  const Json list = ok("GET", "/ai/conversations");
  const auto items = list.find("conversations")->items();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(text_of(items[0], "title"), "Top 5 products last month");
  const std::string first = text_of(items[0], "id").value_or("");
  const Json detail = ok("GET", "/ai/conversations/" + first);
  EXPECT_EQ(detail.find("turns")->items().size(), 2u);
  Json title = Json::object();
  title.add("title", "  Best sellers  ");
  ok("PATCH", "/ai/conversations/" + first, title);
  EXPECT_EQ(text_of(ok("GET", "/ai/conversations/" + first), "title"), "Best sellers");
  ok("DELETE", "/ai/conversations/" + first);
  struct Case {
    std::string method, path;
    std::optional<Json> body;
    int status;
  };
  Json blank = Json::object();
  blank.add("title", "  ");
  Json no_question = Json::object();
  const std::string other = text_of(items[1], "id").value_or("");
  for (const Case& c : {Case{"GET", "/ai/conversations/" + first, std::nullopt, 404},
                        Case{"PATCH", "/ai/conversations/" + other, blank, 400},
                        Case{"POST", "/ai/chat", no_question, 400}}) {
    EXPECT_EQ(call(c.method, c.path, c.body).status, c.status) << c.method << " " << c.path;
  }
  // The manager's seeded conversation is not the owner's: to the owner it is not found.
  EXPECT_EQ(call("GET", "/ai/conversations", std::nullopt, Persona::manager).status, 200);
  const std::string managers = mock_uuid("talira:conversation:" + std::string(seed_branches()[3].key) + "-prep");
  for (const std::string& id : {first, managers}) {
    const MockResponse gone = call("GET", "/ai/conversations/" + id);
    EXPECT_EQ(gone.status, 404) << id;
    EXPECT_EQ(gone.body, R"({"error":"Not found: Conversation not found"})") << id;
  }
  EXPECT_EQ(call("GET", "/ai/conversations/" + managers, std::nullopt, Persona::manager).status, 200);
  // The platform's staff belong to no organisation: the chat is not theirs.
  const MockResponse platform = call("GET", "/ai/conversations", std::nullopt, Persona::platform);
  EXPECT_EQ(platform.status, 403);
  EXPECT_EQ(platform.body, R"({"error":"Forbidden: AI analytics requires an organization-scoped account"})");
}

}  // namespace
}  // namespace palvo::app::mock
namespace palvo::app::mock {
namespace {
TEST_F(TaliraDemoTest, PeakHoursCountTheSoldOrdersOfTheLastThirtyDays) {
  const Json plan = talira_plan_json(*db, "when is our peak?", "en", Persona::owner);
  const Json b = plan.find("results")->items().at(0);
  EXPECT_GT(b.find("rows")->items().size(), 10u) << text_of(plan, "text").value_or("");
  EXPECT_EQ(text_of(b, "viz"), "heatmap");
  // The last 30 days hold today and the 29 Cairo days before it.
  EXPECT_EQ(text_of(b, "period_from"), "2026-09-08T21:00:00.000Z");
  EXPECT_EQ(text_of(b, "period_to"), "2026-10-08T07:00:00.000Z");
}
}  // namespace
}  // namespace palvo::app::mock
namespace palvo::app::mock {
namespace {
// Waste is simulated from the report seed: the same question gives the same
// figures, the totals count every wasted ingredient while the table shows at
// most eight, costliest first, and a wider scope wastes more.
TEST_F(TaliraDemoTest, WasteAnswersFromTheReportSeedTheSameEveryTime) {
  const Json first = talira_plan_json(*db, "How much did we waste?", "en", Persona::owner);
  const Json again = talira_plan_json(*db, "How much did we waste?", "en", Persona::owner);
  EXPECT_EQ(json::write(first), json::write(again));
  const auto blocks = first.find("results")->items();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(text_of(blocks[0], "preset_id"), "waste_total");
  EXPECT_EQ(text_of(blocks[1], "preset_id"), "waste_by_ingredient");
  const Json totals = blocks[0].find("rows")->items().at(0);
  const auto rows = blocks[1].find("rows")->items();
  // Seventeen of the eighteen seed ingredients have a price; all lose something.
  EXPECT_EQ(int_of(totals, "items"), 17);
  ASSERT_EQ(rows.size(), 8u);
  for (size_t i = 1; i < rows.size(); ++i)
    EXPECT_GE(int_of(rows[i - 1], "waste_cost"), int_of(rows[i], "waste_cost"));
  EXPECT_GT(int_of(totals, "waste_cost"), int_of(rows[0], "waste_cost"));
  const std::string text = text_of(first, "text").value_or("");
  EXPECT_EQ(text.rfind("Waste cost ", 0), 0u) << text;
  EXPECT_NE(text.find(text_of(rows[0], "ingredient").value_or("?") + " is the biggest line at "), std::string::npos) << text;

  const Json maadi = talira_plan_json(*db, "waste at Maadi", "en", Persona::owner);
  const Json maadi_totals = maadi.find("results")->items().at(0).find("rows")->items().at(0);
  EXPECT_LT(int_of(maadi_totals, "waste_cost"), int_of(totals, "waste_cost"));
  const Json ar = talira_plan_json(*db, "كم الهدر؟", "ar", Persona::owner);
  EXPECT_EQ(text_of(ar, "text").value_or("").rfind("بلغت تكلفة الهدر ", 0), 0u);
}
}  // namespace
}  // namespace palvo::app::mock
namespace palvo::app::mock {
namespace {
// Scripted frame lists stream in place of the next planned answers, as they
// are (texts unchanged, other values written out), and store nothing; the
// live-stream queue loses one entry per planned answer; answers delivered
// to their last frame are counted.
TEST_F(TaliraDemoTest, ScriptedFramesStreamAsTheyAreAndTheCountersFollow) {
  TaliraScript* script = talira_script(*server);
  ASSERT_NE(script, nullptr);
  Json frame = Json::object();
  frame.add("event", "thinking");
  frame.add("step", 1);
  script->script({Json("{\"event\":\"started\"}"), frame, Json("{\"event\":\"mystery\"}")});
  const size_t turns = db->table("ai_turns").rows().size();
  const auto frames = stream("top products");
  EXPECT_EQ(frames, (std::vector<std::string>{"{\"event\":\"started\"}", "{\"event\":\"thinking\",\"step\":1}",
                                              "{\"event\":\"mystery\"}"}));
  EXPECT_EQ(db->table("ai_turns").rows().size(), turns);
  EXPECT_EQ(script->completed(), 1);

  script->add_live_stream();
  script->add_live_stream();
  const auto planned = stream("top products");
  ASSERT_FALSE(planned.empty());
  EXPECT_NE(planned.back().find("\"event\":\"answer\""), std::string::npos);
  EXPECT_EQ(script->live_streams(), 1u);
  EXPECT_EQ(script->completed(), 2);

  EXPECT_EQ(script->aborted(), 0);

  // A held list stays open after its frames; its listener leaving counts as aborted.
  script->script_held({Json("{\"event\":\"started\"}")});
  Json body = Json::object();
  body.add("question", "top products");
  auto held = server->stream(ApiRequest{"POST", "/ai/chat/stream", {}, body, {}, {}});
  std::vector<std::string> got;
  bool ended = false;
  auto sub = held.listen([&](const std::string& f) { got.push_back(f); }, {}, [&] { ended = true; });
  EXPECT_EQ(got, std::vector<std::string>{"{\"event\":\"started\"}"});
  EXPECT_FALSE(ended);
  EXPECT_EQ(script->completed(), 2);
  sub.cancel();
  EXPECT_EQ(script->aborted(), 1);
  EXPECT_EQ(db->table("ai_turns").rows().size(), turns + 1);
}
}  // namespace
}  // namespace palvo::app::mock
