// Error bodies and the call frame's pure parts, permissions and authorisation,
// the sales reports, branches and the sign-in answer.
#include <gtest/gtest.h>

#include "palvo/records/call_frame.h"
#include "palvo/records/models/auth_records.h"
#include "palvo/records/models/branch.h"
#include "palvo/records/models/login_response.h"
#include "palvo/records/models/report_records.h"
#include "record_cases.h"
#include "samples.h"
#include "palvo/testing/json_text.h"

namespace palvo::records {
namespace {

using namespace samples;
using testing::reads;
using testing::refuses;
using testing::round_trips;
using testing::run_cases;

using palvo::testing::with;

// Form-style encoding is pinned here rather than plain percent-encoding. Letters, digits and * - .
// _ pass through, a space becomes a plus sign, and other bytes become % with two capital hex
// digits. The tilde is escaped too, which a general URI encoder would normally leave alone.
TEST(CallFrame, UrlencodeAndContentType) {
  EXPECT_EQ(urlencode("aZ09*-._"), "aZ09*-._");
  // Escaping works byte by byte, so the two-byte UTF-8 letter at the end gives two escapes,
  // %C3%A9. The literal plus has to turn into %2B, since a bare plus would be read back as a
  // space.
  EXPECT_EQ(urlencode("a b/%+~\xc3\xa9"), "a+b%2F%25%2B%7E%C3%A9");
  EXPECT_EQ(urlencode(""), "");
  EXPECT_EQ(urlencode(kU1), kU1);
  using K = ContentType::Kind;
  // Matching is case-sensitive and tolerates parameters: a charset suffix keeps the kind, while
  // capitals give Other. A +json suffix under application/ counts as Json, but application/xml
  // does not. The truncated text/plai guards against reading past a value shorter than the prefix
  // it is compared with.
  const std::vector<std::pair<std::string, K>> types = {
      {"application/json", K::Json},          {"application/json; charset=utf-8", K::Json},
      {"application/problem+json", K::Json},  {"application/vnd.api+json", K::Json},
      {"application/xml", K::Other},          {"text/plain;charset=utf-8", K::Text},
      {"TEXT/PLAIN", K::Other},               {"text/plai", K::Other},
      {"Application/json", K::Other},         {"text/html", K::Other},
      {"", K::Other},
  };
  for (const auto& [value, kind] : types) EXPECT_EQ(ContentType::from(value).kind, kind) << value;
  // An absent header and one holding a control byte both end up as application/octet-stream, so
  // callers get a usable value in either case and need no separate path for a bad header.
  EXPECT_EQ(ContentType::from_header(std::nullopt).value, "application/octet-stream");
  EXPECT_EQ(ContentType::from_header("application/json\x01").value, "application/octet-stream");
  // For the Text kind the message names bare text/plain and drops the parameters: "text/plain; x"
  // is reported without "; x".
  EXPECT_EQ(not_json_message(ContentType::from("text/plain; x"), "models::MyAuthz"),
            "Received `text/plain` content type response that cannot be converted to `models::MyAuthz`");
  EXPECT_EQ(not_json_message(ContentType::from_header(std::nullopt), "Vec&lt;models::Branch&gt;"),
            "Received `application/octet-stream` content type response that cannot be converted to "
            "`Vec&lt;models::Branch&gt;`");
  // The first pair is joined with a question mark and later ones with an ampersand, so
  // append_query has to look at what the URL already holds. It also encodes the value itself:
  // "2025-05-01 00:00:00 +03:00" goes in raw and comes out with + for spaces, %3A for colons and
  // %2B for the offset sign. Encoding the value beforehand would escape it twice.
  std::string url = "https://x/reports";
  append_query(url, "from", query_datetime(*Timestamp::parse("2025-05-01T00:00:00+03:00")));
  append_query(url, "granularity", "daily");
  EXPECT_EQ(url, "https://x/reports?from=2025-05-01+00%3A00%3A00+%2B03%3A00&granularity=daily");
  // The written offset is kept, not converted to UTC. Fractions come out in groups of three
  // digits: .5 becomes .500, .000001 keeps six digits, and a zero fraction is left out entirely. Z
  // is spelled +00:00 in this query form, although the JSON records below keep Z as Z.
  EXPECT_EQ(query_datetime(*Timestamp::parse("2025-05-01T00:00:00.5+02:00")), "2025-05-01 00:00:00.500 +02:00");
  EXPECT_EQ(query_datetime(*Timestamp::parse("2025-05-01T00:00:00Z")), "2025-05-01 00:00:00 +00:00");
  EXPECT_EQ(query_datetime(*Timestamp::parse("2025-05-01T00:00:00.000001-05:30")), "2025-05-01 00:00:00.000001 -05:30");
}

// read_typed_error has three outcomes: an ErrorBody when the text fits that record, a generic
// json::Value when it is valid JSON of another shape, and an empty optional when it is not a
// single JSON document. The order matters, because a generic value would accept everything an
// ErrorBody does.
TEST(CallFrame, TypedErrors) {
  auto body = read_typed_error("{\"error\":\"not_found\"}");
  ASSERT_TRUE(body && std::holds_alternative<models::ErrorBody>(*body));
  const auto& e = std::get<models::ErrorBody>(*body);
  EXPECT_EQ(e.error, "not_found");
  // Only error is required. The other members stay empty when their keys are absent, and
  // retry_after_seconds reports unset, which is a different state from null.
  EXPECT_FALSE(e.code || e.error_ar || e.feature || e.till || e.vars);
  EXPECT_TRUE(e.retry_after_seconds.is_unset());
  // An explicit null is remembered as null, not folded into unset. Whitespace after the object is
  // allowed, and till is held as free-form JSON, so its content needs no fixed shape and is
  // written back as it came.
  auto null_retry = read_typed_error("{\"error\":\"x\",\"retry_after_seconds\":null,\"till\":{\"id\":1}} \n");
  ASSERT_TRUE(null_retry);
  EXPECT_TRUE(std::get<models::ErrorBody>(*null_retry).retry_after_seconds.is_null());
  EXPECT_EQ(json::write(*std::get<models::ErrorBody>(*null_retry).till), "{\"id\":1}");
  // Without an error key the object cannot be an ErrorBody, so it falls through to the generic
  // value with its content intact.
  auto any = read_typed_error("{\"message\":\"boom\"}");
  ASSERT_TRUE(any && std::holds_alternative<json::Value>(*any));
  EXPECT_EQ(json::write(std::get<json::Value>(*any)), "{\"message\":\"boom\"}");
  // Scalars, a list that does not fit and even a bare null still count as an answer. The null case
  // matters most: it must give a filled optional holding a JSON null, not the empty optional that
  // means unreadable text.
  for (std::string other : {"[1]", "\"x\"", "3", "true", "null"}) {
    auto r = read_typed_error(other);
    ASSERT_TRUE(r && std::holds_alternative<json::Value>(*r)) << other;
  }
  // Text that is not JSON and a second document after a complete first one both give the empty
  // optional. The second input starts with a perfectly good ErrorBody, so trailing content has to
  // be checked before the record is accepted.
  EXPECT_FALSE(read_typed_error("<html>"));
  EXPECT_FALSE(read_typed_error("{\"error\":\"x\"} {}"));
  // Records can also be read from an array, with elements taken in field order: code comes first
  // and error second. The trailing optional fields may be left off.
  auto array = read_typed_error("[\"c\",\"e\"]");
  ASSERT_TRUE(array && std::holds_alternative<models::ErrorBody>(*array));
  EXPECT_EQ(std::get<models::ErrorBody>(*array).code, "c");
  EXPECT_EQ(std::get<models::ErrorBody>(*array).error, "e");
  // The reported length is the position of the first field that could not be filled, not the size
  // of the array. With no elements, code at position 0 may be missing, so the failure comes at
  // position 1, the required error.
  auto empty = read_value<models::ErrorBody>(json::Value::array());
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().message, "invalid length 1, expected struct ErrorBody with 7 elements");
}

TEST(AuthRecords, Permissions) {
  // An unknown key is dropped on reading, while a missing list, a null list and an empty list are
  // three separate cases and only the empty list is accepted. The bare [] input is taken as the
  // record itself in array form, hence the length error rather than an empty permission list. The
  // text "true" is not converted to a boolean.
  run_cases<models::AuthPermissionsResponse>({
      round_trips("empty list", "{\"permissions\":[]}"),
      round_trips("two entries in order",
                  "{\"permissions\":[{\"action\":\"read\",\"granted\":true,\"resource\":\"orders\"},"
                  "{\"action\":\"create\",\"granted\":false,\"resource\":\"payments\"}]}"),
      reads("extra key", "{\"x\":{},\"permissions\":[]}", "{\"permissions\":[]}"),
      refuses("empty object", "{}", "missing field `permissions`"),
      refuses("null list", "{\"permissions\":null}", "invalid type: null, expected a sequence"),
      refuses("empty array", "[]", "invalid length 0, expected struct AuthPermissionsResponse with 1 element"),
      refuses("granted as text", "{\"permissions\":[{\"action\":\"read\",\"granted\":\"true\",\"resource\":\"o\"}]}",
              "invalid type: string \"true\", expected a boolean"),
      refuses("without resource", "{\"permissions\":[{\"action\":\"read\",\"granted\":true}]}",
              "missing field `resource`"),
      refuses("a number", "5", "invalid type: integer `5`, expected struct AuthPermissionsResponse"),
  });
  // Empty input fails in the JSON parser, before any field is looked for, so the message differs
  // from the missing-field one that {} gives.
  auto empty = read_text<models::AuthPermissionsResponse>("");
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().message, "EOF while parsing a value");
}

