#include "addons_tab_model.h"

#include "palvo/app/catalog_menu/menu_text.h"
#include "palvo/app/services/query_cache.h"
#include "shared/menu_controls.h"
#include "shared/menu_search.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace palvo::app::menu {

AddonsTabModel::AddonsTabModel(QObject* parent)
    : MenuScreenModel(parent),
      rows_({"id", "name", "shownName", "addonType", "defaultPrice", "priceText", "isActive", "hasCost", "cost",
             "costMissing", "available", "switchBusy"},
            "id", this) {}

AddonsTabModel::~AddonsTabModel() {
  addons_sub_.cancel();
  costs_sub_.cancel();
  overrides_sub_.cancel();
}

void AddonsTabModel::setSearch(const QString& text) {
  const std::string t = text.trimmed().toStdString();
  if (t == search_) return;
  search_ = t;
  page_ = 0;
  emit queryChanged();
  rebuild_rows();
}

void AddonsTabModel::setAddonType(const QString& type) {
  std::optional<std::string> t;
  if (!type.isEmpty()) t = type.toStdString();
  if (t == type_) return;
  type_ = t;
  page_ = 0;
  emit queryChanged();
  rebuild_rows();
}

void AddonsTabModel::setPage(int index) {
  if (index < 0 || index == page_) return;
  page_ = index;
  emit queryChanged();
  rebuild_rows();
}

void AddonsTabModel::onScopeChanged() {
  addons_sub_.cancel();
  costs_sub_.cancel();
  overrides_sub_.cancel();
  addons_.clear();
  costs_.clear();
  overrides_.clear();
  loaded_ = false;
  if (org().empty()) {
    rebuild_rows();
    setReady();
    return;
  }
  // The costs and the branch overrides fail quietly: "—" and "available" show instead.
  costs_sub_ = container()->listen(
      addonCostsProvider, org(),
      [this](const AsyncValue<std::vector<api::AddonCost>>& v) {
        if (!v.has_value()) return;
        costs_.clear();
        for (const auto& c : *v.value) costs_.insert_or_assign(c.addon_item_id, c);
        rebuild_rows();
      },
      true);
  if (!branch().empty()) {
    overrides_sub_ = container()->listen(
        branchAddonOverridesProvider, branch(),
        [this](const AsyncValue<std::vector<api::BranchAddonOverride>>& v) {
          if (!v.has_value()) return;
          overrides_.clear();
          for (const auto& o : *v.value) overrides_.insert_or_assign(o.addon_item_id, o);
          rebuild_rows();
        },
        true);
  }
  addons_sub_ = container()->listen(
      addonItemsProvider, org(), [this](const AsyncValue<std::vector<api::AddonItem>>& v) { apply(v); }, true);
}

void AddonsTabModel::apply(const AsyncValue<std::vector<api::AddonItem>>& v) {
  if (v.has_value()) {
    addons_ = *v.value;
    loaded_ = true;
    // A type filter that no add-on has any more is dropped, back to the first page.
    if (type_ && std::none_of(addons_.begin(), addons_.end(),
                              [&](const api::AddonItem& a) { return a.addon_type == *type_; })) {
      type_.reset();
      page_ = 0;
      emit queryChanged();
    }
    rebuild_rows();
    setReady();
  } else if (v.has_error() && !v.retrying) {
    if (loaded_) {
      setReady();  // a failed later read keeps the list
    } else {
      setError(error_text(v.error));
    }
  } else if (!loaded_) {
    setLoading();
  }
}

void AddonsTabModel::retry() {
  if (!org().empty()) container()->invalidate(addonItemsProvider, org());
}

void AddonsTabModel::warm() {
  if (org().empty() || !container()) return;
  warm_menu_tab(*container(), "addons", org(), branch(), CatalogQuery{.org_id = org()});
}

void AddonsTabModel::openCostFix(const QString& id) {
  if (id.isEmpty() || !container()) return;
  open_cost_fix(*container(), id.toStdString(), "");
}

void AddonsTabModel::warmGroups() {
  if (!org().empty()) prefetch(*container(), modifierGroupsProvider, GroupListKey{.org_id = org()}.key());
}

void AddonsTabModel::warmRecipe(const QString& id) {
  if (id.isEmpty()) return;
  prefetch(*container(), addonIngredientsProvider, id.toStdString());
  if (!org().empty()) prefetch(*container(), ingredientCatalogProvider, org());
}

