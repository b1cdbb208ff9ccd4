#pragma once
// The earning items card (programmes that count visits): the menu items that
// earn in the scope (all of them while the list is empty), edited as rows and
// saved whole. A branch without a list of its own follows the organisation's.

#include "loyalty_items.h"
#include "palvo/api/loyalty_api.h"
#include "palvo/api/menu_api.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>

namespace palvo::app::settings {

class LoyaltyEarningModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  // [{id, name}] in row order.
  Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
  // The list has not arrived yet (a read that failed first shows an empty list).
  Q_PROPERTY(bool awaiting READ awaiting NOTIFY itemsChanged)
  Q_PROPERTY(bool inherited READ inherited NOTIFY itemsChanged)
  Q_PROPERTY(bool changed READ changed NOTIFY itemsChanged)
  Q_PROPERTY(QVariantList pickerOptions READ pickerOptions NOTIFY itemsChanged)
  Q_PROPERTY(QString picked READ picked NOTIFY itemsChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)

 public:
  explicit LoyaltyEarningModel(QObject* parent = nullptr) : ScreenModel(parent) {}
  QVariantList items() const;
  bool awaiting() const { return awaiting_; }
  bool inherited() const { return list_ && list_->inherited && !branch().empty(); }
  bool changed() const { return earning_changed(rows_, list_ ? list_->items : std::vector<api::EarningItem>{}); }
  QVariantList pickerOptions() const;
  QString picked() const { return QString::fromStdString(picked_); }
  bool canEdit() const { return can("loyalty.use"); }

  Q_INVOKABLE void pick(const QString& menuItemId);
  Q_INVOKABLE void add();
  // The row at `index`.
  Q_INVOKABLE void remove(int index);
  Q_INVOKABLE void discard();
  Q_INVOKABLE bool save();

  const std::vector<EarningRow>& rows() const { return rows_; }
  const std::optional<api::EarningItemList>& list() const { return list_; }

 signals:
  void itemsChanged();

 protected:
  void reload() override;

 private:
  void take(const api::EarningItemList& list);
  std::optional<api::EarningItemList> list_;
  std::vector<EarningRow> rows_;
  std::optional<std::vector<api::MenuItem>> menu_;
  bool awaiting_ = true;
  // Set by a successful save: the next list read replaces the rows.
  bool just_saved_ = false;
  std::string picked_;
  std::string scope_;
};

}  // namespace palvo::app::settings
