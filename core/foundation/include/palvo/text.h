#pragma once
// Small byte-level text helpers shared by the core and the application.
//
// Every function here works on ASCII only and ignores the C locale on
// purpose: a program that sets a Latin-1 locale must not see the second byte
// of a UTF-8 character as white space, nor have it lower-cased. Bytes of 0x80
// and above pass through untouched. All functions are pure and thread-safe.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace palvo::text {

// True for ' ', '\t', '\n', '\v', '\f' and '\r'.
bool is_ascii_space(char c) noexcept;

// `s` without leading and trailing ASCII white space; a view into `s`.
std::string_view trim_ascii(std::string_view s) noexcept;

// A copy of `s` with 'A'..'Z' lowered.
std::string ascii_lower(std::string_view s);

// Equal when compared with 'A'..'Z' lowered on both sides.
bool iequals_ascii(std::string_view a, std::string_view b) noexcept;

// Two lower-case hex digits per byte.
std::string hex_lower(std::span<const uint8_t> bytes);

// Appends `s` in application/x-www-form-urlencoded form: ASCII letters, digits
// and "*-._" as they are, a space as '+', any other byte as "%XX" (upper case).
void append_form_encoded(std::string& out, std::string_view s);

// A UUID written as 36 characters with hyphens or as 32 hex digits, in
// hyphenated lower-case form; none for anything else (braces, prefixes and
// white space are the caller's to strip).
std::optional<std::string> canonical_uuid(std::string_view s);

}  // namespace palvo::text
