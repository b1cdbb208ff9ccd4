// The delivery and staff pool settings demo through MockServer: the settings a
// branch reads and the checks of a save, the zones ordered by distance with
// one zone per distance, and the staff pool's organisation row with the
// branch overrides that replace it.
#include "palvo/api/delivery_api.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/settings/setup_mocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace palvo::app::mock {
namespace {

// error() gives empty text when the body has no error, so a test can expect "" to mean that a call
// was accepted.
struct DeliveryReply {
  int status = 0;
  Json body;
  std::string error() const { return text_of(body, "error").value_or(""); }
};

// The test framework builds a new fixture for each test, so each one starts from a freshly seeded
// database and its writes do not reach the next.
class DeliveryDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_setup_mocks(*server, *db);
  }
  // The branch argument goes into the query only; routes that take the branch from the body need
  // it in the body as well. An empty branch leaves the parameter out altogether, which is how the
  // tests reach the "missing field" answers.
  DeliveryReply call(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt,
             const std::string& branch = "", Persona as = Persona::owner) {
    ApiRequest r{method, path, {}, std::move(body), {}, {}};
    if (!branch.empty()) r.query.set("branch_id", {branch});
    const MockResponse m = server->dispatch(r, as);
    DeliveryReply out{m.status, Json()};
    // A reply without content, such as a 204, keeps a null body, since there is no text to parse.
    if (!m.body.empty()) out.body = palvo::json::parse(m.body).value();
    return out;
  }
  // A small body that passes the checks. Opening times, discounts and the distance limit are left
  // out so that a test can see what a save does with fields it was not given.
  Json settings_body(const std::string& branch) {
    Json b = Json::object();
    b.add("branch_id", branch);
    b.add("in_mall_enabled", false);
    b.add("in_mall_fee", 0);
    b.add("outside_enabled", true);
    b.add("prep_time_minutes", 15);
    return b;
  }
  // Neither is_active nor the names by language are sent, so tests can observe what the service
  // fills in for them.
  Json zone(const std::string& branch, int64_t metres, int64_t fee, const char* name = "Far") {
    Json b = Json::object();
    b.add("branch_id", branch);
    b.add("name", name);
    b.add("max_road_distance_meters", metres);
    b.add("fee", fee);
    return b;
  }
  // The distances stay in the order received, so comparing the result with a list also checks the
  // sorting.
  std::vector<int64_t> distances(const std::string& branch) {
    std::vector<int64_t> out;
    const DeliveryReply list = call("GET", "/delivery/zones", std::nullopt, branch);
    for (const auto& z : list.body.items()) {
      out.push_back(int_of(z, "max_road_distance_meters"));
    }
    return out;
  }
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
  // The tests depend on what the seed gives each position: the first branch has three delivery
  // zones, the second an inactive one at 5000 metres, and the fourth has none.
  const std::string first = SeedIds::cafe_branches()[0];
  const std::string second = SeedIds::cafe_branches()[1];
  const std::string third = SeedIds::cafe_branches()[2];
  const std::string fourth = SeedIds::cafe_branches()[3];
};

