/*
 * Turns text from preferences, addresses and date pickers into the sidebar's state and the scope
 * of branch and period. apply_scope_from_location touches only the parts of the scope that the
 * address names, and custom_days_of checks and orders two days before a range is made of them. A
 * preset or day that can't be read yields nullopt instead of an error.
 */
#include "palvo/app/shell/scope_pickers.h"

#include "palvo/app/format/period.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"

#include <QDate>

#include <cstdio>

namespace palvo::app::shell {

bool SidebarCollapsedNotifier::build(Ref& ref) {
  return ref.read(preferencesProvider)->get_string(kPreference) == std::optional<std::string>("true");
}

// The state changes before the write, so the sidebar does not wait for storage, and a failed write
// is swallowed. Expanded is stored as nullopt, since build takes only the text "true" as
// collapsed.
Future<Done> SidebarCollapsedNotifier::set(bool collapsed) {
  set_state(collapsed);
  auto prefs = container().read(preferencesProvider);
  return prefs->set_string(kPreference, collapsed ? std::optional<std::string>("true") : std::nullopt)
      .recover([](std::exception_ptr) { return Done{}; });
}

NotifierProvider<SidebarCollapsedNotifier> sidebarCollapsedProvider("sidebarCollapsedProvider", [] {
  return std::make_shared<SidebarCollapsedNotifier>();
});

std::optional<std::string> preset_of_query(const std::string& value) {
  if (value == "7d") return preset_wire(ScopePreset::Last7Days);
  if (value == "30d") return preset_wire(ScopePreset::Last30Days);
  if (value == "mtd") return preset_wire(ScopePreset::MonthToDate);
  if (auto p = preset_from_wire(value)) return preset_wire(*p);
  return std::nullopt;
}

bool carries_scope(const Location& location) {
  return location.param("branchId").has_value() || location.param("preset").has_value();
}

// An absent branchId leaves the branch alone, while an empty one clears it. "custom" needs both
// from and to; with only one of them the period stays as it was.
void apply_scope_from_location(Container& c, const Location& location) {
  auto& scope = c.notifier(scopeProvider);
  if (auto branch = location.param("branchId")) {
    std::optional<std::string> id;
    if (!branch->empty()) id = *branch;
    if (id != c.read(scopeProvider).branch_id) scope.set_branch(id);
  }
  const auto raw = location.param("preset");
  if (!raw) return;
  const auto preset = preset_of_query(*raw);
  if (!preset) return;
  if (*preset == preset_wire(ScopePreset::Custom)) {
    const auto from = location.param("from");
    const auto to = location.param("to");
    if (from && to) scope.set_custom_range(*from, *to);
    return;
  }
  if (*preset != c.read(scopeProvider).preset) scope.set_preset(*preset);
}

std::optional<CalendarDate> parse_ymd(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  const CalendarDate d{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2))};
  // The digits are checked before stoi runs, and QDate then refuses days that don't exist, such as
  // 2023-02-29.
  if (!QDate::isValid(d.year, d.month, d.day)) return std::nullopt;
  return d;
}

std::string ymd_text(const CalendarDate& d) {
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d", d.year, d.month, d.day);
  return out;
}

std::optional<std::pair<CalendarDate, CalendarDate>> custom_days_of(const std::string& first, const std::string& last) {
  auto a = parse_ymd(first);
  auto b = parse_ymd(last);
  if (!a || !b) return std::nullopt;
  // Gives a number that sorts by date: 2024-03-05 becomes 20240305.
  const auto key = [](const CalendarDate& d) { return d.year * 10000 + d.month * 100 + d.day; };
  if (key(*b) < key(*a)) std::swap(a, b);
  return std::make_pair(*a, *b);
}

}  // namespace palvo::app::shell
