// The checklist's rules over the service's status: readiness, the step shown
// first, the navigator's rows, the preview's coverage and columns, and the
// small readers of typed amounts and picked files; the recipe costing and
// scaling the item form shares with the menu.
#include "onb_steps.h"

#include "palvo/app/bridge/bridge.h"
#include "palvo/app/catalog/recipe_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace palvo::app::onboarding {
namespace {

// The count defaults to 0, so cases that look only at done and required can leave it out.
api::OnboardingStep step(const char* key, bool done, bool required, int64_t count = 0) {
  api::OnboardingStep s;
  s.key = key;
  s.done = done;
  s.required = required;
  s.count = count;
  return s;
}

// The steps stay in the order given, repeats included, which lets a test build a status holding
// the same key twice.
api::OnboardingStatus status_of(std::vector<api::OnboardingStep> steps, bool can_complete = false) {
  api::OnboardingStatus s;
  s.steps = std::move(steps);
  s.can_complete = can_complete;
  return s;
}

// required/done pairs: r of them required, d of those done, plus optional steps not done.
api::OnboardingStatus counted(int required, int done, int optional_undone = 0) {
  // The first d required steps are the done ones, so done must not exceed required. The index in
  // each key (r0, r1, o0) keeps the keys distinct, so no step replaces another when they are
  // mapped by key.
  std::vector<api::OnboardingStep> steps;
  for (int i = 0; i < required; ++i) steps.push_back(step(("r" + std::to_string(i)).c_str(), i < done, true));
  for (int i = 0; i < optional_undone; ++i) steps.push_back(step(("o" + std::to_string(i)).c_str(), false, false));
  return status_of(steps);
}

// Only required steps enter the percentage: three optional steps alone give 0, and two undone
// optional ones do not hold four finished required steps below 100.
TEST(OnbRules, ReadinessAndItsCheer) {
  struct Case {
    const char* name;
    std::optional<api::OnboardingStatus> status;
    int percent;
    const char* cheer;
  };
  // Halves round up: 5 of 8 is 62.5 and gives 63. The division comes before the scaling, and 23 of
  // 40 pins that order: 23 / 40 * 100 lands just under 57.5 in doubles and gives 57, while 23 *
  // 100 / 40 would be exactly 57.5 and give 58.
  const Case cases[] = {
      {"no status", std::nullopt, 0, "onboarding.cheer.go"},
      {"no required steps", counted(0, 0, 3), 0, "onboarding.cheer.go"},
      {"2 of 3", counted(3, 2), 67, "onboarding.cheer.half"},
      {"5 of 8 rounds half up", counted(8, 5), 63, "onboarding.cheer.half"},
      {"23 of 40: quotient before scale", counted(40, 23), 57, "onboarding.cheer.half"},
      {"all required, optional not", counted(4, 4, 2), 100, "onboarding.cheer.done"},
      {"3 of 4", counted(4, 3), 75, "onboarding.cheer.most"},
      {"1 of 3", counted(3, 1), 33, "onboarding.cheer.start"},
      {"0 of 3", counted(3, 0), 0, "onboarding.cheer.go"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A missing status is passed as a null pointer, which has to read as 0 percent.
    const int pct = ready_percent(c.status ? &*c.status : nullptr);
    EXPECT_EQ(pct, c.percent);
    // The cheer is chosen from the rounded percentage, not from the step counts: 0 is go, 33
    // start, 57 to 67 half, 75 most and 100 done.
    EXPECT_STREQ(cheer_key(pct), c.cheer);
  }
  // A later duplicate key replaces the earlier one in the map, but both count.
  const auto dup = status_of({step("team", false, false, 1), step("team", true, false, 4)});
  EXPECT_EQ(steps_by_key(&dup).at("team").count, 4);
}

TEST(OnbRules, TheFirstStepStillToDo) {
  // The position in this list is the index the cases expect, ingredients at 3 and team at 8, so it
  // must follow the order in which the rules walk the steps.
  const char* all[] = {"org_profile", "branch",  "payment_methods", "ingredients", "categories",
                       "menu_items",  "addons",  "recipes",         "team"};
  // With drop the named step is left out of the status; without it the step is present but not
  // done. Both must lead to the same answer, the index of that step.
  auto done_except = [&](const std::string& missing, bool drop) {
    std::vector<api::OnboardingStep> steps;
    for (const char* k : all) {
      if (k == missing && drop) continue;
      steps.push_back(step(k, k != missing, true));
    }
    return status_of(steps);
  };
  struct Case {
    const char* name;
    api::OnboardingStatus status;
    int expected;
  };
  const Case cases[] = {
      {"an empty status starts at the identity", status_of({}), 0},
      {"only the optional identity left", done_except("org_profile", false), 0},
      {"a missing key counts as not done", done_except("team", true), 8},
      {"ingredients before categories", done_except("ingredients", false), 3},
      {"everything done: go live", done_except("", false), kGoLive},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(first_incomplete(steps_by_key(&c.status)), c.expected);
  }
  // Indexes outside the range go to the nearest end, the first step or go live, and one inside it
  // is unchanged.
  EXPECT_EQ(clamp_step(-3), 0);
  EXPECT_EQ(clamp_step(42), kGoLive);
  EXPECT_EQ(clamp_step(4), 4);
}

TEST(OnbRules, NavigatorRows) {
  // The three steps sit at indexes 1, 2 and 3. The team step at index 8 is left out on purpose,
  // for the row whose key the status lacks.
  const auto s = status_of({step("branch", true, true, 2), step("payment_methods", false, true, 3),
                            step("ingredients", false, false, 0)});
  const StepMap m = steps_by_key(&s);
  struct Case {
    const char* name;
    int index;
    int current;
    bool can_complete;
    // The cases fill these flags by position, so a change in their order would silently shift the
    // expectations.
    bool done, optional, locked, count_line;
    DiscTone tone;
    const char* glyph;
    bool outline;
  };
  // Branch has a count of 2 but is done, so its count line is hidden; payment methods, with 3 and
  // not done, shows it. Being current changes the tone and outline but not the glyph. The go live
  // row takes its lock from can_complete alone, even when it is current.
  const Case cases[] = {
      {"done: check, no count line", 1, 0, false, true, false, false, false, DiscTone::success, "check", false},
      {"counted, not done", 2, 0, false, false, false, false, true, DiscTone::neutral, "credit-card", false},
      {"current not done: accent ring", 2, 2, false, false, false, false, true, DiscTone::accent, "credit-card", true},
      {"optional by status", 3, 0, false, false, true, false, false, DiscTone::neutral, "sprout", false},
      {"missing key: optional, not done", 8, 0, false, false, true, false, false, DiscTone::neutral, "users", false},
      {"go live locked", kGoLive, 0, false, false, false, true, false, DiscTone::neutral, "lock", false},
      {"go live locked even when current", kGoLive, kGoLive, false, false, false, true, false, DiscTone::accent, "lock", true},
      {"go live open", kGoLive, 0, true, false, false, false, false, DiscTone::neutral, "rocket", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const StepRow r = step_row(c.index, m, c.current, c.can_complete);
    EXPECT_EQ(r.done, c.done);
    EXPECT_EQ(r.optional, c.optional);
    EXPECT_EQ(r.locked, c.locked);
    EXPECT_EQ(r.count_line, c.count_line);
    EXPECT_EQ(r.tone, c.tone);
    EXPECT_EQ(r.glyph, c.glyph);
    EXPECT_EQ(r.outline, c.outline);
  }
}

TEST(OnbRules, PreviewCoverageAndColumns) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double coverage;
    int percent;
  };
  // Coverage is limited to 0 through 1 before it becomes a percentage: 1.37 gives 100 and -0.2
  // gives 0. NaN needs its own answer, 0, because it compares false with both limits. A half
  // rounds up, so 0.125 gives 13.
  for (const auto& c : {Case{1.37, 100}, Case{-0.2, 0}, Case{nan, 0}, Case{0.125, 13}, Case{0.5, 50},
                        Case{std::numeric_limits<double>::infinity(), 100}}) {
    SCOPED_TRACE(c.coverage);
    EXPECT_EQ(coverage_percent(c.coverage), c.percent);
    // These two bounds also catch a NaN result, since it would fail either comparison.
    EXPECT_GE(coverage_fraction(c.coverage), 0.0);
    EXPECT_LE(coverage_fraction(c.coverage), 1.0);
  }
  // The third column starts at exactly 640.
  EXPECT_EQ(mirror_columns(639), 2);
  EXPECT_EQ(mirror_columns(640), 3);
  // An assertion that ends the test here keeps the indexing below from reading past a shorter
  // list.
  ASSERT_EQ(mirror_tiles().size(), 7u);
  EXPECT_STREQ(mirror_tiles()[0].key, "branch");
  EXPECT_STREQ(mirror_tiles()[6].key, "team");
}

TEST(OnbRules, TypedAmountsAndPickedFiles) {
  struct Money {
    const char* typed;
    std::optional<int64_t> piastres;
  };
  // One unit is 100 piastres, so 45.5 becomes 4550. A comma, a point and the Arabic decimal sign
  // all separate decimals, and Arabic and Persian digits are read too. A third decimal is refused,
  // not rounded; so are signs, exponents, trailing letters and text without a digit.
  for (const auto& c : {Money{"45", 4500}, Money{"45.5", 4550}, Money{"45,50", 4550}, Money{" 0.05 ", 5},
                        Money{"١٢٫٥", 1250}, Money{"۳", 300}, Money{".5", 50}, Money{"", std::nullopt},
                        Money{".", std::nullopt}, Money{"1.234", std::nullopt}, Money{"-3", std::nullopt},
                        Money{"12a", std::nullopt}, Money{"1e3", std::nullopt}}) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(parse_piastres(c.typed), c.piastres);
  }
  struct Amount {
    const char* typed;
    std::optional<double> value;
  };
  // 12.5 and 3.75 are exact in binary, so plain equality is enough here.
  for (const auto& c : {Amount{"١٢٫٥", 12.5}, Amount{"3,75", 3.75}, Amount{"", std::nullopt}, Amount{".", std::nullopt},
                        Amount{"2.5.1", std::nullopt}, Amount{"abc", std::nullopt}}) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(parse_amount(c.typed), c.value);
  }
  struct File {
    const char* name;
    const char* type;
  };
  // The type comes from the extension in either case; one outside the accepted pictures, such as
  // gif, falls back to the generic binary type.
  for (const auto& c : {File{"Logo.PNG", "image/png"}, File{"logo.jpeg", "image/jpeg"}, File{"a.JPG", "image/jpeg"},
                        File{"x.webp", "image/webp"}, File{"logo.gif", "application/octet-stream"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mime_of(c.name), c.type);
  }
}

