#include "palvo/core/core_sync.h"

#include <chrono>
#include <cstdint>

#include "palvo/core/palvo_core.h"
#include "palvo/http/api_client.h"
#include "palvo/http/api_raw.h"
#include "palvo/http/net.h"
#include "palvo/store/store.h"
#include "palvo/sync/assets.h"

namespace palvo {

CoreSync::CoreSync(PalvoCore& core) : core_(core), drainer_(*this), puller_(*this, ledger_) {}

store::Store& CoreSync::store() { return core_.store(); }
http::ApiClient& CoreSync::api() { return core_.api(); }
std::string CoreSync::lan_device_id() { return core_.lan_device_id(); }
void CoreSync::note_connectivity(bool answered) { core_.note_connectivity(answered); }

std::optional<std::string> CoreSync::session_user() {
  auto s = core_.current_session();
  if (!s) return std::nullopt;
  return s->user_id;
}
std::string CoreSync::locale() { return core_.current_locale(); }
int64_t CoreSync::clock_skew_seconds() { return core_.clock_skew(); }
bool CoreSync::crosses_branch_day(std::chrono::system_clock::time_point a, std::chrono::system_clock::time_point b) {
  return core_.crosses_branch_day(a, b);
}
void CoreSync::push_diag(std::string level, std::string message) { core_.push_diag(std::move(level), std::move(message)); }
bool CoreSync::sync_paused() { return core_.session().refused(); }
void CoreSync::pause_sync() { core_.session().mark_refused(); }
bool CoreSync::token_borrowed() { return core_.session().token_borrowed(); }
void CoreSync::invalidate_borrowed_token() { core_.invalidate_borrowed_token(); }

std::optional<Result<json::Value>> CoreSync::attendance_send(const store::OutboxItem& item) {
  return core_.kelmo_send(item);
}
queue::SendOutcome CoreSync::attendance_refusal(const store::OutboxItem& item, CoreError error) {
  return core_.kelmo_refusal(item, std::move(error));
}

std::optional<std::string> CoreSync::sync_branch() {
  auto s = core_.current_session();
  if (!s || !s->branch_id || s->branch_id->empty()) return std::nullopt;
  return s->branch_id;
}
void CoreSync::warn(std::string category, std::string message) {
  core_.push_diag("warn", category + ": " + message);
}

void CoreSync::after_pull(const std::string& branch_id, uint32_t /*total*/,
                          const std::optional<api::models::AssetBundleRef>& bundle) {
  // Assets live beside the database only; an in-memory store keeps none.
  auto dir = sync::assets::dir_for(core_.config().db_path);
  if (!dir || branch_id.empty()) return;
  // The step never fails the pull; its trouble is noted.
  if (auto s = sync::assets::sync_after_pull(store(), api(), *dir, branch_id, bundle); !s)
    core_.push_diag("warn", "assets: " + s.error().to_string());
  store().emit_changes("catalog");
}

// ---- The core object's queue and feed operations

Status PalvoCore::drain_outbox() { return sync_->drain(); }
Result<uint32_t> PalvoCore::pull(bool full) { return sync_->pull(full); }
void PalvoCore::nudge_sync() { sync_->nudge(); }

bool PalvoCore::refresh_connectivity() {
  // 1. Any answer of the health check, whatever its status, is an answer.
  http::api_raw::RawCall call{"GET", "/health", {}, {}, http::api_raw::NoBody{}};
  auto sent = http::api_raw::api_send(api(), call, std::nullopt, std::nullopt);
  if (std::holds_alternative<CoreError>(sent)) {
    note_connectivity(false);
    if (api().has_bearer() && !session_refused()) (void)drain_outbox();
    auto session = current_session();
    return session && session->online;
  }
  if (auto* answered = std::get_if<http::api_raw::Answered>(&sent)) {
    for (const auto& h : answered->headers) {
      if (h.name != "date") continue;
      const std::string& value = h.value;
      bool visible = true;
      for (unsigned char c : value) visible = visible && (c == '\t' || (c >= 0x20 && c < 0x7F));
      auto server = visible ? http::net::parse_http_date(value) : std::nullopt;
      if (server) {
        const int64_t now =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        int64_t diff = 0;
        if (__builtin_sub_overflow(*server, now, &diff)) diff = *server > now ? INT64_MAX : INT64_MIN;
        const int64_t skew = http::net::clamp_skew(diff);
        clock_skew_cell()->store(skew);
        (void)store().kv_put("clock_skew_secs", std::to_string(skew));
      }
      break;
    }
  }
  set_online(true);

  // 2. A refused session comes back when its token is accepted again.
  if (session_refused() && api().has_bearer()) {
    if (api().is_staff()) {
      if (api().refresh_staff(api().bearer())) {
        keep_staff_token();
        session().clear_refused();
      }
    } else {
      http::api_raw::RawCall perms{"GET", "/auth/permissions", {}, {}, http::api_raw::NoBody{}};
      auto answer = http::api_raw::api_send(api(), perms, std::nullopt, std::nullopt);
      if (std::holds_alternative<http::api_raw::Answered>(answer)) session().clear_refused();
    }
  }

  // 3. Commands held back by the network are due at once; send them.
  (void)store().clear_network_backoff();
  (void)drain_outbox();

  // 4. The change feed. No live stream or fallback poll runs in this build,
  // so the feed is pulled on every refresh; the pull records its outcome.
  (void)pull(false);

  // 5. Permissions that were never loaded.
  session().refresh_permissions_if_needed();
  return true;
}

}  // namespace palvo
