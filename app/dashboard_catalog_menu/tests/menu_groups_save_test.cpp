// The modifier group editor's save on a scripted service: what is sent and in
// which order, explicit nulls, and a retry after a failure at each step, which
// must neither create nor delete anything a second time.
#include "groups/group_editor_model.h"
#include "groups/groups_page_model.h"
#include "menu_harness.h"
#include "palvo/app/bridge/bridge.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace palvo::app::menu {
namespace {

using testing::kError;
using testing::kSuccess;
using testing::MenuHarness;

constexpr const char* kIngredients = R"([
  {"id":"ing-oat","name":"Oat milk","unit":"ml","category_id":"cat-milk","category_name":"Milk","category_slug":"milk",
   "cost_per_unit":2,"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z","is_active":true,"org_id":"o1"},
  {"id":"ing-choc","name":"Chocolate","unit":"g","category_id":"cat-x","category_name":"Sweet","category_slug":"sweet",
   "cost_per_unit":5,"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z","is_active":true,"org_id":"o1"}])";
constexpr const char* kCategories = R"([
  {"id":"cat-milk","name":"Milk","slug":"milk","ingredient_count":1,"is_packaging":false,"org_id":"o1","sort_order":0,
   "created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"}])";

std::string option_json(const std::string& id, const std::string& name, int64_t price, int64_t sort,
                        const std::string& recipe = "null") {
  return R"({"id":")" + id + R"(","is_active":true,"is_default":false,"name":")" + name +
         R"(","name_translations":{},"price":)" + std::to_string(price) + R"(,"sort":)" + std::to_string(sort) +
         R"(,"recipe":)" + recipe + "}";
}

std::string group_json(const std::string& id, const std::string& options, const std::string& legacy = "sauce") {
  return R"({"id":")" + id + R"(","effect":"adds","is_active":true,"is_required":false,"legacy_addon_type":")" +
         legacy + R"(","min_selections":0,"name":"Sauce","name_translations":{"ar":"صوص","note":"kept"},)" +
         R"("org_id":"o1","selection_type":"multi","sort":0,"options":[)" + options + "]}";
}

// Answers reads from fixtures and writes with plausible records; the write
// numbered `fail_at` (counted over the harness's life, from 0) fails.
struct GroupService {
  std::string groups = "[]";
  bool groups_fail = false;
  int writes = 0;
  int fail_at = -1;
  int created = 0;

  void install(MenuHarness& h) {
    for (int i = 0; i < 400; ++i) {
      h.t->script.push_back([this](const ApiRequest& r) { return answer(r); });
    }
  }
  Future<ApiResponse> answer(const ApiRequest& r) {
    auto ok = [](std::string body) { return Future<ApiResponse>::ready(ApiResponse{200, {}, std::move(body)}); };
    if (r.method == "GET") {
      if (r.path == "/modifier-groups") {
        if (groups_fail) return Future<ApiResponse>::failed_with(testing::server_error("Groups down"));
        return ok(groups);
      }
      if (r.path.find("/catalog") != std::string::npos) return ok(kIngredients);
      if (r.path.find("categor") != std::string::npos) return ok(kCategories);
      if (r.path.find("/usage") != std::string::npos) return ok("[]");
      return ok("[]");
    }
    if (writes++ == fail_at) return Future<ApiResponse>::failed_with(testing::server_error("Boom"));
    const std::string body = r.body ? json::write(*r.body) : "{}";
    if (r.method == "POST" && r.path == "/modifier-groups") return ok(group_json("g-new", ""));
    if (r.method == "PATCH" && r.path.rfind("/modifier-groups/", 0) == 0) {
      return ok(group_json(r.path.substr(17), ""));
    }
    if (r.method == "POST") return ok(option_json("made-" + std::to_string(++created), "x", 0, 0));
    if (r.method == "PATCH") {
      const Json& b = *r.body;
      const auto sort = b.find("sort") ? b.find("sort")->as_i64().value_or(0) : 0;
      return ok(option_json(r.path.substr(18), "x", 0, sort));
    }
    if (r.method == "PUT") return ok("[]");
    return ok("{}");
  }
};

class GroupSaveTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
  }
  MenuHarness h;
  GroupService service;

  std::unique_ptr<GroupEditorModel> open(const std::string& group_id) {
    service.install(h);
    auto m = std::make_unique<GroupEditorModel>();
    m->setOrgId("o1");
    m->setGroupId(QString::fromStdString(group_id));
    m->attach(h.c);
    h.settle();
    return m;
  }
  std::vector<std::string> writes_since(size_t from) const {
    auto all = h.writes();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
  }
};

// The swap ingredient choices are the active ingredients of the chosen
// category, each with its unit word beside its name.
TEST_F(GroupSaveTest, SwapChoicesCarryTheirUnitWord) {
  service.groups = "[]";
  auto m = open("");
  ASSERT_TRUE(m->ready());
  m->setSwapCategoryId("cat-milk");
  const QVariantList options = m->swapIngredientOptions();
  ASSERT_EQ(options.size(), 1);
  EXPECT_EQ(options[0].toMap().value("value").toString(), "ing-oat");
  EXPECT_EQ(options[0].toMap().value("label").toString(), "Oat milk");
  EXPECT_FALSE(options[0].toMap().value("description").toString().isEmpty()) << "the unit word";
  EXPECT_TRUE(options[0].toMap().value("description").toString().contains("ml"));
}

TEST_F(GroupSaveTest, NewInactiveGroupIsCreatedThenPatchedThenItsOptions) {
  service.groups = "[" + group_json("g-old", "", "sauce") + "]";
  auto m = open("");
  ASSERT_TRUE(m->ready());
  m->setName(" Sauce ");
  m->setPick("upTo");
  m->setUpTo("2");
  m->addOption();
  m->setOptionField(0, "name", "Chocolate");
  m->setOptionField(0, "price", "12.5");
  m->addLine(0);
  m->setLineIngredient(0, 0, "ing-choc");
  m->setLineQuantity(0, 0, "20");
  // The group's own active flag has no control; a draft made inactive elsewhere is created, then patched.
  const_cast<GroupDraft&>(*m->draft()).is_active = false;
  QSignalSpy saved(m.get(), &GroupEditorModel::saved);
  m->save();
  h.settle();
  ASSERT_EQ(saved.count(), 1);
  EXPECT_EQ(saved.at(0).at(0).toString(), "g-new");
  const std::vector<std::string> expected = {
      R"(POST /modifier-groups {"effect":"adds","is_required":false,"legacy_addon_type":"sauce_2","max_selections":2,)"
      R"("min_selections":0,"name":"Sauce","name_translations":{},"selection_type":"multi","sort":1,"swap_category_id":null})",
      R"(PATCH /modifier-groups/g-new {"is_active":false})",
      R"(POST /modifier-groups/g-new/options {"is_active":true,"name":"Chocolate","name_translations":{},"price":1250,)"
      R"("replaces_ingredient_id":null})",
      R"(PATCH /modifier-options/made-1 {"is_default":false,"sort":0})",
      R"(PUT /modifier-options/made-1/recipe [{"ingredient_id":"ing-choc","quantity":20.0,"size_label":null,"unit":"g"}])"};
  EXPECT_EQ(h.writes(), expected);
}

