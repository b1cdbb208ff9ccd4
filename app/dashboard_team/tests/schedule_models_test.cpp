// The weekly roster's data and page over the demo service's handlers: the
// month key, merged holidays, the index by cell, the week helpers across the
// clock changes; the page's week bar, rows and cells of the seeded first week
// of October at Zamalek, its open-shifts row and holidays, its writes (each
// under its own key) and its memory; a changed day tells only its own row.
#include "schedule/coverage_card_model.h"
#include "schedule/day_editor_model.h"
#include "schedule/fairness_card_model.h"
#include "schedule/preferences_model.h"
#include "schedule/schedule_data.h"
#include "schedule/schedule_page_model.h"
#include "team_world.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/app/team/team_text.h"
#include "palvo/json.h"

#include <QMetaProperty>
#include <QSignalSpy>

#include <memory>

#include <gtest/gtest.h>

namespace palvo::app::team::schedule_models {
namespace {

using team::testing::TeamWorld;

constexpr int64_t kDemoNow = 1'791'442'800'000;  // 2026-10-08 07:00 UTC, a Thursday

api::RosterView view_of(const std::string& text) {
  auto parsed = json::parse(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return api::RosterView::from_json(parsed.value());
}

api::HolidayView holiday(const std::string& date, const std::string& name) {
  api::HolidayView h;
  h.on_date = date;
  h.name_en = name;
  return h;
}

TEST(ScheduleData, MonthKeysAndMergedHolidays) {
  EXPECT_EQ(month_of("2025-03-29"), "2025-03-01");
  EXPECT_EQ(month_of("2026-12-31"), "2026-12-01");
  EXPECT_EQ(cell_key("e1", "2026-10-03"), "e1|2026-10-03");

  const std::vector<api::HolidayView> first{holiday("2026-10-06", "first"), holiday("2026-10-01", "early")};
  const std::vector<api::HolidayView> second{holiday("2026-10-06", "second"), holiday("2026-10-20", "late")};
  const auto merged = merge_holidays(&first, &second);
  ASSERT_EQ(merged.size(), 3u);
  EXPECT_EQ(merged[0].on_date, "2026-10-01");
  EXPECT_EQ(merged[1].name_en, "first");  // the first list wins for a date in both
  EXPECT_EQ(merged[2].on_date, "2026-10-20");
  EXPECT_TRUE(merge_holidays(nullptr, nullptr).empty());
  EXPECT_EQ(merge_holidays(nullptr, &second).size(), 2u);
}

TEST(ScheduleData, TheIndexLooksEveryCellUpOnce) {
  const auto v = view_of(R"({"branch_id":"b1","from":"2026-10-03","to":"2026-10-09","holidays":[],"limits_unconfirmed":false,
    "open_shifts":[],"published_weeks":[],"staff":[],"warnings":[{"employee_id":"e1","date":"2026-10-04","kind":"rest","minutes":480,"limit_minutes":660}],
    "work_shifts":[
      {"id":"w1","name":"All","branch_id":null,"start_time":"07:00:00","end_time":"15:00:00","crosses_midnight":false,"grace_minutes":0,"checkin_window_minutes":60,"valid_days":[0],"day_times":[]},
      {"id":"w2","name":"Mine","branch_id":"b1","start_time":"07:00:00","end_time":"15:00:00","crosses_midnight":false,"grace_minutes":0,"checkin_window_minutes":60,"valid_days":[0],"day_times":[{"day_of_week":5,"start_time":"10:00:00","end_time":"14:00:00"}]},
      {"id":"w3","name":"Theirs","branch_id":"b2","start_time":"07:00:00","end_time":"15:00:00","crosses_midnight":false,"grace_minutes":0,"checkin_window_minutes":60,"valid_days":[0],"day_times":[]}],
    "shifts":[
      {"employee_id":"e1","employee_name":"A","date":"2026-10-04","branch_id":"b1","work_shift_id":"w1","shift_name":"All","start_time":"07:00:00","end_time":"15:00:00","start_at":"2026-10-04T04:00:00Z","end_at":"2026-10-04T12:00:00Z","crosses_midnight":false,"times_edited":false,"from_override":true,"changed":true,"on_leave":false},
      {"employee_id":"e1","employee_name":"A","date":"2026-10-04","branch_id":"b1","work_shift_id":"w2","shift_name":"Mine","start_time":"15:00:00","end_time":"23:00:00","start_at":"2026-10-04T12:00:00Z","end_at":"2026-10-04T20:00:00Z","crosses_midnight":false,"times_edited":false,"from_override":true,"changed":true,"on_leave":false},
      {"employee_id":"e1","employee_name":"A","date":"2026-10-05","branch_id":"b1","work_shift_id":"w1","shift_name":"All","start_time":"07:00:00","end_time":"15:00:00","start_at":"2026-10-05T04:00:00Z","end_at":"2026-10-05T12:00:00Z","crosses_midnight":false,"times_edited":false,"from_override":true,"changed":true,"on_leave":false},
      {"employee_id":"e2","employee_name":"B","date":"2026-10-05","branch_id":"b1","work_shift_id":"w1","shift_name":"All","start_time":"07:00:00","end_time":"15:00:00","start_at":"2026-10-05T04:00:00Z","end_at":"2026-10-05T12:00:00Z","crosses_midnight":false,"times_edited":false,"from_override":false,"changed":false,"on_leave":false}],
    "date_sets":[{"employee_id":"e2","date":"2026-10-06","day_off":true},{"employee_id":"e2","date":"2026-10-06","day_off":false},
                 {"employee_id":"e3","date":"2026-10-06","day_off":true}]})");
  const RosterIndex index(&v, "b1");
  ASSERT_EQ(index.work_shifts().size(), 2u);  // every branch's and this one's, not another's
  EXPECT_EQ(index.work_shifts()[1].id, "w2");
  EXPECT_EQ(RosterIndex(&v, "").work_shifts().size(), 1u);
  EXPECT_EQ(index.shifts_of("e1", "2026-10-04").size(), 2u);
  EXPECT_EQ(index.shifts_of("e1", "2026-10-04")[1].shift_name, "Mine");
  EXPECT_TRUE(index.shifts_of("e2", "2026-10-04").empty());
  EXPECT_EQ(index.changed_days(), 2);  // two changed shifts of one day count once
  EXPECT_FALSE(index.day_off("e2", "2026-10-06"));  // the later entry wins
  EXPECT_TRUE(index.day_off("e3", "2026-10-06"));
  EXPECT_EQ(index.warnings_of("e1", "2026-10-04").size(), 1u);
  EXPECT_TRUE(index.elsewhere_of("e1", "2026-10-04").empty());  // no list at all counts as empty
  const RosterIndex none(nullptr, "b1");
  EXPECT_EQ(none.changed_days(), 0);
  EXPECT_TRUE(none.work_shifts().empty());
  EXPECT_EQ(block_times_on(index.work_shifts()[1], 5), (std::pair<std::string, std::string>{"10:00", "14:00"}));
  EXPECT_EQ(block_times_on(index.work_shifts()[1], 1), (std::pair<std::string, std::string>{"07:00", "15:00"}));
}

TEST(ScheduleData, WeeksFromSaturdayAcrossTheClockChanges) {
  TeamWorld w;  // the native calendar rules
  struct Case {
    const char* date;
    const char* week;
  };
  // Cairo's clocks go back on the last Thursday of October and forward on the last Friday of April.
  for (const Case& c : std::vector<Case>{{"2026-10-29", "2026-10-24"}, {"2026-10-30", "2026-10-24"}, {"2026-10-31", "2026-10-31"},
                                         {"2027-04-30", "2027-04-24"}, {"2027-05-01", "2027-05-01"}, {"2026-12-31", "2026-12-26"},
                                         {"2027-01-01", "2026-12-26"}}) {
    EXPECT_EQ(week_start_of(c.date).value_or("?"), c.week) << c.date;
  }
  EXPECT_EQ(weeks_from_now("2026-10-31", "2026-10-29"), 1);
  EXPECT_EQ(weeks_from_now("2026-10-24", "2026-10-30"), 0);
  EXPECT_EQ(weeks_from_now("2027-05-01", "2027-04-29"), 1);
  EXPECT_EQ(weeks_from_now("2026-09-19", "2026-10-08"), -2);
  const auto days = week_days("2026-10-24");
  ASSERT_EQ(days.size(), 7u);
  EXPECT_EQ(days.back(), "2026-10-30");
}

TEST(ScheduleData, ClashesOnOneDate) {
  struct Case {
    Timed a, b;
    bool clash;
  };
  const std::vector<Case> cases{
      {{"a", "08:00", "08:00"}, {"b", "09:00", "10:00"}, true},   // equal times: a whole day
      {{"a", "08:00", "08:00"}, {"b", "02:00", "04:00"}, false},
      {{"a", "22:00", "06:00"}, {"b", "20:00", "23:00"}, true},
      {{"a", "22:00", "06:00"}, {"b", "05:00", "07:00"}, false},  // the same date, not the next morning
      {{"a", "14:00", "16:00"}, {"b", "16:00", "20:00"}, false},  // touching
      {{"a", "01:00", "03:00"}, {"b", "22:00", "02:00"}, false},
      {{"a", "9:00", "12:00"}, {"b", "11:30", "13:00"}, true},
      {{"a", "nine", "12:00"}, {"b", "11:30", "13:00"}, false},   // an unreadable time never clashes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clashes_with({c.b}, c.a).size(), c.clash ? 1u : 0u) << c.a.start << "-" << c.a.end << " / " << c.b.start << "-" << c.b.end;
    EXPECT_EQ(overlaps_of({c.a, c.b}).size(), c.clash ? 1u : 0u);
  }
  EXPECT_EQ(to_minutes("25:10"), 1510);
  EXPECT_EQ(to_minutes("7:05:00"), 425);
  EXPECT_FALSE(to_minutes("").has_value());
  EXPECT_EQ(timed_of("x", "07:00:00", "15:00:00").end, "15:00");
  const auto three = overlaps_of({{"a", "08:00", "12:00"}, {"b", "10:00", "14:00"}, {"c", "11:00", "11:30"}});
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[2], (std::pair<size_t, size_t>{1, 2}));
}

api::CoverageNeed band(int day, const char* start, const char* end, int64_t staff, std::optional<std::string> dept = std::nullopt) {
  api::CoverageNeed n;
  n.day_of_week = day;
  n.band_start = start;
  n.band_end = end;
  n.staff = staff;
  n.department_id = std::move(dept);
  return n;
}

std::string bands_text(const std::vector<api::CoverageNeed>& needs) {
  std::string out;
  for (const auto& n : needs)
    out += std::to_string(n.day_of_week) + " " + n.band_start + "-" + n.band_end + "=" + std::to_string(n.staff) +
           (n.department_id ? "@" + *n.department_id : "") + ";";
  return out;
}

TEST(Coverage, BandsAndHourlyCells) {
  // A partial-hour band fills its hours; saved from the grid it would widen to whole hours.
  const CoverageGrid g = coverage_to_grid({band(0, "06:30:00", "10:15:00", 3)});
  EXPECT_EQ(g.size(), 5u);
  EXPECT_EQ(g.at(coverage_key(0, 10)), 3);
  EXPECT_EQ(bands_text(coverage_from_grid(g)), "0 06:00:00-11:00:00=3;");
  // Runs of equal counts are one band; a run to the last hour ends 23:59:59.
  CoverageGrid runs{{coverage_key(0, 9), 3}, {coverage_key(0, 10), 3}, {coverage_key(0, 11), 3}, {coverage_key(0, 12), 2},
                    {coverage_key(6, 22), 1}, {coverage_key(6, 23), 1}};
  EXPECT_EQ(bands_text(coverage_from_grid(runs)), "0 09:00:00-12:00:00=3;0 12:00:00-13:00:00=2;6 22:00:00-23:59:59=1;");
  EXPECT_EQ(coverage_to_grid({band(1, "20:00:00", "23:59:59", 2)}).count(coverage_key(1, 23)), 1u);
  // An overnight band fills nothing; a department's never shows.
  EXPECT_TRUE(coverage_to_grid({band(5, "22:00:00", "02:00:00", 2), band(5, "09:00:00", "10:00:00", 4, "kitchen")}).empty());
  EXPECT_EQ(coverage_hours({{coverage_key(2, 3), 1}}, {}).front(), 3);
  EXPECT_EQ(coverage_hours({}, {}).front(), 6);
  EXPECT_EQ(coverage_hours({}, {}).size(), 18u);
  struct Typed {
    const char* text;
    std::optional<int64_t> count;
  };
  // A count of people: the number typed, truncated and held to 200; none for
  // 0 and below and for what is no number (which the card keeps as typed and
  // says why).
  for (const Typed& t : std::vector<Typed>{{"3.7", 3}, {"-4", std::nullopt}, {"0", std::nullopt},
                                           {"abc", std::nullopt}, {"", std::nullopt}, {"1000", 200},
                                           {"200", 200}, {" 12 ", 12}, {"1e1", 10}, {"4a2", std::nullopt},
                                           {"inf", std::nullopt}})
    EXPECT_EQ(::palvo::kit::read_coverage_cell(t.text), t.count) << t.text;
}

TEST(Coverage, ASaveCarriesWhatTheGridCannotShowUnchanged) {
  const std::vector<api::CoverageNeed> seeded{band(5, "22:00:00", "02:00:00", 2), band(0, "06:30:00", "10:15:00", 3),
                                              band(1, "09:00:00", "12:00:00", 4), band(2, "08:00:00", "09:00:00", 1, "kitchen")};
  CoverageGrid grid = coverage_to_grid(seeded);
  // Monday 15:00 typed: the overnight, partial-hour and department bands go back as they came.
  grid[coverage_key(1, 15)] = 2;
  EXPECT_EQ(bands_text(coverage_to_save(seeded, grid, {coverage_key(1, 15)})),
            "5 22:00:00-02:00:00=2;0 06:30:00-10:15:00=3;2 08:00:00-09:00:00=1@kitchen;"
            "1 09:00:00-12:00:00=4;1 15:00:00-16:00:00=2;");
  // An hour of the partial band typed over: the grid's whole hours stand for it.
  grid[coverage_key(0, 8)] = 5;
  EXPECT_EQ(bands_text(coverage_to_save(seeded, grid, {coverage_key(1, 15), coverage_key(0, 8)})),
            "5 22:00:00-02:00:00=2;2 08:00:00-09:00:00=1@kitchen;"
            "0 06:00:00-08:00:00=3;0 08:00:00-09:00:00=5;0 09:00:00-11:00:00=3;1 09:00:00-12:00:00=4;1 15:00:00-16:00:00=2;");
}

struct Page {
  TeamWorld w;
  std::unique_ptr<SchedulePageModel> m;
  explicit Page(mock::Persona persona = mock::Persona::owner, bool pin_branch = true) : w(persona) {
    w.clock.set_now(kDemoNow);
    w.container->override_value(zoneRulesProvider, app::testing::native_rules());
    m = std::make_unique<SchedulePageModel>();
    m->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    if (pin_branch) m->setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
    m->attach(w.container);
    w.settle();
  }
  QVariantMap row(const std::string& label) const {
    const std::string id = mock::SeedIds::employee(label);
    for (const auto& r : m->rows()->rows())
      if (r.value("id").toString().toStdString() == id) return r;
    return {};
  }
  QVariantMap cell(const std::string& label, const std::string& date) const {
    for (const QVariant& c : row(label).value("cells").toList())
      if (c.toMap().value("date").toString().toStdString() == date) return c.toMap();
    return {};
  }
};

TEST(SchedulePage, TheSeededWeekAtZamalek) {
  Page p;
  EXPECT_EQ(p.m->week().toStdString(), "2026-10-03");
  ASSERT_EQ(p.m->state().toStdString(), "grid");
  EXPECT_TRUE(p.m->published());
  EXPECT_TRUE(p.m->thisWeek());
  EXPECT_EQ(p.m->relativeLabel().toStdString(), "This week");
  // Two days with changed shifts (the day off holds no shift).
  EXPECT_NE(p.m->statusLine().toStdString().find("2 days changed"), std::string::npos) << p.m->statusLine().toStdString();
  EXPECT_EQ(p.m->todayColumn(), 5);
  EXPECT_EQ(p.m->header().size(), 7);
  EXPECT_TRUE(p.m->header()[5].toMap().value("today").toBool());
  EXPECT_EQ(p.m->rows()->count(), static_cast<int>(p.m->roster()->staff.size()));

  struct Case {
    const char* label;
    const char* date;
    int entries;
    const char* empty;
    const char* times_part;
    bool edited;
    bool changed;
  };
  // Times read on the 12-hour clock of every other screen, each time held to
  // its AM/PM mark by a space that does not break.
  for (const Case& c : std::vector<Case>{{"A7", "2026-10-05", 2, "", "03:00\u00A0PM", false, true},
                                         {"A14", "2026-10-07", 1, "", "\u2013", true, true},
                                         {"A6", "2026-10-09", 0, "Day off", "", false, false}}) {
    SCOPED_TRACE(c.label);
    const QVariantMap cell = p.cell(c.label, c.date);
    ASSERT_FALSE(cell.isEmpty());
    const QVariantList entries = cell.value("entries").toList();
    EXPECT_EQ(entries.size(), c.entries);
    EXPECT_EQ(cell.value("empty").toString().toStdString(), c.empty);
    if (!entries.isEmpty()) {
      const QVariantMap e = entries.last().toMap();
      EXPECT_NE(e.value("times").toString().toStdString().find(c.times_part), std::string::npos) << e.value("times").toString().toStdString();
      EXPECT_EQ(e.value("edited").toBool(), c.edited);
      EXPECT_EQ(e.value("changed").toBool(), c.changed);
      // A14's night runs into the next day: the cell marks it (a moon and "+1").
      EXPECT_EQ(e.value("nextDay").toBool(), std::string(c.label) == "A14");
      EXPECT_TRUE(e.value("at").toString().isEmpty());
    }
  }
  // The weekly rest day of someone shows "off".
  int offs = 0;
  for (const auto& r : p.m->rows()->rows())
    for (const QVariant& c : r.value("cells").toList()) offs += c.toMap().value("empty").toString() == "Off";
  EXPECT_GT(offs, 0);
  // The chef's preferences make a taller row with its line.
  EXPECT_TRUE(p.row("A16").value("tall").toBool());
  EXPECT_EQ(p.row("A16").value("prefs").toString().toStdString(), "Prefers evenings \u00b7 set by a manager");

  // Open shifts: the Friday evening; every day offers Morning and Evening.
  const QVariantList open = p.m->openRow();
  ASSERT_EQ(open.size(), 7);
  EXPECT_EQ(open[6].toMap().value("chips").toList().size(), 1);
  EXPECT_EQ(open[0].toMap().value("offers").toList().size(), 2);

  // Armed Forces Day, for the owner to decide.
  const QVariantList holidays = p.m->holidays();
  ASSERT_EQ(holidays.size(), 1);
  EXPECT_EQ(holidays[0].toMap().value("title").toString().toStdString(), "Armed Forces Day");
  EXPECT_EQ(holidays[0].toMap().value("state").toString().toStdString(), "decide");
}

TEST(SchedulePage, WeekNavigationAndItsLabels) {
  Page p;
  struct Case {
    int step;
    const char* week;
    const char* label;
    bool published;
  };
  for (const Case& c : std::vector<Case>{{1, "2026-10-10", "Next week", false},
                                         {1, "2026-10-17", "In 2 weeks", false},
                                         {-3, "2026-09-26", "Last week", false},
                                         {-2, "2026-09-12", "3 weeks ago", false}}) {
    p.m->stepWeek(c.step);
    p.w.settle();
    EXPECT_EQ(p.m->week().toStdString(), c.week);
    EXPECT_EQ(p.m->relativeLabel().toStdString(), c.label);
    EXPECT_EQ(p.m->published(), c.published);
    EXPECT_EQ(p.m->state().toStdString(), "grid");
    EXPECT_EQ(p.m->todayColumn(), -1);
  }
  EXPECT_EQ(p.m->statusLine().toStdString(), p.m->qtext("kelmoOps.draftHint").toStdString());
  // Any date shows the week holding it: a Wednesday goes to the Saturday before.
  p.m->showWeekOf("2026-10-14");
  p.w.settle();
  EXPECT_EQ(p.m->week().toStdString(), "2026-10-10");
  p.m->backToThisWeek();
  p.w.settle();
  EXPECT_EQ(p.m->week().toStdString(), "2026-10-03");
  EXPECT_TRUE(p.m->published());

  // The shown week comes back on the next opening of the page.
  p.m->stepWeek(2);
  p.w.settle();
  SchedulePageModel again;
  again.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  again.setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
  again.attach(p.w.container);
  p.w.settle();
  EXPECT_EQ(again.week().toStdString(), "2026-10-17");
}

TEST(SchedulePage, WithoutABranchInScopeTheFirstBranchShowsAndAnotherCanBePicked) {
  Page p(mock::Persona::owner, false);
  EXPECT_EQ(p.m->effective_branch(), mock::SeedIds::cafe_branches().front());
  EXPECT_EQ(p.m->branchOptions().size(), static_cast<int>(mock::SeedIds::cafe_branches().size()));
  p.m->chooseBranch(QString::fromStdString(mock::SeedIds::zamalek()));
  p.w.settle();
  EXPECT_EQ(p.m->effective_branch(), mock::SeedIds::zamalek());
  EXPECT_EQ(p.m->state().toStdString(), "grid");
  EXPECT_TRUE(p.m->published());
}

TEST(SchedulePage, PublishingHolidaysAndOpenShifts) {
  Page p;
  p.m->stepWeek(1);
  p.w.settle();
  ASSERT_FALSE(p.m->published());
  std::vector<std::string> keys;
  QObject::connect(p.m.get(), &SchedulePageModel::rosterChanged, [&] { keys.push_back(p.m->busyKey().toStdString()); });
  p.m->publish(p.m->week());
  p.w.settle();
  EXPECT_NE(std::find(keys.begin(), keys.end(), "publish"), keys.end());
  EXPECT_TRUE(p.m->busyKey().isEmpty());
  EXPECT_TRUE(p.m->published());
  ASSERT_FALSE(p.w.notices->successes.empty());
  EXPECT_EQ(p.w.notices->successes.back(), "Week published");

  p.m->backToThisWeek();
  p.w.settle();
  keys.clear();
  p.m->decideHoliday("2026-10-06", "dismissed");
  p.w.settle();
  EXPECT_NE(std::find(keys.begin(), keys.end(), "h|2026-10-06"), keys.end());
  EXPECT_TRUE(p.m->busyKey().isEmpty());
  EXPECT_EQ(p.m->holidays()[0].toMap().value("state").toString().toStdString(), "normal");

  // A shift already started cannot be posted: the error toast says why and nothing changes.
  const std::string evening = mock::TeamSeedIds::work_shift("cafe", "evening");
  const size_t errors = p.w.notices->errors.size();
  p.m->postOpen("2026-10-07", QString::fromStdString(evening));
  p.w.settle();
  EXPECT_EQ(p.w.notices->errors.size(), errors + 1);
  EXPECT_TRUE(p.m->busyKey().isEmpty());
  p.m->postOpen("2026-10-09", QString::fromStdString(evening));
  p.w.settle();
  const QVariantList friday = p.m->openRow()[6].toMap().value("chips").toList();
  ASSERT_EQ(friday.size(), 2);
  EXPECT_EQ(p.w.notices->successes.back(), "Open shift posted");
  const QString posted = friday[1].toMap().value("id").toString();
  EXPECT_FALSE(p.m->cancelOpenTexts(posted).value("title").toString().isEmpty());
  p.m->cancelOpen(posted);
  p.w.settle();
  EXPECT_EQ(p.m->openRow()[6].toMap().value("chips").toList().size(), 1);
}

// Next week is not published: a posted open shift says the team sees it once
// it is, and cancelling the seeded claimed one names who claimed it.
TEST(SchedulePage, OpenShiftsOfAWeekNotYetPublished) {
  Page p;
  p.m->stepWeek(1);
  p.w.settle();
  ASSERT_FALSE(p.m->published());
  const mock::Row* claimed = p.w.db->table("open_shifts").find(mock::TeamSeedIds::open_shift("zamalek-morning"));
  ASSERT_TRUE(claimed);
  const std::string claimant = mock::text_of(*claimed, "claimed_by_name").value_or("");
  ASSERT_FALSE(claimant.empty());
  const QVariantMap texts = p.m->cancelOpenTexts(QString::fromStdString(mock::TeamSeedIds::open_shift("zamalek-morning")));
  EXPECT_NE(texts.value("body").toString().toStdString().find(claimant), std::string::npos) << texts.value("body").toString().toStdString();
  p.m->postOpen("2026-10-13", QString::fromStdString(mock::TeamSeedIds::work_shift("cafe", "evening")));
  p.w.settle();
  ASSERT_FALSE(p.w.notices->successes.empty());
  EXPECT_EQ(p.w.notices->successes.back(), "Open shift posted. Your team sees it once the week is published.");
}

TEST(SchedulePage, SuggestionsWithTheirReasonsAndDecisions) {
  Page p;
  ASSERT_EQ(p.m->suggestionsState().toStdString(), "list");
  const QVariantList list = p.m->suggestions();
  QVariantMap pattern;
  for (const QVariant& v : list)
    if (v.toMap().value("pattern").toBool()) pattern = v.toMap();
  ASSERT_FALSE(pattern.isEmpty());
  // The reason's text is ours, filled from the service's values.
  EXPECT_NE(pattern.value("subtitle").toString().toStdString().find("has been off this day for 4 weeks"), std::string::npos)
      << pattern.value("subtitle").toString().toStdString();
  EXPECT_NE(pattern.value("title").toString().toStdString().find("\u2192"), std::string::npos);
  EXPECT_NE(pattern.value("confidence").toString().toStdString().find("81%"), std::string::npos);
  EXPECT_FALSE(p.m->patternTexts(pattern.value("id").toString()).value("title").toString().isEmpty());
  EXPECT_TRUE(p.m->patternTexts("add|2026-10-09|x|y").isEmpty());
  // Rejecting hides it.
  p.m->decideSuggestion(pattern.value("id").toString(), false);
  p.w.settle();
  EXPECT_EQ(p.w.notices->successes.back(), "Suggestion rejected");
  for (const QVariant& v : p.m->suggestions()) EXPECT_NE(v.toMap().value("id"), pattern.value("id"));
}

// A14's night runs into the next day: its times stay the times, and the mark
// after them is its own ("+1 day", beside a moon); A7's morning has none.
TEST(DayEditor, ANightShiftCarriesTheNextDayMark) {
  Page p;
  struct Case {
    const char* label;
    const char* date;
    bool next_day;
  };
  for (const Case& c : std::vector<Case>{{"A14", "2026-10-07", true}, {"A7", "2026-10-05", false}}) {
    SCOPED_TRACE(c.label);
    DayEditorModel day;
    day.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    day.setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
    day.attach(p.w.container);
    day.openFor(QString::fromStdString(mock::SeedIds::employee(c.label)), c.date);
    p.w.settle();
    ASSERT_FALSE(day.shifts().isEmpty());
    const QVariantMap shift = day.shifts().last().toMap();
    EXPECT_EQ(shift.value("nextDay").toBool(), c.next_day);
    EXPECT_EQ(shift.value("nextDayText").toString(), c.next_day ? "+1 day" : "");
    EXPECT_EQ(shift.value("times").toString().indexOf("day"), -1) << shift.value("times").toString().toStdString();
  }
}

// A7's morning handed to a colleague: offered to everyone else on the roster,
// held back while it would run into the colleague's own shift, then moved.
TEST(DayEditor, HandsAShiftToAColleague) {
  Page p;
  DayEditorModel day;
  day.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  day.setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
  day.attach(p.w.container);
  const QString a7 = QString::fromStdString(mock::SeedIds::employee("A7"));
  const QString morning = QString::fromStdString(mock::TeamSeedIds::work_shift("cafe", "morning"));
  day.openFor(a7, "2026-10-05");
  p.w.settle();
  ASSERT_EQ(day.shifts().size(), 2);
  day.openMove(morning);
  EXPECT_EQ(day.moveFor(), morning);
  EXPECT_FALSE(day.canMove());
  const QVariantList options = day.moveOptions();
  ASSERT_FALSE(options.isEmpty());
  QString free, busy;
  for (const QVariant& o : options) {
    const QString id = o.toMap().value("value").toString();
    EXPECT_NE(id, a7);
    day.setMoveTarget(id);
    if (!day.moveClash().isEmpty() && busy.isEmpty()) busy = id;
    if (day.index().shifts_of(id.toStdString(), "2026-10-05").empty() && free.isEmpty()) free = id;
  }
  if (!busy.isEmpty()) {
    day.setMoveTarget(busy);
    EXPECT_FALSE(day.canMove());
  }
  ASSERT_FALSE(free.isEmpty());
  day.setMoveTarget(free);
  ASSERT_TRUE(day.canMove());
  bool closed = false;
  QObject::connect(&day, &DayEditorModel::done, [&] { closed = true; });
  day.move();
  EXPECT_FALSE(day.canMove()) << "one hand-over at a time";
  p.w.settle();
  EXPECT_TRUE(closed);
  EXPECT_EQ(p.w.notices->successes.back(), "Shift handed over");
  EXPECT_TRUE(day.moveFor().isEmpty());
  ASSERT_EQ(day.shifts().size(), 1);
  EXPECT_NE(day.shifts()[0].toMap().value("id").toString(), morning);
  ASSERT_EQ(day.index().shifts_of(free.toStdString(), "2026-10-05").size(), 1u);
}

TEST(DayEditor, ChangesOnePersonsDay) {
  Page p;
  DayEditorModel day;
  day.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  day.setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
  day.attach(p.w.container);
  const QString a7 = QString::fromStdString(mock::SeedIds::employee("A7"));
  const std::string morning = mock::TeamSeedIds::work_shift("cafe", "morning");
  const std::string evening = mock::TeamSeedIds::work_shift("cafe", "evening");
  // A7's double shift: nothing is left to add.
  day.openFor(a7, "2026-10-05");
  p.w.settle();
  ASSERT_EQ(day.shifts().size(), 2);
  EXPECT_TRUE(day.daySet());
  EXPECT_TRUE(day.addOptions().isEmpty());
  EXPECT_FALSE(day.canAdd());
  EXPECT_NE(day.subtitle().toStdString().find("published"), std::string::npos);

  // Times of the evening that would run into the morning are refused on screen.
  day.openTimes(QString::fromStdString(evening));
  EXPECT_EQ(day.start().toStdString(), "15:00");
  struct Times {
    const char* start;
    const char* end;
    bool ok;
  };
  for (const Times& t : std::vector<Times>{{"14:00", "22:00", false}, {"15:00", "15:00", false}, {"24:00", "23:00", false},
                                           {"7:00", "9:00", false}, {"16:00", "23:30", true}}) {
    day.setTimes(t.start, t.end);
    EXPECT_EQ(day.canSaveTimes(), t.ok) << t.start << "-" << t.end;
  }
  day.saveTimes();
  p.w.settle();
  EXPECT_EQ(p.w.notices->successes.back(), "Times saved");
  EXPECT_TRUE(day.timesFor().isEmpty());
  EXPECT_NE(day.shifts()[1].toMap().value("times").toString().toStdString().find("04:00 PM"), std::string::npos)
      << day.shifts()[1].toMap().value("times").toString().toStdString();
  // The long day goes over the day's limit: a note says so (the test's sink keeps it with the errors).
  const auto& notes = p.w.notices->errors;
  EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const std::string& n) { return n.rfind("Long day: ", 0) == 0; }))
      << (notes.empty() ? std::string() : notes.back());

  // Removing the morning keeps the evening's own times.
  day.remove(QString::fromStdString(morning));
  p.w.settle();
  ASSERT_EQ(day.shifts().size(), 1);
  EXPECT_TRUE(day.shifts()[0].toMap().value("edited").toBool());

  // Adding the morning back is offered, and fits; then back to the standing week.
  ASSERT_EQ(day.addOptions().size(), 1);
  day.setAddPick(QString::fromStdString(morning));
  EXPECT_TRUE(day.canAdd());
  day.add();
  p.w.settle();
  EXPECT_EQ(day.shifts().size(), 2);
  day.backToPattern();
  p.w.settle();
  EXPECT_FALSE(day.daySet());
  EXPECT_EQ(day.shifts().size(), 1);
  EXPECT_EQ(p.w.notices->successes.back(), "Back to the standing week");

  // A day off asks first (the day has a shift), then stores an empty day.
  EXPECT_FALSE(day.dayOffTexts().value("title").toString().isEmpty());
  day.dayOff();
  p.w.settle();
  EXPECT_TRUE(day.shifts().isEmpty());
  EXPECT_TRUE(day.dayOffTexts().isEmpty());
  EXPECT_EQ(p.cell("A7", "2026-10-05").value("empty").toString().toStdString(), "Day off");
}