TEST_F(DeliveryDemo, SettingsSaveReplacesTheRecordAndKeepsTheOverrides) {
  const DeliveryReply read = call("GET", "/delivery/settings", std::nullopt, first);
  ASSERT_EQ(read.status, 200);
  // The settings are read without a record id.
  EXPECT_EQ(member(read.body, "id"), nullptr);
  Json body = settings_body(first);
  body.add("pickup_open_time", "07:30");
  body.add("pickup_close_time", "23:59:59");
  const DeliveryReply saved = call("PUT", "/delivery/settings", body);
  // An assertion that stops the test is needed here, because the lines below dereference members
  // that an error body would not have.
  ASSERT_EQ(saved.status, 200) << saved.error();
  // What the body left out is gone; what it did not name falls back to the service's defaults.
  EXPECT_EQ(member(saved.body, "in_mall_open_time"), nullptr);
  // A limit that was left out is absent from the reply, not null.
  EXPECT_EQ(member(saved.body, "max_road_distance_meters"), nullptr);
  EXPECT_TRUE(member(saved.body, "otp_required")->as_bool());
  EXPECT_FALSE(member(saved.body, "pickup_enabled")->as_bool());
  EXPECT_EQ(text_of(saved.body, "pickup_open_time"), "07:30");
  EXPECT_EQ(text_of(saved.body, "in_mall_override"), "auto");
  // Reading back must give exactly the saved reply, so the reply is shown to be the stored record
  // and not an echo of the body.
  EXPECT_EQ(call("GET", "/delivery/settings", std::nullopt, first).body, saved.body);

  // Each row spoils one field of a body that otherwise passes, so the message can come only from
  // that field. The time rows fix the accepted form: "7:30" lacks a digit, "24:00" is past the
  // last hour and "08:00 " has a trailing space.
  const struct {
    const char* key;
    Json value;
    const char* error;
  } refused[] = {
      {"in_mall_fee", Json(-1), "Bad request: channel fees must be >= 0"},
      {"umbrella_fee", Json(-5), "Bad request: channel fees must be >= 0"},
      {"prep_time_minutes", Json(-1), "Bad request: prep_time_minutes must be >= 0"},
      {"max_road_distance_meters", Json(0), "Bad request: max_road_distance_meters must be > 0"},
      {"auto_reject_minutes", Json(0), "Bad request: auto_reject_minutes must be > 0, or null to never auto-reject"},
      {"in_mall_open_time", Json("7:30"), "Bad request: Json deserialize error: input contains invalid characters"},
      {"outside_close_time", Json("24:00"), "Bad request: Json deserialize error: input contains invalid characters"},
      {"pickup_open_time", Json("08:00 "), "Bad request: Json deserialize error: input contains invalid characters"},
      {"outside_discount_id", Json(mock_uuid("discount:opening-week")), "Bad request: Discount not found or inactive"},
      {"pickup_discount_id", Json("no-such-discount"), "Bad request: Discount not found or inactive"},
  };
  // set_member also adds a key the body does not have, which most of these rows need:
  // umbrella_fee, for instance, is not in settings_body.
  for (const auto& c : refused) {
    Json b = settings_body(first);
    set_member(b, c.key, c.value);
    const DeliveryReply r = call("PUT", "/delivery/settings", b);
    EXPECT_EQ(r.status, 400) << c.key;
    EXPECT_EQ(r.error(), c.error) << c.key;
  }
  // One comparison after the loop covers all the refusals, since any partial write would make the
  // record differ from the first save.
  EXPECT_EQ(call("GET", "/delivery/settings", std::nullopt, first).body, saved.body);

  // The opening-week discount was refused under this same key, so a pass here shows that the
  // refusal depends on the discount and not on the field.
  Json with_discount = settings_body(first);
  with_discount.add("outside_discount_id", mock_uuid("discount:student"));
  EXPECT_EQ(call("PUT", "/delivery/settings", with_discount).status, 200);
}

// A booking rules body that passes every check.
Json booking_body(const std::string& branch) {
  // The values sit inside the ranges the checks use: a slot of 30 is one of 15, 30 and 60, the
  // party limits satisfy 1 <= 1 <= 6, and 14 days lies between 1 and 365. The other rules are left
  // out.
  Json b = Json::object();
  b.add("branch_id", branch);
  b.add("slot_minutes", 30);
  b.add("default_duration_minutes", 90);
  b.add("min_party", 1);
  b.add("max_party", 6);
  b.add("horizon_days", 14);
  return b;
}

