// Recipe bases, packaging rules and the lines they derive, through MockServer.
#include "menu_demo_fixture.h"

namespace palvo::app::mock::testing {
namespace {

using MenuBases = MenuDemoTest;

// Builds one line object as JSON text. The quantity is spliced in without quotes, so a test can
// pass a number such as 18 or, with its own quotes, the string "5" to see it refused. Whatever
// goes in extra lands before the closing brace and must begin with a comma.
std::string line_json(std::string_view ingredient_key, std::string_view quantity, std::string_view unit,
                      std::string_view extra = "") {
  return R"({"ingredient_id":")" + MenuSeedIds::ingredient(ingredient_key) + R"(","quantity":)" +
         std::string(quantity) + R"(,"unit":")" + std::string(unit) + "\"" + std::string(extra) + "}";
}

// Posts each set of lines as a new base and compares the exact error text, then checks that an
// accepted amount is converted to the ingredient's unit before it is kept.
TEST_F(MenuBases, BaseLinesAreCheckedAndKeptInTheIngredientsUnit) {
  struct Case {
    std::string lines;
    std::string error;  // empty: accepted
  };
  const std::string large = R"(,"size_label":"Large")";
  // A value that is no array counts as a missing field. 0.0004 g is refused because it rounds to
  // 0, while a plain 0 is accepted. The duplicate check looks at ingredient and size together:
  // House Blend twice for Large fails, but once without a size and once for Large passes.
  const Case cases[] = {
      {"5", "Bad request: Json deserialize error: missing field `lines`"},
      {"[" + line_json("house_blend", "0.0004", "g") + "]",
       "Bad request: quantity 0.0004 g is too small for base unit g (rounds to 0)"},
      {"[" + line_json("house_blend", "200", "ml") + "]",
       "Bad request: Cannot convert 'ml' to 'g': set a density (g/ml) on the ingredient to convert between weight and "
       "volume."},
      {"[" + line_json("house_blend", "2", "pcs") + "]",
       "Bad request: Cannot convert 'pcs' to 'g': incompatible unit families (count vs mass)"},
      {"[" + line_json("house_blend", "2", "oz") + "]", "Bad request: Unknown unit 'oz'"},
      {"[" + line_json("house_blend", "\"5\"", "g") + "]", "Bad request: quantity must be >= 0"},
      {"[" + line_json("house_blend", "-1", "g") + "]", "Bad request: quantity must be >= 0"},
      {R"([{"ingredient_id":"nope","quantity":1,"unit":"g"}])",
       "Bad request: Linked ingredient not found in this organization's catalog"},
      {"[" + line_json("house_blend", "18", "g", large) + "," + line_json("house_blend", "27", "g", large) + "]",
       "Bad request: Duplicate ingredient for the same size in base"},
      {"[" + line_json("house_blend", "18", "g") + "," + line_json("house_blend", "27", "g", large) + "]", ""},
      {"[" + line_json("house_blend", "0", "g") + "]", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Base names must be unique, so each case takes its own number. With a shared name, the second
    // accepted case would answer a name conflict instead of 201.
    const std::string name = "Case base " + std::to_string(n++);
    const Reply r = call("POST", "/recipe-bases", obj(R"({"name":")" + name + R"(","lines":)" + c.lines + "}"));
    if (c.error.empty()) {
      EXPECT_EQ(r.status, 201) << c.lines << " " << r.error();
    } else {
      EXPECT_EQ(r.error(), c.error) << c.lines;
    }
  }
  // 1.5 kg of an ingredient kept in grams is kept as 1500 g.
  const Reply kilo =
      call("POST", "/recipe-bases", obj(R"({"name":"Kilo","lines":[)" + line_json("sugar", "1.5", "kg") + "]}"));
  // Stops the test here on a failure, since the lines read next are dereferenced without a null
  // check.
  ASSERT_EQ(kilo.status, 201) << kilo.error();
  const Json& line = member(kilo.body, "lines")->items().at(0);
  EXPECT_EQ(text_of(line, "quantity"), "1500");
  EXPECT_EQ(text_of(line, "unit"), "g");
  EXPECT_EQ(text_of(line, "ingredient_name"), "Sugar");
  // No size points at the new base yet, so it counts no items.
  EXPECT_EQ(int_of(kilo.body, "item_count"), 0);
}

// With a yield of 90 % the amount typed in is the usable one, and the stored one is larger: 20 /
// 0.9 = 22.2222, kept as 22.222. The reply carries both, and the form sends the usable one back.
TEST_F(MenuBases, UsableQuantitiesRoundTripWithoutDrift) {
  // The yield has to be in place before the POST, because the stored amount is worked out when the
  // line is saved.
  set_member(row("org_ingredients", MenuSeedIds::ingredient("sugar")), "yield_pct", 90);
  const Reply made =
      call("POST", "/recipe-bases", obj(R"({"name":"Yield","lines":[)" + line_json("sugar", "20", "g") + "]}"));
  ASSERT_EQ(made.status, 201) << made.error();
  const Json& stored = member(made.body, "lines")->items().at(0);
  EXPECT_EQ(text_of(stored, "quantity"), "22.222");
  EXPECT_EQ(text_of(stored, "usable_quantity"), "20");
  // Sending back what the form shows keeps the stored amount exactly.
  const std::string id = text_of(made.body, "id").value();
  // If the save took the stored 22.222 as its starting point, the amount would grow to 24.691 and
  // climb again on each save. Starting from the usable 20 gives 22.222 both times.
  const Reply again =
      call("PUT", "/recipe-bases/" + id + "/lines", obj(R"({"lines":[)" + line_json("sugar", "20", "g") + "]}"));
  ASSERT_EQ(again.status, 200) << again.error();
  const Json& kept = member(*member(again.body, "base"), "lines")->items().at(0);
  EXPECT_EQ(text_of(kept, "quantity"), "22.222");
  EXPECT_NE(text_of(kept, "id"), text_of(stored, "id"));  // new line ids on every save
  // 18 g usable from a previous 20 g at 90 % keeps 20; a changed amount is recomputed.
  CatalogMenuData data(*db);
  const Json sugar(MenuSeedIds::ingredient("sugar"));
  // The last argument is the amount stored before. 20 g at 90 % is 18 g usable, equal to what was
  // sent, so it stays as it is.
  EXPECT_EQ(data.stored_of(&sugar, 18, "g", "g", 20.0), 20.0);
  EXPECT_EQ(data.stored_of(&sugar, 20, "g", "g", 20.0), 22.222);
  // Without an earlier amount the value is converted first and then divided by the yield: 1 kg is
  // 1000 g, and 1000 / 0.9 = 1111.111.
  EXPECT_EQ(data.stored_of(&sugar, 1, "kg", "g", std::nullopt), 1111.111);
  // Millilitres cannot become grams without a density, and the helper reports that as an empty
  // optional where the route answers an error.
  EXPECT_EQ(data.stored_of(&sugar, 1, "ml", "g", std::nullopt), std::nullopt);
}

// Names are trimmed and compared without regard to case, and a deleted base gives its name free
// again. The order matters: the conflict is tested while the seeded espresso base lives, the reuse
// after its deletion.
TEST_F(MenuBases, BaseNamesAreUniqueIgnoringCaseAmongLiveBases) {
  const std::string espresso = MenuSeedIds::base("espresso");
  EXPECT_EQ(call("POST", "/recipe-bases", obj(R"({"name":"  espresso SHOT "})")).error(),
            "Conflict: A recipe base with this name already exists");
  // The three escaped bytes are the UTF-8 form of an en dash. The literal is split after them
  // because a hex escape takes in all hex digits that follow, so "\x93" joined to "120" would be
  // read as one number.
  EXPECT_EQ(call("POST", "/recipe-bases", obj(R"({"name":"   "})")).error(),
            "Bad request: Name must be 1\xE2\x80\x93"
            "120 characters");
  // One character over the limit of 120.
  EXPECT_EQ(call("POST", "/recipe-bases", obj(R"({"name":")" + std::string(121, 'x') + "\"}")).status, 400);
  std::string arabic;
  for (int i = 0; i < 120; ++i) arabic += "\xD8\xA8";  // 120 code points, 240 bytes
  // The limit counts code points, not bytes: 240 bytes pass because they form 120 characters.
  EXPECT_EQ(call("POST", "/recipe-bases", obj(R"({"name":")" + arabic + "\"}")).status, 201);
  // Changing just the case of a base's own name is no conflict with itself, and an empty Arabic
  // name is stored as null.
  const Reply renamed = call("PATCH", "/recipe-bases/" + espresso, obj(R"({"name":"ESPRESSO SHOT","name_ar":""})"));
  ASSERT_EQ(renamed.status, 200) << renamed.error();
  EXPECT_EQ(text_of(*member(renamed.body, "base"), "name"), "ESPRESSO SHOT");
  EXPECT_TRUE(member(*member(renamed.body, "base"), "name_ar")->is_null());

