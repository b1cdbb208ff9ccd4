#pragma once
// Flat ingredient lines (ingredient, quantity, unit, optional size label) as
// label blocks: one "*" column for every size, then one "L:<label>" column per
// size label, and back. Shared by every editor that describes quantities that
// may differ by size (recipe bases, modifier options, packaging rules).

#include "palvo/app/catalog/grid_model.h"

#include <optional>
#include <string>
#include <vector>

namespace palvo::app::menu {

inline constexpr const char* kAllLabelsKey = "*";

struct LabelLine {
  std::string ingredient_id;
  std::string quantity;  // as held by the host: a number's text or typed text
  std::optional<std::string> size_label{};
  std::string unit;
};
// A line handed back by from_label_blocks: the quantity is always finite.
struct LabelLineOut {
  std::string ingredient_id;
  double quantity = 0;
  std::optional<std::string> size_label{};
  std::string unit;
  friend bool operator==(const LabelLineOut&, const LabelLineOut&) = default;
};

// "L:" + label for a present, non-empty label, else "*".
std::string label_key(const std::optional<std::string>& label);
GridBlocks to_label_blocks(const std::vector<LabelLine>& lines, const std::vector<std::string>& extra_labels,
                           const std::string& all_sizes_heading);
// Lines without an ingredient or with a blank or unreadable quantity are left out.
std::vector<LabelLineOut> from_label_blocks(const GridBlocks& blocks);
// A new column with an empty cell for every ingredient already in the grid;
// the blocks unchanged when the column exists.
GridBlocks add_label_column(const GridBlocks& blocks, const std::string& label);
// The "*" column is never removed.
GridBlocks remove_label_column(const GridBlocks& blocks, const std::string& key);

}  // namespace palvo::app::menu
