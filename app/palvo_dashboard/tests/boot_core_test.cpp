// The boot over the real native core, reached through the bridge in this
// process as the host program reaches it.

#include "core_start.h"
#include "palvo/app/boot.h"
#include "palvo/testing/small_disk.h"
#include "palvo/testing/temp_dir.h"
#include "palvo/testing/wait.h"

#include <gtest/gtest.h>

#include <fstream>

namespace palvo::app {
namespace {

// Before any thread: the small disk and the file kept from change below are
// mounted in the program's own namespace.
const bool kPrivateMounts = palvo::testing::enter_private_mounts();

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

// The program's folder on a full disk: the start fails, and the page says so
// in the platform's language with what to do (never the store's own words);
// once there is room, the start runs through.
TEST(BootWithCore, AFullDiskIsSaidInTheUsersWordsAndTheStartRunsOnceThereIsRoom) {
  // Room for a new store and its log once the filler has gone.
  palvo::testing::SmallDisk disk(8 * 1024 * 1024);
  ASSERT_TRUE(disk.ready()) << "no small disk can be made here, so a full disk cannot be judged: " << disk.why_not();
  SystemClock clock;
  BootDeps deps;
  deps.app_dir = [&] { return std::optional<std::filesystem::path>(disk.path()); };
  deps.locale_name = [] { return std::string("en_US"); };
  deps.preferred_languages = [] { return std::vector<std::string>{"en"}; };
  deps.start_core = start_core_through_bridge;
  deps.load_strings = [] { return std::make_shared<const Strings>(std::map<std::string, StringTable>{}); };
  deps.clock = &clock;
  deps.base_url = "http://127.0.0.1:9";
  disk.fill();
  auto full = boot_real(deps);
  ASSERT_TRUE(wait_for(full));
  ASSERT_TRUE(full.has_error()) << "a start on a full disk";
  EXPECT_NE(boot_failure_text(full.error()).find("full"), std::string::npos) << boot_failure_text(full.error());
  EXPECT_EQ(boot_failure_words(full.error(), false),
            "There isn't enough free space on this computer's disk to start Palvo. Free some space, then press Retry.");
  EXPECT_EQ(boot_failure_words(full.error(), true),
            "لا توجد مساحة كافية على قرص هذا الكمبيوتر لبدء Palvo. حرّر بعض المساحة، ثم اضغط إعادة المحاولة.");
  disk.free();
  auto again = boot_real(deps);
  ASSERT_TRUE(wait_for(again));
  EXPECT_TRUE(again.has_value()) << boot_failure_text(again.error());
}

// A key file that is a link or a directory does not stop the start: a new key
// takes its place. One that gives no key and that the file system keeps from
// any change stops it, and the page says so and what to do, in the platform's
// language (never the core's own words); once it can be changed, the start
// runs through.
TEST(BootWithCore, AKeyFileInTheWayIsReplacedAndOneThatCannotBeIsSaidInWords) {
  namespace fs = std::filesystem;
  SystemClock clock;
  const auto deps_in = [&](const fs::path& dir) {
    BootDeps deps;
    deps.app_dir = [dir] { return std::optional<fs::path>(dir); };
    deps.locale_name = [] { return std::string("en_US"); };
    deps.preferred_languages = [] { return std::vector<std::string>{"en"}; };
    deps.start_core = start_core_through_bridge;
    deps.load_strings = [] { return std::make_shared<const Strings>(std::map<std::string, StringTable>{}); };
    deps.clock = &clock;
    deps.base_url = "http://127.0.0.1:9";
    return deps;
  };
  for (const char* planted : {"link", "directory"}) {
    SCOPED_TRACE(planted);
    palvo::testing::TempDir dir;
    const fs::path key = dir / (std::string(kDatabaseFileName) + ".key");
    if (std::string(planted) == "link") fs::create_symlink(dir / "elsewhere", key);
    else fs::create_directory(key);
    auto booted = boot_real(deps_in(dir.path()));
    ASSERT_TRUE(wait_for(booted));
    EXPECT_TRUE(booted.has_value()) << boot_failure_text(booted.error());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(key)));
    EXPECT_FALSE(fs::exists(dir / "elsewhere")) << "the link is never written through";
  }
  palvo::testing::TempDir dir;
  const fs::path key = dir / (std::string(kDatabaseFileName) + ".key");
  std::ofstream(key) << "not a key";
  // Bound read-only over itself, in the program's own mount namespace: kept
  // from change for root and anyone else alike.
  palvo::testing::FrozenFile frozen(key);
  ASSERT_TRUE(frozen.ready()) << "the key file cannot be kept from change here, so this cannot be judged: "
                              << frozen.why_not();
  auto refused = boot_real(deps_in(dir.path()));
  const bool ended = wait_for(refused);
  frozen.release();
  ASSERT_TRUE(ended);
  ASSERT_TRUE(refused.has_error());
  EXPECT_EQ(boot_failure_words(refused.error(), false),
            "Palvo can't keep its sign-in key in its folder on this computer: the key file (palvo_dashboard.db.key) "
            "can't be replaced. Allow it to be changed or remove it, then press Retry.");
  EXPECT_EQ(boot_failure_words(refused.error(), true),
            "لا يستطيع Palvo حفظ مفتاح تسجيل الدخول في مجلده على هذا الكمبيوتر: ملف المفتاح (palvo_dashboard.db.key) لا "
            "يمكن استبداله. اسمح بتعديله أو احذفه، ثم اضغط إعادة المحاولة.");
  auto again = boot_real(deps_in(dir.path()));
  ASSERT_TRUE(wait_for(again));
  EXPECT_TRUE(again.has_value()) << boot_failure_text(again.error());
}

}  // namespace
}  // namespace palvo::app