  EXPECT_EQ(call("DELETE", "/recipe-bases/" + espresso).status, 204);
  EXPECT_EQ(call("POST", "/recipe-bases", obj(R"({"name":"Espresso shot"})")).status, 201);
  EXPECT_EQ(call("GET", "/recipe-bases/" + espresso + "/usage").error(), "Not found: Recipe base not found");
  EXPECT_EQ(call("POST", "/recipe-bases", obj(R"({"name":"x"})"), {}, Persona::limited).status, 403);
  // Takes away the default organisation so that the platform persona has none to fall back on.
  // This comes last because it changes the database for every later call in the test.
  db->default_org_id.clear();
  EXPECT_EQ(call("POST", "/recipe-bases", obj(R"({"name":"x"})"), {}, Persona::platform).error(),
            "Forbidden: A super admin must scope this to an org");
}

// Switching off or deleting a base rebuilds the affected sizes within the same request, with no
// separate apply step such as packaging rules need.
TEST_F(MenuBases, BaseChangesRebuildTheItemsThatUseItAndRaiseTheRevision) {
  const std::string espresso = MenuSeedIds::base("espresso");
  // Lines come back as own, then base, then rule. The index checks below lean on this order: once
  // the base line is gone, the first rule line moves up to index 1.
  EXPECT_EQ(lines("latte", "Large"),
            (std::vector<std::string>{"own:Full Cream Milk:240", "base:House Blend Beans:27",
                                      "rule:16oz paper cup:1", "rule:Cup Lid:1", "rule:Cup sleeve:1"}));
  EXPECT_EQ(lines("latte", "Regular").at(1), "base:House Blend Beans:18");
  EXPECT_EQ(lines("espresso", "Single").at(0), "base:House Blend Beans:18");  // the "Double" line stays off Single

  const Reply off = call("PATCH", "/recipe-bases/" + espresso, obj(R"({"is_active":false})"));
  ASSERT_EQ(off.status, 200) << off.error();
  EXPECT_GT(int_of(off.body, "sizes_changed"), 0);
  // The exact revisions 2 and 3 hold because each test starts from a fresh database; a further
  // call that raises the revision before this point would shift them.
  EXPECT_EQ(int_of(off.body, "catalog_revision"), 2);
  EXPECT_EQ(lines("latte", "Large").at(1), "rule:16oz paper cup:1");
  // Nothing to rebuild the second time, yet the revision still rises.
  const Reply again = call("PATCH", "/recipe-bases/" + espresso, obj(R"({"is_active":false})"));
  EXPECT_EQ(int_of(again.body, "sizes_changed"), 0);
  EXPECT_EQ(int_of(again.body, "catalog_revision"), 3);

  // Deleting a base frees its sizes and removes what it derived.
  const std::string iced = MenuSeedIds::base("iced_build");
  EXPECT_EQ(lines("cold_brew", "Large").at(1), "base:Ice Cubes:200");
  EXPECT_EQ(call("DELETE", "/recipe-bases/" + iced).status, 204);
  // The size itself survives the deletion and merely loses its link to the base.
  EXPECT_TRUE(member(row("item_sizes", MenuSeedIds::size("cold_brew", "Large")), "base_id")->is_null());
  EXPECT_EQ(lines("cold_brew", "Large").at(1), "rule:16oz clear cup:1");
  const Reply listed = call("GET", "/recipe-bases");
  for (const Json& b : listed.body.items()) EXPECT_NE(text_of(b, "id"), iced);
  EXPECT_EQ(call("PATCH", "/recipe-bases/" + iced, obj("{}")).error(), "Not found: Recipe base not found");
}

