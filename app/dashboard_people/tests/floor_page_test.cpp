// The floor page offscreen over the demo, pictured in both themes and both
// languages (locked with a table selected, editing with the toolbar, the
// add-table, section and fulfil dialogs); the canvas painted on a small plan
// and read back by pixels; a drag on the canvas moves a table by whole grid
// steps and is one undo step.

#include "floor/floor_canvas.h"
#include "floor/floor_models.h"
#include "people_harness.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QImage>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QPainter>
#include <QQuickItem>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

#include <map>
#include <set>

#include <cmath>
#include <numbers>

namespace palvo::app::people {
namespace {

using testing::PeopleView;
using testing::PeopleWorld;
using testing::shots_dir;

// The floor page loaded over the demo, and its model (none when it did not load).
FloorPageModel* load_floor(PeopleView& view) {
  if (!view.load("FloorPage { objectName: \"page\"; anchors.fill: parent }", 1280, 900)) return nullptr;
  view.pump(12);
  return view.find("page")->findChild<FloorPageModel*>();
}

std::string id_of(const FloorPageModel& m, const std::string& label) {
  for (const auto& v : m.visuals()) {
    if (v.label == label) return v.id;
  }
  return {};
}

TEST(FloorPages, LockedEditingAndDialogsScreenshots) {
  for (const bool dark : {false, true}) {
    for (const std::string lang : {"en", "ar"}) {
      PeopleWorld w(mock::Persona::owner, lang);
      w.branch(mock::SeedIds::heliopolis());
      PeopleView view(w);
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", QString::fromStdString(lang));

      ASSERT_TRUE(view.load("FloorPage { id: p; objectName: \"page\"; anchors.fill: parent }", 1280, 900));
      view.pump(12);
      QQuickItem* page = view.find("page");
      ASSERT_TRUE(page);
      auto* model = page->findChild<FloorPageModel*>();
      ASSERT_TRUE(model);
      ASSERT_TRUE(model->tablesLoaded());
      QQuickItem* canvas = view.find("floor-canvas");
      ASSERT_TRUE(canvas);
      EXPECT_TRUE(canvas->isVisible());
      EXPECT_GT(canvas->width(), 400);
      model->set_selection({id_of(*model, "T1")});
      view.pump(8);
      EXPECT_EQ(view.find("floor-inspector-title")->property("text").toString(), "T1");
      EXPECT_TRUE(view.find("floor-transfers")->isVisible());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/floor-locked-" + tag + ".png"));
      // The lock reads as a toggle, on while the floor is open for editing,
      // under one name that says it edits the floor plan, whatever its face says.
      const QString lock_name = lang == "ar" ? QStringLiteral("تعديل مخطط الصالة") : QStringLiteral("Edit the floor plan");
      const auto reads_as_lock = [&](bool on) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(view.find("floor-lock"));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->role(), QAccessible::CheckBox);
        EXPECT_TRUE(read->state().checkable);
        EXPECT_EQ(static_cast<bool>(read->state().checked), on);
        EXPECT_EQ(read->text(QAccessible::Name).toStdString(), lock_name.toStdString());
      };
      reads_as_lock(false);

      model->toggleEditing();
      model->set_selection({id_of(*model, "T2")});
      view.pump(8);
      EXPECT_TRUE(view.find("floor-toolbar")->isVisible());
      // Paste is the V key: no button that stands on with nothing copied and
      // does nothing; the toolbar's hint names the key.
      EXPECT_EQ(view.find("floor-paste"), nullptr);
      {
        bool named = false;
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
          if (item->isVisible() && item->property("text").toString().contains(QStringLiteral("Ctrl+V"))) named = true;
          for (const auto children = item->childItems(); auto* child : children) walk(child);
        };
        walk(view.find("floor-toolbar"));
        EXPECT_TRUE(named) << "the hint says how to paste";
      }
      // A table's label is the service's to judge: its box cuts nothing at 40.
      {
        QQuickItem* label = view.find("floor-label-" + QString::fromStdString(id_of(*model, "T2")));
        ASSERT_TRUE(label);
        EXPECT_GT(label->property("maxLength").toInt(), 40);
      }
      reads_as_lock(true);
      // The new section's chip is a button a press acts on, never a check box.
      {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(view.find("floor-add-section"));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->role(), QAccessible::Button);
        EXPECT_FALSE(read->state().checkable);
      }
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/floor-editing-" + tag + ".png"));
      // The table's section and the names of its sittings start on the right in Arabic.
      {
        QQuickItem* inspector = view.find("floor-inspector");
        ASSERT_TRUE(inspector);
        const auto start_gap = [&](QQuickItem* item) {
          const QRectF box = item->mapRectToItem(inspector, QRectF(0, 0, item->width(), item->height()));
          if (lang != "ar") return box.left();
          const qreal drawn = std::min(item->width(), item->property("contentWidth").toReal());
          const bool right = item->property("effectiveHorizontalAlignment").toInt() == Qt::AlignRight;
          return inspector->width() - (right ? box.right() : box.left() + drawn);
        };
        QQuickItem* section = view.find("floor-section-name");
        ASSERT_TRUE(section && section->isVisible());
        EXPECT_NEAR(start_gap(section), 0, 1);
        int sittings = 0;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* at) {
          for (const auto children = at->childItems(); QQuickItem* child : children) {
            if (child->objectName() == "floor-sitting-name" && child->isVisible()) {
              ++sittings;
              EXPECT_NEAR(start_gap(child), 0, 1) << child->property("text").toString().toStdString();
            }
            walk(child);
          }
        };
        walk(inspector);
        EXPECT_GT(sittings, 0);
      }

      QObject* dialogs = page->findChild<QObject*>("floor-add-dialog")->parent();
      QMetaObject::invokeMethod(dialogs, "openAddTable");
      view.pump(12);
      QObject* add = page->findChild<QObject*>("floor-add-dialog");
      EXPECT_TRUE(add->property("opened").toBool());
      EXPECT_EQ(add->property("label").toString(), model->suggestedLabel());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/floor-add-table-" + tag + ".png"));
      // No label and seats that are no count: both refused at their fields.
      add->setProperty("label", QString());
      add->setProperty("seats", QStringLiteral("100"));
      QMetaObject::invokeMethod(add, "submit");
      view.pump(8);
      EXPECT_TRUE(add->property("opened").toBool());
      EXPECT_FALSE(add->property("seatsError").toString().isEmpty());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/floor-add-table-refused-" + tag + ".png"));
      QMetaObject::invokeMethod(add, "close");
      view.pump(8);

      QMetaObject::invokeMethod(dialogs, "openSection", Q_ARG(QVariant, QString()));
      view.pump(12);
      QObject* section = page->findChild<QObject*>("floor-section-dialog");
      EXPECT_TRUE(section->property("opened").toBool());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/floor-section-" + tag + ".png"));
      QMetaObject::invokeMethod(section, "close");
      view.pump(8);

      const QVariantList transfers = model->transfers();
      ASSERT_EQ(transfers.size(), 2);
      QMetaObject::invokeMethod(dialogs, "openFulfil", Q_ARG(QVariant, transfers[1]));
      view.pump(12);
      QObject* fulfil = page->findChild<QObject*>("floor-fulfil-dialog");
      EXPECT_TRUE(fulfil->property("opened").toBool());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/floor-fulfil-" + tag + ".png"));
      QMetaObject::invokeMethod(fulfil, "close");
      view.pump(8);

      // The language switched back and forth keeps the page and its editing state.
      w.container->notifier(localeProvider).set(lang == "en" ? "ar" : "en");
      view.pump(8);
      w.container->notifier(localeProvider).set(lang);
      view.pump(8);
      EXPECT_TRUE(model->editing());
      EXPECT_TRUE(canvas->isVisible());
    }
  }
}

