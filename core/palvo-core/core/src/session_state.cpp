#include "palvo/core/session_state.h"

#include "palvo/domain/capabilities.h"
#include "palvo/json.h"

#include <array>
#include <cmath>

namespace palvo::session {
namespace {

using json::Value;

struct DefaultGrant {
  std::string_view resource;
  std::string_view action;
};
constexpr std::array<DefaultGrant, 10> kDefaultPermissions = {{
    {"orders", "read"},
    {"orders", "create"},
    {"payments", "create"},
    {"menu_items", "read"},
    {"categories", "read"},
    {"open_tickets", "read"},
    {"open_tickets", "create"},
    {"open_tickets", "update"},
    {"kitchen_orders", "read"},
    {"kitchen_orders", "update"},
}};

Value opt_text(const std::optional<std::string>& v) { return v ? Value(*v) : Value(); }

Value limits_json(const Limits& l) {
  Value v = Value::object();
  if (l.max_amount) v.add("max_amount", *l.max_amount);
  if (l.max_percent) v.add("max_percent", *l.max_percent);
  if (l.max_value) v.add("max_value", *l.max_value);
  if (l.max_age_minutes) v.add("max_age_minutes", *l.max_age_minutes);
  if (l.own) v.add("own", true);
  return v;
}

// Strict member reading for the stored form: a fault names the member.
struct Fields {
  const Value& v;
  std::string error;

