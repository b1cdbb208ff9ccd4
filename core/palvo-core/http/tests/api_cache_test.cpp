/*
 * Checks how the response cache forms its keys, which answers it keeps, when it evicts them and
 * when a wider stored answer can serve a narrower request. The fixture opens a database file in a
 * temporary directory before a test, and open_cache can run again inside one to reopen the same
 * file. A claim has to come before a save for anything to be stored, and save reports success even
 * when it skips an answer, so the tests read row counts and the used column straight from the
 * table. Times are plain numbers passed in by the tests, so nothing waits on a clock.
 */
#include "palvo/http/api_cache.h"

#include <gtest/gtest.h>

#include "palvo/testing/temp_dir.h"

namespace palvo::http {
namespace {

// Saves need a JSON content type to be kept, so the tests that expect a row pass this.
const std::vector<ApiPair> kJson = {{"Content-Type", "application/json; charset=utf-8"}};
const CacheScope kScope{"u1", "org", "br"};

CacheRequest get(std::string path, std::vector<ApiPair> query = {}, std::vector<ApiPair> headers = {}) {
  return CacheRequest{"GET", std::move(path), std::move(query), std::move(headers)};
}

class ApiCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { open_cache(); }
  void open_cache() {
    // Both references are dropped before the file is opened again, so a second call reads what was
    // written to disk and not what the old objects held.
    cache.reset();
    store.reset();
    auto s = store::Store::open((dir / "palvo_dashboard.db").string());
    ASSERT_TRUE(s.ok()) << s.error().debug_string();
    store = *s;
    // 30000 is the window of recent(), in the same unit as the times the tests pass.
    auto c = ApiCache::open(store, 30000);
    ASSERT_TRUE(c.ok()) << c.error().debug_string();
    cache = *c;
  }
  // An error from the cache fails the test and then reads as no answer, so
  // EXPECT_FALSE(saved(...)) cannot hide one.
  std::optional<CachedAnswer> saved(const CacheRequest& r, const CacheScope& scope = kScope,
                                    std::optional<std::string> zone = std::nullopt) {
    auto got = cache->saved(scope, r, zone);
    EXPECT_TRUE(got.ok());
    return got.ok() ? *got : std::nullopt;
  }
  int64_t rows() {
    return store->with_conn([](store::Connection& c) {
      // COUNT(*) yields one row even for an empty table, so the step's result is not looked at.
      auto st = c.prepare("SELECT COUNT(*) FROM api_cache");
      (void)st->step();
      return st->as_int64(0);
    });
  }
  // Returns -1 when the request has no row. Only rows under kScope are found, because the key is
  // built from that scope.
  int64_t used_of(const CacheRequest& r) {
    return store->with_conn([&](store::Connection& c) {
      auto st = c.prepare("SELECT used FROM api_cache WHERE prefix = ?1 AND query = ?2");
      st->bind(1, ApiCache::prefix(kScope, r.path)).bind(2, ApiCache::canonical_query(r.query));
      auto row = st->step();
      return row.ok() && *row ? st->as_int64(0) : -1;
    });
  }

