// The menu client's recipe bases, packaging rules, combos, deals and combo
// settings, and the discounts client, against a scripted transport: what each
// operation sends, how its answers read, and how its request records write.

#include "client_cases.h"
#include "palvo/api/dashboard_api.h"
#include "palvo/api/discounts_api.h"
#include "palvo/api/menu_api.h"
#include "palvo/testing/app/fakes.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace palvo::api {
namespace {

// The client tables' helpers; these three are named again so that they win over
// the library's own `detail` namespace and its `parse` and `text_of`.
using namespace testing;
using testing::detail;
using testing::parse;
using testing::text_of;

// `ClientTest` supplies the `transport` and `api` that the tests below use. A test either hands
// both to a table helper such as `check_operations`, or queues an answer with `transport->answer`
// and then awaits the call that consumes it, in that order.
struct MenuClients : testing::ClientTest {};

// ---- Recipe bases ------------------------------------------------------------------------------

constexpr const char* kBaseLine =
    R"({"id":"l1","ingredient_id":"i1","ingredient_name":"Milk","quantity":"180.000","size_label":"M","sort":0,)"
    R"("unit":"ml","usable_quantity":"171.000"})";

// `lines` is a raw piece of JSON, spliced in between `item_count` and `name`. It must therefore be
// either empty or a whole `"lines":[...]` member with its trailing comma, or the text no longer
// parses. An empty string gives a base with no `lines` key at all, which is not the same input as
// an empty array.
std::string base_with(const std::string& lines) {
  return R"({"created_at":"2025-03-01T08:00:00.000Z","id":"rb1","is_active":true,"item_count":2,)" + lines +
         R"("name":"Latte base","org_id":"o1","size_count":5,"updated_at":"2025-03-01T09:00:00.000Z"})";
}
// These strings are built at start-up in the order they are defined in this file. `kSaveResult`
// copies `kBase`, so it has to stay below it; moved above, it would read a string that is not yet
// constructed.
const std::string kBase = base_with(std::string(R"("lines":[)") + kBaseLine + "],");
const std::string kSaveResult = R"({"base":)" + kBase + R"(,"catalog_revision":9,"sizes_changed":4})";

// Each row gives a name, the scripted answer, the call, the expected request as method, path,
// query and body, the kind of result, and the operation name. Rows with `Result::none` leave the
// operation name empty, as they have no answer to decode. The calls take the api as a parameter,
// so the helper decides which object they run against.
TEST_F(MenuClients, RecipeBaseOperations) {
  // Quantities go out as floating-point numbers, so 180 is written as `180.0`. Answers carry them
  // as text such as "180.000", so the input and output line records are not interchangeable.
  const RecipeBaseLineInput milk{.ingredient_id = "i1", .quantity = 180, .unit = "ml"};
  check_operations(
      *transport, api,
      {
          {"list", "[" + kBase + "]", [](auto& a) { await(a.menu().list_bases()); },
           {"GET", "/recipe-bases", "", ""}, Result::list, "list_bases"},
          {"create with its lines", kBase,
           [&](auto& a) {
             // An unset optional field is normally left out of the body. Listing its key in
             // `explicit_nulls` makes the writer send it as null, which is how `name_ar` comes to
             // be in the expected text although no value is given here.
             await(a.menu().create_base({.is_active = true,
                                         .lines = {milk},
                                         .name = "Latte base",
                                         .explicit_nulls = {"name_ar"}}));
           },
           {"POST", "/recipe-bases", "",
            R"({"is_active":true,"lines":[{"ingredient_id":"i1","quantity":180.0,"unit":"ml"}],"name":"Latte base",)"
            R"("name_ar":null})"},
           Result::record, "create_base"},
          {"patch", kSaveResult,
           [](auto& a) { await(a.menu().patch_base({.is_active = false, .name = "Base"}, "rb 1/x")); },
           {"PATCH", "/recipe-bases/rb%201%2Fx", "", R"({"is_active":false,"name":"Base","name_ar":null})"},
           Result::record, "patch_base"},
          {"delete", "", [](auto& a) { await(a.menu().delete_base("rb1")); },
           {"DELETE", "/recipe-bases/rb1", "", ""}, Result::none, ""},
          {"replace lines", kSaveResult,
           [](auto& a) {
             // The two lines cover both forms of `size_label`: the first has no value and names
             // the key, so null is written, and the second writes "L". The first line's `sort` of
             // 0 must still appear, since a set zero is a value and not an absence. The body
             // argument comes before the path id.
             await(a.menu().put_base_lines(
                 {.lines = {{.ingredient_id = "i1", .quantity = 0.5, .sort = 0, .unit = "kg",
                             .explicit_nulls = {"size_label"}},
                            {.ingredient_id = "i2", .quantity = 2, .size_label = "L", .sort = 1, .unit = "pcs"}}},
                 "rb1"));
           },
           {"PUT", "/recipe-bases/rb1/lines", "",
            R"({"lines":[{"ingredient_id":"i1","quantity":0.5,"size_label":null,"sort":0,"unit":"kg"},)"
            R"({"ingredient_id":"i2","quantity":2.0,"size_label":"L","sort":1,"unit":"pcs"}]})"},
           Result::record, "put_base_lines"},
          {"usage", R"({"base_id":"rb1","item_count":0,"size_count":0})",
           [](auto& a) { await(a.menu().get_base_usage("rb1")); },
           {"GET", "/recipe-bases/rb1/usage", "", ""}, Result::record, "get_base_usage"},
      });
}

// Only the reading side matters here, so `put_base_lines` is called with an empty request; the
// scripted answer does not depend on what was sent.
TEST_F(MenuClients, RecipeBaseAnswersRead) {
  transport->answer(200, kSaveResult);
  const RecipeBaseSaveResult saved = await(api.menu().put_base_lines({}, "rb1"));
  EXPECT_EQ(saved.sizes_changed, 4);
  EXPECT_EQ(saved.catalog_revision, 9);
  // This stops the test when the count is wrong, because the next checks index the first line
  // directly.
  ASSERT_EQ(saved.base.lines.size(), 1u);
  // The quantity is kept as the exact text received. A conversion to a number and back would lose
  // the trailing zeros and break the text comparison further down.
  EXPECT_EQ(saved.base.lines[0].quantity, "180.000");
  EXPECT_EQ(saved.base.lines[0].usable_quantity, "171.000");
  EXPECT_EQ(saved.base.lines[0].size_label, "M");
  EXPECT_FALSE(saved.base.name_ar.has_value());
  // Read back, the base writes what it read: no Arabic name key, times in UTC with milliseconds.
  EXPECT_EQ(text_of(saved.base.to_json()), text_of(parse(kBase)));

  // A base without lines has none; a line of every size has no size label and writes none.
  transport->answer(200, "[" + base_with("") + "]");
  // The `lines` key is missing here, and it reads as an empty list instead of failing to decode.
  EXPECT_TRUE(await(api.menu().list_bases()).at(0).lines.empty());
  std::string every_size = kBaseLine;
  // The search text includes both quotes, so it passes over the "M" that begins "Milk" and finds
  // the size label. Its length is 3 for the same reason: quote, letter, quote. The result is an
  // unquoted null in place of the label.
  every_size.replace(every_size.find(R"("M")"), 3, "null");
  const auto line = RecipeBaseLineOut::from_json(parse(every_size));
  EXPECT_FALSE(line.size_label.has_value());
  // Null and missing become the same thing once read, so the writer leaves the key out. Text that
  // held a null therefore does not come back unchanged, which is why round-trip checks need input
  // without nulls.
  EXPECT_EQ(line.to_json().find("size_label"), nullptr);

  // This answer has a `sizes` list, while the usage row in `RecipeBaseOperations` answers without
  // one and is still read as a record, so the list is optional.
  transport->answer(200, R"({"base_id":"rb1","item_count":1,"size_count":1,"sizes":[{"menu_item_id":"m1",)"
                         R"("menu_item_name":"Latte","size_id":"s1","size_label":"M"}]})");
  const RecipeBaseUsage usage = await(api.menu().get_base_usage("rb1"));
  ASSERT_EQ(usage.sizes.size(), 1u);
  EXPECT_EQ(usage.sizes[0].menu_item_name, "Latte");
}

// A quantity must arrive as a JSON string; a bare number is refused even when its value would be
// the same. The cases break one field at a time and check where the failure is reported.
TEST_F(MenuClients, RecipeBaseQuantitiesAreDecimalTexts) {
  // `path` names the record and field that the decoder reports, and `expected` is its wording for
  // the type it wanted. Both are compared exactly, so renaming a record or field changes these
  // rows.
  struct Case {
    const char* name;
    std::string answer;
    const char* path;
    const char* expected;
  };
  std::string numeric = kBase;
  // The length 9 counts the seven characters of 180.000 and both quotes. Removing the quotes along
  // with the digits is what turns the value into a number.
  numeric.replace(numeric.find(R"("180.000")"), 9, "180");
  std::string usable_numeric = kBase;
  usable_numeric.replace(usable_numeric.find(R"("171.000")"), 9, "171.5");
  const std::string no_result_base = R"({"base":null,"catalog_revision":9,"sizes_changed":4})";
  const std::vector<Case> cases = {
      {"quantity as a number", "[" + numeric + "]", "RecipeBaseLineOut.quantity", "a string"},
      {"usable quantity as a number", "[" + usable_numeric + "]", "RecipeBaseLineOut.usable_quantity", "a string"},
      {"sort with a fraction", "[" + base_with(R"("lines":[{"id":"l","ingredient_id":"i","ingredient_name":"n",)"
                                               R"("quantity":"1.000","sort":0.5,"unit":"g","usable_quantity":"1.000"}],)") +
                                   "]",
       "RecipeBaseLineOut.sort", "an integer"},
      {"a line that is not an object", "[" + base_with(R"("lines":["x"],)") + "]", "RecipeBaseOut.lines[]",
       "an object"},
  };
  // The path starts at the innermost record being read, not at the top of the answer: a bad
  // quantity is reported as `RecipeBaseLineOut.quantity`, with no mention of the base or the list
  // around it. An array element that is no object at all never becomes a record, so its owner
  // reports it, as `RecipeBaseOut.lines[]`.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    transport->answer(200, c.answer);
    const ApiException e = failure_of([&] { await(api.menu().list_bases()); });
    EXPECT_EQ(e.code(), "decode");
    EXPECT_EQ(detail(e, "path"), c.path);
    EXPECT_EQ(detail(e, "expected"), c.expected);
    EXPECT_EQ(detail(e, "operation"), "list_bases");
  }
  // The nested base is required. Null in its place fails at the field of the save result that
  // holds it, before any field of the base itself is looked at.
  transport->answer(200, no_result_base);
  EXPECT_EQ(detail(failure_of([&] { await(api.menu().patch_base({.name = "x"}, "rb1")); }), "path"),
            "RecipeBaseSaveResult.base");
}

