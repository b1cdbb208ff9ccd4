/*
 * Builds an xlsx file in memory from a workbook spec and an optional logo, using libxlsxwriter.
 * xlsx_write parses the spec text and hands it to write_workbook, which checks the palette,
 * prepares the logo, and lets one SheetBuilder per sheet lay out title, stats, headings, data and
 * totals. Formats and the record of written numbers are shared by all sheets of the workbook. The
 * library writes to a file in a scratch directory; after it is closed, its number texts are
 * rewritten and the bytes are read back. Failures travel as XlsxFailure values and become a
 * CoreError at the outer edge.
 */
#include "palvo/workbook/writer.h"
#include "palvo/numbers.h"

#include <locale.h>
#include <stdlib.h>
#include <unistd.h>
#include <wctype.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <system_error>

#include "image.h"
#include "palvo/utf8.h"
#include "number_texts.h"
#include "utf8.h"

namespace palvo::workbook {
namespace {

// Compared with zero-based rows, so 1048575 is the last row accepted.
constexpr uint32_t kMaxRows = 1048576;
constexpr size_t kMaxCellText = 32767;  // characters in one cell
constexpr double kDefaultWidth = 20;
constexpr double kPaddingWidth = 18;
// The title and subtitle are merged across the laid-out columns, so this also guarantees that a
// sheet without columns has a range to merge and a first width for the logo.
constexpr size_t kMinLaidOutColumns = 6;

// Texts as received, quoted with backslash escapes so that control characters
// and quotes stay visible in a message.
std::string debug_quoted(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

// ASCII only and independent of the locale, unlike isspace.
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The result points into the caller's text and lives no longer than it does.
std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The library writes every real (values, widths, heights, margins, cached
// sums) with snprintf, which follows the C library's numeric locale: under
// de_DE that is "12,5", which no spreadsheet reads as twelve and a half. For
// the time of one write the calling thread alone works in the "C" locale; the
// process's locale, which other threads read, stays as the host set it.
class ThreadCLocale {
 public:
  ThreadCLocale() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
    // uselocale returns the locale the thread had, which the destructor needs to put back.
    if (c_ != static_cast<locale_t>(nullptr)) previous_ = uselocale(c_);
  }
  ~ThreadCLocale() {
    if (c_ == static_cast<locale_t>(nullptr)) return;
    // The old locale goes back first, because a locale still in use by the thread must not be
    // freed.
    uselocale(previous_);
    freelocale(c_);
  }
  ThreadCLocale(const ThreadCLocale&) = delete;
  ThreadCLocale& operator=(const ThreadCLocale&) = delete;
  bool ok() const { return c_ != static_cast<locale_t>(nullptr); }

 private:
  locale_t c_;
  locale_t previous_ = static_cast<locale_t>(nullptr);
};

// Shortest decimal text without exponent that reads back to the same value.
std::string decimal_text(double v) {
  // Fixed notation can be long: the largest double has 309 digits before the point, and the
  // smallest ones need over 300 zeros after it.
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

std::optional<double> sum_value(std::string_view formula, const std::vector<std::vector<json::Value>>& rows,
                                uint32_t first_data_row) {
  // Computes the result of a plain one-column sum such as "=SUM(C5:C9)". Any other formula gives
  // nullopt, which means "not computed here" and is not an error.
  std::string_view f = trim(formula);
  while (!f.empty() && f.front() == '=') f.remove_prefix(1);
  if (f.size() <= 4 || f.substr(0, 4) != "SUM(" || f.back() != ')') return std::nullopt;
  // Drops the four characters of "SUM(" and the closing bracket: "SUM(C5:C9)" has 10 characters,
  // and 10 - 5 leaves "C5:C9".
  std::string_view range = f.substr(4, f.size() - 5);
  size_t colon = range.find(':');
  if (colon == std::string_view::npos) return std::nullopt;

  struct Ref {
    uint32_t col;
    uint32_t row;
  };
  auto reference = [](std::string_view side) -> std::optional<Ref> {
    // Splits a reference at its first digit: "C12" gives the letters "C" and the number "12", so
    // column 2 and row 12. An absolute "$C$12" leaves "$C$" as the letters, which col_index
    // refuses.
    size_t digit = 0;
    while (digit < side.size() && !(side[digit] >= '0' && side[digit] <= '9')) ++digit;
    if (digit == side.size()) return std::nullopt;
    auto col = col_index(side.substr(0, digit));
    if (!col) return std::nullopt;
    std::string_view number = side.substr(digit);
    uint32_t row = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), row);
    // The whole tail has to be one number that fits 32 bits; "C5x" is not a reference.
    if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return Ref{*col, row};
  };
  auto a = reference(range.substr(0, colon));
  auto b = reference(range.substr(colon + 1));
  // The columns must match, as the loop below adds up a single column.
  if (!a || !b || a->col != b->col) return std::nullopt;

  double sum = 0;
  // The most decimals a summed value is written with: the exact sum has no
  // more, so the sum is rounded to them (2431.88 + 6657 adds up to
  // 9088.880000000001 in binary; the sheet reads 9088.88).
  int places = 0;
  bool decimals = true;
  // Only rows that hold data can add anything: walk those, however wide the range.
  const uint64_t data_end = uint64_t{first_data_row} + rows.size();
  // Rows are counted from 1 here, like in the formula. With first_data_row 7 and three rows,
  // SUM(B7:B100) runs from 7 up to but not including min(101, 10) = 10. The 64-bit arithmetic
  // keeps the + 1 from wrapping at the largest row number.
  const uint64_t from = std::max<uint64_t>(a->row, first_data_row);
  const uint64_t to = std::min<uint64_t>(uint64_t{b->row} + 1, data_end);
  for (uint64_t r = from; r < to; ++r) {
    const auto& row = rows[static_cast<size_t>(r - first_data_row)];
    // Rows may be shorter than the column asked for, and texts, blanks and booleans add nothing to
    // the sum.
    if (a->col >= row.size() || !row[a->col].is_number()) continue;
    const double x = *row[a->col].as_double();
    sum += x;
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, x);
    const std::string_view shortest(text, ec == std::errc() ? static_cast<size_t>(end - text) : 0);
    // An exponent form does not show its number of decimals directly, so one such value turns
    // rounding off for the whole sum.
    if (shortest.empty() || shortest.find_first_of("eE") != std::string_view::npos) {
      decimals = false;
    } else if (const size_t dot = shortest.find('.'); dot != std::string_view::npos) {
      // In "2431.88" the point is at 4 of 7 characters, so 7 - 4 - 1 = 2 places.
      places = std::max(places, static_cast<int>(shortest.size() - dot - 1));
    }
  }
  // A double carries between 15 and 17 significant digits, so from 1e15 on there is little left
  // behind the point to round.
  if (decimals && std::isfinite(sum) && std::fabs(sum) < 1e15) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, sum, std::chars_format::fixed, places);
    // Printing with `places` decimals and reading the text back gives the double nearest to that
    // decimal. If either step fails, the unrounded sum is returned.
    double rounded = sum;
    if (ec == std::errc() && std::from_chars(text, end, rounded).ec == std::errc()) return rounded;
  }
  return sum;
}

