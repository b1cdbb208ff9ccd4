// Order creation, item lines, payments, deals, loyalty, approvals, awards,
// open tickets, refunds and voids.
#include <gtest/gtest.h>

#include "palvo/records/models/create_order_request.h"
#include "palvo/records/models/open_ticket_requests.h"
#include "palvo/records/models/refund_void_requests.h"
#include "palvo/records/models/till_report_response.h"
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

// The cases below add keys by replacing a piece of this text. Expected texts must have a key at
// its alphabetical place, because that is where the writer puts it.
const std::string kOrderMinimal = "{\"branch_id\":" + q(kU1) + ",\"items\":[],\"payment_method\":\"cash\",\"till_id\":" +
                                  q(kU2) + "}";
// Orders, settlements and refunds below embed this approval, so a change here reaches all of them.
const std::string kApproval = "{\"approver_id\":" + q(kU1) + ",\"capability\":\"orders.void\",\"id\":" + q(kU2) + "}";
// Covers spots where absent, null and empty differ: the second add-on leaves out its quantity and
// has a null price, notes is an empty text, size_label is null and optional_field_ids is an empty
// list. share holds 2147483647, the top of the signed 32-bit range.
const std::string kLineFull =
    "{\"addons\":[{\"addon_item_id\":" + q(kU3) + ",\"quantity\":2,\"unit_price\":500},{\"addon_item_id\":" + q(kU3) +
    ",\"unit_price\":null}],\"combo\":{\"picks\":[{\"addons\":[],\"menu_item_id\":" + q(kU1) +
    ",\"notes\":\"no ice\",\"optional_field_ids\":[" + q(kU2) + "],\"quantity\":1,\"share\":2147483647,"
    "\"size_label\":\"L\",\"slot_id\":" + q(kU3) + ",\"surcharge\":null}]},\"menu_item_id\":" + q(kU1) +
    ",\"notes\":\"\",\"optional_field_ids\":[],\"quantity\":2,\"size_label\":null,\"staff_drink\":{\"comp_minor\":1500,"
    "\"id\":" + q(kU2) + ",\"note\":\"shift\",\"overspent\":false},\"unit_price\":3500}";
// Has an entry for all 36 keys in alphabetical order, and the ArrayForm test turns the values into
// positions. Adding, dropping or moving a key here shifts the indexes that test relies on: items
// is 18, payment_method 25 and till_id 31, counted from 0.
const std::string kOrderFull =
    "{\"amount_tendered\":10000,\"branch_id\":" + q(kU1) + ",\"change_given\":null,\"created_at\":"
    "\"2024-05-01T12:00:00+02:00\",\"customer_id\":" + q(kU3) + ",\"customer_name\":\"Ali\",\"deals\":[{\"deal_rule_id\":" +
    q(kU2) + ",\"discount\":null,\"lines\":[{\"line_index\":0,\"units\":2}],\"times\":1}],\"device_code\":\"T1\","
    "\"device_id\":" + q(kU2) + ",\"discount_amount\":100,\"discount_applied_by\":" + q(kU3) +
    ",\"discount_approval_id\":" + q(kU1) + ",\"discount_id\":" + q(kU2) + ",\"discount_kind\":\"manual\","
    "\"discount_percent_bps\":1000,\"discount_type\":\"percent\",\"discount_value\":12.5,\"idempotency_key\":" + q(kU3) +
    ",\"items\":[" + kLineFull + ",{\"quantity\":1}],\"live_approval\":" + kApproval + ",\"loyalty_customer_id\":null,"
    "\"loyalty_redemptions\":[{},{\"item_index\":4294967295,\"ticket_line_id\":" + q(kU1) + ",\"units\":1}],"
    "\"notes\":\"n\",\"order_number\":42,\"order_ref\":\"T1-42\",\"payment_method\":\"split\",\"payment_splits\":"
    "[{\"amount\":1500,\"method\":\"cash\"},{\"amount\":1,\"method\":\"card\",\"reference\":null}],"
    "\"service_mode\":\"dine_in\",\"started_by\":" + q(kU1) + ",\"subtotal\":9000,\"tax_amount\":1260,\"till_id\":" +
    q(kU2) + ",\"tip_amount\":0,\"tip_payment_method\":\"cash\",\"total_amount\":2147483647,\"verification\":\"lan\"}";

