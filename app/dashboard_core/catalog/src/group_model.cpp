/*
 * Turns a stored option group into editable form text, checks that text, and turns it back into
 * wire values. seed_group_draft builds the draft, validate_group reports problems under dotted
 * field keys, and pick_rule, option_price_piastres and option_recipe_lines give the values a save
 * sends. An option keeps its recipe as flat lines and, when it varies by size, also as a grid;
 * setting the grid rebuilds the lines. Typed numbers stay text until typed_number reads them, so
 * unfinished input survives in the draft. The last functions choose badge keys, names and order
 * for lists of groups.
 */
#include "palvo/app/catalog/group_model.h"
#include "palvo/numbers.h"

#include "palvo/app/catalog/label_model.h"
#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/catalog/menu_trim.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

namespace palvo::app::menu {

namespace {

// A typed decimal, read whole as js_number reads it: blank text is 0,
// unreadable text NaN.
double typed_number(const std::string& text) { return js_number(menu_trimmed(text)); }

}  // namespace

// Gives the words that group_effect reads back, so the two must change together. The return after
// the switch covers a value outside the enumerators.
const char* effect_name(GroupEffect e) {
  switch (e) {
    case GroupEffect::none:
      return "none";
    case GroupEffect::adds:
      return "adds";
    case GroupEffect::swaps:
      return "swaps";
  }
  return "adds";
}

// Whatever is not milk counts as beans, here and in swap_category_slug, so a third target would
// need its own case in both.
const char* swap_legacy_type(SwapTarget t) {
  return t == SwapTarget::milk ? "milk_type" : "coffee_type";
}
const char* swap_category_slug(SwapTarget t) {
  return t == SwapTarget::milk ? "milk" : "coffee_bean";
}

// The number is written for upTo alone: {upTo, 3} gives "upTo(3)", while the max of the other
// kinds is left out.
std::string PickRule::text() const {
  switch (kind) {
    case PickKind::exactlyOne:
      return "exactlyOne";
    case PickKind::any:
      return "any";
    case PickKind::upTo:
      return "upTo(" + std::to_string(max) + ")";
  }
  return "any";
}

// ---- Options ------------------------------------------------------------------------------------

OptionDraft OptionDraft::with_lines(std::string key, std::vector<OptionLineDraft> lines) {
  OptionDraft o;
  o.key = std::move(key);
  // Worked out before lines is moved from, since the contents of a moved-from vector can't be
  // relied on. One line with a size label is enough.
  o.labelled = std::any_of(lines.begin(), lines.end(), [](const OptionLineDraft& l) { return has_text(l.size_label); });
  o.lines = std::move(lines);
  return o;
}

// Starts with the given sizes and appends each further label the lines use, once, in line order.
// Sizes S, M with lines for L, M, L give S, M, L, so a line whose size is missing from the list
// still gets a column.
std::vector<std::string> OptionDraft::column_labels(const std::vector<std::string>& size_labels,
                                                    const std::vector<OptionLineDraft>& lines) {
  std::vector<std::string> out = size_labels;
  for (const auto& l : lines) {
    if (has_text(l.size_label) && std::find(out.begin(), out.end(), *l.size_label) == out.end()) {
      out.push_back(*l.size_label);
    }
  }
  return out;
}

GridBlocks OptionDraft::seed_blocks(const std::vector<std::string>& size_labels, const std::string& all_sizes) const {
  std::vector<LabelLine> label_lines;
  for (const auto& l : lines) label_lines.push_back(LabelLine{l.ingredient_id, l.quantity, l.size_label, l.unit});
  return to_label_blocks(label_lines, column_labels(size_labels, lines), all_sizes);
}

GridBlocks OptionDraft::current_blocks(const std::vector<std::string>& size_labels,
                                       const std::string& all_sizes) const {
  // A stored grid wins over the lines because it can hold cell text that reads as no number and so
  // has no line of its own. A grid seeded here is handed out but not stored.
  return blocks ? *blocks : seed_blocks(size_labels, all_sizes);
}

// Rebuilds the flat lines from the grid so that checks, cost and recipe all see the edit.
// Quantities become text again because lines hold typed text. The grid has to be read before it is
// moved into blocks.
void OptionDraft::set_blocks(GridBlocks b) {
  lines.clear();
  for (const auto& l : from_label_blocks(b)) {
    lines.push_back(OptionLineDraft{l.ingredient_id, js_number_text(l.quantity), l.unit, l.size_label});
  }
  blocks = std::move(b);
}

void OptionDraft::toggle_per_size(bool on, const std::vector<std::string>& size_labels, const std::string& all_sizes) {
  labelled = on;
  if (on) {
    // Lines without an ingredient go first, so that the grid seeded next is not given any.
    std::erase_if(lines, [](const OptionLineDraft& l) { return l.ingredient_id.empty(); });
    blocks = seed_blocks(size_labels, all_sizes);
  } else {
    // Going back drops the grid and the lines tied to a size. With lines for S, for M and one
    // unlabelled, just the unlabelled one stays, as the recipe for all sizes.
    blocks.reset();
    std::erase_if(lines, [](const OptionLineDraft& l) { return has_text(l.size_label); });
  }
}

// ---- Group --------------------------------------------------------------------------------------

int64_t GroupDraft::up_to_count() const {
  // The count is cut toward zero: "2.9" gives 2 and "0.5" gives 0. Blank, unreadable, infinite or
  // huge text also gives 0, which validate_group refuses when the rule is upTo.
  const double n = typed_number(up_to);
  if (!std::isfinite(n)) return 0;
  // The bound keeps the cast below inside int64_t; converting a double outside that range is
  // undefined behaviour.
  if (std::fabs(n) > 1e15) return 0;
  return static_cast<int64_t>(n);
}

PickRule GroupDraft::pick_rule() const {
  return form_pick_rule(effect, pick, up_to_count());
}

// True when at most one option can be picked. A typed maximum of "1.8" counts too, since
// up_to_count cuts it to 1.
bool GroupDraft::single_choice() const {
  return effect == GroupEffect::swaps || pick == PickKind::exactlyOne ||
         (pick == PickKind::upTo && up_to_count() == 1);
}

// Turning a default on in a single-choice group clears the others. Turning one off picks no
// replacement, so a group may have no default, and an index past the end is ignored.
void GroupDraft::set_default(size_t index, bool flag) {
  if (index >= options.size()) return;
  options[index].is_default = flag;
  if (!flag || !single_choice()) return;
  for (size_t i = 0; i < options.size(); ++i) {
    if (i != index) options[i].is_default = false;
  }
}

// validate_group copies these strings into its errors without reading them, so a caller may pass
// keys or finished text.
GroupMessages group_message_keys() {
  return GroupMessages{.required = "common.requiredField",
                       .max_at_least_one = "menu.groups.editor.maxAtLeastOne",
                       .swap_needs_ingredient = "menu.groups.editor.swapNeedsIngredient",
                       .swap_needs_category = "menu.groups.editor.swapNeedsCategory",
                       .duplicate_ingredient = "menu.groups.editor.duplicateIngredient",
                       .qty_positive = "menu.groups.editor.qtyPositive",
                       .price_min = "menu.groups.editor.priceMin",
                       .not_a_number = "menu.groups.editor.notANumber",
                       .price_too_large = "menu.priceTooLarge"};
}

namespace GroupField {
// The index is the option's position in the draft, as in "options.2.name", so errors must be
// worked out again once options are moved or removed. validate_group starts its line keys with the
// same "options.2".
std::string option_name(size_t i) {
  return "options." + std::to_string(i) + ".name";
}
std::string option_price(size_t i) {
  return "options." + std::to_string(i) + ".price";
}
std::string option_swap(size_t i) {
  return "options." + std::to_string(i) + ".swap_ingredient_id";
}
std::string option_grid(size_t i) {
  return "options." + std::to_string(i) + ".grid";
}
}  // namespace GroupField

// ---- Wire mappings ------------------------------------------------------------------------------

bool is_swap_type(const std::optional<std::string>& legacy_type) {
  // A missing legacy type is not a swap type. save_group leaves it out when it creates a swaps
  // group, so callers have to look at the effect as well.
  return legacy_type && (*legacy_type == "milk_type" || *legacy_type == "coffee_type");
}

GroupEffect legacy_type_to_effect(const std::optional<std::string>& legacy_type, bool has_recipe) {
  if (is_swap_type(legacy_type)) return GroupEffect::swaps;
  return has_recipe ? GroupEffect::adds : GroupEffect::none;
}

// A known effect word decides alone, so "none" holds even when options have recipes. A missing or
// unknown word falls through to what the legacy type and recipes suggest.
GroupEffect group_effect(bool has_recipe, const std::optional<std::string>& effect,
                         const std::optional<std::string>& legacy_type) {
  if (effect) {
    if (*effect == "none") return GroupEffect::none;
    if (*effect == "adds") return GroupEffect::adds;
    if (*effect == "swaps") return GroupEffect::swaps;
  }
  return legacy_type_to_effect(legacy_type, has_recipe);
}

// Makes a slug that is not in used: "Extra Shots!" gives "extra_shots", or "extra_shots_2" if that
// is taken. A slug that is milk or coffee, or begins with either and "_", becomes "extra", which
// keeps it clear of the two swap types.
std::string effect_to_legacy_type(GroupEffect effect, const std::string& name, const std::vector<std::string>& used) {
  if (effect == GroupEffect::swaps) return "milk_type";
  std::string slug;
  bool gap = false;
  for (char ch : menu_trimmed(name)) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes of 0x80 and up are read as 0 and count as a gap, so a name written wholly in Arabic
    // leaves an empty slug and ends as "extra".
    const char lower = static_cast<char>(std::tolower(c < 0x80 ? c : 0));
    if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) {
      if (gap && !slug.empty()) slug += '_';
      gap = false;
      slug += lower;
    } else {
      gap = true;
    }
  }
  // Leading and trailing runs leave no "_": a gap is written only between kept characters.
  const bool milk_or_coffee = slug == "milk" || slug == "coffee" || slug.rfind("milk_", 0) == 0 ||
                              slug.rfind("coffee_", 0) == 0;
  if (slug.empty() || is_swap_type(slug) || milk_or_coffee) slug = "extra";
  auto taken = [&](const std::string& s) { return std::find(used.begin(), used.end(), s) != used.end(); };
  if (!taken(slug)) return slug;
  // Numbering starts at 2 and ends because used is finite: with "extra" and "extra_2" taken, the
  // result is "extra_3".
  for (int n = 2;; ++n) {
    const std::string next = slug + "_" + std::to_string(n);
    if (!taken(next)) return next;
  }
}

