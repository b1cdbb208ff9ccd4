/*
 * Turns what people search, type, paste or upload in forms into plain values, and gives back words
 * or a refusal key when something doesn't fit. Money text goes through readTypedMoney both for its
 * amount and for its words, so the two agree on what is accepted. A paste moves in steps:
 * parsePasted splits it into rows and a column count, initialMapping pairs that many columns with
 * keys, and rowMaps applies the pairing. The functions keep no state between calls; the table of
 * extra texts is constant.
 */
#include "palvo/app/kit/kit_forms.h"

#include "palvo/app/format/text_cut.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/kit/kit_text.h"
#include "palvo/numbers.h"
#include "palvo/picture.h"

#include <algorithm>
#include <cmath>

namespace palvo::kit {

// The three texts are joined with spaces and searched as one, so a query may run across a border:
// "o br" finds the label "Cairo" with the description "Branch". A blank query matches everything.
bool optionMatches(const QString& label, const QString& description, const QString& hint, const QString& query) {
  const QString q = query.trimmed().toLower();
  if (q.isEmpty()) return true;
  return (label + u' ' + description + u' ' + hint).toLower().contains(q);
}

// Stops at the ends instead of wrapping: 4 moved by 1 among 5 stays 4, and -1 (nothing active)
// moved by 1 becomes 0. An empty list is answered first, because std::clamp needs its low end at
// or below its high end.
int moveActive(int active, int delta, int count) {
  if (count <= 0) return -1;
  return std::clamp(active + delta, 0, count - 1);
}

namespace {
struct ExtraText {
  const char* key;
  const char* english;
  const char* arabic;
};
const ExtraText kExtra[] = {
    {"grid.pasteTooManyRows", "Only the first {{count}} rows were kept. Paste the rest in another batch.",
     "تم الاحتفاظ بأول {{count}} صف فقط. الصق الباقي في دفعة أخرى."},
    {"grid.pasteCellTooLong", "Cells longer than {{count}} characters were cut.",
     "تم قص الخلايا الأطول من {{count}} حرفًا."},
    {"grid.pasteTextTooLong", "The pasted text is too long; only its start was read.",
     "النص الملصق طويل جدًا؛ تمت قراءة بدايته فقط."},
    {"uploader.unsupported", "Use a PNG, JPEG or WebP image.", "استخدم صورة PNG أو JPEG أو WebP."},
};
}  // namespace

// Any language but exactly "ar" gets the English text. An unknown key gives nullopt, which a
// caller can tell from a text, and a placeholder without an argument stays in the text as written.
std::optional<QString> extraKitText(const QString& language, const QString& key, const QMap<QString, QString>& args) {
  for (const auto& e : kExtra) {
    if (key != QLatin1String(e.key)) continue;
    QString text = QString::fromUtf8(language == QLatin1String("ar") ? e.arabic : e.english);
    for (auto it = args.begin(); it != args.end(); ++it) text.replace(QStringLiteral("{{%1}}").arg(it.key()), it.value());
    return text;
  }
  return std::nullopt;
}

// Gives the shortest plain form, without grouping: 125000 is "1250", 1250 is "12.5", 1205 is
// "12.05" and -5 is "-0.05".
QString moneyEditText(int64_t piastres) {
  const bool negative = piastres < 0;
  // Negated as unsigned, since the lowest int64_t has no positive counterpart in its own type.
  const uint64_t mag = negative ? 0 - static_cast<uint64_t>(piastres) : static_cast<uint64_t>(piastres);
  QString text = QString::number(mag / 100);
  const uint64_t cents = mag % 100;
  if (cents != 0) {
    // Padded to two digits first, so 5 becomes ".05" and not ".5"; then one closing zero goes, 50
    // becoming ".5". Cents of zero never get here, so one chop is enough.
    text += u'.' + QStringLiteral("%1").arg(cents, 2, 10, QChar(u'0'));
    if (text.endsWith(u'0')) text.chop(1);
  }
  return negative ? u'-' + text : text;
}

std::optional<int64_t> moneyCommit(const QString& text) { return readTypedMoney(text, false, QStringLiteral("en")).piastres; }

QString moneyCommitWords(const QString& text, const QString& language) {
  return readTypedMoney(text, false, language).words;
}

// Text that can't be taken as money comes back unchanged, so the person can still correct what was
// typed.
QString settledMoneyText(const QString& text, NumberReader reader) {
  if (reader != NumberReader::DashParseNumber) {
    // The amount its reader reads, written as the strict rule takes it, when
    // that amount is one a money field takes ("12.5 EGP" shows 12.5).
    if (const auto p = readPiastresAs(text, reader); p && moneyCommit(moneyEditText(*p))) return moneyEditText(*p);
    return text;
  }
  const auto piastres = moneyCommit(text);
  return piastres ? moneyEditText(*piastres) : text;
}

QString figureWords(const QString& text, bool money, const QString& language, NumberReader reader) {
  if (text.trimmed().isEmpty()) return {};
  if (reader != NumberReader::DashParseNumber) {
    const QString words = readerWords(text, reader, language);
    // The reader's own words come first. For a figure that isn't money they are the whole answer,
    // even when empty.
    if (!words.isEmpty() || !money) return words;
    // Read: the amount it reads is judged as money (below nothing, beyond the most).
    const auto p = readPiastresAs(text, reader);
    return p ? moneyCommitWords(moneyEditText(*p), language) : moneyCommitWords(readNumberAs(text, reader).number, language);
  }
  if (money) return moneyCommitWords(text, language);
  // The bounds serve only to get the text read: of the outcomes, just the two about unreadable
  // text are put into words below, so a figure out of range stays silent here.
  const NumberBounds any{-kDefaultNumberMax, kDefaultNumberMax, 0, false};
  const NumberRead read = readNumber(text, any);
  if (read.messageKey != QLatin1String("inputs.notANumber") && read.messageKey != QLatin1String("inputs.unclearComma"))
    return {};
  return numberWords(read, text, any, QString(), language);
}

// Limits apply in order: the whole text, then rows, then cells. One refusal is reported: too many
// rows replaces a text too long, and a cut cell is named only when neither happened.
PastedRows parsePasted(const QString& input, const PasteLimits& limits) {
  PastedRows out;
  QString text = input;
  if (app::char_count(text) > limits.textChars) {
    text = app::cut_chars(text, limits.textChars);
    out.refusal = QStringLiteral("grid.pasteTextTooLong");
  }
  text.remove(u'\r');
  QStringList lines;
  for (const auto& line : text.split(u'\n')) {
    // The trimmed copy is only for the test. The line itself is kept whole, so a leading tab still
    // counts as an empty first cell, while a line of nothing but tabs is dropped and uses up no
    // row.
    if (!line.trimmed().isEmpty()) lines << line;
  }
  // One tab anywhere makes the whole paste tab-separated, so commas stay inside their cells:
  // "Ali", a tab and "1,200" are two cells, not three.
  const bool tabs = std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.contains(u'\t'); });
  const QChar sep = tabs ? QChar(u'\t') : QChar(u',');
  if (lines.size() > limits.rows) {
    lines = lines.mid(0, limits.rows);
    out.refusal = QStringLiteral("grid.pasteTooManyRows");
    out.cap = limits.rows;
  }
  bool cut = false;
  for (const auto& line : lines) {
    QStringList cells;
    for (const auto& cell : line.split(sep)) {
      QString c = cell.trimmed();
      if (app::char_count(c) > limits.cellChars) {
        // The cut may end among spaces inside the cell: trimmed again.
        c = app::cut_chars(c, limits.cellChars).trimmed();
        cut = true;
      }
      cells << c;
    }
    out.rows.push_back(cells);
  }
  if (cut && out.refusal.isEmpty()) {
    out.refusal = QStringLiteral("grid.pasteCellTooLong");
    out.cap = limits.cellChars;
  }
  // The first row alone sets the count; later rows may be shorter or longer.
  out.columns = out.rows.empty() ? 0 : static_cast<int>(out.rows.front().size());
  return out;
}

