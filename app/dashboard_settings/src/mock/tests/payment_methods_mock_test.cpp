// The payment methods demo through MockServer: the seed, the list and its
// writes with their refusals, and the allow lists per branch, user and device.
#include "palvo/api/payment_methods_api.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/settings/setup_mocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace palvo::app::mock {
namespace {

struct PaymentMethodsReply {
  int status = 0;
  Json body;
  std::string error() const { return text_of(body, "error").value_or(""); }
};

std::vector<std::string> texts(const Json* list) {
  std::vector<std::string> out;
  if (list == nullptr || !list->is_array()) return out;
  for (const auto& v : list->items()) out.push_back(v.is_string() ? v.text() : text_of(v, "name").value_or(""));
  return out;
}

class PaymentMethodsDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_setup_mocks(*server, *db);
  }
  PaymentMethodsReply call(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt,
             Persona as = Persona::owner) {
    ApiRequest r{method, path, {}, std::move(body), {}, {}};
    // "?name=value" at the end of the path is the query.
    if (const auto q = path.find('?'); q != std::string::npos) {
      r.path = path.substr(0, q);
      const std::string pair = path.substr(q + 1);
      const auto eq = pair.find('=');
      r.query.set(pair.substr(0, eq), {pair.substr(eq + 1)});
    }
    const MockResponse m = server->dispatch(r, as);
    PaymentMethodsReply out{m.status, Json()};
    if (!m.body.empty()) out.body = palvo::json::parse(m.body).value();
    return out;
  }
  static Json allow(std::vector<std::string> ids, bool restricted) {
    Json list = Json::array();
    for (const auto& id : ids) list.push(Json(id));
    Json out = Json::object();
    out.add("payment_method_ids", list);
    out.add("restricted", restricted);
    return out;
  }
  static std::string branch(int i) { return SeedIds::cafe_branches()[static_cast<size_t>(i)]; }
  static std::string id(const char* key) { return PmSeed::method_id(key); }

  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

TEST_F(PaymentMethodsDemo, ListsTheOrganisationsMethodsOldestFirst) {
  const PaymentMethodsReply r = call("GET", "/payment-methods");
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(texts(&r.body), (std::vector<std::string>{"cash", "card", "digital_wallet", "mixed", "talabat_online",
                                                      "talabat_cash", "instapay", "gift_card"}));
  // Registering again adds nothing; a method of that name anywhere keeps the seed's out.
  register_payment_methods_mocks(*server, *db);
  EXPECT_EQ(db->table("payment_methods").length(), 8u);
  // The second organisation has none of them.
  const PaymentMethodsReply other = call("GET", "/payment-methods", std::nullopt, Persona::kelmoOnly);
  EXPECT_EQ(texts(&other.body).size(), 0u);
}

TEST_F(PaymentMethodsDemo, WritesAndTheirRefusals) {
  Json create = Json::object();
  create.add("name", "vodafone_cash");
  create.add("color", "#DC2626");
  create.add("icon", "smartphone");
  create.add("is_cash", false);
  Json labels = Json::object();
  labels.add("en", "Vodafone Cash");
  create.add("label_translations", labels);
  PaymentMethodsReply made = call("POST", "/payment-methods", create);
  ASSERT_EQ(made.status, 201) << made.error();
  const std::string made_id = text_of(made.body, "id").value_or("");
  EXPECT_TRUE(made.body.find("is_active")->as_bool());
  EXPECT_TRUE(made.body.find("visible_in_integrations")->as_bool());

  Json rename = Json::object();
  rename.add("name", "cash");
  Json own = Json::object();
  own.add("name", "vodafone_cash");
  struct Case {
    const char* what;
    std::string method, path;
    std::optional<Json> body;
    Persona as;
    int status;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"same name again", "POST", "/payment-methods", create, Persona::owner, 409,
       "Conflict: A payment method with this name already exists for the organization"},
      {"another method's name", "PUT", "/payment-methods/" + made_id, rename, Persona::owner, 409,
       "Conflict: A payment method with this name already exists"},
      {"its own name", "PUT", "/payment-methods/" + made_id, own, Persona::owner, 200, ""},
      {"another organisation's method", "PUT", "/payment-methods/" + made_id, Json(3), Persona::kelmoOnly, 404,
       "Not found: Payment method not found"},
      {"no right", "POST", "/payment-methods/" + id("cash") + "/deactivate", std::nullopt, Persona::limited, 403, ""},
      {"switch off", "POST", "/payment-methods/" + id("cash") + "/deactivate", std::nullopt, Persona::owner, 200, ""},
  };
  for (const auto& c : cases) {
    const PaymentMethodsReply r = call(c.method, c.path, c.body, c.as);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.error();
    if (!c.error.empty()) {
      EXPECT_EQ(r.error(), c.error) << c.what;
    }
  }
  EXPECT_FALSE(db->table("payment_methods").find(id("cash"))->find("is_active")->as_bool());
  // A different organisation may use the same identifier.
  EXPECT_EQ(call("POST", "/payment-methods", create, Persona::kelmoOnly).status, 201);
}

