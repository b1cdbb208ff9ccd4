// The recipe editor of the menu dialogs: which rows are recipe lines, costs and
// margins from the native rules, scaling, the live and save forms, the add-on
// recipe dialog and the item dialog's recipe sizes and prices.
#include "items/addon_recipe_dialog_model.h"
#include "items/create_ingredient_model.h"
#include "items/item_dialog_model.h"
#include "items/recipe_builder_model.h"
#include "menu_harness.h"
#include "palvo/app/bridge/bridge.h"
#include "palvo/app/catalog/recipe_rules.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <cmath>

namespace palvo::app::menu {
namespace {

using testing::kError;
using testing::kSuccess;
using testing::MenuHarness;
using testing::NoticeRecorder;
using testing::server_error;

class RecipeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
  }
};

// The ingredient comes late and is optional, because most rows here test texts and quantities and
// are not linked to the catalogue. The quantity stays text, as the editor holds it.
RecipeDraftRow row(int id, const std::string& size, const std::string& name, const std::string& qty,
                   std::optional<std::string> ingredient = std::nullopt, const std::string& unit = "g") {
  return {id, size, std::move(ingredient), name, unit, qty};
}

// The cost is in piastres for one unit. A missing cost means unknown, not free, and a missing
// yield leaves the quantity as it is.
api::OrgIngredient ingredient(const std::string& id, const std::string& unit, std::optional<double> cost,
                              std::optional<double> yield = std::nullopt) {
  api::OrgIngredient i;
  i.id = id;
  i.name = id;
  i.unit = unit;
  i.cost_per_unit = cost;
  i.yield_pct = yield;
  i.is_active = true;
  return i;
}

// Milk costs 2 piastres a millilitre, while salt has no cost_per_unit, so the catalogue holds both
// an ingredient that can be costed and one that can't.
constexpr const char* kCatalog =
    R"([{"category_id":"c","category_name":"Dairy","category_slug":"dairy","cost_per_unit":2,)"
    R"("created_at":"2026-01-01T00:00:00Z","id":"milk","is_active":true,"name":"Milk","org_id":"o1","unit":"ml",)"
    R"("updated_at":"2026-01-01T00:00:00Z"},)"
    R"({"category_id":"c","category_name":"Dry","category_slug":"dry","created_at":"2026-01-01T00:00:00Z",)"
    R"("id":"salt","is_active":true,"name":"Salt","org_id":"o1","unit":"g","updated_at":"2026-01-01T00:00:00Z"}])";

