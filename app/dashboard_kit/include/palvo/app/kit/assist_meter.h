#pragma once
// The time the kit spends on what a screen reader and the keyboard use (the
// accessible objects of its controls and what they are told, the keyboard
// stops of table rows, focus rings and Tab order), added up while someone is
// measuring: a benchmark reads which share of a page's build went to it, so
// that a page grown slower names that work when it is the cause.
//
// Nothing is timed unless metering is on. Scopes nest (a control's reading
// made while its stop is made counts once); the kit makes them on the GUI
// thread only, as it does all its work.

#include <chrono>

namespace palvo::kit {

class AssistMeter {
 public:
  // Turns the metering on or off (off at start).
  static void setMetering(bool on);
  static bool metering();
  // The time spent in scopes since metering began.
  static std::chrono::nanoseconds spent();

  // Counts the time from its making to its end while metering, unless a
  // scope around it already does.
  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    bool counted_ = false;  // made while metering
    bool outermost_ = false;
    std::chrono::steady_clock::time_point start_{};
  };
};

}  // namespace palvo::kit
