/*
 * Turns loosely typed phone numbers into one digits-only form, builds order display numbers and
 * hashes record lists. Phone text is decoded to code points, reduced to ASCII digits, given a
 * country code where one is missing, and then checked for length. The checksum depends only on
 * which records are present, not on their order. The functions keep no state between calls.
 */
#include "palvo/domain/ids.h"

#include <openssl/evp.h>

#include <algorithm>
#include <span>
#include <vector>

#include "palvo/text.h"
#include "palvo/utf8.h"

namespace palvo::ids {

namespace phone {

namespace {
// Code points of the text; an invalid byte counts as one character.
template <typename F>
void for_each_code_point(std::string_view s, F&& f) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the sequence length, and 0 marks a byte that cannot
    // start one.
    size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
    bool ok = len != 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) ok = false;
      // For the bytes D9 A0, 0x19 shifted by six plus 0x20 gives 0x660, the Arabic-Indic zero.
      cp = (cp << 6) | (c & 0x3Fu);
    }
    if (!ok) {
      f(0xFFFDu);
      // Moves on by a single byte, so a digit right after a broken sequence is still seen.
      ++i;
    } else {
      f(cp);
      i += len;
    }
  }
}
}  // namespace

std::string digits(std::string_view text) {
  std::string out;
  for_each_code_point(text, [&](uint32_t cp) {
    if (cp >= '0' && cp <= '9') {
      out.push_back(static_cast<char>(cp));
    } else if (cp >= 0x0660 && cp <= 0x0669) {
      out.push_back(static_cast<char>('0' + (cp - 0x0660)));
    } else if (cp >= 0x06F0 && cp <= 0x06F9) {
      out.push_back(static_cast<char>('0' + (cp - 0x06F0)));
    }
  });
  return out;
}

std::optional<std::string> canonical(std::string_view text) {
  // Counts characters before filtering, so separators use up the limit too.
  if (utf8::length(text) > 32) return std::nullopt;
  const std::string d = digits(text);
  if (d.size() < 2) return std::nullopt;
  std::string candidate;
  // Tested before the single "0", otherwise 00201012345678 would be taken for a national number
  // and gain a second country code.
  if (d.starts_with("00")) {
    candidate = d.substr(2);
    if (candidate.empty()) return std::nullopt;
  } else if (d.starts_with("20")) {
    candidate = d;
  } else if (d.starts_with("0")) {
    // The national leading zero is replaced: 01012345678 becomes 201012345678.
    candidate = "20" + d.substr(1);
  } else if (d.size() == 10 && d.starts_with("1")) {
    candidate = "20" + d;
  } else {
    candidate = d;
  }
  if (candidate.size() < 10 || candidate.size() > 15) return std::nullopt;
  // These prefixes need exactly 12 digits, stricter than the general range. 0101234567 becomes
  // 20101234567, which has 11 and is refused.
  for (const char* mobile : {"2010", "2011", "2012", "2015"}) {
    if (candidate.starts_with(mobile) && candidate.size() != 12) return std::nullopt;
  }
  return candidate;
}

}  // namespace phone

namespace order_ref {
std::string display_number(std::string_view prefix, int64_t number) {
  if (prefix.empty()) return std::to_string(number);
  std::string out(prefix);
  out += '-';
  out += std::to_string(number);
  return out;
}
}  // namespace order_ref

}  // namespace palvo::ids

namespace palvo::sync {

std::string checksum_of(std::span<const SyncedRecord> records) {
  std::vector<std::string> lines;
  lines.reserve(records.size());
  for (const auto& r : records) lines.push_back(r.id + ":" + std::to_string(r.seq));
  // Whole lines are sorted, not ids. "a1:5" comes before "a:5" because '1' is a lower byte than
  // ':', so the other side must sort the same way for the digests to agree.
  std::sort(lines.begin(), lines.end());
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(joined.data(), joined.size(), md, &len, EVP_sha256(), nullptr);
  // EVP_Digest sets len to the digest size, 32 bytes for SHA-256, which gives 64 hex characters.
  return text::hex_lower(std::span<const uint8_t>(md, len));
}

bool is_ledger(std::string_view t) {
  return t == "till" || t == "order" || t == "refund" || t == "staff_drink" || t == "cash_movement";
}

}  // namespace palvo::sync

namespace palvo::rules {
std::optional<std::string> phone_canonical(std::string_view phone) { return ids::phone::canonical(phone); }
}  // namespace palvo::rules
