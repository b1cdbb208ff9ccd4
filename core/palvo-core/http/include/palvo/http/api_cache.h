#pragma once
// ApiCache: the persistent cache of the cloud API's GET answers, kept in the
// store's table `api_cache` (created here), so that the application can read
// while the service cannot be reached; plus the most recent answers of a few
// report and staff paths in memory, so that a narrower request can be
// answered at once from a wider answer fetched moments before.
//
// The cache never reads the clock and never calls the network: every time is
// given by the caller, in epoch milliseconds.
//
// Kept: GET answers only, never those of a request carrying "X-Palvo-Export",
// never those of paths that carry secrets (sign-in, PIN suggestions, device
// activation codes, the messaging gateway's status, integration credentials,
// the offline sign-in bundle), and only bodies that are JSON.
//
// Thread-safety: every operation may run on any thread. Lock order: the
// state mutex first, then the store's connection lock; the store lock is
// never held without the state mutex here, and no lock is held across a
// network call (there is none).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "palvo/core_error.h"
#include "palvo/http/api_types.h"
#include "palvo/store/store.h"

namespace palvo::http {

struct CacheScope {
  std::string user_id;
  std::optional<std::string> org_id;
  std::optional<std::string> branch_id;
};

struct CacheRequest {
  std::string method;
  std::string path;
  std::vector<ApiPair> query;
  std::vector<ApiPair> headers;
};

struct CachedAnswer {
  std::string body;
  int64_t saved_at_ms = 0;
  friend bool operator==(const CachedAnswer&, const CachedAnswer&) = default;
};

struct ZoneOf {
  std::optional<std::string> branch_id;  // none: the organisation as a whole
  friend bool operator==(const ZoneOf&, const ZoneOf&) = default;
};

class ApiCache {
 public:
  static constexpr int64_t kBudget = int64_t{64} << 20;  // bytes of stored bodies

  // Creates the table if needed, then an unclaimed cache with empty maps.
  static Result<std::shared_ptr<ApiCache>> open(std::shared_ptr<store::Store> store, int64_t window_ms);
  // Over a new in-memory store of its own.
  static Result<std::shared_ptr<ApiCache>> in_memory(int64_t window_ms);

  // Deletes the rows of every other user; keeps the maps when `user` was
  // already the claimed one, else empties them.
  Status claim(std::string_view user);
  // Forgets the user and the maps, then deletes every row.
  Status wipe();
  // Empties the recent-answer map (the served marks and the user stay).
  void forget_recent();

  // Stores a 2xx answer (the caller saves only successful answers). Skips,
  // successfully, what may not be kept: see the header comment, an empty or
  // oversized body, a first content-type that does not say json, a body that
  // does not parse as JSON, an unclaimed cache or another user's scope.
  Status save(const CacheScope& scope, const CacheRequest& request, const std::vector<ApiPair>& headers,
              std::string_view body, int64_t saved_at_ms);
  // An answer derived from a wider one held in memory; never the stored
  // answer of the very same request, and at most once per request and window.
  std::optional<std::string> recent(const CacheScope& scope, const CacheRequest& request, int64_t now_ms,
                                    const std::optional<std::string>& zone);
  // The answer to show when the service cannot be reached: the exact one, or
  // one derived from a newer covering answer.
  Result<std::optional<CachedAnswer>> saved(const CacheScope& scope, const CacheRequest& request,
                                            const std::optional<std::string>& zone);

  static std::optional<ZoneOf> zone_branch(std::string_view path);
  static bool keepable(const CacheRequest& request);
  static std::string prefix(const CacheScope& scope, std::string_view path);
  static std::string canonical_query(const std::vector<ApiPair>& pairs);
  static std::optional<std::vector<ApiPair>> parse_canonical_query(std::string_view text);

  int64_t window_ms() const { return window_; }

 private:
  struct Key {
    std::string prefix;
    std::string query;
    friend auto operator<=>(const Key&, const Key&) = default;
  };
  struct Live {
    std::vector<ApiPair> query;
    std::string body;
    int64_t saved_at = 0;
  };

  ApiCache(std::shared_ptr<store::Store> store, int64_t window) : store_(std::move(store)), window_(window) {}
  Status evict(store::Connection& conn, const Key& kept) REQUIRES(mutex_);

  std::shared_ptr<store::Store> store_;
  int64_t window_;
  Mutex mutex_;  // taken before the store's connection lock
  std::optional<std::string> user_ GUARDED_BY(mutex_);
  std::map<Key, Live> live_ GUARDED_BY(mutex_);
  std::map<Key, int64_t> served_ GUARDED_BY(mutex_);
};

}  // namespace palvo::http
