#include "palvo/cart/kelmo.h"

#include <chrono>

#include <date/tz.h>

#include "palvo/domain/payroll.h"
#include "palvo/json.h"

namespace palvo::kelmo {

std::string Anchor::to_json_text() const {
  json::Value o = json::Value::object();
  o.add("server_ms", server_ms);
  o.add("boot_ms", boot_ms);
  o.add("wall_ms", wall_ms);
  o.add("sig", sig ? json::Value(*sig) : json::Value());
  return json::write(o);
}

int64_t boot_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Anchor build_anchor(const std::optional<StampSeen>& seen, int64_t corrected_now_ms, int64_t boot_now_ms,
                    int64_t wall_now_ms) {
  if (seen) {
    if (auto parts = payroll::stamp::parse_anchor(seen->stamp)) {
      return Anchor{parts->server_ms, seen->boot_ms, seen->wall_ms, seen->stamp};
    }
  }
  return Anchor{corrected_now_ms, boot_now_ms, wall_now_ms, std::nullopt};
}

void store_anchor(store::Store& st, const Anchor& a) { (void)st.kv_put("kelmo:anchor", a.to_json_text()); }

Result<std::vector<json::Value>> read_table(store::Connection& c, std::string_view table) {
  // The name goes into the statement text: only a plain identifier is taken.
  if (table.empty() || table.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string_view::npos) {
    return CoreError::internal("db: no such table: " + std::string(table));
  }
  auto st = c.prepare_uncached("SELECT data FROM " + std::string(table) + " ORDER BY rowid");
  if (!st) return st.error();
  std::vector<json::Value> out;
  for (;;) {
    auto r = st->step();
    if (!r || !*r) break;
    auto text = st->text(0);
    if (!text) continue;
    auto parsed = json::parse(*text);
    if (parsed) out.push_back(std::move(parsed.value()));
  }
  return out;
}

namespace {
const date::time_zone* zone_named(const json::Value& row) {
  const json::Value* tz = row.is_object() ? row.find("timezone") : nullptr;
  if (tz == nullptr || !tz->is_string()) return nullptr;
  try {
    return date::locate_zone(tz->text());
  } catch (const std::exception&) {
    return nullptr;
  }
}
std::string text_member(const json::Value& row, std::string_view key) {
  const json::Value* m = row.is_object() ? row.find(key) : nullptr;
  return m != nullptr && m->is_string() ? m->text() : std::string();
}
}  // namespace

const date::time_zone* tz_for(store::Store& st, std::string_view me) {
  std::vector<json::Value> branches;
  std::vector<json::Value> people;
  st.with_conn([&](store::Connection& c) {
    auto b = read_table(c, "kelmo_branches");
    if (!b) return;
    auto p = read_table(c, "kelmo_people");
    if (!p) return;
    branches = std::move(*b);
    people = std::move(*p);
  });
  const date::time_zone* fallback = nullptr;
  try {
    fallback = date::locate_zone("Africa/Cairo");
  } catch (const std::exception&) {
  }
  for (const auto& person : people) {
    if (text_member(person, "employee_id") != me) continue;
    const json::Value* ids = person.find("branch_ids");
    if (ids != nullptr && ids->is_array()) {
      for (const auto& id : ids->items()) {
        if (!id.is_string()) continue;
        for (const auto& b : branches) {
          if (text_member(b, "id") != id.text()) continue;
          if (const auto* z = zone_named(b)) return z;
          break;
        }
      }
    }
    break;
  }
  if (!branches.empty()) {
    if (const auto* z = zone_named(branches.front())) return z;
  }
  return fallback;
}

}  // namespace palvo::kelmo
