#pragma once
// The small text helpers the orders and tills view-models share, kept once
// here so that the area's sources can be compiled together.

#include "palvo/app/scaffold/screen_model.h"

#include <QtCore/QString>

#include <string>

namespace palvo::app::sell {

// A UTF-8 text as the QString a view-model hands to QML.
inline QString q(const std::string& s) { return QString::fromStdString(s); }

// The text without its surrounding blanks.
inline std::string trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(" \t\r\n"));
  s.erase(s.find_last_not_of(" \t\r\n") + 1);
  return s;
}

// The shown label of an open value ("payments.cash"), or the value itself.
inline std::string label_of(const ScreenModel& m, const std::string& prefix, const std::string& value) {
  return m.code_text(prefix, value);
}

}  // namespace palvo::app::sell
