// The staff pool report: a drink's money and item words, the view-model over
// the demo (no branch, today's pool, the drinks and their summary, a one-day
// period) and the page offscreen with screenshots.
#include "palvo/app/design/theme.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_reports.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/qml_harness.h"
#include "reports_world.h"
#include "palvo/app/services/area_openers.h"
#include "staff_pool_bundles/drink_order_model.h"
#include "staff_pool_bundles/staff_pool_model.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>

#include <optional>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

// One drink is changed step by step, so each check rests on every field set before it.
TEST(StaffDrinkWords, MoneyAndItemText) {
  api::StaffDrink d;
  d.item_name = "Latte";
  d.quantity = 1;
  // No comp is set yet, so the drink counts as unpriced.
  EXPECT_FALSE(staff_drink_money(d).priced);
  d.comp_minor = 6500;
  d.comp_minor_reported = 6500;
  StaffDrinkMoney m = staff_drink_money(d);
  EXPECT_TRUE(m.priced);
  EXPECT_FALSE(m.reported.has_value());  // the same amount: no mismatch
  EXPECT_FALSE(m.extras.has_value());
  d.comp_minor_reported = 6000;
  // 6000 differs from the comp of 6500, so the reported amount is handed out; when the two were
  // equal it stayed empty.
  EXPECT_EQ(staff_drink_money(d).reported, std::optional<int64_t>(6000));
  EXPECT_EQ(staff_drink_item_text(d), "Latte");
  d.size_label = "Large";
  d.quantity = 3;
  EXPECT_EQ(staff_drink_item_text(d), "Latte · Large × 3");
  // An empty size label counts as no label, so no stray separator is left behind. The "× n" part
  // shows from two units up, as the plain "Latte" for one unit proves.
  d.size_label = "";
  d.quantity = 2;
  EXPECT_EQ(staff_drink_item_text(d), "Latte × 2");
}

TEST(StaffPoolModel, NoBranchReadsNothingABranchReadsItsDayAndDrinks) {
  ReportsWorld w;
  StaffPoolReportModel m;
  m.attach(w.container);
  // Requests and their replies wait on the manual clock, so the model's state is read only after
  // the pending work has run.
  w.clock.run_pending();
  EXPECT_FALSE(m.hasBranch());
  // rfind with position 0 matches only at the very start of the path, so this is a "does not start
  // with" check.
  for (const auto& r : w.transport->sent) EXPECT_EQ(r.path.rfind("/staff-pool", 0), std::string::npos) << r.path;

  // The branch arrives after the model is attached, so the change alone has to start the reads.
  m.setBranchId(QString::fromStdString(mock::SeedIds::cafe_branches().front()));
  w.clock.run_pending();
  ASSERT_FALSE(m.todayAwaiting());
  EXPECT_FALSE(m.todayFailed());
  EXPECT_FALSE(m.poolOff());
  // Has to be an ASSERT, because the fourth figure is read by index below.
  ASSERT_EQ(m.stats().size(), 4);
  EXPECT_GT(m.drinks()->count(), 10);
  EXPECT_TRUE(m.severalDays());
  EXPECT_GE(m.summary().size(), 5);
  // The over figure is danger exactly when drinks went over today.
  const QVariantMap over = m.stats()[3].toMap();
  // Compares two yes/no answers, so it holds whether or not the demo's day has drinks over the
  // pool: tone "danger" and a text other than "0" come together or not at all.
  EXPECT_EQ(over.value("tone").toString() == "danger", over.value("text").toString() != "0");
}

TEST(StaffPoolModel, AFailedDrinksReadKeepsTheDayAndRetries) {
  ReportsWorld w;
  int calls = 0;
  w.server->on("GET", "/staff-pool/drinks", [&calls](mock::MockRequest&) {
    // The count goes up before the compare: the first call gets the 500, every later one an empty
    // list. A model that retried on its own would already have cleared the failure checked below.
    return ++calls == 1 ? mock::MockResponse::error(500, "Drinks down") : mock::MockResponse::ok(Json::array());
  });
  StaffPoolReportModel m;
  // Here the branch is set before attaching, the reverse of the test above; both orders must lead
  // to the reads.
  m.setBranchId(QString::fromStdString(mock::SeedIds::cafe_branches().front()));
  m.attach(w.container);
  w.clock.run_pending();
  // The day and the drinks fail separately: a broken drinks list must not mark the day's figures
  // as failed.
  EXPECT_FALSE(m.todayFailed());
  EXPECT_FALSE(m.drinksFailure().isEmpty());
  m.retryDrinks();
  w.clock.run_pending();
  EXPECT_TRUE(m.drinksFailure().isEmpty());
  // Zero rows shows that the list comes from the second answer and not from the demo, which lists
  // more than ten drinks for this branch.
  EXPECT_EQ(m.drinks()->count(), 0);
}

