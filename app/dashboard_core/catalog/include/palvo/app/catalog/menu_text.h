#pragma once
// The menu's number and text functions: typed numbers read by the kit's
// readers (palvo/app/kit/number_readers.h), numbers written for edit fields, money in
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

// The menu's readers of typed numbers, on its UTF-8 texts: the kit's
// readers of the same names (palvo/app/kit/number_readers.h), each with its
// rule there.
// The whole text as a number ("1e3" is 1000, "+5" 5); 0 for a blank text,
// NaN for what it does not read ("12 g", "1,500", "4a2").
double js_number(std::string_view text);
// The number a text starts with ("12.5 EGP" is 12.5, "20 g" 20); NaN when it
// starts with none or its start is not the number meant ("45o0", "1,5 EGP").
double js_parse_float(std::string_view text);
// A price in pounds as the number its text starts with, in piastres (halves
// up, from the digits); none for what js_parse_float does not read and for
// an amount beyond what a money field takes (palvo::numbers::kMaxFieldPiastres).
std::optional<int64_t> egp_text_to_piastres(std::string_view text);
// The whole text as js_number reads it, in piastres (halves away from zero,
// from the digits); none for a blank text, what it does not read and an
// amount beyond what a money field takes.
std::optional<int64_t> js_number_piastres(std::string_view text);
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
// 0.14 -> "14%".
std::string format_rate(double rate);
// The "ar" text of a translations map, or "".
std::string ar_of(const Json* translations);
// The Arabic entry for an Arabic language code when there is one, else the name.
std::string translated_name(const std::string& name, const Json* translations, std::string_view language);
// A typed decimal cleaned as it is typed (kit::clean_decimal): a comma is a
// point, only digits and the first point stay ("20 g" is 20); a box of it
// shows what it kept.
std::string clean_decimal(std::string_view text);
// Typed text with its digits and decimal mark in Latin forms, nothing else
// changed: what a price box keeps of what was typed.
std::string latin_forms(std::string_view text);
std::string unit_word(const Words& words, const std::string& unit);
// "milk_type" -> "Milk", "extra_shot" -> "Extra Shot".
std::string humanize_addon_type(std::string_view type);
int64_t js_round(double x);

}  // namespace palvo::app::menu
