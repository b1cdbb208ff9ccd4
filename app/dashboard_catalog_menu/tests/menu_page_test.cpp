// The menu items page loaded offscreen over the menu demo: it shows the seeded
// menu, its write controls follow the permissions, and screenshots of the
// items tab, the item dialog and the categories tab are saved in both themes
// and both languages for a person to look at.
#include "groups/group_editor_model.h"
#include "items/categories_tab_model.h"
#include "items/item_dialog_model.h"
#include "pricing/pricing_page_model.h"
#include "studio/studio_draft.h"
#include "studio/studio_model.h"
#include "bases/packaging_model.h"
#include "groups/group_usage_model.h"
#include "groups/groups_page_model.h"
#include "items/items_tab_model.h"
#include "palvo/api/menu_api.h"
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/app/bridge/adapters.h"
#include "palvo/app/bridge/bridge.h"
#include "palvo/app/design/theme.h"
#include "palvo/app/design/typography.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/kit/kit_accessible.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_catalog_menu.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/area_page_view.h"
#include "palvo/testing/app/area_world.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/app/reader_list.h"
#include "palvo/testing/qml_harness.h"
#include "palvo/testing/wait.h"

#include <functional>
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <QDir>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>

namespace palvo::app::menu {
namespace {

struct MenuWorld : app::testing::AreaWorld {
  explicit MenuWorld(mock::Persona persona = mock::Persona::owner, const std::string& lang = "en")
      : AreaWorld(mock::register_catalog_menu_mocks,
                  {{"catalog_menu",
                    {"packages/dashboard_catalog_menu/assets/i18n/en.json",
                     "packages/dashboard_catalog_menu/assets/i18n/ar.json"}}},
                  persona) {
    // The cost chips' bands are the native rule's, installed as boot does.
    container->override_value(costRulesProvider, bridge_cost_rules());
    start(lang);
  }
};

// The menu page (or another body of the menu module) as the shell shows it,
// with the overlay mirrored as the application root mirrors it.
class MenuView : public app::testing::AreaPageView {
 public:
  explicit MenuView(MenuWorld& w)
      : AreaPageView(w.container, [&w] { w.clock.run_pending(); }, palvo::qml::register_palvo_dashboard_catalog_menu,
                     "import Palvo.Menu") {}
  QQuickItem* load(int width = 1280, int height = 900, const char* body = "MenuItemsPage { anchors.fill: parent }") {
    return load_body(body, width, height);
  }
  void pump(int turns = 6) { PageView::pump(turns); }
  // The first visible item whose objectName starts with `prefix`.
  QQuickItem* find_prefix(const QString& prefix) { return root ? find_prefix_in(root, prefix) : nullptr; }
  static QQuickItem* find_prefix_in(QQuickItem* item, const QString& prefix) {
    if (item->objectName().startsWith(prefix) && item->isVisible()) return item;
    for (const auto children = item->childItems(); QQuickItem* child : children) {
      if (QQuickItem* hit = find_prefix_in(child, prefix)) return hit;
    }
    return nullptr;
  }
};

QString shots_dir() {
  const QString dir = QStringLiteral(PALVO_MENU_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

// A card's row menu (the kit grid's card menu), made as its button's first
// press makes it and left closed.
QObject* row_menu(QQuickItem* card) {
  if (!card) return nullptr;
  if (QObject* made = card->findChild<QObject*>(QStringLiteral("cardMenu"))) return made;
  QQuickItem* button = nullptr;
  for (QQuickItem* child : card->findChildren<QQuickItem*>()) {
    if (child->objectName().contains(QLatin1String("-menu-"))) button = child;
  }
  if (!button) return nullptr;
  QMetaObject::invokeMethod(button, "activated");
  QObject* menu = card->findChild<QObject*>(QStringLiteral("cardMenu"));
  if (menu) QMetaObject::invokeMethod(menu, "close");
  return menu;
}

// The keys of a card's row menu, in order ("editor", "duplicate", "delete" for
// an item; "edit", "recipe", "delete" for an add-on).
QStringList row_menu_keys(QQuickItem* card) {
  QStringList keys;
  QObject* menu = row_menu(card);
  if (!menu) return keys;
  for (const QVariant& entry : menu->property("items").toList()) keys << entry.toMap().value("key").toString();
  return keys;
}

// The text a card's field cell shows.
QQuickItem* shown_text(QQuickItem* cell) {
  if (!cell) return nullptr;
  for (QQuickItem* child : cell->findChildren<QQuickItem*>()) {
    if (child->inherits("QQuickText") && child->isVisible()) return child;
  }
  return nullptr;
}

// Chooses the entry of that key in a card's row menu.
void choose_in_row_menu(QQuickItem* card, const QString& key) {
  const int index = static_cast<int>(row_menu_keys(card).indexOf(key));
  ASSERT_GE(index, 0) << key.toStdString();
  QObject* menu = row_menu(card);
  ASSERT_TRUE(menu);
  QMetaObject::invokeMethod(menu, "triggered", Q_ARG(int, index));
}

// Starts editing a name cell, checks it starts from `from` (a picture of it
// when `shot` names one), types `to` and commits.
void rename_in_place(MenuView& view, QQuickItem* cell, const QString& from, const QString& to,
                     const QString& shot = {}) {
  QMetaObject::invokeMethod(cell, "startEditing");
  view.pump(2);
  EXPECT_EQ(cell->property("editedText").toString(), from);
  if (!shot.isEmpty()) EXPECT_TRUE(view.harness.save_png(shots_dir() + "/" + shot + ".png"));
  cell->setProperty("editedText", to);
  QMetaObject::invokeMethod(cell, "commit");
  view.pump(8);
}

TEST(MenuPage, ShowsTheSeededMenuWithItsWriteControls) {
  MenuWorld w;
  MenuView view(w);
  ASSERT_TRUE(view.load());
  const QString latte = QString::fromStdString(mock::MenuSeedIds::item("latte"));
  EXPECT_TRUE(view.find("item-card-" + latte)) << "the first page holds the latte";
  ASSERT_TRUE(view.find("menuNewItem"));
  EXPECT_TRUE(view.find("menuNewItem")->isVisible());
  EXPECT_EQ(row_menu_keys(view.find("item-card-" + latte)), (QStringList{"editor", "duplicate", "delete"}));
  EXPECT_TRUE(view.find("item-menu-" + latte)->isVisible());
}

// Each tab is the kit's editable card grid: a card's fields stand two to a
// line under their labels, the title on the first line beside the picture.
TEST(MenuPage, EachTabsCardsAreTheKitsEditableCards) {
  MenuWorld w;
  MenuView view(w);
  ASSERT_TRUE(view.load());
  const QString latte = QString::fromStdString(mock::MenuSeedIds::item("latte"));
  QQuickItem* card = view.find("item-card-" + latte);
  ASSERT_TRUE(card);
  auto top = [&](const QString& name) {
    QQuickItem* item = view.find(name);
    return item ? item->mapToItem(card, QPointF(0, 0)).y() : -1.0;
  };
  const qreal price = top("item-price-" + latte);
  const qreal category = top("item-category-" + latte);
  ASSERT_GT(price, top("item-name-" + latte));
  EXPECT_EQ(price, category) << "price and category side by side";
  EXPECT_GT(top("active-switch-" + latte), price) << "the active flag on the next line";
  for (const auto& [tab, prefix] : {std::pair{"addons", "addon-card-"}, {"categories", "category-row-"}}) {
    SCOPED_TRACE(tab);
    view.find("menuItemsPage")->setProperty("tab", tab);
    view.pump(4);
    QQuickItem* first = view.find_prefix(prefix);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->findChild<QQuickItem*>(QStringLiteral("cardFields"))) << "a card with its field lines";
  }
}

// Each tab reads its label, then its count as the kit's figure: the small
// monospaced type at 70 % of the label's colour, 6 after it; a reader hears
// the label, a space and the count.
TEST(MenuPage, TheTabsShowTheirCountsAsFiguresAfterTheirLabels) {
  MenuWorld w;
  MenuView view(w);
  ASSERT_TRUE(view.load());
  auto* theme = view.theme();
  for (const char* tab : {"items", "addons", "categories"}) {
    SCOPED_TRACE(tab);
    QQuickItem* segment = view.find(QStringLiteral("menu-tab-") + tab);
    ASSERT_TRUE(segment);
    const QString label = segment->property("text").toString();
    const QString figure = segment->property("figure").toString();
    EXPECT_FALSE(label.isEmpty());
    EXPECT_FALSE(label.contains(QRegularExpression("[0-9]"))) << label.toStdString();
    ASSERT_TRUE(figure.contains(QRegularExpression("[0-9]"))) << figure.toStdString();
    EXPECT_EQ(segment->property("semanticLabel").toString(), label + " " + figure);
    QQuickItem *shownLabel = nullptr, *shownFigure = nullptr;
    for (const auto children = segment->childItems(); QQuickItem* child : children) {
      if (child->property("text").toString() == label) shownLabel = child;
      if (child->property("text").toString() == figure) shownFigure = child;
    }
    ASSERT_TRUE(shownLabel && shownFigure);
    const QFont font = shownFigure->property("font").value<QFont>();
    EXPECT_EQ(font.family(), theme->monoFont().family());
    EXPECT_EQ(font.pixelSize(), theme->smallFont().pixelSize());
    const QColor ink = shownLabel->property("color").value<QColor>();
    const QColor shade = shownFigure->property("color").value<QColor>();
    EXPECT_EQ(shade.rgb(), ink.rgb());
    EXPECT_NEAR(shade.alphaF(), ink.alphaF() * 0.7, 0.01);
    EXPECT_NEAR(shownFigure->x() - (shownLabel->x() + shownLabel->width()), 6, 0.5);
  }
}

// Every card of the page shows the branch switch once a branch is in scope,
// and none does without one.
TEST(MenuPage, EveryCardShowsTheBranchSwitchOnlyWithABranchInScope) {
  for (const bool branch : {false, true}) {
    SCOPED_TRACE(branch ? "with a branch" : "without a branch");
    MenuWorld w;
    MenuView view(w);
    ASSERT_TRUE(view.load());
    auto* items = qobject_cast<ItemsTabModel*>(view.find("menu-grid-items")->property("model").value<QObject*>());
    ASSERT_TRUE(items);
    items->setBranchId(branch ? QString::fromStdString(mock::SeedIds::zamalek()) : QString());
    view.pump();
    ASSERT_GT(items->rows()->count(), 0);
    for (int i = 0; i < items->rows()->count(); ++i) {
      const QString id = items->rows()->get(i).value("id").toString();
      ASSERT_TRUE(view.find("item-card-" + id));
      QQuickItem* toggle = view.find("branch-switch-" + id);
      EXPECT_EQ(toggle != nullptr && toggle->isVisible(), branch) << id.toStdString();
    }
  }
}

// The categories tab, opened after the items tab, shows a card per category,
// and a card's edit button opens the category dialog on that category; the
// new-item button opens the item dialog.
TEST(MenuPage, TheOtherTabAndTheDialogsShowWhenAskedFor) {
  MenuWorld w;
  MenuView view(w);
  ASSERT_TRUE(view.load());
  QMetaObject::invokeMethod(view.find("menuNewItem"), "clicked");
  view.pump();
  auto* item_dialog = view.root->findChild<QObject*>("menuItemDialog");
  ASSERT_TRUE(item_dialog);
  EXPECT_TRUE(item_dialog->property("opened").toBool());
  QMetaObject::invokeMethod(item_dialog, "close");
  view.pump();

  view.find("menuItemsPage")->setProperty("tab", "categories");
  view.pump();
  auto* categories =
      qobject_cast<CategoriesTabModel*>(view.find("menu-grid-categories")->property("model").value<QObject*>());
  ASSERT_TRUE(categories);
  ASSERT_GT(categories->rows()->count(), 1);
  for (int i = 0; i < categories->rows()->count(); ++i) {
    const QString id = categories->rows()->get(i).value("id").toString();
    ASSERT_TRUE(view.find("category-row-" + id)) << id.toStdString();
    EXPECT_TRUE(view.find("category-row-" + id)->isVisible());
  }
  const QString second = categories->rows()->get(1).value("id").toString();
  choose_in_row_menu(view.find("category-row-" + second), "edit");
  view.pump();
  // The tab's own dialog (the item dialog holds another for its new-category shortcut).
  auto* category_dialog = view.find("menu-grid-categories")->findChild<QObject*>("menuCategoryDialog");
  ASSERT_TRUE(category_dialog);
  EXPECT_TRUE(category_dialog->property("opened").toBool());
  EXPECT_EQ(category_dialog->property("categoryId").toString(), second);
}

// A category card's delete asks first; confirmed, the category is gone.
TEST(MenuPage, ACategoryIsDeletedAfterItsConfirmation) {
  MenuWorld w;
  MenuView view(w);
  ASSERT_TRUE(view.load());
  view.find("menuItemsPage")->setProperty("tab", "categories");
  view.pump();
  auto* categories =
      qobject_cast<CategoriesTabModel*>(view.find("menu-grid-categories")->property("model").value<QObject*>());
  ASSERT_TRUE(categories);
  const int n = categories->rows()->count();
  ASSERT_GT(n, 1);
  const QString id = categories->rows()->get(n - 1).value("id").toString();
  EXPECT_TRUE(view.find("categoriesSearch")->isVisible());
  QQuickItem* card = view.find("category-row-" + id);
  ASSERT_TRUE(card);
  EXPECT_TRUE(row_menu_keys(card).contains("delete"));
  // Cancelled, nothing changes (the question is made on its first asking).
  choose_in_row_menu(card, "delete");
  view.pump();
  auto* confirm = view.find("menu-grid-categories")->findChild<QObject*>("categoryDeleteConfirm");
  ASSERT_TRUE(confirm);
  EXPECT_TRUE(confirm->property("opened").toBool());
  EXPECT_TRUE(confirm->property("heading").toString().contains(categories->shownNameOf(id)));
  QMetaObject::invokeMethod(confirm, "done", Q_ARG(QVariant, false));
  view.pump();
  EXPECT_EQ(categories->rows()->count(), n);
  choose_in_row_menu(card, "delete");
  view.pump();
  QMetaObject::invokeMethod(confirm, "done", Q_ARG(QVariant, true));
  view.pump(12);
  EXPECT_EQ(categories->rows()->count(), n - 1);
  EXPECT_FALSE(view.find("category-row-" + id));

  MenuWorld limited(mock::Persona::limited);
  MenuView other(limited);
  ASSERT_TRUE(other.load());
  other.find("menuItemsPage")->setProperty("tab", "categories");
  other.pump();
  QQuickItem* limited_card = other.find_prefix("category-row-");
  ASSERT_TRUE(limited_card);
  EXPECT_FALSE(row_menu_keys(limited_card).contains("delete")) << "no delete without the permission";
}

// A card's delete asks first, naming the item; confirmed, the item is gone.
TEST(MenuPage, AnItemIsDeletedAfterItsConfirmation) {
  MenuWorld w;
  MenuView view(w);
  ASSERT_TRUE(view.load());
  const std::string latte_id = mock::MenuSeedIds::item("latte");
  const QString latte = QString::fromStdString(latte_id);
  QQuickItem* card = view.find("item-card-" + latte);
  ASSERT_TRUE(card);
  choose_in_row_menu(card, "delete");
  view.pump();
  auto* confirm = view.find("menu-grid-items")->findChild<QObject*>("itemDeleteConfirm");
  ASSERT_TRUE(confirm);
  EXPECT_TRUE(confirm->property("opened").toBool());
  EXPECT_TRUE(confirm->property("heading").toString().contains("Caffè Latte"));
  // Cancelled, nothing changes.
  const auto deleted = [&] {
    const mock::Row* row = w.db->table("menu_items").find(latte_id);
    return row == nullptr || mock::text_of(*row, "deleted_at").has_value();
  };
  QMetaObject::invokeMethod(confirm, "done", Q_ARG(QVariant, false));
  view.pump();
  EXPECT_FALSE(confirm->property("opened").toBool());
  EXPECT_FALSE(deleted());
  EXPECT_TRUE(view.find("item-card-" + latte));
  choose_in_row_menu(card, "delete");
  view.pump();
  QMetaObject::invokeMethod(confirm, "done", Q_ARG(QVariant, true));
  view.pump(12);
  EXPECT_TRUE(deleted());
  EXPECT_FALSE(view.find("item-card-" + latte));
}

// Reorder mode shows the rows with their handles and move buttons; a move
// saves the whole order and the rows follow it.
TEST(MenuPage, TheCategoriesReorderRowsMoveAndSave) {
  MenuWorld w;
  MenuView view(w);
  ASSERT_TRUE(view.load());
  view.find("menuItemsPage")->setProperty("tab", "categories");
  view.pump();
  auto* categories =
      qobject_cast<CategoriesTabModel*>(view.find("menu-grid-categories")->property("model").value<QObject*>());
  ASSERT_TRUE(categories);
  const int n = categories->rows()->count();
  ASSERT_GT(n, 2);
  QQuickItem* toggle = view.find("categoriesReorder");
  EXPECT_EQ(toggle->property("text").toString(), "Reorder");
  EXPECT_TRUE(view.find("newCategory")->isVisible());
  // The button moving to the line's end takes the search field's width with
  // it in no loop.
  static QStringList loops;
  loops.clear();
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
    if (m.contains(QLatin1String("Binding loop"))) loops.push_back(m);
  });
  QMetaObject::invokeMethod(toggle, "clicked");
  view.pump();
  qInstallMessageHandler(previous);
  EXPECT_TRUE(loops.isEmpty()) << loops.join('\n').toStdString();
  // In reorder mode a button that reads "Done" stands at the end of the line.
  QQuickItem* done = view.find("categoriesReorderDone");
  ASSERT_TRUE(done);
  EXPECT_EQ(done->property("text").toString(), "Done");
  EXPECT_TRUE(done->isVisible());
  EXPECT_FALSE(toggle->isVisible());
  EXPECT_NEAR(done->mapToScene(QPointF(done->width(), 0)).x(),
              view.find("menu-grid-categories")->mapToScene(QPointF(view.find("menu-grid-categories")->width(), 0)).x(),
              0.5);
  EXPECT_FALSE(view.find("newCategory")->isVisible());
  const QString first = categories->rows()->get(0).value("id").toString();
  const QString last = categories->rows()->get(n - 1).value("id").toString();
  QQuickItem* row = view.find("category-reorder-row-" + first);
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->isVisible());
  EXPECT_FALSE(view.find("moveUp-" + first)->isEnabled());
  EXPECT_TRUE(view.find("moveDown-" + first)->isEnabled());
  EXPECT_FALSE(view.find("moveDown-" + last)->isEnabled());
  QQuickItem* handle = row->findChild<QQuickItem*>("dragHandle");
  ASSERT_TRUE(handle);

