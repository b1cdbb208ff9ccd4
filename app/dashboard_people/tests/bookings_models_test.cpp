// The bookings page's view-model over the real demo handlers: the demo day's
// figures, rows and marks, the filters and what is remembered, the row menu
// and the actions, the timeline's lanes, and a booking named by the address.

#include "bookings/booking_dialog_model.h"
#include "bookings/bookings_models.h"
#include "customers_models.h"
#include "people_harness.h"

#include "palvo/testing/app/kept_files.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace palvo::app::people {
namespace {

using testing::PeopleWorld;

QString booking_id(int n, const char* date = "2026-10-08") {
  return QString::fromStdString(mock::mock_uuid("booking:heliopolis:" + std::string(date) + ":" + std::to_string(n)));
}

QVariantMap row_of(BookingsPageModel& m, const QString& id) {
  const int i = m.rows()->indexOfId(id);
  return i < 0 ? QVariantMap() : m.rows()->get(i);
}

struct Heliopolis : PeopleWorld {
  Heliopolis(const std::string& lang = "en") : PeopleWorld(mock::Persona::owner, lang) { branch(mock::SeedIds::heliopolis()); }
};

TEST(BookingsPage, TheDemoDayFiguresRowsAndMarks) {
  Heliopolis w;
  auto m = w.make<BookingsPageModel>();
  EXPECT_EQ(m->date(), "2026-10-08");
  EXPECT_EQ(m->today(), "2026-10-08");
  ASSERT_TRUE(m->dayLoaded());
  const QVariantList stats = m->stats();
  ASSERT_EQ(stats.size(), 4);
  // Seven bookings; covers count the seated party of three and the finished pair only.
  EXPECT_EQ(stats[0].toMap().value("value").toInt(), 7);
  EXPECT_EQ(stats[1].toMap().value("value").toInt(), 5);
  EXPECT_EQ(stats[2].toMap().value("value").toInt(), 1);
  EXPECT_EQ(stats[3].toMap().value("value").toInt(), 0);
  EXPECT_EQ(stats[3].toMap().value("tone").toInt(), 0);
  ASSERT_EQ(m->unplaced().size(), 1);
  // The time, the guest and the party, each isolated, the line led by the language's mark.
  const QString fsi = QString(QChar(0x2068)), pdi = QString(QChar(0x2069));
  const QString unplaced = m->unplaced()[0].toMap().value("label").toString();
  EXPECT_TRUE(unplaced.startsWith(QChar(0x200E) + fsi)) << unplaced.toStdString();
  EXPECT_TRUE(unplaced.endsWith(pdi + " · " + fsi + "Hany Mansour" + pdi + " · " + fsi + "6" + pdi)) << unplaced.toStdString();
  EXPECT_FALSE(m->onlineOff());

  // "Active" shows the seated and the confirmed ones.
  EXPECT_EQ(m->filter(), "active");
  EXPECT_EQ(m->rows()->count(), 5);
  struct Case {
    int n;
    const char* field;
    QVariant want;
  };
  const Case cases[] = {
      {3, "late", true},        // began at 09:45, the demo clock says 10:00
      {4, "late", false},       // 10:15: its hold began at 09:45
      {4, "dueNow", true},
      {4, "online", true},
      {5, "needsTable", true},
      {5, "tables", "Needs a table"},
      {2, "tables", "T1"},
      {2, "statusLabel", "Seated"},
      {2, "time", "09:30 AM"},
      {2, "until", "until 11:00 AM"},
  };
  for (const Case& c : cases) EXPECT_EQ(row_of(*m, booking_id(c.n)).value(c.field), c.want) << c.n << " " << c.field;
}

TEST(BookingsPage, FiltersAndTheEmptyDay) {
  Heliopolis w;
  auto m = w.make<BookingsPageModel>();
  struct Case {
    const char* filter;
    int rows;
  };
  for (const Case& c : {Case{"all", 7}, Case{"completed", 1}, Case{"cancelled", 1}, Case{"no_show", 0}, Case{"seated", 1}}) {
    m->setFilter(c.filter);
    EXPECT_EQ(m->rows()->count(), c.rows) << c.filter;
  }
  EXPECT_TRUE(m->hasBookings());
  // A filter that is not one of the seven changes nothing.
  m->setFilter("waitlist");
  EXPECT_EQ(m->filter(), "seated");
  // Two weeks on: nothing booked yet.
  m->setDate("2026-10-22");
  w.settle();
  EXPECT_FALSE(m->hasBookings());
  EXPECT_EQ(m->stats()[0].toMap().value("value").toInt(), 0);
}

TEST(BookingsPage, DateViewAndFilterAreRememberedAndTheDayStepsByOne) {
  Heliopolis w;
  {
    auto m = w.make<BookingsPageModel>();
    m->nextDay();
    w.settle();
    EXPECT_EQ(m->date(), "2026-10-09");
    m->setView("timeline");
    m->setFilter("all");
  }
  auto again = w.make<BookingsPageModel>();
  EXPECT_EQ(again->date(), "2026-10-09");
  EXPECT_EQ(again->view(), "timeline");
  EXPECT_EQ(again->filter(), "all");
  again->previousDay();
  again->previousDay();
  w.settle();
  EXPECT_EQ(again->date(), "2026-10-07");
  again->goToday();
  w.settle();
  EXPECT_EQ(again->date(), "2026-10-08");
  // A view other than the timeline is the list.
  again->setView("cards");
  EXPECT_EQ(again->view(), "list");
}

TEST(BookingsPage, TheRowMenuOffersWhatTheStatusAllows) {
  Heliopolis w;
  auto m = w.make<BookingsPageModel>();
  auto actions = [&](int n) {
    QStringList out;
    for (const auto& a : m->actionsFor(booking_id(n))) {
      const QVariantMap item = a.toMap();
      out << (item.value("divider").toBool() ? QString("-") : item.value("action").toString());
    }
    return out.join(",");
  };
  EXPECT_EQ(actions(3), "edit,seat,noShow,-,cancel");
  EXPECT_EQ(actions(2), "edit,complete,-,cancel");
  EXPECT_EQ(actions(7), "");  // cancelled: only its status, disabled
  EXPECT_FALSE(m->actionsFor(booking_id(7))[0].toMap().value("enabled").toBool());
  EXPECT_FALSE(m->isActive(booking_id(1)));
  EXPECT_TRUE(m->isActive(booking_id(2)));
}

TEST(BookingsPage, ActionsWriteRefreshAndReport) {
  Heliopolis w;
  auto m = w.make<BookingsPageModel>();
  m->seat(booking_id(3));
  w.settle();
  EXPECT_EQ(row_of(*m, booking_id(3)).value("status"), "seated");
  ASSERT_FALSE(w.invalidations.empty());
  EXPECT_EQ(w.invalidations.back(), (std::vector<std::string>{"/bookings", "/floor"}));
  EXPECT_TRUE(w.notices->has(NoticeKind::Success));
  EXPECT_EQ(m->stats()[2].toMap().value("value").toInt(), 2);

  // A refused move reports the service's words and changes nothing.
  const size_t before = w.invalidations.size();
  m->complete(booking_id(4));
  w.settle();
  EXPECT_TRUE(w.notices->has(NoticeKind::Error));
  EXPECT_EQ(w.invalidations.size(), before);
  EXPECT_EQ(row_of(*m, booking_id(4)).value("status"), "confirmed");

  m->noShow(booking_id(4));
  m->cancel(booking_id(6));
  w.settle();
  m->setFilter("all");
  EXPECT_EQ(row_of(*m, booking_id(4)).value("status"), "no_show");
  EXPECT_EQ(row_of(*m, booking_id(6)).value("status"), "cancelled");
  EXPECT_EQ(m->stats()[3].toMap().value("tone").toInt(), 4);  // danger at the first no-show
}

TEST(BookingsPage, WithoutTheRightToEditTheServiceRefusesInWords) {
  PeopleWorld w(mock::Persona::limited);
  w.branch(mock::SeedIds::heliopolis());
  auto m = w.make<BookingsPageModel>();
  const size_t before = w.invalidations.size();
  m->seat(booking_id(3));
  w.settle();
  EXPECT_EQ(w.invalidations.size(), before);
  EXPECT_FALSE(w.notices->has(NoticeKind::Success));
  EXPECT_TRUE(w.notices->has(NoticeKind::Error)) << "the refusal is said, not swallowed";
}

TEST(BookingsPage, TheTimelineHasALaneForEveryActiveTable) {
  Heliopolis w;
  auto m = w.make<BookingsPageModel>();
  ASSERT_TRUE(m->tablesLoaded());
  const QVariantList lanes = m->lanes();
  // T1 to T8 (T9 is off the floor), then the bookings without a table.
  ASSERT_EQ(lanes.size(), 9);
  EXPECT_EQ(lanes[0].toMap().value("label").toString(), "T1 · 4");
  EXPECT_EQ(lanes.back().toMap().value("key").toString(), "__none");
  const QVariantList t1 = lanes[0].toMap().value("items").toList();
  ASSERT_EQ(t1.size(), 1);
  const QVariantMap seated = t1[0].toMap();
  EXPECT_EQ(seated.value("id").toString(), booking_id(2));
  EXPECT_TRUE(seated.value("seated").toBool());
  // Thursday: 09:00 to 23:00, so 09:30 is 30 of 840 minutes in.
  EXPECT_NEAR(seated.value("left").toDouble(), 30.0 / 840 * 100, 1e-9);
  EXPECT_EQ(m->ticks().size(), 15);
  // The cancelled and the completed bookings are not drawn.
  int blocks = 0;
  for (const auto& l : lanes) blocks += l.toMap().value("items").toList().size();
  EXPECT_EQ(blocks, 5);
}

// About to open the booking dialog, the page reads ahead the slots it opens
// on: for a new booking the shown day for two in any section, for an edit the
// booking's own day, party and section, the booking itself left out.
TEST(BookingsPage, TheDialogsSlotsAreReadAhead) {
  for (const QString& id : {QString(), booking_id(6)}) {
    SCOPED_TRACE(id.isEmpty() ? "new" : "edit");
    // What the dialog opens with, asked of a world of its own.
    Heliopolis probe;
    auto dialog = probe.make<BookingDialogModel>();
    dialog->open(id, "2026-10-08");
    probe.settle();
    const auto key = dialog->avail_key(dialog->sectionId().isEmpty()
                                           ? std::nullopt
                                           : std::optional<std::string>(dialog->sectionId().toStdString()));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->exclude_booking_id.has_value(), !id.isEmpty());

    Heliopolis w;
    auto page = w.make<BookingsPageModel>();
    ASSERT_TRUE(page->dayLoaded());
    ASSERT_FALSE(w.container->exists(bookingAvailabilityProvider, key->key_text()));
    if (id.isEmpty()) page->warmNew(); else page->warmBooking(id);
    w.settle();
    EXPECT_TRUE(w.container->exists(bookingAvailabilityProvider, key->key_text()));
  }
}

