#include "palvo/utf8.h"

#include <cstring>

namespace palvo::utf8 {

namespace {

struct Step {
  char32_t cp;
  size_t bytes;
};

// The code point at the start of `s` (not empty) and its length in bytes; a
// byte that starts no well-formed sequence stands alone as U+FFFD.
Step next(std::string_view s) noexcept {
  const auto c = static_cast<uint8_t>(s[0]);
  if (c < 0x80) return {c, 1};
  size_t len = 0;
  char32_t cp = 0;
  if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    cp = c & 0x07;
  } else {
    return {0xFFFD, 1};
  }
  if (s.size() < len) return {0xFFFD, 1};
  for (size_t k = 1; k < len; ++k) {
    const auto cc = static_cast<uint8_t>(s[k]);
    if ((cc & 0xC0) != 0x80) return {0xFFFD, 1};
    cp = (cp << 6) | (cc & 0x3F);
  }
  if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return {0xFFFD, 1};
  return {cp, len};
}

constexpr char32_t kJoiner = 0x200D;

bool regional_indicator(char32_t cp) {
  return cp >= 0x1F1E6 && cp <= 0x1F1FF;
}

// Where the character that starts at `at` (before the end of `s`) ends: after
// the marks on it, the rest of an emoji sequence held by joiners, the second
// half of a flag or the line feed of a CR LF.
size_t character_end(std::string_view s, size_t at) noexcept {
  Step step = next(s.substr(at));
  char32_t previous = step.cp;
  size_t indicators = regional_indicator(step.cp) ? 1 : 0;
  at += step.bytes;
  while (at < s.size()) {
    step = next(s.substr(at));
    const bool joins = extends(step.cp) || previous == kJoiner ||
                       (regional_indicator(step.cp) && indicators % 2 == 1) || (previous == '\r' && step.cp == '\n');
    if (!joins) break;
    indicators = regional_indicator(step.cp) ? indicators + 1 : 0;
    previous = step.cp;
    at += step.bytes;
  }
  return at;
}

// The longest start of `s` made of whole characters whose code points weigh
// at most `limit` in all.
template <typename Weight>
std::string_view cut_by(std::string_view s, size_t limit, Weight weight) noexcept {
  size_t at = 0, used = 0;
  while (at < s.size()) {
    const size_t end = character_end(s, at);
    for (size_t k = at; k < end;) {
      const Step step = next(s.substr(k));
      used += weight(step);
      k += step.bytes;
    }
    if (used > limit) return s.substr(0, at);
    at = end;
  }
  return s;
}

size_t one(const Step&) {
  return 1;
}
size_t units(const Step& step) {
  return step.cp > 0xFFFF ? 2 : 1;
}
size_t bytes(const Step& step) {
  return step.bytes;
}

}  // namespace

bool is_valid(std::span<const uint8_t> s) noexcept {
  const std::string_view text(reinterpret_cast<const char*>(s.data()), s.size());
  size_t i = 0;
  while (i < s.size()) {
    // Eight ASCII bytes at a time: most text is mostly ASCII.
    while (i + 8 <= s.size()) {
      uint64_t w = 0;
      std::memcpy(&w, s.data() + i, 8);
      if ((w & 0x8080808080808080ULL) != 0) break;
      i += 8;
    }
    if (i >= s.size()) break;
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    // A byte that starts no well-formed sequence is read alone.
    const Step step = next(text.substr(i));
    if (step.bytes == 1) return false;
    i += step.bytes;
  }
  return true;
}

size_t length(std::string_view s) noexcept {
  size_t n = 0;
  for (size_t at = 0; at < s.size(); at += next(s.substr(at)).bytes) ++n;
  return n;
}

size_t utf16_length(std::string_view s) noexcept {
  size_t n = 0;
  for (size_t at = 0; at < s.size();) {
    const Step step = next(s.substr(at));
    n += units(step);
    at += step.bytes;
  }
  return n;
}

bool extends(char32_t cp) noexcept {
  struct Range {
    char32_t from, to;
  };
  // Sorted, so the search can stop at the first range past `cp`.
  static constexpr Range kRanges[] = {
      {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF},   {0x05C1, 0x05C2},   {0x05C4, 0x05C5},
      {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},   {0x06D6, 0x06DC},   {0x06DF, 0x06E4},
      {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0711, 0x0711}, {0x0730, 0x074A},   {0x07A6, 0x07B0},   {0x07EB, 0x07F3},
      {0x07FD, 0x07FD}, {0x0816, 0x0819}, {0x081B, 0x0823}, {0x0825, 0x0827},   {0x0829, 0x082D},   {0x0859, 0x085B},
      {0x0898, 0x089F}, {0x08CA, 0x08E1}, {0x08E3, 0x08FF}, {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF},   {0x200C, 0x200D},
      {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
  };
  for (const Range& r : kRanges) {
    if (cp < r.from) return false;
    if (cp <= r.to) return true;
  }
  return false;
}

std::string_view cut(std::string_view s, size_t max_chars) noexcept {
  return cut_by(s, max_chars, one);
}

std::string_view cut_utf16(std::string_view s, size_t max_units) noexcept {
  return cut_by(s, max_units, units);
}

std::string_view cut_bytes(std::string_view s, size_t max_bytes) noexcept {
  return cut_by(s, max_bytes, bytes);
}

Decoded decode_first(std::string_view s) noexcept {
  const Step step = next(s);
  return {step.cp, step.bytes};
}

void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string_view first_character(std::string_view s) noexcept {
  return s.empty() ? s : s.substr(0, character_end(s, 0));
}

bool is_valid(std::string_view s) noexcept {
  return is_valid(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
}

}  // namespace palvo::utf8
