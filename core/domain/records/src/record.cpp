#include "palvo/records/record.h"

#include <cmath>

namespace palvo::records {

std::string ReadError::to_string() const {
  if (line == 0) return message;
  return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

namespace detail {

std::string unexpected(const json::Value& v) {
  switch (v.type()) {
    case json::Value::Type::Null: return "null";
    case json::Value::Type::Bool: return v.as_bool() ? "boolean `true`" : "boolean `false`";
    case json::Value::Type::Number:
      return (v.is_integer() ? "integer `" : "floating point `") + v.text() + "`";
    case json::Value::Type::String: {
      std::string out = "string ";
      json::write_string(out, v.text());
      return out;
    }
    case json::Value::Type::Array: return "sequence";
    case json::Value::Type::Object: return "map";
  }
  return "value";
}

bool Reader::fail(const json::Value& at, std::string message) {
  if (error_) return false;
  if (from_text_) {
    json::ParseError placed = json::error_at(text_, at.source_end(), std::move(message));
    error_ = ReadError{std::move(placed.message), placed.line, placed.column};
  } else {
    error_ = ReadError{std::move(message), 0, 0};
  }
  return false;
}

bool Codec<double>::read(Reader& r, json::Value& v, double& out) {
  auto d = v.as_double();
  if (!d) return r.wrong_type(v, "f64");
  out = *d;
  return true;
}

void Codec<double>::write(std::string& out, double v) {
  // The parsed value's own form: shortest round trip, a ".0" on whole
  // numbers, null for what JSON cannot hold.
  json::write_to(out, json::Value(v));
}

bool Codec<Uuid>::read(Reader& r, json::Value& v, Uuid& out) {
  if (!v.is_string()) return r.wrong_type(v, "a formatted UUID string");
  std::string why;
  auto u = Uuid::parse(v.text(), &why);
  if (!u) return r.fail(v, "UUID parsing failed: " + why);
  out = *u;
  return true;
}

bool Codec<Timestamp>::read(Reader& r, json::Value& v, Timestamp& out) {
  if (!v.is_string()) return r.wrong_type(v, "an RFC 3339 formatted date and time string");
  std::string why;
  auto t = Timestamp::parse(v.text(), &why);
  if (!t) return r.fail(v, why);
  out = *t;
  return true;
}

std::string variant_list(const std::string_view* texts, size_t n) {
  auto quoted = [&](size_t i) {
    std::string q = "`";
    q.append(texts[i]).append("`");
    return q;
  };
  if (n == 0) return "there are no variants";
  if (n == 1) return "expected " + quoted(0);
  if (n == 2) return "expected " + quoted(0) + " or " + quoted(1);
  std::string out = "expected one of ";
  for (size_t i = 0; i < n; ++i) {
    if (i) out += ", ";
    out += quoted(i);
  }
  return out;
}

namespace {
bool match_variant(Reader& r, const json::Value& at, std::string_view text, const std::string_view* texts, size_t n,
                   size_t& index) {
  for (size_t i = 0; i < n; ++i) {
    if (texts[i] == text) {
      index = i;
      return true;
    }
  }
  std::string message = "unknown variant `";
  message.append(text).append("`, ").append(variant_list(texts, n));
  return r.fail(at, std::move(message));
}
}  // namespace

bool read_variant(Reader& r, json::Value& v, const std::string_view* texts, size_t n, size_t& index) {
  if (v.is_string()) return match_variant(r, v, v.text(), texts, n, index);
  if (v.is_object()) {
    // The externally tagged form of a unit variant: {"variant": null}.
    auto& members = v.members();
    if (members.size() != 1) return r.fail(v, "invalid value: map, expected map with a single key");
    if (!match_variant(r, members[0].second, members[0].first, texts, n, index)) return false;
    if (!members[0].second.is_null()) return r.wrong_type(members[0].second, "unit");
    return true;
  }
  return r.wrong_type(v, "variant identifier");
}

std::variant<json::Value, ReadError> parse_whole(std::string_view text) {
  json::ParseOptions options;
  options.reject_duplicate_keys = false;  // judged per record: maps keep their later entry
  auto parsed = json::parse(text, options);
  if (!parsed) {
    const auto& e = parsed.error();
    return ReadError{e.message, e.line, e.column};
  }
  return std::move(parsed.value());
}

}  // namespace detail

// ---- UUID ------------------------------------------------------------------

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool set_why(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

// 32 hexadecimal digits, with hyphens after digits 8, 12, 16 and 20 when
// `hyphenated`. `offset` places error positions within the whole text.
bool read_hex(std::string_view s, bool hyphenated, size_t offset, Uuid& out, std::string* why) {
  size_t digit = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool dash_here = hyphenated && (i == 8 || i == 13 || i == 18 || i == 23);
    if (dash_here) {
      if (c != '-') return set_why(why, "invalid group count: expected 5 hyphen-separated groups");
      continue;
    }
    const int h = hex_value(c);
    if (h < 0) {
      std::string message = "invalid character: expected an optional prefix of `urn:uuid:` followed by [0-9a-fA-F-], found `";
      message.append(1, c).append("` at ").append(std::to_string(offset + i + 1));
      return set_why(why, std::move(message));
    }
    if (digit % 2 == 0) out.bytes[digit / 2] = static_cast<uint8_t>(h << 4);
    else out.bytes[digit / 2] |= static_cast<uint8_t>(h);
    ++digit;
  }
  return true;
}

}  // namespace

std::optional<Uuid> Uuid::parse(std::string_view text, std::string* why) {
  Uuid out;
  std::string_view s = text;
  size_t offset = 0;
  bool must_hyphenate = false;
  if (s.size() == 45 && s.starts_with("urn:uuid:")) {
    s.remove_prefix(9);
    offset = 9;
    must_hyphenate = true;
  } else if (s.size() == 38 && s.front() == '{' && s.back() == '}') {
    s = s.substr(1, 36);
    offset = 1;
    must_hyphenate = true;
  }
  if (s.size() == 36) {
    if (!read_hex(s, true, offset, out, why)) return std::nullopt;
    return out;
  }
  if (s.size() == 32 && !must_hyphenate) {
    if (!read_hex(s, false, offset, out, why)) return std::nullopt;
    return out;
  }
  set_why(why, "invalid length: expected length 32 for simple format, found " + std::to_string(text.size()));
  return std::nullopt;
}

void Uuid::append_to(std::string& out) const {
  static constexpr char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0xF];
  }
}

