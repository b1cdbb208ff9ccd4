// The local demo service serves the menu area's routes over HTTP on 127.0.0.1.
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/app/mock/demo_service.h"

#include <httplib.h>

#include <gtest/gtest.h>

namespace palvo::app::mock {
namespace {

TEST(MenuDemoService, StudioBasesAndGroupRoutesAnswerOverHttp) {
  DemoServiceOptions o;
  o.port = 0;
  DemoService service(o);
  ASSERT_TRUE(service.start());
  httplib::Client c(service.base_url());
  Json login = Json::object();
  login.add("email", "mona@nile-roasters.example");
  login.add("password", service.access_code());
  auto signed_in = c.Post("/auth/login", json::write(login), "application/json");
  ASSERT_TRUE(signed_in);
  ASSERT_EQ(signed_in->status, 200);
  c.set_bearer_token_auth(json::parse(signed_in->body).value().find("token")->text());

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
  service.stop();
}

}  // namespace
}  // namespace palvo::app::mock
