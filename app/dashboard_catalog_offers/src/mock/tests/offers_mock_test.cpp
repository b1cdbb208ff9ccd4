// The offers demo through MockServer: the seed, the economics and sale-window
// rules, and the combo, deal and discount routes with their refusals.
#include "palvo/app/catalog_offers/offers_mocks.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace palvo::app::mock {
namespace {

// Holds what a dispatch gave back, with the body already parsed. The accessors return an empty
// string when the member is absent, so a table case can expect "" to mean that no error, code or
// field was reported.
struct Reply {
  int status = 0;
  Json body;
  std::string error() const { return text_of(body, "error").value_or(""); }
  std::string code() const { return text_of(body, "code").value_or(""); }
  std::string field() const {
    const Json* v = member(body, "vars");
    return v ? text_of(*v, "field").value_or("") : "";
  }
};

// Throws on malformed text, so a typing slip in a test literal stops that test at once instead of
// sending some other value to the routes.
Json obj(std::string_view text) {
  auto parsed = json::parse(text);
  if (!parsed.ok()) throw std::runtime_error("bad test JSON: " + std::string(text));
  return parsed.value();
}

// GoogleTest builds a new fixture object for each test, so the rows one test creates or deletes
// don't reach another. That is why the tests can state exact totals, counted from the seeded rows.
class OffersDemo : public ::testing::Test {
 protected:
  // Both registrations take the same database that the server holds. After them the seeded rows
  // are in place, which the totals in the tests rely on.
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_catalog_offers_mocks(*server, *db);
  }
  // Sends one request straight to the server, without a network, acting as the owner unless a test
  // names another persona. Query values are given as pairs, and each becomes a list of one value
  // under its name.
  Reply call(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt,
             std::initializer_list<std::pair<const char*, std::string>> query = {}, Persona as = Persona::owner) {
    ApiRequest r{method, path, {}, std::move(body), {}, {}};
    for (const auto& [k, v] : query) r.query.set(k, {v});
    const MockResponse m = server->dispatch(r, as);
    Reply out{m.status, Json()};
    if (!m.body.empty()) {
      auto parsed = json::parse(m.body);
      // A body that isn't JSON is kept as a plain string, so reading it doesn't fail here. An
      // empty body leaves the default Json in place.
      out.body = parsed.ok() ? parsed.value() : Json(m.body);
    }
    return out;
  }
  static std::string item(std::string_view key) { return MockSeed::menu_item_id(key); }
  static std::string category(std::string_view key) { return MockSeed::category_id(key); }
  // A combo body with the given slots and windows (JSON texts of lists).
  static Json combo_body(const std::string& slots, const std::string& windows = "[]", int64_t price = 9000) {
    // The spaces around the name are deliberate: the create test expects it back as "Test combo".
    // The price is pasted in as a whole number, and the fractional price test searches the written
    // text for the default 9000, so changing that default breaks it.
    return obj(R"({"name":" Test combo ","name_translations":{"ar":"كومبو"},"price":)" + std::to_string(price) +
               R"(,"is_active":true,"slots":)" + slots + R"(,"windows":)" + windows + "}");
  }
  std::string two_slots() const {
    // The Drink slot's default, the latte, isn't listed as a choice itself; it is reached through
    // the "hot" category. The Sweet slot lists the cookie directly, with an explicit surcharge of
    // 0 and no default.
    return R"([{"name":"Drink","min":1,"max":1,"default_item_id":")" + item("latte") +
           R"(","choices":[{"category_id":")" + category("hot") + R"("}]},{"name":"Sweet","min":1,"max":1,"choices":[{"menu_item_id":")" +
           item("cookie") + R"(","surcharge":0}]}])";
  }
  const std::string org = SeedIds::cafe_org();
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

// SetUp has already filled the database, so this further load must add nothing. The last count
// ties two tables together: a combo is a menu item row of kind "combo" with a matching row in
// combo_specs, six of each.
TEST_F(OffersDemo, SeedLoadsOnceWithItsRows) {
  OffersSeed::load_into(*db);
  EXPECT_EQ(db->table("offers_org_settings").length(), 1u);
  EXPECT_EQ(db->table("offers_item_costs").length(), 55u);
  EXPECT_EQ(db->table("combo_specs").length(), 6u);
  EXPECT_EQ(db->table("deals").length(), 5u);
  EXPECT_EQ(db->table("discounts").length(), 7u);
  EXPECT_EQ(db->table("menu_items").where([](const Row& r) { return text_of(r, "kind") == std::optional<std::string>("combo"); }).size(),
            6u);
  const Row* spec = db->table("combo_specs").find(OffersSeed::combo_id("morning-croissant"));
  ASSERT_NE(spec, nullptr);
  // The second slot's choice names a category, so its menu_item_id is stored as an explicit null
  // rather than left out. Calling is_null through the pointer depends on the member being there.
  const Json& coffee = member(*spec, "slots")->items()[1];
  const Json& choice = member(coffee, "choices")->items()[0];
  EXPECT_TRUE(member(choice, "menu_item_id")->is_null());
  EXPECT_EQ(json::write(*member(choice, "size_surcharges")), R"([{"size_label":"Large","surcharge":1500}])");
}