// ---- The xlsx writer library, wrapped ---------------------------------------

std::string lxw_text(lxw_error e) {
  return lxw_strerror(e);
}

// A private directory (mode 0700) removed with its content on every path.
class ScratchDir {
 public:
  ScratchDir() {
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string templ = (base / "palvo-xlsx-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself. On failure `path_` stays empty, which is what
    // ok() tests and what keeps the destructor from removing anything.
    if (::mkdtemp(templ.data()) != nullptr) path_ = templ;
  }
  ~ScratchDir() {
    if (!path_.empty()) {
      // The overload with an error code does not report failure by throwing, which matters in a
      // destructor.
      std::error_code ec;
      std::filesystem::remove_all(path_, ec);
    }
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  bool ok() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Each colour is 0xRRGGBB, the form `color` returns and the library expects.
struct Colors {
  uint32_t brand, accent, white, zebra, text, muted;
};

struct Logo {
  Bytes bytes;
  detail::ImageInfo info;
  double scale = 0;  // 0: the writer's default scale
};

// An absent, empty or unreadable logo gives nullopt, and the workbook is then written without one
// instead of failing. Bytes that cannot be embedded as they are get a second chance as WebP
// converted to PNG.
std::optional<Logo> prepare_logo(const std::optional<Bytes>& bytes) {
  if (!bytes || bytes->empty()) return std::nullopt;
  Logo logo;
  if (auto info = detail::embeddable_image_info(*bytes)) {
    logo.bytes = *bytes;
    logo.info = *info;
  } else if (auto png = detail::webp_to_png(*bytes)) {
    auto png_info = detail::embeddable_image_info(*png);
    if (!png_info) return std::nullopt;
    logo.bytes = std::move(*png);
    logo.info = *png_info;
  } else {
    return std::nullopt;
  }
  const double w = logo.info.width, h = logo.info.height;
  const double r = w / h;
  double box_w = 0, box_h = 0;
  // Fits the picture into 150 by 52 pixels, keeping its proportions. A 600 by 100 picture has r =
  // 6, and 150 / 6 = 25 fits, so the box is 150 by 25. A square one would be 150 high, so it
  // becomes 52 by 52. Smaller pictures are enlarged the same way.
  if (150.0 / r > 52.0) {
    box_w = std::round(52.0 * r);
    box_h = 52;
  } else {
    box_w = 150;
    box_h = std::round(150.0 / r);
  }
  // A very thin picture can round to a zero side: 1 by 200 gives round(0.26) = 0. The scale then
  // stays 0, meaning the default.
  if (box_w != 0 && box_h != 0) {
    // The library itself sizes a picture by 96 / dpi, so the scale has to cancel that. For 200
    // pixels at 192 dpi and a box of 52, 52 / 200 * 2 = 0.52, and 200 * 0.52 * 96 / 192 is 52
    // again. The smaller of the two scales keeps both sides in the box.
    double s = std::min(box_w / w * (logo.info.x_dpi / 96.0), box_h / h * (logo.info.y_dpi / 96.0));
    if (s > 0) logo.scale = s;
  }
  return logo;
}

// Both corners belong to the range, so two ranges that share a single cell overlap.
struct Rect {
  uint32_t r1, c1, r2, c2;
  bool overlaps(const Rect& o) const { return r1 <= o.r2 && o.r1 <= r2 && c1 <= o.c2 && o.c1 <= c2; }
};

// Lays out one sheet. A builder is meant for a single `build` call, since the worksheet and the
// list of merged ranges belong to that sheet, while the formats and noted numbers it refers to are
// the workbook's and outlive it.
class SheetBuilder {
 public:
  SheetBuilder(lxw_workbook* wb, const Colors& colors, const WorkbookSpec& spec, const std::optional<Logo>& logo,
               std::map<std::string, lxw_format*>& formats, detail::NumberTexts& numbers)
      : wb_(wb), colors_(colors), spec_(spec), logo_(logo), formats_(formats), numbers_(numbers) {}

  std::optional<XlsxFailure> build(const SheetSpec& sheet, size_t position, std::vector<std::string>& names) {
    // `position` counts from 1 and serves a sheet without a usable name. `names` holds the names
    // already taken.
    std::string name = sheet_name(sheet.name, position, names);
    if (lxw_error e = workbook_validate_sheet_name(wb_, name.c_str()); e != LXW_NO_ERROR) {
      return XlsxFailure::writer(lxw_text(e));
    }
    ws_ = workbook_add_worksheet(wb_, name.c_str());
    if (ws_ == nullptr) return XlsxFailure::writer("cannot add the worksheet");
    // Later sheets must see the name actually used, after cleaning and numbering, not the one
    // requested.
    names.push_back(name);

    // Both rows count from 1. The test also protects the subtractions of 1 below, which would wrap
    // for an unsigned 0.
    if (!(sheet.header_row >= 1 && sheet.header_row < sheet.first_data_row)) {
      return XlsxFailure::spec("header row " + std::to_string(sheet.header_row) + " / first data row " +
                               std::to_string(sheet.first_data_row));
    }
    worksheet_set_landscape(ws_);
    // One page wide and, with 0, as many pages tall as the rows need.
    worksheet_fit_to_pages(ws_, 1, 0);
    // The library does not check the frozen row against the sheet's size.
    if (sheet.first_data_row > kMaxRows) return XlsxFailure::writer(lxw_text(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE));
    // Freezes everything above the data: a first data row of 8 keeps the seven rows 0 to 6 in
    // place.
    worksheet_freeze_panes(ws_, static_cast<lxw_row_t>(sheet.first_data_row - 1), 0);
    if (spec_.rtl) worksheet_right_to_left(ws_);

    std::vector<double> widths;
    // Widths are laid side by side: the columns, then the padding, then fillers up to six. Three
    // columns and one padding width get two fillers of 18.
    for (const auto& c : sheet.columns) widths.push_back(c.width.value_or(kDefaultWidth));
    for (double w : sheet.padding_widths) widths.push_back(w);
    while (widths.size() < kMinLaidOutColumns) widths.push_back(kPaddingWidth);
    const auto n = static_cast<uint32_t>(std::min<size_t>(widths.size(), UINT32_MAX));
    for (uint32_t i = 0; i < n; ++i) {
      if (i >= LXW_COL_MAX) return XlsxFailure::writer(lxw_text(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE));
      if (auto f = check(
              worksheet_set_column(ws_, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i), widths[i], nullptr))) {
        return f;
      }
    }

    // The top of the sheet is fixed, in zero-based rows: 0 title, 1 subtitle, 2 a thin gap, 3 stat
    // labels, 4 stat values, 5 another gap.
    if (auto f = check(worksheet_set_row_pixels(ws_, 0, 80, nullptr))) return f;
    if (auto f = merge(0, 0, 0, n - 1, sheet.title, title_format())) return f;
    if (logo_) insert_logo(widths[0]);
    if (auto f = merge(1, 0, 1, n - 1, sheet.subtitle, subtitle_format())) return f;
    if (auto f = check(worksheet_set_row_pixels(ws_, 2, 8, nullptr))) return f;

    for (const auto& stat : sheet.stats) {
      auto from = col_index(stat.from_col);
      auto to = col_index(stat.to_col);
      if (!from || !to) {
        return XlsxFailure::spec("stat columns " + debug_quoted(stat.from_col) + ".." + debug_quoted(stat.to_col));
      }
      // The two columns may come in either order, so "F" to "D" covers the same cells as "D" to
      // "F".
      uint32_t lo = std::min(*from, *to), hi = std::max(*from, *to);
      lxw_format* value_fmt = figure_value_format(stat.num_fmt);
      if (lo < hi) {
        if (auto f = merge(3, lo, 3, hi, stat.label, figure_label_format())) return f;
        // The library's merge takes a text only, so the range is merged empty and write_value then
        // overwrites its first cell. This order lets a number stay a number.
        if (auto f = merge(4, lo, 4, hi, "", value_fmt)) return f;
      } else {
        // A single cell cannot be merged; the library refuses such a range.
        if (auto f = write_text(3, lo, stat.label, figure_label_format())) return f;
      }
      if (auto f = write_value(4, lo, stat.value, value_fmt)) return f;
    }
    if (auto f = check(worksheet_set_row_pixels(ws_, 5, 8, nullptr))) return f;

    const uint32_t header = sheet.header_row - 1;
    if (auto f = check(worksheet_set_row_pixels(ws_, header, 35, nullptr))) return f;
    for (size_t i = 0; i < sheet.columns.size(); ++i) {
      if (auto f = write_text(header, i, sheet.columns[i].header, heading_format())) return f;
    }

    static const json::Value kNull;
    // The two fills of each column's data format, looked up once per sheet.
    std::vector<lxw_format*> zebra_formats, white_formats;
    // Looking a format up builds a string key, which would be wasteful for every cell of a large
    // sheet.
    for (const auto& c : sheet.columns) {
      zebra_formats.push_back(data_format(true, c.num_fmt));
      white_formats.push_back(data_format(false, c.num_fmt));
    }
    const uint32_t first = sheet.first_data_row - 1;
    for (size_t k = 0; k < sheet.rows.size(); ++k) {
      // 64 bits, so that a huge first row plus many rows cannot wrap round to a valid row number.
      uint64_t row = uint64_t{first} + k;
      if (row >= kMaxRows) return XlsxFailure::writer(lxw_text(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE));
      if (auto f = check(worksheet_set_row_pixels(ws_, static_cast<lxw_row_t>(row), 27, nullptr))) return f;
      const auto& values = sheet.rows[k];
      for (size_t i = 0; i < sheet.columns.size(); ++i) {
        // Missing cells at the end of a short row are written as blanks, so they still get their
        // fill. Values beyond the last column are not written.
        const json::Value& v = i < values.size() ? values[i] : kNull;
        if (auto f = write_value(static_cast<uint32_t>(row), i, v, k % 2 == 0 ? zebra_formats[i] : white_formats[i])) {
          return f;
        }
      }
    }

    if (sheet.totals_row) {
      // Directly below the last data row: with first data row 7 and three rows this is 6 + 3 = 9,
      // shown as row 10.
      uint64_t row = uint64_t{first} + sheet.rows.size();
      if (row >= kMaxRows) return XlsxFailure::writer(lxw_text(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE));
      const auto r = static_cast<lxw_row_t>(row);
      if (auto f = check(worksheet_set_row_pixels(ws_, r, 32, nullptr))) return f;
      for (size_t i = 0; i < sheet.columns.size(); ++i) {
        const json::Value& v = i < sheet.totals_row->size() ? (*sheet.totals_row)[i] : kNull;
        lxw_format* fmt = totals_format(sheet.columns[i].num_fmt);
        // An object whose "formula" member is a string becomes a live formula. Any other value,
        // including an object without one, is written like a data cell.
        const json::Value* formula = v.is_object() ? v.find("formula") : nullptr;
        if (formula != nullptr && formula->is_string()) {
          if (i >= LXW_COL_MAX) return XlsxFailure::writer(lxw_text(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE));
          auto col = static_cast<lxw_col_t>(i);
          lxw_error e;
          if (auto sum = sum_value(formula->text(), sheet.rows, sheet.first_data_row)) {
            numbers_.note(*sum);
            // The computed sum is stored as the cell's cached result, which programs that do not
            // recalculate display. Without a value the library stores 0.
            e = worksheet_write_formula_num(ws_, r, col, formula->text().c_str(), fmt, *sum);
          } else {
            e = worksheet_write_formula(ws_, r, col, formula->text().c_str(), fmt);
          }
          if (auto f = check(e)) return f;
        } else if (auto f = write_value(r, i, v, fmt)) {
          return f;
        }
      }
    }
    return std::nullopt;
  }

 private:
  static std::optional<XlsxFailure> check(lxw_error e) {
    if (e == LXW_NO_ERROR) return std::nullopt;
    return XlsxFailure::writer(lxw_text(e));
  }

  std::optional<XlsxFailure> merge(uint32_t r1, uint32_t c1, uint32_t r2, uint32_t c2, const std::string& text,
                                   lxw_format* fmt) {
    if (c2 >= LXW_COL_MAX || r2 >= kMaxRows)
      return XlsxFailure::writer(lxw_text(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE));
    // The library writes overlapping merges without complaint, which leaves a
    // file that spreadsheet programs offer to repair.
    Rect rect{r1, c1, r2, c2};
    // Compares with all earlier merges of the sheet, which is cheap as merges come just from the
    // title, the subtitle and the stats.
    for (const auto& m : merged_) {
      if (m.overlaps(rect)) return XlsxFailure::writer("Merged range overlaps an existing merged range.");
    }
    merged_.push_back(rect);
    // Escaping comes before the length test because the escaped text is what the cell holds: an
    // "_x0041_" counts as 13 characters, not 7.
    const std::string held = detail::escape_xstring(text);
    // Nor does it check the length of a merged range's text, which it would drop.
    if (detail::decode_utf8(held).size() > kMaxCellText)
      return XlsxFailure::writer(lxw_text(LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED));
    return check(
        worksheet_merge_range(ws_, r1, static_cast<lxw_col_t>(c1), r2, static_cast<lxw_col_t>(c2), held.c_str(), fmt));
  }

  std::optional<XlsxFailure> write_text(uint32_t row, size_t col, const std::string& text, lxw_format* fmt) {
    // Has to come before the cast, as lxw_col_t is narrower than size_t and a large index would be
    // cut to a valid one.
    if (col >= LXW_COL_MAX) return XlsxFailure::writer(lxw_text(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE));
    return check(worksheet_write_string(ws_, row, static_cast<lxw_col_t>(col), detail::escape_xstring(text).c_str(), fmt));
  }

  std::optional<XlsxFailure> write_value(uint32_t row, size_t col, const json::Value& v, lxw_format* fmt) {
    if (col >= LXW_COL_MAX) return XlsxFailure::writer(lxw_text(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE));
    auto c = static_cast<lxw_col_t>(col);
    switch (v.type()) {
      case json::Value::Type::Null:
        // A blank is still written, because it carries the format; skipping it would leave a hole
        // in the row's fill.
        return check(worksheet_write_blank(ws_, row, c, fmt));
      case json::Value::Type::Bool:
        // Booleans go in as the lower-case texts "true" and "false", not as spreadsheet booleans.
        return check(worksheet_write_string(ws_, row, c, v.as_bool() ? "true" : "false", fmt));
      case json::Value::Type::Number:
        // Every number written is also noted, for rewrite_number_texts to use once the file is
        // closed.
        numbers_.note(*v.as_double());
        return check(worksheet_write_number(ws_, row, c, *v.as_double(), fmt));
      case json::Value::Type::String:
        return check(worksheet_write_string(ws_, row, c, detail::escape_xstring(v.text()).c_str(), fmt));
      default:
        // Arrays and objects have no cell type of their own and are shown as their JSON text.
        return check(worksheet_write_string(ws_, row, c, detail::escape_xstring(json::write(v)).c_str(), fmt));
    }
  }

  void insert_logo(double first_width) {
    lxw_image_options opts{};
    // Shifts the logo by a fifth of the first column's width, taking a character as 7 pixels plus
    // 5 of margin. Width 20 gives 145 pixels and an offset of 29. The clamp below keeps an extreme
    // width within the range of the integer offset.
    double x = std::round(0.2 * (7.0 * first_width + 5.0));
    opts.x_offset = palvo::numbers::whole_number<int32_t>(std::clamp(x, 0.0, 1.0e6));
    opts.y_offset = 24;
    if (logo_->scale > 0) {
      opts.x_scale = logo_->scale;
      opts.y_scale = logo_->scale;
    }
    // The picture moves with its cells but keeps its size when they are resized.
    opts.object_position = LXW_OBJECT_MOVE_DONT_SIZE;
    // Our header check already vouched for the type; should the library still
    // refuse the bytes, the sheet goes without a logo like any unreadable one.
    (void)worksheet_insert_image_buffer_opt(ws_, 0, 0, logo_->bytes.data(), logo_->bytes.size(), &opts);
  }

  // Each distinct format is made once per workbook and reused by every cell.
  lxw_format* format(const std::string& key, const std::function<void(lxw_format*)>& setup) {
    // `setup` runs on the first use of a key only, so everything that varies between two formats
    // must be part of the key. The palette need not be, since it is the same for the whole
    // workbook.
    auto it = formats_.find(key);
    if (it != formats_.end()) return it->second;
    lxw_format* f = workbook_add_format(wb_);
    format_set_font_name(f, "Calibri");
    setup(f);
    formats_.emplace(key, f);
    return f;
  }
  static void num_fmt(lxw_format* f, const std::optional<std::string>& code) {
    if (code && !code->empty()) format_set_num_format(f, code->c_str());
  }
  // No code and an empty code share a key, matching num_fmt, which leaves the default number
  // format for both.
  static std::string fmt_key(const std::optional<std::string>& code) { return code ? *code : std::string(); }

  lxw_format* title_format() {
    return format("title", [&](lxw_format* f) {
      format_set_font_size(f, 16);
      format_set_bold(f);
      format_set_font_color(f, colors_.brand);
      // Horizontal and vertical alignment are separate settings in the library, so the later align
      // call does not undo this one.
      format_set_align(f, LXW_ALIGN_RIGHT);
      format_set_indent(f, 2);
      format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    });
  }
  lxw_format* subtitle_format() {
    return format("subtitle", [&](lxw_format* f) {
      format_set_font_size(f, 9);
      format_set_font_color(f, colors_.muted);
      format_set_align(f, LXW_ALIGN_CENTER);
      format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    });
  }
  lxw_format* figure_label_format() {
    return format("label", [&](lxw_format* f) {
      format_set_font_size(f, 8);
      format_set_font_color(f, colors_.muted);
      format_set_align(f, LXW_ALIGN_CENTER);
    });
  }
  lxw_format* figure_value_format(const std::optional<std::string>& code) {
    // The separator character keeps the kind of format apart from the number format code, so two
    // kinds cannot end up with the same key.
    return format("value\x1f" + fmt_key(code), [&](lxw_format* f) {
      format_set_font_size(f, 12);
      format_set_bold(f);
      format_set_font_color(f, colors_.accent);
      format_set_align(f, LXW_ALIGN_CENTER);
      num_fmt(f, code);
    });
  }
  lxw_format* heading_format() {
    return format("heading", [&](lxw_format* f) {
      format_set_font_size(f, 10);
      format_set_bold(f);
      format_set_font_color(f, colors_.white);
      // With a solid pattern and no foreground colour set, the background colour is what fills the
      // cell.
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, colors_.brand);
      format_set_align(f, LXW_ALIGN_CENTER);
      format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    });
  }
  lxw_format* data_format(bool zebra, const std::optional<std::string>& code) {
    return format(std::string(zebra ? "data-z\x1f" : "data-w\x1f") + fmt_key(code), [&](lxw_format* f) {
      format_set_font_size(f, 10);
      format_set_font_color(f, colors_.text);
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, zebra ? colors_.zebra : colors_.white);
      format_set_align(f, LXW_ALIGN_CENTER);
      format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
      num_fmt(f, code);
    });
  }
  lxw_format* totals_format(const std::optional<std::string>& code) {
    return format("totals\x1f" + fmt_key(code), [&](lxw_format* f) {
      format_set_font_size(f, 10);
      format_set_bold(f);
      format_set_font_color(f, colors_.white);
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, colors_.brand);
      format_set_align(f, LXW_ALIGN_CENTER);
      format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
      num_fmt(f, code);
    });
  }

  // Not owned: write_workbook closes or frees it, and the worksheets and formats go with it.
  lxw_workbook* wb_;
  const Colors& colors_;
  const WorkbookSpec& spec_;
  const std::optional<Logo>& logo_;
  std::map<std::string, lxw_format*>& formats_;
  detail::NumberTexts& numbers_;
  // Null until `build` has added the worksheet; the writing helpers rely on it being set.
  lxw_worksheet* ws_ = nullptr;
  std::vector<Rect> merged_;
};

