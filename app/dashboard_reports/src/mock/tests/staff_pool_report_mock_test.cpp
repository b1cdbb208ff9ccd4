// The staff pool report's demo routes: today's pool in step with the drinks
// of the day, the summary in step with the drinks, and refusals.
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"

#include "reports_demo_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace palvo::app::mock {
namespace {

class StaffPoolReport : public testing::ReportsDemoTest {
};

TEST_F(StaffPoolReport, TodayAndTheSummaryAgreeWithTheDrinks) {
  const std::string branch = SeedIds::cafe_branches().front();
  const std::string today = MockClock::cairo_date(db->clock.now);
  const std::string from = MockClock::cairo_date(db->clock.now - std::chrono::hours(24 * 30));
  const Json pool = json::parse(call("/staff-pool/today", {{"branch_id", branch}, {"business_date", today}}).body).value();
  const Json day = json::parse(call("/staff-pool/drinks", {{"branch_id", branch}, {"from", today}, {"to", today}}).body).value();
  int64_t used = 0;
  for (const Json& d : day.items()) used += int_of(d, "quantity");
  EXPECT_EQ(int_of(pool, "used"), used);
  EXPECT_EQ(int_of(pool, "remaining") + int_of(pool, "used") - int_of(pool, "over"), int_of(pool, "allowance"));

  const Json drinks = json::parse(call("/staff-pool/drinks", {{"branch_id", branch}, {"from", from}, {"to", today}}).body).value();
  const Json sum = json::parse(call("/staff-pool/drinks/summary", {{"branch_id", branch}, {"from", from}, {"to", today}}).body).value();
  EXPECT_EQ(int_of(sum, "drinks"), static_cast<int64_t>(drinks.items().size()));
  EXPECT_EQ(int_of(sum, "unpriced"), 0);  // Heliopolis rang up every drink
  EXPECT_GT(int_of(sum, "comp_mismatches"), 0);
  // Maadi's drinks before 15 September have no order and so no price.
  const Json maadi = json::parse(call("/staff-pool/drinks/summary",
                                      {{"branch_id", SeedIds::maadi()}, {"from", "2026-09-01"}, {"to", "2026-09-14"}})
                                     .body)
                         .value();
  EXPECT_EQ(int_of(maadi, "unpriced"), int_of(maadi, "drinks"));
  EXPECT_GT(int_of(maadi, "drinks"), 0);
  for (size_t i = 1; i < drinks.items().size(); ++i)  // newest first
    EXPECT_GE(text_of(drinks.items()[i - 1], "recorded_at"), text_of(drinks.items()[i], "recorded_at"));
}

TEST(StaffDrinkHistory, TheSeededDaysAndTheirOrders) {
  const auto& h = staff_drink_history();
  ASSERT_FALSE(h.drinks.empty());
  std::map<std::string, int> today;
  bool almond = false, free_cash = false;
  for (const Row& d : h.drinks) {
    const std::string branch = text_of(d, "branch_id").value_or("");
    const std::string date = text_of(d, "business_date").value_or("");
    if (branch == SeedIds::new_cairo()) {
      EXPECT_LE(date, "2026-09-30");
    }
    const bool early_maadi = branch == SeedIds::maadi() && date < "2026-09-15";
    EXPECT_EQ(is_none(member(d, "order_id")), early_maadi);
    if (early_maadi) {
      EXPECT_TRUE(is_none(member(d, "comp_minor_reported")));
    }
    if (date == "2026-10-08") ++today[branch];
    // Over the allowance only once the day's earlier cups reach it.
    EXPECT_EQ(member(d, "overspent")->as_bool(), int_of(d, "used_before") >= int_of(d, "allowance_at_record"));
  }
  EXPECT_EQ(today[SeedIds::maadi()], 2);
  EXPECT_EQ(today[SeedIds::zamalek()], 3);
  EXPECT_EQ(today[SeedIds::heliopolis()], 5);
  EXPECT_EQ(today.count(SeedIds::new_cairo()), 0u);
  for (const Row& o : h.orders) {
    const Json& line = member(o, "items")->items().front();
    if (!member(line, "addons")->items().empty() && text_of(o, "created_at") == "2026-10-08T05:20:07.000Z") {
      almond = true;  // Zamalek's large latte with almond milk: the size and the milk paid on top
      EXPECT_EQ(int_of(member(line, "addons")->items().front(), "line_total"), 3000);
    }
    if (int_of(o, "total_amount") == 0) {
      free_cash = true;
      EXPECT_EQ(text_of(o, "payment_method"), "cash");
      EXPECT_TRUE(member(o, "payment_legs")->items().empty());
      EXPECT_EQ(int_of(o, "tax_amount"), 0);
    }
  }
  EXPECT_TRUE(almond);
  EXPECT_TRUE(free_cash);
  // The same history every time.
  EXPECT_EQ(json::write(staff_drink_history().drinks.back()), json::write(h.drinks.back()));
}

// A staff drink is rung on counter 1 by the teller who holds its till at that
// moment, within the till's open time: the evening's drinks by the evening's
// teller, never by the morning's, who has gone home.
TEST(StaffDrinkHistory, EachDrinkIsRungByTheTellerHoldingTheTill) {
  const MockSeed& seed = MockSeed::instance();
  std::map<std::string, const Json*> tills;
  for (const Json& till : seed.tills()) tills[text_of(till, "id").value_or("")] = &till;
  std::map<std::string, std::string> recorded_by;  // drink id -> user id
  for (const Row& d : staff_drink_history().drinks)
    recorded_by[text_of(d, "id").value_or("")] = text_of(d, "recorded_by").value_or("");
  int checked = 0;
  for (const Row& o : staff_drink_history().orders) {
    const auto till = tills.find(text_of(o, "till_id").value_or(""));
    if (till == tills.end()) continue;  // before the seed's thirty days
    ++checked;
    const Json& t = *till->second;
    const std::string what = text_of(o, "order_ref").value_or("") + " at " + text_of(o, "created_at").value_or("");
    EXPECT_EQ(text_of(o, "teller_id"), text_of(t, "teller_id")) << what << " on " << text_of(t, "teller_name").value_or("")
                                                                << "'s till, rung by " << text_of(o, "teller_name").value_or("");
    const Json& line = member(o, "items")->items().front();
    EXPECT_EQ(recorded_by[text_of(line, "staff_drink_id").value_or("")], text_of(t, "teller_id").value_or("")) << what;
    const auto at = *parse_iso(text_of(o, "created_at").value_or(""));
    EXPECT_GE(at, *parse_iso(text_of(t, "opened_at").value_or(""))) << what;
    if (const auto closed = parse_iso(text_of(t, "closed_at").value_or(""))) EXPECT_LE(at, *closed) << what;
  }
  EXPECT_GT(checked, 100);
}

// The demo day's notes name the tellers of the day's crew table: the one opening
// the shift is the morning's teller, who rings that drink, and the one on a
// double shift or starting is the evening's.
TEST(StaffDrinkHistory, TheDemoDaysNotesNameTheCrewOnShift) {
  const auto first_name = [](const SeedPerson& p) {
    const std::string name = p.name;
    return name.substr(0, name.find(' '));
  };
  std::map<std::string, std::string> branch_key;  // branch id -> key
  for (const auto& b : seed_branches()) branch_key[MockSeed::branch_id_of(b.key)] = b.key;
  struct Note {
    const char* ending;
    bool morning;  // names the morning's teller, else the evening's
    bool rings;    // the named teller rings the drink
  };
  const Note notes[] = {{", opening shift", true, true}, {" — بداية الشيفت", false, false}, {" — شيفت مزدوج", false, false}};
  int named = 0;
  for (const Row& d : staff_drink_history().drinks) {
    if (text_of(d, "business_date") != "2026-10-08") continue;
    const std::string note = text_of(d, "note").value_or("");
    const std::string key = branch_key[text_of(d, "branch_id").value_or("")];
    for (const Note& n : notes) {
      if (note.size() <= std::strlen(n.ending) || note.compare(note.size() - std::strlen(n.ending), std::string::npos, n.ending) != 0)
        continue;
      ++named;
      const SeedPerson& crew = MockSeed::teller_on(key, 0, n.morning ? "morning" : "evening");
      EXPECT_EQ(note, first_name(crew) + n.ending) << key << " at " << text_of(d, "recorded_at").value_or("");
      if (n.rings) EXPECT_EQ(text_of(d, "recorded_by"), SeedIds::user(crew.key)) << key << ": " << note;
    }
  }
  EXPECT_EQ(named, 5);  // three openings, a start and a double shift
}

// A drink's order is kept out of the orders table, yet reading it by id finds
// it (the drink list's "View order"), for those who may read orders; an order
// id no one knows is still not found.
TEST_F(StaffPoolReport, ADrinksOrderIsReadByItsId) {
  const Row* order = nullptr;
  for (const Row& o : staff_drink_history().orders) {
    if (parse_iso(text_of(o, "created_at").value_or("")).value_or(db->clock.now) <= db->clock.now) order = &o;
  }
  ASSERT_NE(order, nullptr);
  const std::string id = text_of(*order, "id").value_or("");
  ASSERT_EQ(db->table("orders").find(id), nullptr);
  const MockResponse found = call("/orders/" + id, {});
  ASSERT_EQ(found.status, 200) << found.body;
  const Json body = json::parse(found.body).value();
  EXPECT_EQ(text_of(body, "order_ref"), text_of(*order, "order_ref"));
  EXPECT_EQ(body.find("items")->items().size(), 1u);
  EXPECT_EQ(call("/orders/00000000-0000-0000-0000-00000000beef", {}).status, 404);
  ApiRequest as_no_orders{"GET", "/orders/" + id, {}, std::nullopt, {}, {}};
  EXPECT_EQ(server->dispatch(as_no_orders, Persona::noOrders).status, 403);
}

// Today's pool follows the settings saved for the branch, else the
// organisation's, else a pool that is off; the day is the demo clock's day
// unless one is named.
TEST_F(StaffPoolReport, TodaysPoolFollowsTheSavedSettings) {
  const auto today = [this](const std::string& branch, std::vector<std::pair<std::string, std::string>> more = {}) {
    more.emplace_back("branch_id", branch);
    const MockResponse r = call("/staff-pool/today", more);
    EXPECT_EQ(r.status, 200) << r.body;
    return json::parse(r.body).value();
  };
  struct Want {
    std::string branch;
    int64_t allowance, used, remaining, over;
    bool enabled;
  };
  // Maadi has no row of its own and takes the organisation's 3; New Cairo's own row is off.
  const Want wants[] = {{SeedIds::heliopolis(), 4, 5, 0, 1, true},
                        {SeedIds::maadi(), 3, 2, 1, 0, true},
                        {SeedIds::new_cairo(), 3, 0, 3, 0, false},
                        {SeedIds::zamalek(), 5, 3, 2, 0, true}};
  for (const Want& w : wants) {
    SCOPED_TRACE(w.branch);
    const Json pool = today(w.branch);
    EXPECT_EQ(text_of(pool, "business_date"), std::optional<std::string>("2026-10-08"));
    EXPECT_EQ(int_of(pool, "allowance"), w.allowance);
    EXPECT_EQ(int_of(pool, "used"), w.used);
    EXPECT_EQ(int_of(pool, "remaining"), w.remaining);
    EXPECT_EQ(int_of(pool, "over"), w.over);
    EXPECT_EQ(pool.find("enabled")->as_bool(), w.enabled);
    EXPECT_EQ(pool.find("eligible_item_ids")->items().size(), 8u);
  }
  // A named day reads that day's drinks.
  const Json earlier = today(SeedIds::new_cairo(), {{"business_date", "2026-09-30"}});
  EXPECT_GT(int_of(earlier, "used"), 0);

  // Heliopolis's own row goes: it takes the organisation's again. An enabled
  // pool without eligible drinks is off; with no rows at all the pool is off.
  auto& settings = db->table("staff_pool_settings");
  settings.remove_where([](const Row& row) { return text_of(row, "branch_id") == SeedIds::heliopolis(); });
  EXPECT_EQ(int_of(today(SeedIds::heliopolis()), "allowance"), 3);
  for (Row& row : settings.rows()) set_member(row, "eligible_item_ids", Json::array());
  settings.reindex();
  EXPECT_FALSE(today(SeedIds::maadi()).find("enabled")->as_bool());
  settings.remove_where([](const Row&) { return true; });
  const Json none = today(SeedIds::maadi());
  EXPECT_EQ(int_of(none, "allowance"), 0);
  EXPECT_EQ(int_of(none, "over"), 2);
  EXPECT_FALSE(none.find("enabled")->as_bool());
}

// The list and its summary cover today when no days are named, and only the
// drinks over the allowance when asked.
TEST_F(StaffPoolReport, TheDrinksDefaultToTodayAndCanKeepToTheOverspent) {
  const std::string helio = SeedIds::heliopolis();
  const Json todays = json::parse(call("/staff-pool/drinks", {{"branch_id", helio}}).body).value();
  ASSERT_EQ(todays.items().size(), 5u);
  for (const Json& d : todays.items()) EXPECT_EQ(text_of(d, "business_date"), std::optional<std::string>("2026-10-08"));
  const std::vector<std::pair<std::string, std::string>> month = {
      {"branch_id", helio}, {"from", "2026-09-01"}, {"to", "2026-10-08"}};
  auto with = [](std::vector<std::pair<std::string, std::string>> q, const char* k, const char* v) {
    q.emplace_back(k, v);
    return q;
  };
  const Json all = json::parse(call("/staff-pool/drinks", month).body).value();
  const Json over = json::parse(call("/staff-pool/drinks", with(month, "overspent_only", "1")).body).value();
  ASSERT_FALSE(over.items().empty());
  EXPECT_LT(over.items().size(), all.items().size());
  for (const Json& d : over.items()) EXPECT_TRUE(d.find("overspent")->as_bool());
  const Json sum = json::parse(call("/staff-pool/drinks/summary", with(month, "overspent_only", "true")).body).value();
  EXPECT_EQ(int_of(sum, "drinks"), static_cast<int64_t>(over.items().size()));
  EXPECT_EQ(int_of(sum, "overspent"), int_of(sum, "drinks"));
  // Latest day first, then the latest recorded.
  for (size_t i = 1; i < all.items().size(); ++i) {
    const Json& a = all.items()[i - 1];
    const Json& b = all.items()[i];
    EXPECT_GE(text_of(a, "business_date"), text_of(b, "business_date"));
    if (text_of(a, "business_date") == text_of(b, "business_date")) {
      EXPECT_GE(text_of(a, "recorded_at"), text_of(b, "recorded_at"));
    }
  }
}

TEST_F(StaffPoolReport, RefusalsNameWhatIsWrong) {
  Json stranger = Json::object();
  stranger.add("id", mock_uuid("branch:somewhere-else"));
  stranger.add("org_id", SeedIds::cafe_org());
  stranger.add("name", "Somewhere else");
  db->table("branches").put(stranger);
  const std::string helio = SeedIds::heliopolis();
  struct Case {
    const char* path;
    std::vector<std::pair<std::string, std::string>> query;
    int status;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"/staff-pool/today", {}, 400, "Bad request: Query deserialize error: missing field `branch_id`"},
      {"/staff-pool/drinks", {{"branch_id", ""}}, 400, "Bad request: Query deserialize error: missing field `branch_id`"},
      {"/staff-pool/today", {{"branch_id", "heliopolis"}}, 400, "Bad request: Query deserialize error: UUID parsing failed"},
      {"/staff-pool/drinks", {{"branch_id", mock_uuid("nowhere")}}, 404, "Not found: Branch not found"},
      {"/staff-pool/drinks/summary", {{"branch_id", mock_uuid("branch:somewhere-else")}}, 404,
       "Not found: Branch not found"},
      {"/staff-pool/today", {{"branch_id", helio}, {"business_date", "2026-02-30"}}, 400,
       "Bad request: Query deserialize error: input contains invalid characters"},
      {"/staff-pool/drinks", {{"branch_id", helio}, {"from", "2026-9-30"}}, 400,
       "Bad request: Query deserialize error: input contains invalid characters"},
      {"/staff-pool/drinks", {{"branch_id", helio}, {"from", "2026-10-08"}, {"to", "2026-10-01"}}, 400,
       "Bad request: The end of the range comes before its start"},
      {"/staff-pool/drinks/summary", {{"branch_id", helio}, {"to", "2026-10-01"}}, 400,
       "Bad request: The end of the range comes before its start"},
      {"/staff-pool/today", {{"branch_id", SeedIds::bakehouse_branches().front()}}, 403,
       "Forbidden: Access to this org is not allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.error);
    const MockResponse r = call(c.path, c.query);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(text_of(json::parse(r.body).value(), "error"), std::optional<std::string>(c.error));
  }
}

TEST_F(StaffPoolReport, BadDatesAndAMissingBranchAreRefused) {
  const std::string branch = SeedIds::cafe_branches().front();
  EXPECT_EQ(call("/staff-pool/drinks", {{"branch_id", branch}, {"from", "2026-10-08"}, {"to", "2026-10-01"}}).status, 400);
  EXPECT_EQ(call("/staff-pool/drinks", {{"branch_id", branch}, {"from", "yesterday"}, {"to", "2026-10-01"}}).status, 400);
  EXPECT_EQ(call("/staff-pool/today", {{"business_date", "2026-10-08"}}).status, 400);
}

}  // namespace
}  // namespace palvo::app::mock
