#include "studio/studio_model.h"

#include "items/item_dialog_model.h"
#include "studio/step_animation.h"
#include "shared/menu_controls.h"
#include "shared/recipe_rows.h"

#include "palvo/api/uploads_api.h"
#include "palvo/app/catalog_menu/menu_text.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"
#include "palvo/json.h"
#include "palvo/picture.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <map>
#include <set>

namespace palvo::app::menu {

namespace {
std::shared_ptr<api::DashboardApi> api_of(Ref& ref) {
  return ref.read(apiProvider);
}
}  // namespace

FutureProvider<std::vector<api::RecipeStepPreset>> stepPresetsProvider("stepPresetsProvider", [](Ref& ref) {
  web_cache(ref);
  watch_menu_path(ref, api::recipes_paths::list_step_presets);
  return api_of(ref)->recipes().list_step_presets();
});

FutureProvider<api::RecipeLinkInfo> recipeLinkProvider("recipeLinkProvider", [](Ref& ref) {
  web_cache(ref);
  watch_menu_path(ref, MenuPaths::recipe_link(ref.key()));
  watch_studio_paths(ref, ref.key());
  return api_of(ref)->menu().get_recipe_link(ref.key());
});

FutureProvider<api::PreviewResponse> studioPreviewProvider("studioPreviewProvider", [](Ref& ref) {
  const std::string& key = ref.key();
  const auto cut = key.find('\n');
  const std::string item = key.substr(0, cut);
  watch_studio_paths(ref, item);
  const auto body = json::parse(cut == std::string::npos ? std::string("{}") : key.substr(cut + 1));
  return api_of(ref)->menu().preview_menu_item(api::PreviewRequest::from_json(body ? body.value() : Json::object()),
                                               item);
});

std::string studio_section_of_tab(const std::string& tab) {
  if (tab == "basics") return "item";
  if (tab == "sizes" || tab == "recipe") return "sizes";
  if (tab == "steps" || tab == "modifiers" || tab == "options") return tab;
  return "";
}

std::string studio_price_line(const api::PreviewPrice& price, int64_t quantity,
                              const std::function<std::string(int64_t)>& money) {
  std::string terms = money(price.base);
  for (const auto& o : price.options) {
    if (o.price_delta != 0) terms += " + " + money(o.price_delta);
  }
  if (quantity > 1) terms = "(" + terms + ") \u00d7 " + std::to_string(quantity);
  return "\u2066" + terms + " = " + money(price.total) + "\u2069";
}

namespace {

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The writes of one save, run one after another; a step may queue more steps
// right after itself (the recipes after the sizes).
struct SaveRun {
  struct Step {
    std::string section;  // the section's name in the failure toast
    std::function<Future<Done>()> run;
  };
  std::deque<Step> steps;
  MenuInvalidator invalidator;
};

}  // namespace

void StudioModel::setItemId(const QString& id) {
  const std::string path = id.toStdString();
  // "<id>" or "<id>?tab=<section>": the route hands the whole tail.
  const auto mark = path.find('?');
  // The id may come percent-encoded from a link.
  std::string next = QUrl::fromPercentEncoding(QByteArray::fromStdString(path.substr(0, mark))).toStdString();
  std::string tab;
  if (mark != std::string::npos) {
    const auto at = path.find("tab=", mark);
    if (at != std::string::npos) tab = path.substr(at + 4, path.find('&', at) - (at + 4));
  }
  if (next == item_id_) return;
  item_id_ = next;
  tab_ = tab;
  scrolled_ = false;
  record_.reset();
  load_failed_ = false;
  pv_picks_.clear();
  pv_optionals_.clear();
  pv_size_.reset();
  pv_answer_.reset();
  pv_defaults_.clear();
  pv_error_.clear();
  pv_key_.clear();
  preview_sub_.cancel();
  emit itemIdChanged();
  emit loadChanged();
  if (attached()) refresh_reads();
}

QString StudioModel::state() const {
  if (record_) return "ready";
  return load_failed_ ? "failed" : "loading";
}

QString StudioModel::title() const {
  if (!record_) return {};
  const std::string shown = translated_name(record_->name, &record_->name_translations, lang());
  return shown.empty() ? qtext("menu.studio.untitled") : q(shown);
}

void StudioModel::reload() {
  following_link_ = false;
  link_.reset();
  copy_names_.clear();
  animations_asked_.clear();
  if (item_id_.empty()) return;
  watch(menuStudioProvider, item_id_, [this](const AsyncValue<api::StudioAggregate>& v) {
    if (v.has_value()) {
      const bool fresh = seeded_id_ != v.value->id;
      record_ = *v.value;
      load_failed_ = false;
      seed(*record_, fresh);
      emit_once_read(&StudioModel::loadChanged);
      emit_once_read(&StudioModel::linkChanged);
      const bool linked = record_->recipe_source_item_id || !record_->linked_copy_ids.value_or(std::vector<std::string>{}).empty();
      if (linked && !following_link_) {
        following_link_ = true;
        follow(recipeLinkProvider, item_id_, [this](const AsyncValue<api::RecipeLinkInfo>& l) {
          if (!l.has_value()) return;
          link_ = *l.value;
          for (const auto& id : link_->linked_copy_ids) {
            if (copy_names_.contains(id)) continue;
            copy_names_[id] = "";
            follow(menuItemFullProvider, id, [this, id](const AsyncValue<api::MenuItemFull>& item) {
              if (!item.has_value()) return;
              copy_names_[id] = item.value->name;
              emit_once_read(&StudioModel::linkChanged);
            });
          }
          emit_once_read(&StudioModel::linkChanged);
          // The grid's followed-item tags carry the name.
          emit_once_read(&StudioModel::draftChanged);
        });
      }
      if (!scrolled_) {
        scrolled_ = true;
        const std::string section = studio_section_of_tab(tab_);
        if (!section.empty()) emit scrollTo(q(section));
      }
      schedule_preview();
    } else if (v.has_error() && !record_) {
      load_failed_ = true;
      load_error_ = error_text(v.error);
      emit_once_read(&StudioModel::loadChanged);
    }
  });
  follow(stepPresetsProvider, org(), [this](const AsyncValue<std::vector<api::RecipeStepPreset>>& v) {
    // The library is settled once read, or failed with no retry running; until
    // then a preset step missing from it is not yet called retired.
    const bool failed = v.has_error() && !v.has_value() && !v.retrying;
    presets_settled_ = v.has_value() || failed;
    presets_error_ = failed ? error_text(v.error) : QString();
    presets_state_ = v.has_value() ? "ready" : failed ? "failed" : "loading";
    if (!v.has_value()) {
      emit_once_read(&StudioModel::presetsChanged);
      emit_once_read(&StudioModel::draftChanged);
      return;
    }
    presets_ = *v.value;
    emit_once_read(&StudioModel::presetsChanged);
    preset_options_.clear();
    for (const auto& p : presets_) {
      preset_options_.push_back(QVariantMap{{"value", q(p.slug)},
                                            {"label", q(lang() == "ar" && !p.name_ar.empty() ? p.name_ar : p.name)}});
    }
    emit_once_read(&StudioModel::readsChanged);
    if (record_ && seeded_id_) seed(*record_, false);
  });
  if (org().empty()) return;
  follow(ingredientCatalogProvider, org(), [this](const AsyncValue<std::vector<api::OrgIngredient>>& v) {
    if (!v.has_value()) return;
    ingredients_ = *v.value;
    ingredients_by_id_ = ingredients_by_id(ingredients_);
    ingredient_options_ = ingredient_options(ingredients_, [this](const std::string& u) { return unit_text(u); });
    emit_once_read(&StudioModel::readsChanged);
    emit_once_read(&StudioModel::draftChanged);
  });
  follow(menuCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::Category>>& v) {
    if (!v.has_value()) return;
    category_options_ = category_options_of(*v.value, lang());
    emit_once_read(&StudioModel::readsChanged);
  });
  follow(recipeBasesProvider, org(), [this](const AsyncValue<std::vector<api::RecipeBaseOut>>& v) {
    if (!v.has_value()) return;
    bases_ = *v.value;
    emit_once_read(&StudioModel::readsChanged);
  });
  follow(modifierGroupsProvider, GroupListKey{.org_id = org()}, [this](const AsyncValue<std::vector<api::GroupOut>>& v) {
    if (!v.has_value()) return;
    groups_ = *v.value;
    emit_once_read(&StudioModel::draftChanged);
  });
}