// A rate from 0 to 1 is read as a fraction and becomes a percentage: 0.125 is 12.5, rounded up to
// 13, and 1 is 100. Other values are taken as plain amounts, so 2500 stays 2500 and -0.5 gives -1
// rather than -50.
TEST(OffersRules, LegacyDiscountValue) {
  const std::vector<std::pair<double, int64_t>> cases = {{0.15, 15}, {0.125, 13}, {1, 100}, {2500, 2500},
                                                        {0, 0},     {-0.5, -1},  {0.5, 50}};
  for (const auto& [rate, value] : cases) EXPECT_EQ(legacy_discount_value(rate), value) << rate;
}

// The result is text with four decimals, trailing zeros included, the same form in which the
// economics report margins. 0.12345 rounds to 0.1235.
TEST(OffersRules, RateFraction) {
  EXPECT_EQ(rate_fraction(0.55), "0.5500");
  EXPECT_EQ(rate_fraction(-0.1), "-0.1000");
  EXPECT_EQ(rate_fraction(0.12345), "0.1235");
  EXPECT_EQ(rate_fraction(1), "1.0000");
}

// Weekdays are bits counted from Sunday, so 32 is Friday, 64 Saturday and 127 the whole week. A
// window past midnight belongs to the day it starts on: Friday's 22:00 to 02:00 is open at 01:00
// on Saturday but not at 01:00 on Friday, which would be Thursday's night. The instants stand for
// local wall time, not UTC.
TEST(OffersRules, SaleWindowsAcrossMidnightDatesAndTimes) {
  struct Case {
    const char* window;
    Instant wall;
    bool open;
  };
  // 2026-10-09 is a Friday, 2026-10-10 a Saturday.
  const std::vector<Case> cases = {
      {R"({"weekdays":32,"starts_at":"22:00","ends_at":"02:00"})", utc(2026, 10, 10, 1), true},
      {R"({"weekdays":32,"starts_at":"22:00","ends_at":"02:00"})", utc(2026, 10, 9, 1), false},
      {R"({"weekdays":32,"starts_at":"22:00","ends_at":"02:00"})", utc(2026, 10, 9, 23), true},
      {R"({"weekdays":127,"starts_at":"10:00","ends_at":"10:00"})", utc(2026, 10, 9, 10), false},
      {R"({"weekdays":127,"starts_at":"10:00"})", utc(2026, 10, 9, 11), false},
      {R"({"valid_from":"2026-06-01","valid_to":"2026-08-31"})", utc(2026, 6, 1, 0), true},
      {R"({"valid_from":"2026-06-01","valid_to":"2026-08-31"})", utc(2026, 8, 31, 23), true},
      {R"({"valid_from":"2026-06-01","valid_to":"2026-08-31"})", utc(2026, 9, 1, 0), false},
      {R"({"valid_from":"2026/06/01"})", utc(2026, 9, 1, 0), false},
      {R"({"valid_to":"2026-02-30"})", utc(2026, 3, 2, 12), true},
      {R"({"starts_at":"24:00","ends_at":"02:00"})", utc(2026, 10, 9, 1), false},
      {R"({"starts_at":"9:05","ends_at":"9:06"})", utc(2026, 10, 9, 9, 5, 30), true},
      {R"({"starts_at":"9:5:0:0","ends_at":"10:00"})", utc(2026, 10, 9, 9, 30), false},
  };
  // The end time is exclusive, so 10:00 to 10:00 holds no moment, whereas both dates are
  // inclusive: 31 August at 23:00 is still inside. A start without an end, a date with slashes,
  // hour 24 and a time of four parts each close the window, while the one-digit hour "9:05" is
  // accepted.
  for (const auto& c : cases) EXPECT_EQ(window_matches(obj(c.window), c.wall), c.open) << c.window << " " << iso(c.wall);
  // Cairo's clocks move to UTC+3 on the last Friday of April: 21:30 UTC is then
  // 00:30 on Saturday, while a week earlier it was still 23:30 on Friday.
  const Json first_hour = obj(R"({"weekdays":64,"starts_at":"00:00","ends_at":"01:00"})");
  // Bit 64 is Saturday, so the answer depends on converting to wall time first. Matched as raw
  // UTC, both instants would read 21:30 on a Friday and both would be closed.
  EXPECT_TRUE(window_matches(first_hour, MockClock::wall(utc(2026, 4, 24, 21, 30))));
  EXPECT_FALSE(window_matches(first_hour, MockClock::wall(utc(2026, 4, 17, 21, 30))));
  // Windows of another branch do not restrict; without a branch they are ignored.
  const Json other = obj(R"([{"branch_id":"b-2","starts_at":"01:00","ends_at":"02:00"}])");
  // Noon lies outside 01:00 to 02:00, so the two open answers can come only from the window not
  // being applied. For its own branch, b-2, the same window does close the sale.
  EXPECT_TRUE(windows_open(other, std::string("b-1"), utc(2026, 10, 9, 12)));
  EXPECT_FALSE(windows_open(other, std::string("b-2"), utc(2026, 10, 9, 12)));
  EXPECT_TRUE(windows_open(other, std::nullopt, utc(2026, 10, 9, 12)));
}

