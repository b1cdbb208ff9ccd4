#pragma once
// The window as a screen reader is handed it. While a kit dialog or side
// panel stands open (modal: the page under it takes no input), the window's
// children are what its overlay shows (the dialog, and the toasts over it),
// not the page it covers, so a reader neither reads nor moves into the page.
// Otherwise they are the window's accessible items, as Qt Quick hands them.
//
// Installed once, for every Qt Quick window of the program, as the window's
// overlays are first used (FocusReturn).

#include <QAccessibleObject>
#include <QPointer>

class QQuickItem;
class QQuickWindow;

namespace palvo::kit {

class WindowAccessible : public QAccessibleObject {
 public:
  explicit WindowAccessible(QQuickWindow* window);
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int index) const override;
  int childCount() const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* focusChild() const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessible::Role role() const override { return QAccessible::Window; }
  QAccessible::State state() const override;
  QRect rect() const override;
  QString text(QAccessible::Text t) const override;

  // The accessible items a reader is handed as the window's children now.
  QList<QQuickItem*> children() const;

 private:
  QQuickWindow* quickWindow() const;
};

// Installs the interface's factory (once).
void installWindowAccessible();
// Whether a kit dialog or side panel stands open in the window.
bool modalShown(const QQuickWindow* window);
// Tells a reader the window's children changed (a dialog opened or closed).
void announceWindowChildren(QQuickWindow* window);
// The frame a kit popover shows itself in reads as the popover's
// `readerRole` says (installed with the kit's accessibility).
void installPopoverAccessible();

}  // namespace palvo::kit
