#pragma once
// The in-memory queue of recent diagnostic entries: warnings and failures that
// background work meets and returns to no caller. Thread-safe; never fails.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "palvo/sync.h"

namespace palvo {

struct DiagEntry {
  std::string at;       // UTC, RFC 3339
  std::string level;    // "info", "warn" or "error"
  std::string message;
};

class Diagnostics {
 public:
  static constexpr size_t kLimit = 200;

  // Appends an entry stamped with the local clock (not skew-corrected) and
  // drops the oldest entries beyond kLimit, all under one lock.
  void push(std::string level, std::string message);
  std::vector<DiagEntry> snapshot() const;

 private:
  mutable Mutex mutex_;
  std::deque<DiagEntry> entries_ GUARDED_BY(mutex_);  // oldest first
};

// The current UTC time as RFC 3339 text with a "Z" suffix and whole seconds.
std::string now_rfc3339_utc();

}  // namespace palvo
