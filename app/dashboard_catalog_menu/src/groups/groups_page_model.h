#pragma once
// The modifier groups page: the groups that add-ons belong to, in their order,
// with their pick, effect, option count and where-used badges; reordering
// (written one group at a time, shown at once, and finished even when the page
// closes meanwhile) and deleting. Editing is gated by "menu.items.edit".

#include "shared/menu_screen_model.h"

#include "palvo/api/menu_api.h"

#include <QVariantList>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::menu {

class GroupsPageModel : public MenuScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY rowsChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY rowsChanged)
  // A reorder is being written: the move buttons wait.
  Q_PROPERTY(bool reordering READ reordering NOTIFY rowsChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)

 public:
  explicit GroupsPageModel(QObject* parent = nullptr);

  QVariantList rows() const { return rows_; }
  bool empty() const { return loaded() && shown().empty(); }
  bool loaded() const { return loaded_.has_value(); }
  bool reordering() const { return reordering_; }
  bool canEdit() const { return can(caps::kItemsEdit); }

  // Moves the row at `from` to `to` and writes the new order.
  Q_INVOKABLE void move(int from, int to);
  Q_INVOKABLE void remove(const QString& id);
  Q_INVOKABLE void retry();
  // Intent on "new", a row's name or its edit button: the editor opens on
  // read data (the ingredients, groups, categories and, for a group, the
  // items it is used on, for their size labels).
  Q_INVOKABLE void warmEditor(const QString& groupId);
  // Intent on a row's where-used link: the organisation's items.
  Q_INVOKABLE void warmUsage();
  // The group's name in the current language (the delete question names it).
  Q_INVOKABLE QString shownNameOf(const QString& id) const;
  // The listed group's record as JSON text ("" when it is not listed), handed
  // to the editor it opens.
  Q_INVOKABLE QString groupRecord(const QString& id) const;

 signals:
  void rowsChanged();

 protected:
  void reload() override;

 private:
  const std::vector<api::GroupOut>& shown() const;
  void rebuild();

  std::optional<std::vector<api::GroupOut>> loaded_;
  std::optional<std::vector<api::GroupOut>> optimistic_;
  bool reordering_ = false;
  std::map<std::string, size_t> used_;
  std::set<std::string> followed_;
  QVariantList rows_;
};

}  // namespace palvo::app::menu
