#pragma once
// The kit's input, calendar, popover and form logic as QML sees it
// (singleton `KitLogic` of Palvo.Kit). Every answer is computed in C++ from
// the arguments; language-dependent answers take the language as an argument
// (bindings pass `Kit.language`, so they follow a language switch).
//
//   readonly property var read: KitLogic.readNumber(text, min, hasMax, max, places, allowEmpty)
//   model: KitLogic.monthGrid(month, today, selected, anchor, other, noAfter, noBefore)

#include <QColor>
#include <QDate>
#include <QFont>
#include <QPointer>
#include <QUrl>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "palvo/app/kit/kit_inputs.h"

class QQmlEngine;
class QJSEngine;
class QQuickItem;

namespace palvo::app {
class AppServices;
}

#include <QQuickItem>

namespace palvo::kit {

class KitLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // Not default-constructible, so that the engine makes the singleton
  // through create() with its services (Qt prefers a default constructor).
  explicit KitLogic(app::AppServices* services, QObject* parent = nullptr);
  static KitLogic* create(QQmlEngine* engine, QJSEngine* js);

  // Numbers: {kind: "value"|"empty"|"invalid", value, message (a kit key), outOfRange}.
  Q_INVOKABLE QVariantMap readNumber(const QString& text, double min, bool hasMax, double max, int places,
                                     bool allowEmpty) const;
  // What the field says of the text in the language ("" when it takes it).
  Q_INVOKABLE QString numberWords(const QString& text, double min, bool hasMax, double max, int places,
                                  bool allowEmpty, const QString& unit, const QString& language) const;
  Q_INVOKABLE QVariant parseNumber(const QString& text) const;  // undefined when not a number
  Q_INVOKABLE int decimalsOf(double step) const;
  Q_INVOKABLE double stepValue(const QVariant& value, double step, int direction, double min, bool hasMax,
                               double max, int places) const;
  Q_INVOKABLE double roundTo(int places, double x) const;

  // Times of day.
  Q_INVOKABLE QString parseTime(const QString& text) const;  // "" when not a time
  Q_INVOKABLE QString toHHMM(const QString& text) const;
  Q_INVOKABLE QString twelveHour(const QString& text, const QString& language) const;
  Q_INVOKABLE QStringList quarterSlots() const;
  Q_INVOKABLE QString nearestSlot(int minutes) const;
  Q_INVOKABLE int minutesOf(const QString& text) const;  // -1 when none
  // Minutes after midnight now, on the business's clock.
  Q_INVOKABLE int nowMinutes() const;

  // Calendar days travel to QML as "yyyy-mm-dd" texts ("" for none).
  // The business day today (the business time zone's calendar).
  Q_INVOKABLE QString today() const;
  Q_INVOKABLE QString parseYmd(const QString& text) const;  // canonical text, "" when not a day
  Q_INVOKABLE QString formatDate(const QString& day, const QString& language) const;
  Q_INVOKABLE QString monthYear(const QString& day, const QString& language) const;
  Q_INVOKABLE QStringList weekdaysShort(const QString& language) const;
  Q_INVOKABLE QString addMonths(const QString& day, int months) const;  // first day of that month
  Q_INVOKABLE bool before(const QString& a, const QString& b) const;
  // Cells {day, number, blank, isToday, disabled, selected, inRange, rangeStart, rangeEnd}.
  Q_INVOKABLE QVariantList monthGrid(const QString& month, const QString& today, const QString& selected,
                                     const QString& anchor, const QString& other, bool disableAfterToday,
                                     bool disableBeforeToday) const;
  // {start, end} of "thisPeriod", "lastPeriod", "thisMonth", "lastMonth", "thisWeek", "lastWeek".
  Q_INVOKABLE QVariantMap quickRange(const QString& key, int payStartDay, const QString& today) const;
  Q_INVOKABLE QVariantMap pickRangeDay(const QString& start, const QString& end, const QString& day) const;

