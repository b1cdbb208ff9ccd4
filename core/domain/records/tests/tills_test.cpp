// Till, till page, till report, reconciliation lines, cash movement rows,
// spot views, close-till answers and the till requests.
#include <gtest/gtest.h>

#include "palvo/records/models/close_till_response.h"
#include "palvo/records/models/till.h"
#include "palvo/records/models/till_report_response.h"
#include "palvo/records/models/till_requests.h"
#include "record_cases.h"
#include "samples.h"
#include "palvo/testing/json_text.h"

namespace palvo::records {
namespace {

using namespace samples;
using models::CashMovementKind;
using testing::Case;
using testing::reads;
using testing::refuses;
using testing::round_trips;
using testing::run_cases;

using palvo::testing::with;
// `text` without the member `"key":…` (and its comma), for flat values.
std::string without(std::string text, const std::string& key) {
  // The quotes and the colon are part of the search, so `id` finds `"id":` and passes over
  // `"branch_id":`. The first match in the text is taken at whatever depth it stands, so the
  // wanted member must be the first one with that key.
  auto at = text.find("\"" + key + "\":");
  // A key that isn't there fails the test, because an unchanged text would make the case check
  // something else.
  EXPECT_NE(at, std::string::npos) << key;
  // EXPECT_NE records the failure without leaving the function, so the return keeps npos from
  // being used as a position.
  if (at == std::string::npos) return text;
  // `end` comes to rest on the comma or bracket that ends the value, and `depth` counts the
  // brackets opened inside that value.
  size_t end = at, depth = 0;
  bool in_string = false;
  // The scan starts behind the key's colon, which relies on the key itself having no colon in it.
  for (end = text.find(':', at) + 1; end < text.size(); ++end) {
    const char c = text[end];
    if (in_string) {
      // Steps over the escaped character as well, so that `\"` doesn't end the string.
      if (c == '\\') ++end;
      else if (c == '"') in_string = false;
      // Commas and brackets inside a string are text and must not end the value or change the
      // depth.
      continue;
    }
    if (c == '"') in_string = true;
    else if (c == '{' || c == '[') ++depth;
    else if (c == '}' || c == ']') {
      // A closing bracket at depth 0 belongs to the enclosing object, so the member was its last.
      // For `"reconciliation":[]}` the depth goes to 1 and back to 0, and the scan stops at the
      // brace.
      if (depth == 0) break;
      --depth;
    } else if (c == ',' && depth == 0) break;
  }
  // A member with others after it goes together with the comma that follows. In `{"a":1,"b":2}`,
  // taking out `a` erases positions 1 to 6 and leaves `{"b":2}`.
  if (text[end] == ',') return text.erase(at, end + 1 - at);
  // The last member has no comma after it, so the one before it goes instead; otherwise `{"a":1,}`
  // would be left, which is a syntax error and not a missing field. A sole member has the brace
  // before it, and the result is `{}`.
  if (text[at - 1] == ',') --at;
  return text.erase(at, end - at);
}

// Covers the reading rules of a till: which spellings are normalised, which nulls survive and
// which message a bad value gives. Refusals run only through `read_text` here, since `run_cases`
// moves on once the message is compared; refusals from a parsed value have their own tests below.
TEST(TillRecord, Cases) {
  // One value for each of the 34 members in declaration order, with null for the 23 optional ones.
  // A position has no name to go by, so adding or moving a member of Till means changing this list
  // at the same place. These nulls are written out as null, whereas members absent from an object
  // are left out of the text.
  const std::string minimal_array = "[" + q(kU1) + ",null,null,null,null,null,null,null,null,null,0," +
                                    "null,null,null,null,null,null," + q(kU2) +
                                    ",null,null,null,\"2024-05-01T10:00:00Z\",false,50000,null,null,false,null,null,"
                                    "\"open\"," + q(kU3) + ",\"Mona\",null,\"server\"]";
  // When several required keys are lacking, the message names the one declared first: `id` before
  // `verification`. Case matters, so `ID` is skipped as unknown and `Open` is refused. Integer
  // width depends on the member: 3000000000 is too large for the i32 `opening_cash`, while
  // `disagreement_count` is refused at 9223372036854775808, one above the i64 maximum. The array
  // of 33 is cut at the last `,"server"` and gets its bracket back. The array of 35 fails as
  // trailing characters, since the reader has its 34 values before it meets the extra one.
  run_cases<models::Till>({
      round_trips("minimal: the eleven required keys", kTillMinimal),
      round_trips("full, nulls kept", kTillFull),
      reads("closed_at null is kept", with(kTillMinimal, "\"disagreement_count\"", "\"closed_at\":null,\"disagreement_count\""),
            with(kTillMinimal, "\"disagreement_count\"", "\"closed_at\":null,\"disagreement_count\"")),
      reads("unknown and differently cased keys are skipped",
            with(kTillMinimal, "{", "{\"ID\":1,\"future\":{\"a\":[[[{\"b\":null}]]]},"), kTillMinimal),
      reads("array form, three-state positions null", minimal_array,
            "{\"branch_id\":" + q(kU1) + ",\"branch_name\":null,\"cash_discrepancy\":null,\"closed_at\":null,"
            "\"closed_by\":null,\"closing_cash_declared\":null,\"closing_cash_system\":null,\"device_code\":null,"
            "\"device_id\":null,\"device_label\":null,\"disagreement_count\":0,\"flagged_at\":null,"
            "\"force_close_reason\":null,\"force_closed_at\":null,\"force_closed_by\":null,"
            "\"held_orders_left_open\":null,\"held_orders_left_open_total\":null,\"id\":" + q(kU2) +
                ",\"notes\":null,\"old_bills_at_close\":null,\"open_bills_at_close\":null,"
                "\"opened_at\":\"2024-05-01T10:00:00Z\",\"opened_while_another_open\":false,\"opening_cash\":50000,"
                "\"opening_cash_edit_reason\":null,\"opening_cash_original\":null,\"opening_cash_was_edited\":false,"
                "\"other_till_id\":null,\"reconciliation_status\":null,\"status\":\"open\",\"teller_id\":" + q(kU3) +
                ",\"teller_name\":\"Mona\",\"timezone\":null,\"verification\":\"server\"}"),
      reads("uuid forms and timestamp forms",
            with(with(with(kTillMinimal, q(kU1), "\"{0F8FAD5B-D9CB-469F-A165-70867728950E}\""), q(kU2),
                      "\"urn:uuid:7c9e6679-7425-40de-944b-e07fc1f90ae7\""),
                 "\"2024-05-01T10:00:00Z\"", "\"2024-05-01 10:00:00 UTC\""),
            kTillMinimal),
      reads("simple uuid, t separator, +0000", with(with(kTillMinimal, q(kU3), "\"16FD27068BAF433B82EB8C7FADA847DA\""),
                                                   "\"2024-05-01T10:00:00Z\"", "\"2024-05-01t10:00:00+0000\""),
            kTillMinimal),
      refuses("lacking id and verification names id", without(without(kTillMinimal, "verification"), "id"),
              "missing field `id`"),
      refuses("empty object", "{}", "missing field `branch_id`"),
      refuses("misspelt status", with(kTillMinimal, "\"open\"", "\"forced_closed\""),
              "unknown variant `forced_closed`, expected one of `open`, `closed`, `force_closed`"),
      refuses("status in another case", with(kTillMinimal, "\"open\"", "\"Open\""),
              "unknown variant `Open`, expected one of `open`, `closed`, `force_closed`"),
      refuses("verification upper case", with(kTillMinimal, "\"server\"", "\"LAN\""),
              "unknown variant `LAN`, expected one of `server`, `lan`, `unverified`, `legacy`"),
      refuses("opening_cash beyond 32 bits", with(kTillMinimal, "50000", "3000000000"),
              "invalid value: integer `3000000000`, expected i32"),
      refuses("disagreement_count beyond 64 bits", with(kTillMinimal, "\"disagreement_count\":0",
                                                         "\"disagreement_count\":9223372036854775808"),
              "invalid value: integer `9223372036854775808`, expected i64"),
      refuses("fractional integer", with(kTillMinimal, "50000", "5.0"), "invalid type: floating point `5.0`, expected i32"),
      refuses("exponent integer", with(kTillMinimal, "50000", "5e0"), "invalid type: floating point `5e0`, expected i32"),
      refuses("digits in a string", with(kTillMinimal, "50000", "\"5\""), "invalid type: string \"5\", expected i32"),
      refuses("boolean given 0", with(kTillMinimal, "\"opened_while_another_open\":false", "\"opened_while_another_open\":0"),
              "invalid type: integer `0`, expected a boolean"),
      refuses("required uuid null", with(kTillMinimal, q(kU1), "null"),
              "invalid type: null, expected a formatted UUID string"),
      refuses("required text null", with(kTillMinimal, "\"Mona\"", "null"), "invalid type: null, expected a string"),
      refuses("required enum null", with(kTillMinimal, "\"open\"", "null"),
              "invalid type: null, expected variant identifier"),
      refuses("required timestamp null", with(kTillMinimal, "\"2024-05-01T10:00:00Z\"", "null"),
              "invalid type: null, expected an RFC 3339 formatted date and time string"),
      refuses("uuid of 31 digits", with(kTillMinimal, q(kU3), "\"16fd27068baf433b82eb8c7fada847d\""),
              "UUID parsing failed: invalid length: expected length 32 for simple format, found 31"),
      refuses("uuid of 33 digits", with(kTillMinimal, q(kU3), "\"16fd27068baf433b82eb8c7fada847daa\""),
              "UUID parsing failed: invalid length: expected length 32 for simple format, found 33"),
      refuses("timestamp without offset", with(kTillMinimal, "\"2024-05-01T10:00:00Z\"", "\"2024-05-01T10:00:00\""),
              "premature end of input"),
      refuses("date alone", with(kTillMinimal, "\"2024-05-01T10:00:00Z\"", "\"2024-05-01\""), "premature end of input"),
      refuses("text after the offset", with(kTillMinimal, "\"2024-05-01T10:00:00Z\"", "\"2024-05-01T10:00:00Z x\""),
              "trailing input"),
      refuses("offset of 24 hours", with(kTillMinimal, "\"2024-05-01T10:00:00Z\"", "\"2024-05-01T10:00:00+24:00\""),
              "input is out of range"),
      refuses("31 February", with(kTillMinimal, "\"2024-05-01T10:00:00Z\"", "\"2024-02-30T10:00:00Z\""),
              "input is out of range"),
      refuses("duplicate key, equal values", with(kTillMinimal, "{", "{\"teller_name\":\"Mona\","),
              "duplicate field `teller_name`"),
      refuses("array of 33 values", minimal_array.substr(0, minimal_array.rfind(",\"server\"")) + "]",
              "invalid length 33, expected struct Till with 34 elements"),
      refuses("array of 35 values", minimal_array.substr(0, minimal_array.size() - 1) + ",1]", "trailing characters"),
      refuses("a string in place of the record", "\"till\"", "invalid type: string \"till\", expected struct Till"),
      refuses("a number in place of the record", "12", "invalid type: integer `12`, expected struct Till"),
      refuses("text after the record", kTillMinimal + " x", "trailing characters"),
  });
}

// A timestamp keeps the offset and fraction it was written with instead of being turned into UTC.
// 13:00:00.123456 at +03:00 is 10:00:00.123456 UTC, and the offset is held as 3 * 3600 = 10800
// seconds.
TEST(TillRecord, TimestampsKeepTheirOffset) {
  auto till = read_text<models::Till>(with(kTillMinimal, "\"2024-05-01T10:00:00Z\"", "\"2024-05-01T13:00:00.123456+03:00\""));
  ASSERT_TRUE(till.ok());
  EXPECT_EQ(till->opened_at.to_string(), "2024-05-01T13:00:00.123456+03:00");
  EXPECT_EQ(till->opened_at.offset_seconds, 3 * 3600);
  auto utc = read_text<models::Till>(kTillMinimal);
  ASSERT_TRUE(utc.ok());
  // `unix_seconds` counts whole seconds, so the fraction doesn't disturb the match with 10:00:00Z.
  EXPECT_EQ(till->opened_at.unix_seconds(), utc->opened_at.unix_seconds());
  // Equality looks at more than the moment in whole seconds, so code that asks whether two times
  // coincide should compare `unix_seconds`.
  EXPECT_FALSE(till->opened_at == utc->opened_at);  // same instant, another offset
  // `text_of` gives the spelling used in JSON, both for a member that was read and for a plain
  // enumerator.
  EXPECT_EQ(text_of(till->verification), "server");
  EXPECT_EQ(text_of(models::TillVerification::Lan), "lan");
}

// An error from text ends in its line and column, while the same error from a parsed value has no
// place to give. This is why the tables compare `message` and not `to_string`.
TEST(TillRecord, ErrorsFromTextCarryTheirPlace) {
  auto r = read_text<models::Till>("{\n  \"branch_id\": 5\n}");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().to_string(), "invalid type: integer `5`, expected a formatted UUID string at line 2 column 16");
  auto parsed = json::parse("{\"branch_id\": 5}");
  auto v = read_value<models::Till>(std::move(parsed.value()));
  ASSERT_FALSE(v.ok());
  EXPECT_EQ(v.error().to_string(), "invalid type: integer `5`, expected a formatted UUID string");
  // The text ends right after the colon, its 13th character, and the error is placed at that last
  // column.
  auto syntax = read_text<models::Till>("{\"branch_id\":");
  ASSERT_FALSE(syntax.ok());
  EXPECT_EQ(syntax.error().to_string(), "EOF while parsing a value at line 1 column 13");
}

// The two routes treat a repeated key differently: `read_text` refuses it, while a value parsed
// with `reject_duplicate_keys` off lets the last one count. The first `teller_name` is 7, a wrong
// type, so this read succeeds only if the 7 is passed over in favour of the later `"Mona"`.
TEST(TillRecord, ParsedValueKeepsTheLastOfARepeatedKey) {
  auto parsed = json::parse(with(kTillMinimal, "{", "{\"teller_name\":7,"), {.reject_duplicate_keys = false});
  ASSERT_TRUE(parsed.ok());
  auto r = read_value<models::Till>(std::move(parsed.value()));
  ASSERT_TRUE(r.ok()) << r.error().to_string();
  EXPECT_EQ(r->teller_name, "Mona");
}

// Pins one stable error for a parsed object, whatever order its keys were written in. None of the
// failing objects has all its required keys, yet the message is about a wrong value, so wrong
// values are reported ahead of missing fields.
TEST(TillRecord, ParsedValueReportsTheFirstWrongKeyInByteOrder) {
  // Written out of order, with two wrong values: the one whose key comes
  // first in byte order is reported, wherever it stands in the object.
  struct Case {
    // Label for the failure trace. The enclosing type hides `testing::Case` for the length of this
    // test.
    const char* what;
    std::string text;
  };
  // `branch_id` sorts before `opening_cash` and `teller_name`, so it must be reported whether it
  // stands first, last of two or last of three.
  const Case cases[] = {
      {"first key wrong", "{\"branch_id\":5,\"teller_name\":7}"},
      {"last key wrong", "{\"teller_name\":7,\"branch_id\":5}"},
      {"shorter key first in byte order", "{\"opening_cash_was_edited\":1,\"opening_cash\":\"x\",\"branch_id\":5}"},
  };
  // Only the wrong `branch_id` can give this text: the 7 in `teller_name` would ask for a string,
  // the 1 in the flag for a boolean, and the `"x"` in `opening_cash` for an i32.
  const std::string want = "invalid type: integer `5`, expected a formatted UUID string";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto parsed = json::parse(c.text);
    ASSERT_TRUE(parsed.ok());
    auto r = read_value<models::Till>(std::move(parsed.value()));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().to_string(), want);
  }
  // "opening_cash" sorts before "opening_cash_was_edited".
  auto parsed = json::parse("{\"opening_cash_was_edited\":1,\"opening_cash\":\"x\"}");
  // The shorter key is a prefix of the longer one, and a prefix sorts first. The message about
  // `"x"` and i32 shows that `opening_cash` was reported, although the flag with its wrong 1
  // stands before it in the text and `branch_id` is absent.
  auto r = read_value<models::Till>(std::move(parsed.value()));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().to_string(), "invalid type: string \"x\", expected i32");
  // A repeated key still counts once, with its last value, out of order too.
  auto repeated = json::parse(with(kTillMinimal, "{", "{\"teller_name\":7,\"branch_id\":5,"),
                              {.reject_duplicate_keys = false});
  ASSERT_TRUE(repeated.ok());
  // The early 7 and 5 are both of the wrong type, and both keys come again later with good values,
  // so the read passes only when neither early value is checked.
  auto ok = read_value<models::Till>(std::move(repeated.value()));
  ASSERT_TRUE(ok.ok()) << ok.error().to_string();
  EXPECT_EQ(ok->teller_name, "Mona");
}

