// The item studio: its drafts, signatures, write bodies and checks as pure
// tables, and its view-model against the menu demo: a whole item edited and
// saved section by section, a save that fails at each write and is saved
// again (nothing made twice), reloads that keep the user's edits, and the
// capability each write needs.
#include "menu_harness.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/bridge/bridge.h"
#include "palvo/app/listmem/list_memory.h"
#include "bases/bases_model.h"
#include "bases/packaging_model.h"
#include "groups/group_usage_model.h"
#include "groups/groups_page_model.h"
#include "studio/meal_model.h"
#include "studio/studio_model.h"
#include "studio/step_animation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <set>

namespace palvo::app::menu {
namespace {

// ---- Pure model ------------------------------------------------------------------------------

constexpr const char* kStudioRecord = R"({
  "availability": {"branches": [], "org_active": true}, "catalog_revision": 1,
  "category_id": null, "description": null, "id": "item-1", "image": null, "image_url": null,
  "is_active": true, "name": "Latte", "name_translations": {"ar": "لاتيه"}, "org_id": "o1",
  "recipe_source_item_id": null,
  "sizes": [
    {"id": "s-large", "label": "Large", "price": 1250, "sort": 1, "is_active": true, "base_id": null,
     "cost_incomplete": false, "cost_piastres": 300, "recipe": [
       {"id": "l1", "ingredient_id": "milk", "ingredient_name": "Milk", "quantity": "250", "usable_quantity": "240.000 ml",
        "unit": "ml", "source": null},
       {"id": "l2", "ingredient_id": "cup", "ingredient_name": "Cup", "quantity": "1", "usable_quantity": "1",
        "unit": "pcs", "source": "rule"}]},
    {"id": "s-off", "label": "Old", "price": 900, "sort": 0, "is_active": false, "base_id": null,
     "cost_incomplete": false, "cost_piastres": null, "recipe": []},
    {"id": "s-reg", "label": "Regular", "price": 1200, "sort": 0, "is_active": true, "base_id": null,
     "cost_incomplete": true, "cost_piastres": null, "recipe": []},
    {"id": "s-mid", "label": "Medium", "price": 1225, "sort": 1, "is_active": true, "base_id": null,
     "cost_incomplete": false, "cost_piastres": null, "recipe": []}],
  "modifier_groups": [
    {"attachment_id": "a2", "group_id": "g-extras", "name": "Extras", "name_translations": {}, "legacy_addon_type": null,
     "selection_type": "multi", "min": 0, "max": null, "is_required": false, "sort": 1, "options": [
       {"id": "o-shot", "name": "Shot", "price": 500, "included": true, "is_active": true, "is_default": false,
        "cost_incomplete": false, "cost_piastres": 120, "replaces_ingredient_id": null, "recipe": []},
       {"id": "o-syrup", "name": "Syrup", "price": 0, "included": false, "is_active": true, "is_default": false,
        "cost_incomplete": false, "cost_piastres": null, "replaces_ingredient_id": null, "recipe": []}]},
    {"attachment_id": "a1", "group_id": "g-milk", "name": "Milk", "name_translations": {}, "legacy_addon_type": "milk_type",
     "selection_type": "single", "min": 1, "max": 1, "is_required": true, "sort": 0, "options": [
       {"id": "o-full", "name": "Full", "price": 0, "included": true, "is_active": true, "is_default": true,
        "cost_incomplete": false, "cost_piastres": null, "replaces_ingredient_id": null, "recipe": []}]}],
  "options": [
    {"id": "io-1", "name": "Extra foam", "price": 250, "is_active": false, "cost_incomplete": false,
     "cost_piastres": null, "recipe": [{"id": "r", "ingredient_id": "milk", "ingredient_name": "Milk",
       "quantity": "15", "usable_quantity": "15.000", "unit": "ml", "source": null}]},
    {"id": "io-2", "name": "Lid", "price": 0, "is_active": true, "cost_incomplete": false, "cost_piastres": null,
     "recipe": []}],
  "recipe_steps": [
    {"kind": "preset", "preset_slug": "steam-milk", "name": "Steam milk", "name_ar": "", "note": "To 65 degrees",
     "note_ar": null, "position": 1, "animation_is_global": true},
    {"kind": "custom", "preset_slug": null, "name": "Pour", "name_ar": "Pour", "note": null, "note_ar": null,
     "position": 0, "animation_is_global": false}]
})";

// Parses the fixture again on each call, so a test that edits its copy leaves the others alone.
// The fixture lists sizes and groups out of sort order (Large before Regular, Extras with sort 1
// before Milk with sort 0), so a draft maker that forgot to sort them would fail. value() takes
// the parse as a success: a typo in the JSON breaks every test that starts here.
api::StudioAggregate record() {
  return api::StudioAggregate::from_json(json::parse(kStudioRecord).value());
}

// One preset whose slug and note equal those of the record's first step. That equality is what the
// step tests turn on: the note is known as the preset's own only when this list is passed along
// with the record.
std::vector<api::RecipeStepPreset> presets() {
  api::RecipeStepPreset p;
  p.slug = "steam-milk";
  p.name = "Steam milk";
  p.note = "To 65 degrees";
  return {p};
}

// Each draft maker is a plain function from the record to what one section of the page edits, so
// the test needs no container, service or clock. The later tests of write bodies, signatures and
// checks start from these same drafts, so a change in a maker shows here first.
TEST(StudioDrafts, AreMadeFromTheStudioRecord) {
  const auto r = record();
  const ItemDraft item = to_item_draft(r);
  EXPECT_EQ(item.name, "Latte");
  EXPECT_EQ(item.name_ar, "لاتيه");
  EXPECT_EQ(item.description_ar, "");

  // Active sizes only, by sort; equal sorts keep the record's order.
  const auto sizes = to_size_blocks(r);
  // The record holds four sizes. The inactive one, Old at sort 0, is dropped, which leaves Regular
  // (0), Large (1) and Medium (1). Large stays before Medium only because the record lists it
  // first, so the sort has to be a stable one.
  ASSERT_EQ(sizes.size(), 3u);
  EXPECT_EQ(sizes[0].block.label, "Regular");
  EXPECT_EQ(sizes[1].block.label, "Large");
  EXPECT_EQ(sizes[2].block.label, "Medium");
  // Prices arrive in piastres and are edited in pounds, without closing zeros: 1250 becomes "12.5"
  // and 1200 becomes "12", not "12.00".
  EXPECT_EQ(sizes[1].price, "12.5");
  EXPECT_EQ(sizes[0].price, "12");
  ASSERT_EQ(sizes[1].block.lines.size(), 2u);
  // The milk line carries both quantity "250" and usable_quantity "240.000 ml". The draft takes
  // the usable one, drops its unit and closing zeros, and so shows 240.
  EXPECT_EQ(sizes[1].block.lines[0].quantity, "240");  // the usable quantity, read as a number
  // The cup's source is "rule" in the record, while the milk's is null and counts as the size's
  // own line. The difference decides later what recipe_payload sends.
  EXPECT_EQ(sizes[1].block.lines[1].source, LineSource::rule);

  const auto groups = to_attach_drafts(r);
  ASSERT_EQ(groups.size(), 2u);
  // Milk comes second in the record but has sort 0, so it is first in the drafts. Later tests use
  // this order: index 0 is Milk, index 1 is Extras.
  EXPECT_EQ(groups[0].group_id, "g-milk");
  // An unset list means that every option of the group is offered. Milk's single option is
  // included, so no list is kept. Extras includes Shot but not Syrup, so its draft names the one
  // that is left in.
  EXPECT_FALSE(groups[0].included_option_ids.has_value()) << "every option included: none";
  EXPECT_EQ(groups[1].included_option_ids, std::vector<std::string>{"o-shot"});

  const auto options = to_option_rows(r);
  ASSERT_EQ(options.size(), 2u);
  // An option row shows one deduction, taken from the option's recipe: usable "15.000" of milk
  // reads as 15 ml. The inactive option is kept, unlike an inactive size.
  EXPECT_EQ(options[0].quantity, "15");
  EXPECT_EQ(options[0].unit, "ml");
  EXPECT_FALSE(options[0].is_active);
  // An option without a recipe line gets an empty ingredient and the unit "g" to start from, so
  // the row can still be filled in on the page.
  EXPECT_EQ(options[1].ingredient_id, "");
  EXPECT_EQ(options[1].unit, "g");

  // Steps keep the order of the record's list: Steam milk is first here although its position is
  // 1, and Pour is second although its position is 0. The body written from these drafts has the
  // same order and sends no position.
  const auto steps = to_step_drafts(r, presets());
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].note, "") << "the preset's own note is not the item's";
  // Without the preset list there is nothing to compare the note with, so it stays in the draft.
  // Dropping it would lose a note that the user may have written for this item.
  EXPECT_EQ(to_step_drafts(r, {})[0].note, "To 65 degrees") << "kept while the presets are unknown";
  EXPECT_EQ(steps[1].title_ar, "") << "an Arabic title equal to the title is none";
}

// The bodies are compared as whole texts, so which keys are present matters as much as their
// values. A null that went missing, or a key sent that should be left out, fails the test even if
// the rest of the body is right.
TEST(StudioDrafts, WriteBodiesCarryTheirExplicitNulls) {
  const auto r = record();
  // With the second argument false the body has no image_url key at all; with true, below, it
  // carries image_url as null. The description is null in both the record and the body, and is
  // written out, not dropped.
  EXPECT_EQ(json::write(item_payload(to_item_draft(r), false).to_json()),
            R"({"category_id":null,"description":null,"is_active":true,"name":"Latte","name_translations":{"ar":"لاتيه"}})");
  // A description of one blank goes out as typed, untrimmed. An emptied Arabic name leaves
  // name_translations as an empty object; no "ar" key with an empty text is sent.
  ItemDraft blank = to_item_draft(r);
  blank.description = " ";
  blank.name_ar = "";
  EXPECT_EQ(json::write(item_payload(blank, true).to_json()),
            R"({"category_id":null,"description":" ","image_url":null,"is_active":true,"name":"Latte","name_translations":{}})");

  // Index 0 is Regular, 1 is Large and 2 is Medium, as sorted by to_size_blocks. Each one gets a
  // different blemish: a leading blank in the price, a word after the price, and blanks around the
  // label.
  auto sizes = to_size_blocks(r);
  sizes[0].price = " 12.5";
  // The number a price starts with: a currency word after it is left.
  sizes[1].price = "12.5 EGP";
  sizes[2].block.label = " Medium ";
  // Both typed prices come out as 1250 piastres and the label is trimmed. The sort numbers are
  // given anew from the list's order: the record had 0, 1, 1 and the body has 0, 1, 2, so equal
  // sorts do not survive a save.
  EXPECT_EQ(json::write(sizes_payload(sizes).to_json()),
            R"({"sizes":[{"is_active":true,"label":"Regular","price":1250,"sort":0},)"
            R"({"is_active":true,"label":"Large","price":1250,"sort":1},)"
            R"({"is_active":true,"label":"Medium","price":1225,"sort":2}]})");
  // Large has a milk line of its own and a cup line that a packaging rule brought. Only the milk
  // goes out. Sending the cup as well would turn a line the rule owns into one of the size's own.
  EXPECT_EQ(json::write(recipe_payload(sizes[1].block.lines).to_json()),
            R"({"lines":[{"ingredient_id":"milk","quantity":240.0,"unit":"ml"}]})")
      << "only own lines are the size's recipe";

  auto groups = to_attach_drafts(r);
  // A draft's min, max and required flag go out as overrides on the attachment. Nulls are written
  // out: a null max_override for Extras, which has no upper limit, and a null included_option_ids
  // for Milk, which offers every option.
  EXPECT_EQ(json::write(modifiers_payload(groups).to_json()),
            R"({"groups":[{"group_id":"g-milk","included_option_ids":null,"is_required_override":true,)"
            R"("max_override":1,"min_override":1,"sort":0},{"group_id":"g-extras","included_option_ids":["o-shot"],)"
            R"("is_required_override":false,"max_override":null,"min_override":0,"sort":1}]})");

  auto options = to_option_rows(r);
  // The first option has milk as its ingredient but now a quantity that is no number. Its recipe
  // goes out as null, which differs from the empty list sent for Lid, an option with no ingredient
  // at all. On the page such a quantity holds the save before this body is made.
  options[0].quantity = "a little";
  // A row added on the page has no id, and its body then has no id key. The name is trimmed to
  // "Oat", the price "5" becomes 500 piastres and the quantity "15" becomes one recipe line of
  // 15.0 ml.
  options.push_back(OptionRow{.name = " Oat ", .price = "5", .ingredient_id = "oat", .quantity = "15", .unit = "ml"});
  EXPECT_EQ(json::write(options_payload(options).to_json()),
            R"({"options":[{"id":"io-1","is_active":false,"name":"Extra foam","price":250,"recipe":null},)"
            R"({"id":"io-2","is_active":true,"name":"Lid","price":0,"recipe":[]},)"
            R"({"is_active":true,"name":"Oat","price":500,"recipe":[{"ingredient_id":"oat","quantity":15.0,"unit":"ml"}]}]})");

  auto steps = to_step_drafts(r, presets());
  // A note of blanks alone is written as null. The two kinds of step carry different keys: a
  // preset step names its slug and has no title, while a custom step has a title and, here, a null
  // Arabic title.
  steps[1].note = "  ";
  EXPECT_EQ(json::write(steps_payload(steps).to_json()),
            R"({"steps":[{"kind":"preset","note":null,"note_ar":null,"preset_slug":"steam-milk"},)"
            R"({"kind":"custom","note":null,"note_ar":null,"title":"Pour","title_ar":null}]})");
}

// A signature is a text made from a section's drafts. Two equal signatures mean that there is
// nothing to save, so what a signature leaves out or evens out decides when a section counts as
// changed.
TEST(StudioDrafts, SignaturesTellWhatChanged) {
  const auto r = record();
  auto steps = to_step_drafts(r, presets());
  const std::string steps_before = steps_sig(steps);
  // The signature trims the title, so "  Pour " and "Pour" give the same text.
  steps[1].title = "  Pour ";
  EXPECT_EQ(steps_sig(steps), steps_before) << "blanks around a step's text change nothing";

  auto options = to_option_rows(r);
  const std::string options_before = options_sig(options);
  // An option's name is compared as it was typed, so here the closing blank is a change. This
  // differs from the steps, whose texts are trimmed before they are compared.
  options[1].name = "Lid ";
  EXPECT_NE(options_sig(options), options_before);

  auto groups = to_attach_drafts(r);
  // The ids need not belong to the group's options for this check: the signature works on the list
  // alone. The list behaves as a set, so switching options off and on in another order does not
  // leave the section changed.
  groups[1].included_option_ids = std::vector<std::string>{"b", "a"};
  const std::string ba = modifiers_sig(groups);
  groups[1].included_option_ids = std::vector<std::string>{"a", "b"};
  EXPECT_EQ(modifiers_sig(groups), ba) << "the order of the included ids does not count";

  auto sizes = to_size_blocks(r);
  // Swapping two sizes leaves each block as it was, yet the signature differs, because the order
  // of the sizes is saved as their sort numbers.
  std::swap(sizes[0], sizes[1]);
  EXPECT_NE(sizes_sig(sizes), sizes_sig(to_size_blocks(r))) << "reordering sizes is a change";
}

TEST(StudioDrafts, ToggleKeepsNoneForEveryOption) {
  // The group starts without a list, so both options are offered. Switching off "a" has to spell
  // out the rest, which gives ["b"]; switching it on again fills the list and turns it back into
  // none. Switching off "b" from ["b"] gives an empty list, which offers nothing and must stay
  // distinct from no list.
  AttachDraft g{.group_id = "g", .options = {{.id = "a"}, {.id = "b"}}};
  const AttachDraft one_off = g.toggle("a");
  EXPECT_EQ(one_off.included_option_ids, std::vector<std::string>{"b"});
  EXPECT_FALSE(one_off.toggle("a").included_option_ids.has_value());
  EXPECT_EQ(one_off.toggle("b").included_option_ids, std::vector<std::string>{}) << "none offered is not every one";
  // The full list is recognised by its count, not by its members: ["gone"] plus "a" makes two ids
  // for a group of two options, and so becomes none. An id of an option that no longer exists
  // therefore counts towards the full number.
  AttachDraft stale = g;
  stale.included_option_ids = std::vector<std::string>{"gone"};
  EXPECT_FALSE(stale.toggle("a").included_option_ids.has_value()) << "as many ids as options: none";
}

