#pragma once
// The items tab of the operations report: every menu item sold with its
// quantity, and the add-ons sold with their quantity and revenue, for the
// scope's branch (or every branch) over the scope's period. Each table has its
// own read, so one can fail while the other shows.

#include "operations/ops_data.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

namespace palvo::app::reports {

class OpsItemsModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::RecordListModel* items READ items CONSTANT)
  Q_PROPERTY(palvo::app::RecordListModel* addons READ addons CONSTANT)
  Q_PROPERTY(bool hasItems READ hasItems NOTIFY itemsChanged)
  Q_PROPERTY(QString itemsError READ itemsError NOTIFY itemsChanged)
  Q_PROPERTY(bool hasAddons READ hasAddons NOTIFY addonsChanged)
  Q_PROPERTY(QString addonsError READ addonsError NOTIFY addonsChanged)
  // A read asked again after it failed (the retry spins meanwhile).
  Q_PROPERTY(bool itemsRetrying READ itemsRetrying NOTIFY itemsChanged)
  Q_PROPERTY(bool addonsRetrying READ addonsRetrying NOTIFY addonsChanged)

 public:
  explicit OpsItemsModel(QObject* parent = nullptr);
  RecordListModel* items() { return &items_; }
  RecordListModel* addons() { return &addons_; }
  bool hasItems() const { return has_items_; }
  bool hasAddons() const { return has_addons_; }
  QString itemsError() const { return items_error_; }
  QString addonsError() const { return addons_error_; }
  bool itemsRetrying() const { return items_retrying_; }
  bool addonsRetrying() const { return addons_retrying_; }
  std::string key() const;

  Q_INVOKABLE void retryItems();
  Q_INVOKABLE void retryAddons();

 signals:
  void itemsChanged();
  void addonsChanged();

 protected:
  void attached_once(Container& container) override;
  void reload() override;

 private:
  RecordListModel items_;
  RecordListModel addons_;
  bool has_items_ = false, has_addons_ = false;
  bool items_retrying_ = false, addons_retrying_ = false;
  QString items_error_, addons_error_;
};

}  // namespace palvo::app::reports
