/*
 * Reads typed numbers, money, times and dates into exact values, and builds the words and calendar
 * cells shown for them. A number is kept as its typed digits in DecimalText; readNumber rounds it
 * and judges its bounds, numberWords words the outcome, and readTypedField and readTypedMoney join
 * the two so that a refused text yields words and no value. Times of day settle on a padded
 * 24-hour "HH:MM" text that the other time helpers build on. The calendar functions ask a
 * CalendarRules for week starts and pay periods, so the same grid and ranges work with either set
 * of rules made here. Nothing is shared between calls but constant patterns.
 */
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/format/text_cut.h"
#include "palvo/app/format/zone.h"
#include "palvo/numbers.h"
#include "palvo/text.h"

#include "palvo/app/kit/kit_text.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace palvo::kit {

// Replaces Arabic-Indic and Persian digits one for one, so the length and positions in the text
// stay as they were. Separators such as U+066B are left alone, which is why the time patterns
// below list it.
QString latinDigits(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    if (u >= 0x0660 && u <= 0x0669) c = QChar(u'0' + (u - 0x0660));
    else if (u >= 0x06F0 && u <= 0x06F9) c = QChar(u'0' + (u - 0x06F0));
  }
  return out;
}

// Works on the digits and not on a double, so halves round exactly, away from zero: 12.345 at two
// places takes 1234, sees the dropped 5 and gives 1235. Gives nullopt when the result doesn't fit
// an int64_t.
std::optional<int64_t> DecimalText::scaled(int places) const {
  if (places < 0 || places > 18) return std::nullopt;
  // Magnitude digits at the wanted scale, then the first dropped digit.
  std::string digits = whole;
  // Missing places are filled with zeros: "7" at two places becomes 700.
  for (int i = 0; i < places; ++i) digits += i < static_cast<int>(fraction.size()) ? fraction[i] : '0';
  // The first dropped digit decides alone: 0.4449 at two places is 44, not 45.
  const bool roundUp = static_cast<int>(fraction.size()) > places && fraction[places] >= '5';
  constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  uint64_t magnitude = 0;
  for (char d : digits) {
    const uint64_t v = static_cast<uint64_t>(d - '0');
    // Tested before multiplying, since afterwards the overflow would already have happened.
    if (magnitude > (kLimit - v) / 10) return std::nullopt;
    magnitude = magnitude * 10 + v;
  }
  if (roundUp) {
    if (magnitude == kLimit) return std::nullopt;
    ++magnitude;
  }
  const auto value = static_cast<int64_t>(magnitude);
  // The magnitude is at most the largest int64_t, so negating it can't overflow.
  return negative ? -value : value;
}

