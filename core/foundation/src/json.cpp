#include "palvo/json.h"

#include "palvo/numbers.h"
#include "palvo/utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// An empty array or object holds no list (items() and members() read as
// empty, and the lists are made when something is added): a record's many
// empty ones cost no allocation.
Value::Value(Array a) : type_(Type::Array) {
  if (!a.empty()) array_ = std::make_unique<Array>(std::move(a));
}
Value::Value(Object o) : type_(Type::Object) {
  if (!o.empty()) object_ = std::make_unique<Object>(std::move(o));
}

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
    // Underflow reads as zero, overflow as infinity, with the number's sign.
    const bool negative = !text_.empty() && text_[0] == '-';
    const double magnitude = numbers::too_large_for_double(text_) ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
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
  friend class palvo::json::TextReader;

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

 private:
  bool at_end() const { return pos_ >= s_.size(); }

  // Compact text has no white space between tokens: that case costs one test.
  [[gnu::always_inline]] void skip_ws() {
    if (pos_ < s_.size() && static_cast<unsigned char>(s_[pos_]) > ' ') return;
    skip_ws_slow();
  }
  void skip_ws_slow() {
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

  // `out` is a value just made (null): the reading fills it in place.
  bool parse_value_here(Value& out, size_t depth) {
    if (at_end()) return fail_eof("EOF while parsing a value");
    char c = s_[pos_];
    switch (c) {
      case 'n': return parse_literal("null");
      case 't':
        out.type_ = Value::Type::Bool;
        out.bool_ = true;
        return parse_literal("true");
      case 'f':
        out.type_ = Value::Type::Bool;
        return parse_literal("false");
      case '"':
        out.type_ = Value::Type::String;
        return parse_string(out.text_);
      case '[': return parse_array(out, depth + 1);
      case '{': return parse_object(out, depth + 1);
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return parse_number(out);
        return fail("expected value");
    }
  }

  bool parse_literal(std::string_view word) {
    for (size_t i = 0; i < word.size(); ++i) {
      if (pos_ >= s_.size()) return fail_eof("EOF while parsing a value");
      if (s_[pos_] != word[i]) return fail("expected ident");
      ++pos_;
    }
    return true;
  }

  bool parse_number(Value& out) {
    size_t start = pos_;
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
    const bool has_exponent = !at_end() && (s_[pos_] == 'e' || s_[pos_] == 'E');
    if (has_exponent) {
      ++pos_;
      if (!at_end() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      if (at_end()) return fail_eof("EOF while parsing a value");
      if (!(s_[pos_] >= '0' && s_[pos_] <= '9')) return fail("invalid number");
      while (!at_end() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
    }
    out.type_ = Value::Type::Number;
    out.text_.assign(s_.data() + start, pos_ - start);
    // Only an exponent or more than 300 digits can reach past the largest double.
    if (has_exponent || pos_ - start > 300) {
      if (auto d = out.as_double(); d && !std::isfinite(*d)) return fail_at("number out of range", pos_);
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

  // Of the eight bytes at p, the index of the first that ends a plain run (a
  // quote, a backslash, below 0x20 or above 0x7F), or 8 when none does. The
  // byte tests may also mark bytes after a true hit (a borrow runs upwards),
  // never before one, so the first mark is exact.
  static unsigned first_special8(const char* p) {
    uint64_t w = 0;
    std::memcpy(&w, p, 8);
    constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    const auto zero_byte = [](uint64_t x) { return (x - ones) & ~x & highs; };
    const uint64_t low = (w - ones * 0x20) & ~w & highs;
    const uint64_t marks = (w & highs) | low | zero_byte(w ^ (ones * '"')) | zero_byte(w ^ (ones * '\\'));
    if (marks == 0) return 8;
    if constexpr (std::endian::native == std::endian::little) {
      return static_cast<unsigned>(std::countr_zero(marks)) / 8;
    } else {
      return static_cast<unsigned>(std::countl_zero(marks)) / 8;
    }
  }
  // The same over sixteen bytes (16 when none ends the run).
  static unsigned first_special16(const char* p) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Compared as signed bytes, those below 0x20 and those past ASCII are both below 0x20.
    const __m128i ends = _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)),
                                      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                                   _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))));
    const auto marks = static_cast<unsigned>(_mm_movemask_epi8(ends));
    return marks == 0 ? 16 : static_cast<unsigned>(std::countr_zero(marks));
