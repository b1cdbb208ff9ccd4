/*
 * Holds the reward list as editable rows beside the last settled answer, so that edits can be
 * compared, dropped or saved. The watches set up in reload() bring in the list, the programme's
 * settings and the menu, and take() decides whether a newly read list may replace the rows.
 * setCost(), remove() and add() change the rows and then call publish(), which checks them again
 * and rebuilds what the view shows. rows_ and keys_ share their indexes, so whatever changes the
 * length or order of one must do the same to the other.
 */
#include "loyalty_rewards_model.h"

#include "loyalty_members_model.h"
#include "loyalty_program_model.h"

#include "palvo/app/display/display_providers.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace palvo::app::settings {

namespace {
// These names must match the keys of the maps built in publish(); "key" is also handed to the row
// model as the field that identifies a row.
const QList<QByteArray> kRewardFields{"key", "name", "cost", "unit", "label", "costInvalid", "problemText", "warning"};
}  // namespace

LoyaltyRewardsModel::LoyaltyRewardsModel(QObject* parent) : ScreenModel(parent), rows_model_(kRewardFields, "key", this) {}

void LoyaltyRewardsModel::reload() {
  // Another organisation or branch is another list: nothing typed carries over.
  const std::string scope = org() + "\n" + branch();
  // A reload within the same scope skips this block, so half-typed costs survive it. next_key_ is
  // not reset here, so a key from the former scope's rows can't come to mean a new row.
  if (scope != scope_) {
    scope_ = scope;
    rows_.clear();
    keys_.clear();
    catalogue_.reset();
    settings_.reset();
    menu_.reset();
    resync_ = false;
    picked_.clear();
  }
  catalogue_error_ = settings_error_ = nullptr;
  watch(loyaltyRewardItemsProvider, branch(), [this](const AsyncValue<api::RewardCatalogue>& v) {
    // An error counts only while there is no value: a failed refetch that still carries the
    // earlier list reports nothing here.
    catalogue_error_ = v.has_value() ? nullptr : v.error;
    // Only a settled answer is a list to take; a refetch in flight still carries the last one.
    if (v.has_value() && !v.is_loading() && !v.has_error()) take(*v.value);
    publish();
  });
  watch(loyaltySettingsProvider, branch(), [this](const AsyncValue<api::LoyaltySettings>& v) {
    settings_error_ = v.has_value() ? nullptr : v.error;
    if (v.has_value()) settings_ = *v.value;
    publish();
  });
  if (!org().empty()) {
    // A menu that failed or is still on its way offers nothing to add and
    // leaves the rows with the checks that need no menu.
    follow(loyaltyMenuProvider, org(), [this](const AsyncValue<std::vector<api::MenuItem>>& v) {
      if (!v.has_value()) return;
      menu_ = *v.value;
      publish();
    });
  }
  publish();
}

void LoyaltyRewardsModel::take(const api::RewardCatalogue& c) {
  // A listener hears the same answer again when the pane's reads are made anew.
  if (catalogue_ && !resync_ && same_catalogue(*catalogue_, c)) return;
  // The rows are compared with the old catalogue_, so this must run before it is replaced below.
  // Untouched rows follow the new list; edited ones stay and are from then on measured against it.
  // With 50 read, 60 typed and 55 arriving, the row keeps 60 and discard() goes to 55.
  if (!catalogue_ || resync_ || !rewards_changed(rows_, catalogue_->items)) seed(c.items);
  resync_ = false;
  catalogue_ = c;
}

void LoyaltyRewardsModel::seed(const std::vector<api::RewardItem>& items) {
  rows_ = reward_rows_from(items);
  keys_.clear();
  // Every seeding hands out fresh keys, even for items that were listed before, so a key held from
  // the earlier rows finds nothing in index_of().
  for (size_t i = 0; i < rows_.size(); ++i) keys_.push_back(next_key_++);
}

bool LoyaltyRewardsModel::failed() const {
  return !loaded() && (catalogue_error_ != nullptr || settings_error_ != nullptr);
}