void StudioModel::seed(const api::StudioAggregate& record, bool fresh) {
  const bool keep_item = !fresh && itemFieldsDirty();
  const bool keep_image = !fresh && (picked_ || remove_image_);
  const bool keep_sizes = !fresh && sizesDirty();
  const bool keep_steps = !fresh && stepsDirty();
  const bool keep_mods = !fresh && modifiersDirty();
  const bool keep_options = !fresh && optionsDirty();
  if (!keep_item) {
    item_ = to_item_draft(record);
    pristine_.item = item_.sig();
  }
  if (!keep_image) seed_image(true);
  if (!keep_sizes) {
    sizes_ = to_size_blocks(record);
    pristine_.sizes = sizes_sig(sizes_);
    pristine_.recipes = recipe_sigs(sizes_);
  }
  if (!keep_steps) {
    steps_ = to_step_drafts(record, presets_);
    pristine_.steps = steps_sig(steps_);
  }
  if (!keep_mods) {
    attachments_ = to_attach_drafts(record);
    pristine_.modifiers = modifiers_sig(attachments_);
  }
  if (!keep_options) {
    options_ = to_option_rows(record);
    pristine_.options = options_sig(options_);
  }
  seeded_id_ = record.id;
  emit_once_read(&StudioModel::draftChanged);
}

void StudioModel::seed_image(bool replace) {
  if (!replace) return;
  picked_.reset();
  remove_image_ = false;
  image_error_.clear();
}

// Dirty state is derived from the signatures, never stored.
bool StudioModel::itemFieldsDirty() const {
  return seeded_id_ && item_.sig() != pristine_.item;
}
bool StudioModel::itemDirty() const {
  return seeded_id_ && (itemFieldsDirty() || picked_ || remove_image_);
}
bool StudioModel::sizesOnlyDirty() const {
  return seeded_id_ && sizes_sig(sizes_) != pristine_.sizes;
}
std::vector<std::string> StudioModel::recipeDirtyKeys() const {
  if (!seeded_id_) return {};
  return changed_size_keys(blocks_of(sizes_), pristine_.recipes);
}
bool StudioModel::sizesDirty() const {
  return sizesOnlyDirty() || !recipeDirtyKeys().empty();
}
bool StudioModel::stepsDirty() const {
  return seeded_id_ && steps_sig(steps_) != pristine_.steps;
}
bool StudioModel::modifiersDirty() const {
  return seeded_id_ && modifiers_sig(attachments_) != pristine_.modifiers;
}
bool StudioModel::optionsDirty() const {
  return seeded_id_ && options_sig(options_) != pristine_.options;
}
int StudioModel::dirtyCount() const {
  return int(itemDirty()) + int(sizesDirty()) + int(stepsDirty()) + int(modifiersDirty()) + int(optionsDirty());
}

void StudioModel::changed() {
  emit draftChanged();
}

QString StudioModel::unit_text(const std::string& unit) const {
  const std::string key = "units." + unit;
  const std::string shown = text(key);
  return q(shown.empty() || shown == key ? unit : shown);
}

const api::OrgIngredient* StudioModel::ingredient(const std::string& id) const {
  const auto it = ingredients_by_id_.find(id);
  return it == ingredients_by_id_.end() ? nullptr : &it->second;
}

// --- Picture -----------------------------------------------------------------

QString StudioModel::imageUrl() const {
  if (!record_ || remove_image_) return {};
  return q(menu_image_url(record_->image, record_->image_url).value_or(""));
}

bool StudioModel::imageProcessing() const {
  return record_ && !remove_image_ && record_->image &&
         std::holds_alternative<api::ProcessingGroupRef>(record_->image->value);
}

bool StudioModel::canRemoveImage() const {
  if (picked_) return true;
  return !remove_image_ && record_ && (!imageUrl().isEmpty() || record_->image.has_value());
}

void StudioModel::chooseImage() {
  if (!attached() || !canEditItem()) return;
  std::shared_ptr<FileGateway> files;
  try {
    files = container()->read(fileGatewayProvider);
  } catch (const std::exception&) {
    files = nullptr;  // no picker in this build: nothing changes
  }
  if (!files) return;
  files->pick_image().on_complete(guarded([this](const Future<std::optional<PickedFile>>& picked) {
    if (picked.has_error()) {
      image_error_ = "menu.imageUnreadable";
      changed();
      return;
    }
    const auto& file = picked.get();
    if (file) set_image(file->name, file->bytes.toStdString());
  }));
}

bool StudioModel::pickImage(const QString& path) {
  QFile file(path);
  if (QFileInfo(path).size() > ItemDialogModel::kMaxImageBytes) {
    image_error_ = "menu.imageTooLarge";
    changed();
    return false;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    image_error_ = "menu.imageUnreadable";
    changed();
    return false;
  }
  const QByteArray bytes = file.read(ItemDialogModel::kMaxImageBytes + 1);
  return set_image(QFileInfo(path).fileName().toStdString(), bytes.toStdString());
}