using palvo::testing::with;

TEST(CreateOrderRequest, Cases) {
  // Null has two fates. deals and loyalty_redemptions are plain optionals, so null reads as absent
  // and the key is gone when written; payment_splits and amount_tendered are three-state and keep
  // it. With branch_id and items both missing, the first in key order is reported. A fault in the
  // nested approval refuses the whole order, with a message that does not name live_approval.
  // 2147483648 is one past the signed 32-bit range.
  run_cases<models::CreateOrderRequest>({
      round_trips("the four required keys", kOrderMinimal),
      round_trips("full", kOrderFull),
      round_trips("amount_tendered null kept", with(kOrderMinimal, "{", "{\"amount_tendered\":null,")),
      reads("optional lists null, three-state list null",
            with(with(with(kOrderMinimal, "\"items\"", "\"deals\":null,\"items\""), "\"payment_method\"",
                      "\"loyalty_redemptions\":null,\"payment_method\""),
                 "\"till_id\"", "\"payment_splits\":null,\"till_id\""),
            with(kOrderMinimal, "\"till_id\"", "\"payment_splits\":null,\"till_id\"")),
      reads("discount_value integer held as a float", with(kOrderMinimal, "\"items\"", "\"discount_value\":10,\"items\""),
            with(kOrderMinimal, "\"items\"", "\"discount_value\":10.0,\"items\"")),
      reads("zero offset written with Z", with(kOrderMinimal, "{", "{\"created_at\":\"2024-05-01T12:00:00+00:00\","),
            with(kOrderMinimal, ",\"items\"", ",\"created_at\":\"2024-05-01T12:00:00Z\",\"items\"")),
      reads("unknown table_id and shift_id skipped", with(kOrderMinimal, "{", "{\"table_id\":1,\"shift_id\":" + q(kU3) + ","),
            kOrderMinimal),
      refuses("total_amount beyond 32 bits", with(kOrderMinimal, "{", "{\"total_amount\":2147483648,"),
              "invalid value: integer `2147483648`, expected i32"),
      refuses("lacking items and branch_id", "{\"payment_method\":\"cash\",\"till_id\":" + q(kU2) + "}",
              "missing field `branch_id`"),
      refuses("lacking till_id", "{\"branch_id\":" + q(kU1) + ",\"items\":[],\"payment_method\":\"cash\"}",
              "missing field `till_id`"),
      refuses("a bad approval fails the order",
              with(kOrderMinimal, "{", "{\"live_approval\":{\"approver_id\":" + q(kU1) + ",\"id\":" + q(kU2) + "},"),
              "missing field `capability`"),
      refuses("a number", "3", "invalid type: integer `3`, expected struct CreateOrderRequest"),
  });
}

TEST(CreateOrderRequest, ArrayForm) {
  auto full = read_text<models::CreateOrderRequest>(kOrderFull);
  ASSERT_TRUE(full.ok());
  json::Value as_object = json::parse(kOrderFull).value();
  json::Array values;
  // The members come out in key order, which is also the record's field order, so a position in
  // the array stands for a key.
  for (auto& [key, value] : as_object.members()) values.push_back(value);
  auto array = read_value<models::CreateOrderRequest>(json::Value(values));
  ASSERT_TRUE(array.ok()) << array.error().to_string();
  EXPECT_TRUE(array.value() == full.value());
  // 32 values reach index 31, till_id, the last required field. The four after it may be left off,
  // and the two checked below come out unset.
  values.resize(32);
  auto short32 = read_value<models::CreateOrderRequest>(json::Value(values));
  ASSERT_TRUE(short32.ok()) << short32.error().to_string();
  EXPECT_TRUE(short32->tip_amount.is_unset());
  EXPECT_TRUE(short32->verification.is_unset());
  values.resize(31);
  auto short31 = read_value<models::CreateOrderRequest>(json::Value(values));
  ASSERT_FALSE(short31.ok());
  EXPECT_EQ(short31.error().message, "invalid length 31, expected struct CreateOrderRequest with 36 elements");
  // The number reported is the index of the first absent field that cannot be left off, not the
  // size of the array. With 26 values, indexes 26 to 30 are passed over and till_id at 31 stops
  // the read. Plain optionals stop it too: 19 values halt at loyalty_redemptions (21) and 2 values
  // at deals (6), though an object may lack both. Sizes must fall from row to row, since growing
  // the array would append nulls.
  for (auto [size, position] : std::vector<std::pair<size_t, int>>{{26, 31}, {22, 25}, {19, 21}, {7, 18}, {2, 6}, {0, 1}}) {
    values.resize(size);
    auto r = read_value<models::CreateOrderRequest>(json::Value(values));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message,
              "invalid length " + std::to_string(position) + ", expected struct CreateOrderRequest with 36 elements");
  }
}

