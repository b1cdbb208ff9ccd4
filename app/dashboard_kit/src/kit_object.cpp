/*
 * Gives QML the kit's words, figures, colours and focus helpers. Most methods turn Qt arguments
 * into standard C++ types, hand them to a kit function and turn the answer back. Language and
 * currency are looked up on each call through language() and currency(), where an override wins
 * over the services and fixed defaults stand in when there are none; formatsOf() carries both to
 * the formatters. Signals of the services are passed on as the object's own, so bindings on them
 * are evaluated again. The popup and focus methods work on the item they are handed, and
 * discardForms() depends on the order of its steps.
 */
#include "kit_object.h"
#include "dialog_work.h"
#include "overlays.h"
#include "palvo/numbers.h"

#include "palvo/app/kit/kit_accessible.h"
#include "palvo/app/kit/kit_focus.h"
#include "kit_parts.h"

#include "palvo/app/design/typography.h"
#include "palvo/app/kit/kit_logic.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/services/cost_rules.h"
#include "palvo/app/design/theme.h"

#include <QFontMetricsF>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>
#include <map>

namespace palvo::kit {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }

// Whole numbers stay int64_t and fractions stay double; anything else goes in as its text, so 7 is
// a number, 7.5 a double and true becomes "true". toJson() sorts types the same way, so a text
// gets like arguments whether the services or the kit writes it.
TextValues toValues(const QVariantMap& args) {
  TextValues out;
  for (auto it = args.begin(); it != args.end(); ++it) {
    const QVariant& v = it.value();
    std::optional<TextValue> value;
    switch (v.typeId()) {
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::UInt:
      case QMetaType::ULongLong: value = TextValue(static_cast<int64_t>(v.toLongLong())); break;
      case QMetaType::Double:
      case QMetaType::Float: value = TextValue(v.toDouble()); break;
      default:
        // A null or undefined argument leaves the value unset, yet its key is still added below,
        // so the lookup can tell a named argument without a value from one never passed.
        if (v.isValid() && !v.isNull()) value = TextValue(v.toString().toStdString());
    }
    out.emplace(it.key().toStdString(), value);
  }
  return out;
}

// The services' translate() takes its arguments in this form, kitText() in that of toValues(). A
// case added to one switch belongs in the other too.
app::Json toJson(const QVariantMap& args) {
  app::Json o = app::Json::object();
  for (auto it = args.begin(); it != args.end(); ++it) {
    const QVariant& v = it.value();
    app::Json value;
    switch (v.typeId()) {
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::UInt:
      case QMetaType::ULongLong: value = app::Json(static_cast<int64_t>(v.toLongLong())); break;
      case QMetaType::Double:
      case QMetaType::Float: value = app::Json(v.toDouble()); break;
      default:
        if (v.isValid() && !v.isNull()) value = app::Json(v.toString().toStdString());
    }
    o.add(it.key().toStdString(), std::move(value));
  }
  return o;
}
}  // namespace

// The services may be null: then only the keyboard highlight is followed, and each method that
// needs the services has its own answer without them.
Kit::Kit(app::AppServices* services, QObject* parent) : QObject(parent), services_(services) {
  installAccessibility();
  connect(&KeyboardHighlight::instance(), &KeyboardHighlight::changed, this, &Kit::keyboardHighlightChanged);
  if (services_) {
    connect(services_, &app::AppServices::languageChanged, this, &Kit::languageChanged);
    // A currency change is announced as languageChanged, so one signal refreshes both words and
    // amounts; setOverride() relies on the same.
    connect(services_, &app::AppServices::currencyChanged, this, &Kit::languageChanged);
    connect(services_, &app::AppServices::containerChanged, this, &Kit::rulesChanged);
  }
}

bool Kit::keyboardHighlight() const { return KeyboardHighlight::instance().on(); }

bool Kit::lastKeySends() const { return KeyboardHighlight::instance().lastKeySends(); }

// Made without a parent, because the QML engine takes ownership of the singleton that create()
// returns.
Kit* Kit::create(QQmlEngine* engine, QJSEngine*) { return new Kit(app::AppServices::of(engine)); }

// An empty override counts as none, so the order is override, then services, then English.
QString Kit::language() const {
  if (!language_override_.isEmpty()) return language_override_;
  return services_ ? services_->language() : QStringLiteral("en");
}

QString Kit::currency() const {
  if (!currency_override_.isEmpty()) return currency_override_;
  return services_ ? services_->currency() : QStringLiteral("EGP");
}

