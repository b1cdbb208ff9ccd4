/*
 * Loads the stored recipe of one add-on as rows for the recipe editor and writes the edited rows
 * back as one list. reload takes the name and price from the organisation's add-on list and the
 * lines from a read keyed by the add-on's id. save turns the rows into request lines and reports
 * through saveFinished, followed by saved on success.
 */
#include "addon_recipe_dialog_model.h"

#include "palvo/app/catalog/menu_text.h"

#include "items/recipe_builder_model.h"

namespace palvo::app::menu {

void AddonRecipeDialogModel::setAddonId(const QString& id) {
  if (id.toStdString() == addon_id_) return;
  addon_id_ = id.toStdString();
  emit addonChanged();
  refresh_reads();
}

QVariantMap AddonRecipeDialogModel::prices() const {
  QVariantMap m;
  // The key stays absent until a price has been read, so an unknown price is not taken for 0.
  if (price_) m["one_size"] = QVariant::fromValue<qlonglong>(*price_);
  return m;
}

void AddonRecipeDialogModel::reload() {
  if (addon_id_.empty()) return;
  // Only the name and price need the organisation; the lines are read without one.
  if (!org().empty()) {
    follow(addonItemsProvider, org(), [this](const AsyncValue<std::vector<api::AddonItem>>& v) {
      if (!v.has_value()) return;
      for (const auto& a : *v.value) {
        if (a.id != addon_id_) continue;
        addon_name_ = translated_name(a.name, &a.name_translations, lang());
        price_ = a.default_price;
        emit_once_read(&AddonRecipeDialogModel::addonChanged);
      }
    });
  }
  watch(addonIngredientsProvider, addon_id_, [this](const AsyncValue<std::vector<api::AddonIngredient>>& v) {
    // Set on every delivery, also one without a value, while the rows change only when a value
    // came. A failed read thus keeps the last rows.
    retrying_ = v.loading || v.retrying;
    if (v.has_value()) {
      std::vector<RecipeLine> lines;
      for (const auto& l : *v.value) {
        lines.push_back({"one_size", l.org_ingredient_id, l.ingredient_name, l.unit, l.usable_quantity});
      }
      initial_rows_ = RecipeBuilderModel::lines_to_variant(lines);
    }
    emit_once_read(&AddonRecipeDialogModel::linesChanged);
  });
}

void AddonRecipeDialogModel::retry() {
  if (!addon_id_.empty()) container()->invalidate(addonIngredientsProvider, addon_id_);
}

void AddonRecipeDialogModel::save(const QVariantList& rows) {
  // A refused save still answers with false, so the editor is not left waiting.
  if (busy() || addon_id_.empty() || !can(caps::kAddonsEdit)) {
    emit saveFinished(false);
    return;
  }
  std::vector<api::OptionRecipeLineInput> lines;
  for (const auto& l : RecipeBuilderModel::lines_from_variant(rows)) {
    if (!l.ingredient_id) continue;
    lines.push_back({.ingredient_id = *l.ingredient_id, .quantity = l.quantity_used, .unit = l.ingredient_unit});
  }
  // The stored lines changed too: a dialog opened again reads them afresh.
  Invalidates changed = catalog();
  changed.push_back(MenuPaths::addon_ingredients(addon_id_));
  // Copied so that the request keeps the id it was made for if addon_id_ changes meanwhile.
  const std::string id = addon_id_;
  write<std::vector<api::OptionRecipeLineInput>>(
      [lines, id](api::DashboardApi& a) { return a.menu().put_option_recipe(lines, id); }, std::move(changed),
      [this](const std::vector<api::OptionRecipeLineInput>&) {
        emit saveFinished(true);
        emit saved();
      },
      WriteNotice{"recipes.builder.saved"}, [this](std::exception_ptr) { emit saveFinished(false); });
}

}  // namespace palvo::app::menu