TEST(CreateOrderRequest, ParsedValueKeepsTheLastTillId) {
  // With reject_duplicate_keys off, the second till_id replaces the first in the parsed value, so
  // the reader sees one key and has no repeat to refuse.
  auto parsed = json::parse("{\"branch_id\":" + q(kU1) + ",\"items\":[],\"payment_method\":\"cash\",\"till_id\":" +
                                q(kU1) + ",\"till_id\":" + q(kU2) + "}",
                            {.reject_duplicate_keys = false});
  ASSERT_TRUE(parsed.ok());
  // The parsed value is moved into the reader, so `parsed` must not be read after this.
  auto r = read_value<models::CreateOrderRequest>(std::move(parsed.value()));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->till_id.to_string(), kU2);
  // kOrderMinimal has kU2 as its till, so equal text shows that the first id left no trace.
  EXPECT_EQ(json::write(write_value(r.value())), kOrderMinimal);
}

// In the pick array the eighth value is slot_id, the last required field of a pick. Its null
// quantity is dropped, while notes, share and size_label keep their null. Messages from nested
// picks and add-ons come up without a path, so they name the field but not the line it belongs to.
TEST(OrderItemInput, Cases) {
  // A line has nine positions in key order: addons, combo, menu_item_id, notes,
  // optional_field_ids, quantity, size_label, staff_drink, unit_price. Six values end at quantity
  // (5) and read; the nulls for addons and optional_field_ids vanish and the other three stay.
  // Five values stop at quantity, and four stop at optional_field_ids (4), a plain optional that
  // an array cannot leave off. Too many values fail differently: a combo takes one, and a second
  // counts as trailing characters.
  run_cases<std::vector<models::OrderItemInput>>({
      round_trips("quantity only", "[{\"quantity\":1}]"),
      round_trips("full", "[" + kLineFull + "]"),
      round_trips("combo and staff drink null", "[{\"combo\":null,\"quantity\":1,\"staff_drink\":null}]"),
      reads("addons null dropped", "[{\"addons\":null,\"quantity\":1}]", "[{\"quantity\":1}]"),
      round_trips("addons empty kept", "[{\"addons\":[],\"quantity\":1}]"),
      reads("add-on quantity null dropped, price null kept",
            "[{\"addons\":[{\"addon_item_id\":" + q(kU1) + ",\"quantity\":null,\"unit_price\":null}],\"quantity\":1}]",
            "[{\"addons\":[{\"addon_item_id\":" + q(kU1) + ",\"unit_price\":null}],\"quantity\":1}]"),
      round_trips("combo with no picks", "[{\"combo\":{\"picks\":[]},\"quantity\":1}]"),
      reads("pick without quantity", "[{\"combo\":{\"picks\":[{\"menu_item_id\":" + q(kU1) + ",\"slot_id\":" + q(kU2) +
                                         "}]},\"quantity\":1}]",
            "[{\"combo\":{\"picks\":[{\"menu_item_id\":" + q(kU1) + ",\"slot_id\":" + q(kU2) + "}]},\"quantity\":1}]"),
      reads("line array of six", "[[null,null,null,null,null,3]]",
            "[{\"combo\":null,\"menu_item_id\":null,\"notes\":null,\"quantity\":3}]"),
      reads("pick array of eight", "[{\"combo\":{\"picks\":[[null," + q(kU1) + ",null,null,null,null,null," + q(kU2) +
                                       "]]},\"quantity\":1}]",
            "[{\"combo\":{\"picks\":[{\"menu_item_id\":" + q(kU1) + ",\"notes\":null,\"share\":null,"
            "\"size_label\":null,\"slot_id\":" + q(kU2) + "}]},\"quantity\":1}]"),
      refuses("line without quantity", "[{}]", "missing field `quantity`"),
      refuses("combo without picks", "[{\"combo\":{},\"quantity\":1}]", "missing field `picks`"),
      refuses("pick without slot_id", "[{\"combo\":{\"picks\":[{\"menu_item_id\":" + q(kU1) + "}]},\"quantity\":1}]",
              "missing field `slot_id`"),
      refuses("pick without both", "[{\"combo\":{\"picks\":[{}]},\"quantity\":1}]", "missing field `menu_item_id`"),
      refuses("optional id not a uuid", "[{\"optional_field_ids\":[\"x\"],\"quantity\":1}]",
              "UUID parsing failed: invalid length: expected length 32 for simple format, found 1"),
      refuses("share beyond 32 bits", "[{\"combo\":{\"picks\":[{\"menu_item_id\":" + q(kU1) + ",\"share\":2147483648,"
                                      "\"slot_id\":" + q(kU2) + "}]},\"quantity\":1}]",
              "invalid value: integer `2147483648`, expected i32"),
      refuses("line array of five", "[[null,null,null,null,null]]",
              "invalid length 5, expected struct OrderItemInput with 9 elements"),
      refuses("line array of four", "[[null,null,null,null]]",
              "invalid length 4, expected struct OrderItemInput with 9 elements"),
      refuses("combo array of two", "[{\"combo\":[[],1],\"quantity\":1}]", "trailing characters"),
      refuses("combo empty array", "[{\"combo\":[],\"quantity\":1}]",
              "invalid length 0, expected struct ComboInput with 1 element"),
      refuses("add-on array of one", "[{\"addons\":[[" + q(kU1) + "]],\"quantity\":1}]",
              "invalid length 1, expected struct AddonInput with 3 elements"),
      refuses("a line that is a text", "[\"x\"]", "invalid type: string \"x\", expected struct OrderItemInput"),
      refuses("staff drink without note", "[{\"quantity\":1,\"staff_drink\":{\"id\":" + q(kU1) + "}}]",
              "missing field `note`"),
  });
}