// A size's estimate rounds its sum once (so it may differ by a piastre from
// the rounded line costs beside it); a margin needs a complete cost and a
// price of at least a piastre; scaling copies the base size onto every other
// size, at 1 where no factor was typed.
TEST(OnbRules, RecipeEstimateMarginAndScaling) {
  // The bridge is process-wide, so it is started only if no earlier test has done so.
  if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
  api::OrgIngredient salt;
  salt.id = "salt";
  salt.name = "Salt";
  salt.unit = "g";
  salt.cost_per_unit = 0.5;
  salt.is_active = true;
  const menu::IngredientIndex index{{"salt", salt}};
  EXPECT_EQ(menu::recipe_line_cost(&salt, "1", "g"), 1) << "half a piastre rounds away from zero";
  // Each line costs 0.5, so the sum is 1.0 and stays 1; adding the rounded lines would give 2.
  const auto estimate = menu::recipe_size_estimate(
      {{1, "S", "salt", "Salt", "g", "1"}, {2, "S", "salt", "Salt", "g", "1"}}, index);
  ASSERT_TRUE(estimate);
  EXPECT_EQ(estimate->total_piastres, 1) << "the sum is rounded once, not the two rounded lines";
  EXPECT_FALSE(estimate->incomplete);

  const port::RecipeCost complete{300, false};
  const port::RecipeCost partial{300, true};
  // The margin is (1000 - 300) / 1000. The fallback of -1 makes an absent margin fail the
  // comparison instead of being dereferenced.
  EXPECT_DOUBLE_EQ(menu::recipe_margin(complete, 1000).value_or(-1), 0.7);
  EXPECT_FALSE(menu::recipe_margin(complete, 0));
  EXPECT_FALSE(menu::recipe_margin(complete, std::nullopt));
  EXPECT_FALSE(menu::recipe_margin(partial, 1000));
  EXPECT_FALSE(menu::recipe_margin(std::nullopt, 1000));

  // New ids start above the 1 to 3 used by the input rows, so a copied row cannot share an id with
  // one of them.
  int next = 10;
  // S is the base. M has the factor 3, so 0.333 becomes 0.999; L has none and takes the base
  // quantity. The old L row disappears because the copies replace what a size held. An empty
  // quantity stays empty instead of becoming 0, and a row with no linked ingredient is copied as
  // well.
  const auto scaled = menu::scale_recipe_rows(
      {{1, "S", "milk", "Milk", "ml", "0.333"}, {2, "S", std::nullopt, "Ice", "g", ""}, {3, "L", "old", "Old", "g", "9"}},
      {"S", "M", "L"}, {{"M", "3"}}, [&] { return next++; });
  std::vector<std::string> got;
  for (const auto& r : scaled) got.push_back(r.size_label + ":" + r.ingredient_name + "=" + r.quantity);
  // The order is checked too: sizes as listed, and within each the order of the base rows.
  EXPECT_EQ(got, (std::vector<std::string>{"S:Milk=0.333", "S:Ice=", "M:Milk=0.999", "M:Ice=", "L:Milk=0.333",
                                           "L:Ice="}));
}

}  // namespace
}  // namespace palvo::app::onboarding