TEST(AuthRecords, MyAuthz) {
  // The sample sits on the numeric edges: 4294967295 is the largest u32, and epoch is negative
  // because it is a signed i64. The cases below are made by replacing pieces of this text, so a
  // changed spelling here can stop a replacement from matching.
  const std::string authz = "{\"ask_manager\":[],\"capabilities\":[\"orders.read\"],\"epoch\":-3,\"limits\":{},"
                            "\"owner\":false,\"platform\":false,\"role_kinds\":[\"manager\"],\"spec_version\":4294967295,"
                            "\"user_id\":" + q(kU1) + "}";
  // Null is treated differently by field: branch_id null survives the round trip, while everywhere
  // null is written back as if the key were absent. Inside limits, a null max_amount is kept and
  // an empty entry stays an empty entry. One step beyond either end of u32 is refused. The
  // ten-element array lacks just user_id at position 10, which gives "invalid length 10" against
  // eleven fields.
  run_cases<models::MyAuthz>({
      round_trips("required keys", authz),
      round_trips("branch null", with(authz, "\"capabilities\"", "\"branch_id\":null,\"capabilities\"")),
      reads("everywhere null", with(authz, "\"limits\"", "\"everywhere\":null,\"limits\""), authz),
      round_trips("limits", with(authz, "\"limits\":{}",
                                 "\"limits\":{\"hr.deductions.create\":{},\"orders.void\":{\"max_amount\":null,"
                                 "\"max_percent\":-5,\"own\":true}}")),
      refuses("without ask_manager first", "{}", "missing field `ask_manager`"),
      refuses("spec_version -1", with(authz, "4294967295", "-1"), "invalid value: integer `-1`, expected u32"),
      refuses("spec_version 2^32", with(authz, "4294967295", "4294967296"),
              "invalid value: integer `4294967296`, expected u32"),
      refuses("epoch 1.5", with(authz, "-3", "1.5"), "invalid type: floating point `1.5`, expected i64"),
      refuses("user_id not a uuid", with(authz, q(kU1), "\"me\""),
              "UUID parsing failed: invalid length: expected length 32 for simple format, found 2"),
      refuses("fractional limit", with(authz, "\"limits\":{}", "\"limits\":{\"a\":{\"max_value\":1.5}}"),
              "invalid type: floating point `1.5`, expected i64"),
      refuses("limits a list", with(authz, "\"limits\":{}", "\"limits\":[]"), "invalid type: sequence, expected a map"),
      refuses("array of ten", "[[],null,[],0,null,{},false,false,[],1]",
              "invalid length 10, expected struct MyAuthz with 11 elements"),
  });
  // A repeated key inside the limits map is accepted and the last entry wins, so max_amount is 2
  // and not 1. Repeating a field of a record is refused instead, as the duplicate-field cases
  // further down show.
  auto twice = read_text<models::MyAuthz>(
      with(authz, "\"limits\":{}", "\"limits\":{\"a\":{\"max_amount\":1},\"a\":{\"max_amount\":2}}"));
  ASSERT_TRUE(twice.ok()) << twice.error().to_string();
  EXPECT_EQ(twice->limits.at("a").max_amount.value(), 2);
  auto unset = read_text<models::MyAuthz>(authz);
  ASSERT_TRUE(unset.ok());
  EXPECT_TRUE(unset->branch_id.is_unset());
}

