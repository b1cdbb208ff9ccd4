/*
 * Keeps one AppServices object per QML engine, stored as a property of the root context, and
 * answers language, currency and translations from the container it holds. Each answer is read
 * afresh, and falls back when there is no container or the read throws, so QML has a value before
 * a container is set. Replacing the container moves the listeners over to the new one.
 */
#include "palvo/app/scaffold/app_services.h"

#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/providers.h"

#include <QLocale>
#include <QQmlContext>
#include <QQmlEngine>

namespace palvo::app {

AppServices::AppServices(QObject* parent) : QObject(parent) {
  fallback_language_ = QLocale::system().language() == QLocale::Arabic ? QStringLiteral("ar") : QStringLiteral("en");
}

AppServices::~AppServices() {
  for (auto& s : subscriptions_) s.cancel();
}

AppServices* AppServices::of(QQmlEngine* engine) {
  if (engine == nullptr) return nullptr;
  QQmlContext* root = engine->rootContext();
  if (auto* existing = qobject_cast<AppServices*>(root->contextProperty(QString::fromLatin1(kContextName)).value<QObject*>())) {
    return existing;
  }
  // The engine becomes the parent and so deletes the object with itself; the property set next is
  // what a later call finds.
  auto* services = new AppServices(engine);
  root->setContextProperty(QString::fromLatin1(kContextName), services);
  return services;
}

AppServices* AppServices::find(const QObject* object) {
  QQmlEngine* engine = object ? qmlEngine(object) : nullptr;
  return engine ? of(engine) : nullptr;
}

void AppServices::setContainer(std::shared_ptr<Container> container) {
  if (container == container_) return;
  // Both values must be read while the old container is still held, as they are compared with the
  // new answers at the end. If "en" becomes "ar", languageChanged goes out; if both containers
  // give "en", this comparison sends nothing.
  const QString before = language();
  const QString currency_before = currency();
  for (auto& s : subscriptions_) s.cancel();
  subscriptions_.clear();
  container_ = std::move(container);
  if (container_) {
    subscriptions_.push_back(container_->listen(tProvider, [this](const Translator&) { emit languageChanged(); }));
    subscriptions_.push_back(
        container_->listen(currentSessionProvider, [this](const std::optional<SessionInfo>&) { emit currencyChanged(); }));
  }
  emit containerChanged();
  if (language() != before) emit languageChanged();
  if (currency() != currency_before) emit currencyChanged();
}

QString AppServices::language() const {
  if (container_) {
    try {
      return QString::fromStdString(container_->read(tProvider).language());
    } catch (...) {
      // No translation tables in this container: the platform's language.
    }
  }
  return fallback_language_;
}

QString AppServices::currency() const {
  if (container_) {
    try {
      // An empty session falls through to the default, just as a throwing read does.
      if (auto session = container_->read(currentSessionProvider)) return QString::fromStdString(session->currency_code);
    } catch (...) {
      // No session gateway: the default currency.
    }
  }
  return QStringLiteral("EGP");
}

std::optional<std::string> AppServices::translate(const std::string& key, const TranslateOptions& options) const {
  if (!container_) return std::nullopt;
  try {
    const Translator t = container_->read(tProvider);
    // With a count, a key kept only in its plural forms still has a text.
    if (!t.strings()->has_text(t.language(), key, options.count)) return std::nullopt;
    return t(key, options);
  } catch (...) {
    return std::nullopt;
  }
}

void AppServices::setFallbackLanguage(const QString& language) {
  const QString before = this->language();
  fallback_language_ = language;
  // A fallback hidden by the container's own language changes nothing visible, so no signal is
  // sent.
  if (this->language() != before) emit languageChanged();
}

AppServices* install_app_services(QQmlEngine& engine, std::shared_ptr<Container> container) {
  AppServices* services = AppServices::of(&engine);
  // A null container leaves the current one in place, whereas setContainer(nullptr) would drop it.
  if (container) services->setContainer(std::move(container));
  return services;
}

}  // namespace palvo::app
