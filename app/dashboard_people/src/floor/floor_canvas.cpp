#include "floor_canvas.h"
#include "palvo/numbers.h"

#include "palvo/app/design/icons.h"
#include "palvo/app/format/text_cut.h"

#include <QCursor>
#include <QFont>
#include <QImage>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QLineF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace palvo::app::people {

namespace {

constexpr double kFloorPi = std::numbers::pi;

QColor floor_alpha(QColor c, double a) {
  c.setAlphaF(static_cast<float>(a));
  return c;
}

QColor floor_tone_colour(const FloorPalette& p, TableTone t) {
  switch (t) {
    case TableTone::held: return p.warning;
    case TableTone::seated: return p.primary;
    case TableTone::dirty: return p.danger;
    case TableTone::available: break;
  }
  return p.success;
}

QPointF floor_turn(QPointF v, double a) {
  return {v.x() * std::cos(a) - v.y() * std::sin(a), v.x() * std::sin(a) + v.y() * std::cos(a)};
}

// One text style of the plane at the view's scale, made once per paint.
struct FloorFont {
  QFont font;
  QFontMetricsF metrics{QFont()};
  bool shown = true;
  FloorFont(const QFont& base, double size, int weight) : font(base) {
    shown = size > 0.5;  // far zoomed out: no texts
    font.setPixelSize(std::max(1, palvo::numbers::whole_number<int>(size)));
    font.setWeight(static_cast<QFont::Weight>(weight));
    metrics = QFontMetricsF(font);
  }
};

struct FloorFonts {
  FloorFont label, seats, chip;
  FloorFonts(const QFont& base, double s) : label(base, 18 * s, 700), seats(base, 12 * s, 400), chip(base, 13 * s, 600) {}
};

void floor_text_at(QPainter& p, const QString& text, const FloorFont& f, const QColor& colour,
                   QPointF baseline_centre) {
  if (!f.shown) return;
  p.setFont(f.font);
  p.setPen(colour);
  p.drawText(QPointF(baseline_centre.x() - f.metrics.horizontalAdvance(text) / 2, baseline_centre.y()), text);
}

QPainterPath floor_shape_path(const std::string& shape, double w, double h, double s) {
  QPainterPath path;
  if (shape == "circle")
    path.addEllipse(QRectF(0, 0, w * s, h * s));
  else
    path.addRoundedRect(QRectF(0, 0, w * s, h * s), 10 * s, 10 * s);
  return path;
}

// One pass of a running box average along rows (horizontal) or columns of an
// alpha plane; three passes come close to a normal (Gaussian) blur.
void floor_box_pass(std::vector<float>& a, int w, int h, int r, bool horizontal) {
  if (r <= 0) return;
  std::vector<float> line(static_cast<size_t>(horizontal ? w : h));
  const int n = horizontal ? w : h, lines = horizontal ? h : w;
  const float span = static_cast<float>(2 * r + 1);
  for (int l = 0; l < lines; ++l) {
    auto at = [&](int i) -> float& {
      return horizontal ? a[static_cast<size_t>(l * w + i)] : a[static_cast<size_t>(i * w + l)];
    };
    float sum = 0;
    for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < n) ? at(i) : 0.f;
    for (int i = 0; i < n; ++i) {
      line[static_cast<size_t>(i)] = sum / span;
      const int out = i - r, in = i + r + 1;
      if (out >= 0) sum -= at(out);
      if (in < n) sum += at(in);
    }
    for (int i = 0; i < n; ++i) at(i) = line[static_cast<size_t>(i)];
  }
}

