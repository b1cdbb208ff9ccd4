#pragma once
// A failed staff request to the attendance service as one sentence in the
// user's language: the general staff codes, and the detailed refusals whose
// answers carry the figures of the sentence.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "palvo/core_error.h"

namespace palvo::kelmo {

// The general staff codes reworded; rate limiting becomes "RATE_LIMITED".
CoreError staff_error(std::string_view locale, CoreError error);
// A detailed refusal (its code from the answer) as a Server error with the
// full sentence; anything else through staff_error.
CoreError staff_refusal(std::string_view locale, CoreError error,
                        const std::optional<std::pair<uint16_t, std::string>>& answer);
bool is_detailed_refusal(std::string_view code);

}  // namespace palvo::kelmo
