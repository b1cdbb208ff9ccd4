#include "image.h"

#include <webp/decode.h>
#include <zlib.h>

#include <cstring>
#include <string_view>

namespace palvo::workbook::detail {
namespace {

uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint16_t be16(const uint8_t* p) {
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
uint16_t le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
int32_t le32s(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24));
}

std::optional<ImageInfo> png_info(const std::vector<uint8_t>& b) {
  static const uint8_t sig[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (b.size() < 33 || std::memcmp(b.data(), sig, 8) != 0) return std::nullopt;
  if (std::memcmp(b.data() + 12, "IHDR", 4) != 0) return std::nullopt;
  ImageInfo info;
  info.width = be32(b.data() + 16);
  info.height = be32(b.data() + 20);
  // Walk the chunks for the physical size; a broken chain just keeps 96 dpi.
  size_t pos = 8;
  while (pos + 12 <= b.size()) {
    uint32_t len = be32(b.data() + pos);
    if (len > b.size() - pos - 12) break;
    std::string_view type(reinterpret_cast<const char*>(b.data() + pos + 4), 4);
    if (type == "pHYs" && len >= 9) {
      const uint8_t* d = b.data() + pos + 8;
      if (d[8] == 1) {  // pixels per metre
        uint32_t x = be32(d), y = be32(d + 4);
        if (x > 0 && y > 0) {
          info.x_dpi = x * 0.0254;
          info.y_dpi = y * 0.0254;
        }
      }
    }
    if (type == "IDAT" || type == "IEND") break;
    pos += 12 + size_t{len};
  }
  return info;
}

std::optional<ImageInfo> jpeg_info(const std::vector<uint8_t>& b) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  ImageInfo info;
  bool have_size = false;
  size_t pos = 2;
  while (pos + 4 <= b.size()) {
    if (b[pos] != 0xFF) return std::nullopt;
    uint8_t marker = b[pos + 1];
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      pos += 2;
      continue;
    }
    uint16_t len = be16(b.data() + pos + 2);
    if (len < 2 || pos + 2 + len > b.size()) break;
    const uint8_t* seg = b.data() + pos + 4;
    if (marker == 0xE0 && len >= 16 && std::memcmp(seg, "JFIF\0", 5) == 0) {
      uint8_t units = seg[7];
      double x = be16(seg + 8), y = be16(seg + 10);
      if (units == 1 && x > 0 && y > 0) {
        info.x_dpi = x;
        info.y_dpi = y;
      } else if (units == 2 && x > 0 && y > 0) {
        info.x_dpi = x * 2.54;
        info.y_dpi = y * 2.54;
      }
    }
    bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof && len >= 7) {
      info.height = be16(seg + 1);
      info.width = be16(seg + 3);
      have_size = true;
      break;
    }
    if (marker == 0xDA) break;  // image data: no frame header before it
    pos += 2 + size_t{len};
  }
  if (!have_size) return std::nullopt;
  return info;
}

std::optional<ImageInfo> gif_info(const std::vector<uint8_t>& b) {
  if (b.size() < 10 || (std::memcmp(b.data(), "GIF87a", 6) != 0 && std::memcmp(b.data(), "GIF89a", 6) != 0)) {
    return std::nullopt;
  }
  ImageInfo info;
  info.width = le16(b.data() + 6);
  info.height = le16(b.data() + 8);
  return info;
}

std::optional<ImageInfo> bmp_info(const std::vector<uint8_t>& b) {
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  int32_t w = le32s(b.data() + 18), h = le32s(b.data() + 22);
  if (w <= 0 || h == 0) return std::nullopt;
  ImageInfo info;
  info.width = static_cast<uint32_t>(w);
  info.height = h < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(h)) : static_cast<uint32_t>(h);
  return info;
}

void put_be32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void put_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  put_be32(out, static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  put_be32(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::optional<ImageInfo> embeddable_image_info(const std::vector<uint8_t>& bytes) {
  std::optional<ImageInfo> info = png_info(bytes);
  if (!info) info = jpeg_info(bytes);
  if (!info) info = gif_info(bytes);
  if (!info) info = bmp_info(bytes);
  if (info && (info->width == 0 || info->height == 0)) return std::nullopt;
  return info;
}

std::vector<uint8_t> encode_png_rgba(const uint8_t* rgba, uint32_t width, uint32_t height) {
  std::vector<uint8_t> raw;
  const size_t stride = size_t{width} * 4;
  raw.reserve((stride + 1) * height);
  for (uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    raw.insert(raw.end(), rgba + y * stride, rgba + (y + 1) * stride);
  }
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
    return {};
  }
  packed.resize(packed_size);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> ihdr;
  put_be32(ihdr, width);
  put_be32(ihdr, height);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
  put_chunk(out, "IHDR", ihdr);
  put_chunk(out, "IDAT", packed);
  put_chunk(out, "IEND", {});
  return out;
}

std::optional<std::vector<uint8_t>> webp_to_png(const std::vector<uint8_t>& bytes) {
  int w = 0, h = 0;
  if (bytes.empty() || !WebPGetInfo(bytes.data(), bytes.size(), &w, &h) || w <= 0 || h <= 0) {
    return std::nullopt;
  }
  uint8_t* rgba = WebPDecodeRGBA(bytes.data(), bytes.size(), &w, &h);
  if (rgba == nullptr) return std::nullopt;
  std::vector<uint8_t> png = encode_png_rgba(rgba, static_cast<uint32_t>(w), static_cast<uint32_t>(h));
  WebPFree(rgba);
  if (png.empty()) return std::nullopt;
  return png;
}

}  // namespace palvo::workbook::detail
