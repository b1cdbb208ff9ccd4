// The sales helpers: typed money read exactly, safe export names, order
// references and the arithmetic of an order's lines.

#include "orders/order_lines.h"
#include "orders/orders_models.h"
#include "palvo/app/bridge/bridge.h"
#include "palvo/app/bridge/adapters.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/sales/error_text.h"
#include "palvo/app/sales/floor_rect.h"
#include "palvo/app/sales/phone.h"
#include "palvo/app/sell/sell_money.h"
#include "palvo/app/services/words.h"
#include "palvo/json.h"
#include "palvo/testing/app/kept_files.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/testing/wait.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <stdexcept>

namespace palvo::app::sell {
namespace {

// Each row goes through parse_amount, which answers with one of three things: an amount in
// piastres, a refusal carrying a words key, or std::monostate when nothing was typed. The amount
// is a whole count of piastres, so "19.99" has to come back as 1999 exactly, with no tolerance in
// the comparison.
TEST(SellMoney, TypedAmountsReadExactly) {
  struct Case {
    const char* typed;
    // Whether a minus is allowed, not whether the amount is negative. "-20" reads as -2000 with
    // true and is refused as sell.money.negative with false.
    bool negative;
    // Set for an amount. When this and refusal are both empty, the row expects std::monostate, as
    // the empty text does.
    std::optional<int64_t> piastres;
    const char* refusal;
  };
  // A comma counts as grouping when three digits follow it: "1,250" is 125000 piastres, while
  // "150,5" is refused. The limit is checked after rounding: "99999999.995" rounds up to
  // 10000000000 and passes, "100000000.005" rounds to 10000000001 and is too large. Rounding
  // happens once, from the digits typed: "12.3449" gives 1234, where rounding first to 12.345
  // would give 1235. The U+2212 minus literal is split before "20" because a hex escape would
  // otherwise swallow the digits after it.
  const std::vector<Case> cases = {
      {"150", false, 15000, nullptr},
      {"19.99", false, 1999, nullptr},
      {"0.1", false, 10, nullptr},
      {"1,250.75", false, 125075, nullptr},
      {"150,5", false, std::nullopt, "sell.money.notANumber"},  // 150.5 or 1505? refused
      {"1,250", false, 125000, nullptr},                          // thousands grouped
      {" 12 ", false, 1200, nullptr},
      {".5", false, 50, nullptr},
      {"\xD9\xA1\xD9\xA5\xD9\xA0\xD9\xAB\xD9\xA5", false, 15050, nullptr},  // ١٥٠٫٥
      {"\xDB\xB2\xDB\xB0", false, 2000, nullptr},                           // ۲۰
      {"-20", true, -2000, nullptr},
      {"\xE2\x88\x92"
       "20",
       true, -2000, nullptr},
      {"", false, std::nullopt, nullptr},
      {"-20", false, std::nullopt, "sell.money.negative"},
      // A third decimal rounds to the piastre, halves away from zero.
      {"1.005", false, 101, nullptr},
      {"12.345", false, 1235, nullptr},
      {"12.3449", false, 1234, nullptr},
      {"-12.345", true, -1235, nullptr},
      {"0.004", false, 0, nullptr},
      {"99999999.995", false, 10000000000, nullptr},
      {"100000000.005", false, std::nullopt, "sell.money.tooLarge"},
      {"-100000000.004", true, -10000000000, nullptr},
      {"12a", false, std::nullopt, "sell.money.notANumber"},
      {"1.2.3", false, std::nullopt, "sell.money.notANumber"},
      {".", false, std::nullopt, "sell.money.notANumber"},
      {"100000000", false, 10000000000, nullptr},
      {"100000000.01", false, std::nullopt, "sell.money.tooLarge"},
      {"92233720368547758.08", false, std::nullopt, "sell.money.tooLarge"},
      {"999999999999999999999", false, std::nullopt, "sell.money.tooLarge"},
  };
  for (const auto& c : cases) {
    // The rows share one loop body, so the typed text is put into the failure message to tell
    // which row broke.
    SCOPED_TRACE(c.typed);
    const auto read = parse_amount(c.typed, c.negative);
    if (c.piastres) {
      // The assert comes before std::get, which throws on the wrong alternative. A failure here
      // ends the test, so the rows after it are not run.
      ASSERT_TRUE(std::holds_alternative<int64_t>(read));
      EXPECT_EQ(std::get<int64_t>(read), *c.piastres);
    } else if (c.refusal) {
      ASSERT_TRUE(std::holds_alternative<AmountRefusal>(read));
      EXPECT_EQ(std::get<AmountRefusal>(read).key, c.refusal);
    } else {
      EXPECT_TRUE(std::holds_alternative<std::monostate>(read));
    }
  }
}

// The second argument is the fallback, used when cleaning leaves nothing: " .. " loses its spaces
// and dots and becomes "Palvo-Orders". Characters that are dropped leave no gap, so a tab between
// two words joins them, while an ordinary space inside a name stays, as in the Arabic one.
TEST(SellMoney, ExportNamesLoseSeparatorsAndControls) {
  EXPECT_EQ(safe_file_name("../../etc/passwd", "x"), "etcpasswd");
  EXPECT_EQ(safe_file_name("Orders\tJune\r\n", "x"), "OrdersJune");
  EXPECT_EQ(safe_file_name("C:\\Temp\\a|b", "x"), "CTempab");
  EXPECT_EQ(safe_file_name(" .. ", "Palvo-Orders"), "Palvo-Orders");
  EXPECT_EQ(safe_file_name("طلبات يونيو", "x"), "طلبات يونيو");
}

// Builds an order line of quantity 1, so the unit price and the line total are the same number.
// The id doubles as the item's name, which lets a test tell lines apart by id. For a part of a
// combo, combo is the id of the combo's own line. A test that later changes the quantity keeps the
// total given here.
api::OrderItemFull line(const std::string& id, int64_t total, std::optional<std::string> kind = std::nullopt,
                        std::optional<std::string> combo = std::nullopt) {
  // The braces zero the plain fields, so a test sets just what it is about and the rest does not
  // hold leftover values.
  api::OrderItemFull l{};
  l.id = id;
  l.item_name = id;
  l.quantity = 1;
  l.unit_price = total;
  l.line_total = total;
  l.line_kind = std::move(kind);
  l.combo_line_id = std::move(combo);
  return l;
}

// The phone forms over the native rule: every way of typing one number gives
// one canonical form; a mobile prefix with the wrong length has none and is
// kept as typed.
TEST(SellPhone, CanonicalInputAndShownForms) {
  // The bridge is shared by the whole process and several tests here need it. Each one checks
  // before starting it, so the tests can run alone or in whatever order without a second init.
  if (!DashboardBridge::is_initialized()) DashboardBridge::init();
  struct Case {
    // Absent and empty are separate rows, since the functions take an optional. Both must give no
    // canonical form and an empty text in the two others.
    std::optional<std::string> typed;
    std::optional<std::string> canonical;
    // input is the text put back into an edit field, shown is the text for reading. They differ
    // for an Egyptian mobile, 01012345678 against +20 101 234 5678, and are the same for a foreign
    // number.
    std::string input, shown;
  };
  // The canonical form is digits with the country code and no plus. "0223456789" loses its leading
  // 0 and gains 20, giving 20223456789; "00201012345678" loses its 00. A number from abroad has no
  // local form, so its input form keeps the plus and drops the spaces. Where there is no canonical
  // form, both other columns repeat what was typed.
  const std::vector<Case> cases = {
      {"01012345678", "201012345678", "01012345678", "+20 101 234 5678"},
      {"00201012345678", "201012345678", "01012345678", "+20 101 234 5678"},
      {"+20 101 234 5678", "201012345678", "01012345678", "+20 101 234 5678"},
      {"\xD9\xA0\xD9\xA1\xD9\xA0\xD9\xA1\xD9\xA2\xD9\xA3\xD9\xA4\xD9\xA5\xD9\xA6\xD9\xA7\xD9\xA8", "201012345678",
       "01012345678", "+20 101 234 5678"},                                       // Arabic-Indic digits
      {"1012345678", "201012345678", "01012345678", "+20 101 234 5678"},         // ten digits from the 1
      {"0223456789", "20223456789", "0223456789", "+20223456789"},               // a Cairo landline: no groups
      {"+44 20 7946 0958", "442079460958", "+442079460958", "+442079460958"},    // abroad
      {"010123456789", std::nullopt, "010123456789", "010123456789"},            // a mobile prefix, one digit long
      {"00", std::nullopt, "00", "00"},
      {"call me", std::nullopt, "call me", "call me"},
      {std::string(33, '1'), std::nullopt, std::string(33, '1'), std::string(33, '1')},
      {"", std::nullopt, "", ""},
      {std::nullopt, std::nullopt, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.value_or("(none)"));
    EXPECT_EQ(canonical_phone(c.typed), c.canonical);
    // Validity has to agree with the canonical form: a number is valid exactly when it has one.
    // is_valid_phone is given a plain text here, so an absent number is tested as the empty one.
    EXPECT_EQ(is_valid_phone(c.typed.value_or("")), c.canonical.has_value());
    EXPECT_EQ(format_phone_input(c.typed), c.input);
    EXPECT_EQ(format_phone_display(c.typed), c.shown);
  }
}

// Words from a small table: a key it lacks is absent.
struct TableWords final : Words {
  std::map<std::string, std::string> table;
  // Placeholders are filled in the fallback as well as in a text from the table. One without a
  // value stays as written, which is why some rows below expect "Open at {{device}}".
  std::string text(const std::string& key, const std::string& fallback, const Json& args) const override {
    const auto it = table.find(key);
    return fill_placeholders(it == table.end() ? fallback : it->second, args);
  }
  // Looks at the key alone, so a key with an empty text still counts as present.
  bool exists(const std::string& key) const override { return table.count(key) != 0; }
  std::string language() const override { return "en"; }
};

// The first rule that matches wins: a known code, then the status, then the
// service's own words without their kind prefix.
TEST(SellErrorText, CodeThenStatusThenTheServicesWords) {
  TableWords w;
  // The table holds words for a single service code, TILL_ALREADY_OPEN. WHATEVER, BAD and NOPE
  // therefore count as unknown codes and fall through to the status or the message. An expected
  // text that is not in this table comes from the failure itself.
  w.table = {{"errors.unknown", "Unknown"},           {"errors.networkError", "Offline"},
             {"errors.tooManyRequests", "Slow down"}, {"errors.unauthorized", "Not yours"},
             {"errors.sessionExpired", "Sign in"},    {"errors.notFound", "Gone"},
             {"errors.conflict", "Clash"},            {"errors.validation", "Check"},
             {"errors.server", "Server"},             {"errors.codes.TILL_ALREADY_OPEN", "Open at {{device}}"}};
  // Makes a failure as an exception_ptr without throwing it. A null details leaves the optional
  // empty; otherwise it must be valid JSON, because value() is taken straight from the parse.
  const auto api = [](int status, std::optional<std::string> code, std::string message, const char* details = nullptr) {
    return std::make_exception_ptr(ApiException(status, std::move(code), std::move(message),
                                                details ? std::optional<Json>(json::parse(details).value()) : std::nullopt));
  };
  struct Row {
    const char* name;
    // May be null, which stands for no failure and still has to read as "Unknown".
    std::exception_ptr error;
    const char* want;
  };
  // Status 0 is a lost connection, yet a known code comes before it. 429 and 403 take the status's
  // words even when the service sent some, while a 409 prefers the message: "Conflict: Table T4 is
  // taken" gives "Table T4 is taken", and with nothing after the prefix the status's "Clash".
  // "Storage:" is not a kind prefix, so that message stays whole. Database and decoder wording is
  // replaced by the status's words, or by "Unknown" where the status has none, as with 418.
  const std::vector<Row> rows = {
      {"export too large", std::make_exception_ptr(ExportTooLargeError(60000)),
       "That is about 60,000 rows, and a spreadsheet built in the browser tops out around 50,000. Narrow the dates or "
       "the branch and try again."},
      {"not a service failure", std::make_exception_ptr(std::runtime_error("boom")), "Unknown"},
      {"no failure at all", nullptr, "Unknown"},
      {"known code with vars", api(409, "TILL_ALREADY_OPEN", "Conflict: x", R"({"vars":{"device":"T2"}})"), "Open at T2"},
      {"known code, vars not a map", api(409, "TILL_ALREADY_OPEN", "x", R"({"vars":[1]})"), "Open at {{device}}"},
      {"code first even offline", api(0, "TILL_ALREADY_OPEN", "x"), "Open at {{device}}"},
      {"429 without a code", api(429, std::nullopt, "Too many"), "Slow down"},
      {"403 without a code", api(403, std::nullopt, "Forbidden: no"), "Not yours"},
      {"offline", api(0, std::nullopt, "socket closed"), "Offline"},
      {"unknown code, conflict detail", api(409, "WHATEVER", "Conflict: Table T4 is taken"), "Table T4 is taken"},
      {"conflict prefix only", api(409, "WHATEVER", "Conflict: "), "Clash"},
      {"only the first prefix goes", api(404, std::nullopt, "Not found: Not found: x"), "Not found: x"},
      {"bare HTTP status 418", api(418, std::nullopt, "HTTP 418"), "HTTP 418"},
      {"bare HTTP status 404", api(404, std::nullopt, "HTTP 404"), "Gone"},
      {"empty message 401", api(401, std::nullopt, ""), "Sign in"},
      {"empty message 422", api(422, std::nullopt, ""), "Check"},
      {"empty message 400", api(400, "BAD", ""), "Check"},
      {"empty message 403 with a code", api(403, "NOPE", ""), "Not yours"},
      {"HTTP 503", api(503, std::nullopt, "HTTP 503"), "Server"},
      {"service's words at 500", api(500, std::nullopt, "Storage: disk full"), "Storage: disk full"},
      {"a database's words at 500: the status's", api(500, std::nullopt, "Database error: disk full"), "Server"},
      {"a database's words at 400", api(400, std::nullopt, "Database error: error returned from database: invalid input syntax for type inet: \"a b\""), "Check"},
      {"a decoder's words at 418", api(418, std::nullopt, "Query deserialize error: missing field `from`"), "Unknown"},
  };
  for (const Row& r : rows) {
    // Names the row in a failure message, since many rows expect the same words and the text alone
    // would not tell them apart.
    SCOPED_TRACE(r.name);
    EXPECT_EQ(sell_error_text(r.error, w), r.want);
  }
  // A void or a force-close keeps the service's reason where no code is
  // translated; a translated code, an empty message, a refusal for lack of a
  // right without a code (its reason is the service's English) and a lost
  // connection read as every other refusal.
  const std::vector<Row> refusals = {
      {"403 without a code", api(403, std::nullopt, "Forbidden: This order's shift is closed"), "Not yours"},
      {"untranslated code keeps the reason", api(409, "WHATEVER", "Conflict: 5.00 was refunded"), "5.00 was refunded"},
      {"translated code", api(409, "TILL_ALREADY_OPEN", "Conflict: x", R"({"vars":{"device":"T2"}})"), "Open at T2"},
      {"403 without words", api(403, std::nullopt, "Forbidden: "), "Not yours"},
      {"bare status", api(403, std::nullopt, "HTTP 403"), "Not yours"},
      {"offline", api(0, std::nullopt, "socket closed"), "Offline"},
      {"not a service failure", std::make_exception_ptr(std::runtime_error("boom")), "Unknown"},
  };
  for (const Row& r : refusals) {
    SCOPED_TRACE(r.name);
    // The same table of words is used as above, so a difference between the two functions would
    // come from their rules and not from their words.
    EXPECT_EQ(service_refusal_text(r.error, w), r.want);
  }
}

TEST(SellShapes, FloorRectsEqualByValueAndNeverWithANaN) {
  // The inner parentheses are needed: without them the preprocessor would split the braces at
  // their commas and hand the macro too many arguments.
  EXPECT_EQ((FloorRect{1, 2, 3, 4}), (FloorRect{1, 2, 3, 4}));
  EXPECT_NE((FloorRect{1, 2, 3, 4}), (FloorRect{1, 2, 3, 5}));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A NaN is not equal to itself, so a rectangle holding one differs even from an identical copy.
  // Code that compares an old and a new rectangle will then see a change each time.
  EXPECT_NE((FloorRect{nan, 0, 1, 1}), (FloorRect{nan, 0, 1, 1}));
  // Whole values are written without a decimal point, so 1 and 2.5 stand side by side in one text.
  EXPECT_EQ(to_string(FloorRect{1, 2.5, -3, 4}), "FloorRect(1, 2.5, -3, 4)");
}

TEST(OrderLines, ReferencesAndRows) {
  // The third argument wins when present and is shown without a "#". Next comes the first, then
  // the order's number, both with the "#": "A-12" with number 5 gives "#A-12", and number 57 alone
  // gives "#57".
  EXPECT_EQ(order_display_ref("A-12", 5, std::nullopt), "#A-12");
  EXPECT_EQ(order_display_ref(std::nullopt, 57, std::nullopt), "#57");
  EXPECT_EQ(order_display_ref("A-12", 5, "HL-1"), "HL-1");
  EXPECT_EQ(order_plain_ref(57, std::nullopt), "#57");

  // The combo's own line "c" has a total of 0 and its price sits on the parts, which point back to
  // it by id. Plain lines stand before and after, to show that grouping leaves their places alone.
  std::vector<api::OrderItemFull> lines = {line("a", 1000), line("c", 0, "combo"), line("p1", 11000, "combo_part", "c"),
                                           line("p2", 9000, "combo_part", "c"), line("b", 500)};
  // Index 2 is the part p1. The add-on hangs on a part and not on the combo's line, so its 2500
  // has to show up in two rows: the part's and the combo's.
  lines[2].addons.push_back(api::OrderItemAddon{.addon_item_id = "x",
                                                .addon_name = "Oat",
                                                .id = "ad",
                                                .line_total = 2500,
                                                .name_translations = Json::object(),
                                                .order_item_id = "p1",
                                                .quantity = 1,
                                                .unit_price = 2500});
  const auto rows = order_rows(lines);
  // Each line gives one row, combo line included. The size is asserted first because the checks
  // below index into the rows.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].item->id, "a");
  EXPECT_TRUE(rows[1].combo);
  // The combo's line is worth 0 itself, so its row adds up its parts with their add-ons: 11000 +
  // 2500 + 9000 = 22500.
  EXPECT_EQ(rows[1].total, 11000 + 2500 + 9000);
  EXPECT_TRUE(rows[2].in_combo);
  // A part's row carries its own add-on: 11000 + 2500 = 13500. The same money is in the combo's
  // row too, so adding up all the rows would count it twice.
  EXPECT_EQ(rows[2].total, 13500);
  EXPECT_EQ(rows[4].item->id, "b");
}

TEST(OrderLines, StaffDrinksDealsRewardsAndCost) {
  // Charged amounts and the margin are the native rules.
  if (!DashboardBridge::is_initialized()) DashboardBridge::init();
  // A drink given away completely: the line and its add-on are charged 0, and what was given is
  // recorded in staff_comp_minor on each.
  auto staff = line("s", 0);
  staff.staff_drink_id = "d";
  staff.staff_comp_minor = 16000;
  staff.addons.push_back(api::OrderItemAddon{.addon_item_id = "x",
                                             .addon_name = "Shot",
                                             .id = "ad",
                                             .line_total = 0,
                                             .name_translations = Json::object(),
                                             .order_item_id = "s",
                                             .quantity = 1,
                                             .staff_comp_minor = 3000,
                                             .unit_price = 0});
  auto reward = line("r", 0);
  reward.is_reward = true;
  reward.reward_covered = 11500;
  EXPECT_TRUE(is_staff_drink(staff));
  // The line's 16000 is the whole sum. The add-on's 3000 is not added on top, and the reward line
  // brings nothing, since what a reward covers is counted separately.
  EXPECT_EQ(order_staff_comp({staff, reward}), 16000);
  // Compensation alone makes a staff drink; an empty drink id does not, nor a negative amount.
  auto comp_only = line("c", 0);
  comp_only.staff_comp_minor = 500;
  auto empty_id = line("e", 0);
  empty_id.staff_drink_id = "";
  empty_id.staff_comp_minor = -5;
  EXPECT_TRUE(is_staff_drink(comp_only));
  EXPECT_FALSE(is_staff_drink(empty_id));
  // The -5 is left out rather than subtracted, so the sum is 500 and not 495.
  EXPECT_EQ(order_staff_comp({empty_id, comp_only}), 500);
  // An Arabic entry is taken as it is, even empty; other languages keep the name.
  Json tr = Json::object();
  // The entry is stored under "ar" but asked for as "ar-EG", so the region has to be ignored when
  // looking for it.
  tr.add("ar", "");
  EXPECT_EQ(translated_name("Latte", &tr, "ar-EG"), "");
  EXPECT_EQ(translated_name("Latte", &tr, "en"), "Latte");
  // The staff drink adds nothing here, the mirror of the compensation check above: the two totals
  // do not overlap.
  EXPECT_EQ(reward_covered_total({staff, reward}), 11500);
  EXPECT_EQ(order_deals_total({api::OrderDeal{.deal_rule_id = "r",
                                              .discount = 1000,
                                              .id = "d",
                                              .name = "Duo",
                                              .name_translations = Json::object(),
                                              .times = 1}}),
            1000);
  // A negative deal discount counts nothing.
  EXPECT_EQ(order_deals_total({api::OrderDeal{.deal_rule_id = "r", .discount = 300, .id = "a", .name = "A",
                                              .name_translations = Json::object(), .times = 1},
                               api::OrderDeal{.deal_rule_id = "r", .discount = -100, .id = "b", .name = "B",
                                              .name_translations = Json::object(), .times = 1}}),
            300);

  api::OrderFull o{};
  // The total includes 1400 of tax. The figures expected below are worked from the full 11400, so
  // the tax is not taken out first.
  o.total_amount = 11400;
  o.tax_amount = 1400;
  auto costed = line("a", 11400);
  costed.line_cost = 2622;
  o.items = {costed};
  auto c = order_cogs(o);
  EXPECT_EQ(c.cogs, 2622);
  EXPECT_FALSE(c.partial);
  EXPECT_EQ(c.gross_profit, 11400 - 2622);
  ASSERT_TRUE(c.margin.has_value());
  // 11400 - 2622 = 8778, and 8778 / 11400 is 0.77. The margin is a fraction and not a percentage,
  // and it is a floating-point division, hence the tolerance.
  EXPECT_NEAR(*c.margin, (11400.0 - 2622.0) / 11400.0, 1e-12);
  auto missing = line("m", 100);
  // One line without a known cost marks the whole result as partial, even though the other line is
  // costed.
  missing.cost_missing = true;
  o.items.push_back(missing);
  EXPECT_TRUE(order_cogs(o).partial);
  o.total_amount = 0;
  // With a total of 0 there is nothing to divide by, so the margin is absent rather than zero or
  // infinite. The profit is still given: 0 - 2622, the uncosted line adding no cost.
  EXPECT_FALSE(order_cogs(o).margin.has_value());
  EXPECT_EQ(order_cogs(o).gross_profit, -2622);
}

// The stock snapshot is read leniently: what is not an object is skipped, a
// field of the wrong type takes its fallback.
TEST(OrderLines, DeductionsReadLeniently) {
  auto l = line("a", 100);
  EXPECT_TRUE(deductions_of(l).empty());  // null snapshot
  // An object is valid JSON but not a list, and it has to read as no deductions, just like the
  // null snapshot.
  l.deductions_snapshot = Json::object();
  EXPECT_TRUE(deductions_of(l).empty());
  Json good = Json::object();
  good.add("ingredient_name", "Milk").add("quantity", 0.1255).add("unit", "l").add("org_ingredient_id", "i1");
  good.add("cost", 12.5);
  Json odd = Json::object();
  // Wrong types throughout. The number 7 as a name is turned into the text "7", but the texts "2"
  // and "12" are not turned into numbers: the quantity falls back to 0 and the cost to absent. A
  // null source is absent, and the missing unit becomes an empty text.
  odd.add("ingredient_name", 7).add("quantity", "2").add("cost", "12").add("source", Json());
  Json list = Json::array();
  list.push(good);
  // Placed between the two objects, so the result shows that reading goes on past it and that the
  // second object moves up to index 1.
  list.push(Json("not an object"));
  list.push(odd);
  l.deductions_snapshot = list;
  const auto d = deductions_of(l);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].ingredient_name, "Milk");
  EXPECT_DOUBLE_EQ(d[0].quantity, 0.1255);
  EXPECT_EQ(d[0].org_ingredient_id, std::optional<std::string>("i1"));
  EXPECT_EQ(d[0].cost, std::optional<double>(12.5));
  EXPECT_EQ(d[1].ingredient_name, "7");
  EXPECT_EQ(d[1].quantity, 0.0);
  EXPECT_FALSE(d[1].cost.has_value());
  EXPECT_FALSE(d[1].source.has_value());
  EXPECT_EQ(d[1].unit, "");
}

