#pragma once
// What the header's scope pickers need: who may pick a branch, the sidebar's
// collapsed preference, and the scope a location carries in its query.

#include "palvo/app/format/period.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/shell/routes.h"
#include "palvo/app/state/container.h"

#include <optional>
#include <string>
#include <utility>

namespace palvo::app::shell {

// True for platform users and organisation owners (the scope's own rule).
using palvo::app::canPickBranchProvider;

// Whether the wide sidebar is collapsed to a rail; kept in the preferences
// under "palvo.sidebar.collapsed" ("true"; removed when expanded).
class SidebarCollapsedNotifier final : public Notifier<bool> {
 public:
  static constexpr const char* kPreference = "palvo.sidebar.collapsed";
  bool build(Ref& ref) override;
  // Sets the state at once, then stores it (a failed write leaves the state).
  Future<Done> set(bool collapsed);
  Future<Done> toggle() { return set(!state()); }
};
extern NotifierProvider<SidebarCollapsedNotifier> sidebarCollapsedProvider;

// The preset wire value of a location's "preset" (the scope's own values, and
// the short forms "7d", "30d" and "mtd"), or none when it names no preset.
std::optional<std::string> preset_of_query(const std::string& value);

// Applies "branchId" (empty: all branches) and then "preset" ("custom" with
// both "from" and "to") from a location's query; what repeats the scope in
// force changes nothing.
void apply_scope_from_location(Container& container, const Location& location);
bool carries_scope(const Location& location);

// The run of whole days a custom period covers, from the picker's two
// "yyyy-mm-dd" texts: none unless both are real calendar dates; the earlier
// day comes first whichever end was picked first.
std::optional<std::pair<CalendarDate, CalendarDate>> custom_days_of(const std::string& first, const std::string& last);
// "yyyy-mm-dd", or none unless the text is exactly a real calendar date.
std::optional<CalendarDate> parse_ymd(const std::string& text);
std::string ymd_text(const CalendarDate& date);

}  // namespace palvo::app::shell
