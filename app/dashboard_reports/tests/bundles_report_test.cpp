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
#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/gateways.h"
#include "palvo/testing/app/kept_files.h"
#include "palvo/app/i18n/locale.h"
#include "shared/report_notices.h"
#include "palvo/app/services/brand.h"
#include "shared/report_export.h"
#include "staff_pool_bundles/bundles_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QDir>
#include <QFont>
#include <QQuickItem>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

// An absent, empty, non-numeric or "nan" text gives no rate at all, so a caller can tell a missing
// rate from a rate of zero. Blanks around a number do no harm: " 0.1834 " reads as 0.1834.
TEST(BundleWords, RatesOnTheWireAndThePickOrder) {
  using O = std::optional<std::string>;
  EXPECT_DOUBLE_EQ(*rate_of_wire(O(" 0.1834 ")), 0.1834);
  EXPECT_FALSE(rate_of_wire(O("")).has_value());
  EXPECT_FALSE(rate_of_wire(O("abc")).has_value());
  // Common number parsers accept "nan" as a number, so it has to be refused on purpose; a NaN let
  // through would compare false with every figure.
  EXPECT_FALSE(rate_of_wire(O("nan")).has_value());
  EXPECT_FALSE(rate_of_wire(std::nullopt).has_value());
  std::vector<api::MixPick> picks(3);
  picks[0].count = 5, picks[0].name = "a";
  picks[1].count = 9, picks[1].name = "b";
  picks[2].count = 5, picks[2].name = "c";
  // Sorted in place, largest count first: 5, 9, 5 becomes b, a, c. The tie between a and c ends
  // both in input order and in name order, so this case holds under either rule.
  merge_sort_picks(picks);
  EXPECT_EQ(picks[0].name + picks[1].name + picks[2].name, "bac");
}

// One model is taken through combos, deals and back. Each change is followed by run_pending,
// because the answers arrive as pending work on the clock and the rows read before it would still
// be the earlier ones.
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
  // One row whose cost begins with the "at least" sign is enough; which row it is stays open, so
  // the demo's order may change.
  bool floor_cost = false;
  for (int i = 0; i < m.rows()->count(); ++i) floor_cost |= m.rows()->get(i).value("cost").toString().startsWith("≥ ");
  EXPECT_TRUE(floor_cost);
  const ExcelConfig c = m.export_config();
  // rfind with position 0 can match only at the start, so this is a prefix check; the rest of the
  // name is left open.
  EXPECT_EQ(c.file_base_name.rfind("Palvo-Bundles-Combos-", 0), 0u);
  EXPECT_TRUE(c.sheets.front().totals);
  EXPECT_EQ(c.sheets.front().row_count(), 5u);

  m.setKind("deal");
  w.clock.run_pending();
  EXPECT_EQ(m.count(), 4);  // the juice trio never sold
  // The first tile changes its label with the kind. It is compared through qtext, so a new wording
  // of the text does not break the test.
  EXPECT_EQ(m.strip()[0].toMap().value("label").toString(), m.qtext("reports.bundles.col.applied"));

  // The id handed to openMix below comes from row 0, so the list must hold combos again, and have
  // been read, before that row is taken.
  m.setKind("combo");
  w.clock.run_pending();
  m.openMix(m.rows()->get(0).value("id").toString());
  w.clock.run_pending();
  EXPECT_FALSE(m.mixAwaiting());
  EXPECT_TRUE(m.mixFailure().isEmpty());
  // Asserted, not only expected, since the next line indexes the first slot.
  ASSERT_GE(m.mixSlots().size(), 2);
  const QVariantList rows = m.mixSlots()[0].toMap().value("rows").toList();
  ASSERT_GE(rows.size(), 2);
  EXPECT_FALSE(m.mixTitle().isEmpty());
}

