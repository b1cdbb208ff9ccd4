// The pay rules form as tables: reading the settings, the checks and their
// order, the whole and the branch bodies, the change lines, the next tier and
// the ladder preview through the native rule.
#include "payrules/rules_form.h"
#include "payrules/rules_page_model.h"
#include "employees/employees_models.h"
#include "team_world.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/realtime.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/app/team/team_text.h"

#include "palvo/app/bridge/bridge.h"

#include <gtest/gtest.h>

#include <cmath>

namespace palvo::app::team::payrules {
namespace {

// Malformed text throws, so gtest fails the test at that point instead of letting it go on with an
// empty value.
Json parse(const std::string& text) {
  auto parsed = json::parse(text);
  if (!parsed.ok()) throw std::runtime_error("bad test JSON");
  return parsed.value();
}

// The defaults, 15 minutes of kind minutes, are also what next_tier gives a new tier, so the
// checks there can name just the two ends.
RuleTier tier(double from, std::optional<double> to, TierKind kind = TierKind::minutes, double value = 15) {
  return RuleTier{from, to, kind, value};
}

// Echoes the key with its arguments, so the tests read which text was asked for.
std::string echo(const std::string& key, const Json& args) {
  // A text without arguments comes back as its bare key, one with arguments as the key with the
  // JSON behind it, such as staff.changeRungs{"count":3}.
  return args.members().empty() ? key : key + json::write(args);
}

// Fills in the settings around the ladder under test. Neither rules_saved_at nor suggested_tiers
// is set here, so a test that needs them sets them itself.
api::AttendanceSettings settings(const std::string& tiers) {
  api::AttendanceSettings s;
  s.late_deduction_tiers = parse(tiers);
  s.absence_deduction_days = 1;
  s.working_days_per_month = 26;
  s.auto_checkout_buffer_minutes = 120;
  s.excused_time_paid_default = true;
  // This word, like "strict" and "by_the_hour" below, is not one the form keeps: the reading test
  // expects them to come out as off, off and minute_rate.
  s.overtime_mode = "sometimes";
  s.overtime_day_multiplier = 1.35;
  s.overtime_night_multiplier = 1.7;
  s.holiday_multiplier = 2;
  s.advance_cap_percent = 50;
  s.period_start_day = 1;
  s.half_day_leave_counts = "half_shift";
  s.night_start = "22:00:00";
  s.night_end = "06:00:00";
  s.gender_mode = "strict";
  s.limit_day_hours = 8;
  s.limit_week_hours = 48;
  s.limit_presence_hours = 10;
  s.limit_rest_hours = 12;
  s.limit_overtime_day_hours = 2;
  s.orders_per_staff = 12;
  s.cover_pay_mode = "by_the_hour";
  return s;
}

TEST(PayRulesForm, ReadsTheSettingsClosingChoicesAndTheLadder) {
  api::AttendanceSettings s = settings(
      R"([{"from_minutes":1,"to_minutes":15,"kind":"minutes","value":15},7,
          {"to_minutes":30,"kind":"hours","value":2},{"from_minutes":31,"to_minutes":null,"kind":"piastres","value":"x"}])");
  const RulesValues v = RulesValues::from(s);
  // Four entries give three tiers: the bare 7 is not an object and is dropped, while objects with
  // missing or odd members stay as tiers.
  ASSERT_EQ(v.tiers.size(), 3u);
  EXPECT_EQ(v.tiers[0], tier(1, 15));
  EXPECT_TRUE(std::isnan(v.tiers[1].from));   // no start: not a number
  EXPECT_EQ(v.tiers[1].kind, TierKind::minutes);  // unknown kind
  // A null end means no upper limit and reads as an empty optional, unlike a missing start, which
  // reads as not-a-number.
  EXPECT_FALSE(v.tiers[2].to.has_value());
  // Text where a number belongs is kept as not-a-number rather than zero, so that tier_problem can
  // refuse it later.
  EXPECT_TRUE(std::isnan(v.tiers[2].value));
  EXPECT_EQ(v.kelmo.overtime_mode, "off");
  EXPECT_EQ(v.kelmo.gender_mode, "off");
  EXPECT_EQ(v.kelmo.cover_pay_mode, "minute_rate");
  // The form holds hours and minutes; full_body puts the seconds back when it writes the time.
  EXPECT_EQ(v.kelmo.night_start, "22:00");
  EXPECT_EQ(v.working_days, 26);

  // Not-a-number equals nothing, so a form read with one is never clean against itself.
  EXPECT_NE(v, RulesValues::from(s));
  s.late_deduction_tiers = parse(R"({"from_minutes":1})");
  // A ladder that is not a list reads as no tiers at all. With no not-a-number left in the form,
  // two reads of the same settings compare equal again.
  EXPECT_TRUE(RulesValues::from(s).tiers.empty());
  EXPECT_EQ(RulesValues::from(s), RulesValues::from(s));

