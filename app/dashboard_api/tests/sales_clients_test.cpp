// The sales clients against a scripted transport: orders and their export,
// tills with their close and report, customers, bookings, the floor plan,
// table history, table transfers and open tickets. What each operation
// sends, how answers read, how requests write.

#include "client_cases.h"
#include "palvo/api/bookings_api.h"
#include "palvo/api/customers_api.h"
#include "palvo/api/dashboard_api.h"
#include "palvo/api/floor_api.h"
#include "palvo/api/floor_transfers_api.h"
#include "palvo/api/open_tickets_api.h"
#include "palvo/api/orders_api.h"
#include "palvo/api/reservations_api.h"
#include "palvo/api/tills_api.h"
#include "palvo/testing/app/fakes.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <chrono>

namespace palvo::api {
namespace {

using testing::await;
using testing::check_decode_failures;
using testing::check_operations;
using testing::check_written;
using testing::detail;
using testing::failure_of;
using testing::parse;
using testing::Result;
using testing::text_of;
using testing::with;

// Adds nothing of its own to ClientTest, which supplies the transport and api that the tests pass
// on. The operation tests pin what each call sends and which kind of result it gives, the read
// tests parse fixtures and write them back, and the write tests compare request records with exact
// JSON text. The fixtures are shared and several leave out optional keys on purpose, so adding a
// key to one can break a test that relies on its absence.
struct SalesClients : testing::ClientTest {};

// 2026-06-01T08:00:00Z and the end of that day.
const DateTime kSalesFrom = DateTime(std::chrono::seconds(1780300800));
// Sixteen hours after 08:00 is midnight, so this instant prints as 2026-06-02T00:00:00.000Z. The
// expected queries spell out both instants as text, so changing either constant means changing
// those strings too.
const DateTime kSalesTo = kSalesFrom + std::chrono::hours(16);

// ---- Orders --------------------------------------------------------------------------------------

const std::string kOrder =
    R"({"branch_id":"b1","created_at":"2026-06-01T08:00:00.000Z","delivery_fee":0,"discount_amount":0,)"
    R"("discount_value":0,"id":"o1","order_number":7,"order_type":"takeaway","payment_legs":[{"amount":1500,)"
    R"("is_cash":true,"method":"cash"}],"payment_method":"cash","shift_id":"t1","status":"completed",)"
    R"("subtotal":1500,"tax_amount":184,"teller_id":"u1","teller_name":"Mona","till_id":"t1","total_amount":1500})";
// The empty addons and optionals stand last, out of the alphabetical order of the other keys, as
// the writer places them. OrdersRead drops or replaces single keys of this line, and relies on
// name_translations and deductions_snapshot being here.
const std::string kLine =
    R"({"cost_missing":false,"deductions_snapshot":[{"id":"i1","qty":0.2}],"id":"l1","item_name":"Latte",)"
    R"("line_total":1500,"name_translations":{"ar":"لاتيه"},"order_id":"o1","quantity":1,"unit_price":1500,)"
    R"("addons":[],"optionals":[]})";
const std::string kSummary = R"({"completed":1,"discounts":0,"revenue":1500,"tips":0,"voided":0})";
// Built from the strings above it. Objects at namespace scope in one source file are initialised
// in the order they are defined, so kOrder and kSummary must stay above this line or it would join
// strings that are not built yet.
const std::string kPage =
    R"({"data":[)" + kOrder + R"(],"page":1,"per_page":20,"summary":)" + kSummary + R"(,"total":1,"total_pages":1})";
// Turns the plain order into a full one: the last character of kOrder, its closing brace, is cut
// off, the items list is appended, and a new brace closes the object. This holds only while kOrder
// ends in exactly one brace with nothing after it.
const std::string kFull = kOrder.substr(0, kOrder.size() - 1) + R"(,"items":[)" + kLine + "]}";
// Has no ingredient_costs, and ExportReads depends on that to show that a missing map reads as
// empty.
const std::string kExport =
    R"({"data":[],"generated_at":"2026-06-01T08:00:00.000Z","summary":)" + kSummary + R"(,"total":0})";

// Each case lists a name, the scripted answer, the call, the expected method, path, query and
// body, the kind of result and the operation name. The expected query has its own fixed key order,
// which is not the argument order: from and to are the second and third arguments but come after
// the page and payment keys. The calls never pass a page size, yet per_page=20 is expected, so it
// is a default of the client.
TEST_F(SalesClients, OrdersOperations) {
  check_operations(
      *transport, api,
      {
          {"list, required only",
           kPage,
           [](auto& a) { await(a.orders().list_orders(1, kSalesFrom, kSalesTo)); },
           {"GET", "/orders", "page=1&per_page=20&from=2026-06-01T08:00:00.000Z&to=2026-06-02T00:00:00.000Z", ""},
           Result::record,
           "list_orders"},
          {"list, a till's cash orders",
           kPage,
           [](auto& a) {
             // The filters are positional, so the skipped ones need std::nullopt to hold their
             // place: branch first, then the till, then teller and waiter name, then the payment
             // method. A skipped filter sends no key at all, not an empty one.
             await(a.orders().list_orders(3, kSalesFrom, kSalesTo, std::nullopt, "t1", std::nullopt, std::nullopt, "cash"));
           },
           {"GET", "/orders",
            "till_id=t1&page=3&per_page=20&payment_method=cash&from=2026-06-01T08:00:00.000Z&to=2026-06-02T00:00:00."
            "000Z",
            ""},
           Result::record,
           "list_orders"},
          {"list, every filter",
           kPage,
           [](auto& a) {
             // Here the till is the one left out, in fifth place, so no till_id is expected. The
             // two excluded items travel as a single string, and its comma appears unencoded in
             // the expected query, whereas the slash and space of an id in a path become %2F and
             // %20.
             await(a.orders().list_orders(2, kSalesFrom, kSalesTo, "b1", std::nullopt, "mo", "sa", "card", "voided", "delivery",
                                          "outside", "m1,m2"));
           },
           {"GET", "/orders",
            "branch_id=b1&page=2&per_page=20&teller_name=mo&waiter_name=sa&payment_method=card&status=voided&"
            "from=2026-06-01T08:00:00.000Z&to=2026-06-02T00:00:00.000Z&order_type=delivery&channel=outside&"
            "exclude_items=m1,m2",
            ""},
           Result::record,
           "list_orders"},
          {"one order, id encoded",
           kFull,
           [](auto& a) { await(a.orders().get_order("o/1 x")); },
           {"GET", "/orders/o%2F1%20x", "", ""},
           Result::record,
           "get_order"},
          {"void",
           kOrder,
           [](auto& a) {
             // The request record comes first and the path id second, as in the other calls that
             // take both. Designated initialisers must follow the declaration order of the fields,
             // so note, reason and restore_inventory cannot be rearranged here.
             await(a.orders().void_order({.note = "spilt", .reason = "other", .restore_inventory = true}, "o1"));
           },
           {"POST", "/orders/o1/void", "", R"({"note":"spilt","reason":"other","restore_inventory":true})"},
           Result::record,
           "void_order"},
          {"export, period only",
           kExport,
           [](auto& a) { await(a.orders().export_orders(kSalesFrom, kSalesTo)); },
           {"GET", "/orders/export", "from=2026-06-01T08:00:00.000Z&to=2026-06-02T00:00:00.000Z", ""},
           Result::record,
           "export_orders"},
          {"export, a till's voided orders",
           kExport,
           [](auto& a) {
             // The export takes no page, so every filter sits one place earlier than in
             // list_orders: the till is the fourth argument and the status the eighth, where
             // list_orders has them fifth and ninth. Copying an argument list from one call to the
             // other would shift the filters.
             await(a.orders().export_orders(kSalesFrom, kSalesTo, std::nullopt, "t1", std::nullopt, std::nullopt, std::nullopt,
                                            "voided"));
           },
           {"GET", "/orders/export",
            "till_id=t1&status=voided&from=2026-06-01T08:00:00.000Z&to=2026-06-02T00:00:00.000Z", ""},
           Result::record,
           "export_orders"},
      });
}

// The fixtures are varied through with(), which replaces a key or adds one that is not there. A
// null pointer as the value drops the key, while the text "null" writes a JSON null, and the two
// are tested as separate inputs. The cast in the loop below is needed because a braced list of
// nullptr and a string literal has no common element type to deduce.
TEST_F(SalesClients, OrdersRead) {
  // Legs absent or null read as none and write back as an empty list.
  for (const char* legs : {static_cast<const char*>(nullptr), "null"}) {
    // The first pass has no payment_legs key and the second has it as null. Both must give the
    // same empty list, so the record does not remember which of the two it was read from.
    const Order o = Order::from_json(parse(with(kOrder, "payment_legs", legs)));
    EXPECT_TRUE(o.payment_legs.empty());
    // find returns a pointer that is null for a missing key, so dereferencing it relies on the
    // writer putting payment_legs out even when the list is empty.
    EXPECT_EQ(o.to_json().find("payment_legs")->items().size(), 0u);
  }
  // A whole real is an integer; a fraction is not.
  EXPECT_EQ(Order::from_json(parse(with(kOrder, "total_amount", "1500.0"))).total_amount, 1500);
  // The reverse of the case above: a real field accepts a whole number, so 30 reads as 30.0. The
  // key is not in kOrder, so with() adds it.
  EXPECT_EQ(Order::from_json(parse(with(kOrder, "delivery_lat", "30"))).delivery_lat, 30.0);
  // An offset is read as the UTC instant and written back in UTC.
  const Order shifted = Order::from_json(parse(with(kOrder, "created_at", R"("2026-06-01T10:00:00+02:00")")));
  // 10:00 at +02:00 is 08:00 UTC, the same instant as kSalesFrom. Only the instant is kept, so the
  // text written back cannot show the original offset.
  EXPECT_EQ(shifted.created_at, kSalesFrom);
  EXPECT_EQ(shifted.to_json().find("created_at")->text(), "2026-06-01T08:00:00.000Z");

  // A full order without deals and delivery has neither and writes neither.
  const OrderFull full = OrderFull::from_json(parse(kFull));
  EXPECT_FALSE(full.deals.has_value());
  EXPECT_FALSE(full.delivery.has_value());
  const Json written = full.to_json();
  // A null pointer from find means the key was not written at all. That differs from a key written
  // as null, which gives a valid pointer to a null value, as the stock snapshot below does.
  EXPECT_EQ(written.find("deals"), nullptr);
  EXPECT_EQ(written.find("delivery"), nullptr);
  // ASSERT stops the test here on a wrong count, since the next check indexes the first item and
  // would read past the end of an empty list.
  ASSERT_EQ(full.items.size(), 1u);
  // The stock snapshot comes back exactly; a line without one writes null.
  EXPECT_EQ(text_of(*full.items[0].to_json().find("deductions_snapshot")), R"([{"id":"i1","qty":0.2}])");
  const Json bare = OrderItemFull::from_json(parse(with(kLine, "deductions_snapshot", nullptr))).to_json();
  // Checked with ASSERT because the next line dereferences the pointer. Together the two lines
  // prove that the key is present and holds null, so a missing snapshot comes back as an explicit
  // null, unlike deals and delivery, which stay out.
  ASSERT_NE(bare.find("deductions_snapshot"), nullptr);
  EXPECT_TRUE(bare.find("deductions_snapshot")->is_null());
  // Add-ons and optionals are written after the line's other keys.
  const std::string line_text = text_of(OrderItemFull::from_json(parse(kLine)).to_json());
  EXPECT_LT(line_text.find("\"unit_price\""), line_text.find("\"addons\""));
  EXPECT_EQ(OrderItemFull::from_json(parse(with(kLine, "optionals", nullptr))).optionals.size(), 0u);

  // Dropping items from kFull leaves a plain order, which must still read as a full order with no
  // lines.
  const std::string no_items = with(kFull, "items", nullptr);
  EXPECT_TRUE(OrderFull::from_json(parse(no_items)).items.empty());

  // Each case gives a name, the bad answer, the call that reads it, the place reported and the
  // type expected there. A place is the record name and the field, with [] added for a list
  // element and {} for a map value, and no index or key. A nested record starts again from its own
  // name, so a bad line inside an order is reported under OrderItemFull. A missing required key is
  // reported like a wrong type, with the type that was expected.
  check_decode_failures(
      *transport, api,
      {{"half a piastre", with(kFull, "total_amount", "1500.5"), [](auto& a) { await(a.orders().get_order("o1")); },
        "OrderFull.total_amount", "an integer"},
       {"a number among the warnings", with(kFull, "warnings", R"(["late",3])"),
        [](auto& a) { await(a.orders().get_order("o1")); }, "OrderFull.warnings[]", "a string"},
       {"a line without translations",
        with(kFull, "items", ("[" + with(kLine, "name_translations", nullptr) + "]").c_str()),
        [](auto& a) { await(a.orders().get_order("o1")); }, "OrderItemFull.name_translations", "an object"},
       {"a bad leg", with(kFull, "payment_legs", R"([{"amount":"x","method":"cash"}])"),
        [](auto& a) { await(a.orders().get_order("o1")); }, "PaymentLeg.amount", "an integer"},
       {"second order without id",
        with(kPage, "data", ("[" + kOrder + "," + with(kOrder, "id", nullptr) + "]").c_str()),
        [](auto& a) { await(a.orders().list_orders(1, kSalesFrom, kSalesTo)); }, "Order.id", "a string"},
       {"an ingredient cost as text", with(kExport, "ingredient_costs", R"({"i1":"12"})"),
        [](auto& a) { await(a.orders().export_orders(kSalesFrom, kSalesTo)); }, "ExportResponse.ingredient_costs{}",
        "an integer"},
       {"an exported order with a bad line",
        with(kExport, "data", ("[" + with(kOrder, "items", R"([{"id":"l1"}])") + "]").c_str()),
        [](auto& a) { await(a.orders().export_orders(kSalesFrom, kSalesTo)); }, "OrderItemFull.cost_missing", "true or false"}});
}

// Covers what an export adds to an order: the cost map and the lists of items and payments. As
// with amounts, a cost of 12.0 reads as the integer 12, while the same number as text is refused
// in the failure cases above.
TEST_F(SalesClients, ExportReads) {
  const ExportResponse e = ExportResponse::from_json(parse(with(kExport, "ingredient_costs", R"({"i1":12.0})")));
  EXPECT_EQ(*e.ingredient_costs.find("i1"), 12);
  EXPECT_TRUE(ExportResponse::from_json(parse(kExport)).ingredient_costs.empty());
  const OrderExport o = OrderExport::from_json(parse(kOrder));
  // A plain order parsed as an export has neither items nor payments. Both read as empty and are
  // written as [], so the text gains two keys that the input did not have.
  EXPECT_TRUE(o.items.empty());
  const Json w = o.to_json();
  EXPECT_EQ(text_of(*w.find("items")), "[]");
  EXPECT_EQ(text_of(*w.find("payments")), "[]");
  // The smallest payment used here, with its keys in the order the writer uses, so the output can
  // be compared with the input as plain text.
  const OrderPayment p = OrderPayment::from_json(parse(R"({"amount":5,"id":"p1","method":"card","order_id":"o1"})"));
  EXPECT_EQ(text_of(p.to_json()), R"({"amount":5,"id":"p1","method":"card","order_id":"o1"})");
}

// An unset field is left out and a set one is written even when it is false. The first case
// therefore has no restore_inventory key and the second sends false, so the service can tell "not
// stated" from "do not restore".
TEST_F(SalesClients, VoidRequestWrites) {
  check_written({
      {"reason only", VoidOrderRequest{.reason = "wrong_order"}.to_json(), R"({"reason":"wrong_order"})"},
      {"with note and stock", VoidOrderRequest{.note = "n", .reason = "other", .restore_inventory = false}.to_json(),
       R"({"note":"n","reason":"other","restore_inventory":false})"},
  });
}

// ---- Tills ---------------------------------------------------------------------------------------

const std::string kTill =
    R"({"branch_id":"b1","disagreement_count":0,"id":"t1","opened_at":"2026-06-01T08:00:00.000Z",)"
    R"("opened_while_another_open":false,"opening_cash":100000,"opening_cash_was_edited":false,"status":"open",)"
    R"("teller_id":"u1","teller_name":"Mona","verification":"server"})";
const std::string kNotice =
    R"({"old_bill_hours":4,"old_bills_count":0,"open_bills_amount":0,"open_bills_count":0,"seated_tables_count":0})";
// Embeds the notice above, so the two must stay in this order. open_at_branch is left out;
// TillsRead adds it as null and removes open_elsewhere to cover both forms.
const std::string kPreFill = R"({"has_open_till":false,"open_bills_notice":)" + kNotice +
                             R"(,"open_elsewhere":[],"suggested_opening_cash":100000})";
const std::string kPreview = R"({"expected_cash":100000,"methods":[{"is_cash":true,"method":"cash","order_count":0,)"
                             R"("system_total":0}],"till":)" +
                             kTill + "}";
const std::string kClosed = R"({"reconciliation":[],"till":)" + kTill + "}";
// A pay-out with a negative amount. The request in TillsOperations sends just the amount of -500
// and the note, while kind, the mover and the ids are part of the answer alone.
const std::string kSalesMovement =
    R"({"amount":-500,"created_at":"2026-06-01T09:00:00.000Z","id":"m1","kind":"pay_out","moved_by":"u1",)"
    R"("moved_by_name":"Mona","note":"milk","shift_id":"t1","till_id":"t1"})";
const std::string kSpot =
    R"({"branch_id":"b1","created_at":"2026-06-01T09:00:00.000Z","id":"s1","printed":false,"till_id":"t1",)"
    R"("viewed_at":"2026-06-01T09:00:00.000Z","viewed_by":"u2","viewed_by_name":"Sara"})";
// Leaves out spot_views, payment_summary and reconciliation, which TillsRead uses to tell keys
// that stay absent from lists that are written empty. The till comes last, after the figures, as
// the writer places it.
const std::string kReport =
    R"({"cash_adjustments":0,"cash_movements_in":0,"cash_movements_net":0,"cash_movements_out":0,"cash_tips":0,)"
    R"("expected_cash":100000,"net_payments":0,"non_cash_tips":0,"printed_at":"2026-06-01T09:00:00.000Z",)"
    R"("safe_drops":0,"total_payments":0,"total_tips":0,"voided_amount":0,"order_number_range":{},"till":)" +
    kTill + "}";

// Ids are encoded in the path, so "b 1" becomes b%201 and "t/1" becomes t%2F1. Unlike list_orders,
// list_tills sends no page keys unless asked, so its bare call has an empty query. A forced close
// without a reason still sends a body with reason as null, whereas delete sends no body and
// expects no result, hence its empty operation name.
TEST_F(SalesClients, TillsOperations) {
  check_operations(
      *transport, api,
      {
          {"open",
           kTill,
           [](auto& a) { await(a.tills().open_till({.opening_cash = 150000}, "b 1")); },
           {"POST", "/tills/branches/b%201/open", "", R"({"opening_cash":150000})"},
           Result::record,
           "open_till"},
          {"pre-fill",
           kPreFill,
           [](auto& a) { await(a.tills().get_current_till("b1")); },
           {"GET", "/tills/branches/b1/current", "", ""},
           Result::record,
           "get_current_till"},
          {"open bills",
           kNotice,
           [](auto& a) { await(a.tills().get_open_bills_notice("b1")); },
           {"GET", "/tills/branches/b1/open-bills-notice", "", ""},
           Result::record,
           "get_open_bills_notice"},
          {"open tills",
           "[" + kTill + "]",
           [](auto& a) { await(a.tills().list_open_tills("b1")); },
           {"GET", "/tills/branches/b1/open", "", ""},
           Result::list,
           "list_open_tills"},
          {"list, no filters",
           R"({"data":[],"page":1,"per_page":20,"total":0,"total_pages":0})",
           [](auto& a) { await(a.tills().list_tills("b1")); },
           {"GET", "/tills/branches/b1", "", ""},
           Result::record,
           "list_tills"},
          {"list, every filter",
           R"({"data":[],"page":1,"per_page":20,"total":0,"total_pages":0})",
           [](auto& a) { await(a.tills().list_tills("b1", "closed", "u1", "d1", true, kSalesFrom)); },
           {"GET", "/tills/branches/b1",
            "status=closed&teller_id=u1&device_id=d1&flagged=true&from=2026-06-01T08:00:00.000Z", ""},
           Result::record,
           "list_tills"},
          {"close preview",
           kPreview,
           [](auto& a) { await(a.tills().close_preview("t/1")); },
           {"GET", "/tills/t%2F1/close-preview", "", ""},
           Result::record,
           "close_preview"},
          {"close",
           kClosed,
           [](auto& a) {
             // Shows two ways of sending nothing. cash_note is unset but named in explicit_nulls,
             // so it is written as null. reconciliation is set to an empty vector, so it is
             // written as []; left unset, it would not appear in the body at all, as the close
             // requests further down show.
             await(a.tills().close_till({.closing_cash_declared = 99500,
                                         .reconciliation = std::vector<ReconciliationInput>{},
                                         .explicit_nulls = {"cash_note"}},
                                        "t1"));
           },
           {"POST", "/tills/t1/close", "", R"({"cash_note":null,"closing_cash_declared":99500,"reconciliation":[]})"},
           Result::record,
           "close_till"},
          {"cash movement",
           kSalesMovement,
           [](auto& a) { await(a.tills().add_cash_movement({.amount = -500, .note = "milk"}, "t1")); },
           {"POST", "/tills/t1/cash-movements", "", R"({"amount":-500,"note":"milk"})"},
           Result::record,
           "add_cash_movement"},
          {"force close",
           kTill,
           [](auto& a) { await(a.tills().force_close_till("t1")); },
           {"POST", "/tills/t1/force-close", "", R"({"reason":null})"},
           Result::record,
           "force_close_till"},
          {"delete",
           "",
           [](auto& a) { await(a.tills().delete_till("t1")); },
           {"DELETE", "/tills/t1", "", ""},
           Result::none,
           ""},
          {"spot views",
           "[" + kSpot + "]",
           [](auto& a) { await(a.tills().list_spot_views("t1")); },
           {"GET", "/tills/t1/spot-views", "", ""},
           Result::list,
           "list_spot_views"},
          {"report",
           kReport,
           [](auto& a) { await(a.tills().get_till_report("t1")); },
           {"GET", "/tills/t1/report", "", ""},
           Result::record,
           "get_till_report"},
      });
}

TEST_F(SalesClients, TillsRead) {
  // An unknown status passes through unchanged.
  const Till reopened = Till::from_json(parse(with(kTill, "status", R"("reopened")")));
  // An unlisted status is kept as its text: it reports itself as not known, equals none of the
  // values it is compared with here, and is written back as "reopened". Code that branches on the
  // status must therefore allow for a value outside the listed ones.
  EXPECT_FALSE(reopened.status.is_known());
  EXPECT_NE(reopened.status, TillStatus::open);
  EXPECT_EQ(reopened.to_json().find("status")->text(), "reopened");
  EXPECT_EQ(Till::from_json(parse(with(kTill, "opening_cash", "15000.0"))).opening_cash, 15000);
  // Read and written again, missing nullable keys stay out.
  EXPECT_EQ(text_of(Till::from_json(parse(kTill)).to_json()), text_of(parse(kTill)));

  // The inner with() sets open_at_branch to null and the outer one removes open_elsewhere. One
  // parse thus covers a nullable record given as null and a list that is missing.
  const TillPreFill pre =
      TillPreFill::from_json(parse(with(with(kPreFill, "open_at_branch", "null"), "open_elsewhere", nullptr)));
  EXPECT_FALSE(pre.open_at_branch.has_value());
  const Json pre_written = pre.to_json();
  // A null that was read is not written back as null; the key simply stays out. Reading and
  // writing therefore turns null and absent into the same output for a nullable record, while a
  // list always comes out, here as [].
  EXPECT_EQ(pre_written.find("open_at_branch"), nullptr);
  EXPECT_EQ(text_of(*pre_written.find("open_elsewhere")), "[]");
  // An answer with only the paging figures and no data key reads as an empty page, not as a
  // failure.
  EXPECT_TRUE(PaginatedTills::from_json(parse(R"({"page":1,"per_page":20,"total":0,"total_pages":0})")).data.empty());

  // The report: spot views stay absent, the payment summary reads empty, and
  // the till's context keys follow the figures.
  const TillReportResponse report = TillReportResponse::from_json(parse(kReport));
  EXPECT_FALSE(report.spot_views.has_value());
  const std::string report_text = text_of(report.to_json());
  EXPECT_EQ(report_text.find("spot_views"), std::string::npos);
  // kReport has no payment_summary, so finding it as [] shows that the writer adds the empty list,
  // while spot_views, equally missing from the input, is not added.
  EXPECT_NE(report_text.find(R"("payment_summary":[])"), std::string::npos);
  EXPECT_LT(report_text.find("\"voided_amount\""), report_text.find("\"order_number_range\""));
  // The first and the last position being equal means the key occurs exactly once. The quotes are
  // part of the search text, so till_id and similar keys do not count.
  EXPECT_EQ(report_text.rfind("\"till\""), report_text.find("\"till\""));
  // The till has to come after reconciliation, which the writer adds although the fixture lacks
  // it. Both this and the check on voided_amount compare positions in the text, so reordering the
  // written keys breaks them.
  EXPECT_GT(report_text.find("\"till\""), report_text.find("\"reconciliation\""));
  EXPECT_FALSE(CloseTillPreview::from_json(parse(with(kPreview, "last_till_warning", "null"))).last_till_warning);

  // open_till is used here because its answer is a single Till; its request plays no part in the
  // failure. Text is not converted, so "150" is refused even though it holds digits, and 150.5 is
  // refused because money is read as whole units.
  check_decode_failures(
      *transport, api,
      {{"opening cash with piastre halves", with(kTill, "opening_cash", "150.5"),
        [](auto& a) { await(a.tills().open_till({.opening_cash = 1}, "b1")); }, "Till.opening_cash", "an integer"},
       {"opening cash as text", with(kTill, "opening_cash", R"("150")"),
        [](auto& a) { await(a.tills().open_till({.opening_cash = 1}, "b1")); }, "Till.opening_cash", "an integer"},
       {"a method that is not an object", with(kPreview, "methods", "[1]"),
        [](auto& a) { await(a.tills().close_preview("t1")); }, "CloseTillPreview.methods[]", "an object"},
       {"report without its till", with(kReport, "till", nullptr),
        [](auto& a) { await(a.tills().get_till_report("t1")); }, "TillReportResponse.till", "an object"}});
}

// An optional field has three outcomes: left out when unset, null when named in explicit_nulls,
// and otherwise its value. An empty string counts as a value, so the disputed case sends note as
// "". The last two records behave differently: they write every key, including zeros and false
// that were never set.
TEST_F(SalesClients, CloseRequestsWrite) {
  check_written({
      {"blank note", CloseTillRequest{.closing_cash_declared = 5, .explicit_nulls = {"cash_note"}}.to_json(),
       R"({"cash_note":null,"closing_cash_declared":5})"},
      {"note", CloseTillRequest{.cash_note = "short", .closing_cash_declared = 5}.to_json(),
       R"({"cash_note":"short","closing_cash_declared":5})"},
      {"disputed, no amount",
       ReconciliationInput{.method = "card", .note = "", .status = "disagreed", .explicit_nulls = {"declared_amount"}}
           .to_json(),
       R"({"declared_amount":null,"method":"card","note":"","status":"disagreed"})"},
      {"confirmed", ReconciliationInput{.method = "card", .status = "checked"}.to_json(),
       R"({"method":"card","status":"checked"})"},
      {"warning writes every key", LastTillWarning{}.to_json(),
       R"({"is_last_open_till":false,"open_bills_amount":0,"open_bills_count":0,"seated_tables_count":0})"},
      {"payment row writes every key", PaymentSummaryRow{.payment_method = "cash"}.to_json(),
       R"({"is_cash":false,"order_count":0,"payment_method":"cash","total":0})"},
  });
}

// ---- Customers and bookings ----------------------------------------------------------------------

const std::string kCustomer = R"({"created_at":"2026-06-01T08:00:00.000Z","id":"c1","name":"Hala","orders_count":2,)"
                              R"("total_spent":3000,"updated_at":"2026-06-01T08:00:00.000Z"})";
const std::string kDetail = R"({"customer":)" + kCustomer + "}";
const std::string kAddress = R"({"channel":"outside","created_at":"2026-06-01T08:00:00.000Z","customer_id":"c1",)"
                             R"("id":"a1","last_used_at":"2026-06-01T08:00:00.000Z","lat":30,"use_count":1})";
// The times fit together: the table is held from 08:45, which is 15 minutes before the 09:00 start
// and the same as hold_minutes in the settings below. table_labels is left out so that the read
// test can see it become an empty list.
const std::string kBooking =
    R"({"branch_id":"b1","created_at":"2026-06-01T08:00:00.000Z","ends_at":"2026-06-01T10:00:00.000Z",)"
    R"("guest_name":"Hala","guest_phone":"201001234567","held_from":"2026-06-01T08:45:00.000Z","id":"k1",)"
    R"("locale":"ar","needs_table":false,"party_size":2,"phone_verified":true,"source":"host",)"
    R"("starts_at":"2026-06-01T09:00:00.000Z","status":"confirmed","updated_at":"2026-06-01T08:00:00.000Z"})";
// Has neither auto_no_show_minutes nor hours. The read test expects the first to stay out when
// written back and the second to appear as [].
const std::string kSalesSettings =
    R"({"branch_id":"b1","default_duration_minutes":90,"enabled":true,"hold_minutes":15,"horizon_days":30,)"
    R"("lead_time_minutes":60,"max_party":8,"min_party":1,"require_otp":false,"slot_minutes":30})";

// Defaults differ from call to call. list_customers sends no offset unless given one, but
// list_customer_bookings sends offset=0. Cancelling without a request sends notify_guest as true
// and reason as null, seating sends an empty object, and no-show and complete send no body at all.
// "{}" and an empty body are separate expectations.
TEST_F(SalesClients, CustomersAndBookingsOperations) {
  check_operations(*transport, api,
                   {
                       {"customers, limit only",
                        "[" + kCustomer + "]",
                        [](auto& a) { await(a.customers().list_customers(50)); },
                        {"GET", "/customers", "limit=50", ""},
                        Result::list,
                        "list_customers"},
                       {"customers, every filter",
                        "[" + kCustomer + "]",
                        [](auto& a) { await(a.customers().list_customers(50, "hal", true, "pos", 100)); },
                        {"GET", "/customers", "q=hal&member=true&source=pos&limit=50&offset=100", ""},
                        Result::list,
                        "list_customers"},
                       {"customer",
                        kDetail,
                        [](auto& a) { await(a.customers().get_customer("c1")); },
                        {"GET", "/customers/c1", "", ""},
                        Result::record,
                        "get_customer"},
                       {"create",
                        kDetail,
                        [](auto& a) {
                          // The two nulled keys are written in their normal places after name, not
                          // at the end in a group. The update case below sends the name alone, so
                          // a field left unset there is absent from the request and is not cleared
                          // with a null.
                          await(a.customers().create_customer({.name = "Hala", .explicit_nulls = {"notes", "phone"}}));
                        },
                        {"POST", "/customers", "", R"({"name":"Hala","notes":null,"phone":null})"},
                        Result::record,
                        "create_customer"},
                       {"update",
                        kDetail,
                        [](auto& a) { await(a.customers().update_customer({.name = "Hala"}, "c1")); },
                        {"PATCH", "/customers/c1", "", R"({"name":"Hala"})"},
                        Result::record,
                        "update_customer"},
                       {"merge",
                        kDetail,
                        [](auto& a) { await(a.customers().merge_customer({.into = "c2"}, "c1")); },
                        {"POST", "/customers/c1/merge", "", R"({"into":"c2"})"},
                        Result::record,
                        "merge_customer"},
                       {"erase",
                        "",
                        [](auto& a) { await(a.customers().erase_customer("c1")); },
                        {"POST", "/customers/c1/erase", "", ""},
                        Result::none,
                        ""},
                       {"customer bookings",
                        "[" + kBooking + "]",
                        [](auto& a) { await(a.customers().list_customer_bookings("c1", 20)); },
                        {"GET", "/customers/c1/bookings", "limit=20&offset=0", ""},
                        Result::list,
                        "list_customer_bookings"},
                       {"addresses",
                        "[" + kAddress + "]",
                        [](auto& a) { await(a.customers().list_customer_addresses("c1")); },
                        {"GET", "/customers/c1/addresses", "", ""},
                        Result::list,
                        "list_customer_addresses"},
                       {"bookings",
                        "[" + kBooking + "]",
                        [](auto& a) { await(a.bookings().list_bookings("b1", "2026-06-01")); },
                        {"GET", "/bookings", "branch_id=b1&date=2026-06-01", ""},
                        Result::list,
                        "list_bookings"},
                       {"cancel",
                        kBooking,
                        [](auto& a) { await(a.bookings().cancel_booking("k1")); },
                        {"POST", "/bookings/k1/cancel", "", R"({"notify_guest":true,"reason":null})"},
                        Result::record,
                        "cancel_booking"},
                       {"no-show",
                        kBooking,
                        [](auto& a) { await(a.bookings().no_show_booking("k1")); },
                        {"POST", "/bookings/k1/no-show", "", ""},
                        Result::record,
                        "no_show_booking"},
                       {"complete",
                        kBooking,
                        [](auto& a) { await(a.bookings().complete_booking("k1")); },
                        {"POST", "/bookings/k1/complete", "", ""},
                        Result::record,
                        "complete_booking"},
                       {"seat",
                        kBooking,
                        [](auto& a) { await(a.bookings().seat_booking("k1")); },
                        {"POST", "/bookings/k1/seat", "", "{}"},
                        Result::record,
                        "seat_booking"},
                       {"availability",
                        R"({"date":"2026-06-01","timezone":"Africa/Cairo"})",
                        [](auto& a) { await(a.bookings().booking_availability("b1", "2026-06-01", 4)); },
                        {"GET", "/bookings/availability", "branch_id=b1&date=2026-06-01&party_size=4", ""},
                        Result::record,
                        "booking_availability"},
                       {"settings",
                        kSalesSettings,
                        [](auto& a) { await(a.bookings().get_booking_settings("b1")); },
                        {"GET", "/bookings/settings", "branch_id=b1", ""},
                        Result::record,
                        "get_booking_settings"},
                   });
}

TEST_F(SalesClients, CustomersAndBookingsRead) {
  const Customer c = Customer::from_json(parse(kCustomer));
  EXPECT_FALSE(c.phone.has_value());
  // The fixture has no phone, and the writer leaves the key out instead of writing null.
  EXPECT_EQ(c.to_json().find("phone"), nullptr);
  // A null list reads as empty, just as a missing one does in the next checks for table_labels and
  // the availability slots.
  EXPECT_TRUE(CustomerDetail::from_json(parse(with(kDetail, "merged_from", "null"))).merged_from.empty());
  EXPECT_EQ(CustomerAddress::from_json(parse(kAddress)).lat, 30.0);
  EXPECT_TRUE(BookingView::from_json(parse(kBooking)).table_labels.empty());
  EXPECT_TRUE(AvailabilityResponse::from_json(parse(R"({"date":"d","timezone":"z"})")).slots_.empty());
  // Settings read and written back keep only what came.
  const std::string settings = text_of(BookingSettings::from_json(parse(kSalesSettings)).to_json());
  // Both keys are missing from the input, but only the list comes back: an unset optional number
  // stays out, while hours is written as [].
  EXPECT_EQ(settings.find("auto_no_show_minutes"), std::string::npos);
  EXPECT_NE(settings.find(R"("hours":[])"), std::string::npos);
  // table_ids is unset and named in explicit_nulls, so the body states null openly instead of
  // dropping the key. The start time is written in UTC with three decimals, whatever precision it
  // was built from.
  check_written({
      {"table choice left to the service",
       CreateBookingRequest{.branch_id = "b1",
                            .guest_name = "g",
                            .guest_phone = "p",
                            .party_size = 2,
                            .starts_at = kSalesFrom,
                            .explicit_nulls = {"table_ids"}}
           .to_json(),
       R"({"branch_id":"b1","guest_name":"g","guest_phone":"p","party_size":2,"starts_at":"2026-06-01T08:00:00.000Z","table_ids":null})"},
      {"update, name only", UpdateCustomerRequest{.name = "x"}.to_json(), R"({"name":"x"})"},
  });
  // The answers are lists, so each record is wrapped in brackets. The place reported still starts
  // at Customer and does not mention the list around it.
  check_decode_failures(
      *transport, api,
      {{"orders count 12.5", "[" + with(kCustomer, "orders_count", "12.5") + "]",
        [](auto& a) { await(a.customers().list_customers(50)); }, "Customer.orders_count", "an integer"},
       {"a customer without name", "[" + with(kCustomer, "name", nullptr) + "]",
        [](auto& a) { await(a.customers().list_customers(50)); }, "Customer.name", "a string"}});
}

// ---- Floor, history, transfers, open tickets -----------------------------------------------------

const std::string kTable =
    R"({"branch_id":"b1","created_at":"2026-06-01T08:00:00.000Z","height":80,"id":"f1","is_active":true,)"
    R"("label":"T1","org_id":"o1","pos_x":120,"pos_y":40,"rotation":0,"seats":4,"shape":"rect","status":"free",)"
    R"("updated_at":"2026-06-01T08:00:00.000Z","width":80})";
const std::string kSection =
    R"({"branch_id":"b1","canvas_h":600,"canvas_w":800,"created_at":"2026-06-01T08:00:00.000Z",)"
    R"("id":"s1","name":"Hall","ordering":0,"org_id":"o1","updated_at":"2026-06-01T08:00:00.000Z"})";
const std::string kHistory =
    R"({"average_bill_minor":0,"average_minutes":0,"covers":0,"from":"2026-06-01T08:00:00.000Z","label":"T1",)"
    R"("settled_count":0,"table_id":"f1","to":"2026-06-02T00:00:00.000Z","total_minor":0,"turns_per_day_x100":0})";
// The occupant is the open ticket k1, the id that kTicket below also carries.
const std::string kSalesTransfer =
    R"({"branch_id":"b1","created_at":"2026-06-01T08:00:00.000Z","id":"x1","occupant_id":"k1",)"
    R"("occupant_kind":"open_ticket","status":"waiting","updated_at":"2026-06-01T08:00:00.000Z"})";
// The line object stands for free content that the client does not interpret, and the key bill is
// left out so that FloorRead can add it as null.
const std::string kTicket =
    R"({"branch_id":"b1","id":"k1","items":[{"id":"i1","line":{"n":1},"line_total":500,)"
    R"("round_fired_at":"2026-06-01T08:00:00.000Z","round_number":1,"voided":false}],)"
    R"("opened_at":"2026-06-01T08:00:00.000Z","opened_by":"u1","status":"open","subtotal":500})";

// The client objects do not follow the paths: tables, sections and the layout under /floor go
// through reservations(), table history through floor() and transfers through floor_transfers(). A
// history call without a period sends an empty query, and one with only a start sends from alone.
TEST_F(SalesClients, FloorOperations) {
  check_operations(
      *transport, api,
      {
          {"tables",
           "[" + kTable + "]",
           [](auto& a) { await(a.reservations().list_floor_tables("b1")); },
           {"GET", "/floor/tables", "branch_id=b1", ""},
           Result::list,
           "list_floor_tables"},
          {"create table, no section",
           kTable,
           [](auto& a) {
             // Naming section_id in explicit_nulls states that the table has no section. The
             // rename case below leaves the field unset, so its body does not mention the section.
             await(a.reservations().create_floor_table(
                 {.branch_id = "b1", .label = "T1", .explicit_nulls = {"section_id"}}));
           },
           {"POST", "/floor/tables", "", R"({"branch_id":"b1","label":"T1","section_id":null})"},
           Result::record,
           "create_floor_table"},
          {"rename table",
           kTable,
           [](auto& a) { await(a.reservations().update_floor_table({.label = "T9"}, "f1")); },
           {"PATCH", "/floor/tables/f1", "", R"({"label":"T9"})"},
           Result::record,
           "update_floor_table"},
          {"delete table",
           "",
           [](auto& a) { await(a.reservations().delete_floor_table("f1")); },
           {"DELETE", "/floor/tables/f1", "", ""},
           Result::none,
           ""},
          {"save layout",
           "[" + kTable + "]",
           [](auto& a) {
             // Sizes and positions are real numbers, so the integers given here are written with a
             // decimal point: 2 becomes 2.0. Integer fields such as opening_cash are written
             // without one. The nulled section_id takes its alphabetical place between rotation
             // and width in each table entry.
             await(a.reservations().save_layout({.branch_id = "b1",
                                                 .tables = {{.height = 1,
                                                             .id = "f1",
                                                             .pos_x = 2,
                                                             .pos_y = 3,
                                                             .rotation = 0,
                                                             .width = 1,
                                                             .explicit_nulls = {"section_id"}}}}));
           },
           {"PUT", "/floor/layout", "",
            R"({"branch_id":"b1","tables":[{"height":1.0,"id":"f1","pos_x":2.0,"pos_y":3.0,"rotation":0.0,"section_id":null,"width":1.0}]})"},
           Result::list,
           "save_layout"},
          {"sections",
           "[" + kSection + "]",
           [](auto& a) { await(a.reservations().list_sections("b1")); },
           {"GET", "/floor/sections", "branch_id=b1", ""},
           Result::list,
           "list_sections"},
          {"delete section",
           "",
           [](auto& a) { await(a.reservations().delete_section("s1")); },
           {"DELETE", "/floor/sections/s1", "", ""},
           Result::none,
           ""},
          {"history, no period",
           kHistory,
           [](auto& a) { await(a.floor().table_history("f1")); },
           {"GET", "/floor/tables/f1/history", "", ""},
           Result::record,
           "table_history"},
          {"history, from only",
           kHistory,
           [](auto& a) { await(a.floor().table_history("f1", kSalesFrom)); },
           {"GET", "/floor/tables/f1/history", "from=2026-06-01T08:00:00.000Z", ""},
           Result::record,
           "table_history"},
          {"transfers",
           R"({"server_time":"2026-06-01T08:00:00.000Z"})",
           [](auto& a) { await(a.floor_transfers().list_floor_transfers("b1")); },
           {"GET", "/floor/transfers", "branch_id=b1", ""},
           Result::record,
           "list_floor_transfers"},
          {"fulfil",
           kSalesTransfer,
           [](auto& a) { await(a.floor_transfers().fulfill_transfer({.table_id = "f2"}, "x1")); },
           {"POST", "/floor/transfers/x1/fulfill", "", R"({"table_id":"f2"})"},
           Result::record,
           "fulfill_transfer"},
          {"cancel transfer",
           kSalesTransfer,
           [](auto& a) { await(a.floor_transfers().cancel_transfer("x1")); },
           {"POST", "/floor/transfers/x1/cancel", "", ""},
           Result::record,
           "cancel_transfer"},
          {"open tickets",
           "[" + kTicket + "]",
           [](auto& a) { await(a.open_tickets().list_open_tickets("b1")); },
           {"GET", "/open-tickets", "branch_id=b1", ""},
           Result::list,
           "list_open_tickets"},
      });
}

// Reads whole numbers into real fields, so a pos_x of 120 gives 120.0, and checks that an absent
// next_booking stays absent when written.
TEST_F(SalesClients, FloorRead) {
  const FloorTable t = FloorTable::from_json(parse(kTable));
  EXPECT_EQ(t.pos_x, 120.0);
  EXPECT_FALSE(t.next_booking.has_value());
  EXPECT_EQ(t.to_json().find("next_booking"), nullptr);
  // Here the time has no fraction of a second and is still accepted, and transfers given as null
  // reads as an empty list.
  EXPECT_TRUE(TransfersSyncResponse::from_json(parse(R"({"server_time":"2026-06-01T08:00:00Z","transfers":null})"))
                  .transfers.empty());
  // A ticket line's content comes back exactly, whatever its shape.
  for (const char* line : {R"({"n":1})", "[1,2]", "3", "null"}) {
    // The loop puts an object, a list, a number and a null in the same place. Each must come back
    // as the same text, the null included, whereas a nullable record read from null is dropped on
    // writing. Giving this field a fixed type would lose that.
    const OpenTicketItemView item = OpenTicketItemView::from_json(parse(
        with(R"({"id":"i1","line_total":0,"round_fired_at":"2026-06-01T08:00:00Z","round_number":1,"voided":false})",
             "line", line)));
    EXPECT_EQ(text_of(*item.to_json().find("line")), line);
  }
  // A ticket whose bill is null reads as having none, which is different from a bill whose amounts
  // are all zero, like the one parsed next.
  EXPECT_FALSE(OpenTicketView::from_json(parse(with(kTicket, "bill", "null"))).bill.has_value());
  EXPECT_EQ(TicketBill::from_json(parse(R"({"discount_amount":0,"service_charge_amount":0,"service_charge_rate":12,)"
                                        R"("subtotal":0,"tax_amount":0,"tax_inclusive":true,"tax_rate":14,"total":0})"))
                .service_charge_rate,
            12.0);
  // A real field takes 90 or 90.0 but not "90", and the expected type is reported as a number,
  // where amounts and counts report an integer.
  check_decode_failures(
      *transport, api,
      {{"rotation as text", "[" + with(kTable, "rotation", R"("90")") + "]",
        [](auto& a) { await(a.reservations().list_floor_tables("b1")); }, "FloorTable.rotation", "a number"}});
}

}  // namespace
}  // namespace palvo::api
