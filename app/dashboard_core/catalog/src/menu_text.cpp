#include "palvo/app/catalog/menu_text.h"
#include "palvo/numbers.h"

#include "palvo/app/format/number.h"
#include "palvo/app/services/words.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace palvo::app::menu {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_alnum(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// The length of the number literal at the start of s ("[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?"), 0 when none.
size_t literal_length(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const size_t digits_from = i;
  while (i < s.size() && is_digit(s[i])) ++i;
  const bool int_digits = i > digits_from;
  if (int_digits) {
    if (i < s.size() && s[i] == '.') {
      ++i;
      while (i < s.size() && is_digit(s[i])) ++i;
    }
  } else {
    if (i + 1 < s.size() && s[i] == '.' && is_digit(s[i + 1])) {
      i += 2;
      while (i < s.size() && is_digit(s[i])) ++i;
    } else {
      return 0;
    }
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const size_t exp_from = j;
    while (j < s.size() && is_digit(s[j])) ++j;
    if (j > exp_from) i = j;
  }
  return i;
}

double read_double(std::string_view literal) {
  if (!literal.empty() && literal.front() == '+') literal.remove_prefix(1);
  double out = 0;
  const auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), out);
  if (ec == std::errc::result_out_of_range) {
    // from_chars refuses what overflows; the literal's value is then an infinity or zero.
    const bool negative = !literal.empty() && literal.front() == '-';
    const bool tiny = literal.find_first_of("eE") != std::string_view::npos &&
                      literal.find('-', literal.find_first_of("eE")) != std::string_view::npos;
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (ec != std::errc() || end != literal.data() + literal.size()) return kNaN;
  return out;
}

}  // namespace

double js_parse_float(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  const size_t n = literal_length(text);
  if (n == 0) return kNaN;
  return read_double(text.substr(0, n));
}

