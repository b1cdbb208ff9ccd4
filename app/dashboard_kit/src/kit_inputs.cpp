#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/format/zone.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace palvo::kit {

QString latinDigits(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    if (u >= 0x0660 && u <= 0x0669) c = QChar(u'0' + (u - 0x0660));
    else if (u >= 0x06F0 && u <= 0x06F9) c = QChar(u'0' + (u - 0x06F0));
  }
  return out;
}

std::optional<int64_t> DecimalText::scaled(int places) const {
  if (places < 0 || places > 18) return std::nullopt;
  // Magnitude digits at the wanted scale, then the first dropped digit.
  std::string digits = whole;
  for (int i = 0; i < places; ++i) digits += i < static_cast<int>(fraction.size()) ? fraction[i] : '0';
  const bool roundUp = static_cast<int>(fraction.size()) > places && fraction[places] >= '5';
  constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  uint64_t magnitude = 0;
  for (char d : digits) {
    const uint64_t v = static_cast<uint64_t>(d - '0');
    if (magnitude > (kLimit - v) / 10) return std::nullopt;
    magnitude = magnitude * 10 + v;
  }
  if (roundUp) {
    if (magnitude == kLimit) return std::nullopt;
    ++magnitude;
  }
  const auto value = static_cast<int64_t>(magnitude);
  return negative ? -value : value;
}

double DecimalText::toDouble() const {
  const std::string text = std::string(negative ? "-" : "") + (whole.empty() ? "0" : whole) + "." +
                           (fraction.empty() ? "0" : fraction);
  double v = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    // Hundreds of digits: too large for a double (a tiny fraction reads as 0).
    if (whole.find_first_not_of('0') == std::string::npos) return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  return v;
}

std::optional<DecimalText> readDecimal(const QString& text) {
  QString s = latinDigits(text).trimmed();
  QString kept;
  kept.reserve(s.size());
  for (QChar c : s) {
    if (c.isSpace() || c == u',' || c == QChar(0x066C)) continue;
    kept += c == QChar(0x066B) ? QChar(u'.') : c;
  }
  if (kept.startsWith(QChar(0x2212))) kept[0] = u'-';
  static const QRegularExpression pattern(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
  // \d in the pattern would take other scripts' digits too; Latin only here.
  for (QChar c : kept) {
    if (c.isDigit() && (c < u'0' || c > u'9')) return std::nullopt;
  }
  if (kept.isEmpty() || !pattern.match(kept).hasMatch()) return std::nullopt;
  DecimalText d;
  QString body = kept;
  if (body.startsWith(u'-')) {
    d.negative = true;
    body.remove(0, 1);
  }
  const qsizetype point = body.indexOf(u'.');
  d.whole = (point < 0 ? body : body.left(point)).toStdString();
  d.fraction = point < 0 ? std::string() : body.mid(point + 1).toStdString();
  return d;
}

std::optional<double> parseNumber(const QString& text) {
  auto d = readDecimal(text);
  if (!d) return std::nullopt;
  return d->toDouble();
}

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

std::optional<int64_t> parsePiastres(const QString& text) {
  auto d = readDecimal(text);
  if (!d) return std::nullopt;
  return d->scaled(2);
}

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
    return std::max(0, frac - exp);
  }
  const auto p = s.find('.');
  if (p == std::string::npos || s.substr(p + 1) == "0") return 0;
  return static_cast<int>(s.size() - p - 1);
}

double roundTo(int places, double x) {
  const double f = std::pow(10.0, places);
  return std::round(x * f) / f;  // std::round: halves away from zero
}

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
  auto d = readDecimal(trimmed);
  if (!d) {
    r.messageKey = QStringLiteral("inputs.notANumber");
    return r;
  }
  const double read = d->toDouble();
  if (!std::isfinite(read)) {
    r.messageKey = QStringLiteral("inputs.notANumber");
    return r;
  }
  r.kind = NumberRead::Kind::Value;
  // Round from the decimal digits when they fit, so 1.005 at 2 places is 1.01.
  if (auto s = d->scaled(bounds.places)) {
    r.value = static_cast<double>(*s) / std::pow(10.0, bounds.places);
  } else {
    r.value = roundTo(bounds.places, read);
  }
  if (read < bounds.min || (bounds.max && read > *bounds.max)) {
    r.outOfRange = true;
    r.messageKey = bounds.max ? QStringLiteral("inputs.between") : QStringLiteral("inputs.atLeast");
  }
  return r;
}

double stepValue(std::optional<double> value, double step, int direction, const NumberBounds& bounds) {
  const double base = value && std::isfinite(*value) ? *value : bounds.min;
  double next = roundTo(bounds.places, base + direction * step);
  if (next < bounds.min) next = bounds.min;
  if (bounds.max && next > *bounds.max) next = *bounds.max;
  return next;
}