TEST_F(OffersDemo, EconomicsEdges) {
  // No slots: known zero costs, full margins, and no saving for the guest.
  Json none = analyse_combo(*db, std::nullopt, org, 5000, Json::array());
  // Comparing the whole text pins the order of the keys as well as the values. With nothing in the
  // combo the list price is 0, so the saving is 0 - 5000 = -5000, and the margin is (5000 - 0) /
  // 5000 = 1.0000.
  EXPECT_EQ(json::write(none),
            R"({"branch_id":null,"price":5000,"list_default":0,"list_min":0,"list_max":0,"cost_default":0,"cost_max":0,)"
            R"("margin_default":"1.0000","margin_worst":"1.0000","min_margin":"0.5500","saving_default":-5000,)"
            R"("warnings":[{"code":"NO_SAVING","vars":{}}]})");
  // A margin is a share of the price, so at price 0 there is nothing to divide by and the result
  // is null rather than a number.
  EXPECT_TRUE(member(analyse_combo(*db, std::nullopt, org, 0, Json::array()), "margin_default")->is_null());

  // Cookie (list 30.00, cost 18.00) and an optional slot without a known cost (halloumi).
  const Json slots = obj(R"([{"id":"s1","min":1,"max":1,"choices":[{"menu_item_id":")" + item("cookie") +
                         R"("}]},{"id":"s2","min":0,"max":1,"choices":[{"menu_item_id":")" + item("halloumi") + R"("}]}])");
  // By default only the required cookie counts: (2500 - 1800) / 2500 = 0.2800, below the
  // organisation's minimum of 0.5500. The halloumi slot has min 0, so it stays out of the default
  // cost but enters the maximum, which is then unknown and reported as null.
  const Json e = analyse_combo(*db, std::nullopt, org, 2500, slots);
  EXPECT_EQ(int_of(e, "cost_default"), 1800);
  EXPECT_TRUE(member(e, "cost_max")->is_null());
  EXPECT_EQ(text_of(e, "margin_default"), "0.2800");
  const auto& w = member(e, "warnings")->items();
  // The first two warnings are checked by position, so their order matters. Further warnings may
  // follow them, hence at least two and not exactly two.
  ASSERT_GE(w.size(), 2u);
  EXPECT_EQ(text_of(w[0], "code"), "MARGIN_BELOW_MIN");
  EXPECT_EQ(text_of(w[1], "code"), "COST_UNKNOWN");

  // A slot whose only choice is unknown: inactive, then empty now.
  std::set<std::string> empty;
  // The last argument collects the ids of slots that have nothing to offer now, next to the
  // warnings in the result. The unknown item adds nothing to the list value, so a price of 100
  // also brings NO_SAVING.
  const Json gone = analyse_combo(*db, std::nullopt, org, 100, obj(R"([{"id":"s9","min":1,"max":1,"choices":[{"menu_item_id":"nope"}]}])"),
                                  &empty);
  const auto& gw = member(gone, "warnings")->items();
  ASSERT_EQ(gw.size(), 3u);
  EXPECT_EQ(text_of(gw[0], "code"), "CHOICE_INACTIVE");
  EXPECT_EQ(text_of(gw[1], "code"), "SLOT_EMPTY_NOW");
  EXPECT_EQ(text_of(gw[2], "code"), "NO_SAVING");
  EXPECT_EQ(empty.count("s9"), 1u);

  // Huge counts saturate instead of wrapping round to a negative list value.
  const Json big = analyse_combo(*db, std::nullopt, org, 1,
                                 obj(R"([{"id":"s","min":9223372036854775807,"max":9223372036854775807,"choices":[{"menu_item_id":")" +
                                     item("cookie") + R"("}]}])"));
  EXPECT_GT(int_of(big, "list_default"), 0);
}

