#pragma once
// The menu's number and text functions: numbers read and written the way every
// menu screen and the demo backend read them, money in piastres to and from
// text, and the small text helpers (Arabic names, typed decimals, unit words,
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

// The number at the start of the text (after blanks); NaN when there is none.
double js_parse_float(std::string_view text);
// The whole trimmed text as a number; 0 for blank text, NaN when unreadable.
double js_number(std::string_view text);
// Whole values without a fraction ("2"), others in their shortest form.
std::string js_number_text(double n);
std::string js_number_text(int64_t n);
// A quantity to the nearest thousandth, halves away from zero.
std::string fmt_qty(double q);
// Piastres as pounds without a currency label ("12.5").
std::string egp_text(int64_t piastres);
// A typed or pasted amount in pounds as piastres, rounded half up from the
// decimal text itself (1.005 gives 101); none for text that does not start with
// a number or an amount beyond what piastres can hold.
std::optional<int64_t> egp_text_to_piastres(std::string_view text);
// 0.14 -> "14%".
std::string format_rate(double rate);
// The "ar" text of a translations map, or "".
std::string ar_of(const Json* translations);
// The Arabic entry for an Arabic language code when there is one, else the name.
std::string translated_name(const std::string& name, const Json* translations, std::string_view language);
// "12,50" -> "12.50"; keeps ASCII digits and the first point.
std::string clean_decimal(std::string_view text);
std::string unit_word(const Words& words, const std::string& unit);
// "milk_type" -> "Milk", "extra_shot" -> "Extra Shot".
std::string humanize_addon_type(std::string_view type);
int64_t js_round(double x);
// An edit of a price field: only digits, points and commas are let in (an
// edit with any other character is refused whole), commas become points, and
// the result must be digits with at most one point and two decimals;
// otherwise the field keeps its previous text.
std::string price_field_edit(std::string_view previous, std::string_view edited);

}  // namespace palvo::app::menu