// A table's soft shadow: its shape filled in `colour` and blurred with the
// given sigma (screen pixels), with `pad` pixels of margin on every side.
// Tables of one size share the image, so a floor of many alike tables blurs
// each size once; the cache belongs to the painting thread.
const QImage& floor_shadow(const std::string& shape, double w, double h, double s, double sigma, QColor colour,
                           int& pad) {
  pad = std::max(1, palvo::numbers::whole_number<int>(3 * sigma, palvo::numbers::Round::Up));
  const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                          .arg(QString::fromStdString(shape))
                          .arg(palvo::numbers::whole_number<long>(w * s * 4))
                          .arg(palvo::numbers::whole_number<long>(h * s * 4))
                          .arg(palvo::numbers::whole_number<long>(s * 100))
                          .arg(palvo::numbers::whole_number<long>(sigma * 100))
                          .arg(colour.rgba());
  thread_local std::unordered_map<QString, QImage> cache;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  if (cache.size() > 256) cache.clear();
  const int iw = std::max(1, palvo::numbers::whole_number<int>(w * s, palvo::numbers::Round::Up) + 2 * pad);
  const int ih = std::max(1, palvo::numbers::whole_number<int>(h * s, palvo::numbers::Round::Up) + 2 * pad);
  QImage mask(iw, ih, QImage::Format_Alpha8);
  mask.fill(0);
  {
    QPainter mp(&mask);
    mp.setRenderHint(QPainter::Antialiasing);
    mp.fillPath(floor_shape_path(shape, w, h, s).translated(pad, pad), QColor(0, 0, 0, 255));
  }
  std::vector<float> a(static_cast<size_t>(iw) * static_cast<size_t>(ih));
  for (int y = 0; y < ih; ++y) {
    const uchar* row = mask.constScanLine(y);
    for (int x = 0; x < iw; ++x) a[static_cast<size_t>(y * iw + x)] = row[x] / 255.f;
  }
  // Three box passes of this width have the blur's variance.
  const int r = std::max(0, palvo::numbers::whole_number<int>((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
  for (int pass = 0; pass < 3; ++pass) {
    floor_box_pass(a, iw, ih, r, true);
    floor_box_pass(a, iw, ih, r, false);
  }
  QImage out(iw, ih, QImage::Format_ARGB32_Premultiplied);
  const float ca = static_cast<float>(colour.alphaF());
  for (int y = 0; y < ih; ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < iw; ++x) {
      const float k = std::clamp(a[static_cast<size_t>(y * iw + x)], 0.f, 1.f) * ca;
      row[x] = qRgba(palvo::numbers::whole_number<int>(colour.red() * k), palvo::numbers::whole_number<int>(colour.green() * k), palvo::numbers::whole_number<int>(colour.blue() * k), palvo::numbers::whole_number<int>(255 * k));
    }
  }
  return cache.emplace(key, std::move(out)).first->second;
}

// The icon that tells a table's state apart beside its colour.
const char* floor_tone_icon(TableTone tone) {
  switch (tone) {
    case TableTone::held:
      return "calendar-clock";
    case TableTone::seated:
      return "users";
    case TableTone::dirty:
      return "sparkles";
    default:
      return nullptr;
  }
}

void floor_paint_glyph(QPainter& p, const FloorVisual& v, const FloorPaintInput& in, const FloorFonts& fonts, double s) {
  const FloorPalette& pal = in.palette;
  const double w = v.geo.w, h = v.geo.h;
  const TableTone tone = v.tone();
  const QColor tc = floor_tone_colour(pal, tone);
  // Seats, under everything else.
  const double L = std::clamp(0.26 * std::min(w, h), 10.0, 28.0), depth = 0.42 * L;
  p.setPen(Qt::NoPen);
  p.setBrush(tone == TableTone::available ? floor_alpha(pal.text2, 0.35) : floor_alpha(tc, 0.55));
  for (const SeatSlot& slot : seat_slots(v.shape, v.seats, w, h)) {
    p.save();
    p.translate(slot.x * s, slot.y * s);
    p.rotate(slot.angle);
    p.drawRoundedRect(QRectF(-L * s / 2, -depth * s / 2, L * s, depth * s), depth * s / 2, depth * s / 2);
    p.restore();
  }
  const QPainterPath top = floor_shape_path(v.shape, w, h, s);
  // A soft shadow, then the top with its tone tint and sheen.
  int pad = 0;
  const QImage& shadow = floor_shadow(v.shape, w, h, s, 2.5 * s, floor_alpha(pal.text, 0.16), pad);
  p.drawImage(QPointF(-pad, 1.5 * s - pad), shadow);
  p.fillPath(top, pal.surface);
  if (tone != TableTone::available) p.fillPath(top, floor_alpha(tc, tone == TableTone::seated ? 0.22 : 0.10));
  QLinearGradient sheen(0, 0, 0, h * s);
  sheen.setColorAt(0, floor_alpha(pal.text, 0.05));
  sheen.setColorAt(0.55, floor_alpha(pal.text, 0));
  sheen.setColorAt(1, floor_alpha(pal.text, 0.06));
  p.fillPath(top, sheen);
  if (tone == TableTone::dirty) {
    p.save();
    p.setClipPath(top);
    p.setPen(QPen(floor_alpha(pal.danger, 0.28), 2.5 * s));
    for (double d = -(w + h) * s; d < (w + h) * s; d += 8 * s) p.drawLine(QPointF(d, 0), QPointF(d + h * s, h * s));
    p.restore();
  }
  QPen outline(tone == TableTone::available ? pal.border : tc, (tone == TableTone::available ? 1.5 : 2) * s);
  if (tone == TableTone::held) outline.setDashPattern({6.0 / 2, 4.0 / 2});
  p.setPen(outline);
  p.setBrush(Qt::NoBrush);
  p.drawPath(top);
  // The tone's icon in the top corner (none for a free table), always left to right;
  // dropped once zoomed out too far to read.
  if (const char* icon = floor_tone_icon(tone); icon != nullptr && 16 * s >= 4) {
    const auto resolved = design::resolveIcon(icon, false);
    design::paintIcon(p, QRectF(7 * s, 7 * s, 16 * s, 16 * s), resolved, tc, pal.surface, false);
  }
  // The label, and below it the seats unless the table is small.
  const bool compact = h < 64 || w < 72;
  floor_text_at(p, QString::fromStdString(v.label), fonts.label, pal.text,
                QPointF(w * s / 2, h * s / 2 + (compact ? 6 : -2) * s));
  if (!compact)
    floor_text_at(p, QString::number(v.seats) + " " + in.seats_word, fonts.seats, pal.text2,
                  QPointF(w * s / 2, h * s / 2 + 16 * s));
  if (const auto chip = chip_text_for(v.ticket, v.booking, tone, w)) {
    const ChipFit fit = fonts.chip.shown ? fit_chip(QString::fromStdString(*chip), fonts.chip.metrics, s, w)
                                         : ChipFit{QString::fromStdString(*chip), 0};
    const double cw = fonts.chip.shown ? fit.width
                                       : std::min(std::max(w - 12, 48.0), 8.0 * static_cast<double>(char_count(fit.text)) + 18);
    const QRectF r(w * s / 2 - cw * s / 2, (h - 14) * s, cw * s, 24 * s);
    p.setPen(QPen(tc, 1.5 * s));
    p.setBrush(pal.surface);
    p.drawRoundedRect(r, 12 * s, 12 * s);
    // The chip reads in its own direction: a Latin bill reference keeps its
    // ellipsis at its end on an Arabic plan.
    const Qt::LayoutDirection ambient = p.layoutDirection();
    p.setLayoutDirection(fit.text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    floor_text_at(p, fit.text, fonts.chip, pal.text, QPointF(w * s / 2, (h + 3) * s));
    p.setLayoutDirection(ambient);
  }
}

// Every table drawn into an image of its own, kept while nothing it shows
// changes, so a frame where one table moves blends the others' images
// instead of drawing their seats, shadows, paths and texts again. An image
// holds the table at its rotation and zoom and at the sub-pixel part of its
// place (to a 64th of a pixel, finer than the rasteriser places edges), and
// is blended at whole pixels, so it shows what drawing the table in place
// shows. The cache belongs to the painting thread.
struct FloorSprite {
  QImage image;
  QPoint origin;  // the image's top-left, in pixels from the table's whole-pixel place
  uint64_t used = 0;
};

struct FloorSprites {
  std::unordered_map<std::string, FloorSprite> images;
  size_t bytes = 0;
  uint64_t frame = 0;
  std::string context;  // the last paint's
  // Past this the plane is drawn directly (a big screen zoomed far in).
  static constexpr size_t kMaxBytes = size_t{96} << 20;
};

FloorSprites& floor_sprites() {
  thread_local FloorSprites sprites;
  return sprites;
}

template <typename T>
void floor_key_add(std::string& key, const T& value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void floor_key_add_text(std::string& key, std::string_view text) {
  floor_key_add(key, text.size());
  key.append(text);
}

// Whatever a table's drawing reads besides the table itself, once per paint.
std::string floor_paint_context(const QPainter& p, const FloorPaintInput& in, double s) {
  std::string key;
  floor_key_add(key, s);
  floor_key_add(key, in.rtl);
  floor_key_add(key, static_cast<int>(p.renderHints()));
  for (const QColor& c : {in.palette.surface, in.palette.border, in.palette.text, in.palette.text2,
                          in.palette.primary, in.palette.success, in.palette.warning, in.palette.danger})
    floor_key_add(key, c.rgba64());
  floor_key_add_text(key, p.font().key().toStdString());
  floor_key_add_text(key, in.seats_word.toStdString());
  return key;
}

// Where a table's drawing may reach, around its unrotated box at the
// painted scale: seats stand up to 16 units off the edge (and 14 past a
// corner), the shadow's blur and drop about 9, the chip of a narrow table
// 12; texts reach as far as they are wide.
QRectF floor_glyph_extent(const FloorVisual& v, const FloorPaintInput& in, const FloorFonts& fonts, double s,
                          const std::optional<std::string>& chip) {
  const double w = v.geo.w * s, h = v.geo.h * s;
  double mx = 20 * s + 3, my = mx;
  const auto text = [&](const QString& t, const FloorFont& f) {
    if (!f.shown) return;
    mx = std::max(mx, f.metrics.horizontalAdvance(t) / 2 - w / 2 + 3);
    my = std::max(my, f.metrics.ascent() + f.metrics.descent() - 8 * s + 3);
  };
  text(QString::fromStdString(v.label), fonts.label);
  text(QString::number(v.seats) + " " + in.seats_word, fonts.seats);
  if (chip) text(QString::fromStdString(*chip), fonts.chip);
  return QRectF(-mx, -my, w + 2 * mx, h + 2 * my);
}

// Blends the table's image where `place` (table to device pixels) puts it,
// drawing the image first when the cache has none. False when the table
// must be drawn directly instead.
bool floor_paint_sprite(QPainter& p, const FloorVisual& v, const FloorPaintInput& in, const FloorFonts& fonts,
                        double s, const std::string& context, const QTransform& place, const QRect& device) {
  FloorSprites& cache = floor_sprites();
  const double ix = std::floor(place.dx()), iy = std::floor(place.dy());
  const int fx = palvo::numbers::whole_number<int>((place.dx() - ix) * 64);
  const int fy = palvo::numbers::whole_number<int>((place.dy() - iy) * 64);
  const std::optional<std::string> chip = chip_text_for(v.ticket, v.booking, v.tone(), v.geo.w);
  std::string key = context;
  floor_key_add(key, v.geo.w);
  floor_key_add(key, v.geo.h);
  floor_key_add(key, v.geo.rot);
  floor_key_add(key, v.seats);
  floor_key_add(key, static_cast<int>(v.tone()));
  floor_key_add(key, fx);
  floor_key_add(key, fy);
  floor_key_add_text(key, v.shape);
  floor_key_add_text(key, v.label);
  floor_key_add_text(key, chip.value_or(std::string()));
  floor_key_add(key, chip.has_value());
  auto it = cache.images.find(key);
  if (it == cache.images.end()) {
    // The table at its sub-pixel place, its reach rounded out to whole pixels.
    const QTransform local(place.m11(), place.m12(), place.m21(), place.m22(), fx / 64.0, fy / 64.0);
    const QRect reach = local.mapRect(floor_glyph_extent(v, in, fonts, s, chip)).toAlignedRect();
    if (reach.isEmpty()) return false;
    const size_t bytes = static_cast<size_t>(reach.width()) * static_cast<size_t>(reach.height()) * 4;
    if (cache.bytes + bytes > FloorSprites::kMaxBytes) return false;
    // Off screen: nothing of it would show.
    if (!device.intersects(reach.translated(palvo::numbers::whole_number<int>(ix, palvo::numbers::Round::TowardZero), palvo::numbers::whole_number<int>(iy, palvo::numbers::Round::TowardZero)))) return true;
    FloorSprite sprite;
    sprite.origin = reach.topLeft();
    sprite.image = QImage(reach.size(), QImage::Format_ARGB32_Premultiplied);
    sprite.image.fill(Qt::transparent);
    {
      QPainter sp(&sprite.image);
      sp.setRenderHints(p.renderHints());
      sp.setLayoutDirection(p.layoutDirection());
      sp.setFont(p.font());
      sp.setTransform(local * QTransform::fromTranslate(-reach.left(), -reach.top()));
      floor_paint_glyph(sp, v, in, fonts, s);
    }
    cache.bytes += bytes;
    it = cache.images.emplace(std::move(key), std::move(sprite)).first;
  }
  it->second.used = cache.frame;
  const QPoint at = it->second.origin + QPoint(palvo::numbers::whole_number<int>(ix, palvo::numbers::Round::TowardZero), palvo::numbers::whole_number<int>(iy, palvo::numbers::Round::TowardZero));
  if (!device.intersects(QRect(at, it->second.image.size()))) return true;
  p.save();
  p.resetTransform();
  p.drawImage(at, it->second.image);
  p.restore();
  return true;
}

// Once the images outnumber the tables or fill half the room, lets go of
// those no paint used lately (a plane painted now and then without its
// tables, or a second canvas, keeps what the other paints use).
void floor_sweep_sprites(size_t tables) {
  FloorSprites& cache = floor_sprites();
  if (cache.images.size() <= 2 * tables + 64 && cache.bytes <= FloorSprites::kMaxBytes / 2) return;
  std::erase_if(cache.images, [&](const auto& entry) {
    if (entry.second.used + 8 > cache.frame) return false;
    cache.bytes -= static_cast<size_t>(entry.second.image.sizeInBytes());
    return true;
  });
}

// The grid, every 50 world units, only where the canvas shows it; its lines
// are straight and one pixel wide, drawn without smoothing.
void floor_paint_grid(QPainter& p, double width, double height, const FloorView& v, const QColor& colour) {
  const double s = v.zoom;
  p.setPen(QPen(colour, 1));
  for (double x = std::floor(v.x / 50) * 50; x <= v.x + width / s; x += 50) {
    const double sx = (x - v.x) * s;
    p.drawLine(QPointF(sx, 0), QPointF(sx, height));
  }
  for (double y = std::floor(v.y / 50) * 50; y <= v.y + height / s; y += 50) {
    const double sy = (y - v.y) * s;
    p.drawLine(QPointF(0, sy), QPointF(width, sy));
  }
}

// The grid kept as an image while the view stands still (a drag, a state
// change): a screen-tall line is blended row by row, and the rows of all
// the lines cost more than blending one kept image. The image is made on
// the second paint of the same view, so panning and zooming draw the lines
// as before. It belongs to the painting thread.
bool floor_paint_kept_grid(QPainter& p, double width, double height, const FloorView& v, const QColor& colour) {
  if (p.worldTransform().type() != QTransform::TxNone || p.deviceTransform().type() != QTransform::TxNone ||
      p.device() == nullptr || !(width > 0 && height > 0))
    return false;
  const QSize size(std::min(p.device()->width(), palvo::numbers::whole_number<int>(width, palvo::numbers::Round::Up) + 1),
                   std::min(p.device()->height(), palvo::numbers::whole_number<int>(height, palvo::numbers::Round::Up) + 1));
  if (size.isEmpty() || static_cast<double>(size.width()) * size.height() > 16e6) return false;
  struct Kept {
    std::string key, last;
    QImage image;
  };
  thread_local Kept kept;
  std::string key;
  for (const double d : {width, height, v.x, v.y, v.zoom}) floor_key_add(key, d);
  floor_key_add(key, colour.rgba64());
  floor_key_add(key, static_cast<int>(p.renderHints()));
  floor_key_add(key, size.width());
  floor_key_add(key, size.height());
  if (key != kept.key) {
    const bool again = key == kept.last;
    kept.last = key;
    if (!again) return false;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter gp(&image);
      gp.setRenderHints(p.renderHints());
      floor_paint_grid(gp, width, height, v, colour);
    }
    kept.image = std::move(image);
    kept.key = std::move(key);
  }
  p.drawImage(QPoint(0, 0), kept.image);
  return true;
}

}  // namespace

FloorPalette FloorPalette::of(const QObject* theme) {
  FloorPalette p;
  const auto c = [theme](const char* name, QColor fallback) {
    if (theme == nullptr) return fallback;
    const QVariant v = theme->property(name);
    return v.isValid() ? v.value<QColor>() : fallback;
  };
  p.background = c("background", QColor(0xFAFAFA));
  p.surface = c("surface", QColor(0xFFFFFF));
  p.border = c("border", QColor(0xD0D0D0));
  p.text = c("textPrimary", QColor(0x111111));
  p.text2 = c("textSecondary", QColor(0x555555));
  p.primary = c("primary", QColor(0x2F6FEB));
  p.success = c("success", QColor(0x1F9D55));
  p.warning = c("warning", QColor(0xD97706));
  p.danger = c("danger", QColor(0xDC2626));
  return p;
}

std::vector<SeatSlot> seat_slots(const std::string& shape, int64_t count, double w, double h) {
  std::vector<SeatSlot> out;
  if (count < 1 || count > 12) return out;
  const double L = std::clamp(0.26 * std::min(w, h), 10.0, 28.0), depth = 0.42 * L;
  const double o = 4 + depth / 2;
  if (shape == "circle") {
    for (int64_t i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) * 2 * kFloorPi / static_cast<double>(count) - kFloorPi / 2;
      out.push_back({t * 180 / kFloorPi + 90, std::cos(t) * (w / 2 + o) + w / 2, std::sin(t) * (h / 2 + o) + h / 2});
    }
    return out;
  }
  const int64_t half = count / 2;
  const int64_t top =
      std::clamp(palvo::numbers::whole_number<int64_t>(static_cast<double>(half) * w / (w + h), palvo::numbers::Round::HalfUp), int64_t{0}, half);
  const int64_t bottom = top + ((count % 2 == 1 && w < h) ? 1 : 0);
  const int64_t left = half - top;
  const int64_t right = left + ((count % 2 == 1 && w >= h) ? 1 : 0);
  const auto side = [&](int64_t n, auto place) {
    for (int64_t j = 0; j < n; ++j) place((static_cast<double>(j) + 0.5) / static_cast<double>(n));
  };
  side(top, [&](double t) { out.push_back({0, t * w, -o}); });
  side(bottom, [&](double t) { out.push_back({0, t * w, h + o}); });
  side(left, [&](double t) { out.push_back({90, -o, t * h}); });
  side(right, [&](double t) { out.push_back({90, w + o, t * h}); });
  return out;
}

namespace {
// The last `n` characters of a text, whole.
QString last_chars(const QString& text, qsizetype n) {
  const QList<uint> points = text.toUcs4();
  if (points.size() <= n) return text;
  const QList<uint> tail = points.mid(points.size() - n);
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(tail.constData()), tail.size());
}
const QString kEllipsis = QString::fromUtf8("\xE2\x80\xA6");
}  // namespace