// Runs on the six seeded combos alone. Filters change the total, while paging changes just the
// rows returned.
TEST_F(OffersDemo, ComboListFiltersSearchesAndPages) {
  const Reply all = call("GET", "/combos");
  ASSERT_EQ(all.status, 200) << all.error();
  EXPECT_EQ(int_of(all.body, "total"), 6);
  const Json& first = member(all.body, "data")->items()[0];
  EXPECT_EQ(text_of(first, "name"), "Brunch for Two");
  EXPECT_EQ(int_of(first, "slot_count"), 2);
  EXPECT_EQ(int_of(first, "window_count"), 1);

  // The search also covers the Arabic names. The next query shows that it drops surrounding spaces
  // and ignores letter case.
  EXPECT_EQ(int_of(call("GET", "/combos", std::nullopt, {{"q", "السحور"}}).body, "total"), 1);
  EXPECT_EQ(int_of(call("GET", "/combos", std::nullopt, {{"q", "  COOKIE "}}).body, "total"), 2);
  EXPECT_EQ(int_of(call("GET", "/combos", std::nullopt, {{"is_active", "false"}}).body, "total"), 1);
  // The flag has to be the word "true" or "false"; "1" is refused rather than read as true. A
  // category that isn't a well-formed id is refused in the same way and not treated as a filter
  // without matches.
  EXPECT_EQ(call("GET", "/combos", std::nullopt, {{"is_active", "1"}}).error(),
            "Bad request: Query deserialize error: provided string was not `true` or `false`");
  EXPECT_EQ(call("GET", "/combos", std::nullopt, {{"category_id", "bakery"}}).status, 400);
  EXPECT_EQ(int_of(call("GET", "/combos", std::nullopt, {{"category_id", category("breakfast")}}).body, "total"), 2);
  // Six rows at five a page make two pages. Asking for the third is no error: the list is empty,
  // but the totals are still right, so a client can find its way back.
  const Reply past = call("GET", "/combos", std::nullopt, {{"page", "3"}, {"per_page", "5"}});
  EXPECT_TRUE(member(past.body, "data")->items().empty());
  EXPECT_EQ(int_of(past.body, "total"), 6);
  EXPECT_EQ(int_of(past.body, "total_pages"), 2);

  // The suhoor box is switched off: never available now.
  for (const Json& s : member(all.body, "data")->items()) {
    if (text_of(s, "name") == std::optional<std::string>("Ramadan Suhoor Box")) {
      EXPECT_FALSE(member(s, "available_now")->as_bool());
    }
  }
}

TEST_F(OffersDemo, ComboCreateReadReplace) {
  // Weekdays 96 is 32 + 64, Friday and Saturday. The start time carries seconds and the window an
  // id of the client's own; the reply must give the time as 22:00 and a different id.
  const Json body = combo_body(two_slots(), R"([{"weekdays":96,"starts_at":"22:00:00","ends_at":"02:00","id":"client"}])");
  const Reply made = call("POST", "/combos", body);
  // The fatal form of the check is needed here, because the lines below dereference members that
  // an error reply doesn't have.
  ASSERT_EQ(made.status, 201) << made.error();
  const std::string id = text_of(made.body, "id").value_or("");
  EXPECT_EQ(text_of(made.body, "name"), "Test combo");
  const Json& window = member(made.body, "windows")->items()[0];
  EXPECT_EQ(text_of(window, "starts_at"), "22:00");
  EXPECT_NE(text_of(window, "id"), "client");
  EXPECT_EQ(text_of(member(made.body, "slots")->items()[1], "name"), "Sweet");
  EXPECT_EQ(text_of(member(member(made.body, "slots")->items()[1], "choices")->items()[0], "name"), "Chocolate Chip Cookie");

  const Reply got = call("GET", "/combos/" + id);
  ASSERT_EQ(got.status, 200);
  EXPECT_EQ(int_of(*member(got.body, "economics"), "price"), 9000);
  // Six seeded combos plus the one just created.
  EXPECT_EQ(int_of(call("GET", "/combos").body, "total"), 7);

  // Edits a copy, because "window" refers into made.body and the first reply is compared again
  // below. Sending a reply back as the request also shows that the route accepts its own output.
  Json again = made.body;
  set_member(again, "name", "Renamed");
  const Reply put = call("PUT", "/combos/" + id, again);
  ASSERT_EQ(put.status, 200) << put.error();
  EXPECT_EQ(text_of(put.body, "name"), "Renamed");
  // A replace keeps the slot ids that the client sends but gives the windows new ones, so nothing
  // should hold on to a window id across a save.
  EXPECT_EQ(text_of(member(put.body, "slots")->items()[0], "id"), text_of(member(made.body, "slots")->items()[0], "id"));
  EXPECT_NE(text_of(member(put.body, "windows")->items()[0], "id"), text_of(window, "id"));
  EXPECT_TRUE(member(put.body, "description")->is_null());

  EXPECT_EQ(call("GET", "/combos/not-a-uuid").error(), "Bad request: can not parse \"not-a-uuid\" to a Uuid");
  // The combo is removed through the menu item route, since it is a menu item row. After that the
  // combo route must answer not found as well.
  EXPECT_EQ(call("DELETE", "/menu-items/" + id).status, 204);
  EXPECT_EQ(call("GET", "/combos/" + id).error(), "Not found: Combo not found");
}

