#pragma once
// Opens the kit's dialogs in the window's overlay layer (singleton
// `DashOverlays` of Palvo.Kit). The dialog belongs to the window, not to the
// page that asked, so its answer still reaches the callback after that page
// has gone. Usable from QML and from view-models:
//
//   DashOverlays.confirm(someItem, { title, message, confirmLabel, destructive }, ok => …)
//   DashOverlays.dialog(someItem, contentComponent, { maxWidth }, outcome => …)
//
// UI thread only.

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QMouseEvent>
#include <QQuickItem>
#include <QTouchEvent>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

class QQmlComponent;
class QQmlEngine;
class QJSEngine;
class QQuickWindow;

namespace palvo::kit {

// Whether a kit dialog or panel holds what the user changed since it opened:
// a form of it marked edited, or text typed in it. A press beside it then
// leaves it open rather than losing that work without a word.
bool holdsChanges(const QObject* popup);
// Scrolls every view the item stands in, innermost first, so that the item
// and the ring drawn around it are in sight.
void scrollIntoSight(QQuickItem* item);
// Marks the foot of `view` covered by `row` (a dialog's buttons kept in sight
// over its scrolling body) for `height`; 0 uncovers it.
void keptAtFoot(QQuickItem* view, QQuickItem* row, qreal height);

// Hands a dialog's closedWith(outcome) on to a callback, once, then lets the
// dialog go.
class OverlayRelay : public QObject {
  Q_OBJECT
 public:
  OverlayRelay(QObject* dialog, std::function<void(const QVariant&)> done)
      : QObject(dialog), done_(std::move(done)) {}
 public slots:
  void closedWith(const QVariant& outcome);

 private:
  std::function<void(const QVariant&)> done_;
};

// The keyboard's way through one window's overlays. Every dialog, panel,
// menu and list that takes the focus gives it back, once closed (by Escape,
// a press outside or its own buttons), to the control that had it when it
// opened; when that control has gone with what the overlay changed, to the
// control the overlay it stood in was opened from. And a control reached by
// Tab is scrolled into sight in every view it stands in, so its focus ring
// shows. It also marks a kit dialog typed in (`typed`), and tells each one
// shown, just before a press reaches them, whether a press beside it may
// close it (`pressBesideCloses`). One per window, made on first need and
// kept by the window.
class FocusReturn : public QObject {
  Q_OBJECT

 public:
  static FocusReturn* of(QQuickWindow* window);
  // The last input came from the keyboard: a focus placed now shows its ring.
  bool keyboard() const { return keyboard_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit FocusReturn(QQuickWindow* window);
  void focusMoved();
  void popupClosed(QObject* popup);
  // Before a press: each shown kit dialog closes on a press beside it only
  // while it holds no changes.
  void guardPressBeside();
  // Before a press: every overlay shown takes, as a whole, a press that
  // lands on it, so that none reaches what lies beneath it (see PressCatcher);
  // the overlay it lands on is kept until the press ends.
  void catchPressesIn(const QPointerEvent& press);
  // Before each later step of a press that landed on an overlay: what
  // beneath it watches the press pass (a table's rows do) is let go of it,
  // so that it neither taps nor drags under the overlay. Qt Quick hands a
  // press to every such watcher under the point, over whatever took it.
  void keepPressInOverlay(QPointerEvent& step);
  // Qt Quick's overlay layer watches the window's events too, and takes a
  // press meant for its popups before the watchers set on the window ahead
  // of it see it: this one is set again once the layer comes, to see every
  // press first.
  void watchFirst();
 private slots:
  void onPopupClosed();
  void onPopupShownChanged();

 private:
  struct Opened {
    QPointer<QObject> popup;
    // Where the focus goes back to, nearest first: the control that had it,
    // then the openers of the overlays that control stood in.
    std::vector<QPointer<QQuickItem>> openers;
    // The opener's objectName: a page made anew under the overlay (its
    // address changed as it opened) has the same control by that name.
    QString openerName;
  };
  Opened* opened(const QObject* popup);
  bool usable(const QQuickItem* item) const;
  QQuickItem* named(QQuickItem* under, const QString& name) const;
  // Gives the focus to the control named `name` once there is one, trying
  // `tries` more times a moment apart.
  void returnByName(const QString& name, bool keyboard, int tries, int watch);

  QPointer<QQuickWindow> window_;
  QPointer<QQuickItem> current_;
  // The objectName of the last control outside the overlays that had the focus.
  QString lastStopName_;
  // The last stop itself: a press beside it forgets it and its name.
  QPointer<QQuickItem> lastStop_;
  // The control outside the overlays that Enter or Space was last pressed on.
  QPointer<QQuickItem> pressed_;
  QString pressedName_;
  // The last input came from the keyboard (focus highlights show), and was Tab or Backtab.
  bool keyboard_ = false;
  bool tabbing_ = false;
  int watch_ = 0;
  std::vector<Opened> opened_;
  // The face of the overlay the press under way landed on, if any.
  QPointer<QQuickItem> pressedFace_;
};

// The back of an overlay's face (a dialog, panel, menu, list or calendar):
// a press that lands on the overlay and that none of its own controls took
// for itself ends here, and reaches no control beneath the overlay. One is
// set under the face of every overlay of a window as a press comes
// (FocusReturn), below all it holds. (What only watches a press pass, a tap
// handler as a calendar's day or a table's row is, FocusReturn lets go of.)
class PressCatcher : public QQuickItem {
  Q_OBJECT

