#pragma once
// One caching discipline for every server read: fresh for 30 s, refetched when
// a listener comes back after that, released 300 s after its last listener
// left (tested when another query goes idle, never while the service is not
// being reached; no timers), retried by status, and refetched together by the
// page refresh.

#include "palvo/api/api_model.h"
#include "palvo/app/state/container.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace palvo::app {

inline constexpr int64_t kQueryStaleMs = 30'000;
inline constexpr int64_t kQueryReleaseMs = 300'000;

// The default retry rule: 401/403/404/422 never; 429 after 2, 4 and 8 s; anything else once after 1 s.
std::optional<int64_t> web_retry(int attempt, std::exception_ptr error);

class QueryCache : public std::enable_shared_from_this<QueryCache> {
 public:
  explicit QueryCache(Container& container) : container_(&container) {}

  // The counted-reads transport around inner (GET requests in flight).
  std::shared_ptr<ApiTransport> track(std::shared_ptr<ApiTransport> inner);
  // Records now as the handle's idle time, then releases every handle idle for 300 s or more,
  // unless the service is not being reached.
  void idle(uint64_t handle);
  void busy(uint64_t handle);
  // Refetches every query on screen and waits for the reads; answers the first
  // read or hook failure, or none.
  Future<std::exception_ptr> refetch_active();
  // Adds a page refresh hook; the returned function removes it.
  std::function<void()> add_page_refresh(std::function<Future<Done>()> hook);
  // Closes every handle and forgets all idle times (sign-out).
  void clear();
  void set_forget_recent_hook(std::function<void()> hook) { forget_recent_ = std::move(hook); }

  size_t reads_in_flight() const { return in_flight_; }
  size_t registered_count() const { return registered_.size(); }
  bool is_idle(uint64_t handle) const { return idle_since_.count(handle) != 0; }

  // For web_cache: registers an element with its keep-alive link; returns the handle.
  uint64_t add(Element& element, KeepAliveLink link);
  void remove(uint64_t handle);
  bool registered(uint64_t handle) const { return registered_.count(handle) != 0; }

  // For the counted-reads transport.
  void read_started() { ++in_flight_; }
  void read_ended();
  void note_read_failure(std::exception_ptr error) {
    if (refresh_errors_) refresh_errors_->push_back(std::move(error));
  }

 private:
  struct Entry {
    Element* element;
    std::shared_ptr<const bool> alive;
    KeepAliveLink link;
  };
  Container* container_;
  std::map<uint64_t, Entry> registered_;
  std::map<uint64_t, int64_t> idle_since_;
  uint64_t next_handle_ = 1;
  std::function<void()> forget_recent_;
  size_t in_flight_ = 0;
  std::optional<Promise<Done>> idle_waiter_;
  std::shared_ptr<std::vector<std::exception_ptr>> refresh_errors_;
  std::map<uint64_t, std::function<Future<Done>()>> hooks_;
  uint64_t next_hook_ = 1;
};

// Registers a query provider with the query cache; call first in its build.
void web_cache(Ref& ref, int64_t stale_ms = kQueryStaleMs);

// The items a report leaves out (family keyed by report key; "" means none),
// remembered in "palvo.excluded-line-items." + key.
class ExcludedItemsNotifier final : public Notifier<std::vector<std::string>> {
 public:
  std::vector<std::string> build(Ref& ref) override;
  void set(std::vector<std::string> ids);
  void toggle(const std::string& id);
};
extern NotifierProvider<ExcludedItemsNotifier> excludedItemsProvider;

// Starts reading an asynchronous provider without a screen (before navigating);
// a failed prefetch leaves no cached error behind.
template <typename P, typename Key>
void prefetch_key(Container& container, const P& provider, const Key& key) {
  auto sub = std::make_shared<Subscription>(container.listen(provider, key, [](const typename P::Value&) {}));
  // The read may end, or the turn come, after the container is gone (signed
  // out, or the program closing): nothing is touched then.
  const auto alive = container.liveness();
  auto live = [alive] {
    const auto flag = alive.lock();
    return flag && *flag;
  };
  container.clock().post([&container, &provider, key, sub, live] {
    if (!live()) return;
    auto* element = container.find(provider, key);
    if (element == nullptr) return sub->cancel();
    container.notifier(provider, key).future().on_complete([&container, &provider, key, sub, live](const auto& done) {
      if (!live()) return;
      sub->cancel();
      if (done.has_error()) container.invalidate(provider, key);
    });
  });
}
template <TextKeyed P>
void prefetch(Container& container, const P& provider, const std::string& key = {}) {
  prefetch_key(container, provider, key);
}
template <TypedFamily P>
void prefetch(Container& container, const P& provider, const typename P::Key& key) {
  prefetch_key(container, provider, key);
}

// The first load failed: an error, no value, and no retry under way.
template <typename T>
bool failed_first(const AsyncValue<T>& v) {
  return v.has_error() && !v.has_value() && !v.retrying;
}
// The first value is still awaited: loading without a value, with no error or a retry under way.
template <typename T>
bool awaiting_first(const AsyncValue<T>& v) {
  return v.loading && !v.has_value() && (!v.has_error() || v.retrying);
}

// Item ids toggled: every occurrence removed when present, else appended.
std::vector<std::string> toggled_ids(const std::vector<std::string>& ids, const std::string& id);
// The report query parameter: none when empty, else the ids joined by ",".
std::optional<std::string> exclude_items_param(const std::vector<std::string>& ids);

}  // namespace palvo::app
