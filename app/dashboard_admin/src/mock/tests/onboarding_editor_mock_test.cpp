// The onboarding's menu dialogs against the administration demo alone (no
// menu, stock or settings demo installed): a new business sets up payment,
// categories, an ingredient, an item with sizes and recipes, and add-on
// groups; the fallbacks stand aside where another area has the route.
#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace palvo::app::mock {
namespace onboarding_editor_test {

// Body stays a default Json when the server sends nothing or sends text that does not parse, so a
// broken reply shows up as a mismatch in the test's own checks and not as an exception.
struct Reply {
  int status = 0;
  Json body;
  std::string error() const { return body.is_object() ? text_of(body, "error").value_or("") : ""; }
  // A missing key reads as empty text, so an id taken from a failed reply is empty and the
  // requests built from it fail in turn.
  std::string text(const char* key) const { return text_of(body, key).value_or(""); }
};

// Throws on malformed text, which ends the test at the literal with the typo instead of sending a
// request that means something else.
Json obj(std::string_view text) {
  auto parsed = json::parse(text);
  if (!parsed.ok()) throw std::runtime_error("bad test JSON");
  return parsed.value();
}

// Each test gets a new fixture, hence an empty database and its own server; the counts and display
// orders checked below depend on that.
class OnboardingEditor : public ::testing::Test {
 protected:
  // Core routes go in before the administration routes, the same order as in the fallback test at
  // the end, where registration order decides which handler answers.
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::kelmoOnly);
    register_core_mocks(*server, *db);
    register_admin_mocks(*server, *db);
  }
  // Runs one request through the server without a network. The persona decides whose rights apply
  // and defaults to the business being set up; the other personas are passed only to check
  // refusals.
  Reply call(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt,
             std::vector<std::pair<std::string, std::string>> query = {}, Persona as = Persona::kelmoOnly) {
    ApiRequest r{method, path, {}, std::move(body), {}, {}};
    // The query takes a list of values for a key, so each pair becomes a list of one.
    for (const auto& [k, v] : query) r.query.set(k, {v});
    const MockResponse m = server->dispatch(r, as);
    Reply out{m.status, Json()};
    if (!m.body.empty()) {
      auto parsed = json::parse(m.body);
      if (parsed.ok()) out.body = parsed.value();
    }
    return out;
  }
  // Posts and expects 201. The check does not stop the test, so after a failure the reply is still
  // returned and its id is likely empty; the path and error text are in the message.
  Reply made(const std::string& path, const std::string& body) {
    const Reply r = call("POST", path, obj(body));
    EXPECT_EQ(r.status, 201) << path << " " << r.error();
    return r;
  }
  // A new business's category, ingredient and item, as the dialogs make them.
  void make_menu() {
    // The order matters: the item needs the category's id. Flour is priced at 0.05 per gram and
    // the item at 2500, figures that the size and recipe tests calculate with.
    category = made("/categories", R"({"org_id":")" + org + R"(","name":"Bread"})").text("id");
    flour = made("/inventory/orgs/" + org + "/catalog", R"({"name":"Flour","unit":"g","cost_per_unit":0.05})").text("id");
    item = made("/menu-items", R"({"org_id":")" + org + R"(","category_id":")" + category +
                                   R"(","name":"Baguette","base_price":2500})")
               .text("id");
  }
  const std::string org = SeedIds::bakehouse_org();
  // Empty until make_menu has run; a test that needs these ids calls it first.
  std::string category, flour, item;
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

