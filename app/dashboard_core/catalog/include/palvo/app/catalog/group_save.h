#pragma once
// Writing a modifier group draft to the service: the group itself, then the
// removed options, then each option in display order with its recipe when its
// lines changed. Requests go one at a time.
//
// The baseline is what the service holds as far as this editor knows. It is
// moved forward after every request that succeeded (a created group, a created
// or patched option, a deleted option, a written recipe), so a save retried
// after a failure sends only what is still to be written: nothing is created a
// second time. The save works on a copy of the draft taken when it starts;
// edits made meanwhile are left for the next save.

#include "palvo/api/dashboard_api.h"
#include "palvo/app/catalog/group_model.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::menu {

struct GroupSaveBaseline {
  // The group as last written; none until it exists at the service.
  std::optional<api::GroupOut> group;
  // The draft as seeded: the recipes its options held.
  std::optional<GroupDraft> pristine;
  // Recipes written since, by option id.
  std::map<std::string, std::vector<OptionRecipeLine>> written_recipes;
  // Options created, by their draft key.
  std::map<std::string, std::string> created_ids;

  static GroupSaveBaseline seeded(const api::GroupOut* group, const std::optional<GroupDraft>& pristine);
};

struct GroupSaveContext {
  std::string org_id;
  // The organisation's active groups (legacy types in use and the next sort of a new group).
  std::vector<api::GroupOut> active_groups;
  UnitLookup unit_of;
};

// Sends the writes; the answer is the saved group as the service lists it (or as
// the last group write answered). Invalidation and notices are the caller's.
Future<api::GroupOut> save_group(std::shared_ptr<api::DashboardApi> api, std::shared_ptr<GroupSaveBaseline> baseline,
                                 GroupDraft snapshot, GroupSaveContext context);

}  // namespace palvo::app::menu