// Checks the brief till on its own and inside `ThreeState`, where null is a result in its own
// right and not a failure. A member of that type can be absent, null or filled; a text read by
// itself can show only the last two.
TEST(TillBrief, ThreeStateInTheSignInAnswer) {
  // Eight required keys. The three optional members are declared between `branch_id` and `id`,
  // which is where the array case below has its three nulls.
  const std::string brief = "{\"branch_id\":" + q(kU1) + ",\"id\":" + q(kU2) +
                            ",\"opened_at\":\"2024-05-01T10:00:00Z\",\"opened_while_another_open\":false,"
                            "\"status\":\"open\",\"teller_id\":" + q(kU3) + ",\"teller_name\":\"Mona\","
                            "\"verification\":\"server\"}";
  // The blanks around the null check that surrounding space is accepted.
  auto null_brief = read_text<ThreeState<models::TillBrief>>(" null ");
  ASSERT_TRUE(null_brief.ok());
  EXPECT_TRUE(null_brief->is_null());
  auto full = read_text<ThreeState<models::TillBrief>>(brief);
  ASSERT_TRUE(full.ok()) << full.error().to_string();
  EXPECT_EQ(full->value().teller_name, "Mona");
  // The array has ten of eleven values. The one lacking is the required `verification` at position
  // 10, counted from 0, and that position is the length in the message.
  run_cases<models::TillBrief>({
      round_trips("required keys only", brief),
      refuses("lacking teller_name", without(brief, "teller_name"), "missing field `teller_name`"),
      refuses("array of 10 values", "[" + q(kU1) + ",null,null,null," + q(kU2) +
                                        ",\"2024-05-01T10:00:00Z\",false,\"open\"," + q(kU3) + ",\"Mona\"]",
              "invalid length 10, expected struct TillBrief with 11 elements"),
  });
}

