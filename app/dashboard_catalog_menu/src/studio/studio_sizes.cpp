// The studio's sizes and their recipe grid: the columns, rows and costs shown, and the edits to them.

#include "studio/studio_model.h"

#include "items/item_dialog_model.h"
#include "shared/menu_controls.h"
#include "palvo/app/catalog/menu_trim.h"
#include "palvo/app/catalog/recipe_rules.h"
#include "studio/step_animation.h"

#include "palvo/api/uploads_api.h"
#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/kit/kit_forms.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"
#include "palvo/json.h"
#include "palvo/picture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>

namespace palvo::app::menu {

QVariantList StudioModel::sizes() const {
  QVariantList out;
  const std::vector<std::string> recipe_dirty = recipeDirtyKeys();
  for (size_t i = 0; i < sizes_.size(); ++i) {
    const auto& s = sizes_[i];
    // The service's cost stands for a saved size whose recipe and price are as
    // loaded; any other size's cost is worked out here, and says so.
    const bool estimated = !s.block.id || s.price != s.loaded_price.value_or("\x01") ||
                           std::find(recipe_dirty.begin(), recipe_dirty.end(), s.block.key) != recipe_dirty.end();
    std::optional<port::RecipeCost> cost;
    if (estimated) {
      std::vector<port::CostLine> lines;
      for (const auto& l : s.block.lines) {
        if (menu_trimmed(l.quantity).empty()) continue;
        lines.push_back(recipe_cost_line(ingredient(l.key), l.unit, js_number(menu_trimmed(l.quantity))));
      }
      if (!s.block.lines.empty()) cost = recipe_cost_of(lines);
    } else if (!s.block.lines.empty() && s.saved_cost && s.saved_cost->second) {
      cost = port::RecipeCost{.total_piastres = *s.saved_cost->second, .incomplete = s.saved_cost->first};
    }
    const auto price = studio_piastres(s.price);
    const bool recipe_changed =
        std::find(recipe_dirty.begin(), recipe_dirty.end(), s.block.key) != recipe_dirty.end();
    QVariantMap m{{"key", q(s.block.key)},
                  {"label", q(s.block.label)},
                  {"price", q(s.price)},
                  // The item's single default size is named by the system, not typed.
                  {"oneSize", s.block.label == kOneSizeLabel},
                  // What a reader hears the size by: the single size by its word, never its code.
                  {"shownLabel", s.block.label == kOneSizeLabel        ? qtext("recipes.oneSize")
                                 : menu_trimmed(s.block.label).empty() ? qtext("menu.studio.sizes.unnamed")
                                                                       : q(s.block.label)},
                  {"headChanged", recipe_changed || !s.block.id || s.block.label != s.loaded_label.value_or("")},
                  {"priceChanged", s.price != s.loaded_price.value_or("")},
                  {"priceWords", s.price_said ? price_words(s) : QString()},
                  {"saved", s.block.id.has_value()},
                  {"estimated", estimated},
                  {"lineCount", static_cast<int>(s.block.lines.size())}};
    if (!s.block.lines.empty() && !cost) m["costMissing"] = true;
    if (cost) {
      m["cost"] = static_cast<qlonglong>(cost->total_piastres);
      m["costIncomplete"] = cost->incomplete;
      if (price && *price > 0) {
        m["margin"] = std::round(100.0 * static_cast<double>(*price - cost->total_piastres) / static_cast<double>(*price));
        m["tone"] = q(recipe_margin_tone(cost->total_piastres, *price).value_or(""));
        // The grid's cost row gives the margin only of a cost every line counted in.
        if (!cost->incomplete) {
          m["marginRatio"] =
              static_cast<double>(*price - cost->total_piastres) / static_cast<double>(*price);
        }
      }
    }
    out.push_back(m);
  }
  return out;
}

std::vector<SwapGroup> studio_swap_groups(const api::StudioAggregate& record) {
  std::vector<SwapGroup> out;
  for (const auto& g : record.modifier_groups) {
    SwapGroup swap{.name = g.name};
    for (const auto& o : g.options) {
      for (const auto& l : o.recipe) swap.ingredient_ids.push_back(l.ingredient_id);
      if (o.replaces_ingredient_id) swap.ingredient_ids.push_back(*o.replaces_ingredient_id);
    }
    out.push_back(std::move(swap));
  }
  return out;
}

QVariantMap StudioModel::grid() const {
  const GridBlocks blocks = blocks_of(sizes_);
  const std::vector<SwapGroup> swaps = record_ ? studio_swap_groups(*record_) : std::vector<SwapGroup>{};
  QVariantList columns;
  for (const auto& b : blocks) {
    const std::string label = menu_trimmed(b.label);
    columns.push_back(QVariantMap{{"key", q(b.key)},
                                  {"label", label.empty() ? qtext("menu.studio.sizes.unnamed") : q(label)},
                                  {"removable", false}});
  }
  QVariantList rows;
  std::set<std::string> used;
  for (const auto& r : build_grid_rows(blocks)) {
    const bool own = r.source == LineSource::own;
    if (own) used.insert(r.ingredient_id);
    QVariantList cells;
    for (const auto& b : blocks) {
      const auto it = r.quantities.find(b.key);
      cells.push_back(it == r.quantities.end() ? QString() : q(it->second));
    }
    const auto* ing = ingredient(r.ingredient_id);
    const auto named = recipe_names_.find(r.ingredient_id);
    const QString name = ing ? q(ing->name)
                         : named != recipe_names_.end() ? q(named->second)
                                                        : qtext("modeling.grid.unknownIngredient");
    std::optional<std::string> swap;
    if (r.source != LineSource::rule) {
      swap = swap_group_for(ing ? std::optional<std::string>(ing->category_slug) : std::nullopt, swaps,
                            [this](const std::string& id) -> std::optional<std::string> {
                              const auto* other = ingredient(id);
                              return other ? std::optional<std::string>(other->category_slug) : std::nullopt;
                            });
    }
    QVariantMap row{{"key", q(r.key)},
                    {"ingredientId", q(r.ingredient_id)},
                    {"source", QString::fromLatin1(line_source_name(r.source))},
                    {"name", name},
                    {"ariaName", ing || named != recipe_names_.end() ? name : QString()},
                    {"unit", unit_text(r.unit)},
                    {"cells", cells},
                    {"locked", !own},
                    {"tag", own ? QString() : row_tag(r, blocks)},
                    {"swap", swap ? q(*swap) : QString()},
                    // A known ingredient without a cost per unit leaves every size's cost incomplete.
                    {"fixCost", ing != nullptr && !ing->cost_per_unit}};
    if (ing) row["costUnit"] = unit_text(ing->unit);
    rows.push_back(row);
  }
  QVariantList addable;
  for (const auto& opt : ingredient_options_) {
    if (!used.contains(opt.toMap().value("value").toString().toStdString())) addable.push_back(opt);
  }
  return QVariantMap{{"columns", columns}, {"rows", rows}, {"addable", addable}};
}

QString StudioModel::row_tag(const GridRow& row, const GridBlocks& blocks) const {
  Json args = Json::object();
  switch (row.source) {
    case LineSource::base: {
      // The base of the first size the row has a line in.
      std::string name = "\u2014";
      const std::string first = row.block_keys.empty() ? std::string() : row.block_keys.front();
      for (const auto& b : blocks) {
        if (b.key != first || !b.base_id) continue;
        for (const auto& base : bases_) {
          if (base.id == *b.base_id) name = base_name(base, lang());
        }
      }
      args.add("name", name);
      return qtext("modeling.grid.tagBase", args);
    }
    case LineSource::rule:
      return qtext("modeling.grid.tagRule");
    case LineSource::linked: {
      const QString source = followsName();
      args.add("name", source.isEmpty() ? std::string("\u2014") : source.toStdString());
      return qtext("modeling.grid.tagLinked", args);
    }
    case LineSource::own:
      break;
  }
  return {};
}

QString StudioModel::gridScale(const QString& toKey, const QString& fromKey, const QString& factorText) {
  if (!can(caps::kItemsEdit) || !recipeSourceName().isEmpty()) return {};
  const double factor = js_number(factorText.toStdString());
  if (!std::isfinite(factor) || factor <= 0) return qtext("modeling.grid.factorInvalid");
  const GridBlocks blocks = blocks_of(sizes_);
  const std::string to = toKey.toStdString();
  const std::string from = fromKey.toStdString();
  set_sizes_grid(from == to ? scale_grid_column(blocks, to, factor) : copy_grid_column(blocks, from, to, factor));
  return {};
}

QVariantList StudioModel::gridSources() const {
  QVariantList out;
  for (const auto& b : blocks_of(sizes_)) {
    const std::string label = menu_trimmed(b.label);
    out.push_back(QVariantMap{{"value", q(b.key)},
                              {"label", label.empty() ? qtext("modeling.grid.untitledSize") : q(label)}});
  }
  return out;
}

QString StudioModel::followsName() const {
  if (!record_ || !record_->recipe_source_item_id) return {};
  return q(link_ && link_->recipe_source_item_name ? *link_->recipe_source_item_name : std::string("\u2026"));
}

QString StudioModel::recipeSourceName() const {
  if (!record_ || !record_->recipe_source_item_id) return {};
  return q(*record_->recipe_source_item_id);
}

void StudioModel::set_sizes_grid(const GridBlocks& blocks) {
  sizes_ = with_blocks(std::move(sizes_), blocks);
  changed();
}

std::string new_block_key() {
  // Keys of sizes not yet saved stay unique for the whole run, across studios.
  static std::atomic<int> counter{0};
  return "new-" + std::to_string(++counter);
}

std::vector<SizeBlock> add_size_block(std::vector<SizeBlock> sizes) {
  SizeBlock b;
  b.block.key = new_block_key();
  b.price = "0";
  // The new size gets a blank line of every ingredient the grid shows, so its column is filled in place.
  for (const auto& r : build_grid_rows(blocks_of(sizes))) {
    if (r.source == LineSource::own) b.block.lines.push_back(GridLine{r.ingredient_id, "", r.unit, LineSource::own});
  }
  // A second size means the single default one now needs a name of its own.
  for (auto& s : sizes) {
    if (s.block.label == kOneSizeLabel) s.block.label.clear();
  }
  sizes.push_back(std::move(b));
  return sizes;
}

void StudioModel::addSize() {
  if (!can(caps::kItemsEdit) || !recipeSourceName().isEmpty()) return;
  sizes_ = add_size_block(std::move(sizes_));
  changed();
}

void StudioModel::removeSize(int index) {
  if (index < 0 || static_cast<size_t>(index) >= sizes_.size()) return;
  sizes_.erase(sizes_.begin() + index);
  changed();
}

void StudioModel::moveSize(int index, int delta) {
  const int to = index + delta;
  const int count = static_cast<int>(sizes_.size());
  if ((delta != -1 && delta != 1) || index < 0 || index >= count || to < 0 || to >= count) return;
  if (!can(caps::kItemsEdit)) return;
  std::swap(sizes_[static_cast<size_t>(index)], sizes_[static_cast<size_t>(to)]);
  changed();
}

void StudioModel::setSizeLabel(int index, const QString& label) {
  if (index < 0 || static_cast<size_t>(index) >= sizes_.size()) return;
  sizes_[static_cast<size_t>(index)].block.label = label.toStdString();
  changed();
}

void StudioModel::setSizePrice(int index, const QString& price) {
  if (index < 0 || static_cast<size_t>(index) >= sizes_.size()) return;
  auto& size = sizes_[static_cast<size_t>(index)];
  size.price = price.toStdString();
  size.price_said = false;
  changed();
}

void StudioModel::leaveSizePrice(int index) {
  if (index < 0 || static_cast<size_t>(index) >= sizes_.size()) return;
  auto& size = sizes_[static_cast<size_t>(index)];
  if (size.price_said || price_words(size).isEmpty()) return;
  size.price_said = true;
  changed();
}

// By the rule every money field reads with (a price is 0 or more, rounded to
// piastres), the one save checks with.
QString StudioModel::price_words(const SizeBlock& size) const {
  // Read as the save reads it: the number the text starts with; a size has a price.
  if (QString::fromStdString(size.price).trimmed().isEmpty())
    return ::palvo::kit::readTypedMoney(q(size.price), false, language()).words;
  return ::palvo::kit::figureWords(q(size.price), true, language(), ::palvo::kit::NumberReader::JsParseFloat);
}

void StudioModel::gridSetCell(const QString& blockKey, const QString& ingredientId, const QString& text) {
  const std::string id = ingredientId.toStdString();
  const auto* ing = ingredient(id);
  std::string unit = ing ? ing->unit : "g";
  for (const auto& s : sizes_) {
    for (const auto& l : s.block.lines) {
      if (l.key == id && l.source == LineSource::own) unit = l.unit;
    }
  }
  set_sizes_grid(set_grid_cell(blocks_of(sizes_), blockKey.toStdString(), id, clean_decimal(text.toStdString()), unit));
}

void StudioModel::gridAddRow(const QString& ingredientId) {
  const std::string id = ingredientId.toStdString();
  const auto* ing = ingredient(id);
  set_sizes_grid(add_grid_row(blocks_of(sizes_), id, ing ? ing->unit : "g"));
}

void StudioModel::gridRemoveRow(const QString& ingredientId) {
  set_sizes_grid(remove_grid_row(blocks_of(sizes_), ingredientId.toStdString()));
}

}  // namespace palvo::app::menu