  QMetaObject::invokeMethod(view.find("moveDown-" + first), "clicked");
  view.pump();
  ASSERT_EQ(categories->rows()->count(), n);
  EXPECT_EQ(categories->rows()->get(1).value("id").toString(), first);
  // The service keeps the new order: read again, the moved row stays second.
  w.container->invalidate(menuCategoriesProvider, mock::SeedIds::cafe_org());
  view.pump();
  EXPECT_EQ(categories->rows()->get(1).value("id").toString(), first);

  // Dragging the first row by its handle below the last puts it last.
  const QString lead = categories->rows()->get(0).value("id").toString();
  QQuickItem* lead_row = view.find("category-reorder-row-" + lead);
  QQuickItem* lead_handle = lead_row->findChild<QQuickItem*>("dragHandle");
  ASSERT_TRUE(lead_handle);
  QQuickWindow* window = view.harness.window();
  ASSERT_TRUE(window);
  const QPoint start = lead_handle->mapToScene(QPointF(22, 22)).toPoint();
  const int stride = static_cast<int>(lead_row->property("stride").toReal());
  QTest::mousePress(window, Qt::LeftButton, {}, start);
  for (int step = 1; step <= 20; ++step) {
    QTest::mouseMove(window, start + QPoint(0, step * stride * n / 20));
  }
  QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(0, stride * n));
  view.pump();
  ASSERT_EQ(categories->rows()->count(), n);
  EXPECT_EQ(categories->rows()->get(n - 1).value("id").toString(), lead);

  QMetaObject::invokeMethod(done, "clicked");
  view.pump();
  EXPECT_FALSE(view.find("category-reorder-row-" + first));
  EXPECT_TRUE(view.find("category-row-" + first)->isVisible());
}

// The unsaved bar floats over its page, centred 16 above the bottom; its
// buttons report, and while saving neither can be pressed.
TEST(MenuPage, TheUnsavedBarFloatsOverItsPageAndReports) {
  for (const char* lang : {"en", "ar"}) {
    MenuWorld w(mock::Persona::owner, lang);
    MenuView view(w);
    ASSERT_TRUE(view.load(800, 600, R"(
      id: top
      property int discards: 0
      property int saves: 0
      property bool saving: false
      MenuUnsavedBarHost {
        objectName: "host"
        anchors.fill: parent
        page: Rectangle { objectName: "page"; color: Theme.surface }
        bar: MenuUnsavedBar {
          message: Tr.lang.t("recipes.builder.unsaved", "Unsaved changes")
          discardLabel: Tr.lang.t("common.discard", "Discard")
          saveLabel: Tr.lang.t("common.save", "Save")
          saving: top.saving
          onDiscard: top.discards++
          onSave: top.saves++
        }
      })"));
    QQuickItem* page = view.find("page");
    QQuickItem* bar = view.find("menuUnsavedBar");
    ASSERT_TRUE(page && bar);
    EXPECT_EQ(page->width(), 800);
    EXPECT_EQ(page->height(), 600);
    EXPECT_DOUBLE_EQ(bar->y() + bar->height(), 600 - 16);
    EXPECT_NEAR(bar->x() + bar->width() / 2, 400, 0.5);
    EXPECT_GE(bar->x(), 12);
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/unsaved-bar-" + lang + ".png"));

    QMetaObject::invokeMethod(view.find("unsavedDiscard"), "clicked");
    QMetaObject::invokeMethod(view.find("unsavedSave"), "clicked");
    EXPECT_EQ(view.root->property("discards").toInt(), 1);
    EXPECT_EQ(view.root->property("saves").toInt(), 1);
    view.root->setProperty("saving", true);
    view.pump();
    EXPECT_FALSE(view.find("unsavedDiscard")->isEnabled());
    EXPECT_FALSE(view.find("unsavedSave")->isEnabled());
    EXPECT_TRUE(view.find("unsavedSave")->property("loading").toBool());

    // Without a bar only the page shows.
    view.find("host")->setProperty("bar", QVariant::fromValue<QQuickItem*>(nullptr));
    view.pump();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(page->isVisible());
  }
}

TEST(MenuPage, WithoutWriteCapabilitiesNoWriteControlShows) {
  MenuWorld w(mock::Persona::limited);
  MenuView view(w);
  ASSERT_TRUE(view.load());
  const QString latte = QString::fromStdString(mock::MenuSeedIds::item("latte"));
  ASSERT_TRUE(view.find("item-card-" + latte));
  EXPECT_FALSE(view.find("menuNewItem")->isVisible());
  EXPECT_EQ(row_menu_keys(view.find("item-card-" + latte)), QStringList{"editor"}) << "only the editor, to read the item";
}

TEST(MenuPage, TheAddonsTabShowsTheSeededAddonsWithTheirWriteControls) {
  for (const auto persona : {mock::Persona::owner, mock::Persona::limited}) {
    MenuWorld w(persona);
    MenuView view(w);
    ASSERT_TRUE(view.load());
    view.find("menuItemsPage")->setProperty("tab", "addons");
    view.pump();
    QQuickItem* card = view.find_prefix("addon-card-");
    ASSERT_TRUE(card) << "the seeded add-ons show";
    const QString id = card->objectName().mid(QStringLiteral("addon-card-").size());
    const bool owner = persona == mock::Persona::owner;
    EXPECT_EQ(view.find("menuNewAddon")->isVisible(), owner);
    EXPECT_EQ(row_menu_keys(card).contains("delete"), owner);
    EXPECT_EQ(row_menu_keys(card).contains("edit"), owner);
    EXPECT_TRUE(view.find("filter-addon-type")->isVisible());
    // The name is renamed on the card by those who may edit add-ons.
    QQuickItem* name = view.find("addon-name-" + id);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->property("editable").toBool(), owner);
    if (owner) {
      rename_in_place(view, name, name->property("editValue").toString(), QStringLiteral("Extra oat milk"),
                      QStringLiteral("addon-rename-en"));
      EXPECT_EQ(view.find("addon-name-" + id)->property("editValue").toString(), "Extra oat milk");
    }
  }
}

TEST(MenuPage, TheScreenOpensAgainOnTheTabAndFilterLeft) {
  MenuWorld w;
  {
    MenuView view(w);
    ASSERT_TRUE(view.load());
    view.find("menuItemsPage")->setProperty("tab", "addons");
    view.pump();
    QMetaObject::invokeMethod(view.find("filter-addon-type"), "filterChanged", Q_ARG(QVariant, QVariant("extra")));
    view.pump();
  }
  MenuView again(w);
  ASSERT_TRUE(again.load());
  EXPECT_EQ(again.find("menuItemsPage")->property("tab").toString(), "addons");
  QQuickItem* card = again.find_prefix("addon-card-");
  ASSERT_TRUE(card);
  EXPECT_TRUE(again.find("filter-addon-type")->property("filterValue").toString() == "extra");
}

// The new-item dialog opened from the menu page: the window it lives in, its
// first size's price box and its form; no form when it did not open.
struct NewItemDialog {
  QQuickWindow* window = nullptr;
  QQuickItem* price = nullptr;
  ItemDialogModel* form = nullptr;
};
NewItemDialog new_item_dialog(MenuView& view) {
  if (!view.load()) return {};
  QMetaObject::invokeMethod(view.find("menuNewItem"), "clicked");
  view.pump();
  QQuickWindow* window = view.harness.window();
  QQuickItem* price = window ? MenuView::find_prefix_in(window->contentItem(), "sizePrice-") : nullptr;
  QQuickItem* text = price ? price->findChild<QQuickItem*>("textField") : nullptr;
  if (!text) return {};
  return {window, text, view.root->findChild<ItemDialogModel*>()};
}

// `typed` keyed into `box` emptied first, as a person retyping it.
void type_afresh(MenuView& view, QQuickItem* box, const char* typed) {
  box->forceActiveFocus();
  box->setProperty("text", "");
  view.pump(2);
  for (const char* k = typed; *k; ++k) QTest::keyClick(view.harness.window(), *k);
  view.pump(2);
}

// The item dialog's price keeps the focus, the caret and everything typed
// (a letter or a sign dropped turned "-3" into a price of 3); the save says at
// the size what is no price, and a comma for the decimals is a price.
TEST(MenuPage, TheItemDialogPriceKeepsFocusAndCaretWhileTyping) {
  MenuWorld w;
  MenuView view(w);
  const NewItemDialog dialog_of = new_item_dialog(view);
  ASSERT_TRUE(dialog_of.form);
  QQuickWindow* window = dialog_of.window;
  QQuickItem* text = dialog_of.price;
  ItemDialogModel* form = dialog_of.form;
  // The dialog lives in the window's overlay, outside the page.
  auto in_window = [window](const QString& name) { return palvo::testing::find_item(window->contentItem(), name); };
  QQuickItem* name = in_window("itemName");
  ASSERT_TRUE(name);
  EXPECT_TRUE(name->property("focused").toBool()) << "the name has the focus when the dialog opens";

  struct Case {
    const char* typed;
    const char* shown;
    const char* words;  // at the size once a save was asked for; "" for a price
  };
  const char* kNoNumber = "Enter a number";
  const char* kBeyond = "A price is at most 100,000,000";
  for (const Case& c : {Case{"1e999", "1e999", kNoNumber}, Case{"12,5", "12,5", kNoNumber},
                        Case{"-3", "-3", "The price cannot be negative"}, Case{"abc", "abc", kNoNumber},
                        Case{"4.567", "4.567", ""}, Case{"100000000.01", "100000000.01", kBeyond},
                        Case{"1.2.3", "1.2.3", kNoNumber}, Case{"4a2", "4a2", kNoNumber},
                        // The number the price starts with, as the item is created with it.
                        Case{"12.5 EGP", "12.5 EGP", ""}, Case{"1e1", "1e1", ""}}) {
    SCOPED_TRACE(c.typed);
    type_afresh(view, text, c.typed);
    EXPECT_EQ(text->property("text").toString(), c.shown);
    EXPECT_TRUE(text->hasActiveFocus()) << "the price keeps the focus";
    EXPECT_EQ(text->property("cursorPosition").toInt(), QString(c.shown).size()) << "the caret stays at the end";
    QMetaObject::invokeMethod(form, "save");
    view.pump(2);
    const QVariantList sizes = form->property("sizes").toList();
    ASSERT_FALSE(sizes.isEmpty());
    EXPECT_EQ(sizes.front().toMap().value("priceError").toString(), QString::fromUtf8(c.words));
  }

  // The header and the buttons stay in view above and below the scrolling form.
  QQuickItem* save = in_window("itemSave");
  QQuickItem* close = in_window("dialogClose");
  ASSERT_TRUE(save && close);
  const QRectF shown(0, 0, window->width(), window->height());
  EXPECT_TRUE(shown.contains(save->mapRectToScene(QRectF(0, 0, save->width(), save->height()))));
  EXPECT_TRUE(shown.contains(close->mapRectToScene(QRectF(0, 0, close->width(), close->height()))));
  auto* body = in_window("itemDialogBody");
  ASSERT_TRUE(body);
  body->setProperty("contentY", 200);
  QMetaObject::invokeMethod(close, "clicked");
  view.pump();
  auto* dialog = view.root->findChild<QObject*>("menuItemDialog");
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(dialog->property("opened").toBool()) << "the close button closes it";
  QMetaObject::invokeMethod(view.find("menuNewItem"), "clicked");
  view.pump();
  EXPECT_EQ(body->property("contentY").toReal(), 0) << "opened again, it starts at its top";
}

// Left, the item dialog's price shows the amount it saves (a third decimal
// rounds to the piastre, halves away from zero); what is no price stays as
// typed under its words. Saved, the size carries the piastres shown.
TEST(MenuPage, TheItemDialogPriceShowsWhatItSavesOnceLeft) {
  MenuWorld w;
  MenuView view(w);
  const NewItemDialog dialog_of = new_item_dialog(view);
  ASSERT_TRUE(dialog_of.form);
  QQuickWindow* window = dialog_of.window;
  QQuickItem* text = dialog_of.price;
  ItemDialogModel* form = dialog_of.form;
  auto in_window = [window](const QString& name) { return palvo::testing::find_item(window->contentItem(), name); };
  QQuickItem* name = in_window("itemName");
  ASSERT_TRUE(name);
  auto* name_text = name->findChild<QQuickItem*>("textField");
  ASSERT_TRUE(name_text);
  struct Case {
    const char* typed;
    const char* shown;  // once the box is left
  };
  for (const Case& c : {Case{"12,5", "12,5"}, Case{"0.005", "0.01"}, Case{"4a2", "4a2"}, Case{"12.5 EGP", "12.5"},
                        Case{"1e1", "10"}, Case{"4.567", "4.57"}}) {
    SCOPED_TRACE(c.typed);
    type_afresh(view, text, c.typed);
    EXPECT_EQ(text->property("text").toString(), c.typed) << "as typed while typed in";
    name_text->forceActiveFocus();
    view.pump(2);
    EXPECT_EQ(text->property("text").toString(), c.shown);
    EXPECT_EQ(form->sizes().front().toMap().value("priceText").toString(), c.shown);
  }
  // Enter in the box settles it the same way.
  text->forceActiveFocus();
  view.pump(2);
  QTest::keyClick(window, Qt::Key_End);
  QTest::keyClick(window, '1');
  view.pump(2);
  EXPECT_EQ(text->property("text").toString(), "4.571");
  QTest::keyClick(window, Qt::Key_Return);
  view.pump(2);
  EXPECT_EQ(text->property("text").toString(), "4.57");

  QMetaObject::invokeMethod(in_window("itemName"), "edited", Q_ARG(QString, QStringLiteral("Rounded Mocha")));
  QMetaObject::invokeMethod(in_window("itemCategory"), "changed",
                            Q_ARG(QVariant, QVariant(QString::fromStdString(mock::MenuSeedIds::category("hot")))));
  view.pump(2);
  QMetaObject::invokeMethod(form, "save");
  view.pump(6);
  EXPECT_FALSE(form->saving());
  const mock::Row* made = nullptr;
  for (const mock::Row& r : w.db->table("menu_items").view())
    if (mock::text_of(r, "name") == "Rounded Mocha") made = &r;
  ASSERT_TRUE(made) << form->nameError().toStdString() << form->categoryError().toStdString();
  EXPECT_EQ(mock::int_of(*made, "base_price"), 457);
}

// A refused category is said by the category's choice and by nothing beside
// it: the button that makes a new category carries its own name alone.
TEST(MenuPage, TheCategorysErrorIsItsChoicesAlone) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    MenuWorld w(mock::Persona::owner, lang);
    MenuView view(w);
    const NewItemDialog dialog_of = new_item_dialog(view);
    ASSERT_TRUE(dialog_of.form);
    QMetaObject::invokeMethod(dialog_of.form, "save");
    view.pump(4);
    const QString error = dialog_of.form->categoryError();
    ASSERT_FALSE(error.isEmpty()) << "a new item without a category is refused";
    QQuickItem* layer = dialog_of.window->contentItem();
    QQuickItem* add = palvo::testing::find_item(layer, "itemNewCategory");
    QQuickItem* choice = palvo::testing::find_item(layer, "itemCategory");
    ASSERT_TRUE(add && add->isVisible() && choice);
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(add);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(QAccessible::Description).toStdString(), "") << "the new category button";
    // The choice itself says it.
    QString said;
    const std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
      if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item); a && item->isVisible() &&
                                                                                 a->role() == QAccessible::ComboBox)
        said = a->text(QAccessible::Description);
      for (QQuickItem* child : item->childItems()) look(child);
    };
    look(choice);
    EXPECT_FALSE(said.isEmpty()) << "the category's choice says its error";
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/item-dialog-category-refused-" + lang + ".png"));
  }
}

