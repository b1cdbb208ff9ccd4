/*
 * Adds up the time spent between a scope's construction and destruction, counting nested scopes
 * once through the outermost.
 */
#include "palvo/app/kit/assist_meter.h"

namespace palvo::kit {

namespace {
// GUI thread only, as every caller.
bool metering_on = false;
int depth = 0;
std::chrono::nanoseconds total{0};
}  // namespace

void AssistMeter::setMetering(bool on) { metering_on = on; }
bool AssistMeter::metering() { return metering_on; }
std::chrono::nanoseconds AssistMeter::spent() { return total; }

AssistMeter::Scope::Scope() {
  if (!metering_on) return;
  counted_ = true;
  if (depth++ > 0) return;
  outermost_ = true;
  start_ = std::chrono::steady_clock::now();
}

AssistMeter::Scope::~Scope() {
  // Settled at construction, so switching metering while a scope is open leaves depth balanced.
  if (!counted_) return;
  if (outermost_) total += std::chrono::steady_clock::now() - start_;
  --depth;
}

}  // namespace palvo::kit
