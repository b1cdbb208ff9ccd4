// The kitchen stations page over the settings demo: the printer rules, the
// station dialog's checks and what it stores, the routing mode, deleting a
// station, and screenshots in both themes and languages.
#include "kitchen/kitchen_models.h"

#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "settings_harness.h"

#include <gtest/gtest.h>

namespace palvo::app::settings {
namespace {

using namespace testing;
using mock::Row;

TEST(KitchenRules, WhatThePrinterFieldsSend) {
  const struct {
    const char* what;
    const char* brand;
    const char* address;
    const char* port;
    bool has_brand;
    std::optional<std::string> sent_address;
    std::optional<int64_t> sent_port;
    const char* error;
  } cases[] = {
      {"no printer clears all three", "none", "10.0.0.9", "9100", false, std::nullopt, std::nullopt, ""},
      {"the address without its spaces", "star", "  192.168.1.50 ", "9100", true, "192.168.1.50", 9100, ""},
      {"empty address and port", "epson", "   ", "", true, std::nullopt, std::nullopt, ""},
      {"the highest port", "star", "", "65535", true, std::nullopt, 65535, ""},
      {"port zero", "star", "", "0", true, std::nullopt, std::nullopt, "branches.portRange"},
      {"a port too high", "star", "", "65536", true, std::nullopt, std::nullopt, "branches.portRange"},
      {"a brand the list does not know", "citizen", "", "9100", true, std::nullopt, 9100, ""},
      // The printer is reached at whatever address it has: a host name too.
      {"a host name", "star", "kitchen-printer.local", "9100", true, "kitchen-printer.local", 9100, ""},
      {"three numbers", "star", "999.1.1", "9100", true, "999.1.1", 9100, ""},
      {"the highest address", "star", "255.255.255.255", "9100", true, "255.255.255.255", 9100, ""},
  };
  for (const auto& c : cases) {
    const auto p = station_printer(c.brand, c.address, c.port);
    EXPECT_EQ(p.brand.has_value(), c.has_brand) << c.what;
    if (p.brand) {
      EXPECT_EQ(p.brand->wire(), c.brand) << c.what;
    }
    EXPECT_EQ(p.address, c.sent_address) << c.what;
    EXPECT_EQ(p.port, c.sent_port) << c.what;
    EXPECT_EQ(p.port_error, c.error) << c.what;
  }
}

struct KitchenPage {
  SettingsWorld w;
  SettingsView view{w};
  KitchenStationsPageModel* page = nullptr;
  StationDialogModel* form = nullptr;
  const std::string branch = mock::SeedIds::cafe_branches()[3];

