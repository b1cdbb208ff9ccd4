#pragma once
// The team setup: the step to open on, the
// branch pin editor (reading a pasted map link or coordinates), the rules as
// they are shown and accepted, and the texts of the people and shifts steps.

#include "palvo/api/branches_api.h"
#include "palvo/api/staff_api.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/setup.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::team {

// The step the wizard opens on: the first not done, the rules when all are.
SetupStep first_open_step(const SetupProgress& progress);
inline int setup_step_index(SetupStep step) { return static_cast<int>(step); }

// ---- branch pins -----------------------------------------------------------------------------------

struct LatLng {
  double latitude = 0;
  double longitude = 0;
  friend bool operator==(const LatLng&, const LatLng&) = default;
};
enum class PinProblem { none, out_of_range, short_link };
struct PinParse {
  std::optional<LatLng> pin;
  PinProblem problem = PinProblem::none;
};

// The map service's hosts: the web host of a search link and the two hosts of
// short links (which hide the position until opened).
struct MapHosts {
  std::string web = "www.google.com";
  std::string short_maps = "maps.app.goo.gl";
  std::string short_general = "goo.gl";
};

PinParse parse_pin(const std::string& text, const MapHosts& hosts = {});
std::string fmt_latlng(const LatLng& pin);
std::string maps_link(const LatLng& pin, const MapHosts& hosts = {});
// Inside the box the business works in (warned about, never refused, outside it).
bool pin_in_home_area(const LatLng& pin);

// A device locator. None in this program can give a position, so the only
// one answers at once that locating is not supported; the pin is pasted.
enum class LocationFailure { unsupported, denied, unavailable };
struct LocationResult {
  std::optional<LatLng> position;
  LocationFailure failure = LocationFailure::unsupported;
};
class SetupLocator {
 public:
  virtual ~SetupLocator() = default;
  virtual Future<LocationResult> locate() = 0;
};
class UnsupportedLocator final : public SetupLocator {
 public:
  Future<LocationResult> locate() override { return Future<LocationResult>::ready(LocationResult{}); }
};
extern Provider<std::shared_ptr<SetupLocator>> setupLocatorProvider;
// The alert key of a failure: "kelmo.pinNoGeo", "kelmo.pinDenied" or "kelmo.pinUnavailable".
const char* location_failure_key(LocationFailure failure);

// One branch row of the pin step while it is edited.
struct BranchPinRow {
  std::optional<LatLng> pin;
  std::optional<double> radius;
  std::string pasted;
  bool edited = false;

  static BranchPinRow from(const BranchRecord& branch);
  bool radius_valid() const;
  bool changed(const BranchRecord& branch) const;
  bool can_save(const BranchRecord& branch, bool may_edit) const;
  // The paste error key; none for blank text or text that reads as a pin.
  std::optional<std::string> paste_error(const MapHosts& hosts = {}) const;
  void paste(const std::string& text, const MapHosts& hosts = {});
  // New data for the branch: an untouched row follows it.
  void follow(const BranchRecord& before, const BranchRecord& now);
  // The body of the save: exactly the pin and the radius (rounded).
  api::UpdateBranchRequest save_body() const;
};

// The branch whose editor opens first: the first one not pinned.
std::optional<std::string> first_unpinned(const std::vector<BranchRecord>& branches);
// After a save, the next branch (other than the one saved) still needing a pin.
std::optional<std::string> next_unpinned(const std::vector<BranchRecord>& branches, const std::string& saved_id);

// ---- rules -----------------------------------------------------------------------------------------

struct SetupTier {
  int64_t from_minutes = 0;
  std::optional<int64_t> to_minutes;
  std::string kind;
  double value = 0;
};

struct PayExample {
  int64_t salary_piastres = 1200000;
  double working_days = 30;
  int64_t shift_minutes = 480;
};

struct SetupRules {
  std::vector<SetupTier> tiers;
  double absence_days = 0;
  double working_days = 0;
  int64_t auto_checkout_buffer = 0;
  bool excused_time_paid_default = false;
  std::string overtime_mode;
  double overtime_day_multiplier = 0;
  double overtime_night_multiplier = 0;
  double holiday_multiplier = 0;
  double advance_cap_percent = 0;
  int64_t period_start_day = 0;
  std::string half_day_leave_counts;
  std::string night_start;
  std::string night_end;
  std::string gender_mode;
  double limit_day_hours = 0;
  double limit_week_hours = 0;
  double limit_presence_hours = 0;
  double limit_rest_hours = 0;
  double limit_overtime_day_hours = 0;
  int64_t orders_per_staff = 0;
  std::string cover_pay_mode;
  bool saved = false;

  static SetupRules from(const api::AttendanceSettings& settings);
  std::string absence_days_text() const;
  PayExample example() const;
  api::PutAttendanceSettingsRequest full_body(bool may_set_gender_mode) const;
};

// What one rung or a number of absence days takes from the example employee (the
// native pay rules); not-a-number when the rule gives none.
double rung_piastres(const std::string& kind, const PayExample& example, double value);
double day_piastres(const PayExample& example, double days);

// ---- people and shifts steps ----------------------------------------------------------------------

struct PeopleSummary {
  int active = 0;
  std::vector<std::string> chips;  // at most 24 names
  int more = 0;                    // names beyond the chips
  int without_salary = 0;
};
PeopleSummary people_summary(const std::vector<api::Employee>& employees);

struct ShiftRowTexts {
  std::string id;
  std::string name;
  std::string time;
  std::optional<std::string> span;
  bool next_day = false;
  std::vector<int> days;
  std::optional<std::string> branch_id;
};
// The active shifts' rows; `wire_time` writes a wire time on the 12-hour clock.
std::vector<ShiftRowTexts> shift_rows(const std::vector<api::WorkShift>& shifts, const std::string& language,
                                      const std::function<std::string(const std::string&)>& wire_time);

}  // namespace palvo::app::team
