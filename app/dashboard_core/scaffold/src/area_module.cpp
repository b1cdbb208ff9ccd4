/*
 * Builds the paths of a package's two text files, and warms routes through a provider whose
 * default warmer answers false.
 */
#include "palvo/app/scaffold/area_module.h"

namespace palvo::app {

std::vector<std::string> area_text_files(const std::string& folder) {
  const std::string base = "packages/" + folder + "/assets/i18n/";
  return {base + "en.json", base + "ar.json"};
}

Provider<RouteWarmer> routeWarmerProvider("routeWarmerProvider", [](Ref&) -> RouteWarmer {
  return [](Container&, const std::string&) { return false; };
});

bool warm_route(Container& container, const std::string& location) {
  const RouteWarmer warmer = container.read(routeWarmerProvider);
  // An empty warmer also counts as not warmed, and is never called.
  return warmer && warmer(container, location);
}

}  // namespace palvo::app