  explicit KitchenPage(const std::string& lang = "en", bool with_branch = true) : w(lang) {
    if (with_branch) w.container->notifier(scopeProvider).set_branch(branch);
    EXPECT_TRUE(view.open("KitchenStationsPage", "/settings/kitchen-stations", 1280, 1000));
    view.pump();
    page = view.model<KitchenStationsPageModel>();
    form = view.root ? view.root->findChild<StationDialogModel*>() : nullptr;
  }
  const Row* stored(const std::string& name) {
    return w.db->table("kitchen_stations").first_where([&](const Row& r) {
      return mock::text_of(r, "name") == name && mock::is_none(mock::member(r, "deleted_at"));
    });
  }
};

TEST(KitchenStationsPage, TheDialogChecksAndStores) {
  KitchenPage k;
  ASSERT_TRUE(k.page && k.form);
  EXPECT_EQ(k.page->total(), 3);
  EXPECT_EQ(k.page->effective(), "kds");
  EXPECT_EQ(k.page->mode(), "auto");

  // A name of spaces and a port out of range are refused before anything is
  // sent; the address is taken as the printer is reached, a host name too.
  k.form->start({});
  k.form->setName("   ");
  k.form->setBrand("star");
  k.form->setAddress("  kitchen-printer.local ");
  k.form->setPort("70000");
  k.form->save();
  k.view.pump();
  EXPECT_EQ(k.form->errorKey("name"), "common.requiredField");
  EXPECT_EQ(k.form->errorKey("port"), "branches.portRange");
  EXPECT_TRUE(k.form->errorKey("address").isEmpty());
  EXPECT_EQ(k.w.db->table("kitchen_stations").length(), 5u);
  int plan_reads = 0;
  const auto plan = k.w.container->listen(realtimeEpochProvider, std::string("/branch-plan"), [&](const int&) { ++plan_reads; });
  plan_reads = 0;
  k.form->setName(" Grill ");
  k.form->setPort("9101");
  EXPECT_TRUE(k.form->errorKey("port").isEmpty());
  k.form->save();
  k.view.pump();
  const Row* grill = k.stored("Grill");
  ASSERT_TRUE(grill);
  // The station is a section of the branch's plan: Branch setup reads it again.
  EXPECT_GT(plan_reads, 0);
  EXPECT_EQ(mock::text_of(*grill, "printer_ip"), "kitchen-printer.local");
  EXPECT_EQ(mock::int_of(*grill, "printer_port"), 9101);
  EXPECT_EQ(k.page->total(), 4);

  // Editing: "none" clears the printer although the fields still hold text.
  const QString id = QString::fromStdString(mock::text_of(*grill, "id").value_or(""));
  k.form->start(k.page->station(id));
  EXPECT_EQ(k.form->port(), "9101");
  k.form->setBrand("none");
  k.form->save();
  k.view.pump();
  grill = k.stored("Grill");
  ASSERT_TRUE(grill);
  EXPECT_TRUE(mock::is_none(mock::member(*grill, "printer_brand")));
  EXPECT_TRUE(mock::is_none(mock::member(*grill, "printer_ip")));
  EXPECT_TRUE(mock::is_none(mock::member(*grill, "printer_port")));

  // Deleting it.
  k.page->remove(id);
  k.view.pump();
  EXPECT_EQ(k.stored("Grill"), nullptr);
  EXPECT_EQ(k.page->total(), 3);
}

TEST(KitchenStationsPage, RoutingModeAndNoBranch) {
  {
    KitchenPage k;
    ASSERT_TRUE(k.page);
    k.page->setMode("off");
    k.view.pump();
    EXPECT_EQ(k.page->mode(), "off");
    EXPECT_EQ(k.page->effective(), "off");
    // "auto" stores no mode: the service decides again.
    k.page->setMode("auto");
    k.view.pump();
    EXPECT_EQ(k.page->mode(), "auto");
    EXPECT_EQ(k.page->effective(), "kds");
  }
  {
    KitchenPage k("en", false);
    ASSERT_TRUE(k.page);
    EXPECT_FALSE(k.page->hasBranch());
    EXPECT_TRUE(k.view.find("kitchenPickBranch")->isVisible());
  }
  {
    // Someone who may not set up the kitchen is refused by the service, in words: nothing changes.
    SettingsWorld w("en", "waiter");
    w.server->persona = mock::Persona::limited;
    const std::string branch = mock::SeedIds::cafe_branches()[0];
    w.container->notifier(scopeProvider).set_branch(branch);
    SettingsView view(w);
    ASSERT_TRUE(view.open("KitchenStationsPage", "/settings/kitchen-stations"));
    view.pump();
    auto* page = view.model<KitchenStationsPageModel>();
    ASSERT_TRUE(page);
    const size_t errors = w.notices->errors();
    // No branch stays in scope for the waiter (the page asks for one): there is no mode bar to press.
    page->setMode("off");
    page->remove(QString::fromStdString(mock::KitchenSeed::station_id(mock::seed_branches()[0].key, "bar")));
    view.pump();
    EXPECT_EQ(w.notices->errors(), errors + 1) << "the refused delete is said";
    EXPECT_EQ(mock::kitchen_effective_mode(*w.db, branch), "both");
    EXPECT_NE(w.db->table("kitchen_stations").first_where([](const Row& r) { return mock::is_none(mock::member(r, "deleted_at")) &&
                                                                                     mock::text_of(r, "name") == "Bar"; }),
              nullptr);
  }
}

// A routing mode that could not be read is not offered as "auto" (whose
// choice would have stored a mode over the one the branch has): the bar says
// it could not be read, with its retry, and offers the mode once it is read.
TEST(KitchenStationsPage, ARoutingModeNotReadIsNotOfferedToBeChanged) {
  const std::string branch = mock::SeedIds::cafe_branches()[3];
  for (const bool dark : {false, true}) {
    for (const std::string lang : {"en", "ar"}) {
      SettingsWorld w(lang);
      w.server->fail_reads({"/kitchen/routing-mode"});
      w.container->notifier(scopeProvider).set_branch(branch);
      SettingsView view(w);
      ASSERT_TRUE(view.open("KitchenStationsPage", "/settings/kitchen-stations", 1280, 1000));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      // Its automatic retry a second later fails too.
      w.clock.advance(2000);
      view.pump();
      auto* page = view.model<KitchenStationsPageModel>();
      ASSERT_TRUE(page);
      const std::string tag = (dark ? "dark-" : "light-") + lang;
      QQuickItem* select = view.find("kitchenModeSelect");
      ASSERT_TRUE(select);
      EXPECT_FALSE(select->isVisible()) << tag << ": offered as " << page->mode().toStdString();
      QQuickItem* failure = view.find("kitchenModeError");
      ASSERT_TRUE(failure) << tag << ": the bar says nothing of its failed read";
      EXPECT_TRUE(failure->isVisible()) << tag;
      EXPECT_TRUE(view.harness.save_png(shots_dir() + QString::fromStdString("/kitchen-mode-failed-" + tag + ".png")));
      w.server->fail_reads({});
      QMetaObject::invokeMethod(page, "retryMode");
      view.pump();
      EXPECT_TRUE(select->isVisible()) << tag;
      EXPECT_FALSE(failure->isVisible()) << tag;
      EXPECT_EQ(page->effective().toStdString(), mock::kitchen_effective_mode(*w.db, branch)) << tag;
    }
  }
}

TEST(KitchenStationsPage, Screenshots) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      KitchenPage k(lang);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      k.view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      k.view.pump();
      EXPECT_TRUE(k.view.harness.save_png(shots_dir() + "/kitchen-stations-" + tag + ".png"));
      // The rows span the table under their headers in both directions (right to
      // left the grid once kept its first column's width from before the rows came,
      // and its cells stood apart from the headers with the row's actions cut off).
      QObject* grid = k.view.root->findChild<QObject*>("tableGrid");
      ASSERT_TRUE(grid);
      EXPECT_NEAR(grid->property("contentWidth").toDouble(), grid->property("width").toDouble(), 0.5) << lang;
      QObject* dialog = k.view.root->findChild<QObject*>("stationDialog");
      ASSERT_TRUE(dialog);
      dialog->setProperty("subject", k.page->station(QString::fromStdString(
                                         mock::KitchenSeed::station_id(mock::seed_branches()[3].key, "bar"))));
      QMetaObject::invokeMethod(dialog, "open");
      k.view.pump();
      EXPECT_TRUE(k.view.harness.save_png(shots_dir() + "/kitchen-station-dialog-" + tag + ".png"));
    }
  }
}

}  // namespace
}  // namespace palvo::app::settings

