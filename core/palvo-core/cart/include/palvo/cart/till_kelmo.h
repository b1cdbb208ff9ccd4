#pragma once
// A pay-out tagged as an expense advance must still be recorded when the
// service refuses the tag (the employee is inactive or unknown): the tag is
// dropped from the queued command, the till gets a notice, and the command
// is sent again without it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "palvo/core_error.h"
#include "palvo/store/outbox.h"
#include "palvo/store/store.h"

namespace palvo::till_kelmo {

struct Services {
  std::function<std::string(std::string_view key)> tr;  // current locale
  std::function<void(std::string level, std::string message)> push_diag;
};

// The item without its advance tag when `error` is such a refusal, else none.
std::optional<store::OutboxItem> drop_refused_advance_tag(store::Store& st, const Services& svc,
                                                          const store::OutboxItem& item, const CoreError& error);

}  // namespace palvo::till_kelmo
