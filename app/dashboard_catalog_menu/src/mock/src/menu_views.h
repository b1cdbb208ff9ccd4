#pragma once
// The studio's read forms of a recipe line and of an attached modifier group,
// shared by the duplicate's answer and the studio read.
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/numbers.h"

#include <cmath>
#include <string>
#include <vector>

namespace palvo::app::mock {

// A recipe line as the studio shows it; `id` replaces the line's own id when given.
// Quantities have three decimals ("160.000"), or with `shortest` as few as they
// need ("160", "0.125"), as a duplicate's recipe reads.
Json studio_line_view(const Json& line, const std::optional<std::string>& id, CatalogMenuData& data,
                      bool shortest = false);
// An option's recipe lines as the studio shows them, each with the id made from
// the option's id and the line's place.
Json option_recipe_view(const Json& option, const std::string& option_id, CatalogMenuData& data,
                        bool shortest = false);
// One attachment of a group to an item, with the attachment's overrides in force
// and every option of the group costed.
Json studio_group_view(const Row& link, const Row& group, CatalogMenuData& data, bool shortest = false);
// A recipe base as its screens read it: counts over the given sizes, each line
// with its ingredient's name and its usable quantity.
Json recipe_base_out(const Row& base, CatalogMenuData& data, const std::vector<Row*>& sizes);
// The item's own options group: the first group the item links, in link order,
// that is marked as an item's own options; null when it has none.
const Row* own_options_group(MockDb& db, std::string_view item_id);
// A copy of an item's own options group for another item, so that the two
// never share one: the group and each option get new ids, every other field
// is kept. Answers the new group's id.
std::string copy_options_group(MockDb& db, const Row& group);

// Small readers the menu route groups share.
namespace menu_rows {
inline Json value_at(const Json& row, std::string_view key) {
  const Json* v = member(row, key);
  return v ? *v : Json();
}
inline bool is_live(const Json& row) {
  return is_none(member(row, "deleted_at"));
}
inline bool is_true(const Json* v) {
  return v != nullptr && v->is_bool() && v->as_bool();
}
inline bool not_false(const Json* v) {
  return !(v != nullptr && v->is_bool() && !v->as_bool());
}
// A JSON number cut toward zero; none for anything else.
inline std::optional<int64_t> truncated(const Json* v) {
  if (v == nullptr || !v->is_number()) return std::nullopt;
  if (auto i = v->as_i64()) return i;
  const double d = v->as_double().value_or(0);
  if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return std::nullopt;
  return palvo::numbers::whole_number<int64_t>(d, palvo::numbers::Round::TowardZero);
}
inline std::string trimmed(std::string_view s) {
  const auto a = s.find_first_not_of(" \t\r\n\f\v");
  if (a == std::string_view::npos) return "";
  return std::string(s.substr(a, s.find_last_not_of(" \t\r\n\f\v") - a + 1));
}
inline std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}
// Trimmed text; empty text and any other value are none.
inline std::optional<std::string> clean_opt(const Json* v) {
  if (v == nullptr || !v->is_string()) return std::nullopt;
  std::string t = trimmed(v->text());
  if (t.empty()) return std::nullopt;
  return t;
}
inline const Json& list_or_empty(const Json* v) {
  static const Json empty = Json::array();
  return (v != nullptr && v->is_array()) ? *v : empty;
}
// A list field of a body: missing or null is empty; any other value but a list
// is refused, so a malformed body never empties what is stored.
inline const Json& list_field(const MockRequest& r, const Json& body, const char* key) {
  const Json* v = member(body, key);
  if (v != nullptr && !v->is_null() && !v->is_array()) {
    r.bad_request(std::string("Json deserialize error: invalid type: ") + key);
  }
  return list_or_empty(v);
}
}  // namespace menu_rows

}  // namespace palvo::app::mock
