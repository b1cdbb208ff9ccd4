#include "palvo/app/sales/phone.h"
#include "palvo/text.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/kit/kit_inputs.h"

namespace palvo::app::sell {

std::optional<std::string> canonical_phone(const std::optional<std::string>& text) {
  // A letter among the digits makes no phone: the native rule keeps only the digits.
  if (!text || !kit::phoneCharactersOnly(QString::fromStdString(*text))) return std::nullopt;
  try {
    return rules::phone_canonical(*text);
  } catch (const std::exception&) {
    // The rule never fails once the bridge is up; before that nothing is canonical.
    return std::nullopt;
  }
}

bool is_valid_phone(const std::string& text) { return canonical_phone(text).has_value(); }

std::string format_phone_input(const std::optional<std::string>& text) {
  if (!text) return {};
  const auto c = canonical_phone(text);
  if (!c) return *text;
  if (c->rfind("20", 0) == 0) return "0" + c->substr(2);
  return "+" + *c;
}

std::string format_phone_display(const std::optional<std::string>& text) {
  if (!text || text->empty()) return {};
  const auto c = canonical_phone(text);
  if (!c) return *text;
  // An Egyptian mobile number in its groups: +20 1XX XXX XXXX.
  if (palvo::text::matches_shape(*c, "201999999999"))
    return "+20 " + c->substr(2, 3) + " " + c->substr(5, 3) + " " + c->substr(8, 4);
  return "+" + *c;
}

}  // namespace palvo::app::sell