TEST_F(DeliveryDemo, BookingRulesReadTheSeedOrTheDefaults) {
  const DeliveryReply one = call("GET", "/bookings/settings", std::nullopt, first);
  ASSERT_EQ(one.status, 200) << one.error();
  // The seeded record as stored: its keys in alphabetical order, the rules it
  // does not set left out.
  std::vector<std::string> keys;
  // Parsing keeps the members in the order they were sent, so the sorted check below is about the
  // reply's own text.
  for (const auto& [k, v] : one.body.members()) keys.push_back(k);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_EQ(int_of(one.body, "max_covers_per_slot"), 32);
  EXPECT_EQ(int_of(one.body, "hold_minutes"), 30);
  // The entry is picked by its position in the list. Its hours run from 13:00 to 01:00, so a
  // closing time earlier than the opening time is valid and means the next day.
  const Json& friday = member(one.body, "hours")->items().at(5);
  EXPECT_EQ(text_of(friday, "open"), "13:00");
  EXPECT_EQ(text_of(friday, "close"), "01:00");
  // A rule the seeded record does not set is absent, whereas the defaults further down carry an
  // unset rule as null.
  EXPECT_EQ(member(call("GET", "/bookings/settings", std::nullopt, second).body, "auto_no_show_minutes"), nullptr);
  EXPECT_FALSE(member(call("GET", "/bookings/settings", std::nullopt, fourth).body, "enabled")->as_bool());

  // An id in the right form that belongs to no branch. It is answered with the defaults and a 200,
  // not with a 404.
  const std::string unknown = "0a000000-0000-4000-8000-00000000beef";
  const DeliveryReply none = call("GET", "/bookings/settings", std::nullopt, unknown);
  ASSERT_EQ(none.status, 200) << none.error();
  EXPECT_FALSE(member(none.body, "enabled")->as_bool());
  EXPECT_EQ(int_of(none.body, "max_party"), 12);
  EXPECT_TRUE(member(none.body, "max_covers_per_slot")->is_null());
  EXPECT_EQ(text_of(member(none.body, "hours")->items().at(3), "open"), "12:00");
  // Reading the defaults must not create a record, so the table is searched directly.
  EXPECT_EQ(db->table("booking_settings").first_where([&](const Row& r) { return text_of(r, "branch_id") == unknown; }),
            nullptr);

  EXPECT_EQ(call("GET", "/bookings/settings").error(), "Bad request: Query deserialize error: missing field `branch_id`");
  // The manager persona is held to its assigned branches and the first one is not among them, so
  // even a read is refused.
  const DeliveryReply pinned = call("GET", "/bookings/settings", std::nullopt, first, Persona::manager);
  EXPECT_EQ(pinned.status, 403);
  EXPECT_EQ(pinned.error(), "Forbidden: Not assigned to this branch");
}

TEST_F(DeliveryDemo, BookingRulesSaveReplacesTheWholeRecord) {
  Json body = booking_body(first);
  // An explicit null is kept as null, while a rule left out, such as reminder_lead_minutes, takes
  // its default of 120.
  body.add("auto_no_show_minutes", Json());
  // A key the rules do not know. It is stored all the same and, as checked below, comes after the
  // known ones.
  body.add("table_note", "window seats first");
  const DeliveryReply saved = call("PUT", "/bookings/settings", body);
  ASSERT_EQ(saved.status, 200) << saved.error();
  // What the body left out takes its default again, not the seeded value.
  EXPECT_EQ(int_of(saved.body, "hold_minutes"), 15);
  EXPECT_EQ(int_of(saved.body, "lead_time_minutes"), 60);
  // The hours are replaced as a whole as well: the seeded opening at this position was 13:00.
  EXPECT_EQ(text_of(member(saved.body, "hours")->items().at(5), "open"), "12:00");
  EXPECT_TRUE(member(saved.body, "auto_no_show_minutes")->is_null());
  EXPECT_EQ(int_of(saved.body, "reminder_lead_minutes"), 120);
  EXPECT_EQ(text_of(saved.body, "table_note"), "window seats first");
  EXPECT_EQ(saved.body.members().back().first, "table_note");
  EXPECT_EQ(call("GET", "/bookings/settings", std::nullopt, first).body, saved.body);
  const DeliveryReply pinned = call("PUT", "/bookings/settings", booking_body(first), "", Persona::manager);
  EXPECT_EQ(pinned.error(), "Forbidden: Not assigned to this branch");
}