// to_limits turns the three-state wire fields into the plain limits used for authorisation. Null
// and unset collapse: own becomes false and a maximum becomes an empty optional. An entry is kept
// even when it carries nothing but nulls, so having a key and having a restriction remain separate
// facts.
TEST(AuthRecords, ToLimits) {
  std::map<std::string, models::LimitsView> views;
  views["hr.rules.edit"].own = ThreeState<bool>::null();
  // The negative amount passes through unchanged; the conversion neither clamps nor rejects it.
  views["hr.deductions.create"].max_amount = ThreeState<int64_t>(-500);
  views["orders.void"].own = ThreeState<bool>(true);
  views["orders.refund"].own = ThreeState<bool>(false);
  views["orders.refund"].max_percent = ThreeState<int64_t>::null();
  const authz::LimitsByKey limits = models::to_limits(views);
  // Iteration gives the keys in sorted order, although the views were filled in a different one.
  // The list also proves that hr.rules.edit, whose sole field is null, was not filtered out.
  std::vector<std::string> keys;
  for (const auto& [key, l] : limits) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"hr.deductions.create", "hr.rules.edit", "orders.refund", "orders.void"}));
  EXPECT_EQ(limits.at("hr.deductions.create").max_amount, -500);
  EXPECT_FALSE(limits.at("hr.rules.edit").own);
  EXPECT_FALSE(limits.at("orders.refund").own);
  EXPECT_FALSE(limits.at("orders.refund").max_percent.has_value());
  EXPECT_TRUE(limits.at("orders.void").own);
  EXPECT_TRUE(models::to_limits({}).empty());
}

