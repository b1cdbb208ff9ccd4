/*
 * Supplies the record tests with JSON texts for tills, reconciliation lines, cash movement rows,
 * spot views and whole till reports. Each comes as a minimal text with just the required keys and
 * a full one with every optional key added. The strings are built once at start-up from three
 * fixed ids wrapped by `q`, and the two report functions nest them into larger texts on each call.
 * The definitions lean on those above them, so the ids and `q` come first and the reports last.
 */
#pragma once
// Sample records in the written form (keys in declaration order, compact), so
// a sample read and written again must give the same text.

#include <string>

namespace palvo::records::samples {

// Lower-case hyphenated ids, the form the writer produces; another spelling here would break the
// round trips. Some samples use one id several times, while `kTillMinimal` has each of them once.
inline const std::string kU1 = "0f8fad5b-d9cb-469f-a165-70867728950e";
inline const std::string kU2 = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
inline const std::string kU3 = "16fd2706-8baf-433b-82eb-8c7fada847da";
// Adds the quotes and escapes nothing, so the text given must be free of quotes, backslashes and
// control characters.
inline std::string q(const std::string& s) { return "\"" + s + "\""; }

// Tests edit this text by searching for fragments such as `50000` or `"open"`, so each of those
// should go on occurring only once.
inline const std::string kTillMinimal =
    "{\"branch_id\":" + q(kU1) + ",\"disagreement_count\":0,\"id\":" + q(kU2) +
    ",\"opened_at\":\"2024-05-01T10:00:00Z\",\"opened_while_another_open\":false,\"opening_cash\":50000,"
    "\"opening_cash_was_edited\":false,\"status\":\"open\",\"teller_id\":" + q(kU3) +
    ",\"teller_name\":\"Mona\",\"verification\":\"server\"}";

// All 34 members are present, four of them null to show that a null is written back. 120000
// declared less 120250 in the system gives the discrepancy of -250. `disagreement_count` lies
// above the 32-bit maximum of 2147483647, and `notes` mixes a control character, escaped quotes
// and raw UTF-8 bytes.
inline const std::string kTillFull =
    "{\"branch_id\":" + q(kU1) + ",\"branch_name\":\"Zamalek\",\"cash_discrepancy\":-250,"
    "\"closed_at\":\"2024-05-01T22:10:05.250+03:00\",\"closed_by\":" + q(kU3) +
    ",\"closing_cash_declared\":120000,\"closing_cash_system\":120250,\"device_code\":\"T1\",\"device_id\":" + q(kU2) +
    ",\"device_label\":\"Front till\",\"disagreement_count\":3000000000,\"flagged_at\":null,"
    "\"force_close_reason\":null,\"force_closed_at\":null,\"force_closed_by\":null,\"held_orders_left_open\":1,"
    "\"held_orders_left_open_total\":4500,\"id\":" + q(kU2) +
    ",\"notes\":\"\\u0001 \\\"quoted\\\" \xd9\x85\",\"old_bills_at_close\":0,\"open_bills_at_close\":2,"
    "\"opened_at\":\"2024-05-01T09:00:00+03:00\",\"opened_while_another_open\":true,\"opening_cash\":50000,"
    "\"opening_cash_edit_reason\":\"recount\",\"opening_cash_original\":40000,\"opening_cash_was_edited\":true,"
    "\"other_till_id\":" + q(kU1) + ",\"reconciliation_status\":\"disagreed\",\"status\":\"force_closed\","
    "\"teller_id\":" + q(kU3) + ",\"teller_name\":\"Mona\",\"timezone\":\"Africa/Cairo\",\"verification\":\"lan\"}";

// Eight required keys; the other four members appear in the full line.
inline const std::string kLineMinimal =
    "{\"changed_after_close\":false,\"current_system_total\":1000,\"is_cash\":true,\"method\":\"cash\","
    "\"order_count\":3,\"reconciled_at\":\"2024-05-01T22:00:00Z\",\"status\":\"checked\",\"system_total\":1000}";
// The six-digit fraction and the +02:00 offset must both survive writing.
inline const std::string kLineFull =
    "{\"changed_after_close\":true,\"current_system_total\":1200,\"declared_amount\":900,\"is_cash\":false,"
    "\"method\":\"card\",\"note\":\"short\",\"order_count\":3,\"payment_method_id\":" + q(kU1) +
    ",\"reconciled_at\":\"2024-05-01T22:00:00.123456+02:00\",\"reconciled_by\":" + q(kU2) +
    ",\"status\":\"disagreed\",\"system_total\":1000}";

// `note` is required even when there is nothing to say, hence the empty string.
inline const std::string kRowMinimal =
    "{\"amount\":-5000,\"created_at\":\"2024-05-01T12:00:00Z\",\"id\":" + q(kU1) +
    ",\"kind\":\"pay_out\",\"moved_by_name\":\"Mona\",\"note\":\"\"}";
// The two `corrects_` members are the only optional ones, which makes eight in all.
inline const std::string kRowFull =
    "{\"amount\":5000,\"corrects_id\":" + q(kU2) + ",\"corrects_kind\":\"pay_out\","
    "\"created_at\":\"2024-05-01T12:00:00+03:00\",\"id\":" + q(kU1) +
    ",\"kind\":\"correction\",\"moved_by_name\":\"Mona\",\"note\":\"fix\"}";

// Both times show 12:00, but under Z and +02:00 they are two hours apart, so losing the offset
// would break the round trip.
inline const std::string kSpotMinimal =
    "{\"branch_id\":" + q(kU1) + ",\"created_at\":\"2024-05-01T12:00:00Z\",\"id\":" + q(kU2) +
    ",\"printed\":false,\"till_id\":" + q(kU3) + ",\"viewed_at\":\"2024-05-01T12:00:00+02:00\",\"viewed_by\":" +
    q(kU1) + ",\"viewed_by_name\":\"Omar\"}";
// Of the five optional members, `device_id` is null and the others hold values.
inline const std::string kSpotFull =
    "{\"approval_id\":" + q(kU2) + ",\"approved_by\":" + q(kU3) + ",\"approved_by_name\":\"Hana\",\"branch_id\":" +
    q(kU1) + ",\"created_at\":\"2024-05-01T12:00:00Z\",\"device_id\":null,\"id\":" + q(kU2) +
    ",\"printed\":true,\"printed_at\":\"2024-05-01T12:01:00Z\",\"till_id\":" + q(kU3) +
    ",\"viewed_at\":\"2024-05-01T12:00:00Z\",\"viewed_by\":" + q(kU1) + ",\"viewed_by_name\":\"Omar\"}";

// The 18 required keys of a till report, in written order.
inline std::string report_minimal() {
  // Keys run alphabetically up to `voided_amount`, then a second alphabetical run begins; the
  // declaration has this order, so the text must too.
  return "{\"cash_adjustments\":0,\"cash_movements\":[],\"cash_movements_in\":0,\"cash_movements_net\":0,"
         "\"cash_movements_out\":0,\"cash_tips\":0,\"expected_cash\":50000,\"net_payments\":0,\"non_cash_tips\":0,"
         "\"payment_summary\":[],\"printed_at\":\"2024-05-01T22:00:00Z\",\"safe_drops\":0,\"total_payments\":0,"
         "\"total_tips\":0,\"voided_amount\":0,\"order_number_range\":{},\"reconciliation\":[],\"till\":" +
         kTillMinimal + "}";
}
inline std::string report_full() {
  // All 39 members. `expected_cash` is the largest i64, and many amounts are small distinct
  // numbers so that a mix-up shows in the text.
  return "{\"cash_adjustments\":-100,\"cash_in_refunded_sales\":200,\"cash_movements\":[" + kRowMinimal + "," +
         kRowFull + "],\"cash_movements_in\":5000,\"cash_movements_net\":0,\"cash_movements_out\":5000,"
         "\"cash_tips\":300,\"expected_cash\":9223372036854775807,\"net_payments\":10000,\"non_cash_tips\":0,"
         "\"payment_summary\":[{\"is_cash\":true,\"order_count\":4,\"payment_method\":\"cash\",\"total\":8000}],"
         "\"printed_at\":\"2024-05-01T22:00:00.500+03:00\",\"refunds_issued_amount\":1,\"refunds_issued_cash\":2,"
         "\"refunds_issued_count\":3,\"refunds_issued_service_charge\":4,\"refunds_issued_tax\":5,\"safe_drops\":6,"
         "\"service_charge_waived_amount\":7,\"service_charge_waived_count\":8,\"spot_views\":[" + kSpotMinimal + "," +
         kSpotFull + "],\"staff_drinks_count\":9,\"staff_drinks_overspent_count\":10,\"standard_float\":11,"
         "\"suggested_safe_drop\":12,\"timezone\":\"Africa/Cairo\",\"total_payments\":13,\"total_service_charge\":14,"
         "\"total_tax\":15,\"total_tips\":16,\"voided_amount\":17,\"as_of_seq\":3000000000,"
         "\"held_orders_left_open\":null,\"held_orders_left_open_total\":4500,\"old_bills_at_close\":0,"
         "\"open_bills_at_close\":2,\"order_number_range\":{\"device_code\":\"T1\",\"first\":1,\"last\":40},"
         "\"reconciliation\":[" + kLineMinimal + "," + kLineFull + "],\"till\":" + kTillFull + "}";
}

}  // namespace palvo::records::samples
