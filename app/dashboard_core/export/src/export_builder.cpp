/*
 * Turns tables prepared by the dashboard into files: an xlsx through a workbook specification, or
 * a CSV text built here. Both exports start from an ExcelConfig, convert its raw cells by column
 * type and hand the result to the gateways, and both report an ExportOutcome instead of a failed
 * future for errors raised along the way. The specification can be written as a JSON tree or
 * straight as text, and the two writers must stay in step key by key. Row numbers are shared
 * knowledge: the totals formulas and the header fields all assume a header in row 7 and data from
 * row 8. At the end, a wrapping transport marks API requests as made for an export.
 */
#include "palvo/app/export/export_builder.h"
#include "palvo/app/services/disk_full.h"
#include "palvo/numbers.h"

#include "palvo/app/format/number.h"
#include "palvo/app/format/text_cut.h"
#include "palvo/text.h"

#include <QDebug>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <cstdlib>

namespace palvo::app {
namespace {

using JsonValue = palvo::json::Value;

const char* const kXlsxMime = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// Gives the what() text of a stored exception for the log. An exception_ptr can be looked into
// only by rethrowing it, so a null pointer or an exception that isn't a std::exception falls
// through to "unknown error".
std::string describe(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}


// A boolean doesn't count as a number here; js_number_of and truthy handle it on their own.
bool is_number(const LooseValue& v) {
  return std::holds_alternative<double>(v) || std::holds_alternative<int64_t>(v);
}

// A ratio's percentage to the tenth, as the screens and a percent cell show
// it (rounded half away from zero on its decimal digits): "74.9" for
// 0.74949, "-2.3" for -0.0225; no grouping. Finite ratios only.
std::string ungrouped(const Dec& d, bool negative) {
  // The sign is given apart from the digits, so a negative that rounds to zero loses it: -0.0001
  // as a percentage reads "0.0", not "-0.0". Dropping the commas lets read_real take the text
  // back, and lets csv_value write a percentage without quotes.
  std::string out = negative && !d.is_zero() ? "-" : "";
  for (const char c : d.render(0))
    if (c != ',') out += c;
  return out;
}
std::string tenth_percent_text(double ratio) { return ungrouped(Dec::of(ratio).shift(2).round(1), ratio < 0); }
// The ratio of that percentage, 0.749 for 0.74949 (no 0.7490000000000001).
double tenth_percent_ratio(double ratio) {
  // Shifts back by two places only after rounding, so the ratio holds the same tenth as
  // tenth_percent_text: 0.74949 becomes 74.949, then 74.9, then 0.749. Reading the digits back
  // avoids the stray binary digits a division could leave.
  return palvo::numbers::read_real(ungrouped(Dec::of(ratio).shift(2).round(1).shift(-2), ratio < 0)).value_or(0);
}

// Call it only after is_number(): std::get throws std::bad_variant_access for any other
// alternative. Integers beyond 2^53 may lose their last digits in the double.
double number_of(const LooseValue& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
  return std::get<double>(v);
}

// The usual text form of a value.
std::string js_string_of(const LooseValue& v) {
  return std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return "null";
        } else if constexpr (std::is_same_v<T, bool>) {
          return x ? "true" : "false";
        } else if constexpr (std::is_same_v<T, int64_t>) {
          return std::to_string(x);
        } else if constexpr (std::is_same_v<T, double>) {
          return js_number_text(x);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return x;
        } else {
          std::string iso = iso_string(x);
          // The character after the ten of "YYYY-MM-DD" separates day and time in ISO text; a
          // space takes its place.
          iso[10] = ' ';
          return iso;
        }
      },
      v);
}

double js_number_of(const LooseValue& v) {
  if (is_number(v)) {
    const double x = number_of(v);
    return std::isnan(x) ? 0 : x;
  }
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  const std::string text = std::string(palvo::text::trim_ascii(js_string_of(v)));
  if (text.empty()) return 0;
  // The infinities are spelled out by hand and stay infinite here. json_number later refuses them,
  // so such a cell makes the writing of the specification throw.
  if (text == "Infinity" || text == "+Infinity") return std::numeric_limits<double>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
  // Plain decimals only, read whatever the locale.
  return palvo::numbers::read_real(text).value_or(0);
}

