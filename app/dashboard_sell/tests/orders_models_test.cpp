// The orders view-models over the demo's real handlers on a driven clock:
// the figures and filters of the page, the order sheet with its lines, the
// void and its refusals.

#include "orders/orders_models.h"
#include "sell_harness.h"

#include "palvo/app/bridge/adapters.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/export/workbook_spec.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/sell/sell_area.h"
#include "palvo/app/services/area_openers.h"
#include "palvo/app/services/query_cache.h"

#include "palvo/testing/wait.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <set>

namespace palvo::app::sell {
namespace {

using testing::MemoryFiles;
using testing::MemoryWorkbooks;
using testing::SellWorld;

// An order id no demo order has.
constexpr const char* kMissingOrder = "00000000-0000-4000-8000-00000000dead";

int figure(const OrdersPageModel& m, const char* key) {
  return m.summary().value(key).toInt();
}

TEST(OrdersPage, FiguresFiltersAndPaging) {
  SellWorld w;
  auto page = w.make<OrdersPageModel>();
  ASSERT_EQ(page->status(), ViewModel::Status::Ready) << page->errorText().toStdString();
  EXPECT_GT(page->total(), 20);
  EXPECT_EQ(page->rows()->count(), 20);
  const int completed = figure(*page, "completed");
  const int voided = figure(*page, "voided");
  EXPECT_EQ(completed + voided, page->total());
  EXPECT_GT(voided, 0);

  // Paging keeps the filters; a filter change goes back to the first page.
  page->setPage(2);
  w.settle();
  EXPECT_EQ(page->page(), 2);
  page->setFilter("status", "voided");
  w.settle();
  EXPECT_EQ(page->page(), 0);
  EXPECT_EQ(page->total(), voided);
  EXPECT_EQ(figure(*page, "completed"), 0);  // voided orders leave every figure but their count
  for (int i = 0; i < page->rows()->count(); ++i) EXPECT_EQ(page->rows()->get(i).value("status").toString(), "voided");
  EXPECT_FALSE(page->rows()->get(0).value("canVoid").toBool());

  // A type other than delivery drops the channel.
  page->setFilter("status", "");
  page->setType("delivery");
  page->setFilter("channel", "outside");
  w.settle();
  EXPECT_EQ(page->filter("channel"), "outside");
  const int deliveries = page->total();
  EXPECT_GT(deliveries, 0);
  page->setType("dine_in");
  w.settle();
  EXPECT_EQ(page->filter("channel"), "");
  EXPECT_NE(page->total(), deliveries);

  // A branch in scope narrows the list.
  page->setType("");
  w.settle();
  const int everywhere = page->total();
  w.branch(mock::SeedIds::heliopolis());
  EXPECT_LT(page->total(), everywhere);
  EXPECT_GT(page->total(), 0);
}


// A failed read is the page's failure, not "No orders"; its retry reads the
// delivery figures beside the list again too, so the page comes back whole.
// A re-read of the orders that answers the same (a nudge from the service
// for another branch's sale) leaves the figures as they are: nothing drawn
// from them is made or laid out again. One that answers otherwise shows it.
TEST(OrdersPage, AReReadThatAnswersTheSameLeavesTheFiguresAlone) {
  SellWorld w;
  w.branch(mock::SeedIds::heliopolis());
  auto page = w.make<OrdersPageModel>();
  ASSERT_EQ(page->status(), ViewModel::Status::Ready) << page->errorText().toStdString();
  const int voided = figure(*page, "voided");
  QSignalSpy figures(page.get(), &OrdersPageModel::summaryChanged);
  w.container->read(realtimeBusProvider)->invalidate({"/orders"});
  w.settle();
  EXPECT_EQ(figures.size(), 0);
  // An order of the list voided behind the page: the next read shows it.
  const QString id = page->rows()->get(0).value("id").toString();
  mock::Row* order = w.db->table("orders").find(id.toStdString());
  ASSERT_TRUE(order);
  ASSERT_EQ(mock::text_of(*order, "status"), std::optional<std::string>("completed"));
  mock::set_member(*order, "status", Json("voided"));
  w.container->read(realtimeBusProvider)->invalidate({"/orders"});
  w.settle();
  EXPECT_EQ(figures.size(), 1);
  EXPECT_EQ(figure(*page, "voided"), voided + 1);
}

TEST(OrdersPage, AFailedReadFailsThePageAndItsRetryBringsAllOfItBack) {
  SellWorld w;
  w.branch(mock::SeedIds::heliopolis());
  w.server->fail_reads({"/"});
  auto page = w.make<OrdersPageModel>();
  w.settle();
  EXPECT_EQ(page->status(), ViewModel::Status::Error);
  EXPECT_FALSE(page->firstLoad());
  EXPECT_EQ(page->rows()->count(), 0);

  w.server->fail_reads({});
  page->retry();
  w.settle();
  EXPECT_EQ(page->status(), ViewModel::Status::Ready) << page->errorText().toStdString();
  EXPECT_GT(page->rows()->count(), 0);
}

TEST(OrdersPage, SheetShowsTheLinesAndTotals) {
  SellWorld w;
  auto page = w.make<OrdersPageModel>();
  const QString id = page->rows()->get(0).value("id").toString();
  auto sheet = w.make<OrderSheetModel>();
  sheet->setOrderId(id);
  w.settle();
  ASSERT_EQ(sheet->status(), ViewModel::Status::Ready);
  EXPECT_EQ(sheet->order().value("id").toString(), id);
  EXPECT_FALSE(sheet->lines().isEmpty());
  const QVariantMap last = sheet->totals().last().toMap();
  EXPECT_TRUE(last.value("strong").toBool());
  EXPECT_EQ(last.value("value").toString(), page->rows()->get(0).value("total").toString());
}

// The sheet shows the order it was opened for, or says why it cannot: the
// order shown before (with its void) never stays under another one's id.
TEST(OrdersPage, SheetShowsTheOrderItWasOpenedFor) {
  SellWorld w;
  auto page = w.make<OrdersPageModel>();
  ASSERT_GE(page->rows()->count(), 2);
  const QString a = page->rows()->get(0).value("id").toString();
  const QString b = page->rows()->get(1).value("id").toString();
  auto sheet = w.make<OrderSheetModel>();
  sheet->setOrderId(a);
  w.settle();
  ASSERT_EQ(sheet->order().value("id").toString(), a);

  // Opened for another order: it shows that one at once when it is read
  // already, else nothing of the first until it comes.
  sheet->setOrderId(b);
  if (sheet->order().value("loaded").toBool()) {
    EXPECT_EQ(sheet->order().value("id").toString(), b);
  } else {
    EXPECT_FALSE(sheet->canVoid());
    EXPECT_TRUE(sheet->lines().isEmpty());
  }
  w.settle();
  EXPECT_EQ(sheet->order().value("id").toString(), b);

  // One whose read fails: an error for it, no figures and no void of the last one.
  sheet->setOrderId(QString::fromLatin1(kMissingOrder));
  w.settle();
  EXPECT_EQ(sheet->status(), ViewModel::Status::Error);
  EXPECT_FALSE(sheet->errorText().isEmpty());
  EXPECT_TRUE(sheet->order().isEmpty());
  EXPECT_TRUE(sheet->totals().isEmpty());
  EXPECT_FALSE(sheet->canVoid());

  // Back to the first: it shows again.
  sheet->setOrderId(a);
  w.settle();
  EXPECT_EQ(sheet->status(), ViewModel::Status::Ready);
  EXPECT_EQ(sheet->order().value("id").toString(), a);
}

// A seeded line with add-ons shows them once, and its money column what the
// line came to with them: the lines add up to the subtotal, so a one-line
// order's line reads its subtotal.
TEST(OrdersPage, SheetCountsAddOnsOnce) {
  SellWorld w;
  std::string id;
  for (const auto& o : w.db->seed().orders()) {
    const std::string oid = o.find("id")->text();
    const auto lines = w.db->seed().order_items(oid);
    if (lines.size() != 1) continue;
    int64_t charged = 0;
    for (const Json& a : lines[0].find("addons")->items()) charged += a.find("line_total")->as_i64().value_or(0);
    if (charged > 0) {
      id = oid;
      break;
    }
  }
  ASSERT_FALSE(id.empty());
  auto sheet = w.make<OrderSheetModel>();
  sheet->setOrderId(QString::fromStdString(id));
  w.settle();
  ASSERT_EQ(sheet->status(), ViewModel::Status::Ready);
  ASSERT_EQ(sheet->lines().size(), 1);
  // The add-ons are named under the line with their own prices; the line's
  // money column holds the line with them, which is the subtotal.
  const Json seeded = w.db->seed().order_items(id)[0];
  const DashFormat& format = w.container->read(formatProvider);
  const QVariantMap first = sheet->lines().first().toMap();
  const QStringList addons = first.value("addons").toStringList();
  ASSERT_EQ(addons.size(), 1);
  const int64_t addon = *seeded.find("addons")->items()[0].find("line_total")->as_i64();
  EXPECT_TRUE(addons[0].contains(QString::fromStdString(format.fmt_money(static_cast<double>(addon))).replace(' ', QChar(0x00A0))))
      << addons[0].toStdString();
  QString subtotal;
  for (const QVariant& t : sheet->totals()) {
    if (t.toMap().value("key").toString() == QLatin1String("subtotal")) subtotal = t.toMap().value("value").toString();
  }
  EXPECT_EQ(first.value("total").toString(), subtotal);
}

TEST(OrdersPage, VoidWithAReasonMovesTheFigures) {
  SellWorld w;
  auto page = w.make<OrdersPageModel>();
  page->setFilter("status", "completed");
  w.settle();
  const int voided_before = [&] {
    page->setFilter("status", "");
    w.settle();
    return figure(*page, "voided");
  }();
  const QString id = page->rows()->get(0).value("canVoid").toBool() ? page->rows()->get(0).value("id").toString()
                                                                    : page->rows()->get(1).value("id").toString();
  auto dialog = w.make<VoidDialogModel>();
  dialog->setOrderId(id);
  const size_t sent = w.server->db().table("orders").length();
  (void)sent;

  // "Other" needs a note: said at once, refused here, nothing sent.
  dialog->setReason("other");
  dialog->setNote("   ");
  EXPECT_TRUE(dialog->noteMissing());
  EXPECT_FALSE(dialog->noteError().isEmpty());
  QSignalSpy voided(dialog.get(), &VoidDialogModel::voided);
  dialog->submit();
  w.settle();
  EXPECT_EQ(voided.size(), 0);
  // The draft outlives a cancelled dialog, also for another order.
  dialog->setRestoreInventory(false);
  dialog->setOrderId(QStringLiteral("another"));
  dialog->setOrderId(id);
  EXPECT_EQ(dialog->reason(), "other");
  EXPECT_EQ(dialog->note(), "   ");
  EXPECT_FALSE(dialog->restoreInventory());
  EXPECT_EQ(mock::text_of(*w.db->table("orders").find(id.toStdString()), "status"),
            std::optional<std::string>("completed"));

  dialog->setNote("  Guest left  ");
  EXPECT_TRUE(dialog->noteError().isEmpty());
  dialog->submit();
  w.settle();
  ASSERT_EQ(voided.size(), 1);
  // Done: the next void starts from the usual reason with an empty note; the restore choice stays.
  EXPECT_EQ(dialog->reason(), "customer_request");
  EXPECT_TRUE(dialog->note().isEmpty());
  EXPECT_FALSE(dialog->restoreInventory());
  const auto& row = *w.db->table("orders").find(id.toStdString());
  EXPECT_EQ(mock::text_of(row, "void_note"), std::optional<std::string>("Guest left"));
  EXPECT_EQ(mock::text_of(row, "void_reason"), std::optional<std::string>("other"));
  EXPECT_FALSE(w.invalidations.empty());
  EXPECT_EQ(w.invalidations.back().front(), "/orders");
  EXPECT_EQ(figure(*page, "voided"), voided_before + 1);
  EXPECT_TRUE(w.notices->has(NoticeKind::Success));
}

// The toast after a void says the order was voided, in its own words: the
// "Voided" figure's label reads in Arabic as "the voided ones".
TEST(OrdersPage, TheToastAfterAVoidSaysTheOrderWasVoided) {
  for (const auto& [lang, words] : {std::pair<const char*, const char*>{"en", "Order voided"},
                                    std::pair<const char*, const char*>{"ar", "أُلغي الطلب"}}) {
    SCOPED_TRACE(lang);
    SellWorld w(mock::Persona::owner, lang);
    auto page = w.make<OrdersPageModel>();
    page->setFilter("status", "completed");
    w.settle();
    QString id;
    for (int i = 0; i < page->rows()->count() && id.isEmpty(); ++i)
      if (page->rows()->get(i).value("canVoid").toBool()) id = page->rows()->get(i).value("id").toString();
    ASSERT_FALSE(id.isEmpty());
    auto dialog = w.make<VoidDialogModel>();
    dialog->setOrderId(id);
    dialog->submit();
    w.settle();
    std::vector<std::string> success;
    for (const auto& [kind, text] : w.notices->seen)
      if (kind == NoticeKind::Success) success.push_back(text);
    ASSERT_EQ(success.size(), 1u);
    EXPECT_EQ(success.front(), words);
  }
}

// A teller's own sale of the last ten minutes is offered for a void only
// while the till it was rung on is open, in the list and in its sheet: once
// that till has closed the service refuses the void.
TEST(OrdersPage, ATellersVoidIsOfferedOnlyOnAnOpenTill) {
  for (const bool till_open : {true, false}) {
    SCOPED_TRACE(till_open ? "on an open till" : "on a closed till");
    SellWorld w(mock::Persona::voider, "en");
    const std::string zamalek = mock::SeedIds::zamalek();
    // A sale of the teller's five minutes ago, rung on a till of the branch.
    mock::Row* sale = nullptr;
    for (mock::Row& o : w.db->table("orders").rows())
      if (!sale && mock::text_of(o, "branch_id") == zamalek && mock::text_of(o, "status") == std::optional<std::string>("completed"))
        sale = &o;
    ASSERT_TRUE(sale);
    mock::Row* till = w.db->table("tills").find(mock::text_of(*sale, "till_id").value_or(""));
    ASSERT_TRUE(till);
    mock::set_member(*sale, "teller_id", mock::persona_user_id(mock::Persona::voider));
    mock::set_member(*sale, "created_at", iso_string(DateTime(std::chrono::milliseconds(w.clock.now_ms() - 5 * 60 * 1000))));
    mock::set_member(*till, "status", till_open ? "open" : "closed");
    const QString id = QString::fromStdString(mock::text_of(*sale, "id").value());
    w.branch(zamalek);
    auto page = w.make<OrdersPageModel>();
    std::optional<bool> offered;
    for (int i = 0; i < page->rows()->count(); ++i)
      if (page->rows()->get(i).value("id").toString() == id) offered = page->rows()->get(i).value("canVoid").toBool();
    ASSERT_TRUE(offered.has_value()) << "the sale is listed";
    auto sheet = w.make<OrderSheetModel>();
    sheet->setOrderId(id);
    w.settle();
    EXPECT_EQ(sheet->canVoid(), *offered);
    w.server->undo_writes(true);
    ApiRequest voiding{"POST", "/orders/" + id.toStdString() + "/void", {},
                       json::parse(R"({"reason":"wrong_order","restore_inventory":false})").value(), {}, {}};
    const int status = w.server->dispatch(voiding, mock::Persona::voider).status;
    EXPECT_EQ(status, till_open ? 200 : 403);
    EXPECT_EQ(*offered, till_open);
  }
}

// The void is offered on the orders the service lets the person void, and
// on no other: every right and limit of the service (the right to void; a
// teller only their own sale, in its first ten minutes) is met by the offer,
// order by order, for the owner, a manager, a teller and a cashier without
// the right. Reached anyway, the refusal is toasted in the user's language
// and the order stays as it was.
TEST(OrdersPage, TheVoidIsOfferedOnlyWhereTheServiceTakesIt) {
  for (const auto who : {mock::Persona::owner, mock::Persona::manager, mock::Persona::voider, mock::Persona::limited}) {
    SellWorld w(who, "en");
    auto page = w.make<OrdersPageModel>();
    w.server->undo_writes(true);
    int offered = 0, completed_rows = 0;
    for (int i = 0; i < page->rows()->count(); ++i) {
      const QVariantMap row = page->rows()->get(i);
      if (row.value("status").toString() != "completed") {
        EXPECT_FALSE(row.value("canVoid").toBool());
        continue;
      }
      ++completed_rows;
      ApiRequest voiding{"POST", "/orders/" + row.value("id").toString().toStdString() + "/void", {},
                         json::parse(R"({"reason":"wrong_order","restore_inventory":false})").value(), {}, {}};
      const int status = w.server->dispatch(voiding, who).status;
      EXPECT_EQ(row.value("canVoid").toBool(), status != 403) << mock::persona_name(who) << " " << row.value("id").toString().toStdString();
      offered += row.value("canVoid").toBool() ? 1 : 0;
    }
    EXPECT_GT(completed_rows, 0) << mock::persona_name(who);
    w.server->undo_writes(false);
    if (who == mock::Persona::owner) EXPECT_EQ(offered, completed_rows);
    if (who == mock::Persona::limited) EXPECT_EQ(offered, 0);
  }
  for (const std::string lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    SellWorld w(mock::Persona::limited, lang);
    auto page = w.make<OrdersPageModel>();
    QString completed;
    for (int i = 0; i < page->rows()->count(); ++i) {
      const QVariantMap row = page->rows()->get(i);
      if (completed.isEmpty() && row.value("status").toString() == "completed") completed = row.value("id").toString();
    }
    ASSERT_FALSE(completed.isEmpty());
    auto dialog = w.make<VoidDialogModel>();
    dialog->setOrderId(completed);
    dialog->setReason("wrong_order");
    dialog->submit();
    w.settle();
    ASSERT_FALSE(w.notices->seen.empty());
    EXPECT_EQ(w.notices->seen.back().first, NoticeKind::Error);
    const std::string said = w.notices->seen.back().second;
    EXPECT_EQ(said.find("Forbidden"), std::string::npos) << said;
    // Why, not only that it is refused.
    if (lang == "en") EXPECT_EQ(said, "Voiding orders isn't part of your role. Ask a manager to void this order.");
    if (lang == "ar") {
      const bool arabic = std::any_of(said.begin(), said.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0xD8 && u <= 0xDB;
      });
      EXPECT_TRUE(arabic) << "not the service's English: " << said;
    }
    EXPECT_EQ(mock::text_of(*w.db->table("orders").find(completed.toStdString()), "status"),
              std::optional<std::string>("completed"));
  }
}

// A teller's own sale on a till already closed: the refusal says why, in the
// user's language, not only that it is not allowed.
TEST(OrdersPage, AVoidOnAClosedShiftSaysSo) {
  for (const std::string lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    SellWorld w(mock::Persona::voider, lang);
    const std::string zamalek = mock::SeedIds::zamalek();
    mock::Row* till = w.db->table("tills").first_where(
        [&](const mock::Row& r) { return mock::text_of(r, "branch_id") == std::optional<std::string>(zamalek); });
    mock::Row* order = w.db->table("orders").first_where([&](const mock::Row& o) {
      return mock::text_of(o, "branch_id") == std::optional<std::string>(zamalek) &&
             mock::text_of(o, "status") == std::optional<std::string>("completed");
    });
    ASSERT_TRUE(till && order);
    *till->find("status") = Json("closed");
    *order->find("till_id") = Json(mock::text_of(*till, "id").value_or(""));
    *order->find("teller_id") = Json(mock::persona_user_id(mock::Persona::voider));
    *order->find("created_at") = Json(mock::iso(w.db->clock.now - std::chrono::minutes(2)));
    auto dialog = w.make<VoidDialogModel>();
    dialog->setOrderId(QString::fromStdString(mock::text_of(*order, "id").value_or("")));
    dialog->submit();
    w.settle();
    ASSERT_FALSE(w.notices->seen.empty());
    EXPECT_EQ(w.notices->seen.back().second,
              lang == "en" ? "This order's shift is closed \u2014 ask a manager to void it."
                           : "\u0648\u0631\u062f\u064a\u0629 \u0627\u0644\u0637\u0644\u0628 \u062f\u0647 "
                             "\u0627\u062a\u0642\u0641\u0644\u062a \u2014 \u0627\u0637\u0644\u0628 \u0645\u0646 "
                             "\u0645\u062f\u064a\u0631 \u064a\u0644\u063a\u064a\u0647.");
  }
}

}  // namespace
}  // namespace palvo::app::sell

