#include "palvo/core/palvo_core.h"

#include "palvo/cart/held.h"
#include "palvo/cart/staff_drink.h"
#include "palvo/cart/switch.h"
#include "palvo/core/core_sync.h"
#include "palvo/core/dashboard_summary.h"
#include "palvo/core/timefmt.h"
#include "palvo/core/device_config.h"
#include "palvo/core/reconfigure.h"
#include "palvo/http/api_client.h"
#include "palvo/http/obs.h"
#include "palvo/json.h"
#include "palvo/ledger/carry_over.h"
#include "palvo/ledger/till.h"
#include "palvo/store/store.h"
#include "palvo/text.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace palvo {
namespace {

std::string trim(std::string_view s) { return std::string(text::trim_ascii(s)); }

}  // namespace

std::string core_version() { return "0.1.0"; }

CoreOptions CoreOptions::from_environment() {
  CoreOptions options;
  if (const char* keys = std::getenv("PALVO_SNAPSHOT_KEYS")) {
    std::stringstream in(keys);
    for (std::string key; std::getline(in, key, ',');) {
      key = trim(key);
      if (!key.empty()) options.pinned_snapshot_keys.push_back(key);
    }
  }
  return options;
}

PalvoCore::PalvoCore(PalvoConfig config, CoreOptions options, std::shared_ptr<store::Store> store,
                     SecretStore secrets)
    : config_(std::move(config)),
      options_(std::move(options)),
      store_(std::move(store)),
      secrets_(secrets),
      context_(store_, diagnostics_, config_.locale) {}

PalvoCore::~PalvoCore() = default;

Result<std::shared_ptr<PalvoCore>> PalvoCore::create(PalvoConfig config, CoreOptions options) {
  // 1. The store. Its failure is the only failure besides the HTTP client's.
  auto opened = ledger::open_store(config.db_path);
  if (!opened.ok()) return opened.error();
  std::shared_ptr<store::Store> store = std::move(opened.value());

  // The sealing key for secrets kept in the database.
  SecretStore secrets = SecretStore::ephemeral();
  if (!config.db_path.empty()) {
    auto s = SecretStore::open(config.db_path + ".key", options.use_secret_service);
    if (!s.ok()) return s.error();
    secrets = s.value();
  }

  auto core = std::shared_ptr<PalvoCore>(new PalvoCore(config, options, store, secrets));

  // 2. A stale cart context from an earlier run.
  if (auto v = store->kv_get("cart:context"); v.ok() && v.value()) (void)store->kv_delete("cart:context");

  // 3. Error reporting (on only when PALVO_SENTRY_DSN names a usable address).
  (void)http::obs::init(store, config.environment, config.db_path);

  // 4. A file newer than this build runs read-only; say so once.
  if (store->future_schema()) {
    std::string message =
        "local store is newer than this build (schema " + std::to_string(store::SCHEMA_VERSION) + ")";
    http::obs::capture_bg("store.future_schema", 3, message);
    core->push_diag("error", message);
  }
  for (const auto& note : store->open_notes()) core->push_diag(note.level, note.message);

  // 5. The last known clock skew.
  core->context_.load_clock_skew();

  // 6. Dead commands of held orders.
  (void)store->purge_dead_held_ops();

  // 7. The reconfigure wipe, when a marker asks for one.
  if (!config.db_path.empty()) {
    std::ifstream marker(reconfigure::marker_path(config.db_path), std::ios::binary);
    if (marker) {
      std::string text((std::istreambuf_iterator<char>(marker)), std::istreambuf_iterator<char>());
      marker.close();
      if (json::is_valid_utf8(text)) {
        auto kept = device::kept_from_json(text);
        if (!kept) {
          auto current = store->kv_get("device_config");
          std::optional<device::DeviceConfig> loaded;
          if (current.ok() && current.value()) loaded = device::from_json(*current.value());
          kept = device::printer_only(loaded.value_or(device::DeviceConfig{}));
        }
        if (auto r = reconfigure::wipe_persistent(*store, config.db_path, *kept); !r.ok()) {
          core->push_diag("warn", "reconfigure wipe: " + r.error().to_string());
        }
      }
    } else if (auto r = reconfigure::retry_pending_dirs(config.db_path); !r.ok()) {
      core->push_diag("warn", "reconfigure wipe: " + r.error().to_string());
    }
  }

  // 8. The device identifier.
  std::string device_id = core->lan_device_id();

  // 9. The HTTP client.
  auto api = http::ApiClient::with_device(config.base_url, core->context_.clock_skew_cell(), device_id,
                                         config.client_version);
  if (!api.ok()) return api.error();
  core->api_ = std::move(api.value());

  // 10. The session part (nobody signed in yet); the locale came with the context.
  core->session_ = std::make_unique<SessionKeeper>(store, core->api_, core->secrets_, core->context_,
                                                   core->diagnostics_);
  // A key file that gave no key was replaced by a new key: what was sealed
  // under the old one cannot be opened any more, so the stored session goes
  // and the person signs in again.
  if (core->secrets_.replaced_unreadable()) {
    core->session_->forget_sealed();
    core->push_diag("warn", "secret key file gave no key: a new key was made, sign in again");
  }
  // The carts are the core's: a sign-out puts them away before the session goes
  // and resets what is left once it has gone.
  PalvoCore* self = core.get();
  core->session_->set_sign_out_hooks(SessionKeeper::SignOutHooks{
      .park_carts = [self] { self->carts().park_queue_for_switch(); },
      .reset_carts =
          [self] {
            cart::FloorHooks floor;
            floor.release_draft_in = [self](cart::Table t) {
              self->carts().release_draft_in(t);
              return ok_status();
            };
            cart::reset_after_sign_out(*self->store_, floor);
          },
      .end_live_stream =
          [self] {
            self->sync().unsubscribe_realtime();
            self->sync().set_event_listener(nullptr);
          },
  });

  // 11. The services; the sync last, as it calls the others.
  core->carts_ = std::make_unique<CartService>(*core);
  core->tills_ = std::make_unique<TillParity>(*core);
  core->attendance_ = std::make_unique<AttendanceLink>(*core);
  core->snapshots_ = std::make_unique<PermissionSnapshots>(*core);
  core->sync_ = std::make_unique<CoreSync>(*core);

  // 12. The active scope of the last run.
  core->context_.load_active_scope();

  // 13. The start-up repair of what queued commands hang on.
  core->sync_->heal_queue();

  // 14. The integrity check of the database file; it stops with the store. A
  // failed check is an error report as well as a diagnostic.
  std::weak_ptr<PalvoCore> weak = core;
  store->start_integrity_check(
      [weak](const std::string& message) {
        if (auto c = weak.lock()) c->push_diag("error", message);
        http::obs::capture_bg("store.integrity", http::obs::kLevelError, message);
      },
      options.integrity_delay);
  return core;
}