TEST_F(PaymentMethodsDemo, TheSeededAllowListsOfTheFourthBranch) {
  const PaymentMethodsReply r = call("GET", "/payment-methods/availability?branch_id=" + branch(3));
  ASSERT_EQ(r.status, 200) << r.error();
  const auto a = api::PaymentMethodAvailability::from_json(r.body);
  EXPECT_TRUE(a.branch.restricted);
  EXPECT_EQ(a.branch.payment_method_ids,
            (std::vector<std::string>{id("cash"), id("card"), id("digital_wallet"), id("instapay")}));
  ASSERT_EQ(a.devices.size(), 1u);
  EXPECT_EQ(a.devices[0].device_id, PmSeed::device_id(seed_branches()[3].key, "T2"));
  ASSERT_EQ(a.users.size(), 1u);
  EXPECT_EQ(a.users[0].payment_method_ids, std::vector<std::string>{id("cash")});
  // The first branch: no devices with lists, the same users.
  const auto first = api::PaymentMethodAvailability::from_json(
      call("GET", "/payment-methods/availability?branch_id=" + branch(0)).body);
  EXPECT_FALSE(first.branch.restricted);
  EXPECT_TRUE(first.devices.empty());
  EXPECT_EQ(first.users.size(), 1u);
  EXPECT_EQ(call("GET", "/payment-methods/availability").status, 400);
  EXPECT_EQ(call("GET", "/payment-methods/availability?branch_id=nope").error(), "Not found: Branch not found");
}

TEST_F(PaymentMethodsDemo, PuttingAnAllowList) {
  const std::string path = "/payment-methods/availability/branches/" + branch(0);
  struct Case {
    const char* what;
    std::string path;
    Json body;
    int status;
    std::vector<std::string> ids;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"repeats once, in list order", path, allow({id("card"), id("cash"), id("card")}, true), 200,
       {id("cash"), id("card")}, ""},
      {"empty restricted list", "/payment-methods/availability/branches/nobody", allow({}, true), 400, {},
       "EMPTY_ALLOW_LIST: a restricted list needs at least one payment method"},
      {"unknown method", path, allow({"nope"}, true), 400, {}, "Bad request: Unknown payment method id"},
      {"unknown owner", "/payment-methods/availability/devices/nobody", allow({id("cash")}, true), 404, {},
       "Not found: Not found"},
      {"unrestricted drops the ids", path, allow({id("cash")}, false), 200, {}, ""},
  };
  for (const auto& c : cases) {
    const PaymentMethodsReply r = call("PUT", c.path, c.body);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.error();
    if (r.status == 200) {
      EXPECT_EQ(texts(r.body.find("payment_method_ids")), c.ids) << c.what;
      EXPECT_EQ(r.body.find("restricted")->as_bool(), !c.ids.empty()) << c.what;
    } else {
      EXPECT_EQ(r.error(), c.error) << c.what;
    }
  }
  // A refused request changed nothing: the branch is unrestricted after the last case.
  const auto a = api::PaymentMethodAvailability::from_json(
      call("GET", "/payment-methods/availability?branch_id=" + branch(0)).body);
  EXPECT_FALSE(a.branch.restricted);
}

TEST_F(PaymentMethodsDemo, DevicesOfABranchInServiceFirst) {
  // No other area answers devices here, so this area's own table does.
  const PaymentMethodsReply r = call("GET", "/devices?branch_id=" + branch(1));
  ASSERT_EQ(r.status, 200) << r.error();
  std::vector<std::string> codes;
  for (const auto& d : r.body.items()) codes.push_back(text_of(d, "code").value_or(""));
  EXPECT_EQ(codes, (std::vector<std::string>{"T1", "T9"}));
  EXPECT_EQ(call("GET", "/devices").status, 400);
}

}  // namespace
}  // namespace palvo::app::mock
