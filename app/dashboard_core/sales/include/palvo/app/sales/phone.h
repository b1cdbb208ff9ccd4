#pragma once
// The forms of a phone number every sales screen uses (customers, bookings,
// the order sheet), and the employees' phone field: the canonical international digits from the native rule
// (Egypt's country code 20 by default), the text put into an input, and the
// text shown. Text without a canonical form is kept as typed.

#include <optional>
#include <string>

namespace palvo::app::sell {

// The canonical digits of a phone text, or none (also for none).
std::optional<std::string> canonical_phone(const std::optional<std::string>& text);
// True when the text has a canonical form.
bool is_valid_phone(const std::string& text);
// The text to put into a phone input: an Egyptian number in its local form
// ("0" and the national digits), another number as "+" and its digits, a text
// without a canonical form unchanged (the empty text for none).
std::string format_phone_input(const std::optional<std::string>& text);
// The text to show: an Egyptian mobile as "+20 1xx xxx xxxx", another number
// as "+" and its digits, a text without a canonical form unchanged, the empty
// text for none.
std::string format_phone_display(const std::optional<std::string>& text);

}  // namespace palvo::app::sell
