/*
 * Builds the error type of the API client and converts values between C++ and the wire:
 * date-times, query values and path segments going out, response bodies coming in. response_json
 * parses a body and throws an ApiException with code "decode" when it cannot. rethrow_decode gives
 * failures met while reading the parsed data that same shape, so callers can handle both alike.
 * response_text takes the other road and accepts damaged bytes. The functions share no mutable
 * state and need no order of calls.
 */
#include "palvo/api/api_model.h"
#include "palvo/api/api_codec.h"

#include <cstdio>
#include <typeinfo>

namespace palvo::app {

ApiException::ApiException(int status, std::optional<std::string> code, std::string message,
                           std::optional<Json> details)
    : status_(status), code_(std::move(code)), message_(std::move(message)), details_(std::move(details)) {
  // The parameters have been moved from by now, so the text is built from the members.
  text_ = to_string();
}

// Status 404 with code "gone" and message "No row" gives "ApiException(404 gone): No row"; without
// a code it gives "ApiException(404): No row".
std::string ApiException::to_string() const {
  std::string s = "ApiException(" + std::to_string(status_);
  if (code_) s += " " + *code_;
  return s + "): " + message_;
}

const ApiException* as_api_exception(const std::exception_ptr& error) {
  if (!error) return nullptr;
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    return &e;  // the exception object lives as long as the exception_ptr
  } catch (...) {
    return nullptr;
  }
}

// A null pointer gives an empty text, while something thrown that is no std::exception still gives
// a readable one.
std::string failure_text(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    return e.to_string();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown failure";
  }
}

std::string enc_date_time(DateTime t) {
  using namespace std::chrono;
  // floor rounds toward the past, so the time of day is never negative: one second before 1970
  // falls on 1969-12-31 at 23:59:59, where a cast toward zero would pick 1970-01-01.
  const auto day = floor<days>(t);
  const year_month_day ymd{day};
  const auto since = t - day;
  const auto h = duration_cast<hours>(since);
  const auto m = duration_cast<minutes>(since - h);
  const auto s = duration_cast<seconds>(since - h - m);
  const auto us = duration_cast<microseconds>(since - h - m - s).count();
  char year[16];
  // Year 12345 is written "+012345" and year -5 "-000005".
  const int y = static_cast<int>(ymd.year());
  // A year outside 0000..9999 in the expanded form (a sign and six digits),
  // the one form such a year reads back from.
  std::snprintf(year, sizeof year, y >= 0 && y <= 9999 ? "%04d" : "%+07d", y);
  char buf[64];
  // Six fraction digits appear only when milliseconds cannot hold the value: 250000 microseconds
  // end in ".250Z", 250001 in ".250001Z".
  if (us % 1000 != 0) {
    std::snprintf(buf, sizeof buf, "%s-%02u-%02uT%02d:%02d:%02d.%06lldZ", year, static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(h.count()), static_cast<int>(m.count()),
                  static_cast<int>(s.count()), static_cast<long long>(us));
  } else {
    std::snprintf(buf, sizeof buf, "%s-%02u-%02uT%02d:%02d:%02d.%03lldZ", year, static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(h.count()), static_cast<int>(m.count()),
                  static_cast<int>(s.count()), static_cast<long long>(us / 1000));
  }
  return buf;
}

std::optional<std::string> enc_date_time_n(const std::optional<DateTime>& t) {
  if (!t) return std::nullopt;
  return enc_date_time(*t);
}

// The text passes through without percent-escaping, unlike in path_segment.
std::string query_value(const std::string& text) {
  return text;
}
std::string query_value(int64_t v) {
  return std::to_string(v);
}
std::string query_value(bool v) {
  return v ? "true" : "false";
}
std::string query_value(DateTime t) {
  return enc_date_time(t);
}

std::string path_segment(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  // "." and ".." are no names but steps in a path, which the HTTP client
  // resolves before sending: an id of ".." would reach the list above it.
  // Written escaped, they stay a name inside their own segment.
  if (text == "." || text == "..") return text == "." ? "%2E" : "%2E%2E";
  std::string out;
  // Works byte by byte, so a multi-byte character becomes several escapes ("é" in UTF-8 gives
  // "%C3%A9") and "/" becomes "%2F", which keeps an id within one segment. The unsigned type keeps
  // c >> 4 within 0..15, the range of the hex table.
  for (unsigned char c : text) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' || c == '(' || c == ')';
    if (keep) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

std::string utf8_lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Stays 0 for a byte that cannot start a sequence, such as a stray continuation byte, and so
    // marks it as bad below.
    size_t len = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    }
    // The length check comes first, so a sequence cut off at the end of the text is refused before
    // its missing bytes are read.
    bool ok = len != 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (ok) {
      // Well-formed bits can still be invalid: overlong forms (C0 AF decodes to 0x2F, which fits
      // in one byte), values past 0x10FFFF and the surrogates.
      ok = !((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
             (cp >= 0xD800 && cp <= 0xDFFF));
    }
    if (ok) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      // One U+FFFD per bad byte, moving on by a single byte so that a valid character right after
      // is not swallowed: E2 82 41 gives two replacements and then "A".
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

// An empty body is no error and gives nullopt; any other body gives a value or throws.
std::optional<Json> response_json(const ApiResponse& response, const std::string& operation) {
  if (response.body.empty()) return std::nullopt;
  // Always throws; the return type only lets callers write "return fail(...)".
  auto fail = [&](const std::string& why) -> std::optional<Json> {
    Json details = Json::object();
    details.add("operation", operation);
    details.add("error", why);
    // Keeps the HTTP status of the response, so a decode failure can carry a success status; the
    // code tells it apart.
    throw ApiException(response.status, "decode",
                       "The server answered " + operation + " with something that is not JSON.", std::move(details));
  };
  // The reader checks the bytes of every string and refuses any other byte
  // past ASCII, so a body it reads is valid UTF-8: the whole body is checked
  // apart only when reading fails, to say which of the two is wrong.
  auto parsed = palvo::json::parse(response.body);
  if (!parsed) {
    if (!palvo::json::is_valid_utf8(response.body)) return fail("invalid UTF-8");
    return fail(parsed.error().to_string());
  }
  return std::move(parsed.value());
}

std::string response_text(const ApiResponse& response) {
  return utf8_lossy(response.body);
}

namespace detail {
// Never returns normally. The error must not be null, since it is rethrown unchecked, and an
// exception matching none of the handlers passes through unchanged.
void rethrow_decode(const ApiResponse& response, const std::string& operation, std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    // Other API failures go on as the same exception object, with their own status and code.
    if (e.code() != "decode") throw;
    Json details = Json::object();
    details.add("operation", operation);
    // Details that are not an object have no members to merge and are dropped.
    if (e.details() && e.details()->is_object()) {
      for (const auto& [k, v] : e.details()->members()) details.add(k, v);
    }
    throw ApiException(response.status, "decode", e.message(), std::move(details));
  } catch (const std::bad_cast& e) {
    Json details = Json::object();
    details.add("operation", operation);
    details.add("error", std::string(e.what()));
    throw ApiException(response.status, "decode", "Unexpected server data for " + operation + ".", std::move(details));
  } catch (const std::logic_error& e) {
    // Covers the standard exceptions derived from logic_error, such as out_of_range and
    // invalid_argument; a runtime_error is not caught here.
    Json details = Json::object();
    details.add("operation", operation);
    details.add("error", std::string(e.what()));
    throw ApiException(response.status, "decode", "Unexpected server data for " + operation + ".", std::move(details));
  }
}
}  // namespace detail

}  // namespace palvo::app
