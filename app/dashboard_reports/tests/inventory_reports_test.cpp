// The stock reports: reason words, keys and export sheets, the view-model over
// the demo (each tab, the scope toggle, the low-stock list, failures and
// retry), the page offscreen with screenshots of every tab, and the table
// the stock-based reports share.
#include "loyalty_inventory_staff/inventory_model.h"
#include "palvo/app/design/theme.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_reports.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/qml_harness.h"
#include "reports_world.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QDir>
#include <QQuickItem>

#include <set>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

TEST(InventoryWords, ReasonLabelsFallBackToTheCode) {
  // The stub wraps each key in angle brackets, so a label that went through translation can be
  // told from a bare code handed back unchanged.
  const auto text = [](const std::string& k) { return "<" + k + ">"; };
  // Only keys that contain "theft" or "other" count as having words, which is why "mystery" finds
  // none and comes back as it is.
  const auto has = [](const std::string& k) { return k.find("theft") != std::string::npos || k.find("other") != std::string::npos; };
  struct Case {
    bool waste;
    std::string reason, label;
  };
  // "unexplained" depends on the table: among shrinkage reasons it borrows the words of "other",
  // while among waste reasons it has no key of its own and stays the bare code.
  for (const Case& c : {Case{false, "unexplained", "<inventory.varianceReasons.other>"},
                        Case{false, "theft", "<inventory.varianceReasons.theft>"},
                        Case{false, "mystery", "mystery"},
                        Case{true, "theft", "<inventory.waste.reasons.theft>"},
                        Case{true, "unexplained", "unexplained"}}) {
    EXPECT_EQ(c.waste ? waste_reason_label(c.reason, text, has) : shrinkage_reason_label(c.reason, text, has), c.label)
        << c.reason;
  }
}

// Every loss reason the demo's stock reports use has words in both languages
// (a refunded order's returned stock among them).
TEST(InventoryWords, TheDemosLossReasonsHaveWords) {
  for (const char* lang : {"en", "ar"}) {
    ReportsWorld w(lang);
    const Translator t = w.container->read(tProvider);
    for (const char* reason : {"expired", "spoiled", "overproduction", "damaged", "order_cancelled", "refund", "other",
                               "theft"}) {
      const std::string key = std::string("inventory.waste.reasons.") + reason;
      EXPECT_TRUE(t.exists(key)) << lang << " " << key;
      // The label function hands back the bare code when a key has no words, so a label equal to
      // its code means the fallback was taken.
      EXPECT_NE(waste_reason_label(reason, [&t](const std::string& k) { return t(k); },
                                   [&t](const std::string& k) { return t.exists(k); }),
                reason)
          << lang;
    }
  }
}

TEST(InventoryKeys, RoundTripAndPaths) {
  InvKey k;
  k.org = true;
  k.id = "o1";
  k.from = "2026-09-01T00:00:00.000Z";
  k.to = "2026-10-01T00:00:00.000Z";
  // The key travels as one string, so the scope flag, the id and the period's end must survive
  // being written and parsed. The flag alone then picks orgs or branches in the path, as the same
  // id "o1" shows below.
  const InvKey back = InvKey::parse(k.str());
  EXPECT_TRUE(back.org);
  EXPECT_EQ(back.id, "o1");
  EXPECT_EQ(back.to, k.to);
  EXPECT_EQ(inv_path(back, "waste-report"), "/reports/orgs/o1/waste-report");
  k.org = false;
  EXPECT_EQ(inv_path(InvKey::parse(k.str()), "low-stock"), "/reports/branches/o1/low-stock");
}

