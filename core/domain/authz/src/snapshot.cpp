/*
 * Turns stored grant and snapshot JSON into records, writes records back in one canonical form,
 * and checks a snapshot's signature and binding. Reading goes through `read_with`, which parses
 * the text and hands the value to a `Reader` that fills the record or keeps the first error.
 * Signature checking does not use the stored text: the body is written out again from the parsed
 * record, so the field order and number format of the writers are part of what is signed.
 * `verify_signature` and `check_binding` are separate steps, and neither calls the other.
 */
#include "palvo/domain/snapshot.h"

#include <openssl/evp.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <span>

#include "palvo/domain/rules_common.h"

namespace palvo::authz {

namespace {

using json::Value;

// Maps parsed JSON values onto records, placing errors at the end of the
// value at fault as the JSON reader places its own.
class Reader {
 public:
  // Keeps a view of the text, which must outlive the reader. The text serves to turn a value's end
  // offset into a line and column.
  explicit Reader(std::string_view text) : text_(text) {}

  // Call this only after a read has returned false; before that there is no error to dereference.
  json::ParseError error() const { return *err_; }

  // The first error wins, so an outer level cannot overwrite the more exact message of an inner
  // one. It returns false so that callers can report and leave in one statement.
  bool fail(const Value& at, std::string message) {
    if (!err_) err_ = json::error_at(text_, at.source_end(), std::move(message));
    return false;
  }

  bool string(const Value& v, std::string& out) {
    if (!v.is_string()) return fail(v, "invalid type: " + describe_json(v) + ", expected a string");
    out = v.text();
    return true;
  }

  bool boolean(const Value& v, bool& out) {
    if (!v.is_bool()) return fail(v, "invalid type: " + describe_json(v) + ", expected a boolean");
    out = v.as_bool();
    return true;
  }

  // Separates two failures: a value that is not an integer is an invalid type, and an integer that
  // does not fit is an invalid value. With a `kinds` of 256, the u64 read succeeds, 256 exceeds
  // 255, and the message is "invalid value: integer `256`, expected u8".
  template <typename Int>
  bool integer(const Value& v, Int& out, const char* type_name) {
    if (!v.is_number() || !v.is_integer()) {
      return fail(v, "invalid type: " + describe_json(v) + ", expected " + type_name);
    }
    if constexpr (std::is_signed_v<Int>) {
      const auto x = v.as_i64();
      if (x && *x >= std::numeric_limits<Int>::min() && *x <= std::numeric_limits<Int>::max()) {
        out = static_cast<Int>(*x);
        return true;
      }
    } else {
      const auto x = v.as_u64();
      // The range is tested on the wide value before the cast, because casting 256 to uint8_t
      // would silently give 0.
      if (x && *x <= std::numeric_limits<Int>::max()) {
        out = static_cast<Int>(*x);
        return true;
      }
    }
    return fail(v, "invalid value: integer `" + v.text() + "`, expected " + type_name);
  }

  // An explicit null leaves the limit unset, just like a missing member, and both are written back
  // as no member at all.
  bool optional_i64(const Value& v, std::optional<int64_t>& out) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    int64_t x = 0;
    if (!integer(v, x, "i64")) return false;
    out = x;
    return true;
  }

  bool capset(const Value& v, CapSet& out) {
    auto r = CapSet::from_value(v);
    if (auto* s = std::get_if<CapSet>(&r)) {
      out = *s;
      return true;
    }
    return fail(v, std::get<std::string>(r));
  }

  // One entry of a record's field table. The `read` callbacks capture the output record by
  // reference, so a table is valid only during the call that builds it.
  struct Field {
    const char* name;
    bool required;
    std::function<bool(const Value&)> read;
  };