// The floor the demo opens on: the two parties at heliopolis T1 and T2 with
// their tickets, the table waiting to be cleared, the one out of use left
// off, and the two transfers still waiting.
// The section dialog opened on a section shows its name as the service gives
// it until the person types: a rename made elsewhere while it stands open
// shows in the field, and a Save without typing keeps it rather than putting
// the old name back; once typed in, the field keeps what was typed.
TEST(FloorPages, TheSectionDialogFollowsARenameMadeElsewhereUntilTyped) {
  PeopleWorld w;
  w.branch(mock::SeedIds::heliopolis());
  PeopleView view(w);
  FloorPageModel* model = load_floor(view);
  ASSERT_TRUE(model && model->tablesLoaded());
  mock::Row* row = w.db->table("floor_sections").first_where(
      [](const mock::Row& r) { return mock::text_of(r, "branch_id") == mock::SeedIds::heliopolis(); });
  ASSERT_TRUE(row);
  const std::string id = mock::text_of(*row, "id").value_or("");
  const QString first = QString::fromStdString(mock::text_of(*row, "name").value_or(""));
  QObject* dialog = view.find("page")->findChild<QObject*>("floor-section-dialog");
  ASSERT_TRUE(dialog);
  QQuickWindow* window = view.root->window();
  // The dialog's name box (the inspector names its section's line alike).
  const auto input = [&]() -> QQuickItem* {
    std::function<QQuickItem*(QQuickItem*)> walk = [&](QQuickItem* at) -> QQuickItem* {
      if (at->objectName() == "floor-section-name" && at->isVisible()) {
        if (auto* box = at->property("control").value<QQuickItem*>()) return box->property("input").value<QQuickItem*>();
      }
      for (QQuickItem* child : at->childItems())
        if (QQuickItem* found = walk(child)) return found;
      return nullptr;
    };
    return walk(window->contentItem());
  };
  const auto renamed_elsewhere = [&](const char* name) {
    mock::set_member(*w.db->table("floor_sections").find(id), "name", Json(std::string(name)));
    w.container->read(realtimeBusProvider)->invalidate({"/floor"});
    view.pump(12);
  };
  const auto save = [&] {
    QQuickItem* submit = palvo::testing::find_item(window->contentItem(), QStringLiteral("floor-section-submit"));
    ASSERT_TRUE(submit);
    QMetaObject::invokeMethod(submit, "clicked");
    ASSERT_TRUE(palvo::testing::wait_until([&] {
      view.pump(1);
      return !dialog->property("opened").toBool();
    }));
  };
  // Opened as a person does: the section chosen, its menu's rename.
  model->toggleEditing();
  model->setArea(QString::fromStdString(id));
  view.pump(8);
  const auto open = [&] {
    QQuickItem* menu_button = view.find("floor-section-menu");
    ASSERT_TRUE(menu_button && menu_button->isVisible());
    QMetaObject::invokeMethod(menu_button, "clicked");
    view.pump(4);
    QObject* menu = view.find("page")->findChild<QObject*>("floor-section-menu-list");
    ASSERT_TRUE(menu && menu->property("opened").toBool());
    QMetaObject::invokeMethod(menu, "triggered", Q_ARG(int, 0));
    QMetaObject::invokeMethod(menu, "close");
    view.pump(12);
    ASSERT_TRUE(dialog->property("opened").toBool());
  };

  open();
  ASSERT_TRUE(input());
  EXPECT_EQ(input()->property("text").toString().toStdString(), first.toStdString());
  renamed_elsewhere("Garden");
  EXPECT_EQ(input()->property("text").toString().toStdString(), "Garden");
  save();
  EXPECT_EQ(mock::text_of(*w.db->table("floor_sections").find(id), "name"), "Garden");

  // Typed in, the field is the person's: another rename elsewhere leaves it.
  open();
  QQuickItem* box = input();
  ASSERT_TRUE(box);
  box->forceActiveFocus(Qt::TabFocusReason);
  box->setProperty("cursorPosition", box->property("length"));
  view.pump(2);
  for (const char c : std::string(" bar")) QTest::keyClick(window, c);
  view.pump(2);
  ASSERT_EQ(input()->property("text").toString().toStdString(), "Garden bar");
  renamed_elsewhere("Roof");
  EXPECT_EQ(input()->property("text").toString().toStdString(), "Garden bar");
  save();
  EXPECT_EQ(mock::text_of(*w.db->table("floor_sections").find(id), "name"), "Garden bar");
}

