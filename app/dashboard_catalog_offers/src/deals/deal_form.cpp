/*
 * Turns a stored deal into the text a form holds and back into the JSON body of a write, and
 * checks that text. DealDraft::from_wire() fills a draft, validate_deal() reports text keys for
 * what is wrong with it, and to_wire() builds the body. Numbers stay as typed text in between, so
 * whole_number() and money_in() read them again in both the check and the write. The branch
 * overrides are not part of the body: branch_changes() compares two lists of them and returns what
 * has to be set or cleared.
 */
#include "deal_form.h"

#include "palvo/app/catalog_offers/offers_data.h"
#include "palvo/app/format/number.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/numbers.h"
#include "palvo/json.h"

#include <algorithm>
#include <cmath>

namespace palvo::app::offers {

namespace {

std::string deal_trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  // Text of blanks alone has no first character to start from, and substr() would throw on npos.
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// A number that did not read fails the range too, so callers need no check of their own for it.
bool in_range(const std::optional<int64_t>& n, int64_t lo, int64_t hi) {
  return n && *n >= lo && *n <= hi;
}

Json int_or_null(const std::optional<int64_t>& n) {
  return n ? Json(*n) : Json();
}

// Gives one slot per entry, "" when it is fine, so an error's index is also the index of its
// entry.
std::vector<std::string> entry_errors(const std::vector<PoolEntryDraft>& entries) {
  std::vector<std::string> out;
  out.reserve(entries.size());
  for (const auto& e : entries) out.push_back(e.target_id().empty() ? "deals.errors.poolTarget" : "");
  return out;
}

}  // namespace

std::optional<int64_t> whole_number(const std::string& text) {
  // The kit's whole_number: "+2" is 2, "1e1" 10, "2.0" 2, "2.5" none.
  const auto n = ::palvo::kit::whole_number(QString::fromStdString(text));
  // Magnitudes above 10^15 count as unreadable, just like text that is no whole number.
  if (!n || *n > 1'000'000'000'000'000 || *n < -1'000'000'000'000'000) return std::nullopt;
  return n;
}

PoolEntryDraft PoolEntryDraft::empty(PoolTarget target) {
  PoolEntryDraft e;
  e.target = target;
  return e;
}

PoolEntryDraft PoolEntryDraft::from_wire(const api::DealPoolEntry& entry) {
  PoolEntryDraft e;
  // An empty category id counts as none, so such an entry becomes an item entry.
  e.target = entry.category_id && !entry.category_id->empty() ? PoolTarget::Category : PoolTarget::Item;
  e.menu_item_id = entry.menu_item_id.value_or("");
  e.category_id = entry.category_id.value_or("");
  e.size_label = entry.size_label.value_or("");
  return e;
}

// The draft may hold both an item id and a category id. Only the one the target selects is sent,
// the other goes out as null, and so does an empty size.
Json PoolEntryDraft::to_wire() const {
  Json j = Json::object();
  j.add("menu_item_id", target == PoolTarget::Item ? Json(menu_item_id) : Json());
  j.add("category_id", target == PoolTarget::Category ? Json(category_id) : Json());
  j.add("size_label", size_label.empty() ? Json() : Json(size_label));
  return j;
}

BranchState DealDraft::branch(const std::string& id) const {
  for (const auto& [b, s] : branches)
    if (b == id) return s;
  // A branch without an entry follows the deal, so a missing entry and a stored Inherit mean the
  // same.
  return BranchState::Inherit;
}

// Changes the entry in place, which keeps one entry per branch and the order in which they were
// first set.
void DealDraft::set_branch(const std::string& id, BranchState state) {
  for (auto& [b, s] : branches) {
    if (b == id) {
      s = state;
      return;
    }
  }
  branches.emplace_back(id, state);
}

DealDraft DealDraft::from_wire(const api::DealRule& rule) {
  DealDraft d;
  // Any kind other than "buy_get" is edited as "n_for_price".
  d.kind = rule.kind == "buy_get" ? "buy_get" : "n_for_price";
  d.name = rule.name;
  d.name_ar = arabic_of(rule.name_translations);
  d.qty = std::to_string(rule.qty);
  d.price = d.is_n_for_price() && rule.price ? money_out(*rule.price) : "";
  d.get_qty = std::to_string(rule.get_qty.value_or(1));
  d.get_percent = std::to_string(rule.get_percent.value_or(100));
  // A stored limit of 0 shows as an empty box, the same as no limit.
  d.max_per_order = rule.max_per_order && *rule.max_per_order != 0 ? std::to_string(*rule.max_per_order) : "";
  d.is_active = rule.is_active;
  // A new draft starts with one empty entry, which would otherwise stand before the stored ones.
  d.pool.clear();
  for (const auto& e : rule.pool) d.pool.push_back(PoolEntryDraft::from_wire(e));
  for (const auto& e : rule.reward_pool) d.reward_pool.push_back(PoolEntryDraft::from_wire(e));
  d.use_reward_pool = !d.is_n_for_price() && !rule.reward_pool.empty();
  for (const auto& w : rule.windows) d.windows.push_back(WindowDraft::from_wire(w));
  for (const auto& o : rule.branch_overrides) d.set_branch(o.branch_id, o.is_active ? BranchState::On : BranchState::Off);
  return d;
}

// Expects a draft that validate_deal() found no error in: a count that does not read would go out
// as null and a price as 0.
Json DealDraft::to_wire(int64_t sort) const {
  const bool n_for = is_n_for_price();
  Json j = Json::object();
  j.add("get_percent", n_for ? Json() : int_or_null(whole_number(get_percent)));
  j.add("get_qty", n_for ? Json() : int_or_null(whole_number(get_qty)));
  j.add("is_active", is_active);
  j.add("kind", kind);
  j.add("max_per_order", int_or_null(whole_number(max_per_order)));
  j.add("name", deal_trim(name));
  Json tr = Json::object();
  if (!deal_trim(name_ar).empty()) tr.add("ar", deal_trim(name_ar));
  j.add("name_translations", std::move(tr));
  Json p = Json::array();
  for (const auto& e : pool) p.push(e.to_wire());
  j.add("pool", std::move(p));
  if (n_for) {
    const auto m = money_in(price);
    // The finite check comes before the cast, since converting NaN or infinity to an integer is
    // undefined. The cast drops any fraction.
    j.add("price", m && std::isfinite(*m) ? static_cast<int64_t>(*m) : int64_t{0});
  } else {
    j.add("price", Json());
  }
  j.add("qty", int_or_null(whole_number(qty)));
  Json r = Json::array();
  // Reward entries the draft still holds while the reward pool is off, or the kind is
  // "n_for_price", are left out and an empty array is sent.
  if (reward_in_use())
    for (const auto& e : reward_pool) r.push(e.to_wire());
  j.add("reward_pool", std::move(r));
  j.add("sort", sort);
  Json w = Json::array();
  for (const auto& win : windows) w.push(win.to_wire());
  j.add("windows", std::move(w));
  return j;
}

// The lists hold "" for entries without an error, so their contents have to be looked at, not
// their size.
bool DealErrors::empty() const {
  if (!name.empty() || !qty.empty() || !price.empty() || !get_qty.empty() || !get_percent.empty() ||
      !max_per_order.empty() || !pool.empty() || !reward_pool.empty())
    return false;
  for (const auto& e : pool_entries)
    if (!e.empty()) return false;
  for (const auto& e : reward_entries)
    if (!e.empty()) return false;
  for (const auto& w : window_errors)
    if (!w.empty()) return false;
  return true;
}

DealErrors validate_deal(const DealDraft& d) {
  DealErrors e;
  if (deal_trim(d.name).empty()) e.name = "deals.errors.required";
  if (d.is_n_for_price()) {
    // A quantity of 1 is refused here but accepted for a buy-get deal, whose range starts at 1.
    if (!in_range(whole_number(d.qty), 2, 20)) e.qty = "deals.errors.qtyN";
    const auto m = money_in(d.price);
    if (!m || !std::isfinite(*m) || *m < 0) e.price = "deals.errors.price";
  } else {
    if (!in_range(whole_number(d.qty), 1, 20)) e.qty = "deals.errors.qtyBuy";
    if (!in_range(whole_number(d.get_qty), 1, 20)) e.get_qty = "deals.errors.getQty";
    if (!in_range(whole_number(d.get_percent), 1, 100)) e.get_percent = "deals.errors.percent";
  }
  if (!deal_trim(d.max_per_order).empty()) {
    const auto n = whole_number(d.max_per_order);
    if (!n || *n < 1) e.max_per_order = "deals.errors.maxPerOrder";
  }
  if (d.pool.empty()) e.pool = "deals.errors.poolEmpty";
  e.pool_entries = entry_errors(d.pool);
  // Entries of a reward pool that is not in use are not checked, so they cannot block a save.
  if (d.reward_in_use()) {
    if (d.reward_pool.empty()) e.reward_pool = "deals.errors.rewardEmpty";
    e.reward_entries = entry_errors(d.reward_pool);
  }
  for (const auto& w : d.windows) e.window_errors.push_back(validate_window(w));
  return e;
}

std::vector<BranchChange> branch_changes(const std::vector<std::pair<std::string, BranchState>>& before,
                                         const std::vector<std::pair<std::string, BranchState>>& after) {
  auto state_in = [](const auto& map, const std::string& id) {
    for (const auto& [b, s] : map)
      if (b == id) return s;
    return BranchState::Inherit;
  };
  std::vector<std::string> ids;
  auto note = [&ids](const std::string& id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  };
  for (const auto& [b, s] : before) note(b);
  for (const auto& [b, s] : after) note(b);
  std::vector<BranchChange> set, clear;
  // With A on and B off before, and A inheriting and B on after, A goes to the clears and B to the
  // sets, giving B true, then A none.
  for (const auto& id : ids) {
    const BranchState was = state_in(before, id), now = state_in(after, id);
    if (was == now) continue;
    if (now == BranchState::Inherit) {
      clear.push_back({id, std::nullopt});
    } else {
      set.push_back({id, now == BranchState::On});
    }
  }
  set.insert(set.end(), clear.begin(), clear.end());
  return set;
}

}  // namespace palvo::app::offers
