#pragma once
// Every business rule that the bridge offers (function ids 33..77), in one
// include. Each id calls one plain function of namespace palvo::rules with
// its arguments in wire order; none of them throws on bad input: they answer
// nullopt, 0, an empty list or an error text inside their result record.
//
//   33 absence_deduction_piastres   payroll.h     56 milli                  units.h
//   34 average_ticket               money.h       57 pay_period             payroll.h
//   35 business_date                business_time 58 percent_of_salary      payroll.h
//   36 charged_subtotal             money.h       59 phone_canonical        ids.h
//   37 check_receive_line           inventory.h   61 prorated_base          payroll.h
//   41 day_bounds                   business_time 62 quantity_milli         inventory.h
//   42 delivery_cost                inventory.h   63 recipe_base_qty        units.h
//   43 estimate_line_total          inventory.h   64 recipe_cost            money.h
//   44 extras_per_unit              money.h       65 reconcile_refusal      till.h
//   46 first_pay                    payroll.h     66 replenish_suggest      inventory.h
//   47 food_cost_band               money.h       67 salary_rates           payroll.h
//   48 is_variance_flagged          inventory.h   68 scale_qty              units.h
//   49 late_deduction_piastres      payroll.h     69 select_late_tier       payroll.h
//   50 line_cost                    money.h       70 transfer_step          inventory.h
//   51 line_costs                   inventory.h   71 unit_convert           units.h
//   52 local_instant                business_time 72 unit_cost_from_total   inventory.h
//   53 local_parts                  business_time 74 unit_spec              units.h
//   54 loyalty_card                 loyalty.h     75 units_of               units.h
//   55 margin                       money.h       76 usable_qty             units.h
//                                                 77 week_start             business_time
//
// The catalogue rules (38 combo_quote, 39 combo_slots_for, 60 price_options,
// 73 unit_price) live in the catalog library.

#include "palvo/domain/business_time.h"
#include "palvo/domain/ids.h"
#include "palvo/domain/inventory.h"
#include "palvo/domain/loyalty.h"
#include "palvo/domain/money.h"
#include "palvo/domain/payroll.h"
#include "palvo/domain/rules_common.h"
#include "palvo/domain/till.h"
#include "palvo/domain/units.h"