// Passing an empty text lifts that override. Both fields are set before the one signal goes out,
// so a binding that runs on it never meets the new language with the old currency.
void Kit::setOverride(const QString& language, const QString& currency) {
  language_override_ = language;
  currency_override_ = currency;
  emit languageChanged();
}

namespace {
// Built anew for each call rather than kept, so it needs no refresh when the language, currency or
// an override changes.
KitFormats formatsOf(const Kit& kit) {
  return KitFormats{kit.language().toStdString(), kit.currency().toStdString()};
}
}  // namespace

// translate() is not told a language, so an overridden one skips the services and goes to
// kitText(), which takes it as an argument. A key the services have no text for falls through to
// kitText() as well.
QString Kit::text(const QString& key, const QVariantMap& args) const {
  if (services_ && language_override_.isEmpty()) {
    app::TranslateOptions o;
    o.args = toJson(args);
    if (auto t = services_->translate(key.toStdString(), o)) return q(*t);
  }
  return q(kitText(language().toStdString(), key.toStdString(), toValues(args)));
}

// An empty text means no band: a figure that is not finite, a price of zero or less, no services,
// container or rules, or rules that name none. The finite check has to come before the conversions
// to int64_t.
QString Kit::foodCostBand(double costPiastres, double pricePiastres) const {
  if (!std::isfinite(costPiastres) || !std::isfinite(pricePiastres) || pricePiastres <= 0) return {};
  if (!services_ || !services_->container()) return {};
  try {
    const auto rules = services_->container()->read(app::costRulesProvider);
    if (!rules) return {};
    const auto band = rules->food_cost_band(palvo::numbers::whole_number<int64_t>(costPiastres),
                                            palvo::numbers::whole_number<int64_t>(pricePiastres));
    return band ? q(*band) : QString();
  } catch (const std::exception&) {
    return {};  // rules that cannot answer show no chip rather than a wrong one
  }
}

// Undefined, null, text that is no number, NaN and the infinities are all formatted as a missing
// amount. Zero is a real amount and is formatted as 0; the text "1250" is read as 1250.
QString Kit::money(const QVariant& piastres, int maxFractionDigits) const {
  if (!piastres.isValid() || piastres.isNull()) return q(formatsOf(*this).money(std::nullopt, maxFractionDigits));
  bool ok = false;
  const double v = piastres.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return q(formatsOf(*this).money(std::nullopt, maxFractionDigits));
  return q(formatsOf(*this).money(palvo::numbers::whole_number<int64_t>(v), maxFractionDigits));
}

// Takes the same missing values as money(), but fixes the fraction digits at 2 and passes true for
// the sign. The number converted first is used only once the checks have passed.
QString Kit::moneySigned(const QVariant& piastres) const {
  bool ok = false;
  const double v = piastres.toDouble(&ok);
  if (!piastres.isValid() || piastres.isNull() || !ok || !std::isfinite(v)) return q(formatsOf(*this).money(std::nullopt));
  return q(formatsOf(*this).money(palvo::numbers::whole_number<int64_t>(v), 2, true));
}

QString Kit::moneyCompact(double piastres) const {
  return q(formatsOf(*this).moneyCompact(palvo::numbers::whole_number<int64_t>(piastres)));
}
QString Kit::figure(double value, int maxDecimals, int minDecimals) const {
  return q(KitFormats::figure(value, maxDecimals, minDecimals));
}
QString Kit::number(double value) const { return q(formatsOf(*this).number(palvo::numbers::whole_number<int64_t>(value))); }
QString Kit::numberCompact(double value) const {
  return q(formatsOf(*this).numberCompact(palvo::numbers::whole_number<int64_t>(value)));
}
QString Kit::percent(double ratio) const { return q(formatsOf(*this).percent(ratio)); }
QString Kit::currencyLabel() const { return q(formatsOf(*this).currencyLabel()); }
// The kit:: prefix is needed here and in the methods like it: inside the class the bare name finds
// the member itself, not the kit function.
QString Kit::dashFigure(const QString& text) const { return q(kit::dashFigure(text.toStdString())); }
int Kit::textDirection(const QString& text) const { return static_cast<int>(textDirectionOf(text.toStdString())); }
// The icon names swap with the reading direction, so callers ask for forward or backward and never
// for left or right.
QString Kit::forwardChevron() const { return rightToLeft() ? QStringLiteral("chevron-left") : QStringLiteral("chevron-right"); }
QString Kit::backwardChevron() const { return rightToLeft() ? QStringLiteral("chevron-right") : QStringLiteral("chevron-left"); }
QString Kit::arrowForward() const { return rightToLeft() ? QStringLiteral("arrow-left") : QStringLiteral("arrow-right"); }

