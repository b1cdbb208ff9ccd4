/*
 * Runs the cart library's readers, writers and state changes against stores that the tests open
 * for themselves, and checks the exact text left behind. Most tests seed a key or a record, call
 * one function, then look at both the returned value and the stored JSON, so member order, null
 * members and defaults are part of what is fixed here. Outside services such as the clock, the
 * device id, translations and background sending are replaced by lambdas that give constant values
 * or record their calls. Several tests build state step by step, so their statements depend on the
 * ones above them. The fixtures and helpers sit in unnamed namespaces that are closed and
 * reopened, and the later cart tests reuse the ones declared first.
 */
#include <gtest/gtest.h>

#include "palvo/cart/cart.h"
#include "palvo/store/store.h"
#include "palvo/testing/json_text.h"

namespace palvo::cart {
namespace {

using palvo::testing::J;

// Reads one line from JSON text for use inside an expression. A refused text records a non-fatal
// failure and yields a default line, so the calling test goes on and may report further mismatches
// that stem from the same bad text.
StoredLine line_of(std::string_view text) {
  auto l = StoredLine::read(J(text));
  EXPECT_TRUE(l.ok()) << text << (l.ok() ? "" : l.error().debug_string());
  return l.ok() ? *l : StoredLine{};
}

// Gives every test its own newly opened store, so keys written by one test are not seen by
// another. The user-switch and sign-out tests further down use this same fixture.
class Cart : public ::testing::Test {
 protected:
  void SetUp() override { store = *store::Store::open(""); }
  // Reads the stored text directly, past the cart's own readers, so a test can tell what was
  // written from how it is interpreted. A failed read and a key that does not exist both give
  // "<absent>", while a stored empty string comes back empty; the clear test depends on that
  // difference.
  std::string kv(const std::string& k) {
    auto v = store->kv_get(k);
    return v && *v ? **v : std::string("<absent>");
  }
  std::shared_ptr<store::Store> store;
};

TEST(CartRecords, LinesReadAndWriteBack) {
  // The unknown member colour is accepted on reading and does not survive the write.
  auto minimal = read_lines_text(R"([{"item_id":"A","name":"Tea","unit_price_minor":100,"qty":1,"colour":{"x":[1]}}])");
  ASSERT_TRUE(minimal.ok());
  // Size label, addons, optionals and notes are written even though the input had none of them, as
  // null or an empty list. The staff mark, combo and deal members are left out altogether when the
  // line has none.
  EXPECT_EQ(write_lines(*minimal),
            R"([{"item_id":"A","name":"Tea","unit_price_minor":100,"qty":1,"size_label":null,"addons":[],)"
            R"("optionals":[],"notes":null}])");
  EXPECT_EQ(*read_lines_text("[]"), std::vector<StoredLine>{});
  EXPECT_EQ(write_lines({}), "[]");

  // Texts the reader must refuse. Whole numbers are strict: 2.0, "2" and null all fail for qty,
  // and so does 9223372036854775808, which is one above the largest int64_t. A list given as null
  // is refused although leaving it out is fine, and a repeated member or text after the closing
  // bracket fails the read too.
  struct Bad {
    const char* text;
    const char* names;  // part of the message; empty: any failure
  } bad[] = {
      {R"([{"item_id":"A","name":"T","unit_price_minor":1,"qty":2.0}])", "qty"},
      {R"([{"item_id":"A","name":"T","unit_price_minor":1,"qty":"2"}])", "qty"},
      {R"([{"item_id":"A","name":"T","unit_price_minor":1,"qty":null}])", "qty"},
      {R"([{"item_id":"A","unit_price_minor":1}])", "`name`"},
      {R"([{"item_id":"A","name":"T","unit_price_minor":1,"qty":1,"addons":null}])", "addons"},
      {R"([{"item_id":"A","item_id":"B","name":"T","unit_price_minor":1,"qty":1}])", "item_id"},
      {R"([{"item_id":"A","name":"T","unit_price_minor":1,"qty":1}] x)", ""},
      {R"([{"item_id":"A","name":"T","unit_price_minor":1,"qty":1,"staff_drink":{"id":"m"}}])", "`note`"},
      {R"([{"item_id":"A","name":"T","unit_price_minor":1,"qty":1,"combo":{}}])", "`picks`"},
      {R"([{"item_id":"A","name":"T","unit_price_minor":1,"qty":9223372036854775808}])", "qty"},
      {R"([{"item_id":"A","name":"T","unit_price_minor":1,"qty":1},{"item_id":"B","name":"T","unit_price_minor":1,"qty":1},
           {"item_id":"C","name":"T","unit_price_minor":1}])",
       "`qty`"},
      {R"([{"item_id":"C","name":"T","unit_price_minor":1,"qty":1,"combo":{"picks":[{"slot_id":"s","name":"n",
           "qty":1,"unit_price_minor":1,"share_minor":1,"surcharge_minor":0}]}}])",
       "`item_id`"},
      {R"([{"item_id":"C","name":"T","unit_price_minor":1,"qty":1,"combo":{"picks":[{"slot_id":"s","slot_name":null,
           "item_id":"i","name":"n","qty":1,"unit_price_minor":1,"share_minor":1,"surcharge_minor":0}]}}])",
       "slot_name"},
  };
  // One bad line fails the whole list: the row with three lines has two good ones before the line
  // without qty, and still nothing is returned.
  for (const auto& b : bad) {
    auto r = read_lines_text(b.text);
    ASSERT_FALSE(r.ok()) << b.text;
    // Searching for an empty string finds it at position 0, so a row with no expected name passes
    // here once the read has failed.
    EXPECT_NE(r.error().debug_string().find(b.names), std::string::npos) << r.error().debug_string();
  }

  // Negative quantity, pick share and deal cut are all read as they stand. Limits on such values
  // are applied later, when a line is viewed, not when it is read.
  const char* full = R"([{"item_id":"C","name":"Combo","unit_price_minor":0,"qty":-1,"size_label":"","addons":[],
      "optionals":[{"optional_field_id":"o","name":"O","price_minor":5}],"notes":"n",
      "staff_drink":{"id":"m","note":"","approval":{"id":"a","capability":"c","approver_id":"u","approver_name":"M",
      "percent_bps":null}},"combo":{"picks":[{"slot_id":"s","item_id":"i","name":"n","qty":1,"unit_price_minor":1,
      "share_minor":-300,"surcharge_minor":0}]},"deal_cut":-5,"deal_name":"D"}])";
  auto back = read_lines_text(full);
  ASSERT_TRUE(back.ok()) << back.error().debug_string();
  // Compares records instead of text, because the input leaves out members that the writer may
  // fill in with their defaults.
  auto again = read_lines_text(write_lines(*back));
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *back);
  // An empty size label is a value of its own and is not turned into "no size".
  EXPECT_EQ((*back)[0].size_label, std::optional<std::string>(""));
  // The input gives neither this figure nor the pick's slot name, so both take their defaults, 0
  // and the empty string. For the slot name that holds only when it is left out, since an explicit
  // null is refused above.
  EXPECT_EQ((*back)[0].staff_drink->free_per_unit_minor, 0);
  EXPECT_EQ((*back)[0].combo->picks[0].slot_name, "");
  // Value form lists members by name.
  const std::string v = json::write(lines_value(*back));
  EXPECT_LT(v.find("\"addons\""), v.find("\"combo\""));
  EXPECT_LT(v.find("\"approval\""), v.find("\"free_per_unit_minor\""));
}

TEST(CartRecords, Approvals) {
  // An explicit null for an optional figure reads the same as leaving it out, and the unknown
  // member is dropped.
  auto a = ApprovalView::read(J(R"({"id":"a","capability":"c","approver_id":"u","approver_name":"M","percent_bps":null,
                                    "extra":1})"));
  ASSERT_TRUE(a.ok());
  EXPECT_FALSE(a->percent_bps);
  // The stored form keeps the record's own member order and writes the absent figures as null.
  EXPECT_EQ(json::write(a->to_json()),
            R"({"id":"a","capability":"c","approver_id":"u","approver_name":"M","amount_minor":null,"value_minor":null,)"
            R"("percent_bps":null})");
  // The wire form differs from the stored form in two ways: its members are in name order and the
  // approver's name is left out.
  EXPECT_EQ(json::write(approvals::approval_wire(*a)),
            R"({"amount_minor":null,"approver_id":"u","capability":"c","id":"a","percent_bps":null,"value_minor":null})");
  auto missing = ApprovalView::read(J(R"({"id":"a","capability":"c","approver_id":"u"})"));
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().debug_string().find("approver_name"), std::string::npos);
  // Attaching an approval leaves a value that is not an object unchanged. In an object it replaces
  // the present member where it stands, and passing no approval keeps whatever the object already
  // had.
  EXPECT_EQ(json::write(approvals::with_approval(J("[1]"), J("{}"))), "[1]");
  EXPECT_EQ(json::write(approvals::with_approval(J(R"({"approval":1,"b":2})"), J("3"))), R"({"approval":3,"b":2})");
  EXPECT_EQ(json::write(approvals::with_approval(J(R"({"approval":1})"), std::nullopt)), R"({"approval":1})");
}

// Checks the figures and the identity text derived from a line. The signature decides which lines
// count as the same, so a change in its format would also detach kitchen notes already stored
// under the old text.
TEST(CartLines, SignaturesTotalsStaffAndDeals) {
  // A line with no extras has just its item id as signature. Once one extra is present, even an
  // empty note as in the next check, the sections for size, addons, optionals and notes all
  // appear, which gives four bars.
  EXPECT_EQ(signature(line_of(R"({"item_id":"A","name":"x","unit_price_minor":1,"qty":1})")), "A");
  EXPECT_EQ(signature(line_of(R"({"item_id":"A","name":"x","unit_price_minor":1,"qty":1,"notes":""})")), "A||||");
  const char* addons = R"({"item_id":"A","name":"x","unit_price_minor":1,"qty":1,"size_label":"L",
      "addons":[{"addon_item_id":"x","name":"X","price_modifier_minor":0,"qty":2},
                {"addon_item_id":"b","name":"B","price_modifier_minor":0,"qty":1}],
      "optionals":[{"optional_field_id":"o2","name":"O","price_minor":0},{"optional_field_id":"o1","name":"O","price_minor":0}]})";
  // Addons are sorted by id and written as id:qty, and optionals are sorted as well. The input
  // lists x before b and o2 before o1, so two lines with the same choices made in a different
  // order get the same signature.
  EXPECT_EQ(signature(line_of(addons)), "A|L|b:1,x:2|o1,o2|");
  const char* combo = R"({"item_id":"C","name":"x","unit_price_minor":999,"qty":2,"combo":{"picks":[
      {"slot_id":"s1","item_id":"i1","name":"n","qty":1,"unit_price_minor":7,"share_minor":500,"surcharge_minor":0},
      {"slot_id":"s2","item_id":"i2","name":"n","size_label":"M","qty":2,"unit_price_minor":7,"share_minor":300,
       "surcharge_minor":50,"addons":[{"addon_item_id":"a","name":"A","price_modifier_minor":100,"qty":1}]}]}})";
  // For a combo the picks are joined by semicolons, each starting with slot, item, size and
  // quantity, followed by its own extras. An absent size leaves an empty place, so the positions
  // stay fixed.
  EXPECT_EQ(signature(line_of(combo)), "combo:C|s1:i1::1:::;s2:i2:M:2:a:1::|");
  // The total is quantity 2 times 1100 for one combo. Neither the line's own price of 999 nor the
  // picks' unit price of 7 is part of it.
  EXPECT_EQ(line_total(line_of(combo)), 2200);
  const char* plain = R"({"item_id":"A","name":"x","unit_price_minor":1000,"qty":2,
      "addons":[{"addon_item_id":"a","name":"A","price_modifier_minor":250,"qty":1}],
      "optionals":[{"optional_field_id":"o","name":"O","price_minor":100}]})";
  // One unit costs 1000 plus the addon's 250 plus the optional's 100, which is 1350, and quantity
  // 2 makes 2700. The deal cases below use this total as their ceiling.
  EXPECT_EQ(line_total(line_of(plain)), 2700);

  // The pool covers, for each unit, the smaller of the free amount and the unit price, and the
  // rest is charged. With 1000 free, a price of 1350 and quantity 2 it covers 2000 and charges
  // 700. With a price of -100 it covers 0, not a negative amount, so the full -100 stays on the
  // charged side.
  struct Staff {
    int64_t free;
    int64_t qty;
    int64_t price;
    int64_t covered;
    int64_t charged;
  } staff[] = {{1500, 2, 1350, 2700, 0}, {1000, 2, 1350, 2000, 700}, {1500, 0, 1350, 0, 0}, {50, 1, -100, 0, -100}};
  for (const auto& c : staff) {
    // The parsed text only supplies a valid line; price, quantity and mark are then set from the
    // case, with the free amount as the last member of the mark.
    StoredLine l = line_of(R"({"item_id":"A","name":"x","unit_price_minor":0,"qty":0})");
    l.unit_price_minor = c.price;
    l.qty = c.qty;
    l.staff_drink = StoredStaffMark{"m1", "", std::nullopt, c.free};
    auto v = view({l});
    ASSERT_TRUE(v[0].staff);
    EXPECT_EQ(v[0].staff->covered_minor, c.covered) << c.free << "/" << c.qty;
    EXPECT_EQ(v[0].staff->charged_minor, c.charged);
    // The mark's id is part of the signature, so a marked line stays apart from the plain line of
    // the same item and from lines with other marks.
    EXPECT_EQ(v[0].signature, "A|staff:m1");
  }

  // The viewed cut is held between 0 and the line total of 2700: 500 stays, 3000 becomes 2700 and
  // -5 becomes 0. When nothing is cut the deal's name is not shown either.
  struct Deal {
    int64_t cut;
    int64_t want;
    bool named;
  } deals[] = {{500, 500, true}, {3000, 2700, true}, {-5, 0, false}};
  for (const auto& d : deals) {
    StoredLine l = line_of(plain);
    l.deal_cut = d.cut;
    l.deal_name = "D";
    auto v = view({l});
    EXPECT_EQ(v[0].deal_cut_minor, d.want);
    EXPECT_EQ(v[0].deal_name.has_value(), d.named);
    // A staff mark turns the deal cut off, even when the mark's free amount is 0 and the pool pays
    // nothing.
    l.staff_drink = StoredStaffMark{"m", "", std::nullopt, 0};
    EXPECT_EQ(view({l})[0].deal_cut_minor, 0);
  }
  // The one-size label is hidden for a combo's pick, whatever its spaces and capitals, but the
  // line's own label is passed through as stored.
  StoredLine sized = line_of(combo);
  sized.combo->picks[0].size_label = " One_Size ";
  sized.size_label = "one_size";
  auto sv = view({sized});
  EXPECT_FALSE(sv[0].parts[0].size_label);
  EXPECT_EQ(sv[0].size_label, std::optional<std::string>("one_size"));
}

