// The booking settings form over the real demo handlers: the weekly hours,
// optional and required numbers, blackout days, what a save sends, and a
// refusal that keeps the form.

#include "bookings/booking_settings_model.h"
#include "people_harness.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace palvo::app::people {
namespace {

using testing::PeopleWorld;

struct SettingsWorld : PeopleWorld {
  explicit SettingsWorld(const std::string& branch_id = mock::SeedIds::heliopolis()) { branch(branch_id); }
};

QString dows(const BookingSettingsModel& m) {
  QStringList out;
  for (const auto& h : m.hours()) {
    const QVariantMap row = h.toMap();
    if (row.value("open").toBool()) out << row.value("dow").toString() + "=" + row.value("opens").toString();
  }
  return out.join(",");
}

TEST(BookingSettings, TheWeeklyHoursStaySortedAndStartFromNoon) {
  SettingsWorld w;
  auto m = w.make<BookingSettingsModel>();
  ASSERT_TRUE(m->loaded());
  EXPECT_EQ(dows(*m), "0=09:00,1=09:00,2=09:00,3=09:00,4=09:00,5=13:00,6=09:00");
  EXPECT_EQ(m->hours()[0].toMap().value("name").toString(), "Sunday");
  m->setDayOpen(1, false);
  EXPECT_EQ(dows(*m), "0=09:00,2=09:00,3=09:00,4=09:00,5=13:00,6=09:00");
  // Ticked again: from noon, not from the earlier times; still in weekday order.
  m->setDayOpen(1, true);
  EXPECT_EQ(dows(*m), "0=09:00,1=12:00,2=09:00,3=09:00,4=09:00,5=13:00,6=09:00");
  EXPECT_TRUE(m->touched());
}

TEST(BookingSettings, EmptyNumbersAndBlackoutDays) {
  SettingsWorld w;
  auto m = w.make<BookingSettingsModel>();
  m->setNumber("auto_no_show_minutes", "");
  m->setNumber("min_party", "");
  api::BookingSettings s = m->to_send();
  EXPECT_FALSE(s.auto_no_show_minutes.has_value());
  EXPECT_TRUE(s.explicit_nulls.count("auto_no_show_minutes"));
  EXPECT_EQ(s.min_party, 0);
  EXPECT_EQ(s.to_json().find("auto_no_show_minutes")->is_null(), true);

  // Days are kept in order and never twice; days before today cannot be picked.
  m->setPickedDate("2026-12-24");
  m->addBlackout();
  m->setPickedDate("2026-10-20");
  EXPECT_TRUE(m->canAddBlackout());
  m->addBlackout();
  EXPECT_EQ(m->blackouts(), (QStringList{"2026-10-20", "2026-10-31", "2026-12-24"}));
  m->setPickedDate("2026-10-31");
  EXPECT_FALSE(m->canAddBlackout());
  m->setPickedDate("2026-10-01");
  EXPECT_EQ(m->pickedDate(), "2026-10-31");
  m->removeBlackout("2026-10-31");
  EXPECT_EQ(m->blackouts(), (QStringList{"2026-10-20", "2026-12-24"}));
}

TEST(BookingSettings, SavingUnchangedSendsTheSettingsAsLoaded) {
  // Maadi keeps no automatic no-show and no covers cap: both go as null.
  SettingsWorld w(mock::SeedIds::maadi());
  auto m = w.make<BookingSettingsModel>();
  const api::BookingSettings s = m->to_send();
  EXPECT_TRUE(s.explicit_nulls.count("auto_no_show_minutes"));
  EXPECT_TRUE(s.explicit_nulls.count("max_covers_per_slot"));
  EXPECT_FALSE(s.explicit_nulls.count("reminder_lead_minutes"));
  QSignalSpy saved(m.get(), &BookingSettingsModel::saved);
  m->save();
  w.settle();
  EXPECT_EQ(saved.count(), 1);
  EXPECT_EQ(w.invalidations.back(), (std::vector<std::string>{"/bookings", "/floor"}));
}

TEST(BookingSettings, ARefusalKeepsTheFormAndAnOddSlotShowsNoChoice) {
  SettingsWorld w;
  auto m = w.make<BookingSettingsModel>();
  m->setNumber("min_party", "10");
  QSignalSpy saved(m.get(), &BookingSettingsModel::saved);
  m->save();
  w.settle();
  EXPECT_EQ(saved.count(), 0);
  EXPECT_TRUE(w.notices->has(NoticeKind::Error));
  EXPECT_EQ(m->numbers().value("min_party").toString(), "10");
  // A number too large to keep is refused at save, not silently changed.
  m->setNumber("horizon_days", "99999999999999999999999");
  EXPECT_THROW(m->to_send(), std::exception);
  m->setSlot(20);
  EXPECT_EQ(m->slotMinutes(), 20);
}

}  // namespace
}  // namespace palvo::app::people