// Pairs by position: three pasted columns and two keys leave the third column ignored.
QStringList initialMapping(int pastedColumns, const QStringList& columnKeys) {
  QStringList m;
  for (int i = 0; i < pastedColumns; ++i) m << (i < columnKeys.size() ? columnKeys[i] : kIgnoreColumn);
  return m;
}

// Gives one map per row, even an empty one, so indexes still match the pasted rows. A short row
// lacks the keys it has no cell for, and where two columns share a key the later one wins.
std::vector<QMap<QString, QString>> rowMaps(const std::vector<QStringList>& rows, const QStringList& mapping) {
  std::vector<QMap<QString, QString>> out;
  for (const auto& row : rows) {
    QMap<QString, QString> m;
    for (int i = 0; i < mapping.size() && i < row.size(); ++i) {
      if (mapping[i] != kIgnoreColumn) m[mapping[i]] = row[i];
    }
    out.push_back(m);
  }
  return out;
}

QString sniffImageType(const QByteArray& head) {
  const auto type = palvo::picture_type(std::string_view(head.constData(), static_cast<size_t>(head.size())));
  return type ? QString::fromStdString(*type) : QString();
}

// The type is judged before the size, from the leading bytes, so a huge file of another kind is
// reported as no image. A picture of exactly maxBytes passes.
ImageCheck checkImage(const QByteArray& bytes, int64_t maxBytes) {
  if (sniffImageType(bytes.left(16)).isEmpty()) return ImageCheck::NotAnImage;
  if (bytes.size() > maxBytes) return ImageCheck::TooLarge;
  return ImageCheck::Ok;
}

