#pragma once
// The feature areas with their routes, the legacy paths that moved, and the
// small location functions every part of the shell compares paths with.
// Immutable data and pure functions; UI thread.

#include "palvo/app/scaffold/routes.h"
#include "palvo/app/services/session.h"
#include "palvo/app/state/container.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::shell {

// The router's types live with the scaffold (areas name their pages with
// them without including the shell).
using palvo::app::AreaPage;
using palvo::app::AreaScreens;
using palvo::app::DashArea;
using palvo::app::DashRoute;
using palvo::app::DashRouteTab;
using palvo::app::encode_query_value;
using palvo::app::Location;
using palvo::app::Query;
using palvo::app::QueryItem;
using palvo::app::RouteMatch;

// The nine feature areas in their order, with every route and its attributes
// but no pages: the shell knows no feature's screens.
const std::vector<DashArea>& dash_areas();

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
std::optional<RouteMatch> match_route(const std::vector<DashArea>& areas, const std::string& path);

// The post-sign-in return path: `raw` itself when it is a path of this
// application other than the sign-in page; none otherwise.
std::optional<std::string> safe_return_path(const std::optional<std::string>& raw);

enum class SessionStatus { loading, signed_in, signed_out };

// The global redirect: where to go instead of `requested`, or none to stay.
std::optional<std::string> dash_redirect(SessionStatus status, std::optional<SignOutReason> last_sign_out,
                                         bool sends_to_onboarding, const Location& requested);

}  // namespace palvo::app::shell
