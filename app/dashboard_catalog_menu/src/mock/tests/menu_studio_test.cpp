// The item studio's routes through MockServer: steps, the recipe link, the
// item's own options and the order preview.
#include "menu_demo_fixture.h"

namespace palvo::app::mock::testing {
namespace {

using MenuStudio = MenuDemoTest;

// Builds one step as JSON text. The comma is left out when there are no further fields, so
// step("bogus", "") is still valid JSON and gets as far as the route's own checks.
std::string step(std::string_view kind, std::string_view fields) {
  return R"({"kind":")" + std::string(kind) + "\"" + (fields.empty() ? "" : ",") + std::string(fields) + "}";
}

TEST_F(MenuStudio, StepPresetsAndTheirAnimations) {
  const Reply presets = call("GET", "/recipes/step-presets");
  ASSERT_EQ(presets.status, 200) << presets.error();
  ASSERT_EQ(presets.body.items().size(), 8u);
  EXPECT_EQ(text_of(presets.body.items().at(0), "id"), "pull-espresso");
  // Switching the preset off in its row takes it out of the list (8 to 7), and the same inactive
  // preset is then used for the animation request.
  set_member(row("recipe_step_presets", "blend"), "is_active", false);
  EXPECT_EQ(call("GET", "/recipes/step-presets").body.items().size(), 7u);

  // The animation needs no capability, is served for an inactive preset too, and differs only in its name.
  const Reply a = call("GET", "/recipes/step-presets/blend/animation", std::nullopt, {}, Persona::limited);
  const Reply b = call("GET", "/recipes/step-presets/steam-milk/animation");
  ASSERT_EQ(a.status, 200);
  EXPECT_EQ(text_of(a.body, "nm"), "blend");
  EXPECT_EQ(text_of(a.body, "v"), "5.7.4");
  EXPECT_EQ(int_of(a.body, "op"), 60);
  // With the name made equal, the whole bodies are compared, so a difference in any other field
  // would fail the test.
  Json renamed = b.body;
  set_member(renamed, "nm", "blend");
  EXPECT_EQ(renamed, a.body);
  EXPECT_EQ(call("GET", "/recipes/step-presets/nope/animation").error(), "Not found: Step animation not found");
}

// Sends a series of bad lists and checks that the latte still has its three seeded steps, then
// sends good ones. A bad step anywhere in a list must leave the stored list alone.
TEST_F(MenuStudio, StepsAreCheckedBeforeTheListIsReplaced) {
  const std::string latte = "/recipes/steps/" + MenuSeedIds::item("latte");
  // Forty steps is exactly the limit. The first case adds a 41st of an unknown kind, and its error
  // shows that the count is checked before the steps are read.
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += (i ? "," : "") + step("preset", R"("preset_slug":"blend")");
  // An inactive preset is refused for a step with the same message as one that does not exist, as
  // the last case shows.
  set_member(row("recipe_step_presets", "add-syrup"), "is_active", false);
  struct Case {
    std::string steps;
    std::string error;
  };
  // Step numbers in the messages start at 1, so a fault in the second step is reported as Step 2.
  // A missing kind reads as an empty one, and names and slugs made of blanks count as absent. The
  // long note and the long name are 281 and 121 characters.
  const Case cases[] = {
      {forty + "," + step("bogus", ""), "Bad request: At most 40 steps"},
      {step("custom", R"("title":"x","note":")" + std::string(281, 'n') + "\""),
       "Bad request: Step 1's note is too long"},
      {step("custom", R"("title":"x")") + "," + step("poured", ""), "Bad request: Step 2: unknown kind 'poured'"},
      {R"({"title":"x"})", "Bad request: Step 1: unknown kind ''"},
      {step("custom", R"("title":"  ","title_ar":null)"), "Bad request: Step 1 needs a name"},
      {step("custom", R"("title":")" + std::string(121, 't') + "\""), "Bad request: Step 1's name is too long"},
      {step("preset", R"("preset_slug":" ")"), "Bad request: Step 1 needs a preset"},
      {step("preset", R"("preset_slug":"add-syrup")"), "Bad request: Step 1: no such step 'add-syrup'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call("PUT", latte, obj(R"({"steps":[)" + c.steps + "]}")).error(), c.error) << c.steps;
  }
  EXPECT_EQ(call("PUT", latte, obj(R"({"steps":"none"})")).error(),
            "Bad request: Json deserialize error: invalid type: steps");
  EXPECT_EQ(call("GET", latte).body.items().size(), 3u);  // unchanged

  // The same forty steps without the extra one are accepted, which pins the limit from the other
  // side.
  EXPECT_EQ(call("PUT", latte, obj(R"({"steps":[)" + forty + "]}")).body.items().size(), 40u);
  // Covers the fallbacks in one write. The custom step has only an Arabic title and a blank note.
  // The preset step has blanks around its slug and note and an empty Arabic note, and these are
  // trimmed or replaced by the preset's text.
  const Reply put = call(
      "PUT", latte,
      obj(R"({"steps":[)" + step("custom", R"("title_ar":"رج","note":"   ")") + "," +
          step("preset", R"("preset_slug":" steam-milk ","note":" )" + std::string(278, 'n') + R"( ","note_ar":"")") +
          "]}"));
  ASSERT_EQ(put.status, 200) << put.error();
  const Json& custom = put.body.items().at(0);
  // A single title fills both names, so a step named in one language still shows a name in the
  // other.
  EXPECT_EQ(text_of(custom, "name"), "رج");
  EXPECT_EQ(text_of(custom, "name_ar"), "رج");
  EXPECT_TRUE(member(custom, "note")->is_null());
  EXPECT_TRUE(member(custom, "animation_url")->is_null());
  const Json& preset = put.body.items().at(1);
  EXPECT_EQ(int_of(preset, "position"), 2);
  EXPECT_EQ(text_of(preset, "name"), "Steam the milk");
  // size() counts bytes, which equals characters here because the note is plain ASCII. The two
  // surrounding blanks are gone: 280 sent, 278 stored.
  EXPECT_EQ(text_of(preset, "note")->size(), 278u);  // the step's own note wins over the preset's
  EXPECT_EQ(text_of(preset, "note_ar"), "توقّف عند 60 درجة");
  EXPECT_EQ(text_of(preset, "animation_url"), "/recipes/step-presets/steam-milk/animation");
  EXPECT_TRUE(member(preset, "animation_is_global")->as_bool());