// Money sums stop at the ends of the int64_t range. Signed overflow is undefined behaviour in C++,
// so a plain multiplication could not be relied on to give even a wrong number.
TEST(CartLines, MoneySaturatesInsteadOfWrapping) {
  StoredLine l = line_of(R"({"item_id":"A","name":"x","unit_price_minor":9223372036854775807,"qty":3})");
  EXPECT_EQ(line_total(l), INT64_MAX);
  // With a negative quantity the product leaves the range at the other end, so the result stops at
  // the lowest value and keeps its sign.
  l.qty = -3;
  EXPECT_EQ(line_total(l), INT64_MIN);
  auto counts = payload_counts(J(R"({"lines":[{"item_id":"A","name":"x","unit_price_minor":9223372036854775807,"qty":1},
                                             {"item_id":"B","name":"x","unit_price_minor":9223372036854775807,"qty":1}]})"));
  // Adding the two line totals overflows as well and stops at the maximum. The extra parentheses
  // keep the comma between the template arguments from splitting the macro's arguments.
  EXPECT_EQ(counts, (std::pair<int64_t, int64_t>{2, INT64_MAX}));
  // A payload whose lines are not a list, or that is not an object at all, counts as empty and
  // raises no error.
  EXPECT_EQ(payload_counts(J(R"({"lines":"x"})")), (std::pair<int64_t, int64_t>{0, 0}));
  EXPECT_EQ(payload_counts(J("[1]")), (std::pair<int64_t, int64_t>{0, 0}));
}

TEST_F(Cart, KeysTrackingAndClear) {
  // A table's keys carry its id as a suffix. An empty table id means the same as no table, so both
  // lead to the main cart's plain key.
  EXPECT_EQ(key_for("T7", "cart:lines"), "cart:lines@table:T7");
  EXPECT_EQ(key_for("", "cart:lines"), "cart:lines");
  EXPECT_EQ(key_for(std::nullopt, "cart:lines"), "cart:lines");
  // Saving lines and setting the meta both add the table to the tracked list, and the second save
  // of A does not add it again. Setting a note does not track its table, which is why N is not in
  // the list.
  ASSERT_TRUE(save(*store, "A", {}).ok());
  ASSERT_TRUE(set_meta(*store, "B", CartMeta{}).ok());
  ASSERT_TRUE(save(*store, "A", {}).ok());
  ASSERT_TRUE(set_note(*store, "N", "x").ok());
  EXPECT_EQ(kv("cart:context_tables"), R"(["A","B"])");
  auto ctx = contexts(*store);
  // Two tracked tables give three contexts, because the main cart comes first as an empty entry
  // although it is not in the stored list.
  ASSERT_EQ(ctx->size(), 3u);
  EXPECT_FALSE((*ctx)[0]);

  // Clearing a table nobody has used still writes each of these keys with its empty value instead
  // of deleting it, and adds the table to the tracked list.
  ASSERT_TRUE(clear(*store, "Z").ok());
  for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{
           {"cart:lines@table:Z", "[]"}, {"cart:meta@table:Z", "{}"}, {"cart:deals@table:Z", "[]"},
           {"cart:last_removed@table:Z", "[]"}, {"cart:note@table:Z", ""}, {"cart:owner@table:Z", ""},
           {"cart:discount@table:Z", ""}, {"cart:discount_manual@table:Z", ""}, {"cart:discount_approval@table:Z", ""}}) {
    EXPECT_EQ(kv(k), v) << k;
  }
  EXPECT_EQ(kv("cart:context_tables"), R"(["A","B","Z"])");
  // A tracked list that cannot be read is taken as empty: only the main cart is left, and the next
  // tracking call writes a new list holding just its own table. A and B are no longer known after
  // that.
  ASSERT_TRUE(store->kv_put("cart:context_tables", "oops").ok());
  EXPECT_EQ(contexts(*store)->size(), 1u);
  ASSERT_TRUE(track(*store, "C").ok());
  EXPECT_EQ(kv("cart:context_tables"), R"(["C"])");
}

TEST_F(Cart, MetaNoteOwnerAndDiscounts) {
  // Meta that is not JSON reads as the default meta, so damaged text does not stop the cart from
  // opening.
  ASSERT_TRUE(store->kv_put("cart:meta", "not json").ok());
  EXPECT_EQ(*meta(*store, std::nullopt), CartMeta{});
  CartMeta m;
  m.name = "Table 4";
  m.draft_id = "";
  m.covers = 3;
  ASSERT_TRUE(set_meta(*store, std::nullopt, m).ok());
  // Every member is written, with null for those not set. The empty draft id is kept as an empty
  // string, so it reads back equal to what was saved.
  EXPECT_EQ(kv("cart:meta"), R"({"name":"Table 4","draft_id":"","booking_id":null,"table_label":null,)"
                             R"("guest_name":null,"started_at":null,"covers":3,"customer_id":null})");
  EXPECT_EQ(*meta(*store, std::nullopt), m);
  // An empty draft id does not count as holding a draft, although the meta above still stores it.
  EXPECT_FALSE(draft_in_hand(*store, std::nullopt));

  // Trimming follows Unicode white space, so the no-break space at the end goes too. A note that
  // is nothing but spaces reads back as no note.
  ASSERT_TRUE(set_note(*store, std::nullopt, "  hello\u00a0 ").ok());
  EXPECT_EQ(kv("cart:note"), "hello");
  ASSERT_TRUE(set_note(*store, std::nullopt, "   ").ok());
  EXPECT_FALSE(*note(*store, std::nullopt));

  // Empty text, an object without a user id and an empty user id all mean that no owner is
  // recorded. The read itself still succeeds, which is why the result can be dereferenced.
  for (const char* v : {"", "{}", R"({"user_id":""})"}) {
    ASSERT_TRUE(store->kv_put("cart:owner", v).ok());
    EXPECT_FALSE(*owner(*store, std::nullopt)) << v;
  }
  ASSERT_TRUE(store->kv_put("cart:owner", R"({"user_id":"u"})").ok());
  // A user id alone is enough for an owner; the name falls back to an empty string.
  EXPECT_EQ((*owner(*store, std::nullopt))->name, "");

  // The exact text null stands for no discount, as does empty text. The match is case-sensitive
  // and nothing is trimmed, so NULL and a single space are returned as ids.
  struct Disc {
    const char* stored;
    std::optional<std::string> want;
  } ids[] = {{"null", std::nullopt}, {"NULL", "NULL"}, {" ", " "}, {"", std::nullopt}};
  for (const auto& d : ids) {
    ASSERT_TRUE(store->kv_put("cart:discount", d.stored).ok());
    EXPECT_EQ(*discount_id(*store, std::nullopt), d.want) << d.stored;
  }
  // A stored record may also be an array that gives the members by position; here the third place
  // is the percentage.
  ASSERT_TRUE(store->kv_put("cart:discount_manual", R"(["percent",null,1500])").ok());
  EXPECT_EQ((*manual_discount(*store, std::nullopt))->percent_bps, 1500);
  // An amount of 1.5 is not a whole number, so the entire record is put aside and reads as no
  // manual discount, not as one with a rounded amount.
  ASSERT_TRUE(store->kv_put("cart:discount_manual", R"({"kind":"x","amount_minor":1.5})").ok());
  EXPECT_FALSE(*manual_discount(*store, std::nullopt));
  ASSERT_TRUE(store->kv_put("cart:discount_approval", "{").ok());
  EXPECT_FALSE(*discount_approval(*store, std::nullopt));
}

// Follows three lines of one item through the removal of their staff marks. Their signatures start
// out as A|staff:m1, A|staff:m2 and A, and become equal once the marks are gone.
TEST_F(Cart, StripStaffMarksMergesLinesAndKitchenNotesFollowSignatures) {
  StoredLine tea = line_of(R"({"item_id":"A","name":"Tea","unit_price_minor":100,"qty":1})");
  StoredLine m1 = tea;
  m1.staff_drink = StoredStaffMark{"m1", "", std::nullopt, 100};
  StoredLine m2 = tea;
  m2.staff_drink = StoredStaffMark{"m2", "", std::nullopt, 100};
  StoredLine plain = tea;
  plain.qty = 3;
  ASSERT_TRUE(save(*store, "T", {m1, m2, plain}).ok());
  ASSERT_TRUE(store->kv_put("cart:kitchen_notes@table:T", R"({"A":"no sugar","A|staff:m1":"hot"})").ok());
  auto before = lines(*store, "T");
  ASSERT_TRUE(before.ok());
  // Notes are looked up by the full signature. The second line's signature has no entry, and it
  // does not fall back to the note stored for the plain item.
  EXPECT_EQ((*before)[0].kitchen_note, std::optional<std::string>("hot"));
  EXPECT_FALSE((*before)[1].kitchen_note);

  auto dropped = strip_staff_marks(*store, "T");
  ASSERT_TRUE(dropped.ok());
  // Only the two marked lines are reported, by item name and with the table as the reason, so the
  // caller can tell the user what changed.
  EXPECT_EQ(dropped->size(), 2u);
  EXPECT_EQ((*dropped)[0], (std::pair<std::string, StaffMarkDrop>{"Tea", StaffMarkDrop::Table}));
  auto after = load(*store, "T");
  ASSERT_EQ(after->size(), 1u);
  // The three lines now share the signature A and merge into one, with quantity 1 + 1 + 3 = 5. The
  // note shown changes to the one stored under A, since the marked line's key no longer matches.
  EXPECT_EQ((*after)[0].qty, 5);
  EXPECT_EQ((*lines(*store, "T"))[0].kitchen_note, std::optional<std::string>("no sugar"));
  // A second call finds no marks and reports nothing, so repeating it gives no duplicate notices.
  EXPECT_TRUE(strip_staff_marks(*store, "T")->empty());

  CartMeta m;
  m.draft_id = "D1";
  ASSERT_TRUE(set_meta(*store, "T", m).ok());
  ASSERT_TRUE(set_meta(*store, "U", m).ok());  // no lines: not walked
  // The main cart is among the contexts too but has neither lines nor a draft, so the result is
  // the one draft of T.
  EXPECT_EQ(drafts_in_hand(*store, *contexts(*store)), std::vector<std::string>{"D1"});
}

TEST_F(Cart, DealApplications) {
  EXPECT_TRUE(deals::load_apps(*store, std::nullopt).empty());
  // Zero times and negative discounts are accepted as stored, for the application and for its
  // lines. The members are given out of order and with one unknown name, to show what the reader
  // does with both.
  const char* one = R"([{"name":"Lunch","id":"a1","deal_id":"d","times":0,"discount":-300,"colour":"red",
                         "lines":[{"units":1,"key":"k","discount":-300}]}])";
  ASSERT_TRUE(store->kv_put("cart:deals@table:T1", one).ok());
  // Written back, the members are in name order and the unknown one is gone. The main cart has its
  // own key, so it still shows no applications.
  EXPECT_EQ(json::write(deals::apps_json(*store, "T1")),
            R"([{"deal_id":"d","discount":-300,"id":"a1","lines":[{"discount":-300,"key":"k","units":1}],)"
            R"("name":"Lunch","times":0}])");
  EXPECT_TRUE(deals::load_apps(*store, std::nullopt).empty());
  // Each of these reads as no applications instead of an error: text that is empty or not JSON, an
  // object in place of the list, and entries with a missing count, a fractional discount or a null
  // name.
  for (const char* bad : {"", "not json", "{}", R"([{"id":"a","deal_id":"d","name":"n","discount":1,"lines":[]}])",
                          R"([{"id":"a","deal_id":"d","name":"n","times":1,"discount":12.5,"lines":[]}])",
                          R"([{"id":"a","deal_id":"d","name":null,"times":1,"discount":1,"lines":[]}])"}) {
    ASSERT_TRUE(store->kv_put("cart:deals", bad).ok());
    EXPECT_EQ(json::write(deals::apps_json(*store, std::nullopt)), "[]") << bad;
  }
}

}  // namespace
}  // namespace palvo::cart

