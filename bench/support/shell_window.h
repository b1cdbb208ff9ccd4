#pragma once
// The application root in an offscreen view over a prepared container, as
// boot shows it, for benchmarks that time what reaches the screen: the QML
// modules registered, the bundled fonts, the application services, the shell's
// model at hand, and a frame rendered on demand.

#include "palvo/app/design/typography.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/state/clock.h"
#include "palvo/app/state/container.h"
#include "shell_model.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>

namespace palvo::app::bench {

// The clock and the container come first so that the view, and every
// view-model it holds, goes before them.
struct ShellWindow {
  SystemClock clock;
  std::shared_ptr<Container> container = std::make_shared<Container>(clock);
  QQuickView view;
  QQmlComponent* component = nullptr;
  shell::ShellModel* model = nullptr;

  // `modules` are the generated register functions of the QML modules the pages import.
  void open(std::initializer_list<void (*)()> modules, int width, int height) {
    for (auto r : modules) r();
    palvo::design::registerBundledFonts();
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    install_app_services(*view.engine(), container);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(width, height);
    component = new QQmlComponent(view.engine(), &view);
    component->setData("import QtQuick\nimport Palvo.Shell\nDashAppRoot {}", QUrl(QStringLiteral("qrc:/bench.qml")));
    view.setContent(QUrl(), component, component->create());
    view.show();
    model = view.rootObject()->findChild<shell::ShellModel*>();
    settle();
  }
  void settle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  // Renders a frame of the window as it now stands.
  void frame() { benchmark::DoNotOptimize(view.grabWindow()); }
};

}  // namespace palvo::app::bench