  // An empty list is a valid write and removes the steps.
  EXPECT_EQ(call("PUT", latte, obj(R"({"steps":[]})")).body.items().size(), 0u);
  EXPECT_EQ(call("PUT", latte, obj(R"({"steps":[]})"), {}, Persona::limited).status, 403);
  EXPECT_EQ(call("GET", "/recipes/steps/nope").error(), "Not found: Menu item not found");
}

// Follows a linked copy through its life: in sync, out of sync after a change on the source, then
// unlinked with its lines kept.
TEST_F(MenuStudio, RecipeLinkReportsSyncAndUnlinkKeepsTheLines) {
  const std::string latte = MenuSeedIds::item("latte"), cappuccino = MenuSeedIds::item("cappuccino");
  // Reads the latte's revision through the studio route, so the test can tell a write that changed
  // something from one that did not.
  const auto revision = [&] {
    return int_of(call("GET", "/menu-items/" + latte + "/studio").body, "catalog_revision");
  };
  // The link is set directly in the row, not through a route, so the copy is rebuilt by hand to
  // take over the source's lines before in_sync is read.
  set_member(row("menu_items", cappuccino), "recipe_source_item_id", latte);
  CatalogMenuData(*db).rebuild_item(cappuccino);

  const Reply source = call("GET", "/menu-items/" + latte + "/recipe-link");
  ASSERT_EQ(source.status, 200) << source.error();
  // The source follows no other item, so in_sync is null instead of true or false. It still lists
  // the one item that follows it.
  EXPECT_TRUE(member(source.body, "recipe_source_item_id")->is_null());
  EXPECT_TRUE(member(source.body, "in_sync")->is_null());
  EXPECT_EQ(member(source.body, "linked_copy_ids")->items().size(), 1u);

  const Reply copy = call("GET", "/menu-items/" + cappuccino + "/recipe-link");
  EXPECT_EQ(text_of(copy.body, "recipe_source_item_name"), "Caffè Latte");
  EXPECT_TRUE(member(copy.body, "in_sync")->as_bool());
  // While the link is there, even an empty recipe is refused for the copy, because its lines
  // belong to the source.
  EXPECT_EQ(
      call("PUT", "/menu-item-sizes/" + MenuSeedIds::size("cappuccino", "Regular") + "/recipe", obj(R"({"lines":[]})"))
          .error(),
      "Conflict: This item's recipe follows another item; unlink it first");

  // A base change on the source does not reach the copy until the next rebuild.
  ASSERT_EQ(
      call("PUT", "/menu-item-sizes/" + MenuSeedIds::size("latte", "Regular") + "/base", obj(R"({"base_id":null})"))
          .status,
      200);
  EXPECT_FALSE(member(call("GET", "/menu-items/" + cappuccino + "/recipe-link").body, "in_sync")->as_bool());

  // Taken just before the unlink, so that the unlink alone accounts for the step of one. Unlinking
  // the cappuccino raises the revision read from the latte.
  const int64_t before = revision();
  const Reply cut = call("DELETE", "/menu-items/" + cappuccino + "/recipe-link");
  ASSERT_EQ(cut.status, 200) << cut.error();
  EXPECT_TRUE(member(cut.body, "in_sync")->is_null());
  EXPECT_EQ(revision(), before + 1);
  // The copy keeps the latte's 180 ml of milk, now as its own line.
  EXPECT_EQ(lines("cappuccino", "Regular").at(0), "own:Full Cream Milk:180");
  // Unlinking an item that has no link succeeds and changes nothing, so the revision stays at
  // before + 1.
  EXPECT_EQ(call("DELETE", "/menu-items/" + latte + "/recipe-link").status, 200);
  EXPECT_EQ(revision(), before + 1);
  EXPECT_EQ(call("DELETE", "/menu-items/" + latte + "/recipe-link", std::nullopt, {}, Persona::limited).status, 403);
}

