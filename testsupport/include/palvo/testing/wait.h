#pragma once
// Waiting in Qt tests: the event loop runs (so queued calls, timers and
// replies are delivered) until a condition holds or the bound runs out.

#include <chrono>
#include <functional>

namespace palvo::testing {

// Runs the Qt event loop until `done` holds or `limit` has passed; answers
// `done()` as it is then.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace palvo::testing