// Both sides of the point get at least a "0", so ".5" and "5." turn into forms from_chars reads.
// It takes a point whatever the locale.
double DecimalText::toDouble() const {
  const std::string text = std::string(negative ? "-" : "") + (whole.empty() ? "0" : whole) + "." +
                           (fraction.empty() ? "0" : fraction);
  double v = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  (void)ptr;
  // from_chars leaves v untouched here, so the result has to be chosen: a whole part of zeros
  // means the number was too small, anything else that it was too large. readNumber turns the
  // infinity away.
  if (ec == std::errc::result_out_of_range) {
    // Hundreds of digits: too large for a double (a tiny fraction reads as 0).
    if (whole.find_first_not_of('0') == std::string::npos) return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  return v;
}

// Drops the reason for a refusal; readNumber calls readTypedDecimal itself because its message
// depends on it.
std::optional<DecimalText> readDecimal(const QString& text) { return readTypedDecimal(text).value; }

// Strips zeros that carry no value: "007.50" becomes "7.5". The sign goes too when nothing but
// zero is left, so "-0.00" becomes "0".
std::string DecimalText::plain() const {
  std::string w = whole;
  const auto first = w.find_first_not_of('0');
  w = first == std::string::npos ? "0" : w.substr(first);
  std::string f = fraction.substr(0, static_cast<size_t>(places()));
  const bool zero = w == "0" && f.empty();
  return (negative && !zero ? "-" : "") + w + (f.empty() ? "" : "." + f);
}

std::optional<QString> plainNumber(const QString& text) {
  const auto d = readDecimal(text);
  if (!d) return std::nullopt;
  return QString::fromStdString(d->plain());
}

// Closing zeros don't count: "7.50" has one place and "7.0" none, which lets readTypedField accept
// "7.0" in a field of whole numbers.
int DecimalText::places() const {
  const auto last = fraction.find_last_not_of('0');
  return last == std::string::npos ? 0 : static_cast<int>(last + 1);
}

std::optional<double> parseNumber(const QString& text) {
  auto d = readDecimal(text);
  if (!d) return std::nullopt;
  return d->toDouble();
}

namespace {
// A character no box keeps, line breaks aside: the program's one rule of
// plain text (palvo/text.h), which the demo service holds its writes to as
// well. Every character it names is a single UTF-16 unit.
bool strayControl(char16_t u) { return palvo::text::is_stray_control(u); }
}  // namespace

// A tab counts as a control only in a single-line box, in step with plainText, which keeps tabs
// just for several lines.
bool holdsControls(const QString& text, bool multiLine) {
  return std::any_of(text.begin(), text.end(),
                     [&](QChar c) { return strayControl(c.unicode()) || (!multiLine && c == QChar('\t')); });
}

// A single-line box loses breaks and tabs without a space in their stead: "a", a tab and "b"
// become "ab".
QString plainText(const QString& text, bool multiLine) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    if (u == '\r') {
      // CR LF is one break; a lone CR is a break too.
      if (i + 1 < text.size() && text[i + 1] == QChar('\n')) continue;
      if (multiLine) out += QChar('\n');
      continue;
    }
    // Every line break is kept as a line feed, the one the stored text and
    // its exports know.
    if (palvo::text::is_line_break(u)) {
      if (multiLine) out += QChar('\n');
      continue;
    }
    if (u == '\t') {
      if (multiLine) out += text[i];
      continue;
    }
    if (strayControl(u)) continue;
    out += text[i];
  }
  return out;
}

// Spends the limit on the text between the outer blanks first, then on the blanks before it, then
// on those behind. With a limit of 6, "  hello  " becomes " hello": the word takes 5 and one
// leading blank fits. The results after the text tell whether the word part was cut and how many
// leading blanks were dropped.
TrimmedLimit limitTrimmed(const QString& text, qsizetype max_chars) {
  // No more UTF-16 units than the limit: no more characters either.
  if (text.size() <= max_chars || app::char_count(text) <= max_chars) return {text, false, 0};
  qsizetype first = 0;
  qsizetype end = text.size();
  while (first < end && text[first].isSpace()) ++first;
  while (end > first && text[end - 1].isSpace()) --end;
  const QString whole = text.mid(first, end - first);
  const QString core = app::cut_chars(whole, max_chars);
  qsizetype room = std::max<qsizetype>(max_chars - app::char_count(core), 0);
  // Blanks are single UTF-16 units, so the room left counts them one for one:
  // those nearest the text stay.
  const qsizetype before = std::min(room, first);
  room -= before;
  const bool cut = core.size() != whole.size();
  // Behind a cut text, blanks would no longer follow it: none are kept.
  const qsizetype after = cut ? 0 : std::min(room, text.size() - end);
  return {text.mid(first - before, before) + core + text.mid(end, after), cut, first - before};
}

// Judges the characters, not the shape or length of a number, so empty text passes. U+2212, the
// minus sign, counts as a dash.
bool phoneCharactersOnly(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    const bool digit = (u >= '0' && u <= '9') || (u >= 0x0660 && u <= 0x0669) || (u >= 0x06F0 && u <= 0x06F9);
    const bool mark = u == '+' || u == '-' || u == '(' || u == ')' || u == '.' || u == '/' || u == 0x2212;
    // Left-to-right and right-to-left marks, embeddings and isolates.
    const bool direction = u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
    if (!digit && !mark && !direction && !c.isSpace()) return false;
  }
  return true;
}

