#pragma once
// The change-feed pull cycle: pages of POST /sync/pull applied one
// transaction each, the checksum comparison with its one repair request,
// and the purge of local-network rows the feed has passed. One cycle runs at
// a time behind a gate; a caller that waited while a cycle ran for the same
// demand takes that cycle's outcome instead of pulling again.
//
// Thread-safe. No lock of the store is held across a network wait.

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "palvo/core_error.h"
#include "palvo/sync.h"
#include "palvo/sync/page.h"

namespace palvo::http {
class ApiClient;
}

namespace palvo::sync {

class PullHost {
 public:
  virtual ~PullHost() = default;
  virtual store::Store& store() = 0;
  virtual http::ApiClient& api() = 0;
  // The signed-in session's branch, or none.
  virtual std::optional<std::string> sync_branch() = 0;
  virtual std::string lan_device_id() = 0;
  virtual void note_connectivity(bool answered) = 0;
  // A background warning for the error reports.
  virtual void warn(std::string category, std::string message) = 0;
  // What follows a completed cycle: mirrors, feed permissions, the asset
  // bundle of the last full page, the till backfill and parity sweep. Its
  // failures never fail the cycle.
  virtual void after_pull(const std::string& /*branch_id*/, uint32_t /*total*/,
                          const std::optional<records::models::AssetBundleRef>& /*bundle*/) {}
  // After a gated cycle that succeeded, before the service counts as
  // reached: the live stream is opened or gone without (once per core).
  virtual void reconcile_live() {}
};

using TypeChecksums = std::map<std::string, records::models::TypeChecksum>;

// The page's checksums, ordered by type.
TypeChecksums server_checksums(const records::models::PullResponse& page);
// The checksums of the local rows of the listed (non-ledger) types. A type
// whose rows cannot be read counts as empty, so it shows as mismatched.
TypeChecksums local_checksums(store::Store& store, std::string_view branch_id, const std::vector<std::string>& types);
std::vector<std::string> mismatched_types(const TypeChecksums& server, const TypeChecksums& local);

// Records one pull of a stream in sync_streams (live, stale or still
// bootstrapping; the last error and its kind); a failed write is dropped.
void record_stream_outcome(store::Store& store, std::string_view stream, std::string_view scope_key,
                           const std::optional<CoreError>& error, int64_t at_ms);
// The kind word of an error as sync_streams keeps it.
std::string error_kind(const CoreError& error);

// Deletes the peer rows that the feed has passed (bound: the branch's feed
// position) and no queued command holds. Answers how many went.
Result<uint32_t> purge_unconfirmed(store::Connection& c, std::string_view branch_id, int64_t bound);

class Puller {
 public:
  Puller(PullHost& host, LedgerSink& ledger) : host_(host), ledger_(ledger) {}

  // One gated cycle, its outcome recorded and connectivity noted.
  Result<uint32_t> pull(bool full);
  // The cycle itself (callers other than pull() take care of the gate).
  Result<uint32_t> pull_inner(bool full);
  // Asks for a pull soon: a caller waiting at the gate pulls again.
  void nudge() { demand_.fetch_add(1); }

  // Sends one page request; the answer text.
  Result<std::string> post_pull(const std::string& branch_id, std::optional<int64_t> since,
                                const std::optional<std::vector<std::string>>& types,
                                const std::optional<SnapshotRequest>& snapshot);

 private:
  PullHost& host_;
  LedgerSink& ledger_;
  Mutex gate_;  // one cycle at a time; held across the cycle's network waits
  uint64_t generation_ GUARDED_BY(gate_) = 0;
  std::optional<Result<uint32_t>> last_ GUARDED_BY(gate_);
  std::atomic<uint64_t> demand_{0};
};

// True for errors that say the network or the service could not be reached.
bool is_connectivity_failure(const CoreError& error);

}  // namespace palvo::sync
