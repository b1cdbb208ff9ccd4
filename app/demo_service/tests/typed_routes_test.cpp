// Every typed route of the demo service (the routes the generated typed layer
// answers, as the server's route table lists them) against the answers its
// handler owes to a body it cannot read and to the limited teller, who lacks
// most capabilities: the handler's own checks come first, in its order, and an
// unreadable body is refused with the framework's 400 text. A typed route
// without a row here fails the test, and so does a row for a route that is no
// longer typed.
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/mock/text_limits.h"

#include <gtest/gtest.h>

#include <tuple>

#include <map>
#include <set>

namespace palvo::app::mock {
namespace {

using Query = OrderedMap<std::vector<std::string>>;

struct Reply {
  int status = 0;
  std::string error;  // of a refusal; empty for a success
  bool operator==(const Reply&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Reply& r) { return out << r.status << " \"" << r.error << "\""; }

Reply ok() { return {200, ""}; }
Reply refused(int status, std::string error) { return {status, std::move(error)}; }
// The capability refusal, with the capability's label as the catalogue writes it.
Reply denied(const std::string& key) {
  const MockResponse r = MockResponse::denied(key);
  return {r.status, text_of(json::parse(r.body).value(), "error").value_or("")};
}

struct Row {
  std::string route;  // method and template, as the route table names it
  std::string path;   // the template with its ids
  Query query;
  Reply unreadable;   // the owner, with no body, a list and a text
  Reply limited;      // the limited teller, with no body
};

class DemoTypedRoutes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    DemoServiceOptions o;
    o.port = 0;
    service_ = new DemoService(o);
  }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  static Reply call(const Row& row, std::optional<Json> body, Persona as) {
    const std::string method = row.route.substr(0, row.route.find(' '));
    const ApiRequest request{method, row.path, row.query, std::move(body), {}, {}};
    const MockResponse m = service_->with_server([&](MockServer& s) { return s.dispatch(request, as); });
    Reply out{m.status, ""};
    if (m.status >= 400) {
      auto parsed = json::parse(m.body);
      out.error = parsed.ok() ? text_of(parsed.value(), "error").value_or("") : "<not json: " + m.body + ">";
    } else if (m.status < 300) {
      out.status = 200;  // 201 and 204 are successes alike here
    }
    return out;
  }
  static DemoService* service_;
};
DemoService* DemoTypedRoutes::service_ = nullptr;

TEST_F(DemoTypedRoutes, EachAnswersAnUnreadableBodyAndAMissingCapabilityInItsOrder) {
  const std::string org = SeedIds::cafe_org(), maadi = SeedIds::maadi();
  const Query by_org{{"org_id", {org}}};
  const Query pool_day{{"branch_id", {maadi}}, {"business_date", {"2026-10-08"}}};
  const Query pool_range{{"branch_id", {maadi}}, {"from", {"2026-10-01"}}, {"to", {"2026-10-08"}}};
  const Reply other_org = refused(403, "Forbidden: Access to this org is not allowed");
  const std::vector<Row> rows = {
      // Financial insights and reports: "orders.read", which the teller holds, on its own branch.
      {"GET /insights/branches/{branch_id}/menu-margin", "/insights/branches/" + maadi + "/menu-margin", {}, ok(), ok()},
      {"GET /insights/branches/{branch_id}/repricing", "/insights/branches/" + maadi + "/repricing", {}, ok(), ok()},
      {"GET /insights/decisions", "/insights/decisions", by_org, ok(), ok()},
      {"POST /insights/decisions", "/insights/decisions", by_org,
       refused(400, "Bad request: Json deserialize error: Unexpected server data at CreateDecisionRequest.action: "
                    "expected a string, got Null."), denied("menu.items.edit")},
      {"GET /insights/margin-target", "/insights/margin-target", by_org, ok(), ok()},
      {"PUT /insights/margin-target", "/insights/margin-target", by_org,
       refused(400, "Bad request: Json deserialize error: Unexpected server data at PutTargetRequest.target_pct: "
                    "expected a number, got Null."), denied("menu.items.edit")},
      {"GET /reports/branches/{branch_id}/sales/peak-days", "/reports/branches/" + maadi + "/sales/peak-days", {},
       ok(), ok()},
      {"GET /reports/branches/{branch_id}/sales/peak-hours", "/reports/branches/" + maadi + "/sales/peak-hours", {},
       ok(), ok()},
      {"GET /reports/branches/{branch_id}/supplier-spend", "/reports/branches/" + maadi + "/supplier-spend", {}, ok(),
       denied("purchasing.orders.read")},
      {"GET /reports/orgs/{org_id}/supplier-spend", "/reports/orgs/" + org + "/supplier-spend", {}, ok(),
       denied("purchasing.orders.read")},
      {"GET /reports/branches/{branch_id}/material-cost-trend", "/reports/branches/" + maadi + "/material-cost-trend",
       {}, ok(), denied("purchasing.orders.read")},
      {"GET /reports/orgs/{org_id}/material-cost-trend", "/reports/orgs/" + org + "/material-cost-trend", {}, ok(),
       denied("purchasing.orders.read")},
      {"GET /staff-pool/today", "/staff-pool/today", pool_day, ok(), denied("orders.staff_drink.record")},
      {"GET /staff-pool/drinks", "/staff-pool/drinks", pool_range, ok(), denied("orders.staff_drink.record")},
      {"GET /staff-pool/drinks/summary", "/staff-pool/drinks/summary", pool_range, ok(),
       denied("orders.staff_drink.record")},
      // The loyalty report: the scope, then "loyalty.members.list".
      {"GET /loyalty/behavior", "/loyalty/behavior", {}, ok(), denied("loyalty.members.list")},
      {"GET /loyalty/campaign-effectiveness", "/loyalty/campaign-effectiveness", {}, ok(),
       denied("loyalty.members.list")},
      {"GET /loyalty/liability-trend", "/loyalty/liability-trend", {}, ok(), denied("loyalty.members.list")},
      // Menu categories: the capability, the organisation (a body that names none names no organisation of
      // the persona's), then the body.
      {"GET /categories", "/categories", by_org, ok(), ok()},
      {"POST /categories", "/categories", {}, other_org, denied("menu.categories.create")},
      {"PUT /categories/order", "/categories/order", {}, other_org, denied("menu.categories.edit")},
      {"DELETE /categories/{id}", "/categories/no-such-category", {}, refused(404, "Not found: Category not found"),
       denied("menu.categories.delete")},
      // The loyalty programme: the scope, the capability, the branch, then the body read member by member.
      {"GET /loyalty/settings", "/loyalty/settings", {}, ok(), denied("loyalty.read")},
      {"PUT /loyalty/settings", "/loyalty/settings", {},
       refused(400, "Bad request: earn_piastres_per_point must be greater than zero"), denied("loyalty.use")},
      {"DELETE /loyalty/settings", "/loyalty/settings", {},
       refused(400, "Bad request: branch_id is required: only a branch override may be removed"),
       denied("loyalty.use")},
      {"GET /loyalty/reward-items", "/loyalty/reward-items", {}, ok(), denied("loyalty.read")},
      // No items: the organisation's list is emptied.
      {"PUT /loyalty/reward-items", "/loyalty/reward-items", {}, ok(), denied("loyalty.use")},
      {"GET /loyalty/earning-items", "/loyalty/earning-items", {}, ok(), denied("loyalty.read")},
      {"PUT /loyalty/earning-items", "/loyalty/earning-items", {}, ok(), denied("loyalty.use")},
      {"GET /loyalty/members", "/loyalty/members", {}, ok(), denied("loyalty.read")},
      {"GET /loyalty/analytics", "/loyalty/analytics", {}, ok(), denied("loyalty.read")},
      {"GET /branches/{id}/loyalty-qr", "/branches/" + maadi + "/loyalty-qr", {}, ok(), denied("loyalty.read")},
      {"GET /orgs/{id}/loyalty-qr", "/orgs/" + org + "/loyalty-qr", {}, ok(), denied("loyalty.read")},
      {"GET /loyalty/wallet-status", "/loyalty/wallet-status", {},
       refused(403, "Forbidden: Super admin access required"), denied("loyalty.use")},
      // The sample area's notes: the organisation only.
      {"GET /sample-notes", "/sample-notes", by_org, ok(), ok()},
      {"POST /sample-notes", "/sample-notes", {}, other_org, other_org},
  };

  std::map<std::string, const Row*> by_route;
  for (const Row& row : rows) EXPECT_TRUE(by_route.emplace(row.route, &row).second) << "two rows for " << row.route;
  std::set<std::string> typed;
  for (const auto& r : service_->with_server([](MockServer& s) { return s.typed_routes(); })) {
    const std::string route = r.method + " " + r.tmpl;
    typed.insert(route);
    EXPECT_TRUE(by_route.count(route)) << "a typed route without a row: " << route << " (" << r.operation << ")";
  }
  for (const Row& row : rows) EXPECT_TRUE(typed.count(row.route)) << "not a typed route (any more): " << row.route;

  const std::optional<Json> unreadable[] = {std::nullopt, Json(json::Array{Json(1), Json("x")}), Json("text")};
  for (const Row& row : rows) {
    if (!typed.count(row.route)) continue;
    SCOPED_TRACE(row.route);
    for (const auto& body : unreadable) {
      EXPECT_EQ(call(row, body, Persona::owner), row.unreadable) << (body ? json::write(*body) : "no body");
    }
    EXPECT_EQ(call(row, std::nullopt, Persona::limited), row.limited) << "the limited teller";
  }
}

// Every text limit of a write is on a route the demo answers, and holds
// there before the handler: one character over is refused with the member
// and its limit (also when the rest of the body is empty); at the limit, the
// handler has the body (whatever it makes of the rest).
TEST_F(DemoTypedRoutes, EveryTextLimitIsHeldBeforeTheHandler) {
  for (const auto& limit : text_limits()) {
    const std::string what = limit.method + " " + limit.route + " " + limit.member;
    EXPECT_TRUE(service_->with_server([&](MockServer& s) { return s.handles(limit.method, limit.route); })) << what;
    std::string path = limit.route;
    for (size_t open; (open = path.find('{')) != std::string::npos;) path.replace(open, path.find('}', open) + 1 - open, "1");
    const auto send = [&](size_t characters) {
      Json body = Json::object();
      std::string text;
      for (size_t i = 0; i < characters; ++i) text += i % 2 ? "\xD9\x84" : "a";  // two-byte characters count once
      body.add(limit.member, "  " + text + "  ");
      return service_->with_server([&](MockServer& s) {
        return s.dispatch(ApiRequest{limit.method, path, {}, body, {}, {}}, Persona::owner);
      });
    };
    const MockResponse over = send(limit.max + 1);
    ASSERT_EQ(over.status, 400) << what;
    const Json refusal = json::parse(over.body).value();
    EXPECT_EQ(text_of(refusal, "code"), "TEXT_TOO_LONG") << what;
    EXPECT_EQ(text_of(*refusal.find("vars"), "field"), limit.member) << what;
    EXPECT_EQ(int_of(*refusal.find("vars"), "max"), static_cast<int64_t>(limit.max)) << what;
    const MockResponse at = send(limit.max);
    const auto code = json::parse(at.body).ok() && json::parse(at.body).value().is_object()
                          ? text_of(json::parse(at.body).value(), "code")
                          : std::nullopt;
    EXPECT_NE(code, std::optional<std::string>("TEXT_TOO_LONG")) << what;
  }
}

// Every text of every write, at any depth of its body, is held before the
// handler to the program's one rule of plain text: a NUL, a bell, an escape,
// DEL, a C1 control, a mark that turns the text's direction or a space that
// shows nothing is refused naming the member (in a text, a map of texts by
// language or a list of lines), whatever the member (a label, a title, a
// tagline, a link's title deep in a list); a tab or a line break too in a
// name, a label or a phone; a tab and a line break in a note, the joiners of
// letters and emoji, and a phone's direction mark reach the handler.
TEST_F(DemoTypedRoutes, EveryTextOfEveryWriteIsHeldToThePlainTextRule) {
  const std::vector<std::string> routes = service_->with_server([](MockServer& s) { return s.routes(); });
  const auto send = [&](const std::string& method, const std::string& path, const Json& body) {
    const MockResponse answer =
        service_->with_server([&](MockServer& s) { return s.dispatch(ApiRequest{method, path, {}, body, {}, {}}, Persona::owner); });
    auto parsed = json::parse(answer.body);
    const Json* vars = parsed.ok() && parsed.value().is_object() ? parsed.value().find("vars") : nullptr;
    const auto code = parsed.ok() && parsed.value().is_object() ? text_of(parsed.value(), "code") : std::nullopt;
    return std::make_tuple(answer.status, code.value_or(""), vars ? text_of(*vars, "field").value_or("") : "");
  };
  const std::string rlo = "\xe2\x80\xae";
  const struct {
    const char* what;
    Json body;
    const char* member;
  } bad[] = {
      {"a bell in a name", Json::object().add("name", "Tea\a"), "name"},
      {"a NUL in an English name", Json::object().add("name_en", std::string("Te\0a", 4)), "name_en"},
      {"an override in an Arabic name", Json::object().add("name_translations", Json::object().add("ar", rlo + "شاي")), "name_translations"},
      {"an escape in a note", Json::object().add("notes", "\x1b[31mlate"), "notes"},
      {"a C1 control in a description", Json::object().add("description", "Tea\xc2\x85"), "description"},
      {"DEL in a line's item name", Json::object().add("items", Json::array().push(Json::object().add("item_name", "Tea\x7f"))), "item_name"},
      {"a line break in a name", Json::object().add("first_name", "Mona\nAli"), "first_name"},
      {"a bell in a phone", Json::object().add("phone", "0100\a"), "phone"},
      {"an override in a name", Json::object().add("name", rlo + "Milk"), "name"},
      {"a tab in a name", Json::object().add("name", "Salma\tAli"), "name"},
      {"a line separator in a name", Json::object().add("name", "Salma\xe2\x80\xa8" "Ali"), "name"},
      {"a byte order mark in a name", Json::object().add("name", "\xef\xbb\xbf" "Salma"), "name"},
      {"a zero-width space in a name", Json::object().add("name", "Sal\xe2\x80\x8bma"), "name"},
      {"a bell in a label", Json::object().add("label", "Till 2\a"), "label"},
      {"an escape in a title", Json::object().add("title", "Leave\x1b[2J"), "title"},
      {"an escape in a reason", Json::object().add("reason", "Ill\x1b"), "reason"},
      {"a bell in a tagline", Json::object().add("tagline_en", "Fresh every day\a"), "tagline_en"},
      {"an override in a link's title",
       Json::object().add("items", Json::array().push(Json::object().add("kind", "custom").add("title_en", rlo + "Menu"))),
       "title_en"},
      {"a zero-width space in a link", Json::object().add("social_links", Json::object().add("instagram", "https://x.example/\xe2\x80\x8b")),
       "instagram"},
  };
  int writes = 0;
  for (const std::string& route : routes) {
    const std::string method = route.substr(0, route.find(' '));
    if (method != "POST" && method != "PUT" && method != "PATCH") continue;
    if (route.find(" /metrics/query") != std::string::npos) continue;  // a question, which stores nothing
    ++writes;
    std::string path = route.substr(route.find(' ') + 1);
    for (size_t open; (open = path.find('{')) != std::string::npos;) path.replace(open, path.find('}', open) + 1 - open, "1");
    for (const auto& b : bad) {
      EXPECT_EQ(send(method, path, b.body), std::make_tuple(422, std::string("TEXT_HAS_CONTROL_CHARACTERS"), std::string(b.member)))
          << route << ": " << b.what;
    }
  }
  EXPECT_GT(writes, 100);
  // What a box keeps reaches the handler.
  const std::string lrm = "\xe2\x80\x8e";
  for (const auto& [route, body] : std::vector<std::pair<std::string, Json>>{
           {"/customers", Json::object()
                              .add("name", "سلمى \xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x8d\xb3")
                              .add("notes", "Line one\nline\ttwo\xe2\x80\xa8three")
                              .add("phone", lrm + "+20 100 123 4567")},
           {"/menu-items", Json::object().add("name", "Tea").add("description", "Hot\r\nand sweet").add("base_price", 100)}}) {
    EXPECT_NE(std::get<1>(send("POST", route, body)), "TEXT_HAS_CONTROL_CHARACTERS") << route << " " << json::write(body);
  }
}

// Every text the demo holds passes the rule its writes are held to: a form
// sent back as it was read (a name, a label, a note) is never refused for a
// character the person did not type.
TEST_F(DemoTypedRoutes, EveryTextTheDemoHoldsPassesTheRuleItsWritesAreHeldTo) {
  const std::vector<std::string> faults = service_->with_server([](MockServer& s) {
    std::vector<std::string> out;
    size_t rows = 0;
    for (const std::string& name : s.db().table_names()) {
      for (const Json& row : s.db().table(name).view()) {
        ++rows;
        if (auto refused = control_characters_in("PUT", &row))
          out.push_back(name + " " + text_of(row, "id").value_or("?") + ": " + refused->body);
      }
    }
    if (rows < 1000) out.push_back("only " + std::to_string(rows) + " rows were read");
    return out;
  });
  EXPECT_TRUE(faults.empty()) << faults.size() << " rows:\n" << [&] {
    std::string all;
    for (const auto& f : faults) all += f + "\n";
    return all;
  }();
}

}  // namespace
}  // namespace palvo::app::mock
