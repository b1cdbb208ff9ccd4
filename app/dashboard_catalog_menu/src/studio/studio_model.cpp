// The studio's record: its reads, the draft seeded from it, what the user changed, discarding
// that, and the question asked before the branch changes under unsaved edits.

#include "studio/studio_model.h"

#include <algorithm>

#include "items/item_dialog_model.h"
#include "shared/menu_controls.h"
#include "palvo/app/catalog/recipe_rules.h"
#include "studio/step_animation.h"

#include "palvo/api/uploads_api.h"
#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"
#include "palvo/json.h"
#include "palvo/picture.h"

#include <QUrl>

namespace palvo::app::menu {

namespace {
std::shared_ptr<api::DashboardApi> api_of(Ref& ref) {
  return ref.read(apiProvider);
}
}  // namespace

FutureProvider<std::vector<api::RecipeStepPreset>> stepPresetsProvider("stepPresetsProvider", [](Ref& ref) {
  if (auto no = refused_read(ref, "recipes.read")) return Future<std::vector<api::RecipeStepPreset>>::failed(*no);
  web_cache(ref);
  watch_menu_path(ref, api::recipes_paths::list_step_presets);
  return api_of(ref)->recipes().list_step_presets();
});

FutureProvider<api::RecipeLinkInfo> recipeLinkProvider("recipeLinkProvider", [](Ref& ref) {
  web_cache(ref);
  watch_menu_path(ref, MenuPaths::recipe_link(ref.key()));
  watch_studio_paths(ref, ref.key());
  return api_of(ref)->menu().get_recipe_link(ref.key());
});

FutureProvider<api::PreviewResponse> studioPreviewProvider("studioPreviewProvider", [](Ref& ref) {
  const std::string& key = ref.key();
  const auto cut = key.find('\n');
  const std::string item = key.substr(0, cut);
  watch_studio_paths(ref, item);
  const auto body = json::parse(cut == std::string::npos ? std::string("{}") : key.substr(cut + 1));
  return api_of(ref)->menu().preview_menu_item(api::PreviewRequest::from_json(body ? body.value() : Json::object()),
                                               item);
});

std::string studio_section_of_tab(const std::string& tab) {
  if (tab == "basics") return "item";
  if (tab == "sizes" || tab == "recipe") return "sizes";
  if (tab == "steps" || tab == "modifiers" || tab == "options") return tab;
  return "";
}

std::string studio_price_line(const api::PreviewPrice& price, int64_t quantity,
                              const std::function<std::string(int64_t)>& money) {
  std::string terms = money(price.base);
  for (const auto& o : price.options) {
    if (o.price_delta != 0) terms += " + " + money(o.price_delta);
  }
  if (quantity > 1) terms = "(" + terms + ") \u00d7 " + std::to_string(quantity);
  return "\u2066" + terms + " = " + money(price.total) + "\u2069";
}

void StudioModel::setItemId(const QString& id) {
  const std::string path = id.toStdString();
  // "<id>" or "<id>?tab=<section>": the route hands the whole tail.
  const auto mark = path.find('?');
  // The id may come percent-encoded from a link.
  std::string next = QUrl::fromPercentEncoding(QByteArray::fromStdString(path.substr(0, mark))).toStdString();
  std::string tab;
  if (mark != std::string::npos) {
    const auto at = path.find("tab=", mark);
    if (at != std::string::npos) tab = path.substr(at + 4, path.find('&', at) - (at + 4));
  }
  if (next == item_id_) return;
  item_id_ = next;
  tab_ = tab;
  scrolled_ = false;
  record_.reset();
  load_failed_ = false;
  pv_picks_.clear();
  pv_optionals_.clear();
  pv_size_.reset();
  pv_answer_.reset();
  pv_defaults_.clear();
  pv_error_.clear();
  pv_key_.clear();
  preview_sub_.cancel();
  emit itemIdChanged();
  emit loadChanged();
  if (attached()) refresh_reads();
}

QString StudioModel::state() const {
  if (record_) return "ready";
  return load_failed_ ? "failed" : "loading";
}

QString StudioModel::title() const {
  if (!record_) return {};
  const std::string shown = translated_name(record_->name, &record_->name_translations, lang());
  return shown.empty() ? qtext("menu.studio.untitled") : q(shown);
}

void StudioModel::reload() {
  following_link_ = false;
  link_.reset();
  copy_names_.clear();
  animations_asked_.clear();
  if (item_id_.empty()) return;
  watch(menuStudioProvider, item_id_, [this](const AsyncValue<api::StudioAggregate>& v) {
    if (v.has_value()) {
      const bool fresh = seeded_id_ != v.value->id;
      record_ = *v.value;
      load_failed_ = false;
      seed(*record_, fresh);
      emit_once_read(&StudioModel::loadChanged);
      emit_once_read(&StudioModel::linkChanged);
      const bool linked = record_->recipe_source_item_id || !record_->linked_copy_ids.value_or(std::vector<std::string>{}).empty();
      if (linked && !following_link_) {
        following_link_ = true;
        follow(recipeLinkProvider, item_id_, [this](const AsyncValue<api::RecipeLinkInfo>& l) {
          if (!l.has_value()) return;
          link_ = *l.value;
          for (const auto& id : link_->linked_copy_ids) {
            if (copy_names_.contains(id)) continue;
            copy_names_[id] = "";
            follow(menuItemFullProvider, id, [this, id](const AsyncValue<api::MenuItemFull>& item) {
              if (!item.has_value()) return;
              copy_names_[id] = item.value->name;
              emit_once_read(&StudioModel::linkChanged);
            });
          }
          emit_once_read(&StudioModel::linkChanged);
          // The grid's followed-item tags carry the name.
          emit_once_read(&StudioModel::draftChanged);
        });
      }
      if (!scrolled_) {
        scrolled_ = true;
        const std::string section = studio_section_of_tab(tab_);
        if (!section.empty()) emit scrollTo(q(section));
      }
      schedule_preview();
    } else if (v.has_error() && !record_) {
      load_failed_ = true;
      load_error_ = error_text(v.error);
      emit_once_read(&StudioModel::loadChanged);
    }
  });
  follow(stepPresetsProvider, org(), [this](const AsyncValue<std::vector<api::RecipeStepPreset>>& v) {
    // The library is settled once read, or failed with no retry running; until
    // then a preset step missing from it is not yet called retired.
    const bool failed = v.has_error() && !v.has_value() && !v.retrying;
    presets_settled_ = v.has_value() || failed;
    presets_error_ = failed ? error_text(v.error) : QString();
    presets_state_ = v.has_value() ? "ready" : failed ? "failed" : "loading";
    if (!v.has_value()) {
      emit_once_read(&StudioModel::presetsChanged);
      emit_once_read(&StudioModel::draftChanged);
      return;
    }
    presets_ = *v.value;
    emit_once_read(&StudioModel::presetsChanged);
    preset_options_.clear();
    for (const auto& p : presets_) {
      preset_options_.push_back(QVariantMap{{"value", q(p.slug)},
                                            {"label", q(lang() == "ar" && !p.name_ar.empty() ? p.name_ar : p.name)}});
    }
    emit_once_read(&StudioModel::readsChanged);
    if (record_ && seeded_id_) seed(*record_, false);
  });
  if (org().empty()) return;
  follow(ingredientCatalogProvider, org(), [this](const AsyncValue<std::vector<api::OrgIngredient>>& v) {
    if (!v.has_value()) return;
    ingredients_ = *v.value;
    ingredients_by_id_ = ingredients_by_id(ingredients_);
    ingredient_options_ = ingredient_options(ingredients_, [this](const std::string& u) { return unit_text(u); });
    emit_once_read(&StudioModel::readsChanged);
    emit_once_read(&StudioModel::draftChanged);
  });
  follow(menuCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::Category>>& v) {
    if (!v.has_value()) return;
    category_options_ = category_options_of(*v.value, lang());
    emit_once_read(&StudioModel::readsChanged);
  });
  follow(recipeBasesProvider, org(), [this](const AsyncValue<std::vector<api::RecipeBaseOut>>& v) {
    if (!v.has_value()) return;
    bases_ = *v.value;
    emit_once_read(&StudioModel::readsChanged);
  });
  follow(modifierGroupsProvider, GroupListKey{.org_id = org()}, [this](const AsyncValue<std::vector<api::GroupOut>>& v) {
    if (!v.has_value()) return;
    groups_ = *v.value;
    emit_once_read(&StudioModel::draftChanged);
  });
}

