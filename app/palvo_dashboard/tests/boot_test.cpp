/*
 * Runs the boot against a core scripted in memory, first as a bare future whose result is read
 * straight away, then behind the QML root item that shows the pages. Most boots here start from a
 * rig that supplies the folder, clock, languages, tables and core; a test replaces single entries
 * of it to make a start fail or to move the folder to a small disk. The core records what it was
 * told, and the tests read those records after the boot. The later tests cover what surrounds a
 * boot: failed and retried starts, settings that cannot be written, Qt's translations, the crash
 * panel, the wait for a first frame and the idle script collections. The QML tests lean on bounded
 * waits, because pages and toasts may arrive some event loop turns after the call that caused
 * them.
 */
#include "palvo/app/boot.h"
#include "app_runner.h"
#include "idle_tidy.h"
#include "qt_texts.h"
#include "palvo/testing/qml_harness.h"
#include "palvo/testing/small_disk.h"
#include "palvo/testing/temp_dir.h"
#include "palvo/testing/wait.h"

#include <QAccessible>
#include <QDeadlineTimer>
#include <QJSValue>
#include <QKeyEvent>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <private/qv4engine_p.h>
#include <private/qv4mm_p.h>

#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/area_openers.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/shell/route_prefetch.h"

#include "palvo/app/design/theme.h"
#include "palvo/app/scaffold/app_services.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtQml/qqml.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <sys/stat.h>

namespace palvo::app {
namespace {

// Before any thread: the small disks below are mounted in the program's own namespace.
const bool kPrivateMounts = palvo::testing::enter_private_mounts();

// Plays all three roles a started core is made of, so one shared object can be handed over three
// times and read back in one place. It does no work of its own: sign-in fails, the cache is empty,
// and requests stay open unless a refusal is set.
class ScriptedCore final : public port::CoreApi, public port::CoreSession, public port::OfflineCache {
 public:
  // What restore_session_cached() gives the boot. Leave it empty for a start with nobody signed
  // in; set it before the boot to have a session to restore.
  std::optional<port::SessionSnapshot> stored;
  // Languages passed to set_locale(), in call order, so a test can tell both the last one and how
  // many calls there were.
  std::vector<std::string> locales;
  // Promises of the requests received and not refused. No test here completes one, so a request
  // stands for a server that does not answer.
  std::vector<Promise<port::ApiReply>> requests;
  std::vector<std::string> claims;

  // While set, each request fails at once with a copy of this and nothing is added to `requests`.
  // It can be changed between two sends to try another code.
  std::optional<port::ApiFailure> refuse_with;
  Future<port::ApiReply> api_request(const port::ApiCall&) override {
    if (refuse_with) return Future<port::ApiReply>::failed_with(*refuse_with);
    requests.emplace_back();
    // The promise stays in the vector, so the future given out remains pending after this call
    // returns.
    return requests.back().future();
  }
  Stream<port::ApiStreamItem> api_stream(const port::ApiCall&, const std::string&) override {
    // The controller is a temporary that nobody else holds, so no item ever reaches this stream.
    return StreamController<port::ApiStreamItem>().stream();
  }
  void api_stream_cancel(const std::string&) override {}
  Future<port::SessionSnapshot> dashboard_sign_in(const std::string&, const std::string&,
                                                  const std::optional<std::string>&) override {
    return Future<port::SessionSnapshot>::failed_with(port::PalvoError::unauthenticated("no"));
  }
  std::optional<port::SessionSnapshot> restore_session_cached() override { return stored; }
  // Empty even when `stored` is set: a stored session can reach the boot through
  // restore_session_cached() alone.
  std::optional<port::SessionSnapshot> current_session() override { return std::nullopt; }
  Future<Done> logout(bool) override { return Future<Done>::ready(Done{}); }
  void set_active_scope(const std::optional<std::string>&, const std::optional<std::string>&) override {}
  void set_locale(const std::string& l) override { locales.push_back(l); }
  // Gives the key back unchanged, so real words in a result cannot have come from the core's own
  // translations.
  std::string tr(const std::string& key) override { return key; }
  void claim(const std::string& id) override { claims.push_back(id); }
  void forget_recent() override {}
  std::optional<std::string> recent(const port::CacheScope&, const port::CacheRequest&, int64_t,
                                    const std::optional<std::string>&) override {
    return std::nullopt;
  }
  void save(const port::CacheScope&, const port::CacheRequest&, const std::vector<port::ApiPair>&, const std::string&,
            int64_t) override {}
  std::optional<port::CachedAnswer> saved(const port::CacheScope&, const port::CacheRequest&,
                                          const std::optional<std::string>&) override {
    return std::nullopt;
  }
  void wipe() override {}
  std::optional<port::ZoneOf> zone_of(const std::string&) override { return std::nullopt; }
};

// Everything a boot needs, with a folder of its own that is fresh for each rig. The functions made
// by deps() point back into the rig, so it must stay in place and outlive whatever still calls
// them.
struct BootRig {
  palvo::testing::TempDir dir;
  ManualClock clock;
  std::shared_ptr<ScriptedCore> core = std::make_shared<ScriptedCore>();
  std::vector<CoreConfig> configs;
  std::vector<int64_t> windows;
  std::string locale = "en_US";
  std::vector<std::string> preferred = {"en-US"};

