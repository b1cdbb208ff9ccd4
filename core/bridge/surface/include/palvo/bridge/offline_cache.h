#pragma once
// OfflineCache: the answers of App's read requests kept in the table
// `api_cache` of a store, so that they can be shown again when the service
// cannot be reached. Rows are keyed by (prefix, query):
//   prefix = user id "|" org id "|" branch id "|GET " path   (absent ids empty)
//   query  = the query pairs stably sorted by name, as a compact JSON array of
//            [name, value] pairs ("[]" when there are none)
// The method and the request headers are not part of the key.
//
// Only keepable requests are saved or looked up: GET, without an
// "X-Palvo-Export" header, and not on a path that carries credentials or
// session material (see is_keepable). The cache keeps at most `budget` bytes
// of bodies, evicting least recently used rows down to nine tenths.
//
// Thread-safety: every operation takes the cache's state mutex and, inside it,
// the store's connection lock for its statements (never the other way round).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "palvo/bridge/generated_records.h"
#include "palvo/core_error.h"

namespace palvo::store {
class Store;
}

namespace palvo::bridge {

inline constexpr int64_t kAnswerCacheBudget = 67'108'864;

class OfflineCache {
 public:
  // Creates the table when missing. Fails with internal "db: …".
  static Result<std::shared_ptr<OfflineCache>> open(std::shared_ptr<store::Store> store, int64_t recent_window_ms,
                                                    int64_t budget = kAnswerCacheBudget);
  // Over a new private in-memory store.
  static Result<std::shared_ptr<OfflineCache>> in_memory(int64_t recent_window_ms);

  Status claim(const std::string& user_id);
  Status wipe();
  void forget_recent();
  Status save(const CacheScope& scope, const CacheRequest& request, const std::vector<ApiPair>& headers,
              const std::vector<uint8_t>& body, int64_t saved_at_ms);
  Result<std::optional<CachedAnswer>> saved(const CacheScope& scope, const CacheRequest& request,
                                            const std::optional<std::string>& branch_zone);
  std::optional<std::vector<uint8_t>> recent(const CacheScope& scope, const CacheRequest& request, int64_t now_ms,
                                             const std::optional<std::string>& branch_zone);

  static std::optional<ZoneOf> zone_of(std::string_view path);
  static bool is_keepable(const CacheRequest& request);
  static std::string prefix_of(const CacheScope& scope, std::string_view path);
  static std::string query_key(const std::vector<ApiPair>& query);

  std::optional<std::string> claimed_user() const;

 private:
  OfflineCache(std::shared_ptr<store::Store> store, int64_t window, int64_t budget)
      : store_(std::move(store)), window_ms_(window), budget_(budget) {}

  struct Recent {
    std::vector<ApiPair> query;
    std::vector<uint8_t> body;
    int64_t saved_at_ms = 0;
  };
  using Key = std::pair<std::string, std::string>;

  std::shared_ptr<store::Store> store_;
  int64_t window_ms_;
  int64_t budget_;
  mutable std::mutex mutex_;
  std::optional<std::string> claimed_;  // guarded by mutex_
  std::map<Key, Recent> recent_;        // guarded by mutex_
  std::map<Key, int64_t> served_;       // guarded by mutex_
};

}  // namespace palvo::bridge
