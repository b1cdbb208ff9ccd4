#pragma once
// One of the service's generated GET operations as the core sends it: the
// operation's target and header parameters on the core's own client, with the
// session's bearer token, and the answer judged by the operation frame (an
// error status, a success that is not JSON or not the operation's record).
// Any thread.

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "palvo/core_error.h"
#include "palvo/http/api_client.h"
#include "palvo/http/api_raw.h"
#include "palvo/http/net.h"
#include "palvo/records/operations.h"

namespace palvo {

namespace detail {
// The first Content-Type value of an answer (the client gives header names in
// lower case), none when there is none.
inline std::optional<std::string_view> content_type_of(const std::vector<http::ApiPair>& headers) {
  for (const auto& h : headers) {
    if (h.name == "content-type") return h.value;
  }
  return std::nullopt;
}
}  // namespace detail

// The record, or the failure as the core reports it: the client's own error
// when nothing was answered, the core's mapping of an error answer's status
// and body, and "decode: …" for a success that does not read.
template <class T>
Result<T> operation_call(http::ApiClient& api, const records::OperationRequest& op) {
  std::vector<http::ApiPair> headers;
  for (const auto& [name, value] : op.headers) headers.push_back({name, value});
  http::api_raw::RawCall call{"GET", op.target, {}, std::move(headers), http::api_raw::NoBody{}};
  auto sent = http::api_raw::api_send(api, call, api.bearer(), std::nullopt);
  if (auto* err = std::get_if<CoreError>(&sent)) return std::move(*err);
  records::Answer<T> answer = [&] {
    if (auto* refused = std::get_if<http::api_raw::Refused>(&sent)) {
      return records::judge<T>(op, refused->status, detail::content_type_of(refused->headers), refused->body_text);
    }
    const auto& answered = std::get<http::api_raw::Answered>(sent);
    return records::judge<T>(op, answered.status, detail::content_type_of(answered.headers),
                             http::utf8_lossy(answered.body));
  }();
  if (auto* record = std::get_if<T>(&answer)) return std::move(*record);
  if (auto* refused = std::get_if<records::ResponseContent>(&answer)) {
    return http::net::status_to_error(refused->status, refused->body_text);
  }
  if (auto* decode = std::get_if<records::DecodeError>(&answer))
    return CoreError::internal("decode: " + decode->message);
  return CoreError::internal(std::get<records::TransportError>(answer).message);
}

}  // namespace palvo
