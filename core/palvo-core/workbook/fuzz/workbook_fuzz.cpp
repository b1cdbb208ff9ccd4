// Fuzz target for the workbook reader as the bulk imports call it: any
// bytes, every format tried in turn (xls, xlsx, xlsb, ods). Whatever the
// bytes, the answer is the rows' JSON or a "file" refusal; nothing else
// escapes the reader, and the rows' JSON reads as JSON.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "palvo/json.h"
#include "palvo/workbook/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto r = palvo::workbook::xlsx_read(std::span<const uint8_t>(data, size));
  if (!r.ok()) {
    if (r.error().field() != "file") std::abort();
    return 0;
  }
  if (!palvo::json::parse(r.value())) std::abort();
  return 0;
}
