// The delivery settings, delivery zones and staff drinks pages over the
// settings demo: what the forms send, the checks of visible and hidden
// fields, edits that survive a refetch, the zones numbered by distance and
// their dialog, the staff pool's branch override and its revert, and
// screenshots in both themes and languages.
#include "delivery/delivery_models.h"
#include "staffpool/staff_pool_model.h"
#include "combos/combo_settings_model.h"

#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/services/realtime.h"
#include "settings_harness.h"
#include "palvo/testing/app/reader_list.h"
#include "palvo/testing/wait.h"

#include <QKeyEvent>
#include <QQuickItem>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace palvo::app::settings {
namespace {

using namespace testing;
using mock::Row;

api::BranchDeliverySettings stored_settings() {
  return {.branch_id = "b1",
          .in_mall_enabled = true,
          .in_mall_fee = 1500,
          .in_mall_open_time = "10:00:00",
          .in_mall_override = "auto",
          .in_mall_require_location = false,
          .otp_required = true,
          .outside_enabled = false,
          .outside_override = "auto",
          .pickup_enabled = true,
          .pickup_fee = 0,
          .pickup_override = "auto",
          .prep_time_minutes = 20,
          .umbrella_enabled = false,
          .umbrella_fee = 250,
          .umbrella_override = "manual"};
}

TEST(DeliveryRules, WhatTheFormSends) {
  const struct {
    const char* what;
    std::function<void(DeliveryForm&)> change;
    const char* key;
    Json sent;
  } cases[] = {
      {"unchanged: the stored fee in piastres", [](DeliveryForm&) {}, "in_mall_fee", Json(1500)},
      {"a fee of 12.5 pounds", [](DeliveryForm& f) { f.channels[0].fee = 12.5; }, "in_mall_fee", Json(1250)},
      {"a fee of 0.29 pounds (no float drift)", [](DeliveryForm& f) { f.channels[2].fee = 0.29; }, "umbrella_fee", Json(29)},
      {"an empty fee", [](DeliveryForm& f) { f.channels[3].fee.reset(); }, "pickup_fee", Json(0)},
      {"an empty prep time", [](DeliveryForm& f) { f.prep.reset(); }, "prep_time_minutes", Json(0)},
      {"a picked time", [](DeliveryForm& f) { f.channels[3].open = time_from_field("09:30"); }, "pickup_open_time",
       Json("09:30:00")},
      {"a cleared time", [](DeliveryForm& f) { f.channels[0].open = time_from_field(""); }, "in_mall_open_time", Json()},
      {"no discount", [](DeliveryForm&) {}, "outside_discount_id", Json()},
      {"no distance", [](DeliveryForm&) {}, "max_road_distance_meters", Json()},
      {"a distance of 2500.5 m", [](DeliveryForm& f) { f.distance = 2500.5; }, "max_road_distance_meters", Json(2501)},
      {"a switched-off channel keeps its values", [](DeliveryForm& f) { f.channels[0].enabled = false; }, "in_mall_open_time",
       Json("10:00:00")},
  };
  for (const auto& c : cases) {
    DeliveryForm f = DeliveryForm::from(stored_settings());
    c.change(f);
    const Json body = f.to_input("b1").to_json();
    const Json* v = body.find(c.key);
    ASSERT_NE(v, nullptr) << c.what;
    EXPECT_EQ(json::write(*v), json::write(c.sent)) << c.what;
  }
  // The outside channel has no fee of its own, and the overrides are never sent.
  const Json body = DeliveryForm::from(stored_settings()).to_input("b1").to_json();
  EXPECT_EQ(body.find("outside_fee"), nullptr);
  EXPECT_EQ(body.find("umbrella_override"), nullptr);
  EXPECT_EQ(body.find("auto_reject_minutes"), nullptr);
}

TEST(DeliveryRules, HiddenProblems) {
  DeliveryForm f = DeliveryForm::from(stored_settings());
  EXPECT_EQ(f.hidden_problem(), "");  // outside is off with no distance that was never touched
  f.distance_edited = true;
  EXPECT_EQ(f.hidden_problem(), "delivery.errDistancePositive");
  f.distance = 3000;
  f.channels[2].fee = -1;  // umbrella is off
  EXPECT_EQ(f.hidden_problem(), "delivery.errFeeNonNeg");
  f.channels[2].enabled = true;  // now on screen: the form's own check, not a hidden one
  EXPECT_EQ(f.hidden_problem(), "");
}

TEST(DeliveryRules, ZonesNumberedByDistance) {
  auto zone = [](const char* id, int64_t metres) {
    return api::DeliveryZone{.branch_id = "b", .fee = 0, .id = id, .is_active = true, .max_road_distance_meters = metres, .name = id};
  };
  const std::vector<api::DeliveryZone> zones{zone("far", 5000), zone("near", 1500), zone("mid", 3000)};
  const auto numbered = number_zones(zones);
  ASSERT_EQ(numbered.size(), 3u);
  EXPECT_EQ(numbered[0].first, 1);
  EXPECT_EQ(numbered[0].second.id, "near");
  EXPECT_EQ(numbered[2].second.id, "far");
  EXPECT_EQ(zones[0].id, "far");  // the service's list is left as it was
  EXPECT_EQ(default_zone_km({}), 1);
  EXPECT_EQ(default_zone_km({zone("a", 2500), zone("b", 4000)}), 5);
}

TEST(StaffPoolRules, AllowanceAndWire) {
  const struct {
    const char* text;
    bool ok;
  } allowances[] = {{"0", true}, {" 12 ", true}, {"1000", true}, {"1001", false}, {"", false}, {"-1", false},
                    {"2.5", false}, {"abc", false}, {"٣", true}};
  for (const auto& c : allowances) EXPECT_EQ(allowance_ok(c.text), c.ok) << c.text;
  const StaffPoolForm f{true, " 7 ", {"a", "b", "a", "c", "b"}};
  const Json wire = f.to_wire(std::nullopt, "org").to_json();
  EXPECT_EQ(json::write(*wire.find("eligible_item_ids")), R"(["a","b","c"])");
  EXPECT_EQ(json::write(*wire.find("daily_allowance")), "7");
  EXPECT_TRUE(wire.find("branch_id")->is_null());
  EXPECT_EQ(wire.find("inherited"), nullptr);
  EXPECT_TRUE(pool_is_off(true, {}));
  EXPECT_TRUE(pool_is_off(false, {"a"}));
  EXPECT_FALSE(pool_is_off(true, {"a"}));
}

struct DeliveryPage {
  SettingsWorld w;
  SettingsView view{w};
  DeliverySettingsModel* form = nullptr;
  const std::string branch = mock::SeedIds::cafe_branches()[0];

