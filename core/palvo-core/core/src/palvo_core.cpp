#include "palvo/core/palvo_core.h"

#include "palvo/cart/held.h"
#include "palvo/cart/staff_drink.h"
#include "palvo/cart/switch.h"
#include "palvo/core/device_config.h"
#include "palvo/core/reconfigure.h"
#include "palvo/core/timefmt.h"
#include "palvo/http/api_client.h"
#include "palvo/i18n/i18n.h"
#include "palvo/http/api_raw.h"
#include "palvo/http/net.h"
#include "palvo/http/obs.h"
#include "palvo/json.h"
#include "palvo/ledger/till.h"
#include "palvo/store/store.h"
#include "palvo/text.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace palvo {
namespace {

using json::Value;
using session::SessionSnapshot;
using session::SessionState;

constexpr std::string_view kSessionBlob = "session:blob";
constexpr std::string_view kStaffDevice = "staff:device";
constexpr std::string_view kStaffExpiry = "staff:token_expires_at";
constexpr std::string_view kTillUser = "till:active_user";
constexpr std::string_view kActiveScope = "dashboard:active_scope";

// An optional sign, then digits only; anything else (or overflow) is 0.
int64_t parse_skew(const std::optional<std::string>& text) {
  if (!text || text->empty()) return 0;
  std::string_view s = *text;
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
  }
  std::string digits = negative ? "-" + std::string(s) : std::string(s);
  int64_t value = 0;
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || p != digits.data() + digits.size()) return 0;
  return value;
}

std::optional<ActiveScopeView> parse_scope(const std::string& text) {
  auto parsed = json::parse(text);
  if (!parsed) return std::nullopt;
  const Value& v = parsed.value();
  ActiveScopeView scope;
  auto read = [](const Value* m, std::optional<std::string>& out) {
    if (!m || m->is_null()) return true;
    if (!m->is_string()) return false;
    out = m->text();
    return true;
  };
  if (v.is_object()) {
    if (!read(v.find("org_id"), scope.org_id) || !read(v.find("branch_id"), scope.branch_id)) return std::nullopt;
    return scope;
  }
  if (v.is_array() && v.items().size() <= 2) {
    const auto& items = v.items();
    if (!read(items.size() > 0 ? &items[0] : nullptr, scope.org_id) ||
        !read(items.size() > 1 ? &items[1] : nullptr, scope.branch_id)) {
      return std::nullopt;
    }
    return scope;
  }
  return std::nullopt;
}

std::string scope_json(const std::optional<std::string>& org, const std::optional<std::string>& branch) {
  Value v = Value::object();
  v.add("org_id", org ? Value(*org) : Value()).add("branch_id", branch ? Value(*branch) : Value());
  return json::write(v);
}

std::span<const uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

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
    : config_(std::move(config)), options_(std::move(options)), store_(std::move(store)), secrets_(secrets) {}

PalvoCore::~PalvoCore() = default;

Result<std::shared_ptr<PalvoCore>> PalvoCore::create(PalvoConfig config, CoreOptions options) {
  // 1. The store. Its failure is the only failure besides the HTTP client's.
  auto opened = store::Store::open(config.db_path);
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
  auto skew = store->kv_get("clock_skew_secs");
  core->clock_skew_->store(parse_skew(skew.ok() ? skew.value() : std::nullopt));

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
  auto api = http::ApiClient::with_device(config.base_url, core->clock_skew_, device_id, config.client_version);
  if (!api.ok()) return api.error();
  core->api_ = std::move(api.value());

  // 11. Locale.
  core->locale_ = config.locale;

  // 12. The active scope of the last run.
  if (auto stored = store->kv_get(kActiveScope); stored.ok() && stored.value()) {
    core->active_scope_ = parse_scope(*stored.value());
  }

  // 14. The integrity check of the database file; it stops with the store.
  std::weak_ptr<PalvoCore> weak = core;
  store->start_integrity_check(
      [weak](const std::string& message) {
        if (auto c = weak.lock()) c->push_diag("error", message);
      },
      options.integrity_delay);
  return core;
}

// ---- Small accessors --------------------------------------------------------

std::string PalvoCore::lan_device_id() {
  auto stored = store_->kv_get("lan_device_id");
  if (stored.ok() && stored.value() && !stored.value()->empty()) return *stored.value();
  std::string id = reconfigure::new_device_id();
  (void)store_->kv_put("lan_device_id", id);
  return id;
}

