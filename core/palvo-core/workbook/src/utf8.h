#pragma once
// Small UTF-8 and UTF-16 helpers shared by the writer and the readers.

#include <cstdint>
#include <string>
#include <string_view>

namespace palvo::workbook::detail {

// Code points of a UTF-8 text; a malformed sequence gives U+FFFD for its byte.
std::u32string decode_utf8(std::string_view s);
std::string encode_utf8(std::u32string_view s);
void append_utf8(std::string& out, char32_t c);
// UTF-16LE units (as stored by the binary formats) to UTF-8; lone surrogates
// become U+FFFD.
void append_utf16le(std::string& out, const uint8_t* p, size_t units);

// Cell text in the xlsx form. The format reads "_x" four hex digits "_" as the
// character of that UTF-16 code (how control characters are written), so such
// a sequence meant as text has its underscore written "_x005F_"; otherwise
// "lit_x0041_" would read back as "litA". A NUL can be neither held by XML nor
// passed to the writer library (it ends the library's C strings, and the rest
// of the cell with it): it is left out and the rest kept.
std::string escape_xstring(std::string_view text);
// The reverse, for text read from an xlsx part: each "_xHHHH_" becomes its
// character (a surrogate pair from two of them; a lone surrogate U+FFFD).
std::string unescape_xstring(std::string_view text);

}  // namespace palvo::workbook::detail
