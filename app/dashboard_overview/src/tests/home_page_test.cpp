// The home page loaded offscreen over the overview demo: every card shows
// the demo's figures, a branch adds its open tills, and screenshots of the
// page in both themes and both languages are saved for a person to look at.
#include "home_model.h"
#include "palvo/app/design/theme.h"
#include "palvo/app/design/typography.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/overview/overview_mocks.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_overview.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/qml_harness.h"
#include "palvo/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>
#include <optional>

namespace palvo::app::overview {
namespace {

// The demo's "now": 2026-10-08 07:00 UTC.
constexpr int64_t kDemoNow = 1'791'442'800'000;

// The demo behind the page: a mock server over its own database, set as the container's transport.
// Each instance has its own data, so a handler replaced in one test does not reach another.
struct HomeWorld {
  ManualClock clock{kDemoNow};
  std::shared_ptr<Container> container = std::make_shared<Container>(clock);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);
  std::shared_ptr<app::testing::FakeGateway> gateway = std::make_shared<app::testing::FakeGateway>();

  // The handlers are registered before the clock runs at the end, because that run may already
  // send requests. The session is stored first for the same reason.
  explicit HomeWorld(const std::string& lang = "en") {
    mock::register_core_mocks(*server, *db);
    mock::register_overview_mocks(*server, *db);
    SessionInfo s;
    s.user.id = mock::SeedIds::owner();
    s.user.name = "Nour";
    s.user.role = "org_admin";
    // The organisation has to be one the demo's data knows, since the reads are made for the
    // organisation of the signed-in user.
    s.user.org_id = mock::SeedIds::cafe_org();
    gateway->stored = s;
    Container& c = *container;
    c.override_value(sessionGatewayProvider, std::shared_ptr<SessionGateway>(gateway));
    c.override_value(preferencesProvider,
                     std::shared_ptr<PreferencesGateway>(std::make_shared<app::testing::MemoryPreferences>()));
    c.override_value(offlineCacheProvider, std::shared_ptr<port::OfflineCache>());
    c.override_value(transportProvider, std::shared_ptr<ApiTransport>(server));
    // Real texts in both languages are loaded here because the page is drawn and its screenshots
    // are read by people.
    c.override_value(stringsProvider,
                     std::shared_ptr<const Strings>(load_dash_strings(
                         qt_asset_reader(), {{"overview",
                                              {"packages/dashboard_overview/assets/i18n/en.json",
                                               "packages/dashboard_overview/assets/i18n/ar.json"}}})));
    // The sink does nothing, so setting a language in a test has no effect outside the container.
    c.override_value(localeSinkProvider, LocaleSink([](const std::string&) {}));
    c.override_value(zoneRulesProvider, app::testing::native_rules());
    c.notifier(localeProvider).set(lang);
    clock.run_pending();
  }
};

// The home page as the shell shows it.
class HomeView : public app::testing::PageView {
 public:
  // The pump callback holds a reference to the world, so the HomeWorld must outlive the view. The
  // tests declare it first, and it is then destroyed last.
  explicit HomeView(HomeWorld& w)
      : PageView(w.container, [&w] { w.clock.run_pending(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_overview}) {}
  // The default width is above the 1024 px at which the trend and the payment mix stand side by
  // side; tests of the narrow layout pass their own width.
  QQuickItem* load(int width = 1280, int height = 2400) {
    return PageView::load(surface("import Palvo.Overview", "DashHomePage { anchors.fill: parent }"), width, height,
                          8);
  }
  void pump() { PageView::pump(8); }
  // The model is looked up among the children of the page object, so the result is null until the
  // page is loaded and is valid only while the page lives.
  HomeModel* model() {
    QQuickItem* page = find("homePage");
    return page ? page->findChild<HomeModel*>() : nullptr;
  }
};

// PALVO_HOME_SHOTS has to be a string literal given by the build. The folder is made on demand, so
// saving does not depend on an earlier run.
QString shots_dir() {
  const QString dir = QStringLiteral(PALVO_HOME_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

// Zero height counts as hidden, because a card can collapse without being made invisible. A
// missing item counts as hidden too, so a misspelt name would satisfy a check that something is
// not shown.
bool shown(QQuickItem* item) {
  return item && item->isVisible() && item->height() > 0;
}

TEST(HomePage, EveryCardShowsTheDemoFiguresAndABranchAddsItsTills) {
  HomeWorld w;
  HomeView view(w);
  ASSERT_TRUE(view.load());
  EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
  HomeModel* home = view.model();
  ASSERT_TRUE(home);
  EXPECT_GT(home->revenue(), 0);
  EXPECT_TRUE(shown(view.find("homeNudge")));
  EXPECT_TRUE(shown(view.find("homeTrendChart")));
  EXPECT_TRUE(shown(view.find("homePaymentDonut")));
  EXPECT_TRUE(shown(view.find("homeMarginFigure")));
  EXPECT_TRUE(shown(view.find("homeDeliveryStrip")));
  EXPECT_FALSE(shown(view.find("homeOpenTills")));  // organisation scope
  EXPECT_FALSE(home->margin().value("failed").toBool());
  EXPECT_FALSE(home->delivery().value("failed").toBool());

  // Side by side from 1024 px: the trend takes two thirds, both cards level.
  QQuickItem* row = view.find("homeTrendRow");
  ASSERT_TRUE(shown(row));
  QQuickItem* trend = view.find("homeRevenueTrend");
  QQuickItem* mix = view.find("homePaymentMix");
  ASSERT_TRUE(trend && mix);
  // Widths may be off by a pixel after rounding, while the heights must match exactly.
  EXPECT_NEAR(trend->width(), 2 * mix->width(), 1.0);
  EXPECT_EQ(trend->height(), mix->height());

  // A channel far below the largest, or one that took nothing, still shows a bar of 2 % of it.
  const double max = home->delivery().value("maxRevenue").toDouble();
  for (const QVariant& ch : home->delivery().value("channels").toList()) {
    const QVariantMap m = ch.toMap();
    QQuickItem* share = view.find("deliveryShare-" + m.value("channel").toString());
    ASSERT_TRUE(share);
    EXPECT_DOUBLE_EQ(share->property("max").toDouble(), max);
    // The drawn value is lifted, not the revenue in the model. With a largest channel of 9900 the
    // floor is 198, so a channel with 100 draws as 198.
    EXPECT_DOUBLE_EQ(share->property("value").toDouble(), std::max(m.value("revenue").toDouble(), 0.02 * max));
  }

  w.container->notifier(scopeProvider).set_branch(mock::SeedIds::zamalek());
  view.pump();
  EXPECT_TRUE(shown(view.find("homeOpenTills")));
  // The strip is visible and its read has been answered, so this is not merely a loading state.
  EXPECT_FALSE(home->tills().value("awaiting").toBool());

  // Dismissed, the nudge goes.
  QMetaObject::invokeMethod(view.find("homeNudgeDismiss"), "clicked");
  view.pump();
  EXPECT_FALSE(shown(view.find("homeNudge")));
}

TEST(HomePage, NarrowWindowsStackTheTrendAboveThePaymentMix) {
  HomeWorld w;
  HomeView view(w);
  // One pixel below the width where the two cards stand side by side, so the test sits right on
  // the edge of the rule.
  ASSERT_TRUE(view.load(1023, 2400));
  EXPECT_FALSE(shown(view.find("homeTrendRow")));
  QQuickItem* trend = view.find("homeRevenueTrend");
  QQuickItem* mix = view.find("homePaymentMix");
  ASSERT_TRUE(trend && mix);
  // Positions are compared in scene coordinates, since each item's own y is relative to its
  // parent.
  EXPECT_LT(trend->mapToScene(QPointF()).y(), mix->mapToScene(QPointF()).y());
}

// A bar shows a share of the best: a small share, and a branch or a channel
// that took nothing, keeps a stub of 2 % in sight.
TEST(HomePage, EveryShareKeepsAStubOfTwoPercentInSight) {
  struct Case {
    const char* id;
    int64_t revenue;
    double bar;
  };
  // Bars are on a scale of 0 to 100 against the best. 1000 of 500000 is 0.2 and is lifted to 2,
  // 250000 gives 50, and no revenue at all still gives 2.
  const std::vector<Case> cases = {{"best", 500000, 100}, {"small", 1000, 2}, {"half", 250000, 50}, {"none", 0, 2}};
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      SCOPED_TRACE(std::string(lang) + (dark ? " dark" : " light"));
      HomeWorld w(lang);
      // This handler answers the comparison in place of the demo's own, and is set before the page
      // loads. It holds the cases by reference, which works because they are declared outside both
      // loops and outlive each world.
      w.server->on("GET", "/reports/orgs/{org_id}/comparison", [&cases](mock::MockRequest&) {
        api::OrgComparisonReport report;
        for (const Case& c : cases) {
          api::BranchComparison b;
          b.branch_id = c.id;
          b.branch_name = std::string("Branch ") + c.id;
          b.total_revenue = c.revenue;
          // One order for each 10000 of revenue, but at least one where there was any: 1000 gives
          // 1, 500000 gives 50, and a branch without revenue has none.
          b.total_orders = c.revenue > 0 ? std::max<int64_t>(1, c.revenue / 10000) : 0;
          report.branches.push_back(b);
        }
        return mock::MockResponse::ok(report.to_json());
      });
      HomeView view(w);
      ASSERT_TRUE(view.load(1280, 2600));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      for (const Case& c : cases) {
        QQuickItem* bar = view.find(QStringLiteral("homeBranchBar-%1").arg(c.id));
        ASSERT_TRUE(bar) << c.id;
        EXPECT_DOUBLE_EQ(bar->property("value").toDouble(), c.bar) << c.id;
        QQuickItem* fill = palvo::testing::find_item(bar, QStringLiteral("progressFill"));
        ASSERT_TRUE(fill) << c.id;
        // Checks the drawn width as well as the property: a value of 50 must fill half the bar,
        // with half a pixel allowed for rounding.
        EXPECT_NEAR(fill->width(), bar->width() * c.bar / 100, 0.5) << c.id;
      }
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/home-bars-" + tag + ".png"));
      // Zamalek sold nothing in the mall: that channel keeps its stub too.
      w.container->notifier(scopeProvider).set_branch(mock::SeedIds::zamalek());
      view.pump();
      const QVariantMap delivery = view.model()->delivery();
      ASSERT_EQ(delivery.value("channels").toList().size(), 2);
      for (const QVariant& ch : delivery.value("channels").toList()) {
        const QVariantMap m = ch.toMap();
        QQuickItem* share = view.find("deliveryShare-" + m.value("channel").toString());
        ASSERT_TRUE(share);
        EXPECT_DOUBLE_EQ(share->property("value").toDouble(),
                         std::max(m.value("revenue").toDouble(), 0.02 * delivery.value("maxRevenue").toDouble()))
            << m.value("channel").toString().toStdString();
      }
    }
  }
}

// Every legend line's share sits in one column; on a narrow card the amount
// goes under the name and is scaled down rather than cut.
TEST(HomePage, PaymentLegendSharesLineUpAndNarrowAmountsFit) {
  // One width on each side of the compact layout, which is expected below 400.
  for (const int width : {1280, 330}) {
    HomeWorld w;
    HomeView view(w);
    ASSERT_TRUE(view.load(width, 3600));
    QQuickItem* mix = view.find("homePaymentMix");
    ASSERT_TRUE(mix);
    QList<QQuickItem*> lines;
    // Walks the visual tree depth first and collects the visible legend lines. It is a
    // std::function because it has to call itself by name.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (item->objectName() == "homePaymentLine" && item->isVisible()) lines.push_back(item);
      for (const auto children = item->childItems(); QQuickItem* child : children) walk(child);
    };
    walk(mix);
    ASSERT_GE(lines.size(), 2) << width;
    // Holds the right edge of the line before; the first line has nothing to compare with and only
    // sets it.
    std::optional<double> share_right;
    for (QQuickItem* line : lines) {
      const bool compact = line->property("compact").toBool();
      EXPECT_EQ(compact, width < 400) << width;
      QQuickItem* amount = nullptr;
      QQuickItem* label = nullptr;
      for (const auto children = line->childItems(); QQuickItem* c : children) {
        if (c->objectName() == "homePaymentAmount") amount = c;
        if (c->objectName() == "homePaymentLabel") label = c;
      }
      ASSERT_TRUE(amount && label);
      // The amount keeps one whole line inside the card.
      EXPECT_LE(amount->property("contentWidth").toDouble(), amount->width() + 0.5) << width;
      EXPECT_GE(amount->mapToItem(line, QPointF()).x(), 0) << width;
      if (compact) {
        EXPECT_GT(amount->y(), label->y()) << "under the name";
      }
      QQuickItem* share = nullptr;
      // The share has no object name to look for, so it is found by the percent sign in its text
      // among the children that are neither amount nor label.
      for (const auto children = line->childItems(); QQuickItem* c : children) {
        if (c != amount && c != label && c->property("text").toString().contains('%')) share = c;
      }
      ASSERT_TRUE(share);
      // A fixed width keeps the column in line whatever the number of digits in the share.
      EXPECT_EQ(share->width(), 44);
      const double right = share->mapToScene(QPointF(share->width(), 0)).x();
      if (share_right) {
        EXPECT_NEAR(right, *share_right, 0.5);
      }
      share_right = right;
    }
  }
}

TEST(HomePage, ScreenshotsInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      HomeWorld w(lang);
      // The branch is chosen before the view is built, so the open tills are part of the page in
      // these pictures.
      w.container->notifier(scopeProvider).set_branch(mock::SeedIds::zamalek());
      HomeView view(w);
      ASSERT_TRUE(view.load(1280, 2600));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      // The branch bars follow the theme switch (a dark fill on a dark card
      // cannot be seen), and every bar's track has one length whatever the
      // width of its revenue.
      {
        std::vector<QQuickItem*> fills;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* it) {
          if (it->objectName() == QStringLiteral("progressFill")) fills.push_back(it);
          for (const auto children = it->childItems(); QQuickItem* c : children) walk(c);
        };
        QQuickItem* card = view.find("homeBranchPerformance");
        ASSERT_TRUE(card);
        walk(card);
        // At least two bars are needed, or comparing their tracks would prove nothing.
        ASSERT_GE(fills.size(), 2u) << lang;
        for (QQuickItem* fill : fills) {
          // The theme was switched after loading, so a colour read only once at load would fail
          // here in the dark round.
          EXPECT_EQ(fill->property("color").value<QColor>(), view.theme()->primary()) << lang << (dark ? " dark" : " light");
          // The fill's parent is the track. The fills differ with revenue, so it is the tracks
          // that are compared.
          EXPECT_NEAR(fill->parentItem()->width(), fills.front()->parentItem()->width(), 0.5) << lang;
        }
      }
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/home-" + tag + ".png"));
    }
  }
  HomeWorld w;
  HomeView view(w);
  // At this width the cards stack, so the window is taller than for the wide pictures to take in
  // more of the page.
  ASSERT_TRUE(view.load(700, 3600));
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/home-narrow-light-en.png"));
}

}  // namespace
}  // namespace palvo::app::overview
