/*
 * Supplies the roster and suggestion reads, the index over a roster answer, and the time
 * arithmetic behind clash checks. The index is filled once, in its constructor, by sorting the
 * roster's flat lists into maps under cell_key; the look-ups then only read. For clashes, timed_of
 * shortens the times, span_of turns them into minutes, overlaps_of compares the spans and
 * clashes_with narrows the result to one candidate. Dates are handled as text throughout, which
 * relies on the year-month-day layout.
 */
#include "schedule_data.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/query_cache.h"
#include "../shared/team_reads.h"

#include <algorithm>
#include <cctype>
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

// Keeps the first eight characters, "2025-03-", and adds the day. The layout is not checked, so
// pass a full date.
std::string month_of(const std::string& date) { return date.substr(0, std::min<size_t>(8, date.size())) + "01"; }

// The constructor and the look-ups must build their keys here alike, or entries would not be
// found.
std::string cell_key(const std::string& employee_id, const std::string& date) { return employee_id + "|" + date; }

std::vector<api::HolidayView> merge_holidays(const std::vector<api::HolidayView>* first,
                                             const std::vector<api::HolidayView>* second) {
  std::vector<api::HolidayView> out;
  std::set<std::string> seen;
  for (const auto* list : {first, second}) {
    if (list == nullptr) continue;
    // insert reports false for a date already seen, which also drops a repeat within one list.
    for (const auto& h : *list)
      if (seen.insert(h.on_date).second) out.push_back(h);
  }
  // With year, month and day in that order and zero-padded, text order is date order.
  std::sort(out.begin(), out.end(), [](const api::HolidayView& a, const api::HolidayView& b) { return a.on_date < b.on_date; });
  return out;
}

RosterIndex::RosterIndex(const api::RosterView* view, const std::string& branch_id) {
  // A null view gives an empty index, which DayEditorModel uses as its starting value.
  if (view == nullptr) return;
  // A work shift without a branch belongs to every branch's list.
  for (const auto& w : view->work_shifts)
    if (!w.branch_id || *w.branch_id == branch_id) work_shifts_.push_back(w);
  // A set of cells, not a count of shifts: two changed shifts of one person on one date add 1 to
  // changed_days_.
  std::set<std::string> changed;
  for (const auto& s : view->shifts) {
    const std::string key = cell_key(s.employee_id, s.date);
    shifts_[key].push_back(s);
    if (s.changed) changed.insert(key);
  }
  changed_days_ = static_cast<int64_t>(changed.size());
  if (view->elsewhere)
    for (const auto& s : *view->elsewhere) elsewhere_[cell_key(s.employee_id, s.date)].push_back(s);
  // If a cell is listed twice, the last entry decides.
  if (view->date_sets)
    for (const auto& d : *view->date_sets) day_off_[cell_key(d.employee_id, d.date)] = d.day_off;
  for (const auto& w : view->warnings) warnings_[cell_key(w.employee_id, w.date)].push_back(w);
}

namespace {
template <typename T>
const std::vector<T>& lookup(const std::unordered_map<std::string, std::vector<T>>& map, const std::string& key) {
  // One shared empty list lets a miss return a reference too, and find, unlike the map's
  // operator[], adds no entry for it.
  static const std::vector<T> none;
  const auto it = map.find(key);
  return it == map.end() ? none : it->second;
}
}  // namespace

// The reference points into this index, so it must not be kept once the index is replaced or
// destroyed.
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
  // A missing cell and one stored as false give the same answer.
  return it != day_off_.end() && it->second;
}

std::optional<int> to_minutes(const std::string& time) {
  size_t i = 0;
  int h = 0;
  while (i < time.size() && i < 2 && std::isdigit(static_cast<unsigned char>(time[i]))) h = h * 10 + (time[i++] - '0');
  // At most two hour digits are read, so "123:00" fails here because its third character is not a
  // colon.
  if (i == 0 || i >= time.size() || time[i] != ':') return std::nullopt;
  // Two characters must follow the colon: "9:05" gives 545, while "9:5" gives none. Anything after
  // them is ignored, so seconds do no harm.
  if (i + 2 >= time.size()) return std::nullopt;
  const char a = time[i + 1], b = time[i + 2];
  if (!std::isdigit(static_cast<unsigned char>(a)) || !std::isdigit(static_cast<unsigned char>(b))) return std::nullopt;
  return h * 60 + (a - '0') * 10 + (b - '0');
}

Timed timed_of(const std::string& name, const std::string& start, const std::string& end) {
  // "08:30:00" becomes "08:30"; shorter text is left as it is.
  auto cut = [](const std::string& t) { return t.substr(0, std::min<size_t>(5, t.size())); };
  return Timed{name, cut(start), cut(end)};
}

namespace {
std::optional<std::pair<int, int>> span_of(const Timed& t) {
  const auto s = to_minutes(t.start);
  const auto e = to_minutes(t.end);
  if (!s || !e) return std::nullopt;
  // 22:00 to 06:00 becomes 1320 to 1800. Equal start and end make a span of a full 24 hours, not
  // an empty one.
  return std::pair<int, int>{*s, *e > *s ? *e : *e + 1440};
}
}  // namespace

std::vector<std::pair<size_t, size_t>> overlaps_of(const std::vector<Timed>& list) {
  std::vector<std::pair<size_t, size_t>> out;
  for (size_t i = 0; i < list.size(); ++i) {
    const auto a = span_of(list[i]);
    // An entry whose times cannot be read clashes with nothing, but it keeps its place, so the
    // returned positions still match the list.
    if (!a) continue;
    for (size_t j = i + 1; j < list.size(); ++j) {
      const auto b = span_of(list[j]);
      // Both comparisons are strict: 08:00-12:00 and 12:00-16:00 fail on 720 < 720. All starts
      // count from the same midnight, so 01:00-05:00 does not meet the tail of 22:00-06:00.
      if (b && a->first < b->second && b->first < a->second) out.emplace_back(i, j);
    }
  }
  return out;
}

std::vector<Timed> clashes_with(const std::vector<Timed>& others, const Timed& candidate) {
  // With the candidate at position 0, its clashes are exactly the pairs whose first index is 0;
  // overlaps among the others are passed over below.
  std::vector<Timed> list{candidate};
  list.insert(list.end(), others.begin(), others.end());
  std::vector<Timed> out;
  for (const auto& [i, j] : overlaps_of(list))
    if (i == 0) out.push_back(list[j]);
  return out;
}

std::pair<std::string, std::string> block_times_on(const api::WorkShiftBrief& shift, int weekday) {
  auto cut = [](const std::string& t) { return t.substr(0, std::min<size_t>(5, t.size())); };
  // The first entry for the weekday wins, and weekday must be numbered as day_of_week is.
  for (const auto& t : shift.day_times)
    if (t.day_of_week == weekday) return {cut(t.start_time), cut(t.end_time)};
  return {cut(shift.start_time), cut(shift.end_time)};
}

}  // namespace palvo::app::team