// Rows pasted from a spreadsheet: the paste button opens the dialog, only the
// valid rows are created, and the dialog closes once they are.
TEST(MenuPage, PastedRowsCreateTheirItems) {
  MenuWorld w;
  MenuView view(w);
  ASSERT_TRUE(view.load());
  auto* items = qobject_cast<ItemsTabModel*>(view.find("menu-grid-items")->property("model").value<QObject*>());
  ASSERT_TRUE(items);
  ASSERT_FALSE(items->categoryOptions().isEmpty());
  const QString category = items->categoryOptions().front().toMap().value("label").toString();
  QQuickItem* button = view.find("menuPasteRows");
  ASSERT_TRUE(button);
  EXPECT_TRUE(button->isVisible());
  QMetaObject::invokeMethod(button, "clicked");
  view.pump();
  auto* dialog = view.harness.window()->contentItem()->findChild<QObject*>("menuPasteDialog");
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->property("opened").toBool());
  dialog->setProperty("text", "Pasted flat white\t45\t" + category + "\tSmooth\nNo price\tabc\t" + category +
                                  "\nNowhere\t10\tNo such category");
  view.pump(2);
  QMetaObject::invokeMethod(dialog->findChild<QObject*>("pasteNext"), "activated");
  view.pump(2);
  EXPECT_EQ(dialog->property("validCount").toInt(), 1);
  const QStringList errors = dialog->property("errors").toStringList();
  ASSERT_EQ(errors.size(), 3);
  EXPECT_EQ(errors[1], "The price is not a valid amount");
  EXPECT_FALSE(errors[2].isEmpty());
  // The second step shows every row with its number, its cells and its problem,
  // under one captioned chooser per pasted column.
  QQuickItem* root_item = view.harness.window()->contentItem();
  const auto in_dialog = [root_item](const QString& name) { return MenuView::find_prefix_in(root_item, name); };
  ASSERT_TRUE(in_dialog("pasteColumn-3"));
  QQuickItem* preview = in_dialog("pastePreview");
  ASSERT_TRUE(preview);
  EXPECT_TRUE(preview->isVisible());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(in_dialog(QStringLiteral("pasteRow-%1").arg(i))) << i;
  // Shown or not: the problem line of a row.
  std::function<QQuickItem*(QQuickItem*, const QString&)> named = [&named](QQuickItem* at, const QString& name) -> QQuickItem* {
    if (at->objectName() == name) return at;
    for (const auto children = at->childItems(); QQuickItem* child : children) {
      if (QQuickItem* hit = named(child, name)) return hit;
    }
    return nullptr;
  };
  QQuickItem* fine = named(preview, "pasteRowProblem-0");
  QQuickItem* unpriced = named(preview, "pasteRowProblem-1");
  ASSERT_TRUE(fine && unpriced);
  EXPECT_FALSE(fine->isVisible());
  EXPECT_TRUE(unpriced->isVisible());
  EXPECT_EQ(unpriced->property("text").toString(), "The price is not a valid amount");
  // A row without a description keeps its cells under the same columns as a full one.
  for (int row : {1, 2}) {
    QQuickItem* full = MenuView::find_prefix_in(in_dialog("pasteRow-0"), "pasteCell-2");
    QQuickItem* shorter = MenuView::find_prefix_in(in_dialog(QStringLiteral("pasteRow-%1").arg(row)), "pasteCell-2");
    ASSERT_TRUE(full && shorter) << row;
    EXPECT_NEAR(full->mapToScene({0, 0}).x(), shorter->mapToScene({0, 0}).x(), 0.5) << row;
    EXPECT_NEAR(full->width(), shorter->width(), 0.5) << row;
  }
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/paste-rows-en.png"));
  QPointer<QObject> alive(dialog);
  QMetaObject::invokeMethod(dialog->findChild<QObject*>("pasteCreate"), "activated");
  view.pump(12);
  EXPECT_TRUE(!alive || !alive->property("opened").toBool()) << "the dialog closes after the run";
  items->setSearch("Pasted flat white");
  view.pump(12);
  ASSERT_EQ(items->rows()->count(), 1);
  EXPECT_EQ(items->rows()->get(0).value("basePrice").toLongLong(), 4500);

  // Without the create permission there is nothing to paste into.
  MenuWorld limited(mock::Persona::limited);
  MenuView other(limited);
  ASSERT_TRUE(other.load());
  EXPECT_FALSE(other.find("menuPasteRows")->isVisible());
}

// At every column count and in both languages a card's actions stay inside
// the card, its price line under its name.
TEST(MenuPage, CardActionsStayInsideTheCardAtEveryColumnCount) {
  for (const char* lang : {"en", "ar"}) {
    for (const int width : {390, 700, 1000, 1280}) {
      SCOPED_TRACE(std::string(lang) + " " + std::to_string(width));
      MenuWorld w(mock::Persona::owner, lang);
      MenuView view(w);
      ASSERT_TRUE(view.load(width, 900));
      // With a branch in scope a card is at its tallest.
      auto* items = qobject_cast<ItemsTabModel*>(view.find("menu-grid-items")->property("model").value<QObject*>());
      ASSERT_TRUE(items);
      items->setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
      view.pump();
      const QString latte = QString::fromStdString(mock::MenuSeedIds::item("latte"));
      QQuickItem* card = view.find("item-card-" + latte);
      QQuickItem* menu_button = view.find("item-menu-" + latte);
      ASSERT_TRUE(card && menu_button);
      const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
      const QRectF r = menu_button->mapRectToScene(QRectF(0, 0, menu_button->width(), menu_button->height()));
      EXPECT_TRUE(box.contains(r)) << "the row menu's button";
      QQuickItem* price = shown_text(view.find("item-price-" + latte));
      ASSERT_TRUE(price);
      const int align = price->property("effectiveHorizontalAlignment").toInt();
      EXPECT_EQ(align, QString(lang) == "ar" ? Qt::AlignRight : Qt::AlignLeft) << "the price follows the name's side";
      const int columns = static_cast<int>(std::floor((view.find("menu-grid-items")->width() + 12) / 292));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/items-%1col-%2.png").arg(std::max(1, columns)).arg(lang)));
    }
  }
}

// An incubation controller that gives the engine no time until told: what the
// page asks to be made in the background waits for `release`.
class HeldIncubation : public QQmlIncubationController {
 public:
  void release() { incubateFor(60000); }
};

// Where each card of the items tab stands in the page's content, by item id.
std::map<QString, QRectF> card_places(MenuView& view, ItemsTabModel& items) {
  std::map<QString, QRectF> places;
  QQuickItem* content = view.find("menuItemsPage")->property("contentItem").value<QQuickItem*>();
  for (int i = 0; i < items.rows()->count(); ++i) {
    const QString id = items.rows()->get(i).value("id").toString();
    if (QQuickItem* card = view.find("item-card-" + id)) {
      places[id] = card->mapRectToItem(content, QRectF(0, 0, card->width(), card->height()));
    }
  }
  return places;
}

// The items tab makes at once the cards in (and above) the view; the cards
// further down appear when the page is scrolled to them, or when the engine
// is given time, each where it stands when every card is made at once, the
// page as tall.
TEST(MenuPage, CardsBelowTheViewAppearWhenScrolledToOrInTheBackground) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    // The reference: no incubation controller, so every card is made as soon as asked.
    MenuWorld ref_world(mock::Persona::owner, lang);
    MenuView ref(ref_world);
    ASSERT_TRUE(ref.load());
    auto* ref_items = qobject_cast<ItemsTabModel*>(ref.find("menu-grid-items")->property("model").value<QObject*>());
    ASSERT_TRUE(ref_items);
    const std::map<QString, QRectF> everywhere = card_places(ref, *ref_items);
    ASSERT_EQ(static_cast<int>(everywhere.size()), ref_items->rows()->count()) << "every card is made";
    ASSERT_EQ(everywhere.size(), 24u) << "a full page";
    const qreal full_height = ref.find("menuItemsPage")->property("contentHeight").toReal();

    for (const bool scroll : {true, false}) {
      SCOPED_TRACE(scroll ? "scrolled to" : "in the background");
      MenuWorld w(mock::Persona::owner, lang);
      HeldIncubation held;
      MenuView view(w);
      view.harness.engine().setIncubationController(&held);
      ASSERT_TRUE(view.load());
      QQuickItem* page = view.find("menuItemsPage");
      auto* items = qobject_cast<ItemsTabModel*>(view.find("menu-grid-items")->property("model").value<QObject*>());
      ASSERT_TRUE(page && items);
      const qreal view_height = page->height();
      // Made at once: every card above the view's lower edge, and none below it.
      std::map<QString, QRectF> made = card_places(view, *items);
      ASSERT_FALSE(made.empty());
      for (const auto& [id, place] : everywhere) {
        EXPECT_EQ(made.count(id) == 1, place.top() < view_height) << id.toStdString();
      }
      const QString last = items->rows()->get(items->rows()->count() - 1).value("id").toString();
      ASSERT_FALSE(made.count(last)) << "the last card waits";

      if (scroll) {
        // Down to the first row that waited: its cards appear as it comes into
        // view, the last card (rows further down) still waits.
        qreal first_waiting = everywhere.at(last).top();
        for (const auto& [id, place] : everywhere) {
          if (!made.count(id)) first_waiting = std::min(first_waiting, place.top());
        }
        const qreal step = first_waiting - view_height + 10;
        ASSERT_GT(step, 0);
        page->setProperty("contentY", step);
        view.pump(2);
        made = card_places(view, *items);
        for (const auto& [id, place] : everywhere) {
          if (place.top() < step + view_height) {
            EXPECT_TRUE(made.count(id)) << id.toStdString();
          }
        }
        EXPECT_FALSE(made.count(last));
        // Down to the last card: where it stands once every card above it is made.
        page->setProperty("contentY", everywhere.at(last).bottom() + 12 - view_height);
        view.pump(2);
        QQuickItem* card = view.find("item-card-" + last);
        ASSERT_TRUE(card) << "the last card appears when scrolled to";
        EXPECT_TRUE(card->isVisible());
        const QRectF shown = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        EXPECT_TRUE(QRectF(0, 0, page->width(), view_height).contains(shown)) << "inside the view";
        // On to the page's end, where the pager stands.
        page->setProperty("contentY", page->property("contentHeight").toReal() - view_height);
        view.pump(2);
      } else {
        held.release();
        view.pump(2);
      }
      // Every card made, each where it stands when all are made at once.
      made = card_places(view, *items);
      ASSERT_EQ(made.size(), everywhere.size());
      for (const auto& [id, place] : everywhere) EXPECT_EQ(made.at(id), place) << id.toStdString();
      EXPECT_EQ(page->property("contentHeight").toReal(), full_height);
      // The pager under the cards, for the seeded menu's second page.
      QQuickItem* pager = view.find("itemsPager");
      ASSERT_TRUE(pager);
      EXPECT_TRUE(pager->isVisible());
      EXPECT_EQ(pager->property("totalPages").toInt(), 2);
      if (scroll) {
        EXPECT_TRUE(view.harness.save_png(shots_dir() + "/items-scrolled-" + QString(lang) + ".png"));
      }
      view.harness.engine().setIncubationController(nullptr);
    }
  }
}

// A screen that opens on another tab makes no item card until the items tab
// is shown; then the cards in view at once, the rest in the background.
TEST(MenuPage, TheItemsTabShownAfterAnotherMakesItsCardsThen) {
  MenuWorld w;
  {
    MenuView first(w);
    ASSERT_TRUE(first.load());
    first.find("menuItemsPage")->setProperty("tab", "addons");
    first.pump();
  }
  HeldIncubation held;
  MenuView view(w);
  view.harness.engine().setIncubationController(&held);
  ASSERT_TRUE(view.load());
  ASSERT_EQ(view.find("menuItemsPage")->property("tab").toString(), "addons");
  auto* items = qobject_cast<ItemsTabModel*>(view.find("menu-grid-items")->property("model").value<QObject*>());
  ASSERT_TRUE(items);
  ASSERT_EQ(items->rows()->count(), 24);
  const QString latte = QString::fromStdString(mock::MenuSeedIds::item("latte"));
  const QString last = items->rows()->get(23).value("id").toString();
  EXPECT_FALSE(view.find("item-card-" + latte)) << "nothing is made for a hidden tab";
  view.find("menuItemsPage")->setProperty("tab", "items");
  view.pump();
  ASSERT_TRUE(view.find("item-card-" + latte));
  EXPECT_TRUE(view.find("item-card-" + latte)->isVisible());
  EXPECT_FALSE(view.find("item-card-" + last)) << "below the view, it waits";
  held.release();
  view.pump(2);
  EXPECT_EQ(static_cast<int>(card_places(view, *items).size()), 24);
  view.harness.engine().setIncubationController(nullptr);
}

// The tab's failure block shows when the catalogue cannot be read, and its
// empty state when nothing matches; neither shows over a page of cards.
TEST(MenuPage, TheFailureAndTheEmptyStateShowWhenTheyApply) {
  enum class Answer { page, nothing, failure };
  struct Case {
    const char* lang;
    Answer answer;
  };
  for (const Case& c : {Case{"en", Answer::page}, Case{"en", Answer::nothing}, Case{"en", Answer::failure},
                        Case{"ar", Answer::page}, Case{"ar", Answer::nothing}, Case{"ar", Answer::failure}}) {
    SCOPED_TRACE(std::string(c.lang) + " " + std::to_string(static_cast<int>(c.answer)));
    MenuWorld w(mock::Persona::owner, c.lang);
    if (c.answer == Answer::failure) {
      w.server->on("GET", api::menu_paths::list_menu_catalog, [](mock::MockRequest&) {
        mock::MockResponse down;
        down.status = 503;
        down.body = R"({"code":"unavailable","error":"The catalogue is not available"})";
        return down;
      });
    }
    MenuView view(w);
    ASSERT_TRUE(view.load());
    auto* items = qobject_cast<ItemsTabModel*>(view.find("menu-grid-items")->property("model").value<QObject*>());
    ASSERT_TRUE(items);
    if (c.answer == Answer::nothing) {
      items->setSearch("No item has this name");
      view.pump(12);
    }
    QQuickItem* failed = view.find("itemsFailed");
    QQuickItem* empty = view.find("itemsEmpty");
    EXPECT_EQ(failed != nullptr && failed->isVisible(), c.answer == Answer::failure);
    EXPECT_EQ(empty != nullptr && empty->isVisible(), c.answer == Answer::nothing);
    EXPECT_EQ(view.find_prefix("item-card-") != nullptr, c.answer == Answer::page);
    if (c.answer != Answer::page) {
      const QString shot = c.answer == Answer::failure ? "/items-failed-" : "/items-empty-";
      EXPECT_TRUE(view.harness.save_png(shots_dir() + shot + QString(c.lang) + ".png"));
    }
  }
}

// A card's name and category are changed in place and kept by the service; a
// name shown from its Arabic translation is not editable (the edit would write
// the item's own name), nor is anything without the edit right.
TEST(MenuPage, ACardsNameAndCategoryAreEditedInPlace) {
  MenuWorld w;
  MenuView view(w);
  ASSERT_TRUE(view.load());
  const std::string latte_id = mock::MenuSeedIds::item("latte");
  const QString latte = QString::fromStdString(latte_id);
  QQuickItem* name = view.find("item-name-" + latte);
  QQuickItem* category = view.find("item-category-" + latte);
  ASSERT_TRUE(name && category);
  EXPECT_TRUE(name->property("editable").toBool());
  EXPECT_TRUE(category->property("editable").toBool());
  const mock::Row* stored = w.db->table("menu_items").find(latte_id);
  ASSERT_NE(stored, nullptr);
  const std::string before = mock::member(*stored, "category_id")->text();
  EXPECT_EQ(category->property("fieldValue").toString().toStdString(), before);
  std::string other;
  for (const QVariant& o : category->property("field").toMap().value("options").toList()) {
    if (o.toMap().value("value").toString().toStdString() != before) other = o.toMap().value("value").toString().toStdString();
  }
  ASSERT_FALSE(other.empty());
  QMetaObject::invokeMethod(category, "change", Q_ARG(QVariant, QString::fromStdString(other)));
  view.pump(8);
  QMetaObject::invokeMethod(name, "change", Q_ARG(QVariant, QStringLiteral("Latte Grande")));
  view.pump(8);
  stored = w.db->table("menu_items").find(latte_id);
  EXPECT_EQ(mock::member(*stored, "category_id")->text(), other);
  EXPECT_EQ(mock::member(*stored, "name")->text(), "Latte Grande");

  MenuWorld arabic(mock::Persona::owner, "ar");
  MenuView ar_view(arabic);
  ASSERT_TRUE(ar_view.load());
  QQuickItem* ar_name = ar_view.find("item-name-" + latte);
  ASSERT_TRUE(ar_name);
  // Shown from its Arabic translation, edited as the item's own name.
  const QString raw = QString::fromStdString(mock::member(*arabic.db->table("menu_items").find(latte_id), "name")->text());
  EXPECT_NE(ar_name->property("fieldValue").toString(), raw);
  EXPECT_TRUE(ar_name->property("editable").toBool());
  rename_in_place(ar_view, ar_name, raw, QStringLiteral("Latte Doppio"), QStringLiteral("item-rename-ar"));
  const mock::Row* ar_stored = arabic.db->table("menu_items").find(latte_id);
  EXPECT_EQ(mock::member(*ar_stored, "name")->text(), "Latte Doppio");
  EXPECT_FALSE(mock::member(*ar_stored, "name_translations")->find("ar")->text().empty());

  MenuWorld limited(mock::Persona::limited);
  MenuView ro(limited);
  ASSERT_TRUE(ro.load());
  ASSERT_TRUE(ro.find("item-name-" + latte) && ro.find("item-category-" + latte));
  EXPECT_FALSE(ro.find("item-name-" + latte)->property("editable").toBool());
  EXPECT_FALSE(ro.find("item-category-" + latte)->property("editable").toBool());
}

// A category card's name is changed in place and kept by the service; without
// the edit right it is read only.
TEST(MenuPage, ACategoryNameIsEditedInPlaceOnItsCard) {
  const std::string hot_id = mock::MenuSeedIds::category("hot");
  const QString hot = QString::fromStdString(hot_id);
  {
    MenuWorld w;
    MenuView view(w);
    ASSERT_TRUE(view.load());
    view.find("menuItemsPage")->setProperty("tab", "categories");
    view.pump(6);
    QQuickItem* name = view.find("category-name-" + hot);
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->property("editable").toBool());
    QMetaObject::invokeMethod(name, "change", Q_ARG(QVariant, QStringLiteral("Hot drinks")));
    view.pump(8);
    const mock::Row* stored = w.db->table("categories").find(hot_id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(mock::member(*stored, "name")->text(), "Hot drinks");
    EXPECT_EQ(view.find("category-name-" + hot)->property("fieldValue").toString(), "Hot drinks");
  }
  {
    // Shown from its Arabic translation, edited as the category's own name.
    MenuWorld arabic(mock::Persona::owner, "ar");
    MenuView view(arabic);
    ASSERT_TRUE(view.load());
    view.find("menuItemsPage")->setProperty("tab", "categories");
    view.pump(6);
    QQuickItem* name = view.find("category-name-" + hot);
    ASSERT_TRUE(name);
    const QString raw = QString::fromStdString(mock::member(*arabic.db->table("categories").find(hot_id), "name")->text());
    EXPECT_NE(name->property("fieldValue").toString(), raw);
    EXPECT_TRUE(name->property("editable").toBool());
    rename_in_place(view, name, raw, QStringLiteral("Hot drinks"), QStringLiteral("category-rename-ar"));
    EXPECT_EQ(mock::member(*arabic.db->table("categories").find(hot_id), "name")->text(), "Hot drinks");
  }
  MenuWorld limited(mock::Persona::limited);
  MenuView ro(limited);
  ASSERT_TRUE(ro.load());
  ro.find("menuItemsPage")->setProperty("tab", "categories");
  ro.pump(6);
  ASSERT_TRUE(ro.find("category-name-" + hot));
  EXPECT_FALSE(ro.find("category-name-" + hot)->property("editable").toBool());
}

