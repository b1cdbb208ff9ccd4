// Modifier groups, their options, option recipes, attachments and where-used, through MockServer.
#include "menu_demo_fixture.h"

namespace palvo::app::mock::testing {
namespace {

using MenuGroups = MenuDemoTest;

// Request bodies name a swap category by this id, while the group rows also carry its slug, such
// as "coffee_bean".
std::string cat(std::string_view slug) {
  return MenuSeedIds::ingredient_category(slug);
}

// Both reads below succeed before load_groups_seed is called here, so that call is a repeat load.
// It has to leave both tables at the length they had, without a second copy of a group or a link.
TEST_F(MenuGroups, TheGroupsSeedLoadsOnce) {
  const Row& beans = row("modifier_groups", MenuSeedIds::group("beans"));
  EXPECT_EQ(text_of(beans, "swap_category_slug"), "coffee_bean");
  EXPECT_EQ(member(beans, "options")->items().size(), 2u);
  EXPECT_FALSE(member(row("modifier_groups", MenuSeedIds::group("serving")), "is_active")->as_bool());
  const Row& link = row("item_group_links", mock_uuid("group-link:espresso:beans"));
  EXPECT_EQ(int_of(link, "sort"), 1);  // after the extras group the shared seed attached
  // Counted before the repeat load; a count taken after it would hide rows that were added twice.
  const size_t groups = db->table("modifier_groups").length(), links = db->table("item_group_links").length();
  load_groups_seed(*db);
  EXPECT_EQ(db->table("modifier_groups").length(), groups);
  EXPECT_EQ(db->table("item_group_links").length(), links);
}

// The cases run in order against one database, so a group created by an earlier case is still
// there for the later ones. The four created bodies all ask for "multi", which shows when the
// server overrides that choice.
TEST_F(MenuGroups, CreatingAGroupDerivesItsLegacyTypeAndShape) {
  // The last two fields have defaults, so a refusal row lists just its body and message. An empty
  // error marks a body that must be accepted.
  struct Case {
    std::string body;
    std::string error;        // empty: created
    std::string legacy = "";  // expected legacy type ("null" for none)
    std::string selection = "";
  };
  // These ids are spliced into the raw JSON below: the literal stops inside an open quote, the id
  // follows, and "\"}" closes both the string and the object.
  const std::string milk = cat("milk"), syrup = cat("syrup");
  // A milk swap sent as multi with min 3 and max 4 comes back as "milk_type", single, max 1. A
  // syrup swap is single too but maps to "extra", since the legacy swap types cover milk and
  // coffee beans. Naming "coffee_type" without an effect also forces single, while a body with no
  // type field stays multi and gets a null legacy type.
  const Case cases[] = {
      {R"({"name":"Milk 2","selection_type":"multi","min_selections":3,"max_selections":4,"effect":"swaps","swap_category_id":")" +
           milk + "\"}",
       "", "milk_type", "single"},
      {R"({"name":"Syrups","selection_type":"multi","effect":"swaps","swap_category_id":")" + syrup + "\"}", "",
       "extra", "single"},
      {R"({"name":"Beans 2","selection_type":"multi","legacy_addon_type":"coffee_type"})", "", "coffee_type", "single"},
      {R"({"name":"Plain","selection_type":"multi"})", "", "null", "multi"},
      {R"({"name":"x","selection_type":"multi","effect":"none","legacy_addon_type":"milk_type"})",
       "Bad request: 'milk_type' groups swap an ingredient; set effect to 'swaps'"},
      {R"({"name":"x","selection_type":"single","effect":"swaps","legacy_addon_type":"coffee_type","swap_category_id":")" +
           milk + "\"}",
       "Bad request: a group that swaps this category is presented to old tills as 'milk_type', not 'coffee_type'"},
      {R"({"name":"x","selection_type":"single","effect":"swaps","legacy_addon_type":"milk_type","swap_category_id":")" +
           syrup + "\"}",
       "Bad request: 'milk_type' swaps milk / coffee beans; pick that category as the swap target"},
      {R"({"selection_type":"single"})", "Bad request: Json deserialize error: missing field `name`"},
      {R"({"name":"x"})", "Bad request: Json deserialize error: missing field `selection_type`"},
      {R"({"name":"x","selection_type":"some"})", "Bad request: selection_type must be 'single' or 'multi'"},
      {R"({"name":"x","selection_type":"single","effect":"melts"})",
       "Bad request: effect must be 'none', 'adds' or 'swaps'"},
      {R"({"name":"x","selection_type":"single","effect":"swaps"})",
       "Bad request: effect 'swaps' needs swap_category_id"},
      {R"({"name":"x","selection_type":"single","swap_category_id":")" + milk + "\"}",
       "Bad request: swap_category_id is only valid with effect 'swaps'"},
      {R"({"name":"x","selection_type":"single","effect":"swaps","swap_category_id":"nope"})",
       "Bad request: Swap category not found in this organization"},
      {R"({"name":"x","selection_type":"single","sort":"first"})",
       "Bad request: Json deserialize error: invalid type: sort"},
  };
  for (const Case& c : cases) {
    const Reply r = call("POST", "/modifier-groups", obj(c.body));
    // A refused reply has no group to inspect, so the case ends after its message is compared.
    if (!c.error.empty()) {
      EXPECT_EQ(r.error(), c.error) << c.body;
      continue;
    }
    ASSERT_EQ(r.status, 201) << c.body << " " << r.error();
    const Json* legacy = member(r.body, "legacy_addon_type");
    // The field has to be present even when there is no legacy type. JSON null is turned into the
    // text "null", so one comparison covers both outcomes.
    EXPECT_EQ(legacy->is_null() ? std::string("null") : legacy->text(), c.legacy) << c.body;
    EXPECT_EQ(text_of(r.body, "selection_type"), c.selection) << c.body;
    if (c.selection == "single") {
      EXPECT_EQ(int_of(r.body, "max_selections"), 1);
    }
    // For the milk case this shows the requested minimum of 3 being cut down to fit a single
    // choice. The case that stays multi sends no minimum, so the same bound fits it as well.
    EXPECT_LE(int_of(r.body, "min_selections"), 1);
  }
  // With no effect and no swap category in the body, the effect falls back to "adds".
  const Reply plain = call("POST", "/modifier-groups", obj(R"({"name":"Adds","selection_type":"multi"})"));
  EXPECT_EQ(text_of(plain.body, "effect"), "adds");
}

