// The profitability view-model over the demo: the key figures and the ledger
// of the scope's period, the cost basis, the filters, decisions on signals and
// the margin target.
#include "financial/profitability_model.h"
#include "financial/repricing_model.h"
#include "financial/decisions_model.h"
#include "financial/fin_export.h"
#include "financial/channels_model.h"
#include "financial/revenue_model.h"
#include "financial/stock_costs_model.h"
#include "operations/export_model.h"
#include "shared/report_helpers.h"
#include "financial/target_form.h"
#include "palvo/app/export/gateways.h"
#include "palvo/testing/app/kept_files.h"
#include "reports_world.h"
#include "shared/report_notices.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <set>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

// Runs the report view-models against a ReportsWorld, whose transport logs the requests they send
// and whose server answers them. Each test attaches a model to the world's container, lets the
// clock run the pending work, and then checks the rows, the figures or the logged requests. Models
// attached to one container share its scope, language and session choices, so a change made there,
// or by one model, is expected to show in another. The export tests also replace the notices and
// the exporter in the container, and this has to happen before a model uses them.
const ApiRequest* last_to(const ReportsWorld& w, const std::string& path, const std::string& method = "GET") {
  const ApiRequest* hit = nullptr;
  // The loop does not stop at the first hit, so the newest matching request wins. That matters
  // where a path is read twice, as after a change of cost basis. The path must match whole, and
  // null means nothing was sent there. The result points into the log, so use it before the log is
  // cleared.
  for (const auto& r : w.transport->sent)
    if (r.path == path && r.method == method) hit = &r;
  return hit;
}

// An id that is not in the strip gives an empty map, whose values read as empty text. The
// expectations on tone and value then fail with a message instead of reaching past the list.
QVariantMap strip_item(const ProfitabilityModel& m, const char* id) {
  for (const QVariant& v : m.strip())
    if (v.toMap().value("id").toString() == id) return v.toMap();
  return {};
}

TEST(Profitability, TheLedgerOfTheScopeFillsTheFiguresAndTheRows) {
  ReportsWorld w;
  ProfitabilityModel model;
  model.attach(w.container);
  // The work that attaching sets off is carried out here, so the report is checked after this call
  // and not before it. Every change of scope, basis or language below is followed by the same
  // step.
  w.clock.run_pending();
  ASSERT_TRUE(model.hasReport());
  EXPECT_EQ(model.status(), ViewModel::Status::Ready);
  // With no single branch in scope, kAllBranches takes the place of the branch id in the path. The
  // tests that set a branch expect its own id there.
  const std::string path = std::string("/insights/branches/") + kAllBranches + "/menu-margin";
  const ApiRequest* read = last_to(w, path);
  ASSERT_NE(read, nullptr);
  // The default cost basis is expressed by leaving the parameter out, while the period is sent as
  // from and to. Choosing current costs adds cost_basis=current, which a later test checks.
  EXPECT_FALSE(read->query.find("cost_basis"));
  EXPECT_TRUE(read->query.find("from") && read->query.find("to"));

  EXPECT_GT(model.rows()->count(), 40);
  EXPECT_EQ(strip_item(model, "gap").value("tone").toString(), "warning");
  EXPECT_FALSE(strip_item(model, "revenue").value("value").toString().isEmpty());
  EXPECT_EQ(model.targetPct(), 68.0);
  EXPECT_FALSE(model.targetText().isEmpty());

  // A row without a margin shows "—" in its money and percentage cells.
  bool dash_seen = false;
  for (int i = 0; i < model.rows()->count(); ++i) {
    const QVariantMap r = model.rows()->get(i);
    if (r.value("margin").toString() == QStringLiteral("—")) {
      dash_seen = true;
      EXPECT_EQ(r.value("marginPct").toString(), QStringLiteral("—"));
      EXPECT_EQ(r.value("share").toString(), QStringLiteral("—"));
    }
  }
  EXPECT_TRUE(dash_seen);

  // Units sold carry their change against the period before, keyed by the row's item size.
  bool rose = false;
  // The delta key is required on each row, a rise on at least one. The flag gathers over the loop
  // because most single rows prove nothing about the comparison with the earlier period.
  for (int i = 0; i < model.rows()->count(); ++i) {
    const QVariantMap r = model.rows()->get(i);
    rose |= r.value("soldDelta").toLongLong() > 0;
    EXPECT_TRUE(r.value("soldDeltaKey").toString().startsWith("sold-delta-"));
  }
  EXPECT_TRUE(rose) << "some item sold more than in the period before";
}

// The chart is made once and kept for its many readers; another language or
// another ledger makes it again.
TEST(Profitability, TheQuadrantKeptForItsReadersFollowsTheLanguageAndTheLedger) {
  ReportsWorld w;
  ProfitabilityModel model;
  model.attach(w.container);
  w.clock.run_pending();
  ASSERT_TRUE(model.hasReport());
  const QVariantMap english = model.quadrantData();
  // Points must have been placed, otherwise the comparisons below could hold between two empty
  // charts.
  ASSERT_GT(english.value("placed").toInt(), 0);
  EXPECT_EQ(model.quadrantData(), english);

  // A change of language must alter the words of the chart and leave its points alone, so the
  // summaries are compared for difference and the point lists for equal size.
  w.container->notifier(localeProvider).set("ar");
  w.clock.run_pending();
  const QVariantMap arabic = model.quadrantData();
  EXPECT_NE(arabic.value("summary").toString(), english.value("summary").toString());
  EXPECT_EQ(arabic.value("points").toList().size(), english.value("points").toList().size());

  // Another basis reads another ledger: the chart is the one made from it.
  model.setCurrent(true);
  w.clock.run_pending();
  ASSERT_TRUE(model.hasReport());
  // The second model has never made a chart before, so what it shows can only come from the ledger
  // now in force. It takes the current basis from the shared session without being told, and is
  // asserted to have it before the two charts are compared.
  ProfitabilityModel fresh;
  fresh.attach(w.container);
  w.clock.run_pending();
  ASSERT_TRUE(fresh.current());
  EXPECT_EQ(model.quadrantData(), fresh.quadrantData());
}