#include "palvo/cart/menu.h"

namespace palvo::menu {
namespace {

// Separates a damaged list from damaged entries. An absent key is an empty list, a stored value
// that is not a list is an error, and inside a list the unreadable entries are left out one by
// one.
TEST(Menu, CachedPaymentMethodsPassOverUnreadableEntries) {
  auto st = *store::Store::open("");
  EXPECT_TRUE(cached_payment_methods(*st)->empty());
  ASSERT_TRUE(st->kv_put("catalog:payment_methods", "{}").ok());
  EXPECT_FALSE(cached_payment_methods(*st).ok());
  const char* u1 = "00000000-0000-4000-8000-000000000001";
  const char* u2 = "00000000-0000-4000-8000-000000000002";
  // Seven entries, of which the first and the last can be read. Those between have no name, an id
  // that is not a UUID, a text for is_cash, a null icon and a repeated name. Several share the
  // second id, so a refused entry must not keep a later good one with the same id out.
  const std::string text = std::string("[") + R"({"id":")" + u1 + R"(","name":"cash","is_cash":true,"label_translations":null},)" +
                           R"({"id":")" + u2 + R"("},)" + R"({"id":"nope","name":"x"},)" + R"({"id":")" + u2 +
                           R"(","name":"x","is_cash":"yes"},)" + R"({"id":")" + u2 + R"(","name":"x","icon":null},)" +
                           R"({"id":")" + u2 + R"(","name":"card","name":"again"},)" + R"({"id":")" + u2 +
                           R"(","name":"card","extra":1}])";
  ASSERT_TRUE(st->kv_put("catalog:payment_methods", text).ok());
  auto ms = cached_payment_methods(*st);
  ASSERT_TRUE(ms.ok());
  ASSERT_EQ(ms->size(), 2u);
  EXPECT_TRUE((*ms)[0].is_cash);
  // A null here means no translations, although a null icon makes its entry unreadable.
  EXPECT_FALSE((*ms)[0].label_translations);
  EXPECT_EQ((*ms)[1].name, "card");
  // Members left out take defaults that keep the method usable: active, and with an empty icon.
  EXPECT_TRUE((*ms)[1].is_active);
  EXPECT_EQ((*ms)[1].icon, "");
}

// Follows the sources of a label in their order: the cached method's translation for the language,
// its own name, the application's wording, and last a label made from the method text itself.
TEST(Menu, PaymentMethodLabels) {
  CachedPaymentMethod visa;
  visa.name = "Visa";
  visa.label_translations = json::parse(R"({"ar":"فيزا"})").value();
  CachedPaymentMethod plain;
  plain.name = "Wallet";
  // Returns the key itself when it has no wording, as an untranslated lookup would. The label code
  // must notice that, or "payment.bank_transfer" would be shown to the user.
  auto tr = [](std::string_view key) { return key == "payment.cash" ? std::string("Cash") : std::string(key); };
  const std::vector<CachedPaymentMethod> ms{visa, plain};
  // The text is trimmed and matched without regard to ASCII case, and the regional language ar_EG
  // finds the entry for ar. In the next check fr has no entry, so the cached name is used.
  EXPECT_EQ(method_label(ms, " visa ", "ar_EG", tr), "فيزا");
  EXPECT_EQ(method_label(ms, "VISA", "fr", tr), "Visa");
  EXPECT_EQ(method_label(ms, "wallet", "en", tr), "Wallet");
  EXPECT_EQ(method_label(ms, "cash", "en", tr), "Cash");
  // With no cached method and no wording, underscores and hyphens become spaces and the first
  // character is put in upper case.
  EXPECT_EQ(method_label(ms, "bank_transfer", "en", tr), "Bank transfer");
  EXPECT_EQ(method_label(ms, "store-credit", "en", tr), "Store credit");
  EXPECT_EQ(method_label(ms, "   ", "en", tr), "");
  // A label made from the method's own text upper-cases its first character
  // by Unicode's rules, which may give more than one character.
  EXPECT_EQ(method_label(ms, "élan_pay", "en", tr), "Élan pay");
  EXPECT_EQ(method_label(ms, "ßpay", "en", tr), "SSpay");
  EXPECT_EQ(method_label(ms, "ωmega", "en", tr), "Ωmega");
  EXPECT_EQ(method_label(ms, "بنك_مصر", "ar", tr), "بنك مصر");
  // Only ASCII letters fold when matching: a small accented letter does not
  // find a cached method named with its capital.
  CachedPaymentMethod accented;
  accented.name = "Élan";
  accented.label_translations = json::parse(R"({"en":"Élan card"})").value();
  // The small accented letter finds no cached method, so this label is made from the text. The
  // next check has the same accented capital as the cached name and differs only in ASCII letters,
  // so it matches and gives the translation.
  EXPECT_EQ(method_label({accented}, "élan", "en", tr), "Élan");
  EXPECT_EQ(method_label({accented}, "ÉLAN", "en", tr), "Élan card");
}

TEST(Menu, RecipesAreIgnoredAndEveryOtherPartMerges) {
  // The JSON helper used by the cart tests is brought into another namespace, so this test has a
  // local one of the same name. It expects valid JSON, since it takes the value without checking.
  auto J = [](std::string_view t) { return json::parse(t).value(); };
  json::Value groups = J(R"([{"recipe":1,"options":[{"id":"a","recipe":[1]},{"id":"b","recipe":{}},5]}])");
  // Recipes are removed from the options only. A member with that name on the group itself stays,
  // and an option that is not an object, such as 5, passes through.
  EXPECT_EQ(json::write(same_groups::without_recipes(groups)), R"([{"recipe":1,"options":[{"id":"a"},{"id":"b"},5]}])");

  json::Value cached = J(R"({"id":"i","price":1000,"modifier_groups":[{"options":[{"id":"a","price":5,"recipe":[1]}]}]})");
  // Only recipes differ in the groups: the cache keeps its groups but takes the new price.
  json::Value same = J(R"({"id":"i","price":1200,"modifier_groups":[{"options":[{"id":"a","price":5,"recipe":[2]}]}],"name":"N"})");
  // The result still has recipe 1 from the cache, not the incoming 2, while the price changes to
  // 1200 and the new name is added at the end.
  EXPECT_EQ(json::write(merge_item(cached, same)),
            R"({"id":"i","price":1200,"modifier_groups":[{"options":[{"id":"a","price":5,"recipe":[1]}]}],"name":"N"})");
  // Here an option's price differs, so the incoming groups replace the cached ones whole and the
  // cached recipe goes with them. The item's id and price are not in the update and keep their
  // cached values.
  json::Value changed = J(R"({"modifier_groups":[{"options":[{"id":"a","price":7}]}]})");
  EXPECT_EQ(json::write(merge_item(cached, changed)),
            R"({"id":"i","price":1000,"modifier_groups":[{"options":[{"id":"a","price":7}]}]})");
}

}  // namespace
}  // namespace palvo::menu

#include "palvo/cart/checkout.h"

namespace palvo::checkout {
namespace {

// An order request that still names its till shift_id and carries a device id and order number of
// its own, so that the tests can show which of these are replaced.
constexpr const char* kRequest =
    R"({"branch_id":"00000000-0000-4000-8000-0000000000b1","shift_id":"00000000-0000-4000-8000-0000000000c1",)"
    R"("items":[],"payment_method":"cash","device_id":"00000000-0000-4000-8000-0000000000d9","order_number":5})";

TEST(Checkout, EnvelopeWithAndWithoutStamp) {
  auto bare = ledger::local::CheckoutCommand::read(std::string(R"({"request":)") + kRequest + "}");
  ASSERT_TRUE(bare.ok()) << bare.error().debug_string();
  const std::string own = "00000000-0000-4000-8000-0000000000aa";
  // Without a stamp the device's own id replaces the request's, both on the envelope and inside
  // the request, and the device code is null. The order number 5 stays. The till arrives as
  // shift_id and leaves as till_id.
  EXPECT_EQ(json::write(order_envelope(*bare, "T1", own)),
            R"({"device_code":null,"device_id":")" + own +
                R"(","op":"create_order","request":{"branch_id":"00000000-0000-4000-8000-0000000000b1",)"
                R"("device_id":")" + own +
                R"(","items":[],"order_number":5,"payment_method":"cash",)"
                R"("till_id":"00000000-0000-4000-8000-0000000000c1"},"teller_id":"T1"})");
  // The stamp brings its own order number, code and verification. Its unknown member x does not
  // stop the read.
  auto stamped = ledger::local::CheckoutCommand::read(
      std::string(R"({"request":)") + kRequest +
      R"(,"device":{"device_id":"dev","device_code":"A1F","order_number":12,"verification":"v","x":1},)"
      R"("started_by":"00000000-0000-4000-8000-0000000000e1","approval":"ok"})");
  ASSERT_TRUE(stamped.ok()) << stamped.error().debug_string();
  json::Value env = order_envelope(*stamped, "T1", own);
  EXPECT_EQ(json::write(*env.find("approval")), R"("ok")");
  EXPECT_EQ(json::write(*env.find("device_code")), R"("A1F")");
  // The stamp's order number 12 replaces the request's 5, and the verification and the starting
  // user move into the request. The approval and the device code stay outside it on the envelope.
  const json::Value& req = *env.find("request");
  EXPECT_EQ(json::write(*req.find("order_number")), "12");
  EXPECT_EQ(req.find("verification")->text(), "v");
  EXPECT_EQ(req.find("started_by")->text(), "00000000-0000-4000-8000-0000000000e1");

  // A command needs a request that its record can read; one that is absent, null or an empty
  // object is refused.
  for (const char* bad : {R"({"device":null})", R"({"request":null})",
                          R"({"request":{},"device":{"device_id":"d","device_code":"c","order_number":1}})"}) {
    EXPECT_FALSE(ledger::local::CheckoutCommand::read(bad).ok()) << bad;
  }
  // A stamp must be complete: leaving out the verification fails the whole command instead of
  // falling back to the form without a stamp. An order number of 12.0 is refused as well, because
  // it is not written as a whole number.
  auto no_verification = ledger::local::CheckoutCommand::read(
      std::string(R"({"request":)") + kRequest + R"(,"device":{"device_id":"d","device_code":"c","order_number":1}})");
  ASSERT_FALSE(no_verification.ok());
  EXPECT_NE(no_verification.error().debug_string().find("verification"), std::string::npos);
  EXPECT_FALSE(ledger::local::CheckoutCommand::read(std::string(R"({"request":)") + kRequest +
                                                   R"(,"device":{"device_id":"d","device_code":"c","order_number":12.0,"verification":"v"}})")
                   .ok());
}

// Covers two stored values that must stay steady: the highest order number seen for a till, and
// the device's short code.
TEST(Checkout, OrderBaseOnlyRisesAndDeviceCodeStays) {
  auto st = *store::Store::open("");
  auto base = [&](const char* till) {
    auto v = st->kv_get(std::string("order_base:") + till);
    return v && *v ? **v : std::string("<absent>");
  };
  // The stored number is replaced only by a greater one, so 41 stays for 41 and 7. Text that is
  // not a plain number, including " 41" with its leading space, counts as nothing stored, so 1 is
  // written over it. With nothing stored, 0 and below write nothing, yet -2 does replace a stored
  // -5.
  struct Case {
    const char* stored;
    int64_t number;
    const char* want;
  } cases[] = {{"41", 42, "42"}, {"41", 41, "41"}, {"41", 7, "41"}, {nullptr, 1, "1"}, {"abc", 1, "1"},
               {"+", 1, "1"},    {" 41", 1, "1"},  {nullptr, 0, "<absent>"}, {nullptr, -3, "<absent>"}, {"-5", -2, "-2"}};
  for (const auto& c : cases) {
    // The key is removed first, so that a case without stored text really starts from an absent
    // key and not from the result of the case before it.
    ASSERT_TRUE(st->kv_delete("order_base:T").ok());
    if (c.stored != nullptr) {
      ASSERT_TRUE(st->kv_put("order_base:T", c.stored).ok());
    }
    bump_order_base(*st, "T", c.number);
    EXPECT_EQ(base("T"), c.want) << (c.stored ? c.stored : "none") << " " << c.number;
  }
  // The base is kept for each till separately; raising T's leaves U without one.
  EXPECT_EQ(base("U"), "<absent>");

  // The first call makes a code of three hexadecimal digits in upper case and keeps it, since the
  // second call returns the same. A code already stored is returned as it is, whatever its length
  // or letters.
  const std::string code = device_code_or_default(*st);
  ASSERT_EQ(code.size(), 3u);
  EXPECT_EQ(code.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(device_code_or_default(*st), code);
  ASSERT_TRUE(st->kv_put("device_code", "LONGER-XYZ").ok());
  EXPECT_EQ(device_code_or_default(*st), "LONGER-XYZ");
}

}  // namespace
}  // namespace palvo::checkout

