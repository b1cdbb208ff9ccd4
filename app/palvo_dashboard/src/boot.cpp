#include "palvo/app/boot.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/area_openers.h"
#include "palvo/app/services/core_transport.h"
#include "palvo/app/services/disk_full.h"
#include "palvo/app/services/offline.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/preferences.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/transport_chain.h"
#include "palvo/app/shell/route_prefetch.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <system_error>

#include <sys/stat.h>

namespace palvo::app {

namespace {
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

std::shared_ptr<const Strings> load_program_strings(const std::vector<AreaModule>& modules) {
  std::vector<AreaAssets> areas;
  for (const auto& m : modules) areas.push_back({m.id, m.texts});
  return load_dash_strings(qt_asset_reader(), areas);
}

std::string choose_language(const std::optional<std::string>& stored, const std::string& locale_name) {
  if (stored) return *stored;
  return lower(locale_name).rfind("ar", 0) == 0 ? "ar" : "en";
}

void remove_obsolete_dir(const std::filesystem::path& dir) {
  std::error_code ec;
  // remove_all looks at the entry itself (symlink_status): a link is unlinked,
  // never followed, at the top and inside.
  std::filesystem::remove_all(dir, ec);
}

std::optional<std::filesystem::path> ensure_private_dir(const std::filesystem::path& dir) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return dir;
  std::vector<std::filesystem::path> missing;
  for (auto p = dir; !p.empty() && !std::filesystem::exists(p, ec); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  }
  if (!std::filesystem::is_directory(dir, ec)) return std::nullopt;
  return dir;
}

std::string boot_failure_text(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    return e.to_string();
  } catch (const port::PalvoError& e) {
    return e.to_string();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown failure";
  }
}

namespace {
// Where the native core keeps the key that seals the saved sign-in: beside
// its database, under the database's name and this suffix.
constexpr const char* kSignInKeySuffix = ".key";

// Something stands at `path` and it is not a plain file (a link, a folder, a
// pipe, a device), looked at without following a link.
bool not_a_file(const std::filesystem::path& path) {
  std::error_code ec;
  const auto type = std::filesystem::symlink_status(path, ec).type();
  return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none &&
         type != std::filesystem::file_type::regular;
}

// The native core could not keep the key that seals the sign-in in its
// folder: its key file gives no key and cannot be replaced.
bool is_key_file_failure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const port::PalvoError& e) {
    return e.tag() == port::PalvoError::Tag::internal && e.detail().starts_with("secret key file");
  } catch (...) {
    return false;
  }
}
}  // namespace

std::string boot_failure_words(const std::exception_ptr& error, bool arabic) {
  // The page reads no translation table (loading them may be what failed).
  if (is_disk_full(error)) {
    return arabic ? "لا توجد مساحة كافية على قرص هذا الكمبيوتر لبدء Palvo. حرّر بعض المساحة، ثم اضغط إعادة المحاولة."
                  : "There isn't enough free space on this computer's disk to start Palvo. Free some space, then "
                    "press Retry.";
  }
  if (error && is_key_file_failure(error)) {
    return arabic ? "لا يستطيع Palvo حفظ مفتاح تسجيل الدخول في مجلده على هذا الكمبيوتر: ملف المفتاح "
                    "(palvo_dashboard.db.key) لا يمكن استبداله. اسمح بتعديله أو احذفه، ثم اضغط إعادة المحاولة."
                  : "Palvo can't keep its sign-in key in its folder on this computer: the key file "
                    "(palvo_dashboard.db.key) can't be replaced. Allow it to be changed or remove it, then press Retry.";
  }
  return boot_failure_text(error);
}

void register_area_services(Container& c, const std::vector<AreaModule>& modules) {
  // The shell's openers take the user to the customers and orders pages (and
  // name the add-employee dialog); the areas that own the customer and order
  // sheets add the sheets' QML addresses, through which a screen shows them
  // over itself instead.
  c.override_value(areaOpenersProvider, shell::shell_area_openers());
  c.override_value(routeWarmerProvider, RouteWarmer(&shell::prefetch_route));
  // Every area's pages on the shell's routes, the routes' warm-ups (run when
  // the user shows the intent to open them) and the area's own wiring.
  std::vector<AreaScreens> screens;
  auto hooks = c.read(routePrefetchHooksProvider);
  for (const auto& m : modules) {
    screens.push_back({m.id, m.pages});
    for (const auto& [path, warm] : m.warm_ups) hooks->add(path, warm);
  }
  c.override_value(shell::dashAreasProvider, shell::areas_with_screens(screens));
  for (const auto& m : modules) {
    if (m.install) m.install(c);
  }
}

