// The first-run checklist of an organisation: computed from what it has set
// up, and marked complete once every required step is done.
#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/mock/seed.h"

#include <algorithm>
#include <set>
#include <vector>

namespace palvo::app::mock {

namespace {
// A row without an org_id gives an empty optional, which equals no string, so such a row belongs
// to no organisation.
bool mine(const Row& row, const std::string& org) { return text_of(row, "org_id") == org; }
// Only a stored boolean true counts. A missing key, a null, the number 1 or the text "true" gives
// false.
bool onboarding_truthy(const Row& row, const char* key) {
  const Json* v = member(row, key);
  return v && v->is_bool() && v->as_bool();
}
}  // namespace

// Flattens the options of modifier groups into one row each, for every organisation at once.
// onboarding_status then picks out its own rows by the org_id copied from the group, since that is
// not read from the option.
Json addon_item_rows(MockDb& db) {
  struct Entry {
    std::string type;
    size_t position;
    Json row;
  };
  std::vector<Entry> entries;
  if (db.has_table("modifier_groups")) {
    for (const Row& g : db.table("modifier_groups").view()) {
      const Json* type = member(g, "legacy_addon_type");
      if (!type || !type->is_string()) continue;
      const Json* options = member(g, "options");
      if (!options || !options->is_array()) continue;
      // Counts places within this group alone, so options of two groups can share a position.
      size_t j = 0;
      for (const Json& o : options->items()) {
        // A key the source lacks becomes null, so each row built here has the same set of keys.
        auto copied = [&](const Row& from, const char* key) {
          const Json* v = member(from, key);
          return v ? *v : Json();
        };
        Json r = Json::object();
        r.add("id", copied(o, "id"));
        r.add("org_id", copied(g, "org_id"));
        r.add("name", copied(o, "name"));
        const Json* tr = member(o, "name_translations");
        r.add("name_translations", tr && tr->is_object() ? *tr : Json::object());
        r.add("addon_type", *type);
        r.add("default_price", copied(o, "price"));
        r.add("is_active", copied(o, "is_active"));
        const Json* created = member(g, "created_at");
        const Json* updated = member(g, "updated_at");
        r.add("created_at", created && !created->is_null() ? *created : Json("2026-01-10T09:00:00.000Z"));
        r.add("updated_at", updated && !updated->is_null() ? *updated : Json("2026-01-10T09:00:00.000Z"));
        entries.push_back({type->text(), j++, std::move(r)});
      }
    }
  }
  // By add-on type (plain character order), then by the option's place in its group.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    // Groups of the same type are interleaved: with options a0, a1 in one and b0, b1 in the next,
    // the order is a0, b0, a1, b1. The ties at positions 0 and 1 keep their table order only
    // because the sort is stable.
    return a.type != b.type ? a.type < b.type : a.position < b.position;
  });
  Json out = Json::array();
  for (auto& e : entries) out.push(std::move(e.row));
  return out;
}

// Decides whether an organisation may change its own name or currency through PATCH because
// onboarding is still open. False is not a refusal: the PATCH handler then applies its ordinary
// permission check instead.
bool onboarding_identity_patch(const MockRequest& request, const std::string& org_id) {
  const Json patch = request.json();
  // The mere presence of max_warehouses rules this path out, even with a null value, because the
  // PATCH handler writes that field when it is null too.
  if (!patch.is_object() || patch.find("max_warehouses") != nullptr) return false;
  // Fields only the platform sets, whatever the onboarding.
  static const char* kStillPlatform[] = {"slug",          "tax_rate",           "tax_inclusive",
                                         "service_charge_rate", "service_charge_taxable",
                                         "require_table_for_orders", "receipt_footer", "is_active",
                                         "timezone",      "custom_branding"};
  for (const char* f : kStillPlatform) {
    if (!is_none(patch.find(f))) return false;
  }
  if (is_none(patch.find("name")) && is_none(patch.find("currency_code"))) return false;
  // These checks come only after the body has qualified, so any other patch reaches the handler's
  // own check without being judged here.
  request.require_cap("org.settings.edit");
  request.require_same_org(org_id);
  // Once onboarding is complete the name and the currency are the platform's again.
  const Json status = onboarding_status(*request.db, org_id);
  return !member(status, "completed")->as_bool();
}

