#pragma once
// What became of a queued attendance request that the attendance service
// refused: a punch already on record counts as done, a refusal that will not
// change is given up with a sentence for the person who made it offline, and
// everything else is the queue's ordinary handling. Pure; thread-safe.

#include <string_view>

#include "palvo/core_error.h"
#include "palvo/queue/outcome.h"
#include "palvo/store/outbox.h"

namespace palvo::kelmo {

queue::SendOutcome queued_refusal(std::string_view locale, const store::OutboxItem& item, CoreError error);

// The sentence of a given-up queued request: the service's message when it is
// worth showing, else one naming the kind of request.
std::string queued_refusal_sentence(std::string_view locale, std::string_view op_type, std::optional<uint16_t> status,
                                    const std::optional<std::string>& message);

}  // namespace palvo::kelmo
