// The menu, uploads, costing and recipes clients against a scripted transport:
// what each operation sends, and how the catalogue records read and write.

#include "palvo/api/costing_api.h"
#include "palvo/api/dashboard_api.h"
#include "palvo/api/menu_api.h"
#include "palvo/api/recipes_api.h"
#include "palvo/api/uploads_api.h"
#include "palvo/testing/app/fakes.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <functional>

namespace palvo::api {
namespace {

using testing::await;
using testing::detail;
using testing::failure_of;
using testing::parse;
using testing::text_of;

// An item without category, image or any list. Tests derive variants by inserting keys right after
// the opening brace or by replacing the first "4500", which is the base price, so both must stay
// where they are.
constexpr const char* kItem =
    R"({"base_price":4500,"created_at":"2025-03-01T08:00:00.000Z","description_translations":{},"id":"m1",)"
    R"("is_active":true,"name":"Latte","name_translations":{"ar":"لاتيه"},"org_id":"o1",)"
    R"("updated_at":"2025-03-01T08:00:00.000Z"})";
// created_at has to remain the first key: a later test replaces 24 characters from offset 15,
// which is exactly its timestamp.
constexpr const char* kCatalogueCategory =
    R"({"created_at":"2025-03-01T08:00:00.000Z","display_order":1,"id":"c1","is_active":true,"name":"Hot",)"
    R"("name_translations":{},"org_id":"o1","updated_at":"2025-03-01T08:00:00.000Z"})";
// name_translations is a bare string on purpose, to show that the reader passes it through
// unchecked. The size has no recipe, and its "price":4500 marks the place where a later test
// inserts one.
constexpr const char* kStudio =
    R"({"availability":{"branches":[],"org_active":true},"catalog_revision":3,"id":"m2","is_active":false,)"
    R"("modifier_groups":[],"name":"Latte copy","name_translations":"raw","options":[],"org_id":"o1",)"
    R"("recipe_steps":[],"sizes":[{"cost_incomplete":false,"id":"s1","is_active":true,"label":"one_size",)"
    R"("price":4500,"sort":0}]})";
// Carries neither a branch id nor a price, so it also shows that the reader accepts an override
// without them.
constexpr const char* kOverride = R"({"id":"p1","scope":"branch","target_id":"s1","target_type":"menu_item_size"})";

// A request flattened to four strings, so that expected and actual requests can be compared field
// by field with readable output.
struct CatalogueSent {
  std::string method;
  std::string path;
  std::string query;
  std::string body;
};

// Query pairs are joined in the order the client stored them, without escaping, so the expected
// strings fix that order too. Only the first value of a key is shown. A request without a body
// gives an empty string, which lets the GET rows prove that none was attached.
CatalogueSent catalogue_sent_of(const ApiRequest& r) {
  CatalogueSent s{r.method, r.path, "", r.body ? text_of(*r.body) : ""};
  for (const auto& [k, v] : r.query) {
    if (!s.query.empty()) s.query += "&";
    s.query += k + "=" + v.at(0);
  }
  return s;
}

// A fresh fixture is built for each test, so no scripted answer or recorded request carries over.
// The transport is declared before the client because members are initialised in declaration order
// and the client is given the transport.
struct CatalogueClients : ::testing::Test {
  std::shared_ptr<palvo::app::testing::ScriptedTransport> transport =
      std::make_shared<palvo::app::testing::ScriptedTransport>();
  DashboardApi api{transport};
};

// One row of the request table: the scripted answer, the call to make and the request it should
// produce. The answer must suit the operation's decoder, since a decode failure would leave the
// call as an exception.
struct RequestCase {
  const char* name;
  std::string answer;
  std::function<void(DashboardApi&)> call;
  CatalogueSent want;
};

// Drives the clients through one table. Most rows differ in path and query; the ones with bodies
// show which keys are left out, which are sent as null and that keys are written in alphabetical
// order.
TEST_F(CatalogueClients, EachOperationSendsItsRequest) {
  // Wraps a row in a paged answer. An empty row gives an empty data list while total stays 1,
  // which the client accepts without comparing the two.
  auto page = [](const char* row) {
    return std::string(R"({"data":[)") + row + R"(],"page":1,"per_page":24,"total":1,"total_pages":1})";
  };
  // description is sent as null because explicit_nulls names it. category_id goes out as null too
  // without being named, so leaving it unset on creation is not the same as leaving it out.
  CreateMenuItemRequest create{.base_price = 4500, .name = "Latte", .org_id = "o1", .explicit_nulls = {"description"}};
  // Used for both the PUT and the DELETE row, which must send the same body. It takes the item off
  // sale at one branch and sends its price as null.
  PriceOverrideRequest off{.branch_id = "b1",
                           .is_available = false,
                           .scope = "branch",
                           .target_id = "s1",
                           .target_type = "menu_item_size",
                           .explicit_nulls = {"price"}};
  // Some lambdas capture the two requests above by reference, so those must outlive this table.
  // Rows answered with plain garbage or markup belong to operations that ignore the body; a
  // decoder there would make them throw.
  const std::vector<RequestCase> cases = {
      {"list items",
       "[]",
       [](auto& a) { await(a.menu().list_menu_items("o1")); },
       {"GET", "/menu-items", "org_id=o1", ""}},
      {"catalog minimal",
       page(kItem),
       [](auto& a) { await(a.menu().list_menu_catalog("o1", 24)); },
       {"GET", "/costing/catalog", "org_id=o1&per_page=24", ""}},
      {"catalog full",
       page(kItem),
       [](auto& a) { await(a.menu().list_menu_catalog("o1", 24, "c1", "lat", 2, false)); },
       {"GET", "/costing/catalog", "org_id=o1&category_id=c1&search=lat&page=2&per_page=24&has_recipe=false", ""}},
      {"get item",
       kItem,
       [](auto& a) { await(a.menu().get_menu_item("a b/c")); },
       {"GET", "/menu-items/a%20b%2Fc", "", ""}},
      {"create item",
       kItem,
       [&](auto& a) { await(a.menu().create_menu_item(create)); },
       {"POST", "/menu-items", "",
        R"({"base_price":4500,"category_id":null,"description":null,"name":"Latte","org_id":"o1"})"}},
      {"rename item",
       kItem,
       [](auto& a) { await(a.menu().update_menu_item({.name = "Mocha"}, "m1")); },
       {"PATCH", "/menu-items/m1", "", R"({"name":"Mocha"})"}},
      {"clear category",
       kItem,
       [](auto& a) {
         // Only the named keys are sent, as null. The name is neither set nor listed, so it is
         // absent and the request says nothing about it.
         await(a.menu().update_menu_item({.explicit_nulls = {"category_id", "image_url"}}, "m1"));
       },
       {"PATCH", "/menu-items/m1", "", R"({"category_id":null,"image_url":null})"}},
      {"delete item",
       "",
       [](auto& a) { await(a.menu().delete_menu_item("m1")); },
       {"DELETE", "/menu-items/m1", "", ""}},
      {"duplicate",
       kStudio,
       [](auto& a) { await(a.menu().duplicate_item("m1")); },
       {"POST", "/menu-items/m1/duplicate", "", ""}},
      {"list categories",
       "[]",
       [](auto& a) { await(a.menu().list_categories("o1")); },
       {"GET", "/categories", "org_id=o1", ""}},
      {"create category",
       kCatalogueCategory,
       [](auto& a) { await(a.menu().create_category({.name = "Hot", .org_id = "o1"})); },
       {"POST", "/categories", "", R"({"name":"Hot","org_id":"o1"})"}},
      {"deactivate category",
       kCatalogueCategory,
       [](auto& a) { await(a.menu().update_category({.is_active = false}, "c1")); },
       {"PATCH", "/categories/c1", "", R"({"is_active":false})"}},
      {"delete category",
       "not json",
       [](auto& a) { await(a.menu().delete_category("c1")); },
       {"DELETE", "/categories/c1", "", ""}},
      {"reorder",
       std::string("[") + kCatalogueCategory + "]",
       [](auto& a) {
         // The ids keep the caller's order, c2 before c1, since that order is the message. Only
         // object keys are sorted.
         await(a.menu().reorder_categories({.ordered_ids = {"c2", "c1"}, .org_id = "o1"}));
       },
       {"PUT", "/categories/order", "", R"({"ordered_ids":["c2","c1"],"org_id":"o1"})"}},
      {"addon items",
       "[]",
       [](auto& a) { await(a.menu().list_addon_items("o1")); },
       {"GET", "/addon-items", "org_id=o1", ""}},
      {"addon catalog page 3",
       page(""),
       [](auto& a) { await(a.menu().list_addon_catalog("o1", 3)); },
       {"GET", "/addon-items/catalog", "org_id=o1&page=3&per_page=24", ""}},
      {"addon catalog empty search",
       R"({"data":[],"page":1,"per_page":24,"total":0,"total_pages":0})",
       [](auto& a) { await(a.menu().list_addon_catalog("o1", 1, "")); },
       {"GET", "/addon-items/catalog", "org_id=o1&search=&page=1&per_page=24", ""}},
      {"branch menu overrides",
       "[]",
       [](auto& a) { await(a.menu().list_branch_menu_overrides("b1")); },
       {"GET", "/branch-menu-overrides", "branch_id=b1", ""}},
      {"branch addon overrides",
       "[]",
       [](auto& a) { await(a.menu().list_branch_addon_overrides("b1")); },
       {"GET", "/branch-addon-overrides", "branch_id=b1", ""}},
      {"put override",
       kOverride,
       [&](auto& a) { await(a.menu().put_price_override(off)); },
       {"PUT", "/menu-price-overrides", "",
        R"({"branch_id":"b1","is_available":false,"price":null,"scope":"branch","target_id":"s1",)"
        R"("target_type":"menu_item_size"})"}},
      {"delete override keeps its body",
       "<html>",
       [&](auto& a) { await(a.menu().delete_price_override(off)); },
       {"DELETE", "/menu-price-overrides", "",
        R"({"branch_id":"b1","is_available":false,"price":null,"scope":"branch","target_id":"s1",)"
        R"("target_type":"menu_item_size"})"}},
      {"studio", kStudio, [](auto& a) { await(a.menu().get_studio("m1")); }, {"GET", "/menu-items/m1/studio", "", ""}},
      {"put sizes",
       kStudio,
       [](auto& a) {
         // Sizes are sent in the order given, each with its own sort value; the client does not
         // number them itself.
         await(a.menu().put_sizes({.sizes = {{.is_active = true, .label = "S", .price = 100, .sort = 0},
                                             {.is_active = true, .label = "L", .price = 150, .sort = 1}}},
                                  "m1"));
       },
       {"PUT", "/menu-items/m1/sizes", "",
        R"({"sizes":[{"is_active":true,"label":"S","price":100,"sort":0},{"is_active":true,"label":"L","price":150,"sort":1}]})"}},
      {"size base cleared",
       R"({"catalog_revision":2,"size_id":"s1","sizes_changed":1})",
       [](auto& a) { await(a.menu().put_size_base({.explicit_nulls = {"base_id"}}, "s1")); },
       {"PUT", "/menu-item-sizes/s1/base", "", R"({"base_id":null})"}},
      {"own option without recipe",
       "[]",
       [](auto& a) {
         // explicit_nulls sits on the single option, not on the request, so the null is written
         // inside that list element.
         await(a.menu().put_item_options(
             {.options = {{.is_active = true, .name = "Extra shot", .price = 500, .explicit_nulls = {"recipe"}}}},
             "m1"));
       },
       {"PUT", "/menu-items/m1/options", "",
        R"({"options":[{"is_active":true,"name":"Extra shot","price":500,"recipe":null}]})"}},
      {"meal cleared, any answer",
       "garbage",
       [](auto& a) {
         // The request carries nothing but the two nulls, and the answer is not parsed, so text
         // that is not JSON does no harm.
         await(a.menu().put_meal({.explicit_nulls = {"combo_id", "slot_id"}}, "m1"));
       },
       {"PUT", "/menu-items/m1/meal", "", R"({"combo_id":null,"slot_id":null})"}},
      {"preview",
       R"({"cost":{"cost_missing":false,"total":0},"price":{"base":1,"total":2},"quantity":2})",
       [](auto& a) {
         // An optional that holds an empty vector is sent as []. Leaving option_ids unset would
         // drop the key, which is a different request.
         await(a.menu().preview_menu_item({.option_ids = std::vector<std::string>{}, .quantity = 2}, "m1"));
       },
       {"POST", "/menu-items/m1/preview", "", R"({"option_ids":[],"quantity":2})"}},
      {"recipe link",
       R"({"menu_item_id":"m1"})",
       [](auto& a) { await(a.menu().delete_recipe_link("m1")); },
       {"DELETE", "/menu-items/m1/recipe-link", "", ""}},
      {"groups",
       "[]",
       [](auto& a) { await(a.menu().list_groups("o1")); },
       {"GET", "/modifier-groups", "org_id=o1", ""}},
      {"groups with inactive",
       "[]",
       [](auto& a) { await(a.menu().list_groups("o1", true)); },
       {"GET", "/modifier-groups", "org_id=o1&include_inactive=true", ""}},
      {"option price",
       R"({"id":"p","is_active":true,"is_default":false,"name":"Oat","price":1250,"sort":0})",
       [](auto& a) { await(a.menu().patch_option({.price = 1250}, "p")); },
       {"PATCH", "/modifier-options/p", "", R"({"price":1250})"}},
      {"option recipe is an array",
       R"([{"ingredient_id":"i","quantity":1,"unit":"ml"}])",
       [](auto& a) { await(a.menu().put_option_recipe({{.ingredient_id = "i", .quantity = 1, .unit = "ml"}}, "p")); },
       {"PUT", "/modifier-options/p/recipe", "", R"([{"ingredient_id":"i","quantity":1.0,"unit":"ml"}])"}},
      {"delete option",
       "",
       [](auto& a) { await(a.menu().delete_option("p")); },
       {"DELETE", "/modifier-options/p", "", ""}},
      {"addon costs",
       "[]",
       [](auto& a) { await(a.costing().list_addon_costs("o1")); },
       {"GET", "/costing/addon-items", "org_id=o1", ""}},
      {"addon ingredients",
       "[]",
       [](auto& a) { await(a.recipes().list_addon_ingredients("a1")); },
       {"GET", "/recipes/addons/a1", "", ""}},
      {"custom step",
       "[]",
       [](auto& a) {
         // The three nulls are listed in one order and written in another: note, note_ar and
         // title_ar take their alphabetical places around the title.
         await(a.recipes().put_recipe_steps(
             {.steps = {{.kind = "custom", .title = "Pour", .explicit_nulls = {"title_ar", "note", "note_ar"}}}},
             "m1"));
       },
       {"PUT", "/recipes/steps/m1", "",
        R"({"steps":[{"kind":"custom","note":null,"note_ar":null,"title":"Pour","title_ar":null}]})"}},
      {"step presets",
       "[]",
       [](auto& a) { await(a.recipes().list_step_presets()); },
       {"GET", "/recipes/step-presets", "", ""}},
  };
  // All rows share one client and one transport, so each pass looks only at the last recorded
  // request.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The answer is queued before the call so that it is ready when the client sends.
    transport->answer(200, c.answer);
    // Also proves that the answer decodes: a failure comes out of await as an exception, which
    // ends the test at this row, and the trace tells which one it was.
    c.call(api);
    const CatalogueSent got = catalogue_sent_of(transport->sent.back());
    EXPECT_EQ(got.method, c.want.method);
    EXPECT_EQ(got.path, c.want.path);
    EXPECT_EQ(got.query, c.want.query);
    EXPECT_EQ(got.body, c.want.body);
    // The clients add no headers of their own, not even to requests with a body.
    EXPECT_TRUE(transport->sent.back().headers.empty());
  }
}

// Follows one upload from the caller's file part to the recorded request and back to the decoded
// answer.
TEST_F(CatalogueClients, UploadSendsOneImagePart) {
  transport->answer(200, R"({"asset_job_id":"j1","status":"processing"})");
  const ApiFilePart part{"file", "latte.png", "\x89PNG", "image/png"};
  // The part is handed over under the field name "file" but must leave as "image", so the client
  // sets the field name itself and keeps the file name and content type.
  const UploadResponse got = await(api.uploads().upload_menu_item_image({part}, "m1"));
  EXPECT_EQ(got.asset_job_id, "j1");
  // An upload still being processed has no address yet. The missing key reads as no value, not as
  // empty text.
  EXPECT_FALSE(got.image_url.has_value());
  const ApiRequest& sent = transport->sent.back();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.path, "/uploads/menu-items/m1");
  // Stops the test here if the count is wrong, because the lines below index the first file.
  ASSERT_EQ(sent.files.size(), 1u);
  EXPECT_EQ(sent.files[0].field, "image");
  EXPECT_EQ(sent.files[0].file_name, "latte.png");
  EXPECT_EQ(sent.files[0].content_type, "image/png");
}

