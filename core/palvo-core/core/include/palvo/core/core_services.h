#pragma once
// The core object's services besides the session, the context and the sync:
// each does one job over the core's store, HTTP client and session, is made
// by the core once and never outlives it. Reached through the core
// (core.carts(), core.tills(), core.attendance(), core.snapshots()).

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/records/models/till_report_response.h"
#include "palvo/cart/held.h"
#include "palvo/core/session_state.h"
#include "palvo/core_error.h"
#include "palvo/domain/snapshot.h"
#include "palvo/json.h"
#include "palvo/queue/outcome.h"
#include "palvo/store/outbox.h"

namespace date {
class time_zone;
}

namespace palvo {

class PalvoCore;
enum class SnapshotVerdict : uint8_t;

// The carts around a change of user, and the services the floor's commands
// need of the core.
class CartService {
 public:
  explicit CartService(PalvoCore& core) : core_(core) {}

  // Puts the carts away before the user changes (under the cart lock).
  void park_queue_for_switch();
  // Gives the held order whose draft the cart context holds back to the other tills.
  void release_draft_in(std::optional<std::string_view> table);
  // What the floor commands need of the core: the branch, the device, the
  // corrected clock and the signed-in user.
  held::Services floor_services();
  // Serialises multi-step changes of the carts (a user switch, the queue's repair).
  std::mutex& mutex() { return mutex_; }

 private:
  PalvoCore& core_;
  std::mutex mutex_;
};

// Till history and the parity of till reports, run after each pull.
class TillParity {
 public:
  explicit TillParity(PalvoCore& core) : core_(core) {}

  // Brings the branch's till records from the service into the ledger.
  Status backfill_till_history(const std::string& branch_id);
  // The throttled comparison of the tills' local reports with the service's
  // (at most once in ten minutes, only online); never fails.
  void money_parity_check();
  // The service's report of a till, read as its record.
  Result<records::models::TillReportResponse> fetch_till_report(std::string_view till_id);
  // Each line as a warning in the diagnostics, and one background report.
  void report_divergence(std::string_view label, std::vector<std::string> lines);
  // The label of a payment method in the current language.
  std::string payment_method_label(std::string_view method);
  // Whether the signed-in session is online; false with nobody signed in.
  bool online() const;

 private:
  PalvoCore& core_;
};

// Attendance and staff requests, sent as the signed-in person.
class AttendanceLink {
 public:
  explicit AttendanceLink(PalvoCore& core) : core_(core) {}

  // The signed-in user's id; Unauthenticated("sign in again") without one.
  Result<std::string> kelmo_me() const;
  // The attendance time zone of the signed-in person. Takes the store's lock:
  // never call it while holding that lock.
  const date::time_zone* kelmo_tz();
  // Sends a queued attendance request (POST, with the offline stamp when it
  // waited): the answer's JSON (null when empty or not JSON), or the failure
  // with the refusal worded for the person.
  Result<json::Value> kelmo_send(const store::OutboxItem& item);
  // A staff request as the signed-in person; on success notes the network,
  // stores the attendance clock anchor and gives the answer's JSON; a refusal
  // with a code comes back as Server with its sentence as the detail.
  Result<json::Value> kelmo_srv(std::string_view method, std::string_view path,
                                const std::optional<json::Value>& body);
  // The raw answer of a staff request, or its failure read into one sentence.
  // The staff token is kept whatever the outcome.
  Result<std::string> staff_send(std::string_view method, std::string_view path,
                                 const std::optional<json::Value>& body);
  // What the queue does with a refused queued attendance request.
  queue::SendOutcome kelmo_refusal(const store::OutboxItem& item, CoreError error) const;

 private:
  PalvoCore& core_;
};

// The signed permission snapshot stored for this device.
class PermissionSnapshots {
 public:
  explicit PermissionSnapshots(PalvoCore& core) : core_(core) {}

  // The verdict of the stored snapshot for this device, `branch_id`, the
  // session's organisation and the corrected clock.
  SnapshotVerdict verify_stored_snapshot(std::string_view branch_id);
  // The stored snapshot's body when it verifies as above; none otherwise.
  std::optional<authz::snapshot::SnapshotBody> verified_snapshot(std::string_view branch_id);
  // The grants of `user_id` out of the stored snapshot when it verifies.
  std::optional<session::AuthzGrants> verified_grants(std::string_view branch_id, std::string_view user_id);

 private:
  PalvoCore& core_;
};

}  // namespace palvo
