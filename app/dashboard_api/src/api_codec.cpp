/*
 * Turns JSON values into C++ values by strict kind checks, and sends each refusal through
 * decode_error so that they share one message shape and one details object. The *_n readers settle
 * null and missing values first, then hand over to their required counterparts, which refuse both.
 * parse_iso_date_time answers nullopt instead of throwing, so its callers can report the failure
 * under their own path or label. Nothing here keeps state between calls.
 */
#include "palvo/api/api_codec.h"
#include "palvo/app/format/zone.h"
#include "palvo/utf8.h"

#include <cmath>

namespace palvo::app {

namespace {
size_t utf8_chars(std::string_view s) {
  return utf8::length(s);
}
std::string utf8_prefix(std::string_view s, size_t chars) {
  return std::string(utf8::cut(s, chars));
}
}  // namespace

std::string decode_shown(const Json* value) {
  // Must come before the switch, which dereferences the pointer.
  if (is_none(value)) return "Null";
  switch (value->type()) {
    case Json::Type::String: {
      const auto& t = value->text();
      std::string shown = "\"";
      // Exactly 60 characters are shown whole; with 61, the first 60 are followed by the ellipsis,
      // inside the closing quote.
      if (utf8_chars(t) > 60) {
        shown += utf8_prefix(t, 60);
        shown += "\xE2\x80\xA6";
      } else {
        shown += t;
      }
      shown += '"';
      return shown;
    }
    case Json::Type::Number:
      return value->is_integer() ? "int" : "double";
    case Json::Type::Bool:
      return "bool";
    case Json::Type::Array:
      return "List";
    case Json::Type::Object:
      return "Map";
    default:
      return "Null";
  }
}

void decode_error(const std::string& path, const std::string& expected, const Json* value) {
  Json details = Json::object();
  details.add("path", path);
  details.add("expected", expected);
  // The details keep the value uncut, unlike the message. A missing key is stored as JSON null, so
  // the two cannot be told apart here.
  details.add("value", value ? *value : Json());
  throw ApiException(
      0, "decode",
      "Unexpected server data at " + path + ": expected " + expected + ", got " + decode_shown(value) + ".",
      std::move(details));
}

std::string dec_string(const Json* v, const std::string& path) {
  if (v == nullptr || !v->is_string()) decode_error(path, "a string", v);
  return v->text();
}
std::optional<std::string> dec_string_n(const Json* v, const std::string& path) {
  if (is_none(v)) return std::nullopt;
  return dec_string(v, path);
}

bool dec_bool(const Json* v, const std::string& path) {
  if (v == nullptr || !v->is_bool()) decode_error(path, "true or false", v);
  return v->as_bool();
}
std::optional<bool> dec_bool_n(const Json* v, const std::string& path) {
  if (is_none(v)) return std::nullopt;
  return dec_bool(v, path);
}

int64_t dec_int(const Json* v, const std::string& path) {
  if (v != nullptr && v->is_number()) {
    // The integer form is tried first because a double cannot hold every integer above 2^53
    // exactly.
    if (auto i = v->as_i64()) return *i;
    // Accepts a whole real such as 3.0 as 3 and refuses 3.5. The bound lies just under 2^63 (about
    // 9.223e18), beyond which the cast would be undefined.
    if (auto d = v->as_double(); d && std::isfinite(*d) && std::trunc(*d) == *d && std::fabs(*d) < 9.2e18) {
      return static_cast<int64_t>(*d);
    }
  }
  decode_error(path, "an integer", v);
}
std::optional<int64_t> dec_int_n(const Json* v, const std::string& path) {
  if (is_none(v)) return std::nullopt;
  return dec_int(v, path);
}

double dec_double(const Json* v, const std::string& path) {
  if (v == nullptr || !v->is_number()) decode_error(path, "a number", v);
  return *v->as_double();
}
std::optional<double> dec_double_n(const Json* v, const std::string& path) {
  if (is_none(v)) return std::nullopt;
  return dec_double(v, path);
}

namespace {
// n decimal digits at s[i] into out, i moved past them. Every answer's dates
// pass here several times each: kept in the caller.
[[gnu::always_inline]] inline bool read_digits(std::string_view s, size_t& i, size_t n, int& out) {
  // On failure neither i nor out has changed, since both are set only after all n digits have
  // passed.
  if (i + n > s.size()) return false;
  int v = 0;
  for (size_t k = 0; k < n; ++k) {
    const char c = s[i + k];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  i += n;
  return true;
}
}  // namespace

std::optional<DateTime> parse_iso_date_time(std::string_view s) {
  using namespace std::chrono;
  size_t i = 0;
  auto digits = [&](size_t n, int& out) { return read_digits(s, i, n, out); };
  auto expect = [&](char c) {
    if (i < s.size() && s[i] == c) {
      ++i;
      return true;
    }
    return false;
  };
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  bool negative_year = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative_year = s[i] == '-';
    ++i;
    // A signed year needs exactly six digits: "+002026-03-05" reads as 2026, while "+2026-03-05"
    // fails at the dash.
    if (!digits(6, y)) return std::nullopt;
  } else if (!digits(4, y)) {
    return std::nullopt;
  }
  if (negative_year) y = -y;
  // The years a calendar date holds: a six-digit year beyond them would be
  // cut to another year, not refused.
  if (y < static_cast<int>(year::min()) || y > static_cast<int>(year::max())) return std::nullopt;
  if (!expect('-') || !digits(2, mo) || !expect('-') || !digits(2, d)) return std::nullopt;
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // Refuses dates such as 30 February before they reach the day arithmetic below.
  if (!ymd.ok()) return std::nullopt;
  int64_t micros = 0;
  int64_t offset_minutes = 0;
  bool zoned = false;
  if (i < s.size()) {
    if (s[i] != 'T' && s[i] != 't' && s[i] != ' ') return std::nullopt;
    ++i;
    if (!digits(2, h)) return std::nullopt;
    if (!expect(':') || !digits(2, mi)) return std::nullopt;
    // Seconds are optional, and a fraction is accepted only after them.
    if (expect(':')) {
      if (!digits(2, sec)) return std::nullopt;
      if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
        ++i;
        int64_t frac = 0;
        int n = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
          // Digits past the sixth are consumed but dropped, not rounded: ".1234567" gives 123456
          // microseconds.
          if (n < 6) frac = frac * 10 + (s[i] - '0');
          ++n;
          ++i;
        }
        if (n == 0) return std::nullopt;
        // Scales a short fraction up to microseconds: ".5" becomes 500000.
        for (int k = n; k < 6; ++k) frac *= 10;
        micros = frac;
      }
    }
    // Hour 24 passes only as 24:00, which the sum below carries to midnight of the next day.
    if (h > 24 || mi > 59 || sec > 59 || (h == 24 && (mi != 0 || sec != 0 || micros != 0))) return std::nullopt;
    if (i < s.size()) {
      zoned = true;
      if (s[i] == 'Z' || s[i] == 'z') {
        ++i;
      } else if (s[i] == '+' || s[i] == '-') {
        const int sign = s[i] == '-' ? -1 : 1;
        ++i;
        int oh = 0, om = 0;
        if (!digits(2, oh)) return std::nullopt;
        if (expect(':')) {
          if (!digits(2, om)) return std::nullopt;
        } else if (i < s.size()) {
          if (!digits(2, om)) return std::nullopt;
        }
        if (oh > 23 || om > 59) return std::nullopt;
        // The sign covers hours and minutes together: "-03:30" gives -210.
        offset_minutes = sign * (oh * 60 + om);
      } else {
        return std::nullopt;
      }
    }
    if (i != s.size()) return std::nullopt;
  }
  if (!zoned) {
    // Without a zone designator (a date alone too) the text is a reading of
    // the computer's own clock.
    auto local = computer_local_us(y, mo, d, h, mi, sec, micros);
    // A reading that the local clock conversion cannot place counts as text that does not parse.
    if (!local) return std::nullopt;
    return DateTime(microseconds(*local));
  }
  // The offset is subtracted to reach UTC: 12:00+02:00 becomes 10:00, and 10:00-03:30 becomes
  // 13:30.
  auto t = sys_days(ymd) + hours(h) + minutes(mi) + seconds(sec) + microseconds(micros) - minutes(offset_minutes);
  return DateTime(t);
}

DateTime dec_date_time(const Json* v, const std::string& path) {
  if (v != nullptr && v->is_string()) {
    if (auto t = parse_iso_date_time(v->text())) return *t;
  }
  // Reached both by a value of another kind and by text that does not parse.
  decode_error(path, "a date-time", v);
}
std::optional<DateTime> dec_date_time_n(const Json* v, const std::string& path) {
  if (is_none(v)) return std::nullopt;
  return dec_date_time(v, path);
}

const Json& dec_json_map(const Json* v, const std::string& path) {
  if (v == nullptr || !v->is_object()) decode_error(path, "an object", v);
  return *v;
}
const Json* dec_json_map_n(const Json* v, const std::string& path) {
  if (is_none(v)) return nullptr;
  // Points into the caller's tree, so it is valid only as long as that value lives.
  return &dec_json_map(v, path);
}

ApiFilePart file_part_as(const ApiFilePart& part, const std::string& field) {
  // Copies the whole part, its bytes included; the caller's part keeps its own field name.
  ApiFilePart out = part;
  out.field = field;
  return out;
}

}  // namespace palvo::app
