/*
 * Holds an organisation's variance threshold and ingredient categories for a settings screen and
 * sends the edits to the service. Two reads set up in reload() fill the saved threshold and the
 * sorted category rows. Edits to categories are not applied to the rows here: a write goes out,
 * and the changed data comes back through those same reads. Typed text is held apart from what was
 * read, so a refresh does not overwrite it. The flags for a running rename or add let through one
 * write of each kind at a time.
 */
#include "stock/settings_model.h"

#include "shared/inventory_providers.h"
#include "shared/stock_rules.h"

#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/kit/kit_text.h"

#include <algorithm>
#include <cmath>

namespace palvo::app::inventory {

namespace {
QString sq(const std::string& v) { return QString::fromStdString(v); }
}  // namespace

InventorySettingsModel::InventorySettingsModel(QObject* parent)
    : ScreenModel(parent), categories_({"id", "name", "count", "packaging", "general", "detail"}, "id") {}

void InventorySettingsModel::reload() {
  if (org().empty()) return;
  watch(inventorySettingsProvider, org(), [this](const AsyncValue<api::OrgInventorySettings>& v) {
    // The whole read is kept, with or without a value, because settingsPending() is worked out
    // from it.
    settings_ = v;
    if (!v.has_value()) return emit settingsChanged();
    saved_ = v.value->stocktake_variance_threshold_pct;
    // After a save the field follows the service again, once the refreshed read is in.
    if (just_saved_ && !v.loading && !v.error) {
      // A read that is still loading may carry the old value, so dropping the typed text on it
      // would put the former number back in the field for a moment.
      just_saved_ = false;
      typed_.reset();
    }
    emit_once_read(&InventorySettingsModel::settingsChanged);
  });
  watch(inventoryCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::IngredientCategory>>& v) {
    cats_ = v;
    if (!v.has_value()) return emit settingsChanged();
    auto list = *v.value;
    // By their order, then by name regardless of case.
    const auto lower = [](const std::string& x) { return QString::fromStdString(x).toLower(); };
    // For example, (2, "Oil"), (1, "tea") and (1, "Milk") come out as Milk, tea, Oil. Categories
    // equal in both keep the order they were read in, because the sort is stable.
    std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
      if (a.sort_order != b.sort_order) return a.sort_order < b.sort_order;
      return lower(a.name) < lower(b.name);
    });
    std::vector<QVariantMap> rows;
    // Rows and targets are rebuilt from the same sorted list, so the choices for moving
    // ingredients follow the table's order. The targets leave no category out, not even one about
    // to be deleted.
    targets_.clear();
    for (const auto& c : list) {
      rows.push_back({{"id", sq(c.id)},
                      {"name", sq(c.name)},
                      {"count", static_cast<int>(c.ingredient_count)},
                      {"packaging", c.is_packaging},
                      {"general", c.slug == "general"},
                      {"detail", sq(c.slug)}});
      targets_.push_back(QVariantMap{{"value", sq(c.id)}, {"label", sq(c.name)}});
    }
    categories_.setRows(std::move(rows));
    emit_once_read(&InventorySettingsModel::settingsChanged);
  });
}

QString InventorySettingsModel::threshold() const {
  // Typed text wins even when it is empty: with 5 stored and the field cleared, the field stays
  // blank instead of jumping back to 5.
  if (typed_) return sq(*typed_);
  return saved_ ? sq(number_text(*saved_)) : QString();
}

void InventorySettingsModel::setThreshold(const QString& text) {
  typed_ = text.toStdString();
  // Typing again after a save cancels the pending reset; otherwise the refreshed read would wipe
  // the newer text.
  just_saved_ = false;
  threshold_error_.clear();
  emit settingsChanged();
}

void InventorySettingsModel::saveThreshold() {
  // Taken from threshold(), not from typed_, so saving an untouched field sends the stored number
  // again.
  const QString shown = threshold().trimmed();
  if (shown.isEmpty()) return;
  // The kit's reader and its words, so this field says what every number field says.
  const auto v = kit::dash_parse_number(shown);
  if (!v) {
    threshold_error_ = kit::readerWords(shown, kit::NumberReader::DashParseNumber, QString::fromStdString(lang())).toStdString();
    emit settingsChanged();
    return;
  }
  // Below nothing is no share; how large one may be is the service's to say.
  if (*v < 0) {
    threshold_error_ = kit::kitText(lang(), "inputs.atLeast", {{"min", std::string("0")}, {"unit", std::string(" %")}});
    emit settingsChanged();
    return;
  }
  // Sent as typed; a refusal of the service's own shows as a toast.
  api::UpdateInventorySettingsRequest body{.stocktake_variance_threshold_pct = *v};
  const std::string org_id = org();
  // The invalidation argument is left empty on purpose: the success handler invalidates by itself,
  // after it has noted the save.
  write<api::OrgInventorySettings>(
      [body, org_id](api::DashboardApi& a) { return a.inventory().update_inventory_settings(body, org_id); },
      Invalidates{},
      [this](const api::OrgInventorySettings&) {
        // Announced only now, so the refreshed read (however soon it answers)
        // finds the save noted and the field follows the stored value again.
        just_saved_ = true;
        emit settingsChanged();
        invalidate(stock_prefixes());
      },
      WriteNotice{"inventory.settings.saved"});
}

