#pragma once
// The read side of the ledger for one till: which tills deserve a parity
// check, how far the feed has carried a till, whether the service's stored
// report may stand for the ledger, the local figures, and the till's report
// view built from the ledger or from the service's report.
//
// Each operation takes the store lock only around its own statements (the
// lock is not re-entrant), so call none of them while holding it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/ledger/report.h"
#include "palvo/store/store.h"

namespace palvo::ledger {

using LabelFn = std::function<std::string(std::string_view)>;

struct TillReportPaymentLine {
  std::string payment_method;
  int64_t order_count = 0;
  int64_t total = 0;
  bool is_cash = false;
  friend bool operator==(const TillReportPaymentLine&, const TillReportPaymentLine&) = default;
};

struct CashMovementLineView {
  std::string note;
  std::string moved_by_name;
  std::string created_at;
  int64_t amount = 0;
  friend bool operator==(const CashMovementLineView&, const CashMovementLineView&) = default;
};

struct ReconciliationLineView {
  std::optional<int64_t> declared_amount;
  std::string method;
  std::string label;
  std::string status;
  std::optional<std::string> note;
  int64_t system_total = 0;
  bool is_cash = false;
  bool changed_after_close = false;
  friend bool operator==(const ReconciliationLineView&, const ReconciliationLineView&) = default;
};

// One till's report as a terminal shows it, from either source.
struct TillReportView {
  std::string teller_name;
  std::string opened_at;
  std::optional<std::string> closed_at;
  std::string printed_at;
  bool is_open = false;
  std::string verification;
  int64_t opening_cash = 0;
  std::optional<int64_t> opening_cash_original;
  bool opening_cash_was_edited = false;
  std::optional<std::string> opening_cash_edit_reason;
  std::optional<int64_t> closing_cash_declared;
  int64_t expected_cash = 0;
  int64_t total_payments = 0;
  int64_t net_payments = 0;
  int64_t voided = 0;
  int64_t refunds = 0;
  int64_t refunds_cash = 0;
  int64_t refunds_count = 0;
  int64_t cash_in_refunded_sales = 0;
  int64_t total_tax = 0;
  int64_t total_service_charge = 0;
  int64_t service_charge_waived_count = 0;
  int64_t service_charge_waived_amount = 0;
  int64_t cash_in = 0;
  int64_t cash_out = 0;
  int64_t cash_movements_net = 0;
  std::optional<std::string> device_code;
  std::optional<int64_t> order_number_first;
  std::optional<int64_t> order_number_last;
  std::optional<int64_t> old_bills_count;
  std::optional<int64_t> open_bills_count;
  std::optional<int64_t> held_orders_left_open;
  std::optional<int64_t> held_orders_left_open_total_minor;
  bool opened_while_another_open = false;
  std::vector<TillReportPaymentLine> payments;
  std::vector<CashMovementLineView> cash_movements;
  std::vector<ReconciliationLineView> reconciliation;
  std::vector<spot::SpotRow> spot_views;
  bool from_server = false;
};

namespace till_view {
// One view line per reconciliation line of the service's JSON list, in order;
// anything that is not such a list gives none.
std::vector<ReconciliationLineView> reconciliation_lines_from_api(const json::Value& lines, const LabelFn& label);
// The view of the service's till report (its "till" member included).
TillReportView report_view(const json::Value& report, int64_t expected_cash_extra, const LabelFn& label);
}  // namespace till_view

namespace views {

Result<int64_t> newest_seq(store::Store& st, std::string_view till_id);
bool till_complete(store::Store& st, std::string_view till_id);
// At most 20 complete tills: open ones, and ones closed (or opened) in the 48
// hours before now_ms whose reconciliation is not "clean"; newest first.
Result<std::vector<std::string>> tills_to_check(store::Store& st, int64_t now_ms);
Status put_till_report(store::Store& st, std::string_view till_id, const json::Value& report);
std::optional<json::Value> stored_till_report(store::Store& st, std::string_view till_id);
Result<std::optional<json::Value>> server_authority(store::Store& st, std::string_view till_id);
std::vector<Method> payment_method_rows(store::Store& st);
Result<std::optional<report::TillFigures>> figures(store::Store& st, std::string_view till_id);
Result<std::optional<TillReportView>> till_report_rows(store::Store& st, std::string_view till_id, const LabelFn& label,
                                                       int64_t now_ms);
Result<std::optional<TillReportView>> till_report(store::Store& st, std::string_view till_id, const LabelFn& label,
                                                  int64_t now_ms);

}  // namespace views
}  // namespace palvo::ledger
