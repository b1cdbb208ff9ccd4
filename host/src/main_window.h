#pragma once

#include "palvo/app/platform.h"

#include <QColor>
#include <QQuickView>

#include <memory>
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

  // Installs the view, registers the services, sets the background and starts
  // App. Returns App's start status (0 when running).
  int start();

  const app::PluginRegistry& plugins() const { return registry_; }

 private:
  void register_plugins();

  app::PluginRegistry registry_;
  std::vector<std::unique_ptr<QObject>> plugins_;
};

}  // namespace palvo::host