TEST(InventorySheets, ColumnsSubtitleAndEmptySupplier) {
  // The stub returns the key itself, so titles, subtitles and headers can be compared with their
  // keys directly.
  const auto text = [](const std::string& k) { return k; };
  const auto has = [](const std::string&) { return false; };
  const DashFormat f(nullptr, "en", "Africa/Cairo");
  InvSheetData data;
  data.shrinkage.resize(2);
  data.shrinkage[0].reason = "unexplained";
  // The second argument here means "by branch": true gives the branch subtitle. The flag of
  // low_stock_sheet further down has the opposite sense, true meaning the organisation.
  const ExcelSheet shrink = inventory_export_sheet(data, true, "shrinkage", text, has, f);
  EXPECT_EQ(shrink.columns.size(), 5u);
  EXPECT_EQ(shrink.subtitle, std::optional<std::string>("inventory.reports.branch"));
  EXPECT_EQ(shrink.title, "inventory.reports.shrinkage");
  EXPECT_EQ(shrink.row_count(), 2u);
  // The columns follow from the tab and stand without any data, so an export of a report that was
  // not read still has its three headers.
  const ExcelSheet lead = inventory_export_sheet(data, false, "poLeadTime", text, has, f);
  EXPECT_EQ(lead.columns.size(), 3u);
  EXPECT_EQ(lead.row_count(), 0u);  // no report: no rows
  EXPECT_EQ(lead.subtitle, std::optional<std::string>("inventory.reports.org"));

  std::vector<api::LowStockRow> low(1);
  low[0].unit = "l";
  // The organisation's list has one more column, the branch name at index 1. The unit and the
  // supplier are therefore counted from the end: the unit is cell 5 of 7 or cell 4 of 6, from
  // zero.
  for (const bool org : {true, false}) {
    const ExcelSheet s = low_stock_sheet(low, org, text, f);
    EXPECT_EQ(s.columns.size(), org ? 7u : 6u);
    EXPECT_EQ(s.columns[1].header == "inventory.reports.branchName", org);
    // std::get throws if the cell holds another type, so this also proves that a missing supplier
    // is written as an empty text.
    EXPECT_EQ(std::get<std::string>(s.raw_rows[0].back()), "");
    EXPECT_EQ(std::get<std::string>(s.raw_rows[0][s.columns.size() - 2]), "L");
  }
  // The unit as the screens name it, in the workbook's language.
  const DashFormat ar = DashFormat(nullptr, "ar", "Africa/Cairo").with_unit_words([](const std::string& code) {
    return code == "l" ? std::string("لتر") : std::string();
  });
  const ExcelSheet arabic = low_stock_sheet(low, false, text, ar);
  EXPECT_EQ(std::get<std::string>(arabic.raw_rows[0][arabic.columns.size() - 2]), "لتر");
}

// Gives the latest request whose path ends in the suffix, or null when there was none. The pointer
// leads into the transport's own list, so use it at once and do not keep it over another read.
const ApiRequest* inv_last_read(const ReportsWorld& w, const std::string& suffix) {
  const ApiRequest* found = nullptr;
  // The loop runs to the end without a break, so a later match replaces an earlier one. The length
  // is tested first because the subtraction is unsigned and would wrap round for a path shorter
  // than the suffix.
  for (const auto& r : w.transport->sent)
    if (r.path.size() >= suffix.size() && r.path.compare(r.path.size() - suffix.size(), suffix.size(), suffix) == 0)
      found = &r;
  return found;
}

