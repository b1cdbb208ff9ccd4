// The work shifts screens over the demo service's handlers: the shift form's
// values, checks and body; the list's rows and rights; the dialog's seeding,
// presets and save; the weekly roster's lookups and its cell writes (the new
// assignment is made before the old one goes, so a refused pick changes nothing).
#include "shifts/shift_form.h"
#include "shifts/shifts_models.h"
#include "team_world.h"

#include "palvo/app/services/setup.h"
#include "palvo/json.h"

#include <QMetaProperty>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace palvo::app::team::shifts_models {
namespace {

using team::testing::TeamWorld;

std::string org() { return mock::SeedIds::cafe_org(); }

// The org id is set before attach, and settle then runs the pending reads, so a test gets a model
// that has already loaded. Models made from one world share its container: that is why a save in
// the dialog, or a resume on the page, shows up in another model without any call on it. Declare
// the world first, so that it outlives the model.
template <typename M>
std::unique_ptr<M> attached(TeamWorld& w) {
  auto m = std::make_unique<M>();
  m->setOrgId(QString::fromStdString(org()));
  m->attach(w.container);
  w.settle();
  return m;
}

// Joins the problems in the order they were found, so comparing with one string checks the order
// too, and an unexpected extra problem fails the test. No problems gives an empty string.
std::string keys_of(const ShiftProblems& p) {
  std::string out;
  for (const auto& [k, m] : p) out += (out.empty() ? "" : ",") + k + "=" + m;
  return out;
}

// Stands in for the translator: it cuts a key up to its first dot, so tests compare key names and
// not wording. A key without a dot stays whole, because npos + 1 wraps round to 0.
ShiftProblems problems_of(const ShiftValues& v) {
  return shift_problems(v, [](const std::string& k) { return k.substr(k.find('.') + 1); });
}

api::WorkShift stored(const std::string& json_text) {
  auto parsed = json::parse(json_text);
  EXPECT_TRUE(parsed.ok());
  return api::WorkShift::from_json(parsed.value());
}

// The two times differ in form: the start has seconds, which are cut to 08:30, while the end has
// four characters and passes through as it is. A form read from this text therefore has exactly
// one problem, on the end. The roster tests reuse the text, so their expected labels show 8:30 as
// well.
const char* kStored = R"({"id":"s1","org_id":"o","branch_id":null,"name":"Late","start_time":"08:30:00","end_time":"8:30",
  "grace_minutes":10,"break_minutes":30,"paid_break":false,"half_day_threshold_minutes":null,"overtime_threshold_minutes":15,
  "overtime_multiplier":1.5,"checkin_window_minutes":120,"is_active":true,"valid_days":[],"crosses_midnight":false,
  "day_times":[{"day_of_week":5,"start_time":"10:00:00","end_time":"14:00:00"}],
  "created_at":"2026-09-01T09:00:00Z","updated_at":"2026-09-01T09:00:00Z"})";

TEST(ShiftForm, ValuesOfAStoredShiftAndOfANewOne) {
  const ShiftValues fresh = ShiftValues::of(nullptr);
  EXPECT_EQ(fresh.branch_id, kWholeBusiness);
  EXPECT_EQ(fresh.start, "09:00");
  EXPECT_EQ(fresh.end, "17:00");
  EXPECT_EQ(fresh.days.size(), 7u);
  EXPECT_EQ(*fresh.grace, 15);
  EXPECT_EQ(*fresh.ot_multiplier, 1.5);
  EXPECT_FALSE(fresh.has_day_times());
  // The defaults pass every check but one: a new shift has no name yet.
  EXPECT_TRUE(problems_of(fresh).size() == 1 && problems_of(fresh)[0].first == "name");

  const api::WorkShift s = stored(kStored);
  const ShiftValues v = ShiftValues::of(&s);
  EXPECT_EQ(v.start, "08:30");
  EXPECT_EQ(v.end, "8:30");  // four characters stay as they are, and fail the check
  EXPECT_EQ(v.days.size(), 7u);  // an empty stored list means every day
  // A new form starts with a paid break, as the body test below shows, so false here must come
  // from the stored shift.
  EXPECT_FALSE(v.paid_break);
  EXPECT_TRUE(v.has_day_times());
  EXPECT_EQ(v.day_times.at(5), (DayPair{"10:00", "14:00"}));
  EXPECT_EQ(keys_of(problems_of(v)), "end=errTime");
}

