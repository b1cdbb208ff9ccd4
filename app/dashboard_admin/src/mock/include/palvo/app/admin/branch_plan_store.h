#pragma once
// The demo backend's branch plans. A plan is not kept as one document: its
// device slots, printers, kitchen stations (one per section), their links,
// category routes and the branch's routing mode live in their own tables, the
// ones the kitchen setup demo reads too. Saved versions are kept whole.

#include "palvo/app/admin/layout/plan_model.h"
#include "palvo/app/mock/mock_server.h"

#include <string>
#include <utility>
#include <vector>

namespace palvo::app::mock {

namespace BranchPlanSeed {
std::string station_id(std::string_view branch_key, std::string_view station_key);
std::string slot_id(std::string_view key);     // Heliopolis device slots
std::string printer_id(std::string_view key);  // Heliopolis printers
}  // namespace BranchPlanSeed

// The three writes of an accepted save, in this order.
void write_plan_pieces(MockDb& db, const std::string& org_id, const std::string& branch_id,
                       const admin::layout::BuilderPlan& plan);
void write_plan_sections(MockDb& db, const std::string& org_id, const std::string& branch_id,
                         const admin::layout::BuilderPlan& plan, const std::string& now);
void write_plan_branch(MockDb& db, Row& branch, const admin::layout::BuilderPlan& plan);

// The routing mode in force: the branch's mode row, else "kds" with an active
// station, else "till".
std::string effective_routing_mode(MockDb& db, const std::string& branch_id);
// Firing kitchen items per station, in order of first appearance.
std::vector<std::pair<std::string, int64_t>> open_items_at(MockDb& db, const std::string& branch_id);

// The plan view: the saved plan read back, or a first plan proposed from the
// branch's devices and stations while it was never saved.
Json branch_plan_view(MockDb& db, const std::string& branch_id);

// The problems that keep a plan from being stored (empty: it may be saved).
std::vector<std::string> server_plan_check(const admin::layout::BuilderPlan& plan);

void register_branch_plan_mocks(MockServer& server, MockDb& db);

}  // namespace palvo::app::mock
