#pragma once
// Reading plain records out of parsed JSON, the way every catalogue and combo
// text is read.
//
// A record is a JSON object whose keys name its fields, or a JSON array of its
// fields in declared order. In an object, keys that are no field are skipped
// with their value (which must still be well-formed JSON, and may repeat keys
// inside), a field key given twice is refused at its second occurrence, and at
// the closing brace the first missing required field (in declared order) is
// refused. An array may stop early only where every remaining field may be
// absent; a longer array than the record is refused. Null is accepted only
// where a field says so (the `optional` reader).
//
// The messages are fixed because callers show and compare them:
//   "missing field `id`", "duplicate field `id`",
//   "invalid length 0, expected struct ItemView with 8 elements",
//   "invalid type: string \"x\", expected struct ItemView",
//   "invalid type: floating point `12.5`, expected i64",
//   "invalid value: integer `300`, expected u8", "trailing characters".
// Each is placed at the end of the value it concerns and reported with
// " at line L column C" by the whole-text entry points.
//
// Thread-safety: stateless apart from the Reader passed in; a Reader belongs to
// one read on one thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "palvo/json.h"

namespace palvo::catalog::read {

// Holds the first failure of one read. Readers return false once it is set.
class Reader {
 public:
  bool fail(const json::Value& at, std::string message) { return fail_at(at.source_end(), std::move(message)); }
  bool fail_at(size_t end, std::string message) {
    if (!message_) {
      message_ = std::move(message);
      end_ = end;
    }
    return false;
  }
  bool failed() const { return message_.has_value(); }
  // The failure placed in the text that was parsed.
  json::ParseError error(std::string_view text) const { return json::error_at(text, end_, message_.value_or("")); }

 private:
  std::optional<std::string> message_;
  size_t end_ = 0;
};

// What a value is, as the messages name it: "null", "boolean `true`",
// "integer `5`", "floating point `1.5`", "string \"x\"", "sequence", "map".
std::string unexpected(const json::Value& v);

// "invalid type: <what v is>, expected <expected>"
bool wrong_type(Reader& r, const json::Value& v, std::string_view expected);

bool text(Reader& r, const json::Value& v, std::string& out);
// A JSON integer without fraction or exponent in the signed 64-bit range.
bool integer(Reader& r, const json::Value& v, int64_t& out);
bool flag(Reader& r, const json::Value& v, bool& out);

// Null gives none; anything else is read by `inner`.
template <class T, class F>
bool optional(Reader& r, const json::Value& v, std::optional<T>& out, F inner) {
  if (v.is_null()) {
    out.reset();
    return true;
  }
  T value{};
  if (!inner(r, v, value)) return false;
  out = std::move(value);
  return true;
}

inline bool optional_text(Reader& r, const json::Value& v, std::optional<std::string>& out) {
  return optional(r, v, out, text);
}
inline bool optional_integer(Reader& r, const json::Value& v, std::optional<int64_t>& out) {
  return optional(r, v, out, integer);
}

// A JSON array read element by element with `element`; anything else is
// "expected a sequence".
template <class T, class F>
bool list(Reader& r, const json::Value& v, std::vector<T>& out, F element) {
  if (!v.is_array()) return wrong_type(r, v, "a sequence");
  std::vector<T> items;
  items.reserve(v.items().size());
  for (const auto& item : v.items()) {
    T value{};
    if (!element(r, item, value)) return false;
    items.push_back(std::move(value));
  }
  out = std::move(items);
  return true;
}

inline bool text_list(Reader& r, const json::Value& v, std::vector<std::string>& out) {
  return list(r, v, out, text);
}

// One field of a record. A field that is not required keeps the value that the
// record's default constructor gave it when it is absent.
template <class T>
struct Field {
  std::string_view key;
  bool required;
  bool (*read)(Reader&, const json::Value&, T&);
};

// Reads `v` into `out` by the record conventions above. `name` is the record's
// expected-type text ("struct ItemView"); the short-array text appends
// " with N elements".
template <class T, size_t N>
bool record(Reader& r, const json::Value& v, T& out, std::string_view name, const std::array<Field<T>, N>& fields) {
  T value{};
  if (v.is_object()) {
    std::array<bool, N> seen{};
    for (const auto& [key, member] : v.members()) {
      size_t i = 0;
      while (i < N && fields[i].key != key) ++i;
      if (i == N) continue;  // not a field: skipped whatever it holds
      if (seen[i]) return r.fail(member, "duplicate field `" + key + "`");
      seen[i] = true;
      if (!fields[i].read(r, member, value)) return false;
    }
    for (size_t i = 0; i < N; ++i) {
      if (fields[i].required && !seen[i]) {
        return r.fail(v, "missing field `" + std::string(fields[i].key) + "`");
      }
    }
  } else if (v.is_array()) {
    const auto& items = v.items();
    for (size_t i = 0; i < N; ++i) {
      if (i < items.size()) {
        if (!fields[i].read(r, items[i], value)) return false;
      } else if (fields[i].required) {
        // The count is the position of the missing field, as fields that may
        // be absent have taken their absent value before it.
        return r.fail(v, "invalid length " + std::to_string(i) + ", expected " + std::string(name) + " with " +
                             std::to_string(N) + " elements");
      }
    }
    if (items.size() > N) return r.fail(items[N], "trailing characters");
  } else {
    return wrong_type(r, v, name);
  }
  out = std::move(value);
  return true;
}

// A record read from a whole text, or the error that stopped it.
template <class T>
class Read {
 public:
  Read(T v) : r_(std::move(v)) {}  // NOLINT
  Read(json::ParseError e) : r_(std::move(e)) {}  // NOLINT
  bool ok() const { return r_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(r_); }
  const T& value() const { return std::get<0>(r_); }
  const json::ParseError& error() const { return std::get<1>(r_); }

 private:
  std::variant<T, json::ParseError> r_;
};

// Parses `text` (one value, only white space after it, nesting below 128,
// repeated keys left to the record readers) and reads it with `reader`.
template <class T, class F>
Read<T> whole_text(std::string_view text, F reader) {
  json::ParseOptions options;
  options.reject_duplicate_keys = false;
  auto parsed = json::parse(text, options);
  if (!parsed) return parsed.error();
  Reader r;
  T value{};
  if (!reader(r, parsed.value(), value)) return r.error(text);
  return value;
}

}  // namespace palvo::catalog::read
