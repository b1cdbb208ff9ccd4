#include "palvo/http/sse.h"

#include <gtest/gtest.h>

#include <optional>

namespace palvo::http {
namespace {

std::vector<SseFrame> feed(std::string_view text) {
  SseParser p;
  return p.push(text);
}

TEST(SseParser, FieldRules) {
  struct Case {
    std::string stream;
    std::vector<SseFrame> frames;
  };
  const Case cases[] = {
      {"data: a\ndata: b\n\n", {{"message", "a\nb", std::nullopt}}},
      {"data:x\n\ndata: x\n\ndata:  x\n\n", {{"message", "x", {}}, {"message", "x", {}}, {"message", " x", {}}}},
      {"event: update\r\ndata: 1\r\n\r\n", {{"update", "1", {}}}},
      {"id: 7\ndata: a\n\ndata: b\n\nid:\ndata: c\n\n", {{"message", "a", "7"}, {"message", "b", "7"}, {"message", "c", ""}}},
      {": comment\n\n\n: more\n", {}},
      {"id: 1\n\nevent: e\n\nretry: 10\n\n", {{"message", "", "1"}, {"e", "", "1"}, {"message", "", "1"}}},
      {"event:\ndata: z\n\n", {{"", "z", {}}}},
      {"data\ndata\n\n", {{"message", "\n", {}}}},
      {"data: a\rb\n\n", {{"message", "a\rb", {}}}},
      {"data: \xFF\n\n", {{"message", "\xEF\xBF\xBD", {}}}},
      {"data: never dispatched\n", {}},
      {"Data: case matters\n\n", {{"message", "", {}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(feed(c.stream), c.frames) << c.stream;
}

TEST(SseParser, EverySplitGivesTheSameEvents) {
  const std::string stream =
      ": hello\r\nid: 1\r\nevent: tick\r\ndata: {\"a\":1}\r\ndata: \xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\r\n\r\n"
      "data: second\n\nid: 2\nevent: x\ndata:\n\n";
  const auto whole = feed(stream);
  ASSERT_EQ(whole.size(), 3u);
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    SseParser p;
    auto frames = p.push(std::string_view(stream).substr(0, cut));
    auto rest = p.push(std::string_view(stream).substr(cut));
    frames.insert(frames.end(), rest.begin(), rest.end());
    EXPECT_EQ(frames, whole) << "cut at " << cut;
  }
  // Byte by byte as well: a multi-byte character split across chunks survives.
  SseParser p;
  std::vector<SseFrame> frames;
  for (char c : stream) {
    auto got = p.push(std::string_view(&c, 1));
    frames.insert(frames.end(), got.begin(), got.end());
  }
  EXPECT_EQ(frames, whole);
}

TEST(SseParser, EachByteIsSearchedOnceHoweverTheStreamIsCut) {
  // A long line arriving in small chunks: the unfinished part is never
  // searched again when the next chunk comes.
  const std::string stream = "data: " + std::string(20000, 'x') + "\n\nid: 3\ndata: y\n\n";
  for (size_t chunk : {size_t{1}, size_t{7}, size_t{4096}, stream.size()}) {
    SCOPED_TRACE(chunk);
    SseParser p;
    std::vector<SseFrame> frames;
    for (size_t at = 0; at < stream.size(); at += chunk) {
      auto got = p.push(std::string_view(stream).substr(at, chunk));
      frames.insert(frames.end(), got.begin(), got.end());
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].data.size(), 20000u);
    EXPECT_EQ(frames[1], (SseFrame{"message", "y", "3"}));
    EXPECT_EQ(p.bytes_scanned(), stream.size());
  }
}

TEST(SseParser, AnEventPastTheLimitIsDroppedAndTheStreamGoesOn) {
  // Limit 64 bytes. Each stream holds an event before the big one, the big
  // one, and an event after it; fed whole and a few bytes at a time.
  const std::string before = "id: 1\ndata: a\n\n";
  const std::string after = "data: z\n\n";
  struct Case {
    const char* what;
    std::string big;
    size_t dropped;
    std::optional<std::string> id_after;
  };
  const Case cases[] = {
      {"a data line past the limit", "data: " + std::string(100, 'x') + "\n\n", 1, "1"},
      {"an endless line, then its end", "event: big\ndata: " + std::string(300, 'x') + "\nid: 7\n\n", 1, "7"},
      {"data lines adding up past the limit", [] {
         std::string lines;
         for (int i = 0; i < 6; ++i) lines += "data: 0123456789\n";  // 66 bytes of data
         return lines + "\n";
       }(),
       1, "1"},
      {"a comment past the limit drops nothing", ": " + std::string(100, 'c') + "\ndata: b\n\n", 0, "1"},
      {"an event just within the limit", "data: " + std::string(57, 'x') + "\n\n", 0, "1"},
  };
  for (const Case& c : cases) {
    for (size_t chunk : {size_t{3}, size_t{64}, size_t{4096}}) {
      SCOPED_TRACE(std::string(c.what) + ", chunks of " + std::to_string(chunk));
      SseParser p(64);
      const std::string stream = before + c.big + after;
      std::vector<SseFrame> frames;
      for (size_t at = 0; at < stream.size(); at += chunk) {
        auto got = p.push(std::string_view(stream).substr(at, chunk));
        frames.insert(frames.end(), got.begin(), got.end());
      }
      EXPECT_EQ(p.dropped_events(), c.dropped);
      ASSERT_EQ(frames.size(), c.dropped == 1 ? 2u : 3u);
      EXPECT_EQ(frames.front(), (SseFrame{"message", "a", "1"}));
      EXPECT_EQ(frames.back(), (SseFrame{"message", "z", c.id_after}));
      EXPECT_EQ(p.bytes_scanned(), stream.size());
    }
  }
}

}  // namespace
}  // namespace palvo::http