  explicit DeliveryPage(const std::string& lang = "en") : w(lang) {
    w.container->notifier(scopeProvider).set_branch(branch);
    EXPECT_TRUE(view.open("DeliverySettingsPage", "/settings/delivery", 1280, 1900));
    view.pump();
    form = view.model<DeliverySettingsModel>();
  }
  const Row* stored() {
    return w.db->table("delivery_settings").first_where([&](const Row& r) { return mock::text_of(r, "branch_id") == branch; });
  }
};

// Presses keys on the window, one character at a time, as a person types.
void type_keys(QQuickWindow* win, const QString& typed) {
  for (const QChar c : typed) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(win, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(win, &release);
  }
}

QQuickItem* text_box(QQuickItem* field) {
  QQuickItem* input = nullptr;
  std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
    if (!input && item->inherits("QQuickTextEdit")) input = item;
    for (const auto children = item->childItems(); auto* child : children) walk(child);
  };
  if (field) walk(field);
  return input;
}

// The preparation time is any number of minutes from 0: a kitchen that makes
// a catering order over two days types 2000, and the field and the save take it.
TEST(DeliverySettingsPage, APreparationTimeOfMoreThanADayIsTaken) {
  DeliveryPage p;
  ASSERT_TRUE(p.form && p.form->loaded());
  QQuickItem* field = p.view.find("deliveryPrep");
  QQuickItem* input = text_box(field);
  ASSERT_TRUE(field && input);
  p.view.harness.window()->requestActivate();
  input->forceActiveFocus();
  QMetaObject::invokeMethod(input, "selectAll");
  type_keys(p.view.harness.window(), QStringLiteral("2000"));
  p.view.pump();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(p.view.harness.window(), &enter);
  QKeyEvent enter_up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(p.view.harness.window(), &enter_up);
  p.view.pump();
  EXPECT_EQ(input->property("text").toString(), "2000");
  EXPECT_TRUE(p.form->errorKey("prep").isEmpty());
  QQuickItem* box = field->findChild<QQuickItem*>("numberBox");
  ASSERT_TRUE(box);
  EXPECT_FALSE(box->property("invalid").toBool()) << "the box is not marked";
  ASSERT_EQ(p.w.requests->count("PUT", "/delivery/settings"), 1u);
  const Row* row = p.stored();
  ASSERT_TRUE(row);
  EXPECT_EQ(mock::int_of(*row, "prep_time_minutes"), 2000);
  EXPECT_EQ(p.w.notices->errors(), 0u);
}

TEST(DeliverySettingsPage, ChecksSavesAndKeepsEdits) {
  DeliveryPage p;
  ASSERT_TRUE(p.form && p.form->loaded());
  EXPECT_EQ(p.form->channels().size(), 4);
  // A discount list: no discount first, then the organisation's seven.
  EXPECT_EQ(p.form->discountOptions().size(), 8);

  // Edits survive a refetch and a change of language.
  p.form->setFee(0, 12.5);
  p.w.container->read(realtimeBusProvider)->invalidate({"/delivery/settings"});
  p.view.pump();
  EXPECT_DOUBLE_EQ(p.form->channels()[0].toMap().value("fee").toDouble(), 12.5);
  p.w.container->notifier(localeProvider).set("ar");
  p.view.pump();
  EXPECT_TRUE(p.form->loaded());
  EXPECT_DOUBLE_EQ(p.form->channels()[0].toMap().value("fee").toDouble(), 12.5);
  p.w.container->notifier(localeProvider).set("en");
  p.view.pump();

  // A distance typed and cleared again is refused on screen; nothing is sent.
  p.form->setDistance(QVariant());
  p.form->save();
  p.view.pump();
  EXPECT_EQ(p.form->errorKey("distance"), "delivery.errDistancePositive");
  EXPECT_EQ(p.w.requests->count("PUT", "/delivery/settings"), 0u);

  p.form->setDistance(4500);
  p.form->setOpenTime(3, "09:30");
  p.form->setDiscount(1, QString::fromStdString(mock::mock_uuid("discount:student")));
  p.form->setPrepTime(QVariant());
  p.form->save();
  p.view.pump();
  EXPECT_TRUE(p.form->errorKey("distance").isEmpty());
  ASSERT_EQ(p.w.requests->count("PUT", "/delivery/settings"), 1u);
  const Row* row = p.stored();
  ASSERT_TRUE(row);
  EXPECT_EQ(mock::int_of(*row, "in_mall_fee"), 1250);
  EXPECT_EQ(mock::int_of(*row, "max_road_distance_meters"), 4500);
  EXPECT_EQ(mock::text_of(*row, "pickup_open_time"), "09:30:00");
  EXPECT_EQ(mock::int_of(*row, "prep_time_minutes"), 0);
  EXPECT_EQ(mock::text_of(*row, "outside_discount_id"), mock::mock_uuid("discount:student"));
  EXPECT_FALSE(p.form->edited());
  EXPECT_EQ(p.w.notices->errors(), 0u);

  // A negative fee in a switched-off channel stops the save with a toast.
  p.form->setEnabled(2, false);
  p.form->setFee(2, -3);
  p.form->save();
  p.view.pump();
  EXPECT_EQ(p.w.notices->errors(), 1u);
  EXPECT_EQ(p.w.requests->count("PUT", "/delivery/settings"), 1u);
}

