#include "palvo/app/design/scene_paint.h"
#include "palvo/numbers.h"

#include <QDataStream>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGSimpleTextureNode>
#include <QSGTexture>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

namespace palvo::design {

// The face textures of one window's scene graph, each with the count of the
// nodes showing it; a texture goes with its last node. Used on the render
// thread only.
class FaceTextures {
 public:
  ~FaceTextures() { clear(); }
  QSGTexture* acquire(QQuickWindow* window, const QByteArray& key, const FacePiece& piece, const QRect& bounds);
  void release(const QByteArray& key);
  bool alive() const { return alive_; }
  // The scene graph went: its textures with it (deleted when `own`).
  void clear(bool own = true) {
    if (own)
      for (auto& e : byLook_) delete e.texture;
    byLook_.clear();
    idle_.clear();
    alive_ = false;
  }

 private:
  struct Entry {
    QSGTexture* texture = nullptr;
    int users = 0;
  };
  QHash<QByteArray, Entry> byLook_;
  // Looks no face draws any more, the most recently let go last: a page
  // opened again finds them painted. Only the last few dozen are kept.
  std::deque<QByteArray> idle_;
  static constexpr size_t kIdleKept = 96;
  bool alive_ = true;
};

namespace {

// The icon and face textures of one window's scene graph.
struct WindowTextures {
  QHash<QByteArray, QSGTexture*> icons;
  QHash<QByteArray, QSGTexture*> shadows;
  std::shared_ptr<FaceTextures> faces = std::make_shared<FaceTextures>();
  // Drawn by the software renderer, whose textures are plain images that no
  // graphics context takes down with it.
  bool software = false;
  ~WindowTextures() {
    qDeleteAll(icons);
    qDeleteAll(shadows);
  }
};

QMutex g_windows_mutex;
QHash<QQuickWindow*, WindowTextures*>& windows() {
  static QHash<QQuickWindow*, WindowTextures*> map;
  return map;
}

WindowTextures& texturesOf(QQuickWindow* window) {
  QMutexLocker lock(&g_windows_mutex);
  WindowTextures*& slot = windows()[window];
  if (slot == nullptr) {
    slot = new WindowTextures;
    slot->software = window->rendererInterface() &&
                     window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    QObject::connect(
        window, &QQuickWindow::sceneGraphInvalidated, window,
        [window] {
          QMutexLocker inner(&g_windows_mutex);
          if (WindowTextures* gone = windows().take(window)) {
            gone->faces->clear();
            delete gone;
          }
        },
        Qt::DirectConnection);
    // A window gone without its scene graph's farewell: a graphics context's
    // textures went with it, so only the entries are dropped; the software
    // renderer's are let go here.
    QObject::connect(window, &QObject::destroyed, [window] {
      QMutexLocker inner(&g_windows_mutex);
      if (WindowTextures* left = windows().take(window)) {
        if (!left->software) {
          left->icons.clear();
          left->shadows.clear();
        }
        left->faces->clear(left->software);
        delete left;
      }
    });
  }
  return *slot;
}

void writeColor(QDataStream& out, const QColor& c) { out << quint64(c.rgba64()); }

QByteArray layersKey(const std::vector<FaceLayer>& layers, qreal dpr) {
  QByteArray key;
  QDataStream out(&key, QIODevice::WriteOnly);
  out << dpr;
  for (const FaceLayer& l : layers) {
    if (l.blank()) continue;
    out << int(l.kind);
    if (l.kind == FaceLayer::Kind::Box) {
      const BoxShape& b = l.box;
      out << b.rect << b.radius << qint32(b.borderWidth);
      writeColor(out, b.fill);
      writeColor(out, b.border);
    } else {
      out << l.rect << int(l.icon.kind) << int(l.icon.glyph) << quint32(l.icon.codepoint) << l.rightToLeft;
      writeColor(out, l.color);
      writeColor(out, l.knockout);
    }
  }
  return key;
}

QRect boundsOf(const std::vector<FaceLayer>& layers) {
  QRect r;
  for (const FaceLayer& l : layers)
    if (!l.blank()) r = r.united(l.bounds());
  return r;
}

// An icon painted as the icon textures are: `size` logical pixels at `dpr`.
QImage iconImage(const IconResolution& icon, const QColor& color, const QColor& knockout, bool rightToLeft,
                 const QSizeF& size, qreal dpr) {
  QImage image(std::max(1, palvo::numbers::whole_number<int>(size.width() * dpr, palvo::numbers::Round::Up)), std::max(1, palvo::numbers::whole_number<int>(size.height() * dpr, palvo::numbers::Round::Up)),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  paintIcon(painter, QRectF(QPointF(0, 0), size), icon, color, knockout, rightToLeft);
  return image;
}

}  // namespace

QSGTexture* iconTexture(QQuickWindow* window, const IconResolution& icon, const QColor& color,
                        const QColor& knockout, bool rightToLeft, const QSizeF& size) {
  const qreal dpr = window->effectiveDevicePixelRatio();
  // Everything the painting depends on.
  QByteArray look;
  {
    QDataStream out(&look, QIODevice::WriteOnly);
    out << int(icon.kind) << int(icon.glyph) << quint32(icon.codepoint) << color.rgba() << knockout.rgba()
        << rightToLeft << size.width() << size.height() << dpr;
  }
  QSGTexture*& texture = texturesOf(window).icons[look];
  if (texture == nullptr)
    texture = window->createTextureFromImage(iconImage(icon, color, knockout, rightToLeft, size, dpr),
                                             QQuickWindow::TextureCanUseAtlas);
  return texture;
}

BoxShape rectangleBox(const QRectF& rect, qreal radius, const QColor& fill, qreal borderWidth, const QColor& border) {
  BoxShape box;
  box.rect = rect.toAlignedRect();
  box.radius = radius;
  box.fill = fill;
  // A Rectangle's border counts only with a colour and a width of a whole pixel or more.
  const int width = palvo::numbers::whole_number<int>(borderWidth);
  if (border.alpha() > 0 && width >= 1) {
    box.borderWidth = width;
    box.border = border;
  } else {
    box.border = QColor(Qt::transparent);
  }
  return box;
}

bool isBlank(const BoxShape& box) {
  return box.rect.isEmpty() || (box.fill.alpha() == 0 && (box.borderWidth == 0 || box.border.alpha() == 0));
}

void paintBox(QPainter& painter, const BoxShape& box, qreal dpr) {
  const QRect& rect = box.rect;
  const qreal pen = box.borderWidth;
  // The radius never exceeds half the shorter side.
  const int radius = palvo::numbers::whole_number<int>(qMin(qMin(rect.width(), rect.height()) * 0.5, box.radius), palvo::numbers::Round::Down);
  const auto previousHints = painter.renderHints();
  painter.setRenderHint(QPainter::Antialiasing, false);

  if (pen > 0) {
    // The straight runs of the border, on whole pixels.
    const double across = qMin(pen, rect.width() * 0.5);
    const double down = qMin(pen, rect.height() * 0.5);
    const auto fill = [&](const QPointF& a, const QPointF& b) {
      const QRectF r(a, b);
      if (r.isValid()) painter.fillRect(r, box.border);
    };
    const double l = rect.x(), t = rect.y(), w = rect.width(), h = rect.height();
    if (across > radius) {
      fill({l + radius, t}, {l + w - radius, t + radius});
      fill({l + across, t + radius}, {l + w - across, t + down});
      fill({l + radius, t + h - radius}, {l + w - radius, t + h});
      fill({l + across, t + h - down}, {l + w - across, t + h - radius});
    } else {
      fill({l + radius, t}, {l + w - radius, t + down});
      fill({l + radius, t + h - down}, {l + w - radius, t + h});
    }
    fill({l, t + radius}, {l + across, t + h - radius});
    fill({l + w - across, t + radius}, {l + w, t + h - radius});
  }

  if (radius > 0) {
    // The four corners come from one disc: the border's colour, then the
    // fill's inside it (replacing, not blending, so a clear fill stays clear).
    const int edge = palvo::numbers::whole_number<int>(radius * 2 * dpr);
    QImage disc(edge, edge, QImage::Format_ARGB32_Premultiplied);
    disc.setDevicePixelRatio(dpr);
    disc.fill(Qt::transparent);
    {
      QPainter p(&disc);
      p.setRenderHint(QPainter::Antialiasing);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.setPen(Qt::NoPen);
      if (pen > 0) {
        p.setBrush(box.border);
        p.drawRoundedRect(QRectF(0, 0, radius * 2, radius * 2), radius, radius);
      }
      if (radius > pen) {
        p.setBrush(box.fill);
        p.drawRoundedRect(QRectF(0, 0, radius * 2, radius * 2).marginsRemoved(QMarginsF(pen, pen, pen, pen)), radius,
                          radius);
      }
    }
    if (radius * 2 >= rect.width() && radius * 2 >= rect.height()) {
      painter.drawImage(QRectF(rect), disc, QRectF(disc.rect()));
    } else {
      const int s = palvo::numbers::whole_number<int>(radius * dpr);
      const double l = rect.x(), t = rect.y(), w = rect.width(), h = rect.height();
      painter.drawImage(QRectF(QPointF(l, t), QPointF(l + radius, t + radius)), disc, QRectF(0, 0, s, s));
      painter.drawImage(QRectF(QPointF(l + w - radius, t), QPointF(l + w, t + radius)), disc, QRectF(s, 0, s, s));
      painter.drawImage(QRectF(QPointF(l, t + h - radius), QPointF(l + radius, t + h)), disc, QRectF(0, s, s, s));
      painter.drawImage(QRectF(QPointF(l + w - radius, t + h - radius), QPointF(l + w, t + h)), disc,
                        QRectF(s, s, s, s));
    }
  }

  QRectF inner = QRectF(rect).marginsRemoved(QMarginsF(pen, pen, pen, pen));
  if (inner.width() < 0) inner.setWidth(0);
  if (inner.height() < 0) inner.setHeight(0);
  const double innerRadius = qMax(0.0, radius - pen);
  if (box.fill.alpha() > 0) {
    if (innerRadius > 0) {
      const double l = inner.x(), t = inner.y(), w = inner.width(), h = inner.height();
      painter.fillRect(QRectF(QPointF(l + innerRadius, t), QPointF(l + w - innerRadius, t + h)), box.fill);
      painter.fillRect(QRectF(QPointF(l, t + innerRadius), QPointF(l + innerRadius, t + h - innerRadius)), box.fill);
      painter.fillRect(QRectF(QPointF(l + w - innerRadius, t + innerRadius), QPointF(l + w, t + h - innerRadius)),
                       box.fill);
    } else {
      painter.fillRect(inner, box.fill);
    }
  }
  painter.setRenderHints(previousHints);
}

FaceLayer FaceLayer::ofBox(const BoxShape& box) {
  FaceLayer l;
  l.kind = Kind::Box;
  l.box = box;
  return l;
}

FaceLayer FaceLayer::ofIcon(const QRect& rect, const IconResolution& icon, const QColor& color, const QColor& knockout,
                            bool rightToLeft) {
  FaceLayer l;
  l.kind = Kind::Icon;
  l.rect = rect;
  l.icon = icon;
  l.color = color;
  l.knockout = knockout;
  l.rightToLeft = rightToLeft;
  return l;
}

bool FaceLayer::blank() const {
  return kind == Kind::Box ? isBlank(box) : (icon.kind == IconResolution::Kind::None || rect.isEmpty());
}

FacePiece FacePiece::ofBoxes(const QPointF& origin, const std::vector<BoxShape>& boxes) {
  std::vector<FaceLayer> layers;
  layers.reserve(boxes.size());
  for (const BoxShape& b : boxes) layers.push_back(FaceLayer::ofBox(b));
  return ofLayers(origin, std::move(layers));
}

FacePiece FacePiece::ofLayers(const QPointF& origin, std::vector<FaceLayer> layers) {
  FacePiece p;
  p.kind = Kind::Layers;
  p.origin = origin;
  p.layers = std::move(layers);
  return p;
}

FacePiece FacePiece::ofIcon(const QRectF& rect, const IconResolution& icon, const QColor& color,
                            const QColor& knockout, bool rightToLeft) {
  FacePiece p;
  p.kind = Kind::Icon;
  p.rect = rect;
  p.icon = icon;
  p.color = color;
  p.knockout = knockout;
  p.rightToLeft = rightToLeft;
  return p;
}

QSGTexture* FaceTextures::acquire(QQuickWindow* window, const QByteArray& key, const FacePiece& piece,
                                  const QRect& bounds) {
  Entry& e = byLook_[key];
  // A look let go and wanted again is no longer idle.
  if (e.texture != nullptr && e.users == 0)
    if (const auto at = std::find(idle_.begin(), idle_.end(), key); at != idle_.end()) idle_.erase(at);
  if (e.texture == nullptr) {
    const qreal dpr = window->effectiveDevicePixelRatio();
    QImage image(std::max(1, palvo::numbers::whole_number<int>(bounds.width() * dpr, palvo::numbers::Round::Up)), std::max(1, palvo::numbers::whole_number<int>(bounds.height() * dpr, palvo::numbers::Round::Up)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      painter.translate(-bounds.topLeft());
      for (const FaceLayer& l : piece.layers) {
        if (l.blank()) continue;
        if (l.kind == FaceLayer::Kind::Box) {
          paintBox(painter, l.box, dpr);
        } else {
          // Laid over what is beneath as the renderer lays an icon's texture.
          painter.drawImage(QRectF(l.rect), iconImage(l.icon, l.color, l.knockout, l.rightToLeft, l.rect.size(), dpr));
        }
      }
    }
    // In the graphics card's shared atlas where one is used, so that faces
    // of many looks are drawn in one batch.
    e.texture = window->createTextureFromImage(image, QQuickWindow::TextureCanUseAtlas);
  }
  ++e.users;
  return e.texture;
}

void FaceTextures::release(const QByteArray& key) {
  if (!alive_) return;
  auto it = byLook_.find(key);
  if (it == byLook_.end()) return;
  if (--it->users > 0) return;
  it->users = 0;
  idle_.push_back(key);
  if (idle_.size() <= kIdleKept) return;
  auto oldest = byLook_.find(idle_.front());
  idle_.pop_front();
  if (oldest != byLook_.end()) {
    delete oldest->texture;
    byLook_.erase(oldest);
  }
}

FaceNode::~FaceNode() {
  for (Slot& s : slots_) releaseSlot(s);
}

void FaceNode::releaseSlot(Slot& slot) {
  if (!slot.key.isEmpty() && textures_) textures_->release(slot.key);
  slot.key.clear();
}

FaceNode* FaceNode::update(QSGNode* old, QQuickWindow* window, const std::vector<FacePiece>& pieces) {
  const qreal dpr = window->effectiveDevicePixelRatio();
  // The nodes wanted, in order. A face texture on whole pixels at a whole
  // device pixel ratio is drawn at exactly its size: unfiltered, so that Qt's
  // raster painter blends it in one plain pass, one node for the whole face.
  // A face off whole pixels is filtered; the raster painter draws a filtered
  // image span by span and hands many rows to its thread pool, which costs a
  // tall face more than drawing it as a few shorter bands in one go.
  constexpr int kBandRows = 80;
  const bool wholeRatio = dpr == palvo::numbers::whole_number<int>(dpr);
  std::vector<Wanted> wanted;
  wanted.reserve(pieces.size() + 2);
  for (const FacePiece& p : pieces) {
    if (p.kind == FacePiece::Kind::Layers) {
      const QRect b = boundsOf(p.layers);
      if (b.isEmpty()) continue;
      const bool exact = wholeRatio && p.origin == QPointF(p.origin.toPoint());
      const int rows = palvo::numbers::whole_number<int>(b.height() * dpr, palvo::numbers::Round::Up);
      const int bands = wholeRatio && !exact ? std::max(1, (rows + kBandRows - 1) / kBandRows) : 1;
      const int step = (b.height() + bands - 1) / bands;
      for (int top = b.top(); top <= b.bottom(); top += step)
        wanted.push_back({&p, b, QRect(b.left(), top, b.width(), std::min(step, b.bottom() + 1 - top)), exact});
    } else if (p.icon.kind != IconResolution::Kind::None && p.rect.width() > 0 && p.rect.height() > 0) {
      wanted.push_back({&p, {}, {}, false});
    }
  }
  auto* node = static_cast<FaceNode*>(old);
  // In the scene, a node keeps its children as they are; a new node of the
  // wanted children takes its place otherwise.
  bool same = node && node->slots_.size() == wanted.size();
  for (size_t i = 0; same && i < wanted.size(); ++i) same = node->slots_[i].exact == wanted[i].exact;
  FaceNode* target = same ? node : new FaceNode;
  if (!target->textures_ || !target->textures_->alive()) {
    // A scene graph made again since: its textures are all new.
    target->textures_ = texturesOf(window).faces;
    for (Slot& slot : target->slots_) {
      slot.key.clear();
      slot.texture = nullptr;
    }
  }
  target->fill(window, wanted.data(), wanted.size(), target != node);
  if (target != node) delete node;
  return target;
}

namespace {
// Sets what a node shows, on either kind of node a face draws with.
template <typename Node>
void setShown(Node* node, QSGTexture* texture, const QRectF* source, const QRectF* rect) {
  if (texture) node->setTexture(texture);
  if (source) node->setSourceRect(*source);
  if (rect) node->setRect(*rect);
}
}  // namespace

void FaceNode::fill(QQuickWindow* window, const Wanted* wanted, size_t count, bool fresh) {
  const qreal dpr = window->effectiveDevicePixelRatio();
  for (size_t i = 0; i < count; ++i) {
    const FacePiece& p = *wanted[i].piece;
    if (fresh) {
      Slot s;
      s.kind = p.kind;
      s.exact = wanted[i].exact;
      if (s.exact) {
        // Drawn unfiltered at its own size: a plain textured node, which Qt's
        // software renderer tells from other nodes soonest.
        s.plain = new QSGSimpleTextureNode;
        s.plain->setOwnsTexture(false);
        s.plain->setFiltering(QSGTexture::Nearest);
      } else {
        s.node = window->createImageNode();
        s.node->setOwnsTexture(false);
        s.node->setFiltering(QSGTexture::Linear);
      }
      slots_.push_back(s);
    }
    Slot& s = slots_[i];
    // Only what changed is set: every setter marks the node for repainting.
    QSGTexture* texture = nullptr;
    QRectF rect;
    QRectF source;
    if (p.kind == FacePiece::Kind::Layers) {
      const QByteArray key = layersKey(p.layers, dpr);
      if (key != s.key) {
        texture = textures_->acquire(window, key, p, wanted[i].bounds);
        releaseSlot(s);
        s.key = key;
      } else {
        texture = s.texture;
      }
      const QRect& band = wanted[i].band;
      rect = QRectF(p.origin + QPointF(band.topLeft()), QSizeF(band.size()));
      source = QRectF(QPointF(band.topLeft() - wanted[i].bounds.topLeft()) * dpr, QSizeF(band.size()) * dpr);
    } else {
      releaseSlot(s);
      texture = iconTexture(window, p.icon, p.color, p.knockout, p.rightToLeft, p.rect.size());
      rect = p.rect;
      source = QRectF(QPointF(0, 0), texture->textureSize());
    }
    const bool newTexture = texture != s.texture;
    const bool newSource = source != s.source || fresh;
    const bool newRect = rect != s.rect || fresh;
    s.texture = texture;
    s.source = source;
    s.rect = rect;
    QSGTexture* const texturePut = newTexture ? texture : nullptr;
    const QRectF* const sourcePut = newSource ? &source : nullptr;
    const QRectF* const rectPut = newRect ? &rect : nullptr;
    if (s.plain) setShown(s.plain, texturePut, sourcePut, rectPut);
    else setShown(s.node, texturePut, sourcePut, rectPut);
    s.kind = p.kind;
    if (fresh) appendChildNode(s.plain ? static_cast<QSGNode*>(s.plain) : s.node);
  }
}

namespace {

// Three box blurs of these widths stand for a Gaussian of deviation `sigma`.
std::array<int, 3> gaussBoxes(double sigma) {
  const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
  int lower = palvo::numbers::whole_number<int>(ideal, palvo::numbers::Round::Down);
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double m = (12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4.0 * lower - 4);
  const int small = palvo::numbers::whole_number<int>(m);
  std::array<int, 3> sizes{};
  for (int i = 0; i < 3; ++i) sizes[static_cast<size_t>(i)] = i < small ? lower : upper;
  return sizes;
}

// One box blur of odd width `size` along rows (`step` 1) or columns, what
// lies beyond the edges clear.
void boxBlur(std::vector<float>& a, std::vector<float>& tmp, int w, int h, int size, bool rows) {
  const int r = (size - 1) / 2;
  if (r <= 0) return;
  const int lines = rows ? h : w, length = rows ? w : h;
  const auto at = [&](int line, int i) -> size_t {
    return rows ? static_cast<size_t>(line) * w + i : static_cast<size_t>(i) * w + line;
  };
  const float scale = 1.0f / static_cast<float>(size);
  for (int line = 0; line < lines; ++line) {
    float sum = 0;
    for (int i = 0; i <= r && i < length; ++i) sum += a[at(line, i)];
    for (int i = 0; i < length; ++i) {
      tmp[at(line, i)] = sum * scale;
      if (i + r + 1 < length) sum += a[at(line, i + r + 1)];
      if (i - r >= 0) sum -= a[at(line, i - r)];
    }
  }
  a.swap(tmp);
}

void writeShadows(QDataStream& out, const std::vector<Shadow>& shadows) {
  for (const Shadow& sh : shadows) out << sh.dy << sh.blur << sh.spread << quint64(sh.color.rgba64());
}

// The side of the smallest box whose shadows run straight between its
// corners: the corner's shadow reaches no further along the side than its
// radius and the shadows' reach.
qreal sliceSide(const std::vector<Shadow>& shadows, qreal radius) {
  return 2 * (std::max<qreal>(radius, 0) + shadowReach(shadows)) + 2;
}

QSGTexture* shadowTexture(QQuickWindow* window, const std::vector<Shadow>& shadows, qreal radius, const QSizeF& box) {
  const qreal dpr = window->effectiveDevicePixelRatio();
  QByteArray look;
  {
    QDataStream out(&look, QIODevice::WriteOnly);
    out << radius << box.width() << box.height() << dpr;
    writeShadows(out, shadows);
  }
  WindowTextures& textures = texturesOf(window);
  QSGTexture*& texture = textures.shadows[look];
  if (texture == nullptr) texture = window->createTextureFromImage(shadowImage(shadows, radius, box, dpr));
  return texture;
}

}  // namespace

qreal shadowReach(const std::vector<Shadow>& shadows) {
  qreal reach = 0;
  for (const Shadow& sh : shadows) reach = std::max(reach, std::max<qreal>(sh.spread, 0) + 1.5 * sh.blur + std::abs(sh.dy));
  return std::ceil(reach) + 1;
}

QImage shadowImage(const std::vector<Shadow>& shadows, qreal radius, const QSizeF& size, qreal dpr) {
  const qreal reach = shadowReach(shadows);
  const int w = std::max(1, palvo::numbers::whole_number<int>((size.width() + 2 * reach) * dpr, palvo::numbers::Round::Up));
  const int h = std::max(1, palvo::numbers::whole_number<int>((size.height() + 2 * reach) * dpr, palvo::numbers::Round::Up));
  std::vector<float> sum(static_cast<size_t>(w) * h * 4, 0.0f);  // premultiplied, straight floats
  std::vector<float> alpha, tmp(static_cast<size_t>(w) * h);
  for (const Shadow& sh : shadows) {
    if (sh.color.alpha() == 0) continue;
    // The box grown by the spread, moved down, filled opaque.
    QImage shape(w, h, QImage::Format_Alpha8);
    shape.fill(0);
    {
      QPainter p(&shape);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::black);
      const QRectF r((reach - sh.spread) * dpr, (reach - sh.spread + sh.dy) * dpr, (size.width() + 2 * sh.spread) * dpr,
                     (size.height() + 2 * sh.spread) * dpr);
      const qreal corner = std::max<qreal>(0, radius + sh.spread) * dpr;
      if (r.width() > 0 && r.height() > 0) p.drawRoundedRect(r, corner, corner);
    }
    alpha.assign(static_cast<size_t>(w) * h, 0.0f);
    for (int y = 0; y < h; ++y) {
      const uchar* line = shape.constScanLine(y);
      for (int x = 0; x < w; ++x) alpha[static_cast<size_t>(y) * w + x] = line[x] / 255.0f;
    }
    if (sh.blur > 0) {
      for (const int box : gaussBoxes(sh.blur / 2 * dpr)) {
        boxBlur(alpha, tmp, w, h, box, true);
        boxBlur(alpha, tmp, w, h, box, false);
      }
    }
    const float ca = static_cast<float>(sh.color.alphaF());
    const float cr = static_cast<float>(sh.color.redF()), cg = static_cast<float>(sh.color.greenF()),
                cb = static_cast<float>(sh.color.blueF());
    for (size_t i = 0; i < alpha.size(); ++i) {
      const float a = alpha[i] * ca;
      if (a <= 0) continue;
      float* px = &sum[i * 4];
      const float keep = 1 - a;  // this shadow over what the ones before laid down
      px[0] = cr * a + px[0] * keep;
      px[1] = cg * a + px[1] * keep;
      px[2] = cb * a + px[2] * keep;
      px[3] = a + px[3] * keep;
    }
  }
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const float* px = &sum[(static_cast<size_t>(y) * w + x) * 4];
      const auto c = [](float v) { return std::clamp(palvo::numbers::whole_number<int>(v * 255), 0, 255); };
      line[x] = qRgba(c(px[0]), c(px[1]), c(px[2]), c(px[3]));
    }
  }
  // The box itself stays clear.
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(reach * dpr, reach * dpr, size.width() * dpr, size.height() * dpr), radius * dpr,
                      radius * dpr);
  }
  image.setDevicePixelRatio(dpr);
  return image;
}