// Two sizes of one item use the base, so the item is counted once and the sizes twice.
TEST_F(MenuBases, UsageCountsItemsAndSizes) {
  const Reply made = call("POST", "/recipe-bases",
                          obj(R"({"name":"Shared syrup","lines":[)" + line_json("vanilla_syrup", "10", "ml") + "]}"));
  const std::string id = text_of(made.body, "id").value();
  for (const char* label : {"Large", "Regular"}) {
    // Giving a size a base derives its lines at once, which is why the syrup shows up below
    // without an apply call.
    const Reply put = call("PUT", "/menu-item-sizes/" + MenuSeedIds::size("mocha", label) + "/base",
                           obj(R"({"base_id":")" + id + "\"}"));
    ASSERT_EQ(put.status, 200) << put.error();
  }
  const Reply usage = call("GET", "/recipe-bases/" + id + "/usage");
  ASSERT_EQ(usage.status, 200) << usage.error();
  EXPECT_EQ(int_of(usage.body, "item_count"), 1);
  EXPECT_EQ(int_of(usage.body, "size_count"), 2);
  EXPECT_EQ(text_of(member(usage.body, "sizes")->items().at(0), "menu_item_name"), "Mocha");
  EXPECT_EQ(lines("mocha", "Large").at(2), "base:Vanilla Syrup:10");
}

