#include "palvo/app/sales/phone.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/kit/kit_inputs.h"

#include <regex>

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
  static const std::regex eg_mobile_groups(R"(^20(1\d{2})(\d{3})(\d{4})$)");
  std::smatch m;
  if (std::regex_match(*c, m, eg_mobile_groups)) return "+20 " + m[1].str() + " " + m[2].str() + " " + m[3].str();
  return "+" + *c;
}

}  // namespace palvo::app::sell
