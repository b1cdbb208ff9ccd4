#include "platform_plugins.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QStandardPaths>

namespace palvo::host {

namespace {

// The user's documents folder when it exists, else their home folder. A
// folder that is not there is not opened by the dialogs: they fall back to the
// program's working folder and type the missing name in as a file name.
QString start_folder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

}  // namespace

QString save_start_path(const QString& suggested_name) {
  // A suggested name with a folder of its own keeps it; a bare name starts in
  // the user's documents, not the program's working folder.
  if (suggested_name.contains('/')) return suggested_name;
  return QDir(start_folder()).filePath(suggested_name);
}

QString open_start_folder() { return start_folder(); }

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
    paths = QFileDialog::getOpenFileNames(nullptr, title, open_start_folder(), name_filter(extensions));
  } else {
    QString one = QFileDialog::getOpenFileName(nullptr, title, open_start_folder(), name_filter(extensions));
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
  QString path = QFileDialog::getSaveFileName(nullptr, title, save_start_path(suggested_name), name_filter(extensions));
  if (path.isEmpty()) return std::nullopt;
  return path;
}

std::optional<QString> FileSelectorPlugin::open_location(const QString& title, const QStringList& extensions) {
  QString path = QFileDialog::getOpenFileName(nullptr, title, open_start_folder(), name_filter(extensions));
  if (path.isEmpty()) return std::nullopt;
  return path;
}

bool PrintingPlugin::print_pdf(const QByteArray& pdf, const QString& job_name) {
  // The printing module lies beside the program and is opened at the first print.
  using Print = bool (*)(const QByteArray*, const QString*);
  static const Print print = [] {
    QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/" PALVO_HOST_PRINTING_MODULE));
    auto entry = reinterpret_cast<Print>(module.resolve("palvo_host_print_pdf"));
    if (entry == nullptr) qWarning("printing is unavailable: %s", qPrintable(module.errorString()));
    return entry;  // the module stays loaded for the life of the process
  }();
  return print != nullptr && print(&pdf, &job_name);
}

bool SharePlugin::share_text(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  return true;
}

bool SharePlugin::share_file(const QString& path, const QString& /*mime_type*/) {
  QString target = QFileDialog::getSaveFileName(nullptr, QString(), save_start_path(QFileInfo(path).fileName()));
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
