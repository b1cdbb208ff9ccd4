#pragma once
// The menu's number and text functions: typed numbers read by the kit's one
// rule (palvo/app/kit/kit_inputs.h), numbers written for edit fields, money in
// piastres to and from text, and the small text helpers (Arabic names, typed decimals, unit words,
// add-on type titles). Pure; none of them fails.

#include "palvo/api/api_model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace palvo::app {
class Words;
}

namespace palvo::app::menu {

// A typed number ("12.5", "7,5", "١٢٫٥"); NaN for blank text and for what
// the rule refuses ("4a2", "1e3", "+5", "1,234").
double typed_real(std::string_view text);
// The same, with blank text read as 0.
double typed_number(std::string_view text);
// A typed or pasted number where the menu reads the number a text starts
// with, by the kit's leading reader (kit::NumberReader::JsParseFloat): "12.5 EGP"
// is 12.5, "1e1" is 10, "+5" is 5; NaN for blank text, for a text that starts
// with no number, and for one whose rest holds a digit ("1,234.5" read as 1,
// "45o0" read as 45, would not be the number meant).
double typed_leading(std::string_view text);
// A typed number where the menu reads the whole text as a number, by the
// kit's whole reader (kit::NumberReader::JsNumber): "1e3" is 1000, "+5" is 5,
// "7,5" is 7.5; blank text is 0; NaN for what it refuses ("4a2", "12 g").
double typed_whole(std::string_view text);
// Its amount in pounds as piastres, rounded from the digits (halves away from
// zero) as typed_piastres: none when refused or beyond what a money field takes.
std::optional<int64_t> typed_leading_piastres(std::string_view text);
// The number that starts a text of the service's own ("240.000 ml" gives
// 240): an optional "-", digits and an optional point with digits, read with
// a point whatever the locale; NaN when the text starts with none.
double leading_number(std::string_view text);
// Whole values without a fraction ("2"), others in their shortest form.
std::string js_number_text(double n);
std::string js_number_text(int64_t n);
// A quantity to the nearest thousandth, halves away from zero.
std::string fmt_qty(double q);
// Piastres as pounds without a currency label ("12.5").
std::string egp_text(int64_t piastres);
// A typed or pasted amount in pounds as piastres, rounded to the piastre from
// the digits, halves away from zero (12.345 is 1235, 1.005 is 101): none for
// what the kit's rule refuses and for an amount beyond what a money field
// takes (palvo::numbers::kMaxFieldPiastres).
std::optional<int64_t> typed_piastres(std::string_view text);
// 0.14 -> "14%".
std::string format_rate(double rate);
// The "ar" text of a translations map, or "".
std::string ar_of(const Json* translations);
// The Arabic entry for an Arabic language code when there is one, else the name.
std::string translated_name(const std::string& name, const Json* translations, std::string_view language);
// A typed number as a draft keeps it: Arabic-Indic digits and the Arabic
// decimal mark in Latin forms, every other character as typed (the readers
// above refuse what is no number; a letter or a sign dropped here made "4a2"
// 42 and "-3" 3).
std::string clean_decimal(std::string_view text);
std::string unit_word(const Words& words, const std::string& unit);
// "milk_type" -> "Milk", "extra_shot" -> "Extra Shot".
std::string humanize_addon_type(std::string_view type);
int64_t js_round(double x);

}  // namespace palvo::app::menu