  // Suggested tiers fill an empty ladder of never-saved rules, only when asked.
  api::LateTier suggested;
  suggested.from_minutes = 16;
  suggested.to_minutes = 30;
  suggested.kind = api::LateDeductionKind::day_fraction;
  suggested.value_ = 0.25;
  s.suggested_tiers = std::vector<api::LateTier>{suggested};
  EXPECT_TRUE(RulesValues::from(s).tiers.empty());
  ASSERT_EQ(RulesValues::from(s, true).tiers.size(), 1u);
  EXPECT_EQ(RulesValues::from(s, true).tiers[0], tier(16, 30, TierKind::day_fraction, 0.25));
  // Having a save time is enough to turn the suggestions off, whatever the time is: an empty
  // ladder that was saved is a choice and stays empty.
  s.rules_saved_at = DateTime();
  EXPECT_TRUE(RulesValues::from(s, true).tiers.empty());
}

TEST(PayRulesForm, LadderChecks) {
  struct Case {
    std::vector<RuleTier> tiers;
    std::optional<Problem> problem;
  };
  // Both ends of a tier belong to it, so 1-15 and 15-30 overlap at 15, while 1-15 and 16-30 do
  // not. The number in the overlap problem is the start of the later tier: an open tier from 1
  // runs into one at 40 and gives 40.
  const Case cases[] = {
      {{}, std::nullopt},
      {{tier(1, 15), tier(16, 30), tier(31, std::nullopt)}, std::nullopt},
      {{tier(31, 60), tier(1, 30)}, std::nullopt},  // checked sorted
      {{tier(1, 15), tier(15, 30)}, Problem{"staff.tierOverlap", 15}},
      {{tier(1, std::nullopt), tier(40, 60)}, Problem{"staff.tierOverlap", 40}},
      {{tier(10, 5)}, Problem{"staff.tierInverted", {}}},
      {{tier(1, 5, TierKind::minutes, -1)}, Problem{"staff.tierNegativeValue", {}}},
      {{tier(1, 5, TierKind::minutes, kNaN)}, Problem{"staff.tierNegativeValue", {}}},
      {{tier(kNaN, 5)}, Problem{"staff.tierNotANumber", {}}},
      {{tier(1, kNaN)}, Problem{"staff.tierNotANumber", {}}},
      {{tier(-1, 5)}, Problem{"staff.tierNegative", {}}},
  };
  for (const auto& c : cases) EXPECT_EQ(tier_problem(c.tiers), c.problem) << (c.problem ? c.problem->key : "none");
}

// Only the row the ladder's message is about is marked, in the order shown.
TEST(PayRulesForm, TheLaddersProblemNamesItsRow) {
  struct Case {
    std::vector<RuleTier> tiers;
    std::optional<size_t> row;
  };
  // The index counts rows as the form shows them, though overlaps are found in order of minutes.
  // In the third case the sorted ladder is 1-15, 16-30, 20-40; the last one starts inside the one
  // before it, and it is row 0 on the form.
  const Case cases[] = {
      {{tier(1, 15), tier(16, 30)}, std::nullopt},
      {{tier(1, 15), tier(16, 30), tier(20, 40)}, 2},         // the later of two that overlap
      {{tier(20, 40), tier(1, 15), tier(16, 30)}, 0},         // overlaps the row before it in minutes
      {{tier(1, 15), tier(16, 30, TierKind::minutes, kNaN)}, 1},  // letters in its amount
      {{tier(1, 15), tier(kNaN, 30), tier(31, 40)}, 1},
  };
  // In a failure message, 99 stands for a case that expects no row.
  for (const auto& c : cases) EXPECT_EQ(tier_problem_row(c.tiers), c.row) << (c.row ? *c.row : 99);
}

TEST(PayRulesForm, FieldChecksInOrder) {
  struct Case {
    std::function<void(RulesValues&)> change;
    std::vector<std::pair<RulesField, std::string>> problems;
  };
  // The first case shows that a default RulesValues passes every check, so the problems in the
  // other cases come from their own change. Note the edges: 0 absence days pass but 0 working days
  // do not, a missing working_days fails like 0, and a start day of 28 passes where 29 fails.
  const Case cases[] = {
      {[](RulesValues&) {}, {}},
      {[](RulesValues& v) { v.working_days = 0; }, {{RulesField::working_days, "staff.workingDaysPositive"}}},
      {[](RulesValues& v) { v.working_days = std::nullopt; }, {{RulesField::working_days, "staff.workingDaysPositive"}}},
      {[](RulesValues& v) { v.absence_days = 0; }, {}},
      {[](RulesValues& v) { v.absence_days = kNaN; }, {{RulesField::absence_days, "staff.absenceDaysRange"}}},
      {[](RulesValues& v) { v.auto_buffer = 7.5; }, {{RulesField::auto_buffer, "staff.autoBufferRange"}}},
      // The attendance checks stop at the first.
      {[](RulesValues& v) {
         // Both this rate and the one-digit hour below would fail alone; the rate is checked
         // first, so the night time goes unreported.
         v.kelmo.ot_day = 0.9;
         v.kelmo.night_start = "7:30";
       },
       {{RulesField::kelmo, "kelmo.rulesRateLow"}}},
      {[](RulesValues& v) { v.kelmo.advance_cap = 101; }, {{RulesField::kelmo, "kelmo.rulesCapRange"}}},
      {[](RulesValues& v) { v.kelmo.period_start_day = 29; }, {{RulesField::kelmo, "kelmo.rulesStartDay"}}},
      {[](RulesValues& v) { v.kelmo.period_start_day = 28; }, {}},
      {[](RulesValues& v) { v.kelmo.limit_week = 168; }, {}},
      {[](RulesValues& v) { v.kelmo.limit_week = 168.5; }, {{RulesField::kelmo, "kelmo.rulesLimitRange"}}},
      {[](RulesValues& v) { v.kelmo.limit_day = 0; }, {{RulesField::kelmo, "kelmo.rulesLimitRange"}}},
      {[](RulesValues& v) { v.kelmo.orders_per_staff = 2.5; }, {{RulesField::kelmo, "kelmo.rulesOrdersPerStaff"}}},
      {[](RulesValues& v) { v.kelmo.night_end = "6:00"; }, {{RulesField::kelmo, "kelmo.rulesNight"}}},
      {[](RulesValues& v) {
         // Three groups fail at once and all three are reported. They come out as ladder, then
         // working days, then attendance, whatever order the values were set in, and save's notice
         // depends on which comes first.
         v.kelmo.night_end = "x";
         v.working_days = -1;
         v.tiers = {tier(5, 1)};
       },
       {{RulesField::tiers, "staff.tierInverted"},
        {RulesField::working_days, "staff.workingDaysPositive"},
        {RulesField::kelmo, "kelmo.rulesNight"}}},
  };
  for (const auto& c : cases) {
    RulesValues v;
    c.change(v);
    std::vector<std::pair<RulesField, std::string>> got;
    // Field and key are compared here; the minute an overlap carries is left to LadderChecks.
    for (const auto& [f, p] : rules_problems(v)) got.emplace_back(f, p.key);
    EXPECT_EQ(got, c.problems);
  }
}

TEST(PayRulesForm, WholeBodyShapesNumbersAndTravelsAsTheRequest) {
  RulesValues v;
  // The tiers are out of order on purpose: the checks sort them, but the body must keep the
  // person's order.
  v.tiers = {tier(31, 60, TierKind::day_fraction, 0.5), tier(1, 30), tier(61, std::nullopt, TierKind::piastres, 5000)};
  v.kelmo.night_start = "07:30";
  const auto body = full_body(v, false);
  ASSERT_TRUE(body);
  // The second argument is the gender right. Without it the key is absent, not null, so the
  // request says nothing about that setting.
  EXPECT_EQ(body->find("gender_mode"), nullptr);
  EXPECT_NE(full_body(v, true)->find("gender_mode"), nullptr);
  EXPECT_EQ(body->find("night_start")->text(), "07:30:00");
  // Numbers are held as doubles, but a whole one is written as an integer and a fractional one,
  // such as the day rate, stays a double.
  EXPECT_TRUE(body->find("working_days_per_month")->is_integer());
  EXPECT_FALSE(body->find("overtime_day_multiplier")->is_integer());
  EXPECT_EQ(body->find("late_deduction_tiers")->items()[0].find("from_minutes")->as_i64(), 31);  // form order
  EXPECT_TRUE(body->find("late_deduction_tiers")->items()[2].find("to_minutes")->is_null());
  EXPECT_TRUE(wire_num(2.0).is_integer());
  // Being whole is not enough to be written as an integer: a number this large stays a double, and
  // so does not-a-number.
  EXPECT_FALSE(wire_num(1e15).is_integer());
  EXPECT_FALSE(wire_num(kNaN).is_integer());

  // The JSON body is turned into the typed request here; the open end of the third tier must
  // arrive as an absent to_minutes, not as a zero.
  const auto request = to_request(*body);
  ASSERT_TRUE(request);
  ASSERT_TRUE(request->late_deduction_tiers);
  EXPECT_EQ(request->late_deduction_tiers->size(), 3u);
  EXPECT_FALSE((*request->late_deduction_tiers)[2].to_minutes);
  EXPECT_EQ(request->period_start_day, 1);
  // The two steps refuse different things. A start of 1.5 passes the form's checks, so full_body
  // still gives a body and to_request is the one to refuse it; a rate of 0.5 fails the checks, so
  // below there is no body at all.
  v.tiers[1].from = 1.5;
  EXPECT_FALSE(to_request(*full_body(v, false)));  // a fractional minute cannot travel
  v.kelmo.ot_day = 0.5;
  EXPECT_FALSE(full_body(v, false));
}

TEST(PayRulesForm, BranchBodies) {
  // The defaults serve as the loaded rules, and every case's form starts from the same defaults,
  // so a difference between the two is the case's own change.
  const RulesValues loaded;
  struct Case {
    std::function<void(RulesValues&)> change;
    std::vector<std::string> inherit, force;
    std::optional<std::string> body;
  };
  // A body holds the changed settings a branch may set, the forced ones even when unchanged, and
  // the list to inherit. A setting being given back is not sent as a value too: limit_day 9 is
  // dropped once limit_day_hours is inherited. Changing advance_cap alone gives no body, as a
  // branch does not carry it.
  const Case cases[] = {
      {[](RulesValues&) {}, {}, {}, std::nullopt},
      {[](RulesValues&) {}, {}, {"cover_pay_mode"}, R"({"cover_pay_mode":"minute_rate","branch_id":"b1"})"},
      {[](RulesValues& v) { v.kelmo.advance_cap = 80; }, {}, {}, std::nullopt},
      {[](RulesValues&) {}, {"limit_day_hours"}, {}, R"({"branch_id":"b1","inherit":["limit_day_hours"]})"},
      {[](RulesValues& v) {
         v.kelmo.limit_day = 9;
         v.working_days = 26;
       },
       {"limit_day_hours"}, {}, R"({"working_days_per_month":26,"branch_id":"b1","inherit":["limit_day_hours"]})"},
      {[](RulesValues& v) { v.working_days = 30.0; }, {}, {}, std::nullopt},  // 30 equals 30.0
  };
  for (const auto& c : cases) {
    RulesValues form;
    c.change(form);
    const auto body = branch_body("b1", form, loaded, c.inherit, c.force);
    // The written JSON is compared, so the order of the keys counts as well as their values.
    EXPECT_EQ(body ? std::optional<std::string>(json::write(*body)) : std::nullopt, c.body);
  }
}

TEST(PayRulesForm, ChangeLines) {
  RulesValues loaded;
  loaded.tiers = {tier(1, 15), tier(16, 30), tier(31, 45)};
  RulesValues form = loaded;
  // An edit inside a tier leaves the count at 3 on both sides, so the ladder's line needs the
  // changeEdited note to show that something changed.
  form.tiers[1].value = 30;
  form.kelmo.ot_day = 1.5;
  form.kelmo.night_start = "21:00";
  form.kelmo.cover_pay_mode = "full_block";
  form.excused_paid = false;
  form.kelmo.gender_mode = "hard";
  // The times handed to this function are in wire form, with seconds, which is why the expected
  // lines show 22:00:00 and not 22:00.
  const auto wire_time = [](const std::string& t) { return "t(" + t + ")"; };
  std::vector<std::string> lines;
  for (const auto& c : changed_rules(form, loaded, false)) lines.push_back(c.name + ": " + describe_change(c, echo, "en", wire_time));
  const std::vector<std::string> expected = {
      "overtime_day_multiplier: 1.35 \u2192 1.5",
      "night_start: t(22:00:00) \u2192 t(21:00:00)",
      "cover_pay_mode: kelmo.coverPayMinute \u2192 kelmo.coverPayBlock",
      R"(late_deduction_tiers: staff.changeRungs{"count":3} → staff.changeRungs{"count":3} (staff.changeEdited))",
      "excused_time_paid_default: common.yes \u2192 common.no"};
  EXPECT_EQ(lines, expected);  // no gender line without the gender right
  // Index 3 because overtime, night start and cover mode come first; the ladder moves down to make
  // room.
  EXPECT_EQ(changed_rules(form, loaded, true)[3].name, "gender_mode");  // after the other attendance keys

  // With a fourth tier the counts differ, 3 against 4, so the line speaks for itself and the
  // edited note goes. In Arabic the arrow points left.
  form.tiers.push_back(tier(46, std::nullopt));
  const auto ladder = changed_rules(form, loaded, false)[3];
  EXPECT_EQ(describe_change(ladder, echo, "ar", wire_time),
            R"(staff.changeRungs{"count":3} ← staff.changeRungs{"count":4})");
  loaded.kelmo.ot_day = 0.2;  // loaded rules failing their checks: nothing to list
  EXPECT_TRUE(changed_rules(form, loaded, false).empty());
  EXPECT_EQ(rule_label("limit_day_hours", echo), "kelmo.limitDay");
  // A name without a label of its own is shown as it stands instead of failing.
  EXPECT_EQ(rule_label("mystery_rule", echo), "mystery_rule");
}

TEST(PayRulesForm, NextTierAndTheLadderPreview) {
  // Pricing a tier runs through the native rule, which needs the bridge. The guard is there
  // because another test in the same process may have started it already.
  if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
  EXPECT_EQ(next_tier({}), tier(1, 15));
  // The next tier starts one minute after the last one's end and ends 14 minutes later: 20 gives
  // 21-35, and 20.5 gives 21.5-35.5.
  EXPECT_EQ(next_tier({tier(10, 20)}), tier(21, 35));
  EXPECT_EQ(next_tier({tier(10, 20.5)}), tier(21.5, 35.5));
  // Nothing can follow a tier without an end, so the suggestion falls back to the first tier,
  // 1-15.
  EXPECT_EQ(next_tier({tier(10, std::nullopt)}), tier(1, 15));

  const std::vector<RuleTier> ladder = {tier(1, 15), tier(16, 30, TierKind::day_fraction, 0.25)};
  // The example is 1200000 piastres a month over 30 days of 480 minutes, which makes 40000 a day.
  const PayExample example{1200000, 30, 480};
  struct Case {
    std::vector<RuleTier> tiers;
    double late;
    std::optional<size_t> hit;
  };
  // The first tier on the form that holds the minutes wins, without sorting: 25 lies in both 20-40
  // and 1-30, and row 0 takes it. A tier whose start is not a number is skipped but still counts
  // as a row, so 3 minutes hit index 1.
  const Case cases[] = {{ladder, 20, 1},
                        {ladder, 0, std::nullopt},
                        {ladder, 31, std::nullopt},
                        {ladder, kNaN, std::nullopt},
                        {{}, 20, std::nullopt},
                        {{tier(0.5, 10.5)}, 10, 0},
                        {{tier(0.5, 10.5)}, 11, std::nullopt},
                        {{tier(20, 40), tier(1, 30)}, 25, 0},
                        {{tier(kNaN, 5), tier(1, 30)}, 3, 1},
                        {{tier(1, 30), tier(1, 30)}, 3, 0},
                        {{tier(-5, 30)}, 1, 0}};
  for (const auto& c : cases) EXPECT_EQ(select_tier(c.tiers, c.late), c.hit) << c.late;
  // 15 minutes cost 40000 / 480 * 15 = 1250 piastres; the quarter day on the next line costs 40000
  // * 0.25 = 10000.
  EXPECT_EQ(tier_piastres(ladder[0], example), 1250);
  EXPECT_EQ(tier_piastres(ladder[1], example), 10000);
  EXPECT_TRUE(std::isnan(tier_piastres(tier(1, 5, TierKind::minutes, kNaN), example)));

  // Whole pounds are enough here: 5000 piastres read as EGP 50, and a remainder would be cut off.
  const auto money = [](double p) { return "EGP " + std::to_string(static_cast<int64_t>(p / 100)); };
  EXPECT_EQ(describe_tier(tier(61, std::nullopt, TierKind::piastres, 5000), echo, "en", money),
            R"(staff.tierFromOnly{"from":"61"} → EGP 50)");
  // Minutes print without needless decimals, 1 and not 1.0, while the half in 2.5 is kept.
  EXPECT_EQ(describe_tier(tier(1, 2.5, TierKind::day_fraction, 0.25), echo, "ar", money),
            R"(staff.tierRange{"from":"1","to":"2.5"} ← staff.tierCostDay{"n":"0.25"})");
}

}  // namespace
}  // namespace palvo::app::team::payrules