TEST(ReportRecords, TimeseriesPoint) {
  // revenue_by_method deliberately mixes a number and a text and lists cash before card. It has to
  // come back unchanged, so it must be carried as raw JSON and not as a sorted map of integers.
  const std::string point = "{\"addons\":1,\"discount\":2,\"line_items\":3,\"orders\":4,\"period\":\"2025-05-01\","
                            "\"revenue\":5,\"revenue_by_method\":{\"cash\":5,\"card\":\"7\"},\"tax\":6,\"voided\":0}";
  // revenue_by_method may be null but its key must be present, whereas refunded may be absent, and
  // a null there is not written back. In array form refunded loses that freedom: the five-element
  // input stops at position 5, the place of refunded, so a null placeholder is needed there. The
  // nine-element input has one and fails at position 9, on voided.
  run_cases<std::vector<models::TimeseriesPoint>>({
      round_trips("empty answer", "[]"),
      round_trips("a point", "[" + point + "]"),
      reads("refunded null and extra key", "[" + with(point, "\"revenue\"", "\"gross\":9,\"refunded\":null,\"revenue\"") + "]",
            "[" + point + "]"),
      round_trips("revenue_by_method null", "[" + with(point, "{\"cash\":5,\"card\":\"7\"}", "null") + "]"),
      refuses("revenue_by_method missing", "[" + with(point, ",\"revenue_by_method\":{\"cash\":5,\"card\":\"7\"}", "") + "]",
              "missing field `revenue_by_method`"),
      refuses("orders 3.0", "[" + with(point, "\"orders\":4", "\"orders\":3.0") + "]",
              "invalid type: floating point `3.0`, expected i64"),
      refuses("an object answer", "{}", "invalid type: map, expected a sequence"),
      refuses("empty point", "[{}]", "missing field `addons`"),
      refuses("array of nine", "[[1,2,3,4,\"p\",null,5,null,6]]",
              "invalid length 9, expected struct TimeseriesPoint with 10 elements"),
      refuses("array without refunded", "[[1,2,3,4,\"p\"]]",
              "invalid length 5, expected struct TimeseriesPoint with 10 elements"),
  });
}

