#pragma once
// Server-sent events: turns a stream body, arriving in chunks of any size,
// into complete events. One parser per connection, used by one thread at a
// time (no locking).
//
// Bounded: a single line, or the data of one event, may hold at most
// kMaxEventBytes. Past that the parser stops consuming and reports
// overflowed(); the caller must close the connection, since the rest of the
// stream can no longer be framed.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::http {

struct SseFrame {
  std::string event;              // "message" when the event named none
  std::string data;               // data lines joined with line feeds
  std::optional<std::string> id;  // the last id in force at dispatch

  friend bool operator==(const SseFrame&, const SseFrame&) = default;
};

class SseParser {
 public:
  static constexpr size_t kMaxEventBytes = size_t{1} << 20;

  explicit SseParser(size_t max_event_bytes = kMaxEventBytes) : max_(max_event_bytes) {}

  // Appends the chunk and gives the events completed by it, in stream order.
  // After an overflow it gives nothing more.
  std::vector<SseFrame> push(std::string_view chunk);
  bool overflowed() const { return overflowed_; }
  const std::optional<std::string>& last_id() const { return last_id_; }
  // Bytes searched for line ends so far: each byte of the stream once.
  size_t bytes_scanned() const { return scanned_; }

 private:
  void line(std::string_view raw, std::vector<SseFrame>& out);

  size_t max_;
  std::string pending_;  // start of an unfinished line
  std::string data_;
  std::optional<std::string> event_;
  std::optional<std::string> last_id_;
  size_t scanned_ = 0;
  bool has_fields_ = false;
  bool overflowed_ = false;
};

}  // namespace palvo::http