int Kit::statusTone(const QString& status, int fallback) const {
  return static_cast<int>(kit::statusTone(status.toStdString(), static_cast<design::DashTone>(fallback)));
}

QString Kit::activeSection(const QStringList& sections, const QString& location) const {
  std::vector<std::string> paths;
  for (const auto& s : sections) paths.push_back(s.toStdString());
  const auto active = kit::activeSection(paths, location.toStdString());
  return active ? q(*active) : QString();
}

int Kit::ledgerColumns(int items, double windowWidth) const { return kit::ledgerColumns(items, windowWidth); }

// Measures the value's forms against the width and reports the form and size that fitStat() chose.
// "fullText" is the first form, whatever was chosen, and "form" is the number to hand to
// statText() to write another value the same way.
QVariantMap Kit::statFit(double value, int format, const QVariantList& sizes, double width) const {
  const auto f = static_cast<kit::StatFormat>(format);
  const auto forms = statForms(formatsOf(*this), f, value);
  std::vector<double> sz;
  for (const auto& s : sizes) sz.push_back(s.toDouble());
  const auto fit = fitStat(forms, sz, width, [](const std::string& text, double size) {
    // One metrics object per figure size for the run (UI thread only).
    static std::map<double, QFontMetricsF> metrics;
    // The font for a size is built at its first use and kept for the life of the process, so later
    // runs measure with that same font.
    auto it = metrics.find(size);
    if (it == metrics.end()) it = metrics.emplace(size, QFontMetricsF(design::dash_type::statFigure(size).font())).first;
    return it->second.horizontalAdvance(QString::fromStdString(text));
  });
  // The chosen form's index among all formatters (dropped duplicates skipped).
  int formatter = 0;
  // With no forms the chosen index is not read and the text is empty. The conditional yields a
  // copy, which the reference keeps alive to the end of the method.
  const auto& chosen = forms.empty() ? std::string() : forms[static_cast<size_t>(fit.form)];
  // fit.form counts in the list without duplicates, while statFormAt() counts all three
  // formatters. If they write A, A and B, the list is A, B; choosing B gives fit.form 1, and this
  // search finds it at formatter 2. The first match wins.
  for (int i = 0; i < 3; ++i) {
    if (statFormAt(formatsOf(*this), f, i, value) == chosen) {
      formatter = i;
      break;
    }
  }
  return QVariantMap{{"text", q(chosen)},
                     {"fullText", forms.empty() ? QString() : q(forms.front())},
                     {"size", fit.size},
                     {"form", formatter},
                     {"shortened", fit.shortened}};
}

QString Kit::statText(double value, int format, int form) const {
  return q(statFormAt(formatsOf(*this), static_cast<kit::StatFormat>(format), form, value));
}

double Kit::progressFraction(double value, double max) const { return kit::progressFraction(value, max); }
QString Kit::progressLabel(double fraction) const { return q(kit::progressLabel(fraction)); }

// A null theme, or an object of another type, gets the light palette. A missing border or fill
// goes out as transparent, since the map needs a colour; "hasBorder" tells a missing border from
// one that is itself transparent.
QVariantMap Kit::buttonColors(QObject* theme, int variant, bool hovered, bool pressed, bool enabledLook) const {
  auto* t = qobject_cast<design::Theme*>(theme);
  const design::PalvoColors& p = t ? t->palette() : design::PalvoColors::light();
  const bool dark = t && t->dark();
  const auto c = kit::buttonColors(p, dark, static_cast<ButtonVariant>(variant), PressState{hovered, false, pressed, true},
                                   enabledLook);
  return QVariantMap{{"border", c.border.value_or(QColor(Qt::transparent))},
                     {"hasBorder", c.border.has_value()},
                     {"foreground", c.foreground},
                     {"fill", c.fill.value_or(QColor(Qt::transparent))}};
}

int Kit::buttonPadding(int variant, int size, bool hasLabel, bool hasLeading) const {
  return kit::buttonPadding(static_cast<ButtonVariant>(variant), static_cast<ButtonSize>(size), hasLabel, hasLeading);
}

namespace {

// Every item under `item` that holds a draft of its own (a time or a figure
// being typed) lets it go, parents first, so a field then shows its value.
void discard_drafts(QQuickItem* item) {
  if (item == nullptr) return;
  // Looked up first because invoking a method an item lacks logs a warning, and most items in a
  // tree may lack it. The match is on the exact signature, so a discardDraft that takes arguments
  // is passed over.
  if (item->metaObject()->indexOfMethod("discardDraft()") >= 0) QMetaObject::invokeMethod(item, "discardDraft");
  for (const auto children = item->childItems(); QQuickItem* child : children) discard_drafts(child);
}

}  // namespace