TEST(ReportRecords, BranchSalesReport) {
  // The same item text is used under by_category and top_items, so an edit to one of its fields
  // can touch both places.
  const std::string item = "{\"item_name\":\"Latte\",\"item_name_translations\":{\"ar\":\"لاتيه\"},\"menu_item_id\":" +
                           q(kU2) + ",\"quantity_sold\":3,\"revenue\":4500}";
  // The category carries a null category_id, null translations and no category_name at all, which
  // lets the checks at the end of this test tell null from unset after reading.
  const std::string report =
      "{\"branch_id\":" + q(kU1) + ",\"branch_name\":\"Zamalek\",\"by_category\":[{\"category_id\":null,"
      "\"category_name_translations\":null,\"item_count\":1,\"items\":[" + item + "],\"quantity_sold\":3,"
      "\"revenue\":4500}],\"from\":\"2025-05-01T00:00:00+02:00\",\"revenue_by_method\":null,\"subtotal\":4000,"
      "\"top_items\":[" + item + "],\"total_discount\":0,\"total_orders\":12,\"total_revenue\":4500,\"total_tax\":500,"
      "\"voided_orders\":0}";
  // An empty by_service_mode list is kept, but a null one is written as absent, while to keeps its
  // null. Unknown keys are dropped in nested records as well as at the top. A count such as 12.0
  // is refused although it is a whole number, because the decimal point makes it a float. A
  // repeated subtotal is refused even when both values agree.
  run_cases<models::BranchSalesReport>({
      round_trips("a report", report),
      round_trips("service modes empty", with(report, "\"from\"", "\"by_service_mode\":[],\"from\"")),
      reads("service modes null", with(report, "\"from\"", "\"by_service_mode\":null,\"from\""), report),
      round_trips("to null, from absent", with(with(report, "\"from\":\"2025-05-01T00:00:00+02:00\",", ""),
                                            "\"top_items\"", "\"to\":null,\"top_items\"")),
      reads("extra keys at every level", with(with(report, "{\"branch_id\"", "{\"avg_order_value\":1,\"branch_id\""),
                                              "\"item_count\"", "\"x\":[1],\"item_count\""),
            report),
      refuses("revenue_by_method missing", with(report, "\"revenue_by_method\":null,", ""),
              "missing field `revenue_by_method`"),
      refuses("top_items null", with(report, "\"top_items\":[" + item + "]", "\"top_items\":null"),
              "invalid type: null, expected a sequence"),
      refuses("translations missing", with(report, "\"item_name_translations\":{\"ar\":\"لاتيه\"},", ""),
              "missing field `item_name_translations`"),
      refuses("total_orders 12.0", with(report, "\"total_orders\":12", "\"total_orders\":12.0"),
              "invalid type: floating point `12.0`, expected i64"),
      refuses("repeated key", with(report, "{", "{\"subtotal\":4000,"), "duplicate field `subtotal`"),
      refuses("empty object", "{}", "missing field `branch_id`"),
      refuses("second value", report + " {}", "trailing characters"),
  });
  auto modes = read_text<std::vector<models::ServiceModeSales>>("[{}]");
  ASSERT_FALSE(modes.ok());
  EXPECT_EQ(modes.error().message, "missing field `orders`");
  auto r = read_text<models::BranchSalesReport>(report);
  ASSERT_TRUE(r.ok());
  // The parsed time keeps the offset it was written with: +02:00 is 2 * 3600 = 7200 seconds.
  // Normalising to UTC would lose it and break the round trip above.
  EXPECT_EQ(r->from.value().offset_seconds, 7200);
  EXPECT_TRUE(r->by_category[0].category_id.is_null());
  EXPECT_TRUE(r->by_category[0].category_name.is_unset());
  EXPECT_TRUE(r->by_category[0].category_name_translations.is_null());
}

