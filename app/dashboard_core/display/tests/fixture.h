/*
 * Gives each test its own container, starting in Arabic and UTC at 09:30 on 5 March 2026. A test
 * varies this through the clock, the preferences, the zone or further overrides, mostly before it
 * first reads a provider.
 */
#pragma once
// A container with the display providers over in-memory preferences, the
// shipped translation tables, the native time rules and a manual clock.

#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/preferences.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"

#include <gtest/gtest.h>

#include <map>

namespace palvo::app::testing {

class DisplayFixture : public ::testing::Test {
 protected:
  DisplayFixture() {
    clock.set_now(unix_ms(palvo::app::testing::at("2026-03-05T09:30:00Z")));
    prefs->values["palvo.lang"] = "ar";
    // The container and the test share one object, so a test can seed preferences and later
    // inspect what was stored.
    container.override_value(preferencesProvider, std::shared_ptr<PreferencesGateway>(prefs));
    container.override_value(stringsProvider, std::shared_ptr<const Strings>(load_dash_strings(qt_asset_reader(), {})));
    container.override_value(zoneRulesProvider, palvo::app::testing::native_rules());
    // Reads the member when the provider is built, so a test assigns `zone` before anything reads
    // it.
    container.override_with(businessTimeZoneProvider, [this](Ref&) { return zone; });
    container.override_value(orgIdProvider, std::optional<std::string>());
  }
  // Declared before the container, which is constructed from it and must be destroyed first.
  ManualClock clock;
  Container container{clock};
  std::shared_ptr<MemoryPreferences> prefs = std::make_shared<MemoryPreferences>();
  std::string zone = "UTC";
};

}  // namespace palvo::app::testing
