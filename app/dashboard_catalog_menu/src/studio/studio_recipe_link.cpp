// Whether the item's recipe follows another item's, and ending that.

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

QVariantMap StudioModel::recipeLink() const {
  if (!record_) return {};
  if (record_->recipe_source_item_id) {
    return QVariantMap{{"follows", true},
                       {"sourceId", q(*record_->recipe_source_item_id)},
                       {"sourceName", q(link_ ? link_->recipe_source_item_name.value_or("—") : "—")},
                       {"outOfSync", link_ && link_->in_sync == std::optional<bool>(false)}};
  }
  const auto copies = record_->linked_copy_ids.value_or(std::vector<std::string>{});
  if (copies.empty()) return {};
  QVariantList out;
  int n = 0;
  for (const auto& id : copies) {
    ++n;
    const auto it = copy_names_.find(id);
    Json args = Json::object();
    args.add("n", static_cast<int64_t>(n));
    out.push_back(QVariantMap{{"id", q(id)},
                              {"name", it != copy_names_.end() && !it->second.empty() ? q(it->second)
                                                                                       : qtext("modeling.linked.copyN", args)}});
  }
  return QVariantMap{{"follows", false}, {"copies", out}};
}

void StudioModel::unlinkRecipe() {
  if (!attached() || !can(caps::kItemsEdit) || !record_ || !record_->recipe_source_item_id) return;
  write<api::RecipeLinkInfo>([id = item_id_](api::DashboardApi& a) { return a.menu().delete_recipe_link(id); },
                             MenuInvalidator::studio_prefixes(), {}, WriteNotice{"modeling.linked.unlinked"});
}

void StudioModel::openItem(const QString& id) {
  if (!attached() || id.isEmpty()) return;
  const std::string to = "/menu/items/" + id.toStdString();
  dash_opened_from(*container(), to);
  container()->notifier(routerLocationProvider).go(to);
}

}  // namespace palvo::app::menu
