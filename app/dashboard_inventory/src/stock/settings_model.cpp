#include "stock/settings_model.h"

#include "shared/inventory_providers.h"
#include "shared/stock_rules.h"

#include <algorithm>

namespace palvo::app::inventory {

namespace {
QString sq(const std::string& v) { return QString::fromStdString(v); }
}  // namespace

InventorySettingsModel::InventorySettingsModel(QObject* parent)
    : ScreenModel(parent), categories_({"id", "name", "count", "packaging", "general"}, "id") {}

void InventorySettingsModel::reload() {
  if (org().empty()) return;
  watch(inventorySettingsProvider, org(), [this](const AsyncValue<api::OrgInventorySettings>& v) {
    if (!v.has_value()) return;
    saved_ = v.value->stocktake_variance_threshold_pct;
    emit settingsChanged();
  });
  watch(inventoryCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::IngredientCategory>>& v) {
    if (!v.has_value()) return;
    auto list = *v.value;
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.sort_order < b.sort_order; });
    std::vector<QVariantMap> rows;
    targets_.clear();
    for (const auto& c : list) {
      rows.push_back({{"id", sq(c.id)},
                      {"name", sq(c.name)},
                      {"count", static_cast<int>(c.ingredient_count)},
                      {"packaging", c.is_packaging},
                      {"general", c.slug == "general"}});
      targets_.push_back(QVariantMap{{"value", sq(c.id)}, {"label", sq(c.name)}});
    }
    categories_.setRows(std::move(rows));
    emit settingsChanged();
  });
}

QString InventorySettingsModel::threshold() const {
  if (typed_) return sq(*typed_);
  return saved_ ? sq(number_text(*saved_)) : QString();
}

void InventorySettingsModel::setThreshold(const QString& text) {
  typed_ = text.toStdString();
  threshold_error_.clear();
  emit settingsChanged();
}

void InventorySettingsModel::saveThreshold() {
  if (!canAdjust()) return;
  const auto v = parse_decimal(threshold().toStdString());
  if (!v || *v > 100) {
    threshold_error_ = text("inventory.settings.thresholdRange");
    emit settingsChanged();
    return;
  }
  api::UpdateInventorySettingsRequest body{.stocktake_variance_threshold_pct = *v};
  const std::string org_id = org();
  write<api::OrgInventorySettings>(
      [body, org_id](api::DashboardApi& a) { return a.inventory().update_inventory_settings(body, org_id); },
      stock_prefixes(), [this](const api::OrgInventorySettings&) {
        typed_.reset();
        emit settingsChanged();
      });
}

void InventorySettingsModel::addCategory(const QString& name) {
  const std::string n = name.trimmed().toStdString();
  if (n.empty() || !can("inventory.items.create")) return;
  api::CreateIngredientCategoryRequest body{.name = n};
  const std::string org_id = org();
  write<api::IngredientCategory>(
      [body, org_id](api::DashboardApi& a) { return a.inventory().create_ingredient_category(body, org_id); },
      stock_prefixes());
}

void InventorySettingsModel::setPackaging(const QString& id, bool packaging) {
  if (!canAdjust()) return;
  api::UpdateIngredientCategoryRequest body{.is_packaging = packaging};
  const std::string org_id = org(), cid = id.toStdString();
  write<api::IngredientCategory>(
      [body, org_id, cid](api::DashboardApi& a) { return a.inventory().update_ingredient_category(body, org_id, cid); },
      stock_prefixes());
}

void InventorySettingsModel::deleteCategory(const QString& id, const QString& reassignTo) {
  if (!can("inventory.items.delete")) return;
  const std::string org_id = org(), cid = id.toStdString();
  std::optional<std::string> target;
  if (!reassignTo.isEmpty()) target = reassignTo.toStdString();
  write<Done>(
      [org_id, cid, target](api::DashboardApi& a) { return a.inventory().delete_ingredient_category(cid, org_id, target); },
      stock_prefixes());
}

}  // namespace palvo::app::inventory