TEST(PaymentRecords, SplitsDealsLoyalty) {
  // amount comes before method, so an empty object reports amount. An array of two ends at method;
  // reference, the third field, may be left off and is then not written.
  run_cases<std::vector<models::PaymentSplitInput>>({
      round_trips("amount and method", "[{\"amount\":1500,\"method\":\"cash\"}]"),
      round_trips("reference null", "[{\"amount\":1500,\"method\":\"cash\",\"reference\":null}]"),
      refuses("without amount and method", "[{}]", "missing field `amount`"),
      refuses("empty array", "[[]]", "invalid length 0, expected struct PaymentSplitInput with 3 elements"),
      reads("array of two", "[[1,\"card\"]]", "[{\"amount\":1,\"method\":\"card\"}]"),
  });
  // discount is three-state and keeps its null. An array of three stops at index 3, where times
  // belongs, and a deal line holding line_index alone stops at index 1, units.
  run_cases<std::vector<models::DealApplicationInput>>({
      round_trips("empty lines", "[{\"deal_rule_id\":" + q(kU1) + ",\"lines\":[],\"times\":1}]"),
      round_trips("discount null", "[{\"deal_rule_id\":" + q(kU1) + ",\"discount\":null,\"lines\":[],\"times\":1}]"),
      refuses("deal line without units", "[{\"deal_rule_id\":" + q(kU1) + ",\"lines\":[{\"line_index\":0}],\"times\":1}]",
              "missing field `units`"),
      refuses("array of three", "[[" + q(kU1) + ",null,[]]]",
              "invalid length 3, expected struct DealApplicationInput with 4 elements"),
      refuses("deal line array of one", "[{\"deal_rule_id\":" + q(kU1) + ",\"lines\":[[0]],\"times\":1}]",
              "invalid length 1, expected struct DealLineInput with 2 elements"),
  });
  // No field of a redemption is required, so {} and [] both read and both write as {}. item_index
  // is unsigned and units signed: 4294967295 is the largest index but too big for units.
  run_cases<std::vector<models::LoyaltyRedemptionInput>>({
      round_trips("empty object", "[{}]"),
      reads("empty array", "[[]]", "[{}]"),
      round_trips("largest index", "[{\"item_index\":4294967295}]"),
      refuses("negative index", "[{\"item_index\":-1}]", "invalid value: integer `-1`, expected u32"),
      refuses("index beyond 32 bits", "[{\"item_index\":4294967296}]", "invalid value: integer `4294967296`, expected u32"),
      refuses("units beyond 32 bits", "[{\"units\":4294967295}]", "invalid value: integer `4294967295`, expected i32"),
  });
}

