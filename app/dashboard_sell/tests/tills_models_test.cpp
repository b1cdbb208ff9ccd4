// The tills view-models over the demo's real handlers on a driven clock: the
// figures over every till of every page, "today" in the branch's own zone,
// opening a till, a cash movement, the close with its check and difference,
// and the till report.

#include "tills/tills_models.h"
#include "sell_harness.h"

#include "palvo/api/tills_api.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace palvo::app::sell {
namespace {

using testing::SellWorld;

TEST(TillsPage, FiguresCoverEveryTillOfEveryPage) {
  SellWorld w;
  // The service answers in pages of two: the list reads them all.
  w.server->on("GET", api::tills_paths::list_tills_route, [&](mock::MockRequest& r) {
    std::vector<mock::Row*> rows;
    for (mock::Row& t : r.db->table("tills").rows()) {
      if (mock::text_of(t, "branch_id") == mock::SeedIds::heliopolis()) rows.push_back(&t);
    }
    std::vector<mock::Row*> few(rows.begin(), rows.begin() + 5);
    return mock::MockResponse::ok(mock::page_of(few, r, 2, 2));
  });
  w.branch(mock::SeedIds::heliopolis());
  auto page = w.make<TillsPageModel>();
  ASSERT_EQ(page->status(), ViewModel::Status::Ready) << page->errorText().toStdString();
  EXPECT_EQ(page->figures().value("total").toInt(), 5);
  EXPECT_EQ(page->rows()->count(), 5);
}

// A closed till reads from its opening to its closing: the arrow points from
// the first date to the second in the reading direction, each date isolated,
// and the line led by the language's mark (with both dates isolated nothing
// else gives it a direction, and in Arabic it read left to right: the closing
// first, the arrow back to the opening).
TEST(TillsPage, AClosedTillsDatesReadFromTheOpeningToTheClosing) {
  const QString fsi = QString(QChar(0x2068)), pdi = QString(QChar(0x2069));
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    SellWorld w(mock::Persona::owner, lang);
    auto page = w.make<TillsPageModel>();
    ASSERT_EQ(page->status(), ViewModel::Status::Ready);
    const bool arabic = std::string(lang) == "ar";
    const QString arrow = arabic ? QStringLiteral(" \u2190 ") : QStringLiteral(" \u2192 ");
    const QString mark = arabic ? QString(QChar(0x200F)) : QString(QChar(0x200E));
    int closed = 0;
    for (int i = 0; i < page->rows()->count(); ++i) {
      const QVariantMap row = page->rows()->get(i);
      const QString dates = row.value("tellerDates").toString();
      if (!row.value("open").toBool() && row.value("closed").toString() != QStringLiteral("\u2014")) {
        ++closed;
        EXPECT_EQ(dates,
                  mark + fsi + row.value("opened").toString() + pdi + arrow + fsi + row.value("closed").toString() + pdi);
      } else {
        EXPECT_EQ(dates, mark + fsi + row.value("opened").toString() + pdi);
      }
    }
    EXPECT_GT(closed, 0);
  }
}

TEST(TillsPage, FlaggedAndOpenFiguresOverTheWholeOrganisation) {
  SellWorld w;
  auto page = w.make<TillsPageModel>();
  ASSERT_EQ(page->status(), ViewModel::Status::Ready);
  // The shared history's tills, the scenario's two and the 60 of counter 2 (two of them open today).
  EXPECT_EQ(page->figures().value("total").toInt(), 298);
  EXPECT_EQ(page->figures().value("open").toInt(), 7);
  EXPECT_GE(page->figures().value("flagged").toInt(), 2);
  EXPECT_EQ(page->rows()->count(), 20);
  EXPECT_EQ(page->pageCount(), 15);
  page->setFilter("flagged", "1");
  w.settle();
  EXPECT_EQ(page->total(), page->figures().value("flagged").toInt());
}

// The open-till button and its dialog follow the branch picked on the page:
// from every branch to one the button comes (the user has no till open
// there, as before at every branch, so nothing else told it), and back it
// goes; the dialog left behind opens no till and shows no suggestion of the
// branch it was made for.
TEST(TillsPage, OpeningATillFollowsTheBranchPicked) {
  SellWorld w;
  auto page = w.make<TillsPageModel>();
  auto open = w.make<OpenTillModel>();
  ASSERT_FALSE(page->canOpen()) << "no branch: no till to open";
  ASSERT_FALSE(open->allowed());
  QSignalSpy told(page.get(), &TillsPageModel::canOpenChanged);
  QSignalSpy dialog(open.get(), &OpenTillModel::changed);
  w.branch(mock::SeedIds::zamalek());
  w.settle();
  EXPECT_TRUE(page->canOpen());
  EXPECT_GE(told.count(), 1) << "the button is told it shows";
  EXPECT_TRUE(open->allowed());
  EXPECT_GE(dialog.count(), 1);
  ASSERT_FALSE(open->suggestion().isEmpty()) << "Zamalek's suggested float";
  ASSERT_FALSE(open->amount().isEmpty());
  told.clear();
  dialog.clear();
  w.branch(std::nullopt);
  w.settle();
  EXPECT_FALSE(page->canOpen());
  EXPECT_GE(told.count(), 1) << "the button is told it goes";
  EXPECT_FALSE(open->allowed());
  EXPECT_GE(dialog.count(), 1) << "the dialog is told it may not open one";
  EXPECT_TRUE(open->suggestion().isEmpty()) << open->suggestion().toStdString();
  EXPECT_TRUE(open->amount().isEmpty()) << open->amount().toStdString();
  EXPECT_FALSE(open->valid());
}

