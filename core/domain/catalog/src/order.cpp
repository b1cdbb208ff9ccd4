/*
 * Picks a name by trying the full locale, its language part and then English, skipping empty or
 * non-text entries; pt_BR tries pt_BR, pt, en, then the plain name.
 */
#include "palvo/domain/catalog/order.h"

namespace palvo::catalog::order {

std::string resolve_name(const json::Value& translations, std::string_view plain_name, std::string_view locale) {
  const std::string_view language = locale.substr(0, locale.find_first_of("_-"));
  for (std::string_view tag : {locale, language, std::string_view("en")}) {
    const json::Value* name = translations.find(tag);
    if (name && name->is_string() && !name->text().empty()) return name->text();
  }
  return std::string(plain_name);
}

}  // namespace palvo::catalog::order
