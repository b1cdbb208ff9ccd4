#include "groups/group_editor_model.h"
#include "groups/group_usage_model.h"
#include "shared/menu_controls.h"

#include "palvo/app/catalog_menu/label_model.h"
#include "palvo/app/catalog_menu/menu_text.h"
#include "palvo/app/display/display_providers.h"
#include "shared/menu_trim.h"
#include "palvo/app/services/query_cache.h"

#include <QStringList>

#include <algorithm>

namespace palvo::app::menu {

namespace {

GroupEffect effect_of(const QString& v) {
  if (v == "none") return GroupEffect::none;
  if (v == "swaps") return GroupEffect::swaps;
  return GroupEffect::adds;
}

PickKind pick_of(const QString& v) {
  if (v == "exactlyOne") return PickKind::exactlyOne;
  if (v == "upTo") return PickKind::upTo;
  return PickKind::any;
}

const char* pick_name(PickKind k) {
  switch (k) {
    case PickKind::exactlyOne:
      return "exactlyOne";
    case PickKind::upTo:
      return "upTo";
    case PickKind::any:
      break;
  }
  return "any";
}

QString q(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

template <typename F>
void GroupEditorModel::edit(F change) {
  if (!draft_ || readOnly()) return;
  mark_edited();
  change(*draft_);
  recheck();
  emit draftChanged();
}

void GroupEditorModel::setGroupId(const QString& id) {
  if (id.toStdString() == group_id_) return;
  start(id);
}

void GroupEditorModel::start(const QString& id) {
  if (saving()) return;
  group_id_ = id.toStdString();
  draft_.reset();
  baseline_ = std::make_shared<GroupSaveBaseline>();
  seeded_sig_.clear();
  submitted_ = false;
  missing_ = false;
  used_on_.reset();
  clear_errors();
  clear_edited();
  restart_steps();
  emit groupIdChanged();
  emit draftChanged();
  refresh_reads();
  seed();
}

QString GroupEditorModel::name() const {
  return draft_ ? q(draft_->name) : QString();
}
void GroupEditorModel::setName(const QString& v) {
  edit([&](GroupDraft& d) { d.name = v.toStdString(); });
}
QString GroupEditorModel::nameAr() const {
  return draft_ ? q(draft_->name_ar) : QString();
}
void GroupEditorModel::setNameAr(const QString& v) {
  edit([&](GroupDraft& d) { d.name_ar = v.toStdString(); });
}
QString GroupEditorModel::effect() const {
  return draft_ ? effect_name(draft_->effect) : "adds";
}
void GroupEditorModel::setEffect(const QString& v) {
  edit([&](GroupDraft& d) { d.effect = effect_of(v); });
}
QString GroupEditorModel::pick() const {
  return draft_ ? pick_name(draft_->pick) : "any";
}
void GroupEditorModel::setPick(const QString& v) {
  edit([&](GroupDraft& d) { d.pick = pick_of(v); });
}
QString GroupEditorModel::upTo() const {
  return draft_ ? q(draft_->up_to) : QString();
}
void GroupEditorModel::setUpTo(const QString& v) {
  // Digits only, as the field's input rule lets in.
  std::string digits;
  for (QChar c : v) {
    if (c >= '0' && c <= '9') digits += static_cast<char>(c.unicode());
  }
  edit([&](GroupDraft& d) { d.up_to = digits; });
}
QString GroupEditorModel::swapCategoryId() const {
  return draft_ ? q(draft_->swap_category_id) : QString();
}
void GroupEditorModel::setSwapCategoryId(const QString& v) {
  // Picking the category chooses the swap effect too.
  edit([&](GroupDraft& d) {
    d.swap_category_id = v.toStdString();
    d.effect = GroupEffect::swaps;
  });
}

// ---- Options ------------------------------------------------------------------------------------

void GroupEditorModel::addOption() {
  edit([&](GroupDraft& d) { d.options.push_back(OptionDraft::with_lines("new-" + std::to_string(++next_key_), {})); });
}

void GroupEditorModel::removeOption(int index) {
  edit([&](GroupDraft& d) {
    if (index >= 0 && static_cast<size_t>(index) < d.options.size()) d.options.erase(d.options.begin() + index);
  });
}

void GroupEditorModel::setOptionField(int index, const QString& field, const QVariant& value) {
  edit([&](GroupDraft& d) {
    if (index < 0 || static_cast<size_t>(index) >= d.options.size()) return;
    OptionDraft& o = d.options[static_cast<size_t>(index)];
    const std::string text = value.toString().toStdString();
    if (field == "name") o.name = text;
    if (field == "nameAr") o.name_ar = text;
    if (field == "price") o.price = price_field_edit(o.price, text);
    if (field == "isActive") o.is_active = value.toBool();
    if (field == "swapIngredientId") o.swap_ingredient_id = text;
  });
}

void GroupEditorModel::setOptionDefault(int index, bool flag) {
  edit([&](GroupDraft& d) {
    if (index >= 0) d.set_default(static_cast<size_t>(index), flag);
  });
}

void GroupEditorModel::addLine(int option) {
  edit([&](GroupDraft& d) {
    if (option >= 0 && static_cast<size_t>(option) < d.options.size()) {
      d.options[static_cast<size_t>(option)].lines.push_back(OptionLineDraft{});
    }
  });
}

void GroupEditorModel::setLineIngredient(int option, int line, const QString& ingredientId) {
  edit([&](GroupDraft& d) {
    if (option < 0 || static_cast<size_t>(option) >= d.options.size()) return;
    auto& lines = d.options[static_cast<size_t>(option)].lines;
    if (line < 0 || static_cast<size_t>(line) >= lines.size()) return;
    OptionLineDraft& l = lines[static_cast<size_t>(line)];
    l.ingredient_id = ingredientId.toStdString();
    if (const auto u = unit_of(l.ingredient_id)) l.unit = *u;
  });
}

void GroupEditorModel::setLineQuantity(int option, int line, const QString& text) {
  edit([&](GroupDraft& d) {
    if (option < 0 || static_cast<size_t>(option) >= d.options.size()) return;
    auto& lines = d.options[static_cast<size_t>(option)].lines;
    if (line < 0 || static_cast<size_t>(line) >= lines.size()) return;
    lines[static_cast<size_t>(line)] = lines[static_cast<size_t>(line)].copy_with(clean_decimal(text.toStdString()));
  });
}

void GroupEditorModel::removeLine(int option, int line) {
  edit([&](GroupDraft& d) {
    if (option < 0 || static_cast<size_t>(option) >= d.options.size()) return;
    auto& lines = d.options[static_cast<size_t>(option)].lines;
    if (line >= 0 && static_cast<size_t>(line) < lines.size()) lines.erase(lines.begin() + line);
  });
}

void GroupEditorModel::setPerSize(int option, bool on) {
  const auto labels = sizeLabels();
  std::vector<std::string> sizes;
  for (const auto& l : labels) sizes.push_back(l.toStdString());
  const std::string all = all_sizes_text();
  edit([&](GroupDraft& d) {
    if (option >= 0 && static_cast<size_t>(option) < d.options.size()) {
      d.options[static_cast<size_t>(option)].toggle_per_size(on, sizes, all);
    }
  });
}

void GroupEditorModel::gridSetCell(int option, const QString& blockKey, const QString& ingredientId,
                                   const QString& text) {
  const auto labels = sizeLabels();
  std::vector<std::string> sizes;
  for (const auto& l : labels) sizes.push_back(l.toStdString());
  const std::string all = all_sizes_text();
  edit([&](GroupDraft& d) {
    if (option < 0 || static_cast<size_t>(option) >= d.options.size()) return;
    OptionDraft& o = d.options[static_cast<size_t>(option)];
    const std::string id = ingredientId.toStdString();
    o.set_blocks(set_grid_cell(o.current_blocks(sizes, all), blockKey.toStdString(), id,
                               clean_decimal(text.toStdString()), unit_of(id).value_or("g")));
  });
}

void GroupEditorModel::gridAddRow(int option, const QString& ingredientId) {
  const auto labels = sizeLabels();
  std::vector<std::string> sizes;
  for (const auto& l : labels) sizes.push_back(l.toStdString());
  const std::string all = all_sizes_text();
  edit([&](GroupDraft& d) {
    if (option < 0 || static_cast<size_t>(option) >= d.options.size() || ingredientId.isEmpty()) return;
    OptionDraft& o = d.options[static_cast<size_t>(option)];
    const std::string id = ingredientId.toStdString();
    o.set_blocks(add_grid_row(o.current_blocks(sizes, all), id, unit_of(id).value_or("g")));
  });
}

void GroupEditorModel::gridRemoveRow(int option, const QString& ingredientId) {
  const auto labels = sizeLabels();
  std::vector<std::string> sizes;
  for (const auto& l : labels) sizes.push_back(l.toStdString());
  const std::string all = all_sizes_text();
  edit([&](GroupDraft& d) {
    if (option < 0 || static_cast<size_t>(option) >= d.options.size()) return;
    OptionDraft& o = d.options[static_cast<size_t>(option)];
    o.set_blocks(remove_grid_row(o.current_blocks(sizes, all), ingredientId.toStdString()));
  });
}

void GroupEditorModel::gridAddLabel(int option, const QString& label) {
  const std::string trimmed = menu_trimmed(label.toStdString());
  if (trimmed.empty()) return;
  const auto labels = sizeLabels();
  std::vector<std::string> sizes;
  for (const auto& l : labels) sizes.push_back(l.toStdString());
  const std::string all = all_sizes_text();
  edit([&](GroupDraft& d) {
    if (option < 0 || static_cast<size_t>(option) >= d.options.size()) return;
    OptionDraft& o = d.options[static_cast<size_t>(option)];
    o.set_blocks(add_label_column(o.current_blocks(sizes, all), trimmed));
  });
}

void GroupEditorModel::gridRemoveLabel(int option, const QString& key) {
  const auto labels = sizeLabels();
  std::vector<std::string> sizes;
  for (const auto& l : labels) sizes.push_back(l.toStdString());
  const std::string all = all_sizes_text();
  edit([&](GroupDraft& d) {
    if (option < 0 || static_cast<size_t>(option) >= d.options.size()) return;
    OptionDraft& o = d.options[static_cast<size_t>(option)];
    o.set_blocks(remove_label_column(o.current_blocks(sizes, all), key.toStdString()));
  });
}

// ---- Views --------------------------------------------------------------------------------------

QString GroupEditorModel::unit_text(const std::string& unit) const {
  const std::string key = "units." + unit;
  const std::string shown = text(key);
  return q(shown.empty() || shown == key ? unit : shown);
}

std::string GroupEditorModel::all_sizes_text() const {
  return text("modeling.grid.allSizes");
}

std::optional<std::string> GroupEditorModel::unit_of(const std::string& ingredient_id) const {
  const auto it = ingredients_by_id_.find(ingredient_id);
  if (it == ingredients_by_id_.end()) return std::nullopt;
  return it->second.unit;
}

QStringList GroupEditorModel::sizeLabels() const {
  QStringList out;
  for (const auto& item : usage_items_) {
    const auto it = item_labels_.find(item);
    if (it == item_labels_.end()) continue;
    for (const auto& l : it->second) {
      if (!l.empty() && !out.contains(q(l))) out.push_back(q(l));
    }
  }
  return out;
}

QVariantMap GroupEditorModel::grid_view(const OptionDraft& o) const {
  const auto labels = sizeLabels();
  std::vector<std::string> sizes;
  for (const auto& l : labels) sizes.push_back(l.toStdString());
  const GridBlocks blocks = o.current_blocks(sizes, all_sizes_text());
  QVariantList columns;
  for (const auto& b : blocks) {
    columns.push_back(QVariantMap{{"key", q(b.key)}, {"label", q(b.label)}, {"removable", b.key != kAllLabelsKey}});
  }
  QVariantList rows;
  std::set<std::string> used;
  for (const auto& r : build_grid_rows(blocks)) {
    used.insert(r.ingredient_id);
    QVariantList cells;
    for (const auto& b : blocks) {
      const auto it = r.quantities.find(b.key);
      cells.push_back(it == r.quantities.end() ? QString() : q(it->second));
    }
    const auto ing = ingredients_by_id_.find(r.ingredient_id);
    rows.push_back(QVariantMap{
        {"ingredientId", q(r.ingredient_id)},
        {"name", ing == ingredients_by_id_.end() ? qtext("modeling.grid.unknownIngredient") : q(ing->second.name)},
        {"ariaName", ing == ingredients_by_id_.end() ? QString() : q(ing->second.name)},
        {"unit", unit_text(r.unit)},
        {"cells", cells}});
  }
  QVariantList addable;
  for (const auto& opt : ingredient_options_) {
    if (!used.contains(opt.toMap().value("value").toString().toStdString())) addable.push_back(opt);
  }
  return QVariantMap{{"columns", columns}, {"rows", rows}, {"addable", addable}};
}

QVariantMap GroupEditorModel::option_view(size_t i) const {
  const OptionDraft& o = draft_->options[i];
  const std::string at = "options." + std::to_string(i);
  QVariantList lines;
  for (size_t j = 0; j < o.lines.size(); ++j) {
    const auto& l = o.lines[j];
    const std::string lk = at + ".lines." + std::to_string(j);
    lines.push_back(QVariantMap{{"ingredientId", q(l.ingredient_id)},
                                {"quantity", q(l.quantity)},
                                {"unitWord", unit_text(l.unit)},
                                {"unit", q(l.unit)},
                                {"ingredientError", errorKey(lk + ".ingredient_id").isEmpty()
                                                        ? QString()
                                                        : errorOf(q(lk + ".ingredient_id"))},
                                {"quantityError", errorOf(q(lk + ".quantity"))}});
  }
  QString cost;
  if (draft_->effect == GroupEffect::adds && !o.labelled) {
    const auto total = option_lines_cost(o.lines, [this](const std::string& id) {
      std::optional<std::pair<std::optional<double>, std::string>> out;
      const auto it = ingredients_by_id_.find(id);
      if (it != ingredients_by_id_.end()) out = std::pair{it->second.cost_per_unit, it->second.unit};
      return out;
    });
    if (total && attached()) cost = q(container()->read(formatProvider).fmt_money(*total));
  }
  return QVariantMap{{"key", q(o.key)},
                     {"name", q(o.name)},
                     {"nameAr", q(o.name_ar)},
                     {"price", q(o.price)},
                     {"isActive", o.is_active},
                     {"isDefault", o.is_default},
                     {"swapIngredientId", q(o.swap_ingredient_id)},
                     {"labelled", o.labelled},
                     {"lines", lines},
                     {"grid", o.labelled ? QVariant(grid_view(o)) : QVariant()},
                     {"cost", cost},
                     {"nameError", errorOf(q(GroupField::option_name(i)))},
                     {"priceError", errorOf(q(GroupField::option_price(i)))},
                     {"swapError", errorOf(q(GroupField::option_swap(i)))},
                     {"gridError", errorOf(q(GroupField::option_grid(i)))}};
}

QVariantList GroupEditorModel::options() const {
  QVariantList out;
  if (!draft_) return out;
  for (size_t i = 0; i < draft_->options.size(); ++i) out.push_back(option_view(i));
  return out;
}

QVariantList GroupEditorModel::swapIngredientOptions() const {
  QVariantList out;
  if (!draft_ || !ingredients_) return out;
  for (const auto& i : *ingredients_) {
    if (!i.is_active || i.category_id != draft_->swap_category_id) continue;
    out.push_back(QVariantMap{{"value", q(i.id)}, {"label", q(i.name)}, {"description", unit_text(i.unit)}});
  }
  return out;
}

QString GroupEditorModel::swapOptionsNote() const {
  if (!draft_ || draft_->effect != GroupEffect::swaps || !ingredients_) return {};
  if (!swapIngredientOptions().isEmpty()) return {};
  return qtext(draft_->swap_category_id.empty() ? "menu.groups.editor.swapPickCategory"
                                                : "menu.groups.editor.noSwapIngredients");
}

// ---- Reads and seeding --------------------------------------------------------------------------

void GroupEditorModel::reload() {
  if (org().empty()) return;
  usage_items_.clear();
  item_labels_.clear();
  followed_items_.clear();
  watch(modifierGroupsProvider, GroupListKey{.include_inactive = true, .org_id = org()},
        [this](const AsyncValue<std::vector<api::GroupOut>>& v) {
          if (!v.has_value()) return;
          all_groups_ = *v.value;
          seed();
        });
  follow(modifierGroupsProvider, GroupListKey{.org_id = org()},
         [this](const AsyncValue<std::vector<api::GroupOut>>& v) {
           if (!v.has_value()) return;
           active_groups_ = *v.value;
           seed();
         });
  follow(ingredientCatalogProvider, org(), [this](const AsyncValue<std::vector<api::OrgIngredient>>& v) {
    if (!v.has_value()) return;
    ingredients_ = *v.value;
    ingredients_by_id_ = ingredients_by_id(*ingredients_);
    ingredient_options_ = ingredient_options(*ingredients_, [this](const std::string& u) { return unit_text(u); });
    emit_once_read(&GroupEditorModel::readsChanged);
    emit_once_read(&GroupEditorModel::draftChanged);
  });
  follow(ingredientCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::IngredientCategory>>& v) {
    if (v.has_value()) {
      categories_ = *v.value;
      category_options_.clear();
      for (const auto& c : *categories_) category_options_.push_back(QVariantMap{{"value", q(c.id)}, {"label", q(c.name)}});
    } else if (v.has_error() && !categories_) {
      categories_failed_ = true;  // seeding goes on without a category
    }
    emit_once_read(&GroupEditorModel::readsChanged);
    seed();
  });
  if (!editing()) return;
  follow(groupUsageProvider, group_id_, [this](const AsyncValue<std::vector<api::GroupUsageItem>>& v) {
    if (!v.has_value()) return;
    used_on_ = v.value->size();
    follow_item_sizes(*v.value);
    emit_once_read(&GroupEditorModel::readsChanged);
  });
}

void GroupEditorModel::follow_item_sizes(const std::vector<api::GroupUsageItem>& usage) {
  usage_items_.clear();
  for (const auto& u : usage) {
    usage_items_.push_back(u.item_id);
    if (!followed_items_.insert(u.item_id).second) continue;
    follow(menuItemFullProvider, u.item_id, [this, id = u.item_id](const AsyncValue<api::MenuItemFull>& v) {
      if (!v.has_value()) return;
      std::vector<std::string> labels;
      for (const auto& s : v.value->sizes) labels.push_back(s.label);
      item_labels_[id] = labels;
      emit_once_read(&GroupEditorModel::readsChanged);
      emit_once_read(&GroupEditorModel::draftChanged);
    });
  }
}

void GroupEditorModel::seed() {
  if (draft_ && edited()) return;
  const api::GroupOut* group = nullptr;
  if (editing()) {
    if (!all_groups_) return;
    // The full list's copy, else the one the active list still holds.
    for (const auto& g : *all_groups_) {
      if (g.id == group_id_) group = &g;
    }
    for (const auto& g : active_groups_) {
      if (!group && g.id == group_id_) group = &g;
    }
    if (!group) {
      // Gone from both lists with nothing seeded: say so rather than wait.
      if (!draft_ && !missing_) {
        missing_ = true;
        emit_once_read(&GroupEditorModel::draftChanged);
      }
      return;
    }
    if (missing_) {
      missing_ = false;
      emit_once_read(&GroupEditorModel::draftChanged);
    }
  }
  const std::string sig = group ? json::write(group->to_json()) : std::string("new");
  if (draft_ && sig == seeded_sig_) return;
  static const std::vector<api::IngredientCategory> kNone;
  const auto* categories = categories_ ? &*categories_ : (categories_failed_ ? &kNone : nullptr);
  auto seeded = seed_group_draft(group, categories);
  if (!seeded) return;
  draft_ = std::move(seeded);
  baseline_ = std::make_shared<GroupSaveBaseline>(GroupSaveBaseline::seeded(group, draft_));
  seeded_sig_ = sig;
  recheck();
  emit_once_read(&GroupEditorModel::draftChanged);
}

void GroupEditorModel::retry() {
  if (!container() || org().empty()) return;
  container()->invalidate(modifierGroupsProvider, GroupListKey{.include_inactive = true, .org_id = org()}.key_text());
  container()->invalidate(modifierGroupsProvider, GroupListKey{.org_id = org()}.key_text());
}

void GroupEditorModel::recheck() {
  clear_errors();
  if (!submitted_ || !draft_) return;
  for (const auto& [key, message] : validate_group(*draft_, group_message_keys())) {
    if (errorKey(key).isEmpty()) set_error(key, message);
  }
}

// ---- Save ---------------------------------------------------------------------------------------

void GroupEditorModel::save() {
  if (!draft_ || saving() || readOnly() || !attached()) return;
  submitted_ = true;
  recheck();
  emit draftChanged();
  const GroupErrors errors = validate_group(*draft_, group_message_keys());
  if (!errors.empty()) {
    emit reveal(q(errors.front().first));
    return;
  }
  // The save works on this copy: edits made while it runs wait for the next save.
  GroupSaveContext context{.org_id = org(),
                           .active_groups = active_groups_,
                           .unit_of = [units = ingredients_by_id_](const std::string& id) -> std::optional<std::string> {
                             const auto it = units.find(id);
                             if (it == units.end()) return std::nullopt;
                             return it->second.unit;
                           }};
  auto saved_id = std::make_shared<std::string>();
  Invalidates changed = catalog();
  changed.push_back(api::menu_paths::list_groups);
  run_steps({{"save",
              [this, snapshot = *draft_, context, saved_id] {
                auto base = baseline_;
                auto f = save_group(api_ptr(), base, snapshot, context);
                f.on_complete([this, g = guard(), base](const Future<api::GroupOut>&) {
                  if (!g.alive() || base != baseline_ || !draft_) return;
                  // What an earlier attempt created is the draft's own from now on.
                  for (auto& o : draft_->options) {
                    if (auto it = base->created_ids.find(o.key); !o.id && it != base->created_ids.end()) o.id = it->second;
                  }
                });
                return f.then([saved_id](const api::GroupOut& g) {
                  *saved_id = g.id;
                  return Done{};
                });
              },
              changed}},
            [this, saved_id] { emit saved(q(*saved_id)); });
}

void GroupEditorModel::warmItems() {
  if (attached() && !org().empty()) prefetch(*container(), groupOrgItemsProvider, org());
}

}  // namespace palvo::app::menu
