/*
 * Converts the service's menu item record into editable drafts, and the drafts back into the
 * requests that save them. The drafts hold prices and quantities as text, as an edit field does,
 * so reading them as numbers is left to the validation and payload steps. The signature functions
 * reduce a draft to a JSON string, so two states can be compared by comparing strings.
 * validate_studio has to pass before payloads are built, because the payload functions put a
 * substitute in place of text they cannot read.
 */
#include "studio/studio_draft.h"

#include "palvo/app/catalog/menu_text.h"
#include "palvo/json.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace palvo::app::menu {
namespace {

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  // Text made only of blanks has no first character to keep and becomes empty, which the callers
  // treat as not filled in.
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

Json text_or_null(const std::optional<std::string>& v) {
  return v ? Json(*v) : Json();
}

// Stable order by `sort` (equal sorts keep the record's order).
template <typename T>
std::vector<const T*> by_sort(const std::vector<T>& list) {
  // Sorts pointers, not copies, so the result is usable only as long as the list it came from.
  std::vector<const T*> out;
  for (const auto& e : list) out.push_back(&e);
  std::stable_sort(out.begin(), out.end(), [](const T* a, const T* b) { return a->sort < b->sort; });
  return out;
}

// A quantity the service wrote ("240.000 ml") as an edit field holds it.
std::string quantity_text(const std::string& text) {
  const double n = leading_number(text);
  // Text without a finite leading number leaves the field empty, so the field never shows the text
  // of a NaN.
  return std::isfinite(n) ? js_number_text(n) : std::string();
}

// A missing or unknown source counts as the size's own line, the kind whose quantity
// validate_studio checks.
LineSource source_of(const std::optional<std::string>& s) {
  if (s == "base") return LineSource::base;
  if (s == "rule") return LineSource::rule;
  if (s == "linked") return LineSource::linked;
  return LineSource::own;
}

std::optional<std::string> trimmed_or_none(const std::string& s) {
  std::string t = trim(s);
  if (t.empty()) return std::nullopt;
  return t;
}

}  // namespace

// The fields are written as JSON, so quoting keeps their borders apart: "ab" with "c" differs from
// "a" with "bc". Nothing is trimmed, so an added space changes the signature.
std::string ItemDraft::sig() const {
  Json a = Json::array();
  a.push(name);
  a.push(name_ar);
  a.push(description);
  a.push(description_ar);
  a.push(category_id);
  a.push(is_active);
  Json outer = Json::array();
  outer.push(std::move(a));
  return json::write(outer);
}

// No list means that every option is offered, while an empty list means that none is. The two must
// not be mixed up.
bool AttachDraft::offers(const std::string& option_id) const {
  if (!included_option_ids) return true;
  return std::find(included_option_ids->begin(), included_option_ids->end(), option_id) !=
         included_option_ids->end();
}

// Counts the group's options, not the list's entries, so an id in the list that matches no option
// adds nothing.
int64_t AttachDraft::offered_count() const {
  int64_t n = 0;
  for (const auto& o : options) n += offers(o.id) ? 1 : 0;
  return n;
}

// Returns a changed copy and leaves this draft as it was.
AttachDraft AttachDraft::toggle(const std::string& option_id) const {
  std::vector<std::string> ids;
  if (included_option_ids) {
    ids = *included_option_ids;
  } else {
    // Without a list all options are offered, so the full list is written out before one can be
    // taken from it.
    for (const auto& o : options) ids.push_back(o.id);
  }
  if (std::find(ids.begin(), ids.end(), option_id) != ids.end()) {
    std::erase(ids, option_id);
  } else {
    ids.push_back(option_id);
  }
  AttachDraft out = *this;
  // A full list goes back to "no list", so switching an option off and on again restores the first
  // state. With options a, b, c and no list, toggling b gives {a, c}; toggling it again gives
  // three ids, and the list is dropped. Comparing sizes relies on the ids being distinct and
  // belonging to this group.
  if (ids.size() == options.size()) {
    out.included_option_ids.reset();
  } else {
    out.included_option_ids = std::move(ids);
  }
  return out;
}

ItemDraft to_item_draft(const api::StudioAggregate& r) {
  ItemDraft d;
  d.name = r.name;
  if (r.name_translations.is_object()) {
    // An Arabic name that is absent or not text leaves the field empty.
    if (const Json* ar = r.name_translations.find("ar"); ar && ar->is_string()) d.name_ar = ar->text();
  }
  d.description = r.description.value_or("");
  d.category_id = r.category_id.value_or("");
  d.is_active = r.is_active;
  return d;
}

