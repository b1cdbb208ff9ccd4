#pragma once
// What the QML side of the application reaches the services through: one
// object per engine, kept in the engine's root context under kContextName by
// boot (install_app_services). View-models and the QML singletons find it
// from their engine once they are created; QML files never read it.
//
// Before the boot has finished (the boot error page) there is no container:
// the language is the platform's, and translations fall back to their
// defaults. UI thread only.

#include "palvo/app/i18n/translator.h"
#include "palvo/app/state/container.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>

class QQmlEngine;

namespace palvo::app {

class AppServices : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kContextName = "palvoAppServices";

  explicit AppServices(QObject* parent = nullptr);
  ~AppServices() override;

  // The engine's services object, created (empty) on first use.
  static AppServices* of(QQmlEngine* engine);
  // The services of the engine that created `object`, or nullptr when the
  // object does not belong to an engine (yet).
  static AppServices* find(const QObject* object);

  const std::shared_ptr<Container>& container() const { return container_; }
  void setContainer(std::shared_ptr<Container> container);

  // "ar" or "en": the translator's language, else the platform's.
  QString language() const;
  bool rightToLeft() const { return language() == QLatin1String("ar"); }
  // The session's currency code ("EGP" without a session).
  QString currency() const;
  // The application's text for a key, or none when there is no container or
  // no table has the key (callers fall back to their own texts).
  std::optional<std::string> translate(const std::string& key, const TranslateOptions& options = {}) const;
  // Test hook: the language used while there is no container.
  void setFallbackLanguage(const QString& language);

 signals:
  void containerChanged();
  void languageChanged();
  void currencyChanged();

 private:
  std::shared_ptr<Container> container_;
  std::vector<Subscription> subscriptions_;
  QString fallback_language_;
};

// Puts the services object into the engine's root context; with a container
// once the boot has finished.
AppServices* install_app_services(QQmlEngine& engine, std::shared_ptr<Container> container = nullptr);

}  // namespace palvo::app
