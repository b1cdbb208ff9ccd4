#pragma once
// The items tab: one page of the organisation's menu catalogue (24 items with
// their costs), filtered by category and recipe and searched on the service
// (remembered per organisation); inline edits, duplicate, delete, and the
// branch availability switch of each card while a branch is in scope.

#include "shared/menu_screen_model.h"

#include "palvo/app/scaffold/record_list_model.h"

#include <QVariant>
#include <QVariantList>
#include <map>
#include <optional>
#include <set>

namespace palvo::app::menu {

class ItemsTabModel : public MenuListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY queryChanged)
  // "all", "has" or "missing".
  Q_PROPERTY(QString recipe READ recipe WRITE setRecipe NOTIFY queryChanged)
  Q_PROPERTY(QVariantList categoryOptions READ categoryOptions NOTIFY categoriesChanged)
  Q_PROPERTY(bool showsBranchSwitch READ showsBranchSwitch NOTIFY scopeChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
  // What the empty grid says: {narrowed, title, message}. A search or a
  // filter that leaves nothing says so and names the search and the category
  // (never "no items yet", which reads as a menu still to make); narrowed,
  // clearNarrowing() shows the whole menu again.
  Q_PROPERTY(QVariantMap emptyState READ emptyState NOTIFY emptyStateChanged)

 public:
  static constexpr const char* kMemoryKey = "menu.items";

  explicit ItemsTabModel(QObject* parent = nullptr);

  QString category() const { return filter("category"); }
  void setCategory(const QString& id) { setFilter("category", id); }
  QString recipe() const { return filter("recipe"); }
  void setRecipe(const QString& value) { setFilter("recipe", value); }
  QVariantList categoryOptions() const { return category_options_; }
  bool showsBranchSwitch() const { return !branch().empty(); }
  bool exporting() const { return exporting_; }
  QVariantMap emptyState() const;
  // Empties the search and sets every filter back to all.
  Q_INVOKABLE void clearNarrowing();

  // The catalogue query of the current state.
  CatalogQuery query() const;

  // One edited card field: "name" (text), "category_id" (id) or "is_active" (boolean).
  Q_INVOKABLE void commit(const QString& id, const QString& field, const QVariant& value);
  Q_INVOKABLE void duplicate(const QString& id);
  // After the user confirmed the delete.
  Q_INVOKABLE void remove(const QString& id);
  // The branch switch of a card: available or not at the branch in scope.
  Q_INVOKABLE void setAvailable(const QString& id, bool available);
  Q_INVOKABLE void retry();
  // Checks one pasted row (maps of name, base_price, category, description): the problem's text, or "".
  Q_INVOKABLE QString pasteRowProblem(const QVariantMap& row) const;
  // Creates an item per pasted row, at most four at a time; reports and keeps the failed rows.
  Q_INVOKABLE void createFromPaste(const QVariantList& rows);
  // Sends the rows that failed in the last paste run again.
  Q_INVOKABLE void retryFailedPaste();
  // Saves the menu workbook: every matching item, the categories and the add-ons.
  Q_INVOKABLE void exportMenu();
  // Warms the catalogue page `index` (0-based) of the current query.
  Q_INVOKABLE void warmPage(int index);
  // Intent on a filter's option: the first page that choosing it would show
  // ("" is the all option; the recipe filter's values are "has" and "missing").
  Q_INVOKABLE void warmCategory(const QString& id);
  Q_INVOKABLE void warmRecipe(const QString& value);
  // Intent on the tab: the current page and, with a branch, its switches' overrides.
  Q_INVOKABLE void warm();
  // Intent on the new item button: what the item dialog opens with.
  Q_INVOKABLE void warmDialog();
  // The fix link of a card's cost: the item's editor, where its sizes'
  // recipes are written (the list is noted as where it was opened from).
  Q_INVOKABLE void openCostFix(const QString& id);
  // The card's editor: the combo editor for a combo, else the item studio;
  // the list is noted as where the editor was opened from.
  Q_INVOKABLE void openEditor(const QString& id);
  // Intent on a card or its editor entry: warms the editor's page.
  Q_INVOKABLE void warmEditor(const QString& id);
  // "/menu/combos/<id>" for a combo of the page, else "/menu/items/<id>".
  std::string editor_location(const std::string& id) const;

 signals:
  void rowsChanged();
  void categoriesChanged();
  void exportingChanged();
  void emptyStateChanged();
  // Some pasted rows failed: the toast offers retryFailedPaste().
  void pasteFailed(const QString& text);
  // The export's rows are read and the workbook is being made: a progress
  // toast shows until exporting turns false.
  void exportGenerating();
  // A paste run has finished, whatever its outcome.
  void pasteFinished();

 protected:
  void reload() override;
  void scope_changed(bool organisation) override;

 private:
  void rebuild_rows();
  void run_switch(const std::string& item_id, bool available);
  const api::MenuItemWithCosts* row_by_id(const std::string& id) const;

  std::optional<api::PaginatedMenuItems> shown_;
  std::vector<api::Category> categories_;
  std::vector<std::string> category_ids_;
  bool categories_seen_ = false;
  QVariantList category_options_;
  std::map<std::string, api::BranchMenuOverride> overrides_;
  std::set<std::string> switching_;
  std::vector<api::AddonItem> addons_;
  bool exporting_ = false;
  std::vector<std::map<std::string, std::string>> failed_paste_;
  void run_paste(std::vector<std::map<std::string, std::string>> rows);
};

}  // namespace palvo::app::menu
