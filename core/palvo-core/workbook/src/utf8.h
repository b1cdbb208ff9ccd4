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

}  // namespace palvo::workbook::detail