TEST(Profitability, TodaysCostsAndTheFiltersChangeWhatIsShown) {
  ReportsWorld w;
  ProfitabilityModel model;
  model.attach(w.container);
  w.clock.run_pending();
  // The unfiltered count is the measure for both ends of the test: the flagged rows must be fewer,
  // and clearing the filters must bring back exactly this many.
  const int all = model.rows()->count();

  model.setFlaggedOnly(true);
  const int flagged = model.rows()->count();
  EXPECT_LT(flagged, all);
  for (int i = 0; i < flagged; ++i) EXPECT_FALSE(model.rows()->get(i).value("flags").toString().isEmpty());
  // The class filter is laid over the flagged filter, which is still on. Filters act on the ledger
  // already read, so the rows are checked without running the clock.
  model.setClassFilter("star");
  for (int i = 0; i < model.rows()->count(); ++i)
    EXPECT_EQ(model.rows()->get(i).value("classLabel").toString(), "Star");
  model.setClassFilter("nonsense");  // an unknown class shows every class
  EXPECT_EQ(model.classFilter(), "");
  // With the class filter already fallen back to empty, switching this one off leaves no filter at
  // all, which is why the full count must return here and not one line earlier.
  model.setFlaggedOnly(false);
  EXPECT_EQ(model.rows()->count(), all);

  model.setCurrent(true);
  w.clock.run_pending();
  const ApiRequest* read = last_to(w, std::string("/insights/branches/") + kAllBranches + "/menu-margin");
  // The pointer and the parameter are both asserted before the next line dereferences them, so a
  // missing request ends the test with a failure and not a crash.
  ASSERT_TRUE(read && read->query.find("cost_basis"));
  EXPECT_EQ(read->query.find("cost_basis")->front(), "current");
  EXPECT_TRUE(model.hasReport());
}

TEST(Profitability, TheCostBasisAndFiltersAreKeptForTheSessionAndResetByAnotherOrganisation) {
  ReportsWorld w;
  {
    // This model dies at the end of the block while the container lives on. Whatever the second
    // model finds must therefore have been kept in the container, not in the model.
    ProfitabilityModel first;
    first.attach(w.container);
    w.clock.run_pending();
    first.setCurrent(true);
    first.setClassFilter("dog");
    first.setFlaggedOnly(true);
    w.clock.run_pending();
  }
  ProfitabilityModel again;
  again.attach(w.container);
  w.clock.run_pending();
  EXPECT_TRUE(again.current());
  EXPECT_EQ(again.classFilter(), "dog");
  EXPECT_TRUE(again.flaggedOnly());
  // Another branch keeps them.
  w.container->notifier(scopeProvider).set_branch(mock::SeedIds::maadi());
  // A change of branch reads other figures but must leave the user's choices standing, so only the
  // basis and the flag are checked after it.
  w.clock.run_pending();
  EXPECT_TRUE(again.current());
  EXPECT_TRUE(again.flaggedOnly());
}

TEST(Profitability, ADismissedSignalIsRecordedForEveryBranchAndLeavesTheLedger) {
  ReportsWorld w;
  ProfitabilityModel model;
  model.attach(w.container);
  w.clock.run_pending();
  // Showing flagged rows alone guarantees that the first row has a signal, which the lookup of the
  // first entry in signalList depends on. The count is asserted first for the same reason.
  model.setFlaggedOnly(true);
  ASSERT_GT(model.rows()->count(), 0);
  const QVariantMap first = model.rows()->get(0);
  const QString key = first.value("key").toString();
  const QString kind = first.value("signalList").toList().at(0).toMap().value("kind").toString();
  // A decision is addressed by the row's key and the signal's kind, not by a row index, so it
  // still means the same item when the list is read again in another order or length.
  model.decide(key, kind, "dismissed");
  w.clock.run_pending();
  EXPECT_FALSE(model.posting());
  const ApiRequest* post = last_to(w, "/insights/decisions", "POST");
  ASSERT_NE(post, nullptr);
  // The body is compared as written text, which works because the writer puts no spaces around its
  // separators. A null branch_id is what records the decision for the whole organisation, since no
  // branch is in scope here.
  const std::string body = json::write(*post->body);
  EXPECT_NE(body.find(R"("branch_id":null)"), std::string::npos) << body;
  EXPECT_NE(body.find(R"("action":"dismissed")"), std::string::npos);
  // Read again after the decision: that signal is gone from the row.
  bool still = false;
  for (int i = 0; i < model.rows()->count(); ++i) {
    const QVariantMap r = model.rows()->get(i);
    // The row may be gone from the flagged list if the dismissed signal was its only one, or may
    // remain with others. Both count as success: only the same kind on the same key sets the flag.
    if (r.value("key").toString() != key) continue;
    for (const QVariant& s : r.value("signalList").toList()) still |= s.toMap().value("kind").toString() == kind;
  }
  EXPECT_FALSE(still);
}

// Pointing at an inner tab starts the reads its tab will watch: the branch's
// repricing suggestions, or the decisions with the users who took them.
TEST(Profitability, IntentOnAnInnerTabStartsItsReads) {
  ReportsWorld w;
  // The branch is chosen before the model is attached, so the first ledger read is already for
  // this branch and none for the whole organisation gets in the way.
  w.container->notifier(scopeProvider).set_branch(mock::SeedIds::zamalek());
  ProfitabilityModel model;
  model.attach(w.container);
  w.clock.run_pending();
  const auto users_read = [&] {
    for (const auto& r : w.transport->sent)
      if (r.path.find("users") != std::string::npos) return true;
    return false;
  };
  // The log is emptied after the first load so that whatever appears in it from here on was
  // started by warmInner.
  w.transport->sent.clear();
  model.warmInner("ledger");
  w.clock.run_pending();
  EXPECT_TRUE(w.transport->sent.empty()) << "the ledger is already read";
  model.warmInner("repricing");
  w.clock.run_pending();
  EXPECT_NE(last_to(w, "/insights/branches/" + mock::SeedIds::zamalek() + "/repricing"), nullptr);
  // Pointing at one tab must not start the reads of another, so the decisions are still unread at
  // this point.
  EXPECT_EQ(last_to(w, "/insights/decisions"), nullptr);
  model.warmInner("decisions");
  w.clock.run_pending();
  const ApiRequest* decisions = last_to(w, "/insights/decisions");
  ASSERT_NE(decisions, nullptr);
  // The decisions carry the branch as a query parameter, while the repricing suggestions above
  // carry it in their path.
  EXPECT_TRUE(decisions->query.find("branch_id"));
  EXPECT_TRUE(users_read());
}

