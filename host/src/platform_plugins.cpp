#include "platform_plugins.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QPointer>
#include <QStandardPaths>
#include <QWindow>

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

// Qt's list view of a file panel's folder: its reading counts the rows of the
// file system's top (the disk's root) and asks for those cells in the folder
// shown, which has none or others (Qt warns for each). The panel shows its
// detail view instead, and the hidden list reads as an empty list.
class HiddenFileList : public QAccessibleWidget {
 public:
  explicit HiddenFileList(QWidget* list) : QAccessibleWidget(list, QAccessible::List) {}
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

// The panel's list view: a list view named so in a file panel.
QAccessibleInterface* fileListFactory(const QString& classname, QObject* object) {
  if (classname != QLatin1String("QListView") || object == nullptr || !object->isWidgetType() ||
      object->objectName() != QLatin1String("listView"))
    return nullptr;
  for (QObject* at = object->parent(); at != nullptr; at = at->parent())
    if (qobject_cast<QFileDialog*>(at)) return new HiddenFileList(static_cast<QWidget*>(object));
  return nullptr;
}

}  // namespace

std::unique_ptr<QFileDialog> make_file_panel(const QString& title, const QString& start, const QString& filter,
                                             QFileDialog::AcceptMode mode, QFileDialog::FileMode files) {
  static const bool installed = [] {
    QAccessible::installFactory(&fileListFactory);
    return true;
  }();
  (void)installed;
  auto panel = std::make_unique<QFileDialog>(nullptr, title, start, filter);
  // In the direction of the words Qt speaks in it (the person's language,
  // installed by the application): the program itself keeps its own.
  const bool rtl = QCoreApplication::translate("QGuiApplication", "QT_LAYOUT_DIRECTION") == QLatin1String("RTL");
  panel->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
  panel->setAcceptMode(mode);
  panel->setFileMode(files);
  panel->setViewMode(QFileDialog::Detail);
  // The detail view only: the list view is not offered.
  for (const char* name : {"listModeButton", "detailModeButton"})
    if (auto* button = panel->findChild<QWidget*>(QLatin1String(name))) button->hide();
  return panel;
}

namespace {

// The chosen files, or none when the panel was closed. The panel stands
// over the window that asked for it (a window manager keeps it there and
// hands that window the keyboard back), and once it is answered the window
// takes the keyboard back itself: where no one hands it back, the program
// would be left with no window of its own taking keys, and a screen reader
// with nothing to say where the person is.
QStringList run(QFileDialog& panel) {
  const QPointer<QWindow> from = QGuiApplication::focusWindow();
  if (from) {
    panel.winId();
    if (QWindow* own = panel.windowHandle()) own->setTransientParent(from);
  }
  const QStringList chosen = panel.exec() == QDialog::Accepted ? panel.selectedFiles() : QStringList();
  panel.hide();
  if (from && from->isVisible()) from->requestActivate();
  return chosen;
}

}  // namespace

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
  auto panel = make_file_panel(title, open_start_folder(), name_filter(extensions), QFileDialog::AcceptOpen,
                               multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  const QStringList paths = run(*panel);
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
  auto panel = make_file_panel(title, save_start_path(suggested_name), name_filter(extensions), QFileDialog::AcceptSave);
  const QStringList chosen = run(*panel);
  if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
  return chosen.front();
}

std::optional<QString> FileSelectorPlugin::open_location(const QString& title, const QStringList& extensions) {
  auto panel = make_file_panel(title, open_start_folder(), name_filter(extensions), QFileDialog::AcceptOpen,
                               QFileDialog::ExistingFile);
  const QStringList chosen = run(*panel);
  if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
  return chosen.front();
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
  auto panel = make_file_panel(QString(), save_start_path(QFileInfo(path).fileName()), QString(), QFileDialog::AcceptSave);
  const QStringList chosen = run(*panel);
  const QString target = chosen.isEmpty() ? QString() : chosen.front();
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
