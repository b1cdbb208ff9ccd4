/*
 * Keeps fetched answers alive for a while after their last listener left, refetches stale ones and
 * refreshes all that are on show. A provider calls web_cache in its build, which registers its
 * element and marks it idle or busy as listeners go and come. The transport wrapper counts the GET
 * requests in flight, and refetch_active uses that count to know when a refresh has ended. Work
 * that touches listeners or invalidates is posted to a later turn, where it checks again that its
 * target still exists.
 */
#include "palvo/app/services/query_cache.h"

#include "palvo/app/services/offline.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"

#include <algorithm>
#include <cctype>

namespace palvo::app {

// Gives the delay in milliseconds before the next try, or none to stop. A 429 is tried again after
// 2000, 4000 and 8000 for attempts 0, 1 and 2. The refusals 401, 403, 404 and 422 stop at once, as
// asking again would not change them. Anything else gets one retry after 1000.
std::optional<int64_t> web_retry(int attempt, std::exception_ptr error) {
  // Asked for in a session that has ended: asking again would ask it of the
  // next person's.
  try {
    if (error) std::rethrow_exception(error);
  } catch (const SessionEndedError&) {
    return std::nullopt;
  } catch (...) {
  }
  if (const auto* e = as_api_exception(error)) {
    const int s = e->status();
    if (s == 401 || s == 403 || s == 404 || s == 422) return std::nullopt;
    if (s == 429) {
      if (attempt >= 3) return std::nullopt;
      return int64_t{2000} << attempt;
    }
  }
  if (attempt >= 1) return std::nullopt;
  return std::min<int64_t>(int64_t{1000} << attempt, 30'000);
}

// Wraps a transport so that its reads are counted; other methods and streams pass through
// uncounted. The wrapper holds the cache weakly and simply forwards once the cache is gone. The
// cache must be owned by a shared pointer, or weak_from_this gives nothing.
std::shared_ptr<ApiTransport> QueryCache::track(std::shared_ptr<ApiTransport> inner) {
  struct Counted final : ApiTransport {
    std::weak_ptr<QueryCache> cache;
    std::shared_ptr<ApiTransport> inner;
    Future<ApiResponse> send(const ApiRequest& request) override {
      std::string method = request.method;
      std::transform(method.begin(), method.end(), method.begin(), [](unsigned char c) { return std::toupper(c); });
      auto c = cache.lock();
      if (method != "GET" || !c) return inner->send(request);
      c->read_started();
      Future<ApiResponse> answer;
      try {
        answer = inner->send(request);
      } catch (...) {
        // A send that throws still has to end the read started above, or the count would never
        // return to zero.
        answer = Future<ApiResponse>::failed(std::current_exception());
      }
      std::weak_ptr<QueryCache> weak = c;
      Promise<ApiResponse> out;
      answer.on_complete([weak, out](const Future<ApiResponse>& done) {
        if (auto qc = weak.lock()) {
          // The failure is noted before the read ends, because ending the last one may wake a
          // refresh that then reports its errors.
          if (done.has_error()) qc->note_read_failure(done.error());
          qc->read_ended();
        }
        out.complete_from(done);
      });
      return out.future();
    }
    Stream<std::string> stream(const ApiRequest& request) override { return inner->stream(request); }
  };
  auto t = std::make_shared<Counted>();
  t->cache = weak_from_this();
  t->inner = std::move(inner);
  return t;
}

void QueryCache::read_ended() {
  if (in_flight_ > 0) --in_flight_;
  if (in_flight_ == 0 && idle_waiter_) {
    // Taken out and reset before it is completed: the step it wakes may find new reads and need a
    // fresh waiter.
    auto w = *idle_waiter_;
    idle_waiter_.reset();
    w.complete(Done{});
  }
}

uint64_t QueryCache::add(Element& element, KeepAliveLink link) {
  const auto h = next_handle_++;
  // The alive flag goes with the raw element pointer, which may be used only while the flag is
  // true.
  registered_[h] = Entry{&element, element.alive_flag(), std::move(link)};
  return h;
}

void QueryCache::remove(uint64_t handle) {
  registered_.erase(handle);
  idle_since_.erase(handle);
}

void QueryCache::busy(uint64_t handle) {
  idle_since_.erase(handle);
}

// Starts the idle time of one entry and uses the occasion to release others that have been idle
// for kQueryReleaseMs or longer. There is no timer, so nothing is released until some entry goes
// idle.
void QueryCache::idle(uint64_t handle) {
  const int64_t now = container_->clock().now_ms();
  idle_since_[handle] = now;
  // While the service is not being reached, an answer kept here may be the
  // only copy there is (answers with people's personal data are never saved
  // on the machine): the banner says what is on show stays so, and a page
  // opened again finds it. The long idle ones are released at the first idle
  // mark once the service answers again.
  if (container_->read(offlineProvider).away()) return;
  std::vector<KeepAliveLink> release;
  for (auto it = idle_since_.begin(); it != idle_since_.end();) {
    if (now - it->second >= kQueryReleaseMs) {
      auto r = registered_.find(it->first);
      if (r != registered_.end()) {
        release.push_back(r->second.link);
        registered_.erase(r);
      }
      it = idle_since_.erase(it);
    } else {
      ++it;
    }
  }
  // Closed after the loop, since closing a link may dispose a provider, whose callback calls
  // remove and would change the maps being walked.
  for (auto& link : release) link.close();
}

void QueryCache::clear() {
  std::vector<KeepAliveLink> release;
  for (auto& [h, e] : registered_) release.push_back(e.link);
  registered_.clear();
  idle_since_.clear();
  for (auto& link : release) link.close();
}

// Returns the function that takes the hook out again; it may be called after the cache has gone.
std::function<void()> QueryCache::add_page_refresh(std::function<Future<Done>()> hook) {
  const auto id = next_hook_++;
  hooks_[id] = std::move(hook);
  std::weak_ptr<QueryCache> weak = weak_from_this();
  return [weak, id] {
    if (auto c = weak.lock()) c->hooks_.erase(id);
  };
}

// Refetches what is on show or being built and runs the page hooks, then gives the first error, or
// null if there was none. Entries without listeners are left alone. With nothing to do it ends at
// once.
Future<std::exception_ptr> QueryCache::refetch_active() {
  std::vector<std::pair<Element*, std::shared_ptr<const bool>>> active;
  for (const auto& [h, e] : registered_) {
    if (*e.alive && (e.element->listener_count() > 0 || e.element->is_building()))
      active.emplace_back(e.element, e.alive);
  }
  if (active.empty() && hooks_.empty()) return Future<std::exception_ptr>::ready(nullptr);
  if (forget_recent_) forget_recent_();
  auto errors = std::make_shared<std::vector<std::exception_ptr>>();
  refresh_errors_ = errors;
  std::vector<Future<Done>> hook_runs;
  // A copy, because a hook may add or remove hooks while it runs.
  auto hooks = hooks_;
  for (auto& [id, hook] : hooks) {
    Future<Done> run;
    try {
      run = hook();
    } catch (...) {
      run = Future<Done>::failed(std::current_exception());
    }
    hook_runs.push_back(run.recover([errors](std::exception_ptr e) {
      errors->push_back(e);
      return Done{};
    }));
  }
  for (auto& [element, alive] : active) {
    // Checked again here: invalidating one element may have ended another from the list.
    if (*alive) container_->invalidate(*element);
  }
  // The waiting steps hold the cache weakly: they are stored in the cache's
  // own idle waiter, and a cache disposed with reads still out drops them.
  std::weak_ptr<QueryCache> weak = weak_from_this();
  Promise<std::exception_ptr> result;
  auto wait_reads = std::make_shared<std::function<void()>>();
  // The function refers to itself weakly, as a strong reference would keep it alive forever.
  // Between steps the waiting callback holds it through again.
  std::weak_ptr<std::function<void()>> weak_wait = wait_reads;
  *wait_reads = [weak, result, errors, hook_runs, weak_wait] {
    auto self = weak.lock();
    auto again = weak_wait.lock();
    if (!self || !again) return;
    if (self->in_flight_ > 0) {
      if (!self->idle_waiter_) self->idle_waiter_.emplace();
      self->idle_waiter_->future().on_complete([again](const Future<Done>&) { (*again)(); });
      return;
    }
    // One more turn of the loop: reads started by rebuilt providers show up.
    self->container_->clock().post([weak, result, errors, hook_runs, again] {
      auto qc = weak.lock();
      if (!qc) return;
      if (qc->in_flight_ > 0) return (*again)();
      when_all(hook_runs).on_complete([weak, result, errors](const Future<Done>&) {
        auto c = weak.lock();
        // Cleared only if it is still this refresh's list; a later refresh may have put its own in
        // place.
        if (c && c->refresh_errors_ == errors) c->refresh_errors_.reset();
        result.complete(errors->empty() ? nullptr : errors->front());
      });
    });
  };
  (*wait_reads)();
  return result.future();
}

// Called once in a provider's build. It holds the answer after the last listener leaves, and has
// it fetched again when a listener arrives and it is at least stale_ms old. With 60000, a listener
// after 59999 ms gets the kept answer and one after 60000 ms starts a refetch. A change of org or
// a reconnect builds the provider again.
void web_cache(Ref& ref, int64_t stale_ms) {
  ref.watch(orgIdProvider);
  ref.watch(offlineReconnectsProvider);
  auto cache = ref.read(queryCacheProvider);
  Container* c = &ref.container();
  Element* element = &ref.element();
  auto alive = ref.alive_flag();
  const int64_t fetched = c->clock().now_ms();
  auto link = ref.keep_alive();
  const uint64_t handle = cache->add(*element, link);
  // Idle until a listener arrives; a rebuild under existing listeners is not idle.
  if (element->listener_count() == 0) cache->idle(handle);
  auto just_removed = std::make_shared<bool>(false);
  std::weak_ptr<QueryCache> weak = cache;
  ref.on_remove_listener([c, just_removed] {
    *just_removed = true;
    c->clock().post([just_removed] { *just_removed = false; });
  });
  ref.on_add_listener([c, weak, handle, just_removed, fetched, stale_ms, element, alive] {
    auto qc = weak.lock();
    if (!qc) return;
    // Read before busy removes the mark, otherwise it would always be false.
    const bool was_idle = qc->is_idle(handle);
    qc->busy(handle);
    if (*just_removed && !was_idle) return;  // a listener swapped within one turn
    if (c->clock().now_ms() - fetched < stale_ms) return;
    c->clock().post([c, weak, handle, element, alive] {
      auto q = weak.lock();
      // By this later turn the provider may be gone, its entry released or the listener gone
      // again; then no refetch is needed.
      if (!q || !*alive || q->is_idle(handle) || !q->registered(handle)) return;
      c->invalidate(*element);
    });
  });
  // The idle mark waits for the end of the turn, so that a screen leaving and
  // another arriving in the same turn keeps the answer without a refetch.
  ref.on_cancel([c, weak, handle, element, alive] {
    c->clock().post([weak, handle, element, alive] {
      auto qc = weak.lock();
      if (!qc || !qc->registered(handle)) return;
      // A listener that came back in the meantime keeps the entry busy.
      if (*alive && element->listener_count() > 0) return;
      qc->idle(handle);
    });
  });
  ref.on_dispose([weak, handle, link]() mutable {
    if (auto qc = weak.lock()) qc->remove(handle);
    link.close();
  });
}

// Reads the ids stored for this key; an empty key has no stored list. Entries that are not strings
// are turned into text, so a stored true becomes "true".
std::vector<std::string> ExcludedItemsNotifier::build(Ref& ref) {
  if (ref.key().empty()) return {};
  auto stored = ref.read(preferencesProvider)->get_json("palvo.excluded-line-items." + ref.key());
  std::vector<std::string> ids;
  if (!stored || !stored->is_array()) return ids;
  for (const auto& v : stored->items()) {
    if (v.is_string() || v.is_number())
      ids.push_back(v.text());
    else if (v.is_bool())
      ids.emplace_back(v.as_bool() ? "true" : "false");
    else
      ids.push_back(palvo::json::write(v));
  }
  return ids;
}

// The state changes first and the storing follows without being waited for. Under an empty key the
// list lives in memory only.
void ExcludedItemsNotifier::set(std::vector<std::string> ids) {
  set_state(ids);
  const auto& key = ref().key();
  if (key.empty()) return;
  Json list = Json::array();
  for (const auto& id : ids) list.push(id);
  container().read(preferencesProvider)->set_json("palvo.excluded-line-items." + key, list);
}

void ExcludedItemsNotifier::toggle(const std::string& id) {
  set(toggled_ids(state(), id));
}

NotifierProvider<ExcludedItemsNotifier> excludedItemsProvider(
    "excludedItemsProvider", [] { return std::make_shared<ExcludedItemsNotifier>(); }, /*auto_dispose=*/true);

// Adds the id at the end if it is missing, else removes every copy of it. Toggling a in [a, b]
// gives [b], and once more gives [b, a], so the order isn't restored.
std::vector<std::string> toggled_ids(const std::vector<std::string>& ids, const std::string& id) {
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
    auto out = ids;
    out.push_back(id);
    return out;
  }
  std::vector<std::string> out;
  for (const auto& x : ids) {
    if (x != id) out.push_back(x);
  }
  return out;
}

// Joins the ids with commas, so a and b give "a,b". An empty list gives no value instead of an
// empty text.
std::optional<std::string> exclude_items_param(const std::vector<std::string>& ids) {
  if (ids.empty()) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + ids[i];
  return out;
}

}  // namespace palvo::app