// An item's own options are stored as a modifier group named "Options" that the studio shows under
// options, not among the modifier groups. The test goes through refusals, creation, update,
// removal and clearing in that order, and the later steps build on the ids of the earlier ones.
TEST_F(MenuStudio, ItemOptionsLiveInAPrivateGroup) {
  const std::string latte = MenuSeedIds::item("latte");
  const std::string path = "/menu-items/" + latte + "/options";
  const std::string syrup = MenuSeedIds::ingredient("vanilla_syrup");
  struct Case {
    std::string options;
    std::string error;
  };
  // A price must be a whole number, so 1.5 is a type error and is not rounded. The same ingredient
  // twice is a duplicate even when one line covers all sizes and the other names only Large.
  const Case cases[] = {
      {R"([{"price":1}])", "Bad request: Json deserialize error: missing field `name`"},
      {R"([{"name":"a","price":1.5}])", "Bad request: Json deserialize error: invalid type: price"},
      {R"([{"name":"a","price":1,"recipe":[{"ingredient_id":")" + syrup + R"(","quantity":1,"unit":"ml"},)" +
           R"({"ingredient_id":")" + syrup + R"(","quantity":2,"unit":"ml","size_label":"Large"}]}])",
       "Bad request: Duplicate ingredient in an option recipe"},
      {R"([{"name":"a","price":1,"recipe":[{"ingredient_id":"nope","quantity":1,"unit":"ml"}]}])",
       "Bad request: Ingredient not found in this organization"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call("PUT", path, obj(R"({"options":)" + c.options + "}")).error(), c.error) << c.options;
  }
  EXPECT_EQ(call("PUT", path, obj(R"({"options":{"name":"a"}})")).error(),
            "Bad request: Json deserialize error: invalid type: options");
  // The group is looked up by name in the table: none of the refused writes may have left an empty
  // one behind.
  EXPECT_EQ(db->table("modifier_groups").where([](const Row& g) { return text_of(g, "name") == "Options"; }).size(),
            0u);

  // With a yield of 80 percent, the 16 ml sent as the usable amount are stored as 16 / 0.8 = 20
  // ml. The reply carries both figures.
  set_member(row("org_ingredients", syrup), "yield_pct", 80);
  const Reply first =
      call("PUT", path,
           obj(R"({"options":[{"id":"made-up","name":"Syrup shot","price":500,"recipe":[{"ingredient_id":")" + syrup +
               R"(","quantity":16,"unit":"ml"}]},{"name":"Ice","price":0,"is_active":false}]})"));
  ASSERT_EQ(first.status, 200) << first.error();
  // The inactive option is returned too, so the editor's list holds both.
  ASSERT_EQ(first.body.items().size(), 2u);
  const Json& shot = first.body.items().at(0);
  const std::string shot_id = text_of(shot, "id").value();
  // An id the item does not know is not taken over. The option gets a new one, which the next
  // write must send to reach the same option.
  EXPECT_NE(shot_id, "made-up");
  EXPECT_EQ(text_of(member(shot, "recipe")->items().at(0), "quantity"), "20.000");
  EXPECT_EQ(text_of(member(shot, "recipe")->items().at(0), "usable_quantity"), "16.000");
  EXPECT_EQ(int_of(shot, "cost_piastres"), 160);
  const auto groups = db->table("modifier_groups").where([](const Row& g) { return text_of(g, "name") == "Options"; });
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_TRUE(member(*groups[0], "is_item_options")->as_bool());
  // The private group hangs on the item through an ordinary link row, marked as coming from the
  // options.
  const Row* link = db->table("item_group_links").first_where([&](const Row& l) {
    return text_of(l, "group_id") == text_of(*groups[0], "id");
  });
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(text_of(*link, "legacy_origin"), "options");

  // Sent again without a recipe the option keeps it; the option left out goes; an empty recipe clears.
  const Reply second =
      call("PUT", path, obj(R"({"options":[{"id":")" + shot_id + R"(","name":"Syrup","price":600}]})"));
  ASSERT_EQ(second.body.items().size(), 1u);
  EXPECT_EQ(text_of(second.body.items().at(0), "id"), shot_id);
  EXPECT_EQ(member(second.body.items().at(0), "recipe")->items().size(), 1u);
  // The private group must appear once, under options. If it were also listed among the modifier
  // groups, the same choices would be offered twice.
  const Reply studio = call("GET", "/menu-items/" + latte + "/studio");
  EXPECT_EQ(member(studio.body, "options")->items().size(), 1u);
  for (const Json& g : member(studio.body, "modifier_groups")->items()) EXPECT_NE(text_of(g, "name"), "Options");
  const Reply cleared =
      call("PUT", path, obj(R"({"options":[{"id":")" + shot_id + R"(","name":"Syrup","price":600,"recipe":[]}]})"));
  // Without a recipe the cost is null, not zero, so it reads as unknown and not as free.
  EXPECT_TRUE(member(cleared.body.items().at(0), "cost_piastres")->is_null());
  EXPECT_EQ(call("PUT", path, obj(R"({"options":[]})")).body.items().size(), 0u);
  // Removing the last option leaves the empty group in place, so the count stays at 1 and does not
  // return to 0.
  EXPECT_EQ(db->table("modifier_groups").where([](const Row& g) { return text_of(g, "name") == "Options"; }).size(),
            1u);
}

// Checks how a usable amount is turned into a stored one, and that an own line and a base line for
// the same ingredient do not both stand.
TEST_F(MenuStudio, SizeRecipesKeepAnUnchangedUsableAmountAndGiveWayToBaseLines) {
  const std::string blend = MenuSeedIds::ingredient("house_blend");
  // At 45 percent, a usable 0.45 g is stored as 0.45 / 0.45 = 1 g. The small numbers make a
  // rounding difference in the third decimal visible.
  set_member(row("org_ingredients", blend), "yield_pct", 45);
  const std::string regular = MenuSeedIds::size("latte", "Regular"), large = MenuSeedIds::size("latte", "Large");
  const auto put = [&](const std::string& size, const std::string& quantity) {
    return call("PUT", "/menu-item-sizes/" + size + "/recipe",
                obj(R"({"lines":[{"ingredient_id":")" + blend + R"(","quantity":)" + quantity + R"(,"unit":"g"}]})"));
  };
  // An own line of the base's ingredient takes the base line's place.
  ASSERT_EQ(put(regular, "0.45").status, 200);
  // The write replaces the size's own lines, so the milk is gone as well. With the base's beans
  // line displaced, the cup rule comes straight after the own line.
  EXPECT_EQ(lines("latte", "Regular").at(0), "own:House Blend Beans:1");
  EXPECT_EQ(lines("latte", "Regular").at(1), "rule:Paper Cup 12oz:1");
  // Nudges the stored amount to 1.001. Its usable part is 1.001 x 0.45 = 0.45045, which still
  // shows as 0.450, so sending 0.45 again counts as unchanged and must keep 1.001 instead of
  // recomputing 1.000.
  for (Row* l : db->table("size_recipe_lines").where([&](const Row& r) { return text_of(r, "size_id") == regular; })) {
    if (text_of(*l, "source") == std::optional<std::string>("own")) set_member(*l, "quantity", "1.001");
  }
  const Reply kept = put(regular, "0.45");
  EXPECT_EQ(text_of(member(kept.body, "recipe")->items().at(0), "quantity"), "1.001");
  EXPECT_EQ(text_of(member(kept.body, "recipe")->items().at(0), "usable_quantity"), "0.450");
  // Large has no earlier own line for the beans, so the same 0.45 is worked out afresh as 1.000.
  EXPECT_EQ(text_of(member(put(large, "0.45").body, "recipe")->items().at(0), "quantity"), "1.000");
  // Without the own line the base line comes back.
  const Reply cleared = call("PUT", "/menu-item-sizes/" + regular + "/recipe", obj(R"({"lines":[]})"));
  EXPECT_EQ(text_of(member(cleared.body, "recipe")->items().at(0), "source"), "base");
}

