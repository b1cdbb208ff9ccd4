// The kit's accessible interfaces (see kit_accessible.h). They derive from
// Qt Quick's own reading of an item (QAccessibleQuickItem, a private class
// of Qt Quick that its library exports), so that the item's place in the
// tree, its bounds and its text stay Qt's, and they change only what the
// attached object of this Qt cannot say.

#include "palvo/app/kit/kit_accessible.h"

#include "kit_controls.h"
#include "kit_object.h"
#include "kit_parts.h"
#include "live_region.h"
#include "reader_sight.h"
#include "table_cell.h"

#include "palvo/app/format/number.h"

#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickaccessibleattached_p.h>
#include <QtQuick/private/qquickitem_p.h>

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QCoreApplication>
#include <QHash>
#include <QJSValue>
#include <QMetaMethod>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace palvo::kit {

QString plainWords(QString text) {
  text.removeIf([](QChar c) {
    const char16_t u = c.unicode();
    return u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
  });
  return text;
}

QString wordsShown(const QQuickItem* text) {
  if (text == nullptr || !text->inherits("QQuickText")) return {};
  const QString raw = text->property("text").toString();
  // QQuickText's formats: PlainText 0, RichText 1, AutoText 2, MarkdownText 3, StyledText 4.
  const int format = text->property("textFormat").toInt();
  if (format == 0 || (format == 2 && !Qt::mightBeRichText(raw))) return raw;
  if (format == 3) {
    QTextDocument document;
    document.setMarkdown(raw);
    return document.toPlainText();
  }
  return QTextDocumentFragment::fromHtml(raw).toPlainText();
}

// Named, not anonymous: this file is compiled in one unit with others.
namespace kit_a11y {

bool hasProperty(const QObject* object, const char* name) {
  return object->metaObject()->indexOfProperty(name) >= 0;
}

// Whether a reading stands off its window: where one that shows nowhere
// stands (nowhereOnScreen), past every edge of it.
bool standsOffWindow(const QAccessibleInterface* reading) {
  const QWindow* window = reading->window();
  const QRect at = reading->rect();
  return window != nullptr && !at.isEmpty() && !QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).intersects(at);
}

// A reading whose name and description are plain words (plainWords): the
// marks the pages put around a figure or a name, so that it is drawn in its
// own direction, are no characters a braille display or a search by name
// should meet. What a box holds (its value and text) stays as it is. One
// that stands off its window (wholly out of sight) is off screen, whatever
// its own reading of its states says (a reading of a flag alone, with no
// attached properties, says nothing of where it stands).
template <class Reading>
class PlainWords final : public Reading {
 public:
  using Reading::Reading;
  using Reading::text;
  QString text(QAccessible::Text kind) const override {
    const QString said = Reading::text(kind);
    return kind == QAccessible::Name || kind == QAccessible::Description ? plainWords(said) : said;
  }
  QAccessible::State state() const override {
    QAccessible::State s = Reading::state();
    if (standsOffWindow(this)) s.offscreen = true;
    return s;
  }
};

// What a reading shows as its text, for a reader that reads a line by its
// text rather than by its name (a review of the screen, a reading of the
// whole window, a braille line): a label's words are its name (a figure read
// "Caption: value", a row read as one line), which Qt Quick's reading gives no
// text but for a field's document; a progress bar's are what it measures with
// its percent, or a review says only "progress bar 61 percent"; a row of a
// list that takes no press (a branch's rank, orders and revenue) and a
// table's cell are their names, or a review says only what they hold (a
// branch's bar, a till's "Open the other till" without its status). Nothing
// for anything else, which keeps Qt's own text.
QString shownText(const QAccessibleInterface* reading) {
  const QString name = reading->text(QAccessible::Name).trimmed();
  switch (reading->role()) {
    case QAccessible::StaticText:
      return name;
    case QAccessible::ListItem:
      return reading->state().focusable ? QString() : name;
    case QAccessible::Cell:
      return name;
    case QAccessible::ProgressBar: {
      auto* item = qobject_cast<QQuickItem*>(reading->object());
      EngineParts* parts = item ? partsOf(item) : nullptr;
      if (item == nullptr || parts == nullptr || parts->kit == nullptr) return name;
      const QString percent = parts->kit->percent(item->property("percentDone").toDouble() / 100.0);
      if (name.isEmpty()) return percent;
      return parts->kit->text(QStringLiteral("common.captioned"),
                              {{QStringLiteral("label"), name}, {QStringLiteral("value"), percent}});
    }
    default:
      return {};
  }
}

// A reading whose text interface holds what it shows (shownText) when Qt's
// own holds none: a label, a progress bar, a row of a list or a table's cell
// not backed by a document. Each character stands at its share of the item's
// width, from the side its words start at, so a review that places words by
// where they are drawn finds them on the item's line.
template <class Reading>
class ShownAsText : public Reading {
 public:
  using Reading::Reading;
  using Reading::text;

  bool own() const { return this->textDocument() == nullptr && !shownText(this).isEmpty(); }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface && own()) return static_cast<QAccessibleTextInterface*>(this);
    return Reading::interface_cast(t);
  }
  QString text(int start, int end) const override {
    if (!own()) return QAccessibleQuickItem::text(start, end);
    const QString words = shownText(this);
    if (end < 0 || end > words.size()) end = int(words.size());
    start = std::clamp(start, 0, end);
    return words.mid(start, end - start);
  }
  int characterCount() const override {
    return own() ? int(shownText(this).size()) : Reading::characterCount();
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return own() ? QAccessibleTextInterface::textBeforeOffset(offset, type, start, end)
                 : Reading::textBeforeOffset(offset, type, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return own() ? QAccessibleTextInterface::textAfterOffset(offset, type, start, end)
                 : Reading::textAfterOffset(offset, type, start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return own() ? QAccessibleTextInterface::textAtOffset(offset, type, start, end)
                 : Reading::textAtOffset(offset, type, start, end);
  }
  // One run of no attributes of its own (an empty run at every offset left a
  // reader that goes through the runs with nothing to say).
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    if (!own()) return Reading::attributes(offset, startOffset, endOffset);
    const int count = characterCount();
    if (offset >= 0 && offset < count) {
      *startOffset = 0;
      *endOffset = count;
    } else {
      *startOffset = *endOffset = std::clamp(offset, 0, count);
    }
    return {};
  }
  QRect characterRect(int offset) const override {
    if (!own()) return Reading::characterRect(offset);
    const QRect box = this->rect();
    const int count = characterCount();
    if (box.isEmpty() || count <= 0 || offset < 0 || offset >= count) return {};
    const int from = box.width() * offset / count, to = box.width() * (offset + 1) / count;
    const bool fromRight = shownText(this).isRightToLeft();
    const int x = fromRight ? box.right() + 1 - to : box.left() + from;
    return QRect(x, box.top(), std::max(1, to - from), box.height());
  }
  int offsetAtPoint(const QPoint& point) const override {
    if (!own()) return Reading::offsetAtPoint(point);
    const QRect box = this->rect();
    const int count = characterCount();
    if (!box.contains(point) || count <= 0) return -1;
    const int along = shownText(this).isRightToLeft() ? box.right() - point.x() : point.x() - box.left();
    return std::clamp(along * count / std::max(1, box.width()), 0, count - 1);
  }
};

// A QML DashPressable: the kit's templated button, known by its properties.
bool isQmlPressable(const QObject* object) {
  return object->inherits("QQuickAbstractButton") && hasProperty(object, "announceAsButton") &&
         hasProperty(object, "expandable");
}

QString kitText(const QObject* item, const char* key) {
  EngineParts* parts = partsOf(item);
  return parts && parts->kit ? parts->kit->text(QString::fromLatin1(key), {}) : QString();
}

// What a kit line beside `at` whose `field` it is (DashFieldError) says of
// what `at` holds: its error while it shows one, else its notice (a value
// saved elsewhere while the form stood open), which is no fault but is news
// of the value all the same.
QString errorLineFor(const QQuickItem* at) {
  const QQuickItem* parent = at->parentItem();
  if (parent == nullptr) return {};
  for (const auto siblings = parent->childItems(); const QQuickItem* line : siblings) {
    if (!hasProperty(line, "kitFieldError") || line->property("field").value<QQuickItem*>() != at) continue;
    if (line->property("showing").toBool()) return line->property("error").toString().trimmed();
    if (const QString notice = line->property("notice").toString().trimmed(); !notice.isEmpty()) return notice;
  }
  return {};
}

// The error of the field an input stands in (or the notice of its line), or
// nothing: the kit's error line that speaks of it (a number box's own, a
// price cell's, a form field's), else the message of the form field it stands
// in while it is invalid (a DashFormField is known by its properties).
QString fieldError(const QQuickItem* input) {
  int depth = 0;
  for (const QQuickItem* at = input ? input->parentItem() : nullptr; at != nullptr && depth < 8;
       at = at->parentItem(), ++depth) {
    if (const QString said = errorLineFor(at); !said.isEmpty()) return said;
    if (hasProperty(at, "validator") && hasProperty(at, "message") && hasProperty(at, "invalid"))
      return at->property("invalid").toBool() ? at->property("message").toString().trimmed() : QString();
  }
  return {};
}

