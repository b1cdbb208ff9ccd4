// The menu end to end, offscreen: the real boot and corelink against the local
// demo service on a free port, the shell's QML over the booted container,
// driven through the controls' objectNames. Sign in, open the menu, search,
// create an item with a picture, change its price and availability in one
// branch, reorder the categories, export the menu workbook and read it back
// with the workbook reader. Only the operating system's file dialogs are
// stood in for: the save panel answers a path in a temporary folder.

#include "groups/group_editor_model.h"
#include "groups/groups_page_model.h"
#include "items/categories_tab_model.h"
#include "items/item_dialog_model.h"
#include "items/items_tab_model.h"
#include "pricing/pricing_page_model.h"
#include "studio/studio_model.h"
#include "palvo/app/bridge/adapters.h"
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/format/zone.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/mock_db.h"
#include "palvo/app/platform.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/scope.h"

#include "running_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <algorithm>

namespace palvo::app {
namespace {

using shell::ShellModel;
using Json = palvo::json::Value;

constexpr const char* kOwner = "mona@nile-roasters.example";

struct Running : testing::ExportingApp {
  QQuickItem* find(const QString& name) const { return control(name); }
};

// The rows of a demo table, copied under the service's lock.
std::vector<Json> rows_of(mock::DemoService& service, const std::string& table) {
  return service.with_server([&](mock::MockServer& s) {
    const auto& view = s.db().table(table).view();
    return std::vector<Json>(view.begin(), view.end());
  });
}

std::optional<Json> row_where(mock::DemoService& service, const std::string& table,
                              const std::function<bool(const Json&)>& match) {
  for (const auto& row : rows_of(service, table)) {
    if (match(row)) return row;
  }
  return std::nullopt;
}

std::vector<QString> shown_names(RecordListModel* rows) {
  std::vector<QString> out;
  for (int i = 0; i < rows->count(); ++i) out.push_back(rows->get(i).value("shownName").toString());
  return out;
}

// The cells of a sheet as text, row by row.
std::vector<std::vector<std::string>> cells(const SheetData& sheet) {
  std::vector<std::vector<std::string>> out;
  for (const auto& row : sheet.rows) {
    std::vector<std::string> texts;
    for (const auto& cell : row) texts.push_back(cell.is_string() ? cell.text() : palvo::json::write(cell));
    out.push_back(std::move(texts));
  }
  return out;
}

TEST(MenuEndToEnd, FromSignInToTheExportedWorkbook) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  options.now = from_unix_ms(SystemClock().now_ms());
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());

