#pragma once
// Reading and writing the service's records under one set of rules.
//
// A record is a plain struct with one member per JSON key. Its
// `RecordInfo<R>` specialisation names it ("struct Till" in messages) and
// lists its fields in declaration order, which is also the order of the array
// form, the order keys are written in, and the order missing required keys
// are looked for. A field's member type says how null reads:
//   T                 null refused (invalid type), except for json::Value
//   std::optional<T>  null gives no value
//   ThreeState<T>     null stays an explicit null, an absent key stays unset
// and its presence says what an absent key or a short array form means:
//   kRequired  absent key: "missing field"; short array: "invalid length"
//   kOptional  absent key: no value;         short array: "invalid length"
//   kDefault   absent key: no value/unset;   short array: no value/unset
// Writers leave out an optional field without a value and an unset
// three-state field, and write an explicit null as null.
//
// Reading from text parses once (duplicate keys are judged per record, so a
// map such as the change feed's checksums may keep its later entry), then
// maps the tree onto the record, moving values out of it; errors carry the
// line and column of the offending value. Reading from a parsed value has no
// positions, and a key the value holds twice keeps its last value, as a value
// parsed with last-wins semantics would. Every read gives the whole record or
// one error; every write succeeds. Pure; any thread.

#include <algorithm>
#include "palvo/numbers.h"
#include <array>
#include <bitset>
#include <charconv>
#include <limits>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "palvo/records/values.h"
#include "palvo/json.h"

namespace palvo::records {

// One read failure: the message, and its place when read from text.
struct ReadError {
  std::string message;
  size_t line = 0;    // 1-based; 0 when read from a parsed value
  size_t column = 0;  // 1-based, in bytes
  // message, then " at line L column C" when the error has a place.
  std::string to_string() const;
  friend bool operator==(const ReadError&, const ReadError&) = default;
};

template <class T>
class [[nodiscard]] ReadResult {
 public:
  ReadResult(T value) : r_(std::in_place_index<0>, std::move(value)) {}  // NOLINT
  ReadResult(ReadError error) : r_(std::in_place_index<1>, std::move(error)) {}  // NOLINT
  bool ok() const { return r_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(r_); }
  const T& value() const& { return std::get<0>(r_); }
  T&& value() && { return std::get<0>(std::move(r_)); }
  T* operator->() { return &std::get<0>(r_); }
  const T* operator->() const { return &std::get<0>(r_); }
  const ReadError& error() const { return std::get<1>(r_); }

 private:
  std::variant<T, ReadError> r_;
};

enum class Presence : uint8_t { kRequired, kOptional, kDefault };
inline constexpr Presence kRequired = Presence::kRequired;
inline constexpr Presence kOptional = Presence::kOptional;
inline constexpr Presence kDefault = Presence::kDefault;

namespace detail {
template <class M>
struct MemberOf;
template <class R, class T>
struct MemberOf<T R::*> {
  using Type = T;
};
template <class T>
struct IsThreeState : std::false_type {};
template <class T>
struct IsThreeState<ThreeState<T>> : std::true_type {};
// A three-state member defaults (absent key and short array alike: unset);
// every other member is required unless its field says otherwise.
template <auto M>
constexpr Presence default_presence() {
  return IsThreeState<typename MemberOf<decltype(M)>::Type>::value ? Presence::kDefault : Presence::kRequired;
}
}  // namespace detail

template <auto Member, Presence P = detail::default_presence<Member>()>
struct Field {
  std::string_view key;
};

// Specialised per record: `static constexpr std::string_view name` and
// `static constexpr auto fields = std::tuple{Field<&R::a>{"a"}, ...}`.
template <class R>
struct RecordInfo;

// Specialised per closed enumeration: `static constexpr std::array texts`,
// one text per enumerator, enumerators numbered 0.. in that order.
template <class E>
struct EnumInfo;

template <class E>
constexpr std::string_view text_of(E e) {
  return EnumInfo<E>::texts[static_cast<size_t>(e)];
}
// The enumerator whose text is exactly `text`.
template <class E>
std::optional<E> enum_from_text(std::string_view text) {
  const auto& texts = EnumInfo<E>::texts;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] == text) return static_cast<E>(i);
  }
  return std::nullopt;
}