TEST_F(DeliveryDemo, BookingRulesSaveChecksTheBodyAsSent) {
  // The day is passed as Json and not as a number, so that a case can send a day of the wrong
  // type, such as the text "3".
  const auto hours = [](std::initializer_list<std::tuple<Json, const char*, const char*>> days) {
    Json list = Json::array();
    for (const auto& [dow, open, close] : days) {
      Json d = Json::object();
      d.add("dow", dow);
      d.add("open", open);
      d.add("close", close);
      list.push(d);
    }
    return list;
  };
  // The entries are Json here too, which lets a case send a date as a plain number.
  const auto dates = [](std::initializer_list<Json> list) { return Json(json::Array(list)); };
  // Each case changes one key of a valid body. Some fix what is tolerated: a slot of 30.9 passes
  // while the text "30" does not, " 9:00" passes as an opening time while "09:00:00" does not, and
  // 2026-02-30 passes because only the form of a date is checked. Several others sit one step
  // outside a range, such as 601 against a limit of 600.
  const struct {
    const char* key;
    std::optional<Json> value;  // empty: the key is taken out
    const char* error;          // nullptr: the save passes
  } cases[] = {
      {"slot_minutes", std::nullopt, "Bad request: slot_minutes must be 15, 30 or 60"},
      {"slot_minutes", Json("30"), "Bad request: slot_minutes must be 15, 30 or 60"},
      {"slot_minutes", Json(30.9), nullptr},
      {"default_duration_minutes", Json(601), "Bad request: default_duration_minutes must be between 15 and 600"},
      {"min_party", Json(7), "Bad request: party limits must satisfy 1 <= min_party <= max_party"},
      {"max_party", Json(), "Bad request: party limits must satisfy 1 <= min_party <= max_party"},
      {"lead_time_minutes", Json(-1), "Bad request: lead_time_minutes must be >= 0"},
      {"horizon_days", Json(366), "Bad request: horizon_days must be between 1 and 365"},
      {"hold_minutes", Json(181), "Bad request: hold_minutes must be between 0 and 180"},
      {"auto_no_show_minutes", Json(4), "Bad request: auto_no_show_minutes must be between 5 and 240"},
      {"reminder_lead_minutes", Json(2881), "Bad request: reminder_lead_minutes must be between 15 and 2880"},
      {"max_covers_per_slot", Json(0), "Bad request: max_covers_per_slot must be > 0"},
      {"max_covers_per_slot", Json(), nullptr},
      {"hours", hours({{Json(7), "09:00", "17:00"}}), "Bad request: hours.dow must be 0..6"},
      {"hours", hours({{Json(3), "09:00", "17:00"}, {Json(3), "10:00", "18:00"}}), "Bad request: hours: day 3 listed twice"},
      {"hours", hours({{Json(3), " 9:00", "17:00"}}), nullptr},
      {"hours", hours({{Json(3), "09:00:00", "17:00"}}), "Bad request: hours.open / hours.close must be HH:MM"},
      {"hours", hours({{Json(3), "09:00", "24:00"}}), "Bad request: hours.open / hours.close must be HH:MM"},
      // A day out of range is named before a later day's times.
      {"hours", hours({{Json(1), "9", "17:00"}, {Json(9), "09:00", "17:00"}}),
       "Bad request: hours.open / hours.close must be HH:MM"},
      {"hours", hours({{Json("3"), "09:00", "17:00"}}), "Bad request: hours.dow must be 0..6"},
      {"hours", Json("every day"), "Bad request: hours must be a list"},
      {"blackout_dates", dates({Json("2026-3-05")}), "Bad request: blackout_dates: '2026-3-05' is not YYYY-MM-DD"},
      {"blackout_dates", dates({Json(20260305)}), "Bad request: blackout_dates: '20260305' is not YYYY-MM-DD"},
      {"blackout_dates", dates({Json("2026-02-30")}), nullptr},
  };
  for (const auto& c : cases) {
    // Read again for each case, because the cases that pass change the record and the next refusal
    // has to be compared with the newest state.
    const Json stored = call("GET", "/bookings/settings", std::nullopt, first).body;
    Json b = booking_body(first);
    if (c.value) {
      set_member(b, c.key, *c.value);
    } else {
      // The key is really erased, since setting it to null is a different input: a null
      // max_covers_per_slot, for example, is accepted as "no limit set".
      auto& m = b.members();
      m.erase(std::remove_if(m.begin(), m.end(), [&](const json::Member& x) { return x.first == c.key; }), m.end());
    }
    const DeliveryReply r = call("PUT", "/bookings/settings", b);
    if (c.error == nullptr) {
      EXPECT_EQ(r.status, 200) << c.key << " " << r.error();
      // An accepted save is meant to change the record, so the comparison with the stored copy is
      // skipped.
      continue;
    }
    EXPECT_EQ(r.status, 400) << c.key;
    EXPECT_EQ(r.error(), c.error) << c.key;
    // A refused save changes nothing.
    EXPECT_EQ(call("GET", "/bookings/settings", std::nullopt, first).body, stored) << c.key;
  }
  // Only the branch is required before the rules are checked; a body of nothing
  // else is refused for its slot length.
  Json only_branch = Json::object();
  only_branch.add("branch_id", second);
  EXPECT_EQ(call("PUT", "/bookings/settings", only_branch).error(), "Bad request: slot_minutes must be 15, 30 or 60");
  Json no_branch = booking_body(first);
  // A branch_id of the wrong type is reported as a missing field, and before any rule is looked
  // at.
  set_member(no_branch, "branch_id", Json(7));
  EXPECT_EQ(call("PUT", "/bookings/settings", no_branch).error(),
            "Bad request: Json deserialize error: missing field `branch_id`");
  // Both refused saves are covered by this: the second branch, named in the body without rules,
  // still has its seeded record.
  EXPECT_EQ(call("GET", "/bookings/settings", std::nullopt, second).body,
            SetupSeed::booking_settings()[1].to_json());
}