// A row that fails the rule is dropped without an error, so an unfinished row in the editor does
// no harm to the others. The name is tested for being empty and is not trimmed: a single space
// still makes a line. "1e999" is too large for a double and counts as no quantity.
TEST_F(RecipeTest, OnlyRowsWithANameAndAQuantityAboveZeroAreLines) {
  const struct {
    const char* name;
    const char* qty;
    std::optional<double> kept;
  } cases[] = {
      {"Milk", "0", std::nullopt}, {"Milk", "-2", std::nullopt}, {"Milk", "abc", std::nullopt},
      {"Milk", "", std::nullopt},  {"", "5", std::nullopt},      {"Milk", ".5", 0.5},
      {"Milk", "5.", 5},           {"Milk", "0,5", std::nullopt},         {" ", "1", 1},
      // The number the quantity starts with: an exponent, a plus, a word after it.
      {"Milk", "1e3", 1000},       {"Milk", "+5", 5},            {"Milk", "2kg", 2},
      {"Milk", "1e999", std::nullopt},
      // A start that leaves a digit after it is not the quantity meant.
      {"Milk", "45o0", std::nullopt}, {"Milk", "1.2.3", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto lines = clean_recipe_rows({row(1, "one_size", c.name, c.qty)});
    if (!c.kept) {
      EXPECT_TRUE(lines.empty()) << c.name << "/" << c.qty;
    } else {
      ASSERT_EQ(lines.size(), 1u) << c.qty;
      EXPECT_EQ(lines[0].quantity_used, *c.kept);
    }
  }
}

TEST_F(RecipeTest, CostsMarginsAndTonesComeFromTheNativeRules) {
  const auto milk = ingredient("milk", "l", 2000);  // 20 pounds a litre
  const auto free = ingredient("water", "ml", std::nullopt);
  const auto pieces = ingredient("egg", "pcs", 300);
  // The quantity is converted to the ingredient's unit before it is priced: 250 ml is 0.25 of a
  // litre, and at 2000 piastres a litre that makes 500.
  EXPECT_EQ(recipe_line_cost(&milk, "250", "ml"), 500);
  // "1e3" and "+5" cost what they read as, 1000 and 5.
  EXPECT_EQ(recipe_line_cost(&milk, "1e3", "ml"), 2000);
  EXPECT_EQ(recipe_line_cost(&milk, "+5", "l"), 10000);
  EXPECT_EQ(recipe_line_cost(&milk, "45o0", "ml"), std::nullopt) << "no quantity read: no cost";
  EXPECT_EQ(recipe_line_cost(&pieces, "100", "g"), std::nullopt);  // grams against pieces: no cost, not 0
  EXPECT_EQ(recipe_line_cost(&free, "100", "ml"), std::nullopt);
  EXPECT_EQ(recipe_line_cost(nullptr, "100", "ml"), std::nullopt);
  // With a yield of 50 percent, 10 usable grams take 20 grams from the stock; at 10 piastres a
  // gram the line costs 200.
  const auto yielded = ingredient("beans", "g", 10, 50);  // half is lost
  EXPECT_EQ(recipe_line_cost(&yielded, "10", "g"), 200);

  const IngredientIndex index = ingredients_by_id({milk, free});
  const auto full = recipe_size_estimate({row(1, "S", "milk", "250", "milk", "ml")}, index);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->total_piastres, 500);
  EXPECT_FALSE(full->incomplete);
  // An unfinished row does not take the estimate away. The costed line still counts, and the
  // incomplete flag tells the reader that the total may grow.
  const auto unfinished =
      recipe_size_estimate({row(1, "S", "milk", "250", "milk", "ml"), row(2, "S", "", "")}, index);
  ASSERT_TRUE(unfinished);
  EXPECT_TRUE(unfinished->incomplete);
  // Without a single line that can be costed there is no estimate at all. A total of 0 would look
  // like a recipe that costs nothing.
  EXPECT_FALSE(recipe_size_estimate({row(1, "S", "water", "5", "water", "ml")}, index));
  EXPECT_FALSE(recipe_size_estimate({}, index));

  // The tone follows the cost's share of the price. Below 30 percent is good, 30 to 40 percent
  // with both ends included is fair, and 401 of 1000 is already poor. A price of 0 has no share
  // and therefore no tone.
  const struct {
    int64_t cost, price;
    std::optional<std::string> tone;
  } tones[] = {{299, 1000, "good"}, {300, 1000, "fair"}, {400, 1000, "fair"}, {401, 1000, "poor"},
               {100, 0, std::nullopt}};
  for (const auto& t : tones) EXPECT_EQ(recipe_margin_tone(t.cost, t.price), t.tone) << t.cost;
}

