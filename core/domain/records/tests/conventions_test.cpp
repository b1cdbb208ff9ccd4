// The value forms and rules every record shares: UUID and timestamp texts,
// three-state fields, nesting limits, and full samples of the records whose
// own tests only use minimal ones.
#include <gtest/gtest.h>

#include "palvo/records/models/branch.h"
#include "palvo/records/models/login_response.h"
#include "palvo/records/models/till.h"
#include "record_cases.h"
#include "samples.h"

namespace palvo::records {
namespace {

using namespace samples;
using testing::round_trips;
using testing::run_cases;

TEST(Uuid, TextForms) {
  // One id in the spellings the parser takes: hyphenated, bare 32 digits, hyphenated in braces and
  // hyphenated after `urn:uuid:`, with letters in either case. All of them write back as kU1, so a
  // record's text does not show which spelling came in.
  const std::vector<std::string> same = {
      "0f8fad5b-d9cb-469f-a165-70867728950e", "0F8FAD5B-D9CB-469F-A165-70867728950E",
      "0f8fad5bd9cb469fa16570867728950e",     "{0f8fad5b-d9cb-469f-a165-70867728950e}",
      "urn:uuid:0f8fad5b-d9cb-469f-a165-70867728950E",
  };
  for (const auto& text : same) {
    auto u = Uuid::parse(text);
    ASSERT_TRUE(u) << text;
    EXPECT_EQ(u->to_string(), kU1) << text;
  }
  // Braces and the `urn:uuid:` prefix go with the hyphenated form alone, a hyphen must stand in
  // its own place, and a leading space is not trimmed.
  const std::vector<std::string> refused = {
      "",
      "0f8fad5b-d9cb-469f-a165-70867728950",    // 35
      "0f8fad5bd9cb469fa16570867728950",        // 31 digits
      "0f8fad5bd9cb469fa16570867728950e0",      // 33 digits
      "0f8fad5b-d9cb-469f-a165-70867728950g",   // not hex
      "0f8fad5bd-9cb-469f-a165-70867728950e",   // hyphen misplaced
      "{0f8fad5bd9cb469fa16570867728950e}",     // braces around the simple form
      "urn:uuid:0f8fad5bd9cb469fa16570867728950e",
      " 0f8fad5b-d9cb-469f-a165-70867728950e",
  };
  for (const auto& text : refused) {
    // Declared inside the loop so that a reason left by the previous text cannot pass for this
    // one's.
    std::string why;
    EXPECT_FALSE(Uuid::parse(text, &why)) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
}

TEST(Timestamp, ReadLenientlyWrittenOneWay) {
  struct Case {
    std::string text;
    std::string written;  // empty: refused
  };
  // A fraction is written in groups of three digits: .5 becomes .500, seven digits become nine, a
  // tenth digit is cut and an all-zero fraction disappears. Zero offsets, -00:00 included, become
  // Z; other offsets are kept, not converted to UTC. An offset and seconds are required, and
  // ranges are checked: 29 February passes in 2024 and fails in 2023, +23:59 passes and +24:00
  // fails.
  const std::vector<Case> cases = {
      {"2024-05-01T10:00:00Z", "2024-05-01T10:00:00Z"},
      {"2024-05-01 10:00:00Z", "2024-05-01T10:00:00Z"},
      {"2024-05-01t10:00:00z", "2024-05-01T10:00:00Z"},
      {"2024-05-01T10:00:00 UTC", "2024-05-01T10:00:00Z"},
      {"2024-05-01T10:00:00utc", "2024-05-01T10:00:00Z"},
      {"2024-05-01T10:00:00+0000", "2024-05-01T10:00:00Z"},
      {"2024-05-01T10:00:00-00:00", "2024-05-01T10:00:00Z"},
      {"2024-05-01T10:00:00.5+02:00", "2024-05-01T10:00:00.500+02:00"},
      {"2024-05-01T10:00:00.000000+02:00", "2024-05-01T10:00:00+02:00"},
      {"2024-05-01T10:00:00.123456+03:00", "2024-05-01T10:00:00.123456+03:00"},
      {"2024-05-01T10:00:00.1234567-09:30 ", "2024-05-01T10:00:00.123456700-09:30"},
      {"2024-05-01T10:00:00.1234567891Z", "2024-05-01T10:00:00.123456789Z"},
      {"2024-02-29T23:59:59+23:59", "2024-02-29T23:59:59+23:59"},
      {"2024-05-01T10:00:00", ""},
      {"2024-05-01", ""},
      {"2024-05-01T10:00Z", ""},
      {"2024-05-01T10:00:00Zx", ""},
      {"2024-05-01T10:00:00+24:00", ""},
      {"2023-02-29T10:00:00Z", ""},
      {"2024-13-01T10:00:00Z", ""},
      {"2024-05-01T24:00:00Z", ""},
      {"2024-05-01T10:00:00.Z", ""},
      {"24-05-01T10:00:00Z", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string why;
    auto t = Timestamp::parse(c.text, &why);
    if (c.written.empty()) {
      EXPECT_FALSE(t) << c.text;
      EXPECT_FALSE(why.empty()) << c.text;
      // A refused text leaves t empty, so the checks below, which dereference it, must be skipped.
      continue;
    }
    ASSERT_TRUE(t) << c.text << ": " << why;
    EXPECT_EQ(t->to_string(), c.written) << c.text;
    EXPECT_EQ(Timestamp::parse(c.written), t) << c.text;
  }
  // The offset is taken off: 02:00 at +02:00 is midnight UTC, hence 0. The second date lies 10957
  // + 31 + 29 = 11017 days after the epoch, and 11017 * 86400 = 951868800; the sum is a day short
  // if 2000 is not counted as a leap year.
  EXPECT_EQ(Timestamp::parse("1970-01-01T02:00:00+02:00")->unix_seconds(), 0);
  EXPECT_EQ(Timestamp::parse("2000-03-01T00:00:00Z")->unix_seconds(), 951868800);
}

TEST(ThreeStateField, KeepsAbsentNullAndValueApart) {
  ThreeState<int32_t> unset, null = ThreeState<int32_t>::null(), value = 5;
  EXPECT_TRUE(unset.is_unset());
  EXPECT_TRUE(null.is_null());
  EXPECT_EQ(value.value(), 5);
  EXPECT_FALSE(unset == null);
  EXPECT_FALSE(null == value);
  EXPECT_EQ(null.get(), nullptr);
  // reset returns to unset, not to null. The two differ in written text, where unset leaves the
  // key out and null keeps it.
  value.reset();
  EXPECT_TRUE(value == unset);
}

TEST(Conventions, NestingAndSkippedValues) {
  std::string deep;
  // Each turn opens an array and an object, so 100 turns make 200 levels, and the second loop
  // closes them again. TillBrief skips the key `x`, yet the depth inside its value still counts.
  for (int i = 0; i < 100; ++i) deep += "[{\"k\":";
  deep += "null";
  for (int i = 0; i < 100; ++i) deep += "}]";
  auto over = read_text<models::TillBrief>("{\"x\":" + deep + "}");
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().message, "recursion limit exceeded");
  auto bad_json = read_text<models::TillBrief>("{\"x\":[1,}");
  ASSERT_FALSE(bad_json.ok());
  EXPECT_EQ(bad_json.error().line, 1u);
  // A missing field is known once the object closes, so the position is that of the closing brace:
  // third line, first column.
  auto missing = read_text<models::TillBrief>("{\n\"x\": 1\n}");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().to_string(), "missing field `branch_id` at line 3 column 1");
}

TEST(Conventions, FullSamplesRoundTrip) {
  // Keys are listed alphabetically because that is the order they are written in. 4294967295 is
  // the largest unsigned 32-bit value, and a negative radius is accepted as it is.
  run_cases<models::Branch>({
      round_trips("every field",
                  "{\"address\":\"26 July St\",\"code\":\"ZM\",\"created_at\":\"2024-01-01T00:00:00+02:00\","
                  "\"geo_radius_meters\":-5,\"id\":" + q(kU1) + ",\"is_active\":true,\"kind\":\"branch\","
                  "\"latitude\":30.0626,\"longitude\":31.2197,\"name\":\"Zamalek\",\"old_bill_hours\":4294967295,"
                  "\"org_id\":" + q(kU2) + ",\"org_logo_url\":null,\"org_receipt_footer\":\"Thanks\",\"phone\":null,"
                  "\"printer_brand\":\"star\",\"printer_ip\":\"10.0.0.9\",\"printer_port\":9100,"
                  "\"require_table_for_orders\":true,\"service_charge_rate\":0.12,\"service_charge_taxable\":false,"
                  "\"standard_float\":50000,\"tax_inclusive\":true,\"tax_rate\":0.14,\"timezone\":\"Africa/Cairo\","
                  "\"updated_at\":\"2024-01-02T00:00:00.250Z\"}"),
  });
  // A rate of 0.0 must come back as 0.0 and not as 0. tax_rate occurs both at the top and inside
  // tax_policy, and the two are separate fields.
  run_cases<models::LoginResponse>({
      round_trips("every field",
                  "{\"currency_code\":\"EGP\",\"open_till\":{\"branch_id\":" + q(kU1) + ",\"device_code\":\"T1\","
                  "\"device_id\":null,\"device_label\":\"Front\",\"id\":" + q(kU2) + ",\"opened_at\":"
                  "\"2024-05-01T10:00:00+03:00\",\"opened_while_another_open\":true,\"status\":\"open\",\"teller_id\":" +
                      q(kU3) + ",\"teller_name\":\"Mona\",\"verification\":\"unverified\"},"
                  "\"require_table_for_orders\":false,\"tax_policy\":{\"service_charge_rate\":0.0,"
                  "\"service_charge_taxable\":true,\"tax_inclusive\":false,\"tax_rate\":0.14},\"tax_rate\":0.14,"
                  "\"token\":\"t\",\"user\":{\"branch_id\":" + q(kU3) + ",\"email\":\"m@x.eg\",\"id\":" + q(kU1) +
                      ",\"is_active\":false,\"name\":\"Mona\",\"org_id\":" + q(kU2) + ",\"phone\":null,"
                      "\"role\":\"super_admin\"}}"),
  });
}

}  // namespace
}  // namespace palvo::records
