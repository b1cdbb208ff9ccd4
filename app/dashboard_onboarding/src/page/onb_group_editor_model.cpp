#include "onb_group_editor_model.h"

#include "onb_providers.h"
#include "onb_steps.h"

#include "palvo/app/catalog_menu/label_model.h"
#include "palvo/app/catalog_menu/menu_providers.h"
#include "palvo/app/catalog_menu/menu_text.h"
#include "palvo/app/display/display_providers.h"

#include <set>

namespace palvo::app::onboarding {

namespace onb_group_detail {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

menu::GroupEffect effect_of(const QString& v) {
  if (v == "none") return menu::GroupEffect::none;
  if (v == "swaps") return menu::GroupEffect::swaps;
  return menu::GroupEffect::adds;
}

menu::PickKind pick_of(const QString& v) {
  if (v == "exactlyOne") return menu::PickKind::exactlyOne;
  if (v == "upTo") return menu::PickKind::upTo;
  return menu::PickKind::any;
}

// The onboarding knows no item sizes: a grid's columns come from its own lines.
const std::vector<std::string>& no_sizes() {
  static const std::vector<std::string> none;
  return none;
}

}  // namespace onb_group_detail

using namespace onb_group_detail;

menu::GroupMessages OnbGroupEditorModel::message_keys() {
  menu::GroupMessages m = menu::group_message_keys();
  m.price_min = "onboarding.form.priceMin";
  m.not_a_number = "onboarding.form.notANumber";
  return m;
}

template <typename F>
void OnbGroupEditorModel::edit(F change) {
  mark_edited();
  change(draft_);
  recheck();
  emit draftChanged();
}

template <typename F>
void OnbGroupEditorModel::edit_option(int index, F change) {
  edit([&](menu::GroupDraft& d) {
    if (index >= 0 && static_cast<size_t>(index) < d.options.size()) change(d.options[static_cast<size_t>(index)]);
  });
}

void OnbGroupEditorModel::setName(const QString& v) {
  edit([&](menu::GroupDraft& d) { d.name = v.toStdString(); });
}
void OnbGroupEditorModel::setNameAr(const QString& v) {
  edit([&](menu::GroupDraft& d) { d.name_ar = v.toStdString(); });
}
void OnbGroupEditorModel::setEffect(const QString& v) {
  edit([&](menu::GroupDraft& d) { d.effect = effect_of(v); });
}

QString OnbGroupEditorModel::pick() const {
  switch (draft_.pick) {
    case menu::PickKind::exactlyOne:
      return "exactlyOne";
    case menu::PickKind::upTo:
      return "upTo";
    case menu::PickKind::any:
      break;
  }
  return "any";
}
void OnbGroupEditorModel::setPick(const QString& v) {
  edit([&](menu::GroupDraft& d) { d.pick = pick_of(v); });
}

void OnbGroupEditorModel::setUpTo(const QString& v) {
  // Only the digits are kept ("1a2" is 12).
  std::string digits;
  for (QChar c : v) {
    if (c >= '0' && c <= '9') digits += static_cast<char>(c.unicode());
  }
  edit([&](menu::GroupDraft& d) { d.up_to = digits; });
}

void OnbGroupEditorModel::setSwapCategoryId(const QString& v) {
  // Choosing the category chooses the swap effect too.
  edit([&](menu::GroupDraft& d) {
    d.swap_category_id = v.toStdString();
    d.effect = menu::GroupEffect::swaps;
  });
}

// ---- Options ------------------------------------------------------------------------------------

void OnbGroupEditorModel::addOption() {
  edit([&](menu::GroupDraft& d) {
    d.options.push_back(menu::OptionDraft::with_lines("grp-option-" + std::to_string(option_seq_), {}));
    ++option_seq_;
  });
}

void OnbGroupEditorModel::removeOption(int index) {
  edit([&](menu::GroupDraft& d) {
    if (index >= 0 && static_cast<size_t>(index) < d.options.size()) d.options.erase(d.options.begin() + index);
  });
}

void OnbGroupEditorModel::setOptionField(int index, const QString& field, const QVariant& value) {
  edit_option(index, [&](menu::OptionDraft& o) {
    const std::string text = value.toString().toStdString();
    if (field == "name") o.name = text;
    if (field == "nameAr") o.name_ar = text;
    if (field == "price") o.price = menu::clean_decimal(text);
    if (field == "isActive") o.is_active = value.toBool();
    if (field == "swapIngredientId") o.swap_ingredient_id = text;
  });
}

void OnbGroupEditorModel::setOptionDefault(int index, bool flag) {
  edit([&](menu::GroupDraft& d) {
    if (index >= 0) d.set_default(static_cast<size_t>(index), flag);
  });
}

void OnbGroupEditorModel::addLine(int option) {
  edit_option(option, [](menu::OptionDraft& o) { o.lines.push_back(menu::OptionLineDraft{}); });
}

void OnbGroupEditorModel::setLineIngredient(int option, int line, const QString& ingredientId) {
  edit_option(option, [&](menu::OptionDraft& o) {
    if (line < 0 || static_cast<size_t>(line) >= o.lines.size()) return;
    menu::OptionLineDraft& l = o.lines[static_cast<size_t>(line)];
    l.ingredient_id = ingredientId.toStdString();
    // An ingredient the catalogue does not know keeps the line's unit.
    if (const auto u = unit_of(l.ingredient_id)) l.unit = *u;
  });
}

void OnbGroupEditorModel::setLineQuantity(int option, int line, const QString& text) {
  edit_option(option, [&](menu::OptionDraft& o) {
    if (line < 0 || static_cast<size_t>(line) >= o.lines.size()) return;
    auto& l = o.lines[static_cast<size_t>(line)];
    l = l.copy_with(menu::clean_decimal(text.toStdString()));
  });
}

void OnbGroupEditorModel::removeLine(int option, int line) {
  edit_option(option, [&](menu::OptionDraft& o) {
    if (line >= 0 && static_cast<size_t>(line) < o.lines.size()) o.lines.erase(o.lines.begin() + line);
  });
}

void OnbGroupEditorModel::setPerSize(int option, bool on) {
  const std::string all = all_sizes_text();
  edit_option(option, [&](menu::OptionDraft& o) { o.toggle_per_size(on, no_sizes(), all); });
}

void OnbGroupEditorModel::gridSetCell(int option, const QString& blockKey, const QString& ingredientId,
                                      const QString& text) {
  const std::string all = all_sizes_text();
  edit_option(option, [&](menu::OptionDraft& o) {
    const std::string id = ingredientId.toStdString();
    o.set_blocks(menu::set_grid_cell(o.current_blocks(no_sizes(), all), blockKey.toStdString(), id,
                                     menu::clean_decimal(text.toStdString()), unit_of(id).value_or("g")));
  });
}

void OnbGroupEditorModel::gridAddRow(int option, const QString& ingredientId) {
  if (ingredientId.isEmpty()) return;
  const std::string all = all_sizes_text();
  edit_option(option, [&](menu::OptionDraft& o) {
    const std::string id = ingredientId.toStdString();
    o.set_blocks(menu::add_grid_row(o.current_blocks(no_sizes(), all), id, unit_of(id).value_or("g")));
  });
}

void OnbGroupEditorModel::gridRemoveRow(int option, const QString& ingredientId) {
  const std::string all = all_sizes_text();
  edit_option(option, [&](menu::OptionDraft& o) {
    o.set_blocks(menu::remove_grid_row(o.current_blocks(no_sizes(), all), ingredientId.toStdString()));
  });
}

void OnbGroupEditorModel::gridAddLabel(int option, const QString& label) {
  const std::string trimmed = trim_blanks(label.toStdString());
  if (trimmed.empty()) return;
  const std::string all = all_sizes_text();
  edit_option(option, [&](menu::OptionDraft& o) {
    o.set_blocks(menu::add_label_column(o.current_blocks(no_sizes(), all), trimmed));
  });
}

void OnbGroupEditorModel::gridRemoveLabel(int option, const QString& key) {
  const std::string all = all_sizes_text();
  edit_option(option, [&](menu::OptionDraft& o) {
    o.set_blocks(menu::remove_label_column(o.current_blocks(no_sizes(), all), key.toStdString()));
  });
}

// ---- Views --------------------------------------------------------------------------------------

std::string OnbGroupEditorModel::all_sizes_text() const {
  return text("modeling.grid.allSizes");
}

QString OnbGroupEditorModel::unit_text(const std::string& unit) const {
  const std::string key = "units." + unit;
  const std::string shown = text(key);
  return qs(shown.empty() || shown == key ? unit : shown);
}

std::optional<std::string> OnbGroupEditorModel::unit_of(const std::string& ingredient_id) const {
  const auto it = ingredients_by_id_.find(ingredient_id);
  if (it == ingredients_by_id_.end()) return std::nullopt;
  return it->second.unit;
}

QVariantMap OnbGroupEditorModel::grid_view(const menu::OptionDraft& o) const {
  const menu::GridBlocks blocks = o.current_blocks(no_sizes(), all_sizes_text());
  QVariantList columns;
  for (const auto& b : blocks) {
    columns.push_back(
        QVariantMap{{"key", qs(b.key)}, {"label", qs(b.label)}, {"removable", b.key != menu::kAllLabelsKey}});
  }
  QVariantList rows;
  std::set<std::string> used;
  for (const auto& r : menu::build_grid_rows(blocks)) {
    used.insert(r.ingredient_id);
    QVariantList cells;
    for (const auto& b : blocks) {
      const auto it = r.quantities.find(b.key);
      cells.push_back(it == r.quantities.end() ? QString() : qs(it->second));
    }
    const auto ing = ingredients_by_id_.find(r.ingredient_id);
    const bool known = ing != ingredients_by_id_.end();
    rows.push_back(QVariantMap{{"ingredientId", qs(r.ingredient_id)},
                               {"name", known ? qs(ing->second.name) : qtext("modeling.grid.unknownIngredient")},
                               {"ariaName", known ? qs(ing->second.name) : QString()},
                               {"unit", unit_text(r.unit)},
                               {"cells", cells}});
  }
  // An ingredient already in the grid is not offered again.
  QVariantList addable;
  for (const auto& opt : ingredient_options_) {
    if (!used.contains(opt.toMap().value("value").toString().toStdString())) addable.push_back(opt);
  }
  return QVariantMap{{"columns", columns}, {"rows", rows}, {"addable", addable}};
}

QVariantMap OnbGroupEditorModel::option_view(size_t i) const {
  const menu::OptionDraft& o = draft_.options[i];
  const std::string at = "options." + std::to_string(i);
  QVariantList lines;
  for (size_t j = 0; j < o.lines.size(); ++j) {
    const auto& l = o.lines[j];
    const std::string lk = at + ".lines." + std::to_string(j);
    lines.push_back(QVariantMap{{"ingredientId", qs(l.ingredient_id)},
                                {"quantity", qs(l.quantity)},
                                {"unit", unit_text(l.unit)},
                                {"ingredientError", errorOf(qs(lk + ".ingredient_id"))},
                                {"quantityError", errorOf(qs(lk + ".quantity"))}});
  }
  QString cost;
  if (draft_.effect == menu::GroupEffect::adds) {
    const auto total = menu::option_lines_cost(o.lines, [this](const std::string& id) {
      std::optional<std::pair<std::optional<double>, std::string>> out;
      const auto it = ingredients_by_id_.find(id);
      if (it != ingredients_by_id_.end()) out = std::pair{it->second.cost_per_unit, it->second.unit};
      return out;
    });
    if (total && attached()) cost = qs(container()->read(formatProvider).fmt_money(*total));
  }
  return QVariantMap{{"key", qs(o.key)},
                     {"name", qs(o.name)},
                     {"nameAr", qs(o.name_ar)},
                     {"price", qs(o.price)},
                     {"isActive", o.is_active},
                     {"isDefault", o.is_default},
                     {"swapIngredientId", qs(o.swap_ingredient_id)},
                     {"perSize", o.labelled},
                     {"lines", lines},
                     {"grid", o.labelled ? QVariant(grid_view(o)) : QVariant()},
                     {"cost", cost},
                     {"nameError", errorOf(qs(menu::GroupField::option_name(i)))},
                     {"priceError", errorOf(qs(menu::GroupField::option_price(i)))},
                     {"swapError", errorOf(qs(menu::GroupField::option_swap(i)))},
                     {"gridError", errorOf(qs(menu::GroupField::option_grid(i)))}};
}

QVariantList OnbGroupEditorModel::options() const {
  QVariantList out;
  for (size_t i = 0; i < draft_.options.size(); ++i) out.push_back(option_view(i));
  return out;
}

QVariantList OnbGroupEditorModel::swapIngredientOptions() const {
  QVariantList out;
  if (!ingredients_ || draft_.swap_category_id.empty()) return out;
  for (const auto& i : *ingredients_) {
    if (!i.is_active || i.category_id != draft_.swap_category_id) continue;
    out.push_back(QVariantMap{{"value", qs(i.id)}, {"label", qs(i.name)}, {"description", unit_text(i.unit)}});
  }
  return out;
}

QString OnbGroupEditorModel::swapOptionsNote() const {
  if (draft_.effect != menu::GroupEffect::swaps || !ingredients_) return {};
  if (!swapIngredientOptions().isEmpty()) return {};
  return qtext(draft_.swap_category_id.empty() ? "menu.groups.editor.swapPickCategory"
                                               : "menu.groups.editor.noSwapIngredients");
}

// ---- Reads --------------------------------------------------------------------------------------

void OnbGroupEditorModel::reload() {
  if (org().empty()) return;
  follow(menu::modifierGroupsProvider, menu::GroupListKey{.org_id = org()},
         [this](const AsyncValue<std::vector<api::GroupOut>>& v) {
           if (v.has_value()) groups_ = *v.value;
         });
  follow(menu::ingredientCatalogProvider, org(), [this](const AsyncValue<std::vector<api::OrgIngredient>>& v) {
    if (!v.has_value()) return;
    ingredients_ = *v.value;
    ingredients_by_id_ = menu::ingredients_by_id(*ingredients_);
    ingredient_options_.clear();
    for (const auto& i : *ingredients_) {
      if (!i.is_active) continue;
      ingredient_options_.push_back(QVariantMap{{"value", qs(i.id)},
                                                {"label", qs(i.name)},
                                                {"description", unit_text(i.unit)},
                                                {"search", qs(i.category_name)}});
    }
    emit_once_read(&OnbGroupEditorModel::readsChanged);
    emit_once_read(&OnbGroupEditorModel::draftChanged);
  });
  follow(menu::ingredientCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::IngredientCategory>>& v) {
    if (!v.has_value()) return;
    category_options_.clear();
    for (const auto& c : *v.value) category_options_.push_back(QVariantMap{{"value", qs(c.id)}, {"label", qs(c.name)}});
    emit_once_read(&OnbGroupEditorModel::readsChanged);
  });
}

