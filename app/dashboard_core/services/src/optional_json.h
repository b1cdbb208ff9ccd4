#pragma once
// Text that may be absent, as the JSON the preferences keep: a string or null.

#include "palvo/json.h"

#include <optional>
#include <string>

namespace palvo::app {

inline json::Value opt_json(const std::optional<std::string>& v) { return v ? json::Value(*v) : json::Value(); }

}  // namespace palvo::app