TEST(TillsPage, TodayIsTheBranchBusinessDay) {
  struct Case {
    const char* name;
    int64_t now_ms;
    const char* from;
  };
  // Cairo is three hours ahead in October: its day starts at 21:00 UTC the evening before.
  for (const Case& c : {Case{"morning in Cairo", testing::kDemoNowMs, "2026-10-07T21:00:00.000Z"},
                        Case{"after midnight in Cairo, before it in UTC", 1791412200000, "2026-10-07T21:00:00.000Z"}}) {
    SCOPED_TRACE(c.name);
    SellWorld w;
    w.clock.set_now(c.now_ms);
    w.branch(mock::SeedIds::heliopolis());
    auto page = w.make<TillsPageModel>();
    page->setFilter("today", "1");
    w.settle();
    EXPECT_EQ(page->query().from, std::optional<std::string>(c.from));
    for (int i = 0; i < page->rows()->count(); ++i) EXPECT_TRUE(page->rows()->get(i).value("open").toBool());
  }
}

TEST(TillsDialogs, OpenMoveCloseAndReport) {
  SellWorld w;
  w.branch(mock::SeedIds::maadi());
  auto page = w.make<TillsPageModel>();
  const int before = page->figures().value("total").toInt();

  auto open = w.make<OpenTillModel>();
  ASSERT_TRUE(open->allowed());
  EXPECT_FALSE(open->amount().isEmpty());  // the suggested float
  EXPECT_FALSE(open->suggestion().isEmpty());
  EXPECT_TRUE(open->valid());
  // Cleared by the user, the field stays empty (the suggestion does not come back) and waits.
  open->setAmount("");
  w.container->read(realtimeBusProvider)->invalidate({"/tills"});
  w.settle();
  EXPECT_TRUE(open->amount().isEmpty());
  EXPECT_FALSE(open->valid());
  open->setAmount("0");
  EXPECT_TRUE(open->valid()) << "a float of 0 opens a till";
  // A fresh dialog follows the suggestion again.
  open->restart();
  w.settle();
  EXPECT_FALSE(open->amount().isEmpty());
  // A third decimal rounds to the piastre, halves away from zero: 1,000.495 opens with 100050 piastres.
  open->setAmount("1.005");
  EXPECT_TRUE(open->amountError().isEmpty());
  EXPECT_TRUE(open->valid());
  open->setAmount("1,000.495");
  ASSERT_TRUE(open->needsReason());
  QSignalSpy opened(open.get(), &OpenTillModel::opened);
  open->submit();
  w.settle();
  EXPECT_FALSE(open->reasonError().isEmpty());
  EXPECT_EQ(opened.size(), 0);
  open->setReason("Coins from the safe");
  open->submit();
  w.settle();
  ASSERT_EQ(opened.size(), 1);
  const QString till = opened.at(0).at(0).toString();
  const auto* row = w.db->table("tills").find(till.toStdString());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(mock::int_of(*row, "opening_cash"), 100050);
  EXPECT_EQ(page->figures().value("total").toInt(), before + 1);

  auto move = w.make<CashMovementModel>();
  move->setTillId(till);
  move->setDirection("out");
  move->setAmount("0");
  move->setNote("Ice");
  EXPECT_FALSE(move->valid()) << "a movement of 0";
  move->setAmount("25.495");  // 2550 piastres out
  move->setNote("   ");
  EXPECT_FALSE(move->valid()) << "a blank note";
  QSignalSpy added(move.get(), &CashMovementModel::added);
  move->submit();
  w.settle();
  EXPECT_FALSE(move->noteError().isEmpty());
  move->setNote("Ice");
  move->submit();
  w.settle();
  ASSERT_EQ(added.size(), 1);

  auto close = w.make<CloseTillModel>();
  close->setTillId(till);
  w.settle();
  EXPECT_FALSE(close->expected().isEmpty());
  close->setCounted("969.995");  // 97000 piastres counted
  EXPECT_EQ(close->variance_piastres(), std::optional<int64_t>(97000 - (100050 - 2550)));
  QSignalSpy closed(close.get(), &CloseTillModel::closed);
  close->submit();
  w.settle();
  ASSERT_EQ(closed.size(), 1);
  const auto* done = w.db->table("tills").find(till.toStdString());
  EXPECT_EQ(mock::text_of(*done, "status"), std::optional<std::string>("closed"));
  EXPECT_EQ(mock::int_of(*done, "cash_discrepancy"), -500);
  EXPECT_EQ(w.db->table("tills").find(till.toStdString())->find("notes"), nullptr);

  auto report = w.make<TillReportModel>();
  report->setTillId(till);
  w.settle();
  ASSERT_EQ(report->loadState(), "ready");
  ASSERT_EQ(report->sections().size(), 3);
  const DashFormat& format = w.container->read(formatProvider);
  // The cash card: the edited float with its difference and reason, and the discrepancy in the danger tone.
  const QVariantMap cash = report->sections()[2].toMap();
  EXPECT_EQ(cash.value("key"), "till-cash");
  const QVariantMap discrepancy = cash.value("discrepancy").toMap();
  EXPECT_EQ(discrepancy.value("value").toString().toStdString(), format.fmt_money(-500.0));
  EXPECT_EQ(discrepancy.value("tone"), "danger");
  const QVariantMap edited = cash.value("edited").toMap();
  EXPECT_EQ(edited.value("reason"), "Coins from the safe");
  const auto* closed_row = w.db->table("tills").find(till.toStdString());
  const int64_t original = mock::int_of(*closed_row, "opening_cash_original");
  ASSERT_NE(original, 100050);
  EXPECT_EQ(edited.value("diff").toString().toStdString(), format.fmt_money_signed(static_cast<double>(100050 - original)));
  // The movement out: its note, a minus glyph and a signed amount.
  ASSERT_EQ(report->movements().size(), 1);
  const QVariantMap moved = report->movements()[0].toMap();
  EXPECT_EQ(moved.value("title"), "Ice");
  EXPECT_EQ(moved.value("glyph"), "minus");
  EXPECT_EQ(moved.value("value").toString().toStdString(), format.fmt_money_signed(-2550.0));
  // Every method was checked at the close.
  EXPECT_FALSE(report->reconciliation().isEmpty());
  for (const QVariant& l : report->reconciliation()) EXPECT_EQ(l.toMap().value("declared").toString().isEmpty(), false);
}

