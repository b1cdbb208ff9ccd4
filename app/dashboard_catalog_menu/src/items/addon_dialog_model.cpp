#include "addon_dialog_model.h"

#include "palvo/app/catalog_menu/menu_text.h"

#include <QVariantMap>

#include <cmath>

namespace palvo::app::menu {

namespace {
constexpr const char* kRequired = "common.requiredField";
}  // namespace

AddonDialogModel::~AddonDialogModel() {
  addons_sub_.cancel();
  groups_sub_.cancel();
}

void AddonDialogModel::setAddonId(const QString& id) {
  if (id.toStdString() == addon_id_) return;
  addon_id_ = id.toStdString();
  emit formChanged();
  if (attached()) onScopeChanged();
}

void AddonDialogModel::start(const QString& id) {
  if (saving_) return;
  addon_id_ = id.toStdString();
  name_.clear();
  name_ar_.clear();
  price_text_ = "0";
  active_ = true;
  selected_group_.reset();
  name_error_.clear();
  group_error_.clear();
  price_error_.clear();
  edited_ = false;
  emit formChanged();
  if (attached()) onScopeChanged();
}

void AddonDialogModel::setName(const QString& v) {
  edited_ = true;
  name_ = v.toStdString();
  emit formChanged();
}
void AddonDialogModel::setNameAr(const QString& v) {
  edited_ = true;
  name_ar_ = v.toStdString();
  emit formChanged();
}
void AddonDialogModel::setPriceText(const QString& v) {
  edited_ = true;
  price_text_ = v.toStdString();
  price_error_.clear();
  emit formChanged();
}
void AddonDialogModel::setActive(bool v) {
  edited_ = true;
  active_ = v;
  emit formChanged();
}
void AddonDialogModel::setGroupId(const QString& id) {
  if (editing()) return;  // the group of an existing add-on is not changed here
  edited_ = true;
  selected_group_ = id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString());
  group_error_.clear();
  emit formChanged();
}

void AddonDialogModel::take(const api::AddonItem& a) {
  name_ = a.name;
  name_ar_ = ar_of(&a.name_translations);
  price_text_ = egp_text(a.default_price);
  active_ = a.is_active;
  emit formChanged();
}

void AddonDialogModel::start_from(const api::AddonItem& a) {
  addon_id_ = a.id;
  take(a);
}

std::optional<std::string> AddonDialogModel::group_of(const std::optional<std::vector<api::GroupOut>>& groups) const {
  if (!editing()) return selected_group_;
  if (!groups) return std::nullopt;
  for (const auto& g : *groups) {
    for (const auto& o : g.options) {
      if (o.id == addon_id_) return g.id;
    }
  }
  return std::nullopt;
}

void AddonDialogModel::onScopeChanged() {
  addons_sub_.cancel();
  groups_sub_.cancel();
  setReady();
  if (org().empty()) return;
  groups_sub_ = container()->listen(
      modifierGroupsProvider, GroupListKey{.org_id = org()}.key(),
      [this](const AsyncValue<std::vector<api::GroupOut>>& v) {
        if (!v.has_value()) return;
        groups_ = *v.value;
        group_options_.clear();
        for (const auto& g : *groups_) {
          if (!g.legacy_addon_type) continue;
          QVariantMap o;
          o["value"] = QString::fromStdString(g.id);
          o["label"] = QString::fromStdString(shown_name(g.name, &g.name_translations));
          group_options_.push_back(o);
        }
        emit groupsChanged();
        emit formChanged();  // the group of an existing add-on may be known now
      },
      true);
  if (!editing()) return;
  // Until the user edits, the fields follow the refreshed list.
  addons_sub_ = container()->listen(
      addonItemsProvider, org(),
      [this](const AsyncValue<std::vector<api::AddonItem>>& v) {
        if (edited_ || !v.has_value()) return;
        for (const auto& a : *v.value) {
          if (a.id == addon_id_) take(a);
        }
      },
      true);
}

void AddonDialogModel::save() {
  if (saving_ || !attached() || !canEditAddons()) return;
  const std::optional<std::string> group = group_of(groups_);
  name_error_ = name_.empty() ? kRequired : "";
  group_error_ = (!group || group->empty()) ? kRequired : "";
  // Unreadable text saves 0; a number beyond what piastres hold is refused, not wrapped.
  const std::optional<int64_t> typed = egp_text_to_piastres(price_text_);
  price_error_ = (!typed && !std::isnan(js_parse_float(price_text_))) ? "menu.priceTooLarge" : "";
  emit formChanged();
  if (!name_error_.empty() || !group_error_.empty() || !price_error_.empty()) return;

  saving_ = true;
  emit savingChanged();
  std::optional<Json> translations;
  if (!name_ar_.empty()) {
    Json m = Json::object();
    m.add("ar", name_ar_);
    translations = m;
  }
  const int64_t price = typed.value_or(0);
  Future<api::GroupOptionOut> call;
  try {
    if (editing()) {
      call = api().menu().patch_option(
          {.is_active = active_, .name = name_, .name_translations = translations, .price = price}, addon_id_);
    } else {
      call = api().menu().create_option(
          {.is_active = active_, .name = name_, .name_translations = translations, .price = price}, *group);
    }
  } catch (...) {
    call = Future<api::GroupOptionOut>::failed(std::current_exception());
  }
  auto bus = invalidator();
  call.on_complete([this, g = guard(), bus](const Future<api::GroupOptionOut>& f) {
    if (!f.has_error()) bus.catalog();
    if (!g.alive()) return;
    saving_ = false;
    emit savingChanged();
    if (f.has_error()) {
      toast_error(f.error());
      return;
    }
    toast_success();
    emit saved();
  });
}

}  // namespace palvo::app::menu