// Each case changes a fresh form that is valid once it is named "Day", so the expected text holds
// all the problems that the change causes.
TEST(ShiftForm, ChecksInOrder) {
  // An empty optional is a cleared field and NaN is text that could not be read as a number. A
  // required number such as the overtime threshold refuses both. The half-day threshold and the
  // day and night factors may be empty, but half_day shows that unreadable text is still refused
  // there.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void(ShiftValues&)> change;
    std::string expected;
  };
  // An end before the start means the next day, so 22:00 to 06:00 passes and only equal times are
  // refused. Zero is fine for grace and break, but not for the factors or the check-in window. Own
  // times count only on selected days: half a pair on day 3 fails while day 3 is selected and is
  // ignored once the days are {1}. The last case changes check-in before grace, yet grace is
  // reported first: the order is the form's, not that of the edits.
  const std::vector<Case> cases = {
      {"overnight is fine", [](ShiftValues& v) { v.start = "22:00"; v.end = "06:00"; }, ""},
      {"same times", [](ShiftValues& v) { v.end = "09:00"; }, "end=errSameTime"},
      {"bad start", [](ShiftValues& v) { v.start = "9:00"; }, "start=errTime"},
      {"zero grace and break pass", [](ShiftValues& v) { v.grace = 0; v.break_minutes = 0; }, ""},
      {"cleared grace", [](ShiftValues& v) { v.grace.reset(); }, "grace=errNumber"},
      {"negative break", [](ShiftValues& v) { v.break_minutes = -5; }, "break=errNonNegative"},
      {"unreadable threshold", [nan](ShiftValues& v) { v.ot_threshold = nan; }, "otThreshold=errNumber"},
      {"zero factor", [](ShiftValues& v) { v.ot_multiplier = 0; }, "otMultiplier=errPositive"},
      {"cleared day factor passes", [](ShiftValues& v) { v.ot_day.reset(); v.ot_night.reset(); }, ""},
      {"zero night factor", [](ShiftValues& v) { v.ot_night = 0; }, "otNight=errPositive"},
      {"unreadable half day", [nan](ShiftValues& v) { v.half_day = nan; }, "halfDay=errNumber"},
      {"zero check-in window", [](ShiftValues& v) { v.checkin = 0; }, "checkin=errPositive"},
      {"no days", [](ShiftValues& v) { v.days.clear(); }, "days=errNoDays"},
      {"one time on a selected day", [](ShiftValues& v) { v.day_times[3] = {"08:00", ""}; }, "day:3=errBothTimes"},
      {"same times on a day", [](ShiftValues& v) { v.day_times[5] = {"08:00", "08:00"}; }, "day:5=errSameTime"},
      {"half a pair on an unselected day", [](ShiftValues& v) { v.days = {1}; v.day_times[3] = {"08:00", ""}; }, ""},
      {"several in order",
       [](ShiftValues& v) { v.name = " "; v.checkin.reset(); v.grace = -1; },
       "name=errShiftName,grace=errNonNegative,checkin=errNumber"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShiftValues v = ShiftValues::of(nullptr);
    v.name = "Day";
    c.change(v);
    EXPECT_EQ(keys_of(problems_of(v)), c.expected);
  }
}

