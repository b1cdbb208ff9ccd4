#pragma once
// The small text helpers the team's view-models and forms share (with the
// trimming of typed text), kept once here so that the area's sources can be
// compiled together.

#include "team_trim.h"

#include "palvo/json.h"

#include <QtCore/QString>

#include <initializer_list>
#include <string>
#include <utility>

namespace palvo::app::team {

// A UTF-8 text as the QString a view-model hands to QML.
inline QString q(const std::string& s) { return QString::fromStdString(s); }

// A text kept left to right inside a line of either direction (figures, codes, times).
inline std::string ltr_isolate(const std::string& s) { return "\u2066" + s + "\u2069"; }

// The placeholders of a text, by name.
inline Json args(std::initializer_list<std::pair<const char*, Json>> kv) {
  Json out = Json::object();
  for (const auto& [k, v] : kv) out.add(k, v);
  return out;
}

}  // namespace palvo::app::team