void PalvoCore::set_online(bool online) {
  {
    std::unique_lock lock(session_mutex_);
    if (session_) session_->snapshot.online = online;
  }
  if (online) connect_failures_.store(0);
}

void PalvoCore::note_connectivity(bool reached) {
  if (reached) return set_online(true);
  if (connect_failures_.fetch_add(1) == 0) return;
  std::unique_lock lock(session_mutex_);
  if (session_) session_->snapshot.online = false;
}

std::string PalvoCore::work_kind() const {
  std::shared_lock lock(session_mutex_);
  return session_ ? session_->work_kind() : std::string();
}

bool PalvoCore::first_attempt(std::string_view branch_id) {
  std::lock_guard lock(fill_mutex_);
  return fill_attempted_.emplace(branch_id).second;
}

// ---- Stored session ---------------------------------------------------------

void PalvoCore::write_session_blob(const SessionState& state) {
  std::string sealed = secrets_.seal(state.to_blob());
  (void)store_->blob_put(kSessionBlob, bytes_of(sealed));
}

std::optional<std::string> PalvoCore::read_sealed_blob(std::string_view key) {
  auto stored = store_->blob_get(key);
  if (!stored.ok() || !stored.value()) return std::nullopt;
  std::string bytes(stored.value()->begin(), stored.value()->end());
  if (SecretStore::looks_sealed(bytes)) return secrets_.open_sealed(bytes);
  // Written in the clear by an older build: still readable, sealed when next written.
  return bytes;
}

void PalvoCore::write_till_user(const std::string& user_id) {
  // A till recorded under the earlier single-till key moves into the ledger
  // first; the active user is written only once that move succeeded.
  if (!till::migrate_legacy_current(*store_)) return;
  if (user_id.empty()) {
    (void)store_->kv_delete(kTillUser);
  } else {
    (void)store_->kv_put(kTillUser, user_id);
  }
}

void PalvoCore::persist_and_set(SessionState state) {
  write_session_blob(state);
  write_till_user(state.snapshot.user_id);
  std::unique_lock lock(session_mutex_);
  session_ = std::move(state);
}

std::optional<SessionSnapshot> PalvoCore::restore_session_cached() {
  auto bytes = read_sealed_blob(kSessionBlob);
  if (!bytes) return std::nullopt;
  return restore_session(*bytes);
}

std::optional<SessionSnapshot> PalvoCore::restore_session(std::string_view stored) {
  auto state = SessionState::from_blob(stored);
  if (!state.ok()) return std::nullopt;  // the stored bytes stay as they are
  write_session_blob(state.value());
  state->snapshot.online = false;
  api_->set_bearer(state->token);
  if (auto credential = read_sealed_blob(kStaffDevice); credential && json::is_valid_utf8(*credential)) {
    (void)api_->set_staff_device(*credential);
    std::lock_guard lock(staff_device_mutex_);
    staff_device_ = *credential;
  }
  if (api_->is_staff()) {
    auto expiry = store_->kv_get(kStaffExpiry);
    api_->set_staff_expiry(expiry.ok() ? expiry.value() : std::nullopt);
  }
  SessionSnapshot answer = state->snapshot;
  write_till_user(answer.user_id);
  std::unique_lock lock(session_mutex_);
  session_ = std::move(state.value());
  return answer;
}

void PalvoCore::release_draft_in(std::optional<std::string_view> table) {
  held::release_draft_in(*store_, table, lan_device_id(), timefmt::ms_to_rfc3339_utc(corrected_now_ms()));
}

void PalvoCore::park_queue_for_switch() {
  cart::Author me;
  if (auto s = current_session()) me = cart::Author{s->user_id, s->display_name};
  held::Services svc;
  svc.session_branch_id = [this] { return session_branch_id(); };
  svc.device_id = [this] { return lan_device_id(); };
  svc.corrected_now_text = [this] { return timefmt::ms_to_rfc3339_utc(corrected_now_ms()); };
  if (!me.user_id.empty()) svc.user_id = me.user_id;
  svc.clock_offset_ms = clock_skew() * 1000;
  svc.cart_author = [this, me](cart::Table t) { return cart::cart_author(*store_, t, me); };
  svc.note_staff_drops = [this](const std::vector<std::pair<std::string, cart::StaffMarkDrop>>& dropped) {
    staff_drink::Services s;
    s.tr = [this](std::string_view key) { return tr(key); };
    std::vector<staff_drink::Drop> drops;
    for (const auto& [name, why] : dropped) drops.push_back({name, why});
    return staff_drink::note_staff_drops(*store_, s, drops);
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
    auto r = held::hold_cart_on_table_locked(*store_, svc, std::nullopt, name,
                                             started_at ? std::optional<std::string_view>(*started_at) : std::nullopt,
                                             std::nullopt);
    if (!r) return r.error();
    return ok_status();
  };
  cart::park_queue_for_switch(*store_, cart_mutex_, me, floor);
}

