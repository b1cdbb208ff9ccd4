#pragma once
// Waiting in Qt tests: the event loop runs (so queued calls, timers and
// replies are delivered) until a condition holds or the bound runs out.

#include <chrono>
#include <functional>

namespace palvo::testing {

// Runs the Qt event loop until `done` holds or `limit` has passed; answers
// `done()` as it is then.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));

// As wait_until, for what the program is at work on (a page being built, a
// list's first answer): only the time the program is idle counts towards
// `idle_limit`. A stretch of the wait counts as work when `working()` holds
// (a read in flight) or the process used at least a quarter of a core's time
// in it, so a loaded machine, or a build with sanitizers, stretches the wait
// rather than failing it; work that goes on without end stops it at `cap`.
bool wait_while_working(const std::function<bool()>& done, const std::function<bool()>& working,
                        std::chrono::milliseconds idle_limit, std::chrono::milliseconds cap);

}  // namespace palvo::testing