PickRule selection_to_pick_rule(bool is_required, std::optional<int64_t> max_selections, int64_t min_selections,
                                const std::string& selection_type) {
  // A maximum of 1 is exactlyOne when a pick is required or the minimum is above 0, otherwise upTo
  // 1. An empty maximum doesn't equal 1, so it passes on to the next test, where the selection
  // type decides.
  if (max_selections == 1 && (is_required || min_selections > 0)) return {PickKind::exactlyOne, 1};
  if (!max_selections) return selection_type == "single" ? PickRule{PickKind::upTo, 1} : PickRule{PickKind::any, 0};
  return {PickKind::upTo, *max_selections};
}

// The swaps effect overrides the chosen kind. n passes through unchecked: validate_group refuses a
// count below 1 and pick_rule_to_selection raises it to 1.
PickRule form_pick_rule(GroupEffect effect, PickKind pick, int64_t n) {
  if (effect == GroupEffect::swaps || pick == PickKind::exactlyOne) return {PickKind::exactlyOne, 1};
  if (pick != PickKind::upTo) return {PickKind::any, 0};
  return {PickKind::upTo, n};
}

// Reverse of selection_to_pick_rule: upTo 3 becomes not required, maximum 3, minimum 0, "multi",
// and reads back as upTo 3. upTo 1 is "single" but not required, which keeps it apart from
// exactlyOne.
WireSelection pick_rule_to_selection(const PickRule& rule) {
  switch (rule.kind) {
    case PickKind::exactlyOne:
      return {true, 1, 1, "single"};
    case PickKind::upTo: {
      const int64_t max = rule.max > 0 ? rule.max : 1;
      return {false, max, 0, max == 1 ? "single" : "multi"};
    }
    case PickKind::any:
      return {false, std::nullopt, 0, "multi"};
  }
  return {false, std::nullopt, 0, "multi"};
}

