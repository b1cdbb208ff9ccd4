// The floor page's view-model over the demo: the live floor (areas, capacity,
// transfers), the capability gates, a table added, moved, undone, redone,
// saved and read back, the paste (refused values, unique labels), a transfer
// fulfilled, the inspector's commits, and a failed read shown as an error.

#include "floor/floor_models.h"
#include "people_harness.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace palvo::app::people {
namespace {

using testing::PeopleWorld;

std::unique_ptr<FloorPageModel> floor_of(PeopleWorld& w, const std::string& branch = mock::SeedIds::heliopolis()) {
  w.branch(branch);
  auto m = w.make<FloorPageModel>();
  m->layout(900, 600);
  // The first page of a run also waits for the session's permissions.
  for (int i = 0; i < 20 && !m->tablesLoaded() && m->tablesError().isEmpty(); ++i) w.settle();
  return m;
}

const FloorVisual* visual(const FloorPageModel& m, const std::string& label) {
  for (const auto& v : m.visuals()) {
    if (v.label == label) return &v;
  }
  return nullptr;
}

TEST(FloorModel, TheLiveFloorWithAreasCapacityAndTransfers) {
  PeopleWorld w;
  auto m = floor_of(w);
  ASSERT_TRUE(m->tablesLoaded());
  EXPECT_TRUE(m->tablesError().isEmpty());
  EXPECT_GT(m->shownCount(), 3);
  const QVariantList chips = m->chips();
  ASSERT_GE(chips.size(), 2);
  EXPECT_TRUE(chips[0].toMap()["selected"].toBool());
  const FloorVisual* t1 = visual(*m, "T1");
  ASSERT_TRUE(t1);
  EXPECT_EQ(t1->tone(), TableTone::seated);
  EXPECT_TRUE(t1->ticket.has_value());
  EXPECT_TRUE(m->capacityText().contains(" of ")) << m->capacityText().toStdString();

  const QVariantList transfers = m->transfers();
  ASSERT_EQ(transfers.size(), 2);  // the fulfilled one is not listed
  // Oldest first: T2's party asking for the terrace (09:48), then T1's asking for T5 (09:55).
  EXPECT_EQ(transfers[0].toMap()["name"].toString(), m->qtext("floor.unnamedParty"));
  EXPECT_EQ(transfers[0].toMap()["from"].toString(), "T2");
  EXPECT_EQ(transfers[0].toMap()["to"].toString(), "Terrace");
  EXPECT_EQ(transfers[0].toMap()["toIcon"].toString(), "layout-grid");
  EXPECT_EQ(transfers[1].toMap()["from"].toString(), "T1");
  EXPECT_EQ(transfers[1].toMap()["to"].toString(), "T5");
  EXPECT_EQ(transfers[1].toMap()["toIcon"].toString(), "armchair");

  // Choosing a section shows only its tables; an unknown one falls back to all.
  const QString section = chips[1].toMap()["id"].toString();
  m->setArea(section);
  EXPECT_LT(m->shownCount(), static_cast<int>(m->visuals().size()) + 100);
  for (const auto& t : m->shown()) EXPECT_EQ(t.section_id, std::optional<std::string>(section.toStdString()));
  m->setArea("no-such-section");
  EXPECT_EQ(m->area(), QString());
}

// The chosen area comes back on the same branch only, and a remembered
// section that no longer exists is dropped.
TEST(FloorModel, TheAreaIsRememberedForItsBranch) {
  PeopleWorld w;
  QString section;
  {
    auto m = floor_of(w);
    section = m->chips()[1].toMap()["id"].toString();
    m->setArea(section);
  }
  {
    auto again = floor_of(w);
    EXPECT_EQ(again->area(), section);
    again->removeSection(section);
    w.settle();
    EXPECT_EQ(again->area(), QString());
  }
  auto after = floor_of(w);
  EXPECT_EQ(after->area(), QString());
  after->setArea("__unassigned__");
  auto elsewhere = floor_of(w, mock::SeedIds::zamalek());
  EXPECT_EQ(elsewhere->area(), QString());
}

// A table whose booking's hold begins turns "held" at the next minute's tick.
TEST(FloorModel, AHoldThatBeginsShowsAtTheNextTick) {
  PeopleWorld w;
  const Instant now = w.container->read(formatProvider).now();
  // The demo's held booking, moved so that its hold begins in an hour.
  std::string table;
  for (auto& b : w.db->table("bookings").rows()) {
    const auto from = mock::parse_iso(mock::text_of(b, "held_from").value_or(""));
    const auto st = mock::text_of(b, "status");
    const Json* ids = b.find("table_ids");
    if (st != std::optional<std::string>("confirmed") || !from || now < *from || ids == nullptr || !ids->is_array() ||
        ids->items().empty())
      continue;
    *b.find("held_from") = Json(mock::iso(now + std::chrono::hours(1)));
    table = ids->items()[0].text();
    break;
  }
  w.db->table("bookings").reindex();
  ASSERT_FALSE(table.empty());
  auto m = floor_of(w);
  const auto held = [&] {
    for (const auto& v : m->visuals()) {
      if (v.id == table) return v.held;
    }
    return false;
  };
  EXPECT_FALSE(held());
  w.clock.advance(61LL * 60 * 1000);
  EXPECT_FALSE(held());
  m->tick();
  EXPECT_TRUE(held());
}

// Who sits at the one selected table comes from its first live ticket in the
// service's order (newest first): a nameless one shows nobody, even when an
// older ticket at the same table carries a name.
TEST(FloorModel, TheInspectorNamesWhoSitsFromTheTablesFirstLiveTicket) {
  PeopleWorld w;
  // A second bill at T2, opened before its nameless one, in a customer's name.
  const mock::Row* nameless = w.db->table("open_tickets").find(mock::mock_uuid("open-ticket:heliopolis:T2"));
  ASSERT_NE(nameless, nullptr);
  Json older = *nameless;
  mock::set_member(older, "id", Json(mock::mock_uuid("open-ticket:heliopolis:T2:older")));
  mock::set_member(older, "opened_at", Json("2026-10-08T03:00:00.000Z"));
  mock::set_member(older, "customer_id", Json(mock::mock_uuid("customer:1")));
  mock::set_member(older, "customer_name", Json("Older Party"));
  w.db->table("open_tickets").insert(older, false);
  auto m = floor_of(w);
  for (int i = 0; i < 10; ++i) w.settle();
  const struct {
    const char* label;
    bool named;
  } cases[] = {{"T1", true}, {"T2", false}, {"T3", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const FloorVisual* v = visual(*m, c.label);
    ASSERT_TRUE(v);
    m->set_selection({v->id});
    const QString name = m->inspector().value("sittingNow").toString();
    EXPECT_EQ(!name.isEmpty(), c.named) << name.toStdString();
    EXPECT_NE(name, "Older Party");
  }
}

// A save the service refuses as stale (another page saved first) is told
// apart and offers a reload, which shows the floor as stored.
TEST(FloorModel, AStaleSaveOffersToReload) {
  PeopleWorld w;
  auto mine = floor_of(w);
  auto theirs = floor_of(w);
  const FloorVisual* t1 = visual(*theirs, "T1");
  ASSERT_TRUE(t1);
  const std::string id = t1->id;
  const GeoItem start = t1->geo;
  for (auto* m : {mine.get(), theirs.get()}) {
    m->toggleEditing();
    m->set_selection({id});
  }
  theirs->nudge(0, 1, false);
  w.clock.advance(600);
  w.settle();
  ASSERT_EQ(theirs->saveState(), "saved");
  QSignalSpy conflict(mine.get(), &FloorPageModel::saveConflict);
  mine->nudge(1, 0, false);
  w.clock.advance(600);
  w.settle();
  ASSERT_EQ(conflict.count(), 1);
  EXPECT_TRUE(conflict.at(0).at(0).toString().contains(mine->qtext("floor.reloadHint")));
  mine->reloadLayout();
  w.settle();
  EXPECT_EQ(visual(*mine, "T1")->geo.x, start.x);
  EXPECT_EQ(visual(*mine, "T1")->geo.y, start.y + 10);
}

// The page checks no right of its own: a person who may not lay out the
// floor can still unlock it, and each write is refused by the service with
// its reason, leaving the floor as it was.
TEST(FloorModel, AWriteWithoutItsRightIsRefusedByTheService) {
  // A till person of zamalek sees its floor.
  PeopleWorld w(mock::Persona::voider);
  auto m = floor_of(w, mock::SeedIds::zamalek());
  ASSERT_TRUE(m->tablesLoaded());
  ASSERT_FALSE(m->visuals().empty());
  m->toggleEditing();
  EXPECT_TRUE(m->editing());
  const size_t tables = w.db->table("floor_tables").length();
  const size_t sections = w.db->table("floor_sections").length();
  const std::string first = m->visuals().front().id;
  auto refused = [&](const char* what) {
    SCOPED_TRACE(what);
    w.settle();
    ASSERT_FALSE(w.notices->seen.empty());
    EXPECT_EQ(w.notices->seen.back().first, NoticeKind::Error);
    w.notices->seen.clear();
  };
  EXPECT_EQ(m->addTable("T90", "4", "rect", ""), QString());
  refused("add");
  EXPECT_TRUE(m->saveSection("", "Terrace"));
  refused("new section");
  m->set_selection({first});
  EXPECT_EQ(m->deletableCount(), 1);
  m->deleteSelection();
  refused("delete");
  EXPECT_TRUE(m->patchSeats(QString::fromStdString(first), "7"));
  refused("seats");
  EXPECT_EQ(w.db->table("floor_tables").length(), tables);
  EXPECT_EQ(w.db->table("floor_sections").length(), sections);
}

// A failed read of the tables is an error with retry, never an empty floor.
TEST(FloorModel, AFailedReadIsAnErrorNotAnEmptyFloor) {
  PeopleWorld w;
  bool down = true;
  w.server->on("GET", "/floor/tables", [&down](mock::MockRequest& r) {
    if (down) r.fail(mock::MockResponse::error(503, "Service unavailable"));
    return mock::MockResponse::ok(Json::array());
  });
  auto m = floor_of(w);
  EXPECT_FALSE(m->tablesLoaded());
  EXPECT_FALSE(m->tablesError().isEmpty());
  down = false;
  m->retry();
  w.settle();
  EXPECT_TRUE(m->tablesLoaded());
  EXPECT_TRUE(m->tablesError().isEmpty());
  EXPECT_EQ(m->shownCount(), 0);
}

// A new table's seats are read as typed, empty as none and none allowed; a
// label another table has goes as typed, for the service to decide; and,
// while every area is shown at once, the table goes under the tables drawn
// there rather than over the first of them.
TEST(FloorModel, ANewTableGoesWithTheSeatsAndLabelTypedAndLandsClearOfTheOthers) {
  PeopleWorld w;
  auto m = floor_of(w);
  m->toggleEditing();
  m->setArea("");
  w.settle();
  ASSERT_FALSE(m->visuals().empty());
  const FloorVisual first = m->visuals().front();
  const QString used = QString::fromStdString(first.label);
  const auto stored = [&](const std::string& label) {
    std::vector<int64_t> seats;
    for (const auto& row : w.db->table("floor_tables").view())
      if (mock::text_of(row, "label") == std::optional<std::string>(label)) seats.push_back(mock::int_of(row, "seats"));
    return seats;
  };
  const size_t namesakes = stored(used.toStdString()).size();
  struct Case {
    QString label, seats, fault, label_error, seats_error;
    int64_t sent;
  };
  for (const Case& c : std::vector<Case>{
           {"", "4", "label", "This field is required", "", -1},
           {"T90", "100", "seats", "", "Seats must be a whole number from 0 to 99.", -1},
           {"T90", "2.5", "seats", "", "Seats must be a whole number from 0 to 99.", -1},
           {"T91", "", "", "", "", 0},
           {"T92", "0", "", "", "", 0},
           {"T93", " 4.0 ", "", "", "", 4},
           {" " + used + " ", "6", "", "", "", 6},
           // A long name is the service's to judge: it is stored as typed.
           {"Terrace corner table by the olive tree, left", "4", "", "", "", 4},
       }) {
    SCOPED_TRACE(c.label.toStdString() + " / " + c.seats.toStdString());
    EXPECT_EQ(m->labelError(c.label), c.label_error);
    EXPECT_EQ(m->seatsError(c.seats), c.seats_error);
    const size_t before = w.db->table("floor_tables").length();
    EXPECT_EQ(m->addTable(c.label, c.seats, "rect", ""), c.fault);
    w.settle();
    EXPECT_EQ(w.db->table("floor_tables").length(), before + (c.sent < 0 ? 0 : 1));
    if (c.sent < 0) continue;
    const std::vector<int64_t> seats = stored(c.label.trimmed().toStdString());
    ASSERT_FALSE(seats.empty());
    EXPECT_EQ(seats.back(), c.sent);
  }
  // The label in use was sent trimmed: one more table has it now.
  EXPECT_EQ(stored(used.toStdString()).size(), namesakes + 1);

  EXPECT_EQ(m->addTable("T90", "4", "rect", ""), QString());
  w.settle();
  const FloorVisual* made = visual(*m, "T90");
  ASSERT_TRUE(made);
  double bottom = 0;
  for (const auto& v : m->visuals())
    if (v.id != made->id) bottom = std::max(bottom, v.geo.y + v.geo.h);
  EXPECT_GE(made->geo.y, bottom) << "placed over another table";
}

TEST(FloorModel, AddMoveUndoRedoSaveAndReadBack) {
  PeopleWorld w;
  auto m = floor_of(w);
  m->toggleEditing();
  ASSERT_TRUE(m->editing());
  QSignalSpy added(m.get(), &FloorPageModel::tableAdded);
  EXPECT_EQ(m->addTable("", "4", "rect", ""), QStringLiteral("label"));
  EXPECT_EQ(m->addTable("T90", "100", "rect", ""), QStringLiteral("seats"));
  EXPECT_EQ(m->addTable("T90", "4", "circle", ""), QString());
  w.settle();
  EXPECT_EQ(added.count(), 1);
  const FloorVisual* made = visual(*m, "T90");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->geo.w, 90);
  const std::string id = made->id;
  const GeoItem start = made->geo;

  m->set_selection({id});
  m->nudge(1, 0, false);
  m->nudge(0, 1, true);
  EXPECT_EQ(visual(*m, "T90")->geo.x, start.x + 10);
  EXPECT_EQ(visual(*m, "T90")->geo.y, start.y + 1);
  m->undo();
  EXPECT_EQ(visual(*m, "T90")->geo.y, start.y);
  m->redo();
  EXPECT_EQ(visual(*m, "T90")->geo.y, start.y + 1);
  EXPECT_EQ(m->saveState(), "pending");
  w.clock.advance(600);
  w.settle();
  EXPECT_EQ(m->saveState(), "saved");

  // Read back by a fresh page: the position was kept.
  auto again = floor_of(w);
  const FloorVisual* kept = visual(*again, "T90");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->geo.x, start.x + 10);
  EXPECT_EQ(kept->geo.y, start.y + 1);

