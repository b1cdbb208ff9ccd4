// The demo's areas tell one story of the first business, over real HTTP as
// the owner reads it: the roles count whoever Users lists under them, the
// stock reports name the suppliers the stock buys from, and only the branches
// that hold stock value and use it.
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/personas.h"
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

}  // namespace
}  // namespace palvo::app::mock
