// The bookings page offscreen over the demo: the day as a list and as a
// timeline, the row menu and the no-show question, pictured in both themes
// and both languages; without a branch only the request for one.

#include "bookings/booking_dialog_model.h"
#include "bookings/bookings_models.h"
#include "people_harness.h"
#include "palvo/app/kit/kit_inputs.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <QAccessible>

#include <algorithm>
#include <set>
#include <vector>

namespace palvo::app::people {
namespace {

using testing::PeopleView;
using testing::PeopleWorld;
using testing::shots_dir;

TEST(BookingsPages, ListAndTimelineScreenshots) {
  for (const bool dark : {false, true}) {
    for (const std::string lang : {"en", "ar"}) {
      PeopleWorld w(mock::Persona::owner, lang);
      w.branch(mock::SeedIds::heliopolis());
      PeopleView view(w);
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", QString::fromStdString(lang));

      ASSERT_TRUE(view.load("BookingsPage { id: p; objectName: \"page\"; anchors.fill: parent }", 1280, 1000));
      view.pump(12);
      QQuickItem* page = view.find("page");
      ASSERT_TRUE(page);
      auto* model = page->findChild<BookingsPageModel*>();
      ASSERT_TRUE(model);
      EXPECT_EQ(model->rows()->count(), 5);
      QQuickItem* needs = view.find("bookings-needs-table");
      ASSERT_TRUE(needs);
      EXPECT_TRUE(needs->isVisible());
      EXPECT_FALSE(view.find("bookings-today")->isVisible());
      // The day arrows read with the day each goes to, not "Previous" and "Next" alone.
      for (const char* arrow : {"bookings-prev-day", "bookings-next-day"}) {
        QQuickItem* item = view.find(arrow);
        ASSERT_TRUE(item) << arrow;
        const QString said = QAccessible::queryAccessibleInterface(item)->text(QAccessible::Name);
        const QString word = item->property("label").toString();
        EXPECT_TRUE(said.startsWith(word) && said.size() > word.size() + 2) << arrow << ": " << said.toStdString();
      }
      // Each mark sits in its own column: the hold's end under the time, the
      // online and late marks beside the guest, the missing table as a pill,
      // the status in its column.
      const struct {
        const char* prefix;
        int booking;
        bool shown;
      } marks[] = {
          {"booking-until-", 2, true},       {"booking-status-", 2, true},  {"booking-online-", 4, true},
          {"booking-online-", 2, false},     {"booking-late-", 3, true},    {"booking-needs-table-", 5, true},
          {"booking-needs-table-", 2, false},
      };
      for (const auto& m : marks) {
        const std::string name = m.prefix + mock::mock_uuid("booking:heliopolis:2026-10-08:" + std::to_string(m.booking));
        SCOPED_TRACE(name);
        QQuickItem* item = view.find(QString::fromStdString(name));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->isVisible(), m.shown);
      }
      // A note follows its separator in the reading order of the page, isolated
      // so a Latin note in an Arabic line keeps the "·" at the line's start.
      QQuickItem* note = view.find(("booking-note-" + mock::mock_uuid("booking:heliopolis:2026-10-08:2")).c_str());
      ASSERT_TRUE(note);
      EXPECT_EQ(note->property("text").toString(),
                QString::fromUtf8(lang == "ar" ? "\u200F· \u2068" : "\u200E· \u2068") +
                    QString::fromUtf8("Birthday \u2014 bring the candle with the cake.\u2069"));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/bookings-list-" + tag + ".png"));

      model->setView("timeline");
      view.pump(8);
      QQuickItem* block = view.find(("timeline-block-" + mock::mock_uuid("booking:heliopolis:2026-10-08:2")).c_str());
      ASSERT_TRUE(block);
      EXPECT_TRUE(block->isVisible());
      EXPECT_GT(block->width(), 10);
      // The block's hint is its full label, guest to end time.
      EXPECT_EQ(block->property("holdHint").toString(), block->property("semanticLabel").toString());
      EXPECT_TRUE(block->property("holdHint").toString().contains(QString::fromUtf8("\u2013")));
      // The day bar stands above the timeline too, so the list is one press away.
      QQuickItem* bar = view.find("bookings-day-bar");
      QQuickItem* timeline = view.find("bookings-timeline-view");
      ASSERT_TRUE(bar && timeline);
      EXPECT_TRUE(bar->isVisible());
      EXPECT_LE(bar->mapToScene(QPointF(0, bar->height())).y(), timeline->mapToScene(QPointF(0, 0)).y());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/bookings-timeline-" + tag + ".png"));
      model->setView("list");
      view.pump(4);

      // The booking dialog: new, then the evening couple's booking edited.
      QMetaObject::invokeMethod(page, "openDialog", Q_ARG(QVariant, QString()));
      view.pump(12);
      QObject* dialog = page->findChild<QObject*>("bookingDialog");
      ASSERT_TRUE(dialog);
      EXPECT_TRUE(dialog->property("opened").toBool());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/booking-new-" + tag + ".png"));
      QMetaObject::invokeMethod(dialog, "close");
      view.pump(8);
      QMetaObject::invokeMethod(page, "openDialog",
                                Q_ARG(QVariant, QString::fromStdString(mock::mock_uuid("booking:heliopolis:2026-10-08:6"))));
      view.pump(12);
      EXPECT_TRUE(dialog->property("opened").toBool());
      // The time chosen reads with the dialog, as a text a reader meets in it.
      auto* chosen = palvo::testing::find_item(dialog->property("contentItem").value<QQuickItem*>(),
                                               QStringLiteral("booking-chosen-time"));
      ASSERT_TRUE(chosen);
      QAccessibleInterface* said = QAccessible::queryAccessibleInterface(chosen);
      ASSERT_TRUE(said && said->parent());
      EXPECT_GE(said->parent()->indexOfChild(said), 0) << "the chosen time is out of the reader's tree";
      EXPECT_EQ(said->text(QAccessible::Name), chosen->property("text").toString());
      EXPECT_FALSE(chosen->property("text").toString().isEmpty());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/booking-edit-" + tag + ".png"));
      QMetaObject::invokeMethod(dialog, "close");
      view.pump(8);

      QObject* settings = page->findChild<QObject*>("bookingSettingsDialog");
      ASSERT_TRUE(settings);
      QMetaObject::invokeMethod(settings, "open");
      view.pump(12);
      EXPECT_TRUE(settings->property("opened").toBool());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/booking-settings-" + tag + ".png"));
      QMetaObject::invokeMethod(settings, "close");
      view.pump(8);
    }
  }
}

TEST(BookingsPages, TheMenuAndTheNoShowQuestion) {
  PeopleWorld w;
  w.branch(mock::SeedIds::heliopolis());
  PeopleView view(w);
  ASSERT_TRUE(view.load("BookingsPage { id: p; objectName: \"page\"; anchors.fill: parent }", 1280, 1000));
  view.pump(12);
  const std::string id = mock::mock_uuid("booking:heliopolis:2026-10-08:3");
  QQuickItem* more = view.find(("booking-actions-" + id).c_str());
  ASSERT_TRUE(more);
  QMetaObject::invokeMethod(more, "clicked");
  view.pump(6);
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/bookings-menu.png"));
  QObject* menu = nullptr;
  for (QObject* o : view.find("page")->findChildren<QObject*>()) {
    if (o->property("bookingId").toString() == QString::fromStdString(id) && o->property("panelWidth").isValid()) menu = o;
  }
  ASSERT_TRUE(menu);
  // The no-show item is the third (edit, seat, no-show): it asks first, and a "keep" sends nothing.
  QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, 2));
  view.pump(6);
  QObject* confirm = view.find("page")->findChild<QObject*>("bookings-confirm");
  ASSERT_TRUE(confirm);
  EXPECT_TRUE(confirm->property("opened").toBool());
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/bookings-no-show-confirm.png"));
  const size_t before = w.invalidations.size();
  QMetaObject::invokeMethod(confirm, "answered", Q_ARG(bool, false));
  view.pump(6);
  EXPECT_EQ(w.invalidations.size(), before);
}