TEST(FloorPages, TheSeededFloorShowsItsPartiesAndTransfers) {
 for (const bool arabic : {false, true}) {
  SCOPED_TRACE(arabic ? "ar" : "en");
  PeopleWorld w(mock::Persona::owner, arabic ? "ar" : "en");
  w.branch(mock::SeedIds::heliopolis());
  PeopleView view(w);
  // English in the light theme, Arabic in the dark one.
  view.theme()->setMode(arabic ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
  FloorPageModel* model = load_floor(view);
  ASSERT_TRUE(model);
  std::map<std::string, const FloorVisual*> by_label;
  for (const auto& v : model->visuals()) by_label[v.label] = &v;
  ASSERT_EQ(by_label.size(), 8u);  // T9 is out of use
  EXPECT_FALSE(by_label.contains("T9"));
  EXPECT_EQ(by_label.at("T1")->ticket, std::optional<std::string>("T-HL-261008-0001"));
  EXPECT_EQ(by_label.at("T2")->ticket, std::optional<std::string>("T-HL-261008-0002"));
  EXPECT_EQ(by_label.at("T1")->status, "seated");
  EXPECT_EQ(by_label.at("T5")->status, "dirty");
  EXPECT_FALSE(by_label.at("T7")->ticket.has_value());
  const QVariantList transfers = model->transfers();
  ASSERT_EQ(transfers.size(), 2);
  // Oldest first: the party of T2 asking for the terrace, then T1's asking for T5.
  EXPECT_EQ(transfers[0].toMap().value("from").toString(), "T2");
  EXPECT_EQ(transfers[0].toMap().value("to").toString(), "Terrace");
  EXPECT_EQ(transfers[1].toMap().value("from").toString(), "T1");
  EXPECT_EQ(transfers[1].toMap().value("to").toString(), "T5");
  EXPECT_EQ(transfers[1].toMap().value("name").toString().toStdString(),
            mock::text_of(w.db->seed().customers()[0], "name").value_or(""));
  // Each entry says how long the party has waited, with its hint; cancelling
  // is a danger word of full touch height beside the fulfil button.
  for (const QVariant& t : transfers) {
    const QString id = t.toMap().value("id").toString();
    SCOPED_TRACE(id.toStdString());
    QQuickItem* waited = view.find("floor-transfer-waited-" + id);
    ASSERT_TRUE(waited);
    QObject* hint = waited->findChild<QObject*>("floor-transfer-waited-hint");
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->property("message").toString(), model->qtext("floor.waitingFor"));
    QQuickItem* cancel = view.find("floor-cancel-transfer-" + id);
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_GE(cancel->height(), 44);
    EXPECT_EQ(cancel->property("text").toString(), model->qtext("common.cancel"));
  }
  EXPECT_TRUE(view.harness.save_png(shots_dir() + (arabic ? "/floor-transfers-dark-ar.png" : "/floor-transfers-light-en.png")));
 }
}

// The plan is drawn the same way in both languages, so the arrow keys move a
// selected table along the plan's own axes in Arabic too; Shift moves by one,
// and the header spins while the moves wait for their save.
TEST(FloorPages, ArrowKeysMoveAlongThePlanInEitherLanguage) {
  for (const std::string lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    PeopleWorld w(mock::Persona::owner, lang);
    w.branch(mock::SeedIds::heliopolis());
    PeopleView view(w);
    FloorPageModel* model = load_floor(view);
    ASSERT_TRUE(model);
    model->toggleEditing();
    const std::string id = id_of(*model, "T1");
    model->set_selection({id});
    view.pump(4);
    view.find("floor-canvas")->parentItem()->forceActiveFocus();
    const auto at = [&] {
      for (const auto& v : model->visuals()) {
        if (v.id == id) return std::pair{v.geo.x, v.geo.y};
      }
      return std::pair{0.0, 0.0};
    };
    const auto start = at();
    const struct {
      Qt::Key key;
      Qt::KeyboardModifiers mods;
      double dx, dy;
    } presses[] = {{Qt::Key_Left, {}, -10, 0},
                   {Qt::Key_Right, Qt::ShiftModifier, -9, 0},
                   {Qt::Key_Down, {}, -9, 10},
                   {Qt::Key_Up, Qt::ShiftModifier, -9, 9}};
    for (const auto& p : presses) {
      QTest::keyClick(view.harness.window(), p.key, p.mods);
      view.pump(2);
      EXPECT_DOUBLE_EQ(at().first, start.first + p.dx);
      EXPECT_DOUBLE_EQ(at().second, start.second + p.dy);
    }
    // The moves wait for their save: the header turns a spinner meanwhile.
    EXPECT_EQ(model->saveState(), "pending");
    QQuickItem* spinner = view.find("floor-save-spinner");
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isVisible());
  }
}

