/*
 * Keeps a scroll offset in a page bucket, plus a pending offset still to be reached. While one is
 * pending, save writes nothing; a restore that fits or a user scroll ends that state and writes to
 * the bucket again.
 */
#include "palvo/app/kit/scroll_memory.h"

#include <cmath>

namespace palvo::kit {

double ScrollMemory::attach(std::shared_ptr<app::PageBucket> bucket) {
  if (bucket == bucket_) return pending_.value_or(0);
  bucket_ = std::move(bucket);
  pending_.reset();
  if (bucket_) {
    const auto it = bucket_->values.find(kPageScrollKey);
    if (it != bucket_->values.end()) {
      if (const double* v = std::any_cast<double>(&it->second); v != nullptr && *v > 0) pending_ = *v;
    }
  }
  return pending_.value_or(0);
}

void ScrollMemory::write(double offset) {
  if (bucket_) bucket_->values[kPageScrollKey] = offset;
}

void ScrollMemory::save(double offset, double maxExtent) {
  if (pending_) return;
  if (bucket_) {
    const auto it = bucket_->values.find(kPageScrollKey);
    const double* was = it != bucket_->values.end() ? std::any_cast<double>(&it->second) : nullptr;
    // A drop that lands at the content's end counts as the content having shrunk, not as
    // scrolling: with 900 kept, offset 300 at extent 300 makes 900 pending and leaves the bucket
    // untouched.
    if (was != nullptr && offset < *was - 0.5 && offset >= maxExtent - 0.5) {
      pending_ = *was;
      return;
    }
  }
  write(offset);
}

std::optional<double> ScrollMemory::restore(double current, double maxExtent) {
  if (!pending_ || *pending_ > maxExtent + 0.5) return std::nullopt;
  const double target = *pending_;
  pending_.reset();
  write(target);
  if (std::fabs(target - current) > 0.5) return target;
  return std::nullopt;
}

void ScrollMemory::userScrolled(double current) {
  if (!pending_) return;
  pending_.reset();
  write(current);
}

}  // namespace palvo::kit
