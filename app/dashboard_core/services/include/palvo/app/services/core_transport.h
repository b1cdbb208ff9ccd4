#pragma once
// The innermost transport: turns ApiRequest into the bridge's call, sends it
// through the bridge object and turns replies and failures back into
// ApiResponse and ApiException. Also opens live event streams.

#include "palvo/api/api_model.h"
#include "palvo/app/services/core_port.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace palvo::app {

// The user's words for a service refusal code with its variables, or none.
using RefusalWords = std::function<std::optional<std::string>(const std::string& code, const Json& vars)>;

struct RealtimeFrame {
  std::string event;
  std::string data;
  std::optional<std::string> id;
  std::string to_string() const { return "RealtimeFrame(" + event + ", id: " + (id ? *id : "null") + ")"; }
  friend bool operator==(const RealtimeFrame&, const RealtimeFrame&) = default;
};

// Conversions (pure).
port::ApiCall core_call_of(const ApiRequest& request);
// Throws std::invalid_argument("Invalid argument (body): a multipart body must be a Map").
std::vector<port::ApiPair> form_fields_of(const std::optional<Json>& body);
std::optional<Json> envelope_of(const std::optional<std::string>& text);
ApiResponse api_response_of(const port::ApiReply& reply);
OrderedMap<std::string> fold_headers(const std::vector<port::ApiPair>& pairs);
ApiException api_exception_of(const port::ApiFailure& failure, const RefusalWords& words);
inline RealtimeFrame frame_of(const port::ApiStreamItem& item) {
  return {item.event, item.data, item.id};
}
// "fdash-<n>-<unix micros>", n counting from 1 per process.
std::string next_stream_id();

class CoreTransport final : public ApiTransport {
 public:
  CoreTransport(std::shared_ptr<port::CoreApi> api, RefusalWords words)
      : api_(std::move(api)), words_(std::move(words)) {}

  Future<ApiResponse> send(const ApiRequest& request) override;
  Stream<std::string> stream(const ApiRequest& request) override;
  // Frames of a streaming request; on_open runs when the service accepted it.
  // The native stream is cancelled when the listener cancels or the end was delivered.
  Stream<RealtimeFrame> events(const ApiRequest& request, std::function<void()> on_open = {});
  // The frames once the stream has opened; fails with the first error before that.
  Future<Stream<RealtimeFrame>> open(const ApiRequest& request);

 private:
  std::shared_ptr<port::CoreApi> api_;
  RefusalWords words_;
};

// The live stream request for a branch (resuming after last_event_id when given).
ApiRequest realtime_request(const std::string& branch_id, const std::optional<std::string>& last_event_id);
inline constexpr const char* kRealtimeTopics = "floor,tickets,bookings,delivery,tills,kitchen";

class RealtimeGateway {
 public:
  virtual ~RealtimeGateway() = default;
  virtual Future<Stream<RealtimeFrame>> connect(const std::string& branch_id,
                                                const std::optional<std::string>& last_event_id,
                                                const std::string& topics) = 0;
};

class CoreRealtimeGateway final : public RealtimeGateway {
 public:
  explicit CoreRealtimeGateway(std::shared_ptr<CoreTransport> core) : core_(std::move(core)) {}
  Future<Stream<RealtimeFrame>> connect(const std::string& branch_id, const std::optional<std::string>& last_event_id,
                                        const std::string& topics) override;

 private:
  std::shared_ptr<CoreTransport> core_;
};

}  // namespace palvo::app
