#include "palvo/app/kit/number_readers.h"

#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/kit/kit_text.h"
#include "palvo/numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace palvo::kit {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool latinDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool allDigits(QStringView s) { return std::all_of(s.begin(), s.end(), latinDigit); }
bool holdsDigit(QStringView s) { return std::any_of(s.begin(), s.end(), latinDigit); }
// A space that may stand between groups of thousands (the narrow and the
// no-break ones too, which some keyboards type).
bool groupingSpace(QChar c) { return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009); }
bool comma(QChar c) { return c == u',' || c == QChar(0x066C); }

// Whole digits grouped by `mark` in threes as the program writes them: 1 to
// 3 digits, then groups of exactly 3 ("1,234,567", "12 345").
bool groupedInThrees(QStringView s, QChar mark) {
  const auto groups = s.split(mark);
  if (groups.size() < 2) return false;
  for (qsizetype i = 0; i < groups.size(); ++i) {
    const QStringView g = groups[i];
    if (!allDigits(g) || (i == 0 ? (g.isEmpty() || g.size() > 3) : g.size() != 3)) return false;
  }
  return true;
}

// The digits of a whole part as typed: plain, or grouped in threes by commas
// or by spaces (one kind of mark throughout); none for anything else.
std::optional<QString> wholeDigits(QStringView s) {
  if (allDigits(s)) return s.toString();
  const bool commas = s.contains(u',');
  const bool spaces = std::any_of(s.begin(), s.end(), groupingSpace);
  if (commas == spaces) return std::nullopt;  // another character, or both marks
  QString t = s.toString();
  if (spaces)
    for (QChar& c : t)
      if (groupingSpace(c)) c = u' ';
  const QChar mark = commas ? QChar(u',') : QChar(u' ');
  if (!groupedInThrees(t, mark)) return std::nullopt;
  t.remove(mark);
  return t;
}

// Digits of the three scripts, the Arabic decimal mark and the minus sign in
// the forms the readers take.
QString readerForms(const QString& text) {
  QString s = latinDigits(text);
  for (QChar& c : s) {
    if (c == QChar(0x066B)) c = u'.';
    else if (c == QChar(0x2212)) c = u'-';
  }
  return s;
}

// The number that starts `s` at `from`: the length of the longest match of
// [+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?, 0 when none.
qsizetype leadingMatch(const QString& s, qsizetype from = 0) {
  qsizetype i = from;
  const auto digits = [&s](qsizetype at) {
    qsizetype n = 0;
    while (at + n < s.size() && latinDigit(s[at + n])) ++n;
    return n;
  };
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
  const qsizetype whole = digits(i);
  i += whole;
  if (whole > 0) {
    if (i < s.size() && s[i] == u'.') i += 1 + digits(i + 1);
  } else {
    if (i >= s.size() || s[i] != u'.' || digits(i + 1) == 0) return 0;
    i += 1 + digits(i + 1);
  }
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    qsizetype j = i + 1;
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) ++j;
    if (const qsizetype e = digits(j); e > 0) i = j + e;
  }
  return i - from;
}

ReaderReading blankReading() {
  ReaderReading r;
  r.blank = true;
  return r;
}

ReaderReading refusedReading(DecimalRefusal why, const QString& start = {}) {
  ReaderReading r;
  r.refusal = why;
  r.start = start;
  return r;
}

// Decimal text with a sign, a fraction and an exponent, read whole; what a
// double cannot hold is no number.
ReaderReading literalReading(const QString& t) {
  if (t.isEmpty() || leadingMatch(t) != t.size())
    return refusedReading(std::any_of(t.begin(), t.end(), comma) ? DecimalRefusal::UnclearComma
                                                                  : DecimalRefusal::NotANumber);
  const auto v = palvo::numbers::read_real(t.toStdString());
  if (!v || !std::isfinite(*v)) return refusedReading(DecimalRefusal::NotANumber);
  ReaderReading r;
  r.value = v;
  r.number = t.startsWith(u'+') ? t.mid(1) : t;
  return r;
}

// The kit's rule (readTypedDecimal) as a reading.
ReaderReading dashReading(const QString& text) {
  if (text.trimmed().isEmpty()) return blankReading();
  const DecimalReading d = readTypedDecimal(text);
  if (!d.value) return refusedReading(d.refusal);
  const double v = d.value->toDouble();
  if (!std::isfinite(v)) return refusedReading(DecimalRefusal::NotANumber);
  ReaderReading r;
  r.value = v;
  r.number = QString::fromStdString(d.value->plain());
  return r;
}

