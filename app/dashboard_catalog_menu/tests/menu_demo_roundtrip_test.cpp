// The menu's view-models against the menu demo itself (no scripted answers):
// search, create an item with an image, switch it off at one branch, reorder
// the categories and duplicate an item, each checked in the demo's tables.
#include "items/categories_tab_model.h"
#include "items/item_dialog_model.h"
#include "items/items_tab_model.h"
#include "menu_harness.h"
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace palvo::app::menu {
namespace {

struct DemoHarness {
  ManualClock clock;
  std::shared_ptr<Container> c = std::make_shared<Container>(clock, web_retry);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);
  DemoHarness() {
    mock::register_core_mocks(*server, *db);
    mock::register_catalog_menu_mocks(*server, *db);
    c->override_value(transportProvider, std::shared_ptr<ApiTransport>(server));
    MyAuthz a;
    a.capabilities = testing::kAllMenuCaps;
    a.user_id = "u1";
    c->override_value(authzProvider, Authz::from(a));
  }
  template <typename M>
  std::unique_ptr<M> make(const std::string& branch = "") {
    auto m = std::make_unique<M>();
    m->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    m->setBranchId(QString::fromStdString(branch));
    m->attach(c);
    settle();
    return m;
  }
  void settle() {
    for (int i = 0; i < 4; ++i) clock.run_pending();
  }
};

TEST(MenuDemoRoundTrip, SearchCreateSwitchOffReorderAndDuplicate) {
  DemoHarness h;
  const std::string zamalek = mock::MockSeed::branch_id_of("zamalek");
  auto items = h.make<ItemsTabModel>(zamalek);
  EXPECT_EQ(items->total(), 40);
  items->setSearch("latte");
  h.settle();
  EXPECT_EQ(items->total(), 7);  // the lattes: caffè, spanish, pistachio, iced, iced spanish, matcha, chai
  // Pistachio latte is seeded off at zamalek.
  const QString pistachio = QString::fromStdString(mock::MenuSeedIds::item("pistachio_latte"));
  const int row = items->rows()->indexOfId(pistachio);
  ASSERT_GE(row, 0);
  EXPECT_FALSE(items->rows()->get(row).value("available").toBool());

  // A new item with two sizes and an image.
  auto dialog = h.make<ItemDialogModel>();
  QSignalSpy saved(dialog.get(), &ItemDialogModel::saved);
  dialog->setName("Cortadito");
  dialog->setCategoryId(QString::fromStdString(mock::MenuSeedIds::category("hot")));
  dialog->addSize();
  dialog->setSizeLabel(dialog->size_rows()[0].key, "Small");
  dialog->setSizePrice(dialog->size_rows()[0].key, "45");
  dialog->setSizeLabel(dialog->size_rows()[1].key, "Large");
  dialog->setSizePrice(dialog->size_rows()[1].key, "55.5");
  ASSERT_TRUE(dialog->setImage("cortadito.png", std::string("\x89PNG\r\n\x1a\nrest", 12)));
  dialog->toggleAddon(QString::fromStdString(mock::MenuSeedIds::option("extras", "shot")));
  dialog->save();
  h.settle();
  ASSERT_EQ(saved.size(), 1);
  const std::string id = saved[0].at(0).toString().toStdString();
  const mock::Row* made = h.db->table("menu_items").find(id);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(mock::int_of(*made, "base_price"), 4500);
  EXPECT_EQ(h.db->table("asset_jobs").length(), 1u);
  size_t sizes = 0;
  for (const auto& s : h.db->table("item_sizes").view()) sizes += mock::text_of(s, "menu_item_id") == id;
  EXPECT_EQ(sizes, 2u);
  EXPECT_EQ(h.db->table("item_group_links")
                .where([&](const mock::Row& l) { return mock::text_of(l, "menu_item_id") == id; })
                .size(),
            1u);

  // Off at zamalek: both sizes switched off there.
  items->setSearch("cortadito");
  h.settle();
  ASSERT_EQ(items->rows()->count(), 1);
  items->setAvailable(QString::fromStdString(id), false);
  h.settle();
  EXPECT_FALSE(items->rows()->get(0).value("available").toBool());

  // Categories in reverse order.
  auto cats = h.make<CategoriesTabModel>();
  ASSERT_EQ(cats->rows()->count(), 7);
  const QString first = cats->rows()->get(0).value("id").toString();
  cats->move(0, 6);
  h.settle();
  EXPECT_EQ(mock::int_of(*h.db->table("categories").find(first.toStdString()), "display_order"), 6);
  EXPECT_EQ(cats->rows()->get(6).value("id").toString(), first);

  // A duplicate starts inactive.
  items->duplicate(QString::fromStdString(id));
  h.settle();
  const mock::Row* copy = h.db->table("menu_items").first_where([](const mock::Row& r) {
    return mock::text_of(r, "name") == std::optional<std::string>("Cortadito (Copy)");
  });
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(mock::member(*copy, "is_active")->as_bool());
}

}  // namespace
}  // namespace palvo::app::menu
