#pragma once
// What the generated API clients and records are made of: field readers that
// name the failing key, writers that honour the explicit-null set, the text
// form, open enumerations, and the answer decoders of the operations.
//
// Readers take their labels as literals and build a std::string only on the
// failure path, so a page of records reads without one allocation per key.

#include "palvo/api/api_codec.h"
#include "palvo/api/api_model.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace palvo::api {

using palvo::app::ApiException;
using palvo::app::ApiFilePart;
using palvo::app::ApiRequest;
using palvo::app::ApiResponse;
using palvo::app::ApiTransport;
using palvo::app::DateTime;
using palvo::app::Done;
using palvo::app::Future;
using palvo::app::Json;
using palvo::app::OrderedMap;
using palvo::app::Stream;

// The keys a request sends as JSON null while their fields are empty.
using KeySet = std::set<std::string, std::less<>>;

// ---- Reading ---------------------------------------------------------------------------------

// Looks keys up in an object. Records read their keys in alphabetical order and
// our writers emit them in that order, so the search starts after the last hit
// and usually succeeds at once; any other order still finds every key.
class Fields {
 public:
  explicit Fields(const Json& object) : members_(object.members()) {}
  const Json* operator[](std::string_view key) {
    const size_t n = members_.size();
    for (size_t k = 0; k < n; ++k) {
      size_t i = next_ + k;
      if (i >= n) i -= n;
      // Most keys differ in length or first byte: passed over without comparing the rest.
      const std::string& name = members_[i].first;
      if (name.size() == key.size() && (key.empty() || (name[0] == key[0] && name.compare(key) == 0))) {
        next_ = i + 1;
        return &members_[i].second;
      }
    }
    return nullptr;
  }

 private:
  const palvo::json::Object& members_;
  size_t next_ = 0;
};

[[noreturn]] inline void fail(const char* label, const char* expected, const Json* v) {
  palvo::app::decode_error(label, expected, v);
}
inline bool none(const Json* v) {
  return v == nullptr || v->is_null();
}

inline std::string rd_string(const Json* v, const char* label) {
  if (v == nullptr || !v->is_string()) fail(label, "a string", v);
  return v->text();
}
inline bool rd_bool(const Json* v, const char* label) {
  if (v == nullptr || !v->is_bool()) fail(label, "true or false", v);
  return v->as_bool();
}
inline int64_t rd_int(const Json* v, const char* label) {
  if (v != nullptr && v->is_number()) {
    if (auto i = v->as_i64()) return *i;
  }
  return palvo::app::dec_int(v, label);  // whole reals, and the failure
}
inline double rd_real(const Json* v, const char* label) {
  if (v == nullptr || !v->is_number()) fail(label, "a number", v);
  return *v->as_double();
}
inline DateTime rd_date_time(const Json* v, const char* label) {
  if (v != nullptr && v->is_string()) {
    if (auto t = palvo::app::parse_iso_date_time(v->text())) return *t;
  }
  fail(label, "a date-time", v);
}
inline Json rd_object(const Json* v, const char* label) {
  if (v == nullptr || !v->is_object()) fail(label, "an object", v);
  return *v;
}
// An element of a list of objects: null reads as an empty object (a result's
// row the service left empty), anything else as rd_object.
inline Json rd_object_item(const Json* v, const char* label) {
  if (v != nullptr && v->is_null()) return Json::object();
  return rd_object(v, label);
}
inline Json rd_any(const Json* v) {
  return v != nullptr ? *v : Json();
}
inline Json rd_any_item(const Json* v, const char*) {
  return rd_any(v);
}
template <typename R>
R rd_record(const Json* v, const char* label) {
  if (v == nullptr || !v->is_object()) fail(label, "an object", v);
  return R::from_json(*v);
}
template <typename E>
E rd_enum(const Json* v, const char* label) {
  if (v == nullptr || !v->is_string()) fail(label, "a string", v);
  return E::from_json(v->text());
}

// Reads one element of a list or one value of a map; the label names its place.
template <typename T>
using ItemReader = T (*)(const Json*, const char*);

