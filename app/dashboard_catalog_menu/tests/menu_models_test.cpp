// The menu screens' view-models with a scripted transport and a driven clock.
#include "items/categories_tab_model.h"
#include "items/category_dialog_model.h"
#include "items/item_dialog_model.h"
#include "items/items_tab_model.h"
#include "menu_harness.h"
#include "shared/menu_controls.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/picture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>

namespace palvo::app::menu {
namespace {

using testing::kError;
using testing::kSuccess;
using testing::MenuHarness;
using testing::NoticeRecorder;
using testing::server_error;

// Builds one category as the service's JSON. The id and name are pasted in unescaped, so neither
// may hold a quote or a backslash. The Arabic name is the plain name with " ع" after it, so "Cat
// a" is also "Cat a ع", which the edit test of the category dialog reads back.
std::string category(const std::string& id, int order, const std::string& name) {
  return R"({"created_at":"2026-01-01T00:00:00Z","display_order":)" + std::to_string(order) + R"(,"id":")" + id +
         R"(","is_active":true,"name":")" + name + R"(","name_translations":{"ar":")" + name +
         R"( ع"},"org_id":"o1","updated_at":"2026-01-01T00:00:00Z"})";
}
// Builds a category list from ids alone: the position becomes display_order and the name is "Cat "
// plus the id, so {"a", "b"} gives Cat a at 0 and Cat b at 1. The empty-state messages further
// down quote such a name.
std::string categories(std::initializer_list<const char*> ids) {
  std::string out = "[";
  int i = 0;
  // The comma operator runs ++i after the append, so category() gets the position before it moves
  // on, and the first entry goes without a leading comma.
  for (const char* id : ids) out += (i ? "," : "") + category(id, i, std::string("Cat ") + id), ++i;
  return out + "]";
}
// One row of the costing catalogue. The price argument changes base_price alone: the single sku
// row stays at price 4500 and cost 1000. Its label "one_size" is a marker that the tab turns into
// words.
std::string item(const std::string& id, const std::string& name, int64_t price = 4500) {
  return R"({"base_price":)" + std::to_string(price) +
         R"(,"created_at":"2026-01-01T00:00:00Z","description_translations":{},"id":")" + id +
         R"(","is_active":true,"name":")" + name + R"(","name_translations":{},"org_id":"o1",)" +
         R"("sku_costs":[{"cost":1000,"cost_missing":false,"item_name":"x","menu_item_id":")" + id +
         R"(","price":4500,"size_label":"one_size"}],"updated_at":"2026-01-01T00:00:00Z"})";
}
// Wraps rows in the service's page envelope. The total is what the service claims to have,
// independent of the rows given, so one row can stand for a list of several pages. The body says
// page 1 whichever page was asked for.
std::string page_of(const std::string& rows, int total = 1) {
  // The page count is rounded up for 24 a page: a total of 60 gives 83 / 24 = 3 pages, 1 gives 24
  // / 24 = 1 and 0 gives 23 / 24 = 0.
  return R"({"data":[)" + rows + R"(],"page":1,"per_page":24,"total":)" + std::to_string(total) + R"(,"total_pages":)" +
         std::to_string((total + 23) / 24) + "}";
}
// The item as its editor reads it, with its sizes and branch overrides. Both arguments are the
// inside of a JSON array: objects joined by commas, or nothing for an empty array. The id matters,
// because follow-up writes are addressed to it.
std::string studio(const std::string& id, const std::string& sizes, const std::string& branches = "") {
  return R"({"availability":{"branches":[)" + branches + R"(],"org_active":true},"catalog_revision":1,"id":")" + id +
         R"(","is_active":true,"modifier_groups":[],"name":"Copy","name_translations":{},"options":[],)" +
         R"("org_id":"o1","recipe_steps":[],"sizes":[)" + sizes + "]}";
}
// One size for studio(). Recipe and override writes go to the id, while the label is how the item
// dialog finds the id for a size typed in the form.
std::string size(const std::string& id, const std::string& label) {
  return R"({"cost_incomplete":false,"id":")" + id + R"(","is_active":true,"label":")" + label +
         R"(","price":4500,"recipe":[],"sort":0})";
}
// The answer to creating or changing an item. The steps after a create take "new1" from here for
// their paths. Its name differs from the ones typed in the tests, so a request carrying "Latte"
// must have taken it from the form.
constexpr const char* kItemFull =
    R"({"base_price":0,"created_at":"2026-01-01T00:00:00Z","description_translations":{},"id":"new1",)"
    R"("is_active":true,"name":"Cortadito","name_translations":{},"org_id":"o1","updated_at":"2026-01-01T00:00:00Z"})";
// A stand-alone answer to an override write. Its ids match no size in the tests, which check the
// requests sent and not this body.
constexpr const char* kOverride = R"({"id":"p","scope":"branch","target_id":"s","target_type":"menu_item_size"})";

template <typename M>
std::unique_ptr<M> make(MenuHarness& h, const char* branch = "") {
  // Org and branch are set before attach, because attach starts the first reads with them. Script
  // the answers to those reads before calling make(): a read with no answer is held in the
  // transport's pending list and the model goes on loading.
  auto m = std::make_unique<M>();
  m->setOrgId("o1");
  m->setBranchId(branch);
  m->attach(h.c);
  // Runs the work waiting on the driven clock, so answers scripted beforehand have reached the
  // model when it is returned.
  h.settle();
  return m;
}

// Takes the text, argument 1 of noticed(), in the order reported. The kind is argument 0 and is
// dropped, so a test that must tell success from error reads the spy itself.
std::vector<QString> toasts_of(const QSignalSpy& spy) {
  std::vector<QString> out;
  for (const auto& call : spy) out.push_back(call.at(1).toString());
  return out;
}

// ---- Categories ---------------------------------------------------------------------------------

TEST(CategoriesTab, LoadingThenRowsInTheServiceOrder) {
  MenuHarness h;
  // Put together by hand and not with make(), so that the status can be checked right after
  // attach, before the clock has run anything.
  auto m = std::make_unique<CategoriesTabModel>();
  m->setOrgId("o1");
  m->setBranchId("");
  m->attach(h.c);
  EXPECT_EQ(m->status(), ViewModel::Status::Loading);
  ASSERT_EQ(h.t->pending.size(), 1u);
  // With nothing scripted the read was held, and the test plays the service by completing it. The
  // rows are checked after the clock has run what this sets off.
  h.t->pending[0].complete(ApiResponse{200, {}, categories({"a", "b"})});
  h.settle();
  EXPECT_EQ(m->status(), ViewModel::Status::Ready);
  EXPECT_EQ(m->rows()->count(), 2);
  EXPECT_TRUE(m->canReorder());
}

TEST(CategoriesTab, FirstLoadFailureShowsErrorAndRetryReads) {
  MenuHarness h;
  h.t->refuse_on("/categories", server_error());
  h.t->refuse_on("/categories", server_error());  // the one automatic retry
  auto m = make<CategoriesTabModel>(h);
  // The automatic retry waits on the driven clock. Moving it on by a second lets the retry go out
  // and take the second refusal, after which the error is shown.
  h.clock.advance(1000);
  EXPECT_EQ(m->status(), ViewModel::Status::Error);
  EXPECT_EQ(m->errorText(), "Boom");
  h.t->answer_on("/categories", 200, "[]");
  m->retry();
  h.settle();
  EXPECT_EQ(m->status(), ViewModel::Status::Ready);
  EXPECT_TRUE(m->empty());
  // The harness grants every menu right here, so it is the empty list that rules reordering out.
  EXPECT_FALSE(m->canReorder());
}

