#pragma once
// The pure parts of the frame every generated service call shares: escaping
// path parameters and query values, judging an answer's Content-Type, the
// message for a success answer that is not JSON, the query form of a
// date-time, and reading an error answer into the operation's typed error.
// Pure; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "palvo/records/models/error_body.h"
#include "palvo/records/values.h"
#include "palvo/json.h"

namespace palvo::records {

// application/x-www-form-urlencoded bytes: letters, digits and "*-._" kept,
// a space as "+", every other byte as "%XX" (upper-case hex).
std::string urlencode(std::string_view text);

// Appends "name=value" (both escaped), after "?" for the first pair and "&"
// for the others.
void append_query(std::string& url, std::string_view name, std::string_view value);

struct ContentType {
  enum class Kind : uint8_t { Json, Text, Other };
  Kind kind = Kind::Other;
  std::string value;  // the header's value, as received

  // Byte-exact: "application…" containing "json" is Json, "text/plain…" is
  // Text, anything else (the empty value too) is Other.
  static ContentType from(std::string_view header_value);
  // A header value with bytes outside visible ASCII and tab, or no header at
  // all, counts as "application/octet-stream".
  static ContentType from_header(std::optional<std::string_view> header_value);
};

// "Received `text/plain` content type response that cannot be converted to
// `models::PaginatedTills`"; `target` is the record as the message names it
// ("models::PaginatedTills", "Vec&lt;models::Branch&gt;").
std::string not_json_message(const ContentType& type, std::string_view target);

// "2025-05-01 00:00:00 +03:00": local date and time of the kept offset, a
// fraction only when not zero (3, 6 or 9 digits), the offset as ±HH:MM.
std::string query_datetime(const Timestamp& t);

// The typed error of an error answer: the service's error object when the
// body reads as one, else any JSON value the body holds.
using TypedError = std::variant<models::ErrorBody, json::Value>;
// None when the body is not one JSON value with only white space around it.
std::optional<TypedError> read_typed_error(std::string_view body);

}  // namespace palvo::records
