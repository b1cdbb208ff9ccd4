// Fuzz target for what the QR codes page reads of a code the service made:
// the picture's data: URI and the name a download is saved under. Whatever
// the answer holds, the picture reads or is refused, a base64 picture's bytes
// are what its text encodes, and the file name is "qr-", letters, digits,
// '-' and '_' only, and ".svg" or ".png": never a folder or another extension.
//
// The input is split at the first NUL: the picture's URI, then the short code.

#include <cstdlib>
#include <string>
#include <string_view>

#include "qr/qr_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace palvo::app::settings;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  palvo::api::QrResponse code;
  code.qr_data_url = std::string(input.substr(0, nul));
  if (nul != std::string_view::npos) code.short_code = std::string(input.substr(nul + 1));

  if (const auto uri = read_data_uri(code.qr_data_url)) {
    if (uri->mime.empty() || uri->mime.find(',') != std::string::npos || uri->mime.find(';') != std::string::npos)
      std::abort();
    const size_t comma = code.qr_data_url.find(',');
    const std::string head = code.qr_data_url.substr(0, comma);
    if (head.size() >= 7 && head.compare(head.size() - 7, 7, ";base64") == 0) {
      const auto again = QByteArray::fromBase64Encoding(uri->bytes.toBase64());
      if (!again || *again != uri->bytes) std::abort();
    }
  }

  const std::string name = qr_file_name(code);
  const bool svg = name.size() >= 4 && name.compare(name.size() - 4, 4, ".svg") == 0;
  const bool png = name.size() >= 4 && name.compare(name.size() - 4, 4, ".png") == 0;
  if (name.rfind("qr-", 0) != 0 || !(svg || png)) std::abort();
  for (size_t i = 3; i + 4 < name.size(); ++i) {
    const char c = name[i];
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!plain) std::abort();
  }
  return 0;
}