TEST(FloorPages, WithoutABranchOnlyTheRequestForOne) {
  PeopleWorld w;
  PeopleView view(w);
  ASSERT_TRUE(view.load("FloorPage { anchors.fill: parent }"));
  view.pump(8);
  QQuickItem* ask = view.find("floor-pick-branch");
  ASSERT_TRUE(ask);
  EXPECT_TRUE(ask->isVisible());
  EXPECT_EQ(ask->property("title").toString(), "Choose a branch to see its floor.");  // the shared "choose a branch" state
}

// Who sits at a table now links to their customer sheet, read only.
TEST(FloorPages, WhoSitsNowOpensTheirSheet) {
  PeopleWorld w;
  // The party at heliopolis T1 is a known customer (the seed's customer 0).
  const mock::Row* t1 = w.db->table("open_tickets").find(mock::mock_uuid("open-ticket:heliopolis:T1"));
  ASSERT_TRUE(t1);
  ASSERT_EQ(mock::text_of(*t1, "customer_id"), std::optional<std::string>(mock::MockSeed::customer_id(0)));
  w.branch(mock::SeedIds::heliopolis());
  PeopleView view(w);
  FloorPageModel* model = load_floor(view);
  ASSERT_TRUE(model);
  std::string table, customer;
  for (const auto& v : model->visuals()) {
    model->set_selection({v.id});
    const QString id = model->inspector().value("sittingCustomerId").toString();
    if (!id.isEmpty()) {
      table = v.id;
      customer = id.toStdString();
      break;
    }
  }
  ASSERT_FALSE(customer.empty());
  view.pump(6);
  QQuickItem* link = view.find("floor-sitting-now-link");
  ASSERT_TRUE(link);
  ASSERT_TRUE(link->isEnabled());
  QMetaObject::invokeMethod(link, "clicked");
  view.pump(16);
  QObject* sheet = view.find("page")->findChild<QObject*>("customerSheet");
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->property("opened").toBool());
  EXPECT_TRUE(sheet->property("readOnly").toBool());
  EXPECT_EQ(sheet->property("customerId").toString().toStdString(), customer);
}

// The names of what a screen reader is handed under `root` as push buttons
// that take no press.
void dead_buttons(QAccessibleInterface* root, std::set<QString>& out, int depth = 0) {
  if (root == nullptr || depth > 60 || root->state().invisible) return;
  if (root->role() == QAccessible::Button && root->state().disabled) out.insert(root->text(QAccessible::Name).trimmed());
  for (int i = 0; i < root->childCount(); ++i) dead_buttons(root->child(i), out, depth + 1);
}

// Who sits at a table, now or before, reads as the text of their name where
// it opens no customer's sheet: never as a push button that cannot be pressed.
TEST(FloorPages, ASittingsNameThatOpensNothingReadsAsText) {
  PeopleWorld w;
  w.branch(mock::SeedIds::heliopolis());
  PeopleView view(w);
  FloorPageModel* model = load_floor(view);
  ASSERT_TRUE(model);
  int names = 0;
  for (const auto& v : model->visuals()) {
    model->set_selection({v.id});
    view.pump(6);
    std::set<QString> shown;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* at) {
      for (const auto children = at->childItems(); QQuickItem* child : children) {
        if ((child->objectName() == "floor-sitting-name" || child->objectName() == "floor-sitting-now") &&
            child->isVisible() && !child->property("text").toString().isEmpty())
          shown.insert(child->property("text").toString());
        walk(child);
      }
    };
    walk(view.find("floor-inspector"));
    names += static_cast<int>(shown.size());
    std::set<QString> dead;
    dead_buttons(QAccessible::queryAccessibleInterface(view.harness.window()), dead);
    for (const QString& name : shown) EXPECT_FALSE(dead.count(name)) << v.label << ": " << name.toStdString();
  }
  EXPECT_GT(names, 0);
}

