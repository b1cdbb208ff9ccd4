#include "palvo/cart/held.h"

namespace palvo::held {

Status release_local(store::Store& st, std::string_view id, std::string_view device_id, std::string_view at) {
  auto text = st.kv_get("held:mirror");
  if (!text) return text.error();
  if (!*text) return ok_status();
  auto parsed = cart::parse_strict(**text);
  // An unreadable mirror reads as empty: there is nothing to release.
  if (!parsed || !parsed->is_array()) return ok_status();
  json::Value mirror = std::move(*parsed);
  for (auto& e : mirror.items()) {
    const json::Value* eid = e.is_object() ? e.find("id") : nullptr;
    if (eid == nullptr || !eid->is_string() || eid->text() != id) continue;
    const json::Value* status = e.find("status");
    const json::Value* claim = e.find("claimed_by_device");
    if (status == nullptr || !status->is_string() || status->text() != "resumed") return ok_status();
    if (claim == nullptr || !claim->is_string() || claim->text() != device_id) return ok_status();
    const json::Value* rev = e.find("revision");
    const int64_t revision = rev != nullptr ? rev->as_i64().value_or(0) : 0;
    *e.find("status") = json::Value("held");
    *e.find("claimed_by_device") = json::Value();
    if (json::Value* r = e.find("revision")) {
      *r = json::Value(revision + 1);
    } else {
      e.add("revision", json::Value(revision + 1));
    }
    if (json::Value* u = e.find("updated_at")) {
      *u = json::Value(std::string(at));
    } else {
      e.add("updated_at", json::Value(std::string(at)));
    }
    return st.kv_put("held:mirror", json::write(mirror));
  }
  return ok_status();
}

void release_draft_in(store::Store& st, cart::Table table, std::string_view device_id, std::string_view at) {
  auto draft = cart::draft_in_hand(st, table);
  if (!draft) return;
  (void)release_local(st, *draft, device_id, at);
}

}  // namespace palvo::held
