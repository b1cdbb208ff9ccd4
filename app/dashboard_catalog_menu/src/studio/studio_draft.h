#pragma once
// The item studio's model: the editable records of each section (basics,
// sizes with their recipes, attached modifier groups, the item's own options,
// preparation steps), how they are made from the studio record, the texts by
// which the page tells a changed section from a clean one, the write body of
// each section and the checks run before anything is written. Pure.

#include "palvo/api/menu_api.h"
#include "palvo/api/recipes_api.h"
#include "palvo/app/catalog/grid_model.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::menu {

struct ItemDraft {
  std::string name{}, name_ar{}, description{}, description_ar{}, category_id{};
  bool is_active = true;
  std::string sig() const;
  friend bool operator==(const ItemDraft&, const ItemDraft&) = default;
};

// One size: its grid block (key, id, label, base, recipe lines) and price.
struct SizeBlock {
  GridBlock block;
  std::string price;  // pounds as typed
  // What the price cell says of its text shows: set once the cell is left or
  // a save is refused, cleared by the next edit.
  bool price_said = false;
  std::optional<std::string> loaded_label{};
  std::optional<std::string> loaded_price{};
  // The service's cost at load: incomplete flag and piastres.
  std::optional<std::pair<bool, std::optional<int64_t>>> saved_cost{};
};

struct AttachOption {
  std::string id{}, name{};
  int64_t price = 0;
  struct Line {
    std::string name{}, quantity{}, unit{};
  };
  std::vector<Line> lines{};
  std::optional<int64_t> cost_piastres{};
  bool cost_incomplete = false;
};

struct AttachDraft {
  std::string group_id{}, name{};
  std::optional<std::string> legacy_addon_type{};
  std::string selection_type{};
  int64_t min = 0;
  std::optional<int64_t> max{};
  // What was typed for the least or the most when it is no count (kept as
  // typed, and refused by the save): a letter dropped made "1a2" 12, or 0.
  std::optional<std::string> min_typed{}, max_typed{};
  bool is_required = false;
  // None: every option is offered with the item.
  std::optional<std::vector<std::string>> included_option_ids{};
  std::vector<AttachOption> options{};
  bool offers(const std::string& option_id) const;
  // The option switched on or off for this item (none again once all are on).
  AttachDraft toggle(const std::string& option_id) const;
  int64_t offered_count() const;
};

struct OptionRow {
  std::optional<std::string> id{};
  std::string name{};
  std::string price = "0";
  bool is_active = true;
  std::string ingredient_id{}, quantity{};
  std::string unit = "g";
};

struct StepDraft {
  std::string kind = "custom";  // "preset" or "custom"
  std::optional<std::string> preset_slug{};
  std::string title{}, title_ar{}, note{}, note_ar{};
};

struct Pristine {
  std::string item{}, sizes{};
  std::map<std::string, std::string> recipes{};
  std::string modifiers{}, options{}, steps{};
};

ItemDraft to_item_draft(const api::StudioAggregate& record);
std::vector<SizeBlock> to_size_blocks(const api::StudioAggregate& record);
std::vector<AttachDraft> to_attach_drafts(const api::StudioAggregate& record);
std::vector<OptionRow> to_option_rows(const api::StudioAggregate& record);
std::vector<StepDraft> to_step_drafts(const api::StudioAggregate& record,
                                      const std::vector<api::RecipeStepPreset>& presets);
// A group attached from the groups list: every option offered, no lines or costs.
AttachDraft attach_from_group(const api::GroupOut& group);

std::string sizes_sig(const std::vector<SizeBlock>& sizes);
std::string modifiers_sig(const std::vector<AttachDraft>& attachments);
std::string options_sig(const std::vector<OptionRow>& options);
std::string steps_sig(const std::vector<StepDraft>& steps);
// The block key of each size mapped to the signature of its own lines.
std::map<std::string, std::string> recipe_sigs(const std::vector<SizeBlock>& sizes);
GridBlocks blocks_of(const std::vector<SizeBlock>& sizes);
// The sizes with the lines of the blocks of the same key.
std::vector<SizeBlock> with_blocks(std::vector<SizeBlock> sizes, const GridBlocks& blocks);

// The piastres of a typed price: the leading amount read from its digits;
// none when there is no amount, it is below 0 or beyond what piastres hold.
std::optional<int64_t> studio_piastres(const std::string& text);

api::UpdateMenuItemRequest item_payload(const ItemDraft& item, bool remove_image);
api::PutSizesRequest sizes_payload(const std::vector<SizeBlock>& sizes);
api::PutRecipeRequest recipe_payload(const std::vector<GridLine>& lines);
api::PutRecipeStepsRequest steps_payload(const std::vector<StepDraft>& steps);
api::PutModifierGroupsRequest modifiers_payload(const std::vector<AttachDraft>& attachments);
api::PutItemOptionsRequest options_payload(const std::vector<OptionRow>& options);

struct StudioProblem {
  std::string key;
  Json args = Json::object();
};
// The first reason the studio may not be saved, or none.
std::optional<StudioProblem> validate_studio(const std::vector<SizeBlock>& sizes, const ItemDraft& item,
                                             const std::vector<OptionRow>& options,
                                             const std::vector<StepDraft>& steps,
                                             const std::vector<AttachDraft>& attachments);

}  // namespace palvo::app::menu
