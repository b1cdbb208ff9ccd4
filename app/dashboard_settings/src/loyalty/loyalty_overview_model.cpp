#include "loyalty_overview_model.h"

#include "loyalty_program_model.h"

namespace palvo::app::settings {

void LoyaltyOverviewModel::reload() {
  analytics_.reset();
  emit figuresChanged();
  if (org().empty()) return;
  watch(loyaltyAnalyticsProvider, branch(), [this](const AsyncValue<api::LoyaltyAnalytics>& v) {
    if (!v.has_value()) return;
    analytics_ = *v.value;
    emit figuresChanged();
  });
}

QVariantMap LoyaltyOverviewModel::figures() const {
  if (!analytics_) return {};
  const auto& a = *analytics_;
  const bool visits = a.liability.currency == "visits";
  QVariantMap out{{"earned", static_cast<qlonglong>(a.earned_points)},
                  {"redeemed", static_cast<qlonglong>(a.redeemed_points)},
                  {"redemptions", static_cast<qlonglong>(a.redemptions)},
                  {"refused", static_cast<qlonglong>(a.refused_redemptions)},
                  {"redeemedValue", static_cast<qlonglong>(a.redeemed_value_minor)},
                  {"membersWithBalance", static_cast<qlonglong>(a.liability.members_with_balance)},
                  {"outstanding", static_cast<qlonglong>(visits ? a.liability.outstanding_visits : a.liability.outstanding_points)},
                  {"visits", visits}};
  // Without a rate (nothing redeemed yet) the balances have no money value.
  out.insert("valued", a.liability.valued_minor ? QVariant(static_cast<qlonglong>(*a.liability.valued_minor)) : QVariant());
  return out;
}

QVariantList LoyaltyOverviewModel::topRewards() const {
  QVariantList out;
  if (!analytics_) return out;
  for (const auto& t : analytics_->top_rewards) {
    out.push_back(QVariantMap{{"name", QString::fromStdString(t.name)},
                              {"redemptions", static_cast<qlonglong>(t.redemptions)},
                              {"value", static_cast<qlonglong>(t.value_minor)}});
  }
  return out;
}

}  // namespace palvo::app::settings
