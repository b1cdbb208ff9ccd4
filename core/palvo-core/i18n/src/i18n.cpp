#include "palvo/i18n/i18n.h"

#include <algorithm>
#include <array>
#include <limits>

#include "tables.h"

namespace palvo::i18n {
namespace {

std::string_view language_part(std::string_view locale) noexcept {
  return locale.substr(0, locale.find_first_of("_-"));
}

// Forms are "<key>_<category>"; no stored key is longer than this, so a longer
// counted key cannot exist and needs no lookup.
constexpr std::size_t kMaxKey = 48;

struct CountedKey {
  std::string_view key;
  std::string_view param;
};

constexpr std::array<CountedKey, 7> kCountedKeys{{
    {"staff.n_open_shifts_week", "count"},
    {"staff.wrong_code_tries_left", "attempts"},
    {"staff.pay_reason_late", "minutes"},
    {"staff.err_checkin_too_early", "minutes"},
    {"combo.pick_n", "count"},
    {"combo.pick_up_to", "count"},
    {"deal.applies_times", "count"},
}};

// Length of the UTF-8 white-space character that starts at `s`, or 0. Covers
// every code point with the Unicode White_Space property.
std::size_t space_at_start(std::string_view s) noexcept {
  if (s.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(s[0]);
  if ((b0 >= 0x09 && b0 <= 0x0D) || b0 == 0x20) return 1;
  if (s.size() >= 2 && b0 == 0xC2) {
    const auto b1 = static_cast<unsigned char>(s[1]);
    if (b1 == 0x85 || b1 == 0xA0) return 2;
  }
  if (s.size() >= 3) {
    const auto b1 = static_cast<unsigned char>(s[1]);
    const auto b2 = static_cast<unsigned char>(s[2]);
    if (b0 == 0xE1 && b1 == 0x9A && b2 == 0x80) return 3;  // U+1680
    if (b0 == 0xE2 && b1 == 0x80 &&
        ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF))
      return 3;  // U+2000..200A, U+2028, U+2029, U+202F
    if (b0 == 0xE2 && b1 == 0x81 && b2 == 0x9F) return 3;  // U+205F
    if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) return 3;  // U+3000
  }
  return 0;
}

// Length of the white-space character that ends `s`, or 0.
std::size_t space_at_end(std::string_view s) noexcept {
  for (std::size_t len = 1; len <= 3 && len <= s.size(); ++len) {
    if (space_at_start(s.substr(s.size() - len)) == len) return len;
  }
  return 0;
}

std::string_view trim_unicode_space(std::string_view s) noexcept {
  while (std::size_t n = space_at_start(s)) s.remove_prefix(n);
  while (std::size_t n = space_at_end(s)) s.remove_suffix(n);
  return s;
}

// An optional single sign, then one or more ASCII digits, within int64.
std::optional<std::int64_t> parse_whole(std::string_view s) noexcept {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;  // magnitude of INT64_MIN
  std::uint64_t magnitude = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (kLimit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  if (negative) {
    return magnitude == kLimit ? std::numeric_limits<std::int64_t>::min()
                               : -static_cast<std::int64_t>(magnitude);
  }
  if (magnitude >= kLimit) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

}  // namespace

namespace detail {

std::optional<std::string_view> ar_in(const Tables& t, std::string_view key) noexcept {
  const Row* row = find(t, key);
  if (row == nullptr || !row->has_ar) return std::nullopt;
  return t.ar_of(*row);
}

std::optional<std::string_view> en_in(const Tables& t, std::string_view key) noexcept {
  const Row* row = find(t, key);
  if (row == nullptr || !row->has_en) return std::nullopt;
  return t.en_of(*row);
}

std::string tr_in(const Tables& t, std::string_view locale, std::string_view key) {
  if (const Row* row = find(t, key)) {
    if (row->has_ar && selects_arabic(locale)) return std::string(t.ar_of(*row));
    if (row->has_en) return std::string(t.en_of(*row));
  }
  return std::string(key);
}

std::string tr_count_in(const Tables& t, std::string_view locale, std::string_view key,
                        std::int64_t count) {
  const std::string_view category = plural_of(locale, count);
  if (key.size() + 1 + category.size() <= kMaxKey) {
    std::array<char, kMaxKey> buffer{};
    std::copy_n(key.begin(), key.size(), buffer.begin());
    buffer[key.size()] = '_';
    std::copy_n(category.begin(), category.size(), buffer.begin() + key.size() + 1);
    const std::string_view form(buffer.data(), key.size() + 1 + category.size());
    // Only the selected language's own table: an Arabic count never takes an
    // English form.
    const auto text = selects_arabic(locale) ? ar_in(t, form) : en_in(t, form);
    if (text) return std::string(*text);
  }
  return tr_in(t, locale, key);
}

}  // namespace detail

std::optional<std::string_view> ar(std::string_view key) noexcept {
  return detail::ar_in(detail::kTables, key);
}

std::optional<std::string_view> en(std::string_view key) noexcept {
  return detail::en_in(detail::kTables, key);
}

std::size_t ar_size() noexcept { return detail::kTables.row_count; }

std::size_t en_size() noexcept { return detail::kTables.en_count; }

bool selects_arabic(std::string_view locale) noexcept { return language_part(locale) == "ar"; }

std::string tr(std::string_view locale, std::string_view key) {
  return detail::tr_in(detail::kTables, locale, key);
}

bool is_rtl(std::string_view locale) noexcept {
  const std::string_view lang = language_part(locale);
  return lang == "ar" || lang == "fa" || lang == "he" || lang == "ur";
}

std::string_view plural_of(std::string_view locale, std::int64_t count) noexcept {
  // Through unsigned arithmetic so that INT64_MIN has its true magnitude 2^63.
  const auto bits = static_cast<std::uint64_t>(count);
  const std::uint64_t n = count < 0 ? ~bits + 1 : bits;
  if (!selects_arabic(locale)) return n == 1 ? "one" : "other";
  if (n == 0) return "zero";
  if (n == 1) return "one";
  if (n == 2) return "two";
  const std::uint64_t m = n % 100;
  if (m >= 3 && m <= 10) return "few";
  if (m >= 11) return "many";
  return "other";
}

std::string tr_count(std::string_view locale, std::string_view key, std::int64_t count) {
  return detail::tr_count_in(detail::kTables, locale, key, count);
}

std::string tr_counted(std::string_view locale, std::string_view key,
                       const std::map<std::string, std::string>& params) {
  for (const CountedKey& counted : kCountedKeys) {
    if (counted.key != key) continue;
    const auto it = params.find(std::string(counted.param));
    if (it == params.end()) break;
    if (const auto count = parse_whole(trim_unicode_space(it->second))) {
      return tr_count(locale, key, *count);
    }
    break;
  }
  return tr(locale, key);
}

}  // namespace palvo::i18n
