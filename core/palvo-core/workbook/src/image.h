#pragma once
// What the writer needs to know of a logo image: the types the xlsx writer
// takes as they are, their pixel size and resolution, and a PNG re-encoding of
// the types it does not take.

#include <cstdint>
#include <optional>
#include <vector>

namespace palvo::workbook::detail {

struct ImageInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  double x_dpi = 96;
  double y_dpi = 96;
};

// PNG, JPEG, GIF and BMP headers (the types the xlsx writer embeds directly).
std::optional<ImageInfo> embeddable_image_info(const std::vector<uint8_t>& bytes);
// Decodes WebP and encodes the pixels as PNG; nothing when that fails.
std::optional<std::vector<uint8_t>> webp_to_png(const std::vector<uint8_t>& bytes);
// RGBA pixels (4 bytes each, rows top to bottom) as a PNG file.
std::vector<uint8_t> encode_png_rgba(const uint8_t* rgba, uint32_t width, uint32_t height);

}  // namespace palvo::workbook::detail
