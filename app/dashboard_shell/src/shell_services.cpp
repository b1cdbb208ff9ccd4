/*
 * Connects QML to the application's current container: the theme preference is listened to and
 * cached, while language, links and back targets are looked up at the moment of the call. The
 * constructor binds to a container already present, and containerChanged binds again when it is
 * replaced. Without a container the calls fall back: setters do nothing, link and warm-up calls
 * return false, and the back target is the caller's fallback.
 */
#include "shell_services.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/shell/route_prefetch.h"

namespace palvo::app::shell {

ShellServices::ShellServices(AppServices* services, QObject* parent) : QObject(parent), services_(services) {
  if (services_) {
    connect(services_, &AppServices::languageChanged, this, &ShellServices::languageChanged);
    connect(services_, &AppServices::containerChanged, this, [this] { bind(); });
  }
  bind();
}

ShellServices::~ShellServices() {
  for (auto& s : subscriptions_) s.cancel();
}

ShellServices* ShellServices::create(QQmlEngine* engine, QJSEngine*) {
  return new ShellServices(AppServices::of(engine));
}

// Cancels the old subscriptions before releasing the container they live in. With no new container
// the cached theme preference keeps its last value.
void ShellServices::bind() {
  for (auto& s : subscriptions_) s.cancel();
  subscriptions_.clear();
  container_.reset();
  if (!services_ || !services_->container()) return;
  container_ = services_->container();
  auto& c = *container_;
  // A guarded pointer turns null when this object is destroyed, so a late callback returns early
  // instead of touching freed memory.
  QPointer<ShellServices> self(this);
  subscriptions_.push_back(c.listen(
      themePrefProvider,
      [self](const std::string& pref) {
        if (!self) return;
        self->theme_pref_ = QString::fromStdString(pref);
        emit self->themePrefChanged();
      },
      true));
}

bool ShellServices::prefetchRoute(const QString& location) {
  if (!container_) return false;
  return prefetch_route(*container_, location.toStdString());
}

void ShellServices::openedFrom(const QString& detailLocation) {
  if (container_) dash_opened_from(*container_, detailLocation.toStdString());
}

QString ShellServices::backTarget(const QString& detailPath, const QString& fallback) const {
  if (!container_) return fallback;
  return QString::fromStdString(dash_back_target(*container_, detailPath.toStdString(), fallback.toStdString()));
}

QString ShellServices::language() const {
  return services_ ? services_->language() : QStringLiteral("en");
}

QString ShellServices::copyrightLine() const {
  return copyright_line(services_ ? services_->container().get() : nullptr);
}

// theme_pref_ is not written here: the new value comes back through the listener set in bind(),
// which emits themePrefChanged.
void ShellServices::setThemePref(const QString& pref) {
  if (services_ && services_->container()) services_->container()->notifier(themePrefProvider).set(pref.toStdString());
}

void ShellServices::toggleLanguage() {
  if (services_ && services_->container()) services_->container()->notifier(localeProvider).toggle();
}

// True means only that an opener was found and called. Its result is not awaited, so a later
// failure is not reported here.
bool ShellServices::open(const std::string& uri) {
  if (!services_ || !services_->container()) return false;
  const auto opener = services_->container()->read(linkOpenerProvider);
  if (!opener) return false;
  opener(uri);
  return true;
}

}  // namespace palvo::app::shell
