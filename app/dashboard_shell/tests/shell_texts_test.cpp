// Every text the shell and the home page show must exist in English and in
// Arabic in the tables boot loads; a key that only English has shows English
// inside the Arabic interface, and a key no table has shows the raw key.

#include "palvo/api/authz_api.h"
#include "palvo/api/users_api.h"
#include "palvo/app/design/theme.h"
#include "palvo/app/design/typography.h"
#include "palvo/app/format/period.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/overview/home_data.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/shell/nav.h"
#include "palvo/app/shell/palette.h"
#include "palvo/app/shell/routes.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_overview.h"
#include "palvo/qml_register/palvo_dashboard_shell.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/service_records.h"
#include "palvo/testing/qml_harness.h"
#include "palvo/testing/wait.h"
#include "shell_world.h"
#include "sign_in_model.h"

#include <QtQml/qqml.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::shell {
namespace {

// Each key the shell can ask for, with where it was found (the first place).
class KeySet {
 public:
  void add(const std::string& key, const std::string& where) {
    if (!key.empty()) keys_.emplace(key, where);
  }
  const std::map<std::string, std::string>& keys() const { return keys_; }

 private:
  std::map<std::string, std::string> keys_;
};

// QML modules whose files are scanned for keys written in the call itself.
const char* const kQmlModules[] = {":/qt/qml/Palvo/Shell", ":/qt/qml/Palvo/Overview"};

// Keys QML builds from a literal prefix and a value: every value it can meet.
struct DynamicPrefix {
  const char* prefix;
  std::vector<std::string> values;
};
std::vector<DynamicPrefix> dynamic_prefixes() {
  std::vector<std::string> roles;
  for (const auto& r : palvo::api::UserRole::values()) roles.push_back(r.wire());
  return {
      {"roles.", roles},                                          // the user menu's role line
      {"theme.", {"light", "dark", "system"}},                    // the user menu's theme choices
      {"payment.", {"cash", "card", "wallet", "digital_wallet"}},  // the home page's payment mix
      {"payments.",
       {"cash", "card", "wallet", "digital_wallet", "mixed", "talabat_online", "talabat_cash"}},  // its legend
      {"auth.orbit.", {"till", "kitchen", "dashboard", "ordering", "rewards", "kelmo"}}  // the brand panel's orbit
  };
}

void collect_qml(KeySet& keys, std::vector<std::string>& unknown_prefixes) {
  // Tr.lang.t("key"...) or Tr.lang.t("prefix." + value...): group 1 the literal, group 2 what follows it.
  static const QRegularExpression call(QStringLiteral(R"(\bTr\.lang\.t\(\s*["']([^"']+)["']\s*(\+|,|\)))"));
  const auto prefixes = dynamic_prefixes();
  for (const char* module : kQmlModules) {
    QDirIterator it(QString::fromLatin1(module), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
      const QString path = it.next();
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
      ++files;
      const QString text = QString::fromUtf8(file.readAll());
      const std::string where = path.toStdString();
      for (auto m = call.globalMatch(text); m.hasNext();) {
        const auto hit = m.next();
        const std::string literal = hit.captured(1).toStdString();
        if (hit.captured(2) != QStringLiteral("+")) {
          keys.add(literal, where);
          continue;
        }
        bool known = false;
        for (const auto& p : prefixes) {
          if (literal != p.prefix) continue;
          known = true;
          for (const auto& v : p.values) keys.add(literal + v, where + " (" + p.prefix + "*)");
        }
        if (!known) unknown_prefixes.push_back(where + ": \"" + literal + "\" + ...");
      }
    }
    EXPECT_GT(files, 0) << "no QML found under " << module;
  }
}

void collect_tables(KeySet& keys) {
  for (const auto& g : nav_groups()) {
    keys.add(g.label_key, "navigation group");
    for (const auto& e : g.entries) {
      keys.add(e.leaf.label_key, "navigation entry");
      for (const auto& c : e.children) keys.add(c.label_key, "navigation entry");
    }
  }
  const auto everyone = [](const NavLeaf&) { return true; };
  for (const auto& s : bottom_shortcuts(everyone, "/")) keys.add(s.label_key, "bottom bar");
  for (const auto& [path, route] : flatten_routes(dash_areas())) {
    keys.add(route->title_key, "route " + path);
    for (const auto& tab : route->tabs) keys.add(tab.title_key, "tab " + tab.id + " of " + path);
  }
  const Translate record = [&keys](const std::string& key, const std::string& fallback) {
    keys.add(key, "command palette");
    return QString::fromStdString(fallback);
  };
  (void)palette_groups(nav_groups(), record, everyone, QString());
  for (const auto& g : settings_nav_groups()) {
    keys.add(g.label_key, "settings rail group");
    for (const auto& l : g.leaves) keys.add(l.title_key, "settings rail " + l.path);
  }
  // Keys the shell's and the home page's C++ hands to QML.
  for (auto p : {ScopePreset::Today, ScopePreset::Yesterday, ScopePreset::Last7Days, ScopePreset::Last30Days,
                 ScopePreset::MonthToDate, ScopePreset::Custom}) {
    keys.add(preset_label_key(p), "period picker");
  }
  for (const auto& e : {validate_email(""), validate_email("not an address"), validate_password("")}) {
    keys.add(e.key, "sign-in field check");
  }
  keys.add("auth.errors.invalid", "sign-in refused");
  keys.add("errors.unknown", "sign-in failure, permissions failure");
  for (const char* zone : {"Africa/Cairo", "Asia/Dubai"})
    keys.add(overview::timezone_label(zone).first, "home scope line");
}