// In a window shorter than the page, a save refused for a fee in the last
// card brings that fee into view; the own-delivery card leads to the zones
// that price it.
TEST(DeliverySettingsPage, RefusedFeeComesIntoViewAndZonesAreLinked) {
  SettingsWorld w("en");
  w.container->notifier(scopeProvider).set_branch(mock::SeedIds::cafe_branches()[0]);
  SettingsView view(w);
  ASSERT_TRUE(view.open("DeliverySettingsPage", "/settings/delivery", 1280, 600));
  view.pump();
  auto* form = view.model<DeliverySettingsModel>();
  ASSERT_TRUE(form && form->loaded());
  QObject* page = view.find("page");
  ASSERT_EQ(page->property("contentY").toDouble(), 0.0);
  form->setFee(3, -1);  // pickup, the last card
  QMetaObject::invokeMethod(page, "save");
  EXPECT_TRUE(palvo::testing::wait_until([&] {
    view.pump();
    return page->property("contentY").toDouble() > 200;
  }, std::chrono::seconds(10)));
  EXPECT_EQ(w.requests->count("PUT", "/delivery/settings"), 0u);

  QQuickItem* own = palvo::testing::find_item(view.root, "deliveryChannel-outside");
  ASSERT_TRUE(own);
  QQuickItem* link = palvo::testing::find_item(own, "deliveryZonesLink");
  ASSERT_TRUE(link);
  EXPECT_TRUE(link->isVisible());
  QMetaObject::invokeMethod(link, "clicked");
  view.pump();
  EXPECT_EQ(page->property("shell").value<QObject*>()->property("path").toString(), "/settings/delivery-zones");
}

TEST(DeliverySettingsPage, Screenshots) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      DeliveryPage p(lang);
      p.view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      p.view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(p.view.harness.save_png(shots_dir() + "/delivery-settings-" + tag + ".png"));
    }
  }
}

struct ZonesPage {
  SettingsWorld w;
  SettingsView view{w};
  DeliveryZonesModel* page = nullptr;
  ZoneDialogModel* dialog = nullptr;
  const std::string branch = mock::SeedIds::cafe_branches()[0];

  explicit ZonesPage(const std::string& lang = "en") : w(lang) {
    w.container->notifier(scopeProvider).set_branch(branch);
    EXPECT_TRUE(view.open("DeliveryZonesPage", "/settings/delivery-zones", 1280, 1000));
    view.pump();
    page = view.model<DeliveryZonesModel>();
    dialog = view.root ? view.root->findChild<ZoneDialogModel*>() : nullptr;
  }
  QStringList labels() {
    QStringList out;
    for (int i = 0; i < page->rows()->rowCount(); ++i) {
      const QVariantMap r = page->rows()->get(i);
      out << r.value("label").toString() + "|" + r.value("distance").toString() + "|" + r.value("name").toString();
    }
    return out;
  }
};

TEST(DeliveryZonesPage, NumberedByDistanceAndTheDialog) {
  ZonesPage z;
  ASSERT_TRUE(z.page && z.dialog);
  EXPECT_EQ(z.labels(), (QStringList{"Zone 1|2 km|", "Zone 2|4 km|", "Zone 3|6 km|Zamalek and Garden City"}));

  // A new zone is proposed a kilometre beyond the farthest; saved without a name it is "Zone 4".
  z.dialog->start({});
  EXPECT_DOUBLE_EQ(z.dialog->distanceKm().toDouble(), 7);
  EXPECT_DOUBLE_EQ(z.dialog->fee().toDouble(), 0);
  EXPECT_EQ(z.dialog->defaultName(), "Zone 4");
  z.dialog->setDistanceKm(7.25);
  z.dialog->setFee(15.5);
  z.dialog->save();
  z.view.pump();
  const Row* made = z.w.db->table("delivery_zones").first_where([](const Row& r) { return mock::int_of(r, "max_road_distance_meters") == 7250; });
  ASSERT_TRUE(made);
  EXPECT_EQ(mock::text_of(*made, "name"), "Zone 4");
  EXPECT_EQ(mock::int_of(*made, "fee"), 1550);
  EXPECT_EQ(z.page->total(), 4);

  // A distance another zone holds: the service's 409 in the zones' own words; the dialog keeps the values.
  z.dialog->start({});
  z.dialog->setDistanceKm(2);
  z.dialog->setName("Near again");
  z.dialog->save();
  z.view.pump();
  ASSERT_FALSE(z.w.notices->seen.empty());
  EXPECT_EQ(z.w.notices->seen.back().second, "Another zone of this branch already reaches exactly that distance");
  EXPECT_EQ(z.dialog->name(), "Near again");
  EXPECT_FALSE(z.dialog->saving());

  // An empty distance is refused before anything is sent.
  z.dialog->setDistanceKm(QVariant());
  z.dialog->save();
  EXPECT_EQ(z.dialog->errorKey("distance"), "delivery.errDistancePositive");

  // Deleting.
  z.page->remove(QString::fromStdString(mock::text_of(*made, "id").value_or("")));
  z.view.pump();
  EXPECT_EQ(z.page->total(), 3);
}

TEST(DeliveryZonesPage, WritesTheServiceRefusesAreSaid) {
  // The page checks no right of its own (before, save and delete did nothing
  // for a user without the delivery rights): both go out and are refused in words.
  ZonesPage z;
  ASSERT_TRUE(z.page && z.dialog);
  z.w.server->persona = mock::Persona::limited;
  const size_t zones = z.w.db->table("delivery_zones").length();
  const size_t errors = z.w.notices->errors();
  z.dialog->start({});
  z.dialog->save();
  z.view.pump();
  z.page->remove(z.page->rows()->get(0).value("id").toString());
  z.view.pump();
  EXPECT_EQ(z.w.notices->errors(), errors + 2);
  EXPECT_EQ(z.w.db->table("delivery_zones").length(), zones);
}

TEST(DeliveryZonesPage, Screenshots) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      ZonesPage z(lang);
      z.view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      z.view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(z.view.harness.save_png(shots_dir() + "/delivery-zones-" + tag + ".png"));
      QObject* dialog = z.view.root->findChild<QObject*>("zoneDialog");
      ASSERT_TRUE(dialog);
      dialog->setProperty("subject", QVariantMap{});
      QMetaObject::invokeMethod(dialog, "open");
      z.view.pump();
      EXPECT_TRUE(z.view.harness.save_png(shots_dir() + "/delivery-zone-dialog-" + tag + ".png"));
    }
  }
}

struct PoolPage {
  SettingsWorld w;
  SettingsView view{w};
  StaffPoolSettingsModel* pool = nullptr;

  explicit PoolPage(const std::string& lang = "en", const std::string& branch = mock::SeedIds::cafe_branches()[1]) : w(lang) {
    w.container->notifier(scopeProvider).set_branch(branch);
    EXPECT_TRUE(view.open("StaffPoolSettingsPage", "/settings/staff-pool", 1280, 1100));
    view.pump();
    pool = view.model<StaffPoolSettingsModel>();
  }
  const Row* own(const std::string& branch) {
    return w.db->table("staff_pool_settings").first_where([&](const Row& r) { return mock::text_of(r, "branch_id") == branch; });
  }
};