// A staff drink's amounts go through the native price rules.
TEST(OrderLines, StaffDrinkAmountsRewardsAndDeals) {
  if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
  // A drink that is partly charged: 2000 for two of them, with 1500 given by the house.
  auto s = line("s", 2000);
  s.quantity = 2;
  s.staff_comp_minor = 1500;
  s.addons.push_back(api::OrderItemAddon{.addon_item_id = "x", .addon_name = "Oat", .id = "ad", .line_total = 500,
                                         .name_translations = Json::object(), .order_item_id = "s", .quantity = 1,
                                         .staff_comp_minor = 700, .unit_price = 500});
  for (int64_t price : {300, 200}) {
    // The price is per drink, unlike the add-on's line_total, which already covers the line. With
    // a quantity of 2, the optionals therefore bring 2 x (300 + 200) = 1000.
    s.optionals.push_back(api::OrderItemOptional{.field_name = "o", .id = "o", .name_translations = Json::object(),
                                                 .order_item_id = "s", .price = price});
  }
  const auto sd = staff_drink_line(s);
  ASSERT_TRUE(sd.has_value());
  // Charged is 2000 for the line, 500 for the add-on and 1000 for the optionals, 3500 in all.
  // Normal adds the line's compensation back: 3500 + 1500 = 5000. The add-on's own 700 is not part
  // of that sum.
  EXPECT_EQ(sd->charged, 3500);
  EXPECT_EQ(sd->normal, 5000);
  EXPECT_EQ(sd->comp, 1500);
  // For the add-on by itself, its own compensation does count: 500 + 700 = 1200.
  EXPECT_EQ(addon_normal_total(s.addons[0]), 1200);
  // A drink id without compensation is a staff drink given nothing.
  auto id_only = line("i", 900);
  id_only.staff_drink_id = "d";
  ASSERT_TRUE(staff_drink_line(id_only).has_value());
  EXPECT_EQ(staff_drink_line(id_only)->normal, staff_drink_line(id_only)->charged);
  // A line with neither a drink id nor compensation gives nothing, so callers must check before
  // reading amounts.
  EXPECT_FALSE(staff_drink_line(line("p", 900)).has_value());

  api::OrderFull o{};
  auto r = line("r", 0);
  r.is_reward = true;
  r.reward_units = 1;
  auto covered = line("c", 0);
  covered.reward_covered = 400;
  auto negative = line("n", 0);
  negative.reward_covered = -50;
  // Three ways to qualify or not: r is marked as a reward though it covers 0, c is unmarked but
  // covers 400, and n covers -50. The first two are listed, and the third is neither listed nor
  // taken off the total.
  o.items = {r, covered, negative};
  o.loyalty_member_name = "";
  o.loyalty_redemption_refused = "Not enough stamps";
  const OrderRewards rw = order_rewards(o);
  ASSERT_EQ(rw.lines.size(), 2u);
  EXPECT_EQ(rw.covered_total, 400);
  EXPECT_EQ(rw.line("r")->units, std::optional<int64_t>(1));
  // A line that is not among the rewards gives a null pointer, so the result has to be tested
  // before use.
  EXPECT_EQ(rw.line("n"), nullptr);
  EXPECT_FALSE(rw.member_name.has_value());  // empty counts as none
  EXPECT_EQ(rw.refusal, std::optional<std::string>("Not enough stamps"));

  const std::vector<api::OrderDeal> deals = {
      api::OrderDeal{.deal_rule_id = "r", .discount = 100, .id = "a", .lines = {{.discount = 100, .order_item_id = "x", .units = 1}},
                     .name = "A", .name_translations = Json::object(), .times = 1},
      api::OrderDeal{.deal_rule_id = "r", .discount = 100, .id = "b", .lines = {{.discount = 50, .order_item_id = "y", .units = 1}},
                     .name = "B", .name_translations = Json::object(), .times = 1}};
  // The deal is found by the order line ids in its own lines, so "y" finds the second deal
  // although both deals share the rule id "r". A line in no deal gives null.
  EXPECT_EQ(deal_of_line(deals, "y")->id, "b");
  EXPECT_EQ(deal_of_line(deals, "z"), nullptr);
}

