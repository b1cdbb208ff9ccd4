#pragma once
// `PlaceInView` (Palvo.Kit): where an item stands in a scrolling view's
// content, and whether that place is final. The positioners between them lay
// out in the window's polish pass, inner ones first, so until the last of
// them has laid out the place read from their children's positions is where
// the item stood before (a page's header above it not yet counted). What
// judges the item's content to be in sight waits for `known`.
//
//   PlaceInView { id: place; item: cards; view: page }
//   DashLater { view: place.known ? page : null; viewTop: place.top + y }

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace palvo::kit {

class PlaceInView : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged)
  Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
  // The item's top in the view's content.
  Q_PROPERTY(qreal top READ top NOTIFY topChanged)
  // True while neither the item nor any positioner it stands in up to the
  // view's content waits to lay out again.
  Q_PROPERTY(bool known READ known NOTIFY knownChanged)

 public:
  explicit PlaceInView(QObject* parent = nullptr);
  QQuickItem* item() const { return item_; }
  void setItem(QQuickItem* item);
  QQuickItem* view() const { return view_; }
  void setView(QQuickItem* view);
  qreal top() const { return top_; }
  bool known() const { return known_; }

 signals:
  void itemChanged();
  void viewChanged();
  void topChanged();
  void knownChanged();

 private Q_SLOTS:
  // Follows the chain from the item up to the view's content again.
  void rebind();
  void reread();

 private:
  QQuickItem* content() const;
  QPointer<QQuickItem> item_;
  QPointer<QQuickItem> view_;
  qreal top_ = 0;
  bool known_ = false;
  bool reading_ = false;
  bool again_ = false;
  std::vector<QMetaObject::Connection> chain_;
};

}  // namespace palvo::kit