TEST(StaffPoolSettingsPage, BranchOverrideAndRevert) {
  const std::string second = mock::SeedIds::cafe_branches()[1];
  PoolPage p("en", second);
  ASSERT_TRUE(p.pool);
  ASSERT_TRUE(p.pool->loaded()) << p.pool->mayRead() << p.pool->hasOrg() << p.pool->errorText().toStdString();
  EXPECT_TRUE(p.pool->inheritedHere());
  EXPECT_FALSE(p.pool->canRevert());
  // Inherited alone lets the branch save: that gives it its own settings.
  EXPECT_TRUE(p.pool->canSave());
  EXPECT_EQ(p.pool->chosen().size(), 8);
  EXPECT_EQ(p.pool->chosen()[0].toMap().value("name").toString(), "Americano");
  EXPECT_EQ(p.pool->summary(), "8 drinks chosen");

  // A change of language keeps the typed allowance.
  p.pool->setAllowance("9");
  p.w.container->notifier(localeProvider).set("ar");
  p.view.pump();
  EXPECT_EQ(p.pool->allowance(), "9");
  p.w.container->notifier(localeProvider).set("en");
  p.view.pump();
  p.pool->setAllowance("1001");
  p.pool->save();
  p.view.pump();
  EXPECT_FALSE(p.pool->allowanceError().isEmpty());
  EXPECT_EQ(p.w.requests->count("PUT", "/staff-pool/settings"), 0u);

  p.pool->setAllowance(" 6 ");
  p.pool->toggle(QString::fromStdString(mock::MockSeed::menu_item_id("latte")));
  p.pool->save();
  p.view.pump();
  const Row* own = p.own(second);
  ASSERT_TRUE(own);
  EXPECT_EQ(mock::int_of(*own, "daily_allowance"), 6);
  EXPECT_EQ(mock::member(*own, "eligible_item_ids")->items().size(), 7u);
  EXPECT_FALSE(p.pool->inheritedHere());
  EXPECT_TRUE(p.pool->canRevert());
  EXPECT_FALSE(p.pool->canSave());

  p.pool->revert();
  p.view.pump();
  EXPECT_EQ(p.own(second), nullptr);
  EXPECT_TRUE(p.pool->inheritedHere());
  EXPECT_EQ(p.pool->allowance(), "3");

  // Clearing the list shows why the pool gives nothing.
  p.pool->clearItems();
  EXPECT_EQ(p.pool->offKey(), "staffPool.offNoItems");
  p.pool->toggle(QString::fromStdString(mock::MockSeed::menu_item_id("v60")));
  p.pool->setEnabled(false);
  EXPECT_EQ(p.pool->offKey(), "staffPool.offDisabled");
}

// The eligible items trigger is reached by the keyboard: it takes the focus,
// shows its ring, reads as the items and their summary, and Space opens and
// closes the picker.
TEST(StaffPoolSettingsPage, TheItemsTriggerAnswersTheKeyboard) {
  PoolPage p;
  ASSERT_TRUE(p.pool && p.pool->loaded());
  QQuickItem* trigger = p.view.find("staffPoolItemsTrigger");
  ASSERT_TRUE(trigger);
  EXPECT_TRUE(trigger->activeFocusOnTab());
  EXPECT_EQ(trigger->property("semanticLabel").toString(), "Drinks that count: " + p.pool->summary());
  trigger->forceActiveFocus(Qt::TabFocusReason);
  p.view.pump();
  ASSERT_TRUE(trigger->hasActiveFocus());
  EXPECT_TRUE(trigger->property("focusShown").toBool());
  QObject* picker = trigger->findChild<QObject*>("staffPoolPicker");
  ASSERT_TRUE(picker);
  QQuickWindow* win = trigger->window();
  const auto space = [&] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QCoreApplication::sendEvent(win, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    QCoreApplication::sendEvent(win, &release);
    p.view.pump();
  };
  EXPECT_FALSE(picker->property("opened").toBool());
  space();
  EXPECT_TRUE(picker->property("opened").toBool());
}

// The switch is named for what it does, in the words its row shows: not the
// page's own name, which the page's entry in the settings rail, a push
// button, carries beside it.
TEST(StaffPoolSettingsPage, TheSwitchIsNamedForWhatItTurnsOn) {
  for (const char* lang : {"en", "ar"}) {
    PoolPage p(lang);
    ASSERT_TRUE(p.pool && p.pool->loaded());
    QQuickItem* row = p.view.find("staffPoolEnabled");
    ASSERT_TRUE(row);
    // The row's one checkable control.
    QAccessibleInterface* reading = nullptr;
    for (QQuickItem* child : row->childItems()) {
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(child);
      if (a && a->state().checkable) reading = a;
    }
    ASSERT_TRUE(reading) << lang;
    const QString name = reading->text(QAccessible::Name);
    EXPECT_FALSE(name.isEmpty()) << lang;
    EXPECT_EQ(name, row->property("title").toString()) << lang << ": named as its row shows it";
    QQuickItem* page = row;
    while (page && !page->property("pageTitle").isValid()) page = page->parentItem();
    ASSERT_TRUE(page && !page->property("pageTitle").toString().isEmpty());
    EXPECT_NE(name, page->property("pageTitle").toString()) << lang << ": the switch reads as the page's own name";
  }
}

TEST(StaffPoolSettingsPage, Screenshots) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      PoolPage p(lang);
      p.view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      p.view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(p.view.harness.save_png(shots_dir() + "/staff-pool-" + tag + ".png"));
    }
  }
}

}  // namespace
}  // namespace palvo::app::settings