std::vector<SizeBlock> to_size_blocks(const api::StudioAggregate& r) {
  std::vector<const api::SizeOut*> active;
  for (const auto* s : by_sort(r.sizes)) {
    // Inactive sizes get no block, so they take no part in the signatures, the validation or the
    // payloads built from these blocks.
    if (s->is_active) active.push_back(s);
  }
  std::vector<SizeBlock> out;
  for (const auto* s : active) {
    SizeBlock b;
    // A loaded size uses its id as key; recipe_sigs and with_blocks find a size by that key, not
    // by its label or position.
    b.block.key = s->id;
    b.block.id = s->id;
    b.block.label = s->label;
    b.block.base_id = s->base_id;
    for (const auto& l : s->recipe) {
      b.block.lines.push_back(GridLine{l.ingredient_id, quantity_text(l.usable_quantity), l.unit, source_of(l.source)});
    }
    b.price = egp_text(s->price);
    b.loaded_label = s->label;
    // Copied from the formatted price rather than formatted again, so an untouched price equals
    // its loaded text exactly.
    b.loaded_price = b.price;
    b.saved_cost = std::make_pair(s->cost_incomplete, s->cost_piastres);
    out.push_back(std::move(b));
  }
  return out;
}

std::vector<AttachDraft> to_attach_drafts(const api::StudioAggregate& r) {
  std::vector<AttachDraft> out;
  for (const auto* g : by_sort(r.modifier_groups)) {
    AttachDraft d;
    d.group_id = g->group_id;
    d.name = g->name;
    d.legacy_addon_type = g->legacy_addon_type;
    d.selection_type = g->selection_type;
    d.min = g->min;
    d.max = g->max;
    d.is_required = g->is_required;
    // Collects the offered ids in the record's option order while the options are copied.
    std::vector<std::string> included;
    for (const auto& o : g->options) {
      AttachOption a{.id = o.id, .name = o.name, .price = o.price};
      for (const auto& l : o.recipe) a.lines.push_back({l.ingredient_name, l.usable_quantity, l.unit});
      a.cost_piastres = o.cost_piastres;
      a.cost_incomplete = o.cost_incomplete;
      if (o.included) included.push_back(o.id);
      d.options.push_back(std::move(a));
    }
    // A list is kept only if some option is left out: two of three gives a list, three of three
    // gives none. A group without options also gets none, as 0 equals 0.
    if (included.size() != g->options.size()) d.included_option_ids = std::move(included);
    out.push_back(std::move(d));
  }
  return out;
}

std::vector<OptionRow> to_option_rows(const api::StudioAggregate& r) {
  std::vector<OptionRow> out;
  for (const auto& o : r.options) {
    OptionRow row;
    row.id = o.id;
    row.name = o.name;
    row.is_active = o.is_active;
    row.price = egp_text(o.price);
    // A row holds one ingredient, taken from the first recipe line. With no recipe the ingredient
    // stays empty, which options_payload sends as an empty recipe.
    if (!o.recipe.empty()) {
      row.ingredient_id = o.recipe.front().ingredient_id;
      row.quantity = quantity_text(o.recipe.front().usable_quantity);
      row.unit = o.recipe.front().unit;
    }
    out.push_back(std::move(row));
  }
  return out;
}

std::vector<StepDraft> to_step_drafts(const api::StudioAggregate& r, const std::vector<api::RecipeStepPreset>& presets) {
  std::map<std::string, const api::RecipeStepPreset*> by_slug;
  // The map points into the presets passed in and is used only during this call. If a slug occurs
  // twice, the first preset is kept.
  for (const auto& p : presets) by_slug.emplace(p.slug, &p);
  std::vector<StepDraft> out;
  for (const auto& s : r.recipe_steps) {
    StepDraft d;
    if (s.kind == "preset") {
      d.kind = "preset";
      d.preset_slug = s.preset_slug;
      // A step whose preset is not in the list is still kept, with its slug and its whole note.
      const auto it = by_slug.find(s.preset_slug.value_or(""));
      const api::RecipeStepPreset* p = it == by_slug.end() ? nullptr : it->second;
      const auto own = [](const std::optional<std::string>& note, const std::optional<std::string>& preset_note,
                          bool known) {
        if (!note || note->empty()) return std::string();
        // A note equal to the preset's is not the step's own, so the field stays empty. If the
        // preset says "Stir well", a step with the same note shows nothing, while "Stir twice" is
        // shown.
        if (known && note == preset_note) return std::string();
        return *note;
      };
      d.note = own(s.note, p ? p->note : std::nullopt, p != nullptr);
      d.note_ar = own(s.note_ar, p ? p->note_ar : std::nullopt, p != nullptr);
    } else {
      d.kind = "custom";
      d.title = s.name;
      // An Arabic name identical to the main name is treated as not given, so the field is empty
      // instead of repeating the title.
      d.title_ar = s.name_ar == s.name ? std::string() : s.name_ar;
      d.note = s.note.value_or("");
      d.note_ar = s.note_ar.value_or("");
    }
    out.push_back(std::move(d));
  }
  return out;
}