std::string Uuid::to_string() const {
  std::string out;
  out.reserve(36);
  append_to(out);
  return out;
}

bool Uuid::is_nil() const {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

// ---- Timestamp -------------------------------------------------------------

namespace {

constexpr const char* kShort = "premature end of input";
constexpr const char* kInvalid = "input contains invalid characters";
constexpr const char* kRange = "input is out of range";
constexpr const char* kTrailing = "trailing input";

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int days_in_month(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}
  // Exactly n digits; the reason in *error otherwise.
  bool digits(size_t n, int& out, const char*& error) {
    if (pos_ + n > s_.size()) {
      // Fewer digits than needed: short when the text simply ends.
      for (size_t i = pos_; i < s_.size(); ++i) {
        if (s_[i] < '0' || s_[i] > '9') return (error = kInvalid, false);
      }
      return (error = kShort, false);
    }
    out = 0;
    for (size_t i = 0; i < n; ++i) {
      const char c = s_[pos_ + i];
      if (c < '0' || c > '9') return (error = kInvalid, false);
      out = out * 10 + (c - '0');
    }
    pos_ += n;
    return true;
  }
  bool expect(char c, const char*& error) {
    if (pos_ >= s_.size()) return (error = kShort, false);
    if (s_[pos_] != c) return (error = kInvalid, false);
    ++pos_;
    return true;
  }
  void skip_space() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
  }
  bool at_end() const { return pos_ >= s_.size(); }
  char peek() const { return s_[pos_]; }
  void advance(size_t n = 1) { pos_ += n; }
  std::string_view rest() const { return s_.substr(pos_); }

 private:
  std::string_view s_;
  size_t pos_ = 0;
};

}  // namespace