TEST(TillsDialogs, DisputedMethodsNeedAmountAndNote) {
  SellWorld w;
  w.branch(mock::SeedIds::heliopolis());
  // Today's Heliopolis till has card sales; its teller is a seeded person, so
  // the owner closes it with the force-close right.
  const std::string till = mock::TillIds::helio_morning();
  auto close = w.make<CloseTillModel>();
  close->setTillId(QString::fromStdString(till));
  w.settle();
  const QVariantList methods = close->methods();
  int card = -1;
  for (int i = 0; i < methods.size(); ++i) {
    if (methods[i].toMap().value("method").toString() == "card") card = i;
  }
  ASSERT_GE(card, 0);
  const auto invalid = [&] { return close->methods()[card].toMap().value("invalid").toBool(); };
  // Nothing is marked before the first attempt, even with nothing typed.
  close->setMethodStatus(card, "disagreed");
  EXPECT_FALSE(close->cashInvalid());
  EXPECT_FALSE(invalid());
  // One press marks the cash and the row together; no request goes out.
  close->submit();
  w.settle();
  EXPECT_TRUE(close->cashInvalid());
  EXPECT_TRUE(invalid());
  // Then the marks follow the typing: a count of 0 is a count.
  close->setCounted("0");
  EXPECT_FALSE(close->cashInvalid());
  close->setCounted("-5");
  EXPECT_TRUE(close->cashInvalid());
  close->setCounted("1000");
  close->setMethodAmount(card, "100");
  EXPECT_TRUE(invalid()) << "an amount without a note";
  close->setMethodNote(card, "   ");
  EXPECT_TRUE(invalid()) << "a blank note";
  close->setMethodAmount(card, "");
  close->setMethodNote(card, "Slip missing");
  EXPECT_TRUE(invalid()) << "a note without an amount";
  close->setMethodAmount(card, "abc");
  EXPECT_TRUE(invalid()) << "an unreadable amount";
  // A checked row is fine whatever was typed while it differed; typed texts come back.
  close->setMethodStatus(card, "checked");
  EXPECT_FALSE(invalid());
  close->setMethodStatus(card, "disagreed");
  EXPECT_EQ(close->methods()[card].toMap().value("amount").toString(), "abc");
  close->submit();
  w.settle();
  EXPECT_EQ(mock::text_of(*w.db->table("tills").find(till), "status"), std::optional<std::string>("open"));
  // An amount of 0 with a note is accepted: no tolerance, no comparison.
  close->setMethodAmount(card, "0");
  EXPECT_FALSE(invalid());
  // A third decimal rounds to the piastre, halves away from zero, as it is declared.
  close->setMethodAmount(card, "12.345");
  EXPECT_FALSE(invalid());
  close->setCounted("1,000.005");
  EXPECT_FALSE(close->cashInvalid());
  QSignalSpy closed(close.get(), &CloseTillModel::closed);
  close->submit();
  w.settle();
  ASSERT_EQ(closed.size(), 1);
  const auto* line = w.db->table("till_reconciliations").find(till + ":card");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(mock::int_of(*line, "declared_amount"), 1235);
  EXPECT_EQ(mock::int_of(*w.db->table("tills").find(till), "closing_cash_declared"), 100001);
  EXPECT_EQ(mock::text_of(*w.db->table("tills").find(till), "reconciliation_status"),
            std::optional<std::string>("disagreed"));
}