bool looksLikeEmail(const QString& text) {
  const QString t = text.trimmed();
  const qsizetype at = t.indexOf(u'@');
  if (at <= 0 || at != t.lastIndexOf(u'@')) return false;
  for (const QChar c : t)
    if (c.isSpace()) return false;
  const QStringView domain = QStringView(t).mid(at + 1);
  const qsizetype dot = domain.lastIndexOf(u'.');
  return dot > 0 && dot < domain.size() - 1 && !domain.startsWith(u'.') && !domain.contains(u"..");
}

// Rounds to the piastre from the digits but applies no money bounds; readTypedMoney does that.
std::optional<int64_t> parsePiastres(const QString& text) {
  auto d = readDecimal(text);
  if (!d) return std::nullopt;
  return d->scaled(2);
}

// Counts the decimals of the shortest text that reads back as x, so 0.25 has 2 and not the long
// tail of its binary value.
int decimalsOf(double x) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
  if (ec != std::errc()) return 0;
  const std::string s(buf, end);
  if (s.find_first_of("eE") != std::string::npos) {
    // Tiny steps come out in exponent form: count the places of the plain form.
    const int exp = std::stoi(s.substr(s.find_first_of("eE") + 1));
    const auto mantissa = s.substr(0, s.find_first_of("eE"));
    const auto p = mantissa.find('.');
    const int frac = p == std::string::npos ? 0 : static_cast<int>(mantissa.size() - p - 1);
    // The exponent shifts the point: 2.5e-07 has one place in its mantissa and 7 from the
    // exponent, 8 in all. A large number such as 1e+20 would come out negative and is held at 0.
    return std::max(0, frac - exp);
  }
  const auto p = s.find('.');
  if (p == std::string::npos || s.substr(p + 1) == "0") return 0;
  return static_cast<int>(s.size() - p - 1);
}

// Rounds the binary value, which may lie just under the typed half: 1.005 at two places gives 1,
// where DecimalText::scaled gives 1.01.
double roundTo(int places, double x) {
  const double f = std::pow(10.0, places);
  return std::round(x * f) / f;  // std::round: halves away from zero
}

// A number out of range still comes back as a Value, with its message key and outOfRange set.
// Callers must look at the message as well as the kind before they use it.
NumberRead readNumber(const QString& text, const NumberBounds& bounds) {
  NumberRead r;
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    if (bounds.allowEmpty) {
      r.kind = NumberRead::Kind::Empty;
    } else {
      r.messageKey = QStringLiteral("inputs.required");
    }
    return r;
  }
  const DecimalReading typed = readTypedDecimal(trimmed);
  if (!typed.value) {
    r.messageKey = typed.refusal == DecimalRefusal::UnclearComma ? QStringLiteral("inputs.unclearComma")
                                                                  : QStringLiteral("inputs.notANumber");
    return r;
  }
  const DecimalText& d = *typed.value;
  const double read = d.toDouble();
  if (!std::isfinite(read)) {
    r.messageKey = QStringLiteral("inputs.notANumber");
    return r;
  }
  // A field keeps its places: a further decimal rounds, halves away from
  // zero, from the digits typed (12.345 at two places is 12.35; 2.5 in a
  // field of whole numbers is 3, -2.5 is -3), and the box shows the rounded
  // figure once it is left, so what it holds is what it shows.
  r.kind = NumberRead::Kind::Value;
  // The exact way comes first; roundTo steps in only when the scaled digits don't fit, as with a
  // number of twenty digits.
  if (auto s = d.scaled(bounds.places)) {
    r.value = static_cast<double>(*s) / std::pow(10.0, bounds.places);
  } else {
    r.value = roundTo(bounds.places, read);
  }
  // The bounds judge the number as typed, before it is rounded. Without a
  // stated maximum a number below the least is asked for as "0 or more";
  // past the largest any field takes, the words name that largest.
  if (read < bounds.min) {
    r.outOfRange = true;
    r.messageKey = bounds.max ? QStringLiteral("inputs.between") : QStringLiteral("inputs.atLeast");
  } else if (read > bounds.max.value_or(kDefaultNumberMax)) {
    r.outOfRange = true;
    r.messageKey = QStringLiteral("inputs.between");
  }
  return r;
}