TEST_F(RecipeTest, SeedKeysRemovedLinesScalingAndTypedDecimals) {
  // The two lists differ in order, ingredient ids and units but give the same key: it is sorted
  // and made of size, name and quantity alone. The editor uses the key to decide whether to seed
  // itself again, so these differences don't replace the user's rows.
  const std::vector<RecipeLine> a = {{"S", "x", "Milk", "ml", 250}, {"L", "y", "Milk", "ml", 300}};
  const std::vector<RecipeLine> b = {{"L", "z", "Milk", "g", 300}, {"S", std::nullopt, "Milk", "l", 250}};
  EXPECT_EQ(recipe_seed_key(a), recipe_seed_key(b));
  EXPECT_EQ(recipe_seed_key(a), "L::Milk=300|S::Milk=250");
  // Here the order does count, while the row ids do not: the same rows swapped are different, and
  // the same row under another id is not.
  EXPECT_TRUE(recipe_rows_differ({row(1, "S", "a", "1"), row(2, "S", "b", "1")},
                                 {row(3, "S", "b", "1"), row(4, "S", "a", "1")}));
  EXPECT_FALSE(recipe_rows_differ({row(1, "S", "a", "1")}, {row(9, "S", "a", "1")}));

  // Lines are matched by name and size, without counting. One Milk left in size S covers both
  // earlier Milk lines, so just Sugar is reported as removed.
  const std::vector<RemovedLine> previous = {{"Milk", "S"}, {"Milk", "S"}, {"Sugar", "S"}};
  EXPECT_EQ(removed_recipe_rows(previous, {{"S", "m", "Milk", "ml", 1}}), (std::vector<RemovedLine>{{"Sugar", "S"}}));

  int next = 100;
  // The first size, small, is the base. Medium has the factor 1.5, so its Milk becomes 2 x 1.5 =
  // 3. Large has no entry and is copied unchanged. The empty text for xl leaves that size alone.
  // The old rows of medium and large are replaced, and an empty quantity stays empty instead of
  // becoming 0.
  const auto scaled = scale_recipe_rows(
      {row(1, "small", "Milk", "2"), row(2, "small", "Ice", ""), row(3, "large", "Old", "9"),
       row(4, "medium", "Old", "9"), row(5, "xl", "Kept", "1")},
      {"small", "medium", "large", "xl"}, {{"medium", "1.5"}, {"xl", ""}}, [&] { return next++; });
  std::vector<std::string> got;
  for (const auto& r : scaled) got.push_back(r.size_label + ":" + r.ingredient_name + "=" + r.quantity);
  // The rows that stay come first, followed by the new ones in the order of the sizes. That is why
  // the row at index 3 is the first to take an id from the counter.
  EXPECT_EQ(got, (std::vector<std::string>{"small:Milk=2", "small:Ice=", "xl:Kept=1", "medium:Milk=3", "medium:Ice=",
                                           "large:Milk=2", "large:Ice="}));
  EXPECT_EQ(scaled[3].id, 100);

  // Cleaning drops what is not part of a decimal and does not refuse it: a minus sign, a unit, a
  // letter between digits or a second point. Arabic and Persian digits become Latin ones, and a
  // comma becomes a point. "4a2" thus reads 42 here, while a price cell in the pricing model
  // refuses the same text.
  const struct {
    const char* typed;
    const char* stored;
  } decimals[] = {{"\u0661\u066b\u0665", "1.5"}, {"1,5", "1.5"}, {"-2", "2"}, {"\u06f3", "3"}, {"1.2.3", "1.23"},
                     {"20 g", "20"}, {"4a2", "42"}};
  for (const auto& d : decimals) EXPECT_EQ(recipe_decimal(d.typed), d.stored) << d.typed;

  // The stored quantity is what leaves the stock. At a yield of 80 percent, 10 grams give 8 usable
  // ones, which is what the editor shows.
  const auto usable = usable_recipe_rows({{"one_size", "b", "Beans", "g", 10}}, {ingredient("b", "g", 1, 80)});
  EXPECT_EQ(usable[0].quantity_used, 8);
}

// Live chooses between the two forms of the editor: one that reports each change through changed,
// and one that waits for save and then emits saveRequested. The properties are set before attach,
// which starts the catalogue read.
std::unique_ptr<RecipeBuilderModel> builder(MenuHarness& h, bool live, const QStringList& sizes) {
  h.serve("/inventory/orgs/o1/catalog", kCatalog, 4);
  auto b = std::make_unique<RecipeBuilderModel>();
  b->setOrgId("o1");
  b->setBranchId("");
  b->setSizes(sizes);
  b->setLive(live);
  b->attach(h.c);
  h.settle();
  return b;
}

TEST_F(RecipeTest, LiveFormReportsEachChangeOfContentOnce) {
  MenuHarness h;
  auto b = builder(h, true, {"one_size"});
  QCoreApplication::sendPostedEvents();  // the empty start is reported before the spy listens
  QSignalSpy changed(b.get(), &RecipeBuilderModel::changed);
  b->setInitialRows({QVariantMap{{"sizeLabel", "one_size"}, {"ingredientId", "milk"}, {"ingredientName", "Milk"},
                                 {"unit", "ml"}, {"quantity", 250.0}}});
  EXPECT_EQ(changed.size(), 0);  // never while the host's bindings run: once control is back in the loop
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(changed.size(), 1);
  // The number 250.0 from the host becomes the text "250", so that a whole quantity shows no
  // decimals.
  EXPECT_EQ(b->rows().at(0).quantity, "250");
  EXPECT_EQ(changed[0].at(0).toList().size(), 1);
  // Both changes are made before the events are delivered, and each still gets its own report:
  // they are not merged into one.
  b->addRow("one_size");
  b->removeRow(b->rows().back().id);
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(changed.size(), 3);  // the empty row changes the rows, though not the lines
  EXPECT_EQ(changed[2].at(0).toList(), changed[0].at(0).toList());
  b->setQuantity(b->rows().at(0).id, "250");  // same text: no report
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(changed.size(), 3);
  b->setInitialRows({QVariantMap{{"sizeLabel", "one_size"}, {"ingredientId", "other"}, {"ingredientName", "Milk"},
                                 {"unit", "g"}, {"quantity", 250.0}}});  // same seed key: not seeded again
  EXPECT_EQ(b->rows().at(0).ingredient_id, "milk");

  // The size's figures: 250 ml of milk at 2 piastres a ml against a price of 2,000.
  b->setPrices({{"one_size", 2000}});
  const QVariantMap section = b->sections().at(0).toMap();
  // 500 piastres against a price of 2000 is a share of 25 percent, under the 30 where "fair"
  // begins.
  EXPECT_EQ(section.value("estimate").toLongLong(), 500);
  EXPECT_EQ(section.value("tone").toString(), "good");
  EXPECT_FALSE(section.value("incomplete").toBool());
  // An empty row makes the total uncertain, so the section withholds its margin instead of showing
  // one that is too good.
  b->addRow("one_size");
  EXPECT_TRUE(b->sections().at(0).toMap().value("incomplete").toBool());
  EXPECT_FALSE(b->sections().at(0).toMap().value("margin").isValid());
  const int added = b->rows().back().id;
  // Picking by id takes the name and the unit from the catalogue, so the row's unit fits the
  // ingredient.
  b->pickIngredient(added, "salt");
  EXPECT_EQ(b->rows().back().ingredient_name, "Salt");
  EXPECT_EQ(b->rows().back().ingredient_unit, "g");
  ASSERT_EQ(b->ingredientOptions().size(), 2);
}