double js_number(std::string_view text) {
  text = trim(text);
  if (text.empty()) return 0;
  for (std::string_view word : {"Infinity", "+Infinity", "-Infinity", "NaN"}) {
    if (text == word) {
      if (word == "NaN") return kNaN;
      return word.front() == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
  }
  const size_t n = literal_length(text);
  if (n == 0 || n != text.size()) return kNaN;
  return read_double(text);
}

std::string js_number_text(int64_t n) {
  return std::to_string(n);
}

// Quantities go back into edit fields as text: plain digits only, which the
// number readers take ("1e-7" they refuse).
std::string js_number_text(double n) {
  return app::js_number_text(n);
}

std::string fmt_qty(double q) {
  if (!std::isfinite(q)) return js_number_text(q);
  const double scaled = std::round(q * 1000.0) / 1000.0;  // halves away from zero
  return js_number_text(scaled);
}

std::string egp_text(int64_t piastres) {
  return js_number_text(static_cast<double>(piastres) / 100.0);
}

std::optional<int64_t> egp_text_to_piastres(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  const size_t n = literal_length(text);
  if (n == 0) return std::nullopt;
  std::string_view lit = text.substr(0, n);
  bool negative = false;
  if (lit.front() == '+' || lit.front() == '-') {
    negative = lit.front() == '-';
    lit.remove_prefix(1);
  }
  // Digits and the place of the decimal point, read exactly from the text.
  std::string digits;
  int64_t point = 0;  // digits before the point
  size_t i = 0;
  bool seen_point = false;
  for (; i < lit.size() && lit[i] != 'e' && lit[i] != 'E'; ++i) {
    if (lit[i] == '.') {
      seen_point = true;
      continue;
    }
    digits += lit[i];
    if (!seen_point) ++point;
  }
  if (i < lit.size()) {
    std::string_view exp = lit.substr(i + 1);
    bool exp_negative = false;
    if (!exp.empty() && (exp.front() == '+' || exp.front() == '-')) {
      exp_negative = exp.front() == '-';
      exp.remove_prefix(1);
    }
    while (exp.size() > 1 && exp.front() == '0') exp.remove_prefix(1);
    if (exp.size() > 6) {
      if (!exp_negative) {
        if (digits.find_first_not_of('0') != std::string::npos) return std::nullopt;  // far too large
      }
      return int64_t{0};
    }
    int64_t e = 0;
    std::from_chars(exp.data(), exp.data() + exp.size(), e);
    point += exp_negative ? -e : e;
  }
  point += 2;  // pounds to piastres
  // Whole piastres and the first dropped digits.
  std::string whole, rest;
  if (point <= 0) {
    rest = std::string(static_cast<size_t>(-point), '0') + digits;
  } else if (static_cast<size_t>(point) >= digits.size()) {
    whole = digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
  } else {
    whole = digits.substr(0, static_cast<size_t>(point));
    rest = digits.substr(static_cast<size_t>(point));
  }
  const auto first = whole.find_first_not_of('0');
  whole = first == std::string::npos ? "0" : whole.substr(first);
  if (whole.size() > 19) return std::nullopt;
  uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(whole.data(), whole.data() + whole.size(), magnitude);
  if (ec != std::errc() || magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
  // Halves go up: floor(x + 0.5). Up for a positive amount at half or more; for a
  // negative one only past half.
  const bool half_or_more = !rest.empty() && rest.front() >= '5';
  const bool past_half =
      !rest.empty() &&
      (rest.front() > '5' || (rest.front() == '5' && rest.find_first_not_of('0', 1) != std::string::npos));
  if (!negative) {
    if (half_or_more) {
      if (magnitude == static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
      ++magnitude;
    }
    return static_cast<int64_t>(magnitude);
  }
  if (past_half) ++magnitude;
  if (magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
  return -static_cast<int64_t>(magnitude);
}

std::string format_rate(double rate) {
  const double p = std::floor(rate * 100.0 * 10000.0 + 0.5) / 10000.0;
  return js_number_text(p) + "%";
}

std::string ar_of(const Json* translations) {
  if (translations == nullptr || !translations->is_object()) return "";
  const Json* ar = translations->find("ar");
  return (ar != nullptr && ar->is_string()) ? ar->text() : "";
}

std::string translated_name(const std::string& name, const Json* translations, std::string_view language) {
  if (language.substr(0, 2) == "ar" && translations != nullptr && translations->is_object()) {
    const Json* ar = translations->find("ar");
    if (ar != nullptr && ar->is_string()) return ar->text();
  }
  return name;
}

std::string clean_decimal(std::string_view text) {
  std::string out;
  bool point = false;
  for (char c : text) {
    if (c == ',') c = '.';
    if (c == '.') {
      if (!point) out += c;
      point = true;
    } else if (is_digit(c)) {
      out += c;
    }
  }
  return out;
}

std::string price_field_edit(std::string_view previous, std::string_view edited) {
  std::string out;
  for (char c : edited) {
    if (is_digit(c) || c == '.') out += c;
    else if (c == ',') out += '.';
    else return std::string(previous);  // a letter for a zero must not make another price
  }
  const size_t point = out.find('.');
  if (point != std::string::npos && (out.find('.', point + 1) != std::string::npos || out.size() - point - 1 > 2))
    return std::string(previous);
  return out;
}

std::string unit_word(const Words& words, const std::string& unit) {
  return words.text("units." + unit, unit);
}

std::string humanize_addon_type(std::string_view type) {
  std::string s(type);
  if (s.size() >= 5 && s.compare(s.size() - 5, 5, "_type") == 0) s.erase(s.size() - 5);
  for (char& c : s) {
    if (c == '_') c = ' ';
  }
  // A letter or digit at the start or after anything but a letter, digit or underscore.
  for (size_t i = 0; i < s.size(); ++i) {
    const bool starts = i == 0 || !(is_alnum(s[i - 1]) || s[i - 1] == '_');
    if (starts && s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 'a' + 'A');
  }
  return s;
}

int64_t js_round(double x) {
  // Halves up; 0 for what no 64-bit count holds (a cast of it would be undefined).
  return palvo::numbers::to_units(std::floor(x + 0.5)).value_or(0);
}

}  // namespace palvo::app::menu