// A page is read as a whole, so one till without `status` fails it. The message is the till's own
// and doesn't say which element it came from.
TEST(PaginatedTills, Cases) {
  // All five keys are required, and `data` must be a list: empty is accepted, null is not. `page`
  // is an i64, and 1.0 is refused because a number written with a point counts as floating point
  // even when it is whole.
  run_cases<models::PaginatedTills>({
      round_trips("empty page", "{\"data\":[],\"page\":0,\"per_page\":0,\"total\":0,\"total_pages\":0}"),
      round_trips("two tills", "{\"data\":[" + kTillMinimal + "," + kTillFull +
                                   "],\"page\":1,\"per_page\":50,\"total\":2,\"total_pages\":1}"),
      refuses("without total_pages", "{\"data\":[],\"page\":0,\"per_page\":0,\"total\":0}",
              "missing field `total_pages`"),
      refuses("page 1.0", "{\"data\":[],\"page\":1.0,\"per_page\":0,\"total\":0,\"total_pages\":0}",
              "invalid type: floating point `1.0`, expected i64"),
      refuses("data null", "{\"data\":null,\"page\":0,\"per_page\":0,\"total\":0,\"total_pages\":0}",
              "invalid type: null, expected a sequence"),
      refuses("one bad till fails the page",
              "{\"data\":[" + kTillMinimal + "," + without(kTillMinimal, "status") +
                  "],\"page\":1,\"per_page\":50,\"total\":2,\"total_pages\":1}",
              "missing field `status`"),
  });
}