#include "palvo/cart/switch.h"

namespace palvo::cart {
namespace {

// Walks a user switch through its outcomes for table carts and for the main cart. The steps build
// on each other: the first call empties the tables, so the later ones deal with the main cart
// alone.
TEST_F(Cart, AuthorAndUserSwitch) {
  const Author nobody{};
  const Author mona{"u-mona", "Mona"};
  // With no owner recorded the author is the user passed in, even one with no id. An owner record
  // with an empty user id counts as none.
  EXPECT_EQ(cart_author(*store, std::nullopt, nobody), nobody);
  ASSERT_TRUE(store->kv_put("cart:owner", R"({"user_id":""})").ok());
  EXPECT_EQ(cart_author(*store, std::nullopt, mona), mona);

  StoredLine tea = line_of(R"({"item_id":"A","name":"Tea","unit_price_minor":100,"qty":1})");
  ASSERT_TRUE(save(*store, "T1", {tea}).ok());
  ASSERT_TRUE(save(*store, "T2", {tea}).ok());
  ASSERT_TRUE(save(*store, "T3", {}).ok());
  ASSERT_TRUE(set_note(*store, "T3", "keep").ok());
  std::vector<std::string> released;
  int holds = 0;
  // The hooks stand in for the floor: releasing a draft records which cart was meant and succeeds,
  // while holding the main cart counts the call and fails.
  FloorHooks floor;
  floor.release_draft_in = [&](Table t) {
    released.emplace_back(t ? *t : "main");
    return ok_status();
  };
  floor.hold_main_cart = [&](std::string, std::optional<std::string>, std::optional<std::string>) {
    ++holds;
    return Status(CoreError::internal("no table"));
  };
  std::mutex lock;
  park_queue_for_switch(*store, lock, mona, floor);
  // Only the table carts that have lines are released and emptied, in the order they were tracked.
  // T3 has no lines, so it is passed over and keeps its note.
  EXPECT_EQ(released, (std::vector<std::string>{"T1", "T2"}));
  EXPECT_TRUE(load(*store, "T1")->empty());
  EXPECT_EQ(*note(*store, "T3"), std::optional<std::string>("keep"));
  EXPECT_EQ(holds, 0);  // the main cart is empty

  // The main cart's hold fails: it keeps its lines and records who built them.
  ASSERT_TRUE(save(*store, std::nullopt, {tea}).ok());
  // Unreadable meta does not stop the switch: the hold is still tried, with an empty name and no
  // draft.
  ASSERT_TRUE(store->kv_put("cart:meta", "garbage").ok());
  std::string held_name = "?";
  floor.hold_main_cart = [&](std::string name, std::optional<std::string> draft, std::optional<std::string>) {
    ++holds;
    held_name = name;
    EXPECT_FALSE(draft);
    return Status(CoreError::internal("no table"));
  };
  park_queue_for_switch(*store, lock, mona, floor);
  EXPECT_EQ(holds, 1);
  EXPECT_EQ(held_name, "");
  // The fallback author is not used, which shows that the failed hold recorded the leaving user as
  // owner. Without that record the next user would be taken for the author of these lines.
  EXPECT_EQ(cart_author(*store, std::nullopt, Author{"u-next", "Next"}), mona);
  // An owner already recorded stays.
  ASSERT_TRUE(set_owner(*store, std::nullopt, CartOwner{"u-first", "First", std::nullopt}).ok());
  park_queue_for_switch(*store, lock, mona, floor);
  EXPECT_EQ((*owner(*store, std::nullopt))->user_id, "u-first");
}

// After sign-out a cart with lines must survive and one without must be reset. T1 and T2 stand for
// the two cases, and the main cart is empty as well.
TEST_F(Cart, SignOutResetsEmptyCartsAndReleasesTheirDrafts) {
  StoredLine tea = line_of(R"({"item_id":"A","name":"Tea","unit_price_minor":100,"qty":1})");
  ASSERT_TRUE(save(*store, "T1", {tea}).ok());
  ASSERT_TRUE(save(*store, "T2", {}).ok());
  ASSERT_TRUE(set_note(*store, "T2", "old").ok());
  ASSERT_TRUE(store->kv_put("cart:kitchen_notes@table:T2", R"({"A":"x"})").ok());
  ASSERT_TRUE(store->kv_put("cart:context", "legacy").ok());
  std::vector<std::string> released;
  FloorHooks floor;
  floor.release_draft_in = [&](Table t) {
    released.emplace_back(t ? *t : "main");
    return ok_status();
  };
  reset_after_sign_out(*store, floor);
  // The main cart comes first, then T2. T1 has a line, so its draft is not released and its line
  // is still there afterwards.
  EXPECT_EQ(released, (std::vector<std::string>{"main", "T2"}));
  EXPECT_EQ(load(*store, "T1")->size(), 1u);
  EXPECT_FALSE(*note(*store, "T2"));
  // Table kitchen notes go back to an empty object and the main cart's kitchen note to empty text,
  // whereas the cart:context key is deleted outright.
  EXPECT_EQ(kv("cart:kitchen_notes@table:T2"), "{}");
  EXPECT_EQ(kv("cart:kitchen_note"), "");
  EXPECT_EQ(kv("cart:context"), "<absent>");
}

}  // namespace
}  // namespace palvo::cart

#include "palvo/cart/held.h"

