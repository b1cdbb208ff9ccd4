#pragma once
// The small text helpers the team's view-models and forms share, kept once
// here so that the area's sources can be compiled together.

#include <QtCore/QString>

#include <string>

namespace palvo::app::team {

// A UTF-8 text as the QString a view-model hands to QML.
inline QString q(const std::string& s) { return QString::fromStdString(s); }

// The text without its leading and trailing spaces, tabs and line breaks.
inline std::string trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

}  // namespace palvo::app::team