QString numberWords(const NumberRead& read, const QString& text, const NumberBounds& bounds, const QString& unit,
                    const QString& language) {
  // Empty words mean nothing to complain about; readTypedField and readTypedMoney rely on this to
  // decide whether a value may be handed on.
  if (read.messageKey.isEmpty()) return {};
  const std::string lang = language.toStdString();
  const auto bound = [](double v) {
    const std::string figure = KitFormats::figure(v, 2, 0);
    return v < 0 ? dashFigure(figure) : figure;
  };
  TextValues values;
  values["text"] = text.trimmed().toStdString();
  values["places"] = int64_t{bounds.places};
  values["min"] = bound(bounds.min);
  // Falls back to the same default readNumber tests against, so the words name the limit that was
  // applied.
  values["max"] = bound(bounds.max.value_or(kDefaultNumberMax));
  // The space travels with the unit, so without a unit no stray gap is added.
  values["unit"] = unit.isEmpty() ? std::string() : " " + unit.toStdString();
  return QString::fromStdString(kitText(lang, read.messageKey.toStdString(), values));
}

TypedField readTypedField(const QString& text, const NumberBounds& bounds, const QString& unit,
                          const QString& language) {
  TypedField out;
  NumberRead read = readNumber(text, bounds);
  // A form's text box holds what was typed, and its owner keeps the number
  // at every key: a fraction in a field of whole numbers, rounded there,
  // would turn 7,5 guests into 8 under the person's hands. It is refused in
  // words instead; the kit's number box rounds it as it is left, and shows
  // the rounded figure.
  if (read.kind == NumberRead::Kind::Value && bounds.places == 0) {
    if (const auto d = readDecimal(text.trimmed()); d && d->places() > 0) {
      read.kind = NumberRead::Kind::Invalid;
      read.messageKey = QStringLiteral("inputs.wholeOnly");
      // The new message replaces the range one: 7.5 in a whole-number field with a maximum of 5 is
      // told about the fraction first.
      read.outOfRange = false;
    }
  }
  out.words = numberWords(read, text, bounds, unit, language);
  // readNumber may hold a value for a number out of range; the test on the words keeps it from
  // getting out.
  if (out.words.isEmpty() && read.kind == NumberRead::Kind::Value) out.value = read.value;
  return out;
}

QString moneyUnit(const QString& language) {
  KitFormats formats;
  formats.language = language.toStdString();
  return QString::fromStdString(formats.currencyLabel());
}

// Bounds come in piastres and are turned into pounds, hundredths becoming decimals, for readNumber
// and the words. The amount itself is taken from the digits and never from the double.
TypedMoney readTypedMoney(const QString& text, bool allowEmpty, const QString& language, int64_t minPiastres,
                          int64_t maxPiastres) {
  TypedMoney out;
  // The largest a money field takes is no maximum its owner stated.
  const std::optional<double> max =
      maxPiastres == palvo::numbers::kMaxFieldPiastres ? std::nullopt
                                                       : std::optional<double>(static_cast<double>(maxPiastres) / 100);
  const NumberBounds bounds{static_cast<double>(minPiastres) / 100, max, 2, allowEmpty};
  const QString unit = moneyUnit(language);
  const NumberRead read = readNumber(text, bounds);
  out.words = numberWords(read, text, bounds, unit, language);
  // Allowed empty text leaves here with neither words nor piastres, so a caller can tell it from a
  // refusal.
  if (!out.words.isEmpty() || read.kind != NumberRead::Kind::Value) return out;
  // The exact piastres of the digits, checked against the bounds in piastres.
  const auto piastres = readDecimal(text)->scaled(2);
  // The first check compared doubles, which can't hold each piastre of very large amounts; this
  // one compares whole piastres and so has the last word. An amount that doesn't fit an int64_t is
  // worded as too large.
  if (!piastres || *piastres < minPiastres || *piastres > maxPiastres) {
    const bool below = piastres && *piastres < minPiastres;
    const QString key = below && !max ? QStringLiteral("inputs.atLeast") : QStringLiteral("inputs.between");
    out.words = numberWords({NumberRead::Kind::Value, read.value, key, true}, text, bounds, unit, language);
    return out;
  }
  out.piastres = piastres;
  return out;
}