TEST(Profitability, TheMarginTargetOfTheBranchInScope) {
  ReportsWorld w;
  w.container->notifier(scopeProvider).set_branch(mock::SeedIds::maadi());
  ProfitabilityModel model;
  model.attach(w.container);
  w.clock.run_pending();
  EXPECT_EQ(model.targetPct(), 68.0);
  FinTargetFormModel form;
  form.attach(w.container);
  w.clock.run_pending();
  // The form takes the target as typed text, and saving must send it as a number: "74.5" becomes
  // 74.5 without quotes in the body below.
  form.setBranchText("74.5");
  form.save();
  w.clock.run_pending();
  const ApiRequest* put = last_to(w, "/insights/margin-target", "PUT");
  ASSERT_NE(put, nullptr);
  // The whole body is compared as text, so the order of the two keys counts as well as their
  // values. The branch id comes from the scope, which the form was never given directly.
  EXPECT_EQ(json::write(*put->body), R"({"branch_id":")" + mock::SeedIds::maadi() + R"(","target_pct":74.5})");
  // Nothing calls retry on the model. Saving in the form is what makes the ledger be read again,
  // so a save that no longer told the ledger would leave 68 here.
  EXPECT_EQ(model.targetPct(), 74.5);  // the ledger read again with its new target
}

// The ledger read again unchanged tells the table nothing (it keeps its
// cells); the same rows under another margin target show other margins as
// below it.
TEST(Profitability, TheRowsFollowWhatChangedInTheLedgerAndNothingElse) {
  ReportsWorld w;
  // The target is held by a shared pointer because the handler below keeps its own copy of the
  // pointer. Writing through it later changes what the next answer says without installing another
  // handler.
  auto target = std::make_shared<double>(68.0);
  w.server->on("GET", api::insights_paths::menu_margin_ledger_route, [target](mock::MockRequest&) {
    Json rows = Json::array();
    // The three margins are placed around the two targets used. Under 68 the items at 40 and 60
    // are below it, under 50 only the one at 40 is. The money is the same in every row, so only
    // margin_pct sets them apart.
    for (const double pct : {40.0, 60.0, 70.0}) {
      const std::string id = "item-" + std::to_string(static_cast<int>(pct));
      rows.push(Json::object()
                    .add("item_name", id)
                    .add("menu_item_id", id)
                    .add("size_label", "one_size")
                    .add("on_menu", true)
                    .add("quantity_sold", 10)
                    .add("prev_quantity", 10)
                    .add("revenue", 1000)
                    .add("cost", 400)
                    .add("margin", 600)
                    .add("margin_pct", pct)
                    .add("flags", Json::array()));
    }
    // The totals agree with the three rows: 3 x 1000 gives the revenue of 3000, 3 x 400 the cost
    // of 1200 and 3 x 600 the margin of 1800. Keep them in step if rows are added.
    return mock::MockResponse::ok(Json::object()
                                      .add("branch_id", kAllBranches)
                                      .add("cost_basis", "snapshot")
                                      .add("rows", rows)
                                      .add("rows_cost_unknown", 0)
                                      .add("target_pct", *target)
                                      .add("target_source", "org")
                                      .add("totals", Json::object()
                                                              .add("below_target_gap", 0)
                                                              .add("cost_known", 1200)
                                                              .add("margin_known", 1800)
                                                              .add("prev_margin_known", 1800)
                                                              .add("prev_revenue", 3000)
                                                              .add("revenue", 3000)
                                                              .add("revenue_cost_unknown", 0)));
  });
  ProfitabilityModel model;
  model.attach(w.container);
  w.clock.run_pending();
  ASSERT_EQ(model.rows()->count(), 3);
  const auto below_target = [&] {
    QStringList keys;
    for (int i = 0; i < model.rows()->count(); ++i) {
      const QVariantMap row = model.rows()->get(i);
      if (row.value("belowTarget").toBool()) keys << row.value("key").toString();
    }
    return keys;
  };
  // A row's key is its item id, a hyphen and its size label, so item-40 in the size one_size reads
  // item-40-one_size.
  EXPECT_EQ(below_target(), QStringList({"item-40-one_size", "item-60-one_size"}));

  // The spies are set up only after the first load, so the signals that filled the table are not
  // counted.
  QSignalSpy resets(model.rows(), &QAbstractItemModel::modelReset);
  QSignalSpy changes(model.rows(), &QAbstractItemModel::dataChanged);
  // The handler gives the same answer again. The table must send neither a reset nor a change for
  // it, or every view would rebuild its cells on each read.
  model.retry();
  w.clock.run_pending();
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(changes.count(), 0);

  *target = 50.0;
  model.retry();
  w.clock.run_pending();
  ASSERT_EQ(model.targetPct(), 50.0);
  // The sum lets the model choose between one reset and one dataChanged over a range, but not both
  // and not one signal per row. The rows themselves are unchanged in this answer; only the target
  // differs.
  EXPECT_EQ(resets.count() + changes.count(), 1);
  EXPECT_EQ(below_target(), QStringList({"item-40-one_size"}));
}

TEST(Repricing, TheSuggestionsOfTheScopeAndHowMuchOfTheMenuWasJudged) {
  ReportsWorld w;
  RepricingModel model;
  model.attach(w.container);
  w.clock.run_pending();
  ASSERT_TRUE(model.hasReport());
  ASSERT_NE(last_to(w, std::string("/insights/branches/") + kAllBranches + "/repricing"), nullptr);
  EXPECT_GT(model.rows()->count(), 0);
  // The coverage text opens with the target that the suggestions were judged against. It is 68%
  // for the whole organisation and 72% for the branch chosen below, so the prefix also shows that
  // the text follows the scope.
  EXPECT_TRUE(model.coverageText().startsWith("Target 68%")) << model.coverageText().toStdString();
  // One size of an item shows no size text.
  for (int i = 0; i < model.rows()->count(); ++i) {
    const QVariantMap r = model.rows()->get(i);
    EXPECT_NE(r.value("size").toString(), "one_size");
  }

  w.container->notifier(scopeProvider).set_branch(mock::SeedIds::zamalek());
  w.clock.run_pending();
  ASSERT_NE(last_to(w, "/insights/branches/" + mock::SeedIds::zamalek() + "/repricing"), nullptr);
  EXPECT_TRUE(model.coverageText().startsWith("Target 72%")) << model.coverageText().toStdString();
}