ShadowNode* ShadowNode::update(QSGNode* old, QQuickWindow* window, const std::vector<Shadow>& shadows, qreal radius,
                               const QSizeF& size) {
  auto* node = static_cast<ShadowNode*>(old);
  const qreal reach = shadowReach(shadows);
  const qreal side = sliceSide(shadows, radius);
  const qreal w = std::round(size.width()), h = std::round(size.height());
  // Nothing to cast: no node (an image node is never left without a texture).
  if (w <= 0 || h <= 0 || shadows.empty()) {
    delete node;
    return nullptr;
  }
  const bool sliced = w >= side && h >= side;
  QSGTexture* texture = shadowTexture(window, shadows, radius, sliced ? QSizeF(side, side) : QSizeF(w, h));
  if (node == nullptr) {
    node = new ShadowNode;
    for (auto& piece : node->pieces_) {
      piece = window->createImageNode();
      piece->setOwnsTexture(false);
      piece->setFiltering(QSGTexture::Linear);
      piece->setTexture(texture);
      node->appendChildNode(piece);
    }
  }
  const auto hide = [](QSGImageNode* piece) { piece->setRect(QRectF()); };
  for (auto* piece : node->pieces_)
    if (piece->texture() != texture) piece->setTexture(texture);
  const QSizeF pixels = texture->textureSize();
  // Logical pixels of the texture to the pixels it holds.
  const qreal sx = pixels.width() / (sliced ? side + 2 * reach : w + 2 * reach);
  const qreal sy = pixels.height() / (sliced ? side + 2 * reach : h + 2 * reach);
  const auto place = [&](QSGImageNode* piece, const QRectF& target, const QRectF& source) {
    piece->setRect(target);
    piece->setSourceRect(QRectF(source.x() * sx, source.y() * sy, source.width() * sx, source.height() * sy));
  };
  if (!sliced) {
    place(node->pieces_[0], QRectF(-reach, -reach, w + 2 * reach, h + 2 * reach),
          QRectF(0, 0, w + 2 * reach, h + 2 * reach));
    for (int i = 1; i < 8; ++i) hide(node->pieces_[i]);
    return node;
  }
  // Corners of `k` (everything but a stripe of 2 across the middle), the
  // sides stretched from that stripe. The middle is clear: not drawn.
  const qreal t = side + 2 * reach;
  const qreal k = reach + side / 2 - 1;
  const qreal mid = t - 2 * k;
  const qreal L = -reach, T = -reach, R = w + reach, B = h + reach;
  place(node->pieces_[0], QRectF(L, T, k, k), QRectF(0, 0, k, k));
  place(node->pieces_[1], QRectF(R - k, T, k, k), QRectF(t - k, 0, k, k));
  place(node->pieces_[2], QRectF(L, B - k, k, k), QRectF(0, t - k, k, k));
  place(node->pieces_[3], QRectF(R - k, B - k, k, k), QRectF(t - k, t - k, k, k));
  place(node->pieces_[4], QRectF(L + k, T, R - L - 2 * k, k), QRectF(k, 0, mid, k));
  place(node->pieces_[5], QRectF(L + k, B - k, R - L - 2 * k, k), QRectF(k, t - k, mid, k));
  place(node->pieces_[6], QRectF(L, T + k, k, B - T - 2 * k), QRectF(0, k, k, mid));
  place(node->pieces_[7], QRectF(R - k, T + k, k, B - T - 2 * k), QRectF(t - k, k, k, mid));
  return node;
}

}  // namespace palvo::design
