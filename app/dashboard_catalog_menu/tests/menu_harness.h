#pragma once
// A container with a scripted transport and fixed permissions, for the menu's
// providers and view-models.

#include "palvo/app/catalog_menu/menu_providers.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/testing/app/fakes.h"

#include <memory>
#include <string>
#include <vector>

namespace palvo::app::menu::testing {

inline const std::vector<std::string> kAllMenuCaps = {
    "menu.items.read",      "menu.items.create",      "menu.items.edit",      "menu.items.delete",
    "menu.categories.read", "menu.categories.create", "menu.categories.edit", "menu.categories.delete",
    "recipes.read",         "menu.addons.edit"};

struct MenuHarness {
  ManualClock clock;
  std::shared_ptr<Container> c = std::make_shared<Container>(clock, web_retry);
  std::shared_ptr<app::testing::ScriptedTransport> t = std::make_shared<app::testing::ScriptedTransport>();
  std::vector<std::vector<std::string>> invalidations;
  Subscription bus_sub;

  explicit MenuHarness(const std::vector<std::string>& caps = kAllMenuCaps) {
    c->override_value(transportProvider, std::shared_ptr<ApiTransport>(t));
    MyAuthz a;
    a.capabilities = caps;
    a.user_id = "u1";
    c->override_value(authzProvider, Authz::from(a));
    bus_sub = c->read(realtimeBusProvider)->invalidations().listen([this](const std::vector<std::string>& p) {
      invalidations.push_back(p);
    });
  }
  ~MenuHarness() { bus_sub.cancel(); }

  // The requests sent, as "METHOD path?query body".
  std::vector<std::string> sent() const {
    std::vector<std::string> out;
    for (const auto& r : t->sent) {
      std::string line = r.method + " " + r.path;
      std::string q;
      for (const auto& [k, v] : r.query) q += (q.empty() ? "?" : "&") + k + "=" + v.at(0);
      line += q;
      if (r.body) line += " " + json::write(*r.body);
      out.push_back(line);
    }
    return out;
  }
  // The writes sent (everything but GET), as sent() shows them.
  std::vector<std::string> writes() const {
    std::vector<std::string> out;
    for (const auto& line : sent()) {
      if (line.rfind("GET ", 0) != 0) out.push_back(line);
    }
    return out;
  }
  // Answers every read of `path` (up to `times`) with `body`, before the script.
  void serve(const std::string& path, const std::string& body, int times = 8) {
    for (int i = 0; i < times; ++i) t->answer_on(path, 200, body);
  }
  void settle() { clock.run_pending(); }
};

inline ApiException server_error(const std::string& message = "Boom") {
  return ApiException(500, std::string("internal"), message);
}

}  // namespace palvo::app::menu::testing
