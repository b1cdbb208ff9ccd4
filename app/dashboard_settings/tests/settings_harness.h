/*
 * Wires the settings pages to fakes and lets tests look at every side of what a page did. A world
 * replaces the container's providers, so a page's requests go through the recorder to the demo
 * server and its database, while notices, saved files and opened links land in plain lists. A view
 * then loads a page against that container and runs the world's clock as it pumps. Build the world
 * first, make further overrides next, and open the view last; the world must outlive its views.
 */
#pragma once
// The settings pages over the real settings demo: a container whose transport
// is the demo server, the area's tables, a file gateway that keeps what is
// saved, the shell's settings table as the frame gets it, and the view that
// loads a page offscreen.
#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/export/workbook_spec.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/demo_areas.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/settings/setup_mocks.h"
#include <QQmlEngine>
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_settings.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/kept_files.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/app/shared_strings.h"
#include "palvo/testing/qml_harness.h"

#include <QDir>

#include <algorithm>
#include <stdexcept>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

namespace palvo::app::settings::testing {

// Keeps what the program saves or prints instead of asking where.
using SavedFiles = app::testing::KeptFiles;

// The notices (toasts) the pages raise, kept in order.
class SeenNotices final : public NoticeSink {
 public:
  void notice(NoticeKind kind, const QString& text) override { seen.emplace_back(kind, text); }
  // The count runs over the whole life of the world, so tests take it before an action and compare
  // afterwards.
  size_t errors() const {
    return static_cast<size_t>(std::count_if(seen.begin(), seen.end(), [](const auto& n) { return n.first == NoticeKind::Error; }));
  }
  std::vector<std::pair<NoticeKind, QString>> seen;
};

// Hands every request on to the demo server and keeps its method and path.
class SentRequests final : public ApiTransport {
 public:
  explicit SentRequests(std::shared_ptr<ApiTransport> inner) : inner_(std::move(inner)) {}
  // Recorded before it is handed on, so a request the server refuses or fails still counts.
  Future<ApiResponse> send(const ApiRequest& request) override {
    sent.emplace_back(request.method, request.path);
    return inner_->send(request);
  }
  // Streams pass through unrecorded and never show in count().
  Stream<std::string> stream(const ApiRequest& request) override { return inner_->stream(request); }
  // Both parts must match exactly: "/orgs/x" does not count "/orgs/x/logo". The query is kept
  // apart from the path, so "/customers" counts its reads under any filter.
  size_t count(const std::string& method, const std::string& path) const {
    return static_cast<size_t>(std::count(sent.begin(), sent.end(), std::make_pair(method, path)));
  }
  std::vector<std::pair<std::string, std::string>> sent;

 private:
  std::shared_ptr<ApiTransport> inner_;
};

// Members are built from top to bottom and depend on that order: the container takes the clock,
// the server the database, the recorder the server. The link opener keeps `this`, so a world has
// to stay where it was built.
struct SettingsWorld {
  ManualClock clock;
  std::shared_ptr<Container> container = std::make_shared<Container>(clock);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  // The server starts as the owner whatever `role` the session carries. Tests about platform staff
  // set `persona` themselves as well.
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);
  std::shared_ptr<app::testing::FakeGateway> gateway = std::make_shared<app::testing::FakeGateway>();
  std::vector<std::string> opened;
  std::shared_ptr<SavedFiles> files = std::make_shared<SavedFiles>();
  std::shared_ptr<SeenNotices> notices = std::make_shared<SeenNotices>();
  // Only traffic through the container's transport is kept here; a test that calls
  // server->dispatch() leaves no trace.
  std::shared_ptr<SentRequests> requests = std::make_shared<SentRequests>(server);