TEST(ShiftForm, BodyRoundsMinutesSortsDaysAndSendsClearedSettingsAsNull) {
  ShiftValues v = ShiftValues::of(nullptr);
  v.name = "  Split  ";
  // Both halves round up, 12.5 to 13 and 2.5 to 3; rounding to the even number would send 12 and
  // 2. Factors are not rounded, so 1.25 goes out unchanged.
  v.grace = 12.5;
  v.break_minutes = 2.5;
  v.ot_multiplier = 1.25;
  v.days = {5, 1};
  v.day_times[5] = {"10:00", "14:00"};
  // Day 1 is selected but has only one of its two times, so it is left out of day_times while it
  // stays in valid_days.
  v.day_times[1] = {"10:00", ""};
  v.day_times[3] = {"07:00", "09:00"};  // not a selected day: not sent
  const api::UpsertWorkShiftRequest b = shift_body(v);
  // The whole text is compared, so a new, missing or renamed field fails here. Times get their
  // seconds back, the days 5 and 1 go out as [1,5], and the whole-business choice is sent as a
  // null branch.
  EXPECT_EQ(json::write(b.to_json()),
            R"({"branch_id":null,"break_minutes":3,"checkin_window_minutes":120,"day_times":[{"day_of_week":5,"end_time":"14:00:00","start_time":"10:00:00"}],)"
            R"("end_time":"17:00:00","grace_minutes":13,"half_day_threshold_minutes":null,"is_active":true,"name":"Split",)"
            R"("ot_day_multiplier":null,"ot_night_multiplier":null,"overtime_multiplier":1.25,"overtime_threshold_minutes":15,)"
            R"("paid_break":true,"start_time":"09:00:00","valid_days":[1,5]})");
  v.branch_id = "b1";
  v.half_day = 240;
  EXPECT_EQ(shift_body(v).branch_id, std::optional<std::string>("b1"));
  EXPECT_EQ(shift_body(v).half_day_threshold_minutes, std::optional<int64_t>(240));
}

TEST(ShiftForm, SmallTextRules) {
  // hhmm only cuts the seconds off and repairs nothing, so a short value such as 8:30 reaches
  // is_hhmm unchanged and is refused there. A value that still has its seconds is refused as well.
  EXPECT_EQ(hhmm("08:30:00"), "08:30");
  EXPECT_EQ(hhmm("8:30"), "8:30");
  EXPECT_TRUE(is_hhmm("08:30"));
  EXPECT_FALSE(is_hhmm("8:30"));
  EXPECT_FALSE(is_hhmm("08:30:00"));
  EXPECT_EQ(js_number(2.0), "2");
  EXPECT_EQ(js_number(1.75), "1.75");
  const std::vector<std::string> labels = {"Morning", "Day", "Evening", "Night"};
  // A preset may replace a name only if it is blank or exactly one of the preset labels; any other
  // text counts as the user's own.
  EXPECT_TRUE(preset_may_rename("   ", labels));
  EXPECT_TRUE(preset_may_rename("Night", labels));
  EXPECT_FALSE(preset_may_rename("Bakers", labels));
}

// A null day makes it an every-day assignment; otherwise days run from 0 for Sunday to 6 for
// Saturday. Fields not set here keep their defaults.
api::ScheduleAssignment assignment(const std::string& id, const std::string& employee, std::optional<int64_t> day,
                                   const std::string& name) {
  api::ScheduleAssignment a;
  a.id = id;
  a.employee_id = employee;
  a.day_of_week = day;
  a.work_shift_name = name;
  return a;
}

TEST(RosterLookups, FirstListedWinsAndOddDaysAreIgnored) {
  const auto roster = roster_of({assignment("a1", "e1", 1, "Morning"), assignment("a2", "e1", 1, "Evening"),
                                 assignment("a3", "e1", std::nullopt, "Day"), assignment("a4", "e1", std::nullopt, "Night"),
                                 assignment("a5", "e2", 9, "Odd")});
  EXPECT_EQ(roster.at("e1").by_weekday[1]->id, "a1");
  EXPECT_EQ(roster.at("e1").every_day->id, "a3");
  // Day 9 fits none of the seven slots, yet the person still gets an entry, with every weekday
  // empty.
  ASSERT_TRUE(roster.count("e2"));
  for (const auto& slot : roster.at("e2").by_weekday) EXPECT_FALSE(slot.has_value());
}