std::optional<std::string> chip_text_for(const std::optional<std::string>& ticket,
                                         const std::optional<std::string>& booking, TableTone tone, double w) {
  const double width = std::max(w - 12, 48.0);
  const auto chars = std::max<qsizetype>(palvo::numbers::whole_number<qsizetype>((width - 16) / 8, palvo::numbers::Round::Down), 3);
  std::optional<std::string> text = ticket;
  if (!text && tone != TableTone::dirty) text = booking;
  if (!text) return std::nullopt;
  const QString q = QString::fromStdString(*text);
  if (char_count(q) <= chars) return text;
  // A bill's reference shares its start with every bill of the branch
  // ("T-ZM-…"): what tells it apart is its end, which is kept.
  if (ticket) return (kEllipsis + last_chars(q, chars - 1)).toStdString();
  return (cut_chars(q, chars - 1) + kEllipsis).toStdString();
}

ChipFit fit_chip(const QString& text, const QFontMetricsF& metrics, double s, double w) {
  const double room = std::max(w - 12, 48.0);
  const auto needs = [&](const QString& t) { return metrics.horizontalAdvance(t) / s + 18; };
  const QString ellipsis = QString::fromUtf8("\xE2\x80\xA6");
  QString out = text;
  // Already shortened at its start (a bill's reference): its end is kept.
  if (text.startsWith(ellipsis)) {
    const QString base = last_chars(text, char_count(text) - 1);
    for (qsizetype keep = char_count(base) - 1; needs(out) > room && keep >= 1; --keep) out = ellipsis + last_chars(base, keep);
    const double by_chars = 8.0 * static_cast<double>(char_count(out)) + 18;
    return {out, std::min(room, std::max(by_chars, needs(out)))};
  }
  // Already shortened: the characters before its ellipsis are what can go.
  const QString base = text.endsWith(ellipsis) ? cut_chars(text, char_count(text) - 1) : text;
  for (qsizetype keep = char_count(base) - 1; needs(out) > room && keep >= 1; --keep) out = cut_chars(base, keep) + ellipsis;
  const double by_chars = 8.0 * static_cast<double>(char_count(out)) + 18;
  return {out, std::min(room, std::max(by_chars, needs(out)))};
}

