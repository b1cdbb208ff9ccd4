// The kitchen demo through MockServer: the seeded stations, their writes with
// the printer's address trimmed and its port kept within 1 to 65535, one
// default per branch, and the routing mode with the mode in effect.
#include "palvo/api/kitchen_api.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/settings/setup_mocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace palvo::app::mock {
namespace {

// A body without an "error" text reads as an empty string here, so a test can stream error() into
// its status check whether or not the call succeeded.
struct KitchenReply {
  int status = 0;
  Json body;
  std::string error() const { return text_of(body, "error").value_or(""); }
};

class KitchenDemo : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so a station or route written by one test is
  // gone in the next. Both groups of handlers are registered on the one server and given the same
  // database that the server was built with.
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_setup_mocks(*server, *db);
  }
  // Sends one request as the owner. The branch travels in the query only when it is not empty; a
  // write names its branch inside the body instead.
  KitchenReply call(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt,
             const std::string& branch = "") {
    ApiRequest r{method, path, {}, std::move(body), {}, {}};
    if (!branch.empty()) r.query.set("branch_id", {branch});
    const MockResponse m = server->dispatch(r, Persona::owner);
    KitchenReply out{m.status, Json()};
    // An answer without a body, such as the 204 of a delete, leaves the default Json in place, as
    // there is no text to parse.
    if (!m.body.empty()) out.body = palvo::json::parse(m.body).value();
    return out;
  }
  // Puts the order, the names and the default mark into one list, so a single comparison covers
  // all three. The default station gets a star: "Bar*" is the default and "Kitchen" is not.
  std::vector<std::string> names(const std::string& branch) {
    std::vector<std::string> out;
    const KitchenReply list = call("GET", "/kitchen/stations", std::nullopt, branch);
    for (const auto& s : list.body.items()) {
      out.push_back(text_of(s, "name").value_or("") + (s.find("is_default")->as_bool() ? "*" : ""));
    }
    return out;
  }
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
  // The indexes 0 and 3 need a seed with at least four branches. The two are chosen for their
  // different routing: the first has a mode of its own, the fourth has none.
  const std::string first = SeedIds::cafe_branches()[0];
  const std::string fourth = SeedIds::cafe_branches()[3];
};

TEST_F(KitchenDemo, StationsInOrderWithOneDefault) {
  EXPECT_EQ(names(fourth), (std::vector<std::string>{"Bar*", "Kitchen", "Pastry"}));
  Json body = Json::object();
  body.add("branch_id", fourth);
  body.add("name", "  Grill  ");
  body.add("is_default", true);
  // Sort order 1 puts the new station second, between Bar and Kitchen, although it is created
  // last.
  body.add("sort_order", 1);
  body.add("printer_brand", "epson");
  body.add("printer_ip", " 192.168.10.30 ");
  body.add("printer_port", 9100);
  const KitchenReply made = call("POST", "/kitchen/stations", body);
  // The rest of the test needs the id from this answer, so a failed creation stops it here.
  ASSERT_EQ(made.status, 201) << made.error();
  EXPECT_EQ(text_of(made.body, "printer_ip"), "192.168.10.30");
  // Creating Grill as the default also takes the mark off Bar, which keeps the branch at one
  // default.
  EXPECT_EQ(names(fourth), (std::vector<std::string>{"Bar", "Grill*", "Kitchen", "Pastry"}));
  const std::string grill = text_of(made.body, "id").value_or("");
  EXPECT_EQ(call("DELETE", "/kitchen/stations/" + grill).status, 204);
  // Deleting the default station does not hand the mark to another one: Bar was the default before
  // Grill and does not get it back.
  EXPECT_EQ(names(fourth), (std::vector<std::string>{"Bar", "Kitchen", "Pastry"}));
}