// Two kinds of optional member meet here. A plain optional such as `total_tax` or `spot_views`
// takes null as absent and drops it on writing, while a three-state one such as
// `held_orders_left_open` writes the null back. Turning a member from one kind into the other
// therefore changes the written text.
TEST(TillReportResponse, Cases) {
  const std::string minimal = report_minimal();
  // Input order is free and output order fixed: `as_of_seq` is given first and written after
  // `voided_amount`. Its value 2147483648, one above the i32 maximum, is accepted there and
  // refused for `open_bills_at_close`. `order_number_range` may be an empty object but not null.
  // An empty `spot_views` stays in the text, as an empty list isn't the same as an absent one.
  // When `reconciliation` and `till` are both lacking, the one declared first is named. The
  // payment row `[true,1,"cash",100]` fills `is_cash`, `order_count`, `payment_method` and `total`
  // by position.
  run_cases<models::TillReportResponse>({
      round_trips("the 18 required keys", minimal),
      round_trips("full", report_full()),
      reads("optional null left out, three-state null kept",
            with(minimal, "\"voided_amount\":0", "\"total_tax\":null,\"voided_amount\":0,\"held_orders_left_open\":null"),
            with(minimal, "\"voided_amount\":0", "\"voided_amount\":0,\"held_orders_left_open\":null")),
      reads("spot_views null and absent alike", with(minimal, "\"safe_drops\":0", "\"safe_drops\":0,\"spot_views\":null"),
            minimal),
      reads("spot_views empty kept", with(minimal, "\"safe_drops\":0", "\"safe_drops\":0,\"spot_views\":[]"),
            with(minimal, "\"safe_drops\":0", "\"safe_drops\":0,\"spot_views\":[]")),
      reads("as_of_seq beyond 32 bits, written after voided_amount",
            with(minimal, "{", "{\"as_of_seq\":2147483648,"),
            with(minimal, "\"voided_amount\":0", "\"voided_amount\":0,\"as_of_seq\":2147483648")),
      reads("unknown key skipped", with(minimal, "{", "{\"future\":[1,{\"x\":2}],"), minimal),
      refuses("empty object", "{}", "missing field `cash_adjustments`"),
      refuses("lacking till", without(minimal, "till"), "missing field `till`"),
      refuses("lacking reconciliation and till", without(without(minimal, "till"), "reconciliation"),
              "missing field `reconciliation`"),
      refuses("cash_movements null", with(minimal, "\"cash_movements\":[]", "\"cash_movements\":null"),
              "invalid type: null, expected a sequence"),
      refuses("payment_summary null", with(minimal, "\"payment_summary\":[]", "\"payment_summary\":null"),
              "invalid type: null, expected a sequence"),
      refuses("order_number_range null", with(minimal, "\"order_number_range\":{}", "\"order_number_range\":null"),
              "invalid type: null, expected struct OrderNumberRange"),
      refuses("open_bills_at_close beyond 32 bits", with(minimal, "{", "{\"open_bills_at_close\":2147483648,"),
              "invalid value: integer `2147483648`, expected i32"),
      refuses("duplicate key", with(minimal, "{", "{\"safe_drops\":0,"), "duplicate field `safe_drops`"),
      refuses("payment row without is_cash",
              with(minimal, "\"payment_summary\":[]",
                   "\"payment_summary\":[{\"order_count\":1,\"payment_method\":\"cash\",\"total\":1}]"),
              "missing field `is_cash`"),
      reads("payment row in array form",
            with(minimal, "\"payment_summary\":[]", "\"payment_summary\":[[true,1,\"cash\",100]]"),
            with(minimal, "\"payment_summary\":[]",
                 "\"payment_summary\":[{\"is_cash\":true,\"order_count\":1,\"payment_method\":\"cash\",\"total\":100}]")),
      refuses("a bad nested till fails the report", with(minimal, "\"teller_name\":\"Mona\"", "\"teller_name\":1"),
              "invalid type: integer `1`, expected a string"),
  });
}