TEST(BookingsPage, ABookingNamedByTheAddressOpensOnce) {
  Heliopolis w;
  auto m = w.make<BookingsPageModel>();
  QSignalSpy opened(m.get(), &BookingsPageModel::openBooking);
  m->followLink("2026-10-07", booking_id(1, "2026-10-07"));
  w.settle();
  EXPECT_EQ(m->date(), "2026-10-07");
  ASSERT_EQ(opened.count(), 1);
  EXPECT_EQ(opened[0][0].toString(), booking_id(1, "2026-10-07"));
  EXPECT_EQ(m->filter(), "all");
  m->followLink("2026-10-07", booking_id(1, "2026-10-07"));
  w.settle();
  EXPECT_EQ(opened.count(), 1);
  // A date that is not a booking date is ignored; an unknown booking opens nothing.
  m->followLink("2024-6-2", "nope");
  w.settle();
  EXPECT_EQ(m->date(), "2026-10-07");
  EXPECT_EQ(opened.count(), 1);
  EXPECT_EQ(m->queryOf("/bookings?branchId=b1&date=2026-10-07&booking=x", "date"), "2026-10-07");
  EXPECT_EQ(m->locationWithout("/bookings?branchId=b1&date=2026-10-07&booking=x", {"date", "booking"}),
            "/bookings?branchId=b1");
  EXPECT_EQ(m->locationWithout("/bookings?date=2026-10-07", {"date", "booking"}), "/bookings");
}

