#pragma once
// The reports demo behind a MockServer, seeded, with the core routes: the
// fixture of the report routes' tests, which read a route as the owner or as
// another persona.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/reports/report_mocks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::mock::testing {

class ReportsDemoTest : public ::testing::Test {
 protected:
  using Query = std::vector<std::pair<std::string, std::string>>;

  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_reports_demo(*server, *db);
  }
  MockResponse call(const std::string& path, const Query& query = {}, Persona as = Persona::owner) {
    ApiRequest r{"GET", path, {}, std::nullopt, {}, {}};
    for (const auto& [k, v] : query) r.query.set(k, {v});
    return server->dispatch(r, as);
  }
  // The route's answer, which must be a success.
  Json ok(const std::string& path, const Query& query = {}, Persona as = Persona::owner) {
    const MockResponse r = call(path, query, as);
    EXPECT_EQ(r.status, 200) << path << " " << r.body;
    auto parsed = json::parse(r.body);
    return parsed.ok() ? parsed.value() : Json();
  }
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

}  // namespace palvo::app::mock::testing