  Running app;
  ASSERT_TRUE(app.boot(service.base_url()));
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
  app.sign_in(kOwner, service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.find("homePage") != nullptr; })) << app.shell()->location().toStdString();

  // Open the menu from the sidebar (its rows come with the permissions): the
  // Menu entry unfolds, Items opens the page the menu area registered.
  ASSERT_TRUE(app.wait([&] { return app.find("nav-/menu") != nullptr; }));
  app.click("nav-/menu");
  ASSERT_TRUE(app.wait([&] { return app.find("nav-/menu/items") && app.find("nav-/menu/items")->isVisible(); }));
  app.click("nav-/menu/items");
  ASSERT_TRUE(app.wait([&] { return app.find("menuItemsPage") != nullptr; })) << app.shell()->location().toStdString();
  EXPECT_EQ(app.shell()->path(), "/menu/items");
  QQuickItem* page = app.find("menuItemsPage");
  auto* items = page->findChild<menu::ItemsTabModel*>();
  auto* categories = page->findChild<menu::CategoriesTabModel*>();
  ASSERT_TRUE(items && categories);
  ASSERT_TRUE(app.wait([&] { return items->status() == ViewModel::Status::Ready && items->total() > 0; }));
  const QString latte = QString::fromStdString(mock::MenuSeedIds::item("latte"));
  const int all_items = items->total();

  // Search: only matching items stay, and the card of the latte shows.
  QMetaObject::invokeMethod(app.find("itemsSearch"), "searched", Q_ARG(QString, QStringLiteral("latte")));
  ASSERT_TRUE(app.wait([&] { return items->status() == ViewModel::Status::Ready && items->total() < all_items; }));
  ASSERT_GT(items->rows()->count(), 0);
  for (const auto& name : shown_names(items->rows()))
    EXPECT_TRUE(name.contains("latte", Qt::CaseInsensitive)) << name.toStdString();
  ASSERT_TRUE(app.wait([&] { return app.find("item-card-" + latte) != nullptr; }));
  QMetaObject::invokeMethod(app.find("itemsSearch"), "searched", Q_ARG(QString, QString()));
  ASSERT_TRUE(app.wait([&] { return items->status() == ViewModel::Status::Ready && items->total() == all_items; }));

  // A new item with a picture, through the dialog's fields.
  const QString picture = QString::fromStdString((app.dir.path() / "rose.png").string());
  QImage image(48, 48, QImage::Format_RGB32);
  image.fill(Qt::darkMagenta);
  ASSERT_TRUE(image.save(picture, "PNG"));
  const std::string category_id = mock::MenuSeedIds::category("hot");
  app.click("menuNewItem");
  ASSERT_TRUE(app.wait([&] { return app.find("itemName") != nullptr && app.find("itemName")->isVisible(); }));
  auto* dialog = app.root->findChild<QObject*>("menuItemDialog");
  ASSERT_TRUE(dialog);
  auto* form = dialog->findChild<menu::ItemDialogModel*>();
  ASSERT_TRUE(form);
  QMetaObject::invokeMethod(app.find("itemName"), "edited", Q_ARG(QString, QStringLiteral("Rose Latte")));
  QMetaObject::invokeMethod(app.find("itemNameAr"), "edited", Q_ARG(QString, QStringLiteral("لاتيه الورد")));
  QMetaObject::invokeMethod(app.find("itemCategory"), "changed",
                            Q_ARG(QVariant, QVariant(QString::fromStdString(category_id))));
  const int size_key = form->sizes().front().toMap().value("key").toInt();
  QMetaObject::invokeMethod(app.find(QStringLiteral("sizePrice-%1").arg(size_key)), "edited",
                            Q_ARG(QString, QStringLiteral("42.50")));
  // The dialog's picture: chosen through its image field and the platform's open panel.
  app.save_panel.open_answer = picture;
  QMetaObject::invokeMethod(app.find("chooseImage"), "activated");
  ASSERT_TRUE(app.wait([&] { return form->imageName() == QStringLiteral("rose.png"); }))
      << form->imageError().toStdString();
  app.click("itemSave");
  ASSERT_TRUE(app.wait([&] { return !form->saving() && !dialog->property("visible").toBool(); }))
      << form->nameError().toStdString() << form->categoryError().toStdString() << form->sizesError().toStdString();
  const auto made = row_where(service, "menu_items", [](const Json& r) {
    const Json* deleted = r.find("deleted_at");
    return mock::text_of(r, "name") == "Rose Latte" && (!deleted || deleted->is_null());
  });
  ASSERT_TRUE(made);
  const std::string item_id = mock::text_of(*made, "id").value_or("");
  EXPECT_EQ(mock::text_of(*made, "category_id"), category_id);
  EXPECT_EQ(mock::int_of(*made, "base_price"), 4250);
  // One item, however many steps its creation took; its picture went up.
  const auto all_rows = rows_of(service, "menu_items");
  EXPECT_EQ(std::count_if(all_rows.begin(), all_rows.end(),
                          [](const Json& r) { return mock::text_of(r, "name") == "Rose Latte"; }),
            1);
  EXPECT_TRUE(row_where(service, "asset_jobs", [&](const Json& r) { return mock::text_of(r, "item_id") == item_id; }));
  QMetaObject::invokeMethod(app.find("itemsSearch"), "searched", Q_ARG(QString, QStringLiteral("rose")));
  ASSERT_TRUE(app.wait([&] { return app.find("item-card-" + QString::fromStdString(item_id)) != nullptr; }));

  // One branch in scope: the card gains the branch's switch. The branch's own
  // price is set first; turning the item off there keeps that price.
  ASSERT_TRUE(app.wait([&] { return !app.shell()->branches().isEmpty(); }));
  const QString branch = app.shell()->branches().front().toMap().value("id").toString();
  app.shell()->setBranch(branch);
  ASSERT_TRUE(app.wait([&] { return items->showsBranchSwitch() && items->status() == ViewModel::Status::Ready; }));
  const auto size =
      row_where(service, "item_sizes", [&](const Json& r) { return mock::text_of(r, "menu_item_id") == item_id; });
  ASSERT_TRUE(size);
  const std::string size_id = mock::text_of(*size, "id").value_or("");
  api::PriceOverrideRequest price{.branch_id = branch.toStdString(),
                                  .price = 4700,
                                  .scope = "branch",
                                  .target_id = size_id,
                                  .target_type = "menu_item_size"};
  bool priced = false;
  app.container->read(apiProvider)
      ->menu()
      .put_price_override(price)
      .on_complete([&](const Future<api::PriceOverrideOut>& f) { priced = !f.has_error(); });
  ASSERT_TRUE(app.wait([&] { return priced; }));
  const QString switch_name = "branch-switch-" + QString::fromStdString(item_id);
  ASSERT_TRUE(app.wait([&] { return app.find(switch_name) && app.find(switch_name)->isVisible(); }));
  EXPECT_TRUE(app.find(switch_name)->property("value").toBool());
  QMetaObject::invokeMethod(app.find(switch_name), "activated");
  ASSERT_TRUE(app.wait([&] { return app.find(switch_name) && !app.find(switch_name)->property("value").toBool(); }));
  const auto branch_row_now = [&] {
    return row_where(service, "menu_price_overrides", [&](const Json& r) {
      return mock::text_of(r, "target_id") == size_id && mock::text_of(r, "branch_id") == branch.toStdString();
    });
  };
  ASSERT_TRUE(app.wait([&] {
    const auto row = branch_row_now();
    return row && row->find("is_available") && !row->find("is_available")->as_bool();
  }));
  const auto branch_row = branch_row_now();
  ASSERT_TRUE(branch_row);
  EXPECT_EQ(mock::int_of(*branch_row, "price"), 4700);
  ASSERT_TRUE(branch_row->find("is_available"));
  EXPECT_FALSE(branch_row->find("is_available")->as_bool());
  // Other branches are untouched.
  EXPECT_FALSE(row_where(service, "menu_price_overrides", [&](const Json& r) {
    return mock::text_of(r, "target_id") == size_id && mock::text_of(r, "branch_id") != branch.toStdString();
  }));

  // The categories, reordered: the first moves down one place.
  QMetaObject::invokeMethod(app.find("menuTabs"), "select", Q_ARG(QVariant, QVariant(QStringLiteral("categories"))));
  ASSERT_TRUE(
      app.wait([&] { return categories->status() == ViewModel::Status::Ready && categories->rows()->count() > 1; }));
  const QString first = categories->rows()->get(0).value("id").toString();
  const QString second = categories->rows()->get(1).value("id").toString();
  app.click("categoriesReorder");
  ASSERT_TRUE(app.wait([&] { return app.find("moveDown-" + first) && app.find("moveDown-" + first)->isVisible(); }));
  app.click("moveDown-" + first);
  ASSERT_TRUE(app.wait([&] {
    return !categories->committing() && categories->rows()->get(0).value("id").toString() == second &&
           categories->rows()->get(1).value("id").toString() == first;
  }));
  const auto order_of = [&](const QString& id) {
    const auto row =
        row_where(service, "categories", [&](const Json& r) { return mock::text_of(r, "id") == id.toStdString(); });
    return row ? mock::int_of(*row, "display_order") : -1;
  };
  ASSERT_TRUE(app.wait([&] { return order_of(second) < order_of(first); }));
  app.click("categoriesReorderDone");

  // The export: the workbook is saved where the save panel said, and reads back.
  QMetaObject::invokeMethod(app.find("menuTabs"), "select", Q_ARG(QVariant, QVariant(QStringLiteral("items"))));
  QMetaObject::invokeMethod(app.find("itemsSearch"), "searched", Q_ARG(QString, QString()));
  ASSERT_TRUE(app.wait([&] { return items->status() == ViewModel::Status::Ready && items->total() == all_items + 1; }));
  // The items tab has read the categories again in their new order.
  ASSERT_TRUE(app.wait([&] {
    const auto shown = items->categoryOptions();
    return shown.size() > 1 && shown[0].toMap().value("value").toString() == second;
  }));
  app.click("menuExport");
  ASSERT_TRUE(app.wait([&] { return !app.save_panel.saved.empty() && !items->exporting(); }));
  ASSERT_EQ(app.save_panel.saved.size(), 1u);
  QFile saved(app.save_panel.saved.front());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << app.save_panel.saved.front().toStdString();
  const QByteArray workbook = saved.readAll();
  EXPECT_TRUE(workbook.startsWith("PK"));
  // The demo business has no logo the export can fetch: the product's own
  // lockup, shipped with the program, stands in the title band (an entry
  // name of a zip archive is stored as plain text).
  EXPECT_TRUE(workbook.contains("xl/media/image1.png")) << "the workbook carries no logo";
  std::vector<SheetData> sheets;
  bool read = false;
  app.container->read(exportGatewayProvider)
      ->read_xlsx(workbook)
      .on_complete([&](const Future<std::vector<SheetData>>& f) {
        ASSERT_FALSE(f.has_error());
        sheets = f.get();
        read = true;
      });
  ASSERT_TRUE(app.wait([&] { return read; }));
  ASSERT_EQ(sheets.size(), 3u);
  EXPECT_EQ(sheets[0].name, "Items");
  EXPECT_EQ(sheets[1].name, "Categories");
  EXPECT_EQ(sheets[2].name, "Add-ons");
  // Every item is a row of the first sheet, the new one with its category and price.
  const auto item_rows = cells(sheets[0]);
  const auto rose = std::find_if(item_rows.begin(), item_rows.end(),
                                 [](const auto& r) { return !r.empty() && r[0] == "Rose Latte"; });
  ASSERT_NE(rose, item_rows.end());
  ASSERT_GE(rose->size(), 4u);
  EXPECT_EQ((*rose)[2], "42.5");
  EXPECT_EQ((*rose)[3], "Active");
  const auto named = std::count_if(item_rows.begin(), item_rows.end(), [&](const auto& r) {
    return !r.empty() && std::find_if(r.begin(), r.end(),
                                      [](const std::string& c) { return c == "Active" || c == "Inactive"; }) != r.end();
  });
  EXPECT_EQ(named, all_items + 1);
  // The categories sheet lists them in their new order.
  std::vector<std::string> category_names;
  for (const auto& r : cells(sheets[1])) {
    if (r.size() >= 2 && (r[1] == "Active" || r[1] == "Inactive")) category_names.push_back(r[0]);
  }
  ASSERT_GE(category_names.size(), 2u);
  EXPECT_EQ(QString::fromStdString(category_names[0]), categories->rows()->get(0).value("shownName").toString());
  EXPECT_EQ(QString::fromStdString(category_names[1]), categories->rows()->get(1).value("shownName").toString());
  QDir().mkpath(QStringLiteral(PALVO_MENU_SHOTS));
  EXPECT_TRUE(app.harness.save_png(QStringLiteral(PALVO_MENU_SHOTS "/e2e-items-after-export.png")));
}

