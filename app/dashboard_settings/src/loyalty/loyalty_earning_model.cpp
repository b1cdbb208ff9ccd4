#include "loyalty_earning_model.h"
#include "loyalty_program_model.h"

#include "palvo/app/services/query_cache.h"

#include <QVariantMap>

namespace palvo::app::settings {

void LoyaltyEarningModel::reload() {
  list_.reset();
  emit itemsChanged();
  if (org().empty()) return;
  follow(loyaltyEarningItemsProvider, branch(), [this](const AsyncValue<api::EarningItemList>& v) {
    if (failed_first(v)) notify_error(v.error);
    if (!v.has_value()) return;
    list_ = *v.value;
    emit itemsChanged();
  });
  follow(loyaltyMenuProvider, org(), [this](const AsyncValue<std::vector<api::MenuItem>>& v) {
    if (!v.has_value()) return;
    menu_ = *v.value;
    emit itemsChanged();
  });
}

QVariantList LoyaltyEarningModel::items() const {
  QVariantList out;
  if (!list_) return out;
  for (const auto& i : list_->items) {
    out.push_back(QVariantMap{{"id", QString::fromStdString(i.menu_item_id)},
                              {"name", QString::fromStdString(i.name)},
                              {"basePrice", static_cast<qlonglong>(i.base_price)}});
  }
  return out;
}

QVariantList LoyaltyEarningModel::menuOptions() const {
  QVariantList out;
  for (const auto& m : menu_) {
    bool taken = false;
    if (list_) {
      for (const auto& i : list_->items) taken = taken || i.menu_item_id == m.id;
    }
    if (m.is_active && !taken) out.push_back(QVariantMap{{"value", QString::fromStdString(m.id)}, {"label", QString::fromStdString(m.name)}});
  }
  return out;
}

void LoyaltyEarningModel::save(std::vector<std::string> ids) {
  std::optional<std::string> b;
  if (!branch().empty()) b = branch();
  const api::PutEarningItems body{.branch_id = b, .menu_item_ids = std::move(ids), .explicit_nulls = {"branch_id"}};
  write<api::EarningItemList>([body](api::DashboardApi& a) { return a.loyalty().put_loyalty_earning_items(body); },
                              {api::loyalty_prefixes::loyalty},
                              [this](const api::EarningItemList& saved) {
                                list_ = saved;
                                emit itemsChanged();
                              },
                              WriteNotice{"loyalty.earning.saved"});
}

void LoyaltyEarningModel::addItem(const QString& menuItemId) {
  if (!list_ || menuItemId.isEmpty() || busy() || !canEdit()) return;
  std::vector<std::string> ids;
  for (const auto& i : list_->items) ids.push_back(i.menu_item_id);
  ids.push_back(menuItemId.toStdString());
  save(std::move(ids));
}

void LoyaltyEarningModel::removeItem(const QString& menuItemId) {
  if (!list_ || busy() || !canEdit()) return;
  std::vector<std::string> ids;
  for (const auto& i : list_->items) {
    if (i.menu_item_id != menuItemId.toStdString()) ids.push_back(i.menu_item_id);
  }
  save(std::move(ids));
}

}  // namespace palvo::app::settings
