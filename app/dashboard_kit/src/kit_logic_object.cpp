/*
 * Offers the kit's logic to QML as one object: most methods turn strings, variants and plain
 * numbers into the kit's own types, call a free function, and pack the answer into a map, list or
 * string. Dates cross as text, read by day and written by ymd, with empty text for no date. The
 * business day, clock and calendar rules come from the services' container, with fallbacks when it
 * has none. Other methods walk the item tree to find scroll views, focus stops, headings and form
 * fields. Two helpers outlive a call: an image provider added to the engine, and an OpenerState
 * kept as a child of each popover that is followed.
 */
#include "kit_logic_object.h"
#include "kit_object.h"
#include "palvo/numbers.h"

#include <QJSValue>
#include <QPointer>
#include <QQuickItem>

#include <algorithm>

#include "palvo/app/format/number.h"
#include "palvo/app/format/text_cut.h"
#include "palvo/app/kit/kit_focus.h"
#include "palvo/app/kit/kit_forms.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/kit/kit_overlay.h"
#include "palvo/app/kit/kit_text.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/scaffold/app_services.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QInputDevice>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QFileInfo>
#include <QTime>

#include <cmath>

namespace palvo::kit {

namespace {

std::optional<QDate> day(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return kit::parseYmd(text);
}
QString dayText(const std::optional<QDate>& d) { return d ? ymd(*d) : QString(); }
bool isArabic(const QString& language) { return language == QLatin1String("ar"); }

}  // namespace

// hasMax says whether max counts, as a plain double cannot be absent. The value is NaN unless kind
// is "value", so the caller has to look at kind first.
QVariantMap KitLogic::readNumber(const QString& t, double min, bool hasMax, double max, int places,
                                 bool allowEmpty) const {
  NumberBounds b{min, hasMax ? std::optional<double>(max) : std::nullopt, places, allowEmpty};
  const auto r = kit::readNumber(t, b);
  QVariantMap m;
  m[QStringLiteral("kind")] = r.kind == NumberRead::Kind::Value   ? QStringLiteral("value")
                              : r.kind == NumberRead::Kind::Empty ? QStringLiteral("empty")
                                                                  : QStringLiteral("invalid");
  m[QStringLiteral("value")] = r.kind == NumberRead::Kind::Value ? r.value : std::nan("");
  m[QStringLiteral("message")] = r.messageKey;
  m[QStringLiteral("outOfRange")] = r.outOfRange;
  return m;
}

// Reads the text again with the same bounds, so the words agree with what readNumber answers for
// the same arguments.
QString KitLogic::numberWords(const QString& t, double min, bool hasMax, double max, int places, bool allowEmpty,
                              const QString& unit, const QString& language) const {
  const NumberBounds b{min, hasMax ? std::optional<double>(max) : std::nullopt, places, allowEmpty};
  return kit::numberWords(kit::readNumber(t, b), t, b, unit, language);
}

// An invalid QVariant reaches QML as undefined, which keeps unreadable text apart from a real 0.
QVariant KitLogic::parseNumber(const QString& t) const {
  auto v = kit::parseNumber(t);
  return v ? QVariant(*v) : QVariant();
}

int KitLogic::decimalsOf(double step) const { return kit::decimalsOf(step); }

// Undefined, null, text that is not a number, NaN and infinity all count as no value yet, and
// kit::stepValue decides where stepping starts from there.
double KitLogic::stepValue(const QVariant& value, double step, int direction, double min, bool hasMax, double max,
                           int places) const {
  std::optional<double> v;
  bool ok = false;
  const double d = value.toDouble(&ok);
  if (value.isValid() && !value.isNull() && ok && std::isfinite(d)) v = d;
  return kit::stepValue(v, step, direction, {min, hasMax ? std::optional<double>(max) : std::nullopt, places, false});
}

double KitLogic::roundTo(int places, double x) const { return kit::roundTo(places, x); }

QString KitLogic::parseTime(const QString& t) const { return timeofday::parse(t).value_or(QString()); }
QString KitLogic::toHHMM(const QString& t) const { return timeofday::toHHMM(t); }
QString KitLogic::twelveHour(const QString& t, const QString& language) const {
  return timeofday::twelveHour(t, isArabic(language));
}
QStringList KitLogic::quarterSlots() const { return timeofday::quarterSlots(); }
QString KitLogic::nearestSlot(int minutes) const { return timeofday::nearestSlot(minutes); }
// Text that gives no time returns -1, because 0 is an answer of its own.
int KitLogic::minutesOf(const QString& t) const { return timeofday::minutesOf(t).value_or(-1); }

KitLogic::KitLogic(app::AppServices* services, QObject* parent) : QObject(parent), services_(services) {}

// Qt calls a function of this shape to make a QML singleton. The services found through the engine
// may be null, which is why the methods below test services_ before they use it.
KitLogic* KitLogic::create(QQmlEngine* engine, QJSEngine*) { return new KitLogic(app::AppServices::of(engine)); }

// Falls back to the standard rules in three cases: no container, a container that answers with no
// rules, or one that throws a std::exception on the read.
CalendarRules KitLogic::businessRules() const {
  if (app::Container* c = services_ ? services_->container().get() : nullptr) {
    try {
      if (auto rules = c->read(app::zoneRulesProvider)) return calendarRulesOf(std::move(rules));
    } catch (const std::exception&) {
      // A container without the native rules: the kit's own.
    }
  }
  // The kit on its own, with no business.
  return standardCalendarRules();
}

// An empty string from business_today means there is no business day to go by. The fallback date
// can differ from the business's own when the computer stands in another time zone.
QString KitLogic::today() const {
  const std::string day = app::business_today(services_ ? services_->container().get() : nullptr);
  if (!day.empty()) return QString::fromStdString(day);
  // The kit on its own, with no business: the computer's calendar.
  return ymd(QDate::currentDate());
}

// Counts minutes from midnight, so 14:05 gives 845. A std::exception from the container is
// swallowed here, and the computer's clock answers instead.
int KitLogic::nowMinutes() const {
  if (app::Container* c = services_ ? services_->container().get() : nullptr) {
    try {
      const app::WallClock w = c->read(app::formatProvider).cairo_now();
      return w.hour * 60 + w.minute;
    } catch (const std::exception&) {
    }
  }
  // The kit on its own, with no business: the computer's clock.
  const QTime t = QTime::currentTime();
  return t.hour() * 60 + t.minute();
}
QString KitLogic::parseYmd(const QString& t) const { return dayText(day(t)); }
QString KitLogic::formatDate(const QString& d, const QString& language) const {
  return kit::formatDate(day(d), isArabic(language));
}
QString KitLogic::monthYear(const QString& d, const QString& language) const {
  auto v = day(d);
  return v ? formatMonthYear(*v, isArabic(language)) : QString();
}
QStringList KitLogic::weekdaysShort(const QString& language) const { return kit::weekdaysShort(isArabic(language)); }
// Steps from the first of the month, so the day never has to be cut to a shorter month: 2024-01-31
// plus 1 gives 2024-02-01. The answer is always a first day, and empty text for a date that cannot
// be read.
QString KitLogic::addMonths(const QString& d, int months) const {
  auto v = day(d);
  if (!v) return {};
  return ymd(QDate(v->year(), v->month(), 1).addMonths(months));
}
// False also when either date is missing or unreadable, so a false answer does not prove that a is
// the same day or later.
bool KitLogic::before(const QString& a, const QString& b) const {
  auto x = day(a);
  auto y = day(b);
  return x && y && *x < *y;
}

QVariantList KitLogic::monthGrid(const QString& month, const QString& todayText, const QString& selected,
                                 const QString& anchor, const QString& other, bool disableAfterToday,
                                 bool disableBeforeToday) const {
  CalendarQuery q;
  // Today is settled before the month, because an empty or unreadable month falls back to the
  // month of q.today.
  q.today = day(todayText).value_or(*day(today()));
  q.month = day(month).value_or(q.today);
  q.selected = day(selected);
  q.rangeAnchor = day(anchor);
  q.rangeOther = day(other);
  q.disableAfterToday = disableAfterToday;
  q.disableBeforeToday = disableBeforeToday;
  QVariantList out;
  for (const auto& c : kit::monthGrid(q, standardCalendarRules())) {
    QVariantMap m;
    // A cell without a valid date is a gap in the grid. It carries empty day text and the number
    // 0, so the view must test blank before it uses either.
    m[QStringLiteral("blank")] = !c.day.isValid();
    m[QStringLiteral("day")] = c.day.isValid() ? ymd(c.day) : QString();
    m[QStringLiteral("number")] = c.day.isValid() ? c.day.day() : 0;
    m[QStringLiteral("isToday")] = c.isToday;
    m[QStringLiteral("disabled")] = c.disabled;
    m[QStringLiteral("selected")] = c.selected;
    m[QStringLiteral("inRange")] = c.inRange;
    m[QStringLiteral("rangeStart")] = c.rangeStart;
    m[QStringLiteral("rangeEnd")] = c.rangeEnd;
    out << m;
  }
  return out;
}

// The map comes back empty when the key is not in the table or when the kit has no range for it,
// so the caller should check that start is there.
QVariantMap KitLogic::quickRange(const QString& key, int payStartDay, const QString& todayText) const {
  static const std::pair<const char*, QuickRange> kNames[] = {
      {"thisPeriod", QuickRange::ThisPeriod}, {"lastPeriod", QuickRange::LastPeriod},
      {"thisMonth", QuickRange::ThisMonth},   {"lastMonth", QuickRange::LastMonth},
      {"thisWeek", QuickRange::ThisWeek},     {"lastWeek", QuickRange::LastWeek}};
  QVariantMap m;
  for (const auto& [name, range] : kNames) {
    if (key != QLatin1String(name)) continue;
    const auto r = kit::quickRange(range, payStartDay, day(todayText).value_or(*day(today())), businessRules());
    if (!r) continue;
    m[QStringLiteral("start")] = ymd(r->first);
    m[QStringLiteral("end")] = ymd(r->second);
  }
  return m;
}

// An unreadable day gives an empty map, meaning no change. Otherwise both keys are present, and an
// end with empty text means the range is still open.
QVariantMap KitLogic::pickRangeDay(const QString& start, const QString& end, const QString& d) const {
  QVariantMap m;
  auto picked = day(d);
  if (!picked) return m;
  const auto r = kit::pickRangeDay({day(start), day(end)}, *picked);
  m[QStringLiteral("start")] = dayText(r.start);
  m[QStringLiteral("end")] = dayText(r.end);
  return m;
}

bool KitLogic::optionMatches(const QString& label, const QString& description, const QString& hint,
                             const QString& query) const {
  return kit::optionMatches(label, description, hint, query);
}
int KitLogic::moveActive(int active, int delta, int count) const { return kit::moveActive(active, delta, count); }

// A width or maxHeight of 0 or less leaves the default of PopoverQuery in place. An align of 1 is
// centre, 2 is end, and any other number is start.
QVariantMap KitLogic::placePopover(double tx, double ty, double tw, double th, double ww, double wh, double width,
                                   bool atLeastTriggerWidth, int align, bool rightToLeft, double maxHeight,
                                   double contentHeight) const {
  PopoverQuery q;
  q.trigger = QRectF(tx, ty, tw, th);
  q.window = QSizeF(ww, wh);
  if (width > 0) q.width = width;
  q.atLeastTriggerWidth = atLeastTriggerWidth;
  q.align = align == 1 ? PopoverAlign::Center : align == 2 ? PopoverAlign::End : PopoverAlign::Start;
  q.rightToLeft = rightToLeft;
  if (maxHeight > 0) q.maxHeight = maxHeight;
  const auto p = kit::placePopover(q);
  // The top depends on the height really shown, not on the limit: content of 120 under a limit of
  // 300 is placed as 120 high. With the limit instead, a short popover could stand away from its
  // trigger.
  const double h = std::min(contentHeight, p.heightLimit);
  QVariantMap m;
  m[QStringLiteral("x")] = p.x;
  m[QStringLiteral("y")] = popoverTop(q, p, h);
  m[QStringLiteral("width")] = p.width;
  m[QStringLiteral("heightLimit")] = p.heightLimit;
  return m;
}

double KitLogic::sidePanelWidth(double asked, double windowWidth) const {
  return kit::sidePanelWidth(asked, windowWidth);
}

// Goes by the QObject parent, since a panel that is not an item has no parent item. Null when that
// parent is not a QQuickItem.
QObject* KitLogic::declaringItem(QObject* panel) const {
  return panel ? qobject_cast<QQuickItem*>(panel->parent()) : nullptr;
}

namespace {
// Only the bottom row of pixels is coloured, so the tile repeated downwards draws one line at the
// foot of every `height` px. At a height of 40 that is row 39.
QImage ruleImage(const QColor& colour, int height) {
  QImage tile(16, height, QImage::Format_ARGB32);
  tile.fill(Qt::transparent);
  for (int x = 0; x < tile.width(); ++x) tile.setPixelColor(x, height - 1, colour);
  return tile;
}

// A dotted line's tile: 4 px by 1, a dot of 2 px starting `phase` px in
// (wrapping round), so a line laid from its left end can count its dots
// from either end.
constexpr int kDotTile = 4;
// The remainder of a negative number is negative in C++, hence the second step: -1 gives -1, then
// 3, and stays 3.
int dotPhase(int phase) {
  return ((phase % kDotTile) + kDotTile) % kDotTile;
}
QImage dotImage(const QColor& colour, int phase) {
  QImage tile(kDotTile, 1, QImage::Format_ARGB32);
  tile.fill(Qt::transparent);
  // With phase 3 the dot covers pixels 3 and 0, so it joins up across the seam between two tiles.
  for (int x = 0; x < 2; ++x) tile.setPixelColor((dotPhase(phase) + x) % kDotTile, 0, colour);
  return tile;
}

// A dashed rule 1 px wide and `height` px high, dashes of 3 px from the top
// with gaps of 3.
QImage dashImage(const QColor& colour, int height) {
  QImage tile(1, height, QImage::Format_ARGB32);
  tile.fill(Qt::transparent);
  // A height of 8 colours rows 0, 1, 2, 6 and 7: the last dash is cut where the rule ends.
  for (int y = 0; y < height; ++y)
    if (y % 6 < 3) tile.setPixelColor(0, y, colour);
  return tile;
}

// "image://palvo-tile/rule/<argb>/<height>", "…/dots/<argb>/<phase>" and "…/dash/<argb>/<height>": made
// at once when asked, so a table's rules and a dotted line take a new theme's
// colour in the same frame as the rest of the change (an image address of
// another kind may be read a turn later).
class Tiles : public QQuickImageProvider {
 public:
  Tiles() : QQuickImageProvider(QQuickImageProvider::Image) {}
  // The id is what follows the provider's name, for example rule/ff000000/40. A missing part reads
  // as an empty string and so as 0, which tileImage brings back into range. The size asked for is
  // ignored, since a tile has to keep its exact pixels.
  QImage requestImage(const QString& id, QSize* size, const QSize&) override {
    const QStringList parts = id.split(u'/');
    const QImage tile = tileImage(parts.value(0), QColor::fromRgba(parts.value(1).toUInt(nullptr, 16)), parts.value(2).toInt());
    if (size) *size = tile.size();
    return tile;
  }
  // Heights are held to 1 to 1024 here as well as in the callers, because an id can reach
  // requestImage without passing through them. A height of 0 would give a null image. A kind that
  // is neither dash nor dots draws a rule.
  static QImage tileImage(const QString& kind, const QColor& colour, int n) {
    if (kind == QLatin1String("dash")) return dashImage(colour, std::clamp(n, 1, 1024));
    return kind == QLatin1String("dots") ? dotImage(colour, n) : ruleImage(colour, std::clamp(n, 1, 1024));
  }
};

// The address of a tile, or where no engine serves images, the tile itself as data.
QString tileAddress(const QObject* owner, const QString& kind, const QColor& colour, int n) {
  if (QQmlEngine* engine = qmlEngine(owner)) {
    // The provider is added once for each engine, at the first tile asked for, and the engine then
    // owns it.
    if (!engine->imageProvider(QStringLiteral("palvo-tile"))) engine->addImageProvider(QStringLiteral("palvo-tile"), new Tiles);
    // The colour is written as eight hex digits with its alpha, so a half-transparent line keeps
    // its strength. The address holds everything that decides the pixels, so a cached image for
    // the same address is still the right one.
    return QStringLiteral("image://palvo-tile/%1/%2/%3").arg(kind).arg(colour.rgba(), 8, 16, QChar(u'0')).arg(n);
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  Tiles::tileImage(kind, colour, n).save(&buffer, "PNG");
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}
}  // namespace

QString KitLogic::ruleTile(const QColor& colour, int height) const {
  height = std::clamp(height, 1, 1024);
  return tileAddress(this, QStringLiteral("rule"), colour, height);
}

// The phase is brought to 0 to 3 before it goes into the address, so phases 1 and 5 share one tile
// and one address.
QString KitLogic::dotTile(const QColor& colour, int phase) const {
  return tileAddress(this, QStringLiteral("dots"), colour, dotPhase(phase));
}

QString KitLogic::dashRule(const QColor& colour, int height) const {
  return tileAddress(this, QStringLiteral("dash"), colour, std::clamp(height, 1, 1024));
}

// This is ascent plus descent, without the leading that a font may ask for between lines.
double KitLogic::lineHeight(const QFont& font) const { return QFontMetricsF(font).height(); }

int KitLogic::charCount(const QString& text) const {
  return static_cast<int>(app::char_count(text));
}

bool KitLogic::isPhoneText(const QString& text) const { return kit::phoneCharactersOnly(text); }
bool KitLogic::isEmail(const QString& text) const { return kit::looksLikeEmail(text); }
QString KitLogic::plainText(const QString& text, bool multiLine) const { return kit::plainText(text, multiLine); }
bool KitLogic::holdsControls(const QString& text, bool multiLine) const { return kit::holdsControls(text, multiLine); }
bool KitLogic::hasLetter(const QString& text) const {
  // One letter anywhere is enough, and empty text has none.
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// Cleans the clipboard's text first and then cuts it to the room left, so removed characters do
// not use up room. A negative room counts as 0.
QVariantMap KitLogic::clipboardPaste(int room, bool multiLine) const {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const QString raw = clipboard ? clipboard->text() : QString();
  QString plain = kit::plainText(raw, multiLine);
  const qsizetype fits = std::max(room, 0);
  // The size in UTF-16 units is never below the number of characters, so text whose size already
  // fits needs no count.
  const bool cut = plain.size() > fits && app::char_count(plain) > fits;
  if (cut) plain = app::cut_chars(plain, fits);
  // Whether anything was dropped is asked of the raw text, since the cleaned text no longer shows
  // it.
  return {{"text", plain}, {"dropped", kit::holdsControls(raw, multiLine)}, {"cut", cut}};
}

// Limits the whole field as it would stand after the paste, not the pasted part alone, because
// trimming can also reach the text around it.
QVariantMap KitLogic::clipboardPasteTrimmed(const QString& before, const QString& after, int maxChars,
                                            bool multiLine) const {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const QString raw = clipboard ? clipboard->text() : QString();
  const QString plain = kit::plainText(raw, multiLine);
  const qsizetype whole = before.size() + plain.size() + after.size();
  const kit::TrimmedLimit held = kit::limitTrimmed(before + plain + after, std::max(maxChars, 0));
  // The caret goes after the pasted text, less what was taken off the front: with nothing before,
  // 5 pasted units and 2 dropped, it stands at 3. The clamp keeps it inside the text when the end
  // was cut.
  const qsizetype caret = std::clamp<qsizetype>(before.size() + plain.size() - held.dropped_front, 0, held.text.size());
  return {{"text", held.text},
          {"caret", static_cast<int>(caret)},
          {"cut", held.cut},
          {"fits", held.text.size() == whole},
          {"dropped", kit::holdsControls(raw)}};
}

QVariantMap KitLogic::limitTrimmed(const QString& text, int maxChars) const {
  const kit::TrimmedLimit held = kit::limitTrimmed(text, std::max(maxChars, 0));
  return {{"text", held.text}, {"cut", held.cut}};
}

QString KitLogic::cutText(const QString& text, int maxChars) const {
  return app::cut_chars(text, maxChars);
}

// Blank parts are left out so that no separator stands alone: "Saved", " " and "3 rows" give
// "Saved. 3 rows".
QString KitLogic::sentences(const QStringList& parts) const {
  QStringList said;
  for (const QString& part : parts)
    if (const QString words = part.trimmed(); !words.isEmpty()) said << words;
  return said.join(QStringLiteral(". "));
}

QString KitLogic::firstCharacter(const QString& text) const {
  return app::first_character(text);
}

QString KitLogic::numberText(double value) const {
  return QString::fromStdString(app::plain_decimal(value));
}

// Commas are taken out so that the figure can be edited as plain digits: 1,234.5 becomes 1234.5.
// NaN and infinity give empty text.
QString KitLogic::editFigure(double value, int maxDecimals, int minDecimals) const {
  if (!std::isfinite(value)) return {};
  return QString::fromStdString(KitFormats::figure(value, maxDecimals, minDecimals)).remove(u',');
}

QString KitLogic::text(const QString& language, const QString& key, const QVariantMap& args) const {
  QMap<QString, QString> a;
  for (auto it = args.begin(); it != args.end(); ++it) a[it.key()] = it.value().toString();
  // extraKitText is asked first, and its answer wins over kitText when both know the key. The
  // arguments are converted twice because the two take different map types.
  if (auto t = extraKitText(language, key, a)) return *t;
  TextValues values;
  for (auto it = args.begin(); it != args.end(); ++it) values[it.key().toStdString()] = it.value().toString().toStdString();
  return QString::fromStdString(kitText(language.toStdString(), key.toStdString(), values));
}

QString KitLogic::moneyEditText(double piastres) const {
  // Tested before the conversion, as NaN and infinity have no whole number.
  if (!std::isfinite(piastres)) return {};
  return kit::moneyEditText(palvo::numbers::whole_number<long long>(piastres));
}

// Undefined stands for text that gives no amount, so the caller can tell it from an amount of 0.
QVariant KitLogic::moneyCommit(const QString& t) const {
  auto v = kit::moneyCommit(t);
  return v ? QVariant(static_cast<qlonglong>(*v)) : QVariant();
}

QString KitLogic::moneyWords(const QString& t, const QString& language) const {
  return kit::moneyCommitWords(t, language);
}


namespace {
// Kit.NumberReader lists the readers in kit::NumberReader's order.
static_assert(static_cast<int>(kit::NumberReader::CleanDecimal) == Kit::CleanDecimal &&
              static_cast<int>(kit::NumberReader::ParseSeats) == Kit::ParseSeats &&
              static_cast<int>(kit::NumberReader::ParsePort) == Kit::ParsePort);
kit::NumberReader numberReader(int reader) {
  // QML sends the reader as a plain int, so one out of range falls back to DashParseNumber.
  // ParsePort is the upper bound: a reader added after it would be turned into the fallback until
  // this test is changed.
  if (reader < 0 || reader > static_cast<int>(kit::NumberReader::ParsePort)) return kit::NumberReader::DashParseNumber;
  return static_cast<kit::NumberReader>(reader);
}
}  // namespace

bool KitLogic::readsNumber(const QString& text, int reader) const {
  return kit::readNumberAs(text, numberReader(reader)).read();
}

QString KitLogic::cleanedNumber(const QString& text, int reader) const {
  return kit::cleanedAsTyped(text, numberReader(reader));
}

QString KitLogic::figureWords(const QString& t, bool money, const QString& language, int reader) const {
  return kit::figureWords(t, money, language, numberReader(reader));
}

QString KitLogic::settledMoneyText(const QString& t, int reader) const {
  return kit::settledMoneyText(t, numberReader(reader));
}

QVariant KitLogic::moneyMinor(const QVariant& amount) const {
  std::optional<double> a;
  if (amount.isValid() && !amount.isNull()) {
    bool ok = false;
    const double d = amount.toDouble(&ok);
    if (ok) a = d;
  }
  auto v = kit::moneyMinor(a);
  return v ? QVariant(static_cast<qlonglong>(*v)) : QVariant();
}

// Climbs from the item's parent, so an item is never its own scope. Having the property is what
// counts, whatever its value. The result is a QObject because a scope can be a popup, which is not
// an item.
QObject* KitLogic::surfaceScopeOf(QObject* item) const {
  static const char* kScope = "surfaceScopeMode";
  auto* at = qobject_cast<QQuickItem*>(item);
  if (at != nullptr) at = at->parentItem();
  while (at != nullptr) {
    if (at->property(kScope).isValid()) return at;
    // A popup's content sits in the popup's own item, whose QObject parent is the popup.
    if (QObject* owner = at->parent(); owner != nullptr && qobject_cast<QQuickItem*>(owner) == nullptr) {
      if (owner->property(kScope).isValid()) return owner;
    }
    at = at->parentItem();
  }
  return nullptr;
}

// Tested by class name, which needs no private Qt header. ListView and GridView pass too, since
// both derive from Flickable.
bool KitLogic::isScrollView(QObject* item) const { return item != nullptr && item->inherits("QQuickFlickable"); }

void KitLogic::scrollToTop(QQuickItem* root) const {
  if (root == nullptr) return;
  // A list's content may begin at an originY other than 0, so the top is read from the view and
  // not assumed.
  if (isScrollView(root)) root->setProperty("contentY", root->property("originY"));
  for (const auto children = root->childItems(); QQuickItem* child : children) scrollToTop(child);
}

// Null means that there is no single scroller: something on the way is hidden, branches in two, or
// ends without a scroll view.
QQuickItem* KitLogic::mainScroller(QQuickItem* root) const {
  // Down from the content while it is one thing: a scroll view, or a Loader
  // or an item holding one thing only. A list standing among other things
  // scrolls a part, not the whole.
  for (QQuickItem* at = root; at != nullptr;) {
    if (!at->isVisible()) return nullptr;
    if (isScrollView(at)) return at;
    // A Loader is followed through its item property and not its children. When nothing is loaded,
    // the pointer is null and the loop ends.
    if (const QVariant loaded = at->property("item"); loaded.isValid() && at->inherits("QQuickLoader")) {
      at = loaded.value<QQuickItem*>();
      continue;
    }
    // Hidden children do not count, so one visible child among hidden ones still leads on. A
    // second visible child ends the search.
    QQuickItem* only = nullptr;
    for (const auto children = at->childItems(); QQuickItem* child : children) {
      if (!child->isVisible()) continue;
      if (only != nullptr) return nullptr;
      only = child;
    }
    at = only;
  }
  return nullptr;
}

namespace {
// Lists a parent before its children, in tree order. A hidden or disabled item cuts off its whole
// branch, so nothing below it becomes a stop.
void collectStops(QQuickItem* item, std::vector<QQuickItem*>& out) {
  if (!item->isVisible() || !item->isEnabled()) return;
  if (item->activeFocusOnTab()) out.push_back(item);
  for (const auto children = item->childItems(); QQuickItem* child : children) collectStops(child, out);
}
bool takesText(const QQuickItem* item) {
  return (item->inherits("QQuickTextEdit") || item->inherits("QQuickTextInput")) && !item->property("readOnly").toBool();
}
}  // namespace

namespace {
// Whether the kit control holding `stop` asks for the focus as it is shown.
bool asksForFocus(const QQuickItem* stop, const QQuickItem* root) {
  // The nearest item that has the property decides, even when it says false, so a control's own
  // setting beats that of one around it. The root is not asked.
  for (const QQuickItem* i = stop; i != nullptr && i != root; i = i->parentItem()) {
    const QVariant asks = i->property("autofocus");
    if (asks.isValid()) return asks.toBool();
  }
  return false;
}
}  // namespace

namespace {
// A field of a form: what takes text, a select's or a date's face, or a
// control standing in a kit form field (a labelled DashFormField).
bool isField(const QQuickItem* stop, const QQuickItem* root) {
  if (takesText(stop) || stop->inherits("palvo::kit::DashSelectTriggerItem")) return true;
  for (const QQuickItem* i = stop->parentItem(); i != nullptr && i != root; i = i->parentItem())
    if (i->property("kitFormField").toBool()) return true;
  return false;
}
}  // namespace

// Makes three passes over the same stops: one that asks for the focus, then a field, then the
// first that is not destructive. A dialog with only Delete and Cancel therefore starts on Cancel,
// whichever comes first. Null when nothing but destructive stops are left, so a stray Enter cannot
// set one off.
QQuickItem* KitLogic::firstStop(QQuickItem* root) const {
  if (root == nullptr) return nullptr;
  std::vector<QQuickItem*> stops;
  collectStops(root, stops);
  for (QQuickItem* stop : stops)
    if (asksForFocus(stop, root)) return stop;
  for (QQuickItem* stop : stops)
    if (isField(stop, root)) return stop;
  for (QQuickItem* stop : stops)
    if (!destructive(stop)) return stop;
  return nullptr;
}

QVariantList KitLogic::stops(QQuickItem* root) const {
  QVariantList out;
  if (root == nullptr) return out;
  std::vector<QQuickItem*> found;
  collectStops(root, found);
  for (QQuickItem* stop : found) out << QVariant::fromValue<QObject*>(stop);
  return out;
}

// A focus scope remembers which item inside it had the focus and hands it back on return. Clearing
// that lets the next visit start afresh.
void KitLogic::forgetFocus(QQuickItem* scope) const {
  if (scope == nullptr) return;
  if (QQuickItem* kept = scope->scopedFocusItem()) kept->setFocus(false);
}

void KitLogic::moveKeepingFocus(QQuickItem* item, QQuickItem* parent) const {
  if (item == nullptr || parent == nullptr) return;
  // The scope and its focus item are noted before the move, because Qt can take the focus from an
  // item that changes its parent. Afterwards the focus is set only if it was in fact lost.
  QQuickItem* scope = item->parentItem();
  while (scope != nullptr && !scope->isFocusScope()) scope = scope->parentItem();
  QQuickItem* kept = scope ? scope->scopedFocusItem() : nullptr;
  item->setParentItem(parent);
  if (kept != nullptr && !kept->hasFocus()) kept->setFocus(true);
}

// The nearest popup around the item decides alone; those further out are not asked. The popup
// itself is the QObject parent of its QQuickPopupItem, and that is where closePolicy is read.
bool KitLogic::escapeClosesAround(QQuickItem* item) const {
  constexpr int kCloseOnEscape = 0x10;  // Popup.CloseOnEscape
  for (const QQuickItem* i = item; i != nullptr; i = i->parentItem()) {
    if (!i->inherits("QQuickPopupItem")) continue;
    const QObject* popup = i->parent();
    return popup && popup->property("visible").toBool() && (popup->property("closePolicy").toInt() & kCloseOnEscape);
  }
  return false;
}

// Searches depth first and stops at the first heading with a name. A heading whose name is blank
// does not end the search: its children are tried next. Hidden branches are skipped.
QString KitLogic::headingText(QQuickItem* root) const {
  if (root == nullptr || !root->isVisible()) return {};
  if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(root);
      iface != nullptr && iface->role() == QAccessible::Heading) {
    const QString text = iface->text(QAccessible::Name).trimmed();
    if (!text.isEmpty()) return text;
  }
  for (const auto children = root->childItems(); QQuickItem* child : children)
    if (QString text = headingText(child); !text.isEmpty()) return text;
  return {};
}

namespace kit_logic {

// Keeps a popover's anchor's shut-or-open state with the popover's own.
class OpenerState final : public QObject {
  Q_OBJECT