// Derives the array form from the full object instead of spelling it out. This works because that
// sample has all 39 members in declaration order; if one were left out, the values after it would
// shift to wrong positions.
TEST(TillReportResponse, ArrayForm) {
  auto full = read_text<models::TillReportResponse>(report_full());
  ASSERT_TRUE(full.ok());
  json::Value as_object = json::parse(report_full()).value();
  json::Array values;
  // The names are dropped and the values keep the order of the members. Nested rows and the till
  // remain objects, so an outer array may hold records in object form.
  for (auto& [key, value] : as_object.members()) values.push_back(value);
  // `values` is handed over without a move because it is shortened and used again below.
  auto array = read_value<models::TillReportResponse>(json::Value(values));
  ASSERT_TRUE(array.ok()) << array.error().to_string();
  EXPECT_TRUE(array.value() == full.value());
  // The last value is the required till, so the read now stops at position 38, counted from 0, and
  // reports 38 against 39.
  values.pop_back();
  // This time the array goes through text, which adds a place to the error; the check below
  // therefore looks at `message` alone.
  auto short_array = read_text<models::TillReportResponse>(json::write(json::Value(values)));
  ASSERT_FALSE(short_array.ok());
  EXPECT_EQ(short_array.error().message, "invalid length 38, expected struct TillReportResponse with 39 elements");
}

// Lines are read as a list, the way they stand in reports and close answers. Their `status` is
// free text, unlike the `status` of a till, so `whatever` is kept as it is.
TEST(TillReconciliationLine, Cases) {
  // The length in an array error is the position of the first required value lacking, not always
  // the number given. For `[true,1]`, position 2 is the optional `declared_amount`, taken as
  // absent, and position 3 is the required `is_cash`, so the message says 3. Totals are i32: both
  // bounds are read and 2147483648 is refused. The search for `"system_total"` includes its
  // opening quote so that it can't match inside `current_system_total`.
  run_cases<std::vector<models::TillReconciliationLine>>({
      round_trips("empty list", "[]"),
      round_trips("minimal and full", "[" + kLineMinimal + "," + kLineFull + "]"),
      reads("note null kept", "[" + with(kLineMinimal, "\"order_count\"", "\"note\":null,\"order_count\"") + "]",
            "[" + with(kLineMinimal, "\"order_count\"", "\"note\":null,\"order_count\"") + "]"),
      reads("any status text", "[" + with(kLineMinimal, "checked", "whatever") + "]",
            "[" + with(kLineMinimal, "checked", "whatever") + "]"),
      reads("32-bit bounds", "[" + with(with(kLineMinimal, "\"system_total\":1000", "\"system_total\":-2147483648"),
                                        "\"current_system_total\":1000", "\"current_system_total\":2147483647") + "]",
            "[" + with(with(kLineMinimal, "\"system_total\":1000", "\"system_total\":-2147483648"),
                       "\"current_system_total\":1000", "\"current_system_total\":2147483647") + "]"),
      reads("array of twelve values",
            "[[true,1,null,false,\"card\",null,2," + q(kU1) + ",\"2024-05-01T22:00:00Z\",null,\"checked\",1]]",
            "[{\"changed_after_close\":true,\"current_system_total\":1,\"declared_amount\":null,\"is_cash\":false,"
            "\"method\":\"card\",\"note\":null,\"order_count\":2,\"payment_method_id\":" + q(kU1) +
                ",\"reconciled_at\":\"2024-05-01T22:00:00Z\",\"reconciled_by\":null,\"status\":\"checked\","
                "\"system_total\":1}]"),
      refuses("array of two values", "[[true,1]]",
              "invalid length 3, expected struct TillReconciliationLine with 12 elements"),
      refuses("array of thirteen values",
              "[[true,1,null,false,\"card\",null,2,null,\"2024-05-01T22:00:00Z\",null,\"checked\",1,0]]",
              "trailing characters"),
      refuses("reconciled_at null", "[" + with(kLineMinimal, "\"2024-05-01T22:00:00Z\"", "null") + "]",
              "invalid type: null, expected an RFC 3339 formatted date and time string"),
      refuses("reconciled_at missing", "[" + without(kLineMinimal, "reconciled_at") + "]",
              "missing field `reconciled_at`"),
      refuses("system_total beyond 32 bits", "[" + with(kLineMinimal, "\"system_total\":1000", "\"system_total\":2147483648") + "]",
              "invalid value: integer `2147483648`, expected i32"),
      refuses("a number as element", "[" + kLineMinimal + ",5]",
              "invalid type: integer `5`, expected struct TillReconciliationLine"),
      refuses("duplicate key", "[" + with(kLineMinimal, "{", "{\"method\":\"cash\",") + "]", "duplicate field `method`"),
  });
}

