#pragma once
// A till's end-of-till figures from the local ledger alone (till row, orders
// with their legs, refunds, cash movements, spot views), plus how far they can
// be relied on: commands of the till still queued, acknowledged rows the feed
// has not confirmed, and whether the ledger holds every row of the till.
//
// Runs on the caller's connection under the store lock; writes nothing.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "palvo/domain/till.h"
#include "palvo/ledger/ledger.h"

namespace palvo::ledger::report {

struct TillFigures {
  std::vector<till::report::PaymentSummaryLine> payment_summary;
  std::vector<till::report::MethodTotal> method_totals;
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
  int64_t cash_adjustments = 0;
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
  std::vector<till::report::Movement> movements;
  std::vector<spot::SpotRow> spot_rows;
  json::Value till;  // the till row's JSON; null when it does not parse
  uint32_t queued_commands = 0;
  uint32_t unconfirmed_rows = 0;
  bool complete = false;
};

// None when no till row has that id.
Result<std::optional<TillFigures>> compute(Connection& c, std::string_view till_id, const std::vector<Method>& methods);

// The tax and service-charge share of every refund of an order (found by its
// server id or ledger key), keyed by refund key.
Result<std::map<std::string, std::pair<int64_t, int64_t>>> refund_splits(Connection& c, std::string_view order_key);

// Each method of the cached catalogue array that reads as one, in order.
std::vector<Method> methods_from_json(const json::Value& array);

}  // namespace palvo::ledger::report
