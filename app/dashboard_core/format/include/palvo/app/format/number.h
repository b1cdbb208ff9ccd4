#pragma once
// Numbers as display text, without a platform number formatter: the exact
// shortest decimal digits of a double, rounded half away from zero, grouped
// with "," and written with "." before the fraction in every language. The
// language only decides whether signs carry a left-to-right mark and how
// not-a-number is spelt. Pure functions; safe on any thread.

#include <optional>
#include <string>
#include <string_view>

namespace palvo::app {

// A non-negative decimal 0.d1d2d3... x 10^exponent. `digits` holds the
// significant digits with no leading or trailing zeros; zero has no digits and
// exponent 0.
struct Dec {
  std::string digits;
  int exponent = 0;

  bool is_zero() const { return digits.empty(); }
  // The absolute value of x in its shortest round-trip decimal form (x finite).
  static Dec of(double x);
  // Rounded to at most `fraction_digits` digits after the point, half away from zero.
  Dec round(int fraction_digits) const;
  // Multiplied by 10^k.
  Dec shift(int k) const;
  // Digits without sign: grouped integer part, "." and at least `min_fraction` fraction digits.
  std::string render(int min_fraction) const;
  friend bool operator==(const Dec&, const Dec&) = default;
};

enum class SignDisplay { Auto, Always, ExceptZero, Never };

struct NumberOptions {
  std::optional<int> min_dp;
  std::optional<int> max_dp;
  SignDisplay sign = SignDisplay::Auto;
};

// True when the locale's lower-cased text starts with "ar".
bool is_arabic_locale(std::string_view locale);

// "NaN" ("ليس رقمًا" in Arabic), "∞", "-∞" (with a left-to-right mark in Arabic), else none.
std::optional<std::string> special_number_text(std::string_view locale, double x);

// A plain number: at most 3 fraction digits unless the options say otherwise.
std::string icu_decimal(std::string_view locale, double x, const NumberOptions& options = {});
// A ratio as a percentage with at most one fraction digit (0.1234 gives "12.3%").
std::string icu_percent(std::string_view locale, double ratio);
// A short magnitude with "K", "M", "B" or "T" and at most one fraction digit.
std::string icu_compact(double x);

// The text a script engine gives for a number: "NaN", "Infinity", whole values
// below 1e21 as integers ("3" for 3.0, "0" for -0.0), otherwise the shortest
// round-trip form ("2.5", "1e-7", "1e+21").
std::string js_number_text(double x);

}  // namespace palvo::app
