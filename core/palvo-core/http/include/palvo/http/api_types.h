#pragma once
// The records of the API path as they cross the bridge between the application
// and the native core. Plain aggregates on purpose: the bridge's codec writes
// and reads them field by field, in the order declared here, so fields must
// never be reordered.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace palvo::http {

struct ApiPair {
  std::string name;
  std::string value;

  friend bool operator==(const ApiPair&, const ApiPair&) = default;
};

struct ApiFile {
  std::string field_name;
  std::string file_name;
  std::optional<std::string> content_type;
  std::string bytes;  // raw bytes

  friend bool operator==(const ApiFile&, const ApiFile&) = default;
};

// One request of the application.
struct ApiCall {
  std::string method;              // HTTP method (any case; sent upper case)
  std::string path;                // below the base URL, segments already encoded, no query
  std::vector<ApiPair> query;      // one pair per value, in order; names may repeat
  std::vector<ApiPair> headers;    // extra request headers
  std::optional<std::string> body; // JSON text
  std::vector<ApiPair> form;       // form fields; sent only together with files
  std::vector<ApiFile> files;

  friend bool operator==(const ApiCall&, const ApiCall&) = default;
};

// A successful (2xx) answer.
struct ApiReply {
  uint16_t status = 0;
  std::vector<ApiPair> headers;  // one pair per value, names lower case
  std::string body;              // raw bytes

  friend bool operator==(const ApiReply&, const ApiReply&) = default;
};

// Wire tags 0..7; the order must never change.
enum class ApiFailureKind : uint32_t {
  offline = 0,
  blockedUpstream = 1,
  unauthenticated = 2,
  forbidden = 3,
  validation = 4,
  server = 5,
  transient = 6,
  internal = 7,
};

// A failed request: the message is a complete sentence for the user in the
// session's language; technical detail travels in the envelope.
struct ApiFailure {
  uint16_t status = 0;  // 0 when no answer status applies
  std::optional<std::string> code;
  std::string message;
  ApiFailureKind kind = ApiFailureKind::internal;
  std::optional<std::string> envelope;

  friend bool operator==(const ApiFailure&, const ApiFailure&) = default;
};

// One item of a bridged event stream: the open notice (opened true), one event,
// or the closing failure (failure present).
struct ApiStreamItem {
  bool opened = false;
  std::string event;
  std::string data;
  std::optional<std::string> id;
  std::optional<ApiFailure> failure;

  friend bool operator==(const ApiStreamItem&, const ApiStreamItem&) = default;
};

}  // namespace palvo::http