// Decides the mark of a Bool column. Zero, NaN, false and the empty text are false; any other text
// is true, even "false". Null isn't tested here because excel_cell_value answers it first.
bool truthy(const LooseValue& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  if (is_number(v)) {
    const double x = number_of(v);
    return x != 0 && !std::isnan(x);
  }
  if (const auto* s = std::get_if<std::string>(&v)) return !s->empty();
  return true;
}

// Values that aren't instants are read through their text form, and the result is none when that
// text is no date. Callers turn none into a blank cell.
std::optional<Instant> instant_of(const LooseValue& v) {
  if (const auto* t = std::get_if<Instant>(&v)) return *t;
  return parse_js_date(js_string_of(v));
}

// A text that is a calendar day alone, "YYYY-MM-DD".
bool is_calendar_day(const LooseValue& v) {
  const auto* s = std::get_if<std::string>(&v);
  // Tests the shape only, so "2026-99-99" passes. excel_cell_value asks after instant_of has
  // already read the value as a date. The size is checked first, which keeps the fixed indexes
  // below in range.
  if (s == nullptr || s->size() != 10 || (*s)[4] != '-' || (*s)[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if ((*s)[i] < '0' || (*s)[i] > '9') return false;
  }
  return true;
}

// Spreadsheet programs run a cell that starts with one of these as a formula.
bool formula_lead(const std::string& text) {
  return !text.empty() &&
         (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@' || text[0] == '\t' || text[0] == '\r');
}

// A leading apostrophe makes the text no longer start with a formula sign: "=A1" becomes "'=A1".
// Apply it to texts only; on a number it would turn -5 into the text "'-5".
std::string guarded(const std::string& text) {
  return formula_lead(text) ? "'" + text : text;
}

// The CSV text of one cell, before quoting; `quote` is false for cells that are never quoted.
std::string csv_value(const LooseValue& v, std::optional<ExcelColumnType> type, bool& quote) {
  // Set before any return, so the caller's flag is defined on every path; the branches that give
  // blanks, percentages and dates clear it.
  quote = true;
  if (std::holds_alternative<std::monostate>(v)) {
    quote = false;
    return "";
  }
  if (type == ExcelColumnType::Money) {
    // Money counts hundredths: 12345 is written "123.45". The number isn't guarded, so a negative
    // amount keeps its leading minus and stays a number. A text in a Money column is passed on
    // undivided, whereas the workbook cell for it is 0.
    if (is_number(v)) return js_number_text(number_of(v) / 100);
    return guarded(js_string_of(v));
  }
  // A percentage as it reads on the screen, which spreadsheet programs read as a percent ("74.9%").
  if (type == ExcelColumnType::Percent && is_number(v) && std::isfinite(number_of(v))) {
    quote = false;
    return tenth_percent_text(number_of(v)) + "%";
  }
  if (type == ExcelColumnType::Date || type == ExcelColumnType::DateTime) {
    // Dates are written as full ISO instants, not in the display format of the workbook, and one
    // that can't be read leaves the field blank.
    quote = false;
    auto t = instant_of(v);
    return t ? iso_string(*t) : "";
  }
  // MoneyRaw, Number, Integer, Bool and untyped columns end here, as does a percentage that is not
  // a finite number. MoneyRaw is therefore not divided by 100, and booleans read "true" or "false"
  // instead of the workbook's marks.
  if (const auto* s = std::get_if<std::string>(&v)) return guarded(*s);
  return js_string_of(v);
}

// JSON has no spelling for NaN or the infinities. Both writers of the specification pass their
// numbers through here, so the same figure fails in both with the same exception.
JsonValue json_number(double x) {
  if (!std::isfinite(x)) throw std::domain_error("a number JSON cannot carry: " + js_number_text(x));
  return JsonValue(x);
}

JsonValue json_text_or_null(const std::optional<std::string>& s) {
  return s ? JsonValue(*s) : JsonValue();
}

JsonValue cell_json(const SheetCell& cell) {
  return std::visit(
      [](const auto& x) -> JsonValue {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return JsonValue();
        } else if constexpr (std::is_same_v<T, double>) {
          return json_number(x);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return JsonValue(x);
        } else {
          // What is left is ExcelFormula. Wrapping it in an object, as {"formula":"SUM(C8:C10)"},
          // is what tells it from a plain text cell with the same letters. A new alternative in
          // SheetCell would land in this branch and needs its own, here and in put_cell.
          JsonValue f = JsonValue::object();
          f.add("formula", x.formula);
          return f;
        }
      },
      cell);
}

JsonValue value_json(const std::variant<double, std::string>& v) {
  if (const auto* d = std::get_if<double>(&v)) return json_number(*d);
  return JsonValue(std::get<std::string>(v));
}

// The text writers of to_json_text(): each writes what the tree of to_json()
// is written as.
void put_number(std::string& out, double x) {
  // Takes the digits from the JSON value itself, so that they can't differ from what the tree
  // would print.
  out += json_number(x).text();
}

// Escaping is left to the JSON library; text added to the output by hand would break on a quote or
// a line break.
void put_text(std::string& out, const std::string& s) {
  palvo::json::write_string(out, s);
}

void put_text_or_null(std::string& out, const std::optional<std::string>& s) {
  if (s) {
    put_text(out, *s);
  } else {
    out += "null";
  }
}

// The counterpart of cell_json: change both together, or to_json_text() stops matching to_json().
void put_cell(std::string& out, const SheetCell& cell) {
  std::visit(
      [&out](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          out += "null";
        } else if constexpr (std::is_same_v<T, double>) {
          put_number(out, x);
        } else if constexpr (std::is_same_v<T, std::string>) {
          put_text(out, x);
        } else {
          out += "{\"formula\":";
          put_text(out, x.formula);
          out += '}';
        }
      },
      cell);
}