QString LoyaltyRewardsModel::loadError() const {
  if (catalogue_error_) return error_text(catalogue_error_);
  if (settings_error_) return error_text(settings_error_);
  return {};
}

QString LoyaltyRewardsModel::unit_label(const std::string& typed) const {
  // The unit agrees in number with what is typed; anything unreadable takes the plural.
  int64_t count = 2;
  // "1" counts as 1, while "1.5" keeps the 2 set above because only whole numbers are taken. The
  // bound keeps the cast within int64_t and turns away infinity, which equals its own floor.
  if (const auto n = typed_number(typed); n && *n == std::floor(*n) && std::fabs(*n) < 1e15) count = static_cast<int64_t>(*n);
  return qtext(visits() ? "loyalty.unitOrders" : "loyalty.unitPoints", Json::object().add("count", count));
}

QString LoyaltyRewardsModel::anyItemNote() const {
  if (!settings_ || !settings_->reward_any_item.value_or(false)) return {};
  const std::string cost = std::to_string(settings_->default_reward_cost);
  const std::string amount = cost + " " + unit_label(cost).toStdString();
  return qtext("loyalty.rewardsAnyItemOn", Json::object().add("cost", amount));
}

std::vector<RewardProblem> LoyaltyRewardsModel::problems() const {
  return reward_problems(rows_, menu_ ? &*menu_ : nullptr);
}

bool LoyaltyRewardsModel::changed() const { return catalogue_ && rewards_changed(rows_, catalogue_->items); }

bool LoyaltyRewardsModel::blocked() const {
  const auto p = problems();
  return std::any_of(p.begin(), p.end(), reward_blocking);
}

QVariantList LoyaltyRewardsModel::pickerOptions() const {
  if (!menu_) return {};
  std::set<std::string> taken;
  for (const auto& r : rows_) taken.insert(r.menu_item_id);
  std::optional<DashFormat> format;
  if (attached()) {
    try {
      format = container()->read(formatProvider);
    } catch (...) {
    }
  }
  // Without a format to read, the price falls back to the bare number of piastres, so 1250 shows
  // as "1250" and the picker still works.
  return item_picker_options(*menu_, taken, [&](int64_t piastres) {
    return format ? format->fmt_money(static_cast<double>(piastres)) : std::to_string(piastres);
  });
}

void LoyaltyRewardsModel::publish() {
  // The problems are matched to rows by index, so they are worked out afresh from the present rows
  // on each call.
  const auto p = problems();
  std::vector<QVariantMap> maps;
  maps.reserve(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) {
    const RewardRow& r = rows_[i];
    const QString unit = unit_label(r.cost);
    const QString name = QString::fromStdString(r.name);
    maps.push_back(QVariantMap{{"key", keys_[i]},
                               {"name", name},
                               {"cost", QString::fromStdString(r.cost)},
                               {"unit", unit},
                               {"label", name + QStringLiteral(" \u00b7 ") + unit},
                               {"costInvalid", p[i] == RewardProblem::cost},
                               {"problemText", p[i] == RewardProblem::none ? QString() : qtext(reward_problem_key(p[i]))},
                               {"warning", p[i] == RewardProblem::inactive}});
  }
  rows_model_.setRows(std::move(maps));
  emit_once_read(&LoyaltyRewardsModel::rewardsChanged);
}

int LoyaltyRewardsModel::index_of(int key) const {
  const auto it = std::find(keys_.begin(), keys_.end(), key);
  return it == keys_.end() ? -1 : static_cast<int>(it - keys_.begin());
}

// The text is stored as typed, even when it is no number, so the input keeps it while publish()
// marks the problem.
void LoyaltyRewardsModel::setCost(int key, const QString& typed) {
  const int i = index_of(key);
  if (i < 0 || !canEdit()) return;
  rows_[i].cost = typed.toStdString();
  publish();
}

void LoyaltyRewardsModel::remove(int key) {
  const int i = index_of(key);
  if (i < 0 || !canEdit()) return;
  rows_.erase(rows_.begin() + i);
  keys_.erase(keys_.begin() + i);
  publish();
}