// Each bad body must be refused whole, with the code and field that a form needs to mark the right
// input. The total near the end proves that no refused combo was stored.
TEST_F(OffersDemo, ComboValidationRefusesBeforeWriting) {
  const std::string cookie = item("cookie");
  // Builds a list of one slot holding the cookie. The caller supplies just the fields under test,
  // so leaving out min or max is itself a case.
  auto slot = [&](const std::string& fields) {
    return "[{\"name\":\"S\"," + fields + ",\"choices\":[{\"menu_item_id\":\"" + cookie + "\"}]}]";
  };
  // An empty field means that the refusal names none, as with an empty slot list or a combo used
  // as a choice inside another.
  struct Case {
    std::string slots, windows, code, field;
  };
  // A choice names either an item or a category, not both, and an item may not occur twice in a
  // slot. "10:00" and "10:00:00" count as the same time, so that window is refused on ends_at.
  // Giving just one of min and max is refused on the one that is missing.
  const std::vector<Case> cases = {
      {"[]", "[]", "COMBO_SLOTS_REQUIRED", ""},
      {slot(R"("min":2,"max":1)"), "[]", "COMBO_SLOT_INVALID", "min"},
      {slot(R"("min":0)"), "[]", "COMBO_SLOT_INVALID", "max"},
      {slot(R"("max":1)"), "[]", "COMBO_SLOT_INVALID", "min"},
      {"[{\"name\":\"S\",\"min\":1,\"max\":1,\"choices\":[{\"menu_item_id\":\"" + cookie + "\"},{\"menu_item_id\":\"" + cookie +
           "\"}]}]",
       "[]", "COMBO_SLOT_INVALID", "choices"},
      {"[{\"name\":\"S\",\"min\":1,\"max\":1,\"choices\":[{\"menu_item_id\":\"" + cookie + "\",\"category_id\":\"" +
           category("bakery") + "\"}]}]",
       "[]", "COMBO_SLOT_INVALID", "choices"},
      {"[{\"name\":\"S\",\"min\":1,\"max\":1,\"choices\":[{\"menu_item_id\":\"" + OffersSeed::combo_id("kids-cocoa") + "\"}]}]",
       "[]", "COMBO_NESTED", ""},
      {slot(R"("min":1,"max":1,"default_item_id":")" + item("latte") + "\""), "[]", "COMBO_SLOT_INVALID", "default_item_id"},
      {slot(R"("min":0,"max":1)"), R"([{"starts_at":"10:00","ends_at":"10:00:00"}])", "COMBO_SLOT_INVALID", "ends_at"},
      {slot(R"("min":0,"max":1)"), R"([{"weekdays":0}])", "COMBO_SLOT_INVALID", "weekdays"},
      {slot(R"("min":0,"max":1)"), R"([{"valid_from":"2026-05-02","valid_to":"2026-05-01"}])", "COMBO_SLOT_INVALID", "valid_to"},
      // A fraction below zero is below zero: truncated it would pass as 0.
      {"[{\"name\":\"S\",\"min\":1,\"max\":1,\"choices\":[{\"menu_item_id\":\"" + cookie + "\",\"surcharge\":-0.5}]}]", "[]",
       "COMBO_SLOT_INVALID", "surcharge"},
      {"[{\"name\":\"S\",\"min\":1,\"max\":1,\"choices\":[{\"menu_item_id\":\"" + cookie +
           "\",\"size_surcharges\":[{\"size_label\":\"Large\",\"surcharge\":-0.25}]}]}]",
       "[]", "COMBO_SLOT_INVALID", "surcharge"},
  };
  for (const auto& c : cases) {
    const Reply r = call("POST", "/combos", combo_body(c.slots, c.windows));
    EXPECT_EQ(r.status, 400) << c.slots;
    EXPECT_EQ(r.code(), c.code) << c.slots << c.windows;
    EXPECT_EQ(r.field(), c.field) << c.slots << c.windows;
  }
  EXPECT_EQ(call("POST", "/combos", combo_body(two_slots(), "[]", -1)).error(), "Bad request: The price can't be negative");
  std::string fractional = json::write(combo_body(two_slots()));
  // The 12 is the length of "price":9000 with its quotes. If the writer put a space after the
  // colon, the search would find nothing and replace would throw std::out_of_range.
  fractional.replace(fractional.find("\"price\":9000"), 12, "\"price\":-0.5");
  EXPECT_EQ(call("POST", "/combos", obj(fractional)).error(), "Bad request: The price can't be negative");
  // A default reached only through its category choice, and an optional slot, are fine.
  EXPECT_EQ(call("POST", "/combos", combo_body(two_slots(), R"([{"starts_at":"10:00:30","ends_at":"10:00:45"}])")).status, 201);
  // Six seeded combos plus the single accepted one, whose window runs from 10:00:30 to 10:00:45.
  // Any refusal that had written a row would raise this number.
  EXPECT_EQ(int_of(call("GET", "/combos").body, "total"), 7);
  EXPECT_EQ(call("POST", "/combos", combo_body(two_slots()), {}, Persona::limited).status, 403);
}

