// The fallback chain over tables that hold what the generated ones never do
// (a key only in English, a form only in English), built here by hand.
#include <gtest/gtest.h>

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
    for (const Entry& e : kEntries) {
      rows_[slot_of(seed_, e.key)] =
          Row{e.key, e.en, e.ar, size_of(e.key), size_of(e.en), size_of(e.ar)};
    }
    tables_ = Tables{rows_.data(), &seed_, 1, kSlots, 3, 3};
  }

  std::uint64_t seed_ = 0;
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

}  // namespace
}  // namespace palvo::i18n::detail