namespace palvo::app::settings {
namespace {

TEST(KitchenRoutingPage, RoutesACategoryAndRemovesIt) {
  for (const char* lang : {"en", "ar"}) {
    SettingsWorld w(lang);
    const std::string branch = mock::SeedIds::cafe_branches()[3];
    w.container->notifier(scopeProvider).set_branch(branch);
    SettingsView view(w);
    ASSERT_TRUE(view.open("KitchenRoutingPage", "/settings/kitchen-routing", 1280, 1400));
    view.pump();
    auto* routing = view.model<KitchenRoutingModel>();
    ASSERT_TRUE(routing);
    ASSERT_TRUE(routing->hasActiveStation());
    // No route, then the two active stations; the switched-off pastry station is not offered.
    EXPECT_EQ(routing->choices().size(), 3);
    auto station_of = [&](const std::string& category) {
      for (const auto& c : routing->categories()) {
        if (c.toMap().value("id").toString().toStdString() == category) return c.toMap().value("station").toString();
      }
      return QStringLiteral("missing");
    };
    const std::string tea = mock::MockSeed::category_id("tea"), bakery = mock::MockSeed::category_id("bakery");
    const QString bar = QString::fromStdString(mock::KitchenSeed::station_id(mock::seed_branches()[3].key, "bar"));
    const QString kitchen = QString::fromStdString(mock::KitchenSeed::station_id(mock::seed_branches()[3].key, "kitchen"));
    EXPECT_EQ(station_of(tea), bar);
    // Routed to the switched-off station: shown as an empty choice, not as no route;
    // its select reads blank, neither "choose" nor the no-route words.
    EXPECT_EQ(station_of(bakery), QString());
    QQuickItem* bakery_select = view.find(QString::fromStdString("route-" + bakery));
    ASSERT_TRUE(bakery_select);
    QQuickItem* trigger = palvo::testing::find_item(bakery_select, "selectTrigger");
    ASSERT_TRUE(trigger);
    EXPECT_TRUE(trigger->property("label").toString().trimmed().isEmpty()) << trigger->property("label").toString().toStdString();
    routing->setRoute(QString::fromStdString(tea), kitchen);
    view.pump();
    EXPECT_EQ(station_of(tea), kitchen);
    routing->setRoute(QString::fromStdString(tea), "__none__");
    view.pump();
    EXPECT_EQ(station_of(tea), "__none__");
    for (const bool dark : {false, true}) {
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/kitchen-routing-" + tag + ".png"));
    }
  }
}

}  // namespace
}  // namespace palvo::app::settings

