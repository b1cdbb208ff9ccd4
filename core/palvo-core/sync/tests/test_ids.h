#pragma once
// Identifiers the sync tests share: the branch whose feed they read and two
// row ids.

#include <string>

namespace palvo::sync::test_ids {

inline constexpr const char* kBranch = "5f0c6c2e-1b7a-4c55-9a2e-0a4c5f3b7d11";
inline const std::string kA = "00000000-0000-4000-8000-00000000000a";
inline const std::string kB = "00000000-0000-4000-8000-00000000000b";

}  // namespace palvo::sync::test_ids
