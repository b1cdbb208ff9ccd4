#include "main_window.h"

#include "platform_plugins.h"

#include <QScreen>

namespace palvo::host {

MainWindow::MainWindow() {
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
}

MainWindow::~MainWindow() = default;

int MainWindow::start() {
  // Installing the content must not move or resize the window.
  const QRect frame = geometry();
  setSource(QUrl());
  setGeometry(frame);
  register_plugins();
  setColor(QColor::fromRgb(kBackground));
  app::HostContext context{this, engine(), &registry_};
  return palvo_app_main(&context);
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
