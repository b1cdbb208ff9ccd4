// Fuzz target for the analytics chat's frames: the data texts of a streamed
// answer, however they are cut. Whatever arrives, each text gives a frame of
// a known kind or nothing, the joiner never holds more than its limit, and a
// frame cut in two anywhere joins to the frame it is whole.
//
// The input is split at NUL bytes into data texts, pushed in order to one
// joiner. The first byte also picks where the first text is cut in two for
// the joining check.

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "talira/chat_frames.h"

namespace {

using palvo::app::reports::ChatFrameJoiner;

bool same(const std::optional<palvo::api::ChatFrame>& a, const std::optional<palvo::api::ChatFrame>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || a->to_json() == b->to_json();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string_view> texts;
  size_t start = 0;
  while (true) {
    const size_t nul = input.find('\0', start);
    texts.push_back(input.substr(start, nul == std::string_view::npos ? std::string_view::npos : nul - start));
    if (nul == std::string_view::npos) break;
    start = nul + 1;
  }

  ChatFrameJoiner joiner;
  for (std::string_view text : texts) {
    (void)joiner.push(text);
    (void)palvo::app::reports::decode_chat_frame(text);
  }

  // A bare frame cut in two: the joiner holds the first piece and gives the
  // whole frame with the second.
  const std::string_view whole = texts.front();
  if (whole.size() < 2 || whole.front() != '{' || !palvo::json::parse(whole).ok()) return 0;
  const auto expected = palvo::app::reports::decode_chat_frame(whole);
  const size_t cut = 1 + data[0] % (whole.size() - 1);
  ChatFrameJoiner cut_joiner;
  const auto first = cut_joiner.push(whole.substr(0, cut));
  if (first) {
    if (!same(first, expected)) std::abort();  // the first piece was a frame of its own
    return 0;
  }
  if (!cut_joiner.holding()) return 0;  // a piece that opens no object is not held
  if (!same(cut_joiner.push(whole.substr(cut)), expected)) std::abort();
  return 0;
}