TEST_F(DeliveryDemo, ZonesByDistanceOneToADistance) {
  // Nearest first, whatever order the zones are stored in.
  EXPECT_EQ(distances(first), (std::vector<int64_t>{2000, 4000, 6000}));
  EXPECT_TRUE(distances(fourth).empty());
  // The inactive zone of the second branch still holds its distance.
  const DeliveryReply taken = call("POST", "/delivery/zones", zone(second, 5000, 100));
  // Distances are unique within one branch only. The clash is with a zone that is switched off, so
  // switching a zone off does not free its distance.
  EXPECT_EQ(taken.status, 409);
  EXPECT_EQ(taken.error(), "Conflict: A zone with this distance already exists for the branch");
  const DeliveryReply made = call("POST", "/delivery/zones", zone(fourth, 2500, 1250));
  ASSERT_EQ(made.status, 201) << made.error();
  // Four fields were sent and seven come back; the zone's id and its active state are among those
  // the service added.
  EXPECT_EQ(made.body.members().size(), 7u);
  EXPECT_TRUE(member(made.body, "is_active")->as_bool());
  const std::string id = text_of(made.body, "id").value_or("");

  // The smallest allowed distance is 1 while a fee may be 0. The next call uses a valid distance
  // of 900, so its refusal can only be about the fee.
  EXPECT_EQ(call("POST", "/delivery/zones", zone(fourth, 0, 10)).error(), "Bad request: max_road_distance_meters must be > 0");
  EXPECT_EQ(call("POST", "/delivery/zones", zone(fourth, 900, -1)).error(), "Bad request: fee must be >= 0");
  // Keeping its own distance passes; naming another branch does not move it.
  EXPECT_EQ(call("PATCH", "/delivery/zones/" + id, zone(fourth, 2500, 1300, "Near")).status, 200);
  // The branch in the body must be the zone's own. Naming another one makes the zone look
  // nonexistent and leaves it where it is.
  EXPECT_EQ(call("PATCH", "/delivery/zones/" + id, zone(first, 2500, 1300)).error(), "Not found: Zone not found");
  // The same rule holds for a delete, where the branch is in the query. The 204 that follows with
  // the right branch also proves that this refused call left the zone in place.
  EXPECT_EQ(call("DELETE", "/delivery/zones/" + id, std::nullopt, first).status, 404);
  EXPECT_EQ(call("DELETE", "/delivery/zones/" + id, std::nullopt, fourth).status, 204);
  EXPECT_TRUE(distances(fourth).empty());
}

// Names by language are optional in a zone's input but always in the zone:
// one made without them reads as a zone with none, an update without them
// keeps those it had, and the branch's list still reads.
TEST_F(DeliveryDemo, AZoneWithoutNamesByLanguageStillReadsAsAZone) {
  const DeliveryReply made = call("POST", "/delivery/zones", zone(fourth, 2500, 1250));
  ASSERT_EQ(made.status, 201) << made.error();
  // The typed reader is used on purpose: the reply has to satisfy the client's own parsing, not
  // just contain the right keys.
  const api::DeliveryZone z = api::DeliveryZone::from_json(made.body);
  EXPECT_TRUE(z.name_translations.is_object());
  Json named = zone(fourth, 2500, 1250);
  named.add("name_translations", Json::object().add("ar", "قريب"));
  // The Arabic name has to be stored first, otherwise the next update would have nothing to keep.
  ASSERT_EQ(call("PATCH", "/delivery/zones/" + z.id, named).status, 200);
  const DeliveryReply renamed = call("PATCH", "/delivery/zones/" + z.id, zone(fourth, 2500, 1300, "Near"));
  ASSERT_EQ(renamed.status, 200) << renamed.error();
  // The update changed the name and the fee and sent no translations, so finding the Arabic name
  // here shows that a left-out field is kept. Delivery and booking settings behave differently:
  // their saves reset what is left out.
  EXPECT_EQ(text_of(api::DeliveryZone::from_json(renamed.body).name_translations, "ar"), std::optional<std::string>("قريب"));
  const DeliveryReply list = call("GET", "/delivery/zones", std::nullopt, fourth);
  ASSERT_EQ(list.status, 200);
  // Every row of the list is parsed, so a single zone stored without its names would fail here
  // even if its own reply had been completed.
  for (const Json& row : list.body.items()) EXPECT_NO_THROW(api::DeliveryZone::from_json(row));
}

