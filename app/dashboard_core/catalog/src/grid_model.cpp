/*
 * Turns recipe blocks, one per grid column, into rows to show, edited blocks and a payload to
 * save. The editing functions are pure: they take the blocks and hand back a changed copy, so a
 * caller must keep the result. They change lines of source own alone; base, rule and linked lines
 * pass through. Quantities stay text in the blocks until own_payload reads them as numbers, and
 * own_recipe_sig builds on that payload so that changed_size_keys can tell which columns differ
 * from the saved ones.
 */
#include "palvo/app/catalog/grid_model.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/catalog/menu_trim.h"
#include "palvo/json.h"

#include <algorithm>
#include <cmath>

namespace palvo::app::menu {

namespace {

// Own and linked share rank 0, so the stable sort leaves them mixed in the order they were first
// met.
int source_rank(LineSource s) {
  switch (s) {
    case LineSource::own:
    case LineSource::linked:
      return 0;
    case LineSource::base:
      return 1;
    case LineSource::rule:
      return 2;
  }
  return 0;
}

template <typename F>
GridBlocks map_grid_block(const GridBlocks& blocks, const std::string& key, F f) {
  GridBlocks out = blocks;
  for (auto& b : out) {
    if (b.key == key) b = f(b);
  }
  return out;
}

}  // namespace

// These names prefix the row keys of build_grid_rows, so they must stay distinct or rows of
// different sources would merge.
const char* line_source_name(LineSource s) {
  switch (s) {
    case LineSource::own:
      return "own";
    case LineSource::base:
      return "base";
    case LineSource::rule:
      return "rule";
    case LineSource::linked:
      return "linked";
  }
  return "own";
}

// One row per source and ingredient: own milk of 200 in block S and 300 in L is the single row
// "own:milk", while a base milk line gets its own "base:milk".
std::vector<GridRow> build_grid_rows(const GridBlocks& blocks) {
  std::vector<GridRow> rows;
  std::map<std::string, size_t> index;
  for (const auto& b : blocks) {
    for (const auto& l : b.lines) {
      if (l.key.empty()) continue;
      const std::string key = std::string(line_source_name(l.source)) + ":" + l.key;
      auto it = index.find(key);
      if (it == index.end()) {
        it = index.emplace(key, rows.size()).first;
        rows.push_back(GridRow{.key = key, .ingredient_id = l.key, .source = l.source, .unit = l.unit});
      }
      // Looked up by position after the push_back, which may move the rows in memory.
      GridRow& row = rows[it->second];
      row.quantities[b.key] = l.quantity;
      row.block_keys.push_back(b.key);
    }
  }
  // Sorting comes last because the positions held in index no longer fit afterwards.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const GridRow& a, const GridRow& b) { return source_rank(a.source) < source_rank(b.source); });
  return rows;
}

// The new line's quantity is blank, which own_payload leaves out, so adding a row alone changes no
// signature.
GridBlocks add_grid_row(const GridBlocks& blocks, const std::string& ingredient_id, const std::string& unit) {
  GridBlocks out = blocks;
  for (auto& b : out) {
    const bool has = std::any_of(b.lines.begin(), b.lines.end(), [&](const GridLine& l) {
      return l.source == LineSource::own && l.key == ingredient_id;
    });
    if (!has) b.lines.push_back(GridLine{ingredient_id, "", unit, LineSource::own});
  }
  return out;
}

GridBlocks remove_grid_row(const GridBlocks& blocks, const std::string& ingredient_id) {
  GridBlocks out = blocks;
  for (auto& b : out) {
    std::erase_if(b.lines,
                  [&](const GridLine& l) { return l.source == LineSource::own && l.key == ingredient_id; });
  }
  return out;
}

// The unit serves a new line only; an existing one keeps its own.
GridBlocks set_grid_cell(const GridBlocks& blocks, const std::string& block_key, const std::string& ingredient_id,
                         const std::string& quantity, const std::string& unit) {
  return map_grid_block(blocks, block_key, [&](GridBlock b) {
    auto it = std::find_if(b.lines.begin(), b.lines.end(), [&](const GridLine& l) {
      return l.source == LineSource::own && l.key == ingredient_id;
    });
    if (it == b.lines.end()) {
      b.lines.push_back(GridLine{ingredient_id, quantity, unit, LineSource::own});
    } else {
      it->quantity = quantity;
    }
    return b;
  });
}

std::string scale_quantity_text(const std::string& quantity, double factor) {
  const std::string t = menu_trimmed(quantity);
  if (t.empty()) return quantity;
  // Text that is no whole number text, such as "12 g", reads as NaN and is handed back as typed.
  const double n = js_number(t);
  if (!std::isfinite(n)) return quantity;
  return js_number_text(rules::scale_qty(n, factor));
}

GridBlocks scale_grid_column(const GridBlocks& blocks, const std::string& block_key, double factor) {
  return map_grid_block(blocks, block_key, [&](GridBlock b) {
    for (auto& l : b.lines) {
      if (l.source == LineSource::own) l.quantity = scale_quantity_text(l.quantity, factor);
    }
    return b;
  });
}

// Replaces the target's own lines rather than merging: one that the source lacks is gone
// afterwards. With no source, or the target as its own source, the target is scaled in place.
GridBlocks copy_grid_column(const GridBlocks& blocks, const std::string& from, const std::string& to,
                            double factor) {
  const auto src = std::find_if(blocks.begin(), blocks.end(), [&](const GridBlock& b) { return b.key == from; });
  if (src == blocks.end() || from == to) {
    // NaN counts as a change of factor: `factor != 1` holds for it.
    if (factor != 1.0) return scale_grid_column(blocks, to, factor);
    return blocks;
  }
  std::vector<GridLine> copied;
  for (const auto& l : src->lines) {
    if (l.source != LineSource::own) continue;
    copied.push_back(GridLine{l.key, scale_quantity_text(l.quantity, factor), l.unit, LineSource::own});
  }
  return map_grid_block(blocks, to, [&](GridBlock b) {
    std::vector<GridLine> lines = copied;
    for (const auto& l : b.lines) {
      if (l.source != LineSource::own) lines.push_back(l);
    }
    b.lines = std::move(lines);
    return b;
  });
}

std::optional<std::string> swap_group_for(
    const std::optional<std::string>& category_slug, const std::vector<SwapGroup>& groups,
    const std::function<std::optional<std::string>(const std::string&)>& slug_of) {
  if (!category_slug || (*category_slug != "milk" && *category_slug != "coffee_bean")) return std::nullopt;
  for (const auto& g : groups) {
    for (const auto& id : g.ingredient_ids) {
      // An id without a slug never matches, since category_slug holds a value by now.
      if (slug_of(id) == category_slug) return g.name;
    }
  }
  return std::nullopt;
}

std::vector<OwnLine> own_payload(const std::vector<GridLine>& lines) {
  std::vector<OwnLine> out;
  for (const auto& l : lines) {
    if (l.source != LineSource::own || l.key.empty()) continue;
    const std::string t = menu_trimmed(l.quantity);
    // js_number reads a blank as 0, so without this test an empty cell would be saved as a
    // quantity of 0. A typed "0" is kept.
    if (t.empty()) continue;
    const double n = js_number(t);
    if (!std::isfinite(n)) continue;
    out.push_back(OwnLine{l.key, n, l.unit});
  }
  return out;
}

bool unread_quantity(const std::string& quantity) {
  const std::string t = menu_trimmed(quantity);
  return !t.empty() && !std::isfinite(js_number(t));
}

// Finds the first block with a line that own_payload would silently leave out.
std::optional<std::string> block_with_unread_quantity(const GridBlocks& blocks) {
  for (const auto& b : blocks) {
    for (const auto& l : b.lines) {
      if (l.source == LineSource::own && !l.key.empty() && unread_quantity(l.quantity)) return b.key;
    }
  }
  return std::nullopt;
}

std::string own_recipe_sig(const std::vector<GridLine>& lines) {
  Json list = Json::array();
  for (const auto& l : own_payload(lines)) {
    Json row = Json::array();
    row.push(l.ingredient_id);
    // The bound lies below 2^53, where a double still holds every whole number, and well inside
    // int64_t, so the cast is exact.
    if (std::trunc(l.quantity) == l.quantity && std::fabs(l.quantity) < 9e15) {
      row.push(static_cast<int64_t>(l.quantity));
    } else {
      row.push(l.quantity);
    }
    row.push(l.unit);
    list.push(std::move(row));
  }
  return json::write(list);
}

std::vector<std::string> changed_size_keys(const GridBlocks& blocks, const std::map<std::string, std::string>& saved) {
  std::vector<std::string> out;
  for (const auto& b : blocks) {
    // A block with no saved signature counts as changed, even when it has no lines.
    const auto it = saved.find(b.key);
    if (it == saved.end() || it->second != own_recipe_sig(b.lines)) out.push_back(b.key);
  }
  return out;
}

}  // namespace palvo::app::menu