// A staff line: what the member was charged (line, add-ons and options for
// every unit), what the pool covered, and the normal price.
TEST(StaffDrinkLine, ChargedCompAndNormal) {
  api::OrderItemFull line;
  line.quantity = 1;
  EXPECT_FALSE(staff_drink_line(line).has_value());  // no comp and no drink id: not a staff line
  line.staff_comp_minor = 1500;
  api::OrderItemAddon milk;
  milk.line_total = 300;
  // The add-on carries the same comp as its line, yet the comp expected below is 1500 and not
  // 3000: an add-on's comp is not added on top of the line's.
  milk.staff_comp_minor = 1500;
  line.addons.push_back(milk);
  auto s = staff_drink_line(line);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->charged, 300);
  EXPECT_EQ(s->comp, 1500);
  // Normal is charged plus comp: 300 + 1500 = 1800.
  EXPECT_EQ(s->normal, 1800);
  // A drink id with no comp is still a staff line; a negative comp counts as none.
  api::OrderItemFull zero;
  zero.quantity = 2;
  zero.line_total = 1000;
  zero.staff_drink_id = "d1";
  zero.staff_comp_minor = -200;
  api::OrderItemOptional shot;
  shot.price = 500;
  // The same option twice counts twice, so the options come to 1000 for each unit.
  zero.optionals = {shot, shot};
  s = staff_drink_line(zero);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->comp, 0);
  // The line total goes in once as it stands, while option prices are per unit and are multiplied
  // by the quantity: 1000 + 2 × (500 + 500) = 3000.
  EXPECT_EQ(s->charged, 1000 + 2 * 1000);  // two options of 5.00 on each of two units
  EXPECT_EQ(s->normal, s->charged);
}

// An order in the service's form, with the fields a test changes.
Json drink_order_json(const Json& extra = Json::object()) {
  // The base order is one Latte with a line total of 0 and an oat milk add-on of 300, with a comp
  // of 1500. The sheet tests below expect figures worked out from these amounts, so a change here
  // moves their 3.00, 15.00, 18.00 and 27.50.
  Json addon = Json::object();
  addon.add("addon_item_id", "milk-oat").add("addon_name", "Oat milk").add("id", "a1").add("line_total", 300);
  addon.add("name_translations", Json::object().add("ar", "حليب الشوفان")).add("order_item_id", "l1");
  addon.add("quantity", 1).add("staff_comp_minor", 1500).add("unit_price", 300);
  Json line = Json::object();
  line.add("addons", Json::array().push(addon)).add("cost_missing", false).add("deductions_snapshot", Json::array());
  line.add("id", "l1").add("item_name", "Latte").add("line_cost", 2750).add("line_total", 0);
  line.add("name_translations", Json::object()).add("optionals", Json::array()).add("order_id", "o1");
  line.add("quantity", 1).add("size_label", "Large").add("staff_comp_minor", 1500).add("staff_drink_id", "d1");
  line.add("unit_price", 1500);
  Json o = Json::object();
  o.add("branch_id", "b1").add("created_at", "2026-10-08T05:40:00.000Z").add("delivery_fee", 0);
  o.add("discount_amount", 0).add("discount_value", 0).add("id", "o1").add("order_number", 501);
  o.add("order_type", "takeaway").add("payment_method", "cash").add("payment_legs", Json::array());
  o.add("shift_id", "s1").add("status", "completed").add("subtotal", 300).add("tax_amount", 37);
  o.add("teller_id", "u1").add("teller_name", "Mona Adel").add("till_id", "t1").add("total_amount", 300);
  o.add("items", Json::array().push(line));
  // Merges top-level keys only: a key the order already has gets the new value in place, any other
  // is added. A nested value such as payment_legs is replaced whole, so a field inside a line
  // cannot be changed this way.
  for (const auto& [k, v] : extra.members()) {
    if (Json* old = o.find(k)) {
      *old = v;
    } else {
      o.add(k, v);
    }
  }
  return o;
}

// Keeps the rows' order, so comparing the result with a list checks the order as well as the
// labels.
QStringList labels_of(const QVariantList& rows) {
  QStringList out;
  for (const auto& r : rows) out << r.toMap().value("label").toString();
  return out;
}

