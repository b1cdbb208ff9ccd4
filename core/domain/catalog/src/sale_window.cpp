/*
 * Reads sale windows from JSON through a table that pairs each field name with the reader for one
 * Window member. No field is required, so an empty object or an empty array is a valid window and
 * keeps the struct's defaults.
 */
#include "palvo/domain/catalog/sale_window.h"

namespace palvo::catalog::sale_window {

using json::Value;
using read::Field;
using read::Reader;

namespace {

// A JSON integer from 0 to 255.
bool read_u8(Reader& r, const Value& v, uint8_t& out) {
  if (!v.is_integer()) return read::wrong_type(r, v, "u8");
  auto n = v.as_i64();
  // The range is checked before narrowing, because the cast alone would quietly turn 300 into 44.
  if (!n || *n < 0 || *n > 255) return r.fail(v, "invalid value: integer `" + v.text() + "`, expected u8");
  out = static_cast<uint8_t>(*n);
  return true;
}

}  // namespace

bool read_window(Reader& reader, const Value& value, Window& out) {
  // Entry order is also the array form's order: [null,62,"08:00","11:00"] fills the first four
  // fields and leaves both dates unset.
  static constexpr std::array<Field<Window>, 6> kFields{{
      {"branch_id", false, [](Reader& r, const Value& v, Window& o) { return read::optional_text(r, v, o.branch_id); }},
      {"weekdays", false, [](Reader& r, const Value& v, Window& o) { return read_u8(r, v, o.weekdays); }},
      {"starts_at", false, [](Reader& r, const Value& v, Window& o) { return read::optional_text(r, v, o.starts_at); }},
      {"ends_at", false, [](Reader& r, const Value& v, Window& o) { return read::optional_text(r, v, o.ends_at); }},
      {"valid_from", false,
       [](Reader& r, const Value& v, Window& o) { return read::optional_text(r, v, o.valid_from); }},
      {"valid_to", false, [](Reader& r, const Value& v, Window& o) { return read::optional_text(r, v, o.valid_to); }},
  }};
  return read::record(reader, value, out, "struct Window", kFields);
}

bool read_windows(Reader& reader, const Value& value, std::vector<Window>& out) {
  return read::list(reader, value, out, read_window);
}

}  // namespace palvo::catalog::sale_window