namespace palvo::app::settings {
namespace {

TEST(ComboRules, MarginAndOverrides) {
  const struct {
    std::optional<std::string> rate;
    const char* percent;
  } shown[] = {{"0.2500", "25"}, {"0.1234", "12.34"}, {"0.12345", "12.35"}, {std::nullopt, ""}, {"abc", ""}};
  for (const auto& c : shown) EXPECT_EQ(rate_to_percent(c.rate), c.percent) << c.rate.value_or("none");
  EXPECT_EQ(percent_to_rate("25"), "0.2500");
  EXPECT_EQ(percent_to_rate("12.345"), "0.1235");
  EXPECT_EQ(percent_to_rate("-5"), "-0.0500");
  EXPECT_EQ(percent_to_rate("  "), std::nullopt);
  // Any finite number from 0 up to 100 is a margin, an exponent too.
  EXPECT_EQ(percent_to_rate("1e1"), "0.1000");
  for (const char* ok : {"", "0", "99.99", "1e1", "+5"}) EXPECT_TRUE(margin_ok(ok)) << ok;
  for (const char* bad : {"100", "-1", "abc"}) EXPECT_FALSE(margin_ok(bad)) << bad;

  // An empty margin is sent as null; a channel without a value sells.
  api::ComboSettings s;
  s.channels.delivery = false;
  const ComboForm f = ComboForm::from(s);
  EXPECT_EQ(f.channels, (std::array<bool, 4>{true, true, true, false}));
  EXPECT_EQ(json::write(f.to_wire().to_json()),
            R"({"channels":{"delivery":false,"online":true,"pos":true,"qr":true},"min_margin":null})");

  // The body always names the four channels; the ones left to follow are null.
  api::ChannelOverride none;
  EXPECT_EQ(json::write(override_with(none, 0, true).to_json()), R"({"delivery":null,"online":null,"pos":true,"qr":null})");
  api::ChannelOverride two{.delivery = true, .pos = false};
  EXPECT_EQ(json::write(override_with(two, 0, std::nullopt).to_json()), R"({"delivery":true,"online":null,"pos":null,"qr":null})");
}

struct CombosPage {
  SettingsWorld w;
  SettingsView view{w};
  ComboSettingsModel* combos = nullptr;
  explicit CombosPage(const std::string& lang = "en") : w(lang) {
    EXPECT_TRUE(view.open("ComboSettingsPage", "/settings/combos", 1280, 1300));
    view.pump();
    combos = view.model<ComboSettingsModel>();
  }
  QString cell(const std::string& branch, int channel) {
    for (const auto& b : combos->branches()) {
      const QVariantMap m = b.toMap();
      if (m.value("id").toString().toStdString() == branch) return m.value("cells").toList()[channel].toMap().value("value").toString();
    }
    return "missing";
  }
};

TEST(ComboSettingsPage, FormAndBranchCells) {
  CombosPage p;
  ASSERT_TRUE(p.combos && p.combos->loaded());
  EXPECT_EQ(p.combos->margin(), "55");
  EXPECT_FALSE(p.combos->channels()[3].toMap().value("on").toBool());
  EXPECT_EQ(p.combos->branches().size(), 4);
  const std::string first = mock::SeedIds::cafe_branches()[0], fourth = mock::SeedIds::cafe_branches()[3];
  EXPECT_EQ(p.cell(fourth, 1), "off");
  EXPECT_EQ(p.cell(first, 1), "inherit");

  p.combos->setMargin("42");
  p.w.container->notifier(localeProvider).set("ar");
  p.view.pump();
  EXPECT_EQ(p.combos->margin(), "42");
  p.w.container->notifier(localeProvider).set("en");
  p.view.pump();
  p.combos->setMargin("100");
  p.combos->save();
  p.view.pump();
  EXPECT_FALSE(p.combos->marginError().isEmpty());
  p.combos->setMargin("12.345");
  p.combos->setChannel(3, true);
  p.combos->save();
  p.view.pump();
  EXPECT_EQ(p.combos->margin(), "12.35");
  EXPECT_FALSE(p.combos->dirty());
  EXPECT_EQ(mock::text_of(*p.w.db->table("offers_org_settings").find(mock::SeedIds::cafe_org()), "combo_min_margin"), "0.1235");

  // A branch cell is saved at once; following again on every channel removes the override.
  p.combos->setBranch(QString::fromStdString(first), 0, "off");
  p.view.pump();
  EXPECT_EQ(p.cell(first, 0), "off");
  EXPECT_TRUE(p.combos->busyBranch().isEmpty());
  p.combos->setBranch(QString::fromStdString(first), 0, "inherit");
  p.view.pump();
  EXPECT_EQ(p.w.db->table("combo_channel_branch_overrides").find(first), nullptr);
  EXPECT_EQ(p.w.requests->count("DELETE", "/settings/combos/branches/" + first), 1u);
}

// The branches card has its own error block when the branch list cannot be
// read; a phone-sized window shows one block per branch instead of the table.
TEST(ComboSettingsPage, BranchListFailureAndPhoneLayout) {
  {
    SettingsWorld w;
    w.server->on("GET", "/branches", [](mock::MockRequest&) { return mock::MockResponse::forbidden("No branches here"); });
    SettingsView view(w);
    ASSERT_TRUE(view.open("ComboSettingsPage", "/settings/combos", 1280, 1300));
    view.pump();
    auto* combos = view.model<ComboSettingsModel>();
    ASSERT_TRUE(combos && combos->loaded());
    // A refusal without a code reads as the no-access words, not the service's English.
    EXPECT_TRUE(combos->branchesError().contains("You don't have permission")) << combos->branchesError().toStdString();
    QQuickItem* failed = view.find("combosBranchesFailed");
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->isVisible());
    const size_t reads = w.requests->count("GET", "/branches");
    combos->retryBranches();
    view.pump();
    EXPECT_GT(w.requests->count("GET", "/branches"), reads);
  }
  for (const char* lang : {"en", "ar"}) {
    SettingsWorld w(lang);
    SettingsView view(w);
    ASSERT_TRUE(view.open("ComboSettingsPage", "/settings/combos", 700, 1600));
    view.pump();
    QQuickItem* blocks = view.find("combosBranchBlocks");
    QQuickItem* table = view.find("combosBranchTable");
    ASSERT_TRUE(blocks && table);
    EXPECT_TRUE(blocks->isVisible());
    EXPECT_FALSE(table->isVisible());
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/combo-settings-phone-light-" + lang + ".png"));
  }
}

// The branches a combo setting is kept for read to a screen reader as a
// list, each row (or phone block) an item named by its branch, its channels'
// selects inside it; on a wide window and a phone-sized one, in both languages.
TEST(ComboSettingsPage, TheBranchesReadAsAListOfTheirRows) {
  for (const char* lang : {"en", "ar"}) {
    for (const int width : {1280, 700}) {
      SCOPED_TRACE(std::string(lang) + " " + std::to_string(width));
      SettingsWorld w(lang);
      SettingsView view(w);
      ASSERT_TRUE(view.open("ComboSettingsPage", "/settings/combos", width, 1600));
      view.pump();
      auto* combos = view.model<ComboSettingsModel>();
      ASSERT_TRUE(combos && combos->loaded());
      QStringList names;
      for (const QVariant& b : combos->branches()) names << b.toMap().value("name").toString();
      ASSERT_EQ(names.size(), 4);
      const auto read = app::testing::read_list(view.find(width < 1000 ? "combosBranchBlocks" : "combosBranchRows"));
      EXPECT_EQ(read.role, QAccessible::List);
      EXPECT_EQ(read.name.toStdString(), w.container->read(wordsProvider)->text("combos.settings.branchesTitle", ""));
      EXPECT_EQ(read.rows, names);
    }
  }
}

TEST(ComboSettingsPage, Screenshots) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      CombosPage p(lang);
      p.view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      p.view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(p.view.harness.save_png(shots_dir() + "/combo-settings-" + tag + ".png"));
    }
  }
}

}  // namespace
}  // namespace palvo::app::settings