TEST(ReportRecords, OrgComparison) {
  // avg_order_value is an integer while void_rate_pct is a float, so a fraction is valid in the
  // second and refused in the first.
  const std::string row = "{\"avg_order_value\":1250,\"branch_id\":" + q(kU1) + ",\"branch_name\":\"A\","
                          "\"revenue_by_method\":null,\"total_orders\":4,\"total_revenue\":5000,\"void_rate_pct\":12.5,"
                          "\"voided_orders\":1}";
  // A rate given as 0 is accepted as f64 and written as 0.0, so the text changes while the value
  // does not. The array form follows the order branches, from, org_id, to: three elements are
  // enough because to may be missing and stays unset, but two stop at position 2, the required
  // org_id. The null given for from is kept.
  run_cases<models::OrgComparisonReport>({
      round_trips("no rows", "{\"branches\":[],\"org_id\":" + q(kU2) + "}"),
      round_trips("a row, nulls", "{\"branches\":[" + row + "],\"from\":null,\"org_id\":" + q(kU2) + ",\"to\":null}"),
      reads("rate given as 0", "{\"branches\":[" + with(row, "12.5", "0") + "],\"org_id\":" + q(kU2) + "}",
            "{\"branches\":[" + with(row, "12.5", "0.0") + "],\"org_id\":" + q(kU2) + "}"),
      reads("array of three", "[[],null," + q(kU2) + "]", "{\"branches\":[],\"from\":null,\"org_id\":" + q(kU2) + "}"),
      refuses("array of two", "[[],null]", "invalid length 2, expected struct OrgComparisonReport with 4 elements"),
      refuses("branches null", "{\"branches\":null,\"org_id\":" + q(kU2) + "}", "invalid type: null, expected a sequence"),
      refuses("branches missing", "{\"org_id\":" + q(kU2) + "}", "missing field `branches`"),
      refuses("rate as text", "{\"branches\":[" + with(row, "12.5", "\"12.5\"") + "],\"org_id\":" + q(kU2) + "}",
              "invalid type: string \"12.5\", expected f64"),
      refuses("average 1250.5", "{\"branches\":[" + with(row, "1250", "1250.5") + "],\"org_id\":" + q(kU2) + "}",
              "invalid type: floating point `1250.5`, expected i64"),
      refuses("row without revenue_by_method",
              "{\"branches\":[" + with(row, "\"revenue_by_method\":null,", "") + "],\"org_id\":" + q(kU2) + "}",
              "missing field `revenue_by_method`"),
  });
}

TEST(Branch, Cases) {
  // These nine keys are the required ones. The two times use different offset spellings, +02:00
  // and Z, and both must be written back as they were given.
  const std::string branch = "{\"created_at\":\"2024-01-01T00:00:00+02:00\",\"id\":" + q(kU1) +
                             ",\"is_active\":true,\"kind\":\"warehouse\",\"name\":\"Main\",\"old_bill_hours\":12,"
                             "\"org_id\":" + q(kU2) + ",\"timezone\":\"Africa/Cairo\",\"updated_at\":"
                             "\"2024-01-02T00:00:00Z\"}";
  // The printer brand is matched exactly in lower case, so Epson is refused while epson passes.
  // printer_port accepts -1, unlike old_bill_hours and standard_float, which are u32 and refuse -1
  // and 4294967296 respectively. A whole-number latitude is read as a float and comes back as
  // 30.0. A time without an offset is refused instead of being given a default zone.
  run_cases<std::vector<models::Branch>>({
      round_trips("empty list", "[]"),
      round_trips("nine required fields", "[" + branch + "]"),
      round_trips("printer brand null and epson",
                  "[" + with(branch, "\"timezone\"", "\"printer_brand\":null,\"timezone\"") + "," +
                      with(branch, "\"timezone\"", "\"printer_brand\":\"epson\",\"printer_port\":-1,\"timezone\"") + "]"),
      reads("latitude as an integer", "[" + with(branch, "\"name\"", "\"latitude\":30,\"name\"") + "]",
            "[" + with(branch, "\"name\"", "\"latitude\":30.0,\"name\"") + "]"),
      refuses("Epson", "[" + with(branch, "\"timezone\"", "\"printer_brand\":\"Epson\",\"timezone\"") + "]",
              "unknown variant `Epson`, expected `star` or `epson`"),
      refuses("without timezone", "[" + with(branch, ",\"timezone\":\"Africa/Cairo\"", "") + "]",
              "missing field `timezone`"),
      refuses("negative old_bill_hours", "[" + with(branch, "\"old_bill_hours\":12", "\"old_bill_hours\":-1") + "]",
              "invalid value: integer `-1`, expected u32"),
      refuses("standard_float beyond 32 bits", "[" + with(branch, "\"timezone\"", "\"standard_float\":4294967296,\"timezone\"") + "]",
              "invalid value: integer `4294967296`, expected u32"),
      refuses("date-time without offset", "[" + with(branch, "\"2024-01-02T00:00:00Z\"", "\"2024-01-02T00:00:00\"") + "]",
              "premature end of input"),
      refuses("an object in place of the list", branch, "invalid type: map, expected a sequence"),
      refuses("kind missing", "[" + with(branch, "\"kind\":\"warehouse\",", "") + "]", "missing field `kind`"),
  });
}