TEST_F(DeliveryDemo, DiscountsFallbackInNameOrder) {
  // The request is built by hand because this route takes org_id in the query, and call() can only
  // send a branch.
  ApiRequest r{"GET", "/discounts", {}, std::nullopt, {}, {}};
  r.query.set("org_id", {SeedIds::cafe_org()});
  const MockResponse m = server->dispatch(r, Persona::owner);
  ASSERT_EQ(m.status, 200);
  std::vector<std::string> names;
  const Json list = palvo::json::parse(m.body).value();
  for (const auto& d : list.items()) names.push_back(text_of(d, "name").value_or(""));
  // The first name, the last name and the count are compared; the order in between is not checked.
  EXPECT_EQ(names.front(), "Corporate: Nile Tech");
  EXPECT_EQ(names.back(), "Student Discount");
  EXPECT_EQ(names.size(), 7u);
}

TEST_F(DeliveryDemo, StaffPoolInheritsAndOverrides) {
  auto get = [&](const std::string& branch) { return call("GET", "/staff-pool/settings", std::nullopt, branch); };
  // No branch in the query reads the organisation's own row, which is therefore not marked
  // inherited.
  const DeliveryReply org = get("");
  ASSERT_EQ(org.status, 200) << org.error();
  EXPECT_EQ(int_of(org.body, "daily_allowance"), 3);
  EXPECT_TRUE(is_none(member(org.body, "branch_id")));
  EXPECT_FALSE(member(org.body, "inherited")->as_bool());
  // The second branch has no row of its own at this point. The answer carries its id all the same,
  // so a client can tell which branch it asked about only together with the inherited mark.
  const DeliveryReply inherited = get(second);
  EXPECT_EQ(text_of(inherited.body, "branch_id"), second);
  EXPECT_TRUE(member(inherited.body, "inherited")->as_bool());
  EXPECT_FALSE(member(get(third).body, "enabled")->as_bool());

  // A branch given its own settings, then handed back to the organisation's.
  Json body = Json::object();
  body.add("org_id", SeedIds::cafe_org());
  body.add("branch_id", second);
  body.add("enabled", true);
  body.add("daily_allowance", 6);
  Json ids = Json::array();
  // The drink has to be on the organisation's menu, because the save counts the matching menu rows
  // and refuses the whole list if one is missing.
  ids.push(MockSeed::menu_item_id("latte"));
  body.add("eligible_item_ids", ids);
  const DeliveryReply saved = call("PUT", "/staff-pool/settings", body);
  ASSERT_EQ(saved.status, 200) << saved.error();
  // The allowance is read back through a new request, which shows that the branch's 6 now hides
  // the organisation's 3.
  EXPECT_EQ(int_of(get(second).body, "daily_allowance"), 6);
  EXPECT_FALSE(member(get(second).body, "inherited")->as_bool());
  EXPECT_EQ(call("DELETE", "/staff-pool/settings", std::nullopt, second).status, 204);
  // Deleting the override does not leave the branch without settings: the next read falls back to
  // the organisation's row.
  EXPECT_TRUE(member(get(second).body, "inherited")->as_bool());
  EXPECT_EQ(call("DELETE", "/staff-pool/settings").error(), "Bad request: Name the branch whose override you want to remove");

  // Every row but the last is refused. The last expects an empty error, meaning the save is
  // accepted: an empty list of drinks skips the menu check.
  const struct {
    const char* key;
    Json value;
    const char* error;
  } refused[] = {
      {"daily_allowance", Json(-1), "Bad request: A daily allowance cannot be less than zero"},
      {"daily_allowance", Json("3"), "Bad request: Json deserialize error: invalid type: expected i32 at `daily_allowance`"},
      {"enabled", Json("yes"), "Bad request: Json deserialize error: invalid type: expected a boolean"},
      {"branch_id", Json("not-a-branch"), "Bad request: Json deserialize error: UUID parsing failed"},
      {"eligible_item_ids", Json::array(), ""},
  };
  // Each round changes a copy, so one bad value does not carry over into the next case.
  for (const auto& c : refused) {
    Json b = body;
    set_member(b, c.key, c.value);
    const DeliveryReply r = call("PUT", "/staff-pool/settings", b);
    EXPECT_EQ(r.error(), c.error) << c.key;
  }
  Json unknown = body;
  Json other = Json::array();
  // The id has the right form, so it gets past the body checks and fails only at the menu count,
  // with zero found for one wanted.
  other.push(mock_uuid("menu-item:no-such-drink"));
  set_member(unknown, "eligible_item_ids", other);
  EXPECT_EQ(call("PUT", "/staff-pool/settings", unknown).error(),
            "Bad request: Some of those drinks are not on this organisation's menu any more");
}

}  // namespace
}  // namespace palvo::app::mock