// A user without the rights still reaches the till forms: the request goes
// out, the service refuses it, the form says so, and nothing is stored.
TEST(TillsDialogs, AWriteWithoutItsRightIsRefusedByTheServiceWithItsReason) {
  SellWorld w(mock::Persona::noOrders);
  w.branch(mock::SeedIds::maadi());
  const std::string till = mock::TillIds::helio_second();
  const size_t tills = w.db->table("tills").length();
  const std::string no_access = "You don't have permission to do this.";
  auto refused = [&] {
    ASSERT_EQ(w.notices->seen.size(), 1u);
    EXPECT_EQ(w.notices->seen.back(), std::make_pair(NoticeKind::Error, no_access));
    w.notices->seen.clear();
  };

  auto open = w.make<OpenTillModel>();
  EXPECT_TRUE(open->allowed());
  open->setAmount("10");
  open->setReason("Counted again");
  open->submit();
  w.settle();
  refused();
  EXPECT_EQ(w.db->table("tills").length(), tills);

  auto cash = w.make<CashMovementModel>();
  cash->setTillId(QString::fromStdString(till));
  cash->setAmount("50");
  cash->setNote("Change");
  ASSERT_TRUE(cash->valid());
  cash->submit();
  w.settle();
  refused();

  // The close reads its preview first: that read is refused, and the dialog
  // shows the refusal in place of the form.
  auto close = w.make<CloseTillModel>();
  close->setTillId(QString::fromStdString(till));
  w.settle();
  EXPECT_EQ(close->previewState(), "failed");
  EXPECT_EQ(close->errorText().toStdString(), no_access);
  EXPECT_EQ(mock::text_of(*w.db->table("tills").find(till), "status"), std::optional<std::string>("open"));
}

}  // namespace
}  // namespace palvo::app::sell

namespace palvo::app::sell {
namespace {

// The row menu by a till's state and the user's rights; the teller and device
// filters offer what the listed tills hold; force close and delete write
// after the question, and refresh the list.
TEST(TillsPage, RowMenuFiltersAndTheirWrites) {
  SellWorld w;
  w.branch(mock::SeedIds::heliopolis());
  auto page = w.make<TillsPageModel>();
  ASSERT_EQ(page->status(), ViewModel::Status::Ready);
  auto actions = [&](const std::string& id) {
    std::vector<std::string> out;
    for (const QVariant& e : page->rowMenu(QString::fromStdString(id))) out.push_back(e.toMap().value("action").toString().toStdString());
    return out;
  };
  const std::string second = mock::TillIds::helio_second();
  const auto open_entries = actions(second);
  ASSERT_FALSE(open_entries.empty());
  EXPECT_EQ(open_entries.front(), "report");
  EXPECT_EQ(open_entries.back(), "delete");
  EXPECT_NE(std::find(open_entries.begin(), open_entries.end(), "forceClose"), open_entries.end());
  // A closed till offers its report and the delete only.
  std::string closed;
  for (int i = 0; i < page->rows()->rowCount(); ++i) {
    if (page->rows()->get(i).value("status").toString() == "closed") closed = page->rows()->get(i).value("id").toString().toStdString();
  }
  ASSERT_FALSE(closed.empty());
  EXPECT_EQ(actions(closed), (std::vector<std::string>{"report", "delete"}));

  // Tellers and devices come from the listed tills; narrowed to one teller, only theirs.
  const QVariantList tellers = page->tellerOptions();
  ASSERT_GE(tellers.size(), 2);
  EXPECT_FALSE(page->deviceOptions().isEmpty());
  const QString heba = tellers[1].toMap().value("value").toString();
  page->setFilter("teller", heba);
  w.settle();
  ASSERT_EQ(page->tellerOptions().size(), 1);
  EXPECT_EQ(page->tellerOptions()[0].toMap().value("value").toString(), heba);
  page->setFilter("teller", "");
  w.settle();

  // Force close: the till is no longer open, and the tills are read again.
  w.invalidations.clear();
  page->forceClose(QString::fromStdString(second));
  w.settle();
  EXPECT_EQ(mock::text_of(*w.db->table("tills").find(second), "status"), std::optional<std::string>("force_closed"));
  ASSERT_FALSE(w.invalidations.empty());
  EXPECT_EQ(w.invalidations.back(), till_prefixes());
  EXPECT_EQ(w.notices->seen.back().first, NoticeKind::Success);

  // Without the rights the menu holds the report alone, and the writes do nothing.
  SellWorld limited(mock::Persona::noOrders);
  limited.branch(mock::SeedIds::heliopolis());
  auto other = limited.make<TillsPageModel>();
  if (other->rows()->rowCount() > 0) {
    const std::string id = other->rows()->get(0).value("id").toString().toStdString();
    const auto entries = other->rowMenu(QString::fromStdString(id));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].toMap().value("action").toString(), "report");
    const size_t before = limited.db->table("tills").length();
    other->remove(QString::fromStdString(id));
    limited.settle();
    EXPECT_EQ(limited.db->table("tills").length(), before);
  }
}

