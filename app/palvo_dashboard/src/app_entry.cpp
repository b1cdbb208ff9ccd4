#include "app_runner.h"
#include "core_start.h"
#include "palvo/app/bridge/adapters.h"
#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/format/zone.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/platform.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QUrl>

#include <stdexcept>

namespace {
palvo::app::SystemClock& system_clock() {
  static palvo::app::SystemClock clock;
  return clock;
}

// Delegates of closed views wait for the engine's garbage collector with the
// application as their parent. Left there they would be destroyed after the
// GUI application has torn down its font database, which their text items
// still reach (an abort on the way out), so they go while the program quits.
void release_orphan_items(QQmlEngine& engine) {
  engine.collectGarbage();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QList<QPointer<QObject>> orphans;
  for (QObject* o : QCoreApplication::instance()->children()) {
    if (qobject_cast<QQuickItem*>(o)) orphans.append(o);
  }
  for (const auto& o : orphans) delete o.data();
}

}  // namespace

// App's one entry point: builds the root item at once, then boots into it
// once the window has shown its first frame (at once when the host says the
// frame is already out).
extern "C" __attribute__((visibility("default"))) int palvo_app_main(const palvo::app::HostContext* host) {
  using namespace palvo::app;
  if (host == nullptr || host->window == nullptr || host->engine == nullptr) return 1;
  QQuickItem* root = create_app_root(host->engine, host->window->contentItem());
  if (root == nullptr) return 2;
  const PluginRegistry* plugins = host->plugins;
  auto make_deps = [plugins] {
    BootDeps deps;
    deps.app_dir = []() -> std::optional<std::filesystem::path> {
      const auto dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
      if (dir.isEmpty()) return std::nullopt;
      return ensure_private_dir(std::filesystem::path(dir.toStdString()));
    };
    deps.locale_name = [] { return QLocale::system().name().toStdString(); };
    deps.preferred_languages = [] {
      std::vector<std::string> out;
      for (const auto& l : QLocale::system().uiLanguages()) out.push_back(l.toStdString());
      return out;
    };
    deps.start_core = start_core_through_bridge;
    deps.export_gateway = core_export_gateway();
    deps.file_gateway = std::make_shared<PlatformFileGateway>(plugins ? plugins->find<FileSelectorService>() : nullptr,
                                                              plugins ? plugins->find<FilePickerService>() : nullptr,
                                                              plugins ? plugins->find<PrintingService>() : nullptr);
    deps.zone_rules = bridge_zone_rules();
    deps.cost_rules = bridge_cost_rules();
    deps.zone_known = [rules = deps.zone_rules](const std::string& zone) { return is_known_timezone(*rules, zone); };
    deps.load_strings = [] { return load_program_strings(area_modules()); };
    deps.clock = &system_clock();
    deps.base_url = PALVO_API_BASE_URL;
    UrlLauncherService* launcher = plugins ? plugins->find<UrlLauncherService>() : nullptr;
    deps.open_external = [launcher](const std::string& uri) -> Future<Done> {
      if (!is_openable_link(uri)) {
        return Future<Done>::failed_with(std::invalid_argument("only http, https and mailto links are opened"));
      }
      if (launcher == nullptr) return Future<Done>::failed_with(std::runtime_error("no URL launcher"));
      launcher->open_url(QUrl(QString::fromStdString(uri)));
      return Future<Done>::ready(Done{});
    };
    return deps;
  };
  QQmlEngine* engine = host->engine;
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, root, [engine] { release_orphan_items(*engine); });
  auto* runner = new AppRunner(host->engine, root, make_deps);
  if (host->first_frame_shown) {
    runner->run();
  } else {
    runner->run_after_first_frame(host->window);
  }
  return 0;
}
