#pragma once
// The Qt tests' `--palvo-cairo-time=HH:MM` (or `=YYYY-MM-DDTHH:MM`): the
// program runs with its own clock moved to that time of today (or of that
// day) on Cairo's wall clock (see fixed_hour.cpp).

#include <optional>
#include <string>

namespace palvo::testing {

// Moves the program's clock to the Cairo time its option names and takes the
// option out of the arguments; none when the tests are to run, else the exit
// code to end with (the time could not be read).
std::optional<int> run_at_cairo_time_if_asked(int& argc, char** argv);

// The Cairo time the program was asked to run at (the option's text), none
// when it runs at the system's.
std::optional<std::string> asked_cairo_time();

}  // namespace palvo::testing