// Only the choice is kept, with no check of the id; add() does the checking. No row changes, so
// the signal alone is enough.
void LoyaltyRewardsModel::pick(const QString& menuItemId) {
  picked_ = menuItemId.toStdString();
  emit rewardsChanged();
}

void LoyaltyRewardsModel::add() {
  if (!menu_ || !settings_ || picked_.empty() || !canEdit()) return;
  const auto item = std::find_if(menu_->begin(), menu_->end(), [&](const api::MenuItem& m) { return m.id == picked_; });
  // The item is looked up in the menu as it stands now, since a later read may have replaced the
  // one it was picked from. An item that is gone, not offered or already among the rows adds
  // nothing, and the pick stays.
  if (item == menu_->end() || !offered(*item)) return;
  if (std::any_of(rows_.begin(), rows_.end(), [&](const RewardRow& r) { return r.menu_item_id == item->id; })) return;
  rows_.push_back({std::to_string(settings_->default_reward_cost), item->id, item->name});
  keys_.push_back(next_key_++);
  picked_.clear();
  publish();
}

void LoyaltyRewardsModel::discard() {
  if (!catalogue_) return;
  seed(catalogue_->items);
  publish();
}

bool LoyaltyRewardsModel::save() {
  if (!loaded() || busy() || !canEdit()) return false;
  // Checked apart from blocked(), so that no row without a readable cost reaches
  // rewards_to_wire(), whichever problem that row is reported under.
  const bool unreadable =
      std::any_of(rows_.begin(), rows_.end(), [](const RewardRow& r) { return !reward_cost_of(r.cost).has_value(); });
  if (blocked() || unreadable) {
    notify(NoticeKind::Error, qtext("loyalty.errors.rewardFixRows"));
    return false;
  }
  std::optional<std::string> b;
  if (!branch().empty()) b = branch();
  const api::PutRewardItems body{.branch_id = b,
                                 .items = rewards_to_wire(rows_, visits() ? "visits" : "points"),
                                 .explicit_nulls = {"branch_id"}};
  // The programme's derived balance cap follows the dearest reward, so its
  // settings are read again too.
  write<api::RewardCatalogue>(
      [body](api::DashboardApi& a) { return a.loyalty().put_loyalty_reward_items(body); },
      {api::loyalty_paths::get_loyalty_reward_items, api::loyalty_paths::get_loyalty_settings},
      [this](const api::RewardCatalogue&) {
        // The list as the service keeps it (its order, its costs) replaces the
        // rows once read again, even where it differs from what was typed.
        resync_ = true;
        if (container()->find(loyaltyRewardItemsProvider, branch()) != nullptr) {
          // The list may have been read again already, before this ran.
          const auto& v = container()->read(loyaltyRewardItemsProvider, branch());
          // If the list is still being read, resync_ stays set and the watch from reload() takes
          // the answer when it settles.
          if (v.has_value() && !v.is_loading() && !v.has_error()) take(*v.value);
        }
        publish();
      },
      WriteNotice{"loyalty.rewardsSaved", Json::object(), false},
      [this](std::exception_ptr error) {
        // A refusal without a text of its own falls back to the general error text. The rows are
        // left as typed, so the user can correct them and save again.
        const LoyaltyRefusalText refusal = loyalty_refusal(error);
        notify(NoticeKind::Error, refusal.key.empty() ? error_text(error) : qtext(refusal.key));
        publish();
      });
  emit rewardsChanged();
  // True means the write was started, not that it succeeded; the outcome arrives in the callbacks
  // above.
  return true;
}

void LoyaltyRewardsModel::retry() {
  if (!attached()) return;
  // Both reads are dropped, whichever of them failed, because loaded() needs the two together.
  container()->invalidate(loyaltyRewardItemsProvider, branch());
  container()->invalidate(loyaltySettingsProvider, branch());
  refresh_reads();
}

}  // namespace palvo::app::settings
