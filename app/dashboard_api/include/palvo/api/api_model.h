#pragma once
// The application's API request model: one ApiRequest handed to an
// ApiTransport, answered by an ApiResponse or failed with an ApiException.

#include "palvo/app/state/future.h"
#include "palvo/app/state/stream.h"
#include "palvo/json.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app {

using Json = palvo::json::Value;
// Instants held in UTC with microsecond precision.
using DateTime = std::chrono::sys_time<std::chrono::microseconds>;

// An insertion-ordered map from text to V (query, headers, form fields).
template <typename V>
class OrderedMap {
 public:
  using Entry = std::pair<std::string, V>;
  OrderedMap() = default;
  OrderedMap(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) set(e.first, e.second);
  }
  void set(const std::string& key, V value) {
    for (auto& e : entries_) {
      if (e.first == key) {
        e.second = std::move(value);
        return;
      }
    }
    entries_.emplace_back(key, std::move(value));
  }
  const V* find(const std::string& key) const {
    for (const auto& e : entries_) {
      if (e.first == key) return &e.second;
    }
    return nullptr;
  }
  bool contains(const std::string& key) const { return find(key) != nullptr; }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  friend bool operator==(const OrderedMap&, const OrderedMap&) = default;

 private:
  std::vector<Entry> entries_;
};

struct ApiFilePart {
  std::string field;
  std::string file_name;
  std::string bytes;
  std::optional<std::string> content_type;
};

struct ApiRequest {
  std::string method;
  std::string path;
  OrderedMap<std::vector<std::string>> query;
  std::optional<Json> body;  // none, or a JSON-encodable value (date-times already as text)
  std::vector<ApiFilePart> files;
  OrderedMap<std::string> headers;
};

struct ApiResponse {
  int status = 0;
  OrderedMap<std::string> headers;  // lower-cased names
  std::string body;
};

// The application's API error. Status 0: no answer came from the service.
class ApiException : public std::exception {
 public:
  ApiException(int status, std::optional<std::string> code, std::string message,
               std::optional<Json> details = std::nullopt);
  int status() const { return status_; }
  const std::optional<std::string>& code() const { return code_; }
  const std::string& message() const { return message_; }
  // The service's error body when it was a JSON object, or the decoder's own details.
  const std::optional<Json>& details() const { return details_; }
  // "ApiException(401 CODE): message" / "ApiException(0): message"
  std::string to_string() const;
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  int status_;
  std::optional<std::string> code_;
  std::string message_;
  std::optional<Json> details_;
  std::string text_;
};

// The ApiException inside an exception_ptr, or nullptr.
const ApiException* as_api_exception(const std::exception_ptr& error);
// The text form of any failure (ApiException's own, else what()).
std::string failure_text(const std::exception_ptr& error);

class ApiTransport {
 public:
  virtual ~ApiTransport() = default;
  virtual Future<ApiResponse> send(const ApiRequest& request) = 0;
  // The data texts of a streaming operation's events; failures arrive as error events.
  virtual Stream<std::string> stream(const ApiRequest& request) = 0;
};

// ---- Client support ----------------------------------------------------------------------------

// "2026-03-05T10:00:00.000Z" (six fraction digits when microseconds are set).
std::string enc_date_time(DateTime t);
std::string query_value(const std::string& text);
std::string query_value(int64_t v);
std::string query_value(bool v);
std::string query_value(DateTime t);
// Percent-encodes a path segment as a URI component (upper-case hex).
std::string path_segment(const std::string& text);
inline std::string path_segment(DateTime t) {
  return path_segment(enc_date_time(t));
}
inline std::string path_segment(int64_t v) {
  return path_segment(std::to_string(v));
}

// The body as JSON (none when empty); "decode" ApiException when not strict UTF-8 JSON.
std::optional<Json> response_json(const ApiResponse& response, const std::string& operation);
// The body as UTF-8 with malformed sequences replaced by U+FFFD.
std::string response_text(const ApiResponse& response);
// Decodes with a record reader; reader failures become "decode" ApiExceptions with the operation.
template <typename F>
auto decode_response(const ApiResponse& response, const std::string& operation, F reader)
    -> decltype(reader(std::optional<Json>()));

// Replaces invalid UTF-8 sequences by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

namespace detail {
[[noreturn]] void rethrow_decode(const ApiResponse& response, const std::string& operation, std::exception_ptr error);
}

template <typename F>
auto decode_response(const ApiResponse& response, const std::string& operation, F reader)
    -> decltype(reader(std::optional<Json>())) {
  auto json = response_json(response, operation);
  try {
    return reader(json);
  } catch (...) {
    detail::rethrow_decode(response, operation, std::current_exception());
  }
}

}  // namespace palvo::app
