#pragma once
// The one check of which picture an uploaded file holds, told by its first
// bytes alone: a file's name and what the picker claims are not trusted. Pure
// and thread-safe.

#include <optional>
#include <string>
#include <string_view>

namespace palvo {

// Which pictures a check takes. Photos are PNG, JPEG and WebP; the brand
// pages take GIFs as well.
enum class PictureKinds { Photos, PhotosAndGif };

// "image/png", "image/jpeg", "image/webp" and, where `kinds` takes it,
// "image/gif"; nothing for any other bytes, a signature cut short included.
std::optional<std::string> picture_type(std::string_view bytes, PictureKinds kinds = PictureKinds::Photos);

}  // namespace palvo