TEST(RosterLookups, OfferedShiftsAndTheirTimesOnADay) {
  api::WorkShift weekdays = stored(kStored);
  weekdays.valid_days = {0, 1, 2, 3, 4, 5};
  api::WorkShift saturday = stored(kStored);
  saturday.id = "s2";
  saturday.valid_days = {6};
  const std::vector<api::WorkShift> all = {weekdays, saturday};
  // Without a day no filter applies and both shifts are offered. Day 6 is only in the second
  // shift's valid_days, so that one alone remains.
  EXPECT_EQ(offered_on(all, std::nullopt).size(), 2u);
  ASSERT_EQ(offered_on(all, 6).size(), 1u);
  EXPECT_EQ(offered_on(all, 6)[0].id, "s2");
  EXPECT_EQ(times_on(weekdays, 5), "10:00\u201314:00");  // its own times on Friday
  EXPECT_EQ(times_on(weekdays, std::nullopt), "08:30\u20138:30");
  // Monday has no times of its own and falls back to the shift's, as the every-day column does.
  EXPECT_EQ(times_on(weekdays, 1), "08:30\u20138:30");
}

QVariantMap cell_of(const RosterGridModel& grid, const std::string& employee, int day);

// Changed elsewhere meanwhile: a shift added and a person's standing day
// cleared. Coming back reads the shifts and the standing week under them.
TEST(WorkShiftsPage, ComingBackAfterHalfAMinuteReadsTheShiftsAndTheStandingWeekAgain) {
  TeamWorld w;
  auto page = attached<WorkShiftsPageModel>(w);
  auto grid = attached<RosterGridModel>(w);
  ASSERT_EQ(page->list().size(), 2u);
  const auto& slot = mock::team_roster().front();
  const std::string person = mock::text_of(slot.employee, "id").value_or("");
  // The day after the person's day off is a working day in the seeded week; the remainder wraps
  // Saturday, 6, round to Sunday, 0.
  const int day = (slot.day_off + 1) % 7;
  ASSERT_EQ(cell_of(*grid, person, day).value("kind").toString(), "own");
  // Copying a seeded row keeps its org and all other fields, so the new shift belongs to the same
  // list. Both changes go straight into the tables and not through the app's models, which can
  // therefore learn of them only by reading again.
  Json copy = *w.db->table("work_shifts").find(page->list()[0].id);
  for (auto& [k, v] : copy.members()) {
    if (k == "id") v = Json("shift-from-elsewhere");
    if (k == "name") v = Json("Late");
  }
  w.db->table("work_shifts").put(copy);
  w.db->table("schedule_assignments").remove_where([&](const mock::Row& a) {
    const Json* d = mock::member(a, "day_of_week");
    return mock::text_of(a, "employee_id") == std::optional<std::string>(person) && d != nullptr &&
           d->as_i64() == std::optional<int64_t>(day);
  });
  // At 29 s the data is still fresh and resuming reads nothing. One more second makes 30 s and
  // everything is read. The skipped resume must not restart the wait, or the second one would find
  // only 1 s gone.
  w.clock.advance(29'000);
  page->resumed();
  w.settle();
  EXPECT_EQ(page->list().size(), 2u);
  EXPECT_EQ(cell_of(*grid, person, day).value("kind").toString(), "own");
  w.clock.advance(1'000);
  page->resumed();
  w.settle();
  EXPECT_EQ(page->list().size(), 3u);
  // Only the page was resumed; the grid changes because it shows the same shared reads.
  EXPECT_NE(cell_of(*grid, person, day).value("kind").toString(), "own");
  EXPECT_FALSE(page->refreshing());
}

TEST(WorkShiftsPage, RowsTellTimesBadgesAndRights) {
  TeamWorld w;
  auto page = attached<WorkShiftsPageModel>(w);
  ASSERT_EQ(page->list().size(), 2u);
  const QVariantMap morning = page->row_of(page->list()[0]);
  EXPECT_EQ(morning.value("name").toString(), "Morning");
  const std::string sub = morning.value("subtitle").toString().toStdString();
  for (const char* part : {"8 h", "15 min grace", "overtime \u00D71.5", "Whole business", "Every day"})
    EXPECT_NE(sub.find(part), std::string::npos) << part << " in " << sub;
  EXPECT_EQ(sub.find("Ends the next day"), std::string::npos);
  EXPECT_TRUE(morning.value("canEdit").toBool());
  EXPECT_TRUE(morning.value("canRemove").toBool());

  // A night shift crossing midnight, a factor of 2 and its own times on two days.
  api::WorkShift night = page->list()[0];
  night.start_time = "22:00:00";
  night.end_time = "06:00:00";
  // The flag contradicts the times on purpose of the two checks below: the "next day" text follows
  // from 22:00 being later than 06:00, while the icon follows the flag alone. row_of works on the
  // shift it is given, so this one need not be stored.
  night.crosses_midnight = false;
  night.overtime_multiplier = 2.0;
  night.day_times = std::vector<api::DayTime>{{.day_of_week = 1, .end_time = "07:00:00", .start_time = "23:00:00"},
                                              {.day_of_week = 2, .end_time = "07:00:00", .start_time = "23:00:00"}};
  const QVariantMap row = page->row_of(night);
  const std::string text = row.value("subtitle").toString().toStdString();
  EXPECT_NE(text.find("Ends the next day"), std::string::npos) << text;
  // The space after the 2 matters: "2.0" would not match.
  EXPECT_NE(text.find("overtime \u00D72 "), std::string::npos) << text;
  EXPECT_NE(text.find("own times on 2 days"), std::string::npos) << text;
  EXPECT_EQ(row.value("icon").toString(), "clock");  // the moon only when the service says it crosses midnight
}

TEST(WorkShiftsPage, AManagerEditsOnlyItsBranchsShiftsAndRemovingWaitsForNothingInUse) {
  {
    TeamWorld w(mock::Persona::manager);
    auto page = attached<WorkShiftsPageModel>(w);
    ASSERT_FALSE(page->list().empty());
    for (const auto& s : page->list()) {
      EXPECT_FALSE(page->row_of(s).value("canEdit").toBool()) << s.name;  // whole-business shifts
      EXPECT_FALSE(page->row_of(s).value("canRemove").toBool()) << s.name;
    }
    EXPECT_FALSE(page->canCreate());
  }
  TeamWorld w;
  auto page = attached<WorkShiftsPageModel>(w);
  // The seeded Morning is in the roster: the service refuses and the list stays.
  page->remove(QString::fromStdString(page->list()[0].id));
  w.settle();
  ASSERT_EQ(w.notices->errors.size(), 1u);
  EXPECT_NE(w.notices->errors[0].find("Morning is still in the weekly roster"), std::string::npos) << w.notices->errors[0];
  EXPECT_EQ(page->list().size(), 2u);
}

TEST(WorkShiftDialog, PresetsRenameOnlyAPresetOrBlankName) {
  TeamWorld w;
  auto dialog = attached<WorkShiftDialogModel>(w);
  EXPECT_TRUE(dialog->isNew());
  dialog->choosePreset(3);
  EXPECT_EQ(dialog->working().name, "Night");
  EXPECT_EQ(dialog->working().start, "22:00");
  EXPECT_EQ(dialog->working().end, "06:00");
  // "Night" came from a preset, so the next preset may replace it. "Bakers" was typed and stays,
  // while the times still follow the preset.
  dialog->choosePreset(1);
  EXPECT_EQ(dialog->working().name, "Day");
  dialog->setText("name", "Bakers");
  dialog->choosePreset(0);
  EXPECT_EQ(dialog->working().name, "Bakers");
  EXPECT_EQ(dialog->working().start, "08:00");
  // The preset counts as selected by something other than the name, which is still "Bakers".
  EXPECT_TRUE(dialog->presets()[0].toMap().value("selected").toBool());
}

TEST(WorkShiftDialog, ProblemsShowFromTheFirstSaveAndOpenTheirSections) {
  TeamWorld w;
  auto dialog = attached<WorkShiftDialogModel>(w);
  EXPECT_TRUE(dialog->problems().isEmpty());
  // An invalid QVariant clears the number, and the check-in window is required. With the half pair
  // on day 3 this puts one problem in each folding section, so the save has to open both.
  dialog->setNumber("checkin", QVariant());
  dialog->setDayTime(3, "08:00", "");
  EXPECT_TRUE(dialog->problems().isEmpty());  // nothing shows before a save was tried
  dialog->save();
  w.settle();
  EXPECT_EQ(dialog->problems().value("name").toString(), "Give the shift a name");
  EXPECT_TRUE(dialog->problems().contains("checkin"));
  EXPECT_TRUE(dialog->problems().contains("day:3"));
  EXPECT_TRUE(dialog->moreOpen());
  EXPECT_TRUE(dialog->dayTimesOpen());
  // One general notice, however many fields are marked.
  EXPECT_EQ(w.notices->errors, std::vector<std::string>{"Fix the marked fields first"});
  // From now on the problems follow every change.
  dialog->setText("name", "Bakers");
  EXPECT_FALSE(dialog->problems().contains("name"));
  // Day 3 has only its start so far, and the summary already counts it.
  EXPECT_EQ(dialog->dayTimesSummary().toStdString(), "Own times on Wed");
}

TEST(WorkShiftDialog, SavesOnceAndWarnsOverThePresenceLimit) {
  TeamWorld w;
  auto page = attached<WorkShiftsPageModel>(w);
  auto dialog = attached<WorkShiftDialogModel>(w);
  int saved = 0;
  QObject::connect(dialog.get(), &WorkShiftDialogModel::saved, [&] { ++saved; });
  dialog->setText("name", "Long");
  dialog->setText("start", "07:00");
  // 07:00 to 19:00 is 12 hours, more than the seeded rules allow for one day. The limit only
  // warns; it does not stop the save.
  dialog->setText("end", "19:00");
  dialog->save();
  w.settle();
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(w.notices->successes, std::vector<std::string>{"Shift saved"});
  // The recorder keeps warnings with the errors: the save counted, and the limit is told after it.
  EXPECT_EQ(w.notices->errors,
            std::vector<std::string>{"This shift is longer than the longest day your attendance rules allow."});
  ASSERT_EQ(page->list().size(), 3u);
  const auto created = *std::find_if(page->list().begin(), page->list().end(),
                                     [](const api::WorkShift& s) { return s.name == "Long"; });
  EXPECT_EQ(created.name, "Long");
  EXPECT_TRUE(created.over_presence_cap.value_or(false));

  // Editing it: the values come from the stored shift, and a refusal keeps the edits.
  dialog->setShiftId(QString::fromStdString(created.id));
  w.settle();
  EXPECT_FALSE(dialog->isNew());
  EXPECT_TRUE(dialog->overCap());
  EXPECT_EQ(dialog->working().start, "07:00");
  // The form only asks for a factor above zero, so 100 passes its checks and the refusal comes
  // from the service. The earlier warning is still in the recorder, which puts this message at
  // index 1.
  dialog->setNumber("otDay", 100);
  dialog->save();
  w.settle();
  ASSERT_EQ(w.notices->errors.size(), 2u);
  EXPECT_EQ(w.notices->errors[1], "One of the shift's settings isn't allowed. Check the numbers.");
  EXPECT_EQ(dialog->working().ot_day, std::optional<double>(100));
  EXPECT_FALSE(dialog->saving());
}

TEST(WorkShiftDialog, AUserWithoutWholeBusinessRightsStartsOnTheFirstBranch) {
  TeamWorld w(mock::Persona::manager);
  auto dialog = attached<WorkShiftDialogModel>(w);
  EXPECT_EQ(dialog->working().branch_id, mock::SeedIds::zamalek());
  for (const auto& o : dialog->branchOptions()) EXPECT_NE(o.toMap().value("value").toString(), kWholeBusiness);
}

// Searches the rows in the form QML receives them. Day -1 is the every-day column. If nothing
// matches, the map is empty and its values read as an empty string, false or 0.
QVariantMap cell_of(const RosterGridModel& grid, const std::string& employee, int day) {
  for (const auto& r : grid.rows()) {
    const QVariantMap row = r.toMap();
    if (row.value("id").toString().toStdString() != employee) continue;
    for (const auto& c : row.value("cells").toList())
      if (c.toMap().value("day").toInt() == day) return c.toMap();
  }
  return {};
}

TEST(RosterGrid, ShowsTheSeededWeekAndOffersTheShiftsOfTheDay) {
  TeamWorld w;
  auto grid = attached<RosterGridModel>(w);
  EXPECT_EQ(grid->state(), "table");
  // The every-day column and the seven weekdays.
  EXPECT_EQ(grid->columns().size(), 8);
  const auto& slot = mock::team_roster().front();
  const std::string person = mock::text_of(slot.employee, "id").value_or("");
  const QVariantMap off = cell_of(*grid, person, slot.day_off);
  EXPECT_EQ(off.value("kind").toString(), "rest");
  EXPECT_EQ(off.value("label").toString(), "Rest");
  EXPECT_FALSE(off.value("canClear").toBool());
  const int working = (slot.day_off + 1) % 7;
  const QVariantMap on = cell_of(*grid, person, working);
  EXPECT_EQ(on.value("kind").toString(), "own");
  EXPECT_EQ(on.value("label").toString(), slot.shift == "morning" ? "Morning" : "Evening");
  EXPECT_EQ(grid->options(QString::fromStdString(person), working).size(), 2);
  EXPECT_EQ(on.value("id").toString().toStdString(), "roster-" + person + "-" + std::to_string(working));
}

// What a screen tells when one of its properties changes (each telling makes
// every row of the QML bound to it again).
std::unique_ptr<QSignalSpy> told(QObject* m, const char* property) {
  // The spy listens to the property's NOTIFY signal, so a test names the property and not the
  // signal. The name must be that of a declared property with such a signal, because an invalid
  // spy would stay at zero. Counting starts here, which leaves out what was told while the model
  // loaded.
  const QMetaObject* meta = m->metaObject();
  return std::make_unique<QSignalSpy>(m, meta->property(meta->indexOfProperty(property)).notifySignal());
}

// The shifts, the people and the standing week are read again during a visit
// (the kept answers, then the service's): an answer that is the same tells
// neither list again, one that changed tells it, and another language too.
TEST(RosterGrid, ReadsThatAnswerTheSameTellNoRowsAgain) {
  TeamWorld w;
  auto page = attached<WorkShiftsPageModel>(w);
  auto grid = attached<RosterGridModel>(w);
  ASSERT_EQ(grid->state(), "table");
  auto shift_rows = told(page.get(), "shifts");
  auto grid_rows = told(grid.get(), "rows");
  page->refetch();
  w.settle();
  EXPECT_EQ(shift_rows->count(), 0);
  EXPECT_EQ(grid_rows->count(), 0);

  // A person's day changed: the grid's rows are told, the list's are not.
  const auto& slot = mock::team_roster().front();
  const std::string person = mock::text_of(slot.employee, "id").value_or("");
  const int day = (slot.day_off + 1) % 7;
  // An empty shift id clears the cell.
  grid->setCell(QString::fromStdString(person), day, "");
  w.settle();
  EXPECT_GE(grid_rows->count(), 1);
  EXPECT_EQ(cell_of(*grid, person, day).value("kind").toString(), "rest");
  EXPECT_EQ(shift_rows->count(), 0);

  // In Arabic every row and the grid's heads are told again, in Arabic.
  auto grid_rest = told(grid.get(), "columns");
  w.container->notifier(localeProvider).set("ar");
  w.settle();
  EXPECT_GE(shift_rows->count(), 1);
  EXPECT_GE(grid_rest->count(), 1);
  EXPECT_NE(grid->columns().front().toMap().value("label").toString(), "Every day");
  EXPECT_NE(cell_of(*grid, person, day).value("label").toString(), "Rest");
}

TEST(RosterGrid, APickMakesTheNewAssignmentBeforeTheOldOneGoes) {
  TeamWorld w;
  auto grid = attached<RosterGridModel>(w);
  const auto& slot = mock::team_roster().front();
  const std::string person = mock::text_of(slot.employee, "id").value_or("");
  const int day = (slot.day_off + 1) % 7;
  const std::string other = mock::TeamSeedIds::work_shift("cafe", slot.shift == "morning" ? "evening" : "morning");
  const std::string other_name = slot.shift == "morning" ? "Evening" : "Morning";
  // Counts in the service's table and not in the grid, so it shows what was really stored.
  auto count_for = [&] {
    int n = 0;
    for (const auto& a : w.db->table("schedule_assignments").view())
      if (mock::text_of(a, "employee_id") == std::optional<std::string>(person)) ++n;
    return n;
  };
  const int before = count_for();

  // Refused pick (an unknown shift): the cell keeps its shift, nothing was removed.
  grid->setCell(QString::fromStdString(person), day, "no-such-shift");
  w.settle();
  EXPECT_FALSE(cell_of(*grid, person, day).value("busy").toBool());
  ASSERT_EQ(w.notices->errors.size(), 1u);
  EXPECT_EQ(w.notices->errors[0], "This shift no longer exists.");
  // If the old assignment went first, a refused pick would leave the count one lower and the
  // person without a shift that day.
  EXPECT_EQ(count_for(), before);
  EXPECT_EQ(cell_of(*grid, person, day).value("kind").toString(), "own");

  // A good pick replaces the cell's assignment.
  grid->setCell(QString::fromStdString(person), day, QString::fromStdString(other));
  w.settle();
  // One made and one removed: with 6 before there are 6 after the pick, and 5 once the cell is
  // cleared below.
  EXPECT_EQ(count_for(), before);
  EXPECT_EQ(cell_of(*grid, person, day).value("label").toString().toStdString(), other_name);

  // Clearing it leaves a rest day; a weekday pick beside an every-day one leaves that one alone.
  grid->setCell(QString::fromStdString(person), day, "");
  w.settle();
  EXPECT_EQ(count_for(), before - 1);
  EXPECT_EQ(cell_of(*grid, person, day).value("kind").toString(), "rest");
  grid->setCell(QString::fromStdString(person), -1, QString::fromStdString(other));
  w.settle();
  // The cleared weekday now shows the every-day assignment. It can be cleared only in column -1,
  // where it belongs, since the weekday has nothing of its own to remove.
  EXPECT_EQ(cell_of(*grid, person, day).value("kind").toString(), "every");
  EXPECT_FALSE(cell_of(*grid, person, day).value("canClear").toBool());
  EXPECT_TRUE(cell_of(*grid, person, -1).value("canClear").toBool());
}

}  // namespace
}  // namespace palvo::app::team::shifts_models
