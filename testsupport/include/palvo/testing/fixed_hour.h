#pragma once
// The Qt tests' `--palvo-cairo-time=HH:MM` (or `=YYYY-MM-DDTHH:MM`): the
// program runs with its clock moved to that time of today (or of that day) on
// Cairo's wall clock (see fixed_hour.cpp).

#include <optional>

namespace palvo::testing {

// Runs the program again under faketime at the Cairo time its option names
// (returning only when it cannot, with the exit code to end with), or, once
// under faketime, takes the option out of the arguments; none when the tests
// are to run in this process.
std::optional<int> run_at_cairo_time_if_asked(int& argc, char** argv);

}  // namespace palvo::testing
