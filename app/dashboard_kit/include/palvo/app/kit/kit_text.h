#pragma once
// The kit's own texts and formats.
//
// KitStrings: the built-in English and Arabic tables (the same keys in the
// same order) with the lookup of the kit: the chosen table, then
// English, then the key itself; placeholders written {{name}} filled from the
// given values. KitFormats: figures, money and compact forms with Latin digits
// in both languages and "−" (U+2212) for minus; money shaped by language.
// Pure functions; safe from any thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace palvo::kit {

// A placeholder value: text or number (numbers in their plain text form).
using TextValue = std::variant<std::string, int64_t, double>;
using TextValues = std::map<std::string, std::optional<TextValue>>;

struct KitStringRow {
  const char* key;
  const char* english;
  const char* arabic;
};
// The built-in table in its order.
const std::vector<KitStringRow>& kitStringRows();

// Fills every {{ name }} (ASCII letters, digits, underscores; blanks allowed
// inside the braces) that has a non-null value; others stay as written.
std::string interpolate(std::string_view text, const TextValues& values);
// The built-in lookup for a language code ("ar" exactly selects Arabic).
std::string kitText(std::string_view language, std::string_view key, const TextValues& values = {});

// The language code of a locale name ("ar_EG" → "ar"), with deprecated ISO
// 639 codes replaced by their current ones ("iw" → "he"); "en" when empty.
std::string languageOfLocale(std::string_view locale);

// Wraps a figure in left-to-right isolation (U+2066 … U+2069) unless it
// already holds an isolation mark or an Arabic character.
std::string dashFigure(std::string_view text);
enum class TextDirection { None, LeftToRight, RightToLeft };
// By the first strongly directed character; none for digits and punctuation only.
TextDirection textDirectionOf(std::string_view text);

struct KitFormats {
  std::string language = "en";  // exactly "ar" selects the Arabic behaviour
  std::string currency = "EGP";

  bool arabic() const { return language == "ar"; }
  // en_US decimal: "," grouping, "." point, min..max fraction digits.
  static std::string figure(double value, int maxDecimals = 2, int minDecimals = 0);
  // "—" without an amount. `plus` puts "+" before a positive amount, as "−"
  // stands before a negative one, held to its figure in both languages.
  std::string money(std::optional<int64_t> piastres, int maxFractionDigits = 2, bool plus = false) const;
  std::string currencyLabel() const;
  std::string moneyShape(std::string_view figure, std::string_view sign) const;
  std::string number(int64_t value) const;
  std::string percent(double ratio) const;
  std::string numberCompact(int64_t value) const;
  std::string moneyCompact(int64_t piastres) const;
};

// The sign-free compact form of a magnitude: K/M/B/T (or the Arabic words),
// at most one fraction digit, chosen after rounding.
std::string compactMagnitude(double magnitude, bool arabicWords);

}  // namespace palvo::kit