// Builds the draft for a group from its own record rather than from an item's. No option list is
// set, so all its options start as offered, and recipe lines and costs are not filled in here.
AttachDraft attach_from_group(const api::GroupOut& g) {
  AttachDraft d;
  d.group_id = g.id;
  d.name = g.name;
  d.legacy_addon_type = g.legacy_addon_type;
  d.selection_type = g.selection_type;
  d.min = g.min_selections;
  d.max = g.max_selections;
  d.is_required = g.is_required;
  for (const auto& o : g.options) d.options.push_back(AttachOption{.id = o.id, .name = o.name, .price = o.price});
  return d;
}

// Covers labels, prices and their order only. Recipe changes show in recipe_sigs, so the two can
// be compared separately.
std::string sizes_sig(const std::vector<SizeBlock>& sizes) {
  Json out = Json::array();
  for (const auto& s : sizes) {
    Json a = Json::array();
    a.push(s.block.label);
    a.push(s.price);
    out.push(std::move(a));
  }
  return json::write(out);
}

std::string modifiers_sig(const std::vector<AttachDraft>& attachments) {
  Json out = Json::array();
  for (const auto& d : attachments) {
    Json a = Json::array();
    a.push(d.group_id);
    a.push(d.min);
    // No maximum is written as null, which keeps it apart from a maximum of 0.
    a.push(d.max ? Json(*d.max) : Json());
    a.push(d.is_required);
    if (d.included_option_ids) {
      auto ids = *d.included_option_ids;
      // Toggling an option off and on can move its id to the end of the list. Sorting a copy makes
      // {a, c, b} and {a, b, c} give the same signature.
      std::sort(ids.begin(), ids.end());
      Json list = Json::array();
      for (auto& id : ids) list.push(std::move(id));
      a.push(std::move(list));
    } else {
      // Null stands for "all offered" and differs from the empty array of a group that offers
      // none.
      a.push(Json());
    }
    out.push(std::move(a));
  }
  return json::write(out);
}

std::string options_sig(const std::vector<OptionRow>& options) {
  Json out = Json::array();
  for (const auto& o : options) {
    Json a = Json::array();
    // A row without an id is written with null, so it differs from a row with the same content
    // that has one.
    a.push(text_or_null(o.id));
    a.push(o.name);
    a.push(o.price);
    a.push(o.is_active);
    a.push(o.ingredient_id);
    a.push(o.quantity);
    a.push(o.unit);
    out.push(std::move(a));
  }
  return json::write(out);
}

// Text is trimmed here as it is in steps_payload, so adding blanks around a title or note does not
// count as a change. The order of the steps does.
std::string steps_sig(const std::vector<StepDraft>& steps) {
  Json out = Json::array();
  for (const auto& s : steps) {
    Json a = Json::array();
    a.push(trim(s.kind));
    a.push(s.preset_slug ? Json(trim(*s.preset_slug)) : Json());
    a.push(trim(s.title));
    a.push(trim(s.title_ar));
    a.push(trim(s.note));
    a.push(trim(s.note_ar));
    out.push(std::move(a));
  }
  return json::write(out);
}

// One signature per size, found by block key, so a change can be traced to the size whose recipe
// it touches.
std::map<std::string, std::string> recipe_sigs(const std::vector<SizeBlock>& sizes) {
  std::map<std::string, std::string> out;
  for (const auto& s : sizes) out[s.block.key] = own_recipe_sig(s.block.lines);
  return out;
}

GridBlocks blocks_of(const std::vector<SizeBlock>& sizes) {
  GridBlocks out;
  for (const auto& s : sizes) out.push_back(s.block);
  return out;
}

// The counterpart of blocks_of: only the lines are taken back, matched by key, so label, price and
// ids stay as they are in the sizes. A size without a matching block keeps its lines, and a block
// without a matching size is ignored.
std::vector<SizeBlock> with_blocks(std::vector<SizeBlock> sizes, const GridBlocks& blocks) {
  for (auto& s : sizes) {
    for (const auto& b : blocks) {
      if (b.key == s.block.key) s.block.lines = b.lines;
    }
  }
  return sizes;
}