void StudioModel::seed(const api::StudioAggregate& record, bool fresh) {
  for (const auto& s : record.sizes) {
    for (const auto& l : s.recipe) {
      if (!l.ingredient_name.empty()) recipe_names_[l.ingredient_id] = l.ingredient_name;
    }
  }
  const bool keep_item = !fresh && itemFieldsDirty();
  const bool keep_image = !fresh && (picked_ || remove_image_);
  const bool keep_sizes = !fresh && sizesDirty();
  const bool keep_steps = !fresh && stepsDirty();
  const bool keep_mods = !fresh && modifiersDirty();
  const bool keep_options = !fresh && optionsDirty();
  if (!keep_item) {
    item_ = to_item_draft(record);
    pristine_.item = item_.sig();
  }
  if (!keep_image) seed_image(true);
  if (!keep_sizes) {
    sizes_ = to_size_blocks(record);
    pristine_.sizes = sizes_sig(sizes_);
    pristine_.recipes = recipe_sigs(sizes_);
  }
  if (!keep_steps) {
    steps_ = to_step_drafts(record, presets_);
    pristine_.steps = steps_sig(steps_);
  }
  if (!keep_mods) {
    attachments_ = to_attach_drafts(record);
    pristine_.modifiers = modifiers_sig(attachments_);
  }
  if (!keep_options) {
    options_ = to_option_rows(record);
    pristine_.options = options_sig(options_);
  }
  seeded_id_ = record.id;
  emit_once_read(&StudioModel::draftChanged);
}