namespace {
// Quotes, backslashes and control characters are dropped because the name is put between quotes in
// a header line, which they could end or break. A name with nothing left becomes "image".
QString cleanName(const QString& name) {
  QString out;
  for (QChar c : name) {
    if (c == u'"' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F) continue;
    out += c;
  }
  out = out.trimmed();
  return out.isEmpty() ? QStringLiteral("image") : out;
}
}  // namespace

// A name beyond ASCII is sent twice: "صورة.png" gives filename="____.png" and, after it, the full
// name percent-encoded in filename*, for receivers that read that form.
QByteArray contentDisposition(const QString& fieldName, const QString& fileName) {
  const QString name = cleanName(fileName);
  QByteArray ascii;
  bool nonAscii = false;
  for (QChar c : name) {
    if (c.unicode() < 0x80) ascii += static_cast<char>(c.unicode());
    else {
      ascii += '_';
      nonAscii = true;
    }
  }
  QByteArray out = "form-data; name=\"" + cleanName(fieldName).toUtf8() + "\"; filename=\"" + ascii + "\"";
  if (nonAscii) out += "; filename*=UTF-8''" + name.toUtf8().toPercentEncoding();
  return out;
}

std::optional<int64_t> moneyMinor(std::optional<double> amount) {
  if (!amount) return std::nullopt;
  return palvo::numbers::to_piastres(*amount);
}

// A current value the list lacks is put first, so it can still be shown as chosen. Repeated zones
// are dropped, and the detail spells "America/New_York" as "America New York".
std::vector<ZoneOption> timezoneOptions(const QStringList& zones, const QString& value) {
  std::vector<ZoneOption> out;
  auto add = [&out](const QString& zone) {
    for (const ZoneOption& o : out)
      if (o.value == zone) return;
    QString detail = zone;
    detail.replace(QLatin1Char('/'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
    out.push_back({zone, detail});
  };
  if (!value.isEmpty() && !zones.contains(value)) add(value);
  for (const QString& zone : zones) add(zone);
  return out;
}

}  // namespace palvo::kit
