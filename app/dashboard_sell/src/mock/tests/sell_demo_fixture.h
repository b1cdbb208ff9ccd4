/*
 * Drives the mock server in process, with no network between a test and the handlers. gtest builds
 * a new fixture for each test, so rows changed by one test don't reach the next. call() packs its
 * arguments into an ApiRequest, dispatches it and reduces the answer to a Reply, while db stays
 * open to tests that check the stored rows directly.
 */
#pragma once
// A demo server with the sales routes over a fresh demo database, and calls
// through it as a chosen persona.

#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/sell/sell_mocks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace palvo::app::mock::testing {

struct Reply {
  int status = 0;
  Json body;
  // A missing field reads as "", so an empty result alone doesn't prove success; check status too.
  std::string error() const { return text_of(body, "error").value_or(""); }
  std::string code() const { return text_of(body, "code").value_or(""); }
};

// Throws on malformed text, so a typo in a test's literal fails that test instead of sending an
// empty body.
inline Json obj(std::string_view text) {
  auto parsed = json::parse(text);
  if (!parsed.ok()) throw std::runtime_error("bad test JSON");
  return parsed.value();
}

class SellDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_orders_mocks(*server, *db, throttle);
    register_tills_mocks(*server, *db);
  }
  Reply call(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt,
             const std::vector<std::pair<const char*, std::string>>& query = {}, Persona as = Persona::owner,
             const std::vector<std::pair<const char*, std::string>>& headers = {}) {
    ApiRequest r{method, path, {}, std::move(body), {}, {}};
    for (const auto& [k, v] : query) r.query.set(k, {v});
    for (const auto& [k, v] : headers) r.headers.set(k, v);
    const MockResponse m = server->dispatch(r, as);
    Reply out{m.status, Json()};
    // An empty body, as with a 204, or one that isn't JSON leaves out.body default-constructed;
    // neither fails the call.
    if (!m.body.empty()) {
      auto parsed = json::parse(m.body);
      if (parsed.ok()) out.body = parsed.value();
    }
    return out;
  }
  // A row's text, for short checks.
  static std::string t(const Json& row, const char* key) { return text_of(row, key).value_or(""); }

  std::chrono::steady_clock::time_point steady_now{};
  // The lambda reads steady_now at each call, so a test moves the throttle's time by assigning
  // that field, without sleeping.
  std::shared_ptr<ExportThrottle> throttle = std::make_shared<ExportThrottle>([this] { return steady_now; });
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

}  // namespace palvo::app::mock::testing
