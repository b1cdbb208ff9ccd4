// Internal layout of the generated translation tables. The generator
// (tools/i18n/gen_tables.py) writes the one definition of kTables; the hash
// below must stay in step with its Python twin there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace palvo::i18n::detail {

// One key with its English and Arabic text. `en.data()` is null when only the
// Arabic table holds the key.
struct Row {
  std::string_view key;
  std::string_view en;
  std::string_view ar;
};

inline constexpr std::uint16_t kNoRow = 0xFFFF;

// Two-level perfect hash over every key: a key's bucket gives a seed, the seed
// gives its slot, the slot names the row (or kNoRow).
struct Tables {
  const Row* rows;
  const std::uint32_t* seeds;
  const std::uint16_t* slots;
  std::uint32_t row_count;
  std::uint32_t bucket_count;
  std::uint32_t slot_count;
  std::uint32_t en_count;
};

extern const Tables kTables;

constexpr std::uint64_t fnv1a(std::string_view s) noexcept {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 0x100000001B3ull;
  }
  return h;
}

constexpr std::uint64_t mix(std::uint64_t x) noexcept {
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The row of `key`, or null. One hash, one slot read, one key comparison.
inline const Row* find(std::string_view key) noexcept {
  const Tables& t = kTables;
  const std::uint64_t h = fnv1a(key);
  const std::uint32_t seed = t.seeds[mix(h) % t.bucket_count];
  const std::uint16_t row = t.slots[mix(h ^ (seed * 0x9E3779B97F4A7C15ull)) % t.slot_count];
  if (row == kNoRow || t.rows[row].key != key) {
    return nullptr;
  }
  return &t.rows[row];
}

}  // namespace palvo::i18n::detail