// ---- Seeding ------------------------------------------------------------------------------------

std::optional<GroupDraft> seed_group_draft(const api::GroupOut* group,
                                           const std::vector<api::IngredientCategory>* categories) {
  if (!group) return GroupDraft{};
  const bool swap_like = group->effect == "swaps" || is_swap_type(group->legacy_addon_type);
  // An empty result means the draft can't be seeded yet: the swap category has to be found by slug
  // and the category list isn't there. Seeding anyway would leave the category blank, so the
  // caller needs to try again with the list.
  if (swap_like && !has_text(group->swap_category_id) && !categories) return std::nullopt;

  // Matters just for a group whose effect word is missing or unknown; group_effect ignores it
  // otherwise.
  const bool has_recipe = std::any_of(group->options.begin(), group->options.end(),
                                      [](const api::GroupOptionOut& o) { return o.recipe && !o.recipe->empty(); });
  const PickRule rule = selection_to_pick_rule(group->is_required, group->max_selections, group->min_selections,
                                               group->selection_type);
  GroupDraft d;
  d.pick = rule.kind;
  // The other kinds get "1", so switching the form to upTo starts from a count that passes the
  // check.
  d.up_to = rule.kind == PickKind::upTo ? std::to_string(rule.max) : "1";
  std::optional<std::string> slug;
  if (group->legacy_addon_type == "coffee_type") slug = swap_category_slug(SwapTarget::beans);
  if (group->legacy_addon_type == "milk_type") slug = swap_category_slug(SwapTarget::milk);
  // A stored category id wins. Otherwise the legacy type is looked up by slug, "milk_type" finding
  // the first category whose slug is "milk".
  if (group->swap_category_id) {
    d.swap_category_id = *group->swap_category_id;
  } else if (slug && categories) {
    for (const auto& c : *categories) {
      if (c.slug == *slug) {
        d.swap_category_id = c.id;
        break;
      }
    }
  }
  d.name = group->name;
  d.name_ar = ar_of(&group->name_translations);
  d.is_active = group->is_active;
  d.effect = group_effect(has_recipe, group->effect, group->legacy_addon_type);

  std::vector<api::GroupOptionOut> options = group->options;
  // Works on a copy because the group is const. Options with equal sort keep their stored order.
  std::stable_sort(options.begin(), options.end(),
                   [](const api::GroupOptionOut& a, const api::GroupOptionOut& b) { return a.sort < b.sort; });
  for (const auto& o : options) {
    std::vector<OptionLineDraft> lines;
    if (o.recipe) {
      for (const auto& r : *o.recipe) {
        lines.push_back(OptionLineDraft{r.ingredient_id, js_number_text(r.quantity), r.unit, r.size_label});
      }
    }
    OptionDraft od = OptionDraft::with_lines(o.id, std::move(lines));
    od.id = o.id;
    od.name = o.name;
    od.name_ar = ar_of(&o.name_translations);
    od.price = egp_text(o.price);
    od.is_active = o.is_active;
    od.is_default = o.is_default;
    // Without a replacement id the first recipe line's ingredient is taken, so a swap stored just
    // as a recipe still shows its choice.
    if (o.replaces_ingredient_id) {
      od.swap_ingredient_id = *o.replaces_ingredient_id;
    } else if (o.recipe && !o.recipe->empty()) {
      od.swap_ingredient_id = o.recipe->front().ingredient_id;
    }
    d.options.push_back(std::move(od));
  }
  return d;
}