// A choice's added price is cleaned as it is typed, as its box shows it (a
// sign, a letter or a currency word goes, a comma is a point), and the save
// sends what it shows; what is left that is no number ("." alone) is refused
// at its field, sending nothing.
TEST_F(GroupSaveTest, AnAddedPriceIsSavedAsItsBoxShowsIt) {
  const struct {
    const char* typed;
    const char* kept;
    const char* sent;  // "" when refused
  } cases[] = {{"-5abc", "5", R"("price":500,)"}, {"12.5 EGP", "12.5", R"("price":1250,)"},
               {"7,5", "7.5", R"("price":750,)"}, {".", ".", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const size_t before = h.writes().size();
    service.groups = "[]";
    auto m = open("");
    ASSERT_TRUE(m->ready());
    m->setName("Sauce");
    m->addOption();
    m->setOptionField(0, "name", "Chocolate");
    m->setOptionField(0, "price", c.typed);
    EXPECT_EQ(m->draft()->options[0].price, c.kept);
    m->save();
    h.settle();
    EXPECT_EQ(m->options().at(0).toMap().value("priceError").toString().isEmpty(), *c.sent != 0);
    const auto writes = writes_since(before);
    if (!*c.sent) {
      EXPECT_TRUE(writes.empty());
      continue;
    }
    EXPECT_TRUE(std::any_of(writes.begin(), writes.end(), [&](const std::string& w) {
      return w.find("/options ") != std::string::npos && w.find(c.sent) != std::string::npos;
    })) << ::testing::PrintToString(writes);
  }
}

// The editor never waits for ever: a group gone from the lists says so, with
// nothing to save.
TEST_F(GroupSaveTest, AGroupGoneFromTheListsSaysSo) {
  service.groups = "[" + group_json("g-other", "") + "]";
  auto gone = open("g1");
  EXPECT_FALSE(gone->ready());
  EXPECT_TRUE(gone->missing());
  EXPECT_NE(gone->status(), ViewModel::Status::Loading);
}

// Group lists that failed show their failure with a retry, which brings the group.
TEST_F(GroupSaveTest, FailedGroupListsOfferARetryThatBringsTheGroup) {
  service.groups_fail = true;
  auto failed = open("g1");
  h.clock.advance(5000);  // past the read's one automatic retry
  ASSERT_EQ(failed->status(), ViewModel::Status::Error);
  EXPECT_FALSE(failed->ready());
  EXPECT_FALSE(failed->missing());
  service.groups_fail = false;
  service.groups = "[" + group_json("g1", option_json("o1", "Chocolate", 500, 0)) + "]";
  failed->retry();
  h.settle();
  ASSERT_TRUE(failed->ready());
  EXPECT_FALSE(failed->missing());
  EXPECT_EQ(failed->name(), "Sauce");
}

TEST_F(GroupSaveTest, InvalidDraftSendsNothingAndPointsAtTheFirstError) {
  auto m = open("");
  m->addOption();
  m->setOptionField(0, "price", "1.5");
  QSignalSpy reveal(m.get(), &GroupEditorModel::reveal);
  m->save();
  h.settle();
  EXPECT_TRUE(h.writes().empty());
  ASSERT_EQ(reveal.count(), 1);
  EXPECT_EQ(reveal.at(0).at(0).toString(), "name");
  EXPECT_FALSE(m->errorOf("options.0.name").isEmpty());
  m->setName("Fixed");
  EXPECT_TRUE(m->errorOf("name").isEmpty());  // messages follow the edits
}

TEST_F(GroupSaveTest, ExistingGroupWritesOnlyWhatChanged) {
  service.groups = "[" +
                   group_json("g1", option_json("o-a", "A", 500, 0,
                                                R"([{"ingredient_id":"ing-choc","ingredient_name":"C","quantity":2.0,"unit":"g","usable_quantity":2}])") +
                                        "," + option_json("o-b", "B", 700, 1) + "," + option_json("o-c", "C", 900, 2)) +
                   "]";
  auto m = open("g1");
  ASSERT_TRUE(m->ready());
  m->removeOption(0);  // B and C move up: both patched with their new sort
  m->setOptionField(1, "price", "9");
  m->save();
  h.settle();
  const std::vector<std::string> expected = {
      R"(PATCH /modifier-groups/g1 {"effect":"adds","is_active":true,"is_required":false,"max_selections":null,)"
      R"("min_selections":0,"name":"Sauce","name_translations":{"ar":"صوص","note":"kept"},"selection_type":"multi",)"
      R"("swap_category_id":null})",
      "DELETE /modifier-options/o-a",
      R"(PATCH /modifier-options/o-b {"is_active":true,"is_default":false,"name":"B","name_translations":{"ar":""},)"
      R"("price":700,"replaces_ingredient_id":null,"sort":0})",
      R"(PATCH /modifier-options/o-c {"is_active":true,"is_default":false,"name":"C","name_translations":{"ar":""},)"
      R"("price":900,"replaces_ingredient_id":null,"sort":1})"};
  EXPECT_EQ(h.writes(), expected);
}

TEST_F(GroupSaveTest, NoneEffectClearsStoredRecipesOnce) {
  service.groups = "[" +
                   group_json("g1", option_json("o-a", "A", 500, 0,
                                                R"([{"ingredient_id":"ing-choc","ingredient_name":"C","quantity":2,"unit":"g","usable_quantity":2}])")) +
                   "]";
  auto m = open("g1");
  m->setEffect("none");
  m->save();
  h.settle();
  const auto writes = h.writes();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[1], "PUT /modifier-options/o-a/recipe []");
}

