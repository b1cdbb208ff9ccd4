#pragma once
// The application's router: one current location with a back and forward
// history, the global redirects (sign-in, onboarding, moved paths), the
// remembered list queries of the routes that keep them, the leave guards of
// pages with unsaved edits, and the page gate that withholds a page from a
// user without the route's capabilities. The view shows what current() says.
// UI thread only.

#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/leave_guards.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/shell/routes.h"
#include "palvo/app/state/container.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::shell {

// What the page slot shows for a gated route.
enum class GateState { page, loading, load_error, restricted };
GateState page_gate(const DashRoute& route, const Authz& authz);

// The per-route redirect of routes with remembered query keys; `shown` is the
// location on screen (none before the first page).
std::optional<std::string> remembered_query_redirect(const std::optional<Location>& shown, DashListMemory& memory,
                                                     const DashRoute& route, const Location& requested);

class DashRouter {
 public:
  enum class Kind { blank, sign_in, outside_shell, page, not_found };

  // What the router shows now.
  struct Current {
    Location location;
    Kind kind = Kind::blank;
    std::optional<RouteMatch> match;  // for outside_shell and page
    std::string page_key;             // the normalised path of the page
  };

  DashRouter(Container& container, std::vector<DashArea> areas, std::string initial_location = "/");
  ~DashRouter();
  DashRouter(const DashRouter&) = delete;
  DashRouter& operator=(const DashRouter&) = delete;

  const Current& current() const { return current_; }
  const std::vector<DashArea>& areas() const { return areas_; }
  DashLeaveGuards& leave_guards() { return *guards_; }
  SessionStatus session_status() const;

  // Goes to a location (a new history entry, or replacing the current one).
  // Completes with true once shown, false when a leave guard kept the page.
  Future<bool> go(const std::string& location);
  Future<bool> replace(const std::string& location);
  Future<bool> back();
  Future<bool> forward();
  bool can_go_back() const { return index_ > 0; }
  bool can_go_forward() const { return index_ + 1 < history_.size(); }

  // Re-runs the redirects for the shown location on a later turn of the loop;
  // any number of calls in one turn make one evaluation.
  void refresh_soon();
  // How many times the redirects were evaluated by a refresh (for tests).
  int refresh_count() const { return refreshes_; }

  // Called after every change of current().
  Subscription on_change(std::function<void()> listener);

 private:
  enum class Mode { push, replace, back, forward };
  std::optional<Location> resolve(Location requested) const;
  Current describe(const Location& location) const;
  Future<bool> navigate(const std::string& location, Mode mode);
  void commit(Current next, Mode mode);
  void notify();

  Container* container_;
  std::vector<DashArea> areas_;
  std::shared_ptr<DashLeaveGuards> guards_;
  Current current_;
  bool shown_ = false;
  std::vector<Location> history_;
  size_t index_ = 0;
  std::vector<Subscription> subscriptions_;
  std::map<uint64_t, std::function<void()>> listeners_;
  uint64_t next_listener_ = 1;
  TimerHandle pending_refresh_;
  int refreshes_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace palvo::app::shell