// Whether a control stands inside a kit text box (its clear or show mark): it
// is the box's accessory, not the field's input, so the field's error is the
// box's to say.
bool insideTextBox(const QQuickItem* control) {
  int depth = 0;
  for (const QQuickItem* at = control ? control->parentItem() : nullptr; at != nullptr && depth < 8;
       at = at->parentItem(), ++depth)
    if (hasProperty(at, "trailingItem")) return true;
  return false;
}

// A role the page gave the control itself (its own `Accessible.role`), or
// none: Qt's templated buttons set theirs to a push button as accessibility
// starts, which is not a choice of the page.
QAccessible::Role pageRole(const QQuickItem* item) {
  const QQuickAccessibleAttached* attached = QQuickAccessibleAttached::attachedProperties(item);
  const QAccessible::Role role = attached ? attached->role() : QAccessible::NoRole;
  return role == QAccessible::Button ? QAccessible::NoRole : role;
}

// Whether the page marked a kit control checkable itself (its own
// `Accessible.checkable`: a button the page uses as a toggle), and so checked.
bool pageChecks(const QQuickItem* item, bool* checked) {
  const QQuickAccessibleAttached* attached = QQuickAccessibleAttached::attachedProperties(item);
  if (attached == nullptr || !attached->checkable()) return false;
  *checked = attached->checked();
  return true;
}

// Tells a reader what it would otherwise miss of a control it reads: a
// control that stops or starts taking presses (disabled on the bus), and the
// focused control opening or shutting what it shows (this Qt sends a reader
// no change of either state, so the change is said). Made with the control's
// interface, when a reader first asks about it, and gone with the control.
class Follower : public QObject {
  Q_OBJECT

 public:
  explicit Follower(QQuickItem* item) : QObject(item), item_(item) {
    follow("interactiveChanged()", "onInteractive()");
    follow("expandedChanged()", "onExpanded()");
    follow("checkedChanged()", "onChecked()");
  }

 private slots:
  void onInteractive() {
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(item_, changed);
    QAccessible::updateAccessibility(&event);
  }
  void onExpanded() {
    if (!item_->hasActiveFocus()) return;
    const bool open = item_->property("expanded").toBool();
    // What a kit popover opens from says nothing as the popover opens: the
    // popover takes the keyboard at once, and a reader reads it as it comes.
    if (open && item_->property("kitOpenerOf").value<QObject*>() != nullptr) return;
    announce(item_, kitText(item_, open ? "common.expanded" : "common.collapsed"));
  }
  // A check item of a menu toggled where the keyboard stands (Space, the
  // menu kept open): a reader is sent the change of its state, but says
  // nothing of it on a menu item (this Qt has no check menu item for it to
  // say it of), so the new state is said, with the item's name (a column
  // shown or hidden: "Phone: Checked").
  void onChecked() {
    if (!item_->hasActiveFocus()) return;
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(item_);
    if (read == nullptr || read->role() != QAccessible::MenuItem || !read->state().checkable) return;
    const QString state = kitText(item_, read->state().checked ? "common.checked" : "common.notChecked");
    const QString name = read->text(QAccessible::Name).trimmed();
    EngineParts* parts = partsOf(item_);
    announce(item_, name.isEmpty() || parts == nullptr || parts->kit == nullptr
                        ? state
                        : parts->kit->text(QStringLiteral("common.captioned"),
                                           {{QStringLiteral("label"), name}, {QStringLiteral("value"), state}}));
  }

 private:
  void follow(const char* signal, const char* slot) {
    const int from = item_->metaObject()->indexOfSignal(signal);
    const int to = metaObject()->indexOfSlot(slot);
    if (from >= 0 && to >= 0) connect(item_, item_->metaObject()->method(from), this, metaObject()->method(to));
  }
  QQuickItem* item_;
};

// The cell of a table row's trailing controls that holds `item`, or none.
QAccessibleInterface* slotCellHolding(const QQuickItem* item);

// A kit control (read as one, not as the group of what it holds).
bool isReadAsControl(const QQuickItem* item);

// Where an item of a window that shows nowhere stands on the bus: one pixel
// just outside the window's corner, off screen. Not no place at all: the
// bridge offers a reader an object's place only while it has a size, and a
// reader keeps the parts it was first offered, so an item first read out of
// sight (below the fold, its section still hidden) was never placed by a
// review of the screen once it came into sight.
QRect nowhereOnScreen(const QQuickItem* item) {
  const QQuickWindow* window = item ? item->window() : nullptr;
  if (window == nullptr) return {};
  return QRect(window->mapToGlobal(QPoint(0, 0)) - QPoint(2, 2), QSize(1, 1));
}

// The part of `scene` (an item's rectangle in the scene) that shows through
// the items around it that clip (a list scrolled, a table's columns), in the
// screen's coordinates: an entry half scrolled out stands on the bus where it
// shows, not past its list's edge; one wholly out (or hidden), nowhere.
QRect shownOnScreen(const QQuickItem* item, const QRect& screen) {
  if (item == nullptr || item->window() == nullptr) return screen;
  if (screen.isEmpty()) return nowhereOnScreen(item);
  QRect shown = screen;
  for (const QQuickItem* at = item->parentItem(); at != nullptr && !shown.isEmpty(); at = at->parentItem())
    if (at->clip()) {
      const QRectF clip = at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
      shown &= QRect(item->window()->mapToGlobal(clip.topLeft().toPoint()), clip.size().toSize());
    }
  return shown.isEmpty() ? nowhereOnScreen(item) : shown;
}

// The reading of a kit pressable, whichever kind it is.
class PressableAccessible : public QAccessibleQuickItem {
 public:
  explicit PressableAccessible(QQuickItem* item) : QAccessibleQuickItem(item) {}

  QRect rect() const override { return shownOnScreen(item(), QAccessibleQuickItem::rect()); }

  // A row's trailing control stands in the row's cell of those controls.
  QAccessibleInterface* parent() const override {
    if (QAccessibleInterface* slot = slotCellHolding(item())) return slot;
    return QAccessibleQuickItem::parent();
  }

  // A button the page made a toggle reads as one, with its checked state: a
  // check box (the bus has no toggle button of Qt's to read it as).
  QAccessible::Role role() const override {
    const QAccessible::Role own = pageRole(item());
    if (own != QAccessible::NoRole) return own;
    const QAccessible::Role kind = reading().role;
    bool checked = false;
    return kind == QAccessible::Button && pageChecks(item(), &checked) ? QAccessible::CheckBox : kind;
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleQuickItem::state();
    AccessibleReading r = reading();
    bool pageChecked = false;
    if (pageChecks(item(), &pageChecked)) {
      r.checkable = true;
      r.checked = pageChecked;
    }
    s.checkable = r.checkable;
    s.checked = r.checkable && r.checked;
    s.checkStateMixed = r.checkable && r.mixed;
    s.expandable = r.expandable;
    s.expanded = r.expandable && r.expanded;
    s.collapsed = r.expandable && !r.expanded;
    s.selected = s.selected || r.selected;
    s.busy = r.busy;
    if (r.control) {
      const bool acts = interactive();
      s.focusable = acts;
      // Busy is not disabled: the press waits for the work under way.
      if (!acts && !r.busy) s.disabled = true;
    } else {
      s.focusable = false;
    }
    return s;
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) {
      const QString name = reading().name;
      if (!name.isEmpty()) return name;
    } else if (kind == QAccessible::Description) {
      const QString description = reading().description;
      if (!description.isEmpty()) return description;
      const QString own = QAccessibleQuickItem::text(kind);
      return own.isEmpty() && !insideTextBox(item()) ? fieldError(item()) : own;
    }
    return QAccessibleQuickItem::text(kind);
  }

  QStringList actionNames() const override {
    QStringList actions;
    const AccessibleReading r = reading();
    if (!r.control || !interactive()) return actions;
    bool pageChecked = false;
    if (r.checkable || pageChecks(item(), &pageChecked)) actions << QAccessibleActionInterface::toggleAction();
    actions << QAccessibleActionInterface::pressAction();
    if (item()->activeFocusOnTab()) actions << QAccessibleActionInterface::setFocusAction();
    return actions;
  }

  void doAction(const QString& action) override {
    if (action == QAccessibleActionInterface::setFocusAction()) {
      item()->forceActiveFocus(Qt::OtherFocusReason);
    } else if (action == QAccessibleActionInterface::pressAction() ||
               action == QAccessibleActionInterface::toggleAction()) {
      if (interactive()) press();
    }
  }

 protected:
  virtual AccessibleReading reading() const = 0;
  virtual bool interactive() const = 0;
  virtual void press() = 0;
};

// A C++ kit control: it says what it reads as.
class KitControlAccessible : public PressableAccessible {
 public:
  explicit KitControlAccessible(KitPressable* control) : PressableAccessible(control), control_(control) {
    new Follower(control);
  }

 protected:
  AccessibleReading reading() const override { return control_ ? control_->reading() : AccessibleReading{}; }
  bool interactive() const override { return control_ && control_->interactive(); }
  void press() override {
    if (control_) control_->activate();
  }

 private:
  QPointer<KitPressable> control_;
};

// A QML DashPressable, read from its properties.
class QmlPressableAccessible : public PressableAccessible {
 public:
  explicit QmlPressableAccessible(QQuickItem* item) : PressableAccessible(item) { new Follower(item); }