TEST(BookingsPage, WithoutABranchItOnlyAsksForOne) {
  PeopleWorld w;
  auto m = w.make<BookingsPageModel>();
  EXPECT_FALSE(m->hasBranch());
  EXPECT_EQ(m->rows()->count(), 0);
  EXPECT_TRUE(m->lanes().isEmpty());
}

TEST(BookingsPage, ArabicTextsAndPluralForms) {
  Heliopolis w("ar");
  auto m = w.make<BookingsPageModel>();
  EXPECT_EQ(m->filters()[0].toMap().value("label").toString(), QString::fromUtf8("النشطة"));
  EXPECT_EQ(row_of(*m, booking_id(2)).value("statusLabel").toString(), QString::fromUtf8("جالس"));
  EXPECT_EQ(m->qtext("bookings.needsTableTitle", Json::object().add("count", 2)),
            QString::fromUtf8("حجزان ما زالا ينتظران طاولة"));
}

}  // namespace
}  // namespace palvo::app::people

namespace palvo::app::people {
namespace {

TEST(BookingsExport, TheWorkbookHoldsTheFilteredDay) {
  Heliopolis w;
  auto m = w.make<BookingsPageModel>();
  auto tr = [&](const std::string& key) { return m->text(key); };
  const ExcelConfig all = bookings_workbook(m->bookings(), "2026-10-08", "all", tr);
  EXPECT_EQ(all.file_base_name, "Palvo-Bookings-2026-10-08");
  ASSERT_EQ(all.sheets.size(), 1u);
  const ExcelSheet& sheet = all.sheets[0];
  // The sheet's tab reads in the user's language, as its title does.
  EXPECT_EQ(sheet.name, "Bookings");
  EXPECT_EQ(sheet.title, "Bookings");
  ASSERT_EQ(sheet.columns.size(), 9u);
  EXPECT_EQ(sheet.columns[0].header, "Time");
  EXPECT_EQ(sheet.row_count(), 7u);
  EXPECT_EQ(sheet.subtitle, std::optional<std::string>("All"));
  // The walk-in lunch: no table, taken by phone, its notes kept.
  const auto& lunch = sheet.raw_rows[4];
  EXPECT_EQ(std::get<std::string>(lunch[5]), "Needs a table");
  EXPECT_EQ(std::get<std::string>(lunch[7]), "By phone");
  EXPECT_EQ(std::get<std::string>(lunch[8]), "Business lunch, needs a quiet corner.");
  EXPECT_EQ(std::get<std::string>(sheet.raw_rows[3][7]), "Online");
  EXPECT_EQ(bookings_workbook(m->bookings(), "2026-10-08", "no_show", tr).sheets[0].row_count(), 0u);
}

}  // namespace
}  // namespace palvo::app::people