bool StudioModel::set_image(const std::string& file_name, std::string bytes) {
  image_error_.clear();
  // The content type comes from the bytes, never from the name.
  const auto type = palvo::picture_type(bytes);
  if (static_cast<int64_t>(bytes.size()) > ItemDialogModel::kMaxImageBytes) {
    image_error_ = "menu.imageTooLarge";
  } else if (bytes.empty()) {
    image_error_ = "menu.imageUnreadable";
  } else if (!type) {
    image_error_ = "menu.imageNotSupported";
  }
  if (!image_error_.empty()) {
    changed();
    return false;
  }
  const QString url = QStringLiteral("data:%1;base64,%2")
                          .arg(q(*type), QString::fromLatin1(QByteArray::fromStdString(bytes).toBase64()));
  picked_ = Picture{safe_file_name(file_name), std::move(bytes), *type, url};
  remove_image_ = false;
  changed();
  return true;
}

void StudioModel::removeImage() {
  if (picked_) {
    picked_.reset();
  } else if (canRemoveImage()) {
    remove_image_ = true;
  }
  image_error_.clear();
  changed();
}

// --- Sizes and recipes -------------------------------------------------------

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
        if (trimmed(l.quantity).empty()) continue;
        lines.push_back(recipe_cost_line(ingredient(l.key), l.unit, js_parse_float(trimmed(l.quantity))));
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
                  {"headChanged", recipe_changed || !s.block.id || s.block.label != s.loaded_label.value_or("")},
                  {"priceChanged", s.price != s.loaded_price.value_or("")},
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
    const std::string label = trimmed(b.label);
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
                    {"name", ing ? q(ing->name) : qtext("modeling.grid.unknownIngredient")},
                    {"ariaName", ing ? q(ing->name) : QString()},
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
          if (base.id == *b.base_id) name = base.name;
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
    const std::string label = trimmed(b.label);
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
  sizes_[static_cast<size_t>(index)].price = price.toStdString();
  changed();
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

// --- Steps -------------------------------------------------------------------

QVariantList StudioModel::steps() const {
  std::map<std::string, const api::RecipeStepPreset*> by_slug;
  for (const auto& p : presets_) by_slug.emplace(p.slug, &p);
  QVariantList out;
  for (const auto& s : steps_) {
    QVariantMap m{{"kind", q(s.kind)},
                  {"title", q(s.title)},
                  {"titleAr", q(s.title_ar)},
                  {"note", q(s.note)},
                  {"noteAr", q(s.note_ar)}};
    if (s.kind == "preset") {
      const auto it = by_slug.find(s.preset_slug.value_or(""));
      const api::RecipeStepPreset* p = it == by_slug.end() ? nullptr : it->second;
      m["inLibrary"] = p != nullptr;
      m["retired"] = p == nullptr && presets_settled_;
      m["animationUrl"] = p ? q(p->animation_url) : QString();
      m["presetName"] = p ? q(lang() == "ar" && !p->name_ar.empty() ? p->name_ar : p->name) : q(s.preset_slug.value_or(""));
      // In Arabic the Arabic note, else the English one.
      m["presetNote"] = p ? q(lang() == "ar" && p->note_ar && !p->note_ar->empty() ? *p->note_ar : p->note.value_or(""))
                          : QString();
      m["presetNoteEn"] = p ? q(p->note.value_or("")) : QString();
      m["presetNoteAr"] = p ? q(p->note_ar.value_or("")) : QString();
    }
    out.push_back(m);
  }
  return out;
}

QVariantList StudioModel::presetTiles() const {
  QVariantList out;
  const bool ar = lang() == "ar";
  for (const auto& p : presets_) {
    const std::string note = ar && p.note_ar && !p.note_ar->empty() ? *p.note_ar : p.note.value_or("");
    out.push_back(QVariantMap{{"slug", q(p.slug)},
                              {"name", q(ar && !p.name_ar.empty() ? p.name_ar : p.name)},
                              {"note", q(note)},
                              {"animationUrl", q(p.animation_url)}});
  }
  return out;
}

void StudioModel::retryPresets() {
  if (attached()) container()->invalidate(stepPresetsProvider, org());
}

void StudioModel::warmStepLibrary() {
  if (!attached()) return;
  prefetch(*container(), stepPresetsProvider, org());
  // The picker's tiles come up with their animations: read each one ahead.
  for (const auto& p : presets_) {
    if (!p.animation_url.empty()) prefetch(*container(), stepAnimationProvider, p.animation_url);
  }
}

void StudioModel::wantAnimation(const QString& address) {
  const std::string key = address.toStdString();
  if (!attached() || key.empty() || animations_asked_.contains(key)) return;
  animations_asked_.insert(key);
  follow(stepAnimationProvider, key, [this, key](const AsyncValue<std::optional<std::string>>& v) {
    if (!v.has_value()) return;
    const std::optional<std::string>& bytes = *v.value;
    animations_[key] = bytes ? QByteArray::fromStdString(*bytes) : QByteArray();
    ++animations_revision_;
    emit animationsChanged();
  });
}

void StudioModel::addStep(const QString& presetSlug) {
  StepDraft d;
  if (!presetSlug.isEmpty()) {
    d.kind = "preset";
    d.preset_slug = presetSlug.toStdString();
  }
  steps_.push_back(std::move(d));
  changed();
}

void StudioModel::removeStep(int index) {
  if (index < 0 || static_cast<size_t>(index) >= steps_.size()) return;
  steps_.erase(steps_.begin() + index);
  changed();
}

void StudioModel::moveStep(int index, int to) {
  const int n = static_cast<int>(steps_.size());
  if (index < 0 || index >= n || to < 0 || to >= n || index == to) return;
  StepDraft moved = steps_[static_cast<size_t>(index)];
  steps_.erase(steps_.begin() + index);
  steps_.insert(steps_.begin() + to, std::move(moved));
  changed();
}

void StudioModel::setStepField(int index, const QString& field, const QString& text) {
  if (index < 0 || static_cast<size_t>(index) >= steps_.size()) return;
  auto& s = steps_[static_cast<size_t>(index)];
  const std::string v = text.toStdString();
  if (field == "title") s.title = v;
  else if (field == "titleAr") s.title_ar = v;
  else if (field == "note") s.note = v;
  else if (field == "noteAr") s.note_ar = v;
  else return;
  changed();
}

// --- Modifier groups ---------------------------------------------------------