// `kind` is free text in a summary row, so `tip_out` passes, while `CashMovementRequest` accepts
// four fixed kinds. `note` may be empty but neither null nor absent.
TEST(CashMovementSummaryRow, Cases) {
  // For `[1,null]` the read takes `amount` and `corrects_id`, treats the optional `corrects_kind`
  // as absent and stops at the required `created_at`, position 3. Two values thus give a length of
  // 3.
  run_cases<std::vector<models::CashMovementSummaryRow>>({
      round_trips("minimal and full", "[" + kRowMinimal + "," + kRowFull + "]"),
      reads("any kind text", "[" + with(kRowMinimal, "pay_out", "tip_out") + "]",
            "[" + with(kRowMinimal, "pay_out", "tip_out") + "]"),
      refuses("without note", "[" + without(kRowMinimal, "note") + "]", "missing field `note`"),
      refuses("note null", "[" + with(kRowMinimal, "\"note\":\"\"", "\"note\":null") + "]",
              "invalid type: null, expected a string"),
      refuses("array of two values", "[[1,null]]",
              "invalid length 3, expected struct CashMovementSummaryRow with 8 elements"),
      refuses("a text as element", "[\"row\"]",
              "invalid type: string \"row\", expected struct CashMovementSummaryRow"),
  });
}

// The three approval members, `device_id` and `printed_at` are three-state: a null is written
// back, and an absent one stays absent.
TEST(TillSpotView, Cases) {
  const std::string prefix = "{\"spot_views\":[";
  // Positions 0 to 2 are the approval members, so three nulls lead to the required `branch_id` at
  // position 3, and twelve values leave only `viewed_by_name` at 12. Here the length equals the
  // number of values because the next member is a required one. With `id` and `branch_id` both
  // taken out, the message names `branch_id`, which is declared earlier. `printed` takes true or
  // false, and 0 is not converted.
  run_cases<std::vector<models::TillSpotView>>({
      round_trips("minimal and full", "[" + kSpotMinimal + "," + kSpotFull + "]"),
      reads("approved_by_name null kept",
            "[" + with(kSpotMinimal, "\"branch_id\"", "\"approved_by_name\":null,\"branch_id\"") + "]",
            "[" + with(kSpotMinimal, "\"branch_id\"", "\"approved_by_name\":null,\"branch_id\"") + "]"),
      reads("array of 13 with nulls", "[[null,null,null," + q(kU1) + ",\"2024-05-01T12:00:00Z\",null," + q(kU2) +
                                          ",false,null," + q(kU3) + ",\"2024-05-01T12:00:00Z\"," + q(kU1) + ",\"Omar\"]]",
            "[{\"approval_id\":null,\"approved_by\":null,\"approved_by_name\":null,\"branch_id\":" + q(kU1) +
                ",\"created_at\":\"2024-05-01T12:00:00Z\",\"device_id\":null,\"id\":" + q(kU2) +
                ",\"printed\":false,\"printed_at\":null,\"till_id\":" + q(kU3) +
                ",\"viewed_at\":\"2024-05-01T12:00:00Z\",\"viewed_by\":" + q(kU1) + ",\"viewed_by_name\":\"Omar\"}]"),
      refuses("without viewed_by_name", "[" + without(kSpotMinimal, "viewed_by_name") + "]",
              "missing field `viewed_by_name`"),
      refuses("lacking branch_id and id", "[" + without(without(kSpotMinimal, "id"), "branch_id") + "]",
              "missing field `branch_id`"),
      refuses("printed 0", "[" + with(kSpotMinimal, "\"printed\":false", "\"printed\":0") + "]",
              "invalid type: integer `0`, expected a boolean"),
      refuses("array of 3", "[[null,null,null]]", "invalid length 3, expected struct TillSpotView with 13 elements"),
      refuses("array of 12", "[[null,null,null," + q(kU1) + ",\"2024-05-01T12:00:00Z\",null," + q(kU2) + ",false,null," +
                                 q(kU3) + ",\"2024-05-01T12:00:00Z\"," + q(kU1) + "]]",
              "invalid length 12, expected struct TillSpotView with 13 elements"),
      refuses("one valid, one invalid", "[" + kSpotMinimal + "," + without(kSpotMinimal, "id") + "]",
              "missing field `id`"),
  });
  (void)prefix;
}

