#include "palvo/core/timefmt.h"

#include <date/tz.h>
#include <gtest/gtest.h>

namespace palvo::timefmt {
namespace {

TEST(Rfc3339, KeepsTheOffsetAndShowsFractionsOnlyWhenSet) {
  struct Case {
    const char* in;
    const char* rfc;
    const char* display;
  } cases[] = {
      {"2024-05-01T00:00:00.000+02:00", "2024-05-01T00:00:00+02:00", "2024-05-01 00:00:00 +02:00"},
      {"2024-05-01T10:20:30Z", "2024-05-01T10:20:30+00:00", "2024-05-01 10:20:30 +00:00"},
      {"2024-05-01T10:20:30.25-03:30", "2024-05-01T10:20:30.250-03:30", "2024-05-01 10:20:30.250 -03:30"},
      {"2024-12-31T23:59:59.000001+00:00", "2024-12-31T23:59:59.000001+00:00",
       "2024-12-31 23:59:59.000001 +00:00"},
  };
  for (const auto& c : cases) {
    auto t = parse_rfc3339(c.in);
    ASSERT_TRUE(t) << c.in;
    EXPECT_EQ(to_rfc3339(*t), c.rfc);
    EXPECT_EQ(to_display(*t), c.display);
  }
  for (const char* bad : {"", "2024-05-01", "2024-13-01T00:00:00Z", "2024-05-01T00:00:00", "2024-02-30T00:00:00Z",
                          "2024-05-01T00:00:00+2:00", "2024-05-01T00:00:00Zx"}) {
    EXPECT_FALSE(parse_rfc3339(bad)) << bad;
  }
}

TEST(Rfc3339, ExpiryMillisecondsInUtc) {
  EXPECT_EQ(ms_to_rfc3339_utc(1'700'000'000'250), "2023-11-14T22:13:20.250+00:00");
  EXPECT_EQ(ms_to_rfc3339_utc(1'700'000'000'000), "2023-11-14T22:13:20+00:00");
  EXPECT_EQ(ms_to_rfc3339_utc(INT64_MAX), "");
}

TEST(StrftimeIn, ArabicMarksReplaceAmPmAndShortMonths) {
  using namespace std::chrono;
  const date::time_zone* cairo = find_zone("Africa/Cairo");
  ASSERT_NE(cairo, nullptr);
  // 2024-01-15 07:15 UTC is 09:15 in Cairo (UTC+2 in winter).
  auto morning = date::sys_days{date::year{2024} / 1 / 15} + hours(7) + minutes(15);
  auto noon = date::sys_days{date::year{2024} / 1 / 15} + hours(10);
  EXPECT_EQ(strftime_in(morning, cairo, "%d %b %I:%M %p", "ar"), "15 يناير 09:15 ص");
  EXPECT_EQ(strftime_in(noon, cairo, "%p %B", "ar_EG"), "م January");
  EXPECT_EQ(strftime_in(morning, cairo, "%d %b %I:%M %p", "en"), "15 Jan 09:15 AM");
  EXPECT_EQ(find_zone("Mars/Olympus"), nullptr);
}

TEST(Locale, LanguagePartDecidesArabicAndDirection) {
  struct Case {
    const char* locale;
    bool arabic;
    bool rtl;
  } cases[] = {{"ar", true, true},   {"ar-EG", true, true},  {"ar_EG", true, true}, {"AR", false, false},
               {"ara", false, false}, {"fa_IR", false, true}, {"he", false, true},  {"ur-PK", false, true},
               {"en", false, false},  {"", false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(is_arabic_locale(c.locale), c.arabic) << c.locale;
    EXPECT_EQ(is_rtl_locale(c.locale), c.rtl) << c.locale;
  }
}

}  // namespace
}  // namespace palvo::timefmt
