// Every generated record: a full and a minimal sample, written, read back and written again.

#include "palvo/api/api_samples.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace palvo::api {
namespace {

std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> out;
  for (const auto& [k, v] : object.members()) out.push_back(k);
  return out;
}

TEST(ApiRecords, EveryRecordRoundTripsFullAndMinimal) {
  const auto cases = samples::all();
  ASSERT_GE(cases.size(), 70u);  // every record of the organisation and access areas
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    const Json full = c.full();
    EXPECT_EQ(keys_of(full), c.keys);
    EXPECT_EQ(c.reread(full), full) << testing::text_of(full);
    const Json minimal = c.minimal();
    EXPECT_EQ(keys_of(minimal), c.required_keys);
    EXPECT_EQ(c.reread(minimal), minimal) << testing::text_of(minimal);
    EXPECT_EQ(c.text(full).rfind(c.record + "({", 0), 0u);
    // What a writer produces, the reader takes through a real parse of its text as well,
    // and straight from the text as answers are read.
    EXPECT_EQ(c.reread(testing::parse(testing::text_of(full))), full);
    EXPECT_EQ(c.reread_text(testing::text_of(full)), full);
    EXPECT_EQ(c.reread_text(testing::text_of(minimal)), minimal);
  }
}

}  // namespace
}  // namespace palvo::api
