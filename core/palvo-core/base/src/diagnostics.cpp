/*
 * Stamps entries with UTC time and keeps them in a bounded queue that callers read as a copy.
 */
#include "palvo/diagnostics.h"

#include <chrono>
#include <ctime>

namespace palvo {

std::string now_rfc3339_utc() {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

void Diagnostics::push(std::string level, std::string message) {
  // Built before locking to keep the formatting outside the lock; entries from racing threads may
  // therefore be queued slightly out of time order.
  DiagEntry entry{now_rfc3339_utc(), std::move(level), std::move(message)};
  MutexLock lock(mutex_);
  entries_.push_back(std::move(entry));
  while (entries_.size() > kLimit) entries_.pop_front();
}

std::vector<DiagEntry> Diagnostics::snapshot() const {
  MutexLock lock(mutex_);
  return {entries_.begin(), entries_.end()};
}

}  // namespace palvo
