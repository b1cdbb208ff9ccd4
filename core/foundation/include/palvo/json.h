#pragma once
// The strict JSON reader and canonical compact writer of both libraries.
//
// Reading keeps what a lenient DOM would lose: object members stay in text
// order, numbers keep their exact source text (so integers are read exactly and
// "5.0" is told apart from "5"), nesting is limited, and, unless the caller
// asks otherwise, a key repeated inside one object is refused. Error texts are
// fixed ("trailing characters at line 1 column 7") because callers and the
// service's peers compare them.
//
// Writing is canonical: no white space, members in the order they were added,
// only '"', '\\' and U+0000..U+001F escaped, everything else as UTF-8 bytes.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "palvo/utf8.h"

namespace palvo::json {

namespace detail {
class Parser;
}

class Value;
using Member = std::pair<std::string, Value>;
using Array = std::vector<Value>;
using Object = std::vector<Member>;

class Value {
 public:
  enum class Type : uint8_t { Null, Bool, Number, String, Array, Object };

  Value() = default;  // null
  Value(std::nullptr_t) {}  // NOLINT
  Value(bool b) : type_(Type::Bool), bool_(b) {}  // NOLINT
  Value(int v) : Value(static_cast<int64_t>(v)) {}  // NOLINT
  Value(int64_t v);   // NOLINT
  Value(uint64_t v);  // NOLINT
  Value(double v);    // NOLINT: written in its shortest round-trip form
  Value(const char* s) : type_(Type::String), text_(s) {}  // NOLINT
  Value(std::string s) : type_(Type::String), text_(std::move(s)) {}  // NOLINT
  Value(std::string_view s) : type_(Type::String), text_(s) {}  // NOLINT
  Value(Array a);   // NOLINT
  Value(Object o);  // NOLINT

  static Value array() { return Value(Array{}); }
  static Value object() { return Value(Object{}); }
  // A number from its exact JSON text; the caller vouches that it is valid JSON.
  static Value number_from_text(std::string text);

  Type type() const { return type_; }
  bool is_null() const { return type_ == Type::Null; }
  bool is_bool() const { return type_ == Type::Bool; }
  bool is_number() const { return type_ == Type::Number; }
  bool is_string() const { return type_ == Type::String; }
  bool is_array() const { return type_ == Type::Array; }
  bool is_object() const { return type_ == Type::Object; }

  // True for a number written without fraction or exponent ("5", "-12"; not "5.0").
  bool is_integer() const;
  // Exact integer readings: empty when the number is not an integer or out of range.
  std::optional<int64_t> as_i64() const;
  std::optional<uint64_t> as_u64() const;
  // Any number as a double (nearest); empty for non-numbers.
  std::optional<double> as_double() const;
  bool as_bool() const { return bool_; }
  // The string's text, or the number's exact source text.
  const std::string& text() const { return text_; }
  // Byte offset just past this value in the text it was parsed from; 0 for a
  // value built in code. Readers that map parsed values onto records use it to
  // place their own errors (see `error_at`).
  size_t source_end() const { return source_end_; }

  const Array& items() const;
  Array& items();
  const Object& members() const;
  Object& members();

  // First member named key, or nullptr (also for non-objects).
  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  // Appends a member (objects) or an element (arrays); returns *this.
  Value& add(std::string key, Value v);
  Value& push(Value v);

  friend bool operator==(const Value& a, const Value& b);

 private:
  friend class detail::Parser;

  Type type_ = Type::Null;
  bool bool_ = false;
  uint32_t source_end_ = 0;  // fits the padding after the flags; saturates
  std::string text_;  // string value or number text
  std::unique_ptr<Array> array_;    // set when type_ == Array
  std::unique_ptr<Object> object_;  // set when type_ == Object

 public:
  Value(const Value& other);
  Value& operator=(const Value& other);
  Value(Value&&) noexcept;
  Value& operator=(Value&&) noexcept;
  ~Value();
};

struct ParseOptions {
  // Deepest nesting of arrays and objects allowed; a value at this depth or
  // deeper fails with "recursion limit exceeded".
  size_t max_depth = 128;
  // Refuse a key that appears twice in one object ("duplicate field `k`").
  bool reject_duplicate_keys = true;
  // Fail unless only white space follows the value ("trailing characters").
  bool whole_text = true;
};

struct ParseError {
  std::string message;  // "EOF while parsing a value", "duplicate field `id`", …
  size_t line = 0;      // 1-based
  size_t column = 0;    // 1-based, counted in bytes
  // message + " at line L column C"
  std::string to_string() const;
};

class ParseResult {
 public:
  ParseResult(Value v) : r_(std::move(v)) {}  // NOLINT
  ParseResult(ParseError e) : r_(std::move(e)) {}  // NOLINT
  bool ok() const { return r_.index() == 0; }
  explicit operator bool() const { return ok(); }
  Value& value() { return std::get<0>(r_); }
  const Value& value() const { return std::get<0>(r_); }
  const ParseError& error() const { return std::get<1>(r_); }

 private:
  std::variant<Value, ParseError> r_;
};

ParseResult parse(std::string_view text, const ParseOptions& options = {});

// The exact text of the members named by `keys` of the object `text` holds
// (out[k] for keys[k]; an empty view for a key the object lacks), read without
// building the document: for a reader that needs a few members of many stored
// documents. False when `text` is not one JSON object by `parse`'s grammar and
// limits, or when one of `keys` appears twice in it (out is then unspecified).
// Unlike `parse`, other keys are not compared for repeats: a caller that must
// refuse such text parses it instead.
bool member_texts(std::string_view text, std::span<const std::string_view> keys, std::span<std::string_view> out,
                  const ParseOptions& options = {});

// An error placed the way the reader places its own: at the character that
// ends at byte offset `end` of `text` (1-based line and column of byte end - 1).
ParseError error_at(std::string_view text, size_t end, std::string message);

// A deep copy with every object's members in ascending byte order of their
// keys (members with equal keys keep their order): the form stored payloads
// and envelopes are compared and signed in.
Value sorted_keys(const Value& v);

// Canonical compact form (see the header comment).
std::string write(const Value& v);
void write_to(std::string& out, const Value& v);
// Appends s as a JSON string literal, quotes included, with the canonical escapes.
void write_string(std::string& out, std::string_view s);

// True when s is well-formed UTF-8 (no overlongs, no surrogates, <= U+10FFFF);
// the foundation's one check, named here for the JSON reader's callers.
inline bool is_valid_utf8(std::string_view s) { return utf8::is_valid(s); }

}  // namespace palvo::json
