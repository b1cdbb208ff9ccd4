#include <gtest/gtest.h>

#include "palvo/bridge/offline_cache.h"
#include "palvo/store/store.h"
#include "palvo/testing/temp_dir.h"

namespace palvo::bridge {
namespace {

const std::vector<ApiPair> kJson{{"content-type", "application/json; charset=utf-8"}};
std::vector<uint8_t> body(const std::string& s) { return {s.begin(), s.end()}; }
CacheRequest get(std::string path, std::vector<ApiPair> query = {}, std::vector<ApiPair> headers = {}) {
  return CacheRequest{"GET", std::move(path), std::move(query), std::move(headers)};
}

std::shared_ptr<OfflineCache> memory_cache(int64_t budget = kAnswerCacheBudget) {
  auto store = store::Store::open("");
  EXPECT_TRUE(store.ok());
  auto cache = OfflineCache::open(store.value(), 30000, budget);
  EXPECT_TRUE(cache.ok());
  return cache.value();
}

TEST(OfflineCache, KeepsOnlyReadsThatCarryNoSecrets) {
  struct Case {
    CacheRequest request;
    bool keepable;
  };
  const Case cases[] = {
      {get("/menu/items"), true},
      {CacheRequest{"get", "/menu/items", {}, {}}, true},
      {CacheRequest{"POST", "/menu/items", {}, {}}, false},
      {get("/menu/items", {}, {{"X-PALVO-EXPORT", "1"}}), false},
      {get("/auth/me"), false},
      {get("/public/brand"), false},
      {get("/sync/pull"), false},
      {get("/realtime/stream"), false},
      {get("/devices/me/config"), false},
      {get("/users/pin-suggestion"), false},
      {get("/orgs/o1/offline-auth-bundle"), false},
      {get("/orgs//offline-auth-bundle"), true},
      {get("/devices/activation-codes"), false},
      {get("/devices/activation-codes/abc"), false},
      {get("/devices/activation-codes-report"), true},
      {get("/whatsapp/status"), false},
      {get("/integrations/credentials"), false},
      {get("/integrations/credentials/k1/archive"), false},
      {get("/integrations"), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OfflineCache::is_keepable(c.request), c.keepable) << c.request.method << " " << c.request.path;
  }
}

TEST(OfflineCache, KeysSortQueryPairsStably) {
  EXPECT_EQ(OfflineCache::query_key({}), "[]");
  EXPECT_EQ(OfflineCache::query_key({{"b", "1"}, {"a", "2"}}), OfflineCache::query_key({{"a", "2"}, {"b", "1"}}));
  EXPECT_NE(OfflineCache::query_key({{"a", "1"}, {"a", "2"}}), OfflineCache::query_key({{"a", "2"}, {"a", "1"}}));
  EXPECT_EQ(OfflineCache::query_key({{"b", "\""}, {"a", "x"}}), R"([["a","x"],["b","\""]])");
  EXPECT_EQ(OfflineCache::prefix_of(CacheScope{"u", std::nullopt, std::string("b")}, "/x"), "u||b|GET /x");
}

TEST(OfflineCache, SavesOnlyForTheClaimedUserAndJsonAnswers) {
  auto cache = memory_cache();
  CacheScope scope{"u1", std::string("o1"), std::nullopt};
  auto request = get("/menu/items", {{"page", "1"}});
  ASSERT_TRUE(cache->save(scope, request, kJson, body("[1]"), 10).ok());
  EXPECT_FALSE(cache->saved(scope, request, std::nullopt).value().has_value()) << "nothing before a claim";

  ASSERT_TRUE(cache->claim("u1").ok());
  ASSERT_TRUE(cache->save(scope, request, {{"Content-Type", "text/csv"}}, body("a,b"), 10).ok());
  ASSERT_TRUE(cache->save(scope, get("/menu/items", {{"page", "1"}}, {{"x-palvo-export", "1"}}), kJson,
                          body("[9]"), 10).ok());
  EXPECT_FALSE(cache->saved(scope, request, std::nullopt).value().has_value());

  ASSERT_TRUE(cache->save(scope, request, kJson, body("[1]"), 10).ok());
  auto answer = cache->saved(scope, request, std::nullopt).value();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->body, body("[1]"));
  EXPECT_EQ(answer->saved_at_ms, 10);
  // Another scope or another query is another row.
  EXPECT_FALSE(cache->saved(CacheScope{"u1", std::nullopt, std::nullopt}, request, std::nullopt).value());
  EXPECT_FALSE(cache->saved(scope, get("/menu/items", {{"page", "2"}}), std::nullopt).value());
  // A secret-bearing path is never looked up either.
  ASSERT_TRUE(cache->save(scope, get("/integrations/credentials"), kJson, body("{\"key\":\"s\"}"), 10).ok());
  EXPECT_FALSE(cache->saved(scope, get("/integrations/credentials"), std::nullopt).value());
}