Status PalvoCore::logout(bool wipe_queue) {
  std::lock_guard order(sign_in_mutex_);
  // The leaving user's carts are put away while the session is still installed.
  park_queue_for_switch();
  api_->set_bearer(std::nullopt);
  token_borrowed_.store(false);
  {
    std::unique_lock lock(session_mutex_);
    session_.reset();
  }
  (void)store_->blob_delete(kSessionBlob);
  (void)store_->blob_delete(kStaffDevice);
  (void)store_->kv_put(kStaffExpiry, "");
  (void)api_->set_staff_device(std::nullopt);
  {
    std::lock_guard lock(staff_device_mutex_);
    staff_device_.reset();
  }
  api_->set_staff_expiry(std::nullopt);
  // The next user must not inherit this user's organisation and branch.
  (void)store_->kv_delete(kActiveScope);
  {
    std::unique_lock lock(scope_mutex_);
    active_scope_.reset();
  }
  cart::FloorHooks floor;
  floor.release_draft_in = [this](cart::Table t) {
    release_draft_in(t);
    return ok_status();
  };
  cart::reset_after_sign_out(*store_, floor);
  if (till::migrate_legacy_current(*store_)) (void)store_->kv_delete(kTillUser);
  if (wipe_queue) return store_->wipe_outbox();
  return ok_status();
}

bool PalvoCore::is_authenticated() const {
  std::shared_lock lock(session_mutex_);
  return session_.has_value();
}

std::optional<SessionSnapshot> PalvoCore::current_session() const {
  std::shared_lock lock(session_mutex_);
  if (!session_) return std::nullopt;
  return session_->snapshot;
}

bool PalvoCore::has_permission(std::string_view resource, std::string_view action) const {
  std::shared_lock lock(session_mutex_);
  return session_ && session_->has_permission(resource, action);
}

void PalvoCore::keep_staff_token() {
  auto bearer = api_->bearer();
  if (!bearer) return;
  std::string blob;
  {
    std::unique_lock lock(session_mutex_);
    if (!session_ || session_->token == bearer) return;
    session_->token = bearer;
    blob = session_->to_blob();
  }
  (void)store_->blob_put(kSessionBlob, bytes_of(secrets_.seal(blob)));
  if (auto expiry = api_->staff_expiry()) (void)store_->kv_put(kStaffExpiry, timefmt::ms_to_rfc3339_utc(*expiry));
}

void PalvoCore::invalidate_borrowed_token() {
  token_borrowed_.store(false);
  api_->set_bearer(std::nullopt);
  session_refused_.store(true);
  std::optional<SessionState> copy;
  {
    std::unique_lock lock(session_mutex_);
    if (!session_) return;
    session_->token.reset();
    copy = *session_;
  }
  write_session_blob(*copy);
}

void PalvoCore::note_api_refusal(bool unauthenticated, bool had_bearer, std::string_view path) {
  if (!had_bearer || !unauthenticated || path.find("/public/") != std::string_view::npos) return;
  if (token_borrowed_.load()) {
    invalidate_borrowed_token();
  } else {
    session_refused_.store(true);
  }
  push_diag("warn", "dashboard call refused the session: " + std::string(path));
}