// Effect, swap category and legacy type depend on one another. A patch that names one of them has
// the others worked out again; a patch that names none leaves all three as they were.
TEST_F(MenuGroups, PatchingAGroupRetypesOnlyWhenTheTypeFieldsAreNamed) {
  const std::string milk = "/modifier-groups/" + MenuSeedIds::group("milk");
  // Only the effect is sent, yet the category id and slug are both cleared and "milk_type" gives
  // way to "extra", because a group that adds has nothing to swap.
  const Reply adds = call("PATCH", milk, obj(R"({"effect":"adds"})"));
  ASSERT_EQ(adds.status, 200) << adds.error();
  EXPECT_TRUE(member(adds.body, "swap_category_id")->is_null());
  EXPECT_TRUE(member(adds.body, "swap_category_slug")->is_null());
  EXPECT_EQ(text_of(adds.body, "legacy_addon_type"), "extra");

  const std::string beans = "/modifier-groups/" + MenuSeedIds::group("beans");
  const Reply renamed = call("PATCH", beans, obj(R"({"name":"Beans"})"));
  EXPECT_EQ(text_of(renamed.body, "effect"), "swaps");
  EXPECT_EQ(text_of(renamed.body, "legacy_addon_type"), "coffee_type");
  EXPECT_EQ(text_of(renamed.body, "swap_category_id"), cat("coffee_bean"));

  // A swap group known only by its legacy type stays valid.
  Row& legacy_only = row("modifier_groups", MenuSeedIds::group("beans"));
  set_member(legacy_only, "swap_category_id", Json());
  set_member(legacy_only, "swap_category_slug", Json());
  EXPECT_EQ(call("PATCH", beans, obj(R"({"is_active":false})")).status, 200);
  // Sending null for a category that is already null names a type field, yet it passes because
  // "coffee_type" still tells what the group swaps.
  EXPECT_EQ(call("PATCH", beans, obj(R"({"swap_category_id":null})")).status, 200);
  // Changing to "extra" removes that last hint of what is swapped, so now a category is required.
  EXPECT_EQ(call("PATCH", beans, obj(R"({"legacy_addon_type":"extra"})")).error(),
            "Bad request: effect 'swaps' needs swap_category_id");
  EXPECT_EQ(call("PATCH", "/modifier-groups/nope", obj("{}")).error(), "Not found: Modifier group not found");
  // The patch is empty and the group exists, so the 403 comes from the persona and not from the
  // content of the request.
  EXPECT_EQ(call("PATCH", beans, obj("{}"), {}, Persona::kelmoOnly).status, 403);
}