// The cards are searched (name or shown name) and paged 24 at a time; the
// reorder list holds every category whatever the search.
TEST(CategoriesTab, SearchAndPagesOf24WhileReorderShowsAll) {
  MenuHarness h;
  std::string list = "[";
  // The ids c0 to c29 follow the display order, so the second page must begin at c24 and hold 30 -
  // 24 = 6 cards.
  for (int i = 0; i < 30; ++i) list += (i ? "," : "") + category("c" + std::to_string(i), i, "Cat " + std::to_string(i));
  h.t->answer_on("/categories", 200, list + "]");
  auto m = make<CategoriesTabModel>(h);
  EXPECT_EQ(m->rows()->count(), 24);
  EXPECT_EQ(m->pageCount(), 2);
  // The model counts its pages from 0, so this is the second and last one.
  m->setPage(1);
  EXPECT_EQ(m->rows()->count(), 6);
  EXPECT_EQ(m->rows()->get(0).value("id").toString(), "c24");
  // The leading space is dropped before matching; kept, it would match none of these names, as
  // "Cat 2" has no space in front. The shorter result also has to bring the page back from 1 to 0,
  // since one page is left.
  m->setSearch(" cat 2");  // back to the first page
  EXPECT_EQ(m->page(), 0);
  EXPECT_EQ(m->rows()->count(), 11);  // Cat 2 and Cat 20 to Cat 29
  EXPECT_EQ(m->pageCount(), 1);
  m->setSearch("CAT 29");  // whatever the case
  EXPECT_EQ(m->rows()->count(), 1);
  m->setSearch("nothing like it");
  EXPECT_TRUE(m->empty());
  // Reordering needs the whole list, because the write carries the ids of the full order and not
  // just the one moved.
  m->setReordering(true);
  EXPECT_EQ(m->rows()->count(), 30);
  // The search text outlives the reordering, so leaving that mode brings back the empty result and
  // not the 30 cards.
  m->setReordering(false);
  EXPECT_TRUE(m->empty());
}

// Overlapping reorders used to race; now one is in flight and the latest order follows it.
TEST(CategoriesTab, ReorderSendsOneRequestAtATimeAndTheLatestOrderLast) {
  MenuHarness h;
  h.t->answer_on("/categories", 200, categories({"a", "b", "c"}));
  auto m = make<CategoriesTabModel>(h);
  h.serve("/categories", categories({"b", "c", "a"}), 1);  // the reload after the first write
  QSignalSpy toasts(h.notices.get(), &NoticeRecorder::noticed);
  m->move(0, 2);  // b c a
  m->move(0, 1);  // c b a: waits for the first
  m->move(5, 0);  // outside: ignored
  ASSERT_EQ(h.t->pending.size(), 1u);
  EXPECT_TRUE(m->committing());
  // The rows show the newest order at once, though the request for it has not gone out yet.
  EXPECT_EQ(m->rows()->get(0).value("id").toString(), "c");
  // The answer to the first write still has b in front, which is older than what the user sees by
  // now. It releases the waiting order and must not put the rows back.
  h.t->pending[0].complete(ApiResponse{200, {}, categories({"b", "c", "a"})});
  h.settle();
  // A completed request keeps its place in pending, so the second write is found at index 1.
  ASSERT_EQ(h.t->pending.size(), 2u);
  EXPECT_EQ(m->rows()->get(0).value("id").toString(), "c");  // the reload does not replace the user's order
  const auto sent = h.writes();
  // The body is the order as it stood when the move was made: a b c with the first taken to place
  // 2 is b c a. The second move starts from that result and gives c b a.
  EXPECT_EQ(sent[0], R"(PUT /categories/order {"ordered_ids":["b","c","a"],"org_id":"o1"})");
  EXPECT_EQ(sent[1], R"(PUT /categories/order {"ordered_ids":["c","b","a"],"org_id":"o1"})");
  // No success is reported between the two writes, since an order is still on its way.
  EXPECT_TRUE(toasts.isEmpty());
  // Scripted before the write is completed, because the reload that follows the write asks for it
  // at once.
  h.t->answer_on("/categories", 200, categories({"c", "b", "a"}));
  h.t->pending[1].complete(ApiResponse{200, {}, categories({"c", "b", "a"})});
  h.settle();
  EXPECT_FALSE(m->committing());
  // Two moves that were sent as one run end in a single notice.
  EXPECT_EQ(toasts_of(toasts), (std::vector<QString>{"Saved changes"}));
  EXPECT_EQ(m->rows()->get(0).value("id").toString(), "c");
}

TEST(CategoriesTab, RefusedReorderRestoresTheServiceOrder) {
  MenuHarness h;
  h.t->answer_on("/categories", 200, categories({"a", "b"}));
  auto m = make<CategoriesTabModel>(h);
  QSignalSpy toasts(h.notices.get(), &NoticeRecorder::noticed);
  // A refusal without a path goes to the next request that finds no answer of its own, here the
  // order write.
  h.t->refuse(ApiException(409, std::string("conflict"), "Order changed"));
  m->move(1, 0);
  h.settle();
  // The move had put b first on screen; the refusal takes that back to the order last read,
  // without asking the service again.
  EXPECT_EQ(m->rows()->get(0).value("id").toString(), "a");
  EXPECT_EQ(toasts_of(toasts), (std::vector<QString>{"Order changed"}));
  // A refused write has changed nothing at the service, so other screens have no reason to reload.
  EXPECT_TRUE(h.invalidations.empty());
}

TEST(CategoriesTab, WritesNeedTheirCapabilities) {
  MenuHarness h({"menu.categories.read"});
  h.t->answer_on("/categories", 200, categories({"a", "b"}));
  auto m = make<CategoriesTabModel>(h);
  m->move(0, 1);
  m->commit("a", "is_active", false);
  m->remove("a");
  // The one request is the first read of the list. The three writes are stopped in the model,
  // before the transport, and not left for the service to refuse.
  EXPECT_EQ(h.t->sent.size(), 1u);
  // There are two rows to reorder, so it is the missing right that decides here.
  EXPECT_FALSE(m->canReorder());
  EXPECT_FALSE(m->caps()->canEditCategories());
}

TEST(CategoriesTab, InlineEditSendsTheOneKeyAndInvalidates) {
  MenuHarness h;
  h.t->answer_on("/categories", 200, categories({"a"}));
  auto m = make<CategoriesTabModel>(h);
  // This answer names no path, so it must be queued after make(), or a read made on attach could
  // take it in place of the PATCH.
  h.t->answer(200, category("a", 0, "x"));
  m->commit("a", "is_active", false);
  h.settle();
  EXPECT_EQ(h.writes().back(), R"(PATCH /categories/a {"is_active":false})");
  ASSERT_FALSE(h.invalidations.empty());
  // The change is announced under the catalogue's prefixes, so whatever reads the catalogue
  // through the cache can reload, not just this tab.
  EXPECT_EQ(h.invalidations.back(), MenuInvalidator::catalog_prefixes());
}

// ---- Items ------------------------------------------------------------------------------------------

