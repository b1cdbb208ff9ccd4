// Stock counts end to end, offscreen: the real boot and corelink against the
// local demo service on a free port, the shell's QML over the booted
// container. Sign in, pick Zamalek, open Stock counts from the sidebar, start
// a full count, count three ingredients (one with text that is not a number),
// finalize, see the variance report and the branch's new stock, then record
// waste of one of them from the waste page, order oat milk from its
// supplier and receive part of it, then send house blend to Maadi and receive
// it there, short.

#include "counts/count_models.h"
#include "stock/purchasing_models.h"
#include "transfers/transfer_models.h"
#include "palvo/app/inventory/inventory_mocks.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/mock_db.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/format/zone.h"

#include "running_app.h"

#include <QJsonDocument>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace palvo::app {
namespace {

using Json = palvo::json::Value;

// Reads a row straight from the service's tables, so the test checks what was stored and not what
// the screen claims. The row is copied inside the callback: a pointer from find() would outlive
// the access to the server, while the service goes on changing its tables. An unknown id gives
// nullopt.
std::optional<Json> row_of(mock::DemoService& service, const std::string& table, const std::string& id) {
  return service.with_server([&](mock::MockServer& s) -> std::optional<Json> {
    const Json* r = s.db().table(table).find(id);
    return r ? std::optional<Json>(*r) : std::nullopt;
  });
}

// One long scenario, since each part starts from the stock the last one left. House blend at
// Zamalek goes from 5000 after the count to 4750 after the waste and 4250 after the dispatch;
// changing an early quantity changes the later expectations. The ASSERTs stop the run at the first
// failed step, as later lines use the controls and rows found before them.
TEST(StockEndToEnd, CountThreeIngredientsFinalizeAndSeeTheVariance) {
  mock::DemoServiceOptions options;
  // Port 0 lets the system choose a free port, so the address is known after start() and is read
  // from base_url() then.
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  // The service takes its present time from the system clock, so its dates agree with the machine
  // the app runs on.
  options.now = from_unix_ms(SystemClock().now_ms());
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());

  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service.base_url(), {}, 1300, 900));
  // Pages load asynchronously, so a control is looked up again on each try until it exists; a
  // pointer taken too early would be null.
  ASSERT_TRUE(app.wait([&] { return app.control("signInPage") != nullptr; }));
  app.sign_in("mona@nile-roasters.example", service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.control("homePage") != nullptr; }));
  // The home page can be there before the branch list is, and setBranch needs a branch to choose
  // from.
  ASSERT_TRUE(app.wait([&] { return !app.shell()->branches().isEmpty(); }));
  app.shell()->setBranch(QString::fromStdString(mock::SeedIds::zamalek()));

  ASSERT_TRUE(app.wait([&] { return app.control("nav-/inventory") != nullptr; }));
  app.click("nav-/inventory");
  // Existing is not enough here: the entry may be created while its section is still closed, so
  // visibility is checked before the click.
  ASSERT_TRUE(app.wait([&] { return app.control("nav-/inventory/counts") && app.control("nav-/inventory/counts")->isVisible(); }));
  app.click("nav-/inventory/counts");
  ASSERT_TRUE(app.wait([&] { return app.control("inventoryCountsPage") != nullptr; })) << app.shell()->location().toStdString();
  ASSERT_TRUE(app.wait([&] { return app.control("counts-start") && app.control("counts-start")->isVisible(); }));
  app.click("counts-start");
  // The start dialog: a full count.
  ASSERT_TRUE(app.wait([&] { return app.control("count-scope-start") && app.control("count-scope-start")->isEnabled(); }));
  app.click("count-scope-start");
  ASSERT_TRUE(app.wait([&] { return app.control("count-editor") && app.control("count-editor")->isVisible(); }));
  // The page's own model is used from here on, both to enter counts and to read the totals the
  // screen shows.
  auto* editor = app.control("inventoryCountsPage")->findChild<inventory::CountEditorModel*>();
  ASSERT_TRUE(editor);
  ASSERT_TRUE(app.wait([&] { return editor->totalCount() > 26; }));  // the menu's ingredients too

  // House blend through its row's input; sugar with a typo, then corrected; croissant.
  const QString house = QString::fromStdString(mock::InvIds::ingredient("house-blend"));
  const QString sugar = QString::fromStdString(mock::InvIds::ingredient("sugar"));
  const QString croissant = QString::fromStdString(mock::InvIds::ingredient("croissant"));
  ASSERT_TRUE(app.wait([&] { return app.control("count-input-" + house) != nullptr; }));
  // Emits the input's signal as typing would, so the row's QML handler is tested too. The other
  // two counts go to the model directly and need no row on screen.
  QMetaObject::invokeMethod(app.control("count-input-" + house), "edited", Q_ARG(QString, QStringLiteral("5000")));
  editor->setCount(sugar, QStringLiteral("kg"));  // no number at its start
  editor->setCount(croissant, QStringLiteral("0"));
  // Just the sugar text is invalid; 0 is a proper count, meaning that none was found.
  EXPECT_EQ(editor->invalidCount(), 1);
  // Lets the entered counts be saved before the finalize button is judged, so that a save still
  // under way is not what disables it.
  ASSERT_TRUE(app.wait([&] { return !editor->pending() || editor->pending_ids().size() == 0; }));
  const std::string stocktake = editor->stocktakeId().toStdString();
  ASSERT_FALSE(app.control("count-finalize")->isEnabled());  // a count that is not a number, a difference without a reason
  // Empty text takes the sugar count back instead of counting zero, which is why the report below
  // has two counted rows and not three.
  editor->setCount(sugar, QStringLiteral(""));
  // This lifts the second obstacle. The croissant count of 0 gets no reason, and finalizing is
  // possible without one.
  editor->setReason(house, QStringLiteral("theft"));
  ASSERT_TRUE(app.wait([&] { return app.control("count-finalize")->isEnabled(); }));
  app.click("count-finalize");
  // Finalizing sets the stock: it is asked first, and nothing is sent before the answer.
  QQuickItem* ask = nullptr;
  // `ask` is filled by the predicate itself, so after the wait it points at the button that was
  // found visible.
  ASSERT_TRUE(app.wait([&] {
    ask = app.control("confirmButton");
    return ask && ask->isVisible();
  }));
  // Read between the question and the answer: a stocktake still in progress shows that the click
  // alone did not finalize it.
  EXPECT_EQ(mock::text_of(*row_of(service, "stocktakes", stocktake), "status"), std::optional<std::string>("in_progress"));
  QMetaObject::invokeMethod(ask, "activated");
  // The request is answered asynchronously, so the stored status is polled; closing the question
  // proves nothing about the stock.
  ASSERT_TRUE(app.wait([&] {
    const auto st = row_of(service, "stocktakes", stocktake);
    return st && mock::text_of(*st, "status") == "finalized";
  }));
  ASSERT_TRUE(app.wait([&] {
    auto* dialog = app.root->findChild<QObject*>("inventoryVarianceDialog");
    return dialog && dialog->property("visible").toBool();
  }));
  // Finalizing replaces the stock with the counted figure, so on hand is exactly the 5000 entered
  // above.
  const auto stock = row_of(service, "branch_stock", mock::InvIds::branch_stock("zamalek", "house-blend"));
  ASSERT_TRUE(stock);
  EXPECT_EQ(stock->find("on_hand")->as_double(), 5000);
  auto* report = app.root->findChild<QObject*>("inventoryVarianceDialog")->findChild<inventory::VarianceModel*>();
  ASSERT_TRUE(report);
  // The dialog opens before its report has arrived; reading the rows at once could find an empty
  // list.
  ASSERT_TRUE(app.wait([&] { return report->loaded() && report->rows()->count() > 0; }));
  // Every row of the count; the two counted ones carry their figures.
  QStringList counted;
  // An em dash in the counted column marks a row nobody counted. A count of 0 is a figure, so the
  // croissant is included while the cleared sugar is not.
  for (int i = 0; i < report->rows()->count(); ++i)
    if (report->rows()->get(i).value("counted").toString() != QString::fromUtf8("\u2014"))
      counted << report->rows()->get(i).value("name").toString();
  EXPECT_EQ(counted.size(), 2) << counted.join(", ").toStdString();
  EXPECT_TRUE(counted.contains("House Blend Beans"));
  // 680 times 92 is 62560, the whole shrinkage of the count: the croissant row adds nothing to it.
  EXPECT_EQ(report->shrinkage(), 680 * 92);
  // Closed so that the dialog does not lie over the sidebar used next.
  QMetaObject::invokeMethod(app.root->findChild<QObject*>("inventoryVarianceDialog"), "close");

  // Waste: the same branch, through the waste page's dialog.
  ASSERT_TRUE(app.wait([&] { return app.control("nav-/inventory/waste") && app.control("nav-/inventory/waste")->isVisible(); }));
  app.click("nav-/inventory/waste");
  ASSERT_TRUE(app.wait([&] { return app.control("waste-record") && app.control("waste-record")->isVisible(); }));
  app.click("waste-record");
  auto* dialog = app.root->findChild<QObject*>("inventoryRecordWasteDialog");
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(app.wait([&] { return dialog->property("visible").toBool() && app.control("waste-ingredient"); }));
  // The picker reports the ingredient's id, not its label. The argument is wrapped in a QVariant
  // because invokeMethod matches parameter types exactly and the signal carries a QVariant.
  QMetaObject::invokeMethod(app.control("waste-ingredient"), "changed", Q_ARG(QVariant, QVariant(house)));
  QMetaObject::invokeMethod(app.control("waste-quantity"), "edited", Q_ARG(QString, QStringLiteral("250")));
  QMetaObject::invokeMethod(app.control("waste-reason"), "changed", Q_ARG(QVariant, QVariant(QStringLiteral("spoiled"))));
  ASSERT_TRUE(app.wait([&] { return app.control("waste-submit") && app.control("waste-submit")->isEnabled(); }));
  app.click("waste-submit");
  // 5000 counted less 250 wasted leaves 4750.
  ASSERT_TRUE(app.wait([&] {
    const auto row = row_of(service, "branch_stock", mock::InvIds::branch_stock("zamalek", "house-blend"));
    return row && row->find("on_hand")->as_double() == 4750;
  }));
  // The dialog closes by itself once the waste is recorded; waiting for that keeps it out of the
  // way of the next clicks.
  ASSERT_TRUE(app.wait([&] { return !dialog->property("visible").toBool(); }));

  // Purchasing: an order of oat milk from its supplier, placed, received in part.
  ASSERT_TRUE(app.wait([&] { return app.control("nav-/inventory/purchasing") && app.control("nav-/inventory/purchasing")->isVisible(); }));
  app.click("nav-/inventory/purchasing");
  ASSERT_TRUE(app.wait([&] { return app.control("purchasing-new-order") && app.control("purchasing-new-order")->isVisible(); }));
  app.click("purchasing-new-order");
  ASSERT_TRUE(app.wait([&] { return app.control("po-supplier") && app.control("po-line-ingredient-0"); }));
  const QString oat = QString::fromStdString(mock::InvIds::ingredient("oat"));
  QMetaObject::invokeMethod(app.control("po-supplier"), "changed",
                            Q_ARG(QVariant, QVariant(QString::fromStdString(mock::InvIds::supplier("grand-depot")))));
  QMetaObject::invokeMethod(app.control("po-line-ingredient-0"), "changed", Q_ARG(QVariant, QVariant(oat)));
  // The unit can be chosen after the ingredient is, so the test waits for the picker to be enabled
  // before it sets litres.
  ASSERT_TRUE(app.wait([&] { return app.control("po-line-unit-0") && app.control("po-line-unit-0")->isEnabled(); }));
  QMetaObject::invokeMethod(app.control("po-line-unit-0"), "changed", Q_ARG(QVariant, QVariant(QStringLiteral("l"))));
  QMetaObject::invokeMethod(app.control("po-line-qty-0"), "edited", Q_ARG(QString, QStringLiteral("10")));
  QMetaObject::invokeMethod(app.control("po-line-total-0"), "edited", Q_ARG(QString, QStringLiteral("150")));
  auto* order_form = app.root->findChild<QObject*>("inventoryPurchaseOrderDialog")->findChild<inventory::PurchaseOrderDialogModel*>();
  ASSERT_TRUE(order_form);
  // The text after the assertion is built on failure alone; it shows which part of the form kept
  // the button disabled.
  ASSERT_TRUE(app.wait([&] { return app.control("po-submit")->isEnabled(); }))
      << order_form->supplierId().toStdString() << " can " << order_form->can("purchasing.orders.create")
      << " canSave " << order_form->canSave() << " busy " << order_form->busy() << " "
      << QJsonDocument::fromVariant(order_form->lines()).toJson().toStdString();
  app.click("po-submit");
  // Created as a draft, then placed from its row.
  const auto order_in = [&](const char* status) {
    std::string id;
    service.with_server([&](mock::MockServer& s) {
      for (const auto& r : s.db().table("purchase_orders").view())
        if (mock::text_of(r, "status") == status && mock::text_of(r, "branch_id") == mock::SeedIds::zamalek() &&
            mock::text_of(r, "supplier_id") == mock::InvIds::supplier("grand-depot"))
          id = mock::text_of(r, "id").value_or("");
      return !id.empty();
    });
    return id;
  };
  std::string order_id;
  // The predicate assigns as it polls, so `order_id` holds the draft's id when the wait ends.
  ASSERT_TRUE(app.wait([&] { return !(order_id = order_in("draft")).empty(); }));
  // Row buttons carry the order's id in their names, so the click cannot land on another order's
  // row.
  const QString place_button = "po-place-" + QString::fromStdString(order_id);
  ASSERT_TRUE(app.wait([&] { return app.control(place_button) && app.control(place_button)->isVisible(); }));
  app.click(place_button);
  // Comparing ids shows that the same order moved from draft to ordered, not merely that some
  // ordered one exists.
  ASSERT_TRUE(app.wait([&] { return order_in("ordered") == order_id; }));
  const QString receive_button = "po-receive-" + QString::fromStdString(order_id);
  ASSERT_TRUE(app.wait([&] { return app.control(receive_button) && app.control(receive_button)->isVisible(); }));
  app.click(receive_button);
  auto* receive = app.root->findChild<QObject*>("inventoryReceiveDialog")->findChild<inventory::ReceiveOrderModel*>();
  ASSERT_TRUE(receive);
  ASSERT_TRUE(app.wait([&] { return receive->lines().size() == 1; }));
  // The line's id comes from the service and is needed to find the input, whose name ends with it.
  const QString line = receive->lines().front().toMap().value("id").toString();
  ASSERT_TRUE(app.wait([&] { return app.control("receive-qty-" + line) != nullptr; }));
  QMetaObject::invokeMethod(app.control("receive-qty-" + line), "edited", Q_ARG(QString, QStringLiteral("4")));
  ASSERT_TRUE(app.wait([&] { return app.control("receive-submit")->isEnabled(); }));
  app.click("receive-submit");
  // Negative stock is carried into the sum, not raised to zero first: -350 + 4 × 1000 = 3650.
  ASSERT_TRUE(app.wait([&] {
    const auto row = row_of(service, "branch_stock", mock::InvIds::branch_stock("zamalek", "oat"));
    return row && row->find("on_hand")->as_double() == 3650;  // -350 ml and 4 cartons of 1000 ml
  }));
  const auto order = row_of(service, "purchase_orders", order_id);
  ASSERT_TRUE(order);
  // 4 of the 10 ordered have arrived, so the order stays open for the rest.
  EXPECT_EQ(mock::text_of(*order, "status"), "partially_received");
  // The delivery just recorded is in the order's history.
  receive->showHistory();
  // The history is loaded when asked for, so its state is awaited together with the single receipt
  // expected.
  ASSERT_TRUE(app.wait([&] { return receive->historyState() == "ready" && receive->receipts().size() == 1; }));
  QMetaObject::invokeMethod(app.root->findChild<QObject*>("inventoryReceiveDialog"), "close");

  // Transfers: house blend sent from Zamalek to Maadi, dispatched, received short at Maadi.
  const auto maadi_before = row_of(service, "branch_stock", mock::InvIds::branch_stock("maadi", "house-blend"));
  ASSERT_TRUE(maadi_before);
  // Nothing above sets Maadi's stock, so its level is noted here and the receipt is checked as a
  // difference from it.
  const double maadi_had = maadi_before->find("on_hand")->as_double().value_or(0);
  ASSERT_TRUE(app.wait([&] { return app.control("nav-/inventory/transfers") && app.control("nav-/inventory/transfers")->isVisible(); }));
  app.click("nav-/inventory/transfers");
  ASSERT_TRUE(app.wait([&] { return app.control("transfers-new") && app.control("transfers-new")->isVisible(); }));
  app.click("transfers-new");
  ASSERT_TRUE(app.wait([&] { return app.control("transfer-destination") && app.control("transfer-ingredient-0"); }));
  QMetaObject::invokeMethod(app.control("transfer-destination"), "changed",
                            Q_ARG(QVariant, QVariant(QString::fromStdString(mock::SeedIds::maadi()))));
  QMetaObject::invokeMethod(app.control("transfer-ingredient-0"), "changed", Q_ARG(QVariant, QVariant(house)));
  QMetaObject::invokeMethod(app.control("transfer-qty-0"), "edited", Q_ARG(QString, QStringLiteral("500")));
  ASSERT_TRUE(app.wait([&] { return app.control("transfer-save-draft")->isEnabled(); }));
  app.click("transfer-save-draft");
  std::string transfer_id;
  // Catches the id of the new draft. The last draft leaving Zamalek wins, whatever its
  // destination, so the test relies on there being no other.
  ASSERT_TRUE(app.wait([&] {
    return service.with_server([&](mock::MockServer& s) {
      for (const auto& r : s.db().table("stock_transfers").view())
        if (mock::text_of(r, "status") == "draft" && mock::text_of(r, "source_branch_id") == mock::SeedIds::zamalek())
          transfer_id = mock::text_of(r, "id").value_or("");
      return !transfer_id.empty();
    });
  }));
  // The saved draft opens in its drawer; sending it asks first, and a
  // cancelled question sends nothing.
  const auto on_hand = [&](const char* branch) {
    const auto row = row_of(service, "branch_stock", mock::InvIds::branch_stock(branch, "house-blend"));
    return row ? row->find("on_hand")->as_double().value_or(0) : 0.0;
  };
  // Taken after the draft was saved and before the question, as the level a cancelled dispatch
  // must leave alone.
  const double zamalek_had = on_hand("zamalek");
  ASSERT_TRUE(app.wait([&] { return app.control("transfer-step-dispatch") && app.control("transfer-step-dispatch")->isVisible(); }));
  app.click("transfer-step-dispatch");
  ASSERT_TRUE(app.wait([&] { return app.control("cancelButton") && app.control("cancelButton")->isVisible(); }));
  QMetaObject::invokeMethod(app.control("cancelButton"), "activated");
  // The question has to be gone before the step is clicked again, or the second click could meet
  // the first dialog.
  ASSERT_TRUE(app.wait([&] { return !app.control("cancelButton") || !app.control("cancelButton")->isVisible(); }));
  EXPECT_EQ(on_hand("zamalek"), zamalek_had);
  app.click("transfer-step-dispatch");
  ASSERT_TRUE(app.wait([&] { return app.control("confirmButton") && app.control("confirmButton")->isVisible(); }));
  QMetaObject::invokeMethod(app.control("confirmButton"), "activated");
  // 4750 less 500 is 4250: the stock leaves the source at dispatch, before anything is received at
  // Maadi.
  ASSERT_TRUE(app.wait([&] {
    const auto row = row_of(service, "branch_stock", mock::InvIds::branch_stock("zamalek", "house-blend"));
    return row && row->find("on_hand")->as_double() == 4250;
  }));

  QMetaObject::invokeMethod(app.control("transfer-drawer"), "close");
  // Receiving belongs to the destination, so the same user moves to Maadi to do it.
  app.shell()->setBranch(QString::fromStdString(mock::SeedIds::maadi()));
  // At Maadi the transfer is opened from its row and received from its drawer.
  auto* list = app.control("inventoryTransfersPage")->findChild<inventory::TransfersModel*>();
  ASSERT_TRUE(list);
  // The list reloads for the new branch, so the transfer is polled until its details say it can be
  // received here.
  ASSERT_TRUE(app.wait([&] { return list->detail(QString::fromStdString(transfer_id)).value("canReceive").toBool(); }));
  // A QML function's untyped parameter is a QVariant, so the id is passed as one; with a plain
  // QString the call would find no match.
  QMetaObject::invokeMethod(app.control("transfer-drawer"), "show", Q_ARG(QVariant, QString::fromStdString(transfer_id)));
  app.click("transfer-step-receive");
  auto* arriving =
      app.root->findChild<QObject*>("transfer-receive")->findChild<inventory::ReceiveTransferModel*>();
  ASSERT_TRUE(arriving);
  ASSERT_TRUE(app.wait([&] { return arriving->lines().size() == 1; }));
  const QString transfer_line = arriving->lines().front().toMap().value("id").toString();
  ASSERT_TRUE(app.wait([&] { return app.control("receive-qty-" + transfer_line) != nullptr; }));
  QMetaObject::invokeMethod(app.control("receive-qty-" + transfer_line), "edited", Q_ARG(QString, QStringLiteral("450")));
  // 450 against the 500 sent is 50 short, and the line must say so before the receipt is
  // submitted.
  ASSERT_TRUE(app.wait([&] { return app.control("receive-short-" + transfer_line)->isVisible(); }));
  // The purchase order's receive dialog gives its button this same name; it was closed above,
  // before the transfers began.
  ASSERT_TRUE(app.wait([&] { return app.control("receive-submit")->isEnabled(); }));
  app.click("receive-submit");
  // Maadi gains the 450 that arrived, not the 500 that left Zamalek.
  ASSERT_TRUE(app.wait([&] {
    const auto row = row_of(service, "branch_stock", mock::InvIds::branch_stock("maadi", "house-blend"));
    return row && row->find("on_hand")->as_double() == maadi_had + 450;
  }));
  const auto transfer = row_of(service, "stock_transfers", transfer_id);
  ASSERT_TRUE(transfer);
  // A short receipt still completes the transfer, unlike the purchase order above, which stays
  // partially received.
  EXPECT_EQ(mock::text_of(*transfer, "status"), "received");
}

}  // namespace
}  // namespace palvo::app
