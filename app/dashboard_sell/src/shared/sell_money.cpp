#include "palvo/app/sell/sell_money.h"

#include <limits>

namespace palvo::app::sell {

namespace {

// The UTF-8 sequences that stand for digits or separators in typed numbers.
bool take_arabic_digit(std::string_view s, size_t& i, char& digit) {
  if (i + 1 >= s.size()) return false;
  const auto a = static_cast<unsigned char>(s[i]);
  const auto b = static_cast<unsigned char>(s[i + 1]);
  // U+0660..U+0669: D9 A0..A9; U+06F0..U+06F9: DB B0..B9.
  if (a == 0xD9 && b >= 0xA0 && b <= 0xA9) {
    digit = static_cast<char>('0' + (b - 0xA0));
  } else if (a == 0xDB && b >= 0xB0 && b <= 0xB9) {
    digit = static_cast<char>('0' + (b - 0xB0));
  } else {
    return false;
  }
  i += 2;
  return true;
}

}  // namespace

std::variant<std::monostate, int64_t, AmountRefusal> parse_amount(std::string_view typed, bool allow_negative) {
  // Normalise: Latin digits, '.', '-'; drop blanks and group separators.
  std::string s;
  for (size_t i = 0; i < typed.size();) {
    char d = 0;
    if (take_arabic_digit(typed, i, d)) {
      s += d;
      continue;
    }
    const std::string_view rest = typed.substr(i);
    if (rest.starts_with("\xD9\xAB")) {  // ٫ decimal point
      s += '.';
      i += 2;
    } else if (rest.starts_with("\xD9\xAC")) {  // ٬ group separator
      i += 2;
    } else if (rest.starts_with("\xE2\x88\x92")) {  // − minus sign
      s += '-';
      i += 3;
    } else if (typed[i] == ',' || typed[i] == ' ' || typed[i] == '\t') {
      ++i;
    } else {
      s += typed[i];
      ++i;
    }
  }
  if (s.empty()) return std::monostate{};
  bool negative = false;
  size_t i = 0;
  if (s[0] == '-') {
    negative = true;
    i = 1;
  }
  std::string whole, fraction;
  bool point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      (point ? fraction : whole) += c;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return AmountRefusal{"sell.money.notANumber"};
    }
  }
  if (whole.empty() && fraction.empty()) return AmountRefusal{"sell.money.notANumber"};
  if (negative && !allow_negative) return AmountRefusal{"sell.money.negative"};
  if (fraction.size() > 2) return AmountRefusal{"sell.money.tooPrecise"};
  while (fraction.size() < 2) fraction += '0';
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  int64_t piastres = 0;
  for (const char c : whole + fraction) {
    const int64_t digit = c - '0';
    if (piastres > (kMax - digit) / 10) return AmountRefusal{"sell.money.tooLarge"};
    piastres = piastres * 10 + digit;
  }
  return negative ? -piastres : piastres;
}

std::string safe_file_name(std::string_view typed, std::string_view fallback) {
  std::string out;
  for (const char c : typed) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) continue;
    if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|') {
      continue;
    }
    out += c;
  }
  const auto b = out.find_first_not_of(" .");
  if (b == std::string::npos) return std::string(fallback);
  const auto e = out.find_last_not_of(" .");
  return out.substr(b, e - b + 1);
}

}  // namespace palvo::app::sell