// Creating a rule leaves the derived lines alone until the apply route runs. The test reads the
// latte's lines before and after that call to tell the two steps apart.
TEST_F(MenuBases, RulesMatchSomethingRealAndKeepTheirLinesUntilApplied) {
  const std::string cup = line_json("cup_12oz", "1", "pcs");
  struct Case {
    std::string body;
    std::string error;
  };
  // A size label of blanks counts as no match at all. Ids that do not exist are refused even when
  // the rule has no lines, and an ingredient may stand in a rule just once.
  const Case cases[] = {
      {R"({"name":"r","match_size_label":"   ","lines":[)" + cup + "]}",
       "Bad request: A rule must match a category, a size label or an item"},
      {R"({"name":"r","match_category_id":"nope","lines":[]})",
       "Bad request: match_category_id is not a menu category of this organization"},
      {R"({"name":"r","match_item_id":"nope","lines":[]})",
       "Bad request: match_item_id is not a menu item of this organization"},
      {R"({"name":"r","match_size_label":"Large"})", "Bad request: Json deserialize error: missing field `lines`"},
      {R"({"name":"r","match_size_label":"Large","lines":[)" + cup + "," + cup + "]}",
       "Bad request: Duplicate ingredient in rule"},
  };
  for (const Case& c : cases) EXPECT_EQ(call("POST", "/packaging-rules", obj(c.body)).error(), c.error) << c.body;

  // A rule for one item beats its category's sized rule, but only once applied.
  const std::string latte = MenuSeedIds::item("latte");
  const Reply made =
      call("POST", "/packaging-rules",
           obj(R"({"name":"Latte glass","match_item_id":")" + latte + R"(","sort":9,"lines":[)" + cup + "]}"));
  ASSERT_EQ(made.status, 201) << made.error();
  EXPECT_EQ(text_of(member(made.body, "lines")->items().at(0), "ingredient_name"), "Paper Cup 12oz");
  // The new rule exists already, yet the latte still shows the cup derived from the earlier rule.
  EXPECT_EQ(lines("latte", "Large").at(2), "rule:16oz paper cup:1");
  const Reply applied = call("POST", "/packaging-rules/apply");
  ASSERT_EQ(applied.status, 200) << applied.error();
  // Still 2, as after the first base change in the test above, so the POST that created the rule
  // did not raise the revision.
  EXPECT_EQ(int_of(applied.body, "catalog_revision"), 2);
  EXPECT_GT(int_of(applied.body, "sizes_changed"), 0);
  EXPECT_EQ(int_of(applied.body, "sizes_with_manual_packaging"), 1);  // green tea's own cup
  // The winning rule replaces the whole packaging set and is not merged with the loser: the lid
  // and the sleeve go as well, leaving the one cup.
  EXPECT_EQ(
      lines("latte", "Large"),
      (std::vector<std::string>{"own:Full Cream Milk:240", "base:House Blend Beans:27", "rule:Paper Cup 12oz:1"}));
  // A repeated apply finds nothing to change but raises the revision all the same. The number of
  // sizes with a rule stays equal because it counts coverage, not changes.
  const Reply second = call("POST", "/packaging-rules/apply");
  EXPECT_EQ(int_of(second.body, "catalog_revision"), 3);
  EXPECT_EQ(int_of(second.body, "sizes_changed"), 0);
  EXPECT_EQ(int_of(second.body, "sizes_with_rule"), int_of(applied.body, "sizes_with_rule"));
  EXPECT_EQ(call("POST", "/packaging-rules/apply", std::nullopt, {}, Persona::limited).status, 403);

  // Clearing the only match fails; clearing one of two succeeds.
  const std::string any = MenuSeedIds::rule("hot_any"), regular = MenuSeedIds::rule("hot_regular");
  // An explicit null clears a match. This rule has just its category, so clearing it would leave a
  // rule that matches nothing.
  EXPECT_EQ(call("PATCH", "/packaging-rules/" + any, obj(R"({"match_category_id":null})")).error(),
            "Bad request: A rule must match a category, a size label or an item");
  // The size label is still there to match on, so the category may go.
  const Reply cleared = call("PATCH", "/packaging-rules/" + regular, obj(R"({"match_category_id":null})"));
  ASSERT_EQ(cleared.status, 200) << cleared.error();
  EXPECT_TRUE(member(cleared.body, "match_category_id")->is_null());
  EXPECT_EQ(text_of(cleared.body, "match_size_label"), "Regular");

  const Reply list = call("GET", "/packaging-rules");
  // Six rules come from the seed and one was created above; the refused POSTs stored nothing.
  ASSERT_EQ(list.body.items().size(), 7u);
  EXPECT_EQ(text_of(list.body.items().back(), "name"), "Latte glass");
  EXPECT_EQ(call("DELETE", "/packaging-rules/" + text_of(made.body, "id").value()).status, 204);
  EXPECT_EQ(call("DELETE", "/packaging-rules/" + text_of(made.body, "id").value()).error(),
            "Not found: Packaging rule not found");
}

