// The item's own options and the edits to them.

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

// Lists the item's own options for the view and applies the edits to them. Rows live in options_
// and are addressed by position; an index outside the list is ignored. Price and quantity stay as
// typed text, with no check here, and each edit that is applied ends in changed().
QVariantList StudioModel::options() const {
  QVariantList out;
  for (const auto& o : options_) {
    QVariantMap m{{"name", q(o.name)},
                  {"price", q(o.price)},
                  {"active", o.is_active},
                  {"ingredientId", q(o.ingredient_id)},
                  {"quantity", q(o.quantity)},
                  {"unit", unit_text(o.unit)}};
    // The cost key is present only when an ingredient is linked and recipe_line_cost() gives a
    // value, so a reader must allow for its absence.
    if (!o.ingredient_id.empty()) {
      if (const auto cost = recipe_line_cost(ingredient(o.ingredient_id), o.quantity, o.unit)) {
        m["cost"] = static_cast<qlonglong>(*cost);
      }
    }
    out.push_back(m);
  }
  return out;
}

void StudioModel::addOption() {
  options_.push_back(OptionRow{});
  changed();
}

void StudioModel::removeOption(int index) {
  if (index < 0 || static_cast<size_t>(index) >= options_.size()) return;
  // Rows after the removed one move down by one, so indexes held from before no longer fit.
  options_.erase(options_.begin() + index);
  changed();
}

// Only "name", "price" and "quantity" are taken. Another field name returns before changed(),
// leaving the row as it was.
void StudioModel::setOptionField(int index, const QString& field, const QString& text) {
  if (index < 0 || static_cast<size_t>(index) >= options_.size()) return;
  auto& o = options_[static_cast<size_t>(index)];
  if (field == "name") o.name = text.toStdString();
  else if (field == "price") o.price = text.toStdString();
  else if (field == "quantity") o.quantity = text.toStdString();
  else return;
  changed();
}

void StudioModel::setOptionActive(int index, bool active) {
  if (index < 0 || static_cast<size_t>(index) >= options_.size()) return;
  options_[static_cast<size_t>(index)].is_active = active;
  changed();
}

void StudioModel::setOptionIngredient(int index, const QString& ingredientId) {
  if (index < 0 || static_cast<size_t>(index) >= options_.size()) return;
  auto& o = options_[static_cast<size_t>(index)];
  o.ingredient_id = ingredientId.toStdString();
  // Unlinking the ingredient clears the quantity but leaves the unit. Linking one takes over its
  // unit if it is known and has one, and leaves the quantity, which then counts in the new unit.
  if (o.ingredient_id.empty()) {
    o.quantity.clear();
  } else if (const auto* ing = ingredient(o.ingredient_id); ing && !ing->unit.empty()) {
    o.unit = ing->unit;
  }
  changed();
}

}  // namespace palvo::app::menu
