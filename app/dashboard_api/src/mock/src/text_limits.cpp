/*
 * Checks the texts of a request body by two rules: a table of greatest lengths by method, route
 * and member, and a ban on control characters that depends on what kind of text a member's name
 * stands for. The length check reads the top level of the body, while the control check walks into
 * nested lists and objects. Both return nothing when the body passes and otherwise an error
 * response naming the first offending member, and neither changes the body.
 */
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
  // Built once on first use, and shared from then on. The function-local static makes that first
  // build happen once even with several threads.
  static const std::vector<TextLimit> table = [] {
    std::vector<TextLimit> t;
    // Spreads one route's members into a row each, so the lookup below can be a plain scan.
    const auto add = [&t](const char* method, const std::string& route,
                          std::initializer_list<std::pair<const char*, size_t>> members) {
      for (const auto& [member, max] : members) t.push_back({method, route, member, max});
    };
    // Creating and updating share one list, so a text accepted by one is not too long for the
    // other.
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
  // A missing body or one that is not an object has no named members to measure.
  if (body == nullptr || !body->is_object()) return std::nullopt;
  for (const auto& limit : text_limits()) {
    if (limit.method != method || limit.route != route) continue;
    const Json* value = body->find(limit.member);
    // An absent member or a value of another type is not this check's concern, so it is passed
    // over.
    if (value == nullptr || !value->is_string()) continue;
    // Blanks at the ends do not count toward the limit: a name of 120 characters with a space
    // after it still fits.
    const std::string_view text = palvo::text::trim_ascii(value->text());
    // The length comes from the utf8 helper and not from the byte count, so a text in Arabic is
    // not charged for its longer encoding. A text of exactly the limit passes.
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

// Decides by name alone, and the order of the tests matters: secrets come first, and a name that
// fits no rule is held to a single line.
PlainTextKind plain_text_kind(std::string_view member) {
  // A secret is read by no one: what it holds is its owner's to choose.
  if (member == "password" || member.ends_with("_password") || member == "pin" || member == "secret")
    return PlainTextKind::None;
  if (member == "phone" || member.ends_with("_phone")) return PlainTextKind::Phone;
  // The texts the program's boxes of several lines hold (a note, a
  // description, a reason, the chat's question).
  if (member == "note" || member == "notes" || member.ends_with("_note") || member.ends_with("_notes") ||
      member.starts_with("note_") || member == "description" || member.starts_with("description_") ||
      member.ends_with("_description") || member == "reason" || member.ends_with("_reason") || member == "question")
    return PlainTextKind::Lines;
  return PlainTextKind::OneLine;
}

namespace {

// A map of a text's translations ({"en": …, "ar": …}) holds texts of its member's kind.
bool is_language_key(std::string_view key) { return key == "en" || key == "ar"; }

// The member holding the first text in `value` that breaks the rule of `kind`
// (each member of an object read by its own name), or none.
std::optional<std::string> member_with_control(const Json& value, PlainTextKind kind, const std::string& member) {
  // A text is judged by the kind handed down to it. The two flags loosen the rule for texts of
  // several lines and for phone numbers; a secret is not looked at.
  if (value.is_string()) {
    if (kind == PlainTextKind::None) return std::nullopt;
    if (palvo::text::holds_stray_control(value.text(), kind == PlainTextKind::Lines, kind == PlainTextKind::Phone))
      return member;
    return std::nullopt;
  }
  if (value.is_array()) {
    // Elements of a list have no names, so they keep the kind and the name of the member holding
    // the list.
    for (const Json& inner : value.items())
      if (auto found = member_with_control(inner, kind, member)) return found;
  } else if (value.is_object()) {
    for (const auto& [key, inner] : value.members()) {
      // Under {"description": {"en": "..."}} the key "en" says nothing about the text, so the kind
      // Lines and the name "description" are kept. Any other key starts afresh with its own name
      // and kind.
      const bool language = is_language_key(key);
      if (auto found = member_with_control(inner, language ? kind : plain_text_kind(key), language ? member : key))
        return found;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<MockResponse> control_characters_in(const std::string& method, const Json* body) {
  if (body == nullptr || method == "GET") return std::nullopt;
  // A body that is itself a text, or a list of texts, has no member name, so it is held to one
  // line and reported as "body".
  const auto member = member_with_control(*body, PlainTextKind::OneLine, "body");
  if (!member) return std::nullopt;
  ErrorExtras extras = ErrorExtras::coded("TEXT_HAS_CONTROL_CHARACTERS");
  extras.vars = Json::object().add("field", *member);
  return MockResponse::error(422, "`" + *member + "` holds a control character, which cannot be saved", extras);
}

}  // namespace palvo::app::mock
