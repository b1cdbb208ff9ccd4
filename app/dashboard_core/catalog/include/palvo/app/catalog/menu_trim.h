#pragma once
// Blank-trimmed text and "a present, non-empty text", as the modelling screens read typed fields.

#include <optional>
#include <string>

namespace palvo::app::menu {

inline std::string menu_trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

inline bool has_text(const std::optional<std::string>& s) {
  return s && !s->empty();
}

}  // namespace palvo::app::menu
