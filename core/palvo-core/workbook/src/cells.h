#pragma once
// What the four format readers share: the limits on outside input, the cell
// kinds they report, number-format classification, serial dates, and the sink
// that turns reported cells into the rows of one sheet.

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "palvo/workbook/reader.h"

namespace palvo::workbook::detail {

// Limits on a workbook read from outside. Generous for any real import, small
// enough that a hostile file cannot exhaust memory.
struct Limits {
  static constexpr size_t kFileBytes = 256u << 20;         // the whole file
  static constexpr uint64_t kPartBytes = 512ull << 20;     // one unpacked package part
  static constexpr uint64_t kTotalPartBytes = 1ull << 30;  // all unpacked parts of one read
  static constexpr uint64_t kCells = 2'000'000;            // cells holding a value
  static constexpr uint64_t kValues = 5'000'000;           // values answered, nulls in between included
  static constexpr uint64_t kSharedStrings = 2'000'000;    // entries of a shared-string table
  static constexpr size_t kSheets = 10'000;
  static constexpr uint32_t kRows = 1'048'576;
  static constexpr uint32_t kColumns = 16'384;
};

// A failure inside one format reader; the dispatcher adds the format's prefix.
struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class NumberFormat : uint8_t { Plain, Date, TimeOfDay };

// Number format codes in the spreadsheet syntax, and the built-in ids.
NumberFormat classify_format_code(std::string_view code);
NumberFormat classify_builtin_format(uint32_t id);

// Error codes of the binary formats (#NULL!, #DIV/0!, ...).
std::string error_text(uint8_t code);

// "%Y-%m-%d" for a serial date, or nothing when it is no date.
std::optional<std::string> serial_date_text(double serial, bool date1904);
// "HH:MM:SS" for a serial time of day (0 <= serial < 1).
std::string serial_time_text(double serial);

// Collects the cells of one sheet; call the setters in any order.
class SheetSink {
 public:
  SheetSink(bool date1904, uint64_t& cell_budget) : date1904_(date1904), cell_budget_(cell_budget) {}

  void text(uint32_t row, uint32_t col, std::string s) { put(row, col, CellValue(std::move(s))); }
  void boolean(uint32_t row, uint32_t col, bool b) { put(row, col, CellValue(b)); }
  void integer(uint32_t row, uint32_t col, int64_t v) { put(row, col, CellValue(v)); }
  void number(uint32_t row, uint32_t col, double v, NumberFormat fmt);
  void error(uint32_t row, uint32_t col, uint8_t code) { text(row, col, error_text(code)); }
  // ISO 8601 date-time text: its first 10 characters.
  void iso_date(uint32_t row, uint32_t col, std::string_view s);
  void put(uint32_t row, uint32_t col, CellValue v);

  // The sheet's rows; `value_budget` counts values answered across sheets.
  std::vector<std::vector<CellValue>> finish(uint64_t& value_budget);

 private:
  struct Row {
    uint32_t row;
    std::vector<std::pair<uint32_t, CellValue>> cells;
  };
  bool date1904_;
  uint64_t& cell_budget_;
  // Rows in arrival order; the formats list them top to bottom, so sorting
  // is only needed when one does not.
  std::vector<Row> rows_;
  bool out_of_order_ = false;
};

// The number an RK record holds (xls and xlsb): an integer or a double,
// possibly divided by 100. `integer` tells whether `int_value` holds it exactly.
double rk_value(uint32_t rk, bool& integer, int64_t& int_value);

}  // namespace palvo::workbook::detail
