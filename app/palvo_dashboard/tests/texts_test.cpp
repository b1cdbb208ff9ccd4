// Texts have one source: the translation tables boot loads (and, for the
// kit's own keys, the kit's table). Every key that App's C++ or QML names must
// have an English and an Arabic text there; QML writes no English of its own
// beside a key, since such a text silently disagrees with the table once
// either changes. Two areas' tables must not give a shared key different
// texts: whichever loads last would decide for the other area's pages.
//
// The sources are read from the checkout (PALVO_SOURCE_DIR); test folders are
// left out, as their keys are made up on purpose.

#include "palvo/app/boot.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/kit/kit_text.h"
#include "palvo/app/catalog_offers/offers_data.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/sales/error_text.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/shell/nav.h"
#include "palvo/app/team/team_text.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace palvo::app {
namespace {

namespace fs = std::filesystem;

fs::path source_dir() {
  const char* dir = std::getenv("PALVO_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::path(PALVO_SOURCE_DIR_FALLBACK);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

int line_of(const std::string& text, size_t pos) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
}

// Every file of App's own sources with one of the extensions, tests left out
// (the tests-only sample area too: the program does not walk its texts).
std::vector<fs::path> app_sources(const std::set<std::string>& extensions) {
  std::vector<fs::path> out;
  const fs::path app = source_dir() / "app";
  for (auto it = fs::recursive_directory_iterator(app); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && (it->path().filename() == "tests" || it->path().filename() == "dashboard_sample")) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && extensions.contains(it->path().extension().string())) out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The arguments of a call whose opening parenthesis ends at `open`, split at
// the top-level commas (strings, brackets and nested calls kept whole).
std::vector<std::string> call_arguments(const std::string& text, size_t open) {
  std::vector<std::string> args;
  std::string current;
  int depth = 0;
  char quote = 0;
  for (size_t i = open; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      current += c;
      if (c == '\\' && i + 1 < text.size()) {
        current += text[++i];
      } else if (c == quote) {
        quote = 0;
      }
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      if (depth == 0) {
        args.push_back(current);
        return args;
      }
      --depth;
    } else if (c == ',' && depth == 0) {
      args.push_back(current);
      current.clear();
      continue;
    }
    current += c;
  }
  return args;
}

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

enum class Source { App, Kit };

struct Use {
  std::string key;
  std::string where;  // file:line
  Source source = Source::App;
  bool prefix = false;  // the key is the literal start of a key made from a value
};

const std::regex& key_literal() {
  // A key, or the start of one ("units.") that a value completes.
  static const std::regex re(R"re("([a-z][A-Za-z0-9_]*(?:\.[A-Za-z0-9_]*)+)"(\s*\+)?)re");
  return re;
}

// The keys QML names in Tr.lang.t(...) and Kit.lang.text(...), with the
// inline fallbacks written beside them.
void collect_qml(std::vector<Use>& uses, std::vector<std::string>& fallbacks) {
  static const std::regex call(R"(\b(Tr\.lang\.t|Kit\.lang\.text)\()");
  static const std::regex nonempty_string(R"(^"(?:[^"\\]|\\.)+"$|^'(?:[^'\\]|\\.)+'$)");
  for (const auto& path : app_sources({".qml"})) {
    const std::string text = read_file(path);
    const std::string file = fs::relative(path, source_dir()).string();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
      const size_t open = static_cast<size_t>(it->position() + it->length());
      const auto args = call_arguments(text, open);
      if (args.empty()) continue;
      const std::string where = file + ":" + std::to_string(line_of(text, static_cast<size_t>(it->position())));
      const Source source = (*it)[1] == "Kit.lang.text" ? Source::Kit : Source::App;
      for (auto k = std::sregex_iterator(args[0].begin(), args[0].end(), key_literal()); k != std::sregex_iterator();
           ++k) {
        uses.push_back({(*k)[1], where, source, (*k)[2].matched});
      }
      if (source == Source::App && args.size() > 1 && std::regex_match(trimmed(args[1]), nonempty_string)) {
        fallbacks.push_back(where + ": " + trimmed(args[0]) + " with " + trimmed(args[1]));
      }
    }
  }
}

// The keys C++ looks up by a literal: text("..."), t("..."), words.text("...");
// a literal followed by `+` is the start of keys made as the code runs.
void collect_cpp(std::vector<Use>& uses) {
  static const std::regex call(R"re(\b(?:text|t)\(\s*"([a-z][A-Za-z0-9_]*(?:\.[A-Za-z0-9_]+)+)"(\s*\+)?)re");
  for (const auto& path : app_sources({".cpp", ".h"})) {
    const std::string text = read_file(path);
    const std::string file = fs::relative(path, source_dir()).string();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
      uses.push_back({(*it)[1], file + ":" + std::to_string(line_of(text, static_cast<size_t>(it->position()))),
                      Source::App, (*it)[2].matched});
    }
  }
}

