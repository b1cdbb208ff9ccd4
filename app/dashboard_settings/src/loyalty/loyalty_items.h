#pragma once
// The rules of the loyalty item lists: the rewards (a menu item and what it
// costs, as typed) and the items that earn, both edited as rows and saved
// whole; and what the shared item picker offers.

#include "palvo/api/loyalty_api.h"
#include "palvo/api/menu_api.h"

#include <QVariantList>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::settings {

// The cost limits of one reward, in the programme's unit.
inline constexpr int64_t kRewardCostMin = 1;
inline constexpr int64_t kRewardCostMax = 1'000'000;

// One reward as the pane edits it: the cost exactly as typed (not trimmed).
struct RewardRow {
  std::string cost;
  std::string menu_item_id;
  // The item's name when the row was made.
  std::string name;
  bool operator==(const RewardRow&) const = default;
};

// What is wrong with a row, in the order the checks run.
enum class RewardProblem { none, cost, duplicate, unavailable, inactive };

// The text key of a problem (empty for none).
std::string reward_problem_key(RewardProblem p);
// An inactive item is only a warning: everything else but none stops a save.
inline bool reward_blocking(RewardProblem p) { return p != RewardProblem::none && p != RewardProblem::inactive; }

// A typed number, read whole as the rewards read it (kit::js_number: "7.0",
// "+5" and "1e3" included); none when blank or not a finite number.
std::optional<double> typed_number(const std::string& text);
// A reward cost: the text read as a whole number (kit::whole_number: "7.0"
// is 7, "1e3" 1000) from 1 to 1,000,000.
std::optional<int64_t> reward_cost_of(const std::string& text);

std::vector<RewardRow> reward_rows_from(const std::vector<api::RewardItem>& items);
// The rows differ from the list as loaded: another length, another item at a
// place, or a cost that does not read as the loaded number ("10.0" is 10).
bool rewards_changed(const std::vector<RewardRow>& rows, const std::vector<api::RewardItem>& items);
// One problem per row. Without the menu (none in scope, or not loaded) only
// the cost and repeated items can be told.
std::vector<RewardProblem> reward_problems(const std::vector<RewardRow>& rows,
                                           const std::vector<api::MenuItem>* menu);
std::vector<api::RewardItemInput> rewards_to_wire(const std::vector<RewardRow>& rows, const std::string& currency);

// An item that earns, as the earning card edits it.
struct EarningRow {
  std::string menu_item_id;
  std::string name;
  bool operator==(const EarningRow&) const = default;
};
std::vector<EarningRow> earning_rows_from(const std::vector<api::EarningItem>& items);
// The ids in row order, each once.
std::vector<std::string> earning_to_wire(const std::vector<EarningRow>& rows);
// The rows name another set of items than the list (the order does not count).
bool earning_changed(const std::vector<EarningRow>& rows, const std::vector<api::EarningItem>& items);

// A menu item that may be added to a list: active and not deleted.
inline bool offered(const api::MenuItem& m) { return m.is_active && !m.deleted_at.has_value(); }
// The item picker's options, in the menu's order: the offered items not
// already taken, {value: id, label: name · price}. `money` writes piastres.
QVariantList item_picker_options(const std::vector<api::MenuItem>& menu, const std::set<std::string>& taken,
                                 const std::function<std::string(int64_t)>& money);

// The same answer from the service (a listener can be told the same value again).
bool same_catalogue(const api::RewardCatalogue& a, const api::RewardCatalogue& b);
bool same_earning_list(const api::EarningItemList& a, const api::EarningItemList& b);

}  // namespace palvo::app::settings
