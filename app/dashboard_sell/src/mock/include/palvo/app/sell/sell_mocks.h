#pragma once
// The sales demo: the orders routes (list with its summary, one order, the
// void, the export), the till routes (pre-fill, open tills and open bills,
// the till list, open, cash movements, close preview and close, force close,
// delete, spot views, report, shift summary and stock deductions) and the
// scenario that gives the tills screens something to show.
//
// One caller at a time, as the rest of the demo backend. Rows handed out are
// the stored rows; changing one changes the table.

#include "palvo/app/mock/mock_server.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::app::mock {

// ---- Stock a sold line takes -----------------------------------------------------------------------

struct SellIngredient {
  const char* key;
  const char* name;
  const char* category;
  const char* unit;
  std::optional<double> cost_per_unit;  // piastres per unit; none: unknown
};
const std::vector<SellIngredient>& sell_ingredients();
std::string sell_ingredient_id(std::string_view key);
// The line with the stock it took and its cost, or the line itself when it
// needs none (a combo header, a line already costed, an unknown item).
Json with_deductions(const Json& line);

// ---- Export throttle -------------------------------------------------------------------------------

// At most ten counted exports per user in a minute. The minute is the demo
// clock's; since that clock stands still unless a test moves it, a hit also
// stops counting once a minute has passed on the process's own steady clock,
// so a still demo never locks its exports for good.
class ExportThrottle {
 public:
  using Steady = std::function<std::chrono::steady_clock::time_point()>;
  explicit ExportThrottle(Steady steady = [] { return std::chrono::steady_clock::now(); });
  // Returns when the export may go on (recording it when counted); else fails the request with 429.
  void check(const MockRequest& request);

 private:
  Steady steady_;
  std::vector<std::pair<std::string, std::chrono::steady_clock::time_point>> seen_;  // hit id, when
};

// ---- Tills -----------------------------------------------------------------------------------------

// Cash the till's drawer should hold now: float, cash takings of its sold orders, movements.
int64_t till_system_cash(MockDb& db, const Json& till);
// The figure a close is checked against: the stored one of a closed till, else the system cash.
int64_t till_expected_cash(MockDb& db, const Json& till);

struct TillIds {
  static std::string seeded(std::string_view branch_key, int days_ago, std::string_view slot);
  static std::string helio_morning();
  static std::string helio_second();
  static std::string zamalek_last_evening();
  static std::string new_cairo_last_morning();
  static std::string empty_till();
};
// Cash movements, spot checks, a second open till, an edited float and
// yesterday's reconciliations over the seeded tills; once per database.
void load_tills_scenario(MockDb& db);

// The shift summary of a till, and the stock its sales used (with what a void gave back).
Json till_shift_summary(MockDb& db, const Json& till);
Json till_deductions(MockDb& db, const std::string& till_id);

// ---- Registrars ------------------------------------------------------------------------------------

void load_sell_tables(MockDb& db);
// The counter-2 sales: a month of delivery orders with their sales, this
// morning's showcase sales and the tills they were rung up on; once per database.
void load_orders_seed(MockDb& db);
// The delivery figures by channel of delivery order rows: only delivered ones
// count, cancelled ones are counted apart; `from` and `to` are echoed when given.
Json delivery_sales_of(const std::vector<const Row*>& rows, const std::optional<Instant>& from,
                       const std::optional<Instant>& to);
void register_orders_mocks(MockServer& server, MockDb& db,
                           std::shared_ptr<ExportThrottle> throttle = std::make_shared<ExportThrottle>());
void register_tills_mocks(MockServer& server, MockDb& db);
// The summary and deductions routes of one till; part of the tills routes.
void register_till_reports_mocks(MockServer& server);

}  // namespace palvo::app::mock
