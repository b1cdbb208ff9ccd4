#pragma once
// The phone rule of the demo's handlers: the one canonical form of a phone
// number, so two writings of one number (spaces, a leading 0, +20 or 00) are
// the same text, and a text that is no phone number has none.

#include <optional>
#include <string>
#include <string_view>

namespace palvo::app::mock {

// The number's digits alone, without a plus sign: Arabic-Indic and extended
// Arabic-Indic digits count as 0 to 9 and every other character is dropped; a
// leading "00" goes, a national number's leading 0 becomes the country code 20,
// and a ten-digit number starting with 1 gets 20 in front. None for a text of
// more than 32 characters, for a result outside 10 to 15 digits and for a
// mobile number (2010, 2011, 2012, 2015) that is not 12 digits long.
std::optional<std::string> phone_canonical(std::string_view text);

}  // namespace palvo::app::mock
