// The demo's QR pictures: the PNG file's layout, the stored deflate blocks,
// and the images read back by a standard PNG decoder and a QR decoder to the
// text they encode, at every error-correction level the writer offers.
#include "palvo/app/settings/qr_png.h"
#include "palvo/app/settings/setup_mocks.h"

#include <gtest/gtest.h>
#include <zbar.h>

#include <QByteArray>
#include <QImage>

#include <memory>
#include <string>

namespace palvo::app::mock {
namespace {

// The texts the decoder finds in a greyscale picture.
std::vector<std::string> decode(const QImage& picture) {
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  std::string pixels;
  for (int y = 0; y < grey.height(); ++y) {
    pixels.append(reinterpret_cast<const char*>(grey.constScanLine(y)), static_cast<size_t>(grey.width()));
  }
  std::unique_ptr<zbar::zbar_image_scanner_t, void (*)(zbar::zbar_image_scanner_t*)> scanner(
      zbar::zbar_image_scanner_create(), zbar::zbar_image_scanner_destroy);
  zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
  zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
  std::unique_ptr<zbar::zbar_image_t, void (*)(zbar::zbar_image_t*)> image(zbar::zbar_image_create(),
                                                                         zbar::zbar_image_destroy);
  zbar::zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
  zbar::zbar_image_set_size(image.get(), static_cast<unsigned>(grey.width()), static_cast<unsigned>(grey.height()));
  zbar::zbar_image_set_data(image.get(), pixels.data(), pixels.size(), nullptr);
  zbar::zbar_scan_image(scanner.get(), image.get());
  std::vector<std::string> out;
  for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(image.get()); s != nullptr;
       s = zbar::zbar_symbol_next(s)) {
    out.emplace_back(zbar::zbar_symbol_get_data(s), zbar::zbar_symbol_get_data_length(s));
  }
  return out;
}

QImage read_png(const std::string& png) {
  QImage image;
  image.loadFromData(QByteArray::fromStdString(png), "PNG");
  return image;
}

TEST(QrPng, FileLayout) {
  const std::string png = qr_png("");
  EXPECT_EQ(png.substr(0, 16), std::string("\x89PNG\r\n\x1a\n\0\0\0\x0DIHDR", 16));
  EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
  // The smallest symbol: 21 modules and the quiet zone, 8 pixels each.
  const QImage image = read_png(png);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 232);
  EXPECT_EQ(image.height(), 232);
  // The quiet zone is white all round.
  for (int i = 0; i < 232; ++i) {
    for (int d = 0; d < 32; ++d) {
      ASSERT_EQ(qGray(image.pixel(i, d)), 255);
      ASSERT_EQ(qGray(image.pixel(d, i)), 255);
      ASSERT_EQ(qGray(image.pixel(231 - d, i)), 255);
    }
  }
  // The centres of the cells give back the module matrix.
  const auto modules = qr_modules("");
  ASSERT_EQ(modules.size(), 21u);
  for (int r = 0; r < 21; ++r) {
    for (int c = 0; c < 21; ++c) {
      EXPECT_EQ(qGray(image.pixel(32 + 8 * c + 4, 32 + 8 * r + 4)) == 0, modules[r][c]) << r << "," << c;
    }
  }
  EXPECT_EQ(qr_png_data_url("https://plv.to/abc"), qr_png_data_url("https://plv.to/abc"));
  EXPECT_EQ(qr_png_data_url("x").rfind("data:image/png;base64,", 0), 0u);
}

TEST(QrPng, StoredBlocks) {
  const std::string one = zlib_stored("abc");
  EXPECT_EQ(one.substr(0, 3), std::string("\x78\x01\x01", 3));
  EXPECT_EQ(static_cast<unsigned char>(one[3]) + static_cast<unsigned char>(one[5]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(one[4]) + static_cast<unsigned char>(one[6]), 0xFF);
  EXPECT_EQ(zlib_stored(""), std::string("\x78\x01\x01\x00\x00\xFF\xFF\x00\x00\x00\x01", 11));
  // More than one block: every block but the last holds 65535 bytes and is not final.
  const std::string big = zlib_stored(std::string(70000, 'x'));
  EXPECT_EQ(big[2], '\x00');
  EXPECT_EQ(static_cast<unsigned char>(big[3]) | (static_cast<unsigned char>(big[4]) << 8), 65535);
  EXPECT_EQ(big[2 + 5 + 65535], '\x01');
  EXPECT_EQ(crc32_of("123456789"), 0xCBF43926u);
}

TEST(QrPng, DecodesBackAtEveryLevel) {
  const std::vector<std::string> texts = {"https://plv.to/Ab3xYz", "مرحبا بالطاولة 4", std::string(300, 'q')};
  for (const QrLevel level : {QrLevel::low, QrLevel::medium, QrLevel::quartile, QrLevel::high}) {
    for (const auto& text : texts) {
      const QImage image = read_png(qr_png(text, level));
      ASSERT_FALSE(image.isNull());
      EXPECT_EQ(decode(image), std::vector<std::string>{text}) << static_cast<int>(level) << " " << text;
    }
  }
  // A large symbol takes several stored blocks and still reads back.
  const std::string long_text(1200, 'L');
  const QImage large = read_png(qr_png(long_text));
  ASSERT_FALSE(large.isNull());
  EXPECT_GT(large.width(), 85 * 8);
  EXPECT_EQ(decode(large), std::vector<std::string>{long_text});
  EXPECT_THROW(qr_png(std::string(8000, 'z'), QrLevel::high), std::invalid_argument);
}

TEST(QrPng, ShortCodesDependOnTheKeyAlone) {
  const std::string code = mock_short_code("org_order:o1");
  EXPECT_EQ(code.size(), 6u);
  EXPECT_EQ(code, mock_short_code("org_order:o1"));
  EXPECT_NE(code, mock_short_code("org_order:o2"));
  for (char c : code) EXPECT_EQ(std::string("lIoO01").find(c), std::string::npos);
  const auto answer = mock_qr_response("table_order:t1", "table_order", "https://order.example/x");
  EXPECT_EQ(answer.short_url, "https://plv.to/" + answer.short_code);
  const QImage image = read_png(QByteArray::fromBase64(QByteArray::fromStdString(answer.qr_data_url.substr(22))).toStdString());
  EXPECT_EQ(decode(image), std::vector<std::string>{answer.short_url});
}

}  // namespace
}  // namespace palvo::app::mock
