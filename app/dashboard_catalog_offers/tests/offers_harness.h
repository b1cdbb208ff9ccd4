#pragma once
// The offers screens over the real offers demo: a container whose transport
// is the demo server (seeded, with the core routes), the area's translation
// tables and the native time rules, and the page view that loads the area's
// QML offscreen.
#include "palvo/app/bridge/bridge.h"
#include "palvo/app/catalog_offers/offers_mocks.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"
#include "palvo/qml_register/palvo_dashboard_catalog_offers.h"
#include "palvo/testing/app/area_page_view.h"
#include "palvo/testing/app/area_world.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/testing/app/page_view.h"

#include <QDir>
#include <QObject>

#include <memory>
#include <string>
#include <vector>

namespace palvo::app::offers::testing {

// The notices a screen reports, kept in order as "kind:text".
class Notices final : public NoticeSink {
 public:
  void notice(NoticeKind kind, const QString& text) override {
    seen.push_back(std::to_string(static_cast<int>(kind)) + ":" + text.toStdString());
  }
  std::vector<std::string> seen;
};

struct OffersWorld : app::testing::AreaWorld {
  std::shared_ptr<Notices> notices = std::make_shared<Notices>();

  explicit OffersWorld(mock::Persona persona = mock::Persona::owner, const std::string& lang = "en")
      : AreaWorld(mock::register_catalog_offers_mocks,
                  {{"catalog_offers",
                    {"packages/dashboard_catalog_offers/assets/i18n/en.json",
                     "packages/dashboard_catalog_offers/assets/i18n/ar.json"}}},
                  persona) {
    container->override_value(noticeSinkProvider, std::shared_ptr<NoticeSink>(notices));
    start(lang);
  }
  void settle() {
    for (int i = 0; i < 4; ++i) clock.run_pending();
  }
};

class OffersView : public app::testing::AreaPageView {
 public:
  explicit OffersView(OffersWorld& w)
      : AreaPageView(w.container, [&w] { w.clock.run_pending(); }, palvo::qml::register_palvo_dashboard_catalog_offers,
                     "import Palvo.Offers") {}
  QQuickItem* load_page(const char* body, int width = 1280, int height = 900) { return load_body(body, width, height); }
};

inline QString shots_dir() {
  const QString dir = QStringLiteral(PALVO_OFFERS_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

}  // namespace palvo::app::offers::testing
