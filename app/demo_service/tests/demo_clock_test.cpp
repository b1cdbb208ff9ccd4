// The demo started long after its seed's instant, over real HTTP: every dated
// seed moves with the demo's days, so each persona's default lists and
// reports read as full as at the seed's instant, the chat's seeded answers
// speak of sales, and every seeded table's latest date sits near "today".
#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::mock {
namespace {

using std::chrono::days;

// True when a reply carries something: a non-empty list, or an object with a
// non-empty list or a figure other than zero somewhere inside.
bool has_content(const Json& v) {
  if (v.is_array()) return !v.items().empty();
  if (v.is_number()) return v.as_double().value_or(0) != 0;
  if (!v.is_object()) return false;
  for (const auto& [key, member] : v.members()) {
    if (key == "from" || key == "to" || key == "org_id" || key == "branch_id") continue;
    if ((member.is_array() || member.is_object() || member.is_number()) && has_content(member)) return true;
  }
  return false;
}

// The latest date or instant text of a row, at any depth ("" when none).
void latest_date(const Json& v, std::string& out) {
  if (v.is_string()) {
    const std::string& t = v.text();
    if (t.size() >= 10 && t[4] == '-' && t[7] == '-' && parse_iso(t.substr(0, 10)) && t.substr(0, 10) > out)
      out = t.substr(0, 10);
  } else if (v.is_array()) {
    for (const Json& x : v.items()) latest_date(x, out);
  } else if (v.is_object()) {
    for (const auto& [k, x] : v.members()) latest_date(x, out);
  }
}

struct Started {
  explicit Started(Instant at) : service([&] {
      DemoServiceOptions o;
      o.port = 0;
      o.now = at;
      return o;
    }()) {}
  DemoService service;
};

// The fewest rows a persona's team board holds, of the people the seed puts
// in their branches: a board that came back empty would judge nobody's day.
size_t board_floor(Persona p) {
  switch (p) {
    case Persona::owner: return 12;    // of 16
    case Persona::manager: return 5;   // of 7, in one branch
    default: return 1;
  }
}

class DemoLater : public ::testing::TestWithParam<int> {};

TEST_P(DemoLater, EveryPersonaReadsALivedInBusiness) {
  const Instant now = MockClock::default_now() + days(GetParam()) + std::chrono::hours(5);
  const days shift = demo_shift(now);
  ASSERT_EQ(shift, days(GetParam()));
  Started started(now);
  DemoService& service = started.service;
  ASSERT_TRUE(service.start());
  httplib::Client c(service.base_url());

  const std::string today = MockClock::cairo_date(now);
  const std::string month_ago = MockClock::cairo_date(now - days(30));
  const std::string from = iso(now - days(30)), to = iso(now);
  const std::string org = SeedIds::cafe_org(), zamalek = SeedIds::zamalek();
  // Who may read it besides the owner, held here from what each person's
  // work gives them (not asked of the persona table the service refuses by,
  // so that a fault in that table fails here rather than changing both sides
  // alike): the branch manager of Zamalek runs its team, its bundles and its
  // legal reports but no payroll and no devices; the teller of Zamalek reads
  // its orders; the cashier of Maadi and its reader of reports, the chat.
  // Whoever is not named is refused, and only they are.
  const std::set<Persona> manager{Persona::manager};
  const std::set<Persona> at_zamalek{Persona::manager, Persona::voider};
  const std::set<Persona> none;
  struct Read {
    std::string path;
    httplib::Params query;
    std::set<Persona> may_be_empty;  // personas whose branches hold nothing here
    std::set<Persona> readers;       // besides the owner
  };
  const httplib::Params period{{"from", from}, {"to", to}};
  const httplib::Params days_period{{"from", month_ago}, {"to", today}};
  const std::vector<Read> reads = {
      {"/staff/team/presence", {}, {}, manager},
      {"/staff/attendance", days_period, {}, manager},
      {"/staff/requests", {}, {}, manager},
      {"/staff/reports/payroll-history", {{"from", MockClock::cairo_date(now - days(90))}, {"to", today}}, {}, none},
      {"/staff/reports/labour-vs-sales", days_period, {}, none},
      {"/reports/bundles", days_period, {}, manager},
      {"/reports/orgs/" + org + "/manual-deductions-audit", period, {}, none},
      {"/reports/orgs/" + org + "/deduction-overrides-audit", period, {}, none},
      {"/reports/orgs/" + org + "/loyalty-adjustments-audit", period, {}, manager},
      {"/reports/orgs/" + org + "/attendance-corrections-audit", period, {}, manager},
      {"/staff-pool/drinks", {{"branch_id", zamalek}, {"from", month_ago}, {"to", today}}, {}, at_zamalek},
      // The seed's chats are the owner's and the manager's.
      {"/ai/conversations",
       {},
       {Persona::limited, Persona::noOrders},
       {Persona::manager, Persona::limited, Persona::noOrders}},
      {"/devices/activation-codes", {{"branch_id", zamalek}}, {}, none},
      {"/devices/client-versions", {}, {}, none},
      {"/orders", {{"branch_id", zamalek}}, {}, at_zamalek},
      {"/reports/branches/" + zamalek + "/waste-report", period, {}, at_zamalek},
  };
  for (const Persona p : kAllPersonas) {
    if (p == Persona::platform || p == Persona::kelmoOnly) continue;  // no first-business data to read
    Json body = Json::object();
    body.add("email", persona_email(p));
    body.add("password", service.access_code());
    auto login = c.Post("/auth/login", json::write(body), "application/json");
    ASSERT_TRUE(login && login->status == 200) << persona_name(p);
    c.set_bearer_token_auth(json::parse(login->body).value().find("token")->text());
    for (const Read& read : reads) {
      auto res = c.Get(read.path, read.query, httplib::Headers{});
      ASSERT_TRUE(res) << read.path;
      // The owner reads every one of them; the others what the test gives them.
      if (p != Persona::owner && !read.readers.contains(p)) {
        EXPECT_EQ(res->status, 403) << persona_name(p) << " reads " << read.path << ", which their rights refuse";
        continue;
      }
      EXPECT_EQ(res->status, 200) << persona_name(p) << " " << read.path << " " << res->body;
      if (res->status != 200) continue;
      if (read.may_be_empty.contains(p)) continue;
      EXPECT_TRUE(has_content(json::parse(res->body).value()))
          << persona_name(p) << " reads nothing at " << read.path << " " << res->body.substr(0, 300);
      // The team board counts people in today (the board that read 0 present
      // and everyone absent), and holds the rows of the people it counts.
      if (read.path == "/staff/team/presence") {
        const Json board = json::parse(res->body).value();
        const Json* rows = board.find("rows");
        const size_t shown = rows ? rows->items().size() : 0;
        std::cout << "[board] " << persona_name(p) << ": " << shown << " rows\n";
        EXPECT_GE(shown, board_floor(p)) << persona_name(p) << "'s team board " << res->body.substr(0, 300);
        if (p == Persona::owner) EXPECT_GT(int_of(board, "present"), 0) << res->body.substr(0, 300);
      }
    }
  }

  service.with_server([&](MockServer& server) {
    MockDb& db = server.db();
    // Every seeded table's latest date is near today: moved, not left in the autumn.
    const std::string soon = MockClock::cairo_date(now + days(45)), lately = MockClock::cairo_date(now - days(45));
    for (const char* table :
         {"attendance_records", "staff_requests", "payroll_periods", "open_shifts", "suggestion_decisions",
          "reports_bundle_sales", "legal_payroll_deductions", "legal_payroll_audit_log", "legal_loyalty_transactions",
          "legal_attendance_records", "staff_drinks", "activation_codes", "client_versions", "devices", "replay_flags",
          "ai_turns", "stock_movements", "purchase_orders", "orders", "attendance_settings", "integration_credentials",
          "pm_devices"}) {
      std::string latest;
      for (const Row& row : db.table(table).view()) latest_date(row, latest);
      EXPECT_GE(latest, lately) << table;
      EXPECT_LE(latest, soon) << table;
    }
    // The chat's seeded answers read the seeded sales of their own time.
    for (const Row& turn : db.table("ai_turns").view()) {
      const std::string answer = text_of(turn, "answer").value_or("");
      for (const char* nothing : {"Nothing was sold", "no sales", "EGP 0.00 from 0 orders"})
        EXPECT_EQ(answer.find(nothing), std::string::npos) << answer;
    }
    // Display numbers that carry a day move with it.
    int numbers = 0;
    for (const Row& m : db.table("stock_movements").view()) {
      const std::string ref = text_of(m, "order_display_number").value_or("");
      if (ref.size() < 10 || ref[2] != '-') continue;
      ++numbers;
      EXPECT_NE(ref.substr(3, 4), "2610") << ref;
    }
    EXPECT_GT(numbers, 0);
  });
}

// A month and a year after the seed's instant.
INSTANTIATE_TEST_SUITE_P(MonthAndYear, DemoLater, ::testing::Values(31, 365));

TEST(DemoClock, ShiftsByWholeCairoDaysKeepingTheWallClock) {
  const Instant seed = MockClock::default_now();
  EXPECT_EQ(demo_shift(seed), days(0));
  EXPECT_EQ(demo_shift(seed - days(3)), days(0));                        // before the instant: nothing moves
  EXPECT_EQ(demo_shift(seed + days(81) + std::chrono::hours(10)), days(81));
  // 09:00 Cairo in December is 07:00 UTC, so a start then is still the 81st day's morning.
  EXPECT_EQ(demo_shift(utc(2026, 12, 28, 6, 30)), days(80));
  // A punch at 08:40 Cairo in summer time stays 08:40 Cairo in winter.
  EXPECT_EQ(shifted(utc(2026, 10, 8, 5, 40), days(81)), utc(2026, 12, 28, 6, 40));
  EXPECT_EQ(shifted_date("2026-10-08", days(365)), "2027-10-08");
  EXPECT_EQ(demo_month_shift(days(82)), 2);
  EXPECT_EQ(month_start(2026, 11, 2), "2027-01-01");
  struct Case {
    const char* seeded;
    const char* moved;
  };
  for (const Case& c : {Case{"2026-10-06T08:30:00Z", "2026-12-26T09:30:00Z"},
                        Case{"2026-10-08T20:59:59.999Z", "2026-12-28T21:59:59.999Z"},
                        Case{"2026-10-08", "2026-12-28"}, Case{"MD-261006-T1-0031", "MD-261226-T1-0031"},
                        Case{"Oat milk", "Oat milk"}, Case{"2026-10", "2026-10"}}) {
    Json row = Json::object();
    row.add("nested", Json::array());
    row.find("nested")->push(Json(c.seeded));
    move_to_present(row, days(81));
    EXPECT_EQ(row.find("nested")->items()[0].text(), c.moved) << c.seeded;
  }
}

// The full demo, where several areas seed the same tables: the bookings
// handlers read their own seed's rules, and the first business's staff can be
// punched in from the board straight away.
TEST(DemoAreas, TheFullDemoReadsItsBookingSeedAndPunchesWithSeededRules) {
  DemoServiceOptions o;
  o.port = 0;
  DemoService service(o);
  service.with_server([&](MockServer& server) {
    const auto call = [&](const std::string& method, const std::string& path, std::optional<Json> body,
                          std::initializer_list<std::pair<const char*, std::string>> query) {
      ApiRequest r{method, path, {}, std::move(body), {}, {}};
      for (const auto& [k, v] : query) r.query.set(k, {v});
      return server.dispatch(r, Persona::owner);
    };
    const MockResponse got = call("GET", "/bookings/settings", std::nullopt, {{"branch_id", SeedIds::heliopolis()}});
    ASSERT_EQ(got.status, 200) << got.body;
    const Json settings = json::parse(got.body).value();
    EXPECT_EQ(int_of(settings, "max_covers_per_slot"), 16);
    EXPECT_EQ(int_of(settings, "auto_no_show_minutes"), 20);
    EXPECT_EQ(int_of(settings, "reminder_lead_minutes"), 120);
    Json half = Json::object();
    half.add("branch_id", SeedIds::heliopolis());
    EXPECT_EQ(call("PUT", "/bookings/settings", half, {}).status, 400);
    EXPECT_EQ(call("GET", "/bookings/settings", std::nullopt, {{"branch_id", SeedIds::heliopolis()}}).body, got.body);

    // One ingredient catalogue: no name twice (whatever its letter case), and
    // every recipe line in its ingredient's own unit, so sales reach the stock.
    std::set<std::string> names;
    for (const Row& i : server.db().table("org_ingredients").view()) {
      if (text_of(i, "org_id") != SeedIds::cafe_org()) continue;
      std::string name = text_of(i, "name").value_or("");
      for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      EXPECT_TRUE(names.insert(name).second) << name;
    }
    EXPECT_TRUE(names.contains("oat milk"));
    for (const Row& line : server.db().table("size_recipe_lines").view()) {
      const Row* ingredient = server.db().table("org_ingredients").find(text_of(line, "ingredient_id").value_or(""));
      ASSERT_NE(ingredient, nullptr) << json::write(line);
      EXPECT_EQ(text_of(line, "unit"), text_of(*ingredient, "unit")) << text_of(*ingredient, "name").value_or("");
    }
    // The stocked milk is the one the recipes pour.
    EXPECT_NE(server.db().table("branch_stock").first_where([](const Row& b) {
      return text_of(b, "org_ingredient_id") == mock_uuid("ingredient:oat_milk");
    }), nullptr);

    // Someone of the team can be punched in for (others are off, or their shift has not opened).
    int punched = 0;
    for (int n = 2; n <= 16; ++n) {
      Json punch = Json::object();
      punch.add("employee_id", SeedIds::employee("A" + std::to_string(n)));
      punch.add("reason", "Phone left at home");
      const MockResponse r = call("POST", "/staff/attendance/punch", punch, {});
      EXPECT_EQ(r.body.find("RULES_NOT_SET"), std::string::npos) << r.body;
      punched += r.status < 300 ? 1 : 0;
    }
    EXPECT_GT(punched, 0);
  });
}

}  // namespace
}  // namespace palvo::app::mock