TEST(OrderLines, DiscountTextsAndDirections) {
  // A basis point is a hundredth of a percent, so 1250 reads as 12.5% and 5 as 0.05%. Trailing
  // zeros are dropped, the sign is kept, and an absent value stays absent, while 0 still gets a
  // label.
  const std::vector<std::pair<std::optional<int64_t>, std::optional<std::string>>> bps = {
      {1000, "10%"}, {1250, "12.5%"}, {1234, "12.34%"}, {5, "0.05%"}, {0, "0%"}, {-250, "-2.5%"}, {std::nullopt, std::nullopt}};
  for (const auto& [in, out] : bps) EXPECT_EQ(bps_label(in), out);

  // Returns the key itself, with the name argument in brackets when there is one. The expected
  // texts thus show which keys were asked for and what was passed, without depending on a
  // translation.
  auto text = [](const std::string& key, const Json& args) {
    const Json* name = args.find("name");
    return key + (name ? "(" + name->text() + ")" : "");
  };
  api::OrderFull o{};
  EXPECT_FALSE(discount_attribution(text, o).has_value());
  o.discount_kind = "preset";
  o.discount_percent_bps = 1000;
  o.discount_applied_by_name = "Hana";
  // An empty name counts as none, so no approval part appears in the text expected below.
  o.discount_approved_by_name = "";
  EXPECT_EQ(discount_attribution(text, o),
            std::optional<std::string>("discounts.kind.preset \u00B7 10% \u00B7 discounts.appliedBy(Hana)"));
  o.discount_kind = "loyalty";
  // The object still carries the values of the preset case, so the percentage and the name are
  // cleared. What is left has to read as the single unattributed text, with no separators.
  o.discount_percent_bps.reset();
  o.discount_applied_by_name.reset();
  EXPECT_EQ(discount_attribution(text, o), std::optional<std::string>("discounts.kind.unattributed"));

  // The first letter decides: 1 for right to left, -1 for left to right. Digits, spaces and
  // punctuation are passed over, so in "#12 Latte" followed by an Arabic letter the L settles it.
  // A text without letters gives 0.
  EXPECT_EQ(text_direction_of("12 - \u0634\u0627\u064A"), 1);
  EXPECT_EQ(text_direction_of("#12 Latte \u0634"), -1);
  EXPECT_EQ(text_direction_of("12,500.00 - 3"), 0);
  EXPECT_EQ(text_direction_of(""), 0);
}

}  // namespace
}  // namespace palvo::app::sell

