#pragma once
// What the menu items screen remembers while the user moves around the
// program: the open tab, the items tab's filters, search and page, and the
// search, page and type filter that the add-ons and categories tabs share.
// Restored when the screen opens again for the same organisation; back to
// the defaults when the organisation changes; kept when the branch changes.

#include "shared/menu_screen_model.h"

#include "palvo/app/listmem/list_memory.h"

#include <memory>
#include <optional>

namespace palvo::app::menu {

class MenuScreenState : public MenuScreenModel {
  Q_OBJECT
  QML_ELEMENT
  // "items", "addons" or "categories".
  Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY stateChanged)
  Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY stateChanged)
  // "all", "missing" or "has".
  Q_PROPERTY(QString recipe READ recipe WRITE setRecipe NOTIFY stateChanged)
  Q_PROPERTY(QString addonType READ addonType WRITE setAddonType NOTIFY stateChanged)
  Q_PROPERTY(int itemsPage READ itemsPage WRITE setItemsPage NOTIFY stateChanged)
  Q_PROPERTY(QString itemsSearch READ itemsSearch WRITE setItemsSearch NOTIFY stateChanged)
  Q_PROPERTY(QString gridSearch READ gridSearch WRITE setGridSearch NOTIFY stateChanged)
  Q_PROPERTY(int gridPage READ gridPage WRITE setGridPage NOTIFY stateChanged)

 public:
  static constexpr const char* kMemoryKey = "menu.items";

  explicit MenuScreenState(QObject* parent = nullptr);
  ~MenuScreenState() override;

  QString tab() const { return QString::fromStdString(tab_); }
  void setTab(const QString& v);
  QString category() const { return QString::fromStdString(category_.value_or("")); }
  void setCategory(const QString& v);
  QString recipe() const { return QString::fromStdString(recipe_); }
  void setRecipe(const QString& v);
  QString addonType() const { return QString::fromStdString(addon_type_.value_or("")); }
  void setAddonType(const QString& v);
  int itemsPage() const { return items_page_; }
  void setItemsPage(int v);
  QString itemsSearch() const { return QString::fromStdString(items_search_); }
  void setItemsSearch(const QString& v);
  QString gridSearch() const { return QString::fromStdString(grid_search_); }
  void setGridSearch(const QString& v);
  int gridPage() const { return grid_page_; }
  void setGridPage(int v);

 signals:
  void stateChanged();

 protected:
  void onScopeChanged() override;

 private:
  MemoValues values() const;
  void restore(const DashMemo& memo);
  void change(const std::function<void()>& apply);

  std::string tab_ = "items";
  std::optional<std::string> category_;
  std::string recipe_ = "all";
  std::optional<std::string> addon_type_;
  int items_page_ = 0;
  std::string items_search_;
  std::string grid_search_;
  int grid_page_ = 0;
  std::unique_ptr<RememberedState> remembered_;
  std::string scope_org_, scope_branch_;
};

}  // namespace palvo::app::menu
