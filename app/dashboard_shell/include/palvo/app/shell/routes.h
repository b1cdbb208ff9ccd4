#pragma once
// The feature areas with their routes, the legacy paths that moved, and the
// small location functions every part of the shell compares paths with.
// Immutable data and pure functions; UI thread.

#include "palvo/app/services/session.h"
#include "palvo/app/state/container.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::shell {

// One query parameter; a name may repeat and order is kept.
using QueryItem = std::pair<std::string, std::string>;
using Query = std::vector<QueryItem>;

// A location inside the application: a path, a query and a fragment.
struct Location {
  std::string path = "/";
  Query query;
  std::string fragment;

  // Splits "path?query#fragment", percent-decoding the query ('+' is a blank).
  static Location parse(const std::string& text);
  // Path and query (percent-encoded); the fragment only when `with_fragment`.
  std::string str(bool with_fragment = true) const;
  // The first value of a parameter, or none.
  std::optional<std::string> param(const std::string& name) const;
  friend bool operator==(const Location&, const Location&) = default;
};

// A query value in application/x-www-form-urlencoded form.
std::string encode_query_value(const std::string& value);

struct DashRouteTab {
  std::string id;
  std::string title_key;
  std::vector<std::string> capabilities;
  friend bool operator==(const DashRouteTab&, const DashRouteTab&) = default;
};

struct DashRoute {
  std::string path;
  std::string title_key;
  std::string default_title;
  // Any one of these lets the user in; empty means no check.
  std::vector<std::string> capabilities;
  bool platform_only = false;
  std::vector<DashRouteTab> tabs;
  bool prefetch = false;
  std::vector<std::string> remembered_keys;
  // The remembered keys that lose their meaning when the branch changes.
  std::vector<std::string> scope_bound_keys;
  // The QML page of the route (a URL), set by the feature area that built it
  // (areas_with_screens); empty until then, and the shell shows its
  // placeholder page instead.
  std::string page;
  friend bool operator==(const DashRoute&, const DashRoute&) = default;
};

struct DashArea {
  std::string id;
  std::vector<DashRoute> routes;
  std::vector<std::string> translation_files;
  friend bool operator==(const DashArea&, const DashArea&) = default;
};

// The nine feature areas in their order, with every route and its attributes
// but no pages: the shell knows no feature's screens.
const std::vector<DashArea>& dash_areas();

// The page a feature area shows for one of its routes.
struct AreaPage {
  std::string path;  // the route's pattern as the table writes it ("/menu/items/:itemId")
  std::string url;   // the page's QML URL
};
// The screens one feature area has built, handed to the shell at boot.
struct AreaScreens {
  std::string area_id;
  std::vector<AreaPage> pages;
};
// The nine areas with the given screens set on their routes; every other route
// keeps no page and shows the placeholder. A page for an area or a route the
// table does not hold is a wiring fault and throws std::invalid_argument.
std::vector<DashArea> areas_with_screens(const std::vector<AreaScreens>& screens);

// The areas the router is built from: the nine areas without pages until boot
// overrides it with areas_with_screens(); tests may replace it with their own.
extern Provider<std::vector<DashArea>> dashAreasProvider;

enum class RedirectQuery { none, keys, all };

struct LegacyRedirect {
  std::string old_path;
  std::string new_path;
  RedirectQuery query = RedirectQuery::none;
  std::vector<std::string> keys;

  Location apply(const Location& location) const;
};

const std::vector<LegacyRedirect>& legacy_redirects();

// The path without trailing slashes ("/" and "" unchanged; only slashes give "/").
std::string normalize_path(const std::string& path);
// The new location of a legacy path, or none.
std::optional<Location> resolve_legacy_redirect(const Location& location);
// (full path, route) of every area in order; a path without a leading "/" gets one.
std::vector<std::pair<std::string, const DashRoute*>> flatten_routes(const std::vector<DashArea>& areas);

// The route whose pattern matches `path` (":name" matches one non-empty
// segment), with the parameters read from it; a literal segment wins over a
// parameter whatever the order of the table.
struct RouteMatch {
  const DashRoute* route = nullptr;
  std::string area_id;
  std::vector<std::pair<std::string, std::string>> params;
};
std::optional<RouteMatch> match_route(const std::vector<DashArea>& areas, const std::string& path);

// The post-sign-in return path: `raw` itself when it is a path of this
// application other than the sign-in page; none otherwise.
std::optional<std::string> safe_return_path(const std::optional<std::string>& raw);

enum class SessionStatus { loading, signed_in, signed_out };

// The global redirect: where to go instead of `requested`, or none to stay.
std::optional<std::string> dash_redirect(SessionStatus status, std::optional<SignOutReason> last_sign_out,
                                         bool sends_to_onboarding, const Location& requested);

}  // namespace palvo::app::shell
