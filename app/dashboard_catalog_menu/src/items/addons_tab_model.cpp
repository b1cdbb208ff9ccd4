/*
 * Joins the organisation's add-ons with their recipe costs and the branch's overrides into card
 * rows, and writes card edits back. reload starts the reads, and each fills its own container, so
 * the rows can be built from whatever has arrived. rebuild_rows filters by type, searches, pages,
 * and then looks up cost and availability by add-on id. The write methods leave the held add-ons
 * as they are; new values come in through the reads.
 */
#include "addons_tab_model.h"

#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/kit/number_readers.h"
#include "palvo/numbers.h"
#include "palvo/app/services/query_cache.h"
#include "shared/menu_controls.h"
#include "shared/menu_search.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace palvo::app::menu {

AddonsTabModel::AddonsTabModel(QObject* parent)
    : MenuListModel(kMemoryKey, {{"type", ""}},
                    {"id", "name", "shownName", "addonType", "addonTypeLabel", "defaultPrice", "priceText", "isActive", "hasCost", "cost",
                     "costMissing", "available", "switchBusy"},
                    "id", parent) {
  remember_as("gridSearch", "gridPage", {{"type", "addonType"}});
}

// Text equal to the type itself counts as no words found, and the type is then made readable
// instead.
QString AddonsTabModel::type_label(const std::string& type) const {
  const std::string words = code_text("menu.addonTypes.", type);
  return QString::fromStdString(words == type ? humanize_addon_type(type) : words);
}

// Costs and overrides are dropped up front, so the rows cannot show those of another organisation
// or branch while the new reads are under way.
void AddonsTabModel::reload() {
  costs_.clear();
  overrides_.clear();
  if (org().empty()) {
    addons_.clear();
    build_after_reads(&AddonsTabModel::rebuild_rows);
    return;
  }
  // The costs and the branch overrides fail quietly: "—" and "available" show instead.
  follow(addonCostsProvider, org(), [this](const AsyncValue<std::vector<api::AddonCost>>& v) {
    if (!v.has_value()) return;
    // Cleared on every delivery, because a refreshed list may no longer hold an add-on that had a
    // cost before. If an add-on comes twice, the last entry wins.
    costs_.clear();
    for (const auto& c : *v.value) costs_.insert_or_assign(c.addon_item_id, c);
    build_after_reads(&AddonsTabModel::rebuild_rows);
  });
  if (!branch().empty()) {
    follow(branchAddonOverridesProvider, branch(), [this](const AsyncValue<std::vector<api::BranchAddonOverride>>& v) {
      if (!v.has_value()) return;
      overrides_.clear();
      for (const auto& o : *v.value) overrides_.insert_or_assign(o.addon_item_id, o);
      build_after_reads(&AddonsTabModel::rebuild_rows);
    });
  }
  watch(addonItemsProvider, org(), [this](const AsyncValue<std::vector<api::AddonItem>>& v) {
    if (!v.has_value()) return;
    addons_ = *v.value;
    // A type filter that no add-on has any more is dropped, back to the first page.
    const auto type = filter_value("type");
    // none_of is true for an empty list, so a list without add-ons drops the filter as well.
    if (type && std::none_of(addons_.begin(), addons_.end(),
                             [&](const api::AddonItem& a) { return a.addon_type == *type; })) {
      drop_filter("type");
      return;
    }
    build_after_reads(&AddonsTabModel::rebuild_rows);
  });
}

void AddonsTabModel::retry() {
  if (!org().empty()) container()->invalidate(addonItemsProvider, org());
}

void AddonsTabModel::warm() {
  if (org().empty() || !container()) return;
  warm_menu_tab(*container(), "addons", org(), branch(), CatalogQuery{.org_id = org()});
}

void AddonsTabModel::openCostFix(const QString& id) {
  if (!id.isEmpty()) emit recipeWanted(id);
}

void AddonsTabModel::warmGroups() {
  if (!org().empty()) prefetch(*container(), modifierGroupsProvider, GroupListKey{.org_id = org()});
}