namespace detail {

template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(RecordInfo<T>::fields)>> : std::true_type {};
template <class T, class = void>
struct IsEnum : std::false_type {};
template <class T>
struct IsEnum<T, std::void_t<decltype(EnumInfo<T>::texts)>> : std::true_type {};

// What the reader of a mismatched value says it found: "integer `5`", "map"…
std::string unexpected(const json::Value& v);

class Reader {
 public:
  Reader(std::string_view text, bool from_text) : text_(text), from_text_(from_text) {}
  bool from_text() const { return from_text_; }
  // Records the first failure, placed at `at` when reading text; returns false.
  bool fail(const json::Value& at, std::string message);
  bool wrong_type(const json::Value& v, std::string_view expected) {
    return fail(v, "invalid type: " + unexpected(v) + ", expected " + std::string(expected));
  }
  std::optional<ReadError>& error() { return error_; }

 private:
  std::string_view text_;
  bool from_text_;
  std::optional<ReadError> error_;
};

template <class T, class = void>
struct Codec;

template <class I>
struct IntCodec {
  static constexpr std::string_view expected() {
    if constexpr (std::is_same_v<I, int32_t>) return "i32";
    else if constexpr (std::is_same_v<I, int64_t>) return "i64";
    else if constexpr (std::is_same_v<I, uint32_t>) return "u32";
    else return "u64";
  }
  static bool read(Reader& r, json::Value& v, I& out) {
    if (!v.is_integer()) return r.wrong_type(v, expected());
    bool in_range = false;
    if constexpr (std::is_signed_v<I>) {
      if (auto n = v.as_i64(); n && *n >= std::numeric_limits<I>::min() && *n <= std::numeric_limits<I>::max()) {
        out = static_cast<I>(*n);
        in_range = true;
      }
    } else {
      if (auto n = v.as_u64(); n && *n <= std::numeric_limits<I>::max()) {
        out = static_cast<I>(*n);
        in_range = true;
      }
    }
    if (!in_range) {
      return r.fail(v, "invalid value: integer `" + v.text() + "`, expected " + std::string(expected()));
    }
    return true;
  }
  static void write(std::string& out, I v) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, end);
  }
  static json::Value value(I v) {
    if constexpr (std::is_signed_v<I>) return json::Value(static_cast<int64_t>(v));
    else return json::Value(static_cast<uint64_t>(v));
  }
};
template <>
struct Codec<int32_t> : IntCodec<int32_t> {};
template <>
struct Codec<int64_t> : IntCodec<int64_t> {};
template <>
struct Codec<uint32_t> : IntCodec<uint32_t> {};

template <>
struct Codec<double> {
  static bool read(Reader& r, json::Value& v, double& out);
  static void write(std::string& out, double v);
  static json::Value value(double v) { return json::Value(v); }
};

template <>
struct Codec<bool> {
  static bool read(Reader& r, json::Value& v, bool& out) {
    if (!v.is_bool()) return r.wrong_type(v, "a boolean");
    out = v.as_bool();
    return true;
  }
  static void write(std::string& out, bool v) { out += v ? "true" : "false"; }
  static json::Value value(bool v) { return json::Value(v); }
};

template <>
struct Codec<std::string> {
  static bool read(Reader& r, json::Value& v, std::string& out) {
    if (!v.is_string()) return r.wrong_type(v, "a string");
    out = v.text();
    return true;
  }
  static void write(std::string& out, const std::string& v) { json::write_string(out, v); }
  static json::Value value(const std::string& v) { return json::Value(v); }
};

template <>
struct Codec<Uuid> {
  static bool read(Reader& r, json::Value& v, Uuid& out);
  static void write(std::string& out, const Uuid& v) {
    out += '"';
    v.append_to(out);
    out += '"';
  }
  static json::Value value(const Uuid& v) { return json::Value(v.to_string()); }
};

