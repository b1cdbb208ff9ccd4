#pragma once
// What the host program hands to App: the Qt Quick window to draw in and the
// platform services, registered by the host in a fixed order. App calls these
// services only through the interfaces below; the host implements them over Qt.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>
#include <vector>

class QQuickWindow;
class QQmlEngine;

namespace palvo::app {

// A file the user picked: its name and bytes (bytes empty when only the path was asked).
struct PickedPlatformFile {
  QString path;
  QString name;
  QByteArray bytes;
};

class FilePickerService {
 public:
  virtual ~FilePickerService() = default;
  // Lets the user pick files; extensions without dots ("xlsx"); empty list when cancelled.
  virtual QList<PickedPlatformFile> pick_files(const QString& title, const QStringList& extensions,
                                               bool multiple, bool with_bytes) = 0;
};

class FileSelectorService {
 public:
  virtual ~FileSelectorService() = default;
  // The save panel: the chosen path, or nothing when cancelled.
  virtual std::optional<QString> save_location(const QString& title, const QString& suggested_name,
                                               const QStringList& extensions) = 0;
  // The open panel for one file: the chosen path, or nothing when cancelled.
  virtual std::optional<QString> open_location(const QString& title, const QStringList& extensions) = 0;
};

class PrintingService {
 public:
  virtual ~PrintingService() = default;
  // Shows the print dialog for a PDF document; false when cancelled or failed.
  virtual bool print_pdf(const QByteArray& pdf, const QString& job_name) = 0;
};

class ShareService {
 public:
  virtual ~ShareService() = default;
  // There is no share sheet on this platform: text goes to the clipboard, files
  // are saved where the user chooses. Answers false when cancelled.
  virtual bool share_text(const QString& text) = 0;
  virtual bool share_file(const QString& path, const QString& mime_type) = 0;
};

class UrlLauncherService {
 public:
  virtual ~UrlLauncherService() = default;
  // Opens http, https and mailto links only; anything else answers false.
  virtual bool open_url(const QUrl& url) = 0;
};

// The services in the order the host registered them, under their names.
class PluginRegistry {
 public:
  void add(QString name, QObject* plugin) { entries_.emplace_back(std::move(name), plugin); }
  const std::vector<std::pair<QString, QObject*>>& entries() const { return entries_; }

  template <typename T>
  T* find() const {
    for (const auto& [name, object] : entries_) {
      if (auto* service = dynamic_cast<T*>(object)) return service;
    }
    return nullptr;
  }

 private:
  std::vector<std::pair<QString, QObject*>> entries_;
};

struct HostContext {
  QQuickWindow* window = nullptr;  // the host's main window; App fills its content
  QQmlEngine* engine = nullptr;    // the engine that draws into that window
  const PluginRegistry* plugins = nullptr;
  // True when the host starts App after the window has shown its first frame:
  // the boot then runs at once instead of waiting for a frame.
  bool first_frame_shown = false;
};

}  // namespace palvo::app

// App's one entry point: starts the application inside the host's window.
// Returns 0 when App is running, non-zero when it could not start at all.
extern "C" int palvo_app_main(const palvo::app::HostContext* host);
