#pragma once
// The remembered page scroll: a page's scroll offset lives in its page-storage
// bucket under "dash.page.scroll" and is restored when the page comes back.
//
// A stored offset above 0 becomes pending; it is restored once the content is
// long enough (the pending offset at most the maximum extent + 0.5), jumping
// only when more than 0.5 away, and then saved. While an offset is pending,
// the user scrolling drops it and saves where the user went; nothing is saved
// while an offset is pending. UI thread only.

#include "palvo/app/listmem/list_memory.h"

#include <memory>
#include <optional>

namespace palvo::kit {

inline constexpr const char* kPageScrollKey = "dash.page.scroll";

class ScrollMemory {
 public:
  // A bucket (possibly the same as before). Returns the offset to start at.
  double attach(std::shared_ptr<app::PageBucket> bucket);
  bool hasBucket() const { return bucket_ != nullptr; }
  std::optional<double> pending() const { return pending_; }

  // Writes the offset unless an offset is pending. An offset moved back to
  // the content's end (`maxExtent`) from a deeper one saved is the content
  // shrinking under it (a list read again, a moment on its placeholder
  // rows), not the person: the deeper one is kept pending, to stand at again
  // once the content holds it.
  void save(double offset, double maxExtent);
  // Once the pending offset fits, clears it, saves it and answers where to
  // jump (none when within 0.5 of the current offset or still pending).
  std::optional<double> restore(double current, double maxExtent);
  // The user took over: the pending offset is dropped and `current` saved.
  void userScrolled(double current);

 private:
  void write(double offset);
  std::shared_ptr<app::PageBucket> bucket_;
  std::optional<double> pending_;
};

}  // namespace palvo::kit