void AddonsTabModel::rebuild_rows() {
  std::vector<std::string> types;
  for (const auto& a : addons_) types.push_back(a.addon_type);
  std::sort(types.begin(), types.end());
  types.erase(std::unique(types.begin(), types.end()), types.end());
  type_options_.clear();
  for (const auto& t : types) {
    QVariantMap o;
    o["value"] = QString::fromStdString(t);
    o["label"] = QString::fromStdString(t);
    type_options_.push_back(o);
  }

  std::vector<api::AddonItem> filtered;
  for (const auto& a : addons_) {
    if (!type_ || a.addon_type == *type_) filtered.push_back(a);
  }
  const auto matches = search_rows<api::AddonItem>(filtered, QString::fromStdString(search_), [](const auto& a) {
    return QString::fromStdString(a.name + " " + a.addon_type);
  });
  const ClientPage p = client_page(static_cast<int>(matches.size()), page_);
  shown_page_ = p.index;
  page_count_ = p.count;

  std::vector<QVariantMap> rows;
  for (int i = p.first; i < p.first + p.size; ++i) {
    const api::AddonItem& a = *matches[static_cast<size_t>(i)];
    QVariantMap m;
    m["id"] = QString::fromStdString(a.id);
    m["name"] = QString::fromStdString(a.name);
    m["shownName"] = QString::fromStdString(shown_name(a.name, &a.name_translations));
    m["addonType"] = QString::fromStdString(a.addon_type);
    m["defaultPrice"] = QVariant::fromValue<qlonglong>(a.default_price);
    m["priceText"] = QString::fromStdString(egp_text(a.default_price));
    m["isActive"] = a.is_active;
    const auto c = costs_.find(a.id);
    m["hasCost"] = c != costs_.end();
    m["cost"] = (c != costs_.end() && c->second.cost) ? QVariant::fromValue<qlonglong>(*c->second.cost) : QVariant();
    m["costMissing"] = c != costs_.end() && c->second.cost_missing;
    const auto o = overrides_.find(a.id);
    m["available"] = o == overrides_.end() ? true : o->second.is_available;
    m["switchBusy"] = switching_.count(a.id) != 0;
    rows.push_back(std::move(m));
  }
  rows_.setRows(std::move(rows));
  emit rowsChanged();
}

const api::AddonItem* AddonsTabModel::addon_by_id(const std::string& id) const {
  for (const auto& a : addons_) {
    if (a.id == id) return &a;
  }
  return nullptr;
}

QString AddonsTabModel::shownNameOf(const QString& id) const {
  const auto* a = addon_by_id(id.toStdString());
  return a ? QString::fromStdString(shown_name(a->name, &a->name_translations)) : id;
}

void AddonsTabModel::commit(const QString& id, const QString& field, const QVariant& value) {
  if (!canEditAddons()) return;
  api::PatchOptionRequest body;
  if (field == "name") {
    const std::string name = value.toString().trimmed().toStdString();
    if (name.empty()) return;
    body.name = name;
  } else if (field == "default_price") {
    std::optional<int64_t> piastres;
    if (value.typeId() == QMetaType::QString) {
      // The whole text must be a number; it becomes piastres from its decimal digits.
      const std::string typed = value.toString().trimmed().toStdString();
      if (typed.empty() || std::isnan(js_number(typed))) return;
      piastres = egp_text_to_piastres(typed);
      if (!piastres) {
        // A number, but beyond what piastres hold: refused, never wrapped.
        emit toast(Error, QString::fromStdString(text("menu.priceTooLarge", "Price too large")));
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
  write<api::GroupOptionOut>(
      [body, option_id](api::DashboardApi& a) { return a.menu().patch_option(body, option_id); });
}

void AddonsTabModel::remove(const QString& id) {
  if (!canEditAddons()) return;
  const std::string option_id = id.toStdString();
  write<Done>([option_id](api::DashboardApi& a) { return a.menu().delete_option(option_id); });
}

void AddonsTabModel::setAvailable(const QString& id, bool available) {
  if (!canEditAddons() || branch().empty()) return;
  const std::string addon_id = id.toStdString();
  if (switching_.count(addon_id)) return;
  switching_.insert(addon_id);
  rebuild_rows();

  api::PriceOverrideRequest r{
      .branch_id = branch(), .scope = "branch", .target_id = addon_id, .target_type = "modifier_option"};
  const auto o = overrides_.find(addon_id);
  const std::optional<int64_t> branch_price = o == overrides_.end() ? std::nullopt : o->second.price_override;
  const auto finish = [this, g = guard(), addon_id](bool ok, std::exception_ptr error) {
    if (!g.alive()) return;
    switching_.erase(addon_id);
    rebuild_rows();
    if (ok) {
      toast_success();
    } else {
      toast_error(error);
    }
  };
  auto bus = invalidator();
  // Back on with no branch price: the override goes; otherwise it is written whole.
  if (available && !branch_price) {
    api().menu().delete_price_override(r).on_complete([bus, finish](const Future<Done>& f) {
      if (!f.has_error()) bus.catalog();
      finish(!f.has_error(), f.has_error() ? f.error() : nullptr);
    });
    return;
  }
  if (!available) r.is_available = false;
  r.price = branch_price;
  r.explicit_nulls = {"price", "is_available"};
  api().menu().put_price_override(r).on_complete([bus, finish](const Future<api::PriceOverrideOut>& f) {
    if (!f.has_error()) bus.catalog();
    finish(!f.has_error(), f.has_error() ? f.error() : nullptr);
  });
}

}  // namespace palvo::app::menu
