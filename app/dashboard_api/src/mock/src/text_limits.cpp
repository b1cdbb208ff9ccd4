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

const std::vector<PlainTextMember>& plain_text_members() {
  static const std::vector<PlainTextMember> table = [] {
    std::vector<PlainTextMember> t;
    const auto add = [&t](const char* method, const std::string& route,
                          std::initializer_list<std::pair<const char*, bool>> members) {
      for (const auto& [member, multi_line] : members) t.push_back({method, route, member, multi_line});
    };
    const std::initializer_list<std::pair<const char*, bool>> item = {
        {"name", false}, {"name_translations", false}, {"description", true}, {"description_translations", true}};
    add("POST", api::menu_paths::create_menu_item, item);
    add("PATCH", api::menu_paths::update_menu_item_route, item);
    const std::initializer_list<std::pair<const char*, bool>> category = {{"name", false}, {"name_translations", false}};
    add("POST", api::menu_paths::create_category, category);
    add("PATCH", api::menu_paths::update_category_route, category);
    const std::initializer_list<std::pair<const char*, bool>> customer = {{"name", false}, {"phone", false}, {"notes", true}};
    add("POST", api::customers_paths::create_customer, customer);
    add("PATCH", api::customers_paths::update_customer_route, customer);
    return t;
  }();
  return table;
}

namespace {

// A character a box of the screens never keeps (UTF-8 bytes; a C1 control is
// U+0080..U+009F, written 0xC2 0x80..0x9F).
bool holds_control(std::string_view text, bool multi_line) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\t') continue;
    if (c == '\n' || c == '\r') {
      if (multi_line) continue;
      return true;
    }
    if (c < 0x20 || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

}  // namespace

std::optional<MockResponse> control_characters_in(const std::string& method, const std::string& route, const Json* body) {
  if (body == nullptr || !body->is_object()) return std::nullopt;
  for (const auto& m : plain_text_members()) {
    if (m.method != method || m.route != route) continue;
    const Json* value = body->find(m.member);
    if (value == nullptr) continue;
    bool found = value->is_string() && holds_control(value->text(), m.multi_line);
    if (value->is_object()) {
      for (const auto& [language, text] : value->members())
        found = found || (text.is_string() && holds_control(text.text(), m.multi_line));
    }
    if (!found) continue;
    ErrorExtras extras = ErrorExtras::coded("TEXT_HAS_CONTROL_CHARACTERS");
    extras.vars = Json::object().add("field", m.member);
    return MockResponse::error(422, "`" + m.member + "` holds a control character, which cannot be saved", extras);
  }
  return std::nullopt;
}

}  // namespace palvo::app::mock
