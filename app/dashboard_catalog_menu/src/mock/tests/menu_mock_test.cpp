// The menu demo's routes through MockServer: answers and refusals.
#include "palvo/api/menu_api.h"
#include "palvo/api/uploads_api.h"
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::mock {
namespace {

// The body stays a default Json when the answer is empty or does not parse. error() gives "" when
// there is no error field, so comparing it with an expected message fails plainly if a request was
// accepted by mistake.
struct Reply {
  int status = 0;
  Json body;
  std::string error() const { return text_of(body, "error").value_or(""); }
};

class MenuDemo : public ::testing::Test {
 protected:
  // Builds a new database and server and registers both sets of mocks on them.
  // CostingCatalogFollowsEveryChangeBetweenReads calls this again in mid-test to start over, so it
  // must replace the members and not build on what they held.
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_catalog_menu_mocks(*server, *db);
  }
  // Sends one request straight to the server's dispatch, as the owner unless a persona is given.
  // Files come last because few requests need them; a caller that sends some must spell out the
  // body, query and persona before them.
  Reply call(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt,
             std::initializer_list<std::pair<const char*, std::string>> query = {}, Persona as = Persona::owner,
             std::vector<ApiFilePart> files = {}) {
    ApiRequest r{method, path, {}, std::move(body), std::move(files), {}};
    // A query value may be a list, so each single value is wrapped in one.
    for (const auto& [k, v] : query) r.query.set(k, {v});
    const MockResponse m = server->dispatch(r, as);
    Reply out{m.status, Json()};
    if (!m.body.empty()) {
      auto parsed = json::parse(m.body);
      if (parsed.ok()) out.body = parsed.value();
    }
    return out;
  }
  // Throws on malformed text, so a typo in a test's JSON stops that test instead of passing for a
  // refusal by the server.
  static Json obj(std::string_view text) {
    auto parsed = json::parse(text);
    if (!parsed.ok()) throw std::runtime_error("bad test JSON");
    return parsed.value();
  }
  const std::string org = SeedIds::cafe_org();
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

TEST_F(MenuDemo, SharedReadsAnswerTheSeededMenu) {
  const Reply cats = call("GET", "/inventory/orgs/" + org + "/categories");
  ASSERT_EQ(cats.status, 200);
  std::vector<int64_t> counts;
  for (const Json& c : cats.body.items()) counts.push_back(int_of(c, "ingredient_count"));
  // Compared as a whole list, so the order of the categories matters as much as their counts;
  // General comes first with 3 ingredients.
  EXPECT_EQ(counts, (std::vector<int64_t>{3, 3, 6, 2, 6, 5, 4, 3, 8}));
  EXPECT_EQ(text_of(cats.body.items().front(), "name"), "General");

  const Reply bases = call("GET", "/recipe-bases");
  ASSERT_EQ(bases.status, 200);
  // Stops the test here if the count is wrong, since the lines below index up to [2].
  ASSERT_EQ(bases.body.items().size(), 3u);
  EXPECT_EQ(text_of(bases.body.items()[0], "name"), "Espresso shot");
  EXPECT_EQ(text_of(bases.body.items()[2], "name"), "Mocha base (old)");
  EXPECT_EQ(int_of(bases.body.items()[0], "item_count"), 14);

  // The search term is trimmed and matched without regard to case: "  OAT " finds "Oat milk" and
  // nothing else.
  const Reply oat = call("GET", "/addon-items", std::nullopt, {{"org_id", org}, {"search", "  OAT "}});
  ASSERT_EQ(oat.body.items().size(), 1u);
  EXPECT_EQ(text_of(oat.body.items()[0], "name"), "Oat milk");
  EXPECT_EQ(call("GET", "/addon-items", std::nullopt, {{"org_id", org}, {"addon_type", "extra"}}).body.items().size(),
            5u);

  const Reply menu_cats = call("GET", "/categories", std::nullopt, {{"org_id", org}});
  EXPECT_EQ(menu_cats.body.items().size(), 7u);
  EXPECT_EQ(call("GET", "/categories", std::nullopt, {{"org_id", SeedIds::bakehouse_org()}}).error(),
            "Forbidden: Access to this org is not allowed");
}

TEST_F(MenuDemo, CategoriesCreateUpdateReorderDelete) {
  // Only the Arabic name is sent as a translation; the English one is filled in from the plain
  // name. The seed has seven categories, so a display_order of 7, counting from 0, puts the new
  // one last.
  Reply created = call("POST", "/categories",
                       obj(R"({"org_id":")" + org + R"(","name":"Seasonal","name_translations":{"ar":"موسمي"}})"));
  ASSERT_EQ(created.status, 201) << created.error();
  EXPECT_EQ(int_of(created.body, "display_order"), 7);
  EXPECT_EQ(text_of(*member(created.body, "name_translations"), "en"), "Seasonal");
  const std::string id = text_of(created.body, "id").value();

  // A rename updates the English translation along with the name and leaves the Arabic one alone.
  const Reply renamed = call("PATCH", "/categories/" + id, obj(R"({"name":"Winter"})"));
  EXPECT_EQ(text_of(*member(renamed.body, "name_translations"), "ar"), "موسمي");
  EXPECT_EQ(text_of(*member(renamed.body, "name_translations"), "en"), "Winter");

  // The reorder names exactly the live categories; anything else is refused and changes nothing.
  std::vector<std::string> ids;
  // Listed after the creation, so the new category is among the ids and, being last, comes first
  // once they are reversed. The check on the first id after the reorder rests on this.
  const Reply listed = call("GET", "/categories", std::nullopt, {{"org_id", org}});
  for (const Json& c : listed.body.items()) ids.push_back(c.find("id")->text());
  std::reverse(ids.begin(), ids.end());
  Json order = Json::object();
  Json list = Json::array();
  for (const auto& i : ids) list.push(i);
  order.add("ordered_ids", list);
  order.add("org_id", org);
  const Reply reordered = call("PUT", "/categories/order", order);
  ASSERT_EQ(reordered.status, 200) << reordered.error();
  EXPECT_EQ(text_of(reordered.body.items()[0], "id"), id);
  Json bad = order;
  // The list keeps its right length, so counting the ids would not catch it; the server has to
  // compare which ids are present.
  bad.find("ordered_ids")->items().back() = Json(ids.front());  // one repeated, one left out
  EXPECT_EQ(call("PUT", "/categories/order", bad).error(),
            "Bad request: ordered_ids must contain exactly the org's live categories");
  // Read again after the refusal: the order from the accepted request must still stand.
  EXPECT_EQ(text_of(call("GET", "/categories", std::nullopt, {{"org_id", org}}).body.items()[0], "id"), id);

  // Deleting a category leaves its items live without a category.
  const std::string hot = MenuSeedIds::category("hot");
  EXPECT_EQ(call("DELETE", "/categories/" + hot).status, 204);
  // A second delete of a category is reported as not found, unlike the delete of an unknown menu
  // item, which answers 204.
  EXPECT_EQ(call("DELETE", "/categories/" + hot).error(), "Not found: Category not found");
  // Espresso was in the deleted category; it must still be readable, with a null category_id and
  // not the id of a row that is gone.
  const Reply espresso = call("GET", "/menu-items/" + MenuSeedIds::item("espresso"));
  EXPECT_EQ(espresso.status, 200);
  EXPECT_TRUE(member(espresso.body, "category_id")->is_null());

  // The body is a valid one, so the 403 is due to the persona.
  EXPECT_EQ(call("POST", "/categories", obj(R"({"org_id":")" + org + R"(","name":"x"})"), {}, Persona::limited).status,
            403);
}

TEST_F(MenuDemo, ItemsReadCreateEditDelete) {
  // The read decodes as the client's record.
  const Reply latte = call("GET", "/menu-items/" + MenuSeedIds::item("latte"));
  ASSERT_EQ(latte.status, 200);
  const auto full = palvo::api::MenuItemFull::from_json(latte.body);
  EXPECT_EQ(full.sizes.size(), 2u);
  EXPECT_EQ(full.sizes[0].label, "Large");  // by label
  EXPECT_EQ(full.recipes.size(), 2u);       // own lines only
  EXPECT_EQ(full.allowed_addon_ids.size(), 11u);

  // A price is kept in whole piastres: a fraction is cut toward zero, in
  // the item and in its one size. A name of no characters stays refused.
  const size_t items_before = db->table("menu_items").length();
  const Reply nameless =
      call("POST", "/menu-items", obj(R"({"org_id":")" + org + R"(","name":"","base_price":1250.7})"));
  // An empty name is a rule of its own, answered with 422 and a code, while a missing name further
  // down is a deserialize error.
  EXPECT_EQ(nameless.status, 422);
  EXPECT_EQ(text_of(nameless.body, "code"), "NAME_REQUIRED");
  EXPECT_EQ(db->table("menu_items").length(), items_before);
  Reply created =
      call("POST", "/menu-items", obj(R"({"org_id":")" + org + R"(","name":"Cortadito","base_price":1250.7})"));
  ASSERT_EQ(created.status, 201) << created.error();
  const auto made = palvo::api::MenuItemFull::from_json(created.body);
  EXPECT_EQ(made.base_price, 1250);
  EXPECT_EQ(int_of(*db->table("menu_items").find(made.id), "base_price"), 1250);
  // An item created with just a base price still gets one size to hold that price, but it is
  // listed in all_sizes and not in sizes.
  EXPECT_TRUE(made.sizes.empty());
  ASSERT_EQ(made.all_sizes->size(), 1u);
  EXPECT_EQ((*made.all_sizes)[0].price_override, 1250);
  EXPECT_TRUE(made.recipes.empty());
  EXPECT_TRUE(made.allowed_addon_ids.empty());

  // A price sent as text is not converted. The name is missing here too, yet the price is what
  // gets reported, so base_price is checked before name.
  EXPECT_EQ(call("POST", "/menu-items", obj(R"({"org_id":")" + org + R"(","base_price":"12"})")).error(),
            "Bad request: Json deserialize error: base_price");
  EXPECT_EQ(call("POST", "/menu-items", obj(R"({"org_id":")" + org + R"(","base_price":12})")).error(),
            "Bad request: Json deserialize error: name");

  // A price change on a one-size item moves its size's price too, cut to whole piastres.
  const Reply patched = call("PATCH", "/menu-items/" + made.id, obj(R"({"base_price":1500.9,"image_url":null})"));
  ASSERT_EQ(patched.status, 200) << patched.error();
  EXPECT_EQ(int_of(*db->table("item_sizes").first_where([&](const Row& s) {
              return text_of(s, "menu_item_id") == std::optional<std::string>(made.id);
            }),
                   "price_override"),
            1500);
  EXPECT_EQ(text_of(*member(patched.body, "name_translations"), "en"), "Cortadito");

  EXPECT_EQ(call("DELETE", "/menu-items/" + made.id).status, 204);
  EXPECT_EQ(call("GET", "/menu-items/" + made.id).error(), "Not found: Menu item not found");
  // Deleting an item that does not exist still counts as done, although reading one is a 404-style
  // "Not found".
  EXPECT_EQ(call("DELETE", "/menu-items/nothing").status, 204);
}

TEST_F(MenuDemo, DuplicateCopiesSizesLinesOverridesAndLinks) {
  // Spanish Latte is a useful source: it has two sizes, prices of its own at one branch and two
  // modifier groups, so each kind of copied row can be checked.
  const Reply copy = call("POST", "/menu-items/" + MenuSeedIds::item("spanish") + "/duplicate");
  ASSERT_EQ(copy.status, 201) << copy.error();
  const auto studio = palvo::api::StudioAggregate::from_json(copy.body);
  EXPECT_EQ(studio.name, "Spanish Latte (Copy)");
  EXPECT_EQ(studio.sizes.size(), 2u);
  ASSERT_EQ(studio.availability.branches.size(), 1u);
  EXPECT_EQ(studio.availability.branches[0].sizes.size(), 2u);  // the zamalek prices, retargeted
  EXPECT_EQ(studio.modifier_groups.size(), 2u);
  // The "(Copy)" suffix goes on the name alone; the translation is carried over as it was.
  EXPECT_EQ(text_of(*member(copy.body, "name_translations"), "en"), "Spanish Latte");
  // The copy's recipe quantities are written as few digits as they need ("160", not "160.000").
  // So are its options' lines (a milk swap's "18", not "18.000").
  ASSERT_FALSE(studio.sizes[0].recipe.empty());
  // Holds pointers into studio, which is const and outlives them, so nothing can move the lines
  // while they are being checked.
  std::vector<const palvo::api::RecipeLineOut*> lines;
  for (const auto& size : studio.sizes)
    for (const auto& line : size.recipe) lines.push_back(&line);
  // Taken between the two loops, so the comparison after them proves that option lines were really
  // added and that the digit checks cover those too.
  const size_t size_lines = lines.size();
  for (const auto& group : studio.modifier_groups)
    for (const auto& option : group.options)
      for (const auto& line : option.recipe) lines.push_back(&line);
  EXPECT_GT(lines.size(), size_lines) << "the copy's options carry recipe lines";
  for (const auto* line : lines) {
    EXPECT_EQ(line->quantity.find(".000"), std::string::npos) << line->quantity;
    EXPECT_EQ(line->usable_quantity.find(".000"), std::string::npos) << line->usable_quantity;
  }
}

TEST_F(MenuDemo, PriceOverridesWriteAndList) {
  const std::string size = MenuSeedIds::size("latte", "Regular");
  const std::string zamalek = MockSeed::branch_id_of("zamalek");
  // Left without its closing brace on purpose: each use appends its own fields and then closes the
  // object.
  const std::string body = R"({"scope":"branch","branch_id":")" + zamalek +
                           R"(","target_type":"menu_item_size","target_id":")" + size + "\"";
  const Reply first = call("PUT", "/menu-price-overrides", obj(body + R"(,"price":1500})"));
  ASSERT_EQ(first.status, 200) << first.error();
  // The same target is written a second time, so the override keeps its id. This request names no
  // price, and the price of 1500 becomes null: a write replaces the values and does not merge
  // them.
  const Reply second = call("PUT", "/menu-price-overrides", obj(body + R"(,"is_available":false})"));
  EXPECT_EQ(text_of(second.body, "id"), text_of(first.body, "id"));
  EXPECT_TRUE(member(second.body, "price")->is_null());

  struct Refusal {
    std::string body;
    std::string error;
  };
  // The scope decides which fields must be there: "channel" takes a channel and no branch,
  // "branch_channel" takes both. A price of 0 would meet the ">= 0" rule, -1 does not. The target
  // and the branch must both belong to the organization.
  const Refusal refusals[] = {
      {body + "}", "Bad request: an override must set at least one of price / is_available"},
      {body + R"(,"price":-1})", "Bad request: price must be >= 0"},
      {R"({"scope":"channel","branch_id":")" + zamalek +
           R"(","channel":"x","target_type":"menu_item_size","target_id":")" + size + R"(","price":1})",
       "Bad request: scope 'channel' requires channel and no branch_id"},
      {R"({"scope":"branch_channel","branch_id":")" + zamalek + R"(","target_type":"menu_item_size","target_id":")" +
           size + R"(","price":1})",
       "Bad request: scope 'branch_channel' requires both branch_id and channel"},
      {R"({"scope":"branch","branch_id":")" + zamalek +
           R"(","target_type":"menu_item_size","target_id":"nope","price":1})",
       "Bad request: Override target does not exist in this organization"},
      {R"({"scope":"branch","branch_id":")" + MockSeed::branch_id_of("dokki") +
           R"(","target_type":"menu_item_size","target_id":")" + size + R"(","price":1})",
       "Bad request: Branch does not exist in this organization"},
  };
  // None of these may touch the override written above: the availability check that follows relies
  // on the Regular size still being switched off.
  for (const auto& r : refusals)
    EXPECT_EQ(call("PUT", "/menu-price-overrides", obj(r.body)).error(), r.error) << r.body;

  // Both active sizes switched off at the branch: the item is unavailable there.
  call("PUT", "/menu-price-overrides",
       obj(R"({"scope":"branch","branch_id":")" + zamalek + R"(","target_type":"menu_item_size","target_id":")" +
           MenuSeedIds::size("latte", "Large") + R"(","is_available":false})"));
  const Reply list = call("GET", "/branch-menu-overrides", std::nullopt, {{"branch_id", zamalek}});
  ASSERT_EQ(list.status, 200);
  // Stays false if latte is not in the list at all, so the test fails for a missing row as well as
  // for one still marked available.
  bool latte_off = false;
  for (const Json& e : list.body.items()) {
    const auto row = palvo::api::BranchMenuOverride::from_json(e);
    if (row.menu_item_id == MenuSeedIds::item("latte")) latte_off = !row.is_available;
  }
  EXPECT_TRUE(latte_off);
  // The delete names its target in the body. The same object without a price or availability is
  // refused by PUT but is all that DELETE needs.
  EXPECT_EQ(call("DELETE", "/menu-price-overrides", obj(body + "}")).status, 204);
  // Leaving out the branch is a bad request, while an unknown branch is not found.
  EXPECT_EQ(call("GET", "/branch-menu-overrides").error(),
            "Bad request: Query deserialize error: missing field `branch_id`");
  EXPECT_EQ(call("GET", "/branch-addon-overrides", std::nullopt, {{"branch_id", "nope"}}).error(),
            "Not found: Branch not found");
}

