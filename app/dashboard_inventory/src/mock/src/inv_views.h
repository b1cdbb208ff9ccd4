#pragma once
// Reads shared by the stock demo's handlers: which branches a request covers,
// and the records the stock routes answer, built from the stored rows.
#include "palvo/app/mock/mock_request.h"

#include <optional>
#include <string>
#include <vector>

namespace palvo::app::mock::inv {

inline const std::string kAllBranches = "00000000-0000-0000-0000-000000000000";

std::optional<double> num(const Json* v);
double half_away(double x);
// A computed amount as whole piastres (or units) for an answer: floor(x + 0.5)
// for `half_up`, else halves away from zero; null when there is no amount or
// when no 64-bit count holds it (a figure too large to state is unknown, never
// wrapped to a negative one).
Json whole_json(std::optional<double> x, bool half_up = true);
double round_places(double x, int digits);
bool is_open_count(const Json& stocktake);
// Whole thousandths first; a zero expectation flags any non-zero count.
bool variance_flagged(double expected, double counted, double threshold_pct);

Json branch_name(MockDb& db, const std::string& branch_id);
std::optional<std::string> org_of(MockDb& db, const std::string& branch_id);
std::vector<Row*> branches_of(const MockRequest& r, const std::string& org);
// The branches a branch route covers (the all-zero id: every branch the persona sees).
std::vector<std::string> branch_ids(const MockRequest& r, const std::string& branch_id);
// The one branch of a route that needs one: 400 "Pick a branch" otherwise.
std::string one_branch(const MockRequest& r, const std::string& branch_id);

double threshold_pct(MockDb& db, const std::optional<std::string>& org);
Row* stock_record(MockDb& db, const std::string& branch_id, const std::string& ingredient_id);
Json branch_stock(MockDb& db, const std::string& branch_id);
Json low_stock(MockDb& db, const std::vector<std::string>& branches);
Json valuation(MockDb& db, const std::vector<std::string>& branches);
Json ingredient(MockDb& db, const Row& row);
Json catalog(MockDb& db, const std::string& org);
Json category_view(MockDb& db, const Row& row);
Json categories(MockDb& db, const std::string& org);
Json suppliers(MockDb& db, const std::string& org);
std::vector<Row*> stocktake_items(MockDb& db, const std::string& stocktake_id);
Json stocktake(MockDb& db, const Row& row);
Json stocktakes(MockDb& db, const std::vector<std::string>& branches);
std::vector<Row*> waste(MockDb& db, const std::vector<std::string>& branches);
Json purchase_order(MockDb& db, const Row& row);
Json purchase_order_full(MockDb& db, const Row& row);

std::string persona_name_of(const MockRequest& r);

}  // namespace palvo::app::mock::inv
