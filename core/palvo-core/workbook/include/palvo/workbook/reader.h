#pragma once
// The workbook reader behind the bulk imports: any xls, xlsx, xlsb or ods
// workbook, told apart by content, read into plain rows of JSON values.
//
// A workbook is outside input. The reader caps the file size, the unpacked
// size of each package part and of all parts together, the number of cells and
// of output values, and the shared-string table; anything broken or beyond a
// cap answers a `File` failure naming the format, never a crash. Nothing is
// kept between calls; calls share no state and may run at once on any threads.

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "palvo/core_error.h"
#include "palvo/workbook/writer.h"

namespace palvo::workbook {

// One cell of the answer: null, boolean, whole number, other number or text.
using CellValue = std::variant<std::monostate, bool, int64_t, double, std::string>;

struct SheetRows {
  std::string name;  // exactly as the workbook lists it
  // Rows that hold at least one value, top to bottom; position i is column i
  // (null for a blank in between); each row ends at its last value.
  std::vector<std::vector<CellValue>> rows;
};

// Every declared sheet in workbook order, hidden ones included; or a `File`
// failure ("Cannot detect file format", or the format's prefix and a reason).
std::variant<std::vector<SheetRows>, XlsxFailure> read_sheets(std::span<const uint8_t> bytes);

// The compact JSON text [{"name":…,"rows":[[…],…]},…].
std::string sheets_to_json(const std::vector<SheetRows>& sheets);

// Bridge function 78: the whole workbook file in, the JSON text or
// Validation "file" out. Never throws.
Result<std::string> xlsx_read(std::span<const uint8_t> bytes);

}  // namespace palvo::workbook