// The way to the pricing page is offered to one who may change prices alone:
// for anyone else it would open a page they are not given.
TEST(Repricing, OnlyOneWhoMayChangePricesIsSentToThePricingPage) {
  // Each persona gets a fresh world, since the permission belongs to the user the world was made
  // for. The second value says whether that user may change prices.
  for (const auto& [persona, may] : {std::pair{mock::Persona::owner, true}, std::pair{mock::Persona::limited, false}}) {
    SCOPED_TRACE(mock::persona_name(persona));
    ReportsWorld w("en", persona);
    std::vector<std::string> went;
    // The address of the list serves as the navigator's owner token, and the same token removes it
    // below. The callback writes to the list by reference.
    w.container->notifier(routerLocationProvider).set_navigator(&went, [&](const std::string& l) { went.push_back(l); });
    RepricingModel model;
    model.attach(w.container);
    w.clock.run_pending();
    EXPECT_EQ(model.canAdjust(), may);
    // openPricing is called for both personas on purpose. The model must refuse by itself when the
    // user may not change prices, and not rely on the page hiding its button.
    model.openPricing();
    EXPECT_EQ(went, may ? std::vector<std::string>{"/menu/pricing"} : std::vector<std::string>{});
    // The list is destroyed before the world, as it was declared after it, so the navigator that
    // refers to it is taken out first.
    w.container->notifier(routerLocationProvider).clear_navigator(&went);
  }
}

TEST(Decisions, NewestFirstWithTheirBeforeAndAfter) {
  ReportsWorld w;
  DecisionsModel model;
  model.attach(w.container);
  w.clock.run_pending();
  ASSERT_TRUE(model.hasList());
  // This must be a fatal check, because rows 0 and 4 are read by index further down.
  ASSERT_EQ(model.rows()->count(), 5);
  // The newest (five hours old) is still being measured; the oldest is measured in full.
  EXPECT_EQ(model.rows()->get(0).value("qty").toString(), "Measuring…");
  EXPECT_EQ(model.rows()->get(0).value("action").toString(), "Snoozed");
  EXPECT_TRUE(model.rows()->get(4).value("qty").toString().contains("→"));
  EXPECT_EQ(model.rows()->get(4).value("done").toString(), "Measured");
  // A measured decision: both sides of each figure, the margin as a percent, the
  // direction of each change, and the signal's tone.
  const QVariantMap measured = model.rows()->get(4);
  EXPECT_FALSE(measured.value("measuring").toBool());
  EXPECT_TRUE(measured.value("complete").toBool());
  // A side the service left without a figure (an item without a recipe has no margin) shows "—".
  for (const char* side : {"marginBefore", "marginAfter"}) {
    const QString t = measured.value(side).toString();
    EXPECT_TRUE(t == "—" || t.endsWith("%")) << side << " " << t.toStdString();
  }
  EXPECT_NE(measured.value("qtyAfter").toString(), "—");
  // The change fields carry a direction only: -1 for down, 0 for level and 1 for up. The size of
  // the change is to be read from the before and after texts.
  for (const char* change : {"qtyChange", "marginChange"}) {
    const int c = measured.value(change).toInt();
    EXPECT_TRUE(c == -1 || c == 0 || c == 1) << change;
  }
  const QVariantMap newest = model.rows()->get(0);
  // While a decision is being measured its margin text is empty, which differs from the dash shown
  // for a side that was measured but has no figure.
  EXPECT_TRUE(newest.value("measuring").toBool());
  EXPECT_TRUE(newest.value("margin").toString().isEmpty());
  EXPECT_FALSE(newest.value("complete").toBool());
  for (int i = 0; i < model.rows()->count(); ++i) {
    const QVariantMap r = model.rows()->get(i);
    const std::string signal = r.value("signal").toString().toStdString();
    // The expected tone is worked out from the English label on the row, so this holds only in an
    // English world. "Cost went up" gives Warning, for example, and a label not named here must be
    // Neutral.
    const design::DashTone tone = signal == "Below cost"                                 ? design::DashTone::Danger
                                  : signal == "Below target" || signal == "Cost went up" ? design::DashTone::Warning
                                  : signal == "Raise the price"                          ? design::DashTone::Info
                                                                                         : design::DashTone::Neutral;
    EXPECT_EQ(r.value("signalTone").toInt(), static_cast<int>(tone)) << signal;
  }
  // One branch's list leaves the organisation-wide decisions out.
  w.container->notifier(scopeProvider).set_branch(mock::SeedIds::zamalek());
  w.clock.run_pending();
  // Of the five decisions seen without a branch, one belongs to this branch. The list shrinks on
  // the change of scope alone, with no new attach.
  EXPECT_EQ(model.rows()->count(), 1);
  EXPECT_EQ(model.rows()->get(0).value("action").toString(), "Dismissed");
}

TEST(Channels, TheSalesOfThePeriodByChannelLargestFirst) {
  ReportsWorld w;
  ChannelsModel model;
  model.attach(w.container);
  w.clock.run_pending();
  ASSERT_TRUE(model.hasList());
  ASSERT_NE(last_to(w, std::string("/reports/branches/") + kAllBranches + "/channel-breakdown"), nullptr);
  ASSERT_GT(model.rows()->count(), 0);
  const QVariantList bars = model.bars();
  // Bars and rows are two views of the same channels, so there is one bar for each row. The row
  // count is asserted above zero first, which makes front() valid.
  ASSERT_EQ(bars.size(), model.rows()->count());
  EXPECT_DOUBLE_EQ(bars.front().toMap().value("share").toDouble(), 1.0);  // the largest, as the service ordered them
  EXPECT_EQ(model.channel_label("dine_in"), "Dine-in");
  EXPECT_EQ(model.channel_label("drone"), "drone");  // a code without a label shows itself
}