// ---- Sheet names -----------------------------------------------------------

locale_t utf8_locale() {
  // Made once, on first use, and kept for the life of the process. It covers character classes
  // only and stays null on a system without "C.UTF-8".
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return l;
  }();
  return loc;
}

char32_t fold(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  locale_t loc = utf8_locale();
  if (loc == static_cast<locale_t>(nullptr)) return c;
  auto w = static_cast<wint_t>(c);
  // Going up and then down joins letters that share a capital: final sigma and ordinary sigma both
  // become the ordinary one. Without the locale, letters outside ASCII are compared as they are.
  return static_cast<char32_t>(towlower_l(towupper_l(w, loc), loc));
}

bool white_space(char32_t c) {
  if (c < 0x80) return is_space(static_cast<char>(c));
  locale_t loc = utf8_locale();
  return loc != static_cast<locale_t>(nullptr) && iswspace_l(static_cast<wint_t>(c), loc);
}

// The longest prefix of `cps` that fits in `limit` UTF-16 units, in whole
// characters (a letter keeps the marks on it).
std::u32string prefix_units(const std::u32string& cps, size_t limit) {
  return detail::decode_utf8(palvo::utf8::cut_utf16(detail::encode_utf8(cps), limit));
}

std::u32string folded(const std::u32string& s) {
  std::u32string out;
  out.reserve(s.size());
  for (char32_t c : s) out += fold(c);
  return out;
}

}  // namespace