// A quantity typed with its unit is cleaned as it is typed and saved as the
// row shows it; one that reads as no number holds the save, which names its
// ingredient, and its host is told so that a save of its own holds too.
TEST_F(RecipeTest, AQuantityIsSavedAsItsRowShowsItOrHoldsTheSave) {
  MenuHarness h;
  auto b = builder(h, false, {"one_size"});
  QSignalSpy requested(b.get(), &RecipeBuilderModel::saveRequested);
  QSignalSpy notices(h.notices.get(), &NoticeRecorder::noticed);
  b->setInitialRows({QVariantMap{{"sizeLabel", "one_size"}, {"ingredientId", "milk"}, {"ingredientName", "Milk"},
                                 {"unit", "ml"}, {"quantity", 250.0}}});
  // The point survives the cleaning, because it may be the start of ".5", but it reads as no
  // number. Dropping the line silently would save a recipe without its milk, so the save is held
  // instead.
  b->setQuantity(b->rows()[0].id, ".");
  b->save();
  h.settle();
  EXPECT_EQ(requested.size(), 0);
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].at(1).toString(), "The quantity of Milk is not a number: type it in digits");
  b->setQuantity(b->rows()[0].id, "20 ml");
  EXPECT_EQ(b->rows()[0].quantity, "20");
  // The request is there without settling, because a save that passes emits its signal directly.
  b->save();
  ASSERT_EQ(requested.size(), 1);
  const auto lines = RecipeBuilderModel::lines_from_variant(requested[0].at(0).toList());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].quantity_used, 20);

  auto live = builder(h, true, {"one_size"});
  QSignalSpy changed(live.get(), &RecipeBuilderModel::changed);
  live->setInitialRows({QVariantMap{{"sizeLabel", "one_size"}, {"ingredientId", "milk"}, {"ingredientName", "Milk"},
                                    {"unit", "ml"}, {"quantity", 250.0}}});
  // The live form has no save of its own to hold. It passes the unread row on under "unreadName"
  // in place of leaving the row out, so the host can tell it from a row that was removed.
  live->setQuantity(live->rows()[0].id, ".");
  QCoreApplication::sendPostedEvents();
  ASSERT_FALSE(changed.isEmpty());
  const QVariantList told = changed.back().at(0).toList();
  ASSERT_EQ(told.size(), 1);
  EXPECT_EQ(told[0].toMap().value("unreadName").toString(), "Milk");
}

TEST_F(RecipeTest, CatalogFailureShowsAndRetries) {
  MenuHarness h;
  // Two refusals, because the read is tried again by itself before it counts as failed. Moving the
  // clock on lets that second attempt run.
  h.t->refuse_on("/inventory/orgs/o1/catalog", server_error("No catalogue"));
  h.t->refuse_on("/inventory/orgs/o1/catalog", server_error("No catalogue"));
  auto b = std::make_unique<RecipeBuilderModel>();
  b->setOrgId("o1");
  b->setBranchId("");
  b->attach(h.c);
  h.clock.advance(1000);
  EXPECT_TRUE(b->catalogFailed());
  EXPECT_EQ(b->catalogError(), "No catalogue");
  EXPECT_EQ(b->pickerEmptyText(), "Couldn't load the ingredients");
  // The good answer is added after the failure has been shown, so it is the user's retry that
  // takes it and not the automatic one.
  h.serve("/inventory/orgs/o1/catalog", kCatalog, 1);
  b->retryCatalog();
  h.settle();
  EXPECT_FALSE(b->catalogFailed());
  EXPECT_EQ(b->ingredientOptions().size(), 2);
}