TEST_F(OnboardingEditor, ABusinessSetsUpPaymentCategoriesAndAnIngredient) {
  // The request names no organisation; the reply must carry the caller's own, and a new method
  // must start active without being asked to.
  const Reply cash = made("/payment-methods", R"({"name":"Cash","is_cash":true})");
  EXPECT_EQ(cash.text("org_id"), org);
  EXPECT_TRUE(cash.body.find("is_active")->as_bool());
  EXPECT_EQ(call("POST", "/payment-methods", obj(R"({"name":"Cash"})")).error(),
            "Conflict: A payment method with this name already exists for the organization");

  // Display order counts up from 0 as categories are added: Bread gets 0 and Cakes, added next,
  // gets 1.
  EXPECT_EQ(made("/categories", R"({"org_id":")" + org + R"(","name":"Bread"})").body.find("display_order")->as_i64(), 0);
  // The English translation is sent as "x" but must come back as "Cakes": the name itself is the
  // English text, and the copy in the translations follows it.
  const Reply second = made("/categories", R"({"org_id":")" + org + R"(","name":"Cakes","name_translations":{"en":"x","ar":"كيك"}})");
  EXPECT_EQ(second.body.find("display_order")->as_i64(), 1);
  EXPECT_EQ(text_of(*second.body.find("name_translations"), "en"), std::optional<std::string>("Cakes"));
  const Reply listed = call("GET", "/categories", std::nullopt, {{"org_id", org}});
  ASSERT_EQ(listed.body.items().size(), 2u);
  EXPECT_EQ(text_of(listed.body.items()[0], "name"), std::optional<std::string>("Bread"));

  // The first ingredient files itself under a General category made for it.
  const Reply flour = made("/inventory/orgs/" + org + "/catalog", R"({"name":"  Flour ","unit":"kg"})");
  // Sent as "  Flour " and stored trimmed, which also lets the later "Flour" be recognised as a
  // duplicate.
  EXPECT_EQ(flour.text("name"), "Flour");
  EXPECT_EQ(flour.text("category_slug"), "general");
  // A price that was not given stays null and does not become 0, because a recipe has to tell an
  // unknown cost from a free ingredient.
  EXPECT_TRUE(flour.body.find("cost_per_unit")->is_null());
  const Reply categories = call("GET", "/inventory/orgs/" + org + "/categories");
  ASSERT_EQ(categories.body.items().size(), 1u);
  EXPECT_EQ(int_of(categories.body.items()[0], "ingredient_count"), 1);

  // One refused request with the status and exact error text it must give. An empty body text
  // stands for a request without a body.
  struct Refusal {
    std::string method, path, body;
    std::vector<std::pair<std::string, std::string>> query;
    int status;
    std::string error;
  };
  // The rows lean on what was made above: the 409 needs the first Flour, and the category "nope"
  // must not exist. The Flour row also uses another unit than the first one, to show that the name
  // alone makes the clash.
  const std::vector<Refusal> refusals = {
      {"GET", "/categories", "", {}, 400, "Bad request: Query deserialize error: missing field `org_id`"},
      {"POST", "/inventory/orgs/" + org + "/catalog", R"({"name":"Sugar","unit":"oz"})", {}, 400,
       "Bad request: Unit must be one of: g, kg, ml, l, pcs"},
      {"POST", "/inventory/orgs/" + org + "/catalog", R"({"name":"   ","unit":"kg"})", {}, 400, "Bad request: name cannot be empty"},
      {"POST", "/inventory/orgs/" + org + "/catalog", R"({"name":"Flour","unit":"g"})", {}, 409,
       "Conflict: An ingredient with this name already exists in the catalog"},
      {"POST", "/inventory/orgs/" + org + "/catalog", R"({"name":"Salt","unit":"g","category_id":"nope"})", {}, 400,
       "Bad request: Category does not belong to this organization"},
      {"POST", "/categories", R"({"org_id":")" + SeedIds::cafe_org() + R"(","name":"Theirs"})", {}, 403,
       "Forbidden: Access to this org is not allowed"},
      {"POST", "/menu-items", R"({"org_id":")" + org + R"(","name":"Roll","base_price":900,"category_id":"nope"})", {}, 400,
       "Bad request: Category not found in this organization"},
  };
  for (const auto& c : refusals) {
    // Names the failing row in the output, since every row runs through the same two checks.
    SCOPED_TRACE(c.method + " " + c.path + " " + c.body);
    const Reply r = call(c.method, c.path, c.body.empty() ? std::nullopt : std::optional<Json>(obj(c.body)), c.query);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.error(), c.error);
  }
  // The platform persona gets the same answer without the organisation.
  EXPECT_EQ(call("GET", "/categories", std::nullopt, {}, Persona::platform).status, 400);
  // The refused catalog posts must leave nothing behind: Flour is still the single ingredient.
  EXPECT_EQ(db->table("org_ingredients").length(), 1u);
}

