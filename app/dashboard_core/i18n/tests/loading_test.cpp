#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/preferences.h"
#include "palvo/app/services/providers.h"
#include "palvo/testing/app/fakes.h"

#include <QLoggingCategory>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace palvo::app {
namespace {

class MapAssets {
 public:
  std::map<std::string, std::string> files;
  std::vector<std::string> reads;
  AssetReader reader() {
    return [this](const std::string& path) -> std::optional<std::string> {
      reads.push_back(path);
      auto it = files.find(path);
      if (it == files.end()) return std::nullopt;
      return it->second;
    };
  }
};

TEST(LoadDashStrings, ShippedCoreTablesLoadFromResources) {
  auto strings = load_dash_strings(qt_asset_reader(), {});
  Translator en(strings, "en");
  Translator ar(strings, "ar");
  EXPECT_EQ(en("excel.nothingToExport"), "Nothing to export");
  EXPECT_EQ(ar("scope.preset.today"), "اليوم");
  TranslateOptions o;
  o.count = 3;
  EXPECT_EQ(en("excel.done", o), "Exported 3 rows");
  EXPECT_EQ(ar("excel.done", o), "تم تصدير 3 صفوف");
  // Both shipped tables hold the same keys, plural variants aside.
  auto stems = [&](const std::string& code) {
    std::set<std::string> out;
    for (const auto& [key, text] : strings->tables().at(code)) {
      std::string stem = key;
      for (const char* c : {"_zero", "_one", "_two", "_few", "_many", "_other"}) {
        const std::string suffix = c;
        if (stem.size() > suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0) {
          stem.resize(stem.size() - suffix.size());
        }
      }
      out.insert(stem);
    }
    return out;
  };
  EXPECT_EQ(stems("en"), stems("ar"));
}

// Every message Qt's logging receives while it lives.
class CapturedMessages {
 public:
  CapturedMessages() { previous_ = qInstallMessageHandler(&CapturedMessages::handle); }
  ~CapturedMessages() { qInstallMessageHandler(previous_); }
  static QStringList& messages() {
    static QStringList list;
    return list;
  }