// ---- Small accessors --------------------------------------------------------

void PalvoCore::report_warning(std::string_view category, std::string message) const {
  push_diag("warn", std::string(category) + ": " + message);
  http::obs::capture_bg_warning(category, std::move(message));
}

std::string PalvoCore::lan_device_id() {
  auto stored = store_->kv_get("lan_device_id");
  if (stored.ok() && stored.value() && !stored.value()->empty()) return *stored.value();
  std::string id = reconfigure::new_device_id();
  (void)store_->kv_put("lan_device_id", id);
  return id;
}

bool PalvoCore::first_attempt(std::string_view branch_id) {
  MutexLock lock(fill_mutex_);
  return fill_attempted_.emplace(branch_id).second;
}

// ---- Carts around a change of user -------------------------------------------

void CartService::release_draft_in(std::optional<std::string_view> table) {
  held::release_draft_in(core_.store(), table, core_.lan_device_id(),
                         timefmt::ms_to_rfc3339_utc(core_.context().corrected_now_ms()));
}

held::Services CartService::floor_services() {
  held::Services svc;
  svc.session_branch_id = [this] { return core_.session().branch_id(); };
  svc.device_id = [this] { return core_.lan_device_id(); };
  svc.corrected_now_text = [this] { return timefmt::ms_to_rfc3339_utc(core_.context().corrected_now_ms()); };
  if (auto s = core_.session().current()) svc.user_id = s->user_id;
  // The queue's own stamp: the skew in milliseconds, saturating.
  svc.clock_offset_ms = core_.sync().outbox_meta().clock_offset_ms;
  return svc;
}

void CartService::park_queue_for_switch() {
  cart::Author me;
  if (auto s = core_.session().current()) me = cart::Author{s->user_id, s->display_name};
  held::Services svc = floor_services();
  svc.user_id = me.user_id.empty() ? std::nullopt : std::optional<std::string>(me.user_id);
  svc.cart_author = [this, me](cart::Table t) { return cart::cart_author(core_.store(), t, me); };
  svc.note_staff_drops = [this](const std::vector<std::pair<std::string, cart::StaffMarkDrop>>& dropped) {
    staff_drink::Services s;
    s.tr = [this](std::string_view key) { return core_.context().tr(key); };
    std::vector<staff_drink::Drop> drops;
    for (const auto& [name, why] : dropped) drops.push_back({name, why});
    return staff_drink::note_staff_drops(core_.store(), s, drops);
  };
  cart::FloorHooks floor;
  floor.release_draft_in = [this](cart::Table t) {
    release_draft_in(t);
    return ok_status();
  };
  // The main cart is parked as a held order on no table; when that fails it
  // keeps its lines under its recorded owner, not taken for the next user's.
  floor.hold_main_cart = [this, svc](std::string name, std::optional<std::string> /*draft_id*/,
                                     std::optional<std::string> started_at) -> Status {
    auto r = held::hold_cart_on_table_locked(core_.store(), svc, std::nullopt, name,
                                             started_at ? std::optional<std::string_view>(*started_at) : std::nullopt,
                                             std::nullopt);
    if (!r) return r.error();
    return ok_status();
  };
  cart::park_queue_for_switch(core_.store(), mutex_, me, floor);
}

}  // namespace palvo