// `last_till_warning` is three-state and the other two members are required. The rules of the
// nested records still hold inside the answer, so a wrong value in the warning fails all of it
// with the warning's own message.
TEST(CloseTillResponse, Cases) {
  // An empty `reconciliation` list meets the requirement, whereas null does not.
  const std::string minimal = "{\"reconciliation\":[],\"till\":" + kTillMinimal + "}";
  // All four members of a warning are required. `12500` and `true` occur once each, so the cases
  // below can replace them by searching for the bare text.
  const std::string warning = "{\"is_last_open_till\":true,\"open_bills_amount\":12500,\"open_bills_count\":2,"
                              "\"seated_tables_count\":1}";
  // The warning `[true,0,0,0]` is written back as an object with its names: arrays are accepted on
  // reading but not kept. With three values the read stops at position 3, `seated_tables_count`.
  // `[null]` gives the whole answer a null warning and then lacks `reconciliation` at position 1.
  // The amount is an i64, so 12.5 is refused and not rounded.
  run_cases<models::CloseTillResponse>({
      round_trips("minimal", minimal),
      round_trips("full", "{\"last_till_warning\":" + warning + ",\"reconciliation\":[" + kLineFull + "],\"till\":" +
                              kTillFull + "}"),
      round_trips("warning null kept", "{\"last_till_warning\":null,\"reconciliation\":[],\"till\":" + kTillMinimal + "}"),
      reads("warning in array form, future member skipped",
            "{\"future\":1,\"last_till_warning\":[true,0,0,0],\"reconciliation\":[],\"till\":" + kTillMinimal + "}",
            "{\"last_till_warning\":{\"is_last_open_till\":true,\"open_bills_amount\":0,\"open_bills_count\":0,"
            "\"seated_tables_count\":0},\"reconciliation\":[],\"till\":" + kTillMinimal + "}"),
      refuses("lacking reconciliation and till", "{}", "missing field `reconciliation`"),
      refuses("lacking till", "{\"reconciliation\":[]}", "missing field `till`"),
      refuses("reconciliation null", "{\"reconciliation\":null,\"till\":" + kTillMinimal + "}",
              "invalid type: null, expected a sequence"),
      refuses("warning of three values", "{\"last_till_warning\":[true,0,0],\"reconciliation\":[],\"till\":" +
                                             kTillMinimal + "}",
              "invalid length 3, expected struct LastTillWarning with 4 elements"),
      refuses("warning amount 12.5", "{\"last_till_warning\":" + with(warning, "12500", "12.5") +
                                         ",\"reconciliation\":[],\"till\":" + kTillMinimal + "}",
              "invalid type: floating point `12.5`, expected i64"),
      refuses("warning flag 1", "{\"last_till_warning\":" + with(warning, "true", "1") +
                                    ",\"reconciliation\":[],\"till\":" + kTillMinimal + "}",
              "invalid type: integer `1`, expected a boolean"),
      refuses("warning without seated_tables_count",
              "{\"last_till_warning\":" + without(warning, "seated_tables_count") + ",\"reconciliation\":[],\"till\":" +
                  kTillMinimal + "}",
              "missing field `seated_tables_count`"),
      refuses("array of one value", "[null]", "invalid length 1, expected struct CloseTillResponse with 3 elements"),
  });
}

// `id` and `note` are required, `comp_minor` and `overspent` optional. An empty note counts as
// present.
TEST(StaffDrinkLine, Cases) {
  // Optional members at the end of an array may be left off: with three values `overspent` is
  // absent and isn't written, whereas the null in the full case is. Two values stop at position 2,
  // the required `note`. `comp_minor` accepts -2147483648, the lowest i32, and refuses 2147483648,
  // one above the highest.
  run_cases<models::StaffDrinkLine>({
      round_trips("id and note", "{\"id\":" + q(kU1) + ",\"note\":\"\"}"),
      round_trips("full", "{\"comp_minor\":-2147483648,\"id\":" + q(kU1) + ",\"note\":\"n\",\"overspent\":null}"),
      reads("array of three", "[5," + q(kU1) + ",\"n\"]", "{\"comp_minor\":5,\"id\":" + q(kU1) + ",\"note\":\"n\"}"),
      refuses("array of two", "[5," + q(kU1) + "]", "invalid length 2, expected struct StaffDrinkLine with 4 elements"),
      refuses("without note", "{\"id\":" + q(kU1) + "}", "missing field `note`"),
      refuses("without id and note", "{}", "missing field `id`"),
      refuses("note null", "{\"id\":" + q(kU1) + ",\"note\":null}", "invalid type: null, expected a string"),
      refuses("comp_minor beyond 32 bits", "{\"comp_minor\":2147483648,\"id\":" + q(kU1) + ",\"note\":\"\"}",
              "invalid value: integer `2147483648`, expected i32"),
  });
}

// `opening_cash` is the only required member. For `opening_cash_edited`, absent, false and null
// are three different inputs, and each is written back as it was given.
TEST(TillRequests, OpenTill) {
  // An enum may be given by name or as an object with the name as its single key and null as its
  // value: `{"legacy":null}` reads as `legacy` and is written in the short form. A 1 in place of
  // the null is refused, and so are two keys. Four nulls fill `device_id`, `edit_reason`, `id` and
  // `opened_at`, and the read stops at the required `opening_cash`, position 4. With 7 as the
  // fifth value it succeeds: the first four are written as null and the two members after it are
  // left out.
  run_cases<models::OpenTillRequest>({
      round_trips("opening_cash only", "{\"opening_cash\":0}"),
      round_trips("full", "{\"device_id\":" + q(kU1) + ",\"edit_reason\":\"recount\",\"id\":" + q(kU2) +
                              ",\"opened_at\":\"2024-05-01T09:00:00+03:00\",\"opening_cash\":50000,"
                              "\"opening_cash_edited\":true,\"verification\":\"lan\"}"),
      round_trips("edited false", "{\"opening_cash\":1,\"opening_cash_edited\":false}"),
      round_trips("edited null", "{\"opening_cash\":1,\"opening_cash_edited\":null}"),
      round_trips("verification null", "{\"opening_cash\":1,\"verification\":null}"),
      reads("verification as a one-key object", "{\"opening_cash\":1,\"verification\":{\"legacy\":null}}",
            "{\"opening_cash\":1,\"verification\":\"legacy\"}"),
      refuses("verification upper case", "{\"opening_cash\":1,\"verification\":\"LAN\"}",
              "unknown variant `LAN`, expected one of `server`, `lan`, `unverified`, `legacy`"),
      refuses("verification object with a value", "{\"opening_cash\":1,\"verification\":{\"lan\":1}}",
              "invalid type: integer `1`, expected unit"),
      refuses("verification object of two keys", "{\"opening_cash\":1,\"verification\":{\"lan\":null,\"server\":null}}",
              "invalid value: map, expected map with a single key"),
      refuses("without opening_cash", "{}", "missing field `opening_cash`"),
      refuses("array of four", "[null,null,null,null]", "invalid length 4, expected struct OpenTillRequest with 7 elements"),
      reads("array of five", "[null,null,null,null,7]",
            "{\"device_id\":null,\"edit_reason\":null,\"id\":null,\"opened_at\":null,\"opening_cash\":7}"),
      refuses("a string", "\"x\"", "invalid type: string \"x\", expected struct OpenTillRequest"),
  });
}