 protected:
  AccessibleReading reading() const override {
    const QQuickItem* o = item();
    AccessibleReading r;
    const bool checks = o->property("announceChecked").toBool() || o->property("checkable").toBool();
    r.role = checks ? QAccessible::CheckBox : o->property("announceAsButton").toBool() ? QAccessible::Button
                                                                                      : QAccessible::Pane;
    if (const int own = o->property("readerRole").toInt(); own != 0) r.role = static_cast<QAccessible::Role>(own);
    // Words read as words (a row that takes no press) are no control either.
    r.control = r.role != QAccessible::Pane && r.role != QAccessible::StaticText;
    r.checkable = checks;
    r.checked = o->property("checked").toBool();
    r.mixed = o->property("mixed").toBool();
    r.expandable = o->property("expandable").toBool();
    r.expanded = o->property("expanded").toBool();
    r.selected = o->property("selected").toBool();
    r.busy = o->property("loading").toBool();
    // The name is the page's (its Accessible.name, the semantic label unless it set another).
    return r;
  }
  bool interactive() const override { return item()->property("interactive").toBool(); }
  void press() override { QMetaObject::invokeMethod(item(), "activate"); }
};

// The DashTextInput a text box stands in, or none. Looked up at each reading:
// a box's reading is first asked for while the box is being made, before it
// stands in its input.
QQuickItem* textInputOf(const QQuickItem* text) {
  int depth = 0;
  for (QQuickItem* at = text->parentItem(); at != nullptr && depth < 4; at = at->parentItem(), ++depth) {
    if (hasProperty(at, "obscure") && hasProperty(at, "semanticLabel") && hasProperty(at, "refused")) return at;
  }
  return nullptr;
}

// A text box, of a DashTextInput or of a page: while its DashTextInput hides
// its text, a password field whose text reads as one mark per character;
// the error of the form field around it as its description.
class TextBoxAccessible : public QAccessibleQuickItem {
 public:
  explicit TextBoxAccessible(QQuickItem* text) : QAccessibleQuickItem(text) {}

  bool hidden() const {
    const QQuickItem* box = textInputOf(item());
    return box && box->property("obscure").toBool();
  }

  QAccessible::Role role() const override {
    const QAccessible::Role own = QAccessibleQuickItem::role();
    return own == QAccessible::Client ? QAccessible::EditableText : own;
  }

  // A hidden text is drawn transparent under the box's dots, and Qt gives a
  // transparent item no bounds: the field stands where its box shows it. A
  // text longer than its box (a long paste in a note) is scrolled within
  // it: the field stands where the box shows it, not where its whole text
  // would run to, so a press at its place lands in it.
  QRect rect() const override {
    const QQuickItem* text = item();
    QQuickWindow* window = text->window();
    if (!hidden() || window == nullptr || !text->isVisible()) return shownOnScreen(text, QAccessibleQuickItem::rect());
    const QRectF scene = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
    return shownOnScreen(text, QRect(window->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize()));
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleQuickItem::state();
    s.passwordEdit = hidden();
    // A hidden text is drawn transparent under the box's dots: the field
    // shows whenever its box does.
    if (s.passwordEdit && item()->isVisible() && item()->window() && item()->window()->isVisible()) {
      s.invisible = false;
      s.offscreen = !viewRect().intersects(rect());
    }
    s.editable = !item()->property("readOnly").toBool();
    if (const QQuickItem* box = textInputOf(item()); box && !box->isEnabled()) {
      s.disabled = true;
      s.focusable = false;
    }
    return s;
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value && hidden()) return masked(0, -1);
    if (kind == QAccessible::Description) {
      const QString own = QAccessibleQuickItem::text(kind);
      const QString error = fieldError(item());
      // The field's line shows what the box says of its text (DashFormField
      // joins them), so it is read once; its own words say more than the
      // box's mark of a refusal.
      if (own.isEmpty() || own == error || (!error.isEmpty() && error.contains(own)) ||
          (!error.isEmpty() && own == kitText(item(), "inputs.notAccepted")))
        return error;
      return error.isEmpty() ? own : error + QStringLiteral(". ") + own;
    }
    return QAccessibleQuickItem::text(kind);
  }

  // A break between lines reads as one, not as the document's paragraph mark.
  QString text(int start, int end) const override {
    if (hidden()) return masked(start, end);
    QString said = QAccessibleQuickItem::text(start, end);
    said.replace(QChar::ParagraphSeparator, u'\n');
    return said;
  }
  // The text is one run, with no attributes of its own. Qt Quick's reading
  // answers an empty run at every offset, and a reader that goes through a
  // line's runs (for their language) before speaking it then said nothing of
  // what a field holds as it came to it, only its name and role.
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    const int count = characterCount();
    if (offset >= 0 && offset < count) {
      *startOffset = 0;
      *endOffset = count;
    } else {
      *startOffset = *endOffset = std::clamp(offset, 0, count);
    }
    return {};
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return hidden() ? QAccessibleTextInterface::textBeforeOffset(offset, type, start, end)
                    : QAccessibleQuickItem::textBeforeOffset(offset, type, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return hidden() ? QAccessibleTextInterface::textAfterOffset(offset, type, start, end)
                    : QAccessibleQuickItem::textAfterOffset(offset, type, start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return hidden() ? QAccessibleTextInterface::textAtOffset(offset, type, start, end)
                    : QAccessibleQuickItem::textAtOffset(offset, type, start, end);
  }

 private:
  QString masked(int start, int end) const {
    const int count = characterCount();
    if (end < 0 || end > count) end = count;
    start = std::clamp(start, 0, end);
    return QString(end - start, QChar(0x2022));
  }
};

// A progress reading (an item with `percentDone`): its value from 0 to 100.
class ProgressAccessible : public QAccessibleQuickItem {
 public:
  using QAccessibleQuickItem::QAccessibleQuickItem;
  QAccessible::Role role() const override { return QAccessible::ProgressBar; }
  QRect rect() const override { return shownOnScreen(item(), QAccessibleQuickItem::rect()); }
  QVariant currentValue() const override { return item()->property("percentDone"); }
  QVariant maximumValue() const override { return 100; }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 1; }
  void setCurrentValue(const QVariant&) override {}
  QStringList actionNames() const override { return {}; }
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleQuickItem::interface_cast(t);
  }
};

// The data table's grid (a TableView over the kit's table model) reads as a
// table of its shown rows and visible columns; its cells are the cells the
// grid has made (those in sight), each with its row, its column and the
// column's header. A pressable table's row is reached through its keyboard
// stop, which stands for the row's first cell.
DashTableModel* tableModelOf(const QQuickItem* grid) {
  return grid ? qobject_cast<DashTableModel*>(grid->property("model").value<QObject*>()) : nullptr;
}

// The grid a cell stands in (its parent is the grid's content).
QQuickItem* gridOfCell(const QQuickItem* cell) {
  QQuickItem* content = cell ? cell->parentItem() : nullptr;
  return content ? content->parentItem() : nullptr;
}

QList<DashTableCellItem*> cellsOf(const QQuickItem* grid) {
  QList<DashTableCellItem*> out;
  auto* content = grid ? grid->property("contentItem").value<QQuickItem*>() : nullptr;
  const DashTableModel* model = tableModelOf(grid);
  if (content == nullptr || model == nullptr) return out;
  for (const auto children = content->childItems(); QQuickItem* child : children) {
    auto* cell = qobject_cast<DashTableCellItem*>(child);
    if (cell && cell->isVisible() && cell->shownRow() >= 0 && cell->shownRow() < model->shownCount() &&
        cell->logicalColumn() >= 0)
      out << cell;
  }
  std::sort(out.begin(), out.end(), [](const DashTableCellItem* a, const DashTableCellItem* b) {
    return std::pair(a->shownRow(), a->logicalColumn()) < std::pair(b->shownRow(), b->logicalColumn());
  });
  return out;
}

// What stands for a cell in the table: its row's keyboard stop for a
// pressable row's first cell, the cell itself otherwise.
QQuickItem* standIn(DashTableCellItem* cell) {
  if (DashTableRowFocusItem* stop = cell->rowFocus()) return stop;
  // The stop the arrows put over the cell, while it stands.
  if (DashTableRowFocusItem* stop = cell->cellFocus()) return stop;
  return cell;
}

class TableAccessible;

// The items a reader meets under `item`, as Qt Quick's reading finds them:
// each accessible item, or, in place of one that is not, what it holds.
void collectReadChildren(QQuickItem* item, QList<QQuickItem*>& out) {
  for (const auto children = item->childItems(); QQuickItem* child : children) {
    if (QQuickItemPrivate::get(child)->isAccessible) out << child;
    else collectReadChildren(child, out);
  }
}