// A list; none reads as an empty list.
template <typename T>
std::vector<T> rd_list(const Json* v, const char* label, const char* item_label, ItemReader<T> item) {
  std::vector<T> out;
  if (none(v)) return out;
  if (!v->is_array()) fail(label, "a list", v);
  out.reserve(v->items().size());
  for (const auto& e : v->items()) out.push_back(item(&e, item_label));
  return out;
}
// A map from text to values; none reads as an empty map.
template <typename T>
OrderedMap<T> rd_map(const Json* v, const char* label, const char* value_label, ItemReader<T> item) {
  OrderedMap<T> out;
  if (none(v)) return out;
  if (!v->is_object()) fail(label, "an object", v);
  for (const auto& [k, e] : v->members()) out.set(k, item(&e, value_label));
  return out;
}

// The optional forms: none for an absent key or null, else as the required reader.
inline std::optional<std::string> rd_string_n(const Json* v, const char* label) {
  if (none(v)) return std::nullopt;
  return rd_string(v, label);
}
inline std::optional<bool> rd_bool_n(const Json* v, const char* label) {
  if (none(v)) return std::nullopt;
  return rd_bool(v, label);
}
inline std::optional<int64_t> rd_int_n(const Json* v, const char* label) {
  if (none(v)) return std::nullopt;
  return rd_int(v, label);
}
inline std::optional<double> rd_real_n(const Json* v, const char* label) {
  if (none(v)) return std::nullopt;
  return rd_real(v, label);
}
inline std::optional<DateTime> rd_date_time_n(const Json* v, const char* label) {
  if (none(v)) return std::nullopt;
  return rd_date_time(v, label);
}
inline std::optional<Json> rd_object_n(const Json* v, const char* label) {
  if (none(v)) return std::nullopt;
  return rd_object(v, label);
}
template <typename R>
std::optional<R> rd_record_n(const Json* v, const char* label) {
  if (none(v)) return std::nullopt;
  return rd_record<R>(v, label);
}
template <typename E>
std::optional<E> rd_enum_n(const Json* v, const char* label) {
  if (none(v)) return std::nullopt;
  return rd_enum<E>(v, label);
}
template <typename T>
std::optional<std::vector<T>> rd_list_n(const Json* v, const char* label, const char* item_label, ItemReader<T> item) {
  if (none(v)) return std::nullopt;
  return rd_list<T>(v, label, item_label, item);
}
template <typename T>
std::optional<OrderedMap<T>> rd_map_n(const Json* v, const char* label, const char* value_label, ItemReader<T> item) {
  if (none(v)) return std::nullopt;
  return rd_map<T>(v, label, value_label, item);
}

// ---- Reading straight from the text ----------------------------------------------------------
//
// An answer is read into its records straight from its text where it can be:
// no tree of the whole answer is built and freed again, and a text is copied
// once, into its field. Anything a record reader doubts (the text not JSON, a
// value of another kind than its field reads, a key the record cannot be
// without missing) throws, and the answer is read again through the tree,
// whose readers give the exact result or error: the text readers never decide
// a failure, and what they read equals what the tree readers read.

using palvo::json::TextReader;

struct TextDoubt {};
[[noreturn]] inline void doubt() {
  throw TextDoubt{};
}

inline const Json* tx_scalar(TextReader& in) {
  const Json* v = in.scalar();
  if (v == nullptr) doubt();
  return v;
}
// A text read into its own string, without a copy on the way.
inline std::string tx_string(TextReader& in) {
  std::string out;
  if (!in.string(out)) doubt();
  return out;
}
inline std::optional<std::string> tx_string_n(TextReader& in) {
  if (in.null()) return std::nullopt;
  return tx_string(in);
}
inline Json tx_value(TextReader& in) {
  Json v;
  if (!in.value(v)) doubt();
  return v;
}
inline Json tx_object(TextReader& in) {
  Json v = tx_value(in);
  if (!v.is_object()) doubt();
  return v;
}
inline std::optional<Json> tx_object_n(TextReader& in) {
  if (in.null()) return std::nullopt;
  return tx_object(in);
}
inline Json tx_object_item(TextReader& in) {
  if (in.null()) return Json::object();
  return tx_object(in);
}
template <typename R>
R tx_record(TextReader& in) {
  return R::from_text(in);
}
template <typename R>
std::optional<R> tx_record_n(TextReader& in) {
  if (in.null()) return std::nullopt;
  return R::from_text(in);
}

