#pragma once
// Loads QML on Qt's offscreen platform for tests, and can save what it shows
// as a PNG for a person to look at. Tests that use it link
// palvo_qmltestsupport, whose main() creates the QApplication.

#include <QString>
#include <QUrl>

#include <memory>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace palvo::testing {

class QmlHarness {
 public:
  QmlHarness();
  ~QmlHarness();

  QQmlEngine& engine();
  // Loads a component from QML text (or a URL) and shows it in an offscreen
  // window; returns the root item, or nullptr with errors() set.
  QQuickItem* load(const QByteArray& qml, const QUrl& base = QUrl(QStringLiteral("qrc:/test.qml")));
  QQuickItem* load_url(const QUrl& url);
  QString errors() const { return errors_; }
  QQuickWindow* window() const;
  // Renders the window and writes it as a PNG; false on failure.
  bool save_png(const QString& path);

 private:
  QQuickItem* show(QObject* created);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  QString errors_;
};

// The first item of the visual tree under `root` (root included, delegates
// too) whose objectName is `name`; nullptr when there is none.
QQuickItem* find_item(QQuickItem* root, const QString& name);

}  // namespace palvo::testing