// The seats mark follows what is in the box: typing the table's own count
// back clears it, and another table selected starts without it.
TEST(FloorPages, TheSeatsMarkGoesWithItsTextAndItsTable) {
  PeopleWorld w;
  w.branch(mock::SeedIds::heliopolis());
  PeopleView view(w);
  FloorPageModel* model = load_floor(view);
  ASSERT_TRUE(model);
  std::string first, second;
  int64_t first_seats = 0, second_seats = 0;
  for (const auto& v : model->visuals()) {
    if (first.empty()) {
      first = v.id;
      first_seats = v.seats;
    } else if (second.empty() && v.seats == first_seats) {
      second = v.id;  // the same count: the box keeps its value across the change
      second_seats = v.seats;
    }
  }
  ASSERT_FALSE(second.empty());
  QQuickWindow* window = view.harness.window();
  const auto box = [&](const std::string& id) {
    QQuickItem* b = view.find(QString::fromStdString("floor-seats-" + id));
    return b ? qvariant_cast<QQuickItem*>(b->property("input")) : nullptr;
  };
  const auto error_shown = [&] { return view.find("floor-seats-error")->isVisible(); };
  const auto type_and_leave = [&](QQuickItem* input, const char* text) {
    input->forceActiveFocus();
    view.pump(2);
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    for (const char* c = text; *c; ++c) QTest::keyClick(window, *c);
    view.pump(2);
    QTest::keyClick(window, Qt::Key_Tab);
    view.pump(4);
  };

  model->set_selection({first});
  view.pump(6);
  QQuickItem* input = box(first);
  ASSERT_TRUE(input);
  type_and_leave(input, "-1");
  EXPECT_TRUE(error_shown());
  // Back to the table's own count: nothing to send, and nothing wrong.
  type_and_leave(input, std::to_string(first_seats).c_str());
  EXPECT_FALSE(error_shown());
  EXPECT_EQ(input->property("text").toString().toStdString(), std::to_string(first_seats));

  type_and_leave(input, "-1");
  ASSERT_TRUE(error_shown());
  model->set_selection({second});
  view.pump(6);
  EXPECT_FALSE(error_shown());
  QQuickItem* other = box(second);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->property("text").toString().toStdString(), std::to_string(second_seats));
}

// A small plan painted offscreen: the grid, a free table, a seated one with
// its chip, the selection outline and the handles, read back by pixels.
TEST(FloorCanvasPaint, ASmallPlanByPixels) {
  FloorPaintInput in;
  in.palette = FloorPalette::of(nullptr);
  in.view = {0, 0, 1};
  FloorVisual free_table;
  free_table.id = "a";
  free_table.shape = "rect";
  free_table.label = "T1";
  free_table.status = "free";
  free_table.seats = 4;
  free_table.geo = {"a", 50, 50, 120, 80, 0};
  FloorVisual seated = free_table;
  seated.id = "b";
  seated.label = "T2";
  seated.ticket = "T-9";
  seated.geo = {"b", 250, 50, 120, 80, 0};
  in.visuals = {free_table, seated};
  in.selection = {"a"};
  in.handles = free_table.geo;
  in.seats_word = "seats";
  QImage img(420, 220, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    paint_floor(p, 420, 220, in);
  }
  img.save(shots_dir() + "/floor-canvas-small.png");
  const auto near = [](QColor a, QColor b, int tol) {
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
           std::abs(a.blue() - b.blue()) <= tol;
  };
  // A free table's top is the surface colour; a seated one is tinted with the primary.
  EXPECT_TRUE(near(img.pixelColor(70, 70), in.palette.surface, 24)) << img.pixelColor(70, 70).name().toStdString();
  const QColor seated_top = img.pixelColor(270, 70);
  EXPECT_FALSE(near(seated_top, in.palette.surface, 10)) << seated_top.name().toStdString();
  EXPECT_GT(seated_top.blue(), seated_top.red());
  // The dashed outline 4 units outside the selected table, in the primary colour, somewhere along its top edge.
  bool outline = false;
  for (int x = 60; x < 160 && !outline; ++x) outline = near(img.pixelColor(x, 46), in.palette.primary, 60);
  EXPECT_TRUE(outline);
  // The corner handle's fill at the table's top-left corner; nothing of the sort by the unselected table.
  EXPECT_TRUE(near(img.pixelColor(50, 50), in.palette.background, 30)) << img.pixelColor(50, 50).name().toStdString();
  bool stray = false;
  for (int x = 260; x < 360; ++x) stray = stray || near(img.pixelColor(x, 46), in.palette.primary, 40);
  EXPECT_FALSE(stray);
  // The grid line at world x 200 between the two tables.
  bool grid = false;
  for (int x = 198; x <= 201; ++x) grid = grid || !near(img.pixelColor(x, 175), Qt::white, 1);
  EXPECT_TRUE(grid);
  EXPECT_TRUE(near(img.pixelColor(225, 175), Qt::white, 1));
  // The seated table's tone icon in its top corner, in the tone's colour; none on the free table.
  const auto strong_primary = [&](int x0, int y0) {
    int n = 0;
    for (int y = y0; y < y0 + 16; ++y)
      for (int x = x0; x < x0 + 16; ++x) n += near(img.pixelColor(x, y), in.palette.primary, 50) ? 1 : 0;
    return n;
  };
  EXPECT_GT(strong_primary(257, 57), 8);
  EXPECT_EQ(strong_primary(57, 57), 0);
}