Future<std::shared_ptr<Container>> boot_real(BootDeps deps) {
  using Result = std::shared_ptr<Container>;
  try {
    // 1. The application support directory.
    auto dir = deps.app_dir ? deps.app_dir() : std::nullopt;
    if (!dir) throw std::runtime_error("the application support directory cannot be found");
    // 2. The preferences (never fails: a broken file gives empty preferences).
    // Its writes end on the UI thread's event loop.
    std::shared_ptr<PreferencesGateway> prefs =
        FilePreferences::open(*dir / kPrefsFileName, [](std::function<void()> delivery) {
          if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, std::move(delivery), Qt::QueuedConnection);
        });
    // 3. The translation tables.
    if (!deps.load_strings) throw std::runtime_error("no translation tables");
    std::shared_ptr<const Strings> strings = deps.load_strings();
    // 4. The language for the start-up configuration.
    const auto stored_lang = prefs->get_string("palvo.lang");
    const std::string language = choose_language(stored_lang, deps.locale_name ? deps.locale_name() : std::string());
    // 5. The configuration.
    CoreConfig config{deps.base_url, "prod", (*dir / kDatabaseFileName).string(), language, std::nullopt};
    // The native core keeps the key of the saved sign-in in a file beside the
    // database unless the desktop's secret service holds it; it replaces one
    // that is not a file (a link, a folder, a pipe), and the saved sign-in
    // with it. Seen as not a file now and as a file once the core has
    // started, it was replaced, and the sign-in page says why.
    const std::filesystem::path key_file = config.db_path + kSignInKeySuffix;
    const bool key_not_a_file = not_a_file(key_file);
    // 6-7. The native core and its offline answer cache.
    return deps.start_core(config, kRecentAnswerWindowMs)
        .then([deps, dir, prefs, strings, key_file, key_not_a_file](const StartedCore& core) -> Future<Result> {
          // 8. The obsolete offline store.
          remove_obsolete_dir(*dir / kObsoleteCacheDir);
          // 9. The core transport, with the user's words for refusal codes.
          auto container = std::make_shared<Container>(*deps.clock, web_retry);
          Container* c = container.get();
          RefusalWords refusal = [c](const std::string& code, const Json& vars) -> std::optional<std::string> {
            auto w = c->read(wordsProvider);
            const std::string key = "errors.codes." + code;
            if (!w->exists(key)) return std::nullopt;
            return w->text(key, std::string(), vars);
          };
          auto core_transport = std::make_shared<CoreTransport>(core.api, refusal);
          // 10. The container and its overrides.
          c->override_value(stringsProvider, strings);
          c->override_with(wordsProvider, [](Ref& ref) -> std::shared_ptr<Words> {
            return std::make_shared<TranslatorWords>(ref.watch(tProvider));
          });
          if (deps.preferred_languages) {
            c->override_value(initialLocaleProvider, first_supported_language(deps.preferred_languages()));
          }
          c->override_value(preferencesProvider, prefs);
          auto notes = std::make_shared<StartNotes>();
          std::error_code kind_error;
          notes->sign_in_key_replaced =
              key_not_a_file && std::filesystem::symlink_status(key_file, kind_error).type() ==
                                    std::filesystem::file_type::regular;
          c->override_value(startNotesProvider, notes);
          c->override_value(sessionGatewayProvider,
                            std::shared_ptr<SessionGateway>(
                                std::make_shared<CoreSessionGateway>(core.session, core_transport, *deps.clock)));
          c->override_value(offlineCacheProvider, core.cache);
          c->override_with(transportProvider,
                           [core_transport](Ref& ref) { return dash_transport(ref, core_transport); });
          c->override_value(realtimeGatewayProvider,
                            std::shared_ptr<RealtimeGateway>(std::make_shared<CoreRealtimeGateway>(core_transport)));
          if (deps.zone_known) c->override_value(zoneKnownProvider, deps.zone_known);
          if (deps.zone_rules) c->override_value(zoneRulesProvider, deps.zone_rules);
          if (deps.cost_rules) c->override_value(costRulesProvider, deps.cost_rules);
          if (deps.export_gateway) c->override_value(exportGatewayProvider, deps.export_gateway);
          if (deps.file_gateway) c->override_value(fileGatewayProvider, deps.file_gateway);
          auto session_port = core.session;
          c->override_value(localeSinkProvider,
                            LocaleSink([session_port](const std::string& l) { session_port->set_locale(l); }));
          if (deps.open_external) c->override_value(linkOpenerProvider, deps.open_external);
          // The modules' own wiring.
          register_permissions(*c);
          // The feature areas.
          register_area_services(*c, area_modules());
          // 11. The language in force goes to the native core.
          // (A stored language other than "ar" or "en" is not in force.)
          c->read(localeSinkProvider)(c->read(localeProvider));
          // 12. The restored session (or none).
          auto& session = c->notifier(sessionProvider);
          return session.future().then([container](const std::optional<SessionInfo>&) { return container; });
        });
  } catch (...) {
    return Future<Result>::failed(std::current_exception());
  }
}

}  // namespace palvo::app