// The day arrows are named with the day each goes to, in the language
// shown, and follow the day as it changes, by their own presses too.
TEST(BookingsPages, TheDayArrowsSayTheDayEachGoesToAsTheDayChanges) {
  for (const std::string lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    PeopleWorld w(mock::Persona::owner, lang);
    w.branch(mock::SeedIds::heliopolis());
    PeopleView view(w);
    ASSERT_TRUE(view.load("BookingsPage { id: p; objectName: \"page\"; anchors.fill: parent }", 1280, 1000));
    view.pump(12);
    QQuickItem* prev = view.find("bookings-prev-day");
    QQuickItem* next = view.find("bookings-next-day");
    ASSERT_TRUE(prev && next);
    const auto name_of = [&lang](QQuickItem* arrow, int day) {
      return arrow->property("label").toString() + QString::fromUtf8(lang == "ar" ? "، " : ", ") +
             kit::formatDate(QDate(2026, 10, day), lang == "ar");
    };
    const auto said = [](QQuickItem* arrow) { return QAccessible::queryAccessibleInterface(arrow)->text(QAccessible::Name); };
    // The demo's day is 8 October; a press on Next, then two on Previous.
    const struct {
      const char* press;
      int shown;
    } steps[] = {{nullptr, 8}, {"bookings-next-day", 9}, {"bookings-prev-day", 8}, {"bookings-prev-day", 7}};
    for (const auto& step : steps) {
      SCOPED_TRACE(step.shown);
      if (step.press) {
        QMetaObject::invokeMethod(view.find(step.press), "clicked");
        view.pump(12);
      }
      EXPECT_EQ(said(prev).toStdString(), name_of(prev, step.shown - 1).toStdString());
      EXPECT_EQ(said(next).toStdString(), name_of(next, step.shown + 1).toStdString());
    }
  }
}