// Frames painted one after another, as while dragging: the tables that did
// not change come back exactly as before, a moved table shows only at its new
// place, and a table whose state changed shows the new state.
TEST(FloorCanvasPaint, RepaintsFollowWhatChanged) {
  FloorPaintInput in;
  in.palette = FloorPalette::of(nullptr);
  in.view = {0, 0, 1};
  in.seats_word = "seats";
  for (int i = 0; i < 3; ++i) {
    FloorVisual t;
    t.id = "t" + std::to_string(i);
    t.shape = i == 1 ? "circle" : "rect";
    t.label = "T" + std::to_string(i + 1);
    t.status = "free";
    t.seats = 4;
    t.geo = {t.id, 40.0 + 150 * i, 50, 100, 80, i == 2 ? 30.0 : 0.0};
    in.visuals.push_back(t);
  }
  const auto paint = [](const FloorPaintInput& input) {
    QImage img(520, 220, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    paint_floor(p, 520, 220, input);
    return img;
  };
  const QImage first = paint(in);
  EXPECT_EQ(paint(in), first);
  // The first table moves down by 60 units: its old top now shows the plane.
  FloorPaintInput moved = in;
  moved.visuals[0].geo.y = 110;
  const QImage after = paint(moved);
  EXPECT_EQ(after.pixelColor(90, 70), QColor(Qt::white));
  EXPECT_EQ(after.pixelColor(90, 130), first.pixelColor(90, 70));
  EXPECT_EQ(after.copy(180, 0, 340, 220), first.copy(180, 0, 340, 220));
  // The circle is now seated: its top takes the primary tint.
  FloorPaintInput seated = moved;
  seated.visuals[1].status = "seated";
  seated.visuals[1].ticket = "T-7";
  const QColor top = paint(seated).pixelColor(240, 75);
  EXPECT_NE(top, after.pixelColor(240, 75));
  EXPECT_GT(top.blue(), top.red());
  // Panned by 25 units, twice in a row: the grid line of world x 50 follows to x 25.
  FloorPaintInput panned = seated;
  panned.view = {25, 0, 1};
  for (int i = 0; i < 2; ++i) {
    const QImage img = paint(panned);
    EXPECT_NE(img.pixelColor(25, 205), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(50, 205), QColor(Qt::white));
  }
  EXPECT_EQ(paint(seated).pixelColor(50, 205), first.pixelColor(50, 205));
}

// A pinch (two fingers, or a trackpad's native zoom) zooms about the point
// between the fingers: the world point there stays under them.
// The box over each table is the upright box around it on screen, says its
// label, seats and ticket, and follows the view; panning keeps the list of
// tables, so the boxes over them are not made again.
TEST(FloorCanvasInput, EachTableHasABoxFollowingTheView) {
  PeopleWorld w;
  w.branch(mock::SeedIds::heliopolis());
  auto m = w.make<FloorPageModel>();
  FloorCanvas canvas;
  canvas.setSize(QSizeF(900, 600));
  canvas.setPage(m.get());
  m->set_view({10, 20, 2});
  ASSERT_FALSE(m->visuals().empty());
  const QVariantList boxes = canvas.tableBoxes();
  ASSERT_EQ(boxes.size(), static_cast<qsizetype>(m->visuals().size()));
  ASSERT_EQ(canvas.tableIds().size(), boxes.size());
  const FloorVisual& t = m->visuals().front();
  const QVariantMap box = canvas.tableBox(QString::fromStdString(t.id), 0);
  EXPECT_EQ(box.value("id").toString().toStdString(), t.id);
  EXPECT_TRUE(box.value("title").toString().startsWith(QString::fromStdString(t.label) + " · " +
                                                       QString::number(t.seats) + " seats"));
  const double theta = t.geo.rot * std::numbers::pi / 180.0;
  const double w_box = std::abs(t.geo.w * std::cos(theta)) + std::abs(t.geo.h * std::sin(theta));
  EXPECT_NEAR(box.value("width").toDouble(), w_box * 2, 1e-6);
  EXPECT_NEAR(box.value("x").toDouble() + box.value("width").toDouble() / 2, (t.geo.x + t.geo.w / 2 - 10) * 2, 1e-6);
  EXPECT_NEAR(box.value("y").toDouble() + box.value("height").toDouble() / 2, (t.geo.y + t.geo.h / 2 - 20) * 2, 1e-6);
  EXPECT_FALSE(box.value("selected").toBool());
  EXPECT_TRUE(canvas.tableBox("no-such-table", 0).isEmpty());

  // The title adds the ticket, or without one the booking.
  FloorVisual turned = t;
  EXPECT_EQ(table_title(turned, "seats"), QString::fromStdString(t.label) + " · " + QString::number(t.seats) + " seats" +
                                              (t.ticket ? " · " + QString::fromStdString(*t.ticket)
                                                        : t.booking ? " · " + QString::fromStdString(*t.booking) : QString()));
  turned.ticket = "Order 12";
  turned.booking = "19:30";
  EXPECT_TRUE(table_title(turned, "seats").endsWith(" · Order 12"));
  turned.ticket.reset();
  EXPECT_TRUE(table_title(turned, "seats").endsWith(" · 19:30"));

  // A reader hears the table by its label, its seats, its state and what holds it.
  struct Spoken {
    std::string status;
    std::optional<std::string> ticket, booking;
    bool held;
    int64_t seats;
    const char* heard;
  };
  for (const Spoken& c : std::vector<Spoken>{
           {"available", std::nullopt, std::nullopt, false, 6, "T5, 6 seats, Free"},
           {"available", std::nullopt, std::nullopt, false, 1, "T5, 1 seat, Free"},
           {"available", std::nullopt, "Mona · 19:30", true, 4, "T5, 4 seats, Held for a booking, Mona · 19:30"},
           {"occupied", "Order 12", "Mona · 19:30", false, 4, "T5, 4 seats, Seated, Order 12"},
           {"dirty", std::nullopt, std::nullopt, false, 2, "T5, 2 seats, To clear"},
       }) {
    FloorVisual v = t;
    v.label = "T5";
    v.status = c.status;
    v.ticket = c.ticket;
    v.booking = c.booking;
    v.held = c.held;
    v.seats = c.seats;
    EXPECT_EQ(table_spoken(v, *m), QString::fromUtf8(c.heard));
  }
  EXPECT_EQ(box.value("spoken").toString(), table_spoken(t, *m));

  int ids_changed = 0;
  QObject::connect(&canvas, &FloorCanvas::tableIdsChanged, [&] { ++ids_changed; });
  const int revision = canvas.boxRevision();
  m->set_view({40, 20, 2});
  EXPECT_GT(canvas.boxRevision(), revision);
  EXPECT_EQ(ids_changed, 0);
  EXPECT_NEAR(canvas.tableBox(QString::fromStdString(t.id), 0).value("x").toDouble(), box.value("x").toDouble() - 60, 1e-6);
  m->set_selection({t.id});
  EXPECT_TRUE(canvas.tableBox(QString::fromStdString(t.id), 0).value("selected").toBool());
}

// On the page, a table's box names it with its state; resting on it reads
// its history ahead only while editing.
TEST(FloorPages, ATablesBoxNamesItAndReadsItsHistoryAheadWhileEditing) {
  PeopleWorld w;
  w.branch(mock::SeedIds::heliopolis());
  PeopleView view(w);
  ASSERT_TRUE(view.load("FloorPage { id: p; objectName: \"page\"; anchors.fill: parent }", 1280, 900));
  view.pump(12);
  auto* model = view.find("page")->findChild<FloorPageModel*>();
  ASSERT_TRUE(model);
  const std::string id = id_of(*model, "T1");
  ASSERT_FALSE(id.empty());
  QQuickItem* box = view.find(QString::fromStdString("floor-table-box-" + id));
  ASSERT_TRUE(box);
  EXPECT_GT(box->width(), 0);
  QObject* hint = box->findChild<QObject*>(QString::fromStdString("floor-table-" + id));
  ASSERT_TRUE(hint);
  EXPECT_TRUE(hint->property("message").toString().startsWith("T1 · "));

  QMetaObject::invokeMethod(box, "intent");
  view.pump(4);
  EXPECT_FALSE(w.container->exists(floorTableHistoryProvider, id));
  model->toggleEditing();
  view.pump(4);
  QMetaObject::invokeMethod(box, "intent");
  view.pump(4);
  EXPECT_TRUE(w.container->exists(floorTableHistoryProvider, id));

  // The box only listens: a real press on the table still selects it on the canvas.
  model->set_selection({});
  view.pump(4);
  const QPoint centre = box->mapToScene(QPointF(box->width() / 2, box->height() / 2)).toPoint();
  QTest::mouseClick(view.harness.window(), Qt::LeftButton, {}, centre);
  view.pump(4);
  EXPECT_EQ(model->selection(), std::set<std::string>{id});

  // And a button for the keyboard and a reader: Tab reaches it with its ring
  // drawn, it reads as a button named with its seats and state, and Enter or
  // Space selects it as a press does.
  QAccessibleInterface* said = QAccessible::queryAccessibleInterface(box);
  ASSERT_TRUE(said);
  EXPECT_EQ(said->role(), QAccessible::Button);
  EXPECT_EQ(said->text(QAccessible::Name), box->property("box").toMap().value("spoken").toString());
  EXPECT_TRUE(said->text(QAccessible::Name).startsWith("T1, "));
  EXPECT_TRUE(box->activeFocusOnTab());
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    model->set_selection({});
    view.pump(4);
    box->forceActiveFocus(Qt::TabFocusReason);
    view.pump(4);
    ASSERT_TRUE(box->hasActiveFocus());
    QQuickItem* ring = nullptr;
    for (QQuickItem* c : box->findChildren<QQuickItem*>())
      if (QByteArray(c->metaObject()->className()).startsWith("DashFocusRing")) ring = c;
    ASSERT_TRUE(ring);
    EXPECT_TRUE(ring->isVisible());
    if (key == Qt::Key_Return) EXPECT_TRUE(view.harness.save_png(shots_dir() + "/floor-table-focused-light-en.png"));
    QTest::keyClick(view.harness.window(), key);
    view.pump(4);
    EXPECT_EQ(model->selection(), std::set<std::string>{id}) << key;
    EXPECT_TRUE(said->state().selected);
  }

  hint->setProperty("focusShown", true);
  view.pump(4);
  EXPECT_TRUE(hint->property("shown").toBool());
  // The bubble has the height of its text (it had none and its text spilled over the table).
  QObject* tip = nullptr;
  for (QObject* o : hint->children()) {
    if (o->inherits("QQuickPopup")) tip = o;
  }
  ASSERT_TRUE(tip);
  EXPECT_GT(tip->property("height").toDouble(), 20);
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/floor-table-hint-light-en.png"));
}

