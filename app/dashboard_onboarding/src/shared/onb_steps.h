#pragma once
// The checklist's steps and stages, and the pure rules over the service's
// status: readiness, the first step still to do, each navigator row's look,
// the preview's tiles and the recipe coverage gauge. Whether a step is done
// or required, and what it holds, only ever come from the status.

#include "palvo/api/orgs_api.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace palvo::app::onboarding {

enum class OnbStage { cafe, branch, pay, menu, team, live };

struct OnbStepInfo {
  const char* key;  // also its status key (the go-live step has none)
  OnbStage stage;
  const char* icon;
};

inline constexpr int kStepCount = 10;
inline constexpr int kGoLive = kStepCount - 1;

const std::array<OnbStepInfo, kStepCount>& onb_steps();
const char* stage_name(OnbStage stage);
// The index of a step key, or -1.
int step_index(const std::string& key);

using StepMap = std::map<std::string, api::OnboardingStep>;

// Each step of the status by its key (a later duplicate replaces an earlier one).
StepMap steps_by_key(const api::OnboardingStatus* status);
// Required steps done out of required steps, as a whole percentage (0 without required steps).
int ready_percent(const api::OnboardingStatus* status);
// The first step (go-live aside) that the status lacks or does not report done; go-live when none.
int first_incomplete(const StepMap& steps);
// The words beside the percentage.
const char* cheer_key(int percent);
// An index kept within the steps.
int clamp_step(int index);

// One navigator row.
enum class DiscTone { neutral, accent, success };
struct StepRow {
  bool done = false;
  bool required = false;
  bool optional = false;
  bool locked = false;
  bool current = false;
  int64_t count = 0;
  bool count_line = false;  // "n added" under the title
  DiscTone tone = DiscTone::neutral;
  std::string glyph;
  bool outline = false;  // the accent ring of a current step not yet done
};
StepRow step_row(int index, const StepMap& steps, int current, bool can_complete);
// The count of a step key in the status (0 without an entry).
int64_t step_count(const StepMap& steps, const std::string& key);

// The dashboard preview.
enum class MirrorAccent { primary, info, brand, success, warning };
struct MirrorTile {
  const char* key;
  const char* label_key;
  const char* icon;
  MirrorAccent accent;
};
const std::array<MirrorTile, 7>& mirror_tiles();
const char* accent_name(MirrorAccent accent);
// The coverage limited to 0..1 (not-a-number counts as 0).
double coverage_fraction(double coverage);
int coverage_percent(double coverage);
// Tile columns for a window width.
int mirror_columns(double window_width);

// The text without blanks at either end.
std::string trim_blanks(const std::string& text);

// The content type of a picked logo by its file name.
std::string mime_of(const std::string& file_name);

// Typed money ("12.5", "12,50", "١٢٫٥") in piastres, exactly; none when it is not
// a plain non-negative amount with at most two decimals.
std::optional<int64_t> parse_piastres(const std::string& typed);
// A typed non-negative decimal number (Arabic digits and separators read too); none otherwise.
std::optional<double> parse_amount(const std::string& typed);

}  // namespace palvo::app::onboarding
