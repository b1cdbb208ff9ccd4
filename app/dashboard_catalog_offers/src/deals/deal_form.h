#pragma once
// The deal dialog's draft: every number held as typed, the draft made from a
// stored deal and turned back into the write body, the validation with its
// text keys, and the branch overrides a save has to set or clear. Pure data:
// no requests, no state.

#include "../combos/combo_form.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::offers {

// An integer from its text by the kit's rule ("2.0" reads; "2.5", "+2", "1e1", "abc" do not).
std::optional<int64_t> whole_number(const std::string& text);

enum class PoolTarget { Item, Category };
enum class BranchState { Inherit, On, Off };

struct PoolEntryDraft {
  std::string local_key = new_offers_key("p");
  PoolTarget target = PoolTarget::Item;
  std::string menu_item_id, category_id, size_label;

  static PoolEntryDraft empty(PoolTarget target = PoolTarget::Item);
  static PoolEntryDraft from_wire(const api::DealPoolEntry& entry);
  Json to_wire() const;
  const std::string& target_id() const { return target == PoolTarget::Item ? menu_item_id : category_id; }
};

struct DealDraft {
  std::string name, name_ar, kind = "n_for_price", qty = "2", price, get_qty = "1", get_percent = "100",
                                    max_per_order;
  bool is_active = true;
  std::vector<PoolEntryDraft> pool{PoolEntryDraft::empty()};
  bool use_reward_pool = false;
  std::vector<PoolEntryDraft> reward_pool;
  std::vector<WindowDraft> windows;
  // Branch id to state, in the order the branches were first set.
  std::vector<std::pair<std::string, BranchState>> branches;

  bool is_n_for_price() const { return kind == "n_for_price"; }
  bool reward_in_use() const { return !is_n_for_price() && use_reward_pool; }
  BranchState branch(const std::string& id) const;
  void set_branch(const std::string& id, BranchState state);

  static DealDraft empty() { return DealDraft{}; }
  static DealDraft from_wire(const api::DealRule& rule);
  Json to_wire(int64_t sort) const;
};

struct DealErrors {
  std::string name, qty, price, get_qty, get_percent, max_per_order, pool, reward_pool;
  std::vector<std::string> pool_entries, reward_entries;
  std::vector<WindowErrors> window_errors;
  bool empty() const;
};

DealErrors validate_deal(const DealDraft& draft);

struct BranchChange {
  std::string branch_id;
  std::optional<bool> is_active;  // none: the branch follows the deal again
  bool operator==(const BranchChange&) const = default;
};
// What turns the overrides of `before` into those of `after`: the ones to set, then the ones to clear.
std::vector<BranchChange> branch_changes(const std::vector<std::pair<std::string, BranchState>>& before,
                                         const std::vector<std::pair<std::string, BranchState>>& after);

}  // namespace palvo::app::offers
