#include "palvo/app/mock/text_limits.h"

#include "palvo/api/authz_api.h"
#include "palvo/api/customers_api.h"
#include "palvo/api/integrations_api.h"
#include "palvo/api/inventory_api.h"
#include "palvo/api/loyalty_api.h"
#include "palvo/api/menu_api.h"
#include "palvo/api/staff_api.h"
#include "palvo/text.h"
#include "palvo/utf8.h"

namespace palvo::app::mock {

const std::vector<TextLimit>& text_limits() {
  static const std::vector<TextLimit> table = [] {
    std::vector<TextLimit> t;
    const auto add = [&t](const char* method, const std::string& route,
                          std::initializer_list<std::pair<const char*, size_t>> members) {
      for (const auto& [member, max] : members) t.push_back({method, route, member, max});
    };
    const std::initializer_list<std::pair<const char*, size_t>> customer = {{"name", 120}, {"notes", 2000}, {"phone", 40}};
    add("POST", api::customers_paths::create_customer, customer);
    add("PATCH", api::customers_paths::update_customer_route, customer);
    add("POST", api::loyalty_paths::loyalty_adjust, {{"note", 500}});
    add("POST", api::staff_paths::create_request_admin, {{"title", 200}, {"reason", 500}});
    add("PATCH", api::staff_paths::decide_request_route, {{"note", 500}});
    const std::initializer_list<std::pair<const char*, size_t>> employee = {
        {"name", 120},       {"phone", 32},       {"employee_code", 64},          {"job_title", 120},
        {"national_id", 64}, {"notes", 2000},     {"emergency_contact_name", 120}, {"emergency_contact_phone", 40}};
    add("POST", api::staff_paths::create_employee, employee);
    add("PUT", api::staff_paths::put_employee_route, employee);
    add("POST", api::integrations_paths::create_credential, {{"name", 120}});
    // An ingredient's name, as the stock and the menu's quick ingredient dialogs hold it.
    add("POST", api::inventory_paths::create_catalog_item_route, {{"name", 120}});
    add("PATCH", api::inventory_paths::update_catalog_item_route, {{"name", 120}});
    // A role's names, as the role dialog holds them.
    add("POST", api::authz_paths::create_role, {{"name_en", 80}, {"name_ar", 80}});
    add("PATCH", api::authz_paths::rename_role_route, {{"name_en", 80}, {"name_ar", 80}});
    return t;
  }();
  return table;
}

std::optional<MockResponse> over_long_text(const std::string& method, const std::string& route, const Json* body) {
  if (body == nullptr || !body->is_object()) return std::nullopt;
  for (const auto& limit : text_limits()) {
    if (limit.method != method || limit.route != route) continue;
    const Json* value = body->find(limit.member);
    if (value == nullptr || !value->is_string()) continue;
    const std::string_view text = palvo::text::trim_ascii(value->text());
    if (utf8::length(text) <= limit.max) continue;
    Json vars = Json::object();
    vars.add("field", limit.member);
    vars.add("max", static_cast<int64_t>(limit.max));
    ErrorExtras extras = ErrorExtras::coded("TEXT_TOO_LONG");
    extras.vars = std::move(vars);
    return MockResponse::error(
        400, "Bad request: `" + limit.member + "` is at most " + std::to_string(limit.max) + " characters", extras);
  }
  return std::nullopt;
}

PlainTextKind plain_text_kind(std::string_view member) {
  if (member == "phone" || member.ends_with("_phone")) return PlainTextKind::Phone;
  if (member == "note" || member == "notes" || member.ends_with("_note") || member.ends_with("_notes") ||
      member == "description" || member.starts_with("description_"))
    return PlainTextKind::Lines;
  if (member == "name" || member.ends_with("_name") || member.starts_with("name_")) return PlainTextKind::OneLine;
  return PlainTextKind::None;
}

namespace {

bool holds_control(const Json& value, PlainTextKind kind) {
  if (value.is_string())
    return palvo::text::holds_stray_control(value.text(), kind == PlainTextKind::Lines, kind == PlainTextKind::Phone);
  if (value.is_object()) {
    for (const auto& [language, text] : value.members())
      if (holds_control(text, kind)) return true;
  }
  if (value.is_array()) {
    for (const Json& text : value.items())
      if (holds_control(text, kind)) return true;
  }
  return false;
}

// The first name, note or phone anywhere in `value` that breaks the rule.
std::optional<std::string> member_with_control(const Json& value) {
  if (value.is_object()) {
    for (const auto& [member, inner] : value.members()) {
      const PlainTextKind kind = plain_text_kind(member);
      if (kind != PlainTextKind::None) {
        if (holds_control(inner, kind)) return member;
      } else if (auto found = member_with_control(inner)) {
        return found;
      }
    }
  } else if (value.is_array()) {
    for (const Json& inner : value.items())
      if (auto found = member_with_control(inner)) return found;
  }
  return std::nullopt;
}

}  // namespace

std::optional<MockResponse> control_characters_in(const std::string& method, const Json* body) {
  if (body == nullptr || method == "GET") return std::nullopt;
  const auto member = member_with_control(*body);
  if (!member) return std::nullopt;
  ErrorExtras extras = ErrorExtras::coded("TEXT_HAS_CONTROL_CHARACTERS");
  extras.vars = Json::object().add("field", *member);
  return MockResponse::error(422, "`" + *member + "` holds a control character, which cannot be saved", extras);
}

}  // namespace palvo::app::mock
