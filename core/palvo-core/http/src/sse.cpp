#include "palvo/http/sse.h"

#include "palvo/http/api_client.h"

namespace palvo::http {

std::vector<SseFrame> SseParser::push(std::string_view chunk) {
  std::vector<SseFrame> out;
  if (overflowed_) return out;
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
    if (overflowed_) break;
  }
  // Move the unfinished line down so the buffer's storage is reused.
  pending_.erase(0, start);
  if (pending_.size() > max_) overflowed_ = true;
  if (overflowed_) {
    pending_.clear();
    pending_.shrink_to_fit();
    data_.clear();
    data_.shrink_to_fit();
  }
  return out;
}

void SseParser::line(std::string_view raw, std::vector<SseFrame>& out) {
  if (raw.size() > max_) {
    overflowed_ = true;
    return;
  }
  const std::string text = utf8_lossy(raw);
  if (text.empty()) {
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
  if (name == "data") {
    if (data_.size() + value.size() + 1 > max_) {
      overflowed_ = true;
      return;
    }
    data_.append(value);
    data_.push_back('\n');
  } else if (name == "event") {
    event_ = std::string(value);
  } else if (name == "id") {
    last_id_ = std::string(value);
  }
}

}  // namespace palvo::http
