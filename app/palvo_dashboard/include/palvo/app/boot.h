#pragma once
// The boot sequence: preferences, language, the native core with its offline
// answer cache, the provider container with its overrides, the language in
// force handed to the native core, and the restored session.

#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/i18n/translator.h"
#include "palvo/app/format/zone.h"
#include "palvo/app/services/core_port.h"
#include "palvo/app/services/cost_rules.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/state/clock.h"
#include "palvo/app/state/container.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app {

// The start-up configuration of the native core: the bridged record itself
// (client_version stays absent: the core's own).
using CoreConfig = port::PalvoConfig;

// The started native side as the services see it. The three objects share one
// bridge object and live as long as the container holds them.
struct StartedCore {
  std::shared_ptr<port::CoreApi> api;
  std::shared_ptr<port::CoreSession> session;
  std::shared_ptr<port::OfflineCache> cache;
};

struct BootDeps {
  // The application support directory (created owner-only when missing), or none.
  std::function<std::optional<std::filesystem::path>()> app_dir;
  // The platform's locale name ("ar_EG") and preferred UI languages in order.
  std::function<std::string()> locale_name;
  std::function<std::vector<std::string>()> preferred_languages;
  // Starts the native core and opens its offline cache with the given window.
  std::function<Future<StartedCore>(const CoreConfig&, int64_t recent_window_ms)> start_core;
  Clock* clock = nullptr;
  LinkOpener open_external;
  // Loads the translation tables (fails the boot when the core tables cannot be read).
  std::function<std::shared_ptr<const Strings>()> load_strings;
  std::string base_url;
  // The workbook writer and reader with the logo fetcher, and the host's file dialogs.
  std::shared_ptr<ExportGateway> export_gateway;
  std::shared_ptr<FileGateway> file_gateway;
  // Whether a time zone name is known to the native time rules.
  std::function<bool(const std::string&)> zone_known;
  // The native core's time rules and food-cost rule behind App's ports.
  std::shared_ptr<const ZoneRules> zone_rules;
  std::shared_ptr<const CostRules> cost_rules;
};

inline constexpr const char* kPrefsFileName = "palvo_dashboard_prefs.json";
inline constexpr const char* kDatabaseFileName = "palvo_dashboard.db";
inline constexpr const char* kObsoleteCacheDir = "offline_cache";
inline constexpr int64_t kRecentAnswerWindowMs = 30'000;

// The feature areas' services in one container: the cross-area openers, the
// route warmer, every area's pages on the shell's routes, the routes'
// warm-ups and the areas' own wiring. boot_real calls it once per container
// with area_modules().
void register_area_services(Container& container, const std::vector<AreaModule>& modules);

// The program's translation tables: the core's and the shell's, then every
// area's own files, read from the program's resources.
std::shared_ptr<const Strings> load_program_strings(const std::vector<AreaModule>& modules);

// palvo.lang as stored; else "ar" when the locale name begins with "ar" (any case), else "en".
std::string choose_language(const std::optional<std::string>& stored, const std::string& locale_name);
// Removes `dir` and everything in it without following symbolic links (a link
// is removed itself). Missing or undeletable: ignored.
void remove_obsolete_dir(const std::filesystem::path& dir);
// The directory, created owner-only (0700) with its parents when missing.
std::optional<std::filesystem::path> ensure_private_dir(const std::filesystem::path& dir);

// Runs the boot; the container it answers lives for the program's life.
Future<std::shared_ptr<Container>> boot_real(BootDeps deps);

// The text form of a boot failure (ApiException's and PalvoError's own).
std::string boot_failure_text(const std::exception_ptr& error);
// What the boot error page says of a failure, in the platform's language
// (`arabic`): what to do about a full disk or a key file that cannot be
// replaced, else the failure's text form.
std::string boot_failure_words(const std::exception_ptr& error, bool arabic);

}  // namespace palvo::app
