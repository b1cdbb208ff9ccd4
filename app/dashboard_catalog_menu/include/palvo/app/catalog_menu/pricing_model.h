#pragma once
// The price matrix of one branch: every menu item size and add-on against the
// default column and the four sales channels. Plain records and pure functions:
// priced rows (targets) from the service's records, what each cell shows and
// where its value comes from, which drafts are changes, and the one request
// that saves each changed cell. Money is whole piastres; typed prices are read
// exactly from their digits.

#include "palvo/api/dashboard_api.h"
#include "palvo/api/delivery_api.h"
#include "palvo/api/menu_api.h"

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::menu {

struct PricingColumn {
  std::optional<std::string> channel{};  // none: the branch's default column
  friend bool operator==(const PricingColumn&, const PricingColumn&) = default;
};
// The five columns in order; the four channels in order.
const std::vector<PricingColumn>& pricing_columns();
const std::vector<std::string>& pricing_channels();
std::string pricing_col_id(const PricingColumn& c);
std::string pricing_col_key(const PricingColumn& c);
std::string pricing_cell_key(const PricingColumn& c, const std::string& target_id);

struct OverridePair {
  std::optional<bool> is_available{};
  std::optional<int64_t> price{};
  friend bool operator==(const OverridePair&, const OverridePair&) = default;
};

struct ResolvedCell {
  int64_t price = 0;
  bool price_set = false;
  bool from_branch = false;
  bool available = true;
  bool availability_set = false;
  bool overridden = false;
  bool parent_available = true;
  friend bool operator==(const ResolvedCell&, const ResolvedCell&) = default;
};

struct PricingTarget {
  std::string target_type;  // "menu_item_size" or "modifier_option"
  std::string target_id;
  int64_t catalog_price = 0;
  int64_t effective_price = 0;
  OverridePair branch_override{};
  std::map<std::string, OverridePair> channel_overrides{};
  ResolvedCell resolve(const PricingColumn& column) const;
};

struct CellDraft {
  bool available = true;
  std::string price;  // pounds as typed; empty: no price of its own
  friend bool operator==(const CellDraft&, const CellDraft&) = default;
};

struct PendingCell {
  std::string key;
  PricingColumn column;
  PricingTarget target;
  CellDraft draft;
  ResolvedCell resolved;
  std::string label;
  bool cleared = false;
};

struct CellPlan {
  api::PriceOverrideRequest request;
  bool is_put = true;
};

ResolvedCell resolve_cell(const PricingColumn& column, int64_t effective_price, const OverridePair& branch,
                          const OverridePair& channel);
CellDraft pristine_draft(const ResolvedCell& cell);
bool is_dirty_cell(const CellDraft& draft, const ResolvedCell& cell);
std::vector<std::pair<api::SizeOut, PricingTarget>> size_targets(const api::StudioAggregate& studio,
                                                                 const std::string& branch_id);
using AddonOverrides = std::map<std::string, api::BranchAddonOverride>;
using ChannelAddonOverrides = std::map<std::string, std::map<std::string, api::ChannelAddonOverride>>;
PricingTarget addon_target(const api::AddonItem& addon, const AddonOverrides& branch,
                           const ChannelAddonOverrides& channels);
std::vector<PendingCell> collect_pending(const std::vector<PricingTarget>& targets, const std::string& label,
                                         const std::map<std::string, CellDraft>& drafts,
                                         const std::set<std::string>& cleared);
// The piastres of a typed price: none for blank text; an error for text that is
// not a non-negative amount or lies beyond what piastres hold.
struct TypedPrice {
  bool valid = true;
  std::optional<int64_t> piastres{};
};
TypedPrice typed_price(const std::string& text);
std::optional<std::string> first_invalid_label(const std::vector<PendingCell>& cells);
std::optional<CellPlan> plan_cell(const PendingCell& cell, const std::string& branch_id);
std::string price_placeholder(int64_t piastres);

// The outcome of one planned cell: none when it was saved (or needed no request).
using CellOutcome = std::optional<std::exception_ptr>;
// Sends every plan at once and waits for all of them; every cell is tried,
// and the outcomes keep the order of the plans.
Future<std::vector<CellOutcome>> send_price_plans(std::shared_ptr<api::DashboardApi> api,
                                                  std::vector<std::optional<CellPlan>> plans);

}  // namespace palvo::app::menu
