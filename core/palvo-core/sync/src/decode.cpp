/*
 * Splits a pulled page of JSON into typed fields and untouched row texts, and builds the body of
 * the request for a page. Scanner moves one cursor over the text and keeps the first error;
 * decode_pull runs it once to split the top-level members and again to split `data` into rows per
 * key. The members other than `data` are joined into a smaller object for the typed reader, so
 * rows are checked for grammar but not built as values here. Row texts are views into the caller's
 * answer, which must outlive their use.
 */
#include <cstring>
#include <string>

#include "palvo/records/record.h"
#include "palvo/sync/page.h"

namespace palvo::sync {

namespace {

// Walks JSON text without building values: finds where each value starts and
// ends, checking the grammar on the way. Depth is limited like the reader's.
class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}

  // Set once by fail() and then kept, so the innermost and earliest cause is what callers report.
  std::string error;

  void ws() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }
  bool at_end() const { return i_ >= s_.size(); }
  bool peek(char c) const { return i_ < s_.size() && s_[i_] == c; }
  bool expect(char c, const char* what) {
    ws();
    if (!peek(c)) return fail(std::string("expected ") + what);
    ++i_;
    return true;
  }
  bool fail(std::string message) {
    if (error.empty()) error = std::move(message) + " at byte " + std::to_string(i_);
    return false;
  }
  size_t pos() const { return i_; }

  // A string; `escaped` tells whether it held an escape sequence.
  bool string(bool& escaped) {
    escaped = false;
    if (!peek('"')) return fail("expected a string");
    ++i_;
    while (i_ < s_.size()) {
      // Unsigned, because a UTF-8 byte of 0x80 or more could be negative as a plain char and would
      // then pass for a control character below.
      const unsigned char c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c < 0x20) return fail("control character in string");
      if (c == '\\') {
        escaped = true;
        if (i_ + 1 >= s_.size()) break;
        const char e = s_[i_ + 1];
        if (e == 'u') {
          if (i_ + 6 > s_.size()) break;
          for (size_t k = i_ + 2; k < i_ + 6; ++k)
            if (!std::isxdigit(static_cast<unsigned char>(s_[k]))) return fail("invalid escape");
          i_ += 6;
          continue;
        }
        // strchr also finds the terminating zero of its list, so a NUL after the backslash has to
        // be refused separately.
        if (std::strchr("\"\\/bfnrt", e) == nullptr || e == '\0') return fail("invalid escape");
        i_ += 2;
        continue;
      }
      ++i_;
    }
    return fail("EOF while parsing a string");
  }

  bool value(int depth = 0) {
    ws();
    if (at_end()) return fail("EOF while parsing a value");
    // Scalars count as a level too: from depth 0, 128 nested arrays pass if the innermost is
    // empty, while an element inside it would be at depth 128 and is refused.
    if (depth >= 128) return fail("recursion limit exceeded");
    const char c = s_[i_];
    if (c == '"') {
      bool escaped = false;
      return string(escaped);
    }
    if (c == '{') {
      ++i_;
      ws();
      if (peek('}')) {
        ++i_;
        return true;
      }
      for (;;) {
        // After a comma the loop needs another name, so a trailing comma as in {"a":1,} fails in
        // string().
        ws();
        bool escaped = false;
        if (!string(escaped)) return false;
        if (!expect(':', "`:`")) return false;
        if (!value(depth + 1)) return false;
        ws();
        if (peek(',')) {
          ++i_;
          continue;
        }
        return expect('}', "`,` or `}`");
      }
    }
    if (c == '[') {
      ++i_;
      ws();
      if (peek(']')) {
        ++i_;
        return true;
      }
      for (;;) {
        if (!value(depth + 1)) return false;
        ws();
        if (peek(',')) {
          ++i_;
          continue;
        }
        return expect(']', "`,` or `]`");
      }
    }
    if (c == '-' || (c >= '0' && c <= '9')) return number();
    for (const char* lit : {"true", "false", "null"}) {
      const size_t n = std::strlen(lit);
      // Only the prefix is compared; for "nullx" the cursor stops at the x and the caller fails on
      // it.
      if (s_.substr(i_, n) == lit) {
        i_ += n;
        return true;
      }
    }
    return fail("expected value");
  }

 private:
  bool digits() {
    const size_t start = i_;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    return i_ > start;
  }
  bool number() {
    if (peek('-')) ++i_;
    // A leading zero ends the integer part. In 01 the cursor stops at the 1, which the caller then
    // refuses as an unexpected character.
    if (peek('0')) {
      ++i_;
    } else if (!digits()) {
      return fail("invalid number");
    }
    if (peek('.')) {
      ++i_;
      if (!digits()) return fail("invalid number");
    }
    if (peek('e') || peek('E')) {
      ++i_;
      if (peek('+') || peek('-')) ++i_;
      if (!digits()) return fail("invalid number");
    }
    return true;
  }

  std::string_view s_;
  size_t i_ = 0;
};

CoreError decode_error(const std::string& message) {
  return CoreError::internal("decode: " + message);
}

}  // namespace

