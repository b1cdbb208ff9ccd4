#pragma once
// Runs the entry's steps inside the host's window: the root item, the boot,
// then the booted application or the boot error page with its retry.

#include "palvo/app/boot.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <memory>

class QQmlEngine;

namespace palvo::app {

class AppRunner : public QObject {
  Q_OBJECT

 public:
  AppRunner(QQmlEngine* engine, QQuickItem* root, std::function<BootDeps()> make_deps);
  // Runs the boot (again); the page shown follows its outcome.
  void run();
  std::shared_ptr<Container> container() const { return container_; }
  QQuickItem* root() const { return root_; }
  int attempts() const { return attempts_; }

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
  int attempts_ = 0;
};

// The root item "appRoot" under the window's content item; nullptr on failure.
QQuickItem* create_app_root(QQmlEngine* engine, QQuickItem* parent);
// True for http, https and mailto links; everything else is refused.
bool is_openable_link(const std::string& uri);
// The retry label in the platform's language.
QString retry_label_for_platform();

}  // namespace palvo::app
