// The attendance page loaded offscreen over the team demo: the records of the
// last week, the totals and the controls by right, a language switch that
// keeps the filters, and screenshots of the page and both dialogs in both
// themes and both languages.
#include "team_world.h"

#include "palvo/app/design/theme.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_team.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/qml_harness.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/app/display/display_providers.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QAccessible>
#include <QQuickItem>

namespace palvo::app::team::attendance_page {
namespace {

using team::testing::TeamWorld;

// The tests fix the clock here, so dates typed or expected in them, such as 2026-10-07, stay the
// day before "today" whenever the suite runs.
constexpr int64_t kDemoNow = 1791442800000;  // 2026-10-08 07:00 UTC

// Binds the page loader to one TeamWorld: its container feeds the page, and its settle() is handed
// over as the callback. The view keeps a reference to the world inside that lambda, so the world
// must outlive it; each test declares the world first, and reverse destruction then takes the view
// down before it.
class AttendanceView : public app::testing::PageView {
 public:
  explicit AttendanceView(TeamWorld& w)
      : PageView(w.container, [&w] { w.settle(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_team}) {}
  // Hides the base class load with one that knows the QML for this page. The overlay mirroring
  // item sits beside the page in the same surface. Tests that pass a width alone keep the height
  // of 1300.
  QQuickItem* load(int width = 1440, int height = 1300) {
    return PageView::load(surface("import Palvo.Kit\nimport Palvo.Team",
                                  QByteArray("DashOverlayMirroring {} AttendancePage { anchors.fill: parent }")),
                          width, height);
  }
};

// Creates the directory when it is missing, and an existing one is no error. The result of mkpath
// is not looked at, so a directory that cannot be made shows up later as a failed save_png
// expectation.
QString shots_dir() {
  const QString dir = QStringLiteral(PALVO_TEAM_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

// Finds the page's model by class name, because the test has no C++ header for it. A substring
// match is needed since the name carries its namespace and QML may add a suffix. Call it after a
// successful load, as it walks from view.root; the result is null when no object matches, so
// callers assert on it.
QObject* page_model(AttendanceView& view) {
  for (QObject* o : view.root->findChildren<QObject*>())
    if (QByteArray(o->metaObject()->className()).contains("AttendancePageModel")) return o;
  return nullptr;
}

// Two scopes, two worlds: the first persona sees the table and can add and export, the limited one
// gets no add button. Each scope ends by destroying its view and world, so nothing of the first
// run is left for the second.
TEST(AttendancePageView, ShowsTheWeekWithTheControlsByRights) {
  {
    TeamWorld w;
    w.clock.set_now(kDemoNow);
    // The override goes in before the view is built, so the page finds these zone rules from its
    // first read.
    w.container->override_value(zoneRulesProvider, app::testing::native_rules());
    AttendanceView view(w);
    ASSERT_TRUE(view.load());
    ASSERT_TRUE(view.find("attendance-table"));
    EXPECT_TRUE(view.find("attendance-table")->isVisible());
    EXPECT_TRUE(view.find("attendance-add")->isVisible());
    EXPECT_TRUE(view.find("attendance-export")->property("enabled").toBool());
    QObject* model = page_model(view);
    ASSERT_TRUE(model);
    // A loose lower bound rather than an exact count, so changes to the seeded week do not break
    // the test as long as more than ten records remain.
    EXPECT_GT(model->property("count").toInt(), 10);
    // The filters survive a language switch, and the table stays shown.
    QMetaObject::invokeMethod(model, "setStatus", Q_ARG(QString, QStringLiteral("late")));
    view.pump();
    w.container->notifier(localeProvider).set("ar");
    view.pump();
    EXPECT_EQ(model->property("status").toString(), "late");
    // A return to the first-load state would mean the language switch had rebuilt the model or put
    // the page back to its initial loading look.
    EXPECT_FALSE(model->property("firstLoad").toBool());
    EXPECT_TRUE(view.find("attendance-table")->isVisible());
  }
  {
    TeamWorld w(mock::Persona::limited);
    w.clock.set_now(kDemoNow);
    w.container->override_value(zoneRulesProvider, app::testing::native_rules());
    AttendanceView view(w);
    ASSERT_TRUE(view.load());
    auto* add = view.find("attendance-add");
    // Both ways of withholding the button pass: not creating it at all, or creating it hidden.
    EXPECT_TRUE(add == nullptr || !add->isVisible());
  }
}

// Times typed into the add dialog, then cancelled: the next opening shows
// empty times, as its form holds, so what it then saves is what it shows.
TEST(AttendancePageView, TheAddDialogOpensAgainWithoutTheTimesTypedBefore) {
  for (const char* lang : {"ar", "en"}) {
    SCOPED_TRACE(lang);
    TeamWorld w(mock::Persona::owner, lang);
    w.clock.set_now(kDemoNow);
    w.container->override_value(zoneRulesProvider, app::testing::native_rules());
    AttendanceView view(w);
    ASSERT_TRUE(view.load());
    // The dialog is made the first time it opens, by the add button.
    EXPECT_FALSE(view.root->findChild<QObject*>("attendanceAddDialog"));
    QQuickItem* add_button = view.find("attendance-add");
    ASSERT_TRUE(add_button);
    // Emits the button's signal directly, with no mouse event, so this exercises the handler and
    // says nothing about whether the button is enabled or can be reached.
    QMetaObject::invokeMethod(add_button, "clicked");
    view.pump();
    auto* add = view.root->findChild<QObject*>("attendanceAddDialog");
    ASSERT_TRUE(add);
    QObject* form = nullptr;
    // The form model is an object inside the dialog, so it can be searched for only after the
    // dialog exists.
    for (QObject* o : add->findChildren<QObject*>())
      if (QByteArray(o->metaObject()->className()).contains("AttendanceAddDialogModel")) form = o;
    ASSERT_TRUE(form);
    for (const char* which : {"att-add-in", "att-add-out"}) {
      QObject* pair = view.root->findChild<QObject*>(which);
      ASSERT_TRUE(pair) << which;
      // Functions declared in QML without types take QVariant parameters. The arguments must be
      // wrapped as QVariant, or invokeMethod finds no matching signature and the call does
      // nothing.
      QMetaObject::invokeMethod(pair, "put", Q_ARG(QVariant, QStringLiteral("2026-10-07")),
                                Q_ARG(QVariant, QString::fromLatin1(which) == "att-add-in" ? "09:00" : "17:00"));
    }
    view.pump();
    // The pair joins its two parts into one local value: date 2026-10-07 and time 09:00 become
    // "2026-10-07T09:00".
    EXPECT_EQ(form->property("values").toMap().value("in").toString(), "2026-10-07T09:00");
    QMetaObject::invokeMethod(add, "close");
    view.pump();
    QMetaObject::invokeMethod(add_button, "clicked");
    view.pump();
    for (const char* which : {"att-add-in", "att-add-out"}) {
      QObject* pair = view.root->findChild<QObject*>(which);
      ASSERT_TRUE(pair);
      EXPECT_EQ(pair->property("shownDate").toString(), "") << which;
      EXPECT_EQ(pair->property("shownTime").toString(), "") << which;
      // mid(8) drops the prefix "att-add-", leaving the form's key: "att-add-in" gives "in" and
      // "att-add-out" gives "out". Renaming the controls breaks this link.
      EXPECT_EQ(form->property("values").toMap().value(QString::fromLatin1(which).mid(8)).toString(), "") << which;
      // The inner time box is checked as well as the pair, since it holds a value of its own that
      // could keep the old text while the pair and the form are already empty.
      auto* time = view.root->findChild<QObject*>(QString::fromLatin1(which) + "-time");
      ASSERT_TRUE(time);
      EXPECT_EQ(time->property("value").toString(), "") << which;
    }
    QMetaObject::invokeMethod(add, "close");
    view.pump();
  }
}

// A time mistyped and then typed again is read when Save is pressed, though
// the box still has the focus: the record goes out with the corrected time.
TEST(AttendancePageView, SaveReadsATimeStillBeingTypedAfterAMistypedOne) {
  TeamWorld w;
  w.clock.set_now(kDemoNow);
  w.container->override_value(zoneRulesProvider, app::testing::native_rules());
  AttendanceView view(w);
  ASSERT_TRUE(view.load());
  QMetaObject::invokeMethod(view.find("attendance-add"), "clicked");
  view.pump();
  auto* add = view.root->findChild<QObject*>("attendanceAddDialog");
  ASSERT_TRUE(add);
  QObject* form = nullptr;
  for (QObject* o : add->findChildren<QObject*>())
    if (QByteArray(o->metaObject()->className()).contains("AttendanceAddDialogModel")) form = o;
  ASSERT_TRUE(form);
  const auto& slot = mock::team_roster().front();
  // Person, reason and date go straight into the form model, so the time box is the one input left
  // to go through its control.
  QMetaObject::invokeMethod(form, "set", Q_ARG(QString, "person"),
                            Q_ARG(QString, QString::fromStdString(mock::text_of(slot.employee, "id").value())));
  QMetaObject::invokeMethod(form, "set", Q_ARG(QString, "reason"), Q_ARG(QString, "Phone was dead"));
  QMetaObject::invokeMethod(form, "set", Q_ARG(QString, "date"), Q_ARG(QString, "2026-10-07"));
  QObject* pair = view.root->findChild<QObject*>("att-add-in");
  ASSERT_TRUE(pair);
  // "9:3x" is no valid time, which puts the box in the mistyped state that the later correction
  // has to get out of.
  QMetaObject::invokeMethod(pair, "put", Q_ARG(QVariant, QStringLiteral("2026-10-07")), Q_ARG(QVariant, QStringLiteral("9:3x")));
  view.pump();
  // The corrected time is still being typed: nothing has read it yet.
  auto* time = view.root->findChild<QObject*>("att-add-in-time");
  ASSERT_TRUE(time);
  // Sets the text being typed without any event that would end the editing. The digits come
  // without a colon, so "0930" also has to be read as 09:30.
  time->setProperty("typed", QStringLiteral("0930"));
  int sent = 0;
  std::string check_in;
  // The handler stands in for the server's answer to the POST and notes what was sent. It has to
  // be registered before Save is pressed.
  w.server->on("POST", "/staff/attendance", [&](mock::MockRequest& r) {
    ++sent;
    if (r.body) check_in = mock::text_of(*r.body, "check_in_at").value_or("");
    // The reply is a refusal, which is enough here: the test judges the request itself, not a
    // stored record.
    return mock::MockResponse::error(409, "This employee already has a record for that day and shift — correct it instead");
  });
  QMetaObject::invokeMethod(view.root->findChild<QObject*>("att-add-save"), "clicked");
  view.pump();
  // Zero would mean that Save was held back by the earlier mistyped time, two that one press sent
  // the record twice.
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(check_in, "2026-10-07T06:30:00.000Z");  // 09:30 in Cairo
  // The form keeps local wall time with no zone, while the request carries UTC, three hours
  // earlier on this date: 09:30 here, 06:30 there.
  EXPECT_EQ(form->property("values").toMap().value("in").toString(), "2026-10-07T09:30");
}

// A manager's punch with its reason keeps to its row: the method badge and the
// reason share the line under the time, nothing reaches into the next row.
TEST(AttendancePageView, APunchsMethodAndReasonStayInsideTheirRow) {
  for (const char* lang : {"en", "ar"}) {
    TeamWorld w(mock::Persona::owner, lang);
    w.clock.set_now(kDemoNow);
    w.container->override_value(zoneRulesProvider, app::testing::native_rules());
    // All records get the manager method and a reason before the page loads, so whichever rows are
    // on show have both to fit in.
    for (const mock::Row& r : w.db->table("attendance_records").view()) {
      const std::string id = mock::text_of(r, "id").value_or("");
      w.db->table("attendance_records")
          .update(id, Json::object().add("check_in_method", "manager").add("punch_reason", "Their phone died"));
    }
    AttendanceView view(w);
    ASSERT_TRUE(view.load());
    std::vector<QQuickItem*> reasons;
    // A std::function, because the lambda calls itself. It follows childItems, the visual tree,
    // which can differ from the QObject ownership that findChild walks.
    std::function<void(QQuickItem*)> find = [&](QQuickItem* item) {
      if (item->objectName() == "punchReason" && item->isVisible()) reasons.push_back(item);
      for (const auto children = item->childItems(); auto* child : children) find(child);
    };
    find(view.find("attendance-table"));
    // Without this the loop below would pass with nothing checked.
    ASSERT_FALSE(reasons.empty()) << lang;
    for (QQuickItem* reason : reasons) {
      // Climbs the visual parents to the enclosing table cell; reaching the top without one leaves
      // null, which the assertion catches.
      QQuickItem* cell = reason;
      while (cell && !QByteArray(cell->metaObject()->className()).contains("DashTableCell")) cell = cell->parentItem();
      ASSERT_TRUE(cell) << lang;
      // The two items have different parents, so both rectangles are mapped to scene coordinates
      // before their edges are compared.
      const QRectF r = reason->mapRectToScene(QRectF(0, 0, reason->width(), reason->height()));
      const QRectF c = cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height()));
      // Half a pixel is allowed for fractional layout: with a cell ending at 120, a reason ending
      // at 120.4 passes and one at 121 fails.
      EXPECT_LE(r.bottom(), c.bottom() + 0.5) << lang;
      EXPECT_GE(r.top(), c.top() - 0.5) << lang;
    }
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/attendance-reasons-" + lang + ".png"));
  }
}

// Unfolded, the attendance words are a table of terms and what they mean
// (the meaning after its term at the reading side, in Arabic too), each term
// above its meaning on a narrow page; overtime reads as time gone by.
TEST(AttendancePageView, TheWordsUnfoldAsATableAndOvertimeReadsAsTimeGoneBy) {
  // wide does not set anything; it states which layout the given width is expected to produce.
  struct Case {
    const char* lang;
    int width;
    bool wide;
  };
  for (const Case c : {Case{"en", 1280, true}, Case{"ar", 1280, true}, Case{"en", 600, false}}) {
    TeamWorld w(mock::Persona::owner, c.lang);
    w.clock.set_now(kDemoNow);
    w.container->override_value(zoneRulesProvider, app::testing::native_rules());
    for (const mock::Row& r : w.db->table("attendance_records").view())
      w.db->table("attendance_records").update(mock::text_of(r, "id").value_or(""), Json::object().add("overtime_minutes", 65));
    AttendanceView view(w);
    ASSERT_TRUE(view.load(c.width));
    QQuickItem* toggle = view.find("attendance-words-toggle");
    ASSERT_TRUE(toggle);
    // The toggle tells a screen reader whether the words are shown: collapsed, then expanded.
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(toggle);
    ASSERT_TRUE(node);
    // The same node is read again after the click, so the state must follow the toggle rather than
    // be fixed when the node is made.
    EXPECT_TRUE(node->state().expandable);
    EXPECT_TRUE(node->state().collapsed);
    EXPECT_FALSE(node->state().expanded);
    QMetaObject::invokeMethod(toggle, "clicked");
    view.pump();
    EXPECT_TRUE(node->state().expanded);
    EXPECT_FALSE(node->state().collapsed);
    QQuickItem* row = view.find("attendance-word-staff.late");
    ASSERT_TRUE(row && row->isVisible()) << c.lang;
    std::vector<QQuickItem*> texts;
    // Hidden children are skipped, and the order of childItems decides which is which: the first
    // is taken as the term, the second as its meaning.
    for (const auto children = row->childItems(); QQuickItem* child : children)
      if (child->isVisible()) texts.push_back(child);
    // Has to stop the test on a mismatch, since both entries are indexed next.
    ASSERT_EQ(texts.size(), 2u);
    const QRectF term = texts[0]->mapRectToScene(QRectF(0, 0, texts[0]->width(), texts[0]->height()));
    const QRectF meaning = texts[1]->mapRectToScene(QRectF(0, 0, texts[1]->width(), texts[1]->height()));
    if (!c.wide) {
      EXPECT_GE(meaning.top(), term.bottom()) << c.lang;
    } else if (std::string(c.lang) == "ar") {
      // Mirrored for right-to-left reading: the meaning lies to the left, so its right edge may
      // not pass the term's left edge.
      EXPECT_LE(meaning.right(), term.left()) << c.lang;
    } else {
      EXPECT_GE(meaning.left(), term.right()) << c.lang;
    }
    // The expected text is the English form: 65 minutes is one hour and five, with the minutes
    // padded to two digits, "1h 05m".
    if (std::string(c.lang) == "en" && c.wide) {
      bool seen = false;
      std::function<void(QQuickItem*)> find = [&](QQuickItem* item) {
        if (item->objectName() == "overtimeText" && item->property("text").toString() == "1h 05m") seen = true;
        for (const auto children = item->childItems(); auto* child : children) find(child);
      };
      find(view.find("attendance-table"));
      EXPECT_TRUE(seen);
    }
    // The width is part of the name because English runs at two widths, and the second picture
    // would otherwise replace the first.
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/attendance-words-" + c.lang + "-" + QString::number(c.width) + ".png"));
  }
}

// The totals go four to a row by the window's width: beside the sidebar the
// page is narrower than the window, and a 1280 window still shows one row.
TEST(AttendancePageView, TheTotalsGoFourToARowByTheWindow) {
  TeamWorld w;
  w.clock.set_now(kDemoNow);
  w.container->override_value(zoneRulesProvider, app::testing::native_rules());
  AttendanceView view(w);
  ASSERT_TRUE(view.load(1280));
  // Narrows the page alone, as a sidebar would, while the window stays at 1280. A column count
  // taken from the page's own width would be put to the test here.
  view.root->setWidth(980);
  view.pump();
  QQuickItem* figures = view.find("attendance-figures");
  ASSERT_TRUE(figures);
  EXPECT_EQ(figures->property("columns").toInt(), 4);
  // Now the window itself shrinks. Four columns at 1280 and two at 1000 place the switch somewhere
  // between those widths.
  view.harness.window()->resize(1000, 1300);
  view.pump();
  EXPECT_EQ(figures->property("columns").toInt(), 2);
}

// Takes three pictures for each of the four theme and language pairs: the page, the add dialog and
// the correct dialog. Just the saving of the pictures is checked, not their content.
TEST(AttendancePageView, ScreenshotsInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      TeamWorld w(mock::Persona::owner, lang);
      w.clock.set_now(kDemoNow);
      w.container->override_value(zoneRulesProvider, app::testing::native_rules());
    w.container->override_value(zoneRulesProvider, app::testing::native_rules());
      AttendanceView view(w);
      ASSERT_TRUE(view.load());
      // The theme is reached through the loaded view, so it is set after load, and the pump lets
      // the page take it up before the picture.
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/attendance-" + tag + ".png"));

      QMetaObject::invokeMethod(view.find("attendance-add"), "clicked");
      view.pump();
      auto* add = view.root->findChild<QObject*>("attendanceAddDialog");
      ASSERT_TRUE(add);
      // Save is pressed on a form where nothing was filled in, so the picture shows how the dialog
      // answers that.
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("att-add-save"), "clicked");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/attendance-add-" + tag + ".png"));
      // Closed before going on, so that this dialog does not cover the page when the next one is
      // captured.
      QMetaObject::invokeMethod(add, "close");
      view.pump();

      QObject* model = page_model(view);
      ASSERT_TRUE(model);
      QObject* rows = model->property("rows").value<QObject*>();
      ASSERT_TRUE(rows);
      QVariantMap row;
      // The first row supplies the record id that names its correct button. If the call failed,
      // row would stay empty, the name would end in a bare dash, and the assertion on the button
      // would stop the test.
      QMetaObject::invokeMethod(rows, "get", Q_RETURN_ARG(QVariantMap, row), Q_ARG(int, 0));
      QQuickItem* correct = view.find("attendance-correct-" + row["id"].toString());
      ASSERT_TRUE(correct && correct->isVisible());
      QMetaObject::invokeMethod(correct, "clicked");
      view.pump();
      auto* fix = view.root->findChild<QObject*>("attendanceCorrectDialog");
      ASSERT_TRUE(fix);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/attendance-correct-" + tag + ".png"));
      QMetaObject::invokeMethod(fix, "close");
      view.pump();
    }
  }
}

}  // namespace
}  // namespace palvo::app::team::attendance_page