void put_cells(std::string& out, const std::vector<SheetCell>& cells) {
  out += '[';
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i) out += ',';
    put_cell(out, cells[i]);
  }
  out += ']';
}

}  // namespace

// Follows to_json() key by key, in the same order and without spaces. A key added, renamed or
// moved in one must be changed in the other. If a number can't be written, the exception leaves
// and the partial text is dropped with it.
std::string WorkbookSpec::to_json_text() const {
  std::string out = "{\"creator\":";
  put_text(out, creator);
  out += ",\"logo_url\":";
  put_text_or_null(out, logo_url);
  // The palette is one literal here and a set of add() calls in to_json(); a colour has to be
  // changed in both.
  out += ",\"palette\":{\"brand\":\"FF0D6273\",\"accent\":\"FF2E94A6\",\"white\":\"FFFFFFFF\",\"zebra\":\"FFEDF2F3\","
         "\"border\":\"FFD7E0E1\",\"text\":\"FF14181E\",\"muted\":\"FF76828B\"},\"sheets\":[";
  for (size_t k = 0; k < sheets.size(); ++k) {
    const SheetSpec& s = sheets[k];
    if (k) out += ',';
    out += "{\"name\":";
    put_text(out, s.name);
    out += ",\"title\":";
    put_text(out, s.title);
    out += ",\"subtitle\":";
    put_text(out, s.subtitle);
    out += ",\"columns\":[";
    for (size_t i = 0; i < s.columns.size(); ++i) {
      if (i) out += ',';
      out += "{\"header\":";
      put_text(out, s.columns[i].header);
      out += ",\"width\":";
      put_number(out, s.columns[i].width);
      out += ",\"num_fmt\":";
      put_text_or_null(out, s.columns[i].num_fmt);
      out += '}';
    }
    out += "],\"padding_widths\":[";
    for (size_t i = 0; i < s.padding_widths.size(); ++i) {
      if (i) out += ',';
      put_number(out, s.padding_widths[i]);
    }
    out += "],\"stats\":[";
    for (size_t i = 0; i < s.stats.size(); ++i) {
      const StatSpec& st = s.stats[i];
      if (i) out += ',';
      out += "{\"label\":";
      put_text(out, st.label);
      out += ",\"value\":";
      if (const auto* d = std::get_if<double>(&st.value)) {
        put_number(out, *d);
      } else {
        put_text(out, std::get<std::string>(st.value));
      }
      out += ",\"from_col\":";
      put_text(out, st.from_col);
      out += ",\"to_col\":";
      put_text(out, st.to_col);
      out += ",\"num_fmt\":";
      put_text_or_null(out, st.num_fmt);
      out += '}';
    }
    out += "],\"rows\":[";
    for (size_t i = 0; i < s.rows.size(); ++i) {
      if (i) out += ',';
      put_cells(out, s.rows[i]);
    }
    out += "],\"totals_row\":";
    // The key is written even without totals, with null as its value, as in to_json().
    if (s.totals_row) {
      put_cells(out, *s.totals_row);
    } else {
      out += "null";
    }
    // These two rows are fixed for each sheet. The totals formulas in sheet_spec count on them, so
    // moving the table means changing the "8" and the "+ 7" there and the same fields in
    // to_json().
    out += ",\"header_row\":7,\"first_data_row\":8}";
  }
  out += "]}";
  return out;
}