// DELETE answers 204 in both outcomes, so the status alone does not tell them apart. A group or
// option still referred to keeps its row and turns inactive; one that is not is removed. The
// checks therefore look at the stored rows.
TEST_F(MenuGroups, DeletingKeepsWhatOrdersOrItemsStillReferTo) {
  const std::string toppings = MenuSeedIds::group("toppings"), serving = MenuSeedIds::group("serving");
  EXPECT_EQ(call("DELETE", "/modifier-groups/" + toppings).status, 204);
  EXPECT_FALSE(member(row("modifier_groups", toppings), "is_active")->as_bool());
  // A group that was switched off by DELETE is not lost: a patch of is_active brings it back.
  EXPECT_EQ(call("PATCH", "/modifier-groups/" + toppings, obj(R"({"is_active":true})")).status, 200);
  EXPECT_EQ(call("DELETE", "/modifier-groups/" + serving).status, 204);
  EXPECT_EQ(db->table("modifier_groups").find(serving), nullptr);
  EXPECT_EQ(call("DELETE", "/modifier-groups/" + MenuSeedIds::group("milk")).status, 204);
  EXPECT_NE(db->table("modifier_groups").find(MenuSeedIds::group("milk")), nullptr);

  // One option for each outcome: oat milk stays in its group as inactive, while caramel is really
  // removed, which is why deleting it a second time finds nothing.
  const std::string oat = MenuSeedIds::option("milk", "oat"), drizzle = MenuSeedIds::option("toppings", "caramel");
  EXPECT_EQ(call("DELETE", "/modifier-options/" + oat).status, 204);
  EXPECT_EQ(call("DELETE", "/modifier-options/" + drizzle).status, 204);
  EXPECT_EQ(call("DELETE", "/modifier-options/" + drizzle).error(), "Not found: Modifier option not found");
  const Reply usage = call("GET", "/modifier-groups/" + toppings + "/usage");
  for (const Json& u : usage.body.items()) EXPECT_EQ(int_of(u, "included_option_count"), 2);
  // Starts as false, so the test also fails if the oat option has vanished from the group instead
  // of being switched off.
  bool oat_inactive = false;
  for (const Json& o : member(row("modifier_groups", MenuSeedIds::group("milk")), "options")->items()) {
    if (text_of(o, "id") == oat) oat_inactive = !member(o, "is_active")->as_bool();
  }
  EXPECT_TRUE(oat_inactive);
}

