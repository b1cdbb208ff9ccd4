#include "main_window.h"

#include "platform_plugins.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QTimer>

#include <dlfcn.h>

#include <cstdio>

namespace palvo::host {

namespace {

using AppMain = decltype(&palvo_app_main);

// App's entry point, from App's library opened beside the program's own
// libraries (its folder is on the program's library path). The library stays
// open for the life of the process.
AppMain open_app() {
  static const AppMain entry = []() -> AppMain {
    void* handle = ::dlopen(PALVO_APP_LIBRARY, RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = ::dlerror();
      std::fprintf(stderr, "palvo_dashboard: %s\n", why != nullptr ? why : "App's library cannot be opened");
      return nullptr;
    }
    auto found = reinterpret_cast<AppMain>(::dlsym(handle, "palvo_app_main"));
    if (found == nullptr) std::fprintf(stderr, "palvo_dashboard: App's library has no entry point\n");
    return found;
  }();
  return entry;
}

// Qt Quick finds an item's accessibility settings (its `Accessible` role, name
// and states) through the QtQuick module's types, and looks that up once for
// the whole process: a look-up made before any QML imported QtQuick finds
// nothing for good, and every control then reads to a screen reader without a
// name, role or state. A screen reader asks about the window as soon as
// accessibility turns on, which can be before App's QML comes (App is opened
// after the first frame), so the module is registered in the window's engine
// at that moment; App's own import of it then finds it loaded. With no screen
// reader nothing is looked up and the first frame pays nothing for it.
void register_quick_module(QQmlEngine* engine) {
  QQmlComponent component(engine);
  component.setData("import QtQuick\nQtObject {}\n", QUrl());
  if (component.isError()) std::fprintf(stderr, "palvo_dashboard: %s\n", qPrintable(component.errorString()));
}

}  // namespace

// Registers the QtQuick module once accessibility is on: told by Qt before
// its bridge asks anything of the window.
class MainWindow::AccessibilityObserver final : public QAccessible::ActivationObserver {
 public:
  explicit AccessibilityObserver(QQmlEngine* engine) : engine_(engine) {}
  void accessibilityActiveChanged(bool active) override {
    if (!active || registered_) return;
    registered_ = true;
    register_quick_module(engine_);
  }

 private:
  QQmlEngine* engine_;
  bool registered_ = false;
};

MainWindow::MainWindow() : accessibility_(std::make_unique<AccessibilityObserver>(engine())) {
  QAccessible::installActivationObserver(accessibility_.get());
  if (QAccessible::isActive()) accessibility_->accessibilityActiveChanged(true);
  setTitle(QStringLiteral("Palvo"));
  setResizeMode(QQuickView::SizeRootObjectToView);
  // Narrow enough for the phone layout and the form-only sign-in, which App
  // lays out below 760 logical pixels.
  setMinimumSize(QSize(kMinimumWidth, kMinimumHeight));
  // A roomy first size, but never past the screen's free area: a window wider
  // than a laptop's screen would hide the header's end.
  QSize size(1440, 900);
  if (QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size()).expandedTo(minimumSize());
  resize(size);
  // A screen reader hears where the keyboard is each time the window takes
  // it: Qt Quick says so only when the focus moves, and a window activated
  // with its focus already placed (a dialog's first field) would leave the
  // reader on the window. Said once the activation itself has been told.
  connect(this, &QWindow::activeChanged, this, [this] {
    if (isActive() && QAccessible::isActive())
      QMetaObject::invokeMethod(this, &MainWindow::announce_focus, Qt::QueuedConnection);
  });
}

void MainWindow::announce_focus() {
  if (!isActive() || !QAccessible::isActive()) return;
  // The focused item, or the nearest item round it that a reader knows.
  for (QQuickItem* item = activeFocusItem(); item != nullptr && item != contentItem(); item = item->parentItem()) {
    if (QAccessible::queryAccessibleInterface(item) == nullptr) continue;
    QAccessibleEvent event(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
    return;
  }
}

MainWindow::~MainWindow() {
  QAccessible::removeActivationObserver(accessibility_.get());
}

void MainWindow::start() {
  // Installing the content must not move or resize the window.
  const QRect frame = geometry();
  setSource(QUrl());
  setGeometry(frame);
  register_plugins();
  setColor(QColor::fromRgb(kBackground));
  // The first frame shows the background alone, which needs nothing of App:
  // App's library (tens of megabytes to map and relocate) is opened after it.
  if (!isVisible()) return start_app();
  // The render loop may report the frame from its own thread: queued here.
  connect(
      this, &QQuickWindow::frameSwapped, this,
      [this] {
        framed_ = true;
        start_app();
      },
      static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
  QTimer::singleShot(kFirstFrameWaitMs, this, &MainWindow::start_app);
}

void MainWindow::start_app() {
  if (app_status_) return;
  const AppMain app_main = open_app();
  if (app_main == nullptr) {
    app_status_ = kAppLibraryMissing;
  } else {
    app::HostContext context{this, engine(), &registry_, framed_};
    app_status_ = app_main(&context);
  }
  Q_EMIT appStarted(*app_status_);
}

void MainWindow::register_plugins() {
  // The order is part of the contract with App.
  auto add = [this](std::unique_ptr<QObject> plugin) {
    registry_.add(plugin->metaObject()->className(), plugin.get());
    plugins_.push_back(std::move(plugin));
  };
  add(std::make_unique<FilePickerPlugin>());
  add(std::make_unique<FileSelectorPlugin>());
  add(std::make_unique<PrintingPlugin>());
  add(std::make_unique<SharePlugin>());
  add(std::make_unique<UrlLauncherPlugin>());
}

}  // namespace palvo::host
