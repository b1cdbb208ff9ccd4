// palvo_dashboard: opens the main window and runs App inside it. The program
// ends when its last window closes.
#include "accessibility_bus.h"
#include "main_window.h"
#include "scene_backend.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
      (platform == nullptr || *platform == '\0')) {
    std::fprintf(stderr, "palvo_dashboard: no display found (set DISPLAY or WAYLAND_DISPLAY)\n");
    return 1;
  }
  // Qt reads the desktop's accessibility switch once, when it first finds the
  // accessibility bus, and never hears it change: a screen reader started
  // after the program would not find it. Registered whenever that bus is
  // there, as the desktop's other toolkits are, the program is found by a
  // reader started at any time.
  if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
  QApplication app(argc, argv);
  // A reader's bus that goes and comes back (a reader started later) finds the program again; its menus read as menus.
  palvo::host::AccessibilityBusFollower followBus(&app);
  QApplication::setApplicationName(QStringLiteral("palvo_dashboard"));
  QApplication::setOrganizationName(QStringLiteral("Palvo"));
  QApplication::setQuitOnLastWindowClosed(true);
  palvo::host::choose_scene_backend();

  palvo::host::MainWindow window;
  QObject::connect(&window, &palvo::host::MainWindow::appStarted, &app, [](int status) {
    if (status == 0) return;
    std::fprintf(stderr, "palvo_dashboard: the application could not start (status %d)\n", status);
    QCoreApplication::exit(status);
  });
  window.show();
  window.start();
  if (const auto status = window.app_status(); status && *status != 0) return *status;
  return QApplication::exec();
}