TEST(FloorPages, ATablesHintInArabicDark) {
  PeopleWorld w(mock::Persona::owner, "ar");
  w.branch(mock::SeedIds::heliopolis());
  PeopleView view(w);
  view.theme()->setMode(design::Theme::Mode::Dark);
  ASSERT_TRUE(view.load("FloorPage { id: p; objectName: \"page\"; anchors.fill: parent }", 1280, 900));
  view.pump(12);
  auto* model = view.find("page")->findChild<FloorPageModel*>();
  ASSERT_TRUE(model);
  const std::string id = id_of(*model, "T1");
  QQuickItem* box = view.find(QString::fromStdString("floor-table-box-" + id));
  ASSERT_TRUE(box);
  QObject* hint = box->findChild<QObject*>(QString::fromStdString("floor-table-" + id));
  ASSERT_TRUE(hint);
  hint->setProperty("focusShown", true);
  view.pump(4);
  EXPECT_TRUE(hint->property("shown").toBool());
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/floor-table-hint-dark-ar.png"));
}

TEST(FloorCanvasInput, APinchZoomsAboutItsCentre) {
  PeopleWorld w;
  w.branch(mock::SeedIds::heliopolis());
  auto m = w.make<FloorPageModel>();
  FloorCanvas canvas;
  canvas.setPage(m.get());
  canvas.setSize(QSizeF(800, 600));
  m->set_view({40, 20, 1});
  const FloorView before = m->view();
  const QPointF at(300, 200);
  const double wx = before.x + at.x() / before.zoom, wy = before.y + at.y() / before.zoom;
  canvas.pinch(at, 2);
  const FloorView after = m->view();
  EXPECT_NEAR(after.zoom, before.zoom * 2, 1e-9);
  EXPECT_NEAR(after.x + at.x() / after.zoom, wx, 1e-6);
  EXPECT_NEAR(after.y + at.y() / after.zoom, wy, 1e-6);
  canvas.pinch(at, 0);  // nothing for a factor that is not a scale
  canvas.pinch(at, std::nan(""));
  EXPECT_EQ(m->view().zoom, after.zoom);

  QNativeGestureEvent zoom(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at, at, -0.5, QPointF(),
                           0);
  QCoreApplication::sendEvent(&canvas, &zoom);
  EXPECT_NEAR(m->view().zoom, after.zoom * 0.5, 1e-9);
}

