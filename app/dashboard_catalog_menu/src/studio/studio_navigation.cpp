// Where the studio leads: a copy of the item, the way back, and the pages it opens or reads ahead.

#include "studio/studio_model.h"

#include "items/item_dialog_model.h"
#include "shared/menu_controls.h"
#include "palvo/app/catalog/recipe_rules.h"
#include "studio/step_animation.h"

#include "palvo/api/uploads_api.h"
#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"
#include "palvo/json.h"
#include "palvo/picture.h"

namespace palvo::app::menu {

void StudioModel::duplicate() {
  if (!attached() || item_id_.empty()) return;
  api().menu().duplicate_item(item_id_).on_complete(guarded([this](const Future<api::StudioAggregate>& f) {
    if (f.has_error()) {
      notify_error(f.error());
      return;
    }
    notify_success("menu.studio.duplicated");
    const std::string to = "/menu/items/" + f.get().id;
    dash_opened_from(*container(), to);
    menu_invalidate(*container()).catalog();
    container()->notifier(routerLocationProvider).go(to);
  }));
}

std::string StudioModel::keeping_query(const std::string& path) const {
  // The studio's own query (its section) goes along, as the list and the
  // matrix read only what they know.
  const std::string here = container()->read(routerLocationProvider);
  const auto mark = here.find('?');
  return mark == std::string::npos || mark + 1 == here.size() ? path : path + here.substr(mark);
}

void StudioModel::goBack() {
  if (!attached()) return;
  container()->notifier(routerLocationProvider)
      .go(dash_back_target(*container(), "/menu/items/" + item_id_, keeping_query("/menu/items")));
}

void StudioModel::warmBack() {
  if (attached()) prefetch_menu_items(*container(), org().empty() ? std::nullopt : std::optional<std::string>(org()));
}

// Resting on the prices link reads the price matrix's first pages ahead. The
// matrix is offered only to those who may change prices (its page asks that
// right): nobody is sent to a page that refuses them.
void StudioModel::warmPricing() {
  if (!attached() || !canEditItem()) return;
  prefetch_pricing(*container(), org().empty() ? std::nullopt : std::optional<std::string>(org()),
                   branch().empty() ? std::nullopt : std::optional<std::string>(branch()));
}

void StudioModel::openPricing() {
  if (!attached() || !canEditItem()) return;
  warmPricing();
  container()->notifier(routerLocationProvider).go(keeping_query("/menu/pricing"));
}

void StudioModel::openBases() {
  if (attached()) container()->notifier(routerLocationProvider).go("/menu/bases");
}

void StudioModel::warmGroupEditor(const QString& groupId) {
  if (!attached() || org().empty()) return;
  Container& c = *container();
  // What the groups page reads first, then what its editor opens on for this group.
  prefetch(c, modifierGroupsProvider, GroupListKey{.include_inactive = true, .org_id = org()});
  prefetch(c, ingredientCatalogProvider, org());
  prefetch(c, ingredientCategoriesProvider, org());
  if (!groupId.isEmpty()) prefetch(c, groupUsageProvider, groupId.toStdString());
}

void StudioModel::warmNewGroup() {
  if (attached() && !org().empty()) prefetch(*container(), ingredientCategoriesProvider, org());
}

void StudioModel::openGroup(const QString& groupId) {
  if (!attached()) return;
  container()->notifier(routerLocationProvider).go("/menu/groups?edit=" + groupId.toStdString());
}

}  // namespace palvo::app::menu
