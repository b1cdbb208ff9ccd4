#pragma once
// The team demo behind a MockServer, seeded, with the core routes: the fixture
// of the team routes' tests. A call answers with its status and its body read
// as JSON (empty when the body is not JSON).
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/team/team_mocks.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace palvo::app::mock::testing {

struct Reply {
  int status = 0;
  Json body;
  std::string error() const { return body.is_object() ? text_of(body, "error").value_or("") : ""; }
  std::string code() const { return body.is_object() ? text_of(body, "code").value_or("") : ""; }
};

inline Reply call_on(MockServer& server, const std::string& method, const std::string& path,
                     std::optional<Json> body = std::nullopt,
                     std::initializer_list<std::pair<const char*, std::string>> query = {}, Persona as = Persona::owner) {
  ApiRequest r{method, path, {}, std::move(body), {}, {}};
  for (const auto& [k, v] : query) r.query.set(k, {v});
  const MockResponse m = server.dispatch(r, as);
  Reply out{m.status, Json()};
  if (!m.body.empty()) {
    auto parsed = json::parse(m.body);
    if (parsed.ok()) out.body = parsed.value();
  }
  return out;
}

class TeamDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_team_mocks(*server, *db);
  }
  Reply call(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt,
             std::initializer_list<std::pair<const char*, std::string>> query = {}, Persona as = Persona::owner) {
    return call_on(*server, method, path, std::move(body), query, as);
  }
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

// The team demo as it starts at `at`: its history and today laid out to that
// moment, as a demo started then finds them.
struct DemoStartedAt {
  explicit DemoStartedAt(Instant at)
      : db(std::make_shared<MockDb>(MockClock(at), std::make_shared<const MockSeed>(at))), server(db, Persona::owner) {
    register_core_mocks(server, *db);
    register_team_mocks(server, *db);
  }
  Reply call(const std::string& method, const std::string& path,
             std::initializer_list<std::pair<const char*, std::string>> query = {}) {
    return call_on(server, method, path, std::nullopt, query);
  }
  std::shared_ptr<MockDb> db;
  MockServer server;
};

}  // namespace palvo::app::mock::testing
