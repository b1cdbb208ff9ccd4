// The operations report's tables tab: the rules over a metrics answer (rows,
// sections, the hour series, time seated) and the view-model over the demo.
#include "operations/tables_model.h"
#include "reports_world.h"

#include <gtest/gtest.h>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

TEST(OpsTables, TimeSeatedReadsInMinutesAndHours) {
  struct Case {
    double minutes;
    const char* want;
  };
  for (const auto& c : std::vector<Case>{{0, "—"}, {0.4, "—"}, {0.5, "1m"}, {42.4, "42m"}, {59.4, "59m"},
                                         {59.5, "1h"}, {60, "1h"}, {61, "1h 01m"}, {75, "1h 15m"},
                                         {125, "2h 05m"}, {130.6, "2h 11m"}})
    EXPECT_EQ(fmt_dwell(c.minutes), c.want) << c.minutes;
}

TEST(OpsTables, RowsReadMissingOrBadFiguresAsZeroAndSectionsSortWithoutCase) {
  auto parsed = json::parse(
      R"({"table":"T1","section":"terrace","turns":"many","covers":4,"table_revenue":null,"avg_dwell_minutes":42.5})");
  ASSERT_TRUE(parsed.ok());
  const OpsTableRow r = OpsTableRow::from_wire(parsed.value());
  EXPECT_EQ(r.key(), "|terrace|T1");
  EXPECT_EQ(r.turns, 0);
  EXPECT_EQ(r.covers, 4);
  EXPECT_EQ(r.table_revenue, 0) << "null is no figure";
  EXPECT_EQ(r.avg_dwell_minutes, 42.5);

  auto row = [](const char* section) {
    OpsTableRow x;
    x.section = section;
    return x;
  };
  EXPECT_EQ(ops_sections_of({row("Terrace"), row("garden"), row("terrace"), row("garden")}),
            (std::vector<std::string>{"garden", "terrace", "Terrace"}));
  EXPECT_EQ(ops_sections_of({row(""), row("")}), (std::vector<std::string>{""}));
}

TEST(OpsTables, TheHourSeriesFillsQuietHoursBetweenTheFirstAndTheLast) {
  std::vector<Json> rows;
  for (const char* text : {R"({"hour":"14:00","turns":2})", R"({"hour":"11:00","turns":5})",
                           R"({"hour":"13:00","turns":1})", R"({"hour":"13:00","turns":3})", R"({"turns":9})"})
    rows.push_back(json::parse(text).value());
  const auto series = ops_hour_series(&rows);
  const std::vector<std::pair<std::string, double>> want = {{"11:00", 5}, {"12:00", 0}, {"13:00", 3}, {"14:00", 2}};
  EXPECT_EQ(series, want) << "a later row of the same hour replaces the earlier";
  EXPECT_TRUE(ops_hour_series(nullptr).empty());
}

TEST(OpsTables, TheQueryGroupsBySectionWithABranchAndByBranchWithout) {
  const auto with = tables_widgets(true);
  ASSERT_EQ(with.size(), 3u);
  EXPECT_EQ(with[0].key, "summary");
  EXPECT_FALSE(with[0].spec.dimensions.has_value());
  EXPECT_EQ(*with[1].spec.dimensions, (std::vector<std::string>{"section", "table"}));
  EXPECT_EQ(with[1].spec.limit, 500);
  EXPECT_EQ(with[1].spec.sort->measure, "turns");
  EXPECT_EQ(*tables_widgets(false)[1].spec.dimensions, (std::vector<std::string>{"branch", "table"}));
  EXPECT_EQ(*with[2].spec.dimensions, (std::vector<std::string>{"hour"}));
  EXPECT_EQ(with[2].spec.limit, 24);
}

