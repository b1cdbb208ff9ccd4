// The add-ons step over the real demo handlers: the group editor creates a
// choice group with its options and their recipes (and a retry after a failed
// step never creates a second group or option), the add-on dialog creates an
// option in an add-on group and the step counts it; the grid column scaling
// of the item studio's recipe grid.
#include "onb_addon_model.h"
#include "onb_group_editor_model.h"

#include "onb_world.h"

#include "palvo/app/bridge/bridge.h"
#include "palvo/app/catalog/grid_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace palvo::app::onboarding {
namespace {

using namespace testing;

// An ingredient of the organisation's catalogue, straight into the demo table.
std::string add_ingredient(OnbWorld& w, const std::string& name, const std::string& unit, double cost,
                           const std::string& category = "", bool active = true) {
  Json row = Json::object();
  row.add("org_id", w.org);
  row.add("name", name);
  row.add("unit", unit);
  row.add("cost_per_unit", cost);
  row.add("category_id", category.empty() ? std::string("general") : category);
  row.add("category_name", "General");
  row.add("category_slug", "general");
  row.add("is_active", active);
  row.add("deleted_at", Json());
  return mock::text_of(w.db->table("org_ingredients").insert(row), "id").value_or("");
}

int64_t addons_count(OnbWorld& w) {
  // The status as the demo service answers it.
  ApiRequest asked;
  asked.method = "GET";
  asked.path = "/orgs/" + w.org + "/onboarding";
  const Json status = json::parse(w.server->dispatch(asked, w.server->persona).body).value();
  for (const Json& s : status.find("steps")->items()) {
    if (mock::text_of(s, "key") == std::optional<std::string>("addons")) return mock::member(s, "count")->as_i64().value_or(-1);
  }
  return -1;
}

// The group with this id in the demo table.
const mock::Row* group_row(OnbWorld& w, const std::string& id) {
  return w.db->table("modifier_groups").find(id);
}

std::string last_error(const OnbWorld& w) {
  return w.notices->seen.empty() ? std::string() : w.notices->seen.back().second.toStdString();
}

TEST(OnbGroupEditor, ChecksShowAfterTheFirstSaveAndFollowEveryEdit) {
  OnbWorld w;
  auto form = w.make<OnbGroupEditorModel>();
  form->addOption();
  // A price is cleaned as it is typed, as its box shows it: a sign goes.
  form->setOptionField(0, "price", "-1");
  EXPECT_EQ(form->draft().options[0].price, "1");
  form->setOptionField(0, "price", ".");
  EXPECT_TRUE(form->errors().isEmpty()) << "nothing shows before the first save";
  form->setPick("upTo");
  form->setUpTo("1a2");
  EXPECT_EQ(form->upTo(), "12");
  form->setUpTo("");
  const size_t sent = w.requests->sent.size();
  form->save();
  w.settle();
  for (size_t i = sent; i < w.requests->sent.size(); ++i) EXPECT_EQ(w.requests->sent[i].first, "GET");
  EXPECT_EQ(form->errorKey("name").toStdString(), "common.requiredField");
  EXPECT_EQ(form->errorKey("up_to").toStdString(), "menu.groups.editor.maxAtLeastOne");
  EXPECT_EQ(form->errorKey("options.0.name").toStdString(), "common.requiredField");
  EXPECT_EQ(form->errorKey("options.0.price").toStdString(), "onboarding.form.notANumber");
  // From now on each edit clears what it corrects.
  form->setName("Extras");
  form->setOptionField(0, "price", "2.5");
  EXPECT_TRUE(form->errorKey("name").isEmpty());
  EXPECT_TRUE(form->errorKey("options.0.price").isEmpty());
  // Choosing the swap category turns the group into a swap group: no count then, a category.
  form->setSwapCategoryId("");
  EXPECT_EQ(form->effect(), "swaps");
  EXPECT_TRUE(form->errorKey("up_to").isEmpty());
  EXPECT_EQ(form->errorKey("swap_category_id").toStdString(), "menu.groups.editor.swapNeedsCategory");
  EXPECT_EQ(form->errorKey("options.0.swap_ingredient_id").toStdString(), "menu.groups.editor.swapNeedsIngredient");
  EXPECT_EQ(form->swapOptionsNote().toStdString(), "Pick the category the options swap.");
}

// The swap choices are the category's active ingredients; the warning over
// the options says whether a category is missing or has nothing to swap in.
// Removing an option renumbers the others' fields and their errors follow;
// a line whose ingredient the catalogue does not know keeps its unit and
// shows no cost.
TEST(OnbGroupEditor, SwapChoicesRenumberingAndCostFollowTheCatalogue) {
  OnbWorld w;
  const std::string oat = add_ingredient(w, "Oat milk", "ml", 8, "milks");
  add_ingredient(w, "Soy milk", "ml", 7, "milks", false);
  add_ingredient(w, "Sugar", "g", 2);
  auto form = w.make<OnbGroupEditorModel>();
  form->setEffect("swaps");
  EXPECT_EQ(form->swapOptionsNote().toStdString(), "Pick the category the options swap.");
  form->setSwapCategoryId("milks");
  const QVariantList swaps = form->swapIngredientOptions();
  ASSERT_EQ(swaps.size(), 1) << "the inactive milk and the sugar are not offered";
  EXPECT_EQ(swaps.at(0).toMap().value("value").toString().toStdString(), oat);
  EXPECT_TRUE(form->swapOptionsNote().isEmpty());
  form->setSwapCategoryId("syrups");
  EXPECT_EQ(form->swapOptionsNote().toStdString(), "This category has no active ingredients yet.");
  form->setEffect("none");
  EXPECT_TRUE(form->swapOptionsNote().isEmpty());

  form->setEffect("adds");
  for (int i = 0; i < 3; ++i) form->addOption();
  form->setOptionField(1, "name", "Named");
  form->save();
  w.settle();
  EXPECT_FALSE(form->errorKey("options.0.name").isEmpty());
  EXPECT_TRUE(form->errorKey("options.1.name").isEmpty());
  EXPECT_FALSE(form->errorKey("options.2.name").isEmpty());
  form->removeOption(0);
  ASSERT_EQ(form->options().size(), 2);
  EXPECT_EQ(form->options().at(0).toMap().value("key").toString(), "grp-option-1") << "a card keeps its own key";
  EXPECT_EQ(form->options().at(1).toMap().value("key").toString(), "grp-option-2");
  EXPECT_TRUE(form->errorKey("options.0.name").isEmpty());
  EXPECT_FALSE(form->errorKey("options.1.name").isEmpty());
  EXPECT_TRUE(form->errorKey("options.2.name").isEmpty());

  form->addLine(0);
  form->setLineIngredient(0, 0, "not-in-the-catalogue");
  form->setLineQuantity(0, 0, "5");
  EXPECT_EQ(form->draft().options[0].lines[0].unit, "g");
  EXPECT_TRUE(form->options().at(0).toMap().value("cost").toString().isEmpty());
  form->setLineIngredient(0, 0, QString::fromStdString(oat));
  EXPECT_EQ(form->draft().options[0].lines[0].unit, "ml") << "a known ingredient brings its unit";
  EXPECT_FALSE(form->options().at(0).toMap().value("cost").toString().isEmpty());
}

// A group that adds ingredients: the group, each option (created, then its
// default and position), and the recipe of each option that has lines; the
// add-ons step then counts the options.
TEST(OnbGroupEditor, CreatesTheGroupItsOptionsAndTheirRecipes) {
  OnbWorld w;
  const std::string beans = add_ingredient(w, "Espresso beans", "g", 120);
  const std::string syrup = add_ingredient(w, "Vanilla syrup", "ml", 40);
  const int64_t groups_before = static_cast<int64_t>(w.rows("modifier_groups").size());
  auto form = w.make<OnbGroupEditorModel>();
  EXPECT_EQ(form->ingredientOptions().size(), 2);
  QSignalSpy saved(form.get(), &OnbGroupEditorModel::saved);
  form->setName("  Extra Shots!  ");
  form->setNameAr("إضافات");
  form->setPick("upTo");
  form->setUpTo("2");
  form->addOption();
  form->setOptionField(0, "name", "Extra shot");
  form->setOptionField(0, "price", "12,5");
  form->addLine(0);
  form->setLineIngredient(0, 0, QString::fromStdString(beans));
  form->setLineQuantity(0, 0, "18");
  EXPECT_EQ(form->options().at(0).toMap().value("cost").toString().isEmpty(), false) << "a costed line shows its cost";
  form->addOption();
  form->setOptionField(1, "name", "Vanilla");
  form->setOptionField(1, "price", "");
  // Per size: a Large column, then a cell of that column.
  form->setPerSize(1, true);
  form->gridAddRow(1, QString::fromStdString(syrup));
  form->gridAddLabel(1, "  Large ");
  form->gridSetCell(1, "*", QString::fromStdString(syrup), "10");
  form->gridSetCell(1, "L:Large", QString::fromStdString(syrup), "15");
  form->addOption();
  form->setOptionField(2, "name", "No extra");
  form->setOptionDefault(2, true);
  form->save();
  w.settle();
  ASSERT_EQ(saved.size(), 1) << last_error(w);

  const std::string id = saved.at(0).at(0).toString().toStdString();
  const std::string group_body = w.requests->last_body("POST", "/modifier-groups");
  EXPECT_EQ(group_body,
            R"({"effect":"adds","is_required":false,"legacy_addon_type":"extra_shots","max_selections":2,)"
            R"("min_selections":0,"name":"Extra Shots!","name_translations":{"ar":"إضافات"},"selection_type":"multi",)"
            R"("sort":)" + std::to_string(groups_before) + R"(,"swap_category_id":null})");
  const std::string options = "/modifier-groups/" + id + "/options";
  EXPECT_EQ(w.requests->count("POST", options), 3u);
  const mock::Row* row = group_row(w, id);
  ASSERT_NE(row, nullptr);
  const auto& stored = mock::member(*row, "options")->items();
  ASSERT_EQ(stored.size(), 3u);
  size_t recipes = 0;
  for (const auto& [method, path] : w.requests->sent) recipes += method == "PUT" && path.ends_with("/recipe");
  EXPECT_EQ(recipes, 2u) << "the option without lines sends no recipe";
  for (const Json& o : stored) {
    const std::string name = mock::text_of(o, "name").value_or("");
    const auto& recipe = mock::member(o, "recipe")->items();
    if (name == "Extra shot") {
      EXPECT_EQ(mock::member(o, "price")->as_i64(), 1250);
      ASSERT_EQ(recipe.size(), 1u);
      EXPECT_EQ(mock::member(recipe[0], "quantity")->as_double(), 18.0);
      EXPECT_EQ(mock::member(o, "sort")->as_i64(), 0);
    } else if (name == "Vanilla") {
      EXPECT_EQ(mock::member(o, "price")->as_i64(), 0);
      ASSERT_EQ(recipe.size(), 2u) << "one line for every size, one for Large";
      EXPECT_TRUE(mock::member(recipe[0], "size_label")->is_null());
      EXPECT_EQ(mock::text_of(recipe[1], "size_label"), std::optional<std::string>("Large"));
    } else {
      EXPECT_TRUE(mock::member(o, "is_default")->as_bool());
      EXPECT_EQ(mock::member(o, "sort")->as_i64(), 2);
      EXPECT_TRUE(recipe.empty());
    }
  }
  EXPECT_EQ(addons_count(w), 3) << "the step counts the options of add-on groups";
}

// The swap group: exactly one, its category sent, no add-on type of its name;
// each option's recipe is its swap ingredient, 1 in the ingredient's unit.
TEST(OnbGroupEditor, ASwapGroupSendsItsCategoryAndOneLinePerOption) {
  OnbWorld w;
  Json category = Json::object();
  category.add("org_id", w.org);
  category.add("name", "Milk");
  category.add("slug", "milk");
  const std::string milk = mock::text_of(w.db->table("ingredient_categories").insert(category), "id").value_or("");
  const std::string oat = add_ingredient(w, "Oat milk", "ml", 8, milk);
  auto form = w.make<OnbGroupEditorModel>();
  QSignalSpy saved(form.get(), &OnbGroupEditorModel::saved);
  form->setName("Milk choice");
  form->setPick("any");
  form->setSwapCategoryId(QString::fromStdString(milk));
  ASSERT_EQ(form->swapIngredientOptions().size(), 1);
  form->addOption();
  form->setOptionField(0, "name", "Oat");
  form->setOptionField(0, "price", "0,05");
  form->setOptionField(0, "swapIngredientId", QString::fromStdString(oat));
  form->save();
  w.settle();
  ASSERT_EQ(saved.size(), 1) << last_error(w);
  const std::string body = w.requests->last_body("POST", "/modifier-groups");
  EXPECT_NE(body.find(R"("effect":"swaps","is_required":true,"legacy_addon_type":null,"max_selections":1,"min_selections":1)"),
            std::string::npos) << body;
  EXPECT_NE(body.find(R"("swap_category_id":")" + milk + "\""), std::string::npos) << body;
  const std::string id = saved.at(0).at(0).toString().toStdString();
  const auto& option = mock::member(*group_row(w, id), "options")->items().at(0);
  EXPECT_EQ(mock::member(option, "price")->as_i64(), 5) << "0,05 is five piastres";
  const auto& line = mock::member(option, "recipe")->items().at(0);
  EXPECT_EQ(mock::text_of(line, "ingredient_id"), std::optional<std::string>(oat));
  EXPECT_EQ(mock::member(line, "quantity")->as_double(), 1.0);
  EXPECT_EQ(mock::text_of(line, "unit"), std::optional<std::string>("ml"));
}

