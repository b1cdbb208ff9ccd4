// Printing, built as a module of its own that the program opens when the user
// first prints: Qt Print Support and the print system's client libraries
// under it are then never loaded at start.
#include <QByteArray>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

extern "C" __attribute__((visibility("default"))) bool palvo_host_print_pdf(const QByteArray* pdf,
                                                                           const QString* job_name) {
  if (pdf == nullptr || job_name == nullptr) return false;
  // Qt cannot rasterise a PDF without Qt PDF; the document goes to the print
  // system as a file, which CUPS renders itself.
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(*job_name);
  QPrintDialog dialog(&printer);
  if (dialog.exec() != QDialog::Accepted) return false;
  QTemporaryFile file;
  if (!file.open() || file.write(*pdf) != pdf->size()) return false;
  file.flush();
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
    QFile::remove(printer.outputFileName());
    return QFile::copy(file.fileName(), printer.outputFileName());
  }
  // Handed to CUPS as an argument list, never through a shell.
  QStringList args{QStringLiteral("-d"), printer.printerName(), QStringLiteral("-t"), *job_name, file.fileName()};
  return QProcess::execute(QStringLiteral("lp"), args) == 0;
}
