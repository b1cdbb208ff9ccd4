#pragma once
// Turning what the cloud API answered (or failed to answer) into CoreErrors,
// and the small text rules the HTTP code shares. Pure functions; thread-safe.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "palvo/core_error.h"
#include "palvo/http/http_client.h"

namespace palvo::http::net {

// The detail of the Offline error for a 403 without a body of the service.
// Compared byte for byte by the failure builder: never change it.
inline constexpr std::string_view kBlockedUpstream =
    "blocked before reaching the Palvo server (403 without a Palvo answer)";
// The start of the Offline error's detail for a request that went out and
// whose answer never came (the time ran out, or the connection broke while
// waiting): unlike one that could not go out, it may have been carried out.
inline constexpr std::string_view kNoAnswerPrefix = "sent, but no answer came: ";
inline constexpr std::string_view kCaptivePortalPrefix =
    "captive portal or proxy returned 401 without a backend error body: ";

// The body's "code" member when the body is a JSON object and it is a string.
std::optional<std::string> extract_error_code(std::string_view body);
// The first string among the body's "error", "message", "detail" members.
std::optional<std::string> extract_error_message(std::string_view body);
// Standard reason phrase of a status, "error" when there is none.
std::string reason(uint16_t status);

// The failure of a generated API call.
struct DecodeFailure {
  std::string text;  // the decoder's words
};
struct IoFailure {
  int os_errno = 0;
  std::string text;
};
struct StatusFailure {
  uint16_t status = 0;
  std::string body;
};
using ApiCallError = std::variant<TransportError, DecodeFailure, IoFailure, StatusFailure>;
CoreError map_api_error(const ApiCallError& error);

// Every answer outside 200..299 goes through here. Never fails.
CoreError status_to_error(uint16_t status, std::string_view body);
// A failure of the HTTP client: Offline or Transient, with curl's text.
CoreError classify_transport_error(const TransportError& error);
// Whether a socket error means the connection was lost (refused, reset,
// aborted, not connected, broken pipe, timed out).
bool io_is_connectivity(int os_errno);
// Offline and Transient; Server 407, 408, 511; Internal beginning "decode:".
bool is_connectivity_failure(const CoreError& error);
CoreError payment_method_unavailable();

// Tab, visible ASCII and bytes from 128 up; nothing else.
bool is_valid_header_value(std::string_view value);
// Tab and 32..126 only (what the clock headers must hold).
bool is_visible_ascii(std::string_view value);
// A token of RFC 9110 (method names, header names).
bool is_token(std::string_view value);

// "Sun, 06 Nov 1994 08:49:37 GMT" (surrounding white space ignored) as epoch seconds.
std::optional<int64_t> parse_http_date(std::string_view text);
// Limited to -172800 .. 172800 (two days each way).
int64_t clamp_skew(int64_t seconds);
// A point in time with full sub-second precision.
struct Instant {
  int64_t seconds = 0;  // since the epoch, UTC
  int32_t nanos = 0;    // 0 .. 999,999,999
  friend auto operator<=>(const Instant&, const Instant&) = default;
  int64_t millis() const { return seconds * 1000 + nanos / 1000000; }
};
// An RFC 3339 date-time with an offset ("Z" or +hh:mm); "t"/"z" and a space
// for the separator are accepted as well.
std::optional<Instant> parse_rfc3339(std::string_view text);
// The same as epoch milliseconds (fraction truncated to whole milliseconds).
std::optional<int64_t> parse_rfc3339_ms(std::string_view text);

}  // namespace palvo::http::net