// An empty or non-finite value starts from the minimum: with minimum 0, one step of 1 up gives 1.
// Rounding clears binary leftovers, 0.1 + 0.2 becoming 0.3 at one place, and the limits are
// applied after it so that rounding can't lead past them.
double stepValue(std::optional<double> value, double step, int direction, const NumberBounds& bounds) {
  const double base = value && std::isfinite(*value) ? *value : bounds.min;
  double next = roundTo(bounds.places, base + direction * step);
  if (next < bounds.min) next = bounds.min;
  if (const double max = bounds.max.value_or(kDefaultNumberMax); next > max) next = max;
  return next;
}

namespace timeofday {

namespace {
QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')); }
}  // namespace

// Normalises the text, splits off a morning or evening word, then reads the digits and applies the
// word to the hour. "9:30 p.m." becomes "9:30 pm" and then "21:30". Text it can't read gives
// nullopt.
std::optional<QString> parse(const QString& text) {
  static const QRegularExpression spaces(QStringLiteral("\\s+"));
  static const QRegularExpression dotted(QStringLiteral("([ap])\\.\\s?m\\.?$"));
  // Runs after the dotted form is folded, and catches the point left in "9 am." or "9 a.".
  static const QRegularExpression finalPoint(QStringLiteral("([ap])m?\\.$"));
  // The word may not hold digits or separators, so "9:30" has no word part and goes on whole.
  static const QRegularExpression withWord(QStringLiteral("^(.*?[0-9])\\s*([^\\d\\s:.,\u066B]+)$"));
  static const QRegularExpression am(QStringLiteral("^(a|am|ص|صباحا|صباحًا|صباح)$"));
  static const QRegularExpression pm(QStringLiteral("^(p|pm|م|مساء|مساءً|مساءا)$"));
  // Minutes need two digits: "9 30" is read, "9:5" is refused because it could mean 9:05 or 9:50.
  static const QRegularExpression hm(QStringLiteral("^(\\d{1,2})\\s*[:.,\u066B ]\\s*(\\d{2})$"));
  static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));

  QString s = latinDigits(text).trimmed().toLower();
  s.replace(spaces, QStringLiteral(" "));
  // Only Latin digits count from here on.
  for (QChar c : s) {
    if (c.isDigit() && (c < u'0' || c > u'9')) return std::nullopt;
  }
  s.replace(dotted, QStringLiteral("\\1m"));
  if (finalPoint.match(s).hasMatch()) s.chop(1);
  if (s.isEmpty()) return std::nullopt;
  int half = 0;  // 1 morning, 2 evening
  if (auto m = withWord.match(s); m.hasMatch()) {
    const QString word = m.captured(2);
    if (am.match(word).hasMatch()) half = 1;
    else if (pm.match(word).hasMatch()) half = 2;
    else return std::nullopt;
    s = m.captured(1).trimmed();
  }
  int hours = 0;
  int minutes = 0;
  if (auto m = hm.match(s); m.hasMatch()) {
    hours = m.captured(1).toInt();
    minutes = m.captured(2).toInt();
  } else if (digits.match(s).hasMatch()) {
    // Without a separator the last two digits are the minutes: "930" is 9:30 and "1745" is 17:45,
    // while "17" alone is an hour.
    if (s.size() >= 3) {
      hours = s.left(s.size() - 2).toInt();
      minutes = s.right(2).toInt();
    } else {
      hours = s.toInt();
    }
  } else {
    return std::nullopt;
  }
  if (minutes >= 60) return std::nullopt;
  if (half != 0) {
    // Beside a morning or evening word the hour is on a twelve-hour clock, so "13 pm" is refused.
    // Twelve is the odd one: 12 am becomes 0 and 12 pm stays 12.
    if (hours < 1 || hours > 12) return std::nullopt;
    if (half == 1 && hours == 12) hours = 0;
    if (half == 2 && hours != 12) hours += 12;
  } else {
    // 24:00 is taken as midnight, 00:00; 24:15 fails the next test.
    if (hours == 24 && minutes == 0) hours = 0;
    if (hours > 23) return std::nullopt;
  }
  return two(hours) + u':' + two(minutes);
}

