// The offline answer cache as App reaches it: ids 25 to 32 through the
// synchronous dispatcher, over a cache opened with id 27.

#include <gtest/gtest.h>

#include "bridge_test_util.h"
#include "palvo/bridge/dispatch_support.h"
#include "palvo/bridge/offline_cache.h"
#include "palvo/store/store.h"
#include "palvo/testing/temp_dir.h"

namespace palvo::bridge {
namespace {

using testing::Bytes;
using testing::call_sync;
using testing::encoded;
using testing::hex;

const std::vector<ApiPair> kJson{{"content-type", "application/json; charset=utf-8"}};

// Builds a GET request. The query and headers default to empty, so a case spells out just the part
// it is about.
CacheRequest get(std::string path, std::vector<ApiPair> query = {}, std::vector<ApiPair> headers = {}) {
  return CacheRequest{"GET", std::move(path), std::move(query), std::move(headers)};
}

// A cache handle and the calls App makes on it.
class CacheClient {
 public:
  explicit CacheClient(std::shared_ptr<OfflineCache> cache)
      : id_(HandlePool<OfflineCache>::instance().wrap(std::move(cache))) {}
  // Opens a cache through call 27 with the argument 30000. The reply is a zero status byte
  // followed by the handle, so the reader starts at offset 1.
  CacheClient() {
    Bytes reply = call_sync(27, encoded([](BridgeWriter& w) { w.write(int64_t{30000}); }));
    EXPECT_EQ(reply[0], 0);
    auto r = BridgeReader::borrowing(reply.data() + 1, reply.size() - 1);
    id_ = r.get<uint64_t>();
  }
  ~CacheClient() { HandlePool<OfflineCache>::instance().decrement(id_); }

  // Makes one call with the handle as the first argument and whatever `args` writes after it. A
  // count is added to the handle before each call; the single decrement in the destructor stands
  // for the count held since construction.
  Bytes call(int32_t fn, const std::function<void(BridgeWriter&)>& args = {}) {
    HandlePool<OfflineCache>::instance().increment(id_);
    return call_sync(fn, encoded([&](BridgeWriter& w) {
                       w.write(id_);
                       // Calls 26 and 31 take nothing beyond the handle and leave `args` empty;
                       // invoking an empty std::function would throw.
                       if (args) args(w);
                     }));
  }
  void claim(const std::string& user) { EXPECT_EQ(call(25, [&](BridgeWriter& w) { w.write(user); }), hex("00")); }
  void wipe() { EXPECT_EQ(call(31), hex("00")); }
  // Expects the bare success reply in every case, including those where the cache declines to keep
  // the answer. A refusal therefore shows up only in a later `saved`, which comes back empty.
  void save(const CacheScope& s, const CacheRequest& r, const std::vector<ApiPair>& headers, const std::string& body,
            int64_t at) {
    Bytes reply = call(29, [&](BridgeWriter& w) {
      w.write(s);
      w.write(r);
      w.write(headers);
      w.write_bytes(body);
      w.write(at);
    });
    EXPECT_EQ(reply, hex("00"));
  }
  std::optional<CachedAnswer> saved(const CacheScope& s, const CacheRequest& r) {
    Bytes reply = call(30, [&](BridgeWriter& w) {
      w.write(s);
      w.write(r);
      w.write(std::optional<std::string>());
    });
    EXPECT_EQ(reply[0], 0);
    auto rd = BridgeReader::borrowing(reply.data() + 1, reply.size() - 1);
    auto out = rd.get<std::optional<CachedAnswer>>();
    rd.end();
    return out;
  }