TEST(TillsPage, FiltersAndReportFollowTheAddress) {
  SellWorld w;
  auto page = w.make<TillsPageModel>();
  const QString till = QString::fromStdString(mock::TillIds::helio_second());
  EXPECT_EQ(page->followAddress("/tills?status=open&flagged=true&report=" + till), till);
  w.settle();
  EXPECT_EQ(page->filter("status"), "open");
  EXPECT_EQ(page->filter("flagged"), "1");
  EXPECT_EQ(page->reportTill(), till);
  ASSERT_EQ(page->total(), 1);
  EXPECT_EQ(page->rows()->get(0).value("id").toString(), till);
  EXPECT_TRUE(page->followAddress("/tills?status=voided").isEmpty());  // an unknown status is no filter
  w.settle();
  EXPECT_EQ(page->filter("status"), "");
  // Filters and the report go into the address; the last one out leaves no "?".
  EXPECT_EQ(page->locationWith("/tills?status=open", "report", till), "/tills?status=open&report=" + till);
  EXPECT_EQ(page->locationWith("/tills?today=true", "today", ""), "/tills");
}

}  // namespace
}  // namespace palvo::app::sell

namespace palvo::app::sell {
namespace {

// A text table: keys it knows, the key itself otherwise (as the translator does).
std::string texts(const std::string& key, const Json& args) {
  if (key == "tillStatus.open") return "Open";
  if (key == "tills.verification.unverified") return "Unverified";
  if (key == "tills.verification.lan") return "Local network";
  if (key == "tills.flagged") return "Flagged";
  if (key == "tills.reconciliation.disagreements") return std::to_string(mock::int_of(args, "count")) + " differences";
  return key;
}

api::Till till_with(const char* extra) {
  std::string text =
      R"({"id":"t1","branch_id":"b","opened_at":"2026-10-08T05:00:00Z","opening_cash":100000,"teller_id":"u",)"
      R"("teller_name":"Mona","opening_cash_was_edited":false)";
  // The case's keys, then the defaults it does not set.
  text += extra;
  for (const char* d : {R"("disagreement_count":0)", R"("opened_while_another_open":false)",
                        R"("verification":"server")", R"("status":"closed")"}) {
    const std::string key = std::string(d).substr(0, std::string(d).find(':'));
    if (std::string(extra).find(key) == std::string::npos) text += std::string(",") + d;
  }
  text += "}";
  return api::Till::from_json(json::parse(text).value());
}

TEST(TillBadges, StatusAndMarksInOrder) {
  struct Case {
    const char* name;
    const char* extra;
    std::vector<std::string> expect;  // key:label:tone:icon:link
  };
  const std::vector<Case> cases = {
      {"closed, no marks", "", {"status-badge:closed:0:circle:"}},
      {"open on an unverified device, opened beside another",
       R"(,"status":"open","verification":"unverified","opened_while_another_open":true,"other_till_id":"t0")",
       {"status-badge:Open:2:circle-dot:", "verification-badge:Unverified:3:shield-question:",
        "flag-badge:Flagged:3::t0"}},
      {"force closed, untranslated", R"(,"status":"force_closed","verification":"lan")",
       {"status-badge:force closed:3:alert-triangle:", "verification-badge:Local network:0:wifi:"}},
      {"an unknown status", R"(,"status":"reopened","verification":"legacy")", {"status-badge:reopened:0:circle:"}},
      {"disagreed with differences", R"(,"reconciliation_status":"disagreed","disagreement_count":2)",
       {"status-badge:closed:0:circle:", "disagreement-badge:2 differences:4::"}},
      {"disagreed without a count", R"(,"reconciliation_status":"disagreed","disagreement_count":0)",
       {"status-badge:closed:0:circle:"}},
      {"flagged without the other till", R"(,"opened_while_another_open":true)",
       {"status-badge:closed:0:circle:", "flag-badge:Flagged:3::"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> got;
    for (const auto& b : till_badges(till_with(c.extra), texts)) {
      got.push_back(b.key + ":" + b.label + ":" + std::to_string(b.tone) + ":" + b.icon + ":" + b.link);
    }
    EXPECT_EQ(got, c.expect);
  }
}

TEST(TillReport, DeductionsSummedPerItemAndUnit) {
  auto row = [](const char* item, const char* name, double q, const char* unit) {
    return api::DeductionLogRow{.created_at = *parse_iso_date_time("2026-10-08T07:00:00Z"),
                                .id = "d",
                                .inventory_item_id = item,
                                .item_name = name,
                                .quantity_deducted = q,
                                .source = q < 0 ? "void_restock" : "sale",
                                .unit = unit};
  };
  const auto lines = summarize_deductions({row("beans", "Espresso beans", 18, "g"), row("milk", "Milk", 200, "ml"),
                                           row("beans", "Espresso beans", 18, "g"), row("milk", "Milk", -200, "ml"),
                                           row("cup", "cup", 36, "pcs"), row("beans", "Beans in kg", 0.5, "kg")});
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].item_name, "cup");  // 36 ties with the beans' 36: by name, ignoring case
  EXPECT_EQ(lines[1].item_name, "Espresso beans");
  EXPECT_DOUBLE_EQ(lines[1].total, 36);
  EXPECT_EQ(lines[2].unit, "kg");
  EXPECT_EQ(lines[3].item_name, "Milk");
  EXPECT_DOUBLE_EQ(lines[3].total, 0);
  EXPECT_DOUBLE_EQ(lines[3].returned, 200);
}

// The stock a till took shows each unit in the person's language, the
// amount read from the right in Arabic ("18 g" there read "g 18").
TEST(TillReport, TheStockTakenNamesItsUnitsInThePersonsLanguage) {
  struct Case {
    const char* lang;
    QStringList words;
    QString lead;
  };
  for (const Case& c : {Case{"en", {" g", " kg", " ml", " L", " pcs"}, QString()},
                        Case{"ar", {QString::fromUtf8(" جم\u2069"), QString::fromUtf8(" كجم\u2069"),
                                    QString::fromUtf8(" مل\u2069"), QString::fromUtf8(" لتر\u2069"),
                                    QString::fromUtf8(" قطعة\u2069")},
                             QString::fromUtf8("\u2067\u2066")}}) {
    SCOPED_TRACE(c.lang);
    SellWorld w(mock::Persona::owner, c.lang);
    auto report = w.make<TillReportModel>();
    report->setTillId(QString::fromStdString(mock::TillIds::helio_morning()));
    w.settle();
    const QVariantList rows = report->deductions().value("rows").toList();
    ASSERT_FALSE(rows.isEmpty());
    for (const QVariant& r : rows) {
      const QString value = r.toMap().value("value").toString();
      EXPECT_TRUE(std::any_of(c.words.begin(), c.words.end(), [&](const QString& u) { return value.endsWith(u); }))
          << value.toStdString();
      EXPECT_TRUE(value.startsWith(c.lead)) << value.toStdString();
    }
  }
}

TEST(TillReport, SummarySpotViewsAndStockOfTheTill) {
  SellWorld w;
  auto report = w.make<TillReportModel>();
  report->setTillId(QString::fromStdString(mock::TillIds::helio_morning()));
  w.settle();
  ASSERT_EQ(report->status(), ViewModel::Status::Ready) << report->errorText().toStdString();
  ASSERT_FALSE(report->summary().isEmpty());
  EXPECT_EQ(report->summary().first().toMap().value("label").toString(), "Orders");
  const QVariantMap views = report->spotViews();
  EXPECT_TRUE(views.value("shown").toBool());
  ASSERT_EQ(views.value("state").toString(), "ready");
  const QVariantList rows = views.value("rows").toList();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_TRUE(rows[0].toMap().value("printed").toBool());
  EXPECT_TRUE(rows[1].toMap().value("subtitle").toString().contains("unlocked by"));
  EXPECT_EQ(report->deductions().value("state").toString(), "ready");

  // The other open till of the branch carries its flag with the link back.
  report->setTillId(QString::fromStdString(mock::TillIds::helio_second()));
  w.settle();
  bool linked = false;
  for (const QVariant& b : report->badges()) {
    linked = linked || (b.toMap().value("key") == "flag-badge" &&
                        b.toMap().value("link").toString().toStdString() == mock::TillIds::helio_morning());
  }
  EXPECT_TRUE(linked);

  // A failed stock read leaves the other cards shown.
  w.server->on("GET", api::reports_paths::till_deductions_route,
               [](mock::MockRequest& r) -> mock::MockResponse { r.fail(mock::MockResponse::error(500, "down")); });
  report->setTillId(QString::fromStdString(mock::TillIds::zamalek_last_evening()));
  w.settle();
  EXPECT_EQ(report->deductions().value("state").toString(), "error");
  EXPECT_FALSE(report->summary().isEmpty());
  EXPECT_FALSE(report->sections().isEmpty());
}

// A failed first read of the report says so; the retry reads it again.
TEST(TillReport, FailedFirstReadOffersARetry) {
  SellWorld w;
  int reads = 0;
  w.server->on("GET", api::tills_paths::get_till_report_route, [&reads](mock::MockRequest& r) -> mock::MockResponse {
    ++reads;
    r.fail(mock::MockResponse::error(503, "The reports are resting"));
  });
  const std::string other = mock::TillIds::zamalek_last_evening();
  auto failing = w.make<TillReportModel>();
  failing->setTillId(QString::fromStdString(other));
  w.settle();
  EXPECT_EQ(failing->loadState(), "error");
  EXPECT_EQ(failing->loadError(), "The reports are resting");
  EXPECT_TRUE(failing->sections().isEmpty());
  const int first = reads;
  ASSERT_GT(first, 0);
  failing->retry();
  w.settle();
  EXPECT_GT(reads, first);
  EXPECT_EQ(failing->loadState(), "error");
}

TEST(TillsExport, WorkbookColumnsAndCells) {
  auto till = [](const char* json) { return api::Till::from_json(json::parse(json).value()); };
  const std::vector<api::Till> tills = {
      till(R"({"id":"a","branch_id":"b","teller_id":"u","teller_name":"Heba","opened_at":"2026-10-08T04:55:00Z",
               "opening_cash":100000,"status":"open","device_code":"T2","opened_while_another_open":true,
               "disagreement_count":0,"verification":"server","opening_cash_was_edited":false})"),
      till(R"({"id":"c","branch_id":"b","teller_id":"u","teller_name":"=1+2","opened_at":"2026-10-07T08:50:00Z",
               "opening_cash":50000,"status":"force_closed","closing_cash_declared":49500,"cash_discrepancy":-500,
               "opened_while_another_open":false,"disagreement_count":2,"verification":"server","opening_cash_was_edited":false})"),
  };
  auto text = [](const std::string& key) {
    if (key == "tillStatus.open") return std::string("Open");
    if (key == "nav.tills") return std::string("Tills");
    return key;
  };
  const ExcelConfig c = tills_workbook(tills, text, "Palvo-Tills");
  ASSERT_EQ(c.sheets.size(), 1u);
  const ExcelSheet& s = c.sheets[0];
  EXPECT_EQ(s.name, "Tills");
  EXPECT_EQ(s.title, "Tills");
  EXPECT_FALSE(s.totals);
  ASSERT_EQ(s.columns.size(), 9u);
  for (const auto& col : s.columns) EXPECT_FALSE(col.sum);
  ASSERT_EQ(s.raw_rows.size(), 2u);  // in the answer's order
  struct Cell {
    size_t row, col;
    LooseValue want;
  };
  for (const Cell& cell : {Cell{0, 1, std::string("Heba")}, Cell{0, 2, std::string("T2")},
                           Cell{0, 3, std::string("Open")}, Cell{0, 4, int64_t{100000}}, Cell{0, 5, LooseValue()},
                           Cell{0, 7, std::string("\xE2\x9C\x93")}, Cell{0, 8, std::string()},
                           Cell{1, 2, std::string()}, Cell{1, 3, std::string("force_closed")},
                           Cell{1, 6, int64_t{-500}}, Cell{1, 7, std::string()}, Cell{1, 8, std::string("2")}}) {
    SCOPED_TRACE(std::to_string(cell.row) + ":" + std::to_string(cell.col));
    EXPECT_EQ(s.raw_rows[cell.row][cell.col], cell.want);
  }
}

