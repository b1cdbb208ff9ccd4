#pragma once
// A screen's QML loaded offscreen over a test's provider container, as boot
// loads it: the modules it imports registered, the bundled fonts, the
// application services in the engine, motion reduced so that what a test reads
// or saves as a picture is the settled layout. A test drives the container's
// clock through `pump`, which also lets the scene graph render.

#include "palvo/app/design/theme.h"
#include "palvo/app/design/typography.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/testing/qml_harness.h"
#include "palvo/testing/wait.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>

namespace palvo::app::testing {

class PageView {
 public:
  using Register = void (*)();

  // `modules` are the generated register functions of every QML module the
  // page imports; `run_pending` runs the test clock's due work.
  PageView(std::shared_ptr<Container> container, std::function<void()> run_pending,
           std::initializer_list<Register> modules, bool reduced_motion = true)
      : run_pending_(std::move(run_pending)) {
    for (Register r : modules) r();
    palvo::design::registerBundledFonts();
    harness.engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
    install_app_services(harness.engine(), std::move(container));
    if (reduced_motion) theme()->setReducedMotion(true);
  }

  design::Theme* theme() {
    return harness.engine().singletonInstance<design::Theme*>(qmlTypeId("Palvo.Design", 1, 0, "Theme"));
  }

  // A page on the theme's background, mirrored with the language: `imports`
  // are the page's own import lines, `body` the page's QML.
  static QByteArray surface(const QByteArray& imports, const QByteArray& body) {
    return "import QtQuick\nimport Palvo.Design\nimport Palvo.Scaffold\n" + imports +
           "\nRectangle { color: Theme.background; LayoutMirroring.enabled: Tr.lang.rightToLeft; "
           "LayoutMirroring.childrenInherit: true; " +
           body + " }";
  }

  // Loads `qml` at the given size and lets the page settle for `turns` turns.
  QQuickItem* load(const QByteArray& qml, int width, int height, int turns = 6) {
    root = harness.load(qml);
    if (!root) ADD_FAILURE() << harness.errors().toStdString();
    if (harness.window()) harness.window()->resize(width, height);
    if (root) root->setSize(QSizeF(width, height));
    pump(turns);
    return root;
  }

  // Runs the clock's due work and the event loop, `turns` times.
  void pump(int turns = 6) {
    for (int i = 0; i < turns; ++i) {
      if (run_pending_) run_pending_();
      palvo::testing::wait_until([] { return false; }, std::chrono::milliseconds(10));
    }
  }

  // An item of the page's visual tree by its objectName (delegates included).
  QQuickItem* find(const QString& name) const { return palvo::testing::find_item(root, name); }

  palvo::testing::QmlHarness harness;
  QQuickItem* root = nullptr;

 private:
  std::function<void()> run_pending_;
};

}  // namespace palvo::app::testing
