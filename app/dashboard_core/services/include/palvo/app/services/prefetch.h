#pragma once
// Warming: starting the reads a page or a dialog will need before it opens,
// when the user shows the intent to open it (pointer rest, press, focus).
// Every warm-up is safe to repeat; a failed one is dropped (query_cache.h's
// prefetch) and the page loads normally when it opens.

#include "palvo/app/services/query_cache.h"
#include "palvo/app/state/container.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace palvo::app {

// The handle a route's warm-up gets: warms providers in the application's container.
class DashPrefetcher {
 public:
  explicit DashPrefetcher(Container& container) : container_(&container) {}
  Container& container() const { return *container_; }
  template <typename P>
  void operator()(const P& provider, const std::string& key = {}) const {
    prefetch(*container_, provider, key);
  }

 private:
  Container* container_;
};

// Warms one provider from a screen: the same as a DashPrefetcher of the screen's container.
template <typename P>
void dash_warm(Container& container, const P& provider, const std::string& key = {}) {
  prefetch(container, provider, key);
}

// The parts of the scope a warm-up keys its reads on.
struct PrefetchScope {
  std::optional<std::string> org_id;
  std::optional<std::string> branch_id;
  friend bool operator==(const PrefetchScope&, const PrefetchScope&) = default;
};
PrefetchScope prefetch_scope(Container& container);

using RoutePrefetchHook = std::function<void(const DashPrefetcher&, const PrefetchScope&)>;

// The warm-ups of the routes that declare one, by the route's full path. A
// feature area adds its own through its registration call, which boot makes;
// a later hook for the same path replaces the earlier one.
class RoutePrefetchHooks {
 public:
  void add(const std::string& path, RoutePrefetchHook hook) { hooks_[path] = std::move(hook); }
  const RoutePrefetchHook* find(const std::string& path) const {
    auto it = hooks_.find(path);
    return it == hooks_.end() ? nullptr : &it->second;
  }
  size_t size() const { return hooks_.size(); }

 private:
  std::map<std::string, RoutePrefetchHook> hooks_;
};
extern Provider<std::shared_ptr<RoutePrefetchHooks>> routePrefetchHooksProvider;

}  // namespace palvo::app