 public:
  explicit PressCatcher(QQuickItem* face);

 protected:
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
  void touchEvent(QTouchEvent* event) override { event->accept(); }

 private:
  void follow();
};

// Set in the root of a window: its overlays give the focus back (FocusReturn).
class DashFocusReturnItem : public QQuickItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(DashFocusReturn)

 public:
  explicit DashFocusReturnItem(QQuickItem* parent = nullptr) : QQuickItem(parent) {}

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;
};

class DashOverlays : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // The width the side panels standing open take at the window's end edge
  // (0 when none): the toasts keep clear of them.
  Q_PROPERTY(double panelWidth READ panelWidth NOTIFY panelWidthChanged)
  // Where the header of the page shown ends in its window (its title, its
  // actions and its tabs), 0 when none shows: the toasts start under it, so
  // that none covers the page's buttons and tabs.
  Q_PROPERTY(double headerBottom READ headerBottom NOTIFY headerBottomChanged)
  // Where the header line of the dialogs standing open ends in their window
  // (the line their close mark stands in; the lowest of them, 0 when none):
  // the toasts start under it too, so that none covers a dialog's way out.
  Q_PROPERTY(double dialogHeaderBottom READ dialogHeaderBottom NOTIFY dialogHeaderBottomChanged)
  // The box of the dialogs standing open in their window (the smallest
  // rectangle round all of them; empty when none): the toasts stand clear of
  // it, so that none covers a dialog's control and takes the press meant for it.
  Q_PROPERTY(QRectF dialogBox READ dialogBox NOTIFY dialogBoxChanged)

 public:
  explicit DashOverlays(QQmlEngine* engine, QObject* parent = nullptr);
  static DashOverlays* create(QQmlEngine* engine, QJSEngine* js);

  // A yes/no confirmation; the callback gets true or false (a dismissal is false).
  Q_INVOKABLE QObject* confirm(QQuickItem* from, const QVariantMap& props, const QJSValue& onAnswer = {});
  // A centred dialog holding `content` (created with its `dialog` property set
  // when it has one); the callback gets what the content passed to finish().
  Q_INVOKABLE QObject* dialog(QQuickItem* from, QQmlComponent* content, const QVariantMap& props = {},
                              const QJSValue& onResult = {});
  Q_INVOKABLE QObject* sidePanel(QQuickItem* from, QQmlComponent* content, const QVariantMap& props = {},
                                 const QJSValue& onResult = {});

  // Makes sure the window of `from` gives the focus back from its overlays
  // (FocusReturn); an overlay calls it as it is about to show.
  Q_INVOKABLE void keepFocus(QQuickItem* from);
  // Whether the last input on the window of `from` came from the keyboard:
  // an overlay opened from it puts the focus in with its ring shown, as a
  // Tab would, so a keyboard user sees where they are.
  Q_INVOKABLE bool keyboardLast(QQuickItem* from) const;
  // A dialog or side panel opened or closed over the window of `from`: a
  // reader is told the window's children changed (the page leaves the tree
  // while a modal one stands open, and comes back).
  Q_INVOKABLE void modalChanged(QQuickItem* from);

  // A sheet by its QML address (DashSheetOpener), made on the window of
  // `from` with `props` in the engine's own context, so that it outlives the
  // screen or sheet that asked for it: made in the context of a sheet that
  // then closes and goes, it would no longer answer its own controls. It goes
  // once it has closed. Null when it cannot be made.
  Q_INVOKABLE QObject* makeSheet(const QUrl& source, QQuickItem* from, const QVariantMap& props);

  // C++ callers.
  QObject* confirm(QQuickItem* from, const QVariantMap& props, std::function<void(bool)> onAnswer);

  // A side panel opened (its width) or closed (0).
  Q_INVOKABLE void panelShown(QObject* panel, double width);
  double panelWidth() const;
  // A routed page's header ends at `bottom` in its window (0: it no longer shows).
  Q_INVOKABLE void headerShown(QObject* page, double bottom);
  double headerBottom() const;
  // A dialog's header line ends at `bottom` in its window (0: it no longer shows).
  Q_INVOKABLE void dialogShown(QObject* dialog, double bottom);
  double dialogHeaderBottom() const;
  // A dialog's box in its window while it shows (empty: it no longer shows).
  Q_INVOKABLE void dialogBoxShown(QObject* dialog, const QRectF& box);
  QRectF dialogBox() const;

 signals:
  void panelWidthChanged();
  void headerBottomChanged();
  void dialogHeaderBottomChanged();
  void dialogBoxChanged();

 private slots:
  void forgetGonePanels();
  void forgetGoneHeaders();
  void forgetGoneDialogs();
  void forgetGoneDialogBoxes();

 private:
  using Shown = std::vector<std::pair<QPointer<QObject>, double>>;
  // Keeps `value` as what `owner` shows in `shown` (forgotten at 0, or once
  // the owner has gone without saying so), the one shown last at the end.
  void keepShown(Shown& shown, QObject* owner, double value, void (DashOverlays::*forget)());
  Shown panels_;
  // The pages' headers, the one shown last at the end.
  Shown headers_;
  Shown dialogs_;
  std::vector<std::pair<QPointer<QObject>, QRectF>> dialog_boxes_;
  QObject* open(const char* file, QQuickItem* from, QQmlComponent* content, const QVariantMap& props,
                std::function<void(const QVariant&)> done);
  QPointer<QQmlEngine> engine_;
};

}  // namespace palvo::kit
