// The recipe's ingredients without a cost, and giving them one from the studio.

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

#include <cmath>
#include <set>

namespace palvo::app::menu {

QVariantList StudioModel::missingCosts() const {
  QVariantList out;
  std::set<std::string> seen;
  for (const auto& s : sizes_) {
    for (const auto& l : s.block.lines) {
      const auto* ing = ingredient(l.key);
      if (!ing || ing->cost_per_unit || !seen.insert(l.key).second) continue;
      out.push_back(QVariantMap{{"id", q(ing->id)}, {"name", q(ing->name)}, {"unit", unit_text(ing->unit)}});
    }
  }
  return out;
}

void StudioModel::setIngredientCost(const QString& ingredientId, const QString& text) {
  if (org().empty() || !attached() || !canEditItem() || cost_busy_) return;
  const std::string typed = text.toStdString();
  const double amount = js_parse_float(typed);
  const auto piastres = std::isfinite(amount) && amount >= 0 ? egp_text_to_piastres(typed) : std::nullopt;
  if (!piastres) {
    notify(NoticeKind::Error, qtext("menu.studio.recipe.invalidCost"));
    return;
  }
  api::UpdateCatalogItemRequest body;
  body.cost_per_unit = static_cast<double>(*piastres);
  const std::string org_id = org();
  const std::string id = ingredientId.toStdString();
  auto inv = menu_invalidate(*container());
  cost_busy_ = true;
  emit costBusyChanged();
  api().inventory().update_catalog_item(body, org_id, id).on_complete(
      [this, g = guard(), inv, org_id, id](const Future<api::OrgIngredient>& f) {
        if (!f.has_error()) inv.ingredient_costs(org_id);
        if (!g.alive()) return;
        cost_busy_ = false;
        emit costBusyChanged();
        if (f.has_error()) {
          notify_error(f.error());
        } else {
          notify_success("menu.studio.recipe.costSet");
          emit ingredientCostSaved(q(id));
        }
      });
}

}  // namespace palvo::app::menu
