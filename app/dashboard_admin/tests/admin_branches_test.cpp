// The branches page and the branch dialog over the administration demo.
#include "branches/branches_models.h"

#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace palvo::app::admin::branches_test {
namespace {

struct Notices final : NoticeSink {
  std::vector<std::string> seen;
  void notice(NoticeKind, const QString& text) override { seen.push_back(text.toStdString()); }
};

struct BranchWorld {
  ManualClock clock;
  std::shared_ptr<Container> c = std::make_shared<Container>(clock, web_retry);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server;
  std::shared_ptr<Notices> notices = std::make_shared<Notices>();
  explicit BranchWorld(mock::Persona persona = mock::Persona::owner) {
    server = std::make_shared<mock::MockServer>(db, persona);
    mock::register_core_mocks(*server, *db);
    mock::register_admin_mocks(*server, *db);
    c->override_value(transportProvider, std::shared_ptr<ApiTransport>(server));
    c->override_value(noticeSinkProvider, std::shared_ptr<NoticeSink>(notices));
    MyAuthz a;
    a.user_id = mock::persona_user_id(persona);
    a.capabilities = mock::persona_capability_list(persona);
    c->override_value(authzProvider, Authz::from(a));
  }
  template <typename M>
  std::unique_ptr<M> make() {
    auto m = std::make_unique<M>();
    m->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    m->attach(c);
    settle();
    return m;
  }
  void settle() {
    for (int i = 0; i < 6; ++i) clock.run_pending();
  }
};

TEST(BranchesPage, CountsAndTheWritesTheirCapabilitiesAllow) {
  BranchWorld w;
  auto page = w.make<BranchesPageModel>();
  EXPECT_EQ(page->total(), 4);
  EXPECT_EQ(page->active(), 4);
  EXPECT_EQ(page->warehouses(), 0);
  EXPECT_TRUE(page->canCreate() && page->canEdit() && page->canDelete());
  BranchWorld manager(mock::Persona::manager);
  auto theirs = manager.make<BranchesPageModel>();
  EXPECT_FALSE(theirs->canCreate());
  EXPECT_FALSE(theirs->canDelete());
}

TEST(BranchDialog, ChecksThenCreatesABranchWithItsTillSettings) {
  BranchWorld w;
  auto page = w.make<BranchesPageModel>();
  auto form = w.make<BranchDialogModel>();
  QSignalSpy saved(form.get(), &BranchDialogModel::saved);
  form->start({{"kind", "branch"}});
  struct Case {
    const char* field;
    const char* value;
    const char* error;
  } cases[] = {{"oldBillHours", "0", "branches.hoursRange"},
               {"oldBillHours", "2.5", "branches.hoursRange"},
               {"oldBillHours", "abc", "branches.hoursRange"},
               {"oldBillHours", "168", ""}};
  for (const auto& c : cases) {
    form->setOldBillHours(c.value);
    form->check();
    EXPECT_EQ(form->errorKey(c.field).toStdString(), c.error) << c.value;
  }
  EXPECT_EQ(form->errorKey("name").toStdString(), "common.requiredField");
  form->setPrinter("star");
  form->setPrinterPort("70000");
  form->check();
  EXPECT_EQ(form->errorKey("printerPort").toStdString(), "branches.portRange");
  form->setPrinterPort("9100");
  form->setPrinterIp("192.168.1.50");
  form->setName("Garden City");
  form->setOldBillHours("6");
  EXPECT_EQ(form->timezones().size(), 8);
  form->save();
  w.settle();
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(page->total(), 5);
  const mock::Row* row = w.db->table("branches").first_where(
      [](const mock::Row& r) { return mock::text_of(r, "name") == "Garden City"; });
  ASSERT_TRUE(row);
  EXPECT_EQ(mock::int_of(*row, "old_bill_hours"), 6);
  EXPECT_EQ(mock::text_of(*row, "printer_ip"), "192.168.1.50");
  EXPECT_EQ(w.notices->seen, (std::vector<std::string>{"branches.createdToast"}));

  // The service refuses a taken name; the form keeps what was typed.
  auto again = w.make<BranchDialogModel>();
  again->start({{"kind", "warehouse"}});
  again->setName("Garden City");
  again->save();
  w.settle();
  EXPECT_EQ(again->name(), "Garden City");
  EXPECT_EQ(page->total(), 5);

  // Editing switches the printer off and the branch off.
  const QVariantMap garden = page->branch(QString::fromStdString(mock::text_of(*row, "id").value_or("")));
  auto edit = w.make<BranchDialogModel>();
  edit->start(garden);
  EXPECT_EQ(edit->printer(), "star");
  edit->setPrinter("none");
  edit->setActive(false);
  edit->save();
  w.settle();
  EXPECT_TRUE(mock::is_none(mock::member(*row, "printer_brand")));
  EXPECT_EQ(page->active(), 4);
}

// A refused save reads in the administration's words: the service's sentence
// without its technical prefix, and the status's words where the sentence is
// English in the Arabic interface or there is none.
TEST(BranchDialog, ARefusedSaveReadsInTheAreasWords) {
  const struct {
    int status;
    const char* sentence;
    const char* toast;
  } cases[] = {{409, "Conflict: a branch already has this name", "a branch already has this name"},
               {429, "Too many requests", "errors.tooManyRequests"},
               {500, "", "errors.server"}};
  for (const auto& c : cases) {
    BranchWorld w;
    const int status = c.status;
    const std::string sentence = c.sentence;
    w.server->on("POST", "/branches",
                 [status, sentence](mock::MockRequest&) { return mock::MockResponse::error(status, sentence); });
    auto form = w.make<BranchDialogModel>();
    form->start({{"kind", "branch"}});
    form->setName("Garden City");
    form->save();
    w.settle();
    EXPECT_EQ(w.notices->seen, (std::vector<std::string>{c.toast})) << c.status;
  }
}

}  // namespace
}  // namespace palvo::app::admin::branches_test
