// The walks' finders see what they look for. A walk's check that looks for a
// kit control by a type name the control does not carry finds nothing on any
// page and passes whatever the program does; here each finder of the walks'
// support headers, and each type name the walks match, is shown the control
// it looks for, in the booted program's own engine, and must see it.

#include "held_figures.h"
#include "page_walk.h"
#include "read_failures.h"

#include <QMetaType>
#include <QQmlComponent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace palvo::app {
namespace {

using Finder = std::function<QStringList(QQuickItem*)>;

// The shown items under `root` that the walks' type test takes for `name`.
Finder of_type(const char* name) {
  return [name](QQuickItem* root) {
    QStringList out;
    testing::walk_detail::each_shown(root, [&](QQuickItem* item) {
      if (testing::walk_detail::shown(item) && testing::walk_detail::is_a(item, name))
        out << testing::walk_detail::describe(item);
    });
    return out;
  };
}

// The same for the walks' matches on a type's leading name ("DashFormField…").
Finder of_type_named(const char* prefix) {
  return [prefix](QQuickItem* root) {
    QStringList out;
    testing::walk_detail::each_shown(root, [&](QQuickItem* item) {
      if (testing::walk_detail::shown(item) && testing::walk_detail::type_name(item).startsWith(QLatin1String(prefix)))
        out << testing::walk_detail::describe(item);
    });
    return out;
  };
}

struct FinderCase {
  const char* what;
  const char* qml;  // the control, under the kit's imports
  Finder finder;
  bool seen;  // whether the finder must see it
};

// The figures the figures' walk names `name` under `root`.
Finder figures_named(const char* name) {
  return [name](QQuickItem* root) {
    QStringList out;
    for (const auto& f : testing::figures_shown(root->parentItem() ? root->parentItem() : root))
      if (f.figure == QLatin1String(name) && f.item && testing::figures_detail::within(f.item, root)) out << f.figure;
    return out;
  };
}

// The parts of `root` the read-failures walk finds showing `shows`.
Finder part_showing(testing::PartShows shows) {
  return [shows](QQuickItem* root) {
    QStringList out;
    for (const auto& part : testing::page_parts(root->parentItem() ? root->parentItem() : root))
      if (part.item && testing::figures_detail::within(part.item, root) && testing::part_shows(part.item, part.title) == shows)
        out << testing::walk_detail::describe(part.item);
    return out;
  };
}

TEST(WalkFindersEndToEnd, EachFinderSeesTheControlItLooksFor) {
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service->base_url()));

  const FinderCase cases[] = {
      {"a button left turning", "DashButton { text: \"Save\"; loading: true }", testing::busy_controls, true},
      {"a button at rest", "DashButton { text: \"Save\" }", testing::busy_controls, false},
      {"a failure block with its retry", "DashErrorState { message: \"x\"; canRetry: true }",
       [](QQuickItem* root) {
         QStringList out;
         for (const auto& f : testing::shown_failures(root))
           if (f.retry) out << f.where;
         return out;
       },
       true},
      {"a section's inline failure", "InlineFailure { message: \"x\" }",
       [](QQuickItem* root) {
         QStringList out;
         for (const auto& f : testing::shown_failures(root)) out << f.where;
         return out;
       },
       true},
      {"an empty state", "DashEmptyState { title: \"Nothing\" }", testing::shown_empty_states, true},
      {"a stat card with its figure", "DashStatCard { label: \"Sales\"; value: 12 }", testing::shown_figures, true},
      {"a loading placeholder", "SkeletonBlock {}", testing::waiting_indicators, true},
      {"a spinner", "PalvoSpinner {}", testing::waiting_indicators, true},
      {"a table told it is loading", "DashDataTable { loading: true; columns: [{id: \"name\", label: \"Name\"}] }",
       testing::waiting_indicators, true},
      {"a table", "DashDataTable { columns: [{id: \"name\", label: \"Name\"}] }", of_type("DashDataTable"), true},
      {"a field's shell", "DashFieldShell {}", of_type("DashFieldShell"), true},
      {"a calendar", "DashCalendar {}", of_type("DashCalendar"), true},
      {"a form field", "DashFormField { label: \"Name\" }", of_type_named("DashFormField"), true},
      {"a text field", "DashTextField {}", of_type_named("DashTextField"), true},
      {"a step button", "DashStepButton {}", of_type_named("DashStepButton"), true},
      {"an icon", "DashIcon { name: \"plus\" }", of_type_named("DashIcon"), true},
      {"a skeleton", "DashSkeleton {}", of_type_named("DashSkeleton"), true},
      {"a list's skeleton row", "DashListSkeletonRow {}", of_type_named("DashListSkeletonRow"), true},
      {"a filter", "DashFilterSelect { label: \"Status\" }", of_type_named("DashFilterSelect"), true},
      // The figures' walk names a card by its holder and its own name, an
      // empty state and an amount a text draws by theirs, and leaves a
      // request to choose a branch out of the empty states.
      {"a stat card of a strip", "Item { objectName: \"finderStrip\"; DashStatCard { objectName: \"ledger:sales\"; label: \"Sales\"; value: 12 } }",
       figures_named("card finderStrip/sales"), true},
      {"an empty state of its own name", "DashEmptyState { objectName: \"finderEmpty\"; title: \"Nothing\" }",
       figures_named("empty finderEmpty"), true},
      {"a request to choose a branch", "DashEmptyState { objectName: \"finder-pick-branch\"; title: \"Choose one\" }",
       figures_named("empty finder-pick-branch"), false},
      {"an amount a text draws", "Item { objectName: \"finderCard\"; Text { objectName: \"finderAmount\"; text: \"EGP 1,250.00\" } }",
       figures_named("text finderCard/finderAmount"), true},
      // The read-failures walk takes a card for a part of the page, and sees
      // whether it says its read failed or shows nothing at all.
      {"a card saying its read failed", "DashCard { DashErrorState { message: \"x\" } }", part_showing(testing::PartShows::failure), true},
      {"a card showing nothing", "DashCard { Item {} }", part_showing(testing::PartShows::nothing), true},
  };
  for (const FinderCase& c : cases) {
    QQmlComponent component(&app.harness.engine());
    component.setData(QByteArray("import QtQuick\nimport Palvo.Design\nimport Palvo.Kit\nimport Palvo.People\n") + c.qml,
                      QUrl());
    std::unique_ptr<QObject> made(component.create());
    auto* item = qobject_cast<QQuickItem*>(made.get());
    ASSERT_TRUE(item) << c.what << ": " << component.errorString().toStdString();
    item->setParentItem(app.root);
    item->setSize(QSizeF(320, 160));
    item->setZ(1000);
    ASSERT_TRUE(app.wait([&] { return !c.seen || !c.finder(item).isEmpty(); })) << c.what << " is not seen";
    if (!c.seen) EXPECT_TRUE(c.finder(item).isEmpty()) << c.what << " is seen: " << c.finder(item).join(u';').toStdString();
  }

  // The press walk finds a button's menu among the button's objects (a menu
  // is no item of the page).
  {
    QQmlComponent component(&app.harness.engine());
    component.setData("import Palvo.Kit\nDashMenu {}", QUrl());
    std::unique_ptr<QObject> menu(component.create());
    ASSERT_TRUE(menu) << component.errorString().toStdString();
    EXPECT_TRUE(testing::walk_detail::is_a(menu.get(), "DashMenu")) << menu->metaObject()->className();
  }

  // The objectNames the walks look for stand on the controls they mean: a
  // select's trigger, the confirm dialog's confirm button (the press walks),
  // the window's toast layer (the steps walk) and, once signed in, the header
  // (the keyboard walk).
  for (const auto& named : {std::pair{"DashSelect {}", "selectTrigger"},
                            std::pair{"DashConfirmDialog { title: \"Delete?\" }", "confirmButton"}}) {
    const char* qml = named.first;
    const QString name = QString::fromLatin1(named.second);
    QQmlComponent component(&app.harness.engine());
    component.setData(QByteArray("import Palvo.Kit\n") + qml, QUrl());
    std::unique_ptr<QObject> made(component.create());
    ASSERT_TRUE(made) << qml << ": " << component.errorString().toStdString();
    // A dialog lays out its controls once open, in the window's overlay.
    made->setProperty("parent", QVariant::fromValue(app.root));
    if (auto* item = qobject_cast<QQuickItem*>(made.get())) item->setParentItem(app.root);
    else QMetaObject::invokeMethod(made.get(), "open");
    EXPECT_TRUE(app.wait([&] { return app.control(name) != nullptr; })) << qml << " holds no " << name.toStdString();
  }
  EXPECT_NE(app.root->findChild<QObject*>(QStringLiteral("toastLayer")), nullptr);

  // A hint bubble that shows over a dialog just opened (the keyboard on a
  // disabled control's reason here, the pointer resting in a walk) stands in
  // the overlay after it; the walks that ask which dialog is on top must still
  // find the dialog, not the bubble, which holds no field and no close mark.
  {
    QQmlComponent component(&app.harness.engine());
    component.setData("import QtQuick\nimport Palvo.Design\nimport Palvo.Kit\n"
                      "DashDialog { contentItem: Item { implicitHeight: 120\n"
                      "  PalvoHoldHint { objectName: \"finderHint\"; message: \"Why\"; focusShown: true } } }",
                      QUrl());
    std::unique_ptr<QObject> dialog(component.create());
    ASSERT_TRUE(dialog) << component.errorString().toStdString();
    dialog->setProperty("parent", QVariant::fromValue(app.root));
    QMetaObject::invokeMethod(dialog.get(), "open");
    const auto layers = [&] {
      std::vector<QQuickItem*> all;
      for (QQuickItem* layer : app.harness.window()->contentItem()->childItems())
        if (layer->inherits("QQuickOverlay"))
          for (QQuickItem* p : layer->childItems())
            if (p->isVisible() && p->inherits("QQuickPopupItem")) all.push_back(p);
      return all;
    };
    const auto owned_by = [](QQuickItem* popup_item, const QObject* popup) { return popup_item->parent() == popup; };
    QObject* bubble = nullptr;
    ASSERT_TRUE(app.wait([&] {
      QObject* hint = dialog->findChild<QObject*>(QStringLiteral("finderHint"));
      bubble = hint ? hint->property("bubble").value<QObject*>() : nullptr;
      const auto all = layers();
      return bubble && !all.empty() && owned_by(all.back(), bubble);
    })) << "the hint bubble never showed over the dialog";
    QQuickItem* top = testing::walk_detail::top_working_layer(app.harness.window());
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(owned_by(top, dialog.get())) << "the walks take " << testing::walk_detail::type_name(top->parent()).toStdString()
                                             << " for the dialog on top";
    QMetaObject::invokeMethod(dialog.get(), "close");
  }
  ASSERT_TRUE(app.wait([&] { return app.control("signInPage") != nullptr; }));
  app.sign_in("mona@nile-roasters.example", service->access_code());
  ASSERT_TRUE(app.wait([&] { return app.control("homePage") != nullptr; }));
  EXPECT_NE(app.control(QStringLiteral("dashHeader")), nullptr);

  // The kit's C++ types the walks match by class name (QObject::inherits)
  // exist under that name.
  for (const char* name : {"palvo::kit::DashButtonItem", "palvo::kit::DashIconButtonItem", "palvo::kit::DashStatCardItem",
                           "palvo::kit::DashTabRowItem", "palvo::kit::DashTableCellItem",
                           "palvo::kit::DashTableRowFocusItem", "palvo::kit::KitPressable", "palvo::kit::DashSwitchItem",
                           "palvo::kit::DashSelectTriggerItem", "palvo::kit::KitPressableRow", "palvo::kit::PaintedFace"}) {
    const QMetaType type = QMetaType::fromName(QByteArray(name) + "*");
    ASSERT_TRUE(type.isValid() && type.metaObject()) << name << " is no type of the kit's";
    EXPECT_STREQ(type.metaObject()->className(), name);
  }
}

