#pragma once
// Answers of the service for tests that care about a few keys of a record:
// the keys a test gives, and for every other key the value an empty record
// writes, so the generated readers (which demand every required key) accept
// the answer as the service would send it.

#include "palvo/api/api_model.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace palvo::app::testing {

// `partial`'s keys laid over `base`; nested objects are laid over the same way.
inline Json overlay(Json base, const Json& partial) {
  if (!base.is_object() || !partial.is_object()) return partial;
  for (const auto& [key, value] : partial.members()) {
    if (Json* existing = base.find(key)) {
      *existing = overlay(*existing, value);
    } else {
      base.add(key, value);
    }
  }
  return base;
}

template <typename R>
Json full_record_value(const Json& partial) {
  if (partial.is_array()) {
    Json out = Json::array();
    for (const auto& item : partial.items()) out.push(full_record_value<R>(item));
    return out;
  }
  return overlay(R{}.to_json(), partial);
}

// The same from a JSON text (an object or a list of objects), as a JSON text.
template <typename R>
std::string full_record(std::string_view partial) {
  auto parsed = palvo::json::parse(partial);
  if (!parsed) throw std::invalid_argument("full_record: the partial record is not JSON");
  return palvo::json::write(full_record_value<R>(parsed.value()));
}

}  // namespace palvo::app::testing
