// The fallback chain over tables that hold what the generated ones never do
// (a key only in English, a form only in English), built here by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "tables.h"

namespace palvo::i18n::detail {
namespace {

struct Entry {
  const char* key;
  const char* en;
  const char* ar;
};

constexpr std::array<Entry, 5> kEntries{{
    {"t.base", "E base", "A base"},
    {"t.base_one", "E one", nullptr},  // English only: Arabic counts never take it
    {"t.base_two", nullptr, "A two"},
    {"t.en_only", "E only", nullptr},
    {"t.ar_only", nullptr, "A only"},
}};

constexpr std::uint32_t kSlots = 16;

std::uint16_t size_of(const char* s) { return s ? static_cast<std::uint16_t>(std::string_view(s).size()) : 0; }

std::uint32_t slot_of(std::uint64_t seed, std::string_view key) {
  return reduce((hash_key(key) ^ seed) * 0xFF51AFD7ED558CCDull, kSlots);
}

// One bucket; a seed that puts every key in a slot of its own.
class I18nSmallTables : public ::testing::Test {
 protected:
  void SetUp() override {
    for (seed_ = 1;; ++seed_) {
      std::set<std::uint32_t> used;
      for (const Entry& e : kEntries) used.insert(slot_of(seed_, e.key));
      if (used.size() == kEntries.size()) break;
    }
    const auto place = [this](const char* s) {
      const auto at = static_cast<std::uint32_t>(text_.size());
      if (s != nullptr) text_ += s;
      return at;
    };
    for (const Entry& e : kEntries) {
      Row& row = rows_[slot_of(seed_, e.key)];
      std::copy_n(e.key, size_of(e.key), row.key);
      row.key_size = static_cast<std::uint8_t>(size_of(e.key));
      row.has_en = e.en != nullptr;
      row.has_ar = e.ar != nullptr;
      row.en_at = place(e.en);
      row.ar_at = place(e.ar);
      row.en_size = size_of(e.en);
      row.ar_size = size_of(e.ar);
    }
    tables_ = Tables{rows_.data(), &seed_, text_.c_str(), 1, kSlots, 3, 3};
  }

  std::uint64_t seed_ = 0;
  std::string text_;
  std::array<Row, kSlots> rows_{};
  Tables tables_{};
};

TEST_F(I18nSmallTables, ArabicFallsBackToEnglishThenToTheKey) {
  EXPECT_EQ(tr_in(tables_, "ar", "t.base"), "A base");
  EXPECT_EQ(tr_in(tables_, "ar", "t.en_only"), "E only");
  EXPECT_EQ(tr_in(tables_, "ar-EG", "t.missing"), "t.missing");
  EXPECT_EQ(tr_in(tables_, "en", "t.ar_only"), "t.ar_only");
  EXPECT_EQ(tr_in(tables_, "en", "t.en_only"), "E only");
  EXPECT_EQ(ar_in(tables_, "t.en_only"), std::nullopt);
  EXPECT_EQ(en_in(tables_, "t.ar_only"), std::nullopt);
}

TEST_F(I18nSmallTables, CountedFormsComeOnlyFromTheSelectedLanguage) {
  // Arabic "one" form missing: the Arabic base text, not the English form.
  EXPECT_EQ(tr_count_in(tables_, "ar", "t.base", 1), "A base");
  EXPECT_EQ(tr_count_in(tables_, "ar", "t.base", 2), "A two");
  EXPECT_EQ(tr_count_in(tables_, "ar", "t.base", 0), "A base");
  EXPECT_EQ(tr_count_in(tables_, "en", "t.base", 1), "E one");
  EXPECT_EQ(tr_count_in(tables_, "en", "t.base", 2), "E base");
  // A missing Arabic form of a key only English holds: English base text.
  EXPECT_EQ(tr_count_in(tables_, "ar", "t.en_only", 5), "E only");
  EXPECT_EQ(tr_count_in(tables_, "ar", "t.none", 5), "t.none");
}

// The hash reads a key's last bytes with wide loads; it must equal the plain
// definition (little-endian words, the last one zero-padded) for every length,
// which is what the generator computes.
TEST(I18nHash, EqualsTheZeroPaddedWordDefinitionAtEveryLength) {
  const auto reference = [](std::string_view key) {
    std::uint64_t h = key.size() * 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i < key.size(); i += 8) {
      std::uint64_t word = 0;
      for (std::size_t b = 0; b < 8 && i + b < key.size(); ++b) {
        word |= std::uint64_t{static_cast<unsigned char>(key[i + b])} << (8 * b);
      }
      h = (h ^ word) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
    }
    return h;
  };
  const std::string text = "orders.\xC3\xA9tat_\xFF\x01long.key.with.many.parts_and_more_0123456789";
  for (std::size_t n = 0; n <= text.size(); ++n) {
    const std::string_view key(text.data(), n);
    EXPECT_EQ(hash_key(key), reference(key)) << "length " << n;
  }
}

TEST_F(I18nSmallTables, KeysLongerThanAnyStoredOneAreMisses) {
  EXPECT_EQ(en_in(tables_, std::string(kMaxKeySize + 1, 'k')), std::nullopt);
  EXPECT_EQ(tr_in(tables_, "en", std::string(300, 'k')), std::string(300, 'k'));
}

}  // namespace
}  // namespace palvo::i18n::detail