TEST(PaymentRecords, ApprovalRangeAward) {
  // Fields run amount_minor, approver_id, capability, id, then two that may be left off. Four
  // values are therefore enough, with the null amount kept, and three stop at id (3).
  run_cases<models::ReplayApproval>({
      round_trips("three keys", kApproval),
      round_trips("amount null", "{\"amount_minor\":null,\"approver_id\":" + q(kU1) +
                                     ",\"capability\":\"orders.void\",\"id\":" + q(kU2) + "}"),
      reads("array of four", "[null," + q(kU1) + ",\"orders.void\"," + q(kU2) + "]",
            "{\"amount_minor\":null,\"approver_id\":" + q(kU1) + ",\"capability\":\"orders.void\",\"id\":" + q(kU2) + "}"),
      refuses("without capability", "{\"approver_id\":" + q(kU1) + ",\"id\":" + q(kU2) + "}",
              "missing field `capability`"),
      refuses("array of three", "[null," + q(kU1) + ",\"c\"]",
              "invalid length 3, expected struct ReplayApproval with 6 elements"),
  });
  // A three-state value read on its own takes null as one of its states and writes it back. A bare
  // record has no such state, as OrderNumberRange shows below.
  run_cases<ThreeState<models::ReplayApproval>>({
      round_trips("null approval", "null"),
  });
  // Nothing in the range is required, so {} and [] give the same empty record, yet null is
  // refused: no record is not the same as an empty one.
  run_cases<models::OrderNumberRange>({
      round_trips("empty", "{}"),
      round_trips("first only", "{\"first\":12}"),
      reads("empty array", "[]", "{}"),
      refuses("null", "null", "invalid type: null, expected struct OrderNumberRange"),
  });
  // branch_id comes first and is the one required field, so an array of one value reads and an
  // empty one stops at 0. A time ending in .000-00:00 loses its zero fraction and is written with
  // Z. The 5 in the refusal of order_key is the length of `ord-1`.
  run_cases<models::AwardRequest>({
      round_trips("branch only", "{\"branch_id\":" + q(kU1) + "}"),
      reads("array of one", "[" + q(kU1) + "]", "{\"branch_id\":" + q(kU1) + "}"),
      round_trips("full", "{\"branch_id\":" + q(kU1) + ",\"customer_id\":null,\"order_id\":" + q(kU2) +
                              ",\"order_key\":" + q(kU3) + ",\"phone\":\"201001234567\","
                              "\"requested_at\":\"2024-05-01T12:00:00+03:00\",\"token\":\"t\"}"),
      reads("zero offset", "{\"branch_id\":" + q(kU1) + ",\"requested_at\":\"2024-05-01T12:00:00.000-00:00\"}",
            "{\"branch_id\":" + q(kU1) + ",\"requested_at\":\"2024-05-01T12:00:00Z\"}"),
      refuses("empty array", "[]", "invalid length 0, expected struct AwardRequest with 7 elements"),
      refuses("order_key not a uuid", "{\"branch_id\":" + q(kU1) + ",\"order_key\":\"ord-1\"}",
              "UUID parsing failed: invalid length: expected length 32 for simple format, found 5"),
  });
}

