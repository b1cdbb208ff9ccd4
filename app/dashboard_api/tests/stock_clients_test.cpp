// The inventory client against a scripted transport: the ingredient catalogue and
// its categories. What each operation sends, how answers read, how requests write.

#include "client_cases.h"
#include "palvo/api/dashboard_api.h"
#include "palvo/api/inventory_api.h"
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

struct StockClients : ::testing::Test {
  std::shared_ptr<palvo::app::testing::ScriptedTransport> transport =
      std::make_shared<palvo::app::testing::ScriptedTransport>();
  DashboardApi api{transport};
};

struct Written {
  const char* name;
  Json json;
  const char* want;
};

void check_written(const std::vector<Written>& cases) {
  for (const auto& c : cases) EXPECT_EQ(text_of(c.json), c.want) << c.name;
}

// The text of `json` with the value of `key` replaced by `value` (JSON text, or
// nullptr to leave the key out).
std::string with(const std::string& json, const char* key, const char* value) {
  const Json in = parse(json);
  Json out = Json::object();
  for (const auto& [k, v] : in.members()) {
    if (k != key) out.add(k, v);
    else if (value != nullptr) out.add(k, parse(value));
  }
  if (value != nullptr && in.find(key) == nullptr) out.add(key, parse(value));
  return text_of(out);
}

// ---- Ingredient catalogue ----------------------------------------------------------------------

const std::string kIngredient =
    R"({"category_id":"c1","category_name":"Dairy","category_slug":"milk","cost_per_unit":12.75,)"
    R"("created_at":"2025-03-01T08:00:00.000Z","id":"i1","is_active":true,"name":"Milk","org_id":"o1",)"
    R"("unit":"ml","updated_at":"2025-03-01T08:00:00.000Z"})";
const std::string kCategory =
    R"({"created_at":"2025-03-01T08:00:00.000Z","id":"c1","ingredient_count":3,"is_packaging":false,"name":"Dairy",)"
    R"("org_id":"o1","slug":"milk","sort_order":1,"updated_at":"2025-03-01T08:00:00.000Z"})";

TEST_F(StockClients, CatalogueOperations) {
  check_operations(
      *transport, api,
      {
          {"list", "[" + kIngredient + "]", [](auto& a) { await(a.inventory().list_catalog("o1")); },
           {"GET", "/inventory/orgs/o1/catalog", "", ""}, Result::list, "list_catalog"},
          {"create", kIngredient,
           [](auto& a) {
             await(a.inventory().create_catalog_item(
                 {.category_id = "c1", .cost_per_unit = 12.75, .name = "Milk", .unit = "ml"}, "o1"));
           },
           {"POST", "/inventory/orgs/o1/catalog", "",
            R"({"category_id":"c1","cost_per_unit":12.75,"name":"Milk","unit":"ml"})"},
           Result::record, "create_catalog_item"},
          {"update", kIngredient,
           [](auto& a) {
             await(a.inventory().update_catalog_item({.pack_size = 1000, .pack_unit = "carton"}, "o/1", "i 1"));
           },
           {"PATCH", "/inventory/orgs/o%2F1/catalog/i%201", "", R"({"pack_size":1000.0,"pack_unit":"carton"})"},
           Result::record, "update_catalog_item"},
          {"categories", "[" + kCategory + "]", [](auto& a) { await(a.inventory().list_ingredient_categories("o1")); },
           {"GET", "/inventory/orgs/o1/categories", "", ""}, Result::list, "list_ingredient_categories"},
          {"create category", kCategory,
           [](auto& a) { await(a.inventory().create_ingredient_category({.name = "Dairy"}, "o1")); },
           {"POST", "/inventory/orgs/o1/categories", "", R"({"name":"Dairy"})"}, Result::record,
           "create_ingredient_category"},
          {"rename category", kCategory,
           [](auto& a) { await(a.inventory().update_ingredient_category({.name = "Milk"}, "o1", "c1")); },
           {"PATCH", "/inventory/orgs/o1/categories/c1", "", R"({"name":"Milk"})"}, Result::record,
           "update_ingredient_category"},
          {"delete empty category", "", [](auto& a) { await(a.inventory().delete_ingredient_category("c1", "o1")); },
           {"DELETE", "/inventory/orgs/o1/categories/c1", "", ""}, Result::none, ""},
          {"delete category, ingredients move", "",
           [](auto& a) { await(a.inventory().delete_ingredient_category("c1", "o1", "c 2")); },
           {"DELETE", "/inventory/orgs/o1/categories/c1", "reassign_to=c 2", ""}, Result::none, ""},
      });
}

