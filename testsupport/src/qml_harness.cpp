#include "palvo/testing/qml_harness.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace palvo::testing {

struct QmlHarness::Impl {
  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> window;
  std::unique_ptr<QObject> root;
};

QmlHarness::QmlHarness() : impl_(std::make_unique<Impl>()) {}
namespace {

bool is_opaque(const QImage& image) {
  if (!image.hasAlphaChannel()) return true;
  // A window's grab is already in this form, so this copies nothing.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      if (qAlpha(row[x]) != 255) return false;
    }
  }
  return true;
}

// The suite writes some sixteen hundred pictures of whole pages. Qt's writer
// leaves libpng to try every row filter on every row, which costs more than
// the deflating; unfiltered rows deflated at the quickest level are written
// in less than half the time and come out no larger for these flat pages.
bool write_png(const QImage& image, const QString& path) {
  const bool opaque = is_opaque(image);
  const QImage pixels = image.convertToFormat(opaque ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
  std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // libpng reports a failure by jumping back here; nothing below owns
  // anything with a destructor. What is read after the jump is kept out of
  // registers the jump would restore.
  volatile bool ok = png != nullptr && info != nullptr;
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width()), static_cast<png_uint_32>(pixels.height()), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < pixels.height(); ++y) png_write_row(png, pixels.constScanLine(y));
    png_write_end(png, info);
  } else {
    ok = false;
  }
  png_destroy_write_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr);
  return std::fclose(file) == 0 && ok;
}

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
  const QImage image = win->grabWindow();
  if (image.isNull()) return false;
  return write_png(image, path);
}

QQuickItem* find_item(QQuickItem* root, const QString& name) {
  if (root == nullptr) return nullptr;
  if (root->objectName() == name) return root;
  for (const auto children = root->childItems(); QQuickItem* child : children) {
    if (QQuickItem* hit = find_item(child, name)) return hit;
  }
  return nullptr;
}

}  // namespace palvo::testing