TEST_F(OnboardingEditor, AnItemKeepsItsPriceInItsSizes) {
  // The item is made with a base price and no sizes, so its price has to be put into a size made
  // for it.
  make_menu();
  const Reply full = call("GET", "/menu-items/" + item);
  // ASSERT and not EXPECT, because find returns a pointer that the next lines follow at once; a
  // refused reply has no sizes to follow.
  ASSERT_EQ(full.status, 200) << full.error();
  // The implicit size is hidden from "sizes" and listed only in "all_sizes", where it carries the
  // 2500 given as the base price.
  EXPECT_TRUE(full.body.find("sizes")->items().empty());
  ASSERT_EQ(full.body.find("all_sizes")->items().size(), 1u);
  EXPECT_EQ(text_of(full.body.find("all_sizes")->items()[0], "label"), std::optional<std::string>("one_size"));
  EXPECT_EQ(int_of(full.body.find("all_sizes")->items()[0], "price_override"), 2500);

  const std::string path = "/menu-items/" + item + "/sizes";
  EXPECT_EQ(call("PUT", path, obj(R"({"sizes":[]})")).error(),
            "Bad request: A menu item must keep at least one active size — that is where its price lives.");
  // A size that is present but inactive does not count: the rule asks for one that can be sold.
  EXPECT_EQ(call("PUT", path, obj(R"({"sizes":[{"label":"Small","price":2000,"is_active":false}]})")).error(),
            "Bad request: A menu item must keep at least one active size — that is where its price lives.");
  EXPECT_EQ(call("PUT", path, obj(R"({"sizes":[{"label":"Small","price":2000},{"label":"Small","price":2100}]})")).error(),
            "Bad request: Duplicate size label 'Small' in request");
  // Large is sent first with sort 1 and Small without a sort. Small must come back first, so a
  // missing sort ranks below 1.
  const Reply studio = call("PUT", path, obj(R"({"sizes":[{"label":"Large","price":3000,"sort":1},{"label":"Small","price":2000}]})"));
  ASSERT_EQ(studio.status, 200) << studio.error();
  const auto& sizes = studio.body.find("sizes")->items();
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(text_of(sizes[0], "label"), std::optional<std::string>("Small"));  // by sort
  EXPECT_EQ(int_of(sizes[1], "price"), 3000);
  EXPECT_EQ(int_of(studio.body, "catalog_revision"), 2);
  // The item's price is its cheapest active size; the implicit size is gone, for an item made here.
  EXPECT_EQ(int_of(*db->table("menu_items").find(item), "base_price"), 2000);
  // Two sizes, Small and Large: the one_size entry seen at the start must not linger beside them.
  EXPECT_EQ(call("GET", "/menu-items/" + item).body.find("all_sizes")->items().size(), 2u);

  // Another organisation's item is refused, a missing one not found, whoever asks.
  EXPECT_EQ(call("GET", "/menu-items/" + item, std::nullopt, {}, Persona::owner).status, 403);
  EXPECT_EQ(call("GET", "/menu-items/nope", std::nullopt, {}, Persona::owner).error(), "Not found: Menu item not found");
  EXPECT_EQ(call("GET", "/menu-items", std::nullopt, {{"org_id", org}}).body.items().size(), 1u);
}

