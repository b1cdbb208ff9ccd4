#pragma once
// The add-ons tab: the organisation's add-on items as cards with their type,
// price, active flag and recipe cost, searched, filtered by type and paged on
// the client; inline edits and deletes (an add-on is a modifier option, so
// these are option writes), and the branch availability switch of each card
// while a branch is in scope.

#include "shared/menu_screen_model.h"

#include "palvo/app/scaffold/record_list_model.h"

#include <QVariant>
#include <QVariantList>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace palvo::app::menu {

class AddonsTabModel : public MenuListModel {
  Q_OBJECT
  QML_ELEMENT
  // The add-on type filter; empty for every type. `total` counts every add-on loaded (the tab's count).
  Q_PROPERTY(QString addonType READ addonType WRITE setAddonType NOTIFY queryChanged)
  Q_PROPERTY(int shownPage READ shownPage NOTIFY rowsChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY rowsChanged)
  // The distinct types of all loaded add-ons, in text order: maps of value and label.
  Q_PROPERTY(QVariantList typeOptions READ typeOptions NOTIFY rowsChanged)
  Q_PROPERTY(bool showsBranchSwitch READ showsBranchSwitch NOTIFY scopeChanged)

 public:
  // The screen's one list key: the add-ons keep their search and page there as
  // the grid's, shared with the categories tab.
  static constexpr const char* kMemoryKey = "menu.items";

  explicit AddonsTabModel(QObject* parent = nullptr);

  QString addonType() const { return filter("type"); }
  void setAddonType(const QString& type) { setFilter("type", type); }
  int shownPage() const { return shown_page_; }
  // No add-on matches the search and filter on this page.
  bool empty() const { return rows()->count() == 0; }
  QVariantList typeOptions() const { return type_options_; }
  bool showsBranchSwitch() const { return !branch().empty(); }

  // One edited card field: "name" (text), "default_price" (typed text or whole
  // piastres) or "is_active" (boolean).
  Q_INVOKABLE void commit(const QString& id, const QString& field, const QVariant& value);
  // After the user confirmed the delete.
  Q_INVOKABLE void remove(const QString& id);
  // The branch switch of a card: available or not at the branch in scope.
  Q_INVOKABLE void setAvailable(const QString& id, bool available);
  Q_INVOKABLE void retry();
  // Warm the reads of the dialogs before they open.
  Q_INVOKABLE void warmGroups();
  // Intent on the tab: the add-ons, their costs and, with a branch, its overrides.
  Q_INVOKABLE void warm();
  // The fix link of a card's cost: the add-on's recipe dialog opens on it
  // (recipeWanted), where the add-on's cost is made.
  Q_INVOKABLE void openCostFix(const QString& id);
  Q_INVOKABLE void warmRecipe(const QString& id);
  // The shown name of an add-on, for the delete confirmation.
  Q_INVOKABLE QString shownNameOf(const QString& id) const;

  const std::vector<api::AddonItem>& addons() const { return addons_; }

 signals:
  void rowsChanged();
  void recipeWanted(const QString& id);

 protected:
  void reload() override;
  // Searched, filtered and paged here: the rows are rebuilt from what is held.
  void query_changed() override { rebuild_rows(); }

 private:
  // A type's words from the tables, else the type made readable ("serving_cup": "Serving Cup").
  QString type_label(const std::string& type) const;
  void rebuild_rows();
  const api::AddonItem* addon_by_id(const std::string& id) const;

  int shown_page_ = 0;
  std::vector<api::AddonItem> addons_;
  QVariantList type_options_;
  std::map<std::string, api::AddonCost> costs_;
  std::map<std::string, api::BranchAddonOverride> overrides_;
  std::set<std::string> switching_;
};

}  // namespace palvo::app::menu