QVariantList StudioModel::attachments() const {
  QVariantList out;
  for (const auto& a : attachments_) {
    QVariantList chips, details;
    bool any_lines = false;
    for (const auto& o : a.options) {
      chips.push_back(QVariantMap{{"id", q(o.id)},
                                  {"name", q(o.name)},
                                  {"price", static_cast<qlonglong>(o.price)},
                                  {"selected", a.offers(o.id)}});
      any_lines = any_lines || !o.lines.empty();
    }
    if (any_lines) {
      for (const auto& o : a.options) {
        QStringList stock;
        for (const auto& l : o.lines) {
          const double n = js_parse_float(l.quantity);
          stock << q(l.name + " \u2066" + (std::isfinite(n) ? js_number_text(n) : l.quantity) + "\u2069 ") +
                       unit_text(l.unit);
        }
        QVariantMap d{{"name", q(o.name)},
                      {"price", static_cast<qlonglong>(o.price)},
                      {"stock", stock.isEmpty() ? qtext("menu.groups.studio.noStock") : stock.join(QStringLiteral(" · "))},
                      {"costIncomplete", o.cost_incomplete}};
        if (o.cost_piastres) d["cost"] = static_cast<qlonglong>(*o.cost_piastres);
        details.push_back(d);
      }
    }
    out.push_back(QVariantMap{
        {"groupId", q(a.group_id)},
        {"name", q(a.name)},
        {"kind", qtext(a.selection_type == "single" ? "menu.studio.modifiers.single" : "menu.studio.modifiers.multi")},
        {"required", a.is_required},
        {"min", QString::number(a.min)},
        {"max", a.max ? QString::number(*a.max) : QString()},
        {"options", chips},
        {"details", details}});
  }
  return out;
}

QVariantList StudioModel::attachableGroups() const {
  QVariantList out;
  for (const auto& g : groups_) {
    if (!g.is_active || g.is_item_options.value_or(false)) continue;
    const bool attached = std::any_of(attachments_.begin(), attachments_.end(),
                                      [&](const AttachDraft& a) { return a.group_id == g.id; });
    if (attached) continue;
    const std::string type = g.legacy_addon_type.value_or("");
    out.push_back(QVariantMap{{"value", q(g.id)},
                              {"label", q(g.name)},
                              {"description", type.empty() ? qtext("menu.studio.modifiers.option")
                                                           : q(humanize_addon_type(type))}});
  }
  return out;
}

void StudioModel::attachGroup(const QString& groupId) {
  for (const auto& g : groups_) {
    if (g.id != groupId.toStdString()) continue;
    attachments_.push_back(attach_from_group(g));
    changed();
    return;
  }
}

void StudioModel::attachCreatedGroup(const QString& groupId) {
  if (!attached()) return;
  // The new group is not in the list yet: read the list again and attach it from there.
  const std::string id = groupId.toStdString();
  api().menu().list_groups(org(), std::nullopt).on_complete(guarded([this, id](const Future<std::vector<api::GroupOut>>& f) {
    if (f.has_error()) return;
    for (const auto& g : f.get()) {
      if (g.id == id) {
        attachments_.push_back(attach_from_group(g));
        changed();
      }
    }
  }));
  menu_invalidate(*container()).studio();
}

void StudioModel::detachGroup(int index) {
  if (index < 0 || static_cast<size_t>(index) >= attachments_.size()) return;
  attachments_.erase(attachments_.begin() + index);
  changed();
}

void StudioModel::toggleGroupOption(int index, const QString& optionId) {
  if (index < 0 || static_cast<size_t>(index) >= attachments_.size()) return;
  auto& a = attachments_[static_cast<size_t>(index)];
  a = a.toggle(optionId.toStdString());
  changed();
}

void StudioModel::setGroupRequired(int index, bool required) {
  if (index < 0 || static_cast<size_t>(index) >= attachments_.size()) return;
  attachments_[static_cast<size_t>(index)].is_required = required;
  changed();
}

namespace {
int64_t count_of(const QString& text) {
  bool ok = false;
  const qlonglong n = text.trimmed().toLongLong(&ok);
  return ok && n >= 0 ? n : 0;
}
}  // namespace

void StudioModel::setGroupMin(int index, const QString& text) {
  if (index < 0 || static_cast<size_t>(index) >= attachments_.size()) return;
  attachments_[static_cast<size_t>(index)].min = count_of(text);
  changed();
}

void StudioModel::setGroupMax(int index, const QString& text) {
  if (index < 0 || static_cast<size_t>(index) >= attachments_.size()) return;
  auto& a = attachments_[static_cast<size_t>(index)];
  if (text.trimmed().isEmpty()) {
    a.max.reset();
  } else {
    a.max = count_of(text);
  }
  changed();
}

// --- Options -----------------------------------------------------------------

QVariantList StudioModel::options() const {
  QVariantList out;
  for (const auto& o : options_) {
    QVariantMap m{{"name", q(o.name)},
                  {"price", q(o.price)},
                  {"active", o.is_active},
                  {"ingredientId", q(o.ingredient_id)},
                  {"quantity", q(o.quantity)},
                  {"unit", unit_text(o.unit)}};
    if (!o.ingredient_id.empty()) {
      if (const auto cost = recipe_line_cost(ingredient(o.ingredient_id), o.quantity, o.unit)) {
        m["cost"] = static_cast<qlonglong>(*cost);
      }
    }
    out.push_back(m);
  }
  return out;
}

void StudioModel::addOption() {
  options_.push_back(OptionRow{});
  changed();
}

void StudioModel::removeOption(int index) {
  if (index < 0 || static_cast<size_t>(index) >= options_.size()) return;
  options_.erase(options_.begin() + index);
  changed();
}

void StudioModel::setOptionField(int index, const QString& field, const QString& text) {
  if (index < 0 || static_cast<size_t>(index) >= options_.size()) return;
  auto& o = options_[static_cast<size_t>(index)];
  if (field == "name") o.name = text.toStdString();
  else if (field == "price") o.price = text.toStdString();
  else if (field == "quantity") o.quantity = text.toStdString();
  else return;
  changed();
}

void StudioModel::setOptionActive(int index, bool active) {
  if (index < 0 || static_cast<size_t>(index) >= options_.size()) return;
  options_[static_cast<size_t>(index)].is_active = active;
  changed();
}

void StudioModel::setOptionIngredient(int index, const QString& ingredientId) {
  if (index < 0 || static_cast<size_t>(index) >= options_.size()) return;
  auto& o = options_[static_cast<size_t>(index)];
  o.ingredient_id = ingredientId.toStdString();
  if (o.ingredient_id.empty()) {
    o.quantity.clear();
  } else if (const auto* ing = ingredient(o.ingredient_id); ing && !ing->unit.empty()) {
    o.unit = ing->unit;
  }
  changed();
}

// --- Save --------------------------------------------------------------------

