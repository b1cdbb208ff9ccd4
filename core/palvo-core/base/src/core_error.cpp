/*
 * Builds the prefixed Internal errors and renders a CoreError as text, in a short form and in a
 * fuller one that names its fields. Both renderings switch on the kind to decide what the two
 * shared strings mean, so a new kind needs a case in each.
 */
#include "palvo/core_error.h"

namespace palvo {

// The accessors hand out a reference to this string when the kind lacks the field asked for, so it
// has to outlive the call.
const std::string CoreError::empty_;

CoreError CoreError::db(std::string_view sqlite_message) {
  return internal("db: " + std::string(sqlite_message));
}

CoreError CoreError::json(std::string_view json_message) {
  return internal("json: " + std::string(json_message));
}

std::string CoreError::to_string() const {
  switch (kind_) {
    case Kind::Offline: return "offline: " + second_;
    case Kind::Unauthenticated: return "auth required: " + second_;
    case Kind::Forbidden: return "forbidden: " + first_ + "/" + second_;
    case Kind::Validation: return "invalid: " + first_ + ": " + second_;
    case Kind::Server: return "server " + std::to_string(status_) + ": " + first_;
    case Kind::Transient: return "transient: " + second_;
    case Kind::Internal: return "internal: " + second_;
  }
  // Reached only when kind_ holds a value outside the enum.
  return "internal: " + second_;
}

namespace {
// Puts a backslash before each quote or backslash, so a"b comes out as "a\"b" and the closing
// quote stays recognisable.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}
}  // namespace

std::string CoreError::debug_string() const {
  switch (kind_) {
    case Kind::Offline: return "Offline { detail: " + quoted(second_) + " }";
    case Kind::Unauthenticated: return "Unauthenticated { detail: " + quoted(second_) + " }";
    case Kind::Forbidden:
      return "Forbidden { resource: " + quoted(first_) + ", action: " + quoted(second_) + " }";
    case Kind::Validation:
      return "Validation { field: " + quoted(first_) + ", detail: " + quoted(second_) + " }";
    case Kind::Server:
      return "Server { status: " + std::to_string(status_) + ", code: " + quoted(first_) +
             ", detail: " + quoted(second_) + " }";
    case Kind::Transient: return "Transient { detail: " + quoted(second_) + " }";
    case Kind::Internal: return "Internal { detail: " + quoted(second_) + " }";
  }
  return {};
}

}  // namespace palvo