TEST_F(OffersDemo, EconomicsPreviewTakesAnyBody) {
  // The preview works on a combo that hasn't been saved, so the reply carries the price from the
  // body: 6000, not a stored one.
  const Reply r = call("POST", "/combos/economics", combo_body(two_slots(), "[]", 6000));
  ASSERT_EQ(r.status, 200) << r.error();
  EXPECT_EQ(int_of(r.body, "price"), 6000);
  // Latte regular 70.00 by default plus the cookie.
  EXPECT_GT(int_of(r.body, "list_default"), 6000);
  // An editor can ask for figures before anything is filled in, so an object without price or
  // slots is answered and not refused.
  EXPECT_EQ(call("POST", "/combos/economics", obj("{}")).status, 200);
}

TEST_F(OffersDemo, ImageUploadFallbackKeepsNothing) {
  const std::string latte = item("latte");
  // Builds the request by hand because the fixture's call helper has no parameter for files. It
  // returns the raw body, which the checks below search as text.
  const auto upload = [&](const std::string& id, bool with_image, Persona as = Persona::owner) {
    ApiRequest r{"POST", "/uploads/menu-items/" + id, {}, std::nullopt, {}, {}};
    // The content is just the three letters PNG, so the 200 below also shows that this route
    // doesn't decode the picture.
    if (with_image) r.files.push_back({"image", "a.png", "PNG", std::string("image/png")});
    const MockResponse m = server->dispatch(r, as);
    return std::make_pair(m.status, m.body);
  };
  const auto [status, body] = upload(latte, true);
  EXPECT_EQ(status, 200);
  EXPECT_NE(body.find("\"status\":\"processing\""), std::string::npos) << body;
  EXPECT_NE(body.find("asset_job_id"), std::string::npos) << body;
  // An empty error means that the text isn't checked, just the status. The all-zero id is well
  // formed but belongs to no item, which gives 404, while the seed key "latte" isn't an id at all
  // and gives 400.
  struct Case {
    std::string id;
    bool image;
    Persona as;
    int status;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {"latte", true, Persona::owner, 400, "Bad request: can not parse"},
           {latte, false, Persona::owner, 400, "Bad request: No image field"},
           {"00000000-0000-0000-0000-000000000000", true, Persona::owner, 404, "Not found: Menu item not found"},
           {latte, true, Persona::limited, 403, ""}}) {
    const auto [s, b] = upload(c.id, c.image, c.as);
    EXPECT_EQ(s, c.status) << c.id << " " << b;
    if (!c.error.empty()) {
      EXPECT_NE(b.find(c.error), std::string::npos) << b;
    }
  }
}