 public:
  // The popover becomes the parent, so this object goes when the popover does. The object name is
  // what followOpener looks for, and the two must stay the same.
  explicit OpenerState(QObject* popover) : QObject(popover), popover_(popover) {
    setObjectName(QStringLiteral("kitOpenerState"));
    // The signal is looked up by name because the popover is known only as a QObject. One without
    // showingChanged is not an error: the state is then set only when follow runs.
    const int from = popover->metaObject()->indexOfSignal("showingChanged()");
    const int to = metaObject()->indexOfSlot("sync()");
    if (from >= 0 && to >= 0) connect(popover, popover->metaObject()->method(from), this, metaObject()->method(to));
  }
  // An anchor can outlive its popover and must not be left saying that it is expanded.
  ~OpenerState() override { shut(anchor_); }

  void follow(QQuickItem* anchor) {
    if (anchor == anchor_) return;
    // The old anchor is let go before the new one is tested, so an anchor that does not qualify
    // leaves this object following none.
    shut(anchor_);
    anchor_ = nullptr;
    // Both properties must be declared by the anchor's type: indexOfProperty does not see dynamic
    // ones. A plain item is passed over without a change.
    if (anchor == nullptr || anchor->metaObject()->indexOfProperty("expandable") < 0 ||
        anchor->metaObject()->indexOfProperty("expanded") < 0)
      return;
    // Another popover already speaks for it (its own select's list).
    if (anchor->property("kitOpenerOf").value<QObject*>() != nullptr &&
        anchor->property("kitOpenerOf").value<QObject*>() != popover_)
      return;
    anchor_ = anchor;
    // Marks the anchor as taken, which is what the test above finds when another popover tries to
    // follow it.
    anchor->setProperty("kitOpenerOf", QVariant::fromValue<QObject*>(popover_));
    if (!anchor->property("expandable").toBool()) anchor->setProperty("expandable", true);
    sync();
  }