void AddonsTabModel::warmRecipe(const QString& id) {
  if (id.isEmpty()) return;
  prefetch(*container(), addonIngredientsProvider, id.toStdString());
  if (!org().empty()) prefetch(*container(), ingredientCatalogProvider, org());
}

// The type options come from all loaded add-ons, before the filter is applied, so choosing one
// type leaves the others on offer.
void AddonsTabModel::rebuild_rows() {
  std::vector<std::string> types;
  for (const auto& a : addons_) types.push_back(a.addon_type);
  // unique removes only equal neighbours, so the sort has to come first: "milk", "extra", "milk"
  // becomes "extra", "milk", "milk" and then "extra", "milk".
  std::sort(types.begin(), types.end());
  types.erase(std::unique(types.begin(), types.end()), types.end());
  type_options_.clear();
  for (const auto& t : types) {
    QVariantMap o;
    o["value"] = QString::fromStdString(t);
    o["label"] = type_label(t);
    type_options_.push_back(o);
  }

  const auto type = filter_value("type");
  std::vector<api::AddonItem> filtered;
  for (const auto& a : addons_) {
    if (!type || a.addon_type == *type) filtered.push_back(a);
  }
  // The searched text holds both the stored type and its label, so a card can be found by either.
  const auto matches = search_rows<api::AddonItem>(filtered, search(), [this](const auto& a) {
    return QString::fromStdString(a.name + " " + a.addon_type) + " " + type_label(a.addon_type);
  });
  const ClientPage p = client_page(static_cast<int>(matches.size()), page());
  shown_page_ = p.index;

  std::vector<QVariantMap> rows;
  for (int i = p.first; i < p.first + p.size; ++i) {
    const api::AddonItem& a = *matches[static_cast<size_t>(i)];
    QVariantMap m;
    m["id"] = QString::fromStdString(a.id);
    m["name"] = QString::fromStdString(a.name);
    m["shownName"] = QString::fromStdString(translated_name(a.name, &a.name_translations, lang()));
    m["addonType"] = QString::fromStdString(a.addon_type);
    m["addonTypeLabel"] = type_label(a.addon_type);
    m["defaultPrice"] = QVariant::fromValue<qlonglong>(a.default_price);
    m["priceText"] = QString::fromStdString(egp_text(a.default_price));
    m["isActive"] = a.is_active;
    const auto c = costs_.find(a.id);
    // hasCost says that a cost record exists, not that it holds a figure: a record with an empty
    // cost gives hasCost true and a null cost.
    m["hasCost"] = c != costs_.end();
    m["cost"] = (c != costs_.end() && c->second.cost) ? QVariant::fromValue<qlonglong>(*c->second.cost) : QVariant();
    m["costMissing"] = c != costs_.end() && c->second.cost_missing;
    const auto o = overrides_.find(a.id);
    // No override means available, which is also what shows before the overrides are read or when
    // no branch is in scope.
    m["available"] = o == overrides_.end() ? true : o->second.is_available;
    m["switchBusy"] = switching_.count(a.id) != 0;
    rows.push_back(std::move(m));
  }
  // The total counts all loaded add-ons, whatever the search and filter, while the page count
  // belongs to the matches.
  show_page(std::move(rows), static_cast<int64_t>(addons_.size()), p.count);
  emit_once_read(&AddonsTabModel::rowsChanged);
}

// The pointer goes into addons_ and holds only until the next read replaces that list, so it must
// not be kept.
const api::AddonItem* AddonsTabModel::addon_by_id(const std::string& id) const {
  for (const auto& a : addons_) {
    if (a.id == id) return &a;
  }
  return nullptr;
}

// Falls back to the id when the add-on is not in the loaded list.
QString AddonsTabModel::shownNameOf(const QString& id) const {
  const auto* a = addon_by_id(id.toStdString());
  return a ? QString::fromStdString(translated_name(a->name, &a->name_translations, lang())) : id;
}