TEST(StaffDrinkOrderSheetModel, TitlesTotalsAndTheStaffBox) {
  struct Case {
    const char* name;
    Json extra;
    QString title;
  };
  // The title takes the first of reference, display number and order number that is present. The
  // first case sets both of the first two to prove that the reference wins; the base order's
  // number 501 is there in all three.
  const Case cases[] = {
      {"reference", Json::object().add("order_ref", "HE-261008-T1-S01").add("display_number", "T1-501"),
       "HE-261008-T1-S01"},
      {"display number", Json::object().add("display_number", "T1-501"), "#T1-501"},
      {"order number", Json::object(), "#501"},
  };
  for (const Case& c : cases) {
    ReportsWorld w;
    const Json order = drink_order_json(c.extra);
    // The handler keeps its own copy of the order, so it does not depend on the local one.
    w.server->on("GET", "/orders/{id}", [order](mock::MockRequest&) { return mock::MockResponse::ok(order); });
    StaffDrinkOrderModel m;
    m.setOrderId("o1");
    m.attach(w.container);
    w.clock.run_pending();
    ASSERT_EQ(m.state(), "ready") << c.name;
    EXPECT_EQ(m.title(), c.title) << c.name;
  }
  ReportsWorld w;
  const Json order = drink_order_json();
  w.server->on("GET", "/orders/{id}", [order](mock::MockRequest&) { return mock::MockResponse::ok(order); });
  StaffDrinkOrderModel m;
  m.setOrderId("o1");
  m.attach(w.container);
  w.clock.run_pending();
  EXPECT_EQ(m.statusText(), "Completed");
  EXPECT_TRUE(m.voidReason().isEmpty());
  // The base order has no payment legs, so the single entry comes from its payment_method.
  ASSERT_EQ(m.payments().size(), 1);
  EXPECT_EQ(m.payments()[0].toString(), "Cash");
  // The staff comp of the order shows what it was worth before the drinks were given.
  EXPECT_EQ(labels_of(m.totals()),
            QStringList({"Before staff drinks", "Staff drinks given", "Subtotal", "Tax", "Total"}));
  // Row 1 is "Staff drinks given" by the order checked just above. That list also shows that a
  // discount and a delivery fee of 0 get no row.
  EXPECT_TRUE(m.totals()[1].toMap().value("value").toString().contains("15.00"));
  ASSERT_EQ(m.lines().size(), 1);
  const QVariantMap line = m.lines()[0].toMap();
  EXPECT_TRUE(line.value("staff").toBool());
  EXPECT_TRUE(line.value("box").toBool());
  // The 3.00 charged for the add-on plus the 15.00 comp. Matching with contains leaves the text
  // around the figure open.
  EXPECT_TRUE(line.value("normal").toString().contains("18.00"));
  EXPECT_TRUE(line.value("comp").toString().contains("15.00"));
  EXPECT_TRUE(line.value("charged").toString().contains("3.00"));
  EXPECT_EQ(line.value("size").toString(), "(Large)");
  // Cost 27.50 against a total of 3.00: a loss, with its margin.
  EXPECT_TRUE(m.cogsText().contains("27.50"));
  EXPECT_TRUE(m.profitText().contains("%"));
  // The mark for a lower bound is left out while every line's cost is known.
  EXPECT_FALSE(m.cogsText().contains("≥"));
}