 private:
  uint64_t id_ = 0;
};

TEST(OfflineCacheBridge, NeverKeepsExportsOrAnswersThatCarrySecrets) {
  CacheClient cache;
  CacheScope scope{"u1", std::string("o1"), std::nullopt};
  cache.claim("u1");
  struct Case {
    CacheRequest request;
    bool kept;
  };
  // The two /integrations rows mark the boundary: the list itself is kept, while the credentials
  // path and what lies below it are not. The export row repeats the path of the first row, so the
  // header alone makes the difference.
  const Case cases[] = {
      {get("/menu/items"), true},
      {get("/menu/items", {}, {{"X-Palvo-Export", "1"}}), false},
      {get("/users/pin-suggestion"), false},
      {get("/devices/activation-codes"), false},
      {get("/devices/activation-codes/abc"), false},
      {get("/whatsapp/status"), false},
      {get("/integrations/credentials"), false},
      {get("/integrations/credentials/k1/archive"), false},
      {get("/auth/me"), false},
      {get("/orgs/o1/offline-auth-bundle"), false},
      {get("/integrations"), true},
      {CacheRequest{"POST", "/menu/items", {}, {}}, false},
  };
  for (const auto& c : cases) {
    cache.save(scope, c.request, kJson, "{\"secret\":\"s\"}", 10);
    // Looked up without the export header, as a later plain read would be.
    CacheRequest plain = c.request;
    plain.headers.clear();
    // The POST case is looked up as a GET too, which shows that its answer was not filed under the
    // path for plain reads.
    plain.method = "GET";
    EXPECT_EQ(cache.saved(scope, plain).has_value(), c.kept) << c.request.method << " " << c.request.path;
    // Each case starts from an empty cache. Without the wipe, the /menu/items row kept by the
    // first case would answer the export case, which expects nothing. The claim is made again
    // because a save without one keeps nothing.
    cache.wipe();
    cache.claim("u1");
  }
}

// The order of the steps matters here: a save before a claim, a save of the wrong content type, a
// good save, and then a claim by another user. The save times 10, 11 and 12 tell the attempts
// apart.
TEST(OfflineCacheBridge, SavesForTheClaimedUserAndAnswersOffline) {
  CacheClient cache;
  CacheScope scope{"u1", std::string("o1"), std::nullopt};
  auto request = get("/menu/items", {{"b", "2"}, {"a", "1"}});
  cache.save(scope, request, kJson, "[1]", 10);
  EXPECT_FALSE(cache.saved(scope, request)) << "nothing is kept before a claim";
  cache.claim("u1");
  cache.save(scope, request, {{"Content-Type", "text/csv"}}, "a,b", 11);
  EXPECT_FALSE(cache.saved(scope, request));
  cache.save(scope, request, kJson, "[1]", 12);
  auto answer = cache.saved(scope, get("/menu/items", {{"a", "1"}, {"b", "2"}}));
  ASSERT_TRUE(answer.has_value()) << "query order does not matter";
  EXPECT_EQ(answer->body, "[1]");
  // Time 12 proves that the answer comes from the third save and not from the two refused ones.
  EXPECT_EQ(answer->saved_at_ms, 12);
  EXPECT_FALSE(cache.saved(CacheScope{"u2", std::string("o1"), std::nullopt}, request));

  cache.claim("u2");
  EXPECT_FALSE(cache.saved(scope, request)) << "another user's claim removes u1's rows";
  EXPECT_EQ(cache.call(26), hex("00"));
  Bytes recent = cache.call(28, [&](BridgeWriter& w) {
    w.write(scope);
    w.write(get("/menu/items"));
    w.write(int64_t{20});
    w.write(std::optional<std::string>());
  });
  // A success byte and one zero byte: after u2's claim nothing recent is left for u1's scope.
  EXPECT_EQ(recent, hex("00 00"));
}

TEST(OfflineCacheBridge, RowsSurviveReopeningTheDatabase) {
  palvo::testing::TempDir dir;
  std::string path = (dir / "palvo_dashboard.db").string();
  CacheScope s{"u", std::string("o"), std::string("b")};
  {
    // The inner block destroys the first client and its store before the file is opened again, so
    // the second cache has to find the row in the database. The second client makes no claim of
    // its own before it reads.
    auto store = store::Store::open(path);
    ASSERT_TRUE(store.ok()) << store.error().debug_string();
    CacheClient cache(OfflineCache::open(store.value(), 30000).value());
    cache.claim("u");
    cache.save(s, get("/orders", {{"page", "1"}}), kJson, "{}", 77);
  }
  auto store = store::Store::open(path);
  ASSERT_TRUE(store.ok());
  CacheClient cache(OfflineCache::open(store.value(), 30000).value());
  auto answer = cache.saved(s, get("/orders", {{"page", "1"}}));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->saved_at_ms, 77);
}

TEST(OfflineCacheBridge, ZoneOfNamesTheTimeSeriesBranch) {
  auto zone = [](const std::string& path) {
    return call_sync(32, encoded([&](BridgeWriter& w) { w.write(path); }));
  };
  // Status 00, then 01 for a matching path, 01 for a branch that is present, the length 2 as four
  // little-endian bytes, and 62 31, the ASCII codes of "b1". A path that does not match gives 00
  // 00, and a trailing slash is enough for that.
  EXPECT_EQ(zone("/reports/branches/b1/sales/timeseries"), hex("00 01 01 02000000 6231"));
  EXPECT_EQ(zone("/reports/branches/00000000-0000-0000-0000-000000000000/sales/timeseries"), hex("00 01 00"));
  EXPECT_EQ(zone("/reports/branches/b1/sales/timeseries/"), hex("00 00"));
  EXPECT_EQ(zone("/reports/branches/b1/sales"), hex("00 00"));
}

}  // namespace
}  // namespace palvo::bridge
