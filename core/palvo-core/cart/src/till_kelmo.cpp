/*
 * When a queued cash movement is refused because of the employee it is tagged with, the tag is
 * removed and the movement itself is kept. The error decides first whether the tag is to blame;
 * only then is the stored payload rewritten. A notice for the user follows if the operation was
 * queued directly. The caller gets the updated item back, or none if the refusal was not handled
 * here.
 */
#include "palvo/cart/till_kelmo.h"

#include <algorithm>
#include <cctype>

#include "palvo/json.h"
#include "palvo/store/changes.h"

namespace palvo::till_kelmo {

namespace {

void replace_all(std::string& s, std::string_view what, std::string_view with) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) {
    s.replace(at, what.size(), with);
  }
}

std::optional<std::string> reason_key(const CoreError& e) {
  // The same refusal can arrive as a forbidden error or as a server error with status 403, so both
  // forms are matched.
  if ((e.is_forbidden() && e.resource() == "EMPLOYEE_INACTIVE") ||
      (e.is_server() && e.status() == 403 && e.code() == "EMPLOYEE_INACTIVE")) {
    return "till.advance_tag_inactive";
  }
  // A 404 may concern something else, so it counts only if its detail mentions an employee, in
  // upper or lower case.
  if (e.is_server() && e.status() == 404) {
    std::string lower = e.detail();
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.find("employee") != std::string::npos) return "till.advance_tag_unknown";
  }
  return std::nullopt;
}

// The name of the employee from the cached people of the branch (a local
// mirror with no typed record); the whole list is unusable when any entry is
// malformed.
std::optional<std::string> person_name(store::Store& st, const std::string& employee) {
  auto v = st.kv_get("till_kelmo.branch_people");
  if (!v || !*v) return std::nullopt;
  auto parsed = json::parse(**v);
  if (!parsed || !parsed.value().is_array()) return std::nullopt;
  std::optional<std::string> found;
  for (const auto& p : parsed.value().items()) {
    if (!p.is_object()) return std::nullopt;
    const json::Value* id = p.find("employee_id");
    if (id == nullptr) id = p.find("user_id");
    const json::Value* name = p.find("name");
    if (id == nullptr || !id->is_string() || name == nullptr || !name->is_string()) return std::nullopt;
    // The first match is kept but the loop goes on, because a malformed entry further down must
    // still void the list.
    if (!found && id->text() == employee) found = name->text();
  }
  return found;
}

}  // namespace

std::optional<store::OutboxItem> drop_refused_advance_tag(store::Store& st, const Services& svc,
                                                          const store::OutboxItem& item, const CoreError& error) {
  const bool direct = item.op_type == "cash_movement";
  if (!direct && item.op_type != "lan_mirror") return std::nullopt;
  auto parsed = json::parse(item.payload);
  if (!parsed || !parsed.value().is_object()) return std::nullopt;
  json::Value payload = std::move(parsed.value());
  // A lan_mirror item wraps another operation, so the inner op has to be a cash movement as well.
  if (!direct) {
    const json::Value* op = payload.find("op");
    if (op == nullptr || !op->is_string() || op->text() != "cash_movement") return std::nullopt;
  }
  // The queued request is edited in its own tree rather than read as the
  // typed cash-movement request and written again: only the tag leaves, and
  // every other member is sent exactly as it was queued.
  json::Value* request = payload.find("request");
  if (request == nullptr || !request->is_object()) return std::nullopt;
  const json::Value* tag = request->find("expense_advance_to");
  if (tag == nullptr || !tag->is_string()) return std::nullopt;
  // A copy is needed, because erasing the member below leaves `tag` pointing at something else.
  const std::string employee = tag->text();
  auto key = reason_key(error);
  if (!key) return std::nullopt;
  std::erase_if(request->members(), [](const json::Member& m) { return m.first == "expense_advance_to"; });
  const std::string text = json::write(payload);
  // If the new payload can't be stored, the caller is told nothing was handled, and no notice is
  // written.
  if (!st.set_payload(item.seq, text)) return std::nullopt;
  auto tr = [&](std::string_view k) { return svc.tr ? svc.tr(k) : std::string(k); };
  // Mirrored items get the payload change and the diagnostic, but no notice.
  if (direct) {
    const std::string name = person_name(st, employee).value_or(tr("till.advance_tag_someone"));
    std::string reason = tr(*key);
    replace_all(reason, "{name}", name);
    std::string notice = tr("till.advance_tag_refused");
    replace_all(notice, "{reason}", reason);
    json::Value list = json::Value::array();
    if (auto v = st.kv_get("till_kelmo.pay_out_notices"); v && *v) {
      auto old = json::parse(**v);
      // Earlier notices are kept only if the stored list is made up of text throughout; otherwise
      // it starts over.
      bool texts = old && old.value().is_array();
      if (texts) {
        for (const auto& e : old.value().items()) texts = texts && e.is_string();
      }
      if (texts) list = old.value();
    }
    list.push(json::Value(notice));
    (void)st.kv_put("till_kelmo.pay_out_notices", json::write(list));
  }
  if (svc.push_diag) svc.push_diag("warn", "pay-out kept without its expense-advance tag: " + *key);
  st.emit_changes(store::changes::tables_for_op("cash_movement"));
  // The returned copy carries the same text that was just stored, so the caller need not read the
  // item again.
  store::OutboxItem out = item;
  out.payload = text;
  return out;
}

}  // namespace palvo::till_kelmo