void StudioModel::save() {
  if (!record_ || saving_ || !attached()) return;
  const ItemDraft item = item_;
  const std::vector<SizeBlock> sizes = sizes_;
  const std::vector<StepDraft> steps = steps_;
  const std::vector<AttachDraft> attachments = attachments_;
  const std::vector<OptionRow> options = options_;
  if (const auto problem = validate_studio(sizes, item, options, steps, attachments)) {
    notify(NoticeKind::Error, qtext(problem->key, problem->args));
    return;
  }
  const bool item_fields = itemFieldsDirty();
  const bool remove_image = remove_image_;
  const std::optional<Picture> picture = picked_;
  const bool sizes_dirty = sizesOnlyDirty();
  const std::vector<std::string> recipe_keys = recipeDirtyKeys();
  const bool steps_dirty = stepsDirty();
  const bool mods_dirty = modifiersDirty();
  const bool options_dirty = optionsDirty();
  // Every write needs its capability; a section the user may not change stays changed.
  const bool may_edit_item = can(caps::kItemsEdit);
  const bool may_edit_recipes = can("recipes.edit");
  const bool follows_other = record_->recipe_source_item_id.has_value();
  const std::string id = item_id_;
  auto api = api_ptr();
  auto run = std::make_shared<SaveRun>(SaveRun{{}, menu_invalidate(*container())});
  const auto g = guard();

  if (may_edit_item && (item_fields || remove_image || picture)) {
    run->steps.push_back({text("menu.studio.basics.title"), [=, this] {
      Future<Done> first = Future<Done>::ready(Done{});
      if (item_fields || remove_image) {
        first = api->menu().update_menu_item(item_payload(item, remove_image), id).then([](const api::MenuItem&) {
          return Done{};
        });
      }
      return first.then([=](const Done&) {
        if (!picture) return Future<Done>::ready(Done{});
        api::UploadImageMultipart upload{ApiFilePart{"image", picture->file_name, picture->bytes, picture->content_type}};
        return api->uploads().upload_menu_item_image(upload, id).then([](const api::UploadResponse&) { return Done{}; });
      }).then([=, this](const Done&) {
        if (g.alive()) {
          pristine_.item = item.sig();
          picked_.reset();
          remove_image_ = false;
        }
        return Done{};
      });
    }});
  }
  const bool recipes_writable = may_edit_recipes && !follows_other;
  // The recipe sections' names are taken now: the sizes' answer may come after the page is gone.
  std::map<std::string, std::string> recipe_sections;
  for (const auto& b : sizes) {
    Json args = Json::object();
    args.add("label", trimmed(b.block.label));
    recipe_sections[b.block.key] = text("menu.studio.sectionRecipeFor", args);
  }
  if (may_edit_item && (sizes_dirty || (!recipe_keys.empty() && recipes_writable))) {
    run->steps.push_back({text("menu.studio.sections.sizesTitle"), [=, this] {
      return api->menu().put_sizes(sizes_payload(sizes), id).then([=, this](const api::StudioAggregate& answer) {
        if (g.alive()) {
          pristine_.sizes = sizes_sig(sizes);
          for (auto& b : sizes_) {
            if (b.block.id) continue;
            for (const auto& s : answer.sizes) {
              if (s.label == trimmed(b.block.label)) b.block.id = s.id;
            }
          }
        }
        // Then the recipe of each new or changed size, unless the item follows another's recipe.
        if (!recipes_writable) return Done{};
        std::vector<SaveRun::Step> recipes;
        for (const auto& b : sizes) {
          const bool changed = !b.block.id || std::find(recipe_keys.begin(), recipe_keys.end(), b.block.key) != recipe_keys.end();
          if (!changed) continue;
          const std::string label = trimmed(b.block.label);
          const auto match = std::find_if(answer.sizes.begin(), answer.sizes.end(),
                                          [&](const api::SizeOut& s) { return s.label == label; });
          if (match == answer.sizes.end()) continue;
          recipes.push_back({recipe_sections.at(b.block.key), [=, this, size_id = match->id] {
            return api->menu().put_size_recipe(recipe_payload(b.block.lines), size_id).then(
                [=, this](const api::RecipeCostResult&) {
                  if (g.alive()) pristine_.recipes[b.block.key] = own_recipe_sig(b.block.lines);
                  return Done{};
                });
          }});
        }
        run->steps.insert(run->steps.begin(), recipes.begin(), recipes.end());
        return Done{};
      });
    }});
  }
  if (steps_dirty && may_edit_recipes) {
    run->steps.push_back({text("menu.studio.sectionSteps"), [=, this] {
      return api->recipes().put_recipe_steps(steps_payload(steps), id).then([=, this](const std::vector<api::RecipeStep>&) {
        if (g.alive()) pristine_.steps = steps_sig(steps);
        return Done{};
      });
    }});
  }
  if (mods_dirty && may_edit_item) {
    run->steps.push_back({text("menu.studio.tabs.modifiers"), [=, this] {
      return api->menu().put_modifier_groups(modifiers_payload(attachments), id).then(
          [=, this](const api::StudioAggregate&) {
            if (g.alive()) pristine_.modifiers = modifiers_sig(attachments);
            return Done{};
          });
    }});
  }
  if (options_dirty && may_edit_item) {
    run->steps.push_back({text("menu.studio.tabs.options"), [=, this] {
      return api->menu().put_item_options(options_payload(options), id).then(
          [=, this](const std::vector<api::ItemOptionOut>&) {
            if (g.alive()) pristine_.options = options_sig(options);
            return Done{};
          });
    }});
  }
  if (run->steps.empty()) {
    notify(NoticeKind::Error, qtext("menu.studio.nothingToSave"));
    return;
  }
  saving_ = true;
  emit savingChanged();
  auto next = std::make_shared<std::function<void()>>();
  *next = [this, g, run, next] {
    if (run->steps.empty()) {
      // The chain ends: this call holds it until it returns.
      const auto self = std::move(*next);
      run->invalidator.studio();
      run->invalidator.catalog();
      if (!g.alive()) return;
      saving_ = false;
      emit savingChanged();
      emit draftChanged();
      notify_success("common.savedChanges");
      return;
    }
    SaveRun::Step step = std::move(run->steps.front());
    run->steps.pop_front();
    Future<Done> f = Future<Done>::ready(Done{});
    try {
      f = step.run();
    } catch (...) {
      f = Future<Done>::failed(std::current_exception());
    }
    f.on_complete([this, g, run, next, section = step.section](const Future<Done>& done) {
      if (!done.has_error()) {
        if (g.alive()) emit draftChanged();
        (*next)();
        return;
      }
      const auto end = std::move(*next);  // the chain ends here
      // The steps not taken go too: the sizes step holds the run to add the
      // recipes after it, so a run left with it would hold itself (and the
      // service behind every step) for good.
      run->steps.clear();
      if (!g.alive()) return;
      saving_ = false;
      emit savingChanged();
      emit draftChanged();
      Json args = Json::object();
      args.add("section", section);
      args.add("error", error_text(done.error()).toStdString());
      notify(NoticeKind::Error, qtext("menu.studio.saveFailedIn", args));
    });
  };
  (*next)();
}

void StudioModel::discard() {
  if (!record_) return;
  seed(*record_, true);
}

void StudioModel::retry() {
  if (attached() && !item_id_.empty()) container()->invalidate(menuStudioProvider, item_id_);
}