// Each case spoils valid drafts in one way, or in two to show which problem is named first, and
// expects the key and arguments of one message. An empty key means that the drafts pass.
TEST(StudioDrafts, ValidationRefusesTheFirstProblemBeforeAnyWrite) {
  const auto r = record();
  struct Case {
    const char* what;
    std::function<void(ItemDraft&, std::vector<SizeBlock>&, std::vector<OptionRow>&, std::vector<StepDraft>&,
                       std::vector<AttachDraft>&)>
        change;
    std::string key;
    std::string args;
  };
  // The blank item name is reported before the blank size label, so the item is checked first.
  // Labels are compared after trimming but with their case: " Regular " repeats "Regular", while
  // "regular" does not. A price of 0 passes, "12.5 EGP" passes as 12.5, and "45o0", with a letter
  // among its digits, is refused instead of being read as 45.
  const std::vector<Case> cases = {
      {"valid", [](auto&, auto&, auto&, auto&, auto&) {}, "", "{}"},
      {"blank name before the sizes", [](auto& i, auto& s, auto&, auto&, auto&) { i.name = "  "; s[0].block.label = ""; },
       "menu.studio.validate.nameRequired", "{}"},
      {"blank size", [](auto&, auto& s, auto&, auto&, auto&) { s[1].block.label = " "; }, "menu.studio.validate.sizeLabel", "{}"},
      {"same label", [](auto&, auto& s, auto&, auto&, auto&) { s[1].block.label = " Regular "; },
       "menu.studio.validate.sizeLabelDup", R"({"label":"Regular"})"},
      {"labels differ by case", [](auto&, auto& s, auto&, auto&, auto&) { s[1].block.label = "regular"; }, "", "{}"},
      {"empty price", [](auto&, auto& s, auto&, auto&, auto&) { s[0].price = ""; }, "menu.studio.validate.priceFor",
       R"({"name":"Regular"})"},
      {"word price", [](auto&, auto& s, auto&, auto&, auto&) { s[0].price = "free"; }, "menu.studio.validate.priceFor",
       R"({"name":"Regular"})"},
      {"negative price", [](auto&, auto& s, auto&, auto&, auto&) { s[0].price = "-1"; }, "menu.studio.validate.priceFor",
       R"({"name":"Regular"})"},
      {"price beyond piastres", [](auto&, auto& s, auto&, auto&, auto&) { s[0].price = "99999999999999999999"; },
       "menu.studio.validate.priceFor", R"({"name":"Regular"})"},
      {"zero price", [](auto&, auto& s, auto&, auto&, auto&) { s[0].price = "0"; }, "", "{}"},
      {"price with a currency word", [](auto&, auto& s, auto&, auto&, auto&) { s[0].price = "12.5 EGP"; }, "", "{}"},
      {"typo in a price", [](auto&, auto& s, auto&, auto&, auto&) { s[0].price = "45o0"; },
       "menu.studio.validate.priceFor", R"({"name":"Regular"})"},
      {"single-size price names the item",
       [](auto& i, auto& s, auto&, auto&, auto&) {
         // When the item has a single size its label is the stored code "one_size", which a reader
         // would not know, so the message names the item instead. All the sizes but the first are
         // dropped for that.
         i.name = "Rose Tea";
         s.resize(1);
         s[0].block.label = "one_size";
         s[0].price = "free";
       },
       "menu.studio.validate.priceFor", R"({"name":"Rose Tea"})"},
      {"untitled custom step", [](auto&, auto&, auto&, auto& st, auto&) { st[1].title = " "; },
       "menu.studio.validate.stepName", "{}"},
      {"nameless option", [](auto&, auto&, auto& o, auto&, auto&) { o[1].name = ""; }, "menu.studio.validate.optionName", "{}"},
      {"option price", [](auto&, auto&, auto& o, auto&, auto&) { o[1].price = "x"; }, "menu.studio.validate.priceFor",
       R"({"name":"Lid"})"},
      {"max below min", [](auto&, auto&, auto&, auto&, auto& g) { g[1].min = 2; g[1].max = 1; },
       "menu.studio.validate.groupMaxBelowMin", R"({"name":"Extras"})"},
      {"required with every option off", [](auto&, auto&, auto&, auto&, auto& g) { g[0] = g[0].toggle("o-full"); },
       "menu.studio.validate.groupNoOptions", R"({"name":"Milk"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The drafts are made anew for each case, so one case's change cannot reach the next.
    ItemDraft item = to_item_draft(r);
    auto sizes = to_size_blocks(r);
    auto options = to_option_rows(r);
    auto steps = to_step_drafts(r, presets());
    auto groups = to_attach_drafts(r);
    c.change(item, sizes, options, steps, groups);
    // validate_studio takes the sizes before the item, while the change functions take the item
    // first. The types differ, so the compiler catches a mix-up of the two orders.
    const auto problem = validate_studio(sizes, item, options, steps, groups);
    EXPECT_EQ(problem ? problem->key : "", c.key);
    if (problem) {
      EXPECT_EQ(json::write(problem->args), c.args);
    }
  }
}

// Counted texts take the language's plural form: one item is not "1 items".
TEST(MenuTexts, TheBulkCreationToastCountsInBothLanguages) {
  // Arabic has its own forms for one and for two, and these texts carry no digit. From three the
  // digit comes back, with the plural noun. English has just the two forms, for 1 and for the
  // rest.
  struct Case {
    const char* lang;
    int count;
    const char* want;
  } cases[] = {{"en", 1, "Created 1 item"},
               {"en", 3, "Created 3 items"},
               {"ar", 1, "تم إنشاء صنف واحد"},
               {"ar", 2, "تم إنشاء صنفين"},
               {"ar", 3, "تم إنشاء 3 أصناف"}};
  for (const auto& c : cases) {
    const TranslatorWords words(Translator(testing::menu_strings(), c.lang));
    // The count goes in as an argument of the text and also picks the plural form, so the caller
    // passes the number alone and does not choose between keys.
    EXPECT_EQ(words.text("menu.grid.bulkCreated", "", Json::object().add("count", Json(static_cast<int64_t>(c.count)))), c.want)
        << c.lang << " " << c.count;
  }
}

TEST(StudioDrafts, TabValuesAndThePriceLine) {
  // A tab's name in the address is not the name of its section: "recipe" opens the sizes and
  // "basics" the item. The meal tab maps to an empty name, as it matches no section of this table.
  EXPECT_EQ(studio_section_of_tab("recipe"), "sizes");
  EXPECT_EQ(studio_section_of_tab("basics"), "item");
  EXPECT_EQ(studio_section_of_tab("meal"), "");
  // Prices are in piastres: a base of 12.5 pounds, one option that adds 5 and one that adds
  // nothing. Two of the item make (1250 + 500) x 2 = 3500, shown as 35.
  api::PreviewPrice p;
  p.base = 1250;
  p.options = {{.name = "Shot", .option_id = "o", .price_delta = 500, .reason = "x"},
               {.name = "Free", .option_id = "f", .price_delta = 0, .reason = "x"}};
  p.total = 3500;
  const auto pounds = [](int64_t v) { return egp_text(v); };
  // The marks around the line, U+2066 and U+2069, isolate it as left-to-right text. Without them a
  // right-to-left paragraph could show the terms of the sum in another order.
  EXPECT_EQ(studio_price_line(p, 2, pounds), "\u2066(12.5 + 5) \u00d7 2 = 35\u2069");
  // A delta of 0 is not a term; more than one of the item brackets the terms.
  p.base = 2000;
  // For one item the line is a plain sum, 20 + 5 = 25, without brackets or a factor. For three of
  // them, below, the terms are bracketed and the total is 75.
  p.total = 2500;
  EXPECT_EQ(studio_price_line(p, 1, pounds), "\u206620 + 5 = 25\u2069");
  p.total = 7500;
  EXPECT_EQ(studio_price_line(p, 3, pounds), "\u2066(20 + 5) \u00d7 3 = 75\u2069");
}

// A size added on the page: price 0, a blank line of every ingredient the grid
// edits (not of base or rule lines), and the single default size gets a name to type.
TEST(StudioDrafts, ANewSizeHasABlankLineOfEveryOwnRow) {
  auto sizes = to_size_blocks(record());
  const size_t before = sizes.size();
  // add_size_block returns a new list with the size appended at its end. The blocks that were
  // there are compared with their originals below.
  const auto added = add_size_block(sizes);
  ASSERT_EQ(added.size(), before + 1);
  const SizeBlock& fresh = added.back();
  // The key names the block on the page for as long as the service has given it no id. Code that
  // needs a saved size must look at the id, since the key is set in both cases.
  EXPECT_TRUE(fresh.block.key.starts_with("new-")) << fresh.block.key;
  EXPECT_FALSE(fresh.block.id.has_value());
  EXPECT_EQ(fresh.block.label, "");
  EXPECT_EQ(fresh.price, "0");
  // With no loaded label, price or cost there is nothing to compare the new size with, so it
  // counts as changed, and its cost has to be worked out on the page.
  EXPECT_FALSE(fresh.loaded_label || fresh.loaded_price || fresh.saved_cost);
  // Large is the one size with lines: milk of its own and a cup from a rule. The new size gets the
  // milk with an empty quantity, so the grid has a cell to type in for it, and no cup.
  EXPECT_EQ(fresh.block.lines, (std::vector<GridLine>{GridLine{"milk", "", "ml", LineSource::own}}))
      << "the cup comes from a rule: no own line of it";
  for (size_t i = 0; i < before; ++i) EXPECT_EQ(added[i].block, sizes[i].block) << "the others unchanged";
  // Keys count up over the run, whichever studio adds them.
  const auto again = add_size_block(added);
  // substr(4) cuts off "new-", which leaves the number. The second size's number is one higher
  // than the first's, so two added sizes have different keys, even before either of them is saved.
  EXPECT_EQ(std::stoi(again.back().block.key.substr(4)), std::stoi(fresh.block.key.substr(4)) + 1);

  std::vector<SizeBlock> single(1);
  // This is the shape of an item without sizes: one saved block that carries the default label. A
  // second size makes that label wrong, since the manager now has to tell the two apart.
  single[0].block = GridBlock{.key = "s1", .id = "s1", .label = std::string(kOneSizeLabel), .lines = {}};
  single[0].price = "45";
  const auto two = add_size_block(single);
  ASSERT_EQ(two.size(), 2u);
  // The label is blanked instead of kept, and validation refuses a blank label, so a save waits
  // until the first size has a name. Its id and price stay, so it is still the same saved size.
  EXPECT_EQ(two[0].block.label, "") << "the default size is named by the manager now";
  EXPECT_EQ(two[0].price, "45");
  // The single size has no own lines, so there is no ingredient to give the new size a blank line
  // of.
  EXPECT_TRUE(two[1].block.lines.empty());
}

// The attached groups as the ingredients each can swap: every option's lines,
// then the ingredient it replaces; repeats kept, groups in the record's order.
TEST(StudioDrafts, SwapGroupsComeFromTheAttachedGroupsOptions) {
  auto r = record();
  api::RecipeLineOut line;
  line.ingredient_id = "oat";
  // The groups are changed in the record's own order, where index 1 is Milk. Giving its option the
  // same line twice shows that repeats are not removed, and the ingredient it replaces is added
  // after the lines: oat, oat, milk.
  r.modifier_groups[1].options[0].recipe = {line, line};
  r.modifier_groups[1].options[0].replaces_ingredient_id = "milk";
  const auto groups = studio_swap_groups(r);
  ASSERT_EQ(groups.size(), 2u);
  // The record's order is kept here, so Extras is first although its sort is 1; to_attach_drafts
  // puts Milk first instead. An index from one list must not be used in the other.
  EXPECT_EQ(groups[0].name, "Extras");
  // No option of Extras has a recipe line or replaces an ingredient. The group is still listed,
  // with no ingredients, so the result has one entry for each attached group.
  EXPECT_TRUE(groups[0].ingredient_ids.empty());
  EXPECT_EQ(groups[1].name, "Milk");
  EXPECT_EQ(groups[1].ingredient_ids, (std::vector<std::string>{"oat", "oat", "milk"}));
}

// Only the library's own animation addresses are read: a plain slug between
// the fixed path parts; dots, encoded slashes and other paths are refused.
TEST(StepAnimations, OnlyTheLibrarysAnimationAddressesAreRead) {
  struct Case {
    const char* address;
    const char* path;  // nullptr: refused
  };
  // Each row holds an address as a preset may carry it and the path that is read for it. The path
  // is matched as a whole, so "animations", a second slug or anything after the last part is
  // refused. Encoded dots and slashes are refused as written, so a later decoding cannot turn them
  // into another path.
  const std::vector<Case> cases = {
      {"/recipes/step-presets/steam-milk/animation", "/recipes/step-presets/steam-milk/animation"},
      {"/recipes/step-presets/pour_2/animation?v=3", "/recipes/step-presets/pour_2/animation"},
      // Another host is not used: the read goes to the service like every call.
      {"https://cdn.example.com/recipes/step-presets/blend/animation", "/recipes/step-presets/blend/animation"},
      {"/recipes/step-presets/../../menu-items/animation", nullptr},
      {"/recipes/step-presets/a%2Fb/animation", nullptr},
      {"/recipes/step-presets/%2e%2e/animation", nullptr},
      {"/recipes/step-presets/a/b/animation", nullptr},
      {"/recipes/step-presets//animation", nullptr},
      {"/recipes/step-presets/blend/animation/../../x", nullptr},
      {"/recipes/step-presets/blend/animations", nullptr},
      {"/menu-items", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const auto got = step_animation_address(c.address);
    if (c.path == nullptr) {
      EXPECT_FALSE(got) << c.address;
    } else {
      ASSERT_TRUE(got) << c.address;
      // Only the path is compared here, so the rows show that the host and the query are taken off
      // it.
      EXPECT_EQ(got->path, c.path) << c.address;
    }
  }
  const auto with_query = step_animation_address("/recipes/step-presets/pour_2/animation?v=3");
  ASSERT_TRUE(with_query);
  // The query is handed back as name and value pairs beside the path, so "?v=3" is not lost: it
  // can be sent with the request.
  EXPECT_EQ(with_query->query, (std::vector<std::pair<std::string, std::string>>{{"v", "3"}}));
}

// The library's animation: a dot that crosses the square in 60 frames.
constexpr const char* kDotAnimation =
    R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":100,"h":100,"nm":"dot","layers":[{"ty":4,"nm":"dot","ip":0,"op":60,)"
    R"("ks":{"o":{"a":0,"k":100},"r":{"a":0,"k":0},"p":{"a":1,"k":[{"t":0,"s":[30,50,0]},{"t":60,"s":[70,50,0]}]},)"
    R"("a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]}},"shapes":[{"ty":"el","p":{"a":0,"k":[0,0]},)"
    R"("s":{"a":0,"k":[24,24]}},{"ty":"fl","c":{"a":0,"k":[0.2,0.5,0.5,1]},"o":{"a":0,"k":100}}]}]})";

// Paints one frame on a transparent square of the animation's own size, 100 by 100, so a pixel's
// coordinates are the animation's. A pixel with alpha 0 is then one where nothing was drawn.
QImage frame_of(const VectorAnimation& a, double frame) {
  QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  paint_vector_animation(p, a, frame, 100, 100);
  // The painter is ended before the image is handed back, as Qt requires painting on an image to
  // be finished before it is used elsewhere.
  p.end();
  return image;
}

// The dot is 24 wide and its centre moves from x 30 at frame 0 to x 70 at frame 60. Each case
// looks at one point under the dot and at one that it does not cover.
TEST(StepAnimations, TheDotMovesAcrossItsFrames) {
  const auto a = read_vector_animation(kDotAnimation);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->frame_rate, 30);
  ASSERT_EQ(a->layers.size(), 1u);
  struct Case {
    double frame;
    int x_on, x_off;
  };
  // Halfway, at frame 30, the centre is 30 + 40 / 2 = 50, so the dot covers about 38 to 62 and
  // leaves x 25 empty. The last case stops just short of frame 60, because at 60 itself the layer
  // is over and nothing would be drawn.
  for (const Case c : {Case{0, 30, 70}, Case{30, 50, 25}, Case{60 - 1e-9, 70, 30}}) {
    const QImage image = frame_of(*a, c.frame);
    const QColor on = image.pixelColor(c.x_on, 50);
    EXPECT_EQ(on.alpha(), 255) << c.frame;
    // The fill is given as parts of 1: 0.2 of 255 is 51 and 0.5 of 255 is 127.5. The margin of 2
    // leaves room for the rounding in the premultiplied image.
    EXPECT_NEAR(on.red(), 51, 2) << c.frame;
    EXPECT_NEAR(on.green(), 128, 2) << c.frame;
    EXPECT_EQ(image.pixelColor(c.x_off, 50).alpha(), 0) << c.frame;
  }
  // Past its out point the layer is not drawn.
  EXPECT_EQ(frame_of(*a, 60).pixelColor(70, 50).alpha(), 0);
}