TEST(OpsTables, ABranchShowsItsFiguresChartsAndSectionsAndASectionNarrowsTheTable) {
  ReportsWorld w;
  OpsTablesModel model;
  model.setBranchId(QString::fromStdString(mock::SeedIds::heliopolis()));
  model.attach(w.container);
  w.clock.run_pending();
  ASSERT_FALSE(model.awaiting());
  ASSERT_FALSE(model.failed());
  EXPECT_TRUE(model.hasBranch());
  const QVariantList strip = model.strip();
  ASSERT_EQ(strip.size(), 6);
  for (const QVariant& s : strip) EXPECT_FALSE(s.toMap().value("value").toString().isEmpty()) << s.toMap().value("id").toString().toStdString();
  EXPECT_FALSE(model.hourBars().isEmpty());
  EXPECT_LE(model.topBars().size(), 12);
  const int all = model.rows()->count();
  ASSERT_GT(all, 1);
  const QVariantList options = model.sectionOptions();
  ASSERT_GE(options.size(), 3) << "every section and at least two of them";
  EXPECT_EQ(options[0].toMap().value("value").toString(), "__all__");

  const QString section = options[1].toMap().value("value").toString();
  model.setSection(section);
  EXPECT_EQ(model.section(), section);
  EXPECT_LT(model.rows()->count(), all);
  for (int i = 0; i < model.rows()->count(); ++i) EXPECT_EQ(model.rows()->get(i).value("section").toString(), section);
  for (const QVariant& b : model.topBars()) {
    bool in_section = false;
    for (int i = 0; i < model.rows()->count(); ++i)
      in_section = in_section || model.rows()->get(i).value("table") == b.toMap().value("label");
    EXPECT_TRUE(in_section);
  }
  // A section the answer does not have shows every table and stays chosen.
  model.setSection("Rooftop");
  EXPECT_EQ(model.section(), "__all__");
  EXPECT_EQ(model.rows()->count(), all);
  EXPECT_EQ(model.remembered_section(), "Rooftop");
}

TEST(OpsTables, EveryBranchHasNoSectionSelectAndAFailedPanelFailsTheTab) {
  ReportsWorld w;
  OpsTablesModel model;
  model.attach(w.container);
  w.clock.run_pending();
  EXPECT_FALSE(model.hasBranch());
  EXPECT_TRUE(model.sectionOptions().isEmpty()) << "no branch: the rows carry branches, not sections";
  EXPECT_GT(model.rows()->count(), 0);
  EXPECT_FALSE(model.rows()->get(0).value("branch").toString().isEmpty());

  // The service refuses one panel: the whole tab shows its failure.
  w.server->on("POST", "/metrics/query", [](mock::MockRequest&) {
    return mock::MockResponse::ok(json::parse(
        R"({"scope":{"all_branches":true,"branches":[],"label":"x"},"timezone":"Africa/Cairo","results":{)"
        R"("summary":{"status":"ok","columns":[],"grain":"scalar","period":{},"row_count":0,"rows":[],"truncated":false,"viz":"kpi"},)"
        R"("byHour":{"status":"error","error":"Unknown measure"}}})").value());
  });
  model.retry();
  w.clock.run_pending();
  EXPECT_TRUE(model.failed());
}

}  // namespace
}  // namespace palvo::app::reports

namespace palvo::app::reports {
namespace {

TEST(OpsTables, ATablesSheetFindsTheTableByLabelInTheBranch) {
  struct Case {
    const char* name;
    bool branch;
    const char* table;
    const char* state;
  };
  for (const auto& c : std::vector<Case>{{"a table of the branch", true, "T1", "ready"},
                                         {"a label no longer on the floor", true, "T99", "gone"},
                                         {"every branch in scope", false, "T1", "pickBranch"}}) {
    SCOPED_TRACE(c.name);
    ReportsWorld w;
    OpsTableSheetModel sheet;
    if (c.branch) sheet.setBranchId(QString::fromStdString(mock::SeedIds::heliopolis()));
    sheet.setTable(c.table);
    sheet.attach(w.container);
    w.clock.run_pending();
    EXPECT_EQ(sheet.state(), c.state);
    if (std::string(c.state) != "ready") continue;
    ASSERT_EQ(sheet.figures().size(), 4);
    EXPECT_FALSE(sheet.sittings().isEmpty());
    for (const QVariant& s : sheet.sittings()) {
      const QVariantMap m = s.toMap();
      EXPECT_FALSE(m.value("label").toString().isEmpty());
      EXPECT_TRUE(!m.value("total").toString().isEmpty() || !m.value("pill").toString().isEmpty());
    }
  }
}

TEST(OpsTables, AStayReadsAsElapsedTimeAndNoneAsADash) {
  ReportsWorld w;
  const DashFormat f = w.container->read(formatProvider);
  EXPECT_EQ(fmt_stay(f, 0), "—");
  EXPECT_EQ(fmt_stay(f, -3), "—");
  EXPECT_EQ(fmt_stay(f, 95), f.fmt_elapsed_ms(95 * 60000));
}

}  // namespace
}  // namespace palvo::app::reports
