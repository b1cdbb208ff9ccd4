// The tills report and the analytics chat end to end, offscreen: the real
// boot and corelink against the local demo service. The tills report opens
// for the period and its sessions are exported as CSV and read back; the chat
// asks a sales question over the streamed route, renames the conversation,
// finds it again after the program restarts, and deletes it; renaming the
// conversation while an answer streams over the wire stops that answer.

#include "legal/legal_model.h"
#include "loyalty_inventory_staff/inventory_model.h"
#include "loyalty_inventory_staff/loyalty_model.h"
#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/reports/report_mocks.h"
#include "palvo/app/services/scope.h"
#include "staff_pool_bundles/bundles_model.h"
#include "talira/talira_model.h"
#include "tills_report/tills_model.h"

#include "running_app.h"

#include <QFile>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace palvo::app::reports_two_e2e {

struct Running : testing::ExportingApp {
  bool boot(const std::string& base_url) { return ExportingApp::boot(base_url, 1440, 900); }
};

mock::DemoServiceOptions demo_options() {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  options.now = from_unix_ms(SystemClock().now_ms());
  return options;
}

void sign_in(Running& app, mock::DemoService& service) {
  ASSERT_TRUE(app.wait([&] { return app.control("signInPage") != nullptr; }));
  app.sign_in("mona@nile-roasters.example", service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.control("homePage") != nullptr; }));
}

TEST(ReportsTwoEndToEnd, TheTillSessionsOfThePeriodExportedAsCsv) {
  mock::DemoService service(demo_options());
  ASSERT_TRUE(service.start());
  Running app;
  ASSERT_TRUE(app.boot(service.base_url()));
  sign_in(app, service);
  app.shell()->navigate(QStringLiteral("/reports/tills"));
  ASSERT_TRUE(app.wait([&] { return app.control("tillsReportPage") != nullptr; }))
      << app.shell()->location().toStdString();
  auto* tills = app.control("tillsReportPage")->findChild<reports::TillsReportModel*>();
  ASSERT_TRUE(tills);
  ASSERT_TRUE(app.wait([&] { return tills->hasValue(); }));
  ASSERT_GT(tills->count(), 0);
  tills->exportRows(true);
  ASSERT_TRUE(app.wait([&] { return !app.save_panel.saved.empty() && !tills->exporting(); }));
  QFile saved(app.save_panel.saved.front());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QString csv = QString::fromUtf8(saved.readAll());
  EXPECT_TRUE(csv.contains(QString::fromStdString(tills->sessions().front().teller_name))) << csv.left(300).toStdString();
  EXPECT_EQ(csv.count(QStringLiteral("\r\n")), tills->count()) << csv.left(300).toStdString();
}