// A price is the number its text starts with ("12.5 EGP" is 12.5).
std::optional<int64_t> studio_piastres(const std::string& text) {
  const double n = js_parse_float(text);
  // A negative price is refused like an unreadable one: "-3" and "abc" both give no value, while
  // "0" is a valid price.
  if (!std::isfinite(n) || n < 0) return std::nullopt;
  return egp_text_to_piastres(text);
}

api::UpdateMenuItemRequest item_payload(const ItemDraft& item, bool remove_image) {
  api::UpdateMenuItemRequest r;
  if (!item.category_id.empty()) {
    r.category_id = item.category_id;
  } else {
    // An emptied category is sent as an explicit null, which clears it; merely leaving the field
    // unset would not express that.
    r.explicit_nulls.insert("category_id");
  }
  if (!item.description.empty()) {
    r.description = item.description;
  } else {
    r.explicit_nulls.insert("description");
  }
  // The studio record carries no Arabic description: an empty one is not
  // sent, so the stored one is kept unless the user typed a new one.
  if (!item.description_ar.empty()) {
    Json t = Json::object();
    t.add("ar", item.description_ar);
    r.description_translations = std::move(t);
  }
  // Only a removal is expressed here; without it the image is not mentioned in the request.
  if (remove_image) r.explicit_nulls.insert("image_url");
  r.is_active = item.is_active;
  r.name = item.name;
  // Unlike the Arabic description, this object is sent even when empty, so an Arabic name the user
  // deleted is not silently left out of the request.
  Json names = Json::object();
  if (!item.name_ar.empty()) names.add("ar", item.name_ar);
  r.name_translations = std::move(names);
  return r;
}

api::PutSizesRequest sizes_payload(const std::vector<SizeBlock>& sizes) {
  api::PutSizesRequest r;
  // The position in the list becomes the sort value, counted from 0, whatever order values the
  // record had.
  int64_t i = 0;
  for (const auto& s : sizes) {
    r.sizes.push_back(api::SizeInput{.is_active = true,
                                     .label = trim(s.block.label),
                                     .price = studio_piastres(s.price).value_or(0),
                                     .sort = i++});
  }
  return r;
}

api::PutRecipeRequest recipe_payload(const std::vector<GridLine>& lines) {
  api::PutRecipeRequest r;
  // own_payload chooses the lines and turns their quantities into numbers; its result is copied
  // here field by field.
  for (const auto& l : own_payload(lines)) {
    r.lines.push_back(api::RecipeLineInput{.ingredient_id = l.ingredient_id, .quantity = l.quantity, .unit = l.unit});
  }
  return r;
}

api::PutRecipeStepsRequest steps_payload(const std::vector<StepDraft>& steps) {
  api::PutRecipeStepsRequest r;
  for (const auto& s : steps) {
    api::RecipeStepInput in;
    // Any kind other than "preset" is sent as "custom", the same split that validate_studio uses
    // to require a title.
    in.kind = s.kind == "preset" ? "preset" : "custom";
    in.note = trimmed_or_none(s.note);
    in.note_ar = trimmed_or_none(s.note_ar);
    // Listed whether or not a note is set, so that a blank note, which trimmed_or_none turns into
    // no value, can be sent as null.
    in.explicit_nulls = {"note", "note_ar"};
    if (in.kind == "preset") {
      in.preset_slug = s.preset_slug ? trimmed_or_none(*s.preset_slug) : std::nullopt;
      // Each kind names only its own fields: a preset step sends no titles, and a custom step
      // sends no slug.
      in.explicit_nulls.insert("preset_slug");
    } else {
      in.title = trimmed_or_none(s.title);
      in.title_ar = trimmed_or_none(s.title_ar);
      in.explicit_nulls.insert("title");
      in.explicit_nulls.insert("title_ar");
    }
    r.steps.push_back(std::move(in));
  }
  return r;
}

api::PutModifierGroupsRequest modifiers_payload(const std::vector<AttachDraft>& attachments) {
  api::PutModifierGroupsRequest r;
  int64_t i = 0;
  for (const auto& d : attachments) {
    api::GroupAttachInput in;
    in.group_id = d.group_id;
    in.included_option_ids = d.included_option_ids;
    // Required flag and minimum are sent for each group, even when they equal the group's own
    // settings.
    in.is_required_override = d.is_required;
    in.max_override = d.max;
    in.min_override = d.min;
    in.sort = i++;
    // Both may have no value with a meaning of its own: no list offers all options, and no maximum
    // sets no upper limit.
    in.explicit_nulls = {"included_option_ids", "max_override"};
    r.groups.push_back(std::move(in));
  }
  return r;
}

