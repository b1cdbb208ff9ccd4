#include "financial/dotted_line.h"

#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QStringList>

namespace palvo::app::reports {

namespace {

constexpr int kDot = 2;
constexpr int kGap = 2;
constexpr int kTile = kDot + kGap;

// A phase taken modulo the tile, also for a negative one.
int phaseOf(int phase) {
  return ((phase % kTile) + kTile) % kTile;
}

// Made at once when asked, so that the line takes a new theme's colour in the
// same frame as the text above it.
class DotTiles : public QQuickImageProvider {
 public:
  DotTiles() : QQuickImageProvider(QQuickImageProvider::Image) {}
  QImage requestImage(const QString& id, QSize* size, const QSize&) override {
    const QStringList parts = id.split(u'/');
    const QImage tile =
        DottedLine::tileImage(QColor::fromRgba(parts.value(0).toUInt(nullptr, 16)), parts.value(1).toInt());
    if (size) *size = tile.size();
    return tile;
  }
};

}  // namespace

QImage DottedLine::tileImage(const QColor& colour, int phase) {
  QImage tile(kTile, 1, QImage::Format_ARGB32);
  tile.fill(Qt::transparent);
  for (int x = 0; x < kDot; ++x) tile.setPixelColor((phaseOf(phase) + x) % kTile, 0, colour);
  return tile;
}

QString DottedLine::tile(const QColor& colour, int phase) const {
  const QString address =
      QStringLiteral("image://palvo-dots/%1/%2").arg(colour.rgba(), 8, 16, QChar(u'0')).arg(phaseOf(phase));
  QQmlEngine* engine = qmlEngine(this);
  if (engine && !engine->imageProvider(QStringLiteral("palvo-dots")))
    engine->addImageProvider(QStringLiteral("palvo-dots"), new DotTiles);
  return address;
}

}  // namespace palvo::app::reports