namespace timeofday {

namespace {
QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')); }
}  // namespace

std::optional<QString> parse(const QString& text) {
  static const QRegularExpression spaces(QStringLiteral("\\s+"));
  static const QRegularExpression dotted(QStringLiteral("([ap])\\.\\s?m\\.?$"));
  static const QRegularExpression finalPoint(QStringLiteral("([ap])m?\\.$"));
  static const QRegularExpression withWord(QStringLiteral("^(.*?[0-9])\\s*([^\\d\\s:.,\u066B]+)$"));
  static const QRegularExpression am(QStringLiteral("^(a|am|ص|صباحا|صباحًا|صباح)$"));
  static const QRegularExpression pm(QStringLiteral("^(p|pm|م|مساء|مساءً|مساءا)$"));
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
    if (hours < 1 || hours > 12) return std::nullopt;
    if (half == 1 && hours == 12) hours = 0;
    if (half == 2 && hours != 12) hours += 12;
  } else {
    if (hours == 24 && minutes == 0) hours = 0;
    if (hours > 23) return std::nullopt;
  }
  return two(hours) + u':' + two(minutes);
}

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
  const int m = ((minutes % 1440) + 1440) % 1440;
  return two(m / 60) + u':' + two(m % 60);
}

QString nearestSlot(int minutes) {
  return hhmmOf(static_cast<int>(std::round(minutes / 15.0)) * 15);
}

std::optional<int> minutesOf(const QString& text) {
  const QString t = toHHMM(text);
  if (t.isEmpty()) return std::nullopt;
  return t.left(2).toInt() * 60 + t.mid(3, 2).toInt();
}

QString twelveHour(const QString& text, bool arabic) {
  static const QRegularExpression re(QStringLiteral("^([0-9]{1,2}):([0-9]{2})"));
  auto m = re.match(text);
  if (!m.hasMatch()) return {};
  const int h = m.captured(1).toInt();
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

std::optional<QDate> parseYmd(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})"));
  auto m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  // From the first of the year, so that a month or a day past its range
  // carries into the next, as the calendar counts.
  const QDate first(m.captured(1).toInt(), 1, 1);
  if (!first.isValid()) return std::nullopt;  // the year 0000, which the calendar lacks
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
    const int p = std::clamp(startDay, 1, 28);
    QDate start(day.year(), day.month(), p);
    if (day.day() < p) start = start.addMonths(-1);
    return std::make_pair(start, start.addMonths(1).addDays(-1));
  };
  return rules;
}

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

std::optional<std::pair<QDate, QDate>> quickRange(QuickRange range, int payStartDay, const QDate& today,
                                                  const CalendarRules& rules) {
  switch (range) {
    case QuickRange::ThisPeriod:
      return rules.payPeriod(today, payStartDay);
    case QuickRange::LastPeriod: {
      const auto current = rules.payPeriod(today, payStartDay);
      if (!current) return std::nullopt;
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

int daysIntoWeek(const QDate& day, const CalendarRules& rules) {
  const auto s = rules.weekStart(day);
  return s ? static_cast<int>(s->daysTo(day)) : 0;
}

std::vector<CalendarCell> monthGrid(const CalendarQuery& q, const CalendarRules& rules) {
  std::vector<CalendarCell> cells;
  const QDate first(q.month.year(), q.month.month(), 1);
  const int lead = daysIntoWeek(first, rules);
  cells.resize(static_cast<size_t>(lead));
  std::optional<QDate> s;
  std::optional<QDate> e;
  if (q.rangeAnchor && q.rangeOther) {
    s = std::min(*q.rangeAnchor, *q.rangeOther);
    e = std::max(*q.rangeAnchor, *q.rangeOther);
  }
  for (int d = 1; d <= first.daysInMonth(); ++d) {
    CalendarCell c;
    c.day = QDate(first.year(), first.month(), d);
    c.isToday = c.day == q.today;
    c.disabled = (q.disableAfterToday && c.day > q.today) || (q.disableBeforeToday && c.day < q.today);
    c.selected = (q.selected && c.day == *q.selected) || (q.rangeAnchor && c.day == *q.rangeAnchor) ||
                 (q.rangeAnchor && q.rangeOther && c.day == *q.rangeOther);
    if (s) {
      c.inRange = *s < c.day && c.day < *e;
      c.rangeStart = *s != *e && c.day == *s;
      c.rangeEnd = *s != *e && c.day == *e;
    }
    cells.push_back(c);
  }
  while (cells.size() % 7 != 0) cells.emplace_back();
  return cells;
}

RangeChoice pickRangeDay(const RangeChoice& current, const QDate& day) {
  if (!current.start || current.end) return {day, std::nullopt};
  if (day < *current.start) return {day, current.start};
  return {current.start, day};
}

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

QString formatDate(const std::optional<QDate>& day, bool arabic) {
  if (!day || !day->isValid()) return QStringLiteral("—");
  return latinForms(dateLocale(arabic).toString(*day, QStringLiteral("dd MMM yyyy")));
}

QString formatMonthYear(const QDate& day, bool arabic) {
  return latinForms(dateLocale(arabic).toString(day, QStringLiteral("MMMM yyyy")));
}

QStringList weekdaysShort(bool arabic) {
  QStringList out;
  const QDate saturday(2024, 1, 6);
  for (int i = 0; i < 7; ++i) out << latinForms(dateLocale(arabic).toString(saturday.addDays(i), QStringLiteral("ddd")));
  return out;
}

}  // namespace palvo::kit