TEST_F(MenuDemo, CostingCatalogFollowsEveryChangeBetweenReads) {
  // After each change, every query's pages answer what a server that never
  // answered before answers over the same data.
  const std::string latte = MenuSeedIds::item("latte");
  // The changes run later, each on the database that SetUp has just built, since they reach db
  // through the fixture. They cover writes through the routes and edits made directly to the
  // tables, which no route gets to see. An ASSERT inside one ends just that function, but its
  // failure is still recorded.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"nothing", [] {}},
      {"a rename that moves the item first",
       [&] { ASSERT_EQ(call("PATCH", "/menu-items/" + latte, obj(R"({"name":"Aaa Latte"})")).status, 200); }},
      {"a new item",
       [&] {
         ASSERT_EQ(call("POST", "/menu-items", obj(R"({"org_id":")" + org + R"(","name":"Babka","base_price":900})"))
                       .status,
                   201);
       }},
      {"a deleted item", [&] { ASSERT_EQ(call("DELETE", "/menu-items/" + latte).status, 204); }},
      {"a row edited in place",
       [&] { set_member(db->table("menu_items").rows().front(), "name", Json("Zz last")); }},
      {"recipe lines removed",
       [&] { db->table("size_recipe_lines").remove_where([](const Row&) { return true; }); }},
  };
  // A change can affect each of these differently: a rename can move an item in or out of a
  // search, and losing recipe lines can move it from one has_recipe list to the other.
  const std::vector<std::vector<std::pair<const char*, std::string>>> queries = {
      {{"org_id", org}},
      {{"org_id", org}, {"search", "lat"}},
      {{"org_id", org}, {"has_recipe", "true"}},
      {{"org_id", org}, {"has_recipe", "false"}},
  };
  // Takes the server as an argument because two are compared. It keeps the raw body and not parsed
  // JSON, so the answers must match character for character, status included.
  const auto read = [&](MockServer& from, const std::vector<std::pair<const char*, std::string>>& query, int page) {
    ApiRequest r{"GET", "/costing/catalog", {}, std::nullopt, {}, {}};
    for (const auto& [k, v] : query) r.query.set(k, {v});
    r.query.set("per_page", {"5"});
    r.query.set("page", {std::to_string(page)});
    const MockResponse m = from.dispatch(r, Persona::owner);
    return std::to_string(m.status) + " " + m.body;
  };
  for (const auto& [name, change] : changes) {
    for (size_t q = 0; q < queries.size(); ++q) {
      SCOPED_TRACE(std::string(name) + ", query " + std::to_string(q));
      // Starts over for each pair of change and query, 6 times 4 or 24 times, so that no change is
      // seen on top of an earlier one.
      SetUp();
      // This first read gives the server an answer it could hold on to; without it, an outdated
      // answer could not show up after the change.
      const std::string before = read(*server, queries[q], 1);  // the same query answered before the change
      change();
      // Built after the change and over the same database, so it has no earlier answer to fall
      // back on and serves as the reference.
      MockServer fresh(db, Persona::owner);
      register_core_mocks(fresh, *db);
      register_catalog_menu_mocks(fresh, *db);
      // With five items per page, a renamed, added or deleted item can push others across the page
      // edge, so the second page is compared as well.
      for (const int page : {1, 2}) EXPECT_EQ(read(*server, queries[q], page), read(fresh, queries[q], page)) << page;
      // When nothing has changed, the repeated read must also equal the first one, so answering
      // twice does not alter the result.
      if (std::string(name) == "nothing") {
        EXPECT_EQ(read(*server, queries[q], 1), before);
      }
    }
  }
}

