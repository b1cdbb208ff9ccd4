// Add-on prices, add-on recipes and quick ingredient creation, through MockServer.
#include "menu_demo_fixture.h"

namespace palvo::app::mock::testing {
namespace {

using MenuAddons = MenuDemoTest;

// Flattens a catalogue page to its item names in reply order, so a test can compare both content
// and sorting in one expectation. The body must carry a "data" array.
std::vector<std::string> names(const Reply& page) {
  std::vector<std::string> out;
  // An item without a name still adds an empty string, so the size of the result equals the number
  // of items and positions stay aligned.
  for (const Json& a : member(page.body, "data")->items()) out.push_back(text_of(a, "name").value_or(""));
  return out;
}

TEST_F(MenuAddons, CatalogueFiltersAndOrdersByBranchPriceRows) {
  const std::string zamalek = MockSeed::branch_id_of("zamalek");
  const Reply all = call("GET", "/addon-items/catalog", std::nullopt, {{"org_id", org}});
  // Stops the test here on a failed reply, because the lines below dereference members that only a
  // successful body is expected to have.
  ASSERT_EQ(all.status, 200) << all.error();
  const size_t total = member(all.body, "data")->items().size();
  EXPECT_EQ(int_of(all.body, "total"), static_cast<int64_t>(total));
  // With no sort given, the page opens with the coffee_type add-ons. The sort by "overridden"
  // further down gives a different first row.
  EXPECT_EQ(text_of(member(all.body, "data")->items().at(0), "addon_type"), "coffee_type");

  // The override flag is judged per branch: at zamalek only Oat milk has its own row. The next two
  // calls leave out branch_id, so nothing counts as overridden, "true" yields an empty page and
  // "false" yields the full total.
  EXPECT_EQ(names(call("GET", "/addon-items/catalog", std::nullopt,
                       {{"org_id", org}, {"branch_id", zamalek}, {"overridden", "true"}})),
            (std::vector<std::string>{"Oat milk"}));
  EXPECT_TRUE(
      names(call("GET", "/addon-items/catalog", std::nullopt, {{"org_id", org}, {"overridden", "true"}})).empty());
  EXPECT_EQ(names(call("GET", "/addon-items/catalog", std::nullopt, {{"org_id", org}, {"overridden", "false"}})).size(),
            total);
  // Overridden items come first, then the rest, which is why Oat milk precedes "A hint of sugar"
  // despite the alphabet.
  const auto sorted = names(call("GET", "/addon-items/catalog", std::nullopt,
                                 {{"org_id", org}, {"branch_id", zamalek}, {"sort", "overridden"}}));
  EXPECT_EQ(sorted.at(0), "Oat milk");
  EXPECT_EQ(sorted.at(1), "A hint of sugar");
  // The search term is trimmed and matched without regard to case: " MILK " finds all three names
  // containing "milk", returned in name order.
  EXPECT_EQ(names(call("GET", "/addon-items/catalog", std::nullopt,
                       {{"org_id", org}, {"addon_type", "milk_type"}, {"search", " MILK "}})),
            (std::vector<std::string>{"Almond milk", "Coconut milk", "Oat milk"}));
  EXPECT_EQ(call("GET", "/addon-items/catalog").error(),
            "Bad request: Query deserialize error: missing field `org_id`");
  EXPECT_EQ(call("GET", "/addon-items/catalog", std::nullopt, {{"org_id", SeedIds::bakehouse_org()}}).status, 403);
}

TEST_F(MenuAddons, ChannelPricesAtOneBranch) {
  const std::string zamalek = MockSeed::branch_id_of("zamalek");
  const Reply r =
      call("GET", "/delivery/channel-addon-overrides", std::nullopt, {{"branch_id", zamalek}, {"channel", "in_mall"}});
  ASSERT_EQ(r.status, 200) << r.error();
  // This endpoint answers with a bare array, unlike the catalogue, which wraps its rows in "data"
  // beside a "total".
  ASSERT_EQ(r.body.items().size(), 1u);
  EXPECT_EQ(text_of(r.body.items().at(0), "addon_item_id"), MenuSeedIds::option("milk", "almond"));
  // A row may exist only to switch an add-on off in a channel: almond is unavailable here while
  // its price override stays null.
  EXPECT_FALSE(member(r.body.items().at(0), "is_available")->as_bool());
  EXPECT_TRUE(member(r.body.items().at(0), "price_override")->is_null());

  const std::string dokki = MockSeed::branch_id_of("dokki");
  struct Case {
    // An initializer_list only refers to its pairs. They live as long as the cases array because
    // each Case is brace-initialised directly in that declaration; a list assigned later from a
    // temporary would dangle.
    std::initializer_list<std::pair<const char*, std::string>> query;
    Persona as;
    int status;
    std::string error;
  };
  // The last two rows send the same dokki query and differ only in persona: the owner gets 403,
  // the platform persona 200. An empty error marks the row expected to succeed.
  const Case cases[] = {
      {{{"channel", "in_mall"}},
       Persona::owner,
       400,
       "Bad request: Query deserialize error: missing field `branch_id`"},
      {{{"branch_id", zamalek}}, Persona::owner, 400, "Bad request: Query deserialize error: missing field `channel`"},
      {{{"branch_id", "nope"}, {"channel", "in_mall"}}, Persona::owner, 404, "Not found: Branch not found"},
      {{{"branch_id", zamalek}, {"channel", "drone"}},
       Persona::owner,
       400,
       "Bad request: channel must be 'in_mall', 'outside', 'umbrella' or 'pickup'"},
      {{{"branch_id", dokki}, {"channel", "pickup"}},
       Persona::owner,
       403,
       "Forbidden: Branch belongs to a different org"},
      {{{"branch_id", dokki}, {"channel", "pickup"}}, Persona::platform, 200, ""},
  };
  for (const Case& c : cases) {
    const Reply got = call("GET", "/delivery/channel-addon-overrides", std::nullopt, c.query, c.as);
    EXPECT_EQ(got.status, c.status) << c.error;
    if (!c.error.empty()) {
      EXPECT_EQ(got.error(), c.error);
    }
  }
}

TEST_F(MenuAddons, AddonRecipeListsTheLinesForEverySize) {
  const std::string shot = MenuSeedIds::option("extras", "shot");
  // A mutable reference into the mock's stored rows, so the recipe edited below is what the later
  // GET reads.
  Row& extras = row("modifier_groups", MenuSeedIds::group("extras"));
  for (Json& o : extras.find("options")->items()) {
    if (text_of(o, "id") != shot) continue;
    // Four lines at indexes 0 to 3: a Large-only blend line, an unknown ingredient, sugar with a
    // malformed quantity, and a blend line whose null size_label means every size.
    Json recipe = Json::array();
    recipe.push(obj(R"({"ingredient_id":")" + MenuSeedIds::ingredient("house_blend") +
                    R"(","quantity":27,"unit":"g","size_label":"Large"})"));
    recipe.push(obj(R"({"ingredient_id":"gone","quantity":1,"unit":"g","size_label":null})"));
    recipe.push(obj(R"({"ingredient_id":")" + MenuSeedIds::ingredient("sugar") +
                    R"(","quantity":" 12abc","unit":"g","size_label":null})"));
    recipe.push(obj(R"({"ingredient_id":")" + MenuSeedIds::ingredient("house_blend") +
                    R"(","quantity":18,"unit":"g","size_label":null})"));
    set_member(o, "recipe", recipe);
  }
  const Reply r = call("GET", "/recipes/addons/" + shot);
  ASSERT_EQ(r.status, 200) << r.error();
  // Only indexes 2 and 3 survive: the Large line and the line for the unknown ingredient "gone"
  // are left out.
  ASSERT_EQ(r.body.items().size(), 2u);
  const Json& blend = r.body.items().at(0);
  EXPECT_EQ(text_of(blend, "ingredient_name"), "House Blend Beans");
  // The id is built from the line's index in the stored recipe, 3, not from its place in the
  // reply, 0. Reordering or inserting pushes above changes the expected suffix.
  EXPECT_EQ(text_of(blend, "id"), mock_uuid("option-recipe-line:" + shot + ":3"));
  const Json& sugar = r.body.items().at(1);
  // The quantity text " 12abc" is read by its leading number, skipping the space and ignoring the
  // letters, which gives 12.
  EXPECT_EQ(member(sugar, "quantity_used")->as_double(), 12.0);
  EXPECT_EQ(member(sugar, "usable_quantity")->as_double(), 0.0);
  EXPECT_EQ(call("GET", "/recipes/addons/nope").error(), "Not found: Addon item not found");
  EXPECT_EQ(call("GET", "/recipes/addons/" + shot, std::nullopt, {}, Persona::kelmoOnly).status, 403);
}

