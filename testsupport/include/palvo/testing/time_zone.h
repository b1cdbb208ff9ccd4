#pragma once
// The computer's own time zone set for one test (the TZ variable, read again
// at once), and what it was put back afterwards.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace palvo::testing {

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* now = std::getenv("TZ")) saved_ = now;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace palvo::testing