// A key is there when the table has it or its "other" plural form (keys read with a count).
bool has(const StringTable& table, const std::string& key) {
  return table.contains(key) || table.contains(key + "_other");
}
bool has_prefix(const StringTable& table, const std::string& prefix) {
  return std::any_of(table.begin(), table.end(), [&](const auto& entry) { return entry.first.starts_with(prefix); });
}

TEST(Texts, EveryKeyAppNamesHasEnglishAndArabicTextAndQmlWritesNoFallback) {
  std::vector<Use> uses;
  std::vector<std::string> fallbacks;
  collect_qml(uses, fallbacks);
  collect_cpp(uses);
  // The collection reached both languages of source.
  const auto named = [&](const std::string& key) {
    return std::any_of(uses.begin(), uses.end(), [&](const Use& u) { return u.key == key; });
  };
  ASSERT_TRUE(named("common.retry"));
  ASSERT_TRUE(named("excel.nothingToExport"));

  // The tables of the areas built into the program, as boot loads them.
  const auto strings = load_program_strings(area_modules());
  const StringTable& en = strings->tables().at("en");
  const StringTable& ar = strings->tables().at("ar");
  std::set<std::string> kit;
  for (const auto& row : kit::kitStringRows()) kit.insert(row.key);

  std::string missing;
  for (const auto& use : uses) {
    if (use.source == Source::Kit && kit.contains(use.key)) continue;
    if (use.source == Source::Kit && use.prefix &&
        std::any_of(kit.begin(), kit.end(), [&](const std::string& k) { return k.starts_with(use.key); }))
      continue;
    std::vector<const char*> lacking;
    if (use.prefix) {
      if (!has_prefix(en, use.key)) lacking.push_back("English");
      if (!has_prefix(ar, use.key)) lacking.push_back("Arabic");
    } else {
      if (!has(en, use.key)) lacking.push_back("English");
      if (!has(ar, use.key)) lacking.push_back("Arabic");
    }
    if (lacking.empty()) continue;
    missing += "\n  " + use.where + ": " + use.key + (use.prefix ? "* (no key begins so)" : "") + " has no";
    for (size_t i = 0; i < lacking.size(); ++i) missing += std::string(i ? " or " : " ") + lacking[i];
    missing += " text";
  }
  EXPECT_TRUE(missing.empty()) << "keys the tables lack:" << missing;

  std::string listed;
  for (const auto& f : fallbacks) listed += "\n  " + f;
  EXPECT_TRUE(fallbacks.empty()) << "texts written beside their key (the tables hold them):" << listed;
}

// Arabic has six plural forms. A counted key the Arabic table holds only some
// forms of is answered from the English table for the rest (that is the
// lookup's fallback), so an Arabic page would show "26 need a reason".
TEST(Texts, EveryCountedArabicKeyHasEveryArabicPluralForm) {
  const auto strings = load_program_strings(area_modules());
  const StringTable& ar = strings->tables().at("ar");
  static constexpr const char* kForms[] = {"zero", "one", "two", "few", "many", "other"};
  std::set<std::string> families;
  for (const auto& [key, text] : ar) {
    for (const char* form : kForms) {
      const std::string suffix = std::string("_") + form;
      if (key.ends_with(suffix)) families.insert(key.substr(0, key.size() - suffix.size()));
    }
  }
  ASSERT_TRUE(families.contains("nav.showMoreCount"));
  std::string lacking;
  for (const auto& family : families) {
    if (ar.contains(family)) continue;  // the plain key answers a form the table lacks
    std::string forms;
    for (const char* form : kForms) {
      if (!ar.contains(family + "_" + form)) forms += std::string(forms.empty() ? "" : ", ") + form;
    }
    if (!forms.empty()) lacking += "\n  " + family + ": " + forms;
  }
  EXPECT_TRUE(lacking.empty()) << "Arabic plural forms the tables lack:" << lacking;
}

