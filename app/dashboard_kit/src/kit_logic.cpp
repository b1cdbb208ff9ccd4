/*
 * Holds the kit's display rules as functions of their arguments: colours and padding for a button,
 * a tone for a status word, the section a location belongs to, column counts, and the text of
 * figures and progress. Nothing here keeps state between calls apart from one constant table. For
 * a figure the path has two steps: statForms lists its texts from longest-winded to shortest, and
 * fitStat then measures that list to pick a text and a size for the width at hand.
 */
#include "palvo/app/kit/kit_logic.h"
#include "palvo/numbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace palvo::kit {

using design::DashTone;
using design::mix;
using design::PalvoColors;
using design::withAlpha;

// Each result gives border, text and fill in that order, with nullopt for a part that has no
// colour. The look is separate from state.enabled, so a button can keep its enabled colours while
// it takes no input.
ButtonColors buttonColors(const PalvoColors& p, bool dark, ButtonVariant variant, const PressState& state,
                          bool enabledLook) {
  if (!enabledLook) {
    switch (variant) {
      case ButtonVariant::Outline:
      case ButtonVariant::OutlineDanger: return {p.border, p.textMuted, std::nullopt};
      case ButtonVariant::Ghost:
      case ButtonVariant::Link: return {std::nullopt, p.textMuted, std::nullopt};
      default: return {std::nullopt, p.textMuted, p.surfaceSunken};
    }
  }
  // A button with state.enabled false never turns hot, even when it still has the enabled look.
  const bool hot = state.enabled && (state.hovered || state.pressed);
  switch (variant) {
    case ButtonVariant::Primary:
      return {std::nullopt, p.onPrimary, hot ? mix(p.primary, p.background, 0.12) : p.primary};
    case ButtonVariant::Destructive:
      return {std::nullopt, dark ? p.chromeBackground : p.surface, hot ? mix(p.danger, p.background, 0.10) : p.danger};
    case ButtonVariant::Outline: return {p.border, p.textPrimary, hot ? p.primaryShade2 : p.surface};
    case ButtonVariant::OutlineDanger:
      return {p.border, design::errorTextColor(p), hot ? withAlpha(p.danger, 0.1) : p.surface};
    case ButtonVariant::Secondary: return {std::nullopt, p.textPrimary, hot ? p.primaryShade2 : p.surfaceSunken};
    case ButtonVariant::Ghost:
      // The optional is spelled out because a colour and nullopt have no common type for the
      // conditional.
      return {std::nullopt, p.textPrimary, hot ? std::optional<QColor>(p.primaryShade2) : std::nullopt};
    case ButtonVariant::Link: return {std::nullopt, p.textPrimary, std::nullopt};
  }
  return {std::nullopt, p.textPrimary, std::nullopt};
}

// The order of the tests decides: no label beats everything, then Link, then Compact. A leading
// item therefore changes the padding, from 16 to 12, only at the larger sizes.
int buttonPadding(ButtonVariant variant, ButtonSize size, bool hasLabel, bool hasLeading) {
  if (!hasLabel) return 0;
  if (variant == ButtonVariant::Link) return 4;
  if (size == ButtonSize::Compact) return 12;
  return hasLeading ? 12 : 16;
}

DashTone statusTone(std::string_view status, DashTone fallback) {
  // Keys must be lower case, since the status is lowered before the lookup.
  static const std::map<std::string, DashTone, std::less<>> table = {
      {"active", DashTone::Success},   {"completed", DashTone::Success},
      {"paid", DashTone::Success},     {"finalized", DashTone::Success},
      {"received", DashTone::Success}, {"approved", DashTone::Success},
      {"open", DashTone::Accent},      {"ordered", DashTone::Accent},
      {"pending", DashTone::Warning},  {"partially_received", DashTone::Warning},
      {"force_closed", DashTone::Warning}, {"draft", DashTone::Neutral},
      {"inactive", DashTone::Neutral}, {"archived", DashTone::Neutral},
      {"closed", DashTone::Neutral},   {"voided", DashTone::Danger},
      {"cancelled", DashTone::Danger}, {"canceled", DashTone::Danger},
      {"rejected", DashTone::Danger},  {"refunded", DashTone::Danger},
      {"no_show", DashTone::Danger}};
  std::string lower(status);
  // The unsigned char matters: tolower is undefined for a negative char, which bytes beyond ASCII
  // can be.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto it = table.find(lower);
  return it == table.end() ? fallback : it->second;
}

