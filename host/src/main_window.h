#pragma once

#include "palvo/app/platform.h"

#include <QColor>
#include <QQuickView>

#include <memory>
#include <optional>
#include <vector>

namespace palvo::host {

// The smallest window: a phone's width.
inline constexpr int kMinimumWidth = 360;
inline constexpr int kMinimumHeight = 560;

// The background shown behind the Qt Quick content: #0D6273, a dark teal.
inline constexpr QRgb kBackground = 0xFF0D6273;

// The program's main window: hosts the Qt Quick view in which App draws.
class MainWindow : public QQuickView {
  Q_OBJECT
 public:
  MainWindow();
  ~MainWindow() override;

  // Installs the view, registers the services and sets the background, then
  // opens App's library and starts App once the window has shown its first
  // frame: the window is on screen without waiting for App to load. A window
  // that is not shown, or shows no frame within kFirstFrameWaitMs, starts App
  // at once. appStarted reports how App's start went.
  void start();
  static constexpr int kFirstFrameWaitMs = 500;

  // App's start status: 0 when App is running, non-zero when it could not
  // start (kAppLibraryMissing when its library cannot be opened); nothing
  // until App has been started.
  std::optional<int> app_status() const { return app_status_; }
  static constexpr int kAppLibraryMissing = 3;

  const app::PluginRegistry& plugins() const { return registry_; }

 Q_SIGNALS:
  void appStarted(int status);

 private:
  class AccessibilityObserver;

  void register_plugins();
  void start_app();
  void announce_focus();

  std::unique_ptr<AccessibilityObserver> accessibility_;
  app::PluginRegistry registry_;
  std::vector<std::unique_ptr<QObject>> plugins_;
  std::optional<int> app_status_;
  bool framed_ = false;  // the window has shown its first frame
};

}  // namespace palvo::host