TEST_F(KitchenDemo, Refusals) {
  // Builds a creation body for the first branch. An empty port leaves the key out, which is
  // different from sending port 0.
  auto station = [&](const char* name, std::optional<int64_t> port) {
    Json body = Json::object();
    body.add("branch_id", first);
    body.add("name", name);
    body.add("printer_brand", "star");
    if (port) body.add("printer_port", *port);
    return body;
  };
  // This one body serves both PATCH cases. For the known station its blank name gives 400; for the
  // unknown station the answer is 404, which shows that the station is looked up before the name
  // is checked.
  Json blank = Json::object();
  blank.add("name", "   ");
  // An empty error means that only the status is compared, as for the accepted port 65535.
  const struct {
    const char* what;
    std::string method, path;
    Json body;
    int status;
    std::string error;
  } cases[] = {
      {"a name of spaces", "POST", "/kitchen/stations", station("  ", 9100), 400, "Bad request: Station name is required"},
      {"port 0", "POST", "/kitchen/stations", station("Fry", 0), 400, "Bad request: Printer port must be between 1 and 65535"},
      {"port 65536", "POST", "/kitchen/stations", station("Fry", 65536), 400,
       "Bad request: Printer port must be between 1 and 65535"},
      {"port 65535", "POST", "/kitchen/stations", station("Fry", 65535), 201, ""},
      {"renamed to spaces", "PATCH", "/kitchen/stations/" + KitchenSeed::station_id(seed_branches()[0].key, "bar"), blank,
       400, "Bad request: Station name cannot be empty"},
      {"a deleted or unknown station", "PATCH", "/kitchen/stations/nobody", blank, 404, "Not found: Station not found"},
  };
  // The cases run against one database in the order listed. The ports on both sides of the range,
  // 0 and 65536, are refused, and 65535 is accepted as the upper end.
  for (const auto& c : cases) {
    const KitchenReply r = call(c.method, c.path, c.body);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.error();
    if (!c.error.empty()) {
      EXPECT_EQ(r.error(), c.error) << c.what;
    }
  }
}

TEST_F(KitchenDemo, RoutingModeAndRoutes) {
  EXPECT_EQ(text_of(call("GET", "/kitchen/routing-mode", std::nullopt, first).body, "effective"), "both");
  const KitchenReply fourth_mode = call("GET", "/kitchen/routing-mode", std::nullopt, fourth);
  // The stored mode and the mode in effect are separate answers: a branch without a mode of its
  // own reports null for the first and still gets "kds" for the second.
  EXPECT_TRUE(fourth_mode.body.find("mode")->is_null());
  EXPECT_EQ(text_of(fourth_mode.body, "effective"), "kds");
  Json set = Json::object();
  set.add("branch_id", first);
  // A null mode is a valid write that clears the branch's own choice. The first branch then drops
  // from "both" to the "kds" that a branch without a mode gets.
  set.add("mode", Json());
  EXPECT_EQ(text_of(call("PUT", "/kitchen/routing-mode", set).body, "effective"), "kds");
  // A mode outside the four is refused, and the branch keeps its own.
  set_member(set, "mode", Json("printer"));
  const KitchenReply odd = call("PUT", "/kitchen/routing-mode", set);
  EXPECT_EQ(odd.status, 400);
  EXPECT_EQ(odd.error(), "Bad request: mode must be kds, till, both, or off");
  EXPECT_EQ(text_of(call("GET", "/kitchen/routing-mode", std::nullopt, first).body, "effective"), "kds");

  Json route = Json::object();
  route.add("branch_id", first);
  route.add("category_id", MockSeed::category_id("tea"));
  // The station belongs to the branch at index 3 while the route is for the branch at index 0, so
  // the write has to be refused although both exist.
  route.add("station_id", KitchenSeed::station_id(seed_branches()[3].key, "bar"));
  EXPECT_EQ(call("PUT", "/kitchen/routes/category", route).error(), "Bad request: Station does not belong to this branch");
  // Only the station changes, to one of the first branch's own; the same category and branch are
  // then accepted.
  set_member(route, "station_id", Json(KitchenSeed::station_id(seed_branches()[0].key, "kitchen")));
  EXPECT_EQ(call("PUT", "/kitchen/routes/category", route).status, 204);
  const auto routes = api::StationRoutes::from_json(call("GET", "/kitchen/routes", std::nullopt, first).body);
  // Four here and three after the removal below mean that tea had no route in the seed, so the
  // write added one and did not replace one. The new route is expected at the end of the list.
  EXPECT_EQ(routes.categories.size(), 4u);
  EXPECT_EQ(routes.categories.back().station_id, KitchenSeed::station_id(seed_branches()[0].key, "kitchen"));
  // Removing it, named in the query as the client sends it.
  ApiRequest remove{"DELETE", "/kitchen/routes/category", {}, std::nullopt, {}, {}};
  remove.query.set("branch_id", {first});
  remove.query.set("category_id", {MockSeed::category_id("tea")});
  EXPECT_EQ(server->dispatch(remove, Persona::owner).status, 204);
  EXPECT_EQ(api::StationRoutes::from_json(call("GET", "/kitchen/routes", std::nullopt, first).body).categories.size(), 3u);
}

