/*
 * Feeds the overview pane from two independent reads, the analytics and the members' total, both
 * keyed by the current branch. reload() clears the old answers and watches both providers, and
 * their callbacks fill the members that figures() and topRewards() turn into Qt values. Each
 * change of state is announced through figuresChanged, which the header binds to the pane's
 * properties.
 */
#include "loyalty_overview_model.h"

#include "loyalty_program_model.h"

namespace palvo::app::settings {

void LoyaltyOverviewModel::reload() {
  // Cleared before the check for an organisation, so that figures of the previous organisation or
  // branch never stay on screen, even when nothing new can be read.
  analytics_.reset();
  members_total_.reset();
  analytics_failure_.clear();
  members_failure_.clear();
  emit_once_read(&LoyaltyOverviewModel::figuresChanged);
  if (org().empty()) return;
  // A failure after a first answer keeps that answer shown.
  watch(loyaltyAnalyticsProvider, branch(), [this](const AsyncValue<api::LoyaltyAnalytics>& v) {
    // Each read has its own failure text, so a good answer clears only its own. If the total fails
    // while the analytics arrive, failure() still returns the total's error.
    if (v.has_value()) {
      analytics_ = *v.value;
      analytics_failure_.clear();
    } else if (v.has_error() && !analytics_) {
      analytics_failure_ = error_text(v.error);
    }
    emit_once_read(&LoyaltyOverviewModel::figuresChanged);
  });
  watch(loyaltyMembersTotalProvider, branch(), [this](const AsyncValue<api::MembersPage>& v) {
    if (v.has_value()) {
      members_total_ = v.value->total;
      members_failure_.clear();
    } else if (v.has_error() && !members_total_) {
      members_failure_ = error_text(v.error);
    }
    emit_once_read(&LoyaltyOverviewModel::figuresChanged);
  });
}

void LoyaltyOverviewModel::retry() {
  if (!attached()) return;
  // Both entries are invalidated before refresh_reads(), so that the new read asks again instead
  // of meeting the stored failure.
  container()->invalidate(loyaltyAnalyticsProvider, branch());
  container()->invalidate(loyaltyMembersTotalProvider, branch());
  refresh_reads();
}

QVariantMap LoyaltyOverviewModel::figures() const {
  // Missing figures count as 0, the balances' worth excepted.
  const api::LoyaltyAnalytics a = analytics_.value_or(api::LoyaltyAnalytics{});
  // The currency picks which balance counts: with "visits" and 12 outstanding visits,
  // "outstanding" is 12 and "visits" is true, whatever outstanding_points holds.
  const bool visits = a.liability.currency == "visits";
  // Cast to qlonglong because int64_t may be long, which QVariant has no constructor for.
  QVariantMap out{{"members", static_cast<qlonglong>(members_total_.value_or(0))},
                  {"redeemedUnits", static_cast<qlonglong>(a.redeemed_units)},
                  {"earned", static_cast<qlonglong>(a.earned_points)},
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
  // An empty list stands both for no answer yet and for no rewards; loaded() tells the two apart.
  if (!analytics_) return out;
  for (const auto& t : analytics_->top_rewards) {
    out.push_back(QVariantMap{{"name", QString::fromStdString(t.name)},
                              {"redemptions", static_cast<qlonglong>(t.redemptions)},
                              {"units", static_cast<qlonglong>(t.units)},
                              {"value", static_cast<qlonglong>(t.value_minor)}});
  }
  return out;
}

}  // namespace palvo::app::settings
