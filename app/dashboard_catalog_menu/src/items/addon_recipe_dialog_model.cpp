#include "addon_recipe_dialog_model.h"

#include "items/recipe_builder_model.h"

namespace palvo::app::menu {

AddonRecipeDialogModel::~AddonRecipeDialogModel() {
  lines_sub_.cancel();
  addons_sub_.cancel();
}

void AddonRecipeDialogModel::setAddonId(const QString& id) {
  if (id.toStdString() == addon_id_) return;
  addon_id_ = id.toStdString();
  emit addonChanged();
  if (attached()) onScopeChanged();
}

QVariantMap AddonRecipeDialogModel::prices() const {
  QVariantMap m;
  if (price_) m["one_size"] = QVariant::fromValue<qlonglong>(*price_);
  return m;
}

void AddonRecipeDialogModel::onScopeChanged() {
  lines_sub_.cancel();
  addons_sub_.cancel();
  if (addon_id_.empty()) {
    setReady();
    return;
  }
  if (!org().empty()) {
    addons_sub_ = container()->listen(
        addonItemsProvider, org(),
        [this](const AsyncValue<std::vector<api::AddonItem>>& v) {
          if (!v.has_value()) return;
          for (const auto& a : *v.value) {
            if (a.id != addon_id_) continue;
            addon_name_ = shown_name(a.name, &a.name_translations);
            price_ = a.default_price;
            emit addonChanged();
          }
        },
        true);
  }
  lines_sub_ = container()->listen(
      addonIngredientsProvider, addon_id_,
      [this](const AsyncValue<std::vector<api::AddonIngredient>>& v) {
        retrying_ = v.loading || v.retrying;
        if (v.has_value()) {
          std::vector<RecipeLine> lines;
          for (const auto& l : *v.value) {
            lines.push_back({"one_size", l.org_ingredient_id, l.ingredient_name, l.unit, l.usable_quantity});
          }
          initial_rows_ = RecipeBuilderModel::lines_to_variant(lines);
          setReady();
        } else if (v.has_error() && !v.retrying) {
          setError(error_text(v.error));
        } else {
          setLoading();
        }
        emit linesChanged();
      },
      true);
}

void AddonRecipeDialogModel::retry() {
  if (!addon_id_.empty()) container()->invalidate(addonIngredientsProvider, addon_id_);
}

void AddonRecipeDialogModel::save(const QVariantList& rows) {
  if (saving_ || addon_id_.empty() || !canEditAddons()) {
    emit saveFinished(false);
    return;
  }
  std::vector<api::OptionRecipeLineInput> lines;
  for (const auto& l : RecipeBuilderModel::lines_from_variant(rows)) {
    if (!l.ingredient_id) continue;
    lines.push_back({.ingredient_id = *l.ingredient_id, .quantity = l.quantity_used, .unit = l.ingredient_unit});
  }
  saving_ = true;
  Future<std::vector<api::OptionRecipeLineInput>> call;
  try {
    call = api().menu().put_option_recipe(lines, addon_id_);
  } catch (...) {
    call = Future<std::vector<api::OptionRecipeLineInput>>::failed(std::current_exception());
  }
  auto bus = invalidator();
  const std::string lines_path = MenuPaths::addon_ingredients(addon_id_);
  call.on_complete([this, g = guard(), bus, lines_path](const Future<std::vector<api::OptionRecipeLineInput>>& f) {
    if (!f.has_error()) {
      bus.catalog();
      // The stored lines changed too: a dialog opened again reads them afresh.
      bus.paths({lines_path});
    }
    if (!g.alive()) return;
    saving_ = false;
    if (f.has_error()) {
      toast_error(f.error());
      emit saveFinished(false);
      return;
    }
    toast_success("recipes.builder.saved", "Recipe saved");
    emit saveFinished(true);
    emit saved();
  });
}

}  // namespace palvo::app::menu