api::PutItemOptionsRequest options_payload(const std::vector<OptionRow>& options) {
  api::PutItemOptionsRequest r;
  for (const auto& o : options) {
    api::ItemOptionInput in;
    in.id = o.id;
    in.is_active = o.is_active;
    in.name = trim(o.name);
    in.price = studio_piastres(o.price).value_or(0);
    // Three cases: no ingredient sends an empty recipe, an ingredient with a readable quantity
    // sends one line, and an unreadable quantity sends null. validate_studio refuses the last case
    // before a save.
    if (o.ingredient_id.empty()) {
      in.recipe = std::vector<api::OptionRecipeLineInput>{};
    } else if (const double q = js_parse_float(o.quantity); std::isfinite(q)) {
      in.recipe = std::vector<api::OptionRecipeLineInput>{{.ingredient_id = o.ingredient_id, .quantity = q, .unit = o.unit}};
    } else {
      in.explicit_nulls.insert("recipe");
    }
    r.options.push_back(std::move(in));
  }
  return r;
}

// Stops at the first problem, in the order name, sizes, steps, options, groups, and returns
// nothing when all pass. The drafts are only read, never corrected.
std::optional<StudioProblem> validate_studio(const std::vector<SizeBlock>& sizes, const ItemDraft& item,
                                             const std::vector<OptionRow>& options,
                                             const std::vector<StepDraft>& steps,
                                             const std::vector<AttachDraft>& attachments) {
  // Builds a problem whose message has one named argument, so the text can say which size, option
  // or group is meant.
  const auto named = [](const char* key, const char* arg, const std::string& value) {
    StudioProblem p{key};
    p.args.add(arg, value);
    return p;
  };
  if (trim(item.name).empty()) return StudioProblem{"menu.studio.validate.nameRequired"};
  std::set<std::string> labels;
  for (const auto& s : sizes) {
    const std::string label = trim(s.block.label);
    if (label.empty()) return StudioProblem{"menu.studio.validate.sizeLabel"};
    // Labels are compared after trimming but with case kept: "Small" and "Small " clash, "Small"
    // and "small" do not.
    if (!labels.insert(label).second) return named("menu.studio.validate.sizeLabelDup", "label", label);
    // A single-size item has no size of its own to name: its price is the item's.
    if (!studio_piastres(s.price))
      return named("menu.studio.validate.priceFor", "name", label == "one_size" ? trim(item.name) : label);
    // A quantity that reads as no number would leave its line out of the
    // recipe the save sends: the save holds instead, naming the size.
    for (const auto& l : s.block.lines) {
      // Only the size's own lines with an ingredient key are checked; lines from a base, rule or
      // link are passed over, as are rows with no key yet.
      if (l.source == LineSource::own && !l.key.empty() && unread_quantity(l.quantity))
        return named("menu.studio.validate.quantityFor", "size", label == "one_size" ? trim(item.name) : label);
    }
  }
  for (const auto& s : steps) {
    // A title in either language is enough, and a preset step needs none because its slug
    // identifies it.
    if (s.kind != "preset" && trim(s.title).empty() && trim(s.title_ar).empty()) {
      return StudioProblem{"menu.studio.validate.stepName"};
    }
  }
  for (const auto& o : options) {
    const std::string name = trim(o.name);
    if (name.empty()) return StudioProblem{"menu.studio.validate.optionName"};
    if (!studio_piastres(o.price)) return named("menu.studio.validate.priceFor", "name", name);
    // An ingredient whose quantity reads as no number would be sent as no
    // deduction at all: the save holds instead.
    if (!o.ingredient_id.empty() && !std::isfinite(js_parse_float(o.quantity)))
      return named("menu.studio.validate.optionQuantity", "name", name);
  }
  // A pick rule no customer could meet is refused before it reaches the till.
  for (const auto& a : attachments) {
    if (a.min_typed || a.max_typed) return named("menu.studio.validate.groupCount", "name", a.name);
    // A minimum of 2 with a maximum of 1 is refused; without a maximum there is nothing to
    // compare.
    if (a.max && *a.max < a.min) return named("menu.studio.validate.groupMaxBelowMin", "name", a.name);
    // Applies only when a pick is demanded: a required group with two options and an empty list
    // offers 0 and is refused. An optional group may offer none, and a group that has no options
    // at all is let through.
    if ((a.is_required || a.min > 0) && !a.options.empty() && a.offered_count() == 0) {
      return named("menu.studio.validate.groupNoOptions", "name", a.name);
    }
  }
  return std::nullopt;
}

}  // namespace palvo::app::menu