  // Options, popovers and overlays.
  Q_INVOKABLE bool optionMatches(const QString& label, const QString& description, const QString& hint,
                                 const QString& query) const;
  Q_INVOKABLE int moveActive(int active, int delta, int count) const;
  // {x, y, width, heightLimit} of a popover panel; align 0 start, 1 centre, 2 end.
  Q_INVOKABLE QVariantMap placePopover(double triggerX, double triggerY, double triggerWidth, double triggerHeight,
                                       double windowWidth, double windowHeight, double width, bool atLeastTriggerWidth,
                                       int align, bool rightToLeft, double maxHeight, double contentHeight) const;
  Q_INVOKABLE double sidePanelWidth(double asked, double windowWidth) const;
  // The item a panel was declared in (its object parent), or null: a panel's
  // own parent is the window's overlay, so it cannot name its trigger itself.
  Q_INVOKABLE QObject* declaringItem(QObject* panel) const;
  // The control a popover opens from (its anchor, when that is a kit control
  // that can say so) reads as one that opens something, shut or open as the
  // popover is (its `showing`): a row's "Actions" button says it is collapsed,
  // then expanded from the moment its menu shows. A control that says so itself keeps its own words;
  // an anchor left for another (a row menu moved to the next row) reads shut.
  Q_INVOKABLE void followOpener(QObject* popover, QQuickItem* anchor) const;
  // A tile `height` px high whose last line is `colour` (the rest clear), as an
  // image address: tiled down a grid it draws every row's rule as one piece
  // rather than one rectangle per cell.
  Q_INVOKABLE QString ruleTile(const QColor& colour, int height) const;
  // A dotted line's tile (a dot of 2 px, a gap of 2 px, the dot `phase` px
  // in, taken modulo 4), for an Image with fillMode Image.Tile laid from its left.
  Q_INVOKABLE QString dotTile(const QColor& colour, int phase) const;
  // A whole dashed rule `height` px high (1 to 1024), one pixel wide, dashes
  // of 3 px from its top with gaps of 3, drawn as one image at its own size:
  // the software renderer draws it in one blit, where a short tile repeated
  // down the rule was drawn in pieces shared out to other threads (waking
  // them cost more than the rule itself).
  Q_INVOKABLE QString dashRule(const QColor& colour, int height) const;

  // Text counted and cut by characters (code points), never splitting a
  // character or the marks on it: JavaScript's length and substring count
  // UTF-16 units and cut an emoji in two.
  Q_INVOKABLE int charCount(const QString& text) const;
  Q_INVOKABLE QString cutText(const QString& text, int maxChars) const;
  // The parts that say something, one sentence each ("Title. Message"): an
  // empty one leaves no full stop behind it.
  Q_INVOKABLE QString sentences(const QStringList& parts) const;
  // The height of one line of text in `font` as a text box lays it out.
  Q_INVOKABLE double lineHeight(const QFont& font) const;
  // What a phone and an e-mail address are written with (kit::phoneCharactersOnly, kit::looksLikeEmail).
  Q_INVOKABLE bool isPhoneText(const QString& text) const;
  Q_INVOKABLE bool isEmail(const QString& text) const;
  // Text without the control characters a box never keeps (kit::plainText).
  Q_INVOKABLE QString plainText(const QString& text, bool multiLine) const;
  Q_INVOKABLE bool holdsControls(const QString& text, bool multiLine) const;
  // The clipboard's text as a box of `room` more characters takes it: plain
  // (`dropped`: it held controls), cut at the room (`cut`: it did not fit).
  // The box pastes this itself only when the text does not fit, so a huge
  // paste is never laid out whole first.
  Q_INVOKABLE QVariantMap clipboardPaste(int room, bool multiLine) const;
  // The same for a box whose owner saves its text trimmed (kit::limitTrimmed):
  // `text` is the box's whole text once the clipboard's stands between
  // `before` and `after`, held to `maxChars`, `caret` the place after the
  // paste in it, `fits` that nothing of it was held back (the box then pastes
  // as it always does).
  Q_INVOKABLE QVariantMap clipboardPasteTrimmed(const QString& before, const QString& after, int maxChars,
                                                bool multiLine) const;
  // A box's text held to `maxChars` by kit::limitTrimmed: {text, cut}.
  Q_INVOKABLE QVariantMap limitTrimmed(const QString& text, int maxChars) const;
  // True when the text holds a letter of any script.
  Q_INVOKABLE bool hasLetter(const QString& text) const;
  Q_INVOKABLE QString firstCharacter(const QString& text) const;
  // A number as the exact plain text an edit field or a request takes (never
  // "1e-7" as JavaScript writes it); "" for not-a-number and the infinities.
  Q_INVOKABLE QString numberText(double value) const;
  // A figure as an input box holds it for editing: `figure` without grouping.
  Q_INVOKABLE QString editFigure(double value, int maxDecimals, int minDecimals) const;