template <>
struct Codec<Timestamp> {
  static bool read(Reader& r, json::Value& v, Timestamp& out);
  static void write(std::string& out, const Timestamp& v) {
    out += '"';
    v.append_to(out);
    out += '"';
  }
  static json::Value value(const Timestamp& v) { return json::Value(v.to_string()); }
};

// Any JSON value, kept whole (null included).
template <>
struct Codec<json::Value> {
  static bool read(Reader&, json::Value& v, json::Value& out) {
    out = std::move(v);
    return true;
  }
  static void write(std::string& out, const json::Value& v) { json::write_to(out, v); }
  static json::Value value(const json::Value& v) { return v; }
};

std::string variant_list(const std::string_view* texts, size_t n);
bool read_variant(Reader& r, json::Value& v, const std::string_view* texts, size_t n, size_t& index);

template <class E>
struct Codec<E, std::enable_if_t<IsEnum<E>::value>> {
  static bool read(Reader& r, json::Value& v, E& out) {
    const auto& texts = EnumInfo<E>::texts;
    size_t index = 0;
    if (!read_variant(r, v, texts.data(), texts.size(), index)) return false;
    out = static_cast<E>(index);
    return true;
  }
  static void write(std::string& out, E e) { json::write_string(out, text_of(e)); }
  static json::Value value(E e) { return json::Value(text_of(e)); }
};

template <class T>
struct Codec<std::optional<T>> {
  static bool read(Reader& r, json::Value& v, std::optional<T>& out) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    T t{};
    if (!Codec<T>::read(r, v, t)) return false;
    out = std::move(t);
    return true;
  }
  static void write(std::string& out, const std::optional<T>& v) {
    if (v) Codec<T>::write(out, *v);
    else out += "null";
  }
  static json::Value value(const std::optional<T>& v) { return v ? Codec<T>::value(*v) : json::Value(); }
};

template <class T>
struct Codec<ThreeState<T>> {
  static bool read(Reader& r, json::Value& v, ThreeState<T>& out) {
    if (v.is_null()) {
      out.set_null();
      return true;
    }
    T t{};
    if (!Codec<T>::read(r, v, t)) return false;
    out.set(std::move(t));
    return true;
  }
  static void write(std::string& out, const ThreeState<T>& v) {
    if (v.has_value()) Codec<T>::write(out, v.value());
    else out += "null";
  }
  static json::Value value(const ThreeState<T>& v) {
    return v.has_value() ? Codec<T>::value(v.value()) : json::Value();
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static bool read(Reader& r, json::Value& v, std::vector<T>& out) {
    if (!v.is_array()) return r.wrong_type(v, "a sequence");
    auto& items = v.items();
    out.clear();
    out.reserve(items.size());
    for (auto& item : items) {
      T t{};
      if (!Codec<T>::read(r, item, t)) return false;
      out.push_back(std::move(t));
    }
    return true;
  }
  static void write(std::string& out, const std::vector<T>& v) {
    out += '[';
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) out += ',';
      Codec<T>::write(out, v[i]);
    }
    out += ']';
  }
  static json::Value value(const std::vector<T>& v) {
    json::Array a;
    a.reserve(v.size());
    for (const auto& e : v) a.push_back(Codec<T>::value(e));
    return json::Value(std::move(a));
  }
};

// A JSON object whose member names are the keys; a name given twice keeps its
// later value.
template <class T>
struct Codec<std::map<std::string, T>> {
  static bool read(Reader& r, json::Value& v, std::map<std::string, T>& out) {
    if (!v.is_object()) return r.wrong_type(v, "a map");
    out.clear();
    for (auto& [key, member] : v.members()) {
      T t{};
      if (!Codec<T>::read(r, member, t)) return false;
      out.insert_or_assign(key, std::move(t));
    }
    return true;
  }
  static void write(std::string& out, const std::map<std::string, T>& v) {
    out += '{';
    bool first = true;
    for (const auto& [key, e] : v) {
      if (!first) out += ',';
      first = false;
      json::write_string(out, key);
      out += ':';
      Codec<T>::write(out, e);
    }
    out += '}';
  }
  static json::Value value(const std::map<std::string, T>& v) {
    json::Object o;
    for (const auto& [key, e] : v) o.emplace_back(key, Codec<T>::value(e));
    return json::Value(std::move(o));
  }
};