TEST(Coverage, TheCardOverTheDemo) {
  Page p;
  // Stored needs of the branch the grid cannot show as they are.
  for (const auto& [start, end] : {std::pair{"22:00:00", "02:00:00"}, std::pair{"06:30:00", "10:15:00"}}) {
    Json row = Json::object();
    row.add("id", p.w.db->new_id("coverage_needs"));
    row.add("org_id", mock::SeedIds::cafe_org());
    row.add("branch_id", mock::SeedIds::zamalek());
    row.add("day_of_week", 5);
    row.add("band_start", start);
    row.add("band_end", end);
    row.add("staff", 2);
    row.add("department_id", Json());
    p.w.db->table("coverage_needs").insert(row, false);
  }
  CoverageCardModel card;
  card.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  card.setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
  card.attach(p.w.container);
  p.w.settle();
  ASSERT_EQ(card.state().toStdString(), "ready");
  EXPECT_EQ(card.sourceLine().toStdString(), "Your own numbers, by weekday and hour.");
  EXPECT_EQ(card.rows().size(), 18);
  // Nothing edited: a save sends nothing.
  const size_t successes = p.w.notices->successes.size();
  card.save();
  p.w.settle();
  EXPECT_EQ(p.w.notices->successes.size(), successes);
  // One cell typed: the stored bands keep their times.
  card.setCell(1, 15, "4");
  EXPECT_TRUE(card.dirty());
  card.save();
  p.w.settle();
  EXPECT_FALSE(card.dirty());
  EXPECT_EQ(p.w.notices->successes.back(), "Coverage saved");
  std::string stored;
  for (const mock::Row& r : p.w.db->table("coverage_needs").view())
    stored += mock::text_of(r, "band_start").value_or("") + "-" + mock::text_of(r, "band_end").value_or("") + ";";
  EXPECT_EQ(stored, "22:00:00-02:00:00;06:30:00-10:15:00;15:00:00-16:00:00;");
}

