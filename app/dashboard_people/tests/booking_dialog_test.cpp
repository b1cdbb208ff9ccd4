// The booking dialog's form over the real demo handlers: what a new booking
// and an edit open with, the offered times, typed times, the tables chosen
// by hand, validation, and what create and edit send.

#include "bookings/booking_dialog_model.h"
#include "bookings/bookings_models.h"
#include "palvo/testing/app/native_rules.h"
#include "people_harness.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>

namespace palvo::app::people {
namespace {

using testing::PeopleWorld;

QString seeded_id(int n, const char* date = "2026-10-08") {
  return QString::fromStdString(mock::mock_uuid("booking:heliopolis:" + std::string(date) + ":" + std::to_string(n)));
}

struct DialogWorld : PeopleWorld {
  explicit DialogWorld(const std::string& lang = "en") : PeopleWorld(mock::Persona::owner, lang) {
    branch(mock::SeedIds::heliopolis());
  }
  std::unique_ptr<BookingDialogModel> dialog(const QString& id, const QString& date = "2026-10-09") {
    auto m = make<BookingDialogModel>();
    m->open(id, date);
    settle();
    return m;
  }
  const mock::Row* stored(const QString& id) { return db->table("bookings").find(id.toStdString()); }
};

TEST(BookingDialog, ANewBookingOpensOnTheShownDayForTwo) {
  DialogWorld w;
  auto m = w.dialog("");
  EXPECT_FALSE(m->isEdit());
  EXPECT_EQ(m->day(), "2026-10-09");
  EXPECT_EQ(m->party(), "2");
  EXPECT_TRUE(m->customTime().isEmpty());
  EXPECT_TRUE(m->duration().isEmpty());
  EXPECT_FALSE(m->manualTables());
  EXPECT_FALSE(m->force());
  EXPECT_TRUE(m->sendConfirmation());
  EXPECT_EQ(m->durationHint(), "90");
  // Friday at DialogWorld: 13:00 to 01:00, every half hour for 90 minutes.
  const QVariantList offered = m->slotList();
  ASSERT_EQ(offered.size(), 22);
  EXPECT_EQ(offered[0].toMap().value("key").toString(), "slot-2026-10-09T10:00:00.000Z");
  EXPECT_EQ(offered[0].toMap().value("time").toString(), "01:00 PM");
  EXPECT_TRUE(m->showSlotGrid());
  EXPECT_EQ(m->sections().size(), 3);  // any section, the main hall, the terrace
}

// The times' buttons are made from the keys: a letter typed, a time chosen
// or a time typed and used leaves the times offered as they are (each made
// again, a screen reader was told of every button anew); another day offers
// others.
TEST(BookingDialog, TheOfferedTimesAreOthersOnlyWhenTheDayOffersOthers) {
  DialogWorld w;
  auto m = w.dialog("");
  const QStringList keys = m->slotKeys();
  ASSERT_EQ(keys.size(), 22);
  EXPECT_EQ(keys[0], "slot-2026-10-09T10:00:00.000Z");
  QSignalSpy others(m.get(), &BookingDialogModel::slotKeysChanged);
  QSignalSpy shown(m.get(), &BookingDialogModel::slotListChanged);
  m->setName("Salma");
  w.settle();
  EXPECT_EQ(shown.count(), 0) << "a letter typed tells the times again";
  m->chooseSlot("2026-10-09T10:00:00.000Z");
  w.settle();
  EXPECT_EQ(shown.count(), 1);
  EXPECT_TRUE(m->slotList()[0].toMap().value("selected").toBool());
  m->setCustomTime("25:00");
  m->useCustomTime();
  w.settle();
  EXPECT_EQ(shown.count(), 2);
  EXPECT_FALSE(m->slotList()[0].toMap().value("selected").toBool());
  EXPECT_EQ(others.count(), 0) << "the same times offered are made again";
  EXPECT_EQ(m->slotKeys(), keys);
  m->setDay("2026-10-10");
  w.settle();
  EXPECT_GE(others.count(), 1);
  EXPECT_NE(m->slotKeys(), keys);
  EXPECT_EQ(m->slotKeys().size(), m->slotList().size());
}

TEST(BookingDialog, AnEditOpensFromTheBookingAndLeavesItselfOutOfTheAvailability) {
  DialogWorld w;
  auto m = w.dialog(seeded_id(6), "2026-10-08");
  ASSERT_TRUE(m->isEdit());
  EXPECT_EQ(m->party(), "2");
  EXPECT_EQ(m->customTime(), "19:30");
  EXPECT_EQ(m->duration(), "90");
  EXPECT_TRUE(m->manualTables());
  // Made on tables that seat its party, without force: it opens without.
  EXPECT_FALSE(m->force());
  EXPECT_TRUE(m->phone().startsWith("01"));  // as the guest writes it, not the wire form
  const auto key = m->avail_key(std::nullopt);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->exclude_booking_id, seeded_id(6).toStdString());
  EXPECT_TRUE(m->chosenText().startsWith("Chosen: 07:30 PM"));
  // The walk-in lunch has no table: the picker shows all the same, and it
  // stands only by force, which it opens with.
  auto lunch = w.dialog(seeded_id(5), "2026-10-08");
  EXPECT_TRUE(lunch->manualTables());
  EXPECT_EQ(lunch->tables().size(), 8);
  EXPECT_TRUE(lunch->force());
}

TEST(BookingDialog, TypedTimesAndTheDayChange) {
  DialogWorld w;
  auto m = w.dialog("");
  struct Case {
    const char* typed;
    bool ok;
  };
  for (const Case& c : {Case{"7:05", true}, Case{"19:30", true}, Case{"23:59", true}, Case{"0:00", true}, Case{"7:5", false},
                      Case{"7.05", false}, Case{"1930", false}, Case{"25:99", false}, Case{"12:60", false}}) {
    m->setCustomTime(c.typed);
    m->useCustomTime();
    // A refused time is told at the time field, not at the dialog's foot.
    EXPECT_EQ(m->timeError().isEmpty(), c.ok) << c.typed;
    EXPECT_TRUE(m->formError().isEmpty()) << c.typed;
  }
  // The small hours of the service day: 25:00 is one o'clock of the next day.
  m->setCustomTime("25:00");
  m->useCustomTime();
  ASSERT_TRUE(m->chosen().has_value());
  EXPECT_TRUE(m->timeError().isEmpty());
  EXPECT_EQ(in_zone(*app::testing::native_rules(), *m->chosen(), "Africa/Cairo").hour, 1);
  // The chosen start says it falls on the next day; a start on the day itself does not.
  EXPECT_TRUE(m->chosenText().startsWith("Chosen: 01:00 AM · the next day")) << m->chosenText().toStdString();
  m->setCustomTime("23:59");
  m->useCustomTime();
  EXPECT_FALSE(m->chosenText().contains("the next day")) << m->chosenText().toStdString();
  // Typing again takes the refusal away.
  m->setCustomTime("25:99");
  m->useCustomTime();
  EXPECT_FALSE(m->timeError().isEmpty());
  m->setCustomTime("25:9");
  EXPECT_TRUE(m->timeError().isEmpty());
  // 19:30 on that Friday is no offered start? It is one: no off-grid note.
  m->setCustomTime("19:30");
  m->useCustomTime();
  EXPECT_FALSE(m->chosenText().contains("not one of"));
  m->setCustomTime("19:40");
  m->useCustomTime();
  EXPECT_TRUE(m->chosenText().contains("not one of the offered times"));
  EXPECT_EQ(m->autoHint(), "The service picks the tables that fit the party.");
  // A new day clears the start.
  m->setDay("2026-10-10");
  w.settle();
  EXPECT_FALSE(m->chosen().has_value());
  m->setName("Laila");
  m->setPhone("01001234567");
  m->submit();
  EXPECT_EQ(m->formError(), "Choose a time first.");
}

// Late in the day every slot of the day is still shown as the service reports
// it: one whose booking would be over by now is full, one started already
// that the service still seats is a free time and is picked; a start already
// past goes to the service, which takes a booking still under way and
// refuses one that would be over by now, in the user's language.
TEST(BookingDialog, PastSlotsShowAsTheServiceReportsThemAndItDecidesOnAPastStart) {
  for (const auto& [lang, refusal] :
       {std::pair{"en", "That booking would be over by now. Pick a later time."},
        {"ar", "الحجز ده كان هيخلص قبل دلوقتي. اختار وقت بعد كده."}}) {
    SCOPED_TRACE(lang);
    DialogWorld w(lang);
    // 16:20 in Cairo (UTC+3) on the demo's day, which starts at 10:00 there,
    // for the dialog and the service alike.
    w.clock.set_now(app::testing::kDemoNowMs + (6 * 60 + 20) * 60 * 1000);
    w.db->clock.now += std::chrono::minutes(6 * 60 + 20);
    auto m = w.dialog("", "2026-10-08");
    const QVariantList offered = m->slotList();
    ASSERT_FALSE(offered.isEmpty());
    // The day's first slot, at 09:00, still stands.
    EXPECT_EQ(offered[0].toMap().value("iso").toString(), "2026-10-08T06:00:00.000Z");
    bool free_later = false;
    for (const QVariant& slot : offered) {
      const QVariantMap s = slot.toMap();
      const std::string time = s.value("time").toString().toStdString();
      // A slot of 90 minutes over by 16:20 is full, as the service says; one
      // started before 16:20 (15:30, 16:00) that it still has tables for is free.
      if (s.value("iso").toString() <= "2026-10-08T11:50:00.000Z") {
        EXPECT_TRUE(s.value("full").toBool()) << time;
        EXPECT_FALSE(s.value("fullText").toString().isEmpty()) << time;
      } else if (s.value("iso").toString() < "2026-10-08T13:20:00.000Z") {
        EXPECT_FALSE(s.value("full").toBool()) << time;
      } else {
        free_later = free_later || !s.value("full").toBool();
      }
    }
    EXPECT_TRUE(free_later) << "the times ahead of now are offered";
    m->chooseSlot("2026-10-08T13:00:00.000Z");  // 16:00, started already, still seated by the service
    EXPECT_TRUE(m->chosen().has_value());
    for (const QVariant& slot : m->slotList())
      EXPECT_EQ(slot.toMap().value("selected").toBool(), slot.toMap().value("iso").toString() == "2026-10-08T13:00:00.000Z");
    m->setName("Late Guest");
    m->setPhone("0100 123 4567");
    QSignalSpy done(m.get(), &BookingDialogModel::done);
    m->setCustomTime("13:00");  // over at 14:30
    m->useCustomTime();
    m->submit();
    w.settle();
    EXPECT_EQ(done.count(), 0);
    EXPECT_EQ(m->formError(), QString::fromUtf8(refusal));
    m->setCustomTime("15:30");  // under way until 17:00
    m->useCustomTime();
    m->submit();
    w.settle();
    EXPECT_EQ(done.count(), 1) << m->formError().toStdString();
  }
}

// A party is a count of guests, digits only: "-3" or "2.5" says so at the
// field as it is typed (asked for no times, the dialog said there were none
// "for this day and party"); how large a party the branch takes is its rules'
// to say, so 1200 asks the service.
TEST(BookingDialog, APartyThatIsNoCountOfGuestsSaysSoAsItIsTyped) {
  DialogWorld w;
  auto m = w.dialog("");
  const struct {
    const char* typed;
    const char* says;
  } cases[] = {{"-3", "1 or more"}, {"0", "1 or more"}, {"2.5", "A whole number here, like 3"},
               {"", ""}, {"1200", ""}, {"4", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    m->setParty(QString::fromUtf8(c.typed));
    w.settle();
    EXPECT_EQ(m->partyError(), QString::fromUtf8(c.says));
  }
  EXPECT_TRUE(m->showSlotGrid());
  // The party of 1200 is the service's to refuse against the branch's rules.
  m->setName("Laila Samir");
  m->setPhone("0100 123 4567");
  m->setParty("1200");
  w.settle();
  m->setCustomTime("19:30");
  m->useCustomTime();
  m->submit();
  w.settle();
  EXPECT_TRUE(m->partyError().isEmpty());
  EXPECT_FALSE(m->formError().isEmpty()) << "the service's refusal is shown";
}

// A duration is the digits typed, 0 too: how long a booking may be is the
// branch's to say, and the service's refusal is what the form shows; a
// fraction is no count of minutes and is said so at the field.
TEST(BookingDialog, ADurationIsTheDigitsTypedAndTheServiceJudgesIt) {
  DialogWorld w;
  auto m = w.dialog("");
  m->setName("Laila Samir");
  m->setPhone("0100 123 4567");
  m->setParty("4");
  w.settle();
  m->chooseSlot("2026-10-09T17:00:00.000Z");
  QSignalSpy done(m.get(), &BookingDialogModel::done);
  m->setDuration("2.5");
  m->submit();
  w.settle();
  EXPECT_FALSE(m->durationError().isEmpty());
  m->setDuration("0");
  m->submit();
  w.settle();
  EXPECT_TRUE(m->durationError().isEmpty()) << m->durationError().toStdString();
  EXPECT_FALSE(m->formError().isEmpty()) << "the service's refusal is shown";
  EXPECT_EQ(done.count(), 0);
  m->setDuration("75");
  m->submit();
  w.settle();
  ASSERT_EQ(done.count(), 1) << m->formError().toStdString();
}

TEST(BookingDialog, ValidationAndCreate) {
  DialogWorld w;
  auto m = w.dialog("");
  m->submit();
  EXPECT_EQ(m->nameError(), "Enter the guest's name.");
  EXPECT_EQ(m->phoneError(), "Enter the guest's phone.");
  m->setName("  Laila Samir ");
  m->setPhone("12");
  m->submit();
  EXPECT_EQ(m->phoneError(), "This does not look like a phone number.");
  m->setPhone("0100 123 4567");
  m->setParty("4");
  w.settle();
  m->chooseSlot("2026-10-09T17:00:00.000Z");
  EXPECT_TRUE(m->autoHint().startsWith("The service will seat them at"));
  QSignalSpy done(m.get(), &BookingDialogModel::done);
  m->submit();
  w.settle();
  ASSERT_EQ(done.count(), 1) << m->formError().toStdString();
  EXPECT_EQ(w.invalidations.back(), (std::vector<std::string>{"/bookings", "/floor"}));
  // The demo stored it for the customer with that phone, in its canonical form.
  const mock::Row* made = nullptr;
  for (const mock::Row& b : w.db->table("bookings").view()) {
    if (mock::text_of(b, "guest_name") == std::optional<std::string>("Laila Samir")) made = &b;
  }
  ASSERT_TRUE(made);
  EXPECT_EQ(mock::text_of(*made, "guest_phone"), std::optional<std::string>("201001234567"));
  EXPECT_TRUE(mock::is_none(made->find("notes")));
  EXPECT_EQ(mock::int_of(*made, "party_size"), 4);
}

TEST(BookingDialog, HandPickedTablesAndTheServicesRefusal) {
  DialogWorld w;
  auto m = w.dialog("");
  m->setName("Omar");
  m->setPhone("01001110099");
  m->setParty("6");
  w.settle();
  m->chooseSlot("2026-10-09T17:00:00.000Z");
  m->setManualTables(true);
  // A two-seater for six, not forced: the service says no and the form stays.
  const QString t3 = QString::fromStdString(mock::MockSeed::floor_table_id("heliopolis", "T3"));
  m->toggleTable(t3, true);
  EXPECT_EQ(m->autoHint(), "2 seats chosen for a party of 6");
  m->toggleTable(t3, false);
  EXPECT_EQ(m->autoHint(), "0 seats chosen for a party of 6");
  m->toggleTable(t3, true);
  QSignalSpy done(m.get(), &BookingDialogModel::done);
  m->submit();
  w.settle();
  EXPECT_EQ(done.count(), 0);
  EXPECT_TRUE(m->formError().contains("Those tables seat 2")) << m->formError().toStdString();
  EXPECT_EQ(m->name(), "Omar");
  m->setForce(true);
  m->submit();
  w.settle();
  EXPECT_EQ(done.count(), 1);
}

// The seats chosen by hand are counted in the plural form their number takes.
TEST(BookingDialog, TheSeatsChosenTakeTheirNumbersPluralForm) {
  const std::map<int64_t, std::string> arabic = {{0, "لا مقاعد مختارة لعدد 5"},
                                                 {2, "مقعدان مختاران لعدد 5"},
                                                 {4, "4 مقاعد مختارة لعدد 5"},
                                                 {6, "6 مقاعد مختارة لعدد 5"},
                                                 {12, "12 مقعدًا مختارًا لعدد 5"}};
  for (const std::string lang : {"en", "ar"}) {
    DialogWorld w(lang);
    auto m = w.dialog("");
    m->setParty("5");
    m->setManualTables(true);
    w.settle();
    std::map<int64_t, std::string> said;
    int64_t seats = 0;
    said[0] = m->autoHint().toStdString();
    for (const QVariant& t : m->tables()) {
      const QVariantMap table = t.toMap();
      m->toggleTable(table.value("id").toString(), true);
      seats += table.value("seats").toLongLong();
      said[seats] = m->autoHint().toStdString();
    }
    for (const auto& [count, text] : said) {
      if (lang == "en") EXPECT_EQ(text, std::to_string(count) + (count == 1 ? " seat" : " seats") + " chosen for a party of 5");
      else if (arabic.count(count)) EXPECT_EQ(text, arabic.at(count)) << count;
    }
    if (lang == "ar") EXPECT_TRUE(said.count(2) || said.count(4) || said.count(12)) << "no count of the table's forms met";
  }
}

// An edit opens with its own start as the other time; a slot picked then
// empties that box, so one time stands chosen, not two.
TEST(BookingDialog, APickedSlotEmptiesTheOtherTime) {
  DialogWorld w;
  const QString id = QString::fromStdString(mock::mock_uuid("booking:heliopolis:2026-10-08:6"));
  auto edit = w.dialog(id, "2026-10-08");
  ASSERT_TRUE(edit->isEdit());
  EXPECT_EQ(edit->customTime(), "19:30");
  edit->chooseSlot("2026-10-08T17:30:00.000Z");  // 08:30 PM in Cairo
  EXPECT_EQ(edit->customTime(), "") << "the other time still says another time";
  EXPECT_TRUE(edit->chosenText().contains(QStringLiteral("08:30 PM"))) << edit->chosenText().toStdString();
  // A time typed and used is the one chosen, until a slot is picked again.
  edit->setCustomTime("21:15");
  edit->useCustomTime();
  EXPECT_EQ(edit->customTime(), "21:15");
  EXPECT_TRUE(edit->chosenText().contains(QStringLiteral("09:15 PM"))) << edit->chosenText().toStdString();
}

// Moved onto a table another booking holds then, an edit is refused with
// the table, whose booking it is and when (12-hour, as every time the
// dialog shows), in the user's language.
TEST(BookingDialog, AnEditOntoATakenTableSaysWhichAndWhose) {
  for (const auto& [lang, said] :
       {std::pair{"en", "Table T1 is booked then for Nadia, 08:00 PM–09:30 PM. Pick another table or time."},
        {"ar", "الطاولة T1 محجوزة في الوقت ده لـNadia، من 08:00 م لـ09:30 م. اختار طاولة أو وقت تاني."}}) {
    SCOPED_TRACE(lang);
    DialogWorld w(lang);
    const QString t1 = QString::fromStdString(mock::MockSeed::floor_table_id("heliopolis", "T1"));
    const QString t2 = QString::fromStdString(mock::MockSeed::floor_table_id("heliopolis", "T2"));
    const auto book = [&](const char* name, const QString& table) {
      auto m = w.dialog("");
      m->setName(name);
      m->setPhone("01001110099");
      m->setParty("2");
      w.settle();
      m->chooseSlot("2026-10-09T17:00:00.000Z");  // 20:00 in Cairo
      m->setManualTables(true);
      m->toggleTable(table, true);
      QSignalSpy done(m.get(), &BookingDialogModel::done);
      m->submit();
      w.settle();
      EXPECT_EQ(done.count(), 1) << m->formError().toStdString();
      for (const mock::Row& b : w.db->table("bookings").view())
        if (mock::text_of(b, "guest_name") == std::optional<std::string>(name)) return QString::fromStdString(mock::text_of(b, "id").value_or(""));
      return QString();
    };
    book("Nadia", t1);
    const QString omar = book("Omar", t2);
    ASSERT_FALSE(omar.isEmpty());
    auto edit = w.dialog(omar, "2026-10-09");
    ASSERT_TRUE(edit->isEdit());
    edit->toggleTable(t2, false);
    edit->toggleTable(t1, true);
    QSignalSpy done(edit.get(), &BookingDialogModel::done);
    edit->submit();
    w.settle();
    EXPECT_EQ(done.count(), 0);
    EXPECT_EQ(edit->formError().toStdString(), said);
  }
}

TEST(BookingDialog, WithoutTheRightToBookTheServiceRefusesInWords) {
  // The dialog checks no right of its own (before, its button did nothing
  // without "bookings.create"): the booking goes out, and the service, which
  // knows this user may not book, refuses it in words.
  DialogWorld w;
  auto m = w.dialog("");
  m->setName("Omar");
  m->setPhone("01001110099");
  m->setParty("2");
  w.settle();
  m->chooseSlot("2026-10-09T17:00:00.000Z");
  w.server->persona = mock::Persona::limited;
  const size_t bookings = w.db->table("bookings").length();
  QSignalSpy done(m.get(), &BookingDialogModel::done);
  m->submit();
  w.settle();
  EXPECT_EQ(done.count(), 0);
  EXPECT_FALSE(m->formError().isEmpty());
  EXPECT_FALSE(w.notices->has(NoticeKind::Error)) << "told under the form only, not in a toast besides";
  EXPECT_EQ(w.db->table("bookings").length(), bookings);
  EXPECT_EQ(m->name(), "Omar") << "the form keeps every value";
}

TEST(BookingDialog, AnEditSavesAndAnUntouchedFormFollowsTheService) {
  DialogWorld w;
  auto m = w.dialog(seeded_id(6), "2026-10-08");
  // Changed elsewhere while the form is untouched: the form follows.
  auto page = w.make<BookingsPageModel>();
  mock::Row* row = w.db->table("bookings").find(seeded_id(6).toStdString());
  mock::set_member(*row, "guest_name", "Ahmed G.");
  w.container->invalidate(bookingDayProvider, BookingDayKey{mock::SeedIds::heliopolis(), "2026-10-08"}.key_text());
  w.settle();
  EXPECT_EQ(m->name(), "Ahmed G.");
  // Touched: never overwritten.
  m->setNotes("Window seat, please");
  mock::set_member(*row, "guest_name", "Someone else");
  w.container->invalidate(bookingDayProvider, BookingDayKey{mock::SeedIds::heliopolis(), "2026-10-08"}.key_text());
  w.settle();
  EXPECT_EQ(m->name(), "Ahmed G.");
  // Its save is held back: the name saved elsewhere shows in the field left
  // alone, the notes typed stay, and nothing is written yet.
  QSignalSpy done(m.get(), &BookingDialogModel::done);
  m->submit();
  w.settle();
  EXPECT_EQ(done.count(), 0);
  EXPECT_EQ(m->changedElsewhere().toStdString(),
            "Someone else saved this booking after you opened it (Guest name changed). The fields you left alone now "
            "show what they saved; press Save again to save your changes.");
  EXPECT_EQ(m->name(), "Someone else");
  EXPECT_EQ(m->notes(), "Window seat, please");
  EXPECT_NE(mock::text_of(*w.stored(seeded_id(6)), "notes"), std::optional<std::string>("Window seat, please"));
  // Saved again: only the notes go, and the name saved elsewhere stays.
  m->submit();
  w.settle();
  ASSERT_EQ(done.count(), 1) << m->formError().toStdString();
  EXPECT_EQ(mock::text_of(*w.stored(seeded_id(6)), "notes"), std::optional<std::string>("Window seat, please"));
  EXPECT_EQ(mock::text_of(*w.stored(seeded_id(6)), "guest_name"), std::optional<std::string>("Someone else"));
}

}  // namespace
}  // namespace palvo::app::people
