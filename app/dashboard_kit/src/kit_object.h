#pragma once
// The kit's texts, formats and control decisions as QML sees them (singleton
// `Kit` of Palvo.Kit). Language-dependent answers are read through `Kit.lang`,
// which notifies on every language or currency change:
//
//   text: Kit.lang.text("common.retry")
//   text: Kit.lang.money(12345)
//
// Texts come from the application's translations when they have the key, else
// from the kit's own English and Arabic tables. Palette-dependent answers take
// `Theme.colors` as an argument, so the binding follows theme switches.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace palvo::app {
class AppServices;
}

namespace palvo::kit {

class Kit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString language READ language NOTIFY languageChanged)
  Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY languageChanged)
  Q_PROPERTY(QString currency READ currency NOTIFY languageChanged)
  Q_PROPERTY(palvo::kit::Kit* lang READ self NOTIFY languageChanged)
  // Answers of the application's rules, read through `Kit.rules` so that a
  // binding follows the rules boot installs.
  Q_PROPERTY(palvo::kit::Kit* rules READ self NOTIFY rulesChanged)
  // Whether the keyboard, not a pointer, was used last (palvo/app/kit/kit_focus.h):
  // a focus the frame gives shows its ring then.
  Q_PROPERTY(bool keyboardHighlight READ keyboardHighlight NOTIFY keyboardHighlightChanged)

 public:
  enum Variant { Primary, Destructive, Outline, OutlineDanger, Secondary, Ghost, Link };
  Q_ENUM(Variant)
  enum Size { Regular, Compact };
  Q_ENUM(Size)
  enum StatFormat { Money, Number, Percent };
  Q_ENUM(StatFormat)
  enum Direction { NoDirection, LeftToRight, RightToLeft };
  Q_ENUM(Direction)
  // The reader a box of figures reads its number with, the one its owner
  // names (kit::NumberReader, palvo/app/kit/number_readers.h), in its order.
  enum NumberReader {
    DashParseNumber,
    JsNumber,
    JsParseFloat,
    CleanDecimal,
    ReadPounds,
    ReadCoverageCell,
    ParseCount,
    ParseNumberInput,
    ParseInputNumber,
    ParsePercentInput,
    EgpTextToPiastres,
    CostInputToPiastres,
    WholeNumber,
    MoneyIn,
    ParseSeats,
    ParsePort,
  };
  Q_ENUM(NumberReader)

  explicit Kit(app::AppServices* services, QObject* parent = nullptr);
  static Kit* create(QQmlEngine* engine, QJSEngine* js);

  QString language() const;
  bool rightToLeft() const { return language() == QLatin1String("ar"); }
  QString currency() const;
  Kit* self() { return this; }
  bool keyboardHighlight() const;
  // Test hook: language and currency without application services.
  void setOverride(const QString& language, const QString& currency);

  Q_INVOKABLE QString text(const QString& key, const QVariantMap& args = QVariantMap()) const;
  // Whether the last key pressed sends what was typed (Enter), not a key typed.
  Q_INVOKABLE bool lastKeySends() const;
  Q_INVOKABLE QString money(const QVariant& piastres, int maxFractionDigits = 2) const;
  // A change of money: "+" before a rise as "−" before a fall, held to its figure.
  Q_INVOKABLE QString moneySigned(const QVariant& piastres) const;
  Q_INVOKABLE QString moneyCompact(double piastres) const;
  Q_INVOKABLE QString figure(double value, int maxDecimals = 2, int minDecimals = 0) const;
  Q_INVOKABLE QString number(double value) const;
  Q_INVOKABLE QString numberCompact(double value) const;
  Q_INVOKABLE QString percent(double ratio) const;
  Q_INVOKABLE QString currencyLabel() const;
  Q_INVOKABLE QString dashFigure(const QString& text) const;
  Q_INVOKABLE int textDirection(const QString& text) const;
  // Glyph names that follow the reading direction.
  Q_INVOKABLE QString forwardChevron() const;
  Q_INVOKABLE QString backwardChevron() const;
  Q_INVOKABLE QString arrowForward() const;

  // Discards every form a dialog or sheet holds among its own objects (its
  // `contentData`) and every draft its fields hold (a `discardDraft()` of an
  // item under its content: a time or a figure being typed), so that its next
  // opening starts from its record or its defaults. The kit's dialogs call it
  // when they close, however they close.
  Q_INVOKABLE void discardForms(QObject* popup) const;
  // Follows the forms a dialog or sheet holds once its content is made: a
  // save of theirs whose answer never came is said in the dialog itself (its
  // `unconfirmedNote`, dialog_work.h) until they save again or it closes.
  Q_INVOKABLE void followWork(QObject* popup) const;
  // Whether a dialog holds what was changed in it since it opened (a form
  // marked edited, text typed).
  Q_INVOKABLE bool holdsChanges(QObject* popup) const;
  // Puts `item` right after its sibling `after` among their parent's
  // children: Tab reaches children in that order.
  Q_INVOKABLE void stackAfter(QQuickItem* item, QQuickItem* after) const;
  // Lays the paragraph of a text box (a TextEdit) out in `direction`
  // (Kit.LeftToRight or Kit.RightToLeft) whatever it holds, or, with
  // Kit.NoDirection, by its first letter, a text of no letter at all (a
  // phone, a figure with its sign) left to right. Qt lays such a text out in
  // the direction of the machine's keyboard language instead: under an
  // Arabic one "+20 2 2736 1185" read "1185 2736 2 20+", in either language
  // of the program. Qt makes its choice again as the box is edited,
  // focused and realigned, so the box calls this after each of those.
  Q_INVOKABLE void keepParagraphDirection(QQuickItem* textEdit, int direction) const;
  // Says `message` to a screen reader at once, while one listens (a page
  // opened, a result chosen, a refusal); nothing otherwise.
  Q_INVOKABLE void announce(QQuickItem* within, const QString& message) const;
  // Takes back what `within` asked to be said and is still waiting.
  Q_INVOKABLE void withdraw(QQuickItem* within) const;
  // The keyboard in the frame (palvo/app/kit/kit_focus.h): a region's start
  // (its title, else its first stop), F6 between the frame's regions (a
  // region with `startsAtHeading` starts at its title), and a window whose
  // keyboard stays on a control when the one that had it goes.
  // Whether the start it put the keyboard on is the region's title.
  Q_INVOKABLE bool focusStart(QQuickItem* region) const;
  // Gives the keyboard to `region`'s first Tab stop; whether it had one.
  Q_INVOKABLE bool focusFirstStop(QQuickItem* region) const;
  Q_INVOKABLE bool cycleRegions(const QList<QQuickItem*>& regions, bool forward) const;
  Q_INVOKABLE void keepFocus(QQuickItem* within) const;
  Q_INVOKABLE void carryFocus(QQuickItem* tabs) const;
  Q_INVOKABLE bool focusCarried(QQuickItem* region) const;
  // Scrolls every view `item` stands in so that it and its focus ring are in sight.
  Q_INVOKABLE void bringIntoSight(QQuickItem* item) const;
  // A dialog's buttons standing at the foot of its scrolling body (`row`,
  // `height` of the body's foot covered; 0 when they stand at their place):
  // what is brought into sight there stands above them.
  Q_INVOKABLE void keepAtFoot(QQuickItem* view, QQuickItem* row, double height) const;
  // Names what a screen reader reads of `item` (an item the page does not
  // declare itself, such as a popup's own frame).
  Q_INVOKABLE void nameReading(QQuickItem* item, const QString& name, const QString& description) const;
  Q_INVOKABLE int statusTone(const QString& status, int fallback = 0) const;
  Q_INVOKABLE QString activeSection(const QStringList& sections, const QString& location) const;
  Q_INVOKABLE int ledgerColumns(int items, double windowWidth) const;
  // The fitted form of a stat figure: {text, fullText, size, form, shortened}.
  Q_INVOKABLE QVariantMap statFit(double value, int format, const QVariantList& sizes, double width) const;
  // One form of a stat figure for an animated value.
  Q_INVOKABLE QString statText(double value, int format, int form) const;
  Q_INVOKABLE double progressFraction(double value, double max) const;
  Q_INVOKABLE QString progressLabel(double fraction) const;

  // {border, foreground, fill} (transparent when none) for a button face.
  Q_INVOKABLE QVariantMap buttonColors(QObject* theme, int variant, bool hovered, bool pressed, bool enabledLook) const;
  Q_INVOKABLE int buttonPadding(int variant, int size, bool hasLabel, bool hasLeading) const;

  // The food-cost band of a cost against a price ("good", "fair", "poor"),
  // from the rules the application installed; "" without rules, a price
  // above zero or a band.
  Q_INVOKABLE QString foodCostBand(double costPiastres, double pricePiastres) const;

 signals:
  void languageChanged();
  void rulesChanged();
  void keyboardHighlightChanged();

 private:
  QPointer<app::AppServices> services_;
  QString language_override_;
  QString currency_override_;
};

}  // namespace palvo::kit
