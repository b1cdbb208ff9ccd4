// The sample area on the scaffold: its module, registered as boot registers
// an area, lands on the shell's route, and its list and dialog work against
// its own demo route.
#include "notes_models.h"
#include "sample_area.h"

#include "palvo/app/boot.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_db.h"
#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/shell/route_prefetch.h"
#include "palvo/app/shell/routes.h"

#include "palvo/qml_register/palvo_dashboard_sample.h"
#include "palvo/testing/app/action_guard.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>

namespace palvo::app::mock {
// Declared by hand, so this signature must match the definition exactly or the test won't link.
void register_sample_notes(MockServer& server, MockDb& db);
}

namespace palvo::app::sample {
namespace {

TEST(SampleArea, ItsModuleLandsOnTheShellsRoute) {
  const std::vector<AreaModule> modules = {area_module()};
  ManualClock clock;
  Container c(clock);
  register_area_services(c, modules);
  const auto areas = c.read(shell::dashAreasProvider);
  const auto match = shell::match_route(areas, "/talira");
  ASSERT_TRUE(match && match->route);
  EXPECT_EQ(match->route->page, "qrc:/qt/qml/Palvo/Sample/SampleNotesPage.qml");
  // The hook comes from the module's warm_ups, not from its pages, so the route match above
  // doesn't cover it.
  EXPECT_TRUE(c.read(routePrefetchHooksProvider)->find("/talira"));
}

// Keeps the texts in the order they arrive and drops the kind, so a test can compare both the
// number and the order of notices.
struct RecordedNotices final : NoticeSink {
  std::vector<std::string> seen;
  void notice(NoticeKind, const QString& text) override { seen.push_back(text.toStdString()); }
};

// Members are initialised in the order they are declared: the clock stands before the container
// built on it, and the database before the server that takes it.
struct Demo {
  ManualClock clock;
  std::shared_ptr<Container> c = std::make_shared<Container>(clock, web_retry);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::owner);
  std::shared_ptr<RecordedNotices> notices = std::make_shared<RecordedNotices>();
  Demo() {
    mock::register_core_mocks(*server, *db);
    mock::register_sample_notes(*server, *db);
    // The overrides go in before make() attaches a model, so its first read already meets the demo
    // transport.
    c->override_value(transportProvider, std::shared_ptr<ApiTransport>(server));
    c->override_value(noticeSinkProvider, std::shared_ptr<NoticeSink>(notices));
    MyAuthz a;
    a.user_id = "u1";
    c->override_value(authzProvider, Authz::from(a));
  }
  // The organisation is set before attaching, and the pending work is run before the model is
  // handed over, so a test starts from a list that has finished its first read.
  template <typename M>
  std::unique_ptr<M> make() {
    auto m = std::make_unique<M>();
    m->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    m->attach(c);
    settle();
    return m;
  }
  // Four rounds, so that work queued by one round can run in the next; a longer chain of replies
  // would need more.
  void settle() {
    for (int i = 0; i < 4; ++i) clock.run_pending();
  }
};

TEST(SampleArea, TheDialogMakesANoteThatTheListShowsAndFinds) {
  Demo d;
  auto list = d.make<NotesListModel>();
  EXPECT_TRUE(list->empty());
  EXPECT_EQ(list->status(), ViewModel::Status::Ready);

  auto dialog = d.make<NoteDialogModel>();
  QSignalSpy saved(dialog.get(), &NoteDialogModel::saved);
  dialog->save();  // no name: refused here, nothing sent
  EXPECT_FALSE(dialog->errorKey("name").isEmpty());
  dialog->setName("Order more oat milk");
  dialog->setNameAr("اطلب المزيد من حليب الشوفان");
  dialog->save();
  d.settle();
  ASSERT_EQ(saved.size(), 1);
  // The Arabic name set above is still held by the dialog, so the second note goes out with it
  // too.
  dialog->setName("Fix the grinder");
  dialog->save();
  d.settle();
  // Two notices for three calls of save(): the refused one raised none.
  EXPECT_EQ(d.notices->seen, (std::vector<std::string>{"sample.saved", "sample.saved"}));

  // The writes made the list read again.
  EXPECT_EQ(list->total(), 2);
  // Only the second note holds this word, so the list goes from two rows to one.
  list->setSearch("grinder");
  d.settle();
  ASSERT_EQ(list->rows()->count(), 1);
  EXPECT_EQ(list->rows()->get(0).value("shownName").toString(), "Fix the grinder");
}

TEST(SampleArea, TheDemoRouteRefusesAnotherOrganisationsNotes) {
  Demo d;
  ApiRequest r{.method = "GET", .path = "/sample-notes", .query = {}, .body = std::nullopt, .files = {}, .headers = {}};
  r.query.set("org_id", {"another-org"});
  r.query.set("page", {"1"});
  // Stays 0 if the request never completes, which then fails the check at the end.
  int status = 0;
  // The refusal may arrive as a plain response or as an ApiException, so both ways lead to the
  // same status. The callback writes to a local by reference and has to run before the test
  // returns, which settle() sees to.
  d.server->send(r).on_complete([&](const Future<ApiResponse>& f) {
    if (!f.has_error()) {
      status = f.get().status;
      return;
    }
    try {
      std::rethrow_exception(f.error());
    } catch (const ApiException& e) {
      status = e.status();
    }
  });
  d.settle();
  EXPECT_EQ(status, 403);
}

// Every action of the sample's view-models acts or says why: the note's save
// goes out (it needs no capability), and a note without a name is refused at
// its field.
TEST(SampleArea, EveryActionActsOrSaysWhy) {
  using namespace palvo::app::testing;
  palvo::qml::register_palvo_dashboard_sample();
  // The two rows for save differ in their set-up: the first fills the name and expects the call to
  // go out, the second leaves it empty and expects the errors to show.
  const std::vector<GuardClass> table = {
      guard_class<NotesListModel>("", ""),
      guard_class<NoteDialogModel>("", "",
                                   {{.method = "save", .capability = "", .before = {guard_set("name", "Morning prep")}},
                                    {.method = "save", .capability = "", .shows = "errors"}}),
  };
  // Each call builds a new Demo, so notes saved in one check don't reach the next. The settle
  // callback holds the Demo too.
  const auto worlds = [](const std::string&) {
    auto d = std::make_shared<Demo>();
    auto counts = guard_count(*d->c, d->server, d->notices);
    return guard_world(d, d->c, counts, [d] { d->settle(); }, guard_pin(mock::SeedIds::cafe_org()));
  };
  check_actions(table, worlds, PALVO_AREA_QMLTYPES, PALVO_QML_DIR);
}

}  // namespace
}  // namespace palvo::app::sample