// The heading a table or a chart stands under, when the page gives it no
// name: going out from it, part by part, the nearest heading that stands
// before it among what its part holds, or the heading its part opens with
// (a card's title, a section's, the page's), never one that opens another
// part standing before it (the delivery cards' section before the orders'
// table); not past the page or the dialog it stands in.
QString headingBefore(const QQuickItem* item) {
  const auto heading = [](const QQuickItem* at) -> QString {
    const QQuickAccessibleAttached* attached = QQuickAccessibleAttached::attachedProperties(at);
    if (!attached || attached->role() != QAccessible::Heading || !at->isVisible()) return {};
    return attached->name().trimmed();
  };
  // The first shown thing `at` holds in reading order, when it is a heading.
  const std::function<QString(const QQuickItem*)> opensWith = [&](const QQuickItem* at) -> QString {
    if (!at->isVisible()) return {};
    if (QString words = heading(at); !words.isEmpty()) return words;
    for (const auto children = at->childItems(); const QQuickItem* child : children) {
      if (!child->isVisible() || child->width() <= 0 || child->height() <= 0) continue;
      return opensWith(child);
    }
    return {};
  };
  const QQuickItem* inner = item;
  for (const QQuickItem* part = item ? item->parentItem() : nullptr; part != nullptr;
       inner = part, part = part->parentItem()) {
    const auto children = part->childItems();
    const qsizetype at = children.indexOf(const_cast<QQuickItem*>(inner));
    const QQuickItem* first = nullptr;
    for (const QQuickItem* child : children)
      if (child->isVisible() && child->width() > 0 && child->height() > 0) {
        first = child;
        break;
      }
    for (qsizetype i = at - 1; i >= 0; --i) {
      const QQuickItem* before = children.at(i);
      if (QString words = heading(before); !words.isEmpty()) return words;
      if (before == first)
        if (QString words = opensWith(before); !words.isEmpty()) return words;
    }
    if (part->inherits("QQuickPopupItem") || part->property("startsAtHeading").toBool()) break;
  }
  return {};
}

// A reading of something an item draws itself (a column's header, a
// chart's point): no item of its own, a child of its holder's reading, kept
// by that reading (which deletes it when it goes), valid while the item that
// draws it stands.
class DrawnPartAccessible : public QAccessibleInterface {
 public:
  DrawnPartAccessible(QAccessibleInterface* holder, QQuickItem* drawer) : holder_(holder), drawer_(drawer) {}
  bool isValid() const override { return !drawer_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return drawer_ ? drawer_->window() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return holder_; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return {}; }
  QAccessible::State state() const override { return {}; }

 protected:
  QAccessibleInterface* holder_;
  QPointer<QQuickItem> drawer_;
};

// A column's header: the header row draws its labels itself, so the header
// cells are interfaces of the table's own, kept with it.
class HeaderCellAccessible : public DrawnPartAccessible, public QAccessibleTableCellInterface {
 public:
  HeaderCellAccessible(QAccessibleInterface* table, QQuickItem* grid, int column)
      : DrawnPartAccessible(table, grid), column_(column) {}
  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name) return {};
    const DashTableModel* model = tableModelOf(drawer_);
    const QVariantList columns = model ? model->visibleColumns() : QVariantList();
    // The rows' trailing controls stand in a column of their own, unlabelled on screen.
    if (column_ == columns.size()) return kitText(drawer_, "common.actions");
    if (column_ >= columns.size()) return {};
    // A column whose header shows no words (a column of check boxes or of
    // marks) is read by the name the page gives it: a reader moving along a
    // row hears what each cell is, and a header with no name says nothing.
    const QVariantMap column = columns.at(column_).toMap();
    const QString label = column.value(QStringLiteral("label")).toString();
    return label.trimmed().isEmpty() ? column.value(QStringLiteral("semanticLabel")).toString() : label;
  }
  QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
  }
  bool isSelected() const override { return false; }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return -1; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return holder_; }

 private:
  int column_;
};

// What a reader meets under `root`, leaving out what stands in `left`.
QList<QQuickItem*> readChildrenOutside(QQuickItem* root, const QQuickItem* left) {
  QList<QQuickItem*> items;
  if (root == nullptr) return items;
  collectReadChildren(root, items);
  if (left != nullptr) items.removeIf([left](const QQuickItem* i) { return i == left || left->isAncestorOf(i); });
  return items;
}

// A row's trailing controls: a cell of a column of their own after the
// row's last (unlabelled on screen; its header reads "Actions"), holding
// what the row's slot shows. Kept by the table's reading.
class SlotCellAccessible : public DrawnPartAccessible, public QAccessibleTableCellInterface {
 public:
  SlotCellAccessible(QAccessibleInterface* table, QQuickItem* slot, DashTableCellItem* cell)
      : DrawnPartAccessible(table, slot), cell_(cell) {}
  bool isValid() const override { return !drawer_.isNull() && !cell_.isNull() && cell_->slotItem() == drawer_; }
  QList<QQuickItem*> items() const {
    QList<QQuickItem*> out;
    if (!drawer_) return out;
    if (QQuickItemPrivate::get(drawer_)->isAccessible) out << drawer_.data();
    else collectReadChildren(drawer_, out);
    return out;
  }
  int childCount() const override { return int(items().size()); }
  QAccessibleInterface* child(int index) const override {
    const auto list = items();
    return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list.at(index)) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return int(items().indexOf(qobject_cast<QQuickItem*>(child->object())));
  }
  // What it shows: its controls' names.
  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name) return {};
    QStringList names;
    for (QQuickItem* i : items())
      if (QAccessibleInterface* read = QAccessible::queryAccessibleInterface(i)) {
        const QString name = read->text(QAccessible::Name).trimmed();
        if (!name.isEmpty() && !read->state().invisible) names << name;
      }
    return names.join(QStringLiteral(", "));
  }
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QRect rect() const override {
    QQuickItem* slot = drawer_;
    if (!slot || !slot->window()) return {};
    const QRectF scene = slot->mapRectToScene(QRectF(0, 0, slot->width(), slot->height()));
    return shownOnScreen(slot, QRect(slot->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize()));
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.invisible = !drawer_ || !drawer_->isVisible();
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
  }
  bool isSelected() const override { return false; }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override;
  int rowIndex() const override { return cell_ ? cell_->shownRow() : -1; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return holder_; }

 private:
  QPointer<DashTableCellItem> cell_;
};

// A cell of a row in sight that the grid has not made, its column scrolled
// out of the table's sight to the side: read by its column's text (the row's
// trailing controls by their column's name), standing nowhere on screen, so
// that a row holds as many cells as the table says it has columns. It reads
// as shown with its row: a reader says a row by the cells that show, and
// would otherwise say a row of fewer cells than the table said it has. Kept
// by the table's reading.
class OffSightCellAccessible : public DrawnPartAccessible, public QAccessibleTableCellInterface {
 public:
  OffSightCellAccessible(QAccessibleInterface* table, QQuickItem* grid, int row, int column)
      : DrawnPartAccessible(table, grid), row_(row), column_(column) {}
  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name) return {};
    const DashTableModel* model = tableModelOf(drawer_);
    if (model == nullptr) return {};
    if (column_ > model->lastColumn()) return kitText(drawer_, "common.actions");
    return model->shownCellText(column_, row_);
  }
  QAccessible::Role role() const override { return QAccessible::Cell; }
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
  }
  bool isSelected() const override { return false; }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return holder_; }

 private:
  int row_;
  int column_;
};

class TableAccessible : public QAccessibleQuickItem, public QAccessibleTableInterface {
 public:
  explicit TableAccessible(QQuickItem* grid) : QAccessibleQuickItem(grid) {}
  ~TableAccessible() override {
    for (QAccessible::Id id : headers_) QAccessible::deleteAccessibleInterface(id);
    for (QAccessible::Id id : slots_) QAccessible::deleteAccessibleInterface(id);
    for (QAccessible::Id id : offSight_) QAccessible::deleteAccessibleInterface(id);
  }

  DashTableModel* model() const { return tableModelOf(item()); }

  QAccessible::Role role() const override { return model() ? QAccessible::Table : QAccessibleQuickItem::role(); }
  // Where it shows: a table half scrolled out of its page stands within the page.
  QRect rect() const override { return shownOnScreen(item(), QAccessibleQuickItem::rect()); }

  // Named by the page (the table's `semanticLabel`), else by the heading it stands under.
  QString text(QAccessible::Text kind) const override {
    const QString own = QAccessibleQuickItem::text(kind);
    if (kind != QAccessible::Name || !own.isEmpty() || !model()) return own;
    for (const QQuickItem* at = item()->parentItem(); at != nullptr; at = at->parentItem()) {
      if (!hasProperty(at, "rowsPressable") || !hasProperty(at, "semanticLabel")) continue;
      const QString given = at->property("semanticLabel").toString().trimmed();
      return given.isEmpty() ? headingBefore(at) : given;
    }
    return headingBefore(item());
  }

  // The columns shown, and after them the rows' trailing controls when the rows have them.
  int dataColumns() const {
    const DashTableModel* m = model();
    return m ? int(m->visibleColumns().size()) : 0;
  }
  // Every row ends in its trailing controls when the table gives rows some,
  // whether or not the grid has made the row's last cell.
  bool hasSlots() const {
    const DashTableModel* m = model();
    return m && m->trailing() != nullptr && m->lastColumn() >= 0;
  }
  QAccessibleInterface* offSight(int row, int column) const {
    const quint64 key = (quint64(quint32(row)) << 32) | quint32(column);
    auto it = offSight_.constFind(key);
    if (it == offSight_.constEnd()) {
      auto* iface = new PlainWords<OffSightCellAccessible>(const_cast<TableAccessible*>(this), item(), row, column);
      it = offSight_.insert(key, QAccessible::registerAccessibleInterface(iface));
    }
    return QAccessible::accessibleInterface(it.value());
  }

