// The organisation's payment methods in the demo, and where each may be used:
// allow lists per branch, per user and per device. An owner without rows in
// the allow-list table is unrestricted; an owner with rows takes only those.
#include "palvo/api/payment_methods_api.h"
#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/settings/setup_mocks.h"

#include <algorithm>
#include <map>
#include <set>

namespace palvo::app::mock {

namespace {

// Dereferencing after the check relies on fail() not returning, so a request without an
// organisation never reaches the last line. Handlers call this after their capability check.
std::string org_of(const MockRequest& r) {
  const auto org = r.org_id();
  if (!org || org->empty()) r.fail(MockResponse::forbidden("No org id"));
  return *org;
}

// Deletion is soft: the row stays in its table and counts as gone once deleted_at holds a value.
bool gone(const Row& row) { return !is_none(member(row, "deleted_at")); }

// These strings are stored in the owner column of the allow-list rows and compared there as text.
// The route table at the end picks them by index, so their order matters.
const char* kOwnerKinds[] = {"branch", "user", "device"};

// Builds the fallback device list, used when the database has no "devices" table. Each entry's
// branch number is an index into seed_branches(), so reordering those branches moves the devices.
std::vector<Row> pm_devices() {
  struct D {
    int branch;
    const char* code;
    const char* kind;
    const char* label;
    bool conflict;
    // Replaces code when the id is built, for two devices that share a code in one branch. Branch
    // 2 has T2 twice: "Counter 2" takes its id from "T2-b", so the ids differ while both rows
    // still show T2 and the conflict flag.
    const char* id_code;
    bool retired;
  };
  static const D list[] = {{0, "T1", "pos", "Counter 1", false, nullptr, false},
                           {0, "K1", "kds", "Kitchen screen", false, nullptr, false},
                           {1, "T1", "pos", "Counter 1", false, nullptr, false},
                           {1, "T9", "pos", "Old counter iPad", false, nullptr, true},
                           {2, "T1", "pos", "Counter 1", false, nullptr, false},
                           {2, "T2", "pos", "Drive-through", true, nullptr, false},
                           {2, "T2", "pos", "Counter 2", true, "T2-b", false},
                           {3, "T1", "pos", "Counter 1", false, nullptr, false},
                           {3, "T2", "pos", "Counter 2", false, nullptr, false},
                           {3, "K1", "kds", "Kitchen screen", false, nullptr, false},
                           {3, "W1", "waiter", "Floor tablet", false, nullptr, false},
                           {3, "W2", "waiter", "Terrace tablet", false, nullptr, false}};
  std::vector<Row> rows;
  for (const D& d : list) {
    const std::string key = seed_branches()[static_cast<size_t>(d.branch)].key;
    Row row = Json::object();
    row.add("id", PmSeed::device_id(key, d.id_code ? d.id_code : d.code));
    row.add("org_id", SeedIds::cafe_org());
    row.add("branch_id", MockSeed::branch_id_of(key));
    row.add("kind", d.kind);
    row.add("label", d.label);
    row.add("code", d.code);
    row.add("code_conflict", d.conflict);
    row.add("first_seen_at", "2026-03-01T08:00:00.000Z");
    row.add("last_seen_at", "2026-10-08T06:30:00.000Z");
    // Added for retired devices alone, because GET /devices reads the presence of this field as
    // the sign of retirement.
    if (d.retired) row.add("retired_at", "2026-08-20T06:55:00.000Z");
    rows.push_back(std::move(row));
  }
  return rows;
}

// The method id is recomputed from the key instead of looked up, so the key must be one that
// PmSeed::methods() seeds or the row points at nothing.
Row allow_row(const std::string& owner, const std::string& owner_id, const std::string& method_key) {
  Row row = Json::object();
  row.add("id", mock_uuid("pm-allow:" + owner + ":" + owner_id + ":" + method_key));
  row.add("owner", owner);
  row.add("owner_id", owner_id);
  row.add("payment_method_id", PmSeed::method_id(method_key));
  row.add("org_id", SeedIds::cafe_org());
  return row;
}

// Seeds one restricted owner of each kind. Branch 3 takes four methods, the voider user takes cash
// only, and device T2 in that same branch takes the three non-cash ones.
std::vector<Row> availability_rows() {
  std::vector<Row> rows;
  const std::string zamalek = MockSeed::branch_id_of(seed_branches()[3].key);
  for (const char* k : {"cash", "card", "digital_wallet", "instapay"}) rows.push_back(allow_row("branch", zamalek, k));
  rows.push_back(allow_row("user", persona_user_id(Persona::voider), "cash"));
  // Must use the same branch key and code as the T2 entry of branch 3 in pm_devices(), since the
  // id is derived from both.
  const std::string counter2 = PmSeed::device_id(seed_branches()[3].key, "T2");
  for (const char* k : {"card", "digital_wallet", "instapay"}) rows.push_back(allow_row("device", counter2, k));
  return rows;
}

Row method_row(const std::string& key, const std::string& en, const std::string& ar, const std::string& color,
               const std::string& icon, bool cash, bool active, bool visible, const std::string& created,
               const std::string& updated) {
  Row row = Json::object();
  row.add("id", PmSeed::method_id(key));
  row.add("org_id", SeedIds::cafe_org());
  // The key doubles as the stored name, and registration matches seeded methods on it. The
  // readable text lives in label_translations.
  row.add("name", key);
  Json labels = Json::object();
  labels.add("en", en);
  labels.add("ar", ar);
  row.add("label_translations", labels);
  row.add("color", color);
  row.add("icon", icon);
  row.add("is_cash", cash);
  row.add("is_active", active);
  row.add("visible_in_integrations", visible);
  row.add("created_at", created);
  row.add("updated_at", updated);
  return row;
}

// A thin view over the database, built afresh inside each handler. It holds a reference and owns
// nothing, so it must not outlive the database. Its const methods still hand out tables that can
// be changed.
struct Pm {
  MockDb& db;