 private:
  static void handle(QtMsgType, const QMessageLogContext&, const QString& text) { messages().append(text); }
  QtMessageHandler previous_ = nullptr;
};

TEST(LoadDashStrings, OverlaysInOrderAndSkipsUnreadableSupplements) {
  CapturedMessages::messages().clear();
  CapturedMessages captured;
  MapAssets assets;
  assets.files["packages/dashboard_core/assets/i18n/en.json"] = R"({"shell":{"home":"Core home"},"a":"core"})";
  assets.files["packages/dashboard_core/assets/i18n/ar.json"] = R"({"a":"نواة"})";
  assets.files["packages/dashboard_overview/assets/i18n/en.json"] = R"({"a":"overview"})";
  assets.files["packages/dashboard_sell/assets/i18n/orders/en.json"] = R"({"a":"orders","shell":{"home":"Sell home"}})";
  assets.files["packages/dashboard_sell/assets/i18n/items.ar.json"] = R"({"b":"بند"})";
  const std::vector<AreaAssets> areas = {
      {"overview", {}},
      {"sell",
       {"packages/dashboard_sell/assets/i18n/orders/en.json", "packages/dashboard_sell/assets/i18n/items.ar.json"}}};
  auto strings = load_dash_strings(assets.reader(), areas);
  Translator en(strings, "en");
  EXPECT_EQ(en("a"), "orders");
  EXPECT_EQ(en("shell.home"), "Sell home");  // a supplement replaces the built-in table
  EXPECT_EQ(Translator(strings, "ar")("b"), "بند");
  EXPECT_EQ(Translator(strings, "ar")("shell.home"), "الرئيسية");  // built-in over core
  // The overview's Arabic file is missing: optional, so nothing is said about
  // it unless the loader's debug lines are asked for.
  EXPECT_TRUE(CapturedMessages::messages().isEmpty()) << CapturedMessages::messages().join('\n').toStdString();
  QLoggingCategory::setFilterRules(QStringLiteral("palvo.i18n.debug=true"));
  load_dash_strings(assets.reader(), areas);
  QLoggingCategory::setFilterRules(QString());
  EXPECT_EQ(CapturedMessages::messages(),
            QStringList{"i18n supplement packages/dashboard_overview/assets/i18n/ar.json could not be loaded"});
}

TEST(LoadDashStrings, ShellTablesExtendTheCoreUnderTheBuiltInsAndTheAreas) {
  MapAssets assets;
  assets.files["packages/dashboard_core/assets/i18n/en.json"] = R"({"a":"core","b":"core"})";
  assets.files["packages/dashboard_core/assets/i18n/ar.json"] = R"({})";
  assets.files["packages/dashboard_shell/assets/i18n/en.json"] =
      R"({"a":"shell","b":"shell","c":"shell","shell":{"home":"Shell home"}})";
  assets.files["packages/dashboard_shell/assets/i18n/ar.json"] = R"({"roles":{"teller":"كاشير"}})";
  assets.files["packages/dashboard_overview/assets/i18n/en.json"] = R"({"b":"overview"})";
  auto strings = load_dash_strings(assets.reader(), {{"overview", {}}});
  Translator en(strings, "en");
  struct Case {
    const char* key;
    const char* text;
  };
  const Case cases[] = {
      {"a", "shell"},         // the shell replaces the core file
      {"b", "overview"},      // an area replaces the shell
      {"c", "shell"},         // a key only the shell has
      {"shell.home", "Home"}  // the built-in table replaces the shell
  };
  for (const auto& c : cases) EXPECT_EQ(en(c.key), c.text) << c.key;
  EXPECT_EQ(Translator(strings, "ar")("roles.teller"), "كاشير");

  // Without the shell's files the core tables load as before; a broken one fails the load.
  assets.files.erase("packages/dashboard_shell/assets/i18n/en.json");
  EXPECT_EQ(Translator(load_dash_strings(assets.reader(), {}), "en")("a"), "core");
  assets.files["packages/dashboard_shell/assets/i18n/en.json"] = R"({"a":)";
  EXPECT_THROW(load_dash_strings(assets.reader(), {}), TranslationLoadError);
}

TEST(LoadDashStrings, CoreTablesFallBackToPlainPathsAndFailWhenAbsent) {
  MapAssets assets;
  assets.files["assets/i18n/en.json"] = R"({"a":"plain"})";
  assets.files["assets/i18n/ar.json"] = R"({})";
  auto strings = load_dash_strings(assets.reader(), {});
  EXPECT_EQ(Translator(strings, "en")("a"), "plain");

  MapAssets none;
  EXPECT_THROW(load_dash_strings(none.reader(), {}), TranslationLoadError);

  MapAssets broken;
  broken.files["assets/i18n/en.json"] = R"({"a":)";
  broken.files["assets/i18n/ar.json"] = R"({})";
  EXPECT_THROW(load_dash_strings(broken.reader(), {}), TranslationLoadError);
}

TEST(AreaSupplementAssets, DefaultPairAndLanguageOfFile) {
  const auto paths = area_supplement_assets({{"overview", {}}, {"sell", {"x/orders/en.json"}}});
  const std::vector<std::string> expected = {"packages/dashboard_overview/assets/i18n/en.json",
                                             "packages/dashboard_overview/assets/i18n/ar.json", "x/orders/en.json"};
  EXPECT_EQ(paths, expected);
  EXPECT_EQ(supplement_language("p/items.en.json"), "en");
  EXPECT_EQ(supplement_language("p/orders/ar.json"), "ar");
  const auto all = default_area_assets();
  ASSERT_EQ(all.size(), 9u);
  EXPECT_EQ(all[0].id, "overview");
  EXPECT_EQ(all[1].assets[2], "packages/dashboard_sell/assets/i18n/orders/en.json");
}

TEST(FirstSupportedLanguage, FirstEnglishOrArabic) {
  EXPECT_EQ(first_supported_language({"fr-FR", "ar-EG"}), "ar");
  EXPECT_EQ(first_supported_language({"fr"}), "en");
  EXPECT_EQ(first_supported_language({"EN_us", "ar"}), "en");
  EXPECT_EQ(first_supported_language({}), "en");
}

using testing::MemoryPreferences;

class LocaleTest : public ::testing::Test {
 protected:
  LocaleTest() {
    container.override_value(preferencesProvider, std::shared_ptr<PreferencesGateway>(prefs));
    container.override_value(stringsProvider, std::shared_ptr<const Strings>(load_dash_strings(qt_asset_reader(), {})));
    container.override_value(initialLocaleProvider, std::string("ar"));
    container.override_value(localeSinkProvider, LocaleSink([this](const std::string& l) { sunk.push_back(l); }));
  }
  ManualClock clock;
  Container container{clock};
  std::shared_ptr<MemoryPreferences> prefs = std::make_shared<MemoryPreferences>();
  std::vector<std::string> sunk;
};

TEST_F(LocaleTest, AThirdStoredLanguageIsIgnored) {
  prefs->values["palvo.lang"] = "fr";
  EXPECT_EQ(container.read(localeProvider), "ar");
}

TEST_F(LocaleTest, SetUpdatesStateSinkAndPreference) {
  prefs->values["palvo.lang"] = "en-GB";
  EXPECT_EQ(container.read(localeProvider), "en");
  EXPECT_EQ(container.read(tProvider)("scope.preset.today"), "Today");
  container.notifier(localeProvider).toggle();
  EXPECT_EQ(container.read(localeProvider), "ar");
  EXPECT_EQ(container.read(tProvider)("scope.preset.today"), "اليوم");
  EXPECT_EQ(sunk, std::vector<std::string>{"ar"});
  EXPECT_EQ(prefs->values["palvo.lang"], "ar");
  container.notifier(localeProvider).set("de");
  EXPECT_EQ(container.read(localeProvider), "en");
}

TEST(StringsProvider, FailsUnlessOverridden) {
  ManualClock clock;
  Container container(clock);
  try {
    container.read(stringsProvider);
    FAIL();
  } catch (const StateError& e) {
    EXPECT_STREQ(e.what(), "stringsProvider must be overridden with loadStrings() at boot");
  }
}

}  // namespace
}  // namespace palvo::app