TEST_F(MenuClients, RecipeBaseRequestsWrite) {
  // An optional key has three outcomes: its value, null when it is listed in `explicit_nulls`, or
  // no key. The base patch is the exception: it writes `name_ar` as null even when nothing was set
  // or listed, so a patch that only means to change `name` still sends a null Arabic name. Create
  // leaves the key out in the same situation. `lines` is written as an empty array when none are
  // given.
  check_written({
      {"line for every size, named", RecipeBaseLineInput{.ingredient_id = "i", .quantity = 1, .unit = "g",
                                                        .explicit_nulls = {"size_label"}}.to_json(),
       R"({"ingredient_id":"i","quantity":1.0,"size_label":null,"unit":"g"})"},
      {"line for every size, not named", RecipeBaseLineInput{.ingredient_id = "i", .quantity = 1, .unit = "g"}.to_json(),
       R"({"ingredient_id":"i","quantity":1.0,"unit":"g"})"},
      {"create without lines", CreateRecipeBaseRequest{.is_active = false, .name = "B"}.to_json(),
       R"({"is_active":false,"lines":[],"name":"B"})"},
      {"create with an Arabic name", CreateRecipeBaseRequest{.is_active = true, .name = "B", .name_ar = "ب"}.to_json(),
       R"({"is_active":true,"lines":[],"name":"B","name_ar":"ب"})"},
      {"patch always names the Arabic name", PatchRecipeBaseRequest{.is_active = true, .name = "B"}.to_json(),
       R"({"is_active":true,"name":"B","name_ar":null})"},
      {"replace with no lines", PutRecipeBaseLinesRequest{}.to_json(), R"({"lines":[]})"},
  });
}

