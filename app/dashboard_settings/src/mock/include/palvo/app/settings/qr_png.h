#pragma once
// The demo's QR images: a text's QR symbol (byte mode, the smallest version
// that fits) written as a plain 1-bit greyscale PNG, 8 pixels a module with a
// 4-module quiet zone, its image data in uncompressed deflate blocks, so that
// any standard decoder reads it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::app::mock {

enum class QrLevel { low, medium, quartile, high };

// The symbol's n × n modules (true: dark), without the quiet zone; empty when
// the text does not fit any version at that level.
std::vector<std::vector<bool>> qr_modules(std::string_view text, QrLevel level = QrLevel::low);
// The PNG file of the text's symbol; std::invalid_argument when the text does not fit.
std::string qr_png(std::string_view text, QrLevel level = QrLevel::low);
// "data:image/png;base64," and the PNG.
std::string qr_png_data_url(std::string_view text, QrLevel level = QrLevel::low);

// The pieces of the file, for their tests.
std::string zlib_stored(std::string_view data);
std::string png_chunk(std::string_view type, std::string_view data);
uint32_t crc32_of(std::string_view bytes);

}  // namespace palvo::app::mock