// ---- Public functions ------------------------------------------------------

CoreError to_error(const XlsxFailure& failure) {
  // Problems with the spec or the file are reported as validation errors under that field's name,
  // failures of the writer as internal errors.
  switch (failure.kind) {
    case XlsxFailure::Kind::Spec:
      return CoreError::validation("spec", failure.message);
    case XlsxFailure::Kind::Writer:
      return CoreError::internal(failure.message);
    case XlsxFailure::Kind::File:
      return CoreError::validation("file", failure.message);
  }
  return CoreError::internal(failure.message);
}

std::variant<uint32_t, XlsxFailure> color(std::string_view text) {
  // Accepts six hex digits, or eight with the alpha first, after any number of '#'. "#1A2B3C" and
  // "FF1A2B3C" both give 0x1A2B3C.
  std::string_view s = trim(text);
  while (!s.empty() && s.front() == '#') s.remove_prefix(1);
  bool ok = true;
  if (s.size() == 8) {
    // The alpha of an ARGB value is dropped unread, but only on a character boundary.
    ok = (static_cast<unsigned char>(s[2]) & 0xC0) != 0x80;
    s.remove_prefix(2);
  }
  if (ok && s.size() == 6) {
    uint32_t v = 0;
    for (char c : s) {
      int d = hex_digit(c);
      if (d < 0) {
        ok = false;
        break;
      }
      v = (v << 4) | static_cast<uint32_t>(d);
    }
    if (ok) return v;
  }
  return XlsxFailure::spec("not a colour: " + debug_quoted(text));
}

