/*
 * Turns the bytes of a spreadsheet into rows of cell values, and those into JSON. read_sheets
 * tries the openers in a fixed order and stays with the first that returns a workbook; each sheet
 * is then streamed into a sink of its own, which yields the finished rows. sheets_to_json writes
 * the result by hand into one string. xlsx_read joins the two steps and turns both reported
 * failures and stray exceptions into error results.
 */
#include "palvo/workbook/reader.h"
#include "palvo/numbers.h"

#include <charconv>
#include <cmath>

#include "formats.h"
#include "utf8.h"

namespace palvo::workbook {
namespace {

constexpr const char* kUnknownFormat = "Cannot detect file format";

// Text from a workbook is not checked for valid UTF-8 by the parsers; the
// answer must be, so malformed bytes become U+FFFD.
void write_text(std::string& out, const std::string& s) {
  if (json::is_valid_utf8(s)) {
    json::write_string(out, s);
  } else {
    json::write_string(out, detail::encode_utf8(detail::decode_utf8(s)));
  }
}

// The case numbers are the positions of the alternatives in CellValue, so reordering that variant
// would make std::get throw here.
void write_cell(std::string& out, const CellValue& v) {
  switch (v.index()) {
    case 0:
      out += "null";
      break;
    case 1:
      out += std::get<bool>(v) ? "true" : "false";
      break;
    case 2:
      out += std::to_string(std::get<int64_t>(v));
      break;
    case 3: {
      double d = std::get<double>(v);
      // JSON has no notation for infinity or NaN.
      if (!std::isfinite(d)) {
        out += "null";
      } else if (d == std::trunc(d) && std::fabs(d) < 9007199254740992.0) {
        // A whole value below 2^53 is printed without a fraction or exponent, so 3.0 becomes 3.
        // From 2^53 on, doubles no longer represent every integer, and the general number writer
        // takes over.
        out += std::to_string(palvo::numbers::whole_number<int64_t>(d, palvo::numbers::Round::TowardZero));
      } else {
        json::write_to(out, json::Value(d));
      }
      break;
    }
    default:
      write_text(out, std::get<std::string>(v));
      break;
  }
}

}  // namespace

std::variant<std::vector<SheetRows>, XlsxFailure> read_sheets(std::span<const uint8_t> input) {
  // Checked before the copy below, so an oversized input is never duplicated. The shift by 20
  // turns bytes into MiB.
  if (input.size() > detail::Limits::kFileBytes) {
    return XlsxFailure::file("File too large: more than " + std::to_string(detail::Limits::kFileBytes >> 20) + " MiB");
  }
  // The reader works on a buffer of its own, whatever the caller does with theirs.
  const std::vector<uint8_t> bytes(input.begin(), input.end());
  struct Format {
    const char* prefix;
    std::unique_ptr<detail::OpenedWorkbook> (*open)(std::span<const uint8_t>);
  };
  // The order decides which format wins, and the prefix labels errors met after opening.
  static const Format kFormats[] = {
      {"Xls error: ", detail::open_xls},
      {"Xlsx error: ", detail::open_xlsx},
      {"Xlsb error: ", detail::open_xlsb},
      {"Ods error: ", detail::open_ods},
  };
  for (const auto& format : kFormats) {
    std::unique_ptr<detail::OpenedWorkbook> wb;
    try {
      wb = format.open(bytes);
    } catch (const detail::ReadError&) {
      // An opener that throws is treated like one that returns null, and the next format gets its
      // turn.
      wb.reset();
    }
    if (!wb) continue;
    try {
      std::vector<SheetRows> sheets;
      uint64_t cells = detail::Limits::kCells;
      uint64_t values = detail::Limits::kValues;
      for (size_t i = 0; i < wb->sheet_names().size(); ++i) {
        detail::SheetSink sink(wb->date1904(), cells);
        wb->read_sheet(i, sink);
        sheets.push_back(SheetRows{wb->sheet_names()[i], sink.finish(values)});
      }
      return sheets;
    } catch (const detail::ReadError& e) {
      // Once a workbook has opened, an error is final: no other format is tried, and sheets
      // already read are dropped.
      return XlsxFailure::file(std::string(format.prefix) + e.what());
    }
  }
  return XlsxFailure::file(kUnknownFormat);
}

// Produces, for example, [{"name":"A","rows":[[1,null],["x"]]}]. Rows are written at their stored
// length, so they may differ in width.
std::string sheets_to_json(const std::vector<SheetRows>& sheets) {
  std::string out = "[";
  for (size_t s = 0; s < sheets.size(); ++s) {
    if (s > 0) out += ',';
    out += "{\"name\":";
    write_text(out, sheets[s].name);
    out += ",\"rows\":[";
    for (size_t r = 0; r < sheets[s].rows.size(); ++r) {
      if (r > 0) out += ',';
      out += '[';
      const auto& row = sheets[s].rows[r];
      for (size_t c = 0; c < row.size(); ++c) {
        if (c > 0) out += ',';
        write_cell(out, row[c]);
      }
      out += ']';
    }
    out += "]}";
  }
  out += ']';
  return out;
}

Result<std::string> xlsx_read(std::span<const uint8_t> bytes) {
  try {
    auto read = read_sheets(bytes);
    // Expected failures arrive as a value. The catch below is for the rest, such as running out of
    // memory.
    if (auto* f = std::get_if<XlsxFailure>(&read)) return to_error(*f);
    return sheets_to_json(std::get<std::vector<SheetRows>>(read));
  } catch (const std::exception& e) {
    return CoreError::internal(std::string("workbook reader failed: ") + e.what());
  }
}

}  // namespace palvo::workbook
