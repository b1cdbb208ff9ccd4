/*
 * Converts between text and numbers for the menu screens and picks display words for names, units
 * and add-on types. The number readers hand over to the shared kit readers after a UTF-8
 * conversion, with a range check on money; leading_number has its own scanner. The writers go
 * through js_number_text, so quantities, prices and rates share one number format.
 */
#include "palvo/app/catalog/menu_text.h"
#include "palvo/numbers.h"

#include "palvo/app/format/number.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/kit/number_readers.h"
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

}  // namespace

namespace {
QString qtext(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::optional<int64_t> within_field(std::optional<int64_t> p) {
  // Both limits are themselves allowed. An amount beyond them becomes nullopt, the same result as
  // unreadable text, so callers have one failure to handle.
  if (!p || *p > palvo::numbers::kMaxFieldPiastres || *p < -palvo::numbers::kMaxFieldPiastres) return std::nullopt;
  return p;
}
}  // namespace

double js_number(std::string_view text) { return kit::js_number(qtext(text)); }

double js_parse_float(std::string_view text) { return kit::js_parse_float(qtext(text)); }

std::optional<int64_t> egp_text_to_piastres(std::string_view text) {
  return within_field(kit::egp_text_to_piastres(qtext(text)));
}

std::optional<int64_t> js_number_piastres(std::string_view text) {
  return within_field(kit::readPiastresAs(qtext(text), kit::NumberReader::JsNumber));
}

double leading_number(std::string_view text) {
  text = trim(text);
  size_t end = !text.empty() && text.front() == '-' ? 1 : 0;
  const size_t digits_from = end;
  while (end < text.size() && is_digit(text[end])) ++end;
  // At least one digit must follow the optional minus, so ".5", "+4" and "-" all give NaN.
  if (end == digits_from) return kNaN;
  // The point counts only with a digit after it: "12.5kg" reads as 12.5, "3." as 3, and "1e3" as
  // 1.
  if (end + 1 < text.size() && text[end] == '.' && is_digit(text[end + 1])) {
    ++end;
    while (end < text.size() && is_digit(text[end])) ++end;
  }
  const auto v = palvo::numbers::read_real(text.substr(0, end));
  return v ? *v : kNaN;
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
  // Keeps three decimals: 0.0625 becomes 62.5, rounds to 63 and prints as 0.063; -0.0625 gives
  // -0.063.
  const double scaled = std::round(q * 1000.0) / 1000.0;  // halves away from zero
  return js_number_text(scaled);
}

std::string egp_text(int64_t piastres) {
  // No padding zeros: 1250 piastres give "12.5".
  return js_number_text(static_cast<double>(piastres) / 100.0);
}

std::string format_rate(double rate) {
  // Rounds the percentage to four decimals, which also removes binary noise: 0.14 * 100 is
  // slightly above 14 in a double, yet prints as "14%".
  const double p = std::floor(rate * 100.0 * 10000.0 + 0.5) / 10000.0;
  return js_number_text(p) + "%";
}

std::string ar_of(const Json* translations) {
  if (translations == nullptr || !translations->is_object()) return "";
  const Json* ar = translations->find("ar");
  return (ar != nullptr && ar->is_string()) ? ar->text() : "";
}

std::string translated_name(const std::string& name, const Json* translations, std::string_view language) {
  // Compares just the first two letters, so "ar-EG" counts as Arabic too.
  if (language.substr(0, 2) == "ar" && translations != nullptr && translations->is_object()) {
    const Json* ar = translations->find("ar");
    if (ar != nullptr && ar->is_string()) return ar->text();
  }
  return name;
}

std::string clean_decimal(std::string_view text) { return kit::clean_decimal(qtext(text)).toStdString(); }

std::string latin_forms(std::string_view text) {
  // U+066B is the Arabic decimal separator; number readers expect a point.
  return kit::latinDigits(qtext(text)).replace(QChar(0x066B), u'.').toStdString();
}

std::string unit_word(const Words& words, const std::string& unit) {
  // The unit itself is the fallback text for a unit that has no word.
  return words.text("units." + unit, unit);
}

std::string humanize_addon_type(std::string_view type) {
  std::string s(type);
  // The suffix must go before underscores turn into spaces, or it would no longer match:
  // "milk_type" gives "Milk", "extra_shot" gives "Extra Shot".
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