  // A record from an object (members in any order, unknown ones skipped) or
  // from an array of its fields in declaration order.
  bool record(const Value& v, const char* struct_name, std::span<const Field> fields) {
    if (v.is_object()) {
      std::vector<bool> seen(fields.size(), false);
      for (const auto& [name, value] : v.members()) {
        for (size_t i = 0; i < fields.size(); ++i) {
          if (name != fields[i].name) continue;
          // The parser lets repeated names through, so this is where a repeated known field is
          // refused, with the error placed at its second value.
          if (seen[i]) return fail(value, std::string("duplicate field `") + fields[i].name + "`");
          seen[i] = true;
          if (!fields[i].read(value)) return false;
          break;
        }
      }
      // Runs after all members have been read, so a bad value is reported before a missing field.
      // Among several missing fields, the first in table order is named.
      for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].required && !seen[i]) return fail(v, std::string("missing field `") + fields[i].name + "`");
      }
      return true;
    }
    if (v.is_array()) {
      const auto& items = v.items();
      const std::string expected =
          std::string("struct ") + struct_name + " with " + std::to_string(fields.size()) + " elements";
      if (items.size() > fields.size()) {
        return fail(v, "invalid length " + std::to_string(items.size()) + ", expected " + expected);
      }
      // A short array is accepted when only optional fields are left over. For an effective set,
      // four elements leave `ask_manager` at its default, while three stop at the required `owner`
      // with "invalid length 3".
      for (size_t i = 0; i < fields.size(); ++i) {
        if (i < items.size()) {
          if (!fields[i].read(items[i])) return false;
        } else if (fields[i].required) {
          return fail(v, "invalid length " + std::to_string(i) + ", expected " + expected);
        }
      }
      return true;
    }
    return fail(v, "invalid type: " + describe_json(v) + ", expected struct " + struct_name);
  }

  bool limits(const Value& v, Limits& out) {
    // Clears the record first, so a field absent from the input has its default and not a value
    // from an earlier read.
    out = Limits{};
    const Field fields[] = {
        {"max_amount", false, [&](const Value& x) { return optional_i64(x, out.max_amount); }},
        {"max_percent", false, [&](const Value& x) { return optional_i64(x, out.max_percent); }},
        {"max_value", false, [&](const Value& x) { return optional_i64(x, out.max_value); }},
        {"max_age_minutes", false, [&](const Value& x) { return optional_i64(x, out.max_age_minutes); }},
        {"own", false, [&](const Value& x) { return boolean(x, out.own); }},
    };
    return record(v, "Limits", fields);
  }

  bool limits_by_id(const Value& v, LimitsById& out) {
    if (!v.is_object()) return fail(v, "invalid type: " + describe_json(v) + ", expected a map");
    out.clear();
    for (const auto& [name, value] : v.members()) {
      // Checking for one to five digits first keeps std::stoul from throwing, since the largest
      // possible value is 99999. The range test then refuses 65536 and above. Leading zeros pass:
      // "007" is id 7 and is written back as "7".
      const bool digits = !name.empty() && name.size() <= 5 &&
                          name.find_first_not_of("0123456789") == std::string::npos;
      const unsigned long id = digits ? std::stoul(name) : 0;
      if (!digits || id > 0xFFFF) return fail(value, "invalid value: string \"" + name + "\", expected u16");
      Limits l;
      if (!limits(value, l)) return false;
      out[static_cast<uint16_t>(id)] = l;  // a repeated id keeps the value read last
    }
    return true;
  }

  // Keys are taken as they stand, without a look at the catalogue, so a grant for an unknown key
  // is kept.
  bool limits_by_key(const Value& v, LimitsByKey& out) {
    if (!v.is_object()) return fail(v, "invalid type: " + describe_json(v) + ", expected a map");
    out.clear();
    for (const auto& [name, value] : v.members()) {
      Limits l;
      if (!limits(value, l)) return false;
      out[name] = l;
    }
    return true;
  }

  bool org_policy(const Value& v, OrgPolicy& out) {
    out = OrgPolicy{};
    const Field fields[] = {{"ask_manager", false, [&](const Value& x) { return capset(x, out.ask_manager); }}};
    return record(v, "OrgPolicy", fields);
  }

  bool effective_set(const Value& v, EffectiveSet& out) {
    out = EffectiveSet{};
    // The order of this table also gives the positions in the array form; moving an entry would
    // change how such arrays are read.
    const Field fields[] = {
        {"caps", true, [&](const Value& x) { return capset(x, out.caps); }},
        {"limits", false, [&](const Value& x) { return limits_by_id(x, out.limits); }},
        {"kinds", true, [&](const Value& x) { return integer(x, out.kinds, "u8"); }},
        {"owner", true, [&](const Value& x) { return boolean(x, out.owner); }},
        {"ask_manager", false, [&](const Value& x) { return capset(x, out.ask_manager); }},
    };
    return record(v, "EffectiveSet", fields);
  }

  bool user(const Value& v, snapshot::SnapshotUser& out) {
    out = snapshot::SnapshotUser{};
    const Field fields[] = {
        {"user_id", true, [&](const Value& x) { return string(x, out.user_id); }},
        {"name", true, [&](const Value& x) { return string(x, out.name); }},
        {"legacy_role", true, [&](const Value& x) { return string(x, out.legacy_role); }},
        {"is_owner", true, [&](const Value& x) { return boolean(x, out.is_owner); }},
        {"active", true, [&](const Value& x) { return boolean(x, out.active); }},
        {"eff", true, [&](const Value& x) { return effective_set(x, out.eff); }},
    };
    return record(v, "SnapshotUser", fields);
  }

  bool users(const Value& v, std::vector<snapshot::SnapshotUser>& out) {
    if (!v.is_array()) return fail(v, "invalid type: " + describe_json(v) + ", expected a sequence");
    out.clear();
    for (const auto& item : v.items()) {
      snapshot::SnapshotUser u;
      // One bad user fails the whole list. Repeated user ids are not refused; `SnapshotBody::user`
      // then returns the first.
      if (!user(item, u)) return false;
      out.push_back(std::move(u));
    }
    return true;
  }

  bool body(const Value& v, snapshot::SnapshotBody& out) {
    out = snapshot::SnapshotBody{};
    const Field fields[] = {
        {"v", true, [&](const Value& x) { return integer(x, out.v, "u32"); }},
        {"spec_version", true, [&](const Value& x) { return integer(x, out.spec_version, "u32"); }},
        {"org_id", true, [&](const Value& x) { return string(x, out.org_id); }},
        {"branch_id", true, [&](const Value& x) { return string(x, out.branch_id); }},
        {"device_id", true, [&](const Value& x) { return string(x, out.device_id); }},
        {"org_epoch", true, [&](const Value& x) { return integer(x, out.org_epoch, "i64"); }},
        {"issued_at", true, [&](const Value& x) { return integer(x, out.issued_at, "i64"); }},
        {"expires_at", true, [&](const Value& x) { return integer(x, out.expires_at, "i64"); }},
        {"policy", true, [&](const Value& x) { return org_policy(x, out.policy); }},
        {"users", true, [&](const Value& x) { return users(x, out.users); }},
    };
    return record(v, "SnapshotBody", fields);
  }

  bool signed_snapshot(const Value& v, snapshot::SignedSnapshot& out) {
    out = snapshot::SignedSnapshot{};
    const Field fields[] = {
        {"kid", true, [&](const Value& x) { return string(x, out.kid); }},
        {"body", true, [&](const Value& x) { return body(x, out.body); }},
        {"sig", true, [&](const Value& x) { return string(x, out.sig); }},
    };
    return record(v, "SignedSnapshot", fields);
  }

 private:
  std::string_view text_;
  std::optional<json::ParseError> err_;
};