// The booking dialog's tables, chosen by hand, read as check boxes that say
// whether each is ticked, and a press ticks or unticks it: never "selected".
TEST(BookingsPages, AHandPickedTableReadsAsACheckBoxWithItsState) {
  PeopleWorld w;
  w.branch(mock::SeedIds::heliopolis());
  PeopleView view(w);
  ASSERT_TRUE(view.load("BookingsPage { id: p; objectName: \"page\"; anchors.fill: parent }", 1280, 1000));
  view.pump(12);
  QQuickItem* page = view.find("page");
  QMetaObject::invokeMethod(page, "openDialog", Q_ARG(QVariant, QString()));
  view.pump(12);
  QObject* dialog = page->findChild<QObject*>("bookingDialog");
  ASSERT_TRUE(dialog && dialog->property("opened").toBool());
  auto* form = dialog->findChild<BookingDialogModel*>();
  ASSERT_TRUE(form);
  form->setManualTables(true);
  view.pump(8);
  ASSERT_FALSE(form->tables().isEmpty());
  const QString id = form->tables().front().toMap().value("id").toString();
  QQuickItem* content = dialog->property("contentItem").value<QQuickItem*>();
  const auto box = [&] { return palvo::testing::find_item(content, "booking-table-" + id); };
  ASSERT_TRUE(box());
  for (const bool ticked : {true, false}) {
    SCOPED_TRACE(ticked);
    QMetaObject::invokeMethod(box(), "clicked");
    view.pump(6);
    ASSERT_TRUE(box());
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(box());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->role(), QAccessible::CheckBox);
    EXPECT_TRUE(read->state().checkable);
    EXPECT_EQ(static_cast<bool>(read->state().checked), ticked);
    EXPECT_FALSE(read->state().selected);
    EXPECT_EQ(std::count(form->table_ids().begin(), form->table_ids().end(), id.toStdString()), ticked ? 1 : 0);
  }
}

// Seat acts at once, whether the party comes hours early or is due now: no
// question stands between the press and the seating, and the page says it.
TEST(BookingsPages, SeatActsAtOnceHoursEarlyOrDue) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    PeopleWorld w(mock::Persona::owner, lang);
    w.branch(mock::SeedIds::heliopolis());
    PeopleView view(w);
    ASSERT_TRUE(view.load("BookingsPage { id: p; objectName: \"page\"; anchors.fill: parent }", 1280, 1000));
    view.pump(12);
    QObject* confirm = view.find("page")->findChild<QObject*>("bookings-confirm");
    ASSERT_TRUE(confirm);
    // 07:30 PM with the demo's clock at 10:00 AM, and one whose hold began at 09:45.
    for (const int n : {6, 4}) {
      SCOPED_TRACE(n);
      const std::string id = mock::mock_uuid("booking:heliopolis:2026-10-08:" + std::to_string(n));
      QQuickItem* more = view.find(("booking-actions-" + id).c_str());
      ASSERT_TRUE(more);
      QMetaObject::invokeMethod(more, "clicked");
      view.pump(6);
      QObject* menu = nullptr;
      for (QObject* o : view.find("page")->findChildren<QObject*>())
        if (o->property("bookingId").toString() == QString::fromStdString(id) && o->property("panelWidth").isValid()) menu = o;
      ASSERT_TRUE(menu);
      const size_t toasts = w.notices->seen.size();
      QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, 1));  // edit, seat, no-show
      view.pump(12);
      EXPECT_FALSE(confirm->property("opened").toBool()) << confirm->property("title").toString().toStdString();
      const mock::Row* b = w.db->table("bookings").find(id);
      ASSERT_TRUE(b);
      EXPECT_EQ(mock::text_of(*b, "status").value_or(""), "seated");
      ASSERT_EQ(w.notices->seen.size(), toasts + 1);
      EXPECT_EQ(w.notices->seen.back().second, std::string(lang) == "en" ? "Guests seated" : "جلس الضيوف");
    }
    EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
  }
}

