// The offers end to end, offscreen: the real boot and corelink against the
// local demo service on a free port, the shell's QML over the booted
// container, driven through the controls' objectNames. Sign in, open the
// discounts, make a percentage discount through its dialog, switch it off in
// place, then open the combos, make one with two slots and a sale window
// through the editor (its economics shown) and delete another; each change is seen again after
// leaving the page and coming back; a link with "edit" opens a discount's dialog; last, a
// deal with a pool made through its dialog and listed again after a return.

#include "combos/combo_editor_model.h"
#include "combos/combos_list_model.h"
#include "deals/deal_dialog_model.h"
#include "deals/deals_page_model.h"
#include "discounts/discounts_models.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/mock_db.h"
#include "palvo/app/mock/seed.h"

#include "running_app.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace palvo::app {
namespace {

using Json = palvo::json::Value;

constexpr const char* kOwner = "mona@nile-roasters.example";

std::optional<Json> row_where(mock::DemoService& service, const std::string& table,
                              const std::function<bool(const Json&)>& match) {
  return service.with_server([&](mock::MockServer& s) -> std::optional<Json> {
    for (const auto& row : s.db().table(table).view()) {
      if (match(row)) return row;
    }
    return std::nullopt;
  });
}

std::vector<QString> names(RecordListModel* rows) {
  std::vector<QString> out;
  for (int i = 0; i < rows->count(); ++i) out.push_back(rows->get(i).value("name").toString());
  return out;
}

bool has(const std::vector<QString>& list, const QString& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

TEST(OffersEndToEnd, DiscountsAndCombosThroughTheProgram) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  options.now = from_unix_ms(SystemClock().now_ms());
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());

  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service.base_url(), {}, 1300, 900));
  ASSERT_TRUE(app.wait([&] { return app.control("signInPage") != nullptr; }));
  app.sign_in(kOwner, service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.control("homePage") != nullptr; })) << app.shell()->location().toStdString();

  // The discounts page from the sidebar. The page's model is looked up again
  // after every change of the address.
  ASSERT_TRUE(app.wait([&] { return app.control("nav-/discounts") != nullptr; }));
  app.click("nav-/discounts");
  auto discounts = [&]() -> offers::DiscountsPageModel* {
    QQuickItem* page = app.control("discountsPage");
    return page ? page->findChild<offers::DiscountsPageModel*>() : nullptr;
  };
  ASSERT_TRUE(app.wait([&] { return discounts() && discounts()->loaded() && discounts()->totalCount() == 7; }))
      << app.shell()->location().toStdString();

  // New: the dialog opens over the page.
  app.click("discountsNew");
  ASSERT_TRUE(app.wait([&] { return app.control("discountName") && app.control("discountName")->isVisible(); }));
  QMetaObject::invokeMethod(app.control("discountName"), "edited", Q_ARG(QString, QStringLiteral("Neighbours")));
  QMetaObject::invokeMethod(app.control("discountNameAr"), "edited", Q_ARG(QString, QStringLiteral("الجيران")));
  QMetaObject::invokeMethod(app.control("discountValue"), "edited", Q_ARG(QString, QStringLiteral("12.5")));
  app.click("discountSave");
  ASSERT_TRUE(app.wait([&] { return discounts() && discounts()->totalCount() == 8; }))
      << (app.control("discountName") ? app.control("discountName")->isVisible() : false);
  const auto made = row_where(service, "discounts",
                              [](const Json& r) { return mock::text_of(r, "name") == std::optional<std::string>("Neighbours"); });
  ASSERT_TRUE(made);
  EXPECT_EQ(mock::member(*made, "value_rate")->as_double(), 0.125);

  // Switched off in place.
  const QString made_id = QString::fromStdString(mock::text_of(*made, "id").value_or(""));
  ASSERT_TRUE(app.wait([&] { return app.control("discountToggle-" + made_id) != nullptr; }));
  discounts()->toggle(made_id);
  ASSERT_TRUE(app.wait([&] { return discounts() && discounts()->activeCount() == 6; }));

  // The combos, then back: the new discount is still listed and still off.
  app.shell()->navigate(QStringLiteral("/menu/combos"));
  ASSERT_TRUE(app.wait([&] { return app.control("combosPage") != nullptr; })) << app.shell()->location().toStdString();
  auto* combos = app.control("combosPage")->findChild<offers::CombosListModel*>();
  ASSERT_TRUE(combos);
  ASSERT_TRUE(app.wait([&] { return combos->status() == ViewModel::Status::Ready && combos->total() == 6; }));
  EXPECT_TRUE(has(names(combos->rows()), QStringLiteral("Iced Afternoon")));

  // A new combo from the list's button: two slots and a sale window handed to
  // the editor's draft, its economics shown, saved, and listed on return.
  app.click("combosNew");
  ASSERT_TRUE(app.wait([&] { return app.control("comboEditorPage") != nullptr; })) << app.shell()->location().toStdString();
  EXPECT_EQ(app.shell()->location().toStdString(), "/menu/combos/new");
  auto* editor = app.control("comboEditorPage")->findChild<offers::ComboEditorModel*>();
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->isNew());
  QMetaObject::invokeMethod(app.control("comboName"), "edited", Q_ARG(QString, QStringLiteral("Lunch pair")));
  QMetaObject::invokeMethod(app.control("comboPrice"), "edited", Q_ARG(QString, QStringLiteral("95.5")));
  offers::ComboDraft draft = editor->draft();
  offers::SlotDraft main;
  main.name = "Main";
  main.choices = {offers::ChoiceDraft::empty(offers::ChoiceTarget::Category)};
  main.choices[0].category_id = mock::MockSeed::category_id("breakfast");
  offers::SlotDraft drink;
  drink.name = "Drink";
  drink.choices[0].menu_item_id = mock::MockSeed::menu_item_id("orange");
  draft.slots_ = {main, drink};
  offers::WindowDraft lunch;
  lunch.weekdays = 62;
  lunch.starts_at = "12:00";
  lunch.ends_at = "15:00";
  draft.windows = {lunch};
  editor->set_draft(draft);
  ASSERT_TRUE(app.wait([&] { return editor->econState() == QStringLiteral("ready"); })) << editor->econState().toStdString();
  EXPECT_EQ(editor->econRows().size(), 7);
  app.click("comboSave");
  ASSERT_TRUE(app.wait([&] {
    return row_where(service, "menu_items", [](const Json& r) {
             return mock::text_of(r, "name") == std::optional<std::string>("Lunch pair");
           }).has_value();
  }));
  // Created, the page moves to the new combo's own editor: the form is no
  // longer a new one, so pressing Create again cannot make it twice.
  const auto combo = row_where(service, "menu_items", [](const Json& r) {
    return mock::text_of(r, "name") == std::optional<std::string>("Lunch pair");
  });
  const std::string combo_id = mock::text_of(*combo, "id").value_or("");
  ASSERT_TRUE(app.wait([&] { return app.shell()->location().toStdString() == "/menu/combos/" + combo_id; }))
      << app.shell()->location().toStdString();
  ASSERT_TRUE(app.wait([&] {
    auto* page = app.control("comboEditorPage");
    auto* now = page ? page->findChild<offers::ComboEditorModel*>() : nullptr;
    return now && !now->isNew() && now->comboId().toStdString() == combo_id;
  }));
  app.shell()->navigate(QStringLiteral("/menu/combos"));
  ASSERT_TRUE(app.wait([&] { return app.control("combosPage") != nullptr; }));
  combos = app.control("combosPage")->findChild<offers::CombosListModel*>();
  ASSERT_TRUE(app.wait([&] { return combos && combos->status() == ViewModel::Status::Ready && combos->total() == 7; }));
  EXPECT_TRUE(has(names(combos->rows()), QStringLiteral("Lunch pair")));

  // Delete a combo through the confirmation.
  const QString iced = QString::fromStdString(mock::mock_uuid("combo:iced-afternoon"));
  QMetaObject::invokeMethod(app.control("combosPage"), "askDelete", Q_ARG(QVariant, QVariant(iced)));
  ASSERT_TRUE(app.wait([&] { return app.control("confirmButton") && app.control("confirmButton")->isVisible(); }));
  QMetaObject::invokeMethod(app.control("confirmButton"), "activated");
  ASSERT_TRUE(app.wait([&] { return combos->total() == 6; }));
  EXPECT_FALSE(has(names(combos->rows()), QStringLiteral("Iced Afternoon")));

  app.shell()->navigate(QStringLiteral("/discounts"));
  ASSERT_TRUE(app.wait([&] { return discounts() && discounts()->loaded() && discounts()->totalCount() == 8; }));
  EXPECT_EQ(discounts()->activeCount(), 6);
  EXPECT_TRUE(has(names(discounts()->rows()), QStringLiteral("Neighbours")));

  app.shell()->navigate(QStringLiteral("/menu/combos"));
  ASSERT_TRUE(app.wait([&] { return app.control("combosPage") != nullptr; }));
  combos = app.control("combosPage")->findChild<offers::CombosListModel*>();
  ASSERT_TRUE(app.wait([&] { return combos && combos->status() == ViewModel::Status::Ready && combos->total() == 6; }));

  // A link to one discount opens its dialog once the list has it.
  const QString student = QString::fromStdString(mock::mock_uuid("discount:student"));
  app.shell()->navigate("/discounts?edit=" + student);
  ASSERT_TRUE(app.wait([&] {
    QQuickItem* name = app.control("discountName");
    return name && name->isVisible() && name->property("value").toString() == QStringLiteral("Student Discount");
  }));
  // Closing it takes "edit" out of the address again.
  app.click("discountCancel");
  ASSERT_TRUE(app.wait([&] { return app.shell()->location() == QStringLiteral("/discounts"); }))
      << app.shell()->location().toStdString();

  // A deal with a pool through its dialog, still listed after leaving the page and coming back.
  app.shell()->navigate(QStringLiteral("/menu/deals"));
  auto deals = [&]() -> offers::DealsPageModel* {
    QQuickItem* page = app.control("dealsPage");
    return page ? page->findChild<offers::DealsPageModel*>() : nullptr;
  };
  ASSERT_TRUE(app.wait([&] { return deals() && deals()->loaded() && deals()->rows()->count() == 5; }));
  app.click("dealsNew");
  ASSERT_TRUE(app.wait([&] { return app.control("dealName") && app.control("dealName")->isVisible(); }));
  auto* form = app.control("dealsPage")->findChild<offers::DealDialogModel*>();
  ASSERT_TRUE(form);
  ASSERT_TRUE(app.wait([&] { return !form->itemOptions().isEmpty(); }));
  // No sale window yet: always on sale, said under its calendar icon inside a dashed outline.
  ASSERT_TRUE(app.wait([&] { return app.control("windowsAlways") && app.control("windowsAlways")->isVisible(); }));
  ASSERT_TRUE(app.control("windowsAlwaysIcon"));
  EXPECT_EQ(app.control("windowsAlwaysIcon")->property("name").toString(), QStringLiteral("calendar-clock"));
  QQuickItem* always = app.control("windowsAlwaysOutline");
  ASSERT_TRUE(always);
  EXPECT_EQ(always->property("radius").toDouble(), 16.0);
  EXPECT_EQ(always->property("stroke").toDouble(), 1.0);
  EXPECT_EQ(always->property("dash").toDouble(), 6.0);
  EXPECT_EQ(always->property("period").toDouble(), 10.0);
  QMetaObject::invokeMethod(app.control("dealName"), "edited", Q_ARG(QString, QStringLiteral("Two for the road")));
  QMetaObject::invokeMethod(app.control("deal_price"), "edited", Q_ARG(QString, QStringLiteral("80")));
  form->setEntryId(false, 0, form->itemOptions()[0].toMap().value("value").toString());
  app.click("dealSave");
  ASSERT_TRUE(app.wait([&] { return deals() && deals()->rows()->count() == 6; }));
  const auto deal = row_where(service, "deals",
                              [](const mock::Row& r) { return mock::text_of(r, "name") == std::optional<std::string>("Two for the road"); });
  ASSERT_TRUE(deal);
  EXPECT_EQ(mock::member(*deal, "price")->as_i64(), 8000);
  EXPECT_EQ(mock::member(*deal, "pool")->items().size(), 1u);
  app.shell()->navigate(QStringLiteral("/discounts"));
  ASSERT_TRUE(app.wait([&] { return discounts() && discounts()->loaded(); }));
  app.shell()->navigate(QStringLiteral("/menu/deals"));
  ASSERT_TRUE(app.wait([&] { return deals() && deals()->loaded() && deals()->rows()->count() == 6; }));
  EXPECT_TRUE(has(names(deals()->rows()), QStringLiteral("Two for the road")));
  // The saved dialog took "edit" out of the address; a link that names the deal opens it again.
  EXPECT_EQ(app.shell()->location(), QStringLiteral("/menu/deals"));
  const std::string deal_id = mock::text_of(*deal, "id").value_or("");
  app.shell()->navigate(QString::fromStdString("/menu/deals?edit=" + deal_id));
  ASSERT_TRUE(app.wait([&] { return app.control("dealName") && app.control("dealName")->isVisible(); }));
  EXPECT_EQ(app.control("dealsPage")->findChild<offers::DealDialogModel*>()->name(), QStringLiteral("Two for the road"));
}

}  // namespace
}  // namespace palvo::app