// The shared path of the readers: parse the text, then let `read` map the value onto a fresh
// record. On failure the half-filled `out` is dropped and only the error is returned, so callers
// do not see a partial record.
template <typename T, typename F>
ReadResult<T> read_with(std::string_view text, F&& read) {
  json::ParseOptions opts;
  opts.reject_duplicate_keys = false;  // fields check their own; unknown members may repeat
  auto parsed = json::parse(text, opts);
  if (!parsed.ok()) return parsed.error();
  Reader reader(text);
  T out{};
  if (!read(reader, parsed.value(), out)) return reader.error();
  return out;
}

void write_i64(std::string& out, int64_t v) { out += std::to_string(v); }

// Writes the comma, the name and the colon before a value. The last character decides about the
// comma: after "{" there is none, while `{"v":1` gets one before the next name. Array elements
// need their own separators, because "[" is not recognised here.
void member(std::string& out, std::string_view name) {
  if (!out.empty() && out.back() != '{') out += ',';
  json::write_string(out, name);
  out += ':';
}

}  // namespace

ReadResult<Limits> read_limits(std::string_view text) {
  return read_with<Limits>(text, [](Reader& r, const Value& v, Limits& o) { return r.limits(v, o); });
}
ReadResult<OrgPolicy> read_org_policy(std::string_view text) {
  return read_with<OrgPolicy>(text, [](Reader& r, const Value& v, OrgPolicy& o) { return r.org_policy(v, o); });
}
ReadResult<EffectiveSet> read_effective_set(std::string_view text) {
  return read_with<EffectiveSet>(text,
                                 [](Reader& r, const Value& v, EffectiveSet& o) { return r.effective_set(v, o); });
}
ReadResult<LimitsById> read_limits_by_id(std::string_view text) {
  return read_with<LimitsById>(text, [](Reader& r, const Value& v, LimitsById& o) { return r.limits_by_id(v, o); });
}
ReadResult<LimitsByKey> read_limits_by_key(std::string_view bytes) {
  return read_with<LimitsByKey>(bytes,
                                [](Reader& r, const Value& v, LimitsByKey& o) { return r.limits_by_key(v, o); });
}