TEST(StepAnimations, BytesThatAreNoAnimationReadAsNone) {
  // Beside texts that are not JSON objects, the list has an animation without width, one whose end
  // frame equals its first and so has no frames, and one without layers. Each of them reads as
  // nothing, and the caller needs one check for them all.
  for (const char* bad : {"", "{", "[]", "null", R"({"w":0,"h":100,"fr":30,"ip":0,"op":60,"layers":[]})",
                          R"({"w":100,"h":100,"fr":30,"ip":0,"op":0,"layers":[]})",
                          R"({"w":100,"h":100,"fr":30,"ip":0,"op":60})"}) {
    EXPECT_FALSE(read_vector_animation(bad)) << bad;
  }
  // Unknown layer and shape kinds are skipped, not refused.
  const auto odd = read_vector_animation(
      R"({"w":10,"h":10,"fr":24,"ip":0,"op":10,"layers":[{"ty":2},{"ty":4,"shapes":[{"ty":"sh"},{"ty":"gf"}]}]})");
  ASSERT_TRUE(odd);
  // Of the two layers the one of kind 2 is dropped and the shape layer is kept. Both of its shapes
  // are of kinds that the reader does not draw, so it is left with an empty list.
  ASSERT_EQ(odd->layers.size(), 1u);
  EXPECT_TRUE(odd->layers[0].shapes.empty());
}

// ---- Against the menu demo --------------------------------------------------------------------

// The demo service behind a transport that can fail one write (counted from 0).
class FailingDemo final : public ApiTransport {
 public:
  explicit FailingDemo(std::shared_ptr<ApiTransport> inner) : inner_(std::move(inner)) {}
  // The number of the write to fail, counted from 0; at -1 no write matches. Just that one write
  // fails: the count goes on, so a retry gets through even if this is left set.
  int fail_at = -1;
  // Counts each write as it arrives, including one that is failed or held. Clearing the log does
  // not reset it, so a test that numbers writes from a later moment must set it to 0 itself.
  int writes = 0;
  // Reads of exactly this path fail while it is set.
  std::string fail_read;
  // Both logs hold the method and the path, without the query or the body, in the order of
  // sending. Writes go to the first list and reads to the second, so a test can ask for no writes
  // at all while the page reads as it likes.
  std::vector<std::string> log, read_log;
  Future<ApiResponse> send(const ApiRequest& r) override {
    // The preview is a read sent as a POST.
    const bool read = r.method == "GET" || r.path.ends_with("/preview");
    if (read) read_log.push_back(r.method + " " + r.path);
    // The read is logged before it is refused, so tests see attempts too. The path has to match
    // exactly: failing "/menu-items" leaves "/menu-items/x/studio" readable.
    if (read && !fail_read.empty() && r.path == fail_read) {
      return Future<ApiResponse>::failed_with(testing::server_error("Down"));
    }
    if (!read) {
      // A write is logged before it is held or failed. Tests rely on this: the last entry after a
      // failed save is the write that failed.
      log.push_back(r.method + " " + r.path);
      // Holding is checked before failing and takes its own number in the count, so a write that
      // is both held and set to fail is held. The request is kept whole, as release() sends it
      // later.
      if (writes == hold_at) {
        ++writes;
        held_request = r;
        return held.future();
      }
      // The number is compared before it is raised, so the first write is number 0. The failure is
      // answered here and the request does not reach the demo, so the demo's tables stay as they
      // were.
      if (writes++ == fail_at) return Future<ApiResponse>::failed_with(testing::server_error("Boom"));
    }
    return inner_->send(r);
  }
  // The write numbered `hold_at` waits for release(), which sends it on.
  int hold_at = -1;
  // Sends the kept request to the demo and answers the waiting caller with the result. There is
  // one promise and one kept request, so a transport can hold and release a single write in its
  // life.
  void release() { held.complete_from(inner_->send(held_request)); }
  Stream<std::string> stream(const ApiRequest& r) override { return inner_->stream(r); }

 private:
  std::shared_ptr<ApiTransport> inner_;
  Promise<ApiResponse> held;
  ApiRequest held_request;
};

// One small world for each test: a hand-driven clock, a container, the demo's tables and server,
// the transport that watches them, and a recorder of messages. The members are built in the order
// they stand in, and each needs the ones before it, so the order must be kept.
struct StudioDemo {
  ManualClock clock;
  std::shared_ptr<Container> c = std::make_shared<Container>(clock, web_retry);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  // The server acts for the owner whatever capabilities the page is given below. When a test with
  // few capabilities sees no write, it is therefore the page that held it back, not the service
  // that refused it.
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);
  std::shared_ptr<FailingDemo> transport = std::make_shared<FailingDemo>(server);
  std::shared_ptr<testing::NoticeRecorder> notices = std::make_shared<testing::NoticeRecorder>();
  // A test that needs another item sets this before it calls open(). Models that are open already
  // keep the item they were given.
  std::string item_id = mock::MenuSeedIds::item("latte");

  // With no list the user has all the menu capabilities and "recipes.edit" as well. A list that is
  // passed is taken as it stands, with nothing added, so passing the full menu list still leaves
  // out "recipes.edit".
  explicit StudioDemo(std::vector<std::string> caps = {}) {
    // The bridge is shared by the whole test program and outlives one world, so it is set up by
    // whichever test comes first.
    if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
    mock::register_core_mocks(*server, *db);
    mock::register_catalog_menu_mocks(*server, *db);
    // From here every request of the container passes through the watching transport and then to
    // the demo server. The override has to stand before a model is attached and starts to read.
    c->override_value(transportProvider, std::shared_ptr<ApiTransport>(transport));
    MyAuthz a;
    a.capabilities = caps.empty() ? testing::kAllMenuCaps : caps;
    if (caps.empty()) a.capabilities.push_back("recipes.edit");
    a.user_id = "u1";
    c->override_value(authzProvider, Authz::from(a));
    c->override_value(noticeSinkProvider, std::shared_ptr<NoticeSink>(notices));
    // The words are built from the language that the harness holds, and they watch it, so a test
    // that changes the language gets new words without building another world.
    c->override_with(wordsProvider, [](Ref& ref) -> std::shared_ptr<Words> {
      return std::make_shared<TranslatorWords>(Translator(testing::menu_strings(), ref.watch(testing::harnessLanguageProvider)));
    });
    // The preview writes its amounts in the program's formats, which read the preferences.
    c->override_value(preferencesProvider,
                      std::shared_ptr<PreferencesGateway>(std::make_shared<app::testing::MemoryPreferences>()));
    c->override_value(zoneRulesProvider, app::testing::native_rules());
  }
  // Opens the studio of item_id and lets its first reads finish. The organisation and the item are
  // set before attach, which starts the reading. Two models opened from one world share the
  // container, so what one of them reads again the other sees too.
  std::unique_ptr<StudioModel> open() {
    auto m = std::make_unique<StudioModel>();
    m->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    m->setItemId(QString::fromStdString(item_id));
    m->attach(c);
    settle();
    return m;
  }
  void settle() {
    // One step of the clock would let out just what is waiting at that moment. The steps are
    // repeated because an answer can start the next request: a save writes one section after
    // another, and the preview waits for its pause.
    for (int i = 0; i < 6; ++i) clock.advance(StudioModel::kPreviewPauseMs);
  }
  size_t count(const char* table, const char* key) const {
    size_t n = 0;
    for (const auto& r : db->table(table).view()) n += mock::text_of(r, key) == item_id;
    return n;
  }
};

// Every section edited: the name, a new size with its recipe, a changed
// recipe, a group attached, an option and a step added.
void edit_everything(StudioModel& m) {
  m.setNameAr("لاتيه كبير");
  // A new size goes to the end of the list, so its index is the last one. The steps, options and
  // groups below are found in the same way.
  m.addSize();
  const int xl = static_cast<int>(m.size_blocks().size()) - 1;
  m.setSizeLabel(xl, "XL");
  m.setSizePrice(xl, "70");
  const std::string milk = mock::MenuSeedIds::ingredient("full_milk");
  // A cell is addressed by its block's key and not by the size's id, which the new size does not
  // have yet. Together with the change to the first size below, two recipes need writing.
  m.gridSetCell(QString::fromStdString(m.size_blocks()[xl].block.key), QString::fromStdString(milk), "300");
  m.gridSetCell(QString::fromStdString(m.size_blocks()[0].block.key), QString::fromStdString(milk), "190");
  // A fatal check in a helper ends the helper and not the test that called it. If there were no
  // group to attach, the caller would go on with half of the edits made, and with this failure
  // already on record.
  ASSERT_FALSE(m.attachableGroups().isEmpty());
  m.attachGroup(m.attachableGroups().front().toMap().value("value").toString());
  m.addOption();
  const int opt = static_cast<int>(m.option_rows().size()) - 1;
  m.setOptionField(opt, "name", "Extra foam");
  m.setOptionField(opt, "price", "3.5");
  // An empty slug adds a custom step, which has no title to start with. The title has to follow,
  // because validation refuses a custom step without one.
  m.addStep("");
  m.setStepField(static_cast<int>(m.step_drafts().size()) - 1, "title", "Dust with cocoa");
}

TEST(StudioModelDemo, EditsEverySectionAndSavesThemInOrder) {
  StudioDemo d;
  auto m = d.open();
  ASSERT_EQ(m->state(), "ready");
  EXPECT_EQ(m->dirtyCount(), 0);
  const size_t sizes_before = m->size_blocks().size();
  const size_t groups_before = m->attach_drafts().size();
  edit_everything(*m);
  // Five sections can be changed here: the item, the sizes, the groups, the options and the steps.
  // The sizes count once, although two of them were edited.
  EXPECT_EQ(m->dirtyCount(), 5);
  QSignalSpy notices(d.notices.get(), &testing::NoticeRecorder::noticed);
  m->save();
  d.settle();
  // A save of five sections raises one message for the whole run, not one for each write.
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].at(0).toInt(), testing::kSuccess) << notices[0].at(1).toString().toStdString();
  ASSERT_GE(d.transport->log.size(), 6u);
  EXPECT_EQ(d.transport->log[0], "PATCH /menu-items/" + d.item_id);
  // The sizes go out before their recipes because a recipe is written under its size's id, and the
  // new size gets its id from this write. The options come last. The order of the sections between
  // the recipes and the options is not fixed by this test.
  EXPECT_EQ(d.transport->log[1], "PUT /menu-items/" + d.item_id + "/sizes");
  EXPECT_NE(d.transport->log[2].find("/recipe"), std::string::npos);
  EXPECT_NE(d.transport->log[3].find("/recipe"), std::string::npos) << "the changed and the new size";
  EXPECT_EQ(d.transport->log.back(), "PUT /menu-items/" + d.item_id + "/options");
  EXPECT_EQ(m->dirtyCount(), 0);
  // Reloaded from the demo: everything kept.
  EXPECT_EQ(m->item_draft().name_ar, "لاتيه كبير");
  ASSERT_EQ(m->size_blocks().size(), sizes_before + 1);
  EXPECT_EQ(m->size_blocks().back().block.label, "XL");
  EXPECT_EQ(m->size_blocks().back().price, "70");
  // Before the save the new size had a key but no id. The id shows that the list on the page is
  // the service's and no longer the draft.
  EXPECT_TRUE(m->size_blocks().back().block.id.has_value());
  const auto own = own_payload(m->size_blocks().back().block.lines);
  // Only the milk was filled in for the new size. Its blank cells for the other ingredients were
  // not saved as lines of quantity 0.
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].quantity, 300);
  EXPECT_EQ(m->attach_drafts().size(), groups_before + 1);
  EXPECT_EQ(m->option_rows().back().name, "Extra foam");
  EXPECT_EQ(m->step_drafts().back().title, "Dust with cocoa");
}

// A size's price that is no price says why in its own cell, once the cell is
// left or a save is refused, in the words of the reader the save reads it with; a
// refused save writes nothing and raises no message over the page, and the
// next edit of the price takes the words away.
TEST(StudioModelDemo, APriceThatIsNoPriceIsRefusedInWordsAtItsCell) {
  StudioDemo d;
  auto m = d.open();
  ASSERT_EQ(m->state(), "ready");
  // Reads the words at the first size's price cell as the page would show them. The list is asked
  // for anew each time, so the check does not look at an old copy.
  const auto words = [&] { return m->sizes().front().toMap().value("priceWords").toString(); };
  const struct {
    const char* typed;
    const char* said;
  } cases[] = {{"4a2", "Only \"4\" of \"4a2\" reads as a number: write the number alone, decimals with a point (1.5)"},
               {"-3", "0 EGP or more"},
               {"EGP 12", "\"EGP 12\" isn't a number"},
               {"1.250,50", "Which number is \"1.250,50\"? Write thousands without a comma (1234) and decimals with a point (1.5)"},
               {"", "Needs a value"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Typing and leaving are two separate calls. While the price is being typed it may well be
    // half a number, so the words wait for leaveSizePrice or for a refused save.
    m->setSizePrice(0, c.typed);
    EXPECT_EQ(words(), "") << "nothing is said while the price is typed";
    m->leaveSizePrice(0);
    EXPECT_EQ(words(), QString::fromUtf8(c.said));
    // The added blank counts as an edit and takes the words away, but it does not change how the
    // price reads: the refused save below says the same sentence, with the text quoted without the
    // blank.
    m->setSizePrice(0, QString::fromUtf8(c.typed) + " ");
    EXPECT_EQ(words(), "");
    QSignalSpy notices(d.notices.get(), &testing::NoticeRecorder::noticed);
    // The spies are made anew for each case, so the count of 2 below stands for this case's two
    // saves.
    QSignalSpy refused(m.get(), &StudioModel::pricesRefused);
    const size_t writes = d.transport->log.size();
    m->save();
    d.settle();
    EXPECT_EQ(words(), QString::fromUtf8(c.said)) << "a refused save says it at the cell";
    EXPECT_TRUE(notices.isEmpty());
    // Pressed again with the words shown: the cells are told again.
    m->save();
    d.settle();
    // The second save finds the words shown already, so nothing in the cell's text changes. The
    // signal still comes, and a page that moves to the refused cell on it can do so again.
    EXPECT_EQ(refused.size(), 2);
    EXPECT_EQ(d.transport->log.size(), writes);
  }
  // A third decimal is a price: rounded to the piastre as it is saved.
  m->setSizePrice(0, "12.345");
  m->leaveSizePrice(0);
  EXPECT_EQ(words(), "");
  m->save();
  d.settle();
  // 12.345 pounds are 1234.5 piastres, which are rounded to 1235 and read back as 12.35. The price
  // comes from the reloaded record, so the page shows what was stored and not what was typed.
  EXPECT_EQ(m->size_blocks().front().price, "12.35");
}

// A quantity typed with its unit is cleaned as it is typed and saved as its
// cell shows it ("20 g" is 20 in the grid), an option's deduction is the
// number its quantity starts with ("15 g" is 15); what reads as no number
// holds the save, naming where it stands, and nothing is written: a save
// never leaves out a line it showed and says it saved.
TEST(StudioModelDemo, TypedQuantitiesAreSavedAsTheirFieldsShowThem) {
  StudioDemo d;
  auto m = d.open();
  ASSERT_EQ(m->state(), "ready");
  const QString milk = QString::fromStdString(mock::MenuSeedIds::ingredient("full_milk"));
  const QString size = QString::fromStdString(m->size_blocks()[0].block.key);
  // A milk line may also come from the item's base or from a rule, so the search asks for the
  // size's own line. "none" stands for no such line, which is not the same as a line with an empty
  // quantity.
  const auto own_milk = [&]() -> std::string {
    for (const auto& l : m->size_blocks()[0].block.lines)
      if (l.key == milk.toStdString() && l.source == LineSource::own) return l.quantity;
    return "none";
  };
  // The grid cleans a quantity at once, so the unit is gone before anything is saved. The option's
  // field further down takes "15 g", and its number is read when the option is saved.
  m->gridSetCell(size, milk, "20 g");
  EXPECT_EQ(own_milk(), "20") << "the cell shows what it keeps";
  m->addOption();
  const int opt = static_cast<int>(m->option_rows().size()) - 1;
  m->setOptionField(opt, "name", "Extra milk");
  m->setOptionField(opt, "price", "5");
  m->setOptionIngredient(opt, milk);
  m->setOptionField(opt, "quantity", "15 g");
  QSignalSpy notices(d.notices.get(), &testing::NoticeRecorder::noticed);
  m->save();
  d.settle();
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].at(0).toInt(), testing::kSuccess) << notices[0].at(1).toString().toStdString();
  // Read back from the service.
  EXPECT_EQ(own_milk(), "20");
  ASSERT_FALSE(m->option_rows().empty());
  EXPECT_EQ(m->option_rows().back().ingredient_id, milk.toStdString()) << "the deduction kept";
  EXPECT_EQ(m->option_rows().back().quantity, "15");

  const std::string label = m->size_blocks()[0].block.label;
  // Each row sets the cell and the option together, with one of them wrong, so the message can
  // come from that one alone. "." stays in the cell after the cleaning and is still no number. An
  // option with an ingredient and an empty quantity is refused like one with a word in it.
  const struct {
    const char* cell;
    const char* option;
    std::string said;
  } held[] = {{".", "15", "A quantity of " + label + " is not a number: type it in digits"},
              {"20", "abc", "How much Extra milk takes from stock must be a number"},
              {"20", "", "How much Extra milk takes from stock must be a number"}};
  for (const auto& h : held) {
    SCOPED_TRACE(std::string(h.cell) + " / " + h.option);
    m->gridSetCell(size, milk, h.cell);
    m->setOptionField(static_cast<int>(m->option_rows().size()) - 1, "quantity", h.option);
    QSignalSpy said(d.notices.get(), &testing::NoticeRecorder::noticed);
    const size_t writes = d.transport->log.size();
    m->save();
    d.settle();
    ASSERT_EQ(said.size(), 1);
    // A refused quantity raises a message over the page, unlike a refused price, which speaks at
    // its own cell.
    EXPECT_EQ(said[0].at(0).toInt(), testing::kError);
    EXPECT_EQ(said[0].at(1).toString().toStdString(), h.said);
    EXPECT_EQ(d.transport->log.size(), writes) << "nothing written";
  }
  // A group's count typed as no count is a change the save is offered for,
  // and holds it in words: left out of what is compared, it stood in its box
  // with no save to press.
  m->gridSetCell(size, milk, "20");
  // Both quantities are put right first. Otherwise the save below would be held for them, and the
  // group's count would not be what the test looks at.
  m->setOptionField(static_cast<int>(m->option_rows().size()) - 1, "quantity", "15");
  ASSERT_FALSE(m->attachableGroups().isEmpty());
  m->attachGroup(m->attachableGroups().front().toMap().value("value").toString());
  QSignalSpy after(d.notices.get(), &testing::NoticeRecorder::noticed);
  m->save();
  d.settle();
  ASSERT_EQ(m->dirtyCount(), 0);
  const int group = static_cast<int>(m->attach_drafts().size()) - 1;
  m->setGroupMin(group, "-3");
  // The count "-3" cannot be read as a minimum, yet the section counts as changed: what was typed
  // is compared as well as what was understood.
  EXPECT_EQ(m->dirtyCount(), 1);
  const size_t writes = d.transport->log.size();
  m->save();
  d.settle();
  EXPECT_EQ(d.transport->log.size(), writes);
  ASSERT_FALSE(after.isEmpty());
  // The spy has already seen the success of the save before, so the last message is the one that
  // belongs to the refused count.
  EXPECT_EQ(after.last().at(0).toInt(), testing::kError);
}

