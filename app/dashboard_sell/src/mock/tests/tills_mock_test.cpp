// The till routes of the demo through MockServer: the scenario, the list, the
// life of a till (open, cash movement, close with its check, force close,
// delete) with its refusals, and the till report.

#include "sell_demo_fixture.h"

#include "palvo/api/tills_api.h"
#include "palvo/app/mock/demo_areas.h"
#include "palvo/app/mock/personas.h"

#include <map>
#include <set>

namespace palvo::app::mock {
namespace {

using testing::obj;
using testing::Reply;
using testing::SellDemo;

const std::string kEveryBranch = "00000000-0000-0000-0000-000000000000";

TEST_F(SellDemo, ScenarioAndList) {
  const Reply all = call("GET", "/tills/branches/" + kEveryBranch);
  ASSERT_EQ(all.status, 200) << all.error();
  // The shared history's 236, a second open till and an empty one, and the 60 counter-2 tills.
  EXPECT_EQ(int_of(all.body, "total"), 238 + 60);
  const Reply open = call("GET", "/tills/branches/" + kEveryBranch, std::nullopt, {{"status", "open"}});
  EXPECT_EQ(int_of(open.body, "total"), 5 + 2);
  const Reply flagged = call("GET", "/tills/branches/" + kEveryBranch, std::nullopt, {{"flagged", "1"}});
  bool second = false, zamalek = false;
  for (const Json& till : flagged.body.find("data")->items()) {
    second = second || t(till, "id") == TillIds::helio_second();
    zamalek = zamalek || t(till, "id") == TillIds::zamalek_last_evening();
  }
  EXPECT_TRUE(second);
  EXPECT_TRUE(zamalek);
  EXPECT_EQ(call("GET", "/tills/branches/" + kEveryBranch, std::nullopt, {{"status", "voided"}}).error(),
            "Bad request: status must be open, closed or force_closed");
  // A second call of the scenario changes nothing.
  const size_t moves = db->table("till_cash_movements").length();
  load_tills_scenario(*db);
  EXPECT_EQ(db->table("till_cash_movements").length(), moves);

  // The report of today's Heliopolis till.
  const Reply report = call("GET", "/tills/" + TillIds::helio_morning() + "/report");
  ASSERT_EQ(report.status, 200) << report.error();
  const auto r = api::TillReportResponse::from_json(report.body);
  EXPECT_EQ(r.cash_movements_in, 20000);
  EXPECT_EQ(r.cash_movements_out, 8500);
  ASSERT_TRUE(r.suggested_safe_drop && r.standard_float);
  EXPECT_EQ(*r.suggested_safe_drop, std::max<int64_t>(r.expected_cash - *r.standard_float, 0));
  EXPECT_EQ(r.expected_cash, till_system_cash(*db, *db->table("tills").find(TillIds::helio_morning())));
  int64_t paid = 0;
  for (const auto& p : r.payment_summary) paid += p.total;
  EXPECT_EQ(r.total_payments, paid);
  const auto z =
      api::TillReportResponse::from_json(call("GET", "/tills/" + TillIds::zamalek_last_evening() + "/report").body);
  EXPECT_EQ(z.safe_drops, 100000);
  EXPECT_FALSE(z.suggested_safe_drop.has_value());
  EXPECT_EQ(z.till.reconciliation_status, std::optional<std::string>("disagreed"));
}

// A closed till's lines keep the figures they were checked against; once an
// order of the till is voided after the close, the line of its method says what
// the method's sales come to now, which is what the report's payments show.
TEST_F(SellDemo, ALineSaysWhenTheTillsSalesMovedAfterTheClose) {
  const std::string till = TillIds::zamalek_last_evening();
  auto report = [&] { return api::TillReportResponse::from_json(call("GET", "/tills/" + till + "/report").body); };
  auto paid_by = [](const api::TillReportResponse& r, const std::string& method) {
    for (const auto& p : r.payment_summary) {
      if (p.payment_method == method) return p.total;
    }
    return int64_t{0};
  };
  const auto before = report();
  ASSERT_FALSE(before.reconciliation.empty());
  for (const auto& l : before.reconciliation) {
    EXPECT_FALSE(l.changed_after_close) << l.method;
    if (!l.is_cash) EXPECT_EQ(l.current_system_total, paid_by(before, l.method)) << l.method;
  }
  // Void one of the till's card orders.
  const Row* card = nullptr;
  for (const Row& o : db->table("orders").rows()) {
    const Json* legs = o.find("payment_legs");
    const bool one_leg = legs == nullptr || !legs->is_array() || legs->items().size() <= 1;
    if (t(o, "till_id") == till && t(o, "status") == "completed" && t(o, "payment_method") == "card" && one_leg)
      card = &o;
  }
  ASSERT_NE(card, nullptr);
  const int64_t amount = int_of(*card, "total_amount");
  const Reply voided = call("POST", "/orders/" + t(*card, "id") + "/void", obj(R"({"reason":"wrong_order"})"));
  ASSERT_EQ(voided.status, 200) << voided.error();
  const auto after = report();
  for (const auto& l : after.reconciliation) {
    if (l.method != "card") {
      EXPECT_FALSE(l.changed_after_close) << l.method;
      continue;
    }
    EXPECT_TRUE(l.changed_after_close);
    EXPECT_EQ(l.current_system_total, l.system_total - amount);
    EXPECT_EQ(l.current_system_total, paid_by(after, "card"));
  }
}

TEST_F(SellDemo, BranchGuardOnTillRoutes) {
  const std::string helio = SeedIds::heliopolis();
  for (const std::string& path : {"/tills/branches/" + helio, "/tills/branches/" + helio + "/current",
                                  "/tills/" + TillIds::helio_morning() + "/report"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(call("GET", path, std::nullopt, {}, Persona::kelmoOnly).status, 403);
    EXPECT_EQ(call("GET", path, std::nullopt, {}, Persona::manager).status, 403);
  }
  EXPECT_EQ(
      call("POST", "/tills/branches/" + helio + "/open", obj(R"({"opening_cash":1})"), {}, Persona::kelmoOnly).status,
      403);
}

// A till's shift summary matches its orders; its stock follows the lines, and a void gives the stock back.
TEST_F(SellDemo, ShiftSummaryAndStockOfATill) {
  const Row& voided = *db->table("orders").first_where(
      [](const Row& o) { return t(o, "status") == "voided" && !t(o, "voided_at").empty(); });
  const std::string till = t(voided, "till_id");
  int64_t revenue = 0, sold = 0, voids = 0;
  for (const Row& o : db->table("orders").rows()) {
    if (t(o, "till_id") != till) continue;
    if (t(o, "status") == "voided") {
      ++voids;
    } else {
      ++sold;
      revenue += int_of(o, "total_amount");
    }
  }
  const Reply summary = call("GET", "/reports/tills/" + till + "/summary");
  ASSERT_EQ(summary.status, 200) << summary.error();
  EXPECT_EQ(int_of(summary.body, "total_orders"), sold);
  EXPECT_EQ(int_of(summary.body, "voided_orders"), voids);
  EXPECT_EQ(int_of(summary.body, "total_revenue"), revenue);
  EXPECT_EQ(int_of(summary.body, "gross_sales"), revenue);
  EXPECT_EQ(t(summary.body, "till_id"), till);
  EXPECT_EQ(t(summary.body, "shift_id"), till);
  int64_t by_method = 0;
  for (const auto& [k, v] : summary.body.find("revenue_by_method")->members()) by_method += v.as_double().value_or(0);
  EXPECT_EQ(by_method, revenue);

  const Reply stock = call("GET", "/reports/tills/" + till + "/deductions");
  ASSERT_EQ(stock.status, 200) << stock.error();
  const auto& rows = stock.body.items();
  ASSERT_FALSE(rows.empty());
  double given_back = 0, taken_by_void = 0;
  bool cup = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Json& r = rows[i];
    cup = cup || t(r, "inventory_item_id") == mock_uuid("ingredient:cup-hot");
    if (t(r, "order_id") != t(voided, "id")) continue;
    if (t(r, "source") == "void_restock") {
      given_back -= r.find("quantity_deducted")->as_double().value_or(0);
      // Right after the sale row it undoes, at the void's time.
      EXPECT_EQ(t(rows[i - 1], "inventory_item_id"), t(r, "inventory_item_id"));
      EXPECT_EQ(t(r, "created_at").substr(0, 19), t(voided, "voided_at").substr(0, 19));
    } else {
      taken_by_void += r.find("quantity_deducted")->as_double().value_or(0);
    }
  }
  EXPECT_TRUE(cup);
  EXPECT_GT(taken_by_void, 0);
  EXPECT_DOUBLE_EQ(given_back, taken_by_void);

  // A line with oat milk takes oat milk in place of the recipe's milk.
  bool oat_seen = false;
  for (const Row& o : db->table("orders").rows()) {
    const auto items = db->seed().order_items(t(o, "id"));
    const auto oat = std::find_if(items.begin(), items.end(), [](const Json& l) {
      for (const Json& a : l.find("addons")->items()) {
        if (t(a, "addon_name") == "Oat milk") return t(l, "menu_item_id") == MockSeed::menu_item_id("latte");
      }
      return false;
    });
    if (oat == items.end()) continue;
    const Reply r = call("GET", "/reports/tills/" + t(o, "till_id") + "/deductions");
    bool found = false;
    for (const Json& d : r.body.items()) {
      if (t(d, "order_id") != t(o, "id") || t(d, "inventory_item_id") != mock_uuid("ingredient:milk-oat-milk")) continue;
      found = true;
      EXPECT_EQ(t(d, "item_name"), "Oat milk");
      EXPECT_DOUBLE_EQ(d.find("quantity_deducted")->as_double().value_or(0), 200.0 * int_of(*oat, "quantity"));
    }
    EXPECT_TRUE(found);
    oat_seen = true;
    break;
  }
  EXPECT_TRUE(oat_seen);

  struct Refusal {
    const char* path;
    Persona as;
    int status;
    const char* error;
  };
  const std::string helio_till = TillIds::helio_morning();
  for (const Refusal& c : {Refusal{"/reports/tills/nope/summary", Persona::owner, 404, "Not found: Shift not found"},
                           Refusal{"/reports/tills/nope/deductions", Persona::owner, 404, "Not found: Shift not found"},
                           Refusal{"", Persona::kelmoOnly, 403, nullptr}}) {
    const std::string path = *c.path ? std::string(c.path) : "/reports/tills/" + helio_till + "/summary";
    SCOPED_TRACE(path);
    const Reply r = call("GET", path, std::nullopt, {}, c.as);
    EXPECT_EQ(r.status, c.status);
    if (c.error) {
      EXPECT_EQ(r.error(), c.error);
    }
  }
}

TEST_F(SellDemo, TillLife) {
  const std::string helio = SeedIds::heliopolis();
  const std::string open_path = "/tills/branches/" + helio + "/open";
  const size_t tills_before = db->table("tills").length();
  // The last declared close of the branch is the float; another needs a reason.
  const Reply pre = call("GET", "/tills/branches/" + helio + "/current");
  ASSERT_EQ(pre.status, 200) << pre.error();
  const auto fill = api::TillPreFill::from_json(pre.body);
  EXPECT_FALSE(fill.has_open_till);
  const int64_t suggested = fill.suggested_opening_cash;
  struct Refusal {
    const char* name;
    std::string body;
    Persona as;
    int status;
  };
  for (const auto& c : std::vector<Refusal>{
           {"negative float", R"({"opening_cash":-1})", Persona::owner, 400},
           {"edited, blank reason", R"({"opening_cash":)" + std::to_string(suggested + 100) + R"(,"edit_reason":"  "})",
            Persona::owner, 400},
           {"without till.open", R"({"opening_cash":0})", Persona::noOrders, 403}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(call("POST", open_path, obj(c.body), {}, c.as).status, c.status);
    EXPECT_EQ(db->table("tills").length(), tills_before);
  }
  const Reply opened =
      call("POST", open_path,
           obj(R"({"opening_cash":)" + std::to_string(suggested + 100) + R"(,"edit_reason":"  coins found "})"));
  ASSERT_EQ(opened.status, 201) << opened.error();
  EXPECT_EQ(t(opened.body, "opening_cash_edit_reason"), "coins found");
  const std::string id = t(opened.body, "id");
  EXPECT_EQ(t(call("POST", open_path, obj(R"({"opening_cash":5})")).body, "id"), id);  // the same till again

  // Cash movements.
  const std::string moves = "/tills/" + id + "/cash-movements";
  for (const auto& [body, error] : std::vector<std::pair<std::string, std::string>>{
           {R"({"amount":0,"note":"x"})", "Bad request: Amount cannot be zero"},
           {R"({"amount":100,"note":" "})", "Bad request: Note is required for cash movements"},
           {R"({"amount":100,"note":"x","kind":"pay_out"})", "Bad request: A pay-out must be a negative amount"},
           {R"({"amount":100,"note":"x","kind":"safe_drop"})", "Bad request: A safe drop must be a negative amount"}}) {
    EXPECT_EQ(call("POST", moves, obj(body)).error(), error);
  }
  const Reply out = call("POST", moves, obj(R"({"amount":-2500,"note":"ice"})"));
  ASSERT_EQ(out.status, 201) << out.error();
  EXPECT_EQ(t(out.body, "kind"), "pay_out");
  EXPECT_EQ(call("POST", moves, obj(R"({"amount":-100,"note":"fix","kind":"correction"})")).status, 201);

  // Preview, a refused check, then the close with a short count.
  const auto preview = api::CloseTillPreview::from_json(call("GET", "/tills/" + id + "/close-preview").body);
  EXPECT_EQ(preview.expected_cash, suggested + 100 - 2500 - 100);
  const std::string close = "/tills/" + id + "/close";
  const Reply no_amount =
      call("POST", close,
           obj(R"({"closing_cash_declared":0,"reconciliation":[{"method":"card","status":"disagreed","note":"n"}]})"));
  EXPECT_EQ(no_amount.code(), "RECONCILIATION_AMOUNT_REQUIRED");
  EXPECT_EQ(t(*db->table("tills").find(id), "status"), "open");
  const Reply closed =
      call("POST", close, obj(R"({"closing_cash_declared":)" + std::to_string(preview.expected_cash - 500) + "}"));
  ASSERT_EQ(closed.status, 200) << closed.error();
  const auto result = api::CloseTillResponse::from_json(closed.body);
  EXPECT_EQ(result.till.cash_discrepancy, -500);
  EXPECT_EQ(result.till.reconciliation_status, std::optional<std::string>("disagreed"));
  ASSERT_FALSE(result.reconciliation.empty());
  EXPECT_EQ(result.reconciliation.front().status, "disagreed");
  EXPECT_EQ(call("POST", moves, obj(R"({"amount":100,"note":"late"})")).code(), "TILL_NOT_OPEN");

  // A closed till without sales can go; an open one cannot.
  EXPECT_EQ(call("DELETE", "/tills/" + TillIds::helio_second()).status, 409);
  EXPECT_EQ(call("DELETE", "/tills/" + id).status, 204);
  EXPECT_EQ(db->table("tills").find(id), nullptr);
  EXPECT_EQ(db->table("till_cash_movements").first_where([&](const Row& m) { return t(m, "till_id") == id; }), nullptr);
}

TEST_F(SellDemo, ForceCloseLeavesEveryLineUnreviewed) {
  const Reply r = call("POST", "/tills/" + TillIds::helio_second() + "/force-close", obj(R"({"reason":null})"));
  ASSERT_EQ(r.status, 200) << r.error();
  EXPECT_EQ(t(r.body, "status"), "force_closed");
  EXPECT_EQ(r.body.find("closing_cash_declared"), nullptr);
  EXPECT_EQ(t(r.body, "reconciliation_status"), "unreviewed");
  // Someone else's till: refused without the force-close capability.
  EXPECT_EQ(call("POST", "/tills/" + TillIds::helio_morning() + "/close", obj(R"({"closing_cash_declared":1})"), {},
                 Persona::limited)
                .status,
            403);
}

// A manager of one branch force-closing another branch's till is told why,
// with a code the dashboard words in the user's language; the till stays open.
TEST_F(SellDemo, ForceClosingAnotherBranchsTillSaysWhy) {
  const Reply r = call("POST", "/tills/" + TillIds::helio_second() + "/force-close", obj(R"({"reason":null})"), {},
                       Persona::manager);
  EXPECT_EQ(r.status, 403);
  EXPECT_EQ(t(r.body, "code"), "TILL_OTHER_BRANCH");
  EXPECT_EQ(t(*db->table("tills").find(TillIds::helio_second()), "status"), "open");
}

}  // namespace
}  // namespace palvo::app::mock

namespace palvo::app::mock {
namespace {

// A demo started at another instant than the default one (the service's
// script starts it at the machine's time) dresses its own seed's tills, and
// one started before the morning tills open registers without them.
TEST(TillsScenario, FollowsTheSeedsOwnInstant) {
  for (const auto shift : {std::chrono::hours(24 * 5), std::chrono::hours(-4)}) {
    const Instant at = MockClock::default_now() + shift;
    auto db = std::make_shared<MockDb>(MockClock(at), std::make_shared<MockSeed>(at));
    MockServer server(db, Persona::owner);
    register_core_mocks(server, *db);
    EXPECT_NO_THROW(register_sales_floor(server, *db));
  }
}

// A demo started before the branches open holds back today's scenes only:
// last night's Zamalek till keeps its safe drop, edited float and disputed
// card batch, and every till closed yesterday its reconciliation. Started
// later that day, today's Heliopolis scenes are there too.
TEST(TillsScenario, AStartBeforeTheBranchesOpenKeepsLastNight) {
  const std::string every = "00000000-0000-0000-0000-000000000000";
  for (const char* start : {"2027-01-15T02:30:00Z", "2027-01-15T10:00:00Z"}) {  // 04:30 and 12:00 in Cairo
    SCOPED_TRACE(start);
    const Instant at = *parse_iso(start);
    const bool opened = MockClock::wall(at) - MockClock::wall(MockClock::start_of_cairo_day(at)) > std::chrono::hours(7);
    // The scenario's tills of this start's days.
    const auto till = [&](const char* branch, int days_ago, const char* slot) {
      return MockSeed::till_id(branch, MockClock::cairo_date(at - std::chrono::hours(24 * days_ago)), slot);
    };
    const std::string zamalek_id = till("zamalek", 1, "evening");
    auto db = std::make_shared<MockDb>(MockClock(at), std::make_shared<MockSeed>(at));
    MockServer server(db, Persona::owner);
    register_core_mocks(server, *db);
    register_sales_floor(server, *db);
    ApiRequest flagged{"GET", "/tills/branches/" + every, {}, std::nullopt, {}, {}};
    flagged.query.set("flagged", {"1"});
    const MockResponse answer = server.dispatch(flagged, Persona::owner);
    ASSERT_EQ(answer.status, 200) << answer.body;
    std::set<std::string> ids;
    const Json listed = json::parse(answer.body).value();
    for (const Json& t : listed.find("data")->items()) ids.insert(text_of(t, "id").value_or(""));
    EXPECT_TRUE(ids.contains(zamalek_id)) << answer.body.substr(0, 400);
    EXPECT_EQ(ids.contains(TillIds::helio_second()), opened);

    const Row* zamalek = db->table("tills").find(zamalek_id);
    ASSERT_NE(zamalek, nullptr);
    const Json* edited = zamalek->find("opening_cash_was_edited");
    EXPECT_TRUE(edited && edited->is_bool() && edited->as_bool());
    EXPECT_EQ(int_of(*zamalek, "held_orders_left_open"), 1);
    bool safe_drop = false;
    for (const Row& m : db->table("till_cash_movements").view())
      safe_drop = safe_drop || (text_of(m, "till_id") == zamalek_id &&
                                text_of(m, "kind") == std::optional<std::string>("safe_drop"));
    EXPECT_TRUE(safe_drop);
    EXPECT_EQ(text_of(*db->table("tills").find(till("new-cairo", 1, "morning")), "verification"),
              std::optional<std::string>("unverified"));
    int reconciled = 0;
    const std::string yesterday = MockClock::cairo_date(at - std::chrono::hours(24));
    for (const Row& t : db->table("tills").view()) {
      const auto closed = parse_iso(text_of(t, "closed_at").value_or(""));
      if (text_of(t, "status") != std::optional<std::string>("closed") || !closed ||
          MockClock::cairo_date(*closed) != yesterday)
        continue;
      EXPECT_TRUE(text_of(t, "reconciliation_status").has_value()) << text_of(t, "id").value_or("");
      ++reconciled;
    }
    EXPECT_GE(reconciled, 8) << "every branch's two tills of yesterday";
  }
}

// One teller holds one till at a time: a till opened while the same teller's
// other till was still open says so itself. Over the scenario and every till
// of the history, at the seed's own instant and before and after the
// branches open on another day.
TEST(TillsScenario, NoTellerHoldsTwoTillsAtOnceUnsaid) {
  for (const Instant at : {MockClock::default_now(), *parse_iso("2027-01-15T02:30:00Z"), *parse_iso("2027-01-15T10:00:00Z")}) {
    SCOPED_TRACE(iso(at));
    auto db = std::make_shared<MockDb>(MockClock(at), std::make_shared<MockSeed>(at));
    MockServer server(db, Persona::owner);
    register_core_mocks(server, *db);
    register_sales_floor(server, *db);
    std::map<std::string, std::vector<const Row*>> by_teller;
    for (const Row& t : db->table("tills").view()) by_teller[text_of(t, "teller_id").value_or("")].push_back(&t);
    ASSERT_NE(db->table("tills").find(TillIds::empty_till()), nullptr);
    const auto opened = [](const Row* t) { return *parse_iso(text_of(*t, "opened_at").value_or("")); };
    for (auto& [teller, tills] : by_teller) {
      std::sort(tills.begin(), tills.end(), [&](const Row* a, const Row* b) { return opened(a) < opened(b); });
      for (size_t i = 1; i < tills.size(); ++i) {
        const Row& before = *tills[i - 1];
        const Row& after = *tills[i];
        const auto closed = parse_iso(text_of(before, "closed_at").value_or(""));
        if (closed && *closed <= opened(&after)) continue;
        const Json* said = after.find("opened_while_another_open");
        EXPECT_TRUE(said && said->is_bool() && said->as_bool())
            << text_of(after, "teller_name").value_or("") << " opened " << text_of(after, "device_label").value_or("")
            << " of " << text_of(after, "branch_name").value_or("") << " at " << text_of(after, "opened_at").value_or("")
            << " while holding the till opened at " << text_of(before, "opened_at").value_or("") << " on "
            << text_of(before, "device_label").value_or("");
      }
    }
  }
}

// The sales floor (the demo service joins the sales and people demos): the
// floor's tables (with their next booking) keep their route before the
// bookings' plainer copy, and a second registration loads no seed twice.
TEST(SellRegistrar, FloorFirstAndNoSeedTwice) {
  auto db = std::make_shared<MockDb>();
  MockServer server(db, Persona::owner);
  register_core_mocks(server, *db);
  register_sales_floor(server, *db);
  ApiRequest tables{"GET", "/floor/tables", {}, std::nullopt, {}, {}};
  tables.query.set("branch_id", {SeedIds::heliopolis()});
  const MockResponse first = server.dispatch(tables, Persona::owner);
  ASSERT_EQ(first.status, 200) << first.body;
  auto parsed = json::parse(first.body);
  ASSERT_TRUE(parsed.ok());
  ASSERT_FALSE(parsed.value().items().empty());
  EXPECT_NE(parsed.value().items().front().find("next_booking"), nullptr) << first.body;
  for (const char* route : {"/orders", "/bookings", "/floor/transfers", "/bookings/settings"}) {
    EXPECT_TRUE(server.handles("GET", route)) << route;
  }

  std::map<std::string, size_t> before;
  for (const auto& name : db->table_names()) before[name] = db->table(name).length();
  register_sales_floor(server, *db);
  for (const auto& name : db->table_names()) {
    EXPECT_EQ(db->table(name).length(), before.count(name) ? before[name] : 0) << name;
  }
}

}  // namespace
}  // namespace palvo::app::mock
