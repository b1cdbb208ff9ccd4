#pragma once
// Where the keyboard goes in the application's frame, for the frame and
// pages that ask (through the Kit singleton):
//
//   - the start of a region: its first heading (a page's title, which a
//     screen reader then reads out as the page's name), else its first Tab
//     stop;
//   - a region's own stop: its chosen entry (the sidebar's current page),
//     else its first Tab stop, for F6 and Shift+F6 between the regions;
//   - a window's focus kept: when the control that had the keyboard goes
//     (a row approved and gone, a button hidden or disabled by its own
//     press, a list made anew), the keyboard moves to the control of its
//     name made in its place, else to the next Tab stop of the part of the
//     window it stood in, not back to nothing, the window's first stop or
//     another part of the window; never onto a control that removes or
//     undoes something;
//   - a list of tabs that stand for pages: a page opened from one of them
//     while the keyboard stood in the list takes the keyboard on the same
//     list of the new page (its chosen tab), not at its title, so that the
//     arrows go on from page to page as they go between one page's tabs;
//   - the keyboard highlight: whether the keyboard (not a pointer) was used
//     last, so that a focus the frame gives (a page's title as the page
//     opens) shows its ring to a keyboard user only.

#include <QList>
#include <QObject>

class QQuickItem;
class QQuickWindow;

namespace palvo::kit {

// The first heading under `region` in reading order, else its first Tab
// stop; none when it holds neither (or they are not shown).
QQuickItem* regionStart(QQuickItem* region);
// The first Tab stop under `region` in reading order that is shown and acts.
QQuickItem* firstStop(QQuickItem* region);
// Puts the keyboard at `region`'s start: what it found there.
enum class RegionStart { None, Stop, Heading };
RegionStart focusRegionStart(QQuickItem* region);
// The stop F6 gives a region: its chosen entry (a selected one that takes
// the focus), else its first Tab stop.
QQuickItem* regionStop(QQuickItem* region);
// Moves the keyboard to the next region (`forward`) or the previous one
// from the region that holds it (from the first or last when none does);
// regions that are hidden or hold no stop are passed. Whether it moved.
bool cycleRegions(const QList<QQuickItem*>& regions, bool forward);
// Keeps `window`'s keyboard on a control when the one that had it goes.
void keepFocus(QQuickWindow* window);
// Called by a list of tabs as one of its tabs opens another page: when the
// keyboard stands in the list, the next page's list of the same name takes it.
void carryFocus(QQuickItem* tabs);
// Puts the keyboard on the list carried from the page before, under
// `region`, on its chosen tab (else its first); whether it did. What was
// carried is dropped either way: it holds for one page's opening.
bool focusCarried(QQuickItem* region);
// The keyboard highlight of the application's windows: on from a key press,
// off from a press of a mouse, a finger or a pen; off before either.
class KeyboardHighlight : public QObject {
  Q_OBJECT
 public:
  static KeyboardHighlight& instance();
  bool on() const { return on_; }
  void set(bool on);
  // Whether the last key pressed sends what was typed (Enter, Return), where
  // any other key goes on typing or moving in it.
  bool lastKeySends() const { return lastKeySends_; }
 signals:
  void changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool on_ = false;
  bool lastKeySends_ = false;
};
// Whether the keyboard stands on `item` by a choice of the frame's though it
// is no Tab stop: a heading (a page's title) it was put on.
bool onReadingStart(const QQuickItem* item);
// Whether a control's press removes or undoes something, as its look says:
// a destructive or danger-outlined button, an action marked `danger`; or as
// it is marked `undoes` (a reopen of what was just approved).
bool destructive(const QQuickItem* item);

}  // namespace palvo::kit