TEST(LoginResponse, Cases) {
  const std::string user = "{\"id\":" + q(kU1) + ",\"is_active\":true,\"name\":\"Mona\",\"role\":\"branch_manager\"}";
  // tax_rate appears twice, inside tax_policy and at the top level. Just the top-level one is
  // followed by a comma, so the edits below include that comma in the text they look for; without
  // it they could match the nested rate instead.
  const std::string login = "{\"currency_code\":\"EGP\",\"tax_policy\":{\"service_charge_rate\":0.12,"
                            "\"service_charge_taxable\":false,\"tax_inclusive\":true,\"tax_rate\":0.14},"
                            "\"tax_rate\":0.14,\"token\":\"t0k\",\"user\":" + user + "}";
  // An id in braces is accepted and written back without them. Null open_till and null email are
  // kept, while a null require_table_for_orders is dropped. The nested till is checked as strictly
  // as the outer record: one missing teller_name fails the whole answer. Roles are a closed,
  // case-sensitive set, so Teller is refused although teller is listed. A numeric text is not
  // converted to a rate.
  run_cases<models::LoginResponse>({
      round_trips("required keys", login),
      round_trips("open till null", with(login, "\"tax_policy\"", "\"open_till\":null,\"tax_policy\"")),
      round_trips("user email null", with(login, "\"id\"", "\"email\":null,\"id\"")),
      reads("require_table null", with(login, "\"tax_policy\"", "\"require_table_for_orders\":null,\"tax_policy\""), login),
      reads("integer rate, braced id, extra keys", with(with(with(login, "\"tax_rate\":0.14,", "\"tax_rate\":1,\"x\":[{}],"),
                                                             q(kU1), "\"{" + kU1 + "}\""),
                                                        "\"role\"", "\"extra\":{\"a\":1},\"role\""),
            with(login, "\"tax_rate\":0.14,", "\"tax_rate\":1.0,")),
      refuses("role in capitals", with(login, "branch_manager", "Teller"),
              "unknown variant `Teller`, expected one of `super_admin`, `org_admin`, `branch_manager`, `teller`, "
              "`waiter`, `kitchen`"),
      refuses("without tax_rate", with(login, "\"tax_rate\":0.14,", ""), "missing field `tax_rate`"),
      refuses("token twice", with(login, "{", "{\"token\":\"a\","), "duplicate field `token`"),
      refuses("open till lacking teller_name",
              with(login, "\"tax_policy\"", "\"open_till\":{\"branch_id\":" + q(kU1) + ",\"id\":" + q(kU2) +
                                                 ",\"opened_at\":\"2024-05-01T10:00:00Z\",\"opened_while_another_open\":"
                                                 "false,\"status\":\"open\",\"teller_id\":" + q(kU3) +
                                                 ",\"verification\":\"server\"},\"tax_policy\""),
              "missing field `teller_name`"),
      refuses("rate as digits text", with(login, "\"tax_rate\":0.14,", "\"tax_rate\":\"0.14\","),
              "invalid type: string \"0.14\", expected f64"),
      refuses("text after the answer", login + "x", "trailing characters"),
      refuses("a list", "[]", "invalid length 0, expected struct LoginResponse with 7 elements"),
  });
}

}  // namespace
}  // namespace palvo::records
