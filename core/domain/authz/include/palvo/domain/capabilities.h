#pragma once
// The capability catalogue: every permission in the system is a capability
// with a fixed 16-bit id and a dotted key ("orders.void"). The table is
// generated at build time from data/capabilities.json, the one source that the
// application's access screens read too.
//
// Everything here is constant data or a pure function: thread-safe, no allocation
// except where a function returns a string or a vector.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "palvo/authz/cap_ids.h"  // generated: palvo::authz::cap_ids::<key with '_' for '.'>
#include "palvo/json.h"

namespace palvo::authz {

enum class LimitKind : uint8_t { MaxAmount = 0, MaxPercent = 1, MaxValue = 2, MaxAgeMinutes = 3, Own = 4 };

enum class RoleKind : uint8_t { OrgAdmin = 0, BranchManager = 1, Teller = 2, Waiter = 3, Kitchen = 4 };

// Exactly "org_admin", "branch_manager", "teller", "waiter" or "kitchen".
std::optional<RoleKind> parse_role_kind(std::string_view text);
const char* role_kind_name(RoleKind kind);

struct CapMeta {
  const char* key;
  const char* area;
  std::span<const LimitKind> limit_kinds;
  const char* label_en;
  const char* label_ar;
  const char* legacy_resource;  // "" for ids from 200
  const char* legacy_action;    // "" for ids from 200
  const char* help_en;          // nullptr when there is none
  const char* help_ar;
  uint16_t id;
  bool sensitive;
  bool pos;
  bool owner_level;
  uint8_t tier;           // 0..3
  uint8_t data_class;     // 0..3
  uint8_t default_roles;  // bit k: RoleKind k holds it by default
};

namespace generated {
extern const std::array<CapMeta, cap_ids::kCount> kCatalogue;  // ascending id
}

// A capability of the catalogue. Only from_id/from_key make one, so every Cap
// names a catalogue entry.
class Cap {
 public:
  static std::optional<Cap> from_id(uint16_t id);
  // Byte-for-byte match of the key; the first entry in table order wins.
  static std::optional<Cap> from_key(std::string_view key);
  // For ids known at compile time (cap_ids::…); aborts on an id not in the table.
  static Cap known(uint16_t id);

  uint16_t id() const { return id_; }
  const CapMeta& meta() const;
  std::string_view key() const { return meta().key; }
  bool default_for(RoleKind kind) const {
    return (meta().default_roles >> static_cast<unsigned>(kind)) & 1u;
  }

  friend bool operator==(Cap a, Cap b) { return a.id_ == b.id_; }

 private:
  explicit Cap(uint16_t id) : id_(id) {}
  uint16_t id_;
};

const std::array<CapMeta, cap_ids::kCount>& catalogue();

// 256-bit set of capability ids: id n is bit (n % 64) of word (n / 64). Bits
// of ids outside the catalogue may be set; every operation ignores them.
class CapSet {
 public:
  CapSet() = default;
  explicit CapSet(std::array<uint64_t, 4> words) : words_(words) {}

  void insert(Cap c) { words_[c.id() / 64] |= uint64_t{1} << (c.id() % 64); }
  bool contains(Cap c) const { return (words_[c.id() / 64] >> (c.id() % 64)) & 1u; }
  const std::array<uint64_t, 4>& words() const { return words_; }
  // Keys of the catalogue entries whose bit is set, in catalogue order.
  std::vector<std::string> keys() const;

  // "[w0,w1,w2,w3]"
  std::string to_json() const;
  // Appends `,"name":[…]` to an object being written (no comma when `out`
  // ends with '{').
  void write_field(std::string& out, std::string_view name) const;

  // From a parsed JSON value: an array of exactly four unsigned 64-bit
  // integers. On failure returns the error message (without position).
  static std::variant<CapSet, std::string> from_value(const json::Value& v);
  // From JSON text (white space around it allowed).
  static std::variant<CapSet, json::ParseError> read_json(std::string_view text);

  friend bool operator==(const CapSet& a, const CapSet& b) { return a.words_ == b.words_; }

 private:
  std::array<uint64_t, 4> words_{};
};

// Serde-style description of a JSON value for "invalid type" errors:
// `map`, `sequence`, `string "x"`, `integer `5``, `floating point `1.5``,
// `boolean `true``, `null`.
std::string describe_json(const json::Value& v);

}  // namespace palvo::authz
