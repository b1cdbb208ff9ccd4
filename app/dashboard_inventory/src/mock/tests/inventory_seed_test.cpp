// The stock seed: its catalogue, stock rows and the history walked back from today.
#include "palvo/app/inventory/inventory_mocks.h"
#include "palvo/app/mock/seed_ids.h"

#include <gtest/gtest.h>

#include <cmath>

namespace palvo::app::mock {
namespace {

// Scans the seed's tables by name and returns a reference to the list itself, so the checks read
// the seed's own rows. An unknown name throws, which fails the test with an exception instead of
// letting it pass on an empty list.
const std::vector<Json>& rows(std::string_view table) {
  for (const auto& [name, list] : InventorySeed::tables())
    if (name == table) return list;
  throw std::logic_error("no table");
}
// Returns the first row whose id matches. A missing row throws with the id in the message, so
// callers can use the result without a check.
const Json& by_id(std::string_view table, const std::string& id) {
  for (const Json& r : rows(table))
    if (text_of(r, "id") == id) return r;
  throw std::logic_error("no row " + id);
}
// The key has to be present, because member() gives null for an absent one and the result is
// dereferenced here. A value that is not a number becomes NAN, which equals nothing, so an
// EXPECT_EQ on it fails.
double num(const Json& r, std::string_view key) { return member(r, key)->as_double().value_or(NAN); }

TEST(InventorySeed, RoundsQuantitiesToWholePiecesOrTens) {
  const struct {
    // Grams and millilitres go to the nearest ten and pieces to the nearest whole. Halves move
    // away from zero: 1235 gives 1240, -15 gives -20 and 4.5 pieces give 5.
    const char* unit;
    double in, out;
  } cases[] = {{"g", 1234, 1230}, {"ml", 1235, 1240}, {"g", -15, -20}, {"pcs", 4.5, 5}, {"pcs", 4.49, 4}};
  for (const auto& c : cases) EXPECT_EQ(InventorySeed::round_to(c.unit, c.in), c.out) << c.unit << " " << c.in;
  // The same ingredient may cost differently by branch, 92.4 against 90. An ingredient without a
  // cost gives nullopt, not zero, and an unknown person key comes back unchanged.
  EXPECT_EQ(InventorySeed::branch_cost("zamalek", "house-blend"), 92.4);
  EXPECT_EQ(InventorySeed::branch_cost("maadi", "house-blend"), 90);
  EXPECT_EQ(InventorySeed::branch_cost("maadi", "hibiscus"), std::nullopt);
  EXPECT_EQ(InventorySeed::person_name("nobody-here"), "nobody-here");
}

TEST(InventorySeed, CatalogueAndCategories) {
  ASSERT_EQ(rows("org_ingredients").size(), 26u);
  int64_t sum = 0;
  // The per-category counts are stored in the rows, so their sum has to match the 26 catalogue
  // rows. Adding an ingredient to the seed means changing both numbers.
  for (const Json& c : rows("ingredient_categories")) sum += int_of(c, "ingredient_count");
  EXPECT_EQ(sum, 26);
  EXPECT_EQ(int_of(by_id("ingredient_categories", InvIds::category("milk")), "ingredient_count"), 5);
  const Json& soy = by_id("org_ingredients", InvIds::ingredient("soy"));
  EXPECT_EQ(text_of(soy, "updated_at"), "2026-08-01T09:00:00.000Z");
  EXPECT_EQ(text_of(by_id("org_ingredients", InvIds::ingredient("chai")), "created_at"), "2026-09-25T09:00:00.000Z");
  const Json& ice = by_id("org_ingredients", InvIds::ingredient("ice"));
  EXPECT_TRUE(is_none(member(ice, "supplier_id")));
  EXPECT_TRUE(is_none(member(ice, "pack_size")));
  const Json& hibiscus = by_id("org_ingredients", InvIds::ingredient("hibiscus"));
  EXPECT_TRUE(is_none(member(hibiscus, "cost_per_unit")));
  EXPECT_EQ(text_of(hibiscus, "supplier_id"), InvIds::supplier("green-basket"));
}

TEST(InventorySeed, StockRowsAgreeWithTheLedger) {
  const auto& stock = rows("branch_stock");
  EXPECT_EQ(stock.size(), 72u);
  for (const Json& s : stock) {
    // Soy is in the catalogue but has no stock row at any branch, so a catalogue entry does not
    // imply stock.
    EXPECT_NE(text_of(s, "org_ingredient_id"), InvIds::ingredient("soy"));
    EXPECT_EQ(text_of(s, "last_movement_at"), "2026-10-08T06:45:00.000Z");
  }
  const Json& hb = by_id("branch_stock", InvIds::branch_stock("zamalek", "house-blend"));
  EXPECT_EQ(num(hb, "on_hand"), 5680);
  EXPECT_EQ(num(hb, "par_min"), 3000);
  EXPECT_EQ(num(hb, "par_max"), 7000);
  EXPECT_EQ(num(hb, "cost_per_unit"), 92.4);
  EXPECT_EQ(num(by_id("branch_stock", InvIds::branch_stock("maadi", "house-blend")), "on_hand"), 3800);
  EXPECT_EQ(num(by_id("branch_stock", InvIds::branch_stock("zamalek", "ice")), "on_hand"), 22150);
  EXPECT_EQ(num(by_id("branch_stock", InvIds::branch_stock("maadi", "hazelnut-syrup")), "par_min"), 680);

  // Row ids are derived from a readable string of branch, ingredient, movement type and time. The
  // string has to match the seed's character for character, including the .000 milliseconds, or
  // by_id throws.
  const Json& sale = by_id("stock_movements", mock_uuid("movement:zamalek:house-blend:sale:2026-10-08T06:45:00.000Z"));
  EXPECT_EQ(num(sale, "quantity"), -310);
  // The whole-number unit_cost drops the fraction: 92.4 is stored as 92.
  EXPECT_EQ(int_of(sale, "unit_cost"), 92);
  // The exact cost rides along, for what is valued from the movement.
  ASSERT_NE(member(sale, "unit_cost_exact"), nullptr);
  EXPECT_EQ(num(sale, "unit_cost_exact"), *InventorySeed::branch_cost("zamalek", "house-blend"));
  const Json* ice = nullptr;
  // There is no break, so the pointer ends on the last ice sale in the table, and it stays null if
  // there is none.
  for (const Json& m : rows("stock_movements")) {
    if (text_of(m, "org_ingredient_id") == InvIds::ingredient("ice") && text_of(m, "movement_type") == "sale") ice = &m;
  }
  ASSERT_NE(ice, nullptr);
  // At a cost of 0.1 the rounded unit_cost is 0, so valuing ice from it would give nothing. The
  // exact field has to carry the amount.
  EXPECT_EQ(int_of(*ice, "unit_cost"), 0);
  ASSERT_NE(member(*ice, "unit_cost_exact"), nullptr);
  EXPECT_DOUBLE_EQ(num(*ice, "unit_cost_exact"), 0.1);
  int below = 0;
  for (const Json& m : rows("stock_movements")) below += member(m, "below_zero")->as_bool() ? 1 : 0;
  EXPECT_EQ(below, 1);  // only today's oat sale at Zamalek, down to -350
  const Json& oat = by_id("stock_movements", mock_uuid("movement:zamalek:oat:sale:2026-10-08T06:45:00.000Z"));
  EXPECT_EQ(num(oat, "balance_after"), -350);
}

TEST(InventorySeed, WasteEntriesJoinTheLedger) {
  // Waste ids are built from the time the entry was recorded, here written without milliseconds,
  // while created_at holds the same instant with them.
  const Json& whipped = by_id("stock_movements", mock_uuid("waste:zamalek:whipped-cream:2026-10-07T07:05:00Z"));
  EXPECT_EQ(text_of(whipped, "created_at"), "2026-10-07T07:05:00.000Z");
  // Recorded the morning after it happened: occurred_at keeps the earlier time and created_at the
  // time of entry, so the two must not be swapped.
  EXPECT_EQ(text_of(whipped, "occurred_at"), "2026-10-06T16:20:00.000Z");
  EXPECT_EQ(text_of(whipped, "device_name"), "Counter 1");
  EXPECT_EQ(int_of(whipped, "waste_value_minor"), 5000);
  const Json& latte = by_id("stock_movements", mock_uuid("waste:zamalek:house-blend:2026-10-08T06:30:00Z"));
  // The wasted item is a Latte, but the movement takes house blend out of stock. Its value uses
  // the exact cost: 36 x 92.4 = 3326.4, stored as 3326. The rounded cost of 92 would give 3312.
  EXPECT_EQ(num(latte, "quantity"), -36);
  EXPECT_EQ(text_of(latte, "waste_subject_name"), "Latte");
  EXPECT_EQ(int_of(latte, "waste_value_minor"), 3326);
  const Json& dashboard = by_id("stock_movements", mock_uuid("waste:zamalek:full-cream:2026-10-08T05:40:00Z"));
  EXPECT_TRUE(is_none(member(dashboard, "occurred_at")));
  EXPECT_EQ(int_of(dashboard, "waste_value_minor"), 2250);
}

TEST(InventorySeed, OpenCountFollowsTodaysStock) {
  const Json& hb = by_id("stocktake_items", mock_uuid("stocktake-item:new-cairo-1008:house-blend"));
  EXPECT_EQ(num(hb, "opening_qty"), 2770);
  // Book stock has moved 370 below the opening 2770 since the count began. The count of 2100 is
  // then 300 under the book figure, and that line carries a reason.
  EXPECT_EQ(num(hb, "book_qty"), 2400);
  EXPECT_EQ(num(hb, "counted_qty"), 2100);
  EXPECT_EQ(text_of(hb, "variance_reason"), "miscount");
  const Json& almond = by_id("stocktake_items", mock_uuid("stocktake-item:new-cairo-1008:almond"));
  // A line not yet counted holds no value. Zero would mean that the shelf was found empty.
  EXPECT_TRUE(is_none(member(almond, "counted_qty")));
  const Json& hibiscus = by_id("stocktake_items", mock_uuid("stocktake-item:new-cairo-1008:hibiscus"));
  EXPECT_TRUE(member(hibiscus, "is_new")->as_bool());
  EXPECT_EQ(num(hibiscus, "book_qty"), 0);
}

TEST(InventorySeed, PurchaseOrdersAndReceipts) {
  EXPECT_EQ(rows("purchase_orders").size(), 9u);
  EXPECT_EQ(rows("purchase_order_lines").size(), 15u);
  EXPECT_EQ(rows("goods_receipts").size(), 5u);
  const Json& po44 = by_id("purchase_orders", mock_uuid("purchase-order:po-1044"));
  EXPECT_TRUE(is_none(member(po44, "reference")));
  // Order times are compared as text and carry no milliseconds, unlike the created_at of ledger
  // rows.
  EXPECT_EQ(text_of(po44, "updated_at"), "2026-10-06T10:20:00Z");
  EXPECT_EQ(int_of(by_id("purchase_order_lines", mock_uuid("purchase-order:po-1044:line:0")), "line_cost"), 216000);
  EXPECT_EQ(int_of(by_id("purchase_order_lines", mock_uuid("purchase-order:po-1044:line:1")), "line_cost"), 50400);
  const Json& po39 = by_id("purchase_orders", mock_uuid("purchase-order:po-1039"));
  EXPECT_EQ(text_of(po39, "updated_at"), "2026-10-02T09:10:00Z");
  EXPECT_EQ(text_of(po39, "received_by"), SeedIds::user("karim"));
  const Json& lids = by_id("purchase_order_lines", mock_uuid("purchase-order:po-1039:line:1"));
  EXPECT_EQ(num(lids, "quantity_received"), 1000);  // the return does not lower what was received
  const struct {
    const char* line;
    // Stock units in one purchase unit: the first two lines are bought in units of 1000, the last
    // one piece at a time.
    double per;
  } units[] = {{"po-1043:line:0", 1000}, {"po-1044:line:0", 1000}, {"po-1039:line:0", 1}};
  for (const auto& u : units)
    EXPECT_EQ(num(by_id("purchase_order_lines", mock_uuid("purchase-order:" + std::string(u.line))),
                  "units_per_purchase_unit"), u.per) << u.line;

  const Json& r41 = by_id("goods_receipts", mock_uuid("goods-receipt:r-1041-a"));
  // A null pointer means the key is absent from the receipt altogether, which is stricter than the
  // is_none checks used elsewhere.
  EXPECT_EQ(member(r41, "org_id"), nullptr);
  const Json& cream = member(r41, "lines")->items().at(0);
  EXPECT_EQ(num(cream, "quantity"), 36000);
  EXPECT_EQ(int_of(cream, "line_cost"), 162000);
  // 162000 over 36000 is 4.5 per unit. The whole-number field rounds that up to 5, so the exact
  // one is needed to get the line cost back.
  EXPECT_EQ(int_of(cream, "unit_cost"), 5);
  EXPECT_EQ(num(cream, "unit_cost_exact"), 4.5);
  const Json& heavy = member(r41, "lines")->items().at(1);
  EXPECT_EQ(int_of(heavy, "unit_cost"), 16);
  const Json& in = by_id("stock_movements", mock_uuid("movement:maadi:full-cream:purchase_in:2026-10-07T08:40:00Z"));
  EXPECT_EQ(num(in, "quantity"), 36000);
  // The ledger row points back to its receipt through source_id, and its quantity equals the
  // receipt line's.
  EXPECT_EQ(text_of(in, "source_id"), mock_uuid("goods-receipt:r-1041-a"));
  EXPECT_EQ(text_of(in, "created_at"), "2026-10-07T08:40:00.000Z");

  const Json& back = by_id("goods_receipts", mock_uuid("goods-receipt:r-1039-b"));
  EXPECT_TRUE(member(back, "is_return")->as_bool());
  const Json& line = member(back, "lines")->items().at(0);
  // A return is a receipt with negative quantity and line cost. The unit cost stays positive,
  // since -3000 / -50 = 60, and the ledger row below still has purchase_in in its id string.
  EXPECT_EQ(num(line, "quantity"), -50);
  EXPECT_EQ(int_of(line, "line_cost"), -3000);
  EXPECT_EQ(int_of(line, "unit_cost"), 60);
  const Json& out = by_id("stock_movements", mock_uuid("movement:zamalek:cup-lid:purchase_in:2026-10-03T07:30:00Z"));
  EXPECT_EQ(num(out, "quantity"), -50);
  EXPECT_EQ(text_of(out, "note"), "Crushed sleeve returned to the driver");
}

TEST(InventorySeed, LoadsOnceAndCopiesRows) {
  MockDb a, b;
  InventorySeed::load_into(a);
  InventorySeed::load_into(b);
  InventorySeed::load_into(a);  // already holds stock: nothing more
  // The second load into the same database leaves 72 rows, not 144.
  EXPECT_EQ(a.table("branch_stock").length(), 72u);
  Row& st = a.table("stocktakes").get(InvIds::stocktake("maadi-0902"));
  // Changes a nested object in one database. The other database and the seed must still say
  // "items", which a copy sharing its nested values would break.
  set_member(*st.find("scope"), "kind", "full");
  EXPECT_EQ(text_of(*member(b.table("stocktakes").get(InvIds::stocktake("maadi-0902")), "scope"), "kind"), "items");
  EXPECT_EQ(text_of(*member(by_id("stocktakes", InvIds::stocktake("maadi-0902")), "scope"), "kind"), "items");
}

}  // namespace
}  // namespace palvo::app::mock
