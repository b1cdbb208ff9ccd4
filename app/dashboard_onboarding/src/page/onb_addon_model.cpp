/*
 * Holds the fields of the add-on form, checks them and sends a single create request. Each setter
 * stores its value and then goes through edit(), which rebuilds the errors and signals the change,
 * so the form and its errors move together. The errors stay empty until save() sets submitted_,
 * and save() sends only when that same check leaves none. The group choices arrive on their own
 * path, through the read that reload() follows.
 */
#include "onb_addon_model.h"
#include "palvo/numbers.h"

#include "onb_providers.h"
#include "onb_steps.h"

#include "palvo/api/menu_api.h"
#include "palvo/app/catalog/menu_providers.h"
#include "palvo/app/catalog/menu_text.h"

#include <cmath>

namespace palvo::app::onboarding {

namespace onb_addon_detail {
constexpr const char* kAddonCap = "menu.items.edit";
}  // namespace onb_addon_detail

OnbAddonModel::Errors OnbAddonModel::validate_addon(const std::string& group_id, const std::string& name,
                                                    const std::string& price) {
  Errors out;
  const double p = menu::js_number(trim_blanks(price));
  if (trim_blanks(name).empty()) out["name"] = "common.requiredField";
  if (group_id.empty()) out["group_id"] = "common.requiredField";
  // NaN has to be tested first: comparing it with 0 is false, so "abc" would slip past the
  // negative check and be judged on its size instead.
  if (std::isnan(p)) {
    out["default_price"] = "onboarding.form.notANumber";
  } else if (p < 0) {
    out["default_price"] = "onboarding.form.priceMin";
  } else if (!menu::js_number_piastres(trim_blanks(price)) && !trim_blanks(price).empty()) {
    // Beyond what a price takes: refused, never wrapped.
    out["default_price"] = "menu.priceTooLarge";
  }
  return out;
}

int64_t OnbAddonModel::price_piastres(const std::string& price) {
  // Exact from the digits; what the checks refuse never gets here.
  return menu::js_number_piastres(trim_blanks(price)).value_or(0);
}

void OnbAddonModel::edit() {
  mark_edited();
  // Runs before the signal, so whatever reads the form on formChanged finds errors that match the
  // new value.
  recheck();
  emit formChanged();
}

void OnbAddonModel::recheck() {
  // Cleared before the early return and before refilling, so a field that was just corrected loses
  // its old error.
  clear_errors();
  if (!submitted_) return;
  for (const auto& [field, key] : validate_addon(group_id_, name_, price_)) set_error(field, key);
}

void OnbAddonModel::setName(const QString& v) {
  name_ = v.toStdString();
  edit();
}
void OnbAddonModel::setNameAr(const QString& v) {
  name_ar_ = v.toStdString();
  edit();
}
void OnbAddonModel::setGroupId(const QString& v) {
  group_id_ = v.toStdString();
  edit();
}
void OnbAddonModel::setPrice(const QString& v) {
  // Cleaned as it is typed, as its box shows it: "12.5 EGP" stands as 12.5.
  price_ = menu::clean_decimal(v.toStdString());
  edit();
}
void OnbAddonModel::setIsActive(bool v) {
  is_active_ = v;
  edit();
}

bool OnbAddonModel::canNewGroup() const {
  return can(onb_addon_detail::kAddonCap);
}

void OnbAddonModel::reload() {
  if (org().empty()) return;
  follow(menu::modifierGroupsProvider, menu::GroupListKey{.org_id = org()},
         [this](const AsyncValue<std::vector<api::GroupOut>>& v) {
           // While loading or failed the list offers nothing; the rest of the form works.
           QVariantList list;
           if (v.has_value()) {
             for (const auto& g : *v.value) {
               // A group with no type and one with an empty type are both left out. Such a group
               // can still be the chosen one, because groupCreated() sets the id without looking
               // at this list.
               if (!g.legacy_addon_type || g.legacy_addon_type->empty()) continue;
               list.push_back(QVariantMap{{"value", QString::fromStdString(g.id)},
                                          {"label", QString::fromStdString(g.name)}});
             }
           }
           groups_ = std::move(list);
           emit_once_read(&OnbAddonModel::groupsChanged);
         });
}

void OnbAddonModel::groupCreated(const QString& id) {
  if (id.isEmpty()) return;
  if (attached()) invalidate({api::menu_paths::list_groups});
  // Chosen even when it carries no add-on type: the option goes into it all the same.
  setGroupId(id);
}

void OnbAddonModel::save() {
  if (saving() || !attached() || org().empty()) return;
  // Must be set before recheck(), which otherwise returns early with no errors and would let an
  // empty form through to the request.
  submitted_ = true;
  recheck();
  emit formChanged();
  if (has_errors()) return;
  api::CreateOptionRequest body;
  body.is_active = is_active_;
  body.name = name_;
  if (!name_ar_.empty()) {
    Json tr = Json::object();
    tr.add("ar", name_ar_);
    body.name_translations = tr;
  }
  // The amount travels as whole piastres: "12.5" is sent as 1250, and a blank price as 0.
  body.price = price_piastres(price_);
  // Lists the reads that a new option makes stale: the catalogue, the group list and the
  // onboarding status, whose counts and finished steps the page shows.
  Invalidates changed = menu::MenuInvalidator::catalog_prefixes();
  changed.push_back(api::menu_paths::list_groups);
  changed.push_back(onb_status_path(org()));
  run_steps({{"option",
              [this, body, group = group_id_]() -> Future<Done> {
                // Created once: a second press after a lost answer sends nothing more.
                if (!created_id_.empty()) return Future<Done>::ready(Done{});
                // The guard is taken before the request leaves. If the dialog is gone when the
                // answer arrives, created_id_ is not touched.
                return api().menu().create_option(body, group).then([this, g = guard()](const api::GroupOptionOut& o) {
                  if (g.alive()) created_id_ = o.id;
                  return Done{};
                });
              },
              changed}},
            [this] { emit saved(); });
}

}  // namespace palvo::app::onboarding
