#include "payslip_pdf.h"

#include "palvo/app/design/typography.h"
#include "palvo/utf8.h"

#include <QBuffer>
#include <QFont>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextOption>

#include <cctype>

namespace palvo::app::team::payroll {

namespace {

QString esc(const std::string& s) { return QString::fromStdString(s).toHtmlEscaped(); }

// One row of the lines or totals table. Its cells stand and align the same
// way in both languages: the label first and to the left of its cell, the
// amount last and to the right of its own.
QString row_of(const QString& label, const QString& amount, const QString& style) {
  return QStringLiteral("<tr><td width=\"72%\" align=\"left\"%1>%2</td><td width=\"28%\" align=\"right\"%1>%3</td></tr>")
      .arg(style, label, amount);
}

// The table rows of the pay lines: a waived line is grey and struck through,
// with its note beside the label.
QString line_rows(const PayslipDoc& doc) {
  QString out;
  for (const auto& l : doc.lines) {
    QString label = esc(l.label);
    if (l.waived && l.note) label += QStringLiteral(" (") + esc(*l.note) + QStringLiteral(")");
    QString amount = esc(l.amount);
    const QString style = l.waived ? QStringLiteral(" style=\"color:#888888\"") : QString();
    if (l.waived) {
      label = QStringLiteral("<s>") + label + QStringLiteral("</s>");
      amount = QStringLiteral("<s>") + amount + QStringLiteral("</s>");
    }
    out += row_of(label, amount, style);
    out += QStringLiteral("<tr><td colspan=\"2\" class=\"rule\"></td></tr>");
  }
  return out;
}

QString html_of(const PayslipDoc& doc) {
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
  html += QStringLiteral("<p align=\"%1\" style=\"font-size:20pt; font-weight:700; margin:0\">%2</p>").arg(start, esc(doc.org));
  html += QStringLiteral("<p align=\"%1\" style=\"font-size:15pt; color:#666666; margin-top:4pt; margin-bottom:20pt\">%2</p>")
              .arg(start, esc(doc.title));
  html += QStringLiteral("<table dir=\"%1\" align=\"%2\" cellspacing=\"0\" cellpadding=\"0\">").arg(dir, start);
  for (const auto& [k, v] : {std::pair{doc.employee_label, doc.employee}, std::pair{doc.period_label, doc.period}}) {
    // The empty middle cell is the 16-point space at the label's end.
    html += QStringLiteral("<tr><td class=\"k\" align=\"%1\">%2</td><td width=\"16\"></td><td class=\"v\" align=\"%1\">%3</td></tr>")
                .arg(start, esc(k), esc(v));
  }
  html += QStringLiteral("</table><p style=\"margin:0; font-size:10pt\">&nbsp;</p>");
  html += QStringLiteral("<table width=\"100%\" dir=\"ltr\" cellspacing=\"0\" cellpadding=\"0\">");
  html += line_rows(doc);
  html += QStringLiteral("<tr><td colspan=\"2\" class=\"bar\"></td></tr>");
  html += row_of(esc(doc.net_label), esc(doc.net), QStringLiteral(" style=\"font-size:16pt; font-weight:700\""));
  if (doc.carry_label && doc.carry) html += row_of(esc(*doc.carry_label), esc(*doc.carry), QString());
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
    QTextDocument text;
    QFont font(QStringLiteral("IBM Plex Sans Arabic"));
    font.setPointSizeF(10);
    text.setDefaultFont(font);
    QTextOption option = text.defaultTextOption();
    option.setTextDirection(doc.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    text.setDefaultTextOption(option);
    text.setHtml(html_of(doc));
    // print() lays the document out on the writer's pages: lines that do not
    // fit on the first page continue on the next instead of being cut.
    text.print(&writer);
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