// The page closes while the sizes write is out: the sizes' recipes and the
// later sections are still written, and the item reloads with all of it.
// A size reads to a screen reader by its word: the single size of an item
// without sizes as "One size", never the code it is stored as.
TEST(StudioModelDemo, ASizeReadsByItsWordNeverItsCode) {
  // The cortado has the single default size, stored as "one_size", and the latte has named sizes.
  // The first gets a word in place of its code, and the second is shown by its own label.
  for (const auto& [item, shown] : std::vector<std::pair<const char*, const char*>>{{"cortado", "One size"},
                                                                                    {"latte", "Regular"}}) {
    StudioDemo d;
    d.item_id = mock::MenuSeedIds::item(item);
    auto m = d.open();
    ASSERT_FALSE(m->sizes().isEmpty()) << item;
    EXPECT_EQ(m->sizes().front().toMap().value("shownLabel").toString(), QString::fromUtf8(shown)) << item;
  }
}

TEST(StudioModelDemo, ASaveGoesOnWritingAfterThePageCloses) {
  StudioDemo d;
  auto m = d.open();
  ASSERT_EQ(m->state(), "ready");
  edit_everything(*m);
  QSignalSpy notices(d.notices.get(), &testing::NoticeRecorder::noticed);
  // The write numbered 1 is held, so the basics are written and the sizes are on their way when
  // the page goes. The recipes, groups, steps and options are still to come, and they need the id
  // that this write brings.
  d.transport->hold_at = 1;  // the sizes, after the basics
  m->save();
  d.settle();
  ASSERT_EQ(d.transport->log.size(), 2u);
  EXPECT_EQ(d.transport->log[1], "PUT /menu-items/" + d.item_id + "/sizes");
  // Destroys the model in the middle of its save. The run must not depend on the model from here
  // on: it has to keep its own copies of what is still to be written.
  m.reset();
  d.transport->release();
  d.settle();
  ASSERT_GE(d.transport->log.size(), 6u);
  EXPECT_NE(d.transport->log[2].find("/recipe"), std::string::npos);
  EXPECT_NE(d.transport->log[3].find("/recipe"), std::string::npos);
  EXPECT_EQ(d.transport->log.back(), "PUT /menu-items/" + d.item_id + "/options");
  EXPECT_TRUE(notices.isEmpty()) << "no page is left to tell";

  // A new model is opened on the same world to see what reached the demo. The first model is gone,
  // so nothing of its drafts can be mistaken for saved data.
  auto again = d.open();
  ASSERT_EQ(again->state(), "ready");
  EXPECT_EQ(again->size_blocks().back().block.label, "XL");
  const auto own = own_payload(again->size_blocks().back().block.lines);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].quantity, 300);
  EXPECT_EQ(again->option_rows().back().name, "Extra foam");
  EXPECT_EQ(again->step_drafts().back().title, "Dust with cocoa");
}

// A save that fails at write N leaves that section and the later ones
// changed; saved again, it writes only what is left and makes nothing twice.
TEST(StudioModelDemo, ASaveFailingAtEachWriteResumesWithoutMakingAnythingTwice) {
  // The edits take seven writes: the basics, the sizes, two recipes, the groups, the steps and the
  // options. Each turn fails one of them, in a world of its own, so the turns do not build on each
  // other.
  for (int fail_at = 0; fail_at < 7; ++fail_at) {
    SCOPED_TRACE(fail_at);
    StudioDemo d;
    auto m = d.open();
    const size_t groups_before = m->attach_drafts().size();
    edit_everything(*m);
    d.transport->fail_at = fail_at;
    QSignalSpy notices(d.notices.get(), &testing::NoticeRecorder::noticed);
    m->save();
    d.settle();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].at(0).toInt(), testing::kError);
    EXPECT_TRUE(notices[0].at(1).toString().contains("Boom"));
    // The model must be out of its saving state after a failure, or the second save could not
    // start.
    EXPECT_FALSE(m->saving());
    EXPECT_GT(m->dirtyCount(), 0);
    // The failed write is in the log too, so this count is also the index at which the retry's
    // first write will stand.
    const size_t written = d.transport->log.size();
    d.transport->fail_at = -1;
    m->save();
    d.settle();
    EXPECT_EQ(m->dirtyCount(), 0);
    EXPECT_EQ(notices.back().at(0).toInt(), testing::kSuccess);
    // The retry starts at the failed write (a size's recipe goes with the
    // sizes list again, which the service matches by label): nothing before
    // it is sent again.
    ASSERT_GT(d.transport->log.size(), written);
    const std::string failed = d.transport->log[static_cast<size_t>(fail_at)];
    const std::string sizes = "PUT /menu-items/" + d.item_id + "/sizes";
    // When a recipe fails, the sizes are already stored but the section is still changed, so the
    // retry sends the whole list of sizes again. With fail_at 2, the first recipe, the log goes on
    // with the sizes and not with that recipe. For the other writes it goes on with the same
    // write.
    EXPECT_EQ(d.transport->log[written], failed.ends_with("/recipe") ? sizes : failed);
    size_t xl = 0;
    for (const auto& s : m->size_blocks()) xl += s.block.label == "XL";
    // The sizes list may have been sent twice, the second time with XL already stored. The count
    // shows that the service matched it by its label and did not add a second one.
    EXPECT_EQ(xl, 1u);
    EXPECT_EQ(m->attach_drafts().size(), groups_before + 1);
    EXPECT_EQ(m->option_rows().back().name, "Extra foam");
    EXPECT_EQ(std::count_if(m->option_rows().begin(), m->option_rows().end(),
                            [](const OptionRow& o) { return o.name == "Extra foam"; }),
              1);
  }
}

// A save that fails before its sizes step leaves nothing of it behind: the
// steps not taken (the sizes step holds the run to add its recipes) no longer
// keep the run, and with it the service, alive once the page and the world are
// gone.
TEST(StudioModelDemo, ASaveThatFailsHoldsNothingOnceThePageIsGone) {
  // A weak pointer sees whether the transport is still alive without keeping it alive. It is
  // declared outside the block, so it can be asked after the world and the page are gone.
  std::weak_ptr<FailingDemo> transport;
  {
    StudioDemo d;
    transport = d.transport;
    auto m = d.open();
    edit_everything(*m);
    d.transport->fail_at = 0;
    m->save();
    d.settle();
    EXPECT_FALSE(m->saving());
    EXPECT_GT(m->dirtyCount(), 0);
  }
  // The world, its container and the model held the transport, and all of them have ended. If it
  // were still alive, something left over from the failed save would be holding it, for example a
  // step that was waiting for its turn.
  EXPECT_TRUE(transport.expired());
}

TEST(StudioModelDemo, AReloadKeepsEditedSectionsAndRefreshesTheOthers) {
  StudioDemo d;
  auto m = d.open();
  // Adding an option makes sure that there is a row 0 to rename, even if the item came without
  // options.
  m->addOption();
  m->setOptionField(0, "name", "Kept");
  // Another screen renames the item meanwhile.
  for (mock::Row& row : d.db->table("menu_items").rows()) {
    if (mock::text_of(row, "id") == d.item_id) mock::set_member(row, "name", "Latte (renamed)");
  }
  // Marks the item's record as out of date, so the open studio reads it again. The table was
  // changed behind the page's back, and without this the page would go on showing what it had read
  // first.
  d.c->invalidate(menuStudioProvider, d.item_id);
  d.settle();
  EXPECT_EQ(m->item_draft().name, "Latte (renamed)") << "a clean section takes the new data";
  EXPECT_EQ(m->option_rows().front().name, "Kept") << "an edited one keeps the edits";
  EXPECT_TRUE(m->optionsDirty());
  EXPECT_FALSE(m->itemDirty());
  m->discard();
  // Discard goes back to the newest record that was read, not to the one the edits began from. The
  // item's section had already taken the new name, so nothing is left changed.
  EXPECT_EQ(m->dirtyCount(), 0);
}

TEST(StudioModelDemo, EachWriteNeedsItsCapability) {
  // The list is passed by hand, so the world's constructor does not add "recipes.edit". The page
  // still lets the step be added, and the capability is checked when the section is written.
  std::vector<std::string> caps = testing::kAllMenuCaps;  // no "recipes.edit"
  StudioDemo d(caps);
  auto m = d.open();
  EXPECT_FALSE(m->canEditRecipes());
  m->setName("Latte deluxe");
  m->addStep("");
  m->setStepField(static_cast<int>(m->step_drafts().size()) - 1, "title", "Stir");
  // A size's recipe is the item's own: the edit right is enough to change it.
  const auto& first = m->size_blocks().front().block;
  ASSERT_FALSE(first.lines.empty());
  const std::string ingredient = first.lines.front().key;
  m->gridSetCell(QString::fromStdString(first.key), QString::fromStdString(ingredient), "21");
  m->save();
  d.settle();
  ASSERT_GE(d.transport->log.size(), 3u);
  EXPECT_EQ(d.transport->log[0], "PATCH /menu-items/" + d.item_id);
  // Only a quantity was changed, yet the sizes list is written before the recipe. Recipes belong
  // to the sizes section and go out as part of it.
  EXPECT_NE(d.transport->log[1].find("/sizes"), std::string::npos) << d.transport->log[1];
  EXPECT_NE(d.transport->log[2].find("/recipe"), std::string::npos) << d.transport->log[2];
  EXPECT_TRUE(m->stepsDirty()) << "a section the user may not write stays changed";
  EXPECT_FALSE(m->itemDirty());
  EXPECT_FALSE(m->sizesDirty());

  std::vector<std::string> read_only = {"menu.items.read", "recipes.read"};
  StudioDemo r(read_only);
  auto viewer = r.open();
  viewer->setName("Nope");
  viewer->save();
  r.settle();
  // The edit is accepted on the page but the save sends nothing, so the demo, which acts for the
  // owner and would have taken the write, is not asked.
  EXPECT_TRUE(r.transport->log.empty()) << "nothing is sent without the capability";

  // The attachments are offered to everyone and sent: whether this user may
  // change them is the service's to say (here the demo's owner may).
  StudioDemo v(read_only);
  auto chooser = v.open();
  ASSERT_FALSE(chooser->attach_drafts().empty());
  ASSERT_FALSE(chooser->attach_drafts().front().options.empty());
  chooser->toggleGroupOption(0, QString::fromStdString(chooser->attach_drafts().front().options.front().id));
  ASSERT_TRUE(chooser->modifiersDirty());
  QSignalSpy notices(v.notices.get(), &testing::NoticeRecorder::noticed);
  chooser->save();
  v.settle();
  // One write and no more: the choice of an option touches the attachments and leaves the other
  // sections unchanged.
  ASSERT_EQ(v.transport->log.size(), 1u);
  EXPECT_NE(v.transport->log[0].find("/modifier-groups"), std::string::npos) << v.transport->log[0];
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].at(0).toInt(), testing::kSuccess);
  EXPECT_FALSE(chooser->modifiersDirty());
}

// The service keeps at least one active size: with every size removed the
// save says so and sends nothing, the basics included.
TEST(StudioModelDemo, RemovingEverySizeIsRefusedBeforeAnyWrite) {
  StudioDemo d;
  auto m = d.open();
  m->setName("Latte deluxe");
  while (!m->size_blocks().empty()) m->removeSize(0);
  QSignalSpy notices(d.notices.get(), &testing::NoticeRecorder::noticed);
  m->save();
  d.settle();
  // The text after << is made only if the check fails, so front() is not called on an empty log.
  EXPECT_TRUE(d.transport->log.empty()) << d.transport->log.front();
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].at(0).toInt(), testing::kError);
  EXPECT_EQ(notices[0].at(1).toString().toStdString(),
            "An item is sold in at least one size: add one before saving the sizes");
  EXPECT_FALSE(m->saving());
  // The list is empty, so the added size has index 0.
  m->addSize();
  m->setSizeLabel(0, "Regular");
  m->setSizePrice(0, "45");
  m->save();
  d.settle();
  ASSERT_FALSE(d.transport->log.empty());
  // The renamed item was held back together with the sizes. It is still changed and is the first
  // write of the save that passes.
  EXPECT_EQ(d.transport->log[0], "PATCH /menu-items/" + d.item_id);
}

// The base picker writes every saved size's base, one after another.
TEST(StudioModelDemo, TheBasePickerSetsAndClearsTheBaseOfEverySize) {
  StudioDemo d;
  auto m = d.open();
  const std::string espresso = mock::MenuSeedIds::base("espresso");
  ASSERT_EQ(m->baseValue().toStdString(), espresso) << "the latte's sizes share the espresso base";
  // Reads the demo's table and not the model. All the sizes of the item go into one set, so a
  // single element means that they share one base; "none" stands for a size without a base.
  const auto bases_of_sizes = [&] {
    std::set<std::string> out;
    for (const auto& s : d.db->table("item_sizes").view()) {
      if (mock::text_of(s, "menu_item_id") == d.item_id) out.insert(mock::text_of(s, "base_id").value_or("none"));
    }
    return out;
  };
  m->applyBase("__none");
  d.settle();
  EXPECT_EQ(bases_of_sizes(), std::set<std::string>{"none"});
  EXPECT_EQ(m->baseValue(), "__none");
  EXPECT_FALSE(m->baseBusy());
  const size_t sizes = m->size_blocks().size();
  // Every size is saved here, so there is one write for each of them. The count also shows that
  // choosing a base does not write the sizes list or the recipes.
  EXPECT_EQ(d.transport->log.size(), sizes);
  m->applyBase(QString::fromStdString(espresso));
  d.settle();
  EXPECT_EQ(bases_of_sizes(), std::set<std::string>{espresso});
  // With unsaved sizes the picker waits for the save.
  d.transport->log.clear();
  // An edited price makes the sizes section changed. Reading the sizes again after a change of
  // base would collide with such edits, so the picker sends nothing while they stand.
  m->setSizePrice(0, "99");
  m->applyBase("__none");
  d.settle();
  EXPECT_TRUE(d.transport->log.empty());
}

