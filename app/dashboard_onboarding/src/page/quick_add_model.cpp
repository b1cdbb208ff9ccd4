#include "quick_add_model.h"

#include "onb_providers.h"
#include "onb_steps.h"

#include "palvo/api/branches_api.h"
#include "palvo/api/payment_methods_api.h"
#include "palvo/app/catalog_menu/menu_providers.h"
#include "palvo/app/catalog_menu/menu_text.h"
#include "palvo/app/catalog_menu/recipe_rules.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>
#include <cmath>

namespace palvo::app::onboarding {

namespace {
// A new payment method's look until the user changes it on the settings page.
// Icon keys and the glyph each shows, in the order offered.
const std::vector<std::pair<const char*, const char*>>& method_icon_list() {
  static const std::vector<std::pair<const char*, const char*>> list = {
      {"money", "banknote"},   {"credit_card", "credit-card"}, {"wallet", "wallet"},       {"pie_chart", "pie-chart"},
      {"delivery", "truck"},   {"qr_code", "qr-code"},         {"bank", "landmark"},       {"gift_card", "gift"},
      {"smartphone", "smartphone"}, {"receipt", "receipt"},    {"store", "store"},         {"star", "star"},
      {"link", "link"}};
  return list;
}
}  // namespace

std::string QuickAddModel::identifier_of(const std::string& typed) {
  std::string out;
  for (size_t i = 0; i < typed.size();) {
    const auto c = static_cast<unsigned char>(typed[i]);
    // One "_" for each character, however many bytes it takes.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (c < 0x80 && (std::isalnum(c) || c == '_')) {
      out += static_cast<char>(std::tolower(c));
    } else {
      out += '_';
    }
    i += len;
  }
  return out;
}

std::string QuickAddModel::capability_of(const std::string& kind) {
  if (kind == "branch") return "branches.create";
  if (kind == "payment_methods") return "payment_methods.create";
  if (kind == "ingredients") return "inventory.items.create";
  if (kind == "categories") return "menu.categories.create";
  if (kind == "menu_items") return "menu.items.create";
  if (kind == "recipes") return "menu.items.edit";
  return {};
}

void QuickAddModel::edit() {
  mark_edited();
  clear_errors();
  emit formChanged();
}

void QuickAddModel::setKind(const QString& v) {
  kind_ = v.toStdString();
  emit formChanged();
  refresh_reads();
}
void QuickAddModel::setName(const QString& v) {
  name_ = v.toStdString();
  edit();
}
void QuickAddModel::setNameAr(const QString& v) {
  name_ar_ = v.toStdString();
  edit();
}
void QuickAddModel::setIdentifier(const QString& v) {
  identifier_ = identifier_of(v.toStdString());
  edit();
}
void QuickAddModel::setIsCash(bool v) {
  is_cash_ = v;
  edit();
}
void QuickAddModel::setIsActive(bool v) {
  is_active_ = v;
  edit();
}
void QuickAddModel::setVisibleInIntegrations(bool v) {
  visible_ = v;
  edit();
}
void QuickAddModel::setAddress(const QString& v) {
  address_ = v.toStdString();
  edit();
}
void QuickAddModel::setUnit(const QString& v) {
  if (!units().contains(v)) return;
  unit_ = v.toStdString();
  edit();
}
void QuickAddModel::setCost(const QString& v) {
  cost_ = v.toStdString();
  edit();
}
void QuickAddModel::setCategoryId(const QString& v) {
  category_id_ = v.toStdString();
  category_chosen_ = true;
  edit();
}
QVariantList QuickAddModel::methodIcons() {
  QVariantList out;
  for (const auto& [key, glyph] : method_icon_list()) {
    out.push_back(QVariantMap{{"value", QString::fromUtf8(key)}, {"glyph", QString::fromUtf8(glyph)}});
  }
  return out;
}

QStringList QuickAddModel::methodColors() {
  return {"#0F172A", "#334155", "#10B981", "#059669", "#3B82F6", "#2563EB", "#8B5CF6",
          "#7C3AED", "#F59E0B", "#D97706", "#EF4444", "#DC2626", "#EC4899", "#DB2777"};
}

void QuickAddModel::setIcon(const QString& v) {
  const std::string key = v.toStdString();
  const auto& list = method_icon_list();
  if (std::none_of(list.begin(), list.end(), [&](const auto& p) { return key == p.first; })) return;
  icon_ = key;
  edit();
}

void QuickAddModel::setColor(const QString& v) {
  if (!methodColors().contains(v)) return;
  color_ = v.toStdString();
  edit();
}

void QuickAddModel::setPrice(const QString& v) {
  price_ = v.toStdString();
  emit recipeChanged();  // the margin follows the price
  edit();
}

