#pragma once
// Tests' shorthands for JSON given as text.

#include "palvo/json.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace palvo::testing {

// The value `text` spells; a failed expectation and null when it does not parse.
inline json::Value J(std::string_view text) {
  auto r = json::parse(text);
  EXPECT_TRUE(r.ok()) << text;
  return r ? r.value() : json::Value();
}

// `text` with the first occurrence of `from` replaced by `to`; a failed
// expectation when `from` is not there.
inline std::string with(std::string text, const std::string& from, const std::string& to) {
  auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace palvo::testing
