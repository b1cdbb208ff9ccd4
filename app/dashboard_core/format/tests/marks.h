#pragma once
// The direction marks and isolates the formatters put around text.

#include <string>

namespace palvo::app::marks {

inline const std::string kLri = "\u2066";
inline const std::string kRli = "\u2067";
inline const std::string kPdi = "\u2069";
inline const std::string kLrm = "\u200E";

}  // namespace palvo::app::marks
