#pragma once
// Reading the session's grants out of a teller row of the change feed.

#include <optional>

#include "palvo/core/session_state.h"
#include "palvo/json.h"

namespace palvo::feed_mirrors {

// None when the row's `capabilities` is not an array. Members of another
// JSON type count as absent; integer limits outside 64 bits are dropped.
std::optional<session::AuthzGrants> grants_from_teller_row(const json::Value& row);

}  // namespace palvo::feed_mirrors