TEST_F(MenuAddons, QuickIngredientCreation) {
  const std::string path = "/inventory/orgs/" + org + "/catalog";
  struct Case {
    std::string body;
    std::string error;
  };
  // The first body breaks two rules, an empty name and the unit "oz", and expects the unit
  // message, which fixes the unit check ahead of the name check. The second shows that a name of
  // blanks counts as empty.
  const Case cases[] = {
      {R"({"name":"","unit":"oz"})", "Bad request: Unit must be one of: g, kg, ml, l, pcs"},
      {R"({"name":"  ","unit":"g"})", "Bad request: name cannot be empty"},
      {R"({"name":"Sugar","unit":"g"})", "Conflict: An ingredient with this name already exists in the catalog"},
      {R"({"name":"Dates","unit":"g","category_id":"nope"})",
       "Bad request: Category does not belong to this organization"},
      {R"({"name":"Dates","unit":"g","cost_per_unit":-1})", "Bad request: cost_per_unit must be zero or more"},
  };
  for (const Case& c : cases) EXPECT_EQ(call("POST", path, obj(c.body)).error(), c.error) << c.body;
  // The name is trimmed before it is stored, and duplicates are compared with case: "Sugar"
  // conflicts above, yet " sugar " is accepted as "sugar". With no category_id sent, the item
  // lands in the general category.
  const Reply lower = call("POST", path, obj(R"({"name":" sugar ","unit":"kg","cost_per_unit":3,"yield_pct":95})"));
  ASSERT_EQ(lower.status, 201) << lower.error();
  EXPECT_EQ(text_of(lower.body, "name"), "sugar");
  EXPECT_EQ(text_of(lower.body, "category_slug"), "general");
  EXPECT_EQ(member(lower.body, "yield_pct")->as_double(), 95.0);
  EXPECT_TRUE(member(lower.body, "supplier_id")->is_null());

  // An organisation without a general category gets one, once.
  const std::string other = "/inventory/orgs/" + SeedIds::bakehouse_org() + "/catalog";
  // Both posts need the platform persona, since the default caller is refused for this
  // organisation, as the Salt post below shows.
  const Reply a = call("POST", other, obj(R"({"name":"Flour","unit":"kg"})"), {}, Persona::platform);
  const Reply b = call("POST", other, obj(R"({"name":"Yeast","unit":"g"})"), {}, Persona::platform);
  ASSERT_EQ(a.status, 201) << a.error();
  // Equal ids show that the second post reused the category created by the first.
  EXPECT_EQ(text_of(a.body, "category_id"), text_of(b.body, "category_id"));
  EXPECT_EQ(call("POST", other, obj(R"({"name":"Salt","unit":"g"})")).status, 403);
  // Here the organisation is the caller's usual one and the persona alone causes the 403, whereas
  // the line above is refused because of the organisation.
  EXPECT_EQ(call("POST", path, obj(R"({"name":"Salt","unit":"g"})"), {}, Persona::limited).status, 403);
}

}  // namespace
}  // namespace palvo::app::mock::testing