#else
    const unsigned first = first_special8(p);
    return first < 8 ? first : 8 + first_special8(p + 8);
#endif
  }
  static bool plain_byte(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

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

  // Passes over the text of a string up to its end, a backslash, a control
  // byte or the end of the text: plain bytes (no quote, backslash, control
  // byte or byte past ASCII) eight at a time, straight to the first that is
  // not plain (the last few of the text one at a time), and each UTF-8
  // sequence checked where it stands. False (failed) on a bad sequence.
  bool pass_plain_text() {
    for (;;) {
      for (;;) {
        if (pos_ + 16 <= s_.size()) {
          const unsigned at = first_special16(s_.data() + pos_);
          pos_ += at;
          if (at < 16) break;
          continue;
        }
        if (pos_ + 8 > s_.size()) {
          while (pos_ < s_.size() && plain_byte(static_cast<unsigned char>(s_[pos_]))) ++pos_;
          break;
        }
        const unsigned at = first_special8(s_.data() + pos_);
        pos_ += at;
        if (at < 8) break;
      }
      if (at_end()) return true;
      auto c = static_cast<unsigned char>(s_[pos_]);
      if (c < 0x80) return true;
      // Past ASCII, sequence after sequence while they last: a two-byte one
      // (the letters of most scripts) is valid exactly when its lead is
      // C2..DF and its second byte a continuation.
      do {
        if (c >= 0xC2 && c <= 0xDF && pos_ + 1 < s_.size() &&
            (static_cast<unsigned char>(s_[pos_ + 1]) & 0xC0) == 0x80) {
          pos_ += 2;
        } else {
          size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
          if (len == 0 || pos_ + len > s_.size() || !valid_sequence(s_.data() + pos_, len)) {
            return fail("invalid unicode code point");
          }
          pos_ += len;
        }
        if (at_end()) return true;
        c = static_cast<unsigned char>(s_[pos_]);
      } while (c >= 0x80);
    }
  }

  // A string (at its opening quote) as a piece of the text when it holds no
  // escape; else unescaped into `storage`, which the view then shows.
  bool parse_string_view(std::string_view& out, std::string& storage) {
    const size_t open = pos_;
    ++pos_;
    if (!pass_plain_text()) return false;
    if (!at_end() && s_[pos_] == '"') {
      out = s_.substr(open + 1, pos_ - open - 1);
      ++pos_;
      return true;
    }
    pos_ = open;
    storage.clear();
    if (!parse_string(storage)) return false;
    out = storage;
    return true;
  }

  bool parse_string(std::string& out) {
    ++pos_;  // opening quote
    size_t run_start = pos_;
    for (;;) {
      if (!pass_plain_text()) return false;
      if (at_end()) return fail_eof("EOF while parsing a string");
      unsigned char c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        out.append(s_.substr(run_start, pos_ - run_start));
        ++pos_;
        return true;
      }
      if (c < 0x20) return fail("control character (\\u0000-\\u001F) found while parsing a string");
      // A backslash: the run before it, then what it stands for.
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
          utf8::append(out, cp);
          break;
        }
        default: return fail_at("invalid escape", pos_);
      }
      run_start = pos_;
    }
  }

  bool parse_array(Value& out, size_t depth) {
    if (depth >= opt_.max_depth) return fail("recursion limit exceeded");
    ++pos_;
    Array& items = scratch(array_scratch_, depth);
    skip_ws();
    if (at_end()) return fail_eof("EOF while parsing a list");
    if (s_[pos_] == ']') {
      ++pos_;
      out = Value(Array{});
      return true;
    }
    for (;;) {
      skip_ws();
      // Read where it stays: only deeper lists change while it is read.
      if (!parse_value(items.emplace_back(), depth)) return false;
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
        out = Value(taken(items));
        return true;
      }
      return fail("expected `,` or `]`");
    }
  }

  static constexpr size_t kScannedKeys = 32;

  // True when the key of the last member is the key of an earlier one:
  // scanned while the object is small (most keys differ in length or first
  // byte, passed over without comparing the rest), looked up in `seen` (which
  // catches up with the earlier members, whose keys differ) once it is large.
  static bool repeats_key(const Object& members, std::unordered_set<std::string>& seen) {
    const size_t earlier = members.size() - 1;
    const std::string& key = members.back().first;
    if (earlier < kScannedKeys) {
      for (size_t i = 0; i < earlier; ++i) {
        const std::string& k = members[i].first;
        if (k.size() == key.size() &&
            (key.empty() || (k[0] == key[0] && std::memcmp(k.data(), key.data(), key.size()) == 0))) {
          return true;
        }
      }
      return false;
    }
    for (size_t i = seen.size(); i < earlier; ++i) seen.insert(members[i].first);
    return seen.count(key) != 0;
  }

  bool parse_object(Value& out, size_t depth) {
    if (depth >= opt_.max_depth) return fail("recursion limit exceeded");
    ++pos_;
    Object& members = scratch(object_scratch_, depth);
    std::unordered_set<std::string> seen;  // the keys met, once the object is large
    skip_ws();
    if (at_end()) return fail_eof("EOF while parsing an object");
    if (s_[pos_] == '}') {
      ++pos_;
      out = Value(Object{});
      return true;
    }
    for (;;) {
      skip_ws();
      if (at_end()) return fail_eof("EOF while parsing an object");
      if (s_[pos_] != '"') return fail(s_[pos_] == '}' ? "trailing comma" : "key must be a string");
      // Key and value are read where they stay: only deeper lists change
      // while the value is read.
      Member& member = members.emplace_back();
      if (!parse_string(member.first)) return false;
      if (opt_.reject_duplicate_keys && repeats_key(members, seen)) {
        return fail_at("duplicate field `" + member.first + "`", pos_);
      }
      skip_ws();
      if (at_end()) return fail_eof("EOF while parsing an object");
      if (s_[pos_] != ':') return fail("expected `:`");
      ++pos_;
      skip_ws();
      if (!parse_value(member.second, depth)) return false;
      skip_ws();
      if (at_end()) return fail_eof("EOF while parsing an object");
      char c = s_[pos_];
      if (c == ',') {
        ++pos_;
        continue;
      }
      if (c == '}') {
        ++pos_;
        out = Value(taken(members));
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
  // Each depth's list on its own, so that a deeper one never moves a shallower
  // one; made on first use (a text read by pieces makes none).
  std::vector<std::unique_ptr<Array>> array_scratch_;
  std::vector<std::unique_ptr<Object>> object_scratch_;
};

}  // namespace detail

ParseResult parse(std::string_view text, const ParseOptions& options) {
  return detail::Parser(text, options).run();
}

// ---- Reading piece by piece -------------------------------------------------

// An array or object open at one depth. An object keeps its keys met so far,
// to refuse one met again as parse() does: scanned while few, looked up in
// `seen` (which catches up with `keys`) once many. Keys written with escapes
// are kept in `unescaped`, whose strings do not move.
struct TextReader::Level {
  static constexpr size_t kScannedKeys = 32;
  bool object = false;
  bool first = true;
  size_t key_count = 0;
  std::array<std::string_view, kScannedKeys> keys;  // the first ones
  std::vector<std::string_view> more_keys;
  std::unordered_set<std::string_view> seen;
  std::vector<std::unique_ptr<std::string>> unescaped;

  // A bit for each (length, first byte) of the keys kept among the first:
  // a key whose bit is clear differs from all of them without a look.
  uint64_t shapes = 0;

  static uint64_t shape(std::string_view key) {
    if (key.empty()) return 1;
    const size_t h = key.size() * 31 + static_cast<unsigned char>(key.front()) * 11u +
                     static_cast<unsigned char>(key.back());
    return uint64_t{1} << (h % 64);
  }

  // False when the object has the key already; else it is kept.
  [[gnu::always_inline]] bool add_key(std::string_view key) {
    if (key_count < kScannedKeys) {
      const uint64_t bit = shape(key);
      if ((shapes & bit) == 0) {
        shapes |= bit;
        keys[key_count++] = key;
        return true;
      }
      for (size_t i = 0; i < key_count; ++i) {
        const std::string_view k = keys[i];
        if (k.size() == key.size() &&
            (key.empty() || (k[0] == key[0] && std::memcmp(k.data(), key.data(), key.size()) == 0))) {
          return false;
        }
      }
      keys[key_count++] = key;
      return true;
    }
    if (seen.empty()) seen.insert(keys.begin(), keys.end());
    for (size_t i = seen.size() - kScannedKeys; i < more_keys.size(); ++i) seen.insert(more_keys[i]);
    if (seen.count(key) != 0) return false;
    more_keys.push_back(key);
    ++key_count;
    return true;
  }
};

TextReader::TextReader(std::string_view text) : parser_(std::make_unique<detail::Parser>(text, options_)) {}

void TextReader::reset(std::string_view text) {
  parser_->s_ = text;
  parser_->pos_ = 0;
  parser_->error_.reset();
  open_ = 0;
  failed_ = false;
}
TextReader::~TextReader() = default;

char TextReader::peek() {
  if (failed_) return 0;
  detail::Parser& p = *parser_;
  p.skip_ws();
  return p.at_end() ? '\0' : p.s_[p.pos_];
}

bool TextReader::null() {
  if (failed_) return false;
  detail::Parser& p = *parser_;
  p.skip_ws();
  if (p.at_end() || p.s_[p.pos_] != 'n') return false;
  if (!p.parse_literal("null")) return refuse();
  return true;
}

const Value* TextReader::scalar() {
  if (failed_) return nullptr;
  detail::Parser& p = *parser_;
  p.skip_ws();
  if (p.at_end() || p.s_[p.pos_] == '[' || p.s_[p.pos_] == '{') {
    refuse();
    return nullptr;
  }
  scalar_.type_ = Value::Type::Null;
  scalar_.bool_ = false;
  scalar_.text_.clear();  // keeps its room for the next text
  if (!p.parse_value(scalar_, open_)) {
    refuse();
    return nullptr;
  }
  return &scalar_;
}

bool TextReader::string(std::string& out) {
  if (failed_) return false;
  detail::Parser& p = *parser_;
  p.skip_ws();
  if (p.at_end() || p.s_[p.pos_] != '"') return refuse();
  out.clear();
  return p.parse_string(out) || refuse();
}

bool TextReader::value(Value& out) {
  if (failed_) return false;
  detail::Parser& p = *parser_;
  p.skip_ws();
  out = Value();
  if (!p.parse_value(out, open_)) return refuse();
  return true;
}

bool TextReader::skip() {
  // Passed over with the reader's own steps, so nothing is built: the members
  // and elements are checked as when they are read.
  switch (peek()) {
    case '{': {
      if (!begin_object()) return false;
      std::string_view key;
      while (next_key(key)) {
        if (!skip()) return false;
      }
      return !failed_;
    }
    case '[': {
      if (!begin_array()) return false;
      while (next_item()) {
        if (!skip()) return false;
      }
      return !failed_;
    }
    case 0:
      return failed_ ? false : refuse();
    default:
      return scalar() != nullptr;
  }
}

bool TextReader::open(char bracket, bool object) {
  if (failed_) return false;
  detail::Parser& p = *parser_;
  p.skip_ws();
  if (p.at_end() || p.s_[p.pos_] != bracket) return refuse();
  // As parse() counts: the outermost array or object is at depth 1.
  if (open_ + 1 >= options_.max_depth) return refuse();
  ++p.pos_;
  if (levels_.size() <= open_) levels_.emplace_back();
  Level& level = levels_[open_];
  level.object = object;
  level.first = true;
  if (object) {
    level.key_count = 0;
    level.shapes = 0;
    level.more_keys.clear();
    level.seen.clear();
    level.unescaped.clear();
  }
  ++open_;
  return true;
}

bool TextReader::begin_object() {
  return open('{', true);
}

bool TextReader::begin_array() {
  return open('[', false);
}

bool TextReader::step_in_container(bool object) {
  if (failed_ || open_ == 0 || levels_[open_ - 1].object != object) return refuse();
  Level& level = levels_[open_ - 1];
  detail::Parser& p = *parser_;
  const char close = object ? '}' : ']';
  p.skip_ws();
  if (p.at_end()) return refuse();
  if (p.s_[p.pos_] == close) {
    ++p.pos_;
    --open_;
    return false;
  }
  if (!level.first) {
    if (p.s_[p.pos_] != ',') return refuse();
    ++p.pos_;
    p.skip_ws();
    // "[1,]" and "{"a":1,}" end here.
    if (p.at_end() || p.s_[p.pos_] == close) return refuse();
  }
  level.first = false;
  return true;
}

bool TextReader::next_key(std::string_view& key) {
  if (!step_in_container(true)) return false;
  Level& level = levels_[open_ - 1];
  detail::Parser& p = *parser_;
  if (p.s_[p.pos_] != '"') return refuse();
  if (!p.parse_string_view(key, key_storage_)) return refuse();
  if (key.data() == key_storage_.data()) {
    level.unescaped.push_back(std::make_unique<std::string>(std::move(key_storage_)));
    key_storage_.clear();
    key = *level.unescaped.back();
  }
  if (!level.add_key(key)) return refuse();
  p.skip_ws();
  if (p.at_end() || p.s_[p.pos_] != ':') return refuse();
  ++p.pos_;
  return true;
}

bool TextReader::next_item() {
  return step_in_container(false);
}

bool TextReader::finish() {
  if (failed_ || open_ != 0) return false;
  detail::Parser& p = *parser_;
  p.skip_ws();
  return p.at_end() || refuse();
}

// ---- Writing ---------------------------------------------------------------

namespace {

// Appends to a string through a pointer: the string is lengthened a step
// ahead of the writing and cut back to what was written at the end, so a byte
// costs a store rather than a call. Lengthening past the capacity grows the
// string geometrically, as appending would.
class Sink {
 public:
  // `step`: the least the string is lengthened by at a time (a value's
  // writing asks for room often; a lone string asks once, for what it needs).
  explicit Sink(std::string& out, size_t step = 256)
      : out_(out), at_(out.data() + out.size()), end_(at_), step_(step) {}
  ~Sink() { out_.resize(static_cast<size_t>(at_ - out_.data())); }  // shorter: never allocates
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  void put(char c) {
    if (at_ == end_) grow(1);
    *at_++ = c;
  }
  void put(std::string_view s) {
    std::memcpy(room(s.size()), s.data(), s.size());
    at_ += s.size();
  }
  // Where the next byte goes, with room for n bytes from there; written
  // bytes count once `written` is told where they end.
  char* room(size_t n) {
    if (static_cast<size_t>(end_ - at_) < n) grow(n);
    return at_;
  }
  void written(char* to) { at_ = to; }

 private:
  void grow(size_t n) {
    const auto written = static_cast<size_t>(at_ - out_.data());
    out_.resize(written + std::max(n, step_));
    at_ = out_.data() + written;
    end_ = out_.data() + out_.size();
  }

  std::string& out_;
  char* at_;
  char* end_;
  size_t step_;
};

// Of the eight bytes of w (in text order), the index of the first below 0x20,
// a quote or a backslash, or 8 when none is. The byte tests may also mark bytes
// after a true hit (a borrow runs upwards), never before one, so the first mark is exact.
unsigned first_escape8(uint64_t w) {
  constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
  const auto zero_byte = [&](uint64_t x) { return (x - ones) & ~x & highs; };
  // Bytes below 0x20 (high bit clear): subtracting 0x20 borrows into their high bit.
  const uint64_t low = (w - ones * 0x20) & ~w & highs;
  const uint64_t marks = low | zero_byte(w ^ (ones * '"')) | zero_byte(w ^ (ones * '\\'));
  if (marks == 0) return 8;
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<unsigned>(std::countr_zero(marks)) / 8;
  } else {
    return static_cast<unsigned>(std::countl_zero(marks)) / 8;
  }
}

bool needs_escape(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\';
}

void put_escape(Sink& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case '"': out.put("\\\""); break;
    case '\\': out.put("\\\\"); break;
    case '\b': out.put("\\b"); break;
    case '\t': out.put("\\t"); break;
    case '\n': out.put("\\n"); break;
    case '\f': out.put("\\f"); break;
    case '\r': out.put("\\r"); break;
    default: {
      const char u[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      out.put(std::string_view(u, sizeof u));
    }
  }
}

// Of the sixteen bytes at p, the index of the first that needs escaping, or
// 16 when none does.
unsigned first_escape16(const char* p) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);  // v <= 0x1F
  const __m128i ends = _mm_or_si128(control, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                                          _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))));
  const auto marks = static_cast<unsigned>(_mm_movemask_epi8(ends));
  return marks == 0 ? 16 : static_cast<unsigned>(std::countr_zero(marks));
