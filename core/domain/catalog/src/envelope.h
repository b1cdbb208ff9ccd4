#pragma once
// The {"Ok": …} / {"Err": …} envelope of the JSON rules.

#include <string>

#include "palvo/json.h"

namespace palvo::catalog {

inline std::string envelope(const char* key, json::Value value) {
  json::Value out = json::Value::object();
  out.add(key, std::move(value));
  return json::write(out);
}

}  // namespace palvo::catalog