namespace palvo::app::mock {
namespace {

TEST_F(DeliveryDemo, ComboSettingsMarginAndOverrides) {
  const DeliveryReply seeded = call("GET", "/settings/combos");
  ASSERT_EQ(seeded.status, 200) << seeded.error();
  // The margin travels as text with four decimals, not as a number, so the tests compare it as
  // text.
  EXPECT_EQ(text_of(seeded.body, "min_margin"), "0.5500");
  EXPECT_EQ(member(seeded.body, "branch_overrides")->items().size(), 2u);
  // Accepted text is trimmed, may carry a sign or an exponent, and is rounded to four decimals:
  // "0.12345" becomes "0.1235" and "+2.5e-1" becomes "0.2500". The upper limit of 1 is included. A
  // JSON number is refused even when its value would be valid.
  const struct {
    Json margin;
    int status;
    const char* stored_or_error;
  } margins[] = {
      {Json("0.12345"), 200, "0.1235"},
      {Json(" 0.5 "), 200, "0.5000"},
      {Json("1"), 200, "1.0000"},
      {Json("1.5"), 400, "Bad request: min_margin must be between 0 and 1"},
      {Json("-0.1"), 400, "Bad request: min_margin must be between 0 and 1"},
      {Json("abc"), 400, "Bad request: min_margin must be a decimal fraction"},
      {Json("+2.5e-1"), 200, "0.2500"},
      // Below what a double holds: refused as unreadable, not a thrown range error.
      {Json("1e-400"), 400, "Bad request: min_margin must be a decimal fraction"},
      {Json(0.5), 400, "Bad request: Json deserialize error: min_margin: expected a string"},
  };
  // The order of the rows matters to the checks after the loop. The last accepted margin is
  // "0.2500", and the two refused rows behind it must not disturb it.
  for (const auto& c : margins) {
    Json body = Json::object();
    body.add("min_margin", c.margin);
    const DeliveryReply r = call("PUT", "/settings/combos", body);
    EXPECT_EQ(r.status, c.status) << json::write(c.margin);
    // The third column holds the stored margin or the error text, and the expected status decides
    // which of the two is compared.
    EXPECT_EQ(c.status == 200 ? text_of(r.body, "min_margin").value_or("") : r.error(), c.stored_or_error) << json::write(c.margin);
  }
  Json only_qr = Json::object();
  Json channels = Json::object();
  channels.add("qr", false);
  only_qr.add("channels", channels);
  const DeliveryReply switched = call("PUT", "/settings/combos", only_qr);
  // Left out of the body, the margin stays (the last one stored above).
  EXPECT_EQ(text_of(switched.body, "min_margin"), "0.2500");
  // Only qr was named, so the other channels keep their state; a save that replaced the whole
  // group would lose delivery.
  EXPECT_TRUE(member(switched.body, "channels")->find("delivery")->as_bool());
  EXPECT_FALSE(member(switched.body, "channels")->find("qr")->as_bool());
  // A refused channel writes no margin either.
  Json bad = Json::object();
  // The margin in this body is valid by itself. If it were stored before the channels were
  // checked, the read below would show "0.3000".
  bad.add("min_margin", "0.3");
  Json bad_channels = Json::object();
  bad_channels.add("pos", "yes");
  bad.add("channels", bad_channels);
  EXPECT_EQ(call("PUT", "/settings/combos", bad).status, 400);
  EXPECT_EQ(text_of(call("GET", "/settings/combos").body, "min_margin"), "0.2500");
  // Null, or an empty text, clears it.
  for (const Json& cleared : {Json(), Json("  ")}) {
    // Clearing is an explicit act, unlike leaving the key out, which kept the margin above. Text
    // made only of spaces is empty once trimmed.
    Json body = Json::object();
    body.add("min_margin", cleared);
    EXPECT_TRUE(member(call("PUT", "/settings/combos", body).body, "min_margin")->is_null());
  }

  // With every channel null the branch overrides nothing, so its entry is dropped and the list
  // shrinks from two to one.
  Json nulls = Json::object();
  for (const char* c : {"pos", "qr", "online", "delivery"}) nulls.add(c, Json());
  EXPECT_EQ(call("PUT", "/settings/combos/branches/" + fourth, nulls).status, 204);
  EXPECT_EQ(member(call("GET", "/settings/combos").body, "branch_overrides")->items().size(), 1u);
  EXPECT_EQ(call("DELETE", "/settings/combos/branches/no-such-branch").error(), "Not found: Branch not found");
}

}  // namespace
}  // namespace palvo::app::mock

