#include "platform_plugins.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryFile>

namespace palvo::host {
namespace {

QString name_filter(const QStringList& extensions) {
  if (extensions.isEmpty()) return {};
  QStringList patterns;
  for (const auto& ext : extensions) patterns << QStringLiteral("*.") + ext;
  return patterns.join(' ');
}

}  // namespace

QList<app::PickedPlatformFile> FilePickerPlugin::pick_files(const QString& title, const QStringList& extensions,
                                                            bool multiple, bool with_bytes) {
  QStringList paths;
  if (multiple) {
    paths = QFileDialog::getOpenFileNames(nullptr, title, {}, name_filter(extensions));
  } else {
    QString one = QFileDialog::getOpenFileName(nullptr, title, {}, name_filter(extensions));
    if (!one.isEmpty()) paths << one;
  }
  QList<app::PickedPlatformFile> picked;
  for (const auto& path : paths) {
    app::PickedPlatformFile file{path, QFileInfo(path).fileName(), {}};
    if (with_bytes) {
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) continue;
      file.bytes = f.readAll();
    }
    picked << file;
  }
  return picked;
}

std::optional<QString> FileSelectorPlugin::save_location(const QString& title, const QString& suggested_name,
                                                         const QStringList& extensions) {
  QString path = QFileDialog::getSaveFileName(nullptr, title, suggested_name, name_filter(extensions));
  if (path.isEmpty()) return std::nullopt;
  return path;
}

std::optional<QString> FileSelectorPlugin::open_location(const QString& title, const QStringList& extensions) {
  QString path = QFileDialog::getOpenFileName(nullptr, title, {}, name_filter(extensions));
  if (path.isEmpty()) return std::nullopt;
  return path;
}

bool PrintingPlugin::print_pdf(const QByteArray& pdf, const QString& job_name) {
  // Qt cannot rasterise a PDF without Qt PDF; the document goes to the print
  // system as a file, which CUPS renders itself.
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(job_name);
  QPrintDialog dialog(&printer);
  if (dialog.exec() != QDialog::Accepted) return false;
  QTemporaryFile file;
  if (!file.open() || file.write(pdf) != pdf.size()) return false;
  file.flush();
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
    QFile::remove(printer.outputFileName());
    return QFile::copy(file.fileName(), printer.outputFileName());
  }
  // Handed to CUPS as an argument list, never through a shell.
  QStringList args{QStringLiteral("-d"), printer.printerName(), QStringLiteral("-t"), job_name, file.fileName()};
  return QProcess::execute(QStringLiteral("lp"), args) == 0;
}

bool SharePlugin::share_text(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  return true;
}

bool SharePlugin::share_file(const QString& path, const QString& /*mime_type*/) {
  QString target = QFileDialog::getSaveFileName(nullptr, QString(), QFileInfo(path).fileName());
  if (target.isEmpty()) return false;
  if (QFileInfo(target) == QFileInfo(path)) return true;
  QFile::remove(target);
  return QFile::copy(path, target);
}

bool UrlLauncherPlugin::is_allowed(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                           scheme == QLatin1String("mailto"));
}

bool UrlLauncherPlugin::open_url(const QUrl& url) {
  if (!is_allowed(url)) return false;
  return QDesktopServices::openUrl(url);
}

}  // namespace palvo::host
