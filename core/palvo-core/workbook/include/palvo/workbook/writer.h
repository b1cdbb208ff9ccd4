#pragma once
// The styled xlsx writer behind every spreadsheet export, and the failure type
// shared with the workbook reader.
//
// Every function here is reentrant: a call owns all it builds and calls share
// nothing, so several may run at once on different threads.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "palvo/core_error.h"
#include "palvo/json.h"
#include "palvo/workbook/spec.h"

namespace palvo::workbook {

// Why a workbook operation failed.
struct XlsxFailure {
  enum class Kind : uint8_t {
    Spec,    // the specification cannot be laid out
    Writer,  // the xlsx writer refused an operation (its own text)
    File,    // a workbook cannot be read
  };
  Kind kind;
  std::string message;

  static XlsxFailure spec(std::string m) { return {Kind::Spec, std::move(m)}; }
  static XlsxFailure writer(std::string m) { return {Kind::Writer, std::move(m)}; }
  static XlsxFailure file(std::string m) { return {Kind::File, std::move(m)}; }
  friend bool operator==(const XlsxFailure&, const XlsxFailure&) = default;
};

// Spec -> Validation "spec", Writer -> Internal, File -> Validation "file".
CoreError to_error(const XlsxFailure& failure);

using Bytes = std::vector<uint8_t>;

// Bridge function 79. `spec` is the JSON workbook specification, `logo` the
// logo image bytes as downloaded (any common image format) or nothing. Answers
// the bytes of the xlsx file, or Validation "spec" / Internal. Never throws.
Result<Bytes> xlsx_write(std::string_view spec, const std::optional<Bytes>& logo);

// Lays out and writes the whole workbook. Nothing is left on disk whatever the
// outcome (the writer library needs a file: it works in a private directory).
std::variant<Bytes, XlsxFailure> write_workbook(const WorkbookSpec& spec, const std::optional<Bytes>& logo);

// A palette colour ("FF0D6273", "#0d6273", "0D6273") as 0xRRGGBB.
std::variant<uint32_t, XlsxFailure> color(std::string_view text);
// Column letters ("A" -> 0, "AA" -> 26); nothing for anything else.
std::optional<uint32_t> col_index(std::string_view text);
// Cached result of SUM(<col><row>:<col><row>) over the data rows, as decimal text.
std::optional<std::string> sum_result(std::string_view formula, const std::vector<std::vector<json::Value>>& rows,
                                      uint32_t first_data_row);
// The sheet name a sheet at 1-based position `position` gets, given the names
// already taken in this workbook: forbidden characters removed, at most 31
// UTF-16 units, unique without regard to letter case.
std::string sheet_name(std::string_view requested, size_t position, const std::vector<std::string>& taken);

}  // namespace palvo::workbook
