#pragma once
// A file the program exported, read back by readers of its own kind (openpyxl
// for a workbook, Python's csv module for CSV, pdftotext for a PDF: see
// read_export.py, run with the system's Python, which has Debian's
// python3-openpyxl) and looked at as a person would read it:
//
//  - every number is a number: no figure written with a comma for its point
//    ("1,5", "0,50"), none stored as text under a number format, none with
//    float noise (more than fifteen significant digits: 74.90000000000001);
//  - every date is a date: a cell formatted as one holds one, and no text
//    reads as a date written the locale's way ("05.03.2026");
//  - every word is a word: no raw translation key ("insights.class.all") and
//    no raw code ("one_size", "below_target");
//  - a workbook's sheets carry a title and a subtitle (whose figures, which
//    period, when it was made) with no label left empty ("Branch:  · ");
//    a CSV's rows all have its header's fields.
//
//   const ReadBack back = read_back(path, {.generated = words("excel.generated")});
//   EXPECT_TRUE(back.findings.empty()) << back.summary();

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "palvo/json.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::testing {

struct ReadBackWords {
  // The words the exporter starts a workbook's "made at" line with.
  QString generated;
  // The headings of columns that hold identifiers a person types and reads
  // as they are (a payment method's "digital_wallet"): no raw code there.
  QStringList identifier_headings;
};

struct ReadBack {
  QString file;
  QString kind;  // "xlsx", "csv", "pdf"
  int sheets = 0;
  int rows = 0;     // a workbook's or CSV's rows, a PDF's lines
  int numbers = 0;  // number cells, or number-like fields of a CSV
  int dates = 0;    // date cells, or ISO-dated fields of a CSV
  QStringList findings;

  std::string summary() const {
    QString out = QFileInfo(file).fileName() + ": " + kind;
    if (kind == "xlsx") out += QStringLiteral(", %1 sheet(s)").arg(sheets);
    out += QStringLiteral(", %1 %2, %3 number(s), %4 date(s)")
               .arg(rows)
               .arg(kind == "pdf" ? QStringLiteral("line(s)") : QStringLiteral("row(s)"))
               .arg(numbers)
               .arg(dates);
    out += findings.isEmpty() ? QStringLiteral(", nothing amiss") : QStringLiteral(": ") + findings.join(QStringLiteral("; "));
    return out.toStdString();
  }
};

