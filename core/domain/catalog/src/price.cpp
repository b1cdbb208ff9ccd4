/*
 * Prices a catalog item and the options chosen with it. unit_price settles the price of the item
 * at a size, while price_options prices the extras and leaves the item's own price out. An option
 * may be a swap, which replaces an ingredient of the recipe and is charged by its difference to
 * what the item already contains. For that, price_options classifies options with swap_target,
 * drops competing swaps with collapse_families, finds the ingredient lines through option_lines
 * and merge_sized_lines, and looks up the base to charge against. Unknown options stop the pricing
 * with an error; problems with optionals become notes in the result.
 */
#include "palvo/domain/catalog/price.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "wrapping.h"

namespace palvo::catalog::price {

using json::Value;
using read::Field;
using read::Reader;
using view::IngredientLine;
using view::OptionView;

// ---- Selection -----------------------------------------------------------------

bool read_pick(Reader& reader, const Value& value, Pick& out) {
  static constexpr std::array<Field<Pick>, 2> kFields{{
      {"id", true, [](Reader& r, const Value& v, Pick& o) { return read::text(r, v, o.id); }},
      {"quantity", false, [](Reader& r, const Value& v, Pick& o) { return read::integer(r, v, o.quantity); }},
  }};
  return read::record(reader, value, out, "struct Pick", kFields);
}

bool read_selection(Reader& reader, const Value& value, Selection& out) {
  // The order of options carries meaning: among swaps of one family price_options keeps the last
  // one listed.
  static constexpr std::array<Field<Selection>, 3> kFields{{
      {"size_label", false,
       [](Reader& r, const Value& v, Selection& o) { return read::optional_text(r, v, o.size_label); }},
      {"options", false, [](Reader& r, const Value& v, Selection& o) { return read::list(r, v, o.options, read_pick); }},
      {"optionals", false, [](Reader& r, const Value& v, Selection& o) { return read::text_list(r, v, o.optionals); }},
  }};
  return read::record(reader, value, out, "struct Selection", kFields);
}

read::Read<Selection> parse_selection(std::string_view text) {
  return read::whole_text<Selection>(text, read_selection);
}

// ---- Unit price ------------------------------------------------------------------

Priced<int64_t> unit_price(const view::ItemView& item, const OptText& size_label) {
  // At least one active size must have its own price, or the result is NoPricedSize, even if the
  // item or the wanted size has a branch price. Inactive sizes do not count towards the lowest.
  std::optional<int64_t> lowest;
  for (const auto& s : item.sizes) {
    if (s.is_active && s.price && (!lowest || *s.price < *lowest)) lowest = s.price;
  }
  if (!lowest) return PriceError{PriceError::Kind::NoPricedSize, {}};
  // The item's branch price takes the place of the lowest size price. With sizes at 300 and 400
  // the base is 300, or 350 if the item's branch price is 350.
  const int64_t base = item.branch_price.value_or(*lowest);
  if (!size_label) return base;

  // The first size of that label decides by its branch price, active or not;
  // otherwise the first active one of that label by its own price.
  auto labelled = std::find_if(item.sizes.begin(), item.sizes.end(),
                               [&](const view::SizeView& s) { return s.label == *size_label; });
  if (labelled != item.sizes.end() && labelled->branch_price) return *labelled->branch_price;
  auto active = std::find_if(item.sizes.begin(), item.sizes.end(),
                             [&](const view::SizeView& s) { return s.is_active && s.label == *size_label; });
  if (active != item.sizes.end() && active->price) return *active->price;
  // Reached for a label no size carries, and for one whose first active size has no price of its
  // own; neither is an error.
  return base;
}

// ---- Swaps and ingredient lines ----------------------------------------------------

std::optional<SwapTarget> swap_target(const OptionView& option) {
  // The category form needs both slug and id; with one of them absent the option can still count
  // as a swap through its kind.
  if (option.effect == "swaps" && option.swap_category_slug && option.swap_category_id) {
    const std::string& slug = *option.swap_category_slug;
    // The two known slugs map to the same family names that the kind form uses below, so a milk
    // swap given by category and one given by kind compete with each other. Other categories get a
    // family of their own from their id, such as category:7 for id 7.
    std::string family = slug == "coffee_bean" ? "coffee_type"
                         : slug == "milk"      ? "milk_type"
                                               : "category:" + *option.swap_category_id;
    return SwapTarget{slug, option.swap_category_id, std::move(family)};
  }
  if (option.kind == "milk_type") return SwapTarget{"milk", std::nullopt, "milk_type"};
  if (option.kind == "coffee_type") return SwapTarget{"coffee_bean", std::nullopt, "coffee_type"};
  // No target means an ordinary option, which is charged at its full price and never collapsed.
  return std::nullopt;
}

std::vector<IngredientLine> merge_sized_lines(const std::vector<IngredientLine>& ingredients,
                                              const std::vector<IngredientLine>& sized) {
  // The first sized line of each id replaces the plain line of that id.
  std::unordered_map<std::string_view, const IngredientLine*> sized_by_id;
  // Sized lines without an id can't replace anything and are left for the last loop.
  for (const auto& s : sized) {
    if (s.id) sized_by_id.emplace(*s.id, &s);
  }
  std::vector<IngredientLine> out;
  out.reserve(ingredients.size() + sized.size());
  std::unordered_set<std::string> ids;
  for (const auto& line : ingredients) {
    auto replacement = line.id ? sized_by_id.find(*line.id) : sized_by_id.end();
    // The replacement takes over the whole line, name and unit included, at the place of the plain
    // one.
    out.push_back(replacement != sized_by_id.end() ? *replacement->second : line);
    if (line.id) ids.insert(*line.id);
  }
  for (const auto& s : sized) {
    if (!s.id) {
      // A line without id never matches an id already in the result.
      if (std::none_of(out.begin(), out.end(), [](const IngredientLine& l) { return !l.id; })) out.push_back(s);
      continue;
    }
    // insert reports false for an id that is already there, so lines that served as replacements
    // are not added again, nor is a second sized line of the same id.
    if (ids.insert(*s.id).second) out.push_back(s);
  }
  // Order is by name, then lines without id, then by id. The order matters beyond display:
  // price_options takes the first line as the replacement of a swap that names none.
  std::stable_sort(out.begin(), out.end(), [](const IngredientLine& a, const IngredientLine& b) {
    if (a.name != b.name) return a.name < b.name;  // byte-wise, a prefix first
    if (a.id.has_value() != b.id.has_value()) return !a.id.has_value();
    return a.id && *a.id < *b.id;
  });
  return out;
}

// Gives the option's ingredient lines for a size. Without a size, or with no sized line for it,
// the plain lines come back in their own order; sorting happens in the merge alone.
std::vector<IngredientLine> option_lines(const OptionView& option, const OptText& size_label) {
  if (!size_label) return option.ingredients;
  std::vector<IngredientLine> sized;
  for (const auto& s : option.sized) {
    if (s.size_label == *size_label) sized.push_back(IngredientLine{s.id, s.name, s.unit});
  }
  if (sized.empty()) return option.ingredients;
  return merge_sized_lines(option.ingredients, sized);
}

// Returns one flag per entry, true for those to keep. Walking from the back means the last entry
// of a family is met first and stays. For milk_type, none, milk_type the result is false, true,
// true; entries without a family are kept.
std::vector<bool> collapse_families(const std::vector<OptText>& families) {
  std::vector<bool> keep(families.size(), true);
  std::unordered_set<std::string_view> later;
  for (size_t i = families.size(); i-- > 0;) {
    if (families[i] && !later.insert(*families[i]).second) keep[i] = false;
  }
  return keep;
}

// ---- Pricing a selection -------------------------------------------------------------

namespace {

// Options by id; the first of several with one id is the one a pick names.
class OptionIndex {
 public:
  explicit OptionIndex(const std::vector<OptionView>& options) {
    // emplace keeps the first option of an id. Keys and pointers refer to the given vector, which
    // must outlive the index.
    for (const auto& o : options) by_id_.emplace(o.id, &o);
  }
  const OptionView* find(const std::string& id) const {
    auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<std::string_view, const OptionView*> by_id_;
};

// The base candidate a swap is charged against: in the first bases entry of
// the replaced ingredient, a candidate of the swap's category (or, for a swap by
// kind, of the option's kind), one of the option's own group first.
const view::BaseCandidate* find_candidate(const view::ItemView& item, const OptionView& option,
                                          const SwapTarget& target, const OptText& base_ingredient) {
  // Without a base ingredient there is nothing to charge against, and the swap then costs its full
  // price.
  if (!base_ingredient) return nullptr;
  auto entry = std::find_if(item.bases.begin(), item.bases.end(),
                            [&](const view::BaseCandidates& b) { return b.ingredient_id == *base_ingredient; });
  if (entry == item.bases.end()) return nullptr;
  auto matches = [&](const view::BaseCandidate& c) {
    // A swap by category is matched on category ids alone. The has_value check is needed because
    // two empty optionals compare equal.
    if (target.category_id) return c.swap_category_id.has_value() && c.swap_category_id == target.category_id;
    return c.kind == option.kind;
  };
  if (option.group_id) {
    for (const auto& c : entry->candidates) {
      if (matches(c) && c.group_id && c.group_id == option.group_id) return &c;
    }
  }
  // No candidate in the option's own group, or an option without a group: any matching candidate
  // will do, the first in the list.
  for (const auto& c : entry->candidates) {
    if (matches(c)) return &c;
  }
  return nullptr;
}

}  // namespace

Priced<PricedOptions> price_options(const view::CatalogView& catalog, const Selection& selection) {
  const view::ItemView& item = catalog.item;
  const OptionIndex options(catalog.options);
  PricedOptions out;

  // Of several swaps of one family only the last is kept, once, at quantity 1.
  std::vector<Pick> picks;
  if (selection.options.size() < 2) {
    picks = selection.options;
  } else {
    std::vector<OptText> families;
    families.reserve(selection.options.size());
    for (const auto& pick : selection.options) {
      // An id that is not in the catalog gets no family here, so it is not dropped and reaches the
      // pricing loop, which reports it as UnknownOption.
      const OptionView* option = options.find(pick.id);
      std::optional<SwapTarget> target = option ? swap_target(*option) : std::nullopt;
      families.push_back(target ? OptText(target->family) : std::nullopt);
    }
    std::vector<bool> keep = collapse_families(families);
    // One note is left however many picks were dropped, and it does not name them.
    if (std::find(keep.begin(), keep.end(), false) != keep.end()) {
      out.notes.push_back(Note{Note::Kind::CollapsedFamily, {}, {}});
    }
    for (size_t i = 0; i < keep.size(); ++i) {
      if (!keep[i]) continue;
      Pick pick = selection.options[i];
      if (families[i]) pick.quantity = 1;
      picks.push_back(std::move(pick));
    }
  }

  // The recipe is looked up at the chosen size, else at the item's default recipe size, else at
  // one_size. This fallback serves the recipe alone: ingredient lines and optionals further down
  // go by selection.size_label.
  const std::string recipe_size = selection.size_label   ? *selection.size_label
                                  : item.default_recipe_size ? *item.default_recipe_size
                                                             : std::string("one_size");
  std::vector<const view::RecipeLine*> recipe;
  for (const auto& line : item.recipe) {
    if (line.size_label == recipe_size) recipe.push_back(&line);
  }
  auto recipe_has_category = [&](const std::string& slug) {
    return std::any_of(recipe.begin(), recipe.end(), [&](const view::RecipeLine* l) { return l->category == slug; });
  };

  // A slug is consumed by the first swap priced against the recipe; later swaps
  // of that slug find no base ingredient.
  std::vector<std::string> consumed;

  for (const auto& pick : picks) {
    const OptionView* option = options.find(pick.id);
    if (!option) return PriceError{PriceError::Kind::UnknownOption, pick.id};
    const std::vector<IngredientLine> lines = option_lines(*option, selection.size_label);

    PricedOption priced;
    priced.id = option->id;
    // A quantity of 0 or less is charged as 1.
    priced.quantity = pick.quantity < 1 ? 1 : pick.quantity;
    priced.unit_price = option->price;

    std::optional<SwapTarget> target = swap_target(*option);
    if (!target) {
      priced.has_ingredients = !lines.empty();
      out.options.push_back(std::move(priced));
      continue;
    }
    // Copied because target is moved into priced further down, while the slug is still needed
    // after that.
    const std::string slug = target->slug;
    if (std::find(consumed.begin(), consumed.end(), slug) == consumed.end()) {
      auto line = std::find_if(recipe.begin(), recipe.end(),
                               [&](const view::RecipeLine* l) { return l->category == slug; });
      if (line != recipe.end()) priced.base_ingredient = (*line)->ingredient_id;
    }

    std::optional<IngredientLine> replacement;
    // A swap that names what it puts in uses the option's line with that id, which may carry the
    // unit for the chosen size. If no line has it, one is built from the reference itself.
    if (target->category_id && option->replaces) {
      const auto& ref = *option->replaces;
      auto line = std::find_if(lines.begin(), lines.end(), [&](const IngredientLine& l) { return l.id == ref.id; });
      replacement = line != lines.end() ? *line : IngredientLine{ref.id, ref.name, ref.unit};
    } else if (!lines.empty()) {
      replacement = lines.front();
    }
    // Must run before target is moved into priced on the next statement.
    const view::BaseCandidate* candidate =
        replacement ? find_candidate(item, *option, *target, priced.base_ingredient) : nullptr;
    priced.target = std::move(target);

    if (!replacement) {
      // Nothing to put in: charged as an ordinary option.
      out.options.push_back(std::move(priced));
      continue;
    }
    // Both ids must be present: two absent ids would compare equal and make the swap look like the
    // base. It is worked out before replacement is moved away.
    const bool is_base = replacement->id && priced.base_ingredient && replacement->id == priced.base_ingredient;
    priced.replacement = std::move(replacement);
    priced.is_swap = true;
    if (is_base) {
      // Swapping in what the recipe already holds is free, whatever the option's price. The slug
      // is not consumed, so a later swap of it still finds the base ingredient.
      priced.unit_price = 0;
      priced.is_base = true;
      out.options.push_back(std::move(priced));
      continue;
    }
    if (candidate) {
      // The customer pays the difference to what the item comes with: an option at 120 over a base
      // candidate at 50 costs 70. over records what was deducted. With no candidate the option's
      // full price stands.
      priced.unit_price = wrapping::sub(option->price, candidate->price);
      priced.over = Over{candidate->option_id, candidate->name, candidate->price};
    }
    // A cheaper swap earns no refund: 40 over 50 gives -10, which becomes 0.
    if (priced.unit_price < 0) priced.unit_price = 0;
    // The slug is used up when the recipe at this size really has such a line; otherwise there was
    // no base ingredient to use up.
    if (recipe_has_category(slug) && std::find(consumed.begin(), consumed.end(), slug) == consumed.end()) {
      consumed.push_back(slug);
    }
    out.options.push_back(std::move(priced));
  }

  for (const auto& id : selection.optionals) {
    auto optional = std::find_if(item.optionals.begin(), item.optionals.end(),
                                 [&](const view::OptionalView& o) { return o.id == id; });
    // An optional that can't be found, or belongs to another size, is left out of the total and
    // noted, so the rest is still priced. With no size selected, an optional tied to a size counts
    // as a mismatch.
    if (optional == item.optionals.end()) {
      out.notes.push_back(Note{Note::Kind::OptionalNotFound, id, {}});
    } else if (optional->size_label && selection.size_label != optional->size_label) {
      out.notes.push_back(Note{Note::Kind::OptionalSizeMismatch, id, *optional->size_label});
    } else {
      out.optionals.push_back(PricedOptional{optional->id, optional->price});
    }
  }

  // Options count by quantity, optionals once per listed id: two at 70 and one at 30 give an
  // option_total of 170.
  for (const auto& o : out.options) out.option_total = wrapping::add(out.option_total, wrapping::mul(o.quantity, o.unit_price));
  for (const auto& o : out.optionals) out.optional_total = wrapping::add(out.optional_total, o.price);
  return out;
}

// ---- Writing -------------------------------------------------------------------------

namespace {

// Writes an absent text as an explicit null, so the key is present in the output either way.
Value text_or_null(const OptText& t) { return t ? Value(*t) : Value(); }

Value line_json(const IngredientLine& l) {
  Value v = Value::object();
  v.add("id", text_or_null(l.id)).add("name", l.name).add("unit", l.unit);
  return v;
}

Value option_json(const PricedOption& o) {
  Value v = Value::object();
  v.add("id", o.id).add("quantity", o.quantity).add("unit_price", o.unit_price);
  v.add("is_swap", o.is_swap).add("is_base", o.is_base).add("has_ingredients", o.has_ingredients);
  // target, replacement and over are null when unset, which gives each option the same set of
  // keys.
  if (o.target) {
    Value t = Value::object();
    t.add("slug", o.target->slug).add("category_id", text_or_null(o.target->category_id)).add("family", o.target->family);
    v.add("target", std::move(t));
  } else {
    v.add("target", Value());
  }
  v.add("base_ingredient", text_or_null(o.base_ingredient));
  v.add("replacement", o.replacement ? line_json(*o.replacement) : Value());
  if (o.over) {
    Value over = Value::object();
    over.add("id", o.over->id).add("name", o.over->name).add("price", o.over->price);
    v.add("over", std::move(over));
  } else {
    v.add("over", Value());
  }
  return v;
}

// Unlike options, notes have keys that depend on their kind: a reader should look at note first,
// as collapsed_family carries no id.
Value note_json(const Note& n) {
  Value v = Value::object();
  switch (n.kind) {
    case Note::Kind::CollapsedFamily: v.add("note", "collapsed_family"); break;
    case Note::Kind::OptionalNotFound: v.add("note", "optional_not_found").add("id", n.id); break;
    case Note::Kind::OptionalSizeMismatch:
      v.add("note", "optional_size_mismatch").add("id", n.id).add("size_label", n.size_label);
      break;
  }
  return v;
}

}  // namespace

// The lists keep the order in which price_options filled them; the notes therefore start with
// collapsed_family if there is one.
json::Value to_json(const PricedOptions& p) {
  Value options = Value::array();
  for (const auto& o : p.options) options.push(option_json(o));
  Value optionals = Value::array();
  for (const auto& o : p.optionals) {
    Value v = Value::object();
    v.add("id", o.id).add("price", o.price);
    optionals.push(std::move(v));
  }
  Value notes = Value::array();
  for (const auto& n : p.notes) notes.push(note_json(n));
  Value v = Value::object();
  v.add("options", std::move(options)).add("optionals", std::move(optionals));
  v.add("option_total", p.option_total).add("optional_total", p.optional_total).add("notes", std::move(notes));
  return v;
}

// id is written for an unknown option alone, since NoPricedSize is created with an empty one.
json::Value to_json(const PriceError& e) {
  Value v = Value::object();
  switch (e.kind) {
    case PriceError::Kind::NoPricedSize: v.add("error", "no_priced_size"); break;
    case PriceError::Kind::UnknownOption: v.add("error", "unknown_option").add("id", e.id); break;
  }
  return v;
}

}  // namespace palvo::catalog::price