// The pattern is tied to the start only, so seconds are ignored: "9:05:30" gives "09:05". Unlike
// parse it takes no words or other separators and refuses 24:00; a bad time gives an empty text.
QString toHHMM(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^([0-9]{1,2}):([0-9]{2})"));
  auto m = re.match(text);
  if (!m.hasMatch()) return {};
  const int h = m.captured(1).toInt();
  const int mi = m.captured(2).toInt();
  if (h > 23 || mi > 59) return {};
  return two(h) + u':' + two(mi);
}

QStringList quarterSlots() {
  QStringList out;
  out.reserve(96);
  for (int m = 0; m < 24 * 60; m += 15) out << hhmmOf(m);
  return out;
}

QString hhmmOf(int minutes) {
  // In C++ the remainder of a negative number is negative, so a day is added and the remainder
  // taken again: -15 becomes 1425, which is 23:45.
  const int m = ((minutes % 1440) + 1440) % 1440;
  return two(m / 60) + u':' + two(m % 60);
}

QString nearestSlot(int minutes) {
  // Late in the day the nearest slot can be number 96, 1440 minutes, which hhmmOf wraps to 00:00,
  // so the result is still one of quarterSlots.
  return hhmmOf(palvo::numbers::whole_number<int>(minutes / 15.0) * 15);
}

std::optional<int> minutesOf(const QString& text) {
  const QString t = toHHMM(text);
  if (t.isEmpty()) return std::nullopt;
  // Fixed positions work because toHHMM has padded the hour: "9:05" became "09:05", giving 545.
  return t.left(2).toInt() * 60 + t.mid(3, 2).toInt();
}

QString twelveHour(const QString& text, bool arabic) {
  static const QRegularExpression re(QStringLiteral("^([0-9]{1,2}):([0-9]{2})"));
  auto m = re.match(text);
  if (!m.hasMatch()) return {};
  const int h = m.captured(1).toInt();
  // Hours 0 and 12 both leave 0 and are shown as 12: 00:15 is "12:15 AM" and 13:05 is "01:05 PM".
  int shown = h % 12;
  if (shown == 0) shown = 12;
  const QString suffix = arabic ? (h > 11 ? QStringLiteral("م") : QStringLiteral("ص"))
                                : (h > 11 ? QStringLiteral("PM") : QStringLiteral("AM"));
  return two(shown) + u':' + m.captured(2) + u' ' + suffix;
}

}  // namespace timeofday

QString ymd(const QDate& day) {
  return QStringLiteral("%1-%2-%3")
      .arg(day.year(), 4, 10, QChar(u'0'))
      .arg(day.month(), 2, 10, QChar(u'0'))
      .arg(day.day(), 2, 10, QChar(u'0'));
}

// Reads the date at the start and ignores what follows, such as a time.
std::optional<QDate> parseYmd(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})"));
  auto m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  // From the first of the year, so that a month or a day past its range
  // carries into the next, as the calendar counts.
  const QDate first(m.captured(1).toInt(), 1, 1);
  if (!first.isValid()) return std::nullopt;  // the year 0000, which the calendar lacks
  // 2024-02-30 counts 29 days on from 1 February and gives 1 March 2024; 2024-13-01 gives 1
  // January 2025.
  const QDate d = first.addMonths(m.captured(2).toInt() - 1).addDays(m.captured(3).toInt() - 1);
  if (!d.isValid()) return std::nullopt;
  return d;
}