// Builds the whole tree in memory, one value for each cell; to_json_text() gives the same document
// without that cost.
JsonValue WorkbookSpec::to_json() const {
  JsonValue out = JsonValue::object();
  out.add("creator", creator);
  out.add("logo_url", json_text_or_null(logo_url));
  JsonValue palette = JsonValue::object();
  palette.add("brand", "FF0D6273");
  palette.add("accent", "FF2E94A6");
  palette.add("white", "FFFFFFFF");
  palette.add("zebra", "FFEDF2F3");
  palette.add("border", "FFD7E0E1");
  palette.add("text", "FF14181E");
  palette.add("muted", "FF76828B");
  out.add("palette", std::move(palette));
  JsonValue sheets_json = JsonValue::array();
  for (const auto& s : sheets) {
    JsonValue sj = JsonValue::object();
    sj.add("name", s.name);
    sj.add("title", s.title);
    sj.add("subtitle", s.subtitle);
    JsonValue columns = JsonValue::array();
    for (const auto& c : s.columns) {
      JsonValue cj = JsonValue::object();
      cj.add("header", c.header);
      cj.add("width", json_number(c.width));
      cj.add("num_fmt", json_text_or_null(c.num_fmt));
      columns.push(std::move(cj));
    }
    sj.add("columns", std::move(columns));
    JsonValue padding = JsonValue::array();
    for (double w : s.padding_widths) padding.push(json_number(w));
    sj.add("padding_widths", std::move(padding));
    JsonValue stats = JsonValue::array();
    for (const auto& st : s.stats) {
      JsonValue stj = JsonValue::object();
      stj.add("label", st.label);
      stj.add("value", value_json(st.value));
      stj.add("from_col", st.from_col);
      stj.add("to_col", st.to_col);
      stj.add("num_fmt", json_text_or_null(st.num_fmt));
      stats.push(std::move(stj));
    }
    sj.add("stats", std::move(stats));
    JsonValue rows = JsonValue::array();
    for (const auto& row : s.rows) {
      JsonValue rj = JsonValue::array();
      for (const auto& cell : row) rj.push(cell_json(cell));
      rows.push(std::move(rj));
    }
    sj.add("rows", std::move(rows));
    if (s.totals_row) {
      JsonValue tj = JsonValue::array();
      for (const auto& cell : *s.totals_row) tj.push(cell_json(cell));
      sj.add("totals_row", std::move(tj));
    } else {
      sj.add("totals_row", JsonValue());
    }
    // The same fixed rows as in to_json_text() and in the ranges made by sheet_spec.
    sj.add("header_row", 7);
    sj.add("first_data_row", 8);
    sheets_json.push(std::move(sj));
  }
  out.add("sheets", std::move(sheets_json));
  return out;
}

// One entry for each column, in order. A row may hold more cells than there are columns, so
// callers check the index and treat the extra cells as untyped.
std::vector<std::optional<ExcelColumnType>> ExcelSheet::column_types() const {
  std::vector<std::optional<ExcelColumnType>> out;
  for (const auto& c : columns) out.push_back(c.type);
  return out;
}

std::optional<std::string> ExportOutcome::message(const Translator& t) const {
  switch (kind) {
    case Kind::Nothing:
      return t.text("excel.nothingToExport", "Nothing to export");
    case Kind::Done: {
      // A finished export without a path means the save dialog was cancelled; there is nothing to
      // tell the user, so no message is given.
      if (!path) return std::nullopt;
      TranslateOptions o;
      // The count goes to the translator beside the default text, so a translation can choose its
      // plural form.
      o.count = static_cast<double>(rows);
      o.default_value = "Exported " + std::to_string(rows) + " rows";
      return t("excel.done", o);
    }
    case Kind::Failed:
      // A full disk is asked about first, since the general message would hide a cause the user
      // can act on. This works only because the outcome carries the original exception.
      if (is_disk_full(error)) return t.text("excel.diskFull", "The export couldn't be saved: the disk is full.");
      return t.text("excel.failed", "Export failed");
  }
  return std::nullopt;
}