TEST_F(MenuDemo, CostingCatalogPagesAndFilters) {
  // The search is trimmed and ignores case, as it is for addon items.
  const Reply page =
      call("GET", "/costing/catalog", std::nullopt, {{"org_id", org}, {"search", " LAT "}, {"per_page", "24"}});
  ASSERT_EQ(page.status, 200) << page.error();
  const auto parsed = palvo::api::PaginatedMenuItems::from_json(page.body);
  EXPECT_GE(parsed.total, 5);
  // Looks for "at" and not "lat", so a capital L in a name makes no difference to this
  // case-sensitive find.
  for (const auto& item : parsed.data) EXPECT_NE(item.name.find("at"), std::string::npos) << item.name;
  // The large page size puts many items in a single answer, so an item with a recipe has little
  // room to go unnoticed on a later page.
  const Reply no_recipe =
      call("GET", "/costing/catalog", std::nullopt, {{"org_id", org}, {"has_recipe", "false"}, {"per_page", "500"}});
  for (const Json& item : member(no_recipe.body, "data")->items()) EXPECT_FALSE(text_of(item, "name") == "Caffè Latte");
  EXPECT_EQ(call("GET", "/costing/catalog").error(), "Bad request: Query deserialize error: missing field `org_id`");
  // Query values arrive as text; a page that is not a number is refused and does not fall back to
  // a default.
  EXPECT_EQ(call("GET", "/costing/catalog", std::nullopt, {{"org_id", org}, {"page", "x"}}).error(),
            "Bad request: Query deserialize error: invalid digit found in string");
  // The costing catalog is closed to this persona even for reading.
  EXPECT_EQ(
      call("GET", "/costing/catalog", std::nullopt, {{"org_id", org}, {"has_recipe", "true"}}, Persona::limited).status,
      403);
  const Reply addon_costs = call("GET", "/costing/addon-items", std::nullopt, {{"org_id", org}});
  // The milk and extras options, then the options of the four groups the groups seed adds.
  ASSERT_EQ(addon_costs.body.items().size(), 22u);
}

