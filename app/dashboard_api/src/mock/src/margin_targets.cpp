/*
 * Holds the target margin percentages of orgs and their branches and picks the one that applies.
 * The rows live in one table, seeded on first use, and both lookups read it through view(), which
 * leaves the rows unchanged and saves nothing in the journal.
 */
#include "palvo/app/mock/margin_targets.h"

#include "palvo/app/mock/seed_ids.h"

#include <vector>

namespace palvo::app::mock {

namespace {

constexpr double kBuiltinDefault = 60.0;

Json seed_row(const std::string& id, const std::string& org, const Json& branch, double pct) {
  Json r = Json::object();
  r.add("id", id);
  r.add("org_id", org);
  r.add("branch_id", branch);
  r.add("target_pct", pct);
  return r;
}

// A missing or non-numeric target reads as 0.0, not as the built-in default.
double pct_of(const Row& row) {
  const Json* v = member(row, "target_pct");
  return v != nullptr && v->is_number() ? v->as_double().value_or(0.0) : 0.0;
}

}  // namespace

MockTable& margin_targets(MockDb& db) {
  // Registers the seed source once; later calls return the same table with the edits made since.
  if (!db.has_table("insights_margin_targets")) {
    db.lazy_table("insights_margin_targets", [] {
      const std::string& org = SeedIds::cafe_org();
      return std::vector<Row>{seed_row("org:" + org, org, Json(), 68.0),
                              seed_row("branch:" + SeedIds::zamalek(), org, Json(SeedIds::zamalek()), 72.0)};
    });
  }
  return db.table("insights_margin_targets");
}

// Falls from branch to org to built-in default, and names the level that matched. With the seed
// rows, zamalek gives 72 "branch", another branch of that org 68 "org", and an org without rows 60
// "default".
std::pair<double, std::string> resolve_margin_target(MockDb& db, const std::string& org_id,
                                                     const std::optional<std::string>& branch_id) {
  std::vector<const Row*> rows;
  for (const Row& row : margin_targets(db).view()) {
    if (text_of(row, "org_id") == org_id) rows.push_back(&row);
  }
  if (branch_id) {
    for (const Row* row : rows) {
      if (text_of(*row, "branch_id") == *branch_id) return {pct_of(*row), "branch"};
    }
  }
  for (const Row* row : rows) {
    if (is_none(member(*row, "branch_id"))) return {pct_of(*row), "org"};
  }
  return {kBuiltinDefault, "default"};
}

Json margin_targets_of(MockDb& db, const std::string& org_id) {
  Json branches = Json::array();
  std::optional<double> org_default;
  for (const Row& row : margin_targets(db).view()) {
    if (text_of(row, "org_id") != org_id) continue;
    const auto branch = text_of(row, "branch_id");
    if (!branch) {
      // The first org-wide row wins, as in resolve_margin_target.
      if (!org_default) org_default = pct_of(row);
      continue;
    }
    Json b = Json::object();
    b.add("branch_id", *branch);
    b.add("target_pct", pct_of(row));
    branches.push(std::move(b));
  }
  Json out = Json::object();
  out.add("branches", std::move(branches));
  out.add("builtin_default_pct", kBuiltinDefault);
  if (org_default) out.add("org_default_pct", *org_default);
  return out;
}

}  // namespace palvo::app::mock