TEST_F(OffersDemo, DealsCreateValidateAndSwitchPerBranch) {
  // The reply is a bare array, unlike the combos route with its data and total members, and its
  // rows leave out org_id.
  const Reply list = call("GET", "/deals");
  ASSERT_EQ(list.status, 200);
  ASSERT_EQ(list.body.items().size(), 5u);
  EXPECT_EQ(text_of(list.body.items()[0], "name"), "Any 2 pastries for 150");
  EXPECT_EQ(member(list.body.items()[0], "org_id"), nullptr);
  EXPECT_EQ(call("GET", "/deals", std::nullopt, {{"is_active", "false"}}).body.items().size(), 1u);

  // This fragment comes last in the bodies that use it, so each case ends with it and the closing
  // brace.
  const std::string pool = R"("pool":[{"category_id":")" + category("hot") + R"("}])";
  struct Case {
    std::string body;
    int status;
    std::string field;
  };
  // A quantity of 3.0 counts as whole and passes, but 2.5 fails while the body is being decoded,
  // before the rules run, so no field is named. The window from 10:00 to 10:00:30 is refused on
  // ends_at, although the combo route takes one from 10:00:30 to 10:00:45. Three of these cases
  // create a deal.
  const std::vector<Case> cases = {
      {R"({"name":"B","kind":"buy_get","qty":2,"get_qty":1,"get_percent":100,"reward_pool":[],)" + pool + "}", 201, ""},
      {R"({"name":"B","kind":"buy_get","qty":2,"price":5,"get_qty":1,"get_percent":100,)" + pool + "}", 400, "price"},
      {R"({"name":"N","kind":"n_for_price","qty":1,"price":100,)" + pool + "}", 400, "qty"},
      {R"({"name":"N","kind":"n_for_price","qty":3.0,"price":0,)" + pool + "}", 201, ""},
      {R"({"name":"N","kind":"n_for_price","qty":2.5,"price":0,)" + pool + "}", 400, ""},
      {R"({"name":"  ","kind":"n_for_price","qty":2,"price":0,)" + pool + "}", 400, "name"},
      {R"({"name":"N","kind":"n_for_price","qty":2,"price":0,"pool":[]})", 400, "pool"},
      {R"({"name":"N","kind":"n_for_price","qty":2,"price":0,"windows":[{"starts_at":"10:00","ends_at":"10:00:30"}],)" + pool + "}",
       400, "ends_at"},
      {R"({"name":"N","kind":"n_for_price","qty":2,"price":0,"windows":[{"starts_at":"22:00","ends_at":"02:00"}],)" + pool + "}",
       201, ""},
  };
  for (const auto& c : cases) {
    const Reply r = call("POST", "/deals", obj(c.body));
    EXPECT_EQ(r.status, c.status) << c.body << " " << r.error();
    EXPECT_EQ(r.field(), c.field) << c.body;
  }
  EXPECT_EQ(call("POST", "/deals", obj(R"({"name":"N","kind":"n_for_price","qty":2.5,"price":0,)" + pool + "}")).error(),
            "Bad request: Json deserialize error: invalid type: floating point `2.5`, expected i16");
  // A month without its leading zero fails in decoding, so the reply is a decode error and not a
  // rule refusal naming valid_from.
  EXPECT_EQ(call("POST", "/deals",
                 obj(R"({"name":"N","kind":"n_for_price","qty":2,"price":0,"windows":[{"valid_from":"2026-9-01"}],)" + pool + "}"))
                .error(),
            "Bad request: Json deserialize error: input contains invalid characters");

  const std::string id = OffersSeed::deal_id("pastry-pair");
  const std::string branch = SeedIds::maadi();
  // Switching the same branch twice must leave one override holding the later value. Appending a
  // second entry would make the size check below fail.
  EXPECT_EQ(call("PUT", "/deals/" + id + "/branches/" + branch, obj(R"({"is_active":false})")).status, 204);
  EXPECT_EQ(call("PUT", "/deals/" + id + "/branches/" + branch, obj(R"({"is_active":true})")).status, 204);
  const Row* row = db->table("deals").find(id);
  ASSERT_EQ(member(*row, "branch_overrides")->items().size(), 1u);
  EXPECT_TRUE(member(member(*row, "branch_overrides")->items()[0], "is_active")->as_bool());
  EXPECT_EQ(call("DELETE", "/deals/" + id).status, 204);
  EXPECT_EQ(call("DELETE", "/deals/" + id).error(), "Not found: Deal not found");
  // Five seeded deals, plus the three created by the cases above, less the one deleted.
  EXPECT_EQ(call("GET", "/deals").body.items().size(), 7u);
}

