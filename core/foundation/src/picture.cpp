/*
 * Names a picture's MIME type from its leading signature bytes, with GIF recognised only when the
 * caller's kinds include it.
 */
#include "palvo/picture.h"

namespace palvo {

std::optional<std::string> picture_type(std::string_view bytes, PictureKinds kinds) {
  const auto at = [&](std::string_view sig, size_t from) {
    return bytes.size() >= from + sig.size() && bytes.substr(from, sig.size()) == sig;
  };
  if (at("\x89PNG\r\n\x1a\n", 0)) return "image/png";
  if (at("\xff\xd8\xff", 0)) return "image/jpeg";
  // Bytes 4 to 7 hold the RIFF size, so they are not compared.
  if (at("RIFF", 0) && at("WEBP", 8)) return "image/webp";
  if (kinds == PictureKinds::PhotosAndGif && (at("GIF87a", 0) || at("GIF89a", 0))) return "image/gif";
  return std::nullopt;
}

}  // namespace palvo
