#include "category_dialog_model.h"

#include "palvo/app/catalog_menu/menu_text.h"

namespace palvo::app::menu {

void CategoryDialogModel::setCategoryId(const QString& id) {
  category_id_ = id.toStdString();
  emit formChanged();
  if (attached()) onScopeChanged();
}

void CategoryDialogModel::setName(const QString& v) {
  edited_ = true;
  name_ = v.toStdString();
  emit formChanged();
}
void CategoryDialogModel::setNameAr(const QString& v) {
  edited_ = true;
  name_ar_ = v.toStdString();
  emit formChanged();
}
void CategoryDialogModel::setActive(bool v) {
  edited_ = true;
  active_ = v;
  emit formChanged();
}

void CategoryDialogModel::take(const api::Category& c) {
  name_ = c.name;
  name_ar_ = ar_of(&c.name_translations);
  active_ = c.is_active;
  emit formChanged();
}

void CategoryDialogModel::start_from(const api::Category& c) {
  category_id_ = c.id;
  take(c);
}

void CategoryDialogModel::onScopeChanged() {
  list_.cancel();
  setReady();
  if (category_id_.empty() || org().empty()) return;
  // Until the user edits, the fields follow the refreshed list.
  list_ = container()->listen(
      menuCategoriesProvider, org(),
      [this](const AsyncValue<std::vector<api::Category>>& v) {
        if (edited_ || !v.has_value()) return;
        for (const auto& c : *v.value) {
          if (c.id == category_id_) take(c);
        }
      },
      true);
}

void CategoryDialogModel::save() {
  if (saving_ || !attached()) return;
  if (!(editing() ? canEditCategories() : canCreateCategories())) return;
  if (name_.empty()) {
    name_error_ = "common.requiredField";
    emit formChanged();
    return;
  }
  name_error_.clear();
  saving_ = true;
  emit savingChanged();
  emit formChanged();
  std::optional<Json> translations;
  if (!name_ar_.empty()) {
    Json m = Json::object();
    m.add("ar", name_ar_);
    translations = m;
  }
  Future<api::Category> call;
  if (editing()) {
    call = api().menu().update_category({.is_active = active_, .name = name_, .name_translations = translations},
                                        category_id_);
  } else {
    call = api().menu().create_category({.name = name_, .name_translations = translations, .org_id = org()});
  }
  auto bus = invalidator();
  call.on_complete([this, g = guard(), bus](const Future<api::Category>& f) {
    if (!f.has_error()) bus.catalog();
    if (!g.alive()) return;
    saving_ = false;
    emit savingChanged();
    if (f.has_error()) {
      toast_error(f.error());
      return;
    }
    toast_success();
    emit saved(QString::fromStdString(f.get().id), QString::fromStdString(f.get().name));
  });
}

}  // namespace palvo::app::menu