namespace palvo::app::settings {
namespace {

TEST(KitchenRoutingPage, DishesFollowTheirCategoryUnlessRoutedThemselves) {
  for (const char* lang : {"en", "ar"}) {
    SettingsWorld w(lang);
    const std::string branch = mock::SeedIds::cafe_branches()[3];
    w.container->notifier(scopeProvider).set_branch(branch);
    SettingsView view(w);
    ASSERT_TRUE(view.open("KitchenRoutingPage", "/settings/kitchen-routing", 1280, 1400));
    view.pump();
    auto* routing = view.model<KitchenRoutingModel>();
    ASSERT_TRUE(routing);
    routing->setTab("items");
    view.pump();
    ASSERT_TRUE(routing->itemsLoaded());
    auto item_of = [&](const std::string& key) {
      routing->setItemSearch("");
      view.pump();
      for (int p = 0; p < routing->itemPageCount(); ++p) {
        routing->setItemPage(p);
        view.pump();
        for (const auto& v : routing->items()) {
          const QVariantMap m = v.toMap();
          if (m.value("id").toString().toStdString() == mock::MockSeed::menu_item_id(key)) return m;
        }
      }
      return QVariantMap();
    };
    const QString kitchen = QString::fromStdString(mock::KitchenSeed::station_id(mock::seed_branches()[3].key, "kitchen"));
    // Routed itself to the kitchen; routed to the switched-off pastry station: an empty choice, still its own route.
    EXPECT_EQ(item_of("croissant").value("station").toString(), kitchen);
    EXPECT_EQ(item_of("cookie").value("station").toString(), QString());
    EXPECT_EQ(item_of("cookie").value("meta").toString(), routing->qtext("kitchen.overridden"));
    // The latte follows its category's bar.
    const QVariantMap latte = item_of("latte");
    EXPECT_EQ(latte.value("station").toString(), "__none__");
    EXPECT_TRUE(latte.value("meta").toString().contains("Bar")) << latte.value("meta").toString().toStdString();
    routing->setItemRoute(QString::fromStdString(mock::MockSeed::menu_item_id("latte")), kitchen);
    view.pump();
    EXPECT_EQ(item_of("latte").value("station").toString(), kitchen);
    routing->setItemRoute(QString::fromStdString(mock::MockSeed::menu_item_id("latte")), "__none__");
    view.pump();
    EXPECT_EQ(item_of("latte").value("station").toString(), "__none__");
    routing->setItemSearch("croiss");
    view.pump();
    EXPECT_EQ(routing->items().size(), 3);  // the three croissants of the menu
    EXPECT_EQ(routing->itemPageCount(), 1);
    routing->setItemSearch("");
    view.pump();
    for (const bool dark : {false, true}) {
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/kitchen-routing-items-" + tag + ".png"));
    }
  }
}

}  // namespace
}  // namespace palvo::app::settings