void StudioModel::duplicate() {
  if (!attached() || item_id_.empty()) return;
  api().menu().duplicate_item(item_id_).on_complete(guarded([this](const Future<api::StudioAggregate>& f) {
    if (f.has_error()) {
      notify_error(f.error());
      return;
    }
    notify_success("menu.studio.duplicated");
    const std::string to = "/menu/items/" + f.get().id;
    dash_opened_from(*container(), to);
    menu_invalidate(*container()).catalog();
    container()->notifier(routerLocationProvider).go(to);
  }));
}

std::string StudioModel::keeping_query(const std::string& path) const {
  // The studio's own query (its section) goes along, as the list and the
  // matrix read only what they know.
  const std::string here = container()->read(routerLocationProvider);
  const auto mark = here.find('?');
  return mark == std::string::npos || mark + 1 == here.size() ? path : path + here.substr(mark);
}

void StudioModel::goBack() {
  if (!attached()) return;
  container()->notifier(routerLocationProvider)
      .go(dash_back_target(*container(), "/menu/items/" + item_id_, keeping_query("/menu/items")));
}

void StudioModel::warmBack() {
  if (attached()) prefetch_menu_items(*container(), org().empty() ? std::nullopt : std::optional<std::string>(org()));
}

// Resting on the prices link reads the price matrix's first pages ahead.
void StudioModel::warmPricing() {
  if (!attached()) return;
  prefetch_pricing(*container(), org().empty() ? std::nullopt : std::optional<std::string>(org()),
                   branch().empty() ? std::nullopt : std::optional<std::string>(branch()));
}

void StudioModel::openPricing() {
  if (!attached()) return;
  warmPricing();
  container()->notifier(routerLocationProvider).go(keeping_query("/menu/pricing"));
}

void StudioModel::openBases() {
  if (attached()) container()->notifier(routerLocationProvider).go("/menu/bases");
}

void StudioModel::warmGroupEditor(const QString& groupId) {
  if (!attached() || org().empty()) return;
  Container& c = *container();
  // What the groups page reads first, then what its editor opens on for this group.
  prefetch(c, modifierGroupsProvider, GroupListKey{.include_inactive = true, .org_id = org()});
  prefetch(c, ingredientCatalogProvider, org());
  prefetch(c, ingredientCategoriesProvider, org());
  if (!groupId.isEmpty()) prefetch(c, groupUsageProvider, groupId.toStdString());
}

void StudioModel::warmNewGroup() {
  if (attached() && !org().empty()) prefetch(*container(), ingredientCategoriesProvider, org());
}

void StudioModel::openGroup(const QString& groupId) {
  if (!attached()) return;
  container()->notifier(routerLocationProvider).go("/menu/groups?edit=" + groupId.toStdString());
}

bool StudioModel::branch_may_change(const std::string& next) {
  if (asked_branch_) return false;
  if (dirtyCount() == 0) return true;
  asked_branch_ = next;
  emit scopeLeaveAsked();
  return false;
}

void StudioModel::answerScopeChange(bool leave) {
  if (!asked_branch_) return;
  std::string next = *asked_branch_;
  asked_branch_.reset();
  if (leave) {
    if (container()) next = container()->read(scopeProvider).branch_id.value_or("");
    if (record_) seed(*record_, true);  // the edits are dropped, as asked
    move_to_branch(next);
    return;
  }
  if (container()) {
    container()->notifier(scopeProvider).set_branch(branch().empty() ? std::nullopt
                                                                      : std::optional<std::string>(branch()));
  }
}

// --- Recipe link -------------------------------------------------------------

QVariantMap StudioModel::recipeLink() const {
  if (!record_) return {};
  if (record_->recipe_source_item_id) {
    return QVariantMap{{"follows", true},
                       {"sourceId", q(*record_->recipe_source_item_id)},
                       {"sourceName", q(link_ ? link_->recipe_source_item_name.value_or("—") : "—")},
                       {"outOfSync", link_ && link_->in_sync == std::optional<bool>(false)}};
  }
  const auto copies = record_->linked_copy_ids.value_or(std::vector<std::string>{});
  if (copies.empty()) return {};
  QVariantList out;
  int n = 0;
  for (const auto& id : copies) {
    ++n;
    const auto it = copy_names_.find(id);
    Json args = Json::object();
    args.add("n", static_cast<int64_t>(n));
    out.push_back(QVariantMap{{"id", q(id)},
                              {"name", it != copy_names_.end() && !it->second.empty() ? q(it->second)
                                                                                       : qtext("modeling.linked.copyN", args)}});
  }
  return QVariantMap{{"follows", false}, {"copies", out}};
}

void StudioModel::unlinkRecipe() {
  if (!attached() || !can(caps::kItemsEdit) || !record_ || !record_->recipe_source_item_id) return;
  write<api::RecipeLinkInfo>([id = item_id_](api::DashboardApi& a) { return a.menu().delete_recipe_link(id); },
                             MenuInvalidator::studio_prefixes(), {}, WriteNotice{"modeling.linked.unlinked"});
}

void StudioModel::openItem(const QString& id) {
  if (!attached() || id.isEmpty()) return;
  const std::string to = "/menu/items/" + id.toStdString();
  dash_opened_from(*container(), to);
  container()->notifier(routerLocationProvider).go(to);
}

// --- Missing costs -----------------------------------------------------------

QVariantList StudioModel::missingCosts() const {
  QVariantList out;
  std::set<std::string> seen;
  for (const auto& s : sizes_) {
    for (const auto& l : s.block.lines) {
      const auto* ing = ingredient(l.key);
      if (!ing || ing->cost_per_unit || !seen.insert(l.key).second) continue;
      out.push_back(QVariantMap{{"id", q(ing->id)}, {"name", q(ing->name)}, {"unit", unit_text(ing->unit)}});
    }
  }
  return out;
}

void StudioModel::setIngredientCost(const QString& ingredientId, const QString& text) {
  if (org().empty() || !attached() || !canEditItem() || cost_busy_) return;
  const std::string typed = text.toStdString();
  const double amount = js_parse_float(typed);
  const auto piastres = std::isfinite(amount) && amount >= 0 ? egp_text_to_piastres(typed) : std::nullopt;
  if (!piastres) {
    notify(NoticeKind::Error, qtext("menu.studio.recipe.invalidCost"));
    return;
  }
  api::UpdateCatalogItemRequest body;
  body.cost_per_unit = static_cast<double>(*piastres);
  const std::string org_id = org();
  const std::string id = ingredientId.toStdString();
  auto inv = menu_invalidate(*container());
  cost_busy_ = true;
  emit costBusyChanged();
  api().inventory().update_catalog_item(body, org_id, id).on_complete(
      [this, g = guard(), inv, org_id, id](const Future<api::OrgIngredient>& f) {
        if (!f.has_error()) inv.ingredient_costs(org_id);
        if (!g.alive()) return;
        cost_busy_ = false;
        emit costBusyChanged();
        if (f.has_error()) {
          notify_error(f.error());
        } else {
          notify_success("menu.studio.recipe.costSet");
          emit ingredientCostSaved(q(id));
        }
      });
}