TEST_F(OnboardingEditor, ARecipeStoresWhatTheYieldLosesAndRefusesWhatDoesNotConvert) {
  make_menu();
  // No size was made by hand, so the recipe is hung on the item's implicit size.
  const std::string size = text_of(call("GET", "/menu-items/" + item).body.find("all_sizes")->items()[0], "id").value_or("");
  const std::string path = "/menu-item-sizes/" + size + "/recipe";
  // Wraps ready-made lines, joined by commas, into the request body; an empty text gives an empty
  // list, which is how the recipe is cleared below.
  const auto recipe = [&](const std::string& lines) { return call("PUT", path, obj(R"({"lines":[)" + lines + "]}")); };
  // Deliberately left open after "quantity": each case appends its amount, its unit and the
  // closing brace.
  const std::string line = R"({"ingredient_id":")" + flour + R"(","quantity":)";

  const Reply plain = recipe(line + R"(0.25,"unit":"kg"})");
  ASSERT_EQ(plain.status, 200) << plain.error();
  // 0.25 kg is kept in the ingredient's own unit, 0.25 × 1000 = 250 g, and quantities travel as
  // text.
  EXPECT_EQ(text_of(plain.body.find("recipe")->items()[0], "quantity"), std::optional<std::string>("250"));
  // 250 × 0.05 is 12.5, and the cost is rounded to whole piastres, giving 13.
  EXPECT_EQ(int_of(plain.body, "cost_piastres"), 13);  // 250 g at 0.05 piastres
  EXPECT_FALSE(plain.body.find("cost_incomplete")->as_bool());

  // With a yield of 80 % the stored amount covers the loss; saving the usable amount again keeps it.
  set_member(*db->table("org_ingredients").find(flour), "yield_pct", Json(80));
  // The line asks for 250 g usable; at a yield of 80 % that takes 250 / 0.8 = 312.5 g.
  const Reply lossy = recipe(line + R"(0.25,"unit":"kg"})");
  EXPECT_EQ(text_of(lossy.body.find("recipe")->items()[0], "quantity"), std::optional<std::string>("312.5"));
  EXPECT_EQ(text_of(lossy.body.find("recipe")->items()[0], "usable_quantity"), std::optional<std::string>("250"));
  // Sends back the usable 250 and must get 312.5 again. Applying the yield to the stored amount
  // instead would give 312.5 / 0.8 = 390.625, growing with each save.
  EXPECT_EQ(text_of(recipe(line + R"(250,"unit":"g"})").body.find("recipe")->items()[0], "quantity"),
            std::optional<std::string>("312.5"));

  // A written copy of the stored line, taken before the refusals, so that any change to any of its
  // fields is noticed.
  const std::string before = json::write(db->table("size_recipe_lines").view().front());
  struct Refusal {
    std::string lines, error;
  };
  // A too small amount, a unit of another kind, the same ingredient twice and an unknown
  // ingredient. A save replaces the whole recipe, so each must be refused before the old lines are
  // touched.
  const std::vector<Refusal> refusals = {
      {line + R"(0.0004,"unit":"g"})", "Bad request: quantity 0.0004 g is too small for base unit g (rounds to 0)"},
      {line + R"(5,"unit":"ml"})", "Bad request: cannot convert ml to g"},
      {line + R"(5,"unit":"g"},)" + line + R"(6,"unit":"g"})", "Bad request: Duplicate ingredient in recipe"},
      {R"({"ingredient_id":"nope","quantity":1,"unit":"g"})", "Bad request: Linked ingredient not found in this organization's catalog"},
  };
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.lines);
    EXPECT_EQ(recipe(c.lines).error(), c.error);
    // The count is asserted before the first line is read, as there would be no first line if a
    // refused save had cleared the recipe.
    ASSERT_EQ(db->table("size_recipe_lines").length(), 1u);
    EXPECT_EQ(json::write(db->table("size_recipe_lines").view().front()), before);
  }
  // An amount of exactly 0 is accepted, while 0.0004 g above is refused: the fault is losing a
  // real amount to rounding, not the zero itself.
  EXPECT_EQ(recipe(line + R"(0,"unit":"g"})").status, 200);  // nothing is no fault

  // An ingredient without a price leaves the recipe's cost open; an empty list clears it.
  set_member(*db->table("org_ingredients").find(flour), "cost_per_unit", Json());
  // One unpriced ingredient is enough to make the total null and to flag it incomplete, instead of
  // counting that line as 0.
  const Reply open = recipe(line + R"(10,"unit":"g"})");
  EXPECT_TRUE(open.body.find("cost_piastres")->is_null());
  EXPECT_TRUE(open.body.find("cost_incomplete")->as_bool());
  const Reply cleared = recipe("");
  EXPECT_TRUE(cleared.body.find("recipe")->items().empty());
  // A cleared recipe also has a null cost, but is not incomplete: there is nothing to price. The
  // flag is what tells the two nulls apart.
  EXPECT_TRUE(cleared.body.find("cost_piastres")->is_null());
  EXPECT_FALSE(cleared.body.find("cost_incomplete")->as_bool());
  // Clearing a recipe is a catalog change like any other and must raise the revision.
  EXPECT_GT(int_of(cleared.body, "catalog_revision"), int_of(open.body, "catalog_revision"));
  EXPECT_EQ(call("PUT", "/menu-item-sizes/nope/recipe", obj(R"({"lines":[]})")).error(), "Not found: Size not found");
}