// What a cell takes is the count it reads: truncated, held to 200, none for
// nothing; the save goes with it and stores it. Only a text with no count at
// all in it is kept as typed, says so and holds the save.
TEST(Coverage, ATypedCellIsTheCountItReadsAndTheSaveStoresIt) {
  struct Typed {
    const char* text;
    std::optional<int64_t> stored;  // Monday 15:00's band, none when the cell is empty
    const char* shown;              // what the box then shows: the count it holds, or what was typed
    bool refused = false;
  };
  for (const Typed& t : std::vector<Typed>{{"250", 200, "200"},
                                           {"1e1", 10, "1e1"},
                                           {"2.5", 2, "2"},
                                           {"-3", std::nullopt, ""},
                                           {"0", std::nullopt, ""},
                                           {" 12 ", 12, " 12 "},
                                           {"4a2", std::nullopt, "4a2", true}}) {
    Page p;
    CoverageCardModel card;
    card.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    card.setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
    card.attach(p.w.container);
    p.w.settle();
    ASSERT_EQ(card.state().toStdString(), "ready");
    card.setCell(1, 15, t.text);
    EXPECT_EQ(card.cellsError().isEmpty(), !t.refused) << t.text << ": " << card.cellsError().toStdString();
    QString shown;
    for (const QVariant& r : card.rows())
      if (r.toMap().value("hour").toInt() == 15)
        for (const QVariant& c : r.toMap().value("cells").toList())
          if (c.toMap().value("day").toInt() == 1) shown = c.toMap().value("text").toString();
    EXPECT_EQ(shown.toStdString(), t.shown) << t.text;
    const size_t successes = p.w.notices->successes.size();
    card.save();
    p.w.settle();
    EXPECT_EQ(p.w.notices->successes.size(), successes + (t.refused ? 0 : 1)) << t.text;
    if (t.refused) continue;
    std::optional<int64_t> stored;
    for (const mock::Row& r : p.w.db->table("coverage_needs").view())
      if (mock::int_of(r, "day_of_week") == 1 && mock::text_of(r, "band_start").value_or("") <= "15:00:00" &&
          mock::text_of(r, "band_end").value_or("") > "15:00:00" && !mock::text_of(r, "department_id"))
        stored = mock::int_of(r, "staff");
    EXPECT_EQ(stored, t.stored) << t.text;
  }
}

