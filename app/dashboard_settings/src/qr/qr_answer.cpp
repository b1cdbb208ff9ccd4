/*
 * Splits a data: URI into content type and bytes, and builds a download name from a QR code's
 * answer.
 */
#include "qr/qr_answer.h"

#include <cctype>

namespace palvo::app::settings {

std::optional<DataUri> read_data_uri(const std::string& text) {
  if (text.rfind("data:", 0) != 0) return std::nullopt;
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  const std::string head = text.substr(5, comma - 5);
  // ";base64" has 7 characters and must end the head: "image/png;base64" is decoded as base64 and
  // yields "image/png".
  const bool base64 = head.size() >= 7 && head.compare(head.size() - 7, 7, ";base64") == 0;
  std::string mime = head.substr(0, head.find(';'));
  if (mime.empty()) mime = "text/plain";
  const QByteArray body = QByteArray::fromStdString(text.substr(comma + 1));
  if (base64) {
    // One invalid character rejects the whole picture instead of returning part of it.
    const auto decoded = QByteArray::fromBase64Encoding(body, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return DataUri{mime, *decoded};
  }
  return DataUri{mime, QByteArray::fromPercentEncoding(body)};
}

std::string qr_file_name(const api::QrResponse& code) {
  std::string safe;
  for (char c : code.short_code) {
    // The cast is needed because std::isalnum is undefined for negative values.
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') safe += c;
  }
  const bool svg = code.qr_data_url.rfind("data:image/svg", 0) == 0;
  return "qr-" + safe + (svg ? ".svg" : ".png");
}

}  // namespace palvo::app::settings
