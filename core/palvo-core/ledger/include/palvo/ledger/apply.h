#pragma once
// Change-feed rows entering the ledger: the service's version of a till,
// order, refund or cash movement, how it lives beside commands of this
// terminal that are still queued, the sweep of a full snapshot, and whether a
// row may be deleted at all.
//
// Every operation runs on the caller's connection under the store lock and
// opens no transaction: the pull's page transaction decides what survives.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "palvo/ledger/ledger.h"

namespace palvo::ledger::apply {

struct ApplyContext {
  std::optional<int64_t> feed_seq;            // the cursor this page brings the branch to
  int64_t now_ms = 0;                         // taken once by the caller
  std::optional<std::string> window_from;     // the snapshot's ledger window start (RFC 3339)
  std::optional<std::string> stream_window_from;  // the window recorded earlier for the stream
  bool full_snapshot = false;
};

// True when the service's row was written; false when ignored or only kept
// as a shadow beside a row that a queued command holds.
Result<bool> upsert(Connection& c, std::string_view type, const json::Value& row, int64_t seq,
                    const ApplyContext& ctx);
Status mark_till_complete(Connection& c, std::string_view key, const json::Value& row, bool is_new,
                          const ApplyContext& ctx);
// Deletes the branch's rows of the type that the snapshot no longer carries,
// where the window and deletable() allow; answers how many went.
Result<uint32_t> sweep_absent(Connection& c, std::string_view branch_id, std::string_view type,
                              const std::unordered_set<std::string>& present, const ApplyContext& ctx);
Result<bool> deletable(Connection& c, std::string_view type, std::string_view key, int64_t now_ms,
                       std::optional<int64_t> feed_seq);

}  // namespace palvo::ledger::apply
