// Internal layout of the generated translation tables. The generator
// (tools/i18n/gen_tables.py) writes the one definition of kTables; the hash
// below must stay in step with its Python twin there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace palvo::i18n::detail {

// Longest key the tables hold (the generator refuses longer ones).
inline constexpr std::size_t kMaxKeySize = 48;

// One key with where its English and Arabic texts lie in the text block, in
// one cache line: the key's bytes are stored in the row itself (zero-padded),
// so a lookup reads the seed and this one line and nothing else before it
// knows whether the key is there. `has_en` is false when only the Arabic table
// holds the key, `has_ar` when only the English one does (the generated tables
// never have such a row; the lookup still treats it right); `key_size` is 0 in
// a free slot.
struct alignas(64) Row {
  char key[kMaxKeySize + 1];
  std::uint8_t key_size;
  bool has_en;
  bool has_ar;
  std::uint32_t en_at;  // offsets into Tables::text
  std::uint32_t ar_at;
  std::uint16_t en_size;
  std::uint16_t ar_size;

  std::string_view key_text() const noexcept { return {key, key_size}; }
};
static_assert(sizeof(Row) == 64);

// Two-level perfect hash over every key: a key's bucket gives a seed, the seed
// gives its slot, and the row stored in that slot is the only one the key can
// match (rows of free slots have an empty key, which no lookup of a stored key
// reaches, and an empty key is never stored).
struct Tables {
  const Row* rows;  // slot_count entries
  const std::uint64_t* seeds;
  const char* text;  // every text, back to back; rows point in by offset
  std::uint32_t bucket_count;
  std::uint32_t slot_count;
  std::uint32_t row_count;  // keys stored, all in the Arabic table
  std::uint32_t en_count;   // keys with an English text

  std::string_view en_of(const Row& r) const noexcept { return {text + r.en_at, r.en_size}; }
  std::string_view ar_of(const Row& r) const noexcept { return {text + r.ar_at, r.ar_size}; }
};

extern const Tables kTables;

// The `n` (1 to 7) bytes at `p` as a little-endian word padded with zeros,
// read without a byte-wise copy through memory (which would stall the load
// that follows it). `whole` says that the 8 bytes ending at p + n belong to
// the key, so one overlapping load and a shift give the answer.
inline std::uint64_t tail_word(const char* p, std::size_t n, bool whole) noexcept {
  std::uint64_t word;
  if (whole) {
    std::memcpy(&word, p + n - 8, 8);
    return word >> (8 * (8 - n));
  }
  if (n >= 4) {
    std::uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + n - 4, 4);
    return std::uint64_t{lo} | (std::uint64_t{hi} << (8 * (n - 4)));
  }
  const auto byte = [p](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
  return byte(0) | (byte(n / 2) << (8 * (n / 2))) | (byte(n - 1) << (8 * (n - 1)));
}

// Hash of a key, eight bytes at a time (little-endian words, the last one
// padded with zeros), each word folded in by a multiply and a shift. The
// length goes in first so that keys differing only by trailing zero bytes
// differ.
inline std::uint64_t hash_key(std::string_view key) noexcept {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  std::uint64_t h = key.size() * kMul;
  std::size_t i = 0;
  for (; i + 8 <= key.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, key.data() + i, 8);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  if (i < key.size()) {
    const std::uint64_t word = tail_word(key.data() + i, key.size() - i, i >= 8);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  return h;
}

__extension__ using Wide = unsigned __int128;

inline std::uint32_t reduce(std::uint64_t x, std::uint32_t n) noexcept {
  return static_cast<std::uint32_t>((static_cast<Wide>(x) * n) >> 64);
}

// The row of `key`, or null. One hash, one seed read, one key comparison.
inline const Row* find(const Tables& t, std::string_view key) noexcept {
  if (key.size() > kMaxKeySize) return nullptr;
  const std::uint64_t h = hash_key(key);
  const std::uint64_t seed = t.seeds[reduce(h, t.bucket_count)];
  const Row& row = t.rows[reduce((h ^ seed) * 0xFF51AFD7ED558CCDull, t.slot_count)];
  if (row.key_size != key.size() || key.empty() ||
      std::memcmp(row.key, key.data(), key.size()) != 0) {
    return nullptr;
  }
  return &row;
}

// The lookups of i18n.h over a given pair of tables; the public functions
// pass kTables.
std::optional<std::string_view> ar_in(const Tables& t, std::string_view key) noexcept;
std::optional<std::string_view> en_in(const Tables& t, std::string_view key) noexcept;
std::string tr_in(const Tables& t, std::string_view locale, std::string_view key);
std::string tr_count_in(const Tables& t, std::string_view locale, std::string_view key,
                        std::int64_t count);

}  // namespace palvo::i18n::detail