  // Replaces the whole preferences file. The temporary stream is closed at the end of the
  // statement, so the text is on disk before a boot that follows; the JSON is written as given,
  // with no escaping.
  void prefs(const std::string& json) { std::ofstream(dir / kPrefsFileName) << json; }
  BootDeps deps() {
    BootDeps d;
    // These read the rig when called, not when deps() runs, so a later change of `locale` or
    // `preferred` still counts.
    d.app_dir = [this] { return std::optional<std::filesystem::path>(dir.path()); };
    d.locale_name = [this] { return locale; };
    d.preferred_languages = [this] { return preferred; };
    // The future is ready when it is returned, so a boot with no stored session can finish without
    // an event loop. `configs` and `windows` grow together: the same index in both belongs to the
    // same start.
    d.start_core = [this](const CoreConfig& c, int64_t window) {
      configs.push_back(c);
      windows.push_back(window);
      return Future<StartedCore>::ready(StartedCore{core, core, core});
    };
    // Time stands still until a test advances it, so a time limit in the boot cannot run out by
    // accident on a slow machine.
    d.clock = &clock;
    // Just the entries the tests look up. A code with no entry here, such as UNKNOWN_CODE, is how
    // the fallback to the failure's own words is reached.
    d.load_strings = [] {
      std::map<std::string, StringTable> tables;
      tables["en"]["errors.codes.TOO_MANY"] = "At most {{max}}";
      tables["ar"]["errors.codes.TOO_MANY"] = "\u0627\u0644\u062d\u062f {{max}}";
      tables["en"]["errors.boundaryTitle"] = "Something went wrong";
      tables["en"]["errors.boundaryRetry"] = "Try again";
      return std::make_shared<const Strings>(tables);
    };
    d.base_url = "http://127.0.0.1:8787";
    return d;
  }
};

// Two languages are checked in each row. The core's config takes the stored value as it is, or
// else Arabic or English from the locale; the language in force must be one of those two. For a
// stored "fr" with fr-FR and ar-EG preferred, the config says "fr", fr-FR is passed over, ar-EG
// matches, and "ar" is in force. With fr-FR alone nothing matches and "en" is in force.
TEST(Boot, ChoosesTheLanguageForTheCoreAndPassesTheLanguageInForce) {
  struct Case {
    std::optional<std::string> stored;
    std::string locale;
    std::vector<std::string> preferred;
    std::string config_locale;
    std::string in_force;
  } cases[] = {
      {std::nullopt, "ar_EG", {"ar-EG"}, "ar", "ar"}, {std::nullopt, "AR", {"ar"}, "ar", "ar"},
      {std::nullopt, "en_US", {"en-US"}, "en", "en"}, {std::nullopt, "fr_FR", {"fr-FR"}, "en", "en"},
      {"en", "ar_EG", {"ar-EG"}, "en", "en"},         {"fr", "fr_FR", {"fr-FR", "ar-EG"}, "fr", "ar"},
      {"fr", "fr_FR", {"fr-FR"}, "fr", "en"},
  };
  for (const auto& c : cases) {
    // A new rig for each row: a preferences file or a recorded start left from the row before
    // would change the result.
    BootRig rig;
    rig.locale = c.locale;
    rig.preferred = c.preferred;
    if (c.stored) rig.prefs("{\"palvo.lang\":\"" + *c.stored + "\"}");
    auto booted = boot_real(rig.deps());
    // Read without waiting: the core is ready at once and no session is stored, so the boot has
    // nothing to wait for.
    ASSERT_TRUE(booted.has_value()) << failure_text(booted.error());
    ASSERT_EQ(rig.configs.size(), 1u);
    const auto& config = rig.configs[0];
    EXPECT_EQ(config.locale, c.config_locale) << c.locale;
    EXPECT_EQ(config.environment, "prod");
    EXPECT_EQ(config.db_path, (rig.dir / kDatabaseFileName).string());
    EXPECT_FALSE(config.client_version);
    EXPECT_EQ(rig.windows[0], 30'000);
    // Compares the whole list, so a second call to set_locale() would fail this even if it passed
    // the same language.
    EXPECT_EQ(rig.core->locales, std::vector<std::string>{c.in_force}) << c.locale;
  }
}

// With a session stored, the boot sends one request and holds its result back until that is
// answered or time runs out. Here it is never answered, so the stored snapshot is what the
// signed-in user is built from.
TEST(Boot, ReturnsOnlyOnceTheStoredSessionIsRestored) {
  BootRig rig;
  rig.core->stored = port::SessionSnapshot{"u1", "Mona", "teller", "o1", "b1", "EGP"};
  auto booted = boot_real(rig.deps());
  EXPECT_FALSE(booted.is_ready());  // waiting for "me"
  ASSERT_EQ(rig.core->requests.size(), 1u);
  // The request is still open, so moving the clock is the one thing that lets the boot end. The
  // result can be read on the next line because the timer runs inside advance().
  rig.clock.advance(5000);
  ASSERT_TRUE(booted.has_value());
  auto session = booted.get()->read(currentSessionProvider);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->user.id, "u1");
  // The core is told whose session it is, once, with the id from the snapshot.
  EXPECT_EQ(rig.core->claims, std::vector<std::string>{"u1"});
}

TEST(Boot, InstallsTheCrossAreaOpenersAndTheRoutesWarmUps) {
  BootRig rig;
  auto booted = boot_real(rig.deps());
  ASSERT_TRUE(booted.has_value()) << failure_text(booted.error());
  Container& c = *booted.get();
  const auto openers = c.read(areaOpenersProvider);
  // Empty functions count as false, so one opener left unset fails the line.
  EXPECT_TRUE(openers.customer_sheet && openers.order_sheet && openers.add_employee);
  EXPECT_TRUE(c.read(routePrefetchHooksProvider)->find("/menu/items"));
  const auto& warm_ups = c.read(shell::routePrefetchesProvider).hooks;
  for (const char* path : {"/", "/menu/items"}) EXPECT_EQ(warm_ups.count(path), 1u) << path;
}

// Follows a refusal from the core to the words a person reads. The code TOO_MANY leads to the
// entry errors.codes.TOO_MANY, "At most {{max}}", and the vars in the failure's body fill in 5,
// which gives "At most 5".
TEST(Boot, RefusalWordsComeFromTheTranslationTablesInTheLanguageInForce) {
  BootRig rig;
  rig.prefs(R"({"palvo.lang":"en"})");
  // Set before the boot, which still succeeds: with no session stored it does not depend on an
  // answer.
  rig.core->refuse_with = port::ApiFailure(422, "TOO_MANY", "native words", port::ApiFailureKind::validation,
                                        R"({"error":"x","vars":{"max":5}})");
  auto booted = boot_real(rig.deps());
  ASSERT_TRUE(booted.has_value());
  auto answer = booted.get()->read(transportProvider)->send(ApiRequest{"POST", "/orders", {}, Json::object(), {}, {}});
  EXPECT_EQ(as_api_exception(answer.error())->message(), "At most 5");
  // The same failure with a code the tables lack: the message it carries is shown instead of a key
  // or an empty text.
  rig.core->refuse_with->code = "UNKNOWN_CODE";
  answer = booted.get()->read(transportProvider)->send(ApiRequest{"POST", "/orders", {}, Json::object(), {}, {}});
  EXPECT_EQ(as_api_exception(answer.error())->message(), "native words");
}

TEST(Boot, UnreadableTranslationTablesFailTheBoot) {
  BootRig rig;
  auto deps = rig.deps();
  // Throws rather than returning null. The exception must come back as the error of the future,
  // not escape from boot_real(), and its text must survive unchanged.
  deps.load_strings = []() -> std::shared_ptr<const Strings> {
    throw std::runtime_error("the core translation table en cannot be read");
  };
  auto booted = boot_real(deps);
  ASSERT_TRUE(booted.has_error());
  EXPECT_EQ(boot_failure_text(booted.error()), "the core translation table en cannot be read");
  EXPECT_TRUE(rig.configs.empty());  // the native core was not started
}

// Deleting the old cache must stay inside the program's folder. A link is planted first within the
// cache and then in place of it, both leading to a directory whose file has to survive.
TEST(Boot, RemovesTheObsoleteCacheWithoutFollowingLinks) {
  BootRig rig;
  palvo::testing::TempDir outside;
  std::ofstream(outside / "keep.txt") << "keep";
  std::filesystem::create_directories(rig.dir / "offline_cache" / "sub");
  std::ofstream(rig.dir / "offline_cache" / "sub" / "a.bin") << "x";
  // A recursive delete that went through this link would empty `outside` and take keep.txt with
  // it.
  std::filesystem::create_directory_symlink(outside.path(), rig.dir / "offline_cache" / "link");
  ASSERT_TRUE(boot_real(rig.deps()).has_value());
  EXPECT_FALSE(std::filesystem::exists(rig.dir / "offline_cache"));
  EXPECT_TRUE(std::filesystem::exists(outside / "keep.txt"));

  // The directory itself a link: the link goes, its target stays.
  std::filesystem::create_directory_symlink(outside.path(), rig.dir / "offline_cache");
  ASSERT_TRUE(boot_real(rig.deps()).has_value());
  // Asks about the link itself; exists() would follow it and answer for the target.
  EXPECT_FALSE(std::filesystem::is_symlink(rig.dir / "offline_cache"));
  EXPECT_TRUE(std::filesystem::exists(outside / "keep.txt"));

  ASSERT_TRUE(boot_real(rig.deps()).has_value());  // absent: no message, no failure
}

// Both levels were missing, so both are created, and the parent must be as closed as the directory
// asked for. Created with the usual default mode, the parent could be listed by other users.
TEST(Boot, TheSupportDirectoryIsCreatedOwnerOnly) {
  palvo::testing::TempDir dir;
  auto made = ensure_private_dir(dir / "a" / "b");
  ASSERT_TRUE(made);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "a" / "b").c_str(), &st), 0);
  // The mask drops the file type bits: a directory's 040700 becomes 0700.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((dir / "a").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Web and mail addresses pass; schemes that would open a local file, run script or reach a network
