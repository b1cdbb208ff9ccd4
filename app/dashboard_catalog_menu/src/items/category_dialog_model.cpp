/*
 * Fills the category form from the followed list and saves it as a single create or update
 * request. An empty category_id_ means a new category, and that one test picks both the permission
 * and the call. A setter marks the form as edited, after which refreshed lists no longer change
 * its fields. Closing the form clears the id, so the next opening starts empty or from the id it
 * is given.
 */
#include "category_dialog_model.h"

namespace palvo::app::menu {

void CategoryDialogModel::setCategoryId(const QString& id) {
  category_id_ = id.toStdString();
  emit formChanged();
  refresh_reads();
}

// The key is the one save() requires and nameError() reads, so all three must use the same word.
void CategoryDialogModel::setName(const QString& v) {
  mark_edited("name");
  name_.en = v.toStdString();
  emit formChanged();
}
void CategoryDialogModel::setNameAr(const QString& v) {
  mark_edited();
  name_.ar = v.toStdString();
  emit formChanged();
}
void CategoryDialogModel::setActive(bool v) {
  mark_edited();
  active_ = v;
  emit formChanged();
}

void CategoryDialogModel::take(const api::Category& c) {
  name_ = BilingualName::of(c.name, &c.name_translations);
  active_ = c.is_active;
  emit_once_read(&CategoryDialogModel::formChanged);
}

void CategoryDialogModel::start_from(const api::Category& c) {
  category_id_ = c.id;
  take(c);
}

// Closed: the next opening fills the form from its category, or starts empty.
void CategoryDialogModel::discard_entries() {
  category_id_.clear();
  name_ = {};
  active_ = true;
  emit formChanged();
}

void CategoryDialogModel::reload() {
  if (category_id_.empty() || org().empty()) return;
  // Until the user edits, the fields follow the refreshed list.
  follow(menuCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::Category>>& v) {
    // A state without a value, such as a first read still running, leaves the fields alone. An id
    // that the list does not hold also changes nothing.
    if (edited() || !v.has_value()) return;
    for (const auto& c : *v.value) {
      if (c.id == category_id_) take(c);
    }
  });
}

void CategoryDialogModel::save() {
  if (saving() || !attached()) return;
  if (!can(editing() ? caps::kCategoriesEdit : caps::kCategoriesCreate)) return;
  if (!require("name", name_.en)) return;
  // Shared by the step and the final callback: the step puts the service's answer here, and
  // saved() then reports that id and name rather than what was typed.
  auto done = std::make_shared<api::Category>();
  run_steps({{"save",
              [this, done] {
                auto call = editing() ? api().menu().update_category(
                                            {.is_active = active_, .name = name_.en, .name_translations = name_.translations()},
                                            category_id_)
                                      : api().menu().create_category(
                                            {.name = name_.en, .name_translations = name_.translations(), .org_id = org()});
                return call.then([done](const api::Category& c) {
                  *done = c;
                  return Done{};
                });
              },
              catalog()}},
            [this, done] { emit saved(QString::fromStdString(done->id), QString::fromStdString(done->name)); });
}

}  // namespace palvo::app::menu
