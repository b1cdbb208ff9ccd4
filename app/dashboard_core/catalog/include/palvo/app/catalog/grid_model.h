#pragma once
// Ingredient lines grouped into blocks, one block per column of a grid (a size
// of an item, a size label, the single quantity column of a packaging rule),
// and the pure operations every grid editor of the menu applies to them. No
// operation changes its arguments: each returns new blocks.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::menu {

// Where a line comes from. Only own lines are edited by a grid.
enum class LineSource { own, base, rule, linked };
const char* line_source_name(LineSource s);

struct GridLine {
  std::string key;       // the ingredient id
  std::string quantity;  // as typed; never parsed on storage
  std::string unit;
  LineSource source = LineSource::own;
  friend bool operator==(const GridLine&, const GridLine&) = default;
};

struct GridBlock {
  std::string key;  // unique within a grid
  std::optional<std::string> id{};
  std::string label{};  // the column heading
  std::optional<std::string> base_id{};
  std::vector<GridLine> lines{};
  friend bool operator==(const GridBlock&, const GridBlock&) = default;
};
using GridBlocks = std::vector<GridBlock>;

struct GridRow {
  std::string key;  // "<source>:<ingredient id>"
  std::string ingredient_id;
  LineSource source = LineSource::own;
  std::string unit;
  std::map<std::string, std::string> quantities{};  // block key -> quantity text
  std::vector<std::string> block_keys{};           // one per line met, in order
};

struct OwnLine {
  std::string ingredient_id;
  double quantity = 0;
  std::string unit;
};

// One row per (source, ingredient): own and linked rows first in order of first
// appearance, then base rows, then rule rows.
std::vector<GridRow> build_grid_rows(const GridBlocks& blocks);
// Every block gets an own line of the ingredient (quantity blank) unless it has one.
GridBlocks add_grid_row(const GridBlocks& blocks, const std::string& ingredient_id, const std::string& unit);
GridBlocks remove_grid_row(const GridBlocks& blocks, const std::string& ingredient_id);
// Sets the quantity of the block's own line of the ingredient, appending the line
// (with `unit`) when the block has none; an existing line keeps its unit.
GridBlocks set_grid_cell(const GridBlocks& blocks, const std::string& block_key, const std::string& ingredient_id,
                         const std::string& quantity, const std::string& unit);
// The target's own lines become the source's own lines scaled by `factor`; with no
// such source (or source == target) the target is scaled in place when factor != 1.
GridBlocks copy_grid_column(const GridBlocks& blocks, const std::string& from, const std::string& to,
                            double factor = 1.0);
GridBlocks scale_grid_column(const GridBlocks& blocks, const std::string& block_key, double factor);
// The own lines with an ingredient and a finite quantity, as numbers.
std::vector<OwnLine> own_payload(const std::vector<GridLine>& lines);
// Whether an own line's quantity is typed but reads as no number (a lone
// point): own_payload would leave its line out, so a save holds instead.
bool unread_quantity(const std::string& quantity);
// The first block (its key) with an own line of an ingredient whose quantity
// reads as no number; none when every typed quantity reads.
std::optional<std::string> block_with_unread_quantity(const GridBlocks& blocks);
// Compact JSON of [ingredient, quantity, unit] per own line; order matters.
std::string own_recipe_sig(const std::vector<GridLine>& lines);
// Keys of blocks without a saved signature or whose own lines differ from it, in block order.
std::vector<std::string> changed_size_keys(const GridBlocks& blocks, const std::map<std::string, std::string>& saved);

// The ingredients a modifier group attached to an item can swap (its options'
// lines and replaced ingredients, repeats kept) under the group's name.
struct SwapGroup {
  std::vector<std::string> ingredient_ids{};
  std::string name{};
};
// The first group that can swap an ingredient of this category: only milks and
// coffee beans are swapped by category, so any other slug (or none) has no group.
std::optional<std::string> swap_group_for(
    const std::optional<std::string>& category_slug, const std::vector<SwapGroup>& groups,
    const std::function<std::optional<std::string>(const std::string&)>& slug_of);

// Quantity text scaled by the native rounding rule; blank or unreadable text is kept.
std::string scale_quantity_text(const std::string& quantity, double factor);

}  // namespace palvo::app::menu