// Sends a patch with just the one named field. An unknown field, an empty name, text that is no
// number or a negative price ends here without a write.
void AddonsTabModel::commit(const QString& id, const QString& field, const QVariant& value) {
  if (!can(caps::kAddonsEdit)) return;
  api::PatchOptionRequest body;
  if (field == "name") {
    const std::string name = value.toString().trimmed().toStdString();
    if (name.empty()) return;
    body.name = name;
  } else if (field == "default_price") {
    std::optional<int64_t> piastres;
    // Text is tested first because a QString can also convert to qlonglong. Typed text is in
    // pounds, so "12.5" becomes 1250 piastres, while a number passed as 1250 is taken as piastres
    // already.
    if (value.typeId() == QMetaType::QString) {
      // The whole text must be a number; it becomes piastres from its decimal digits.
      const std::string typed = value.toString().trimmed().toStdString();
      const QString text = QString::fromStdString(typed);
      if (typed.empty() || !::palvo::kit::dash_parse_number(text)) return;
      piastres = ::palvo::kit::parsePiastres(text);
      if (piastres && (*piastres > palvo::numbers::kMaxFieldPiastres)) piastres.reset();
      if (!piastres) {
        // A number, but beyond what piastres hold: refused, never wrapped.
        notify(NoticeKind::Error, qtext("menu.priceTooLarge"));
        return;
      }
    } else if (value.canConvert<qlonglong>()) {
      piastres = value.toLongLong();
    }
    if (!piastres || *piastres < 0) return;
    body.price = *piastres;
  } else if (field == "is_active") {
    body.is_active = value.toBool();
  } else {
    return;
  }
  const std::string option_id = id.toStdString();
  write<api::GroupOptionOut>([body, option_id](api::DashboardApi& a) { return a.menu().patch_option(body, option_id); },
                             catalog());
}

void AddonsTabModel::remove(const QString& id) {
  if (!can(caps::kAddonsEdit)) return;
  const std::string option_id = id.toStdString();
  write<Done>([option_id](api::DashboardApi& a) { return a.menu().delete_option(option_id); }, catalog());
}

// Sets or lifts the add-on's availability at the branch in scope. A second switch of the same
// add-on is ignored until the first write ends; other add-ons can be switched meanwhile.
void AddonsTabModel::setAvailable(const QString& id, bool available) {
  if (!can(caps::kAddonsEdit) || branch().empty()) return;
  const std::string addon_id = id.toStdString();
  if (switching_.count(addon_id)) return;
  switching_.insert(addon_id);
  // Rebuilt before the request goes out, so the card shows its switch as busy at once.
  rebuild_rows();

  api::PriceOverrideRequest r{
      .branch_id = branch(), .scope = "branch", .target_id = addon_id, .target_type = "modifier_option"};
  // The branch price is read from the held overrides first, because the write below replaces price
  // and availability together and has to carry the price along.
  const auto o = overrides_.find(addon_id);
  const std::optional<int64_t> branch_price = o == overrides_.end() ? std::nullopt : o->second.price_override;
  // Takes any result type, since the delete and the put answer with different ones. Both this and
  // failed must clear the mark, or the card would stay busy and refuse further switches.
  const auto done = [this, addon_id](const auto&) {
    switching_.erase(addon_id);
    rebuild_rows();
  };
  const auto failed = [this, addon_id](std::exception_ptr) {
    switching_.erase(addon_id);
    rebuild_rows();
  };
  // Back on with no branch price: the override goes; otherwise it is written whole.
  if (available && !branch_price) {
    write<Done>([r](api::DashboardApi& a) { return a.menu().delete_price_override(r); }, catalog(), done, WriteNotice(),
                failed);
    return;
  }
  // With a branch price of 1500, switching off sends price 1500 and is_available false; switching
  // on sends price 1500 and leaves is_available unset. Switching off without a branch price sends
  // no price.
  if (!available) r.is_available = false;
  r.price = branch_price;
  r.explicit_nulls = {"price", "is_available"};
  write<api::PriceOverrideOut>([r](api::DashboardApi& a) { return a.menu().put_price_override(r); }, catalog(), done,
                               WriteNotice(), failed);
}

}  // namespace palvo::app::menu
