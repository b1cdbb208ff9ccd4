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

class AddonsTabModel : public MenuScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY queryChanged)
  // The add-on type filter; empty for every type.
  Q_PROPERTY(QString addonType READ addonType WRITE setAddonType NOTIFY queryChanged)
  Q_PROPERTY(int page READ page WRITE setPage NOTIFY queryChanged)
  Q_PROPERTY(int shownPage READ shownPage NOTIFY rowsChanged)
  Q_PROPERTY(int pageCount READ pageCount NOTIFY rowsChanged)
  // Every add-on loaded (the tab's count).
  Q_PROPERTY(int total READ total NOTIFY rowsChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY rowsChanged)
  // The distinct types of all loaded add-ons, in text order: maps of value and label.
  Q_PROPERTY(QVariantList typeOptions READ typeOptions NOTIFY rowsChanged)
  Q_PROPERTY(bool showsBranchSwitch READ showsBranchSwitch NOTIFY branchIdChanged)

 public:
  explicit AddonsTabModel(QObject* parent = nullptr);
  ~AddonsTabModel() override;

  RecordListModel* rows() { return &rows_; }
  QString search() const { return QString::fromStdString(search_); }
  void setSearch(const QString& text);
  QString addonType() const { return QString::fromStdString(type_.value_or("")); }
  void setAddonType(const QString& type);
  int page() const { return page_; }
  void setPage(int index);
  int shownPage() const { return shown_page_; }
  int pageCount() const { return page_count_; }
  int total() const { return static_cast<int>(addons_.size()); }
  bool empty() const { return rows_.count() == 0; }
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
  // The fix link of a card's cost: the recipes page on that add-on.
  Q_INVOKABLE void openCostFix(const QString& id);
  Q_INVOKABLE void warmRecipe(const QString& id);
  // The shown name of an add-on, for the delete confirmation.
  Q_INVOKABLE QString shownNameOf(const QString& id) const;

  const std::vector<api::AddonItem>& addons() const { return addons_; }

 signals:
  void queryChanged();
  void rowsChanged();

 protected:
  void onScopeChanged() override;

 private:
  void apply(const AsyncValue<std::vector<api::AddonItem>>& v);
  void rebuild_rows();
  const api::AddonItem* addon_by_id(const std::string& id) const;

  RecordListModel rows_;
  std::string search_;
  std::optional<std::string> type_;
  int page_ = 0;
  int shown_page_ = 0;
  int page_count_ = 1;
  bool loaded_ = false;
  std::vector<api::AddonItem> addons_;
  QVariantList type_options_;
  std::map<std::string, api::AddonCost> costs_;
  std::map<std::string, api::BranchAddonOverride> overrides_;
  std::set<std::string> switching_;
  Subscription addons_sub_, costs_sub_, overrides_sub_;
};

}  // namespace palvo::app::menu