TEST(ItemsTab, QueryFollowsTheFiltersAndTheRecipePermission) {
  // Without recipes.read the recipe filter may be set in the model but must stay out of the query.
  MenuHarness h({"menu.items.read"});
  // Three catalogue answers for three different queries: the first page unfiltered, then with the
  // search, then with the category as well.
  for (int i = 0; i < 3; ++i) h.t->answer_on("/costing/catalog", 200, page_of(item("m1", "Latte")));
  h.t->answer_on("/categories", 200, "[]");
  auto m = make<ItemsTabModel>(h);
  EXPECT_EQ(m->rows()->count(), 1);
  m->setRecipe("has");  // no recipes.read: not sent
  m->setSearch("  lat ");
  // The clock has to run between the two filters, so that the search goes out as a query of its
  // own before the category is added.
  h.settle();
  m->setCategory("c1");
  h.settle();
  std::vector<std::string> reads;
  for (const auto& line : h.sent()) {
    if (line.rfind("GET /costing/catalog", 0) == 0) reads.push_back(line);
  }
  // Filters that are not set leave no empty parameter behind.
  EXPECT_EQ(reads.front(), "GET /costing/catalog?org_id=o1&page=1&per_page=24");
  // The search goes out trimmed, "  lat " as "lat". The service counts pages from 1 while the
  // model counts from 0, so page=1 here and page() == 0 below mean the same page.
  EXPECT_EQ(reads.back(), "GET /costing/catalog?org_id=o1&category_id=c1&search=lat&page=1&per_page=24");
  EXPECT_EQ(m->page(), 0);
}

// Intent on a filter's option reads ahead the first page that choosing it
// shows, the other values kept; the recipe choice only with the recipe right.
TEST(ItemsTab, AFilterOptionsIntentReadsItsFirstPageAhead) {
  for (const bool recipes : {true, false}) {
    SCOPED_TRACE(recipes ? "with recipes.read" : "without recipes.read");
    MenuHarness h(recipes ? testing::kAllMenuCaps : std::vector<std::string>{"menu.items.read"});
    // A total of 60 makes three pages of 24, so page 2, counted from 0, exists and can be open
    // while the reads ahead ask for the first page.
    for (int i = 0; i < 8; ++i) h.t->answer_on("/costing/catalog", 200, page_of(item("m1", "Latte"), 60));
    h.t->answer_on("/categories", 200, "[]");
    auto m = make<ItemsTabModel>(h);
    m->setSearch("lat");
    h.settle();
    m->setPage(2);
    h.settle();
    // Keeps overwriting, so it ends with the latest catalogue read; reads of categories and the
    // rest are passed over.
    const auto last_read = [&] {
      std::string out;
      for (const auto& line : h.sent())
        if (line.rfind("GET /costing/catalog", 0) == 0) out = line;
      return out;
    };
    m->warmCategory("c2");
    h.settle();
    // The read ahead keeps the search but asks for page=1 though page 2 is open, because choosing
    // a category starts from the first page.
    EXPECT_EQ(last_read(), "GET /costing/catalog?org_id=o1&category_id=c2&search=lat&page=1&per_page=24");
    m->warmRecipe("missing");
    h.settle();
    if (recipes) {
      // The value "missing" becomes has_recipe=false. The category c2 is absent because it was
      // read ahead and not chosen.
      EXPECT_EQ(last_read(), "GET /costing/catalog?org_id=o1&search=lat&page=1&per_page=24&has_recipe=false");
    } else {
      // The first page without a recipe filter was read already, so nothing goes out.
      for (const auto& line : h.sent()) EXPECT_EQ(line.find("has_recipe"), std::string::npos) << line;
    }
    EXPECT_EQ(m->page(), 2) << "a read ahead changes nothing shown";
  }
}

// The cost footer lists every size in the service's order; its fix link opens
// the recipes page on that item.
TEST(ItemsTab, CostFooterHasEverySizeAndItsFixOpensTheRecipes) {
  MenuHarness h;
  // The Large size comes without a cost key and with cost_missing set, as for a size whose
  // ingredients have no known cost.
  const std::string two_sizes =
      R"({"base_price":4500,"created_at":"2026-01-01T00:00:00Z","description_translations":{},"id":"m1",)"
      R"("is_active":true,"name":"Latte","name_translations":{},"org_id":"o1","sku_costs":[)"
      R"({"cost":1000,"cost_missing":false,"item_name":"Latte","menu_item_id":"m1","price":4500,"size_label":"Small"},)"
      R"({"cost_missing":true,"item_name":"Latte","menu_item_id":"m1","price":5500,"size_label":"Large"}],)"
      R"("updated_at":"2026-01-01T00:00:00Z"})";
  h.t->answer_on("/costing/catalog", 200, page_of(two_sizes + "," + item("m2", "Tea")));
  auto m = make<ItemsTabModel>(h);
  ASSERT_EQ(m->rows()->count(), 2);
  const QVariantList skus = m->rows()->get(0)["skus"].toList();
  ASSERT_EQ(skus.size(), 2);
  EXPECT_EQ(skus[0].toMap()["label"].toString(), "Small");
  EXPECT_EQ(skus[0].toMap()["cost"].toLongLong(), 1000);
  EXPECT_EQ(skus[1].toMap()["label"].toString(), "Large");
  // An unknown cost stays an invalid value and does not become 0, which would read as a size that
  // costs nothing.
  EXPECT_FALSE(skus[1].toMap()["cost"].isValid());
  EXPECT_TRUE(skus[1].toMap()["costMissing"].toBool());
  EXPECT_EQ(skus[1].toMap()["price"].toLongLong(), 5500);
  const QVariantList one = m->rows()->get(1)["skus"].toList();
  ASSERT_EQ(one.size(), 1);
  // The marker "one_size" is replaced by the translated words, whereas names such as Small and
  // Large are shown as they are.
  EXPECT_EQ(one[0].toMap()["label"].toString(), "One size");

  std::vector<std::string> went;
  // Its address is the token that sets and later clears the navigator; its value plays no part.
  int owner = 0;
  h.c->notifier(routerLocationProvider).set_navigator(&owner, [&went](const std::string& l) { went.push_back(l); });
  // The fix link lands where the item's recipes are written: its editor.
  m->openCostFix("m1");
  // With no item id there is nowhere to go, so the list below holds one location and not two.
  m->openCostFix("");
  EXPECT_EQ(went, (std::vector<std::string>{"/menu/items/m1"}));
  // The callback holds a reference to went, which is destroyed before the harness and its
  // container, so it is taken out first.
  h.c->notifier(routerLocationProvider).clear_navigator(&owner);
}

// A card's editor: the studio for an item, the combo editor for a combo; the
// list is noted so the editor's back action returns to it.
TEST(ItemsTab, TheEditorOfACardAndWhereItsBackActionGoes) {
  MenuHarness h;
  h.c->override_value(preferencesProvider,
                      std::shared_ptr<PreferencesGateway>(std::make_shared<app::testing::MemoryPreferences>()));
  std::string combo = item("k1", "Breakfast Box");
  // Position 1 is just after the opening brace, so the kind becomes the first key. The other row
  // has no kind at all and is treated as a plain item.
  combo.insert(1, R"("kind":"combo",)");
  h.t->answer_on("/costing/catalog", 200, page_of(item("m1", "Latte") + "," + combo, 2));
  auto m = make<ItemsTabModel>(h);
  ASSERT_EQ(m->rows()->count(), 2);
  EXPECT_EQ(m->editor_location("m1"), "/menu/items/m1");
  EXPECT_EQ(m->editor_location("k1"), "/menu/combos/k1");

  std::vector<std::string> went;
  int owner = 0;
  // The current location must be the list before an editor opens, because that is what gets noted
  // as the place to go back to.
  h.c->notifier(routerLocationProvider).set("/menu/items");
  h.c->notifier(routerLocationProvider).set_navigator(&owner, [&went](const std::string& l) { went.push_back(l); });
  m->openEditor("k1");
  m->openEditor("m1");
  EXPECT_EQ(went, (std::vector<std::string>{"/menu/combos/k1", "/menu/items/m1"}));
  // The "/" is the fallback for when nothing was noted, so getting the list proves that openEditor
  // noted it.
  EXPECT_EQ(dash_back_target(*h.c, "/menu/items/m1", "/"), "/menu/items");
  h.c->notifier(routerLocationProvider).clear_navigator(&owner);
}