// A save that fails at write k and is retried: across both, nothing is created
// or deleted twice, and the retry sends no recipe that was already written.
TEST_F(GroupSaveTest, RetryAfterEachFailingStepResumesWithoutRepeats) {
  const std::string stored =
      "[" + group_json("g1", option_json("o-a", "A", 500, 0) + "," + option_json("o-b", "B", 700, 1)) + "]";
  // Writes of the first save: patch group, delete o-a, patch o-b (sort), put o-b recipe,
  // create new, patch new, put new recipe.
  for (int fail_at = 0; fail_at < 7; ++fail_at) {
    SCOPED_TRACE(fail_at);
    MenuHarness local;
    GroupService svc;
    svc.groups = stored;
    svc.fail_at = fail_at;
    svc.install(local);
    GroupEditorModel m;
    m.setOrgId("o1");
    m.setGroupId("g1");
    m.attach(local.c);
    local.settle();
    ASSERT_TRUE(m.ready());
    m.removeOption(0);
    m.addLine(0);
    m.setLineIngredient(0, 0, "ing-choc");
    m.setLineQuantity(0, 0, "3");
    m.addOption();
    m.setOptionField(1, "name", "New");
    m.addLine(1);
    m.setLineIngredient(1, 0, "ing-oat");
    m.setLineQuantity(1, 0, "50");
    QSignalSpy notices(local.notices.get(), &testing::NoticeRecorder::noticed);
    QSignalSpy saved(&m, &GroupEditorModel::saved);
    m.save();
    local.settle();
    ASSERT_EQ(saved.count(), 0);
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_EQ(notices.last().at(0).toInt(), kError);
    const size_t first = local.writes().size();
    // An edit made after the failure is part of the retry.
    m.setOptionField(1, "nameAr", "جديد");
    m.save();
    local.settle();
    ASSERT_EQ(saved.count(), 1);
    const auto all = local.writes();
    auto count = [&](const std::string& prefix) {
      return std::count_if(all.begin(), all.end(), [&](const std::string& w) { return w.rfind(prefix, 0) == 0; });
    };
    // Only the write that failed is sent again.
    EXPECT_EQ(count("POST /modifier-groups/g1/options"), fail_at == 4 ? 2 : 1);
    EXPECT_EQ(count("DELETE /modifier-options/o-a"), fail_at == 1 ? 2 : 1);
    EXPECT_EQ(count("PUT /modifier-options/o-b/recipe"), fail_at == 3 ? 2 : 1);
    EXPECT_EQ(count("PUT /modifier-options/made-1/recipe"), fail_at == 6 ? 2 : 1);
    const std::vector<std::string> retry(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
    const bool arabic_sent = std::any_of(retry.begin(), retry.end(), [](const std::string& w) {
      const bool to_new = w.rfind("PATCH /modifier-options/made-1", 0) == 0 || w.rfind("POST /modifier-groups/g1/options", 0) == 0;
      return to_new && w.find("جديد") != std::string::npos;
    });
    EXPECT_TRUE(arabic_sent);
  }
}

TEST_F(GroupSaveTest, EditsDuringASaveWaitForTheNextOne) {
  service.groups = "[" + group_json("g1", option_json("o-a", "A", 500, 0)) + "]";
  auto m = open("g1");
  // Hold every write until released.
  h.t->script.clear();
  std::vector<Promise<ApiResponse>> held;
  for (int i = 0; i < 40; ++i) {
    h.t->script.push_back([&](const ApiRequest& r) {
      if (r.method == "GET") return service.answer(r);
      held.emplace_back();
      return held.back().future();
    });
  }
  m->setOptionField(0, "price", "6");
  m->save();
  h.settle();
  ASSERT_EQ(held.size(), 1u);  // the group patch
  m->setOptionField(0, "price", "8");
  held[0].complete(ApiResponse{200, {}, group_json("g1", "")});
  h.settle();
  ASSERT_EQ(held.size(), 2u);
  EXPECT_NE(h.writes().back().find(R"("price":600)"), std::string::npos);
}

TEST_F(GroupSaveTest, ReadOnlyWithoutTheEditCapability) {
  MenuHarness viewer({"menu.items.read"});
  GroupService svc;
  svc.groups = "[" + group_json("g1", option_json("o-a", "A", 500, 0)) + "]";
  svc.install(viewer);
  GroupEditorModel m;
  m.setOrgId("o1");
  m.setGroupId("g1");
  m.attach(viewer.c);
  viewer.settle();
  ASSERT_TRUE(m.ready());
  EXPECT_TRUE(m.readOnly());
  m.setName("Changed");
  m.save();
  viewer.settle();
  EXPECT_EQ(m.name(), "Sauce");
  EXPECT_TRUE(viewer.writes().empty());
}

std::string sorted_group(const std::string& id, int sort) {
  std::string g = group_json(id, "");
  g.replace(g.find(R"("sort":0)"), 8, R"("sort":)" + std::to_string(sort));
  return g;
}

// The page closes while its new order is written: the remaining writes still
// go out one at a time, the list is read again at the end whatever the outcome,
// and the outcome is reported. A failure stops the walk where it failed.
TEST(GroupsPageReorder, TheOrderIsWrittenToTheEndAfterThePageCloses) {
  for (const bool second_fails : {false, true}) {
    SCOPED_TRACE(second_fails ? "the second write fails" : "every write succeeds");
    MenuHarness h;
    const std::string groups = "[" + sorted_group("a", 0) + "," + sorted_group("b", 1) + "," + sorted_group("c", 2) + "]";
    std::vector<Promise<ApiResponse>> held;
    for (int i = 0; i < 60; ++i) {
      h.t->script.push_back([&](const ApiRequest& r) {
        if (r.method == "GET") {
          return Future<ApiResponse>::ready(ApiResponse{200, {}, r.path == "/modifier-groups" ? groups : "[]"});
        }
        held.emplace_back();
        return held.back().future();
      });
    }
    auto page = std::make_unique<GroupsPageModel>();
    page->setOrgId("o1");
    page->attach(h.c);
    h.settle();
    ASSERT_EQ(page->rows().size(), 3);
    QSignalSpy toasts(h.notices.get(), &testing::NoticeRecorder::noticed);
    page->move(0, 2);  // b c a
    h.settle();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_TRUE(page->reordering());
    page.reset();  // the page closes with two writes to go
    h.invalidations.clear();

    held[0].complete(ApiResponse{200, {}, sorted_group("b", 0)});
    h.settle();
    ASSERT_EQ(held.size(), 2u);
    if (second_fails) {
      held[1].fail(std::make_exception_ptr(testing::server_error("Order refused")));
    } else {
      held[1].complete(ApiResponse{200, {}, sorted_group("c", 1)});
      h.settle();
      ASSERT_EQ(held.size(), 3u);
      EXPECT_TRUE(h.invalidations.empty()) << "the list is read again once, at the end";
      held[2].complete(ApiResponse{200, {}, sorted_group("a", 2)});
    }
    h.settle();

    std::vector<std::string> want = {R"(PATCH /modifier-groups/b {"sort":0})", R"(PATCH /modifier-groups/c {"sort":1})"};
    if (!second_fails) want.push_back(R"(PATCH /modifier-groups/a {"sort":2})");
    EXPECT_EQ(h.writes(), want);
    ASSERT_EQ(h.invalidations.size(), 1u);
    const auto& read_again = h.invalidations[0];
    EXPECT_NE(std::find(read_again.begin(), read_again.end(), api::menu_paths::list_groups), read_again.end());
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0][0].toInt(), second_fails ? kError : kSuccess);
    EXPECT_EQ(toasts[0][1].toString(), second_fails ? "Order refused" : "Saved changes");
  }
}

}  // namespace
}  // namespace palvo::app::menu
