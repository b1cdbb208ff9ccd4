// Draws an SVG picture of our own as a PNG at a given width, its height kept in
// proportion and its background transparent: the build makes the product's
// lockup for the workbooks' title band this way, so the image always matches
// the artwork it is drawn from.
//
//   palvo_svg_to_png IN.svg OUT.png WIDTH

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s IN.svg OUT.png WIDTH\n", argv[0]);
    return 2;
  }
  bool ok = false;
  const int width = QString::fromLocal8Bit(argv[3]).toInt(&ok);
  if (!ok || width < 1 || width > 4096) {
    std::fprintf(stderr, "%s: the width must be a whole number from 1 to 4096\n", argv[0]);
    return 2;
  }
  QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
  const QSize size = svg.defaultSize();
  if (!svg.isValid() || size.isEmpty()) {
    std::fprintf(stderr, "%s: %s is not a picture that can be drawn\n", argv[0], argv[1]);
    return 1;
  }
  // Whole pixels, rounded to the nearest, in the picture's own proportion.
  const int height = qMax(1, (width * size.height() + size.width() / 2) / size.width());
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
  }
  // Written whole or not at all, so a failed run leaves no half picture behind.
  const QString out = QString::fromLocal8Bit(argv[2]);
  const QString part = out + QStringLiteral(".part");
  if (!image.save(part, "PNG") || (QFile::exists(out) && !QFile::remove(out)) || !QFile::rename(part, out)) {
    QFile::remove(part);
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