// Asks the rule lookup directly, which reads the rules table as it stands, so no apply is needed
// between the steps.
TEST_F(MenuBases, TheMostSpecificActiveRuleOfTheItemsOrganisationWins) {
  CatalogMenuData data(*db);
  const Row& latte = row("menu_items", MenuSeedIds::item("latte"));
  // Gives the name of the winning rule for the latte at one size label, or "none" when the lookup
  // returns null.
  const auto chosen = [&](const char* label) {
    const Row* r = data.best_rule_for(latte, std::string(label));
    return r ? text_of(*r, "name").value_or("") : std::string("none");
  };
  EXPECT_EQ(chosen("Regular"), "Hot cup · Regular");  // category and size (3) over category (2)
  EXPECT_EQ(chosen("Small"), "Hot cup");

  auto& rules = db->table("packaging_rules");
  // Inserts straight into the table, past the route's checks, which allows rules of another
  // organisation. An empty Json for item or label means the rule does not match on it; the
  // category is left empty throughout.
  const auto add = [&](const char* name, const Json& item, const Json& label, int64_t sort, bool active,
                       const std::string& rule_org) {
    Json r = Json::object();
    r.add("org_id", rule_org);
    r.add("name", name);
    r.add("is_active", active);
    r.add("match_item_id", item);
    r.add("match_category_id", Json());
    r.add("match_size_label", label);
    r.add("sort", sort);
    r.add("lines", Json::array());
    rules.insert(r, false);
  };
  // This rule and the next match the latte itself with sort 0, so either would win if the
  // organisation or the active flag were ignored.
  add("Other org", Json(MenuSeedIds::item("latte")), Json(), 0, true, SeedIds::bakehouse_org());
  add("Paused item rule", Json(MenuSeedIds::item("latte")), Json(), 0, false, org);
  EXPECT_EQ(chosen("Regular"), "Hot cup · Regular");
  // The rule with the higher sort goes in first, so insertion order cannot produce the expected
  // winner further down.
  add("Small only, later", Json(), Json("Small"), 1, true, org);
  add("Small only, first", Json(), Json("Small"), 0, true, org);
  EXPECT_EQ(chosen("Small"), "Hot cup");  // category (2) still beats size (1)
  // Sort 9 is the highest here and the rule still wins: sort decides just between rules that match
  // equally closely.
  add("Item rule", Json(MenuSeedIds::item("latte")), Json(), 9, true, org);
  EXPECT_EQ(chosen("Regular"), "Item rule");

  Row& hot_any = row("packaging_rules", MenuSeedIds::rule("hot_any"));
  // With the category rule off, two size rules tie for a Small americano, and sort 0 beats sort 1.
  // The latte would not show this, since its item rule now wins at any size.
  set_member(hot_any, "is_active", false);
  const Row& americano = row("menu_items", MenuSeedIds::item("americano"));
  const Row* small = data.best_rule_for(americano, std::string("Small"));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(text_of(*small, "name"), "Small only, first");
}