namespace palvo::app::sell {
namespace {

// The workbook's sheets, and the stock totals per ingredient and unit, largest first.
TEST(OrdersWorkbook, SheetsAndStockTotals) {
  // The stock list holds milk three times, twice in ml and once in l, beans once, and a bare 7
  // that is not an entry. This covers both merging and keeping units apart. The text must parse,
  // because value() is taken directly.
  auto order = api::OrderExport::from_json(
      json::parse(
          R"({"branch_id":"b","created_at":"2026-10-08T07:00:00Z","delivery_fee":0,"discount_amount":0,)"
          R"("discount_value":0,"id":"o1","order_number":3,"order_type":"takeaway","payment_method":"cash",)"
          R"("shift_id":"t","status":"completed","subtotal":100,"tax_amount":12,"teller_id":"u",)"
          R"("teller_name":"Mona","till_id":"t","total_amount":100,"items":[{"cost_missing":false,"id":"l1",)"
          R"("item_name":"Latte","line_total":100,"name_translations":{},"order_id":"o1","quantity":1,)"
          R"("unit_price":100,"deductions_snapshot":[{"ingredient_name":"Milk","quantity":160,"unit":"ml","source":"recipe"},)"
          R"({"ingredient_name":"Beans","quantity":18,"unit":"g","source":"made_up_source"},)"
          R"({"ingredient_name":"Milk","quantity":0.2,"unit":"l"},)"
          R"(7,{"ingredient_name":"Milk","quantity":40,"unit":"ml"}]}]})")
          .value());
  // Just one key has words here and the rest come back unchanged, so sheet names can be compared
  // with their keys. No sections are named, which gives the full five sheets.
  const ExcelConfig c = orders_workbook(
      {order}, [](const std::string& k) { return k == "ordersExport.sources.recipe" ? std::string("Recipe") : k; }, "en",
      "Palvo-Orders");
  ASSERT_EQ(c.sheets.size(), 5u);
  EXPECT_EQ(c.sheets[0].name, "ordersExport.sheets.orders");
  EXPECT_EQ(c.sheets[3].name, "ordersExport.sheets.deductionsRaw");
  EXPECT_EQ(c.sheets[3].row_count(), 4u);  // the entry that is not an object is passed over
  // The source as the service recorded it, even where words for it exist.
  EXPECT_EQ(std::get<std::string>(c.sheets[3].raw_rows[0][6]), "recipe");
  EXPECT_EQ(std::get<std::string>(c.sheets[3].raw_rows[1][6]), "made_up_source");
  // The third entry has no source at all, and the cell is an empty text rather than a dash.
  EXPECT_EQ(std::get<std::string>(c.sheets[3].raw_rows[2][6]), "");
  const auto& agg = c.sheets[4];
  ASSERT_EQ(agg.row_count(), 3u);  // milk in ml and in l stay apart
  EXPECT_EQ(std::get<std::string>(agg.raw_rows[0][0]), "Milk");
  // 160 + 40 = 200 ml from two entries, and the next check reads that 2 as the count. Sorting goes
  // by the bare number whatever the unit: 200 ml, 18 g, then 0.2 l.
  EXPECT_EQ(std::get<double>(agg.raw_rows[0][1]), 200.0);
  EXPECT_EQ(std::get<int64_t>(agg.raw_rows[0][3]), 2);
  EXPECT_EQ(std::get<std::string>(agg.raw_rows[1][0]), "Beans");
}

// The orders, line and payment sheets: every column in place, the dash for what
// is missing, values through their words or raw, split payments spelt out.
TEST(OrdersWorkbook, OrderLineAndPaymentSheets) {
  if (!DashboardBridge::is_initialized()) DashboardBridge::init();
  // The fixed part ends in a comma and the closing brace is added after extra. So extra must hold
  // at least one field and must neither begin nor end with a comma, or the parse fails.
  const auto order = [](const std::string& extra) {
    return api::OrderExport::from_json(
        json::parse(R"({"branch_id":"b","created_at":"2026-10-08T07:00:00Z","delivery_fee":500,"discount_amount":0,)"
                    R"("discount_value":0,"id":"o1","order_number":3,"payment_method":"mixed",)"
                    R"("shift_id":"t","status":"voided","subtotal":12000,"tax_amount":0,"teller_id":"u",)"
                    R"("teller_name":"Mona","till_id":"t","total_amount":12000,)" +
                    extra + "}")
            .value());
  };
  // The order has both payment_legs and payments. The orders sheet spells out the legs, the
  // payments sheet lists the payments, and the reference R7 exists in the second alone. The
  // add-on's line_total of 500 differs from 3 x 100 on purpose for the check: it shows which
  // figure is used.
  const auto a = order(
      R"("order_type":"takeaway","void_reason":"odd","delivery_lat":30,"payment_legs":[{"amount":5000,"method":"cash"},)"
      R"({"amount":7000,"method":"card"}],"payments":[{"amount":5000,"id":"p1","method":"cash","order_id":"o1"},)"
      R"({"amount":7000,"id":"p2","method":"card","order_id":"o1","reference":"R7"}],)"
      R"("items":[{"cost_missing":false,"id":"l1","item_name":"Latte","line_total":2000,"name_translations":{},)"
      R"("order_id":"o1","quantity":2,"unit_price":1000,"staff_comp_minor":1500,"line_cost":400,)"
      R"("addons":[{"addon_item_id":"a","addon_name":"Oat","id":"x1","line_total":500,"name_translations":{},)"
      R"("order_item_id":"l1","quantity":3,"unit_price":100},{"addon_item_id":"b","addon_name":"Shot","id":"x2",)"
      R"("line_total":0,"name_translations":{},"order_item_id":"l1","quantity":1,"unit_price":0}],)"
      R"("optionals":[{"field_name":"Sugar","id":"y1","name_translations":{},"order_item_id":"l1","price":0}]},)"
      R"({"cost_missing":true,"id":"l2","item_name":"Tea","line_total":900,"name_translations":{},)"
      R"("order_id":"o1","quantity":1,"unit_price":900}])");
  // No items and no payments, so this order adds a row to the first sheet and nothing to the two
  // others. That is why both of those have two rows.
  const auto b = order(R"("order_type":"delivery","delivery_lat":30,"delivery_lng":31.25,"waiter_name":"Sara")");
  const auto words = [](const std::string& k) {
    if (k == "payments.cash") return std::string("Cash");
    if (k == "orderStatus.voided") return std::string("Voided");
    return k;
  };
  // The sections are named in reverse, yet the sheets come out as orders, lines, payments: the
  // list chooses the sheets and does not order them. The money function divides whole numbers, so
  // 5000 becomes "50 EGP".
  const ExcelConfig c = orders_workbook({a, b}, words, "en", "x", {"payment", "line_item", "order"},
                                        [](int64_t p) { return std::to_string(p / 100) + " EGP"; });
  ASSERT_EQ(c.sheets.size(), 3u);
  const auto& orders = c.sheets[0];
  ASSERT_EQ(orders.columns.size(), 17u);
  // For text cells. std::get throws on a cell of another type, so amounts are read with
  // std::get<int64_t> and blanks tested with std::monostate.
  const auto cell = [](const ExcelSheet& s, size_t r, size_t col) { return std::get<std::string>(s.raw_rows[r][col]); };
  EXPECT_EQ(cell(orders, 0, 0), "#3");
  EXPECT_EQ(cell(orders, 0, 3), "\xE2\x80\x94");                 // no waiter
  EXPECT_EQ(cell(orders, 0, 5), "Cash 50 EGP + card 70 EGP");   // two legs, an unknown method raw
  EXPECT_EQ(std::get<int64_t>(orders.raw_rows[0][6]), 1500);    // staff given, over the lines
  EXPECT_EQ(std::get<int64_t>(orders.raw_rows[0][10]), 0);     // no tip counts nothing
  EXPECT_EQ(cell(orders, 0, 13), "orders.dineIn");     // a takeaway reads as dine in
  EXPECT_EQ(cell(orders, 0, 14), "\xE2\x80\x94");                // a latitude alone makes no link
  EXPECT_EQ(cell(orders, 0, 15), "Voided");
  EXPECT_EQ(cell(orders, 0, 16), "odd");                        // a reason without words, raw
  EXPECT_EQ(cell(orders, 1, 5), "mixed");                       // fewer than two legs: the order's method
  EXPECT_EQ(cell(orders, 1, 13), "orders.delivery");
  EXPECT_EQ(cell(orders, 1, 14), "https://www.google.com/maps/search/?api=1&query=30.0,31.25");
  EXPECT_EQ(cell(orders, 1, 16), "\xE2\x80\x94");
  // Column 12 is added up in the totals row, while column 13 holds the order type as text and must
  // not be.
  EXPECT_TRUE(orders.columns[12].sum);
  EXPECT_FALSE(orders.columns[13].sum);

  const auto& lines = c.sheets[1];
  ASSERT_EQ(lines.columns.size(), 15u);
  ASSERT_EQ(lines.row_count(), 2u);
  EXPECT_EQ(lines.columns[6].type, ExcelColumnType::Number);  // a quantity in the number format, not the whole one
  // A quantity of 1 gets no multiplier, so Shot stands bare next to Oat with its 3. The literal is
  // split before the 3 because the hex escape would otherwise take it as a further digit.
  EXPECT_EQ(cell(lines, 0, 12), "+ Oat \xC3\x97" "3, + Shot");
  EXPECT_EQ(cell(lines, 0, 13), "Sugar");
  // 2000 for the line plus the add-on's recorded 500. The add-on is not worked out again from 3 x
  // 100, which would give 2300.
  EXPECT_EQ(std::get<int64_t>(lines.raw_rows[0][10]), 2500);    // charged: the line and its add-ons
  EXPECT_EQ(std::get<int64_t>(lines.raw_rows[0][11]), 400);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(lines.raw_rows[1][10]));  // not a staff drink
  EXPECT_TRUE(std::holds_alternative<std::monostate>(lines.raw_rows[1][11]));  // no cost
  EXPECT_EQ(cell(lines, 1, 5), "\xE2\x80\x94");
  EXPECT_EQ(cell(lines, 1, 12), "\xE2\x80\x94");