TEST(InventoryModel, EachPeriodTabOverTheScopeToggle) {
  ReportsWorld w;
  InventoryReportsModel m;
  m.attach(w.container);
  // Reads are answered when the clock's pending work is run. Checks on rows or failures made
  // before this would look at a model still waiting.
  w.clock.run_pending();
  // No branch in scope: the organisation's reports.
  EXPECT_EQ(m.inv(), "org");
  EXPECT_EQ(m.tab(), "consumption");
  EXPECT_EQ(m.tabs().size(), 5);
  ASSERT_FALSE(m.awaitingFirst());
  EXPECT_TRUE(m.failure().isEmpty());
  EXPECT_GT(m.count(), 10);
  // This one is an ASSERT because the next line goes through the pointer.
  ASSERT_NE(inv_last_read(w, "/consumption"), nullptr);
  EXPECT_EQ(inv_last_read(w, "/consumption")->path, "/reports/orgs/" + mock::SeedIds::cafe_org() + "/consumption");

  struct Case {
    const char* tab;
    int columns;
  };
  for (const Case& c : {Case{"shrinkage", 4}, Case{"waste", 4}, Case{"poLeadTime", 3}}) {
    m.setTab(c.tab);
    w.clock.run_pending();
    EXPECT_EQ(m.heads().size(), c.columns) << c.tab;
    EXPECT_GT(m.count(), 0) << c.tab;
    // A set drops duplicates, so it is as large as the row count only when no two rows share a
    // key.
    std::set<QString> keys;
    for (int i = 0; i < m.rows()->count(); ++i) keys.insert(m.rows()->get(i).value("key").toString());
    EXPECT_EQ(static_cast<int>(keys.size()), m.count()) << c.tab;  // row keys are distinct
  }
  // The loop above ended on poLeadTime with its read answered, so the strip is looked at with its
  // figures in.
  const QVariantMap strip = m.leadStrip().front().toMap();
  EXPECT_FALSE(strip.value("loading").toBool());
  EXPECT_NE(strip.value("value").toString(), "0");

  // The branch toggle without a branch in scope has nothing to read.
  m.setInv("branch");
  w.clock.run_pending();
  EXPECT_TRUE(m.lacksBranch());
  EXPECT_EQ(m.count(), 0);
  // A branch in scope: the branch's report.
  m.setBranchId(QString::fromStdString(mock::SeedIds::cafe_branches().front()));
  m.setTab("consumption");
  w.clock.run_pending();
  EXPECT_FALSE(m.lacksBranch());
  // The organisation's consumption was read earlier in this test, so the check needs the last
  // matching request, not the first.
  EXPECT_EQ(inv_last_read(w, "/consumption")->path,
            "/reports/branches/" + mock::SeedIds::cafe_branches().front() + "/consumption");
  EXPECT_EQ(m.sheet().subtitle, std::optional<std::string>(m.text("inventory.reports.branch")));
  EXPECT_EQ(static_cast<int>(m.sheet().row_count()), m.count());
}

// One tied to a branch is offered the whole organisation too, which the
// service answers them.
TEST(InventoryModel, ABranchTiedPersonReadsTheOrganisationsReportsToo) {
  ReportsWorld w("en", mock::Persona::manager);
  // The override and the branch id are both in place before the model is attached, so it opens on
  // the branch without a call to setInv.
  w.container->override_value(ownScopeBranchProvider, std::optional<std::string>(mock::SeedIds::zamalek()));
  InventoryReportsModel m;
  m.setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
  m.attach(w.container);
  w.clock.run_pending();
  ASSERT_EQ(m.inv(), "branch");
  ASSERT_NE(inv_last_read(w, "/consumption"), nullptr);
  EXPECT_EQ(inv_last_read(w, "/consumption")->path, "/reports/branches/" + mock::SeedIds::zamalek() + "/consumption");
  m.setInv("org");
  w.clock.run_pending();
  EXPECT_EQ(m.inv(), "org");
  EXPECT_EQ(inv_last_read(w, "/consumption")->path, "/reports/orgs/" + mock::SeedIds::cafe_org() + "/consumption");
  EXPECT_TRUE(m.failure().isEmpty());
  EXPECT_EQ(m.status(), ViewModel::Status::Ready);
  EXPECT_GT(m.count(), 0);
}

