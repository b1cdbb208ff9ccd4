/*
 * Brings the stored held bills back in line with the carts this terminal has in hand. heal_queue
 * first collects the drafts of carts that hold lines, and that set decides which resumed bills are
 * still being worked on. It then clears empty references, ends abandoned resumes and filters the
 * mirror. The held list is loaded twice because ending bills in the middle step can change it.
 */
#include "palvo/queue/heal.h"

#include <algorithm>
#include <set>

#include "palvo/store/store.h"

namespace palvo::queue {

namespace {

// A non-object, a missing key and a non-string value all give nullopt, but an empty string comes
// back as an empty string, so callers that need a real value test for both.
std::optional<std::string> text(const json::Value& obj, std::string_view key) {
  const json::Value* v = obj.is_object() ? obj.find(key) : nullptr;
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->text();
}

void set(json::Value& obj, std::string_view key, json::Value v) {
  if (json::Value* m = obj.find(key)) {
    *m = std::move(v);
    return;
  }
  obj.add(std::string(key), std::move(v));
}

// Removes every member with this key, so a duplicated key leaves no second copy behind.
void erase(json::Value& obj, std::string_view key) {
  auto& ms = obj.members();
  ms.erase(std::remove_if(ms.begin(), ms.end(), [&](const json::Member& m) { return m.first == key; }), ms.end());
}

void log_cleanup(HealHost& host, const json::Value& entry, const std::string& now) {
  json::Value log = json::Value::array();
  // A log that is missing, unreadable or not an array is replaced by a new list, so a damaged
  // value never blocks the cleanup.
  if (auto stored = host.store().kv_get("held:cleanup_log"); stored && stored->has_value()) {
    if (auto v = json::parse(**stored); v && v.value().is_array()) log = std::move(v.value());
  }
  json::Value item = json::Value::object();
  item.add("cleared_at", json::Value(now));
  item.add("held_id", json::Value(text(entry, "id").value_or("")));
  item.add("parked_at", json::Value(text(entry, "created_at").value_or("")));
  item.add("resumed_at", json::Value(text(entry, "updated_at").value_or("")));
  auto by = text(entry, "created_by_name");
  item.add("started_by", by ? json::Value(*by) : json::Value());
  const json::Value* cart = entry.find("cart");
  item.add("total_minor", json::Value(host.payload_counts(cart != nullptr ? *cart : json::Value()).second));
  auto& items = log.items();
  items.push_back(std::move(item));
  // New entries go to the back, so the oldest are cut from the front. The size test keeps end()
  // minus the limit inside the vector.
  if (items.size() > kCleanupLogLimit) items.erase(items.begin(), items.end() - kCleanupLogLimit);
  (void)host.store().kv_put("held:cleanup_log", json::write(log));
}

}  // namespace

void heal_queue(HealHost& host) {
  auto listed = host.contexts();
  if (!listed) return;
  std::set<std::string> in_hand;
  for (const auto& ctx : *listed) {
    auto n = host.line_count(ctx);
    auto draft = host.draft_of(ctx);
    if (n && *n > 0 && draft && !draft->empty()) in_hand.insert(*draft);
  }
  const std::string me = host.lan_device_id();
  const std::string now = host.corrected_now_text();

  // Carts that name a draft but hold no line lose the reference.
  auto again = host.contexts();
  for (const auto& ctx : again ? *again : std::vector<HealHost::Context>{}) {
    auto draft = host.draft_of(ctx);
    if (!draft || draft->empty()) continue;
    auto n = host.line_count(ctx);
    // Only a known zero clears the reference; a count that could not be read leaves the draft
    // alone.
    if (n && *n == 0) (void)host.clear_draft(ctx);
  }

  // Bills this terminal resumed and no longer holds are ended and logged.
  if (auto held = host.load_held()) {
    for (const json::Value& entry : *held) {
      const auto id = text(entry, "id");
      if (!id || text(entry, "status") != "resumed" || text(entry, "claimed_by_device") != me || in_hand.count(*id))
        continue;
      // If ending fails, the table is not released and nothing is logged. An entry that is still
      // listed then goes back on hold in the pass below.
      if (!host.terminate_local(*id, "discarded", me, now)) continue;
      if (auto table = text(entry, "table_id"); table && !table->empty()) (void)host.release_table(*table);
      log_cleanup(host, entry, now);
    }
  }

  // The mirror keeps what this terminal can own; lost resumes go back on hold.
  auto held = host.load_held();
  if (!held) return;
  size_t removed = 0, reheld = 0;
  std::vector<json::Value> kept;
  for (json::Value entry : *held) {
    const auto status = text(entry, "status");
    const auto claimed = text(entry, "claimed_by_device");
    const auto device = text(entry, "device_id");
    const bool live = status == "held" || status == "resumed";
    const bool claimed_elsewhere = status == "resumed" && claimed && !claimed->empty() && *claimed != me;
    // A bill parked on another device stays if this one claimed it: with me = A and device_id = B,
    // a claim by A keeps it and no claim removes it.
    const bool held_elsewhere = device && !device->empty() && *device != me && claimed != me;
    if (live && (claimed_elsewhere || held_elsewhere)) {
      ++removed;
      continue;
    }
    const auto id = text(entry, "id");
    if (status == "resumed" && (!claimed || claimed->empty() || *claimed == me) && !(id && in_hand.count(*id))) {
      set(entry, "status", json::Value("held"));
      erase(entry, "claimed_by_device");
      set(entry, "updated_at", json::Value(now));
      const json::Value* rev = entry.find("revision");
      // A missing or non-numeric revision counts as 0, so the bill is written back with revision
      // 1.
      const uint64_t r = rev != nullptr && rev->is_number() ? rev->as_u64().value_or(0) : 0;
      set(entry, "revision", json::Value(r + 1));
      ++reheld;
    }
    kept.push_back(std::move(entry));
  }
  if (removed != 0 || reheld != 0) (void)host.save_held(kept);
}

}  // namespace palvo::queue