namespace palvo::app::sell {
namespace {

// Excluded menu items leave the item figure, not the list; they are remembered per organisation.
TEST(OrdersPage, ExcludedItemsLowerTheItemFigureOnly) {
  SellWorld w;
  auto page = w.make<OrdersPageModel>();
  const int items = page->summary().value("lineItems").toInt();
  const int total = page->total();
  page->loadExcludeChoices();
  w.settle();
  const QVariantList choices = page->excludeChoices();
  ASSERT_FALSE(choices.isEmpty());
  page->setExcludeSearch("latte");
  for (const QVariant& c : page->excludeChoices())
    EXPECT_TRUE(c.toMap().value("name").toString().contains("Latte", Qt::CaseInsensitive));
  const QString latte = page->excludeChoices().front().toMap().value("id").toString();
  page->toggleExcluded(latte);
  w.settle();
  EXPECT_EQ(page->excluded(), QStringList{latte});
  EXPECT_LT(page->summary().value("lineItems").toInt(), items);
  EXPECT_EQ(page->total(), total);
  EXPECT_EQ(w.container->read(excludedItemsProvider, mock::SeedIds::cafe_org()),
            std::vector<std::string>{latte.toStdString()});
  page->clearExcluded();
  w.settle();
  EXPECT_EQ(page->summary().value("lineItems").toInt(), items);
}

}  // namespace
}  // namespace palvo::app::sell

