#pragma once
// The margin targets of the demo's organisations, which both the financial
// report's ledger and the home page's margin watch judge a branch by: the
// table "insights_margin_targets" (the first organisation's default of 68 %
// and Zamalek's own 72 % at first use), the target that applies to a branch,
// and an organisation's targets as the targets read answers them.

#include "palvo/app/mock/mock_db.h"

#include <optional>
#include <string>
#include <utility>

namespace palvo::app::mock {

// The table, seeded on first use.
MockTable& margin_targets(MockDb& db);
// The target that applies to a branch of an organisation (none: all
// branches) and where it comes from: "branch", "org" or "default" (60 %).
std::pair<double, std::string> resolve_margin_target(MockDb& db, const std::string& org_id,
                                                     const std::optional<std::string>& branch_id);
// {"branches": [{branch_id, target_pct}], "builtin_default_pct", "org_default_pct" when set}.
Json margin_targets_of(MockDb& db, const std::string& org_id);

}  // namespace palvo::app::mock
