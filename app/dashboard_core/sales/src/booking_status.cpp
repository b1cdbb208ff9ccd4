/*
 * Turns a booking's status into the label and pill tone the sales screens show, and writes a floor
 * rectangle as text for diagnostics.
 */
#include "palvo/app/sales/booking_status.h"
#include "palvo/app/sales/floor_rect.h"

#include "palvo/app/design/theme.h"
#include "palvo/app/scaffold/screen_model.h"

#include <sstream>

namespace palvo::app::sell {

std::string booking_status_label(const ScreenModel& m, const std::string& status) {
  const std::string key = "bookings.status." + status;
  const std::string shown = m.text(key);
  // A text equal to its key counts as missing, so "no_show" without a table entry reads "no show".
  if (shown != key) return shown;
  std::string fallback = status;
  if (const auto at = fallback.find('_'); at != std::string::npos) fallback[at] = ' ';
  return fallback;
}

int booking_status_tone(const std::string& status) {
  using Tone = design::Theme::Tone;
  if (status == "confirmed") return static_cast<int>(Tone::Accent);
  if (status == "seated") return static_cast<int>(Tone::Success);
  if (status == "no_show") return static_cast<int>(Tone::Danger);
  return static_cast<int>(Tone::Neutral);
}

std::string to_string(const FloorRect& r) {
  // The stream keeps its default six significant digits: a left of 1234567 is written 1.23457e+06.
  std::ostringstream out;
  out << "FloorRect(" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << ")";
  return out.str();
}

}  // namespace palvo::app::sell