CalendarRules standardCalendarRules() {
  CalendarRules rules;
  rules.weekStart = [](const QDate& day) -> std::optional<QDate> {
    // Qt: Monday 1 … Sunday 7; Saturday is 6.
    const int back = (day.dayOfWeek() - 6 + 7) % 7;
    return day.addDays(-back);
  };
  rules.payPeriod = [](const QDate& day, int startDay) -> std::optional<std::pair<QDate, QDate>> {
    // Held to 28, the last day that all months have, so the start date exists in February too.
    const int p = std::clamp(startDay, 1, 28);
    QDate start(day.year(), day.month(), p);
    // A day before the start day belongs to the period begun last month: with start day 25, 10
    // March falls in 25 February to 24 March.
    if (day.day() < p) start = start.addMonths(-1);
    return std::make_pair(start, start.addMonths(1).addDays(-1));
  };
  return rules;
}

// Both functions hold the shared pointer, so the native rules live as long as the returned
// CalendarRules or a copy of it. The pointer must not be null, since it is used without a test.
// Days cross over as the text ymd writes and come back through parseYmd.
CalendarRules calendarRulesOf(std::shared_ptr<const app::ZoneRules> native) {
  CalendarRules rules;
  rules.weekStart = [native](const QDate& day) -> std::optional<QDate> {
    const auto start = native->week_start(ymd(day).toStdString());
    return start ? parseYmd(QString::fromStdString(*start)) : std::nullopt;
  };
  rules.payPeriod = [native](const QDate& day, int startDay) -> std::optional<std::pair<QDate, QDate>> {
    const auto period = native->pay_period(ymd(day).toStdString(), startDay);
    if (!period) return std::nullopt;
    const auto first = parseYmd(QString::fromStdString(period->first));
    const auto last = parseYmd(QString::fromStdString(period->second));
    if (!first || !last) return std::nullopt;
    return std::make_pair(*first, *last);
  };
  return rules;
}

// Both ends of a range belong to it. Only the pay period and week cases depend on the rules and
// give nullopt when these do; the month cases need today alone.
std::optional<std::pair<QDate, QDate>> quickRange(QuickRange range, int payStartDay, const QDate& today,
                                                  const CalendarRules& rules) {
  switch (range) {
    case QuickRange::ThisPeriod:
      return rules.payPeriod(today, payStartDay);
    case QuickRange::LastPeriod: {
      const auto current = rules.payPeriod(today, payStartDay);
      if (!current) return std::nullopt;
      // Asks for the period holding the day before the current one, instead of going back a fixed
      // length, so the rules decide where the earlier period starts.
      return rules.payPeriod(current->first.addDays(-1), payStartDay);
    }
    case QuickRange::ThisMonth: {
      const QDate first(today.year(), today.month(), 1);
      return std::make_pair(first, first.addMonths(1).addDays(-1));
    }
    case QuickRange::LastMonth: {
      const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
      return std::make_pair(first, first.addMonths(1).addDays(-1));
    }
    case QuickRange::ThisWeek: {
      const auto s = rules.weekStart(today);
      if (!s) return std::nullopt;
      return std::make_pair(*s, s->addDays(6));
    }
    case QuickRange::LastWeek: {
      const auto s = rules.weekStart(today);
      if (!s) return std::nullopt;
      return std::make_pair(s->addDays(-7), s->addDays(-1));
    }
  }
  return std::nullopt;
}

// Also the number of blank cells monthGrid puts before the first of the month; when the rules give
// no week start it is 0 and the month begins in the first column.
int daysIntoWeek(const QDate& day, const CalendarRules& rules) {
  const auto s = rules.weekStart(day);
  return s ? static_cast<int>(s->daysTo(day)) : 0;
}

