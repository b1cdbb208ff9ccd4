/*
 * Pins the capability catalogue and the lookups and sets built on it. Catalogue ids are the common
 * thread: an id names an entry, decides its order, and picks its bit in a CapSet, which is written
 * as an array of four 64-bit words. The tests fix exact counts, keys and error texts, so a change
 * to the catalogue or to the wording of an error has to be matched here.
 */
#include "palvo/domain/capabilities.h"

#include <gtest/gtest.h>

#include <set>

namespace palvo::authz {
namespace {

TEST(CapabilitiesTest, CatalogueShape) {
  const auto& t = catalogue();
  ASSERT_EQ(t.size(), 199u);
  std::set<std::string> keys;
  int with_limits = 0, legacy_empty = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    // Strictly rising ids also rule out duplicates. Gaps are allowed: id 253 exists although there
    // are only 199 entries.
    if (i > 0) {
      EXPECT_LT(t[i - 1].id, t[i].id);
    }
    EXPECT_TRUE(keys.insert(t[i].key).second) << t[i].key;
    if (!t[i].limit_kinds.empty()) ++with_limits;
    if (std::string_view(t[i].legacy_resource).empty()) ++legacy_empty;
  }
  EXPECT_EQ(with_limits, 10);
  EXPECT_EQ(legacy_empty, 42);
  const auto& v = Cap::known(cap_ids::orders_void).meta();
  EXPECT_STREQ(v.label_en, "Void orders");
  EXPECT_EQ(std::vector<LimitKind>(v.limit_kinds.begin(), v.limit_kinds.end()),
            (std::vector<LimitKind>{LimitKind::Own, LimitKind::MaxAgeMinutes}));
  EXPECT_STREQ(v.legacy_resource, "orders");
  EXPECT_STREQ(v.legacy_action, "delete");
  EXPECT_TRUE(v.sensitive);
  EXPECT_TRUE(v.pos);
  const auto& w = Cap::known(cap_ids::orders_service_charge_waive).meta();
  EXPECT_STREQ(w.legacy_action, "waive_service");
  EXPECT_EQ(w.help_en, nullptr);
}

TEST(CapabilitiesTest, LookupByIdAndKey) {
  struct IdCase {
    uint16_t id;
    const char* key;  // nullptr: no capability
  } ids[] = {
      {157, "orders.service_charge.waive"}, {158, nullptr}, {199, nullptr}, {222, nullptr},
      {237, nullptr}, {254, nullptr}, {0, nullptr}, {253, "reports.bundles"}, {1, "platform.orgs.create"},
  };
  for (const auto& c : ids) {
    const auto cap = Cap::from_id(c.id);
    if (c.key == nullptr) {
      EXPECT_FALSE(cap.has_value()) << c.id;
    } else {
      ASSERT_TRUE(cap.has_value()) << c.id;
      EXPECT_EQ(cap->key(), c.key);
    }
  }
  EXPECT_EQ(Cap::from_key("orders.void")->id(), 64);
  // Keys match exactly: neither letter case nor a trailing space is forgiven.
  EXPECT_FALSE(Cap::from_key("Orders.void").has_value());
  EXPECT_FALSE(Cap::from_key("orders.void ").has_value());
}

TEST(CapabilitiesTest, CapSetJson) {
  struct Case {
    const char* text;
    std::vector<std::string> keys;  // expected keys when the read succeeds
    const char* error;              // expected message prefix when it fails
  } cases[] = {
      {"[0,0,0,2305843009213693952]", {"reports.bundles"}, nullptr},
      {" [2, 0, 0, 0] ", {"platform.orgs.create"}, nullptr},
      // Bits of ids outside the catalogue are ignored.
      {"[1,0,1073741824,0]", {}, nullptr},
      {"[2,0,0,0,0]", {}, "invalid length 5, expected an array of length 4"},
      {"[2,0,0]", {}, "invalid length 3, expected an array of length 4"},
      {"{\"caps\":2}", {}, "invalid type: map, expected an array of length 4"},
      {"[2,0,0,-1]", {}, "invalid type: integer `-1`, expected u64"},
      {"[2,0,0,18446744073709551616]", {}, "invalid type: integer `18446744073709551616`, expected u64"},
      {"[2,0,0,1.0]", {}, "invalid type: floating point `1.0`, expected u64"},
  };
  for (const auto& c : cases) {
    const auto r = CapSet::read_json(c.text);
    if (c.error == nullptr) {
      ASSERT_TRUE(std::holds_alternative<CapSet>(r)) << c.text;
      EXPECT_EQ(std::get<CapSet>(r).keys(), c.keys) << c.text;
    } else {
      ASSERT_TRUE(std::holds_alternative<json::ParseError>(r)) << c.text;
      EXPECT_EQ(std::get<json::ParseError>(r).message, c.error) << c.text;
    }
  }
  CapSet s;
  for (uint16_t id : {1, 64, 200}) s.insert(Cap::known(id));
  // 1 sets bit 1 of word 0 (2), 64 sets bit 0 of word 1 (1), and 200 = 3 * 64 + 8 sets bit 8 of
  // word 3 (256).
  EXPECT_EQ(s.to_json(), "[2,1,0,256]");
  std::string obj = "{";
  s.write_field(obj, "caps");
  CapSet().write_field(obj, "ask_manager");
  // The second write_field call supplies the comma itself; the closing brace is left to the
  // caller.
  EXPECT_EQ(obj, "{\"caps\":[2,1,0,256],\"ask_manager\":[0,0,0,0]");
}

TEST(CapabilitiesTest, RoleKindsAndDefaults) {
  EXPECT_FALSE(parse_role_kind("Teller").has_value());
  EXPECT_EQ(parse_role_kind("kitchen"), RoleKind::Kitchen);
  EXPECT_TRUE(Cap::from_key("orders.create")->default_for(RoleKind::Teller));
  EXPECT_FALSE(Cap::from_key("discounts.create")->default_for(RoleKind::Teller));
  EXPECT_TRUE(Cap::from_key("tickets.open")->default_for(RoleKind::Waiter));
  std::vector<std::string> kitchen;
  for (const auto& m : catalogue()) {
    if (Cap::known(m.id).default_for(RoleKind::Kitchen)) kitchen.emplace_back(m.key);
  }
  // The loop walks the catalogue, so these keys must stand in id order.
  EXPECT_EQ(kitchen, (std::vector<std::string>{"kitchen.stations.read", "kitchen.display.read", "kitchen.bump",
                                               "pos.sign_in"}));
}

}  // namespace
}  // namespace palvo::authz