void paint_floor(QPainter& p, double width, double height, const FloorPaintInput& in) {
  const FloorView& v = in.view;
  const double s = v.zoom;
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setLayoutDirection(in.rtl ? Qt::RightToLeft : Qt::LeftToRight);
  const FloorFonts fonts(p.font(), s);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor grid = floor_alpha(in.palette.border, 0.5);
  if (!floor_paint_kept_grid(p, width, height, v, grid)) floor_paint_grid(p, width, height, v, grid);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Tables come from their kept images when the painter maps straight to
  // whole device pixels (no scale, no turn), as the canvas's own does.
  // While the zoom, the theme or the language changes from one paint to the
  // next (a pinch, a wheel zoom), no image would be used twice: those paints
  // draw directly, and the images are made from the second paint on.
  const bool straight = p.worldTransform() == p.deviceTransform() &&
                        p.deviceTransform().type() <= QTransform::TxTranslate && p.device() != nullptr;
  const std::string context = straight ? floor_paint_context(p, in, s) : std::string();
  const bool sprites = straight && context == floor_sprites().context;
  if (straight) floor_sprites().context = context;
  const QRect device = sprites ? QRect(0, 0, p.device()->width(), p.device()->height()) : QRect();
  if (sprites) ++floor_sprites().frame;
  for (const FloorVisual& t : in.visuals) {
    const GeoItem& g = t.geo;
    p.save();
    p.translate((g.x + g.w / 2 - v.x) * s, (g.y + g.h / 2 - v.y) * s);
    p.rotate(g.rot);
    p.translate(-g.w * s / 2, -g.h * s / 2);
    if (!sprites || !floor_paint_sprite(p, t, in, fonts, s, context, p.worldTransform(), device))
      floor_paint_glyph(p, t, in, fonts, s);
    if (in.selection.contains(t.id)) {
      QPen pen(in.palette.primary, 2);
      pen.setDashPattern({3, 2});  // 6 and 4 pixels at a pen of 2
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(-4 * s, -4 * s, (g.w + 8) * s, (g.h + 8) * s));
    }
    p.restore();
  }
  if (sprites) floor_sweep_sprites(in.visuals.size());
  if (in.handles) {
    const GeoItem& g = *in.handles;
    p.save();
    p.translate((g.x + g.w / 2 - v.x) * s, (g.y + g.h / 2 - v.y) * s);
    p.rotate(g.rot);
    p.setPen(QPen(in.palette.primary, 1.5));
    p.setBrush(in.palette.background);
    for (const auto& [cx, cy] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
      p.drawRoundedRect(QRectF(cx * g.w * s / 2 - 6, cy * g.h * s / 2 - 6, 12, 12), 2, 2);
    p.drawLine(QPointF(0, -g.h * s / 2), QPointF(0, -g.h * s / 2 - 28));
    p.drawEllipse(QPointF(0, -g.h * s / 2 - 28), 6, 6);
    p.restore();
  }
  if (in.marquee) {
    const FloorRect r = normalized_rect(*in.marquee);
    const QRectF box(QPointF((r.left - v.x) * s, (r.top - v.y) * s),
                     QPointF((r.left + r.width - v.x) * s, (r.top + r.height - v.y) * s));
    p.setPen(QPen(in.palette.primary, 1));
    p.setBrush(floor_alpha(in.palette.primary, 0.08));
    p.drawRect(box);
  }
}