// A branch whose valuation lists no stock row keeps no stock, and its period
// tabs are told so; one that holds a row (even at zero on hand), or the whole
// organisation, is not.
TEST(InventoryModel, ABranchThatKeepsNoStockIsToldSo) {
  struct Case {
    bool held;
    const char* tab;
    const char* inv;
    bool none;
  };
  for (const Case& c : {Case{false, "consumption", "branch", true}, Case{false, "waste", "branch", true},
                        Case{false, "consumption", "org", false}, Case{true, "consumption", "branch", false}}) {
    SCOPED_TRACE(std::string(c.held ? "held " : "none ") + c.tab + " " + c.inv);
    ReportsWorld w;
    // The valuation's answer must be set up before the clock runs the model's reads, or the demo's
    // own answer would be used.
    testing::answer_branch_valuation(w, c.held);
    InventoryReportsModel m;
    m.setBranchId(QString::fromStdString(mock::SeedIds::heliopolis()));
    m.attach(w.container);
    m.setTab(c.tab);
    m.setInv(c.inv);
    w.clock.run_pending();
    // Without this, the cases that expect false could pass merely because no answer had come in
    // yet.
    ASSERT_FALSE(m.awaitingFirst());
    EXPECT_EQ(m.keepsNoStock(), c.none);
  }
}

// The page builds a tab's table when told the tab changed: by then the rows
// are the new tab's (none while its read is awaited), never the tab before's,
// and it is told once per switch (each telling builds the table afresh).
TEST(InventoryModel, ATabSwitchIsToldOnceAndOverTheNewTabsRows) {
  ReportsWorld w;
  InventoryReportsModel m;
  m.attach(w.container);
  w.clock.run_pending();
  QStringList told;  // the first row's key each time the page is told
  // Connected without a receiver object, the lambda runs directly inside setTab. It therefore sees
  // the rows as they are at the moment of the signal, before run_pending answers the new read.
  QObject::connect(&m, &InventoryReportsModel::tabChanged, [&] {
    told << (m.rows()->count() > 0 ? m.rows()->get(0).value("key").toString() : QString());
  });
  // The model starts on consumption, so shrinkage first is a real switch. Consumption comes back
  // twice, after its rows have been read once, so the signal may then find rows; they still must
  // not be the former tab's.
  for (const char* tab : {"shrinkage", "consumption", "waste", "consumption"}) {
    const QString before = m.rows()->get(0).value("key").toString();
    // The key has to name a real row, or the comparison after the switch would say nothing.
    ASSERT_FALSE(before.isEmpty()) << tab;
    told.clear();
    m.setTab(tab);
    ASSERT_EQ(told.size(), 1) << tab;
    EXPECT_NE(told.front(), before) << tab;
    w.clock.run_pending();
  }
  told.clear();
  m.setInv("branch");  // the scope toggle likewise
  EXPECT_EQ(told.size(), 1);
}