namespace palvo::held {
namespace {

// An order is given back only if it is resumed and claimed by this very device. The mirror holds
// one that qualifies and two that do not.
TEST(Held, ReleaseGivesBackOnlyOurResumedOrder) {
  auto st = *store::Store::open("");
  const char* mirror =
      R"([{"id":"h1","branch_id":"B","status":"resumed","claimed_by_device":"D","revision":3,"updated_at":"x",)"
      R"("cart":{"note":"n","lines":[]}},)"
      R"({"id":"h2","branch_id":"B","status":"resumed","claimed_by_device":"OTHER","revision":1},)"
      R"({"id":"h3","branch_id":"B","status":"held","claimed_by_device":null,"revision":1}])";
  ASSERT_TRUE(st->kv_put("held:mirror", mirror).ok());
  // An order claimed by another device, one that is merely held and one that does not exist all
  // give success and change nothing. The comparison is on the full text, so even a rewrite with
  // the same meaning would be noticed.
  for (const char* id : {"h2", "h3", "nope"}) ASSERT_TRUE(release_local(*st, id, "D", "T").ok());
  EXPECT_EQ(**st->kv_get("held:mirror"), mirror);
  cart::CartMeta m;
  m.draft_id = "h1";
  ASSERT_TRUE(cart::set_meta(*st, "T4", m).ok());
  // The order is found through the draft id in the table cart's meta, not passed in directly.
  release_draft_in(*st, "T4", "D", "2024-06-10T12:00:00+00:00");
  auto h1 = *get(*st, "h1");
  ASSERT_TRUE(h1);
  // Status goes back to held, the claim is cleared, the revision rises from 3 to 4 and the time is
  // the one passed in. The record is written in full, so members the mirror did not have appear as
  // null or empty text.
  EXPECT_EQ(json::write(*h1),
            // The parked cart is written back with its members in name order.
            R"({"id":"h1","branch_id":"B","table_id":null,"table_label":null,"name":"",)"
            R"("cart":{"lines":[],"note":"n"},"status":"held",)"
            R"("device_id":null,"claimed_by_device":null,"revision":4,"created_at":"",)"
            R"("updated_at":"2024-06-10T12:00:00+00:00"})");
  // With an unreadable mirror there is nothing to release: the call still succeeds and the list of
  // held orders reads as empty.
  ASSERT_TRUE(st->kv_put("held:mirror", "[{").ok());
  EXPECT_TRUE(release_local(*st, "h1", "D", "T").ok());
  EXPECT_TRUE(load_held(*st)->empty());
}

// Starts each test with one section and two tables: T, which has a booking hint, and U, which has
// an empty label and few members, so that defaults get used.
class Floor : public ::testing::Test {
 protected:
  void SetUp() override {
    st = *store::Store::open("");
    ASSERT_TRUE(save_floor(*st, R"([{"id":"s1","name":"Hall","ordering":1,"canvas_w":10,"canvas_h":5,"extra":1}])",
                           R"([{"id":"T","label":"Table 1","status":"free","branch_id":"B","next_booking":)"
                           R"({"booking_id":"bk","status":"confirmed","guest_name":"G","party_size":2,"starts_at":"a",)"
                           R"("ends_at":"b","held_from":"c"}},{"id":"U","label":"","status":"free"}])")
                    .ok());
  }
  // Gives one member of a table as JSON text, so a string comes back with its quotes. The key must
  // be one that stored rows carry, because the lookup result is dereferenced without a check.
  std::string table(const char* id, const char* key) {
    auto tables = load_tables(*st);
    if (!tables.ok()) return "<error>";
    for (const auto& t : *tables) {
      if (t.find("id")->text() == id) return json::write(*t.find(key));
    }
    return "<none>";
  }
  std::shared_ptr<store::Store> st;
};

TEST_F(Floor, MirrorsKeepTheirKnownKeys) {
  // The section is stored without its unknown member, and the others keep their order.
  EXPECT_EQ(**st->kv_get("floor:sections"), R"([{"id":"s1","name":"Hall","ordering":1,"canvas_w":10,"canvas_h":5}])");
  // A table with an empty label still has a label; only an unknown table gives none.
  EXPECT_EQ(table_label(*st, "U"), std::optional<std::string>(""));
  EXPECT_FALSE(table_label(*st, "nope"));
  // A table without a label is refused, and so is the save as a whole.
  EXPECT_FALSE(save_floor(*st, "[]", R"([{"id":"X"}])").ok());
  // A booking hint names its booking.
  EXPECT_FALSE(save_floor(*st, "[]", R"([{"id":"X","label":"x","next_booking":{}}])").ok());
  EXPECT_EQ(load_tables(*st)->size(), 2u);  // left as they were
  // A table is in use unless its row says otherwise.
  EXPECT_EQ(table("T", "is_active"), "true");
  ASSERT_TRUE(save_floor(*st, "[]", R"([{"id":"V","label":"v","is_active":false}])").ok());
  EXPECT_EQ(table("V", "is_active"), "false");
  // A record may stand by position, its later members left to their defaults.
  ASSERT_TRUE(save_floor(*st, R"([["s2","Garden"]])", R"([["W",null,"Window",4]])").ok());
  EXPECT_EQ(**st->kv_get("floor:sections"), R"([{"id":"s2","name":"Garden","ordering":0,"canvas_w":0,"canvas_h":0}])");
  EXPECT_EQ(table("W", "seats"), "4");
  EXPECT_FALSE(save_floor(*st, R"([["s3"]])", "[]").ok());              // its name is required
  EXPECT_FALSE(save_floor(*st, R"([["s3","n",1,2,3,4]])", "[]").ok());  // one member too many
  // Held orders can also stand by position, in the order id, branch, table, table label, name,
  // cart and status.
  ASSERT_TRUE(st->kv_put("held:mirror", R"([["h9","B",null,null,"",null,"held"]])").ok());
  ASSERT_TRUE(get(*st, "h9").ok() && *get(*st, "h9"));
  // An empty feed is a valid one and removes every table, unlike an unreadable feed, which leaves
  // the old ones in place.
  ASSERT_TRUE(save_floor(*st, "[]", "[]").ok());
  EXPECT_EQ(**st->kv_get("floor:tables"), "[]");
}

TEST_F(Floor, LayoutNumbersAreStoredAsFloats) {
  // The layout is floating point whatever form the feed gave it in, so the
  // stored text is the same for 4 and 4.0 (and a seat count stays whole).
  ASSERT_TRUE(
      save_floor(*st, "[]",
                 R"([{"id":"A","label":"a","seats":2,"pos_x":4,"pos_y":4.0,"width":-0,"height":1e2,"rotation":12.5}])")
          .ok());
  // The four forms 4, 4.0, -0 and 1e2 become 4.0, 4.0, -0.0 and 100.0, and the sign of zero is
  // kept. A change in how floats are printed would change this stored text.
  EXPECT_EQ(
      **st->kv_get("floor:tables"),
      R"([{"id":"A","section_id":null,"label":"a","seats":2,"shape":"","status":"","pos_x":4.0,"pos_y":4.0,)"
      R"("width":-0.0,"height":100.0,"rotation":12.5,"is_active":true,"next_booking":null,"seated_at":null,"party_size":null}])");
  // A number given as text is refused, and a seat count of 4.0 is refused because whole numbers
  // are strict in the other direction.
  EXPECT_FALSE(save_floor(*st, "[]", R"([{"id":"A","label":"a","pos_x":"4"}])").ok());
  EXPECT_FALSE(save_floor(*st, "[]", R"([{"id":"A","label":"a","seats":4.0}])").ok());
}

// Takes held orders through parking, parking again, authorship and their end. It is one long
// sequence on the same store, so each block starts from the table and orders the block above left.
TEST_F(Floor, ParkingCompletingAndDiscarding) {
  auto first = park_local(*st, "h1", "B", "Cart", json::Value("c"), "T", "D", "2024-06-10T10:00:00+00:00");
  ASSERT_TRUE(first.ok());
  EXPECT_FALSE(first->table_dropped);
  EXPECT_EQ(table("T", "status"), R"("seated")");
  // Parking the same order again raises its revision to 2, but the creation time and the table's
  // seated time stay at 10:00, so a guest's stay is measured from the first parking.
  auto again = park_local(*st, "h1", "B", "Cart", json::Value("c2"), "T", "D", "2024-06-10T11:00:00+00:00");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(json::write(*again->entry.find("revision")), "2");
  EXPECT_EQ(again->entry.find("created_at")->text(), "2024-06-10T10:00:00+00:00");
  EXPECT_EQ(table("T", "seated_at"), R"("2024-06-10T10:00:00+00:00")");
  // Another order on an occupied table parks without it.
  auto other = park_local(*st, "h2", "B", "", json::Value(), "T", "D", "2024-06-10T11:00:00+00:00");
  ASSERT_TRUE(other.ok());
  EXPECT_TRUE(other->table_dropped);
  EXPECT_TRUE(other->entry.find("table_id")->is_null());

  // The first author with an id wins, and a later call does not overwrite it. A name of nothing
  // but spaces is left out instead of stored empty.
  ASSERT_TRUE(set_author_if_missing(*st, "h1", "u1", "   ").ok());
  ASSERT_TRUE(set_author_if_missing(*st, "h1", "u2", "Other").ok());
  EXPECT_EQ((*get(*st, "h1"))->find("created_by")->text(), "u1");
  EXPECT_EQ((*get(*st, "h1"))->find("created_by_name"), nullptr);

  // Two waiting transfers, one for each held order, show that ending h1 touches only its own.
  auto waiting = json::parse(R"([{"id":"x","branch_id":"B","occupant_kind":"held_order","occupant_id":"h1",)"
                             R"("status":"waiting"},{"id":"y","branch_id":"B","occupant_kind":"held_order",)"
                             R"("occupant_id":"h2","status":"waiting"}])");
  ASSERT_TRUE(save_transfers(*st, waiting.value().items()).ok());
  // Completing the order leaves its table dirty and no longer seated, and cancels the transfer
  // that was waiting for it.
  ASSERT_TRUE(terminate_local(*st, "h1", "completed", std::nullopt, "2024-06-10T12:00:00+00:00").ok());
  EXPECT_EQ(table("T", "status"), R"("dirty")");
  EXPECT_EQ(table("T", "seated_at"), "null");
  auto loaded = load_transfers(*st);
  ASSERT_TRUE(loaded.ok());
  auto transfers = *loaded;
  EXPECT_EQ(transfers[0].find("status")->text(), "cancelled");
  EXPECT_EQ(transfers[1].find("status")->text(), "waiting");
  // Repeating the same end state succeeds, so a command may be applied twice. Changing from
  // completed to discarded is an error, and so is parking the finished order again.
  EXPECT_TRUE(terminate_local(*st, "h1", "completed", std::nullopt, "t").ok());
  auto discard = terminate_local(*st, "h1", "discarded", std::nullopt, "t");
  ASSERT_FALSE(discard.ok());
  EXPECT_NE(discard.error().to_string().find("held order is already completed"), std::string::npos);
  EXPECT_FALSE(park_local(*st, "h1", "B", "", json::Value(), std::nullopt, "D", "t").ok());

  // A booking marked as a no-show takes its hint off the table that was showing it.
  ASSERT_TRUE(set_booking_status_local(*st, "bk", "no_show").ok());
  EXPECT_EQ(table("T", "next_booking"), "null");
}

// Holds a cart on a table, then moves the same order to a second table, and looks at the cart, the
// mirror and the queued commands after each step.
TEST_F(Floor, HoldingACartOnATableQueuesOccupancyAndClearsTheCart) {
  Services svc;
  svc.session_branch_id = [] { return Result<std::string>(std::string("B")); };
  svc.device_id = [] { return std::string("D"); };
  svc.corrected_now_text = [] { return std::string("2024-06-10T10:00:00+00:00"); };
  svc.cart_author = [](cart::Table) { return cart::Author{"u1", "Mona"}; };
  int notices = 0;
  // Counts the dropped marks handed over, so the test can tell that the user would be told about
  // the one marked drink.
  svc.note_staff_drops = [&](const std::vector<std::pair<std::string, cart::StaffMarkDrop>>& d) {
    notices += static_cast<int>(d.size());
    return std::vector<std::string>{};
  };
  // An empty cart is refused before anything is parked or queued; the single held order and single
  // command counted further down rely on that.
  auto empty = hold_cart_on_table_locked(*st, svc, std::nullopt, "", std::nullopt, std::nullopt);
  ASSERT_FALSE(empty.ok());
  EXPECT_NE(empty.error().to_string().find("cart is empty"), std::string::npos);

  cart::StoredLine tea = *cart::StoredLine::read(
      json::parse(R"({"item_id":"A","name":"Tea","unit_price_minor":100,"qty":1,"staff_drink":{"id":"m","note":""}})").value());
  ASSERT_TRUE(cart::save(*st, std::nullopt, {tea}).ok());
  ASSERT_TRUE(cart::set_note(*st, std::nullopt, "window").ok());
  auto held = hold_cart_on_table_locked(*st, svc, std::nullopt, "Cart", "2024-06-10T09:00:00+00:00", "T");
  ASSERT_TRUE(held.ok()) << held.error().debug_string();
  EXPECT_FALSE(*held);
  EXPECT_EQ(notices, 1);
  EXPECT_TRUE(cart::load(*st, std::nullopt)->empty());
  auto list = *load_held(*st);
  ASSERT_EQ(list.size(), 1u);
  const json::Value& e = list[0];
  EXPECT_EQ(e.find("table_id")->text(), "T");
  // The creation time is the one passed in, 09:00, and not the device clock's 10:00. The author
  // comes from the service.
  EXPECT_EQ(e.find("created_at")->text(), "2024-06-10T09:00:00+00:00");
  EXPECT_EQ(e.find("created_by")->text(), "u1");
  EXPECT_EQ(e.find("cart")->find("note")->text(), "window");
  // Staff marks do not go along with the cart onto a table; the parked line has none, which is the
  // drop counted above.
  EXPECT_EQ(e.find("cart")->find("lines")->items()[0].find("staff_drink"), nullptr);
  auto queued = *st->pending();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].op_type, "hold_table");
  EXPECT_EQ(queued[0].payload, R"({"table_id":"T","request":{}})");
  // Finding the prefix at position 0 means the id starts with it. The rest of the id is not fixed
  // here.
  EXPECT_EQ(queued[0].id.rfind("table-hold:T:", 0), 0u);

  // Resumed by this device and held again elsewhere: the same order moves, release before hold.
  const std::string id = e.find("id")->text();
  // Works on a copy of the mirror: the found members are changed in place and the list is saved
  // back. The cart's draft id then ties the cart to this order, and without it the next hold would
  // have no link to the order already parked.
  auto resumed = list;
  resumed[0].find("status")->operator=(json::Value("resumed"));
  *resumed[0].find("claimed_by_device") = json::Value("D");
  ASSERT_TRUE(save_held(*st, resumed).ok());
  cart::CartMeta meta;
  meta.draft_id = id;
  ASSERT_TRUE(cart::set_meta(*st, std::nullopt, meta).ok());
  ASSERT_TRUE(cart::save(*st, std::nullopt, {tea}).ok());
  ASSERT_TRUE(hold_cart_on_table_locked(*st, svc, std::nullopt, "Cart", std::nullopt, "U").ok());
  EXPECT_EQ(load_held(*st)->size(), 1u);
  // The queue now holds the first table's hold, its release with bus set to false, and the second
  // table's hold. In that order the first table is freed before the second is taken.
  queued = *st->pending();
  ASSERT_EQ(queued.size(), 3u);
  EXPECT_EQ(queued[1].payload, R"({"table_id":"T","request":{"bus":false}})");
  EXPECT_EQ(queued[2].op_type, "hold_table");

  // The feed's floor update keeps what the pending commands did.
  ASSERT_TRUE(save_floor(*st, "[]", R"([{"id":"T","label":"1","status":"seated"},{"id":"U","label":"2","status":"free"}])").ok());
  reapply_pending_floor_ops(*st, svc);
  EXPECT_EQ(table("U", "status"), R"("seated")");
  EXPECT_EQ(table("T", "status"), R"("free")");  // held, then released: the last pending command decides
}

// The rule for which mirrored orders this device keeps. Finished ones stay whichever device they
// name. A resumed order is judged by the device that claimed it, not by the one that made it. A
// held one is kept if its device is this one or is empty.
TEST(HeldRepair, KeepRule) {
  auto J = [](std::string_view t) { return json::parse(t).value(); };
  EXPECT_TRUE(repair_keeps(J(R"({"status":"completed","device_id":"X"})"), "D"));
  EXPECT_FALSE(repair_keeps(J(R"({"status":"resumed","claimed_by_device":"X","device_id":"D"})"), "D"));
  EXPECT_TRUE(repair_keeps(J(R"({"status":"held","device_id":""})"), "D"));
  EXPECT_TRUE(repair_keeps(J(R"({"status":"held","device_id":"D"})"), "D"));
  EXPECT_FALSE(repair_keeps(J(R"({"status":"held","device_id":"X"})"), "D"));
}

}  // namespace
}  // namespace palvo::held

#include "palvo/cart/customers.h"