// ---- The item --------------------------------------------------------------------------------------

FloorCanvas::FloorCanvas(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAcceptedMouseButtons(Qt::LeftButton | Qt::MiddleButton);
  setAcceptTouchEvents(true);
  setAntialiasing(true);
  follow_editing();
}

void FloorCanvas::setPage(FloorPageModel* page) {
  if (page_ == page) return;
  if (page_) disconnect(page_, nullptr, this, nullptr);
  page_ = page;
  if (page_) {
    connect(page_, &FloorPageModel::viewChanged, this, [this] {
      update();
      boxes_moved();
    });
    connect(page_, &FloorPageModel::floorChanged, this, [this] {
      update();
      boxes_moved();
      follow_editing();
    });
    page_->layout(width(), height());
  }
  emit pageChanged();
  boxes_moved();
  follow_editing();
  update();
}

void FloorCanvas::setTheme(QObject* theme) {
  if (theme_ == theme) return;
  if (theme_) disconnect(theme_, nullptr, this, nullptr);
  theme_ = theme;
  if (theme_) connect(theme_, SIGNAL(paletteChanged()), this, SLOT(update()));
  emit themeChanged();
  update();
}

void FloorCanvas::geometryChange(const QRectF& next, const QRectF& old) {
  QQuickPaintedItem::geometryChange(next, old);
  if (page_) page_->layout(next.width(), next.height());
  update();
  boxes_moved();
}