// Honey is posted without a sort and lands ahead of Plain, so a new option is placed by the
// ordering rule and not simply appended.
TEST_F(MenuGroups, OptionsAreKeptInSortThenNameOrder) {
  const std::string path = "/modifier-groups/" + MenuSeedIds::group("sweetness") + "/options";
  // The fraction of a price is dropped, not rounded: 250.9 is kept as 250.
  const Reply made = call("POST", path, obj(R"({"name":"Honey","price":250.9})"));
  ASSERT_EQ(made.status, 201) << made.error();
  EXPECT_EQ(int_of(made.body, "price"), 250);
  std::vector<std::string> order;
  // The names come from the stored row and not from an answer, so this shows that the options
  // array itself is held in order.
  for (const Json& o : member(row("modifier_groups", MenuSeedIds::group("sweetness")), "options")->items()) {
    order.push_back(text_of(o, "name").value());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Honey", "Plain", "A hint of sugar", "Medium", "Sweet"}));
  EXPECT_EQ(call("POST", path, obj(R"({"name":"x"})")).error(),
            "Bad request: Json deserialize error: missing field `price`");
  EXPECT_EQ(call("POST", path, obj(R"({"name":"x","price":1,"replaces_ingredient_id":"nope"})")).error(),
            "Bad request: Ingredient not found in this organization's catalog");
  // Options are addressed by their own id, with no group in the path, so the server has to find
  // the group that holds the option.
  const Reply moved = call("PATCH", "/modifier-options/" + text_of(made.body, "id").value(), obj(R"({"sort":9})"));
  EXPECT_EQ(int_of(moved.body, "sort"), 9);
}

TEST_F(MenuGroups, OptionRecipesAreKeptInTheIngredientsUnit) {
  const std::string path = "/modifier-options/" + MenuSeedIds::option("toppings", "cream") + "/recipe";
  const std::string cream = MenuSeedIds::ingredient("whipped_cream");
  // The quantity and label go into the JSON as given, so a text label must bring its own quotes
  // and the default is a bare null. The unit gets its quotes here.
  const auto line = [&](const std::string& q, const std::string& unit, const std::string& label = "null") {
    return R"({"ingredient_id":")" + cream + R"(","quantity":)" + q + R"(,"unit":")" + unit + R"(","size_label":)" +
           label + "}";
  };
  struct Case {
    std::string body;
    std::string error;
  };
  // The body must be a bare array of lines. A quantity that rounds to 0 in the ingredient's unit
  // is refused, as is a unit that cannot be converted to it. " Large " and "Large" count as one
  // label once trimmed, so those two lines clash over the same ingredient.
  const Case cases[] = {
      {R"({"lines":[]})", "Bad request: Json deserialize error: expected a sequence"},
      {R"([{"ingredient_id":1,"quantity":1,"unit":"g"}])", "Bad request: Json deserialize error: invalid recipe line"},
      {"[" + line("0.0001", "g") + "]", "Bad request: quantity 0.0001 g is too small for base unit g (rounds to 0)"},
      {"[" + line("20", "ml") + "]", "Bad request: cannot convert ml to g"},
      {"[" + line("20", "g", "\" Large \"") + "," + line("30", "g", "\"Large\"") + "]",
       "Bad request: Duplicate ingredient in option recipe"},
      {R"([{"ingredient_id":"nope","quantity":1,"unit":"g"}])",
       "Bad request: Linked ingredient not found in this organization's catalog"},
  };
  for (const Case& c : cases) EXPECT_EQ(call("PUT", path, obj(c.body)).error(), c.error) << c.body;

  // 0.03 kg is stored as 30 g. A label of blanks becomes null, so the second line does not clash
  // with the "Large" one. An explicit 0 is accepted, unlike 0.0001, which merely rounds to 0.
  const Reply ok = call("PUT", path, obj("[" + line("0.03", "kg", "\"Large\"") + "," + line("0", "g", "\"  \"") + "]"));
  ASSERT_EQ(ok.status, 200) << ok.error();
  ASSERT_EQ(ok.body.items().size(), 2u);
  // The line without a size label was sent second but is answered first, so the indexes below do
  // not follow the request.
  EXPECT_TRUE(member(ok.body.items().at(0), "size_label")->is_null());
  EXPECT_EQ(member(ok.body.items().at(0), "quantity")->as_double(), 0.0);
  EXPECT_EQ(member(ok.body.items().at(1), "quantity")->as_double(), 30.0);
  EXPECT_EQ(text_of(ok.body.items().at(1), "unit"), "g");
}

// The default option of an item is worked out from its recipe, within the options the attachment
// offers. The second half changes the attachment for one item and the recipe for another, and the
// default disappears in both.
TEST_F(MenuGroups, WhereUsedFindsTheOptionEachRecipeHolds) {
  const Reply beans = call("GET", "/modifier-groups/" + MenuSeedIds::group("beans") + "/usage");
  ASSERT_EQ(beans.status, 200) << beans.error();
  // Names are gathered in answer order, so the comparison below also fixes the sorting by item
  // name. The indexes 1 and 2 used later for Cortado and Espresso rely on it.
  std::vector<std::string> items;
  for (const Json& u : beans.body.items()) {
    items.push_back(text_of(u, "item_name").value());
    EXPECT_EQ(text_of(u, "default_option_id"), MenuSeedIds::option("beans", "house")) << items.back();
    EXPECT_EQ(int_of(u, "included_option_count"), 2);
  }
  EXPECT_EQ(items, (std::vector<std::string>{"Americano", "Cortado", "Espresso"}));

  // Narrowed to one option; on an item without a coffee line there is no default.
  Row& link = row("item_group_links", mock_uuid("group-link:cortado:beans"));
  Json only = Json::array();
  only.push(MenuSeedIds::option("beans", "ethiopia"));
  set_member(link, "included_option_ids", only);
  set_member(link, "is_required_override", false);
  // Taking the base off each espresso size takes its coffee line away. The rows are changed behind
  // the routes, so rebuild_item has to run before the next read for the item to follow.
  for (Row* s : CatalogMenuData(*db).sizes_of(MenuSeedIds::item("espresso"))) set_member(*s, "base_id", Json());
  CatalogMenuData(*db).rebuild_item(MenuSeedIds::item("espresso"));
  const Reply again = call("GET", "/modifier-groups/" + MenuSeedIds::group("beans") + "/usage");
  const Json& cortado = again.body.items().at(1);
  EXPECT_EQ(int_of(cortado, "included_option_count"), 1);
  EXPECT_FALSE(member(cortado, "is_required")->as_bool());
  EXPECT_TRUE(member(cortado, "default_option_id")->is_null());  // house is not offered there
  EXPECT_TRUE(member(again.body.items().at(2), "default_option_id")->is_null());
  EXPECT_TRUE(member(call("GET", "/modifier-groups/" + MenuSeedIds::group("toppings") + "/usage").body.items().at(0),
                     "default_option_id")
                  ->is_null());
}

TEST_F(MenuGroups, ItemRoutesWhenNoOtherGroupServesThem) {
  // Just the group mocks are registered for this test, so the menu item routes called below must
  // be answered by them.
  only([](MockServer& s, MockDb& d) { register_groups_mocks(s, d); });
  const std::string latte = MenuSeedIds::item("latte");
  const std::string milk = MenuSeedIds::group("milk"), extras = MenuSeedIds::group("extras");
  // Read before the PUT, so the id can be compared afterwards: attaching a group that is already
  // attached must keep its link and not make a new one.
  const std::string link_id = text_of(*db->table("item_group_links").first_where([&](const Row& l) {
                                return text_of(l, "menu_item_id") == latte && text_of(l, "group_id") == milk;
                              }),
                                      "id")
                                  .value();
  const std::string twice = R"({"groups":[{"group_id":")" + milk + R"("},{"group_id":")" + milk + R"("}]})";
  EXPECT_EQ(call("PUT", "/menu-items/" + latte + "/modifier-groups", obj(twice)).error(),
            "Bad request: A group can be attached to an item once");
  // The list replaces all attachments of the item: milk is named and stays, extras is not and
  // goes. A min_override of 2.7 is cut to 2, and an empty included_option_ids means that no option
  // is included, not that all are.
  const Reply put =
      call("PUT", "/menu-items/" + latte + "/modifier-groups",
           obj(R"({"groups":[{"group_id":")" + milk + R"(","min_override":2.7,"included_option_ids":[]}]})"));
  ASSERT_EQ(put.status, 200) << put.error();
  EXPECT_EQ(int_of(put.body, "catalog_revision"), 1);
  const Json& attached = member(put.body, "modifier_groups")->items().at(0);
  EXPECT_EQ(text_of(attached, "attachment_id"), link_id);
  EXPECT_EQ(int_of(attached, "min"), 2);
  EXPECT_FALSE(member(member(attached, "options")->items().at(0), "included")->as_bool());
  EXPECT_EQ(member(put.body, "modifier_groups")->items().size(), 1u);  // extras detached
  // The option ids are checked against the group they are sent with, so an unknown "x" refuses the
  // request.
  EXPECT_EQ(call("PUT", "/menu-items/" + latte + "/modifier-groups",
                 obj(R"({"groups":[{"group_id":")" + extras + R"(","included_option_ids":["x"]}]})"))
                .error(),
            "Bad request: included_option_ids must be options of the group");

  const Reply full = call("GET", "/menu-items/" + latte);
  ASSERT_EQ(full.status, 200) << full.error();
  EXPECT_EQ(member(full.body, "all_sizes")->items().size(), 2u);
  // Sizes are answered by label, which puts "Large" first.
  EXPECT_EQ(text_of(member(full.body, "sizes")->items().at(0), "label"), "Large");
  // The same list is refused for another organization and answered for the test's own, so the 403
  // depends on org_id.
  EXPECT_EQ(call("GET", "/menu-items", std::nullopt, {{"org_id", SeedIds::bakehouse_org()}}).status, 403);
  EXPECT_GT(call("GET", "/menu-items", std::nullopt, {{"org_id", org}}).body.items().size(), 30u);
}

}  // namespace
}  // namespace palvo::app::mock::testing