void QuickAddModel::setItemId(const QString& id) {
  item_id_ = id.toStdString();
  size_id_.clear();
  emit formChanged();
  refresh_reads();
}

QVariantList QuickAddModel::recipe() const {
  QVariantList out;
  for (const auto& l : lines_) {
    const auto unit = ingredient_units_.find(l.ingredient_id);
    const auto ingredient = ingredient_index_.find(l.ingredient_id);
    const std::string shown_unit = unit == ingredient_units_.end() ? std::string() : unit->second;
    // A line is costed in its ingredient's own unit.
    const auto cost = ingredient == ingredient_index_.end()
                          ? std::nullopt
                          : menu::recipe_line_cost(&ingredient->second, l.quantity, shown_unit);
    out.push_back(QVariantMap{{"ingredientId", QString::fromStdString(l.ingredient_id)},
                              {"quantity", QString::fromStdString(l.quantity)},
                              {"unit", QString::fromStdString(shown_unit)},
                              {"cost", cost ? QVariant::fromValue<qlonglong>(*cost) : QVariant()}});
  }
  return out;
}

QVariantMap QuickAddModel::costing() const {
  std::vector<menu::RecipeDraftRow> rows;
  int id = 0;
  for (const auto& l : lines_) {
    menu::RecipeDraftRow row;
    row.id = ++id;
    row.size_label = "one_size";
    if (!l.ingredient_id.empty()) row.ingredient_id = l.ingredient_id;
    const auto unit = ingredient_units_.find(l.ingredient_id);
    row.ingredient_unit = unit == ingredient_units_.end() ? std::string() : unit->second;
    row.quantity = l.quantity;
    rows.push_back(std::move(row));
  }
  const auto estimate = menu::recipe_size_estimate(rows, ingredient_index_);
  const auto price = parse_piastres(price_);
  const auto margin = menu::recipe_margin(estimate, price);
  std::string tone;
  if (margin && estimate && price) tone = menu::recipe_margin_tone(estimate->total_piastres, *price).value_or("");
  return {{"estimate", estimate ? QVariant::fromValue<qlonglong>(estimate->total_piastres) : QVariant()},
          {"incomplete", estimate && estimate->incomplete},
          {"price", price ? QVariant::fromValue<qlonglong>(*price) : QVariant()},
          {"margin", margin ? QVariant(*margin) : QVariant()},
          {"tone", QString::fromStdString(tone)}};
}

void QuickAddModel::addRecipeLine() {
  lines_.push_back({});
  mark_edited();
  emit recipeChanged();
}

void QuickAddModel::removeRecipeLine(int index) {
  if (index < 0 || index >= recipeCount()) return;
  lines_.erase(lines_.begin() + index);
  mark_edited();
  clear_errors();
  emit recipeChanged();
}

void QuickAddModel::setRecipeIngredient(int index, const QString& ingredientId) {
  if (index < 0 || index >= recipeCount()) return;
  lines_[static_cast<size_t>(index)].ingredient_id = ingredientId.toStdString();
  mark_edited();
  clear_errors();
  emit recipeChanged();
}

void QuickAddModel::setRecipeQuantity(int index, const QString& quantity) {
  if (index < 0 || index >= recipeCount()) return;
  lines_[static_cast<size_t>(index)].quantity = quantity.toStdString();
  mark_edited();
  clear_errors();
  emit recipeChanged();
}

bool QuickAddModel::canSave() const {
  if (!can(capability_of(kind_))) return false;
  if (kind_ == "ingredients") return !trim_blanks(name_).empty();
  return true;
}

void QuickAddModel::follow_ingredients() {
  follow(menu::ingredientCatalogProvider, org(), [this](const AsyncValue<std::vector<api::OrgIngredient>>& v) {
    if (!v.has_value()) return;
    ingredients_.clear();
    ingredient_units_.clear();
    ingredient_index_.clear();
    for (const auto& i : *v.value) {
      ingredient_units_[i.id] = i.unit;
      ingredient_index_[i.id] = i;
      ingredients_.push_back(QVariantMap{{"value", QString::fromStdString(i.id)},
                                         {"label", QString::fromStdString(i.name + " (" + i.unit + ")")}});
    }
    emit categoriesChanged();
    emit recipeChanged();
  });
}