// Figures are written in Western digits in both languages: an Arabic text
// of the tables writes none in Arabic-Indic ones ("منذ ١٤ يومًا" beside
// "14" everywhere else).
TEST(Texts, ArabicTextsWriteTheirFiguresInWesternDigits) {
  const auto strings = load_program_strings(area_modules());
  std::string indic;
  for (const auto& [key, text] : strings->tables().at("ar")) {
    const QString t = QString::fromStdString(text);
    if (std::any_of(t.begin(), t.end(), [](QChar c) {
          return (c.unicode() >= 0x0660 && c.unicode() <= 0x0669) || (c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9);
        }))
      indic += "\n  " + key + ": " + text;
  }
  EXPECT_TRUE(indic.empty()) << "Arabic texts with Arabic-Indic digits:" << indic;
}

// A network failure has one text wherever it is said: the core's own words
// for it (which a read that fails in the core brings), not a second wording
// in the areas' tables.
TEST(Texts, ANetworkFailureReadsAsTheCoresOwnWords) {
  const auto strings = load_program_strings(area_modules());
  const std::map<std::string, std::string> core = {{"en", "Network error \xE2\x80\x94 please check your connection."},
                                                   {"ar", "خطأ في الشبكة — يرجى التحقق من الاتصال."}};
  for (const auto& [language, words] : core) {
    const StringTable& table = strings->tables().at(language);
    ASSERT_TRUE(table.contains("errors.networkError")) << language;
    EXPECT_EQ(table.at("errors.networkError"), words) << language;
  }
}

// A page is called what the sidebar calls it, in both languages: the entry
// and the title it opens are one name.
TEST(Texts, APageIsTitledAsItsSidebarEntryNamesIt) {
  const auto strings = load_program_strings(area_modules());
  const std::pair<const char*, const char*> named[] = {
      {"nav.workShifts", "staff.workShifts"},
      {"nav.employees", "staff.employees"},
      {"nav.ingredients", "inventory.catalog.title"},
      {"nav.invCounts", "inventory.stocktakes.title"},
  };
  for (const auto& [entry, title] : named) {
    for (const char* language : {"en", "ar"}) {
      const StringTable& table = strings->tables().at(language);
      ASSERT_TRUE(table.contains(entry) && table.contains(title)) << entry << " " << language;
      EXPECT_EQ(table.at(title), table.at(entry)) << title << " " << language;
    }
  }
}

// Two sidebar entries go by one name in a language only where they do in the
// other: Reports › Staff and Employees were both "الموظفون" in Arabic, and a
// search for one opened the other.
TEST(Texts, SidebarEntriesOfTwoNamesInOneLanguageAreTwoInTheOther) {
  const auto strings = load_program_strings(area_modules());
  const StringTable& en = strings->tables().at("en");
  const StringTable& ar = strings->tables().at("ar");
  const auto leaves = shell::nav_leaves();
  for (size_t i = 0; i < leaves.size(); ++i)
    for (size_t j = i + 1; j < leaves.size(); ++j) {
      const std::string& a = leaves[i].label_key;
      const std::string& b = leaves[j].label_key;
      if (a == b || !en.contains(a) || !en.contains(b) || !ar.contains(a) || !ar.contains(b)) continue;
      EXPECT_EQ(en.at(a) == en.at(b), ar.at(a) == ar.at(b)) << a << " and " << b;
    }
}

TEST(Texts, TheAreasTablesAgreeOnTheKeysTheyShare) {
  const AssetReader read = qt_asset_reader();
  // key -> (text, file) per language, from each area's own files.
  std::map<std::string, std::map<std::string, std::pair<std::string, std::string>>> seen;
  std::string conflicts;
  int files = 0;
  // The core's and the shell's tables, which every area's texts overlay (a
  // sidebar's entry and the title of the page it opens are one key), then
  // each area's own.
  std::vector<std::pair<std::string, std::vector<std::string>>> sources = {
      {"core", {"packages/dashboard_core/assets/i18n/en.json", "packages/dashboard_core/assets/i18n/ar.json"}},
      {"shell", {"packages/dashboard_shell/assets/i18n/en.json", "packages/dashboard_shell/assets/i18n/ar.json"}}};
  for (const auto& module : area_modules())
    sources.emplace_back(module.id, area_supplement_assets({AreaAssets{module.id, module.texts}}));
  for (const auto& [source, paths] : sources) {
    for (const auto& path : paths) {
      const auto text = read(path);
      if (!text) continue;
      ++files;
      const auto parsed = palvo::json::parse(*text);
      ASSERT_TRUE(parsed) << path;
      auto& table = seen[supplement_language(path)];
      for (const auto& [key, value] : flatten_strings(parsed.value())) {
        const auto [it, fresh] = table.emplace(key, std::make_pair(value, source));
        if (!fresh && it->second.first != value && it->second.second != source) {
          conflicts += "\n  " + key + ": \"" + it->second.first + "\" (" + it->second.second + ") and \"" + value +
                       "\" (" + source + ")";
        }
      }
    }
  }
  EXPECT_GE(files, 4);  // the overview's and the menu's, in both languages
  EXPECT_TRUE(conflicts.empty()) << "one key, different texts:" << conflicts;
}

}  // namespace
}  // namespace palvo::app