// The third option's recipe is refused: the group and its options stay, the
// editor keeps the draft; the save after the fix resumes with them.
TEST(OnbGroupEditor, ARetryAfterAFailedStepNeverCreatesASecondGroup) {
  OnbWorld w;
  const std::string sugar = add_ingredient(w, "Sugar", "g", 2);
  const std::string gone = add_ingredient(w, "Honey", "g", 9);
  auto form = w.make<OnbGroupEditorModel>();
  QSignalSpy saved(form.get(), &OnbGroupEditorModel::saved);
  form->setName("Sweeteners");
  for (int i = 0; i < 3; ++i) {
    form->addOption();
    form->setOptionField(i, "name", QString("Option %1").arg(i));
    form->addLine(i);
    form->setLineIngredient(i, 0, QString::fromStdString(i == 2 ? gone : sugar));
    form->setLineQuantity(i, 0, "5");
  }
  w.db->table("org_ingredients").remove(gone);
  form->save();
  w.settle();
  EXPECT_EQ(saved.size(), 0);
  EXPECT_FALSE(form->saving());
  EXPECT_NE(last_error(w).find("not found"), std::string::npos) << last_error(w);
  ASSERT_TRUE(form->baseline().group.has_value());
  const std::string id = form->baseline().group->id;
  EXPECT_EQ(mock::member(*group_row(w, id), "options")->items().size(), 3u);

  form->setLineIngredient(2, 0, QString::fromStdString(sugar));
  form->save();
  w.settle();
  ASSERT_EQ(saved.size(), 1) << last_error(w);
  EXPECT_EQ(saved.at(0).at(0).toString().toStdString(), id);
  EXPECT_EQ(w.requests->count("POST", "/modifier-groups"), 1u);
  EXPECT_EQ(w.requests->count("POST", "/modifier-groups/" + id + "/options"), 3u);
  EXPECT_EQ(mock::member(*group_row(w, id), "options")->items().size(), 3u);
}