// share are refused, however well formed they are.
TEST(Boot, OnlyWebAndMailLinksAreOpened) {
  EXPECT_TRUE(is_openable_link("https://palvo.example/help"));
  EXPECT_TRUE(is_openable_link("http://127.0.0.1:8787"));
  EXPECT_TRUE(is_openable_link("mailto:help@palvo.example"));
  EXPECT_FALSE(is_openable_link("file:///etc/passwd"));
  EXPECT_FALSE(is_openable_link("javascript:alert(1)"));
  EXPECT_FALSE(is_openable_link("smb://host/share"));
  EXPECT_FALSE(is_openable_link(""));
}

// Waits at most five seconds and gives false when the time is up, so callers assert on the result
// before they use what they waited for.
bool wait_for(const std::function<bool()>& condition) {
  return palvo::testing::wait_until(condition, std::chrono::seconds(5));
}

// Checks the whole round of a failure: the text reaches the page and the screen reader, and Retry
// asks for fresh dependencies and starts the core again instead of repeating the old result.
TEST(BootPage, AFailedStartShowsItsTextAndRetryRunsTheWholeSequenceAgain) {
  palvo::testing::QmlHarness harness;
  QQuickItem* host_root = harness.load("import QtQuick\nItem { width: 800; height: 600 }");
  ASSERT_NE(host_root, nullptr) << harness.errors().toStdString();
  QQuickItem* root = create_app_root(&harness.engine(), host_root);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->objectName(), "appRoot");
  BootRig rig;
  int starts = 0;
  auto runner = new AppRunner(&harness.engine(), root, [&] {
    auto d = rig.deps();
    // Replaces the rig's start, so `rig.configs` stays empty here and `starts` does the counting.
    d.start_core = [&](const CoreConfig&, int64_t) {
      ++starts;
      return Future<StartedCore>::failed_with(std::runtime_error("content hash mismatch: App 12 but corelink 34"));
    };
    return d;
  });
  runner->run();
  // Found without a wait: the start fails at once, so the page is there when run() returns.
  auto* page = root->findChild<QQuickItem*>("bootErrorPage");
  ASSERT_NE(page, nullptr);
  auto* message = page->findChild<QQuickItem*>("bootErrorMessage");
  EXPECT_EQ(message->property("text").toString(), "content hash mismatch: App 12 but corelink 34");
  EXPECT_EQ(page->property("retryLabel").toString(), retry_label_for_platform());
  // A screen reader reads the failure itself, not only its Retry.
  QStringList read;
  // A std::function, because the walk has to call itself by name. The accessible tree may hand out
  // null children, which end that branch.
  const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* at) {
    if (!at) return;
    read << at->text(QAccessible::Name);
    for (int i = 0; i < at->childCount(); ++i) walk(at->child(i));
  };
  walk(QAccessible::queryAccessibleInterface(harness.window()));
  EXPECT_TRUE(read.contains("content hash mismatch: App 12 but corelink 34")) << read.join(" | ").toStdString();
  // Raises the page's own signal, as its button would, so the connection to the runner is tested
  // too.
  QMetaObject::invokeMethod(page, "retryRequested");
  ASSERT_TRUE(wait_for([&] { return starts == 2; }));
  // The old page may go a little later than the new one comes. Waiting for exactly one shows that
  // failed attempts do not pile up.
  ASSERT_TRUE(wait_for([&] { return root->findChildren<QQuickItem*>("bootErrorPage").size() == 1; }));
  EXPECT_EQ(runner->attempts(), 2);
}

