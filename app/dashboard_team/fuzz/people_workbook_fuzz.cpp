// Fuzz target for the people import's workbooks: any bytes read by the native
// workbook reader, its answer decoded as the application decodes it, the
// first sheet turned into rows of texts and checked (see people_fuzz.h).
//
// The input is the workbook file.

#include <span>

#include "palvo/workbook/reader.h"
#include "people_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace palvo::app;
  (void)team::looks_like_xlsx(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  const auto answer = palvo::workbook::xlsx_read(std::span<const uint8_t>(data, size));
  if (!answer.ok()) return 0;
  // The reader's answer always decodes: a failure here is the two sides disagreeing.
  const std::vector<SheetData> sheets = decode_sheets(answer.value());
  team::fuzz::check_people(team::rows_of(sheets));
  return 0;
}
