#include "palvo/testing/qml_harness.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace palvo::testing {

struct QmlHarness::Impl {
  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> window;
  std::unique_ptr<QObject> root;
};

QmlHarness::QmlHarness() : impl_(std::make_unique<Impl>()) {}
namespace {

// Delegates of closed views wait for the engine's garbage collector with the
// application as their parent; left there they would be destroyed after the
// GUI application (and its font database) is gone, so they go now.
void drop_waiting_delegates(QQmlEngine& engine) {
  engine.collectGarbage();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (QCoreApplication* app = QCoreApplication::instance()) {
    QList<QPointer<QObject>> left;
    for (QObject* o : app->children()) {
      if (qobject_cast<QQuickItem*>(o)) left.append(o);
    }
    for (const auto& o : left) delete o.data();
  }
}

}  // namespace

QmlHarness::~QmlHarness() {
  impl_->root.reset();
  // The waiting delegates go while the window is there: an image one of them
  // showed must have left the image cache before the frame below.
  drop_waiting_delegates(impl_->engine);
  // The images the page showed stay in Qt's image cache, each with the
  // texture the window's scene graph made of it. Purged while the window is
  // there and one more frame drawn, the scene graph deletes those textures;
  // otherwise the cache lets them go at exit, when no frame is drawn any more,
  // and they are left behind (the leak sanitizer reports them).
  if (impl_->window) {
    impl_->window->releaseResources();
    (void)impl_->window->grabWindow();
  }
  impl_->window.reset();
  drop_waiting_delegates(impl_->engine);
}

QQmlEngine& QmlHarness::engine() { return impl_->engine; }
QQuickWindow* QmlHarness::window() const { return impl_->window.get(); }

QQuickItem* QmlHarness::load(const QByteArray& qml, const QUrl& base) {
  QQmlComponent component(&impl_->engine);
  component.setData(qml, base);
  QObject* created = component.create();
  if (!created) {
    errors_ = component.errorString();
    return nullptr;
  }
  return show(created);
}

QQuickItem* QmlHarness::load_url(const QUrl& url) {
  QQmlComponent component(&impl_->engine, url);
  QObject* created = component.create();
  if (!created) {
    errors_ = component.errorString();
    return nullptr;
  }
  return show(created);
}

QQuickItem* QmlHarness::show(QObject* created) {
  impl_->root.reset(created);
  if (auto* win = qobject_cast<QQuickWindow*>(created)) {
    win->show();
    return win->contentItem();
  }
  auto* item = qobject_cast<QQuickItem*>(created);
  if (!item) {
    errors_ = QStringLiteral("the root object is neither an Item nor a Window");
    return nullptr;
  }
  impl_->window = std::make_unique<QQuickWindow>();
  impl_->window->resize(item->width() > 0 ? int(item->width()) : 640, item->height() > 0 ? int(item->height()) : 480);
  item->setParentItem(impl_->window->contentItem());
  impl_->window->show();
  return item;
}

bool QmlHarness::save_png(const QString& path) {
  QQuickWindow* win = impl_->window ? impl_->window.get() : qobject_cast<QQuickWindow*>(impl_->root.get());
  if (!win) return false;
  // A running program deletes what views let go of (a table's cells laid out
  // again, a closed popup) as soon as its event loop turns; a test that pumps
  // events without one keeps them standing, and the picture would show them.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QImage image = win->grabWindow();
  if (image.isNull()) return false;
  // Deflate at its quickest: the suite writes some fourteen hundred pictures,
  // and at this setting each is about a fifth larger and written in about half
  // the time of the default (90 and up would store the pixels uncompressed).
  QImageWriter writer(path, "PNG");
  writer.setQuality(80);
  return writer.write(image);
}

QQuickItem* find_item(QQuickItem* root, const QString& name) {
  if (root == nullptr) return nullptr;
  if (root->objectName() == name) return root;
  for (QQuickItem* child : root->childItems()) {
    if (QQuickItem* hit = find_item(child, name)) return hit;
  }
  return nullptr;
}

}  // namespace palvo::testing