TEST(OpenTicketRequests, Cases) {
  const std::string opening = "{\"branch_id\":" + q(kU1) + ",\"items\":[]}";
  // items is at index 9 and required, so nine values stop right there. guest_count keeps its null.
  // The full case gives idempotency_key and round_idempotency_key different ids, so swapping the
  // two fields would show.
  run_cases<models::CreateOpenTicketRequest>({
      round_trips("branch and items", opening),
      round_trips("guest_count null", "{\"branch_id\":" + q(kU1) + ",\"guest_count\":null,\"items\":[]}"),
      reads("discount_value integer", "{\"branch_id\":" + q(kU1) + ",\"discount_value\":10,\"items\":[]}",
            "{\"branch_id\":" + q(kU1) + ",\"discount_value\":10.0,\"items\":[]}"),
      round_trips("full", "{\"booking_id\":" + q(kU2) + ",\"branch_id\":" + q(kU1) + ",\"customer_id\":" + q(kU3) +
                              ",\"customer_name\":\"Ali\",\"discount_id\":null,\"discount_type\":\"percent\","
                              "\"discount_value\":0.5,\"guest_count\":4,\"idempotency_key\":" + q(kU2) + ",\"items\":[" +
                              kLineFull + "],\"notes\":\"n\",\"round_idempotency_key\":" + q(kU3) + ",\"table_id\":" +
                              q(kU1) + "}"),
      refuses("array of nine", "[null," + q(kU1) + ",null,null,null,null,null,null,null]",
              "invalid length 9, expected struct CreateOpenTicketRequest with 13 elements"),
      refuses("without items", "{\"branch_id\":" + q(kU1) + "}", "missing field `items`"),
  });
  // items is required even when a key is given. In array form it comes second, so [null] fills
  // idempotency_key and stops at index 1.
  run_cases<models::AddRoundRequest>({
      round_trips("items only", "{\"items\":[{\"quantity\":1}]}"),
      refuses("key only", "{\"idempotency_key\":" + q(kU1) + "}", "missing field `items`"),
      refuses("array of one", "[null]", "invalid length 1, expected struct AddRoundRequest with 2 elements"),
  });
  const std::string settle = "{\"payment_method\":\"cash\",\"till_id\":" + q(kU1) + "}";
  // loyalty_redemptions and waive_service_charge are plain optionals, so their null leaves no key;
  // customer_id and tip_payment_method are three-state and keep theirs in the full case. An empty
  // payment_splits list is also kept, as it differs from an absent one.
  run_cases<models::SettleOpenTicketRequest>({
      round_trips("method and till", settle),
      reads("optional nulls dropped",
            "{\"loyalty_redemptions\":null,\"payment_method\":\"cash\",\"till_id\":" + q(kU1) +
                ",\"waive_service_charge\":null}",
            settle),
      round_trips("full", "{\"amount_tendered\":1,\"change_given\":2,\"customer_id\":null,\"discount_amount\":3,"
                          "\"discount_applied_by\":" + q(kU2) + ",\"discount_approval_id\":" + q(kU3) +
                          ",\"discount_id\":" + q(kU1) + ",\"discount_kind\":\"k\",\"discount_percent_bps\":5,"
                          "\"discount_type\":\"t\",\"discount_value\":1.25,\"live_approval\":" + kApproval +
                          ",\"loyalty_customer_id\":" + q(kU2) + ",\"loyalty_redemptions\":[{\"units\":1}],"
                          "\"payment_method\":\"cash\",\"payment_splits\":[],\"settled_at\":"
                          "\"2024-05-01T12:00:00+02:00\",\"till_id\":" + q(kU1) + ",\"tip_amount\":0,"
                          "\"tip_payment_method\":null,\"total_amount\":2147483647,\"waive_service_charge\":true}"),
      refuses("total beyond 32 bits", "{\"payment_method\":\"cash\",\"till_id\":" + q(kU1) + ",\"total_amount\":2147483648}",
              "invalid value: integer `2147483648`, expected i32"),
      refuses("without both", "{}", "missing field `payment_method`"),
  });
  // Here reason is one of four names matched with their case, so `OTHER` is refused. It may also
  // be null or absent, and {} and [] both stand for a request with neither reason nor note.
  run_cases<models::VoidOpenTicketRequest>({
      round_trips("empty", "{}"),
      reads("empty array", "[]", "{}"),
      round_trips("reason null", "{\"reason\":null}"),
      round_trips("other", "{\"note\":\"n\",\"reason\":\"other\"}"),
      refuses("reason upper case", "{\"reason\":\"OTHER\"}",
              "unknown variant `OTHER`, expected one of `customer_request`, `wrong_order`, `quality_issue`, `other`"),
  });
}