void InventorySettingsModel::retryCategories() {
  if (attached() && !org().empty()) container()->invalidate(inventoryCategoriesProvider, org());
}

void InventorySettingsModel::setRenameName(const QString& v) {
  rename_name_ = v.toStdString();
  emit settingsChanged();
}

void InventorySettingsModel::startRename(const QString& id) {
  rename_id_ = id.toStdString();
  rename_name_.clear();
  // A blank or unknown id matches no row, so the name stays blank, and saveRename() then does
  // nothing until one is typed.
  for (int i = 0; i < categories_.count(); ++i)
    if (categories_.get(i).value("id").toString() == id) rename_name_ = categories_.get(i).value("name").toString().toStdString();
  emit settingsChanged();
}

void InventorySettingsModel::saveRename() {
  const std::string name = QString::fromStdString(rename_name_).trimmed().toStdString();
  if (rename_id_.empty() || name.empty() || renaming_) return;
  renaming_ = true;
  emit settingsChanged();
  api::UpdateIngredientCategoryRequest body;
  body.name = name;
  // The id is copied because startRename() can move to another category while the write is under
  // way.
  const std::string org_id = org(), cid = rename_id_;
  write<api::IngredientCategory>(
      [body, org_id, cid](api::DashboardApi& a) { return a.inventory().update_ingredient_category(body, org_id, cid); },
      stock_prefixes(),
      [this, cid](const api::IngredientCategory&) {
        renaming_ = false;
        // The editor closes just for the category that was saved. If "a" was being saved and the
        // user has since opened "b", rename_id_ is "b" and stays open.
        if (rename_id_ == cid) rename_id_.clear();
        emit settingsChanged();
      },
      WriteNotice::none(),
      [this](std::exception_ptr) {
        renaming_ = false;  // the editor stays open with the name as typed
        emit settingsChanged();
      });
}

void InventorySettingsModel::addCategory(const QString& name) {
  const std::string n = name.trimmed().toStdString();
  // adding_ blocks a second press while the first create is running, which could otherwise make
  // the category twice. Both handlers below clear it, or adding would stay blocked.
  if (n.empty() || adding_) return;
  adding_ = true;
  emit settingsChanged();
  api::CreateIngredientCategoryRequest body{.name = n};
  const std::string org_id = org();
  // No toast on success: the new row appears when the list reads again.
  write<api::IngredientCategory>(
      [body, org_id](api::DashboardApi& a) { return a.inventory().create_ingredient_category(body, org_id); },
      stock_prefixes(),
      [this](const api::IngredientCategory&) {
        adding_ = false;
        emit settingsChanged();
        emit categoryAdded();
      },
      WriteNotice::none(),
      [this](std::exception_ptr) {
        adding_ = false;  // the typed name stays for another try
        emit settingsChanged();
      });
}

void InventorySettingsModel::setPackaging(const QString& id, bool packaging) {
  if (!canAdjust()) return;
  // The request sets the packaging flag and no name, so it does not touch a rename being typed.
  // There is no success handler: the row shows the new flag once the list is read again.
  api::UpdateIngredientCategoryRequest body{.is_packaging = packaging};
  const std::string org_id = org(), cid = id.toStdString();
  write<api::IngredientCategory>(
      [body, org_id, cid](api::DashboardApi& a) { return a.inventory().update_ingredient_category(body, org_id, cid); },
      stock_prefixes(), {}, WriteNotice::none());
}

void InventorySettingsModel::deleteCategory(const QString& id, const QString& reassignTo) {
  if (!canDelete()) return;
  const std::string org_id = org(), cid = id.toStdString();
  std::optional<std::string> target;
  // An empty choice becomes no target at all, so the service is not handed an empty string as a
  // category id.
  if (!reassignTo.isEmpty()) target = reassignTo.toStdString();
  write<Done>(
      [org_id, cid, target](api::DashboardApi& a) { return a.inventory().delete_ingredient_category(cid, org_id, target); },
      stock_prefixes(), [this](const Done&) { emit categoryDeleted(); }, WriteNotice{"common.done"});
}

}  // namespace palvo::app::inventory
