#pragma once
// The page a page host lets go is deleted once the next page has been drawn
// and the window holds still, not before the next page's first frame.
// Deleting a page with tables and charts takes about as long as a frame;
// done at once it held the next page back by that much on every change of
// page. The loader has already cut the page off (its bindings stopped, out
// of the scene, hidden) when it asks for the deletion, so keeping it a
// moment longer shows nothing and runs nothing.
//
// `item` follows the loader's item: when it changes, the item before it is
// held until the window has drawn no frame for kStill (at most kLongest),
// then deleted. A page let go while an earlier one is still held deletes the
// earlier at once, so at most one page waits. The script engine's garbage
// is collected with it, unless the next page is already on its way.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class QQuickItem;
class QQuickWindow;

namespace palvo::app::shell {

class DashPageRetirer : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged)
  // Whether a page let go still waits to be deleted (for tests).
  Q_PROPERTY(bool holding READ holding NOTIFY holdingChanged)

 public:
  // How long the window holds still before the page goes, and the longest a
  // page is held while the window keeps drawing.
  static constexpr std::chrono::milliseconds kStill{50};
  static constexpr std::chrono::milliseconds kLongest{1000};

  explicit DashPageRetirer(QObject* parent = nullptr);
  ~DashPageRetirer() override;

  QQuickItem* item() const { return item_; }
  void setItem(QQuickItem* item);
  bool holding() const { return !held_.isNull(); }

 signals:
  void itemChanged();
  void holdingChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void hold(QQuickItem* page);
  enum class Collect { Nothing, Garbage };
  void release(Collect collect);

  QPointer<QQuickItem> item_;
  QPointer<QQuickItem> held_;
  // The window the next page is drawn in, and whether its deletion is due.
  QPointer<QQuickWindow> window_;
  QMetaObject::Connection swapped_;
  QTimer still_;
  QTimer longest_;
};

}  // namespace palvo::app::shell
