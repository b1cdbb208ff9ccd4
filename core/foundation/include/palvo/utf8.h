#pragma once
// The one UTF-8 check of both libraries: the JSON reader, both ends of the
// bridge codec and every reader of outside text answer the same for the same
// bytes. Pure and thread-safe.

#include <cstdint>
#include <span>
#include <string_view>

namespace palvo::utf8 {

// True when `s` is well-formed UTF-8: no overlong forms, no surrogates
// (U+D800..U+DFFF), nothing above U+10FFFF, no sequence cut short.
bool is_valid(std::string_view s) noexcept;
bool is_valid(std::span<const uint8_t> bytes) noexcept;

}  // namespace palvo::utf8