// A guest who is a customer links to their sheet, read only; the phone and
// the notes sit on the line under the name.
TEST(BookingsPages, AGuestWhoIsACustomerOpensTheirSheet) {
  PeopleWorld w;
  w.branch(mock::SeedIds::heliopolis());
  PeopleView view(w);
  ASSERT_TRUE(view.load("BookingsPage { id: p; objectName: \"page\"; anchors.fill: parent }", 1280, 1000));
  view.pump(12);
  std::string booking, customer;
  for (const auto& b : w.db->table("bookings").view()) {
    const auto c = mock::text_of(b, "customer_id");
    const auto id = mock::text_of(b, "id").value_or("");
    if (c && !c->empty() && view.find(("booking-customer-" + id).c_str())) {
      booking = id;
      customer = *c;
      break;
    }
  }
  ASSERT_FALSE(booking.empty());
  QQuickItem* link = view.find(("booking-customer-" + booking).c_str());
  EXPECT_TRUE(link->isEnabled());
  // A reader hears the guest's cell say the name once, then the phone.
  {
    const QString name = link->parentItem()->property("text").toString();
    ASSERT_FALSE(name.isEmpty());
    QQuickItem* cell = link->parentItem();
    while (cell && !cell->inherits("palvo::kit::DashTableCellItem")) cell = cell->parentItem();
    ASSERT_TRUE(cell);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(cell);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text(QAccessible::Name).count(name), 1) << read->text(QAccessible::Name).toStdString();
  }
  QMetaObject::invokeMethod(link, "clicked");
  view.pump(16);
  QObject* sheet = view.find("page")->findChild<QObject*>("customerSheet");
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->property("opened").toBool());
  EXPECT_TRUE(sheet->property("readOnly").toBool());
  EXPECT_EQ(sheet->property("customerId").toString().toStdString(), customer);
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/bookings-customer-sheet.png"));
  // Read only: no action changes the customer or their membership.
  for (const char* name : {"customerActions", "customer-adjust-points", "customer-leave-programme"}) {
    QQuickItem* control = sheet->findChild<QQuickItem*>(name);
    EXPECT_TRUE(control == nullptr || !control->isVisible()) << name;
  }

}

// What a screen reader is handed under `root` that `name` names (`whole`) or
// names among other words: their roles.
void roles_named(QAccessibleInterface* root, const QString& name, bool whole, std::vector<QAccessible::Role>& out,
                 int depth = 0) {
  if (root == nullptr || depth > 60) return;
  const QString said = root->text(QAccessible::Name).trimmed();
  if (!root->state().invisible && (whole ? said == name : said != name && said.contains(name))) out.push_back(root->role());
  for (int i = 0; i < root->childCount(); ++i) roles_named(root->child(i), name, whole, out, depth + 1);
}

