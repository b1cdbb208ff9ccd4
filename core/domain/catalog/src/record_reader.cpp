/*
 * Reads JSON scalars strictly into C++ values and words the refusals. Each reader assigns its
 * output only after its checks have passed, so a refused value leaves the target as it was.
 */
#include "palvo/domain/catalog/record_reader.h"

namespace palvo::catalog::read {

std::string unexpected(const json::Value& v) {
  switch (v.type()) {
    case json::Value::Type::Null: return "null";
    case json::Value::Type::Bool: return v.as_bool() ? "boolean `true`" : "boolean `false`";
    case json::Value::Type::Number:
      return (v.is_integer() ? "integer `" : "floating point `") + v.text() + "`";
    case json::Value::Type::String: {
      std::string out = "string ";
      // write_string adds the quotes, so the text 62 is reported as string "62" and cannot be
      // mistaken for a number.
      json::write_string(out, v.text());
      return out;
    }
    case json::Value::Type::Array: return "sequence";
    case json::Value::Type::Object: return "map";
  }
  return "value";
}

bool wrong_type(Reader& r, const json::Value& v, std::string_view expected) {
  return r.fail(v, "invalid type: " + unexpected(v) + ", expected " + std::string(expected));
}

bool text(Reader& r, const json::Value& v, std::string& out) {
  if (!v.is_string()) return wrong_type(r, v, "a string");
  out = v.text();
  return true;
}

bool integer(Reader& r, const json::Value& v, int64_t& out) {
  if (!v.is_integer()) return wrong_type(r, v, "i64");
  auto n = v.as_i64();
  // The value is an integer but has no int64_t form, hence "invalid value" here and not "invalid
  // type".
  if (!n) return r.fail(v, "invalid value: integer `" + v.text() + "`, expected i64");
  out = *n;
  return true;
}

bool flag(Reader& r, const json::Value& v, bool& out) {
  if (!v.is_bool()) return wrong_type(r, v, "a boolean");
  out = v.as_bool();
  return true;
}

}  // namespace palvo::catalog::read
