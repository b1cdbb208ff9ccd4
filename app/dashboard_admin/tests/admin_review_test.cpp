// The review of flagged offline actions over the administration demo.
#include "review/review_model.h"

#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/admin/capability_catalog.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/testing/app/fakes.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/testing/app/native_rules.h"

#include <gtest/gtest.h>

namespace palvo::app::admin::review_test {
namespace {

struct Notices final : NoticeSink {
  std::vector<std::string> seen;
  void notice(NoticeKind, const QString& text) override { seen.push_back(text.toStdString()); }
};

struct ReviewWorld {
  ManualClock clock;
  std::shared_ptr<Container> c = std::make_shared<Container>(clock, web_retry);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);
  std::shared_ptr<Notices> notices = std::make_shared<Notices>();
  std::shared_ptr<app::testing::HoldingTransport> transport = std::make_shared<app::testing::HoldingTransport>();
  ReviewWorld() {
    mock::register_core_mocks(*server, *db);
    mock::register_admin_mocks(*server, *db);
    transport->inner = server;
    c->override_value(transportProvider, std::shared_ptr<ApiTransport>(transport));
    c->override_value(zoneRulesProvider, app::testing::native_rules());
    c->override_value(noticeSinkProvider, std::shared_ptr<NoticeSink>(notices));
    c->override_value(preferencesProvider,
                      std::shared_ptr<PreferencesGateway>(std::make_shared<app::testing::MemoryPreferences>()));
    MyAuthz a;
    a.user_id = mock::persona_user_id(mock::Persona::owner);
    a.capabilities = mock::persona_capability_list(mock::Persona::owner);
    c->override_value(authzProvider, Authz::from(a));
  }
  void settle() {
    for (int i = 0; i < 6; ++i) clock.run_pending();
  }
};

TEST(ReviewRules, DetailCodesOfStaffDrinks) {
  const auto plain = read_flag_capability("orders.void");
  EXPECT_EQ(plain.key, "orders.void");
  EXPECT_TRUE(plain.detail_key.empty());
  const auto drink = read_flag_capability("orders.staff_drink.record:overspent");
  EXPECT_EQ(drink.detail_key, "access.review.details.orders_staff_drink_record.overspent");
  EXPECT_EQ(drink.tone, "warning");
  EXPECT_TRUE(read_flag_capability("orders.staff_drink.record:unknown").detail_key.empty());
}

// A flag reads by the catalogue's label of its capability (the key before
// any detail), with or without a detail: a key ("orders.void") is no words a
// person reads. Only a key the catalogue does not know is shown as sent.
TEST(ReviewRules, FlagsOfAKnownCapabilityNameTheCatalogueRow) {
  struct Case {
    const char* capability;
    const char* key;  // the catalogue row, "" for none
  } cases[] = {{"orders.void", "orders.void"},
               {"orders.discount.manual_percent", "orders.discount.manual_percent"},
               {"orders.staff_drink.record:overspent", "orders.staff_drink.record"},
               {"orders.staff_drink.record:pool_off", "orders.staff_drink.record"},
               {"orders.staff_drink.record:unknown", "orders.staff_drink.record"},
               {"orders.staff_drink.record", "orders.staff_drink.record"},
               // A till's own "resource:action" spelling of a capability.
               {"pos:sign_in", "pos.sign_in"},
               {"orgs:read", "org.settings.read"},
               {"refunds.create", "refunds.create"},
               {"no.such.capability", ""},
               {"nothing:here", ""},
               {"", ""}};
  for (const auto& c : cases) {
    const CapabilityMeta* meta = flag_capability_meta(c.capability);
    EXPECT_EQ(meta ? std::string(meta->key) : std::string(), c.key) << c.capability;
  }
}

TEST(ReviewRules, TheFlagsABulkReviewLeftOpen) {
  std::vector<api::BulkReviewPending> pending(3);
  pending[0].id = 7;
  pending[0].reason = "no such open flag in this org";
  pending[1].id = 9;
  pending[1].reason = "held by another reviewer";
  pending[2].id = 11;
  pending[2].reason = "\u0645\u0642\u0641\u0644";
  const auto words = [](const std::string& key) { return "<" + key + ">"; };
  EXPECT_EQ(pending_lines(pending, "en", words),
            "#7: <access.review.pendingNotOpen>\n#9: held by another reviewer\n#11: \u0645\u0642\u0641\u0644");
  // An English sentence from the service does not stand in the Arabic interface; an Arabic one does.
  EXPECT_EQ(pending_lines(pending, "ar", words),
            "#7: <access.review.pendingNotOpen>\n#9: <errors.unknown>\n#11: \u0645\u0642\u0641\u0644");
  EXPECT_EQ(pending_lines({}, "ar", words), "");
}

TEST(ReviewPage, MarksOneAndManyReviewed) {
  ReviewWorld w;
  auto page = std::make_unique<ReviewPageModel>();
  page->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  page->attach(w.c);
  w.settle();
  ASSERT_EQ(page->rows()->count(), 6);
  // A seeded flag of a capability the catalogue knows reads by its label (the
  // voids and the manual discount among them, and the till's PIN sign-in
  // written "pos:sign_in"); one of a key it does not know would show the key
  // as sent.
  int named = 0, as_sent = 0;
  for (int i = 0; i < page->rows()->count(); ++i) {
    const QVariantMap row = page->rows()->get(i);
    const std::string capability = row.value("capability").toString().toStdString();
    const bool known = flag_capability_meta(capability) != nullptr;
    EXPECT_EQ(row.value("named").toBool(), known) << capability;
    if (known) {
      EXPECT_NE(row.value("permission").toString(), row.value("capability").toString()) << capability;
      ++named;
    } else {
      EXPECT_EQ(row.value("permission").toString(), row.value("capability").toString()) << capability;
      ++as_sent;
    }
  }
  EXPECT_GT(named, 0) << "the demo flags no capability the catalogue knows";
  EXPECT_EQ(as_sent, 0) << "a seeded flag shows a key";
  page->setShowReviewed(true);
  w.settle();
  EXPECT_EQ(page->rows()->count(), 8);
  page->setShowReviewed(false);
  w.settle();
  // A single review on its way does not hold up a bulk one, nor mark it busy.
  const int last = page->rows()->get(page->rows()->count() - 1).value("id").toInt();
  ASSERT_NE(last, 1);
  // Single reviews are held back until released; the bulk review goes through.
  w.transport->hold = [](const ApiRequest& r) { return r.path.size() > 7 && r.path.ends_with("/review"); };
  page->markReviewed(1);
  w.settle();
  ASSERT_EQ(w.transport->held.size(), 1u);
  page->toggle(last);
  EXPECT_FALSE(page->bulkBusy());
  page->resolveChosen();
  w.settle();
  EXPECT_FALSE(page->bulkBusy());
  EXPECT_EQ(page->chosenCount(), 0) << "the bulk review went while the single one waited";
  w.transport->hold = nullptr;
  w.transport->release();
  w.settle();
  EXPECT_EQ(page->rows()->count(), 4);
  EXPECT_EQ(w.notices->seen, (std::vector<std::string>{"access.review.bulkDone"}));
  w.notices->seen.clear();
  page->setShowReviewed(true);
  w.settle();
  page->setShowReviewed(false);
  w.settle();
  EXPECT_EQ(page->rows()->count(), 4);
  page->chooseAll(true);
  EXPECT_EQ(page->chosenCount(), 4);
  EXPECT_TRUE(page->allChosen());
  page->toggle(2);
  EXPECT_EQ(page->chosenCount(), 3);
  page->setNote("  checked with the manager ");
  page->resolveChosen();
  w.settle();
  EXPECT_EQ(page->rows()->count(), 1);
  EXPECT_EQ(page->chosenCount(), 0);
  EXPECT_EQ(w.notices->seen, (std::vector<std::string>{"access.review.bulkDone"}));
  const mock::Row* three =
      w.db->table("replay_flags").first_where([](const mock::Row& r) { return mock::int_of(r, "id") == 3; });
  ASSERT_TRUE(three);
  EXPECT_EQ(mock::text_of(*three, "review_note"), "checked with the manager");
}

}  // namespace
}  // namespace palvo::app::admin::review_test
