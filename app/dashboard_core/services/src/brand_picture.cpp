#include "palvo/app/services/brand_picture.h"

#include "palvo/picture.h"

#include <QByteArray>
#include <QXmlStreamReader>

namespace palvo::app {

namespace {

// The whole document is read: a file that only starts like an SVG, or whose
// markup breaks further on, is not one. An SVG is drawn by the SVG renderer,
// which runs no script and fetches nothing.
bool is_svg_document(std::string_view bytes) {
  QXmlStreamReader xml(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
  bool root_seen = false, is_svg = false;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && !root_seen) {
      root_seen = true;
      const auto ns = xml.namespaceUri();
      is_svg = xml.name() == QLatin1String("svg") &&
               (ns.isEmpty() || ns == QLatin1String("http://www.w3.org/2000/svg"));
      if (!is_svg) return false;
    }
  }
  return is_svg && !xml.hasError();
}

}  // namespace

std::optional<std::string> brand_picture_type(std::string_view bytes) {
  if (auto type = palvo::picture_type(bytes, PictureKinds::PhotosAndGif)) return type;
  if (is_svg_document(bytes)) return "image/svg+xml";
  return std::nullopt;
}

}  // namespace palvo::app