void Kit::announce(QQuickItem* within, const QString& message) const { palvo::kit::announce(within, message); }
void Kit::withdraw(QQuickItem* within) const { palvo::kit::withdraw(within); }

// True only when the outcome is the region's heading; every other outcome reads as false.
bool Kit::focusStart(QQuickItem* region) const { return focusRegionStart(region) == RegionStart::Heading; }

bool Kit::focusFirstStop(QQuickItem* region) const {
  QQuickItem* stop = firstStop(region);
  // The Tab reason makes the control treat this as focus from the keyboard, which Qt Quick
  // Controls show with their visual focus.
  if (stop) stop->forceActiveFocus(Qt::TabFocusReason);
  return stop != nullptr;
}

bool Kit::cycleRegions(const QList<QQuickItem*>& regions, bool forward) const {
  return palvo::kit::cycleRegions(regions, forward);
}

void Kit::nameReading(QQuickItem* item, const QString& name, const QString& description) const {
  QObject* reading = item ? accessibleOf(item) : nullptr;
  if (reading == nullptr) return;
  writeProperty(reading, "name", name);
  writeProperty(reading, "description", description);
}

void Kit::bringIntoSight(QQuickItem* item) const {
  if (item) scrollIntoSight(item);
}

void Kit::keepAtFoot(QQuickItem* view, QQuickItem* row, double height) const {
  if (view) keptAtFoot(view, row, height);
}

void Kit::keepFocus(QQuickItem* within) const {
  if (within) palvo::kit::keepFocus(within->window());
}

void Kit::carryFocus(QQuickItem* tabs) const { palvo::kit::carryFocus(tabs); }

bool Kit::focusCarried(QQuickItem* region) const { return palvo::kit::focusCarried(region); }

// Qt can only stack an item against a sibling, so items under different parents, and an item
// against itself, are left as they are.
void Kit::stackAfter(QQuickItem* item, QQuickItem* after) const {
  if (item && after && item != after && item->parentItem() == after->parentItem()) item->stackAfter(after);
}

// Sets the document's default direction, which matters for text without a letter to go by. With
// NoDirection, "123" is laid out left to right, while text holding a letter is left alone; a set
// direction applies whatever the text holds.
void Kit::keepParagraphDirection(QQuickItem* textEdit, int direction) const {
  auto* holder = textEdit ? textEdit->property("textDocument").value<QQuickTextDocument*>() : nullptr;
  QTextDocument* document = holder ? holder->textDocument() : nullptr;
  if (document == nullptr) return;
  // A box of no set direction with a letter in it reads by that letter, as Qt lays it out.
  if (direction == NoDirection && textDirectionOf(document->toPlainText().toStdString()) != TextDirection::None) return;
  const Qt::LayoutDirection want = direction == RightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
  // Changing a copy of the current option keeps its other settings, such as wrapping and
  // alignment.
  QTextOption option = document->defaultTextOption();
  // Setting the option makes the document lay itself out again, so an unchanged direction stops
  // here.
  if (option.textDirection() == want) return;
  option.setTextDirection(want);
  document->setDefaultTextOption(option);
}

bool Kit::holdsChanges(QObject* popup) const { return kit::holdsChanges(popup); }

// The order matters: the forms go back to their saved values first and the drafts go last, so a
// field that drops its draft shows the restored value and not the abandoned one.
void Kit::discardForms(QObject* popup) const {
  if (popup == nullptr) return;
  // Form models are not visual items, so a walk through child items would miss them; contentData
  // also lists the plain objects declared in the popup. A popup without that list skips this step.
  const QQmlListReference objects(popup, "contentData");
  if (objects.isValid()) {
    for (qsizetype i = 0; i < objects.count(); ++i) {
      if (auto* form = qobject_cast<app::FormModel*>(objects.at(i))) form->discard();
    }
  }
  // Closed: what it said of an unconfirmed save goes with it.
  for (app::ScreenModel* form : formsOf(popup)) form->forget_unconfirmed_save();
  discard_drafts(popup->property("contentItem").value<QQuickItem*>());
}

void Kit::followWork(QObject* popup) const {
  if (auto* work = DialogWork::of(popup)) work->follow();
}

}  // namespace palvo::kit
