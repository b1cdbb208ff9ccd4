#include "loyalty_rewards_model.h"

#include "loyalty_program_model.h"

#include <QVariantMap>

namespace palvo::app::settings {

void LoyaltyRewardsModel::reload() {
  catalogue_.reset();
  emit rewardsChanged();
  if (org().empty()) return;
  watch(loyaltyRewardItemsProvider, branch(), [this](const AsyncValue<api::RewardCatalogue>& v) {
    if (!v.has_value()) return;
    catalogue_ = *v.value;
    emit rewardsChanged();
  });
  follow(loyaltyMenuProvider, org(), [this](const AsyncValue<std::vector<api::MenuItem>>& v) {
    if (!v.has_value()) return;  // the picker stays empty; the rewards still show
    menu_ = *v.value;
    emit rewardsChanged();
  });
}

QVariantList LoyaltyRewardsModel::rewards() const {
  QVariantList out;
  if (!catalogue_) return out;
  for (const auto& r : catalogue_->items) {
    out.push_back(QVariantMap{{"id", QString::fromStdString(r.menu_item_id)},
                              {"name", QString::fromStdString(r.name)},
                              {"cost", static_cast<qlonglong>(r.cost_amount)},
                              {"currency", QString::fromStdString(r.cost_currency)},
                              {"basePrice", static_cast<qlonglong>(r.base_price)}});
  }
  return out;
}

QVariantList LoyaltyRewardsModel::menuOptions() const {
  QVariantList out;
  for (const auto& m : menu_) {
    if (!m.is_active) continue;
    bool taken = false;
    if (catalogue_) {
      for (const auto& r : catalogue_->items) taken = taken || r.menu_item_id == m.id;
    }
    if (!taken) out.push_back(QVariantMap{{"value", QString::fromStdString(m.id)}, {"label", QString::fromStdString(m.name)}});
  }
  return out;
}

void LoyaltyRewardsModel::save(std::vector<api::RewardItemInput> items) {
  std::optional<std::string> b;
  if (!branch().empty()) b = branch();
  const api::PutRewardItems body{.branch_id = b, .items = std::move(items), .explicit_nulls = {"branch_id"}};
  write<api::RewardCatalogue>([body](api::DashboardApi& a) { return a.loyalty().put_loyalty_reward_items(body); },
                              {api::loyalty_prefixes::loyalty},
                              [this](const api::RewardCatalogue& saved) {
                                catalogue_ = saved;
                                emit rewardsChanged();
                              },
                              WriteNotice{"loyalty.rewards.saved"});
}

bool LoyaltyRewardsModel::addReward(const QString& menuItemId, const QString& cost) {
  cost_error_.clear();
  if (!catalogue_ || menuItemId.isEmpty() || busy() || !canEdit()) return false;
  std::optional<int64_t> amount;
  if (!cost.trimmed().isEmpty()) {
    bool ok = false;
    const qlonglong n = cost.trimmed().toLongLong(&ok);
    if (!ok || n <= 0 || n > 2147483647LL) {
      cost_error_ = "loyalty.errors.optionalPositiveInt";
      emit rewardsChanged();
      return false;
    }
    amount = n;
  }
  emit rewardsChanged();
  std::vector<api::RewardItemInput> items;
  const std::string currency = catalogue_->items.empty() ? std::string("points") : catalogue_->items.front().cost_currency;
  for (const auto& r : catalogue_->items) {
    items.push_back({.cost_amount = r.cost_amount, .cost_currency = r.cost_currency, .menu_item_id = r.menu_item_id});
  }
  items.push_back({.cost_amount = amount, .cost_currency = currency, .menu_item_id = menuItemId.toStdString()});
  save(std::move(items));
  return true;
}

void LoyaltyRewardsModel::removeReward(const QString& menuItemId) {
  if (!catalogue_ || busy() || !canEdit()) return;
  std::vector<api::RewardItemInput> items;
  for (const auto& r : catalogue_->items) {
    if (r.menu_item_id == menuItemId.toStdString()) continue;
    items.push_back({.cost_amount = r.cost_amount, .cost_currency = r.cost_currency, .menu_item_id = r.menu_item_id});
  }
  save(std::move(items));
}

}  // namespace palvo::app::settings