void QuickAddModel::reload() {
  if (org().empty()) return;
  if (kind_ == "recipes") {
    follow_ingredients();
    if (item_id_.empty()) return;
    // The item's one size and the recipe it holds, shown until the user edits.
    follow(menu::menuItemFullProvider, item_id_, [this](const AsyncValue<api::MenuItemFull>& v) {
      if (!v.has_value()) return;
      const auto& item = *v.value;
      name_ = BilingualName::of(item.name, &item.name_translations).shown(lang());
      size_id_.clear();
      std::string label;
      for (const auto* list : {item.all_sizes ? &*item.all_sizes : nullptr, &item.sizes}) {
        if (list == nullptr || !size_id_.empty()) continue;
        for (const auto& size : *list) {
          if (size_id_.empty() || size.label == "one_size") {
            size_id_ = size.id;
            label = size.label;
          }
        }
      }
      if (!edited()) {
        lines_.clear();
        for (const auto& r : item.recipes) {
          if (r.size_label != label || !r.org_ingredient_id) continue;
          lines_.push_back({*r.org_ingredient_id, menu::js_number_text(r.usable_quantity)});
        }
      }
      emit formChanged();
      emit recipeChanged();
    });
    return;
  }
  auto take = [this](QVariantList list, const std::string& preferred) {
    categories_ = std::move(list);
    // The first choice is made once; a later reload does not move it.
    if (!category_chosen_ && !categories_.isEmpty()) {
      category_id_ = preferred.empty() ? categories_.first().toMap().value("value").toString().toStdString() : preferred;
      category_chosen_ = true;
      emit formChanged();
    }
    emit categoriesChanged();
  };
  if (kind_ == "menu_items") {
    follow(menu::menuCategoriesProvider, org(), [this, take](const AsyncValue<std::vector<api::Category>>& v) {
      if (!v.has_value()) return;
      QVariantList list;
      for (const auto& c : *v.value) {
        const BilingualName n = BilingualName::of(c.name, &c.name_translations);
        list.push_back(QVariantMap{{"value", QString::fromStdString(c.id)}, {"label", QString::fromStdString(n.shown(lang()))}});
      }
      take(std::move(list), {});
    });
    follow_ingredients();
  } else if (kind_ == "ingredients") {
    follow(menu::ingredientCategoriesProvider, org(), [take](const AsyncValue<std::vector<api::IngredientCategory>>& v) {
      if (!v.has_value()) return;
      QVariantList list;
      std::string general;
      for (const auto& c : *v.value) {
        if (general.empty() && c.slug == "general") general = c.id;
        list.push_back(QVariantMap{{"value", QString::fromStdString(c.id)}, {"label", QString::fromStdString(c.name)}});
      }
      take(std::move(list), general);
    });
  }
}

void QuickAddModel::save() {
  if (saving() || !attached() || org().empty()) return;
  if (!can(capability_of(kind_))) return;
  const std::string org_id = org();
  const std::string name = trim_blanks(name_);
  std::function<Future<std::string>()> create;
  Invalidates changed = {onb_status_path(org_id)};
  if (kind_ == "payment_methods") {
    bool ok = require("identifier", identifier_);
    ok = require("name", name) && ok;
    if (ok && identifier_.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos) {
      set_error("identifier", "onboarding.quick.idError");
      ok = false;
    }
    if (!ok) return;
    api::CreatePaymentMethodRequest body;
    body.color = color_;
    body.icon = icon_;
    body.is_active = is_active_;
    body.is_cash = is_cash_;
    body.label_translations = {{"en", name}, {"ar", trim_blanks(name_ar_)}};
    body.name = identifier_;
    body.visible_in_integrations = visible_;
    create = [this, body] {
      return api().payment_methods().create_payment_method(body).then([](const api::OrgPaymentMethod& m) { return m.id; });
    };
    changed.push_back("/payment-methods");
  } else if (kind_ == "branch") {
    if (!require("name", name)) return;
    api::CreateBranchRequest body;
    body.kind = api::BranchKind::branch;
    body.name = name;
    body.org_id = org_id;
    if (const std::string a = trim_blanks(address_); !a.empty()) body.address = a;
    create = [this, body] { return api().branches().create_branch(body).then([](const api::Branch& b) { return b.id; }); };
    changed.push_back("/branches");
  } else if (kind_ == "ingredients") {
    if (name.empty()) return;
    api::CreateCatalogItemRequest body;
    body.name = name;
    body.unit = unit_;
    if (!category_id_.empty()) body.category_id = category_id_;
    else body.explicit_nulls.insert("category_id");
    // A cost that does not read as an amount is sent as "no cost", not refused.
    if (const auto amount = parse_amount(cost_)) {
      body.cost_per_unit = std::floor(*amount * 100.0 + 0.5);
    } else {
      body.explicit_nulls.insert("cost_per_unit");
    }
    create = [this, body, org_id] {
      return api().inventory().create_catalog_item(body, org_id).then([](const api::OrgIngredient& i) { return i.id; });
    };
    for (const auto& p : menu::MenuInvalidator::recipes_prefixes()) changed.push_back(p);
  } else if (kind_ == "categories") {
    if (!require("name", name_)) return;
    api::CreateCategoryRequest body;
    body.name = name_;
    body.name_translations = BilingualName{name_, trim_blanks(name_ar_)}.translations();
    body.org_id = org_id;
    create = [this, body] { return api().menu().create_category(body).then([](const api::Category& c) { return c.id; }); };
    for (const auto& p : menu::MenuInvalidator::catalog_prefixes()) changed.push_back(p);
  } else if (kind_ == "menu_items") {
    save_item(name, std::move(changed));
    return;
  } else if (kind_ == "recipes") {
    std::vector<api::RecipeLineInput> lines;
    if (item_id_.empty() || !checked_lines(lines)) return;
    run_steps({recipe_step(std::move(lines))}, [this] { emit saved(); });
    return;
  } else {
    return;
  }
  run_steps({{"create",
              [this, create] {
                return create().then([this](const std::string& id) {
                  created_id_ = id;
                  return Done{};
                });
              },
              changed}},
            [this] { emit saved(); });
}

