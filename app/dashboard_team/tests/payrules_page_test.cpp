// The pay rules page loaded offscreen over the team demo: its cards and save
// bar for an owner, read-only for a manager, a broken ladder refused on the
// page; screenshots in both themes and both languages.
#include "team_world.h"

#include "payrules/rules_page_model.h"

#include "palvo/app/team/team_text.h"

#include "palvo/app/design/theme.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_team.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/qml_harness.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QTextLayout>
#include <QQuickItem>
#include <QTest>

namespace palvo::app::team {
namespace rules_view_test {

using testing::TeamWorld;

class RulesView : public app::testing::PageView {
 public:
  explicit RulesView(TeamWorld& w)
      : PageView(w.container, [&w] { w.settle(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_team}) {}
  QQuickItem* load(int width = 1280, int height = 2600) {
    return PageView::load(surface("import Palvo.Kit\nimport Palvo.Team",
                                  QByteArray("DashOverlayMirroring {} RulesPage { anchors.fill: parent }")),
                          width, height);
  }
  RulesPageModel* model() { return root->findChild<RulesPageModel*>(); }
};

QString shots() {
  const QString dir = QStringLiteral(PALVO_TEAM_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

void with_zones(TeamWorld& w) { w.container->override_value(zoneRulesProvider, app::testing::native_rules()); }

// The text box a number field types into.
QQuickItem* text_box(QQuickItem* field) {
  if (field == nullptr) return nullptr;
  if (field->inherits("QQuickTextEdit")) return field;
  for (const auto children = field->childItems(); auto* child : children)
    if (auto* box = text_box(child)) return box;
  return nullptr;
}

TEST(RulesPageView, OwnersEditManagersOnlyRead) {
  {
    TeamWorld w;
    with_zones(w);
    RulesView view(w);
    ASSERT_TRUE(view.load());
    ASSERT_TRUE(view.find("rulesForm"));
    EXPECT_TRUE(view.find("rulesForm")->isVisible());
    EXPECT_TRUE(view.find("rules-save-bar")->isVisible());
    EXPECT_TRUE(view.find("rules-add-tier")->isVisible());
    ASSERT_TRUE(view.find("rules-tier-0"));
    EXPECT_TRUE(view.find("rules-preview-sample-0"));

    // An emptied start is refused on the page: the ladder's error shows and Save is held back.
    view.model()->setTier(0, "from", QVariant());
    view.pump();
    EXPECT_TRUE(view.find("rules-tier-error")->isVisible());
    EXPECT_FALSE(view.find("rules-save")->isEnabled());
  }
  {
    TeamWorld w(mock::Persona::manager);
    with_zones(w);
    RulesView view(w);
    ASSERT_TRUE(view.load());
    EXPECT_TRUE(view.find("rulesForm")->isVisible());
    EXPECT_FALSE(view.find("rules-save-bar")->isVisible());
    EXPECT_FALSE(view.find("rules-add-tier")->isVisible());
    // The read-only note carries its eye beside the words.
    QQuickItem* note = view.find("rules-read-only");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    QQuickItem* eye = nullptr;
    std::function<void(QQuickItem*)> look = [&](QQuickItem* i) {
      if (i->property("name").toString() == QStringLiteral("eye")) eye = i;
      for (const auto children = i->childItems(); auto* c : children) look(c);
    };
    look(note);
    ASSERT_TRUE(eye);
    EXPECT_TRUE(eye->isVisible());
    EXPECT_TRUE(view.harness.save_png(shots() + "/rules-read-only-light-en.png"));
    // Every attendance rule input is there, read-only, found by its field's name.
    for (const char* name : {"rules-kelmo-otDay", "rules-kelmo-otNight", "rules-kelmo-holidayMult", "rules-kelmo-limitDay",
                             "rules-kelmo-limitWeek", "rules-kelmo-limitPresence", "rules-kelmo-limitRest",
                             "rules-kelmo-limitOtDay", "rules-kelmo-ordersPerStaff", "rules-night-start",
                             "rules-night-end"}) {
      QQuickItem* input = view.find(name);
      ASSERT_NE(input, nullptr) << name;
      EXPECT_FALSE(input->isEnabled()) << name;
    }
  }
}

// Typing a minute into the ladder keeps its field (the rows are not rebuilt
// by the value typed), and a language switch with the page open keeps the
// form and the edit.
TEST(RulesPageView, TypingKeepsTheFieldAndALanguageSwitchKeepsTheEdit) {
  TeamWorld w;
  with_zones(w);
  RulesView view(w);
  ASSERT_TRUE(view.load());
  QQuickItem* to = view.find("rules-tier-0-to");
  ASSERT_TRUE(to);
  QQuickItem* input = text_box(to);
  ASSERT_TRUE(input);
  view.harness.window()->requestActivate();
  input->forceActiveFocus();
  QTest::keyClick(view.harness.window(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(view.harness.window(), Qt::Key_2);
  QTest::keyClick(view.harness.window(), Qt::Key_0);
  view.pump();
  EXPECT_EQ(view.model()->tiers()[0].toMap().value("to").toInt(), 20);
  EXPECT_EQ(view.find("rules-tier-0-to"), to) << "the field stays the one typed in";

  // A letter typed into a number stays where it was typed and is refused
  // there, never dropped; the field stays the one typed in.
  QQuickItem* hours = view.find("rules-kelmo-limitDay");
  ASSERT_TRUE(hours);
  QQuickItem* hours_box = text_box(hours);
  ASSERT_TRUE(hours_box);
  hours_box->forceActiveFocus();
  QTest::keyClick(view.harness.window(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(view.harness.window(), Qt::Key_9);
  view.pump();
  EXPECT_EQ(hours_box->property("text").toString(), "9");
  QTest::keyClick(view.harness.window(), Qt::Key_X);
  view.pump();
  EXPECT_EQ(view.find("rules-kelmo-limitDay"), hours) << "the field stays the one typed in";
  EXPECT_EQ(hours_box->property("text").toString(), "9x");

  w.container->notifier(localeProvider).set("ar");
  view.pump(12);
  EXPECT_EQ(view.model()->phase(), "form");
  EXPECT_TRUE(view.find("rulesForm")->isVisible());
  EXPECT_EQ(view.model()->tiers()[0].toMap().value("to").toInt(), 20);
}

// Text that is no number typed into a ladder amount is refused, not read as
// 0: the box keeps it, letter and all, the model holds no amount and Save
// says why.
TEST(RulesPageView, LettersInALadderAmountAreRefusedNotReadAsZero) {
  TeamWorld w;
  with_zones(w);
  RulesView view(w);
  ASSERT_TRUE(view.load());
  QQuickItem* amount = view.find("rules-tier-0-amount");
  ASSERT_TRUE(amount);
  QQuickItem* box = text_box(amount);
  ASSERT_TRUE(box);
  view.harness.window()->requestActivate();
  box->forceActiveFocus();
  QTest::keyClick(view.harness.window(), Qt::Key_A, Qt::ControlModifier);
  for (const char key : {'1', '.', '2', 'a', '.', '3'}) QTest::keyClick(view.harness.window(), key);
  view.pump();
  // Leaving the box settles what was typed.
  view.find("rules-tier-0-from")->forceActiveFocus();
  view.pump();
  EXPECT_EQ(box->property("text").toString(), "1.2a.3");
  EXPECT_FALSE(view.model()->tiers()[0].toMap().value("amount").isValid());
  EXPECT_FALSE(view.model()->errors().value("tiers").toString().isEmpty());
  EXPECT_FALSE(view.find("rules-save")->isEnabled());
}

// The cards' grids follow the window's width: at 639 the pay basis fields
// stack, from 640 two stand side by side; the ladder's rows lose their number
// and take their remove button under the inputs below 768.
TEST(RulesPageView, GridsReflowWithTheWindowWidth) {
  struct Case {
    int width;
    bool basis_side_by_side;
    bool badge;
  };
  for (const Case& c : {Case{360, false, false}, Case{639, false, false}, Case{640, true, false}, Case{767, true, false},
                        Case{1024, true, true}}) {
    TeamWorld w;
    with_zones(w);
    RulesView view(w);
    ASSERT_TRUE(view.load(c.width, 2600));
    QQuickItem* days = view.find("rules-working-days");
    QQuickItem* absence = view.find("rules-absence-days");
    ASSERT_TRUE(days && absence);
    const qreal y_days = days->mapToScene({0, 0}).y(), y_absence = absence->mapToScene({0, 0}).y();
    EXPECT_EQ(y_days == y_absence, c.basis_side_by_side) << c.width;
    QQuickItem* from = view.find("rules-tier-0-from");
    QQuickItem* remove = view.find("rules-tier-0-remove");
    ASSERT_TRUE(from && remove);
    EXPECT_EQ(remove->mapToScene({0, 0}).y() > from->mapToScene({0, from->height()}).y(), !c.badge) << c.width;
    // A phone-sized window gives the cards a tighter inner margin.
    EXPECT_EQ(view.root->findChild<QObject*>("rulesPage")->property("cardInset").toDouble(), c.width < 760 ? 12.0 : 16.0)
        << c.width;
    // The save bar keeps its side insets by width (16, 24, 32), and on a
    // narrow window puts its buttons under the status rather than cutting it.
    QQuickItem* bar = view.find("rules-save-bar");
    ASSERT_TRUE(bar);
    const qreal inset = c.width >= 1024 ? 32 : c.width >= 640 ? 24 : 16;
    EXPECT_EQ(bar->x(), inset) << c.width;
    view.model()->setKelmo("overtime_day_multiplier", 1.6);  // dirty: the discard button shows too
    view.pump();
    QQuickItem* status = view.find("rules-save-status");
    QQuickItem* save = view.find("rules-save");
    ASSERT_TRUE(status && save);
    const QRectF status_box = status->mapRectToScene(QRectF(0, 0, status->width(), status->height()));
    const QRectF save_box = save->mapRectToScene(QRectF(0, 0, save->width(), save->height()));
    EXPECT_FALSE(status_box.intersects(save_box)) << c.width;
    EXPECT_LE(status->property("implicitWidth").toDouble(), status->width() + 0.5) << c.width;
    if (c.width == 639 || c.width == 360) {
      EXPECT_TRUE(view.harness.save_png(shots() + "/rules-phone-" + QString::number(c.width) + "-light-en.png"));
    }
  }
}

// A branch's chips: a kept rule offers to follow the business (its tap makes
// it follow, struck through), and back.
TEST(RulesPageView, BranchChipsSayWhatATapDoes) {
  TeamWorld w;
  with_zones(w);
  RulesView view(w);
  ASSERT_TRUE(view.load());
  view.model()->setScope(QString::fromStdString(mock::SeedIds::zamalek()));
  view.pump();
  const QVariantList chips = view.model()->chips();
  ASSERT_FALSE(chips.isEmpty());
  const QString key = chips[0].toMap()["key"].toString();
  QQuickItem* chip = view.find(("rules-chip-" + key).toLatin1().constData());
  ASSERT_TRUE(chip);
  EXPECT_FALSE(chip->property("following").toBool());
  EXPECT_FALSE(chip->property("holdHint").toString().isEmpty());
  const QString keep_hint = chip->property("holdHint").toString();
  // The chips are drawn again from the page's lists after each tap.
  auto chip_now = [&] { return view.find(("rules-chip-" + key).toLatin1().constData()); };
  QMetaObject::invokeMethod(chip, "activated");
  view.pump();
  ASSERT_TRUE(chip_now());
  EXPECT_TRUE(chip_now()->property("following").toBool());
  EXPECT_NE(chip_now()->property("holdHint").toString(), keep_hint);
  EXPECT_TRUE(view.model()->dirty());
  QMetaObject::invokeMethod(chip_now(), "activated");
  view.pump();
  EXPECT_FALSE(chip_now()->property("following").toBool());

  // The preview's preset chips: minutes below an hour, a span from an hour up.
  const QVariantList labels = view.model()->preview()["presetLabels"].toList();
  ASSERT_EQ(labels.size(), 4);
  EXPECT_TRUE(labels[0].toString().startsWith("5 "));
  EXPECT_EQ(labels[3].toString().toStdString(), format_span(90, "en"));
}

// Rules never saved: the first-setup note, with the suggested ladder's line
// under it in the muted colour, in both languages.
TEST(RulesPageView, TheFirstSetupNoteSaysTheLadderIsSuggested) {
  for (const char* lang : {"en", "ar"}) {
    TeamWorld w(mock::Persona::owner, lang);
    with_zones(w);
    w.db->table("attendance_settings").remove_where(
        [](const mock::Row& r) { return mock::text_of(r, "org_id") == mock::SeedIds::cafe_org(); });
    RulesView view(w);
    ASSERT_TRUE(view.load());
    QQuickItem* note = view.find("rules-first-time");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible()) << lang;
    QQuickItem* detail = palvo::testing::find_item(note, QStringLiteral("rulesNoteDetail"));
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->isVisible()) << lang;
    EXPECT_FALSE(detail->property("text").toString().isEmpty()) << lang;
    EXPECT_NE(detail->property("color"), palvo::testing::find_item(note, QStringLiteral("rulesNoteText"))->property("color"));
    EXPECT_TRUE(view.harness.save_png(shots() + "/rules-first-setup-light-" + QString::fromLatin1(lang) + ".png"));
  }
}

// Where a figure of a text stands when the text is laid out as the item lays
// it out (its font, the paragraph's direction from the page's language): the
// left edge of the first digit of the `nth` run of digits.
qreal figure_x(QQuickItem* item, int nth, bool rtl) {
  const QString text = item->property("text").toString();
  int at = -1;
  for (int i = 0, runs = 0; i < text.size(); ++i)
    if (text[i].isDigit() && (i == 0 || !text[i - 1].isDigit()) && runs++ == nth) {
      at = i;
      break;
    }
  if (at < 0) return -1;
  QTextLayout layout(text, item->property("font").value<QFont>());
  QTextOption option;
  option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1.0e6);
  layout.endLayout();
  return std::min(line.cursorToX(at), line.cursorToX(at + 1));
}

// A rung's minutes keep their order inside an Arabic line: its described line
// and its row of the preview's sample table read "16–30", not "30–16".
TEST(RulesPageView, ARungsRangeReadsFromItsFirstMinuteInArabic) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    const bool rtl = std::string(lang) == "ar";
    TeamWorld w(mock::Persona::owner, lang);
    with_zones(w);
    RulesView view(w);
    ASSERT_TRUE(view.load());
    for (const char* name : {"rules-tier-1-described", "rules-preview-sample-1-label"}) {
      QQuickItem* item = view.find(name);
      ASSERT_TRUE(item) << name;
      const QString text = item->property("text").toString();
      ASSERT_TRUE(text.contains(QStringLiteral("16")) && text.contains(QStringLiteral("30"))) << name << " " << text.toStdString();
      const qreal from = figure_x(item, 0, rtl), to = figure_x(item, 1, rtl);
      ASSERT_GE(from, 0) << name;
      EXPECT_LT(from, to) << name << ": the first minute stands left of the last, " << text.toStdString();
    }
  }
}

TEST(RulesPageView, ScreenshotsInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      TeamWorld w(mock::Persona::owner, lang);
      with_zones(w);
      RulesView view(w);
      ASSERT_TRUE(view.load());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots() + "/rules-business-" + tag + ".png"));
      view.model()->setScope(QString::fromStdString(mock::SeedIds::zamalek()));
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots() + "/rules-branch-" + tag + ".png"));
      // A change of the branch's rules is confirmed first, one line per rule.
      view.model()->setKelmo("overtime_day_multiplier", 1.6);
      view.model()->save();
      view.pump();
      auto* confirm = view.root->findChild<QObject*>("rulesConfirm");
      ASSERT_TRUE(confirm);
      EXPECT_TRUE(confirm->property("visible").toBool());
      EXPECT_GE(view.model()->confirmRows().size(), 1);
      EXPECT_TRUE(view.harness.save_png(shots() + "/rules-confirm-" + tag + ".png"));
      QMetaObject::invokeMethod(confirm, "finish", Q_ARG(QVariant, true));
      view.pump();
      EXPECT_FALSE(confirm->property("visible").toBool());
      EXPECT_FALSE(view.model()->dirty());
    }
  }
}

}  // namespace rules_view_test
}  // namespace palvo::app::team