template <typename T>
using TextItemReader = T (*)(TextReader&);

namespace detail {
// Reads one item where the list keeps it: the list constructs its element
// from this, and the reader's result is that element, so a large record is
// not read into a temporary and then moved in.
template <typename T>
struct ItemInPlace {
  TextReader& in;
  TextItemReader<T> item;
  operator T() const { return item(in); }
};
}  // namespace detail

// A list; null reads as an empty list.
template <typename T>
std::vector<T> tx_list(TextReader& in, TextItemReader<T> item) {
  std::vector<T> out;
  if (in.null()) return out;
  if (!in.begin_array()) doubt();
  while (in.next_item()) out.emplace_back(detail::ItemInPlace<T>{in, item});
  if (in.failed()) doubt();
  return out;
}
template <typename T>
std::optional<std::vector<T>> tx_list_n(TextReader& in, TextItemReader<T> item) {
  if (in.null()) return std::nullopt;
  return tx_list<T>(in, item);
}
// A map from text to values; null reads as an empty map.
template <typename T>
OrderedMap<T> tx_map(TextReader& in, TextItemReader<T> item) {
  OrderedMap<T> out;
  if (in.null()) return out;
  if (!in.begin_object()) doubt();
  std::string_view key;
  while (in.next_key(key)) {
    std::string k(key);
    out.set(k, item(in));
  }
  if (in.failed()) doubt();
  return out;
}
template <typename T>
std::optional<OrderedMap<T>> tx_map_n(TextReader& in, TextItemReader<T> item) {
  if (in.null()) return std::nullopt;
  return tx_map<T>(in, item);
}

// The answer read straight from its text by `read`; none when the reading
// doubts anything (the caller then reads it through the tree).
template <typename R, typename Read>
std::optional<R> read_answer_text(const ApiResponse& response, Read read) {
  if (response.body.empty()) return std::nullopt;
  try {
    TextReader in(response.body);
    R out = read(in);
    if (in.finish()) return out;
  } catch (...) {
    // In doubt: the tree decides.
  }
  return std::nullopt;
}

// ---- Writing ---------------------------------------------------------------------------------

// `shown` writes for the text form: keys that hold a password or PIN stay out.
inline Json to_value(const std::string& v, bool) {
  return Json(v);
}
inline Json to_value(bool v, bool) {
  return Json(v);
}
inline Json to_value(int64_t v, bool) {
  return Json(v);
}
inline Json to_value(double v, bool) {
  return Json(v);
}
inline Json to_value(DateTime v, bool) {
  return Json(palvo::app::enc_date_time(v));
}
inline Json to_value(const Json& v, bool) {
  return v;
}
template <typename R>
requires requires(const R& r) {
  r.write_json(true);
}
Json to_value(const R& r, bool shown) {
  return r.write_json(shown);
}
template <typename E>
requires requires(const E& e) {
  e.wire();
}
Json to_value(const E& e, bool) {
  return Json(e.wire());
}
template <typename T>
Json to_value(const std::vector<T>& list, bool shown) {
  palvo::json::Array out;
  out.reserve(list.size());
  for (const auto& e : list) out.push_back(to_value(e, shown));
  return Json(std::move(out));
}
template <typename T>
Json to_value(const OrderedMap<T>& map, bool shown) {
  Json out = Json::object();
  for (const auto& [k, e] : map) out.add(k, to_value(e, shown));
  return out;
}

template <typename T>
void put(Json& out, const char* key, const T& value, bool shown) {
  out.add(key, to_value(value, shown));
}
// An optional key: its value when set, JSON null when named in `nulls`, else nothing.
template <typename T>
void put_opt(Json& out, const char* key, const std::optional<T>& value, const KeySet& nulls, bool shown) {
  if (value) {
    out.add(key, to_value(*value, shown));
  } else if (nulls.contains(std::string_view(key))) {
    out.add(key, Json());
  }
}
// An optional key that is written even when empty (as JSON null).
template <typename T>
void put_always(Json& out, const char* key, const std::optional<T>& value, bool shown) {
  out.add(key, value ? to_value(*value, shown) : Json());
}