namespace palvo::customers {
namespace {

// Records what the customer code asks of its services: how often sending was woken, with which
// ids, and which reports were made. The lambdas capture the fixture, so they are valid only while
// the test object lives.
class Customers : public ::testing::Test {
 protected:
  void SetUp() override {
    st = *store::Store::open("");
    svc.corrected_now_text = [] { return std::string("2024-06-10T10:00:00+00:00"); };
    svc.now_text = [] { return std::string("2024-06-10T10:00:01+00:00"); };
    svc.send_in_background = [this](std::vector<std::string> ids) {
      ++wakes;
      sent_ids.insert(sent_ids.end(), ids.begin(), ids.end());
    };
    svc.report = [this](std::string_view tag, std::string_view) { reports.emplace_back(tag); };
  }
  std::string one(const std::string& sql) {
    return st->with_conn([&](store::Connection& c) {
      auto q = c.prepare_uncached(sql);
      auto r = q->step();
      if (!r || !*r) return std::string("<none>");
      return q->is_null(0) ? std::string("NULL") : q->as_text(0);
    });
  }
  // Queues a plain command under a given id. Tests use it to have rows with known sequence numbers
  // that an attachment may have to wait for.
  int64_t enqueue(const std::string& id) {
    return *st->with_conn([&](store::Connection& c) {
      store::NewOutboxOp o;
      o.id = id;
      o.op_type = "x";
      o.idempotency_key = id;
      o.payload = "{}";
      o.event_at = "t";
      return store::enqueue_on(c, o);
    });
  }
  std::shared_ptr<store::Store> st;
  Services svc;
  int wakes = 0;
  std::vector<std::string> sent_ids;
  std::vector<std::string> reports;
};

// Keeps apart three cases: nothing usable stored (absent, empty or not JSON), a stored decision
// for no customer (valid JSON without a text id), and a chosen customer. Mixing the first two
// would make "never chosen" look like "removed".
TEST(CustomerChoice, ReadsStoredValues) {
  EXPECT_EQ(kv_choice(std::nullopt), Choice(NothingStored{}));
  EXPECT_EQ(kv_choice(""), Choice(NothingStored{}));
  EXPECT_EQ(kv_choice("{x"), Choice(NothingStored{}));
  for (const char* t : {"null", "[]", R"({"customer_id":5})", R"({"customer_id":null})"}) {
    EXPECT_EQ(kv_choice(std::string(t)), Choice(NoCustomer{})) << t;
  }
  EXPECT_EQ(kv_choice(std::string(R"({"customer_id":"c1"})")), Choice(std::string("c1")));
}

// Takes one attachment row through the states of its queue entry, since what a new choice does
// depends on whether the row is dead, in flight or acknowledged.
TEST_F(Customers, QueueAttachWaitsRefreshesAndFollows) {
  enqueue("tk");            // seq 1
  enqueue("x1");
  enqueue("tk:settle");     // seq 3
  enqueue("customer:c1");   // seq 4
  auto live = queue_attach(*st, svc, "tk", "c1");
  ASSERT_TRUE(live.ok()) << live.error().debug_string();
  EXPECT_TRUE(*live);
  // The attachment waits for the latest of the rows it relates to: the order is 1, its settlement
  // 3 and the customer 4, so it depends on 4.
  EXPECT_EQ(one("SELECT depends_on_seq||'/'||payload||'/'||entity_type FROM outbox WHERE id='attach:tk'"),
            R"(4/{"customer_id":"c1","order_id":"tk"}/order_customer)");
  // Pending: refreshed in place; dead: revived.
  ASSERT_TRUE(st->with_conn([](store::Connection& c) {
    return c.exec("UPDATE outbox SET status='dead', attempts=3, last_error='boom' WHERE id='attach:tk'");
  }).ok());
  ASSERT_TRUE(queue_attach(*st, svc, "tk", std::nullopt).ok());
  EXPECT_EQ(one("SELECT COUNT(*) FROM outbox WHERE id LIKE 'attach:tk%'"), "1");
  // The dead row is pending again with its attempts back at 0 and its error cleared, and the
  // payload now carries the new choice. There is still one row, so the earlier choice is not sent
  // as well.
  EXPECT_EQ(one("SELECT status||'/'||attempts||'/'||IFNULL(last_error,'-')||'/'||payload FROM outbox WHERE id='attach:tk'"),
            R"(pending/0/-/{"customer_id":null,"order_id":"tk"})");
  EXPECT_EQ(one("SELECT v FROM kv WHERE k='order_customer:tk'"), R"({"customer_id":null})");
  // In flight: a follower waits for it.
  ASSERT_TRUE(st->with_conn([](store::Connection& c) {
    return c.exec("UPDATE outbox SET status='inflight' WHERE id='attach:tk'");
  }).ok());
  // Kept before the next call, so the follower's dependency can be compared with the row that is
  // being sent.
  const std::string inflight_seq = one("SELECT seq FROM outbox WHERE id='attach:tk'");
  ASSERT_TRUE(queue_attach(*st, svc, "tk", "c2").ok());
  // A row in flight may already have left with its old payload, so it is not changed. The
  // follower's id is the row's id, a colon and 36 more characters, the length of a UUID in text.
  EXPECT_EQ(one("SELECT COUNT(*) FROM outbox WHERE id LIKE 'attach:tk:%' AND length(id)=length('attach:tk:')+36 "
                "AND depends_on_seq=" + inflight_seq),
            "1");
  // Acknowledged: the old row goes and a fresh one takes the id.
  ASSERT_TRUE(st->with_conn([](store::Connection& c) {
    return c.exec("UPDATE outbox SET status='acked' WHERE id='attach:tk'");
  }).ok());
  ASSERT_TRUE(queue_attach(*st, svc, "tk", "c3").ok());
  EXPECT_EQ(one("SELECT status||'/'||json_extract(payload,'$.customer_id') FROM outbox WHERE id='attach:tk'"),
            "pending/c3");
  // One wake for each of the four calls, the one that only refreshed a row included.
  EXPECT_EQ(wakes, 4);
  // Each wake names the row it queued: the attachment, or its follower.
  ASSERT_EQ(sent_ids.size(), 4u);
  EXPECT_EQ(std::count(sent_ids.begin(), sent_ids.end(), "attach:tk"), 3);
  EXPECT_EQ(sent_ids[2].rfind("attach:tk:", 0), 0u);
}

// Follows the record of which customer a ticket was last sent with, and then the check made when
// the order is settled.
TEST_F(Customers, RekeyNoteSentAndSettleReconcile) {
  ASSERT_TRUE(st->kv_put("ticket_customer:local", R"({"customer_id":"c1","sent_seq":0})").ok());
  // When the ticket gets its server id, the record moves to the new key and the old key is
  // removed. Its sequence number goes from 0 to the 17 passed in.
  rekey_ticket_customer(*st, svc, "local", "server", 17);
  EXPECT_FALSE(*st->kv_get("ticket_customer:local"));
  EXPECT_EQ(**st->kv_get("ticket_customer:server"), R"({"customer_id":"c1","sent_seq":17})");

  // The payload names another customer than the one recorded, so 20 is not taken over. In the next
  // call the customer matches, and having no sequence number puts the record back to 0.
  note_ticket_customer_sent(*st, R"({"ticket_id":"server","customer_id":"c2"})", 20);
  EXPECT_EQ(**st->kv_get("ticket_customer:server"), R"({"customer_id":"c1","sent_seq":17})");
  note_ticket_customer_sent(*st, R"({"ticket_id":"server","customer_id":"c1"})", std::nullopt);
  EXPECT_EQ(**st->kv_get("ticket_customer:server"), R"({"customer_id":"c1","sent_seq":0})");
  // A ticket with no record does not get one; this call only updates.
  note_ticket_customer_sent(*st, R"({"ticket_id":"other","customer_id":"c1"})", 3);
  EXPECT_FALSE(*st->kv_get("ticket_customer:other"));

  ASSERT_TRUE(st->kv_put("order_customer:tk", R"({"customer_id":"c9"})").ok());
  // The reply agrees with the recorded customer, so nothing is queued. When the reply has no
  // customer, the recorded one is queued to be attached, so the local choice is the one that
  // stands.
  reconcile_settled_customer(*st, svc, "tk", json::parse(R"({"customer_id":"c9"})").value());
  EXPECT_EQ(one("SELECT COUNT(*) FROM outbox"), "0");
  reconcile_settled_customer(*st, svc, "tk", json::parse(R"({"customer_id":null})").value());
  EXPECT_EQ(one("SELECT json_extract(payload,'$.customer_id') FROM outbox WHERE id='attach:tk'"), "c9");
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace palvo::customers

#include "palvo/cart/staff_drink.h"

namespace palvo::staff_drink {
namespace {

constexpr const char* kDrink = "00000000-0000-4000-8000-00000000d001";

// Starts with one recorded staff drink, split into 300 covered and 200 extras, and an order
// command that contains it beside an ordinary item. The approval on the command is for another
// capability, which matters to the test of orders without prices.
class StaffDrinks : public ::testing::Test {
 protected:
  void SetUp() override {
    st = *store::Store::open("");
    svc.tr = [](std::string_view key) {
      return key == "staff_pool.dropped.table" ? std::string("{item} left the pool on a table")
                                              : std::string("{item} is not eligible");
    };
    svc.lan_device_id = [] { return std::string("dev-1"); };
    svc.push_diag = [this](std::string, std::string m) { diags.push_back(std::move(m)); };
    ASSERT_TRUE(st->with_conn([](store::Connection& c) {
                     return ledger::staff_drinks::upsert(
                         c,
                         json::parse(std::string(R"({"id":")") + kDrink +
                                     R"(","branch_id":"B","business_date":"2024-06-10","comp_minor":300,)"
                                     R"("extras_minor":200,"recorded_at":"2024-06-10T09:00:00+02:00",)"
                                     R"("overspent_on_replay":false})")
                             .value(),
                         "server");
                   }).ok());
    command.id = "order-cmd";
    command.op_type = "create_order";
    command.event_at = "2024-06-10T09:00:00Z";
    command.user_id = "teller";
    command.payload = std::string(R"({"request":{"branch_id":"00000000-0000-4000-8000-0000000000b1",)"
                                  R"("till_id":"00000000-0000-4000-8000-0000000000c1","payment_method":"cash",)"
                                  R"("items":[{"quantity":1,"staff_drink":{"note":"","id":")") +
                      kDrink +
                      R"("}},{"quantity":1,"menu_item_id":"00000000-0000-4000-8000-0000000000e1"}]},)"
                      R"("approval":{"capability":"orders.other"}})";
  }
  // Reads the drink's stored record. The dereferences expect both a successful query and an
  // existing row, which the set-up provides.
  json::Value row() {
    return **st->with_conn([](store::Connection& c) { return ledger::staff_drinks::raw(c, kDrink); });
  }
  std::shared_ptr<store::Store> st;
  Services svc;
  store::OutboxItem command;
  std::vector<std::string> diags;
};

// The service's price becomes the covered amount and the extras are what remains of the 500 that
// both made together: 100 leaves 400 and -100 leaves 600. At 600 the remainder would be negative,
// so the extras stop at 0.
TEST_F(StaffDrinks, PricedByTheServiceKeepsTheSum) {
  struct Case {
    int64_t priced;
    int64_t comp;
    int64_t extras;
  } cases[] = {{100, 100, 400},
               {600, 600, 0},
               {-100, -100, 600},
               // A price from the service far out of range saturates like every money sum.
               {INT64_MIN, INT64_MIN, INT64_MAX}};
  for (const auto& c : cases) {
    // Runs the set-up again for a new store, since the call before has already changed the drink's
    // two amounts and each case counts from 300 and 200.
    SetUp();
    staff_drinks_acked(*st, svc, command,
                       json::parse(std::string(R"({"id":"srv-order","items":[{"staff_drink_id":")") + kDrink +
                                   R"(","staff_comp_minor":)" + std::to_string(c.priced) + "}]}")
                           .value());
    EXPECT_EQ(row().find("comp_minor")->as_i64(), c.comp);
    EXPECT_EQ(row().find("extras_minor")->as_i64(), c.extras);
    EXPECT_EQ(row().find("order_id")->text(), "srv-order");
  }
  // Another line carries the price: this drink is priced at 0.
  SetUp();
  // The price on the first line shows that the service does price staff drinks, so the drink's own
  // line without a price counts as 0 and the full 500 becomes extras.
  staff_drinks_acked(*st, svc, command,
                     json::parse(std::string(R"({"id":"o","items":[{"staff_comp_minor":5},{"staff_drink_id":")") +
                                 kDrink + R"("}]})")
                         .value());
  EXPECT_EQ(row().find("comp_minor")->as_i64(), 0);
  EXPECT_EQ(row().find("extras_minor")->as_i64(), 500);
}

// When no line of the reply has a staff price, the drink is sent as a command of its own.
TEST_F(StaffDrinks, UnpricedOrdersQueueOneCommandPerDrink) {
  // A reply with an empty item list leaves no mark under the command's id.
  staff_drinks_acked(*st, svc, command, json::parse(R"({"items":[]})").value());
  EXPECT_FALSE(*st->kv_get("staff_old_server:order-cmd"));
  staff_drinks_acked(*st, svc, command, json::parse(R"({"id":"srv-order","items":[{"x":1}]})").value());
  auto queued = st->pending();
  ASSERT_TRUE(queued.ok());
  ASSERT_EQ(queued->size(), 1u);
  const auto& op = (*queued)[0];
  // The id comes from the drink, so the same drink queued twice would have the same id. The event
  // time is the drink's own, with its offset, and not that of the order command.
  EXPECT_EQ(op.id, std::string("staff_drink:") + kDrink);
  EXPECT_EQ(op.event_at, "2024-06-10T09:00:00+02:00");
  EXPECT_EQ(op.device_id, std::optional<std::string>("dev-1"));
  auto payload = json::parse(op.payload).value();
  // The order's approval is for another capability, so the command goes without one. The covered
  // amount is left out of the request, while the order is named by the id the service gave it.
  EXPECT_TRUE(payload.find("approval")->is_null());
  EXPECT_EQ(payload.find("request")->find("comp_minor"), nullptr);
  EXPECT_EQ(payload.find("request")->find("order_id")->text(), "srv-order");
  EXPECT_EQ(**st->kv_get("staff_old_server:srv-order"), "1");
  EXPECT_EQ(diags.size(), 1u);
}

TEST_F(StaffDrinks, UnpricedOrdersCarryOnlyAnApprovalOfTheirRight) {
  const std::string replay = R"({"amount_minor":null,"approver_id":"00000000-0000-4000-8000-0000000000a1",)"
                             R"("capability":"orders.staff_drink.record","id":"00000000-0000-4000-8000-0000000000a2",)"
                             R"("percent_bps":null,"value_minor":null})";
  struct Case {
    std::string approval;
    bool carried;
  } cases[] = {
      {replay, true},
      // An approval of this right goes as it was queued, whatever else it holds.
      {R"({"capability":"orders.staff_drink.record","id":"00000000-0000-4000-8000-0000000000a2"})", true},
      // Another right, a right that is no text, not an object at all: sent without one.
      {R"({"approver_id":"00000000-0000-4000-8000-0000000000a1","capability":"orders.void",)"
       R"("id":"00000000-0000-4000-8000-0000000000a2"})",
       false},
      {R"({"capability":["orders.staff_drink.record"]})", false},
      {R"("orders.staff_drink.record")", false},
  };
  for (const auto& c : cases) {
    // A new store for each approval; otherwise the command queued by the case before would still
    // be pending and the count of one would not hold.
    SetUp();
    command.payload = std::string(R"({"request":{"branch_id":"00000000-0000-4000-8000-0000000000b1",)"
                                  R"("till_id":"00000000-0000-4000-8000-0000000000c1","payment_method":"cash",)"
                                  R"("items":[{"quantity":1,"staff_drink":{"note":"","id":")") +
                      kDrink + R"("}}]},"approval":)" + c.approval + "}";
    staff_drinks_acked(*st, svc, command, json::parse(R"({"id":"srv-order","items":[{"x":1}]})").value());
    auto queued = st->pending();
    ASSERT_TRUE(queued.ok());
    ASSERT_EQ(queued->size(), 1u) << c.approval;
    const json::Value approval = *json::parse((*queued)[0].payload).value().find("approval");
    // Compares written text on both sides, so an approval that is carried must arrive with the
    // same members in the same order.
    EXPECT_EQ(json::write(approval), c.carried ? json::write(json::parse(c.approval).value()) : "null") << c.approval;
  }
}