// ---- Packaging rules ---------------------------------------------------------------------------

const std::string kRule =
    R"({"created_at":"2025-03-01T08:00:00.000Z","id":"pr1","is_active":true,"lines":[{"ingredient_id":"cup",)"
    R"("ingredient_name":"Cup 12oz","quantity":"1.000","sort":0,"unit":"pcs","usable_quantity":"1.000"}],)"
    R"("match_size_label":"L","name":"Large cups","org_id":"o1","sort":2,"updated_at":"2025-03-01T08:00:00.000Z"})";

TEST_F(MenuClients, PackagingRuleOperations) {
  const PackagingRuleLineInput cup{.ingredient_id = "cup", .quantity = 1, .unit = "pcs"};
  check_operations(
      *transport, api,
      {
          {"list", "[" + kRule + "]", [](auto& a) { await(a.menu().list_rules()); },
           {"GET", "/packaging-rules", "", ""}, Result::list, "list_rules"},
          {"create matching anything", kRule,
           [](auto& a) {
             // All three match keys are listed and so go out as null. The lines are not set, yet
             // they appear as `[]`, because lists are written even when empty.
             await(a.menu().create_rule(
                 {.is_active = true,
                  .name = "All",
                  .explicit_nulls = {"match_category_id", "match_item_id", "match_size_label"}}));
           },
           {"POST", "/packaging-rules", "",
            R"({"is_active":true,"lines":[],"match_category_id":null,"match_item_id":null,"match_size_label":null,)"
            R"("name":"All"})"},
           Result::record, "create_rule"},
          {"rename keeps the flag and the lines", kRule,
           [&](auto& a) {
             // `match_category_id` and `match_item_id` are neither set nor listed, so the body has
             // no key for them. This differs from the base patch, which writes its unset Arabic
             // name as null. The delete row below also shows that an answer body of `{}` is
             // accepted where no result is expected.
             await(a.menu().patch_rule({.is_active = false, .lines = {cup}, .match_size_label = "L", .name = "Big"},
                                       "pr1"));
           },
           {"PATCH", "/packaging-rules/pr1", "",
            R"({"is_active":false,"lines":[{"ingredient_id":"cup","quantity":1.0,"unit":"pcs"}],)"
            R"("match_size_label":"L","name":"Big"})"},
           Result::record, "patch_rule"},
          {"delete", "{}", [](auto& a) { await(a.menu().delete_rule("pr1")); },
           {"DELETE", "/packaging-rules/pr1", "", ""}, Result::none, ""},
          {"apply", R"({"catalog_revision":4,"sizes_changed":3,"sizes_seen":40,"sizes_with_manual_packaging":1,)"
                    R"("sizes_with_rule":12})",
           [](auto& a) { await(a.menu().apply_rules()); }, {"POST", "/packaging-rules/apply", "", ""},
           Result::record, "apply_rules"},
      });
}

