#pragma once
// Which capability a queued command required, so that a command the service
// refused can be shown with the right it lacked.

#include <optional>
#include <string>
#include <string_view>

namespace palvo::till_review {

// The capability key of the command, or none; for orders and ticket
// settlements the capability their discount asks for.
std::optional<std::string> capability_for_op(std::string_view op_type, std::string_view payload);

}  // namespace palvo::till_review