// The text given to runtime_error is the fixed one that what() returns, for logs; the sentence for
// the user comes from message().
ExportTooLargeError::ExportTooLargeError(int64_t rows)
    : std::runtime_error("ExportTooLargeError(" + std::to_string(rows) + " rows)"), rows_(rows) {}

std::string ExportTooLargeError::message(const Translator& t) const {
  TranslateOptions o;
  o.args = JsonValue::object();
  o.args.add("rows", icu_decimal("en-US", static_cast<double>(rows_)));
  o.args.add("max", icu_decimal("en-US", static_cast<double>(kExportMaxRows)));
  // The names in double braces must match the keys added to the arguments above, in this default
  // and in the translations.
  o.default_value =
      "That is about {{rows}} rows, and a spreadsheet built in the browser tops out around {{max}}. Narrow the dates "
      "or the branch and try again.";
  return t("export.tooLarge", o);
}

// Rounds a figure on its decimal digits, so 1.005 to two places gives 1.01, although the double
// lies slightly below the half. Infinities and NaN come back unchanged, and so does a value whose
// rounded text can't be read.
double shown_figure(double value, int places) {
  if (!std::isfinite(value)) return value;
  return palvo::numbers::read_real(ungrouped(Dec::of(value).round(places), value < 0)).value_or(value);
}

std::optional<std::string> excel_num_fmt(std::optional<ExcelColumnType> type) {
  if (!type) return std::nullopt;
  switch (*type) {
    // Money and MoneyRaw share a format because excel_cell_value has already divided Money by 100
    // when the format applies.
    case ExcelColumnType::Money:
    case ExcelColumnType::MoneyRaw:
      return std::string("#,##0.00 \"EGP\"");
    case ExcelColumnType::Number:
      return std::string("#,##0.00");
    case ExcelColumnType::Integer:
      return std::string("#,##0");
    case ExcelColumnType::Percent:
      // The cell holds a ratio and this format multiplies it for display: 0.749 reads "74.9%".
      return std::string("0.0%");
    case ExcelColumnType::Date:
      return std::string("dd mmm yyyy");
    case ExcelColumnType::DateTime:
      return std::string("dd mmm yyyy hh:mm AM/PM");
    case ExcelColumnType::Bool:
    case ExcelColumnType::Text:
      return std::nullopt;
  }
  return std::nullopt;
}

std::string clean_sheet_name(const std::string& name) {
  // The characters listed below are not allowed in sheet names. They are removed before the cut,
  // so they don't use up any of the 31 units.
  QString cleaned = QString::fromStdString(name);
  for (QChar c : {QChar(':'), QChar('\\'), QChar('/'), QChar('?'), QChar('*'), QChar('['), QChar(']')})
    cleaned.remove(c);
  // Spreadsheet programs count the limit in UTF-16 units; whole characters only.
  return cut_utf16(cleaned, 31).toStdString();
}

// Column letters for a zero-based index: 0 is A, 25 is Z, 26 is AA and 702 is AAA. Letters are
// found from the last to the first, hence the insert at the front.
std::string column_letter(size_t index) {
  std::string out;
  size_t n = index;
  while (true) {
    out.insert(out.begin(), static_cast<char>('A' + n % 26));
    if (n / 26 < 1) break;
    // The letters have no zero digit, so each carry is one less than in plain base 26. For 27 the
    // first pass gives B, then 27 / 26 - 1 = 0 gives A: "AB". Without the -1 it would read "BB".
    n = n / 26 - 1;
  }
  return out;
}