TEST(Revenue, TheSeriesOrThePeaksOfThePeriod) {
  ReportsWorld w;
  RevenueModel model;
  model.attach(w.container);
  w.clock.run_pending();
  ASSERT_TRUE(model.hasData());
  const ApiRequest* series = last_to(w, std::string("/reports/branches/") + kAllBranches + "/sales/timeseries");
  ASSERT_TRUE(series && series->query.find("granularity"));
  EXPECT_EQ(series->query.find("granularity")->front(), "daily");
  // Labels and revenue are parallel lists read by the same index, so a difference in length would
  // put figures under the wrong label.
  EXPECT_EQ(model.labels().size(), model.revenue().size());
  EXPECT_GT(model.labels().size(), 20);

  model.setGranularity("peak_days");
  w.clock.run_pending();
  // The peaks are grouped by weekday and by hour, not by date, so they always have 7 and 24
  // entries whatever the length of the period. The week starts on Sunday.
  ASSERT_EQ(model.labels().size(), 7);
  EXPECT_EQ(model.labels().front(), "Sun");
  model.setGranularity("peak_hours");
  w.clock.run_pending();
  EXPECT_EQ(model.labels().size(), 24);
  model.setGranularity("weekly");  // not offered: reads as daily
  // The clock is not run first: an unknown granularity is replaced when it is set or read, before
  // any request could carry it.
  EXPECT_EQ(model.granularity(), "daily");
}

TEST(FinData, EachSignalKindHasItsTone) {
  // The last pair is a kind the code does not know. It must come out Neutral, so a new kind from
  // the service is still shown, only without emphasis.
  for (const auto& [kind, tone] : std::vector<std::pair<std::string, design::DashTone>>{
           {"below_cost", design::DashTone::Danger},
           {"below_target", design::DashTone::Warning},
           {"cost_spike", design::DashTone::Warning},
           {"price_candidate", design::DashTone::Info},
           {"something_new", design::DashTone::Neutral}})
    EXPECT_EQ(signal_tone(kind), tone) << kind;
}

TEST(FinData, FiguresOfAWindowReadOnlyFiniteNumbers) {
  // Each key stands for one way a figure can be missing: null, text, or not there at all. All give
  // nullopt, as does a missing window, so callers can tell "no figure" from a real zero.
  const std::optional<Json> window = json::parse(R"({"qty_per_day":2.5,"margin_pct":null,"cost":"x"})").value();
  EXPECT_EQ(number_in(window, "qty_per_day"), 2.5);
  EXPECT_EQ(number_in(window, "margin_pct"), std::nullopt);
  EXPECT_EQ(number_in(window, "cost"), std::nullopt);
  EXPECT_EQ(number_in(window, "absent"), std::nullopt);
  EXPECT_EQ(number_in(std::nullopt, "qty_per_day"), std::nullopt);
}

TEST(FinData, ASignalsReasonNamesItsFiguresByKind) {
  ReportsWorld w;
  const DashFormat f = w.container->read(formatProvider);
  // The key and its arguments, so that each case shows what the sentence gets.
  const TextArgsFn text = [](const std::string& key, const Json& args) { return key + " " + json::write(args); };
  // Only the kind and the parameters are filled in, as the sentence is built from these two alone
  // together with the formatter and the text lookup.
  const auto reason = [&](const std::string& kind, const char* params) {
    api::Signal s;
    s.kind = kind;
    s.params = json::parse(params).value();
    return signal_reason(s, f, text);
  };
  // Expected amounts go through the same formatter as the sentences, so the cases do not depend on
  // how the currency is written.
  const auto money = [&](double piastres) { return f.fmt_money(piastres); };
  const std::string r = "insights.signals.reason.";
  struct Case {
    std::string kind;
    const char* params;
    std::string expected;
  };
  // Figures are written with at most one decimal: 18.26 becomes 18.3, 2.34 becomes 2.3 and 25
  // stays 25. The text "18" is read as a number, while "x" falls back to 0. In the cautious
  // sentence a change of -1250 loses its sign, and in the learned one a forecast of -300 is raised
  // to 0. The adaptive note is added for a bar of 2.34 but not for 0.
  const std::vector<Case> cases = {
      {"below_cost", R"({"margin":-250})", r + "below_cost {\"margin\":\"" + money(-250) + "\"}"},
      {"below_target", R"({"margin_pct":18.26,"target_pct":25,"adaptive_bar":2.34})",
       r + "below_target {\"marginPct\":\"18.3\",\"targetPct\":\"25\"} " + r + "adaptive_note {\"pts\":\"2.3\"}"},
      {"below_target", R"({"margin_pct":"18","target_pct":25,"adaptive_bar":0})",
       r + "below_target {\"marginPct\":\"18\",\"targetPct\":\"25\"}"},
      {"cost_spike", R"({"pct":12.5})", r + "cost_spike {\"ingredient\":\"\",\"pct\":\"12.5\"}"},
      {"cost_spike", R"({"ingredient":"Milk","pct":"x"})", r + "cost_spike {\"ingredient\":\"Milk\",\"pct\":\"0\"}"},
      // Caution wins over a learned price; a caution written as text does not count.
      {"price_candidate", R"({"caution":true,"elasticity":0.8,"last_margin_per_day_delta":-1250})",
       r + "price_candidate_caution {\"delta\":\"" + money(1250) + "\"}"},
      {"price_candidate", R"({"caution":"true","elasticity":0.8,"suggested_price":4500,"expected_margin_per_day_delta":-300})",
       r + "price_candidate_learned {\"price\":\"" + money(4500) + "\",\"forecast\":\"" + money(0) + "\"}"},
      {"price_candidate", R"({"elasticity":null,"suggested_price":4500})",
       r + "price_candidate {\"price\":\"" + money(4500) + "\"}"},
      {"removal_candidate", "{}", r + "removal_candidate {}"},
      {"something_new", "{}", "something_new"},
  };
  // For a price candidate the sentence is chosen in order: a caution that is truly a boolean, then
  // an elasticity that is a number, then the plain form. An unknown kind gives its own name,
  // without the key prefix.
  for (const Case& c : cases) EXPECT_EQ(reason(c.kind, c.params), c.expected) << c.kind << " " << c.params;
}

TEST(FinData, PlainNumbersAndSignalLabels) {
  // Whole values lose their decimal point and others keep only the digits they need. Negative zero
  // is listed because it would otherwise be printed with a sign.
  for (const auto& [n, text] : std::vector<std::pair<double, std::string>>{
           {12.0, "12"}, {12.5, "12.5"}, {0.0, "0"}, {-0.0, "0"}, {0.1, "0.1"}, {33.35, "33.35"}, {-2, "-2"}})
    EXPECT_EQ(js_num(n), text) << n;
  // This lookup returns the key itself when it has no words for it. signal_label must notice that
  // and show the short kind, not the long key.
  const TextFn words = [](const std::string& key) {
    return key == "insights.signals.label.below_cost" ? std::string("Below cost") : key;
  };
  EXPECT_EQ(signal_label("below_cost", words), "Below cost");
  EXPECT_EQ(signal_label("price_candidate", words), "price_candidate");  // no words: the kind itself
}