void FloorCanvas::boxes_moved() {
  QStringList ids;
  if (page_) {
    for (const FloorVisual& v : page_->visuals()) ids.push_back(QString::fromStdString(v.id));
  }
  if (ids != ids_) {
    ids_ = ids;
    emit tableIdsChanged();
  }
  ++box_revision_;
  emit boxRevisionChanged();
}

QVariantMap FloorCanvas::tableBox(const QString& id, int) const {
  if (!page_) return {};
  const std::string wanted = id.toStdString();
  for (const FloorVisual& v : page_->visuals()) {
    if (v.id == wanted) return box_of(v, page_->qtext("floor.seatsShort"));
  }
  return {};
}

void FloorCanvas::pressTable(const QString& id) {
  if (!page_) return;
  const std::string wanted = id.toStdString();
  const auto& visuals = page_->visuals();
  if (std::none_of(visuals.begin(), visuals.end(), [&](const FloorVisual& v) { return v.id == wanted; })) return;
  if (page_->editing() && page_->selection().contains(wanted)) return;
  page_->set_selection({wanted});
}

QString table_spoken(const FloorVisual& v, const FloorPageModel& words) {
  Json args = Json::object();
  args.add("label", v.label);
  args.add("seats", words.text("floor.seatsTotal", Json::object().add("count", v.seats)));
  args.add("state", words.text(std::string("floor.tone_") + tone_name(v.tone())));
  const std::optional<std::string>& extra = v.ticket ? v.ticket : v.booking;
  if (!extra) return words.qtext("floor.tableSpoken", args);
  args.add("extra", *extra);
  return words.qtext("floor.tableSpokenWith", args);
}

QString table_title(const FloorVisual& v, const QString& seats_word) {
  QString out = QString::fromStdString(v.label) + " · " + QString::number(v.seats) + " " + seats_word;
  const std::optional<std::string>& extra = v.ticket ? v.ticket : v.booking;
  if (extra) out += " · " + QString::fromStdString(*extra);
  return out;
}

