#pragma once
// A small HTTP client over libcurl, shared by the API client's two connections
// and the error-report uploader.
//
// Fixed, not configurable: TLS 1.2 or newer, peer and host verification on,
// the trust anchors compiled into the library (Debian's Mozilla bundle),
// redirects never followed (a redirect could carry the bearer token, the staff
// credential or the device identifier to another host). Plain http is allowed
// only when the URL's host is a loopback address; see `check_url`.
//
// Thread-safety: an HttpClient is immutable after construction and may be used
// from many threads at once; each transfer takes its own curl handle from a
// small pool (guarded by pool_mutex_), which keeps connections alive between
// requests.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "palvo/core_error.h"
#include "palvo/sync.h"

namespace palvo::http {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct ClientSettings {
  std::chrono::milliseconds connect_timeout{4000};
  // Whole transfer, 0 for none.
  std::chrono::milliseconds total_timeout{0};
  // Longest silence while the answer is being read, whole seconds; 0 for none.
  std::chrono::seconds read_timeout{0};
  std::string user_agent;
  HeaderList default_headers;  // sent before the request's own headers
  // An answer body beyond this many bytes ends the transfer (Transient).
  size_t max_body_bytes = size_t{64} << 20;
};

struct MultipartPart {
  std::string name;
  std::string data;
  std::optional<std::string> file_name;     // set for file parts
  std::optional<std::string> content_type;  // set for file parts with a type
};

// The Content-Disposition header of a file part: the file name without quotes,
// CR and LF (a name cannot end the header or add one), non-ASCII bytes as "_"
// in filename= and the UTF-8 name percent-encoded in filename*= (RFC 5987).
std::string file_part_disposition(const std::string& field_name, const std::string& file_name);

struct HttpRequest {
  enum class BodyKind : uint8_t { None, Bytes, Multipart };
  std::string method;  // upper case
  std::string url;     // absolute, query included
  HeaderList headers;  // "name", "value"; names as given
  BodyKind body_kind = BodyKind::None;
  std::string body;
  std::vector<MultipartPart> parts;
};

struct HttpResponse {
  uint16_t status = 0;
  HeaderList headers;  // lower-case names, values as received (raw bytes)
  std::string body;

  // First value of a header, name compared case-insensitively.
  const std::string* header(std::string_view name) const;
};

// A failure without an answer, or while the answer was being read.
struct TransportError {
  enum class Stage : uint8_t { Connect, Timeout, Send, Receive, TooLarge, Other };
  Stage stage = Stage::Other;
  int curl_code = 0;
  int os_errno = 0;     // the socket error behind it, when curl knows one
  bool cancelled = false;  // stopped through the caller's stop token
  std::string text;     // curl's own words
  // The request went out before the failure: the service may have taken it
  // and acted on it, though no answer came back.
  bool sent = false;
};

using SendOutcome = std::variant<HttpResponse, TransportError>;

// Called once with the status and headers of the final answer; then each
// chunk of its body as it arrives. Returning false from on_chunk ends the
// transfer quietly (no error).
struct StreamCallbacks {
  std::function<void(uint16_t status, const HeaderList& headers)> on_head;
  std::function<bool(std::string_view chunk)> on_chunk;
};

class HttpClient {
 public:
  // Builds a client; fails (Internal) only when curl cannot be initialised.
  static Result<std::shared_ptr<HttpClient>> create(ClientSettings settings);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  const ClientSettings& settings() const { return settings_; }

  // Sends a request and reads the whole answer. A stop request ends the
  // transfer within about a second with `cancelled` set.
  SendOutcome send(const HttpRequest& request, std::stop_token stop = {}) const;

  // Sends a request and hands the answer over as it arrives. Gives nothing
  // when the body ended (or on_chunk said stop), or the failure.
  std::optional<TransportError> stream(const HttpRequest& request, const StreamCallbacks& callbacks,
                                       std::stop_token stop = {}) const;

 private:
  // Starts the pool with the handle that showed libcurl works.
  HttpClient(ClientSettings settings, void* first_handle) : settings_(std::move(settings)), pool_{first_handle} {}
  void* acquire() const;
  void release(void* handle) const;

  ClientSettings settings_;
  mutable Mutex pool_mutex_;
  mutable std::vector<void*> pool_ GUARDED_BY(pool_mutex_);  // idle CURL handles
};

// Whether a URL may be used: https anywhere, plain http only towards
// 127.0.0.0/8, ::1 or localhost. Gives Validation on `field` otherwise.
Status check_url(std::string_view url, std::string_view field);

// The trust anchors compiled into the library, PEM text.
std::string_view trust_anchors_pem();

}  // namespace palvo::http