// "{key: value, list: [a, b]}": texts unquoted, null as "null".
std::string show(const Json& value);
// "Name(" + show(map) + ")"
std::string text_form(std::string_view name, const Json& map);

// ---- Open enumerations -----------------------------------------------------------------------

// One wire string. Known values are shared constants of the derived class; an
// unknown string is kept and written back unchanged.
template <typename Self>
class OpenEnum {
 public:
  const std::string& wire() const { return wire_; }
  std::string to_string() const { return wire_; }
  bool is_known() const {
    for (const auto& k : Self::values()) {
      if (k.wire_ == wire_) return true;
    }
    return false;
  }
  static Self from_json(std::string_view wire) {
    for (const auto& k : Self::values()) {
      if (k.wire_ == wire) return k;
    }
    return Self(std::string(wire));
  }
  friend bool operator==(const Self& a, const Self& b) { return a.wire_ == b.wire_; }

 protected:
  OpenEnum() = default;
  explicit OpenEnum(std::string wire) : wire_(std::move(wire)) {}

 private:
  std::string wire_;
};

// ---- Operations ------------------------------------------------------------------------------

// The answer of a record operation; an empty body fails as "an object".
template <typename R>
R decode_record(const ApiResponse& response, const char* operation) {
  if (auto read = read_answer_text<R>(response, tx_record<R>)) return std::move(*read);
  return palvo::app::decode_response(response, operation, [&](const std::optional<Json>& json) {
    return rd_record<R>(json ? &*json : nullptr, operation);
  });
}
// The answer of a list operation. An empty body, like an explicit JSON null,
// is a list with nothing in it.
template <typename T>
std::vector<T> decode_list(const ApiResponse& response, const char* operation, const char* item_label,
                           ItemReader<T> item) {
  return palvo::app::decode_response(response, operation, [&](const std::optional<Json>& json) {
    return rd_list<T>(json ? &*json : nullptr, operation, item_label, item);
  });
}

// A body the operation always sends (the text was checked when the code was generated).
Json fixed_body(std::string_view json_text);

// The answer of a list-of-records operation, its elements labelled "operation[]".
template <typename R>
std::vector<R> decode_record_list(const ApiResponse& response, const char* operation) {
  const auto read_list = [](TextReader& in) { return tx_list<R>(in, tx_record<R>); };
  if (auto read = read_answer_text<std::vector<R>>(response, read_list)) return std::move(*read);
  const std::string item_label = std::string(operation) + "[]";
  return decode_list<R>(response, operation, item_label.c_str(), rd_record<R>);
}
// The answer of a list-of-texts operation.
std::vector<std::string> decode_text_list(const ApiResponse& response, const char* operation);

// Decodes the answer of `sent` under the operation id. One instantiation per
// result type, however many operations share it.
template <typename R>
Future<R> then_decode(const Future<ApiResponse>& sent, const char* operation,
                      R (*decode)(const ApiResponse&, const char*)) {
  return sent.then([operation, decode](const ApiResponse& response) { return decode(response, operation); });
}

// Sends and completes with nothing; the answer's body is never read.
Future<Done> send_only(ApiTransport& transport, const ApiRequest& request);

// The query text of one value.
inline std::string query_text(const std::string& v) {
  return v;
}
inline std::string query_text(int64_t v) {
  return std::to_string(v);
}
inline std::string query_text(bool v) {
  return v ? "true" : "false";
}
inline std::string query_text(double v) {
  return palvo::json::write(Json(v));
}
inline std::string query_text(DateTime v) {
  return palvo::app::enc_date_time(v);
}
inline std::string segment(const std::string& v) {
  return palvo::app::path_segment(v);
}
template <typename T>
std::string segment(const T& v) {
  return palvo::app::path_segment(query_text(v));
}

// Upload records: the one file part under the field name the record fixes.
inline std::vector<ApiFilePart> file_as(const ApiFilePart& part, const char* field) {
  if (part.field == field) return {part};
  return {palvo::app::file_part_as(part, field)};
}

}  // namespace palvo::api