// A whole number written 0x, 0b or 0o in its base; none for another text,
// NaN for digits its base has not.
std::optional<double> otherBase(const QString& t) {
  if (t.size() < 3 || t[0] != u'0') return std::nullopt;
  const QChar k = t[1].toLower();
  const int base = k == u'x' ? 16 : k == u'b' ? 2 : k == u'o' ? 8 : 0;
  if (base == 0) return std::nullopt;
  double v = 0;
  for (qsizetype i = 2; i < t.size(); ++i) {
    const QChar c = t[i];
    int d = -1;
    if (latinDigit(c)) d = c.unicode() - u'0';
    else if (c.toLower() >= u'a' && c.toLower() <= u'f') d = 10 + (c.toLower().unicode() - u'a');
    if (d < 0) return std::nullopt;  // not of the form at all
    if (d >= base) return kNaN;
    v = v * base + d;
  }
  return v;
}

bool infinityWord(const QString& t) {
  return t == QLatin1String("Infinity") || t == QLatin1String("+Infinity") || t == QLatin1String("-Infinity");
}

ReaderReading jsNumberReading(const QString& text) {
  const QString t = readerForms(text).trimmed();
  if (t.isEmpty()) return blankReading();
  if (infinityWord(t)) return refusedReading(DecimalRefusal::NotANumber);
  if (const auto v = otherBase(t)) {
    if (!std::isfinite(*v)) return refusedReading(DecimalRefusal::NotANumber);
    ReaderReading r;
    r.value = *v;
    r.number = QString::fromStdString(palvo::numbers::fixed_text(*v, 0));
    return r;
  }
  return literalReading(t);
}

ReaderReading leadingReading(const QString& text) {
  QString s = readerForms(text);
  qsizetype from = 0;
  while (from < s.size() && s[from].isSpace()) ++from;
  if (from == s.size()) return blankReading();
  const qsizetype n = leadingMatch(s, from);
  if (n == 0) return refusedReading(DecimalRefusal::NotANumber);
  const QString matched = s.mid(from, n);
  const QStringView rest = QStringView(s).mid(from + n);
  // A comma after the number that starts the text may group its thousands or
  // be its decimal mark ("1,500 EGP", "12,5 EGP"): which, the person says.
  if (rest.size() >= 2 && comma(rest[0]) && latinDigit(rest[1]))
    return refusedReading(DecimalRefusal::UnclearComma, matched);
  // Another digit after it: its start alone is not the number meant.
  if (holdsDigit(rest)) return refusedReading(DecimalRefusal::OnlyStart, matched);
  ReaderReading r = literalReading(matched);
  r.start = matched;
  return r;
}

// Commas (and "٬") dropped where they group the digits before the point in
// threes; none where one stands anywhere else.
std::optional<QString> withoutGrouping(const QString& t) {
  if (!std::any_of(t.begin(), t.end(), comma)) return t;
  const qsizetype from = t.startsWith(u'+') || t.startsWith(u'-') ? 1 : 0;
  qsizetype end = from;
  while (end < t.size() && (latinDigit(t[end]) || comma(t[end]))) ++end;
  if (std::any_of(t.begin() + end, t.end(), comma)) return std::nullopt;
  QString run = t.mid(from, end - from);
  run.replace(QChar(0x066C), u',');
  if (!groupedInThrees(run, u',')) return std::nullopt;
  run.remove(u',');
  return t.left(from) + run + t.mid(end);
}

ReaderReading poundsReading(const QString& text) {
  const QString t = readerForms(text).trimmed();
  if (t.isEmpty()) return blankReading();
  const auto plain = withoutGrouping(t);
  if (!plain) return refusedReading(DecimalRefusal::UnclearComma);
  return literalReading(*plain);
}

ReaderReading wholeTextReading(const QString& text) {
  const QString t = readerForms(text).trimmed();
  if (t.isEmpty()) return blankReading();
  return literalReading(t);
}

ReaderReading portReading(const QString& text) {
  const QString s = readerForms(text);
  qsizetype i = 0;
  while (i < s.size() && s[i].isSpace()) ++i;
  if (i == s.size()) return blankReading();
  const qsizetype from = i;
  if (s[i] == u'+' || s[i] == u'-') ++i;
  const qsizetype digitsFrom = i;
  while (i < s.size() && latinDigit(s[i])) ++i;
  if (i == digitsFrom) return refusedReading(DecimalRefusal::NotANumber);
  const QString matched = s.mid(from, i - from);
  if (holdsDigit(QStringView(s).mid(i))) return refusedReading(DecimalRefusal::OnlyStart, matched);
  ReaderReading r = literalReading(matched);
  r.start = matched;
  return r;
}