// Intent on the new item button reads what the item dialog opens with, once.
TEST(ItemsTab, TheNewItemIntentWarmsTheDialogsReads) {
  MenuHarness h;
  h.serve("/costing/catalog", page_of(item("m1", "Latte")));
  h.serve("/categories", "[]");
  h.serve("/addon-items", "[]");
  auto m = make<ItemsTabModel>(h);
  h.serve("/modifier-groups", "[]");
  // The tab's own reads are counted up to here, so that just the requests made by warmDialog are
  // compared.
  const size_t before = h.t->sent.size();
  h.t->answer_on("/inventory/orgs/o1/catalog", 200, "[]");
  m->warmDialog();
  h.settle();
  std::vector<std::string> paths;
  for (size_t i = before; i < h.t->sent.size(); ++i) paths.push_back(h.t->sent[i].path);
  // The reads go out side by side and their order is no rule, so both lists are compared sorted.
  std::sort(paths.begin(), paths.end());
  ASSERT_EQ(paths.size(), 2u) << "categories and add-ons are already read by the tab";
  EXPECT_EQ(paths, (std::vector<std::string>{"/inventory/orgs/o1/catalog", "/modifier-groups"}));
  const size_t after = h.t->sent.size();
  // The second intent finds its reads in the cache. Had it asked again, the count of requests
  // would have grown even without an answer to give.
  m->warmDialog();
  h.settle();
  EXPECT_EQ(h.t->sent.size(), after);
}

TEST(ItemsTab, EmptyAndErrorWithRetry) {
  MenuHarness h;
  h.t->refuse_on("/costing/catalog", server_error("Down"));
  h.t->refuse_on("/costing/catalog", server_error("Down"));
  auto m = make<ItemsTabModel>(h);
  h.clock.advance(1000);
  EXPECT_EQ(m->status(), ViewModel::Status::Error);
  EXPECT_EQ(m->errorText(), "Down");
  // A page with no rows and a total of 0 is a good answer: the tab is Ready and empty, not in
  // error.
  h.t->answer_on("/costing/catalog", 200, page_of("", 0));
  m->retry();
  h.settle();
  EXPECT_EQ(m->status(), ViewModel::Status::Ready);
  EXPECT_TRUE(m->empty());
}

// A remembered search and category that leave nothing say so, with the
// search and the category named, and offer to show the whole menu again;
// only a menu with nothing in it reads as one still to make.
TEST(ItemsTab, ARememberedSearchThatFindsNothingSaysSo) {
  // One row for each way to arrive at an empty list: category and search, search alone, category
  // alone, and no filter at all.
  const struct {
    MemoValues stored;
    bool narrowed;
    const char* message;
  } cases[] = {
      {{{"category", std::string("c2")}, {"itemsSearch", std::string("old latte")}}, true,
       "Nothing in \u2068Cat c2\u2069 matches \u201c\u2068old latte\u2069\u201d."},
      {{{"itemsSearch", std::string("old latte")}}, true, "Nothing on the menu matches \u201c\u2068old latte\u2069\u201d."},
      {{{"category", std::string("c2")}}, true, "Nothing in \u2068Cat c2\u2069 matches these filters."},
      {{}, false, ""},
  };
  for (const auto& c : cases) {
    MenuHarness h;
    ScopeNow scope{.branch_id = std::nullopt, .org_id = std::string("o1")};
    auto memory = std::make_shared<DashListMemory>([&] { return scope; });
    // The memory is replaced, and below it is filled, before the model attaches, since the model
    // takes up the remembered filters from the start.
    h.c->override_value(dashListMemoryProvider, memory);
    // More than one answer, because clearing the filters leads to a new query after the first.
    for (int i = 0; i < 4; ++i) h.t->answer_on("/costing/catalog", 200, page_of("", 0));
    h.t->answer_on("/categories", 200, categories({"c1", "c2"}));
    memory->remember(ItemsTabModel::kMemoryKey, c.stored);
    auto items = make<ItemsTabModel>(h);
    h.settle();
    ASSERT_TRUE(items->empty());
    const QVariantMap state = items->emptyState();
    EXPECT_EQ(state.value("narrowed").toBool(), c.narrowed) << c.message;
    // The list is empty in all four cases, so the title depends on whether a filter is set and not
    // on the rows.
    EXPECT_EQ(state.value("title").toString(), c.narrowed ? "No items match" : "No menu items yet");
    EXPECT_EQ(state.value("message").toString().toStdString(), c.message);
    if (!c.narrowed) continue;
    // Clears the search and the category together; with one left the list would still count as
    // narrowed.
    items->clearNarrowing();
    h.settle();
    EXPECT_TRUE(items->search().isEmpty());
    EXPECT_TRUE(items->category().isEmpty());
    EXPECT_FALSE(items->emptyState().value("narrowed").toBool());
  }
}

TEST(ItemsTab, AFilterOnADeletedCategoryIsDropped) {
  MenuHarness h;
  for (int i = 0; i < 4; ++i) h.t->answer_on("/costing/catalog", 200, page_of(item("m1", "Latte")));
  h.t->answer_on("/categories", 200, categories({"c1", "c2"}));
  auto m = make<ItemsTabModel>(h);
  m->setCategory("c2");
  m->setPage(2);
  h.settle();
  h.t->answer_on("/categories", 200, categories({"c1"}));
  // Makes the category list be read again for this org, as happens after a change elsewhere. The
  // new answer lacks c2, which is the category the tab filters by.
  h.c->invalidate(menuCategoriesProvider, "o1");
  h.settle();
  EXPECT_EQ(m->category(), "");
  EXPECT_EQ(m->page(), 0);
  // Comparing the keys covers the whole query at once, so a filter left behind in any of its
  // fields would show.
  EXPECT_EQ(m->query().key(), CatalogQuery{.org_id = "o1"}.key());  // the first page again, unfiltered
  EXPECT_EQ(m->rows()->count(), 1);
}

TEST(ItemsTab, DuplicateMakesAnInactiveCopy) {
  MenuHarness h;
  h.t->answer_on("/costing/catalog", 200, page_of(item("m1", "Latte")));
  auto m = make<ItemsTabModel>(h);
  QSignalSpy toasts(h.notices.get(), &NoticeRecorder::noticed);
  // The two answers are taken in order: the copy made by the service, then the change that
  // switches it off. The second request must go to m2, the id in the first answer, and not to m1.
  h.t->answer(200, studio("m2", ""));
  h.t->answer(200, item("m2", "Latte (Copy)"));
  m->duplicate("m1");
  h.settle();
  const auto sent = h.writes();
  // This request has no body, so sent() ends the line after the path.
  EXPECT_EQ(sent[sent.size() - 2], "POST /menu-items/m1/duplicate");
  EXPECT_EQ(sent.back(), R"(PATCH /menu-items/m2 {"is_active":false})");
  EXPECT_EQ(toasts_of(toasts), (std::vector<QString>{"Duplicated Latte"}));
  // Two writes, one announcement: it comes when the whole duplicate is done, so lists do not
  // reload half-way and show the copy as active.
  EXPECT_EQ(h.invalidations.size(), 1u);
}