  const auto& pays = c.sheets[2];
  ASSERT_EQ(pays.columns.size(), 6u);
  ASSERT_EQ(pays.row_count(), 2u);  // the recorded payments, not the legs
  EXPECT_EQ(std::get<int64_t>(pays.raw_rows[0][2]), 12000);
  EXPECT_EQ(std::get<int64_t>(pays.raw_rows[1][2]), 12000);  // the order's total on each of its payments
  EXPECT_FALSE(pays.columns[2].sum);  // repeated on each payment, so not added up
  EXPECT_EQ(cell(pays, 0, 5), "\xE2\x80\x94");
  EXPECT_EQ(cell(pays, 1, 5), "R7");
}

// The orders workbook as the native writer makes it and its reader reads it
// back: every sheet named by its title in the user's language (cleaned and cut
// as a sheet name must be), and a totals row that adds only what adds up: not
// the order's total repeated on each of its payments, not grams, millilitres
// and pieces in one column.
TEST(OrdersWorkbook, ReadsBackNamedInTheUsersWordsWithTotalsThatAddUp) {
  if (!DashboardBridge::is_initialized()) DashboardBridge::init();
  const auto order = api::OrderExport::from_json(
      json::parse(
          R"({"branch_id":"b","created_at":"2026-10-08T07:00:00Z","delivery_fee":0,"discount_amount":0,)"
          R"("discount_value":0,"id":"o1","order_number":3,"order_type":"takeaway","payment_method":"mixed",)"
          R"("shift_id":"t","status":"completed","subtotal":12000,"tax_amount":0,"teller_id":"u",)"
          R"("teller_name":"Mona","till_id":"t","total_amount":12000,)"
          R"("payments":[{"amount":5000,"id":"p1","method":"cash","order_id":"o1"},)"
          R"({"amount":7000,"id":"p2","method":"card","order_id":"o1"}],)"
          R"("items":[{"cost_missing":false,"id":"l1","item_name":"Latte","line_total":12000,"name_translations":{},)"
          R"("order_id":"o1","quantity":1,"unit_price":12000,"deductions_snapshot":[)"
          R"({"ingredient_name":"Milk","quantity":160,"unit":"ml"},{"ingredient_name":"Beans","quantity":18,"unit":"g"},)"
          R"({"ingredient_name":"Cup","quantity":1,"unit":"pcs"}]}]})")
          .value());
  // The second title holds characters that a sheet name may not contain and is longer than the 31
  // characters Excel allows, so it exercises both cleaning and cutting.
  const std::map<std::string, std::string> ar = {
      {"ordersExport.sheets.orders", "الطلبات"},
      {"ordersExport.sheets.lineItems", "بنود الطلبات: [كل] الفروع / الأصناف? * المباعة"},
      {"ordersExport.sheets.payments", "المدفوعات"},
      {"ordersExport.sheets.deductionsRaw", "المخزون المستهلك"},
      {"ordersExport.sheets.deductionsAgg", "الاستهلاك حسب المكون"}};
  const auto words = [&](const std::string& k) {
    const auto at = ar.find(k);
    // A key without a translation comes back as itself, so columns and values stay in their raw
    // keys while the five sheet names are Arabic.
    return at == ar.end() ? k : at->second;
  };
  const ExcelConfig config = orders_workbook({order}, words, "ar", "Palvo-Orders");
  // The second argument answers at once with no bytes, so the export does not wait on a load from
  // elsewhere.
  auto workbooks = std::make_shared<CoreExportGateway>(bridge_core_xlsx(), [](const std::optional<std::string>&) {
    return Future<std::optional<QByteArray>>::ready(std::nullopt);
  });
  // Keeps what the exporter saves, so that the very bytes of the workbook can be read back further
  // down.
  auto files = std::make_shared<app::testing::KeptFiles>();
  // The string table is empty, so the totals row carries the label "TOTALS" even though the
  // language is Arabic. The search for that row below depends on this label.
  DashExporter exporter(workbooks, files, DashFormat(app::testing::native_rules(), "ar", "Africa/Cairo"),
                        Translator(std::make_shared<Strings>(std::map<std::string, StringTable>{}), "ar"));
  const auto done = exporter.export_to_excel(config);
  // The export finishes later, so the test waits for it with a time limit and does not touch the
  // result before it is ready. The kind is checked next, because a finished export may still have
  // failed to save a file.
  ASSERT_TRUE(palvo::testing::wait_until([&] { return done.is_ready(); }));
  ASSERT_EQ(done.get().kind, ExportOutcome::Kind::Done);
  ASSERT_EQ(files->saved.size(), 1u);
  const auto read = workbooks->read_xlsx(files->saved[0].bytes);
  ASSERT_TRUE(palvo::testing::wait_until([&] { return read.is_ready(); }));
  const std::vector<SheetData>& sheets = read.get();
  std::vector<std::string> names;
  for (const auto& s : sheets) names.push_back(s.name);
  // The slash goes but the spaces on either side stay, hence the double space. The cut at 31
  // characters falls right after the fourth word, so the last one is lost.
  EXPECT_EQ(names, (std::vector<std::string>{"الطلبات", "بنود الطلبات كل الفروع  الأصناف", "المدفوعات",
                                             "المخزون المستهلك", "الاستهلاك حسب المكون"}));
  ASSERT_EQ(sheets.size(), 5u);
  // The totals row of a sheet: the one led by the totals label.
  const auto totals = [](const SheetData& s) -> std::vector<json::Value> {
    // The type is checked before the text is read, since a first cell may hold a number or
    // nothing. A sheet without such a row gives an empty vector, which the checks below use to
    // tell that there are no totals.
    for (const auto& row : s.rows)
      if (!row.empty() && row[0].is_string() && row[0].text() == "TOTALS") return row;
    return {};
  };
  const auto empty = [](const std::vector<json::Value>& row, size_t col) {
    // A cell counts as empty when the row ends before it, when it is null or when it is an empty
    // text, so the check does not depend on how a blank cell is read back.
    return col >= row.size() || row[col].is_null() || (row[col].is_string() && row[col].text().empty());
  };
  const auto payments = totals(sheets[2]);
  ASSERT_FALSE(payments.empty());
  EXPECT_TRUE(empty(payments, 2)) << "the order's total, once on each payment, is not added up";
  ASSERT_GT(payments.size(), 4u);
  // 5000 + 7000 = 12000 piastres, read back as 120.0: the workbook holds pounds, not piastres.
  // Adding column 2 would have given 240 for an order of 120.
  EXPECT_EQ(payments[4].as_double(), 120.0);  // the payments' amounts do add up
  // 160 ml, 18 g and 1 piece are no quantity: with nothing else to add, the
  // sheet of the stock used has no totals row.
  EXPECT_TRUE(totals(sheets[3]).empty());
  const auto by_ingredient = totals(sheets[4]);
  ASSERT_GT(by_ingredient.size(), 3u);
  EXPECT_TRUE(empty(by_ingredient, 1));
  // Milk, beans and cups were each used once, so the counts give 1 + 1 + 1 = 3. Unlike the
  // quantities in column 1, counts share a unit, and this sheet therefore keeps its totals row.
  EXPECT_EQ(by_ingredient[3].as_double(), 3.0);  // occurrences count
}

}  // namespace
}  // namespace palvo::app::sell

