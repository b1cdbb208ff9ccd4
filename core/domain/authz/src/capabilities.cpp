/*
 * Answers questions about the generated capability table and turns capability sets into JSON and
 * back. Lookups by id share one binary search, and the `Cap` factories use the table to admit
 * known ids, which is what lets `meta` treat a missing entry as a broken invariant. Sets travel as
 * four raw 64-bit words; the catalogue is consulted only when the words are turned into keys.
 * Reading a set reports the first problem as text, and `read_json` adds a position to it.
 */
#include "palvo/domain/capabilities.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace palvo::authz {

const std::array<CapMeta, cap_ids::kCount>& catalogue() { return generated::kCatalogue; }

std::optional<RoleKind> parse_role_kind(std::string_view text) {
  if (text == "org_admin") return RoleKind::OrgAdmin;
  if (text == "branch_manager") return RoleKind::BranchManager;
  if (text == "teller") return RoleKind::Teller;
  if (text == "waiter") return RoleKind::Waiter;
  if (text == "kitchen") return RoleKind::Kitchen;
  return std::nullopt;
}

const char* role_kind_name(RoleKind kind) {
  switch (kind) {
    case RoleKind::OrgAdmin: return "org_admin";
    case RoleKind::BranchManager: return "branch_manager";
    case RoleKind::Teller: return "teller";
    case RoleKind::Waiter: return "waiter";
    case RoleKind::Kitchen: return "kitchen";
  }
  return "org_admin";
}

namespace {
// Depends on the table being in ascending id order; an entry out of place could be missed. The
// pointer refers to the static table, so it stays valid.
const CapMeta* find_meta(uint16_t id) {
  const auto& t = generated::kCatalogue;
  const auto it = std::lower_bound(t.begin(), t.end(), id, [](const CapMeta& m, uint16_t v) { return m.id < v; });
  if (it == t.end() || it->id != id) return nullptr;
  return &*it;
}
}  // namespace

std::optional<Cap> Cap::from_id(uint16_t id) {
  if (find_meta(id) == nullptr) return std::nullopt;
  return Cap(id);
}

// Scans the whole table because it is ordered by id, not by key.
std::optional<Cap> Cap::from_key(std::string_view key) {
  for (const auto& m : generated::kCatalogue) {
    if (key == m.key) return Cap(m.id);
  }
  return std::nullopt;
}

Cap Cap::known(uint16_t id) {
  if (find_meta(id) == nullptr) {
    std::fputs("every Cap has metadata\n", stderr);
    std::abort();
  }
  return Cap(id);
}

const CapMeta& Cap::meta() const {
  const CapMeta* m = find_meta(id_);
  if (m == nullptr) {
    // A Cap is only made from catalogue ids; reaching here is a broken invariant.
    std::fputs("every Cap has metadata\n", stderr);
    std::abort();
  }
  return *m;
}

std::vector<std::string> CapSet::keys() const {
  std::vector<std::string> out;
  for (const auto& m : generated::kCatalogue) {
    // Id 70, for example, is bit 6 of word 1. Walking the catalogue instead of the bits is what
    // drops ids that have no entry.
    if ((words_[m.id / 64] >> (m.id % 64)) & 1u) out.emplace_back(m.key);
  }
  return out;
}

// Writes the words as they are, including bits outside the catalogue, so a set that is read and
// written again gives the same numbers. Signed bodies depend on that.
std::string CapSet::to_json() const {
  std::string out = "[";
  for (size_t i = 0; i < 4; ++i) {
    if (i > 0) out += ',';
    out += std::to_string(words_[i]);
  }
  out += ']';
  return out;
}

void CapSet::write_field(std::string& out, std::string_view name) const {
  if (!out.empty() && out.back() != '{') out += ',';
  json::write_string(out, name);
  out += ':';
  out += to_json();
}

std::string describe_json(const json::Value& v) {
  switch (v.type()) {
    case json::Value::Type::Null: return "null";
    case json::Value::Type::Bool: return std::string("boolean `") + (v.as_bool() ? "true" : "false") + "`";
    case json::Value::Type::Number:
      return (v.is_integer() ? "integer `" : "floating point `") + v.text() + "`";
    case json::Value::Type::String: return "string \"" + v.text() + "\"";
    case json::Value::Type::Array: return "sequence";
    case json::Value::Type::Object: return "map";
  }
  return "value";
}

std::variant<CapSet, std::string> CapSet::from_value(const json::Value& v) {
  constexpr const char* kExpected = "an array of length 4";
  if (!v.is_array()) return "invalid type: " + describe_json(v) + ", expected " + kExpected;
  const auto& items = v.items();
  std::array<uint64_t, 4> words{};
  // Elements are checked before the length, so ["x"] is reported as a wrong type and not as length
  // 1. Elements past the fourth are not examined; they only make the length wrong.
  for (size_t i = 0; i < items.size() && i < 4; ++i) {
    const auto& it = items[i];
    const auto w = it.is_number() ? it.as_u64() : std::nullopt;
    if (!w) return "invalid type: " + describe_json(it) + ", expected u64";
    words[i] = *w;
  }
  if (items.size() != 4) return "invalid length " + std::to_string(items.size()) + ", expected " + kExpected;
  return CapSet(words);
}

std::variant<CapSet, json::ParseError> CapSet::read_json(std::string_view text) {
  auto parsed = json::parse(text);
  if (!parsed.ok()) return parsed.error();
  auto r = from_value(parsed.value());
  if (auto* s = std::get_if<CapSet>(&r)) return *s;
  // Point at the end of the value, as the reader does for its own errors.
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\n' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
  size_t line = 1, col = 0;
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 0;
    } else {
      ++col;
    }
  }
  return json::ParseError{std::get<std::string>(r), line, col};
}

}  // namespace palvo::authz
