#pragma once
// The JSON workbook specification that describes one styled export: author,
// colours, reading direction and the sheets with their title block, figures,
// columns, rows and totals. Reading is lenient about absent and unknown keys
// and strict about types; every record may also be written as a JSON array of
// its values in key order.
//
// Plain values, no shared state: safe to use from any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "palvo/json.h"

namespace palvo::workbook {

struct Palette {
  std::string brand = "FF0D6273";
  std::string accent = "FF2E94A6";
  std::string white = "FFFFFFFF";
  std::string zebra = "FFEDF2F3";
  std::string text = "FF14181E";
  std::string muted = "FF76828B";
};

struct ColumnSpec {
  std::string header;
  std::optional<double> width;         // nullopt: 20 character units
  std::optional<std::string> num_fmt;  // nullopt or empty: no number format
};

struct StatSpec {
  std::string label;
  json::Value value;  // a cell value
  std::string from_col;
  std::string to_col;
  std::optional<std::string> num_fmt;
};

struct SheetSpec {
  std::string name;
  std::string title;
  std::string subtitle;
  std::vector<ColumnSpec> columns;
  std::vector<double> padding_widths;
  std::vector<StatSpec> stats;
  std::vector<std::vector<json::Value>> rows;
  std::optional<std::vector<json::Value>> totals_row;
  uint32_t header_row = 7;
  uint32_t first_data_row = 8;
};

struct WorkbookSpec {
  std::optional<std::string> creator;  // nullopt: "Palvo"
  Palette palette;
  bool rtl = false;
  std::vector<SheetSpec> sheets;
};

// Reads the specification text. On failure answers the reader's message, which
// names the line and column where reading stopped.
std::variant<WorkbookSpec, std::string> parse_workbook_spec(std::string_view text);

}  // namespace palvo::workbook
