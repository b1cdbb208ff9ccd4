#pragma once
// Numbers as display text, without a platform number formatter: the exact
// shortest decimal digits of a double, rounded half away from zero, grouped
// with "," and written with "." before the fraction in every language. The
// language only decides whether signs carry a left-to-right mark and how
// not-a-number is spelt. Pure functions; safe on any thread.

#include <cstdint>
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

// A number written exactly, for a value shown in an edit field, stored or
// sent as text: the shortest digits that read back as the same double, in
// plain notation (never "1e-06" nor "1.23457e+06"), without grouping, "-"
// before a negative value and "0" for either zero. Not-a-number and the
// infinities have no such text: "".
std::string plain_decimal(double x);
// An integer count of 10^-places units written as its exact decimal: 1234567
// at 2 places is "12345.67", 1250 is "12.5", 1200 is "12"; places 0 is the
// integer itself.
std::string scaled_decimal(int64_t value, int places);

// A number as text where not-a-number and the infinities may come: "NaN",
// "Infinity" and "-Infinity" for those, otherwise plain_decimal ("3" for 3.0,
// "0" for -0.0, "2.5", "0.00000015", never an exponent the readers refuse).
std::string js_number_text(double x);

}  // namespace palvo::app