TEST_F(MenuStudio, AttachmentsCheckEveryGroupBeforeTheirOptions) {
  const std::string path = "/menu-items/" + MenuSeedIds::item("latte") + "/modifier-groups";
  const std::string extras = MenuSeedIds::group("extras");
  // The first group carries an unknown option and the second group does not exist. The error names
  // the groups, so all groups are looked up before any option, and the studio still shows the two
  // attachments from the seed.
  const Reply r = call(
      "PUT", path,
      obj(R"({"groups":[{"group_id":")" + extras + R"(","included_option_ids":["nope"]},{"group_id":"missing"}]})"));
  EXPECT_EQ(r.error(), "Bad request: One or more modifier groups do not exist in this organization");
  EXPECT_EQ(member(call("GET", "/menu-items/" + MenuSeedIds::item("latte") + "/studio").body, "modifier_groups")
                ->items()
                .size(),
            2u);
  // A "groups" value that is not a list is refused; the attachments stay.
  EXPECT_EQ(call("PUT", path, obj(R"({"groups":5})")).error(),
            "Bad request: Json deserialize error: invalid type: groups");
  // Counts the link rows themselves, so a change that the studio reply did not show would be
  // caught too.
  EXPECT_EQ(db->table("item_group_links")
                .where([](const Row& l) { return text_of(l, "menu_item_id") == MenuSeedIds::item("latte"); })
                .size(),
            2u);
}

// Adds the preview call and a flat form of its deductions to the shared fixture, along with the
// ids of the two milk options the tests choose between.
class MenuPreview : public MenuDemoTest {
 protected:
  Reply preview(const std::string& item_key, const std::string& body) {
    return call("POST", "/menu-items/" + MenuSeedIds::item(item_key) + "/preview", obj(body));
  }
  // Gives each deduction as "source:name:quantity", with ":skipped" added where it is not used up.
  // The value() calls throw when a field is absent, so an incomplete deduction fails the test and
  // does not pass as blank text.
  static std::vector<std::string> deductions(const Reply& r) {
    std::vector<std::string> out;
    for (const Json& d : member(r.body, "deductions")->items()) {
      out.push_back(text_of(d, "source").value() + ":" + text_of(d, "name").value() + ":" +
                    js_number_text(member(d, "quantity")->as_double().value()) +
                    (menu_rows_skipped(d) ? ":skipped" : ""));
    }
    return out;
  }
  static bool menu_rows_skipped(const Json& d) { return member(d, "skipped")->as_bool(); }
  const std::string oat = MenuSeedIds::option("milk", "oat");
  const std::string full = MenuSeedIds::option("milk", "full");
};

TEST_F(MenuPreview, QuantityIsClampedAndScalesDeductionsAndTotal) {
  // Each fragment carries its own trailing comma so that it can be put in front of size_label. A
  // missing quantity, zero and a negative one become 1, 1500 is cut to 999, and 2.9 drops its
  // fraction to 2.
  const std::pair<std::string, int64_t> cases[] = {{"", 1},
                                                   {R"("quantity":0,)", 1},
                                                   {R"("quantity":1500,)", 999},
                                                   {R"("quantity":2.9,)", 2},
                                                   {R"("quantity":-3,)", 1}};
  for (const auto& [field, want] : cases) {
    const Reply r = preview("latte", "{" + field + R"("size_label":"Regular"})");
    ASSERT_EQ(r.status, 200) << r.error();
    EXPECT_EQ(int_of(r.body, "quantity"), want) << field;
    // The clamped quantity is what scales the result: 2.9 gives 2 x 11500 = 23000 for the price
    // and 2 x 180 = 360 ml of milk.
    EXPECT_EQ(int_of(*member(r.body, "price"), "total"), 11500 * want);
    EXPECT_EQ(member(member(r.body, "deductions")->items().at(0), "quantity")->as_double(), 180.0 * want);
  }
  // A number sent as text is refused, not converted.
  EXPECT_EQ(preview("latte", R"({"quantity":"2"})").error(),
            "Bad request: Json deserialize error: invalid type: quantity");
}

