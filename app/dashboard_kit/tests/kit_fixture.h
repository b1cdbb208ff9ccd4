#pragma once
// An offscreen QML engine with the design system and the kit importable, in a
// chosen language and theme.

#include "kit_object.h"
#include "palvo/app/design/theme.h"
#include "palvo/app/design/typography.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/kit/kit_accessible.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/qml_harness.h"

#include <QAccessible>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QtQml/qqml.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace palvo::kit::testing {

// An item by objectName in the visual tree under `root` (Repeater delegates
// are not QObject children of the item that shows them).
inline QQuickItem* findItem(QQuickItem* root, const QString& name) {
  if (root == nullptr) return nullptr;
  if (root->objectName() == name) return root;
  for (const auto children = root->childItems(); QQuickItem* child : children) {
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}

// Every name a screen reader reads in `window`, with the roles it is read as.
inline std::map<QString, std::vector<QAccessible::Role>> accessibleNames(QWindow* window) {
  std::map<QString, std::vector<QAccessible::Role>> read;
  std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
    if (node == nullptr) return;
    if (!node->text(QAccessible::Name).isEmpty()) read[node->text(QAccessible::Name)].push_back(node->role());
    for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
  };
  walk(QAccessible::queryAccessibleInterface(window));
  return read;
}

// QML warnings and errors raised while `collect` is the message handler.
inline QStringList g_warnings;
inline void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg) g_warnings << message;
}

// Fails the test on any QML warning raised while it is alive.
struct NoWarnings {
  QtMessageHandler previous;
  NoWarnings() {
    g_warnings.clear();
    previous = qInstallMessageHandler(collect);
  }
  ~NoWarnings() {
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(QLatin1Char('\n')).toStdString();
  }
  NoWarnings(const NoWarnings&) = delete;
  NoWarnings& operator=(const NoWarnings&) = delete;
};

class KitHarness {
 public:
  explicit KitHarness(const QString& language = QStringLiteral("en"), bool dark = false) {
    palvo::kit::installAccessibility();
    palvo::qml::register_palvo_app_scaffold();
    palvo::qml::register_palvo_design_system();
    palvo::qml::register_palvo_dashboard_kit();
    palvo::design::registerBundledFonts();
    harness.engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
    services = app::install_app_services(harness.engine());
    services->setFallbackLanguage(language);
    theme()->setReducedMotion(true);  // end states at once: no animation to wait for
    theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
  }

  design::Theme* theme() {
    return harness.engine().singletonInstance<design::Theme*>(qmlTypeId("Palvo.Design", 1, 0, "Theme"));
  }
  Kit* kit() { return harness.engine().singletonInstance<Kit*>(qmlTypeId("Palvo.Kit", 1, 0, "Kit")); }

  // Loads a component body under the kit's imports (and `imports`, lines
  // of a test's own), mirrored for Arabic.
  QQuickItem* load(const QString& body, int width = 640, int height = 480) {
    const QString qml = QStringLiteral(
                            "import QtQuick\nimport Palvo.Design\nimport Palvo.Kit\nimport Palvo.Scaffold\n") +
                        imports +
                        QStringLiteral(
                            "Rectangle { id: root; width: %1; height: %2; color: Theme.background\n"
                            "LayoutMirroring.enabled: Kit.rightToLeft; LayoutMirroring.childrenInherit: true\n%3\n}")
                            .arg(width)
                            .arg(height)
                            .arg(body);
    root = harness.load(qml.toUtf8());
    if (root == nullptr) ADD_FAILURE() << harness.errors().toStdString();
    if (auto* w = harness.window()) {
      w->resize(width, height);
      w->requestActivate();
    }
    return root;
  }

  template <typename T = QQuickItem>
  T* find(const char* objectName) {
    return root ? root->findChild<T*>(QString::fromLatin1(objectName)) : nullptr;
  }

  palvo::testing::QmlHarness harness;
  QString imports;
  app::AppServices* services = nullptr;
  QQuickItem* root = nullptr;
};

}  // namespace palvo::kit::testing
