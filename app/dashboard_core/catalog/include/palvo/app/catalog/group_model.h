#pragma once
// A modifier group as its editors hold it: the draft of a group and its
// options, the mappings between the draft's words (effect, pick rule, per-size
// lines) and the service's fields, the checks run before a save, and the
// badge texts of a stored group. Plain data and pure functions; nothing here
// talks to the service. The texts of the checks are given by the caller, so
// every editor of groups (the menu's, a set-up wizard's) shares one body.

#include "palvo/api/inventory_api.h"
#include "palvo/api/menu_api.h"
#include "palvo/app/catalog/grid_model.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::menu {

// Listed in the order the editor offers them.
enum class GroupEffect { none, adds, swaps };
enum class PickKind { exactlyOne, upTo, any };
enum class SwapTarget { milk, beans };

const char* effect_name(GroupEffect e);
// The legacy add-on type and the ingredient category slug of a swap target.
const char* swap_legacy_type(SwapTarget t);
const char* swap_category_slug(SwapTarget t);

struct PickRule {
  PickKind kind = PickKind::any;
  int64_t max = 0;  // N of upTo; 1 for exactlyOne; 0 for any
  // "exactlyOne", "any" or "upTo(N)".
  std::string text() const;
  friend bool operator==(const PickRule& a, const PickRule& b) {
    return a.kind == b.kind && (a.kind != PickKind::upTo || a.max == b.max);
  }
};

struct OptionLineDraft {
  std::string ingredient_id;
  std::string quantity;  // as typed, in `unit`
  std::string unit = "g";
  std::optional<std::string> size_label{};  // none or empty: every size
  OptionLineDraft copy_with(std::string q) const {
    OptionLineDraft l = *this;
    l.quantity = std::move(q);
    return l;
  }
  friend bool operator==(const OptionLineDraft&, const OptionLineDraft&) = default;
};

struct OptionDraft {
  std::string key;  // identity of the option's card; the id for stored options
  std::optional<std::string> id;
  std::string name;
  std::string name_ar;
  std::string price = "0";  // pounds as typed
  bool is_active = true;
  bool is_default = false;
  std::string swap_ingredient_id;
  std::vector<OptionLineDraft> lines;
  bool labelled = false;  // lines edited as a grid by size label
  std::optional<GridBlocks> blocks;

  // A new option with these lines; labelled when a line has a size label.
  static OptionDraft with_lines(std::string key, std::vector<OptionLineDraft> lines);
  // The size labels followed by every further label the lines use.
  static std::vector<std::string> column_labels(const std::vector<std::string>& size_labels,
                                                const std::vector<OptionLineDraft>& lines);
  GridBlocks seed_blocks(const std::vector<std::string>& size_labels, const std::string& all_sizes) const;
  GridBlocks current_blocks(const std::vector<std::string>& size_labels, const std::string& all_sizes) const;
  // Stores the grid and replaces the lines by its readable cells.
  void set_blocks(GridBlocks b);
  // On: drops lines without an ingredient and builds the grid. Off: keeps only
  // the lines for every size.
  void toggle_per_size(bool on, const std::vector<std::string>& size_labels, const std::string& all_sizes);
};

struct GroupDraft {
  std::string name;
  std::string name_ar;
  PickKind pick = PickKind::any;
  std::string up_to = "1";
  GroupEffect effect = GroupEffect::adds;
  std::string swap_category_id;
  bool is_active = true;
  std::vector<OptionDraft> options;

  // The typed N, truncated; 0 when blank or unreadable.
  int64_t up_to_count() const;
  PickRule pick_rule() const;
  bool single_choice() const;
  // In a single-choice group, turning a default on clears the others.
  void set_default(size_t index, bool flag);
};

// The texts the checks report, in the caller's language.
struct GroupMessages {
  std::string required;
  std::string max_at_least_one;
  std::string swap_needs_ingredient;
  std::string swap_needs_category;
  std::string duplicate_ingredient;
  std::string qty_positive;
  std::string price_min;
  std::string not_a_number;
  std::string price_too_large;
};
// The text keys of GroupMessages, field by field.
GroupMessages group_message_keys();

// Error key -> message, in the order of the checks (the editor shows the first).
using GroupErrors = std::vector<std::pair<std::string, std::string>>;
namespace GroupField {
std::string option_name(size_t i);
std::string option_price(size_t i);
std::string option_swap(size_t i);
std::string option_grid(size_t i);
}  // namespace GroupField

struct WireSelection {
  bool is_required = false;
  std::optional<int64_t> max_selections{};
  int64_t min_selections = 0;
  std::string selection_type;
};

// A recipe line an option stores.
struct OptionRecipeLine {
  std::string ingredient_id;
  double quantity = 0;
  std::optional<std::string> size_label{};
  std::string unit;
};
using UnitLookup = std::function<std::optional<std::string>(const std::string& ingredient_id)>;

GroupEffect legacy_type_to_effect(const std::optional<std::string>& legacy_type, bool has_recipe);
GroupEffect group_effect(bool has_recipe, const std::optional<std::string>& effect,
                         const std::optional<std::string>& legacy_type);
bool is_swap_type(const std::optional<std::string>& legacy_type);
// The legacy add-on type a new group is created with: a slug of its name, never
// a swap type, numbered when already used.
std::string effect_to_legacy_type(GroupEffect effect, const std::string& name, const std::vector<std::string>& used);
PickRule selection_to_pick_rule(bool is_required, std::optional<int64_t> max_selections, int64_t min_selections,
                                const std::string& selection_type);
PickRule form_pick_rule(GroupEffect effect, PickKind pick, int64_t n);
WireSelection pick_rule_to_selection(const PickRule& rule);

// None while a swap group without a category waits for the categories (null).
std::optional<GroupDraft> seed_group_draft(const api::GroupOut* group,
                                           const std::vector<api::IngredientCategory>* categories);
GroupErrors validate_group(const GroupDraft& draft, const GroupMessages& messages);

// Cost in piastres of an option's plain lines; none when any line cannot be costed.
using CostLookup = std::function<std::optional<std::pair<std::optional<double>, std::string>>(const std::string&)>;
std::optional<double> option_lines_cost(const std::vector<OptionLineDraft>& lines, const CostLookup& lookup);

// The piastres of a typed option price: 0 for blank text; none when it does not
// read or lies beyond what piastres hold. Read exactly from the digits.
std::optional<int64_t> option_price_piastres(const std::string& price);

std::vector<OptionRecipeLine> option_recipe_lines(GroupEffect effect, const std::vector<OptionLineDraft>& lines,
                                                  const std::string& swap_ingredient_id, const UnitLookup& unit_of);
// Equal texts are the same recipe (2 and 2.0 alike).
std::string recipe_sig(const std::vector<OptionRecipeLine>& lines);

// ---- Badges of a stored group ----
bool group_swaps(const api::GroupOut& g);
std::string effect_badge_key(const api::GroupOut& g);
// The text key and, for "up to N", the count.
std::pair<std::string, std::optional<int64_t>> pick_badge(const api::GroupOut& g);
// The Arabic name in Arabic when it has non-blank text, else the name.
std::string shown_name(const std::string& name, const Json* translations, const std::string& language);
// The groups an add-on may belong to (they have a legacy type), by sort then lower-cased name.
std::vector<api::GroupOut> shared_groups(const std::vector<api::GroupOut>& groups);

}  // namespace palvo::app::menu