// The desktop's setting is read from a GTK settings file, so the test writes one in a folder of
// its own and points XDG_CONFIG_HOME there before the root is made.
TEST(AppRoot, ItsMotionFollowsTheDesktop) {
  QTemporaryDir config;
  QFile ini(config.filePath("gtk-3.0/settings.ini"));
  ASSERT_TRUE(QDir().mkpath(config.filePath("gtk-3.0")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Settings]\ngtk-enable-animations=false\n");
  // Closing writes the buffered text out; the root reads the file by its path.
  ini.close();
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  palvo::testing::QmlHarness harness;
  QQuickItem* host_root = harness.load("import QtQuick\nItem { width: 800; height: 600 }");
  ASSERT_NE(create_app_root(&harness.engine(), host_root), nullptr);
  // Put back as soon as the root exists, so the setting must have been read by then. An unset
  // variable reads as empty, and so it is removed again, not set to an empty path.
  if (saved.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
  else qputenv("XDG_CONFIG_HOME", saved);
  // The engine's own instance, the same one its pages see.
  auto* theme = harness.engine().singletonInstance<palvo::design::Theme*>(qmlTypeId("Palvo.Design", 1, 0, "Theme"));
  ASSERT_NE(theme, nullptr);
  EXPECT_TRUE(theme->reducedMotion());
}

// A start that fails on a full disk says what to do in the platform's
// language, not the store's words.
TEST(BootPage, AFullDiskIsSaidInWordsThePersonCanActOn) {
  palvo::testing::QmlHarness harness;
  QQuickItem* host_root = harness.load("import QtQuick\nItem { width: 800; height: 600 }");
  QQuickItem* root = create_app_root(&harness.engine(), host_root);
  BootRig rig;
  auto runner = new AppRunner(&harness.engine(), root, [&] {
    auto d = rig.deps();
    d.start_core = [](const CoreConfig&, int64_t) {
      // The store's message arrives wrapped in an internal error, so the boot has to recognise the
      // full disk from the text.
      return Future<StartedCore>::failed_with(port::PalvoError::internal("db: database or disk is full"));
    };
    return d;
  });
  runner->run();
  auto* page = root->findChild<QQuickItem*>("bootErrorPage");
  ASSERT_NE(page, nullptr);
  const QString shown = page->findChild<QQuickItem*>("bootErrorMessage")->property("text").toString();
  // The expected words are made for the language of the machine running the test, so this holds on
  // an Arabic desktop as well as an English one.
  EXPECT_EQ(shown.toStdString(),
            boot_failure_words(std::make_exception_ptr(port::PalvoError::internal("db: database or disk is full")),
                               QLocale::system().language() == QLocale::Arabic));
  EXPECT_FALSE(shown.contains(QStringLiteral("PalvoError"))) << shown.toStdString();
}

// A setting that cannot be written (the disk is full) is told once in the
// user's words; it stays in force, and reaches the file when the program ends
// once there is room.
// The program booted with its folder on a small disk of its own, with the
// tables given, and the toasts it shows.
struct SmallDiskBoot {
  // Declared first and so destroyed last: the rig and the harness are gone before the disk they
  // wrote to is taken away.
  palvo::testing::SmallDisk disk{1024 * 1024};
  palvo::testing::QmlHarness harness;
  BootRig rig;
  // Null until boot() has run. told() reads `toasts` without a check, so call it only after boot()
  // gave true.
  AppRunner* runner = nullptr;
  QAbstractItemModel* toasts = nullptr;

  // False (with a failure) when it did not boot.
  bool boot(std::map<std::string, StringTable> tables) {
    QQuickItem* host_root = harness.load("import QtQuick\nItem { width: 800; height: 600 }");
    QQuickItem* root = create_app_root(&harness.engine(), host_root);
    // The tables are copied into the function, because the runner keeps it and may call it again
    // after boot() has returned.
    runner = new AppRunner(&harness.engine(), root, [this, tables] {
      auto d = rig.deps();
      // The program's folder is the small disk, not the rig's own directory, so rig.prefs() has no
      // effect on this boot.
      d.app_dir = [this] { return std::optional<std::filesystem::path>(disk.path()); };
      d.load_strings = [tables] { return std::make_shared<const Strings>(tables); };
      return d;
    });
    runner->run();
    // Both are needed: the container appears when the boot succeeds, the page item when the scene
    // has been built.
    if (!wait_for([&] { return runner->container() && root->findChild<QQuickItem*>("bootedApp") != nullptr; })) {
      ADD_FAILURE() << "the program did not boot";
      return false;
    }
    toasts = qobject_cast<QAbstractItemModel*>(
        harness.engine().singletonInstance<QObject*>(qmlTypeId("Palvo.Kit", 1, 0, "Toasts")));
    if (toasts == nullptr) ADD_FAILURE() << "no toasts";
    return toasts != nullptr;
  }
  // How many toasts shown say `words`.
  int told(const QString& words) const {
    int n = 0;
    // The model names its roles, so the number for "title" is looked up by name. The whole title
    // must match, and a toast already removed from the model is not counted.
    for (int i = 0; i < toasts->rowCount(); ++i)
      n += toasts->data(toasts->index(i, 0), toasts->roleNames().key("title")).toString() == words ? 1 : 0;
    return n;
  }
};

TEST(BootPage, ASettingTheDiskCannotTakeIsToldAndWrittenAtTheEnd) {
  SmallDiskBoot b;
  // A skip would read as a pass in the suite's count: a machine that cannot
  // make the small disk fails the test, saying why.
  if (!b.disk.ready()) GTEST_FAIL() << "the small disk cannot be made here, so this cannot be tried: " << b.disk.why_not();
  const QString words = QStringLiteral("The disk is full, so your settings couldn't be saved.");
  std::map<std::string, StringTable> tables;
  tables["en"]["errors.settingsDiskFull"] = words.toStdString();
  ASSERT_TRUE(b.boot(tables));
  auto& disk = b.disk;
  AppRunner* runner = b.runner;
  const auto told = [&] { return b.told(words); };
  auto prefs = runner->container()->read(preferencesProvider);
  disk.fill();
  // Two settings are changed back to back, with no wait between them, and together they may give
  // one toast.
  prefs->set_string("palvo.theme", "dark");
  prefs->set_string("palvo.sidebar.collapsed", "true");
  ASSERT_TRUE(wait_for([&] { return told() == 1; }));
  // The failed write does not undo the choice: the value is still served from memory.
  EXPECT_EQ(prefs->get_string("palvo.theme"), "dark");
  disk.free();
  // The program's end.
  QMetaObject::invokeMethod(qApp, "aboutToQuit");
  std::ifstream file(disk / kPrefsFileName);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Both settings are there, though neither could be written when it was made, and nothing but
  // them is in the file.
  EXPECT_EQ(text, R"({"palvo.theme":"dark","palvo.sidebar.collapsed":"true"})");
  EXPECT_EQ(told(), 1);
}

// A disk that stays full: the first setting that cannot be kept is told,
// and so is each the person changes after it, in the language then shown (a
// language switched to Arabic is told in Arabic); no temporary file is left.
TEST(BootPage, EachLaterSettingTheDiskCannotTakeIsToldInTheLanguageShown) {
  SmallDiskBoot b;
  // A skip would read as a pass in the suite's count: a machine that cannot
  // make the small disk fails the test, saying why.
  if (!b.disk.ready()) GTEST_FAIL() << "the small disk cannot be made here, so this cannot be tried: " << b.disk.why_not();
  const QString english = QStringLiteral("The disk is full, so your settings couldn't be saved.");
  const QString arabic = QString::fromUtf8("\u0627\u0644\u0642\u0631\u0635 \u0645\u0645\u062a\u0644\u0626");
  std::map<std::string, StringTable> tables;
  // The same key with different words in each table, so the text of a toast tells which language
  // was in force when it was raised.
  tables["en"]["errors.settingsDiskFull"] = english.toStdString();
  tables["ar"]["errors.settingsDiskFull"] = arabic.toStdString();
  ASSERT_TRUE(b.boot(tables));
  auto& disk = b.disk;
  AppRunner* runner = b.runner;
  const auto told = [&](const QString& words) { return b.told(words); };
  Container& c = *runner->container();
  disk.fill();
  // Goes through the providers, as the settings page's state does, not straight to the
  // preferences.
  c.notifier(themePrefProvider).set("dark");
  // Each change waits for its toast before the next is made, so the failures stay apart. The
  // counts go from one in English, to one in Arabic for the language switch itself, to two in
  // Arabic.
  ASSERT_TRUE(wait_for([&] { return told(english) == 1; }));
  c.notifier(localeProvider).set("ar");
  EXPECT_TRUE(wait_for([&] { return told(arabic) == 1; })) << "the language switched to, then not kept";
  c.notifier(themePrefProvider).set("light");
  EXPECT_TRUE(wait_for([&] { return told(arabic) == 2; })) << "a second change not kept";
  // Settings are first written under this name beside the real file; on a full disk a leftover
  // would keep taking up room.
  EXPECT_FALSE(std::filesystem::exists(disk / (std::string(kPrefsFileName) + ".tmp")));
  disk.free();
}

TEST(BootPage, ASuccessfulBootShowsTheApplication) {
  palvo::testing::QmlHarness harness;
  QQuickItem* host_root = harness.load("import QtQuick\nItem { width: 800; height: 600 }");
  QQuickItem* root = create_app_root(&harness.engine(), host_root);
  BootRig rig;
  auto runner = new AppRunner(&harness.engine(), root, [&] { return rig.deps(); });
  runner->run();
  // The container is there as soon as run() returns, since the scripted core starts at once. The
  // page is built later and is waited for.
  ASSERT_TRUE(runner->container());
  ASSERT_TRUE(wait_for([&] { return root->findChild<QQuickItem*>("bootedApp") != nullptr; }));
  EXPECT_EQ(root->findChild<QQuickItem*>("bootErrorPage"), nullptr);
  // Once booted, a page that fails to build is reported with the translated texts.
  EXPECT_TRUE(root->property("crashTranslated").toBool());
  EXPECT_EQ(root->property("crashTitle").toString(), "Something went wrong");
  EXPECT_EQ(root->property("crashRetryLabel").toString(), "Try again");
}

// Qt's own words (a save panel's title and buttons) are in the language the
// person chose, and follow a change of it; English takes Qt's own. The
// system's Qt translations are installed by scripts/install-deps.
TEST(QtTexts, QtsOwnWordsFollowTheLanguageShown) {
  // Asks Qt anew at each call; a string kept from before would not show a change of translator.
  const auto save_as = [] { return QCoreApplication::translate("QFileDialog", "Save As"); };
  // The starting point must be Qt's English, or the comparisons below would prove nothing.
  ASSERT_EQ(save_as(), "Save As");
  AppServices services;
  // Set before `texts` exists, so the language already in force must be taken up on construction,
  // not just later changes.
  services.setFallbackLanguage("ar");
  auto* texts = new QtTexts(&services);
  ASSERT_EQ(texts->installed(), "ar") << "Qt's Arabic words are not installed (bash scripts/install-deps installs "
                                         "qt6-translations-l10n)";
  EXPECT_NE(save_as(), "Save As");
  // Qt's catalogues can carry a layout direction that the application takes over when a translator
  // is installed, which is why the direction is checked right after the words.
  EXPECT_TRUE(save_as().isRightToLeft()) << save_as().toStdString();
  // The program keeps its own direction: its pages mirror themselves.
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
  services.setFallbackLanguage("en");
  // No wait after the change: the translator is swapped before setFallbackLanguage() returns.
  EXPECT_EQ(texts->installed(), "");
  EXPECT_EQ(save_as(), "Save As");
  services.setFallbackLanguage("ar");
  EXPECT_NE(save_as(), "Save As");
  // `services` is still alive here, so what is seen next comes from the destructor alone.
  delete texts;
  EXPECT_EQ(save_as(), "Save As") << "gone with the services, its words go too";
}

// The root item exists and has its size at once, while its pages are built later. A page that
// cannot be built puts up the crash panel, and a good page set afterwards takes it down again.
TEST(AppRoot, IsThereAtOnceAndItsPagesFollowWithTheCrashPanelForAPageThatFails) {
  palvo::testing::QmlHarness harness;
  QQuickItem* host_root = harness.load("import QtQuick\nItem { width: 800; height: 600 }");
  auto* root = qobject_cast<AppRootItem*>(create_app_root(&harness.engine(), host_root));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->objectName(), "appRoot");
  EXPECT_EQ(root->size(), QSizeF(800, 600));
  // Only the host's width changes, so the root has to be bound to it and not just sized once.
  host_root->setWidth(640);
  EXPECT_EQ(root->width(), 640);
  ASSERT_TRUE(wait_for([&] { return root->pages() != nullptr; }));

  root->setProperty("pageSource", QUrl(QStringLiteral("qrc:/palvo/app/qml/NoSuchPage.qml")));
  QQuickItem* details = nullptr;
  ASSERT_TRUE(wait_for([&] { return (details = root->findChild<QQuickItem*>("crashDetails")) != nullptr; }));
  EXPECT_EQ(details->property("text").toString(),
            "The page qrc:/palvo/app/qml/NoSuchPage.qml could not be built.");
  // Set while the panel is already showing, so its title must follow the property.
  root->setProperty("crashTitle", QStringLiteral("Something went wrong"));
  EXPECT_EQ(root->findChild<QQuickItem*>("crashTitle")->property("text").toString(), "Something went wrong");

  root->setProperty("pageSource", QUrl(QStringLiteral("qrc:/palvo/app/qml/BootedApp.qml")));
  ASSERT_TRUE(wait_for([&] { return root->findChild<QQuickItem*>("bootedApp") != nullptr; }));
  // The panel's holder stays in the tree and is switched off, so its `active` flag is checked, not
  // its absence.
  EXPECT_FALSE(root->findChild<QQuickItem*>("appCrash")->property("active").toBool());
}

TEST(BootPage, TheBootWaitsForTheWindowsFirstFrameUnlessTheWindowIsHidden) {
  BootRig rig;
  {
    QQuickView window;
    window.resize(400, 300);
    QQuickItem* root = create_app_root(window.engine(), window.contentItem());
    auto* runner = new AppRunner(window.engine(), root, [&] { return rig.deps(); });
    bool framed = false;
    // Connected before show(), so the first frame cannot be missed.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { framed = true; });
    window.show();
    runner->run_after_first_frame(&window);
    EXPECT_EQ(runner->attempts(), 0) << "the boot waits for the first frame";
    ASSERT_TRUE(wait_for([&] { return runner->attempts() == 1; }));
    // The runner also stops waiting after a set time. The flag shows that a frame came before the
    // boot did, so it was not the time limit that started it.
    EXPECT_TRUE(framed);
    EXPECT_EQ(rig.configs.size(), 1u);
    // Only once, whatever comes later.
    window.update();
    // Runs past the time limit, so a timer still armed after the first frame would fire here and
    // raise the count to 2.
    QDeadlineTimer later(AppRunner::kFirstFrameWaitMs + 50);
    while (!later.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(runner->attempts(), 1);
  }
  {
    QQuickView hidden;
    QQuickItem* root = create_app_root(hidden.engine(), hidden.contentItem());
    auto* runner = new AppRunner(hidden.engine(), root, [&] { return rig.deps(); });
    runner->run_after_first_frame(&hidden);
    // Checked without running the event loop: a hidden window may never draw a frame, so the boot
    // starts within the call.
    EXPECT_EQ(runner->attempts(), 1) << "a window that is not shown does not hold the boot back";
  }
}

// Left alone, the program collects its script garbage once; any input before
// the quiet spell is over starts the wait again, so no collection lands while
// someone is using it.
TEST(IdleTidy, CollectsTheScriptGarbageOnceAfterAQuietSpell) {
  QQmlEngine engine;
  // An object only script holds: garbage once the value is dropped.
  QPointer<QObject> garbage = new QObject;
  QJSValue held = engine.newQObject(garbage.data());
  // Drops the last reference, but the object lives on until the engine collects.
  held = QJSValue();
  IdleTidy tidy(&engine, nullptr, nullptr, std::chrono::milliseconds(150));
  QObject target;
  // Typing lasts 400 ms against a quiet spell of 150 ms, so if keys did not restart the wait, a
  // collection would fall due well within the loop.
  QDeadlineTimer typing(400);
  while (!typing.hasExpired()) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // Sent to an object `tidy` was never told about: input has to be noticed across the whole
    // application.
    QCoreApplication::sendEvent(&target, &key);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
  }
  EXPECT_EQ(tidy.tidied(), 0) << "no collection while keys are pressed";
  EXPECT_TRUE(garbage);
  ASSERT_TRUE(wait_for([&] { return tidy.tidied() == 1; }));
  EXPECT_FALSE(garbage) << "the collection let the script's object go";
  // Long enough for two more quiet spells, so a timer that started itself again would be caught.
  QDeadlineTimer later(400);
  while (!later.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(tidy.tidied(), 1) << "one quiet spell makes one collection";
}

// A collection the engine would soon make by itself is made once a glance has
// passed without input, so that it does not land in the next page's making;
// a heap that has not grown is left alone, and input holds the glance back.
TEST(IdleTidy, MakesANearlyDueCollectionAfterAGlance) {
  QQmlEngine engine;
  // The quiet spell is set to an hour, so whatever is collected during this test is not its doing
  // and early() can be judged alone.
  IdleTidy tidy(&engine, nullptr, nullptr, std::chrono::hours(1));
  // Gives the engine a fresh record of what survives a sweep, the figure that growth is measured
  // from.
  engine.collectGarbage();
  const QV4::MemoryManager& mm = *engine.handle()->memoryManager;
  // Slots in use after that sweep, turned into bytes so that they can be compared with usedMem().
  const size_t left = mm.blockAllocator.usedSlotsAfterLastSweep * QV4::Chunk::SlotSize;
  ASSERT_GT(left, 0U);
  const auto glance_passes = [] {
    QDeadlineTimer past(IdleTidy::kGlance.count() * 2);
    while (!past.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  };
  glance_passes();
  EXPECT_EQ(tidy.early(), 0) << "nothing grew since the last collection";

  QPointer<QObject> garbage = new QObject;
  QJSValue held = engine.newQObject(garbage.data());
  held = QJSValue();
  // Garbage up to past half of what the engine lets grow before it collects.
  while (mm.blockAllocator.usedMem() < left + left / 2 + left / 8)
    engine.evaluate(QStringLiteral("for (var i = 0; i < 200; ++i) ({ n: i });"));
  ASSERT_TRUE(garbage) << "the engine collected by itself before the test could see the glance do it";
  // The garbage was made by the test with no input, so `tidy` is prompted by hand before the
  // typing begins.
  tidy.poke();
  QObject target;
  // Two glances' worth of keys: without the restart on input, the early collection would come
  // during this loop.
  QDeadlineTimer typing(IdleTidy::kGlance.count() * 2);
  while (!typing.hasExpired()) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&target, &key);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
  }
  EXPECT_EQ(tidy.early(), 0) << "no collection while keys are pressed";
  ASSERT_TRUE(wait_for([&] { return tidy.early() == 1; }));
  // The engine may hand the object to deleteLater() instead of deleting it on the spot, so the
  // pending deletions are carried out before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(garbage) << "the collection let the script's object go";
  glance_passes();
  // Prompts it once more with the heap freshly swept, so a count still at 1 means the growth was
  // looked at and found too small.
  tidy.poke();
  glance_passes();
  EXPECT_EQ(tidy.early(), 1) << "a glance after it, with nothing grown, makes none";
}

}  // namespace
}  // namespace palvo::app