// A key is there when the table has it or its "other" plural form (keys read with a count).
bool has(const StringTable& table, const std::string& key) {
  return table.contains(key) || table.contains(key + "_other");
}
const std::string* text_of(const StringTable& table, const std::string& key) {
  auto it = table.find(key);
  if (it == table.end()) it = table.find(key + "_other");
  return it == table.end() ? nullptr : &it->second;
}

bool has_arabic_letter(const std::string& text) {
  for (const QChar c : QString::fromStdString(text)) {
    if (c.script() == QChar::Script_Arabic && c.isLetter()) return true;
  }
  return false;
}

// Arabic texts that are rightly written in Latin letters, or made of their
// parts alone (a row's label and its group, joined by the Arabic comma).
const std::set<std::string> kLatinInArabic = {"auth.emailPlaceholder", "nav.rowInGroup"};

TEST(ShellTexts, EveryKeyTheShellShowsHasEnglishAndArabicText) {
  KeySet keys;
  std::vector<std::string> unknown_prefixes;
  collect_tables(keys);
  collect_qml(keys, unknown_prefixes);
  ASSERT_TRUE(keys.keys().contains("nav.reportsOperations"));  // the collection reached the tables
  ASSERT_TRUE(keys.keys().contains("common.account"));         // ...and the QML files
  EXPECT_TRUE(unknown_prefixes.empty())
      << "keys built from a prefix this test does not know; list their values in dynamic_prefixes():\n  " << [&] {
           std::string s;
           for (const auto& u : unknown_prefixes) s += u + "\n  ";
           return s;
         }();

  // The tables exactly as boot loads them.
  const auto strings = load_dash_strings(qt_asset_reader(), default_area_assets());
  const StringTable& en = strings->tables().at("en");
  const StringTable& ar = strings->tables().at("ar");
  struct Check {
    const char* problem;
    std::function<bool(const std::string&)> fails;
  };
  const Check checks[] = {
      {"no English text", [&](const std::string& k) { return !has(en, k); }},
      {"no Arabic text", [&](const std::string& k) { return !has(ar, k); }},
      {"Arabic text without Arabic letters",
       [&](const std::string& k) {
         const std::string* t = text_of(ar, k);
         return t && !kLatinInArabic.contains(k) && !has_arabic_letter(*t);
       }},
  };
  for (const auto& check : checks) {
    std::string listed;
    for (const auto& [key, where] : keys.keys()) {
      if (check.fails(key)) listed += "\n  " + key + "  (" + where + ")";
    }
    EXPECT_TRUE(listed.empty()) << check.problem << ":" << listed;
  }
}

// Within a sidebar group, in either language, no two rows read the same: a
// parent and its children, and the entries side by side, each have their own
// words (Arabic once gave the staff parent and its Employees entry one word).
TEST(ShellTexts, TheRowsOfAGroupReadDifferentlyInBothLanguages) {
  const auto strings = load_dash_strings(qt_asset_reader(), default_area_assets());
  for (const char* lang : {"en", "ar"}) {
    const StringTable& table = strings->tables().at(lang);
    for (const NavGroup& group : nav_groups()) {
      std::vector<const NavLeaf*> rows;
      for (const NavEntry& entry : group.entries) {
        rows.push_back(&entry.leaf);
        for (const NavLeaf& child : entry.children) rows.push_back(&child);
      }
      std::map<std::string, std::string> seen;  // text -> key
      for (const NavLeaf* row : rows) {
        const std::string* text = text_of(table, row->label_key);
        ASSERT_TRUE(text) << lang << " " << row->label_key;
        const auto [it, fresh] = seen.emplace(*text, row->label_key);
        EXPECT_TRUE(fresh || it->second == row->label_key)
            << lang << " " << group.label_key << ": " << row->label_key << " and " << it->second << " both read " << *text;
      }
    }
  }
}