TEST(InventoryModel, LowStockFollowsTheBranchInScopeAndMarksBelowZero) {
  ReportsWorld w;
  InventoryReportsModel m;
  m.attach(w.container);
  m.setTab("lowStock");
  w.clock.run_pending();
  // With no branch in scope the low-stock list covers the organisation.
  ASSERT_TRUE(m.lowOrgMode());
  ASSERT_GT(m.lowCount(), 0);
  bool below = false;
  std::set<QString> keys;
  for (int i = 0; i < m.lowRows()->count(); ++i) {
    const QVariantMap r = m.lowRows()->get(i);
    keys.insert(r.value("key").toString());
    // A row below zero must agree with itself in three places: it is critical, it is worded as
    // critical, and its amount carries the true minus sign U+2212, not the keyboard's hyphen.
    if (r.value("belowZero").toBool()) {
      below = true;
      EXPECT_TRUE(r.value("critical").toBool());
      EXPECT_EQ(r.value("statusLabel").toString(), m.qtext("inventory.today.statusCritical"));
      EXPECT_TRUE(r.value("onHand").toString().contains(QStringLiteral("\u2212")));
    }
    // The demo names every item's supplier; a row without one shows "—".
    if (!r.value("hasSupplier").toBool()) {
      EXPECT_EQ(r.value("supplier").toString(), "—");
    }
  }
  // Makes sure the demo holds at least one such row; otherwise the checks inside the loop would
  // have passed without running.
  EXPECT_TRUE(below);
  EXPECT_EQ(static_cast<int>(keys.size()), m.lowCount());
  EXPECT_EQ(m.low_sheet().columns.size(), 7u);
  // The toggle plays no part in the low-stock list.
  const size_t reads = w.transport->sent.size();
  // With no branch in scope, this same toggle leaves a period tab with nothing to read. Here the
  // count and the organisation's path must stay as they were.
  m.setInv("branch");
  w.clock.run_pending();
  EXPECT_EQ(m.lowCount(), static_cast<int>(keys.size()));
  EXPECT_EQ(inv_last_read(w, "/low-stock")->path, "/reports/orgs/" + mock::SeedIds::cafe_org() + "/low-stock");
  EXPECT_GE(w.transport->sent.size(), reads);
  // With a branch: its own list, without the branch column.
  m.setBranchId(QString::fromStdString(mock::SeedIds::cafe_branches()[1]));
  w.clock.run_pending();
  EXPECT_FALSE(m.lowOrgMode());
  EXPECT_EQ(m.low_sheet().columns.size(), 6u);
  EXPECT_EQ(inv_last_read(w, "/low-stock")->path, "/reports/branches/" + mock::SeedIds::cafe_branches()[1] + "/low-stock");
}

TEST(InventoryModel, AFailedReadShowsItsFailureAndRetryReadsAgain) {
  ReportsWorld w;
  int calls = 0;
  // The first call fails and any later one answers an empty list. The row count is thus zero both
  // times, and only the failure text tells a failed read from an empty report.
  w.server->on("GET", "/reports/orgs/{org_id}/shrinkage", [&calls](mock::MockRequest&) {
    ++calls;
    return calls == 1 ? mock::MockResponse::error(500, "Stock service down") : mock::MockResponse::ok(Json::array());
  });
  InventoryReportsModel m;
  m.attach(w.container);
  m.setTab("shrinkage");
  w.clock.run_pending();
  EXPECT_FALSE(m.failure().isEmpty());
  EXPECT_EQ(m.count(), 0);
  m.retry();
  w.clock.run_pending();
  // Exactly two calls: the failed read was not repeated by itself, and retry sent one more.
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(m.failure().isEmpty());
  EXPECT_EQ(m.count(), 0);
}

TEST(InventoryModel, RemembersTabAndScopeAndForgetsThemInAnotherOrganisation) {
  ReportsWorld w;
  {
    // This model is gone before the next one attaches, so the tab and scope must be kept outside
    // it, in the world both share.
    InventoryReportsModel m;
    m.attach(w.container);
    m.setTab("waste");
    m.setInv("branch");
    w.clock.run_pending();
  }
  InventoryReportsModel again;
  again.attach(w.container);
  w.clock.run_pending();
  EXPECT_EQ(again.tab(), "waste");
  EXPECT_EQ(again.inv(), "branch");
  again.setOrgId("another-org");
  w.clock.run_pending();
  EXPECT_EQ(again.tab(), "consumption");
  EXPECT_EQ(again.inv(), "org");
}

