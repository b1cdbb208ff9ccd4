#include "payslip_pdf.h"
#include "palvo/numbers.h"

#include "palvo/app/design/typography.h"
#include "palvo/utf8.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace palvo::app::team::payroll {

namespace {

QString esc(const std::string& s) { return QString::fromStdString(s).toHtmlEscaped(); }

// Text for a right-to-left page: its figures (the digits of amounts, dates and
// counts) set in the monospaced face. Inside an Arabic run the Arabic face
// shapes digits into glyphs that a PDF reader cannot turn back into text, so
// the payslip could not be searched or read aloud. `css` is the look of the
// text around them: a figure's span does not take its cell's size or weight.
QString figures(const QString& escaped, const QString& css) {
  static const QRegularExpression run(QStringLiteral("[0-9][0-9.,:]*"));
  QString out;
  qsizetype at = 0;
  for (auto it = run.globalMatch(escaped); it.hasNext();) {
    const auto m = it.next();
    out += escaped.mid(at, m.capturedStart() - at);
    out += QStringLiteral("<span style=\"font-family:'IBM Plex Mono'%1\">").arg(css.isEmpty() ? QString() : "; " + css) + m.captured() +
           QStringLiteral("</span>");
    at = m.capturedEnd();
  }
  return out + escaped.mid(at);
}

QString esc(const std::string& s, bool rtl, const QString& css = QString()) { return rtl ? figures(esc(s), css) : esc(s); }

// One row of the lines or totals table. Its cells stand and align the same
// way in both languages: the label first and to the left of its cell, the
// amount last and to the right of its own. `css` is the cells' own look.
QString row_of(const QString& label, const QString& amount, const QString& css) {
  const QString style = css.isEmpty() ? QString() : QStringLiteral(" style=\"%1\"").arg(css);
  return QStringLiteral("<tr><td width=\"72%\" align=\"left\"%1>%2</td><td width=\"28%\" align=\"right\"%1>%3</td></tr>")
      .arg(style, label, amount);
}

// The table rows of the pay lines: a waived line is grey and struck through,
// with its note beside the label.
QString line_rows(const PayslipDoc& doc, size_t from, size_t to) {
  QString out;
  for (size_t i = from; i < to && i < doc.lines.size(); ++i) {
    const auto& l = doc.lines[i];
    QString label = esc(l.label, doc.rtl);
    if (l.waived && l.note) label += QStringLiteral(" (") + esc(*l.note, doc.rtl) + QStringLiteral(")");
    QString amount = esc(l.amount, doc.rtl);
    const QString style = l.waived ? QStringLiteral("color:#888888") : QString();
    if (l.waived) {
      label = QStringLiteral("<s>") + label + QStringLiteral("</s>");
      amount = QStringLiteral("<s>") + amount + QStringLiteral("</s>");
    }
    out += row_of(label, amount, style);
    out += QStringLiteral("<tr><td colspan=\"2\" class=\"rule\"></td></tr>");
  }
  return out;
}

// The lines of one page, and whether the page opens the slip (the business,
// the title and the heading table) and closes it (the bar and the totals).
struct PagePart {
  size_t from = 0, to = 0;
  bool head = true, totals = true;
};

QString html_of(const PayslipDoc& doc, qreal label_width, const PagePart& part) {
  // The amounts read left to right in both languages; the page itself follows the language.
  const QString dir = doc.rtl ? QStringLiteral("rtl") : QStringLiteral("ltr");
  const QString start = doc.rtl ? QStringLiteral("right") : QStringLiteral("left");
  QString html = QStringLiteral(
                     "<html><head><style>"
                     "body { font-family: 'IBM Plex Sans Arabic'; font-size: 10pt; color: #111111; }"
                     "td { padding-top: 6pt; padding-bottom: 6pt; }"
                     "td.k { color: #666666; padding-bottom: 4pt; padding-top: 0; }"
                     "td.v { padding-top: 0; padding-bottom: 4pt; }"
                     "td.rule { background-color: #DDDDDD; padding: 0; font-size: 1pt; }"
                     "td.bar { background-color: #111111; padding: 0; font-size: 2pt; }"
                     "</style></head><body dir=\"%1\">")
                     .arg(dir);
  if (part.head) {
    html += QStringLiteral("<p align=\"%1\" style=\"font-size:20pt; font-weight:700; margin:0\">%2</p>").arg(start, esc(doc.org, doc.rtl));
    html += QStringLiteral("<p align=\"%1\" style=\"font-size:15pt; color:#666666; margin-top:4pt; margin-bottom:20pt\">%2</p>")
                .arg(start, esc(doc.title, doc.rtl));
    // The heading table spans the content column: the labels as wide as the
    // widest of them, the values taking the rest (a long name wraps inside it).
    html += QStringLiteral("<table width=\"100%\" dir=\"%1\" cellspacing=\"0\" cellpadding=\"0\">").arg(dir);
    for (const auto& [k, v] : {std::pair{doc.employee_label, doc.employee}, std::pair{doc.period_label, doc.period}}) {
      // The empty middle cell is the 16-point space at the label's end.
      // The text layout does not mirror a table's columns, so a right-to-left
      // page lists them from the left: value, space, label.
      const QString label = QStringLiteral("<td class=\"k\" align=\"%1\" width=\"%2\">%3</td>")
                                .arg(start)
                                .arg(palvo::numbers::whole_number<int>(label_width, palvo::numbers::Round::Up))
                                .arg(esc(k, doc.rtl));
      const QString value = QStringLiteral("<td class=\"v\" align=\"%1\">%2</td>").arg(start, esc(v, doc.rtl));
      const QString space = QStringLiteral("<td width=\"16\"></td>");
      html += QStringLiteral("<tr>") + (doc.rtl ? value + space + label : label + space + value) + QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table><p style=\"margin:0; font-size:10pt\">&nbsp;</p>");
  }
  html += QStringLiteral("<table width=\"100%\" dir=\"ltr\" cellspacing=\"0\" cellpadding=\"0\">");
  html += line_rows(doc, part.from, part.to);
  if (part.totals) {
    html += QStringLiteral("<tr><td colspan=\"2\" class=\"bar\"></td></tr>");
    const QString total = QStringLiteral("font-size:16pt; font-weight:700");
    html += row_of(esc(doc.net_label, doc.rtl, total), esc(doc.net, doc.rtl, total), total);
    if (doc.carry_label && doc.carry) html += row_of(esc(*doc.carry_label, doc.rtl), esc(*doc.carry, doc.rtl), QString());
  }
  html += QStringLiteral("</table></body></html>");
  return html;
}

}  // namespace