namespace palvo::app::sell {
namespace {

TEST(OrdersAddress, TheSheetLivesInTheQuery) {
  OrdersPageModel m;
  struct Case {
    const char* location;
    const char* key;
    const char* value;
    const char* want;
  };
  // A value sets or replaces the key, and an empty value removes it. Other parameters keep their
  // place, as till=t1 does, and when the last one goes the question mark goes with it:
  // "/orders?order=o1" becomes "/orders".
  for (const Case& c : std::vector<Case>{{"/orders", "order", "o1", "/orders?order=o1"},
                                         {"/orders?till=t1", "order", "o1", "/orders?till=t1&order=o1"},
                                         {"/orders?order=o1&till=t1", "order", "", "/orders?till=t1"},
                                         {"/orders?order=o1", "order", "", "/orders"},
                                         {"/orders?order=o1", "order", "o2", "/orders?order=o2"}}) {
    EXPECT_EQ(m.locationWith(c.location, c.key, c.value).toStdString(), c.want) << c.location;
  }
  // The value is percent-decoded, so "t%201" comes back as "t 1", and reading stops at the "&".
  EXPECT_EQ(m.queryOf("/orders?till_id=t%201&order=o1", "till_id").toStdString(), "t 1");
  // A missing key reads as an empty text. That matches locationWith, where setting an empty value
  // removes the key.
  EXPECT_TRUE(m.queryOf("/orders", "order").isEmpty());
}

}  // namespace
}  // namespace palvo::app::sell