TEST(OnbAddon, ChecksAndCleansWhatIsTyped) {
  struct Case {
    const char* group;
    const char* name;
    const char* price;
    std::map<std::string, std::string> errors;
  };
  const Case cases[] = {
      {"g", "Oat milk", "", {}},
      {"g", "Oat milk", "12.5", {}},
      {"", "  ", "0", {{"name", "common.requiredField"}, {"group_id", "common.requiredField"}}},
      {"g", "Oat milk", ".", {{"default_price", "onboarding.form.notANumber"}}},
      {"g", "Oat milk", "-2", {{"default_price", "onboarding.form.priceMin"}}},
      {"g", "Oat milk", "4a2", {{"default_price", "onboarding.form.notANumber"}}},
      {"g", "Oat milk", "0.005", {}},  // one piastre, rounded
      {"g", "Oat milk", "100000000.01", {{"default_price", "menu.priceTooLarge"}}},
      {"g", "Oat milk", "12,5", {{"default_price", "onboarding.form.notANumber"}}},
      {"g", "Oat milk", "1e1", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OnbAddonModel::validate_addon(c.group, c.name, c.price), c.errors) << c.price;
  }
  EXPECT_EQ(OnbAddonModel::price_piastres(""), 0);
  EXPECT_EQ(OnbAddonModel::price_piastres("12.5"), 1250);
  EXPECT_EQ(OnbAddonModel::price_piastres("1e1"), 1000);

  OnbWorld w;
  auto form = w.make<OnbAddonModel>();
  struct Typed {
    const char* typed;
    const char* kept;
  };
  // What is typed is cleaned as it is typed, as its box shows it: a comma is
  // a point, only digits and the first point stay.
  for (const auto& t : {Typed{"12,5", "12.5"}, Typed{"1.2.3", "1.23"}, Typed{"-", ""}, Typed{"abc7", "7"},
                        Typed{"12.5 EGP", "12.5"}, Typed{"\u0661\u0662", "12"}}) {
    form->setPrice(t.typed);
    EXPECT_EQ(form->price().toStdString(), t.kept) << t.typed;
  }
}