SheetCell excel_cell_value(const LooseValue& v, std::optional<ExcelColumnType> type, const ZoneRules& rules,
                           const std::string& zone) {
  // Null is an empty cell in every column type, so the conversions below never see it; without
  // this a Number column would show 0 for a missing value.
  if (std::holds_alternative<std::monostate>(v)) return std::monostate{};
  switch (type.value_or(ExcelColumnType::Text)) {
    case ExcelColumnType::Money:
      // Hundredths become whole units, 12345 to 123.45. Anything that isn't a number counts as 0,
      // without an attempt to read it as one.
      return is_number(v) ? number_of(v) / 100 : 0.0;
    case ExcelColumnType::Percent:
      // The ratio the cell shows ("0.0%"), so that what it holds is what it reads.
      if (is_number(v) && std::isfinite(number_of(v)))
        return tenth_percent_ratio(number_of(v));
      // Reached by an infinite or NaN ratio, which is kept as it is, and by values that aren't
      // numbers, which are converted without rounding.
      return is_number(v) ? number_of(v) : js_number_of(v);
    case ExcelColumnType::MoneyRaw:
    case ExcelColumnType::Number:
    case ExcelColumnType::Integer:
      return is_number(v) ? number_of(v) : js_number_of(v);
    case ExcelColumnType::Date:
    case ExcelColumnType::DateTime: {
      // A serial counts days, and 1970-01-01 is day 25569. "2026-03-05" lies 20517 days after it,
      // so its cell holds 46086 in any zone. A value that can't be read as a date leaves the cell
      // empty.
      auto t = instant_of(v);
      if (!t) return std::monostate{};
      // A calendar day ("2026-03-05", a business date) names that day
      // wherever the business is: read as midnight UTC and moved into a zone
      // west of UTC it would show the day before.
      if (is_calendar_day(v)) return static_cast<double>(unix_ms(*t)) / 86'400'000.0 + 25569;
      // Any other value is a moment in time and is shown by the clock of the given zone.
      return to_excel_date_serial(rules, *t, zone);
    }
    case ExcelColumnType::Bool:
      return std::string(truthy(v) ? "✓" : "—");
    case ExcelColumnType::Text:
      break;
  }
  // Text and untyped columns end here. A text is kept as it stands; a number becomes its text
  // form, so a column needs a numeric type for its cells to be summed.
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return js_string_of(v);
}

