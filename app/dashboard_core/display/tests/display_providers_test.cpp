#include "native_rules.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/preferences.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"

#include <gtest/gtest.h>

namespace palvo::app {
namespace {

class MemoryPreferences final : public PreferencesGateway {
 public:
  std::map<std::string, std::string> values;
  std::optional<std::string> get_string(const std::string& key) const override {
    auto it = values.find(key);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  Future<Done> set_string(const std::string& key, const std::optional<std::string>& value) override {
    if (value) values[key] = *value;
    else values.erase(key);
    return Future<Done>::ready(Done{});
  }
};

class DisplayProvidersTest : public ::testing::Test {
 protected:
  DisplayProvidersTest() {
    clock.set_now(unix_ms(palvo::app::testing::at("2026-03-05T09:30:00Z")));
    prefs->values["palvo.lang"] = "ar";
    container.override_value(preferencesProvider, std::shared_ptr<PreferencesGateway>(prefs));
    container.override_value(stringsProvider, std::shared_ptr<const Strings>(load_dash_strings(qt_asset_reader(), {})));
    container.override_value(zoneRulesProvider, palvo::app::testing::native_rules());
    container.override_with(businessTimeZoneProvider, [this](Ref&) { return zone; });
    container.override_value(orgIdProvider, std::optional<std::string>());
  }
  ManualClock clock;
  Container container{clock};
  std::shared_ptr<MemoryPreferences> prefs = std::make_shared<MemoryPreferences>();
  std::string zone = "UTC";
};

TEST_F(DisplayProvidersTest, FormatFollowsLanguageZoneAndClock) {
  const DashFormat f = container.read(formatProvider);
  EXPECT_EQ(f.fmt_date_time_full(std::string("2026-03-05T09:30:00Z")), "05 مارس 2026، 09:30 ص");
  EXPECT_EQ(f.fmt_stamp(std::string("2026-03-05T08:00:00Z")), "08:00 ص");
  container.notifier(localeProvider).set("en");
  EXPECT_EQ(container.read(formatProvider).fmt_time(std::string("2026-03-05T09:30:00Z")), "09:30 AM");
}

TEST_F(DisplayProvidersTest, PeriodOfTheScope) {
  prefs->values["palvo.scope.preset"] = "today";
  EXPECT_EQ(container.read(periodRangeProvider),
            (PeriodRange{"2026-03-05T00:00:00.000Z", "2026-03-05T23:59:59.999Z"}));
  container.notifier(scopeProvider).set_custom_range("2026-02-01T00:00:00.000Z", "2026-02-02T23:59:59.999Z");
  EXPECT_EQ(container.read(periodRangeProvider),
            (PeriodRange{"2026-02-01T00:00:00.000Z", "2026-02-02T23:59:59.999Z"}));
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