// A failed mix keeps its error block while it is read again, busy, and not the
// placeholder: the dialog's retry shows that it was pressed.
TEST(BundlesModel, AFailedMixStaysToldWhileItsRetryRuns) {
  ReportsWorld w;
  // Only the mix route fails. The list itself still loads, which gives the row whose mix is
  // opened.
  w.server->on("GET", api::reports_paths::combo_mix_route,
               [](mock::MockRequest&) { return mock::MockResponse::error(500, "Internal error"); });
  BundlesReportModel m;
  m.attach(w.container);
  w.clock.run_pending();
  ASSERT_GT(m.rows()->count(), 0);
  m.openMix(m.rows()->get(0).value("id").toString());
  // One pass can queue further work, so several are run before the failure is read.
  for (int i = 0; i < 8; ++i) w.clock.run_pending();
  ASSERT_FALSE(m.mixFailure().isEmpty());
  EXPECT_FALSE(m.mixAwaiting());
  EXPECT_FALSE(m.mixRetrying());
  // Every state the dialog is told while the retry runs: the error block, busy
  // until the answer, and never the loading placeholder in its place.
  std::vector<std::pair<bool, bool>> told;  // (retrying, awaiting)
  // Connected only after the first failure has settled, so told holds the states of the retry
  // alone. The failure text is checked at every signal, not just at the end.
  QObject::connect(&m, &BundlesReportModel::mixChanged, [&] {
    told.emplace_back(m.mixRetrying(), m.mixAwaiting());
    EXPECT_FALSE(m.mixFailure().isEmpty());
  });
  m.retryMix();
  for (int i = 0; i < 8; ++i) w.clock.run_pending();
  // Two entries at least, so that front and back are different moments: the first must be busy,
  // the last at rest.
  ASSERT_GE(told.size(), 2u);
  EXPECT_EQ(told.front(), std::make_pair(true, false));
  EXPECT_EQ(told.back(), std::make_pair(false, false));
  // The route still answers 500, so the retry ends in the same error block.
  EXPECT_FALSE(m.mixFailure().isEmpty());
}

// What a page's exports tell the user, busy notices kept.
class ExportNotices final : public ReportNotices {
 public:
  // One entry per call, in call order. The id is what ties a settle or a withdraw to the begin it
  // belongs to.
  struct Seen {
    std::string what;  // "begin", "settle", "keep", "withdraw"
    NoticeKind kind = NoticeKind::Info;
    std::string text;
    int id = -1;
  };
  std::vector<Seen> seen;
  int begin(const QString& text) override {
    // The entry takes next before the return raises it, so the recorded id is the one the caller
    // receives.
    seen.push_back({"begin", NoticeKind::Info, text.toStdString(), next});
    return next++;
  }
  void settle(int id, NoticeKind kind, const QString& text) override {
    // Records the id the caller passes, not a new one, so a test can compare it with that of
    // begin.
    seen.push_back({"settle", kind, text.toStdString(), id});
  }
  int keep(NoticeKind kind, const QString& text) override {
    seen.push_back({"keep", kind, text.toStdString(), next});
    return next++;
  }
  void withdraw(int id) override { seen.push_back({"withdraw", NoticeKind::Info, "", id}); }

 private:
  // Starting at 7 keeps a real id apart from zero and from the -1 that Seen has by default.
  int next = 7;
};

using ExportWorkbooks = app::testing::StubWorkbooks;
using ExportFiles = app::testing::KeptFiles;