// A guest who is no customer reads as the text of their name: no control (a
// push button that could not be pressed) stands under it. One who is a
// customer the person may open reads as what opens their sheet.
TEST(BookingsPages, AGuestNameThatOpensNothingReadsAsText) {
  {
    PeopleWorld w;
    w.branch(mock::SeedIds::heliopolis());
    PeopleView view(w);
    ASSERT_TRUE(view.load("BookingsPage { id: p; objectName: \"page\"; anchors.fill: parent }", 1280, 1000));
    view.pump(12);
    auto* model = view.find("page")->findChild<BookingsPageModel*>();
    ASSERT_TRUE(model);
    int plain = 0, linked = 0;
    std::set<QString> seen;
    for (const auto& b : w.db->table("bookings").view()) {
      const std::string id = mock::text_of(b, "id").value_or("");
      QQuickItem* guest = view.find(("booking-guest-" + id).c_str());
      // A guest who booked twice that day is read once here.
      if (guest == nullptr || !guest->isVisible() || !seen.insert(guest->property("text").toString()).second) continue;
      const bool opens = !mock::text_of(b, "customer_id").value_or("").empty() && model->canViewCustomers();
      (opens ? linked : plain) += 1;
      const QString name = guest->property("text").toString();
      SCOPED_TRACE(name.toStdString());
      std::vector<QAccessible::Role> named, among;
      roles_named(QAccessible::queryAccessibleInterface(view.harness.window()), name, true, named);
      roles_named(QAccessible::queryAccessibleInterface(view.harness.window()), name, false, among);
      // Nothing but what opens the sheet goes by the name alone.
      EXPECT_EQ(named.size(), opens ? 1u : 0u) << "read as role " << (named.empty() ? -1 : static_cast<int>(named.front()));
      if (opens && !named.empty()) EXPECT_NE(named.front(), QAccessible::StaticText);
      // The guest's cell reads the name among its words, with the phone.
      EXPECT_GE(std::count(among.begin(), among.end(), QAccessible::Cell), 1);
    }
    EXPECT_GT(plain, 0);
    EXPECT_GT(linked, 0);
  }
}

// A day without bookings offers a new one from its empty state; a filter that
// hides every booking of a busy day only says so.
TEST(BookingsPages, AnEmptyDayOffersANewBooking) {
  PeopleWorld w(mock::Persona::owner, "en");
  w.branch(mock::SeedIds::heliopolis());
  PeopleView view(w);
  ASSERT_TRUE(view.load("BookingsPage { id: p; objectName: \"page\"; anchors.fill: parent }", 1280, 1000));
  view.pump(12);
  auto* model = view.find("page")->findChild<BookingsPageModel*>();
  ASSERT_TRUE(model);
  const struct {
    const char* name;
    QString date;
    const char* filter;
    bool offered;
  } cases[] = {
      {"a busy day, no no-shows", model->today(), "no_show", false},
      {"a day far ahead", model->dayAfter(40), "active", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    model->setDate(c.date);
    model->setFilter(c.filter);
    view.pump(12);
    EXPECT_EQ(model->rows()->count(), 0);
    QQuickItem* button = view.find("bookings-empty-new");
    EXPECT_EQ(button != nullptr && button->isVisible(), c.offered);
    if (c.offered) {
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/bookings-empty-day.png"));
      QMetaObject::invokeMethod(button, "clicked");
      view.pump(12);
      QObject* dialog = view.find("page")->findChild<QObject*>("bookingDialog");
      ASSERT_TRUE(dialog);
      EXPECT_TRUE(dialog->property("opened").toBool());
    }
  }
}

TEST(BookingsPages, WithoutABranchOnlyTheRequestForOne) {
  PeopleWorld w;
  PeopleView view(w);
  ASSERT_TRUE(view.load("BookingsPage { anchors.fill: parent }"));
  view.pump(8);
  QQuickItem* ask = view.find("bookings-pick-branch");
  ASSERT_TRUE(ask);
  EXPECT_TRUE(ask->isVisible());
  EXPECT_EQ(ask->property("title").toString(), "Choose a branch to see its bookings.");  // the shared "choose a branch" state
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/bookings-no-branch.png"));
}

// One whose access leaves bookings out is told so in place of the day, which
// is never read (and so never left loading), with none of the page's actions.
TEST(BookingsPages, WithoutTheRightToReadBookingsThePageSaysSo) {
  PeopleWorld w(mock::Persona::limited);
  w.branch(mock::SeedIds::maadi());
  PeopleView view(w);
  ASSERT_TRUE(view.load("BookingsPage { anchors.fill: parent }"));
  view.pump(8);
  QQuickItem* refused = view.find("bookings-refused");
  ASSERT_TRUE(refused);
  EXPECT_TRUE(refused->isVisible());
  EXPECT_EQ(refused->property("message").toString(), "You do not have access to bookings.");
  for (const char* hidden : {"bookings-pick-branch", "bookings-new", "bookings-export"}) {
    QQuickItem* item = view.find(hidden);
    EXPECT_TRUE(item == nullptr || !item->isVisible()) << hidden;
  }
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/bookings-refused.png"));
}

}  // namespace
}  // namespace palvo::app::people