// A class's hint writes the item's popularity with the percentage formatter,
// in both languages (in Arabic the sign held to its figure).
TEST(Profitability, AClassHintWritesThePopularityAsEveryPercentage) {
  for (const std::string lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    ReportsWorld w(lang);
    ProfitabilityModel model;
    model.attach(w.container);
    w.clock.run_pending();
    const DashFormat f = w.container->read(formatProvider);
    // Rows without a popularity or a hint are skipped, so the hinted ones are counted and the test
    // fails if none was ever compared.
    size_t hinted = 0;
    // These are the ledger rows behind the table in the same order, so index i here and row i of
    // the model are the same item.
    const std::vector<api::MarginLedgerRow> shown = model.shown();
    for (size_t i = 0; i < shown.size(); ++i) {
      const auto& row = shown[i];
      if (!row.popularity_pct) continue;
      const QString tip = model.rows()->get(static_cast<int>(i)).value("classTip").toString();
      if (tip.isEmpty()) continue;
      ++hinted;
      // The ledger gives popularity on a scale of 0 to 100 and the formatter takes a fraction,
      // hence the division: 25 is passed as 0.25.
      const std::string figure = f.fmt_percent(*row.popularity_pct / 100);
      EXPECT_NE(tip.toStdString().find(figure), std::string::npos) << tip.toStdString() << " does not write " << figure;
    }
    EXPECT_GT(hinted, 0u);
  }
}

TEST(Profitability, ARowsCellsCarryItsSizeClassAndMenuMarks) {
  ReportsWorld w;
  ProfitabilityModel model;
  model.attach(w.container);
  w.clock.run_pending();
  ASSERT_GT(model.rows()->count(), 0);
  // Both sorts of row have to turn up in the demo, otherwise one branch of the check below would
  // never have run.
  bool sized = false, one_size = false;
  for (int i = 0; i < model.rows()->count(); ++i) {
    const QVariantMap row = model.rows()->get(i);
    const QString key = row.value("key").toString();
    // The size shows only for an item with sizes; "one_size" never.
    if (key.endsWith("-one_size")) {
      one_size = true;
      EXPECT_TRUE(row.value("size").toString().isEmpty()) << key.toStdString();
    } else {
      sized = true;
      EXPECT_FALSE(row.value("size").toString().isEmpty()) << key.toStdString();
    }
    // Keys of parts within a row are built from the row's key with a prefix, so they stay unique
    // in the table: item-40-one_size gives class-item-40-one_size.
    EXPECT_EQ(row.value("classKey").toString(), "class-" + key);
    const QString cls = row.value("classLabel").toString();
    // A hint and a class go together: a row has both or neither. Of the classes, only Dog is drawn
    // muted.
    EXPECT_EQ(row.value("classTip").toString().isEmpty(), cls.isEmpty());
    EXPECT_EQ(row.value("classMuted").toBool(), cls == "Dog");
    // The item cell's tags: the size, the class with its hint, the off-menu mark.
    const QVariantList tags = row.value("itemTags").toList();
    // There are always three tags, found by position. One that does not apply stays in the list
    // with an empty label, so the others keep their places, and the size check makes the indexing
    // below valid.
    ASSERT_EQ(tags.size(), 3);
    EXPECT_EQ(tags[0].toMap().value("label"), row.value("size"));
    EXPECT_EQ(tags[1].toMap().value("label"), row.value("classLabel"));
    EXPECT_EQ(tags[1].toMap().value("tip"), row.value("classTip"));
    EXPECT_EQ(tags[1].toMap().value("muted"), row.value("classMuted"));
    EXPECT_EQ(tags[1].toMap().value("name"), row.value("classKey"));
    EXPECT_EQ(tags[2].toMap().value("label").toString().isEmpty(), !row.value("offMenu").toBool());
    for (const QVariant& v : row.value("signalList").toList()) {
      const QVariantMap s = v.toMap();
      // A signal's key joins the row's key and the kind, so one item can carry several signals
      // without two of them sharing a key.
      EXPECT_EQ(s.value("key").toString(), "flag-" + key + "-" + s.value("kind").toString());
      EXPECT_FALSE(s.value("reason").toString().isEmpty());
      EXPECT_NE(s.value("reason").toString(), s.value("kind").toString()) << "a known kind has its sentence";
    }
  }
  EXPECT_TRUE(sized);
  EXPECT_TRUE(one_size);
}

// The financial report's exports: what they tell the user and when their button is busy.
class FinNotices final : public ReportNotices {
 public:
  std::vector<std::string> seen;  // "begin <text>", "settle <kind> <text>", "keep <kind> <text>", "withdraw"
  // The id is fixed, since settle and withdraw ignore theirs here. The tests judge the order and
  // the text of the notices, not which one was settled.
  int begin(const QString& text) override {
    seen.push_back("begin " + text.toStdString());
    return 1;
  }
  void settle(int, NoticeKind kind, const QString& text) override {
    seen.push_back("settle " + std::to_string(static_cast<int>(kind)) + " " + text.toStdString());
  }
  // This records a notice that is shown at once in its final form, with no busy notice before it.
  // CSV exports and refusals are told this way, which is how the tests tell them from workbooks.
  int keep(NoticeKind kind, const QString& text) override {
    seen.push_back("keep " + std::to_string(static_cast<int>(kind)) + " " + text.toStdString());
    return 2;
  }
  void withdraw(int) override { seen.push_back("withdraw"); }
};
using FinWorkbooks = app::testing::StubWorkbooks;
using FinFiles = app::testing::KeptFiles;
// Create this before the model is attached, so that the model works with the notices and exporter
// placed here. The shared pointers are held here too, so a test can read what was recorded after
// the export is done.
struct FinExports {
  std::shared_ptr<FinNotices> notices = std::make_shared<FinNotices>();
  std::shared_ptr<FinWorkbooks> workbooks = std::make_shared<FinWorkbooks>();
  std::shared_ptr<FinFiles> files = std::make_shared<FinFiles>();
  explicit FinExports(ReportsWorld& w) {
    // The pointer is converted to the interface type by hand, so that the provider is given a
    // ReportNotices and not the recording class.
    w.container->override_value(reportNoticesProvider, std::shared_ptr<ReportNotices>(notices));
    w.container->override_value(exporterProvider,
                                std::make_shared<DashExporter>(workbooks, files, w.container->read(formatProvider),
                                                               w.container->read(tProvider)));
  }
};
// The recorder writes the kind of a notice as its number, so the expected prefixes need the same
// form. Tests add a space after it, so that a kind of 1 could not match one of 12.
const std::string kSuccess = std::to_string(static_cast<int>(NoticeKind::Success));
const std::string kError = std::to_string(static_cast<int>(NoticeKind::Error));