  QAccessibleInterface* slotCell(DashTableCellItem* cell) const {
    QQuickItem* slot = cell ? cell->slotItem() : nullptr;
    if (slot == nullptr) return nullptr;
    for (auto it = slots_.begin(); it != slots_.end();) {
      QAccessibleInterface* kept = QAccessible::accessibleInterface(it.value());
      if (kept == nullptr || !kept->isValid()) {
        if (kept) QAccessible::deleteAccessibleInterface(it.value());
        it = slots_.erase(it);
      } else {
        ++it;
      }
    }
    auto it = slots_.constFind(slot);
    if (it == slots_.constEnd()) {
      auto* iface = new PlainWords<SlotCellAccessible>(const_cast<TableAccessible*>(this), slot, cell);
      it = slots_.insert(slot, QAccessible::registerAccessibleInterface(iface));
    }
    return QAccessible::accessibleInterface(it.value());
  }

  // The cells of the rows in sight, every column of each: those the grid
  // made, and in place of the others (scrolled out to the side) their
  // readings by their columns' texts.
  QList<QAccessibleInterface*> cellInterfaces() const {
    QList<QAccessibleInterface*> out;
    const int data = dataColumns();
    const bool withSlot = hasSlots();
    const QList<DashTableCellItem*> cells = cellsOf(item());
    for (qsizetype i = 0; i < cells.size();) {
      const int row = cells.at(i)->shownRow();
      QList<QAccessibleInterface*> line(data + (withSlot ? 1 : 0), nullptr);
      for (; i < cells.size() && cells.at(i)->shownRow() == row; ++i) {
        DashTableCellItem* cell = cells.at(i);
        if (cell->logicalColumn() < data) line[cell->logicalColumn()] = QAccessible::queryAccessibleInterface(standIn(cell));
        if (withSlot && cell->slotItem()) line[data] = slotCell(cell);
      }
      for (int column = 0; column < line.size(); ++column) out << (line.at(column) ? line.at(column) : offSight(row, column));
    }
    return out;
  }

  int childCount() const override { return model() ? int(cellInterfaces().size()) : QAccessibleQuickItem::childCount(); }
  QAccessibleInterface* child(int index) const override {
    if (!model()) return QAccessibleQuickItem::child(index);
    const auto cells = cellInterfaces();
    return index >= 0 && index < cells.size() ? cells.at(index) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!model()) return QAccessibleQuickItem::indexOfChild(child);
    return int(cellInterfaces().indexOf(const_cast<QAccessibleInterface*>(child)));
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface && model()) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleQuickItem::interface_cast(t);
  }

  QAccessibleInterface* header(int column) const {
    if (column < 0 || column >= columnCount()) return nullptr;
    auto it = headers_.constFind(column);
    if (it == headers_.constEnd()) {
      auto* iface = new PlainWords<HeaderCellAccessible>(const_cast<TableAccessible*>(this), item(), column);
      it = headers_.insert(column, QAccessible::registerAccessibleInterface(iface));
    }
    return QAccessible::accessibleInterface(it.value());
  }

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    const int data = dataColumns();
    bool inSight = false;
    for (DashTableCellItem* cell : cellsOf(item())) {
      if (cell->shownRow() != row) continue;
      inSight = true;
      if (column == data && cell->slotItem()) return slotCell(cell);
      if (cell->logicalColumn() == column) return QAccessible::queryAccessibleInterface(standIn(cell));
    }
    return inSight && column >= 0 && column < columnCount() ? offSight(row, column) : nullptr;
  }
  int selectedCellCount() const override { return 0; }
  QList<QAccessibleInterface*> selectedCells() const override { return {}; }
  QString columnDescription(int column) const override {
    QAccessibleInterface* h = header(column);
    return h ? h->text(QAccessible::Name) : QString();
  }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return int(selectedRows().size()); }
  int columnCount() const override { return dataColumns() + (hasSlots() ? 1 : 0); }
  int rowCount() const override {
    const DashTableModel* m = model();
    return m ? m->shownCount() : 0;
  }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override {
    const DashTableModel* m = model();
    return m && m->activeRow() >= 0 ? QList<int>{m->activeRow()} : QList<int>{};
  }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override { return selectedRows().contains(row); }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  mutable QHash<int, QAccessible::Id> headers_;
  mutable QHash<const QQuickItem*, QAccessible::Id> slots_;
  mutable QHash<quint64, QAccessible::Id> offSight_;
};

QList<QAccessibleInterface*> OffSightCellAccessible::columnHeaderCells() const {
  auto* t = dynamic_cast<TableAccessible*>(holder_);
  QAccessibleInterface* h = t ? t->header(column_) : nullptr;
  return h ? QList<QAccessibleInterface*>{h} : QList<QAccessibleInterface*>{};
}

// The table's reading of the grid a cell stands in (the grid is the cell's parent in the tree).
TableAccessible* tableOf(const QQuickItem* cell) {
  QQuickItem* grid = gridOfCell(cell);
  return grid && tableModelOf(grid) ? dynamic_cast<TableAccessible*>(QAccessible::queryAccessibleInterface(grid))
                                    : nullptr;
}

QList<QAccessibleInterface*> SlotCellAccessible::columnHeaderCells() const {
  auto* t = dynamic_cast<TableAccessible*>(holder_);
  QAccessibleInterface* h = t ? t->header(columnIndex()) : nullptr;
  return h ? QList<QAccessibleInterface*>{h} : QList<QAccessibleInterface*>{};
}

int SlotCellAccessible::columnIndex() const {
  auto* t = dynamic_cast<TableAccessible*>(holder_);
  return t ? t->dataColumns() : -1;
}

QAccessibleInterface* slotCellHolding(const QQuickItem* item) {
  for (const QQuickItem* p = item ? item->parentItem() : nullptr; p != nullptr; p = p->parentItem()) {
    const auto* cell = qobject_cast<const DashTableCellItem*>(p);
    if (cell == nullptr) continue;
    const QQuickItem* slot = cell->slotItem();
    if (slot == nullptr || !(slot == item || slot->isAncestorOf(item))) return nullptr;
    // A control in the slot's group stands in the group (its reading parent).
    if (slot != item && !isReadAsControl(slot)) return nullptr;
    TableAccessible* t = tableOf(cell);
    return t ? t->slotCell(const_cast<DashTableCellItem*>(cell)) : nullptr;
  }
  return nullptr;
}

// The controls of a row's trailing slot, read as one group (Qt's filler,
// which readers pass over as context) named with their names in the order
// they stand and Tab goes through them. A reader that gathers the parts of
// a cell to say it (Orca gathers them into a set, in no order) meets one
// part with its words in order.
class SlotGroupAccessible : public QAccessibleQuickItem {
 public:
  using QAccessibleQuickItem::QAccessibleQuickItem;
  QAccessible::Role role() const override { return QAccessible::Client; }
  QAccessibleInterface* parent() const override {
    if (QAccessibleInterface* slot = slotCellHolding(item())) return slot;
    return QAccessibleQuickItem::parent();
  }
  QRect rect() const override { return shownOnScreen(item(), QAccessibleQuickItem::rect()); }
  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name) return {};
    QList<QQuickItem*> items;
    collectReadChildren(item(), items);
    QStringList names;
    for (QQuickItem* i : items)
      if (QAccessibleInterface* read = QAccessible::queryAccessibleInterface(i)) {
        const QString name = read->text(QAccessible::Name).trimmed();
        if (!name.isEmpty() && !read->state().invisible) names << name;
      }
    return names.join(QStringLiteral(", "));
  }
  QStringList actionNames() const override { return {}; }
};

// What a table's cell tells of its place: its row and column, its column's header.
class CellPlace : public QAccessibleTableCellInterface {
 public:
  bool isSelected() const override {
    const DashTableCellItem* c = cell();
    const DashTableModel* model = c ? c->rows() : nullptr;
    return model && model->activeRow() == c->shownRow();
  }
  QList<QAccessibleInterface*> columnHeaderCells() const override {
    TableAccessible* t = placeTable();
    QAccessibleInterface* h = t ? t->header(columnIndex()) : nullptr;
    return h ? QList<QAccessibleInterface*>{h} : QList<QAccessibleInterface*>{};
  }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return cell() ? cell()->logicalColumn() : -1; }
  int rowIndex() const override { return cell() ? cell()->shownRow() : -1; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return placeTable(); }

 protected:
  virtual DashTableCellItem* cell() const = 0;
  TableAccessible* placeTable() const { return cell() ? tableOf(cell()) : nullptr; }
};

// A cell of the grid: its column's text, with the controls its view holds.
class TableCellAccessible : public QAccessibleQuickItem, public CellPlace {
 public:
  explicit TableCellAccessible(DashTableCellItem* cell) : QAccessibleQuickItem(cell), cell_(cell) {}
  QAccessible::Role role() const override { return placeTable() ? QAccessible::Cell : QAccessibleQuickItem::role(); }
  // Where it shows: a column scrolled half out of the table stands within it.
  QRect rect() const override { return shownOnScreen(item(), QAccessibleQuickItem::rect()); }
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && cell_) {
      const QString own = QAccessibleQuickItem::text(kind);
      return own.isEmpty() ? cell_->shownText() : own;
    }
    return QAccessibleQuickItem::text(kind);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleQuickItem::state();
    s.selected = s.selected || isSelected();
    return s;
  }
  QAccessibleInterface* parent() const override {
    if (TableAccessible* t = placeTable()) return t;
    return QAccessibleQuickItem::parent();
  }
  // What its view holds, the row's trailing controls left to their own cell.
  int childCount() const override { return int(readChildrenOutside(cell_, cell_ ? cell_->slotItem() : nullptr).size()); }
  QAccessibleInterface* child(int index) const override {
    const auto items = readChildrenOutside(cell_, cell_ ? cell_->slotItem() : nullptr);
    return index >= 0 && index < items.size() ? QAccessible::queryAccessibleInterface(items.at(index)) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return int(readChildrenOutside(cell_, cell_ ? cell_->slotItem() : nullptr)
                   .indexOf(qobject_cast<QQuickItem*>(child->object())));
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableCellInterface && placeTable()) return static_cast<QAccessibleTableCellInterface*>(this);
    return QAccessibleQuickItem::interface_cast(t);
  }
  QStringList actionNames() const override { return {}; }

 protected:
  DashTableCellItem* cell() const override { return cell_; }

 private:
  QPointer<DashTableCellItem> cell_;
};

