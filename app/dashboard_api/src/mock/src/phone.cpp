/*
 * Brings a typed phone number to one form, digits with the country code, so that different
 * spellings of a number compare equal.
 */
#include "palvo/app/mock/phone.h"
#include "palvo/utf8.h"

#include <cstdint>

namespace palvo::app::mock {

namespace {

// The code points of a UTF-8 text, an invalid byte counting as one character
// of its own, handed to `f` one by one.
template <typename F>
void each_code_point(std::string_view s, F&& f) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // A byte that cannot start a sequence gets length 0 and is passed on as U+FFFD. The check
    // against the text's end comes before any following byte is read.
    const size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
    bool ok = len != 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    f(ok ? cp : 0xFFFDu);
    i += ok ? len : 1;
  }
}

}  // namespace

// Keeps only digits, turning both Arabic digit ranges into ASCII, and drops everything else. "0100
// 000 0000" becomes 01000000000 and then 201000000000.
std::optional<std::string> phone_canonical(std::string_view text) {
  if (utf8::length(text) > 32) return std::nullopt;
  std::string d;
  each_code_point(text, [&](uint32_t cp) {
    if (cp >= '0' && cp <= '9') d.push_back(static_cast<char>(cp));
    else if (cp >= 0x0660 && cp <= 0x0669) d.push_back(static_cast<char>('0' + (cp - 0x0660)));
    else if (cp >= 0x06F0 && cp <= 0x06F9) d.push_back(static_cast<char>('0' + (cp - 0x06F0)));
  });
  // "00" must be tested before "0", or an international 0020 number would get a second 20 in
  // front.
  if (d.starts_with("00")) d.erase(0, 2);
  else if (d.starts_with("0")) d = "20" + d.substr(1);
  else if (d.size() == 10 && d.starts_with("1")) d = "20" + d;
  if (d.size() < 10 || d.size() > 15) return std::nullopt;
  // Numbers with these prefixes must have exactly 12 digits, tighter than the general 10 to 15.
  for (const char* mobile : {"2010", "2011", "2012", "2015"}) {
    if (d.starts_with(mobile) && d.size() != 12) return std::nullopt;
  }
  return d;
}

}  // namespace palvo::app::mock