// Builds full rows of seven, with default cells filling the gaps at either end. January 2024
// begins on a Monday, so with Saturday weeks it gets 2 blanks, 31 days and 2 blanks more, 35
// cells.
std::vector<CalendarCell> monthGrid(const CalendarQuery& q, const CalendarRules& rules) {
  std::vector<CalendarCell> cells;
  const QDate first(q.month.year(), q.month.month(), 1);
  const int lead = daysIntoWeek(first, rules);
  cells.resize(static_cast<size_t>(lead));
  std::optional<QDate> s;
  std::optional<QDate> e;
  if (q.rangeAnchor && q.rangeOther) {
    // The two ends may be picked in either order, so they are sorted before days are compared with
    // them.
    s = std::min(*q.rangeAnchor, *q.rangeOther);
    e = std::max(*q.rangeAnchor, *q.rangeOther);
  }
  for (int d = 1; d <= first.daysInMonth(); ++d) {
    CalendarCell c;
    c.day = QDate(first.year(), first.month(), d);
    c.isToday = c.day == q.today;
    // Both comparisons are strict, so today itself can be chosen under either setting.
    c.disabled = (q.disableAfterToday && c.day > q.today) || (q.disableBeforeToday && c.day < q.today);
    c.selected = (q.selected && c.day == *q.selected) || (q.rangeAnchor && c.day == *q.rangeAnchor) ||
                 (q.rangeAnchor && q.rangeOther && c.day == *q.rangeOther);
    if (s) {
      c.inRange = *s < c.day && c.day < *e;
      // A range of one day has no start or end mark and nothing in between; its day shows as
      // selected only.
      c.rangeStart = *s != *e && c.day == *s;
      c.rangeEnd = *s != *e && c.day == *e;
    }
    cells.push_back(c);
  }
  while (cells.size() % 7 != 0) cells.emplace_back();
  return cells;
}

// With no start, or with a finished range, the day begins a new one. Otherwise it closes the open
// range, and an earlier day becomes the start: 10 and then 5 gives 5 to 10. Picking the same day
// twice gives a range of one day.
RangeChoice pickRangeDay(const RangeChoice& current, const QDate& day) {
  if (!current.start || current.end) return {day, std::nullopt};
  if (day < *current.start) return {day, current.start};
  return {current.start, day};
}

// Meant for shown text: besides digits it turns the Arabic decimal, thousands and percent signs
// into Latin ones and drops direction marks, so the length may shrink. Persian digits pass
// unchanged, unlike in latinDigits.
QString latinForms(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= 0x0660 && u <= 0x0669) out += QChar(u'0' + (u - 0x0660));
    else if (u == 0x066B) out += u'.';
    else if (u == 0x066C) out += u',';
    else if (u == 0x066A) out += u'%';
    else if (u == 0x200E || u == 0x200F || u == 0x061C) continue;
    else out += c;
  }
  return out;
}

namespace {
QLocale dateLocale(bool arabic) {
  return arabic ? QLocale(QLocale::Arabic, QLocale::Egypt) : QLocale(QLocale::English, QLocale::UnitedKingdom);
}
}  // namespace

// Month names follow the language, while latinForms turns Arabic-Indic digits from the locale into
// Latin ones. A missing or invalid day shows as a dash.
QString formatDate(const std::optional<QDate>& day, bool arabic) {
  if (!day || !day->isValid()) return QStringLiteral("—");
  return latinForms(dateLocale(arabic).toString(*day, QStringLiteral("dd MMM yyyy")));
}

QString formatMonthYear(const QDate& day, bool arabic) {
  return latinForms(dateLocale(arabic).toString(day, QStringLiteral("MMMM yyyy")));
}

QStringList weekdaysShort(bool arabic) {
  QStringList out;
  // 6 January 2024 was a Saturday, so the names come in the order of the weeks
  // standardCalendarRules makes and line up with the columns of monthGrid.
  const QDate saturday(2024, 1, 6);
  for (int i = 0; i < 7; ++i) out << latinForms(dateLocale(arabic).toString(saturday.addDays(i), QStringLiteral("ddd")));
  return out;
}

}  // namespace palvo::kit