TEST(Fairness, TheCardOverTheDemo) {
  Page p;
  FairnessCardModel card;
  card.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  card.setMonth(p.m->month());
  card.attach(p.w.container);
  p.w.settle();
  EXPECT_EQ(p.m->month().toStdString(), "2026-10-01");
  ASSERT_EQ(card.monthState().toStdString(), "ready");
  EXPECT_FALSE(card.genders().isEmpty());
  EXPECT_EQ(card.genders()[0].toMap().value("cells").toStringList().size(), 5);
  EXPECT_NE(card.decisionLine().toStdString().find("suggestions accepted"), std::string::npos);
  EXPECT_FALSE(card.branches().isEmpty());
  ASSERT_EQ(card.auditsState().toStdString(), "ready");
  ASSERT_EQ(card.audits().size(), 4);
  EXPECT_TRUE(card.audits()[3].toMap().value("flagged").toBool());
  EXPECT_FALSE(card.audits()[0].toMap().value("flagged").toBool());
  EXPECT_EQ(card.audits()[3].toMap().value("gap").toString().toStdString(), "gap " + ltr("26") + " points");
}

TEST(Preferences, SeededFromTheRosterSavedWithTheirHistory) {
  Page p;
  PreferencesModel prefs;
  prefs.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  prefs.setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
  prefs.attach(p.w.container);
  prefs.openFor(QString::fromStdString(mock::SeedIds::employee("A16")), "2026-10-03");
  p.w.settle();
  EXPECT_EQ(prefs.pref().toStdString(), "evening");
  EXPECT_EQ(prefs.subtitle().toStdString(), "Last set by a manager.");
  ASSERT_EQ(prefs.logState().toStdString(), "ready");
  ASSERT_EQ(prefs.log().size(), 2);
  // Newest first: the manager's change with its note.
  EXPECT_NE(prefs.log()[0].toMap().value("line").toString().toStdString().find("Closes the kitchen this month"), std::string::npos);
  EXPECT_EQ(prefs.log()[1].toMap().value("who").toString().toStdString(), "Changed by them");

  // A note over 300 characters is refused before anything is sent.
  prefs.setPref("morning");
  prefs.toggleDay(5);
  prefs.toggleDay(6);
  prefs.setNote(QString(301, QChar('x')));
  prefs.save();
  p.w.settle();
  EXPECT_FALSE(prefs.noteError().isEmpty());
  EXPECT_EQ(prefs.log().size(), 2);
  prefs.setNote("  Studies on Fridays  ");
  EXPECT_EQ(prefs.pref().toStdString(), "morning");  // the edits stay while the roster reads again
  prefs.save();
  p.w.settle();
  EXPECT_EQ(p.w.notices->successes.back(), "Preferences saved");
  ASSERT_EQ(prefs.log().size(), 3);
  EXPECT_NE(prefs.log()[0].toMap().value("line").toString().toStdString().find("Studies on Fridays"), std::string::npos);
  const mock::Row* row = p.w.db->table("employees").find(mock::SeedIds::employee("A16"));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(json::write(*mock::member(*row, "cant_work_days")), "[5,6]");
  // The grid's name cell follows.
  EXPECT_NE(p.row("A16").value("prefs").toString().toStdString().find("Prefers mornings"), std::string::npos);
}