template <class T>
bool is_absent(const T&) {
  return false;
}
template <class T>
bool is_absent(const std::optional<T>& v) {
  return !v.has_value();
}
template <class T>
bool is_absent(const ThreeState<T>& v) {
  return v.is_unset();
}

template <class R>
struct RecordOps {
  static constexpr auto& fields = RecordInfo<R>::fields;
  static constexpr size_t N = std::tuple_size_v<std::remove_cvref_t<decltype(RecordInfo<R>::fields)>>;
  static_assert(N <= 64);
  using ReadFn = bool (*)(Reader&, json::Value&, R&);

  static constexpr std::array<std::string_view, N> keys() {
    return std::apply([](const auto&... f) { return std::array<std::string_view, N>{f.key...}; }, fields);
  }
  static constexpr std::array<std::string_view, N> kKeys = keys();

  template <size_t I>
  static bool read_field(Reader& r, json::Value& v, R& out) {
    constexpr auto member = member_of<I>();
    using T = typename MemberOf<std::remove_cv_t<decltype(member)>>::Type;
    return Codec<T>::read(r, v, out.*member);
  }
  template <size_t I>
  static constexpr auto member_of() {
    return member_ptr(std::get<I>(fields));
  }
  template <auto M, Presence P>
  static constexpr auto member_ptr(const Field<M, P>&) {
    return M;
  }
  template <auto M, Presence P>
  static constexpr Presence presence_of(const Field<M, P>&) {
    return P;
  }
  template <size_t... I>
  static constexpr std::array<ReadFn, N> readers(std::index_sequence<I...>) {
    return {&read_field<I>...};
  }
  template <size_t... I>
  static constexpr std::array<Presence, N> presences(std::index_sequence<I...>) {
    return {presence_of(std::get<I>(fields))...};
  }
  static constexpr std::array<ReadFn, N> kReaders = readers(std::make_index_sequence<N>{});
  static constexpr std::array<Presence, N> kPresence = presences(std::make_index_sequence<N>{});

  static std::string struct_name() { return "struct " + std::string(RecordInfo<R>::name); }
  static std::string length_text() {
    return struct_name() + " with " + std::to_string(N) + (N == 1 ? " element" : " elements");
  }

  static size_t find(std::string_view key) {
    for (size_t i = 0; i < N; ++i) {
      if (kKeys[i] == key) return i;
    }
    return N;
  }

  static bool read(Reader& r, json::Value& v, R& out) {
    if (v.is_object()) return read_map(r, v, out);
    if (v.is_array()) return read_array(r, v, out);
    return r.wrong_type(v, struct_name());
  }

