#include "palvo/sync/realtime.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "palvo/http/net.h"
#include "palvo/json.h"

namespace palvo::sync::realtime {

namespace {

constexpr size_t kMaxErrorBody = 64 * 1024;

std::string percent_encode(std::string_view s) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

bool starts_with(std::string_view s, std::string_view p) {
  return s.substr(0, p.size()) == p;
}

// Sleeps, waking early when a stop is requested; false when stopped.
bool sleep_for(std::stop_token stop, std::chrono::milliseconds delay) {
  std::mutex m;
  std::condition_variable_any cv;
  std::unique_lock lock(m);
  return !cv.wait_for(lock, stop, delay, [] { return false; }) && !stop.stop_requested();
}

}  // namespace

std::vector<std::string> topics_for_role(std::string_view work_kind) {
  static const char* kNames[] = {"delivery", "tickets", "kitchen", "orders",         "floor",
                                 "bookings", "tills",   "sync",    "payment_methods"};
  std::vector<int> codes;
  if (work_kind == "kitchen")
    codes = {2, 1, 7};
  else if (work_kind == "waiter")
    codes = {1, 2, 4, 5, 7};
  else
    codes = {0, 1, 3, 4, 5, 6, 7, 8};
  std::vector<std::string> out;
  for (int c : codes) out.emplace_back(kNames[c]);
  return out;
}

void advance_cursor(std::optional<std::string>& cursor, const http::SseFrame& event) {
  if (event.event != "resync") {
    if (event.id) cursor = *event.id;
    return;
  }
  if (auto v = json::parse(event.data); v && v.value().is_object()) {
    if (const json::Value* id = v.value().find("last_event_id"); id != nullptr && id->is_number()) {
      if (auto n = id->as_i64(); n && *n >= 0) {
        cursor = std::to_string(*n);
        return;
      }
    }
  }
  cursor = event.id;
}

int64_t reconnect_delay_ms(int64_t attempts, uint64_t seed) {
  int64_t n = attempts < 1 ? 1 : (attempts > 30 ? 30 : attempts);
  int64_t base = n >= 16 ? 30000 : std::min<int64_t>(30000, int64_t{1000} << (n - 1));
  const uint64_t mixed = (static_cast<uint64_t>(attempts) + seed) * uint64_t{2654435761u};
  const int64_t jitter = static_cast<int64_t>(mixed % 1000u);
  return std::min<int64_t>(30000, base + jitter);
}

uint64_t jitter_seed(std::string_view branch_id, std::string_view device_id) {
  uint64_t h = 0;
  for (std::string_view part : {branch_id, device_id}) {
    for (unsigned char b : part) h = h * 31 + b;
  }
  return h;
}

Supervisor::Supervisor(http::RealtimeClient client, std::string branch_id, std::vector<std::string> topics,
                       std::shared_ptr<EventListener> listener, std::shared_ptr<CloudRelay> relay, Reporter report,
                       SupervisorOptions options) {
  const uint64_t seed = jitter_seed(branch_id, options.device_id);
  std::string joined;
  for (const auto& t : topics) joined += (joined.empty() ? "" : ",") + t;
  thread_ = std::jthread([=, stopped = stopped_](std::stop_token stop) {
    std::optional<std::string> cursor;
    int64_t attempts = 0;
    while (!stop.stop_requested()) {
      http::HttpRequest request;
      request.method = "GET";
      request.url = client.base_url + "/realtime/stream?branch_id=" + percent_encode(branch_id) +
                    "&topics=" + percent_encode(joined);
      request.headers.emplace_back("Accept", "text/event-stream");
      if (auto token = client.bearer->get()) request.headers.emplace_back("Authorization", "Bearer " + *token);
      if (cursor && http::net::is_valid_header_value(*cursor)) request.headers.emplace_back("Last-Event-ID", *cursor);

      uint16_t status = 0;
      std::string error_body;
      bool connected = false;
      http::SseParser parser;
      http::StreamCallbacks callbacks;
      callbacks.on_head = [&](uint16_t s, const http::HeaderList&) {
        status = s;
        if (s >= 200 && s <= 299) {
          connected = true;
          attempts = 0;
          listener->on_connection(true);
        }
      };
      callbacks.on_chunk = [&](std::string_view chunk) {
        if (!connected) {
          error_body.append(chunk.substr(0, kMaxErrorBody - std::min(kMaxErrorBody, error_body.size())));
          return error_body.size() < kMaxErrorBody;
        }
        const size_t dropped_before = parser.dropped_events();
        for (const http::SseFrame& ev : parser.push(chunk)) {
          advance_cursor(cursor, ev);
          if (ev.data.empty()) continue;
          listener->on_event(ev.event, ev.data);
          if (relay && ev.id && (starts_with(ev.event, "delivery.") || starts_with(ev.event, "booking.")))
            relay->relay(*ev.id, ev);
        }
        // An event past the parser's limit is dropped; the stream goes on.
        if (parser.dropped_events() != dropped_before)
          report("warn", "realtime.event_dropped",
                 "sse supervisor: an event larger than " + std::to_string(http::SseParser::kMaxEventBytes) +
                     " bytes was dropped");
        return true;
      };
      auto failure = client.stream->stream(request, callbacks, stop);
      if (stop.stop_requested()) return;
      listener->on_connection(false);
      if (!connected) {
        CoreError error =
            failure ? http::net::classify_transport_error(*failure) : http::net::status_to_error(status, error_body);
        if (!failure && status == 401) {
          report("warn", "realtime.stream_stopped", "sse supervisor stopped: 401 (token gone)");
          stopped->store(true);
          return;
        }
        if (!failure && status == 403) {
          report("warn", "realtime.stream_stopped", "sse supervisor stopped: 403 (branch/topic access denied)");
          stopped->store(true);
          return;
        }
        if (attempts >= 20)
          report("error", "realtime.reconnect_stuck",
                 "sse reconnect failing since attempt " + std::to_string(attempts) + ": " + error.to_string());
      }
      ++attempts;
      if (!sleep_for(stop, std::chrono::milliseconds(options.delay_ms(attempts, seed)))) return;
    }
  });
}

Supervisor::~Supervisor() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace palvo::sync::realtime
