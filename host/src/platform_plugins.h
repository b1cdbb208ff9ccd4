#pragma once
// The platform services of the host, over Qt's dialogs, printing, clipboard
// and desktop services.

#include "palvo/app/platform.h"

#include <QFileDialog>
#include <QObject>

#include <memory>

namespace palvo::host {

// Where the save panel opens for a suggested file name: in the user's
// documents folder unless the name already carries a folder.
QString save_start_path(const QString& suggested_name);
// Where the open panels start: the user's documents folder, not the
// program's working folder (empty, the system's choice, when there is none).
QString open_start_folder();

// The program's file panel: the platform's own where it has one, else Qt's,
// shown in its detail view (its files a table of name, size, kind and date).
// Qt's list view of the files reads to a screen reader as cells its folder
// does not have (a warning for each), so it is never shown and reads as empty.
std::unique_ptr<QFileDialog> make_file_panel(const QString& title, const QString& start, const QString& filter,
                                             QFileDialog::AcceptMode mode,
                                             QFileDialog::FileMode files = QFileDialog::AnyFile);

class FilePickerPlugin : public QObject, public app::FilePickerService {
  Q_OBJECT
 public:
  QList<app::PickedPlatformFile> pick_files(const QString& title, const QStringList& extensions, bool multiple,
                                            bool with_bytes) override;
};

class FileSelectorPlugin : public QObject, public app::FileSelectorService {
  Q_OBJECT
 public:
  std::optional<QString> save_location(const QString& title, const QString& suggested_name,
                                       const QStringList& extensions) override;
  std::optional<QString> open_location(const QString& title, const QStringList& extensions) override;
};

class PrintingPlugin : public QObject, public app::PrintingService {
  Q_OBJECT
 public:
  bool print_pdf(const QByteArray& pdf, const QString& job_name) override;
};

class SharePlugin : public QObject, public app::ShareService {
  Q_OBJECT
 public:
  bool share_text(const QString& text) override;
  bool share_file(const QString& path, const QString& mime_type) override;
};

class UrlLauncherPlugin : public QObject, public app::UrlLauncherService {
  Q_OBJECT
 public:
  bool open_url(const QUrl& url) override;
  // The schemes this launcher opens; anything else is refused.
  static bool is_allowed(const QUrl& url);
};

}  // namespace palvo::host
