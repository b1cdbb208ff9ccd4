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

// One key with its English and Arabic text, packed into half a cache line.
// `en` is null when only the Arabic table holds the key, `ar` when only the
// English one does (the generated tables never have such a row; the lookup
// still treats it right); `key` is null in a free slot.
struct alignas(32) Row {
  const char* key;
  const char* en;
  const char* ar;
  std::uint16_t key_size;
  std::uint16_t en_size;
  std::uint16_t ar_size;

  std::string_view key_text() const noexcept { return {key, key_size}; }
  std::string_view en_text() const noexcept { return {en, en_size}; }
  std::string_view ar_text() const noexcept { return {ar, ar_size}; }
};

// Two-level perfect hash over every key: a key's bucket gives a seed, the seed
// gives its slot, and the row stored in that slot is the only one the key can
// match (rows of free slots have an empty key, which no lookup of a stored key
// reaches, and an empty key is never stored).
struct Tables {
  const Row* rows;  // slot_count entries
  const std::uint64_t* seeds;
  std::uint32_t bucket_count;
  std::uint32_t slot_count;
  std::uint32_t row_count;  // keys stored, all in the Arabic table
  std::uint32_t en_count;   // keys with an English text
};

extern const Tables kTables;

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
    std::uint64_t word = 0;
    std::memcpy(&word, key.data() + i, key.size() - i);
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
