#pragma once
// Report periods: five fixed presets and custom runs of days, always whole
// local days in the business time zone, from the first instant of the first
// day to the last millisecond of the last day.

#include "palvo/app/format/zone.h"

#include <optional>
#include <string>

namespace palvo::app {

enum class ScopePreset { Today, Yesterday, Last7Days, Last30Days, MonthToDate, Custom };

// "today", "yesterday", "last7Days", "last30Days", "monthToDate", "custom":
// stored in the preferences, read from the "preset" query parameter and part
// of the label key.
std::string preset_wire(ScopePreset preset);
std::optional<ScopePreset> preset_from_wire(const std::optional<std::string>& wire);
// "scope.preset." + wire, and the English default of that label.
std::string preset_label_key(ScopePreset preset);
std::string preset_default_label(ScopePreset preset);
// "ScopePreset.today" and so on.
std::string preset_text(ScopePreset preset);

// A period as two UTC ISO texts with milliseconds ("2026-03-05T00:00:00.000Z").
struct PeriodRange {
  std::string from;
  std::string to;
  Instant from_instant() const;
  Instant to_instant() const;
  std::string to_string() const;  // "PeriodRange(from, to)"
  friend bool operator==(const PeriodRange&, const PeriodRange&) = default;
};

// A calendar date (month 1..12).
struct CalendarDate {
  int year = 1970;
  int month = 1;
  int day = 1;
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// The range of a preset at `now` in `zone`; Custom throws std::invalid_argument.
PeriodRange range_for_preset(const ZoneRules& rules, ScopePreset preset, const std::string& zone, Instant now);
// From the start of `first` to the end of `last`, in the order given.
PeriodRange custom_days_range(const ZoneRules& rules, const std::string& zone, CalendarDate first, CalendarDate last);
// The local calendar date of an instant in a zone (for the picker's shown days).
CalendarDate calendar_date_in(const ZoneRules& rules, Instant t, const std::string& zone);

}  // namespace palvo::app