// A copy that exists but could not be switched off is shown and reported, not hidden.
TEST(ItemsTab, DuplicateFailingAfterTheCopyInvalidatesAndSaysSo) {
  MenuHarness h;
  h.t->answer_on("/costing/catalog", 200, page_of(item("m1", "Latte")));
  auto m = make<ItemsTabModel>(h);
  QSignalSpy toasts(h.notices.get(), &NoticeRecorder::noticed);
  h.t->answer(200, studio("m2", ""));
  // The copy is made and then the switch-off is refused, which leaves an active copy at the
  // service.
  h.t->refuse(server_error("Nope"));
  m->duplicate("m1");
  h.settle();
  ASSERT_EQ(h.invalidations.size(), 1u);
  ASSERT_EQ(toasts.size(), 1);
  EXPECT_EQ(toasts[0].at(0).toInt(), kError);
  EXPECT_EQ(toasts[0].at(1).toString(), "The copy of Latte was made but is still active: Nope");

  // This time the duplicate itself is refused, so the count of invalidations has to stay at 1.
  h.t->refuse(server_error("No copy"));
  m->duplicate("m1");
  h.settle();
  EXPECT_EQ(h.invalidations.size(), 1u);  // nothing was made: nothing to reload
}

TEST(ItemsTab, BranchSwitchWritesEachSizeAndKeepsBranchPrices) {
  MenuHarness h;
  h.t->answer_on("/costing/catalog", 200, page_of(item("m1", "Latte")));
  h.t->answer_on("/branch-menu-overrides", 200, "[]");
  // The tab has a branch here, which is what makes the availability switch appear. With no
  // overrides for it, the item counts as available.
  auto m = make<ItemsTabModel>(h, "b1");
  EXPECT_TRUE(m->showsBranchSwitch());
  EXPECT_TRUE(m->rows()->get(0).value("available").toBool());
  // Branch b1 has its own price for s2. The b9 entry for s1 is a decoy: another branch's override
  // must not find its way into what is written for b1.
  const std::string priced = R"({"branch_id":"b1","channels":[],"sizes":[{"price":1500,"size_id":"s2"}]},)"
                             R"({"branch_id":"b9","channels":[],"sizes":[{"is_available":false,"size_id":"s1"}]})";
  // The switch reads the item's sizes and overrides first and then writes size by size, so the
  // studio answer comes before the override answers.
  h.t->answer(200, studio("m1", size("s1", "S") + "," + size("s2", "L"), priced));
  h.t->answer(200, kOverride);
  h.t->answer(200, kOverride);
  m->setAvailable("m1", false);
  h.settle();
  auto sent = h.writes();
  // Size s1 has no branch price, so its override carries the availability and a null price.
  EXPECT_EQ(sent[sent.size() - 2],
            R"(PUT /menu-price-overrides {"branch_id":"b1","is_available":false,"price":null,"scope":"branch",)"
            R"("target_id":"s1","target_type":"menu_item_size"})");
  // The write carries price and availability together, so the 1500 the branch already had is sent
  // along; a null here would say that the branch has no price of its own.
  EXPECT_EQ(sent.back(),
            R"(PUT /menu-price-overrides {"branch_id":"b1","is_available":false,"price":1500,"scope":"branch",)"
            R"("target_id":"s2","target_type":"menu_item_size"})");

  // On again: the priced size keeps its price, the other override goes.
  const std::string off = R"({"branch_id":"b1","channels":[],"sizes":[{"is_available":false,"size_id":"s1"},)"
                          R"({"is_available":false,"price":1500,"size_id":"s2"}]})";
  h.t->answer(200, studio("m1", size("s1", "S") + "," + size("s2", "L"), off));
  // The first write is a DELETE, which is answered with 204 and an empty body.
  h.t->answer(204, "");
  h.t->answer(200, kOverride);
  m->setAvailable("m1", true);
  h.settle();
  sent = h.writes();
  // For s1 the override held nothing but the switched-off state, so nothing is left to keep and it
  // is removed.
  EXPECT_EQ(
      sent[sent.size() - 2],
      R"(DELETE /menu-price-overrides {"branch_id":"b1","scope":"branch","target_id":"s1","target_type":"menu_item_size"})");
  // Size s2 still has a price to keep, so its override stays. Availability goes out as null and
  // not as true, which drops the branch's own setting.
  EXPECT_EQ(sent.back(),
            R"(PUT /menu-price-overrides {"branch_id":"b1","is_available":null,"price":1500,"scope":"branch",)"
            R"("target_id":"s2","target_type":"menu_item_size"})");
}

// A change that fails half-way still reloads what it changed.
TEST(ItemsTab, BranchSwitchFailingHalfWayInvalidates) {
  MenuHarness h;
  h.t->answer_on("/costing/catalog", 200, page_of(item("m1", "Latte")));
  h.t->answer_on("/branch-menu-overrides", 200, "[]");
  auto m = make<ItemsTabModel>(h, "b1");
  QSignalSpy toasts(h.notices.get(), &NoticeRecorder::noticed);
  h.t->answer(200, studio("m1", size("s1", "S") + "," + size("s2", "M") + "," + size("s3", "L")));
  h.t->answer(200, kOverride);
  // The second of three writes is refused, after the first has already changed the service.
  h.t->refuse(server_error("Second failed"));
  m->setAvailable("m1", false);
  h.settle();
  // The refused write counts as sent, so two lines mean one done, one refused and the third not
  // tried.
  EXPECT_EQ(h.writes().size(), 2u);  // the third size untouched
  EXPECT_EQ(h.invalidations.size(), 1u);
  EXPECT_EQ(toasts_of(toasts), (std::vector<QString>{"Second failed"}));
  // The row's switch must be freed after a failure too, or it could not be tried again.
  EXPECT_FALSE(m->rows()->get(0).value("switchBusy").toBool());

  // This refusal hits the read of the sizes, before the first write, so no invalidation is added.
  h.t->refuse(server_error("No studio"));
  m->setAvailable("m1", false);
  h.settle();
  EXPECT_EQ(h.invalidations.size(), 1u);  // nothing written: nothing to reload
}

// ---- Item dialog --------------------------------------------------------------------------------

std::unique_ptr<ItemDialogModel> dialog(MenuHarness& h) {
  // Opens an item dialog with its lists in place: one category, three add-ons and two modifier
  // groups. Oat and Shot have a group for their type, but the syrup Vanilla has none, which the
  // save test relies on.
  h.t->answer_on("/categories", 200, categories({"c1"}));
  h.t->answer_on(
      "/addon-items", 200,
      R"([{"addon_type":"milk_type","created_at":"2026-01-01","default_price":0,"id":"oat","is_active":true,)"
      R"("name":"Oat","name_translations":{},"org_id":"o1","updated_at":"2026-01-01"},)"
      R"({"addon_type":"extra","created_at":"2026-01-01","default_price":0,"id":"shot","is_active":true,)"
      R"("name":"Shot","name_translations":{},"org_id":"o1","updated_at":"2026-01-01"},)"
      R"({"addon_type":"syrup","created_at":"2026-01-01","default_price":0,"id":"van","is_active":true,)"
      R"("name":"Vanilla","name_translations":{},"org_id":"o1","updated_at":"2026-01-01"}])");
  // The legacy_addon_type ties an add-on to its group: milk_type leads from oat to g-milk, extra
  // from shot to g-extra.
  h.t->answer_on(
      "/modifier-groups", 200,
      R"([{"effect":"swaps","id":"g-milk","is_active":true,"is_required":false,"legacy_addon_type":"milk_type",)"
      R"("min_selections":0,"name":"Milk","name_translations":{},"options":[],"org_id":"o1",)"
      R"("selection_type":"single","sort":0},)"
      R"({"effect":"adds","id":"g-extra","is_active":true,"is_required":false,"legacy_addon_type":"extra",)"
      R"("min_selections":0,"name":"Extras","name_translations":{},"options":[],"org_id":"o1",)"
      R"("selection_type":"multi","sort":1}])");
  return make<ItemDialogModel>(h);
}

