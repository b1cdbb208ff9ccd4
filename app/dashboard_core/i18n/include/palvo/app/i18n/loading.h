#pragma once
// Loading the translation tables once at boot: the core tables of
// dashboard_core extended by the shell's own tables, a small built-in table,
// then the supplements of every feature area in the shell's area order (a
// later entry replaces an earlier one).

#include "palvo/app/i18n/translator.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace palvo::app {

// Reads an application asset by its path ("packages/dashboard_core/assets/i18n/en.json"); none when absent.
using AssetReader = std::function<std::optional<std::string>(const std::string& path)>;
// Reads assets from the program's Qt resources (":/" + path).
AssetReader qt_asset_reader();

// One area of the shell's table as the loader sees it: its id and its
// translation files (empty: "packages/dashboard_<id>/assets/i18n/en.json" and "ar.json").
struct AreaAssets {
  std::string id;
  std::vector<std::string> assets;
};

// The nine areas' translation files, overview first and sell second.
std::vector<AreaAssets> default_area_assets();
std::vector<std::string> area_supplement_assets(const std::vector<AreaAssets>& areas);

// The language of a supplement file: the last dot-separated part of its name once ".json" is cut.
std::string supplement_language(const std::string& path);

// The built-in table, applied over the core files.
std::map<std::string, StringTable> built_in_strings();

class TranslationLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws TranslationLoadError when a core table can be read from neither path
// or when any file read is not valid JSON. Supplements are optional: one that
// cannot be read is skipped with a debug line of the "palvo.i18n" logging
// category, which is off unless its rules turn it on.
std::shared_ptr<Strings> load_dash_strings(const AssetReader& read, const std::vector<AreaAssets>& areas);

// The first of the platform's preferred locales whose language is "en" or "ar"; "en" when none is.
std::string first_supported_language(const std::vector<std::string>& locales);

}  // namespace palvo::app
