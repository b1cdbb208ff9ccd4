#include "palvo/json.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <unordered_set>

namespace palvo::json {

// ---- Value -----------------------------------------------------------------

Value::Value(int64_t v) : type_(Type::Number), text_(std::to_string(v)) {}
Value::Value(uint64_t v) : type_(Type::Number), text_(std::to_string(v)) {}

Value::Value(double v) : type_(Type::Number) {
  if (!std::isfinite(v)) {  // JSON has no NaN or infinity
    type_ = Type::Null;
    return;
  }
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  text_.assign(buf, end);
  // Keep a double recognisably fractional so it never reads back as an integer.
  if (text_.find_first_of(".eE") == std::string::npos) text_ += ".0";
}

Value::Value(Array a) : type_(Type::Array), array_(std::make_unique<Array>(std::move(a))) {}
Value::Value(Object o) : type_(Type::Object), object_(std::make_unique<Object>(std::move(o))) {}

Value::Value(const Value& other)
    : type_(other.type_), bool_(other.bool_), source_end_(other.source_end_), text_(other.text_) {
  if (other.array_) array_ = std::make_unique<Array>(*other.array_);
  if (other.object_) object_ = std::make_unique<Object>(*other.object_);
}

Value& Value::operator=(const Value& other) {
  if (this != &other) {
    Value copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Value::Value(Value&&) noexcept = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

Value Value::number_from_text(std::string text) {
  Value v;
  v.type_ = Type::Number;
  v.text_ = std::move(text);
  return v;
}

bool Value::is_integer() const {
  return type_ == Type::Number && text_.find_first_of(".eE") == std::string::npos;
}

std::optional<int64_t> Value::as_i64() const {
  if (!is_integer()) return std::nullopt;
  int64_t out = 0;
  auto [p, ec] = std::from_chars(text_.data(), text_.data() + text_.size(), out);
  if (ec != std::errc() || p != text_.data() + text_.size()) return std::nullopt;
  return out;
}

std::optional<uint64_t> Value::as_u64() const {
  if (!is_integer() || text_.empty() || text_[0] == '-') {
    if (is_integer() && text_ == "-0") return 0;
    return std::nullopt;
  }
  uint64_t out = 0;
  auto [p, ec] = std::from_chars(text_.data(), text_.data() + text_.size(), out);
  if (ec != std::errc() || p != text_.data() + text_.size()) return std::nullopt;
  return out;
}

std::optional<double> Value::as_double() const {
  if (type_ != Type::Number) return std::nullopt;
  double out = 0;
  auto [p, ec] = std::from_chars(text_.data(), text_.data() + text_.size(), out);
  if (ec == std::errc::result_out_of_range) {
    // Underflow reads as zero, overflow as infinity, as strtod does.
    return std::strtod(text_.c_str(), nullptr);
  }
  if (ec != std::errc()) return std::nullopt;
  return out;
}

const Array& Value::items() const {
  static const Array empty;
  return array_ ? *array_ : empty;
}
Array& Value::items() {
  if (!array_) {
    type_ = Type::Array;
    array_ = std::make_unique<Array>();
  }
  return *array_;
}
const Object& Value::members() const {
  static const Object empty;
  return object_ ? *object_ : empty;
}
Object& Value::members() {
  if (!object_) {
    type_ = Type::Object;
    object_ = std::make_unique<Object>();
  }
  return *object_;
}

const Value* Value::find(std::string_view key) const {
  if (!object_) return nullptr;
  // Most keys differ in length or first byte: those are passed over without a call to compare bytes.
  for (const auto& [k, v] : *object_) {
    if (k.size() != key.size()) continue;
    if (key.empty() || (k[0] == key[0] && std::memcmp(k.data(), key.data(), key.size()) == 0)) return &v;
  }
  return nullptr;
}
Value* Value::find(std::string_view key) {
  return const_cast<Value*>(static_cast<const Value&>(*this).find(key));
}

Value& Value::add(std::string key, Value v) {
  members().emplace_back(std::move(key), std::move(v));
  return *this;
}
Value& Value::push(Value v) {
  items().push_back(std::move(v));
  return *this;
}

bool operator==(const Value& a, const Value& b) {
  if (a.type_ != b.type_) return false;
  switch (a.type_) {
    case Value::Type::Null: return true;
    case Value::Type::Bool: return a.bool_ == b.bool_;
    case Value::Type::Number:
    case Value::Type::String: return a.text_ == b.text_;
    case Value::Type::Array: return a.items() == b.items();
    case Value::Type::Object: return a.members() == b.members();
  }
  return false;
}

// ---- Reading ---------------------------------------------------------------

std::string ParseError::to_string() const {
  return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

ParseError error_at(std::string_view text, size_t end, std::string message) {
  size_t line = 1, col = 0;
  size_t upto = std::min(end, text.size());
  for (size_t i = 0; i < upto; ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 0;
    } else {
      ++col;
    }
  }
  return ParseError{std::move(message), line, col};
}

namespace detail {

class Parser {
 public:
  Parser(std::string_view text, const ParseOptions& options) : s_(text), opt_(options) {}

  ParseResult run() {
    skip_ws();
    Value v;
    if (!parse_value(v, 0)) return std::move(*error_);
    if (opt_.whole_text) {
      skip_ws();
      if (pos_ < s_.size()) {
        fail_at("trailing characters", pos_ + 1);
        return std::move(*error_);
      }
    }
    return v;
  }

  // The top-level object's members named in `keys`, as their exact text; see
  // `member_texts` in the header.
  bool read_members(std::span<const std::string_view> keys, std::span<std::string_view> out) {
    for (auto& found : out) found = {};
    skip_ws();
    if (at_end() || s_[pos_] != '{') return false;
    const bool read = parse_object<false>(nullptr, 1, [&](std::string_view key, size_t start) {
      for (size_t k = 0; k < keys.size(); ++k) {
        if (key != keys[k]) continue;
        if (!out[k].empty()) return false;  // which of the two would count is anyone's guess
        out[k] = s_.substr(start, pos_ - start);
      }
      return true;
    });
    if (!read) return false;
    skip_ws();
    return !opt_.whole_text || at_end();
  }

 private:
  bool at_end() const { return pos_ >= s_.size(); }

  void skip_ws() {
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++pos_;
      } else {
        break;
      }
    }
  }

  // Errors point at the character that caused them (1-based line and column of
  // byte offset `end - 1`), or just past the end for an early end of text.
  bool fail_at(const std::string& message, size_t end) {
    if (error_) return false;
    error_ = error_at(s_, end, message);
    return false;
  }
  bool fail(const std::string& message) { return fail_at(message, pos_ + 1); }
  bool fail_eof(const std::string& message) { return fail_at(message, s_.size()); }

  bool parse_value(Value& out, size_t depth) {
    if (!parse_value_here(out, depth)) return false;
    out.source_end_ = static_cast<uint32_t>(std::min<size_t>(pos_, UINT32_MAX));
    return true;
  }

  bool parse_value_here(Value& out, size_t depth) {
    if (at_end()) return fail_eof("EOF while parsing a value");
    char c = s_[pos_];
    switch (c) {
      case 'n': return parse_literal("null", out, Value());
      case 't': return parse_literal("true", out, Value(true));
      case 'f': return parse_literal("false", out, Value(false));
      case '"': {
        std::string str;
        if (!parse_string(str)) return false;
        out = Value(std::move(str));
        return true;
      }
      case '[': return parse_array<true>(&out, depth + 1);
      case '{': return parse_object<true>(&out, depth + 1, no_member_check);
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return parse_number(out);
        return fail("expected value");
    }
  }

  // Reads one value by the same grammar, limits and errors as parse_value but
  // keeps nothing of it; keys are not compared for repeats.
  bool skip_value(size_t depth) {
    if (at_end()) return fail_eof("EOF while parsing a value");
    const char c = s_[pos_];
    if (c == '[') return parse_array<false>(nullptr, depth + 1);
    if (c == '{') return parse_object<false>(nullptr, depth + 1, no_member_check);
    if (c == '"') {
      skipped_.clear();
      std::string_view text;
      return parse_string(skipped_, &text);
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      const size_t start = pos_;
      bool has_exponent = false;
      if (!scan_number(has_exponent)) return false;
      if (!has_exponent && pos_ - start <= 300) return true;
      return in_range(Value::number_from_text(std::string(s_.substr(start, pos_ - start))), has_exponent, pos_ - start);
    }
    Value ignored;
    return parse_value_here(ignored, depth);
  }
  static bool no_member_check(std::string_view, size_t) { return true; }

  bool parse_literal(std::string_view word, Value& out, Value v) {
    for (size_t i = 0; i < word.size(); ++i) {
      if (pos_ >= s_.size()) return fail_eof("EOF while parsing a value");
      if (s_[pos_] != word[i]) return fail("expected ident");
      ++pos_;
    }
    out = std::move(v);
    return true;
  }

  bool parse_number(Value& out) {
    const size_t start = pos_;
    bool has_exponent = false;
    if (!scan_number(has_exponent)) return false;
    Value v = Value::number_from_text(std::string(s_.substr(start, pos_ - start)));
    if (!in_range(v, has_exponent, pos_ - start)) return false;
    out = std::move(v);
    return true;
  }

  // Only an exponent or more than 300 digits can reach past the largest double.
  bool in_range(const Value& number, bool has_exponent, size_t length) {
    if (has_exponent || length > 300) {
      if (auto d = number.as_double(); d && !std::isfinite(*d)) return fail_at("number out of range", pos_);
    }
    return true;
  }

  // Moves past one number by the JSON grammar.
  bool scan_number(bool& has_exponent) {
    if (s_[pos_] == '-') ++pos_;
    if (at_end()) return fail_eof("EOF while parsing a value");
    if (s_[pos_] == '0') {
      ++pos_;
      if (!at_end() && s_[pos_] >= '0' && s_[pos_] <= '9') return fail("invalid number");
    } else if (s_[pos_] >= '1' && s_[pos_] <= '9') {
      while (!at_end() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
    } else {
      return fail("invalid number");
    }
    if (!at_end() && s_[pos_] == '.') {
      ++pos_;
      if (at_end()) return fail_eof("EOF while parsing a value");
      if (!(s_[pos_] >= '0' && s_[pos_] <= '9')) return fail("invalid number");
      while (!at_end() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
    }
    has_exponent = !at_end() && (s_[pos_] == 'e' || s_[pos_] == 'E');
    if (has_exponent) {
      ++pos_;
      if (!at_end() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      if (at_end()) return fail_eof("EOF while parsing a value");
      if (!(s_[pos_] >= '0' && s_[pos_] <= '9')) return fail("invalid number");
      while (!at_end() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
    }
    return true;
  }

  static int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool read_hex4(uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      if (at_end()) return fail_eof("EOF while parsing a string");
      int d = hex_digit(s_[pos_]);
      if (d < 0) return fail("invalid escape");
      out = out * 16 + static_cast<uint32_t>(d);
      ++pos_;
    }
    return true;
  }

  static void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Zero when none of the eight bytes at p is a quote, a backslash, below 0x20
  // or above 0x7F. Otherwise the lowest set bit is the high bit of the first
  // such byte in memory order on a little-endian machine (the tests below can
  // mark bytes after a true one too, never before it).
  static uint64_t special8(const char* p) {
    uint64_t w = 0;
    std::memcpy(&w, p, 8);
    constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    const auto zero_byte = [](uint64_t x) { return (x - ones) & ~x & highs; };
    const uint64_t low = (w - ones * 0x20) & ~w & highs;
    return (w & highs) | low | zero_byte(w ^ (ones * '"')) | zero_byte(w ^ (ones * '\\'));
  }

  // Moves past the plain bytes (see special8) from pos_, eight at a time, to
  // the first byte that needs a look of its own or to the last few bytes.
  void skip_plain() {
    while (pos_ + 8 <= s_.size()) {
      const uint64_t special = special8(s_.data() + pos_);
      if (special == 0) {
        pos_ += 8;
        continue;
      }
      if constexpr (std::endian::native == std::endian::little) pos_ += std::countr_zero(special) / 8;
      return;
    }
  }

  // One UTF-8 sequence of `len` bytes starting at p, checked as utf8::is_valid
  // checks it: continuation bytes, shortest form, no surrogate, at most U+10FFFF.
  static bool valid_sequence(const char* p, size_t len) {
    const auto c = static_cast<unsigned char>(p[0]);
    uint32_t cp = 0;
    if (len == 2) {
      cp = c & 0x1F;
    } else if (len == 3) {
      cp = c & 0x0F;
    } else {
      if ((c & 0xF8) != 0xF0) return false;
      cp = c & 0x07;
    }
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(p[k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return false;
    return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
  }

  // Appends the string's text to out. With `view`, a string without escapes
  // is not copied: *view is its text in the source (out holds it otherwise).
  bool parse_string(std::string& out, std::string_view* view = nullptr) {
    ++pos_;  // opening quote
    size_t run_start = pos_;
    bool escaped = false;
    for (;;) {
      // Eight plain bytes at a time (no quote, backslash, control byte or
      // byte past ASCII); anything else is looked at one byte at a time.
      skip_plain();
      if (at_end()) return fail_eof("EOF while parsing a string");
      unsigned char c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        if (view != nullptr && !escaped) {
          *view = s_.substr(run_start, pos_ - run_start);
        } else {
          out.append(s_.substr(run_start, pos_ - run_start));
          if (view != nullptr) *view = out;
        }
        ++pos_;
        return true;
      }
      if (c < 0x20) return fail("control character (\\u0000-\\u001F) found while parsing a string");
      if (c == '\\') {
        escaped = true;
        out.append(s_.substr(run_start, pos_ - run_start));
        ++pos_;
        if (at_end()) return fail_eof("EOF while parsing a string");
        char e = s_[pos_++];
        switch (e) {
          case '"': out += '"'; break;
          case '\\': out += '\\'; break;
          case '/': out += '/'; break;
          case 'b': out += '\b'; break;
          case 'f': out += '\f'; break;
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          case 'u': {
            uint32_t cp = 0;
            if (!read_hex4(cp)) return false;
            if (cp >= 0xDC00 && cp <= 0xDFFF) return fail_at("lone leading surrogate in hex escape", pos_);
            if (cp >= 0xD800 && cp <= 0xDBFF) {
              if (pos_ + 1 >= s_.size() || s_[pos_] != '\\' || s_[pos_ + 1] != 'u') {
                return fail_at("unexpected end of hex escape", pos_ + 1);
              }
              pos_ += 2;
              uint32_t lo = 0;
              if (!read_hex4(lo)) return false;
              if (lo < 0xDC00 || lo > 0xDFFF) return fail_at("lone leading surrogate in hex escape", pos_);
              cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            }
            append_utf8(out, cp);
            break;
          }
          default: return fail_at("invalid escape", pos_);
        }
        run_start = pos_;
        continue;
      }
      if (c >= 0x80) {
        // Validate one UTF-8 sequence in place.
        size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        if (len == 0 || pos_ + len > s_.size() || !valid_sequence(s_.data() + pos_, len)) {
          return fail("invalid unicode code point");
        }
        pos_ += len;
        continue;
      }
      ++pos_;
    }
  }

  // Keep: the elements are read into *out; otherwise they are only checked.
  template <bool Keep>
  bool parse_array(Value* out, size_t depth) {
    if (depth >= opt_.max_depth) return fail("recursion limit exceeded");
    ++pos_;
    Array* items = Keep ? &scratch(array_scratch_, depth) : nullptr;
    skip_ws();
    if (at_end()) return fail_eof("EOF while parsing a list");
    if (s_[pos_] == ']') {
      ++pos_;
      if constexpr (Keep) *out = Value(Array{});
      return true;
    }
    for (;;) {
      skip_ws();
      if constexpr (Keep) {
        Value v;
        if (!parse_value(v, depth)) return false;
        items->push_back(std::move(v));
      } else if (!skip_value(depth)) {
        return false;
      }
      skip_ws();
      if (at_end()) return fail_eof("EOF while parsing a list");
      char c = s_[pos_];
      if (c == ',') {
        ++pos_;
        skip_ws();
        if (!at_end() && s_[pos_] == ']') return fail("trailing comma");
        continue;
      }
      if (c == ']') {
        ++pos_;
        if constexpr (Keep) *out = Value(taken(*items));
        return true;
      }
      return fail("expected `,` or `]`");
    }
  }

  static constexpr size_t kScannedKeys = 32;

  // True when `key` is among the keys of `members`: scanned while the object
  // is small, looked up in `seen` (which catches up with the members, whose
  // keys differ) once it is large.
  static bool seen_before(const Object& members, std::unordered_set<std::string>& seen, const std::string& key) {
    if (members.size() < kScannedKeys) {
      for (const auto& m : members) {
        if (m.first == key) return true;
      }
      return false;
    }
    for (size_t i = seen.size(); i < members.size(); ++i) seen.insert(members[i].first);
    return seen.count(key) != 0;
  }

  // Keep: the members are read into *out, a repeated key refused when asked;
  // otherwise they are only checked, and `member` is told each key with the
  // offset its value starts at once the value is read (false stops the read).
  template <bool Keep, typename OnMember>
  bool parse_object(Value* out, size_t depth, const OnMember& member) {
    if (depth >= opt_.max_depth) return fail("recursion limit exceeded");
    ++pos_;
    Object* members = Keep ? &scratch(object_scratch_, depth) : nullptr;
    std::unordered_set<std::string> seen;  // the keys met, once the object is large
    skip_ws();
    if (at_end()) return fail_eof("EOF while parsing an object");
    if (s_[pos_] == '}') {
      ++pos_;
      if constexpr (Keep) *out = Value(Object{});
      return true;
    }
    for (;;) {
      skip_ws();
      if (at_end()) return fail_eof("EOF while parsing an object");
      if (s_[pos_] != '"') return fail(s_[pos_] == '}' ? "trailing comma" : "key must be a string");
      // Only a kept key is copied; a skipped one is a view of the source (or,
      // with escapes, of `key`).
      std::string key;
      std::string_view key_text;
      if (!parse_string(key, Keep ? nullptr : &key_text)) return false;
      if constexpr (Keep) {
        if (opt_.reject_duplicate_keys && seen_before(*members, seen, key)) {
          return fail_at("duplicate field `" + key + "`", pos_);
        }
      }
      skip_ws();
      if (at_end()) return fail_eof("EOF while parsing an object");
      if (s_[pos_] != ':') return fail("expected `:`");
      ++pos_;
      skip_ws();
      if constexpr (Keep) {
        Value v;
        if (!parse_value(v, depth)) return false;
        members->emplace_back(std::move(key), std::move(v));
      } else {
        const size_t start = pos_;
        if (!skip_value(depth) || !member(key_text, start)) return false;
      }
      skip_ws();
      if (at_end()) return fail_eof("EOF while parsing an object");
      char c = s_[pos_];
      if (c == ',') {
        ++pos_;
        continue;
      }
      if (c == '}') {
        ++pos_;
        if constexpr (Keep) *out = Value(taken(*members));
        return true;
      }
      return fail("expected `,` or `}`");
    }
  }

  // Elements and members are gathered in a list kept for each depth, then
  // moved into one of exactly their number: a value is not moved again each
  // time its list grows, and each list is allocated once.
  template <typename List>
  static List& scratch(std::vector<std::unique_ptr<List>>& lists, size_t depth) {
    while (lists.size() <= depth) lists.push_back(std::make_unique<List>());
    List& list = *lists[depth];
    list.clear();
    return list;
  }
  template <typename List>
  static List taken(List& gathered) {
    List out;
    out.reserve(gathered.size());
    std::move(gathered.begin(), gathered.end(), std::back_inserter(out));
    gathered.clear();
    return out;
  }

  std::string_view s_;
  const ParseOptions& opt_;
  size_t pos_ = 0;
  std::optional<ParseError> error_;
  std::string skipped_;  // a skipped string's text, kept for its buffer
  // Each depth's list on its own, so that a deeper one never moves a shallower
  // one; made on first use (a read that keeps nothing makes none).
  std::vector<std::unique_ptr<Array>> array_scratch_;
  std::vector<std::unique_ptr<Object>> object_scratch_;
};

}  // namespace detail

ParseResult parse(std::string_view text, const ParseOptions& options) {
  return detail::Parser(text, options).run();
}

bool member_texts(std::string_view text, std::span<const std::string_view> keys, std::span<std::string_view> out,
                  const ParseOptions& options) {
  if (out.size() < keys.size()) return false;
  return detail::Parser(text, options).read_members(keys, out);
}

// ---- Writing ---------------------------------------------------------------

namespace {
// True when one of the eight bytes at p is below 0x20, a quote or a backslash.
bool needs_escape(const char* p) {
  uint64_t w = 0;
  std::memcpy(&w, p, 8);
  constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
  const auto zero_byte = [&](uint64_t x) { return (x - ones) & ~x & highs; };
  // Bytes below 0x20 (high bit clear): subtracting 0x20 borrows into their high bit.
  const uint64_t low = (w - ones * 0x20) & ~w & highs;
  return (low | zero_byte(w ^ (ones * '"')) | zero_byte(w ^ (ones * '\\'))) != 0;
}
}  // namespace

void write_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  size_t run = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // Eight bytes at a time while none needs escaping (no control byte, quote
    // or backslash): the usual text is copied in runs without a test per byte.
    while (i + 8 <= s.size() && !needs_escape(s.data() + i)) i += 8;
    if (i >= s.size()) break;
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(s.substr(run));
  out += '"';
}

void write_to(std::string& out, const Value& v) {
  switch (v.type()) {
    case Value::Type::Null: out += "null"; return;
    case Value::Type::Bool: out += v.as_bool() ? "true" : "false"; return;
    case Value::Type::Number: out += v.text(); return;
    case Value::Type::String: write_string(out, v.text()); return;
    case Value::Type::Array: {
      out += '[';
      bool first = true;
      for (const auto& item : v.items()) {
        if (!first) out += ',';
        first = false;
        write_to(out, item);
      }
      out += ']';
      return;
    }
    case Value::Type::Object: {
      out += '{';
      bool first = true;
      for (const auto& [k, item] : v.members()) {
        if (!first) out += ',';
        first = false;
        write_string(out, k);
        out += ':';
        write_to(out, item);
      }
      out += '}';
      return;
    }
  }
}

Value sorted_keys(const Value& v) {
  if (v.is_array()) {
    Value out = Value::array();
    for (const auto& item : v.items()) out.push(sorted_keys(item));
    return out;
  }
  if (!v.is_object()) return v;
  std::vector<const Member*> members;
  members.reserve(v.members().size());
  for (const auto& m : v.members()) members.push_back(&m);
  std::stable_sort(members.begin(), members.end(), [](const Member* a, const Member* b) { return a->first < b->first; });
  Value out = Value::object();
  for (const auto* m : members) out.add(m->first, sorted_keys(m->second));
  return out;
}

std::string write(const Value& v) {
  std::string out;
  write_to(out, v);
  return out;
}

}  // namespace palvo::json
