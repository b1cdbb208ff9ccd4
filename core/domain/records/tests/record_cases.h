#pragma once
// Table-driven checks shared by the record tests: read a text, then either
// compare the error message or the text written back.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "palvo/records/record.h"

namespace palvo::records::testing {

struct Case {
  std::string name;
  std::string input;
  // Written-back text when the read succeeds, or the error message (without
  // its place) when `fails`.
  std::string expect;
  bool fails = false;
};

inline Case reads(std::string name, std::string input, std::string written) {
  return {std::move(name), std::move(input), std::move(written), false};
}
inline Case round_trips(std::string name, std::string input) {
  std::string copy = input;
  return {std::move(name), std::move(input), std::move(copy), false};
}
inline Case refuses(std::string name, std::string input, std::string message) {
  return {std::move(name), std::move(input), std::move(message), true};
}

// Reads each case from text, and the successful ones again from the written
// text (which must read back to an equal record) and from a parsed value.
template <class R>
void run_cases(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = read_text<R>(c.input);
    if (c.fails) {
      ASSERT_FALSE(r.ok()) << "read: " << write_text(r.value());
      EXPECT_EQ(r.error().message, c.expect);
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.error().to_string();
    const std::string written = write_text(r.value());
    EXPECT_EQ(written, c.expect);
    auto again = read_text<R>(written);
    ASSERT_TRUE(again.ok()) << again.error().to_string();
    EXPECT_TRUE(again.value() == r.value());
    auto parsed = json::parse(c.input, {.max_depth = 128, .reject_duplicate_keys = false, .whole_text = true});
    ASSERT_TRUE(parsed.ok());
    auto from_value = read_value<R>(std::move(parsed.value()));
    ASSERT_TRUE(from_value.ok()) << from_value.error().to_string();
    EXPECT_TRUE(from_value.value() == r.value());
  }
}

}  // namespace palvo::records::testing