// An absent, a null and an empty `reconciliation` stay distinct through reading and writing, so
// whoever receives the written request can still tell them apart.
TEST(TillRequests, CloseTill) {
  // `+00:00` and `Z` are the same offset, and the writer uses `Z`. Lines inside the request follow
  // the rules of a record on its own: `{}` is refused for `method`, the first of the two keys it
  // lacks, and `[null,"cash",null]` stops at the required `status`, position 3. For the request
  // itself, two nulls stop at `closing_cash_declared`, position 2. A repeated key is refused
  // although both values are 0.
  run_cases<models::CloseTillRequest>({
      round_trips("declared only", "{\"closing_cash_declared\":0}"),
      round_trips("reconciliation empty", "{\"closing_cash_declared\":0,\"reconciliation\":[]}"),
      round_trips("reconciliation null", "{\"closing_cash_declared\":0,\"reconciliation\":null}"),
      round_trips("full", "{\"cash_note\":\"ok\",\"closed_at\":\"2024-05-01T22:00:00+03:00\",\"closing_cash_declared\":"
                          "120000,\"device_id\":" + q(kU1) + ",\"held_orders_left_open\":2,"
                          "\"held_orders_left_open_total\":null,\"reconciliation\":[{\"method\":\"cash\",\"status\":"
                          "\"checked\"},{\"declared_amount\":900,\"method\":\"card\",\"note\":\"short\",\"status\":"
                          "\"disagreed\"}]}"),
      reads("zero offset written as Z", "{\"closed_at\":\"2024-05-01T22:00:00+00:00\",\"closing_cash_declared\":0}",
            "{\"closed_at\":\"2024-05-01T22:00:00Z\",\"closing_cash_declared\":0}"),
      reads("array of three", "[null,null,5]", "{\"cash_note\":null,\"closed_at\":null,\"closing_cash_declared\":5}"),
      refuses("array of two", "[null,null]", "invalid length 2, expected struct CloseTillRequest with 7 elements"),
      refuses("line without status", "{\"closing_cash_declared\":0,\"reconciliation\":[{\"method\":\"cash\"}]}",
              "missing field `status`"),
      refuses("line without method and status", "{\"closing_cash_declared\":0,\"reconciliation\":[{}]}",
              "missing field `method`"),
      refuses("line array of three", "{\"closing_cash_declared\":0,\"reconciliation\":[[null,\"cash\",null]]}",
              "invalid length 3, expected struct ReconciliationInput with 4 elements"),
      refuses("reconciliation an object", "{\"closing_cash_declared\":0,\"reconciliation\":{}}",
              "invalid type: map, expected a sequence"),
      refuses("duplicate key", "{\"closing_cash_declared\":0,\"closing_cash_declared\":0}",
              "duplicate field `closing_cash_declared`"),
  });
}

// Only `amount` and `note` are required. The amount is signed, and the first two cases take one of
// each sign.
TEST(TillRequests, CashMovement) {
  // The full case has a fraction of one nanosecond and the offset -05:30, so it fails if the
  // writer shortens the fraction, drops its leading zeros or loses the half hour. An empty array
  // stops at the required `amount`, position 0. Seven values get as far as `note`, position 7,
  // which is required too; the six members between them are optional and accept the nulls.
  run_cases<models::CashMovementRequest>({
      round_trips("amount and note", "{\"amount\":-5000,\"note\":\"\"}"),
      round_trips("full", "{\"amount\":5000,\"client_ref\":" + q(kU1) + ",\"corrects_id\":null,\"created_at\":"
                          "\"2024-05-01T12:00:00.000000001-05:30\",\"device_id\":" + q(kU2) +
                          ",\"expense_advance_to\":" + q(kU3) + ",\"kind\":\"correction\",\"note\":\"n\"}"),
      refuses("amount beyond 32 bits", "{\"amount\":2147483648,\"note\":\"\"}",
              "invalid value: integer `2147483648`, expected i32"),
      refuses("note null", "{\"amount\":1,\"note\":null}", "invalid type: null, expected a string"),
      refuses("without amount and note", "{}", "missing field `amount`"),
      refuses("unknown kind", "{\"amount\":1,\"kind\":\"tip\",\"note\":\"\"}",
              "unknown variant `tip`, expected one of `pay_in`, `pay_out`, `safe_drop`, `correction`"),
      refuses("empty array", "[]", "invalid length 0, expected struct CashMovementRequest with 8 elements"),
      refuses("array of seven", "[1,null,null,null,null,null,null]",
              "invalid length 7, expected struct CashMovementRequest with 8 elements"),
  });
  // Built in code and not read from text, to show what a fresh request writes. Members that are
  // not assigned start out absent rather than null, so five of the eight leave no trace in the
  // text.
  models::CashMovementRequest request;
  request.amount = 1;
  request.kind = CashMovementKind::SafeDrop;
  request.note = "x";
  // `write_value` gives a JSON value, which `json::write` turns into text. The keys come out in
  // declaration order, and the enumerator `SafeDrop` appears under its JSON name `safe_drop`.
  auto value = write_value(request);
  EXPECT_EQ(json::write(value), "{\"amount\":1,\"kind\":\"safe_drop\",\"note\":\"x\"}");
}

}  // namespace
}  // namespace palvo::records