#include "bookings/booking_rules_model.h"

namespace palvo::app::settings {
namespace {

// The page starts on the branch in scope when that branch takes bookings; a
// pick of the user's own wins over it.
TEST(BookingSettingsPage, StartsOnTheBranchInScope) {
  SettingsWorld w("en");
  const std::string branch = mock::SeedIds::cafe_branches()[1];
  w.container->notifier(scopeProvider).set_branch(branch);
  SettingsView view(w);
  ASSERT_TRUE(view.open("BookingSettingsPage", "/settings/bookings", 1280, 900));
  view.pump();
  QObject* page = view.find("page");
  EXPECT_EQ(page->property("chosen").toString().toStdString(), branch);
  auto* rules = view.root->findChild<BookingRulesModel*>();
  ASSERT_TRUE(rules);
  EXPECT_TRUE(rules->loaded());
  QQuickItem* edit = palvo::testing::find_item(view.root, "bookingEditRules");
  ASSERT_TRUE(edit);
  EXPECT_TRUE(edit->isEnabled());
  const std::string other = mock::SeedIds::cafe_branches()[0];
  page->setProperty("picked", QString::fromStdString(other));
  view.pump();
  EXPECT_EQ(page->property("chosen").toString().toStdString(), other);
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/booking-settings-scoped-en.png"));
}

// A person tied to a branch is offered that branch alone, chosen at the
// start, so their rules open without a choice to make.
TEST(BookingSettingsPage, OneTiedToABranchStartsWithItAlone) {
  SettingsWorld w("en", "branch_manager");
  const std::string own = mock::SeedIds::zamalek();
  w.container->override_value(ownScopeBranchProvider, std::optional<std::string>(own));
  SettingsView view(w);
  ASSERT_TRUE(view.open("BookingSettingsPage", "/settings/bookings", 1280, 1400));
  view.pump();
  auto* branches = view.model<BookingBranchesModel>();
  ASSERT_TRUE(branches);
  ASSERT_EQ(branches->branches().size(), 1);
  EXPECT_EQ(branches->branches()[0].toMap().value("value").toString().toStdString(), own);
  EXPECT_EQ(view.find("page")->property("chosen").toString().toStdString(), own);
  auto* rules = view.root->findChild<BookingRulesModel*>();
  ASSERT_TRUE(rules);
  EXPECT_TRUE(rules->loaded()) << rules->errorText().toStdString();
}

TEST(BookingSettingsPage, RulesOfTheChosenBranch) {
  SettingsWorld w("en");
  SettingsView view(w);
  ASSERT_TRUE(view.open("BookingSettingsPage", "/settings/bookings", 1280, 1400));
  view.pump();
  auto* branches = view.model<BookingBranchesModel>();
  ASSERT_TRUE(branches);
  EXPECT_EQ(branches->branches().size(), 4);
  auto* rules = view.root->findChild<BookingRulesModel*>();
  ASSERT_TRUE(rules);
  EXPECT_FALSE(rules->loaded());  // no branch is chosen at first
  const std::string branch = mock::SeedIds::cafe_branches()[0];
  view.find("page")->setProperty("picked", QString::fromStdString(branch));
  view.pump();
  ASSERT_TRUE(rules->loaded()) << rules->branchId().toStdString() << " " << rules->errorText().toStdString()
                               << view.find("page")->property("chosen").toString().toStdString();
  // The field takes no seventh digit.
  QObject* rulesDialog = view.root->findChild<QObject*>("bookingRulesDialog");
  ASSERT_TRUE(rulesDialog);
  QMetaObject::invokeMethod(rulesDialog, "open");
  view.pump();
  // The dialog's items stand in the window's overlay, outside the page.
  QQuickItem* maxParty = palvo::testing::find_item(view.root->window()->contentItem(), "bookingRule-max_party");
  ASSERT_TRUE(maxParty);
  QObject* box = maxParty->property("control").value<QObject*>();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->property("maxLength").toInt(), 6);
  QMetaObject::invokeMethod(rulesDialog, "close");
  view.pump();
  // Closed, it keeps nothing: the branch's rules are in the form again.
  ASSERT_TRUE(rules->loaded());
  // Unticking a day removes it; ticking it again opens it from noon to 11 pm; days stay in order.
  rules->setDay(3, false);
  rules->setDay(3, true);
  const QVariantMap wednesday = rules->hours()[3].toMap();
  EXPECT_EQ(wednesday.value("open").toString(), "12:00");
  EXPECT_EQ(wednesday.value("close").toString(), "23:00");
  std::vector<int64_t> order;
  for (const auto& h : rules->working()->hours) order.push_back(h.dow);
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  // As typed: at most six digits; a text that is not a number keeps the rule; empty clears it.
  const struct {
    const char* typed;
    QVariant shown;
  } typings[] = {{"120", 120}, {"1234567", 120}, {"12a", 120}, {"999999", 999999}, {"", QVariant()}};
  for (const auto& t : typings) {
    rules->setNumberText("reminder_lead_minutes", t.typed);
    EXPECT_EQ(rules->numbers().value("reminder_lead_minutes"), t.shown) << t.typed;
  }
  // A box that read 4 and then holds "4a2" (no number): the save is refused
  // at that field, never sent with the 4 it no longer shows.
  rules->setNumber("max_party", 4);
  rules->setNumber("max_party", std::nan(""));
  rules->save();
  view.pump();
  EXPECT_EQ(rules->errorOf("max_party").toStdString(), "Type a whole number of up to six digits.");
  EXPECT_EQ(w.requests->count("PUT", "/bookings/settings"), 0u);
  // A cleared whole rule is 0, a largest party below the smallest: the rules
  // are the service's, whose refusal is shown; nothing stored changes.
  const auto stored_row = [&] {
    return w.db->table("booking_settings").first_where([&](const mock::Row& r) { return mock::text_of(r, "branch_id") == branch; });
  };
  const int64_t party_before = stored_row() ? mock::int_of(*stored_row(), "max_party") : -1;
  rules->setNumber("max_party", QVariant());
  rules->setNumber("max_covers_per_slot", QVariant());
  EXPECT_TRUE(rules->addBlackout("2026-01-02"));
  EXPECT_FALSE(rules->addBlackout("2026-01-02"));
  EXPECT_EQ(rules->blackouts().front(), "2026-01-02");
  const size_t errors_before = w.notices->errors();
  rules->save();
  view.pump();
  EXPECT_TRUE(rules->errorOf("max_party").isEmpty());
  EXPECT_EQ(w.requests->count("PUT", "/bookings/settings"), 1u);
  EXPECT_EQ(w.notices->errors(), errors_before + 1);
  EXPECT_EQ(stored_row() ? mock::int_of(*stored_row(), "max_party") : -1, party_before);
  // Another rule the service refuses: its refusal is shown and nothing stored changes.
  rules->setNumber("max_party", 10);
  EXPECT_TRUE(rules->errorOf("max_party").isEmpty());
  rules->setNumber("default_duration_minutes", 5);
  rules->save();
  view.pump();
  EXPECT_EQ(w.notices->errors(), errors_before + 2);
  EXPECT_EQ(stored_row() ? mock::int_of(*stored_row(), "max_party") : -1, party_before);
  // Cleared optional rules are stored as off.
  rules->setNumber("default_duration_minutes", 90);
  rules->save();
  view.pump();
  const mock::Row* stored = stored_row();
  ASSERT_TRUE(stored);
  EXPECT_EQ(mock::int_of(*stored, "max_party"), 10);
  EXPECT_TRUE(mock::is_none(mock::member(*stored, "max_covers_per_slot")));
  EXPECT_EQ(w.requests->count("PUT", "/bookings/settings"), 3u);
  EXPECT_TRUE(mock::is_none(mock::member(*stored, "reminder_lead_minutes")));
  EXPECT_EQ(w.db->table("booking_settings").where([&](const mock::Row& r) { return mock::text_of(r, "branch_id") == branch; }).size(), 1u);

  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      w.container->notifier(localeProvider).set(lang);
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/booking-settings-" + tag + ".png"));
      QObject* dialog = view.root->findChild<QObject*>("bookingRulesDialog");
      ASSERT_TRUE(dialog);
      QMetaObject::invokeMethod(dialog, "open");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/booking-rules-dialog-" + tag + ".png"));
      QMetaObject::invokeMethod(dialog, "close");
      view.pump();
    }
  }
}

}  // namespace
}  // namespace palvo::app::settings

