// The boot over the real native core, reached through the bridge in this
// process as the host program reaches it.

#include "core_start.h"
#include "palvo/app/boot.h"
#include "palvo/testing/temp_dir.h"
#include "palvo/testing/wait.h"

#include <gtest/gtest.h>

#include <fstream>

namespace palvo::app {
namespace {

template <typename T>
bool wait_for(const Future<T>& f) {
  return palvo::testing::wait_until([&] { return f.is_ready(); });
}

TEST(BootWithCore, StartsTheNativeCoreInTheSupportDirectoryAndPassesTheLanguageInForce) {
  struct Case {
    const char* stored;  // palvo.lang, or null
    const char* locale;
    std::vector<std::string> preferred;
    const char* in_force;
  } cases[] = {
      {nullptr, "ar_EG", {"ar-EG"}, "ar"},
      {"en", "ar_EG", {"ar-EG"}, "en"},
      {"fr", "fr_FR", {"fr-FR", "ar"}, "ar"},
  };
  SystemClock clock;
  for (const auto& c : cases) {
    palvo::testing::TempDir dir;
    if (c.stored) std::ofstream(dir / kPrefsFileName) << "{\"palvo.lang\":\"" << c.stored << "\"}";
    std::optional<StartedCore> started;
    BootDeps deps;
    deps.app_dir = [&] { return std::optional<std::filesystem::path>(dir.path()); };
    deps.locale_name = [&] { return std::string(c.locale); };
    deps.preferred_languages = [&] { return c.preferred; };
    deps.start_core = [&](const CoreConfig& config, int64_t window) {
      return start_core_through_bridge(config, window).then([&](const StartedCore& core) {
        started = core;
        return core;
      });
    };
    deps.load_strings = [] { return std::make_shared<const Strings>(std::map<std::string, StringTable>{}); };
    deps.clock = &clock;
    deps.base_url = "http://127.0.0.1:9";  // nothing listens: no session is stored, so nothing is sent
    auto booted = boot_real(deps);
    ASSERT_TRUE(wait_for(booted));
    ASSERT_TRUE(booted.has_value()) << boot_failure_text(booted.error());
    EXPECT_TRUE(std::filesystem::exists(dir / kDatabaseFileName));
    EXPECT_FALSE(booted.get()->read(currentSessionProvider));
    ASSERT_TRUE(started);
    // The core's own words follow the language it was given last.
    const auto generic = started->session->tr("err.generic");
    started->session->set_locale("en");
    const auto english = started->session->tr("err.generic");
    EXPECT_EQ(generic == english, std::string(c.in_force) == "en") << c.locale;
  }
}

}  // namespace
}  // namespace palvo::app