QVariantMap FloorCanvas::box_of(const FloorVisual& v, const QString& seats_word) const {
  // The upright box around the turned table.
  const double zoom = page_->view().zoom;
  const double theta = v.geo.rot * std::numbers::pi / 180.0;
  const double ex = (std::abs(v.geo.w * std::cos(theta)) + std::abs(v.geo.h * std::sin(theta))) / 2 * zoom;
  const double ey = (std::abs(v.geo.w * std::sin(theta)) + std::abs(v.geo.h * std::cos(theta))) / 2 * zoom;
  const QPointF c = to_screen(v.geo.x + v.geo.w / 2, v.geo.y + v.geo.h / 2);
  return {{"id", QString::fromStdString(v.id)},
          {"x", c.x() - ex},
          {"y", c.y() - ey},
          {"width", 2 * ex},
          {"height", 2 * ey},
          {"title", table_title(v, seats_word)},
          {"spoken", table_spoken(v, *page_)},
          {"tone", QString::fromUtf8(tone_name(v.tone()))},
          {"selected", page_->selection().count(v.id) > 0}};
}

QVariantList FloorCanvas::tableBoxes() const {
  QVariantList out;
  if (!page_) return out;
  const QString seats_word = page_->qtext("floor.seatsShort");
  for (const FloorVisual& v : page_->visuals()) out.push_back(box_of(v, seats_word));
  return out;
}

FloorPaintInput FloorCanvas::paint_input() const {
  FloorPaintInput in;
  in.palette = FloorPalette::of(theme_);
  if (!page_) return in;
  in.view = page_->view();
  in.visuals = page_->visuals();
  in.selection = page_->selection();
  in.handles = page_->handles();
  in.marquee = marquee_;
  in.seats_word = page_->qtext("floor.seatsShort");
  in.rtl = page_->rightToLeft();
  return in;
}

void FloorCanvas::paint(QPainter* painter) {
  paint_floor(*painter, width(), height(), paint_input());
}

QPointF FloorCanvas::to_world(QPointF p) const {
  const FloorView& v = page_->view();
  return {v.x + p.x() / v.zoom, v.y + p.y() / v.zoom};
}

QPointF FloorCanvas::to_screen(double x, double y) const {
  const FloorView& v = page_->view();
  return {(x - v.x) * v.zoom, (y - v.y) * v.zoom};
}

const FloorVisual* FloorCanvas::table_at(QPointF p) const {
  const auto& vs = page_->visuals();
  for (auto it = vs.rbegin(); it != vs.rend(); ++it) {
    const GeoItem& g = it->geo;
    const QPointF l = floor_turn(p - QPointF(g.x + g.w / 2, g.y + g.h / 2), -g.rot * kFloorPi / 180);
    if (it->shape == "circle") {
      const double a = g.w / 2, b = g.h / 2;
      if (a > 0 && b > 0 && (l.x() / a) * (l.x() / a) + (l.y() / b) * (l.y() / b) <= 1) return &*it;
    } else if (std::abs(l.x()) <= g.w / 2 && std::abs(l.y()) <= g.h / 2) {
      return &*it;
    }
  }
  return nullptr;
}

bool FloorCanvas::handle_at(QPointF screen) {
  const auto h = page_->handles();
  if (!h) return false;
  const GeoItem& g = *h;
  const double a = g.rot * kFloorPi / 180, z = page_->view().zoom;
  const QPointF c(g.x + g.w / 2, g.y + g.h / 2);
  const QPointF rot = c + floor_turn(QPointF(0, -g.h / 2 - 28 / z), a);
  const QPointF rs = to_screen(rot.x(), rot.y());
  if (std::hypot(rs.x() - screen.x(), rs.y() - screen.y()) <= 12) {
    gesture_ = Gesture::rotate;
    target_ = g.id;
    anchor_ = c;
    return true;
  }
  for (const auto& [sx, sy] : {std::pair{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}}) {
    const QPointF corner = c + floor_turn(QPointF(sx * g.w / 2, sy * g.h / 2), a);
    const QPointF cs = to_screen(corner.x(), corner.y());
    if (std::abs(cs.x() - screen.x()) <= 12 && std::abs(cs.y() - screen.y()) <= 12) {
      gesture_ = Gesture::resize;
      target_ = g.id;
      sx_ = sx;
      sy_ = sy;
      rad_ = a;
      anchor_ = c + floor_turn(QPointF(-sx * g.w / 2, -sy * g.h / 2), a);
      return true;
    }
  }
  return false;
}

void FloorCanvas::follow_editing() {
  const Qt::CursorShape shape = page_ && page_->editing() ? Qt::ArrowCursor : Qt::OpenHandCursor;
  if (cursor().shape() != shape) setCursor(shape);
}

void FloorCanvas::press(QPointF at, bool shift, bool middle, bool touch) {
  if (!page_) return;
  const QPointF p = to_world(at);
  const bool editing = page_->editing();
  if (editing && !middle) {
    if (handle_at(at)) {
      page_->begin_gesture();
      return;
    }
    if (const FloorVisual* t = table_at(p)) {
      auto sel = page_->selection();
      if (shift) {
        if (!sel.erase(t->id)) sel.insert(t->id);
        page_->set_selection(sel);
        return;
      }
      if (!sel.contains(t->id)) page_->set_selection({t->id});
      page_->begin_gesture();
      gesture_ = Gesture::drag;
      start_ = p;
      dragged_.clear();
      for (const auto& v : page_->visuals()) {
        if (page_->selection().contains(v.id)) dragged_.push_back(v.geo);
      }
      return;
    }
  }
  if (!editing || middle || touch) {
    // Locked, a tap on a table selects it (the inspector shows it); any drag pans.
    if (!editing && !middle) {
      const FloorVisual* t = table_at(p);
      page_->set_selection(t ? std::set<std::string>{t->id} : std::set<std::string>{});
    }
    gesture_ = Gesture::pan;
    last_ = at;
    return;
  }
  if (!shift) page_->set_selection({});
  marquee_add_ = shift;
  gesture_ = Gesture::marquee;
  start_ = p;
}