// A pressable row's keyboard stop: the row's first cell, named by the row,
// which a press opens; the first cell's controls stand in it.
class RowStopAccessible : public PressableAccessible, public CellPlace {
 public:
  explicit RowStopAccessible(DashTableRowFocusItem* stop) : PressableAccessible(stop), stop_(stop) {
    new Follower(stop);
  }
  QAccessible::Role role() const override { return placeTable() ? QAccessible::Cell : QAccessible::Button; }
  QAccessibleInterface* parent() const override {
    if (TableAccessible* t = placeTable()) return t;
    return PressableAccessible::parent();
  }
  // The row's stop reads as its first cell: the row's name, and what else
  // that cell shows under it (a person's job title under the name).
  QString text(QAccessible::Text kind) const override {
    const QString own = PressableAccessible::text(kind);
    const DashTableCellItem* c = cell();
    if (kind != QAccessible::Name || c == nullptr || !stop_ || stop_->overCell() || !placeTable()) return own;
    const QString column = c->display(), shown = c->shownText();
    // The page draws the cell with words other than its column's text (a
    // date drawn from the time it sorts by): the row reads as those words,
    // unless the page names its rows itself.
    const bool pageNames = c->rows() && c->rows()->rowLabel().isCallable();
    if (!pageNames && !column.isEmpty() && !shown.trimmed().isEmpty() && !shown.startsWith(column)) return shown;
    if (column.isEmpty() || shown.size() <= column.size() || !shown.startsWith(column) || own.contains(shown)) return own;
    return own + shown.mid(column.size());
  }
  // Where its cell is drawn: the stop spans the whole row for its ring (past
  // the table's edge when the columns scroll), but reads as the first cell.
  QRect rect() const override {
    const DashTableCellItem* c = cell();
    if (c == nullptr || c->window() == nullptr || !placeTable()) return PressableAccessible::rect();
    const QRectF scene = c->mapRectToScene(QRectF(0, 0, c->width(), c->height()));
    return shownOnScreen(c, QRect(c->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize()));
  }
  int childCount() const override { return int(cellChildren().size()); }
  QAccessibleInterface* child(int index) const override {
    const auto items = cellChildren();
    return index >= 0 && index < items.size() ? QAccessible::queryAccessibleInterface(items.at(index)) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return int(cellChildren().indexOf(qobject_cast<QQuickItem*>(child->object())));
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableCellInterface && placeTable()) return static_cast<QAccessibleTableCellInterface*>(this);
    return PressableAccessible::interface_cast(t);
  }
  // A row that takes no press offers a reader only the keyboard's move there.
  QStringList actionNames() const override {
    QStringList actions = PressableAccessible::actionNames();
    if (stop_ && !stop_->opensRow()) actions.removeAll(QAccessibleActionInterface::pressAction());
    return actions;
  }

 protected:
  AccessibleReading reading() const override { return stop_ ? stop_->reading() : AccessibleReading{}; }
  bool interactive() const override { return stop_ && stop_->interactive(); }
  void press() override {
    if (stop_ && stop_->opensRow()) stop_->activate();
  }
  DashTableCellItem* cell() const override {
    return stop_ ? qobject_cast<DashTableCellItem*>(stop_->parentItem()) : nullptr;
  }

 private:
  // The controls the first cell's view holds. What it holds that is words
  // alone, read already in the stop's name (a delivery's channel beside its
  // number), is no part of it of its own: a reader that says a cell by what
  // it holds said the channel alone, the order's number lost.
  QList<QQuickItem*> cellChildren() const {
    DashTableCellItem* c = cell();
    if (c == nullptr) return {};
    QList<QQuickItem*> items = readChildrenOutside(c, c->slotItem());
    items.removeAll(stop_.data());
    const QString name = text(QAccessible::Name);
    items.removeIf([&name](QQuickItem* part) {
      if (isReadAsControl(part)) return false;
      QAccessibleInterface* read = QAccessible::queryAccessibleInterface(part);
      if (read == nullptr || read->role() != QAccessible::StaticText || read->childCount() > 0) return false;
      const QString words = read->text(QAccessible::Name).trimmed();
      return !words.isEmpty() && name.contains(words);
    });
    return items;
  }
  QPointer<DashTableRowFocusItem> stop_;
};

// The kit's charts read as charts of their points: each category of a trend
// (its label and every series' value there) or each share of a donut (its
// label and value) is a point of its own, named with the words the chart's
// tooltip or legend shows, so a reader goes through them as a list. A painted
// chart of another area reads so too when it names its points itself: one
// point for each of its `labels`, named by its `pointReading(index)`.
bool readsItsPoints(const QObject* paint) {
  return paint->inherits("palvo::kit::PaintedFace") &&
         paint->metaObject()->indexOfMethod("pointReading(int)") >= 0 && hasProperty(paint, "labels");
}

QString chartText(QQuickItem* paint, const char* formatter, double value) {
  // The chart's own formatter, on the chart item the paint stands in.
  for (QQuickItem* at = paint ? paint->parentItem() : nullptr; at != nullptr; at = at->parentItem()) {
    if (!hasProperty(at, formatter)) continue;
    QJSValue format = at->property(formatter).value<QJSValue>();
    if (format.isCallable()) return format.call({QJSValue(value)}).toString();
    break;
  }
  return QString::fromStdString(app::plain_decimal(value));
}

class ChartPointAccessible : public DrawnPartAccessible {
 public:
  ChartPointAccessible(QAccessibleInterface* chart, QQuickItem* paint, int index)
      : DrawnPartAccessible(chart, paint), index_(index) {}
  QString text(QAccessible::Text kind) const override;
  QAccessible::Role role() const override { return QAccessible::ListItem; }

 private:
  int index_;
};

QString ChartPointAccessible::text(QAccessible::Text kind) const {
  QQuickItem* paint = drawer_;
  if (kind != QAccessible::Name || !paint) return {};
  if (readsItsPoints(paint)) {
    QString said;
    QMetaObject::invokeMethod(paint, "pointReading", Q_RETURN_ARG(QString, said), Q_ARG(int, index_));
    return said;
  }
  if (paint->inherits("palvo::kit::LineChartPaint")) {
    const QString label = paint->property("labels").toStringList().value(index_);
    QVariantList values;
    QMetaObject::invokeMethod(paint, "valuesAt", Q_RETURN_ARG(QVariantList, values), Q_ARG(int, index_));
    QStringList parts;
    for (const QVariant& v : values) {
      const QVariantMap m = v.toMap();
      const QString value = chartText(paint, "tipFormat", m.value(QStringLiteral("value")).toDouble());
      const QString name = m.value(QStringLiteral("name")).toString();
      parts << (name.isEmpty() ? value : name + QStringLiteral(" ") + value);
    }
    return parts.isEmpty() ? label : label + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
  }
  // A slice with the share its page shows beside it (a legend's percent) reads with it too.
  const QVariantMap slice = paint->property("slices").toList().value(index_).toMap();
  const QString said = slice.value(QStringLiteral("label")).toString() + QStringLiteral(": ") +
                       chartText(paint, "format", slice.value(QStringLiteral("value")).toDouble());
  const QString share = slice.value(QStringLiteral("share")).toString();
  return share.isEmpty() ? said : said + kitText(paint, "common.listSeparator") + share;
}

class ChartAccessible : public QAccessibleQuickItem {
 public:
  explicit ChartAccessible(QQuickItem* paint) : QAccessibleQuickItem(paint) {}
  ~ChartAccessible() override {
    for (QAccessible::Id id : points_) QAccessible::deleteAccessibleInterface(id);
  }
  QAccessible::Role role() const override { return QAccessible::Chart; }
  QRect rect() const override { return shownOnScreen(item(), QAccessibleQuickItem::rect()); }
  // Named by the page, else by the heading it stands under (its card's title).
  QString text(QAccessible::Text kind) const override {
    const QString own = QAccessibleQuickItem::text(kind);
    return kind == QAccessible::Name && own.isEmpty() ? headingBefore(item()) : own;
  }
  int count() const {
    if (item()->inherits("palvo::kit::LineChartPaint") || readsItsPoints(item()))
      return int(item()->property("labels").toStringList().size());
    return int(item()->property("slices").toList().size());
  }
  int childCount() const override { return count(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= count()) return nullptr;
    while (points_.size() <= index) {
      auto* point = new PlainWords<ChartPointAccessible>(const_cast<ChartAccessible*>(this), item(), int(points_.size()));
      points_ << QAccessible::registerAccessibleInterface(point);
    }
    return QAccessible::accessibleInterface(points_.at(index));
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < points_.size(); ++i)
      if (QAccessible::accessibleInterface(points_.at(i)) == child) return i < count() ? i : -1;
    return -1;
  }
  QStringList actionNames() const override { return {}; }

 private:
  mutable QList<QAccessible::Id> points_;
};

