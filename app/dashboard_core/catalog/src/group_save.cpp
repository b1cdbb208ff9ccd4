/*
 * Saves a group draft as a chain of API calls, run strictly one after another: the group, the
 * removed options, then each option followed by its recipe, and last a fresh read of the group
 * list. save_group queues the steps and run_save_from walks them, stopping at the first failure.
 * Steps that succeed record their result in the shared baseline. A caller that retries with the
 * same baseline therefore updates what was already created instead of creating it twice, and skips
 * options and recipes that already match.
 */
#include "palvo/app/catalog/group_save.h"

#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/catalog/menu_trim.h"

#include <algorithm>
#include <functional>

namespace palvo::app::menu {

namespace {

Json object_or_empty(const Json& v) {
  return v.is_object() ? v : Json::object();
}

// Sets the Arabic text and keeps the other languages. An empty ar is written too, so clearing the
// field overwrites the old text; new_translations leaves an empty one out because there is nothing
// to overwrite.
Json with_ar(const Json& translations, const std::string& ar) {
  Json out = object_or_empty(translations);
  if (Json* found = out.find("ar")) {
    *found = ar;
  } else {
    out.add("ar", ar);
  }
  return out;
}

Json new_translations(const std::string& ar) {
  Json out = Json::object();
  if (!ar.empty()) out.add("ar", ar);
  return out;
}

using SaveStep = std::function<Future<Done>()>;

// Holds what one save needs while its calls are pending. base is shared with the caller and
// outlives a failed run, while draft is the run's own copy. The steps live inside this object, so
// they must capture it weakly: a strong pointer would form a cycle and never be freed.
struct GroupSaveRun {
  std::shared_ptr<api::DashboardApi> api;
  std::shared_ptr<GroupSaveBaseline> base;
  GroupDraft draft;
  GroupSaveContext context;
  std::vector<SaveStep> steps;
  Promise<api::GroupOut> done;
};

void run_save_from(const std::shared_ptr<GroupSaveRun>& run, size_t index);

void finish_save(const std::shared_ptr<GroupSaveRun>& run) {
  // Needs the group step to have succeeded, since base->group is empty until then. The copy is the
  // answer when the list fails or doesn't contain the id.
  const api::GroupOut saved = *run->base->group;
  Future<std::vector<api::GroupOut>> listed;
  // A call that throws instead of returning a future is turned into a failed one, so both kinds of
  // failure take the same path.
  try {
    listed = run->api->menu().list_groups(run->context.org_id);
  } catch (...) {
    listed = Future<std::vector<api::GroupOut>>::failed(std::current_exception());
  }
  listed.on_complete([run, saved](const Future<std::vector<api::GroupOut>>& f) {
    if (f.has_value()) {
      for (const auto& g : f.get()) {
        if (g.id == saved.id) {
          run->done.complete(g);
          return;
        }
      }
    }
    run->done.complete(saved);  // the list read never fails the save
  });
}

// Runs step index, then calls itself with the next one on success. A failure goes to the caller
// and later steps are not started, leaving the baseline at the last success.
void run_save_from(const std::shared_ptr<GroupSaveRun>& run, size_t index) {
  if (index == run->steps.size()) {
    finish_save(run);
    return;
  }
  Future<Done> step;
  try {
    step = run->steps[index]();
  } catch (...) {
    step = Future<Done>::failed(std::current_exception());
  }
  // This callback holds the run strongly, which keeps it alive while a call is pending and lets
  // the weak pointers in the steps lock.
  step.on_complete([run, index](const Future<Done>& f) {
    if (f.has_error()) {
      run->done.fail(f.error());
      return;
    }
    run_save_from(run, index + 1);
  });
}

// The pointer goes into the options vector, so adding or erasing an option can invalidate it. Use
// it at once and look it up again after each call.
api::GroupOptionOut* stored_option(GroupSaveBaseline& base, const std::string& id) {
  if (!base.group) return nullptr;
  for (auto& o : base.group->options) {
    if (o.id == id) return &o;
  }
  return nullptr;
}

std::vector<OptionRecipeLine> old_recipe(const GroupSaveBaseline& base, const std::string& id,
                                         const UnitLookup& unit_of) {
  // A recipe written by an earlier save with this baseline is newer than the seeded draft, so it
  // is looked at first. An option found in neither has an empty old recipe.
  if (auto it = base.written_recipes.find(id); it != base.written_recipes.end()) return it->second;
  if (!base.pristine) return {};
  for (const auto& o : base.pristine->options) {
    // Uses the effect the draft was seeded with, not the edited one. Changing adds to none then
    // compares the old lines with an empty list, and the change is sent.
    if (o.id == id) return option_recipe_lines(base.pristine->effect, o.lines, o.swap_ingredient_id, unit_of);
  }
  return {};
}

}  // namespace

// A null group leaves b.group empty, which is how save_group knows to create one.
GroupSaveBaseline GroupSaveBaseline::seeded(const api::GroupOut* group, const std::optional<GroupDraft>& pristine) {
  GroupSaveBaseline b;
  if (group) b.group = *group;
  b.pristine = pristine;
  return b;
}

Future<api::GroupOut> save_group(std::shared_ptr<api::DashboardApi> api, std::shared_ptr<GroupSaveBaseline> baseline,
                                 GroupDraft snapshot, GroupSaveContext context) {
  auto run = std::make_shared<GroupSaveRun>();
  run->api = std::move(api);
  run->base = std::move(baseline);
  run->draft = std::move(snapshot);
  run->context = std::move(context);
  GroupDraft& d = run->draft;
  GroupSaveBaseline& base = *run->base;

  // Options created by an earlier, failed save are theirs already.
  for (auto& o : d.options) {
    // Matching by form key gives these options their ids back. Without this, the removal pass
    // below would delete them and the option steps would create them again.
    if (!o.id) {
      if (auto it = base.created_ids.find(o.key); it != base.created_ids.end()) o.id = it->second;
    }
  }

  const WireSelection sel = pick_rule_to_selection(d.pick_rule());
  const std::string effect = effect_name(d.effect);
  const bool swaps = d.effect == GroupEffect::swaps;
  const std::string name = menu_trimmed(d.name);
  std::weak_ptr<GroupSaveRun> weak = run;

  // 1. The group.
  if (!base.group) {
    run->steps.push_back([weak, sel, effect, swaps, name]() -> Future<Done> {
      auto r = weak.lock();
      // Collects the legacy types in use so that effect_to_legacy_type can avoid them: with
      // "extra" taken, a second such group gets "extra_2".
      std::vector<std::string> used;
      for (const auto& g : r->context.active_groups) {
        if (g.legacy_addon_type && !g.legacy_addon_type->empty()) used.push_back(*g.legacy_addon_type);
      }
      api::CreateGroupRequest body{
          .effect = effect,
          .is_required = sel.is_required,
          .legacy_addon_type =
              swaps ? std::nullopt : std::optional<std::string>(effect_to_legacy_type(r->draft.effect, name, used)),
          .max_selections = sel.max_selections,
          .min_selections = sel.min_selections,
          .name = name,
          .name_translations = new_translations(r->draft.name_ar),
          .selection_type = sel.selection_type,
          .sort = static_cast<int64_t>(r->context.active_groups.size()),
          .swap_category_id = swaps ? std::optional<std::string>(r->draft.swap_category_id) : std::nullopt};
      body.explicit_nulls = {"max_selections", "swap_category_id", "legacy_addon_type"};
      return r->api->menu().create_group(body).then([weak](const api::GroupOut& g) {
        // From here on a retry takes the patch branch, because base.group is set.
        if (auto r2 = weak.lock()) r2->base->group = g;
        return Done{};
      });
    });
    // The create body above doesn't set is_active, so an inactive group needs a second call. If
    // that call fails, a retry still sends the flag through the patch branch.
    if (!d.is_active) {
      run->steps.push_back([weak]() -> Future<Done> {
        auto r = weak.lock();
        api::PatchGroupRequest body{.is_active = false};
        return r->api->menu().patch_group(body, r->base->group->id).then([weak](const api::GroupOut& g) {
          if (auto r2 = weak.lock()) r2->base->group = g;
          return Done{};
        });
      });
    }
  } else {
    // The stored translations are read when the step runs, and with_ar keeps their other
    // languages.
    run->steps.push_back([weak, sel, effect, swaps, name]() -> Future<Done> {
      auto r = weak.lock();
      api::PatchGroupRequest body{
          .effect = effect,
          .is_active = r->draft.is_active,
          .is_required = sel.is_required,
          .max_selections = sel.max_selections,
          .min_selections = sel.min_selections,
          .name = name,
          .name_translations = with_ar(r->base->group->name_translations, r->draft.name_ar),
          .selection_type = sel.selection_type,
          .swap_category_id = swaps ? std::optional<std::string>(r->draft.swap_category_id) : std::nullopt};
      body.explicit_nulls = {"max_selections", "swap_category_id"};
      return r->api->menu().patch_group(body, r->base->group->id).then([weak](const api::GroupOut& g) {
        auto r2 = weak.lock();
        if (!r2) return Done{};
        // The options as this save knows them stay the baseline of the option writes.
        auto options = std::move(r2->base->group->options);
        r2->base->group = g;
        r2->base->group->options = std::move(options);
        return Done{};
      });
    });
  }

  // 2. Removed options, before any option is written.
  if (base.group) {
    for (const auto& stored : base.group->options) {
      const bool kept = std::any_of(d.options.begin(), d.options.end(),
                                    [&](const OptionDraft& o) { return o.id == stored.id; });
      if (kept) continue;
      run->steps.push_back([weak, id = stored.id]() -> Future<Done> {
        auto r = weak.lock();
        return r->api->menu().delete_option(id).then([weak, id](const Done&) {
          if (auto r2 = weak.lock()) {
            std::erase_if(r2->base->group->options, [&](const api::GroupOptionOut& o) { return o.id == id; });
            // The remembered recipe goes with its option, so the baseline holds nothing for an id
            // that is gone.
            r2->base->written_recipes.erase(id);
          }
          return Done{};
        });
      });
    }
  }

  // 3. Each option in display order, then its recipe.
  for (size_t i = 0; i < d.options.size(); ++i) {
    // Holding an index is enough because a running save never adds, removes or reorders draft
    // options.
    run->steps.push_back([weak, i, swaps]() -> Future<Done> {
      auto r = weak.lock();
      OptionDraft& o = r->draft.options[i];
      // Expects a draft that validate_group accepts; price text without a value becomes 0 here.
      const int64_t price = option_price_piastres(o.price).value_or(0);
      const std::optional<std::string> swap =
          swaps && !o.swap_ingredient_id.empty() ? std::optional<std::string>(o.swap_ingredient_id) : std::nullopt;
      const auto sort = static_cast<int64_t>(i);
      if (!o.id) {
        api::CreateOptionRequest body{.is_active = o.is_active,
                                      .name = menu_trimmed(o.name),
                                      .name_translations = new_translations(o.name_ar),
                                      .price = price,
                                      .replaces_ingredient_id = swap};
        body.explicit_nulls = {"replaces_ingredient_id"};
        return r->api->menu()
            .create_option(body, r->base->group->id)
            .then([weak, i](const api::GroupOptionOut& created) {
              // The id is stored in the draft for the recipe step and in the baseline for a retry,
              // both before the second call. If that patch fails, the next save finds the option
              // by its key and updates it.
              auto r2 = weak.lock();
              OptionDraft& od = r2->draft.options[i];
              od.id = created.id;
              r2->base->created_ids[od.key] = created.id;
              r2->base->group->options.push_back(created);
              // The create body carries neither the default flag nor the position, so they follow
              // in a patch.
              api::PatchOptionRequest patch{.is_default = od.is_default, .sort = static_cast<int64_t>(i)};
              return r2->api->menu().patch_option(patch, created.id);
            })
            .then([weak, i](const api::GroupOptionOut& patched) {
              auto r2 = weak.lock();
              if (auto* stored = stored_option(*r2->base, *r2->draft.options[i].id)) {
                stored->is_default = patched.is_default;
                stored->sort = patched.sort;
              }
              return Done{};
            });
      }
      const api::GroupOptionOut* stored = stored_option(*r->base, *o.id);
      // An unchanged option costs no call. sort is the display position, so moving an option from
      // 2 to 0 also patches the ones that shifted. A missing replacement id and an empty one count
      // as equal.
      const bool same = stored && stored->name == menu_trimmed(o.name) && ar_of(&stored->name_translations) == o.name_ar &&
                        stored->price == price && stored->is_active == o.is_active &&
                        stored->is_default == o.is_default && stored->sort == sort &&
                        stored->replaces_ingredient_id.value_or("") == swap.value_or("");
      if (same) return Future<Done>::ready(Done{});
      api::PatchOptionRequest body{.is_active = o.is_active,
                                   .is_default = o.is_default,
                                   .name = menu_trimmed(o.name),
                                   .name_translations =
                                       with_ar(stored ? stored->name_translations : Json::object(), o.name_ar),
                                   .price = price,
                                   .replaces_ingredient_id = swap,
                                   .sort = sort};
      body.explicit_nulls = {"replaces_ingredient_id"};
      const std::string id = *o.id;
      // The baseline takes the values that were sent, not the reply. The fields read through *
      // were all set in the body above.
      return r->api->menu().patch_option(body, id).then([weak, id, body](const api::GroupOptionOut&) {
        auto r2 = weak.lock();
        if (auto* s = stored_option(*r2->base, id)) {
          s->is_active = *body.is_active;
          s->is_default = *body.is_default;
          s->name = *body.name;
          s->name_translations = *body.name_translations;
          s->price = *body.price;
          s->replaces_ingredient_id = body.replaces_ingredient_id;
          s->sort = *body.sort;
        }
        return Done{};
      });
    });
    // A step of its own, since a new option has no id until the step before it has finished.
    run->steps.push_back([weak, i]() -> Future<Done> {
      auto r = weak.lock();
      const OptionDraft& o = r->draft.options[i];
      const auto fresh = option_recipe_lines(r->draft.effect, o.lines, o.swap_ingredient_id, r->context.unit_of);
      const auto old = old_recipe(*r->base, *o.id, r->context.unit_of);
      // Equal signatures mean no call. A new option without lines is skipped this way, while a
      // recipe emptied in the form differs from the old one and is sent as an empty list.
      if (recipe_sig(fresh) == recipe_sig(old)) return Future<Done>::ready(Done{});
      std::vector<api::OptionRecipeLineInput> body;
      for (const auto& l : fresh) {
        api::OptionRecipeLineInput line{
            .ingredient_id = l.ingredient_id, .quantity = l.quantity, .size_label = l.size_label, .unit = l.unit};
        line.explicit_nulls = {"size_label"};
        body.push_back(std::move(line));
      }
      const std::string id = *o.id;
      return r->api->menu().put_option_recipe(body, id).then(
          [weak, id, fresh](const std::vector<api::OptionRecipeLineInput>&) {
            // Remembered so that a later save with this baseline compares against what was written
            // rather than the seeded recipe.
            if (auto r2 = weak.lock()) r2->base->written_recipes[id] = fresh;
            return Done{};
          });
    });
  }

  // The first step starts before this function returns. The local pointer keeps the run alive
  // until then, and the completion callbacks do so afterwards.
  run_save_from(run, 0);
  return run->done.future();
}

}  // namespace palvo::app::menu
