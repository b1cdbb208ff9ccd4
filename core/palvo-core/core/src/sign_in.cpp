// Signing in: the login call, the permission list and the capability grants.
#include "palvo/core/operation_call.h"
#include "palvo/core/session_keeper.h"
#include "palvo/core/timefmt.h"
#include "palvo/http/api_client.h"
#include "palvo/http/api_raw.h"
#include "palvo/http/net.h"
#include "palvo/json.h"
#include "palvo/records/models/auth_records.h"
#include "palvo/records/models/login_response.h"
#include "palvo/store/store.h"
#include "palvo/text.h"

namespace palvo {
namespace {

using json::Value;
using session::SessionSnapshot;
using session::SessionState;

std::string trim(std::string_view s) { return std::string(text::trim_ascii(s)); }

// A UUID in any of its usual text forms (hyphenated, 32 digits, braced,
// "urn:uuid:") in hyphenated lower-case form; none when it is not one.
std::optional<std::string> normalise_uuid(std::string_view s) {
  if (s.starts_with("urn:uuid:")) s.remove_prefix(9);
  if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
  return text::canonical_uuid(s);
}

// Reads the login answer into a snapshot and a token; the reader's message otherwise.
std::variant<std::pair<SessionSnapshot, std::string>, std::string> read_login(std::string_view body) {
  auto login = records::read_text<records::models::LoginResponse>(body);
  if (!login.ok()) return login.error().to_string();
  records::models::LoginResponse& v = login.value();
  SessionSnapshot s;
  s.currency_code = std::move(v.currency_code);
  s.service_charge_rate = v.tax_policy.service_charge_rate;
  s.service_charge_taxable = v.tax_policy.service_charge_taxable;
  s.tax_inclusive = v.tax_policy.tax_inclusive;
  s.tax_rate = v.tax_policy.tax_rate;
  s.require_table_for_orders = v.require_table_for_orders.value_or(false);
  s.user_id = v.user.id.to_string();
  s.display_name = std::move(v.user.name);
  s.role = std::string(records::text_of(v.user.role));
  if (const records::Uuid* org = v.user.org_id.get()) s.org_id = org->to_string();
  s.online = true;
  return std::make_pair(std::move(s), std::move(v.token));
}

CoreError decode_error(const std::string& message) { return CoreError::internal("decode: " + message); }

// The signed-in user's permission entries in the order sent; none on any failure.
std::optional<std::vector<session::PermissionEntry>> permission_entries(http::ApiClient& api) {
  auto answer = operation_call<records::models::AuthPermissionsResponse>(api, records::auth_api::get_my_permissions());
  if (!answer.ok()) return std::nullopt;
  std::vector<session::PermissionEntry> entries;
  entries.reserve(answer->permissions.size());
  for (auto& item : answer->permissions)
    entries.push_back({std::move(item.resource), std::move(item.action), item.granted});
  return entries;
}

}  // namespace

Result<SessionSnapshot> SessionKeeper::sign_in(std::string_view email, std::string_view password,
                                               std::optional<std::string_view> org_id) {
  std::string mail = trim(email);
  if (mail.empty()) return CoreError::validation("email", "is required");
  std::string pass = trim(password);
  if (pass.empty()) return CoreError::validation("password", "is required");
  std::optional<std::string> org;
  if (org_id && !org_id->empty()) {
    org = normalise_uuid(*org_id);
    if (!org) return CoreError::validation("org_id", "not a valid uuid");
  }
  Value body = Value::object();
  body.add("email", mail);
  if (org) body.add("org_id", *org);
  body.add("password", pass);

  // One sign-in at a time, so a token and a session never belong to two users.
  MutexLock order(sign_in_mutex_);
  http::api_raw::RawCall call{"POST", "/auth/login", {}, {}, http::api_raw::JsonBody{json::write(body)}};
  // No bearer token of an earlier session goes along with the credentials.
  auto sent = http::api_raw::api_send(*api_, call, std::nullopt, std::nullopt);
  if (auto* err = std::get_if<CoreError>(&sent)) return *err;
  if (auto* refused = std::get_if<http::api_raw::Refused>(&sent)) {
    return http::net::status_to_error(refused->status, refused->body_text);
  }
  auto& answered = std::get<http::api_raw::Answered>(sent);
  auto login = read_login(answered.body);
  if (auto* message = std::get_if<std::string>(&login)) return decode_error(*message);
  auto [snapshot, token] = std::move(std::get<0>(login));

  api_->set_bearer(token);
  session_refused_.store(false);
  token_borrowed_.store(false);

  SessionState state;
  // Any failure, an answer that does not read included, leaves the list unloaded.
  if (auto entries = permission_entries(*api_)) {
    snapshot.permissions_loaded = true;
    state.permissions = std::move(*entries);
  }
  state.authz = fetch_authz(std::nullopt);
  state.snapshot = snapshot;
  state.token = token;
  persist_and_set(std::move(state));
  // The previous user's organisation and branch do not carry over.
  context_.clear_active_scope();
  return snapshot;
}

bool SessionKeeper::refresh_permissions_if_needed() {
  auto needed = [&]() REQUIRES_SHARED(session_mutex_) {
    return session_ && session_->token && !session_->snapshot.permissions_loaded;
  };
  std::optional<std::string> branch;
  {
    ReaderLock lock(session_mutex_);
    if (!needed()) return false;
    branch = session_->snapshot.branch_id;
  }
  auto entries = permission_entries(*api_);
  if (!entries) return false;
  auto grants = fetch_authz(branch ? std::optional<std::string_view>(*branch) : std::nullopt);
  std::optional<SessionState> copy;
  {
    // A sign-out or another load meanwhile wins.
    WriterLock lock(session_mutex_);
    if (!needed()) return false;
    session_->permissions = std::move(*entries);
    if (grants) session_->authz = std::move(grants);
    session_->snapshot.permissions_loaded = true;
    copy = *session_;
  }
  write_session_blob(*copy);
  return true;
}

std::optional<session::AuthzGrants> SessionKeeper::fetch_authz(std::optional<std::string_view> branch_id) {
  // Read whole by its record: an answer missing any of its required members
  // (its user, epoch or role kinds as much as its grants), holding a limit
  // that is not a whole number, or not given as JSON leaves the session
  // without grants.
  auto answer = operation_call<records::models::MyAuthz>(*api_, records::authz_api::get_my_authz(branch_id));
  if (!answer.ok()) return std::nullopt;
  session::AuthzGrants grants;
  grants.capabilities = std::move(answer->capabilities);
  grants.ask_manager = std::move(answer->ask_manager);
  grants.owner = answer->owner;
  grants.limits = records::models::to_limits(answer->limits);
  return grants;
}

}  // namespace palvo