Result<DecodedPage> decode_pull(std::string_view answer) {
  // Checked before any scanning; a page of exactly kMaxPageBytes is still accepted.
  if (answer.size() > kMaxPageBytes)
    return decode_error("page larger than " + std::to_string(kMaxPageBytes) + " bytes");
  Scanner sc(answer);
  std::vector<std::pair<std::string, std::string_view>> members;
  if (!sc.expect('{', "a JSON object")) return decode_error(sc.error);
  sc.ws();
  if (sc.peek('}')) {
    sc.expect('}', "`}`");
  } else {
    for (;;) {
      sc.ws();
      const size_t name_start = sc.pos();
      bool escaped = false;
      if (!sc.string(escaped)) return decode_error(sc.error);
      // Names are compared as raw bytes below, which is right only when they hold no escapes. Keys
      // inside `data` are decoded instead.
      if (escaped) return decode_error("invalid type: escaped string, expected a borrowed string");
      // The cursor is just past the closing quote. For "data" starting at byte 1 it is at 7, so
      // the name is the 7 - 1 - 2 = 4 bytes from byte 2.
      std::string name(answer.substr(name_start + 1, sc.pos() - name_start - 2));
      if (!sc.expect(':', "`:`")) return decode_error(sc.error);
      sc.ws();
      const size_t value_start = sc.pos();
      if (!sc.value()) return decode_error(sc.error);
      // Whitespace was skipped before value_start and value() stops at the last byte of the value,
      // so the slice has no padding and can be compared with null directly.
      std::string_view raw = answer.substr(value_start, sc.pos() - value_start);
      bool replaced = false;
      for (auto& m : members) {
        if (m.first == name) {
          m.second = raw;  // the later value replaces the earlier
          replaced = true;
        }
      }
      if (!replaced) members.emplace_back(std::move(name), raw);
      sc.ws();
      if (sc.peek(',')) {
        sc.expect(',', "`,`");
        continue;
      }
      if (!sc.expect('}', "`,` or `}`")) return decode_error(sc.error);
      break;
    }
  }
  sc.ws();
  if (!sc.at_end()) return decode_error("trailing characters");

  DecodedPage out;
  // For {"a":1,"data":{"t":[{}]}} this becomes {"a":1}, while rows["t"] gets the single text {}.
  std::string rest = "{";
  rest.reserve(128);
  bool first = true;
  for (const auto& [name, raw] : members) {
    if (name == "data") {
      if (raw == "null") continue;
      // The first pass already proved the grammar, so a failure here means the wrong shape, such
      // as a number for `data`. Byte positions in these errors count from the start of `data`, not
      // of the answer.
      Scanner ds(raw);
      RawRows rows;
      if (!ds.expect('{', "an object for `data`")) return decode_error(ds.error);
      ds.ws();
      if (ds.peek('}')) {
        ds.expect('}', "`}`");
      } else {
        for (;;) {
          ds.ws();
          const size_t ns = ds.pos();
          bool escaped = false;
          if (!ds.string(escaped)) return decode_error(ds.error);
          std::string key(raw.substr(ns + 1, ds.pos() - ns - 2));
          if (escaped) {
            auto decoded = json::parse(raw.substr(ns, ds.pos() - ns));
            if (!decoded) return decode_error(decoded.error().to_string());
            key = decoded.value().text();
          }
          if (!ds.expect(':', "`:`")) return decode_error(ds.error);
          if (!ds.expect('[', "an array of rows")) return decode_error(ds.error);
          std::vector<std::string_view> list;
          ds.ws();
          if (ds.peek(']')) {
            ds.expect(']', "`]`");
          } else {
            for (;;) {
              ds.ws();
              const size_t es = ds.pos();
              if (!ds.value(1)) return decode_error(ds.error);
              list.push_back(raw.substr(es, ds.pos() - es));
              ds.ws();
              if (ds.peek(',')) {
                ds.expect(',', "`,`");
                continue;
              }
              if (!ds.expect(']', "`,` or `]`")) return decode_error(ds.error);
              break;
            }
          }
          // A repeated key keeps its last list, like repeated top-level members. An empty array
          // still leaves an entry with no rows.
          rows[key] = std::move(list);
          ds.ws();
          if (ds.peek(',')) {
            ds.expect(',', "`,`");
            continue;
          }
          if (!ds.expect('}', "`,` or `}`")) return decode_error(ds.error);
          break;
        }
      }
      out.rows = std::move(rows);
      continue;
    }
    // The loop index would not do for placing commas, since `data` may come first and is left out.
    if (!first) rest += ',';
    first = false;
    json::write_string(rest, name);
    rest += ':';
    rest += raw;
  }
  rest += '}';
  auto page = records::read_text<records::models::PullResponse>(rest);
  if (!page) return decode_error(page.error().to_string());
  out.page = std::move(page.value());
  return out;
}

// A branch id that is not a UUID fails the call, while such a device id is just left out. Page
// size and cursor are set only when a snapshot is asked for.
Result<json::Value> pull_request_body(std::string_view branch_id, std::string_view device_id,
                                      const std::optional<SnapshotRequest>& snapshot,
                                      const std::optional<std::vector<std::string>>& types) {
  auto branch = records::Uuid::parse(branch_id);
  if (!branch) return CoreError::validation("branch_id", "session branch is not a UUID");
  records::models::PullRequest req;
  req.branch_id = *branch;
  if (auto dev = records::Uuid::parse(device_id)) req.device_id = *dev;
  if (snapshot) {
    req.ledger_page_size = kLedgerPageSize;
    if (snapshot->cursor) req.snapshot_cursor = *snapshot->cursor;
  }
  if (types) req.types = *types;
  // Written to text and parsed back to turn the typed record into a json::Value.
  auto parsed = json::parse(records::write_text(req));
  if (!parsed) return CoreError::json(parsed.error().to_string());
  return std::move(parsed.value());
}

}  // namespace palvo::sync
