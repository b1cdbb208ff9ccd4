// libFuzzer entry for the server-sent event parser: whatever the bytes and
// however they are cut into chunks, the parser never crashes, never keeps
// more than its limit, and gives the same events (and drops the same ones)
// as when fed in one piece.
//
// The first byte sets the chunk size; the rest is the stream.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "palvo/http/sse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t chunk = static_cast<size_t>(data[0]) + 1;
  std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
  constexpr size_t kLimit = 4096;

  palvo::http::SseParser whole(kLimit);
  const auto expected = whole.push(stream);

  palvo::http::SseParser pieces(kLimit);
  std::vector<palvo::http::SseFrame> got;
  for (size_t at = 0; at < stream.size(); at += chunk) {
    auto frames = pieces.push(stream.substr(at, chunk));
    got.insert(got.end(), frames.begin(), frames.end());
  }
  if (got != expected || whole.dropped_events() != pieces.dropped_events()) std::abort();
  for (const auto& f : got) {
    if (f.data.size() > kLimit) std::abort();
  }
  return 0;
}