// Adds 1500 ms to the request's time: 23:59:59.5 becomes 00:00:01 on the next day, and the +02:00
// offset is kept instead of changing to UTC. A null approval is left out of the envelope.
TEST(StaffDrinkEnvelope, RebasesTheRequestTimeInItsOffset) {
  auto env = replay_envelope(R"({"request":{"recorded_at":"2024-06-10T23:59:59.5+02:00"},"approval":null})", "t",
                             1500);
  ASSERT_TRUE(env.body);
  EXPECT_EQ(json::write(*env.body), R"({"op":"record_staff_drink","request":{"recorded_at":"2024-06-11T00:00:01+02:00"},)"
                                    R"("teller_id":"t"})");
  // A time that cannot be read is sent on unchanged rather than failing the command, and an
  // approval that is present goes along.
  auto waste_env = waste::replay_envelope(R"({"request":{"occurred_at":"bad"},"approval":{"a":1}})", "t", 5);
  ASSERT_TRUE(waste_env.body);
  EXPECT_EQ(json::write(*waste_env.body), R"({"approval":{"a":1},"op":"record_waste","request":{"occurred_at":"bad"},)"
                                          R"("teller_id":"t"})");
  // Text without a request gives an error message, and text that is not JSON gives no body, so the
  // caller must check for a body before sending.
  EXPECT_EQ(replay_envelope("{}", "t", 0).error, "no request");
  EXPECT_FALSE(replay_envelope("{", "t", 0).body);
}

// Each call returns the messages it made, while the store collects them all for later display.
TEST(StaffDrinkNotices, AppendToTheStoredList) {
  auto st = *store::Store::open("");
  Services svc;
  svc.tr = [](std::string_view) { return std::string("{item} dropped"); };
  // With nothing dropped the key is not even created.
  EXPECT_TRUE(note_staff_drops(*st, svc, {}).empty());
  EXPECT_FALSE(*st->kv_get("cart:staff_notices"));
  // A stored value that is not a list is replaced by a new list, so the notice is not lost because
  // of it.
  ASSERT_TRUE(st->kv_put("cart:staff_notices", "{}").ok());
  EXPECT_EQ(note_staff_drops(*st, svc, {{"Tea", cart::StaffMarkDrop::Table}}), std::vector<std::string>{"Tea dropped"});
  note_staff_drops(*st, svc, {{"Coffee", cart::StaffMarkDrop::NotEligible}});
  EXPECT_EQ(**st->kv_get("cart:staff_notices"), R"(["Tea dropped","Coffee dropped"])");
  EXPECT_EQ(new_mark_id().size(), 36u);
}

}  // namespace
}  // namespace palvo::staff_drink

#include "palvo/cart/till_review.h"