// The first line has 30 ml stored and 25 usable, so a test can tell which of the two was taken.
// The second has no ingredient id, as a line whose ingredient is not linked to the catalogue.
const std::string kLines =
    R"([{"addon_item_id":"a1","id":"l1","ingredient_name":"Milk","org_ingredient_id":"milk","quantity_used":30,)"
    R"("unit":"ml","usable_quantity":25},)"
    R"({"addon_item_id":"a1","id":"l2","ingredient_name":"Gone","quantity_used":1,"unit":"g","usable_quantity":1}])";

std::unique_ptr<AddonRecipeDialogModel> recipe_dialog(MenuHarness& h) {
  auto d = std::make_unique<AddonRecipeDialogModel>();
  d->setOrgId("o1");
  d->setBranchId("");
  d->setAddonId("a1");
  d->attach(h.c);
  h.settle();
  return d;
}

TEST_F(RecipeTest, AddonRecipeLoadsTheStoredLinesAsUsableQuantities) {
  MenuHarness h;
  // Just the recipe read fails. The add-on list is served, so the dialog can show the name and the
  // price although its own content is in error.
  h.t->refuse_on("/recipes/addons/a1", server_error("Down"));
  h.t->refuse_on("/recipes/addons/a1", server_error("Down"));
  h.serve("/addon-items",
          R"([{"addon_type":"milk_type","created_at":"2026-01-01T00:00:00Z","default_price":700,"id":"a1",)"
          R"("is_active":true,"name":"Oat","name_translations":{},"org_id":"o1","updated_at":"2026-01-01T00:00:00Z"}])");
  auto d = recipe_dialog(h);
  h.clock.advance(1000);
  EXPECT_EQ(d->status(), ViewModel::Status::Error);
  EXPECT_EQ(d->errorText(), "Down");
  EXPECT_EQ(d->addonName(), "Oat");
  // An add-on has no sizes, so its default price goes under the "one_size" key that the recipe
  // editor uses for a recipe with a single size.
  EXPECT_EQ(d->prices().value("one_size").toLongLong(), 700);
  h.serve("/recipes/addons/a1", kLines, 1);
  d->retry();
  h.settle();
  EXPECT_EQ(d->status(), ViewModel::Status::Ready);
  // The first line must come back with 25, the usable quantity, and not with the 30 taken from the
  // stock.
  const auto lines = RecipeBuilderModel::lines_from_variant(d->initialRows());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (RecipeLine{"one_size", "milk", "Milk", "ml", 25}));
  EXPECT_EQ(lines[1].ingredient_id, std::nullopt);
}

TEST_F(RecipeTest, AddonRecipeSaveSendsTheWholeRecipeAndTheEditorKeepsItsRowsOnFailure) {
  MenuHarness h;
  h.serve("/recipes/addons/a1", kLines, 4);
  auto d = recipe_dialog(h);
  auto b = builder(h, false, {"one_size"});
  // The dialog's wiring: the editor asks, the dialog answers.
  QObject::connect(b.get(), &RecipeBuilderModel::saveRequested, d.get(),
                   [&](const QVariantList& rows, const QVariantList&) { d->save(rows); });
  // This closes the circle: the editor stays in its saving state until the dialog reports the
  // result, and the result decides whether its rows become the new starting point.
  QObject::connect(d.get(), &AddonRecipeDialogModel::saveFinished, b.get(), &RecipeBuilderModel::finishSave);
  QSignalSpy saved(d.get(), &AddonRecipeDialogModel::saved);
  QSignalSpy toasts(h.notices.get(), &NoticeRecorder::noticed);
  QSignalSpy requested(b.get(), &RecipeBuilderModel::saveRequested);
  // Seeding sets the point that later changes are compared with, so the editor is not dirty after
  // it.
  b->setInitialRows(d->initialRows());
  EXPECT_FALSE(b->dirty());
  b->setQuantity(b->rows()[0].id, "40");
  EXPECT_TRUE(b->dirty());

  h.t->refuse(server_error("Refused"));
  b->save();
  h.settle();
  // The unlinked line is left out of the request because it has no ingredient id to send. It still
  // stands in the editor and is not counted as removed.
  EXPECT_EQ(h.writes().back(), R"(PUT /modifier-options/a1/recipe [{"ingredient_id":"milk","quantity":40.0,"unit":"ml"}])");
  ASSERT_EQ(requested.size(), 1);
  EXPECT_TRUE(requested[0].at(1).toList().isEmpty());  // nothing removed
  EXPECT_TRUE(b->dirty());
  EXPECT_FALSE(b->saving());
  // A refused save changed nothing on the service, so nothing is read again, and the typed rows
  // stay for another try.
  EXPECT_TRUE(h.invalidations.empty());
  EXPECT_EQ(saved.size(), 0);

  // The second row goes first: removing the first would move the other to index 0 and leave
  // nothing at index 1.
  b->removeRow(b->rows()[1].id);
  b->removeRow(b->rows()[0].id);
  h.t->answer(200, "[]");
  b->save();
  h.settle();
  EXPECT_EQ(h.writes().back(), "PUT /modifier-options/a1/recipe []");  // everything removed: cleared
  // Both lines count as removed, the unlinked one as well: the comparison uses names and sizes,
  // not ids.
  EXPECT_EQ(requested.back().at(1).toList().size(), 2);
  EXPECT_FALSE(b->dirty());
  EXPECT_EQ(saved.size(), 1);
  // The menu's lists and the add-on's stored lines, in one invalidation.
  ASSERT_EQ(h.invalidations.size(), 1u);
  auto expected = MenuInvalidator::catalog_prefixes();
  expected.push_back("/recipes/addons/a1");
  EXPECT_EQ(h.invalidations[0], expected);
  EXPECT_EQ(toasts.back().at(1).toString(), "Recipe saved");
}