TEST_F(MenuPreview, SwapGroupsPriceAgainstTheDefaultAndSwapTheIngredient) {
  const Reply plain = preview("latte", R"({"size_label":"Regular"})");
  ASSERT_EQ(plain.status, 200) << plain.error();
  // Full cream comes out as the group's default because it is the milk in the recipe. A recipe
  // without milk has no default, as a later test shows.
  EXPECT_EQ(text_of(*member(plain.body, "defaults"), MenuSeedIds::group("milk")), full);
  EXPECT_EQ(deductions(plain), (std::vector<std::string>{"recipe:Full Cream Milk:180", "recipe:House Blend Beans:18",
                                                         "packaging:Paper Cup 12oz:1", "packaging:Cup Lid:1"}));
  // 180 ml of milk at 4.2 is 756, 18 g of beans at 95 is 1710, and the cup with its lid adds 240:
  // 2706 in all.
  EXPECT_EQ(int_of(*member(plain.body, "cost"), "total"), 2706);

  // Choosing oat replaces the milk line in its place instead of adding a second one. The price
  // becomes 11500 + 2500 = 14000, and the cost rises by 1764 to 4470 because only the milk
  // changed.
  const Reply swapped = preview("latte", R"({"size_label":"Regular","option_ids":[")" + oat + R"("]})");
  const Json& price = member(*member(swapped.body, "price"), "options")->items().at(0);
  EXPECT_EQ(int_of(price, "price_delta"), 2500);
  EXPECT_EQ(text_of(price, "reason"), "swap over Full cream");
  const Json& swap = member(swapped.body, "deductions")->items().at(0);
  EXPECT_EQ(text_of(swap, "source"), "swap");
  EXPECT_EQ(text_of(swap, "name"), "Oat Milk");
  EXPECT_EQ(text_of(swap, "note"), "swapped from Full Cream Milk");
  EXPECT_EQ(int_of(*member(swapped.body, "cost"), "total"), 4470);
  EXPECT_EQ(int_of(*member(swapped.body, "price"), "total"), 14000);
  EXPECT_DOUBLE_EQ(member(*member(swapped.body, "cost"), "margin_pct")->as_double().value(), (14000.0 - 4470) / 14000);

  // Choosing the default outright costs nothing extra and still reads as a swap in the price
  // lines, but the milk remains a plain recipe deduction. No size is sent here, and the Regular
  // amounts come back.
  const Reply same = preview("latte", R"({"option_ids":[")" + full + R"("]})");
  const Json& default_price = member(*member(same.body, "price"), "options")->items().at(0);
  EXPECT_EQ(int_of(default_price, "price_delta"), 0);
  EXPECT_EQ(text_of(default_price, "reason"), "swap over Full cream");
  EXPECT_EQ(deductions(same).at(0), "recipe:Full Cream Milk:180");

  // On dine-in the cups stay listed, skipped and not costed.
  const Reply dine = preview("latte", R"({"service_mode":"dine_in"})");
  EXPECT_EQ(deductions(dine).at(2), "packaging:Paper Cup 12oz:1:skipped");
  EXPECT_EQ(text_of(member(dine.body, "deductions")->items().at(2), "note"), "skipped on dine-in");
  // Without the 240 for cup and lid, the cost is 2706 - 240 = 2466, the drink alone.
  EXPECT_EQ(int_of(*member(dine.body, "cost"), "total"), 2466);
}

TEST_F(MenuPreview, OptionsOutsideTheOfferAndSizesOutOfReachAreRefused) {
  // A size that is switched off gives the same message as one that never existed.
  set_member(row("item_sizes", MenuSeedIds::size("latte", "Large")), "is_active", false);
  EXPECT_EQ(preview("latte", R"({"size_label":"Large"})").error(), "Bad request: Unknown size 'Large' for this item");
  EXPECT_EQ(preview("latte", R"({"size_label":"Huge"})").error(), "Bad request: Unknown size 'Huge' for this item");
  // This option exists in the seed, but its group is not attached to the latte, so existing is not
  // enough to be offered.
  const std::string beans = MenuSeedIds::option("beans", "ethiopia");
  EXPECT_EQ(preview("latte", R"({"option_ids":[")" + beans + R"("]})").error(),
            "Bad request: Option " + beans + " is not offered on this item");
  // Narrowing the milk link to full cream leaves oat out.
  Row* link = db->table("item_group_links").first_where([&](const Row& l) {
    return text_of(l, "menu_item_id") == MenuSeedIds::item("latte") &&
           text_of(l, "group_id") == MenuSeedIds::group("milk");
  });
  ASSERT_NE(link, nullptr);
  // The list of included options sits on the link, not on the group. The latte then refuses oat
  // while the cappuccino, which has its own link to the same group, still takes it.
  Json only_full = Json::array();
  only_full.push(full);
  set_member(*link, "included_option_ids", only_full);
  EXPECT_EQ(preview("latte", R"({"option_ids":[")" + oat + R"("]})").status, 400);
  EXPECT_EQ(preview("cappuccino", R"({"option_ids":[")" + oat + R"("]})").status, 200);
  EXPECT_EQ(call("POST", "/menu-items/nope/preview", obj("{}")).error(), "Not found: Menu item not found");
}

// Attaching the milk group to a drink without milk is allowed. The preview then warns, and treats
// the choice as an addition because there is nothing to swap.
TEST_F(MenuPreview, ASwapGroupWithoutItsIngredientWarnsAndChargesInFull) {
  const std::string americano = MenuSeedIds::item("americano");
  const Reply attached = call("PUT", "/menu-items/" + americano + "/modifier-groups",
                              obj(R"({"groups":[{"group_id":")" + MenuSeedIds::group("milk") + R"("}]})"));
  ASSERT_EQ(attached.status, 200) << attached.error();
  const Reply r = preview("americano", R"({"option_ids":[")" + oat + R"("]})");
  ASSERT_EQ(r.status, 200) << r.error();
  ASSERT_EQ(member(r.body, "warnings")->items().size(), 1u);
  EXPECT_EQ(text_of(member(r.body, "warnings")->items().at(0), "message"),
            "\"Milk\" swaps the drink's milk but this recipe has no milk line: no swap, no default, full option price "
            "charged");
  // defaults is empty, since no option can match a milk the recipe does not have.
  EXPECT_EQ(member(r.body, "defaults")->members().size(), 0u);
  const Json& price = member(*member(r.body, "price"), "options")->items().at(0);
  EXPECT_EQ(int_of(price, "price_delta"), 2500);
  EXPECT_EQ(text_of(price, "reason"), "adds");
  // The oat milk is put after the recipe and packaging lines, with a quantity of 1, because there
  // is no milk line to take an amount from.
  EXPECT_EQ(deductions(r).back(), "option:Oat Milk:1");

  // A free item with a cost-less ingredient: no margin either way.
  set_member(row("org_ingredients", MenuSeedIds::ingredient("house_blend")), "cost_per_unit", Json());
  // The pointers lead into the database's own rows, so the zero price is there for the next
  // preview call.
  for (Row* s : CatalogMenuData(*db).sizes_of(americano)) set_member(*s, "price_override", 0);
  const Reply free = preview("americano", "{}");
  EXPECT_TRUE(member(*member(free.body, "cost"), "cost_missing")->as_bool());
  EXPECT_TRUE(member(*member(free.body, "cost"), "margin_pct")->is_null());
  EXPECT_GT(int_of(*member(free.body, "cost"), "total"), 0);  // the cups still count
}

