#pragma once
// The router's types: a location inside the application, the routes of the
// feature areas with their attributes, and the pages an area puts on them.
// Plain values; the shell owns the route table and the router itself.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace palvo::app {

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
// A route that matched a path, with the parameters read from the path.
struct RouteMatch {
  const DashRoute* route = nullptr;
  std::string area_id;
  std::vector<std::pair<std::string, std::string>> params;
};
// Percent-decoding of one query part ('+' is a blank); a '%' not followed by
// two hex digits stays as it is.
std::string decode_query_component(std::string_view s);

}  // namespace palvo::app
