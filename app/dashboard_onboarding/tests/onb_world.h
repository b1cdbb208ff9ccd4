#pragma once
// A container over the real demo handlers (every area's, as the demo service
// serves them: the onboarding status, the menu, the setup and the inventory
// among them) signed in as the administrator of an organisation that is still
// onboarding, with every area's openers (the steps open the menu's and the
// administration's dialogs through them), the tables of the areas it shows and
// a sink that keeps the toasts; and the view that loads the page offscreen over it.

#include "palvo/app/bridge/bridge.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/demo_modules.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"
#include "palvo/testing/app/every_area.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/app/shared_strings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QVariant>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace palvo::app::onboarding::testing {

// The toasts the screens raise, in order.
class SeenNotices final : public NoticeSink {
 public:
  void notice(NoticeKind kind, const QString& text) override { seen.emplace_back(kind, text); }
  size_t count(NoticeKind kind) const {
    return static_cast<size_t>(std::count_if(seen.begin(), seen.end(), [&](const auto& n) { return n.first == kind; }));
  }
  std::vector<std::pair<NoticeKind, QString>> seen;
};

// Hands every request on to the demo server and keeps its method and path.
class SentRequests final : public ApiTransport {
 public:
  explicit SentRequests(std::shared_ptr<ApiTransport> inner) : inner_(std::move(inner)) {}
  Future<ApiResponse> send(const ApiRequest& request) override {
    sent.emplace_back(request.method, request.path);
    bodies.push_back(request.body ? json::write(*request.body) : std::string());
    return inner_->send(request);
  }
  Stream<std::string> stream(const ApiRequest& request) override { return inner_->stream(request); }
  size_t count(const std::string& method, const std::string& path) const {
    return static_cast<size_t>(std::count(sent.begin(), sent.end(), std::make_pair(method, path)));
  }
  // The body of the last request with this method and path ("" when none).
  std::string last_body(const std::string& method, const std::string& path) const {
    for (size_t i = sent.size(); i-- > 0;) {
      if (sent[i] == std::make_pair(method, path)) return bodies[i];
    }
    return {};
  }
  std::vector<std::pair<std::string, std::string>> sent;
  std::vector<std::string> bodies;

 private:
  std::shared_ptr<ApiTransport> inner_;
};

// A picker that answers the given file once.
class OnePicture final : public FileGateway {
 public:
  std::optional<PickedFile> next;
  Future<std::optional<std::string>> save_bytes(const QByteArray&, const std::string&, const std::string&) override {
    return Future<std::optional<std::string>>::ready(std::nullopt);
  }
  Future<std::optional<PickedFile>> pick_file(const std::vector<std::string>&) override {
    auto out = next;
    next.reset();
    return Future<std::optional<PickedFile>>::ready(out);
  }
  Future<std::optional<PickedFile>> pick_image() override { return pick_file({}); }
};

// The arguments of an invokable, as QML passes them.
inline QGenericArgument qml_arg(const QString& v) { return Q_ARG(QString, v); }
inline QGenericArgument qml_arg(const int& v) { return Q_ARG(int, v); }
inline QGenericArgument qml_arg(const QStringList& v) { return Q_ARG(QStringList, v); }
inline QGenericArgument qml_arg(const QVariantList& v) { return Q_ARG(QVariantList, v); }

// Another area's model (the menu's item dialog and its recipe editor), reached
// only as its QML reaches it: by its properties and invokables.
class QmlDriven {
 public:
  explicit QmlDriven(QObject* object = nullptr) : o_(object) {}
  QObject* object() const { return o_; }
  explicit operator bool() const { return o_ != nullptr; }
  QVariant get(const char* property) const { return o_->property(property); }
  void set(const char* property, const QVariant& value) const {
    if (!o_->setProperty(property, value)) ADD_FAILURE() << "no property " << property;
  }
  template <typename... A>
  void call(const char* method, const A&... args) const {
    if (!QMetaObject::invokeMethod(o_, method, Qt::DirectConnection, qml_arg(args)...))
      ADD_FAILURE() << "no invokable " << method;
  }

  // The item dialog's size rows (maps of key, label, priceText, labelError, priceError).
  QVariantList sizes() const { return get("sizes").toList(); }
  int size_key(int row) const { return sizes().at(row).toMap().value("key").toInt(); }
  QString price_error(int row) const { return sizes().at(row).toMap().value("priceError").toString(); }

  // The recipe editor's sections (one a size, each with its lines) and the lines of them all.
  QVariantList sections() const { return get("sections").toList(); }
  QVariantList lines() const {
    QVariantList out;
    for (const auto& s : sections()) out += s.toMap().value("rows").toList();
    return out;
  }
  // The n-th line of a size: its id.
  int line_of(const QString& size, int n) const {
    for (const auto& s : sections()) {
      if (s.toMap().value("label").toString() == size) return s.toMap().value("rows").toList().at(n).toMap().value("id").toInt();
    }
    ADD_FAILURE() << "no section " << size.toStdString();
    return -1;
  }

 private:
  QObject* o_;
};

// The model of that type a loaded dialog holds (the first found).
inline QObject* held_model(QObject* dialog, const char* type) {
  const QByteArray name = QByteArray("::") + type;
  for (QObject* o : dialog->findChildren<QObject*>()) {
    if (QByteArray(o->metaObject()->className()).endsWith(name)) return o;
  }
  return nullptr;
}

// The administrator of the second demo organisation, which has not finished onboarding.
inline constexpr mock::Persona kNewOrgAdmin = mock::Persona::kelmoOnly;