TEST_F(MenuDemo, UploadStartsAJobThatFinishesOnTheSecondPoll) {
  const std::string item = MenuSeedIds::item("latte");
  // The field name "image" is what the route looks for; the same file is sent again further down
  // under "file" and refused.
  const ApiFilePart png{"image", "latte.png", "\x89PNG", "image/png"};
  const Reply up = call("POST", "/uploads/menu-items/" + item, std::nullopt, {}, Persona::owner, {png});
  ASSERT_EQ(up.status, 200) << up.error();
  const auto answer = palvo::api::UploadResponse::from_json(up.body);
  EXPECT_EQ(answer.status, "processing");
  const std::string job = "/assets/jobs/" + answer.asset_job_id;
  // This read is itself the first poll, which finds no result yet. One more GET placed before it
  // would shift the count and the job would be done too early for this check.
  EXPECT_TRUE(member(call("GET", job).body, "result")->is_null());
  const Reply done = call("GET", job);
  EXPECT_EQ(text_of(done.body, "status"), "done");
  // Once the job is done, the item itself points at the new image, so clients need not read the
  // job to find it. A missing image_url becomes "" and fails the check without throwing.
  EXPECT_NE(text_of(*db->table("menu_items").find(item), "image_url").value_or("").find("tile.webp"),
            std::string::npos);

  const ApiFilePart wrong{"file", "latte.png", "\x89PNG", "image/png"};
  EXPECT_EQ(call("POST", "/uploads/menu-items/" + item, std::nullopt, {}, Persona::owner, {wrong}).error(),
            "Bad request: No image field found in upload");
  EXPECT_EQ(call("POST", "/uploads/menu-items/" + item, std::nullopt, {}, Persona::kelmoOnly, {png}).status, 403);
}