// ---- Checks -------------------------------------------------------------------------------------

std::optional<int64_t> option_price_piastres(const std::string& price) {
  // Blank text is a price of 0 and unreadable text gives no value. js_number_piastres can also
  // give none, so validate_group tests for NaN first to tell the two cases apart.
  const std::string t = menu_trimmed(price);
  if (t.empty()) return 0;
  if (std::isnan(typed_number(t))) return std::nullopt;
  return js_number_piastres(t);
}

// Goes through the whole draft rather than stopping at the first problem, and lists errors in
// field order. An empty result means nothing was refused.
GroupErrors validate_group(const GroupDraft& draft, const GroupMessages& m) {
  GroupErrors errors;
  auto add = [&](std::string key, const std::string& message) { errors.emplace_back(std::move(key), message); };
  if (menu_trimmed(draft.name).empty()) add("name", m.required);
  // A swaps group skips this check because form_pick_rule fixes its count at one.
  if (draft.effect != GroupEffect::swaps && draft.pick == PickKind::upTo && draft.up_to_count() < 1) {
    add("up_to", m.max_at_least_one);
  }
  if (draft.effect == GroupEffect::swaps && draft.swap_category_id.empty()) {
    add("swap_category_id", m.swap_needs_category);
  }
  for (size_t i = 0; i < draft.options.size(); ++i) {
    const OptionDraft& o = draft.options[i];
    const std::string at = "options." + std::to_string(i);
    if (menu_trimmed(o.name).empty()) add(GroupField::option_name(i), m.required);
    const double price = typed_number(o.price);
    if (std::isnan(price)) {
      add(GroupField::option_price(i), m.not_a_number);
    } else if (price < 0) {
      add(GroupField::option_price(i), m.price_min);
    } else if (!option_price_piastres(o.price)) {
      // Beyond what piastres hold: refused rather than wrapped or rounded away.
      add(GroupField::option_price(i), m.price_too_large);
    }
    if (draft.effect == GroupEffect::swaps && o.swap_ingredient_id.empty()) {
      add(GroupField::option_swap(i), m.swap_needs_ingredient);
    }
    // option_recipe_lines ignores the lines for the other effects, so leftovers from an earlier
    // choice must not block the save.
    if (draft.effect != GroupEffect::adds) continue;
    if (o.labelled) {
      // A cell that reads as no number left no line: the grid says so
      // rather than save the option without it.
      if (o.blocks && block_with_unread_quantity(*o.blocks)) {
        add(GroupField::option_grid(i), m.not_a_number);
        continue;
      }
      const bool bad = std::any_of(o.lines.begin(), o.lines.end(), [](const OptionLineDraft& l) {
        const double q = typed_number(l.quantity);
        // Written this way round so that NaN fails too; a blank quantity reads as 0 and fails as
        // well.
        return !(q > 0);
      });
      if (bad) add(GroupField::option_grid(i), m.qty_positive);
      continue;
    }
    std::set<std::pair<std::string, std::string>> seen;
    for (size_t j = 0; j < o.lines.size(); ++j) {
      const OptionLineDraft& l = o.lines[j];
      const std::string line = at + ".lines." + std::to_string(j);
      if (l.ingredient_id.empty()) add(line + ".ingredient_id", m.required);
      const double q = typed_number(l.quantity);
      if (std::isnan(q)) {
        add(line + ".quantity", m.not_a_number);
      } else if (!(q > 0)) {
        add(line + ".quantity", m.qty_positive);
      }
      // An ingredient may appear once per size, a missing label counting as blank. Two unlabelled
      // lines for one ingredient at positions 0 and 2 mark position 2. Lines with no ingredient
      // are left out, as they already carry the required message.
      const std::pair<std::string, std::string> pair{l.ingredient_id, l.size_label.value_or("")};
      if (!l.ingredient_id.empty() && seen.contains(pair)) add(line + ".ingredient_id", m.duplicate_ingredient);
      seen.insert(pair);
    }
  }
  return errors;
}

