/*
 * Projects the synced feed rows of one branch into the key-value entries, floor, transfer queue
 * and session settings kept locally. project_pull_mirrors does nothing until the feed is complete,
 * then runs its steps in order, and most steps stand alone, so a failed write in one does not stop
 * the next. Entries written through encode have sorted members, which gives equal content the same
 * text. Permissions are handled by adopt_feed_permissions, which applies the teller's row first
 * and a verified snapshot after it.
 */
#include "palvo/core/feed_mirrors.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "palvo/cart/held.h"
#include "palvo/cart/menu.h"
#include "palvo/core/authz_snapshot.h"
#include "palvo/core/palvo_core.h"
#include "palvo/core/timefmt.h"
#include "palvo/store/store.h"
#include "palvo/sync/page.h"
#include "palvo/sync/rows.h"

namespace palvo {

namespace feed_mirrors {

namespace {

std::vector<std::string> texts_of(const json::Value* v) {
  std::vector<std::string> out;
  // A missing or non-array value gives an empty list, and elements that are not strings are
  // skipped.
  if (v == nullptr || !v->is_array()) return out;
  for (const auto& e : v->items())
    if (e.is_string()) out.push_back(e.text());
  return out;
}

std::optional<int64_t> integer_of(const json::Value* v) {
  // Anything but an integer gives nullopt, so a malformed limit reads the same as one that is not
  // set.
  if (v == nullptr || !v->is_number() || !v->is_integer()) return std::nullopt;
  return v->as_i64();
}

}  // namespace

std::optional<session::AuthzGrants> grants_from_teller_row(const json::Value& row) {
  const json::Value* caps = row.find("capabilities");
  // No capabilities array means the row carries no grants at all, which differs from an empty
  // array: that yields grants with no capabilities.
  if (caps == nullptr || !caps->is_array()) return std::nullopt;
  session::AuthzGrants g;
  g.capabilities = texts_of(caps);
  g.ask_manager = texts_of(row.find("ask_manager"));
  if (const json::Value* limits = row.find("limits"); limits != nullptr && limits->is_object()) {
    for (const auto& [key, value] : limits->members()) {
      // A limit whose value is not an object is still recorded under its key, with the defaults of
      // Limits.
      session::Limits l;
      if (value.is_object()) {
        l.max_amount = integer_of(value.find("max_amount"));
        l.max_percent = integer_of(value.find("max_percent"));
        l.max_value = integer_of(value.find("max_value"));
        l.max_age_minutes = integer_of(value.find("max_age_minutes"));
        const json::Value* own = value.find("own");
        l.own = own != nullptr && own->is_bool() && own->as_bool();
      }
      g.limits.insert_or_assign(key, l);
    }
  }
  const json::Value* owner = row.find("is_owner");
  g.owner = owner != nullptr && owner->is_bool() && owner->as_bool();
  return g;
}

}  // namespace feed_mirrors

namespace {

// Mirrors are written with every object's members in ascending key order.
void sort_members(json::Value& v) {
  // Array order carries meaning and is kept. Only object members are sorted, at every depth.
  if (v.is_array()) {
    for (auto& e : v.items()) sort_members(e);
  } else if (v.is_object()) {
    auto& m = v.members();
    std::stable_sort(m.begin(), m.end(), [](const json::Member& a, const json::Member& b) { return a.first < b.first; });
    for (auto& e : m) sort_members(e.second);
  }
}

std::string encode(json::Value v) {
  sort_members(v);
  return json::write(v);
}

json::Value array_of(std::vector<json::Value> rows) {
  json::Value arr = json::Value::array();
  for (auto& r : rows) arr.push(std::move(r));
  return arr;
}

void drop_member(json::Value& v, std::string_view name) {
  if (!v.is_object()) return;
  auto& m = v.members();
  m.erase(std::remove_if(m.begin(), m.end(), [&](const json::Member& e) { return e.first == name; }), m.end());
}

std::string lower(std::string_view s) {
  std::string out(s);
  // Only ASCII letters are folded, and other bytes stay as they are, so the result does not depend
  // on the locale.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string text_member(const json::Value& v, std::string_view name) {
  // A missing member and one that is not text both read as an empty string, so callers can compare
  // without checking first.
  const json::Value* m = v.is_object() ? v.find(name) : nullptr;
  return m != nullptr && m->is_string() ? m->text() : std::string();
}

}  // namespace

bool CoreSync::pull_feed_complete(std::string_view branch_id) { return sync::feed_complete(store(), branch_id); }

void CoreSync::project_pull_mirrors(const std::string& branch) {
  store::Store& st = store();
  // 0. Mirrors only come from a complete snapshot.
  if (!pull_feed_complete(branch)) return;
  auto rows = [&](std::string_view type) { return sync::rows_of_type(st, branch, type); };
  // Steps guarded by lists leave the stored entry alone when the feed does not have that type,
  // instead of overwriting it with an empty array.
  auto lists = [&](std::string_view type) { return sync::feed_has_type(st, branch, type); };

  // 1. Payment methods (an empty array when there are none).
  (void)st.kv_put("catalog:payment_methods", encode(array_of(rows("payment_method"))));

  // 2. Discounts.
  if (lists("discount")) (void)st.kv_put("catalog:discounts", encode(array_of(rows("discount"))));

  // 3. Floor: tables by their lower-case label, stable over the id order.
  {
    auto tables = rows("floor_table");
    std::stable_sort(tables.begin(), tables.end(), [](const json::Value& a, const json::Value& b) {
      return lower(text_member(a, "label")) < lower(text_member(b, "label"));
    });
    // Saving the floor replaces it with the feed's form, so pending local operations are applied
    // again on top, and only if the save succeeded.
    if (held::save_floor(st, encode(array_of(rows("floor_section"))), encode(array_of(std::move(tables)))))
      held::reapply_pending_floor_ops(st, core_.carts().floor_services());
  }

  // 4. Transfer queue: what a local command is still changing keeps its local
  // form; everything else comes from the feed, waiting transfers only.
  [&] {
    // The step is a lambda so that its early return skips the transfers alone and the later steps
    // still run.
    std::vector<json::Value> feed;
    for (const auto& r : rows("table_transfer"))
      if (auto t = held::read_transfer(r)) feed.push_back(std::move(*t));
    // The position falls back to 0 when the entry is missing or is not a decimal number.
    int64_t position = 0;
    if (auto next = st.kv_get("sync:next:" + branch); next && *next)
      position = sync::parse_decimal(**next).value_or(0);
    auto pending_list = held::pending_held_ids(st);
    const std::set<std::string> pending(pending_list.begin(), pending_list.end());
    auto existing = held::load_transfers(st);
    // If the local queue cannot be loaded, nothing is written, since a rebuilt queue would lose
    // the local form of pending transfers.
    if (!existing) return;
    std::vector<json::Value> queue;
    // Example: A is pending, the local queue holds A and B, and the feed has A and C waiting and B
    // with another status. The result is the local A and the feed's C; B drops out.
    for (auto& t : *existing)
      if (pending.count(text_member(t, "id"))) queue.push_back(std::move(t));
    for (auto& t : feed)
      if (!pending.count(text_member(t, "id")) && text_member(t, "status") == "waiting") queue.push_back(std::move(t));
    // Times are compared as text, which matches time order only while they share one format. On a
    // tie, local entries stay ahead of feed entries.
    std::stable_sort(queue.begin(), queue.end(), [](const json::Value& a, const json::Value& b) {
      return text_member(a, "created_at") < text_member(b, "created_at");
    });
    // The cursor is written after the queue has been saved, so it does not move past transfers
    // that failed to store.
    if (held::save_transfers(st, queue)) (void)st.kv_put("transfers:cursor", "seq:" + std::to_string(position));
  }();

  // 5. Add-ons: only those not marked unavailable (the JSON value false).
  if (lists("addon_item")) {
    std::vector<json::Value> keep;
    for (auto& r : rows("addon_item")) {
      const json::Value* avail = r.is_object() ? r.find("is_available") : nullptr;
      // A missing or non-boolean is_available keeps the row. The member is then removed, so the
      // stored add-ons do not carry it.
      if (avail != nullptr && avail->is_bool() && !avail->as_bool()) continue;
      drop_member(r, "is_available");
      drop_member(r, "seq");
      keep.push_back(std::move(r));
    }
    (void)st.kv_put("catalog:addons", encode(array_of(std::move(keep))));
  }

  // 6. Deals.
  if (lists("deal_rule")) {
    auto deals = rows("deal_rule");
    for (auto& r : deals) drop_member(r, "seq");
    (void)st.kv_put("catalog:deals", encode(array_of(std::move(deals))));
  }

  // 7. Unified catalogue: new items appended, known items merged with what
  // the feed brings; groups are replaced unless they differ only in option
  // recipes (which the stored catalogue keeps).
  if (lists("menu_item")) {
    // A stored catalogue that is missing, unparsable or not an object is replaced by an empty one
    // with revision -1. An existing one keeps its other members, because only items is touched
    // below.
    json::Value base;
    if (auto stored = st.kv_get("catalog:unified"); stored && *stored) {
      if (auto parsed = json::parse(**stored); parsed && parsed.value().is_object()) base = std::move(parsed.value());
    }
    if (!base.is_object()) {
      base = json::Value::object();
      base.add("catalog_revision", json::Value(int64_t{-1}));
      base.add("items", json::Value::array());
    }
    json::Value* items = base.find("items");
    if (items == nullptr) {
      base.add("items", json::Value::array());
      items = base.find("items");
    } else if (!items->is_array()) {
      *items = json::Value::array();
    }
    // Tracks whether any item really differs, so that an unchanged feed causes neither a write nor
    // a change notice.
    bool changed = false;
    for (auto& row : rows("menu_item")) {
      const json::Value* id = row.is_object() ? row.find("id") : nullptr;
      if (id == nullptr || !id->is_string()) continue;
      const json::Value* g = row.find("modifier_groups");
      // The groups are copied out before drop_member runs, because erasing a member can shift the
      // others and leave g and id pointing at the wrong place. Neither pointer is used after that.
      // A value that is not an array becomes an empty one.
      json::Value groups = g != nullptr && g->is_array() ? *g : json::Value::array();
      // Points into the items array, so nothing may be pushed to it while found is in use. The
      // first item with the same id wins, and a repeated id in the feed merges into the item added
      // earlier.
      json::Value* found = nullptr;
      for (auto& item : items->items()) {
        const json::Value* iid = item.is_object() ? item.find("id") : nullptr;
        if (iid != nullptr && iid->is_string() && iid->text() == id->text()) {
          found = &item;
          break;
        }
      }
      if (found == nullptr) {
        drop_member(row, "seq");
        items->push(std::move(row));
        changed = true;
        continue;
      }
      // Every member the feed carries is taken (a price or a name never goes
      // stale); the groups keep their recipes when nothing else in them moved.
      drop_member(row, "seq");
      if (json::Value* g2 = row.find("modifier_groups")) {
        *g2 = std::move(groups);
      } else {
        row.add("modifier_groups", std::move(groups));
      }
      json::Value merged = menu::merge_item(*found, row);
      // Stored items that the feed does not mention are left in place, as this loop only adds and
      // merges.
      if (!(merged == *found)) {
        *found = std::move(merged);
        changed = true;
      }
    }
    // The notice goes out only after the write succeeded, so listeners do not reload a catalogue
    // that was not stored.
    if (changed && st.kv_put("catalog:unified", encode(base))) st.emit_changes("catalog");
  }

  // 8. Delivery preparation time from the branch's own settings row.
  for (const auto& r : rows("branch_settings")) {
    const json::Value* id = r.is_object() ? r.find("id") : nullptr;
    // Rows for other branches are skipped, and the loop ends at the first match even if its
    // minutes are unusable, in which case the cached value stays.
    if (id == nullptr || !id->is_string() || id->text() != branch) continue;
    const json::Value* minutes = r.find("delivery_prep_minutes");
    if (minutes != nullptr && minutes->is_number() && minutes->is_integer() && minutes->as_i64())
      (void)st.kv_put("cache:delivery_prep_minutes", std::to_string(*minutes->as_i64()));
    break;
  }

  // 9. The signed-in teller's permissions.
  adopt_feed_permissions(branch);

  // 10. Tax policy, only when all four members are there with their types.
  if (auto row = sync::branch_settings_row(st, branch); row && row->is_object()) {
    const json::Value* p = row->find("tax_policy");
    if (p != nullptr && p->is_object()) {
      const json::Value* rate = p->find("tax_rate");
      const json::Value* inclusive = p->find("tax_inclusive");
      const json::Value* sc_rate = p->find("service_charge_rate");
      const json::Value* sc_taxable = p->find("service_charge_taxable");
      if (rate != nullptr && rate->is_number() && inclusive != nullptr && inclusive->is_bool() && sc_rate != nullptr &&
          sc_rate->is_number() && sc_taxable != nullptr && sc_taxable->is_bool()) {
        // This flag is optional, unlike the four tax members: when it is missing or not a boolean,
        // false is passed.
        const json::Value* req = row->find("org_require_table_for_orders");
        core_.session().adopt_tax_policy(rate->as_double().value_or(0), inclusive->as_bool(), sc_rate->as_double().value_or(0),
                         sc_taxable->as_bool(), req != nullptr && req->is_bool() && req->as_bool());
      }
    }
  }
}

// Applies to the current session's user and does nothing when nobody is signed in. The order
// matters: the teller row sets permissions and grants, then the snapshot may replace the grants.
void CoreSync::adopt_feed_permissions(const std::string& branch) {
  auto s = core_.session().current();
  if (!s) return;
  const std::string user = s->user_id;
  // Only the cloud's rows: a peer on the local network signs nothing the
  // cloud vouches for, so its teller rows never set anyone's permissions.
  std::optional<json::Value> teller;
  for (auto& r : sync::rows_of_type(store(), branch, "teller", sync::RowSource::CloudOnly)) {
    const json::Value* id = r.is_object() ? r.find("id") : nullptr;
    if (id != nullptr && id->is_string() && id->text() == user) {
      teller = std::move(r);
      break;
    }
  }
  // Starts at the lowest value, so with no teller row, or a row without a usable epoch, any
  // verified snapshot is new enough. With a row at epoch 5, a snapshot at 5 is applied and one at
  // 4 is not.
  int64_t epoch = std::numeric_limits<int64_t>::min();
  if (teller) {
    const json::Value* e = teller->find("authz_epoch");
    if (e != nullptr && e->is_number() && e->is_integer())
      epoch = e->as_i64().value_or(std::numeric_limits<int64_t>::min());
    const json::Value* perms = teller->find("permissions");
    // The row's grants are passed along with its permissions, so a row without a permissions array
    // changes neither.
    if (perms != nullptr && perms->is_array()) {
      std::vector<session::PermissionEntry> items;
      for (const auto& p : perms->items()) {
        if (!p.is_string()) continue;
        // Splits at the first colon, so "a:b:c" becomes "a" and "b:c". Entries without a colon are
        // skipped.
        auto colon = p.text().find(':');
        if (colon == std::string::npos) continue;
        items.push_back({p.text().substr(0, colon), p.text().substr(colon + 1), true});
      }
      (void)core_.session().adopt_permissions(user, std::move(items), feed_mirrors::grants_from_teller_row(*teller));
    }
  }
  // A verified snapshot at least as new wins on the grants.
  if (auto snapshot = core_.snapshots().verified_snapshot(branch); snapshot && snapshot->org_epoch >= epoch) {
    // Passing nullopt for the permissions hands over the grants alone. A snapshot with no grants
    // for this user leaves the row's result standing.
    if (auto grants = authz_snapshot::grants_for(*snapshot, user))
      (void)core_.session().adopt_permissions(user, std::nullopt, std::move(*grants));
  }
}

}  // namespace palvo