// The stock, loyalty, legal and bundles reports open over the service with
// data for the period; the legal report's tax figures are exported and read back.
TEST(ReportsTwoEndToEnd, TheNewReportsOpenAndTheLegalTaxExportsAsCsv) {
  const mock::DemoServiceOptions options = demo_options();
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());
  Running app;
  ASSERT_TRUE(app.boot(service.base_url()));
  sign_in(app, service);
  const auto open = [&](const char* path, const char* page) {
    app.shell()->navigate(QString::fromLatin1(path));
    EXPECT_TRUE(app.wait([&] { return app.control(page) != nullptr; })) << path << " " << app.shell()->location().toStdString();
    return app.control(page);
  };
  auto* inventory = open("/reports/inventory", "inventoryReportsPage")->findChild<reports::InventoryReportsModel*>();
  ASSERT_TRUE(inventory);
  EXPECT_TRUE(app.wait([&] { return !inventory->awaitingFirst() && inventory->count() > 0; }))
      << inventory->failure().toStdString();
  auto* loyalty = open("/reports/loyalty", "loyaltyReportPage")->findChild<reports::LoyaltyReportModel*>();
  ASSERT_TRUE(loyalty);
  EXPECT_TRUE(app.wait([&] { return !loyalty->awaitingFirst() && !loyalty->failed(); }));
  // The bundle sales are seeded for the thirty days before 8 October 2026, moved with the demo's days.
  const auto shift = mock::demo_shift(options.now);
  app.container->notifier(scopeProvider)
      .set_custom_range(mock::iso(mock::shifted(mock::utc(2026, 9, 8, 21), shift)),
                        mock::iso(mock::shifted(mock::utc(2026, 10, 8, 7), shift)));
  auto* bundles = open("/reports/bundles", "bundlesReportPage")->findChild<reports::BundlesReportModel*>();
  ASSERT_TRUE(bundles);
  EXPECT_TRUE(app.wait([&] { return bundles->count() > 0; })) << bundles->failure().toStdString();
  auto* legal = open("/reports/legal", "legalReportPage")->findChild<reports::LegalReportModel*>();
  ASSERT_TRUE(legal);
  ASSERT_TRUE(app.wait([&] { return !legal->awaitingFirst() && legal->hasTax(); }));
  legal->exportTab(true);
  ASSERT_TRUE(app.wait([&] { return !app.save_panel.saved.empty(); }));
  QFile saved(app.save_panel.saved.front());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QString csv = QString::fromUtf8(saved.readAll());
  EXPECT_TRUE(csv.contains(legal->qtext("analytics.tax.taxCollected"))) << csv.left(300).toStdString();
  EXPECT_EQ(csv.count(QStringLiteral("\r\n")), 6) << csv.left(300).toStdString();

  // With Zamalek chosen the figures stay the organisation's, and the workbook says so under its title.
  app.container->notifier(scopeProvider).set_branch(mock::SeedIds::zamalek());
  ASSERT_TRUE(app.wait([&] { return !legal->awaitingFirst() && legal->hasTax() && !legal->everyBranchNote().isEmpty(); }));
  const std::string note = legal->everyBranchNote().toStdString();
  EXPECT_NE(note.find("Zamalek"), std::string::npos) << note;
  app.save_panel.saved.clear();
  legal->exportTab(false);
  ASSERT_TRUE(app.wait([&] { return !app.save_panel.saved.empty() && !legal->exporting(); }));
  const std::vector<SheetData> sheets = app.read_workbook(app.save_panel.saved.front());
  ASSERT_EQ(sheets.size(), 1u);
  bool said = false;
  for (size_t r = 0; r < sheets[0].rows.size() && r < 4; ++r)
    for (const auto& cell : sheets[0].rows[r]) said |= cell.is_string() && cell.text().find(note) != std::string::npos;
  EXPECT_TRUE(said) << "no line of the tax workbook says it covers every branch";
}

