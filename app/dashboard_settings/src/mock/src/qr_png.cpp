/*
 * Turns a text into a QR code picture and returns it as a PNG in a base64 data URL. The text
 * becomes a square grid of modules through libqrencode, the grid becomes one-bit scanlines with a
 * white margin, and these are wrapped in zlib stored blocks and PNG chunks written by hand.
 * Nothing is compressed, so the size of the image depends only on the grid's width. If the library
 * yields no grid, an empty one is passed up and qr_png turns it into an exception.
 */
#include "palvo/app/settings/qr_png.h"

#include <qrencode.h>

#include <QByteArray>

#include <array>
#include <memory>
#include <stdexcept>

namespace palvo::app::mock {

namespace {

// Must stay 8: at one bit per pixel a module then fills a whole byte, and qr_png writes bytes, not
// bits.
constexpr int kModulePixels = 8;
constexpr int kQuietModules = 4;

// Remainders for the reflected CRC-32 polynomial, one per byte value, built on the first call and
// shared afterwards.
const std::array<uint32_t, 256>& crc_table() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}

// Highest byte first, as PNG lengths and checksums and the zlib trailer require: 290 is written as
// 00 00 01 22.
void put_u32(std::string& out, uint32_t v) {
  out += static_cast<char>((v >> 24) & 0xFF);
  out += static_cast<char>((v >> 16) & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
  out += static_cast<char>(v & 0xFF);
}

QRecLevel level_of(QrLevel level) {
  switch (level) {
    case QrLevel::low: return QR_ECLEVEL_L;
    case QrLevel::medium: return QR_ECLEVEL_M;
    case QrLevel::quartile: return QR_ECLEVEL_Q;
    case QrLevel::high: return QR_ECLEVEL_H;
  }
  return QR_ECLEVEL_L;
}

}  // namespace

// The register starts as all ones and is inverted at the end. The loop variable is unsigned so
// that bytes above 0x7F do not sign-extend. The four bytes IEND give AE426082.
uint32_t crc32_of(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char v : bytes) crc = (crc >> 8) ^ crc_table()[(crc ^ v) & 0xFF];
  return crc ^ 0xFFFFFFFFu;
}

// The length counts the data alone, while the checksum covers type and data. The 13-byte header
// thus makes a chunk of 4 + 4 + 13 + 4 = 25 bytes.
std::string png_chunk(std::string_view type, std::string_view data) {
  std::string out;
  put_u32(out, static_cast<uint32_t>(data.size()));
  std::string body(type);
  body.append(data);
  out += body;
  put_u32(out, crc32_of(body));
  return out;
}

std::string zlib_stored(std::string_view data) {
  std::string out = {'\x78', '\x01'};
  const size_t total = data.size();
  size_t p = 0;
  while (true) {
    // A stored block's length field has 16 bits, hence the cap. 70000 bytes become blocks of 65535
    // and 4465; empty data still yields one final block of length 0.
    const size_t size = std::min<size_t>(total - p, 65535);
    const bool last = p + size >= total;
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(size & 0xFF);
    out += static_cast<char>((size >> 8) & 0xFF);
    out += static_cast<char>(~size & 0xFF);
    out += static_cast<char>((~size >> 8) & 0xFF);
    out.append(data.substr(p, size));
    if (last) break;
    p += size;
  }
  // Adler-32 of the uncompressed data. Reducing at each step keeps both sums within 16 bits; the
  // single byte 97 gives 0x00620062.
  uint32_t a = 1, b = 0;
  for (unsigned char v : data) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  put_u32(out, (b << 16) | a);
  return out;
}

std::vector<std::vector<bool>> qr_modules(std::string_view text, QrLevel level) {
  // Byte mode of the UTF-8 bytes, the smallest version that fits (version 0);
  // the empty text is a symbol without data segments.
  std::unique_ptr<QRinput, void (*)(QRinput*)> input(QRinput_new2(0, level_of(level)), QRinput_free);
  if (!input) return {};
  if (!text.empty() && QRinput_append(input.get(), QR_MODE_8, static_cast<int>(text.size()),
                                      reinterpret_cast<const unsigned char*>(text.data())) != 0) {
    return {};
  }
  std::unique_ptr<QRcode, void (*)(QRcode*)> code(QRcode_encodeInput(input.get()), QRcode_free);
  if (!code) return {};
  const int n = code->width;
  std::vector<std::vector<bool>> modules(static_cast<size_t>(n), std::vector<bool>(static_cast<size_t>(n)));
  for (int r = 0; r < n; ++r) {
    // Only the lowest bit tells dark from light; libqrencode uses the others to mark the module's
    // role.
    for (int c = 0; c < n; ++c) modules[r][c] = (code->data[r * n + c] & 1) != 0;
  }
  return modules;
}

std::string qr_png(std::string_view text, QrLevel level) {
  const auto modules = qr_modules(text, level);
  if (modules.empty()) throw std::invalid_argument("The text is too long for a QR code");
  const int n = static_cast<int>(modules.size());
  // A grid of 21 modules gives (21 + 8) * 8 = 232 pixels a side and 29 bytes a row, plus the
  // filter byte.
  const int side = (n + 2 * kQuietModules) * kModulePixels;
  const int row_bytes = side / 8;
  std::string raw;
  raw.reserve(static_cast<size_t>(side) * static_cast<size_t>(row_bytes + 1));
  for (int y = 0; y < side; ++y) {
    raw += '\0';  // filter: none
    // Negative in the top margin: rows 0 to 31 give -4 to -1, and row 32 starts module row 0.
    const int r = y / kModulePixels - kQuietModules;
    for (int byte = 0; byte < row_bytes; ++byte) {
      // A module spans exactly one byte of a scanline: 0x00 dark, 0xFF light.
      const int c = byte - kQuietModules;
      const bool dark = r >= 0 && r < n && c >= 0 && c < n && modules[r][c];
      raw += static_cast<char>(dark ? 0x00 : 0xFF);
    }
  }
  std::string header;
  put_u32(header, static_cast<uint32_t>(side));
  put_u32(header, static_cast<uint32_t>(side));
  // The explicit length is needed because the literal contains zero bytes, at which a plain
  // conversion would stop.
  header += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, greyscale, deflate, no filter method, no interlace
  std::string png("\x89PNG\r\n\x1a\n", 8);
  png += png_chunk("IHDR", header);
  png += png_chunk("IDAT", zlib_stored(raw));
  png += png_chunk("IEND", "");
  return png;
}

std::string qr_png_data_url(std::string_view text, QrLevel level) {
  const std::string png = qr_png(text, level);
  return "data:image/png;base64," + QByteArray::fromStdString(png).toBase64().toStdString();
}

}  // namespace palvo::app::mock
