#include "palvo/http/sse.h"

#include "palvo/http/api_client.h"

namespace palvo::http {

std::vector<SseFrame> SseParser::push(std::string_view chunk) {
  std::vector<SseFrame> out;
  if (in_long_line_) {
    // The rest of a line past the limit is not kept: only its end is looked for.
    const size_t lf = chunk.find('\n');
    scanned_ += lf == std::string_view::npos ? chunk.size() : lf + 1;
    if (lf == std::string_view::npos) return out;
    in_long_line_ = false;
    chunk.remove_prefix(lf + 1);
  }
  // What was pending holds no line feed: only the new bytes are searched.
  size_t from = pending_.size();
  pending_.append(chunk);
  size_t start = 0;
  while (true) {
    const size_t lf = pending_.find('\n', from);
    scanned_ += (lf == std::string::npos ? pending_.size() : lf + 1) - from;
    if (lf == std::string::npos) break;
    size_t end = lf;
    if (end > start && pending_[end - 1] == '\r') --end;
    line(std::string_view(pending_).substr(start, end - start), out);
    start = lf + 1;
    from = start;
  }
  // Move the unfinished line down so the buffer's storage is reused.
  pending_.erase(0, start);
  // One byte more may be the carriage return of a line just within the limit.
  if (pending_.size() > max_ + 1) {
    // A line past the limit: its event is dropped (a comment alone is only
    // skipped), and the line's bytes are skipped up to its end.
    if (pending_.front() != ':') drop_event();
    in_long_line_ = true;
    pending_.clear();
    pending_.shrink_to_fit();
  }
  return out;
}

void SseParser::drop_event() {
  if (!dropping_) ++dropped_;
  dropping_ = true;
  data_.clear();
  data_.shrink_to_fit();
  event_.reset();
}

void SseParser::line(std::string_view raw, std::vector<SseFrame>& out) {
  if (raw.size() > max_) {
    if (raw.front() != ':') drop_event();
    return;
  }
  const std::string text = utf8_lossy(raw);
  if (text.empty()) {
    if (dropping_) {
      // The end of the event that was dropped: the stream goes on after it.
      dropping_ = false;
      has_fields_ = false;
      return;
    }
    if (!has_fields_) return;
    std::string data = std::move(data_);
    if (!data.empty() && data.back() == '\n') data.pop_back();
    out.push_back(SseFrame{event_ ? *event_ : std::string("message"), std::move(data), last_id_});
    data_.clear();
    event_.reset();
    has_fields_ = false;
    return;
  }
  if (text.front() == ':') return;  // comment
  has_fields_ = true;
  std::string_view name = text;
  std::string_view value;
  if (const size_t colon = text.find(':'); colon != std::string::npos) {
    name = std::string_view(text).substr(0, colon);
    value = std::string_view(text).substr(colon + 1);
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  }
  if (name == "id") {
    // Kept even inside a dropped event: the stream has passed it, and a
    // reconnection resumes after it rather than meeting it again.
    last_id_ = std::string(value);
    return;
  }
  if (dropping_) return;
  if (name == "data") {
    if (data_.size() + value.size() + 1 > max_) {
      drop_event();
      return;
    }
    data_.append(value);
    data_.push_back('\n');
  } else if (name == "event") {
    event_ = std::string(value);
  }
}

}  // namespace palvo::http