bool QuickAddModel::checked_lines(std::vector<api::RecipeLineInput>& out) {
  // Every recipe line names an ingredient once, with a quantity above 0.
  std::set<std::string> seen;
  for (const auto& l : lines_) {
    const auto quantity = parse_amount(l.quantity);
    const auto unit = ingredient_units_.find(l.ingredient_id);
    if (l.ingredient_id.empty() || unit == ingredient_units_.end() || !quantity || *quantity <= 0) {
      set_error("recipe", "onboarding.quick.recipeLineError");
      return false;
    }
    if (!seen.insert(l.ingredient_id).second) {
      set_error("recipe", "onboarding.quick.recipeDuplicate");
      return false;
    }
    out.push_back({l.ingredient_id, *quantity, unit->second});
  }
  return true;
}

FormModel::Step QuickAddModel::recipe_step(std::vector<api::RecipeLineInput> lines) {
  Invalidates recipes = {onb_status_path(org())};
  for (const auto& p : menu::MenuInvalidator::recipes_prefixes()) recipes.push_back(p);
  if (!item_id_.empty()) recipes.push_back(menu::MenuPaths::menu_item(item_id_));
  return {"recipe",
          [this, lines]() -> Future<Done> {
            if (size_id_.empty()) {
              return Future<Done>::failed_with(std::runtime_error(text("onboarding.quick.noSize")));
            }
            api::PutRecipeRequest body;
            body.lines = lines;
            return api().menu().put_size_recipe(body, size_id_).then([](const api::RecipeCostResult&) { return Done{}; });
          },
          recipes};
}

void QuickAddModel::save_item(const std::string& name, Invalidates changed) {
  const std::string org_id = org();
  for (const auto& p : menu::MenuInvalidator::catalog_prefixes()) changed.push_back(p);
  bool ok = require("name", name);
  const auto piastres = parse_piastres(price_);
  if (!piastres) {
    set_error("price", price_.empty() ? "common.requiredField" : "onboarding.quick.priceError");
    ok = false;
  }
  if (category_id_.empty()) {
    set_error("category", "common.requiredField");
    ok = false;
  }
  std::vector<api::RecipeLineInput> lines;
  if (!checked_lines(lines)) ok = false;
  if (!ok) return;
  const BilingualName shown{name, trim_blanks(name_ar_)};
  std::vector<Step> steps;
  // The item: created once; a later save (after a failed recipe, or an edit)
  // writes the same item again instead of creating a second one.
  steps.push_back({"item",
                   [this, name, shown, org_id, base = *piastres, category = category_id_]() -> Future<Done> {
                     if (!item_id_.empty()) {
                       api::UpdateMenuItemRequest body;
                       body.base_price = base;
                       body.category_id = category;
                       body.is_active = true;
                       body.name = name;
                       body.name_translations = shown.translations();
                       return api().menu().update_menu_item(body, item_id_).then([](const api::MenuItem&) { return Done{}; });
                     }
                     api::CreateMenuItemRequest body;
                     body.base_price = base;
                     body.category_id = category;
                     body.name = name;
                     body.name_translations = shown.translations();
                     body.org_id = org_id;
                     return api().menu().create_menu_item(body).then([this](const api::MenuItemFull& item) {
                       item_id_ = item.id;
                       created_id_ = item.id;
                       // A new item has its one size (listed among all of its sizes).
                       size_id_.clear();
                       for (const auto* list : {item.all_sizes ? &*item.all_sizes : nullptr, &item.sizes}) {
                         if (list == nullptr || !size_id_.empty()) continue;
                         for (const auto& size : *list) {
                           if (size_id_.empty() || size.label == "one_size") size_id_ = size.id;
                         }
                       }
                       return Done{};
                     });
                   },
                   changed});
  if (!lines.empty()) steps.push_back(recipe_step(std::move(lines)));
  run_steps(std::move(steps), [this] { emit saved(); });
}

}  // namespace palvo::app::onboarding
