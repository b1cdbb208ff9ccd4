// The local demo service serves the menu area's routes over HTTP on 127.0.0.1.
#include "palvo/api/menu_api.h"
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/seed_ids.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::mock {
namespace {

// The demo service on a free loopback port, with the owner signed in.
class MenuDemoService : public ::testing::Test {
 protected:
  void SetUp() override {
    DemoServiceOptions o;
    o.port = 0;
    service = std::make_unique<DemoService>(o);
    ASSERT_TRUE(service->start());
    client = std::make_unique<httplib::Client>(service->base_url());
    Json login = Json::object();
    login.add("email", "mona@nile-roasters.example");
    login.add("password", service->access_code());
    auto signed_in = client->Post("/auth/login", json::write(login), "application/json");
    ASSERT_TRUE(signed_in);
    ASSERT_EQ(signed_in->status, 200);
    client->set_bearer_token_auth(json::parse(signed_in->body).value().find("token")->text());
  }
  void TearDown() override {
    if (service) service->stop();
  }
  std::unique_ptr<DemoService> service;
  std::unique_ptr<httplib::Client> client;
};

TEST_F(MenuDemoService, StudioBasesAndGroupRoutesAnswerOverHttp) {
  httplib::Client& c = *client;

  struct Case {
    const char* method;
    std::string path;
    std::string body;
    int status;
  };
  const std::string latte = MenuSeedIds::item("latte");
  const Case cases[] = {
      {"GET", "/recipes/step-presets", "", 200},
      {"GET", "/recipes/step-presets/blend/animation", "", 200},
      {"GET", "/packaging-rules", "", 200},
      {"GET", "/recipe-bases/" + MenuSeedIds::base("espresso") + "/usage", "", 200},
      {"GET", "/modifier-groups/" + MenuSeedIds::group("beans") + "/usage", "", 200},
      {"GET", "/menu-items/" + latte + "/recipe-link", "", 200},
      {"POST", "/menu-items/" + latte + "/preview", R"({"quantity":2})", 200},
      {"POST", "/packaging-rules/apply", "{}", 200},
      {"GET", "/combos", "", 200},
  };
  for (const Case& cs : cases) {
    auto res = std::string(cs.method) == "GET" ? c.Get(cs.path) : c.Post(cs.path, cs.body, "application/json");
    ASSERT_TRUE(res) << cs.path;
    EXPECT_EQ(res->status, cs.status) << cs.method << " " << cs.path << " " << res->body;
  }
  auto preview = c.Post("/menu-items/" + latte + "/preview", R"({"quantity":2})", "application/json");
  ASSERT_TRUE(preview);
  EXPECT_EQ(int_of(json::parse(preview->body).value(), "quantity"), 2);
}

// The category routes read their bodies as the generated request records once
// the capability and the organisation have passed: a body naming no
// organisation (or no object at all) is refused for the organisation, a member
// that does not decode with the framework's 400 naming it; a good body answers
// the record the client reads back.
TEST_F(MenuDemoService, CategoryBodiesAreReadAfterTheChecksOverHttp) {
  httplib::Client& c = *client;
  const std::string org = SeedIds::cafe_org();
  const struct {
    const char* method;
    const char* path;
    std::string body;
    int status;
    std::string error;
  } cases[] = {
      {"POST", "/categories", R"({"org_id":")" + org + R"(","name":5})", 400,
       "Bad request: Json deserialize error: name"},
      {"POST", "/categories", R"({"org_id":")" + org + R"("})", 400, "Bad request: Json deserialize error: name"},
      {"POST", "/categories", R"({"name":"Juices"})", 403, "Forbidden: Access to this org is not allowed"},
      {"POST", "/categories", "[1]", 403, "Forbidden: Access to this org is not allowed"},
      {"PUT", "/categories/order", R"({"org_id":")" + org + R"(","ordered_ids":[1]})", 400,
       "Bad request: Json deserialize error: Unexpected server data at ReorderCategoriesRequest.ordered_ids[]: "
       "expected a string, got int."},
      {"POST", "/categories", R"({"org_id":")" + org + R"(","name":"Juices"})", 201, ""},
  };
  for (const auto& k : cases) {
    auto res = std::string(k.method) == "POST" ? c.Post(k.path, k.body, "application/json")
                                               : c.Put(k.path, k.body, "application/json");
    ASSERT_TRUE(res) << k.body;
    EXPECT_EQ(res->status, k.status) << k.body << " " << res->body;
    const Json answer = json::parse(res->body).value();
    if (k.status == 201) {
      const api::Category made = api::Category::from_json(answer);
      EXPECT_EQ(made.name, "Juices");
      EXPECT_EQ(made.org_id, org);
      EXPECT_TRUE(made.is_active);
    } else {
      EXPECT_EQ(text_of(answer, "error").value_or(""), k.error) << k.body;
    }
  }
}

// A duplicate gets its own copy of the item's own options: whatever the copy's
// options become, the source keeps its own, and the copy starts from the
// source's options under new ids.
TEST_F(MenuDemoService, ADuplicateOwnsACopyOfTheItemsOwnOptions) {
  httplib::Client& c = *client;
  const std::string latte = "/menu-items/" + MenuSeedIds::item("latte");
  const auto options_of = [&](const std::string& item) {
    auto res = c.Get(item + "/studio");
    EXPECT_TRUE(res && res->status == 200) << item;
    std::vector<std::pair<std::string, std::string>> out;  // name, id
    if (!res) return out;
    const Json studio = json::parse(res->body).value();
    for (const Json& opt : member(studio, "options")->items()) {
      out.emplace_back(text_of(opt, "name").value_or(""), text_of(opt, "id").value_or(""));
    }
    return out;
  };
  auto own = c.Put(latte + "/options", R"({"options":[{"name":"Honey","price":500},{"name":"Oat foam","price":800}]})",
                   "application/json");
  ASSERT_TRUE(own);
  ASSERT_EQ(own->status, 200) << own->body;
  const auto source_options = options_of(latte);
  ASSERT_EQ(source_options.size(), 2u);

  const struct {
    const char* what;
    std::string copy_options;  // the body the copy's options are then saved with; empty: left as copied
    std::vector<std::string> copy_names;
  } cases[] = {
      {"left as copied", "", {"Honey", "Oat foam"}},
      {"replaced", R"({"options":[{"name":"Maple","price":700}]})", {"Maple"}},
      {"emptied", R"({"options":[]})", {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    auto copy = c.Post(latte + "/duplicate", "{}", "application/json");
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->status, 201) << copy->body;
    const std::string copy_path = "/menu-items/" + text_of(json::parse(copy->body).value(), "id").value_or("");
    const auto copied = options_of(copy_path);
    ASSERT_EQ(copied.size(), source_options.size());
    for (size_t i = 0; i < copied.size(); ++i) {
      EXPECT_EQ(copied[i].first, source_options[i].first);
      EXPECT_NE(copied[i].second, source_options[i].second) << "an option id shared with the source";
    }
    if (!k.copy_options.empty()) {
      auto saved = c.Put(copy_path + "/options", k.copy_options, "application/json");
      ASSERT_TRUE(saved);
      ASSERT_EQ(saved->status, 200) << saved->body;
    }
    std::vector<std::string> names;
    for (const auto& [name, id] : options_of(copy_path)) names.push_back(name);
    EXPECT_EQ(names, k.copy_names);
    EXPECT_EQ(options_of(latte), source_options);
  }
}

}  // namespace
}  // namespace palvo::app::mock
