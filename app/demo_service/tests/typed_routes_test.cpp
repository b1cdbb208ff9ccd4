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
       refused(400, "Bad request: Json deserialize error: action"), denied("menu.items.edit")},
      {"GET /insights/margin-target", "/insights/margin-target", by_org, ok(), ok()},
      {"PUT /insights/margin-target", "/insights/margin-target", by_org,
       refused(400, "Bad request: Json deserialize error: target_pct"), denied("menu.items.edit")},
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

// Every plain-text member of a write is held before the handler to what a
// screen's box keeps: a NUL, a bell, an escape, DEL or a C1 control is
// refused naming the member (in a text or in a map of texts by language), a
// line break too in a one-line member; a tab, and a line break in a member of
// several lines, reach the handler.
TEST_F(DemoTypedRoutes, EveryPlainTextMemberRefusesAControlCharacter) {
  for (const auto& m : plain_text_members()) {
    const std::string what = m.method + " " + m.route + " " + m.member;
    EXPECT_TRUE(service_->with_server([&](MockServer& s) { return s.handles(m.method, m.route); })) << what;
    std::string path = m.route;
    for (size_t open; (open = path.find('{')) != std::string::npos;) path.replace(open, path.find('}', open) + 1 - open, "1");
    const bool by_language = m.member.ends_with("_translations");
    const auto send = [&](const std::string& text) {
      Json body = Json::object();
      body.add(m.member, by_language ? Json(Json::object().add("en", "Tea").add("ar", text)) : Json(text));
      const MockResponse answer = service_->with_server([&](MockServer& s) {
        return s.dispatch(ApiRequest{m.method, path, {}, body, {}, {}}, Persona::owner);
      });
      auto parsed = json::parse(answer.body);
      const auto code = parsed.ok() && parsed.value().is_object() ? text_of(parsed.value(), "code") : std::nullopt;
      return std::make_pair(answer.status, code.value_or(""));
    };
    for (const std::string& bad : {std::string("Te\0a", 4), std::string("Tea\a"), std::string("\x1b[31mTea"),
                                  std::string("Tea\x7f"), std::string("Tea\xc2\x85")}) {
      EXPECT_EQ(send(bad), std::make_pair(422, std::string("TEXT_HAS_CONTROL_CHARACTERS"))) << what << " " << json::write(Json(bad));
    }
    EXPECT_EQ(send("Tea\nand cake") == std::make_pair(422, std::string("TEXT_HAS_CONTROL_CHARACTERS")), !m.multi_line)
        << what << ": a line break";
    EXPECT_NE(send("Tea\twith milk").second, "TEXT_HAS_CONTROL_CHARACTERS") << what << ": a tab";
  }
}

}  // namespace
}  // namespace palvo::app::mock
