#pragma once
// OfflineCache: the second kind of native object App holds, over the HTTP
// client's answer cache (palvo::http::ApiCache) whose rows live in the table
// `api_cache` of a store. The keys, what may be kept (never an export, never
// an answer that carries secrets), the budget and the range derivation are
// the answer cache's; this object only gives it a handle.
//
// Thread-safety: as ApiCache (any thread; its state mutex before the store's
// connection lock).

#include <memory>

#include "palvo/bridge/generated_records.h"
#include "palvo/core_error.h"
#include "palvo/http/api_cache.h"

namespace palvo::bridge {

class OfflineCache {
 public:
  explicit OfflineCache(std::shared_ptr<http::ApiCache> cache) : cache_(std::move(cache)) {}
  // Over a store (the core's), creating the table when missing.
  static Result<std::shared_ptr<OfflineCache>> open(std::shared_ptr<store::Store> store, int64_t recent_window_ms);
  // Over a new private in-memory store.
  static Result<std::shared_ptr<OfflineCache>> in_memory(int64_t recent_window_ms);

  http::ApiCache& cache() const { return *cache_; }

 private:
  std::shared_ptr<http::ApiCache> cache_;
};

}  // namespace palvo::bridge