// The routing page's dishes where no menu demo answers them: a page of the
// organisation's live dishes by name, searched without regard to case.
TEST_F(KitchenDemo, CatalogueFallback) {
  // Like call(), but with a free choice of query keys, so a test can leave out the organisation or
  // the page size.
  const auto page = [&](const std::map<std::string, std::string>& q) {
    ApiRequest r{"GET", "/costing/catalog", {}, std::nullopt, {}, {}};
    for (const auto& [k, v] : q) r.query.set(k, {v});
    const MockResponse m = server->dispatch(r, Persona::owner);
    KitchenReply out{m.status, Json()};
    if (!m.body.empty()) out.body = palvo::json::parse(m.body).value();
    return out;
  };
  const std::string org = SeedIds::cafe_org();
  // Asking for 1000 rows is answered with a page size of 500, the most that one page holds.
  const KitchenReply all = page({{"org_id", org}, {"per_page", "1000"}});
  ASSERT_EQ(all.status, 200);
  EXPECT_EQ(int_of(all.body, "per_page"), 500);
  const Json* rows = all.body.find("data");
  ASSERT_TRUE(rows && rows->is_array());
  // The total counts all matches and the rows are one page of them, so the two agree as long as
  // the organisation has no more than 500 dishes.
  EXPECT_EQ(static_cast<int64_t>(rows->items().size()), int_of(all.body, "total"));
  std::vector<std::string> names;
  for (const auto& m : rows->items()) {
    names.push_back(text_of(m, "name").value_or(""));
    EXPECT_TRUE(m.find("sku_costs") && m.find("sku_costs")->is_array());
  }
  // The comparison is of plain strings, byte by byte, so capitals sort before small letters; equal
  // names next to each other still count as sorted.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // The search text is trimmed and its case ignored, so "  CROISS " finds the three croissants.
  // With no page size given the answer falls back to 50.
  const KitchenReply croissants = page({{"org_id", org}, {"search", "  CROISS "}});
  EXPECT_EQ(int_of(croissants.body, "total"), 3);
  EXPECT_EQ(int_of(croissants.body, "per_page"), 50);
  // Leaving out the organisation is a bad request, while naming a foreign one is forbidden.
  EXPECT_EQ(page({{"per_page", "50"}}).status, 400);
  EXPECT_EQ(page({{"org_id", "another-org"}}).status, 403);
}

// The routing page's categories where no menu demo answers them: the
// organisation named in the query, in display order, then by name.
TEST_F(KitchenDemo, CategoriesFallback) {
  // An empty optional leaves org_id out of the query altogether, which gives a different refusal
  // from an organisation that is named but not allowed.
  const auto list = [&](std::optional<std::string> org) {
    ApiRequest r{"GET", "/categories", {}, std::nullopt, {}, {}};
    if (org) r.query.set("org_id", {*org});
    const MockResponse m = server->dispatch(r, Persona::owner);
    KitchenReply out{m.status, Json()};
    if (!m.body.empty()) out.body = palvo::json::parse(m.body).value();
    return out;
  };
  const KitchenReply mine = list(SeedIds::cafe_org());
  ASSERT_EQ(mine.status, 200);
  // Without this an empty list would pass the loop below unnoticed.
  ASSERT_FALSE(mine.body.items().empty());
  // Starting at -1 lets a first category with display order 0 pass the comparison.
  int64_t last = -1;
  for (const Json& c : mine.body.items()) {
    EXPECT_EQ(text_of(c, "org_id"), SeedIds::cafe_org());
    EXPECT_GE(int_of(c, "display_order"), last);
    last = int_of(c, "display_order");
  }
  EXPECT_EQ(list(std::nullopt).error(), "Bad request: Query deserialize error: missing field `org_id`");
  EXPECT_EQ(list(std::string("another-org")).error(), "Forbidden: Access to this org is not allowed");
}

}  // namespace
}  // namespace palvo::app::mock
