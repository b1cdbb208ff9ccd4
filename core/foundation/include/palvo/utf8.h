#pragma once
// The one UTF-8 check of both libraries: the JSON reader, both ends of the
// bridge codec and every reader of outside text answer the same for the same
// bytes. Beside it, the one way text is counted and cut by characters: a
// length limit counts characters (or UTF-16 units where a limit is written in
// those), and a cut keeps whole characters, a letter together with the marks
// written on it. Pure and thread-safe.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace palvo::utf8 {

// True when `s` is well-formed UTF-8: no overlong forms, no surrogates
// (U+D800..U+DFFF), nothing above U+10FFFF, no sequence cut short.
bool is_valid(std::string_view s) noexcept;
bool is_valid(std::span<const uint8_t> bytes) noexcept;

// The characters of `s` as a length limit counts them: code points. A byte
// that starts no well-formed sequence counts as one character.
size_t length(std::string_view s) noexcept;
// The UTF-16 code units the same text takes (two for a character beyond
// U+FFFF), for the limits written in those.
size_t utf16_length(std::string_view s) noexcept;

// True for a code point that belongs to the character before it: a combining
// mark (the general combining blocks, the Hebrew, Arabic, Syriac, Thaana and
// NKo marks), a variation selector, the zero-width joiner and non-joiner, an
// emoji skin-tone modifier or a tag character.
bool extends(char32_t cp) noexcept;

// The longest start of `s` holding at most `max_chars` characters that ends
// between two characters as a reader sees them: never inside a UTF-8
// sequence, never between a letter and the marks on it, inside an emoji
// sequence held by a joiner or between the two halves of a flag. A view into
// `s`; `s` itself when it is short enough.
std::string_view cut(std::string_view s, size_t max_chars) noexcept;
// The same with the limit counted in UTF-16 code units.
std::string_view cut_utf16(std::string_view s, size_t max_units) noexcept;
// The same with the limit counted in bytes, for a file name a file system
// measures so.
std::string_view cut_bytes(std::string_view s, size_t max_bytes) noexcept;
// The first character of `s` with the marks written on it ("" for "").
std::string_view first_character(std::string_view s) noexcept;

// The code point `s` (not empty) starts with, and how many bytes it takes;
// U+FFFD and 1 for a byte that starts no well-formed sequence.
struct Decoded {
  char32_t cp;
  size_t bytes;
};
Decoded decode_first(std::string_view s) noexcept;
// Appends `cp` (a scalar value: not a surrogate, at most U+10FFFF) as UTF-8.
void append(std::string& out, char32_t cp);

}  // namespace palvo::utf8