// Without a branch in scope the hint to pick one stands over the items and
// the add-ons, whose switches need a branch, and not over the categories; a
// branch in scope takes it away. Every user is told alike.
TEST(MenuPage, TheBranchHintShowsWithoutABranchOverTheTabsWithSwitches) {
  for (const mock::Persona persona : {mock::Persona::owner, mock::Persona::limited}) {
    MenuWorld w(persona);
    MenuView view(w);
    ASSERT_TRUE(view.load());
    QQuickItem* hint = view.find("branchToggleHint");
    ASSERT_TRUE(hint);
    for (const auto& [tab, shown] : {std::pair{"items", true}, {"addons", true}, {"categories", false}}) {
      view.find("menuItemsPage")->setProperty("tab", tab);
      view.pump();
      EXPECT_EQ(hint->isVisible(), shown) << mock::persona_name(persona) << " " << tab;
    }
    view.find("menuItemsPage")->setProperty("tab", "items");
    auto* items = qobject_cast<ItemsTabModel*>(view.find("menu-grid-items")->property("model").value<QObject*>());
    ASSERT_TRUE(items);
    items->setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
    view.pump();
    EXPECT_FALSE(hint->isVisible()) << mock::persona_name(persona) << " with a branch";
  }
}

// A language switch with the page open: the tax note and every card's price
// follow at once.
TEST(MenuPage, TheTaxNoteAndThePricesFollowALanguageSwitch) {
  MenuWorld w;
  MenuView view(w);
  ASSERT_TRUE(view.load());
  const QString latte = QString::fromStdString(mock::MenuSeedIds::item("latte"));
  QQuickItem* hint = view.find("price-tax-hint");
  QQuickItem* price = shown_text(view.find("item-price-" + latte));
  ASSERT_TRUE(hint && price);
  const QString hint_en = hint->property("text").toString();
  const QString price_en = price->property("text").toString();
  EXPECT_TRUE(price_en.contains("EGP")) << price_en.toStdString();
  ASSERT_FALSE(hint_en.isEmpty());
  w.container->notifier(localeProvider).set("ar");
  view.pump();
  EXPECT_NE(hint->property("text").toString(), hint_en);
  // The card's cells take the new language's labels: read the price's text again.
  price = shown_text(view.find("item-price-" + latte));
  ASSERT_TRUE(price);
  EXPECT_FALSE(price->property("text").toString().contains("EGP")) << price->property("text").toString().toStdString();
}

TEST(MenuPage, ScreenshotsOfTheTabsAndTheDialogInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      MenuWorld w(mock::Persona::owner, lang);
      MenuView view(w);
      ASSERT_TRUE(view.load());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/items-" + tag + ".png"));
      auto* page = view.find("menuItemsPage");
      ASSERT_TRUE(page);
      QMetaObject::invokeMethod(view.find("menuNewItem"), "clicked");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/item-dialog-" + tag + ".png"));
      auto* dialog = view.root->findChild<QObject*>("menuItemDialog");
      ASSERT_TRUE(dialog);
      // The add-on picker at the foot of the form: a chosen pill above the search.
      auto* form = dialog->findChild<ItemDialogModel*>();
      ASSERT_TRUE(form);
      {
        const QVariantList groups = form->addonGroups();
        if (!groups.isEmpty()) {
          form->toggleAddon(groups.front().toMap().value("addons").toList().value(0).toMap().value("id").toString());
        }
      }
      if (auto* body = view.root->findChild<QObject*>("itemDialogBody")) {
        body->setProperty("contentY", std::max(0.0, body->property("contentHeight").toDouble() -
                                                        body->property("height").toDouble()));
      }
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/item-dialog-addons-" + tag + ".png"));
      QMetaObject::invokeMethod(dialog, "close");
      page->setProperty("tab", "categories");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/categories-" + tag + ".png"));
      QMetaObject::invokeMethod(view.find("categoriesReorder"), "clicked");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/categories-reorder-" + tag + ".png"));
      QMetaObject::invokeMethod(view.find("categoriesReorder"), "clicked");
      page->setProperty("tab", "addons");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/addons-" + tag + ".png"));
      QQuickItem* addon_card = view.find_prefix("addon-card-");
      ASSERT_TRUE(addon_card);
      choose_in_row_menu(addon_card, "edit");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/addon-dialog-" + tag + ".png"));
      auto* addon_dialog = view.root->findChild<QObject*>("menuAddonDialog");
      ASSERT_TRUE(addon_dialog);
      QMetaObject::invokeMethod(addon_dialog, "close");
      view.pump();
      choose_in_row_menu(addon_card, "recipe");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/addon-recipe-" + tag + ".png"));
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("menuAddonRecipeDialog"), "close");
    }
  }
}

// ---- Modifier groups page and editor ---------------------------------------------------------

constexpr const char* kGroupsPage = "MenuGroupsPage { anchors.fill: parent }";

TEST(MenuGroupsPage, ListsTheSharedGroupsAndOpensTheEditorWithThePerSizeGrid) {
  MenuWorld w;
  MenuView view(w);
  ASSERT_TRUE(view.load(1280, 900, kGroupsPage));
  const QString toppings = QString::fromStdString(mock::MenuSeedIds::group("toppings"));
  ASSERT_TRUE(view.find("group-row-" + toppings));
  EXPECT_TRUE(view.find("newGroup")->isVisible());
  auto* page = view.find("menuGroupsPage");
  QMetaObject::invokeMethod(page, "openEditor", Q_ARG(QVariant, toppings));
  view.pump(12);
  auto* editor = view.root->findChild<QObject*>("menuGroupEditor");
  ASSERT_TRUE(editor);
  auto* form = qobject_cast<GroupEditorModel*>(editor->property("form").value<QObject*>());
  ASSERT_TRUE(form);
  ASSERT_TRUE(form->ready());
  EXPECT_EQ(form->name(), "Toppings");
  EXPECT_EQ(form->effect(), "adds");
  // The caramel option holds a line for every size and one for Large: it opens as a grid.
  const QVariantMap caramel = form->options().at(0).toMap();
  EXPECT_TRUE(caramel.value("labelled").toBool());
  const QVariantList columns = caramel.value("grid").toMap().value("columns").toList();
  ASSERT_GE(columns.size(), 2);
  EXPECT_EQ(columns.at(1).toMap().value("key").toString(), "L:Large");
  EXPECT_TRUE(MenuView::find_prefix_in(view.root->window()->contentItem(), "optionGrid-0"));
}

// The page hands the editor its own copy of the group; when the organisation's
// lists no longer hold the group, that copy is what the editor shows.
TEST(MenuGroupsPage, TheEditorShowsTheOpenersCopyOfAGroupGoneFromTheLists) {
  MenuWorld w;
  MenuView view(w);
  ASSERT_TRUE(view.load(1280, 900, kGroupsPage));
  const QString toppings = QString::fromStdString(mock::MenuSeedIds::group("toppings"));
  auto* page = view.find("menuGroupsPage");
  QMetaObject::invokeMethod(page, "openEditor", Q_ARG(QVariant, toppings));
  view.pump(12);
  auto* editor = view.root->findChild<QObject*>("menuGroupEditor");
  ASSERT_TRUE(editor);
  const QString passed = editor->property("passedGroup").toString();
  ASSERT_TRUE(passed.contains(toppings));
  auto* form = qobject_cast<GroupEditorModel*>(editor->property("form").value<QObject*>());
  ASSERT_TRUE(form);

  QString gone = passed;
  gone.replace(toppings, QStringLiteral("g-gone"));
  form->start(QStringLiteral("g-gone"), gone);
  view.pump(12);
  EXPECT_FALSE(form->missing());
  ASSERT_TRUE(form->ready());
  EXPECT_EQ(form->name(), "Toppings");
  EXPECT_EQ(form->effect(), "adds");
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/group-editor-passed-copy.png"));
  // A copy of another group, or an unreadable one, stands in for nothing.
  for (const QString& bad : {passed, QStringLiteral("{not json")}) {
    form->start(QStringLiteral("g-gone"), bad);
    view.pump(12);
    EXPECT_TRUE(form->missing());
    EXPECT_FALSE(form->ready());
  }
}

// The editor opened for a group no longer listed (deleted meanwhile), with no
// copy from its opener, says so instead of waiting, with nothing to save.
TEST(MenuGroupsPage, TheEditorOfAGroupNoLongerListedSaysSoWithNothingToSave) {
  for (const char* lang : {"en", "ar"}) {
    for (const bool dark : {false, true}) {
      SCOPED_TRACE(std::string(lang) + (dark ? " dark" : " light"));
      MenuWorld w(mock::Persona::owner, lang);
      MenuView view(w);
      ASSERT_TRUE(view.load(1280, 900, kGroupsPage));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      QMetaObject::invokeMethod(view.find("menuGroupsPage"), "openEditor", Q_ARG(QVariant, QStringLiteral("g-gone")));
      view.pump(12);
      auto* editor = view.root->findChild<QObject*>("menuGroupEditor");
      ASSERT_TRUE(editor);
      auto* form = qobject_cast<GroupEditorModel*>(editor->property("form").value<QObject*>());
      ASSERT_TRUE(form);
      EXPECT_TRUE(form->missing());
      EXPECT_FALSE(form->ready());
      QQuickItem* overlay = view.root->window()->contentItem();
      EXPECT_TRUE(MenuView::find_prefix_in(overlay, "groupEditorMissing"));
      EXPECT_FALSE(MenuView::find_prefix_in(overlay, "groupEditorLoading"));
      QQuickItem* save = MenuView::find_prefix_in(overlay, "groupSave");
      ASSERT_TRUE(save);
      EXPECT_FALSE(save->isEnabled());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/group-editor-missing-%1-%2.png")
                                                          .arg(lang, dark ? "dark" : "light")));
    }
  }
}

// A swapping group's effect stands out in the accent fill with the accent's own
// text colour; an adding group's effect sits in the muted fill.
TEST(MenuGroupsPage, ASwapGroupsEffectBadgeIsFilledInTheAccent) {
  MenuWorld w;
  MenuView view(w);
  ASSERT_TRUE(view.load(1280, 900, kGroupsPage));
  auto* theme = view.theme();
  const auto badge_of = [&](const char* key) {
    return view.find("groupEffect-" + QString::fromStdString(mock::MenuSeedIds::group(key)));
  };
  QQuickItem* milk = badge_of("milk");
  QQuickItem* extras = badge_of("extras");
  ASSERT_TRUE(milk && extras);
  EXPECT_EQ(milk->property("color").value<QColor>(), theme->property("accent").value<QColor>());
  auto* milk_text = milk->childItems().value(0);
  ASSERT_TRUE(milk_text);
  EXPECT_EQ(milk_text->property("color").value<QColor>(), theme->property("onAccent").value<QColor>());
  EXPECT_EQ(extras->property("color").value<QColor>(), theme->property("surfaceSunken").value<QColor>());
  EXPECT_EQ(extras->property("border").value<QObject*>()->property("width").toInt(), 0);
}

// A group dragged by its handle two rows down lands there, and the service keeps the order.
TEST(MenuGroupsPage, AGroupDraggedByItsHandleMovesAndStays) {
  MenuWorld w;
  MenuView view(w);
  ASSERT_TRUE(view.load(1280, 900, kGroupsPage));
  view.pump(8);
  GroupsPageModel* page = view.find("menuGroupsPage")->findChild<GroupsPageModel*>();
  ASSERT_TRUE(page);
  const auto ids = [&] {
    std::vector<QString> out;
    for (const QVariant& r : page->rows()) out.push_back(r.toMap().value("id").toString());
    return out;
  };
  const auto before = ids();
  ASSERT_GE(before.size(), 3u);
  QQuickItem* row = view.find("group-row-" + before[0]);
  QQuickItem* handle = view.find("groupDragHandle-0");
  ASSERT_TRUE(row);
  ASSERT_TRUE(handle);
  EXPECT_TRUE(handle->isVisible());
  QQuickWindow* window = view.harness.window();
  const QPoint start = handle->mapToScene(QPointF(22, 22)).toPoint();
  const int stride = static_cast<int>(row->property("stride").toReal());
  QTest::mousePress(window, Qt::LeftButton, {}, start);
  for (int step = 1; step <= 20; ++step) QTest::mouseMove(window, start + QPoint(0, step * stride * 2 / 20));
  EXPECT_LT(row->opacity(), 1.0) << "the dragged row is drawn lighter";
  QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(0, stride * 2));
  view.pump(12);
  std::vector<QString> want = before;
  want.erase(want.begin());
  want.insert(want.begin() + 2, before[0]);
  EXPECT_EQ(ids(), want);
  // The service holds the new order: its sort numbers rise along the shown list.
  double last = -1;
  for (const QString& id : want) {
    const mock::Row* stored = w.db->table("modifier_groups").find(id.toStdString());
    ASSERT_NE(stored, nullptr);
    const double sort = mock::member(*stored, "sort")->as_double().value_or(-1);
    EXPECT_GT(sort, last) << id.toStdString();
    last = sort;
  }
}

// Without the edit right there is nothing to drag.
TEST(MenuGroupsPage, NoDragHandleWithoutTheEditRight) {
  MenuWorld w(mock::Persona::limited);
  MenuView view(w);
  ASSERT_TRUE(view.load(1280, 900, kGroupsPage));
  view.pump(8);
  EXPECT_FALSE(view.find_prefix("groupDragHandle-"));
}

// A route naming a group opens its editor; closing it takes "edit" off the route.
TEST(MenuGroupsPage, TheRoutesEditValueOpensTheEditor) {
  MenuWorld w;
  MenuView view(w);
  const std::string toppings = mock::MenuSeedIds::group("toppings");
  const QByteArray body = QByteArray("MenuGroupsPage { anchors.fill: parent; shell: QtObject { "
                                     "property string location: '/menu/groups?edit=") +
                          QByteArray::fromStdString(toppings) +
                          "'; property string path: '/menu/groups'; "
                          "function navigate(l) { location = l } } }";
  ASSERT_TRUE(view.load(1280, 900, body.constData()));
  view.pump(12);
  auto* editor = view.root->findChild<QObject*>("menuGroupEditor");
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->property("visible").toBool());
  EXPECT_EQ(editor->property("groupId").toString(), QString::fromStdString(toppings));
  QMetaObject::invokeMethod(editor, "close");
  view.pump();
  QObject* shell = view.find("menuGroupsPage")->property("shell").value<QObject*>();
  ASSERT_TRUE(shell);
  EXPECT_EQ(shell->property("location").toString(), "/menu/groups");
}

TEST(MenuGroupsPage, ReadOnlyWithoutTheEditCapability) {
  MenuWorld w(mock::Persona::limited);
  MenuView view(w);
  ASSERT_TRUE(view.load(1280, 900, kGroupsPage));
  // No new button in the page's header (a header without actions makes none).
  EXPECT_FALSE(view.find("newGroup") && view.find("newGroup")->isVisible());
  EXPECT_FALSE(view.find_prefix("groupDelete-"));
}

// The editor of a group in use offers to manage its items: the where-used
// dialog opens over it for that group.
TEST(MenuGroupsPage, TheEditorOpensTheWhereUsedDialog) {
  MenuWorld w(mock::Persona::owner, "en");
  MenuView view(w);
  ASSERT_TRUE(view.load(1280, 900, kGroupsPage));
  const QString extras = QString::fromStdString(mock::MenuSeedIds::group("extras"));
  QMetaObject::invokeMethod(view.find("menuGroupsPage"), "openEditor", Q_ARG(QVariant, extras));
  view.pump(12);
  QQuickWindow* window = view.harness.window();
  QQuickItem* manage = palvo::testing::find_item(window->contentItem(), "groupManageItems");
  ASSERT_TRUE(manage);
  EXPECT_TRUE(manage->isVisible());
  QMetaObject::invokeMethod(manage, "clicked");
  view.pump(12);
  auto* usage = view.root->findChild<QObject*>("menuGroupUsage");
  ASSERT_TRUE(usage);
  EXPECT_EQ(usage->property("groupId").toString(), extras);
  EXPECT_TRUE(usage->property("opened").toBool());
}

// The groups page `height` tall with the editor open on a new group, ready;
// null when it is not.
GroupEditorModel* new_group_editor(MenuView& view, int height) {
  if (!view.load(1280, height, kGroupsPage)) return nullptr;
  QMetaObject::invokeMethod(view.find("menuGroupsPage"), "openEditor", Q_ARG(QVariant, QString()));
  view.pump(12);
  auto* editor = view.root->findChild<QObject*>("menuGroupEditor");
  auto* form = editor ? qobject_cast<GroupEditorModel*>(editor->property("form").value<QObject*>()) : nullptr;
  return form && form->ready() ? form : nullptr;
}

// Left, an option's added price shows the amount it saves.
TEST(MenuGroupsPage, ALeftOptionPriceShowsWhatItSaves) {
  MenuWorld w;
  MenuView view(w);
  GroupEditorModel* form = new_group_editor(view, 900);
  ASSERT_TRUE(form);
  form->addOption();
  view.pump(4);
  QQuickItem* root = view.root->window()->contentItem();
  auto* price = MenuView::find_prefix_in(root, "optionPrice-0");
  auto* name = MenuView::find_prefix_in(root, "groupName");
  ASSERT_TRUE(price && name);
  auto* text = price->findChild<QQuickItem*>("textField");
  ASSERT_TRUE(text);
  text->forceActiveFocus();
  text->setProperty("text", "");
  view.pump(2);
  for (const char k : std::string("2.345")) QTest::keyClick(view.harness.window(), k);
  view.pump(2);
  EXPECT_EQ(text->property("text").toString(), "2.345");
  name->forceActiveFocus();
  view.pump(2);
  EXPECT_EQ(text->property("text").toString(), "2.35");
  ASSERT_FALSE(form->draft()->options.empty());
  EXPECT_EQ(form->draft()->options.front().price, "2.35");
}

