#pragma once
// The one check of a brand picture (an organisation's logo, a loyalty card's
// image) by its bytes alone: a file's name and what the picker claims are not
// trusted. Pure.

#include <optional>
#include <string>
#include <string_view>

namespace palvo::app {

// "image/png", "image/jpeg", "image/webp" and "image/gif" by their signatures
// (the shared check), "image/svg+xml" when the bytes are a well-formed XML
// document whose root is an svg element; none for anything else.
std::optional<std::string> brand_picture_type(std::string_view bytes);

}  // namespace palvo::app
