// The loyalty rewards pane over the demo: the list edited as rows with their
// costs and problems, saved whole and read back as the service keeps it, a
// branch that offers the organisation's list, edits kept across a refetch,
// the shared item picker, the earning items card of visit programmes, and
// screenshots in both themes and languages.
#include "loyalty/loyalty_earning_model.h"
#include "loyalty/loyalty_program_model.h"
#include "loyalty/loyalty_rewards_model.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "settings_harness.h"

#include <gtest/gtest.h>

#include <QQuickItem>

namespace palvo::app::settings {
namespace {

using namespace testing;

// The organisation's own programme row (the seeded one counts visits, usual cost 5).
mock::Row& org_programme(SettingsWorld& w) {
  mock::Row* row = w.db->table("loyalty_settings").first_where([](const mock::Row& r) {
    return mock::text_of(r, "org_id") == mock::SeedIds::cafe_org() && !mock::text_of(r, "branch_id");
  });
  EXPECT_TRUE(row);
  return *row;
}

// The demo fills its menu and reward tables on their first use: asked once, so a test may change them.
void fill_tables(SettingsWorld& w) {
  ApiRequest r{"GET", "/loyalty/reward-items", {}, std::nullopt, {}, {}};
  w.server->dispatch(r, mock::Persona::owner);
}

std::vector<const mock::Row*> stored_rewards(SettingsWorld& w, const std::optional<std::string>& branch) {
  std::vector<const mock::Row*> out;
  for (const mock::Row& r : w.db->table("loyalty_reward_items").view()) {
    if (mock::text_of(r, "branch_id") == branch) out.push_back(&r);
  }
  return out;
}

struct RewardsPane {
  SettingsWorld& w;
  SettingsView view;
  LoyaltyRewardsModel* model = nullptr;
  explicit RewardsPane(SettingsWorld& world, int width = 1280, int height = 1600) : w(world), view(world) {
    if (!view.open("LoyaltyPage", "/settings/loyalty", width, height)) return;
    view.find("page")->setProperty("tab", "rewards");
    view.pump();
    model = view.model<LoyaltyRewardsModel>();
  }
  int key(int row) const { return model->rows()->get(row).value("key").toInt(); }
  QString cost(int row) const { return model->rows()->get(row).value("cost").toString(); }
  QQuickItem* row_item(const QString& name) const { return view.find("reward-" + name); }
  QQuickItem* in_row(int row, const char* child) const {
    QQuickItem* item = row_item(model->rows()->get(row).value("name").toString());
    return item ? palvo::testing::find_item(item, child) : nullptr;
  }
  size_t puts() const { return w.requests->count("PUT", "/loyalty/reward-items"); }
};

TEST(LoyaltyRewards, CostsAreCheckedPerRowAndNotChangedByHowANumberIsWritten) {
  SettingsWorld w;
  RewardsPane pane(w);
  auto* r = pane.model;
  ASSERT_TRUE(r && r->loaded());
  ASSERT_EQ(r->count(), 5);  // the seeded catalogue
  EXPECT_EQ(pane.cost(0), "6");
  EXPECT_FALSE(r->changed());
  EXPECT_FALSE(r->canSave());  // the organisation's own list, unchanged
  EXPECT_FALSE(pane.view.find("rewardsDiscard")->isVisible());

  struct Case {
    const char* typed;
    bool problem;
  };
  for (const Case& c : {Case{"0", true}, Case{"abc", true}, Case{"2.5", true}, Case{"1000001", true},
                        Case{"", true}, Case{"1000000", false}, Case{" 12 ", false}, Case{"1e3", false}}) {
    SCOPED_TRACE(c.typed);
    r->setCost(pane.key(0), c.typed);
    pane.view.pump(1);
    EXPECT_EQ(pane.cost(0), c.typed);  // kept as typed
    EXPECT_EQ(r->problems()[0] == RewardProblem::cost, c.problem);
    EXPECT_EQ(r->canSave(), !c.problem);
    EXPECT_TRUE(r->changed());
    EXPECT_EQ(pane.in_row(0, "rewardCost")->property("invalid").toBool(), c.problem);
    // The box reads the cost as the pane does: "1e3" is no text it marks.
    EXPECT_EQ(pane.in_row(0, "rewardCost")->property("marked").toBool(), c.problem);
    EXPECT_EQ(pane.in_row(0, "rewardProblem")->isVisible(), c.problem);
    EXPECT_TRUE(pane.view.find("rewardsDiscard")->isVisible());
  }
  // The unit agrees in number with what is typed.
  r->setCost(pane.key(0), "1");
  EXPECT_EQ(r->rows()->get(0).value("unit").toString(), "stamp");
  EXPECT_EQ(r->rows()->get(0).value("label").toString(), r->rows()->get(0).value("name").toString() + QString::fromUtf8(" \u00b7 stamp"));
  // The same number written otherwise is no change.
  r->setCost(pane.key(0), "6.0");
  EXPECT_FALSE(r->changed());
  EXPECT_FALSE(r->canSave());
  // A save refused by the pane's own checks sends nothing.
  r->setCost(pane.key(0), "0");
  const size_t errors = w.notices->errors();
  EXPECT_FALSE(r->save());
  pane.view.pump();
  EXPECT_EQ(pane.puts(), 0u);
  ASSERT_EQ(w.notices->errors(), errors + 1);
  EXPECT_EQ(w.notices->seen.back().second, r->qtext("loyalty.errors.rewardFixRows"));
  // Discard puts the list back as read.
  QMetaObject::invokeMethod(pane.view.find("rewardsDiscard"), "clicked");
  pane.view.pump();
  EXPECT_EQ(pane.cost(0), "6");
  EXPECT_FALSE(r->changed());
}

TEST(LoyaltyRewards, AddsFromThePickerAndSavesWhatTheServiceKeeps) {
  SettingsWorld w;
  RewardsPane pane(w);
  auto* r = pane.model;
  ASSERT_TRUE(r && r->loaded());
  // The picker offers no reward already listed, and adds nothing until an item is chosen.
  QQuickItem* picker = pane.view.find("rewardPicker");
  QQuickItem* add = palvo::testing::find_item(picker, "itemPickerAdd");
  ASSERT_TRUE(add);
  EXPECT_FALSE(add->isEnabled());
  const QVariantList options = r->pickerOptions();
  ASSERT_FALSE(options.isEmpty());
  for (const QVariant& o : options) {
    for (const auto& row : r->edited_rows()) EXPECT_NE(o.toMap().value("value").toString().toStdString(), row.menu_item_id);
    EXPECT_TRUE(o.toMap().value("label").toString().contains(QString::fromUtf8(" \u00b7 ")));
  }
  const QString item = options.first().toMap().value("value").toString();
  QMetaObject::invokeMethod(picker, "select", Q_ARG(QString, item));
  pane.view.pump(1);
  EXPECT_EQ(r->picked(), item);
  EXPECT_TRUE(add->isEnabled());
  QMetaObject::invokeMethod(add, "clicked");
  pane.view.pump(1);
  ASSERT_EQ(r->count(), 6);
  EXPECT_EQ(pane.cost(5), "6");  // the programme's usual cost
  EXPECT_TRUE(r->picked().isEmpty());
  EXPECT_EQ(r->pickerOptions().size(), options.size() - 1);
  EXPECT_EQ(pane.puts(), 0u);  // nothing is sent before Save

  // Typed costs as the service reads them; Enter in a cost saves.
  r->setCost(pane.key(0), " 12 ");
  r->setCost(pane.key(1), "1e1");
  const size_t settings_reads = w.requests->count("GET", "/loyalty/settings");
  QMetaObject::invokeMethod(pane.in_row(1, "rewardCost"), "submitted", Q_ARG(QString, QStringLiteral("1e1")));
  pane.view.pump();
  EXPECT_EQ(pane.puts(), 1u);
  // The programme is read again: where balances stop by default follows the dearest reward.
  EXPECT_GT(w.requests->count("GET", "/loyalty/settings"), settings_reads);
  const auto stored = stored_rewards(w, std::nullopt);
  ASSERT_EQ(stored.size(), 6u);
  EXPECT_EQ(mock::int_of(*stored[0], "cost_amount"), 12);
  EXPECT_EQ(mock::int_of(*stored[1], "cost_amount"), 10);
  EXPECT_EQ(mock::text_of(*stored[5], "menu_item_id"), item.toStdString());
  EXPECT_EQ(mock::text_of(*stored[5], "cost_currency"), "visits");
  EXPECT_EQ(w.notices->seen.back().second, r->qtext("loyalty.rewardsSaved"));
  // The list read back replaces what was typed.
  EXPECT_EQ(pane.cost(0), "12");
  EXPECT_EQ(pane.cost(1), "10");
  EXPECT_FALSE(r->changed());
  EXPECT_FALSE(r->busy());

  // Removing a row and saving leaves it out.
  QMetaObject::invokeMethod(pane.in_row(5, "rewardRemove"), "clicked");
  pane.view.pump(1);
  EXPECT_EQ(r->count(), 5);
  QMetaObject::invokeMethod(pane.view.find("rewardsSave"), "clicked");
  pane.view.pump();
  EXPECT_EQ(stored_rewards(w, std::nullopt).size(), 5u);
}

TEST(LoyaltyRewards, ABranchOfferingTheOrganisationsListSavesItsOwnCopy) {
  SettingsWorld w;
  RewardsPane pane(w);
  ASSERT_TRUE(pane.model);
  const std::string branch = mock::SeedIds::cafe_branches()[1];
  pane.model->setBranchId(QString::fromStdString(branch));
  pane.view.pump();
  auto* r = pane.model;
  ASSERT_TRUE(r->loaded());
  EXPECT_TRUE(r->inherited());
  EXPECT_TRUE(pane.view.find("rewardsInherited")->isVisible());
  EXPECT_FALSE(r->changed());
  EXPECT_TRUE(r->canSave());  // saving unchanged gives the branch a list of its own
  EXPECT_TRUE(pane.view.find("rewardsSave")->isEnabled());
  EXPECT_TRUE(stored_rewards(w, branch).empty());
  EXPECT_TRUE(r->save());
  pane.view.pump();
  const auto own = stored_rewards(w, branch);
  ASSERT_EQ(own.size(), 5u);
  EXPECT_EQ(stored_rewards(w, std::nullopt).size(), 5u);  // the organisation's list untouched
  EXPECT_FALSE(r->inherited());
  EXPECT_FALSE(pane.view.find("rewardsInherited")->isVisible());
  EXPECT_FALSE(r->canSave());
}

TEST(LoyaltyRewards, AnItemSwitchedOffWarnsAndTheServiceRefusalIsShown) {
  SettingsWorld w;
  fill_tables(w);
  // The first seeded reward's item is switched off on the menu.
  const std::string off = mock::text_of(*stored_rewards(w, std::nullopt).at(0), "menu_item_id").value_or("");
  mock::set_member(w.db->table("menu_items").get(off), "is_active", Json(false));
  RewardsPane pane(w);
  auto* r = pane.model;
  ASSERT_TRUE(r && r->loaded());
  ASSERT_EQ(r->problems()[0], RewardProblem::inactive);
  EXPECT_TRUE(r->rows()->get(0).value("warning").toBool());
  EXPECT_EQ(r->rows()->get(0).value("problemText").toString(), r->qtext("loyalty.rewardInactive"));
  EXPECT_FALSE(r->rows()->get(0).value("costInvalid").toBool());
  EXPECT_FALSE(r->blocked());  // only a warning
  for (const QVariant& o : r->pickerOptions()) EXPECT_NE(o.toMap().value("value").toString().toStdString(), off);
  // The service refuses switched-off items: the refusal in the pane's words, the edits kept.
  r->setCost(pane.key(1), "9");
  const size_t errors = w.notices->errors();
  EXPECT_TRUE(r->save());
  pane.view.pump();
  ASSERT_EQ(w.notices->errors(), errors + 1);
  EXPECT_EQ(w.notices->seen.back().second, r->qtext("loyalty.errors.serverInactiveReward"));
  EXPECT_EQ(pane.cost(1), "9");
  EXPECT_TRUE(r->changed());
  EXPECT_FALSE(r->busy());
  EXPECT_EQ(mock::int_of(*stored_rewards(w, std::nullopt).at(1), "cost_amount"), 6);
}

TEST(LoyaltyRewards, RepeatedAndVanishedItemsStopTheSave) {
  SettingsWorld w;
  // A list from the service naming one item twice and one the menu no longer has.
  const std::string espresso = mock::text_of(*stored_rewards(w, std::nullopt).at(0), "menu_item_id").value_or("");
  w.server->on("GET", "/loyalty/reward-items", [espresso](mock::MockRequest&) -> mock::MockResponse {
    api::RewardCatalogue c;
    c.org_id = mock::SeedIds::cafe_org();
    for (const auto& [id, cost] : {std::pair<std::string, int64_t>{espresso, 6}, {espresso, 7}, {"no-such-item", 4}}) {
      api::RewardItem i;
      i.menu_item_id = id;
      i.cost_amount = cost;
      i.cost_currency = "visits";
      i.name = id == espresso ? "Espresso" : "Old cake";
      c.items.push_back(i);
    }
    return mock::MockResponse::ok(c.to_json());
  });
  RewardsPane pane(w);
  auto* r = pane.model;
  ASSERT_TRUE(r && r->loaded());
  EXPECT_EQ(r->problems(), (std::vector<RewardProblem>{RewardProblem::none, RewardProblem::duplicate, RewardProblem::unavailable}));
  EXPECT_TRUE(r->blocked());
  EXPECT_FALSE(pane.view.find("rewardsSave")->isEnabled());
  // The second row's cost gone bad shows the cost, not the repetition.
  r->setCost(pane.key(1), "x");
  EXPECT_EQ(r->problems()[1], RewardProblem::cost);
  EXPECT_FALSE(r->save());
  EXPECT_EQ(pane.puts(), 0u);
  // Removing both leaves a list that may be saved.
  r->remove(pane.key(2));
  r->remove(pane.key(1));
  EXPECT_FALSE(r->blocked());
  EXPECT_TRUE(r->canSave());
}

TEST(LoyaltyRewards, ARefetchReplacesTheRowsOnlyWhileTheyAreUnedited) {
  SettingsWorld w;
  RewardsPane pane(w);
  auto* r = pane.model;
  ASSERT_TRUE(r && r->loaded());
  const auto set_stored_cost = [&](size_t i, int64_t cost) {
    std::vector<mock::Row*> rows = w.db->table("loyalty_reward_items").where([](const mock::Row& row) { return !mock::text_of(row, "branch_id"); });
    mock::set_member(*rows.at(i), "cost_amount", Json(cost));
    w.container->read(realtimeBusProvider)->invalidate({"/loyalty/reward-items"});
    pane.view.pump();
  };
  // Unedited: the new list shows.
  set_stored_cost(1, 8);
  EXPECT_EQ(pane.cost(1), "8");
  // Edited: the user's rows stay until discarded.
  r->setCost(pane.key(0), "3");
  set_stored_cost(1, 9);
  EXPECT_EQ(pane.cost(0), "3");
  EXPECT_EQ(pane.cost(1), "8");
  r->discard();
  EXPECT_EQ(pane.cost(0), "6");
  EXPECT_EQ(pane.cost(1), "9");
}

TEST(LoyaltyRewards, AFailedReadOffersARetry) {
  SettingsWorld w;
  bool broken = true;
  w.server->on("GET", "/loyalty/reward-items", [&broken](mock::MockRequest&) -> mock::MockResponse {
    if (broken) throw mock::MockHttpError(mock::MockResponse::conflict("Rewards are being rebuilt"));
    api::RewardCatalogue c;
    c.org_id = mock::SeedIds::cafe_org();
    return mock::MockResponse::ok(c.to_json());
  });
  RewardsPane pane(w);
  auto* r = pane.model;
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->failed());
  EXPECT_TRUE(r->loadError().contains("Rewards are being rebuilt"));
  EXPECT_TRUE(pane.view.find("rewardsLoadFailed")->isVisible());
  EXPECT_FALSE(pane.view.find("rewardsCard")->isVisible());
  broken = false;
  r->retry();
  pane.view.pump();
  EXPECT_TRUE(r->loaded());
  EXPECT_FALSE(pane.view.find("rewardsLoadFailed")->isVisible());
  // An empty list says so.
  EXPECT_TRUE(pane.view.find("rewardsEmpty")->isVisible());
}

TEST(LoyaltyRewards, AnyItemNoteAndTheEarningCardFollowTheProgramme) {
  SettingsWorld w;
  mock::set_member(org_programme(w), "reward_any_item", Json(true));
  RewardsPane pane(w);
  auto* r = pane.model;
  ASSERT_TRUE(r && r->loaded());
  EXPECT_EQ(r->anyItemNote(), r->qtext("loyalty.rewardsAnyItemOn", Json::object().add("cost", std::string("6 stamps"))));
  EXPECT_TRUE(pane.view.find("rewardsAnyItem")->isVisible());
  // A visits programme has the earning items card in the pane.
  EXPECT_TRUE(r->visits());
  ASSERT_TRUE(pane.view.find("earningCard"));
  // A points programme has neither the stamps' card nor stamps as its unit.
  mock::set_member(org_programme(w), "mode", Json(std::string("points")));
  mock::set_member(org_programme(w), "reward_any_item", Json(false));
  w.container->read(realtimeBusProvider)->invalidate({"/loyalty/settings", "/loyalty/reward-items"});
  pane.view.pump();
  EXPECT_FALSE(r->visits());
  EXPECT_EQ(pane.view.find("earningCard"), nullptr);
  EXPECT_TRUE(r->anyItemNote().isEmpty());
  EXPECT_FALSE(pane.view.find("rewardsAnyItem")->isVisible());
  EXPECT_EQ(r->rows()->get(0).value("unit").toString(), "points");
}

TEST(LoyaltyRewards, TheEarningCardEditsItsListAndSavesIt) {
  SettingsWorld w;
  RewardsPane pane(w);
  ASSERT_TRUE(pane.model && pane.model->loaded());
  auto* e = pane.view.model<LoyaltyEarningModel>();
  ASSERT_TRUE(e && e->list());
  EXPECT_TRUE(e->items().isEmpty());  // every item earns
  EXPECT_EQ(pane.view.find("earningSubtitle")->property("text").toString(), e->qtext("loyalty.earningItemsAll"));
  EXPECT_TRUE(pane.view.find("earningInert")->isVisible());  // stamps are counted per visit
  EXPECT_FALSE(pane.view.find("earning-save")->isEnabled());
  const QString item = e->pickerOptions().first().toMap().value("value").toString();
  e->pick(item);
  e->add();
  e->pick(item);
  e->add();  // already listed: nothing
  ASSERT_EQ(e->items().size(), 1);
  EXPECT_TRUE(e->changed());
  EXPECT_TRUE(pane.view.find("earning-discard")->isVisible());
  QMetaObject::invokeMethod(pane.view.find("earning-save"), "clicked");
  pane.view.pump();
  EXPECT_EQ(w.db->table("loyalty_earning_items").length(), 1u);
  EXPECT_FALSE(e->changed());
  EXPECT_EQ(e->items().size(), 1);
  EXPECT_EQ(w.notices->seen.back().second, e->qtext("loyalty.earningSaved"));
  // Removing the only row: every item earns again once saved; discard brings it back.
  e->remove(0);
  EXPECT_TRUE(e->changed());
  EXPECT_EQ(pane.view.find("earningSubtitle")->property("text").toString(), e->qtext("loyalty.earningItemsAll"));
  QMetaObject::invokeMethod(pane.view.find("earning-discard"), "clicked");
  pane.view.pump(1);
  EXPECT_EQ(e->items().size(), 1);
  // A branch follows the organisation's list and may save it as its own.
  const std::string branch = mock::SeedIds::cafe_branches()[2];
  w.container->notifier(scopeProvider).set_branch(branch);
  pane.view.pump();
  e = pane.view.model<LoyaltyEarningModel>();  // a card of the branch's own
  ASSERT_TRUE(e && e->list());
  EXPECT_EQ(e->items().size(), 1);
  EXPECT_TRUE(e->inherited());
  EXPECT_TRUE(pane.view.find("earningInherited")->isVisible());
  EXPECT_TRUE(e->save());
  pane.view.pump();
  EXPECT_EQ(w.db->table("loyalty_earning_items").length(), 2u);
  EXPECT_FALSE(e->inherited());
}

TEST(LoyaltyRewards, AnEarningListThatCannotBeReadShowsAsEmpty) {
  SettingsWorld w;
  w.server->on("GET", "/loyalty/earning-items", [](mock::MockRequest&) -> mock::MockResponse {
    throw mock::MockHttpError(mock::MockResponse::conflict("Lists are being rebuilt"));
  });
  RewardsPane pane(w);
  ASSERT_TRUE(pane.model && pane.model->loaded());
  auto* e = pane.view.model<LoyaltyEarningModel>();
  ASSERT_TRUE(e);
  EXPECT_FALSE(e->awaiting());
  EXPECT_FALSE(pane.view.find("loyalty-earning-loading")->isVisible());
  EXPECT_TRUE(pane.view.find("loyalty-earning")->isVisible());
  EXPECT_TRUE(e->items().isEmpty());
  EXPECT_EQ(pane.view.find("earningSubtitle")->property("text").toString(), e->qtext("loyalty.earningItemsAll"));
  EXPECT_FALSE(pane.view.find("earning-save")->isEnabled());
  EXPECT_FALSE(pane.view.find("rewardsLoadFailed")->isVisible());  // the rewards themselves are fine
  e->pick(e->pickerOptions().first().toMap().value("value").toString());
  e->add();
  pane.view.pump(1);
  EXPECT_TRUE(pane.view.find("earning-save")->isEnabled());
}

TEST(LoyaltyRewards, WithoutTheRightToChangeTheProgrammeTheListIsReadOnly) {
  SettingsWorld w("en", "org_admin", {"loyalty.use"});
  RewardsPane pane(w);
  auto* r = pane.model;
  ASSERT_TRUE(r && r->loaded());
  EXPECT_FALSE(r->canEdit());
  EXPECT_FALSE(pane.view.find("rewardPicker")->isVisible());
  EXPECT_FALSE(pane.view.find("rewardsSave")->isVisible());
  EXPECT_FALSE(pane.in_row(0, "rewardRemove")->isVisible());
  EXPECT_FALSE(pane.in_row(0, "rewardCost")->isEnabled());
  r->setCost(pane.key(0), "3");
  EXPECT_EQ(pane.cost(0), "6");
  QQuickItem* card = pane.view.find("earningCard");
  ASSERT_TRUE(card);
  EXPECT_FALSE(palvo::testing::find_item(card, "earningPicker")->isVisible());
  EXPECT_FALSE(palvo::testing::find_item(card, "earning-save")->isVisible());
}

TEST(LoyaltyRewards, WithoutAnOrganisationNothingIsOffered) {
  SettingsWorld w;
  fill_tables(w);
  RewardsPane pane(w);
  ASSERT_TRUE(pane.model && pane.model->loaded());
  ASSERT_FALSE(pane.model->pickerOptions().isEmpty());
  pane.model->setOrgId(QString());
  pane.view.pump();
  auto* earning = pane.view.model<LoyaltyEarningModel>();
  ASSERT_TRUE(earning);
  earning->setOrgId(QString());
  pane.view.pump();
  EXPECT_TRUE(earning->pickerOptions().isEmpty());
  EXPECT_TRUE(pane.model->pickerOptions().isEmpty());
  // Without the menu only what needs none is found.
  std::vector<mock::Row*> rows = w.db->table("menu_items").where([](const mock::Row&) { return true; });
  for (mock::Row* m : rows) mock::set_member(*m, "is_active", Json(false));
  for (const RewardProblem p : pane.model->problems()) EXPECT_EQ(p, RewardProblem::none);
}

TEST(LoyaltyRewards, Screenshots) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      SettingsWorld w(lang);
      fill_tables(w);
      // A switched-off item's warning and the any-item note show.
      const std::string off = mock::text_of(*stored_rewards(w, std::nullopt).at(2), "menu_item_id").value_or("");
      mock::set_member(w.db->table("menu_items").get(off), "is_active", Json(false));
      mock::set_member(org_programme(w), "reward_any_item", Json(true));
      for (const int width : {1280, 600}) {
        RewardsPane pane(w, width, 1700);
        ASSERT_TRUE(pane.model && pane.model->loaded());
        pane.view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        pane.model->setCost(pane.key(1), "0");  // a cost problem
        // An item that earns, not saved yet.
        auto* earning = pane.view.model<LoyaltyEarningModel>();
        ASSERT_TRUE(earning);
        earning->pick(earning->pickerOptions().first().toMap().value("value").toString());
        earning->add();
        pane.view.pump();
        const QString tag = QStringLiteral("%1%2-%3").arg(width < 640 ? "narrow-" : "", dark ? "dark" : "light", lang);
        EXPECT_TRUE(pane.view.harness.save_png(shots_dir() + "/loyalty-rewards-edit-" + tag + ".png"));
        if (width < 640) continue;
        // The picker open, with its search.
        QQuickItem* select = palvo::testing::find_item(pane.view.find("rewardPicker"), "itemPickerSelect");
        ASSERT_TRUE(select);
        QMetaObject::invokeMethod(select, "openList");
        pane.view.pump();
        EXPECT_TRUE(pane.view.harness.save_png(shots_dir() + "/loyalty-rewards-picker-" + tag + ".png"));
      }
    }
  }
}

}  // namespace
}  // namespace palvo::app::settings
