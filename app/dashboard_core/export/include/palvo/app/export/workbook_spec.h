#pragma once
// The workbook specification the native spreadsheet writer reads: sheets with
// a title block, header row 7, data from row 8, summary stats, an optional
// totals row of sum formulas, the brand palette and the logo URL.

#include "palvo/json.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace palvo::app {

// A formula without its leading "=".
struct ExcelFormula {
  std::string formula;
  friend bool operator==(const ExcelFormula&, const ExcelFormula&) = default;
};

// An empty cell, a number, a text or a formula.
using SheetCell = std::variant<std::monostate, double, std::string, ExcelFormula>;

struct ColumnSpec {
  std::string header;
  double width = 20;
  std::optional<std::string> num_fmt;
};

struct StatSpec {
  std::string label;
  std::variant<double, std::string> value;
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
  std::vector<std::vector<SheetCell>> rows;
  std::optional<std::vector<SheetCell>> totals_row;
};

struct WorkbookSpec {
  std::string creator = "Palvo";
  std::optional<std::string> logo_url;
  std::vector<SheetSpec> sheets;

  // Keys in the writer's order. Throws std::domain_error for a number JSON
  // cannot carry (not-a-number, infinities).
  palvo::json::Value to_json() const;
  // The text of to_json(), byte for byte, written straight from the
  // specification: what the writer reads, without building and freeing the
  // tree of every cell on the way. Throws as to_json() does.
  std::string to_json_text() const;
};

}  // namespace palvo::app
