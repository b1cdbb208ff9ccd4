#pragma once
// The small text helpers the team's view-models and forms share (with the
// trimming of typed text), kept once here so that the area's sources can be
// compiled together.

#include "team_trim.h"

#include <QtCore/QString>

#include <string>

namespace palvo::app::team {

// A UTF-8 text as the QString a view-model hands to QML.
inline QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace palvo::app::team
