/*
 * Adapts the shared group draft editor to creating one group during the onboarding. The
 * constructor puts an empty draft in place, reload() feeds the editor with groups, ingredients and
 * categories, and save() submits the draft and sends it together with the reads it makes stale.
 */
#include "onb_group_editor_model.h"

#include "onb_providers.h"

#include "palvo/app/catalog/menu_providers.h"
#include "palvo/app/catalog/menu_text.h"

namespace palvo::app::onboarding {


menu::GroupMessages OnbGroupEditorModel::message_keys() {
  // Starts from the menu's own messages and replaces two, so the other checks keep the shared
  // texts.
  menu::GroupMessages m = menu::group_message_keys();
  m.price_min = "onboarding.form.priceMin";
  m.not_a_number = "onboarding.form.notANumber";
  return m;
}

OnbGroupEditorModel::OnbGroupEditorModel(QObject* parent)
    : GroupDraftEditor({.key_prefix = "grp-option-", .first_key = 0,
                        .messages = message_keys()},
                       parent) {
  // Needed before anything else uses the editor, because draft() dereferences draft_ without
  // testing it.
  draft_ = menu::GroupDraft{};
}

void OnbGroupEditorModel::reload() {
  if (org().empty()) return;
  follow(menu::modifierGroupsProvider, menu::GroupListKey{.org_id = org()},
         [this](const AsyncValue<std::vector<api::GroupOut>>& v) {
           // Keeps the last list while a read is loading or has failed. No signal is needed, as
           // only save() uses it.
           if (v.has_value()) groups_ = *v.value;
         });
  follow(menu::ingredientCatalogProvider, org(), [this](const AsyncValue<std::vector<api::OrgIngredient>>& v) {
    if (!v.has_value()) return;
    take_ingredients(*v.value);
    emit_once_read(&OnbGroupEditorModel::readsChanged);
    emit_once_read(&OnbGroupEditorModel::draftChanged);
  });
  follow(menu::ingredientCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::IngredientCategory>>& v) {
    if (!v.has_value()) return;
    take_categories(*v.value);
    emit_once_read(&OnbGroupEditorModel::readsChanged);
  });
}

void OnbGroupEditorModel::save() {
  if (saving() || !attached() || org().empty()) return;
  if (!submit().empty()) return;
  Invalidates changed = menu::MenuInvalidator::catalog_prefixes();
  changed.push_back(api::menu_paths::list_groups);
  changed.push_back(onb_status_path(org()));
  send("group", groups_, std::move(changed));
}

}  // namespace palvo::app::onboarding