// With its sizes switched off, the item falls back to base_price: 2 x 9000 = 18000. The recipe
// lines belong to sizes, so there are no deductions either.
TEST_F(MenuPreview, AnItemWithoutActiveSizesPricesAtItsBasePrice) {
  for (Row* s : CatalogMenuData(*db).sizes_of(MenuSeedIds::item("latte"))) set_member(*s, "is_active", false);
  set_member(row("menu_items", MenuSeedIds::item("latte")), "base_price", 9000);
  const Reply r = preview("latte", R"({"quantity":2})");
  ASSERT_EQ(r.status, 200) << r.error();
  EXPECT_TRUE(member(r.body, "size_label")->is_null());
  EXPECT_EQ(int_of(*member(r.body, "price"), "base"), 9000);
  EXPECT_EQ(int_of(*member(r.body, "price"), "total"), 18000);
  EXPECT_EQ(member(r.body, "deductions")->items().size(), 0u);
  // The milk group has no default without a recipe line, so the option is charged in full.
  EXPECT_EQ(int_of(*member(preview("latte", R"({"option_ids":[")" + oat + R"("]})").body, "price"), "total"), 11500);
}

// Checks the upper limit from both sides: writes stop at 10000000000, and the preview itself
// refuses a total that does not fit, whatever is stored.
TEST_F(MenuPreview, ATotalBeyondWholePiastresIsRefusedNotWrapped) {
  const std::string options = "/menu-items/" + MenuSeedIds::item("latte") + "/options";
  // No write takes a price beyond the largest amount; the largest itself is taken and sums as it is.
  const Reply refused = call("PUT", options, obj(R"({"options":[{"name":"Gold leaf","price":9000000000000000000}]})"));
  EXPECT_EQ(refused.status, 422);
  EXPECT_EQ(refused.error(), "price is at most 10000000000");
  const Reply put = call("PUT", options, obj(R"({"options":[{"name":"Gold leaf","price":10000000000}]})"));
  ASSERT_EQ(put.status, 200) << put.error();
  const std::string gold = text_of(put.body.items().at(0), "id").value();
  const Reply two = preview("latte", R"({"quantity":2,"option_ids":[")" + gold + R"("]})");
  ASSERT_EQ(two.status, 200) << two.error();
  // The total is twice the option plus twice the item, so it has to lie above 20000000000. It is
  // also beyond 32 bits, so the sum needs 64-bit integers throughout.
  EXPECT_GT(int_of(*member(two.body, "price"), "total"), 20000000000);

  // A price stored past it (no write makes one) still prices as refused, never wrapped.
  for (Row& g : db->table("modifier_groups").rows()) {
    Json* stored = g.find("options");
    if (stored == nullptr || !stored->is_array()) continue;
    for (Json& o : stored->items())
      if (text_of(o, "id") == gold) set_member(o, "price", int64_t{9000000000000000000});
  }
  db->table("modifier_groups").reindex();
  // 9000000000000000000 plus the drink's price still fits in a signed 64-bit integer, which ends
  // near 9.22e18. Doubling it does not, whether through a quantity of 2 or by choosing the option
  // twice.
  EXPECT_EQ(preview("latte", R"({"option_ids":[")" + gold + R"("]})").status, 200);
  EXPECT_EQ(preview("latte", R"({"quantity":2,"option_ids":[")" + gold + R"("]})").error(),
            "Bad request: Price is too large");
  EXPECT_EQ(preview("latte", R"({"option_ids":[")" + gold + R"(",")" + gold + R"("]})").error(),
            "Bad request: Price is too large");
}

// Adds combos straight to the tables, so the tests below do not depend on a route that creates
// them.
class MenuStudioRoutes : public MenuDemoTest {
 protected:
  // A combo with a slot that takes any hot drink and one that takes the croissant.
  std::string add_combo(const std::string& name, const std::string& combo_org, int choices_in_main = 1) {
    // The item row goes in first because the insert gives the id, and the spec is stored under
    // that same id. Passing another organization makes a combo that differs in its owner alone.
    // choices_in_main repeats the croissant, which adds choices but no slots.
    Json combo = Json::object();
    combo.add("org_id", combo_org);
    combo.add("kind", "combo");
    combo.add("name", name);
    combo.add("base_price", 15000);
    combo.add("is_active", true);
    const std::string id = text_of(db->table("menu_items").insert(combo), "id").value();
    std::string main;
    for (int i = 0; i < choices_in_main; ++i) {
      main += std::string(i ? "," : "") + R"({"menu_item_id":")" + MenuSeedIds::item("croissant") + "\"}";
    }
    Json spec = obj(R"({"slots":[{"id":"drink","choices":[{"category_id":")" + MenuSeedIds::category("hot") +
                    R"("}]},{"id":"main","choices":[)" + main + "]}]}");
    spec.add("id", id);
    db->table("combo_specs").put(spec);
    return id;
  }
};

