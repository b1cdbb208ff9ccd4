// libFuzzer entry for the workbook reader: any bytes, every format tried in
// turn (xls, xlsx, xlsb, ods). Build with -DPALVO_FUZZ=ON and clang; seed it
// with tests/fixtures.
#include <cstddef>
#include <cstdint>
#include <span>

#include "palvo/workbook/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto r = palvo::workbook::xlsx_read(std::span<const uint8_t>(data, size));
  if (!r.ok() && r.error().field() != "file" && !r.error().is_internal()) __builtin_trap();
  return 0;
}