std::optional<uint32_t> col_index(std::string_view text) {
  // Column letters to a zero-based index, in either case: "A" is 0, "Z" is 25, and "AA" is 1 * 26
  // + 1 - 1 = 26. Empty text or any other character gives nullopt.
  std::string_view s = trim(text);
  if (s.empty()) return std::nullopt;
  uint64_t n = 0;
  for (char c : s) {
    int d = 0;
    if (c >= 'A' && c <= 'Z') {
      d = c - 'A' + 1;
    } else if (c >= 'a' && c <= 'z') {
      d = c - 'a' + 1;
    } else {
      return std::nullopt;
    }
    // Saturate: such a column is far beyond any sheet and the writer refuses it.
    n = std::min<uint64_t>(n * 26 + static_cast<uint64_t>(d), uint64_t{UINT32_MAX} + 1);
  }
  return static_cast<uint32_t>(n - 1);
}

std::optional<std::string> sum_result(std::string_view formula, const std::vector<std::vector<json::Value>>& rows,
                                      uint32_t first_data_row) {
  // The same sum the totals row caches, given as text; nullopt again means a formula of another
  // form.
  auto v = sum_value(formula, rows, first_data_row);
  if (!v) return std::nullopt;
  return decimal_text(*v);
}

std::string sheet_name(std::string_view requested, size_t position, const std::vector<std::string>& taken) {
  std::u32string cps;
  for (char32_t c : detail::decode_utf8(requested)) {
    switch (c) {
      case '*':
      case '/':
      case ':':
      case '?':
      case '[':
      case '\\':
      case ']':
        // Continues the loop, not the switch: the characters above are not allowed in sheet names
        // and are dropped without a substitute.
        continue;
      default:
        cps += c;
    }
  }
  // Spreadsheet programs count the limit in UTF-16 units, so a name with
  // characters beyond the basic plane must be cut earlier than 31 characters.
  cps = prefix_units(cps, 31);
  bool blank = std::all_of(cps.begin(), cps.end(), white_space);
  if (blank) cps = detail::decode_utf8("Sheet" + std::to_string(position));

  std::vector<std::u32string> others;
  // Spreadsheet programs treat "Data" and "data" as the same name, so both sides are folded before
  // comparing.
  for (const auto& t : taken) others.push_back(folded(detail::decode_utf8(t)));
  auto clashes = [&](const std::u32string& candidate) {
    std::u32string f = folded(candidate);
    return std::find(others.begin(), others.end(), f) != others.end();
  };
  std::u32string candidate = cps;
  for (uint64_t k = 2; clashes(candidate); ++k) {
    std::string digits = " ";
    digits += std::to_string(k);
    std::u32string suffix = detail::decode_utf8(digits);
    // Starts from `cps` again, so suffixes do not pile up: a second "Data" becomes "Data 2", a
    // third "Data 3". The suffix is plain ASCII, so its size equals its UTF-16 units, and " 2"
    // leaves 29 for the name.
    candidate = prefix_units(cps, 31 - suffix.size()) + suffix;
  }
  return detail::encode_utf8(candidate);
}