// `with` edits one key of a JSON text: given a text it puts that value in, and given `nullptr` it
// removes the key. The tests below rely on it to derive a broken or shortened record from a good
// one.
TEST_F(MenuClients, PackagingRuleAnswers) {
  const auto rule = PackagingRuleOut::from_json(parse(kRule));
  EXPECT_EQ(rule.lines.at(0).quantity, "1.000");
  EXPECT_FALSE(rule.match_category_id.has_value());
  // The output is compared with the constant itself, not with a parsed copy. `kRule` must
  // therefore keep the writer's key order and have no spaces between its tokens, or this fails
  // although the record is read correctly.
  EXPECT_EQ(text_of(rule.to_json()), kRule);
  EXPECT_TRUE(PackagingRuleOut::from_json(parse(with(kRule, "lines", nullptr))).lines.empty());
  // A required count that is missing is reported like one of the wrong type, as "an integer"
  // expected at that field. It is not read as 0.
  check_decode_failures(
      *transport, api,
      {{"line quantity as a number",
        "[" + with(kRule, "lines", R"([{"ingredient_id":"cup","ingredient_name":"Cup","quantity":1,"sort":0,)"
                                   R"("unit":"pcs","usable_quantity":"1.000"}])") + "]",
        [](auto& a) { await(a.menu().list_rules()); }, "PackagingRuleLineOut.quantity", "a string"},
       {"a count missing", R"({"catalog_revision":4,"sizes_changed":3,"sizes_seen":40,"sizes_with_rule":1})",
        [](auto& a) { await(a.menu().apply_rules()); }, "ApplyPackagingRulesResult.sizes_with_manual_packaging",
        "an integer"}});
}

// ---- Combos ------------------------------------------------------------------------------------

const std::string kEconomics =
    R"({"cost_default":3100,"cost_max":null,"list_default":12000,"list_max":15000,"list_min":11000,)"
    R"("margin_default":"0.6125","price":8000,"saving_default":4000,"warnings":[{"code":"NO_SAVING"},)"
    R"({"code":"MENU_CHANGED","vars":{"menu_item_id":"m9"}}]})";
// `kEconomics` is copied into the middle of this text, so it has to be defined first. A combo read
// from this text thus carries the same economics that the economics call answers on its own.
const std::string kCombo =
    R"({"available_now":true,"created_at":"2025-03-01T08:00:00.000Z","description_translations":{},"economics":)" +
    kEconomics +
    R"(,"id":"cb1","is_active":true,"is_fixed":false,"kind":"combo","name":"Breakfast","name_translations":{},)"
    R"("price":8000,"slots":[{"choices":[{"id":"ch1","menu_item_id":"m1","size_surcharges":[],"sort":0,)"
    R"("surcharge":0}],"id":"sl1","max":1,"min":1,"name":"Drink","name_translations":{},"sort":0}],)"
    R"("updated_at":"2025-03-01T08:00:00.000Z","windows":[]})";
// A list row is a smaller record than a combo: it has counts of slots, warnings and windows where
// the full record has the lists themselves.
const std::string kComboRow =
    R"({"available_now":false,"id":"cb1","is_active":true,"is_fixed":true,"name":"Breakfast",)"
    R"("name_translations":{"ar":"فطور"},"price":8000,"slot_count":2,"warning_count":1,"window_count":0})";

