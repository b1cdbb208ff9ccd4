/*
 * Sets up a seeded mock database and server for each test and turns a route call into a status and
 * parsed body. Calls go through the server's dispatch, while the row and line helpers read the
 * same database directly, so a test can alter a row and see the next call use it. Rows fetched
 * before a switch to selected route groups belong to the replaced database.
 */
#pragma once
// A menu demo on a fresh database, called route by route through MockServer.
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace palvo::app::mock::testing {

struct Reply {
  int status = 0;
  Json body;
  // Empty when the body has no error member, so comparing with an expected message fails on a
  // success.
  std::string error() const { return text_of(body, "error").value_or(""); }
};

inline Json obj(std::string_view text) {
  auto parsed = json::parse(text);
  // A typo in a test body throws here and cannot pass for a server refusal.
  if (!parsed.ok()) throw std::runtime_error("bad test JSON: " + std::string(text));
  return parsed.value();
}

class MenuDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_catalog_menu_mocks(*server, *db);
  }
  // A server with the seed and only the given route groups.
  void only(const std::function<void(MockServer&, MockDb&)>& registrar) {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    load_core_tables(*db);
    load_shared_menu_tables(*db);
    load_catalog_menu_seed(*db);
    registrar(*server, *db);
  }
  Reply call(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt,
             std::initializer_list<std::pair<const char*, std::string>> query = {}, Persona as = Persona::owner,
             std::vector<ApiFilePart> files = {}) {
    ApiRequest r{method, path, {}, std::move(body), std::move(files), {}};
    for (const auto& [k, v] : query) r.query.set(k, {v});
    const MockResponse m = server->dispatch(r, as);
    Reply out{m.status, Json()};
    // An empty body leaves a default Json; text that does not parse is kept as a string, so it can
    // still be inspected.
    if (!m.body.empty()) {
      auto parsed = json::parse(m.body);
      out.body = parsed.ok() ? parsed.value() : Json(m.body);
    }
    return out;
  }
  Row& row(std::string_view table, std::string_view id) {
    Row* r = db->table(table).find(id);
    // Throws on an unknown id, so callers can use the reference without a check.
    if (r == nullptr) throw std::runtime_error("no row " + std::string(id) + " in " + std::string(table));
    return *r;
  }
  // The size's lines as "source:ingredient key-less id:quantity" for compact checks.
  std::vector<std::string> lines(std::string_view item_key, std::string_view label) {
    CatalogMenuData data(*db);
    std::vector<std::string> out;
    for (const Row* l : data.lines_of(MenuSeedIds::size(item_key, label))) {
      // A row without a source is shown as "own".
      out.push_back(text_of(*l, "source").value_or("own") + ":" + data.ingredient_name(member(*l, "ingredient_id")) +
                    ":" + text_form(*member(*l, "quantity")));
    }
    return out;
  }
  const std::string org = SeedIds::cafe_org();
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

}  // namespace palvo::app::mock::testing