namespace palvo::app::settings {
namespace {

// The dishes come page by page from the catalogue (50 a page); tab, search
// and page outlive the page; another branch goes back to the first page.
TEST(KitchenRoutingPage, RemembersTabSearchAndPage) {
  SettingsWorld w;
  const auto& branches = mock::SeedIds::cafe_branches();
  w.container->notifier(scopeProvider).set_branch(branches[3]);
  // Enough dishes for three pages of the catalogue.
  mock::seed_table_if_absent(*w.db, "menu_items", [&w] { return w.db->seed().menu_items(); });
  for (int i = 0; i < 120; ++i) {
    Row m = w.db->seed().menu_items().front();
    mock::set_member(m, "id", Json(w.db->new_id("menu_items")));
    mock::set_member(m, "name", Json("Zz dish " + std::to_string(1000 + i)));
    mock::set_member(m, "category_id", Json());
    w.db->table("menu_items").insert(m, false);
  }
  {
    SettingsView view(w);
    ASSERT_TRUE(view.open("KitchenRoutingPage", "/settings/kitchen-routing", 1280, 1400));
    view.pump();
    auto* routing = view.model<KitchenRoutingModel>();
    ASSERT_TRUE(routing);
    routing->setTab("items");
    view.pump();
    ASSERT_TRUE(routing->itemsLoaded());
    EXPECT_EQ(routing->items().size(), 50);
    EXPECT_GE(routing->itemPageCount(), 3);
    routing->setItemSearch("zz dish");
    view.pump();
    EXPECT_EQ(routing->itemPageCount(), 3);
    routing->setItemPage(2);
    view.pump();
    EXPECT_EQ(routing->items().size(), 20);
    // A dish without a category inherits nothing.
    EXPECT_EQ(routing->items().front().toMap().value("meta").toString(), routing->qtext("kitchen.noInheritedStation"));
    EXPECT_GE(w.requests->count("GET", "/costing/catalog"), 3u);
  }
  SettingsView again(w);
  ASSERT_TRUE(again.open("KitchenRoutingPage", "/settings/kitchen-routing", 1280, 1400));
  again.pump();
  auto* routing = again.model<KitchenRoutingModel>();
  ASSERT_TRUE(routing);
  EXPECT_EQ(routing->tab(), "items");
  EXPECT_EQ(routing->itemSearch(), "zz dish");
  EXPECT_EQ(routing->itemPage(), 2);
  EXPECT_EQ(routing->items().size(), 20);
  // Another branch: the first page of the same search.
  w.container->notifier(scopeProvider).set_branch(branches[0]);
  again.pump();
  EXPECT_EQ(routing->tab(), "items");
  EXPECT_EQ(routing->itemSearch(), "zz dish");
  EXPECT_EQ(routing->itemPage(), 0);
}

// The workbook: every category with its station, and every dish of the
// search with the station it inherits, its own and where it goes.
TEST(KitchenRoutingPage, ExportsTheRouting) {
  SettingsWorld w;
  auto workbooks = keep_workbooks(w);
  const std::string branch = mock::SeedIds::cafe_branches()[3];
  w.container->notifier(scopeProvider).set_branch(branch);
  SettingsView view(w);
  ASSERT_TRUE(view.open("KitchenRoutingPage", "/settings/kitchen-routing", 1280, 1400));
  view.pump();
  auto* routing = view.model<KitchenRoutingModel>();
  ASSERT_TRUE(routing);
  routing->exportRouting();
  view.pump();
  ASSERT_EQ(workbooks->built.size(), 1u);
  const auto& book = workbooks->built[0];
  ASSERT_EQ(book.sheets.size(), 2u);
  const SheetSpec& by_category = book.sheets[0];
  const SheetSpec& by_item = book.sheets[1];
  EXPECT_EQ(by_category.columns.size(), 2u);
  EXPECT_EQ(by_item.columns.size(), 4u);
  EXPECT_EQ(by_category.rows.size(), static_cast<size_t>(routing->categories().size()));
  const auto text_at = [](const std::vector<SheetCell>& row, size_t i) {
    const auto* t = std::get_if<std::string>(&row.at(i));
    return t ? *t : std::string("<not text>");
  };
  const auto item_row = [&](const std::string& name) -> std::vector<SheetCell> {
    for (const auto& r : by_item.rows) {
      if (text_at(r, 0) == name) return r;
    }
    ADD_FAILURE() << name << " is not in the workbook";
    return {std::string(), std::string(), std::string(), std::string()};
  };
  const auto name_of = [&](const std::string& key) {
    for (const Row& m : w.db->seed().menu_items()) {
      if (mock::text_of(m, "id") == mock::MockSeed::menu_item_id(key)) return mock::text_of(m, "name").value_or("");
    }
    return std::string();
  };
  // Routed to the switched-off pastry station: no own station, so it goes where its category does.
  const auto cookie = item_row(name_of("cookie"));
  EXPECT_EQ(text_at(cookie, 2), "—");
  EXPECT_EQ(text_at(cookie, 3), text_at(cookie, 1) == "—" ? routing->text("kitchen.unassigned") : text_at(cookie, 1));
  // The latte follows its category's bar.
  const auto latte = item_row(name_of("latte"));
  EXPECT_EQ(text_at(latte, 1), "Bar");
  EXPECT_EQ(text_at(latte, 2), "—");
  EXPECT_EQ(text_at(latte, 3), "Bar");
  EXPECT_EQ(by_item.subtitle.rfind(routing->text("kitchen.byItem"), 0), 0u) << by_item.subtitle;
  // With a search: only its dishes, and the search names the sheet.
  routing->setItemSearch("croiss");
  view.pump();
  routing->exportRouting();
  view.pump();
  ASSERT_EQ(workbooks->built.size(), 2u);
  EXPECT_EQ(workbooks->built[1].sheets[1].rows.size(), 3u);
  EXPECT_EQ(workbooks->built[1].sheets[1].subtitle.rfind("croiss", 0), 0u) << workbooks->built[1].sheets[1].subtitle;
  EXPECT_EQ(workbooks->built[1].sheets[0].rows.size(), by_category.rows.size());
  ASSERT_EQ(w.files->saved.size(), 2u);
  EXPECT_EQ(w.files->saved[0].name.rfind("Palvo-Order-Routing-", 0), 0u) << w.files->saved[0].name;
  EXPECT_FALSE(routing->exporting());
}

}  // namespace
}  // namespace palvo::app::settings
