#include "cells.h"
#include "palvo/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "utf8.h"

namespace palvo::workbook::detail {
namespace {

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civil_from_days(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
}

}  // namespace

NumberFormat classify_builtin_format(uint32_t id) {
  if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58)) {
    return NumberFormat::Date;
  }
  if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return NumberFormat::TimeOfDay;
  return NumberFormat::Plain;
}

NumberFormat classify_format_code(std::string_view code) {
  bool date = false, time = false, month = false;
  for (size_t i = 0; i < code.size(); ++i) {
    char c = code[i];
    if (c == ';') break;  // only the first section decides
    if (c == '"') {
      size_t end = code.find('"', i + 1);
      if (end == std::string_view::npos) break;
      i = end;
      continue;
    }
    if (c == '\\' || c == '_' || c == '*') {
      ++i;
      continue;
    }
    if (c == '[') {
      size_t end = code.find(']', i + 1);
      if (end == std::string_view::npos) break;
      std::string_view inner = code.substr(i + 1, end - i - 1);
      if (!inner.empty()) {
        char first = static_cast<char>(inner[0] | 0x20);
        bool elapsed = (first == 'h' || first == 'm' || first == 's') &&
                       std::all_of(inner.begin(), inner.end(), [&](char x) { return (x | 0x20) == first; });
        if (elapsed) time = true;
      }
      i = end;
      continue;
    }
    switch (c | 0x20) {
      case 'y':
      case 'd':
        date = true;
        break;
      case 'h':
      case 's':
        time = true;
        break;
      case 'm':
        month = true;
        break;
      default:
        break;
    }
  }
  if (date) return NumberFormat::Date;
  if (time) return NumberFormat::TimeOfDay;  // any "m" is minutes then
  if (month) return NumberFormat::Date;
  return NumberFormat::Plain;
}

std::string error_text(uint8_t code) {
  switch (code) {
    case 0x00:
      return "#NULL!";
    case 0x07:
      return "#DIV/0!";
    case 0x0F:
      return "#VALUE!";
    case 0x17:
      return "#REF!";
    case 0x1D:
      return "#NAME?";
    case 0x24:
      return "#NUM!";
    case 0x2A:
      return "#N/A";
    case 0x2B:
      return "#DATA!";
    default:
      return "#N/A";
  }
}

std::optional<std::string> serial_date_text(double serial, bool date1904) {
  if (!std::isfinite(serial)) return std::nullopt;
  double v = date1904 ? serial + 1462 : serial;
  if (v < 60) v += 1;  // the spreadsheet's phantom 29 February 1900
  const double ms = std::round(v * 86'400'000.0);
  if (std::fabs(ms) > 8.64e17) return std::nullopt;  // far beyond any calendar
  const auto total = palvo::numbers::whole_number<int64_t>(ms, palvo::numbers::Round::TowardZero);
  int64_t days = total / 86'400'000;
  if (total % 86'400'000 < 0) --days;
  int64_t y = 0;
  unsigned m = 0, d = 0;
  civil_from_days(days - 25569, y, m, d);  // serial day 25569 is 1970-01-01
  if (y < 0 || y > 9999) return std::nullopt;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(y), m, d);
  return std::string(buf);
}

std::string serial_time_text(double serial) {
  auto secs = palvo::numbers::whole_number<int64_t>(serial * 86'400.0);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                static_cast<int>(secs % 60));
  return std::string(buf);
}

void SheetSink::number(uint32_t row, uint32_t col, double v, NumberFormat fmt) {
  if (fmt == NumberFormat::Plain) {
    if (!std::isfinite(v)) return;  // null
    put(row, col, CellValue(v));
    return;
  }
  if (fmt == NumberFormat::TimeOfDay && v >= 0 && v < 1) {
    // A time of day has no date; answering the 1899 date of its serial value
    // would lose the only thing the cell says.
    put(row, col, CellValue(serial_time_text(v)));
    return;
  }
  if (auto date = serial_date_text(v, date1904_)) {
    put(row, col, CellValue(std::move(*date)));
  } else if (std::isfinite(v)) {
    put(row, col, CellValue(v));
  }
}

void SheetSink::iso_date(uint32_t row, uint32_t col, std::string_view s) {
  // The first 10 characters, not bytes, so that odd input never splits a character.
  std::u32string cps = decode_utf8(s);
  if (cps.size() > 10) cps.resize(10);
  text(row, col, encode_utf8(cps));
}

void SheetSink::put(uint32_t row, uint32_t col, CellValue v) {
  if (std::holds_alternative<std::monostate>(v)) return;
  if (row >= Limits::kRows || col >= Limits::kColumns) throw ReadError("cell outside the sheet's size");
  if (cell_budget_ == 0) throw ReadError("too many cells (more than " + std::to_string(Limits::kCells) + ")");
  --cell_budget_;
  if (rows_.empty() || rows_.back().row != row) {
    if (!rows_.empty() && rows_.back().row > row) out_of_order_ = true;
    rows_.push_back(Row{row, {}});
    if (rows_.size() > 1) rows_.back().cells.reserve(rows_[rows_.size() - 2].cells.size());
  }
  rows_.back().cells.emplace_back(col, std::move(v));
}

std::vector<std::vector<CellValue>> SheetSink::finish(uint64_t& value_budget) {
  if (out_of_order_) {
    std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) { return a.row < b.row; });
    // Join the pieces of a row that arrived in several runs.
    std::vector<Row> joined;
    for (auto& r : rows_) {
      if (!joined.empty() && joined.back().row == r.row) {
        for (auto& c : r.cells) joined.back().cells.push_back(std::move(c));
      } else {
        joined.push_back(std::move(r));
      }
    }
    rows_ = std::move(joined);
  }
  std::vector<std::vector<CellValue>> out;
  out.reserve(rows_.size());
  for (auto& r : rows_) {
    auto& cells = r.cells;
    bool sorted = true;
    for (size_t i = 1; i < cells.size() && sorted; ++i) sorted = cells[i - 1].first < cells[i].first;
    // A cell given twice keeps the later value.
    if (!sorted) {
      std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    uint32_t width = cells.back().first + 1;
    if (width > value_budget) {
      throw ReadError("too many values (more than " + std::to_string(Limits::kValues) + ")");
    }
    value_budget -= width;
    std::vector<CellValue> values(width);
    for (auto& [col, v] : cells) values[col] = std::move(v);
    out.push_back(std::move(values));
    std::vector<std::pair<uint32_t, CellValue>>().swap(cells);  // give the memory back as we go
  }
  rows_.clear();
  return out;
}

double rk_value(uint32_t rk, bool& integer, int64_t& int_value) {
  const bool x100 = (rk & 1) != 0;
  integer = false;
  if ((rk & 2) != 0) {
    auto v = static_cast<int32_t>(rk) >> 2;
    if (!x100) {
      integer = true;
      int_value = v;
      return v;
    }
    return v / 100.0;
  }
  uint64_t bits = uint64_t{rk & 0xFFFFFFFCu} << 32;
  double d;
  std::memcpy(&d, &bits, 8);
  return x100 ? d / 100.0 : d;
}

}  // namespace palvo::workbook::detail
