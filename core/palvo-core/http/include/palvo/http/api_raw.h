#pragma once
// The road of one application request (and event stream) inside the core:
// the generic call becomes an HTTPS request with the active scope's headers
// and the bearer token, goes out on the API client, and comes back either as
// the answer or as an ApiFailure whose message is already a sentence for the
// user in the session's language.
//
// Thread-safety: every function here may run on many threads at once; none
// holds a lock while a request is in flight.

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "palvo/core_error.h"
#include "palvo/http/api_client.h"
#include "palvo/http/api_types.h"
#include "palvo/http/http_client.h"

namespace palvo::http::api_raw {

struct FilePart {
  std::string field_name;
  std::string file_name;
  std::string bytes;
  std::optional<std::string> content_type;
};
struct NoBody {};
struct JsonBody {
  std::string text;  // sent unchanged
};
struct MultipartBody {
  std::vector<ApiPair> fields;
  std::vector<FilePart> files;
};
using ApiBody = std::variant<NoBody, JsonBody, MultipartBody>;

// The core's form of a call.
struct RawCall {
  std::string method;
  std::string path;
  std::vector<ApiPair> query;
  std::vector<ApiPair> headers;
  ApiBody body;
};

// Multipart exactly when the call carries files (its JSON text is then not
// sent); JSON when it carries JSON and no files; else no body. Form fields of
// a call without files are not sent.
RawCall from_bridge(ApiCall call);

// The organisation and branch of the active scope.
struct Scope {
  std::optional<std::string> org_id;
  std::optional<std::string> branch_id;
};

// Builds the request; the first problem gives Validation on "method", "path",
// "headers" or "files".
Result<HttpRequest> build_request(std::string_view base_url, const RawCall& call,
                                  const std::optional<std::string>& bearer, const std::optional<Scope>& scope,
                                  std::optional<std::string_view> accept);

struct Answered {
  uint16_t status = 0;
  std::vector<ApiPair> headers;
  std::string body;
};
struct Refused {
  uint16_t status = 0;
  std::string body_text;  // UTF-8, invalid sequences replaced
  // As reply_headers lists them. A bridged call drops them; the core's own
  // reads look at the date and the content type of any answer.
  std::vector<ApiPair> headers;
};
// Answered (2xx), refused (any other status) or unreached (no usable answer).
using Sent = std::variant<Answered, Refused, CoreError>;

// Sends on the current request client; observes the answer's clock headers.
Sent api_send(ApiClient& client, const RawCall& call, const std::optional<std::string>& bearer,
              const std::optional<Scope>& scope, std::stop_token stop = {});

// The body of an answer the core reads as the record `model` names: a status
// from 400 to 599 is the error it maps to; any other answer is taken when its
// content type (visible ASCII, else "application/octet-stream") is JSON, and
// is an Internal "decode: " error naming the type otherwise.
Result<std::string> json_answer_body(Sent sent, std::string_view model);

// Answer headers as the bridge lists them: names in order of first
// appearance, one pair per value, values read as UTF-8 (lossy).
std::vector<ApiPair> reply_headers(const HeaderList& headers);

// Looks a key up in the core's translation tables for a locale; gives the key
// itself when there is no entry.
using Translate = std::function<std::string(std::string_view locale, std::string_view key)>;

// A locale is Arabic when its language part (before the first "_" or "-") is "ar".
bool is_arabic(std::string_view locale);
// The fixed user texts 0..8.
std::string_view words(std::string_view locale, int index);
ApiFailure failure_unreached(std::string_view locale, const CoreError& error, const Translate& translate);
ApiFailure failure_from_answer(std::string_view locale, uint16_t status, std::string_view body,
                               const Translate& translate);

// What one bridged call needs of the core object, read once per call.
struct CallContext {
  std::string locale;
  std::optional<Scope> scope;
  Translate translate;  // may be empty: keys are then used as they are
  // The core's note of a refused session token (may be empty).
  std::function<void(const ApiFailure& failure, bool had_bearer, std::string_view path)> note_refusal;
  // The core's report of trouble that does not end the call (may be empty):
  // a category and a message, for the diagnostics and the error reports.
  std::function<void(std::string_view category, std::string message)> warn;
};

// One application request: staff token refresh when due, the send, one
// resend after a refresh when a staff token was refused as expired.
std::variant<ApiReply, ApiFailure> request(ApiClient& client, ApiCall call, const CallContext& context,
                                           std::stop_token stop = {});

// One application event stream. The sink gets the open notice, then each
// event, then (when the stream ended with a failure) the failure item; it
// answers false when nobody listens any more, which ends the stream quietly.
// A stop request ends it quietly too. Returns when the stream has ended.
void stream(ApiClient& client, ApiCall call, const CallContext& context, std::stop_token stop,
            const std::function<bool(ApiStreamItem)>& sink);

// Whether a refusal concerns the session's token: a token was sent, the kind
// is unauthenticated and the path has no "/public/". The core object then
// drops a borrowed token or marks the session refused, and notes the warning
// refusal_diagnostic(path).
bool refusal_applies(const ApiFailure& failure, bool had_bearer, std::string_view path);
std::string refusal_diagnostic(std::string_view path);

}  // namespace palvo::http::api_raw