// An exact match wins at once; otherwise the longest section that ends at a slash of the location.
// With "/orders" and "/orders/returns", "/orders/returns/7" gives the second, while "/orders2"
// gives nothing.
std::optional<std::string> activeSection(const std::vector<std::string>& sections, std::string_view location) {
  const std::string* best = nullptr;
  for (const auto& path : sections) {
    if (location == path) return path;
    if (location.size() > path.size() && location.compare(0, path.size(), path) == 0 &&
        location[path.size()] == '/') {
      if (best == nullptr || best->size() < path.size()) best = &path;
    }
  }
  if (best) return *best;
  return std::nullopt;
}

// Five items give 5 columns at 1024, 3 at 1023 and 2 at 639. The answer is at least 1, even for no
// items.
int ledgerColumns(int items, double width) {
  if (items <= 0) return 1;
  if (items == 1) return 1;
  if (items == 2) return 2;
  if (width < 640) return 2;
  const bool wide = width >= 1024;
  switch (items) {
    case 3: return 3;
    case 4: return wide ? 4 : 2;
    case 5: return wide ? 5 : 3;
    case 6: return wide ? 6 : 3;
    default: return wide ? 4 : 2;
  }
}

std::string statFormAt(const KitFormats& formats, StatFormat format, int formIndex, double value) {
  switch (format) {
    case StatFormat::Money: {
      const auto piastres = palvo::numbers::whole_number<int64_t>(value);
      if (formIndex == 0) return formats.money(piastres, 2);
      if (formIndex == 1) return formats.money(piastres, 0);
      return formats.moneyCompact(piastres);
    }
    case StatFormat::Percent: return formats.percent(value);
    case StatFormat::Number: {
      const auto whole = palvo::numbers::whole_number<int64_t>(value);
      return formIndex == 0 ? formats.number(whole) : formats.numberCompact(whole);
    }
  }
  return {};
}

// The counts must match the forms statFormAt knows. Equal texts are dropped, so a position in this
// list is not always a formIndex.
std::vector<std::string> statForms(const KitFormats& formats, StatFormat format, double value) {
  const int count = format == StatFormat::Money ? 3 : format == StatFormat::Percent ? 1 : 2;
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    std::string text = statFormAt(formats, format, i, value);
    if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(std::move(text));
  }
  return out;
}

// Tries every size of one form before going on to a shorter form, and takes sizes in the order
// given, so they should run from largest to smallest.
StatFit fitStat(const std::vector<std::string>& forms, const std::vector<double>& sizes, double width,
                const std::function<double(const std::string&, double)>& measure) {
  StatFit fit;
  if (forms.empty() || sizes.empty()) return fit;
  for (size_t f = 0; f < forms.size(); ++f) {
    for (double size : sizes) {
      if (measure(forms[f], size) <= width) {
        fit.form = static_cast<int>(f);
        fit.size = size;
        fit.shortened = f != 0;
        return fit;
      }
    }
  }
  // Nothing fits: the last form at the last size is used, and may still be too wide.
  fit.form = static_cast<int>(forms.size() - 1);
  fit.size = sizes.back();
  fit.shortened = fit.form != 0;
  return fit;
}

// A max of zero or less counts as 1, which avoids dividing by zero. 7 of 5 gives 1, and a negative
// value gives 0.
double progressFraction(double value, double max) {
  const double m = max > 0 ? max : 1;
  return std::clamp(value, 0.0, m) / m;
}

// Halves go up: 0.125 becomes 12.5 and reads "13%".
std::string progressLabel(double fraction) {
  return std::to_string(palvo::numbers::whole_number<int64_t>(fraction * 100, palvo::numbers::Round::HalfUp)) + "%";
}

}  // namespace palvo::kit

