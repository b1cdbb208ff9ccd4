/*
 * Converts between a flat list of ingredient lines, each with an optional size label, and a grid
 * with one block per size. to_label_blocks builds the grid, add_label_column and
 * remove_label_column return changed copies of it, and from_label_blocks flattens it again. Block
 * keys made by label_key tie the steps together.
 */
#include "palvo/app/catalog/label_model.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/catalog/menu_trim.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace palvo::app::menu {

std::string label_key(const std::optional<std::string>& label) {
  return has_text(label) ? "L:" + *label : std::string(kAllLabelsKey);
}

GridBlocks to_label_blocks(const std::vector<LabelLine>& lines, const std::vector<std::string>& extra_labels,
                           const std::string& all_sizes_heading) {
  std::vector<std::string> labels;
  auto take = [&](const std::string& l) {
    if (!l.empty() && std::find(labels.begin(), labels.end(), l) == labels.end()) labels.push_back(l);
  };
  for (const auto& l : lines) {
    if (has_text(l.size_label)) take(*l.size_label);
  }
  // Extra labels come after those found on the lines and add a column only when new: lines with S
  // and M plus extras M and L give S, M, L.
  for (const auto& l : extra_labels) take(l);

  GridBlocks blocks;
  blocks.push_back(GridBlock{.key = kAllLabelsKey, .label = all_sizes_heading});
  for (const auto& l : labels) blocks.push_back(GridBlock{.key = "L:" + l, .label = l});
  for (const auto& l : lines) {
    const double value = js_number(menu_trimmed(l.quantity));
    // A finite quantity is rewritten in one normal form; text that is no number stays as typed, so
    // the user can still see it.
    const std::string text = std::isfinite(value) ? js_number_text(rules::scale_qty(1.0, value)) : l.quantity;
    const std::string key = label_key(l.size_label);
    auto it = std::find_if(blocks.begin(), blocks.end(), [&](const GridBlock& b) { return b.key == key; });
    // The block is found without a check because the first loop took every label with text, and
    // unlabelled lines go to the first block.
    it->lines.push_back(GridLine{l.ingredient_id, text, l.unit, LineSource::own});
  }
  return blocks;
}

std::vector<LabelLineOut> from_label_blocks(const GridBlocks& blocks) {
  std::vector<LabelLineOut> out;
  for (const auto& b : blocks) {
    for (const auto& l : b.lines) {
      if (l.key.empty()) continue;
      const std::string t = menu_trimmed(l.quantity);
      // A blank cell means no line, so it is dropped before number reading; a typed 0 is kept.
      if (t.empty()) continue;
      const double n = js_number(t);
      if (!std::isfinite(n)) continue;
      out.push_back(LabelLineOut{l.key, n,
                                 b.key == kAllLabelsKey ? std::nullopt : std::optional<std::string>(b.label),
                                 l.unit});
    }
  }
  return out;
}

GridBlocks add_label_column(const GridBlocks& blocks, const std::string& label) {
  const std::string key = label_key(label);
  if (std::any_of(blocks.begin(), blocks.end(), [&](const GridBlock& b) { return b.key == key; })) return blocks;
  std::vector<std::string> order;
  std::map<std::string, std::string> unit_of;
  for (const auto& b : blocks) {
    for (const auto& l : b.lines) {
      if (!unit_of.contains(l.key)) order.push_back(l.key);
      // Rows keep first-seen order, but the last unit seen wins: "g" in one block and "kg" in a
      // later one give "kg".
      unit_of[l.key] = l.unit;
    }
  }
  GridBlock added{.key = key, .label = label};
  // The new cells are blank, so from_label_blocks yields nothing for them until they are filled.
  for (const auto& id : order) added.lines.push_back(GridLine{id, "", unit_of[id], LineSource::own});
  GridBlocks out = blocks;
  out.push_back(std::move(added));
  return out;
}

GridBlocks remove_label_column(const GridBlocks& blocks, const std::string& key) {
  // The all-sizes block stays, since to_label_blocks puts unlabelled lines there.
  if (key == kAllLabelsKey) return blocks;
  GridBlocks out;
  for (const auto& b : blocks) {
    if (b.key != key) out.push_back(b);
  }
  return out;
}

}  // namespace palvo::app::menu
