// Demo ids, the seeded generator, the Cairo clock and the phone rule.
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/phone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace palvo::app::mock {
namespace {

// Ids come from hashing a text key, so the values pinned here keep a row's id the same from run to
// run. A changed constant means that ids stored or linked anywhere else no longer match.
TEST(MockIds, FnvHexAndUuid) {
  EXPECT_EQ(fnv("abc", 0), 0xE71FA2190541574BULL);
  // Short values are padded with zeros to sixteen digits: 0x1234 has four, so twelve zeros go in
  // front.
  EXPECT_EQ(hex64(0x1234), "0000000000001234");
  EXPECT_EQ(hex64(0xE71FA2190541574BULL), "e71fa2190541574b");
  // The first half is the hash above, e71fa2190541574b, cut into e71fa219, 0541 and 574b, with the
  // 5 replaced by the version digit 4.
  EXPECT_EQ(mock_uuid("abc"), "e71fa219-0541-474b-af29-6de3c3b6ffb0");
  EXPECT_EQ(mock_uuid("branch:maadi"), mock_uuid("branch:maadi"));
  // Ids of new rows: each table counts on its own, the table name is hashed in.
  EXPECT_NE(mock_uuid("orders#1"), mock_uuid("tills#1"));
  for (const char* key : {"a", "branch:zamalek", "user:mona", "order:maadi:2026-10-01:7", "تشيز كيك"}) {
    const std::string id = mock_uuid(key);
    // An assertion that stops the test, because the lines below index into the string and a
    // shorter id would be read past its end.
    ASSERT_EQ(id.size(), 36u) << key;
    EXPECT_EQ(id[14], '4') << key;
    // Position 19 opens the fourth group. Its top two bits are fixed to 10 by the UUID variant,
    // which leaves 8, 9, a or b.
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << key;
    EXPECT_EQ(id[8], '-');
    EXPECT_EQ(id[23], '-');
  }
}

TEST(MockRandom, StableOutputsForFixedScopes) {
  // The scope seed keeps generator states apart from ids: the same "abc" hashed with 0 gives
  // E71FA2190541574B.
  EXPECT_EQ(fnv("abc", kScopeSeed), 0x2CFB2AA814C60388ULL);
  auto rng = MockRandom::for_scope("abc");
  // Three draws in a row are pinned, so a change to the seeding or to the step between draws shows
  // up here before it reshuffles seeded data.
  EXPECT_DOUBLE_EQ(rng.next_double(), 0.670323270238295);
  EXPECT_DOUBLE_EQ(rng.next_double(), 0.9582819510458007);
  EXPECT_DOUBLE_EQ(rng.next_double(), 0.20283179553176123);

  auto a = MockRandom::for_scope("orders:maadi:2026-10-01");
  auto b = MockRandom::for_scope("orders:maadi:2026-10-01");
  auto c = MockRandom::for_scope("orders:maadi:2026-10-02");
  bool differs = false;
  for (int i = 0; i < 50; ++i) {
    const uint64_t x = a.next();
    EXPECT_EQ(x, b.next());
    // Draws stay below 2^53, the range in which a double holds every whole number exactly.
    EXPECT_LT(x, 1ULL << 53);
    differs = differs || x != c.next();
  }
  EXPECT_TRUE(differs);
  EXPECT_NE(MockRandom(0).state(), 0u) << "a zero seed still moves";

  struct Case {
    int64_t a, b;
  };
  // Both ends of a range belong to it, so {3, 3} can give nothing but 3 and {-2, 2} has five
  // possible values.
  auto r = MockRandom::for_scope("ranges");
  for (Case cs : {Case{0, 0}, Case{3, 3}, Case{-2, 2}, Case{1, 6}}) {
    for (int i = 0; i < 200; ++i) {
      const int64_t v = r.range(cs.a, cs.b);
      EXPECT_GE(v, cs.a);
      EXPECT_LE(v, cs.b);
    }
  }
  // Here the upper bound is left out, unlike in range(): with 1 the sole result is 0.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(r.next_int(1), 0);
}

TEST(MockRandom, WeightedDrawsOneNumberAndFollowsTheWeights) {
  // The weights add up to 100, so the cuts lie at 0.55 and 0.85. A draw of 0.60 is past the first
  // and before the second, which picks index 1.
  const double w[] = {55, 30, 15};
  for (int seed = 1; seed < 300; ++seed) {
    MockRandom probe(static_cast<uint64_t>(seed));
    MockRandom draw(static_cast<uint64_t>(seed));
    // The twin generator with the same seed reveals the number that weighted_index is about to
    // use.
    const double u = probe.next_double();
    const size_t i = draw.weighted_index(w);
    // Equal states prove that one number was consumed. An extra draw would shift each later value
    // taken from the same generator.
    EXPECT_EQ(draw.state(), probe.state()) << "exactly one draw";
    if (u < 0.55) EXPECT_EQ(i, 0u);
    else if (u < 0.85) EXPECT_EQ(i, 1u);
    else EXPECT_EQ(i, 2u);
  }
}

TEST(MockClock, CairoSummerTimeAcrossTheChanges) {
  struct Case {
    Instant at;
    int offset_hours;
  };
  // Instants in UTC on both sides of a change. Summer begins at Friday 00:00 standard time, 22:00
  // UTC on Thursday, and ends at Thursday midnight summer time, 21:00 UTC.
  const Case cases[] = {
      {utc(2026, 4, 23, 21, 59, 59) + std::chrono::milliseconds(999), 2},
      {utc(2026, 4, 23, 22), 3},
      {utc(2026, 10, 29, 20, 59, 59) + std::chrono::milliseconds(999), 3},
      {utc(2026, 10, 29, 21), 2},
      {utc(2025, 4, 24, 21, 59), 2},
      {utc(2025, 4, 24, 22), 3},
      {utc(2025, 10, 30, 21), 2},
      {utc(2027, 4, 29, 22), 3},
      {utc(2027, 10, 28, 20, 59), 3},
      {utc(2027, 10, 28, 21), 2},
      {utc(2026, 1, 15, 12), 2},
      {utc(2026, 7, 15, 12), 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MockClock::offset_at(c.at).count(), c.offset_hours) << iso(c.at);
  }
  // The pair is half open, in epoch milliseconds: the first instant is already summer, the second
  // is standard time again.
  EXPECT_EQ(MockClock::summer_of(2026), std::make_pair(epoch_ms(utc(2026, 4, 23, 22)), epoch_ms(utc(2026, 10, 29, 21))));

  struct DateCase {
    Instant at;
    const char* date;
    Instant start;
  };
  // 21:30 UTC on 8 October is 00:30 on the 9th in Cairo, a day that began at 21:00 UTC. In
  // December the offset is two hours, so the day begins at 22:00 UTC.
  const DateCase dates[] = {
      {utc(2026, 10, 8, 21, 30), "2026-10-09", utc(2026, 10, 8, 21)},
      {utc(2026, 12, 31, 22, 30), "2027-01-01", utc(2026, 12, 31, 22)},
      {utc(2026, 10, 8, 7), "2026-10-08", utc(2026, 10, 7, 21)},
      {utc(2026, 12, 15, 12), "2026-12-15", utc(2026, 12, 14, 22)},
      // The spring change: the offset is read two hours before the wall time,
      // which already lies in summer time for Friday 00:00.
      {utc(2026, 4, 24, 1), "2026-04-24", utc(2026, 4, 23, 21)},
      // The autumn change: Friday 00:00 is read in standard time again.
      {utc(2026, 10, 30, 6), "2026-10-30", utc(2026, 10, 29, 22)},
      {utc(2026, 10, 29, 20, 30), "2026-10-29", utc(2026, 10, 28, 21)},
  };
  for (const auto& d : dates) {
    EXPECT_EQ(MockClock::cairo_date(d.at), d.date) << iso(d.at);
    EXPECT_EQ(MockClock::start_of_cairo_day(d.at), d.start) << iso(d.at);
  }
  // The same wall time maps to different instants by season: 10:00 is 07:00 UTC in October and
  // 08:00 UTC in January.
  EXPECT_EQ(MockClock::from_cairo(2026, 10, 8, 10), utc(2026, 10, 8, 7));
  EXPECT_EQ(MockClock::from_cairo(2026, 1, 8, 10), utc(2026, 1, 8, 8));
  EXPECT_EQ(MockClock::from_cairo(2026, 9, 26, 8), utc(2026, 9, 26, 5));
  // A clock built without arguments takes its day from the fixed default instant, not from the
  // machine, so expected dates hold whenever the tests run.
  EXPECT_EQ(MockClock().today(), "2026-10-08");
  EXPECT_EQ(MockClock::default_now(), utc(2026, 10, 8, 7));
}

TEST(MockClock, IsoTextsReadTheSameOnEveryMachine) {
  EXPECT_EQ(iso(utc(2026, 10, 8, 7)), "2026-10-08T07:00:00.000Z");
  // Three decimals are printed unless microseconds would be lost; 1500 of them give six decimals,
  // .001500.
  EXPECT_EQ(iso(utc(2026, 10, 8, 7) + std::chrono::microseconds(1500)), "2026-10-08T07:00:00.001500Z");
  struct Case {
    const char* text;
    std::optional<Instant> at;
  };
  // An offset in the text is subtracted, so 10:00+03:00 is 07:00 UTC. Text left over after a valid
  // time makes the whole input invalid.
  const Case cases[] = {
      {"2026-10-08", utc(2026, 10, 8)},
      {"2026-10-08T07:00:00Z", utc(2026, 10, 8, 7)},
      {"2026-10-08T07:00:00.250Z", utc(2026, 10, 8, 7) + std::chrono::milliseconds(250)},
      {"2026-10-08T10:00:00+03:00", utc(2026, 10, 8, 7)},
      {"2026-10-08T10:00+03:00", utc(2026, 10, 8, 7)},
      {"2026-10-08 07:00:00", utc(2026, 10, 8, 7)},
      // No zone designator: UTC, whatever the machine's zone.
      {"2026-10-08T07:00:00", utc(2026, 10, 8, 7)},
      {"yesterday", std::nullopt},
      {"2026-13-01", std::nullopt},
      {"2026-10-08T25:00:00Z", std::nullopt},
      {"2026-10-08T07:00:00Zjunk", std::nullopt},
      {"", std::nullopt},
  };
  const char* saved = std::getenv("TZ");
  // Two zones far to either side of UTC, so a parser that used local time would miss in one
  // direction or the other.
  for (const char* zone : {"UTC", "Pacific/Kiritimati", "America/Los_Angeles"}) {
    setenv("TZ", zone, 1);
    // The C library may keep the zone it read earlier; this makes it read TZ again.
    tzset();
    for (const auto& c : cases) EXPECT_EQ(parse_iso(c.text), c.at) << c.text << " under " << zone;
  }
  if (saved) setenv("TZ", saved, 1);
  else unsetenv("TZ");
  tzset();
}

// Every writing of one number gives one text; what is no phone number gives none.
TEST(MockPhone, OneCanonicalFormOrNone) {
  // A national number swaps its leading 0 for 20, so 0100 123 4567 becomes 201001234567. A leading
  // + or 00 marks a number that already has its country code, and is dropped.
  const std::pair<std::string, std::optional<std::string>> rows[] = {
      {"0100 123 4567", "201001234567"},
      {"+20 (100) 123-4567", "201001234567"},
      {"\xDB\xB0\xDB\xB1\xDB\xB0\xDB\xB0\xDB\xB1\xDB\xB2\xDB\xB3\xDB\xB4\xDB\xB5\xDB\xB6\xDB\xB7", "201001234567"},
      {"0020 2 2735 0000", "20227350000"},
      {"12", std::nullopt},
      {"0111 222 333", std::nullopt},       // a mobile number one digit short
      {"+20 150 000 00000", std::nullopt},  // and one digit long
      {"+1 202 555 0100", "12025550100"},
      {"tel: 0100 123 4567 (ask for the manager)", std::nullopt},  // over 32 characters
  };
  for (const auto& [in, want] : rows) EXPECT_EQ(phone_canonical(in), want) << in;
}

}  // namespace
}  // namespace palvo::app::mock
