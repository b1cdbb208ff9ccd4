#include "app_runner.h"

#include "palvo/app/scaffold/app_services.h"
#include "qml_modules.h"

#include <QLocale>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

namespace palvo::app {

namespace {
const QUrl kRootUrl(QStringLiteral("qrc:/palvo/app/qml/AppRoot.qml"));
const QUrl kErrorUrl(QStringLiteral("qrc:/palvo/app/qml/BootErrorPage.qml"));
const QUrl kBootedUrl(QStringLiteral("qrc:/palvo/app/qml/BootedApp.qml"));
}  // namespace

bool is_openable_link(const std::string& uri) {
  const QUrl url(QString::fromStdString(uri), QUrl::StrictMode);
  if (!url.isValid()) return false;
  const auto scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

QString retry_label_for_platform() {
  // QLocale maps deprecated subtags (such as "iw") to their current ones.
  return QLocale::system().language() == QLocale::Arabic ? QStringLiteral("إعادة المحاولة") : QStringLiteral("Retry");
}

QQuickItem* create_app_root(QQmlEngine* engine, QQuickItem* parent) {
  install_qml_modules(*engine);
  QQmlComponent component(engine, kRootUrl);
  auto* root = qobject_cast<QQuickItem*>(component.create());
  if (root == nullptr) return nullptr;
  root->setParent(parent);
  root->setParentItem(parent);
  return root;
}

AppRunner::AppRunner(QQmlEngine* engine, QQuickItem* root, std::function<BootDeps()> make_deps)
    : QObject(root), engine_(engine), root_(root), make_deps_(std::move(make_deps)) {}

void AppRunner::run() {
  ++attempts_;
  if (error_page_) error_page_->deleteLater();
  container_.reset();  // objects of a failed attempt are not used again
  QPointer<AppRunner> self(this);
  boot_real(make_deps_()).on_complete([self](const Future<std::shared_ptr<Container>>& done) {
    if (!self) return;
    if (done.has_error()) return self->show_error(boot_failure_text(done.error()));
    self->container_ = done.get();
    self->show_app();
  });
}

void AppRunner::show_error(const std::string& text) {
  if (!root_) return;
  QQmlComponent component(engine_, kErrorUrl);
  auto* page = qobject_cast<QQuickItem*>(component.beginCreate(engine_->rootContext()));
  if (page == nullptr) return;
  page->setProperty("errorText", QString::fromStdString(text));
  page->setProperty("retryLabel", retry_label_for_platform());
  page->setProperty("rightToLeft", QLocale::system().textDirection() == Qt::RightToLeft);
  page->setParent(root_);
  page->setParentItem(root_);
  component.completeCreate();
  // The retry signal is declared in QML; the slot runs the start again on the next turn.
  connect(page, SIGNAL(retryRequested()), this, SLOT(retry()));
  error_page_ = page;
}

void AppRunner::retry() {
  QPointer<AppRunner> self(this);
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (self) self->run();
      },
      Qt::QueuedConnection);
}

void AppRunner::show_app() {
  if (!root_) return;
  install_app_services(*engine_, container_);
  root_->setProperty("pageSource", kBootedUrl);
}

}  // namespace palvo::app