TEST(StaffDrinkOrderSheetModel, VoidTipLegsAndBounds) {
  ReportsWorld w;
  Json leg1 = Json::object(), leg2 = Json::object();
  leg1.add("amount", 200).add("method", "cash");
  leg2.add("amount", 100).add("method", "card");
  Json extra = Json::object();
  extra.add("status", "voided").add("void_reason", "entered_by_mistake").add("tip_amount", -50);
  // The legs replace the base order's empty list, and the total of 0 is what takes the margin away
  // below.
  extra.add("payment_legs", Json::array().push(leg1).push(leg2)).add("total_amount", 0);
  // A copy that can still be edited, since the line's own fields are out of reach of the extra
  // keys.
  Json fixed = drink_order_json(extra);
  // The line's cost is unknown: the cost and the profit become bounds.
  Json& line = fixed.find("items")->items()[0];
  *line.find("cost_missing") = Json(true);
  *line.find("line_cost") = Json();
  // The capture copies the order at this point, so the edits to the line have to come before it.
  w.server->on("GET", "/orders/{id}", [fixed](mock::MockRequest&) { return mock::MockResponse::ok(fixed); });
  StaffDrinkOrderModel m;
  m.setOrderId("o1");
  m.attach(w.container);
  w.clock.run_pending();
  ASSERT_EQ(m.state(), "ready");
  EXPECT_EQ(m.voidReason(), "Entered by mistake");
  EXPECT_EQ(m.payments().size(), 2);
  // With several legs more text follows the method's name, unlike the bare "Cash" of a single
  // payment.
  EXPECT_TRUE(m.payments()[1].toString().startsWith("Card "));
  EXPECT_TRUE(labels_of(m.totals()).contains("Tip"));  // a negative tip still shows
  const QVariantMap total = m.totals().back().toMap();
  EXPECT_EQ(total.value("label").toString(), "Total");
  EXPECT_TRUE(total.value("struck").toBool());
  // An unknown cost can only add to the known one, so the cost is "at least" and the profit "at
  // most".
  EXPECT_TRUE(m.cogsText().contains("≥"));
  EXPECT_TRUE(m.profitText().contains("≤"));
  EXPECT_FALSE(m.profitText().contains("%"));  // a total of 0 has no margin
  EXPECT_TRUE(m.lines()[0].toMap().value("cost").toString().contains("cost incomplete"));
}

TEST(StaffDrinkOrderSheetModel, AFailedReadRetries) {
  ReportsWorld w;
  int calls = 0;
  const Json order = drink_order_json(Json::object().add("tip_amount", 0));
  w.server->on("GET", "/orders/{id}", [&calls, order](mock::MockRequest&) {
    return ++calls == 1 ? mock::MockResponse::error(500, "Orders down") : mock::MockResponse::ok(order);
  });
  StaffDrinkOrderModel m;
  m.setOrderId("o1");
  m.attach(w.container);
  w.clock.run_pending();
  EXPECT_EQ(m.state(), "failed");
  EXPECT_FALSE(m.failure().isEmpty());
  // Reads the same order again without the id being set a second time.
  m.retry();
  w.clock.run_pending();
  EXPECT_EQ(m.state(), "ready");
  EXPECT_FALSE(labels_of(m.totals()).contains("Tip"));  // a tip of 0 has no row
}

TEST(StaffPoolModel, AnOrderOpensInTheSalesSheetWhenInstalledElseHere) {
  {
    ReportsWorld w;
    StaffPoolReportModel m;
    m.attach(w.container);
    w.clock.run_pending();
    EXPECT_TRUE(m.allowed());
    EXPECT_TRUE(m.canOpenOrders());
    // The returned bool tells the caller whether the order was opened elsewhere; on false the
    // caller has to show it itself.
    EXPECT_FALSE(m.openOrder("o1"));  // no sales sheet: the page opens its own
  }
  ReportsWorld w;
  std::vector<std::string> opened, warmed;
  AreaOpeners openers;
  openers.order_sheet = OrderSheetOpener{[&opened](Container&, const std::string& id) { opened.push_back(id); },
                                         [&warmed](Container&, const std::string& id) { warmed.push_back(id); }};
  // Installed before the model is attached, so the model never works with the default openers.
  w.container->override_value(areaOpenersProvider, openers);
  StaffPoolReportModel m;
  m.attach(w.container);
  w.clock.run_pending();
  EXPECT_TRUE(m.openOrder("o1"));
  m.warmOrder("o2");
  // Still one id after warmOrder: warming an order must not open it.
  EXPECT_EQ(opened, std::vector<std::string>{"o1"});
  EXPECT_EQ(warmed, std::vector<std::string>{"o2"});
}