// A base is named the same way on every screen: in Arabic, the picker and the
// tag of the lines it brings read its Arabic name, as the list of bases does.
TEST(StudioModelDemo, TheBaseReadsItsArabicNameInTheEditorAsInTheListOfBases) {
  StudioDemo d;
  // The language is set before the studio is opened, so the options and the tags are built with
  // Arabic words from the start.
  d.c->notifier(testing::harnessLanguageProvider).set("ar");
  auto m = d.open();
  const QString espresso = QString::fromStdString(mock::MenuSeedIds::base("espresso"));
  QString picked;
  for (const auto& o : m->baseOptions())
    if (o.toMap().value("value") == espresso) picked = o.toMap().value("label").toString();
  EXPECT_EQ(picked, QString::fromUtf8("شوت إسبريسو"));
  QStringList tags;
  for (const auto& r : m->grid().value("rows").toList())
    if (r.toMap().value("source") == "base") tags << r.toMap().value("tag").toString();
  // Without this check the loop below would pass on an empty list and prove nothing.
  ASSERT_FALSE(tags.isEmpty()) << "the latte's lines come from its base";
  for (const auto& t : tags) EXPECT_EQ(t, QString::fromUtf8("الأساس: شوت إسبريسو"));
}

// A size added in the studio has no base and no id: the picker leaves it out
// (the sizes still read as sharing one base) until it is saved, and then
// counts it, so the base reads as mixed and applying a base covers it too.
TEST(StudioModelDemo, TheBasePickerLeavesOutASizeNotYetSaved) {
  StudioDemo d;
  auto m = d.open();
  const std::string espresso = mock::MenuSeedIds::base("espresso");
  ASSERT_EQ(m->baseValue().toStdString(), espresso);
  // The number of saved sizes is also the index of the size added next, as it goes to the end of
  // the list.
  const size_t saved = m->size_blocks().size();
  m->addSize();
  ASSERT_EQ(m->size_blocks().size(), saved + 1);
  m->setSizeLabel(static_cast<int>(saved), "XL");
  m->setSizePrice(static_cast<int>(saved), "70");
  EXPECT_EQ(m->baseValue().toStdString(), espresso) << "the unsaved size is not counted";
  m->save();
  d.settle();
  ASSERT_FALSE(m->sizesDirty());
  // The espresso sizes and the new one without a base now differ, so the picker shows its own
  // value for a mix, "__mixed", instead of naming one of them.
  EXPECT_EQ(m->baseValue(), "__mixed") << "once saved, the new size (no base) counts";
  d.transport->log.clear();
  m->applyBase(QString::fromStdString(espresso));
  d.settle();
  EXPECT_EQ(d.transport->log.size(), saved + 1) << "every saved size is written, the new one too";
  EXPECT_EQ(m->baseValue().toStdString(), espresso);
}

// An ingredient of the recipe without a cost gets one from the studio.
// Back goes where the studio was opened from; without a record of that, to
// the list with the studio's query, as the prices link does. A copy of a copy
// goes back where the first item was opened from.
TEST(StudioModelDemo, BackAndThePricesLinkKeepTheQueryAndCopiesKeepTheOrigin) {
  StudioDemo d;
  // Gives the world a memory of where pages were opened from, for one organisation and no branch.
  // It is put in place before the studio opens and asks for it.
  d.c->override_value(dashListMemoryProvider, std::make_shared<DashListMemory>([] {
    return ScopeNow{.branch_id = std::nullopt, .org_id = mock::SeedIds::cafe_org()};
  }));
  auto m = d.open();
  std::vector<std::string> went;
  const int owner = 0;
  auto& router = d.c->notifier(routerLocationProvider);
  // The test stands in for the window: it notes each place asked for and then makes it the current
  // one, as a real move would. The address of a local variable is the token of whoever set the
  // navigator, and the same token is needed to take it away.
  router.set_navigator(&owner, [&](const std::string& l) {
    went.push_back(l);
    router.set(l);
  });
  router.set("/menu/items/" + d.item_id + "?tab=recipe");
  m->goBack();
  router.set("/menu/items/" + d.item_id + "?tab=recipe");
  m->openPricing();
  router.set("/menu/items/" + d.item_id);
  m->goBack();
  // Three moves were asked for. With no record of an origin, going back leads to the list with the
  // studio's query, the prices link takes the same query along, and without a query there is none
  // to add.
  EXPECT_EQ(went, (std::vector<std::string>{"/menu/items?tab=recipe", "/menu/pricing?tab=recipe", "/menu/items"}));

  router.set("/menu/groups?edit=g1");
  // Notes the current location, the groups page with its editor open, as the place this item was
  // opened from. The location must be set before this call and moved to the item after it.
  dash_opened_from(*d.c, "/menu/items/" + d.item_id);
  router.set("/menu/items/" + d.item_id);
  m->duplicate();
  d.settle();
  // rfind with position 0 looks at the start alone, so this asks whether the place begins with the
  // items' path. The rest of it is the copy's id.
  ASSERT_EQ(went.back().rfind("/menu/items/", 0), 0u);
  const std::string copy = went.back().substr(std::string("/menu/items/").size());
  ASSERT_NE(copy, d.item_id);
  // open() takes its item from here, so the copy's studio opens next, and duplicating there makes
  // a copy of a copy.
  d.item_id = copy;
  auto copied = d.open();
  copied->duplicate();
  d.settle();
  const std::string second = went.back().substr(std::string("/menu/items/").size());
  ASSERT_NE(second, copy);
  EXPECT_EQ(dash_back_target(*d.c, "/menu/items/" + copy, "none"), "/menu/groups?edit=g1");
  // The last argument is what comes back when no origin is known. Getting the groups page instead
  // shows that each copy took over the origin of the item it was made from, and did not name that
  // item's studio as its own.
  EXPECT_EQ(dash_back_target(*d.c, "/menu/items/" + second, "none"), "/menu/groups?edit=g1");
  // The navigator refers to local variables of this test, so it is taken away before they end.
  router.clear_navigator(&owner);
}

// A saved size shows the service's cost until its recipe or price is edited;
// then, and for a new size, the cost is worked out here and marked so.
TEST(StudioModelDemo, ASizeShowsTheServicesCostUntilItsRecipeOrPriceChanges) {
  StudioDemo d;
  auto m = d.open();
  const auto size = [&](int i) { return m->sizes().at(i).toMap(); };
  ASSERT_FALSE(m->sizes().isEmpty());
  EXPECT_FALSE(size(0).value("estimated").toBool());
  const auto saved = m->size_blocks()[0].saved_cost;
  // The saved cost has two layers: whether the size was loaded with one at all, and whether the
  // service could work it out. The test needs both to compare the number.
  ASSERT_TRUE(saved && saved->second);
  EXPECT_EQ(size(0).value("cost").toLongLong(), *saved->second) << "the service's cost as loaded";
  const QString price = size(0).value("price").toString();
  // This adds a digit to the text and not 1 to the price: "45" would become "451". Any other price
  // would do, since the cost counts as estimated once the price differs from the loaded one.
  m->setSizePrice(0, price + "1");
  EXPECT_TRUE(size(0).value("estimated").toBool());
  m->setSizePrice(0, price);
  // The state comes from comparing with the loaded price, not from a mark that an edit leaves
  // behind. Typing the old price back brings the service's cost back too.
  EXPECT_FALSE(size(0).value("estimated").toBool()) << "the price typed back";
  const std::string milk = mock::MenuSeedIds::ingredient("full_milk");
  m->gridSetCell(QString::fromStdString(m->size_blocks()[0].block.key), QString::fromStdString(milk), "500");
  EXPECT_TRUE(size(0).value("estimated").toBool());
  EXPECT_GT(size(0).value("cost").toLongLong(), *saved->second) << "more milk costs more";
  m->addSize();
  EXPECT_TRUE(size(m->sizes().size() - 1).value("estimated").toBool());
}

// The column menu moves a size one place; nothing moves past either end.
TEST(StudioModelDemo, ASizeMovesOnePlaceWithinTheList) {
  StudioDemo d;
  auto m = d.open();
  ASSERT_GE(m->sizes().size(), 2);
  const auto labels = [&] {
    std::vector<std::string> out;
    for (const auto& s : m->size_blocks()) out.push_back(s.block.label);
    return out;
  };
  const auto before = labels();
  // The first size cannot go up and the last cannot go down, and these calls are passed over
  // without a word. The moves that follow show that the list still works.
  m->moveSize(0, -1);
  m->moveSize(static_cast<int>(before.size()) - 1, 1);
  m->moveSize(0, 2);
  EXPECT_EQ(labels(), before);
  EXPECT_FALSE(m->sizesDirty());
  m->moveSize(0, 1);
  auto swapped = before;
  std::swap(swapped[0], swapped[1]);
  EXPECT_EQ(labels(), swapped);
  EXPECT_TRUE(m->sizesDirty());
  m->moveSize(1, -1);
  EXPECT_EQ(labels(), before);
  // The order is compared with the loaded one, so two moves that cancel each other leave no change
  // to save.
  EXPECT_FALSE(m->sizesDirty()) << "moved back: nothing to save";
}

TEST(StudioModelDemo, AColumnIsScaledOrCopiedFromAnotherByAFactor) {
  StudioDemo d;
  auto m = d.open();
  ASSERT_GE(m->size_blocks().size(), 2u);
  // Lists the column's own lines as ingredient and quantity, in their order. Lines of the base or
  // of a rule are left out, since scaling is compared on what the size itself holds.
  const auto own_of = [&](size_t i) {
    std::vector<std::string> out;
    for (const auto& l : m->size_blocks()[i].block.lines) {
      if (l.source == LineSource::own) out.push_back(l.key + "=" + l.quantity);
    }
    return out;
  };
  const QString first = QString::fromStdString(m->size_blocks()[0].block.key);
  const QString second = QString::fromStdString(m->size_blocks()[1].block.key);
  ASSERT_EQ(m->gridSources().size(), static_cast<qsizetype>(m->size_blocks().size()));
  const auto before = own_of(1);
  for (const char* bad : {"0", "-1", "abc", ""}) {
    // The answer is a sentence to show, and an empty one means that the scaling was done. A factor
    // of 0 is refused along with the negative ones, because it would wipe the column.
    EXPECT_EQ(m->gridScale(second, first, bad), "Enter a factor above 0") << bad;
  }
  EXPECT_EQ(own_of(1), before);  // a refused factor changes nothing
  // The first argument is the column that changes, the second the one that is read. The second
  // size gets the first size's own lines at twice their quantity.
  EXPECT_EQ(m->gridScale(second, first, "2"), "");
  std::vector<std::string> doubled;
  for (const auto& l : m->size_blocks()[0].block.lines) {
    // The expected text comes from the same function that the model scales with, so both round
    // alike. The factor itself is checked by where the quantities come from: the first column,
    // which did not change.
    if (l.source == LineSource::own) doubled.push_back(l.key + "=" + scale_quantity_text(l.quantity, 2));
  }
  EXPECT_EQ(own_of(1), doubled);
  EXPECT_TRUE(m->sizesDirty());
  // Scaling a column from itself halves it in place.
  EXPECT_EQ(m->gridScale(second, second, "0.5"), "");
  std::vector<std::string> halved;
  for (const auto& l : m->size_blocks()[0].block.lines) {
    // The column was doubled and then halved, so the expected text is scaled twice in the same
    // order. Using the first column's quantity as it stands could differ in its rounding.
    if (l.source == LineSource::own) halved.push_back(l.key + "=" + scale_quantity_text(scale_quantity_text(l.quantity, 2), 0.5));
  }
  EXPECT_EQ(own_of(1), halved);
  // Every row of the grid is listed; only the own ones can be edited.
  for (const QVariant& row : m->grid().value("rows").toList()) {
    const QVariantMap r = row.toMap();
    // The tag tells where a line that is not the size's own comes from. A row is locked exactly
    // when it has a tag, so the reader can see the reason why a cell does not take input.
    EXPECT_EQ(r.value("locked").toBool(), !r.value("tag").toString().isEmpty());
  }
}

TEST(StudioModelDemo, AnIngredientWithoutACostGetsOne) {
  StudioDemo d;
  const std::string oat = mock::MenuSeedIds::ingredient("oat_milk");
  for (mock::Row& row : d.db->table("org_ingredients").rows()) {
    // The cost is emptied in the table before the studio opens, so the catalogue is first read
    // without it.
    if (mock::text_of(row, "id") == oat) mock::set_member(row, "cost_per_unit", Json());
  }
  auto m = d.open();
  // The ingredient has to be in the grid first: the list of missing costs covers what the recipe
  // uses, not the whole catalogue.
  m->gridAddRow(QString::fromStdString(oat));
  ASSERT_EQ(m->missingCosts().size(), 1);
  EXPECT_EQ(m->missingCosts().front().toMap().value("id").toString().toStdString(), oat);
  QSignalSpy notices(d.notices.get(), &testing::NoticeRecorder::noticed);
  m->setIngredientCost(QString::fromStdString(oat), "free");
  d.settle();
  // A cost that is no number stops at the page, with an error and no write.
  EXPECT_TRUE(d.transport->log.empty());
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].at(0).toInt(), testing::kError);
  m->setIngredientCost(QString::fromStdString(oat), "1.25");
  d.settle();
  ASSERT_EQ(d.transport->log.size(), 1u);
  EXPECT_EQ(d.transport->log[0], "PATCH /inventory/orgs/" + mock::SeedIds::cafe_org() + "/catalog/" + oat);
  const mock::Row* row = d.db->table("org_ingredients").find(oat);
  ASSERT_NE(row, nullptr);
  // The cost is typed in pounds and stored in piastres: 1.25 becomes 125. A value that is no
  // number would read as -1 and fail.
  EXPECT_EQ(mock::member(*row, "cost_per_unit")->as_double().value_or(-1), 125.0);
  EXPECT_TRUE(m->missingCosts().isEmpty()) << "the catalogue read again";
}

// The grid's marks: a missing cost offers its fix on the row, a milk the
// attached milk group can swap says so, and a changed label or price marks its column.
TEST(StudioModelDemo, TheGridMarksSwapsMissingCostsAndChangedColumns) {
  StudioDemo d;
  const std::string oat = mock::MenuSeedIds::ingredient("oat_milk");
  const std::string milk = mock::MenuSeedIds::ingredient("full_milk");
  for (mock::Row& row : d.db->table("org_ingredients").rows()) {
    if (mock::text_of(row, "id") == oat) mock::set_member(row, "cost_per_unit", Json());
  }
  auto m = d.open();
  ASSERT_TRUE(m->record());
  std::string milk_group;
  // Finds the group by what its options hold and not by its name, so the test does not depend on
  // how the demo names it. The first group with full milk among its ingredients is taken, as a row
  // can show one name.
  for (const auto& g : studio_swap_groups(*m->record())) {
    if (milk_group.empty() && std::find(g.ingredient_ids.begin(), g.ingredient_ids.end(), milk) != g.ingredient_ids.end()) {
      milk_group = g.name;
    }
  }
  ASSERT_FALSE(milk_group.empty()) << "the latte comes with the milk choice";
  const auto size = [&](int i) { return m->sizes().at(i).toMap(); };
  EXPECT_FALSE(size(1).value("headChanged").toBool());
  EXPECT_FALSE(size(1).value("priceChanged").toBool());
  const QString label = size(1).value("label").toString();
  m->setSizeLabel(1, label + "!");
  EXPECT_TRUE(size(1).value("headChanged").toBool());
  EXPECT_FALSE(size(0).value("headChanged").toBool());
  // The label is put back before the price is changed, so the two marks are seen one at a time.
  m->setSizeLabel(1, label);
  m->setSizePrice(1, "99");
  EXPECT_TRUE(size(1).value("priceChanged").toBool());
  EXPECT_FALSE(size(1).value("headChanged").toBool());
  m->addSize();
  EXPECT_TRUE(size(m->sizes().size() - 1).value("headChanged").toBool()) << "a size not yet saved";
  EXPECT_EQ(size(m->sizes().size() - 1).value("price").toString(), "0");
  // Drops the added size and the changed price, so the marks checked next come from the recipe
  // alone.
  m->discard();
  m->gridAddRow(QString::fromStdString(oat));
  // Adding a row gives the columns a blank line. A blank line is not part of what would be saved,
  // so the column counts as unchanged until a quantity is typed.
  EXPECT_FALSE(size(0).value("headChanged").toBool()) << "a blank line changes no recipe";
  m->gridSetCell(QString::fromStdString(m->size_blocks()[0].block.key), QString::fromStdString(oat), "20");
  EXPECT_TRUE(size(0).value("headChanged").toBool()) << "a changed recipe marks its column";
  EXPECT_FALSE(size(1).value("headChanged").toBool());
  std::map<std::string, QVariantMap> rows;
  // The rows are put in a map by key. A key begins with where the line comes from, "own:" or
  // "rule:" for instance, so one ingredient can have a row of each kind.
  for (const QVariant& v : m->grid().value("rows").toList()) rows[v.toMap().value("key").toString().toStdString()] = v.toMap();
  ASSERT_TRUE(rows.contains("own:" + oat));
  ASSERT_TRUE(rows.contains("own:" + milk));
  EXPECT_TRUE(rows["own:" + oat].value("fixCost").toBool());
  EXPECT_FALSE(rows["own:" + milk].value("fixCost").toBool());
  EXPECT_EQ(rows["own:" + milk].value("swap").toString().toStdString(), milk_group);
  // No option of the group needs to name oat milk for this. The mark goes by the ingredient's
  // category, so a recipe made with another milk is marked as well.
  EXPECT_EQ(rows["own:" + oat].value("swap").toString().toStdString(), milk_group) << "any milk, by its category";
  for (const auto& [key, row] : rows) {
    if (key.starts_with("rule:")) {
      // A line from a rule belongs to the packaging, so it gets no mark of a swap.
      EXPECT_TRUE(row.value("swap").toString().isEmpty()) << key;
    }
  }
}