TEST_F(MenuClients, ComboOperations) {
  // Create and replace send this same record, and both rows expect the one `written` text, so the
  // two operations cannot drift apart in what they write. Both translation fields are set to empty
  // objects and appear as `{}`, while `category_id` and `description` have no value and appear as
  // null.
  const ComboWrite write{.description_translations = Json::object(),
                         .is_active = true,
                         .name = "Breakfast",
                         .name_translations = Json::object(),
                         .price = 8000,
                         .explicit_nulls = {"category_id", "description"}};
  const std::string written =
      R"({"category_id":null,"description":null,"description_translations":{},"is_active":true,"name":"Breakfast",)"
      R"("name_translations":{},"price":8000,"slots":[],"windows":[]})";
  const std::string page =
      R"({"data":[)" + kComboRow + R"(],"page":1,"per_page":25,"total":1,"total_pages":1})";
  // `per_page` is the first argument but the last query key, because the order of the query is
  // fixed by the client and not by the call. Filters that are not passed leave no key, while
  // `is_active` passed as false is sent. The expected query shows the space in "bre ak" as it is,
  // whereas expected paths are in escaped form, so "cb/1" becomes `cb%2F1`.
  check_operations(
      *transport, api,
      {
          {"list, page size only", page, [](auto& a) { await(a.menu().list_combos(25)); },
           {"GET", "/combos", "per_page=25", ""}, Result::record, "list_combos"},
          {"list, everything", page,
           [](auto& a) { await(a.menu().list_combos(200, "bre ak", "c1", false, 3)); },
           {"GET", "/combos", "q=bre ak&category_id=c1&is_active=false&page=3&per_page=200", ""}, Result::record,
           "list_combos"},
          {"get", kCombo, [](auto& a) { await(a.menu().get_combo("cb/1")); }, {"GET", "/combos/cb%2F1", "", ""},
           Result::record, "get_combo"},
          {"create", kCombo, [&](auto& a) { await(a.menu().create_combo(write)); },
           {"POST", "/combos", "", written}, Result::record, "create_combo"},
          {"replace", kCombo, [&](auto& a) { await(a.menu().update_combo(write, "cb1")); },
           {"PUT", "/combos/cb1", "", written}, Result::record, "update_combo"},
          {"economics of an unsaved combo", kEconomics,
           [](auto& a) {
             // Only fields that are set appear, apart from `slots`, which is written as an empty
             // list. There is no `windows` key, though `ComboWrite` writes one when empty.
             // `branch_id` comes after all the others, outside the alphabetical order of the rest.
             await(a.menu().combo_economics({.name = "Draft", .price = 5000, .branch_id = "b1"}));
           },
           {"POST", "/combos/economics", "", R"({"name":"Draft","price":5000,"slots":[],"branch_id":"b1"})"},
           Result::record, "combo_economics"},
      });
}

TEST_F(MenuClients, ComboAnswers) {
  const Combo combo = Combo::from_json(parse(kCombo));
  EXPECT_EQ(combo.economics.cost_default, 3100);
  EXPECT_FALSE(combo.economics.cost_max.has_value());  // null: a choice has no cost; the rest stands
  EXPECT_EQ(combo.economics.margin_default, "0.6125");
  ASSERT_EQ(combo.economics.warnings.size(), 2u);
  EXPECT_FALSE(combo.economics.warnings[0].vars.has_value());
  // A warning without `vars` must not gain a null or empty one when written. The second warning
  // has them and keeps them.
  EXPECT_EQ(text_of(combo.economics.warnings[0].to_json()), R"({"code":"NO_SAVING"})");
  EXPECT_EQ(text_of(combo.economics.warnings[1].to_json()), R"({"code":"MENU_CHANGED","vars":{"menu_item_id":"m9"}})");
  EXPECT_EQ(combo.slots_.at(0).choices.at(0).menu_item_id, "m1");
  // The combo writes every key it read, the slots by their own writer (the native price rule reads this text).
  EXPECT_EQ(text_of(combo.to_json()), with(with(kCombo, "economics", with(kEconomics, "cost_max", nullptr).c_str()),
                                           "slots",
                                           R"([{"choices":[{"id":"ch1","menu_item_id":"m1","size_surcharges":[],)"
                                           R"("sort":0,"surcharge":0}],"id":"sl1","max":1,"min":1,"name":"Drink",)"
                                           R"("name_translations":{},"sort":0}])"));
  // Null and missing economics give the same path and the same expected type. The bad page row
  // lacks only its price, and the failure names the row's record, `ComboSummary`, not the page.
  check_decode_failures(
      *transport, api,
      {{"economics null", with(kCombo, "economics", "null"), [](auto& a) { await(a.menu().get_combo("cb1")); },
        "Combo.economics", "an object"},
       {"economics missing", with(kCombo, "economics", nullptr), [](auto& a) { await(a.menu().get_combo("cb1")); },
        "Combo.economics", "an object"},
       {"a warning that is not an object", with(kEconomics, "warnings", "[1]"),
        [](auto& a) { await(a.menu().combo_economics({.name = "x", .price = 1})); }, "ComboEconomics.warnings[]",
        "an object"},
       {"a page row without its price",
        R"({"data":[)" + with(kComboRow, "price", nullptr) + R"(],"page":1,"per_page":25,"total":1,"total_pages":1})",
        [](auto& a) { await(a.menu().list_combos(25)); }, "ComboSummary.price", "an integer"}});
}