  // Declared first and so destroyed last: the store and the cache let go of the database before
  // its directory goes.
  palvo::testing::TempDir dir;
  std::shared_ptr<store::Store> store;
  std::shared_ptr<ApiCache> cache;
};

// Pairs are sorted by name alone, and values of one name keep their order. So b=2, a=1, a=0 and
// a=1, b=2, a=0 share a key, while a=0, a=1 and a=1, a=0 do not.
TEST(ApiCacheKeys, CanonicalQueryAndPrefix) {
  EXPECT_EQ(ApiCache::canonical_query({{"b", "2"}, {"a", "1"}, {"a", "0"}}), R"([["a","1"],["a","0"],["b","2"]])");
  EXPECT_EQ(ApiCache::canonical_query({{"a", "1"}, {"b", "2"}, {"a", "0"}}), R"([["a","1"],["a","0"],["b","2"]])");
  EXPECT_NE(ApiCache::canonical_query({{"a", "0"}, {"a", "1"}}), ApiCache::canonical_query({{"a", "1"}, {"a", "0"}}));
  EXPECT_EQ(ApiCache::canonical_query({}), "[]");
  // The quote and the line feed are escaped; the slash and the two bytes of the non-ASCII letter
  // stay as they are.
  EXPECT_EQ(ApiCache::canonical_query({{"q", "\"/\xC3\xA9\n"}}), "[[\"q\",\"\\\"/\xC3\xA9\\n\"]]");
  // A missing middle part leaves its place empty between the bars, so the other parts do not
  // shift.
  EXPECT_EQ(ApiCache::prefix(CacheScope{"u", std::nullopt, "b"}, "/x"), "u||b|GET /x");
  EXPECT_EQ(ApiCache::parse_canonical_query(R"([["a","1"]])")->at(0), (ApiPair{"a", "1"}));
  EXPECT_FALSE(ApiCache::parse_canonical_query(R"([["a",1]])"));
}

// The method and the export header match in either case. Excluded paths end at segment borders:
// credentials/k1/archive is refused but credentialsx is kept, and an empty segment does not stand
// for an organisation id.
TEST(ApiCacheKeys, Keepable) {
  const std::pair<CacheRequest, bool> cases[] = {
      {get("/menu/items"), true},
      {CacheRequest{"get", "/x", {}, {}}, true},
      {CacheRequest{"POST", "/x", {}, {}}, false},
      {get("/x", {}, {{"X-PALVO-EXPORT", "1"}}), false},
      {get("/auth/permissions"), false},
      {get("/public/x"), false},
      {get("/sync/pull"), false},
      {get("/realtime/stream"), false},
      {get("/devices/me/config"), false},
      {get("/users/pin-suggestion"), false},
      {get("/devices/activation-codes"), false},
      {get("/devices/activation-codes/7"), false},
      {get("/whatsapp/status"), false},
      {get("/integrations/credentials"), false},
      {get("/integrations/credentials/k1/archive"), false},
      {get("/integrations/credentialsx"), true},
      {get("/orgs//offline-auth-bundle"), true},
      {get("/orgs/x/offline-auth-bundle"), false},
      {get("/auth"), true},
  };
  for (const auto& [r, want] : cases) EXPECT_EQ(ApiCache::keepable(r), want) << r.method << " " << r.path;
}

// The branch must be one non-empty segment: both "//" and "a/b" in its place give no value, and
// neither does the path that ends in /tills.
TEST(ApiCacheKeys, ZoneBranch) {
  EXPECT_EQ(ApiCache::zone_branch("/reports/branches/00000000-0000-0000-0000-000000000000/sales/timeseries"), ZoneOf{});
  EXPECT_EQ(ApiCache::zone_branch("/reports/branches/b7/sales/timeseries"), ZoneOf{"b7"});
  EXPECT_FALSE(ApiCache::zone_branch("/reports/branches//sales/timeseries"));
  EXPECT_FALSE(ApiCache::zone_branch("/reports/branches/b1/tills"));
  EXPECT_FALSE(ApiCache::zone_branch("/reports/branches/a/b/sales/timeseries"));
}

TEST_F(ApiCacheTest, SaveRules) {
  ASSERT_TRUE(cache->save(kScope, get("/x"), kJson, "[1]", 1).ok());
  EXPECT_EQ(rows(), 0) << "nothing is kept before a claim";
  ASSERT_TRUE(cache->claim("u1").ok());
  ASSERT_TRUE(cache->save(CacheScope{"u2", {}, {}}, get("/x"), kJson, "[1]", 1).ok());
  EXPECT_EQ(rows(), 0) << "another user's scope";

  ASSERT_TRUE(cache->save(kScope, get("/x"), kJson, "[1]", 10).ok());
  // These saves would replace "[1]" at time 10 if one got through. They cover an empty or broken
  // body, a missing or wrong content type, an export, a POST and an excluded path. In the third, a
  // later JSON header does not make up for the text/plain before it.
  const struct {
    CacheRequest request;
    std::vector<ApiPair> headers;
    std::string body;
  } skipped[] = {
      {get("/x"), kJson, ""},
      {get("/x"), {}, "[2]"},
      {get("/x"), {{"content-type", "text/plain"}, {"Content-Type", "application/json"}}, "[2]"},
      {get("/x", {}, {{"x-Palvo-Export", "xlsx"}}), kJson, "[2]"},
      {get("/x"), kJson, "[2"},                  // cut short
      {get("/x"), kJson, "<html>portal</html>"},  // not JSON
      {CacheRequest{"POST", "/x", {}, {}}, kJson, "[2]"},
      {get("/whatsapp/status"), kJson, R"({"qr":"secret"})"},
  };
  for (const auto& s : skipped) {
    EXPECT_TRUE(cache->save(kScope, s.request, s.headers, s.body, 20).ok());
  }
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(saved(get("/x")), (CachedAnswer{"[1]", 10})) << "the good answer was not replaced";
  EXPECT_FALSE(saved(get("/x", {}, {{"X-Palvo-Export", "1"}}))) << "exports are not answered either";

  // Read after the lookup above, so that the rise checked below comes from the save itself.
  const int64_t before = used_of(get("/x"));
  ASSERT_TRUE(cache->save(kScope, get("/x"), kJson, "[3]", 30).ok());
  EXPECT_EQ(rows(), 1);
  EXPECT_GT(used_of(get("/x")), before);
  EXPECT_EQ(saved(get("/x")), (CachedAnswer{"[3]", 30}));
}

TEST_F(ApiCacheTest, OversizedBodyIsNotStored) {
  ASSERT_TRUE(cache->claim("u1").ok());
  std::string body(static_cast<size_t>(ApiCache::kBudget) + 1, ' ');
  // A digit followed by spaces is still valid JSON, which leaves the size, one byte over the
  // budget, as the reason for the refusal.
  body.front() = '1';
  ASSERT_TRUE(cache->save(kScope, get("/big"), kJson, body, 1).ok());
  EXPECT_EQ(rows(), 0);
}

// Three bodies of 20 MiB make 60 and fit in 64. The fourth makes 80, and eviction runs down to
// 57.6: dropping /r2 leaves 60, still too much, so /r3 goes as well and 40 remain.
TEST_F(ApiCacheTest, LeastRecentlyUsedEvictionAt64MiB) {
  ASSERT_TRUE(cache->claim("u1").ok());
  std::string body(20u << 20, 'x');
  // Quotes at both ends make the body a JSON string; otherwise save would skip it.
  body.front() = '"';
  body.back() = '"';
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(cache->save(kScope, get("/r" + std::to_string(i)), kJson, body, i).ok());
  ASSERT_TRUE(saved(get("/r1")));  // reading moves /r1 to the recent end
  ASSERT_TRUE(cache->save(kScope, get("/r4"), kJson, body, 4).ok());  // 80 MiB: evict down to 90 %
  EXPECT_FALSE(saved(get("/r2")));
  EXPECT_FALSE(saved(get("/r3")));
  EXPECT_TRUE(saved(get("/r1")));
  EXPECT_TRUE(saved(get("/r4")));
  EXPECT_EQ(rows(), 2);
}

TEST_F(ApiCacheTest, SurvivesReopeningAndClaimsDropOtherUsers) {
  ASSERT_TRUE(cache->claim("u1").ok());
  ASSERT_TRUE(cache->save(kScope, get("/menu", {{"page", "1"}}), kJson, R"({"data":[]})", 5).ok());
  // The stored answer must come back from the file, without a new claim.
  open_cache();
  EXPECT_EQ(saved(get("/menu", {{"page", "1"}})), (CachedAnswer{R"({"data":[]})", 5}));
  EXPECT_FALSE(saved(get("/menu", {{"page", "1"}}), CacheScope{"u1", "org", "other"}));
  // Claiming again for the same user keeps the rows; a claim for another user removes them.
  ASSERT_TRUE(cache->claim("u1").ok());
  EXPECT_EQ(rows(), 1);
  ASSERT_TRUE(cache->claim("u2").ok());
  EXPECT_EQ(rows(), 0);
  ASSERT_TRUE(cache->save(CacheScope{"u2", {}, {}}, get("/a"), kJson, "1", 1).ok());
  // A wipe removes the claim along with the rows, so the next save is skipped as before a first
  // claim.
  ASSERT_TRUE(cache->wipe().ok());
  EXPECT_EQ(rows(), 0);
  ASSERT_TRUE(cache->save(CacheScope{"u2", {}, {}}, get("/a"), kJson, "1", 1).ok());
  EXPECT_EQ(rows(), 0) << "unclaimed after a wipe";
}

const std::string kDrinksPath = "/staff-pool/drinks";
// One row on 1 May and one on 10 May, so the date range of a request decides which of them it
// gets.
const std::string kDrinks =
    R"([{"business_date":"2024-05-01","quantity":1},{"business_date":"2024-05-10","quantity":2}])";

// The narrow answer says 9 and the wide one 2 for the same day, so the body shows which was used.
// At equal times the exact request wins; once the wide answer is newer, its rows are filtered by
// business_date and its time, 200, is returned.
TEST_F(ApiCacheTest, SavedDerivesFromANewerCoveringAnswer) {
  ASSERT_TRUE(cache->claim("u1").ok());
  const auto narrow = get(kDrinksPath, {{"from", "2024-05-10"}, {"to", "2024-05-10"}});
  const auto wide = get(kDrinksPath, {{"from", "2024-05-01"}, {"to", "2024-05-31"}});
  ASSERT_TRUE(cache->save(kScope, narrow, kJson, R"([{"business_date":"2024-05-10","quantity":9}])", 100).ok());
  ASSERT_TRUE(cache->save(kScope, wide, kJson, kDrinks, 100).ok());
  EXPECT_EQ(saved(narrow)->body, R"([{"business_date":"2024-05-10","quantity":9}])") << "equal times: exact wins";
  ASSERT_TRUE(cache->save(kScope, wide, kJson, kDrinks, 200).ok());
  EXPECT_EQ(saved(narrow), (CachedAnswer{R"([{"business_date":"2024-05-10","quantity":2}])", 200}));
  // The summary is derived from the drinks list.
  const auto summary = get("/staff-pool/drinks/summary", {{"from", "2024-05-01"}, {"to", "2024-05-02"}});
  // 1 and 2 May hold a single row of quantity 1. It carries no price, so it counts as unpriced and
  // the sums stay 0.
  EXPECT_EQ(saved(summary)->body,
            R"({"comp_minor":0,"comp_mismatches":0,"cost_minor":0,"drinks":1,"extras_minor":0,"overspent":0,"quantity":1,"unpriced":1})");
  // A range the stored answers do not cover: nothing.
  EXPECT_FALSE(saved(get(kDrinksPath, {{"from", "2024-04-30"}, {"to", "2024-05-02"}})));
}

// An answer saved at 1000 serves until its age passes 30000, so at 31001 it is one too old. A
// derived answer is also marked as served, which turns the next identical request away until the
// mark expires.
TEST_F(ApiCacheTest, RecentGivesADerivedAnswerOncePerWindow) {
  ASSERT_TRUE(cache->claim("u1").ok());
  const auto wide = get(kDrinksPath, {{"from", "2024-05-01"}, {"to", "2024-05-31"}});
  const auto narrow = get(kDrinksPath, {{"from", "2024-05-10"}, {"to", "2024-05-12"}});
  ASSERT_TRUE(cache->save(kScope, wide, kJson, kDrinks, 1000).ok());
  EXPECT_FALSE(cache->recent(kScope, wide, 1001, std::nullopt)) << "never the very same request";
  EXPECT_EQ(cache->recent(kScope, narrow, 1001, std::nullopt), R"([{"business_date":"2024-05-10","quantity":2}])");
  EXPECT_FALSE(cache->recent(kScope, narrow, 1002, std::nullopt)) << "the next identical request goes to the service";
  EXPECT_FALSE(cache->recent(CacheScope{"u1", "org", "b2"}, narrow, 1003, std::nullopt)) << "another branch";
  EXPECT_FALSE(cache->recent(kScope, narrow, 31001, std::nullopt)) << "the wide answer left the window";
  ASSERT_TRUE(cache->save(kScope, wide, kJson, kDrinks, 40000).ok());
  EXPECT_TRUE(cache->recent(kScope, narrow, 40001, std::nullopt)) << "the served mark expired";
  cache->forget_recent();
  // The range differs from the one served just before, so the refusal comes from forget_recent and
  // not from the served mark.
  EXPECT_FALSE(cache->recent(kScope, get(kDrinksPath, {{"from", "2024-05-10"}, {"to", "2024-05-11"}}), 40002, std::nullopt));
}

// The cache without a file follows the same order: claim, save, then read.
TEST(ApiCacheMemory, InMemoryCacheWorks) {
  auto cache = ApiCache::in_memory(30000);
  ASSERT_TRUE(cache.ok());
  ASSERT_TRUE((*cache)->claim("u").ok());
  ASSERT_TRUE((*cache)->save(CacheScope{"u", {}, {}}, get("/a"), kJson, "{}", 3).ok());
  auto got = (*cache)->saved(CacheScope{"u", {}, {}}, get("/a"), std::nullopt);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got, (CachedAnswer{"{}", 3}));
}

}  // namespace
}  // namespace palvo::http