class StaffPoolView : public app::testing::PageView {
 public:
  // The pump callback holds the world by reference, so the world has to outlive the view.
  explicit StaffPoolView(ReportsWorld& w)
      : PageView(w.container, [&w] { w.clock.run_pending(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_reports}) {}
  QQuickItem* load() {
    // The qualified name is needed because this load() hides the base class's one.
    return PageView::load(surface("import Palvo.Reports", "StaffPoolReportPage { anchors.fill: parent }"), 1400, 1100, 8);
  }
};

// Accepts null, so a failed find can be passed straight in. An item that is visible but has
// collapsed to no height counts as not shown.
bool pool_shown(QQuickItem* item) { return item && item->isVisible() && item->height() > 0; }

// The first shown "View order" link among the table's cells (the cells are visual children only).
QQuickItem* shown_link(QQuickItem* item) {
  if (!item) return nullptr;
  if (item->objectName() == "staffDrinkOrderLink" && item->isVisible()) return item;
  // Depth first, in child order; the const list keeps the range loop from detaching it.
  for (const auto children = item->childItems(); QQuickItem* child : children) {
    if (QQuickItem* found = shown_link(child)) return found;
  }
  return nullptr;
}

TEST(StaffPoolPage, TheDayAndItsDrinksWithScreenshots) {
  const QString dir = QStringLiteral(PALVO_REPORTS_SHOTS);
  QDir().mkpath(dir);
  // Two themes by two languages give four runs, each with a fresh world and view and two
  // screenshots.
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      ReportsWorld w(lang);
      const Json order = drink_order_json(Json::object().add("order_ref", "HE-261008-T1-S01"));
      w.server->on("GET", "/orders/{id}", [order](mock::MockRequest&) { return mock::MockResponse::ok(order); });
      StaffPoolView view(w);
      ASSERT_TRUE(view.load());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      EXPECT_TRUE(pool_shown(view.find("staffPoolPickBranch")));
      auto* model = view.find("staffPoolReportPage")->property("model").value<QObject*>();
      ASSERT_NE(model, nullptr);
      // Set by property name: a misspelt name would compile and leave the branch empty, and the
      // checks after the pump would then fail.
      model->setProperty("branchId", QString::fromStdString(mock::SeedIds::cafe_branches().front()));
      view.pump(8);
      EXPECT_TRUE(pool_shown(view.find("staffPoolStats")));
      EXPECT_TRUE(pool_shown(view.find("staffDrinksTable")));
      EXPECT_TRUE(pool_shown(view.find("staffPoolSummary")));
      view.harness.save_png(dir + QStringLiteral("/staff-pool-%1-%2.png").arg(dark ? "dark" : "light", lang));
      // A drink's "View order" opens the report's own sheet (no sales area here).
      QQuickItem* link = shown_link(view.find("staffPoolReportPage"));
      ASSERT_NE(link, nullptr);  // drinks with an order carry the link
      // Invoked by name, so the test does not depend on where the link lies on screen.
      QMetaObject::invokeMethod(link, "activated");
      view.pump(12);
      // The sheet is looked up through QObject ownership, unlike the table's links, which are
      // reached through the visual tree.
      QObject* sheet = view.find("staffPoolReportPage")->findChild<QObject*>("staffDrinkOrderSheet");
      ASSERT_NE(sheet, nullptr);
      EXPECT_TRUE(sheet->property("opened").toBool());
      auto* sheet_model = sheet->findChild<StaffDrinkOrderModel*>("staffDrinkOrderModel");
      ASSERT_NE(sheet_model, nullptr);
      EXPECT_FALSE(sheet_model->orderId().isEmpty());
      EXPECT_EQ(sheet_model->state(), "ready");
      EXPECT_EQ(sheet_model->title(), "HE-261008-T1-S01");
      view.harness.save_png(dir + QStringLiteral("/staff-drink-order-%1-%2.png").arg(dark ? "dark" : "light", lang));
      // The ways it was paid stand at the end of their row (in Arabic at its left).
      QQuickItem* payments = palvo::testing::find_item(view.root->window()->contentItem(), "staffDrinkOrderPayments");
      ASSERT_NE(payments, nullptr);
      const bool rtl = std::string(lang) == "ar";
      const QQuickItem* row = payments->parentItem();
      // The row and the badges are both mapped to scene coordinates, since their own coordinates
      // have different origins.
      const QRectF line = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
      std::optional<qreal> drawn;
      for (QQuickItem* badge : payments->childItems()) {
        if (!badge->isVisible() || !badge->inherits("palvo::kit::DashBadgeItem")) continue;
        const QRectF box = badge->mapRectToScene(QRectF(0, 0, badge->width(), badge->height()));
        // Keeps the outermost edge, the smallest left in Arabic and the largest right in English;
        // value_or lets the first badge stand in for the missing earlier value. Right edges of 300
        // and 340 give 340.
        drawn = rtl ? std::min(drawn.value_or(box.left()), box.left()) : std::max(drawn.value_or(box.right()), box.right());
      }
      // Stays empty when no visible badge was found, which would otherwise leave nothing to
      // compare.
      ASSERT_TRUE(drawn.has_value()) << lang;
      EXPECT_NEAR(*drawn, rtl ? line.left() : line.right(), 1.5) << lang << ": the payment's badge ends at " << *drawn;
      // Checked last, so it also covers errors raised while the sheet was opened and drawn.
      EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
    }
  }
}

}  // namespace
}  // namespace palvo::app::reports