TEST_F(RecipeTest, ItemDialogGivesTheEditorItsSizesAndPrices) {
  MenuHarness h;
  h.serve("/categories", "[]");
  auto d = std::make_unique<ItemDialogModel>();
  d->setOrgId("o1");
  d->setBranchId("");
  d->attach(h.c);
  h.settle();
  // A new item starts with one size row without a label. The editor still needs a size to attach
  // its rows to, so it is given "one_size".
  EXPECT_EQ(d->recipeSizes(), QStringList{"one_size"});
  d->setSizePrice(d->size_rows()[0].key, "12.5");
  EXPECT_EQ(d->sizePrices().value("one_size").toLongLong(), 1250);
  // Two rows without labels collapse into the one fallback size, so the editor does not get two
  // sections with the same name.
  d->addSize();  // the first row loses its label; the new one has none
  EXPECT_EQ(d->recipeSizes(), QStringList{"one_size"});
  d->setSizeLabel(d->size_rows()[0].key, "S");
  d->setSizeLabel(d->size_rows()[1].key, "L");
  // The size can't be left without a price, or the editor could show no margin for it. It borrows
  // the 1250 that S has.
  d->setSizePrice(d->size_rows()[1].key, "abc");  // no price of its own: the lowest active one
  EXPECT_EQ(d->recipeSizes(), (QStringList{"S", "L"}));
  const QVariantMap prices = d->sizePrices();
  EXPECT_EQ(prices.value("S").toLongLong(), 1250);
  EXPECT_EQ(prices.value("L").toLongLong(), 1250);
}

}  // namespace
}  // namespace palvo::app::menu