  const Value* get(std::string_view key, bool required) {
    const Value* m = v.find(key);
    if (!m && required && error.empty()) error = "missing field `" + std::string(key) + "`";
    return m;
  }
  void wrong(std::string_view key, std::string_view expected) {
    if (error.empty()) error = "invalid type for `" + std::string(key) + "`: expected " + std::string(expected);
  }
  void text(std::string_view key, std::string& out) {
    if (const Value* m = get(key, true)) {
      if (m->is_string()) out = m->text();
      else wrong(key, "a string");
    }
  }
  void opt_text(std::string_view key, std::optional<std::string>& out) {
    const Value* m = get(key, false);
    if (!m || m->is_null()) return;
    if (m->is_string()) out = m->text();
    else wrong(key, "a string");
  }
  void flag(std::string_view key, bool& out, bool required = true) {
    const Value* m = get(key, required);
    if (!m) return;
    if (m->is_bool()) out = m->as_bool();
    else wrong(key, "a boolean");
  }
  void number(std::string_view key, double& out) {
    if (const Value* m = get(key, true)) {
      if (m->is_number()) out = *m->as_double();
      else wrong(key, "f64");
    }
  }
  void opt_int(std::string_view key, std::optional<int64_t>& out) {
    const Value* m = get(key, false);
    if (!m || m->is_null()) return;
    if (auto n = m->as_i64()) out = *n;
    else wrong(key, "i64");
  }
  void texts(std::string_view key, std::vector<std::string>& out, bool required) {
    const Value* m = get(key, required);
    if (!m) return;
    if (!m->is_array()) return wrong(key, "a sequence");
    for (const auto& item : m->items()) {
      if (!item.is_string()) return wrong(key, "a sequence of strings");
      out.push_back(item.text());
    }
  }
};

std::optional<std::string> read_limits(const Value& v, Limits& out) {
  if (!v.is_object()) return "invalid type: expected struct Limits";
  Fields f{v, {}};
  f.opt_int("max_amount", out.max_amount);
  f.opt_int("max_percent", out.max_percent);
  f.opt_int("max_value", out.max_value);
  f.opt_int("max_age_minutes", out.max_age_minutes);
  if (const Value* own = v.find("own"); own && !own->is_null()) f.flag("own", out.own);
  if (!f.error.empty()) return f.error;
  return std::nullopt;
}

}  // namespace

std::optional<int> role_kind(std::string_view role) {
  auto kind = authz::parse_role_kind(role);
  if (!kind) return std::nullopt;
  return static_cast<int>(*kind);
}

std::optional<CapabilityFacts> capability_facts(std::string_view key) {
  auto cap = authz::Cap::from_key(key);
  if (!cap) return std::nullopt;
  const auto& meta = cap->meta();
  CapabilityFacts facts;
  if (meta.legacy_resource != nullptr && *meta.legacy_resource != '\0') {
    facts.legacy_resource = meta.legacy_resource;
    facts.legacy_action = meta.legacy_action;
  }
  for (uint8_t kind = 0; kind < 5; ++kind) {
    if (cap->default_for(static_cast<authz::RoleKind>(kind))) facts.default_roles |= uint8_t(1u << kind);
  }
  return facts;
}

bool SessionState::has_permission(std::string_view resource, std::string_view action) const {
  if (snapshot.permissions_loaded) {
    for (const auto& p : permissions) {
      if (p.granted && p.resource == resource && p.action == action) return true;
    }
    return false;
  }
  for (const auto& d : kDefaultPermissions) {
    if (d.resource == resource && d.action == action) return true;
  }
  return false;
}

bool SessionState::can(std::string_view key) const {
  auto facts = capability_facts(key);
  if (!facts) return false;
  if (authz) {
    for (const auto& c : authz->capabilities) {
      if (c == key) return true;
    }
    return false;
  }
  if (facts->legacy_resource && facts->legacy_action) {
    return has_permission(*facts->legacy_resource, *facts->legacy_action);
  }
  if (snapshot.permissions_loaded) {
    auto kind = role_kind(snapshot.role);
    if (!kind) return false;
    return (facts->default_roles & (1u << *kind)) != 0;
  }
  return false;
}

std::string SessionState::work_kind() const {
  if (authz || snapshot.permissions_loaded) {
    if (can("payments.take")) return "teller";
    if (can("till.open")) return "teller";
    if (!can("kitchen.display.read")) return "waiter";
    if (can("orders.create")) return "waiter";
    if (can("tickets.open")) return "waiter";
    return "kitchen";
  }
  if (snapshot.role == "waiter") return "waiter";
  if (snapshot.role == "kitchen") return "kitchen";
  return "teller";
}

std::string SessionState::to_blob() const {
  const auto& s = snapshot;
  Value snap = Value::object();
  snap.add("user_id", s.user_id)
      .add("display_name", s.display_name)
      .add("role", s.role)
      .add("org_id", opt_text(s.org_id))
      .add("branch_id", opt_text(s.branch_id))
      .add("currency_code", s.currency_code)
      .add("tax_rate", s.tax_rate)
      .add("tax_inclusive", s.tax_inclusive)
      .add("service_charge_rate", s.service_charge_rate)
      .add("service_charge_taxable", s.service_charge_taxable)
      .add("require_table_for_orders", s.require_table_for_orders)
      .add("online", s.online)
      .add("permissions_loaded", s.permissions_loaded);
  Value perms = Value::array();
  for (const auto& p : permissions) {
    perms.push(Value::object().add("resource", p.resource).add("action", p.action).add("granted", p.granted));
  }
  Value grants;
  if (authz) {
    Value caps = Value::array();
    for (const auto& c : authz->capabilities) caps.push(c);
    Value ask = Value::array();
    for (const auto& c : authz->ask_manager) ask.push(c);
    Value limits = Value::object();
    for (const auto& [key, l] : authz->limits) limits.add(key, limits_json(l));
    grants = Value::object();
    grants.add("capabilities", std::move(caps))
        .add("ask_manager", std::move(ask))
        .add("limits", std::move(limits))
        .add("owner", authz->owner);
  }
  Value root = Value::object();
  root.add("snapshot", std::move(snap))
      .add("permissions", std::move(perms))
      .add("token", opt_text(token))
      .add("authz", std::move(grants));
  return json::write(root);
}

Result<SessionState> SessionState::from_blob(std::string_view bytes) {
  auto parsed = json::parse(bytes);
  if (!parsed) return CoreError::json(parsed.error().to_string());
  const Value& root = parsed.value();
  if (!root.is_object()) return CoreError::json("invalid type: expected struct SessionState");
  SessionState state;
  Fields top{root, {}};
  const Value* snap = top.get("snapshot", true);
  const Value* perms = top.get("permissions", true);
  if (!top.error.empty()) return CoreError::json(top.error);
  if (!snap->is_object()) return CoreError::json("invalid type for `snapshot`: expected struct SessionSnapshot");
  Fields s{*snap, {}};
  auto& out = state.snapshot;
  s.text("user_id", out.user_id);
  s.text("display_name", out.display_name);
  s.text("role", out.role);
  s.opt_text("org_id", out.org_id);
  s.opt_text("branch_id", out.branch_id);
  s.text("currency_code", out.currency_code);
  s.number("tax_rate", out.tax_rate);
  s.flag("tax_inclusive", out.tax_inclusive);
  s.number("service_charge_rate", out.service_charge_rate);
  s.flag("service_charge_taxable", out.service_charge_taxable);
  s.flag("require_table_for_orders", out.require_table_for_orders);
  s.flag("online", out.online);
  s.flag("permissions_loaded", out.permissions_loaded);
  if (!s.error.empty()) return CoreError::json(s.error);

  if (!perms->is_array()) return CoreError::json("invalid type for `permissions`: expected a sequence");
  for (const auto& item : perms->items()) {
    if (!item.is_object()) return CoreError::json("invalid type: expected struct PermissionEntry");
    Fields p{item, {}};
    PermissionEntry entry;
    p.text("resource", entry.resource);
    p.text("action", entry.action);
    p.flag("granted", entry.granted);
    if (!p.error.empty()) return CoreError::json(p.error);
    state.permissions.push_back(std::move(entry));
  }

  top.opt_text("token", state.token);
  if (!top.error.empty()) return CoreError::json(top.error);

  if (const Value* authz = root.find("authz"); authz && !authz->is_null()) {
    if (!authz->is_object()) return CoreError::json("invalid type for `authz`: expected struct AuthzGrants");
    Fields a{*authz, {}};
    AuthzGrants grants;
    a.texts("capabilities", grants.capabilities, true);
    a.texts("ask_manager", grants.ask_manager, false);
    a.flag("owner", grants.owner, false);
    if (!a.error.empty()) return CoreError::json(a.error);
    if (const Value* limits = authz->find("limits")) {
      if (!limits->is_object()) return CoreError::json("invalid type for `limits`: expected a map");
      for (const auto& [key, value] : limits->members()) {
        Limits l;
        if (auto err = read_limits(value, l)) return CoreError::json(*err);
        grants.limits[key] = l;
      }
    }
    state.authz = std::move(grants);
  }
  return state;
}

}  // namespace palvo::session