TEST_F(MenuClients, ComboRequestsWrite) {
  ComboChoiceWrite item_choice{.menu_item_id = "m1", .surcharge = 500};
  // The text is taken before `explicit_nulls` is changed, so the first two rows below show one and
  // the same choice without and with its category named. Taking it later would give the null in
  // both.
  const std::string plain = text_of(item_choice.to_json());
  item_choice.explicit_nulls = {"category_id"};
  check_written({
      {"choice of an item", parse(plain), R"({"menu_item_id":"m1","surcharge":500})"},
      {"choice of an item, category cleared", item_choice.to_json(),
       R"({"category_id":null,"menu_item_id":"m1","surcharge":500})"},
      {"slot with its default cleared",
       ComboSlotWrite{.max = 2, .min = 1, .name = "Side", .explicit_nulls = {"default_item_id", "default_size_label"}}
           .to_json(),
       R"({"choices":[],"default_item_id":null,"default_size_label":null,"max":2,"min":1,"name":"Side"})"},
  });
  // A request read from its own text writes that text again, branch_id still last.
  const std::string request =
      R"({"category_id":"c1","description_translations":{"ar":"وصف"},"is_active":true,"name":"Lunch",)"
      R"("name_translations":{},"price":9000,"slots":[{"choices":[{"category_id":"c2","included_size_label":"M",)"
      R"("size_surcharges":[{"size_label":"L","surcharge":300}],"sort":0}],"id":"sl1","max":1,"min":1,)"
      R"("name":"Main","sort":0}],"windows":[{"branch_id":"b1","weekdays":31}],"branch_id":"b1"})";
  // The text must already be in the writer's order, with `branch_id` at the end, as it is compared
  // character by character. It fills the nested slots, choices, surcharges and windows, so a field
  // lost by a reader or writer at any of these levels shows up here.
  EXPECT_EQ(text_of(ComboEconomicsRequest::from_json(parse(request)).to_json()), request);
  // Keys written as null read back as no value and are left out the second time.
  const auto reread = ComboEconomicsRequest::from_json(parse(with(request, "category_id", "null")));
  EXPECT_FALSE(reread.category_id.has_value());
  // Reading a null does not add the key to `explicit_nulls`. A caller who reads a request, changes
  // it and sends it on has to list again the keys that should go out as null.
  EXPECT_EQ(reread.to_json().find("category_id"), nullptr);
}

// ---- Deals -------------------------------------------------------------------------------------

const std::string kDeal =
    R"({"branch_overrides":[{"branch_id":"b1","is_active":false}],"created_at":"2025-03-01T08:00:00.000Z",)"
    R"("get_percent":50,"get_qty":1,"id":"d1","is_active":true,"kind":"buy_get","name":"Second half price",)"
    R"("name_translations":{},"pool":[{"category_id":"c1"}],"qty":1,"reward_pool":[],"sort":0,)"
    R"("updated_at":"2025-03-01T08:00:00.000Z","windows":[]})";

TEST_F(MenuClients, DealOperations) {
  // The keys in `explicit_nulls` are listed as `get_qty`, `get_percent` but written the other way
  // round, so the order of the list has no effect on the body. The body has no branch overrides
  // either, although the record read back does; those are changed by `put_deal_branch` and
  // `delete_deal_branch`.
  const DealWrite two_for{.is_active = true,
                          .kind = "n_for_price",
                          .name = "2 for 90",
                          .name_translations = Json::object(),
                          .pool = {{.menu_item_id = "m1", .size_label = "M"}},
                          .price = 9000,
                          .qty = 2,
                          .sort = 1,
                          .explicit_nulls = {"get_qty", "get_percent"}};
  const std::string written =
      R"({"get_percent":null,"get_qty":null,"is_active":true,"kind":"n_for_price","name":"2 for 90",)"
      R"("name_translations":{},"pool":[{"menu_item_id":"m1","size_label":"M"}],"price":9000,"qty":2,)"
      R"("reward_pool":[],"sort":1,"windows":[]})";
  // Each id in a path is escaped by itself, so "b 1" becomes `b%201` while the slashes between the
  // segments stay. In calls with a body, the body comes first and the ids follow in path order,
  // deal before branch.
  check_operations(
      *transport, api,
      {
          {"list", "[" + kDeal + "]", [](auto& a) { await(a.menu().list_deals()); }, {"GET", "/deals", "", ""},
           Result::list, "list_deals"},
          {"create", kDeal, [&](auto& a) { await(a.menu().create_deal(two_for)); }, {"POST", "/deals", "", written},
           Result::record, "create_deal"},
          {"replace", kDeal, [&](auto& a) { await(a.menu().update_deal(two_for, "d1")); },
           {"PUT", "/deals/d1", "", written}, Result::record, "update_deal"},
          {"delete", "", [](auto& a) { await(a.menu().delete_deal("d1")); }, {"DELETE", "/deals/d1", "", ""},
           Result::none, ""},
          {"switch off at a branch", "",
           [](auto& a) { await(a.menu().put_deal_branch({.is_active = false}, "d1", "b 1")); },
           {"PUT", "/deals/d1/branches/b%201", "", R"({"is_active":false})"}, Result::none, ""},
          {"branch follows again", "", [](auto& a) { await(a.menu().delete_deal_branch("d1", "b1")); },
           {"DELETE", "/deals/d1/branches/b1", "", ""}, Result::none, ""},
      });
}