namespace palvo::till_review {
namespace {

// Maps a refused command to the capability an approver needs. For most commands the name alone
// decides; an order is looked into, and without a discount, or when its text cannot be read, it
// asks for none.
TEST(TillReview, CapabilityOfARefusedCommand) {
  struct Case {
    const char* op;
    const char* payload;
    std::optional<std::string> cap;
  } cases[] = {
      {"void_ticket_line", "{}", "orders.void"},
      {"Void_Order", "{}", std::nullopt},
      {"refund_order", "", "refunds.create"},
      {"record_waste", "", "inventory.waste.record"},
      {"spot_report_view", "", "till.cash_spot_check"},
      {"record_staff_drink", "", "orders.staff_drink.record"},
      {"create_order", "not json", std::nullopt},
      {"create_order", R"({"request":{"items":[]}})", std::nullopt},
      {"hold_table", "{}", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(capability_for_op(c.op, c.payload), c.cap) << c.op << " " << c.payload;
  // A discount asks for its capability, whether the order is nested or the payload itself.
  auto nested = capability_for_op("create_order", R"({"request":{"discount_amount":5000000000,"discount_kind":"manual_amount"}})");
  auto flat = capability_for_op("settle_open_ticket", R"({"discount_amount":5000000000,"discount_kind":"manual_amount"})");
  // Makes sure there is a capability at all, since two empty results would also be equal.
  ASSERT_TRUE(nested);
  EXPECT_EQ(nested, flat);
}

}  // namespace
}  // namespace palvo::till_review

#include "palvo/cart/kelmo.h"

namespace palvo::kelmo {
namespace {

// An anchor comes from a stamp together with the clock readings taken when it was seen, or else
// from the three device values passed in.
TEST(Kelmo, AnchorFromTheStampOrTheDeviceClocks) {
  const std::string hex(64, 'a');
  // The spaces around the stamp are ignored when it is read, but the anchor keeps the text exactly
  // as it came, as the last check shows in the store.
  const StampSeen good{" v1.1718000000000." + hex + " ", 50, 1717999999000};
  EXPECT_EQ(build_anchor(good, 1, 2, 3), (Anchor{1718000000000, 50, 1717999999000, good.stamp}));
  // A stamp with another version, a time that is not a number, 63 digits instead of 64 or a time
  // one above the int64_t maximum is put aside as a whole. The clock readings 5 and 6 seen with it
  // are dropped too, so the anchor does not mix the two sources.
  for (const std::string& bad : {"v2.1." + hex, "v1.x." + hex, "v1.1." + hex.substr(1), "v1.9223372036854775808." + hex}) {
    EXPECT_EQ(build_anchor(StampSeen{bad, 5, 6}, 1, 2, 3), (Anchor{1, 2, 3, std::nullopt})) << bad;
  }
  EXPECT_EQ(build_anchor(std::nullopt, 1, 2, 3).to_json_text(), R"({"server_ms":1,"boot_ms":2,"wall_ms":3,"sig":null})");
  auto st = *store::Store::open("");
  store_anchor(*st, build_anchor(good, 1, 2, 3));
  EXPECT_NE((**st->kv_get("kelmo:anchor")).find(R"("sig":" v1.)"), std::string::npos);
}

}  // namespace
}  // namespace palvo::kelmo

#include "palvo/cart/floor_commands.h"

namespace palvo::floor_commands {
namespace {

// Commands are read from an object or from an array by position. Unknown members of an object are
// ignored, but extra array places, repeated members and text after the end are refused.
TEST(FloorCommands, ReadEveryShape) {
  struct Case {
    const char* op;
    const char* payload;
    // For a command with no id of its own, such as a swap, the id reads as empty text and the read
    // still succeeds.
    const char* id;         // nullptr: the read fails
    const char* request;    // written request, or "-" for none
  } cases[] = {
      {"hold_table", R"({"table_id":"T","request":{},"x":1})", "T", "{}"},
      {"release_table", R"(["T",{"bus":true}])", "T", R"({"bus":true})"},
      {"clear_table", R"({"table_id":"T","request":null})", "T", "null"},
      {"clear_table", R"({"table_id":"T"})", nullptr, ""},
      {"clear_table", R"({"table_id":"T","table_id":"U","request":1})", nullptr, ""},
      {"swap_tables", R"({"request":[1,2]})", "", "[1,2]"},
      {"cancel_table_transfer", R"({"transfer_id":"X","request":"r"})", "X", R"("r")"},
      {"bump_kitchen", R"({"item_id":""})", "", "-"},
      {"bump_kitchen", R"(["i","extra"])", nullptr, ""},
      {"no_show_booking", R"({"booking_id":5})", nullptr, ""},
      {"seat_booking", R"({"booking_id":"b","request":{}} x)", nullptr, ""},
      {"order", "{}", nullptr, ""},
  };
  for (const auto& c : cases) {
    auto r = read(c.op, c.payload);
    if (c.id == nullptr) {
      EXPECT_FALSE(r.ok()) << c.op << " " << c.payload;
      continue;
    }
    ASSERT_TRUE(r.ok()) << c.op << " " << c.payload << " " << r.error().debug_string();
    EXPECT_EQ(r->id, c.id);
    // Keeps a request of null, which is allowed, apart from a command that has no request at all;
    // the first is written as null and the second as a dash.
    EXPECT_EQ(r->request ? json::write(*r->request) : std::string("-"), c.request);
  }
  // The table id comes before the request, while the request's own members are put in name order.
  EXPECT_EQ(write_table_state("T", json::parse(R"({"z":1,"bus":false})").value()),
            R"({"table_id":"T","request":{"bus":false,"z":1}})");
}

}  // namespace
}  // namespace palvo::floor_commands

#include "palvo/cart/order_commands.h"

namespace palvo::order_commands {
namespace {

// Reads order commands and then passes the nested request through the record for its kind, so a
// command with a sound outer shape still fails if its request does not fit.
TEST(OrderCommands, ReadEveryShape) {
  auto v = read("void_order", R"({"order_id":"K","request":{"reason":"x"},"approval":{"id":"a"},"extra":1})");
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(v->ids.at("order_id"), "K");
  EXPECT_EQ(json::write(*v->approval), R"({"id":"a"})");
  // An empty reason is accepted for voiding an order and a null approval reads as none. Leaving
  // the reason out is refused, as one of the rows below shows.
  EXPECT_FALSE(read("void_order", R"({"order_id":"K","request":{"reason":""},"approval":null})")->approval);
  // The refund and the settlement read through the till's earlier key, then
  // by their own records: what the record does not hold does not travel on.
  auto refund = read("refund_order", R"({"request":{"shift_id":"00000000-0000-4000-8000-0000000000f2","amount":5,)"
                                     R"("method":"cash","order_id":"00000000-0000-4000-8000-0000000000f1",)"
                                     R"("reason":"other","cashier":"Ann"}})");
  ASSERT_TRUE(refund.ok()) << refund.error().debug_string();
  EXPECT_EQ(json::write(refund->request),
            R"({"amount":5,"method":"cash","order_id":"00000000-0000-4000-8000-0000000000f1","reason":"other",)"
            R"("till_id":"00000000-0000-4000-8000-0000000000f2"})");
  // By position the ticket comes first, then the round, then the request.
  auto round = read("ticket_add_round", R"(["t","r",{"items":[]}])");
  ASSERT_TRUE(round.ok());
  EXPECT_EQ(round->ids.at("round_id"), "r");
  auto settle = read("settle_open_ticket",
                     R"(["t",{"shift_id":"00000000-0000-4000-8000-0000000000f2","payment_method":"card"}])");
  ASSERT_TRUE(settle.ok()) << settle.error().debug_string();
  EXPECT_FALSE(settle->approval);
  EXPECT_EQ(settle->request.find("till_id")->text(), "00000000-0000-4000-8000-0000000000f2");
  // The first rows fail on the outer shape: an id left out, repeated or not text, a null request,
  // one place too many, text after the end, or a command of another family. Those after the
  // comment fail inside the request: a reason outside the accepted ones, a fractional quantity, a
  // till that is not a UUID or a payment method that is not text.
  struct Bad {
    const char* op;
    const char* payload;
  } bad[] = {{"void_ticket_line", R"({"ticket_id":"t","request":{}})"},
             {"void_ticket", R"({"ticket_id":"t","ticket_id":"u","request":{}})"},
             {"open_ticket", R"({"ticket_id":"t","request":null})"},
             {"open_ticket", R"({"ticket_id":1,"request":{}})"},
             {"open_ticket", R"(["t",{},1])"},
             {"void_order", R"({"order_id":"K","request":{"reason":""}} x)"},
             {"hold_table", "{}"},
             // Nested requests that their records refuse.
             {"void_order", R"({"order_id":"K","request":{}})"},
             {"void_ticket", R"({"ticket_id":"t","request":{"reason":"bored"}})"},
             {"ticket_add_round", R"(["t","r",{"items":[{"quantity":1.5}]}])"},
             {"refund_order", R"({"request":{"shift_id":"T","amount":5,"method":"cash",)"
                              R"("order_id":"00000000-0000-4000-8000-0000000000f1","reason":"other"}})"},
             {"settle_open_ticket", R"(["t",{"till_id":"00000000-0000-4000-8000-0000000000f2","payment_method":7}])"}};
  for (const auto& b : bad) EXPECT_FALSE(read(b.op, b.payload).ok()) << b.op << " " << b.payload;
}

}  // namespace
}  // namespace palvo::order_commands

#include "palvo/cart/till_kelmo.h"

namespace palvo::till_kelmo {
namespace {

// A pay-out has already happened in cash, so when the service refuses the advance tag on it, the
// movement is kept and only the tag is taken off.
TEST(TillKelmo, RefusedAdvanceTagIsDroppedAndNoted) {
  auto st = *store::Store::open("");
  auto seq = st->with_conn([](store::Connection& c) {
    store::NewOutboxOp o;
    o.id = "cm";
    o.op_type = "cash_movement";
    o.idempotency_key = "cm";
    o.payload = R"({"till_id":"T","request":{"amount":-500,"kind":"pay_out","expense_advance_to":"e1"}})";
    o.event_at = "t";
    return store::enqueue_on(c, o);
  });
  ASSERT_TRUE(seq.ok());
  // The cached list of people supplies the name for the notice; the queued command itself knows
  // only the employee's id.
  ASSERT_TRUE(st->kv_put("till_kelmo.branch_people", R"([{"user_id":"e1","name":"Samir"}])").ok());
  auto item = (*st->pending())[0];
  Services svc;
  svc.tr = [](std::string_view key) -> std::string {
    if (key == "till.advance_tag_inactive") return "{name} isn't an active employee";
    if (key == "till.advance_tag_refused") return "Pay-out recorded; the advance tag was refused ({reason}).";
    return std::string(key);
  };
  std::vector<std::string> diags;
  svc.push_diag = [&](std::string, std::string m) { diags.push_back(std::move(m)); };

  // A general server error says nothing about the tag, so the command is left alone and can be
  // tried again as it is.
  EXPECT_FALSE(drop_refused_advance_tag(*st, svc, item, CoreError::server(500, "X", "boom")));
  auto out = drop_refused_advance_tag(*st, svc, item, CoreError::forbidden("EMPLOYEE_INACTIVE", ""));
  ASSERT_TRUE(out);
  // Only the tag is gone; the amount, the kind and their order are as queued. The stored row is
  // changed along with the returned copy, so the next attempt sends the new payload.
  EXPECT_EQ(out->payload, R"({"till_id":"T","request":{"amount":-500,"kind":"pay_out"}})");
  EXPECT_EQ((*st->pending())[0].payload, out->payload);
  // The reason is worded first, with the name filled in, and then placed into the notice.
  EXPECT_EQ(**st->kv_get("till_kelmo.pay_out_notices"),
            R"(["Pay-out recorded; the advance tag was refused (Samir isn't an active employee)."])");
  EXPECT_EQ(diags, std::vector<std::string>{"pay-out kept without its expense-advance tag: till.advance_tag_inactive"});
  // Without a tag there is nothing to drop.
  EXPECT_FALSE(drop_refused_advance_tag(*st, svc, *out, CoreError::server(404, "", "Employee not found")));
}

}  // namespace
}  // namespace palvo::till_kelmo

#include <date/tz.h>

#include "palvo/cart/kelmo_words.h"

namespace palvo::kelmo {
namespace {

TEST(KelmoWords, SmallPieces) {
  // A code is made of capitals, digits and underscores, so a sentence sent in its place is
  // recognised and can be shown as text.
  EXPECT_TRUE(is_code("OUTSIDE_FENCE"));
  EXPECT_TRUE(is_code("E2"));
  for (const char* t : {"", "Outside fence", "lower_case"}) EXPECT_FALSE(is_code(t)) << t;
  // The kind of error before the colon is cut off; a message with no colon is kept whole.
  EXPECT_EQ(plain_sentence("Conflict: Shift closed"), "Shift closed");
  EXPECT_EQ(plain_sentence("Conflict"), "Conflict");
  // Amounts are in hundredths, so 125000 is 1,250.00. The minus goes before the currency, and an
  // amount below one unit keeps its leading zero.
  EXPECT_EQ(egp(125000, false), "EGP 1,250.00");
  EXPECT_EQ(egp(-5, false), "-EGP 0.05");
  EXPECT_EQ(egp(123456789, true), "1,234,567.89 \xD8\xAC.\xD9\x85");
  // The lowest int64_t has no positive counterpart, so simply negating it would overflow. The
  // check is limited to the sign and currency.
  EXPECT_EQ(egp(INT64_MIN, false).substr(0, 5), "-EGP ");
  // The text is filled in one pass: the {a} brought in by the value of b is not filled again, and
  // a placeholder with no value stays visible.
  EXPECT_EQ(fill("{a}{b}{a}{c}", {{"a", "1"}, {"b", "{a}"}}), "1{a}1{c}");
  // The key depends on both method and path. The query string is ignored, a longer path such as
  // stop has its own key, and a combination that is not known gets the general one.
  EXPECT_EQ(reason_required_key("POST", "/staff/adjustments?x=1"), "staff.err_reason_required_add");
  EXPECT_EQ(reason_required_key("POST", "/staff/adjustments/9/stop"), "staff.err_reason_required_stop");
  EXPECT_EQ(reason_required_key("GET", "/staff/attendance/punch"), "staff.err_reason_required");
  EXPECT_EQ(reason_required_key("PATCH", "/staff/expense-advances/4"), "staff.err_reason_required_expense");
  EXPECT_EQ(word("en", "staff.decided_", "rejected"), "declined");
  EXPECT_EQ(word("en", "staff.decided_", "pending"), "pending");
  EXPECT_EQ(general_wording(json::parse(R"(["a",1])").value(), true), "a\xD8\x8C 1");
}

TEST(KelmoWords, PunchAndMoneySentences) {
  EXPECT_EQ(money_words("en", "ADVANCE_OVER_CAP", R"({"vars":{"more_piastres":125000}})"),
            "That's over the advance cap: at most EGP 1,250.00 more. Only the owner can approve it.");
  EXPECT_NE(money_words("ar_EG", "ADVANCE_OVER_CAP", R"({"vars":{"more_piastres":125000}})").find("1,250.00"),
            std::string::npos);
  // Without the figure for the remaining amount a sentence that needs none is used, so no empty
  // placeholder is shown.
  EXPECT_EQ(money_words("en", "ADVANCE_OVER_CAP", R"({"error":"x"})"),
            "Over the advance cap: only the owner can approve it.");
  // When the body has neither figures nor an error text, it is returned as it came.
  EXPECT_EQ(money_words("en", "SALARY_MISSING", R"({"other":1})"), R"({"other":1})");
  // Distances are shown as whole metres, and 120.5 is rounded up to 121.
  EXPECT_EQ(punch_words("en", "OUTSIDE_FENCE", R"({"vars":{"distance_m":120.5,"radius_m":50}})", nullptr),
            "You're 121 m from the branch. Clock in within 50 m.");
  const date::time_zone* cairo = nullptr;
  // The lookup throws when the machine has no time zone data. The zone then stays null and the
  // test goes on with the wording in UTC.
  try {
    cairo = date::locate_zone("Africa/Cairo");
  } catch (...) {
  }
  const std::string early = punch_words(
      "en", "CHECKIN_TOO_EARLY",
      R"({"vars":{"shift":"Morning","opens_at":"2024-01-10T07:00:00Z","minutes":30}})", cairo);
  // Cairo is two hours ahead of UTC in January, so 07:00 becomes 09:00; without the zone the time
  // is shown as it was sent.
  EXPECT_NE(early.find(cairo != nullptr ? "09:00 AM" : "07:00 AM"), std::string::npos) << early;
  EXPECT_EQ(punch_words("en", "NO_SUCH_CODE", R"({"error":"Conflict: nope"})", nullptr), "Conflict: nope");
  EXPECT_EQ(punch_words("en", "NO_SUCH_CODE", "not json", nullptr), "not json");
}

}  // namespace
}  // namespace palvo::kelmo

#include "palvo/cart/staff_errors.h"

namespace palvo::kelmo {
namespace {

// Checks which wording and code a staff screen gets, first from an error alone and then from an
// error together with the reply that caused it.
TEST(StaffErrors, GeneralCodesAndDetailedRefusals) {
  auto owner = staff_error("en", CoreError::server(403, "OWNER_ONLY", "raw"));
  EXPECT_EQ(owner.detail(), "Only the owner can do this.");
  EXPECT_EQ(owner.code(), "OWNER_ONLY");
  // A 429 is put under one common code whatever the service called it, except for the PIN lock,
  // which keeps its own.
  auto limited = staff_error("en", CoreError::server(429, "SLOW_DOWN", "x"));
  EXPECT_EQ(limited.code(), "RATE_LIMITED");
  EXPECT_EQ(staff_error("en", CoreError::server(429, "PIN_THROTTLED", "x")).code(), "PIN_THROTTLED");
  EXPECT_EQ(staff_error("en", CoreError::unauthenticated("TOKEN_EXPIRED")).detail(),
            "Your session ended. Sign in again with your code.");
  EXPECT_EQ(staff_error("en", CoreError::forbidden("OWN_DECISION", "x")).resource(), "OWN_DECISION");
  EXPECT_TRUE(staff_error("en", CoreError::offline("down")).is_offline());

  // The error given is only a passing one, but the reply carries a known code, so the result
  // becomes a server error with the reply's status. The stored word rejected is shown as declined.
  auto decided = staff_refusal("en", CoreError::transient("x"),
                               std::make_pair(uint16_t{409}, std::string(R"({"code":"ALREADY_DECIDED","vars":{"status":"rejected"}})")));
  ASSERT_TRUE(decided.is_server());
  EXPECT_EQ(decided.status(), 409);
  EXPECT_EQ(decided.detail(), "Someone already decided this: it was declined. The list is up to date now.");
  auto old = staff_refusal("en", CoreError::transient("x"),
                           std::make_pair(uint16_t{400}, std::string(R"({"code":"PUNCH_TOO_OLD","vars":{"max_days":7}})")));
  EXPECT_EQ(old.detail(), "That punch is more than 7 days old. Ask your manager to add it.");
  // The day is sent as text and read as a number, so "00" is day 0, which is Sunday.
  auto off_day = staff_refusal("en", CoreError::transient("x"),
                               std::make_pair(uint16_t{400}, std::string(R"({"code":"SHIFT_DAY_TIMES_OFF_DAY","vars":{"day_of_week":"00"}})")));
  EXPECT_EQ(off_day.detail(), "Sun has its own times but isn't one of this shift's days.");
  // A placeholder without its figure: the service's own sentence, cleaned.
  auto bare = staff_refusal("en", CoreError::transient("x"),
                            std::make_pair(uint16_t{400}, std::string(R"({"code":"PUNCH_TOO_OLD","error":"Bad request: too old"})")));
  EXPECT_EQ(bare.detail(), "too old");
  // Not a detailed code: the general path.
  EXPECT_EQ(staff_refusal("en", CoreError::server(403, "OWNER_ONLY", "raw"),
                          std::make_pair(uint16_t{403}, std::string(R"({"code":"OWNER_ONLY"})")))
                .detail(),
            "Only the owner can do this.");
  // With no reply to look at the error keeps its kind, so being offline is still recognised.
  EXPECT_TRUE(staff_refusal("en", CoreError::offline("x"), std::nullopt).is_offline());
}

}  // namespace
}  // namespace palvo::kelmo

namespace palvo::kelmo {
namespace {

// Finds a person's time zone from the cached tables, with a fixed zone to fall back on when those
// tables do not exist yet.
TEST(KelmoZone, PersonsBranchesInTheirOrder) {
  auto st = *store::Store::open("");
  auto name = [](const date::time_zone* z) { return z != nullptr ? std::string(z->name()) : std::string("null"); };
  EXPECT_EQ(name(tz_for(*st, "e1")), "Africa/Cairo");  // no cached tables yet
  ASSERT_TRUE(st->with_conn([](store::Connection& c) {
    return c.exec(
        "CREATE TABLE IF NOT EXISTS kelmo_branches(data TEXT); CREATE TABLE IF NOT EXISTS kelmo_people(data TEXT);"
        R"(INSERT INTO kelmo_branches(data) VALUES('{"id":"A","timezone":"Europe/Paris"}'),('{"id":"B"}'),)"
        R"(('{"id":"C","timezone":"Asia/Riyadh"}'),('not json');)"
        R"(INSERT INTO kelmo_people(data) VALUES('{"employee_id":"e1","branch_ids":["B","C","A"]}'),)"
        R"(('{"employee_id":"e2","branch_ids":[5]}');)");
  }).ok());
  // The person's branches are tried in the order listed on the person: B has no zone, so C
  // decides, although A comes first in the branch table.
  EXPECT_EQ(name(tz_for(*st, "e1")), "Asia/Riyadh");
  // This person lists no usable branch id, so the zone comes from the first cached branch that has
  // one.
  EXPECT_EQ(name(tz_for(*st, "e2")), "Europe/Paris");
  auto rows = st->with_conn([](store::Connection& c) { return read_table(c, "kelmo_branches"); });
  ASSERT_TRUE(rows.ok());
  // Four rows are stored and the one that is not JSON is left out, instead of failing the whole
  // read.
  EXPECT_EQ(rows->size(), 3u);
  // A table name cannot be passed to SQLite as a bound value and has to be part of the statement,
  // so a name with further SQL behind it is refused.
  EXPECT_FALSE(st->with_conn([](store::Connection& c) { return read_table(c, "kelmo_branches; DROP TABLE kv"); }).ok());
}

}  // namespace
}  // namespace palvo::kelmo
