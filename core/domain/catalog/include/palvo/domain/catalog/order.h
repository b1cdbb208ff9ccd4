#pragma once
// The name to show for a record that carries a plain name and its
// translations (a JSON object of language tag to name).

#include <string>
#include <string_view>

#include "palvo/json.h"

namespace palvo::catalog::order {

// The non-empty translation for the whole locale, else for its language (the
// locale up to its first '_' or '-'), else for "en", else the plain name.
// Tags compare byte for byte; translations that are no object have no entries.
// Pure; cannot fail.
std::string resolve_name(const json::Value& translations, std::string_view plain_name, std::string_view locale);

}  // namespace palvo::catalog::order