  MockTable& methods() const { return db.table("payment_methods"); }
  MockTable& allow() const { return db.table("payment_method_availability"); }
  // Decided on every call, so a "devices" table takes precedence over the local seed as soon as it
  // exists.
  MockTable& devices() const { return db.table(db.has_table("devices") ? "devices" : "pm_devices"); }

  std::vector<Row> org_methods(const std::string& org) const {
    std::vector<Row> out;
    for (const Row& m : methods().view()) {
      if (text_of(m, "org_id") == org) out.push_back(m);
    }
    // Oldest first. Timestamps are compared as text, which gives time order while they share one
    // ISO format. The stable sort keeps table order for ties, such as the seeded methods that were
    // all created at 2026-03-01T08:00.
    std::stable_sort(out.begin(), out.end(), [](const Row& a, const Row& b) {
      return text_of(a, "created_at").value_or("") < text_of(b, "created_at").value_or("");
    });
    return out;
  }
  // A method of another organisation gets the same "not found" as a missing one, so the reply
  // doesn't reveal that it exists. The reference points at the row in the table, not at a copy.
  Row& method_in(const MockRequest& r, const std::string& org) const {
    Row* row = methods().find(r.param("id"));
    if (row == nullptr || text_of(*row, "org_id") != org) r.not_found("Payment method not found");
    return *row;
  }
  // Matches the exact text and counts inactive methods too, so "gift_card" is taken although it is
  // switched off. Pass the method's own id as except when renaming, or it would collide with
  // itself.
  bool name_taken(const std::string& org, const std::string& name, const std::string& except = "") const {
    for (const Row& m : methods().view()) {
      if (text_of(m, "org_id") == org && text_of(m, "name") == name && text_of(m, "id") != except) return true;
    }
    return false;
  }
  // Collects the listed ids first, then walks the methods table. The result therefore follows that
  // table's order, holds no repeats from duplicate allow rows, and leaves out ids whose method no
  // longer exists.
  std::vector<std::string> ids_for(const std::string& owner, const std::string& owner_id) const {
    std::set<std::string> listed;
    for (const Row& a : allow().view()) {
      if (text_of(a, "owner") == owner && text_of(a, "owner_id") == owner_id) {
        listed.insert(text_of(a, "payment_method_id").value_or(""));
      }
    }
    std::vector<std::string> out;
    for (const Row& m : methods().view()) {
      const std::string id = text_of(m, "id").value_or("");
      if (listed.count(id)) out.push_back(id);
    }
    return out;
  }
  // A missing table, a missing row, another organisation's row and a soft-deleted row all give
  // false. A kind other than branch or user is looked up as a device. Retired devices still pass,
  // since retirement sets retired_at and not deleted_at.
  bool owner_exists(const std::string& kind, const std::string& id, const std::string& org) const {
    const Row* row = nullptr;
    if (kind == "branch" || kind == "user") {
      const char* table = kind == "branch" ? "branches" : "users";
      if (db.has_table(table)) row = db.table(table).find(id);
    } else {
      row = devices().first_where([&](const Row& d) { return text_of(d, "id") == id; });
    }
    return row != nullptr && text_of(*row, "org_id") == org && !gone(*row);
  }
  // Finds owners through their allow rows, so unrestricted ones don't appear. The set gives each
  // owner once, ordered by id.
  std::vector<std::string> owners(const std::string& kind, const std::string& org) const {
    std::set<std::string> ids;
    for (const Row& a : allow().view()) {
      if (text_of(a, "owner") == kind && text_of(a, "org_id") == org) ids.insert(text_of(a, "owner_id").value_or(""));
    }
    return {ids.begin(), ids.end()};
  }
  Json allow_list(const std::string& kind, const std::string& id) const {
    const auto ids = ids_for(kind, id);
    // The restricted flag isn't stored anywhere; it is worked out from whether any ids were found.
    return api::AllowList{.payment_method_ids = ids, .restricted = !ids.empty()}.to_json();
  }
};

std::string payment_methods_branch_query(const MockRequest& r) {
  const auto branch = r.q("branch_id");
  if (!branch || branch->empty()) r.bad_request("Query deserialize error: missing field `branch_id`");
  return *branch;
}

// Replaces an owner's whole list. Every check runs before the old rows are removed, so a rejected
// request leaves the previous list in place.
void put_allow_list(MockRequest& r, const std::string& kind) {
  r.require_cap("payment_methods.edit");
  const std::string org = org_of(r);
  const auto body = r.body_as([](const Json& j) { return api::AllowList::from_json(j); });
  // An empty list would store no rows, and no rows reads back as unrestricted, the opposite of
  // what was asked.
  if (body.restricted && body.payment_method_ids.empty()) {
    r.bad_request("EMPTY_ALLOW_LIST: a restricted list needs at least one payment method", "EMPTY_ALLOW_LIST");
  }
  Pm pm{*r.db};
  const std::string id = r.param("id");
  if (!pm.owner_exists(kind, id, org)) r.not_found("Not found");
  // Drops repeats but keeps first-seen order: a, b, a becomes a, b. Otherwise one method would get
  // two rows.
  std::vector<std::string> distinct;
  for (const auto& m : body.payment_method_ids) {
    if (std::find(distinct.begin(), distinct.end(), m) == distinct.end()) distinct.push_back(m);
  }
  // With restricted false the ids sent are neither checked nor stored; removing the old rows is
  // all it takes to lift the restriction.
  if (body.restricted) {
    for (const auto& m : distinct) {
      const Row* row = pm.methods().find(m);
      if (row == nullptr || text_of(*row, "org_id") != org) r.bad_request("Unknown payment method id");
    }
  }
  pm.allow().remove_where(
      [&](const Row& a) { return text_of(a, "owner") == kind && text_of(a, "owner_id") == id; });
  if (body.restricted) {
    for (const auto& m : distinct) {
      Row row = Json::object();
      row.add("id", r.db->new_id("payment_method_availability"));
      row.add("owner", kind);
      row.add("owner_id", id);
      row.add("payment_method_id", m);
      // Needed by owners(), which filters on it; without it the availability overview would miss
      // this owner.
      row.add("org_id", org);
      pm.allow().insert(row, false);
    }
  }
}

}  // namespace

namespace PmSeed {

// Seeded methods and seeded allow rows meet only through this derivation, so both must go through
// it.
std::string method_id(const std::string& key) { return mock_uuid("payment-method:" + key); }

std::string device_id(const std::string& branch_key, const std::string& code) {
  return mock_uuid("device:" + branch_key + ":" + code);
}

std::vector<Row> methods() {
  // The methods every till knows, then the two the organisation added.
  static const std::map<std::string, std::pair<std::string, std::string>> looks = {
      {"cash", {"#10B981", "money"}},          {"card", {"#3B82F6", "credit_card"}},
      {"digital_wallet", {"#8B5CF6", "wallet"}}, {"mixed", {"#F59E0B", "pie_chart"}},
      {"talabat_online", {"#EA580C", "delivery"}}, {"talabat_cash", {"#EA580C", "delivery"}}};
  std::vector<Row> rows;
  for (const auto& m : seed_payment_methods()) {
    // at() throws for a key that isn't in the map, so a method added to seed_payment_methods()
    // needs a look here as well.
    const auto& look = looks.at(m.key);
    rows.push_back(method_row(m.key, m.name_en, m.name_ar, look.first, look.second, m.cash, true, m.flag,
                              "2026-03-01T08:00:00.000Z", "2026-03-01T08:00:00.000Z"));
  }
  // The later creation date puts this one and the gift card after the common methods in the sorted
  // list.
  rows.push_back(method_row("instapay", "InstaPay", "إنستاباي", "#7C3AED", "smartphone", false, true, true,
                            "2026-06-14T09:00:00.000Z", "2026-06-14T09:00:00.000Z"));
  rows.push_back(method_row("gift_card", "Gift card", "بطاقة هدايا", "#DB2777", "gift_card", false, false, false,
                            "2026-06-20T09:00:00.000Z", "2026-08-02T09:00:00.000Z"));
  return rows;
}

}  // namespace PmSeed

void register_payment_methods_mocks(MockServer& server, MockDb& db) {
  MockTable& methods = db.table("payment_methods");
  for (const Row& row : PmSeed::methods()) {
    const auto name = text_of(row, "name");
    // A method whose name is already in the table keeps its existing row, so seeding here neither
    // overwrites nor doubles it.
    if (methods.first_where([&](const Row& m) { return text_of(m, "name") == name; }) == nullptr) methods.put(row);
  }
  seed_table_if_absent(db, "payment_method_availability", [] { return availability_rows(); });
  // Device timestamps are moved by the demo's shift, worked out once at registration; the payment
  // methods above keep their fixed dates.
  seed_table_if_absent(db, "pm_devices", [shift = demo_shift(db)] { return moved_rows(pm_devices(), shift); });

  server.on("GET", "/payment-methods", [](MockRequest& r) {
    r.require_cap("payment_methods.read");
    const auto list = Pm{*r.db}.org_methods(org_of(r));
    return MockResponse::ok(Json(json::Array(list.begin(), list.end())));
  });
  server.on("POST", "/payment-methods", [](MockRequest& r) {
    r.require_cap("payment_methods.create");
    const std::string org = org_of(r);
    const auto body = r.body_as([](const Json& j) { return api::CreatePaymentMethodRequest::from_json(j); });
    Pm pm{*r.db};
    if (pm.name_taken(org, body.name)) {
      r.conflict("A payment method with this name already exists for the organization");
    }
    Row row = Json::object();
    row.add("org_id", org);
    row.add("name", body.name);
    Json labels = Json::object();
    for (const auto& [k, v] : body.label_translations) labels.add(k, v);
    row.add("label_translations", labels);
    row.add("color", body.color);
    row.add("icon", body.icon);
    row.add("is_cash", body.is_cash);
    // Both flags count as true when the request leaves them out, so a new method is active and
    // visible unless told otherwise.
    row.add("is_active", body.is_active.value_or(true));
    row.add("visible_in_integrations", body.visible_in_integrations.value_or(true));
    row.add("id", r.db->new_id("payment_methods"));
    return MockResponse::created(pm.methods().insert(row, true));
  });
  server.on("PUT", "/payment-methods/{id}", [](MockRequest& r) {
    r.require_cap("payment_methods.edit");
    const std::string org = org_of(r);
    Pm pm{*r.db};
    // Resolving the method before reading the body means an unknown id is answered as not found
    // even when the body is malformed.
    const std::string id = text_of(pm.method_in(r, org), "id").value_or("");
    const auto body = r.body_as([](const Json& j) { return api::UpdatePaymentMethodRequest::from_json(j); });
    if (body.name && pm.name_taken(org, *body.name, id)) {
      r.conflict("A payment method with this name already exists");
    }
    // Only fields present in the request enter the patch, so an omitted one isn't mistaken for a
    // request to clear it.
    Json patch = Json::object();
    if (body.name) patch.add("name", *body.name);
    if (body.label_translations) {
      Json labels = Json::object();
      for (const auto& [k, v] : *body.label_translations) labels.add(k, v);
      patch.add("label_translations", labels);
    }
    if (body.color) patch.add("color", *body.color);
    if (body.icon) patch.add("icon", *body.icon);
    if (body.is_cash) patch.add("is_cash", *body.is_cash);
    if (body.is_active) patch.add("is_active", *body.is_active);
    if (body.visible_in_integrations) patch.add("visible_in_integrations", *body.visible_in_integrations);
    return MockResponse::ok(pm.methods().update(id, patch));
  });
  // One loop registers both routes. The flag is captured by value because the loop variable is
  // gone by the time a request arrives.
  for (const bool active : {true, false}) {
    server.on("POST", active ? "/payment-methods/{id}/activate" : "/payment-methods/{id}/deactivate",
              [active](MockRequest& r) {
                r.require_cap("payment_methods.edit");
                const std::string org = org_of(r);
                Pm pm{*r.db};
                const std::string id = text_of(pm.method_in(r, org), "id").value_or("");
                Json patch = Json::object();
                patch.add("is_active", active);
                return MockResponse::ok(pm.methods().update(id, patch));
              });
  }
  server.on("GET", "/payment-methods/availability", [](MockRequest& r) {
    r.require_cap("payment_methods.read");
    const std::string org = org_of(r);
    const std::string branch = payment_methods_branch_query(r);
    Pm pm{*r.db};
    if (!pm.owner_exists("branch", branch, org)) r.not_found("Branch not found");
    const auto branch_ids = pm.ids_for("branch", branch);
    // Allow rows carry no branch, so the branch's device ids are gathered first to filter the
    // device owners. User lists aren't filtered: asking for branch 0 in the seeded demo still
    // returns the voider's cash list, but no devices.
    std::set<std::string> here;
    for (const Row& d : pm.devices().view()) {
      if (text_of(d, "branch_id") == branch) here.insert(text_of(d, "id").value_or(""));
    }
    api::PaymentMethodAvailability out{.branch = {.payment_method_ids = branch_ids, .restricted = !branch_ids.empty()},
                                       .branch_id = branch};
    for (const auto& u : pm.owners("user", org)) out.users.push_back({.payment_method_ids = pm.ids_for("user", u), .user_id = u});
    for (const auto& d : pm.owners("device", org)) {
      if (here.count(d)) out.devices.push_back({.device_id = d, .payment_method_ids = pm.ids_for("device", d)});
    }
    return MockResponse::ok(out.to_json());
  });
  const struct {
    const char* path;
    const char* kind;
  } puts[] = {{"/payment-methods/availability/branches/{id}", kOwnerKinds[0]},
              {"/payment-methods/availability/users/{id}", kOwnerKinds[1]},
              {"/payment-methods/availability/devices/{id}", kOwnerKinds[2]}};
  for (const auto& p : puts) {
    const std::string kind = p.kind;
    server.on("PUT", p.path, [kind](MockRequest& r) {
      put_allow_list(r, kind);
      // Reads the list back from the tables, so the reply shows what was stored, in methods-table
      // order and not in the order sent.
      return MockResponse::ok(Pm{*r.db}.allow_list(kind, r.param("id")));
    });
  }

  // The pickers' reads, for a demo where no other area answers them.
  on_if_absent(server, "GET", "/users", [](MockRequest& r) {
    r.require_cap("staff.users.read");
    // The platform persona may name an organisation in the query, and without one sees users of
    // every organisation. Other personas get their own, whatever the query says.
    std::optional<std::string> org = r.persona == Persona::platform ? r.q("org_id") : persona_org_id(r.persona);
    const auto pinned = persona_branch_ids(r.persona);
    std::vector<Row> list;
    if (r.db->has_table("users")) {
      for (const Row& u : r.db->table("users").view()) {
        if (gone(u) || (org && text_of(u, "org_id") != org)) continue;
        // A persona tied to branches sees itself and the users of those branches. Users without a
        // branch are left out.
        if (pinned && text_of(u, "id") != persona_user_id(r.persona)) {
          const auto b = text_of(u, "branch_id");
          if (!b || std::find(pinned->begin(), pinned->end(), *b) == pinned->end()) continue;
        }
        list.push_back(u);
      }
    }
    std::stable_sort(list.begin(), list.end(), [](const Row& a, const Row& b) {
      // A user without a name sorts as the text "null", which in byte order falls after names
      // starting with a capital Latin letter.
      return text_of(a, "name").value_or("null") < text_of(b, "name").value_or("null");
    });
    return MockResponse::ok(Json(json::Array(list.begin(), list.end())));
  });
  on_if_absent(server, "GET", "/devices", [](MockRequest& r) {
    const std::string branch = payment_methods_branch_query(r);
    r.require_cap("branches.read");
    // The platform persona skips the branch checks, so for it an unknown branch gives an empty
    // list. For others the order matters: the row must be known to exist before its organisation
    // is read.
    if (r.persona != Persona::platform) {
      const Row* b = r.db->has_table("branches") ? r.db->table("branches").find(branch) : nullptr;
      if (b == nullptr || gone(*b)) r.not_found("Branch not found");
      if (text_of(*b, "org_id") != r.org_id()) r.fail(MockResponse::forbidden("Branch belongs to a different org"));
      r.require_branch(branch);
    }
    std::vector<Row> list;
    for (const Row& d : Pm{*r.db}.devices().view()) {
      if (text_of(d, "branch_id") == branch) list.push_back(d);
    }
    // Devices in use come first, then retired ones from the earliest retirement on, with code as
    // the tie-breaker. In branch 1 that puts T1 ahead of the retired T9; the two T2 devices of
    // branch 2 tie and keep table order.
    std::stable_sort(list.begin(), list.end(), [](const Row& a, const Row& b) {
      const bool ra = !is_none(member(a, "retired_at")), rb = !is_none(member(b, "retired_at"));
      if (ra != rb) return !ra;
      const auto ta = text_of(a, "retired_at").value_or(""), tb = text_of(b, "retired_at").value_or("");
      if (ta != tb) return ta < tb;
      return text_of(a, "code").value_or("") < text_of(b, "code").value_or("");
    });
    return MockResponse::ok(Json(json::Array(list.begin(), list.end())));
  });
}

}  // namespace palvo::app::mock
