#pragma once
// What a till holds and owes in the demo: its orders and how they were paid,
// its movements, the figures a close is checked against and the stored
// reconciliation lines.

#include "palvo/api/tills_api.h"
#include "palvo/app/sell/sell_mocks.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::mock::sell {

void put(Json& row, const std::string& key, Json value);
// The error extras of a refusal with a code (and the till it names).
ErrorExtras coded(const std::optional<std::string>& code, std::optional<Json> till = std::nullopt);
std::string trim(std::string_view s);

std::vector<const Row*> orders_of(MockDb& db, const std::string& till_id);
bool sold(const Row& order);
struct Leg {
  int64_t amount;
  bool cash;
  std::string method;
};
std::vector<Leg> legs_of(const Row& order);
struct MethodGroup {
  bool cash = false;
  std::set<std::string> orders;
  int64_t total = 0;
};
// The legs of the till's sold orders by method, methods in code-unit order.
std::map<std::string, MethodGroup> method_groups(MockDb& db, const std::string& till_id);
std::optional<std::string> payment_method_id(MockDb& db, const std::string& name);
std::vector<api::CloseTillMethod> close_methods(MockDb& db, const Row& till, int64_t cash_total);
std::vector<Row*> moves_of(MockDb& db, const std::string& till_id);
// The lines of a close; a bad input fails the request (400) before anything changes.
std::vector<api::TillReconciliationLine> plan_lines(MockDb& db, const MockRequest* r, const Row& till, Instant at,
                                                    const std::optional<std::string>& closed_by,
                                                    const std::optional<std::string>& cash_note, int64_t declared,
                                                    const std::vector<api::ReconciliationInput>& inputs,
                                                    int64_t system);
void store_lines(MockDb& db, const std::string& till_id, const std::vector<api::TillReconciliationLine>& lines);
std::vector<api::TillReconciliationLine> lines_of(MockDb& db, const std::string& till_id);

}  // namespace palvo::app::mock::sell