// The amount of a reading in piastres: from its digits, halves away from
// zero (or, `halvesUp`, towards more: half a piastre below nothing is
// nothing); from its value when written with an exponent.
std::optional<int64_t> piastresOf(const ReaderReading& r, bool halvesUp = false) {
  if (!r.value) return std::nullopt;
  if (!r.number.contains(u'e') && !r.number.contains(u'E')) {
    if (const auto d = readDecimal(r.number)) {
      auto p = d->scaled(2);
      const std::string& f = d->fraction;
      const bool half = f.size() > 2 && f[2] == '5' && f.find_first_not_of('0', 3) == std::string::npos;
      if (p && halvesUp && d->negative && half) *p += 1;
      return p;
    }
  }
  if (halvesUp) return palvo::numbers::to_whole(std::floor(*r.value * 100.0 + 0.5), 0);
  return palvo::numbers::to_piastres(*r.value);
}

}  // namespace

DecimalReading readTypedDecimal(const QString& text) {
  DecimalReading out;
  QString s = latinDigits(text).trimmed();
  for (QChar& c : s) {
    if (c == QChar(0x066B)) c = u'.';       // the Arabic decimal separator
    else if (c == QChar(0x066C)) c = u' ';  // the Arabic thousands separator: never a decimal mark
  }
  DecimalText d;
  if (s.startsWith(u'-') || s.startsWith(QChar(0x2212))) {
    d.negative = true;
    s.remove(0, 1);
  }
  out.refusal = DecimalRefusal::NotANumber;
  if (s.isEmpty()) return out;
  for (QChar c : s)
    if (!latinDigit(c) && c != u'.' && c != u',' && !groupingSpace(c)) return out;
  const qsizetype point = s.indexOf(u'.');
  QString whole, fraction;
  if (point >= 0) {
    const QStringView after = QStringView(s).mid(point + 1);
    if (!allDigits(after)) {
      // "1.234,5" is a point for thousands and a comma for the decimals: which
      // number was meant is for the person to say.
      if (after.contains(u',')) out.refusal = DecimalRefusal::UnclearComma;
      return out;
    }
    auto w = wholeDigits(QStringView(s).left(point));
    if (!w) {
      if (s.left(point).contains(u',')) out.refusal = DecimalRefusal::UnclearComma;
      return out;
    }
    whole = *w;
    fraction = after.toString();
  } else {
    // A comma that does not group thousands ("7,5", "6000,25") would be
    // dropped, making 75 of what may be 7.5: the person says which.
    auto w = wholeDigits(s);
    if (!w) {
      if (s.contains(u',') && holdsDigit(s)) out.refusal = DecimalRefusal::UnclearComma;
      return out;
    }
    whole = *w;
  }
  if (whole.isEmpty() && fraction.isEmpty()) return out;
  d.whole = whole.toStdString();
  d.fraction = fraction.toStdString();
  out.refusal = DecimalRefusal::None;
  out.value = d;
  return out;
}

ReaderReading readNumberAs(const QString& text, NumberReader reader) {
  switch (reader) {
    case NumberReader::DashParseNumber:
    case NumberReader::ParseNumberInput:
    case NumberReader::ParseInputNumber:
    case NumberReader::ParsePercentInput:
    case NumberReader::CostInputToPiastres:
      return dashReading(text);
    case NumberReader::JsNumber:
    case NumberReader::WholeNumber:
    case NumberReader::MoneyIn:
      return jsNumberReading(text);
    case NumberReader::CleanDecimal:
      return jsNumberReading(clean_decimal(text));
    case NumberReader::JsParseFloat:
    case NumberReader::ParseCount:
    case NumberReader::EgpTextToPiastres:
      return leadingReading(text);
    case NumberReader::ReadPounds:
      return poundsReading(text);
    case NumberReader::ReadCoverageCell:
    case NumberReader::ParseSeats:
      return wholeTextReading(text);
    case NumberReader::ParsePort:
      return portReading(text);
  }
  return dashReading(text);
}

std::optional<int64_t> readPiastresAs(const QString& text, NumberReader reader) {
  return piastresOf(readNumberAs(text, reader));
}

