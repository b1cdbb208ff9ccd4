#pragma once
// The application's translations as QML sees them (singleton `Tr` of
// Palvo.Scaffold). A binding reads its texts through `Tr.lang`, which notifies
// on every language change, so a language switch updates every visible text
// without reopening a page:
//
//   text: Tr.lang.t("scope.allBranches")
//   text: Tr.lang.t("common.confirmDelete", "", { name: item.name })
//
// The root item mirrors its layout with `Tr.rightToLeft`.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace palvo::app {

class AppServices;

class Tr : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString language READ language NOTIFY languageChanged)
  Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY languageChanged)
  Q_PROPERTY(palvo::app::Tr* lang READ self NOTIFY languageChanged)

 public:
  explicit Tr(AppServices* services, QObject* parent = nullptr);
  static Tr* create(QQmlEngine* engine, QJSEngine* js);

  QString language() const;
  bool rightToLeft() const;
  Tr* self() { return this; }

  // The text of a key: the translation, else the default, else the key.
  // Placeholder values by name, and the plural variant when `count` is a number
  // (without it, a number among the values named "count" picks it, as the
  // services' words do).
  // Texts come from the tables: a default is only for a key made from a value
  // (a unit, a role), where the value itself is shown when no table has it.
  Q_INVOKABLE QString t(const QString& key, const QString& defaultValue = QString(),
                        const QVariantMap& args = QVariantMap(), const QVariant& count = QVariant()) const;

 signals:
  void languageChanged();

 private:
  QPointer<AppServices> services_;
};

}  // namespace palvo::app