TEST_F(MenuClients, DealRecords) {
  const DealRule deal = DealRule::from_json(parse(kDeal));
  EXPECT_FALSE(deal.sell.has_value());
  EXPECT_FALSE(deal.price.has_value());
  // `sell` and `price` are absent from `kDeal` and must stay absent for the texts to match. The
  // empty `reward_pool` and `windows` are present and must be written as `[]`.
  EXPECT_EQ(text_of(deal.to_json()), kDeal);
  EXPECT_EQ(text_of(deal.branch_overrides.at(0).to_json()), R"({"branch_id":"b1","is_active":false})");
  // The innermost call changes the kind, the next adds a null `sell`, and the outer one removes
  // `reward_pool`. One read then covers three rules: a kind used nowhere else in these tests is
  // kept as plain text, a null `sell` counts as no value, and a missing reward pool is empty.
  const DealRule other = DealRule::from_json(parse(with(with(with(kDeal, "kind", R"("bundle")"), "sell", "null"),
                                                   "reward_pool", nullptr)));
  EXPECT_EQ(other.kind, "bundle");
  EXPECT_TRUE(other.reward_pool.empty());
  EXPECT_EQ(other.to_json().find("sell"), nullptr);
  const DealRule sold = DealRule::from_json(parse(with(kDeal, "sell", R"({"pos":true,"qr":false})")));
  EXPECT_EQ(text_of(*sold.to_json().find("sell")), R"({"pos":true,"qr":false})");
  // A quantity of 2.5 is refused, not rounded or cut to 2.
  check_decode_failures(*transport, api,
                        {{"qty with a fraction", "[" + with(kDeal, "qty", "2.5") + "]",
                          [](auto& a) { await(a.menu().list_deals()); }, "DealRule.qty", "an integer"}});
  // A pool entry writes only the key it was given. The second row leaves both pools unset and
  // still gets two empty arrays, so an empty reward pool is stated in the body and not left to be
  // inferred from a missing key.
  check_written({
      {"category entry", DealPoolEntry{.category_id = "c1"}.to_json(), R"({"category_id":"c1"})"},
      {"buy and get, rewards from the pool",
       DealWrite{.get_percent = 50, .get_qty = 1, .is_active = false, .kind = "buy_get", .name = "B",
                 .name_translations = Json::object(), .qty = 1, .sort = 0}
           .to_json(),
       R"({"get_percent":50,"get_qty":1,"is_active":false,"kind":"buy_get","name":"B","name_translations":{},)"
       R"("pool":[],"qty":1,"reward_pool":[],"sort":0,"windows":[]})"},
  });
}

// ---- Combo settings ----------------------------------------------------------------------------

TEST_F(MenuClients, ComboSettingsOperations) {
  // There is no `branch_overrides` key in this answer, and both operations that receive it still
  // read it as a record.
  const std::string settings = R"({"channels":{"delivery":false,"pos":true},"min_margin":"0.5500"})";
  check_operations(
      *transport, api,
      {
          {"get", settings, [](auto& a) { await(a.menu().get_settings()); }, {"GET", "/settings/combos", "", ""},
           Result::record, "get_settings"},
          {"put, minimum removed", settings,
           [](auto& a) {
             // Only `pos` is set, so the other channels have no key in the nested object. The
             // minimum margin is named and goes out as null; left unnamed, it would simply be
             // missing, as the last row of `ComboSettingsRecords` shows.
             await(a.menu().put_settings({.channels = {.pos = true}, .explicit_nulls = {"min_margin"}}));
           },
           {"PUT", "/settings/combos", "", R"({"channels":{"pos":true},"min_margin":null})"}, Result::record,
           "put_settings"},
          {"branch channels", "",
           [](auto& a) {
             // Each channel can be true, false, null or absent. Here `pos` is false and the other
             // three are null, so the body must keep the two apart: false is a setting, null is
             // the lack of one.
             await(a.menu().put_branch_channels({.pos = false, .explicit_nulls = {"delivery", "online", "qr"}},
                                                "b1"));
           },
           {"PUT", "/settings/combos/branches/b1", "",
            R"({"delivery":null,"online":null,"pos":false,"qr":null})"},
           Result::none, ""},
          {"branch follows again", "", [](auto& a) { await(a.menu().delete_branch_channels("b1")); },
           {"DELETE", "/settings/combos/branches/b1", "", ""}, Result::none, ""},
      });
}

TEST_F(MenuClients, ComboSettingsRecords) {
  // `channels` is the one key this text has, and it may be an empty object. The missing override
  // list reads as empty but is written as `[]`, so the output is longer than the input.
  const auto bare = ComboSettings::from_json(parse(R"({"channels":{}})"));
  EXPECT_TRUE(bare.branch_overrides.empty());
  EXPECT_FALSE(bare.min_margin.has_value());
  EXPECT_EQ(text_of(bare.to_json()), R"({"branch_overrides":[],"channels":{}})");
  const std::string with_branch =
      R"({"branch_overrides":[{"branch_id":"b1","effective":{"delivery":true,"online":true,"pos":false,"qr":true},)"
      R"("sell":{"pos":false}}],"channels":{"delivery":true},"min_margin":"0.4000"})";
  const auto read = ComboSettings::from_json(parse(with_branch));
  // Comparing the optional with false also proves that it holds a value, as an empty optional does
  // not equal false. The next check shows the other state: `sell` has no entry for `qr`, even
  // though `effective` for the same branch gives it as true.
  EXPECT_EQ(read.branch_overrides.at(0).sell.pos, false);
  EXPECT_FALSE(read.branch_overrides.at(0).sell.qr.has_value());
  EXPECT_EQ(text_of(read.to_json()), with_branch);
  // The override list may be missing but `channels` may not. The record is read directly here,
  // without a scripted answer, and still fails with the same kind of exception and path.
  EXPECT_EQ(detail(failure_of([] { ComboSettings::from_json(parse(R"({"branch_overrides":[]})")); }), "path"),
            "ComboSettings.channels");
  check_written({
      {"one channel, nothing named", ChannelOverride{.pos = false}.to_json(), R"({"pos":false})"},
      {"settings without a minimum", ComboSettingsWrite{.channels = {.qr = false}}.to_json(),
       R"({"channels":{"qr":false}})"},
  });
}

