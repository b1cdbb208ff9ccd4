/*
 * Gives scope presets their texts and turns a preset, or a pair of calendar days, into a period
 * whose two ends are kept as text. The current instant is read as a wall clock in the given zone,
 * day numbers are moved by plain arithmetic, and day_boundary_iso makes the texts of both ends.
 * from_instant and to_instant read those texts back through parse_js_date and throw if one is
 * unreadable.
 */
#include "palvo/app/format/period.h"

#include "palvo/app/format/dash_format.h"

#include <stdexcept>

namespace palvo::app {

std::string preset_wire(ScopePreset preset) {
  switch (preset) {
    case ScopePreset::Today:
      return "today";
    case ScopePreset::Yesterday:
      return "yesterday";
    case ScopePreset::Last7Days:
      return "last7Days";
    case ScopePreset::Last30Days:
      return "last30Days";
    case ScopePreset::MonthToDate:
      return "monthToDate";
    case ScopePreset::Custom:
      return "custom";
  }
  // Reached only by a value outside the enum.
  return "custom";
}

// Compares against preset_wire, so the spellings live in one place. The match is exact, and a
// missing or unknown text gives no preset. A new preset has to join the list below to be
// recognised.
std::optional<ScopePreset> preset_from_wire(const std::optional<std::string>& wire) {
  if (!wire) return std::nullopt;
  for (auto p : {ScopePreset::Today, ScopePreset::Yesterday, ScopePreset::Last7Days, ScopePreset::Last30Days,
                 ScopePreset::MonthToDate, ScopePreset::Custom}) {
    if (preset_wire(p) == *wire) return p;
  }
  return std::nullopt;
}

std::string preset_label_key(ScopePreset preset) {
  return "scope.preset." + preset_wire(preset);
}

std::string preset_default_label(ScopePreset preset) {
  switch (preset) {
    case ScopePreset::Today:
      return "Today";
    case ScopePreset::Yesterday:
      return "Yesterday";
    case ScopePreset::Last7Days:
      return "Last 7 days";
    case ScopePreset::Last30Days:
      return "Last 30 days";
    case ScopePreset::MonthToDate:
      return "Month to date";
    case ScopePreset::Custom:
      return "Custom";
  }
  return "Custom";
}

std::string preset_text(ScopePreset preset) {
  return "ScopePreset." + preset_wire(preset);
}

Instant PeriodRange::from_instant() const {
  auto t = parse_js_date(from);
  if (!t) throw std::invalid_argument("unreadable period start: " + from);
  return *t;
}

Instant PeriodRange::to_instant() const {
  auto t = parse_js_date(to);
  if (!t) throw std::invalid_argument("unreadable period end: " + to);
  return *t;
}

std::string PeriodRange::to_string() const {
  return "PeriodRange(" + from + ", " + to + ")";
}

// Today counts as one of the days, hence 6 and 29 are subtracted for 7 and 30 days.
PeriodRange range_for_preset(const ZoneRules& rules, ScopePreset preset, const std::string& zone, Instant now) {
  const WallClock w = in_zone(rules, now, zone);
  const int m0 = w.month - 1;
  int first = w.day;
  int last = w.day;
  switch (preset) {
    case ScopePreset::Today:
      break;
    case ScopePreset::Yesterday:
      // On the 1st this is day 0, and the longer presets can go below that, so day_boundary_iso
      // must carry days into the month before. On 3 March the last seven days start at day -3,
      // which is 25 February in a common year.
      first = last = w.day - 1;
      break;
    case ScopePreset::Last7Days:
      first = w.day - 6;
      break;
    case ScopePreset::Last30Days:
      first = w.day - 29;
      break;
    case ScopePreset::MonthToDate:
      first = 1;
      break;
    case ScopePreset::Custom:
      // Custom days come from the user, through custom_days_range.
      throw std::invalid_argument("a custom period has no preset range");
  }
  return PeriodRange{day_boundary_iso(rules, zone, w.year, m0, first),
                     day_boundary_iso(rules, zone, w.year, m0, last, true)};
}

// Both days belong to the period. CalendarDate counts months from 1 and day_boundary_iso is given
// them from 0, hence the - 1.
PeriodRange custom_days_range(const ZoneRules& rules, const std::string& zone, CalendarDate first, CalendarDate last) {
  return PeriodRange{day_boundary_iso(rules, zone, first.year, first.month - 1, first.day),
                     day_boundary_iso(rules, zone, last.year, last.month - 1, last.day, true)};
}

// The day depends on the zone: 22:30 UTC is already the next day where clocks run two hours ahead.
CalendarDate calendar_date_in(const ZoneRules& rules, Instant t, const std::string& zone) {
  const WallClock w = in_zone(rules, t, zone);
  return CalendarDate{w.year, w.month, w.day};
}

}  // namespace palvo::app
