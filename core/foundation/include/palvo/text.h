#pragma once
// Small byte-level text helpers shared by the core and the application.
//
// Every function here works on ASCII only and ignores the C locale on
// purpose: a program that sets a Latin-1 locale must not see the second byte
// of a UTF-8 character as white space, nor have it lower-cased. Bytes of 0x80
// and above pass through untouched, but for the one rule of plain text at
// the end, which reads characters. All functions are pure and thread-safe.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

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

// Shape checks for text from outside (a field, a request, a pasted link).
// Each is one pass over the text: std::regex backtracks by recursion and a
// long enough input overflows the stack, so none is used on such text.

// True when `text` has the length of `shape` and each character fits the
// shape's one there: '9' an ASCII digit, 'x' a hex digit, anything else
// itself. matches_shape("2026-12-30", "9999-99-99").
bool matches_shape(std::string_view text, std::string_view shape) noexcept;

// One or more ASCII digits and nothing else.
bool is_ascii_digits(std::string_view text) noexcept;

// An e-mail address's shape as typed: no ASCII white space, exactly one '@'
// with text before it, and a '.' after it with text on both sides
// ("a@b.c"). The length is the caller's to cap.
bool is_email_shape(std::string_view text) noexcept;

// "H:MM" or "HH:MM" at the start of `text` (what follows is not looked at), as
// (hours, minutes) without range checks; none otherwise.
std::optional<std::pair<int, int>> leading_clock(std::string_view text) noexcept;

// A wall-clock time "HH:MM", or "HH:MM:SS" when `seconds` is allowed, with
// two digits each, hours 00..23, minutes and seconds 00..59.
bool is_wall_clock(std::string_view text, bool seconds = true) noexcept;

// 32 hex digits in groups of 8-4-4-4-12, each hyphen between groups optional
// (what a UUID path or query parameter of the service takes).
bool is_loose_uuid(std::string_view text) noexcept;

// A dotted IPv4 address: four numbers 0..255 written without leading zeros.
bool is_ipv4(std::string_view text) noexcept;

// Where a network printer is reached, as a person types it: a dotted IPv4
// address, an IPv6 address (hex digits, ':' and '.', with a ':' among them),
// or a host name ("receipt-printer.local": labels of ASCII letters, digits
// and '-', 1 to 63 characters each, neither starting nor ending with '-',
// joined by single dots, at most 253 characters, a last dot allowed). No
// blank anywhere; the caller trims what it keeps trimmed.
bool is_network_address(std::string_view text) noexcept;

// A failure's sentence that a database or a decoding library wrote, never
// for a person: the service's "Database error: …", a decoder's "Json
// deserialize error: …" or "Query deserialize error: …", "Internal error:
// …", the reader's "Unexpected server data …", or a database's own words
// anywhere in it ("duplicate key value violates unique constraint", "invalid
// input syntax for type …"), after any kind the transport puts before it
// ("Bad request: "). Such a refusal is said by its status, or by the field
// it names, in the person's language.
bool is_machine_words(std::string_view sentence) noexcept;

// The one rule of plain text, for what a person types or pastes into a box
// of the program and what the service stores of every text of a write: a box
// never keeps a C0 control but the tab and the line breaks, DEL, a C1
// control, a mark that steers the direction of the text after it (the Arabic
// letter mark U+061C, the left-to-right and right-to-left marks U+200E and
// U+200F, the embeddings and overrides U+202A..U+202E and the isolates
// U+2066..U+2069), which would turn a name around in every list and export it
// reaches, and the text after it on the same row, or a space that shows
// nothing (the zero-width space U+200B, the word joiner U+2060 and U+FEFF, a
// byte order mark a paste from a file brings), which makes two names that
// read alike differ and a search miss. The joiners that letters and emoji
// are made with (U+200C, U+200D) are text. The tab and the line breaks are
// the box's own: one of several lines keeps them, one of a single line none.
bool is_stray_control(char32_t cp) noexcept;
// A line break: a line feed, a carriage return, the line separator U+2028
// and the paragraph separator U+2029.
bool is_line_break(char32_t cp) noexcept;
// Of those the rule refuses, the marks that steer the direction (a pasted
// phone number may carry them: its field takes them and drops them).
bool is_direction_mark(char32_t cp) noexcept;
// True when UTF-8 `text` holds a character the rule refuses, or a tab or a
// line break when `multi_line` is false; with `direction_marks`, those marks
// pass. A byte that starts no well-formed sequence is read as itself.
bool holds_stray_control(std::string_view text, bool multi_line, bool direction_marks = false) noexcept;

}  // namespace palvo::text