// The buttons stay in view under the scrolling form; a failed save brings the
// first error's ingredient line a tenth of the way down the form.
TEST(MenuGroupsPage, AFailedSaveScrollsTheFirstFaultyLineIntoView) {
  MenuWorld w;
  MenuView view(w);
  GroupEditorModel* form = new_group_editor(view, 640);
  ASSERT_TRUE(form);
  form->setName("Syrups");
  for (int i = 0; i < 6; ++i) {
    form->addOption();
    form->setOptionField(i, "name", QStringLiteral("Syrup %1").arg(i));
  }
  form->addLine(2);
  view.pump(4);
  QQuickItem* root = view.root->window()->contentItem();
  auto* body = MenuView::find_prefix_in(root, "groupEditorBody");
  auto* save = MenuView::find_prefix_in(root, "groupSave");
  ASSERT_TRUE(body && save);
  EXPECT_FALSE(body->isAncestorOf(save)) << "the buttons are not scrolled away";
  ASSERT_GT(body->property("contentHeight").toReal(), body->height()) << "the form is taller than the view";
  EXPECT_EQ(body->property("contentY").toReal(), 0.0);
  form->save();
  view.pump(20);
  QTest::qWait(300);
  view.pump(4);
  auto* line = MenuView::find_prefix_in(root, "groupLine-2-0");
  ASSERT_TRUE(line);
  const qreal top = line->mapToItem(body, QPointF(0, 0)).y();
  EXPECT_GT(body->property("contentY").toReal(), 0.0);
  EXPECT_NEAR(top, body->height() * 0.1, 2.0) << "the faulty line a tenth of the way down";
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/group-editor-line-error-light-en.png"));
}

TEST(MenuGroupsPage, ScreenshotsOfThePageAndTheEditorInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      MenuWorld w(mock::Persona::owner, lang);
      MenuView view(w);
      ASSERT_TRUE(view.load(1280, 900, kGroupsPage));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/groups-" + tag + ".png"));
      auto* page = view.find("menuGroupsPage");
      QMetaObject::invokeMethod(page, "openEditor",
                                Q_ARG(QVariant, QString::fromStdString(mock::MenuSeedIds::group("toppings"))));
      view.pump(12);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/group-editor-" + tag + ".png"));
      auto* editor = view.root->findChild<QObject*>("menuGroupEditor");
      ASSERT_TRUE(editor);
      QMetaObject::invokeMethod(editor, "close");
      view.pump();
      // A new group saved empty shows its messages.
      QMetaObject::invokeMethod(page, "openEditor", Q_ARG(QVariant, QString()));
      view.pump(12);
      auto* form = qobject_cast<GroupEditorModel*>(editor->property("form").value<QObject*>());
      ASSERT_TRUE(form);
      form->addOption();
      form->save();
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/group-editor-new-" + tag + ".png"));
      QMetaObject::invokeMethod(editor, "close");
    }
  }
}

// ---- Price matrix ----------------------------------------------------------------------------

TEST(MenuPricingPage, ShowsTheSizesOfAnOpenedItemAndScreenshots) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      MenuWorld w(mock::Persona::owner, lang);
      MenuView view(w);
      ASSERT_TRUE(view.load(1280, 900, "MenuPricingPage { anchors.fill: parent }"));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      auto* pricing = qobject_cast<PricingPageModel*>(view.find("menuPricingPage")->property("model").value<QObject*>());
      ASSERT_TRUE(pricing);
      pricing->setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
      view.pump();
      const QString latte = QString::fromStdString(mock::MenuSeedIds::item("latte"));
      pricing->toggle(latte);
      view.pump(12);
      QVariantMap size;
      for (const auto& r : pricing->rows()) {
        if (r.toMap().value("kind") == "size" && size.isEmpty()) size = r.toMap();
      }
      ASSERT_FALSE(size.isEmpty()) << "the latte's sizes show once it is opened";
      const QVariantList cells = size.value("cells").toList();
      ASSERT_EQ(cells.size(), 5);
      pricing->setPrice(cells.at(2).toMap().value("key").toString(), "31");
      view.pump();
      EXPECT_EQ(pricing->dirtyCount(), 1);
      // The changed item's dot stands right after its name, not at the column's end.
      QQuickItem* dot = nullptr;
      std::function<void(QQuickItem*)> walk = [&](QQuickItem* it) {
        if (it->objectName() == "pricingDirtyDot" && it->isVisible()) dot = it;
        for (const auto children = it->childItems(); auto* c : children) walk(c);
      };
      walk(view.find("menuPricingPage"));
      ASSERT_TRUE(dot) << "the latte's head shows the dot";
      auto* text = dot->parentItem()->findChild<QQuickItem*>("pricingHeadText");
      ASSERT_TRUE(text);
      const QRectF name_box = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
      const QRectF dot_box = dot->mapRectToScene(QRectF(0, 0, dot->width(), dot->height()));
      const qreal gap = std::string(lang) == "ar" ? name_box.left() - dot_box.right() : dot_box.left() - name_box.right();
      EXPECT_EQ(gap, 8);
      EXPECT_EQ(text->width(), text->property("implicitWidth").toReal()) << "a short name is not stretched";
      // The catalogue column's head keeps its words whole, inside its 40 px row.
      QQuickItem* head = view.find("pricingCatalogHead");
      ASSERT_TRUE(head);
      EXPECT_LE(head->height(), 40);
      for (const char* part : {"pricingCatalogName", "pricingCatalogReadOnly"}) {
        QQuickItem* words = view.find(part);
        ASSERT_TRUE(words) << part;
        EXPECT_FALSE(words->property("truncated").toBool()) << part << " " << lang;
        EXPECT_LE(words->x() + words->width(), head->width() + 0.5) << part << " " << lang << ": inside its column";
      }
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/pricing-" + tag + ".png"));
    }
  }
}

// In a laptop's window (1366 × 768: the page 1110 wide beside the sidebar,
// the matrix at its natural width) every cell's second line says whole where
// its price comes from: the catalogue, the branch, or its own.
TEST(MenuPricingPage, EveryCellsSourceReadsWholeInALaptopsWindow) {
  for (const char* lang : {"en", "ar"}) {
    MenuWorld w(mock::Persona::owner, lang);
    MenuView view(w);
    ASSERT_TRUE(view.load(1110, 712, "MenuPricingPage { anchors.fill: parent }"));
    auto* pricing = qobject_cast<PricingPageModel*>(view.find("menuPricingPage")->property("model").value<QObject*>());
    ASSERT_TRUE(pricing);
    pricing->setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
    view.pump();
    pricing->toggle(QString::fromStdString(mock::MenuSeedIds::item("latte")));
    view.pump(12);
    QVariantMap size;
    for (const auto& r : pricing->rows())
      if (r.toMap().value("kind") == "size" && size.isEmpty()) size = r.toMap();
    ASSERT_FALSE(size.isEmpty()) << lang;
    // One cell of its own price: each of the sources shows.
    pricing->setPrice(size.value("cells").toList().at(2).toMap().value("key").toString(), "31");
    view.pump();
    QStringList cut;
    int lines = 0;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* it) {
      if (!it->isVisible()) return;
      if (it->objectName().startsWith(QLatin1String("price-source-"))) {
        ++lines;
        if (it->property("truncated").toBool()) cut << it->property("text").toString();
      }
      for (const auto children = it->childItems(); auto* c : children) walk(c);
    };
    walk(view.find("menuPricingPage"));
    EXPECT_GE(lines, 5) << lang;
    EXPECT_TRUE(cut.isEmpty()) << lang << ": cut: " << cut.join(" | ").toStdString();
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/pricing-laptop-" + QString::fromLatin1(lang) + ".png"));
  }
}

// Without an organisation the page says so in its own words, under its title.
TEST(MenuPricingPage, WithoutAnOrganisationItAsksForOne) {
  for (const char* lang : {"en", "ar"}) {
    MenuWorld w(mock::Persona::owner, lang);
    w.gateway->stored->user.org_id.reset();
    MenuView view(w);
    ASSERT_TRUE(view.load(1280, 900, "MenuPricingPage { anchors.fill: parent }"));
    view.pump(4);
    QQuickItem* none = view.find("menuNoOrg");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(none->property("title").toString(),
              std::string(lang) == "en" ? QStringLiteral("Pick an organisation to set its prices and availability.")
                                        : QStringLiteral("اختر مؤسسة لضبط أسعارها وتوفّر أصنافها."));
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/pricing-no-org-" + QString(lang) + ".png"));
  }
}

// The pricing page at Zamalek, the latte's sizes open; null when it fails to load.
PricingPageModel* latte_prices(MenuView& view) {
  if (!view.load(1280, 900, "MenuPricingPage { anchors.fill: parent }")) return nullptr;
  auto* pricing = qobject_cast<PricingPageModel*>(view.find("menuPricingPage")->property("model").value<QObject*>());
  if (!pricing) return nullptr;
  pricing->setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
  view.pump();
  pricing->toggle(QString::fromStdString(mock::MenuSeedIds::item("latte")));
  view.pump(12);
  return pricing;
}

// The matrix cell of `key`, empty when there is none.
QVariantMap price_cell(const PricingPageModel& pricing, const QString& key) {
  for (const auto& r : pricing.rows())
    for (const auto& c : r.toMap().value("cells").toList())
      if (c.toMap().value("key") == key) return c.toMap();
  return {};
}

// Every keystroke rebuilds the matrix's values; the box being typed in stays
// the same box, so a price of several characters can be typed at all, and
// only the price characters are taken.
TEST(MenuPricingPage, TypingAPriceKeepsTheBoxAndItsFocus) {
  MenuWorld w(mock::Persona::owner, "en");
  MenuView view(w);
  PricingPageModel* pricing = latte_prices(view);
  ASSERT_TRUE(pricing);
  QString key;
  for (const auto& r : pricing->rows()) {
    if (r.toMap().value("kind") == "size" && key.isEmpty()) key = r.toMap().value("cells").toList().at(2).toMap().value("key").toString();
  }
  ASSERT_FALSE(key.isEmpty());
  QQuickItem* box = view.find("price-" + key);
  ASSERT_TRUE(box);
  auto* text = box->findChild<QQuickItem*>("textField");
  ASSERT_TRUE(text);
  text->forceActiveFocus();
  text->setProperty("text", "");
  view.pump(2);
  const auto weight = [&] { return text->property("font").value<QFont>().weight(); };
  EXPECT_EQ(weight(), QFont::Normal) << "an inherited price reads plain";
  QQuickWindow* window = view.harness.window();
  const auto cell = [&] { return price_cell(*pricing, key); };
  // A letter stays where it was typed and marks the cell: no price of 31.5 made of it.
  for (const char k : std::string("3x1.5")) QTest::keyClick(window, k);
  view.pump(2);
  EXPECT_EQ(weight(), QFont::DemiBold) << "a typed price reads bolder";
  EXPECT_EQ(view.find("price-" + key), box) << "the same box after every keystroke";
  EXPECT_TRUE(text->hasActiveFocus());
  EXPECT_EQ(text->property("text").toString(), "3x1.5");
  EXPECT_EQ(text->property("cursorPosition").toInt(), 5);
  EXPECT_TRUE(cell().value("invalid").toBool()) << "3x1.5 is no price";
  // A price it starts with, a word after it, is a price.
  QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
  for (const char k : std::string("31.5 EGP")) QTest::keyClick(window, k);
  view.pump(2);
  EXPECT_EQ(text->property("text").toString(), "31.5 EGP");
  EXPECT_EQ(text->property("cursorPosition").toInt(), 8);
  EXPECT_EQ(pricing->dirtyCount(), 1);
  EXPECT_TRUE(cell().value("dirty").toBool() && cell().value("price") == "31.5 EGP")
      << "the cell holds the typed price as a change";
  EXPECT_FALSE(cell().value("invalid").toBool());
  // The eye hides the size on that column; its cell is then a change too.
  QQuickItem* eye = view.find("avail-" + key);
  ASSERT_TRUE(eye);
  QMetaObject::invokeMethod(eye, "activated");
  view.pump(2);
  EXPECT_EQ(view.find("price-" + key), box);
  EXPECT_EQ(pricing->dirtyCount(), 1) << "one cell, price and availability";
}

// A branch price that is no price says why on the cell's own line, in the
// user's language; a save refused for it takes the keyboard to that cell.
TEST(MenuPricingPage, ACellThatIsNoPriceSaysWhyAtTheCellAndTheRefusedSaveGoesThere) {
  MenuWorld w(mock::Persona::owner, "ar");
  MenuView view(w);
  PricingPageModel* pricing = latte_prices(view);
  ASSERT_TRUE(pricing);
  QStringList keys;
  for (const auto& r : pricing->rows())
    if (r.toMap().value("kind") == "size" && keys.isEmpty())
      for (const auto& c : r.toMap().value("cells").toList()) keys << c.toMap().value("key").toString();
  ASSERT_GE(keys.size(), 3);
  QQuickItem* box = view.find("price-" + keys[2]);
  ASSERT_TRUE(box);
  auto* text = box->findChild<QQuickItem*>("textField");
  text->forceActiveFocus();
  text->setProperty("text", "");
  for (const char k : std::string("4a2")) QTest::keyClick(view.harness.window(), k);
  view.pump(2);
  QQuickItem* line = view.find("price-source-" + keys[2]);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->property("text").toString(), QString::fromUtf8("يُقرأ \"\u20684\u2069\" فقط من \"\u20684a2\u2069\" رقمًا: اكتب الرقم وحده، والكسور بنقطة (1.5)"));
  // Elsewhere, then Save: refused, the keyboard back on the cell that says why.
  view.find("price-" + keys[0])->findChild<QQuickItem*>("textField")->forceActiveFocus();
  view.pump(2);
  pricing->save();
  view.pump(4);
  EXPECT_TRUE(text->hasActiveFocus());
  EXPECT_EQ(line->property("text").toString(), QString::fromUtf8("يُقرأ \"\u20684\u2069\" فقط من \"\u20684a2\u2069\" رقمًا: اكتب الرقم وحده، والكسور بنقطة (1.5)"));
}

// Left, a matrix price shows the amount it saves, as the item dialog's does,
// and the cell holds that figure as its change.
TEST(MenuPricingPage, ALeftPriceShowsWhatItSaves) {
  MenuWorld w(mock::Persona::owner, "en");
  MenuView view(w);
  PricingPageModel* pricing = latte_prices(view);
  ASSERT_TRUE(pricing);
  QStringList keys;
  for (const auto& r : pricing->rows()) {
    if (r.toMap().value("kind") == "size" && keys.isEmpty())
      for (int c : {1, 2}) keys << r.toMap().value("cells").toList().at(c).toMap().value("key").toString();
  }
  ASSERT_EQ(keys.size(), 2);
  auto* text = view.find("price-" + keys[1])->findChild<QQuickItem*>("textField");
  auto* next = view.find("price-" + keys[0])->findChild<QQuickItem*>("textField");
  ASSERT_TRUE(text && next);
  text->forceActiveFocus();
  text->setProperty("text", "");
  view.pump(2);
  for (const char k : std::string("4.567")) QTest::keyClick(view.harness.window(), k);
  view.pump(2);
  EXPECT_EQ(text->property("text").toString(), "4.567");
  next->forceActiveFocus();
  view.pump(2);
  EXPECT_EQ(text->property("text").toString(), "4.57");
  EXPECT_EQ(price_cell(*pricing, keys[1]).value("price").toString(), "4.57");
}

// The keyboard reads the matrix row by row: an opened item's head, then its
// sizes' boxes and eyes, then the next item's head (the heads stand in a
// column of their own); the arrows move between the boxes of the opened
// item's sizes, across the columns as they are drawn in either language.
TEST(MenuPricingPage, TheKeyboardGoesFromAnItemsHeadIntoItsPrices) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    MenuWorld w(mock::Persona::owner, lang);
    MenuView view(w);
    PricingPageModel* pricing = latte_prices(view);
    ASSERT_TRUE(pricing);
    const QString latte = QString::fromStdString(mock::MenuSeedIds::item("latte"));
    QStringList sizes;  // the key of each column of each of the latte's sizes
    std::vector<QStringList> cells;
    QString after;  // the item after the latte
    bool inLatte = false;
    for (const auto& r : pricing->rows()) {
      const QVariantMap row = r.toMap();
      if (row.value("kind") == "item") {
        if (inLatte && after.isEmpty()) after = row.value("id").toString();
        inLatte = row.value("id") == latte;
      } else if (inLatte && row.value("kind") == "size") {
        QStringList keys;
        for (const auto& c : row.value("cells").toList()) keys << c.toMap().value("key").toString();
        cells.push_back(keys);
      }
    }
    ASSERT_GE(cells.size(), 2u);
    ASSERT_EQ(cells[0].size(), 5);
    ASSERT_FALSE(after.isEmpty());
    QQuickWindow* window = view.harness.window();
    const auto box = [&](int size, int column) {
      QQuickItem* b = view.find("price-" + cells[size][column]);
      return b ? b->findChild<QQuickItem*>("textField") : nullptr;
    };
    const auto on = [&] { return window->activeFocusItem(); };
    QQuickItem* head = view.find("pricing-head-" + latte);
    ASSERT_TRUE(head && box(0, 0) && box(1, 1));
    head->forceActiveFocus(Qt::TabFocusReason);
    view.pump(2);
    QTest::keyClick(window, Qt::Key_Tab);
    view.pump(2);
    EXPECT_EQ(on(), box(0, 0)) << "Tab from the head goes into its first size's first price";
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/pricing-tab-after-head-" + QString(lang) + ".png"));
    QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
    view.pump(2);
    EXPECT_EQ(on(), head) << "and Shift+Tab back to the head";
    // From the last size's last eye, on to the next item's head.
    QQuickItem* lastEye = view.find("avail-" + cells.back().back());
    ASSERT_TRUE(lastEye);
    lastEye->forceActiveFocus(Qt::TabFocusReason);
    view.pump(2);
    QTest::keyClick(window, Qt::Key_Tab);
    view.pump(2);
    EXPECT_EQ(on(), view.find("pricing-head-" + after)) << "the item after the opened one comes after its prices";
    // Down a size, a column on (to the left in Arabic), up again.
    box(0, 0)->setProperty("text", "");
    box(0, 0)->forceActiveFocus(Qt::TabFocusReason);
    view.pump(2);
    QTest::keyClick(window, Qt::Key_Down);
    view.pump(2);
    EXPECT_EQ(on(), box(1, 0));
    box(1, 0)->setProperty("cursorPosition", 0);
    box(1, 0)->setProperty("text", "");
    QTest::keyClick(window, QString(lang) == "ar" ? Qt::Key_Left : Qt::Key_Right);
    view.pump(2);
    EXPECT_EQ(on(), box(1, 1)) << "the arrow toward the next column, as drawn";
    QTest::keyClick(window, Qt::Key_Up);
    view.pump(2);
    EXPECT_EQ(on(), box(0, 1));
    QTest::keyClick(window, Qt::Key_Up);
    view.pump(2);
    EXPECT_EQ(on(), box(0, 1)) << "the first size's row is the top of the item's prices";
  }
}