// The figures' table writes where an answer holds a figure in a few words
// ("summary.revenue", "sum(branches[].total_revenue)", "count(users[role=teller])"):
// each is read as it says, for the record a drawn row holds where it names one.
TEST(WalkFigures, EachFieldOfTheTableReadsWhatItSays) {
  const auto answer = json::parse(R"({"summary": {"revenue": 125000, "orders": 8},
    "data": [{"id": "a", "total": 500, "kind": "cash"}, {"id": "b", "total": 700, "kind": "card"},
             {"id": "c", "total": 300, "kind": "cash"}],
    "branches": [{"by_method": {"cash": 100, "card": 40}}, {"by_method": {"cash": 5}}],
    "empty": []})");
  ASSERT_TRUE(answer.ok());
  struct Case {
    const char* field;
    const char* key;
    const char* by;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"summary.revenue", "", "", {125000}},
      {"data[].total", "b", "id", {700}},                 // the row's own record
      {"data[].total", "x", "id", {}},                    // a record the answer does not hold
      {"data[].total", "", "", {500, 700, 300}},          // a line that names no record: any of them
      {"sum(data[].total)", "", "", {1500}},
      {"sum(data[kind=cash].total)", "", "", {800}},
      {"sum(data[kind=none].total)", "", "", {0}},        // none picked: nothing summed
      {"count(data[kind=cash|card])", "", "", {3}},
      {"count(data[kind=card])", "", "", {1}},
      {"count([])", "", "", {}},                          // no list there
      {"sum(branches[].by_method{})", "cash", "method", {105}},
      {"branches[].by_method{}", "card", "", {40}},       // the one branch that took cards
      {"summary.revenue / summary.orders", "", "", {15625}},
      {"sum(data[].total) / count(data[])", "", "", {500}},
      {"summary.revenue - sum(data[].total)", "", "", {123500}},
      {"summary.orders | summary.revenue", "", "", {8, 125000}},
      {"summary.missing", "", "", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(testing::figures_detail::values_of(answer.value(), c.field, QString::fromLatin1(c.key), c.by), c.values)
        << c.field << " for " << c.key;
  // An empty state's list: the records it stands in place of.
  EXPECT_EQ(testing::figures_detail::records_of(answer.value(), "data[]"), std::optional<size_t>(3));
  EXPECT_EQ(testing::figures_detail::records_of(answer.value(), "empty[]"), std::optional<size_t>(0));
  EXPECT_EQ(testing::figures_detail::records_of(answer.value(), "summary[]"), std::nullopt);
  // A read's path, an id as "{}".
  EXPECT_TRUE(testing::AnsweredReads::path_matches("/reports/branches/{}/sales", "/reports/branches/b1/sales"));
  EXPECT_FALSE(testing::AnsweredReads::path_matches("/reports/branches/{}/sales", "/reports/branches/b1/sales/timeseries"));
  EXPECT_FALSE(testing::AnsweredReads::path_matches("/orders/{}", "/orders"));
}

}  // namespace
}  // namespace palvo::app