// Shows the inventory page offscreen over a ReportsWorld. The page view is given a callback that
// runs the world's clock, so the page's reads get answered. The callback holds the world by
// reference, so the world must outlive the view.
class InventoryView : public app::testing::PageView {
 public:
  explicit InventoryView(ReportsWorld& w)
      : PageView(w.container, [&w] { w.clock.run_pending(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_reports}) {}
  // This hides PageView's own load. A test that shows other QML must name the base class in the
  // call, as the shared table's test does.
  QQuickItem* load(int width = 1280, int height = 1000) {
    return PageView::load(surface("import Palvo.Reports", "InventoryReportsPage { anchors.fill: parent }"), width,
                          height, 8);
  }
  // Switches through the page's property, so the page's own wiring to the model is tested too, and
  // then pumps so that the new table is there to look at.
  void open(const char* tab) {
    find("inventoryReportsPage")->setProperty("tab", QString::fromLatin1(tab));
    pump(8);
  }
};

// An item that was not found counts as not shown, as does one laid out with no height, so a check
// for a hidden part also passes when the part was not made at all.
bool inv_shown(QQuickItem* item) { return item && item->isVisible() && item->height() > 0; }

TEST(InventoryPage, EveryTabShowsItsTableAndScreenshots) {
  const QString dir = QStringLiteral(PALVO_REPORTS_SHOTS);
  QDir().mkpath(dir);
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      // Each theme and language gets a fresh world, because the model remembers its tab and scope
      // within one.
      ReportsWorld w(lang);
      InventoryView view(w);
      ASSERT_TRUE(view.load());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      for (const char* tab : {"consumption", "shrinkage", "waste", "poLeadTime", "lowStock"}) {
        view.open(tab);
        const bool low = std::string(tab) == "lowStock";
        EXPECT_TRUE(inv_shown(view.find(low ? "invLowStockTable" : "invTable"))) << tab;
        // The low-stock list does without the scope toggle and this export button, so both must
        // give way on that tab alone.
        EXPECT_EQ(inv_shown(view.find("invScope")), !low) << tab;
        EXPECT_EQ(inv_shown(view.find("invExport")), !low) << tab;
        view.harness.save_png(dir + QStringLiteral("/inventory-%1-%2-%3.png").arg(tab, dark ? "dark" : "light", lang));
      }
      EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
    }
  }
}

// Searches the item and everything under it for exactly this text. A hidden item ends the search
// below it, and a match needs some width, so words present but squeezed to nothing do not count.
bool shows_text(QQuickItem* item, const QString& text) {
  if (!item || !item->isVisible()) return false;
  if (item->property("text").toString() == text && item->width() > 0) return true;
  // Holding the list in a const variable keeps the range loop from detaching, and so copying, Qt's
  // shared list.
  for (const auto children = item->childItems(); QQuickItem* child : children)
    if (shows_text(child, text)) return true;
  return false;
}

// A branch that keeps no stock: its empty consumption and its empty stock
// value say so, in both languages and themes.
TEST(InventoryPage, ABranchThatKeepsNoStockSaysSoUnderItsEmptyReports) {
  const QString dir = QStringLiteral(PALVO_REPORTS_SHOTS);
  QDir().mkpath(dir);
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      SCOPED_TRACE(std::string(lang) + (dark ? " dark" : " light"));
      ReportsWorld w(lang);
      // Both answers are needed: the valuation without rows marks the branch as keeping no stock,
      // and the empty consumption leaves the table room to say so.
      testing::answer_branch_valuation(w, false);
      w.server->on("GET", "/reports/branches/{branch_id}/consumption",
                   [](mock::MockRequest&) { return mock::MockResponse::ok(Json::array()); });
      // The branch is chosen in the shared scope, not on a model, because both pages below take it
      // from there.
      w.container->notifier(scopeProvider).set_branch(mock::SeedIds::heliopolis());
      const QString words = QString::fromStdString(w.container->read(tProvider)("inventory.reports.keepsNoStock"));
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      {
        // The block closes this view before the second page opens over the same container.
        InventoryView view(w);
        ASSERT_TRUE(view.load());
        view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        view.open("consumption");
        EXPECT_TRUE(shows_text(view.find("invTable"), words));
        view.harness.save_png(dir + QStringLiteral("/inventory-no-stock-%1.png").arg(tag));
      }
      {
        // InventoryView loads only the inventory page, so the financial page goes through the base
        // class with the same modules registered.
        app::testing::PageView view(w.container, [&w] { w.clock.run_pending(); },
                                    {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                                     palvo::qml::register_palvo_dashboard_kit,
                                     palvo::qml::register_palvo_dashboard_reports});
        ASSERT_TRUE(view.load(app::testing::PageView::surface("import Palvo.Reports",
                                                              "FinancialReportPage { anchors.fill: parent }"),
                              1280, 1000, 8));
        view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        view.find("financialReportPage")->setProperty("tab", QStringLiteral("valuation"));
        view.pump(8);
        EXPECT_TRUE(shows_text(view.find("finNoValuation"), words));
        view.harness.save_png(dir + QStringLiteral("/valuation-no-stock-%1.png").arg(tag));
      }
    }
  }
}