  // Forms.
  Q_INVOKABLE QString text(const QString& language, const QString& key, const QVariantMap& args = {}) const;
  Q_INVOKABLE QString moneyEditText(double piastres) const;
  Q_INVOKABLE QVariant moneyCommit(const QString& text) const;  // undefined when refused
  // Why moneyCommit refuses the text, in the language ("" when it takes it).
  Q_INVOKABLE QString moneyWords(const QString& text, const QString& language) const;
  // What a money box shows once left: the amount it will save (kit::settledMoneyText).
  Q_INVOKABLE QString settledMoneyText(const QString& text, int reader = 0) const;
  // What a box of figures (of money when `money`) says of its text once left (kit::figureWords).
  // `reader` is the box's Kit.NumberReader.
  Q_INVOKABLE QString figureWords(const QString& text, bool money, const QString& language, int reader = 0) const;
  // Whether a box of that reader reads its text as a number (kit::readNumberAs).
  Q_INVOKABLE bool readsNumber(const QString& text, int reader) const;
  // The text a box of that reader shows of what was typed: cleaned as it is
  // typed for a reader that cleans (kit::cleanedAsTyped), else as typed.
  Q_INVOKABLE QString cleanedNumber(const QString& text, int reader) const;
  // An amount (or undefined/NaN) as piastres, undefined for none.
  Q_INVOKABLE QVariant moneyMinor(const QVariant& amount) const;
  // The nearest surface scope above `item`: an item or popup with a
  // `surfaceScopeMode` property ("dialog", "panel", "fullScreen"); null for none.
  Q_INVOKABLE QObject* surfaceScopeOf(QObject* item) const;
  // Whether an item is a scroll view (a Flickable, a ListView, a GridView).
  Q_INVOKABLE bool isScrollView(QObject* item) const;
  // Every scroll view under `root` (itself included) back at its top.
  Q_INVOKABLE void scrollToTop(QQuickItem* root) const;
  // The scroll view that scrolls what `root` holds as a whole: `root` itself,
  // or the one it holds alone (through Loaders and single holders); null
  // when there is none.
  Q_INVOKABLE QQuickItem* mainScroller(QQuickItem* root) const;
  // Where the keyboard starts in what `root` holds: the control that asks
  // for the focus (`autofocus`), else its first field (what takes text, a
  // select, or a control of a form field), else its first stop that removes
  // or undoes nothing, in the order Tab meets them; null when it holds none.
  Q_INVOKABLE QQuickItem* firstStop(QQuickItem* root) const;
  // The Tab stops under `root` (itself included) that are shown and act, in
  // the order Tab meets them.
  Q_INVOKABLE QVariantList stops(QQuickItem* root) const;
  // The focus scope `scope` forgets which of its items had the focus, so
  // that it gives none back when it next takes the focus.
  Q_INVOKABLE void forgetFocus(QQuickItem* scope) const;
  // Whether Escape pressed on `item` is the panel's it stands in: a shown
  // dialog, panel or popover that Escape closes.
  Q_INVOKABLE bool escapeClosesAround(QQuickItem* item) const;
  // Moves `item` under `parent` within the same focus scope, the scope's
  // focused item (a field that takes the focus as its dialog opens) kept.
  Q_INVOKABLE void moveKeepingFocus(QQuickItem* item, QQuickItem* parent) const;
  // The text of the first heading under `root` that a screen reader meets
  // ("" when there is none): what names a dialog that has no title of its own.
  Q_INVOKABLE QString headingText(QQuickItem* root) const;
  // The name a screen reader reads `item` by (empty when it has none).
  Q_INVOKABLE QString readerName(QQuickItem* item) const;
  // [{value, label, hint, enabled}] for the time zone select.
  Q_INVOKABLE QVariantList timezoneOptions(const QStringList& zones, const QString& value) const;
  // {rows: [[cells]], columns, refusal (a kit key or ""), cap}.
  Q_INVOKABLE QVariantMap parsePasted(const QString& text) const;
  Q_INVOKABLE QStringList initialMapping(int pastedColumns, const QStringList& columnKeys) const;
  Q_INVOKABLE QVariantList rowMaps(const QVariantList& rows, const QStringList& mapping) const;

  // The uploader's check of a picked local file: {error ("" or a kit key),
  // url, name, contentType (from the first bytes), size}. Only the first bytes
  // and the size are read.
  Q_INVOKABLE QVariantMap checkImageFile(const QUrl& url, double maxBytes) const;
  // Whether the system has a mouse or a touchpad (when it lists its input
  // devices at all; one that lists none counts as having one).
  Q_INVOKABLE bool mouseConnected() const;
  // The Content-Disposition header of a multipart file part.
  Q_INVOKABLE QString contentDisposition(const QString& fieldName, const QString& fileName) const;

  // A DashForm's fields: every DashFormField with a validator among the
  // items inside the form (not inside a form within it). validateForm checks
  // them all and answers whether none shows a message; resetForm clears them.
  Q_INVOKABLE bool validateForm(QQuickItem* form) const;
  Q_INVOKABLE void resetForm(QQuickItem* form) const;

 private:
  // The calendar rules of the business: the native core's through the
  // application's time rules, else the kit's own.
  CalendarRules businessRules() const;
  // The application's services; none for the kit on its own (its tests and gallery).
  QPointer<app::AppServices> services_;
};

}  // namespace palvo::kit
