#pragma once
// Typed text without the blanks around it (spaces, tabs and line ends).

#include <string>

namespace palvo::app::team {

inline std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

}  // namespace palvo::app::team
