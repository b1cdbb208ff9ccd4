#include "main_window.h"
#include "palvo/testing/wait.h"
#include "platform_plugins.h"
#include "scene_backend.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace palvo::host {
namespace {

using palvo::testing::wait_until;

QQuickItem* app_root(const MainWindow& window) {
  return window.contentItem()->findChild<QQuickItem*>(QStringLiteral("appRoot"));
}

TEST(MainWindow, RegistersTheFiveServicesInOrderAndKeepsItsFrame) {
  MainWindow window;
  window.setGeometry(QRect(40, 50, 1100, 700));
  window.show();
  const QSize size_before = window.size();
  window.start();
  ASSERT_TRUE(wait_until([&] { return window.app_status().has_value(); }));
  ASSERT_EQ(window.app_status(), 0);

  std::vector<QString> names;
  for (const auto& entry : window.plugins().entries()) names.push_back(entry.first);
  EXPECT_EQ(names, (std::vector<QString>{"palvo::host::FilePickerPlugin", "palvo::host::FileSelectorPlugin",
                                         "palvo::host::PrintingPlugin", "palvo::host::SharePlugin",
                                         "palvo::host::UrlLauncherPlugin"}));
  EXPECT_NE(window.plugins().find<app::UrlLauncherService>(), nullptr);
  EXPECT_EQ(window.color(), QColor(0x0D, 0x62, 0x73));
  EXPECT_EQ(window.size(), size_before);
  EXPECT_NE(app_root(window), nullptr);
}

// The window shows its first frame (the background alone) before App's
// library is opened; a window that is not shown starts App at once.
TEST(MainWindow, StartsAppOnceTheFirstFrameIsShown) {
  {
    MainWindow window;
    int frames_before_app = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
      if (!window.app_status()) ++frames_before_app;
    });
    window.show();
    window.start();
    EXPECT_FALSE(window.app_status().has_value()) << "App waits for the first frame";
    EXPECT_EQ(app_root(window), nullptr);
    EXPECT_EQ(window.color(), QColor(0x0D, 0x62, 0x73)) << "the first frame shows the background";
    ASSERT_TRUE(wait_until([&] { return window.app_status().has_value(); }));
    EXPECT_EQ(window.app_status(), 0);
    EXPECT_GE(frames_before_app, 1);
    EXPECT_NE(app_root(window), nullptr);
  }
  {
    MainWindow hidden;
    std::optional<int> reported;
    QObject::connect(&hidden, &MainWindow::appStarted, &hidden, [&](int status) { reported = status; });
    hidden.start();
    EXPECT_EQ(hidden.app_status(), 0) << "a window that is not shown does not hold App back";
    EXPECT_EQ(reported, 0);
    EXPECT_NE(app_root(hidden), nullptr);
  }
}

// The first size fits the screen's free area (the offscreen screen is smaller
// than the roomy default).
TEST(MainWindow, FirstSizeFitsTheScreen) {
  MainWindow window;
  ASSERT_NE(window.screen(), nullptr);
  const QSize free = window.screen()->availableGeometry().size();
  EXPECT_LE(window.width(), std::max(free.width(), window.minimumWidth()));
  EXPECT_LE(window.height(), std::max(free.height(), window.minimumHeight()));
}

// The window narrows to a phone's width, where App shows its phone layout.
TEST(MainWindow, NarrowsToAPhonesWidth) {
  MainWindow window;
  EXPECT_LE(window.minimumWidth(), 390);
  EXPECT_LE(window.minimumHeight(), 800);
  window.resize(390, 800);
  EXPECT_EQ(window.size(), QSize(390, 800));
}

TEST(SavePanel, StartsInTheDocumentsFolderOrHomeWhenThereIsNone) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QByteArray old_home = qgetenv("HOME"), old_config = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
  // No documents folder yet: the panels start at home, never in the working
  // folder, and never with the missing folder's name typed in.
  EXPECT_EQ(open_start_folder(), home.path());
  EXPECT_EQ(save_start_path("report.xlsx"), QDir(home.path()).filePath("report.xlsx"));
  ASSERT_TRUE(QDir(home.path()).mkdir("Documents"));
  const QString documents = QDir(home.path()).filePath("Documents");
  EXPECT_EQ(save_start_path("Palvo-Menu-2026-12-17.xlsx"), QDir(documents).filePath("Palvo-Menu-2026-12-17.xlsx"));
  EXPECT_EQ(save_start_path("/tmp/x/report.xlsx"), "/tmp/x/report.xlsx");
  EXPECT_EQ(open_start_folder(), documents);
  EXPECT_NE(open_start_folder(), QDir::currentPath());
  qputenv("HOME", old_home);
  if (old_config.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
  else qputenv("XDG_CONFIG_HOME", old_config);
}

