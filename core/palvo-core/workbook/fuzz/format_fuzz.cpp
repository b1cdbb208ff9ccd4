// Fuzz target for one workbook format's reader on its own (the format is
// PALVO_FUZZ_FORMAT, its open_* function): whatever the bytes, the reader
// answers that they are not of its format, or a workbook whose every sheet
// reads to rows within the reader's caps or fails with a ReadError.

#include <cstddef>
#include <cstdint>
#include <span>

#include "formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace palvo::workbook::detail;
  if (size > Limits::kFileBytes) return 0;
  std::unique_ptr<OpenedWorkbook> book;
  try {
    book = PALVO_FUZZ_FORMAT(std::span<const uint8_t>(data, size));
  } catch (const ReadError&) {
    return 0;
  }
  if (!book) return 0;
  uint64_t cells = Limits::kCells;
  uint64_t values = Limits::kValues;
  for (size_t i = 0; i < book->sheet_names().size(); ++i) {
    try {
      SheetSink sink(book->date1904(), cells);
      book->read_sheet(i, sink);
      (void)sink.finish(values);
    } catch (const ReadError&) {
      return 0;
    }
  }
  return 0;
}
