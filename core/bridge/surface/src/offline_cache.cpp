/*
 * Opens the answer cache, over a given store or a private in-memory one, and wraps it in a shared
 * OfflineCache; an error from ApiCache is returned before any wrapper is made.
 */
#include "palvo/bridge/offline_cache.h"

namespace palvo::bridge {

Result<std::shared_ptr<OfflineCache>> OfflineCache::open(std::shared_ptr<store::Store> store,
                                                         int64_t recent_window_ms) {
  auto cache = http::ApiCache::open(std::move(store), recent_window_ms);
  if (!cache) return cache.error();
  return std::make_shared<OfflineCache>(std::move(cache).value());
}

Result<std::shared_ptr<OfflineCache>> OfflineCache::in_memory(int64_t recent_window_ms) {
  auto cache = http::ApiCache::in_memory(recent_window_ms);
  if (!cache) return cache.error();
  return std::make_shared<OfflineCache>(std::move(cache).value());
}

}  // namespace palvo::bridge
