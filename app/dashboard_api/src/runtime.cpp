/*
 * Turns parsed JSON into loose display text and adds small helpers for requests and answers. One
 * recursive writer appends to a string passed down through nested values, and both the plain and
 * the named text form go through it. The other helpers wrap the JSON parser, the list decoder and
 * the transport.
 */
#include "palvo/api/runtime.h"

#include <stdexcept>

namespace palvo::api {

namespace {
void show_into(std::string& out, const Json& v) {
  switch (v.type()) {
    case Json::Type::Null:
      out += "null";
      break;
    case Json::Type::Bool:
      out += v.as_bool() ? "true" : "false";
      break;
    case Json::Type::Number:
      out += v.text();
      break;
    case Json::Type::String:
      // Strings and keys go out without quotes or escapes, so {"a":"x"} becomes {a: x} and cannot
      // be parsed back.
      out += v.text();
      break;
    case Json::Type::Array: {
      out += '[';
      bool first = true;
      for (const auto& e : v.items()) {
        if (!first) out += ", ";
        first = false;
        show_into(out, e);
      }
      out += ']';
      break;
    }
    case Json::Type::Object: {
      out += '{';
      bool first = true;
      for (const auto& [k, e] : v.members()) {
        if (!first) out += ", ";
        first = false;
        out += k;
        out += ": ";
        show_into(out, e);
      }
      out += '}';
      break;
    }
  }
}
}  // namespace

std::string show(const Json& value) {
  std::string out;
  show_into(out, value);
  return out;
}

std::string text_form(std::string_view name, const Json& map) {
  std::string out(name);
  out += '(';
  show_into(out, map);
  out += ')';
  return out;
}

Json fixed_body(std::string_view json_text) {
  auto parsed = palvo::json::parse(json_text);
  // The text is fixed by the caller, so a parse error is a programming mistake, not a server
  // failure.
  if (!parsed) throw std::logic_error("fixed request body is not JSON: " + parsed.error().to_string());
  return std::move(parsed.value());
}

std::vector<std::string> decode_text_list(const ApiResponse& response, const char* operation) {
  // Named so that the pointer from c_str() stays valid during the call.
  const std::string item_label = std::string(operation) + "[]";
  return decode_list<std::string>(response, operation, item_label.c_str(), rd_string);
}

Future<Done> send_only(ApiTransport& transport, const ApiRequest& request) {
  // The body is dropped unread, so one that is not JSON cannot fail the operation.
  return transport.send(request).then([](const ApiResponse&) { return Done{}; });
}

}  // namespace palvo::api
