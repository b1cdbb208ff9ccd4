// The demo started on the days and at the hours where its seeds used to come
// apart: the first of a month, its 30th and 31st, each in the morning and in
// the evening (Cairo time). For every persona, over real HTTP: no chat answer
// says nothing was sold, the team board has in whoever's shift has begun, the
// delivery report counts what the orders list holds, and every dated seed
// lies where its meaning puts it.
#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/order_facts.h"
#include "palvo/app/mock/seed_ids.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::mock {
namespace {

using std::chrono::days;
using std::chrono::hours;

struct Start {
  int year, month, day, hour, minute = 0;
};

std::string name_of(const Start& s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d Cairo", s.year, s.month, s.day, s.hour, s.minute);
  return buf;
}

// Today's sales, tills and punches tell one day: nothing is sold before the
// branches open or after now, an order lies within the open time of the till
// it was rung on, and each of today's punches is on the shift the roster gives
// the person today.
void expect_one_day(MockDb& db, Instant now) {
  const std::string today = MockClock::cairo_date(now);
  const Instant opens = MockClock::start_of_cairo_day(now) + kBranchesOpen;
  std::map<std::string, const Row*> tills;
  for (const Row& till : db.table("tills").view()) tills[text_of(till, "id").value_or("")] = &till;
  for (const Row& order : db.table("orders").view()) {
    const auto at = parse_iso(text_of(order, "created_at").value_or(""));
    ASSERT_TRUE(at);
    if (MockClock::cairo_date(*at) != today) continue;
    const std::string what = text_of(order, "order_ref").value_or("") + " at " + iso(*at);
    EXPECT_GE(*at, opens) << what << " is sold before the branches open";
    EXPECT_LE(*at, now) << what << " is sold after now";
    const auto till = tills.find(text_of(order, "till_id").value_or(""));
    if (till == tills.end()) continue;
    const auto opened = parse_iso(text_of(*till->second, "opened_at").value_or(""));
    const auto closed = parse_iso(text_of(*till->second, "closed_at").value_or(""));
    EXPECT_TRUE(opened && *opened <= *at) << what << " is rung before its till opened";
    EXPECT_TRUE(!closed || *at <= *closed) << what << " is rung after its till closed";
  }
  for (const Row& till : db.table("tills").view()) {
    const auto opened = parse_iso(text_of(till, "opened_at").value_or(""));
    ASSERT_TRUE(opened);
    if (MockClock::cairo_date(*opened) != today) continue;
    EXPECT_GE(*opened, opens - std::chrono::minutes(10)) << text_of(till, "id").value_or("") << " opens before the branch";
    EXPECT_LE(*opened, now) << text_of(till, "id").value_or("") << " opens after now";
  }
  const int weekday = civil(*parse_iso(today)).weekday % 7;  // 0 = Sunday
  for (const Row& r : db.table("attendance_records").view()) {
    if (text_of(r, "business_date") != today || text_of(r, "covered_employee_id")) continue;
    const Row* rostered = db.table("schedule_assignments").first_where([&](const Row& a) {
      return text_of(a, "employee_id") == text_of(r, "employee_id") && member(a, "day_of_week") &&
             int_of(a, "day_of_week") == weekday && text_of(a, "effective_from").value_or("") <= today &&
             (!text_of(a, "effective_to") || *text_of(a, "effective_to") >= today);
    });
    if (rostered == nullptr) continue;
    EXPECT_EQ(text_of(r, "work_shift_id"), text_of(*rostered, "work_shift_id"))
        << text_of(r, "employee_name").value_or("") << " punched today on " << text_of(r, "work_shift_name").value_or("")
        << " while the roster has them on " << text_of(*rostered, "work_shift_name").value_or("");
  }
}

// The fewest rows a persona's team board holds, of the people the seed puts
// in their branches: a board that came back empty would judge nobody's day.
size_t board_floor(Persona p) {
  switch (p) {
    case Persona::owner: return 12;    // of 16
    case Persona::manager: return 5;   // of 7, in one branch
    default: return 1;
  }
}

// What a persona reads of the first business: the chat, the team board, the
// sales, and the one branch they are kept to (none: every branch).
struct Reads {
  bool chat = true, board = true, sales = true;
  std::optional<std::string> branch;
};

// The owner reads all of it; the branch manager of Zamalek all of Zamalek;
// its teller its sales alone; the cashier of Maadi its sales and the chat;
// Maadi's reader of reports the chat alone.
Reads reads_of(Persona p) {
  switch (p) {
    case Persona::manager: return {true, true, true, SeedIds::zamalek()};
    case Persona::voider: return {false, false, true, SeedIds::zamalek()};
    case Persona::limited: return {true, false, true, SeedIds::maadi()};
    case Persona::noOrders: return {true, false, false, SeedIds::maadi()};
    default: return {};
  }
}

class DemoAnyDay : public ::testing::TestWithParam<Start> {};

const char* const kNothingSold[] = {"Nothing was sold", "no sales", "No sales", "EGP 0.00 from 0 orders",
                                    "لم تُسجَّل مبيعات", "لا توجد مبيعات"};

void expect_says_sales(const std::string& answer, const std::string& where) {
  for (const char* nothing : kNothingSold) EXPECT_EQ(answer.find(nothing), std::string::npos) << where << ": " << answer;
}

struct Client {
  httplib::Client http;
  // A report over a month of orders may take its time on a busy machine: the
  // client's few seconds by default would read as no answer.
  explicit Client(const std::string& url) : http(url) {
    http.set_connection_timeout(30);
    http.set_read_timeout(120);
  }
  // The reply's body; none when the persona's rights refuse the read, which
  // must then be refused (and only then).
  std::optional<Json> get(const std::string& path, const httplib::Params& query = {}, bool may_read = true) {
    auto res = http.Get(path, query, httplib::Headers{});
    EXPECT_TRUE(res) << path;
    if (!res) return std::nullopt;
    if (!may_read) {
      EXPECT_EQ(res->status, 403) << path << " is read by one whose rights refuse it";
      return std::nullopt;
    }
    EXPECT_EQ(res->status, 200) << path << " " << res->body.substr(0, 300);
    if (res->status != 200) return std::nullopt;
    return json::parse(res->body).value();
  }
};

TEST_P(DemoAnyDay, EveryPersonaReadsOneBusiness) {
  const Start s = GetParam();
  SCOPED_TRACE(name_of(s));
  const Instant now = MockClock::from_cairo(s.year, s.month, s.day, s.hour, s.minute);
  DemoServiceOptions o;
  o.port = 0;
  o.now = now;
  DemoService service(o);
  ASSERT_TRUE(service.start());
  Client c(service.base_url());
  // Read once the first persona has signed in, when every area's seed is in.
  bool one_day_seen = false;

  const std::string from = iso(now - days(30)), to = iso(now);
  std::vector<std::string> branches = SeedIds::cafe_branches();
  branches.push_back(kAllBranchesId);

  for (const Persona p : kAllPersonas) {
    if (p == Persona::platform || p == Persona::kelmoOnly) continue;  // no first-business data to read
    SCOPED_TRACE(persona_name(p));
    Json body = Json::object();
    body.add("email", persona_email(p));
    body.add("password", service.access_code());
    auto login = c.http.Post("/auth/login", json::write(body), "application/json");
    ASSERT_TRUE(login && login->status == 200);
    c.http.set_bearer_token_auth(json::parse(login->body).value().find("token")->text());

    // What the persona's work gives them: the chat, the team board, and the
    // sales of the branches they see (the all-branches figures of their own),
    // held here rather than asked of the persona table the service refuses
    // by: a fault in that table fails these reads rather than changing both
    // sides alike and skipping the checks below.
    const Reads reads = reads_of(p);
    const auto sees = [&](const std::string& branch) { return !reads.branch || branch == *reads.branch; };
    const auto reads_branch = [&](const std::string& branch) {
      return reads.sales && (branch == kAllBranchesId || sees(branch));
    };

    // The chat: the seeded answers and a question asked now speak of sales.
    if (const auto list = c.get("/ai/conversations", {}, reads.chat)) {
      for (const Json& conv : list->find("conversations")->items()) {
        const auto detail = c.get("/ai/conversations/" + conv.find("id")->text());
        ASSERT_TRUE(detail);
        for (const Json& turn : detail->find("turns")->items())
          expect_says_sales(text_of(turn, "answer").value_or(""), text_of(turn, "question").value_or(""));
      }
      for (const char* question : {"Which were my top 5 products last month?", "Show the daily revenue trend"}) {
        Json ask = Json::object();
        ask.add("question", question);
        auto res = c.http.Post("/ai/chat", json::write(ask), "application/json");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << res->body;
        expect_says_sales(text_of(json::parse(res->body).value(), "text").value_or(""), question);
      }
    }

    // The team board: whoever's shift has begun is in (or has done the day),
    // and whoever opened a till today is at work.
    if (const auto board = c.get("/staff/team/presence", {}, reads.board)) {
      // The board holds the rows of those it counts: an empty one judges nobody.
      const size_t rows = board->find("rows") ? board->find("rows")->items().size() : 0;
      std::cout << "[board] " << persona_name(p) << ": " << rows << " rows\n";
      EXPECT_GE(rows, board_floor(p)) << persona_name(p) << "'s team board: " << json::write(*board).substr(0, 300);
      std::map<std::string, std::string> state_of;  // employee id -> state
      for (const Json& row : board->find("rows")->items())
        state_of[text_of(row, "employee_id").value_or("")] = text_of(row, "state").value_or("");
      service.with_server([&](MockServer& server) {
        MockDb& db = server.db();
        if (!one_day_seen) {
          expect_one_day(db, now);
          one_day_seen = true;
        }
        for (const Json& till : db.seed().tills()) {
          if (MockClock::cairo_date(*parse_iso(text_of(till, "opened_at").value_or(""))) != MockClock::cairo_date(now))
            continue;
          const Row* person = db.table("employees").first_where(
              [&](const Row& e) { return text_of(e, "user_id") == text_of(till, "teller_id"); });
          ASSERT_NE(person, nullptr);
          const auto state = state_of.find(text_of(*person, "id").value_or(""));
          if (state == state_of.end()) continue;  // not on this persona's board
          EXPECT_TRUE(state->second == "in" || state->second == "late" || state->second == "done")
              << text_of(*person, "name").value_or("") << " ran a till today and reads " << state->second;
        }
        // Whoever holds an open till is in now: no till stays open under
        // someone who has left.
        for (const Row& till : db.table("tills").view()) {
          if (text_of(till, "status") != std::optional<std::string>("open")) continue;
          const Row* person = db.table("employees").first_where(
              [&](const Row& e) { return text_of(e, "user_id") == text_of(till, "teller_id"); });
          if (person == nullptr) continue;
          const auto state = state_of.find(text_of(*person, "id").value_or(""));
          if (state == state_of.end()) continue;
          EXPECT_TRUE(state->second == "in" || state->second == "late")
              << text_of(*person, "name").value_or("") << " holds an open till and reads " << state->second;
        }
      });
      int in = 0, done = 0, absent = 0;
      for (const Json& row : board->find("rows")->items()) {
        const std::string state = text_of(row, "state").value_or("");
        in += state == "in" || state == "late";
        done += state == "done";
        absent += state == "absent";
      }
      if (in + absent > 0) EXPECT_GT(in, absent) << "most of those due are in: " << json::write(*board).substr(0, 400);
      if (s.hour >= 20) {
        EXPECT_GT(done, 0) << "the morning shift has done its day";
        EXPECT_GT(int_of(*board, "worked_minutes"), 0);
      }
    }

    // The delivery report counts the delivery orders the orders list holds.
    for (const std::string& branch : branches) {
      SCOPED_TRACE(branch);
      const auto report =
          c.get("/reports/branches/" + branch + "/delivery-sales", {{"from", from}, {"to", to}}, reads_branch(branch));
      const auto list = c.get("/orders",
                              {{"branch_id", branch}, {"order_type", "delivery"}, {"from", from}, {"to", to}, {"limit", "1"}},
                              reads_branch(branch));
      ASSERT_EQ(report.has_value(), list.has_value());
      if (!report) continue;
      const Json& summary = *list->find("summary");
      // A delivery still on its way is in the list and not yet in the report.
      int on_the_way = 0;
      service.with_server([&](MockServer& server) {
        for (const Row& d : server.db().table("delivery_orders").view()) {
          const std::string status = text_of(d, "status").value_or("");
          if (!text_of(d, "order_id") || status == "delivered" || status == "cancelled") continue;
          if (branch != kAllBranchesId && text_of(d, "branch_id") != branch) continue;
          if (!sees(text_of(d, "branch_id").value_or(""))) continue;
          on_the_way += text_of(d, "created_at").value_or("") >= from;
        }
      });
      EXPECT_EQ(int_of(*report, "total_orders") + on_the_way, int_of(summary, "delivery_orders"));
      int64_t channels = 0;
      for (const Json& ch : report->find("channels")->items()) channels += int_of(ch, "orders");
      EXPECT_EQ(channels, int_of(*report, "total_orders"));
    }

    // One set of orders behind every sales figure, over the last 30 days and
    // over a custom period of nine whole days: a report's items add up to its
    // subtotal before discounts, which the margin ledger's revenue is too, and
    // the all-branches head is the sum of its branch rows.
    const Instant nine_from = MockClock::start_of_cairo_day(now - days(22));
    for (const auto& [p_from, p_to] : {std::pair{from, to}, std::pair{iso(nine_from), iso(nine_from + days(9))}}) {
      SCOPED_TRACE(p_from + " to " + p_to);
      const httplib::Params period{{"from", p_from}, {"to", p_to}};
      for (const std::string& branch : branches) {
        SCOPED_TRACE(branch);
        const auto sales = c.get("/reports/branches/" + branch + "/sales", period, reads_branch(branch));
        if (!sales) continue;
        int64_t items = 0;
        for (const Json& category : sales->find("by_category")->items()) items += int_of(category, "revenue");
        EXPECT_EQ(items, int_of(*sales, "subtotal"));
        EXPECT_GE(int_of(*sales, "subtotal"), int_of(*sales, "total_revenue") - int_of(*sales, "total_delivery_fees"));
        if (const auto ledger = c.get("/insights/branches/" + branch + "/menu-margin", period))
          EXPECT_EQ(int_of(*ledger->find("totals"), "revenue"), int_of(*sales, "subtotal"));
        if (branch != kAllBranchesId) continue;
        const auto rows = c.get("/reports/orgs/" + SeedIds::cafe_org() + "/comparison", period);
        ASSERT_TRUE(rows);
        int64_t revenue = 0, tips = 0, orders = 0;
        for (const Json& row : rows->find("branches")->items()) {
          revenue += int_of(row, "total_revenue");
          tips += int_of(row, "total_tips");
          orders += int_of(row, "total_orders");
        }
        EXPECT_EQ(revenue, int_of(*sales, "total_revenue"));
        EXPECT_EQ(tips, int_of(*sales, "total_tips"));
        EXPECT_EQ(orders, int_of(*sales, "total_orders"));
      }
    }
  }

  // Every supplier and ingredient a stock report names is the catalogue's.
  {
    Json body = Json::object();
    body.add("email", persona_email(Persona::owner));
    body.add("password", service.access_code());
    auto login = c.http.Post("/auth/login", json::write(body), "application/json");
    ASSERT_TRUE(login && login->status == 200);
    c.http.set_bearer_token_auth(json::parse(login->body).value().find("token")->text());
    const std::string org = SeedIds::cafe_org();
    std::set<std::string> suppliers, ingredients;
    const auto supplier_list = c.get("/purchasing/orgs/" + org + "/suppliers");
    const auto catalogue = c.get("/inventory/orgs/" + org + "/catalog");
    const httplib::Params window{{"from", from}, {"to", to}};
    const auto spend = c.get("/reports/orgs/" + org + "/supplier-spend", window);
    const auto trend = c.get("/reports/orgs/" + org + "/material-cost-trend", window);
    const auto valuation = c.get("/reports/orgs/" + org + "/inventory-valuation");
    ASSERT_TRUE(supplier_list && catalogue && spend && trend && valuation);
    for (const Json& row : supplier_list->items())
      suppliers.insert(text_of(row, "id").value_or("") + " " + text_of(row, "name").value_or(""));
    for (const Json& row : catalogue->items())
      ingredients.insert(text_of(row, "id").value_or("") + " " + text_of(row, "name").value_or(""));
    const auto named = [](const Json& row, const char* id, const char* name) {
      return text_of(row, id).value_or("") + " " + text_of(row, name).value_or("");
    };
    for (const Json& row : spend->items())
      EXPECT_TRUE(suppliers.contains(named(row, "supplier_id", "supplier_name"))) << json::write(row);
    for (const Json& row : trend->items()) {
      EXPECT_TRUE(suppliers.contains(named(row, "current_supplier_id", "current_supplier_name"))) << json::write(row);
      if (row.find("cheaper_supplier_id"))
        EXPECT_TRUE(suppliers.contains(named(row, "cheaper_supplier_id", "cheaper_supplier_name"))) << json::write(row);
      EXPECT_TRUE(ingredients.contains(named(row, "org_ingredient_id", "ingredient_name"))) << json::write(row);
    }
    for (const Json& row : valuation->find("items")->items())
      EXPECT_TRUE(ingredients.contains(named(row, "org_ingredient_id", "ingredient_name"))) << json::write(row);
    // A branch's consumption is its own movements', under the catalogue's names;
    // not one share of the organisation's for every line.
    const auto org_use = c.get("/reports/orgs/" + org + "/consumption", window);
    const auto branch_use = c.get("/reports/branches/" + SeedIds::maadi() + "/consumption", window);
    ASSERT_TRUE(org_use && branch_use);
    std::map<std::string, double> org_qty;
    for (const Json& row : org_use->items()) {
      EXPECT_TRUE(ingredients.contains(named(row, "org_ingredient_id", "ingredient_name"))) << json::write(row);
      org_qty[text_of(row, "org_ingredient_id").value_or("")] = row.find("consumed_qty")->as_double().value_or(0);
    }
    std::set<long> shares;
    for (const Json& row : branch_use->items()) {
      EXPECT_TRUE(ingredients.contains(named(row, "org_ingredient_id", "ingredient_name"))) << json::write(row);
      const double all = org_qty[text_of(row, "org_ingredient_id").value_or("")];
      EXPECT_LE(row.find("consumed_qty")->as_double().value_or(0), all + 1e-9) << json::write(row);
      if (all > 0) shares.insert(std::lround(row.find("consumed_qty")->as_double().value_or(0) / all * 1000));
    }
    EXPECT_GT(shares.size(), 1u) << "every line the same share of the organisation's";
    // Shrinkage is what the stock counts found missing, under the catalogue's names.
    const auto shrinkage = c.get("/reports/orgs/" + org + "/shrinkage", window);
    ASSERT_TRUE(shrinkage);
    std::map<std::string, double> shrunk;
    for (const Json& row : shrinkage->items()) {
      EXPECT_TRUE(ingredients.contains(named(row, "org_ingredient_id", "ingredient_name"))) << json::write(row);
      shrunk[text_of(row, "org_ingredient_id").value_or("")] += row.find("shrinkage_qty")->as_double().value_or(0);
    }
    std::map<std::string, double> counted_missing;
    service.with_server([&](MockServer& server) {
      for (const Row& m : server.db().table("stock_movements").view()) {
        const auto at = text_of(m, "created_at").value_or("");
        const double q = member(m, "quantity")->as_double().value_or(0);
        if (text_of(m, "movement_type") == "stock_count" && q < 0 && at >= from && at <= to)
          counted_missing[text_of(m, "org_ingredient_id").value_or("")] -= q;
      }
    });
    EXPECT_FALSE(counted_missing.empty());
    EXPECT_EQ(shrunk.size(), counted_missing.size());
    for (const auto& [id, qty] : counted_missing) EXPECT_NEAR(shrunk[id], qty, 0.011) << id;
    // The chat's waste is the recorded waste of its period, under the catalogue's names.
    {
      Json ask = Json::object();
      ask.add("question", "Which ingredients did we waste?");
      auto res = c.http.Post("/ai/chat", json::write(ask), "application/json");
      ASSERT_TRUE(res && res->status == 200);
      const Json answer = json::parse(res->body).value();
      const auto blocks = answer.find("results")->items();
      ASSERT_EQ(blocks.size(), 2u);
      const httplib::Params period{{"from", text_of(blocks[0], "period_from").value_or("")},
                                   {"to", text_of(blocks[0], "period_to").value_or("")}};
      const auto report = c.get("/reports/orgs/" + org + "/waste-report", period);
      ASSERT_TRUE(report);
      int64_t recorded = 0;
      for (const Json& row : report->items()) recorded += int_of(row, "waste_value");
      EXPECT_EQ(int_of(blocks[0].find("rows")->items().at(0), "waste_cost"), recorded);
      EXPECT_EQ(int_of(blocks[0].find("rows")->items().at(0), "items"), static_cast<int64_t>(report->items().size()));
      std::set<std::string> names;
      for (const Json& row : catalogue->items()) names.insert(text_of(row, "name").value_or(""));
      for (const Json& row : blocks[1].find("rows")->items())
        EXPECT_TRUE(names.contains(text_of(row, "ingredient").value_or(""))) << json::write(row);
    }
    // A till's stock deductions: today's Heliopolis morning till and yesterday's.
    std::vector<std::string> tills;
    service.with_server([&](MockServer& server) {
      for (const Row& t : server.db().table("tills").view())
        if (text_of(t, "branch_id") == SeedIds::heliopolis() && tills.size() < 4) tills.push_back(text_of(t, "id").value_or(""));
    });
    ASSERT_FALSE(tills.empty());
    std::set<std::string> outside;  // what the recipe table uses that the catalogue does not stock
    for (const std::string& till : tills) {
      const auto deductions = c.get("/reports/tills/" + till + "/deductions");
      ASSERT_TRUE(deductions);
      for (const Json& row : deductions->items()) {
        const std::string name = named(row, "inventory_item_id", "item_name");
        if (!ingredients.contains(name)) outside.insert(text_of(row, "item_name").value_or(""));
      }
    }
    EXPECT_TRUE(outside.empty()) << [&] {
      std::string all;
      for (const auto& n : outside) all += n + "; ";
      return all;
    }();
  }

  // Every dated seed where its meaning puts it.
  const std::string today = MockClock::cairo_date(now);
  service.with_server([&](MockServer& server) {
    MockDb& db = server.db();
    // One person holds one open till at a time (but for the till the scenario
    // opens while another is open, which says so itself).
    std::set<std::string> holding;
    for (const Row& till : db.table("tills").view()) {
      const Json* flagged = member(till, "opened_while_another_open");
      if (flagged && flagged->is_bool() && flagged->as_bool()) continue;
      if (text_of(till, "status") == std::optional<std::string>("open"))
        EXPECT_TRUE(holding.insert(text_of(till, "teller_id").value_or("")).second)
            << text_of(till, "teller_name").value_or("") << " holds two open tills";
    }
    // One till at a time on a counter, on every day and at any hour: each
    // opens after the one before it on that counter has closed.
    std::map<std::string, std::vector<const Row*>> counters;
    for (const Row& till : db.table("tills").view()) counters[text_of(till, "device_id").value_or("")].push_back(&till);
    for (auto& [device, on_counter] : counters) {
      std::sort(on_counter.begin(), on_counter.end(), [](const Row* a, const Row* b) {
        return text_of(*a, "opened_at").value_or("") < text_of(*b, "opened_at").value_or("");
      });
      for (size_t i = 1; i < on_counter.size(); ++i) {
        const Row& before = *on_counter[i - 1];
        const Row& after = *on_counter[i];
        const auto closed = text_of(before, "closed_at");
        EXPECT_TRUE(closed && *closed <= text_of(after, "opened_at").value_or(""))
            << text_of(after, "device_label").value_or("") << " of " << text_of(after, "branch_name").value_or("")
            << ": " << text_of(after, "teller_name").value_or("") << " opened at " << text_of(after, "opened_at").value_or("")
            << " while " << text_of(before, "teller_name").value_or("") << "'s till, opened at "
            << text_of(before, "opened_at").value_or("") << ", was open until " << closed.value_or("now");
      }
    }
    // Every sale is rung on a till while it is open, also on the days across
    // a change of summer time.
    for (const Row& order : db.table("orders").view()) {
      const Row* till = db.table("tills").find(text_of(order, "till_id").value_or(""));
      if (till == nullptr) continue;
      const std::string at = text_of(order, "created_at").value_or("");
      const auto closed = text_of(*till, "closed_at");
      EXPECT_TRUE(at >= text_of(*till, "opened_at").value_or("") && (!closed || at <= *closed))
          << text_of(order, "order_ref").value_or("") << " at " << at << " on a till open "
          << text_of(*till, "opened_at").value_or("") << " to " << closed.value_or("now");
    }
    // Whoever is still at work checked in today (no seeded shift runs past
    // midnight): not yesterday, on a start before the seed's own hour.
    for (const Row& record : db.table("attendance_records").view()) {
      if (!text_of(record, "check_in_at") || text_of(record, "check_out_at")) continue;
      EXPECT_EQ(text_of(record, "business_date"), std::optional<std::string>(today))
          << text_of(record, "employee_name").value_or("") << " is still in since " << text_of(record, "check_in_at").value_or("");
    }
    // Nothing that has happened is dated after now.
    const std::string later = iso(now + std::chrono::minutes(1));
    for (const std::string& table : db.table_names()) {
      for (const Row& row : db.table(table).view()) {
        for (const char* key : {"created_at", "updated_at", "saved_at", "paid_at", "generated_at", "closed_at",
                                "detected_at", "resolved_at", "check_in_at", "check_out_at"}) {
          const auto at = text_of(row, key);
          if (at && at->size() > 10) EXPECT_LE(*at, later) << table << "." << key << " " << json::write(row).substr(0, 200);
        }
      }
    }
    // A blackout is a day ahead; the plan's versions were saved lately.
    for (const Row& settings : db.table("booking_settings").view())
      for (const Json& day : member(settings, "blackout_dates")->items()) EXPECT_GE(day.text(), today);
    for (const Row& v : db.table("branch_plan_versions").view())
      EXPECT_GE(text_of(v, "saved_at").value_or(""), iso(now - days(60)));
    // A paid month last changed when it was paid.
    for (const Row& period : db.table("payroll_periods").view())
      if (text_of(period, "status") == "paid") EXPECT_EQ(text_of(period, "updated_at"), text_of(period, "paid_at"));
  });
}

// The staff report reads the attendance the team keeps: someone added a
// minute ago has no record yet and no department until one is set, and
// "today" holds today's punches.
TEST(DemoStaffReport, ReadsTheRecordsOnly) {
  const Instant now = MockClock::from_cairo(2026, 12, 30, 20, 0);
  DemoServiceOptions o;
  o.port = 0;
  o.now = now;
  DemoService service(o);
  ASSERT_TRUE(service.start());
  Client c(service.base_url());
  Json body = Json::object();
  body.add("email", persona_email(Persona::owner));
  body.add("password", service.access_code());
  auto login = c.http.Post("/auth/login", json::write(body), "application/json");
  ASSERT_TRUE(login && login->status == 200);
  c.http.set_bearer_token_auth(json::parse(login->body).value().find("token")->text());

  Json person = Json::object();
  person.add("name", "Salma Adel");
  person.add("branch_id", SeedIds::zamalek());
  person.add("job_title", "Barista");
  auto made = c.http.Post("/staff/employees", json::write(person), "application/json");
  ASSERT_TRUE(made);
  ASSERT_EQ(made->status, 201) << made->body;
  const std::string id = text_of(json::parse(made->body).value(), "id").value_or("");

  const std::string today = MockClock::cairo_date(now);
  const auto month = c.get("/staff/discipline-report", {{"from", MockClock::cairo_date(now - days(30))}, {"to", today}});
  ASSERT_TRUE(month);
  for (const Json& row : month->find("rows")->items()) {
    EXPECT_NE(text_of(row, "employee_id"), std::optional<std::string>(id)) << "no record, no history: " << json::write(row);
  }
  const auto day = c.get("/staff/discipline-report", {{"from", today}, {"to", today}});
  ASSERT_TRUE(day);
  int64_t in_today = 0;
  for (const Json& row : day->find("rows")->items()) in_today += int_of(row, "present_days") + int_of(row, "late_days");
  EXPECT_GT(in_today, 0) << json::write(*day).substr(0, 300);
}

INSTANTIATE_TEST_SUITE_P(MonthEdges, DemoAnyDay,
                         ::testing::Values(Start{2026, 12, 1, 8}, Start{2026, 12, 1, 20}, Start{2026, 12, 30, 8},
                                           Start{2026, 12, 30, 20}, Start{2026, 12, 31, 8}, Start{2026, 12, 31, 20},
                                           // The seed's own hour, and just after a day's first delivery.
                                           Start{2026, 12, 31, 10}, Start{2026, 12, 31, 13},
                                           // Before the branches open on the 1st, the morning's tills
                                           // open, and the evening with the morning gone home.
                                           Start{2026, 12, 1, 6, 30}, Start{2026, 12, 31, 8, 30},
                                           Start{2026, 12, 31, 19, 30},
                                           // Counter 1 handed from the morning's teller to the evening's.
                                           Start{2026, 12, 31, 15, 1},
                                           // "Last month" a February of 28 days.
                                           Start{2027, 3, 31, 20}),
                         [](const auto& started) {
                           const Start& at = started.param;
                           return (at.month == 12 ? "" : "Month" + std::to_string(at.month)) + "Day" +
                                  std::to_string(at.day) + "At" + std::to_string(at.hour) +
                                  (at.minute == 0 ? "" : "_" + std::to_string(at.minute));
                         });

}  // namespace
}  // namespace palvo::app::mock