// A combo whose parts are not all costed shows its cost as a lower bound:
// the workbook reads the same, in that combo's cost cell, and its total
// adds up the costs that are whole, read back from the saved file.
TEST(ReportsTwoEndToEnd, TheBundlesWorkbookMarksACostLowerBoundAndLeavesItOutOfTheTotal) {
  const mock::DemoServiceOptions options = demo_options();
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());
  Running app;
  ASSERT_TRUE(app.boot(service.base_url()));
  sign_in(app, service);
  const auto shift = mock::demo_shift(options.now);
  app.container->notifier(scopeProvider)
      .set_custom_range(mock::iso(mock::shifted(mock::utc(2026, 9, 8, 21), shift)),
                        mock::iso(mock::shifted(mock::utc(2026, 10, 8, 7), shift)));
  app.shell()->navigate(QStringLiteral("/reports/bundles"));
  ASSERT_TRUE(app.wait([&] { return app.control("bundlesReportPage") != nullptr; }));
  auto* bundles = app.control("bundlesReportPage")->findChild<reports::BundlesReportModel*>();
  ASSERT_TRUE(bundles);
  ASSERT_TRUE(app.wait([&] { return bundles->count() > 0; })) << bundles->failure().toStdString();
  std::map<std::string, std::string> shown_cost;  // name -> the cost the screen shows
  std::string lower;                             // the name of a combo costed only in part
  for (int i = 0; i < bundles->rows()->count(); ++i) {
    const QVariantMap row = bundles->rows()->get(i);
    const std::string name = row.value("name").toString().toStdString();
    shown_cost[name] = row.value("cost").toString().toStdString();
    if (shown_cost[name].starts_with("≥ ")) lower = name;
  }
  ASSERT_FALSE(lower.empty()) << "the demo has a combo whose cost is a lower bound";

  bundles->exportReport();
  ASSERT_TRUE(app.wait([&] { return !app.save_panel.saved.empty() && !bundles->exporting(); }));
  const std::vector<SheetData> sheets = app.read_workbook(app.save_panel.saved.front());
  ASSERT_EQ(sheets.size(), 1u);
  const auto& rows = sheets[0].rows;
  // The headings, the combos under them, then the totals.
  size_t h = 0;
  while (h < rows.size() && !(!rows[h].empty() && rows[h][0].is_string() &&
                              rows[h][0].text() == bundles->text("reports.bundles.col.combo")))
    ++h;
  ASSERT_LT(h, rows.size()) << "no headings";
  const auto& heading = rows[h];
  size_t cost = heading.size(), margin = heading.size(), sold = heading.size();
  for (size_t c = 0; c < heading.size(); ++c) {
    if (!heading[c].is_string()) continue;
    if (heading[c].text() == bundles->text("reports.bundles.col.cost")) cost = c;
    if (heading[c].text() == bundles->text("reports.bundles.col.margin")) margin = c;
    if (heading[c].text() == bundles->text("reports.bundles.col.sold")) sold = c;
  }
  ASSERT_LT(cost, heading.size());
  ASSERT_LT(margin, heading.size());
  ASSERT_LT(sold, heading.size());
  const size_t last = h + 1 + static_cast<size_t>(bundles->count());
  ASSERT_EQ(rows.size(), last + 1) << "a totals row under the combos";
  // The reader leaves out a row's empty cells at its end.
  const json::Value none;
  const auto cell = [&](size_t r, size_t c) -> const json::Value& { return c < rows[r].size() ? rows[r][c] : none; };
  double whole_costs = 0, sold_count = 0;
  bool marked = false;
  for (size_t r = h + 1; r < last; ++r) {
    ASSERT_TRUE(rows[r][0].is_string());
    const std::string name = rows[r][0].text();
    sold_count += cell(r, sold).as_double().value_or(0);
    if (name == lower) {
      // Marked as on the screen, and with no margin.
      ASSERT_TRUE(cell(r, cost).is_string()) << json::write(cell(r, cost));
      EXPECT_EQ(cell(r, cost).text(), shown_cost[name]);
      EXPECT_TRUE(cell(r, margin).is_null()) << json::write(cell(r, margin));
      marked = true;
      continue;
    }
    // Every other cost is a money figure, as the column is typed.
    ASSERT_TRUE(cell(r, cost).is_number()) << name << ": " << json::write(cell(r, cost));
    whole_costs += *cell(r, cost).as_double();
  }
  EXPECT_TRUE(marked);
  ASSERT_TRUE(cell(last, cost).is_number()) << json::write(cell(last, cost));
  EXPECT_NEAR(*cell(last, cost).as_double(), whole_costs, 0.001);
  EXPECT_NEAR(cell(last, sold).as_double().value_or(-1), sold_count, 0.001) << "the other totals count every combo";
}