TEST_F(OnboardingEditor, GroupsOptionsAndTheirLinksMakeTheItemsAddOns) {
  make_menu();
  // No effect is sent, so "adds" is the default, and no upper limit means a null maximum and not
  // 0.
  const Reply group = made("/modifier-groups", R"({"name":"Extras","selection_type":"multi","legacy_addon_type":"extra"})");
  const std::string gid = group.text("id");
  EXPECT_EQ(group.text("effect"), "adds");
  EXPECT_TRUE(group.body.find("max_selections")->is_null());
  // Made in the order b, C, A, with C sent at sort 1, so that neither the order of making nor the
  // sent sort can produce the expected order by chance.
  for (const char* o : {R"({"name":"b","price":500})", R"({"name":"C","price":700,"sort":1})", R"({"name":"A","price":600})"}) {
    made("/modifier-groups/" + gid + "/options", o);
  }
  // A new option starts at sort 0 whatever it is sent with: they stand by name, case aside, until an edit moves one.
  const Json& options = *db->table("modifier_groups").find(gid)->find("options");
  std::vector<std::string> names;
  for (const Json& o : options.items()) names.push_back(text_of(o, "name").value_or(""));
  // Case must be ignored here: ordered by bytes the list would read A, C, b.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "C"}));
  const std::string c_id = text_of(options.items()[2], "id").value_or("");
  // The others stand at 0, so -1 moves C to the front and shows that an edit, unlike the creation,
  // does honour the sort.
  const Reply moved = call("PATCH", "/modifier-options/" + c_id, obj(R"({"sort":-1})"));
  ASSERT_EQ(moved.status, 200) << moved.error();
  EXPECT_EQ(text_of(db->table("modifier_groups").find(gid)->find("options")->items()[0], "name"), std::optional<std::string>("C"));

  const Reply linked = call("PUT", "/menu-items/" + item + "/modifier-groups", obj(R"({"groups":[{"group_id":")" + gid + R"("}]})"));
  ASSERT_EQ(linked.status, 200) << linked.error();
  // Linking the group is enough for its three options to become the item's allowed add-ons.
  EXPECT_EQ(call("GET", "/menu-items/" + item).body.find("allowed_addon_ids")->items().size(), 3u);
  EXPECT_EQ(call("GET", "/addon-items", std::nullopt, {{"org_id", org}}).body.items().size(), 3u);
  EXPECT_EQ(call("PUT", "/menu-items/" + item + "/modifier-groups",
                 obj(R"({"groups":[{"group_id":")" + gid + R"("},{"group_id":")" + gid + R"("}]})"))
                .error(),
            "Bad request: Duplicate group in attach-set");

  // A swap of milk is a single choice of at most one.
  const std::string milk =
      text_of(db->table("ingredient_categories").insert(obj(R"({"org_id":")" + org + R"(","name":"Milk","slug":"milk"})")), "id")
          .value_or("");
  // Sends contradictory settings on purpose, multi with a minimum of 3, which must come back as
  // single with both limits at 1.
  const Reply swap = made("/modifier-groups", R"({"name":"Milk","selection_type":"multi","effect":"swaps","min_selections":3,"swap_category_id":")" +
                                                  milk + R"("})");
  EXPECT_EQ(swap.text("legacy_addon_type"), "milk_type");
  EXPECT_EQ(swap.text("selection_type"), "single");
  EXPECT_EQ(int_of(swap.body, "min_selections"), 1);
  EXPECT_EQ(int_of(swap.body, "max_selections"), 1);

  struct Refusal {
    std::string method, path, body, error;
  };
  // An option's recipe is sent as a bare array, unlike a size's, which wraps it in "lines"; the
  // fourth row checks that the wrapped form is refused.
  const std::vector<Refusal> refusals = {
      {"POST", "/modifier-groups", R"({"name":"X","selection_type":"some"})", "Bad request: selection_type must be 'single' or 'multi'"},
      {"POST", "/modifier-groups", R"({"name":"X","selection_type":"single","effect":"swaps"})",
       "Bad request: effect 'swaps' needs swap_category_id"},
      {"POST", "/modifier-groups/" + gid + "/options", R"({"name":"X"})", "Bad request: Json deserialize error: missing field `price`"},
      {"PUT", "/modifier-options/" + c_id + "/recipe", R"({"lines":[]})", "Bad request: Json deserialize error: expected a sequence"},
      {"PATCH", "/modifier-options/nope", "{}", "Not found: Modifier option not found"},
  };
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.method + " " + c.path);
    EXPECT_EQ(call(c.method, c.path, obj(c.body)).error(), c.error);
  }
  // An option recipe in another unit of the ingredient's kind is stored in its unit.
  Json lines = Json::array();
  // 0.01 kg must be stored as 10 g, and a size label of blanks as null, meaning no size was named.
  lines.push(obj(R"({"ingredient_id":")" + flour + R"(","quantity":0.01,"unit":"kg","size_label":"  "})"));
  const Reply saved = call("PUT", "/modifier-options/" + c_id + "/recipe", lines);
  ASSERT_EQ(saved.status, 200) << saved.error();
  EXPECT_EQ(saved.body.items()[0].find("quantity")->as_double(), 10.0);
  EXPECT_TRUE(saved.body.items()[0].find("size_label")->is_null());

  // The onboarding checklist counts what the dialogs made.
  const Json status = call("GET", "/orgs/" + org + "/onboarding").body;
  for (const Json& step : status.find("steps")->items()) {
    const std::string key = text_of(step, "key").value_or("");
    // Only the steps that this test has supplied with data are checked; the others are passed
    // over.
    if (key == "categories" || key == "menu_items" || key == "ingredients" || key == "addons") {
      EXPECT_TRUE(step.find("done")->as_bool()) << key;
    }
  }
}