// Rates travel as fractions and are stored in value_rate, while the "value" in a reply is the
// whole number derived from them, as in 0.15 and 15.
TEST_F(OffersDemo, DiscountsReadWriteAndRefuse) {
  const Reply list = call("GET", "/discounts", std::nullopt, {{"org_id", org}});
  ASSERT_EQ(list.status, 200);
  ASSERT_EQ(list.body.items().size(), 7u);
  EXPECT_EQ(text_of(list.body.items()[0], "name"), "Late Order Apology");
  // The organisation is required on this route even though the persona belongs to one, and naming
  // another organisation is refused as forbidden.
  EXPECT_EQ(call("GET", "/discounts").error(), "Bad request: Query deserialize error: missing field `org_id`");
  EXPECT_EQ(call("GET", "/discounts", std::nullopt, {{"org_id", SeedIds::bakehouse_org()}}).error(), "Forbidden: Not your org");

  struct Case {
    std::string body;
    int status;
    std::string error;
    int64_t value;
  };
  // A value may come as a number or as text with spaces around it: " 0.125 " is 12.5 percent,
  // shown as 13. A decimal comma isn't accepted. Fixed amounts are whole piastres and pass through
  // unchanged.
  const std::vector<Case> cases = {
      {R"({"org_id":")" + org + R"(","name":"Tenth","dtype":"percentage","value":0.1})", 201, "", 10},
      {R"({"org_id":")" + org + R"(","name":"Half","dtype":"percentage","value":" 0.125 "})", 201, "", 13},
      {R"({"org_id":")" + org + R"(","name":"Fixed","dtype":"fixed","value":1550})", 201, "", 1550},
      {R"({"org_id":")" + org + R"(","name":"Big","dtype":"percentage","value":1.5})", 400,
       "Bad request: a percentage discount is a fraction between 0 and 1 (0.14 = 14%)", 0},
      {R"({"org_id":")" + org + R"(","name":"Neg","dtype":"fixed","value":-1})", 400, "Bad request: value must be >= 0", 0},
      {R"({"org_id":")" + org + R"(","name":"Kind","dtype":"other","value":1})", 400,
       "Bad request: type must be 'percentage' or 'fixed'", 0},
      {R"({"org_id":")" + org + R"(","name":"Text","dtype":"fixed","value":"12,5"})", 400,
       "Bad request: Json deserialize error: invalid value", 0},
      {R"({"name":"No org","dtype":"fixed","value":1})", 400, "Bad request: Json deserialize error: missing field", 0},
  };
  for (const auto& c : cases) {
    const Reply r = call("POST", "/discounts", obj(c.body));
    EXPECT_EQ(r.status, c.status) << c.body;
    EXPECT_EQ(r.error(), c.error) << c.body;
    // A refusal has no value to compare, so the 0 in those cases is just a filler.
    if (c.status == 201) {
      EXPECT_EQ(int_of(r.body, "value"), c.value) << c.body;
    }
  }

  const std::string id = OffersSeed::discount_id("student");
  // Changing the name also updates its English translation and leaves the Arabic one as it was.
  const Reply renamed = call("PATCH", "/discounts/" + id, obj(R"({"is_active":false,"name":"Students"})"));
  ASSERT_EQ(renamed.status, 200);
  EXPECT_EQ(text_of(*member(renamed.body, "name_translations"), "en"), "Students");
  EXPECT_EQ(text_of(*member(renamed.body, "name_translations"), "ar"), "خصم الطلاب");
  // A rate alone is checked against the stored kind: no negative rate is kept.
  EXPECT_EQ(call("PATCH", "/discounts/" + id, obj(R"({"is_active":true,"value":-3})")).status, 400);
  EXPECT_EQ(call("PATCH", "/discounts/" + id, obj(R"({"is_active":true,"value":2})")).status, 400);
  // Both refused patches also carried is_active, so the refusal has to cover the patch as a whole.
  // The stored rate is still the 0.15 of the seed.
  EXPECT_EQ(member(*db->table("discounts").find(id), "value_rate")->as_double(), 0.15);
  // So is a kind alone against the stored rate: a fixed 5000 piastres is no percentage.
  const std::string late = OffersSeed::discount_id("late-order");
  EXPECT_EQ(call("PATCH", "/discounts/" + late, obj(R"({"dtype":"percentage"})")).error(),
            "Bad request: a percentage discount is a fraction between 0 and 1 (0.14 = 14%)");
  EXPECT_EQ(text_of(*db->table("discounts").find(late), "dtype"), "fixed");
  // Kind and value sent together are checked as a pair, so the change that failed on its own
  // succeeds once a fitting rate comes with it.
  const Reply turned = call("PATCH", "/discounts/" + late, obj(R"({"dtype":"percentage","value":0.2})"));
  ASSERT_EQ(turned.status, 200) << turned.error();
  EXPECT_EQ(int_of(turned.body, "value"), 20);
  // The row must survive this refusal: the owner's delete on the next line still finds it, and a
  // second one doesn't.
  EXPECT_EQ(call("DELETE", "/discounts/" + id, std::nullopt, {}, Persona::kelmoOnly).status, 403);
  EXPECT_EQ(call("DELETE", "/discounts/" + id).status, 204);
  EXPECT_EQ(call("DELETE", "/discounts/" + id).error(), "Not found: Discount not found");
}

}  // namespace
}  // namespace palvo::app::mock