void StudioModel::seed_image(bool replace) {
  if (!replace) return;
  picked_.reset();
  remove_image_ = false;
  image_error_.clear();
}

// Dirty state is derived from the signatures, never stored.
bool StudioModel::itemFieldsDirty() const {
  return seeded_id_ && item_.sig() != pristine_.item;
}
bool StudioModel::itemDirty() const {
  return seeded_id_ && (itemFieldsDirty() || picked_ || remove_image_);
}
bool StudioModel::sizesOnlyDirty() const {
  return seeded_id_ && sizes_sig(sizes_) != pristine_.sizes;
}
std::vector<std::string> StudioModel::recipeDirtyKeys() const {
  if (!seeded_id_) return {};
  return changed_size_keys(blocks_of(sizes_), pristine_.recipes);
}
bool StudioModel::sizesDirty() const {
  return sizesOnlyDirty() || !recipeDirtyKeys().empty();
}
bool StudioModel::stepsDirty() const {
  return seeded_id_ && steps_sig(steps_) != pristine_.steps;
}
bool StudioModel::modifiersDirty() const {
  // A count typed that is no count is a change too: left out of the section's
  // signature, it offered no save and stood in its box unsaid.
  const bool typed = std::any_of(attachments_.begin(), attachments_.end(),
                                 [](const AttachDraft& a) { return a.min_typed || a.max_typed; });
  return seeded_id_ && (typed || modifiers_sig(attachments_) != pristine_.modifiers);
}
bool StudioModel::optionsDirty() const {
  return seeded_id_ && options_sig(options_) != pristine_.options;
}
int StudioModel::dirtyCount() const {
  return int(itemDirty()) + int(sizesDirty()) + int(stepsDirty()) + int(modifiersDirty()) + int(optionsDirty());
}

void StudioModel::changed() {
  emit draftChanged();
}

QString StudioModel::unit_text(const std::string& unit) const {
  const std::string key = "units." + unit;
  const std::string shown = text(key);
  return q(shown.empty() || shown == key ? unit : shown);
}

const api::OrgIngredient* StudioModel::ingredient(const std::string& id) const {
  const auto it = ingredients_by_id_.find(id);
  return it == ingredients_by_id_.end() ? nullptr : &it->second;
}

void StudioModel::discard() {
  if (!record_) return;
  seed(*record_, true);
}

void StudioModel::retry() {
  if (attached() && !item_id_.empty()) container()->invalidate(menuStudioProvider, item_id_);
}

bool StudioModel::branch_may_change(const std::string& next) {
  if (asked_branch_) return false;
  if (dirtyCount() == 0) return true;
  asked_branch_ = next;
  emit scopeLeaveAsked();
  return false;
}

void StudioModel::answerScopeChange(bool leave) {
  if (!asked_branch_) return;
  std::string next = *asked_branch_;
  asked_branch_.reset();
  if (leave) {
    if (container()) next = container()->read(scopeProvider).branch_id.value_or("");
    if (record_) seed(*record_, true);  // the edits are dropped, as asked
    move_to_branch(next);
    return;
  }
  if (container()) {
    container()->notifier(scopeProvider).set_branch(branch().empty() ? std::nullopt
                                                                      : std::optional<std::string>(branch()));
  }
}

}  // namespace palvo::app::menu
