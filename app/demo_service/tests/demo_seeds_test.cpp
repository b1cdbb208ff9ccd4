// The demo's areas tell one story of the first business, over real HTTP as
// the owner reads it: the roles count whoever Users lists under them, the
// stock reports name the suppliers the stock buys from, and only the branches
// that hold stock value and use it, and the stock a sold line takes, the
// menu's recipes and the stock name each ingredient alike.
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/app/inventory/inventory_mocks.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace palvo::app::mock {
namespace {

class DemoSeeds : public ::testing::Test {
 protected:
  void SetUp() override {
    DemoServiceOptions o;
    o.port = 0;
    service = std::make_unique<DemoService>(o);
    ASSERT_TRUE(service->start());
    http = std::make_unique<httplib::Client>(service->base_url());
    http->set_read_timeout(120);
    Json body = Json::object();
    body.add("email", persona_email(Persona::owner));
    body.add("password", service->access_code());
    auto login = http->Post("/auth/login", json::write(body), "application/json");
    ASSERT_TRUE(login && login->status == 200);
    http->set_bearer_token_auth(json::parse(login->body).value().find("token")->text());
  }
  Json get(const std::string& path, const httplib::Params& query = {}) {
    auto res = http->Get(path, query, httplib::Headers{});
    EXPECT_TRUE(res && res->status == 200) << path << " " << (res ? res->body.substr(0, 300) : "no answer");
    if (!res || res->status != 200) return Json();
    return json::parse(res->body).value();
  }
  std::unique_ptr<DemoService> service;
  std::unique_ptr<httplib::Client> http;
};

TEST_F(DemoSeeds, TheRolesCountWhoeverUsersListsUnderThem) {
  std::map<std::string, int64_t> listed;  // role kind -> people listed with it
  const Json users = get("/users");
  for (const Json& u : users.items()) ++listed[text_of(u, "role").value_or("")];
  ASSERT_FALSE(listed.empty());
  std::map<std::string, int64_t> counted;  // role kind -> members of its built-in role
  const Json roles = get("/authz/roles");
  for (const Json& r : roles.items()) {
    const std::string kind = text_of(r, "kind").value_or("");
    if (text_of(r, "id") == SeedIds::role(kind)) counted[kind] = int_of(r, "members");
  }
  for (const char* kind : {"org_admin", "branch_manager", "teller", "waiter", "kitchen"})
    EXPECT_EQ(counted[kind], listed[kind]) << kind;
}

TEST_F(DemoSeeds, TheStockReportsNameTheSuppliersTheStockBuysFrom) {
  std::set<std::string> stock;
  const Json suppliers = get("/purchasing/orgs/" + SeedIds::cafe_org() + "/suppliers");
  for (const Json& s : suppliers.items()) stock.insert(text_of(s, "name").value_or(""));
  ASSERT_FALSE(stock.empty());
  const Json lead = get("/reports/orgs/" + SeedIds::cafe_org() + "/po-lead-time");
  ASSERT_FALSE(lead.find("by_supplier")->items().empty());
  for (const Json& row : lead.find("by_supplier")->items())
    EXPECT_TRUE(stock.contains(text_of(row, "supplier_name").value_or(""))) << json::write(row);
  const Json low = get("/reports/orgs/" + SeedIds::cafe_org() + "/low-stock");
  for (const Json& row : low.items())
    EXPECT_TRUE(stock.contains(text_of(row, "supplier_name").value_or(""))) << json::write(row);
}

// Heliopolis holds no stock: its valuation lists nothing and it uses nothing,
// which the stock reports say of it; every other branch holds and uses stock.
TEST_F(DemoSeeds, OnlyTheBranchesThatHoldStockValueAndUseIt) {
  for (const std::string& branch : SeedIds::cafe_branches()) {
    const bool none = branch == SeedIds::heliopolis();
    const Json valuation = get("/reports/branches/" + branch + "/inventory-valuation");
    ASSERT_NE(valuation.find("items"), nullptr) << branch;
    EXPECT_EQ(valuation.find("items")->items().empty(), none) << branch;
    const Json used = get("/reports/branches/" + branch + "/consumption",
                          {{"from", "2020-01-01T00:00:00.000Z"}, {"to", "2040-01-01T00:00:00.000Z"}});
    EXPECT_EQ(used.items().empty(), none) << branch;
  }
}

// One catalogue: every ingredient a completed order's lines took, in the
// orders export, is a stock catalogue row under that row's name and unit, and
// the consumption report of the same branch and period names it alike.
TEST_F(DemoSeeds, ASoldLineNamesItsStockAsTheStockCatalogueDoes) {
  std::map<std::string, std::pair<std::string, std::string>> catalogue;  // id -> name, unit
  const Json stock = get("/inventory/orgs/" + SeedIds::cafe_org() + "/catalog");
  for (const Json& i : stock.items())
    catalogue[text_of(i, "id").value_or("")] = {text_of(i, "name").value_or(""), text_of(i, "unit").value_or("")};
  ASSERT_FALSE(catalogue.empty());
  const httplib::Params period = {{"from", "2020-01-01T00:00:00.000Z"}, {"to", "2040-01-01T00:00:00.000Z"}};
  httplib::Params query = period;
  query.emplace("branch_id", SeedIds::zamalek());
  query.emplace("status", "completed");
  const Json exported = get("/orders/export", query);
  ASSERT_NE(exported.find("data"), nullptr) << json::write(exported).substr(0, 300);
  std::set<std::string> taken;
  for (const Json& order : exported.find("data")->items()) {
    ASSERT_NE(order.find("items"), nullptr);
    for (const Json& line : order.find("items")->items()) {
      const Json* snap = line.find("deductions_snapshot");
      if (snap == nullptr || !snap->is_array()) continue;
      for (const Json& e : snap->items()) {
        const std::string id = text_of(e, "org_ingredient_id").value_or("");
        ASSERT_TRUE(catalogue.contains(id)) << json::write(e);
        EXPECT_EQ(text_of(e, "ingredient_name").value_or(""), catalogue[id].first) << json::write(e);
        EXPECT_EQ(text_of(e, "unit").value_or(""), catalogue[id].second) << json::write(e);
        taken.insert(id);
      }
    }
  }
  ASSERT_FALSE(taken.empty());
  const Json used = get("/reports/branches/" + SeedIds::zamalek() + "/consumption", period);
  for (const Json& row : used.items()) {
    const std::string id = text_of(row, "org_ingredient_id").value_or("");
    if (taken.contains(id)) EXPECT_EQ(text_of(row, "ingredient_name").value_or(""), catalogue[id].first) << id;
  }
}

// One loyalty programme: the one Settings shows is the one the stamp ledger
// redeems with and the reward catalogue prices its drinks in, and Zamalek's
// own card is the cheaper one the customers' demo keeps for it.
TEST_F(DemoSeeds, SettingsShowTheProgrammeTheStampsAreCountedWith) {
  const Json org = get("/loyalty/settings");
  EXPECT_EQ(text_of(org, "program_name"), "Nile Roasters Stamps");
  EXPECT_EQ(int_of(org, "default_reward_cost"), 6);
  EXPECT_EQ(org.find("require_otp")->as_bool(), true);
  const Json zamalek = get("/loyalty/settings", {{"branch_id", SeedIds::zamalek()}});
  EXPECT_EQ(text_of(zamalek, "program_name"), "Nile Roasters Stamps — Zamalek");
  EXPECT_EQ(int_of(zamalek, "default_reward_cost"), 5);
  const Json rewards = get("/loyalty/reward-items");
  ASSERT_NE(rewards.find("items"), nullptr);
  for (const Json& item : rewards.find("items")->items()) {
    if (text_of(item, "menu_item_id") == MockSeed::menu_item_id("latte"))
      EXPECT_EQ(int_of(item, "cost_amount"), int_of(org, "default_reward_cost"));
  }
  const Json first = get("/loyalty/members/" + MockSeed::customer_id(0));
  ASSERT_NE(first.find("ledger"), nullptr);
  int64_t redeemed = 0;
  for (const Json& entry : first.find("ledger")->items()) {
    if (text_of(entry, "kind") != "redeem") continue;
    ++redeemed;
    EXPECT_EQ(int_of(entry, "points"), -int_of(org, "default_reward_cost")) << json::write(entry);
  }
  EXPECT_GT(redeemed, 0);
}

// The ledger the members pane lists is the one the programme's figures count:
// each reward given away names its item and is worth that item's price, so
// the overview says what the rewards gave away and what the balances are worth.
TEST_F(DemoSeeds, TheRewardsGivenAwayAreWorthTheirItemsPrice) {
  const std::map<std::string, int64_t> price = service->with_server([](MockServer& s) {
    std::map<std::string, int64_t> out;
    for (const Row& item : s.db().table("menu_items").view()) out[text_of(item, "id").value_or("")] = int_of(item, "base_price");
    return out;
  });
  const Json analytics = get("/loyalty/analytics");
  EXPECT_GT(int_of(analytics, "redemptions"), 0);
  EXPECT_GT(int_of(analytics, "redeemed_value_minor"), 0);
  const Json* liability = analytics.find("liability");
  ASSERT_NE(liability, nullptr);
  EXPECT_GT(int_of(*liability, "valued_minor"), 0) << json::write(*liability);
  ASSERT_NE(analytics.find("top_rewards"), nullptr);
  for (const Json& reward : analytics.find("top_rewards")->items()) {
    const std::string item = text_of(reward, "menu_item_id").value_or("");
    ASSERT_TRUE(price.count(item)) << json::write(reward);
    EXPECT_EQ(int_of(reward, "value_minor"), price.at(item) * int_of(reward, "redemptions")) << json::write(reward);
  }
}

// A drink refunded and thrown away is one refund: the stock's waste names the
// order, and the legal report's refunds of the same month hold it, at the same
// branch and instant.
TEST_F(DemoSeeds, TheRefundTheWasteNamesIsTheLegalReportsRefund) {
  const Json waste = get("/inventory/branches/" + SeedIds::maadi() + "/waste");
  const Json* refunded = nullptr;
  for (const Json& w : waste.items()) {
    if (text_of(w, "waste_source") == std::optional<std::string>("refund")) refunded = &w;
  }
  ASSERT_NE(refunded, nullptr);
  const std::string at = text_of(*refunded, "created_at").value_or("");
  const std::string ref = text_of(*refunded, "order_display_number").value_or("");
  ASSERT_EQ(at.size(), 24u) << at;
  // The Cairo month the refund fell in, as the legal report's period is sent.
  const std::string month = MockClock::cairo_date(*parse_iso(at)).substr(0, 7);
  const int y = std::stoi(month.substr(0, 4)), m = std::stoi(month.substr(5, 2));
  const Instant from = MockClock::from_cairo(y, m, 1), to = MockClock::from_cairo(m == 12 ? y + 1 : y, m % 12 + 1, 1);
  const Json audit = get("/reports/orgs/" + SeedIds::cafe_org() + "/refunds-audit",
                         {{"from", iso(from)}, {"to", iso(to - std::chrono::milliseconds(1))}});
  EXPECT_EQ(int_of(audit, "total_count"), 1) << json::write(audit);
  const std::string order = service->with_server([&](MockServer& s) {
    const Row* refund = s.db().table("legal_refunds").first_where([](const Row&) { return true; });
    if (refund == nullptr) return std::string("no refund");
    EXPECT_EQ(text_of(*refund, "issued_at"), at);
    EXPECT_EQ(text_of(*refund, "branch_id"), SeedIds::maadi());
    const Row* o = s.db().table("orders").find(text_of(*refund, "order_id").value_or(""));
    return o ? text_of(*o, "order_ref").value_or("") : std::string("no order");
  });
  EXPECT_EQ(order, ref);
}

// A shift a colleague covered is rung in the cover's name: the attendance and
// counter 1's tills tell one story of yesterday's evening at Zamalek, of a
// leave and of the tellers' days off.
TEST_F(DemoSeeds, ACoveredShiftsTillIsRungByWhoCoveredIt) {
  service->with_server([](MockServer& s) {
    MockDb& db = s.db();
    std::map<std::string, std::string> user_of;  // employee id -> user id
    for (const Row& e : db.table("employees").view())
      user_of[text_of(e, "id").value_or("")] = text_of(e, "user_id").value_or("");
    int covers = 0;
    for (const Row& cover : db.table("attendance_records").view()) {
      if (is_none(member(cover, "covered_employee_id"))) continue;
      ++covers;
      const std::string date = text_of(cover, "business_date").value_or("");
      const std::string by = user_of[text_of(cover, "employee_id").value_or("")];
      const std::string covered = user_of[text_of(cover, "covered_employee_id").value_or("")];
      const bool evening = text_of(cover, "work_shift_name") == std::optional<std::string>("Evening");
      int tills = 0;
      for (const Row& till : db.table("tills").view()) {
        const auto opened = parse_iso(text_of(till, "opened_at").value_or(""));
        if (text_of(till, "branch_id") != text_of(cover, "branch_id") || !opened) continue;
        if (text_of(till, "device_code") != std::optional<std::string>("T1")) continue;
        if (MockClock::cairo_date(*opened) != date || (civil(MockClock::wall(*opened)).hour >= 12) != evening) continue;
        ++tills;
        EXPECT_EQ(text_of(till, "teller_id"), by) << "the till of the shift " << date << " covered";
      }
      EXPECT_EQ(tills, 1);
      for (const Row& other : db.table("attendance_records").view()) {
        if (text_of(other, "business_date") == date && user_of[text_of(other, "employee_id").value_or("")] == covered &&
            !is_none(member(other, "check_in_at")))
          ADD_FAILURE() << "the covered teller has a record at work of " << date;
      }
    }
    EXPECT_GT(covers, 1);
  });
}

// The menu's own seed and the stock's own seed, each alone, name and measure
// every ingredient they share alike.
TEST(DemoCatalogue, TheMenuAndTheStockSeedsNameTheirSharedIngredientsAlike) {
  MockDb menu;
  load_shared_menu_tables(menu);
  load_catalog_menu_seed(menu);
  int64_t shared = 0;
  for (const auto& [name, rows] : InventorySeed::tables()) {
    if (name != "org_ingredients") continue;
    for (const Json& stock : rows) {
      const Row* own = menu.table("org_ingredients").find(text_of(stock, "id").value_or(""));
      if (own == nullptr) continue;
      ++shared;
      EXPECT_EQ(text_of(*own, "name"), text_of(stock, "name"));
      EXPECT_EQ(text_of(*own, "unit"), text_of(stock, "unit")) << text_of(stock, "name").value_or("");
    }
  }
  EXPECT_GT(shared, 0);
}

}  // namespace
}  // namespace palvo::app::mock