namespace palvo::app::settings {
namespace {

// A number the fields cannot hold is marked at its field, in the user's
// language, and no request goes out. The rules between numbers and the shape
// of a time are the service's: they go out, and its refusal is shown, in
// the user's language too, with nothing stored changed.
TEST(BookingSettingsPage, MarkedFieldsSendNothing) {
  SettingsWorld w("ar");
  SettingsView view(w);
  ASSERT_TRUE(view.open("BookingSettingsPage", "/settings/bookings", 1280, 1400));
  view.pump();
  auto* rules = view.root->findChild<BookingRulesModel*>();
  ASSERT_TRUE(rules);
  view.find("page")->setProperty("picked", QString::fromStdString(mock::SeedIds::cafe_branches()[0]));
  view.pump();
  ASSERT_TRUE(rules->loaded());
  const struct {
    const char* what;
    std::function<void()> edit;
    const char* field;
    const char* text;  // "" when it is the service's to refuse
  } cases[] = {
      {"negative covers", [&] { rules->setNumber("max_covers_per_slot", -5); }, "max_covers_per_slot",
       "اكتب عددًا صحيحًا من ست خانات على الأكثر."},
      {"seven digits", [&] { rules->setNumber("hold_minutes", 1234567); }, "hold_minutes",
       "اكتب عددًا صحيحًا من ست خانات على الأكثر."},
      {"no covers", [&] { rules->setNumber("max_covers_per_slot", 0); }, "max_covers_per_slot", ""},
      {"no guests", [&] { rules->setNumber("min_party", 0); }, "min_party", ""},
      {"smallest above largest",
       [&] {
         rules->setNumber("min_party", 8);
         rules->setNumber("max_party", 4);
       },
       "max_party", ""},
      {"time not hours and minutes",
       [&] {
         rules->setDay(2, true);
         rules->setDayTime(2, true, "25:00");
       },
       "hours-2-close", ""},
  };
  size_t sent = 0;
  for (const auto& c : cases) {
    rules->discard();
    view.pump();
    ASSERT_TRUE(rules->loaded()) << c.what;
    const size_t errors_before = w.notices->errors();
    c.edit();
    rules->save();
    view.pump();
    EXPECT_EQ(rules->errorOf(c.field).toStdString(), c.text) << c.what;
    if (*c.text == '\0') {
      ++sent;
      EXPECT_EQ(w.notices->errors(), errors_before + 1) << c.what << ": the service's refusal is shown";
    }
    EXPECT_EQ(w.requests->count("PUT", "/bookings/settings"), sent) << c.what;
  }
  // Seen in the dialog: the covers cap marked, in Arabic and English.
  QObject* dialog = view.root->findChild<QObject*>("bookingRulesDialog");
  ASSERT_TRUE(dialog);
  QMetaObject::invokeMethod(dialog, "open");
  view.pump();
  for (const char* lang : {"ar", "en"}) {
    w.container->notifier(localeProvider).set(lang);
    view.pump();
    rules->setNumber("max_covers_per_slot", -5);
    rules->save();
    view.pump(20);
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/booking-rules-marked-" + lang + ".png"));
  }
  QMetaObject::invokeMethod(dialog, "close");
  view.pump();
  ASSERT_TRUE(rules->loaded());
  rules->setDay(2, true);
  rules->setDayTime(2, true, "25:00");
  // The time mended, the rules are stored.
  rules->setDayTime(2, true, "23:30");
  EXPECT_TRUE(rules->errorOf("hours-2-close").isEmpty());
  const size_t errors_before = w.notices->errors();
  rules->save();
  view.pump();
  EXPECT_EQ(w.requests->count("PUT", "/bookings/settings"), sent + 1);
  EXPECT_EQ(w.notices->errors(), errors_before);
}

// The words a field shows under its box, every visible text of it but its label.
QStringList words_under(QQuickItem* item) {
  QStringList out;
  if (!item || !item->isVisible()) return out;
  if (item->inherits("QQuickText") && item->objectName() != "fieldLabel") {
    const QString t = item->property("text").toString().trimmed();
    if (!t.isEmpty()) out << t;
  }
  for (QQuickItem* c : item->childItems()) out << words_under(c);
  return out;
}

// A rule's box takes the digits typed: 0 is a rule the service judges, held
// by no range of the box's own; a fraction is no count of digits and is said
// so at the field, never rounded to another whole number.
TEST(BookingSettingsPage, ARuleTakesTheDigitsTypedAndSaysWhatIsNone) {
  SettingsWorld w("en");
  SettingsView view(w);
  ASSERT_TRUE(view.open("BookingSettingsPage", "/settings/bookings", 1280, 1400));
  view.pump();
  auto* rules = view.root->findChild<BookingRulesModel*>();
  ASSERT_TRUE(rules);
  view.find("page")->setProperty("picked", QString::fromStdString(mock::SeedIds::cafe_branches()[0]));
  view.pump();
  ASSERT_TRUE(rules->loaded());
  QObject* dialog = view.root->findChild<QObject*>("bookingRulesDialog");
  ASSERT_TRUE(dialog);
  QMetaObject::invokeMethod(dialog, "open");
  view.pump();
  QQuickItem* overlay = view.root->window()->contentItem();
  // The kit's text box a field frames.
  const std::function<QQuickItem*(QQuickItem*)> box_of = [&](QQuickItem* i) -> QQuickItem* {
    if (!i) return nullptr;
    if (i->property("refusal").isValid() && i->property("input").isValid()) return i;
    for (QQuickItem* k : i->childItems())
      if (QQuickItem* b = box_of(k)) return b;
    return nullptr;
  };
  const struct {
    const char* key;
    const char* typed;
    QVariant stored;  // the rule the form then holds
    bool said;        // words at the field
  } cases[] = {{"min_party", "0", 0, false},          {"max_covers_per_slot", "0", 0, false},
               {"min_party", "2.5", QVariant(), true}, {"max_party", "12", 12, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.typed);
    QQuickItem* field = palvo::testing::find_item(overlay, QStringLiteral("bookingRule-") + c.key);
    ASSERT_TRUE(field);
    QQuickItem* box = box_of(field);
    ASSERT_TRUE(box);
    const QVariant before = rules->numbers().value(c.key);
    const QStringList quiet = words_under(field);
    box->property("input").value<QQuickItem*>()->forceActiveFocus();
    QMetaObject::invokeMethod(box, "edited", Q_ARG(QString, QString::fromLatin1(c.typed)));
    view.pump(2);
    // Left for another field: the box says then what it refuses.
    QQuickItem* other = box_of(palvo::testing::find_item(overlay, "bookingRule-hold_minutes"));
    ASSERT_TRUE(other);
    other->property("input").value<QQuickItem*>()->forceActiveFocus();
    view.pump(4);
    QStringList said = words_under(field);
    for (const QString& q : quiet) said.removeOne(q);
    EXPECT_EQ(!said.isEmpty() || !rules->errorOf(c.key).isEmpty(), c.said) << said.join(" | ").toStdString();
    if (!c.said) {
      EXPECT_EQ(rules->numbers().value(c.key).toLongLong(), c.stored.toLongLong());
    } else {
      EXPECT_EQ(rules->numbers().value(c.key), before);  // what it held before stands, never 2 or 3
      const size_t puts = w.requests->count("PUT", "/bookings/settings");
      rules->save();
      view.pump();
      EXPECT_EQ(w.requests->count("PUT", "/bookings/settings"), puts);
      EXPECT_FALSE(rules->errorOf(c.key).isEmpty());
    }
  }
  QMetaObject::invokeMethod(dialog, "close");
  view.pump();
}

// Rules that cannot be read: the dialog's own error block with a retry, and
// Save held off until rules have arrived.
TEST(BookingSettingsPage, RulesThatFailToLoad) {
  SettingsWorld w("en");
  SettingsView view(w);
  ASSERT_TRUE(view.open("BookingSettingsPage", "/settings/bookings", 1280, 1400));
  view.pump();
  auto* rules = view.root->findChild<BookingRulesModel*>();
  ASSERT_TRUE(rules);
  // Another organisation's branch: the service refuses its rules (a branch
  // that no branch row has reads as the defaults).
  view.find("page")->setProperty("picked", QString::fromStdString(mock::SeedIds::bakehouse_branches()[0]));
  QObject* dialog = view.root->findChild<QObject*>("bookingRulesDialog");
  ASSERT_TRUE(dialog);
  QMetaObject::invokeMethod(dialog, "open");
  view.pump();
  const auto in_window = [&](const char* name) {
    return palvo::testing::find_item(view.root->window()->contentItem(), QString::fromUtf8(name));
  };
  QQuickItem* save = in_window("bookingSave");
  ASSERT_TRUE(save);
  EXPECT_FALSE(rules->loaded());
  EXPECT_EQ(rules->status(), ViewModel::Status::Error);
  EXPECT_FALSE(rules->errorText().isEmpty());
  EXPECT_FALSE(save->isEnabled());
  QQuickItem* failed = in_window("bookingLoadFailed");
  ASSERT_TRUE(failed);
  EXPECT_TRUE(failed->isVisible());
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/booking-rules-failed-light-en.png"));
  const size_t reads = w.requests->count("GET", "/bookings/settings");
  rules->retry();
  view.pump();
  EXPECT_GT(w.requests->count("GET", "/bookings/settings"), reads);
  // A branch that has rules: Save is offered once they arrive.
  view.find("page")->setProperty("picked", QString::fromStdString(mock::SeedIds::cafe_branches()[0]));
  view.pump();
  EXPECT_TRUE(rules->loaded());
  EXPECT_TRUE(save->isEnabled());
}

}  // namespace
}  // namespace palvo::app::settings