TEST_F(MenuDemo, StudioReadsAndSizeWrites) {
  const std::string latte = MenuSeedIds::item("latte");
  const Reply read = call("GET", "/menu-items/" + latte + "/studio");
  ASSERT_EQ(read.status, 200) << read.error();
  const auto studio = palvo::api::StudioAggregate::from_json(read.body);
  EXPECT_EQ(studio.recipe_steps.size(), 3u);
  EXPECT_EQ(studio.recipe_steps[0].name, "Pull the espresso");
  // Seeded quantities are given with three decimals here, unlike those of a duplicated item.
  EXPECT_EQ(studio.sizes[0].recipe[0].quantity, "180.000");

  // The list replaces the item's sizes: Regular is repriced, Small is added, and Large, which is
  // not named, is removed. The item's base_price moves to 9000, the lower of the two prices.
  const Reply sizes = call("PUT", "/menu-items/" + latte + "/sizes",
                           obj(R"({"sizes":[{"label":"Regular","price":12000},{"label":"Small","price":9000}]})"));
  ASSERT_EQ(sizes.status, 200) << sizes.error();
  EXPECT_EQ(int_of(*db->table("menu_items").find(latte), "base_price"), 9000);
  EXPECT_EQ(int_of(sizes.body, "catalog_revision"), 2);
  EXPECT_EQ(db->table("item_sizes").find(MenuSeedIds::size("latte", "Large")), nullptr);

  // The one size sent is inactive, which would leave the item with no active size.
  EXPECT_EQ(
      call("PUT", "/menu-items/" + latte + "/sizes", obj(R"({"sizes":[{"label":"A","price":1,"is_active":false}]})"))
          .status,
      400);
  EXPECT_EQ(call("PUT", "/menu-items/" + latte + "/sizes",
                 obj(R"({"sizes":[{"label":"A","price":1},{"label":"A","price":2}]})"))
                .error(),
            "Bad request: Duplicate size label 'A' in request");

  // Small was created by the PUT above, so the test has no seeded id for it and finds it by its
  // label.
  const std::string small = text_of(*db->table("item_sizes").first_where([&](const Row& s) {
                              return text_of(s, "label") == std::optional<std::string>("Small");
                            }),
                                    "id")
                                .value();
  // The base is set on one size, so sizes_changed is 1 even though other items use the same base.
  const Reply base = call("PUT", "/menu-item-sizes/" + small + "/base",
                          obj(R"({"base_id":")" + MenuSeedIds::base("espresso") + "\"}"));
  ASSERT_EQ(base.status, 200) << base.error();
  EXPECT_EQ(int_of(base.body, "sizes_changed"), 1);
  EXPECT_EQ(call("PUT", "/menu-item-sizes/" + small + "/base", obj(R"({"base_id":"nope"})")).error(),
            "Bad request: Recipe base not found in this organization");
}