QByteArray payslip_pdf(const PayslipDoc& doc, QString* error) {
  auto fail = [&](const char* why) {
    if (error) *error = QString::fromLatin1(why);
    return QByteArray();
  };
  if (!palvo::design::registerBundledFonts() &&
      !QFontDatabase::families().contains(QStringLiteral("IBM Plex Sans Arabic")))
    return fail("the payslip's fonts could not be loaded");
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return fail("the payslip could not be written");
  {
    QPdfWriter writer(&buffer);
    writer.setTitle(QString::fromStdString(doc.title + " · " + doc.employee));
    writer.setCreator(QStringLiteral("Palvo"));
    writer.setResolution(300);
    const qreal margin = 18.0;  // millimetres
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter));
    // Laid out in 96-per-inch units on the page's content area (inside the
    // margins), then drawn at the writer's resolution.
    const QRectF area = writer.pageLayout().paintRect(QPageLayout::Point);
    const QSizeF page(area.width() * 96.0 / 72.0, area.height() * 96.0 / 72.0);
    QImage measure(1, 1, QImage::Format_RGB32);  // the layout's own 96-dpi device
    measure.setDotsPerMeterX(palvo::numbers::whole_number<int>(96 / 0.0254));
    measure.setDotsPerMeterY(palvo::numbers::whole_number<int>(96 / 0.0254));
    QFont font(QStringLiteral("IBM Plex Sans Arabic"));
    font.setPointSizeF(10);
    // The labels' column is as wide as the widest label.
    const QFontMetricsF metrics(font, &measure);
    const qreal label_width = std::max(metrics.horizontalAdvance(QString::fromStdString(doc.employee_label)),
                                       metrics.horizontalAdvance(QString::fromStdString(doc.period_label))) + 2;
    const auto laid = [&](QTextDocument& text, const PagePart& part) {
      text.documentLayout()->setPaintDevice(&measure);
      text.setDocumentMargin(0);
      text.setDefaultFont(font);
      QTextOption option = text.defaultTextOption();
      option.setTextDirection(doc.rtl ? Qt::RightToLeft : Qt::LeftToRight);
      text.setDefaultTextOption(option);
      text.setTextWidth(page.width());
      text.setHtml(html_of(doc, label_width, part));
      return text.size().height();
    };
    const auto fits = [&](const PagePart& part) {
      QTextDocument text;
      return laid(text, part) <= page.height();
    };
    // The pages: each takes as many whole lines as it holds, so no line is
    // split by a page's end or printed on two pages; the last page closes
    // with the totals and keeps at least one line above them.
    std::vector<PagePart> parts;
    const size_t n = doc.lines.size();
    for (size_t from = 0;;) {
      PagePart part{from, n, parts.empty(), true};
      if (fits(part)) {
        parts.push_back(part);
        break;
      }
      part.totals = false;
      size_t lo = from, hi = n;  // the most lines that fit without the totals
      while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        part.to = mid;
        if (fits(part)) lo = mid;
        else hi = mid - 1;
      }
      size_t to = std::max(lo, from + 1);  // a line taller than a page still goes on one of its own
      if (to >= n) to = n > from + 1 ? n - 1 : n;  // the totals take the last line with them
      if (to >= n) {  // one last line with the totals overflows: print it, then the totals alone
        parts.push_back({from, n, parts.empty(), false});
        parts.push_back({n, n, false, true});
        break;
      }
      parts.push_back({from, to, parts.empty(), false});
      from = to;
    }
    QPainter painter;
    if (!painter.begin(&writer)) return fail("the payslip could not be written");
    const qreal scale = writer.resolution() / 96.0;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i > 0 && !writer.newPage()) return fail("the payslip could not be written");
      QTextDocument text;
      laid(text, parts[i]);
      painter.save();
      painter.scale(scale, scale);
      text.drawContents(&painter, QRectF(QPointF(0, 0), page));
      painter.restore();
    }
    painter.end();
  }
  buffer.close();
  if (bytes.isEmpty()) return fail("the payslip could not be written");
  return bytes;
}

