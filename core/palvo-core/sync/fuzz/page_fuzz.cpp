// libFuzzer entry for the change-feed page decoder: any answer decodes to a
// page or one "decode: " error; every raw row of a decoded page lies inside
// the answer and reads as JSON or fails cleanly.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "palvo/json.h"
#include "palvo/sync/page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto page = palvo::sync::decode_pull(text);
  if (!page) {
    if (page.error().detail().rfind("decode: ", 0) != 0) std::abort();
    return 0;
  }
  if (page->rows) {
    for (const auto& [type, rows] : *page->rows) {
      for (std::string_view row : rows) {
        if (row.data() < text.data() || row.data() + row.size() > text.data() + text.size()) std::abort();
        (void)palvo::json::parse(row);
      }
    }
  }
  return 0;
}