 public slots:
  void sync() {
    if (anchor_.isNull() || popover_.isNull()) return;
    const bool open = popover_->property("showing").toBool();
    // Written only when it differs: a control that binds its own state to
    // this popover keeps its binding.
    if (anchor_->property("expanded").toBool() != open) anchor_->setProperty("expanded", open);
  }

 private:
  void shut(QQuickItem* anchor) {
    if (anchor == nullptr) return;
    // The mark is removed only when it names this popover, so a claim made by another one stays.
    if (anchor->property("kitOpenerOf").value<QObject*>() == popover_)
      anchor->setProperty("kitOpenerOf", QVariant::fromValue<QObject*>(nullptr));
    if (anchor->property("expanded").toBool()) anchor->setProperty("expanded", false);
  }
  // Both are QPointers because either object can be deleted on its own; they then read as null and
  // sync does nothing.
  QPointer<QObject> popover_;
  QPointer<QQuickItem> anchor_;
};

}  // namespace kit_logic

// Each popover has one state, made on the first call and used again later. A null anchor releases
// the one followed so far.
void KitLogic::followOpener(QObject* popover, QQuickItem* anchor) const {
  if (popover == nullptr) return;
  // Only direct children are searched, so the state of another popover nested inside this one is
  // not taken for its own.
  auto* state = popover->findChild<kit_logic::OpenerState*>(QStringLiteral("kitOpenerState"), Qt::FindDirectChildrenOnly);
  if (state == nullptr) state = new kit_logic::OpenerState(popover);
  state->follow(anchor);
}

// The name is the one a screen reader is given, and is empty when the item has no accessible
// interface.
QString KitLogic::readerName(QQuickItem* item) const {
  QAccessibleInterface* iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
  return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

QVariantList KitLogic::timezoneOptions(const QStringList& zones, const QString& value) const {
  QVariantList out;
  for (const auto& o : kit::timezoneOptions(zones, value))
    out << QVariantMap{{QStringLiteral("value"), o.value}, {QStringLiteral("label"), o.value},
                       {QStringLiteral("hint"), o.detail}, {QStringLiteral("enabled"), true}};
  return out;
}

QVariantMap KitLogic::parsePasted(const QString& t) const {
  const auto r = kit::parsePasted(t);
  QVariantList rows;
  // Each row is wrapped in a variant of its own, so the result stays a list of rows and not one
  // long list of cells.
  for (const auto& row : r.rows) rows << QVariant(row);
  QVariantMap m;
  m[QStringLiteral("rows")] = rows;
  m[QStringLiteral("columns")] = r.columns;
  m[QStringLiteral("refusal")] = r.refusal;
  m[QStringLiteral("cap")] = r.cap;
  return m;
}

QStringList KitLogic::initialMapping(int pastedColumns, const QStringList& columnKeys) const {
  return kit::initialMapping(pastedColumns, columnKeys);
}

// Takes rows in the form parsePasted returns and a mapping in the form of initialMapping, and
// gives one map for each row that kit::rowMaps returns.
QVariantList KitLogic::rowMaps(const QVariantList& rows, const QStringList& mapping) const {
  std::vector<QStringList> r;
  for (const auto& row : rows) r.push_back(row.toStringList());
  QVariantList out;
  for (const auto& m : kit::rowMaps(r, mapping)) {
    QVariantMap v;
    for (auto it = m.begin(); it != m.end(); ++it) v[it.key()] = it.value();
    out << v;
  }
  return out;
}

namespace {

// Reads the size without decoding the picture, then reckons 4 bytes for each pixel. Under a limit
// of 256 MB, 8192 by 8192 comes to exactly the limit and passes. The 64-bit arithmetic is needed:
// 30000 by 30000 is 3.6 billion bytes, more than an int holds.
bool drawable(const QString& path) {
  QImageReader reader(path);
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return false;
  const qint64 limit = qint64{QImageReader::allocationLimit()} * 1024 * 1024;  // 0: none
  return limit == 0 || qint64{size.width()} * size.height() * 4 <= limit;
}

}  // namespace

QVariantMap KitLogic::checkImageFile(const QUrl& url, double maxBytes) const {
  QVariantMap m;
  // Any other address is used as a path just as it is written.
  const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
  QFile file(path);
  const QFileInfo info(path);
  m[QStringLiteral("url")] = url;
  m[QStringLiteral("name")] = info.fileName();
  m[QStringLiteral("size")] = static_cast<double>(info.size());
  // The type is judged from the first 16 bytes and not from the file's name, so a wrong extension
  // makes no difference. If the file cannot be opened, head stays empty.
  QByteArray head;
  if (file.open(QIODevice::ReadOnly)) head = file.read(16);
  const QString type = sniffImageType(head);
  m[QStringLiteral("contentType")] = type;
  // The type is tested first, then the size (exactly the limit is accepted),
  // then whether the picture can be drawn at all: its pixels are read from
  // its header, and one that the decoder would refuse (too many pixels for
  // its memory limit, or no readable size) is refused here with words rather
  // than taken and shown as an empty box.
  if (type.isEmpty()) m[QStringLiteral("error")] = QStringLiteral("uploader.notAnImage");
  else if (static_cast<double>(info.size()) > maxBytes) m[QStringLiteral("error")] = QStringLiteral("uploader.tooLarge");
  else if (!drawable(path)) m[QStringLiteral("error")] = QStringLiteral("uploader.processingFailed");
  else m[QStringLiteral("error")] = QString();
  return m;
}

bool KitLogic::mouseConnected() const {
  const auto devices = QInputDevice::devices();
  // With no device listed there is nothing to judge by, and a mouse is assumed. Once devices are
  // listed, one of them has to be a mouse or a touchpad.
  if (devices.isEmpty()) return true;
  return std::any_of(devices.begin(), devices.end(), [](const QInputDevice* d) {
    return d->type() == QInputDevice::DeviceType::Mouse || d->type() == QInputDevice::DeviceType::TouchPad;
  });
}

namespace {

// The fields of a form, in the order of the item tree.
void collectFormFields(QQuickItem* item, QList<QQuickItem*>& out) {
  // A nested form is skipped with everything in it, so it answers only for itself. A field counts
  // when its validator can be called; one without is left out of both validateForm and resetForm,
  // though its children are still searched.
  for (const auto children = item->childItems(); QQuickItem* child : children) {
    if (child->property("kitForm").toBool()) continue;  // a form of its own
    if (child->property("kitFormField").toBool() && child->property("validator").value<QJSValue>().isCallable()) {
      out << child;
    }
    collectFormFields(child, out);
  }
}

}  // namespace

bool KitLogic::validateForm(QQuickItem* form) const {
  if (form == nullptr) return true;
  QList<QQuickItem*> fields;
  collectFormFields(form, fields);
  // There is no early exit: every field is validated even after one has failed, so that all of
  // them can show their errors at once. If the call to validate fails, ok stays invalid, reads as
  // false, and the form is refused.
  bool valid = true;
  for (QQuickItem* field : fields) {
    QVariant ok;
    QMetaObject::invokeMethod(field, "validate", Q_RETURN_ARG(QVariant, ok));
    valid = ok.toBool() && valid;
  }
  return valid;
}

void KitLogic::resetForm(QQuickItem* form) const {
  if (form == nullptr) return;
  QList<QQuickItem*> fields;
  collectFormFields(form, fields);
  for (QQuickItem* field : fields) QMetaObject::invokeMethod(field, "reset");
}

QString KitLogic::contentDisposition(const QString& fieldName, const QString& fileName) const {
  // Latin-1 gives one character for each byte, so the header's bytes come through unchanged.
  return QString::fromLatin1(kit::contentDisposition(fieldName, fileName));
}

}  // namespace palvo::kit

#include "kit_logic_object.moc"