#else
  uint64_t w = 0;
  std::memcpy(&w, p, 8);
  const unsigned first = first_escape8(w);
  if (first < 8) return first;
  std::memcpy(&w, p + 8, 8);
  return 8 + first_escape8(w);
#endif
}

// The usual text needs no escape: it is copied sixteen, then eight bytes at a
// time, each block stored whole and the writing moved on to the first byte
// that needs escaping (the bytes stored past it are written again). A block
// is stored only where the text has one, so the room of the text and its
// quotes suffices.
void put_string(Sink& out, std::string_view s) {
  const char* p = s.data();
  const char* const end = p + s.size();
  char* o = out.room(s.size() + 2);
  *o++ = '"';
  for (;;) {
    while (end - p >= 16) {
      std::memcpy(o, p, 16);
      const unsigned at = first_escape16(p);
      p += at;
      o += at;
      if (at < 16) break;
    }
    while (end - p >= 8) {
      uint64_t w = 0;
      std::memcpy(&w, p, 8);
      std::memcpy(o, &w, 8);
      const unsigned at = first_escape8(w);
      p += at;
      o += at;
      if (at < 8) break;
    }
    if (end - p < 8) {
      while (p != end && !needs_escape(static_cast<unsigned char>(*p))) *o++ = *p++;
    }
    if (p == end) break;
    out.written(o);
    put_escape(out, static_cast<unsigned char>(*p++));
    o = out.room(static_cast<size_t>(end - p) + 2);
  }
  *o++ = '"';
  out.written(o);
}

void put_value(Sink& out, const Value& v) {
  switch (v.type()) {
    case Value::Type::Null: out.put("null"); return;
    case Value::Type::Bool: out.put(v.as_bool() ? std::string_view("true") : std::string_view("false")); return;
    case Value::Type::Number: out.put(v.text()); return;
    case Value::Type::String: put_string(out, v.text()); return;
    case Value::Type::Array: {
      out.put('[');
      bool first = true;
      for (const auto& item : v.items()) {
        if (!first) out.put(',');
        first = false;
        put_value(out, item);
      }
      out.put(']');
      return;
    }
    case Value::Type::Object: {
      out.put('{');
      bool first = true;
      for (const auto& [k, item] : v.members()) {
        if (!first) out.put(',');
        first = false;
        put_string(out, k);
        out.put(':');
        put_value(out, item);
      }
      out.put('}');
      return;
    }
  }
}

}  // namespace

void write_string(std::string& out, std::string_view s) {
  Sink sink(out, 0);
  put_string(sink, s);
}

void write_to(std::string& out, const Value& v) {
  Sink sink(out);
  put_value(sink, v);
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