// A box without a price of its own shows the price it inherits, and where
// from, in grey: a reader hears both after the box's name, and once a price is
// typed, that it is the cell's own.
TEST(MenuPricingPage, ABoxSaysThePriceItInherits) {
  const struct {
    const char* lang;
    QString catalogue, branch, own;
  } langs[] = {{"en", "Catalogue", "Branch", "Own price"},
               {"ar", QString::fromUtf8("سعر الكتالوج"), QString::fromUtf8("سعر الفرع"), QString::fromUtf8("سعر خاص")}};
  for (const auto& l : langs) {
    SCOPED_TRACE(l.lang);
    MenuWorld w(mock::Persona::owner, l.lang);
    MenuView view(w);
    PricingPageModel* pricing = latte_prices(view);
    ASSERT_TRUE(pricing);
    // The first size's cells: the branch column, and a channel column under it.
    QVariantList cells;
    for (const auto& r : pricing->rows())
      if (r.toMap().value("kind") == "size" && cells.isEmpty()) cells = r.toMap().value("cells").toList();
    ASSERT_EQ(cells.size(), 5);
    int heard = 0;
    for (const auto& c : cells) {
      const QVariantMap cell = c.toMap();
      if (cell.value("explicit").toBool()) continue;
      QQuickItem* box = view.find("price-" + cell.value("key").toString());
      ASSERT_TRUE(box);
      auto* field = box->findChild<QQuickItem*>("textField");
      ASSERT_TRUE(field);
      QAccessibleInterface* read = QAccessible::queryAccessibleInterface(field);
      ASSERT_TRUE(read);
      const QString placeholder = cell.value("placeholder").toString();
      ASSERT_FALSE(placeholder.isEmpty());
      const QString from = cell.value("fromBranch").toBool() ? l.branch : l.catalogue;
      EXPECT_EQ(read->text(QAccessible::Description).toStdString(), (from + ": " + placeholder).toStdString());
      ++heard;
    }
    ASSERT_GT(heard, 0) << "every cell of the first size has a price of its own";
    // A price typed is the cell's own.
    const QString key = cells.at(1).toMap().value("key").toString();
    pricing->setPrice(key, "31");
    view.pump(2);
    auto* field = view.find("price-" + key)->findChild<QQuickItem*>("textField");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description).toStdString(), l.own.toStdString());
  }
}

// The page's views, its menu items and its add-ons, are a tabs bar named
// with the page: read as tabs, the one shown selected, not as radio buttons.
TEST(MenuPricingPage, ItsViewsReadAsTabs) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    MenuWorld w(mock::Persona::owner, lang);
    MenuView view(w);
    PricingPageModel* pricing = latte_prices(view);
    ASSERT_TRUE(pricing);
    QQuickItem* bar = view.find("pricingTabs");
    ASSERT_TRUE(bar && bar->isVisible());
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(bar);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::PageTabList) << "role " << list->role();
    EXPECT_FALSE(list->text(QAccessible::Name).isEmpty());
    std::vector<std::pair<QString, bool>> tabs;
    const std::function<void(QAccessibleInterface*)> look = [&](QAccessibleInterface* a) {
      for (int i = 0; i < a->childCount(); ++i) {
        QAccessibleInterface* child = a->child(i);
        if (!child) continue;
        EXPECT_NE(child->role(), QAccessible::RadioButton) << child->text(QAccessible::Name).toStdString();
        if (child->role() == QAccessible::PageTab) tabs.emplace_back(child->text(QAccessible::Name), child->state().selected);
        look(child);
      }
    };
    look(list);
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_TRUE(tabs[0].second) << "the menu items are shown";
    EXPECT_FALSE(tabs[1].second);
  }
}

// Tab crosses the whole matrix and leaves it after its last stop; Shift+Tab
// crosses it back through the same stops in the reverse order and leaves it
// before its first, in either language, whether the platform gives it as the
// back-tab key or as Tab with Shift held.
TEST(MenuPricingPage, ShiftTabLeavesTheMatrixAsTabDoes) {
  for (const auto& [lang, backtab_key] : {std::pair{"en", true}, std::pair{"ar", false}}) {
    const bool backtab = backtab_key;
    SCOPED_TRACE(std::string(lang) + (backtab ? ", back-tab key" : ", Tab with Shift"));
    MenuWorld w(mock::Persona::owner, lang);
    MenuView view(w);
    PricingPageModel* pricing = latte_prices(view);
    ASSERT_TRUE(pricing);
    QQuickItem* matrix = view.find("pricingMatrix");
    ASSERT_TRUE(matrix);
    QQuickWindow* window = view.harness.window();
    const auto inside = [&](QQuickItem* item) { return item && (item == matrix || matrix->isAncestorOf(item)); };
    const auto walk = [&](QQuickItem* from, bool forward) {
      std::vector<QQuickItem*> met{from};
      from->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      view.pump(2);
      for (int i = 0; i < 200 && inside(window->activeFocusItem()); ++i) {
        if (forward) QTest::keyClick(window, Qt::Key_Tab);
        else QTest::keyClick(window, backtab ? Qt::Key_Backtab : Qt::Key_Tab, Qt::ShiftModifier);
        view.pump(2);
        if (inside(window->activeFocusItem())) met.push_back(window->activeFocusItem());
      }
      return met;
    };
    const QString first = pricing->rows().at(0).toMap().value("id").toString();
    QQuickItem* head = view.find("pricing-head-" + first);
    ASSERT_TRUE(head);
    const std::vector<QQuickItem*> ahead = walk(head, true);
    EXPECT_FALSE(inside(window->activeFocusItem())) << "Tab leaves the matrix after its last stop";
    ASSERT_GT(ahead.size(), 12u);
    const std::vector<QQuickItem*> back = walk(ahead.back(), false);
    EXPECT_FALSE(inside(window->activeFocusItem())) << "Shift+Tab leaves the matrix before its first stop, after "
                                                   << back.size() << " of " << ahead.size() << " stops";
    EXPECT_TRUE(std::equal(back.begin(), back.end(), ahead.rbegin(), ahead.rend()))
        << "Shift+Tab meets " << back.size() << " stops, Tab " << ahead.size();
    // Where it left to stands before the matrix: Tab from there is back at its first stop.
    QTest::keyClick(window, Qt::Key_Tab);
    view.pump(2);
    EXPECT_EQ(window->activeFocusItem(), ahead.front()) << "Shift+Tab left the matrix on its far side";
  }
}

// A stored price of the cell's own offers the clear button. Its glyph stays
// small, but a finger anywhere in the 44 square around it clears; the price
// box beside it still takes a tap at its very end (both reading directions).
TEST(MenuPricingPage, TheClearButtonTakesAFingerWithoutCoveringTheBox) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    MenuWorld w(mock::Persona::owner, lang);
    MenuView view(w);
    ASSERT_TRUE(view.load(1280, 900, "MenuPricingPage { anchors.fill: parent }"));
    auto* pricing = qobject_cast<PricingPageModel*>(view.find("menuPricingPage")->property("model").value<QObject*>());
    ASSERT_TRUE(pricing);
    pricing->setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
    view.pump();
    pricing->toggle(QString::fromStdString(mock::MenuSeedIds::item("latte")));
    view.pump(12);
    const auto cell_of = [&](const QString& key) {
      for (const auto& r : pricing->rows()) {
        for (const auto& c : r.toMap().value("cells").toList()) {
          if (c.toMap().value("key") == key) return c.toMap();
        }
      }
      return QVariantMap{};
    };
    QString key;
    for (const auto& r : pricing->rows()) {
      if (r.toMap().value("kind") == "size" && key.isEmpty()) key = r.toMap().value("cells").toList().at(2).toMap().value("key").toString();
    }
    ASSERT_FALSE(key.isEmpty());
    pricing->setPrice(key, "31");
    pricing->save();
    view.pump(12);
    ASSERT_EQ(pricing->dirtyCount(), 0);
    ASSERT_TRUE(cell_of(key).value("canClear").toBool()) << "the saved price is the cell's own";
    QQuickItem* box = view.find("price-" + key);
    ASSERT_TRUE(box);
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/pricing-clear-" + QString(lang) + ".png"));
    auto* clear = box->findChild<QQuickItem*>("clear");
    auto* face = box->findChild<QQuickItem*>("clearFace");
    auto* text = box->findChild<QQuickItem*>("textField");
    ASSERT_TRUE(clear && face && text);
    EXPECT_TRUE(clear->isVisible());
    EXPECT_EQ(clear->width(), 44);
    EXPECT_EQ(clear->height(), 44);
    EXPECT_EQ(face->width(), 24) << "the button is drawn as before";

    // The touch area and the text do not overlap.
    const QRectF touch = clear->mapRectToScene(QRectF(0, 0, clear->width(), clear->height()));
    const QRectF typed = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
    EXPECT_FALSE(touch.intersects(typed));

    // A tap at the price box's end edge goes to the box.
    QQuickWindow* window = view.harness.window();
    const bool rtl = std::string(lang) == "ar";
    const QPointF box_end = rtl ? typed.topLeft() + QPointF(1, typed.height() / 2)
                                : typed.topRight() + QPointF(-1, typed.height() / 2);
    QTest::mouseClick(window, Qt::LeftButton, {}, box_end.toPoint());
    view.pump(2);
    EXPECT_TRUE(text->hasActiveFocus());
    EXPECT_TRUE(cell_of(key).value("canClear").toBool()) << "the tap on the box cleared nothing";

    // A tap 8 px outside the drawn button, toward the field's edge, clears.
    const QRectF drawn = face->mapRectToScene(QRectF(0, 0, face->width(), face->height()));
    const QPointF beside = rtl ? QPointF(drawn.left() - 8, drawn.center().y()) : QPointF(drawn.right() + 8, drawn.center().y());
    QTest::mouseClick(window, Qt::LeftButton, {}, beside.toPoint());
    view.pump(2);
    const QVariantMap cleared = cell_of(key);
    EXPECT_TRUE(cleared.value("dirty").toBool());
    EXPECT_EQ(cleared.value("price").toString(), "");
  }
}

// A phone shows one card per item with each column one under the other; the
// matrix is not shown.
TEST(MenuPricingPage, APhoneShowsCardsAndScreenshots) {
  for (const char* lang : {"en", "ar"}) {
    MenuWorld w(mock::Persona::owner, lang);
    MenuView view(w);
    ASSERT_TRUE(view.load(390, 1600, "MenuPricingPage { anchors.fill: parent }"));
    auto* pricing = qobject_cast<PricingPageModel*>(view.find("menuPricingPage")->property("model").value<QObject*>());
    ASSERT_TRUE(pricing);
    pricing->setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
    view.pump();
    const QString latte = QString::fromStdString(mock::MenuSeedIds::item("latte"));
    pricing->toggle(latte);
    view.pump(12);
    ASSERT_TRUE(view.find("pricingCards"));
    EXPECT_TRUE(view.find("pricingCards")->isVisible());
    EXPECT_FALSE(view.find("pricingMatrix")->isVisible());
    EXPECT_TRUE(view.find("pricing-card-" + latte));
    EXPECT_TRUE(view.find_prefix("price-")) << "the sizes' price boxes are on the cards";
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/pricing-phone-" + QString(lang) + ".png"));
  }
}


// ---- Item studio -----------------------------------------------------------------------------

// Typing a quantity in the recipe grid changes the grid's values at every
// keystroke; the cell being typed in stays and keeps its focus and caret.
TEST(MenuStudioPage, TypingAQuantityKeepsTheCellAndItsFocus) {
  MenuWorld w(mock::Persona::owner, "en");
  MenuView view(w);
  ASSERT_TRUE(view.load(1280, 900, "MenuStudioPage { anchors.fill: parent }"));
  auto* studio = qobject_cast<StudioModel*>(view.find("menuStudioPage")->property("model").value<QObject*>());
  ASSERT_TRUE(studio);
  studio->setItemId(QString::fromStdString(mock::MenuSeedIds::item("latte")));
  view.pump(12);
  ASSERT_EQ(studio->state(), "ready");
  const QString key = QString::fromStdString(studio->size_blocks()[0].block.key);
  QQuickItem* cell = view.find("cell-0-" + key);
  ASSERT_TRUE(cell);
  auto* text = cell->findChild<QQuickItem*>("textField");
  ASSERT_TRUE(text);
  text->forceActiveFocus();
  text->setProperty("text", "");
  view.pump(2);
  for (const char k : std::string("245")) QTest::keyClick(view.harness.window(), k);
  view.pump(2);
  EXPECT_EQ(view.find("cell-0-" + key), cell) << "the same cell after every keystroke";
  EXPECT_TRUE(text->hasActiveFocus());
  EXPECT_EQ(text->property("text").toString(), "245");
  EXPECT_EQ(studio->grid().value("rows").toList().at(0).toMap().value("cells").toList().at(0).toString(), "245");
  EXPECT_TRUE(studio->sizesDirty());
}

// Up and Down (Enter and Shift+Enter) move within one size's column: from the
// price into the first quantity and back, never into a row the grid does not edit.
TEST(MenuStudioPage, KeysMoveWithinAColumnFromThePriceToTheQuantities) {
  MenuWorld w(mock::Persona::owner, "en");
  MenuView view(w);
  ASSERT_TRUE(view.load(1280, 900, "MenuStudioPage { anchors.fill: parent }"));
  auto* studio = qobject_cast<StudioModel*>(view.find("menuStudioPage")->property("model").value<QObject*>());
  ASSERT_TRUE(studio);
  studio->setItemId(QString::fromStdString(mock::MenuSeedIds::item("latte")));
  view.pump(12);
  ASSERT_EQ(studio->state(), "ready");
  const QString key = QString::fromStdString(studio->size_blocks()[0].block.key);
  const auto field = [&](const QString& name) -> QQuickItem* {
    QQuickItem* item = view.find(name);
    return item ? item->findChild<QQuickItem*>("textField") : nullptr;
  };
  QQuickItem* price = field("studioSizePrice-0");
  QQuickItem* first = field("cell-0-" + key);
  ASSERT_TRUE(price);
  ASSERT_TRUE(first);
  const auto press = [&](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(view.harness.window(), k, mods);
    view.pump(2);
  };
  price->forceActiveFocus();
  view.pump(2);
  press(Qt::Key_Down);
  EXPECT_TRUE(first->hasActiveFocus()) << "down from the price into the first quantity";
  press(Qt::Key_Up);
  EXPECT_TRUE(price->hasActiveFocus()) << "up from the first row back to the price";
  press(Qt::Key_Return);
  EXPECT_TRUE(first->hasActiveFocus()) << "Enter as Down";
  press(Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_TRUE(price->hasActiveFocus()) << "Shift+Enter as Up";

  // The last own row: the row under it (a base or rule line) is not edited, so the focus stays.
  const QVariantList rows = studio->grid().value("rows").toList();
  int last_own = -1;
  for (int i = 0; i < rows.size(); ++i) {
    if (rows[i].toMap().value("source") == "own") last_own = i;
  }
  ASSERT_GE(last_own, 0);
  QQuickItem* last = field(QStringLiteral("cell-%1-").arg(last_own) + key);
  ASSERT_TRUE(last);
  last->forceActiveFocus();
  view.pump(2);
  press(Qt::Key_Down);
  EXPECT_TRUE(last->hasActiveFocus()) << "nothing editable below the last own row";

  // A picked ingredient: once drawn, typing goes on in its quantity in the first size.
  QString oat;
  for (const QVariant& o : studio->grid().value("addable").toList()) {
    if (o.toMap().value("label").toString().contains("Oat")) oat = o.toMap().value("value").toString();
  }
  ASSERT_FALSE(oat.isEmpty());
  QMetaObject::invokeMethod(view.find("gridAddIngredient"), "changed", Q_ARG(QVariant, QVariant(oat)));
  view.pump(4);
  const QVariantList after = studio->grid().value("rows").toList();
  int oat_row = -1;
  for (int i = 0; i < after.size(); ++i) {
    if (after[i].toMap().value("ingredientId") == oat) oat_row = i;
  }
  ASSERT_GE(oat_row, 0);
  QQuickItem* added = field(QStringLiteral("cell-%1-").arg(oat_row) + key);
  ASSERT_TRUE(added);
  EXPECT_TRUE(added->hasActiveFocus());
}

// An ingredient without a cost shows a chip on its row; the chip's form sets
// the cost in the catalogue and closes, and the chip goes once the cost is in.
TEST(MenuStudioPage, TheSetCostChipGivesAnIngredientItsCost) {
  for (const char* lang : {"en", "ar"}) {
    MenuWorld w(mock::Persona::owner, lang);
    const std::string oat = mock::MenuSeedIds::ingredient("oat_milk");
    for (mock::Row& row : w.db->table("org_ingredients").rows()) {
      if (mock::text_of(row, "id") == oat) mock::set_member(row, "cost_per_unit", Json());
    }
    MenuView view(w);
    ASSERT_TRUE(view.load(1280, 900, "MenuStudioPage { anchors.fill: parent }"));
    auto* studio = qobject_cast<StudioModel*>(view.find("menuStudioPage")->property("model").value<QObject*>());
    ASSERT_TRUE(studio);
    studio->setItemId(QString::fromStdString(mock::MenuSeedIds::item("latte")));
    view.pump(12);
    ASSERT_EQ(studio->state(), "ready");
    studio->gridAddRow(QString::fromStdString(oat));
    studio->gridSetCell(QString::fromStdString(studio->size_blocks()[0].block.key), QString::fromStdString(oat), "30");
    view.pump(4);
    const QString id = QString::fromStdString(oat);
    QQuickItem* chip = view.find("fixCost-" + id);
    ASSERT_TRUE(chip);
    EXPECT_TRUE(chip->isVisible());
    QMetaObject::invokeMethod(chip, "activated");
    view.pump(4);
    auto* popover = chip->findChild<QObject*>("fixCostPopover-" + id);
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->property("opened").toBool());
    auto* frame = view.find("studioFrame");
    frame->setProperty("contentY", chip->mapToItem(frame->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y() - 300);
    view.pump(4);
    auto* input = popover->findChild<QObject*>("fixCostInput-" + id);
    ASSERT_TRUE(input);
    QMetaObject::invokeMethod(input, "edited", Q_ARG(QString, QStringLiteral("12.5")));
    view.pump(2);
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/studio-set-cost-light-" + QString(lang) + ".png"));
    QMetaObject::invokeMethod(popover->findChild<QObject*>("fixCostSave-" + id), "clicked");
    view.pump(12);
    const mock::Row* stored = w.db->table("org_ingredients").find(oat);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(mock::member(*stored, "cost_per_unit")->as_double().value_or(-1), 1250.0) << "12.5 pounds a unit, in piastres";
    EXPECT_FALSE(popover->property("opened").toBool());
    EXPECT_FALSE(view.find_prefix("fixCost-" + id)) << "the cost is in: no chip";
    EXPECT_EQ(studio->grid().value("rows").toList().at(1).toMap().value("ingredientId").toString(), id)
        << "the typed row stays through the reload";
  }
}

// Without the edit right the grid shows the recipe as text: no add, remove or column menus.
// "Remove size" stays offered on the last size: removing it leaves the item
// with no size, which its save then writes.
TEST(MenuStudioPage, TheLastSizeCanBeRemovedFromItsColumnMenu) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    MenuWorld w(mock::Persona::owner, lang);
    MenuView view(w);
    ASSERT_TRUE(view.load(1280, 900, "MenuStudioPage { anchors.fill: parent }"));
    auto* studio = qobject_cast<StudioModel*>(view.find("menuStudioPage")->property("model").value<QObject*>());
    ASSERT_TRUE(studio);
    studio->setItemId(QString::fromStdString(mock::MenuSeedIds::item("latte")));
    view.pump(12);
    ASSERT_EQ(studio->state(), "ready");
    while (studio->sizes().size() > 1) studio->removeSize(0);
    view.pump();
    const QString key = studio->sizes().front().toMap().value("key").toString();
    QQuickItem* button = view.find("columnMenu-" + key);
    ASSERT_TRUE(button);
    QMetaObject::invokeMethod(button, "clicked");
    view.pump();
    QObject* menu = view.root->findChild<QObject*>("studio-column-menu");
    ASSERT_TRUE(menu);
    const QVariantList items = menu->property("items").toList();
    ASSERT_FALSE(items.isEmpty());
    const QVariantMap remove = items.back().toMap();
    EXPECT_TRUE(remove.value("danger").toBool());
    EXPECT_NE(remove.value("enabled"), QVariant(false));
    EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/studio-last-size-menu-%1.png").arg(lang)));
    QMetaObject::invokeMethod(menu, "triggered", Q_ARG(int, static_cast<int>(items.size()) - 1));
    view.pump();
    EXPECT_TRUE(studio->sizes().isEmpty());
    EXPECT_TRUE(studio->sizesDirty());
    // Said before any save: the service keeps one size.
    QQuickItem* none_left = view.find("studioNoSizes");
    ASSERT_TRUE(none_left);
    EXPECT_TRUE(none_left->isVisible());
    EXPECT_FALSE(none_left->property("text").toString().contains("menu.studio")) << "its words, not its key";
    EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/studio-no-size-left-%1.png").arg(lang)));
  }
}