// The open hand over a plane that only pans, the arrow while editing; a
// finger on empty plane pans even while editing and keeps the selection (a
// marquee is for a mouse or a pen), while a finger on a table still drags it.
TEST(FloorCanvasInput, CursorAndAFingerFollowEditing) {
  PeopleWorld w;
  w.branch(mock::SeedIds::heliopolis());
  auto m = w.make<FloorPageModel>();
  FloorCanvas canvas;
  canvas.setSize(QSizeF(900, 600));
  canvas.setPage(m.get());
  m->set_view({0, 0, 1});
  EXPECT_EQ(canvas.cursor().shape(), Qt::OpenHandCursor);
  m->toggleEditing();
  EXPECT_EQ(canvas.cursor().shape(), Qt::ArrowCursor);

  const FloorVisual* t = nullptr;
  for (const auto& v : m->visuals()) {
    if (v.label == "T7") t = &v;
  }
  ASSERT_TRUE(t);
  const std::string id = t->id;
  const GeoItem start = t->geo;
  m->set_selection({id});
  const QPointF empty(start.x + start.w + 40, start.y + start.h + 200);
  canvas.press(empty, false, false, true);
  canvas.move(empty + QPointF(-50, -20));
  canvas.release();
  EXPECT_EQ(m->view().x, 50);
  EXPECT_EQ(m->view().y, 20);
  EXPECT_EQ(m->selection(), std::set<std::string>{id});

  // The same finger on the table moves it, as a mouse would.
  m->set_view({0, 0, 1});
  const QPointF on(start.x + start.w / 2, start.y + start.h / 2);
  canvas.press(on, false, false, true);
  canvas.move(on + QPointF(20, 0));
  canvas.release();
  for (const auto& v : m->visuals()) {
    if (v.id == id) {
      EXPECT_EQ(v.geo.x, start.x + 20);
    }
  }
  m->toggleEditing();
  EXPECT_EQ(canvas.cursor().shape(), Qt::OpenHandCursor);
}

TEST(FloorCanvasInput, ADragMovesBySnappedStepsAsOneUndoStep) {
  PeopleWorld w;
  w.branch(mock::SeedIds::heliopolis());
  auto m = w.make<FloorPageModel>();
  FloorCanvas canvas;
  canvas.setSize(QSizeF(900, 600));
  canvas.setPage(m.get());
  m->set_view({0, 0, 1});
  m->toggleEditing();
  const FloorVisual* t = nullptr;
  for (const auto& v : m->visuals()) {
    if (v.label == "T3") t = &v;
  }
  ASSERT_TRUE(t);
  const GeoItem start = t->geo;
  const std::string id = t->id;
  const QPointF at(start.x + start.w / 2, start.y + start.h / 2);
  canvas.press(at, false);
  canvas.move(at + QPointF(14, 3));
  canvas.release();
  const auto geo_of = [&] {
    for (const auto& v : m->visuals()) {
      if (v.id == id) return v.geo;
    }
    return GeoItem{};
  };
  EXPECT_EQ(m->selection(), std::set<std::string>{id});
  EXPECT_EQ(geo_of().x, snap_to(true, start.x + 14));
  EXPECT_EQ(geo_of().y, snap_to(true, start.y + 3));
  m->undo();
  EXPECT_EQ(geo_of().x, start.x);

  // A marquee over empty plane selects what it covers; locked, a drag only pans.
  canvas.press(QPointF(start.x - 30, start.y - 30), false);
  canvas.move(QPointF(start.x + start.w + 30, start.y + start.h + 30));
  canvas.release();
  EXPECT_TRUE(m->selection().contains(id));
  m->toggleEditing();
  const FloorView before = m->view();
  canvas.press(at, false);
  canvas.move(at + QPointF(-40, 0));
  canvas.release();
  EXPECT_EQ(geo_of().x, start.x);
  EXPECT_EQ(m->view().x, before.x + 40);
}

}  // namespace
}  // namespace palvo::app::people