namespace palvo::app::menu {
namespace {

// Dairy stands before General in both list and sort order, so a form that simply took the first
// category would choose k1 and be caught.
constexpr const char* kIngredientCategories =
    R"([{"created_at":"2026-01-01T00:00:00Z","id":"k1","ingredient_count":0,"is_packaging":false,"name":"Dairy",)"
    R"("org_id":"o1","slug":"dairy","sort_order":0,"updated_at":"2026-01-01T00:00:00Z"},)"
    R"({"created_at":"2026-01-01T00:00:00Z","id":"k2","ingredient_count":0,"is_packaging":false,"name":"General",)"
    R"("org_id":"o1","slug":"general","sort_order":1,"updated_at":"2026-01-01T00:00:00Z"}])";
// The service's answer to a creation. Tests take the id "new-ing" from it, whatever name they
// typed, so the id passed on must come from the answer.
constexpr const char* kMadeIngredient =
    R"({"category_id":"k2","category_name":"General","category_slug":"general","created_at":"2026-01-01T00:00:00Z",)"
    R"("id":"new-ing","is_active":true,"name":"Cardamom","org_id":"o1","unit":"kg","updated_at":"2026-01-01T00:00:00Z"})";

// An empty categories text serves nothing, which leaves the path free for a test that puts its own
// refusals or answers there.
std::unique_ptr<CreateIngredientModel> ingredient_form(MenuHarness& h, const char* categories) {
  if (*categories) h.serve("/inventory/orgs/o1/categories", categories);
  auto m = std::make_unique<CreateIngredientModel>();
  m->setOrgId("o1");
  m->setBranchId("");
  m->attach(h.c);
  h.settle();
  return m;
}

TEST_F(RecipeTest, QuickIngredientCreationSendsTheTypedValuesAndNullsForTheMissingOnes) {
  const struct {
    const char* categories;
    const char* name;
    const char* unit;
    const char* cost;
    const char* sent;  // "" when nothing may be sent
  } cases[] = {
      {kIngredientCategories, "  Cardamom ", "kg", "12.5",
       R"(POST /inventory/orgs/o1/catalog {"category_id":"k2","cost_per_unit":1250.0,"name":"Cardamom","unit":"kg"})"},
      {"[]", "Salt", "stone", "",  // an unknown unit keeps "g"; no category and no cost go out as null
       R"(POST /inventory/orgs/o1/catalog {"category_id":null,"cost_per_unit":null,"name":"Salt","unit":"g"})"},
      {kIngredientCategories, "   ", "g", "1", ""},
      // Arabic-Indic digits and separator read as typed, a comma for the decimals too.
      {kIngredientCategories, "Clove", "g", "\u0661\u0662\u066B\u0663\u0664",
       R"(POST /inventory/orgs/o1/catalog {"category_id":"k2","cost_per_unit":1234.0,"name":"Clove","unit":"g"})"},
      {kIngredientCategories, "Clove", "g", "0,15",
       R"(POST /inventory/orgs/o1/catalog {"category_id":"k2","cost_per_unit":15.0,"name":"Clove","unit":"g"})"},
      // A third decimal rounds to the piastre, halves away from zero.
      {kIngredientCategories, "Mace", "pcs", "0.004",
       R"(POST /inventory/orgs/o1/catalog {"category_id":"k2","cost_per_unit":0.0,"name":"Mace","unit":"pcs"})"},
      {kIngredientCategories, "Saffron", "g", "0.005",
       R"(POST /inventory/orgs/o1/catalog {"category_id":"k2","cost_per_unit":1.0,"name":"Saffron","unit":"g"})"},
      {kIngredientCategories, "Nutmeg", "kg", "12.345",
       R"(POST /inventory/orgs/o1/catalog {"category_id":"k2","cost_per_unit":1235.0,"name":"Nutmeg","unit":"kg"})"},
      // The cost is cleaned as it is typed, and its box shows what it kept:
      // "4a2" stands as 42 and "-3" as 3 before anything is sent.
      {kIngredientCategories, "Mace", "pcs", "4a2",
       R"(POST /inventory/orgs/o1/catalog {"category_id":"k2","cost_per_unit":4200.0,"name":"Mace","unit":"pcs"})"},
      {kIngredientCategories, "Mace", "pcs", "-3",
       R"(POST /inventory/orgs/o1/catalog {"category_id":"k2","cost_per_unit":300.0,"name":"Mace","unit":"pcs"})"},
      // What is left of it that is no number is refused at the field, never sent as none.
      {kIngredientCategories, "Mace", "pcs", ".", ""},
      {kIngredientCategories, "Mace", "pcs", "12.5 EGP",
       R"(POST /inventory/orgs/o1/catalog {"category_id":"k2","cost_per_unit":1250.0,"name":"Mace","unit":"pcs"})"},
  };
  for (const auto& c : cases) {
    // Every case gets its own harness, since cached categories or an unused answer from the case
    // before would change the result.
    MenuHarness h({"inventory.items.create", "inventory.read"});
    auto m = ingredient_form(h, c.categories);
    QSignalSpy created(m.get(), &CreateIngredientModel::created);
    m->setName(c.name);
    m->setUnit(c.unit);
    m->setCostText(c.cost);
    // The button's state and the request have to agree: what can't be sent must not be offered.
    EXPECT_EQ(m->canSave(), *c.sent != '\0') << c.name;
    h.t->answer(201, kMadeIngredient);
    // save is called even where canSave is false, because the model must hold back on its own and
    // not rely on a disabled button.
    m->save();
    h.settle();
    if (!*c.sent) {
      EXPECT_TRUE(h.writes().empty());
      continue;
    }
    EXPECT_EQ(h.writes().back(), c.sent);
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0].at(0).toString(), "new-ing");
    ASSERT_EQ(h.invalidations.size(), 1u);
    EXPECT_EQ(h.invalidations[0].back(), "/inventory");  // the recipe paths, catalogue included
  }
}