TEST(TillsPage, ExportWritesEveryListedTill) {
  SellWorld w;
  w.branch(mock::SeedIds::heliopolis());
  auto page = w.make<TillsPageModel>();
  ASSERT_EQ(page->status(), ViewModel::Status::Ready);
  EXPECT_TRUE(page->canExport());
  // With nothing listed there is nothing to write; the button's binding is
  // told, as it is when the rows come back.
  QSignalSpy told(page.get(), &TillsPageModel::canExportChanged);
  page->setFilter("status", "force_closed");
  w.settle();
  ASSERT_EQ(page->total(), 0);
  EXPECT_FALSE(page->canExport());
  EXPECT_GE(told.count(), 1);
  told.clear();
  page->setFilter("status", "");
  w.settle();
  EXPECT_TRUE(page->canExport());
  EXPECT_GE(told.count(), 1);
}

// The export says it is writing, then the exporter's own words: the rows it
// wrote, or that there was nothing to write.
TEST(TillsPage, ExportSaysWhatTheExporterDid) {
  SellWorld w;
  w.branch(mock::SeedIds::heliopolis());
  auto workbooks = std::make_shared<testing::MemoryWorkbooks>();
  auto files = std::make_shared<testing::MemoryFiles>();
  w.container->override_value(
      exporterProvider, std::make_shared<DashExporter>(workbooks, files, DashFormat(app::testing::native_rules(), "en", "UTC"),
                                                       w.container->read(tProvider)));
  auto page = w.make<TillsPageModel>();
  ASSERT_TRUE(page->canExport());
  QSignalSpy generating(page.get(), &TillsPageModel::generating);
  page->exportTo("Palvo-Tills");
  w.settle();
  EXPECT_FALSE(page->exporting());
  EXPECT_EQ(generating.count(), 1);
  ASSERT_EQ(workbooks->built.size(), 1u);
  ASSERT_EQ(files->saved.size(), 1u);
  ASSERT_FALSE(w.notices->seen.empty());
  EXPECT_EQ(w.notices->seen.back().first, NoticeKind::Success);
  EXPECT_EQ(w.notices->seen.back().second, "Exported " + std::to_string(page->figures().value("total").toInt()) + " rows");
}