namespace palvo::app {
namespace {

// Upper-case literals of the demo sources that are no refusal codes, each
// with why: the service's other codes, worded elsewhere or never shown.
const std::map<std::string, std::string>& not_refusal_codes() {
  static const std::map<std::string, std::string> codes = {
      // A combo's warnings, sent with a saved combo (not a refusal): worded
      // under the combo editor's warnings.
      {"CHOICE_INACTIVE", "a combo warning"},
      {"COST_UNKNOWN", "a combo warning"},
      {"SLOT_EMPTY_NOW", "a combo warning"},
      {"MARGIN_BELOW_MIN", "a combo warning"},
      {"NO_SAVING", "a combo warning"},
      // The wallet pass settings the loyalty programme lacks, by their names.
      {"LOYALTY_APNS_KEY_ID", "a setting's name"},
      {"LOYALTY_APNS_KEY_FILE", "a setting's name"},
      // A wallet pass class's review status, as the wallet service writes it.
      {"UNDER_REVIEW", "a review status"},
  };
  return codes;
}

// Every file of the demo handlers (each area's src/mock), tests left out.
std::vector<fs::path> demo_sources() {
  std::vector<fs::path> out;
  for (const auto& path : app_sources({".cpp", ".h"})) {
    const std::string p = path.generic_string();
    if (p.find("/src/mock/") != std::string::npos) out.push_back(path);
  }
  return out;
}

// A refusal's code, written whole as the handlers write it ("PERIOD_FROZEN").
const std::regex& code_literal() {
  static const std::regex re(R"re("([A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+)")re");
  return re;
}

// Every code a demo handler can answer with, and where it is first written.
std::map<std::string, std::string> demo_codes() {
  std::map<std::string, std::string> out;
  for (const auto& path : demo_sources()) {
    const std::string text = read_file(path);
    const std::string file = fs::relative(path, source_dir()).string();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), code_literal()); it != std::sregex_iterator(); ++it) {
      out.emplace((*it)[1], file + ":" + std::to_string(line_of(text, static_cast<size_t>(it->position()))));
    }
  }
  return out;
}

// The variants of a code a screen's words can ask for: a code with a
// lower-case suffix ("PERIOD_CLOSED_paid", "SHIFTS_OVERLAP_named"), or the
// start of such a name that the screen completes ("REASON_REQUIRED_" + why).
struct Variant {
  std::string key;
  std::string where;
  bool prefix = false;
};
std::vector<Variant> screen_variants() {
  static const std::regex whole(R"re("([A-Z][A-Z0-9]*(?:_[A-Z0-9]+)*_[a-z][A-Za-z0-9]*(?:_[a-z][A-Za-z0-9]*)*)")re");
  static const std::regex start(R"re("([A-Z][A-Z0-9]*(?:_[A-Z0-9]+)*_)"\s*\)?\s*\+)re");
  std::vector<Variant> out;
  for (const auto& path : app_sources({".cpp", ".h"})) {
    const std::string p = path.generic_string();
    if (p.find("/src/mock/") != std::string::npos) continue;
    const std::string text = read_file(path);
    if (text.find("errors.codes.") == std::string::npos) continue;  // only the files that word refusals
    const std::string file = fs::relative(path, source_dir()).string();
    for (const auto* re : {&whole, &start}) {
      for (auto it = std::sregex_iterator(text.begin(), text.end(), *re); it != std::sregex_iterator(); ++it) {
        out.push_back({(*it)[1], file + ":" + std::to_string(line_of(text, static_cast<size_t>(it->position()))),
                       re == &start});
      }
    }
  }
  return out;
}