  // `without`: capabilities the signed-in owner lacks (none: the role's own).
  explicit SettingsWorld(const std::string& lang = "en", const std::string& role = "org_admin",
                         const std::vector<std::string>& without = {}) {
    mock::register_core_mocks(*server, *db);
    mock::register_setup_mocks(*server, *db);
    // The customers list the members pane reads for those who may see customers.
    mock::register_customers_demo(*server, *db);
    SessionInfo s;
    s.user.id = "u1";
    // The appearance test expects the initials "MA" from this name, in spite of its lower case and
    // double space.
    s.user.name = "mona  adel";
    s.user.email = "mona@beans.example";
    s.user.role = role;
    s.user.org_id = mock::SeedIds::cafe_org();
    gateway->stored = s;
    Container& c = *container;
    c.override_value(sessionGatewayProvider, std::shared_ptr<SessionGateway>(gateway));
    c.override_value(preferencesProvider,
                     std::shared_ptr<PreferencesGateway>(std::make_shared<app::testing::MemoryPreferences>()));
    // The value is a null pointer: code reading this provider gets no cache object.
    c.override_value(offlineCacheProvider, std::shared_ptr<port::OfflineCache>());
    c.override_value(transportProvider, std::shared_ptr<ApiTransport>(requests));
    // With an empty list the permissions are left to the container's own provider.
    if (!without.empty()) {
      MyAuthz a;
      a.user_id = "u1";
      // The list starts from the owner's capabilities even for another role: "teller" without
      // "org.settings.edit" still holds everything else the owner has. A name the owner lacks
      // removes nothing.
      for (const auto& cap : mock::persona_capability_list(mock::Persona::owner)) {
        if (std::find(without.begin(), without.end(), cap) == without.end()) a.capabilities.push_back(cap);
      }
      c.override_value(authzProvider, Authz::from(a));
    }
    c.override_value(stringsProvider,
                     app::testing::shared_dash_strings({{"settings",
                                                         {"packages/dashboard_settings/assets/i18n/en.json",
                                                          "packages/dashboard_settings/assets/i18n/ar.json"}}}));
    // Watching the translator rebuilds the words when the language changes; tests switch it while
    // a page is open.
    c.override_with(wordsProvider, [](Ref& ref) -> std::shared_ptr<Words> {
      return std::make_shared<TranslatorWords>(ref.watch(tProvider));
    });
    c.override_value(localeSinkProvider, LocaleSink([](const std::string&) {}));
    // Dates are written through the native calendar rules, as in the program.
    c.override_value(zoneRulesProvider, app::testing::native_rules());
    // The address is only noted and the answer is ready at once, so opening a link succeeds
    // without leaving the program.
    c.override_value(linkOpenerProvider, LinkOpener([this](const std::string& uri) {
                       opened.push_back(uri);
                       return Future<Done>::ready(Done{});
                     }));
    c.override_value(fileGatewayProvider, std::shared_ptr<FileGateway>(files));
    c.override_value(noticeSinkProvider, std::shared_ptr<NoticeSink>(notices));
    // Set after the overrides, so that anything this change reaches through the container is
    // already a fake.
    c.notifier(localeProvider).set(lang);
    // Runs what the setup queued, so a view opens on a settled world.
    clock.run_pending();
  }
};

// Keeps the workbook the exporter asks for (the native writer is not part of this test program).
using KeptWorkbooks = app::testing::StubWorkbooks;

// The world's exporter writes into a KeptWorkbooks and saves through the world's files.
inline std::shared_ptr<KeptWorkbooks> keep_workbooks(SettingsWorld& w, const std::string& lang = "en") {
  // The exporter's language is fixed here and does not follow the locale, so pass the world's own.
  // The returned pointer is shared with the exporter, which lets a test read the workbooks built.
  auto workbooks = std::make_shared<KeptWorkbooks>();
  const auto strings = w.container->read(stringsProvider);
  w.container->override_value(exporterProvider,
                              std::make_shared<DashExporter>(workbooks, w.files,
                                                             DashFormat(app::testing::native_rules(), lang, "UTC"),
                                                             Translator(strings, lang)));
  return workbooks;
}

// The shell's settings table as the frame gets it, and a location that follows navigation.
inline constexpr const char* kFakeShell = R"(
QtObject {
    id: fakeShell
    property string path: "%1"
    property var settingsGroups: [
        { labelKey: "settings.groupThisApp", entries: [
            { path: "/settings", titleKey: "settings.appearance", icon: "palette" },
            { path: "/settings/brand", titleKey: "settings.brand", icon: "image" },
            { path: "/settings/links", titleKey: "settings.linksPage", icon: "link-2" } ] },
        { labelKey: "settings.groupChannels", entries: [
            { path: "/settings/loyalty", titleKey: "nav.loyalty", icon: "star" },
            { path: "/settings/qr", titleKey: "nav.qr", icon: "qr-code" } ] }
    ]
    function replace(p) { path = p }
    function prefetch(p) { return true }
}
)";

class SettingsView : public app::testing::PageView {
 public:
  // The clock is captured by reference and run by the view's pumping, which is how queued answers
  // reach the page.
  explicit SettingsView(SettingsWorld& w)
      : PageView(w.container, [&w] { w.clock.run_pending(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_settings}) {}
  QQuickItem* open(const char* page, const char* path, int width = 1280, int height = 1400) {
    // The inner arg() puts the path into the shell, then the outer one fills both places in one
    // pass. The path lands inside a QML string, so it must hold no quote.
    const QByteArray body = QString("Item { anchors.fill: parent; %1 %2 { objectName: \"page\"; anchors.fill: parent; shell: fakeShell } }")
                                .arg(QString(kFakeShell).arg(path), page)
                                .toUtf8();
    return PageView::load(surface("import Palvo.Kit\nimport Palvo.Settings", QByteArray("DashOverlayMirroring {} ") + body),
                          width, height);
  }
  // For bodies open() cannot express, such as a page 500 wide in a window of 700.
  QQuickItem* load_qml(const QByteArray& qml, int width, int height, int turns) {
    return PageView::load(qml, width, height, turns);
  }
  template <typename T>
  T* model() {
    // Finds the first model of that type under the loaded root. It is null until the pane that
    // makes it has been opened, and the pointer dies with its page.
    return root ? root->findChild<T*>() : nullptr;
  }
};

inline QString shots_dir() {
  const QString dir = QStringLiteral(PALVO_SETTINGS_SHOTS);
  // mkpath also succeeds when the folder exists, so every screenshot can ask for it.
  QDir().mkpath(dir);
  return dir;
}

}  // namespace palvo::app::settings::testing