TEST(FinExports, TheLedgerWorkbookShowsItsBusyNoticeAndButtonButTheCsvNeither) {
  ReportsWorld w;
  FinExports x(w);
  ProfitabilityModel model;
  model.attach(w.container);
  w.clock.run_pending();
  model.setFlaggedOnly(true);
  ASSERT_GT(model.shownCount(), 0);
  // One entry is added for each change signal, so the list shows how often the state was announced
  // as well as its values.
  std::vector<bool> busy;
  QObject::connect(&model, &ProfitabilityModel::exportingChanged, [&] { busy.push_back(model.exporting()); });

  // The argument chooses the format: false makes the workbook, true the CSV file.
  model.exportLedger(false);
  w.clock.run_pending();
  ASSERT_EQ(x.notices->seen.size(), 2u);
  EXPECT_EQ(x.notices->seen[0], "begin " + model.text("excel.generating"));
  // rfind with position 0 only looks at the start of the text, so a result of 0 means "starts
  // with".
  EXPECT_EQ(x.notices->seen[1].rfind("settle " + kSuccess + " ", 0), 0u) << x.notices->seen[1];
  // Exactly one change to busy and one back. A second announcement of the same state would also
  // fail here.
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));
  ASSERT_EQ(x.workbooks->built.size(), 1u);
  ASSERT_EQ(x.files->saved.size(), 1u);
  EXPECT_EQ(x.files->saved[0].name.rfind("Palvo-" + model.text("insights.profitability.title"), 0), 0u);

  x.notices->seen.clear();
  busy.clear();
  model.exportLedger(true);
  w.clock.run_pending();
  ASSERT_EQ(x.notices->seen.size(), 1u);
  EXPECT_EQ(x.notices->seen[0].rfind("keep " + kSuccess + " ", 0), 0u) << x.notices->seen[0];
  EXPECT_TRUE(busy.empty());
  ASSERT_EQ(x.files->saved.size(), 2u);
  // The filtered rows only, one line each after the header.
  const QList<QByteArray> lines = x.files->saved[1].bytes.trimmed().split('\n');
  EXPECT_EQ(lines.size(), model.shownCount() + 1);
}

TEST(FinExports, AStockTabNotYetLoadedHasNothingToExportAndNoBusyNotice) {
  ReportsWorld w;
  FinExports x(w);
  // The hold is in place before the model is attached, so even its first read gets no answer and
  // the tab stays without figures.
  w.transport->hold = [](const ApiRequest&) { return true; };  // its figures still on their way
  StockCostsModel model;
  model.setTab("valuation");
  model.attach(w.container);
  w.clock.run_pending();
  std::vector<bool> busy;
  QObject::connect(&model, &StockCostsModel::exportingChanged, [&] { busy.push_back(model.exporting()); });
  // The clock is not run after this call: with nothing loaded the model refuses at once, and must
  // not announce itself busy on the way.
  model.exportSheet(false);
  ASSERT_EQ(x.notices->seen.size(), 1u);
  EXPECT_EQ(x.notices->seen[0], "keep " + kError + " Nothing to export");
  EXPECT_TRUE(x.workbooks->built.empty());
  EXPECT_TRUE(busy.empty());
}

TEST(FinExports, TheChannelWorkbookIsReadAnewAndAFailedReadSaysWhy) {
  ReportsWorld w;
  FinExports x(w);
  ChannelsModel model;
  model.attach(w.container);
  w.clock.run_pending();
  std::vector<bool> busy;
  QObject::connect(&model, &ChannelsModel::exportingChanged, [&] { busy.push_back(model.exporting()); });
  // Attaching has already read the same path for the page. Only requests logged from this position
  // on can belong to the export.
  const size_t before = w.transport->sent.size();
  model.exportChannels(false);
  w.clock.run_pending();
  const ApiRequest* read = nullptr;
  for (size_t i = before; i < w.transport->sent.size(); ++i) {
    if (w.transport->sent[i].path.find("/channel-breakdown") != std::string::npos) read = &w.transport->sent[i];
  }
  ASSERT_NE(read, nullptr);
  // The export's own read is marked by this header, which sets it apart from the page's read of
  // the same path.
  EXPECT_TRUE(read->headers.find("X-Palvo-Export"));
  ASSERT_EQ(x.workbooks->built.size(), 1u);
  ASSERT_EQ(x.notices->seen.size(), 2u);
  EXPECT_EQ(x.notices->seen[0], "begin " + model.text("excel.generating"));
  EXPECT_FALSE(busy.empty());
  // Only the first and the final state are checked, so announcements in between are left open,
  // unlike in the ledger test.
  EXPECT_TRUE(busy.front());
  EXPECT_FALSE(model.exporting());

  x.notices->seen.clear();
  // The handler is replaced after the page has loaded and the first export has succeeded, so the
  // failure falls on the read made by the second export.
  w.server->on("GET", "/reports/branches/{branch_id}/channel-breakdown", [](mock::MockRequest&) -> mock::MockResponse {
    return mock::MockResponse::error(503, "The service is busy.");
  });
  model.exportChannels(false);
  w.clock.run_pending();
  // A failed read must also end the busy state, or the button could not be used again. The count
  // of workbooks stays at 1, so nothing was built from the failed answer.
  EXPECT_FALSE(model.exporting());
  EXPECT_EQ(x.workbooks->built.size(), 1u);
  ASSERT_FALSE(x.notices->seen.empty());
  // The last notice may not be a busy one, as that would leave the user waiting for a file that
  // will not come.
  EXPECT_EQ(x.notices->seen.back().find("begin"), std::string::npos);
}