// Save waits for a name and says so; a long name is the catalogue's to keep
// and goes out whole, however it was typed or pasted.
TEST_F(RecipeTest, QuickIngredientSaysWhySaveWaitsAndSendsALongNameWhole) {
  MenuHarness h({"inventory.items.create"});
  auto m = ingredient_form(h, kIngredientCategories);
  EXPECT_FALSE(m->canSave());
  EXPECT_EQ(m->saveBlockedReason(), "Type the ingredient's name to save it.");
  // The names are 300 characters, 121 Arabic letters, and 120 letters with spaces around them.
  // None may block the save or be cut.
  for (const QString& name : {QString(300, u'a'), QString(121, u'\u0628'), "  " + QString(120, u'a') + "  "}) {
    m->setName(name);
    EXPECT_TRUE(m->canSave()) << name.size();
    EXPECT_EQ(m->saveBlockedReason(), "");
  }
  m->setName(QString(300, u'a'));
  h.t->answer(201, kMadeIngredient);
  m->save();
  h.settle();
  ASSERT_FALSE(h.writes().empty());
  EXPECT_NE(h.writes().back().find(std::string(300, 'a')), std::string::npos);
}

TEST_F(RecipeTest, QuickIngredientCategoriesFailureShowsARetryAndTheFormStillSaves) {
  MenuHarness h({"inventory.items.create", "inventory.read"});
  h.t->refuse_on("/inventory/orgs/o1/categories", server_error("No categories"));
  h.t->refuse_on("/inventory/orgs/o1/categories", server_error("No categories"));
  auto m = ingredient_form(h, "");
  // Lets the automatic second attempt run into the second refusal; until then the categories are
  // still loading, not failed.
  h.clock.advance(1000);
  EXPECT_TRUE(m->categoriesFailed());
  EXPECT_EQ(m->categoriesError(), "No categories");
  EXPECT_EQ(m->categoryId(), "");
  // Without a category the ingredient is made all the same (the category goes out as null).
  m->setName("Saffron");
  h.t->answer(201, kMadeIngredient);
  m->save();
  h.settle();
  EXPECT_NE(h.writes().back().find(R"("category_id":null)"), std::string::npos);

  // The second form uses the same container, where the categories have failed. The good answer is
  // added afterwards, so it can just be reached through retryCategories.
  auto again = ingredient_form(h, "");
  h.serve("/inventory/orgs/o1/categories", kIngredientCategories, 1);
  again->retryCategories();
  h.settle();
  EXPECT_FALSE(again->categoriesFailed());
  EXPECT_EQ(again->categoryId(), "k2");  // "general" first, whatever its place
  EXPECT_EQ(again->categoryPlaceholder(), "Category");
}

TEST_F(RecipeTest, QuickIngredientNeedsItsCapabilityAndKeepsTheFormOnFailure) {
  {
    // The harness as it stands does not grant the creation of ingredients. With a name typed, the
    // missing capability is the one thing that blocks the save.
    MenuHarness h;
    auto m = ingredient_form(h, kIngredientCategories);
    m->setName("Cardamom");
    EXPECT_FALSE(m->canSave());
    m->save();
    EXPECT_TRUE(h.writes().empty());
  }
  MenuHarness h({"inventory.items.create", "inventory.read"});
  auto m = ingredient_form(h, kIngredientCategories);
  m->setName("Cardamom");
  // Chosen by the user in place of the preselected k2. The request must carry this choice.
  m->setCategoryId("k1");
  QSignalSpy toasts(h.notices.get(), &NoticeRecorder::noticed);
  h.t->refuse(server_error("Duplicate"));
  m->save();
  h.settle();
  EXPECT_NE(h.writes().back().find(R"("category_id":"k1")"), std::string::npos);
  EXPECT_EQ(toasts.size(), 1);
  // After the refusal the name is still there and the form can be saved again, so the user
  // corrects one field instead of starting over.
  EXPECT_EQ(m->name(), "Cardamom");
  EXPECT_TRUE(m->canSave());
  EXPECT_TRUE(h.invalidations.empty());

  // The editor adds a line for the new ingredient in its base size, without a quantity.
  auto b = builder(h, true, {"S", "L"});
  // The name and the unit are passed along with the id because the catalogue served to this editor
  // does not contain the new ingredient. The line goes to S, the first of the sizes, which is also
  // the one that scaling starts from.
  b->appendIngredient("new-ing", "Cardamom", "kg");
  ASSERT_EQ(b->rows().size(), 1u);
  EXPECT_EQ(b->rows()[0].size_label, "S");
  EXPECT_EQ(b->rows()[0].ingredient_id, "new-ing");
  EXPECT_EQ(b->rows()[0].quantity, "");
}

}  // namespace
}  // namespace palvo::app::menu
