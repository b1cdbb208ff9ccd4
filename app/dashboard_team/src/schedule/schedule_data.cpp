#include "schedule_data.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/query_cache.h"
#include "../shared/team_reads.h"

#include <algorithm>
#include <set>

namespace palvo::app::team {

FutureFamily<RosterKey, api::RosterView> scheduleRosterProvider("scheduleRosterProvider", [](Ref& ref, const RosterKey& k) {
  web_cache(ref);
  watch_staff_path(ref, "/staff/roster");
  return ref.read(apiProvider)->staff().roster(k.branch_id, k.from, k.to);
});

FutureFamily<SuggestionsKey, std::vector<api::Suggestion>> scheduleSuggestionsProvider(
    "scheduleSuggestionsProvider", [](Ref& ref, const SuggestionsKey& k) {
      web_cache(ref);
      watch_staff_path(ref, "/staff/roster/suggestions");
      return ref.read(apiProvider)->staff().suggestions(k.branch_id, k.week_start);
    });

std::string month_of(const std::string& date) { return date.substr(0, std::min<size_t>(8, date.size())) + "01"; }

std::string cell_key(const std::string& employee_id, const std::string& date) { return employee_id + "|" + date; }

std::vector<api::HolidayView> merge_holidays(const std::vector<api::HolidayView>* first,
                                             const std::vector<api::HolidayView>* second) {
  std::vector<api::HolidayView> out;
  std::set<std::string> seen;
  for (const auto* list : {first, second}) {
    if (list == nullptr) continue;
    for (const auto& h : *list)
      if (seen.insert(h.on_date).second) out.push_back(h);
  }
  std::sort(out.begin(), out.end(), [](const api::HolidayView& a, const api::HolidayView& b) { return a.on_date < b.on_date; });
  return out;
}

RosterIndex::RosterIndex(const api::RosterView* view, const std::string& branch_id) {
  if (view == nullptr) return;
  for (const auto& w : view->work_shifts)
    if (!w.branch_id || *w.branch_id == branch_id) work_shifts_.push_back(w);
  std::set<std::string> changed;
  for (const auto& s : view->shifts) {
    const std::string key = cell_key(s.employee_id, s.date);
    shifts_[key].push_back(s);
    if (s.changed) changed.insert(key);
  }
  changed_days_ = static_cast<int64_t>(changed.size());
  if (view->elsewhere)
    for (const auto& s : *view->elsewhere) elsewhere_[cell_key(s.employee_id, s.date)].push_back(s);
  if (view->date_sets)
    for (const auto& d : *view->date_sets) day_off_[cell_key(d.employee_id, d.date)] = d.day_off;
  for (const auto& w : view->warnings) warnings_[cell_key(w.employee_id, w.date)].push_back(w);
}

namespace {
template <typename T>
const std::vector<T>& lookup(const std::unordered_map<std::string, std::vector<T>>& map, const std::string& key) {
  static const std::vector<T> none;
  const auto it = map.find(key);
  return it == map.end() ? none : it->second;
}
}  // namespace

const std::vector<api::RosterShift>& RosterIndex::shifts_of(const std::string& employee_id, const std::string& date) const {
  return lookup(shifts_, cell_key(employee_id, date));
}
const std::vector<api::ElsewhereShift>& RosterIndex::elsewhere_of(const std::string& employee_id,
                                                                  const std::string& date) const {
  return lookup(elsewhere_, cell_key(employee_id, date));
}
const std::vector<api::LabourWarning>& RosterIndex::warnings_of(const std::string& employee_id,
                                                                const std::string& date) const {
  return lookup(warnings_, cell_key(employee_id, date));
}
bool RosterIndex::day_off(const std::string& employee_id, const std::string& date) const {
  const auto it = day_off_.find(cell_key(employee_id, date));
  return it != day_off_.end() && it->second;
}

std::pair<std::string, std::string> block_times_on(const api::WorkShiftBrief& shift, int weekday) {
  auto cut = [](const std::string& t) { return t.substr(0, std::min<size_t>(5, t.size())); };
  for (const auto& t : shift.day_times)
    if (t.day_of_week == weekday) return {cut(t.start_time), cut(t.end_time)};
  return {cut(shift.start_time), cut(shift.end_time)};
}

}  // namespace palvo::app::team