// The studio of the latte, opened and read.
StudioModel* open_latte_studio(MenuView& view) {
  if (!view.load(1280, 900, "MenuStudioPage { anchors.fill: parent }")) return nullptr;
  auto* studio = qobject_cast<StudioModel*>(view.find("menuStudioPage")->property("model").value<QObject*>());
  if (!studio) return nullptr;
  studio->setItemId(QString::fromStdString(mock::MenuSeedIds::item("latte")));
  view.pump(12);
  return studio;
}

TEST(MenuStudioPage, TheGridIsReadOnlyWithoutTheEditRight) {
  MenuWorld w(mock::Persona::limited, "en");
  MenuView view(w);
  auto* studio = open_latte_studio(view);
  ASSERT_TRUE(studio);
  // The limited persona reads the menu: the studio opens, read-only.
  ASSERT_EQ(studio->state().toStdString(), "ready");
  ASSERT_FALSE(studio->canEditItem());
  EXPECT_FALSE(view.find_prefix("gridAddIngredient"));
  EXPECT_FALSE(view.find_prefix("studioAddSize"));
  EXPECT_FALSE(view.find_prefix("columnMenu-"));
  EXPECT_FALSE(view.find_prefix("cell-"));
  QQuickItem* price = view.find("studioSizePrice-0");
  ASSERT_TRUE(price);
  EXPECT_FALSE(price->isEnabled());
}

// The prices by branch and the copy stand in the editor's header for those
// who may change prices and create items, and for nobody else: one kept out
// is not sent to the page that would refuse them.
TEST(MenuStudioPage, ThePricesAndTheCopyAreOfferedOnlyToTheEditors) {
  for (const auto& [persona, editor] : {std::pair{mock::Persona::owner, true}, std::pair{mock::Persona::limited, false}}) {
    MenuWorld w(persona, "en");
    MenuView view(w);
    auto* studio = open_latte_studio(view);
    ASSERT_TRUE(studio);
    ASSERT_EQ(studio->state().toStdString(), "ready");
    for (const char* action : {"studioPricingLink", "studioDuplicate"}) {
      QQuickItem* offered = view.find(action);
      EXPECT_EQ(offered && offered->isVisible(), editor) << action;
    }
    std::vector<std::string> went;
    const int owner = 0;
    auto& router = w.container->notifier(routerLocationProvider);
    router.set_navigator(&owner, [&](const std::string& l) { went.push_back(l); });
    studio->warmPricing();
    studio->openPricing();
    view.pump();
    router.clear_navigator(&owner);
    EXPECT_EQ(went, editor ? std::vector<std::string>{"/menu/pricing"} : std::vector<std::string>{});
  }
}

// An item following another item's recipe has no base picker (its base comes
// with the recipe it follows) and says whose recipe it reads; its source keeps the picker.
// Until the item arrives the page shows the title's shape above the
// sections' (the in-process service answers at once, so the shapes are only
// checked in place and gone once the item is shown).
TEST(MenuStudioPage, TheTitlesShapeStandsInUntilTheItemArrives) {
  MenuWorld w(mock::Persona::owner, "en");
  MenuView view(w);
  ASSERT_TRUE(view.load(1280, 900, "MenuStudioPage { anchors.fill: parent }"));
  auto* studio = qobject_cast<StudioModel*>(view.find("menuStudioPage")->property("model").value<QObject*>());
  ASSERT_TRUE(studio);
  QQuickItem* title = nullptr;
  for (auto* item : view.root->findChildren<QQuickItem*>()) {
    if (item->objectName() == "studio-title-skeleton") title = item;
  }
  ASSERT_TRUE(title);
  EXPECT_EQ(title->width(), 224);
  EXPECT_EQ(title->height(), 28);
  EXPECT_EQ(title->parentItem()->objectName(), "studioSkeleton");
  studio->setItemId(QString::fromStdString(mock::MenuSeedIds::item("latte")));
  view.pump(12);
  ASSERT_EQ(studio->state(), "ready");
  EXPECT_FALSE(title->isVisible());
}

TEST(MenuStudioPage, AFollowerHasNoBasePickerAndSaysWhoseRecipeItReads) {
  MenuWorld w(mock::Persona::owner, "en");
  const std::string latte = mock::MenuSeedIds::item("latte");
  const std::string cappuccino = mock::MenuSeedIds::item("cappuccino");
  for (mock::Row& row : w.db->table("menu_items").rows()) {
    if (mock::text_of(row, "id") == cappuccino) mock::set_member(row, "recipe_source_item_id", latte);
  }
  MenuView view(w);
  ASSERT_TRUE(view.load(1280, 900, "MenuStudioPage { anchors.fill: parent }"));
  auto* studio = qobject_cast<StudioModel*>(view.find("menuStudioPage")->property("model").value<QObject*>());
  ASSERT_TRUE(studio);
  studio->setItemId(QString::fromStdString(cappuccino));
  view.pump(12);
  ASSERT_EQ(studio->state(), "ready");
  ASSERT_TRUE(view.find("studioBaseRow"));
  EXPECT_FALSE(view.find("studioBaseRow")->isVisible());
  ASSERT_TRUE(view.find("studioFollowsNotice"));
  EXPECT_TRUE(view.find("studioFollowsNotice")->isVisible());
  EXPECT_TRUE(view.find("studioRecipeLink")->isVisible());

  studio->setItemId(QString::fromStdString(latte));
  view.pump(12);
  ASSERT_EQ(studio->state(), "ready");
  EXPECT_TRUE(view.find("studioBaseRow")->isVisible()) << "the source keeps its picker";
  EXPECT_FALSE(view.find("studioFollowsNotice")->isVisible());
}

// The studio's small controls: a count box lets only digits through and hands
// the owner the whole text; an option chip is read by its name (and price) and
// as checked while picked; an add box or chip without a handler reacts to nothing.
TEST(MenuStudioKit, CountFieldOptionChipAndDashedAdd) {
  MenuWorld w(mock::Persona::owner, "en");
  MenuView view(w);
  ASSERT_TRUE(view.load(640, 400, R"(Column {
      MenuStudioCountField { id: count; objectName: "count"; label: "Min"; property string got: "-"; onChanged: (t) => { got = t; count.value = t } }
      MenuStudioOptionChip { objectName: "plain"; label: "Oat" }
      MenuStudioOptionChip { objectName: "priced"; label: "Oat"; suffix: "+5"; selected: true }
      MenuStudioOptionChip { objectName: "inertChip"; label: "Soy"; tappable: false; property int hits: 0; onActivated: hits++ }
      MenuStudioDashedAdd { objectName: "inertAdd"; width: 300; label: "Add"; tappable: false; property int hits: 0; onActivated: hits++ }
      MenuStudioDashedAdd { objectName: "add"; width: 300; label: "Add"; property int hits: 0; onActivated: hits++ }
  })"));
  QQuickItem* count = view.find("count");
  ASSERT_TRUE(count);
  auto* text = count->findChild<QQuickItem*>("textField");
  ASSERT_TRUE(text);
  text->forceActiveFocus();
  // The letter stays as typed: "1a2" is no count of 12.
  for (const char k : std::string("1a2")) QTest::keyClick(view.harness.window(), k);
  view.pump(2);
  EXPECT_EQ(count->property("got").toString(), "1a2");
  for (int i = 0; i < 3; ++i) QTest::keyClick(view.harness.window(), Qt::Key_Backspace);
  view.pump(2);
  EXPECT_EQ(count->property("got").toString(), "") << "an emptied box hands over an empty text";

  EXPECT_EQ(view.find("plain")->property("semanticLabel").toString(), "Oat");
  EXPECT_EQ(view.find("priced")->property("semanticLabel").toString(), "Oat +5");
  EXPECT_TRUE(view.find("priced")->property("announceChecked").toBool());
  EXPECT_TRUE(view.find("priced")->property("selected").toBool());

  for (const char* name : {"inertChip", "inertAdd", "add"}) {
    QQuickItem* item = view.find(name);
    ASSERT_TRUE(item) << name;
    QTest::mouseClick(view.harness.window(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    item->forceActiveFocus();
    QTest::keyClick(view.harness.window(), Qt::Key_Space);
    QTest::keyClick(view.harness.window(), Qt::Key_Return);
    view.pump(2);
  }
  EXPECT_EQ(view.find("inertChip")->property("hits").toInt(), 0);
  EXPECT_EQ(view.find("inertAdd")->property("hits").toInt(), 0);
  EXPECT_EQ(view.find("add")->property("hits").toInt(), 3) << "a tap, Space and Enter each add";
}

// The modelling editors' shared pieces: the disclosure starts closed, each
// press of its header flips it and a reader hears which; tapping a switch's label flips the switch;
// the alert is announced with its title.
TEST(MenuModelingKit, DisclosureSwitchAndAlert) {
  // The kit's readings, as the program's boot installs them.
  palvo::kit::installAccessibility();
  MenuWorld w(mock::Persona::owner, "en");
  MenuView view(w);
  ASSERT_TRUE(view.load(640, 400, R"(Column {
      width: 600
      MenuModelingDisclosure { objectName: "fold"; width: 600; title: "Used by"; Text { objectName: "inside"; text: "Latte" } }
      MenuModelingSwitch { id: sw; objectName: "sw"; label: "Active"; value: false; onChanged: (on) => sw.value = on }
      MenuModelingAlert { objectName: "alert"; width: 600; title: "Applied"; message: "3 sizes changed" }
  })"));
  QQuickItem* inside = view.find("inside");
  ASSERT_TRUE(inside);
  EXPECT_FALSE(inside->isVisible());
  QQuickItem* header = view.find("fold-header");
  ASSERT_TRUE(header);
  const auto press = [&](QQuickItem* item) {
    QTest::mouseClick(view.harness.window(), Qt::LeftButton, {}, item->mapToScene(QPointF(8, item->height() / 2)).toPoint());
    view.pump(2);
  };
  // A reader hears it as a disclosure, collapsed or expanded (not a button marked selected).
  EXPECT_EQ(app::testing::disclosure_state(header).toStdString(), "collapsed");
  press(header);
  EXPECT_TRUE(inside->isVisible());
  EXPECT_EQ(app::testing::disclosure_state(header).toStdString(), "expanded");
  press(header);
  EXPECT_FALSE(inside->isVisible());
  EXPECT_EQ(app::testing::disclosure_state(header).toStdString(), "collapsed");

  QQuickItem* sw = view.find("sw");
  ASSERT_TRUE(sw);
  QQuickItem* label = sw->childItems().value(1);
  ASSERT_TRUE(label);
  press(label);
  EXPECT_TRUE(sw->property("value").toBool()) << "the label flips the switch";
  press(label);
  EXPECT_FALSE(sw->property("value").toBool());
  EXPECT_EQ(view.find("alert")->property("title").toString(), "Applied");
}

// The step library opens as tiles with their animations; a tile adds its
// preset as the last step, the close button adds nothing.
TEST(MenuStudioPage, TheStepPickerAddsALibraryStepWithScreenshots) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      MenuWorld w(mock::Persona::owner, lang);
      MenuView view(w);
      ASSERT_TRUE(view.load(1280, 900, "MenuStudioPage { anchors.fill: parent }"));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      auto* studio = qobject_cast<StudioModel*>(view.find("menuStudioPage")->property("model").value<QObject*>());
      ASSERT_TRUE(studio);
      studio->setItemId(QString::fromStdString(mock::MenuSeedIds::item("latte")));
      view.pump(12);
      ASSERT_EQ(studio->state(), "ready");
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      auto* frame = view.find("studioFrame");
      auto* grid = view.find("studioRecipeGrid");
      ASSERT_TRUE(frame && grid);
      frame->setProperty("contentY", grid->mapToItem(frame->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y() - 120);
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/studio-recipe-grid-" + tag + ".png"));
      const size_t steps = studio->step_drafts().size();
      QQuickItem* add = view.find("studioAddPreset");
      ASSERT_TRUE(add);
      QMetaObject::invokeMethod(add, "clicked");
      view.pump(12);
      auto* picker = view.root->findChild<QObject*>("studio-step-picker");
      ASSERT_TRUE(picker);
      ASSERT_TRUE(picker->property("opened").toBool());
      const QVariantList tiles = studio->presetTiles();
      ASSERT_FALSE(tiles.isEmpty());
      const QString slug = tiles.back().toMap().value("slug").toString();
      auto* tiles_flow = picker->findChild<QQuickItem*>("stepPresetTiles");
      ASSERT_TRUE(tiles_flow);
      QQuickItem* tile = MenuView::find_prefix_in(tiles_flow, "step-preset-" + slug);
      ASSERT_TRUE(tile);
      EXPECT_TRUE(tile->isVisible());
      // The tiles' animations are drawn once read.
      auto* animation = tile->findChild<QQuickItem*>("stepAnimation");
      ASSERT_TRUE(animation);
      EXPECT_TRUE(animation->property("valid").toBool());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/studio-step-picker-" + tag + ".png"));
      QMetaObject::invokeMethod(tile, "activated");
      view.pump(6);
      EXPECT_FALSE(picker->property("opened").toBool());
      ASSERT_EQ(studio->step_drafts().size(), steps + 1);
      EXPECT_EQ(studio->step_drafts().back().preset_slug.value_or(""), slug.toStdString());
      // Opened and closed again: nothing more.
      QMetaObject::invokeMethod(add, "clicked");
      view.pump(6);
      QMetaObject::invokeMethod(picker->findChild<QObject*>("stepPickerClose"), "clicked");
      view.pump(6);
      EXPECT_EQ(studio->step_drafts().size(), steps + 1);
      // The cards: a preview square for each library step, with its animation standing still.
      auto* section = view.find("studio-section-steps");
      ASSERT_TRUE(section);
      frame->setProperty("contentY", section->mapToItem(frame->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y() - 16);
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/studio-steps-" + tag + ".png"));
      // A note takes 280 characters; the 281st is refused (typed once, not in every theme and language).
      if (dark || std::string(lang) != "en") continue;
      QQuickItem* note = view.find("studioStepNote-0");
      ASSERT_TRUE(note);
      // Each of the note's two inputs is named for its language.
      QStringList names;
      for (QQuickItem* f : note->findChildren<QQuickItem*>()) {
        const QString n = f->property("semanticLabel").toString();
        if (!n.isEmpty() && !names.contains(n)) names << n;
      }
      EXPECT_TRUE(names.contains("Note in English")) << names.join(" | ").toStdString();
      EXPECT_TRUE(names.contains("Note in Arabic")) << names.join(" | ").toStdString();
      QQuickItem* note_text = nullptr;  // the shown English field
      for (QQuickItem* f : note->findChildren<QQuickItem*>("textField")) {
        if (!note_text && f->isVisible()) note_text = f;
      }
      ASSERT_TRUE(note_text);
      note_text->forceActiveFocus();
      view.pump(2);
      for (int i = 0; i < 281; ++i) QTest::keyClick(view.harness.window(), 'a');
      view.pump(2);
      EXPECT_EQ(studio->step_drafts().front().note.size(), 280u);
    }
  }
}

// A size's price cell cleans what is typed as it is typed and shows what it
// kept: a comma is a point, a letter or a currency word goes, and the save
// reads what the cell shows.
TEST(MenuStudioPage, ThePriceCellShowsWhatItKeepsOfWhatIsTyped) {
  MenuWorld w(mock::Persona::owner, "en");
  MenuView view(w);
  ASSERT_TRUE(view.load(1280, 900, "MenuStudioPage { anchors.fill: parent }"));
  auto* studio = qobject_cast<StudioModel*>(view.find("menuStudioPage")->property("model").value<QObject*>());
  ASSERT_TRUE(studio);
  studio->setItemId(QString::fromStdString(mock::MenuSeedIds::item("latte")));
  view.pump(12);
  ASSERT_EQ(studio->state(), "ready");
  QQuickItem* cell = view.find("studioSizePrice-0");
  ASSERT_TRUE(cell);
  const std::string before = studio->size_blocks()[0].price;
  // Cleaned as it is typed, as its box shows it: a comma is a point, a letter
  // goes; what is left is the price saved.
  QQuickItem* field = cell->findChild<QQuickItem*>("textField");
  ASSERT_TRUE(field);
  field->setProperty("text", QString::fromStdString(before) + "a");
  view.pump(2);
  EXPECT_EQ(studio->size_blocks()[0].price, before);
  EXPECT_EQ(field->property("text").toString().toStdString(), before);
  field->setProperty("text", QStringLiteral("31,5 EGP"));
  view.pump(2);
  EXPECT_EQ(studio->size_blocks()[0].price, "31.5");
  EXPECT_EQ(field->property("text").toString(), "31.5");
  EXPECT_EQ(studio_piastres("31.5"), 3150);
  // The number a price starts with: a letter after it is left, one among its digits is no price.
  EXPECT_EQ(studio_piastres(before + "a"), studio_piastres(before));
  EXPECT_EQ(studio_piastres("4a2"), std::nullopt);
}

TEST(MenuStudioPage, ShowsEverySectionOfTheItemAndScreenshots) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      MenuWorld w(mock::Persona::owner, lang);
      MenuView view(w);
      ASSERT_TRUE(view.load(1280, 900, "MenuStudioPage { anchors.fill: parent }"));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      auto* studio = qobject_cast<StudioModel*>(view.find("menuStudioPage")->property("model").value<QObject*>());
      ASSERT_TRUE(studio);
      studio->setItemId(QString::fromStdString(mock::MenuSeedIds::item("latte")));
      view.pump(12);
      ASSERT_EQ(studio->state(), "ready");
      for (const char* section : {"studio-section-item", "studio-section-sizes", "studio-section-steps",
                                  "studio-section-modifiers", "studio-section-options", "studio-section-meal",
                                  "studio-section-preview"}) {
        ASSERT_TRUE(view.find(section)) << section;
        EXPECT_TRUE(view.find(section)->isVisible()) << section;
      }
      EXPECT_FALSE(view.find_prefix("studio-save-bar")) << "no bar while nothing changed";
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/studio-" + tag + ".png"));
      // A changed price shows the bar; the language switch keeps the edit.
      studio->setSizePrice(0, "31");
      view.pump();
      ASSERT_TRUE(view.find_prefix("studio-save-bar"));
      w.container->notifier(localeProvider).set(std::string(lang) == "en" ? "ar" : "en");
      view.pump(6);
      EXPECT_EQ(studio->size_blocks()[0].price, "31");
      EXPECT_EQ(studio->dirtyCount(), 1);
      // Back to the picture's own language for the captures below.
      w.container->notifier(localeProvider).set(lang);
      view.pump(6);
      EXPECT_EQ(studio->size_blocks()[0].price, "31");
      // The changed section says so in words; the others show no pill.
      QQuickItem* sizes_pill = MenuView::find_prefix_in(view.find("studio-section-sizes"), "sectionDirty");
      ASSERT_TRUE(sizes_pill);
      EXPECT_TRUE(sizes_pill->isVisible());
      EXPECT_EQ(sizes_pill->property("label").toString(),
                std::string(lang) == "en" ? QStringLiteral("Unsaved changes") : QStringLiteral("تغييرات غير محفوظة"));
      QQuickItem* item_pill = view.find("studio-section-item")->findChild<QQuickItem*>("sectionDirty");
      ASSERT_TRUE(item_pill);
      EXPECT_FALSE(item_pill->isVisible());
      QQuickItem* hint = view.find("studioGridHint");
      ASSERT_TRUE(hint);
      EXPECT_TRUE(hint->isVisible());
      EXPECT_FALSE(hint->property("text").toString().contains("modeling.")) << "the hint's text, not its key";
      // Further down: the choice groups, options and preview.
      auto* frame = view.find("studioFrame");
      ASSERT_TRUE(frame);
      frame->setProperty("contentY", 1500);
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/studio-lower-" + tag + ".png"));
      // The meal pairing: the demo menu has no combo yet, so a note leads to the combos.
      auto* meal = view.find("studio-section-meal");
      ASSERT_TRUE(meal);
      frame->setProperty("contentY", meal->mapToItem(frame->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y() - 16);
      view.pump();
      auto* note = view.find("mealNote");
      ASSERT_TRUE(note);
      EXPECT_TRUE(note->isVisible());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/studio-meal-" + tag + ".png"));
      // The live preview: the order's rows and what the service made of it.
      auto* preview = view.find("studio-section-preview");
      ASSERT_TRUE(preview);
      frame->setProperty("contentY",
                         preview->mapToItem(frame->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y() - 16);
      view.pump(4);
      ASSERT_TRUE(view.find("preview-price-line"));
      EXPECT_FALSE(view.find("preview-price-line")->property("text").toString().isEmpty());
      ASSERT_TRUE(view.find("previewIncrease"));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/studio-preview-" + tag + ".png"));
      // The recipe grid: the base's lines shaded and tagged beside the item's own.
      auto* grid = view.find("studioRecipeGrid");
      ASSERT_TRUE(grid);
      frame->setProperty("contentY", grid->mapToItem(frame->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y() - 120);
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/studio-grid-" + tag + ".png"));
    }
  }
}

// ---- Recipe bases ----------------------------------------------------------------------------

TEST(MenuBasesPage, ListsTheBasesAndOpensTheEditorWithScreenshots) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      MenuWorld w(mock::Persona::owner, lang);
      MenuView view(w);
      ASSERT_TRUE(view.load(1280, 900, "MenuBasesPage { anchors.fill: parent }"));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump(8);
      const QString espresso = QString::fromStdString(mock::MenuSeedIds::base("espresso"));
      ASSERT_TRUE(view.find("base-row-" + espresso));
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/bases-" + tag + ".png"));
      QMetaObject::invokeMethod(view.find("baseEdit-" + espresso), "clicked");
      view.pump(8);
      auto* editor = view.root->findChild<QObject*>("menuBaseEditor");
      ASSERT_TRUE(editor);
      EXPECT_TRUE(editor->property("opened").toBool());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/base-editor-" + tag + ".png"));
      QMetaObject::invokeMethod(editor, "close");
    }
  }
}