// ---- The page's view-model over the demo ---------------------------------------------------------------

namespace palvo::app::team {
namespace {

using testing::TeamWorld;

// The transport answers on the next turn of the clock, so a read is seen
// loading, and can refuse a path's next reads.
struct RulesWorld {
  // Declared before the model, so it is destroyed after it: the container the model is attached to
  // outlives the model.
  TeamWorld w;
  RulesPageModel model;
  int asked = 0;
  // Null unless the world was made with answer_later, so a test that refuses reads must ask for
  // it.
  std::shared_ptr<testing::CountingTransport> later;
  // `fresh`: the business has never saved its rules (the demo's seeded ones are taken away).
  explicit RulesWorld(mock::Persona persona = mock::Persona::owner, bool answer_later = false, bool fresh = false)
      : w(persona) {
    if (fresh) {
      // The rows go before the model is attached, so its first read already finds a business
      // without rules.
      w.db->table("attendance_settings").remove_where(
          [](const mock::Row& r) { return mock::text_of(r, "org_id") == mock::SeedIds::cafe_org(); });
    }
    if (answer_later) {
      later = std::make_shared<testing::CountingTransport>(w.server, w.clock);
      // This override and the one for the zone rules must be in place before attach, which starts
      // the reads that use them.
      w.container->override_value(transportProvider, std::shared_ptr<ApiTransport>(later));
    }
    w.container->override_value(zoneRulesProvider, app::testing::native_rules());
    QObject::connect(&model, &RulesPageModel::confirmRequested, [this] { ++asked; });
    model.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    model.attach(w.container);
    // Lets the first reads finish, so a test begins with the form already loaded.
    w.settle();
  }
  // Asks the service again through the API rather than the model, so a check on it proves what was
  // stored. Without a branch it reads the business's rules.
  api::AttendanceSettings stored(const std::optional<std::string>& branch = std::nullopt) {
    auto f = w.container->read(apiProvider)->staff().get_attendance_settings(branch);
    w.settle();
    return f.get();
  }
};

TEST(RulesPageModel, BusinessRulesEditSaveAndConfirm) {
  RulesWorld p;
  ASSERT_EQ(p.model.phase(), "form");
  EXPECT_TRUE(p.model.canEdit());
  EXPECT_FALSE(p.model.dirty());
  // Whether the rules were saved before decides the way save takes further down: a first save goes
  // straight out, a later one asks first.
  const bool first = p.model.firstTime();

  // A broken ladder is refused before anything is sent, with every problem shown.
  p.model.addTier();
  // An empty start has no meaning of its own and becomes not-a-number, whereas an empty end, tried
  // further down, means no limit.
  p.model.setTier(static_cast<int>(p.model.values().tiers.size()) - 1, "from", QVariant());
  EXPECT_TRUE(p.model.dirty());
  EXPECT_EQ(p.model.errors().value("tiers").toString().toStdString(), p.model.text("staff.tierNotANumber"));
  p.model.save();
  p.w.settle();
  ASSERT_FALSE(p.w.notices->errors.empty());
  EXPECT_EQ(p.w.notices->errors.back(), p.model.text("staff.tierNotANumber"));
  EXPECT_EQ(p.asked, 0);

  p.model.discard();
  // An end that does not read is refused, not taken for "no limit"; an empty
  // one is no limit.
  p.model.setTier(0, "to", std::nan(""));
  EXPECT_EQ(p.model.errors().value("tiers").toString().toStdString(), p.model.text("staff.tierNotANumber"));
  p.model.setTier(0, "to", QVariant());
  EXPECT_FALSE(p.model.values().tiers[0].to.has_value());
  // An amount that does not read is kept unread and refused, in either kind.
  for (const char* kind : {"minutes", "piastres"}) {
    // The kind is set before the amount because the amount is read in the tier's present kind.
    p.model.setTier(0, "kind", kind);
    p.model.setTier(0, "amount", std::nan(""));
    EXPECT_TRUE(std::isnan(p.model.values().tiers[0].value)) << kind;
    EXPECT_EQ(p.model.errors().value("tiers").toString().toStdString(), p.model.text("staff.tierNegativeValue")) << kind;
  }
  p.model.discard();
  EXPECT_FALSE(p.model.dirty());
  p.model.setKelmo("overtime_day_multiplier", 1.5);
  p.model.setTier(0, "kind", "piastres");
  // With the kind at piastres the page takes pounds and the form keeps piastres: 12.5 becomes
  // 1250.
  p.model.setTier(0, "amount", 12.5);
  EXPECT_EQ(p.model.values().tiers[0].value, 1250);
  p.model.save();
  p.w.settle();
  if (!first) {
    ASSERT_EQ(p.asked, 1);  // changes of saved rules are confirmed first
    // At least the changed rate and the changed ladder have a row each.
    EXPECT_GE(p.model.confirmRows().size(), 2);
    p.model.confirmSave();
    p.w.settle();
  }
  EXPECT_FALSE(p.model.saving());
  const api::AttendanceSettings s = p.stored();
  EXPECT_TRUE(s.rules_saved_at.has_value());
  EXPECT_DOUBLE_EQ(s.overtime_day_multiplier, 1.5);
  EXPECT_EQ(payrules::stored_tiers(s)[0].value, 1250);
  EXPECT_FALSE(p.model.dirty());  // the saved rules reseed the form
}

// The first save of the business's rules (with a branch chosen in the
// header) ends the "set the rules first" banner of the other team pages.
TEST(RulesPageModel, TheFirstSaveEndsTheRulesFirstBanner) {
  RulesWorld p(mock::Persona::owner, false, true);
  // A branch in the header must not turn this into a branch's save; the read without a branch at
  // the end checks that the business's own rules were stored.
  p.w.container->notifier(scopeProvider).set_branch(mock::SeedIds::zamalek());
  p.w.settle();
  // Attached before the save, so the banner has to notice the change by itself and not by a first
  // read afterwards.
  RulesFirstModel banner;
  banner.attach(p.w.container);
  p.w.settle();
  ASSERT_TRUE(p.model.firstTime());
  ASSERT_TRUE(banner.shown());
  p.model.save();
  p.w.settle();
  if (p.asked > 0) {
    p.model.confirmSave();
    p.w.settle();
  }
  ASSERT_FALSE(p.w.notices->successes.empty());
  EXPECT_TRUE(p.stored().rules_saved_at.has_value());
  EXPECT_FALSE(banner.shown());
}

// A value the form lets through but the service refuses: the refusal names
// the setting by the label the page shows for it, in both languages.
TEST(RulesPageModel, ARefusedSettingIsNamedByItsLabelOnThePage) {
  struct Case {
    const char* setting;  // what the page sets
    bool basis;
    double value;
    const char* variant;  // the refusal's text
    const char* label;    // the page's label of the setting
    int64_t min, max;
  };
  // These values pass the form's own checks but lie outside the service's bounds, which the
  // refusal quotes: 40 working days against 0 to 31, a rate of 150 against 1 to 100, 5000 orders
  // against 1 to 1000.
  const Case cases[] = {
      {"workingDays", true, 40, "errors.codes.SETTING_OUT_OF_RANGE_above", "staff.workingDays", 0, 31},
      {"overtime_day_multiplier", false, 150, "errors.codes.SETTING_OUT_OF_RANGE_below", "kelmo.otDay", 1, 100},
      {"orders_per_staff", false, 5000, "errors.codes.SETTING_OUT_OF_RANGE", "kelmo.ordersPerStaff", 1, 1000},
  };
  for (const char* language : {"en", "ar"}) {
    for (const Case& c : cases) {
      // A fresh world for each case keeps the notices apart, so exactly one error can be expected
      // below.
      RulesWorld p;
      p.w.container->notifier(localeProvider).set(language);
      p.w.settle();
      if (c.basis) p.model.setBasis(c.setting, c.value);
      else p.model.setKelmo(c.setting, c.value);
      // Shows that the form found nothing wrong, so the error that follows comes from the service.
      ASSERT_TRUE(p.model.errors().isEmpty()) << c.setting;
      p.model.save();
      p.w.settle();
      if (p.asked > 0) {
        p.model.confirmSave();
        p.w.settle();
      }
      ASSERT_EQ(p.w.notices->errors.size(), 1u) << language << " " << c.setting;
      const std::string label = p.model.text(c.label);
      EXPECT_EQ(p.w.notices->errors.back(),
                p.model.text(c.variant, Json::object().add("field", label).add("min", c.min).add("max", c.max)))
          << language << " " << c.setting;
      // The comparison above would also hold if the text had no place for the field's name; this
      // makes sure the label is really in it.
      EXPECT_NE(p.w.notices->errors.back().find(label), std::string::npos);
      EXPECT_FALSE(p.model.saving());
      EXPECT_TRUE(p.model.dirty());  // the typed value stays for the person to mend
    }
  }
}

// Choosing a branch's rules lets go of the business's read: when every
// attendance read fetches again, the form keeps showing the branch's rules.
TEST(RulesPageModel, AnotherScopesReadNoLongerSeedsTheForm) {
  RulesWorld p;
  const auto business = p.model.values().auto_buffer;
  p.model.setScope(QString::fromStdString(mock::SeedIds::zamalek()));
  p.w.settle();
  ASSERT_EQ(p.model.values().auto_buffer, std::optional<double>(90));  // the branch's own buffer
  // If the business had the same buffer, the last check could not tell whose rules the form shows.
  ASSERT_NE(business, p.model.values().auto_buffer);
  // Makes the attendance reads stale together, the business's one included if something still held
  // on to it.
  p.w.container->read(realtimeBusProvider)->invalidate({"/staff/attendance"});
  p.w.settle();
  EXPECT_EQ(p.model.values().auto_buffer, std::optional<double>(90));
}

TEST(RulesPageModel, ABranchGivesRulesBackAndKeepsItsCoverChoice) {
  RulesWorld p;
  const QString zamalek = QString::fromStdString(mock::SeedIds::zamalek());
  p.model.setScope(zamalek);
  p.w.settle();
  ASSERT_EQ(p.model.phase(), "form");
  const auto chips = p.model.chips();
  // The chips are the settings the branch has of its own. limit_day_hours is one of them, and the
  // cover mode is not, so it shows as "business".
  ASSERT_EQ(chips.size(), 2);
  EXPECT_EQ(p.model.kelmo().value("cover_pay_mode").toString(), "business");

  // Toggling a chip there and back leaves the form clean.
  p.model.toggleInherit("limit_day_hours");
  EXPECT_TRUE(p.model.dirty());
  p.model.toggleInherit("limit_day_hours");
  EXPECT_FALSE(p.model.dirty());
  EXPECT_FALSE(p.model.pending_body());

  // Choosing the business's own cover mode still gives the branch its own.
  p.model.chooseCover(QString::fromStdString(p.model.values().kelmo.cover_pay_mode));
  ASSERT_TRUE(p.model.pending_body());
  EXPECT_NE(p.model.pending_body()->find("cover_pay_mode"), nullptr);
  p.model.toggleInherit("limit_day_hours");
  p.model.setKelmo("advance_cap_percent", 70);  // business-only: never sent by a branch
  const Json body = *p.model.pending_body();
  EXPECT_EQ(body.find("advance_cap_percent"), nullptr);
  EXPECT_EQ(json::write(*body.find("inherit")), R"(["limit_day_hours"])");
  p.model.save();
  p.w.settle();
  ASSERT_EQ(p.asked, 1);
  // A setting given back has no old and new value to show, so its row is recognised by an empty
  // change text.
  bool inherit_row = false;
  for (const auto& row : p.model.confirmRows())
    inherit_row = inherit_row || row.toMap().value("change").toString().isEmpty();
  EXPECT_TRUE(inherit_row);
  p.model.confirmSave();
  p.w.settle();
  const auto s = p.stored(mock::SeedIds::zamalek());
  ASSERT_TRUE(s.overridden);
  // The day limit is gone, the cover mode is new, and the buffer the branch already had was
  // neither sent nor lost.
  EXPECT_EQ(*s.overridden, (std::vector<std::string>{"auto_checkout_buffer_minutes", "cover_pay_mode"}));
}

TEST(RulesPageModel, ABranchWithNothingChangedSendsNothingAndCanFollowTheBusiness) {
  RulesWorld p;
  p.model.setScope(QString::fromStdString(mock::SeedIds::zamalek()));
  p.w.settle();
  ASSERT_EQ(p.model.chips().size(), 2);
  // Taken before the save, so the check below compares counts and does not depend on earlier
  // notices.
  const size_t successes = p.w.notices->successes.size();
  p.model.save();  // nothing changed: an info notice, no request, no question
  p.w.settle();
  EXPECT_EQ(p.asked, 0);
  EXPECT_EQ(p.w.notices->successes.size(), successes);

  // Gives all of the branch's own settings back at once, without going through save.
  p.model.followBusiness();
  p.w.settle();
  const auto s = p.stored(mock::SeedIds::zamalek());
  // No list and an empty list both mean that the branch has nothing of its own.
  EXPECT_TRUE(!s.overridden || s.overridden->empty());
  EXPECT_TRUE(p.model.chips().isEmpty());  // the fresh rules reseed the form
  EXPECT_FALSE(p.model.dirty());
}

TEST(RulesPageModel, ViewersSeeTheRulesAndChangeNothing) {
  RulesWorld p(mock::Persona::manager);
  ASSERT_EQ(p.model.phase(), "form");
  EXPECT_FALSE(p.model.canEdit());
  EXPECT_FALSE(p.model.suggested());  // no suggested ladder for a viewer
  const auto before = p.model.values();
  // These calls reach the model directly, past any disabled button, so the model itself has to
  // ignore them for someone who cannot edit.
  p.model.addTier();
  p.model.setBasis("workingDays", 12);
  p.model.save();
  p.model.setScope(QString::fromStdString(mock::SeedIds::zamalek()));
  p.w.settle();
  p.model.toggleInherit("limit_day_hours");
  p.model.followBusiness();
  p.w.settle();
  EXPECT_EQ(p.model.chips().size(), 2);  // nothing was given back
  EXPECT_FALSE(p.model.dirty());
  EXPECT_FALSE(p.model.dirty());
}

TEST(RulesPageModel, ResumingRereadsTheBranchesAfterThirtySecondsAndKeepsEdits) {
  RulesWorld p;
  const QString zamalek = QString::fromStdString(mock::SeedIds::zamalek());
  // Looks the branch's label up afresh at each call, so the same test can compare it before and
  // after a read.
  auto label = [&] {
    for (const QVariant& v : p.model.scopeOptions())
      if (v.toMap()["value"].toString() == zamalek) return v.toMap()["label"].toString();
    return QString();
  };
  const QString own = label();
  ASSERT_FALSE(own.isEmpty());
  p.model.setKelmo("overtime_day_multiplier", 1.75);
  ASSERT_TRUE(p.model.dirty());
  // The branch gives its own rules back elsewhere.
  std::vector<std::string> ids;
  // The ids are gathered first, so that no row is removed while the table is being walked.
  for (const auto& r : p.w.db->table("attendance_branch_rules").view())
    if (auto id = mock::text_of(r, "id")) ids.push_back(*id);
  ASSERT_FALSE(ids.empty());
  // Changed in the table itself, behind the model's back, so the label can only change through a
  // new read.
  for (const auto& id : ids) p.w.db->table("attendance_branch_rules").remove(id);

  // At 29 seconds a resume reads nothing again; one more second reaches the 30 and the next resume
  // does.
  p.w.clock.advance(29'000);
  p.model.resumed();
  p.w.settle();
  EXPECT_EQ(label(), own);
  p.w.clock.advance(1'000);
  p.model.resumed();
  p.w.settle();
  EXPECT_NE(label(), own);
  // The editor's form is not read again under the edits.
  EXPECT_TRUE(p.model.dirty());
  EXPECT_EQ(p.model.values().kelmo.ot_day, std::optional<double>(1.75));
}

// While the saved rules are read again, the form keeps showing what was
// saved: the settings still held from before the save are not the answer.
TEST(RulesPageModel, ASavedFormKeepsItsValuesWhileTheRulesAreReadAgain) {
  // With answers that come a turn later there is a real gap between the save and the new read, in
  // which old values could show.
  RulesWorld p(mock::Persona::owner, true);
  ASSERT_EQ(p.model.phase(), "form");
  const std::optional<double> before = p.model.values().kelmo.ot_day;
  p.model.setKelmo("overtime_day_multiplier", 1.55);
  ASSERT_NE(before, std::optional<double>(1.55));
  // Collects the rate at every form change, so even a brief return to the old value would be
  // caught and not just the final state.
  std::vector<std::optional<double>> shown;
  QObject::connect(&p.model, &RulesPageModel::formChanged, [&] { shown.push_back(p.model.values().kelmo.ot_day); });
  p.model.save();
  p.w.settle();
  if (p.asked > 0) {
    p.model.confirmSave();
    p.w.settle();
  }
  for (const auto& v : shown) EXPECT_EQ(v, std::optional<double>(1.55));
  EXPECT_FALSE(p.model.dirty());
  EXPECT_DOUBLE_EQ(p.stored().overtime_day_multiplier, 1.55);
}

TEST(RulesPageModel, TheRefreshButtonTurnsAndAFailedRefreshIsSaid) {
  RulesWorld p(mock::Persona::owner, true);
  ASSERT_EQ(p.model.phase(), "form");
  EXPECT_FALSE(p.model.fetching());
  bool turned = false;
  // The flag goes up and down again within one settle, so it has to be caught as it changes;
  // looking afterwards would miss it.
  QObject::connect(&p.model, &RulesPageModel::fetchingChanged, [&] { turned = turned || p.model.fetching(); });
  p.model.refetch();
  p.w.settle();
  EXPECT_TRUE(turned);
  EXPECT_FALSE(p.model.fetching());
  EXPECT_TRUE(p.w.notices->errors.empty());
  // The branch list fails to refresh: the rules stay on screen and one toast says so.
  p.later->fail("/staff/attendance/settings/branches", 422, 1);
  p.model.refetch();
  p.w.settle();
  EXPECT_EQ(p.w.notices->errors.size(), 1u);
  EXPECT_EQ(p.model.phase(), "form");
  EXPECT_FALSE(p.model.fetching());
}

TEST(RulesPageModel, ThePreviewPricesTheLadderOnTheExample) {
  RulesWorld p;
  p.model.discard();
  while (!p.model.values().tiers.empty()) p.model.removeTier(0);
  p.model.addTier();  // 1-15, 15 minutes
  p.model.addTier();  // 16-30
  p.model.setTier(1, "kind", "day_fraction");
  // Thirty days for the example's month; it affects prices, not which tier matches.
  p.model.setBasis("workingDays", 30);
  struct Case {
    double late;
    int matched;
  };
  // The matched row is -1 when no tier applies: 0 is before the first and 31 past the last, while
  // 15 still belongs to the tier that ends there.
  for (const Case c : {Case{20, 1}, Case{0, -1}, Case{31, -1}, Case{15, 0}}) {
    p.model.setPreview("late", c.late);
    EXPECT_EQ(p.model.preview().value("matched").toInt(), c.matched) << c.late;
  }
  p.model.setPreview("shift", 0.5);  // under an hour: the example keeps its shift
  EXPECT_DOUBLE_EQ(p.model.preview().value("shift").toDouble(), 8);
  p.model.setPreview("shift", 7.5);
  EXPECT_DOUBLE_EQ(p.model.preview().value("shift").toDouble(), 7.5);
  p.model.setPreview("late", 90);
  EXPECT_EQ(p.model.preview().value("lateHint").toString().toStdString(), "= " + format_span(90, "en"));
}

}  // namespace
}  // namespace palvo::app::team