TEST(OpenTicketRequests, SettlementArrayForm) {
  // A json::Value starts out as null, so these are 22 nulls with the two required fields then
  // filled in: payment_method at 14 and till_id at 17. Null reads as null in a three-state field
  // and as no value in a plain optional.
  json::Array values(22);
  values[14] = json::Value("cash");
  values[17] = json::Value(kU1);
  auto r = read_value<models::SettleOpenTicketRequest>(json::Value(values));
  ASSERT_TRUE(r.ok()) << r.error().to_string();
  EXPECT_TRUE(r->amount_tendered.is_null());
  EXPECT_FALSE(r->waive_service_charge.has_value());
  // The second number is the index where the read stops. With 18 values, 18 to 20 may be left off
  // but waive_service_charge at 21 may not. 15 values stop at till_id (17), and 13 or none at
  // loyalty_redemptions (13). As the sizes fall, resize cuts away till_id at 17 and payment_method
  // at 14.
  for (auto [size, position] : std::vector<std::pair<size_t, int>>{{21, 21}, {18, 21}, {17, 17}, {15, 17}, {14, 14}, {13, 13}, {0, 13}}) {
    values.resize(size);
    auto s = read_value<models::SettleOpenTicketRequest>(json::Value(values));
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().message, "invalid length " + std::to_string(position) +
                                     ", expected struct SettleOpenTicketRequest with 22 elements");
  }
}