void OnbGroupEditorModel::recheck() {
  clear_errors();
  if (!submitted_) return;
  for (const auto& [key, message] : menu::validate_group(draft_, message_keys())) {
    if (errorKey(key).isEmpty()) set_error(key, message);
  }
}

// ---- Save ---------------------------------------------------------------------------------------

void OnbGroupEditorModel::save() {
  if (saving() || !attached() || org().empty()) return;
  submitted_ = true;
  recheck();
  emit draftChanged();
  if (!menu::validate_group(draft_, message_keys()).empty()) return;
  menu::GroupSaveContext context{.org_id = org(),
                                 .active_groups = groups_,
                                 .unit_of = [units = ingredients_by_id_](const std::string& id) -> std::optional<std::string> {
                                   const auto it = units.find(id);
                                   if (it == units.end()) return std::nullopt;
                                   return it->second.unit;
                                 }};
  auto saved_id = std::make_shared<std::string>();
  Invalidates changed = menu::MenuInvalidator::catalog_prefixes();
  changed.push_back(api::menu_paths::list_groups);
  changed.push_back(onb_status_path(org()));
  run_steps({{"group",
              [this, snapshot = draft_, context, saved_id] {
                auto base = baseline_;
                auto f = menu::save_group(api_ptr(), base, snapshot, context);
                f.on_complete([this, g = guard(), base](const Future<api::GroupOut>&) {
                  if (!g.alive() || base != baseline_) return;
                  // What this attempt created belongs to the draft from now on.
                  for (auto& o : draft_.options) {
                    if (auto it = base->created_ids.find(o.key); !o.id && it != base->created_ids.end()) o.id = it->second;
                  }
                });
                return f.then([saved_id](const api::GroupOut& g) {
                  *saved_id = g.id;
                  return Done{};
                });
              },
              changed}},
            [this, saved_id] { emit saved(qs(*saved_id)); });
}

}  // namespace palvo::app::onboarding
