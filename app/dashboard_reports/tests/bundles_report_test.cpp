// The bundles report: rates on the wire and the order of picks, the
// view-model over the demo (combos and deals, the headline margin, the
// export, a combo's mix) and the page offscreen with screenshots.
#include "palvo/app/design/theme.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_reports.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/qml_harness.h"
#include "reports_world.h"
#include "staff_pool_bundles/bundles_model.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

TEST(BundleWords, RatesOnTheWireAndThePickOrder) {
  using O = std::optional<std::string>;
  EXPECT_DOUBLE_EQ(*rate_of_wire(O(" 0.1834 ")), 0.1834);
  EXPECT_FALSE(rate_of_wire(O("")).has_value());
  EXPECT_FALSE(rate_of_wire(O("abc")).has_value());
  EXPECT_FALSE(rate_of_wire(O("nan")).has_value());
  EXPECT_FALSE(rate_of_wire(std::nullopt).has_value());
  std::vector<api::MixPick> picks(3);
  picks[0].count = 5, picks[0].name = "a";
  picks[1].count = 9, picks[1].name = "b";
  picks[2].count = 5, picks[2].name = "c";
  merge_sort_picks(picks);
  EXPECT_EQ(picks[0].name + picks[1].name + picks[2].name, "bac");
}

TEST(BundlesModel, CombosDealsTheHeadlineAndTheExport) {
  ReportsWorld w;
  BundlesReportModel m;
  m.attach(w.container);
  w.clock.run_pending();
  EXPECT_EQ(m.kind(), "combo");
  ASSERT_FALSE(m.awaitingFirst());
  EXPECT_TRUE(m.failure().isEmpty());
  EXPECT_EQ(m.count(), 5);  // the suhoor box never sold
  // The brunch's shakshuka has no recipe: no headline margin.
  EXPECT_EQ(m.strip()[3].toMap().value("text").toString(), "—");
  bool floor_cost = false;
  for (int i = 0; i < m.rows()->count(); ++i) floor_cost |= m.rows()->get(i).value("cost").toString().startsWith("≥ ");
  EXPECT_TRUE(floor_cost);
  const ExcelConfig c = m.export_config();
  EXPECT_EQ(c.file_base_name.rfind("Palvo-Bundles-Combos-", 0), 0u);
  EXPECT_TRUE(c.sheets.front().totals);
  EXPECT_EQ(c.sheets.front().row_count(), 5u);

  m.setKind("deal");
  w.clock.run_pending();
  EXPECT_EQ(m.count(), 4);  // the juice trio never sold
  EXPECT_EQ(m.strip()[0].toMap().value("label").toString(), m.qtext("reports.bundles.col.applied"));

  m.setKind("combo");
  w.clock.run_pending();
  m.openMix(m.rows()->get(0).value("id").toString());
  w.clock.run_pending();
  EXPECT_FALSE(m.mixAwaiting());
  EXPECT_TRUE(m.mixFailure().isEmpty());
  ASSERT_GE(m.mixSlots().size(), 2);
  const QVariantList rows = m.mixSlots()[0].toMap().value("rows").toList();
  ASSERT_GE(rows.size(), 2);
  EXPECT_FALSE(m.mixTitle().isEmpty());
}

TEST(BundlesModel, TheKindIsRememberedAndForgottenInAnotherOrganisation) {
  ReportsWorld w;
  {
    BundlesReportModel m;
    m.attach(w.container);
    m.setKind("deal");
    w.clock.run_pending();
  }
  BundlesReportModel again;
  again.attach(w.container);
  w.clock.run_pending();
  EXPECT_EQ(again.kind(), "deal");
  again.setOrgId("another-org");
  w.clock.run_pending();
  EXPECT_EQ(again.kind(), "combo");
}

class BundlesView : public app::testing::PageView {
 public:
  explicit BundlesView(ReportsWorld& w)
      : PageView(w.container, [&w] { w.clock.run_pending(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_reports}) {}
  QQuickItem* load() {
    return PageView::load(surface("import Palvo.Reports", "BundlesReportPage { anchors.fill: parent }"), 1280, 900, 8);
  }
};

bool bundle_shown(QQuickItem* item) { return item && item->isVisible() && item->height() > 0; }

TEST(BundlesPage, CombosDealsAndTheMixWithScreenshots) {
  const QString dir = QStringLiteral(PALVO_REPORTS_SHOTS);
  QDir().mkpath(dir);
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      ReportsWorld w(lang);
      BundlesView view(w);
      ASSERT_TRUE(view.load());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      EXPECT_TRUE(bundle_shown(view.find("bundlesTable")));
      view.harness.save_png(dir + QStringLiteral("/bundles-combos-%1-%2.png").arg(dark ? "dark" : "light", lang));
      auto* model = view.find("bundlesReportPage")->property("model").value<QObject*>();
      ASSERT_NE(model, nullptr);
      const QString first = qobject_cast<BundlesReportModel*>(model)->rows()->get(0).value("id").toString();
      QMetaObject::invokeMethod(view.find("bundlesReportPage"), "openMix", Q_ARG(QVariant, first));
      view.pump(12);
      view.harness.save_png(dir + QStringLiteral("/bundles-mix-%1-%2.png").arg(dark ? "dark" : "light", lang));
      view.find("bundlesReportPage")->setProperty("kind", QStringLiteral("deal"));
      view.pump(8);
      view.harness.save_png(dir + QStringLiteral("/bundles-deals-%1-%2.png").arg(dark ? "dark" : "light", lang));
      EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
    }
  }
}

}  // namespace
}  // namespace palvo::app::reports