// Covers what happens to missing and null keys in both directions: lists become empty and are
// written as [], while optional values stay absent and their keys are left out.
TEST_F(CatalogueClients, ItemRecordsReadAndWriteByTheConventions) {
  // A full item without its lists reads them as empty and writes them back as [].
  const MenuItemFull full = MenuItemFull::from_json(parse(kItem));
  // sizes and all_sizes are both missing from the input, yet only the first becomes an empty list;
  // the second keeps the fact that nothing was sent.
  EXPECT_TRUE(full.sizes.empty());
  EXPECT_FALSE(full.all_sizes.has_value());
  const Json written = full.to_json();
  for (const char* key : {"addon_slots", "optional_fields", "recipes", "sizes", "allowed_addon_ids"})
    EXPECT_EQ(text_of(*written.find(key)), "[]") << key;
  // find() returns a null pointer for a key that is not there, so this tells an omitted key from
  // one written as null.
  for (const char* key : {"all_sizes", "combo", "meal", "pricing", "recipe_steps", "category_id", "image"})
    EXPECT_EQ(written.find(key), nullptr) << key;
  // The item's own keys come first, then the full record's, each group alphabetical.
  const std::string text = text_of(written);
  // A single alphabetical order would put addon_slots first, so this one comparison tells the two
  // layouts apart. The loop above has already shown that addon_slots is present.
  EXPECT_LT(text.find("\"updated_at\""), text.find("\"addon_slots\""));

  // Quantities that arrive as integers read as numbers; a null maximum is no maximum.
  const auto recipe = MenuItemRecipe::from_json(parse(
      R"({"category":"","ingredient_name":"Milk","ingredient_unit":"ml","quantity_used":2,"size_label":"S","usable_quantity":2})"));
  EXPECT_EQ(recipe.quantity_used, 2.0);
  const auto slot = AddonSlot::from_json(parse(
      R"({"addon_type":"milk_type","created_at":"2025-03-01","id":"a","is_required":false,"label_translations":{},)"
      R"("max_selections":null,"menu_item_id":"m1","min_selections":0})"));
  // The null maximum must not turn into 0, which would read as a limit. On writing, the key is
  // dropped instead of being sent back as null.
  EXPECT_FALSE(slot.max_selections.has_value());
  EXPECT_EQ(slot.to_json().find("max_selections"), nullptr);

  // A cost row without its figures reads with none and writes them nowhere.
  const auto cost = SkuCost::from_json(
      parse(R"({"cost_missing":true,"item_name":"Latte","menu_item_id":"m1","price":4500,"size_label":"one_size"})"));
  // An unknown cost stays without a value. Reading it as 0 would make the item look free to
  // produce, although cost_missing says otherwise.
  EXPECT_FALSE(cost.cost.has_value());
  EXPECT_EQ(text_of(cost.to_json()),
            R"({"cost_missing":true,"item_name":"Latte","menu_item_id":"m1","price":4500,"size_label":"one_size"})");

  // Times with an offset are held in UTC.
  const auto cat = Category::from_json(parse(std::string(kCatalogueCategory).replace(15, 24, "2025-03-01T08:00:00+02:00")));
  // 08:00 at two hours ahead is 06:00 in UTC, and the written form always ends in Z, so the
  // original offset is not kept.
  EXPECT_EQ(cat.to_json().find("created_at")->text(), "2025-03-01T06:00:00.000Z");
}