// Gives a total just when each line can be priced; an unknown cost, an unreadable quantity or a
// unit other than the lookup's gives no value instead of a partial sum. 20 at a cost of 0.5 and 3
// at a cost of 2 make 16. No lines also means no value, not 0.
std::optional<double> option_lines_cost(const std::vector<OptionLineDraft>& lines, const CostLookup& lookup) {
  if (lines.empty()) return std::nullopt;
  double total = 0;
  for (const auto& l : lines) {
    const auto found = lookup(l.ingredient_id);
    if (!found || !found->first) return std::nullopt;
    const double q = typed_number(l.quantity);
    if (!std::isfinite(q) || l.unit != found->second) return std::nullopt;
    total += *found->first * q;
  }
  return total;
}

std::vector<OptionRecipeLine> option_recipe_lines(GroupEffect effect, const std::vector<OptionLineDraft>& lines,
                                                  const std::string& swap_ingredient_id, const UnitLookup& unit_of) {
  std::vector<OptionRecipeLine> out;
  // A swaps option is one line: quantity 1 of the chosen ingredient, in its looked-up unit, or
  // "pcs" when there is no lookup or no answer.
  if (effect == GroupEffect::swaps) {
    if (!swap_ingredient_id.empty()) {
      out.push_back(OptionRecipeLine{swap_ingredient_id, 1, std::nullopt,
                                     (unit_of ? unit_of(swap_ingredient_id) : std::nullopt).value_or("pcs")});
    }
    return out;
  }
  if (effect == GroupEffect::none) return out;
  for (const auto& l : lines) {
    if (l.ingredient_id.empty()) continue;
    // A blank size label becomes an empty one, so recipe_sig doesn't see a difference between the
    // two.
    out.push_back(OptionRecipeLine{l.ingredient_id, typed_number(l.quantity),
                                   has_text(l.size_label) ? l.size_label : std::nullopt, l.unit});
  }
  return out;
}

