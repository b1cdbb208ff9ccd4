#pragma once
// A booking's status as the sales screens show it: its label (the status with
// its first underscore made a blank when the tables have no text for it) and
// the tone of its pill.

#include <string>

namespace palvo::app {
class ScreenModel;
}

namespace palvo::app::sell {

std::string booking_status_label(const ScreenModel& m, const std::string& status);
// The kit's tone: accent for "confirmed", success for "seated", danger for
// "no_show", neutral for any other status.
int booking_status_tone(const std::string& status);

}  // namespace palvo::app::sell