// The add-on goes into an add-on group; a group made on the spot is chosen
// even without an add-on type; the step counts the add-on.
TEST(OnbAddon, CreatesTheAddonInItsGroupAndTheStepCountsIt) {
  OnbWorld w;
  auto editor = w.make<OnbGroupEditorModel>();
  QSignalSpy made(editor.get(), &OnbGroupEditorModel::saved);
  editor->setName("Toppings");
  editor->save();
  w.settle();
  ASSERT_EQ(made.size(), 1) << last_error(w);
  const QString group = made.at(0).at(0).toString();

  auto form = w.make<OnbAddonModel>();
  EXPECT_TRUE(form->canNewGroup());
  bool offered = false;
  for (const auto& g : form->groups()) offered = offered || g.toMap().value("value").toString() == group;
  EXPECT_TRUE(offered) << "a group with an add-on type is offered";
  for (const auto& g : form->groups()) {
    const auto* row = group_row(w, g.toMap().value("value").toString().toStdString());
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(mock::member(*row, "legacy_addon_type")->is_null());
  }
  QSignalSpy saved(form.get(), &OnbAddonModel::saved);
  form->save();
  w.settle();
  EXPECT_EQ(saved.size(), 0);
  EXPECT_EQ(form->errorKey("group_id").toStdString(), "common.requiredField");
  form->groupCreated(group);
  EXPECT_TRUE(form->errorKey("group_id").isEmpty());
  form->setName("Caramel");
  form->setNameAr("كراميل");
  form->setPrice("7,5");
  const int64_t before = addons_count(w);
  form->save();
  w.settle();
  ASSERT_EQ(saved.size(), 1) << last_error(w);
  EXPECT_EQ(w.requests->last_body("POST", "/modifier-groups/" + group.toStdString() + "/options"),
            R"({"is_active":true,"name":"Caramel","name_translations":{"ar":"كراميل"},"price":750})");
  EXPECT_EQ(addons_count(w), before + 1);

  // Without "menu.items.edit" no new group is offered beside the select; a
  // group saved all the same goes out and the service's refusal is said.
  OnbWorld limited("en", mock::Persona::limited);
  limited.org = mock::SeedIds::cafe_org();
  auto denied = limited.make<OnbAddonModel>();
  EXPECT_FALSE(denied->canNewGroup());
  auto denied_editor = limited.make<OnbGroupEditorModel>();
  QSignalSpy denied_saved(denied_editor.get(), &OnbGroupEditorModel::saved);
  const size_t errors = limited.notices->count(NoticeKind::Error);
  denied_editor->setName("Toppings");
  denied_editor->save();
  limited.settle();
  EXPECT_EQ(denied_saved.size(), 0);
  EXPECT_EQ(limited.notices->count(NoticeKind::Error), errors + 1);
}

