#pragma once
// Where a modifier group is used: every menu item of the organisation with a
// mark on those that use the group. Changing the marks and applying attaches
// the group to the newly marked items and detaches it from the others, one
// item after another, each by rewriting that item's whole list of groups.

#include "shared/menu_screen_model.h"

#include <QVariantList>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::menu {

// The organisation's menu items, keyed by organisation id.
extern FutureProvider<std::vector<api::MenuItem>> groupOrgItemsProvider;

// An item's groups written back in their order, with or without `group`
// (appended last when attaching one the item lacks).
std::vector<api::GroupAttachInput> rewrite_attachments(const std::vector<api::ModifierGroupOut>& current,
                                                       const api::GroupOut& group, bool attach);

class GroupUsageModel : public MenuScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString groupId READ groupId NOTIFY rowsChanged)
  Q_PROPERTY(QString title READ title NOTIFY rowsChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY rowsChanged)
  // [{id, name, selected, inactive, usage}] of the items the search shows.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
  // "loading", "failed" or "ready".
  Q_PROPERTY(QString state READ state NOTIFY rowsChanged)
  // Why the item list failed, and whether it is being read again.
  Q_PROPERTY(QString itemsError READ itemsError NOTIFY rowsChanged)
  Q_PROPERTY(bool itemsRetrying READ itemsRetrying NOTIFY rowsChanged)
  Q_PROPERTY(bool changed READ changed NOTIFY rowsChanged)
  Q_PROPERTY(bool applying READ applying NOTIFY rowsChanged)
  Q_PROPERTY(bool readOnly READ readOnly NOTIFY permissionsChanged)

 public:
  explicit GroupUsageModel(QObject* parent = nullptr) : MenuScreenModel(parent) {}
  QString groupId() const { return QString::fromStdString(group_ ? group_->id : ""); }
  QString title() const;
  QString query() const { return query_; }
  void setQuery(const QString& q);
  QVariantList rows() const;
  QString state() const;
  QString itemsError() const { return items_error_; }
  bool itemsRetrying() const { return items_retrying_; }
  bool changed() const;
  bool applying() const { return applying_; }
  bool readOnly() const { return !can(caps::kItemsEdit); }

  // Starts on the group `id` of the organisation's groups.
  Q_INVOKABLE void start(const QString& id);
  Q_INVOKABLE void toggle(const QString& itemId);
  Q_INVOKABLE void apply();
  // Reads the organisation's items again after their first read failed.
  Q_INVOKABLE void retryItems();

 signals:
  void rowsChanged();
  // Every change was written: the dialog closes.
  void applied();

 protected:
  void reload() override;

 private:
  std::string group_id_;
  std::optional<api::GroupOut> group_;
  std::optional<std::vector<api::GroupUsageItem>> usage_;
  std::optional<std::vector<api::MenuItem>> items_;
  bool items_failed_ = false;
  bool items_retrying_ = false;
  QString items_error_;
  std::vector<std::string> selected_;
  QString query_;
  bool applying_ = false;
};

}  // namespace palvo::app::menu