namespace palvo::app::sell {
namespace {

TEST(OrderDelivery, CardRowsAndMapLink) {
  api::OrderDeliveryInfo d{.channel = "outside", .customer_phone = "01000000000"};
  auto text = [](const std::string& k) { return k.substr(k.rfind('.') + 1); };
  auto one = [](double x) { return QString::number(x, 'f', 1).toStdString(); };
  auto labels = [](const std::vector<DeliveryRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.label + "=" + r.value);
    return out;
  };
  // The phone always; nothing else when nothing else is known.
  EXPECT_EQ(labels(delivery_rows(d, text, one)), std::vector<std::string>{"orders.phone=01000000000"});
  d.place_name = "  ";
  d.address_line = "12 Nile St";
  d.landmark = "by the bakery";
  d.floor = "3";
  d.unit_number = "";
  d.delivery_notes = "Ring twice";
  d.zone_name = "Zamalek";
  d.road_distance_meters = 1600;
  d.delivery_ref = "DLV-1008Z1";
  EXPECT_EQ(labels(delivery_rows(d, text, one)),
            (std::vector<std::string>{"orders.phone=01000000000",
                                      "orders.address=12 Nile St \u00B7 by the bakery \u00B7 floor 3",
                                      "orders.deliveryNotes=Ring twice", "orders.zone=Zamalek",
                                      "orders.distance=1.6 kmUnit", "orders.deliveryRef=DLV-1008Z1"}));
  EXPECT_EQ(maps_link(30.0581, 31.2196), "https://www.google.com/maps/search/?api=1&query=30.0581,31.2196");
  EXPECT_EQ(maps_link(30.0581, std::nullopt), "");
}

// An order with delivery details shows its card; one without shows none.
TEST(OrderDelivery, SheetShowsTheCard) {
  SellWorld w;
  auto page = w.make<OrdersPageModel>();
  const std::string id = page->rows()->get(0).value("id").toString().toStdString();
  mock::Row& row = *w.db->table("orders").find(id);
  auto sheet = w.make<OrderSheetModel>();
  sheet->setOrderId(QString::fromStdString(id));
  w.settle();
  EXPECT_FALSE(sheet->delivery().value("shown").toBool());

  auto details = Json::object();
  details.add("id", id);
  auto info = Json::object();
  info.add("channel", "in_mall");
  info.add("customer_phone", "01000000000");
  info.add("place_name", "City Mall");
  details.add("delivery", info);
  w.db->table("order_details").insert(details, false);
  row.add("delivery_lat", 30.1);
  row.add("delivery_lng", 31.3);
  auto again = w.make<OrderSheetModel>();
  w.container->invalidate(orderDetailProvider, id);
  again->setOrderId(QString::fromStdString(id));
  w.settle();
  const QVariantMap card = again->delivery();
  ASSERT_TRUE(card.value("shown").toBool());
  EXPECT_EQ(card.value("channel").toString(), "In the mall");
  EXPECT_EQ(card.value("rows").toList().size(), 2);
  EXPECT_EQ(card.value("maps").toString(), "https://www.google.com/maps/search/?api=1&query=30.1,31.3");
}

TEST(OrdersExport, FileNamesAndSlugs) {
  struct Case {
    const char* branch;
    const char* preset;
    const char* to;
    const char* want;
  };
  for (const Case& c :
       {Case{"Main Branch", "till_handoff", "2025-04-30", "till-handoff-main-branch-2025-04-01_to_2025-04-30"},
        Case{"", "custom", "2025-04-30", "custom-branch-2025-04-01_to_2025-04-30"},
        Case{"مصر الجديدة", "custom", "2025-04-30", "custom--2025-04-01_to_2025-04-30"},
        Case{"  Zamalek / Nile ", "accountant_daily", "2025-04-30",
             "accountant-daily-zamalek-nile-2025-04-01_to_2025-04-30"},
        // One day still reads as a range, so every name has the same shape.
        Case{"Main Branch", "accountant_daily", "2025-04-01", "accountant-daily-main-branch-2025-04-01_to_2025-04-01"}}) {
    SCOPED_TRACE(c.branch);
    EXPECT_EQ(export_file_name(c.branch, "2025-04-01", c.preset, c.to), c.want);
  }
}

TEST(OrdersExport, PresetsChooseTheSheetsAndFilters) {
  SellWorld w;
  w.branch(mock::SeedIds::heliopolis());
  auto m = w.make<OrdersExportModel>();
  m->setFilters({{"status", "voided"}, {"payment", "card"}, {"teller", " Heba "}, {"till", ""}});
  // The branch record names the branch once it is read.
  w.settle();
  struct Case {
    const char* preset;
    std::set<std::string> grains;
    std::optional<std::string> status, payment;
  };
  for (const Case& c : {Case{"accountant_daily", {"order"}, "completed", "card"},
                        Case{"talabat_reconcile", {"order"}, "voided", "talabat_online,talabat_cash"},
                        Case{"till_handoff", {"order", "payment"}, "voided", "card"},
                        Case{"ingredient_consumption", {"deduction"}, "completed", "card"},
                        Case{"custom", {"order"}, "voided", "card"}}) {
    SCOPED_TRACE(c.preset);
    m->setPreset(c.preset);
    std::set<std::string> ticked;
    for (const QVariant& g : m->grains()) {
      if (g.toMap().value("ticked").toBool()) ticked.insert(g.toMap().value("id").toString().toStdString());
    }
    EXPECT_EQ(ticked, c.grains);
    EXPECT_EQ(m->effective("status"), c.status);
    EXPECT_EQ(m->effective("payment"), c.payment);
    EXPECT_EQ(m->effective("teller"), std::optional<std::string>("Heba"));
    EXPECT_EQ(m->effective("till"), std::nullopt);
    EXPECT_EQ(m->summary()[2].toMap().value("value").toString().toStdString(),
              c.payment == "card" ? "Card" : *c.payment);
    EXPECT_TRUE(m->suggestedName().startsWith(QString::fromStdString(export_slug(c.preset)) + "-heliopolis-"))
        << m->suggestedName().toStdString();
  }
  // Only the custom preset lets the sheets change; with none ticked nothing runs.
  m->setPreset("till_handoff");
  m->toggleGrain("line_item");
  EXPECT_EQ(m->grains()[1].toMap().value("ticked").toBool(), false);
  m->setPreset("custom");
  m->toggleGrain("order");
  EXPECT_FALSE(m->canRun());
  EXPECT_EQ(m->blockedReason(), "Tick at least one sheet");
  m->run();
  EXPECT_TRUE(w.notices->has(NoticeKind::Error));
  m->toggleGrain("deduction");
  EXPECT_TRUE(m->canRun());
  EXPECT_TRUE(m->blockedReason().isEmpty());
  // The summary names the branch and the filters in force.
  const QVariantList summary = m->summary();
  ASSERT_EQ(summary.size(), 4);
  EXPECT_FALSE(summary[0].toMap().value("value").toString().isEmpty());
  EXPECT_EQ(summary[2].toMap().value("value").toString(), "Card");
}

// The panel's run: "generating" while the workbook is written, then the rows
// it holds and the panel closes; no orders keep it open.
// The estimate counts the orders the export will take: the page's filters
// with the preset's status and payment in their place.
// With every branch in scope the export cannot run, and the panel says why
// beside its button.
TEST(OrdersExport, WithoutABranchThePanelSaysWhyItCannotExport) {
  SellWorld w;
  auto m = w.make<OrdersExportModel>();
  w.settle();
  EXPECT_FALSE(m->canRun());
  EXPECT_EQ(m->blockedReason(), "Choose a branch to export its orders");
}

TEST(OrdersExport, TheEstimateCountsWhatThePresetExports) {
  SellWorld w;
  w.branch(mock::SeedIds::heliopolis());
  auto page = w.make<OrdersPageModel>();
  auto count = [&](const char* status) {
    page->setFilter("status", status);
    w.settle();
    return page->total();
  };
  const int completed = count("completed");
  const int voided = count("voided");
  ASSERT_GT(voided, 0);
  ASSERT_NE(completed, voided);
  auto m = w.make<OrdersExportModel>();
  m->setFilters({{"status", "voided"}});
  w.settle();
  EXPECT_EQ(m->rowEstimate(), completed);  // the accountant's day takes completed orders
  m->setPreset("till_handoff");
  w.settle();
  EXPECT_EQ(m->rowEstimate(), voided);  // no status of its own: the page's applies

  // Given the page's own list read, the estimate is what the table counts,
  // its order type included, whatever the preset.
  page->setFilter("status", "");
  page->setType("delivery");
  w.settle();
  const int deliveries = page->total();
  ASSERT_GT(deliveries, 0);
  ASSERT_LT(deliveries, completed + voided);
  m->setListQuery(page->listQuery());
  m->setPreset("accountant_daily");
  w.settle();
  EXPECT_EQ(m->rowEstimate(), deliveries);
}

// The workbook carries the organisation's logo even when its brand had not
// been read before the export: the export waits for it.
TEST(OrdersExport, TheLogoWaitsForTheBrand) {
  SellWorld w;
  w.server->on("GET", "/public/orgs/brand", [](mock::MockRequest&) {
    return mock::MockResponse::ok(palvo::json::parse(
        R"({"accent_color":"#111111","background_color":"#ffffff","custom_branding":true,"foreground_color":"#000000",)"
        R"("logo_is_mark":false,"logo_url":"https://cdn.example/cafe.png","name":"Cafe","org_id":"o1"})")
                                          .value());
  });
  w.branch(mock::SeedIds::heliopolis());
  auto workbooks = std::make_shared<MemoryWorkbooks>();
  auto files = std::make_shared<MemoryFiles>();
  w.container->override_value(
      exporterProvider, std::make_shared<DashExporter>(workbooks, files, DashFormat(app::testing::native_rules(), "en", "UTC"),
                                                       w.container->read(tProvider)));
  auto m = w.make<OrdersExportModel>();
  m->setFilters({{"status", "completed"}});
  w.settle();
  m->run();
  w.settle();
  ASSERT_EQ(workbooks->built.size(), 1u);
  EXPECT_EQ(workbooks->built[0].logo_url, std::optional<std::string>("https://cdn.example/cafe.png"));
}

TEST(OrdersExport, RunReportsItsOutcomeAndClosesThePanel) {
  SellWorld w;
  w.branch(mock::SeedIds::heliopolis());
  auto workbooks = std::make_shared<MemoryWorkbooks>();
  auto files = std::make_shared<MemoryFiles>();
  w.container->override_value(
      exporterProvider, std::make_shared<DashExporter>(workbooks, files, DashFormat(app::testing::native_rules(), "en", "UTC"),
                                                       w.container->read(tProvider)));
  auto m = w.make<OrdersExportModel>();
  m->setFilters({{"status", "completed"}});
  w.settle();
  QSignalSpy generating(m.get(), &OrdersExportModel::generating);
  QSignalSpy finished(m.get(), &OrdersExportModel::finished);
  m->setFileName("Zamalek/../orders\n");
  m->run();
  w.settle();
  EXPECT_FALSE(m->busy());
  EXPECT_EQ(generating.count(), 1);
  EXPECT_EQ(finished.count(), 1);
  ASSERT_EQ(workbooks->built.size(), 1u);
  ASSERT_EQ(files->saved.size(), 1u);
  EXPECT_EQ(files->saved[0].name.find('/'), std::string::npos) << files->saved[0].name;
  ASSERT_FALSE(w.notices->seen.empty());
  EXPECT_EQ(w.notices->seen.back().first, NoticeKind::Success);
  EXPECT_EQ(w.notices->seen.back().second.rfind("Exported ", 0), 0u) << w.notices->seen.back().second;

  // Nobody of that name sold anything: the panel stays open with its error.
  m->setFilters({{"teller", "Nobody at all"}});
  m->run();
  w.settle();
  EXPECT_EQ(finished.count(), 1);
  EXPECT_EQ(generating.count(), 1);
  EXPECT_EQ(w.notices->seen.back().first, NoticeKind::Error);
  EXPECT_FALSE(m->busy());
}

// "Yesterday" in Cairo just after midnight on 8 Oct is the whole of 7 Oct
// there, which in UTC starts on the evening of the 6th: the panel, the
// suggested name and every sheet's line of filters all name the 7th, and the
// saved file's stamp is the business day of the export (still the 7th in UTC).
TEST(OrdersExport, ThePeriodIsNamedByItsBusinessDays) {
  SellWorld w;
  w.branch(mock::SeedIds::heliopolis());
  w.container->override_value(businessTimeZoneProvider, std::string("Africa/Cairo"));
  w.clock.set_now(unix_ms(app::testing::at("2026-10-07T21:20:00Z")));  // 00:20 in Cairo (UTC+3)
  w.container->notifier(scopeProvider).set_preset("yesterday");
  auto workbooks = std::make_shared<MemoryWorkbooks>();
  auto files = std::make_shared<MemoryFiles>();
  w.container->override_with(exporterProvider, [workbooks, files](Ref& ref) {
    return std::make_shared<DashExporter>(workbooks, files, ref.watch(formatProvider), ref.watch(tProvider),
                                          now_of(ref.clock()));
  });
  auto m = w.make<OrdersExportModel>();
  w.settle();
  ASSERT_EQ(w.container->read(periodRangeProvider).from, "2026-10-06T21:00:00.000Z");
  EXPECT_EQ(m->summary()[1].toMap().value("value").toString().toStdString(), "\u20662026-10-07 \u2192 2026-10-07\u2069");
  EXPECT_TRUE(m->suggestedName().endsWith("-heliopolis-2026-10-07_to_2026-10-07")) << m->suggestedName().toStdString();
  m->run();
  w.settle();
  ASSERT_EQ(workbooks->built.size(), 1u);
  for (const auto& sheet : workbooks->built[0].sheets) {
    EXPECT_NE(sheet.subtitle.find("07 Oct 2026 \u2192 07 Oct 2026"), std::string::npos) << sheet.subtitle;
  }
  ASSERT_EQ(files->saved.size(), 1u);
  EXPECT_EQ(files->saved[0].name, m->suggestedName().toStdString() + "-2026-10-08.xlsx");
}

// In Arabic, the panel names the period by its first and last business days
// in ISO form held left to right, so that the first day reads first (not
// last, as a right-to-left line of two dates would read); the workbook the
// run writes, read back, names the same days in its own words, the first
// before the last.
TEST(OrdersExport, TheArabicPanelReadsThePeriodFromItsFirstDay) {
  SellWorld w(mock::Persona::owner, "ar");
  w.branch(mock::SeedIds::heliopolis());
  w.container->override_value(businessTimeZoneProvider, std::string("Africa/Cairo"));
  // 10 September to 8 October in Cairo (UTC+3).
  w.container->notifier(scopeProvider).set_custom_range("2026-09-09T21:00:00.000Z", "2026-10-08T20:59:59.999Z");
  auto workbooks = std::make_shared<CoreExportGateway>(bridge_core_xlsx(), [](const std::optional<std::string>&) {
    return Future<std::optional<QByteArray>>::ready(std::nullopt);
  });
  auto files = std::make_shared<MemoryFiles>();
  w.container->override_with(exporterProvider, [workbooks, files](Ref& ref) {
    return std::make_shared<DashExporter>(workbooks, files, ref.watch(formatProvider), ref.watch(tProvider),
                                          now_of(ref.clock()));
  });
  auto m = w.make<OrdersExportModel>();
  m->setFilters({{"status", "completed"}});
  w.settle();
  EXPECT_EQ(m->summary()[1].toMap().value("value").toString().toStdString(), "\u20662026-09-10 \u2192 2026-10-08\u2069");

  m->run();
  ASSERT_TRUE(palvo::testing::wait_until([&] {
    w.settle();
    return !m->busy();
  }));
  ASSERT_EQ(files->saved.size(), 1u);
  const auto read = workbooks->read_xlsx(files->saved[0].bytes);
  ASSERT_TRUE(palvo::testing::wait_until([&] { return read.is_ready(); }));
  ASSERT_FALSE(read.has_error());
  const DashFormat& format = w.container->read(formatProvider);
  const PeriodRange period = w.container->read(periodRangeProvider);
  const std::string first = format.fmt_date(LooseValue(period.from)), last = format.fmt_date(LooseValue(period.to));
  ASSERT_NE(first, last);
  ASSERT_FALSE(read.get().empty());
  for (const SheetData& sheet : read.get()) {
    std::string line;
    for (const auto& row : sheet.rows) {
      for (const auto& cell : row) {
        if (cell.is_string() && cell.text().find(first) != std::string::npos) line = cell.text();
      }
    }
    ASSERT_FALSE(line.empty()) << sheet.name << ": no line names " << first;
    EXPECT_LT(line.find(first), line.find(last)) << line;
  }
}

// A run made before the panel's own read of the branch record has answered
// still names the branch, by the name the scope's branch list has for it
// (every sheet's line of filters once read "Branch:  · ...").
TEST(OrdersExport, ARunBeforeTheBranchRecordIsReadStillNamesTheBranch) {
  SellWorld w;
  w.branch(mock::SeedIds::heliopolis());
  (void)w.container->read(branchesProvider);  // the scope's branch list, as the program holds it from the start
  w.settle();
  // The panel's read of the branch record does not answer in time.
  w.server->on("GET", "/branches/{id}", [](mock::MockRequest&) { return mock::MockResponse::error(503, "busy"); });
  auto workbooks = std::make_shared<MemoryWorkbooks>();
  auto files = std::make_shared<MemoryFiles>();
  w.container->override_value(
      exporterProvider, std::make_shared<DashExporter>(workbooks, files, DashFormat(app::testing::native_rules(), "en", "UTC"),
                                                       w.container->read(tProvider)));
  auto m = w.make<OrdersExportModel>();
  m->setFilters({{"status", "completed"}});
  m->run();
  w.settle();
  ASSERT_EQ(workbooks->built.size(), 1u);
  for (const auto& sheet : workbooks->built[0].sheets)
    EXPECT_NE(sheet.subtitle.find(": Heliopolis \xC2\xB7 "), std::string::npos) << sheet.subtitle;
  ASSERT_EQ(files->saved.size(), 1u);
  EXPECT_NE(files->saved[0].name.find("-heliopolis-"), std::string::npos) << files->saved[0].name;
}

TEST(OrdersExport, WorkbookHoldsTheChosenSheetsInOrder) {
  // Each sheet is named by its words: here the last part of its key.
  const auto words = [](const std::string& key) { return key.substr(key.rfind('.') + 1); };
  auto names = [&](const std::set<std::string>& grains) {
    std::vector<std::string> out;
    for (const auto& s : orders_workbook({}, words, "en", "x", grains).sheets) out.push_back(s.name);
    return out;
  };
  EXPECT_EQ(names({"order"}), (std::vector<std::string>{"orders"}));
  EXPECT_EQ(names({"payment", "order"}), (std::vector<std::string>{"orders", "payments"}));
  EXPECT_EQ(names({"deduction"}), (std::vector<std::string>{"deductionsRaw", "deductionsAgg"}));
  EXPECT_EQ(names({"order", "line_item", "payment", "deduction"}).size(), 5u);
}

// A branch whose orders hold no delivery (all rung at the counter) and whose
// deliveries never went further than received.
void without_deliveries(SellWorld& w, const std::string& branch) {
  for (mock::Row& o : w.db->table("orders").rows())
    if (mock::text_of(o, "branch_id") == branch && mock::text_of(o, "order_type") == std::optional<std::string>("delivery"))
      mock::set_member(o, "order_type", mock::Json("takeaway"));
  for (mock::Row& d : w.db->table("delivery_orders").rows())
    if (mock::text_of(d, "branch_id") == branch) mock::set_member(d, "status", mock::Json("received"));
}

TEST(OrdersPage, DeliveryFiguresByChannel) {
  SellWorld w;
  w.branch(mock::SeedIds::heliopolis());
  auto page = w.make<OrdersPageModel>();
  ASSERT_EQ(page->status(), ViewModel::Status::Ready);
  const QVariantMap d = page->delivery();
  EXPECT_TRUE(d.value("shown").toBool());
  const QVariantList channels = d.value("channels").toList();
  ASSERT_EQ(channels.size(), 2);
  EXPECT_EQ(channels[0].toMap().value("label").toString(), "In the mall");
  // The five deliveries cancelled before they became orders, and the voided delivery orders.
  EXPECT_GE(channels[1].toMap().value("cancelled").toInt(), 5);
  EXPECT_EQ(d.value("orders").toInt(),
            channels[0].toMap().value("orders").toInt() + channels[1].toMap().value("orders").toInt());
  // A delivery row carries its channel for the badge beside its reference.
  page->setType("delivery");
  page->setFilter("channel", "in_mall");
  w.settle();
  ASSERT_GT(page->rows()->count(), 0);
  EXPECT_EQ(page->rows()->get(0).value("channel").toString(), "in_mall");
  EXPECT_EQ(page->rows()->get(0).value("channelLabel").toString(), "In the mall");
  // Maadi's paid delivery orders are its delivery section's; a branch without
  // delivery orders shows no section.
  w.branch(mock::SeedIds::maadi());
  EXPECT_TRUE(page->delivery().value("shown").toBool());
  EXPECT_GT(page->delivery().value("orders").toInt(), 0);
  without_deliveries(w, mock::SeedIds::zamalek());
  w.branch(mock::SeedIds::zamalek());
  EXPECT_FALSE(page->delivery().value("shown").toBool());
}

// The delivery section is the period's delivery report for the scope: the
// list's filters and its till narrow the table and the key figures, never the
// per-channel cards, which keep their cancelled counts and every channel.
TEST(OrdersPage, DeliveryFiguresStayThePeriodsReport) {
  SellWorld w;
  w.branch(mock::SeedIds::heliopolis());
  auto page = w.make<OrdersPageModel>();
  ASSERT_EQ(page->status(), ViewModel::Status::Ready);
  const QVariantMap whole = page->delivery();
  ASSERT_TRUE(whole.value("shown").toBool());
  ASSERT_EQ(whole.value("channels").toList().size(), 2);

  const auto same = [&](const char* what) {
    SCOPED_TRACE(what);
    w.settle();
    const QVariantMap d = page->delivery();
    EXPECT_TRUE(d.value("shown").toBool());
    EXPECT_EQ(d.value("orders"), whole.value("orders"));
    EXPECT_EQ(d.value("revenue"), whole.value("revenue"));
    EXPECT_EQ(d.value("channels"), whole.value("channels"));
  };
  page->setFilter("status", "voided");
  same("voided only");
  EXPECT_EQ(figure(*page, "completed"), 0);
  page->setFilter("status", "");
  page->setType("delivery");
  page->setFilter("channel", "in_mall");
  same("deliveries in the mall");
  page->setType("dine_in");
  same("dine-in");
  page->setType("");
  page->setTill("no-such-till");
  same("one till");
  page->setTill("");
  same("no filter");
  EXPECT_EQ(page->delivery().value("channels").toList()[1].toMap().value("cancelled"),
            whole.value("channels").toList()[1].toMap().value("cancelled"));
}

TEST(OrderDelivery, TimelineAndContact) {
  SellWorld w;
  struct Case {
    const char* key;
    int done;
    bool contact;
  };
  // The mall delivery was handed over; the street one is on its way to someone else.
  for (const Case& c : {Case{"order:delivery:heliopolis:2026-10-08:7", 6, false},
                        Case{"order:delivery:heliopolis:2026-10-08:8", 5, true}}) {
    SCOPED_TRACE(c.key);
    auto sheet = w.make<OrderSheetModel>();
    sheet->setOrderId(QString::fromStdString(mock::mock_uuid(c.key)));
    w.settle();
    const QVariantMap t = sheet->timeline();
    ASSERT_TRUE(t.value("shown").toBool());
    const QVariantList steps = t.value("steps").toList();
    ASSERT_EQ(steps.size(), 6);
    int done = 0;
    for (const QVariant& s : steps) done += s.toMap().value("done").toBool();
    EXPECT_EQ(done, c.done);
    EXPECT_FALSE(steps[0].toMap().value("time").toString().isEmpty());
    EXPECT_FALSE(steps[5].toMap().value("filled").toBool());
    const QString contact = t.value("contact").toString();
    EXPECT_EQ(!contact.isEmpty(), c.contact);
    if (c.contact) {
      // The customer record names who ordered it for the one who takes it.
      EXPECT_TRUE(contact.contains("Nadia Fawzy")) << contact.toStdString();
      EXPECT_TRUE(contact.startsWith("Ordered by ")) << contact.toStdString();
      // The phone in its shown form, its groups held together.
      EXPECT_TRUE(contact.contains(QString::fromUtf8("+20\u00A0115\u00A0555\u00A00123"))) << contact.toStdString();
    }
  }
  // A sale that is no delivery has no progress.
  auto plain = w.make<OrderSheetModel>();
  plain->setOrderId(QString::fromStdString(mock::mock_uuid("order:showcase:combo")));
  w.settle();
  EXPECT_FALSE(plain->timeline().value("shown").toBool());
}


// Finds the line card of a shown line by its id.
QVariantMap card_of(const OrderSheetModel& sheet, const std::string& line_id) {
  for (const QVariant& v : sheet.lines()) {
    if (v.toMap().value("id").toString().toStdString() == line_id) return v.toMap();
  }
  return {};
}

QString total_of(const OrderSheetModel& sheet, const char* key) {
  for (const QVariant& v : sheet.totals()) {
    if (v.toMap().value("key").toString() == QLatin1String(key)) return v.toMap().value("value").toString();
  }
  return {};
}

std::string money_text(SellWorld& w, int64_t piastres) {
  return w.container->read(formatProvider).fmt_money(static_cast<double>(piastres));
}

// The showcase sales, line by line: a combo with its parts and a deal beside
// it, a staff drink with its breakdown, a reward, a refused reward.
TEST(OrderSheet, LineCardsComboDealStaffAndRewards) {
  SellWorld w;
  auto sheet = w.make<OrderSheetModel>();
  auto open = [&](const char* name) {
    const std::string id = mock::mock_uuid(std::string("order:showcase:") + name);
    sheet->setOrderId(QString::fromStdString(id));
    w.settle();
    EXPECT_EQ(sheet->status(), ViewModel::Status::Ready) << name;
    return id;
  };
  auto line_id = [](const std::string& order, int i) { return mock::mock_uuid("order-item:" + order + ":" + std::to_string(i)); };

  const std::string combo = open("combo");
  const QVariantList rows = sheet->lines();
  ASSERT_EQ(rows.size(), 4);
  const QVariantMap header = rows[0].toMap();
  EXPECT_EQ(header.value("kind"), "combo");
  EXPECT_EQ(header.value("total").toString().toStdString(), money_text(w, 11000 + 9000));
  EXPECT_TRUE(header.value("each").toString().contains(QString::fromStdString(money_text(w, 18500))));
  const QVariantMap part = card_of(*sheet, line_id(combo, 2));
  EXPECT_TRUE(part.value("inCombo").toBool());
  // A part names its slot and its upgrade, never a deal.
  const QStringList part_details = part.value("details").toStringList();
  EXPECT_TRUE(part_details.last().startsWith("Pastry")) << part_details.join("|").toStdString();
  EXPECT_TRUE(part_details.last().contains(QString::fromStdString(money_text(w, 1500))));
  const QVariantMap dealt = card_of(*sheet, line_id(combo, 3));
  EXPECT_FALSE(dealt.value("inCombo").toBool());
  EXPECT_TRUE(dealt.value("last").toBool());
  EXPECT_EQ(dealt.value("details").toStringList().last().toStdString(), "Morning Duo: " + money_text(w, -1000));
  EXPECT_EQ(total_of(*sheet, "deal").toStdString(), money_text(w, -1000));
  EXPECT_FALSE(total_of(*sheet, "before").isEmpty());

  const std::string staff = open("staff");
  const QVariantMap drink = card_of(*sheet, line_id(staff, 0));
  EXPECT_TRUE(drink.value("staffDrink").toBool());
  const QVariantList breakdown = drink.value("staff").toList();
  ASSERT_EQ(breakdown.size(), 3);
  // Nothing charged for the drink, the oat milk charged: 25.00; given 160.00.
  EXPECT_EQ(breakdown[0].toMap().value("value").toString().toStdString(), money_text(w, 2500 + 16000));
  EXPECT_EQ(breakdown[1].toMap().value("value").toString().toStdString(), money_text(w, -16000));
  EXPECT_EQ(breakdown[2].toMap().value("value").toString().toStdString(), money_text(w, 2500));
  const QStringList addons = drink.value("addons").toStringList();
  ASSERT_EQ(addons.size(), 2);
  EXPECT_TRUE(addons[1].startsWith("+ Extra shot (")) << addons[1].toStdString();
  EXPECT_TRUE(addons[1].contains("staff pool")) << addons[1].toStdString();
  EXPECT_EQ(drink.value("optionals").toStringList(), QStringList{"Less sugar"});
  EXPECT_EQ(total_of(*sheet, "staff").toStdString(), money_text(w, -16000));

  open("reward");
  bool rewarded = false;
  for (const QVariant& v : sheet->lines()) {
    if (!v.toMap().value("reward").toBool()) continue;
    rewarded = true;
    EXPECT_TRUE(v.toMap().value("details").toStringList().first().contains(QString::fromStdString(money_text(w, 11500))));
  }
  EXPECT_TRUE(rewarded);
  EXPECT_EQ(total_of(*sheet, "rewards").toStdString(), money_text(w, -11500));
  EXPECT_TRUE(sheet->order().value("refusal").toString().isEmpty());
  open("refused");
  EXPECT_TRUE(sheet->order().value("refusal").toString().startsWith("Not enough stamps"));

  // A voided order: its card, its total struck through, what its goods cost
  // and no profit claimed for a sale that earned nothing.
  open("voided");
  EXPECT_EQ(sheet->order().value("voided").toMap().value("body"), "Other");
  const QVariantMap total = sheet->totals().last().toMap();
  EXPECT_TRUE(total.value("struck").toBool());
  EXPECT_TRUE(sheet->cogs().value("shown").toBool());
  EXPECT_FALSE(sheet->cogs().value("cost").toString().isEmpty());
  EXPECT_TRUE(sheet->cogs().value("profit").toString().isEmpty()) << sheet->cogs().value("profit").toString().toStdString();

  // Paid in two legs: one badge each, with its amount; the starter is named.
  open("split");
  for (const QVariant& v : sheet->order().value("info").toList()) {
    const QVariantMap row = v.toMap();
    if (row.value("key").toString() == QLatin1String("payment")) {
      EXPECT_EQ(row.value("badges").toStringList().size(), 2);
    }
  }
  bool started = false;
  for (const QVariant& v : sheet->order().value("info").toList()) started |= v.toMap().value("key").toString() == QLatin1String("startedBy");
  EXPECT_TRUE(started);
  EXPECT_FALSE(total_of(*sheet, "tip").isEmpty());
}

// Ingredients the snapshot carries no cost for take the catalogue's unit cost;
// without the catalogue they show none.
TEST(OrderSheet, IngredientCostsFromTheCatalogue) {
  SellWorld w;
  const std::string order = mock::mock_uuid("order:showcase:reward");
  const std::string latte = mock::mock_uuid("order-item:" + order + ":0");
  auto costs_of = [&](OrderSheetModel& sheet) {
    std::map<QString, QString> out;
    for (const QVariant& v : card_of(sheet, latte).value("ingredients").toList()) {
      out[v.toMap().value("text").toString()] = v.toMap().value("cost").toString();
    }
    return out;
  };
  const std::string org = mock::SeedIds::cafe_org();
  w.server->on("GET", api::inventory_paths::list_catalog_route, [](mock::MockRequest& r) {
    r.fail(mock::MockResponse::error(503, "The catalogue is resting"));
    return mock::MockResponse::ok(Json::array());
  });
  auto sheet = w.make<OrderSheetModel>();
  sheet->setOrderId(QString::fromStdString(order));
  w.settle();
  const auto before = costs_of(*sheet);
  ASSERT_FALSE(before.empty());
  int uncosted = 0;
  for (const auto& [text, cost] : before) uncosted += cost.isEmpty();
  ASSERT_GT(uncosted, 0) << "the seeded packaging carries no cost";

  w.server->on("GET", api::inventory_paths::list_catalog_route, [org](mock::MockRequest&) {
    Json list = Json::array();
    for (const auto& i : mock::sell_ingredients()) {
      Json row = Json::object();
      row.add("category_id", "c").add("category_name", i.category).add("category_slug", "c");
      row.add("cost_per_unit", i.cost_per_unit ? Json(*i.cost_per_unit) : Json(0.5));
      row.add("created_at", "2026-01-01T00:00:00Z").add("id", mock::sell_ingredient_id(i.key));
      row.add("is_active", true).add("name", i.name).add("org_id", org).add("unit", i.unit);
      row.add("updated_at", "2026-01-01T00:00:00Z");
      list.push(std::move(row));
    }
    return mock::MockResponse::ok(list);
  });
  w.container->invalidate(orderCatalogProvider, org);
  auto again = w.make<OrderSheetModel>();
  again->setOrderId(QString::fromStdString(order));
  w.settle();
  const auto after = costs_of(*again);
  ASSERT_EQ(after.size(), before.size());
  // One cup at 1.80 a piece; the quantity reads left to right in every language.
  EXPECT_EQ(after.at(QString::fromUtf8("Paper Cup 12oz: \u20661 pcs\u2069")).toStdString(), money_text(w, 180));
  for (const auto& [text, cost] : after) {
    EXPECT_FALSE(cost.isEmpty()) << text.toStdString();
    // A cost the snapshot carries is kept as it is.
    if (!before.at(text).isEmpty()) {
      EXPECT_EQ(cost, before.at(text));
    }
  }
}

// Someone else takes the delivery: the one who ordered is read from the customer record.
TEST(OrderSheet, DeliveryOwnerFromTheCustomerRecord) {
  SellWorld w;
  int reads = 0;
  w.server->on("GET", api::customers_paths::get_customer_route, [&reads](mock::MockRequest& r) {
    ++reads;
    Json customer = Json::object();
    customer.add("created_at", "2026-01-01T00:00:00Z").add("id", r.param("id")).add("name", "Karim the Owner");
    customer.add("orders_count", 3).add("total_spent", 0).add("updated_at", "2026-01-01T00:00:00Z");
    Json detail = Json::object();
    detail.add("customer", customer).add("merged_from", Json::array()).add("recent_orders", Json::array());
    return mock::MockResponse::ok(detail);
  });
  auto sheet = w.make<OrderSheetModel>();
  sheet->setOrderId(QString::fromStdString(mock::mock_uuid("order:delivery:heliopolis:2026-10-08:8")));
  w.settle();
  const QString contact = sheet->timeline().value("contact").toString();
  EXPECT_TRUE(contact.startsWith("Ordered by Karim the Owner for Nadia Fawzy")) << contact.toStdString();
  EXPECT_EQ(reads, 1);
  // The owner's name is its own span, drawn in the strong colour; the phone reads in figures.
  const auto looks = [](const QVariantMap& timeline) {
    QStringList out;
    for (const QVariant& s : timeline.value("contactSpans").toList())
      out << s.toMap().value("look").toString() + "=" + s.toMap().value("text").toString();
    return out;
  };
  const QStringList spans = looks(sheet->timeline());
  ASSERT_EQ(spans.size(), 6) << spans.join(" | ").toStdString();
  EXPECT_EQ(spans[0], "plain=Ordered by");
  EXPECT_EQ(spans[1], "strong=Karim the Owner");
  EXPECT_EQ(spans[2], "plain=for");
  EXPECT_EQ(spans[3], "plain=Nadia Fawzy");
  EXPECT_EQ(spans[4], QString::fromUtf8("plain=\u00B7"));
  // A line of its own: a left-to-right mark keeps the phone's groups in order in Arabic.
  EXPECT_TRUE(spans[5].startsWith(QString::fromUtf8("mono=\u200E"))) << spans[5].toStdString();
  // Without the owner's record the note only says it is for someone else, the contact after it.
  SellWorld unread;
  unread.server->on("GET", api::customers_paths::get_customer_route, [](mock::MockRequest& r) {
    r.fail(mock::MockResponse::error(503, "Customers are resting"));
    return mock::MockResponse::ok(Json::object());
  });
  auto other = unread.make<OrderSheetModel>();
  other->setOrderId(QString::fromStdString(mock::mock_uuid("order:delivery:heliopolis:2026-10-08:8")));
  unread.settle();
  const QStringList lead = looks(other->timeline());
  ASSERT_EQ(lead.size(), 4) << lead.join(" | ").toStdString();
  EXPECT_EQ(lead[0], "plain=Ordered for someone else:");
  EXPECT_EQ(lead[1], "plain=Nadia Fawzy");
  EXPECT_FALSE(lead.join(" ").contains("strong=")) << lead.join(" | ").toStdString();
  // A delivery the customer takes reads no customer record.
  auto own = w.make<OrderSheetModel>();
  own->setOrderId(QString::fromStdString(mock::mock_uuid("order:delivery:heliopolis:2026-10-08:7")));
  w.settle();
  EXPECT_EQ(reads, 1);
}

// Customer names link to the customer sheet only for those who may view
// customers, through the application's opener; other areas ask for an
// order's sheet over their own screen, without the void.
TEST(OrderSheet, CustomerLinksAndTheOrderOpener) {
  for (const auto persona : {mock::Persona::owner, mock::Persona::limited}) {
    SellWorld w(persona);
    std::vector<std::string> opened;
    AreaOpeners openers;
    openers.customer_sheet = CustomerSheetOpener{
        [&opened](Container&, const std::string& id, bool read_only, const std::optional<std::string>&) {
          opened.push_back(id + (read_only ? ":ro" : ""));
        },
        [](Container&, const std::string&, const std::optional<std::string>&) {}};
    w.container->override_value(areaOpenersProvider, openers);
    // An order the persona may open that names its customer.
    if (const auto pinned = mock::persona_branch_ids(persona); pinned && !pinned->empty()) w.branch(pinned->front());
    auto page = w.make<OrdersPageModel>();
    auto sheet = w.make<OrderSheetModel>();
    QVariantMap customer;
    for (int i = 0; i < page->rows()->count() && customer.isEmpty(); ++i) {
      if (page->rows()->get(i).value("customer").toString() == QString::fromUtf8("\u2014")) continue;
      sheet->setOrderId(page->rows()->get(i).value("id").toString());
      w.settle();
      for (const QVariant& v : sheet->order().value("info").toList()) {
        if (v.toMap().value("key").toString() == QLatin1String("customer")) customer = v.toMap();
      }
    }
    ASSERT_FALSE(customer.isEmpty()) << mock::persona_role(persona);
    const bool may = sheet->can("customers.view");
    EXPECT_EQ(customer.value("linkable").toBool(), may) << mock::persona_role(persona);
    if (may) {
      sheet->openCustomer(customer.value("id").toString());
      EXPECT_EQ(opened, std::vector<std::string>{customer.value("id").toString().toStdString() + ":ro"});
    }
  }

  SellWorld w;
  std::vector<std::string> went;
  w.container->notifier(routerLocationProvider).set_navigator(&went, [&went](const std::string& to) { went.push_back(to); });
  std::vector<SheetRequest> asked;
  auto listening = w.container->listen(sheetRequestsProvider, [&asked](const SheetRequest& r) { asked.push_back(r); });
  w.container->override_value(areaOpenersProvider, AreaOpeners{});
  area_module().install(*w.container);
  const auto openers = w.container->read(areaOpenersProvider);
  ASSERT_TRUE(openers.order_sheet.has_value());
  openers.order_sheet->open(*w.container, "a b&c");
  openers.order_sheet->open(*w.container, "");  // no order: nothing asked
  EXPECT_TRUE(went.empty());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].view, openers.order_sheet_view);
  EXPECT_EQ(asked[0].id, "a b&c");
  EXPECT_EQ(asked[0].properties, (decltype(asked[0].properties){{"voidable", false}}));
  EXPECT_EQ(asked[0].serial, 1);
  openers.order_sheet->warm(*w.container, "o1");
  w.settle();
  EXPECT_NE(w.container->find(orderDetailProvider, std::string("o1")), nullptr);
}

}  // namespace
}  // namespace palvo::app::sell
