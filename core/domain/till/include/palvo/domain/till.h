#pragma once
// One till (a cash drawer from opening to close): the figures of its report
// folded from its ledger rows, and the reconciliation check of a close.
//
// Pure functions over the values given; nothing is kept between calls and no
// lock is taken (the offline ledger calls `fold` while holding its own store
// lock). Amounts are int64 piastres; sums saturate at the int64 limits
// instead of overflowing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace palvo::till {

namespace report {

enum class TipCash : uint8_t { No, Yes, ByName };

struct Leg {
  std::string method;
  int64_t amount = 0;
  bool is_cash = false;
};

struct Sale {
  std::string order_key;
  std::string status;
  std::string payment_method;
  std::vector<Leg> legs;
  std::optional<std::string> tip_payment_method;
  int64_t total_amount = 0;
  int64_t tip_amount = 0;
  int64_t tax_amount = 0;
  int64_t service_charge_amount = 0;
  int64_t service_charge_waived_amount = 0;
  int64_t refunded_tax = 0;
  int64_t refunded_service_charge = 0;
  bool service_charge_waived = false;
  bool local_only = false;
  TipCash tip_cash = TipCash::ByName;
};

struct MovementRow {
  std::string id;
  std::string kind;
  std::string created_at;
  std::string note;
  std::string moved_by_name;
  std::optional<std::string> server_id;
  std::optional<std::string> corrects_id;
  int64_t amount = 0;
};

struct Movement {
  std::string id;
  std::string kind;
  std::string note;
  std::string moved_by_name;
  std::string created_at;
  std::optional<std::string> corrects_id;
  std::optional<std::string> corrects_kind;
  int64_t amount = 0;
  friend bool operator==(const Movement&, const Movement&) = default;
};

struct Refund {
  std::string method;
  int64_t amount = 0;
  int64_t tax_amount = 0;
  int64_t service_charge_amount = 0;
  bool is_cash = false;
};

struct OrderRefund {
  std::optional<std::pair<int64_t, int64_t>> split;  // given (tax, service charge)
  std::string key;
  int64_t amount = 0;
};

struct RefundSplit {
  std::string key;
  int64_t tax = 0;
  int64_t service_charge = 0;
  friend bool operator==(const RefundSplit&, const RefundSplit&) = default;
};

struct Method {
  std::string id;
  std::string name;
  std::optional<std::string> created_at;
  bool is_cash = false;
  bool is_active = true;
};

struct PaymentSummaryLine {
  std::string payment_method;
  int64_t total = 0;
  uint64_t order_count = 0;
  bool is_cash = false;
  friend bool operator==(const PaymentSummaryLine&, const PaymentSummaryLine&) = default;
};

struct MethodTotal {
  std::string method;
  std::optional<std::string> id;
  int64_t amount = 0;
  uint64_t count = 0;
  bool is_cash = false;
  friend bool operator==(const MethodTotal&, const MethodTotal&) = default;
};

struct Figures {
  std::vector<PaymentSummaryLine> payment_summary;
  std::vector<MethodTotal> close_methods;
  int64_t system_cash = 0;
  int64_t expected_cash = 0;
  int64_t total_payments = 0;
  int64_t voided_amount = 0;
  int64_t net_payments = 0;
  int64_t total_tips = 0;
  int64_t cash_tips = 0;
  int64_t non_cash_tips = 0;
  int64_t cash_movements_in = 0;
  int64_t cash_movements_out = 0;
  int64_t safe_drops = 0;
  int64_t corrections = 0;
  int64_t cash_movements_net = 0;
  int64_t refunds_issued_count = 0;
  int64_t refunds_issued_amount = 0;
  int64_t refunds_issued_cash = 0;
  int64_t cash_in_refunded_sales = 0;
  int64_t total_tax = 0;
  int64_t total_service_charge = 0;
  int64_t refunds_issued_tax = 0;
  int64_t refunds_issued_service_charge = 0;
  int64_t service_charge_waived_count = 0;
  int64_t service_charge_waived_amount = 0;
};

Figures fold(int64_t opening_cash, std::optional<int64_t> server_system_cash, const std::vector<Sale>& sales,
             const std::vector<Movement>& movements, const std::vector<Refund>& refunds,
             const std::vector<Method>& methods);
std::vector<Movement> movements(std::vector<MovementRow> rows);
std::vector<RefundSplit> refund_splits(int64_t order_total, int64_t order_tax, int64_t order_service_charge,
                                       const std::vector<OrderRefund>& refunds);
int64_t system_cash(int64_t opening_cash, const std::vector<Sale>& sales, const std::vector<Movement>& movements,
                    const std::vector<Refund>& refunds);
std::vector<MethodTotal> close_methods(const std::vector<Sale>& sales, const std::vector<Refund>& refunds,
                                       int64_t expected_cash, const std::vector<Method>& methods);
// The configured cash method to name the cash row after when no label is
// cash: name exactly "cash" first, then active, then the earliest created_at.
const Method* fallback_cash_method(const std::vector<Method>& methods);
// Empty after removing leading and trailing U+0020 only.
bool is_blank_method(std::string_view label);

// Instant of an RFC 3339 timestamp as (Unix seconds, nanoseconds); nullopt
// when the text does not parse.
std::optional<std::pair<int64_t, int32_t>> parse_rfc3339(std::string_view text);

}  // namespace report

namespace reconcile {

struct MethodTotal {
  std::string method;
  std::optional<std::string> id;
  bool is_cash = false;
  int64_t amount = 0;
  int64_t count = 0;
};

struct Input {
  std::optional<int32_t> declared;
  std::string method;
  std::string status;
  std::optional<std::string> note;
};

struct PlannedLine {
  std::string method;
  std::optional<std::string> id;
  std::optional<std::string> note;
  std::optional<int64_t> declared;
  std::string status;  // "checked", "disagreed", "unreviewed"
  int32_t expected = 0;
  int32_t count = 0;
  bool is_cash = false;
};

struct PlanError {
  enum class Kind : uint8_t { AmountRequired, NoteRequired, UnknownStatus };
  Kind kind;
  std::string method;
  std::string status;  // for UnknownStatus
};

// The lines of a close: the cash line, then each non-cash total, then the
// counted methods no total names. Stops at the first line that cannot be planned.
std::variant<std::vector<PlannedLine>, PlanError> plan_lines(const std::vector<MethodTotal>& totals,
                                                             int64_t counted_cash, int64_t expected_cash,
                                                             const std::optional<std::string>& note,
                                                             const std::vector<Input>& inputs);
std::optional<std::string> blank_to_none(const std::optional<std::string>& text);
int32_t clamp_i32(int64_t value);

}  // namespace reconcile
}  // namespace palvo::till

namespace palvo::rules {

struct ReconcileTotal {
  std::string method;
  std::optional<std::string> id;
  bool is_cash = false;
  int64_t amount = 0;
  int64_t count = 0;
};

struct ReconcileInput {
  std::string method;
  std::string status;
  std::optional<int32_t> declared;
  std::optional<std::string> note;
};

struct ReconcileRefusal {
  std::optional<std::string> code;  // none for an unknown status
  std::string method;
  friend bool operator==(const ReconcileRefusal&, const ReconcileRefusal&) = default;
};

std::optional<ReconcileRefusal> reconcile_refusal(const std::vector<ReconcileTotal>& totals, uint32_t counted_cash,
                                                  uint32_t expected_cash, const std::optional<std::string>& note,
                                                  const std::vector<ReconcileInput>& inputs);

}  // namespace palvo::rules
