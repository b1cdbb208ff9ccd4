/*
 * Keeps the card's editable rows beside the last list the service gave, and decides when a newly
 * read list may replace them. reload() follows the list and the menu, and each settled answer goes
 * through take(), which holds on to unsaved edits. Adding, removing and picking leave list_ alone,
 * so discard() can rebuild the rows from it. save() sends the rows whole and marks the next list
 * read as the one to show.
 */
#include "loyalty_earning_model.h"

#include "loyalty_members_model.h"
#include "loyalty_program_model.h"

#include "palvo/app/display/display_providers.h"

#include <QVariantMap>

#include <algorithm>

namespace palvo::app::settings {

void LoyaltyEarningModel::reload() {
  const std::string scope = org() + "\n" + branch();
  // A reload in the same scope keeps unsaved edits; another organisation or branch drops the rows,
  // the menu and the pick.
  if (scope != scope_) {
    scope_ = scope;
    list_.reset();
    rows_.clear();
    menu_.reset();
    awaiting_ = true;
    just_saved_ = false;
    picked_.clear();
  }
  // Not counted in the screen's status: a list that cannot be read shows as
  // an empty one, and a later failure keeps the last list.
  follow(loyaltyEarningItemsProvider, branch(), [this](const AsyncValue<api::EarningItemList>& v) {
    awaiting_ = !v.has_value() && !v.has_error() && v.is_loading();
    if (v.has_value() && !v.is_loading() && !v.has_error()) take(*v.value);
    emit_once_read(&LoyaltyEarningModel::itemsChanged);
  });
  if (!org().empty()) {
    follow(loyaltyMenuProvider, org(), [this](const AsyncValue<std::vector<api::MenuItem>>& v) {
      if (!v.has_value()) return;
      menu_ = *v.value;
      emit_once_read(&LoyaltyEarningModel::itemsChanged);
    });
  }
  emit_once_read(&LoyaltyEarningModel::itemsChanged);
}

void LoyaltyEarningModel::take(const api::EarningItemList& list) {
  // The same list told again leaves edits alone. After a save even an equal list has to pass, to
  // rebuild the rows and clear the flag.
  if (list_ && !just_saved_ && same_earning_list(*list_, list)) return;
  // With a list of A, B and rows A, B, C, a new answer A, B, D leaves the rows as edited, yet
  // still becomes list_, which changed() then compares with.
  if (!list_ || just_saved_ || !earning_changed(rows_, list_->items)) rows_ = earning_rows_from(list.items);
  just_saved_ = false;
  list_ = list;
}

QVariantList LoyaltyEarningModel::items() const {
  QVariantList out;
  for (const auto& r : rows_) {
    out.push_back(QVariantMap{{"id", QString::fromStdString(r.menu_item_id)}, {"name", QString::fromStdString(r.name)}});
  }
  return out;
}

QVariantList LoyaltyEarningModel::pickerOptions() const {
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
  // Without a readable format the price is the bare count of piastres, so 1250 is written "1250".
  return item_picker_options(*menu_, taken, [&](int64_t piastres) {
    return format ? format->fmt_money(static_cast<double>(piastres)) : std::to_string(piastres);
  });
}

void LoyaltyEarningModel::pick(const QString& menuItemId) {
  picked_ = menuItemId.toStdString();
  emit itemsChanged();
}

void LoyaltyEarningModel::add() {
  if (!menu_ || picked_.empty() || !canEdit()) return;
  // The menu may have been read again since the pick, so the item is looked up anew and has to be
  // still offered and not yet in the rows.
  const auto item = std::find_if(menu_->begin(), menu_->end(), [&](const api::MenuItem& m) { return m.id == picked_; });
  if (item == menu_->end() || !offered(*item)) return;
  if (std::any_of(rows_.begin(), rows_.end(), [&](const EarningRow& r) { return r.menu_item_id == item->id; })) return;
  rows_.push_back({item->id, item->name});
  picked_.clear();
  emit itemsChanged();
}

void LoyaltyEarningModel::remove(int index) {
  if (index < 0 || index >= static_cast<int>(rows_.size()) || !canEdit()) return;
  rows_.erase(rows_.begin() + index);
  emit itemsChanged();
}

void LoyaltyEarningModel::discard() {
  rows_ = list_ ? earning_rows_from(list_->items) : std::vector<EarningRow>{};
  emit itemsChanged();
}

bool LoyaltyEarningModel::save() {
  if (busy() || !canEdit()) return false;
  std::optional<std::string> b;
  if (!branch().empty()) b = branch();
  // With no branch in scope branch_id stays unset and is named among the explicit nulls.
  const api::PutEarningItems body{.branch_id = b, .menu_item_ids = earning_to_wire(rows_), .explicit_nulls = {"branch_id"}};
  write<api::EarningItemList>(
      [body](api::DashboardApi& a) { return a.loyalty().put_loyalty_earning_items(body); },
      {api::loyalty_paths::get_loyalty_earning_items},
      [this](const api::EarningItemList&) {
        just_saved_ = true;
        if (container()->find(loyaltyEarningItemsProvider, branch()) != nullptr) {
          // The list may have been read again already, before this ran.
          const auto& v = container()->read(loyaltyEarningItemsProvider, branch());
          if (v.has_value() && !v.is_loading() && !v.has_error()) take(*v.value);
        }
        emit itemsChanged();
      },
      WriteNotice{"loyalty.earningSaved", Json::object(), false},
      [this](std::exception_ptr error) {
        // The rows stay as edited after a failure, so the save can be tried again.
        const LoyaltyRefusalText refusal = loyalty_refusal(error);
        notify(NoticeKind::Error, refusal.key.empty() ? error_text(error) : qtext(refusal.key));
        emit itemsChanged();
      });
  emit itemsChanged();
  return true;
}

}  // namespace palvo::app::settings
