/*
 * Puts the root item into the window at once, builds its pages when they are compiled, and runs
 * the boot until it ends in the application or an error page. Each attempt goes through run(),
 * which drops what the last attempt left, waits for the boot's result and passes on to show_app()
 * or show_error(); the error page's retry signal leads back to run(). The root, the runner and the
 * container can go before a callback arrives, so most callbacks hold guarded or weak pointers and
 * check them first.
 */
#include "app_runner.h"

#include "palvo/app/design/desktop_motion.h"
#include "palvo/app/design/theme.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/services/disk_full.h"
#include "palvo/app/services/preferences.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/words.h"
#include "qml_modules.h"
#include "qt_texts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqml.h>

namespace palvo::app {

namespace {
const QUrl kPagesUrl(QStringLiteral("qrc:/palvo/app/qml/AppPages.qml"));
const QUrl kErrorUrl(QStringLiteral("qrc:/palvo/app/qml/BootErrorPage.qml"));
const QUrl kBootedUrl(QStringLiteral("qrc:/palvo/app/qml/BootedApp.qml"));
}  // namespace

// StrictMode refuses malformed text instead of repairing it. A text without a scheme, such as
// "palvo", can be a valid relative URL, but its empty scheme is refused.
bool is_openable_link(const std::string& uri) {
  const QUrl url(QString::fromStdString(uri), QUrl::StrictMode);
  if (!url.isValid()) return false;
  const auto scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

// Goes by the system's language and not the stored one, because the boot may have failed before
// preferences or translations were read.
QString retry_label_for_platform() {
  // QLocale maps deprecated subtags (such as "iw") to their current ones.
  return QLocale::system().language() == QLocale::Arabic ? QStringLiteral("إعادة المحاولة") : QStringLiteral("Retry");
}

AppRootItem::AppRootItem(QQuickItem* parent) : QQuickItem(parent) {
  setObjectName(QStringLiteral("appRoot"));
  setParentItem(parent);
  follow_parent_size();
}

// Takes the parent's size now and follows it through signals. The parent is looked up once, so an
// item moved to another parent later would still follow the first one.
void AppRootItem::follow_parent_size() {
  QQuickItem* parent = parentItem();
  if (parent == nullptr) return;
  setSize(parent->size());
  connect(parent, &QQuickItem::widthChanged, this, [this, parent] { setWidth(parent->width()); });
  connect(parent, &QQuickItem::heightChanged, this, [this, parent] { setHeight(parent->height()); });
}

QQuickItem* create_app_root(QQmlEngine* engine, QQuickItem* parent) {
  // The QML modules are registered before anything can import them.
  install_qml_modules(*engine);
  // The program's motion follows the desktop's wish for less of it.
  if (auto* theme = engine->singletonInstance<design::Theme*>(qmlTypeId("Palvo.Design", 1, 0, "Theme"))) {
    design::followDesktopMotion(*theme);
  }
  auto* root = new AppRootItem(parent);
  auto* component = new QQmlComponent(engine, kPagesUrl, QQmlComponent::Asynchronous, root);
  auto attach = [root, component, engine] {
    if (component->isLoading()) return;
    if (component->isReady()) {
      // Creation is split in two so that the pages have their parent before completeCreate()
      // finishes their bindings and runs their completion handlers.
      QObject* made = component->beginCreate(engine->rootContext());
      if (auto* pages = qobject_cast<QQuickItem*>(made)) {
        pages->setParent(root);
        pages->setParentItem(root);
        component->completeCreate();
        // Set before the signal, so that a listener calling pages() already gets the item.
        root->pages_ = pages;
        Q_EMIT root->pages_ready();
      } else {
        // A creation that was begun has to be completed even when the object is of the wrong type
        // and is deleted right after.
        if (made != nullptr) component->completeCreate();
        delete made;
      }
    }
    if (component->isError()) qWarning("the application root's pages cannot be built: %s", qPrintable(component->errorString()));
    // Deleted later and not at once, because this may be running inside the component's own
    // statusChanged signal.
    component->deleteLater();
  };
  // A component that is ready or has failed already will not report a status change, so it is
  // handled directly.
  if (component->isLoading()) {
    QObject::connect(component, &QQmlComponent::statusChanged, root, attach);
  } else {
    attach();
  }
  return root;
}

AppRunner::AppRunner(QQmlEngine* engine, QQuickItem* root, std::function<BootDeps()> make_deps)
    : QObject(root), engine_(engine), root_(root), make_deps_(std::move(make_deps)) {}

void AppRunner::run() {
  ++attempts_;
  if (error_page_) error_page_->deleteLater();
  tidy_.reset();
  container_.reset();  // objects of a failed attempt are not used again
  QPointer<AppRunner> self(this);
  boot_real(make_deps_()).on_complete([self](const Future<std::shared_ptr<Container>>& done) {
    if (!self) return;
    if (done.has_error())
      return self->show_error(boot_failure_words(done.error(), QLocale::system().language() == QLocale::Arabic));
    // Stored first, because show_app() takes the container from the member.
    self->container_ = done.get();
    self->show_app();
  });
}

// The first frame and the timer both call `start`, and each holds its own copy of it. The flag is
// shared between the copies, so whichever comes first runs the boot and the other does nothing.
void AppRunner::run_after_first_frame(QQuickWindow* window) {
  QPointer<AppRunner> self(this);
  auto started = std::make_shared<bool>(false);
  auto start = [self, started] {
    if (*started || !self) return;
    *started = true;
    self->run();
  };
  // A window that is not visible may never swap a frame, so the boot starts without waiting.
  if (window == nullptr || !window->isVisible()) return start();
  // The render loop may report the frame from its own thread: queued here.
  connect(window, &QQuickWindow::frameSwapped, this, start,
          static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
  QTimer::singleShot(kFirstFrameWaitMs, this, start);
}

void AppRunner::show_error(const std::string& text) {
  if (!root_) return;
  QQmlComponent component(engine_, kErrorUrl);
  auto* page = qobject_cast<QQuickItem*>(component.beginCreate(engine_->rootContext()));
  if (page == nullptr) return;
  // The properties are set before completeCreate(), so the page's completion handlers already see
  // the text, label and direction. The page belongs to the root item and outlives the local
  // component.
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

// Queued so that the page's signal handler has returned before run() starts to discard that page.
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
  AppServices* services = install_app_services(*engine_, container_);
  // From here a page that fails to build is reported in the user's language.
  QPointer<QQuickItem> root(root_);
  // Run once now and again at each language change. A key without a translation is shown as the
  // key itself.
  const auto crash_texts = [services, root] {
    if (!root || services == nullptr) return;
    const auto text = [services](const char* key) {
      return QString::fromStdString(services->translate(key).value_or(key));
    };
    root->setProperty("crashTitle", text("errors.boundaryTitle"));
    root->setProperty("crashDescription", text("errors.boundaryDescription"));
    root->setProperty("crashRetryLabel", text("errors.boundaryRetry"));
    root->setProperty("crashTranslated", true);
  };
  crash_texts();
  if (services != nullptr) connect(services, &AppServices::languageChanged, this, crash_texts);
  // Qt's own panels (a save panel's) speak the person's language too.
  if (services != nullptr && services->findChild<QtTexts*>() == nullptr) new QtTexts(services);
  // A setting that could not be written is told in the user's words; the
  // last change reaches the disk before the program ends.
  const std::weak_ptr<Container> weak = container_;
  QPointer<AppRootItem> shown_in(qobject_cast<AppRootItem*>(root_.data()));
  std::shared_ptr<PreferencesGateway> prefs = container_->read(preferencesProvider);
  // The container holds the preferences, and the preferences hold this handler. A strong pointer
  // to the container here would close a circle and neither would be freed, hence the weak one.
  prefs->on_write_failed([weak, shown_in](int error) {
    const auto c = weak.lock();
    // The pages are the engine's own, where its toasts are found.
    if (!c || !shown_in || !shown_in->pages()) return;
    const auto words = c->read(wordsProvider);
    const char* key = is_disk_full_errno(error) ? "errors.settingsDiskFull" : "errors.settingsNotSaved";
    if (auto sink = notice_sink_for(shown_in->pages(), c.get())) sink->notice(NoticeKind::Error, QString::fromStdString(words->text(key, key)));
  });
  // The lambda shares ownership of the preferences, so they still exist at quit even if the runner
  // has let go of its container.
  connect(qApp, &QCoreApplication::aboutToQuit, this, [prefs] { prefs->flush(); });
  // Comes after the services and crash texts are in place, because setting the source is what
  // brings in the booted page that relies on them.
  root_->setProperty("pageSource", kBootedUrl);
  tidy_ = std::make_unique<IdleTidy>(engine_, container_, nullptr);
}

}  // namespace palvo::app