// Resting on a group's edit button reads the groups page's list and that
// group's where-used ahead; on "new group" the ingredient categories.
TEST(StudioModelDemo, RestingOnTheGroupButtonsReadsTheirDataAhead) {
  StudioDemo d;
  auto m = d.open();
  ASSERT_FALSE(m->attach_drafts().empty());
  const std::string group = m->attach_drafts().front().group_id;
  // Looks for a part of the text in each logged read. It tells that something was read, not how
  // often or with what query.
  const auto read = [&](const std::string& part) {
    return std::any_of(d.transport->read_log.begin(), d.transport->read_log.end(),
                       [&](const std::string& r) { return r.find(part) != std::string::npos; });
  };
  // Opening the studio has read a good deal already, so the log is emptied for the check to see
  // only what the resting pointer caused.
  d.transport->read_log.clear();
  m->warmNewGroup();
  d.settle();
  EXPECT_TRUE(read("categories")) << "the editor's ingredient categories";
  d.transport->read_log.clear();
  m->warmGroupEditor(QString::fromStdString(group));
  d.settle();
  EXPECT_TRUE(read("GET /modifier-groups")) << "the groups page's list";
  EXPECT_TRUE(read(group)) << "the group's where-used list";
  EXPECT_TRUE(d.transport->log.empty()) << "reads only";
}

// The picker's library and its animations through the demo: read ahead on
// intent, an unknown preset's animation and a refused address give none.
TEST(StudioModelDemo, TheStepLibraryAndItsAnimationsAreRead) {
  StudioDemo d;
  auto m = d.open();
  ASSERT_EQ(m->presetsState(), "ready");
  const QVariantList tiles = m->presetTiles();
  ASSERT_FALSE(tiles.isEmpty());
  const QString url = tiles.front().toMap().value("animationUrl").toString();
  ASSERT_TRUE(url.startsWith("/recipes/step-presets/"));
  d.transport->read_log.clear();
  m->warmStepLibrary();
  d.settle();
  size_t animations = 0;
  for (const auto& r : d.transport->read_log) animations += r.ends_with("/animation");
  // One read for each tile. This also shows that opening the studio had not read the animations
  // yet: the library waits for a sign that it is wanted.
  EXPECT_EQ(animations, static_cast<size_t>(tiles.size())) << "every preset's animation read ahead";
  m->wantAnimation(url);
  d.settle();
  // The bytes come back from what was read earlier; the call itself does not wait for anything.
  // wantAnimation has to come first, and until its answer is in there is nothing to give.
  const QByteArray bytes = m->animationBytes(url);
  ASSERT_FALSE(bytes.isEmpty());
  EXPECT_TRUE(read_vector_animation(std::string_view(bytes.constData(), bytes.size())));

  d.transport->read_log.clear();
  // Two addresses that lead to nothing, in different ways: the first has the right form and is
  // asked for, and the demo does not know it; the second holds encoded slashes and is dropped
  // before it is sent.
  m->wantAnimation("/recipes/step-presets/nope/animation");
  m->wantAnimation("/recipes/step-presets/..%2F..%2Fmenu-items/animation");
  d.settle();
  EXPECT_TRUE(m->animationBytes("/recipes/step-presets/nope/animation").isEmpty()) << "not found: no animation";
  ASSERT_EQ(d.transport->read_log.size(), 1u) << "the refused address is never sent";
  EXPECT_EQ(d.transport->read_log[0], "GET /recipes/step-presets/nope/animation");
  // The steps of the latte point at their presets' animations.
  bool preset_step = false;
  for (const QVariant& v : m->steps()) {
    const QVariantMap step = v.toMap();
    if (step.value("kind") != "preset") continue;
    // The flag shows that a preset step was met at all. Without it the checks in the loop would be
    // skipped on an item with custom steps alone, and the test would still pass.
    preset_step = true;
    EXPECT_TRUE(step.value("inLibrary").toBool());
    EXPECT_FALSE(step.value("retired").toBool());
    EXPECT_TRUE(step.value("animationUrl").toString().endsWith("/animation"));
  }
  EXPECT_TRUE(preset_step);
}

// The recipe link: a follower names its source and can be cut loose; the
// source names its followers.
TEST(StudioModelDemo, TheRecipeLinkShowsBothEndsAndIsCut) {
  StudioDemo d;
  const std::string latte = d.item_id;
  const std::string cappuccino = mock::MenuSeedIds::item("cappuccino");
  for (mock::Row& row : d.db->table("menu_items").rows()) {
    // The link is written straight into the table, before either studio opens, so both read it as
    // part of their first data.
    if (mock::text_of(row, "id") == cappuccino) mock::set_member(row, "recipe_source_item_id", latte);
  }
  auto source = d.open();
  ASSERT_EQ(source->recipeLink().value("follows"), false);
  const QVariantList copies = source->recipeLink().value("copies").toList();
  // The source finds its followers although its own record holds no link: the link is stored on
  // the follower's side.
  ASSERT_EQ(copies.size(), 1);
  EXPECT_EQ(copies.front().toMap().value("id").toString().toStdString(), cappuccino);
  EXPECT_EQ(copies.front().toMap().value("name").toString(), "Cappuccino");

  // The first studio stays open on the latte, and the second opens on the follower in the same
  // world. Both ends can then be compared side by side.
  d.item_id = cappuccino;
  auto follower = d.open();
  const QVariantMap link = follower->recipeLink();
  ASSERT_EQ(link.value("follows"), true);
  EXPECT_EQ(link.value("sourceId").toString().toStdString(), latte);
  EXPECT_FALSE(link.value("sourceName").toString().isEmpty());
  EXPECT_EQ(follower->followsName(), link.value("sourceName").toString()) << "the name, not the id, of the item followed";
  EXPECT_NE(follower->followsName().toStdString(), latte);
  EXPECT_TRUE(source->followsName().isEmpty());
  const size_t sizes = follower->size_blocks().size();
  follower->addSize();
  // A follower's sizes and lines are its source's, so the page takes no edit to them; addSize
  // leaves the list as it was. The follower has to be cut loose first.
  EXPECT_EQ(follower->size_blocks().size(), sizes) << "its recipe is edited where it comes from";
  follower->unlinkRecipe();
  d.settle();
  ASSERT_EQ(d.transport->log.size(), 1u);
  EXPECT_EQ(d.transport->log[0], "DELETE /menu-items/" + cappuccino + "/recipe-link");
  EXPECT_TRUE(follower->recipeLink().isEmpty()) << "the studio read again: no link";
}

// The preview asks at once, then once more naming the service's defaults;
// the same order again sends nothing; its size chips leave out "one_size" and
// mark the size the service priced; the quantity stepper reaches the price line.
TEST(StudioModelDemo, ThePreviewAsksAtOnceAndFollowsTheOrder) {
  StudioDemo d;
  // The model is built by hand here because open() would also move the clock past the pause, and
  // then the first request could no longer be told from one that had waited.
  auto m = std::make_unique<StudioModel>();
  m->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  m->setItemId(QString::fromStdString(d.item_id));
  m->attach(d.c);
  const auto previews = [&] {
    return std::count_if(d.transport->read_log.begin(), d.transport->read_log.end(),
                         [](const std::string& r) { return r.ends_with("/preview"); });
  };
  // Runs what is ready without moving the time on, until the first preview is sent or six turns
  // have passed. A preview that waited for its pause would not show up here.
  for (int i = 0; i < 6 && previews() == 0; ++i) d.clock.run_pending();
  ASSERT_EQ(m->state(), "ready");
  EXPECT_EQ(previews(), 1) << "the first request goes out without the pause";
  d.settle();
  const QVariantMap shown = m->preview();
  ASSERT_TRUE(shown.contains("priceLine"));
  EXPECT_FALSE(shown.value("awaiting").toBool());
  const auto settled = previews();
  // The first request goes out without naming any options, and the answer tells which ones are the
  // defaults. A second request that names them may follow, but the answer to that one must not set
  // off a third.
  EXPECT_LE(settled, 2) << "at most one more, naming the defaults";
  d.settle();
  EXPECT_EQ(previews(), settled) << "an answer with the same defaults sends nothing";

  int selected = 0;
  for (const auto& s : shown.value("sizes").toList()) {
    EXPECT_NE(s.toMap().value("label").toString(), "one_size");
    selected += s.toMap().value("selected").toBool();
  }
  // A preview without size chips is allowed, for an item with the single default size. Where chips
  // are shown, exactly one of them is marked.
  if (!shown.value("sizes").toList().isEmpty()) {
    EXPECT_EQ(selected, 1) << "the size the service priced";
  }
  for (const auto& g : shown.value("groups").toList()) {
    for (const auto& o : g.toMap().value("options").toList()) {
      const QVariantMap opt = o.toMap();
      // The word in the label and the flag have to agree for each option, in both directions.
      EXPECT_EQ(opt.value("label").toString().contains("(default)"), opt.value("isDefault").toBool());
    }
  }
  EXPECT_FALSE(shown.value("costLine").toString().isEmpty());

  // Takeaway to dine in and back within the pause: nothing new.
  m->previewService("dine_in");
  m->previewService("takeaway");
  d.settle();
  // Both changes fall within one pause. When it ends the order is the one that was last asked for,
  // so there is nothing to send.
  EXPECT_EQ(previews(), settled);
  // Three of the item: the price line brackets its terms.
  m->previewQuantity(3);
  d.settle();
  EXPECT_EQ(m->preview().value("quantity").toInt(), 3);
  EXPECT_TRUE(m->preview().value("priceLine").toString().contains(QString::fromUtf8(") \u00d7 3")))
      << m->preview().value("priceLine").toString().toStdString();
  m->previewQuantity(0);
  // The quantity is checked without letting time pass: it is held at one as soon as it is set and
  // does not wait for an answer.
  EXPECT_EQ(m->preview().value("quantity").toInt(), 1) << "never below one";
}

TEST(StudioModelDemo, InvalidDraftsSendNothingAndThePreviewFollowsPicks) {
  StudioDemo d;
  auto m = d.open();
  m->setName(" ");
  QSignalSpy notices(d.notices.get(), &testing::NoticeRecorder::noticed);
  m->save();
  d.settle();
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].at(1).toString(), "The item needs a name");
  EXPECT_TRUE(d.transport->log.empty());

  const QVariantMap before = m->preview();
  // The blank name stops the save but not the preview, which asks about the item as it is stored.
  ASSERT_TRUE(before.contains("total")) << "the preview answered after the pause";
  const QVariantList groups = before.value("groups").toList();
  ASSERT_FALSE(groups.isEmpty());
  const QVariantMap group = groups.back().toMap();
  QString paid;
  for (const auto& o : group.value("options").toList()) {
    // Looks for an option that costs something and is not chosen yet, since only such a pick can
    // raise the total. If there are several the last one is taken.
    if (o.toMap().value("price").toLongLong() > 0 && !o.toMap().value("selected").toBool()) paid = o.toMap().value("id").toString();
  }
  ASSERT_FALSE(paid.isEmpty());
  m->previewToggle(group.value("groupId").toString(), paid);
  d.settle();
  // Compares the two totals and not exact amounts, so the test does not depend on the demo's
  // prices.
  EXPECT_GT(m->preview().value("total").toLongLong(), before.value("total").toLongLong());
}

}  // namespace
}  // namespace palvo::app::menu

// ---- Recipe bases -----------------------------------------------------------------------------

namespace palvo::app::menu {
namespace {

// Opens the editor of a base, and an empty id starts a new one. start() comes after attach,
// because it reads the base through the container.
std::unique_ptr<BaseEditorModel> open_base(StudioDemo& d, const std::string& id) {
  auto m = std::make_unique<BaseEditorModel>();
  m->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  m->attach(d.c);
  m->start(QString::fromStdString(id));
  d.settle();
  return m;
}

TEST(RecipeBasesDemo, ANewBaseNeedsANameAndIsCreatedWithItsLines) {
  StudioDemo d;
  auto m = open_base(d, "");
  QSignalSpy saved(m.get(), &BaseEditorModel::saved);
  m->save();
  d.settle();
  EXPECT_TRUE(d.transport->log.empty());
  // The name is checked on the page, and the words stand at its field. Nothing was sent.
  EXPECT_EQ(m->nameError(), "This field is required");
  const QString milk = QString::fromStdString(mock::MenuSeedIds::ingredient("full_milk"));
  m->setName("  Milk base ");
  m->gridAddRow(milk);
  m->gridSetCell("*", milk, "150");
  // A label has to be added before its cells can be filled. "*" is the column for sizes without a
  // label of their own, and "L:" followed by the label names the others.
  m->gridAddLabel("Large");
  m->gridSetCell("L:Large", milk, "220");
  m->save();
  d.settle();
  ASSERT_EQ(saved.size(), 1);
  // The base and its lines go out in one write. Changing a saved base takes up to two, one for the
  // base itself and one for its lines.
  ASSERT_EQ(d.transport->log.size(), 1u);
  EXPECT_EQ(d.transport->log[0], "POST /recipe-bases");
  const mock::Row* made = d.db->table("recipe_bases").first_where(
      [](const mock::Row& r) { return mock::text_of(r, "name") == std::optional<std::string>("Milk base"); });
  ASSERT_NE(made, nullptr);
  // No Arabic name was typed, so none is stored: the key is either not there or null, and in
  // neither case an empty text.
  EXPECT_TRUE(mock::member(*made, "name_ar") == nullptr || mock::member(*made, "name_ar")->is_null());
}

// A label grid's cell typed with its unit is cleaned as it is typed and the
// base is saved with the quantity it shows ("220 g" is 220 for Large); a cell
// that reads as no number holds the save, naming its column.
TEST(RecipeBasesDemo, ACellIsSavedAsItShowsAndOneThatIsNoNumberHoldsTheSave) {
  StudioDemo d;
  const QString milk = QString::fromStdString(mock::MenuSeedIds::ingredient("full_milk"));
  auto m = open_base(d, "");
  m->setName("Milk base");
  m->gridAddRow(milk);
  m->gridSetCell("*", milk, "150");
  m->gridAddLabel("Large");
  // The wrong quantity stands in the Large column while the "*" column is right, so the message
  // has to name the one that is at fault.
  m->gridSetCell("L:Large", milk, ".");
  QSignalSpy saved(m.get(), &BaseEditorModel::saved);
  QSignalSpy notices(d.notices.get(), &testing::NoticeRecorder::noticed);
  m->save();
  d.settle();
  EXPECT_TRUE(d.transport->log.empty());
  EXPECT_EQ(saved.size(), 0);
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].at(0).toInt(), testing::kError);
  EXPECT_EQ(notices[0].at(1).toString(), "A quantity of Large is not a number: type it in digits");
  m->gridSetCell("L:Large", milk, "220 g");
  m->save();
  d.settle();
  ASSERT_EQ(saved.size(), 1);
  ASSERT_EQ(notices.size(), 2);
  EXPECT_EQ(notices[1].at(0).toInt(), testing::kSuccess);
  const mock::Row* made = d.db->table("recipe_bases").first_where(
      [](const mock::Row& r) { return mock::text_of(r, "name") == std::optional<std::string>("Milk base"); });
  ASSERT_NE(made, nullptr);
  // The base is opened again by the id the demo gave it, so the quantities compared below have
  // been through the service.
  auto again = open_base(d, *mock::text_of(*made, "id"));
  std::map<std::string, std::string> shown;
  for (const auto& b : again->blocks())
    for (const auto& l : b.lines) shown[b.key] = l.quantity;
  EXPECT_EQ(shown, (std::map<std::string, std::string>{{"*", "150"}, {"L:Large", "220"}}));
}