// ---- Discounts ---------------------------------------------------------------------------------

const std::string kDiscount =
    R"({"created_at":"2025-03-01T08:00:00.000Z","dtype":"percentage","id":"ds1","is_active":true,"name":"Staff",)"
    R"("name_translations":{"ar":"موظفين"},"org_id":"o1","updated_at":"2025-03-01T08:00:00.000Z","value":13,)"
    R"("value_rate":0.125})";

TEST_F(MenuClients, DiscountOperations) {
  // A discount's value is a floating-point number in requests, whatever the type: 0.125 for the
  // percentage and 1050.0 for the fixed amount. The C++ field is `value_`, while the JSON key is
  // `value`. An update that sets only `is_active` sends only that key, so the false must not be
  // taken for an unset field.
  check_operations(
      *transport, api,
      {
          {"list", "[" + kDiscount + "]", [](auto& a) { await(a.discounts().list_discounts("o1")); },
           {"GET", "/discounts", "org_id=o1", ""}, Result::list, "list_discounts"},
          {"create 12.5 %", kDiscount,
           [](auto& a) {
             await(a.discounts().create_discount(
                 {.dtype = "percentage", .is_active = true, .name = "Staff", .org_id = "o1", .value_ = 0.125}));
           },
           {"POST", "/discounts", "",
            R"({"dtype":"percentage","is_active":true,"name":"Staff","org_id":"o1","value":0.125})"},
           Result::record, "create_discount"},
          {"switch off", kDiscount,
           [](auto& a) { await(a.discounts().update_discount({.is_active = false}, "ds1")); },
           {"PATCH", "/discounts/ds1", "", R"({"is_active":false})"}, Result::record, "update_discount"},
          {"fixed amount", kDiscount,
           [](auto& a) {
             await(a.discounts().update_discount(
                 {.dtype = "fixed", .is_active = true, .name = "Ten fifty", .value_ = 1050}, "ds1"));
           },
           {"PATCH", "/discounts/ds1", "", R"({"dtype":"fixed","is_active":true,"name":"Ten fifty","value":1050.0})"},
           Result::record, "update_discount"},
          {"delete", "", [](auto& a) { await(a.discounts().delete_discount("ds1")); },
           {"DELETE", "/discounts/ds1", "", ""}, Result::none, ""},
      });
}

TEST_F(MenuClients, DiscountRecords) {
  const Discount read = Discount::from_json(parse(kDiscount));
  // The answer has the value twice. `value_rate` is the exact fraction, 0.125, while `value` is a
  // whole number: 0.125 times 100 is 12.5, which appears as 13. Code that needs the precise
  // percentage has to use the rate, since 13 cannot be turned back into 12.5.
  EXPECT_EQ(read.value_, 13);
  EXPECT_EQ(read.value_rate, 0.125);
  EXPECT_EQ(text_of(read.to_json()), kDiscount);
  // The inner call removes the rate and the outer one changes the type. A missing rate reads as no
  // value, not as zero, and an unfamiliar type is kept as text instead of failing.
  const Discount whole = Discount::from_json(parse(with(with(kDiscount, "value_rate", nullptr), "dtype", R"("bogo")")));
  EXPECT_FALSE(whole.value_rate.has_value());
  EXPECT_EQ(whole.dtype, "bogo");
  // In an answer `value` must be an integer, so 12.5 is refused here although requests may send
  // fractions. The translations must be an object; an empty array does not pass for an empty one.
  check_decode_failures(*transport, api,
                        {{"a value with a fraction", "[" + with(kDiscount, "value", "12.5") + "]",
                          [](auto& a) { await(a.discounts().list_discounts("o1")); }, "Discount.value", "an integer"},
                         {"no translations", "[" + with(kDiscount, "name_translations", "[]") + "]",
                          [](auto& a) { await(a.discounts().list_discounts("o1")); }, "Discount.name_translations",
                          "an object"}});
  // Nothing beyond the five fields that were set is written: the unset translations leave no key,
  // not even an empty object. The whole amount 500 still comes out as `500.0`.
  check_written({
      {"create without an Arabic name",
       CreateDiscountRequest{.dtype = "fixed", .is_active = true, .name = "X", .org_id = "o1", .value_ = 500}.to_json(),
       R"({"dtype":"fixed","is_active":true,"name":"X","org_id":"o1","value":500.0})"},
  });
}

}  // namespace
}  // namespace palvo::api
