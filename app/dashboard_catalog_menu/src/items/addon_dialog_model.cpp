/*
 * Holds the form of one add-on and turns it into a create or a patch request. An empty addon_id_
 * means create and a filled one means edit; that test steers the group lookup, the reads and the
 * save. reload follows the groups for the picker and, for an edit, the add-on list, whose matching
 * entry fills the fields through take until the user edits. save checks the fields, converts the
 * price text to piastres and runs the write as one step that ends in saved.
 */
#include "addon_dialog_model.h"

#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/catalog/menu_trim.h"

#include <QVariantMap>

#include <cmath>

namespace palvo::app::menu {

void AddonDialogModel::setAddonId(const QString& id) {
  if (id.toStdString() == addon_id_) return;
  addon_id_ = id.toStdString();
  emit formChanged();
  refresh_reads();
}

// Refused while a save runs, so the form keeps the values being saved. The edited mark is cleared
// before the reads are refreshed, because reload's add-on callback fills the fields only while
// nothing is edited.
void AddonDialogModel::start(const QString& id) {
  if (saving()) return;
  addon_id_ = id.toStdString();
  name_ = {};
  price_text_.assign(1, '0');  // not = "0": GCC 12's false -Wrestrict report in optimised builds
  active_ = true;
  selected_group_.reset();
  clear_errors();
  clear_edited();
  restart_steps();
  emit formChanged();
  refresh_reads();
}

void AddonDialogModel::setName(const QString& v) {
  mark_edited("name");
  name_.en = v.toStdString();
  emit formChanged();
}
void AddonDialogModel::setNameAr(const QString& v) {
  mark_edited();
  name_.ar = v.toStdString();
  emit formChanged();
}
void AddonDialogModel::setPriceText(const QString& v) {
  mark_edited();
  price_text_ = v.toStdString();
  set_error("price", "");
  emit formChanged();
}
void AddonDialogModel::setActive(bool v) {
  mark_edited();
  active_ = v;
  emit formChanged();
}
void AddonDialogModel::setGroupId(const QString& id) {
  if (editing()) return;  // the group of an existing add-on is not changed here
  mark_edited();
  selected_group_ = id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString());
  set_error("group", "");
  emit formChanged();
}

// Leaves the edited mark alone, so a later refresh may still replace these fields.
void AddonDialogModel::take(const api::AddonItem& a) {
  name_ = BilingualName::of(a.name, &a.name_translations);
  price_text_ = egp_text(a.default_price);
  active_ = a.is_active;
  emit_once_read(&AddonDialogModel::formChanged);
}

// The id is set first, so whoever hears formChanged from take finds the form already in edit mode.
void AddonDialogModel::start_from(const api::AddonItem& a) {
  addon_id_ = a.id;
  take(a);
}

// For an edit, the group is found by searching the options of the groups for the add-on's id. It
// is unknown until the groups are read, and when no group lists the add-on.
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

void AddonDialogModel::reload() {
  if (org().empty()) return;
  follow(modifierGroupsProvider, GroupListKey{.org_id = org()},
         [this](const AsyncValue<std::vector<api::GroupOut>>& v) {
           if (!v.has_value()) return;
           groups_ = *v.value;
           group_options_.clear();
           for (const auto& g : *groups_) {
             // Groups without an add-on type are not offered, but groups_ keeps them, so group_of
             // still finds an add-on that one of them holds.
             if (!g.legacy_addon_type) continue;
             QVariantMap o;
             o["value"] = QString::fromStdString(g.id);
             o["label"] = QString::fromStdString(translated_name(g.name, &g.name_translations, lang()));
             group_options_.push_back(o);
           }
           emit_once_read(&AddonDialogModel::groupsChanged);
           emit_once_read(&AddonDialogModel::formChanged);  // the group of an existing add-on may be known now
         });
  if (!editing()) return;
  // Until the user edits, the fields follow the refreshed list.
  follow(addonItemsProvider, org(), [this](const AsyncValue<std::vector<api::AddonItem>>& v) {
    // Tested on each delivery, not once when the read starts, so the first edit stops later
    // refreshes from replacing what was typed.
    if (edited() || !v.has_value()) return;
    for (const auto& a : *v.value) {
      if (a.id == addon_id_) take(a);
    }
  });
}

void AddonDialogModel::save() {
  if (saving() || !attached() || !can(caps::kAddonsEdit)) return;
  const std::optional<std::string> group = group_of(groups_);
  require("name", name_.en);
  require("group", group.value_or(""));
  // The price is the number its text starts with ("12.5 EGP" is 12.5). Text
  // that starts with no number is refused in words, never saved as a price
  // of 0 (the box says it is no number); a blank price is 0; a number beyond
  // what piastres hold is refused, not wrapped.
  const std::string shown = menu_trimmed(price_text_);
  const std::optional<int64_t> typed = egp_text_to_piastres(shown);
  const bool unread = !shown.empty() && std::isnan(js_parse_float(shown));
  // The order of the tests picks the message: "abc" is told it is no number before its missing
  // value could be called too large, and "-5" reads as a number and gets the minimum message.
  set_error("price", unread ? "menu.groups.editor.notANumber"
                     : (!shown.empty() && !typed) ? "menu.priceTooLarge"
                     : (typed && *typed < 0) ? "menu.groups.editor.priceMin" : "");
  if (has_errors()) return;
  const int64_t price = typed.value_or(0);
  // group and price are captured by value because the step may outlive this call. Only a create
  // uses the group, and it dereferences it, so an empty group has to end at has_errors above.
  run_steps({{"save",
              [this, group, price] {
                auto call = editing() ? api().menu().patch_option({.is_active = active_,
                                                                   .name = name_.en,
                                                                   .name_translations = name_.translations(),
                                                                   .price = price},
                                                                  addon_id_)
                                      : api().menu().create_option({.is_active = active_,
                                                                    .name = name_.en,
                                                                    .name_translations = name_.translations(),
                                                                    .price = price},
                                                                   *group);
                return call.then([](const api::GroupOptionOut&) { return Done{}; });
              },
              catalog()}},
            [this] { emit saved(); });
}

}  // namespace palvo::app::menu
