// The remembered page scroll: what is pending, restored, dropped and saved.
#include "palvo/app/kit/scroll_memory.h"

#include <gtest/gtest.h>

namespace palvo::kit {
namespace {

std::shared_ptr<app::PageBucket> bucketWith(std::any value) {
  auto b = std::make_shared<app::PageBucket>();
  b->values[kPageScrollKey] = std::move(value);
  return b;
}

double stored(const app::PageBucket& b) { return std::any_cast<double>(b.values.at(kPageScrollKey)); }

TEST(ScrollMemoryTest, ZeroOrANonNumberOpensAtTheTop) {
  for (std::any v : {std::any(0.0), std::any(std::string("12")), std::any(-5.0)}) {
    ScrollMemory m;
    EXPECT_EQ(m.attach(bucketWith(v)), 0);
    EXPECT_FALSE(m.pending());
  }
  ScrollMemory none;
  EXPECT_EQ(none.attach(std::make_shared<app::PageBucket>()), 0);
}

TEST(ScrollMemoryTest, AnOffsetWaitsUntilTheContentIsLongEnough) {
  auto bucket = bucketWith(1200.0);
  ScrollMemory m;
  EXPECT_EQ(m.attach(bucket), 1200);
  m.save(0, 0);  // nothing is saved while pending
  EXPECT_EQ(stored(*bucket), 1200);
  EXPECT_FALSE(m.restore(0, 800));  // content 800 tall: still pending
  EXPECT_TRUE(m.pending());
  EXPECT_EQ(m.restore(0, 1199.6), 1200.0);  // within 0.5 of the extent counts
  EXPECT_FALSE(m.pending());
  m.save(640, 5000);
  EXPECT_EQ(stored(*bucket), 640);
}

TEST(ScrollMemoryTest, ARestoreWithinHalfAPixelSavesWithoutJumping) {
  auto bucket = bucketWith(300.0);
  ScrollMemory m;
  m.attach(bucket);
  EXPECT_FALSE(m.restore(299.7, 1000));
  EXPECT_FALSE(m.pending());
  EXPECT_EQ(stored(*bucket), 300);
}

TEST(ScrollMemoryTest, TheUserScrollingFirstDropsThePendingOffset) {
  auto bucket = bucketWith(1200.0);
  ScrollMemory m;
  m.attach(bucket);
  m.userScrolled(90);
  EXPECT_FALSE(m.pending());
  EXPECT_EQ(stored(*bucket), 90);
  EXPECT_FALSE(m.restore(90, 5000));
  // The same bucket again changes nothing.
  EXPECT_EQ(m.attach(bucket), 0);
}

// The content shrinking under a restored offset (a list read again shows its
// placeholder rows a moment) pulls the view back to the content's end: that
// is no scroll of the person's, and the page goes back where it was left
// once the content holds it again. A scroll of the person's to anywhere
// short of the end is saved as it is.
TEST(ScrollMemoryTest, TheContentShrinkingUnderTheOffsetKeepsIt) {
  auto bucket = bucketWith(120.0);
  ScrollMemory m;
  m.attach(bucket);
  EXPECT_EQ(m.restore(0, 900), 120.0);
  m.save(120, 900);
  m.save(0, 0);  // the list shrank to its placeholder: the view is pulled to the top
  EXPECT_EQ(m.pending(), 120.0);
  EXPECT_EQ(m.restore(0, 900), 120.0);
  m.save(40, 900);  // the person scrolled up
  EXPECT_FALSE(m.pending());
  EXPECT_EQ(stored(*bucket), 40);
  // Shrunk to a length short of the offset but not to nothing, the view is
  // pulled to the content's end, not to the top: that keeps the offset too.
  m.save(25, 25);
  EXPECT_EQ(m.pending(), 40.0);
  EXPECT_EQ(stored(*bucket), 40);
  EXPECT_FALSE(m.restore(25, 25));  // still too short to hold it
  EXPECT_EQ(m.pending(), 40.0);
  EXPECT_EQ(m.restore(25, 900), 40.0);
  // The person going to the top of a long page is a scroll of theirs.
  m.save(0, 900);
  EXPECT_FALSE(m.pending());
  EXPECT_EQ(stored(*bucket), 0);
}

}  // namespace
}  // namespace palvo::kit