void FloorCanvas::move(QPointF at, bool alt) {
  if (!page_ || gesture_ == Gesture::none) return;
  const QPointF q = to_world(at);
  const bool snap = !alt;
  switch (gesture_) {
    case Gesture::pan: {
      const QPointF d = last_ - at;
      last_ = at;
      if (d.x() != 0 || d.y() != 0) {
        FloorView v = page_->view();
        v.x += d.x() / v.zoom;
        v.y += d.y() / v.zoom;
        page_->set_view(v);
      }
      break;
    }
    case Gesture::marquee:
      marquee_ = FloorRect{start_.x(), start_.y(), q.x() - start_.x(), q.y() - start_.y()};
      update();
      break;
    case Gesture::drag: {
      std::vector<GeoItem> moved;
      for (GeoItem g : dragged_) {
        g.x = snap_to(snap, g.x + q.x() - start_.x());
        g.y = snap_to(snap, g.y + q.y() - start_.y());
        moved.push_back(g);
      }
      page_->set_geo(moved);
      break;
    }
    case Gesture::rotate: {
      for (const auto& v : page_->visuals()) {
        if (v.id != target_) continue;
        double a = std::atan2(q.y() - anchor_.y(), q.x() - anchor_.x()) * 180 / kFloorPi + 90;
        if (snap) a = std::floor(a / 15 + 0.5) * 15;
        GeoItem g = v.geo;
        g.rot = normalize_angle(a);
        page_->set_geo({g});
      }
      break;
    }
    case Gesture::resize: {
      for (const auto& v : page_->visuals()) {
        if (v.id != target_) continue;
        const QPointF d = floor_turn(q - anchor_, -rad_);
        const double w = std::max(24.0, snap_to(snap, std::abs(d.x())));
        const double h = std::max(24.0, snap_to(snap, std::abs(d.y())));
        const QPointF c = anchor_ + floor_turn(QPointF(sx_ * w / 2, sy_ * h / 2), rad_);
        GeoItem g = v.geo;
        g.w = w;
        g.h = h;
        g.x = c.x() - w / 2;
        g.y = c.y() - h / 2;
        page_->set_geo({g});
      }
      break;
    }
    case Gesture::none: break;
  }
}

void FloorCanvas::release() {
  const Gesture was = gesture_;
  gesture_ = Gesture::none;
  if (was == Gesture::marquee && marquee_ && page_) {
    std::vector<GeoItem> geos;
    for (const auto& v : page_->visuals()) geos.push_back(v.geo);
    std::set<std::string> sel = marquee_add_ ? page_->selection() : std::set<std::string>{};
    for (const auto& id : marquee_hits(*marquee_, geos)) sel.insert(id);
    page_->set_selection(sel);
  }
  if (marquee_) {
    marquee_.reset();
    update();
  }
}

void FloorCanvas::wheel(QPointF at, double dx, double dy, bool zoom_modifier) {
  if (!page_) return;
  if (zoom_modifier) {
    const QPointF p = to_world(at);
    page_->set_view(zoom_at(page_->view(), std::exp(-dy * 0.01), p.x(), p.y()));
    return;
  }
  FloorView v = page_->view();
  v.x += dx / v.zoom;
  v.y += dy / v.zoom;
  page_->set_view(v);
}

void FloorCanvas::pinch(QPointF at, double factor) {
  if (!page_ || !(factor > 0) || !std::isfinite(factor)) return;
  const QPointF p = to_world(at);
  page_->set_view(zoom_at(page_->view(), factor, p.x(), p.y()));
}

void FloorCanvas::touchEvent(QTouchEvent* e) {
  const auto& points = e->points();
  if (points.size() < 2) {
    // One finger is a mouse press, as the platform sends it.
    pinch_distance_ = 0;
    e->ignore();
    return;
  }
  if (gesture_ != Gesture::none) release();
  const QPointF a = points[0].position(), b = points[1].position();
  const double distance = QLineF(a, b).length();
  if (pinch_distance_ > 0 && distance > 0) pinch((a + b) / 2, distance / pinch_distance_);
  pinch_distance_ = e->type() == QEvent::TouchEnd ? 0 : distance;
  e->accept();
}

bool FloorCanvas::event(QEvent* e) {
  // A trackpad's pinch arrives as a native gesture: its value is the change of scale.
  if (e->type() == QEvent::NativeGesture) {
    auto* g = static_cast<QNativeGestureEvent*>(e);
    if (g->gestureType() == Qt::ZoomNativeGesture) {
      pinch(g->position(), 1 + g->value());
      e->accept();
      return true;
    }
  }
  return QQuickPaintedItem::event(e);
}

void FloorCanvas::mousePressEvent(QMouseEvent* e) {
  forceActiveFocus();
  const bool finger = e->pointingDevice() && e->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen;
  press(e->position(), e->modifiers() & Qt::ShiftModifier, e->buttons() == Qt::MiddleButton, finger);
  e->accept();
}

void FloorCanvas::mouseMoveEvent(QMouseEvent* e) {
  move(e->position(), e->modifiers() & Qt::AltModifier);
  e->accept();
}

void FloorCanvas::mouseReleaseEvent(QMouseEvent* e) {
  release();
  e->accept();
}

void FloorCanvas::wheelEvent(QWheelEvent* e) {
  // A wheel step is 120 units; the plane pans by about 100 pixels a step.
  const QPointF d = QPointF(e->angleDelta()) * (100.0 / 120.0);
  wheel(e->position(), -d.x(), -d.y(), e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
  e->accept();
}

}  // namespace palvo::app::people