QQuickItem* texts_in_scene(QQuickItem* from, const QString& name) {
  if (!from) return nullptr;
  if (from->objectName() == name) return from;
  for (const auto children = from->childItems(); auto* child : children) {
    if (auto* hit = texts_in_scene(child, name)) return hit;
  }
  return nullptr;
}

// The phone frame signed in as an organisation admin who may see every
// report, with the tables boot loads: the drawer's entries, its "more" row
// (a plural) and the user menu's role line, in each language.
TEST(ShellTexts, ThePhoneDrawerAndTheUserMenuSpeakTheChosenLanguage) {
  struct Case {
    const char* lang;
    const char* operations;
    const char* financial;
    const char* more;
    const char* role;
  };
  const Case cases[] = {
      {"en", "Operations", "Financial", "5 more", "Owner"},
      {"ar", "العمليات", "المالية", "5 عناصر أخرى", "المالك"},
  };
  const QString shots = QStringLiteral(PALVO_SHELL_SHOTS);
  QDir().mkpath(shots);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    testing::World w(std::nullopt, false);
    const std::shared_ptr<const Strings> strings = load_dash_strings(qt_asset_reader(), default_area_assets());
    w.c.override_value(stringsProvider, strings);
    w.c.notifier(localeProvider).set(c.lang);
    w.core->answer_on("/authz/me", 200,
                      app::testing::full_record<api::MyAuthz>(
                          R"({"capabilities":["orders.read","reports.read","inventory.read","reports.legal","loyalty.members.list",)"
                          R"("reports.bundles","hr.attendance.read","orders.staff_drink.record","till.read.branch"],)"
                          R"("user_id":"u1"})"));
    palvo::qml::register_palvo_app_scaffold();
    palvo::qml::register_palvo_design_system();
    palvo::qml::register_palvo_dashboard_kit();
    palvo::qml::register_palvo_dashboard_shell();
    palvo::qml::register_palvo_dashboard_overview();
    palvo::design::registerBundledFonts();
    palvo::testing::QmlHarness harness;
    harness.engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
    install_app_services(harness.engine(), w.container);
    // Still pictures: the drawer and the popover in their final places.
    harness.engine()
        .singletonInstance<design::Theme*>(qmlTypeId("Palvo.Design", 1, 0, "Theme"))
        ->setReducedMotion(true);
    auto pump = [&] {
      for (int i = 0; i < 5; ++i) {
        w.clock.run_pending();
        palvo::testing::wait_until([] { return false; }, std::chrono::milliseconds(5));
      }
    };
    QQuickItem* root = harness.load("import QtQuick\nimport Palvo.Shell\nDashAppRoot { width: 390; height: 780 }");
    ASSERT_TRUE(root) << harness.errors().toStdString();
    harness.window()->resize(390, 780);
    pump();
    w.c.notifier(sessionProvider).sign_in("Mona Adel", "pw");
    pump();
    QQuickItem* scene = harness.window()->contentItem();
    ASSERT_TRUE(texts_in_scene(scene, "bottom-more"));
    QMetaObject::invokeMethod(texts_in_scene(scene, "bottom-more"), "activated");
    pump();
    QQuickItem* drawer = texts_in_scene(scene, "drawerSidebar");
    ASSERT_TRUE(drawer);
    auto label = [&](const char* name) {
      auto* row = texts_in_scene(drawer, QString::fromLatin1(name));
      return row ? row->property("label").toString().toStdString() : std::string("<no ") + name + ">";
    };
    EXPECT_EQ(label("nav-/reports/operations"), c.operations);
    EXPECT_EQ(label("nav-/reports/financial"), c.financial);
    EXPECT_EQ(label("nav-more-nav.reports"), c.more);
    EXPECT_TRUE(harness.save_png(shots + "/texts-drawer-" + c.lang + ".png"));
    ASSERT_TRUE(texts_in_scene(scene, "dashShell"));
    texts_in_scene(scene, "dashShell")->setProperty("drawerOpen", false);
    pump();

    QQuickItem* menu = texts_in_scene(texts_in_scene(scene, "phoneBar"), "user-menu");
    ASSERT_TRUE(menu);
    QMetaObject::invokeMethod(menu, "activated");
    pump();
    QQuickItem* role = texts_in_scene(scene, "user-role");
    ASSERT_TRUE(role);
    EXPECT_EQ(role->property("text").toString().toStdString(), c.role);
    EXPECT_TRUE(harness.save_png(shots + "/texts-user-menu-" + c.lang + ".png"));
    // Nothing drawn on the way was answered from the English table in Arabic.
    EXPECT_EQ(strings->missing_key_log().english_fallback, std::set<std::string>{})
        << strings->missing_key_log().to_string();
  }
}

}  // namespace
}  // namespace palvo::app::shell
