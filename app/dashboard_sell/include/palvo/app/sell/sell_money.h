#pragma once
// Typed money: the text a user types for an amount, read exactly into whole
// piastres (no floating point on the way), and the file names users give to
// exports.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace palvo::app::sell {

// Why a typed amount was refused: the text key of the message.
struct AmountRefusal {
  std::string key;
};

// Reads typed money in pounds by the kit's rule ("150", "150.5", "150,5",
// "1,250.75", Arabic-Indic digits, "٫" as the decimal point, a leading minus
// when `allow_negative`) into piastres, a third decimal rounded halves away
// from zero from the digits typed ("12.345" is 1235, "-12.345" -1235). Empty
// text: no value. An amount beyond what a money field takes is refused, never
// wrapped.
std::variant<std::monostate, int64_t, AmountRefusal> parse_amount(std::string_view typed, bool allow_negative = false);

// A file name a user typed, safe to put in a path: separators and control
// characters dropped, surrounding blanks and dots trimmed; `fallback` when nothing is left.
std::string safe_file_name(std::string_view typed, std::string_view fallback);

}  // namespace palvo::app::sell
