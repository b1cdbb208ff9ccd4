// The native core's own texts in Arabic and English, looked up by dotted key.
//
// Two immutable tables are compiled into the library (nothing is read from a
// file or built at start, nothing is freed). Every function here is pure:
// no state, no locks, safe to call from any number of threads at once. The
// caller passes the locale each time; the core object reads its current
// locale under its own lock before calling.
//
// Locale rule shared by every function: the language part is the text before
// the first "_" or "-" (the whole text when it has neither). Arabic is chosen
// only when that part is exactly "ar"; anything else ("AR", "ara", "en", "")
// chooses English.
//
// Texts may hold placeholders such as "{count}" or "{name}"; they come back
// untouched and the caller replaces them by name (the Arabic text often puts
// them elsewhere than the English one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace palvo::i18n {

// The Arabic / English table: the text of `key` (exact bytes, case-sensitive),
// or nothing. The view points into static storage and never dangles.
[[nodiscard]] std::optional<std::string_view> ar(std::string_view key) noexcept;
[[nodiscard]] std::optional<std::string_view> en(std::string_view key) noexcept;

// Number of keys in each table. Every English key is also an Arabic key; the
// extra Arabic keys are plural forms English never selects.
[[nodiscard]] std::size_t ar_size() noexcept;
[[nodiscard]] std::size_t en_size() noexcept;

// True when the locale's language part is exactly "ar".
[[nodiscard]] bool selects_arabic(std::string_view locale) noexcept;

// The translation of `key`: the Arabic text for an Arabic locale when the
// Arabic table has it, else the English text, else a copy of the key itself.
// Never fails; the caller owns the returned text.
[[nodiscard]] std::string tr(std::string_view locale, std::string_view key);

// True when the language part is exactly one of "ar", "fa", "he", "ur".
[[nodiscard]] bool is_rtl(std::string_view locale) noexcept;

// The plural category of `count` in the locale's language, one of the static
// names "zero", "one", "two", "few", "many", "other". The sign is ignored.
// Arabic: 0 zero, 1 one, 2 two, then by n mod 100: 3-10 few, 11-99 many,
// 0-2 (100, 101, 102, ...) other. English: 1 one, everything else other.
[[nodiscard]] std::string_view plural_of(std::string_view locale, std::int64_t count) noexcept;

// The form "<key>_<category>" for the count, looked up in the selected
// language's table only; when that table lacks the form, tr(locale, key).
[[nodiscard]] std::string tr_count(std::string_view locale, std::string_view key,
                                   std::int64_t count);

// For the seven counted keys, reads the count from the parameter that carries
// it (trimmed of Unicode white space; an optional sign and ASCII digits that
// fit a signed 64-bit number) and answers tr_count; in every other case
// (another key, no such parameter, a value that is not a whole number)
// answers tr(locale, key).
[[nodiscard]] std::string tr_counted(std::string_view locale, std::string_view key,
                                     const std::map<std::string, std::string>& params);

}  // namespace palvo::i18n
