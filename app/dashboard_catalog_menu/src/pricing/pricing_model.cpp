/*
 * Turns stored menu prices and availability into the cells of a pricing grid, and edited cells
 * back into requests. size_targets and addon_target gather a row's catalogue price with its branch
 * and channel overrides, and resolve_cell layers them channel over branch over catalogue.
 * collect_pending keeps the drafts that differ from the resolved cells, plan_cell turns each into
 * a put, a delete or nothing, and send_price_plans sends them and reports one outcome per plan, in
 * plan order. Amounts are whole piastres and drafts are text, so typed_price stands between the
 * two.
 */
#include "palvo/app/catalog_menu/pricing_model.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/catalog/menu_trim.h"

#include <algorithm>
#include <cmath>

namespace palvo::app::menu {

// The order here is the order of the channel columns. Overrides for a channel not in this list are
// left out by size_targets and addon_target.
const std::vector<std::string>& pricing_channels() {
  static const std::vector<std::string> channels = {"in_mall", "outside", "umbrella", "pickup"};
  return channels;
}

const std::vector<PricingColumn>& pricing_columns() {
  static const std::vector<PricingColumn> columns = [] {
    // The first column has no channel and stands for the branch itself. The code below tests for
    // the empty channel, not for the position.
    std::vector<PricingColumn> out{PricingColumn{}};
    for (const auto& c : pricing_channels()) out.push_back(PricingColumn{c});
    return out;
  }();
  return columns;
}

std::string pricing_col_id(const PricingColumn& c) {
  return c.channel ? "channel:" + *c.channel : "in_store";
}
std::string pricing_col_key(const PricingColumn& c) {
  return "menu.pricing.col_" + (c.channel ? *c.channel : std::string("in_store"));
}
// The key joins row and column, for instance "s1|channel:pickup" or "s1|in_store". The page splits
// it at the last bar, so a column id must not contain one.
std::string pricing_cell_key(const PricingColumn& c, const std::string& target_id) {
  return target_id + "|" + pricing_col_id(c);
}

// Gives the value in force and also where it comes from. With an effective price of 5000, a branch
// price of 4500 and no channel price, the pickup cell resolves to 4500 with price_set false and
// from_branch true.
ResolvedCell resolve_cell(const PricingColumn& column, int64_t effective, const OverridePair& b,
                          const OverridePair& ch) {
  ResolvedCell r;
  // The branch column has only the catalogue beneath it, which carries no availability here, so
  // its parent counts as available and its price never as coming from the branch.
  if (!column.channel) {
    r.price = b.price.value_or(effective);
    r.price_set = b.price.has_value();
    r.from_branch = false;
    r.available = b.is_available.value_or(true);
    r.availability_set = b.is_available.has_value();
    r.overridden = b.price || b.is_available;
    r.parent_available = true;
    return r;
  }
  r.price = ch.price ? *ch.price : b.price.value_or(effective);
  r.price_set = ch.price.has_value();
  // Tells that the branch has a price of its own, even when the channel's price wins over it. Read
  // it together with price_set to know what the cell shows.
  r.from_branch = b.price.has_value();
  r.available = ch.is_available ? *ch.is_available : b.is_available.value_or(true);
  r.availability_set = ch.is_available.has_value();
  r.overridden = ch.price || ch.is_available;
  // What the cell would fall back to without its own setting. plan_cell needs it to tell a real
  // override from a value the channel would inherit anyway.
  r.parent_available = b.is_available.value_or(true);
  return r;
}

ResolvedCell PricingTarget::resolve(const PricingColumn& column) const {
  // Stays empty when the channel has no entry, so the cell then inherits both price and
  // availability from the branch.
  OverridePair channel;
  if (column.channel) {
    if (auto it = channel_overrides.find(*column.channel); it != channel_overrides.end()) channel = it->second;
  }
  return resolve_cell(column, effective_price, branch_override, channel);
}

// An inherited price gives an empty box, not the inherited number. Otherwise an untouched cell
// would look like one with its own price, and saving it would store that price.
CellDraft pristine_draft(const ResolvedCell& cell) {
  return CellDraft{cell.available, cell.price_set ? egp_text(cell.price) : std::string()};
}

// Prices are compared as trimmed text, not as amounts: added spaces are no edit, but another
// spelling of the same amount is. Emptying the box of a cell with its own price counts as an edit
// too.
bool is_dirty_cell(const CellDraft& draft, const ResolvedCell& cell) {
  const CellDraft pristine = pristine_draft(cell);
  return menu_trimmed(draft.price) != menu_trimmed(pristine.price) || draft.available != pristine.available;
}

namespace {

// Puts all sizes into one item for the shared price rule, which picks the size by label. The
// branch prices are passed as null because resolve_cell adds the branch layer later.
std::optional<int64_t> unit_price_of(const std::vector<api::SizeOut>& sizes, const std::string& label) {
  Json item = Json::object();
  item.add("id", "");
  item.add("branch_price", Json());
  Json rows = Json::array();
  for (const auto& s : sizes) {
    Json row = Json::object();
    row.add("label", s.label);
    row.add("price", s.price);
    row.add("is_active", s.is_active);
    row.add("branch_price", Json());
    rows.push(std::move(row));
  }
  item.add("sizes", std::move(rows));
  return rules::unit_price(json::write(item), label);
}

// A null pointer means no override is stored and gives a pair with both values empty, which
// resolve_cell reads as inherit.
OverridePair pair_of(const api::SizeOverrideOut* o) {
  if (!o) return {};
  return OverridePair{o->is_available, o->price};
}

}  // namespace

// Pairs each size with its pricing row for one branch. The maps inside hold pointers into studio
// and last only for this call; the returned targets hold their own copies.
std::vector<std::pair<api::SizeOut, PricingTarget>> size_targets(const api::StudioAggregate& studio,
                                                                 const std::string& branch_id) {
  std::vector<api::SizeOut> sizes = studio.sizes;
  // Stable, so sizes with equal sort values keep the order they came in and rows don't swap places
  // between rebuilds.
  std::stable_sort(sizes.begin(), sizes.end(), [](const api::SizeOut& a, const api::SizeOut& b) { return a.sort < b.sort; });
  const api::BranchAvailabilityOut* entry = nullptr;
  for (const auto& b : studio.availability.branches) {
    if (b.branch_id == branch_id) {
      entry = &b;
      break;
    }
  }
  std::map<std::string, const api::SizeOverrideOut*> branch;
  std::map<std::string, std::map<std::string, const api::SizeOverrideOut*>> channels;
  // A branch with no entry leaves both maps empty, and its sizes then resolve to the effective
  // price and available.
  if (entry) {
    for (const auto& s : entry->sizes) branch[s.size_id] = &s;
    for (const auto& c : entry->channels) {
      const auto& known = pricing_channels();
      if (std::find(known.begin(), known.end(), c.channel) == known.end()) continue;
      for (const auto& s : c.sizes) channels[c.channel][s.size_id] = &s;
    }
  }
  std::vector<std::pair<api::SizeOut, PricingTarget>> out;
  for (const auto& s : sizes) {
    PricingTarget t;
    t.target_type = "menu_item_size";
    t.target_id = s.id;
    t.catalog_price = s.price;
    // The rule may give no price for a label; the size's own catalogue price stands in then.
    t.effective_price = unit_price_of(sizes, s.label).value_or(s.price);
    const auto b = branch.find(s.id);
    t.branch_override = pair_of(b == branch.end() ? nullptr : b->second);
    // Gives the target an entry for each known channel, with an empty pair where nothing is
    // stored.
    for (const auto& ch : pricing_channels()) {
      const api::SizeOverrideOut* o = nullptr;
      if (auto c = channels.find(ch); c != channels.end()) {
        if (auto it = c->second.find(s.id); it != c->second.end()) o = it->second;
      }
      t.channel_overrides[ch] = pair_of(o);
    }
    out.emplace_back(s, std::move(t));
  }
  return out;
}

// An add-on has no sizes to run the price rule over, so its default price serves as both catalogue
// and effective price. Ids missing from the override maps inherit.
PricingTarget addon_target(const api::AddonItem& addon, const AddonOverrides& branch,
                           const ChannelAddonOverrides& channels) {
  PricingTarget t;
  t.target_type = "modifier_option";
  t.target_id = addon.id;
  t.catalog_price = addon.default_price;
  t.effective_price = addon.default_price;
  if (auto it = branch.find(addon.id); it != branch.end()) {
    t.branch_override = OverridePair{it->second.is_available, it->second.price_override};
  }
  for (const auto& ch : pricing_channels()) {
    OverridePair p;
    if (auto c = channels.find(ch); c != channels.end()) {
      if (auto it = c->second.find(addon.id); it != c->second.end()) {
        p = OverridePair{it->second.is_available, it->second.price_override};
      }
    }
    t.channel_overrides[ch] = p;
  }
  return t;
}

// Cells come out in target order and, within a target, in column order. first_invalid_label and
// the page's search for the refused cell both rely on that order to stop at the same cell.
std::vector<PendingCell> collect_pending(const std::vector<PricingTarget>& targets, const std::string& label,
                                         const std::map<std::string, CellDraft>& drafts,
                                         const std::set<std::string>& cleared) {
  std::vector<PendingCell> out;
  for (const auto& t : targets) {
    for (const auto& c : pricing_columns()) {
      const std::string key = pricing_cell_key(c, t.target_id);
      const auto d = drafts.find(key);
      if (d == drafts.end()) continue;
      const ResolvedCell r = t.resolve(c);
      // A draft can match the stored value again after a fresh read; it is then left out and the
      // page drops it.
      if (!is_dirty_cell(d->second, r)) continue;
      out.push_back(PendingCell{key, c, t, d->second, r, label, cleared.contains(key)});
    }
  }
  return out;
}

// Separates three cases: empty text is valid with no price (inherit), "0" is valid with a price of
// zero, and "-3" is invalid. Callers must check valid before they read piastres.
TypedPrice typed_price(const std::string& text) {
  const std::string t = menu_trimmed(text);
  if (t.empty()) return {true, std::nullopt};
  // The number the price starts with ("12.5 EGP" is 12.5); a start that
  // leaves a digit after it ("4a2") is no price.
  const double v = js_parse_float(t);
  if (!std::isfinite(v) || v < 0) return {false, std::nullopt};
  // Read exactly from the digits; an amount beyond what piastres hold is refused.
  const auto p = egp_text_to_piastres(t);
  // Both readings have to accept the text. The first rules out text that starts with no finite
  // number, the second gives the amount without floating-point rounding.
  if (!p || *p < 0) return {false, std::nullopt};
  return {true, p};
}

std::optional<std::string> first_invalid_label(const std::vector<PendingCell>& cells) {
  for (const auto& c : cells) {
    if (!typed_price(c.draft.price).valid) return c.label;
  }
  return std::nullopt;
}

// An empty result means that the price can't be read or that there is nothing to change, so
// callers check for invalid prices first. A cleared cell skips both values and ends as a delete
// when an override is stored.
std::optional<CellPlan> plan_cell(const PendingCell& cell, const std::string& branch_id) {
  std::optional<int64_t> price;
  if (!cell.cleared) {
    const TypedPrice typed = typed_price(cell.draft.price);
    if (!typed.valid) return std::nullopt;
    price = typed.piastres;
  }
  std::optional<bool> available;
  if (!cell.cleared) {
    if (cell.draft.available) {
      // Available is sent only against an unavailable parent; otherwise the field stays empty and
      // the cell keeps following its parent. Unavailable is sent whenever the draft says so.
      if (!cell.resolved.parent_available) available = true;
    } else {
      available = false;
    }
  }
  api::PriceOverrideRequest r{.branch_id = branch_id,
                              .channel = cell.column.channel,
                              .is_available = available,
                              .price = price,
                              .scope = cell.column.channel ? "branch_channel" : "branch",
                              .target_id = cell.target.target_id,
                              .target_type = cell.target.target_type};
  // An empty value in these three fields has a meaning: no price or availability means inherit, no
  // channel means the branch itself.
  r.explicit_nulls = {"price", "is_available", "channel"};
  // With neither value left the override has no content. A stored one is deleted, and a cell
  // without one needs no request.
  if (!price && !available) {
    if (!cell.resolved.overridden) return std::nullopt;
    return CellPlan{std::move(r), false};
  }
  return CellPlan{std::move(r), true};
}

std::string price_placeholder(int64_t piastres) {
  return egp_text(piastres);
}

namespace {

// Shared by the callbacks of one save, which keep it alive until the last answer. An outcome that
// stays empty means saved; otherwise it holds the error.
struct PlanRun {
  std::vector<CellOutcome> outcomes;
  size_t finished = 0;
  Promise<std::vector<CellOutcome>> done;
};

}  // namespace

Future<std::vector<CellOutcome>> send_price_plans(std::shared_ptr<api::DashboardApi> api,
                                                  std::vector<std::optional<CellPlan>> plans) {
  auto run = std::make_shared<PlanRun>();
  run->outcomes.resize(plans.size());
  const size_t total = plans.size();
  // Every request goes out at once; the last answer completes the run. A cell
  // that needs no request counts as saved.
  auto finish_one = [run, total] {
    // The counter is plain, with no lock, so the answers must arrive one at a time. Each plan has
    // to call this exactly once or the run never completes.
    if (++run->finished == total) run->done.complete(run->outcomes);
  };
  // With no plans finish_one never runs, so the result has to be completed here.
  if (total == 0) run->done.complete(run->outcomes);
  for (size_t i = 0; i < total; ++i) {
    if (!plans[i]) {
      finish_one();
      continue;
    }
    Future<Done> call;
    try {
      const CellPlan& p = *plans[i];
      // The reply's content is dropped so that put and delete share one future type.
      call = p.is_put ? api->menu().put_price_override(p.request).then([](const api::PriceOverrideOut&) {
        return Done{};
      })
                      : api->menu().delete_price_override(p.request);
    } catch (...) {
      // A call that throws before it returns a future is turned into a failed one. The other plans
      // still go out and the count still reaches the total.
      call = Future<Done>::failed(std::current_exception());
    }
    call.on_complete([run, i, finish_one](const Future<Done>& f) {
      // The outcome has to be stored before finish_one, since the last call hands the whole list
      // on.
      if (f.has_error()) run->outcomes[i] = f.error();
      finish_one();
    });
  }
  return run->done.future();
}

}  // namespace palvo::app::menu
