#pragma once
// What the QR codes page reads of the service's answer for a code: the
// picture's data: URI and the file name a download is saved under. Pure functions.

#include "palvo/api/qr_api.h"

#include <QByteArray>

#include <optional>
#include <string>

namespace palvo::app::settings {

// The bytes and the content type of a data: URI; none when it is not one.
struct DataUri {
  std::string mime;
  QByteArray bytes;
};
std::optional<DataUri> read_data_uri(const std::string& text);
// "qr-" and the short code reduced to letters, digits, '-' and '_', with
// ".svg" for an SVG picture and ".png" for anything else.
std::string qr_file_name(const api::QrResponse& code);

}  // namespace palvo::app::settings
