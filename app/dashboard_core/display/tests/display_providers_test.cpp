#include "fixture.h"

namespace palvo::app {
namespace {

using DisplayProvidersTest = testing::DisplayFixture;

TEST_F(DisplayProvidersTest, FormatFollowsLanguageZoneAndClock) {
  const DashFormat f = container.read(formatProvider);
  EXPECT_EQ(f.fmt_date_time_full(std::string("2026-03-05T09:30:00Z")), "05 مارس 2026، 09:30 ص");
  EXPECT_EQ(f.fmt_stamp(std::string("2026-03-05T08:00:00Z")), "08:00 ص");
  container.notifier(localeProvider).set("en");
  EXPECT_EQ(container.read(formatProvider).fmt_time(std::string("2026-03-05T09:30:00Z")), "09:30 AM");
}

TEST_F(DisplayProvidersTest, PeriodOfTheScope) {
  prefs->values["palvo.scope.preset"] = "today";
  EXPECT_EQ(container.read(periodRangeProvider), (PeriodRange{"2026-03-05T00:00:00.000Z", "2026-03-05T23:59:59.999Z"}));
  container.notifier(scopeProvider).set_custom_range("2026-02-01T00:00:00.000Z", "2026-02-02T23:59:59.999Z");
  EXPECT_EQ(container.read(periodRangeProvider), (PeriodRange{"2026-02-01T00:00:00.000Z", "2026-02-02T23:59:59.999Z"}));
}

TEST_F(DisplayProvidersTest, CustomPresetWithoutRangeIsTheLast30Days) {
  prefs->values["palvo.scope.preset"] = "custom";
  const PeriodRange r = container.read(periodRangeProvider);
  EXPECT_EQ(r.from, "2026-02-04T00:00:00.000Z");
  EXPECT_EQ(r.to, "2026-03-05T23:59:59.999Z");
}

TEST_F(DisplayProvidersTest, ExporterNeedsTheBootGateways) {
  EXPECT_THROW(container.read(exporterProvider), StateError);
}

}  // namespace
}  // namespace palvo::app
