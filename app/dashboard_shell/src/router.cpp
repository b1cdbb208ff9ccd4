/*
 * Decides which location is shown and keeps the history. A requested text passes through
 * resolve(), where session, onboarding and remembered filters may redirect it, then describe(),
 * which picks the kind of screen, and commit(), the one place that changes the history and the
 * current entry. Leaving a page while signed in first asks its leave guards, so the commit may
 * come later. Session, onboarding and branch changes send the current location down the same path.
 * page_gate() judges permissions separately.
 */
#include "palvo/app/shell/router.h"

#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"

#include <algorithm>

namespace palvo::app::shell {

namespace {

// A redirect chain longer than this is a loop in the tables; the router stops
// following it and shows what it reached.
constexpr int kMaxRedirects = 16;

bool contains(const std::vector<std::string>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

GateState page_gate(const DashRoute& route, const Authz& authz) {
  // A page without requirements opens even before the permissions have loaded.
  if (!route.platform_only && route.capabilities.empty()) return GateState::page;
  // Never open on missing permissions: a failed load asks for a retry.
  if (!authz.loaded()) return authz.error() ? GateState::load_error : GateState::loading;
  if (route.platform_only) return authz.platform() ? GateState::page : GateState::restricted;
  return authz.can_any(route.capabilities) ? GateState::page : GateState::restricted;
}

// Returns the location to go to instead, or nothing once the query is settled and stored. Entering
// with no filters in the request restores the remembered ones: with status=open stored, /orders
// becomes /orders?status=open. The next pass finds that filter in the request, stores it and ends
// the redirects.
std::optional<std::string> remembered_query_redirect(const std::optional<Location>& shown, DashListMemory& memory,
                                                     const DashRoute& route, const Location& requested) {
  if (route.remembered_keys.empty()) return std::nullopt;
  const std::string path = normalize_path(requested.path);
  std::vector<QueryItem> current;
  for (const auto& key : route.remembered_keys) {
    for (const auto& [name, value] : requested.query) {
      if (name == key && !value.empty()) {
        current.emplace_back(name, value);
        break;
      }
    }
  }
  const bool entering = !shown || normalize_path(shown->path) != path;
  const auto recalled = memory.recall_query(path);
  if (entering && current.empty() && recalled) {
    const bool same_scope = recalled->second;
    Query entries;
    for (const auto& key : route.remembered_keys) {
      auto it = recalled->first.find(key);
      if (it == recalled->first.end() || it->second.empty()) continue;
      // Under another scope, a value bound to the earlier one is left behind.
      if (!same_scope && contains(route.scope_bound_keys, key)) continue;
      entries.emplace_back(key, it->second);
    }
    if (!entries.empty()) {
      Location next;
      next.path = requested.path;
      for (const auto& item : requested.query) {
        // No remembered key has a value in the request at this point, so only an empty one such as
        // status= is replaced.
        const bool replaced =
            std::any_of(entries.begin(), entries.end(), [&](const QueryItem& e) { return e.first == item.first; });
        if (!replaced) next.query.push_back(item);
      }
      next.query.insert(next.query.end(), entries.begin(), entries.end());
      return next.str(false);
    }
  } else if (!entering && recalled && !recalled->second) {
    // Already on the page when the scope changed: the bound keys are cut from the location and the
    // rest stay.
    const bool holds_bound = std::any_of(current.begin(), current.end(), [&](const QueryItem& item) {
      return contains(route.scope_bound_keys, item.first);
    });
    if (holds_bound) {
      Location next;
      next.path = requested.path;
      for (const auto& item : requested.query) {
        if (!contains(route.scope_bound_keys, item.first)) next.query.push_back(item);
      }
      return next.str(false);
    }
  }
  // An empty set is stored too, so filters cleared on the page do not return on the next visit.
  std::map<std::string, std::string> remembered(current.begin(), current.end());
  memory.remember_query(path, remembered);
  return std::nullopt;
}

DashRouter::DashRouter(Container& container, std::vector<DashArea> areas, std::string initial_location)
    : container_(&container), areas_(std::move(areas)), guards_(container.read(dashLeaveGuardsProvider)) {
  auto again = [this](const auto&) { refresh_soon(); };
  subscriptions_.push_back(container.listen(sessionProvider, again));
  subscriptions_.push_back(container.listen(sendsToOnboardingProvider, again));
  // Only a change of branch matters, not of the period.
  auto branch = std::make_shared<std::optional<std::string>>(container.read(scopeProvider).branch_id);
  subscriptions_.push_back(container.listen(scopeProvider, [this, branch](const ScopeState& s) {
    // The last branch seen lives behind a shared pointer because the listener has to write it.
    if (s.branch_id == *branch) return;
    *branch = s.branch_id;
    refresh_soon();
  }));
  // Screens outside the shell (detail links, cross-area openers) reach the
  // router through the container.
  auto alive = alive_;
  container.notifier(routerLocationProvider).set_navigator(this, [this, alive](const std::string& location) {
    if (*alive) go(location);
  });
  // Nothing is shown yet, so this asks no guard and starts the history with one entry.
  navigate(initial_location, Mode::push);
}

// Callbacks hold a copy of alive_, so clearing the flag keeps those that run later from touching
// the destroyed router.
DashRouter::~DashRouter() {
  *alive_ = false;
  if (auto* e = container_->find(routerLocationProvider); e && e->alive()) {
    container_->notifier(routerLocationProvider).clear_navigator(this);
  }
  pending_refresh_.cancel();
  for (auto& s : subscriptions_) s.cancel();
}

SessionStatus DashRouter::session_status() const {
  const auto& session = container_->read(sessionProvider);
  // A reload that still holds a value is judged by that value, so the screen does not go blank
  // meanwhile.
  if (session.loading && !session.value) return SessionStatus::loading;
  return session.value && *session.value ? SessionStatus::signed_in : SessionStatus::signed_out;
}

// Every path yields a location, which navigate() relies on when it dereferences the result.
std::optional<Location> DashRouter::resolve(Location requested) const {
  const SessionStatus status = session_status();
  const auto reason = container_->notifier(sessionProvider).last_sign_out_reason();
  bool onboarding = false;
  if (status == SessionStatus::signed_in) onboarding = container_->read(sendsToOnboardingProvider);
  std::optional<Location> shown;
  if (shown_) shown = current_.location;
  for (int i = 0; i < kMaxRedirects; ++i) {
    // Each hop starts the checks afresh, since the target of a redirect may itself be redirected.
    if (auto next = dash_redirect(status, reason, onboarding, requested)) {
      requested = Location::parse(*next);
      continue;
    }
    if (status == SessionStatus::signed_in) {
      if (auto m = match_route(areas_, requested.path); m && !m->route->remembered_keys.empty()) {
        auto memory = container_->read(dashListMemoryProvider);
        if (auto next = remembered_query_redirect(shown, *memory, *m->route, requested)) {
          requested = Location::parse(*next);
          continue;
        }
      }
    }
    return requested;
  }
  return requested;
}

DashRouter::Current DashRouter::describe(const Location& location) const {
  Current c;
  c.location = location;
  c.page_key = normalize_path(location.path);
  if (session_status() == SessionStatus::loading && c.page_key != "/login") {
    c.kind = Kind::blank;
    return c;
  }
  if (c.page_key == "/login") {
    c.kind = Kind::sign_in;
    return c;
  }
  c.match = match_route(areas_, location.path);
  if (!c.match) {
    c.kind = Kind::not_found;
  } else {
    c.kind = c.match->route->path == "/onboarding" ? Kind::outside_shell : Kind::page;
  }
  return c;
}

Future<bool> DashRouter::go(const std::string& location) {
  return navigate(location, Mode::push);
}
Future<bool> DashRouter::replace(const std::string& location) {
  return navigate(location, Mode::replace);
}

Future<bool> DashRouter::back() {
  if (!can_go_back()) return Future<bool>::ready(false);
  // The index moves only in commit(), so a refusal by the guards leaves the history position as it
  // was.
  return navigate(history_[index_ - 1].str(), Mode::back);
}

Future<bool> DashRouter::forward() {
  if (!can_go_forward()) return Future<bool>::ready(false);
  return navigate(history_[index_ + 1].str(), Mode::forward);
}

Future<bool> DashRouter::navigate(const std::string& text, Mode mode) {
  const auto target = resolve(Location::parse(text.empty() ? "/" : text));
  Current next = describe(*target);
  // A redirect turns a step through the history into a replacement.
  if ((mode == Mode::back || mode == Mode::forward) &&
      next.location != history_[mode == Mode::back ? index_ - 1 : index_ + 1])
    mode = Mode::replace;
  // A change of query alone keeps the page key and so asks no guard.
  const bool leaving = shown_ && current_.kind == Kind::page && next.page_key != current_.page_key;
  if (!leaving || session_status() != SessionStatus::signed_in) {
    commit(std::move(next), mode);
    return Future<bool>::ready(true);
  }
  auto alive = alive_;
  return guards_->leave(current_.page_key).then([this, alive, next, mode](bool leave) {
    // The answer may arrive after the router is destroyed, so the flag is tested before any member
    // is used.
    if (*alive && leave) commit(next, mode);
    return leave && *alive;
  });
}

void DashRouter::commit(Current next, Mode mode) {
  switch (mode) {
    case Mode::push:
      if (shown_) {
        // Forward entries go first, even when the target equals the entry shown. With A, B, C and
        // A shown, pushing D leaves A, D; pushing A leaves just A.
        history_.resize(index_ + 1);
        if (history_[index_] == next.location) break;
        history_.push_back(next.location);
        index_ = history_.size() - 1;
      } else {
        history_ = {next.location};
        index_ = 0;
      }
      break;
    case Mode::replace:
      if (history_.empty()) {
        history_ = {next.location};
        index_ = 0;
      } else {
        history_[index_] = next.location;
      }
      break;
    case Mode::back:
      --index_;
      break;
    case Mode::forward:
      ++index_;
      break;
  }
  // The kind counts too: once the session has loaded, the same location can turn from blank to a
  // page.
  const bool changed = !shown_ || next.location != current_.location || next.kind != current_.kind;
  current_ = std::move(next);
  shown_ = true;
  if (changed) {
    container_->notifier(routerLocationProvider).set(current_.location.str(false));
    notify();
  }
}

void DashRouter::refresh_soon() {
  // Several changes close together, such as session and onboarding, end in one refresh.
  if (pending_refresh_.pending()) return;
  auto alive = alive_;
  pending_refresh_ = container_->clock().post([this, alive] {
    if (!*alive) return;
    ++refreshes_;
    // The same location is resolved under the new state; replacing keeps the refresh from adding a
    // history entry.
    navigate(current_.location.str(), Mode::replace);
  });
}

Subscription DashRouter::on_change(std::function<void()> listener) {
  const uint64_t id = next_listener_++;
  listeners_.emplace(id, std::move(listener));
  auto alive = alive_;
  return Subscription([this, alive, id] {
    if (*alive) listeners_.erase(id);
  });
}

void DashRouter::notify() {
  // A copy, so a listener may subscribe or cancel during the round; one cancelled meanwhile is
  // still called this time.
  auto copy = listeners_;
  for (auto& [id, f] : copy) f();
}

}  // namespace palvo::app::shell