TEST(ItemDialog, ValidationShowsEveryErrorAndSendsNothing) {
  MenuHarness h;
  auto d = dialog(h);
  // The count is taken after the dialog's own reads, so any growth by the end would be a request
  // sent by a refused save.
  const size_t reads = h.t->sent.size();
  d->addSize();  // the lone price becomes an unnamed size
  d->save();
  // Field errors are translation keys for the form to put into words, unlike the notices, which
  // arrive already translated.
  EXPECT_EQ(d->nameError(), "common.requiredField");
  EXPECT_EQ(d->categoryError(), "common.requiredField");
  ASSERT_EQ(d->size_rows().size(), 2u);
  EXPECT_EQ(d->size_rows()[0].label_error, "common.requiredField");
  EXPECT_EQ(d->size_rows()[1].label_error, "common.requiredField");
  d->setName("Latte");
  d->setCategoryId("c1");
  // Rows are addressed by their key and not by position or label; both labels are still empty at
  // this point.
  d->setSizeLabel(d->size_rows()[0].key, "S");
  d->setSizeLabel(d->size_rows()[1].key, "L");
  // Prices are kept in hundredths in 64 bits. The largest such number is 9223372036854775807, or
  // 92233720368547758.07, so this one is too large by a single piastre.
  d->setSizePrice(d->size_rows()[1].key, "92233720368547758.08");  // beyond piastres
  d->save();
  EXPECT_EQ(d->size_rows()[1].price_error, "menu.priceTooLarge");
  EXPECT_EQ(h.t->sent.size(), reads);
}

TEST(ItemDialog, SaveRunsTheStepsInOrder) {
  MenuHarness h;
  auto d = dialog(h);
  QSignalSpy saved(d.get(), &ItemDialogModel::saved);
  d->setName("Latte");
  d->setNameAr("لاتيه");
  d->setCategoryId("c1");
  d->addSize();
  d->setSizeLabel(d->size_rows()[0].key, "S");
  d->setSizePrice(d->size_rows()[0].key, "12.5");
  d->setSizeLabel(d->size_rows()[1].key, "L");
  // The second size is the cheaper one, so the base price has to be 1000, the lower of 1250 and
  // 1000, and not the price of the first row.
  d->setSizePrice(d->size_rows()[1].key, "10");
  // The row for "XL" belongs to no size in the form and must be left out of the recipes.
  d->setRecipeRows({QVariantMap{{"sizeLabel", "S"}, {"ingredientId", "milk"}, {"unit", "ml"}, {"quantity", 150}},
                    QVariantMap{{"sizeLabel", "XL"}, {"ingredientId", "milk"}, {"unit", "ml"}, {"quantity", 1}}});
  d->toggleAddon("van");  // a type without a group: not attached, keeps its place
  d->toggleAddon("oat");
  d->toggleAddon("shot");
  // The quote, carriage return and line feed must go from the file name, as they would break the
  // header of a multipart form; "latte.PNG" remains. The length 12 is the PNG signature of 8 bytes
  // and four more.
  EXPECT_TRUE(d->setImage("la\"tte\r\n.PNG", std::string("\x89PNG\r\n\x1a\n....", 12)));
  d->setActive(false);
  // The answers carry no paths, so their order is the order of the steps: create, sizes, two
  // recipes, picture, add-on groups and the Active switch.
  h.t->answer(201, kItemFull);
  // The ids s1 and s2 become known with this answer, so recipes cannot be sent before the sizes
  // are saved.
  h.t->answer(200, studio("new1", size("s1", "S") + "," + size("s2", "L")));
  h.t->answer(200, R"({"catalog_revision":2,"cost_incomplete":false,"recipe":[],"size_id":"s1"})");
  h.t->answer(200, R"({"catalog_revision":3,"cost_incomplete":false,"recipe":[],"size_id":"s2"})");
  h.t->answer(200, R"({"asset_job_id":"j1","status":"processing"})");
  h.t->answer(200, studio("new1", ""));
  h.t->answer(200, kItemFull);
  // writes() leaves the dialog's reads out, so the first write is at index 0.
  const size_t reads = 0;
  d->save();
  h.settle();
  const auto sent = h.writes();
  ASSERT_EQ(sent.size(), 7u);
  EXPECT_EQ(sent[reads + 0],
            R"(POST /menu-items {"base_price":1000,"category_id":"c1","description":null,"name":"Latte",)"
            R"("name_translations":{"ar":"لاتيه"},"org_id":"o1"})");
  // Sizes keep the order of the form and get their place as sort. The prices typed as 12.5 and 10
  // become 1250 and 1000.
  EXPECT_EQ(sent[reads + 1],
            R"(PUT /menu-items/new1/sizes {"sizes":[{"is_active":true,"label":"S","price":1250,"sort":0},)"
            R"({"is_active":true,"label":"L","price":1000,"sort":1}]})");
  EXPECT_EQ(sent[reads + 2],
            R"(PUT /menu-item-sizes/s1/recipe {"lines":[{"ingredient_id":"milk","quantity":150.0,"unit":"ml"}]})");
  // A size without recipe rows is still written, with no lines.
  EXPECT_EQ(sent[reads + 3], R"(PUT /menu-item-sizes/s2/recipe {"lines":[]})");
  EXPECT_EQ(sent[reads + 4], "POST /uploads/menu-items/new1 {}");
  // sent() shows bodies but not files, so the picture is looked up in the raw requests.
  const ApiRequest* upload = nullptr;
  for (const auto& r : h.t->sent) {
    if (!r.files.empty()) upload = &r;
  }
  ASSERT_NE(upload, nullptr);
  const ApiFilePart& part = upload->files.at(0);
  EXPECT_EQ(part.field, "image");
  EXPECT_EQ(part.file_name, "latte.PNG");
  EXPECT_EQ(part.content_type, "image/png");
  // The add-ons were picked as van, oat, shot. Van holds place 0 without being sent, which is why
  // the two groups start at sort 1.
  EXPECT_EQ(
      sent[reads + 5],
      R"(PUT /menu-items/new1/modifier-groups {"groups":[{"group_id":"g-milk","included_option_ids":["oat"],"sort":1},)"
      R"({"group_id":"g-extra","included_option_ids":["shot"],"sort":2}]})");
  // This comes last, after the sizes, recipes and add-ons are in place.
  EXPECT_EQ(sent[reads + 6], R"(PATCH /menu-items/new1 {"is_active":false})");  // the Active switch is sent
  EXPECT_EQ(saved.size(), 1);
  EXPECT_FALSE(d->saving());
  // One invalidation when the save ends: the catalogue and the recipes it wrote.
  ASSERT_EQ(h.invalidations.size(), 1u);
  for (const auto& prefix : MenuInvalidator::recipes_prefixes()) {
    EXPECT_NE(std::find(h.invalidations[0].begin(), h.invalidations[0].end(), prefix), h.invalidations[0].end())
        << prefix;
  }
}

