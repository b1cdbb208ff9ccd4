/*
 * Checks and normalises short pieces of text: identifiers, clock times, addresses, error sentences
 * and control characters. Most functions are independent predicates over a string_view, built on a
 * few shared ASCII helpers that ignore the locale. Shape checks compare characters by position,
 * and some callers add numeric ranges on top. The control-character scan at the end is the part
 * that decodes UTF-8, handing code points to the small classifiers above it.
 */
#include "palvo/text.h"

#include <algorithm>
#include <string>

namespace palvo::text {

namespace {

// Changes only A to Z, so the bytes of multi-byte UTF-8 characters pass through untouched.
char lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_hex_digit(char c) noexcept { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

bool is_ascii_space(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trim_ascii(std::string_view s) noexcept {
  while (!s.empty() && is_ascii_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_ascii_space(s.back())) s.remove_suffix(1);
  return s;
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

bool iequals_ascii(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string hex_lower(std::span<const uint8_t> bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0x0F]);
  }
  return out;
}

// Encodes byte by byte as a web form does: letters, digits and *-._ stay, a space becomes a plus,
// and the rest becomes %XX, so "é" in UTF-8 turns into %C3%A9.
void append_form_encoded(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char ch : s) {
    // Unsigned, so that the shift below gives an index from 0 to 15 for bytes above 0x7F too.
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
                       c == '-' || c == '.' || c == '_';
    if (plain) {
      out.push_back(ch);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
}

// Takes 32 hex digits, bare or with dashes in the usual four places, in either case, and returns
// the lower-case dashed form.
std::optional<std::string> canonical_uuid(std::string_view s) {
  std::string hex;
  if (s.size() == 36) {
    for (size_t i = 0; i < 36; ++i) {
      const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
      // Refuses both a missing dash at these positions and a stray one elsewhere.
      if (dash != (s[i] == '-')) return std::nullopt;
      if (!dash) hex.push_back(s[i]);
    }
  } else if (s.size() == 32) {
    hex = s;
  } else {
    return std::nullopt;
  }
  for (char& c : hex) {
    if (!is_hex_digit(c)) return std::nullopt;
    c = lower(c);
  }
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

// In shape, '9' stands for any decimal digit and 'x' for any hex digit; other characters must
// match exactly. Lengths must be equal.
bool matches_shape(std::string_view text, std::string_view shape) noexcept {
  if (text.size() != shape.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char want = shape[i];
    const bool ok = want == '9' ? (c >= '0' && c <= '9') : want == 'x' ? is_hex_digit(c) : c == want;
    if (!ok) return false;
  }
  return true;
}

bool is_ascii_digits(std::string_view text) noexcept {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool is_email_shape(std::string_view text) noexcept {
  const size_t at = text.find('@');
  if (at == std::string_view::npos || at == 0 || text.find('@', at + 1) != std::string_view::npos) return false;
  for (char c : text) {
    if (is_ascii_space(c)) return false;
  }
  // A point in the domain with something on each side of it.
  const std::string_view domain = text.substr(at + 1);
  if (domain.size() < 3) return false;
  // The first and last characters of the domain are cut off before looking for the point: "b.c"
  // leaves "." and passes, ".com" leaves "co" and fails.
  return domain.substr(1, domain.size() - 2).find('.') != std::string_view::npos;
}

// Reads one or two hour digits, a colon and two minute digits, ignoring what follows: "9:05 am"
// gives 9 and 5. Ranges are not checked, unlike in is_wall_clock.
std::optional<std::pair<int, int>> leading_clock(std::string_view text) noexcept {
  const auto digit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  size_t i = 0;
  int hours = 0;
  while (i < 2 && digit(i)) hours = hours * 10 + (text[i++] - '0');
  if (i == 0 || i >= text.size() || text[i] != ':' || !digit(i + 1) || !digit(i + 2)) return std::nullopt;
  return std::pair{hours, (text[i + 1] - '0') * 10 + (text[i + 2] - '0')};
}

bool is_wall_clock(std::string_view text, bool seconds) noexcept {
  const bool with_seconds = text.size() == 8;
  // Text of any length other than 8 is held to the five-character shape, so the digit pairs read
  // below are known to exist.
  if (!matches_shape(text, with_seconds ? "99:99:99" : "99:99") || (with_seconds && !seconds)) return false;
  const auto two = [&](size_t i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); };
  return two(0) <= 23 && two(3) <= 59 && (!with_seconds || two(6) <= 59);
}

bool is_ipv4(std::string_view text) noexcept {
  for (int part = 0; part < 4; ++part) {
    // The last part takes all that remains, so a fifth group such as "4.5" fails the digit check.
    const size_t dot = part < 3 ? text.find('.') : text.size();
    if (dot == std::string_view::npos) return false;
    const std::string_view n = text.substr(0, dot);
    // Limiting the part to one to three digits also keeps std::stoi from throwing. A leading zero
    // is refused, but "0" itself passes.
    if (!is_ascii_digits(n) || n.size() > 3 || (n.size() > 1 && n[0] == '0')) return false;
    if (std::stoi(std::string(n)) > 255) return false;
    text.remove_prefix(part < 3 ? dot + 1 : dot);
  }
  return text.empty();
}

bool is_network_address(std::string_view text) noexcept {
  // One more than the 253 allowed for a name, leaving room for a final dot, which is removed
  // below.
  if (text.empty() || text.size() > 254) return false;
  if (is_ipv4(text)) return true;
  // A colon marks the text as IPv6-like; only its alphabet is checked, not the grouping.
  if (text.find(':') != std::string_view::npos) {
    for (const char c : text) {
      if (!is_hex_digit(c) && c != ':' && c != '.') return false;
    }
    return true;
  }
  std::string_view name = text;
  if (name.back() == '.') name.remove_suffix(1);
  if (name.empty() || name.size() > 253) return false;
  bool all_digits = true;
  size_t start = 0;
  // Start may equal the size, so that a name still ending in a dot yields an empty label and is
  // refused. After the last label start is one past the size and the loop ends.
  while (start <= name.size()) {
    const size_t dot = std::min(name.find('.', start), name.size());
    const std::string_view label = name.substr(start, dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (const char c : label) {
      const bool digit = c >= '0' && c <= '9';
      if (!digit && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && c != '-') return false;
      if (!digit) all_digits = false;
    }
    start = dot + 1;
  }
  // Figures and dots alone are an address mistyped ("192.168.1.256"), not a name.
  return !all_digits;
}

// Recognises error sentences worded by a database or deserializer. One status prefix, matched with
// exact case, is removed first; then some phrases must open the sentence, while the constraint
// phrases may stand anywhere in it.
bool is_machine_words(std::string_view sentence) noexcept {
  std::string_view s = trim_ascii(sentence);
  for (const std::string_view kind : {"Unauthorized: ", "Forbidden: ", "Not found: ", "Bad request: ", "Conflict: ",
                                      "Service unavailable: "}) {
    if (s.substr(0, kind.size()) == kind) {
      s = trim_ascii(s.substr(kind.size()));
      break;
    }
  }
  // Whether the sentence begins with `head` (lower case), letters compared in either case.
  const auto starts = [&s](std::string_view head) {
    if (s.size() < head.size()) return false;
    for (size_t i = 0; i < head.size(); ++i) {
      const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
      if (c != head[i]) return false;
    }
    return true;
  };
  for (const std::string_view head : {"database error", "error returned from database", "json deserialize error",
                                      "query deserialize error", "path deserialize error", "failed to deserialize",
                                      "internal error", "unexpected server data"}) {
    if (starts(head)) return true;
  }
  for (const std::string_view said : {"duplicate key value violates", "invalid input syntax for type",
                                      "violates foreign key constraint", "violates check constraint",
                                      "violates not-null constraint"}) {
    for (size_t at = 0; at + said.size() <= s.size(); ++at) {
      if (iequals_ascii(s.substr(at, said.size()), said)) return true;
    }
  }
  return false;
}

// Looser than canonical_uuid: each dash between groups may be present or absent independently.
bool is_loose_uuid(std::string_view t) noexcept {
  static constexpr size_t kGroups[] = {8, 4, 4, 4, 12};
  for (size_t g = 0; g < 5; ++g) {
    if (g > 0 && !t.empty() && t.front() == '-') t.remove_prefix(1);
    if (t.size() < kGroups[g]) return false;
    for (size_t i = 0; i < kGroups[g]; ++i) {
      if (!is_hex_digit(t[i])) return false;
    }
    t.remove_prefix(kGroups[g]);
  }
  return t.empty();
}

bool is_direction_mark(char32_t cp) noexcept {
  return cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

bool is_line_break(char32_t cp) noexcept { return cp == '\n' || cp == '\r' || cp == 0x2028 || cp == 0x2029; }

// Tab and line breaks are left for the caller to judge. The zero-width joiner and non-joiner are
// not in the set, so joined emoji pass.
bool is_stray_control(char32_t cp) noexcept {
  if (cp == '\t' || is_line_break(cp)) return false;
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || is_direction_mark(cp) || cp == 0x200B || cp == 0x2060 ||
         cp == 0xFEFF;
}

bool holds_stray_control(std::string_view text, bool multi_line, bool direction_marks) noexcept {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes.
    char32_t cp = n == 1 ? lead : lead & (0x7F >> n);
    bool whole = i + n <= text.size();
    for (size_t k = 1; whole && k < n; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      whole = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3F);
    }
    // A broken or cut-off sequence is judged by its first byte alone and the scan moves on by one.
    // A lone 0x85 therefore counts as a control, while a lone 0xC3 does not.
    if (!whole) cp = lead;
    i += whole ? n : 1;
    // Needs its own test because is_stray_control answers false for these characters.
    if ((cp == '\t' || is_line_break(cp)) && !multi_line) return true;
    if (is_stray_control(cp) && !(direction_marks && is_direction_mark(cp))) return true;
  }
  return false;
}

}  // namespace palvo::text