// A workbook export shows one busy notice that turns into the outcome (with
// the organisation's logo in the workbook), a cancelled save takes it back,
// and a failure reads "Export failed"; an empty workbook is refused before
// any notice or dialog. The page's busy flag follows the export.
TEST(ReportExports, AWorkbookShowsOneBusyNoticeThatBecomesItsOutcome) {
  ReportsWorld w;
  auto notices = std::make_shared<ExportNotices>();
  auto workbooks = std::make_shared<ExportWorkbooks>();
  auto files = std::make_shared<ExportFiles>();
  // Set before the model is attached, so the model meets the recorder from its first read. The
  // test keeps its own pointer to the concrete type to look at seen.
  w.container->override_value(reportNoticesProvider, std::shared_ptr<ReportNotices>(notices));
  w.container->override_value(exporterProvider,
                              std::make_shared<DashExporter>(workbooks, files, w.container->read(formatProvider),
                                                             w.container->read(tProvider)));
  w.server->on("GET", "/public/orgs/brand", [](mock::MockRequest&) {
    Json b = Json::object();
    b.add("accent_color", "#0D6273").add("background_color", "#FFFFFF").add("foreground_color", "#111111");
    b.add("custom_branding", true).add("logo_is_mark", false).add("logo_url", "https://cdn.example/logo.png");
    b.add("name", "Nile Roasters").add("org_id", mock::SeedIds::cafe_org());
    return mock::MockResponse::ok(b);
  });
  BundlesReportModel m;
  m.attach(w.container);
  // The brand is read ahead (as the shell does); the workbook takes its logo.
  auto brand = w.container->listen(publicBrandProvider, m.org(), [](const auto&) {}, true);
  // Both the rows and the brand must be in before the export: without rows it would be refused,
  // and without the brand there would be no logo to find in the workbook.
  w.clock.run_pending();
  ASSERT_GT(m.count(), 0);

  // Takes the flag at each change, so one export gives true, then false. The later exports add to
  // the same list, which is why it is compared right after the first.
  std::vector<bool> busy;
  QObject::connect(&m, &BundlesReportModel::exportingChanged, [&] { busy.push_back(m.exporting()); });
  m.exportReport();
  w.clock.run_pending();
  ASSERT_EQ(notices->seen.size(), 2u);
  EXPECT_EQ(notices->seen[0].what, "begin");
  EXPECT_EQ(notices->seen[0].text, m.text("excel.generating"));
  EXPECT_EQ(notices->seen[1].what, "settle");
  EXPECT_EQ(notices->seen[1].id, notices->seen[0].id);
  EXPECT_EQ(notices->seen[1].kind, NoticeKind::Success);
  // The 5 is the number of combos sold in the demo, the same count that the model's list shows.
  EXPECT_EQ(notices->seen[1].text.rfind("Exported 5", 0), 0u) << notices->seen[1].text;
  ASSERT_EQ(workbooks->built.size(), 1u);
  EXPECT_EQ(workbooks->built[0].logo_url, std::optional<std::string>("https://cdn.example/logo.png"));
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));

  notices->seen.clear();
  files->cancel = true;
  m.exportReport();
  w.clock.run_pending();
  ASSERT_EQ(notices->seen.size(), 2u);
  EXPECT_EQ(notices->seen[1].what, "withdraw");

  notices->seen.clear();
  // Cleared so that the failing workbook, and not a cancelled save, decides how this export ends.
  files->cancel = false;
  workbooks->fail = true;
  m.exportReport();
  w.clock.run_pending();
  ASSERT_EQ(notices->seen.size(), 2u);
  EXPECT_EQ(notices->seen[1].what, "settle");
  EXPECT_EQ(notices->seen[1].kind, NoticeKind::Error);
  EXPECT_EQ(notices->seen[1].text, "Export failed");

  // No rows: refused at once, nothing built.
  notices->seen.clear();
  // Emptied so that the last check speaks of this export only. The workbook failure is still
  // switched on, so a refusal that came too late would read "Export failed".
  workbooks->built.clear();
  ExcelConfig empty;
  empty.sheets = {ExcelSheet::of<int>("S", "S", {}, std::vector<int>{})};
  // Called directly with a made-up config, because the model's own report has rows and would not
  // be refused.
  run_report_export(m, empty, false);
  w.clock.run_pending();
  ASSERT_EQ(notices->seen.size(), 1u);
  EXPECT_EQ(notices->seen[0].what, "keep");
  EXPECT_EQ(notices->seen[0].kind, NoticeKind::Error);
  EXPECT_EQ(notices->seen[0].text, "Nothing to export");
  EXPECT_TRUE(workbooks->built.empty());
}

TEST(BundlesModel, TheKindIsRememberedAndForgottenInAnotherOrganisation) {
  ReportsWorld w;
  {
    // The first model is destroyed at the end of this block, so the second can learn the kind only
    // from what outlives it in the world.
    BundlesReportModel m;
    m.attach(w.container);
    m.setKind("deal");
    w.clock.run_pending();
  }
  BundlesReportModel again;
  again.attach(w.container);
  w.clock.run_pending();
  EXPECT_EQ(again.kind(), "deal");
  // Another organisation falls back to "combo", the kind a new model starts with.
  again.setOrgId("another-org");
  w.clock.run_pending();
  EXPECT_EQ(again.kind(), "combo");
}

// The callback holds the world by reference, so the world must outlive the view: declare it first,
// as the tests do.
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