// The dialog (or its page) closes while the item is being created: the sizes,
// recipes, picture, add-ons and the Active switch still go out, in order, with
// the values the form had when Save was pressed; the lists are read again once
// at the end and the outcome is reported. A failure later on stops there.
TEST(ItemDialog, ASaveGoesOnToItsEndAfterTheDialogCloses) {
  for (const bool upload_fails : {false, true}) {
    SCOPED_TRACE(upload_fails ? "the picture is refused" : "every write succeeds");
    MenuHarness h;
    auto d = dialog(h);
    QSignalSpy toasts(h.notices.get(), &NoticeRecorder::noticed);
    d->setName("Latte");
    d->setCategoryId("c1");
    d->addSize();
    d->setSizeLabel(d->size_rows()[0].key, "S");
    d->setSizePrice(d->size_rows()[0].key, "12.5");
    d->setSizeLabel(d->size_rows()[1].key, "L");
    d->setSizePrice(d->size_rows()[1].key, "15");
    d->toggleAddon("oat");
    EXPECT_TRUE(d->setImage("a.png", std::string("\x89PNG\r\n\x1a\n....", 12)));
    d->setActive(false);
    d->save();  // the create is held: nothing is scripted yet
    h.settle();
    // The create waits for an answer, so the save is caught at its first step.
    ASSERT_EQ(h.t->pending.size(), 1u);
    ASSERT_TRUE(d->saving());
    // The recipe editor reports its lines a moment after an edit: lines it
    // reports once Save was pressed still join the save.
    d->setRecipeRows({QVariantMap{{"sizeLabel", "L"}, {"ingredientId", "milk"}, {"unit", "ml"}, {"quantity", 250}}});
    d->setName("Typed after Save");  // not part of this save
    // Destroys the model while its request is still open. What remains of the save must not reach
    // back into it and has to run on the values it took along.
    d.reset();                         // the dialog closes with the item not made yet
    // Starts the count afresh, so the single invalidation expected below belongs to the end of the
    // save.
    h.invalidations.clear();

    h.t->answer(200, studio("new1", size("s1", "S") + "," + size("s2", "L")));
    h.t->answer(200, R"({"catalog_revision":2,"cost_incomplete":false,"recipe":[],"size_id":"s1"})");
    h.t->answer(200, R"({"catalog_revision":3,"cost_incomplete":false,"recipe":[],"size_id":"s2"})");
    if (upload_fails) {
      h.t->refuse(server_error("Upload failed"));
    } else {
      h.t->answer(200, R"({"asset_job_id":"j1","status":"processing"})");
      h.t->answer(200, studio("new1", ""));
      h.t->answer(200, kItemFull);
    }
    // Answers the create with the dialog already gone; the later steps then take the answers
    // queued above, one after another.
    h.t->pending[0].complete(ApiResponse{201, {}, kItemFull});
    h.settle();

    // The base price is 1250, the lower of 1250 and 1500. No Arabic name was typed, so
    // name_translations is absent. The lines reported after Save appear under s2, the id of size
    // L.
    std::vector<std::string> want = {
        R"(POST /menu-items {"base_price":1250,"category_id":"c1","description":null,"name":"Latte","org_id":"o1"})",
        R"(PUT /menu-items/new1/sizes {"sizes":[{"is_active":true,"label":"S","price":1250,"sort":0},)"
        R"({"is_active":true,"label":"L","price":1500,"sort":1}]})",
        R"(PUT /menu-item-sizes/s1/recipe {"lines":[]})",
        R"(PUT /menu-item-sizes/s2/recipe {"lines":[{"ingredient_id":"milk","quantity":250.0,"unit":"ml"}]})",
        "POST /uploads/menu-items/new1 {}"};
    // The refused upload is still among the writes, as it was sent, but the groups and the Active
    // switch do not follow it.
    if (!upload_fails) {
      want.push_back(
          R"(PUT /menu-items/new1/modifier-groups {"groups":[{"group_id":"g-milk","included_option_ids":["oat"],"sort":0}]})");
      want.push_back(R"(PATCH /menu-items/new1 {"is_active":false})");
    }
    EXPECT_EQ(h.writes(), want);
    // Leftover answers would mean that a step was skipped.
    EXPECT_TRUE(h.t->script.empty()) << "every answer was asked for";
    // Read again once, at the end: the catalogue and the recipes written.
    ASSERT_EQ(h.invalidations.size(), 1u);
    for (const auto& prefix : MenuInvalidator::catalog_prefixes()) {
      EXPECT_NE(std::find(h.invalidations[0].begin(), h.invalidations[0].end(), prefix), h.invalidations[0].end())
          << prefix;
    }
    for (const auto& prefix : MenuInvalidator::recipes_prefixes()) {
      EXPECT_NE(std::find(h.invalidations[0].begin(), h.invalidations[0].end(), prefix), h.invalidations[0].end())
          << prefix;
    }
    // The outcome is reported through the notice sink of the container, so it arrives although the
    // dialog is closed.
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0][0].toInt(), upload_fails ? kError : kSuccess);
    if (upload_fails) {
      EXPECT_EQ(toasts[0][1].toString(), "Upload failed");
    }
  }
}

// A retry after a failed step resumes with the item already made: no second item.
TEST(ItemDialog, RetryAfterAFailedStepResumesWithoutASecondItem) {
  MenuHarness h;
  auto d = dialog(h);
  QSignalSpy toasts(h.notices.get(), &NoticeRecorder::noticed);
  QSignalSpy saved(d.get(), &ItemDialogModel::saved);
  d->setName("Latte");
  d->setCategoryId("c1");
  EXPECT_TRUE(d->setImage("a.jpg", std::string("\xff\xd8\xff\xe0", 4)));
  h.t->answer(201, kItemFull);
  // The lone price has no name in the form and is saved as a size labelled "one_size".
  h.t->answer(200, studio("new1", size("s1", "one_size")));
  h.t->answer(200, R"({"catalog_revision":2,"cost_incomplete":false,"recipe":[],"size_id":"s1"})");
  h.t->refuse(server_error("Upload failed"));
  const size_t reads = 0;
  d->save();
  h.settle();
  EXPECT_EQ(toasts_of(toasts), (std::vector<QString>{"Upload failed"}));
  // Without the saved signal the form is not told that it is done, and what was typed is there for
  // another try.
  EXPECT_EQ(saved.size(), 0);
  // The id is kept from the answer to the create. It is what turns the next save into a change of
  // that item.
  EXPECT_EQ(d->created_id(), "new1");
  EXPECT_EQ(h.invalidations.size(), 1u);  // the item exists: the lists show it

  // Typed between the two tries, to show that the retry sends what the form holds now and not the
  // values of the first save.
  d->setName("Latte 2");
  h.t->answer(200, kItemFull);
  h.t->answer(200, studio("new1", size("s1", "one_size")));
  h.t->answer(200, R"({"catalog_revision":2,"cost_incomplete":false,"recipe":[],"size_id":"s1"})");
  h.t->answer(200, R"({"asset_job_id":"j1","status":"processing"})");
  d->save();
  h.settle();
  const auto sent = h.writes();
  // The first save made four writes: create, sizes, recipe and the refused picture. The retry
  // therefore begins at index 4, with a PATCH in place of the create and without org_id.
  EXPECT_EQ(sent[reads + 4],
            R"(PATCH /menu-items/new1 {"base_price":0,"category_id":"c1","description":null,"name":"Latte 2"})");
  // The space after the path keeps the match to the create itself, so a POST to a longer path
  // would not be mistaken for it.
  for (size_t i = reads + 4; i < sent.size(); ++i) EXPECT_NE(sent[i].rfind("POST /menu-items ", 0), 0u) << sent[i];
  // No add-ons were picked and the item stays active, so the picture is the last step.
  EXPECT_EQ(sent.back(), "POST /uploads/menu-items/new1 {}");
  EXPECT_EQ(saved.size(), 1);
}