namespace readback_detail {

inline QString reader_script() { return QString::fromUtf8(PALVO_EXPORT_READER); }
inline QString system_python() {
  return std::filesystem::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

// Significant digits of a number's text ("74.90000000000001" has 16, "1E+300" has 1).
inline int significant_digits(const QString& number) {
  QString mantissa = number.section(QRegularExpression(QStringLiteral("[eE]")), 0, 0);
  mantissa.remove(u'-').remove(u'+').remove(u'.');
  while (mantissa.startsWith(u'0')) mantissa.remove(0, 1);
  while (mantissa.endsWith(u'0')) mantissa.chop(1);
  return static_cast<int>(mantissa.size());
}

// What a text a person reads should never be; empty when it is none of them.
inline QString text_fault(const QString& raw, bool identifier = false) {
  static const QRegularExpression comma_decimal(QStringLiteral("^[-\u2212]?(EGP\\s?)?\\d+,\\d{1,2}( ?%| EGP)?$"));
  static const QRegularExpression locale_date(QStringLiteral("^\\d{1,2}\\.\\d{1,2}\\.\\d{2,4}( |$)"));
  static const QRegularExpression key(QStringLiteral("^[a-z][a-zA-Z0-9]*(\\.[a-zA-Z0-9_]+)+$"));
  static const QRegularExpression code(QStringLiteral("^[a-z]+(_[a-z0-9]+)+$"));
  const QString text = raw.trimmed();
  if (comma_decimal.match(text).hasMatch()) return QStringLiteral("a number with a comma for its point");
  if (locale_date.match(text).hasMatch()) return QStringLiteral("a date written the locale's way");
  if (key.match(text).hasMatch() && !text.contains(QStringLiteral(".example"))) return QStringLiteral("a raw key");
  if (!identifier && code.match(text).hasMatch()) return QStringLiteral("a raw code");
  return {};
}

inline bool plain_number(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^[-\u2212]?\\d+(\\.\\d+)?%?$"));
  return number.match(text.trimmed()).hasMatch();
}

inline bool number_format(const QString& f) {
  return f.contains(u'0') || f.contains(u'#');
}
inline bool date_format(const QString& f) {
  return f.contains(QStringLiteral("yy")) || f.contains(QStringLiteral("dd")) || f.contains(QStringLiteral("mmm"));
}

inline QString text_of(const json::Value& v) { return QString::fromStdString(v.is_string() ? v.text() : json::write(v)); }

inline void look_at_workbook(const json::Value& found, const ReadBackWords& words, ReadBack& back) {
  const json::Value* sheets = found.find("sheets");
  if (sheets == nullptr || !sheets->is_array() || sheets->items().empty()) {
    back.findings.push_back(QStringLiteral("no sheet"));
    return;
  }
  for (const json::Value& sheet : sheets->items()) {
    ++back.sheets;
    const QString name = text_of(*sheet.find("name"));
    const auto& rows = sheet.find("rows")->items();
    back.rows += static_cast<int>(rows.size());
    // The title, then the subtitle with its "made at" line, stand in the first rows.
    bool titled = false, subtitled = false;
    for (size_t r = 0; r < rows.size() && r < 6; ++r) {
      for (const json::Value& c : rows[r].items()) {
        if (!c.is_object() || text_of(*c.find("t")) != "s") continue;
        titled = true;
        const QString line = text_of(*c.find("v"));
        if (!words.generated.isEmpty() && line.contains(words.generated)) {
          subtitled = true;
          // A label with nothing after it ("Branch:  · ...") names nobody.
          static const QRegularExpression empty_label(QStringLiteral(":\\s*(\u00B7|$)"));
          if (empty_label.match(line).hasMatch()) back.findings.push_back(name + ": an empty field in \"" + line + "\"");
        }
      }
    }
    if (!titled) back.findings.push_back(name + ": no title");
    if (!subtitled) back.findings.push_back(name + ": no subtitle saying when it was made");
    std::set<size_t> identifiers;  // the columns under an identifier's heading
    for (size_t r = 0; r < rows.size(); ++r) {
      const auto& cells = rows[r].items();
      for (size_t col = 0; col < cells.size(); ++col) {
        const json::Value& c = cells[col];
        if (!c.is_object()) continue;
        if (text_of(*c.find("t")) == "s" && words.identifier_headings.contains(text_of(*c.find("v")))) {
          identifiers.insert(col);
          continue;
        }
        const QString at = QStringLiteral("%1!R%2C%3").arg(name).arg(r + 1).arg(col + 1);
        const QString type = text_of(*c.find("t"));
        const QString format = text_of(*c.find("f"));
        const json::Value& v = *c.find("v");
        if (type == "n") {
          ++back.numbers;
          const QString number = QString::fromStdString(v.text());
          if (significant_digits(number) > 15) back.findings.push_back(at + ": float noise " + number);
          if (date_format(format)) back.findings.push_back(at + ": a date cell holding the number " + number);
        } else if (type == "d") {
          ++back.dates;
        } else if (type == "s") {
          const QString text = text_of(v);
          if (const QString fault = text_fault(text, identifiers.count(col) > 0); !fault.isEmpty())
            back.findings.push_back(at + ": " + fault + " \"" + text + "\"");
          else if (number_format(format) && !date_format(format) && plain_number(text))
            back.findings.push_back(at + ": a number stored as text \"" + text + "\"");
          else if (date_format(format))
            back.findings.push_back(at + ": a date cell holding the text \"" + text + "\"");
        }
      }
    }
  }
}

inline void look_at_csv(const json::Value& found, const ReadBackWords& words, ReadBack& back) {
  static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([T ]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?(Z|[+-]\\d{2}:?\\d{2})?)?$"));
  const auto& rows = found.find("csv")->items();
  back.rows = static_cast<int>(rows.size());
  if (rows.empty()) {
    back.findings.push_back(QStringLiteral("no header"));
    return;
  }
  const size_t width = rows.front().items().size();
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto& fields = rows[r].items();
    if (fields.size() != width)
      back.findings.push_back(QStringLiteral("row %1: %2 fields under a header of %3").arg(r + 1).arg(fields.size()).arg(width));
    for (size_t col = 0; col < fields.size(); ++col) {
      const QString text = text_of(fields[col]);
      const QString at = QStringLiteral("R%1C%2").arg(r + 1).arg(col + 1);
      const bool identifier = col < rows.front().items().size() &&
                              words.identifier_headings.contains(text_of(rows.front().items()[col]));
      if (const QString fault = text_fault(text, identifier && r > 0); !fault.isEmpty()) {
        back.findings.push_back(at + ": " + fault + " \"" + text + "\"");
        continue;
      }
      if (r > 0 && plain_number(text)) {
        ++back.numbers;
        QString digits = text;
        digits.remove(u'%');
        if (significant_digits(digits) > 15) back.findings.push_back(at + ": float noise " + text);
      }
      if (r > 0 && iso.match(text).hasMatch()) ++back.dates;
    }
  }
}

inline void look_at_pdf(const json::Value& found, ReadBack& back) {
  static const QRegularExpression comma_decimal(QStringLiteral("\\d,\\d{1,2}(?!\\d)"));
  static const QRegularExpression key(QStringLiteral("\\b[a-z][a-zA-Z0-9]*\\.[a-z][a-zA-Z0-9]*(\\.[a-zA-Z0-9_]+)*\\b"));
  const QString text = text_of(*found.find("text"));
  const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
  back.rows = static_cast<int>(lines.size());
  if (lines.isEmpty()) back.findings.push_back(QStringLiteral("no text"));
  static const QRegularExpression figure(QStringLiteral("\\d[\\d,]*\\.\\d{2}"));
  for (const QString& line : lines) {
    for (auto it = figure.globalMatch(line); it.hasNext(); it.next()) ++back.numbers;
    if (auto m = comma_decimal.match(line); m.hasMatch())
      back.findings.push_back(QStringLiteral("a number with a comma for its point in \"") + line.trimmed() + "\"");
    if (auto m = key.match(line); m.hasMatch() && !m.captured(0).contains(QStringLiteral("example")))
      back.findings.push_back(QStringLiteral("a raw key \"") + m.captured(0) + "\"");
  }
}

}  // namespace readback_detail

inline ReadBack read_back(const QString& path, const ReadBackWords& words) {
  ReadBack back;
  back.file = path;
  back.kind = QFileInfo(path).suffix().toLower();
  QProcess reader;
  reader.start(readback_detail::system_python(), {readback_detail::reader_script(), path});
  if (!reader.waitForFinished(120'000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
    back.findings.push_back(QStringLiteral("the reader refused it: ") + QString::fromUtf8(reader.readAllStandardError()).trimmed() +
                            (reader.error() == QProcess::FailedToStart ? QStringLiteral(" (python3 did not start)") : QString()));
    return back;
  }
  auto parsed = json::parse(reader.readAllStandardOutput().toStdString());
  if (!parsed.ok()) {
    back.findings.push_back(QStringLiteral("the reader's answer is no JSON"));
    return back;
  }
  const json::Value& found = parsed.value();
  if (found.find("sheets")) readback_detail::look_at_workbook(found, words, back);
  else if (found.find("csv")) readback_detail::look_at_csv(found, words, back);
  else if (found.find("text")) readback_detail::look_at_pdf(found, back);
  return back;
}

}  // namespace palvo::app::testing
