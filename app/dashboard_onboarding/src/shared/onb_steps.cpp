/*
 * Holds the fixed tables of onboarding steps and mirror tiles, and the plain functions that turn
 * the service's status into what is shown. A status is first indexed by step key;
 * first_incomplete, step_count and step_row then look steps up in that map, treating a missing one
 * as not done with a count of 0. The rest are helpers for percentages, file types and typed
 * amounts. Nothing here keeps state beyond the constant tables.
 */
#include "onb_steps.h"
#include "palvo/numbers.h"

#include "palvo/app/services/permissions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

namespace palvo::app::onboarding {

// A row's position is the step index that step_index, first_incomplete and step_row count by, so
// moving a row renumbers the steps.
const std::array<OnbStepInfo, kStepCount>& onb_steps() {
  static const std::array<OnbStepInfo, kStepCount> steps = {{
      {"org_profile", OnbStage::cafe, "store"},
      {"branch", OnbStage::branch, "building-2"},
      {"payment_methods", OnbStage::pay, "credit-card"},
      {"ingredients", OnbStage::menu, "sprout"},
      {"categories", OnbStage::menu, "tags"},
      {"menu_items", OnbStage::menu, "coffee"},
      {"addons", OnbStage::menu, "plus-circle"},
      {"recipes", OnbStage::menu, "scroll-text"},
      {"team", OnbStage::team, "users"},
      {"go_live", OnbStage::live, "rocket"},
  }};
  return steps;
}

const char* stage_name(OnbStage stage) {
  switch (stage) {
    case OnbStage::cafe: return "cafe";
    case OnbStage::branch: return "branch";
    case OnbStage::pay: return "pay";
    case OnbStage::menu: return "menu";
    case OnbStage::team: return "team";
    case OnbStage::live: return "live";
  }
  return "cafe";
}

int step_index(const std::string& key) {
  const auto& steps = onb_steps();
  for (int i = 0; i < kStepCount; ++i) {
    if (key == steps[static_cast<size_t>(i)].key) return i;
  }
  return -1;
}

// No status gives an empty map, and if a key comes twice the later entry wins.
StepMap steps_by_key(const api::OnboardingStatus* status) {
  StepMap out;
  if (!status) return out;
  for (const auto& s : status->steps) out[s.key] = s;
  return out;
}

int ready_percent(const api::OnboardingStatus* status) {
  if (!status) return 0;
  const OnboardingProgress p = onboarding_progress(*status);
  // Without required steps the quotient below would be 0 / 0, so the answer is 0.
  if (p.required == 0) return 0;
  // The quotient first, then the scale: 23 of 40 is 57.4999… and shows 57.
  const double share = static_cast<double>(p.done) / static_cast<double>(p.required);
  return palvo::numbers::whole_number<int>(share * 100.0);
}

// Goes by table order and counts optional steps too: with org_profile and branch done but not
// payment_methods, the answer is 2 even if later steps are done.
int first_incomplete(const StepMap& steps) {
  const auto& all = onb_steps();
  for (int i = 0; i < kGoLive; ++i) {
    const auto it = steps.find(all[static_cast<size_t>(i)].key);
    if (it == steps.end() || !it->second.done) return i;
  }
  return kGoLive;
}

// Tested from the highest threshold down, so the first match is the right one: 75 gives "most", 74
// gives "half".
const char* cheer_key(int percent) {
  if (percent >= 100) return "onboarding.cheer.done";
  if (percent >= 75) return "onboarding.cheer.most";
  if (percent >= 50) return "onboarding.cheer.half";
  if (percent >= 1) return "onboarding.cheer.start";
  return "onboarding.cheer.go";
}

int clamp_step(int index) { return std::clamp(index, 0, kGoLive); }

int64_t step_count(const StepMap& steps, const std::string& key) {
  const auto it = steps.find(key);
  return it == steps.end() ? 0 : it->second.count;
}

StepRow step_row(int index, const StepMap& steps, int current, bool can_complete) {
  StepRow row;
  const auto& info = onb_steps()[static_cast<size_t>(clamp_step(index))];
  const bool go_live = index == kGoLive;
  const api::OnboardingStep* status = nullptr;
  // Go-live takes nothing from the status: it is never done or required here, its count is 0, and
  // can_complete alone decides its lock.
  if (!go_live) {
    const auto it = steps.find(info.key);
    if (it != steps.end()) status = &it->second;
  }
  row.current = index == current;
  row.locked = go_live && !can_complete;
  row.done = status && status->done;
  row.required = status && status->required;
  row.count = status ? status->count : 0;
  // Go-live is left out because it is not required by the status, yet is no optional step either.
  row.optional = !row.required && !go_live;
  // The count shows only for a step that is begun but unfinished: a count of 2 shows until the
  // step is done.
  row.count_line = row.count >= 1 && !row.done;
  if (row.done) {
    row.tone = DiscTone::success;
    row.glyph = "check";
  } else if (row.locked) {
    row.tone = row.current ? DiscTone::accent : DiscTone::neutral;
    row.glyph = "lock";
  } else {
    row.tone = row.current ? DiscTone::accent : DiscTone::neutral;
    row.glyph = info.icon;
  }
  row.outline = row.current && !row.done;
  return row;
}

// The tiles have an order of their own, but their keys are those of the steps table; org_profile,
// recipes and go_live have no tile.
const std::array<MirrorTile, 7>& mirror_tiles() {
  static const std::array<MirrorTile, 7> tiles = {{
      {"branch", "onboarding.mirror.branches", "building-2", MirrorAccent::primary},
      {"payment_methods", "onboarding.mirror.payments", "credit-card", MirrorAccent::info},
      {"categories", "onboarding.mirror.categories", "tags", MirrorAccent::brand},
      {"menu_items", "onboarding.mirror.items", "coffee", MirrorAccent::brand},
      {"ingredients", "onboarding.mirror.ingredients", "sprout", MirrorAccent::success},
      {"addons", "onboarding.mirror.addons", "plus-circle", MirrorAccent::warning},
      {"team", "onboarding.mirror.team", "users", MirrorAccent::info},
  }};
  return tiles;
}

const char* accent_name(MirrorAccent accent) {
  switch (accent) {
    case MirrorAccent::primary: return "primary";
    case MirrorAccent::info: return "info";
    case MirrorAccent::brand: return "brand";
    case MirrorAccent::success: return "success";
    case MirrorAccent::warning: return "warning";
  }
  return "primary";
}

double coverage_fraction(double coverage) {
  // NaN is caught first because clamp's comparisons are all false for it and would hand it back.
  if (std::isnan(coverage)) return 0.0;
  return std::clamp(coverage, 0.0, 1.0);
}

int coverage_percent(double coverage) { return palvo::numbers::whole_number<int>(coverage_fraction(coverage) * 100.0); }

int mirror_columns(double window_width) { return window_width >= 640 ? 3 : 2; }

std::string trim_blanks(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Text of blanks only ends here, as substr from npos would throw. Blanks inside the text are
  // kept.
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Goes by the name's ending alone, in either case: "Logo.JPG" is image/jpeg, "logo.png.txt" is
// application/octet-stream.
std::string mime_of(const std::string& file_name) {
  std::string lower = file_name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  auto ends = [&](std::string_view tail) {
    // The size test comes first so that the subtraction cannot wrap for a name shorter than the
    // ending.
    return lower.size() >= tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (ends(".png")) return "image/png";
  if (ends(".webp")) return "image/webp";
  if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
  return "application/octet-stream";
}

namespace {
// Arabic-Indic and Persian digits become Latin ones; the Arabic decimal
// separator and a comma become a point; blanks at both ends go.
std::string latin_number(const std::string& typed) {
  std::string out;
  for (size_t i = 0; i < typed.size();) {
    const auto c = static_cast<unsigned char>(typed[i]);
    // In UTF-8 these characters are two bytes, and the second one carries the digit: D9 A3 is 3,
    // as is DB B3. Both bytes are skipped together.
    if (c == 0xD9 && i + 1 < typed.size()) {
      const auto d = static_cast<unsigned char>(typed[i + 1]);
      if (d >= 0xA0 && d <= 0xA9) {  // U+0660..U+0669
        out += static_cast<char>('0' + (d - 0xA0));
        i += 2;
        continue;
      }
      if (d == 0xAB) {  // U+066B Arabic decimal separator
        out += '.';
        i += 2;
        continue;
      }
    }
    if (c == 0xDB && i + 1 < typed.size()) {
      const auto d = static_cast<unsigned char>(typed[i + 1]);
      if (d >= 0xB0 && d <= 0xB9) {  // U+06F0..U+06F9
        out += static_cast<char>('0' + (d - 0xB0));
        i += 2;
        continue;
      }
    }
    // Other bytes pass through unchanged; the parsers below refuse whatever is not a digit or a
    // point.
    out += c == ',' ? '.' : static_cast<char>(c);
    ++i;
  }
  const auto first = out.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = out.find_last_not_of(" \t");
  return out.substr(first, last - first + 1);
}
}  // namespace

// Works on whole numbers throughout, so no binary fraction can shift a piastre. Nothing is
// rounded: more than two decimals are refused, so "1,250", read as 1.250, gives no value.
std::optional<int64_t> parse_piastres(const std::string& typed) {
  const std::string text = latin_number(typed);
  if (text.empty()) return std::nullopt;
  const auto point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string cents = point == std::string::npos ? std::string() : text.substr(point + 1);
  // A lone point is refused, while ".5" is 50 and "5." is 500.
  if (whole.empty() && cents.empty()) return std::nullopt;
  // Twelve digits times 100 fit an int64_t, so neither stoll nor the multiplication can overflow.
  if (cents.size() > 2 || whole.size() > 12) return std::nullopt;
  // Refuses signs, inner blanks and a second point before stoll, which would accept a leading sign
  // or stop at the first odd character.
  for (const char c : whole + cents) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int64_t value = whole.empty() ? 0 : std::stoll(whole);
  value *= 100;
  // A single decimal stands for tens: "12.5" is 1200 + 50, "12.05" is 1200 + 5.
  if (!cents.empty()) value += std::stoll(cents) * (cents.size() == 1 ? 10 : 1);
  return value;
}

// Unlike parse_piastres it takes any number of decimals and returns the amount unscaled: "12.345"
// is 12.345.
std::optional<double> parse_amount(const std::string& typed) {
  const std::string text = latin_number(typed);
  if (text.empty() || text == ".") return std::nullopt;
  bool point = false;
  // Only digits and one point get through, since from_chars would also read a minus sign, an
  // exponent or "inf".
  for (const char c : text) {
    if (c == '.') {
      if (point) return std::nullopt;
      point = true;
    } else if (c < '0' || c > '9') {
      return std::nullopt;
    }
  }
  // from_chars reads the point whatever the process's locale.
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for a double reports an error here and gives no value.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace palvo::app::onboarding