std::optional<Timestamp> Timestamp::parse(std::string_view text, std::string* why) {
  Scanner sc(text);
  const char* error = nullptr;
  auto fail = [&](const char* reason) -> std::optional<Timestamp> {
    if (why) *why = reason;
    return std::nullopt;
  };
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!sc.digits(4, year, error) || !sc.expect('-', error) || !sc.digits(2, month, error) ||
      !sc.expect('-', error) || !sc.digits(2, day, error)) {
    return fail(error);
  }
  if (sc.at_end()) return fail(kShort);
  if (const char c = sc.peek(); c == 'T' || c == 't' || c == ' ') sc.advance();
  else return fail(kInvalid);
  if (!sc.digits(2, hour, error) || !sc.expect(':', error) || !sc.digits(2, minute, error) ||
      !sc.expect(':', error) || !sc.digits(2, second, error)) {
    return fail(error);
  }
  uint32_t nanos = 0;
  if (!sc.at_end() && sc.peek() == '.') {
    sc.advance();
    size_t count = 0;
    while (!sc.at_end() && sc.peek() >= '0' && sc.peek() <= '9') {
      if (count < 9) nanos = nanos * 10 + static_cast<uint32_t>(sc.peek() - '0');
      ++count;
      sc.advance();
    }
    if (count == 0) return fail(sc.at_end() ? kShort : kInvalid);
    for (size_t i = count; i < 9; ++i) nanos *= 10;
  }
  sc.skip_space();
  if (sc.at_end()) return fail(kShort);
  int offset = 0;
  const char c = sc.peek();
  if (c == 'Z' || c == 'z') {
    sc.advance();
  } else if (sc.rest().size() >= 3 && (sc.rest()[0] | 0x20) == 'u' && (sc.rest()[1] | 0x20) == 't' &&
             (sc.rest()[2] | 0x20) == 'c') {
    sc.advance(3);
  } else if (c == '+' || c == '-') {
    sc.advance();
    int oh = 0, om = 0;
    if (!sc.digits(2, oh, error)) return fail(error);
    if (!sc.at_end() && sc.peek() == ':') sc.advance();
    if (!sc.digits(2, om, error)) return fail(error);
    if (oh >= 24 || om >= 60) return fail(kRange);
    offset = (oh * 3600 + om * 60) * (c == '-' ? -1 : 1);
  } else {
    return fail(kInvalid);
  }
  sc.skip_space();
  if (!sc.at_end()) return fail(kTrailing);
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour > 23 || minute > 59 ||
      second > 59) {
    return fail(kRange);
  }
  Timestamp t;
  t.year = year;
  t.month = static_cast<uint8_t>(month);
  t.day = static_cast<uint8_t>(day);
  t.hour = static_cast<uint8_t>(hour);
  t.minute = static_cast<uint8_t>(minute);
  t.second = static_cast<uint8_t>(second);
  t.nanos = nanos;
  t.offset_seconds = offset;
  return t;
}

void Timestamp::append_to(std::string& out) const {
  char buf[48];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02u:%02u:%02u", static_cast<int>(year),
                        unsigned{month}, unsigned{day}, unsigned{hour}, unsigned{minute}, unsigned{second});
  out.append(buf, static_cast<size_t>(n));
  if (nanos != 0) {
    if (nanos % 1'000'000 == 0) n = std::snprintf(buf, sizeof buf, ".%03u", nanos / 1'000'000);
    else if (nanos % 1'000 == 0) n = std::snprintf(buf, sizeof buf, ".%06u", nanos / 1'000);
    else n = std::snprintf(buf, sizeof buf, ".%09u", nanos);
    out.append(buf, static_cast<size_t>(n));
  }
  if (offset_seconds == 0) {
    out += 'Z';
    return;
  }
  const int abs = offset_seconds < 0 ? -offset_seconds : offset_seconds;
  n = std::snprintf(buf, sizeof buf, "%c%02d:%02d", offset_seconds < 0 ? '-' : '+', abs / 3600, abs / 60 % 60);
  out.append(buf, static_cast<size_t>(n));
  if (abs % 60) {
    n = std::snprintf(buf, sizeof buf, ":%02d", abs % 60);
    out.append(buf, static_cast<size_t>(n));
  }
}

std::string Timestamp::to_string() const {
  std::string out;
  append_to(out);
  return out;
}

int64_t Timestamp::unix_seconds() const {
  // Days from the civil date (proleptic Gregorian), after H. Hinnant.
  int64_t y = year - (month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (month + 9) % 12;
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t days = era * 146097 + doe - 719468;
  return days * 86400 + hour * 3600 + minute * 60 + second - offset_seconds;
}

}  // namespace palvo::records