QString readerWords(const QString& text, NumberReader reader, const QString& language) {
  const ReaderReading r = readNumberAs(text, reader);
  if (r.blank || r.read()) return {};
  TextValues values;
  values["text"] = text.trimmed().toStdString();
  const char* key = "inputs.notANumber";
  if (r.refusal == DecimalRefusal::UnclearComma) key = "inputs.unclearComma";
  if (r.refusal == DecimalRefusal::OnlyStart) {
    key = "inputs.onlyStart";
    values["start"] = r.start.toStdString();
  }
  return QString::fromStdString(kitText(language.toStdString(), key, values));
}

bool cleansAsTyped(NumberReader reader) { return reader == NumberReader::CleanDecimal; }

QString cleanedAsTyped(const QString& text, NumberReader reader) {
  return cleansAsTyped(reader) ? clean_decimal(text) : text;
}

std::optional<double> dash_parse_number(const QString& text) { return dashReading(text).value; }

std::optional<double> parse_number_input(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  return dash_parse_number(text);
}

double parse_input_number(const QString& text) { return dash_parse_number(text).value_or(kNaN); }

std::optional<double> parse_percent_input(const QString& text) {
  if (text.trimmed().isEmpty()) return 0.0;
  return dash_parse_number(text);
}

std::optional<double> cost_input_to_piastres(const QString& text) {
  if (!parse_number_input(text)) return std::nullopt;
  // Hundredths of a piastre from the digits typed, halves away from zero.
  const auto d = readDecimal(text);
  const auto tenThousandths = d ? d->scaled(4) : std::nullopt;
  if (!tenThousandths) return std::nullopt;
  return static_cast<double>(*tenThousandths) / 100.0;
}

double js_number(const QString& text) {
  const QString t = readerForms(text).trimmed();
  if (t.isEmpty()) return 0;
  if (infinityWord(t))
    return t.startsWith(u'-') ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (const auto v = jsNumberReading(t).value) return *v;
  // Decimal text beyond a double's range is an infinity, as the script reads it.
  if (leadingMatch(t) == t.size() && palvo::numbers::too_large_for_double(t.toStdString()))
    return t.startsWith(u'-') ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  return kNaN;
}

double js_parse_float(const QString& text) { return leadingReading(text).value.value_or(kNaN); }

std::optional<int64_t> egp_text_to_piastres(const QString& text) { return piastresOf(leadingReading(text), true); }

std::optional<int64_t> whole_number(const QString& text) {
  const ReaderReading r = jsNumberReading(text);
  if (!r.value || *r.value != std::trunc(*r.value)) return std::nullopt;
  return palvo::numbers::to_units(*r.value);
}

MoneyIn money_in(const QString& text) {
  MoneyIn out;
  const ReaderReading r = jsNumberReading(text);
  out.blank = r.blank;
  out.piastres = piastresOf(r, true);
  return out;
}

QString clean_decimal(const QString& text) {
  QString out;
  out.reserve(text.size());
  bool point = false;
  for (const QChar c : latinDigits(text)) {
    // Every comma, and the Arabic decimal mark, becomes a point.
    const bool mark = c == u'.' || c == u',' || c == QChar(0x066B);
    if (mark) {
      if (!point) out += u'.';
      point = true;
    } else if (latinDigit(c)) {
      out += c;
    }
  }
  return out;
}

std::optional<int64_t> read_pounds(const QString& text) {
  const ReaderReading r = poundsReading(text);
  if (!r.value || *r.value <= 0) return std::nullopt;
  return piastresOf(r);
}

std::optional<int64_t> read_coverage_cell(const QString& text) {
  const ReaderReading r = wholeTextReading(text);
  if (!r.value) return std::nullopt;
  const double count = std::clamp(std::trunc(*r.value), 0.0, 200.0);
  if (count == 0) return std::nullopt;
  return palvo::numbers::to_units(count);
}

std::optional<double> parse_count(const QString& text) { return leadingReading(text).value; }

std::optional<int64_t> parse_seats(const QString& text) {
  const ReaderReading r = wholeTextReading(text);
  if (r.blank) return 0;
  if (!r.value || *r.value != std::trunc(*r.value) || *r.value < 0 || *r.value > 99) return std::nullopt;
  return palvo::numbers::to_units(*r.value);
}

int parse_port(const QString& text) {
  const ReaderReading r = portReading(text);
  if (!r.value || *r.value < 1 || *r.value > 65535 || *r.value != std::trunc(*r.value)) return 9100;
  return palvo::numbers::whole_number<int>(*r.value);
}

}  // namespace palvo::kit