void noteBorn(const QObject* object);

bool isReadAsControl(const QQuickItem* item) {
  return qobject_cast<const KitPressable*>(item) != nullptr || isQmlPressable(item);
}

// The trailing slot of a table's cell, when it is no control itself.
bool isSlotGroup(const QQuickItem* item) {
  const auto* cell = qobject_cast<const DashTableCellItem*>(item->parentItem());
  return cell != nullptr && cell->slotItem() == item && !isReadAsControl(item);
}

QAccessibleInterface* kitFactory(const QString&, QObject* object) {
  auto* item = qobject_cast<QQuickItem*>(object);
  if (item == nullptr) return nullptr;
  noteBorn(item);
  if (auto* stop = qobject_cast<DashTableRowFocusItem*>(item)) return new PlainWords<RowStopAccessible>(stop);
  if (auto* cell = qobject_cast<DashTableCellItem*>(item)) return new PlainWords<ShownAsText<TableCellAccessible>>(cell);
  if (item->inherits("QQuickTableView")) return new PlainWords<TableAccessible>(item);
  if (auto* control = qobject_cast<KitPressable*>(item)) return new PlainWords<ShownAsText<KitControlAccessible>>(control);
  if (isQmlPressable(item)) return new PlainWords<ShownAsText<QmlPressableAccessible>>(item);
  if (isSlotGroup(item)) return new PlainWords<SlotGroupAccessible>(item);
  if (item->inherits("palvo::kit::LineChartPaint") || item->inherits("palvo::kit::DonutPaint") ||
      readsItsPoints(item))
    return new PlainWords<ChartAccessible>(item);
  if (item->inherits("QQuickTextEdit")) return new PlainWords<TextBoxAccessible>(item);
  if (hasProperty(item, "percentDone")) return new PlainWords<ShownAsText<ProgressAccessible>>(item);
  return nullptr;
}

// A table a page draws of items of its own (a list of movements laid out in
// columns under their labels): the page names the parts by their roles, the
// holder a Table, each line a Row of the Cells it shows, each column's label
// a ColumnHeader, and the holder reads as a table of those rows and columns,
// each cell with its place and its column's label. A row's cells are those
// that show (a phone's stacked layout of the same line has its own).
bool ownRole(const QQuickItem* item, QAccessible::Role role) {
  const QQuickAccessibleAttached* attached = item ? QQuickAccessibleAttached::attachedProperties(item) : nullptr;
  return attached != nullptr && attached->role() == role;
}

// What a reader meets under `holder` that the page gave `role`, shown.
QList<QQuickItem*> drawnParts(QQuickItem* holder, QAccessible::Role role) {
  QList<QQuickItem*> parts;
  if (holder == nullptr) return parts;
  collectReadChildren(holder, parts);
  parts.removeIf([role](const QQuickItem* part) { return !part->isVisible() || !ownRole(part, role); });
  return parts;
}

// Any other item a reader meets (a page's text, heading or field) reads as
// Qt Quick reads it, its name and description in plain words, standing where
// it shows (a text half scrolled out of its page stands within the page);
// a page's drawn table and its cells read as one. Which it is, is asked each
// time: an item's reading is made as its attached properties are, before the
// page has given it its role.
class ShownItemAccessible : public QAccessibleQuickItem,
                            public QAccessibleTableInterface,
                            public QAccessibleTableCellInterface {
 public:
  using QAccessibleQuickItem::QAccessibleQuickItem;
  QRect rect() const override { return shownOnScreen(item(), QAccessibleQuickItem::rect()); }

  bool isTable() const { return ownRole(item(), QAccessible::Table); }
  // The drawn table this cell stands in, or none.
  ShownItemAccessible* cellTable() const {
    if (!ownRole(item(), QAccessible::Cell)) return nullptr;
    for (QQuickItem* at = item()->parentItem(); at != nullptr; at = at->parentItem())
      if (ownRole(at, QAccessible::Table) && !at->inherits("QQuickTableView"))
        return dynamic_cast<ShownItemAccessible*>(QAccessible::queryAccessibleInterface(at));
    return nullptr;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface && isTable()) return static_cast<QAccessibleTableInterface*>(this);
    if (t == QAccessible::TableCellInterface && cellTable()) return static_cast<QAccessibleTableCellInterface*>(this);
    return QAccessibleQuickItem::interface_cast(t);
  }

  // As a table: the rows of cells (a row of the columns' labels is the header, not a row).
  QList<QQuickItem*> rows() const {
    QList<QQuickItem*> all = drawnParts(item(), QAccessible::Row);
    all.removeIf([](QQuickItem* row) { return drawnParts(row, QAccessible::Cell).isEmpty(); });
    return all;
  }
  QList<QQuickItem*> cellsOf(int row) const {
    const auto all = rows();
    return row >= 0 && row < all.size() ? drawnParts(all.at(row), QAccessible::Cell) : QList<QQuickItem*>{};
  }
  // The columns' labels, standing in the table or in a row of their own.
  QList<QQuickItem*> headers() const {
    QList<QQuickItem*> out = drawnParts(item(), QAccessible::ColumnHeader);
    for (QQuickItem* row : drawnParts(item(), QAccessible::Row)) out += drawnParts(row, QAccessible::ColumnHeader);
    return out;
  }
  int rowOf(const QQuickItem* cell) const {
    const auto all = rows();
    for (int i = 0; i < all.size(); ++i)
      if (all.at(i)->isAncestorOf(cell)) return i;
    return -1;
  }
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    const auto cells = cellsOf(row);
    return column >= 0 && column < cells.size() ? QAccessible::queryAccessibleInterface(cells.at(column)) : nullptr;
  }
  int selectedCellCount() const override { return 0; }
  QList<QAccessibleInterface*> selectedCells() const override { return {}; }
  QString columnDescription(int column) const override {
    const auto all = headers();
    QAccessibleInterface* h =
        column >= 0 && column < all.size() ? QAccessible::queryAccessibleInterface(all.at(column)) : nullptr;
    return h ? h->text(QAccessible::Name) : QString();
  }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  int columnCount() const override {
    qsizetype most = headers().size();
    for (QQuickItem* row : rows()) most = std::max(most, drawnParts(row, QAccessible::Cell).size());
    return int(most);
  }
  int rowCount() const override { return int(rows().size()); }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

  // As a cell: its place in its table and its column's label.
  bool isSelected() const override { return false; }
  QList<QAccessibleInterface*> columnHeaderCells() const override {
    ShownItemAccessible* t = cellTable();
    const auto all = t ? t->headers() : QList<QQuickItem*>{};
    const int column = columnIndex();
    QAccessibleInterface* h =
        column >= 0 && column < all.size() ? QAccessible::queryAccessibleInterface(all.at(column)) : nullptr;
    return h ? QList<QAccessibleInterface*>{h} : QList<QAccessibleInterface*>{};
  }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override {
    ShownItemAccessible* t = cellTable();
    return t ? int(t->cellsOf(rowIndex()).indexOf(item())) : -1;
  }
  int rowIndex() const override {
    ShownItemAccessible* t = cellTable();
    return t ? t->rowOf(item()) : -1;
  }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return cellTable(); }
  // A text drawn from markup (a figure set in the monospaced face) is named by
  // its words, not by its tags.
  QString text(QAccessible::Text kind) const override {
    const QString said = QAccessibleQuickItem::text(kind);
    if (kind != QAccessible::Name || !item()->inherits("QQuickText") || said != item()->property("text").toString())
      return said;
    return wordsShown(item());
  }
};

// Asked last of the kit's factories (Qt asks the one installed last first).
QAccessibleInterface* plainFactory(const QString&, QObject* object) {
  auto* item = qobject_cast<QQuickItem*>(object);
  if (item == nullptr || !QQuickItemPrivate::get(item)->isAccessible) return nullptr;
  return new PlainWords<ShownAsText<ShownItemAccessible>>(item);
}

// Text events of a hidden text box carry the typed secret itself: they are
// sent on with one mark per character instead.
QAccessible::UpdateHandler earlierHandler = nullptr;
void maskingHandler(QAccessibleEvent* event);
void forward(QAccessibleEvent* event);

// What one turn of the program's loop changes, told to a reader once the turn
// is over, as what changed. A reader reads each event it is sent, and past a
// few dozen queued Orca drops what it has not read, the change's own words
// among them; one change (a language switched, a section shown, a list made
// again) had every item renamed on the way, a name set twice, a whole section's
// items each said to show, and items renamed that were gone by then. Names,
// descriptions and showing are held until the loop is about to wait, and then
// sent once for each item that is still there: an item's latest name (Qt reads
// it as it sends), its showing only where it ends other than it began, and
// nothing for an item no reader has met (its reading made in this turn), which
// a reader reads whole when the section it stands in shows, except that
// section's own showing. A reader's copy of what it met is kept up by these
// events, so an item met before is told every change. Notifications, alerts,
// dialogs and windows go at once: a reader speaks them as they come.
class Turn final : public QObject {
 public:
  explicit Turn(QObject* parent) : QObject(parent) {}

  static Turn* instance() {
    static QPointer<Turn> turn;
    if (turn.isNull() && QCoreApplication::instance() != nullptr) turn = new Turn(QCoreApplication::instance());
    return turn;
  }