  // Inspector: the seats are checked before anything is sent.
  EXPECT_FALSE(m->patchSeats(QString::fromStdString(id), "12.5"));
  EXPECT_FALSE(m->patchSeats(QString::fromStdString(id), ""));
  EXPECT_TRUE(m->patchSeats(QString::fromStdString(id), "12"));
  // A label longer than 40 characters is stored too, not dropped unsaid.
  m->patchLabel(QString::fromStdString(id), "The long window table beside the garden door");
  w.settle();
  ASSERT_TRUE(visual(*m, "The long window table beside the garden door"));
  m->patchLabel(QString::fromStdString(id), "  Window  ");
  w.settle();
  ASSERT_TRUE(visual(*m, "Window"));
  EXPECT_EQ(visual(*m, "Window")->seats, 12);
  // The inspector's own change does not make the next layout save a conflict.
  m->nudge(1, 0, false);
  w.clock.advance(600);
  w.settle();
  EXPECT_EQ(m->saveState(), "saved");
}

TEST(FloorModel, PasteRefusesImpossibleValuesAndKeepsLabelsUnique) {
  PeopleWorld w;
  auto m = floor_of(w);
  m->toggleEditing();
  QSignalSpy refused(m.get(), &FloorPageModel::pasteRefused);
  const size_t before = m->visuals().size();
  m->pasteText(R"({"kind":"palvo.floor.tables.v1","tables":[{"label":"X","seats":4,"dx":0,"dy":0,"w":1e9}]})");
  w.settle();
  EXPECT_EQ(refused.count(), 1);
  EXPECT_EQ(m->visuals().size(), before);
  EXPECT_TRUE(w.notices->has(NoticeKind::Error));

  m->set_selection({visual(*m, "T2")->id});
  const QString copied = m->copyText();
  ASSERT_FALSE(copied.isEmpty());
  m->pasteText(copied);
  w.settle();
  m->pasteText(copied);
  w.settle();
  EXPECT_TRUE(visual(*m, "T2 (2)"));
  EXPECT_TRUE(visual(*m, "T2 (3)"));
  EXPECT_EQ(m->selectedCount(), 1);  // the last paste's tables
  // Both copies land on the same spot.
  EXPECT_EQ(visual(*m, "T2 (2)")->geo.x, visual(*m, "T2 (3)")->geo.x);
}

TEST(FloorModel, TransferFulfilledOntoAFreeTable) {
  PeopleWorld w;
  auto m = floor_of(w);
  const QString ticket = QString::fromStdString(mock::mock_uuid("floor-transfer:heliopolis:1"));
  const QVariantList tiles = m->candidates(ticket);
  ASSERT_FALSE(tiles.isEmpty());
  QSignalSpy done(m.get(), &FloorPageModel::transferDone);
  m->fulfil(ticket, tiles[0].toMap()["id"].toString());
  w.settle();
  EXPECT_EQ(done.count(), 1);
  EXPECT_EQ(m->transfers().size(), 1);
  // T2's party sits at the chosen terrace table now; T2 is free again.
  EXPECT_EQ(visual(*m, "T2")->status, "free");
  const FloorVisual* to = visual(*m, tiles[0].toMap()["label"].toString().toStdString());
  ASSERT_TRUE(to);
  EXPECT_EQ(to->status, "seated");
  EXPECT_EQ(to->ticket, std::optional<std::string>("T-HL-261008-0002"));
}

}  // namespace
}  // namespace palvo::app::people
