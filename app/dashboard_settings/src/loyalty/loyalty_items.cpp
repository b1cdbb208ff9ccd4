/*
 * Turns the service's reward and earning lists into editable rows and back, compares rows with the
 * loaded list, and judges each reward row. A cost stays typed text until it is needed:
 * typed_number() reads it for comparing, reward_cost_of() under the stricter rule for judging and
 * sending. The functions keep no state between calls; the menu, the ids already taken and the
 * money writer come in as arguments.
 */
#include "loyalty_items.h"

#include "palvo/app/kit/number_readers.h"

#include <QString>
#include <QVariantMap>

#include <cmath>
#include <unordered_map>

namespace palvo::app::settings {

std::string reward_problem_key(RewardProblem p) {
  switch (p) {
    case RewardProblem::cost: return "loyalty.errors.rewardCost";
    case RewardProblem::duplicate: return "loyalty.errors.rewardDuplicate";
    case RewardProblem::unavailable: return "loyalty.errors.rewardUnavailable";
    case RewardProblem::inactive: return "loyalty.rewardInactive";
    case RewardProblem::none: break;
  }
  return {};
}

std::optional<double> typed_number(const std::string& text) {
  const QString t = QString::fromStdString(text);
  if (t.trimmed().isEmpty()) return std::nullopt;
  const double v = ::palvo::kit::js_number(t);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int64_t> reward_cost_of(const std::string& text) {
  const auto n = ::palvo::kit::whole_number(QString::fromStdString(text));
  if (!n || *n < kRewardCostMin || *n > kRewardCostMax) return std::nullopt;
  return n;
}

std::vector<RewardRow> reward_rows_from(const std::vector<api::RewardItem>& items) {
  std::vector<RewardRow> rows;
  rows.reserve(items.size());
  for (const auto& i : items) rows.push_back({std::to_string(i.cost_amount), i.menu_item_id, i.name});
  return rows;
}

bool rewards_changed(const std::vector<RewardRow>& rows, const std::vector<api::RewardItem>& items) {
  if (rows.size() != items.size()) return true;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].menu_item_id != items[i].menu_item_id) return true;
    // The looser reader is meant here: "10.5" typed over a loaded 10 reads as 10.5 and counts as a
    // change, and so does a blank.
    const auto n = typed_number(rows[i].cost);
    if (!n || *n != static_cast<double>(items[i].cost_amount)) return true;
  }
  return false;
}

std::vector<RewardProblem> reward_problems(const std::vector<RewardRow>& rows, const std::vector<api::MenuItem>* menu) {
  std::unordered_map<std::string, const api::MenuItem*> by_id;
  if (menu) {
    // The map points into the caller's menu, which has to outlive the call unchanged. Of two items
    // with one id the first is kept, since emplace() does not overwrite.
    for (const auto& m : *menu) by_id.emplace(m.id, &m);
  }
  std::set<std::string> seen;
  std::vector<RewardProblem> out;
  out.reserve(rows.size());
  for (const auto& row : rows) {
    // This runs before the checks, so a row with a bad cost still claims its item. Two rows for
    // item A costing "x" and "5" come out as cost and duplicate.
    const bool repeated = !seen.insert(row.menu_item_id).second;
    RewardProblem p = RewardProblem::none;
    if (!reward_cost_of(row.cost)) {
      p = RewardProblem::cost;
    } else if (repeated) {
      p = RewardProblem::duplicate;
    } else if (menu) {
      const auto it = by_id.find(row.menu_item_id);
      if (it == by_id.end() || it->second->deleted_at.has_value()) {
        p = RewardProblem::unavailable;
      } else if (!it->second->is_active) {
        p = RewardProblem::inactive;
      }
    }
    out.push_back(p);
  }
  return out;
}

std::vector<api::RewardItemInput> rewards_to_wire(const std::vector<RewardRow>& rows, const std::string& currency) {
  std::vector<api::RewardItemInput> out;
  out.reserve(rows.size());
  for (const auto& r : rows) {
    // A cost that cannot be read or is out of range, such as "0", goes out as an empty cost_amount
    // and raises no error here; reward_problems() is what reports it.
    out.push_back({.cost_amount = reward_cost_of(r.cost), .cost_currency = currency, .menu_item_id = r.menu_item_id});
  }
  return out;
}

std::vector<EarningRow> earning_rows_from(const std::vector<api::EarningItem>& items) {
  std::vector<EarningRow> rows;
  rows.reserve(items.size());
  for (const auto& i : items) rows.push_back({i.menu_item_id, i.name});
  return rows;
}

std::vector<std::string> earning_to_wire(const std::vector<EarningRow>& rows) {
  std::vector<std::string> ids;
  std::set<std::string> seen;
  for (const auto& r : rows) {
    if (seen.insert(r.menu_item_id).second) ids.push_back(r.menu_item_id);
  }
  return ids;
}

bool earning_changed(const std::vector<EarningRow>& rows, const std::vector<api::EarningItem>& items) {
  const auto ids = earning_to_wire(rows);
  // Repeated ids do not count either: rows A, B, A equal a list of B, A.
  const std::set<std::string> mine(ids.begin(), ids.end());
  std::set<std::string> theirs;
  for (const auto& i : items) theirs.insert(i.menu_item_id);
  return mine != theirs;
}

QVariantList item_picker_options(const std::vector<api::MenuItem>& menu, const std::set<std::string>& taken,
                                 const std::function<std::string(int64_t)>& money) {
  QVariantList out;
  for (const auto& m : menu) {
    if (!offered(m) || taken.count(m.id) > 0) continue;
    out.push_back(QVariantMap{{"value", QString::fromStdString(m.id)},
                              {"label", QString::fromStdString(m.name + " \u00b7 " + money(m.base_price))}});
  }
  return out;
}

// The written-out texts are compared, here and in same_earning_list(), so equality covers just
// what to_string() writes.
bool same_catalogue(const api::RewardCatalogue& a, const api::RewardCatalogue& b) {
  return a.to_string() == b.to_string();
}

bool same_earning_list(const api::EarningItemList& a, const api::EarningItemList& b) {
  return a.to_string() == b.to_string();
}

}  // namespace palvo::app::settings