// In a label grid Enter moves down a column and Shift+Enter up; Enter in the
// last row submits the host's form (the field's own submit no longer takes it).
TEST(MenuBasesPage, EnterMovesDownTheGridAndSubmitsFromTheLastRow) {
  MenuWorld w(mock::Persona::owner, "en");
  MenuView view(w);
  ASSERT_TRUE(view.load(1280, 900, "MenuBasesPage { anchors.fill: parent }"));
  view.pump(8);
  const QString espresso = QString::fromStdString(mock::MenuSeedIds::base("espresso"));
  QMetaObject::invokeMethod(view.find("baseEdit-" + espresso), "clicked");
  view.pump(8);
  auto* editor = view.root->findChild<QObject*>("menuBaseEditor");
  ASSERT_TRUE(editor);
  auto* grid = editor->findChild<QQuickItem*>("baseGrid");
  ASSERT_TRUE(grid);
  // Two more rows below the base's own.
  auto* form = editor->property("form").value<QObject*>();
  ASSERT_TRUE(form);
  for (const char* ingredient : {"oat_milk", "vanilla_syrup"}) {
    QMetaObject::invokeMethod(form, "gridAddRow", Q_ARG(QString, QString::fromStdString(mock::MenuSeedIds::ingredient(ingredient))));
  }
  view.pump(4);
  const QVariantList rows = grid->property("grid").toMap().value("rows").toList();
  const QVariantList columns = grid->property("grid").toMap().value("columns").toList();
  ASSERT_GE(rows.size(), 2);
  const QString key = columns.at(0).toMap().value("key").toString();
  const auto field = [&](int row) -> QQuickItem* {
    QQuickItem* cell = MenuView::find_prefix_in(grid, QStringLiteral("cell-%1-").arg(row) + key);
    return cell ? cell->findChild<QQuickItem*>("textField") : nullptr;
  };
  QQuickItem* first = field(0);
  QQuickItem* second = field(1);
  QQuickItem* last = field(static_cast<int>(rows.size()) - 1);
  ASSERT_TRUE(first && second && last);
  QSignalSpy submitted(grid, SIGNAL(submitted()));
  first->forceActiveFocus();
  view.pump(2);
  QTest::keyClick(view.harness.window(), Qt::Key_Return);
  view.pump(2);
  EXPECT_TRUE(second->hasActiveFocus());
  QTest::keyClick(view.harness.window(), Qt::Key_Return, Qt::ShiftModifier);
  view.pump(2);
  EXPECT_TRUE(first->hasActiveFocus());
  EXPECT_EQ(submitted.size(), 0);
  // Shift+Enter on the first row goes nowhere; held down, Enter moves one
  // row, not one per repeat.
  QTest::keyClick(view.harness.window(), Qt::Key_Return, Qt::ShiftModifier);
  view.pump(2);
  EXPECT_TRUE(first->hasActiveFocus());
  for (int i = 0; i < 3; ++i) {
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QCoreApplication::sendEvent(view.harness.window(), &held);
    view.pump(1);
  }
  EXPECT_TRUE(first->hasActiveFocus());
  last->forceActiveFocus();
  view.pump(2);
  // Down on the last row goes nowhere and submits nothing; Enter submits.
  QTest::keyClick(view.harness.window(), Qt::Key_Down);
  view.pump(2);
  EXPECT_TRUE(last->hasActiveFocus());
  EXPECT_EQ(submitted.size(), 0);
  QTest::keyClick(view.harness.window(), Qt::Key_Return);
  view.pump(2);
  EXPECT_EQ(submitted.size(), 1);
  // The name column is never narrower than the longest name: a narrow grid scrolls instead.
  grid->setWidth(260);
  view.pump(2);
  EXPECT_GE(grid->property("nameWidth").toReal(), grid->property("naturalNameWidth").toReal());
  EXPECT_GT(grid->property("naturalNameWidth").toReal(), 40.0);
}

// One who may not edit the bases or the packaging rules still hears each
// record: the page's list reads as a list named as the page is, each row an
// item with its name, whether it is out of use, and its line, in plain words
// (the edit and delete buttons that name the row stand only for an editor).
TEST(MenuModelingPages, OneWhoMayNotEditHearsEachRowWithItsWords) {
  struct Page {
    const char* qml;
    const char* name;
    const char* title;
    const char* rows;
  };
  for (const Page& p :
       {Page{"MenuBasesPage { anchors.fill: parent }", "menuBasesPage", "modeling.bases.title", "base-row-"},
        Page{"MenuPackagingPage { anchors.fill: parent }", "menuPackagingPage", "modeling.packaging.title",
             "rule-row-"}}) {
    for (const char* lang : {"en", "ar"}) {
      SCOPED_TRACE(std::string(p.name) + " " + lang);
      MenuWorld w(mock::Persona::limited, lang);
      MenuView view(w);
      ASSERT_TRUE(view.load(1280, 900, p.qml));
      view.pump(8);
      auto* model = qobject_cast<ModelingPageModel*>(view.find(p.name)->property("model").value<QObject*>());
      ASSERT_TRUE(model);
      ASSERT_EQ(model->state(), "ready");
      ASSERT_FALSE(model->canEdit());
      const QVariantList rows = model->rows();
      ASSERT_GE(rows.size(), 2);
      QQuickItem* first = view.find(p.rows + rows.front().toMap().value("id").toString());
      ASSERT_TRUE(first);
      const auto read = app::testing::read_list(view.find(QString::fromLatin1(p.rows).section(u'-', 0, 0) + "-list"));
      EXPECT_EQ(read.role, QAccessible::List);
      const auto words = w.container->read(wordsProvider);
      EXPECT_EQ(read.name.toStdString(), words->text(p.title, ""));
      ASSERT_EQ(read.rows.size(), rows.size()) << read.rows.join(" | ").toStdString();
      bool inactive = false;
      for (qsizetype i = 0; i < rows.size(); ++i) {
        const QVariantMap row = rows[i].toMap();
        const QString said = read.rows[i];
        EXPECT_TRUE(app::testing::plain_words(said)) << said.toStdString();
        EXPECT_TRUE(said.startsWith(row.value("name").toString())) << said.toStdString();
        // The line under the name, as its words.
        EXPECT_TRUE(said.contains(app::testing::shown_words(row.value("subtitle").toString()))) << said.toStdString();
        if (row.value("inactive").toBool()) {
          inactive = true;
          EXPECT_TRUE(said.contains(QString::fromStdString(words->text("common.inactive", "")))) << said.toStdString();
        }
      }
      if (std::string(p.name) == "menuBasesPage") EXPECT_TRUE(inactive) << "the demo keeps a base out of use";
    }
  }
}

// ---- Packaging rules -------------------------------------------------------------------------

TEST(MenuPackagingPage, ListsTheRulesAndOpensTheEditorWithScreenshots) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      MenuWorld w(mock::Persona::owner, lang);
      MenuView view(w);
      ASSERT_TRUE(view.load(1280, 900, "MenuPackagingPage { anchors.fill: parent }"));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump(8);
      auto* page = qobject_cast<PackagingPageModel*>(view.find("menuPackagingPage")->property("model").value<QObject*>());
      ASSERT_TRUE(page);
      ASSERT_EQ(page->state(), "ready");
      const QString first = page->rows().front().toMap().value("id").toString();
      ASSERT_TRUE(view.find("rule-row-" + first));
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/packaging-" + tag + ".png"));
      QMetaObject::invokeMethod(view.find("ruleEdit-" + first), "clicked");
      view.pump(8);
      auto* editor = view.root->findChild<QObject*>("menuRuleEditor");
      ASSERT_TRUE(editor);
      EXPECT_TRUE(editor->property("opened").toBool());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/rule-editor-" + tag + ".png"));
      QMetaObject::invokeMethod(editor, "close");
    }
  }
}

// In Arabic the page title stands at the start (right) edge, and a rule whose
// match is a Latin name still reads right to left, its arrow pointing from
// the match to the lines.
TEST(MenuPackagingPage, ArabicTitleAtTheStartAndSummariesRunRightToLeft) {
  MenuWorld w(mock::Persona::owner, "ar");
  MenuView view(w);
  ASSERT_TRUE(view.load(1280, 900, "MenuPackagingPage { anchors.fill: parent }"));
  view.pump(8);
  QQuickItem* title = nullptr;
  QList<QQuickItem*> texts;
  std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
    texts.push_back(item);
    for (const auto children = item->childItems(); QQuickItem* child : children) walk(child);
  };
  walk(view.root);
  for (QQuickItem* t : texts) {
    if (t->property("text").toString() == QStringLiteral("قواعد التغليف")) title = t;
  }
  ASSERT_TRUE(title);
  const QRectF box = title->mapRectToScene(QRectF(0, 0, title->width(), title->height()));
  EXPECT_GT(box.right(), 1280 - 32 - 2) << "the title's box reaches the right margin (the page's 32 from 1024)";
  bool summary = false;
  for (QQuickItem* t : texts) {
    const QString text = t->property("text").toString();
    if (!text.contains(QStringLiteral(" \u2190 "))) continue;
    summary = true;
    EXPECT_TRUE(text.startsWith(QChar(0x200F))) << text.toStdString();
  }
  EXPECT_TRUE(summary);
}

// The where-used count of a group opens its usage dialog with every item.
TEST(MenuGroupsPage, TheUsageDialogListsTheItemsWithScreenshots) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      MenuWorld w(mock::Persona::owner, lang);
      MenuView view(w);
      ASSERT_TRUE(view.load(1280, 900, "MenuGroupsPage { anchors.fill: parent }"));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump(8);
      const QString extras = QString::fromStdString(mock::MenuSeedIds::group("extras"));
      QQuickItem* link = view.find("groupUsage-" + extras);
      ASSERT_TRUE(link);
      // The link opens once the group's where-used count is known.
      EXPECT_NE(link->property("text").toString(), QStringLiteral("…"));
      EXPECT_TRUE(link->isEnabled());
      QMetaObject::invokeMethod(link, "clicked");
      view.pump(10);
      auto* dialog = view.root->findChild<QObject*>("menuGroupUsage");
      ASSERT_TRUE(dialog);
      EXPECT_TRUE(dialog->property("opened").toBool());
      auto* usage = qobject_cast<GroupUsageModel*>(dialog->property("form").value<QObject*>());
      ASSERT_TRUE(usage);
      EXPECT_EQ(usage->state(), "ready");
      EXPECT_GT(usage->rows().size(), 10);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/group-usage-" + tag + ".png"));
      QMetaObject::invokeMethod(dialog, "close");
    }
  }
}

}  // namespace
}  // namespace palvo::app::menu