TEST(RecipeBasesDemo, AnEditSendsOnlyTheWriteItNeeds) {
  StudioDemo d;
  const std::string espresso = mock::MenuSeedIds::base("espresso");
  struct Case {
    const char* what;
    std::function<void(BaseEditorModel&)> edit;
    std::vector<std::string> writes;
  };
  const std::vector<Case> cases = {
      {"nothing", [](BaseEditorModel&) {}, {}},
      {"the name", [](BaseEditorModel& m) { m.setName(m.name() + " (house)"); }, {"PATCH /recipe-bases/" + espresso}},
      {"a quantity",
       [](BaseEditorModel& m) {
         // The column and the ingredient are taken from the base itself, so the case works
         // whatever lines the demo gives it.
         const auto& b = m.blocks().front();
         m.gridSetCell(QString::fromStdString(b.key), QString::fromStdString(b.lines.front().key), "19");
       },
       {"PUT /recipe-bases/" + espresso + "/lines"}},
      {"both",
       [](BaseEditorModel& m) {
         m.setActive(!m.active());
         const auto& b = m.blocks().front();
         // The quantity differs from the 19 of the case before on purpose: the world is shared by
         // all the cases, so typing 19 again would change nothing and no lines would be written.
         m.gridSetCell(QString::fromStdString(b.key), QString::fromStdString(b.lines.front().key), "21");
       },
       {"PATCH /recipe-bases/" + espresso, "PUT /recipe-bases/" + espresso + "/lines"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case opens a new editor on the world that the earlier cases have changed. The log is
    // emptied because it still holds their writes.
    auto m = open_base(d, espresso);
    ASSERT_TRUE(m->editing());
    ASSERT_FALSE(m->blocks().empty());
    ASSERT_FALSE(m->blocks().front().lines.empty());
    QSignalSpy saved(m.get(), &BaseEditorModel::saved);
    QSignalSpy notices(d.notices.get(), &testing::NoticeRecorder::noticed);
    d.transport->log.clear();
    c.edit(*m);
    m->save();
    d.settle();
    EXPECT_EQ(d.transport->log, c.writes);
    // Saving without a change also ends in success, so the editor closes as usual although nothing
    // was sent.
    EXPECT_EQ(saved.size(), 1);
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_EQ(notices.last().at(0).toInt(), testing::kSuccess);
  }
}

// The name is written before the lines; when the line write then fails, the
// service already holds the new name, so the page's list reads it again while
// the editor stays open with what was typed.
TEST(RecipeBasesDemo, ALineWriteFailingAfterTheRenameStillRefreshesTheList) {
  StudioDemo d;
  const std::string espresso = mock::MenuSeedIds::base("espresso");
  // The page stays open behind the editor, in the same container. It is the one that has to notice
  // the new name, without being told by the editor.
  auto page = std::make_unique<BasesPageModel>();
  page->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  page->attach(d.c);
  d.settle();
  ASSERT_EQ(page->state(), "ready");
  auto m = open_base(d, espresso);
  ASSERT_TRUE(m->editing());
  const QString renamed = m->name() + " (house)";
  m->setName(renamed);
  const auto& b = m->blocks().front();
  m->gridSetCell(QString::fromStdString(b.key), QString::fromStdString(b.lines.front().key), "23");
  QSignalSpy saved(m.get(), &BaseEditorModel::saved);
  QSignalSpy notices(d.notices.get(), &testing::NoticeRecorder::noticed);
  d.transport->log.clear();
  d.transport->writes = 0;
  // Write 0 is the base's name and write 1 its lines, so the first is stored and the second fails.
  d.transport->fail_at = 1;
  m->save();
  d.settle();
  EXPECT_EQ(d.transport->log,
            (std::vector<std::string>{"PATCH /recipe-bases/" + espresso, "PUT /recipe-bases/" + espresso + "/lines"}));
  EXPECT_EQ(saved.size(), 0) << "the editor stays open";
  ASSERT_FALSE(notices.isEmpty());
  EXPECT_EQ(notices.last().at(0).toInt(), testing::kError);
  // The editor keeps the typed name and quantity, so the user can press save again.
  EXPECT_EQ(m->name(), renamed);
  bool listed = false;
  for (const auto& r : page->rows()) {
    // Finds the base by its id, since its place in the list could change with the name.
    if (r.toMap().value("id").toString().toStdString() == espresso) listed = r.toMap().value("name").toString() == renamed;
  }
  EXPECT_TRUE(listed) << "the list shows the name the service now holds";
}

TEST(RecipeBasesDemo, ThePageListsTheBasesAndDeletesOne) {
  StudioDemo d;
  auto page = std::make_unique<BasesPageModel>();
  page->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  page->attach(d.c);
  d.settle();
  ASSERT_EQ(page->state(), "ready");
  const int before = static_cast<int>(page->rows().size());
  ASSERT_GT(before, 0);
  EXPECT_TRUE(page->rows().front().toMap().value("subtitle").toString().contains("·"));
  const QString last = page->rows().back().toMap().value("id").toString();
  // The last row is removed, and the log shows one write with its id in the path.
  page->remove(last);
  d.settle();
  ASSERT_EQ(d.transport->log.size(), 1u);
  EXPECT_EQ(d.transport->log[0], "DELETE /recipe-bases/" + last.toStdString());

  std::vector<std::string> viewer = {"menu.items.read"};
  // A second world with the right to read alone. Its demo would accept the removal, so the empty
  // log is the page's doing.
  StudioDemo r(viewer);
  auto read_only = std::make_unique<BasesPageModel>();
  read_only->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  read_only->attach(r.c);
  r.settle();
  EXPECT_FALSE(read_only->canEdit());
  read_only->remove(last);
  r.settle();
  EXPECT_TRUE(r.transport->log.empty()) << "nothing is sent without the capability";
}

}  // namespace
}  // namespace palvo::app::menu

// ---- Packaging rules --------------------------------------------------------------------------

namespace palvo::app::menu {
namespace {

TEST(PackagingRules, TheSummaryNamesTheConditionsAndTheLines) {
  api::PackagingRuleOut rule;
  rule.lines = {{.ingredient_id = "cup", .ingredient_name = "Cup 12oz", .quantity = " 1.000 "},
                {.ingredient_id = "lid", .ingredient_name = "Lid", .quantity = ""}};
  // Quantities are tidied for reading: " 1.000 " becomes 1 and an empty one becomes 0. Each name
  // is wrapped in the marks U+2068 and U+2069, so an Arabic and a Latin name can stand in one line
  // without mixing up their order.
  EXPECT_EQ(packaging_rule_line("Every size", false, rule, std::nullopt, std::nullopt),
            "Every size → \u2068Cup 12oz 1\u2069, \u2068Lid 0\u2069");
  rule.match_size_label = "Large";
  rule.lines.clear();
  // With the second argument true the arrow points the other way, for a line that is read from
  // right to left. The conditions take the place of "Every size", and a rule without lines ends in
  // a dash.
  EXPECT_EQ(packaging_rule_line("Every size", true, rule, std::nullopt, std::string("Hot drinks")),
            "\u2068Hot drinks\u2069 · \u2068Large\u2069 ← —");
}

TEST(PackagingRules, ARuleIsSavedWithItsNullsAndTheRulesAreApplied) {
  // The rule picks its packaging among the stock items, read with the stock right.
  StudioDemo d({"menu.items.read", "menu.items.edit", "menu.packaging_rules.apply", "inventory.read"});
  auto editor = std::make_unique<RuleEditorModel>();
  editor->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  editor->attach(d.c);
  editor->start("");
  d.settle();
  QSignalSpy saved(editor.get(), &RuleEditorModel::saved);
  editor->save();
  d.settle();
  EXPECT_TRUE(d.transport->log.empty());
  EXPECT_EQ(editor->nameError(), "This field is required");
  const QString cup = QString::fromStdString(mock::MenuSeedIds::ingredient("cup_8oz"));
  editor->setName("Small cups");
  // A size label of blanks alone counts as no condition, so the rule sent below has none at all.
  editor->setSizeLabel("   ");
  editor->gridAddRow(cup);
  // This grid has one column, "qty". A quantity of 0 is a value here and its line is kept, as the
  // end of the test shows.
  editor->gridSetCell("qty", cup, "0");
  // The demo refuses a rule without any condition: the editor keeps its values.
  QSignalSpy notices(d.notices.get(), &testing::NoticeRecorder::noticed);
  editor->save();
  d.settle();
  EXPECT_EQ(saved.size(), 0);
  ASSERT_FALSE(notices.isEmpty());
  EXPECT_EQ(notices.last().at(0).toInt(), testing::kError);
  EXPECT_FALSE(editor->saving());
  // After a refusal by the service the editor is open and filled in, so the rule needs just its
  // condition added.
  EXPECT_EQ(editor->name(), "Small cups");
  ASSERT_GT(editor->categoryOptions().size(), 1);
  // Takes the second entry, and the check above makes sure that there is one. This gives the rule
  // the condition it lacked.
  editor->setCategory(editor->categoryOptions().at(1).toMap().value("value").toString());
  editor->save();
  d.settle();
  ASSERT_EQ(saved.size(), 1);
  // Two writes in all: the one that the demo refused and this one. The attempt without a name was
  // stopped on the page and is not among them.
  ASSERT_EQ(d.transport->log.size(), 2u);
  EXPECT_EQ(d.transport->log[1], "POST /packaging-rules");
  const mock::Row* made = d.db->table("packaging_rules").first_where(
      [](const mock::Row& r) { return mock::text_of(r, "name") == std::optional<std::string>("Small cups"); });
  ASSERT_NE(made, nullptr);
  for (const char* key : {"match_size_label", "match_item_id"}) {
    // A condition that was not set must not be stored as an empty text, which would be a label to
    // match. The key is either not there or null.
    EXPECT_TRUE(mock::member(*made, key) == nullptr || mock::member(*made, key)->is_null()) << key;
  }
  ASSERT_TRUE(mock::member(*made, "lines") && mock::member(*made, "lines")->items().size() == 1u)
      << "a line of quantity 0 is kept";

  auto page = std::make_unique<PackagingPageModel>();
  page->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  page->attach(d.c);
  d.settle();
  ASSERT_EQ(page->state(), "ready");
  EXPECT_TRUE(page->canApply());
  page->apply();
  d.settle();
  EXPECT_FALSE(page->applying());
  EXPECT_TRUE(page->appliedText().startsWith("Sizes looked at:")) << page->appliedText().toStdString();
  // Applying is a write of its own, separate from saving a rule. Its outcome is shown as a text on
  // the page.
  EXPECT_EQ(d.transport->log.back(), "POST /packaging-rules/apply");
}

}  // namespace
}  // namespace palvo::app::menu

// ---- Where a group is used --------------------------------------------------------------------

namespace palvo::app::menu {
namespace {

TEST(GroupUsage, RewritingAnItemsGroupsKeepsTheirSettingsAndRenumbers) {
  const auto r = record();  // extras (sort 1, one option left out), milk (sort 0, required)
  // A group that is not attached yet, with no upper limit set. Its own settings become the
  // settings of the new attachment.
  api::GroupOut syrups;
  syrups.id = "g-syrups";
  syrups.is_required = false;
  syrups.min_selections = 0;
  const auto attach = [](const std::vector<api::GroupAttachInput>& in) {
    api::PutModifierGroupsRequest body{.groups = in};
    return json::write(body.to_json());
  };
  // The service takes the whole list of an item's groups, so the ones that stay have to be sent
  // again with their settings. Leaving out the ["o-shot"] of Extras would offer its other option
  // again. The list is put in order first, Milk and then Extras, and the new group goes last with
  // sort 2.
  EXPECT_EQ(attach(rewrite_attachments(r.modifier_groups, syrups, true)),
            R"({"groups":[{"group_id":"g-milk","included_option_ids":null,"is_required_override":true,"max_override":1,)"
            R"("min_override":1,"sort":0},{"group_id":"g-extras","included_option_ids":["o-shot"],)"
            R"("is_required_override":false,"max_override":null,"min_override":0,"sort":1},)"
            R"({"group_id":"g-syrups","included_option_ids":null,"is_required_override":false,"max_override":null,)"
            R"("min_override":0,"sort":2}]})");
  api::GroupOut milk;
  milk.id = "g-milk";
  // Attaching a group twice gives the same two entries, so a mark that was set already does no
  // harm.
  EXPECT_EQ(rewrite_attachments(r.modifier_groups, milk, true).size(), 2u) << "attached already: nothing appended";
  const auto detached = rewrite_attachments(r.modifier_groups, milk, false);
  ASSERT_EQ(detached.size(), 1u);
  EXPECT_EQ(detached[0].group_id, "g-extras");
  // Milk had sort 0 and Extras sort 1. With Milk gone the numbers start from 0 again, so Extras
  // moves up.
  EXPECT_EQ(detached[0].sort, 0);
}

TEST(GroupUsage, MarksAreAppliedItemByItem) {
  StudioDemo d;
  const std::string extras = mock::MenuSeedIds::group("extras");
  auto m = std::make_unique<GroupUsageModel>();
  m->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  m->attach(d.c);
  m->start(QString::fromStdString(extras));
  d.settle();
  ASSERT_EQ(m->state(), "ready");
  EXPECT_FALSE(m->changed());
  QString marked, unmarked;
  for (const auto& row : m->rows()) {
    const auto r = row.toMap();
    // Picks the first item that uses the group and the first that does not. The test then switches
    // both, so one apply has to attach and to detach.
    if (r.value("selected").toBool() && marked.isEmpty()) marked = r.value("id").toString();
    if (!r.value("selected").toBool() && unmarked.isEmpty()) unmarked = r.value("id").toString();
  }
  ASSERT_FALSE(marked.isEmpty());
  ASSERT_FALSE(unmarked.isEmpty());
  m->toggle(marked);
  m->toggle(unmarked);
  EXPECT_TRUE(m->changed());
  QSignalSpy applied(m.get(), &GroupUsageModel::applied);
  m->apply();
  d.settle();
  ASSERT_EQ(applied.size(), 1);
  // One write for each changed item and none for the others. The newly attached item is written
  // before the one that loses the group.
  EXPECT_EQ(d.transport->log, (std::vector<std::string>{"PUT /menu-items/" + unmarked.toStdString() + "/modifier-groups",
                                                        "PUT /menu-items/" + marked.toStdString() + "/modifier-groups"}));
  d.settle();
  // Each flag starts at the opposite of what is expected. If a row were not in the reloaded list
  // its flag would stay as it is, and the check would fail.
  bool now_marked = false, now_unmarked = true;
  for (const auto& row : m->rows()) {
    const auto r = row.toMap();
    if (r.value("id") == unmarked) now_marked = r.value("selected").toBool();
    if (r.value("id") == marked) now_unmarked = r.value("selected").toBool();
  }
  EXPECT_TRUE(now_marked) << "the reloaded usage marks the newly attached item";
  EXPECT_FALSE(now_unmarked);
}

}  // namespace
}  // namespace palvo::app::menu

