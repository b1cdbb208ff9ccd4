#include "palvo/domain/rules_common.h"

#include <cmath>
#include <cstdio>

namespace palvo::rules {

std::optional<domain::Decimal> dec(double v) { return domain::Decimal::from_double_text(v); }

std::string parse_err(std::string_view detail) {
  std::string out = "{\"Err\":{\"detail\":";
  json::write_string(out, detail);
  out += ",\"error\":\"bad_input\"}}";
  return out;
}

std::string parse_err(const json::ParseError& e) { return parse_err(e.to_string()); }

namespace {
// About ±262,000 years, like the date libraries that the service uses.
constexpr int kMaxYear = 262142;

bool read_uint(std::string_view s, size_t& i, size_t min_digits, size_t max_digits, int& out) {
  size_t n = 0;
  int v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    if (++n > max_digits) return false;
    v = v * 10 + (s[i] - '0');
    ++i;
  }
  if (n < min_digits) return false;
  out = v;
  return true;
}
}  // namespace

bool date_in_range(date::sys_days d) {
  const date::year_month_day ymd{d};
  return static_cast<int>(ymd.year()) >= -kMaxYear && static_cast<int>(ymd.year()) <= kMaxYear;
}

std::optional<date::year_month_day> read_date(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int y = 0, m = 0, d = 0;
  if (!read_uint(text, i, 1, 6, y)) return std::nullopt;
  if (i >= text.size() || text[i++] != '-') return std::nullopt;
  if (!read_uint(text, i, 1, 2, m)) return std::nullopt;
  if (i >= text.size() || text[i++] != '-') return std::nullopt;
  if (!read_uint(text, i, 1, 2, d)) return std::nullopt;
  if (i != text.size()) return std::nullopt;
  if (negative) y = -y;
  if (y > kMaxYear || y < -kMaxYear) return std::nullopt;
  const date::year_month_day ymd{date::year{y}, date::month{static_cast<unsigned>(m)},
                                 date::day{static_cast<unsigned>(d)}};
  if (!ymd.ok()) return std::nullopt;
  return ymd;
}

std::string write_date(date::year_month_day d) {
  const int y = static_cast<int>(d.year());
  char buf[32];
  const unsigned m = static_cast<unsigned>(d.month()), day = static_cast<unsigned>(d.day());
  if (y < 0) {
    std::snprintf(buf, sizeof buf, "-%04d-%02u-%02u", -y, m, day);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", y, m, day);
  }
  return buf;
}

double round3(double v) { return std::round(v * 1000.0) / 1000.0; }

int64_t saturate_i64(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::round(v);
  if (r >= 9223372036854775808.0) return INT64_MAX;
  if (r < -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(r);
}

}  // namespace palvo::rules