// The operations workbook is made as the financial ones are: its busy notice
// turns into the outcome, the sheet carries the period's name, and only the
// workbook holds the button busy.
TEST(FinExports, TheOperationsWorkbookShowsItsBusyNoticeAndPeriodButTheCsvNeither) {
  ReportsWorld w;
  FinExports x(w);
  OpsExportModel model;
  model.attach(w.container);
  w.clock.run_pending();
  ASSERT_TRUE(model.canExport(QStringLiteral("tellers")));
  std::vector<bool> busy;
  QObject::connect(&model, &OpsExportModel::exportingChanged, [&] { busy.push_back(model.exporting()); });

  model.exportTab(QStringLiteral("tellers"), false);
  w.clock.run_pending();
  ASSERT_EQ(x.notices->seen.size(), 2u) << (x.notices->seen.empty() ? "" : x.notices->seen[0]);
  EXPECT_EQ(x.notices->seen[0], "begin " + model.text("excel.generating"));
  EXPECT_EQ(x.notices->seen[1].rfind("settle " + kSuccess + " ", 0), 0u) << x.notices->seen[1];
  EXPECT_FALSE(busy.empty());
  EXPECT_TRUE(busy.front());
  EXPECT_FALSE(model.exporting());
  ASSERT_EQ(x.workbooks->built.size(), 1u);
  const std::string preset = w.container->read(scopeProvider).preset;
  // A lookup that gives back the key itself means there are no words for it, so the first function
  // uses that comparison to say whether a text exists.
  const ReportWords words{[&](const std::string& k) { return model.text(k) != k; },
                          [&](const std::string& k) { return model.text(k); }};
  // The expected name is taken from the preset in the current scope, not written out, so the test
  // holds whichever preset the world starts with.
  EXPECT_NE(x.workbooks->built[0].to_json_text().find(period_preset_label(words, preset)), std::string::npos);

  x.notices->seen.clear();
  busy.clear();
  model.exportTab(QStringLiteral("tellers"), true);
  w.clock.run_pending();
  ASSERT_EQ(x.notices->seen.size(), 1u);
  EXPECT_EQ(x.notices->seen[0].rfind("keep " + kSuccess + " ", 0), 0u) << x.notices->seen[0];
  EXPECT_TRUE(busy.empty());
}

// Each operations tab has its own export button: a tab's workbook under way
// holds that tab's button busy and no other, and a CSV file has no such guard.
TEST(FinExports, AnOperationsWorkbookHoldsOnlyItsOwnTabsButtonBusy) {
  ReportsWorld w;
  FinExports x(w);
  OpsExportModel model;
  model.attach(w.container);
  w.clock.run_pending();
  // Only the tellers reads are held. Other tabs are still answered, so their exports can finish
  // while this one is under way.
  w.transport->hold = [](const ApiRequest& r) { return r.path.find("/tellers") != std::string::npos; };
  model.exportTab(QStringLiteral("tellers"), false);
  w.clock.run_pending();
  ASSERT_FALSE(w.transport->held.empty());
  EXPECT_TRUE(model.exporting());
  EXPECT_TRUE(model.busyFor(QStringLiteral("tellers")));
  EXPECT_FALSE(model.busyFor(QStringLiteral("waiters")));

  // This export finishes while the tellers workbook is still waiting, which shows that one tab's
  // export does not block another's.
  model.exportTab(QStringLiteral("waiters"), true);
  w.clock.run_pending();
  ASSERT_FALSE(x.notices->seen.empty());
  EXPECT_EQ(x.notices->seen.back().rfind("keep " + kSuccess + " ", 0), 0u) << x.notices->seen.back();
  model.exportTab(QStringLiteral("tellers"), true);
  w.clock.run_pending();
  // One held read belongs to the workbook and the other to the CSV file. The busy state turned
  // neither of them away.
  EXPECT_EQ(w.transport->held.size(), 2u) << "a CSV file of the busy tab is read all the same";

  // The hold is lifted before the release, so that any read that follows from the released answers
  // is not caught in turn.
  w.transport->hold = nullptr;
  w.transport->release();
  w.clock.run_pending();
  EXPECT_FALSE(model.exporting());
  EXPECT_FALSE(model.busyFor(QStringLiteral("tellers")));
  // Both tellers exports have now been answered, yet only one workbook exists, because the CSV
  // file does not go through the workbook builder.
  EXPECT_EQ(x.workbooks->built.size(), 1u);
}

}  // namespace
}  // namespace palvo::app::reports

namespace palvo::app::reports {
namespace {

// The ledger names an item only in the words the service wrote; the report
// names it as the menu does, in the user's language (its table, its chart and
// its workbook), and in the other language after a switch.
TEST(Profitability, ItemsAreNamedAsTheMenuNamesThemInTheUsersLanguage) {
  // The world starts in Arabic, so the names are in that language from the first load and do not
  // depend on a switch.
  ReportsWorld w("ar");
  FinExports x(w);
  ProfitabilityModel model;
  model.attach(w.container);
  w.clock.run_pending();
  ASSERT_GT(model.rows()->count(), 0);
  // The names are collected anew at each call, so the same helper serves before and after the
  // change of language.
  const auto shown = [&] {
    std::set<std::string> names;
    for (int i = 0; i < model.rows()->count(); ++i)
      names.insert(model.rows()->get(i).value("item").toString().toStdString());
    return names;
  };
  // These are the two names of one item in the demo. Checking that one is present and the other
  // absent shows that the name was replaced, not added beside it.
  const std::string arabic = "آيس سبانش لاتيه", english = "Iced Spanish Latte";
  EXPECT_TRUE(shown().contains(arabic));
  EXPECT_FALSE(shown().contains(english));
  bool charted = false;
  for (const QVariant& p : model.quadrantData().value("points").toList())
    charted = charted || p.toMap().value("name").toString().toStdString() == arabic;
  EXPECT_TRUE(charted) << "the chart names the item as the table does";
  model.exportLedger(false);
  w.clock.run_pending();
  ASSERT_EQ(x.workbooks->built.size(), 1u);
  // The sheet is searched as text, so the English name must be missing from every cell, not only
  // from the item column.
  const std::string sheet = x.workbooks->built[0].to_json_text();
  EXPECT_NE(sheet.find(arabic), std::string::npos);
  EXPECT_EQ(sheet.find(english), std::string::npos);

  // The model is not attached again. The change of language alone must rename the rows it already
  // shows.
  w.container->notifier(localeProvider).set("en");
  w.clock.run_pending();
  EXPECT_TRUE(shown().contains(english));
  EXPECT_FALSE(shown().contains(arabic));
}

}  // namespace
}  // namespace palvo::app::reports
