#pragma once
// Server-sent events: turns a stream body, arriving in chunks of any size,
// into complete events. One parser per connection, used by one thread at a
// time (no locking).
//
// Bounded: a single line, or the data of one event, may hold at most
// kMaxEventBytes. An event past that is dropped whole (the bytes of a line
// past it are skipped up to the line's end, never kept), counted in
// dropped_events(), and the events after it come as usual; the caller reports
// each one dropped.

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
  std::vector<SseFrame> push(std::string_view chunk);
  // Events dropped so far for passing the limit (counted when the limit is
  // passed, before the event's end arrives).
  size_t dropped_events() const { return dropped_; }
  const std::optional<std::string>& last_id() const { return last_id_; }
  // Bytes searched for line ends so far: each byte of the stream once.
  size_t bytes_scanned() const { return scanned_; }

 private:
  void line(std::string_view raw, std::vector<SseFrame>& out);
  void drop_event();

  size_t max_;
  std::string pending_;  // start of an unfinished line
  std::string data_;
  std::optional<std::string> event_;
  std::optional<std::string> last_id_;
  size_t scanned_ = 0;
  bool has_fields_ = false;
  bool dropping_ = false;      // the event being read is dropped, up to its end
  bool in_long_line_ = false;  // skipping the rest of a line past the limit
  size_t dropped_ = 0;
};

}  // namespace palvo::http