void write_limits(std::string& out, const Limits& l) {
  out += '{';
  const std::pair<const char*, const std::optional<int64_t>*> opts[] = {
      {"max_amount", &l.max_amount},
      {"max_percent", &l.max_percent},
      {"max_value", &l.max_value},
      {"max_age_minutes", &l.max_age_minutes},
  };
  for (const auto& [name, value] : opts) {
    // Tests whether the limit is set, not its value, so a limit of 0 is written.
    if (!*value) continue;
    member(out, name);
    write_i64(out, **value);
  }
  // `own` is written only when true, as false is what a missing member means. A record with no
  // limits becomes "{}", and one with an amount of 5 and `own` becomes
  // {"max_amount":5,"own":true}.
  if (l.own) {
    member(out, "own");
    out += "true";
  }
  out += '}';
}

void write_org_policy(std::string& out, const OrgPolicy& p) {
  out += '{';
  p.ask_manager.write_field(out, "ask_manager");
  out += '}';
}

void write_effective_set(std::string& out, const EffectiveSet& e) {
  out += '{';
  e.caps.write_field(out, "caps");
  member(out, "limits");
  out += '{';
  // The map is keyed by number, so id 2 comes before id 10; ordering the ids as text would reverse
  // them and change the signed bytes. An empty map is still written, as "{}".
  for (const auto& [id, l] : e.limits) {
    member(out, std::to_string(id));
    write_limits(out, l);
  }
  out += '}';
  member(out, "kinds");
  // std::to_string promotes the uint8_t to int; appending the field directly would add a character
  // instead of digits.
  out += std::to_string(e.kinds);
  member(out, "owner");
  out += e.owner ? "true" : "false";
  e.ask_manager.write_field(out, "ask_manager");
  out += '}';
}

void write_limits_by_key(std::string& out, const LimitsByKey& m) {
  out += '{';
  for (const auto& [key, l] : m) {
    member(out, key);
    write_limits(out, l);
  }
  out += '}';
}

