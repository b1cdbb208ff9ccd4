#pragma once
// The longest texts the demo takes in the members of a write's body, by
// route: the limits the screens hold at their fields. A longer text (counted
// in characters, after trimming) is refused, never cut or stored.

#include "palvo/app/mock/mock_request.h"

#include <optional>
#include <string>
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

// The text members of a write that a screen types in a box, by route: a box
// keeps plain text only (no NUL, bell, escape or other C0 control but the
// tab, no DEL, no C1 control, and in a box of one line no line break either).
struct PlainTextMember {
  std::string method;
  std::string route;   // the route's template
  std::string member;  // a text, or an object of texts by language
  bool multi_line = false;
};

const std::vector<PlainTextMember>& plain_text_members();

// 422 "TEXT_HAS_CONTROL_CHARACTERS" for the first such member of `body` on
// the route holding what a box never keeps, with the member in its "vars";
// none when all are plain.
std::optional<MockResponse> control_characters_in(const std::string& method, const std::string& route, const Json* body);

}  // namespace palvo::app::mock