// --- Recipe base -------------------------------------------------------------

// The sizes the base picker acts on: the draft's sizes that have been saved (a
// size added here has no id until the sizes are saved), in the draft's order,
// each with the base it had when it was loaded.
std::vector<const GridBlock*> StudioModel::base_sizes() const {
  std::vector<const GridBlock*> out;
  for (const auto& s : sizes_) {
    if (s.block.id && !s.block.id->empty()) out.push_back(&s.block);
  }
  return out;
}

QString StudioModel::baseValue() const {
  if (!record_) return "__none";
  std::set<std::optional<std::string>> distinct;
  for (const auto* s : base_sizes()) distinct.insert(s->base_id);
  if (distinct.empty()) return "__none";
  if (distinct.size() > 1) return "__mixed";
  return distinct.begin()->has_value() ? q(**distinct.begin()) : QString("__none");
}

QVariantList StudioModel::baseOptions() const {
  QVariantList out{QVariantMap{{"value", "__none"}, {"label", qtext("modeling.base.none")}}};
  if (baseValue() == "__mixed") {
    out.push_back(QVariantMap{{"value", "__mixed"}, {"label", qtext("modeling.base.mixed")}, {"disabled", true}});
  }
  std::set<std::string> used;
  for (const auto* s : base_sizes()) {
    if (s->base_id) used.insert(*s->base_id);
  }
  for (const auto& b : bases_) {
    if (b.is_active || used.contains(b.id)) out.push_back(QVariantMap{{"value", q(b.id)}, {"label", q(b.name)}});
  }
  return out;
}

void StudioModel::applyBase(const QString& value) {
  if (!record_ || base_busy_ || !attached() || !can(caps::kItemsEdit) || sizesDirty()) return;
  if (value == "__mixed" || value == baseValue()) return;
  const std::optional<std::string> base =
      value == "__none" ? std::nullopt : std::optional<std::string>(value.toStdString());
  auto ids = std::make_shared<std::deque<std::string>>();
  for (const auto* s : base_sizes()) ids->push_back(*s->id);
  if (ids->empty()) return;
  const int64_t count = static_cast<int64_t>(ids->size());
  base_busy_ = true;
  emit loadChanged();
  auto api = api_ptr();
  auto next = std::make_shared<std::function<void()>>();
  *next = [this, g = guard(), api, ids, base, count, next, inv = menu_invalidate(*container())] {
    if (ids->empty()) {
      const auto self = std::move(*next);
      inv.studio();
      if (!g.alive()) return;
      base_busy_ = false;
      emit loadChanged();
      Json args = Json::object();
      args.add("count", count);
      notify_success(base ? "modeling.base.applied" : "modeling.base.cleared", args);
      return;
    }
    const std::string id = ids->front();
    ids->pop_front();
    api::PutSizeBaseRequest body{.base_id = base};
    body.explicit_nulls = {"base_id"};
    api->menu().put_size_base(body, id).on_complete([this, g, next, inv](const Future<api::SizeBaseResult>& f) {
      if (!f.has_error()) {
        (*next)();
        return;
      }
      // The remaining sizes are not sent.
      const auto end = std::move(*next);
      inv.studio();
      if (!g.alive()) return;
      base_busy_ = false;
      emit loadChanged();
      notify_error(f.error());
    });
  };
  (*next)();
}

// --- Preview -----------------------------------------------------------------

namespace {
struct PreviewGroup {
  std::string id, name;
  bool single = false, required = false;
  std::optional<int64_t> max;
  std::vector<const api::ModifierOptionOut*> options;
};

std::vector<PreviewGroup> preview_groups(const api::StudioAggregate& r) {
  std::vector<const api::ModifierGroupOut*> groups;
  for (const auto& g : r.modifier_groups) groups.push_back(&g);
  std::stable_sort(groups.begin(), groups.end(), [](auto* a, auto* b) { return a->sort < b->sort; });
  std::vector<PreviewGroup> out;
  for (const auto* g : groups) {
    PreviewGroup p{g->group_id, g->name, g->selection_type == "single" || g->max == 1, g->is_required || g->min > 0,
                   g->max, {}};
    for (const auto& o : g->options) {
      if (o.included && o.is_active) p.options.push_back(&o);
    }
    if (!p.options.empty()) out.push_back(std::move(p));
  }
  return out;
}
}  // namespace

std::vector<std::string> StudioModel::preview_option_ids() const {
  std::vector<std::string> ids;
  if (!record_) return ids;
  for (const auto& g : preview_groups(*record_)) {
    if (const auto it = pv_picks_.find(g.id); it != pv_picks_.end()) {
      ids.insert(ids.end(), it->second.begin(), it->second.end());
    } else if (const auto d = pv_defaults_.find(g.id); d != pv_defaults_.end()) {
      ids.push_back(d->second);
    }
  }
  ids.insert(ids.end(), pv_optionals_.begin(), pv_optionals_.end());
  return ids;
}

void StudioModel::previewSize(const QString& label) {
  pv_size_ = label.isEmpty() ? std::nullopt : std::optional<std::string>(label.toStdString());
  schedule_preview();
}

void StudioModel::previewToggle(const QString& groupId, const QString& optionId) {
  if (!record_) return;
  const std::string gid = groupId.toStdString();
  const std::string oid = optionId.toStdString();
  for (const auto& g : preview_groups(*record_)) {
    if (g.id != gid) continue;
    std::vector<std::string> picked;
    if (const auto it = pv_picks_.find(gid); it != pv_picks_.end()) {
      picked = it->second;
    } else if (const auto d = pv_defaults_.find(gid); d != pv_defaults_.end()) {
      picked = {d->second};
    }
    const bool has = std::find(picked.begin(), picked.end(), oid) != picked.end();
    if (!g.single) {
      if (has) {
        std::erase(picked, oid);
      } else if (!g.max || static_cast<int64_t>(picked.size()) < *g.max) {
        picked.push_back(oid);
      }
    } else if (!has) {
      picked = {oid};
    } else if (!g.required) {
      picked.clear();
    }
    pv_picks_[gid] = picked;
  }
  schedule_preview();
}

void StudioModel::previewToggleOptional(const QString& optionId) {
  const std::string id = optionId.toStdString();
  if (std::find(pv_optionals_.begin(), pv_optionals_.end(), id) != pv_optionals_.end()) {
    std::erase(pv_optionals_, id);
  } else {
    pv_optionals_.push_back(id);
  }
  schedule_preview();
}

void StudioModel::previewService(const QString& mode) {
  pv_service_ = mode == "dine_in" ? "dine_in" : "takeaway";
  schedule_preview();
}

void StudioModel::previewQuantity(int quantity) {
  pv_quantity_ = std::max(quantity, 1);
  schedule_preview();
}

