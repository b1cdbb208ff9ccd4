/*
 * Converts text between UTF-8, code points and UTF-16LE, and applies or undoes the "_xHHHH_"
 * escapes of xlsx strings. All the paths that produce UTF-8 from code points end in append_utf8,
 * which does not check its input; its callers here that read escapes or UTF-16 replace lone
 * surrogates with U+FFFD first. Both escape directions recognise a sequence through escape_at, so
 * they agree on what counts as one.
 */
#include "utf8.h"

namespace palvo::workbook::detail {

namespace {
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code of an "_xHHHH_" at `i`, or -1.
int32_t escape_at(std::string_view s, size_t i) {
  // The sequence is seven characters long, so index i + 6 must exist before anything is read.
  if (i + 6 >= s.size() || s[i] != '_' || s[i + 1] != 'x' || s[i + 6] != '_') return -1;
  int32_t v = 0;
  for (size_t k = i + 2; k < i + 6; ++k) {
    const int d = hex_value(s[k]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}
}  // namespace

std::string escape_xstring(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\0') continue;
    if (escape_at(text, i) >= 0) {
      // Just the underscore is replaced; the rest is copied by the following rounds. "_x0041_"
      // becomes "_x005F_x0041_", which reads back as "_" followed by the plain text "x0041_".
      out += "_x005F_";
      continue;
    }
    out += text[i];
  }
  return out;
}

std::string unescape_xstring(std::string_view text) {
  // Without "_x" there can be no escape, so ordinary text is copied whole.
  if (text.find("_x") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const int32_t code = escape_at(text, i);
    if (code < 0) {
      out += text[i++];
      continue;
    }
    i += 7;
    char32_t c = static_cast<char32_t>(code);
    // A character past U+FFFF takes two escapes in a row: "_xD83D__xDE00_" gives 0x10000 + (0x3D
    // << 10) + 0x200 = U+1F600.
    if (code >= 0xD800 && code <= 0xDBFF) {
      const int32_t low = escape_at(text, i);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((static_cast<char32_t>(code) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
        i += 7;
      } else {
        // The second sequence is not consumed, so whatever follows is still read on its own.
        c = 0xFFFD;
      }
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      c = 0xFFFD;
    }
    append_utf8(out, c);
  }
  return out;
}

void append_utf8(std::string& out, char32_t c) {
  // Each branch adds one more six-bit continuation byte: U+00E9 takes the second and becomes C3
  // A9.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::u32string decode_utf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    char32_t c = 0;
    size_t len = 0;
    if (b < 0x80) {
      c = b;
      len = 1;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07;
      len = 4;
    }
    // `len` is still 0 for a stray continuation byte or a lead byte of F8 and above, and a
    // sequence cut off by the end of the text fails here before its bytes are read.
    bool ok = len > 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
      auto cb = static_cast<unsigned char>(s[i + k]);
      if ((cb & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (cb & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    if (ok && ((len == 2 && c < 0x80) || (len == 3 && c < 0x800) || (len == 4 && c < 0x10000) ||
               (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) {
      ok = false;
    }
    if (!ok) {
      out += U'\uFFFD';
      // Moves one byte, not `len`, so a good character after a broken sequence survives: E2 82 41
      // gives two U+FFFD and then "A".
      ++i;
      continue;
    }
    out += c;
    i += len;
  }
  return out;
}

std::string encode_utf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) append_utf8(out, c);
  return out;
}

void append_utf16le(std::string& out, const uint8_t* p, size_t units) {
  for (size_t i = 0; i < units; ++i) {
    // Built byte by byte, so `p` needs no alignment and the result does not depend on the
    // machine's byte order.
    char32_t u = p[2 * i] | (p[2 * i + 1] << 8);
    // The test on i + 1 keeps a high surrogate in the last unit from reading past the buffer.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      char32_t lo = p[2 * i + 2] | (p[2 * i + 3] << 8);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        ++i;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
    append_utf8(out, u);
  }
}

}  // namespace palvo::workbook::detail
