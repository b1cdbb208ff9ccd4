#pragma once
// The sentence a staff member sees when the attendance service refuses a
// request: from the refusal's code and the figures its body carries, times in
// the branch's zone and amounts in Egyptian pounds, in the chosen language.
// Pure functions; they never fail.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "palvo/json.h"

namespace date {
class time_zone;
}

namespace palvo::kelmo {

using Figures = std::map<std::string, std::string>;

bool is_code(std::string_view s);
std::string plain_sentence(std::string_view s);
std::string fill(std::string text, const Figures& figures);
std::string egp(int64_t piastres, bool arabic);
std::string reason_required_key(std::string_view method, std::string_view path);

// The general wording of one figure value.
std::string general_wording(const json::Value& v, bool arabic);
// The word for a value under a key prefix ("staff.decided_" + "rejected"), or the value.
std::string word(std::string_view locale, std::string_view prefix, std::string_view value);

// `zone` may be null (UTC).
std::string punch_words(std::string_view locale, std::string_view code, std::string_view body,
                        const date::time_zone* zone);
std::string money_words(std::string_view locale, std::string_view code, std::string_view body);

}  // namespace palvo::kelmo