TEST(RefundVoidRequests, Refund) {
  const std::string refund = "{\"amount\":500,\"method\":\"cash\",\"order_id\":" + q(kU1) + ",\"reason\":\"goodwill\"}";
  // Reads through a parsed json::Value and not from text, so errors carry no line or column and
  // to_string() gives the bare message. Inputs must be valid JSON, because value() is taken
  // without a check.
  auto read = [](const std::string& text) {
    return read_value<models::CreateRefundRequest>(json::parse(text).value());
  };
  struct Case {
    std::string input;
    // Empty while `fails` is false means that the input must come back unchanged, which saves
    // repeating the long full case.
    std::string expect;  // written text, or the error message when `fails`
    bool fails = false;
  };
  // A null lines is dropped while an empty list is kept. reason also reads as an object with one
  // key whose value is null, as in {"goodwill":null}, and is written as plain text. Positions run
  // from amount (0) to till_id (10): five values pass over live_approval (5) and stop at method
  // (6), four stop at lines (4), a plain optional, and ten end at reason, which leaves till_id
  // unset.
  const std::vector<Case> cases = {
      {refund, refund},
      {with(refund, "\"method\"", "\"lines\":null,\"method\""), refund},
      {with(refund, "\"method\"", "\"lines\":[],\"method\""), with(refund, "\"method\"", "\"lines\":[],\"method\"")},
      {with(refund, "\"goodwill\"", "{\"goodwill\":null}"), refund},
      {with(with(refund, "\"order_id\"", "\"note\":null,\"order_id\""), "}", ",\"till_id\":null}"),
       with(with(refund, "\"order_id\"", "\"note\":null,\"order_id\""), "}", ",\"till_id\":null}")},
      {"{\"amount\":500,\"client_ref\":" + q(kU2) + ",\"device_id\":" + q(kU3) +
           ",\"issued_at\":\"2024-05-01T12:00:00+02:00\",\"lines\":[{\"amount\":500,\"order_item_id\":" + q(kU2) +
           ",\"quantity\":1}],\"live_approval\":" + kApproval + ",\"method\":\"cash\",\"note\":\"n\",\"order_id\":" +
           q(kU1) + ",\"reason\":\"late_or_undelivered\",\"till_id\":" + q(kU3) + "}",
       ""},
      {with(refund, "\"goodwill\"", "\"Goodwill\""),
       "unknown variant `Goodwill`, expected one of `customer_request`, `wrong_order`, `quality_issue`, `overcharged`, "
       "`late_or_undelivered`, `goodwill`, `other`",
       true},
      {with(refund, "\"goodwill\"", "{}"), "invalid value: map, expected map with a single key", true},
      {with(refund, "\"goodwill\"", "{\"goodwill\":1}"), "invalid type: integer `1`, expected unit", true},
      {with(refund, "\"goodwill\"", "3"), "invalid type: integer `3`, expected variant identifier", true},
      {with(refund, "\"method\"", "\"lines\":[{\"amount\":1,\"order_item_id\":" + q(kU2) + "}],\"method\""),
       "missing field `quantity`", true},
      {with(refund, "\"method\"", "\"lines\":[{\"amount\":1,\"order_item_id\":" + q(kU2) + ",\"quantity\":2.5}],\"method\""),
       "invalid type: floating point `2.5`, expected i32", true},
      {with(refund, "\"method\"", "\"lines\":{},\"method\""), "invalid type: map, expected a sequence", true},
      {with(refund, "\"cash\"", "null"), "invalid type: null, expected a string", true},
      {"{}", "missing field `amount`", true},
      {"[500,null,null,null,null]", "invalid length 6, expected struct CreateRefundRequest with 11 elements", true},
      {"[500,null,null,null]", "invalid length 4, expected struct CreateRefundRequest with 11 elements", true},
      {"[500,null,null,null,null,null,\"cash\",null," + q(kU1) + ",\"other\"]",
       "{\"amount\":500,\"client_ref\":null,\"device_id\":null,\"issued_at\":null,\"live_approval\":null,"
       "\"method\":\"cash\",\"note\":null,\"order_id\":" + q(kU1) + ",\"reason\":\"other\"}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    auto r = read(c.input);
    if (c.fails) {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().to_string(), c.expect);
      // A refused input has no value to write, so the round trip below must be skipped.
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.error().to_string();
    const std::string written = json::write(write_value(r.value()));
    EXPECT_EQ(written, c.expect.empty() ? c.input : c.expect);
    // Reading the written text again and comparing values catches a field that is written in a
    // form the reader understands differently.
    auto again = read(written);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again.value() == r.value());
  }
}

TEST(RefundVoidRequests, VoidOrder) {
  // reason is free text here, unlike in refunds and open tickets: an empty text passes, but it
  // must be present and a string. restore_inventory keeps null and false apart. Fields run
  // live_approval, note, reason, restore_inventory, voided_at, so three values are enough and two
  // stop at reason (2). voided_at keeps +02:00 as given, while +00:00 becomes Z.
  run_cases<models::VoidOrderRequest>({
      round_trips("empty reason", "{\"reason\":\"\"}"),
      round_trips("restore null", "{\"reason\":\"x\",\"restore_inventory\":null}"),
      round_trips("restore false", "{\"reason\":\"x\",\"restore_inventory\":false}"),
      round_trips("free text reason", "{\"reason\":\"wrong_order\"}"),
      reads("zero offset", "{\"reason\":\"x\",\"voided_at\":\"2024-05-01T12:00:00+00:00\"}",
            "{\"reason\":\"x\",\"voided_at\":\"2024-05-01T12:00:00Z\"}"),
      round_trips("offset kept", "{\"live_approval\":null,\"note\":null,\"reason\":\"x\",\"voided_at\":"
                                 "\"2024-05-01T12:00:00+02:00\"}"),
      refuses("reason 3", "{\"reason\":3}", "invalid type: integer `3`, expected a string"),
      refuses("array of two", "[null,null]", "invalid length 2, expected struct VoidOrderRequest with 5 elements"),
      reads("array of three", "[null,null,\"r\"]", "{\"live_approval\":null,\"note\":null,\"reason\":\"r\"}"),
  });
}

}  // namespace
}  // namespace palvo::records