// Accepts the null of a failed find. The height is checked too, because an item of no height still
// counts as visible in Qt Quick.
bool bundle_shown(QQuickItem* item) { return item && item->isVisible() && item->height() > 0; }

// A pick's size follows its name after a dot, in reading order: in Arabic the
// name at the right, the dot, then the size, also for a size in Latin letters.
TEST(BundlesPage, AMixPicksDotStandsBetweenItsNameAndItsSize) {
  for (const char* lang : {"en", "ar"}) {
    ReportsWorld w(lang);
    BundlesView view(w);
    ASSERT_TRUE(view.load());
    auto* model = qobject_cast<BundlesReportModel*>(view.find("bundlesReportPage")->property("model").value<QObject*>());
    ASSERT_NE(model, nullptr);
    // Called by name on the page, as QML would; an untyped QML parameter is a QVariant, hence the
    // argument's type.
    QMetaObject::invokeMethod(view.find("bundlesReportPage"), "openMix", Q_ARG(QVariant, model->rows()->get(0).value("id")));
    view.pump(12);
    std::vector<QQuickItem*> sizes;
    // A std::function because it calls itself. The walk starts at the window's content item and
    // not at the page, since a popup's items live in the window's overlay.
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
      if (item->objectName() == QStringLiteral("mixPickSize")) sizes.push_back(item);
      for (const auto children = item->childItems(); QQuickItem* child : children) collect(child);
    };
    collect(view.harness.window()->contentItem());
    // Counts the rows compared, so the test cannot pass by finding no visible size at all.
    int checked = 0;
    for (QQuickItem* size : sizes) {
      if (!size->isVisible()) continue;
      QQuickItem* row = size->parentItem();
      QQuickItem* name = palvo::testing::find_item(row, "mixPickName");
      QQuickItem* dot = nullptr;
      // The dot is looked up by its text among the row's direct children.
      for (const auto children = row->childItems(); QQuickItem* child : children)
        if (child->property("text").toString() == QStringLiteral(" · ")) dot = child;
      ASSERT_TRUE(name && dot);
      // Centres are compared in scene coordinates, which grow to the right in both languages:
      // English needs n < d < z, Arabic n > d > z.
      const double n = name->mapToScene(QPointF(name->width() / 2, 0)).x();
      const double d = dot->mapToScene(QPointF(dot->width() / 2, 0)).x();
      const double z = size->mapToScene(QPointF(size->width() / 2, 0)).x();
      if (std::string(lang) == "ar") {
        EXPECT_GT(n, d) << size->property("text").toString().toStdString();
        EXPECT_GT(d, z) << size->property("text").toString().toStdString();
      } else {
        EXPECT_LT(n, d);
        EXPECT_LT(d, z);
      }
      ++checked;
    }
    EXPECT_GT(checked, 0) << lang;
  }
}

TEST(BundlesPage, CombosDealsAndTheMixWithScreenshots) {
  const QString dir = QStringLiteral(PALVO_REPORTS_SHOTS);
  // Creates missing parents too and succeeds when the directory is already there.
  QDir().mkpath(dir);
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      ReportsWorld w(lang);
      BundlesView view(w);
      ASSERT_TRUE(view.load());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      EXPECT_TRUE(bundle_shown(view.find("bundlesTable")));
      // The name in the medium body weight, the revenue in the strong figures.
      for (const auto& [cell, style] : {std::pair{"bundleName", "bodyMedium"}, std::pair{"bundleRevenue", "monoStrong"}}) {
        QQuickItem* item = view.find(QString::fromLatin1(cell));
        ASSERT_TRUE(item && !item->childItems().isEmpty()) << cell;
        // The font sits on the cell's first child, hence the check for children above. Family and
        // weight are compared, the size is not.
        const QFont font = item->childItems().front()->property("font").value<QFont>();
        const QFont want = view.theme()->property(style).value<QFont>();
        EXPECT_EQ(font.family(), want.family()) << cell;
        EXPECT_EQ(font.weight(), want.weight()) << cell;
      }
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
      // Read last, so QML errors from the list, the mix and the deals all count.
      EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
    }
  }
}

}  // namespace
}  // namespace palvo::app::reports