TEST_F(MenuStudioRoutes, MealLinksNameAComboSlotThatTakesTheItem) {
  const std::string breakfast = add_combo("Breakfast", org);
  // Has the same slots as the first combo, so its refusal can come only from belonging to another
  // organization.
  const std::string foreign = add_combo("Elsewhere", SeedIds::bakehouse_org());
  const std::string latte = "/menu-items/" + MenuSeedIds::item("latte") + "/meal";
  struct Case {
    std::string body;
    int status;
    std::string error;
  };
  // The main slot takes the croissant and not the latte, while the drink slot takes it through the
  // hot category. The accepted case stands last because the stored link is read right after the
  // loop.
  const Case cases[] = {
      {R"({"combo_id":")" + breakfast + R"("})", 400, "Give both the combo and its slot, or neither."},
      {R"({"combo_id":")" + breakfast + R"(","slot_id":"main"})", 400, "That combo has no slot for this item."},
      {R"({"combo_id":")" + foreign + R"(","slot_id":"drink"})", 400, "That combo has no slot for this item."},
      {R"({"combo_id":")" + breakfast + R"(","slot_id":"drink"})", 204, ""},
  };
  for (const Case& c : cases) {
    const Reply r = call("PUT", latte, obj(c.body));
    EXPECT_EQ(r.status, c.status) << c.body;
    if (c.status == 400) {
      EXPECT_EQ(r.error(), c.error);
      EXPECT_EQ(text_of(r.body, "code"), "MEAL_TARGET_INVALID");
    }
  }
  EXPECT_EQ(text_of(*member(row("menu_items", MenuSeedIds::item("latte")), "meal"), "slot_id"), "drink");
  // A combo cannot be turned into a meal, even when the combo and slot it names exist.
  EXPECT_EQ(
      call("PUT", "/menu-items/" + breakfast + "/meal", obj(R"({"combo_id":")" + breakfast + R"(","slot_id":"drink"})"))
          .error(),
      "Only an item can be made a meal.");
  // Sending both as null is the "neither" of the first message: it is accepted and clears the
  // stored link.
  EXPECT_EQ(call("PUT", latte, obj(R"({"combo_id":null,"slot_id":null})")).status, 204);
  EXPECT_TRUE(member(row("menu_items", MenuSeedIds::item("latte")), "meal")->is_null());
  EXPECT_EQ(call("PUT", "/menu-items/nope/meal", obj("{}")).error(), "Not found: Menu item not found");
  EXPECT_EQ(call("PUT", latte, obj("{}"), {}, Persona::limited).status, 403);
}

TEST_F(MenuStudioRoutes, CombosArePagedAndRead) {
  add_combo("Alpha", org, 3);
  add_combo("Beta", org);
  // Gamma has no spec and is inactive, so it shows what the routes return when there are no slots
  // to read.
  Json bare = Json::object();
  bare.add("org_id", org);
  bare.add("kind", "combo");
  bare.add("name", "Gamma");
  bare.add("is_active", false);
  const std::string gamma = text_of(db->table("menu_items").insert(bare), "id").value();

  // A page size of 0 is raised to 1 and one of 500 is cut to 200. With three combos at one to a
  // page there are three pages, and the second holds Beta.
  const Reply ones = call("GET", "/combos", std::nullopt, {{"per_page", "0"}, {"page", "2"}});
  ASSERT_EQ(ones.status, 200) << ones.error();
  EXPECT_EQ(int_of(ones.body, "per_page"), 1);
  EXPECT_EQ(int_of(ones.body, "total_pages"), 3);
  EXPECT_EQ(text_of(member(ones.body, "data")->items().at(0), "name"), "Beta");
  EXPECT_EQ(int_of(call("GET", "/combos", std::nullopt, {{"per_page", "500"}}).body, "per_page"), 200);
  // A page past the end is an empty list, not an error, and the total still counts the three
  // combos.
  const Reply beyond = call("GET", "/combos", std::nullopt, {{"page", "4"}});
  EXPECT_EQ(member(beyond.body, "data")->items().size(), 0u);
  EXPECT_EQ(int_of(beyond.body, "total"), 3);

  const Reply all = call("GET", "/combos");
  const Json& alpha = member(all.body, "data")->items().at(0);
  // Alpha is not fixed, since its drink slot leaves a choice. Its slot count is 2 although the
  // main slot lists three choices.
  EXPECT_FALSE(member(alpha, "is_fixed")->as_bool());
  EXPECT_EQ(int_of(alpha, "slot_count"), 2);
  const Reply g = call("GET", "/combos/" + gamma);
  ASSERT_EQ(g.status, 200) << g.error();
  // With no slots there is nothing to choose, so the combo counts as fixed, and its list price
  // comes out as 0 instead of failing.
  EXPECT_TRUE(member(g.body, "is_fixed")->as_bool());
  EXPECT_EQ(int_of(g.body, "slot_count"), 0);
  EXPECT_FALSE(member(g.body, "available_now")->as_bool());
  EXPECT_EQ(int_of(*member(g.body, "economics"), "list_max"), 0);
  EXPECT_EQ(call("GET", "/combos/" + MenuSeedIds::item("latte")).error(), "Not found: Combo not found");
}