// A route another area registered first keeps its handler; one registered
// afterwards replaces the fallback.
TEST(OnboardingEditorFallbacks, StandAsideForAnotherAreasRoutes) {
  auto db = std::make_shared<MockDb>();
  MockServer server(db, Persona::kelmoOnly);
  register_core_mocks(server, *db);
  // Registered between the core and administration routes: the administration fallback for the
  // same route comes second and must not replace it.
  server.on("GET", "/categories", [](MockRequest&) { return MockResponse::ok(Json("the menu area's")); });
  register_admin_mocks(server, *db);
  const auto get = [&](const std::string& path) {
    ApiRequest r{"GET", path, {}, std::nullopt, {}, {}};
    r.query.set("org_id", {SeedIds::bakehouse_org()});
    return server.dispatch(r, Persona::kelmoOnly).body;
  };
  // The body is compared as raw JSON text, so the quotes round the string belong to the expected
  // value.
  EXPECT_EQ(get("/categories"), R"("the menu area's")");
  // One route being taken must not hold back the others: these fallbacks still have to be
  // registered.
  for (const auto& [method, tmpl] : std::vector<std::pair<const char*, const char*>>{
           {"POST", "/payment-methods"}, {"GET", "/menu-items/{id}"}, {"PUT", "/menu-item-sizes/{size_id}/recipe"},
           {"PUT", "/modifier-options/{oid}/recipe"}, {"POST", "/inventory/orgs/{org_id}/catalog"}}) {
    EXPECT_TRUE(server.handles(method, tmpl)) << method << " " << tmpl;
  }
  // The fallback's empty list is read first, to prove that it was answering before the later
  // handler replaces it.
  EXPECT_EQ(get("/modifier-groups"), "[]");
  server.on("GET", "/modifier-groups", [](MockRequest&) { return MockResponse::ok(Json("a later area's")); });
  EXPECT_EQ(get("/modifier-groups"), R"("a later area's")");
}

}  // namespace onboarding_editor_test
}  // namespace palvo::app::mock
