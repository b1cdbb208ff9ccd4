// The team setup: its progress and first step, reading pasted pins, the pin
// editor's save rules, the rules step's reading, pricing and body, and the
// people and shifts summaries.
#include "setup/team_setup.h"

#include "palvo/app/bridge/bridge.h"
#include "palvo/json.h"

#include <gtest/gtest.h>

#include <cmath>

namespace palvo::app::team {
namespace {

// The id doubles as the name, and the optional parameters let a test leave out the coordinates or
// the radius. A radius of 0 and a missing one both count as unpinned in the tests below.
BranchRecord branch(const std::string& id, std::optional<double> lat, std::optional<double> lng,
                    std::optional<double> radius) {
  BranchRecord b;
  b.id = id;
  b.name = id;
  b.latitude = lat;
  b.longitude = lng;
  b.geo_radius_meters = radius;
  return b;
}

// The defaults describe an employee who raises no flag in people_summary: active, with a salary
// set.
api::Employee person(const std::string& name, const std::string& status = "active", bool salary_set = true) {
  api::Employee e;
  e.name = name;
  e.employment_status = status;
  e.salary_set = salary_set;
  return e;
}

// The id is built from the two times, so shifts with different times stay distinct without the
// caller naming them. Two shifts with equal times would share an id.
api::WorkShift shift(const std::string& start, const std::string& end, bool active = true) {
  api::WorkShift s;
  s.id = start + "-" + end;
  s.name = "Shift";
  s.start_time = start;
  s.end_time = end;
  s.is_active = active;
  s.valid_days = {0, 1, 2, 3, 4, 5, 6};
  return s;
}

// Throwing ends the test at a mistyped fixture, before a later expectation could fail for a
// misleading reason.
Json parse(const std::string& text) {
  auto parsed = json::parse(text);
  if (!parsed.ok()) throw std::runtime_error("bad test JSON");
  return parsed.value();
}

// Settings with the given ladder, suggestions and texts; the numbers keep their defaults.
api::AttendanceSettings settings(const std::string& tiers = "[]", const std::string& suggested = "[]") {
  api::AttendanceSettings s;
  s.late_deduction_tiers = parse(tiers);
  std::vector<api::LateTier> list;
  // The parsed array needs a name to outlive the loop. Before C++23, a range-for over
  // parse(suggested).items() would destroy the temporary Json before the first pass.
  const Json rungs = parse(suggested);
  for (const Json& t : rungs.items()) list.push_back(api::LateTier::from_json(t));
  s.suggested_tiers = list;
  s.overtime_mode = "off";
  s.gender_mode = "off";
  s.half_day_leave_counts = "whole_day";
  s.cover_pay_mode = "full_block";
  return s;
}

TEST(TeamSetup, TheWizardOpensOnTheFirstStepNotDone) {
  SetupData data;
  data.branches = std::vector<BranchRecord>{};
  // The list is filled but holds nobody active, so a step that tested for a non-empty list would
  // wrongly count as done. The single false below does the same for shifts.
  data.statuses = std::vector<std::string>{"suspended"};
  data.shifts_active = std::vector<bool>{false};
  data.ready = true;
  data.rules_saved_at = std::optional<api::DateTime>();
  SetupProgress p = setup_progress(data);
  ASSERT_TRUE(p.ready);
  EXPECT_EQ(p.count, 0);  // no branches, nobody active, no active shift, rules never saved
  EXPECT_EQ(first_open_step(p), SetupStep::branches);

  data.branches = std::vector<BranchRecord>{branch("b1", 30.0, 31.0, 150)};
  data.statuses->push_back("active");
  p = setup_progress(data);
  // The pinned branch and the one active person make two steps. The suspended person beside them
  // does not hold the step back. Shifts still hold a lone false, so that is the first open step.
  EXPECT_EQ(p.count, 2);
  EXPECT_EQ(first_open_step(p), SetupStep::shifts);
  // One active shift is enough; the inactive one stays in the list.
  data.shifts_active->push_back(true);
  // A default DateTime counts as saved: what matters is that a time is present, not which time it
  // is.
  data.rules_saved_at = std::optional<api::DateTime>(api::DateTime{});
  p = setup_progress(data);
  EXPECT_TRUE(p.all_done);
  // With nothing open the function still returns a step, the rules, so callers must read all_done
  // to tell a finished setup from one that is open at the rules.
  EXPECT_EQ(first_open_step(p), SetupStep::rules);
}

TEST(TeamSetup, PastedPins) {
  struct Case {
    const char* text;
    // An empty pin with PinProblem::none means the text held nothing that reads as a pin. The
    // other problems in the table say why a recognisable text gave none.
    std::optional<LatLng> pin;
    PinProblem problem;
  };
  // Where a link holds several positions, the !3d/!4d pair and the q parameter both win over the @
  // position. A broken escape in another parameter does not spoil q. The limits themselves are
  // valid, as -90, 180 shows, while 91 is out of range; 1234.5 is not read as a coordinate at all
  // and so reports no problem. More than six decimals are rounded, 30.12345678 to 30.123457. Short
  // links are recognised in capitals and without a scheme.
  const std::vector<Case> cases{
      {"30.0444, 31.2357", LatLng{30.0444, 31.2357}, PinProblem::none},
      {"30.0444 31.2357", LatLng{30.0444, 31.2357}, PinProblem::none},
      {"  30.0444 ,  31.2357 ", LatLng{30.0444, 31.2357}, PinProblem::none},
      {"\xD9\xA3\xD9\xA0\xD9\xAB\xD9\xA0\xD9\xA4\xD9\xA4\xD9\xA4\xD8\x8C \xD9\xA3\xD9\xA1\xD9\xAB\xD9\xA2\xD9\xA3\xD9\xA5\xD9\xA7",
       LatLng{30.0444, 31.2357}, PinProblem::none},
      {"geo:30.1,31.2", LatLng{30.1, 31.2}, PinProblem::none},
      {"see geo:30.1,31.2", std::nullopt, PinProblem::none},
      {"https://www.google.com/maps/place/X/@30.05,31.23,17z/data=!3d30.0444!4d31.2357", LatLng{30.0444, 31.2357},
       PinProblem::none},
      {"https://maps.example/?q=30.2,31.3&x=1/@30.05,31.23,17z", LatLng{30.2, 31.3}, PinProblem::none},
      {"https://maps.example/?q=loc:30.2,31.3", LatLng{30.2, 31.3}, PinProblem::none},
      {"https://maps.example/?q=30.2%2C31.3", LatLng{30.2, 31.3}, PinProblem::none},
      {"https://maps.example/?x=%zz&q=30.2,31.3", LatLng{30.2, 31.3}, PinProblem::none},
      {"91, 31", std::nullopt, PinProblem::out_of_range},
      {"-90, 180", LatLng{-90, 180}, PinProblem::none},
      {"1234.5, 31", std::nullopt, PinProblem::none},
      {"30.12345678, 31", LatLng{30.123457, 31}, PinProblem::none},
      {"MAPS.APP.GOO.GL/abc", std::nullopt, PinProblem::short_link},
      {"https://goo.gl/maps/abc", std::nullopt, PinProblem::short_link},
      {"   ", std::nullopt, PinProblem::none},
  };
  for (const Case& c : cases) {
    const PinParse p = parse_pin(c.text);
    EXPECT_EQ(p.pin, c.pin) << c.text;
    EXPECT_EQ(p.problem, c.problem) << c.text;
  }
  // The display text pads to five decimals, while the link keeps the plain number and escapes the
  // comma.
  EXPECT_EQ(fmt_latlng({30.0444, 31.2357}), "30.04440, 31.23570");
  EXPECT_EQ(maps_link({30.0444, 31.2357}), "https://www.google.com/maps?q=30.0444%2C31.2357");
  // parse_pin accepts places far outside the home area, such as -90, 180, so this is a separate
  // question that callers must ask for themselves.
  EXPECT_FALSE(pin_in_home_area({24.0, 40.0}));
  EXPECT_TRUE(pin_in_home_area({21.5, 37.0}));
}

TEST(TeamSetup, PinRowSavesOnlyAChangedValidPin) {
  const BranchRecord unpinned = branch("b1", 30.0, 31.0, 0);
  BranchPinRow row = BranchPinRow::from(unpinned);
  // The stored radius of 0 is replaced by 200 when the row is built. The row therefore differs
  // from its branch at once and can be saved without an edit.
  EXPECT_EQ(row.radius, 200.0);
  EXPECT_TRUE(row.can_save(unpinned, true));
  // The second argument can veto the save on its own; the row is the same one that passed above.
  EXPECT_FALSE(row.can_save(unpinned, false));
  EXPECT_EQ(row.save_body().geo_radius_meters, 200);

  const BranchRecord pinned = branch("b2", 30.0, 31.0, 200);
  row = BranchPinRow::from(pinned);
  // Here the stored radius is already 200, so nothing has changed and there is nothing to save.
  EXPECT_FALSE(row.can_save(pinned, true));
  row.radius = 250;
  EXPECT_TRUE(row.can_save(pinned, true));
  // These values and the two below all differ from the stored 200, so the range alone decides. The
  // lower limit lies above 4 and no higher than 10, the upper one from 5000 to below 6000.
  for (double r : {4.0, 6000.0}) {
    row.radius = r;
    EXPECT_FALSE(row.can_save(pinned, true)) << r;
  }
  for (double r : {10.0, 5000.0}) {
    row.radius = r;
    EXPECT_TRUE(row.can_save(pinned, true)) << r;
  }
  row.paste("not a place");
  EXPECT_EQ(row.paste_error(), std::optional<std::string>("kelmo.pinNone"));
  EXPECT_EQ(row.pin, (LatLng{30.0, 31.0}));  // unchanged by text that is not a pin
  // A paste that reads as a pin also clears the error left by the one before.
  row.paste("30.5, 31.5");
  EXPECT_EQ(row.paste_error(), std::nullopt);
  EXPECT_EQ(row.pin, (LatLng{30.5, 31.5}));
  // New branch data keeps what the user typed.
  row.follow(pinned, branch("b2", 29.0, 30.0, 300));
  EXPECT_EQ(row.pin, (LatLng{30.5, 31.5}));
  BranchPinRow untouched = BranchPinRow::from(pinned);
  // follow gets the old and the new branch. This row still equals the old one, so its radius moves
  // from 200 to 300, whereas the edited row above keeps its pasted pin.
  untouched.follow(pinned, branch("b2", 29.0, 30.0, 300));
  EXPECT_EQ(untouched.radius, 300.0);

  // The first branch has coordinates but a radius of 0, the second has nothing and the third is
  // complete, so both ways of being unpinned are covered.
  const std::vector<BranchRecord> list{branch("a", 1, 1, 0), branch("b", std::nullopt, std::nullopt, std::nullopt),
                                      branch("c", 1, 1, 100)};
  EXPECT_EQ(first_unpinned(list), std::optional<std::string>("a"));
  EXPECT_EQ(next_unpinned(list, "a"), std::optional<std::string>("b"));
  // With b left out the search ends after c. It does not wrap round to a, although a is still
  // unpinned.
  EXPECT_EQ(next_unpinned({list[0], list[2]}, "a"), std::nullopt);
}

TEST(TeamSetup, RulesReadTheLadderAndWriteTheWholeBody) {
  // The saved ladder is empty, so the two suggested rungs become the tiers.
  auto never_saved = settings("[]", R"([{"from_minutes":15,"to_minutes":30,"kind":"minutes","value":30},)"
                                    R"({"from_minutes":31,"to_minutes":null,"kind":"day_fraction","value":0.25}])");
  never_saved.working_days_per_month = 0;
  never_saved.night_start = "22:00:00";
  never_saved.night_end = "6:00";
  // This mode and the three below hold values the rules do not know, to show what each falls back
  // to.
  never_saved.overtime_mode = "sometimes";
  never_saved.gender_mode = "x";
  never_saved.half_day_leave_counts = "other";
  never_saved.cover_pay_mode = "other";
  never_saved.absence_deduction_days = 1.0;
  const SetupRules r = SetupRules::from(never_saved);
  EXPECT_FALSE(r.saved);
  ASSERT_EQ(r.tiers.size(), 2u);
  EXPECT_EQ(r.tiers[1].to_minutes, std::nullopt);
  // A month of 0 working days would make the price of a day a division by zero, so the example
  // uses 30. The body below still writes the stored 0, not the substitute.
  EXPECT_EQ(r.example().working_days, 30);
  EXPECT_EQ(r.absence_days_text(), "1");
  // The flag decides whether gender_mode is written at all. With false the key is absent; with
  // true the unknown "x" goes out as "off".
  const Json body = r.full_body(false).to_json();
  const std::string text = json::write(body);
  EXPECT_EQ(body.find("gender_mode"), nullptr);
  EXPECT_EQ(body.find("working_days_per_month")->as_double(), 0.0);
  EXPECT_EQ(body.find("night_start")->text(), "22:00:00");
  EXPECT_EQ(body.find("night_end")->text(), "6:00");
  EXPECT_EQ(body.find("overtime_mode")->text(), "off");
  // The fallbacks here and for cover_pay_mode differ from what settings() fills in, so the test
  // cannot pass on the fixture's own values.
  EXPECT_EQ(body.find("half_day_leave_counts")->text(), "half_shift");
  EXPECT_EQ(body.find("cover_pay_mode")->text(), "minute_rate");
  // An open-ended rung must carry an explicit null, hence the search in the written text.
  EXPECT_NE(text.find("\"to_minutes\":null"), std::string::npos) << text;
  EXPECT_NE(text.find("\"to_minutes\":30"), std::string::npos) << text;
  EXPECT_EQ(body.find("branch_id"), nullptr);
  EXPECT_EQ(r.full_body(true).gender_mode, std::optional<std::string>("off"));

  // A ladder of its own wins over the suggestions; an entry without its kind is passed over.
  const auto own = settings(R"([{"from_minutes":5,"kind":"piastres","value":5000},{"from_minutes":9},3])",
                            R"([{"from_minutes":15,"kind":"minutes","value":30}])");
  const SetupRules o = SetupRules::from(own);
  // Of three entries one remains: the object without a kind and the bare number 3 are dropped
  // without failing the read, and the suggested rung is not mixed in.
  ASSERT_EQ(o.tiers.size(), 1u);
  EXPECT_EQ(o.tiers[0].kind, "piastres");
}

TEST(TeamSetup, RungsArePricedOnTheExampleEmployee) {
  // Initialisation is shared by the whole process, so a test that ran earlier may already have
  // done it.
  if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
  // A salary of 1200000 piastres over 30 days gives 40000 a day, and over 480 minutes about 83.33
  // a minute. Fifteen minutes make 1250; rounding the minute to 83 first would give 1245.
  const PayExample e{1200000, 30, 480};
  EXPECT_EQ(rung_piastres("minutes", e, 15), 1250);
  EXPECT_EQ(rung_piastres("day_fraction", e, 0.5), 20000);
  EXPECT_EQ(rung_piastres("piastres", e, 5000), 5000);
  // An unknown kind yields NaN, not 0, so it cannot pass for a free rung. NaN never equals itself,
  // hence isnan.
  EXPECT_TRUE(std::isnan(rung_piastres("hours", e, 1)));
  EXPECT_EQ(day_piastres(e, 1), 40000);
  // 1200000 / 26 is about 46153.85 a day, and a quarter of that, 11538.46, comes out as 11538.
  EXPECT_EQ(rung_piastres("day_fraction", PayExample{1200000, 26, 480}, 0.25), 11538);
}

TEST(TeamSetup, PeopleAndShiftsSummaries) {
  std::vector<api::Employee> people;
  for (int i = 0; i < 30; ++i) people.push_back(person("P" + std::to_string(i), "active", i >= 2));
  // This person has left and has no salary either, so counting everyone would give 31 active and 3
  // without a salary.
  people.push_back(person("Gone", "terminated", false));
  const PeopleSummary s = people_summary(people);
  EXPECT_EQ(s.active, 30);
  EXPECT_EQ(s.chips.size(), 24u);
  EXPECT_EQ(s.more, 6);
  EXPECT_EQ(s.without_salary, 2);
  // Exactly 24 active people fill the chips, so nothing is left over for "more".
  people.resize(24);
  EXPECT_EQ(people_summary(people).more, 0);

  // Cutting the seconds off is all the formatting done here, which keeps the expected texts free
  // of any clock format.
  auto wire = [](const std::string& t) { return t.substr(0, 5); };
  const auto rows = shift_rows({shift("22:00:00", "06:00:00"), shift("09:00:00", "17:00:00"),
                                shift("08:00:00", "08:00:00"), shift("10:00:00", "11:00:00", false)},
                               "en", wire);
  // The inactive shift is dropped and the others keep the order they were given in, not the order
  // of their start times.
  ASSERT_EQ(rows.size(), 3u);
  // One left-to-right run, so an Arabic line keeps the start before the end.
  EXPECT_EQ(rows[0].time, "\u200E22:00 \u2013 06:00\u200E");
  // In Arabic the line itself stays right to left around that run.
  EXPECT_EQ(shift_rows({shift("22:00:00", "06:00:00")}, "ar", wire)[0].time, "\u200F\u200E22:00 \u2013 06:00\u200E");
  EXPECT_TRUE(rows[0].next_day);
  // 22:00 to 06:00 and 09:00 to 17:00 are both eight hours, so crossing midnight must not change
  // the length.
  EXPECT_EQ(rows[0].span, rows[1].span);
  EXPECT_FALSE(rows[1].next_day);
  // Equal start and end give no span here and no next-day mark, unlike span_minutes, which returns
  // 0 for such a pair.
  EXPECT_EQ(rows[2].span, std::nullopt);
  EXPECT_FALSE(rows[2].next_day);
}

}  // namespace
}  // namespace palvo::app::team