// Calls the rebuild directly and uses its return value, the number of sizes whose lines changed,
// to tell real work from a repeat.
TEST_F(MenuBases, RebuildKeepsOwnLinesAndFollowsTheRecipeSource) {
  CatalogMenuData data(*db);
  const std::string latte = MenuSeedIds::item("latte");
  // An own cup wins over the rule's cup; only the lid is derived.
  Json own = Json::object();
  own.add("size_id", MenuSeedIds::size("latte", "Regular"));
  own.add("menu_item_id", latte);
  own.add("ingredient_id", MenuSeedIds::ingredient("cup_12oz"));
  own.add("quantity", "1");
  own.add("unit", "pcs");
  own.add("source", "own");
  own.add("sort", 1);
  // A direct insert derives nothing by itself, so the rule's lines stay as they were until the
  // rebuild below.
  db->table("size_recipe_lines").insert(own, false);
  // Just Regular received an own cup, so Large comes out the same and is not counted.
  EXPECT_EQ(data.rebuild_item(latte), 1);
  EXPECT_EQ(lines("latte", "Regular"),
            (std::vector<std::string>{"own:Full Cream Milk:180", "own:Paper Cup 12oz:1", "base:House Blend Beans:18",
                                      "rule:Cup Lid:1"}));
  const auto ids_before = data.lines_of(MenuSeedIds::size("latte", "Regular"));
  std::vector<std::string> before;
  // The ids are copied out as text before the next rebuild, so the comparison does not depend on
  // row pointers into a table that call works on.
  for (const Row* l : ids_before) before.push_back(text_of(*l, "id").value());
  EXPECT_EQ(data.rebuild_item(latte), 0);
  std::vector<std::string> after;
  for (const Row* l : data.lines_of(MenuSeedIds::size("latte", "Regular"))) after.push_back(text_of(*l, "id").value());
  // Equal ids show that an unchanged size keeps its rows and does not get identical new ones.
  EXPECT_EQ(before, after);

  // A copy sized Regular and Small follows the source's Regular and has nothing on Small.
  const std::string cappuccino = MenuSeedIds::item("cappuccino");
  set_member(row("menu_items", cappuccino), "recipe_source_item_id", latte);
  // Sizes are paired with the source by label, and the latte has no Small. The row keeps its id,
  // so it is still looked up under the "Large" key below.
  set_member(row("item_sizes", MenuSeedIds::size("cappuccino", "Large")), "label", "Small");
  EXPECT_EQ(data.rebuild_item(cappuccino), 2);
  // All of the source's lines arrive, its derived ones included, and each is marked "linked"
  // whatever its source was on the latte.
  EXPECT_EQ(lines("cappuccino", "Regular"),
            (std::vector<std::string>{"linked:Full Cream Milk:180", "linked:Paper Cup 12oz:1",
                                      "linked:House Blend Beans:18", "linked:Cup Lid:1"}));
  EXPECT_TRUE(data.lines_of(MenuSeedIds::size("cappuccino", "Large")).empty());
  // An unknown item counts as nothing changed and does not throw.
  EXPECT_EQ(data.rebuild_item("no-such-item"), 0);
}

TEST_F(MenuBases, CostingCatalogueWhenNoOtherGroupServesIt) {
  // This replaces the database and the server, so the data helper below must be created after it.
  only([](MockServer& s, MockDb& d) { register_bases_mocks(s, d); });
  EXPECT_EQ(call("GET", "/costing/catalog").error(), "Bad request: Query deserialize error: missing field `org_id`");
  const Reply without = call("GET", "/costing/catalog", std::nullopt, {{"org_id", org}, {"has_recipe", "false"}});
  ASSERT_EQ(without.status, 200) << without.error();
  CatalogMenuData data(*db);
  for (const Json& item : member(without.body, "data")->items()) {
    EXPECT_FALSE(data.has_recipe(text_of(item, "id").value())) << text_of(item, "name").value_or("");
  }
  // The search ignores the leading blank and the case.
  const Reply latte = call("GET", "/costing/catalog", std::nullopt, {{"org_id", org}, {"search", " LATTE"}});
  ASSERT_GE(member(latte.body, "data")->items().size(), 1u);
  const Json& first = member(latte.body, "data")->items().at(0);
  EXPECT_EQ(member(first, "sku_costs")->items().size(), 2u);
  EXPECT_EQ(
      call("GET", "/costing/catalog", std::nullopt, {{"org_id", org}, {"has_recipe", "1"}}, Persona::limited).status,
      403);
}

}  // namespace
}  // namespace palvo::app::mock::testing
