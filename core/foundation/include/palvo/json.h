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
#include "palvo/numbers.h"
#include <map>
#include <memory>
#include <optional>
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
class TextReader;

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
  friend class TextReader;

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

// Reads JSON text one value at a time, for readers that fill their records
// straight from the text rather than from the tree parse() makes. It refuses
// exactly what parse() with the default options refuses, but says no more
// than that: a reading that returns false (or null) means the text is not
// JSON or does not hold there what was asked, the reader is spent from then
// on, and the caller reads the whole text with parse() to learn which. A value
// taken whole (value()) is the one parse() makes there, its source_end
// included.
class TextReader {
 public:
  explicit TextReader(std::string_view text);
  ~TextReader();
  // Starts again on another text, keeping the room the earlier ones took: for
  // a reader of many small texts.
  void reset(std::string_view text);
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // The first character of the next value ('{', '[', '"', 't', 'f', 'n', '-'
  // or a digit when it is JSON); 0 at the end of the text or once refused.
  char peek();
  // True, and past it, when the next value is null; false, and nothing read,
  // when it is another value.
  bool null();
  // The next value when it is null, a boolean, a number or a string (valid
  // until the next reading); null when it is an array or an object.
  const Value* scalar();
  // The next value when it is a string: its text into `out`.
  bool string(std::string& out);
  // The next value, whole.
  bool value(Value& out);
  // Passes over the next value, checked as any other.
  bool skip();
  // The next value is an object: true when it opens. Then each next_key()
  // gives a member's key (a view valid until the next key is read, refused
  // when the object already has it) and leaves the reader at its value, which
  // must be read before the next key; false past the closing brace.
  bool begin_object();
  bool next_key(std::string_view& key);
  // The next value is an array: true when it opens. Then next_item() is true
  // before each element, which must be read before the next; false past the
  // closing bracket.
  bool begin_array();
  bool next_item();
  // True when every array and object opened has closed and only white space follows.
  bool finish();
  bool failed() const { return failed_; }

 private:
  struct Level;
  bool refuse() {
    failed_ = true;
    return false;
  }
  bool open(char bracket, bool object);
  // Past the separator before the innermost container's next member or item:
  // true when one follows, false at the container's end (closed) or when refused.
  bool step_in_container(bool object);

  ParseOptions options_;
  std::unique_ptr<detail::Parser> parser_;
  std::vector<Level> levels_;  // one per depth, kept for their room
  size_t open_ = 0;            // arrays and objects open
  Value scalar_;
  std::string key_storage_;
  bool failed_ = false;
};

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