namespace palvo::app::menu {
namespace {

// Resting on a group reads ahead what its editor shows: the records of the
// items it is used on (for their size labels); resting on the where-used
// link reads the organisation's items.
TEST(GroupUsage, IntentOnAGroupReadsItsEditorsDataAhead) {
  StudioDemo d;
  auto page = std::make_unique<GroupsPageModel>();
  page->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  page->attach(d.c);
  d.settle();
  const std::string extras = mock::MenuSeedIds::group("extras");
  // Reads where the group is used, to find an item whose studio record the editor will need. The
  // path is built from that item's id.
  const auto usage = d.c->read(groupUsageProvider, extras);
  ASSERT_TRUE(usage.has_value());
  ASSERT_FALSE(usage.value->empty());
  const std::string studio = "GET /menu-items/" + usage.value->front().item_id + "/studio";
  const auto asked = [&](const std::string& read) {
    return std::count(d.transport->read_log.begin(), d.transport->read_log.end(), read);
  };
  // The check before matters as much as the one after: it shows that opening the page did not read
  // the record, so the later read comes from the pointer.
  EXPECT_EQ(asked(studio), 0);
  page->warmEditor(QString::fromStdString(extras));
  d.settle();
  EXPECT_EQ(asked(studio), 1);
  const auto items_before = asked("GET /menu-items");
  page->warmUsage();
  d.settle();
  // The page may have read the items before, so the count is compared with what it was and not
  // with a fixed number.
  EXPECT_EQ(asked("GET /menu-items"), items_before + 1);
}

// The organisation's items failing to read show the failure with a retry
// that reads them again.
TEST(GroupUsage, AFailedItemListIsReadAgainOnRetry) {
  StudioDemo d;
  // Set before the model starts, so the first read fails as well as the cache's own tries after
  // it. Only the list of items is hit; the group and its usage still load.
  d.transport->fail_read = "/menu-items";
  auto m = std::make_unique<GroupUsageModel>();
  m->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  m->attach(d.c);
  m->start(QString::fromStdString(mock::MenuSeedIds::group("extras")));
  // The cache's own retries give up first.
  for (int i = 0; i < 10; ++i) d.clock.advance(60'000);
  // A failed list of items fails the whole page, as its rows are made from that list.
  ASSERT_EQ(m->state(), "failed");
  EXPECT_FALSE(m->itemsError().isEmpty());
  EXPECT_FALSE(m->itemsRetrying());
  // The path is released first, and the retry then finds the service working again.
  d.transport->fail_read.clear();
  m->retryItems();
  d.settle();
  EXPECT_EQ(m->state(), "ready");
  EXPECT_FALSE(m->itemsRetrying());
  EXPECT_FALSE(m->rows().isEmpty());
}

}  // namespace
}  // namespace palvo::app::menu

// ---- Meal pairing ----------------------------------------------------------------------------

namespace palvo::app::menu {
namespace {

std::string meal_item_json(const std::string& id, const std::string& sizes, int64_t base_price,
                           const std::string& extra = "") {
  // The id also serves as the name, and the category is "cat-hot" for every item. The extra text
  // is pasted in just before the closing bracket, so it must begin with a comma.
  return R"({"addon_slots":[],"allowed_addon_ids":[],"base_price":)" + std::to_string(base_price) +
         R"(,"category_id":"cat-hot","created_at":"2026-01-01T00:00:00Z","description_translations":{},"id":")" + id +
         R"(","is_active":true,"name":")" + id + R"(","name_translations":{},"optional_fields":[],"org_id":"o1",)" +
         R"("recipes":[],"sizes":)" + sizes + R"(,"updated_at":"2026-01-01T00:00:00Z")" + extra + "}";
}

std::string meal_size(const std::string& label, int64_t price, bool active = true) {
  // The size's id is made from its label, so two sizes of one item need different labels.
  return R"({"id":"s-)" + label + R"(","is_active":)" + (active ? "true" : "false") + R"(,"label":")" + label +
         R"(","menu_item_id":"x","price_override":)" + std::to_string(price) + "}";
}

std::string meal_items_json() {
  // Four items, each for one rule: the latte with two active sizes and an inactive one, the cookie
  // without sizes, a combo, and a deleted item.
  return "[" + meal_item_json("latte", "[" + meal_size("Regular", 1200) + "," + meal_size("Large", 1500) + "," +
                                           meal_size("Old", 900, false) + "]",
                              1000) +
         "," + meal_item_json("cookie", "[]", 500) + "," +
         meal_item_json("box", "[]", 3000, R"(,"kind":"combo")") + "," +
         meal_item_json("gone", "[]", 100, R"(,"deleted_at":"2026-01-02T00:00:00Z")") + "]";
}

// A slot: id, min and max, default item (or none) and its choices as JSON.
std::string meal_slot(const std::string& id, int min, const std::string& default_item, const std::string& choices) {
  // The upper limit is at least 1, even for a slot that may stay empty: a minimum of 0 gives 0 to
  // 1, and a minimum of 2 gives exactly 2.
  return R"({"choices":)" + choices + R"(,"default_item_id":)" +
         (default_item.empty() ? std::string("null") : "\"" + default_item + "\"") +
         R"(,"default_size_label":null,"id":")" + id + R"(","max":)" + std::to_string(std::max(min, 1)) +
         R"(,"min":)" + std::to_string(min) + R"(,"name":"Slot )" + id + R"(","name_translations":{"ar":"خانة"},"sort":0})";
}

std::string meal_choice(const std::string& item, const std::string& category = "") {
  // A choice names an item or a whole category, and an empty text becomes null. The surcharge is 0
  // everywhere, so the meal's price is the only amount that counts in these tests.
  return R"({"category_id":)" + (category.empty() ? std::string("null") : "\"" + category + "\"") +
         R"(,"id":"ch-)" + item + category + R"(","menu_item_id":)" +
         (item.empty() ? std::string("null") : "\"" + item + "\"") + R"(,"size_surcharges":[],"sort":0,"surcharge":0})";
}

std::string meal_combo_json_text(const std::string& id, const std::string& slot_list) {
  return R"({"available_now":true,"category_id":null,"created_at":"2026-01-01T00:00:00Z","description":null,)"
         R"("description_translations":{},"economics":{"list_default":0,"list_max":0,"list_min":0,"price":2500,)"
         R"("saving_default":0,"warnings":[]},"id":")" +
         id + R"(","image_url":null,"is_active":true,"is_fixed":false,"kind":"combo","name":"Meal )" + id +
         R"(","name_translations":{},"price":2500,"slots":)" + slot_list +
         R"(,"updated_at":"2026-01-01T00:00:00Z","windows":[{"weekdays":1,"starts_at":"03:00","ends_at":"04:00"}]})";
}

api::Combo meal_combo(const std::string& id, const std::string& slot_list) {
  return api::Combo::from_json(json::parse(meal_combo_json_text(id, slot_list)).value());
}

std::vector<api::MenuItemFull> meal_full_items() {
  std::vector<api::MenuItemFull> out;
  const auto parsed = json::parse(meal_items_json());
  for (const Json& v : parsed.value().items()) out.push_back(api::MenuItemFull::from_json(v));
  return out;
}

// Drink slot (the latte by name), side slot of two cookies by default.
const std::string kMealSlots = "[" + meal_slot("drink", 1, "", "[" + meal_choice("latte") + "]") + "," +
                               meal_slot("side", 2, "cookie", "[" + meal_choice("cookie") + "]") + "]";

TEST(MealModel, ItemsSlotsAndTheMealsPriceAboveTheItems) {
  if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
  const auto items = meal_items_of(meal_full_items());
  ASSERT_EQ(items.size(), 2u);  // the combo and the deleted item are left out
  // The fixture gives the latte three sizes. The inactive one, Old at 900, is left out like the
  // items above, so the latte's cheapest price is 1200 and not 900.
  ASSERT_EQ(items.at("latte").sizes.size(), 2u);  // the inactive size too
  EXPECT_EQ(items.at("latte").sizes[1].price, 1500);
  ASSERT_EQ(items.at("cookie").sizes.size(), 1u);  // no sizes: one size at the base price
  EXPECT_EQ(items.at("cookie").sizes[0].label, "one_size");
  EXPECT_EQ(items.at("cookie").sizes[0].price, 500);
  // The lookup hands out pointers into the map of items, so the map must live as long as the
  // lookup is used. An unknown id gives a null pointer, which the last case relies on.
  const MealLookup lookup = [&](const std::string& id) -> const MealItem* {
    const auto it = items.find(id);
    return it == items.end() ? nullptr : &it->second;
  };

  const api::Combo combo = meal_combo("c1", kMealSlots);
  const auto written = json::parse(meal_combo_json(combo));
  // The combo was read with one time window, and the written text has an empty list of them.
  EXPECT_EQ(written.value().find("windows")->items().size(), 0u);
  const auto admitted = slots_admitting(combo, "latte", std::string("cat-hot"));
  ASSERT_EQ(admitted.size(), 1u);
  EXPECT_EQ(admitted[0].id, "drink");
  // The meal (2,500) with two default cookies, less the latte's own cheapest price (1,200).
  EXPECT_EQ(meal_delta(combo, "drink", items.at("latte"), lookup), std::optional<int64_t>(1300));

  // Admitted by its category in one slot and by name in another: both, in the combo's order.
  const api::Combo by_category = meal_combo(
      "c2", "[" + meal_slot("any", 1, "", "[" + meal_choice("", "cat-hot") + "]") + "," +
                meal_slot("drink", 1, "", "[" + meal_choice("latte") + "]") + "]");
  EXPECT_EQ(slots_admitting(by_category, "latte", std::string("cat-hot")).size(), 2u);
  // With another category the first slot no longer takes the latte, while the slot that names it
  // still does.
  EXPECT_TRUE(slots_admitting(by_category, "latte", std::string("cat-cold")).size() == 1u);
  // The cookie is named by no slot, and without a category it cannot match by one either.
  EXPECT_TRUE(slots_admitting(by_category, "cookie", std::nullopt).empty());
  // A further slot without a default item whose choices name only categories: no delta.
  EXPECT_EQ(meal_delta(by_category, "drink", items.at("latte"), lookup), std::nullopt);
  // A default item that is not among the meal items: no delta either.
  const api::Combo missing = meal_combo(
      "c3", "[" + meal_slot("drink", 1, "", "[" + meal_choice("latte") + "]") + "," +
                meal_slot("side", 1, "muffin", "[" + meal_choice("muffin") + "]") + "]");
  // The muffin is the default of a slot, but the lookup does not know it. The answer is then no
  // amount at all, as a guess at the price would mislead.
  EXPECT_EQ(meal_delta(missing, "drink", items.at("latte"), lookup), std::nullopt);
}

struct MealWorld {
  // Unlike the studio's world this one has no demo behind it: each path is given a fixed answer,
  // and answers to writes are queued by the test.
  testing::MenuHarness h{{"menu.items.read", "menu.combos.edit"}};
  std::unique_ptr<StudioMealModel> m;

  explicit MealWorld(const std::string& meal = "null", const std::string& combos = "") {
    if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
    // The pairing saved with the item is pasted into its record as JSON, so "null" stands for an
    // item without a meal.
    h.serve("/menu-items/latte", meal_item_json("latte", "[" + meal_size("Regular", 1200) + "]", 1000,
                                                R"(,"meal":)" + meal));
    h.serve("/menu-items", meal_items_json());
    h.serve("/combos", combos.empty() ? R"({"data":[{"available_now":true,"id":"c1","is_active":true,"is_fixed":false,)"
                                        R"("name":"Breakfast","name_translations":{"ar":"فطور"},"price":2500,)"
                                        R"("slot_count":2,"warning_count":0,"window_count":0},)"
                                        R"({"available_now":true,"id":"c2","is_active":true,"is_fixed":false,)"
                                        R"("name":"Lunch","name_translations":{},"price":2500,)"
                                        R"("slot_count":2,"warning_count":0,"window_count":0}],)"
                                        R"("page":1,"per_page":200,"total":2,"total_pages":1})"
                                      : combos);
    h.serve("/combos/c1", meal_combo_json_text("c1", kMealSlots));
    h.serve("/combos/c2",
            meal_combo_json_text("c2", "[" + meal_slot("a", 1, "", "[" + meal_choice("latte") + "]") + "," +
                                           meal_slot("b", 0, "", "[" + meal_choice("", "cat-hot") + "]") + "]"));
    m = std::make_unique<StudioMealModel>();
    // The properties are set before attach, so the first reading already knows the item and its
    // category. The category decides which slots take the item.
    m->setOrgId("o1");
    m->setBranchId("");
    m->setItemId("latte");
    m->setCategoryId("cat-hot");
    m->attach(h.c);
    settle();
  }
  void settle() {
    h.settle();
    // Qt hands queued calls on only when its event loop runs, and no loop runs here, so they are
    // delivered by hand. The second settling is for the requests that those calls have started.
    QCoreApplication::sendPostedEvents();
    h.settle();
  }
};

TEST(MealModel, PicksFollowTheSavedPairingAndTheOnlySlotIsPickedForTheUser) {
  MealWorld w(R"({"combo_id":"c1","slot_id":"drink"})");
  auto& m = *w.m;
  EXPECT_EQ(m.mode(), "form");
  EXPECT_EQ(m.comboOptions().size(), 3);  // "no meal" first
  EXPECT_EQ(m.comboValue(), "c1");
  EXPECT_EQ(m.slotValue(), "drink");
  EXPECT_FALSE(m.dirty());
  EXPECT_EQ(m.delta(), std::optional<int64_t>(1300));

  // Another combo: its two admitting slots leave the pick to the user.
  m.pickCombo("c2");
  w.settle();
  // The latte is admitted to the first slot by its name and to the second by its category. With
  // two to choose from the model leaves the pick open, and nothing can be applied until it is
  // made.
  EXPECT_EQ(m.slotOptions().size(), 2);
  EXPECT_EQ(m.slotValue(), "");
  EXPECT_TRUE(m.dirty());
  EXPECT_FALSE(m.canApply());
  m.pickSlot("a");
  EXPECT_TRUE(m.canApply());
  m.discard();
  w.settle();
  EXPECT_EQ(m.comboValue(), "c1");
  EXPECT_FALSE(m.dirty());

  // "No meal" clears the pairing: both keys go out as null.
  m.pickCombo("__none__");
  EXPECT_EQ(m.applyLabel(), "Turn the meal off");
  QSignalSpy toasts(w.h.notices.get(), &testing::NoticeRecorder::noticed);
  // The answer is queued before the write is sent, as the write takes the next one that is
  // waiting. 204 comes without a body, so the model must not expect a record back.
  w.h.t->answer(204, "");
  m.apply();
  w.settle();
  // Both keys are sent with a null. Turning the meal off is the same write as choosing one.
  EXPECT_EQ(w.h.writes().back(), R"(PUT /menu-items/latte/meal {"combo_id":null,"slot_id":null})");
  ASSERT_EQ(toasts.size(), 1);
  EXPECT_EQ(toasts[0].at(1).toString(), "Meal turned off");
  // After the write the item's record is marked as out of date, since the pairing is kept in it.
  EXPECT_EQ(w.h.invalidations.back(), (std::vector<std::string>{"/menu-items/latte"}));
}

TEST(MealModel, APickedComboWithOneSlotIsSavedAndAFailureKeepsThePicks) {
  MealWorld w;
  auto& m = *w.m;
  EXPECT_EQ(m.comboValue(), "__none__");
  EXPECT_FALSE(m.showSlot());
  m.pickCombo("c1");
  w.settle();
  // The combo's other slot takes only the cookie, so there is nothing for the user to choose and
  // the slot is filled in.
  EXPECT_EQ(m.slotValue(), "drink");  // the one slot that takes the latte
  EXPECT_EQ(m.applyLabel(), "Save meal");
  ASSERT_TRUE(m.canApply());
  w.h.t->refuse(testing::server_error("No slot"));
  m.apply();
  w.settle();
  EXPECT_EQ(w.h.writes().back(), R"(PUT /menu-items/latte/meal {"combo_id":"c1","slot_id":"drink"})");
  EXPECT_EQ(m.comboValue(), "c1");
  // After a refusal the picks stay and still count as changed, so the same save can be tried
  // again.
  EXPECT_TRUE(m.dirty());
  EXPECT_FALSE(m.applying());

  // Without the capability nothing can be picked or sent.
  testing::MenuHarness bare({"menu.items.read"});
  StudioMealModel read_only;
  read_only.setOrgId("o1");
  read_only.setItemId("latte");
  read_only.attach(bare.c);
  // The pick is ignored at once, before any request, and so the value stays at "no meal".
  read_only.pickCombo("c1");
  EXPECT_EQ(read_only.comboValue(), "__none__");
  EXPECT_FALSE(read_only.canApply());
}

TEST(MealModel, ACombosOwnItemAndAnOrganisationWithoutCombosShowANote) {
  MealWorld none("null", R"({"data":[],"page":1,"per_page":200,"total":0,"total_pages":0})");
  EXPECT_EQ(none.m->mode(), "noCombos");
  MealWorld own;
  // The answer for the combo's record is put in place first, because changing the item makes the
  // model read it.
  own.h.serve("/menu-items/box", meal_item_json("box", "[]", 3000, R"(,"kind":"combo")"));
  own.m->setItemId("box");
  own.settle();
  EXPECT_EQ(own.m->mode(), "combo");

  // A combo in which no slot takes the item says so under the slot select.
  MealWorld cold;
  cold.m->setCategoryId("cat-cold");
  // The only slot takes items of "cat-hot", and the item was moved to "cat-cold" above. Nothing in
  // the slot names the latte either, so no slot is left for it.
  cold.h.serve("/combos/c3", meal_combo_json_text("c3", "[" + meal_slot("x", 1, "", "[" + meal_choice("", "cat-hot") + "]") + "]"));
  cold.m->pickCombo("c3");
  cold.settle();
  // The slot select is switched off and explained by a text, so the user is not left with an empty
  // list.
  EXPECT_FALSE(cold.m->slotEnabled());
  EXPECT_FALSE(cold.m->slotError().isEmpty());
}

}  // namespace
}  // namespace palvo::app::menu