// Recomputes everything from the tables on each call and stores nothing, so a caller that has just
// written a row sees its effect by calling again.
Json onboarding_status(MockDb& db, const std::string& org) {
  const Row& org_row = db.table("orgs").get(org, std::string("Organization not found"));
  std::set<std::string> branches;
  for (const Row& b : db.table("branches").view()) {
    if (mine(b, org)) branches.insert(text_of(b, "id").value_or(""));
  }
  // A table that does not exist counts as zero rows, so the step reads as not done instead of
  // failing.
  auto count_where = [&](const char* table, auto test) -> int64_t {
    if (!db.has_table(table)) return 0;
    int64_t n = 0;
    for (const Row& r : db.table(table).view()) n += test(r) ? 1 : 0;
    return n;
  };
  const int64_t payment = count_where("payment_methods", [&](const Row& r) { return mine(r, org) && onboarding_truthy(r, "is_active"); });
  const int64_t categories = count_where("categories", [&](const Row& r) { return mine(r, org); });
  std::set<std::string> items;
  if (db.has_table("menu_items")) {
    for (const Row& r : db.table("menu_items").view()) {
      if (mine(r, org) && is_none(member(r, "deleted_at")) && onboarding_truthy(r, "is_active")) items.insert(text_of(r, "id").value_or(""));
    }
  }
  const int64_t ingredients = count_where("org_ingredients", [&](const Row& r) { return mine(r, org); });
  // A set of items, not of recipe lines: five lines for one item count once. Lines for items
  // outside the live set above are ignored, which keeps the coverage ratio at or below 1.
  std::set<std::string> with_recipe;
  if (db.has_table("size_recipe_lines")) {
    for (const Row& r : db.table("size_recipe_lines").view()) {
      const auto item = text_of(r, "menu_item_id").value_or("");
      if (items.count(item)) with_recipe.insert(item);
    }
  }
  int64_t addons = 0;
  const Json addon_rows = addon_item_rows(db);
  for (const Json& a : addon_rows.items()) addons += mine(a, org) && onboarding_truthy(a, "is_active") ? 1 : 0;
  // The organisation's own admins are left out, so a newly provisioned one with just its owner has
  // a team count of 0.
  const int64_t team = count_where("users", [&](const Row& r) { return mine(r, org) && text_of(r, "role") != "org_admin"; });
  int64_t orders = 0;
  // Orders are matched through the branch ids gathered above. Until an orders table exists, the
  // seed's orders are counted instead.
  if (db.has_table("orders")) {
    orders = count_where("orders", [&](const Row& r) { return branches.count(text_of(r, "branch_id").value_or("")) > 0; });
  } else {
    for (const Json& o : db.seed().orders()) orders += branches.count(text_of(o, "branch_id").value_or("")) ? 1 : 0;
  }
  struct Step {
    const char* key;
    int64_t count;
    bool required;
  };
  // The last column marks what blocks completion: branch, payment methods, categories and menu
  // items. The other steps are reported but can stay at 0. The profile step has a count of 0 or 1,
  // decided by the logo alone.
  const Step steps[] = {{"org_profile", is_none(member(org_row, "logo_url")) ? 0 : 1, false},
                        {"branch", static_cast<int64_t>(branches.size()), true},
                        {"payment_methods", payment, true},
                        {"categories", categories, true},
                        {"menu_items", static_cast<int64_t>(items.size()), true},
                        {"ingredients", ingredients, false},
                        {"recipes", static_cast<int64_t>(with_recipe.size()), false},
                        {"addons", addons, false},
                        {"team", team, false},
                        {"first_order", orders, false}};
  Json list = Json::array();
  bool can_complete = true;
  for (const auto& s : steps) {
    Json j = Json::object();
    j.add("key", s.key);
    j.add("done", s.count > 0);
    j.add("count", s.count);
    j.add("required", s.required);
    list.push(std::move(j));
    if (s.required && s.count == 0) can_complete = false;
  }
  Json completed_at;
  if (db.has_table("org_onboarding")) {
    if (const Row* done = db.table("org_onboarding").find(org)) completed_at = *member(*done, "completed_at");
  }
  // A completion stored by the POST handler wins; the seed is consulted only when there is none.
  if (completed_at.is_null()) {
    const Json seeded = db.seed().onboarding(org);
    if (const Json* at = seeded.find("completed_at"); at && at->is_string()) completed_at = *at;
  }
  Json out = Json::object();
  out.add("org_id", org);
  out.add("completed", !completed_at.is_null());
  out.add("completed_at", completed_at);
  out.add("can_complete", can_complete);
  // With 4 live items of which 3 have a recipe this is 0.75. An empty menu gives 0.0 and avoids
  // dividing by zero.
  out.add("recipe_coverage", items.empty() ? 0.0 : static_cast<double>(with_recipe.size()) / static_cast<double>(items.size()));
  out.add("steps", std::move(list));
  return out;
}

void register_onboarding_mocks(MockServer& server, MockDb& db) {
  load_admin_seed(db);
  server.on("GET", "/orgs/{id}/onboarding", [](MockRequest& r) {
    r.require_cap("org.settings.read");
    r.require_same_org(r.param("id"));
    return MockResponse::ok(onboarding_status(*r.db, r.param("id")));
  });
  server.on("POST", "/orgs/{id}/onboarding/complete", [](MockRequest& r) {
    r.require_cap("org.settings.edit");
    const std::string org = r.param("id");
    r.require_same_org(org);
    const Json status = onboarding_status(*r.db, org);
    // Completing twice is harmless: the second call returns the status as it is and leaves the
    // first completion time alone.
    if (member(status, "completed")->as_bool()) return MockResponse::ok(status);
    if (!member(status, "can_complete")->as_bool()) {
      // Lists the open required steps in checklist order, for example "branch, menu_items".
      std::string missing;
      for (const Json& s : status.find("steps")->items()) {
        if (member(s, "required")->as_bool() && !member(s, "done")->as_bool()) {
          missing += (missing.empty() ? "" : ", ") + text_of(s, "key").value_or("");
        }
      }
      r.conflict("Onboarding cannot be completed: required steps missing (" + missing + ")");
    }
    Json row = Json::object();
    // The row's id is the organisation's id, because onboarding_status looks the completion up by
    // that key.
    row.add("id", org);
    row.add("completed_at", r.db->now_iso());
    r.db->table("org_onboarding").put(row);
    // Computed again after the write, since the earlier status still says that onboarding is not
    // completed.
    return MockResponse::ok(onboarding_status(*r.db, org));
  });
  // Last: the onboarding's menu dialogs, where no other area answers them.
  register_editor_fallbacks(server, db);
}

}  // namespace palvo::app::mock