std::variant<Bytes, XlsxFailure> write_workbook(const WorkbookSpec& spec, const std::optional<Bytes>& logo_bytes) {
  Colors colors{};
  // `slots` and `texts` run in the same order; a bad colour ends the call before any file exists.
  uint32_t* slots[] = {&colors.brand, &colors.accent, &colors.white, &colors.zebra, &colors.text, &colors.muted};
  const std::string* texts[] = {&spec.palette.brand, &spec.palette.accent, &spec.palette.white,
                                &spec.palette.zebra, &spec.palette.text,   &spec.palette.muted};
  for (size_t i = 0; i < 6; ++i) {
    auto c = color(*texts[i]);
    if (auto* f = std::get_if<XlsxFailure>(&c)) return *f;
    *slots[i] = std::get<uint32_t>(c);
  }
  const std::optional<Logo> logo = prepare_logo(logo_bytes);

  // Must be in place before the library formats its first number and last until the workbook is
  // closed.
  ThreadCLocale c_locale;
  if (!c_locale.ok()) return XlsxFailure::writer("cannot make the C locale to write numbers in");

  // The library writes only to a file: keep it in a private directory that
  // goes away with everything in it, whatever happens below.
  ScratchDir dir;
  if (!dir.ok()) return XlsxFailure::writer(lxw_text(LXW_ERROR_CREATING_TMPFILE));
  const std::string file = (dir.path() / "book.xlsx").string();
  std::string tmpdir = dir.path().string();
  lxw_workbook_options options{};
  // The library's own temporary files go into the scratch directory too and vanish with it. The
  // options hold a bare pointer, so `tmpdir` has to stay alive while the workbook is open.
  options.tmpdir = tmpdir.data();
  lxw_workbook* wb = workbook_new_opt(file.c_str(), &options);
  if (wb == nullptr) return XlsxFailure::writer(lxw_text(LXW_ERROR_MEMORY_MALLOC_FAILED));

  std::string author = spec.creator.value_or("Palvo");
  lxw_doc_properties props{};
  props.author = author.data();
  if (lxw_error e = workbook_set_properties(wb, &props); e != LXW_NO_ERROR) {
    // Until workbook_close is called, each early return has to free the workbook itself.
    lxw_workbook_free(wb);
    return XlsxFailure::writer(lxw_text(e));
  }

  // Declared outside the loop because a format belongs to the workbook and the numbers are
  // rewritten for the file as a whole.
  std::map<std::string, lxw_format*> formats;
  detail::NumberTexts numbers;
  if (spec.sheets.empty()) {
    // A workbook needs at least one sheet, so an empty spec gets a blank one under the library's
    // default name.
    if (workbook_add_worksheet(wb, nullptr) == nullptr) {
      lxw_workbook_free(wb);
      return XlsxFailure::writer("cannot add the worksheet");
    }
  } else {
    std::vector<std::string> names;
    for (size_t p = 0; p < spec.sheets.size(); ++p) {
      SheetBuilder builder(wb, colors, spec, logo, formats, numbers);
      if (auto f = builder.build(spec.sheets[p], p + 1, names)) {
        lxw_workbook_free(wb);
        return *f;
      }
    }
  }
  // Closing writes the file and frees the workbook, even when it fails, so no free follows here.
  if (lxw_error e = workbook_close(wb); e != LXW_NO_ERROR) return XlsxFailure::writer(lxw_text(e));
  // The order matters: the file exists once the workbook is closed, and it must be rewritten
  // before its bytes are read below.
  if (!detail::rewrite_number_texts(file, numbers)) return XlsxFailure::writer("cannot write the numbers in their shortest text");

  std::ifstream in(file, std::ios::binary);
  if (!in) return XlsxFailure::writer(lxw_text(LXW_ERROR_CREATING_XLSX_FILE));
  // The extra brackets round the first argument keep this from being parsed as a function
  // declaration.
  Bytes out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return out;
}

Result<Bytes> xlsx_write(std::string_view spec_text, const std::optional<Bytes>& logo) {
  // Exceptions from parsing, the file system or memory allocation end here as an internal error,
  // so callers have to look at the result alone.
  try {
    auto spec = parse_workbook_spec(spec_text);
    if (auto* message = std::get_if<std::string>(&spec)) return CoreError::validation("spec", *message);
    auto written = write_workbook(std::get<WorkbookSpec>(spec), logo);
    if (auto* f = std::get_if<XlsxFailure>(&written)) return to_error(*f);
    return std::move(std::get<Bytes>(written));
  } catch (const std::exception& e) {
    return CoreError::internal(std::string("workbook writer failed: ") + e.what());
  }
}

}  // namespace palvo::workbook