namespace palvo::app::mock {
namespace {

TEST_F(DeliveryDemo, CredentialsIssuedRotatedRevoked) {
  // The platform persona has to say which organisation it acts for, and does so in the X-Org-Id
  // header. call() sends no headers, so these requests are built here.
  auto as_platform = [&](const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt) {
    ApiRequest r{method, path, {}, std::move(body), {}, {}};
    r.headers.set("X-Org-Id", SeedIds::cafe_org());
    const MockResponse m = server->dispatch(r, Persona::platform);
    DeliveryReply out{m.status, Json()};
    if (!m.body.empty()) out.body = palvo::json::parse(m.body).value();
    return out;
  };
  const DeliveryReply list = call("GET", "/integrations/credentials");
  ASSERT_EQ(list.status, 200) << list.error();
  ASSERT_EQ(list.body.items().size(), 3u);
  EXPECT_EQ(text_of(list.body.items()[0], "name"), "Ridewise Insights");
  // The list must leave the key out completely; a null secret would fail this check as well.
  EXPECT_EQ(member(list.body.items()[0], "secret"), nullptr);

  Json body = Json::object();
  body.add("branch_id", first);
  body.add("name", " Partner ");
  // The padded username still collides with one that is in use, so it is trimmed before the
  // comparison.
  body.add("username", "  ridewise-insights-P4X9TN ");
  EXPECT_EQ(as_platform("POST", "/integrations/credentials", body).status, 409);
  // The length counts characters: two letters beyond the basic plane are two, not four.
  for (const std::string& short_or_long : {std::string("ab"), std::string(65, 'a'), std::string("\xF0\x9D\x92\x9C\xF0\x9D\x92\x9C"),
                                           std::string("  ab  ")}) {
    // The third value is eight bytes but two characters, so a count of bytes would wrongly accept
    // it. The last one is six characters as sent and two after trimming, so the length is measured
    // on the trimmed text.
    set_member(body, "username", short_or_long);
    EXPECT_EQ(as_platform("POST", "/integrations/credentials", body).error(),
              "Bad request: `username` must be 3\xE2\x80\x93" "64 characters")
        << short_or_long;
  }
  set_member(body, "username", "partner-abc234");
  // Only platform staff issue credentials.
  EXPECT_EQ(call("POST", "/integrations/credentials", body).status, 403);
  const DeliveryReply made = as_platform("POST", "/integrations/credentials", body);
  ASSERT_EQ(made.status, 201) << made.error();
  const std::string secret = text_of(made.body, "secret").value_or("");
  // Sixty-four lowercase hexadecimal digits stand for 32 bytes.
  EXPECT_EQ(secret.size(), 64u);
  EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos);
  const std::string id = text_of(made.body, "id").value_or("");
  // The password is never stored.
  EXPECT_EQ(json::write(*db->table("integration_credentials").find(id)).find(secret), std::string::npos);

  const DeliveryReply rotated = as_platform("POST", "/integrations/credentials/" + id + "/rotate");
  ASSERT_EQ(rotated.status, 200);
  // Rotation keeps the credential's id and returns a different secret, so the earlier value is
  // compared only to prove that it changed.
  EXPECT_NE(text_of(rotated.body, "secret"), secret);
  EXPECT_EQ(as_platform("DELETE", "/integrations/credentials/" + id).status, 204);
  // Revoking marks the row and does not remove it, which is why find(id) can still be dereferenced
  // here.
  const std::string revoked_at = text_of(*db->table("integration_credentials").find(id), "revoked_at").value_or("");
  EXPECT_FALSE(revoked_at.empty());
  // A revoked credential can no longer be rotated and is answered as if it did not exist.
  EXPECT_EQ(as_platform("POST", "/integrations/credentials/" + id + "/rotate").status, 404);
  EXPECT_EQ(as_platform("DELETE", "/integrations/credentials/" + id).status, 204);
  // Revoking a second time succeeds but must keep the first time stamp, so a repeated delete does
  // not move the recorded moment.
  EXPECT_EQ(text_of(*db->table("integration_credentials").find(id), "revoked_at"), revoked_at);
}

}  // namespace
}  // namespace palvo::app::mock