// An image has no field that names its shape; the reader decides by which keys are present, and
// writing goes through the shape it chose.
TEST_F(CatalogueClients, ImageReferencesPickTheirShapeByKeys) {
  struct Case {
    const char* image;
    const char* shape;
    const char* written;
  };
  // job_id wins even when has_alpha is there too, and the written form then drops the keys that
  // shape does not hold. has_alpha without job_id means ready. With neither, the object is kept
  // whole, including its unknown variant x.
  const Case cases[] = {
      {R"({"status":"processing","job_id":"j","group_id":"g","has_alpha":false,"variants":{}})", "processing",
       R"({"group_id":"g","job_id":"j","status":"processing"})"},
      {R"({"group_id":"g","has_alpha":true,"variants":{}})", "ready",
       R"({"group_id":"g","has_alpha":true,"variants":{}})"},
      {R"({"group_id":"g","variants":{"x":1}})", "unknown", R"({"group_id":"g","variants":{"x":1}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    // Inserts the image right after the opening brace, with a comma to join it to the next key.
    // The base item has no image, so no key is doubled.
    const std::string item = std::string(kItem).insert(1, std::string(R"("image":)") + c.image + ",");
    const MenuItem read = MenuItem::from_json(parse(item));
    // Must hold before the shape is read, since the lines below dereference the optional.
    ASSERT_TRUE(read.image.has_value());
    const std::string shape = std::holds_alternative<ProcessingGroupRef>(read.image->value) ? "processing"
                              : std::holds_alternative<ReadyGroupRef>(read.image->value)    ? "ready"
                                                                                            : "unknown";
    EXPECT_EQ(shape, c.shape);
    EXPECT_EQ(text_of(*read.to_json().find("image")), c.written);
  }
  // A key that is present with null still chooses the shape, whose reader then refuses it.
  const std::string bad = std::string(kItem).insert(1, R"("image":{"status":"x","job_id":null},)");
  // Had the null been treated as a missing key, this image would have read as unknown and nothing
  // would have failed.
  EXPECT_EQ(detail(failure_of([&] { MenuItem::from_json(parse(bad)); }), "path"), "ProcessingGroupRef.job_id");
}

// Reads the studio record, first as it stands and then with a faulty recipe line, and goes on to
// override requests and their answers.
TEST_F(CatalogueClients, StudioAndOverrideRecords) {
  transport->answer(200, kStudio);
  const StudioAggregate studio = await(api.menu().get_studio("m2"));
  EXPECT_EQ(studio.name_translations.text(), "raw");  // unchecked, kept as read
  // The size carries no recipe and the record no linked_copy_ids; the first reads as an empty list
  // and the second as no value.
  EXPECT_TRUE(studio.sizes.at(0).recipe.empty());
  EXPECT_FALSE(studio.linked_copy_ids.has_value());
  EXPECT_TRUE(studio.availability.branches.empty());

  // Studio quantities are decimal texts: a number there is a decode failure.
  const std::string line_as_number = std::string(kStudio).replace(
      std::string(kStudio).find(R"("price":4500)"), 0,
      R"("recipe":[{"id":"r","ingredient_id":"i","ingredient_name":"Milk","quantity":1.5,"unit":"ml","usable_quantity":"1.500"}],)");
  // The altered text has a recipe inserted before the size's price. Its quantity is the number
  // 1.5, while usable_quantity beside it is proper text, so only one field is wrong.
  transport->answer(200, line_as_number);
  const ApiException e = failure_of([&] { await(api.menu().get_studio("m2")); });
  EXPECT_EQ(e.code(), "decode");
  // The path gives the record type and field, not the position within sizes and recipe. The
  // operation is what leads back to the call.
  EXPECT_EQ(detail(e, "path"), "RecipeLineOut.quantity");
  EXPECT_EQ(detail(e, "operation"), "get_studio");

  // An override request names only what it carries, unless the caller clears keys.
  PriceOverrideRequest bare{.branch_id = "b1", .scope = "branch", .target_id = "s1", .target_type = "menu_item_size"};
  // price and is_available were not set and so do not appear, which differs from sending them as
  // null.
  EXPECT_EQ(text_of(bare.to_json()),
            R"({"branch_id":"b1","scope":"branch","target_id":"s1","target_type":"menu_item_size"})");
  // Listing a key turns its absence into a null. The order of this list does not matter: channel,
  // named last, is written second, right after branch_id.
  bare.explicit_nulls = {"price", "is_available", "channel"};
  EXPECT_EQ(text_of(bare.to_json()),
            R"({"branch_id":"b1","channel":null,"is_available":null,"price":null,"scope":"branch","target_id":"s1",)"
            R"("target_type":"menu_item_size"})");

  // A branch override without its time is refused; a null price is no price.
  transport->answer(200, R"([{"branch_id":"b1","is_available":true,"menu_item_id":"m1","price_override":null}])");
  // The path names updated_at and not price_override, whose null is accepted.
  EXPECT_EQ(detail(failure_of([&] { await(api.menu().list_branch_menu_overrides("b1")); }), "path"),
            "BranchMenuOverride.updated_at");
  const auto addon = AddonItem::from_json(
      parse(R"({"addon_type":"extra","created_at":"2025-03-01","default_price":500,"id":"a1","ingredients":null,)"
            R"("is_active":true,"name":"Shot","name_translations":{},"org_id":"o1","updated_at":"2025-03-01"})"));
  // Null ingredients mean no value here, not an empty list, and the key is left out again on
  // writing.
  EXPECT_FALSE(addon.ingredients.has_value());
  EXPECT_EQ(addon.to_json().find("ingredients"), nullptr);
}

// Each scripted answer serves exactly one call, so the pairs below must stay together and in
// order.
TEST_F(CatalogueClients, BadAnswersAreDecodeFailures) {
  transport->answer(200, "");
  // With an empty body no field has been reached yet, so the path is simply the operation's name.
  EXPECT_EQ(detail(failure_of([&] { await(api.menu().get_menu_item("m1")); }), "path"), "get_menu_item");
  transport->answer(200, "<html>ok</html>");
  EXPECT_EQ(failure_of([&] { await(api.menu().list_categories("o1")); }).message(),
            "The server answered list_categories with something that is not JSON.");
  transport->answer(200, std::string(kItem).replace(std::string(kItem).find("4500"), 4, "12.5"));
  EXPECT_EQ(failure_of([&] { await(api.menu().get_menu_item("m1")); }).message(),
            "Unexpected server data at MenuItemFull.base_price: expected an integer, got double.");
  transport->answer(200, std::string(kItem).replace(std::string(kItem).find("4500"), 4, "12.0"));
  // 12.0 has no fraction and is taken as 12, in contrast to the 12.5 just refused.
  EXPECT_EQ(await(api.menu().get_menu_item("m1")).base_price, 12);
  transport->answer(200, R"([{"created_at":"x"}])");
  // The row also lacks its id and name, but reading stops at the first field that fails, here a
  // text that is not a date.
  EXPECT_EQ(detail(failure_of([&] { await(api.menu().list_categories("o1")); }), "path"), "Category.created_at");
}

}  // namespace
}  // namespace palvo::api