void StudioModel::schedule_preview() {
  emit_once_read(&StudioModel::previewChanged);
  preview_timer_.cancel();
  if (!attached() || !record_ || !canReadMenu()) return;
  // The first request of an item goes out at once; later changes wait for a pause.
  if (pv_key_.empty()) {
    follow_preview();
    return;
  }
  preview_timer_ = container()->clock().schedule(kPreviewPauseMs, [this, g = guard()] {
    if (g.alive()) follow_preview();
  });
}

void StudioModel::follow_preview() {
  api::PreviewRequest body;
  body.option_ids = preview_option_ids();
  body.quantity = pv_quantity_ > 0 ? pv_quantity_ : 1;
  body.service_mode = pv_service_;
  body.size_label = pv_size_;
  const std::string key = item_id_ + "\n" + json::write(body.to_json());
  // The same body again sends nothing.
  if (key == pv_key_) return;
  pv_key_ = key;
  preview_sub_.cancel();
  pv_loading_ = true;
  preview_sub_ = container()->listen(
      studioPreviewProvider, key,
      [this](const AsyncValue<api::PreviewResponse>& v) {
        if (v.has_value()) {
          pv_answer_ = *v.value;
          pv_loading_ = v.loading;
          pv_error_.clear();
          std::map<std::string, std::string> defaults;
          for (const auto& [k, d] : v.value->defaults) defaults[k] = d;
          if (defaults != pv_defaults_) {
            pv_defaults_ = std::move(defaults);
            schedule_preview();
          }
        } else if (v.has_error()) {
          pv_loading_ = false;
          pv_error_ = error_text(v.error);
        }
        emit previewChanged();
      },
      true);
}

QVariantMap StudioModel::preview() const {
  QVariantMap out;
  if (!record_ || !container()) return out;
  const DashFormat& format = container()->read(formatProvider);
  // Amounts of the order: whole pounds without decimals, no currency label.
  const auto amount = [&format](int64_t piastres, bool signed_ = false) {
    MoneyOptions o;
    o.currency = false;
    o.fraction_digits = 0;
    o.signed_ = signed_;
    return format.fmt_money(static_cast<double>(piastres), o);
  };
  // The size the service priced: the one picked, else the one it chose.
  std::optional<std::string> shown_size = pv_size_;
  if (!shown_size && pv_answer_ && pv_answer_->size_label) shown_size = pv_answer_->size_label;
  std::vector<const api::SizeOut*> active;
  for (const auto& s : record_->sizes) {
    if (s.is_active && s.label != "one_size") active.push_back(&s);
  }
  std::stable_sort(active.begin(), active.end(), [](auto* a, auto* b) { return a->sort < b->sort; });
  QVariantList sizes;
  for (const auto* s : active) {
    sizes.push_back(QVariantMap{{"label", q(s->label)}, {"selected", shown_size == s->label}});
  }
  QVariantList groups;
  const auto ids = preview_option_ids();
  const std::string default_word = text("modeling.preview.default");
  for (const auto& g : preview_groups(*record_)) {
    const auto d = pv_defaults_.find(g.id);
    QVariantList opts;
    for (const auto* o : g.options) {
      const bool is_default = d != pv_defaults_.end() && d->second == o->id;
      std::string label = o->name;
      if (o->price != 0) label += " " + amount(o->price, true);
      if (is_default) label += " " + default_word;
      opts.push_back(QVariantMap{{"id", q(o->id)},
                                 {"name", q(o->name)},
                                 {"label", q(label)},
                                 {"price", static_cast<qlonglong>(o->price)},
                                 {"isDefault", is_default},
                                 {"selected", std::find(ids.begin(), ids.end(), o->id) != ids.end()}});
    }
    groups.push_back(QVariantMap{{"groupId", q(g.id)}, {"name", q(g.name)}, {"required", g.required}, {"options", opts}});
  }
  QVariantList optionals;
  for (const auto& o : record_->options) {
    if (!o.is_active) continue;
    const bool on = std::find(pv_optionals_.begin(), pv_optionals_.end(), o.id) != pv_optionals_.end();
    const std::string label = o.price != 0 ? o.name + " " + amount(o.price, true) : o.name;
    optionals.push_back(QVariantMap{{"id", q(o.id)},
                                    {"name", q(o.name)},
                                    {"label", q(label)},
                                    {"price", static_cast<qlonglong>(o.price)},
                                    {"selected", on}});
  }
  out["sizes"] = sizes;
  out["groups"] = groups;
  out["optionals"] = optionals;
  out["service"] = q(pv_service_);
  out["quantity"] = static_cast<int>(pv_quantity_);
  out["loading"] = pv_loading_;
  // Only a failure before any answer is shown; later ones keep the last answer.
  out["failedFirst"] = !pv_answer_ && !pv_error_.isEmpty();
  out["error"] = pv_answer_ ? QString() : pv_error_;
  out["awaiting"] = !pv_answer_ && pv_error_.isEmpty();
  if (pv_answer_) {
    const auto& a = *pv_answer_;
    out["priceLine"] = q(studio_price_line(a.price, a.quantity, [&](int64_t v) { return amount(v); }));
    out["total"] = static_cast<qlonglong>(a.price.total);
    out["cost"] = static_cast<qlonglong>(a.cost.total);
    out["costMissing"] = a.cost.cost_missing;
    std::string cost = format.fmt_money(static_cast<double>(a.cost.total));
    if (a.cost.cost_missing) cost += " (" + text("modeling.preview.costPartial") + ")";
    if (a.cost.margin_pct) {
      cost += " \u00b7 " + text("modeling.preview.margin",
                                 Json::object().add("pct", format.fmt_percent(*a.cost.margin_pct)));
    }
    out["costLine"] = q(cost);
    QVariantList deductions;
    for (const auto& d : a.deductions) {
      NumberOptions n;
      n.max_dp = 3;
      std::string qty = format.fmt_number(d.quantity, n);
      for (size_t at = qty.find('-'); at != std::string::npos; at = qty.find('-', at)) qty.replace(at, 1, "\u2212");
      std::string detail = d.source;
      if (!d.source.empty()) {
        const std::string key = "modeling.preview.source." + d.source;
        const std::string shown = text(key);
        if (!shown.empty() && shown != key) detail = shown;
      }
      if (d.note && !d.note->empty()) detail += (detail.empty() ? "" : " \u00b7 ") + *d.note;
      deductions.push_back(QVariantMap{
          {"line", q(d.name + " \u00b7 \u2066" + qty + "\u2069 ") + unit_text(d.unit)},
          {"detail", q(detail)},
          {"skipped", d.skipped}});
    }
    out["deductions"] = deductions;
    QVariantList warnings;
    for (const auto& w : a.warnings) warnings.push_back(QVariantMap{{"rule", q(w.rule)}, {"message", q(w.message)}});
    out["warnings"] = warnings;
  }
  return out;
}

}  // namespace palvo::app::menu