  bool hold(QAccessibleEvent* event) {
    const QAccessible::Event type = event->type();
    // A state an item takes as it is made (enabled as its binding first
    // runs) is read with the item.
    if (type == QAccessible::StateChanged && event->child() < 0 && event->accessibleInterface() != nullptr &&
        born_.contains(event->object()))
      return true;
    if (type != QAccessible::NameChanged && type != QAccessible::DescriptionChanged &&
        type != QAccessible::ObjectShow && type != QAccessible::ObjectHide)
      return false;
    auto* item = qobject_cast<QQuickItem*>(event->object());
    if (item == nullptr || event->child() >= 0 || thread() != QThread::currentThread()) return false;
    QAccessibleInterface* iface = event->accessibleInterface();
    if (iface == nullptr) return false;
    switch (iface->role()) {
      case QAccessible::Notification:
      case QAccessible::AlertMessage:
      case QAccessible::Dialog:
      case QAccessible::Window:
        return false;
      default:
        break;
    }
    // What stands in a table's cell shows and hides with the cell, as the
    // table lays its cells out again (a page mirrored, a list reloaded): a
    // reader hears of its cells from the table, and of a cell's showing not
    // at all (live_region.cpp).
    if (type == QAccessible::ObjectShow || type == QAccessible::ObjectHide) {
      for (const QQuickItem* up = item->parentItem(); up != nullptr; up = up->parentItem())
        if (qobject_cast<const DashTableCellItem*>(up) != nullptr) return true;
    }
    // Also where the loop is turned without waiting.
    if (held_.empty()) QTimer::singleShot(0, this, &Turn::flush);
    held_.push_back({QPointer<QQuickItem>(item), type});
    return true;
  }

  // A reading made in this turn: its item is one no reader has met.
  void born(const QObject* object) {
    if (thread() != QThread::currentThread()) return;
    if (!hooked_) {
      if (auto* loop = QAbstractEventDispatcher::instance(thread())) {
        connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, &Turn::flush);
        hooked_ = true;
      }
    }
    born_.insert(object);
  }

  void flush() {
    if (held_.empty() || flushing_) {
      if (!flushing_) born_.clear();
      return;
    }
    std::vector<Held> held;
    held.swap(held_);
    QSet<const QObject*> born;
    born.swap(born_);
    // Each item's showing as the turn ends against how it began.
    QHash<const QQuickItem*, std::pair<QAccessible::Event, QAccessible::Event>> shows;
    for (const Held& h : held) {
      if (h.item.isNull() || (h.type != QAccessible::ObjectShow && h.type != QAccessible::ObjectHide)) continue;
      auto at = shows.find(h.item.data());
      if (at == shows.end())
        shows.insert(h.item.data(), {h.type, h.type});
      else
        at->second = h.type;
    }
    auto above = [&](const QQuickItem* item, QAccessible::Event type) {
      for (const QQuickItem* up = item->parentItem(); up != nullptr; up = up->parentItem()) {
        auto at = shows.constFind(up);
        if (at != shows.constEnd() && at->first == type && at->second == type) return true;
      }
      return false;
    };
    auto shownAbove = [&](const QQuickItem* item) { return above(item, QAccessible::ObjectShow); };
    auto hiddenAbove = [&](const QQuickItem* item) { return above(item, QAccessible::ObjectHide); };
    flushing_ = true;
    QSet<std::pair<const QQuickItem*, int>> sent;
    QSet<const QQuickItem*> unloaded;
    for (const Held& h : held) {
      QQuickItem* item = h.item.data();
      if (item == nullptr) continue;
      const bool showing = h.type == QAccessible::ObjectShow || h.type == QAccessible::ObjectHide;
      const std::pair<const QQuickItem*, int> key{item, showing ? -1 : int(h.type)};
      if (sent.contains(key)) continue;
      sent.insert(key);
      const bool unmet = born.contains(item);
      QAccessible::Event type = h.type;
      if (showing) {
        const auto& [first, last] = shows.value(item);
        if (first != last) continue;
        type = last;
        if (unmet && (type == QAccessible::ObjectHide || shownAbove(item))) continue;
        // Taken out of the window with the section it stands in (a section
        // unloaded, its items gone with the next turn): its first item's
        // hiding says it.
        if (type == QAccessible::ObjectHide && item->window() == nullptr) {
          const QQuickItem* top = item;
          while (top->parentItem() != nullptr) top = top->parentItem();
          if (hiddenAbove(item) || unloaded.contains(top)) continue;
          unloaded.insert(top);
        }
      } else if (unmet) {
        continue;
      }
      QAccessibleEvent event(item, type);
      forward(&event);
    }
    flushing_ = false;
    // What showed, hid or was renamed may have moved other items into or out of sight.
    lookAgainSoon();
  }

 private:
  struct Held {
    QPointer<QQuickItem> item;
    QAccessible::Event type;
  };
  std::vector<Held> held_;
  QSet<const QObject*> born_;
  bool hooked_ = false;
  bool flushing_ = false;
};

void noteBorn(const QObject* object) {
  if (Turn* turn = Turn::instance()) turn->born(object);
}

void forward(QAccessibleEvent* event) {
  if (earlierHandler) {
    earlierHandler(event);
    return;
  }
  // Qt's own delivery runs while no handler is installed.
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(&maskingHandler);
}

QString marks(const QString& text) { return QString(text.size(), QChar(0x2022)); }

// The keyboard on a bare part of the window, no control, heading or field
// (what it falls back to while a page is made anew, before the page puts it
// on its title): a reader told of it says the part's whole content, a panel
// with its texts, before the title. Told only if the keyboard is still there
// a moment later.
class BareFocus final : public QObject {
 public:
  explicit BareFocus(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setInterval(kSettleMs);
    connect(&timer_, &QTimer::timeout, this, &BareFocus::settle);
  }

  static BareFocus* instance() {
    static QPointer<BareFocus> held;
    if (held.isNull() && QCoreApplication::instance() != nullptr) held = new BareFocus(QCoreApplication::instance());
    return held;
  }

  static bool bare(const QQuickItem* item) {
    if (item == nullptr || item->activeFocusOnTab() || item->inherits("QQuickTextEdit") ||
        item->inherits("QQuickTextInput"))
      return false;
    for (const QQuickItem* at = item; at != nullptr; at = at->parentItem())
      if (at->inherits("QQuickPopupItem")) return false;
    const QQuickAccessibleAttached* attached = QQuickAccessibleAttached::attachedProperties(item);
    if (attached && attached->role() == QAccessible::Heading) return false;
    return qobject_cast<const DashTableCellItem*>(item) == nullptr && qobject_cast<const KitPressable*>(item) == nullptr;
  }

  // Whether the focus event of `item` is held.
  bool hold(QQuickItem* item) {
    if (thread() != QThread::currentThread() || !bare(item) || item->window() == nullptr) return false;
    item_ = item;
    timer_.start();
    return true;
  }
  // The keyboard went on: what was held is no longer news.
  void drop() {
    item_ = nullptr;
    timer_.stop();
  }

 private:
  static constexpr int kSettleMs = 600;
  void settle() {
    QQuickItem* item = item_;
    item_ = nullptr;
    if (item == nullptr || item->window() == nullptr || item->window()->activeFocusItem() != item) return;
    QAccessibleEvent event(item, QAccessible::Focus);
    forward(&event);
  }
  QPointer<QQuickItem> item_;
  QTimer timer_;
};

void maskingHandler(QAccessibleEvent* event) {
  const QAccessible::Event type = event->type();
  if (type == QAccessible::Focus) {
    if (BareFocus* bare = BareFocus::instance()) {
      if (bare->hold(qobject_cast<QQuickItem*>(event->object()))) return;
      bare->drop();
    }
  }
  if (type == QAccessible::TextInserted || type == QAccessible::TextRemoved || type == QAccessible::TextUpdated) {
    QAccessibleInterface* iface = event->accessibleInterface();
    auto* box = iface ? dynamic_cast<TextBoxAccessible*>(iface) : nullptr;
    if (box && box->hidden()) {
      if (type == QAccessible::TextInserted) {
        auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        QAccessibleTextInsertEvent masked(iface, e->changePosition(), marks(e->textInserted()));
        forward(&masked);
      } else if (type == QAccessible::TextRemoved) {
        auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent masked(iface, e->changePosition(), marks(e->textRemoved()));
        forward(&masked);
      } else {
        auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        QAccessibleTextUpdateEvent masked(iface, e->changePosition(), marks(e->textRemoved()),
                                          marks(e->textInserted()));
        forward(&masked);
      }
      return;
    }
  }
  if (Turn* turn = Turn::instance(); turn != nullptr && turn->hold(event)) return;
  forward(event);
}

}  // namespace kit_a11y

void installAccessibility() {
  static const bool installed = [] {
    // Qt asks the factory installed last first: the plain reading of any
    // item is asked for once none of the kit's own readings took it.
    QAccessible::installFactory(&kit_a11y::plainFactory);
    // The bus's watch first: the masking below hands it what it sends on.
    installLiveRegions();
    QAccessible::installFactory(&kit_a11y::kitFactory);
    kit_a11y::earlierHandler = QAccessible::installUpdateHandler(&kit_a11y::maskingHandler);
    return true;
  }();
  (void)installed;
}

}  // namespace palvo::kit

#include "kit_accessible.moc"