  static bool read_map(Reader& r, json::Value& v, R& out) {
    std::bitset<N> seen;
    auto& members = v.members();
    if (r.from_text()) {
      for (auto& [key, member] : members) {
        const size_t i = find(key);
        if (i == N) continue;
        if (seen[i]) return r.fail(member, "duplicate field `" + key + "`");
        seen[i] = true;
        if (!kReaders[i](r, member, out)) return false;
      }
    } else {
      // A parsed value is walked in ascending byte order of its keys, so the
      // error reported is that of the first wrong key in that order; a key
      // held twice counts once, with the last value given.
      auto visit = [&](json::Member& m) {
        const size_t i = find(m.first);
        if (i == N) return true;
        seen[i] = true;
        return kReaders[i](r, m.second, out);
      };
      bool ascending = true;
      for (size_t k = 1; k < members.size() && ascending; ++k) ascending = members[k - 1].first < members[k].first;
      if (ascending) {
        for (auto& m : members)
          if (!visit(m)) return false;
      } else {
        std::vector<size_t> order(members.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return members[a].first < members[b].first; });
        for (size_t k = 0; k < order.size(); ++k) {
          if (k + 1 < order.size() && members[order[k + 1]].first == members[order[k]].first) continue;
          if (!visit(members[order[k]])) return false;
        }
      }
    }
    for (size_t i = 0; i < N; ++i) {
      if (!seen[i] && kPresence[i] == kRequired) {
        return r.fail(v, "missing field `" + std::string(kKeys[i]) + "`");
      }
    }
    return true;
  }

  static bool read_array(Reader& r, json::Value& v, R& out) {
    auto& items = v.items();
    for (size_t i = 0; i < N; ++i) {
      if (i < items.size()) {
        if (!kReaders[i](r, items[i], out)) return false;
      } else if (kPresence[i] != kDefault) {
        return r.fail(v, "invalid length " + std::to_string(i) + ", expected " + length_text());
      }
    }
    if (items.size() > N) {
      if (r.from_text()) return r.fail(items[N], "trailing characters");
      return r.fail(v, "invalid length " + std::to_string(items.size()) + ", expected fewer elements in array");
    }
    return true;
  }

  template <class F>
  static bool skipped(const R& rec, const F& f) {
    return presence_of(f) != kRequired && is_absent(rec.*member_ptr(f));
  }

  static void write(std::string& out, const R& rec) {
    out += '{';
    bool first = true;
    std::apply(
        [&](const auto&... f) {
          (
              [&] {
                if (skipped(rec, f)) return;
                if (!first) out += ',';
                first = false;
                json::write_string(out, f.key);
                out += ':';
                const auto& m = rec.*member_ptr(f);
                Codec<std::remove_cvref_t<decltype(m)>>::write(out, m);
              }(),
              ...);
        },
        fields);
    out += '}';
  }

  static json::Value value(const R& rec) {
    json::Object o;
    o.reserve(N);
    std::apply(
        [&](const auto&... f) {
          (
              [&] {
                if (skipped(rec, f)) return;
                const auto& m = rec.*member_ptr(f);
                o.emplace_back(std::string(f.key), Codec<std::remove_cvref_t<decltype(m)>>::value(m));
              }(),
              ...);
        },
        fields);
    return json::Value(std::move(o));
  }
};

template <class R>
struct Codec<R, std::enable_if_t<IsRecord<R>::value>> {
  static bool read(Reader& r, json::Value& v, R& out) { return RecordOps<R>::read(r, v, out); }
  static void write(std::string& out, const R& v) { RecordOps<R>::write(out, v); }
  static json::Value value(const R& v) { return RecordOps<R>::value(v); }
};

// Parses the whole text; duplicate keys are left for the records to judge.
std::variant<json::Value, ReadError> parse_whole(std::string_view text);

}  // namespace detail

// Reads a T (a record, a list of records, an enumeration, a ThreeState<…> of
// a record…) from the whole of `text`: white space may surround it, nothing
// else may follow it.
template <class T>
ReadResult<T> read_text(std::string_view text) {
  auto parsed = detail::parse_whole(text);
  if (parsed.index() == 1) return std::get<1>(std::move(parsed));
  detail::Reader r(text, true);
  T out{};
  if (!detail::Codec<T>::read(r, std::get<0>(parsed), out)) return std::move(*r.error());
  return out;
}

// Reads a T from an already parsed value, consuming it. Errors carry no place.
template <class T>
ReadResult<T> read_value(json::Value value) {
  detail::Reader r({}, false);
  T out{};
  if (!detail::Codec<T>::read(r, value, out)) return std::move(*r.error());
  return out;
}

// Compact JSON text: no white space, keys in declaration order.
template <class T>
void write_text(std::string& out, const T& v) {
  detail::Codec<T>::write(out, v);
}
template <class T>
std::string write_text(const T& v) {
  std::string out;
  detail::Codec<T>::write(out, v);
  return out;
}

// The same object as a parsed value (members in declaration order).
template <class T>
json::Value write_value(const T& v) {
  return detail::Codec<T>::value(v);
}

}  // namespace palvo::records