// Writes the lines as JSON text so that two recipes can be compared as strings. Line order counts:
// the same lines in another order give another signature.
std::string recipe_sig(const std::vector<OptionRecipeLine>& lines) {
  Json list = Json::array();
  for (const auto& l : lines) {
    Json row = Json::array();
    row.push(l.ingredient_id);
    // JSON has no NaN or infinity, so these go in as words. Whole numbers below 9e15 go in as
    // integers; that bound lies under 2^53, up to which a double holds each whole number exactly.
    if (std::isnan(l.quantity)) {
      row.push("NaN");
    } else if (std::isfinite(l.quantity) && std::trunc(l.quantity) == l.quantity && std::fabs(l.quantity) < 9e15) {
      row.push(static_cast<int64_t>(l.quantity));
    } else if (std::isfinite(l.quantity)) {
      row.push(l.quantity);
    } else {
      row.push(l.quantity > 0 ? "Infinity" : "-Infinity");
    }
    row.push(l.unit);
    row.push(l.size_label ? Json(*l.size_label) : Json());
    list.push(std::move(row));
  }
  return json::write(list);
}

// ---- Badges -------------------------------------------------------------------------------------

bool group_swaps(const api::GroupOut& g) {
  return g.effect == "swaps" || is_swap_type(g.legacy_addon_type);
}

std::string effect_badge_key(const api::GroupOut& g) {
  if (group_swaps(g)) {
    // Beans are tested first, by slug or legacy type. A swaps group with no slug and no beans type
    // ends at the milk badge.
    if (g.swap_category_slug == "coffee_bean" || g.legacy_addon_type == "coffee_type") {
      return "menu.groups.effect.swapsBeans";
    }
    if (has_text(g.swap_category_slug) && *g.swap_category_slug != "milk") return "menu.groups.effect.swapsOther";
    return "menu.groups.effect.swapsMilk";
  }
  if (g.effect == "adds") return "menu.groups.effect.adds";
  if (g.effect == "none") return "menu.groups.effect.none";
  return "menu.groups.effect.addsOrNothing";
}

// The number comes with upTo alone: a maximum of 3 gives the upTo key and 3, the other kinds a key
// and no number.
std::pair<std::string, std::optional<int64_t>> pick_badge(const api::GroupOut& g) {
  const PickRule r = selection_to_pick_rule(g.is_required, g.max_selections, g.min_selections, g.selection_type);
  switch (r.kind) {
    case PickKind::exactlyOne:
      return {"menu.groups.pick.exactlyOneShort", std::nullopt};
    case PickKind::upTo:
      return {"menu.groups.pick.upToShort", r.max};
    case PickKind::any:
      break;
  }
  return {"menu.groups.pick.anyShort", std::nullopt};
}

std::string shown_name(const std::string& name, const Json* translations, const std::string& language) {
  // Testing just the start lets "ar-EG" count as Arabic. Blank Arabic text falls back to name.
  if (language.rfind("ar", 0) == 0) {
    const std::string ar = menu_trimmed(ar_of(translations));
    if (!ar.empty()) return ar;
  }
  return name;
}

std::vector<api::GroupOut> shared_groups(const std::vector<api::GroupOut>& groups) {
  std::vector<api::GroupOut> out;
  for (const auto& g : groups) {
    if (g.legacy_addon_type) out.push_back(g);
  }
  auto lower = [](std::string s) {
    // The cast matters because tolower is undefined for negative values, which UTF-8 bytes are
    // where char is signed.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // Lower sort comes first, then the name without regard to ASCII case; full ties keep their
  // incoming order.
  std::stable_sort(out.begin(), out.end(), [&](const api::GroupOut& a, const api::GroupOut& b) {
    if (a.sort != b.sort) return a.sort < b.sort;
    return lower(a.name) < lower(b.name);
  });
  return out;
}

}  // namespace palvo::app::menu
