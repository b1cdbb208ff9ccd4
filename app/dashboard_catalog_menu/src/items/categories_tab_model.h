#pragma once
// The categories tab: the organisation's menu categories as editable cards,
// searched and paged (24 a page) here, and the reorder mode, which shows every
// category and saves each move as the complete new order.
//
// Reorder requests never overlap: while one is in flight, later moves only
// change the order shown, and the latest order is sent when it ends, so the
// service always ends with the order the user sees.

#include "shared/menu_screen_model.h"

#include "palvo/app/scaffold/list_screen_model.h"
#include "palvo/app/scaffold/record_list_model.h"

#include <QPointer>
#include <QVariant>
#include <optional>
#include <vector>

namespace palvo::app::menu {

class CategoriesTabModel : public MenuScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(bool reordering READ reordering WRITE setReordering NOTIFY reorderingChanged)
  Q_PROPERTY(bool committing READ committing NOTIFY committingChanged)
  Q_PROPERTY(bool canReorder READ canReorder NOTIFY rowsChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY rowsChanged)
  // Every category loaded (the tab's count), whatever the search.
  Q_PROPERTY(int total READ total NOTIFY rowsChanged)
  // The search and page of the cards; a new search returns to the first page.
  // With a grid share they are that list's (the add-ons' on the menu screen),
  // so both tabs show, and remember, one search and one page.
  Q_PROPERTY(palvo::app::ListScreenModel* gridShare READ gridShare WRITE setGridShare NOTIFY queryChanged)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY queryChanged)
  Q_PROPERTY(int page READ page WRITE setPage NOTIFY queryChanged)
  // The page shown: the page asked for, kept within the pages there are.
  Q_PROPERTY(int shownPage READ shownPage NOTIFY rowsChanged)
  Q_PROPERTY(int pageCount READ pageCount NOTIFY rowsChanged)

 public:
  explicit CategoriesTabModel(QObject* parent = nullptr);

  RecordListModel* rows() { return &rows_; }
  bool reordering() const { return reordering_; }
  void setReordering(bool on);
  bool committing() const { return in_flight_; }
  bool canReorder() const { return order_.size() >= 2 && can(caps::kCategoriesEdit); }
  // Nothing to show: no category, or none the search finds.
  bool empty() const { return rows_.count() == 0; }
  int total() const { return static_cast<int>(order_.size()); }
  ListScreenModel* gridShare() const { return share_; }
  void setGridShare(ListScreenModel* share);
  QString search() const { return share_ ? share_->search() : search_; }
  void setSearch(const QString& text);
  int page() const { return share_ ? share_->page() : page_; }
  void setPage(int index);
  int shownPage() const { return shown_page_; }
  int pageCount() const { return page_count_; }
  const std::vector<api::Category>& order() const { return order_; }

  // Moves the row at `from` to `to` (ignored outside the list) and saves the order.
  Q_INVOKABLE void move(int from, int to);
  // One edited card field: "name" (text) or "is_active" (boolean).
  Q_INVOKABLE void commit(const QString& id, const QString& field, const QVariant& value);
  // After the user confirmed the delete.
  Q_INVOKABLE void remove(const QString& id);
  // The shown name of a category, for the delete confirmation.
  Q_INVOKABLE QString shownNameOf(const QString& id) const;
  Q_INVOKABLE void retry();
  // Intent on the tab: the categories.
  Q_INVOKABLE void warm();

 signals:
  void reorderingChanged();
  void committingChanged();
  void rowsChanged();
  void queryChanged();

 protected:
  void reload() override;

 private:
  void show(std::vector<api::Category> order);
  void rebuild_rows();
  void send_order();

  RecordListModel rows_;
  std::vector<api::Category> given_;  // the list last read from the service
  std::vector<api::Category> order_;  // the list shown
  bool reordering_ = false;
  bool in_flight_ = false;
  bool order_pending_ = false;  // the user moved rows while a request was in flight
  QPointer<ListScreenModel> share_;
  QMetaObject::Connection share_followed_;
  QString search_;
  int page_ = 0;
  int shown_page_ = 0;
  int page_count_ = 0;
};

}  // namespace palvo::app::menu
