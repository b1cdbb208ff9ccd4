#pragma once
// Holding the ledger's own report of a till against the service's: both views
// flattened into keyed texts and diffed into readable lines, and the check
// that runs after a pull (throttled, per till only when its feed sequence
// moved). Nothing is repaired; differences are reported.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/ledger/views.h"

namespace palvo::ledger::parity {

using Keyed = std::map<std::string, std::string>;

// Milliseconds since the epoch in decimal for an RFC 3339 text; the text
// unchanged when it does not parse.
std::string instant(std::string_view text);
// The text between double quotes with escapes for quotes, backslashes and
// control characters.
std::string quoted(std::string_view text);
Keyed report_keyed(const TillReportView& view);
// At most 20 lines: differing and server-only keys in key order, then the
// keys only this device has.
std::vector<std::string> diff_keyed(std::string_view label, const Keyed& server, const Keyed& local);

struct Deps {
  // The service's report of a till; an error when it could not be fetched or read.
  std::function<Result<json::Value>(std::string_view till_id)> fetch;
  LabelFn label;
  // Called with "money" and the divergence lines (never empty).
  std::function<void(std::string_view label, std::vector<std::string> lines)> report_divergence;
  std::function<bool()> online;
  std::function<int64_t()> now_ms;
};

// The check of one till. `ran` tells whether the comparison itself ran (the
// figures gate, the fetch and the authority let it).
struct TillCheck {
  std::vector<std::string> lines;
  bool ran = false;
};
TillCheck check_till(store::Store& st, std::string_view till_id, const Deps& deps);

// The throttled run over the tills to check; never fails.
void money_parity_check(store::Store& st, const Deps& deps);

}  // namespace palvo::ledger::parity
