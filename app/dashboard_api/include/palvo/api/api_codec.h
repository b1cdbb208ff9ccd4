#pragma once
// The value codec of the generated API record readers: strict kind checks
// with one failure shape, an ApiException with code "decode" that names the
// path, what was expected and what came.
//
// A value is a `const Json*`: nullptr (a missing key) and JSON null are both
// "none". The *_n variants accept none and give std::nullopt for it.

#include "palvo/api/api_model.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app {

inline bool is_none(const Json* v) {
  return v == nullptr || v->is_null();
}

// Throws the decode failure: "Unexpected server data at PATH: expected X, got Y."
[[noreturn]] void decode_error(const std::string& path, const std::string& expected, const Json* value);
// How a value is shown in decode messages: a text quoted (cut after 60 characters
// with "…"), anything else by its type name (Null, int, double, bool, List, Map).
std::string decode_shown(const Json* value);

std::string dec_string(const Json* v, const std::string& path);
std::optional<std::string> dec_string_n(const Json* v, const std::string& path);
bool dec_bool(const Json* v, const std::string& path);
std::optional<bool> dec_bool_n(const Json* v, const std::string& path);
int64_t dec_int(const Json* v, const std::string& path);
std::optional<int64_t> dec_int_n(const Json* v, const std::string& path);
double dec_double(const Json* v, const std::string& path);
std::optional<double> dec_double_n(const Json* v, const std::string& path);
// A text in ISO-8601; without a zone designator (a date alone too) it is a
// reading of the computer's own clock.
DateTime dec_date_time(const Json* v, const std::string& path);
std::optional<DateTime> dec_date_time_n(const Json* v, const std::string& path);
// The object itself (no copy).
const Json& dec_json_map(const Json* v, const std::string& path);
const Json* dec_json_map_n(const Json* v, const std::string& path);

// Parses ISO-8601 date or date-time text; none when it does not parse.
std::optional<DateTime> parse_iso_date_time(std::string_view text);

template <typename F>
auto dec_enum(const Json* v, const std::string& path, F parse) {
  return parse(dec_string(v, path));
}
template <typename F>
auto dec_object(const Json* v, const std::string& path, F read) {
  return read(dec_json_map(v, path));
}
template <typename F>
auto dec_object_n(const Json* v, const std::string& path, F read) -> std::optional<decltype(read(*v))> {
  if (is_none(v)) return std::nullopt;
  return read(dec_json_map(v, path));
}
// A list (none gives an empty list); item(const Json*, element_path) reads each element.
template <typename F>
auto dec_list(const Json* v, const std::string& path, F item) {
  using T = decltype(item(v, path));
  std::vector<T> out;
  if (is_none(v)) return out;
  if (!v->is_array()) decode_error(path, "a list", v);
  const std::string element_path = path + "[]";
  out.reserve(v->items().size());
  for (const auto& e : v->items()) out.push_back(item(&e, element_path));
  return out;
}
template <typename F>
auto dec_list_n(const Json* v, const std::string& path, F item) -> std::optional<decltype(dec_list(v, path, item))> {
  if (is_none(v)) return std::nullopt;
  return dec_list(v, path, item);
}
template <typename F>
auto dec_map(const Json* v, const std::string& path, F item) {
  using T = decltype(item(v, path));
  OrderedMap<T> out;
  if (is_none(v)) return out;
  if (!v->is_object()) decode_error(path, "an object", v);
  const std::string element_path = path + "{}";  // a map's values, as opposed to a list's "[]"
  for (const auto& [k, e] : v->members()) out.set(k, item(&e, element_path));
  return out;
}

std::optional<std::string> enc_date_time_n(const std::optional<DateTime>& t);
// The part under form field `field` (the same part when it already is).
ApiFilePart file_part_as(const ApiFilePart& part, const std::string& field);

}  // namespace palvo::app
