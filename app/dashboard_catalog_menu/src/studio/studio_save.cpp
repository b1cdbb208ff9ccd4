// Saving the studio: the writes of every changed section, run one after another.

#include "studio/studio_model.h"

#include "items/item_dialog_model.h"
#include "shared/menu_controls.h"
#include "palvo/app/catalog/menu_trim.h"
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

#include <algorithm>
#include <deque>
#include <map>

namespace palvo::app::menu {

namespace {

// The writes of one save, run one after another; a step may queue more steps
// right after itself (the recipes after the sizes).
struct SaveRun {
  struct Step {
    std::string section;  // the section's name in the failure toast
    std::function<Future<Done>()> run;
  };
  std::deque<Step> steps;
  MenuInvalidator invalidator;
};

}  // namespace

void StudioModel::save() {
  if (!record_ || saving_ || !attached()) return;
  const ItemDraft item = item_;
  const std::vector<SizeBlock> sizes = sizes_;
  const std::vector<StepDraft> steps = steps_;
  const std::vector<AttachDraft> attachments = attachments_;
  const std::vector<OptionRow> options = options_;
  if (const auto problem = validate_studio(sizes, item, options, steps, attachments)) {
    // A size whose price is refused says why in its own cell, where the
    // keyboard is taken; any other problem is told in a message.
    bool at_fields = false;
    if (problem->key == "menu.studio.validate.priceFor") {
      for (auto& s : sizes_) {
        if (price_words(s).isEmpty()) continue;
        s.price_said = true;
        at_fields = true;
      }
    }
    if (at_fields) {
      changed();
      emit pricesRefused();
      return;
    }
    notify(NoticeKind::Error, qtext(problem->key, problem->args));
    return;
  }
  const bool sizes_dirty = sizesOnlyDirty();
  // The service keeps at least one active size (the price lives there): with
  // every size removed the sizes write could only fail, after the basics had
  // been written, so nothing is sent.
  if (sizes.empty() && sizes_dirty) {
    notify(NoticeKind::Error, qtext("menu.studio.validate.sizeRequired"));
    return;
  }
  const bool item_fields = itemFieldsDirty();
  const bool remove_image = remove_image_;
  const std::optional<ChosenPicture> picture = picked_;
  const std::vector<std::string> recipe_keys = recipeDirtyKeys();
  const bool steps_dirty = stepsDirty();
  const bool mods_dirty = modifiersDirty();
  const bool options_dirty = optionsDirty();
  // A section the user may not change is not written and stays changed: the
  // basics, sizes and options need the item edit right (the sizes' recipes are
  // part of the item), the preparation steps the recipes' own.
  const bool may_edit_item = can(caps::kItemsEdit);
  const bool may_edit_steps = can("recipes.edit");
  const bool follows_other = record_->recipe_source_item_id.has_value();
  const std::string id = item_id_;
  auto api = api_ptr();
  auto run = std::make_shared<SaveRun>(SaveRun{{}, menu_invalidate(*container())});
  const auto g = guard();

  if (may_edit_item && (item_fields || remove_image || picture)) {
    run->steps.push_back({text("menu.studio.basics.title"), [=, this] {
      Future<Done> first = Future<Done>::ready(Done{});
      if (item_fields || remove_image) {
        first = api->menu().update_menu_item(item_payload(item, remove_image), id).then([](const api::MenuItem&) {
          return Done{};
        });
      }
      return first.then([=](const Done&) {
        if (!picture) return Future<Done>::ready(Done{});
        api::UploadImageMultipart upload{ApiFilePart{"image", picture->file_name, picture->bytes, picture->content_type}};
        return api->uploads().upload_menu_item_image(upload, id).then([](const api::UploadResponse&) { return Done{}; });
      }).then([=, this](const Done&) {
        if (g.alive()) {
          pristine_.item = item.sig();
          picked_.reset();
          remove_image_ = false;
        }
        return Done{};
      });
    }});
  }
  const bool recipes_writable = !follows_other;
  // The recipe sections' names are taken now: the sizes' answer may come after the page is gone.
  std::map<std::string, std::string> recipe_sections;
  for (const auto& b : sizes) {
    Json args = Json::object();
    args.add("label", menu_trimmed(b.block.label));
    recipe_sections[b.block.key] = text("menu.studio.sectionRecipeFor", args);
  }
  if (may_edit_item && (sizes_dirty || (!recipe_keys.empty() && recipes_writable))) {
    run->steps.push_back({text("menu.studio.sections.sizesTitle"), [=, this] {
      return api->menu().put_sizes(sizes_payload(sizes), id).then([=, this](const api::StudioAggregate& answer) {
        if (g.alive()) {
          pristine_.sizes = sizes_sig(sizes);
          for (auto& b : sizes_) {
            if (b.block.id) continue;
            for (const auto& s : answer.sizes) {
              if (s.label == menu_trimmed(b.block.label)) b.block.id = s.id;
            }
          }
        }
        // Then the recipe of each new or changed size, unless the item follows another's recipe.
        if (!recipes_writable) return Done{};
        std::vector<SaveRun::Step> recipes;
        for (const auto& b : sizes) {
          const bool changed = !b.block.id || std::find(recipe_keys.begin(), recipe_keys.end(), b.block.key) != recipe_keys.end();
          if (!changed) continue;
          const std::string label = menu_trimmed(b.block.label);
          const auto match = std::find_if(answer.sizes.begin(), answer.sizes.end(),
                                          [&](const api::SizeOut& s) { return s.label == label; });
          if (match == answer.sizes.end()) continue;
          recipes.push_back({recipe_sections.at(b.block.key), [=, this, size_id = match->id] {
            return api->menu().put_size_recipe(recipe_payload(b.block.lines), size_id).then(
                [=, this](const api::RecipeCostResult&) {
                  if (g.alive()) pristine_.recipes[b.block.key] = own_recipe_sig(b.block.lines);
                  return Done{};
                });
          }});
        }
        run->steps.insert(run->steps.begin(), recipes.begin(), recipes.end());
        return Done{};
      });
    }});
  }
  if (steps_dirty && may_edit_steps) {
    run->steps.push_back({text("menu.studio.sectionSteps"), [=, this] {
      return api->recipes().put_recipe_steps(steps_payload(steps), id).then([=, this](const std::vector<api::RecipeStep>&) {
        if (g.alive()) pristine_.steps = steps_sig(steps);
        return Done{};
      });
    }});
  }
  // The attachments are offered to everyone: the service says whether this user may change them.
  if (mods_dirty) {
    run->steps.push_back({text("menu.studio.tabs.modifiers"), [=, this] {
      return api->menu().put_modifier_groups(modifiers_payload(attachments), id).then(
          [=, this](const api::StudioAggregate&) {
            if (g.alive()) pristine_.modifiers = modifiers_sig(attachments);
            return Done{};
          });
    }});
  }
  if (options_dirty && may_edit_item) {
    run->steps.push_back({text("menu.studio.tabs.options"), [=, this] {
      return api->menu().put_item_options(options_payload(options), id).then(
          [=, this](const std::vector<api::ItemOptionOut>&) {
            if (g.alive()) pristine_.options = options_sig(options);
            return Done{};
          });
    }});
  }
  if (run->steps.empty()) {
    notify(NoticeKind::Error, qtext("menu.studio.nothingToSave"));
    return;
  }
  saving_ = true;
  emit savingChanged();
  auto next = std::make_shared<std::function<void()>>();
  *next = [this, g, run, next] {
    if (run->steps.empty()) {
      // The chain ends: this call holds it until it returns.
      const auto self = std::move(*next);
      run->invalidator.studio();
      run->invalidator.catalog();
      if (!g.alive()) return;
      saving_ = false;
      emit savingChanged();
      emit draftChanged();
      notify_success("common.savedChanges");
      return;
    }
    SaveRun::Step step = std::move(run->steps.front());
    run->steps.pop_front();
    Future<Done> f = Future<Done>::ready(Done{});
    try {
      f = step.run();
    } catch (...) {
      f = Future<Done>::failed(std::current_exception());
    }
    f.on_complete([this, g, run, next, section = step.section](const Future<Done>& done) {
      if (!done.has_error()) {
        if (g.alive()) emit draftChanged();
        (*next)();
        return;
      }
      const auto end = std::move(*next);  // the chain ends here
      // The steps not taken go too: the sizes step holds the run to add the
      // recipes after it, so a run left with it would hold itself (and the
      // service behind every step) for good.
      run->steps.clear();
      if (!g.alive()) return;
      saving_ = false;
      emit savingChanged();
      emit draftChanged();
      Json args = Json::object();
      args.add("section", section);
      args.add("error", error_text(done.error()).toStdString());
      notify(NoticeKind::Error, qtext("menu.studio.saveFailedIn", args));
    });
  };
  (*next)();
}

}  // namespace palvo::app::menu