TEST(TillsPage, LiveTillEventReadsTheListAgain) {
  SellWorld w;
  w.branch(mock::SeedIds::maadi());
  auto page = w.make<TillsPageModel>();
  ASSERT_EQ(page->status(), ViewModel::Status::Ready);
  const int before = page->figures().value("total").toInt();
  // Another device opens a till at the branch: the service tells the dashboard.
  mock::Json t = mock::Json::object();
  t.add("id", "11111111-2222-3333-4444-555555555555");
  t.add("branch_id", mock::SeedIds::maadi());
  t.add("teller_id", "someone");
  t.add("teller_name", "Someone");
  t.add("opened_at", "2026-10-08T06:30:00Z");
  t.add("opening_cash", 0);
  t.add("status", "open");
  t.add("verification", "server");
  t.add("opening_cash_was_edited", false);
  t.add("opened_while_another_open", false);
  t.add("disagreement_count", 0);
  w.db->table("tills").insert(t, false);
  w.settle();
  EXPECT_EQ(page->figures().value("total").toInt(), before);  // nothing told it yet
  RealtimeFrame frame;
  frame.event = "till.opened";
  w.container->read(realtimeBusProvider)->dispatch(frame);
  w.settle();
  EXPECT_EQ(page->figures().value("total").toInt(), before + 1);
}