// Quotes a field only when it holds a quote, a comma or a line feed, and doubles the quotes
// inside: 5" pipe becomes "5"" pipe".
std::string csv_cell(const std::string& text) {
  if (text.find_first_of("\",\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

DashExporter::DashExporter(std::shared_ptr<ExportGateway> exports, std::shared_ptr<FileGateway> files,
                           DashFormat format, Translator t, DashFormat::NowFn clock)
    : exports_(std::move(exports)),
      files_(std::move(files)),
      format_(std::move(format)),
      t_(std::move(t)),
      clock_(std::move(clock)) {}

Instant DashExporter::now() const {
  // An empty clock function means the system clock; a given one fixes both the file name's day and
  // the "Generated" line.
  if (clock_) return clock_();
  return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

std::string DashExporter::stamp() const {
  // The business day of the export, as the period's days in a name are.
  return format_.fmt_day_key(LooseValue(now()));
}

SheetSpec DashExporter::sheet_spec(const ExcelSheet& sheet, const std::optional<std::string>& subtitle) const {
  SheetSpec s;
  s.name = clean_sheet_name(sheet.name);
  s.title = sheet.title;
  const std::string generated = t_.text("excel.generated", "Generated") + ": " + format_.fmt_date_time_full(now());
  // The parts keep this order: the sheet's own subtitle, the one shared by the workbook, then the
  // time of generation. Missing or empty parts are skipped, so no separator stands alone.
  for (const auto& part : {sheet.subtitle, subtitle, std::optional<std::string>(generated)}) {
    if (!part || part->empty()) continue;
    if (!s.subtitle.empty()) s.subtitle += "  ·  ";
    s.subtitle += *part;
  }
  const size_t columns = sheet.columns.size();
  if (!sheet.stats.empty()) {
    // Shares the table's width among the stats, in whole columns: 7 columns and 3 stats give a
    // span of 2, so A to B, C to D and E to F, with G left over. The minimum of 1 covers more
    // stats than columns: 4 stats over 2 columns take A, B, C and D.
    const size_t span = std::max<size_t>(1, columns / sheet.stats.size());
    const size_t last_column = columns == 0 ? 0 : columns - 1;
    for (size_t i = 0; i < sheet.stats.size(); ++i) {
      const ExcelStat& stat = sheet.stats[i];
      const size_t from = span * i;
      size_t to = from + span - 1;
      // A stat that starts past the table (more stats than columns) keeps its own columns.
      if (from <= last_column && to >= last_column) to = last_column;
      std::optional<std::string> fmt;
      // Only the format depends on the kind. The value is passed on as given, so a money stat is
      // not divided by 100 as a Money cell is.
      if (stat.kind == "money")
        fmt = "#,##0.00 \"EGP\"";
      else if (stat.kind == "number")
        fmt = "#,##0";
      s.stats.push_back({stat.label, stat.value, column_letter(from), column_letter(to), fmt});
    }
  }
  const auto types = sheet.column_types();
  for (size_t i = 0; i < sheet.raw_rows.size(); ++i) {
    const auto& raw = sheet.raw_rows[i];
    std::vector<SheetCell> row;
    row.reserve(raw.size());
    for (size_t j = 0; j < raw.size(); ++j) {
      // A text set for this cell replaces the typed value. It goes in as text, so a SUM over the
      // column doesn't count it.
      if (const std::string* shown = sheet.shown_text(i, j)) {
        row.emplace_back(guarded(*shown));
        continue;
      }
      row.push_back(
          excel_cell_value(raw[j], j < types.size() ? types[j] : std::nullopt, format_.rules(), format_.time_zone()));
    }
    s.rows.push_back(std::move(row));
  }
  // Without rows the range would run backwards, from row 8 to row 7, so there is no totals row
  // then.
  if (sheet.totals && !sheet.raw_rows.empty()) {
    std::vector<SheetCell> totals;
    // Data starts in row 8, so the last of n rows is n + 7: three rows end in row 10 and column C
    // sums as "SUM(C8:C10)".
    const std::string last_row = std::to_string(sheet.raw_rows.size() + 7);
    for (size_t j = 0; j < columns; ++j) {
      if (sheet.columns[j].sum) {
        const std::string letter = column_letter(j);
        totals.emplace_back(ExcelFormula{"SUM(" + letter + "8:" + letter + last_row + ")"});
      } else if (j == 0) {
        totals.emplace_back(t_.text("excel.totals", "TOTALS"));
      } else {
        totals.emplace_back(std::string());
      }
    }
    s.totals_row = std::move(totals);
  }
  for (const auto& c : sheet.columns) s.columns.push_back({c.header, c.width.value_or(20), excel_num_fmt(c.type)});
  // Fills narrow tables up to six columns: a table of 4 gets two padding widths, one of 6 or more
  // gets none.
  for (size_t k = columns; k < 6; ++k) s.padding_widths.push_back(18.0);
  return s;
}

WorkbookSpec DashExporter::workbook_spec(const ExcelConfig& config) const {
  WorkbookSpec spec;
  spec.logo_url = config.logo_url;
  for (const auto& sheet : config.sheets) spec.sheets.push_back(sheet_spec(sheet, config.subtitle));
  return spec;
}

std::string DashExporter::csv_text(const ExcelConfig& config) const {
  // A CSV holds a single table, so only the first sheet is written, and without its title, stats
  // or totals. Lines are joined by CRLF with none after the last.
  if (config.sheets.empty()) return "";
  const ExcelSheet& sheet = config.sheets.front();
  std::string out;
  for (size_t j = 0; j < sheet.columns.size(); ++j) {
    if (j) out += ',';
    out += csv_cell(guarded(sheet.columns[j].header));
  }
  const auto types = sheet.column_types();
  for (size_t i = 0; i < sheet.raw_rows.size(); ++i) {
    const auto& row = sheet.raw_rows[i];
    out += "\r\n";
    for (size_t j = 0; j < row.size(); ++j) {
      if (j) out += ',';
      if (const std::string* shown = sheet.shown_text(i, j)) {
        out += csv_cell(guarded(*shown));
        continue;
      }
      bool quote = true;
      const std::string text = csv_value(row[j], j < types.size() ? types[j] : std::nullopt, quote);
      // Blank, percentage and date fields hold no comma or quote of their own, so they skip the
      // quoting.
      out += quote ? csv_cell(text) : text;
    }
  }
  return out;
}

namespace {
// Shared end of both exports for errors. It logs the cause and keeps the exception in the outcome,
// where message() looks at it again.
ExportOutcome failed(std::exception_ptr error) {
  qWarning().noquote() << QString::fromStdString("Export failed: " + describe(error));
  ExportOutcome o;
  o.kind = ExportOutcome::Kind::Failed;
  o.error = std::move(error);
  return o;
}

bool all_empty(const ExcelConfig& config) {
  // True for a config without sheets too, since all_of holds for an empty range.
  return std::all_of(config.sheets.begin(), config.sheets.end(),
                     [](const ExcelSheet& s) { return s.row_count() == 0; });
}
}  // namespace

Future<ExportOutcome> DashExporter::export_to_excel(const ExcelConfig& config) const {
  // Checked before any work, so with no rows at all no workbook is built and no save dialog opens.
  if (all_empty(config)) return Future<ExportOutcome>::ready(ExportOutcome{});
  int64_t rows = 0;
  for (const auto& s : config.sheets) rows += static_cast<int64_t>(s.row_count());
  // Two nets are needed: the catch below takes what is thrown before a future exists, such as
  // while building the specification, and recover() takes what fails later in the chain. Either
  // way the caller gets a Failed outcome.
  try {
    const WorkbookSpec spec = workbook_spec(config);
    const std::string name = config.file_base_name + "-" + stamp() + ".xlsx";
    // The continuation holds its own share of the gateway and doesn't capture this, so the
    // exporter may be gone by the time the workbook is ready.
    auto files = files_;
    return exports_->build_xlsx(spec)
        .then([files, name](const QByteArray& bytes) { return files->save_bytes(bytes, name, kXlsxMime); })
        .then([rows](const std::optional<std::string>& path) {
          ExportOutcome o;
          o.kind = ExportOutcome::Kind::Done;
          o.rows = rows;
          // The path is none when the user cancelled; the outcome is still Done, and message()
          // then stays silent.
          o.path = path;
          return o;
        })
        .recover([](std::exception_ptr error) { return failed(error); });
  } catch (...) {
    return Future<ExportOutcome>::ready(failed(std::current_exception()));
  }
}

Future<ExportOutcome> DashExporter::export_to_csv(const ExcelConfig& config) const {
  if (config.sheets.empty() || all_empty(config)) return Future<ExportOutcome>::ready(ExportOutcome{});
  // Counts the first sheet alone, to match what csv_text() writes; the Excel export adds up all
  // sheets.
  const auto rows = static_cast<int64_t>(config.sheets.front().row_count());
  try {
    const std::string name = config.file_base_name + "-" + stamp() + ".csv";
    return save_text(*files_, csv_text(config), name)
        .then([rows](const std::optional<std::string>& path) {
          ExportOutcome o;
          o.kind = ExportOutcome::Kind::Done;
          o.rows = rows;
          o.path = path;
          return o;
        })
        .recover([](std::exception_ptr error) { return failed(error); });
  } catch (...) {
    return Future<ExportOutcome>::ready(failed(std::current_exception()));
  }
}

namespace {
// Passes requests on to the inner transport with an "X-Palvo-Export: 1" header, for plain and
// streamed calls alike. Responses and errors are left as the inner transport gives them.
class HeaderTransport final : public ApiTransport {
 public:
  explicit HeaderTransport(std::shared_ptr<ApiTransport> inner) : inner_(std::move(inner)) {}
  Future<ApiResponse> send(const ApiRequest& request) override { return inner_->send(marked(request)); }
  Stream<std::string> stream(const ApiRequest& request) override { return inner_->stream(marked(request)); }

 private:
  static ApiRequest marked(const ApiRequest& request) {
    ApiRequest copy = request;
    // Starts from an empty set and refills it from the original request, leaving out the mark in
    // any spelling of its case. Header names ignore case, so a caller's own "x-palvo-export" could
    // otherwise travel beside the new one.
    copy.headers = {};
    for (const auto& [name, value] : request.headers) {
      if (QString::fromStdString(name).compare(QStringLiteral("X-Palvo-Export"), Qt::CaseInsensitive) == 0) continue;
      copy.headers.set(name, value);
    }
    copy.headers.set("X-Palvo-Export", "1");
    return copy;
  }
  std::shared_ptr<ApiTransport> inner_;
};
}  // namespace

std::shared_ptr<ApiTransport> export_transport(std::shared_ptr<ApiTransport> inner) {
  return std::make_shared<HeaderTransport>(std::move(inner));
}

// Builds a separate API client over the marked transport, so requests made through it carry the
// mark while users of the inner transport are unaffected.
std::shared_ptr<palvo::api::DashboardApi> api_with_headers(std::shared_ptr<ApiTransport> inner) {
  return std::make_shared<palvo::api::DashboardApi>(export_transport(std::move(inner)));
}

}  // namespace palvo::app
