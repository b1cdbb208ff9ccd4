// The staff pool's settings in the demo: one row for the organisation and
// optional rows that override it for one branch. A branch without its own
// row shows the organisation's, marked inherited.
#include "palvo/app/mock/seed.h"
#include "palvo/text.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/mock/staff_pool_seed.h"
#include "palvo/app/settings/setup_mocks.h"

#include <algorithm>
#include <set>

namespace palvo::app::mock {

namespace {

// The menu's items: the menu demo's table when it is installed, else the shared seed's.
std::vector<Row> menu_rows(MockDb& db) {
  // Both sources come back as an owned copy, so a caller can loop over the rows without holding on
  // to the table's view.
  if (db.has_table("menu_items")) {
    const auto& v = db.table("menu_items").view();
    return {v.begin(), v.end()};
  }
  return db.seed().menu_items();
}

MockTable& pool(MockDb& db) { return db.table("staff_pool_settings"); }

bool uuid_form(const std::string& t) {
  return palvo::text::is_loose_uuid(t);
}

// A missing branch_id and an empty one both mean the organisation's own settings. Text that is
// present but not in UUID form is refused before any table is searched with it.
std::optional<std::string> staff_pool_branch_param(const MockRequest& r) {
  const auto b = r.q("branch_id");
  if (!b || b->empty()) return std::nullopt;
  if (!uuid_form(*b)) r.bad_request("Query deserialize error: UUID parsing failed");
  return b;
}

// Without a branch the organisation comes from the request, and with one it comes from the
// branch's own row. The code relies on bad_request and not_found not returning, because the
// pointer or optional they guard is dereferenced straight after.
std::string staff_pool_scope_org(const MockRequest& r, const std::optional<std::string>& branch) {
  if (!branch) {
    const auto org = r.org_id();
    if (!org) r.bad_request("Pick an organisation first");
    return *org;
  }
  const Row* b = r.db->has_table("branches") ? r.db->table("branches").find(*branch) : nullptr;
  const Json* active = b ? member(*b, "is_active") : nullptr;
  // The null test has to stay first, since the other two read the row. Unknown, deleted and
  // inactive branches share one answer, while a branch whose is_active is absent or not a boolean
  // counts as active.
  if (b == nullptr || !is_none(member(*b, "deleted_at")) || (active && active->is_bool() && !active->as_bool())) {
    r.not_found("Branch not found");
  }
  return text_of(*b, "org_id").value_or("");
}

void staff_pool_branch_access(const MockRequest& r, const std::string& org, const std::string& branch) {
  r.require_same_org(org);
  r.require_branch(branch);
}

// The match is exact: with a branch only that branch's row is found, without one only the row
// whose branch_id is absent or null. It never falls back to the organisation's row, so null means
// "no row of its own" and the caller decides what to show.
Row* own(MockDb& db, const std::string& org, const std::optional<std::string>& branch) {
  return pool(db).first_where([&](const Row& r) {
    if (text_of(r, "org_id") != org) return false;
    const Json* b = member(r, "branch_id");
    return branch ? (b && b->is_string() && b->text() == *branch) : is_none(b);
  });
}

// Passing shown_for turns the organisation's row into a branch's answer: the branch id replaces
// the row's null and inherited becomes true, while the other values stay the row's. A missing
// enabled reads as false and a missing item list as an empty one.
Json wire(const Row& row, const std::optional<std::string>& shown_for = std::nullopt) {
  Json out = Json::object();
  out.add("org_id", text_of(row, "org_id").value_or(""));
  const Json* b = member(row, "branch_id");
  out.add("branch_id", shown_for ? Json(*shown_for) : (b ? *b : Json()));
  const Json* e = member(row, "enabled");
  out.add("enabled", e && e->is_bool() && e->as_bool());
  out.add("daily_allowance", int_of(row, "daily_allowance"));
  const Json* ids = member(row, "eligible_item_ids");
  out.add("eligible_item_ids", ids && ids->is_array() ? *ids : Json::array());
  out.add("inherited", shown_for.has_value());
  return out;
}

}  // namespace

void register_staff_pool_settings_mocks(MockServer& server, MockDb& db) {
  seed_table_if_absent(db, "staff_pool_settings", [] { return staff_pool_seed_rows(); });

  server.on("GET", "/staff-pool/settings", [](MockRequest& r) {
    const auto branch = staff_pool_branch_param(r);
    const std::string org = staff_pool_scope_org(r, branch);
    // The organisation is resolved before the capability is checked, so an unknown branch is
    // answered as not found whatever the caller may do.
    r.require_cap("orders.staff_drink.record", branch);
    if (branch) staff_pool_branch_access(r, org, *branch);
    if (const Row* row = own(*r.db, org, branch)) return MockResponse::ok(wire(*row));
    // This second lookup runs only when the branch has no row, so a branch's own row hides the
    // organisation's completely; the two are not merged field by field.
    if (branch) {
      if (const Row* row = own(*r.db, org, std::nullopt)) return MockResponse::ok(wire(*row, branch));
    }
    // With neither row stored, the answer is built from an empty row so that wire fills in its
    // fallbacks. Nothing is written to the table.
    Row defaults = Json::object();
    defaults.add("org_id", org);
    defaults.add("branch_id", branch ? Json(*branch) : Json());
    Json out = wire(defaults);
    // wire was called without shown_for and so wrote false; a branch showing bare defaults still
    // has to read as inherited.
    set_member(out, "inherited", branch.has_value());
    return MockResponse::ok(out);
  });

  server.on("PUT", "/staff-pool/settings", [](MockRequest& r) {
    const Json body = r.json();
    const Json* org_v = member(body, "org_id");
    if (!org_v || !org_v->is_string()) r.bad_request("Json deserialize error: missing field `org_id`");
    std::optional<std::string> branch;
    // An absent or null branch_id selects the organisation's row, and anything else must be text
    // in UUID form.
    if (const Json* b = member(body, "branch_id"); !is_none(b)) {
      if (!b->is_string() || !uuid_form(b->text())) r.bad_request("Json deserialize error: UUID parsing failed");
      branch = b->text();
    }
    // Each setting starts from its default and is replaced only when the body carries a value. A
    // save that leaves one out therefore resets it and does not keep the stored value.
    int64_t allowance = 0;
    if (const Json* a = member(body, "daily_allowance"); !is_none(a)) {
      const auto whole = a->is_number() ? a->as_i64() : std::nullopt;
      if (!whole) r.bad_request("Json deserialize error: invalid type: expected i32 at `daily_allowance`");
      allowance = *whole;
    }
    Json ids = Json::array();
    if (const Json* list = member(body, "eligible_item_ids"); !is_none(list)) {
      if (!list->is_array()) r.bad_request("Json deserialize error: UUID parsing failed");
      for (const Json& id : list->items()) {
        // Only the form of each id is checked here. Whether it is on the menu can be decided only
        // once the organisation is known.
        if (!id.is_string() || !uuid_form(id.text())) r.bad_request("Json deserialize error: UUID parsing failed");
        ids.push(id);
      }
    }
    bool enabled = false;
    if (const Json* e = member(body, "enabled"); !is_none(e)) {
      if (!e->is_bool()) r.bad_request("Json deserialize error: invalid type: expected a boolean");
      enabled = e->as_bool();
    }
    const std::string org = staff_pool_scope_org(r, branch);
    r.require_cap("org.settings.edit", branch);
    if (branch) staff_pool_branch_access(r, org, *branch);
    // This comes after the access checks, so a caller without rights gets that refusal first.
    if (allowance < 0) r.bad_request("A daily allowance cannot be less than zero");
    // The set drops repeated ids so that its size can be compared with the count of matching menu
    // rows. The same drink sent twice gives one wanted id and one match, which passes; two drinks
    // with one deleted give one match against two, which is refused.
    std::set<std::string> wanted;
    for (const Json& id : ids.items()) wanted.insert(id.text());
    if (!wanted.empty()) {
      size_t found = 0;
      for (const Row& m : menu_rows(*r.db)) {
        if (text_of(m, "org_id") == org && is_none(member(m, "deleted_at")) && wanted.count(text_of(m, "id").value_or(""))) ++found;
      }
      if (found != wanted.size()) r.bad_request("Some of those drinks are not on this organisation's menu any more");
    }
    Json patch = Json::object();
    patch.add("enabled", enabled);
    patch.add("daily_allowance", allowance);
    patch.add("eligible_item_ids", ids);
    // One row is kept per scope: an existing row is updated under its own id, and only a scope
    // without one gets an insert.
    if (Row* row = own(*r.db, org, branch)) {
      return MockResponse::ok(wire(pool(*r.db).update(text_of(*row, "id").value_or(""), patch)));
    }
    Row row = Json::object();
    // The id is made from the organisation and the branch, with the word "org" standing in for the
    // branch on the organisation's row, so each scope has its own id text.
    row.add("id", mock_uuid("staff-pool-settings:" + org + ":" + branch.value_or("org")));
    row.add("org_id", org);
    row.add("branch_id", branch ? Json(*branch) : Json());
    for (const auto& [k, v] : patch.members()) row.add(k, v);
    return MockResponse::ok(wire(pool(*r.db).insert(row, false)));
  });

  server.on("DELETE", "/staff-pool/settings", [](MockRequest& r) {
    const auto branch = staff_pool_branch_param(r);
    const std::string org = staff_pool_scope_org(r, branch);
    r.require_cap("org.settings.edit", branch);
    if (!branch) r.bad_request("Name the branch whose override you want to remove");
    staff_pool_branch_access(r, org, *branch);
    // The organisation's row cannot match, because its branch_id is not a string. Removing an
    // override that does not exist gives the same empty answer.
    pool(*r.db).remove_where([&](const Row& x) {
      const Json* b = member(x, "branch_id");
      return text_of(x, "org_id") == org && b && b->is_string() && b->text() == *branch;
    });
    return MockResponse::empty();
  });

  // Registered only if the route has no handler yet, so a menu demo installed earlier keeps its
  // own.
  on_if_absent(server, "GET", "/menu-items", [](MockRequest& r) {
    r.require_cap("menu.items.read");
    const auto org = r.q("org_id");
    if (!org || org->empty()) r.bad_request("Query deserialize error: missing field `org_id`");
    r.require_same_org(org);
    std::vector<Row> list;
    for (const Row& m : menu_rows(*r.db)) {
      if (text_of(m, "org_id") == org) list.push_back(m);
    }
    // A row without a name sorts as empty text and so comes first; rows with equal names keep
    // their table order.
    std::stable_sort(list.begin(), list.end(), [](const Row& a, const Row& b) {
      return text_of(a, "name").value_or("") < text_of(b, "name").value_or("");
    });
    return MockResponse::ok(Json(json::Array(list.begin(), list.end())));
  });
}

}  // namespace palvo::app::mock