namespace snapshot {

ReadResult<SignedSnapshot> read_signed_snapshot(std::string_view text) {
  return read_with<SignedSnapshot>(text,
                                   [](Reader& r, const Value& v, SignedSnapshot& o) { return r.signed_snapshot(v, o); });
}
ReadResult<SnapshotBody> read_body(std::string_view text) {
  return read_with<SnapshotBody>(text, [](Reader& r, const Value& v, SnapshotBody& o) { return r.body(v, o); });
}
ReadResult<std::vector<SnapshotUser>> read_users(std::string_view text) {
  return read_with<std::vector<SnapshotUser>>(
      text, [](Reader& r, const Value& v, std::vector<SnapshotUser>& o) { return r.users(v, o); });
}
ReadResult<SnapshotUser> read_user(std::string_view text) {
  return read_with<SnapshotUser>(text, [](Reader& r, const Value& v, SnapshotUser& o) { return r.user(v, o); });
}

void write_user(std::string& out, const SnapshotUser& u) {
  out += '{';
  member(out, "user_id");
  json::write_string(out, u.user_id);
  member(out, "name");
  json::write_string(out, u.name);
  member(out, "legacy_role");
  json::write_string(out, u.legacy_role);
  member(out, "is_owner");
  out += u.is_owner ? "true" : "false";
  member(out, "active");
  out += u.active ? "true" : "false";
  member(out, "eff");
  write_effective_set(out, u.eff);
  out += '}';
}

// The names, their order and the absence of white space all go into the signed bytes. Any change
// here, or in the writers it calls, makes signatures over the previous form fail to verify.
void write_body(std::string& out, const SnapshotBody& b) {
  out += '{';
  member(out, "v");
  out += std::to_string(b.v);
  member(out, "spec_version");
  out += std::to_string(b.spec_version);
  member(out, "org_id");
  json::write_string(out, b.org_id);
  member(out, "branch_id");
  json::write_string(out, b.branch_id);
  member(out, "device_id");
  json::write_string(out, b.device_id);
  member(out, "org_epoch");
  write_i64(out, b.org_epoch);
  member(out, "issued_at");
  write_i64(out, b.issued_at);
  member(out, "expires_at");
  write_i64(out, b.expires_at);
  member(out, "policy");
  write_org_policy(out, b.policy);
  member(out, "users");
  out += '[';
  // Users keep the order in which they were read; sorting them would alter the signed bytes.
  for (size_t i = 0; i < b.users.size(); ++i) {
    if (i > 0) out += ',';
    write_user(out, b.users[i]);
  }
  out += "]}";
}

std::vector<uint8_t> SnapshotBody::signing_bytes() const {
  std::string json_body;
  write_body(json_body, *this);
  // Sized once, then filled: growing the prefix vector by insert() trips a
  // false -Warray-bounds in GCC 12 release builds.
  std::vector<uint8_t> out(kSigningPrefix.size() + json_body.size());
  // std::copy returns the position after the prefix, so the JSON starts at byte 24, directly after
  // the prefix's line feed.
  auto next = std::copy(kSigningPrefix.begin(), kSigningPrefix.end(), out.begin());
  std::copy(json_body.begin(), json_body.end(), next);
  return out;
}

// The pointer refers into `users`, so changing that vector can invalidate it. It is null when no
// id matches.
const SnapshotUser* SnapshotBody::user(std::string_view user_id) const {
  for (const auto& u : users) {
    if (u.user_id == user_id) return &u;
  }
  return nullptr;
}

// The first mismatch decides: a snapshot for another device and another branch gives kOtherDevice,
// whatever the time. The expiry second itself is already too late: with `expires_at` 100, time 99
// is valid and time 100 is expired.
uint8_t check_binding(const SnapshotBody& body, std::string_view device_id, std::string_view branch_id,
                      int64_t now_unix_seconds) {
  if (device_id != body.device_id) return kOtherDevice;
  if (branch_id != body.branch_id) return kOtherBranch;
  if (now_unix_seconds < body.expires_at) return kValid;
  return kExpired;
}

namespace {
std::optional<std::vector<uint8_t>> from_hex(std::string_view text, size_t bytes) {
  const std::string_view t = rules::trim_unicode(text);
  // The exact length is required before any indexing, which keeps t[2 * i + 1] in range below. Two
  // digits make one byte: "7f" is 7 * 16 + 15 = 127.
  if (t.size() != bytes * 2) return std::nullopt;
  const auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<uint8_t> out(bytes);
  for (size_t i = 0; i < bytes; ++i) {
    const int hi = nibble(t[2 * i]), lo = nibble(t[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return out;
}

bool verify_raw(const std::vector<uint8_t>& key, const std::vector<uint8_t>& sig, const std::vector<uint8_t>& message) {
  EVP_PKEY* pkey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size());
  if (pkey == nullptr) return false;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // Ed25519 does its own hashing, so the digest argument stays null and the message goes through
  // the one-shot EVP_DigestVerify. Results are compared with 1 because OpenSSL can also return
  // negative values for errors. Both frees run on success and failure alike, and EVP_MD_CTX_free
  // accepts null.
  bool ok = ctx != nullptr && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, pkey) == 1 &&
            EVP_DigestVerify(ctx, sig.data(), sig.size(), message.data(), message.size()) == 1;
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(pkey);
  return ok;
}
}  // namespace

bool verify_ed25519(std::string_view public_key_hex, std::string_view signature_hex,
                    const std::vector<uint8_t>& message) {
  const auto key = from_hex(public_key_hex, 32);
  const auto sig = from_hex(signature_hex, 64);
  // Text of the wrong length or with a character that is not a hexadecimal digit gives false, the
  // same answer as a signature that does not match.
  return key && sig && verify_raw(*key, *sig, message);
}

uint8_t verify_signature(const SignedSnapshot& snapshot, std::string_view keys_json) {
  const auto parsed = json::parse(keys_json);
  if (!parsed.ok() || !parsed.value().is_array()) return kBadKey;
  // Points into `parsed`, which must stay alive until the key has been decoded. The first entry
  // with the snapshot's kid decides; if its key is malformed, later entries with the same kid are
  // not tried.
  const Value* entry = nullptr;
  for (const auto& e : parsed.value().items()) {
    const Value* kid = e.is_object() ? e.find("kid") : nullptr;
    if (kid != nullptr && kid->is_string() && kid->text() == snapshot.kid) {
      entry = &e;
      break;
    }
  }
  const Value* pk = entry != nullptr ? entry->find("public_key") : nullptr;
  const auto key = pk != nullptr && pk->is_string() ? from_hex(pk->text(), 32) : std::nullopt;
  // The key is judged before the signature text, so a snapshot with both malformed gives kBadKey.
  if (!key) return kBadKey;
  const auto sig = from_hex(snapshot.sig, 64);
  if (!sig) return kBadSignature;
  // The message is rebuilt from the parsed body, so white space or a different member order in the
  // stored text does not affect the result, while a changed value does.
  return verify_raw(*key, *sig, snapshot.body.signing_bytes()) ? kValid : kBadSignature;
}

}  // namespace snapshot
}  // namespace palvo::authz