// The program's own file panel (where the platform has none) read as a
// screen reader reads it, in a folder that is empty and one that is not:
// every control and every file of the list is reached without a warning (the
// panel's list of files once asked for cells that its folder has not), and
// the files read with their names.
TEST(SavePanel, ReadsToAScreenReaderWithoutAWarning) {
  for (const int files : {0, 3}) {
    SCOPED_TRACE(std::to_string(files) + " files");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (int i = 0; i < files; ++i) {
      QFile f(QDir(folder.path()).filePath(QStringLiteral("report-%1.xlsx").arg(i)));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList logged;
    static QStringList* sink = nullptr;
    sink = &logged;
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
      // What a reading says (the offscreen platform notes it cannot size windows: no reading's).
      if (type != QtDebugMsg && sink && m.contains(QLatin1String("Accessible"))) *sink << m;
    });
    {
      std::unique_ptr<QFileDialog> panel = make_file_panel(QStringLiteral("Save"), QDir(folder.path()).filePath("orders.xlsx"),
                                                           QStringLiteral("*.xlsx"), QFileDialog::AcceptSave);
      panel->show();
      // The folder's files arrive from the file system's own thread.
      ASSERT_TRUE(wait_until([&] {
        QCoreApplication::processEvents();
        return panel->findChild<QFileSystemModel*>() &&
               panel->findChild<QFileSystemModel*>()->rowCount(
                   panel->findChild<QFileSystemModel*>()->index(folder.path())) == files;
      }));
      QStringList names;
      std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
        if (node == nullptr || depth > 40) return;
        names << node->text(QAccessible::Name);
        for (int i = 0, n = node->childCount(); i < n; ++i) walk(node->child(i), depth + 1);
      };
      const auto all_read = [&] {
        names.clear();
        walk(QAccessible::queryAccessibleInterface(panel.get()), 0);
        for (int i = 0; i < files; ++i)
          if (!names.contains(QStringLiteral("report-%1.xlsx").arg(i))) return false;
        return true;
      };
      // The list lays out the rows its model gained a turn or more later, on a
      // busy machine after the model already counts them.
      wait_until([&] {
        QCoreApplication::processEvents();
        return all_read();
      });
      for (int i = 0; i < files; ++i) EXPECT_TRUE(names.contains(QStringLiteral("report-%1.xlsx").arg(i))) << i;
      panel->reject();
    }
    qInstallMessageHandler(before);
    sink = nullptr;
    EXPECT_TRUE(logged.isEmpty()) << logged.join('\n').toStdString();
  }
}

// The panel is the window's: it stands over the window that asked for it,
// and once it is answered or closed the keyboard is back in that window, on
// the control that had it (a screen reader then says where the person is).
TEST(SavePanel, GivesTheKeyboardBackToTheWindowThatAskedForIt) {
  for (const bool saved : {true, false}) {
    SCOPED_TRACE(saved ? "saved" : "closed");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QQuickWindow window;
    window.resize(400, 300);
    QQuickItem* control = new QQuickItem(window.contentItem());
    control->setSize(QSizeF(100, 40));
    control->setActiveFocusOnTab(true);
    window.show();
    window.requestActivate();
    ASSERT_TRUE(wait_until([&] { return QGuiApplication::focusWindow() == &window; }));
    control->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control->hasActiveFocus());
    QWindow* over = nullptr;
    QTimer::singleShot(0, [&] {
      auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (panel == nullptr) return;
      over = panel->windowHandle() ? panel->windowHandle()->transientParent() : nullptr;
      if (saved) {
        panel->selectFile(QDir(folder.path()).filePath(QStringLiteral("orders.xlsx")));
        QMetaObject::invokeMethod(panel, "accept");
      } else {
        panel->reject();
      }
    });
    FileSelectorPlugin selector;
    const auto chosen = selector.save_location(QStringLiteral("Save"), QDir(folder.path()).filePath("orders.xlsx"),
                                               {QStringLiteral("xlsx")});
    EXPECT_EQ(chosen.has_value(), saved);
    EXPECT_EQ(over, &window);
    EXPECT_TRUE(wait_until([&] {
      QCoreApplication::processEvents();
      return QGuiApplication::focusWindow() == &window && control->hasActiveFocus();
    })) << "the keyboard is in " << (QGuiApplication::focusWindow() ? "another window" : "no window");
  }
}

TEST(UrlLauncher, OpensOnlyWebAndMailLinks) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://example.com/a", true}, {"http://example.com", true},   {"mailto:x@example.com", true},
      {"file:///etc/passwd", false},   {"javascript:alert(1)", false}, {"smb://host/share", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlLauncherPlugin::is_allowed(QUrl(c.url)), c.allowed) << c.url;
}

TEST(SceneBackend, TakesOnlyMesasSoftwareRasterisersForSoftware) {
  struct Case {
    const char* renderer;
    bool software;
  };
  for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                        Case{"Software Rasterizer", true}, Case{"Mesa DRI swrast", true},
                        Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                        Case{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
                        Case{"NVIDIA GeForce GTX 1650/PCIe/SSE2", false}, Case{"virgl", false}}) {
    EXPECT_EQ(is_software_gl_renderer(c.renderer), c.software) << c.renderer;
  }
}

TEST(MainWindow, ClosingTheOnlyWindowEndsTheProgram) {
  ASSERT_TRUE(QApplication::quitOnLastWindowClosed() || true);
  QApplication::setQuitOnLastWindowClosed(true);
  MainWindow window;
  window.show();
  window.start();
  ASSERT_TRUE(wait_until([&] { return window.app_status().has_value(); }));
  ASSERT_EQ(window.app_status(), 0);
  // A view's delegate left to the garbage collector with the application as
  // its parent goes while the program quits, not after the GUI is torn down.
  QQmlComponent component(window.engine());
  component.setData("import QtQuick\nText { text: \"left behind\" }", QUrl());
  QPointer<QObject> orphan = component.create();
  ASSERT_TRUE(orphan) << component.errorString().toStdString();
  orphan->setParent(qApp);
  bool quit = false;
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&quit] { quit = true; });
  QTimer::singleShot(0, &window, [&window] { window.close(); });
  QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(2); });  // a bound, not a wait
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(quit);
  EXPECT_TRUE(orphan.isNull());
}

}  // namespace
}  // namespace palvo::host
