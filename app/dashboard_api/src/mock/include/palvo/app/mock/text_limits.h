#pragma once
// The longest texts the demo takes in the members of a write's body, by
// route: the limits the screens hold at their fields. A longer text (counted
// in characters, after trimming) is refused, never cut or stored.

#include "palvo/app/mock/mock_request.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::app::mock {

struct TextLimit {
  std::string method;
  std::string route;  // the route's template
  std::string member;
  size_t max;
};

const std::vector<TextLimit>& text_limits();

// 400 "TEXT_TOO_LONG" for the first member of `body` over its limit on the
// route, with the member and the limit in its "vars"; none when all fit.
std::optional<MockResponse> over_long_text(const std::string& method, const std::string& route, const Json* body);

// The program's one rule of plain text (palvo/text.h), held to every text a
// write's body carries, at any depth, each read by its member's name: a
// note, a description or a reason ("note", "notes", "…_note(s)",
// "description", "description_…", "…_description", "reason", "…_reason")
// and the chat's question may have several lines, as their boxes do; a phone
// ("phone", "…_phone") is one line and may carry the marks that steer the
// direction (its field drops them); every other text (a name, a label, a
// title, a tagline, a link) is one line. The texts of a map of translations
// ("en", "ar") are their member's. A secret (a password, a PIN) is not read.
enum class PlainTextKind { None, OneLine, Lines, Phone };
PlainTextKind plain_text_kind(std::string_view member);

// 422 "TEXT_HAS_CONTROL_CHARACTERS" for the first such member of a write's
// `body` holding what a box never keeps, with the member in its "vars"; none
// when all are plain.
std::optional<MockResponse> control_characters_in(const std::string& method, const Json* body);

}  // namespace palvo::app::mock