namespace palvo::app::people {
namespace {

TEST(BookingsPage, TheCustomerSheetLinksABookingToItsDay) {
  Heliopolis w;
  auto sheet = w.make<CustomerSheetModel>();
  sheet->setCustomerId(QString::fromStdString(mock::MockSeed::customer_id(0)));
  w.settle();
  QString location;
  for (const auto& b : sheet->bookings()) {
    if (b.toMap().value("id").toString() == booking_id(2)) location = b.toMap().value("location").toString();
  }
  EXPECT_EQ(location.toStdString(), "/bookings?branchId=" + mock::SeedIds::heliopolis() +
                                        "&date=2026-10-08&booking=" + booking_id(2).toStdString());
  // The bookings page takes it from there.
  auto page = w.make<BookingsPageModel>();
  QSignalSpy opened(page.get(), &BookingsPageModel::openBooking);
  page->followLink(page->queryOf(location, "date"), page->queryOf(location, "booking"));
  w.settle();
  EXPECT_EQ(opened.count(), 1);
}

}  // namespace
}  // namespace palvo::app::people

namespace palvo::app::people {
namespace {

// A workbook of the day's bookings or of every customer is read before it is
// written: "Generating…" shows from the press and turns into the outcome.
TEST(PeopleExports, AnExportSaysGeneratingUntilItsOutcome) {
  struct Case {
    const char* name;
    std::function<void(Heliopolis&)> run;
  };
  const std::vector<Case> cases = {
      {"bookings",
       [](Heliopolis& w) {
         auto m = w.make<BookingsPageModel>();
         ASSERT_TRUE(m->dayLoaded());
         m->exportDay();
         w.settle();
         EXPECT_FALSE(m->exporting());
       }},
      {"customers",
       [](Heliopolis& w) {
         auto m = w.make<CustomersPageModel>();
         ASSERT_GT(m->rows()->rowCount(), 0);
         m->exportAll();
         w.settle();
         EXPECT_FALSE(m->exporting());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Heliopolis w;
    app::testing::keep_files(*w.container);
    w.notices->seen.clear();
    c.run(w);
    ASSERT_EQ(w.notices->seen.size(), 2u);
    EXPECT_EQ(w.notices->seen[0], std::make_pair(NoticeKind::Info, std::string("Generating spreadsheet…")));
    EXPECT_EQ(w.notices->seen[1].first, NoticeKind::Success) << w.notices->seen[1].second;
  }
}

}  // namespace
}  // namespace palvo::app::people