// Switching tabs builds the new tab's table over the new tab's rows: its
// first row holds one cell per column, the row's own, with nothing of the
// tab before it left drawn there (right to left too, where the columns are
// laid out again as the table turns).
TEST(InventoryPage, ASwitchedTabsFirstRowHoldsOnlyItsOwnCells) {
  for (const char* lang : {"en", "ar"}) {
    ReportsWorld w(lang);
    InventoryView view(w);
    ASSERT_TRUE(view.load());
    view.theme()->setMode(design::Theme::Mode::Dark);
    // Consumption and waste come twice, each time after a different tab, so their tables are also
    // built over another predecessor's remains.
    for (const char* tab : {"consumption", "shrinkage", "waste", "poLeadTime", "consumption", "waste"}) {
      view.open(tab);
      std::vector<QQuickItem*> grids, walk = {view.root};
      // Walks the whole page with a stack of its own. Exactly one visible grid may turn up; a
      // second would be a former tab's table still drawn.
      while (!walk.empty()) {
        QQuickItem* item = walk.back();
        walk.pop_back();
        if (item->objectName() == "tableGrid" && item->isVisible()) grids.push_back(item);
        for (const auto children = item->childItems(); QQuickItem* child : children) walk.push_back(child);
      }
      ASSERT_EQ(grids.size(), 1u) << lang << " " << tab;
      auto* cells = grids.front()->property("contentItem").value<QQuickItem*>();
      ASSERT_TRUE(cells);
      const int columns = view.find("invTable")->property("columns").toList().size();
      QStringList first;
      for (const auto children = cells->childItems(); QQuickItem* cell : children) {
        // The first row lies at y 0, so anything at 1 or lower down belongs to a later row. The
        // rules drawn between cells are children here too and are left out by name.
        if (!cell->isVisible() || cell->objectName() == "tableRules" || cell->y() >= 1) continue;
        std::vector<QQuickItem*> stack = {cell};
        QString text;
        // A cell's text may sit in nested items, so all visible texts under it are joined. A cell
        // without text still adds an empty entry, which keeps the count equal to the number of
        // cells.
        while (!stack.empty()) {
          QQuickItem* item = stack.back();
          stack.pop_back();
          if (item->isVisible() && item->property("text").isValid()) text += item->property("text").toString();
          for (const auto below = item->childItems(); QQuickItem* child : below) stack.push_back(child);
        }
        first << text;
      }
      // A leftover cell shows up in the count: poLeadTime has 3 columns and follows waste with 4,
      // so one cell left behind would make 4 texts instead of 3.
      EXPECT_EQ(first.size(), columns) << lang << " " << tab << ": " << first.join(" | ").toStdString();
      auto* rows = qobject_cast<QAbstractItemModel*>(view.find("inventoryReportsPage")->property("model").value<QObject*>()->property("rows").value<QObject*>());
      ASSERT_TRUE(rows && rows->rowCount() > 0) << tab;
      // The role's number is looked up from its name, since data() takes the number.
      const QString name = rows->data(rows->index(0, 0), rows->roleNames().key("c0")).toString();
      // The name is sought anywhere in the row because the order of child items need not be the
      // order of the columns.
      EXPECT_TRUE(first.join("|").contains(name)) << lang << " " << tab << ": " << first.join(" | ").toStdString();
    }
  }
}