struct OnbWorld {
  ManualClock clock;
  std::shared_ptr<Container> container = std::make_shared<Container>(clock, web_retry);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, kNewOrgAdmin);
  std::shared_ptr<app::testing::FakeGateway> gateway = std::make_shared<app::testing::FakeGateway>();
  std::shared_ptr<SeenNotices> notices = std::make_shared<SeenNotices>();
  std::shared_ptr<SentRequests> requests = std::make_shared<SentRequests>(server);
  std::shared_ptr<OnePicture> files = std::make_shared<OnePicture>();
  std::string org = mock::SeedIds::bakehouse_org();

  explicit OnbWorld(const std::string& lang = "en", mock::Persona persona = kNewOrgAdmin) {
    // The recipe costs and the group prices are the native rules'.
    if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
    server->persona = persona;
    mock::register_core_mocks(*server, *db);
    mock::register_demo_modules(*server, *db);
    SessionInfo s;
    s.user.id = mock::persona_user_id(persona);
    s.user.name = "Admin";
    s.user.role = mock::persona_role(persona);
    s.user.org_id = mock::persona_org_id(persona).value_or(org);
    gateway->stored = s;
    Container& c = *container;
    c.override_value(sessionGatewayProvider, std::shared_ptr<SessionGateway>(gateway));
    c.override_value(preferencesProvider,
                     std::shared_ptr<PreferencesGateway>(std::make_shared<app::testing::MemoryPreferences>()));
    c.override_value(offlineCacheProvider, std::shared_ptr<port::OfflineCache>());
    c.override_value(transportProvider, std::shared_ptr<ApiTransport>(requests));
    MyAuthz a;
    a.user_id = mock::persona_user_id(persona);
    a.capabilities = mock::persona_capability_list(persona);
    c.override_value(authzProvider, Authz::from(a));
    c.override_value(stringsProvider,
                     app::testing::shared_dash_strings({{"admin", area_text_files("dashboard_admin")},
                                                        {"catalog_menu", area_text_files("dashboard_catalog_menu")},
                                                        {"onboarding", area_text_files("dashboard_onboarding")}}));
    c.override_with(wordsProvider, [](Ref& ref) -> std::shared_ptr<Words> {
      return std::make_shared<TranslatorWords>(ref.watch(tProvider));
    });
    c.override_value(localeSinkProvider, LocaleSink([](const std::string&) {}));
    c.override_value(zoneRulesProvider, app::testing::native_rules());
    c.override_value(fileGatewayProvider, std::shared_ptr<FileGateway>(files));
    c.override_value(noticeSinkProvider, std::shared_ptr<NoticeSink>(notices));
    app::testing::install_every_area(c);
    c.notifier(localeProvider).set(lang);
    settle();
  }

  template <typename M>
  std::unique_ptr<M> make() {
    auto m = std::make_unique<M>();
    m->setOrgId(QString::fromStdString(org));
    m->attach(container);
    settle();
    return m;
  }
  // A model another area's QML declares, made by its QML name as that QML
  // makes it, and attached here.
  std::unique_ptr<QObject> make_qml(const char* module, const char* type) {
    // One engine for the whole run (a model it made may outlive the world of
    // its test), owned by the application object, so it goes with it at the
    // end of main() and the leak check at exit finds nothing of it left.
    static QQmlEngine* engine = [] {
      app::testing::register_every_area_qml();
      auto* e = new QQmlEngine(QCoreApplication::instance());
      e->addImportPath(QStringLiteral("qrc:/qt/qml"));
      return e;
    }();
    QQmlComponent component(engine);
    component.setData(QByteArray("import ") + module + "\n" + type + " {}\n", QUrl());
    std::unique_ptr<QObject> m(component.create());
    if (!m) {
      ADD_FAILURE() << type << ": " << component.errorString().toStdString();
      return m;
    }
    auto* screen = qobject_cast<ScreenModel*>(m.get());
    if (!screen) {
      ADD_FAILURE() << type << " is not a screen model";
      return m;
    }
    screen->setOrgId(QString::fromStdString(org));
    screen->attach(container);
    settle();
    return m;
  }
  // The words a key stands for in the world's language ("" for no key).
  QString said(const std::string& key) const {
    if (key.empty()) return {};
    auto words = container->read(wordsProvider);
    EXPECT_TRUE(words->exists(key)) << key;
    return QString::fromStdString(words->text(key, ""));
  }
  void settle() {
    for (int i = 0; i < 8; ++i) clock.run_pending();
  }
  // The rows of a demo table that belong to the organisation.
  std::vector<mock::Row> rows(const std::string& table) const {
    std::vector<mock::Row> out;
    if (!db->has_table(table)) return out;
    for (const auto& r : db->table(table).view()) {
      if (mock::text_of(r, "org_id") == std::optional<std::string>(org)) out.push_back(r);
    }
    return out;
  }
};

class OnbView : public app::testing::PageView {
 public:
  explicit OnbView(OnbWorld& w)
      : PageView(w.container, [&w] { w.clock.run_pending(); }, {app::testing::register_every_area_qml}) {}
  QQuickItem* open(int width = 1280, int height = 1000) {
    return PageView::load(surface("import Palvo.Kit\nimport Palvo.Onboarding",
                                  "DashOverlayMirroring {} OnboardingPage { anchors.fill: parent }"),
                          width, height);
  }
};

inline QString shots_dir() {
  const QString dir = QStringLiteral(PALVO_ONB_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

}  // namespace palvo::app::onboarding::testing
