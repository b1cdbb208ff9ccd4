// The inventory, stocktakes and purchasing clients against a scripted transport:
// the ingredient catalogue, branch stock and par levels, movements and waste,
// transfers, stock counts, suppliers and purchase orders. What each operation
// sends, how answers read, how requests write.

#include "client_cases.h"
#include "palvo/api/dashboard_api.h"
#include "palvo/api/inventory_api.h"
#include "palvo/api/purchasing_api.h"
#include "palvo/api/stocktakes_api.h"
#include "palvo/testing/app/fakes.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <chrono>

namespace palvo::api {
namespace {

// The client tables' helpers; these three are named again so that they win over
// the library's own `detail` namespace and its `parse` and `text_of`.
using namespace testing;
using testing::detail;
using testing::parse;
using testing::text_of;

// Every test below uses this fixture and takes the scripted `transport` and the client `api` from
// its base. The operation tests run tables in which a row gives an answer, a call, the expected
// request as method, path, query and body, the kind of result and the operation name. The other
// tests read records from JSON text, write requests to JSON text, and feed malformed answers
// through real calls to see which field gets the blame.
struct StockClients : testing::ClientTest {};

// 2025-03-01T08:00:00Z.
const DateTime kMarch1 = DateTime(std::chrono::seconds(1740816000));

// ---- Ingredient catalogue ----------------------------------------------------------------------

const std::string kIngredient =
    R"({"category_id":"c1","category_name":"Dairy","category_slug":"milk","cost_per_unit":12.75,)"
    R"("created_at":"2025-03-01T08:00:00.000Z","id":"i1","is_active":true,"name":"Milk","org_id":"o1",)"
    R"("unit":"ml","updated_at":"2025-03-01T08:00:00.000Z"})";
// The sample records are compared as text with what `to_json` writes, so key order and number
// spelling matter here. Integer fields stand without a decimal point, and optional keys that would
// be empty are left out, because a written record drops them.
const std::string kCategory =
    R"({"created_at":"2025-03-01T08:00:00.000Z","id":"c1","ingredient_count":3,"is_packaging":false,"name":"Dairy",)"
    R"("org_id":"o1","slug":"milk","sort_order":1,"updated_at":"2025-03-01T08:00:00.000Z"})";

// A braced request fills its fields by designated initializers, which C++ accepts only in
// declaration order, so a new field has to be slotted in at its declared place. The two delete
// rows answer with an empty body, expect `Result::none` and leave the operation name empty. They
// differ in the optional third argument, which alone adds the `reassign_to` query.
TEST_F(StockClients, CatalogueOperations) {
  check_operations(
      *transport, api,
      {
          {"list", "[" + kIngredient + "]", [](auto& a) { await(a.inventory().list_catalog("o1")); },
           {"GET", "/inventory/orgs/o1/catalog", "", ""}, Result::list, "list_catalog"},
          {"create", kIngredient,
           [](auto& a) {
             // The request body comes first and the path id after it. The category, cost, name and
             // unit are set, and the expected body holds exactly those four keys, so fields left
             // unset do not reach the wire.
             await(a.inventory().create_catalog_item(
                 {.category_id = "c1", .cost_per_unit = 12.75, .name = "Milk", .unit = "ml"}, "o1"));
           },
           {"POST", "/inventory/orgs/o1/catalog", "",
            R"({"category_id":"c1","cost_per_unit":12.75,"name":"Milk","unit":"ml"})"},
           Result::record, "create_catalog_item"},
          {"update", kIngredient,
           [](auto& a) {
             // The awkward ids check that path segments are escaped: `o/1` becomes `o%2F1` and `i
             // 1` becomes `i%201`. Without that the slash would split the org id into two
             // segments. The org id precedes the ingredient id here, while
             // `delete_ingredient_category` takes the category id first. Both are plain strings,
             // so a swapped pair still compiles and only the expected path shows it.
             await(a.inventory().update_catalog_item({.pack_size = 1000, .pack_unit = "carton"}, "o/1", "i 1"));
           },
           {"PATCH", "/inventory/orgs/o%2F1/catalog/i%201", "", R"({"pack_size":1000.0,"pack_unit":"carton"})"},
           Result::record, "update_catalog_item"},
          {"categories", "[" + kCategory + "]", [](auto& a) { await(a.inventory().list_ingredient_categories("o1")); },
           {"GET", "/inventory/orgs/o1/categories", "", ""}, Result::list, "list_ingredient_categories"},
          {"create category", kCategory,
           [](auto& a) { await(a.inventory().create_ingredient_category({.name = "Dairy"}, "o1")); },
           {"POST", "/inventory/orgs/o1/categories", "", R"({"name":"Dairy"})"}, Result::record,
           "create_ingredient_category"},
          {"rename category", kCategory,
           [](auto& a) { await(a.inventory().update_ingredient_category({.name = "Milk"}, "o1", "c1")); },
           {"PATCH", "/inventory/orgs/o1/categories/c1", "", R"({"name":"Milk"})"}, Result::record,
           "update_ingredient_category"},
          {"delete empty category", "", [](auto& a) { await(a.inventory().delete_ingredient_category("c1", "o1")); },
           {"DELETE", "/inventory/orgs/o1/categories/c1", "", ""}, Result::none, ""},
          {"delete category, ingredients move", "",
           [](auto& a) { await(a.inventory().delete_ingredient_category("c1", "o1", "c 2")); },
           {"DELETE", "/inventory/orgs/o1/categories/c1", "reassign_to=c 2", ""}, Result::none, ""},
      });
}

// `with` edits one key of a sample: JSON text as the value sets it, the text `null` sets a JSON
// null, and `nullptr` removes the key. The test uses this to separate three cases: a null
// optional, which is fine, a null required field and a missing required field, which both fail.
TEST_F(StockClients, CatalogueAnswersRead) {
  // A whole-number cost reads as the number; a null cost is no cost and is not written back.
  const auto whole = OrgIngredient::from_json(parse(with(kIngredient, "cost_per_unit", "1250")));
  // 1250 has no decimal point in the JSON, yet it must fill a floating-point field. A reader that
  // took only literals with a fraction would refuse whole prices.
  EXPECT_EQ(whole.cost_per_unit, 1250.0);
  const auto none = OrgIngredient::from_json(parse(with(kIngredient, "cost_per_unit", "null")));
  EXPECT_FALSE(none.cost_per_unit.has_value());
  // `find` gives a null pointer when the key is absent, so this tells a dropped key from one
  // written as null.
  EXPECT_EQ(none.to_json().find("cost_per_unit"), nullptr);
  // What the service sent is what the record writes back.
  EXPECT_EQ(text_of(OrgIngredient::from_json(parse(kIngredient)).to_json()), kIngredient);
  EXPECT_EQ(text_of(IngredientCategory::from_json(parse(kCategory)).to_json()), kCategory);
  // An integer field accepts 3.0 because nothing is lost by reading it as 3. The case with 2.5
  // further down must fail, so a position is never silently rounded.
  EXPECT_EQ(IngredientCategory::from_json(parse(with(kCategory, "sort_order", "3.0"))).sort_order, 3);

  // One malformed record and the blame it should earn. The rows share one loop, since they differ
  // just in the sample they spoil and the list operation that reads it.
  struct Bad {
    // Shown by `SCOPED_TRACE` when a check fails, so the row can be found although the failing
    // line is the same for the whole loop.
    const char* name;
    // A single record, not a list. The loop puts the square brackets around it before scripting
    // the answer.
    std::string answer;
    // Picks the operation that reads the answer: true for the category list, false for the
    // catalogue. It has to agree with the sample the answer was built from, or the wrong record
    // type does the reading.
    bool category;
    // Record type and JSON key joined by a dot. It carries no list index, so it says which field
    // was wrong but not which element.
    const char* path;
    // The wording for the type that was wanted. It is the same whether the key is missing, null or
    // of another type, as the text cost and the missing count show.
    const char* expected;
  };
  // Both ways of lacking a required value are covered: `category_slug` is removed and `unit` is
  // null, and both expect "a string". The text "12.5" for a cost shows that numbers are not parsed
  // out of strings.
  const std::vector<Bad> cases = {
      {"no category code", with(kIngredient, "category_slug", nullptr), false, "OrgIngredient.category_slug",
       "a string"},
      {"active flag as text", with(kIngredient, "is_active", R"("true")"), false, "OrgIngredient.is_active",
       "true or false"},
      {"unit null", with(kIngredient, "unit", "null"), false, "OrgIngredient.unit", "a string"},
      {"cost as text", with(kIngredient, "cost_per_unit", R"("12.5")"), false, "OrgIngredient.cost_per_unit",
       "a number"},
      {"position with a fraction", with(kCategory, "sort_order", "2.5"), true, "IngredientCategory.sort_order",
       "an integer"},
      {"count missing", with(kCategory, "ingredient_count", nullptr), true, "IngredientCategory.ingredient_count",
       "an integer"},
  };
  // The answer is scripted before the call, and `failure_of` hands back the exception the call
  // raised. The status is 200 throughout, so the failure comes from reading the body and not from
  // the HTTP status.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    transport->answer(200, "[" + c.answer + "]");
    const ApiException e = failure_of([&] {
      if (c.category) await(api.inventory().list_ingredient_categories("o1"));
      else await(api.inventory().list_catalog("o1"));
    });
    // The code marks a reading failure, while `path` and `expected` are separate details of the
    // same exception. Checking the three apart shows which part changed when a message is
    // reworked.
    EXPECT_EQ(e.code(), "decode");
    EXPECT_EQ(detail(e, "path"), c.path);
    EXPECT_EQ(detail(e, "expected"), c.expected);
  }
  // One bad ingredient fails the whole list.
  transport->answer(200, "[" + kIngredient + "," + with(kIngredient, "id", "7") + "]");
  // The first ingredient is good and the second has the number 7 as its id. The caller gets an
  // exception instead of a shortened list, so a screen cannot show part of a catalogue as if it
  // were whole.
  EXPECT_EQ(detail(failure_of([&] { await(api.inventory().list_catalog("o1")); }), "path"), "OrgIngredient.id");
}

// Requests are written straight from the structs here, with no call made. An unset optional is
// left out, a key named in `explicit_nulls` is written as null, and a set value is written even
// when it is false.
TEST_F(StockClients, CatalogueRequestsWrite) {
  // A value beats an explicit null for the same key. In the yield row both `supplier_id` and
  // `yield_pct` are named as nulls, but `yield_pct` is also set to 92.5, so the body holds a null
  // supplier and 92.5. An update with nothing set writes `{}`, which is distinct from clearing a
  // field.
  check_written({
      {"create, name and unit", CreateCatalogItemRequest{.name = "Cups", .unit = "pcs"}.to_json(),
       R"({"name":"Cups","unit":"pcs"})"},
      {"create, no cost named",
       CreateCatalogItemRequest{.name = "Cups", .unit = "pcs", .explicit_nulls = {"cost_per_unit"}}.to_json(),
       R"({"cost_per_unit":null,"name":"Cups","unit":"pcs"})"},
      {"update, nothing", UpdateCatalogItemRequest{}.to_json(), "{}"},
      {"update, description cleared", UpdateCatalogItemRequest{.explicit_nulls = {"description"}}.to_json(),
       R"({"description":null})"},
      {"update, yield and supplier cleared",
       UpdateCatalogItemRequest{.yield_pct = 92.5, .explicit_nulls = {"supplier_id", "yield_pct"}}.to_json(),
       R"({"supplier_id":null,"yield_pct":92.5})"},
      {"create category, name only", CreateIngredientCategoryRequest{.name = "Cups"}.to_json(), R"({"name":"Cups"})"},
      {"packaging switch off", UpdateIngredientCategoryRequest{.is_packaging = false}.to_json(),
       R"({"is_packaging":false})"},
  });
}

// ---- Branch stock, par levels, settings --------------------------------------------------------

const std::string kStockRow =
    R"({"below_par":true,"branch_id":"b1","category_id":"c1","category_name":"Dairy","category_slug":"milk",)"
    R"("has_activity":true,"ingredient_name":"Milk","on_hand":-2.5,"org_ingredient_id":"i1","par_min":5.0,)"
    R"("unit":"ml"})";
// `par_max` is left out because it is optional in this record. `par_min` has to stay: it is
// required here, although in `BranchStockRow` it may be null.
const std::string kReplenish =
    R"({"available":30.0,"category_name":"Dairy","in_transit":0.0,"ingredient_name":"Milk","need":12.0,)"
    R"("on_hand":3.0,"open_inbound":0.0,"org_ingredient_id":"i1","par_min":5.0,"suggested":12.0,"unit":"ml",)"
    R"("warehouse_on_hand":30.0})";

// The replenishment row passes two ids that travel differently: the warehouse goes into the path
// and the branch into the `branch_id` query. The single capital letters make a swap easy to see in
// the failure text.
TEST_F(StockClients, StockOperations) {
  check_operations(
      *transport, api,
      {
          {"branch stock", "[" + kStockRow + "]", [](auto& a) { await(a.inventory().list_branch_stock("b1")); },
           {"GET", "/inventory/branches/b1/stock", "", ""}, Result::list, "list_branch_stock"},
          {"par levels", kStockRow,
           [](auto& a) {
             // Clearing the upper level takes an explicit null. Setting just `par_min` would leave
             // `par_max` out of the body. The whole number 5 is written as 5.0 because the field
             // is floating point.
             await(a.inventory().set_par_levels({.par_min = 5, .explicit_nulls = {"par_max"}}, "b1", "i/1"));
           },
           {"PUT", "/inventory/branches/b1/stock/i%2F1/par", "", R"({"par_max":null,"par_min":5.0})"},
           Result::record, "set_par_levels"},
          {"replenishment", "[" + kReplenish + "]", [](auto& a) { await(a.inventory().replenishment("W", "B")); },
           {"GET", "/inventory/warehouses/W/replenishment", "branch_id=B", ""}, Result::list, "replenishment"},
          {"settings", R"({"stocktake_variance_threshold_pct":10})",
           [](auto& a) { await(a.inventory().get_inventory_settings("o1")); },
           {"GET", "/inventory/orgs/o1/settings", "", ""}, Result::record, "get_inventory_settings"},
          {"settings saved", R"({"stocktake_variance_threshold_pct":7.5})",
           [](auto& a) {
             await(a.inventory().update_inventory_settings({.stocktake_variance_threshold_pct = 7.5}, "o1"));
           },
           {"PUT", "/inventory/orgs/o1/settings", "", R"({"stocktake_variance_threshold_pct":7.5})"},
           Result::record, "update_inventory_settings"},
      });
}

// Stock rows, replenishment rows and settings are read here, first with good values and then with
// one required number spoiled at a time.
TEST_F(StockClients, StockRecords) {
  const auto row = BranchStockRow::from_json(parse(kStockRow));
  // A negative quantity is a valid value and must come through unclamped.
  EXPECT_EQ(row.on_hand, -2.5);
  EXPECT_FALSE(row.par_max.has_value());
  EXPECT_EQ(text_of(row.to_json()), kStockRow);
  // Both levels are null at once, which is how a row without par levels reads. Neither key may
  // reappear on writing, so null and absent end up as the same empty field.
  const auto no_par = BranchStockRow::from_json(parse(with(with(kStockRow, "par_min", "null"), "par_max", "null")));
  EXPECT_EQ(no_par.to_json().find("par_min"), nullptr);
  EXPECT_EQ(no_par.to_json().find("par_max"), nullptr);
  EXPECT_FALSE(ReplenishmentRow::from_json(parse(kReplenish)).par_max.has_value());
  // The threshold is sent as the integer 10 and read through the real call, so this covers the
  // client's own decoding and not just `from_json`.
  transport->answer(200, R"({"stocktake_variance_threshold_pct":10})");
  EXPECT_EQ(await(api.inventory().get_inventory_settings("o1")).stocktake_variance_threshold_pct, 10.0);
  // A row here holds the case name, the whole answer, the call that reads it, the blamed field and
  // the wanted type. Answers to list operations need their own square brackets, as no loop adds
  // them.
  check_decode_failures(
      *transport, api,
      {{"no on-hand quantity", "[" + with(kStockRow, "on_hand", nullptr) + "]",
        [](auto& a) { await(a.inventory().list_branch_stock("b1")); }, "BranchStockRow.on_hand", "a number"},
       {"no par minimum", "[" + with(kReplenish, "par_min", nullptr) + "]",
        [](auto& a) { await(a.inventory().replenishment("W", "B")); }, "ReplenishmentRow.par_min", "a number"},
       {"threshold as text", R"({"stocktake_variance_threshold_pct":"10"})",
        [](auto& a) { await(a.inventory().get_inventory_settings("o1")); },
        "OrgInventorySettings.stocktake_variance_threshold_pct", "a number"}});
  // The two empty requests behave differently. `SetParRequest` has optional fields and writes
  // `{}`, but the settings threshold is a plain number, so a default request sends 0.0. Code that
  // builds a settings update has to fill the threshold in, or it saves zero.
  check_written({
      {"par, nothing", SetParRequest{}.to_json(), "{}"},
      {"settings", UpdateInventorySettingsRequest{}.to_json(), R"({"stocktake_variance_threshold_pct":0.0})"},
  });
}

// ---- Movements and waste -----------------------------------------------------------------------

const std::string kMovement =
    R"({"balance_after":12.5,"below_zero":false,"branch_id":"b1","created_at":"2025-03-01T08:00:00.000Z",)"
    R"("id":"mv1","ingredient_name":"Milk","movement_type":"waste","org_ingredient_id":"i1","quantity":-2.0,)"
    R"("unit":"ml"})";

// The two lists treat paging differently. `list_movements` sends `per_page=50` although the caller
// named no size, while `list_waste` sends no query until a limit and an offset are given. Changing
// the default of 50 breaks the first row.
TEST_F(StockClients, MovementOperations) {
  check_operations(
      *transport, api,
      {
          {"movements", "[" + kMovement + "]", [](auto& a) { await(a.inventory().list_movements("B", "I")); },
           {"GET", "/inventory/branches/B/movements", "org_ingredient_id=I&per_page=50", ""}, Result::list,
           "list_movements"},
          {"waste log", "[]", [](auto& a) { await(a.inventory().list_waste("b1")); },
           {"GET", "/inventory/branches/b1/waste", "", ""}, Result::list, "list_waste"},
          {"waste log page", "[]", [](auto& a) { await(a.inventory().list_waste("b1", 500, 1000)); },
           {"GET", "/inventory/branches/b1/waste", "limit=500&offset=1000", ""}, Result::list, "list_waste"},
          {"record waste", kMovement,
           [](auto& a) {
             // Waste is sent as a positive amount: the 2 given here goes out as 2.0. The movement
             // in the answer carries -2.0, so the sign belongs to the answer and the client does
             // not flip what the caller passes.
             await(a.inventory().create_waste(
                 {.org_ingredient_id = "i1", .quantity = 2, .reason = "spoiled", .explicit_nulls = {"note"}}, "b1"));
           },
           {"POST", "/inventory/branches/b1/waste", "",
            R"({"note":null,"org_ingredient_id":"i1","quantity":2.0,"reason":"spoiled"})"},
           Result::record, "create_waste"},
      });
}

// The sample movement has no cost and no waste details, which lets one text serve for the bare
// record, the odd values and the failures.
TEST_F(StockClients, MovementRecords) {
  // Only the required keys: every other field empty, and written back exactly.
  const auto bare = StockMovement::from_json(parse(kMovement));
  EXPECT_FALSE(bare.unit_cost.has_value());
  EXPECT_FALSE(bare.waste_subject_kind.has_value());
  EXPECT_EQ(text_of(bare.to_json()), kMovement);
  // Two keys change together: a movement type that is just some other text, and a whole cost
  // spelled 12.0. The first must survive reading and writing unchanged, the second must land in an
  // integer field as 12.
  const auto odd = StockMovement::from_json(parse(with(with(kMovement, "movement_type", R"("recount")"),
                                                       "unit_cost", "12.0")));
  EXPECT_EQ(odd.unit_cost, 12);
  EXPECT_EQ(odd.to_json().find("movement_type")->text(), "recount");
  // The second case passes an empty waste request on purpose. The expected failure names
  // `balance_after` in the answer, so the call goes through to the reply without the client
  // checking the request's fields first.
  check_decode_failures(
      *transport, api,
      {{"unit cost with a fraction", "[" + with(kMovement, "unit_cost", "12.5") + "]",
        [](auto& a) { await(a.inventory().list_waste("b1")); }, "StockMovement.unit_cost", "an integer"},
       {"no balance", with(kMovement, "balance_after", nullptr),
        [](auto& a) { await(a.inventory().create_waste({}, "b1")); }, "StockMovement.balance_after", "a number"}});
  // The sample with the note set writes it as ordinary text. Together with the null note in the
  // operations test this covers two of the three states, the third being a note left out.
  check_written({
      {"waste with a note",
       CreateWasteRequest{.note = "dropped", .org_ingredient_id = "i1", .quantity = 0.5, .reason = "damaged"}.to_json(),
       R"({"note":"dropped","org_ingredient_id":"i1","quantity":0.5,"reason":"damaged"})"},
  });
}

// ---- Transfers ---------------------------------------------------------------------------------

const std::string kTransfer =
    R"({"created":{"at":"2025-03-01T08:00:00.000Z","by":"u1","by_name":"Mona"},"destination_branch_id":"b2",)"
    R"("destination_branch_name":"Zamalek","destination_kind":"branch","id":"t1","lines":[{"id":"l1",)"
    R"("ingredient_name":"Milk","org_ingredient_id":"i1","qty_sent":5,"unit":"ml"}],"org_id":"o1",)"
    R"("reference":"TR-7","source_branch_id":"w1","source_branch_name":"Central","source_kind":"warehouse",)"
    R"("status":"draft"})";

// Creating and editing a transfer have their own rows, while the steps on an existing transfer
// differ mainly in the last word of the path and go through a helper.
TEST_F(StockClients, TransferOperations) {
  // The create, edit and accept rows share these lines and capture them by reference. They must
  // outlive the table, which holds since both are used within this test body.
  const std::vector<TransferLineInput> lines = {{.org_ingredient_id = "i1", .quantity = 5}};
  // The same lines as they appear in a body, with the quantity 5 written as 5.0. It has to change
  // along with `lines`, or three rows fail together.
  const std::string lines_json = R"([{"org_ingredient_id":"i1","quantity":5.0}])";
  // Builds a row for a step that posts to one transfer and gets the transfer back. The path is
  // fixed to `t%201`, so the call handed in must use the id `t 1`.
  auto step = [&](const char* name, const char* word, std::function<void(DashboardApi&)> call, std::string body,
                  const char* op) {
    // The call and the body are moved because they are taken by value. `word` is the path's last
    // segment and `op` the operation name, two texts that differ for cancelling: `cancel` against
    // `cancel_stock_transfer`.
    return OperationCase{name, kTransfer, std::move(call),
                         {"POST", std::string("/inventory/transfers/t%201/") + word, "", std::move(body)},
                         Result::record, op};
  };
  // Dispatching sends no body at all, but cancelling with an empty request sends `{}`. The two
  // look alike to a caller and must not be merged. In the locations row the kind `depot` is
  // accepted, in line with the open enumerations checked further down.
  check_operations(
      *transport, api,
      {
          {"list", "[" + kTransfer + "]", [](auto& a) { await(a.inventory().list_transfers("b1")); },
           {"GET", "/inventory/branches/b1/transfers", "", ""}, Result::list, "list_transfers"},
          {"list filtered", "[]",
           [](auto& a) {
             // Four optional filters follow the branch id and appear in the query in argument
             // order: direction, status, limit, offset. The direction is free text, while the
             // status is a `TransferStatus` that is turned into its wire text.
             await(a.inventory().list_transfers("b1", "incoming", TransferStatus::dispatched, 100, 200));
           },
           {"GET", "/inventory/branches/b1/transfers", "direction=incoming&status=dispatched&limit=100&offset=200",
            ""},
           Result::list, "list_transfers"},
          {"create a draft", kTransfer,
           [&](auto& a) {
             // `request` is false here and is still written, so the body states outright that this
             // is a draft. Dropping false values would make a draft look the same as a request
             // that never said.
             await(a.inventory().create_transfer({.destination_branch_id = "b2",
                                                  .lines = lines,
                                                  .request = false,
                                                  .source_branch_id = "w1",
                                                  .explicit_nulls = {"note"}}));
           },
           {"POST", "/inventory/transfers", "",
            R"({"destination_branch_id":"b2","lines":)" + lines_json +
                R"(,"note":null,"request":false,"source_branch_id":"w1"})"},
           Result::record, "create_transfer"},
          {"edit", kTransfer,
           [&](auto& a) { await(a.inventory().update_transfer({.lines = lines, .note = "more"}, "t1")); },
           {"PATCH", "/inventory/transfers/t1", "", R"({"lines":)" + lines_json + R"(,"note":"more"})"},
           Result::record, "update_transfer"},
          step("accept", "accept", [&](auto& a) { await(a.inventory().accept_transfer({.lines = lines}, "t 1")); },
               R"({"lines":)" + lines_json + "}", "accept_transfer"),
          step("decline", "decline",
               [](auto& a) { await(a.inventory().decline_transfer({.note = "none left"}, "t 1")); },
               R"({"note":"none left"})", "decline_transfer"),
          step("dispatch", "dispatch", [](auto& a) { await(a.inventory().dispatch_transfer("t 1")); }, "",
               "dispatch_transfer"),
          step("receive", "receive",
               [](auto& a) {
                 // Nulls are named per line, not once for the whole request. Line `l1` clears its
                 // note and `l2` sets one, and the names in one line's `explicit_nulls` have no
                 // effect on the other.
                 await(a.inventory().receive_transfer(
                     {.lines = {{.line_id = "l1", .qty_received = 4.5, .explicit_nulls = {"note"}},
                                {.line_id = "l2", .note = "extra bag", .qty_received = 6}}},
                     "t 1"));
               },
               R"({"lines":[{"line_id":"l1","note":null,"qty_received":4.5},)"
               R"({"line_id":"l2","note":"extra bag","qty_received":6.0}]})",
               "receive_transfer"),
          step("cancel", "cancel", [](auto& a) { await(a.inventory().cancel_stock_transfer({}, "t 1")); }, "{}",
               "cancel_stock_transfer"),
          {"differences", "[]",
           [](auto& a) {
             // 31 days of 24 hours from 1 March 08:00 is 1 April 08:00, both in UTC. The times go
             // out with milliseconds and a trailing Z, even when the milliseconds are zero.
             await(a.inventory().transfer_differences("o1", kMarch1, kMarch1 + std::chrono::hours(24 * 31)));
           },
           {"GET", "/inventory/orgs/o1/transfer-differences",
            "from=2025-03-01T08:00:00.000Z&to=2025-04-01T08:00:00.000Z", ""},
           Result::list, "transfer_differences"},
          {"locations", R"([{"id":"w1","kind":"depot","name":"Central"}])",
           [](auto& a) { await(a.inventory().transfer_locations("o1")); },
           {"GET", "/inventory/orgs/o1/transfer-locations", "", ""}, Result::list, "transfer_locations"},
      });
}

// Covers the record's nested parts and its two open enumerations. A failure inside a nested object
// is blamed on the nested type, so a missing time reads as `TransferStamp.at` and not as a field
// of the transfer.
TEST_F(StockClients, TransferRecords) {
  const StockTransfer draft = StockTransfer::from_json(parse(kTransfer));
  EXPECT_EQ(draft.status, TransferStatus::draft);
  EXPECT_EQ(draft.source_kind, BranchKind::warehouse);
  // The sample has 5 without a decimal point. It reads as 5.0 and is written back as 5.0, which is
  // why the comparison below replaces the lines in the sample first.
  EXPECT_EQ(draft.lines.at(0).qty_sent, 5.0);
  EXPECT_FALSE(draft.lines.at(0).qty_received.has_value());
  // A draft has just its `created` stamp. A stage not reached yet stays an empty optional, so
  // callers must test it before reading a time from it.
  EXPECT_FALSE(draft.dispatched.has_value());
  // Open enumerations: unknown texts read, compare by text and are written back unchanged.
  const StockTransfer odd =
      StockTransfer::from_json(parse(with(with(kTransfer, "status", R"("in_transit")"), "source_kind", R"("truck")")));
  // An unknown status is not an error, so code that branches on the status needs a path for texts
  // it does not know.
  EXPECT_FALSE(odd.status.is_known());
  EXPECT_EQ(odd.status, TransferStatus::from_json("in_transit"));
  EXPECT_NE(odd.status, TransferStatus::dispatched);
  EXPECT_EQ(odd.to_json().find("status")->text(), "in_transit");
  EXPECT_EQ(odd.to_json().find("source_kind")->text(), "truck");
  EXPECT_EQ(text_of(draft.to_json()), with(kTransfer, "lines",
                                           R"([{"id":"l1","ingredient_name":"Milk","org_ingredient_id":"i1",)"
                                           R"("qty_sent":5.0,"unit":"ml"}])"));
  // Vectors compare element by element, so this pins the order of the known statuses as well as
  // their spelling. `requested` stands before `draft`. A status added to the enumeration has to be
  // added here too.
  EXPECT_EQ(std::vector<std::string>({"requested", "draft", "dispatched", "received", "cancelled"}),
            [] {
              std::vector<std::string> out;
              for (const auto& v : TransferStatus::values()) out.push_back(v.wire());
              return out;
            }());
  // An open enumeration still has to be a string: the number 3 fails, although an unfamiliar text
  // would pass. The quantity "5" in quotes fails inside the line record, and the path names
  // `StockTransferLine`.
  check_decode_failures(
      *transport, api,
      {{"status not a text", with(kTransfer, "status", "3"), [](auto& a) { await(a.inventory().dispatch_transfer("t1")); },
        "StockTransfer.status", "a string"},
       {"sent quantity as text",
        with(kTransfer, "lines", R"([{"id":"l1","ingredient_name":"Milk","org_ingredient_id":"i1","qty_sent":"5",)"
                                 R"("unit":"ml"}])"),
        [](auto& a) { await(a.inventory().dispatch_transfer("t1")); }, "StockTransferLine.qty_sent", "a number"},
       {"a stamp without its time", with(kTransfer, "created", R"({"by":"u1","by_name":"Mona"})"),
        [](auto& a) { await(a.inventory().dispatch_transfer("t1")); }, "TransferStamp.at", "a date-time"}});
  // No lines were given, yet `lines` is written as an empty list, because it is a plain list and
  // not an optional one. The flag is written for true here and for false in the draft row above.
  check_written({
      {"a request always says so",
       CreateTransferRequest{.destination_branch_id = "b2", .request = true, .source_branch_id = "w1"}.to_json(),
       R"({"destination_branch_id":"b2","lines":[],"request":true,"source_branch_id":"w1"})"},
  });
}

// ---- Stocktakes --------------------------------------------------------------------------------

const std::string kStocktake =
    R"({"branch_id":"b1","created_at":"2025-03-01T08:00:00.000Z","id":"st1","org_id":"o1",)"
    R"("scope":{"kind":"category","category_id":"c1"},"started_at":"2025-03-01T08:00:00.000Z","started_by":"u1",)"
    R"("status":"in_progress"})";
// The figures fit together: 9.5 counted against a book quantity of 10.0 gives a variance of -0.5.
// `unit_cost` is an integer field and so has no decimal point, unlike the quantities.
const std::string kCountLine =
    R"({"book_qty":10.0,"category_id":"c1","category_name":"Dairy","counted_qty":9.5,)"
    R"("created_at":"2025-03-01T08:00:00.000Z","id":"sl1","ingredient_name":"Milk","is_new":false,)"
    R"("opening_qty":10.0,"org_ingredient_id":"i1","stocktake_id":"st1","unit":"l","unit_cost":3000,)"
    R"("variance":-0.5})";
// The full stocktake is the plain one with two more keys in the same object, not a wrapper around
// it. Constants in a file are initialised in the order they are written, so `kStocktake` and
// `kCountLine` have to stay above this line.
const std::string kStocktakeFull =
    with(with(kStocktake, "items", ("[" + kCountLine + "]").c_str()), "variance_threshold_pct", "5");

// Cancelling answers with the plain stocktake, while getting, starting, saving and finalizing
// answer with the full one. The path depends on the id given: a branch id goes under
// `/stocktakes/branches`, a stocktake id directly under `/stocktakes`.
TEST_F(StockClients, StocktakeOperations) {
  const std::string report =
      R"({"net_variance_value":-1500,"rows":[],"stocktake_id":"st1","total_overage_value":0,)"
      R"("total_shrinkage_value":1500,"unknown_cost_count":0,"variance_threshold_pct":5})";
  check_operations(
      *transport, api,
      {
          {"list", "[" + kStocktake + "]", [](auto& a) { await(a.stocktakes().list_stocktakes("b1")); },
           {"GET", "/stocktakes/branches/b1", "", ""}, Result::list, "list_stocktakes"},
          {"get", kStocktakeFull, [](auto& a) { await(a.stocktakes().get_stocktake("st1")); },
           {"GET", "/stocktakes/st1", "", ""}, Result::record, "get_stocktake"},
          {"start a whole count", kStocktakeFull,
           [](auto& a) {
             // A count of the whole branch names neither a category nor ingredients, and here says
             // so with explicit nulls. Leaving the three names out of `explicit_nulls` would send
             // `{}` instead.
             await(a.stocktakes().create_stocktake(
                 {.explicit_nulls = {"note", "category_id", "org_ingredient_ids"}}, "b 1"));
           },
           {"POST", "/stocktakes/branches/b%201", "",
            R"({"category_id":null,"note":null,"org_ingredient_ids":null})"},
           Result::record, "create_stocktake"},
          {"count one ingredient", kStocktakeFull,
           [](auto& a) {
             // The ingredient list is optional, unlike the lines of a transfer, so it can be
             // absent, null or a real list. The vector type is spelled out so the braces build a
             // list with one id.
             await(a.stocktakes().create_stocktake(
                 {.org_ingredient_ids = std::vector<std::string>{"i1"}, .explicit_nulls = {"note", "category_id"}},
                 "b1"));
           },
           {"POST", "/stocktakes/branches/b1", "", R"({"category_id":null,"note":null,"org_ingredient_ids":["i1"]})"},
           Result::record, "create_stocktake"},
          {"save counts", kStocktakeFull,
           [](auto& a) {
             // The second item has no count, and `counted_qty` still goes out as null without
             // being named in `explicit_nulls`. The reason does need naming. An item left without
             // a count therefore clears it explicitly instead of leaving the key out.
             await(a.stocktakes().upsert_items(
                 {.items = {{.counted_qty = 9.5, .org_ingredient_id = "i1", .variance_reason = "spillage"},
                            {.org_ingredient_id = "i2", .explicit_nulls = {"variance_reason"}}}},
                 "st1"));
           },
           {"PUT", "/stocktakes/st1/items", "",
            R"({"items":[{"counted_qty":9.5,"org_ingredient_id":"i1","variance_reason":"spillage"},)"
            R"({"counted_qty":null,"org_ingredient_id":"i2","variance_reason":null}]})"},
           Result::record, "upsert_items"},
          {"finalize", kStocktakeFull, [](auto& a) { await(a.stocktakes().finalize_stocktake("st1")); },
           {"POST", "/stocktakes/st1/finalize", "", ""}, Result::record, "finalize_stocktake"},
          {"cancel", kStocktake, [](auto& a) { await(a.stocktakes().cancel_stocktake("st1")); },
           {"POST", "/stocktakes/st1/cancel", "", ""}, Result::record, "cancel_stocktake"},
          {"variance report", report, [](auto& a) { await(a.stocktakes().variance_report("st1")); },
           {"GET", "/stocktakes/st1/variance-report", "", ""}, Result::record, "variance_report"},
      });
}

// Reads the full record, one variance row and a set of spoiled answers. Costs and values are
// integers here, while quantities and the threshold are floating point.
TEST_F(StockClients, StocktakeRecords) {
  const StocktakeFull full = StocktakeFull::from_json(parse(kStocktakeFull));
  EXPECT_EQ(full.variance_threshold_pct, 5.0);
  // The scope is kept as a JSON object and searched by key, not turned into a typed record. Its
  // keys come back in the order they arrived, with `kind` before `category_id`, which the text
  // comparison below relies on.
  EXPECT_EQ(full.scope.find("kind")->text(), "category");
  // An assertion that stops the test, because the next line indexes the first item and would read
  // past the end of an empty list.
  ASSERT_EQ(full.items.size(), 1u);
  EXPECT_EQ(full.items[0].unit_cost, 3000);
  // The stocktake's own keys first, then the lines and the threshold.
  EXPECT_EQ(text_of(full.to_json()),
            with(with(kStocktake, "items", ("[" + kCountLine + "]").c_str()), "variance_threshold_pct", "5.0"));
  // A missing list of items reads as an empty one and is not an error, so callers cannot tell the
  // two apart.
  EXPECT_TRUE(StocktakeFull::from_json(parse(with(kStocktakeFull, "items", nullptr))).items.empty());
  // Both money fields are null, as in a row whose cost is not known. They read as empty, not as
  // zero, and are left out again on writing.
  const auto row = VarianceRow::from_json(
      parse(R"({"book_qty":1,"category_name":"D","ingredient_name":"M","is_flagged":true,"opening_qty":1,)"
            R"("org_ingredient_id":"i1","unit":"l","unit_cost":null,"variance_value":null})"));
  EXPECT_FALSE(row.unit_cost.has_value());
  EXPECT_EQ(row.to_json().find("unit_cost"), nullptr);
  EXPECT_EQ(row.to_json().find("variance_value"), nullptr);
  // A scope that is missing and one that is a string give the same blame. For a list element that
  // is not an object the path ends in `items[]`, naming the list, since no line record was begun
  // that could name a field of its own.
  check_decode_failures(
      *transport, api,
      {{"scope not an object", "[" + with(kStocktake, "scope", R"("full")") + "]",
        [](auto& a) { await(a.stocktakes().list_stocktakes("b1")); }, "Stocktake.scope", "an object"},
       {"scope missing", "[" + with(kStocktake, "scope", nullptr) + "]",
        [](auto& a) { await(a.stocktakes().list_stocktakes("b1")); }, "Stocktake.scope", "an object"},
       {"a line that is not an object", with(kStocktakeFull, "items", "[null]"),
        [](auto& a) { await(a.stocktakes().get_stocktake("st1")); }, "StocktakeFull.items[]", "an object"},
       {"a row's unit cost with a fraction",
        R"({"net_variance_value":0,"rows":[{"book_qty":1,"category_name":"D","ingredient_name":"M",)"
        R"("is_flagged":false,"opening_qty":1,"org_ingredient_id":"i1","unit":"l","unit_cost":2.5}],)"
        R"("stocktake_id":"st1","total_overage_value":0,"total_shrinkage_value":0,"unknown_cost_count":0,)"
        R"("variance_threshold_pct":5})",
        [](auto& a) { await(a.stocktakes().variance_report("st1")); }, "VarianceRow.unit_cost", "an integer"}});
  // The last row shows `counted_qty` written as null from a struct that never mentions it. The
  // first two show the usual rule, where unset fields stay out of the body.
  check_written({
      {"start, nothing named", CreateStocktakeRequest{}.to_json(), "{}"},
      {"start, one category", CreateStocktakeRequest{.category_id = "c1"}.to_json(), R"({"category_id":"c1"})"},
      {"a cleared count", ItemCountInput{.org_ingredient_id = "i1"}.to_json(),
       R"({"counted_qty":null,"org_ingredient_id":"i1"})"},
  });
}

// ---- Suppliers ---------------------------------------------------------------------------------

const std::string kSupplier =
    R"({"contact_name":"Hany","created_at":"2025-03-01T08:00:00.000Z","id":"sp1","is_active":true,)"
    R"("name":"Nile Dairy","org_id":"o1","updated_at":"2025-03-01T08:00:00.000Z"})";

// The delete row answers with `<html>`, which is not JSON, and still expects success. An operation
// without a result must not try to decode the body.
TEST_F(StockClients, SupplierOperations) {
  check_operations(
      *transport, api,
      {
          {"list", "[" + kSupplier + "]", [](auto& a) { await(a.purchasing().list_suppliers("o1")); },
           {"GET", "/purchasing/orgs/o1/suppliers", "", ""}, Result::list, "list_suppliers"},
          {"create", kSupplier,
           [](auto& a) {
             // Contact fields left blank are sent as nulls by name, and keys come out in
             // alphabetical order whatever order the names were listed in: `email`, `name`,
             // `phone`.
             await(a.purchasing().create_supplier({.name = "Nile Dairy", .explicit_nulls = {"email", "phone"}}, "o1"));
           },
           {"POST", "/purchasing/orgs/o1/suppliers", "", R"({"email":null,"name":"Nile Dairy","phone":null})"},
           Result::record, "create_supplier"},
          {"update", kSupplier,
           [](auto& a) { await(a.purchasing().update_supplier({.is_active = false, .name = "Nile"}, "sp1")); },
           {"PATCH", "/purchasing/suppliers/sp1", "", R"({"is_active":false,"name":"Nile"})"}, Result::record,
           "update_supplier"},
          {"delete", "<html>", [](auto& a) { await(a.purchasing().delete_supplier("sp1")); },
           {"DELETE", "/purchasing/suppliers/sp1", "", ""}, Result::none, ""},
      });
}

// A null phone reads as empty and then vanishes on writing, so the result equals the sample that
// never had the key. `is_active` gets no such leniency: a supplier without it fails the list.
TEST_F(StockClients, SupplierRecords) {
  const Supplier no_phone = Supplier::from_json(parse(with(kSupplier, "phone", "null")));
  EXPECT_FALSE(no_phone.phone.has_value());
  EXPECT_EQ(text_of(no_phone.to_json()), kSupplier);
  check_decode_failures(*transport, api,
                        {{"no active flag", "[" + with(kSupplier, "is_active", nullptr) + "]",
                          [](auto& a) { await(a.purchasing().list_suppliers("o1")); }, "Supplier.is_active",
                          "true or false"}});
  check_written({
      {"create, name only", CreateSupplierRequest{.name = "N"}.to_json(), R"({"name":"N"})"},
  });
}

// ---- Purchase orders, receipts, reorder suggestions --------------------------------------------

const std::string kStockOrder =
    R"({"branch_id":"b1","created_at":"2025-03-01T08:00:00.000Z","created_by":"u1","id":"po1","org_id":"o1",)"
    R"("status":"draft","supplier_id":"sp1","updated_at":"2025-03-01T08:00:00.000Z"})";
// The cost of the line is 1250, which is 2.0 cartons at 625. `unit_cost` is an integer and
// `unit_cost_exact` a floating-point number, so the same amount is spelled 625 and 625.0. Changing
// either spelling breaks the round trip below.
const std::string kOrderLine =
    R"({"id":"pl1","ingredient_name":"Milk","line_cost":1250,"org_ingredient_id":"i1","purchase_order_id":"po1",)"
    R"("purchase_unit":"carton","quantity_ordered":2.0,"quantity_received":0.0,"unit":"ml","unit_cost":625,)"
    R"("unit_cost_exact":625.0,"units_per_purchase_unit":1000.0})";
// As with stocktakes, the full order is the plain order plus its `lines` key, added after the
// order's own keys. The round trip depends on that position.
const std::string kOrderFull = with(kStockOrder, "lines", ("[" + kOrderLine + "]").c_str());

// Here the status filter is plain text, where transfers take a typed status.
// `list_org_purchase_orders` takes the date before the org id and sends it as `expected_before` in
// the same format as the transfer dates.
TEST_F(StockClients, PurchaseOrderOperations) {
  check_operations(
      *transport, api,
      {
          {"branch orders", "[" + kStockOrder + "]", [](auto& a) { await(a.purchasing().list_purchase_orders("b1")); },
           {"GET", "/purchasing/branches/b1/orders", "", ""}, Result::list, "list_purchase_orders"},
          {"branch orders by status", "[]",
           [](auto& a) { await(a.purchasing().list_purchase_orders("b1", "ordered")); },
           {"GET", "/purchasing/branches/b1/orders", "status=ordered", ""}, Result::list, "list_purchase_orders"},
          {"expected before", "[]",
           [](auto& a) { await(a.purchasing().list_org_purchase_orders(kMarch1, "o1")); },
           {"GET", "/purchasing/orgs/o1/orders", "expected_before=2025-03-01T08:00:00.000Z", ""}, Result::list,
           "list_org_purchase_orders"},
          {"get", kOrderFull, [](auto& a) { await(a.purchasing().get_purchase_order("po1")); },
           {"GET", "/purchasing/orders/po1", "", ""}, Result::record, "get_purchase_order"},
          {"create", kOrderFull,
           [](auto& a) {
             // Nulls are named on two levels: `units_per_purchase_unit` on the line, and the date,
             // reference and supplier on the order. The cost 1250 is an integer and written as it
             // stands, while the quantity 2 becomes 2.0.
             await(a.purchasing().create_purchase_order(
                 {.lines = {{.line_cost = 1250,
                             .org_ingredient_id = "i1",
                             .purchase_unit = "carton",
                             .quantity_ordered = 2,
                             .explicit_nulls = {"units_per_purchase_unit"}}},
                  .explicit_nulls = {"expected_at", "reference", "supplier_id"}},
                 "b1"));
           },
           {"POST", "/purchasing/branches/b1/orders", "",
            R"({"expected_at":null,"lines":[{"line_cost":1250,"org_ingredient_id":"i1","purchase_unit":"carton",)"
            R"("quantity_ordered":2.0,"units_per_purchase_unit":null}],"reference":null,"supplier_id":null})"},
           Result::record, "create_purchase_order"},
          {"place", kStockOrder, [](auto& a) { await(a.purchasing().submit_purchase_order("po1")); },
           {"POST", "/purchasing/orders/po1/submit", "", ""}, Result::record, "submit_purchase_order"},
          {"cancel", kStockOrder, [](auto& a) { await(a.purchasing().cancel_purchase_order("po1")); },
           {"POST", "/purchasing/orders/po1/cancel", "", ""}, Result::record, "cancel_purchase_order"},
          {"receive", kOrderFull,
           [](auto& a) {
             // The receipt refers to the order line by its own id, `pl1`, and not by ingredient.
             // Both costs are named as nulls, so the body says outright that no cost was entered
             // with this delivery.
             await(a.purchasing().receive_purchase_order(
                 {.lines = {{.line_id = "pl1", .quantity_received = 1, .explicit_nulls = {"line_cost", "unit_cost"}}}},
                 "po1"));
           },
           {"POST", "/purchasing/orders/po1/receive", "",
            R"({"lines":[{"line_cost":null,"line_id":"pl1","quantity_received":1.0,"unit_cost":null}]})"},
           Result::record, "receive_purchase_order"},
          {"receipts", "[]", [](auto& a) { await(a.purchasing().list_po_receipts("po1")); },
           {"GET", "/purchasing/orders/po1/receipts", "", ""}, Result::list, "list_po_receipts"},
          {"reorder", R"([{"lines":[{"ingredient_name":"Milk","on_hand":1,"org_ingredient_id":"i1",)"
                      R"("suggested_qty":9,"unit":"l"}]}])",
           [](auto& a) { await(a.purchasing().reorder_suggestions("b1")); },
           {"GET", "/purchasing/branches/b1/reorder-suggestions", "", ""}, Result::list, "reorder_suggestions"},
      });
}

// Covers the full order, a status outside the usual ones, a receipt and a set of spoiled answers.
TEST_F(StockClients, PurchaseOrderRecords) {
  const PurchaseOrderFull full = PurchaseOrderFull::from_json(parse(kOrderFull));
  EXPECT_EQ(full.lines.at(0).units_per_purchase_unit, 1000.0);
  EXPECT_EQ(text_of(full.to_json()), kOrderFull);  // the order's keys, then its lines
  // A plain order text can be read as a full order and gives an empty list of lines. Nothing
  // fails, so empty lines do not prove that the order has none.
  EXPECT_TRUE(PurchaseOrderFull::from_json(parse(kStockOrder)).lines.empty());
  // 1250.0 is accepted for an integer cost because it is whole. The failure case below uses
  // 1250.5, and the two together mark the limit.
  EXPECT_EQ(PurchaseOrderLine::from_json(parse(with(kOrderLine, "line_cost", "1250.0"))).line_cost, 1250);
  const auto odd = PurchaseOrder::from_json(parse(with(kStockOrder, "status", R"("on_hold")")));
  EXPECT_EQ(odd.to_json().find("status")->text(), "on_hold");
  // The receipt has a null order id, which reads as empty and is not written back. Its empty
  // `lines` list is valid too.
  const auto receipt = GoodsReceipt::from_json(
      parse(R"({"branch_id":"b1","id":"gr1","is_return":false,"lines":[],"purchase_order_id":null,)"
            R"("received_at":"2025-03-01T08:00:00.000Z","received_by":"u1"})"));
  EXPECT_FALSE(receipt.purchase_order_id.has_value());
  EXPECT_EQ(receipt.to_json().find("purchase_order_id"), nullptr);
  // The string `pl1` in place of a line is blamed on `PurchaseOrderFull.lines[]`, while a bad
  // field inside a proper line is blamed on `PurchaseOrderLine`. The suggestion case goes through
  // a list of groups that each hold lines, and the path still names just the innermost record.
  check_decode_failures(
      *transport, api,
      {{"line cost with a fraction", with(kOrderFull, "lines", ("[" + with(kOrderLine, "line_cost", "1250.5") + "]").c_str()),
        [](auto& a) { await(a.purchasing().get_purchase_order("po1")); }, "PurchaseOrderLine.line_cost",
        "an integer"},
       {"a line that is not an object", with(kOrderFull, "lines", R"(["pl1"])"),
        [](auto& a) { await(a.purchasing().get_purchase_order("po1")); }, "PurchaseOrderFull.lines[]", "an object"},
       {"a suggestion line without its quantity",
        R"([{"lines":[{"ingredient_name":"Milk","on_hand":1,"org_ingredient_id":"i1","unit":"l"}]}])",
        [](auto& a) { await(a.purchasing().reorder_suggestions("b1")); }, "ReorderLine.suggested_qty", "a number"}});
  // An empty order still writes `lines` as an empty list, while the optional fields stay out.
  check_written({
      {"order, nothing named", CreatePurchaseOrderRequest{}.to_json(), R"({"lines":[]})"},
  });
}

}  // namespace
}  // namespace palvo::api