TEST(SchedulePage, BackInTheForegroundTheWeekReadsAgainAfterThirtySeconds) {
  Page p;
  // A7's Saturday changes behind the page's back.
  Json row = Json::object();
  row.add("id", mock::SeedIds::employee("A7") + "|2026-10-03");
  row.add("employee_id", mock::SeedIds::employee("A7"));
  row.add("on_date", "2026-10-03");
  row.add("blocks", Json::array());
  p.w.db->table("roster_day_sets").put(row);
  p.w.clock.advance(29'000);
  p.m->resumed();
  p.w.settle();
  EXPECT_TRUE(p.cell("A7", "2026-10-03").value("empty").toString().isEmpty());
  p.w.clock.advance(1'000);
  p.m->resumed();
  p.w.settle();
  EXPECT_EQ(p.cell("A7", "2026-10-03").value("empty").toString().toStdString(), "Day off");
}

TEST(SchedulePage, AManagerSeesHolidaysUndecidedAndMayNotDecide) {
  Page p(mock::Persona::manager);
  ASSERT_EQ(p.m->state().toStdString(), "grid");
  EXPECT_FALSE(p.m->canDecideHolidays());
  ASSERT_EQ(p.m->holidays().size(), 1);
  EXPECT_EQ(p.m->holidays()[0].toMap().value("state").toString().toStdString(), "undecided");
}

TEST(SchedulePage, AChangedDayTellsOnlyItsOwnRow) {
  Page p;
  QSignalSpy changed(p.m->rows(), &QAbstractItemModel::dataChanged);
  QSignalSpy reset(p.m->rows(), &QAbstractItemModel::modelReset);
  // A7's Saturday becomes a day off.
  Json row = Json::object();
  row.add("id", mock::SeedIds::employee("A7") + "|2026-10-03");
  row.add("employee_id", mock::SeedIds::employee("A7"));
  row.add("on_date", "2026-10-03");
  row.add("blocks", Json::array());
  p.w.db->table("roster_day_sets").put(row);
  p.m->refetch();
  p.w.settle();
  EXPECT_EQ(reset.count(), 0);
  ASSERT_EQ(changed.count(), 1);
  const int at = changed[0][0].value<QModelIndex>().row();
  EXPECT_EQ(p.m->rows()->rows()[static_cast<size_t>(at)].value("id").toString().toStdString(), mock::SeedIds::employee("A7"));
  EXPECT_EQ(p.cell("A7", "2026-10-03").value("empty").toString().toStdString(), "Day off");
}

// The branch list (kept a while) and the week are read again during a visit:
// an answer that is the same tells nothing of the grid again (each telling
// made its rows, or every day head and open day, again); a post under way
// tells the open-shifts row.
TEST(SchedulePage, ReadsThatAnswerTheSameTellTheGridNothing) {
  Page p;
  const QMetaObject* meta = p.m->metaObject();
  auto told = [&](const char* property) {
    return std::make_unique<QSignalSpy>(p.m.get(), meta->property(meta->indexOfProperty(property)).notifySignal());
  };
  auto roster = told("state");
  auto header = told("header");
  auto open = told("openRow");
  QSignalSpy changed(p.m->rows(), &QAbstractItemModel::dataChanged);
  QSignalSpy reset(p.m->rows(), &QAbstractItemModel::modelReset);
  p.w.container->invalidate(branchesProvider);
  p.w.settle();
  EXPECT_EQ(roster->count(), 0);
  p.m->refetch();
  p.w.settle();
  EXPECT_EQ(header->count(), 0);
  EXPECT_EQ(open->count(), 0);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(reset.count(), 0);
  ASSERT_EQ(p.m->header().size(), 7);

  // Friday's evening posted: the day shows the post under way, then its new open shift.
  std::vector<bool> busy;
  QObject::connect(p.m.get(), &SchedulePageModel::rosterChanged, [&] { busy.push_back(p.m->openRow()[6].toMap().value("busy").toBool()); });
  p.m->postOpen("2026-10-09", QString::fromStdString(mock::TeamSeedIds::work_shift("cafe", "evening")));
  p.w.settle();
  EXPECT_NE(std::find(busy.begin(), busy.end(), true), busy.end());
  EXPECT_FALSE(p.m->openRow()[6].toMap().value("busy").toBool());
  EXPECT_EQ(p.m->openRow()[6].toMap().value("chips").toList().size(), 2);
}

// Another week with the same people changes the rows in place: while it is
// read the last week's rows stay (the page shows its placeholder), so the grid
// keeps its rows and cells.
TEST(SchedulePage, AnotherWeekChangesTheRowsInPlace) {
  Page p;
  const int people = p.m->rows()->count();
  ASSERT_GT(people, 0);
  QSignalSpy reset(p.m->rows(), &QAbstractItemModel::modelReset);
  const QString before = p.m->week();
  p.m->stepWeek(1);
  EXPECT_EQ(p.m->rows()->count(), people);
  p.w.settle();
  EXPECT_NE(p.m->week(), before);
  EXPECT_EQ(p.m->state().toStdString(), "grid");
  EXPECT_EQ(p.m->rows()->count(), people);
  EXPECT_EQ(reset.count(), 0);
  // The cells are the new week's.
  const QVariantList cells = p.m->rows()->rows().front().value("cells").toList();
  ASSERT_EQ(cells.size(), 7);
  EXPECT_EQ(cells.front().toMap().value("date").toString(), p.m->week());
}

// Resting on the next-week button reads that week ahead: pressing it then
// shows the week at once, without the placeholder.
TEST(SchedulePage, AWarmedWeekShowsAtOnce) {
  Page p;
  p.m->warmWeek(1);
  p.w.settle();
  p.m->stepWeek(1);
  EXPECT_EQ(p.m->state().toStdString(), "grid");
  p.m->warmWeek(0, true);
  p.w.settle();
  p.m->backToThisWeek();
  EXPECT_EQ(p.m->state().toStdString(), "grid");
}

}  // namespace
}  // namespace palvo::app::team::schedule_models
