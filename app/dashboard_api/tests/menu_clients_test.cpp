// The menu client's recipe bases against a scripted transport: what each
// operation sends, how its answers read, and how its request records write.

#include "client_cases.h"
#include "palvo/api/dashboard_api.h"
#include "palvo/api/menu_api.h"
#include "palvo/testing/app/fakes.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace palvo::api {
namespace {

using testing::await;
using testing::check_operations;
using testing::detail;
using testing::failure_of;
using testing::OperationCase;
using testing::parse;
using testing::Result;
using testing::text_of;

struct MenuClients : ::testing::Test {
  std::shared_ptr<palvo::app::testing::ScriptedTransport> transport =
      std::make_shared<palvo::app::testing::ScriptedTransport>();
  DashboardApi api{transport};
};

// A request record's JSON, and the exact text it must write.
struct Written {
  const char* name;
  Json json;
  const char* want;
};

void check_written(const std::vector<Written>& cases) {
  for (const auto& c : cases) EXPECT_EQ(text_of(c.json), c.want) << c.name;
}

// ---- Recipe bases ------------------------------------------------------------------------------

constexpr const char* kBaseLine =
    R"({"id":"l1","ingredient_id":"i1","ingredient_name":"Milk","quantity":"180.000","size_label":"M","sort":0,)"
    R"("unit":"ml","usable_quantity":"171.000"})";

std::string base_with(const std::string& lines) {
  return R"({"created_at":"2025-03-01T08:00:00.000Z","id":"rb1","is_active":true,"item_count":2,)" + lines +
         R"("name":"Latte base","org_id":"o1","size_count":5,"updated_at":"2025-03-01T09:00:00.000Z"})";
}
const std::string kBase = base_with(std::string(R"("lines":[)") + kBaseLine + "],");
const std::string kSaveResult = R"({"base":)" + kBase + R"(,"catalog_revision":9,"sizes_changed":4})";

TEST_F(MenuClients, RecipeBaseOperations) {
  const RecipeBaseLineInput milk{.ingredient_id = "i1", .quantity = 180, .unit = "ml"};
  check_operations(
      *transport, api,
      {
          {"list", "[" + kBase + "]", [](auto& a) { await(a.menu().list_bases()); },
           {"GET", "/recipe-bases", "", ""}, Result::list, "list_bases"},
          {"create with its lines", kBase,
           [&](auto& a) {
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

TEST_F(MenuClients, RecipeBaseAnswersRead) {
  transport->answer(200, kSaveResult);
  const RecipeBaseSaveResult saved = await(api.menu().put_base_lines({}, "rb1"));
  EXPECT_EQ(saved.sizes_changed, 4);
  EXPECT_EQ(saved.catalog_revision, 9);
  ASSERT_EQ(saved.base.lines.size(), 1u);
  EXPECT_EQ(saved.base.lines[0].quantity, "180.000");
  EXPECT_EQ(saved.base.lines[0].usable_quantity, "171.000");
  EXPECT_EQ(saved.base.lines[0].size_label, "M");
  EXPECT_FALSE(saved.base.name_ar.has_value());
  // Read back, the base writes what it read: no Arabic name key, times in UTC with milliseconds.
  EXPECT_EQ(text_of(saved.base.to_json()), text_of(parse(kBase)));

  // A base without lines has none; a line of every size has no size label and writes none.
  transport->answer(200, "[" + base_with("") + "]");
  EXPECT_TRUE(await(api.menu().list_bases()).at(0).lines.empty());
  std::string every_size = kBaseLine;
  every_size.replace(every_size.find(R"("M")"), 3, "null");
  const auto line = RecipeBaseLineOut::from_json(parse(every_size));
  EXPECT_FALSE(line.size_label.has_value());
  EXPECT_EQ(line.to_json().find("size_label"), nullptr);

  transport->answer(200, R"({"base_id":"rb1","item_count":1,"size_count":1,"sizes":[{"menu_item_id":"m1",)"
                         R"("menu_item_name":"Latte","size_id":"s1","size_label":"M"}]})");
  const RecipeBaseUsage usage = await(api.menu().get_base_usage("rb1"));
  ASSERT_EQ(usage.sizes.size(), 1u);
  EXPECT_EQ(usage.sizes[0].menu_item_name, "Latte");
}

TEST_F(MenuClients, RecipeBaseQuantitiesAreDecimalTexts) {
  struct Case {
    const char* name;
    std::string answer;
    const char* path;
    const char* expected;
  };
  std::string numeric = kBase;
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    transport->answer(200, c.answer);
    const ApiException e = failure_of([&] { await(api.menu().list_bases()); });
    EXPECT_EQ(e.code(), "decode");
    EXPECT_EQ(detail(e, "path"), c.path);
    EXPECT_EQ(detail(e, "expected"), c.expected);
    EXPECT_EQ(detail(e, "operation"), "list_bases");
  }
  transport->answer(200, no_result_base);
  EXPECT_EQ(detail(failure_of([&] { await(api.menu().patch_base({.name = "x"}, "rb1")); }), "path"),
            "RecipeBaseSaveResult.base");
}

TEST_F(MenuClients, RecipeBaseRequestsWrite) {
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

}  // namespace
}  // namespace palvo::api