TEST(OfflineCache, ClaimWipeAndForget) {
  auto cache = memory_cache();
  CacheScope a{"a", std::nullopt, std::nullopt};
  CacheScope b{"b", std::nullopt, std::nullopt};
  ASSERT_TRUE(cache->claim("a").ok());
  ASSERT_TRUE(cache->save(a, get("/x"), kJson, body("1"), 1).ok());
  ASSERT_TRUE(cache->claim("b").ok());
  EXPECT_FALSE(cache->saved(a, get("/x"), std::nullopt).value()) << "another user's claim removes a's rows";
  ASSERT_TRUE(cache->save(b, get("/x"), kJson, body("2"), 2).ok());
  ASSERT_TRUE(cache->claim("b").ok());
  EXPECT_TRUE(cache->saved(b, get("/x"), std::nullopt).value());

  ASSERT_TRUE(cache->wipe().ok());
  EXPECT_FALSE(cache->claimed_user());
  EXPECT_FALSE(cache->saved(b, get("/x"), std::nullopt).value());
  ASSERT_TRUE(cache->save(b, get("/x"), kJson, body("3"), 3).ok());
  EXPECT_FALSE(cache->saved(b, get("/x"), std::nullopt).value()) << "nothing kept until the next claim";
  cache->forget_recent();
  EXPECT_FALSE(cache->recent(b, get("/reports/branches/b1/sales/timeseries", {{"from", "a"}, {"to", "b"}}), 5,
                             std::nullopt));
}

TEST(OfflineCache, EvictsLeastRecentlyUsedDownToNineTenths) {
  // Budget 1000: keep-to is 900.
  auto cache = memory_cache(1000);
  CacheScope s{"u", std::nullopt, std::nullopt};
  ASSERT_TRUE(cache->claim("u").ok());
  std::string chunk(300, 'x');
  ASSERT_TRUE(cache->save(s, get("/a"), kJson, body(chunk), 1).ok());
  ASSERT_TRUE(cache->save(s, get("/b"), kJson, body(chunk), 2).ok());
  ASSERT_TRUE(cache->save(s, get("/c"), kJson, body(chunk), 3).ok());
  // Reading /a makes it the most recently used.
  ASSERT_TRUE(cache->saved(s, get("/a"), std::nullopt).value());
  // 1201 bytes: /b (least recently used) goes, then /c, leaving 601 <= 900.
  ASSERT_TRUE(cache->save(s, get("/d"), kJson, body(std::string(301, 'y')), 4).ok());
  EXPECT_TRUE(cache->saved(s, get("/a"), std::nullopt).value());
  EXPECT_FALSE(cache->saved(s, get("/b"), std::nullopt).value());
  EXPECT_FALSE(cache->saved(s, get("/c"), std::nullopt).value());
  EXPECT_TRUE(cache->saved(s, get("/d"), std::nullopt).value());
  // A body above the whole budget is not kept.
  ASSERT_TRUE(cache->save(s, get("/e"), kJson, body(std::string(1001, 'z')), 5).ok());
  EXPECT_FALSE(cache->saved(s, get("/e"), std::nullopt).value());
}

TEST(OfflineCache, RowsSurviveReopeningTheDatabase) {
  palvo::testing::TempDir dir;
  std::string path = (dir / "palvo_dashboard.db").string();
  CacheScope s{"u", std::string("o"), std::string("b")};
  {
    auto store = store::Store::open(path);
    ASSERT_TRUE(store.ok()) << store.error().debug_string();
    auto cache = OfflineCache::open(store.value(), 30000).value();
    ASSERT_TRUE(cache->claim("u").ok());
    ASSERT_TRUE(cache->save(s, get("/orders", {{"page", "1"}}), kJson, body("{}"), 77).ok());
  }
  auto store = store::Store::open(path);
  ASSERT_TRUE(store.ok());
  auto cache = OfflineCache::open(store.value(), 30000).value();
  auto answer = cache->saved(s, get("/orders", {{"page", "1"}}), std::nullopt).value();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->saved_at_ms, 77);
}

TEST(OfflineCache, ZoneOfNamesTheTimeSeriesBranch) {
  EXPECT_EQ(OfflineCache::zone_of("/reports/branches/b1/sales/timeseries"), std::optional<ZoneOf>(ZoneOf{"b1"}));
  EXPECT_EQ(OfflineCache::zone_of("/reports/branches/00000000-0000-0000-0000-000000000000/sales/timeseries"),
            std::optional<ZoneOf>(ZoneOf{}));
  for (const char* other : {"/reports/branches/b1/sales/timeseries/", "/reports/branches//sales/timeseries",
                            "/reports/branches/b1/sales", "/reports/branches/a/b/sales/timeseries", ""}) {
    EXPECT_FALSE(OfflineCache::zone_of(other).has_value()) << other;
  }
}

}  // namespace
}  // namespace palvo::bridge