TEST(ReportsTwoEndToEnd, AskRenameRestartReopenAndDelete) {
  mock::DemoService service(demo_options());
  ASSERT_TRUE(service.start());
  std::string id;
  {
    Running app;
    ASSERT_TRUE(app.boot(service.base_url()));
    sign_in(app, service);
    reports::TaliraModel chat;
    chat.attach(app.container);
    ASSERT_TRUE(app.wait([&] { return !chat.loadingList(); }));
    chat.ask(QStringLiteral("Compare the branches this month"));
    ASSERT_TRUE(app.wait([&] { return !chat.chatBusy(); }));
    ASSERT_EQ(chat.transcript().size(), 1u);
    const auto& answered = chat.transcript()[0];
    EXPECT_FALSE(answered.error.has_value()) << answered.error.value_or("");
    EXPECT_EQ(answered.kind, "answer");
    ASSERT_EQ(answered.results.size(), 1u);
    EXPECT_EQ(answered.results[0].viz.wire(), "bar");
    id = chat.activeId().toStdString();
    ASSERT_FALSE(id.empty());
    chat.rename(chat.activeId(), QStringLiteral("Branches in October"));
    ASSERT_TRUE(app.wait([&] { return chat.activeTitle().contains(QStringLiteral("Branches in October")); }));
  }
  // The program starts again: the conversation is there under its new name.
  Running again;
  ASSERT_TRUE(again.boot(service.base_url()));
  sign_in(again, service);
  reports::TaliraModel chat;
  chat.attach(again.container);
  ASSERT_TRUE(again.wait([&] { return !chat.loadingList(); }));
  const auto& list = chat.summaries();
  const auto found = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.id == id; });
  ASSERT_NE(found, list.end());
  EXPECT_EQ(found->title, "Branches in October");
  chat.open(QString::fromStdString(id));
  ASSERT_TRUE(again.wait([&] { return !chat.loadingThread() && !chat.transcript().empty(); }));
  EXPECT_TRUE(chat.transcript()[0].stored);
  EXPECT_EQ(chat.transcript()[0].results.size(), 1u);
  chat.remove(QString::fromStdString(id));
  ASSERT_TRUE(again.wait([&] {
    return chat.activeId().isEmpty() &&
           std::none_of(chat.summaries().begin(), chat.summaries().end(), [&](const auto& c) { return c.id == id; });
  }));
  EXPECT_TRUE(chat.transcript().empty());
}

// The service holds the next answer after its first frames, the connection
// open. Renaming the conversation then changes its name and leaves the answer
// streaming (the service never sees the listener leave); deleting the
// conversation is what drops the stream, with nothing more of it arriving.
TEST(ReportsTwoEndToEnd, RenamingWhileAnAnswerStreamsKeepsItAndDeletingStopsIt) {
  mock::DemoService service(demo_options());
  ASSERT_TRUE(service.start());
  Running app;
  ASSERT_TRUE(app.boot(service.base_url()));
  sign_in(app, service);
  reports::TaliraModel chat;
  chat.attach(app.container);
  ASSERT_TRUE(app.wait([&] { return !chat.loadingList(); }));
  chat.ask(QStringLiteral("Compare the branches this month"));
  ASSERT_TRUE(app.wait([&] { return !chat.chatBusy(); }));
  const QString id = chat.activeId();
  ASSERT_FALSE(id.isEmpty());
  const auto aborted = [&] { return service.with_server([](mock::MockServer& s) { return mock::talira_script(s)->aborted(); }); };
  service.with_server([&](mock::MockServer& s) {
    mock::talira_script(s)->script_held(
        {Json(R"({"event":"started","conversation_id":")" + id.toStdString() + R"("})"), Json(R"({"event":"thinking","step":2})")});
  });
  chat.ask(QStringLiteral("And last month?"));
  ASSERT_TRUE(app.wait([&] { return chat.transcript().size() == 2 && chat.transcript()[1].step == 2; }));
  EXPECT_TRUE(chat.chatBusy());
  EXPECT_EQ(aborted(), 0);

  chat.rename(id, QStringLiteral("Held mid-way"));
  ASSERT_TRUE(app.wait([&] { return chat.activeTitle().contains(QStringLiteral("Held mid-way")); }));
  EXPECT_TRUE(chat.chatBusy()) << "the answer goes on";
  EXPECT_TRUE(chat.transcript()[1].pending);
  EXPECT_FALSE(chat.transcript()[1].error.has_value()) << chat.transcript()[1].error.value_or("");
  EXPECT_EQ(aborted(), 0) << "the stream is still listened to";
  EXPECT_EQ(chat.activeId(), id);

  chat.remove(id);
  EXPECT_TRUE(app.wait([&] { return aborted() == 1; })) << "deleting drops the stream";
  ASSERT_TRUE(app.wait([&] { return chat.activeId().isEmpty(); }));
  EXPECT_FALSE(chat.chatBusy());
  EXPECT_TRUE(chat.transcript().empty());
}

}  // namespace palvo::app::reports_two_e2e
