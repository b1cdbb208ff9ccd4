#pragma once
// Folding the service's answer to an acknowledged command into the ledger,
// inside the drain's transaction: the row takes the service's view at once
// (server id, status, totals, legs) and is marked acknowledged until the
// change feed confirms it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/ledger/ledger.h"
#include "palvo/store/outbox.h"

namespace palvo::ledger::fold {

// The UI tables whose views changed, "outbox" first.
//
// A row that kept the service's version as a shadow while its command was
// queued takes that version once nothing queued holds it any more, unless the
// answer's feed sequence (`ack_seq`, when the answer carried one) is newer
// than the shadow: the row never keeps the service's sequence over data that
// is not the service's at that sequence.
Result<std::vector<std::string>> fold(Connection& c, const store::OutboxItem& cmd,
                                      const std::optional<json::Value>& answer, const std::vector<Method>& methods,
                                      std::optional<int64_t> ack_seq = std::nullopt);
Status fold_order_body(Connection& c, std::string_view key, const json::Value& answer,
                       const std::vector<Method>& methods);
Status put_order_detail(Connection& c, std::string_view order_id, const json::Value& answer);
// The stored JSON (or an empty object) with every top-level member of the
// answer set on it; a stored value that is not an object comes back unchanged.
json::Value merged(const std::optional<json::Value>& stored, const json::Value& answer);

}  // namespace palvo::ledger::fold