// The branch's tills open now and its open bills, beside the list of all tills.
TEST(TillsPage, OpenNowAndOpenBills) {
  SellWorld w;
  auto whole = w.make<TillsPageModel>();
  EXPECT_FALSE(whole->openNow().value("shown").toBool());  // no branch, no open-now section
  w.branch(mock::SeedIds::heliopolis());
  auto page = w.make<TillsPageModel>();
  const QVariantMap now = page->openNow();
  ASSERT_TRUE(now.value("shown").toBool());
  ASSERT_EQ(now.value("state"), "ready");
  const QVariantList rows = now.value("rows").toList();
  ASSERT_EQ(rows.size(), now.value("count").toInt());
  ASSERT_FALSE(rows.isEmpty());
  for (const QVariant& r : rows) {
    const auto* till = w.db->table("tills").find(r.toMap().value("id").toString().toStdString());
    ASSERT_NE(till, nullptr);
    EXPECT_EQ(mock::text_of(*till, "status"), std::optional<std::string>("open"));
    EXPECT_EQ(mock::text_of(*till, "branch_id"), std::optional<std::string>(mock::SeedIds::heliopolis()));
  }
  // The second open till carries its flag, without a link in this list.
  bool flagged = false;
  for (const QVariant& r : rows) {
    for (const QVariant& b : r.toMap().value("badges").toList()) {
      if (b.toMap().value("key").toString() == QLatin1String("flag-badge")) {
        flagged = true;
        EXPECT_TRUE(b.toMap().value("link").toString().isEmpty());
      }
    }
  }
  EXPECT_TRUE(flagged);
  const QVariantMap notice = page->notice();
  EXPECT_FALSE(notice.value("loading").toBool());
  EXPECT_EQ(notice.value("shown").toBool(), notice.value("billsCount").toInt() > 0);
  if (notice.value("shown").toBool()) {
    EXPECT_FALSE(notice.value("text").toString().startsWith("tills."));
  }

  // A failed first read of the open tills shows its error; the retry reads again.
  int reads = 0;
  w.server->on("GET", api::tills_paths::list_open_tills_route, [&reads](mock::MockRequest& r) -> mock::MockResponse {
    ++reads;
    r.fail(mock::MockResponse::error(503, "Tills are resting"));
  });
  w.branch(mock::SeedIds::zamalek());
  auto failing = w.make<TillsPageModel>();
  EXPECT_EQ(failing->openNow().value("state"), "error");
  EXPECT_EQ(failing->openNow().value("error"), "Tills are resting");
  const int first = reads;
  failing->retryOpenNow();
  w.settle();
  EXPECT_GT(reads, first);
}

// The open bills are open since the oldest of them was opened, also when a
// till closed after it: "since" never reads later than a bill it counts.
TEST(TillsPage, OpenBillsAreOpenSinceTheOldestOfThem) {
  SellWorld w;
  w.branch(mock::SeedIds::heliopolis());
  w.server->on("GET", api::tills_paths::get_open_bills_notice_route, [](mock::MockRequest&) {
    return mock::MockResponse::ok(Json::object()
                                      .add("old_bill_hours", 3)
                                      .add("old_bills_count", 1)
                                      .add("oldest_opened_at", "2026-10-08T09:11:00Z")
                                      .add("open_bills_amount", 12000)
                                      .add("open_bills_count", 1)
                                      .add("seated_tables_count", 0)
                                      .add("since", "2026-10-08T12:11:00Z"));
  });
  auto page = w.make<TillsPageModel>();
  const DashFormat& format = w.container->read(formatProvider);
  const QString text = page->notice().value("text").toString();
  EXPECT_TRUE(text.contains(QString::fromStdString(format.fmt_date_time(LooseValue(std::string("2026-10-08T09:11:00Z"))))))
      << text.toStdString();
  EXPECT_EQ(page->notice().value("old").toString(), "1 older than 3 h");
}

}  // namespace
}  // namespace palvo::app::sell