// The item studio scales one column of its recipe grid by a factor.
TEST(GridColumnScaling, ScalesOnlyTheOwnQuantitiesOfOneColumn) {
  if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
  using menu::GridBlock;
  using menu::GridLine;
  using menu::LineSource;
  auto own = [](const char* q) { return GridLine{"i", q, "g", LineSource::own}; };
  struct Case {
    double factor;
    const char* typed;
    const char* scaled;
  };
  const Case cases[] = {{2, "1.5", "3"},   {2, "0.0004", "0.001"}, {2, " 3 ", "6"},         {2, "-2", "-4"},
                        {1, "2.0", "2"},   {1, "1.23456", "1.235"}, {2, "", ""},           {2, "   ", "   "},
                        {2, "abc", "abc"}, {2, "Infinity", "Infinity"}, {2, "NaN", "NaN"}};
  for (const auto& c : cases) {
    const menu::GridBlocks blocks = {GridBlock{.key = "M", .label = "M", .lines = {own(c.typed)}}};
    EXPECT_EQ(menu::scale_grid_column(blocks, "M", c.factor)[0].lines[0].quantity, c.scaled) << c.typed << " x" << c.factor;
  }
  const menu::GridBlocks blocks = {
      GridBlock{.key = "S", .label = "Small", .lines = {own("1")}},
      GridBlock{.key = "M", .label = "Medium",
                .lines = {own("2"), GridLine{"b", "5", "g", LineSource::base}, GridLine{"r", "1", "pcs", LineSource::rule},
                          GridLine{"l", "7", "g", LineSource::linked}}}};
  const auto scaled = menu::scale_grid_column(blocks, "M", 3);
  EXPECT_EQ(scaled[0], blocks[0]) << "the other columns never change";
  EXPECT_EQ(scaled[1].label, "Medium");
  ASSERT_EQ(scaled[1].lines.size(), 4u);
  EXPECT_EQ(scaled[1].lines[0].quantity, "6");
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(scaled[1].lines[i], blocks[1].lines[i]) << "lines not the item's own keep their quantity";
  EXPECT_EQ(menu::scale_grid_column(blocks, "nope", 2), blocks);
}

}  // namespace
}  // namespace palvo::app::onboarding
