#include "create_ingredient_model.h"
#include "palvo/app/kit/kit_forms.h"

#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/catalog/recipe_rules.h"
#include "palvo/app/format/text_cut.h"
#include "palvo/app/kit/kit_inputs.h"

#include <QVariantMap>

#include <cmath>

namespace palvo::app::menu {

void CreateIngredientModel::setName(const QString& v) {
  name_ = v.toStdString();
  emit formChanged();
}
void CreateIngredientModel::setCategoryId(const QString& id) {
  chosen_category_ = id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString());
  emit formChanged();
}
void CreateIngredientModel::setUnit(const QString& v) {
  if (!units().contains(v)) return;
  unit_ = v.toStdString();
  emit formChanged();
}
void CreateIngredientModel::setCostText(const QString& v) {
  // Arabic-Indic digits and the Arabic decimal separator are read as typed.
  cost_text_ = recipe_decimal(v.toStdString());
  emit formChanged();
}

void CreateIngredientModel::reset() {
  name_.clear();
  chosen_category_.reset();
  // assign(count, char): GCC 12 warns (-Wrestrict, a known false report) on
  // assigning a one-letter literal once inlined in an optimised build.
  unit_.assign(1, 'g');
  cost_text_.clear();
  emit formChanged();
}

std::string CreateIngredientModel::trimmed_name() const {
  return QString::fromStdString(name_).trimmed().toStdString();
}

// The cost is the number its text starts with ("12.5 EGP" is 12.5, "1e1" is
// 10); a text that starts with none, or with one below nothing, is said at
// the field rather than sent as no cost.
QString CreateIngredientModel::costError() const {
  return kit::figureWords(QString::fromStdString(cost_text_), true, language(), kit::NumberReader::JsParseFloat);
}

QString CreateIngredientModel::saveBlockedReason() const {
  return trimmed_name().empty() ? qtext("recipes.nameToSave") : QString();
}

bool CreateIngredientModel::canSave() const {
  return !saving() && !trimmed_name().empty() && costError().isEmpty() &&
         can(caps::kIngredientsCreate);
}

QString CreateIngredientModel::categoryPlaceholder() const {
  return qtext(categories_loading_ ? "common.loading" : "inventory.catalog.category");
}

void CreateIngredientModel::retryCategories() {
  if (!org().empty() && attached()) container()->invalidate(ingredientCategoriesProvider, org());
}

std::optional<std::string> CreateIngredientModel::category_id() const {
  if (chosen_category_) return chosen_category_;
  for (const auto& c : categories_) {
    if (c.slug == "general") return c.id;
  }
  if (!categories_.empty()) return categories_.front().id;
  return std::nullopt;
}

QVariantList CreateIngredientModel::categoryOptions() const {
  QVariantList out;
  for (const auto& c : categories_) {
    QVariantMap o;
    o["value"] = QString::fromStdString(c.id);
    o["label"] = QString::fromStdString(c.name);
    out.push_back(o);
  }
  return out;
}

void CreateIngredientModel::reload() {
  if (org().empty()) return;
  follow(ingredientCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::IngredientCategory>>& v) {
    categories_loading_ = !v.has_value() && !v.has_error();
    categories_failed_ = v.has_error() && !v.has_value();
    categories_retrying_ = v.retrying || (categories_failed_ && v.is_loading());
    categories_error_ = categories_failed_ ? error_text(v.error) : QString();
    if (v.has_value()) categories_ = *v.value;
    emit_once_read(&CreateIngredientModel::formChanged);
  });
}

void CreateIngredientModel::save() {
  if (!attached() || !canSave() || org().empty()) return;
  api::CreateCatalogItemRequest body{.name = trimmed_name(), .unit = unit_};
  body.category_id = category_id();
  // Piastres per unit from the decimal text (a cost the field refuses never gets here).
  if (const auto cost = egp_text_to_piastres(cost_text_)) body.cost_per_unit = static_cast<double>(*cost);
  body.explicit_nulls = {"category_id", "cost_per_unit"};
  auto made = std::make_shared<api::OrgIngredient>();
  run_steps({{"create",
              [this, body, made] {
                return api().inventory().create_catalog_item(body, org()).then([made](const api::OrgIngredient& i) {
                  *made = i;
                  return Done{};
                });
              },
              MenuInvalidator::recipes_prefixes()}},
            [this, made] {
              emit created(QString::fromStdString(made->id), QString::fromStdString(made->name),
                           QString::fromStdString(made->unit));
            });
}

}  // namespace palvo::app::menu