TEST_F(MenuDemo, SizeRecipesKeepGrossQuantitiesAndAttachmentsAreCheckedFirst) {
  const std::string milk = MenuSeedIds::ingredient("full_milk");
  // With a yield of 80 percent, more has to be bought than is used: 16 ml usable needs 16 / 0.8 =
  // 20 ml gross. The answer gives both figures.
  set_member(*db->table("org_ingredients").find(milk), "yield_pct", 80);
  const std::string size = MenuSeedIds::size("latte", "Regular");
  const std::string body = R"({"lines":[{"ingredient_id":")" + milk + R"(","quantity":16,"unit":"ml"}]})";
  // The same body is sent twice to show that the yield is applied once per write. Applying it
  // again to the stored gross amount would give 20 / 0.8 = 25 in the second round.
  for (int round = 0; round < 2; ++round) {
    const Reply put = call("PUT", "/menu-item-sizes/" + size + "/recipe", obj(body));
    ASSERT_EQ(put.status, 200) << put.error();
    const auto result = palvo::api::RecipeCostResult::from_json(put.body);
    EXPECT_EQ(result.recipe.at(0).quantity, "20.000");
    EXPECT_EQ(result.recipe.at(0).usable_quantity, "16.000");
  }
  const std::string dup = R"({"lines":[{"ingredient_id":")" + milk +
                          R"(","quantity":1,"unit":"ml"},{"ingredient_id":")" + milk +
                          R"(","quantity":2,"unit":"ml"}]})";
  EXPECT_EQ(call("PUT", "/menu-item-sizes/" + size + "/recipe", obj(dup)).error(),
            "Bad request: Duplicate ingredient in recipe");
  // A size recipe takes no zero quantity, while the recipe of a modifier option does.
  EXPECT_EQ(call("PUT", "/menu-item-sizes/" + size + "/recipe",
                 obj(R"({"lines":[{"ingredient_id":")" + milk + R"(","quantity":0,"unit":"ml"}]})"))
                .error(),
            "Bad request: Quantity must be more than 0");

  const std::string latte = MenuSeedIds::item("latte");
  const std::string extras = MenuSeedIds::group("extras");
  // The group is valid but the option is not part of it, so the request must be refused before any
  // attachment changes; the accepted request that follows still finds the old link.
  const Reply bad = call("PUT", "/menu-items/" + latte + "/modifier-groups",
                         obj(R"({"groups":[{"group_id":")" + extras + R"(","included_option_ids":["nope"]}]})"));
  EXPECT_EQ(bad.error(), "Bad request: included_option_ids must be options of the group");
  // Names extras alone, so the other group attached to latte is dropped and one remains.
  const Reply ok = call("PUT", "/menu-items/" + latte + "/modifier-groups",
                        obj(R"({"groups":[{"group_id":")" + extras + R"(","sort":0}]})"));
  ASSERT_EQ(ok.status, 200) << ok.error();
  const auto studio = palvo::api::StudioAggregate::from_json(ok.body);
  ASSERT_EQ(studio.modifier_groups.size(), 1u);
  EXPECT_EQ(studio.modifier_groups[0].attachment_id, MenuSeedIds::group_link("latte", "extras"));  // kept its id
}

}  // namespace
}  // namespace palvo::app::mock