// A refusal reads in the user's language: every code a demo handler can
// answer, and every variant of one a screen asks for, has its words under
// "errors.codes." in both tables (else the Arabic screen shows the
// service's English sentence).
TEST(Texts, EveryRefusalCodeTheDemoAnswersAndEveryVariantHasEnglishAndArabicWords) {
  const auto codes = demo_codes();
  const auto variants = screen_variants();
  // The collection reached the handlers and the screens' words.
  ASSERT_TRUE(codes.contains("PERIOD_FROZEN"));
  ASSERT_TRUE(codes.contains("TRANSFER_STEP_NOT_OPEN"));
  ASSERT_TRUE(std::any_of(variants.begin(), variants.end(),
                          [](const Variant& v) { return v.key == "SHIFTS_OVERLAP_named"; }));

  const auto strings = load_program_strings(area_modules());
  const StringTable& en = strings->tables().at("en");
  const StringTable& ar = strings->tables().at("ar");
  std::string missing;
  auto check = [&](const std::string& code, const std::string& where, bool prefix) {
    const std::string key = "errors.codes." + code;
    std::vector<const char*> lacking;
    if (!(prefix ? has_prefix(en, key) : has(en, key))) lacking.push_back("English");
    if (!(prefix ? has_prefix(ar, key) : has(ar, key))) lacking.push_back("Arabic");
    if (lacking.empty()) return;
    missing += "\n  " + where + ": " + key + (prefix ? "*" : "") + " has no";
    for (size_t i = 0; i < lacking.size(); ++i) missing += std::string(i ? " or " : " ") + lacking[i];
    missing += " text";
  };
  for (const auto& [code, where] : codes) {
    if (!not_refusal_codes().contains(code)) check(code, where, false);
  }
  for (const auto& v : variants) check(v.key, v.where, v.prefix);
  // Codes the screens treat as stale views, whether or not the demo answers them.
  for (const char* code : {"TRANSFER_CHANGED", "TRANSFER_STEP_NOT_OPEN", "EXPORT_RATE_LIMITED"})
    check(code, "the screens' stale and throttled refusals", false);
  EXPECT_TRUE(missing.empty()) << "refusals without words:" << missing;

  // An entry of the list that the handlers no longer write is taken out.
  std::string unused;
  for (const auto& [code, why] : not_refusal_codes())
    if (!codes.contains(code)) unused += "\n  " + code;
  EXPECT_TRUE(unused.empty()) << "no longer in the demo sources:" << unused;
}


// A refusal for lack of a right that names no code (the demo's "Not assigned
// to this branch") reads in the user's language, as the kit's own words for
// it, through every screen's words of a failure; the words of the refusals
// whose code the tables know are not lost on the way.
TEST(Texts, ARefusalWithoutACodeReadsAsTheKitsNoAccessWordsInTheUsersLanguage) {
  const auto strings = load_program_strings(area_modules());
  using Words_ = std::string (*)(const std::exception_ptr&, const Words&);
  const std::vector<std::pair<const char*, std::function<std::string(const std::exception_ptr&, const Words&)>>>
      choosers = {
          {"error_message", static_cast<Words_>(&error_message)},
          {"sell_error_text", static_cast<Words_>(&sell::sell_error_text)},
          {"service_refusal_text", static_cast<Words_>(&sell::service_refusal_text)},
          {"discount_error_text", static_cast<Words_>(&offers::discount_error_text)},
          {"attendance_error_text",
           [](const std::exception_ptr& e, const Words& w) { return team::attendance_error_text(e, w, nullptr); }},
          {"approvals_error_text",
           [](const std::exception_ptr& e, const Words& w) { return team::approvals_error_text(e, w, nullptr); }},
      };
  Json body = Json::object();
  body.add("error", "Forbidden: Not assigned to this branch");
  const auto uncoded = std::make_exception_ptr(ApiException(403, std::nullopt, "Forbidden: Not assigned to this branch", body));
  Json coded_body = Json::object();
  coded_body.add("error", "A dispatched transfer can't be dispatched.");
  coded_body.add("code", "TRANSFER_STEP_NOT_OPEN");
  const auto coded = std::make_exception_ptr(
      ApiException(409, std::string("TRANSFER_STEP_NOT_OPEN"), "A dispatched transfer can't be dispatched.", coded_body));
  for (const std::string language : {"en", "ar"}) {
    const TranslatorWords words(Translator(strings, language));
    const std::string no_access = kit::kitText(language, "errors.unauthorized");
    const std::string stale = words.text("errors.codes.TRANSFER_STEP_NOT_OPEN", "", Json::object());
    for (const auto& [name, words_of] : choosers) {
      EXPECT_EQ(words_of(uncoded, words), no_access) << name << " in " << language;
      EXPECT_EQ(words_of(coded, words), stale) << name << " in " << language;
    }
  }
}

}  // namespace
}  // namespace palvo::app
