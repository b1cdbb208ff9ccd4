#pragma once
// Runs the entry's steps inside the host's window: the root item, the boot,
// then the booted application or the boot error page with its retry.

#include "palvo/app/boot.h"
#include "idle_tidy.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>

#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace palvo::app {

// The root item "appRoot" under the window's content item. It is a plain item
// made in C++, so it exists at once, before any QML is compiled; its pages
// (the page loader and the crash panel, AppPages.qml) are compiled off the
// main thread and put in when ready. The page shown follows pageSource.
class AppRootItem : public QQuickItem {
  Q_OBJECT
  Q_PROPERTY(QUrl pageSource MEMBER page_source_ NOTIFY pageSourceChanged)
  Q_PROPERTY(QString crashTitle MEMBER crash_title_ NOTIFY crashTextsChanged)
  Q_PROPERTY(QString crashDescription MEMBER crash_description_ NOTIFY crashTextsChanged)
  Q_PROPERTY(QString crashRetryLabel MEMBER crash_retry_label_ NOTIFY crashTextsChanged)
  Q_PROPERTY(bool crashTranslated MEMBER crash_translated_ NOTIFY crashTextsChanged)

 public:
  explicit AppRootItem(QQuickItem* parent);
  // The pages item once it is in place, else nullptr.
  QQuickItem* pages() const { return pages_; }

 Q_SIGNALS:
  void pageSourceChanged();
  void crashTextsChanged();
  void pages_ready();

 private:
  friend QQuickItem* create_app_root(QQmlEngine* engine, QQuickItem* parent);
  void follow_parent_size();
  QUrl page_source_;
  QString crash_title_;
  QString crash_description_;
  QString crash_retry_label_;
  bool crash_translated_ = false;
  QPointer<QQuickItem> pages_;
};

class AppRunner : public QObject {
  Q_OBJECT

 public:
  AppRunner(QQmlEngine* engine, QQuickItem* root, std::function<BootDeps()> make_deps);
  // Runs the boot (again); the page shown follows its outcome.
  void run();
  // Runs the boot once `window` has shown its first frame, so that the root is
  // on screen before the heavy part of the boot (the database, the bridge
  // object, the translation supplements). A window that is not shown, or
  // shows no frame within kFirstFrameWaitMs, does not hold the boot back.
  void run_after_first_frame(QQuickWindow* window);
  static constexpr int kFirstFrameWaitMs = 500;
  std::shared_ptr<Container> container() const { return container_; }
  QQuickItem* root() const { return root_; }
  int attempts() const { return attempts_; }
  // What collects the script garbage while the booted program is left alone; none before that.
  IdleTidy* idle_tidy() const { return tidy_.get(); }

 public Q_SLOTS:
  void retry();

 private:
  void show_error(const std::string& text);
  void show_app();
  QQmlEngine* engine_;
  QPointer<QQuickItem> root_;
  QPointer<QQuickItem> error_page_;
  std::function<BootDeps()> make_deps_;
  std::shared_ptr<Container> container_;
  // After the container: it goes first, while what it listens to still exists.
  std::unique_ptr<IdleTidy> tidy_;
  int attempts_ = 0;
};

// The root item "appRoot" under `parent`, at once; its pages follow when
// compiled (a failure to compile them is logged).
QQuickItem* create_app_root(QQmlEngine* engine, QQuickItem* parent);
// True for http, https and mailto links; everything else is refused.
bool is_openable_link(const std::string& uri);
// The retry label in the platform's language.
QString retry_label_for_platform();

}  // namespace palvo::app