std::string payslip_file_name(const std::string& employee, const std::optional<std::string>& period_start) {
  // The name: surrounding blanks trimmed, every run of blanks, control
  // characters or characters a file system refuses made one "-".
  std::string name;
  bool in_run = false;
  size_t a = 0, b = employee.size();
  while (a < b && std::isspace(static_cast<unsigned char>(employee[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(employee[b - 1]))) --b;
  for (size_t i = a; i < b; ++i) {
    const unsigned char c = static_cast<unsigned char>(employee[i]);
    const bool bad = c < 0x20 || c == 0x7F || std::isspace(c) || c == '/' || c == '\\' || c == ':' || c == '*' ||
                     c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
    if (bad) {
      if (!in_run) name += '-';
      in_run = true;
    } else {
      name += static_cast<char>(c);
      in_run = false;
    }
  }
  // A long name is cut between letters.
  name = std::string(utf8::cut_bytes(name, 80));
  std::string joined = "payslip";
  if (period_start) {
    std::string date;
    for (char c : *period_start)
      if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') date += c;
    joined += "-" + date;
  }
  joined += "-" + name;
  for (char& c : joined) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string once;
  for (size_t i = 0; i < joined.size(); ++i) {
    if (joined[i] == '-' && i + 1 < joined.size() && joined[i + 1] == '-') {
      once += '-';
      ++i;
      continue;
    }
    once += joined[i];
  }
  return once + ".pdf";
}

}  // namespace palvo::app::team::payroll