TEST_F(MenuStudioRoutes, IngredientPatchAndTheItemList) {
  const std::string path = "/inventory/orgs/" + org + "/catalog/" + MenuSeedIds::ingredient("sugar");
  EXPECT_EQ(call("PATCH", path, obj(R"({"cost_per_unit":-0.5})")).error(),
            "Bad request: cost_per_unit must be zero or more");
  EXPECT_EQ(call("PATCH", path, obj(R"({"unit":"cup"})")).error(),
            "Bad request: Unit must be one of: g, kg, ml, l, pcs");
  const Reply ok = call("PATCH", path, obj(R"({"name":"Cane sugar","cost_per_unit":4,"is_active":false})"));
  ASSERT_EQ(ok.status, 200) << ok.error();
  // Only the fields that were sent change: the unit is still grams.
  EXPECT_EQ(text_of(ok.body, "name"), "Cane sugar");
  EXPECT_EQ(int_of(ok.body, "cost_per_unit"), 4);
  EXPECT_EQ(text_of(ok.body, "unit"), "g");
  EXPECT_EQ(call("PATCH", "/inventory/orgs/" + org + "/catalog/nope", obj("{}")).error(),
            "Not found: Ingredient not found");
  // Another organization's path is answered with 403, not with the 404 that an unknown ingredient
  // gives in one's own.
  EXPECT_EQ(call("PATCH", "/inventory/orgs/" + SeedIds::bakehouse_org() + "/catalog/x", obj("{}")).status, 403);
  EXPECT_EQ(call("PATCH", path, obj("{}"), {}, Persona::limited).status, 403);

  const Reply items =
      call("GET", "/menu-items", std::nullopt, {{"full", "true"}, {"category_id", MenuSeedIds::category("hot")}});
  ASSERT_EQ(items.status, 200) << items.error();
  // Without this check an empty list would pass the loop below without testing anything.
  ASSERT_FALSE(items.body.items().empty());
  for (const Json& it : items.body.items()) {
    EXPECT_EQ(text_of(it, "category_id"), MenuSeedIds::category("hot"));
    EXPECT_TRUE(member(it, "all_sizes")->is_array());
  }
}

TEST_F(MenuStudioRoutes, ItemWritesWhenNoItemsGroupServesThem) {
  // Registers just the studio's mocks through the callback, so the item writes below are answered
  // by the studio's own handlers.
  only([](MockServer& s, MockDb& d) { register_studio_mocks(s, d); });
  const std::string latte = MenuSeedIds::item("latte");
  const std::string path = "/menu-items/" + latte;
  EXPECT_EQ(call("PATCH", path, obj(R"({"name":"  "})")).error(), "Bad request: Name is required");
  EXPECT_EQ(call("PATCH", path, obj(R"({"category_id":"nope"})")).error(), "Bad request: Category not found");
  // Mixes fields that are taken with fields that are not. The empty Arabic name leaves the stored
  // one, null clears the image and the category, and the fractional price is dropped without
  // refusing the rest of the patch.
  const Reply patched = call("PATCH", path,
                             obj(R"({"name_translations":{"ar":"","en":"Latte"},"image_url":null,"base_price":12.5,)"
                                 R"("category_id":null})"));
  ASSERT_EQ(patched.status, 200) << patched.error();
  EXPECT_EQ(text_of(*member(patched.body, "name_translations"), "ar"), "لاتيه");
  EXPECT_EQ(text_of(*member(patched.body, "name_translations"), "en"), "Latte");
  EXPECT_TRUE(member(patched.body, "image")->is_null());
  EXPECT_TRUE(member(patched.body, "category_id")->is_null());
  // 12.5 must not be cut to 12 and stored.
  EXPECT_NE(int_of(patched.body, "base_price"), 12);
  EXPECT_EQ(int_of(call("GET", path + "/studio").body, "catalog_revision"), 2);

  // The duplicate copies sizes, own lines, links (with a fresh own options group) and size prices.
  ASSERT_EQ(call("PUT", path + "/options", obj(R"({"options":[{"name":"Honey","price":300}]})")).status, 200);
  const Reply copy = call("POST", path + "/duplicate");
  ASSERT_EQ(copy.status, 201) << copy.error();
  EXPECT_EQ(text_of(copy.body, "name"), "Caffè Latte (Copy)");
  EXPECT_EQ(member(copy.body, "sizes")->items().size(), 2u);
  // The two shared groups are linked again, and the private options group is not counted among
  // them.
  EXPECT_EQ(member(copy.body, "modifier_groups")->items().size(), 2u);
  ASSERT_EQ(member(copy.body, "options")->items().size(), 1u);
  const Reply source = call("GET", path + "/studio");
  // The copied option has its own id, so the copy and the source do not share one option.
  EXPECT_NE(text_of(member(copy.body, "options")->items().at(0), "id"),
            text_of(member(source.body, "options")->items().at(0), "id"));
  EXPECT_TRUE(member(copy.body, "recipe_source_item_id")->is_null());
  const std::string copy_id = text_of(copy.body, "id").value();
  EXPECT_EQ(text_of(member(member(copy.body, "sizes")->items().at(0), "recipe")->items().at(0), "source"), "own");

  // Posts a single file to the copy's upload route. The form field, content and declared type
  // vary, since each of them has its own check.
  const auto upload = [&](const std::string& field, std::string bytes, const char* type) {
    return call("POST", "/uploads/menu-items/" + copy_id, std::nullopt, {}, Persona::owner,
                {ApiFilePart{field, "p.png", std::move(bytes), std::string(type)}});
  };
  EXPECT_EQ(upload("file", "x", "image/png").error(), "Bad request: Missing image file");
  EXPECT_EQ(upload("image", "x", "text/plain").error(), "Bad request: The file is not an image");
  // The limit is 5 x 1024 x 1024 = 5242880 bytes. One byte more is refused, and exactly that size
  // passes below. The accepted content is just repeated letters, so the declared type decides
  // whether it counts as an image.
  EXPECT_EQ(upload("image", std::string(5242881, 'x'), "image/png").error(), "Bad request: Image is larger than 5 MB");
  const Reply up = upload("image", std::string(5242880, 'x'), "image/png");
  ASSERT_EQ(up.status, 200) << up.error();
  EXPECT_EQ(text_of(up.body, "status"), "done");
  // The upload writes the new address to the item's row itself, so no separate patch is needed.
  // The address contains the item's id.
  EXPECT_EQ(text_of(row("menu_items", copy_id), "image_url"), text_of(up.body, "image_url"));
  EXPECT_NE(text_of(up.body, "image_url")->find("/menu-items/" + copy_id + "/"), std::string::npos);
}

}  // namespace
}  // namespace palvo::app::mock::testing