// The stock reports' table as the financial report's spend tab uses it too:
// columns named by position, a row short of cells shows them empty (never
// "undefined"), 25 rows a page, and the name column in the medium weight.
TEST(InventoryReportTablePage, ShortRowsShowEmptyCellsAndThirtyRowsMakeTwoPages) {
  ReportsWorld w;
  InventoryView view(w);
  // The qualified name reaches the base load, which takes the QML to show. The rows carry c0 and
  // c1 but no c2, so every row is one cell short of the three headings.
  ASSERT_TRUE(view.app::testing::PageView::load(app::testing::PageView::surface("import Palvo.Reports", R"(
    InventoryReportTable {
      objectName: "table"; width: 900
      heads: [{ label: "Supplier", numeric: false }, { label: "Orders", numeric: true }, { label: "Spend", numeric: true }]
      emptyTitle: "Nothing"
      // Filled before it is shown, as a view-model's rows are.
      ListModel { id: rows }
      Component.onCompleted: {
        for (let i = 0; i < 30; ++i) rows.append({ key: "k" + i, c0: "Supplier " + i, c1: String(i) })
        source = rows
      }
    })"), 1000, 1200, 8));
  QObject* table = view.find("table");
  ASSERT_TRUE(table);
  const QVariantList columns = table->property("columns").toList();
  ASSERT_EQ(columns.size(), 3);
  const bool numeric[] = {false, true, true};
  // The ids come from the position alone, c0 to c2, and must match the names the rows use for
  // their cells. Only the first column serves as the title on a phone.
  for (int i = 0; i < 3; ++i) {
    const QVariantMap c = columns[i].toMap();
    EXPECT_EQ(c.value("id").toString(), QStringLiteral("c%1").arg(i));
    EXPECT_EQ(c.value("numeric").toBool(), numeric[i]) << i;
    EXPECT_EQ(c.value("minWidth").toInt(), 120);
    EXPECT_EQ(c.value("phoneRole").toString(), i == 0 ? "title" : "") << i;
  }
  auto* state = qobject_cast<QAbstractItemModel*>(table->property("state_").value<QObject*>());
  ASSERT_TRUE(state);
  // 30 rows at 25 a page make two pages, the second holding the remaining 5.
  EXPECT_EQ(table->property("state_").value<QObject*>()->property("pageCount").toInt(), 2);
  EXPECT_EQ(state->rowCount(), 25);
  EXPECT_EQ(state->data(state->index(0, 0)).toString(), "Supplier 0");
  EXPECT_EQ(state->data(state->index(0, 1)).toString(), "0");
  EXPECT_EQ(state->data(state->index(0, 2)).toString(), "");
  // Pages count from zero, so 1 is the second page, which starts at row 25.
  QMetaObject::invokeMethod(state, "goPage", Q_ARG(int, 1));
  view.pump(4);
  EXPECT_EQ(state->rowCount(), 5);
  EXPECT_EQ(state->data(state->index(0, 0)).toString(), "Supplier 25");
  // No cell reads "undefined" on the screen.
  std::vector<QQuickItem*> stack = {qobject_cast<QQuickItem*>(table)};
  // The walk looks at the second page, whose rows lack c2 as well, and so checks what is drawn
  // besides what the model returned above.
  while (!stack.empty()) {
    QQuickItem* item = stack.back();
    stack.pop_back();
    if (item->isVisible() && item->property("text").isValid())
      EXPECT_FALSE(item->property("text").toString().contains("undefined")) << item->property("text").toString().toStdString();
    for (const auto children = item->childItems(); QQuickItem* child : children) stack.push_back(child);
  }
  EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
}

}  // namespace
}  // namespace palvo::app::reports