TEST(ItemDialog, AddonsNeedTheGroupsAndImagesTheirBytes) {
  MenuHarness h;
  h.t->answer_on("/categories", 200, categories({"c1"}));
  h.t->answer_on("/addon-items", 200,
                 R"([{"addon_type":"extra","created_at":"2026-01-01","default_price":0,"id":"shot","is_active":true,)"
                 R"("name":"Shot","name_translations":{},"org_id":"o1","updated_at":"2026-01-01"}])");
  h.t->refuse_on("/modifier-groups", ApiException(403, std::string("forbidden"), "No"));
  auto d = make<ItemDialogModel>(h);
  d->setName("Latte");
  d->setCategoryId("c1");
  d->toggleAddon("shot");
  const size_t reads = h.t->sent.size();
  // An add-on is attached through its group, and the groups could not be read. Saving would lose
  // the choice without a word, so the save stops before its first request.
  d->save();
  EXPECT_TRUE(d->groupsMissing());
  EXPECT_TRUE(d->groupsFailed());  // the retry is offered
  EXPECT_EQ(h.t->sent.size(), reads);
  // A second toggle takes the choice back.
  d->toggleAddon("shot");
  EXPECT_TRUE(d->selectedAddons().isEmpty());

  // The type is judged by the first bytes and not by the file name.
  EXPECT_FALSE(d->setImage("photo.png", "GIF89a...."));  // named .png, but not an image we take
  EXPECT_EQ(d->imageError(), "menu.imageNotSupported");
  // The signature adds 8 bytes to the limit, so the file is just over it. It is a valid PNG start,
  // so the size and not the type is what gets refused.
  EXPECT_FALSE(
      d->setImage("big.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(ItemDialogModel::kMaxImageBytes, 'x')));
  EXPECT_EQ(d->imageError(), "menu.imageTooLarge");
  // The length is given because the text holds zero bytes, where a plain literal would end. RIFF
  // stands at the start and WEBP at byte 8.
  EXPECT_EQ(palvo::picture_type(std::string("RIFF\0\0\0\0WEBPVP8 ", 16)), "image/webp");
}

// The search narrows the groups (by either name), never the chosen pills, and
// "select all" acts on what the search shows.
TEST(ItemDialog, AddonSearchNarrowsTheGroupsAndSelectAllTakesWhatIsShown) {
  MenuHarness h;
  auto d = dialog(h);
  h.settle();
  const auto types = [&] {
    std::vector<QString> out;
    for (const auto& g : d->addonGroups()) out.push_back(g.toMap().value("type").toString());
    return out;
  };
  // Syrups are listed although their type has no modifier group: this list is built from the
  // add-ons' types.
  EXPECT_EQ(types(), (std::vector<QString>{"milk_type", "extra", "syrup"}));
  d->toggleAddon("van");
  // Spaces around the search are dropped and case is ignored, so this finds Shot.
  d->setAddonSearch("  SHO ");
  EXPECT_EQ(types(), (std::vector<QString>{"extra"}));
  ASSERT_EQ(d->selectedAddons().size(), 1);  // chosen and out of the search: still shown
  EXPECT_EQ(d->selectedAddons().at(0).toMap().value("id").toString(), "van");
  // Adds Shot to the Vanilla chosen before, which makes two. The same call again takes away Shot
  // alone, as Vanilla is outside what the search shows.
  d->toggleGroup("extra");
  EXPECT_EQ(d->selectedAddons().size(), 2);
  EXPECT_TRUE(d->addonGroups().at(0).toMap().value("allSelected").toBool());
  d->toggleGroup("extra");
  EXPECT_EQ(d->selectedAddons().size(), 1);
  d->setAddonSearch("nothing like it");
  EXPECT_TRUE(d->addonGroups().isEmpty());
  // An empty result of a search must not be taken for groups that could not be read, which would
  // offer a retry.
  EXPECT_FALSE(d->groupsFailed());
}

// A dialog opened again after a save makes a new item; it never changes the one made before.
TEST(ItemDialog, ASaveAfterASuccessfulOneCreatesANewItem) {
  MenuHarness h;
  auto d = dialog(h);
  QSignalSpy saved(d.get(), &ItemDialogModel::saved);
  for (const char* name : {"Latte", "Mocha"}) {
    // Clears the fields and also forgets the item made by the round before; otherwise the second
    // save would go on as a change of "new1".
    d->reset();
    EXPECT_EQ(d->name(), "");
    EXPECT_TRUE(d->singlePrice());
    d->setName(name);
    d->setCategoryId("c1");
    // Three answers are enough for a save without picture, add-ons or Active change: create, sizes
    // and the one recipe.
    h.t->answer(201, kItemFull);
    h.t->answer(200, studio("new1", size("s1", "one_size")));
    h.t->answer(200, R"({"catalog_revision":2,"cost_incomplete":false,"recipe":[],"size_id":"s1"})");
    d->save();
    h.settle();
  }
  EXPECT_EQ(saved.size(), 2);
  int creates = 0;
  for (const auto& line : h.writes()) {
    // Adds 1 for a line that begins with the create request. The space after the path leaves out
    // longer paths.
    creates += line.rfind("POST /menu-items ", 0) == 0;
    EXPECT_EQ(line.rfind("PATCH /menu-items/new1", 0), std::string::npos) << line;
  }
  EXPECT_EQ(creates, 2);
}

// ---- Category dialog ----------------------------------------------------------------------------

TEST(CategoryDialog, CreatesWithTheArabicNameAndRefusesAnEmptyName) {
  MenuHarness h;
  auto d = make<CategoryDialogModel>(h);
  QSignalSpy saved(d.get(), &CategoryDialogModel::saved);
  d->save();
  EXPECT_EQ(d->nameError(), "common.requiredField");
  EXPECT_TRUE(h.writes().empty());
  d->setName("Seasonal");
  d->setNameAr("موسمي");
  // Queued after the refused save, which sent nothing that could have taken it.
  h.t->answer(201, category("new", 7, "Seasonal"));
  d->save();
  h.settle();
  EXPECT_EQ(h.writes().back(),
            R"(POST /categories {"name":"Seasonal","name_translations":{"ar":"موسمي"},"org_id":"o1"})");
  ASSERT_EQ(saved.size(), 1);
  // The signal carries the id given by the service, so whoever opened the dialog can pick the new
  // category.
  EXPECT_EQ(saved[0].at(0).toString(), "new");
  EXPECT_EQ(h.invalidations.size(), 1u);
}

TEST(CategoryDialog, EditFollowsTheListUntilTouchedAndKeepsTheArabicNameWhenCleared) {
  MenuHarness h;
  h.serve("/categories", categories({"a"}), 1);
  // Built by hand because the category to edit has to be set before attach, which make() has no
  // argument for.
  auto d = std::make_unique<CategoryDialogModel>();
  d->setOrgId("o1");
  d->setBranchId("");
  d->setCategoryId("a");
  d->attach(h.c);
  h.settle();
  // The fields are filled from the category list, by the id set above.
  EXPECT_EQ(d->name(), "Cat a");
  EXPECT_EQ(d->nameAr(), "Cat a ع");
  d->setNameAr("");
  h.t->refuse(server_error("Refused"));
  QSignalSpy toasts(h.notices.get(), &NoticeRecorder::noticed);
  d->save();
  h.settle();
  // The cleared Arabic name is left out of the request and not sent as an empty text, so the
  // stored one is not overwritten.
  EXPECT_EQ(h.writes().back(), R"(PATCH /categories/a {"is_active":true,"name":"Cat a"})");
  // A refused save must free the form again, so that it can be corrected and sent once more.
  EXPECT_FALSE(d->saving());
  EXPECT_EQ(toasts_of(toasts), (std::vector<QString>{"Refused"}));
  EXPECT_EQ(d->name(), "Cat a");  // what was typed stays
}

}  // namespace
}  // namespace palvo::app::menu