// A choice group made in the editor with two options and lines per size, then a
// price for one sales channel set in the matrix; both read back after a reload.
TEST(MenuEndToEnd, AChoiceGroupAndAChannelPriceAreKept) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  options.now = from_unix_ms(SystemClock().now_ms());
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());

  Running app;
  ASSERT_TRUE(app.boot(service.base_url()));
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
  app.sign_in(kOwner, service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.find("homePage") != nullptr; })) << app.shell()->location().toStdString();

  app.shell()->navigate("/menu/groups");
  ASSERT_TRUE(app.wait([&] { return app.find("menuGroupsPage") != nullptr; })) << app.shell()->location().toStdString();
  auto* page = app.find("menuGroupsPage")->findChild<menu::GroupsPageModel*>();
  ASSERT_TRUE(page);
  ASSERT_TRUE(app.wait([&] { return page->status() == ViewModel::Status::Ready && !page->empty(); }));
  ASSERT_TRUE(app.wait([&] { return app.find("newGroup") && app.find("newGroup")->isVisible(); }));
  app.click("newGroup");
  QObject* editor = nullptr;
  ASSERT_TRUE(app.wait([&] {
    editor = app.find("menuGroupsPage")->findChild<QObject*>("menuGroupEditor");
    return editor != nullptr;
  }));
  auto* form = qobject_cast<menu::GroupEditorModel*>(editor->property("form").value<QObject*>());
  ASSERT_TRUE(form);
  ASSERT_TRUE(app.wait([&] { return form->ready() && !form->ingredientOptions().isEmpty(); }));
  const QString ingredient = form->ingredientOptions().front().toMap().value("value").toString();
  form->setName("Syrups");
  form->setNameAr("شراب");
  form->setPick("upTo");
  form->setUpTo("2");
  form->addOption();
  form->setOptionField(0, "name", "Vanilla");
  // A typed character keeps the card's fields (and so the one being typed in).
  QPointer<QQuickItem> name_field;
  ASSERT_TRUE(app.wait([&] { return (name_field = app.control("optionName-0")) != nullptr; }));
  form->setOptionField(0, "price", "7.5");
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(name_field && app.control("optionName-0") == name_field.data());
  form->setPerSize(0, true);
  form->gridAddLabel(0, "Large");
  form->gridAddRow(0, ingredient);
  form->gridSetCell(0, "*", ingredient, "10");
  form->gridSetCell(0, "L:Large", ingredient, "15");
  form->addOption();
  form->setOptionField(1, "name", "Hazelnut");
  form->setOptionField(1, "price", "8");
  QMetaObject::invokeMethod(form, "save");
  const auto group_row = [&] {
    return row_where(service, "modifier_groups", [](const Json& r) { return mock::text_of(r, "name") == "Syrups"; });
  };
  // The option named Vanilla, once the save wrote its recipe.
  const auto vanilla_of = [&]() -> std::optional<Json> {
    const auto g = group_row();
    if (!g || !g->find("options")) return std::nullopt;
    for (const auto& o : g->find("options")->items()) {
      if (mock::text_of(o, "name") == "Vanilla" && o.find("recipe") && o.find("recipe")->items().size() == 2) return o;
    }
    return std::nullopt;
  };
  ASSERT_TRUE(app.wait([&] { return vanilla_of().has_value() && group_row()->find("options")->items().size() == 2; }));
  const Json group = *group_row();
  const Json vanilla = *vanilla_of();
  EXPECT_EQ(mock::int_of(vanilla, "price"), 750);
  ASSERT_TRUE(vanilla.find("recipe"));
  std::vector<std::string> labels;
  for (const auto& line : vanilla.find("recipe")->items()) {
    labels.push_back(line.find("size_label") && line.find("size_label")->is_string() ? line.find("size_label")->text() : "*");
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"*", "Large"}));

  // After a reload the editor reads the group back as saved.
  const QString group_id = QString::fromStdString(mock::text_of(group, "id").value_or(""));
  ASSERT_TRUE(app.wait([&] { return app.find("group-row-" + group_id) != nullptr; }));
  QMetaObject::invokeMethod(app.find("menuGroupsPage"), "openEditor", Q_ARG(QVariant, group_id));
  ASSERT_TRUE(app.wait([&] { return form->ready() && form->name() == "Syrups"; }));
  ASSERT_EQ(form->options().size(), 2);
  EXPECT_TRUE(form->options().front().toMap().value("labelled").toBool());
  QMetaObject::invokeMethod(editor, "close");

  // The item studio: the group is attached to the latte and its first size
  // takes more milk; once saved, the preview's cost moves with it.
  const QString latte_id = QString::fromStdString(mock::MenuSeedIds::item("latte"));
  app.shell()->navigate("/menu/items/" + latte_id);
  ASSERT_TRUE(app.wait([&] { return app.find("menuStudioPage") != nullptr; })) << app.shell()->location().toStdString();
  auto* studio = qobject_cast<menu::StudioModel*>(app.find("menuStudioPage")->property("model").value<QObject*>());
  ASSERT_TRUE(studio);
  ASSERT_TRUE(app.wait([&] { return studio->state() == "ready" && studio->preview().contains("cost"); }));
  ASSERT_TRUE(app.wait([&] {
    for (const auto& g : studio->attachableGroups()) {
      if (g.toMap().value("value") == group_id) return true;
    }
    return false;
  }));
  const qlonglong cost_before = studio->preview().value("cost").toLongLong();
  studio->attachGroup(group_id);
  const auto& first = studio->size_blocks().front();
  std::string milk;
  for (const auto& l : first.block.lines) {
    if (l.source == menu::LineSource::own) milk = l.key;
  }
  ASSERT_FALSE(milk.empty());
  studio->gridSetCell(QString::fromStdString(first.block.key), QString::fromStdString(milk), "400");
  EXPECT_EQ(studio->dirtyCount(), 2);
  studio->save();
  ASSERT_TRUE(app.wait([&] { return studio->dirtyCount() == 0 && !studio->saving(); }));
  ASSERT_TRUE(app.wait([&] { return studio->preview().value("cost").toLongLong() > cost_before; }))
      << cost_before << " " << studio->preview().value("cost").toLongLong();
  // Read again from the service: the group and the recipe are kept.
  app.shell()->navigate("/menu/items");
  ASSERT_TRUE(app.wait([&] { return app.find("menuItemsPage") != nullptr; }));
  app.shell()->navigate("/menu/items/" + latte_id);
  ASSERT_TRUE(app.wait([&] { return app.find("menuStudioPage") != nullptr; }));
  studio = qobject_cast<menu::StudioModel*>(app.find("menuStudioPage")->property("model").value<QObject*>());
  ASSERT_TRUE(studio);
  ASSERT_TRUE(app.wait([&] { return studio->state() == "ready"; }));
  bool attached = false;
  for (const auto& a : studio->attach_drafts()) attached = attached || a.group_id == group_id.toStdString();
  EXPECT_TRUE(attached);
  std::string kept;
  for (const auto& l : studio->size_blocks().front().block.lines) {
    if (l.key == milk && l.source == menu::LineSource::own) kept = l.quantity;
  }
  EXPECT_EQ(kept, "400");

  // The price matrix: the latte's first size gets its own price outside, in one branch.
  ASSERT_TRUE(app.wait([&] { return !app.shell()->branches().isEmpty(); }));
  const QString branch = app.shell()->branches().front().toMap().value("id").toString();
  app.shell()->setBranch(branch);
  app.shell()->navigate("/menu/pricing");
  ASSERT_TRUE(app.wait([&] { return app.find("menuPricingPage") != nullptr; })) << app.shell()->location().toStdString();
  auto* pricing = qobject_cast<menu::PricingPageModel*>(app.find("menuPricingPage")->property("model").value<QObject*>());
  ASSERT_TRUE(pricing);
  const QString latte = QString::fromStdString(mock::MenuSeedIds::item("latte"));
  pricing->setSearch(QStringLiteral("latte"));
  const auto has_row = [&](const QString& id) {
    for (const auto& r : pricing->rows()) {
      if (r.toMap().value("id") == id) return true;
    }
    return false;
  };
  ASSERT_TRUE(app.wait([&] { return has_row(latte); }));
  pricing->toggle(latte);
  QString key;
  ASSERT_TRUE(app.wait([&] {
    for (const auto& r : pricing->rows()) {
      const auto row = r.toMap();
      if (row.value("kind") == "size") {
        key = row.value("cells").toList().at(2).toMap().value("key").toString();  // "outside"
        return true;
      }
    }
    return false;
  }));
  ASSERT_TRUE(key.endsWith("|channel:outside")) << key.toStdString();
  pricing->setPrice(key, "33.25");
  pricing->save();
  const std::string size_id = key.section('|', 0, 0).toStdString();
  ASSERT_TRUE(app.wait([&] {
    return row_where(service, "menu_price_overrides", [&](const Json& r) {
             return mock::text_of(r, "target_id") == size_id && mock::text_of(r, "channel") == "outside" &&
                    mock::int_of(r, "price") == 3325;
           }).has_value();
  }));
  ASSERT_TRUE(app.wait([&] { return pricing->dirtyCount() == 0; }));
  // Read again from the service: the cell holds the saved price.
  app.shell()->navigate("/menu/items");
  ASSERT_TRUE(app.wait([&] { return app.find("menuItemsPage") != nullptr; }));
  app.shell()->navigate("/menu/pricing");
  ASSERT_TRUE(app.wait([&] { return app.find("menuPricingPage") != nullptr; }));
  pricing = qobject_cast<menu::PricingPageModel*>(app.find("menuPricingPage")->property("model").value<QObject*>());
  ASSERT_TRUE(pricing);
  pricing->setSearch(QStringLiteral("latte"));
  ASSERT_TRUE(app.wait([&] { return has_row(latte); }));
  pricing->toggle(latte);
  ASSERT_TRUE(app.wait([&] {
    for (const auto& r : pricing->rows()) {
      for (const auto& c : r.toMap().value("cells").toList()) {
        if (c.toMap().value("key") == key) return c.toMap().value("price").toString() == "33.25";
      }
    }
    return false;
  }));
}

}  // namespace
}  // namespace palvo::app
