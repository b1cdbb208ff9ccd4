#pragma once
// The text helper the settings view-models share, kept once here so that the
// area's sources can be compiled together.

#include <QtCore/QString>

#include <string>

namespace palvo::app::settings {

// A UTF-8 text as the QString a view-model hands to QML.
inline QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace palvo::app::settings
