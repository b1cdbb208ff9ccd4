#pragma once
// Small helpers shared by the API tests.

#include "palvo/api/runtime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace palvo::api::testing {

inline Json parse(std::string_view text) {
  auto parsed = palvo::json::parse(text);
  if (!parsed) throw std::runtime_error("test JSON: " + parsed.error().to_string());
  return std::move(parsed.value());
}
inline std::string text_of(const Json& v) {
  return palvo::json::write(v);
}

// The ApiException that `f` raises (a failed test when none is raised).
inline ApiException failure_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const ApiException& e) {
    return e;
  }
  ADD_FAILURE() << "no ApiException raised";
  return ApiException(-1, std::nullopt, "none");
}

inline std::string detail(const ApiException& e, const char* key) {
  if (!e.details() || !e.details()->is_object()) return "<no details>";
  const Json* v = e.details()->find(key);
  if (v == nullptr) return "<absent>";
  return v->is_string() ? v->text() : text_of(*v);
}

// The value of a completed future, or its failure raised.
template <typename T>
T await(const Future<T>& f) {
  if (!f.is_ready()) throw std::runtime_error("future still pending");
  return f.get();
}

}  // namespace palvo::api::testing