TEST_F(StockClients, CatalogueAnswersRead) {
  // A whole-number cost reads as the number; a null cost is no cost and is not written back.
  const auto whole = OrgIngredient::from_json(parse(with(kIngredient, "cost_per_unit", "1250")));
  EXPECT_EQ(whole.cost_per_unit, 1250.0);
  const auto none = OrgIngredient::from_json(parse(with(kIngredient, "cost_per_unit", "null")));
  EXPECT_FALSE(none.cost_per_unit.has_value());
  EXPECT_EQ(none.to_json().find("cost_per_unit"), nullptr);
  // What the service sent is what the record writes back.
  EXPECT_EQ(text_of(OrgIngredient::from_json(parse(kIngredient)).to_json()), kIngredient);
  EXPECT_EQ(text_of(IngredientCategory::from_json(parse(kCategory)).to_json()), kCategory);
  EXPECT_EQ(IngredientCategory::from_json(parse(with(kCategory, "sort_order", "3.0"))).sort_order, 3);

  struct Bad {
    const char* name;
    std::string answer;
    bool category;
    const char* path;
    const char* expected;
  };
  const std::vector<Bad> cases = {
      {"no category code", with(kIngredient, "category_slug", nullptr), false, "OrgIngredient.category_slug",
       "a string"},
      {"active flag as text", with(kIngredient, "is_active", R"("true")"), false, "OrgIngredient.is_active",
       "true or false"},
      {"unit null", with(kIngredient, "unit", "null"), false, "OrgIngredient.unit", "a string"},
      {"cost as text", with(kIngredient, "cost_per_unit", R"("12.5")"), false, "OrgIngredient.cost_per_unit",
       "a number"},
      {"position with a fraction", with(kCategory, "sort_order", "2.5"), true, "IngredientCategory.sort_order",
       "an integer"},
      {"count missing", with(kCategory, "ingredient_count", nullptr), true, "IngredientCategory.ingredient_count",
       "an integer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    transport->answer(200, "[" + c.answer + "]");
    const ApiException e = failure_of([&] {
      if (c.category) await(api.inventory().list_ingredient_categories("o1"));
      else await(api.inventory().list_catalog("o1"));
    });
    EXPECT_EQ(e.code(), "decode");
    EXPECT_EQ(detail(e, "path"), c.path);
    EXPECT_EQ(detail(e, "expected"), c.expected);
  }
  // One bad ingredient fails the whole list.
  transport->answer(200, "[" + kIngredient + "," + with(kIngredient, "id", "7") + "]");
  EXPECT_EQ(detail(failure_of([&] { await(api.inventory().list_catalog("o1")); }), "path"), "OrgIngredient.id");
}

TEST_F(StockClients, CatalogueRequestsWrite) {
  check_written({
      {"create, name and unit", CreateCatalogItemRequest{.name = "Cups", .unit = "pcs"}.to_json(),
       R"({"name":"Cups","unit":"pcs"})"},
      {"create, no cost named",
       CreateCatalogItemRequest{.name = "Cups", .unit = "pcs", .explicit_nulls = {"cost_per_unit"}}.to_json(),
       R"({"cost_per_unit":null,"name":"Cups","unit":"pcs"})"},
      {"update, nothing", UpdateCatalogItemRequest{}.to_json(), "{}"},
      {"update, description cleared", UpdateCatalogItemRequest{.explicit_nulls = {"description"}}.to_json(),
       R"({"description":null})"},
      {"update, yield and supplier cleared",
       UpdateCatalogItemRequest{.yield_pct = 92.5, .explicit_nulls = {"supplier_id", "yield_pct"}}.to_json(),
       R"({"supplier_id":null,"yield_pct":92.5})"},
      {"create category, name only", CreateIngredientCategoryRequest{.name = "Cups"}.to_json(), R"({"name":"Cups"})"},
      {"packaging switch off", UpdateIngredientCategoryRequest{.is_packaging = false}.to_json(),
       R"({"is_packaging":false})"},
  });
}

}  // namespace
}  // namespace palvo::api
