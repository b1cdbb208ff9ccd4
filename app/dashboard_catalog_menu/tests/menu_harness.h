#pragma once
// A container with a scripted transport, fixed permissions, the area's real
// translation tables and a recording notice sink, for the menu's providers
// and view-models.

#include "palvo/app/catalog/menu_providers.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/testing/app/fakes.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace palvo::app::menu::testing {

// The notices the view-models report, as a signal a QSignalSpy can follow:
// noticed(kind, text) with kind a NoticeKind.
class NoticeRecorder final : public QObject, public NoticeSink {
  Q_OBJECT

 public:
  void notice(NoticeKind kind, const QString& text) override { emit noticed(static_cast<int>(kind), text); }

 signals:
  void noticed(int kind, const QString& text);
};
inline constexpr int kSuccess = static_cast<int>(NoticeKind::Success);
inline constexpr int kError = static_cast<int>(NoticeKind::Error);

// The language the harness's words are in; a test switches it.
class HarnessLanguage final : public Notifier<std::string> {
 public:
  std::string build(Ref&) override { return "en"; }
  void set(std::string language) { set_state(std::move(language)); }
};
inline NotifierProvider<HarnessLanguage> harnessLanguageProvider("harnessLanguage",
                                                                  [] { return std::make_shared<HarnessLanguage>(); });

// The core tables with the menu's, as the program loads them.
inline std::shared_ptr<const Strings> menu_strings() {
  static const std::shared_ptr<const Strings> strings =
      load_dash_strings(qt_asset_reader(), {{"catalog_menu", area_text_files("dashboard_catalog_menu")}});
  return strings;
}

// The menu's rights, and the stock read its recipes pick ingredients from.
inline const std::vector<std::string> kAllMenuCaps = {
    "menu.items.read",      "menu.items.create",      "menu.items.edit",      "menu.items.delete",
    "menu.categories.read", "menu.categories.create", "menu.categories.edit", "menu.categories.delete",
    "recipes.read",         "menu.addons.edit",       "inventory.read"};

struct MenuHarness {
  ManualClock clock;
  std::shared_ptr<Container> c = std::make_shared<Container>(clock, web_retry);
  std::shared_ptr<app::testing::ScriptedTransport> t = std::make_shared<app::testing::ScriptedTransport>();
  std::vector<std::vector<std::string>> invalidations;
  std::shared_ptr<NoticeRecorder> notices = std::make_shared<NoticeRecorder>();
  Subscription bus_sub;

  explicit MenuHarness(const std::vector<std::string>& caps = kAllMenuCaps) {
    c->override_value(transportProvider, std::shared_ptr<ApiTransport>(t));
    MyAuthz a;
    a.capabilities = caps;
    a.user_id = "u1";
    c->override_value(authzProvider, Authz::from(a));
    c->override_value(noticeSinkProvider, std::shared_ptr<NoticeSink>(notices));
    c->override_with(wordsProvider, [](Ref& ref) -> std::shared_ptr<Words> {
      return std::make_shared<TranslatorWords>(Translator(menu_strings(), ref.watch(harnessLanguageProvider)));
    });
    bus_sub = c->read(realtimeBusProvider)->invalidations().listen([this](const std::vector<std::string>& p) {
      invalidations.push_back(p);
    });
  }
  ~MenuHarness() { bus_sub.cancel(); }

  // The requests sent, as "METHOD path?query body".
  std::vector<std::string> sent() const {
    std::vector<std::string> out;
    for (const auto& r : t->sent) {
      std::string line = r.method + " " + r.path;
      std::string q;
      for (const auto& [k, v] : r.query) q += (q.empty() ? "?" : "&") + k + "=" + v.at(0);
      line += q;
      if (r.body) line += " " + json::write(*r.body);
      out.push_back(line);
    }
    return out;
  }
  // The writes sent (everything but GET), as sent() shows them.
  std::vector<std::string> writes() const {
    std::vector<std::string> out;
    for (const auto& line : sent()) {
      if (line.rfind("GET ", 0) != 0) out.push_back(line);
    }
    return out;
  }
  // Answers every read of `path` (up to `times`) with `body`, before the script.
  void serve(const std::string& path, const std::string& body, int times = 8) {
    for (int i = 0; i < times; ++i) t->answer_on(path, 200, body);
  }
  void settle() { clock.run_pending(); }
  void language(const std::string& l) { c->notifier(harnessLanguageProvider).set(l); }
};

inline ApiException server_error(const std::string& message = "Boom") {
  return ApiException(500, std::string("internal"), message);
}

}  // namespace palvo::app::menu::testing