void PalvoCore::adopt_tax_policy(double tax_rate, bool tax_inclusive, double service_charge_rate,
                                 bool service_charge_taxable, bool require_table_for_orders) {
  std::optional<SessionState> copy;
  {
    std::unique_lock lock(session_mutex_);
    if (!session_) return;
    auto& s = session_->snapshot;
    // NaN never equals anything, so a NaN rate always counts as a change.
    if (s.tax_rate == tax_rate && s.tax_inclusive == tax_inclusive && s.service_charge_rate == service_charge_rate &&
        s.service_charge_taxable == service_charge_taxable && s.require_table_for_orders == require_table_for_orders) {
      return;
    }
    s.tax_rate = tax_rate;
    s.tax_inclusive = tax_inclusive;
    s.service_charge_rate = service_charge_rate;
    s.service_charge_taxable = service_charge_taxable;
    s.require_table_for_orders = require_table_for_orders;
    copy = *session_;
  }
  write_session_blob(*copy);
  const auto& s = copy->snapshot;
  Value org = Value::object();
  org.add("currency_code", s.currency_code)
      .add("org_id", s.org_id ? Value(*s.org_id) : Value())
      .add("require_table_for_orders", s.require_table_for_orders)
      .add("service_charge_rate", s.service_charge_rate)
      .add("service_charge_taxable", s.service_charge_taxable)
      .add("tax_inclusive", s.tax_inclusive)
      .add("tax_rate", s.tax_rate);
  (void)store_->kv_put("org_config", json::write(org));
}

// ---- Scope, locale, time ----------------------------------------------------

std::optional<ActiveScopeView> PalvoCore::active_scope() const {
  std::shared_lock lock(scope_mutex_);
  return active_scope_;
}

void PalvoCore::set_active_scope(std::optional<std::string> org_id, std::optional<std::string> branch_id) {
  (void)store_->kv_put(kActiveScope, scope_json(org_id, branch_id));
  std::unique_lock lock(scope_mutex_);
  active_scope_ = ActiveScopeView{std::move(org_id), std::move(branch_id)};
}

Result<OrgAndBranch> PalvoCore::effective_scope() const {
  std::optional<std::string> session_org, session_branch;
  {
    std::shared_lock lock(session_mutex_);
    if (!session_) return CoreError::unauthenticated("not signed in");
    session_org = session_->snapshot.org_id;
    session_branch = session_->snapshot.branch_id;
  }
  auto scope = active_scope();
  std::optional<std::string> org = scope && scope->org_id ? scope->org_id : session_org;
  if (!org) return CoreError::validation("org_id", "no organization selected");
  std::optional<std::string> branch = scope && scope->branch_id ? scope->branch_id : session_branch;
  return OrgAndBranch{*org, branch};
}

Result<OrgAndBranch> PalvoCore::org_branch() const {
  std::shared_lock lock(session_mutex_);
  if (!session_) return CoreError::unauthenticated("not signed in");
  if (!session_->snapshot.org_id) return CoreError::validation("org_id", "session has no org");
  return OrgAndBranch{*session_->snapshot.org_id, session_->snapshot.branch_id};
}

Result<std::string> PalvoCore::session_branch_id() const {
  std::shared_lock lock(session_mutex_);
  if (!session_) return CoreError::unauthenticated("not signed in");
  if (!session_->snapshot.branch_id) return CoreError::validation("branch_id", "session has no branch");
  return *session_->snapshot.branch_id;
}

void PalvoCore::set_locale(std::string locale) {
  std::unique_lock lock(locale_mutex_);
  locale_ = std::move(locale);
}

std::string PalvoCore::locale() const {
  std::shared_lock lock(locale_mutex_);
  return locale_;
}

bool PalvoCore::is_rtl() const { return i18n::is_rtl(locale()); }

std::string PalvoCore::tr(std::string_view key) const { return i18n::tr(locale(), key); }

std::chrono::system_clock::time_point PalvoCore::corrected_now() const {
  return std::chrono::system_clock::now() + std::chrono::milliseconds(clock_skew_->load() * 1000);
}

int64_t PalvoCore::corrected_now_ms() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(corrected_now().time_since_epoch()).count();
}

bool PalvoCore::crosses_branch_day(std::optional<std::chrono::system_clock::time_point> a,
                                   std::optional<std::chrono::system_clock::time_point> b) const {
  bool first_fallback = false;
  const auto* zone = timefmt::branch_tz(*store_, &first_fallback);
  if (first_fallback) {
    http::obs::capture_bg("timefmt.fallback_tz", 2, "no cached branch timezone; using Africa/Cairo");
    push_diag("warn", "no cached branch timezone; using Africa/Cairo");
  }
  if (!a || !b) return false;
  auto day_of = [zone](std::chrono::system_clock::time_point t) {
    return timefmt::strftime_in(t, zone, "%Y-%m-%d", "en");
  };
  return day_of(*a) != day_of(*b);
}

}  // namespace palvo
