#pragma once
// The decisions of the kit's controls that are not drawing: button colours
// and padding, status tones, the active section tab, the stat figure forms and
// their fitting, the ledger strip's columns and the progress bar's reading.
// Pure functions over the palette; safe from any thread.

#include "palvo/app/design/colors.h"
#include "palvo/app/kit/kit_text.h"

#include <QColor>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::kit {

enum class ButtonVariant { Primary, Destructive, Outline, OutlineDanger, Secondary, Ghost, Link };
enum class ButtonSize { Regular, Compact };

struct PressState {
  bool hovered = false;
  bool focused = false;
  bool pressed = false;
  bool enabled = true;
};

struct ButtonColors {
  std::optional<QColor> border;
  QColor foreground;
  std::optional<QColor> fill;
};

// The colour table of the kit's buttons. `enabledLook` is the button's own
// enabled flag (a loading button passes true and keeps its colours).
ButtonColors buttonColors(const design::PalvoColors& p, bool dark, ButtonVariant variant, const PressState& state,
                          bool enabledLook);
// Side padding: 0 without a label, 4 for a link, 12 compact, 12 regular with
// a leading element, 16 otherwise.
int buttonPadding(ButtonVariant variant, ButtonSize size, bool hasLabel, bool hasLeading);

// The tone of a service status word (case ignored); `fallback` for other words.
design::DashTone statusTone(std::string_view status, design::DashTone fallback = design::DashTone::Neutral);

// The section path that a location belongs to: an exact match, else the
// longest section path that covers it as a whole path step.
std::optional<std::string> activeSection(const std::vector<std::string>& sections, std::string_view location);

// Cards per row of a ledger strip with n items on a window `width` wide.
int ledgerColumns(int items, double width);

enum class StatFormat { Money, Number, Percent };
// The distinct forms of a figure, longest first (money: full, whole, compact;
// percent: one; number: grouped, compact).
std::vector<std::string> statForms(const KitFormats& formats, StatFormat format, double value);
// The formatter of one form for an animated value.
std::string statFormAt(const KitFormats& formats, StatFormat format, int formIndex, double value);

struct StatFit {
  int form = 0;       // index into the forms
  double size = 0;    // font size chosen
  bool shortened = false;
};
// The first (form, size) whose measured width is at most `width`; else the
// last form at the last size.
StatFit fitStat(const std::vector<std::string>& forms, const std::vector<double>& sizes, double width,
                const std::function<double(const std::string&, double)>& measure);

// The progress bar's fraction of the track (max <= 0 measures against 1).
double progressFraction(double value, double max);
// Its reading for assistive technology: whole percent, halves up ("13%").
std::string progressLabel(double fraction);

}  // namespace palvo::kit
