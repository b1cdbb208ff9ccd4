// Point-of-sale devices of a branch, the one-time activation codes that pair
// a new device, and the client versions seen.
#include "palvo/api/devices_api.h"
#include "palvo/text.h"
#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/utf8.h"

#include <algorithm>
#include <random>
#include <set>

namespace palvo::app::mock {

namespace {
using std::chrono::hours;
using std::chrono::minutes;

// Keeps the devices, activation codes and client versions of the mock back office and serves the
// routes that read and change them. The seed functions build sample rows around one fixed moment,
// and registration moves them by the demo shift and stores them once. Values that depend on time
// or on other rows, namely a code's state and a device's code conflict, are worked out again by
// code_out and device_out whenever a row is answered, so the stored ones may be stale. Routes
// about a single branch go through branch_access, which keeps callers within their own
// organisation and branches.
Instant seed_now() { return MockClock::default_now(); }

// The id is made from id_code and not from the visible code, because two devices of a branch may
// show the same code. The conflict flag is only a starting value, since device_out replaces it in
// every answer.
Json device(const char* branch, const char* code, const char* id_code, const char* kind, const char* label,
            const char* version, const char* platform, Instant first, Instant last, bool conflict,
            std::optional<Instant> retired) {
  Json d = Json::object();
  d.add("app_version", version);
  d.add("branch_id", MockSeed::branch_id_of(branch));
  d.add("code", code);
  d.add("code_conflict", conflict);
  d.add("first_seen_at", iso(first));
  d.add("id", AdminSeed::device_id(branch, id_code));
  d.add("kind", kind);
  d.add("label", label);
  d.add("last_seen_at", iso(last));
  d.add("org_id", SeedIds::cafe_org());
  d.add("platform", platform);
  d.add("retired_at", retired ? Json(iso(*retired)) : Json());
  return d;
}

// The sample covers the cases the screens must tell apart: a retired device (Maadi T9), two
// devices in service with the same code (T2 at New Cairo, the second with the id code "T2-b"), and
// one last seen more than a day ago (Zamalek W2).
std::vector<Row> seed_devices() {
  const Instant now = seed_now();
  return {
      device("heliopolis", "T1", "T1", "pos", "Counter 1", "0.12.4", "android", utc(2025, 12, 6, 8), now - minutes(12), false, {}),
      device("heliopolis", "K1", "K1", "kds", "Kitchen screen", "0.4.2", "linux", utc(2026, 2, 2, 8), now - minutes(3), false, {}),
      device("maadi", "T1", "T1", "pos", "Counter 1", "0.13.0", "ios", utc(2026, 8, 20, 7), now - minutes(8), false, {}),
      device("maadi", "T9", "T9", "pos", "Old counter iPad", "0.9.1", "ios", utc(2026, 1, 15, 7), utc(2026, 8, 19, 18, 40),
             false, utc(2026, 8, 20, 6, 55)),
      device("new-cairo", "T1", "T1", "pos", "Counter 1", "0.13.0", "ios", utc(2026, 3, 2, 8), now - minutes(5), false, {}),
      device("new-cairo", "T2", "T2", "pos", "Drive-through", "0.12.4", "android", utc(2026, 5, 11, 8), now - minutes(80), true, {}),
      device("new-cairo", "T2", "T2-b", "pos", "Counter 2", "0.13.0", "android", utc(2026, 10, 6, 9), now - minutes(40), true, {}),
      device("zamalek", "T1", "T1", "pos", "Counter 1", "0.13.0", "ios", utc(2026, 3, 1, 8), now - minutes(2), false, {}),
      device("zamalek", "T2", "T2", "pos", "Counter 2", "0.13.0", "android", utc(2026, 4, 12, 8), now - minutes(26), false, {}),
      device("zamalek", "K1", "K1", "kds", "Kitchen screen", "0.4.2", "linux", utc(2026, 3, 2, 9), now - minutes(1), false, {}),
      device("zamalek", "W1", "W1", "waiter", "Floor tablet", "0.13.0", "android", utc(2026, 4, 1, 8), now - minutes(15), false, {}),
      device("zamalek", "W2", "W2", "waiter", "Terrace tablet", "0.12.4", "ios", utc(2026, 6, 10, 8), now - hours(26), false, {}),
  };
}

// The id is derived from the code, so each sample code must be different. Expiry is 24 hours after
// creation, the same span that issue_activation_code gives: a code made 35 minutes ago has 23
// hours and 25 minutes left. A null label is stored as JSON null.
Json code_row(const char* branch, const char* code, const char* kind, const char* state, const char* label,
              Instant created, std::optional<Instant> used, std::optional<std::string> used_by,
              std::optional<Instant> revoked) {
  Json c = Json::object();
  c.add("branch_id", MockSeed::branch_id_of(branch));
  c.add("code", code);
  c.add("created_at", iso(created));
  c.add("expires_at", iso(created + hours(24)));
  c.add("id", mock_uuid(std::string("activation-code:") + code));
  c.add("kind", kind);
  c.add("label", label ? Json(label) : Json());
  c.add("revoked_at", revoked ? Json(iso(*revoked)) : Json());
  c.add("slot_id", Json());
  // As the service last wrote it; every answer works the state out afresh.
  c.add("state", state);
  c.add("used_at", used ? Json(iso(*used)) : Json());
  c.add("used_by_device", used_by ? Json(*used_by) : Json());
  return c;
}

// A used code names its device through the same branch key and id code as seed_devices, and its
// used_at equals that device's first_seen_at. Change both places together, or the code will point
// at a device that does not exist.
std::vector<Row> seed_codes() {
  const Instant now = seed_now();
  return {
      code_row("zamalek", "63150427", "waiter", "free", "Terrace tablet 2", now - minutes(35), {}, {}, {}),
      code_row("zamalek", "97215380", "kds", "used", "Kitchen screen", utc(2026, 3, 2, 8, 40), utc(2026, 3, 2, 9),
               AdminSeed::device_id("zamalek", "K1"), {}),
      code_row("zamalek", "52608193", "pos", "expired", nullptr, utc(2026, 9, 30, 8), {}, {}, {}),
      code_row("zamalek", "30917264", "pos", "revoked", "Front counter", utc(2026, 9, 20, 7, 10), {}, {}, utc(2026, 9, 20, 7, 45)),
      code_row("new-cairo", "28475619", "pos", "free", "Counter 3", now - hours(3), {}, {}, {}),
      code_row("new-cairo", "81036257", "pos", "used", "Counter 2", utc(2026, 10, 6, 8, 30), utc(2026, 10, 6, 9),
               AdminSeed::device_id("new-cairo", "T2-b"), {}),
      code_row("maadi", "15398724", "pos", "used", "Counter 1", utc(2026, 8, 20, 6, 30), utc(2026, 8, 20, 7),
               AdminSeed::device_id("maadi", "T1"), {}),
      code_row("heliopolis", "70642815", "kds", "expired", nullptr, utc(2026, 9, 14, 9), {}, {}, {}),
  };
}

// Derives one client row from each device still in service, then adds two that have no device. It
// expects devices with their seed times, before the demo shift, because the caller shifts the
// result itself; shifted input would be moved twice.
std::vector<Row> seed_clients(const std::vector<Row>& devices) {
  static const std::pair<const char*, const char*> names[] = {
      {"heliopolis", "Heliopolis"}, {"maadi", "Maadi"}, {"new-cairo", "New Cairo"}, {"zamalek", "Zamalek"}};
  std::vector<Row> out;
  for (const Row& d : devices) {
    if (!is_none(member(d, "retired_at"))) continue;
    const auto branch = text_of(d, "branch_id").value_or("");
    const auto version = text_of(d, "app_version").value_or("");
    Json c = Json::object();
    c.add("app_version", version);
    c.add("branch_id", branch);
    for (const auto& [key, name] : names) {
      if (MockSeed::branch_id_of(key) == branch) {
        c.add("branch_name", name);
        break;
      }
    }
    // Only the kitchen kind reports as palvo-kds; counter and waiter devices both report as
    // palvo-pos, as in "palvo-pos/0.13.0 (ios)".
    c.add("client", std::string(text_of(d, "kind") == "kds" ? "palvo-kds/" : "palvo-pos/") + version + " (" +
                        text_of(d, "platform").value_or("") + ")");
    c.add("device_code", text_of(d, "code").value_or(""));
    c.add("device_id", text_of(d, "id").value_or(""));
    c.add("first_seen_at", text_of(d, "first_seen_at").value_or(""));
    c.add("last_seen_at", text_of(d, "last_seen_at").value_or(""));
    Json kinds = Json::array();
    // Devices on this version are given a sample of old-style calls, the last one two hours before
    // they were last seen. The others get an empty list and no last_legacy_at, which hides them
    // from the client-versions route unless legacy_only is false.
    if (version == "0.12.4") {
      const Instant seen = *parse_iso(text_of(d, "last_seen_at").value_or(""));
      c.add("last_legacy_at", iso(seen - hours(2)));
      c.add("last_legacy_kind", "legacy_shifts_route");
      c.add("last_legacy_path", "/shifts/branches/" + branch + "/open");
      kinds.push("legacy_shifts_route");
      kinds.push("replay_shift_id_field");
    }
    c.add("legacy_kinds", std::move(kinds));
    out.push_back(std::move(c));
  }
  // An old terminal that no longer reports a device, and a client that never said who it is.
  const std::string heliopolis = MockSeed::branch_id_of("heliopolis");
  // At 41 days back this terminal falls outside the route's default window of 14 days, so a longer
  // one must be asked for to see it.
  const Instant old_seen = seed_now() - hours(24 * 41);
  Json old = Json::object();
  old.add("app_version", "0.9.1");
  old.add("branch_id", heliopolis);
  old.add("branch_name", "Heliopolis");
  old.add("client", "palvo-pos/0.9.1 (android)");
  old.add("first_seen_at", iso(utc(2026, 6, 2, 8)));
  old.add("last_legacy_at", iso(old_seen));
  old.add("last_legacy_kind", "legacy_shifts_route");
  old.add("last_legacy_path", "/shifts/branches/" + heliopolis + "/open");
  old.add("last_seen_at", iso(old_seen));
  Json old_kinds = Json::array();
  old_kinds.push("legacy_shifts_route");
  old.add("legacy_kinds", std::move(old_kinds));
  out.push_back(std::move(old));
  // Has no organisation, branch or device, so the client-versions route files it under the café
  // organisation. It made no old-style calls either, so it appears only with legacy_only set to
  // false.
  Json stranger = Json::object();
  stranger.add("client", "Tarnu/3.9 (tarnu:io)");
  stranger.add("first_seen_at", iso(seed_now() - hours(24 * 3)));
  stranger.add("last_seen_at", iso(seed_now() - hours(6)));
  stranger.add("legacy_kinds", Json::array());
  out.push_back(std::move(stranger));
  return out;
}

bool uuid_form(const std::string& text) { return palvo::text::matches_shape(text, "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx"); }

// A missing id and a malformed one get different messages. The id is read right after the first
// check, which relies on bad_request not returning.
std::string branch_query(const MockRequest& r) {
  const auto b = r.q("branch_id");
  if (!b) r.bad_request("Query deserialize error: missing field `branch_id`");
  if (!uuid_form(*b)) {
    r.bad_request("Query deserialize error: branch_id: UUID parsing failed: invalid character");
  }
  return *b;
}

// The platform persona passes without any check, not even that the branch exists. For others an
// unknown or deleted branch is "not found", one of another organisation is forbidden, and the last
// step asks whether the caller may work at this very branch. The order matters: the row must be
// known to exist before its organisation is read.
void branch_access(const MockRequest& r, const std::string& branch) {
  if (r.persona == Persona::platform) return;
  const Row* row = r.db->table("branches").find(branch);
  if (!row || !is_none(member(*row, "deleted_at"))) r.not_found("Branch not found");
  if (text_of(*row, "org_id") != r.org_id()) r.fail(MockResponse::forbidden("Branch belongs to a different org"));
  r.require_branch(branch);
}

// Access comes before the capability, so a caller asking about an unknown branch hears that it was
// not found and not that a permission is missing.
void codes_gate(const MockRequest& r, const std::string& branch) {
  branch_access(r, branch);
  r.require_cap("branches.edit", branch);
}

bool in_service(const Row& d) { return is_none(member(d, "retired_at")); }

// Compares the row with the others at its branch and ignores retired ones. Because this is done on
// each answer, giving one of New Cairo's two T2 devices the code T3 clears the flag on both
// without the other row being written.
Json device_out(MockDb& db, const Row& row) {
  Json out = row;
  bool conflict = false;
  for (const Row& other : db.table("devices").view()) {
    if (text_of(other, "id") == text_of(row, "id")) continue;
    if (text_of(other, "branch_id") == text_of(row, "branch_id") && text_of(other, "code") == text_of(row, "code") &&
        in_service(other)) {
      conflict = true;
    }
  }
  set_member(out, "code_conflict", conflict);
  return out;
}

// The order of the tests decides: revoked wins over used, and both win over the expiry time. A
// code is free only while its expiry lies strictly ahead, so at the exact moment of expiry it is
// already "expired", as is one with a missing or unreadable time.
std::string state_of(const Row& row, Instant now) {
  if (!is_none(member(row, "revoked_at"))) return "revoked";
  if (!is_none(member(row, "used_at"))) return "used";
  const auto expires = parse_iso(text_of(row, "expires_at").value_or(""));
  return expires && *expires > now ? "free" : "expired";
}

Json code_out(const Row& row, Instant now) {
  Json out = row;
  set_member(out, "state", state_of(row, now));
  return out;
}

// The cut goes through utf8::cut because a plain substr counts bytes and could split a letter that
// takes several, as Arabic letters do.
std::string first_code_points(const std::string& s, size_t n) {
  return std::string(utf8::cut(s, n));
}

// Text of nothing but blanks gives an empty string. That early return is needed, since substr
// would throw if it were given npos as its start.
std::string devices_trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Activation codes pair a device with a branch: they come from the system's
// random source, never from anything a caller could work out.
std::string random_code() {
  std::random_device source;
  std::uniform_int_distribution<int> digit(0, 9);
  std::string code;
  // The digits are kept as text, so a code such as "00412345" keeps its leading zeros. Reading it
  // as a number anywhere would lose them.
  for (int i = 0; i < 8; ++i) code.push_back(static_cast<char>('0' + digit(source)));
  return code;
}
}  // namespace

namespace AdminSeed {
// Both the sample devices and the sample codes that refer to them get their ids here, so a change
// to the key text reaches both sides at once.
std::string device_id(std::string_view branch_key, std::string_view device_code) {
  return mock_uuid("device:" + std::string(branch_key) + ":" + std::string(device_code));
}
}  // namespace AdminSeed

// Issues a code that pairs one device with a branch within 24 hours. A slot from the branch's
// plan, when given, decides the kind and can supply the label. The stored row has no state of its
// own, so it must be answered through code_out, which adds it.
MockResponse issue_activation_code(MockRequest& r) {
  const auto body = r.body_as(api::CreateActivationCodeRequest::from_json);
  codes_gate(r, body.branch_id);
  const Row* slot = nullptr;
  if (body.slot_id) {
    if (r.db->has_table("branch_device_slots")) {
      // The branch is part of the match, so a slot id from another branch gets the same "not in
      // this branch's plan" answer as one that does not exist.
      slot = r.db->table("branch_device_slots").first_where([&](const Row& s) {
        return text_of(s, "id") == body.slot_id && text_of(s, "branch_id") == body.branch_id;
      });
    }
    if (!slot) r.not_found("That slot is not in this branch's plan");
  }
  std::string kind;
  if (slot) {
    kind = text_of(*slot, "kind").value_or("");
    // Slots say "kitchen" where devices and codes say "kds". Without this step a kitchen slot
    // would be refused by the check on the kind below.
    if (kind == "kitchen") kind = "kds";
  } else {
    kind = body.kind ? std::string(body.kind->wire()) : std::string("pos");
  }
  if (kind != "pos" && kind != "kds" && kind != "waiter") r.bad_request("kind must be pos, kds or waiter");
  std::string label = body.label ? devices_trim(*body.label) : std::string();
  // A missing or blank label falls back to the slot's name. If that is empty too, null is stored.
  if (label.empty() && slot) label = text_of(*slot, "name").value_or("");
  label = first_code_points(label, 120);
  // Only codes that are free right now have to be avoided, and those of all branches are gathered.
  // The digits of a used, revoked or expired code may come up again, so a code's text does not
  // identify one row for good; its id does.
  std::set<std::string> free;
  for (const Row& c : r.db->table("activation_codes").view()) {
    if (state_of(c, r.now()) == "free") free.insert(text_of(c, "code").value_or(""));
  }
  std::string code = random_code();
  while (free.count(code)) code = random_code();
  Json row = Json::object();
  row.add("id", r.db->new_id("activation_codes"));
  row.add("branch_id", body.branch_id);
  row.add("code", code);
  row.add("label", label.empty() ? Json() : Json(label));
  row.add("kind", kind);
  row.add("created_at", iso(r.now()));
  row.add("expires_at", iso(r.now() + hours(24)));
  row.add("used_at", Json());
  row.add("used_by_device", Json());
  row.add("revoked_at", Json());
  row.add("slot_id", body.slot_id ? Json(*body.slot_id) : Json());
  const Row& stored = r.db->table("activation_codes").insert(row, false);
  return MockResponse::created(code_out(stored, r.now()));
}

void register_devices_mocks(MockServer& server, MockDb& db) {
  load_admin_seed(db);
  // The devices table marks that all three tables were filled. Registering again on the same
  // database leaves changed rows as they are.
  if (!db.has_table("devices")) {
    const std::chrono::days shift = demo_shift(db);
    // Kept in a variable with its seed times because seed_clients reads it again below. Each list
    // is shifted once, on its way into its table.
    auto devices = seed_devices();
    db.table("devices").insert_all(moved_rows(devices, shift));
    db.table("activation_codes").insert_all(moved_rows(seed_codes(), shift));
    db.table("client_versions").insert_all(moved_rows(seed_clients(devices), shift));
  }

  server.on("GET", "/devices", [](MockRequest& r) {
    const std::string branch = branch_query(r);
    r.require_cap("branches.read");
    branch_access(r, branch);
    std::vector<Json> list;
    for (const Row& d : r.db->table("devices").view()) {
      if (text_of(d, "branch_id") == branch) list.push_back(device_out(*r.db, d));
    }
    // Devices in service come first, by code; retired ones follow, the earliest retired first and
    // by code when the times are equal. At Maadi, T1 therefore stands before the retired T9. The
    // times are compared as text, which relies on their all being written in the same form.
    std::stable_sort(list.begin(), list.end(), [](const Json& a, const Json& b) {
      const bool ra = !in_service(a), rb = !in_service(b);
      if (ra != rb) return !ra;
      if (ra && text_of(a, "retired_at") != text_of(b, "retired_at")) return text_of(a, "retired_at") < text_of(b, "retired_at");
      return text_of(a, "code").value_or("") < text_of(b, "code").value_or("");
    });
    return MockResponse::ok(Json(json::Array(list.begin(), list.end())));
  });

  server.on("PATCH", "/devices/{id}", [](MockRequest& r) {
    r.require_cap("branches.edit");
    Row* found = r.db->table("devices").find(r.param("id"));
    if (!found) r.not_found("Device not found");
    const Row& d = *found;
    const Json body = r.json();
    // Null passes here and counts as "not sent" for the branch and the code. For the label it has
    // a meaning of its own: it clears it.
    for (const char* key : {"branch_id", "label", "code"}) {
      const Json* v = body.find(key);
      if (v && !v->is_null() && !v->is_string()) r.bad_request(std::string("Json deserialize error: ") + key + " must be text");
    }
    const std::string own = text_of(d, "branch_id").value_or("");
    const Json* sent_branch = body.find("branch_id");
    const std::string target = sent_branch && sent_branch->is_string() ? sent_branch->text() : own;
    branch_access(r, own);
    // Moving a device needs access to both the branch it leaves and the one it joins.
    if (target != own) branch_access(r, target);
    std::string code = text_of(d, "code").value_or("");
    const Json* sent_code = body.find("code");
    if (sent_code && sent_code->is_string()) {
      code = devices_trim(sent_code->text());
      // The code is stored in capitals, so " t4 " becomes "T4", while "T-4" is refused for its
      // hyphen. The cast to unsigned char is needed because toupper is undefined for negative
      // values, which bytes outside ASCII can have where char is signed.
      for (auto& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      const bool code_form = !code.empty() && code.size() <= 6 &&
                             std::all_of(code.begin(), code.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
      if (!code_form) r.bad_request("Device code must be 1-6 letters or digits");
    }
    const std::string id = text_of(d, "id").value_or("");
    // A move alone can clash too: Maadi's T1 sent to Zamalek meets the T1 already in service there
    // and gets the 409. When neither field is sent the check is skipped, so two devices that
    // already share a code can still be renamed. Codes of retired devices are free to be used
    // again.
    if ((sent_code && !sent_code->is_null()) || (sent_branch && !sent_branch->is_null())) {
      for (const Row& other : r.db->table("devices").view()) {
        if (text_of(other, "id") != id && text_of(other, "branch_id") == target && text_of(other, "code") == code &&
            in_service(other)) {
          ErrorExtras extras;
          extras.code = "DEVICE_CODE_TAKEN";
          r.fail(MockResponse::error(409, "Another device at this branch uses that code", extras));
        }
      }
    }
    Json patch = Json::object();
    patch.add("code", code);
    patch.add("branch_id", target);
    // A label that is null or blank is stored as null; leaving the key out keeps the present one.
    // Longer text is cut to 120 and not refused.
    if (const Json* label = body.find("label")) {
      const std::string text = label->is_string() ? devices_trim(label->text()) : std::string();
      patch.add("label", text.empty() ? Json() : Json(first_code_points(text, 120)));
    }
    if (const Json* retired = body.find("retired"); retired && retired->is_bool()) {
      if (retired->as_bool()) {
        // Retiring a device that is already retired keeps its first retirement time. Sending false
        // puts it back in service by clearing that time.
        patch.add("retired_at", in_service(d) ? Json(r.db->now_iso()) : *member(d, "retired_at"));
      } else {
        patch.add("retired_at", Json());
      }
    }
    return MockResponse::ok(device_out(*r.db, r.db->table("devices").update(id, patch)));
  });

  server.on("GET", "/devices/activation-codes", [](MockRequest& r) {
    const std::string branch = branch_query(r);
    codes_gate(r, branch);
    std::vector<Json> list;
    for (const Row& c : r.db->table("activation_codes").view()) {
      if (text_of(c, "branch_id") == branch) list.push_back(code_out(c, r.now()));
    }
    std::stable_sort(list.begin(), list.end(), [](const Json& a, const Json& b) {
      return text_of(a, "created_at").value_or("") > text_of(b, "created_at").value_or("");
    });
    // The cut comes after the newest-first sort, so it is the oldest codes that drop out.
    if (list.size() > 200) list.resize(200);
    return MockResponse::ok(Json(json::Array(list.begin(), list.end())));
  });

  server.on("POST", "/devices/activation-codes", issue_activation_code);

  server.on("POST", "/devices/activation-codes/{id}/revoke", [](MockRequest& r) {
    r.require_cap("branches.edit");
    Row* found = r.db->table("activation_codes").find(r.param("id"));
    if (!found) r.not_found("No such activation code");
    codes_gate(r, text_of(*found, "branch_id").value_or(""));
    // A used code cannot be revoked, since the device it paired would stay in service. A code that
    // has merely expired can be, and then shows as "revoked".
    if (!is_none(member(*found, "used_at"))) {
      ErrorExtras extras;
      extras.code = "ACTIVATION_CODE_USED";
      r.fail(MockResponse::error(409, "This code was already used; deactivate the device instead", extras));
    }
    const std::string id = text_of(*found, "id").value_or("");
    // Revoking twice is not an error: the second call writes nothing and answers with the first
    // revoked_at.
    if (is_none(member(*found, "revoked_at"))) {
      Json patch = Json::object();
      patch.add("revoked_at", iso(r.now()));
      r.db->table("activation_codes").update(id, patch);
    }
    return MockResponse::ok(code_out(*r.db->table("activation_codes").find(id), r.now()));
  });

  server.on("GET", "/devices/client-versions", [](MockRequest& r) {
    r.require_cap("branches.edit");
    const auto org = r.org_id();
    // The platform persona needs an organisation here as well, because rows are picked by
    // comparing their owner with it.
    if (!org) r.bad_request("A token with an organization is required");
    const auto days = r.q_int("days").value_or(14);
    if (days < 1 || days > 365) r.bad_request("days must be between 1 and 365");
    const bool legacy_only = r.q_bool("legacy_only").value_or(true);
    const auto branch = r.q("branch_id");
    if (branch && !uuid_form(*branch)) {
      r.bad_request("Query deserialize error: branch_id: UUID parsing failed: invalid character");
    }
    // With the default of 14 days the window is 336 hours, counted back from the present moment
    // and not from midnight. A row dated exactly at the cutoff is kept.
    const Instant cutoff = r.now() - hours(24 * days);
    auto& branches = r.db->table("branches");
    auto& devices = r.db->table("devices");
    std::vector<Json> list;
    for (const Row& c : r.db->table("client_versions").view()) {
      // The owner is looked for in the row itself, then through its branch, then through its
      // device; a row with none of these goes to the café organisation. The first field present
      // decides: a branch id that matches no branch gives no owner, and the row is dropped without
      // trying the device.
      std::optional<std::string> owner = text_of(c, "org_id");
      if (!owner) {
        if (const auto b = text_of(c, "branch_id")) {
          const Row* row = branches.find(*b);
          owner = row ? text_of(*row, "org_id") : std::nullopt;
        } else if (const auto d = text_of(c, "device_id")) {
          const Row* row = devices.find(*d);
          owner = row ? text_of(*row, "org_id") : std::nullopt;
        } else {
          owner = SeedIds::cafe_org();
        }
      }
      if (owner != org) continue;
      if (branch && text_of(c, "branch_id") != branch) continue;
      // The window is measured on the last old-style call or on the last sighting, depending on
      // legacy_only. A row without the chosen time is skipped, and this is how legacy_only leaves
      // out clients that never made such a call.
      const auto at = parse_iso(text_of(c, legacy_only ? "last_legacy_at" : "last_seen_at").value_or(""));
      if (!at || *at < cutoff) continue;
      Json out = Json::object();
      for (const auto& [k, v] : c.members()) {
        if (k != "org_id") out.add(k, v);
      }
      const auto b = text_of(c, "branch_id");
      const Row* b_row = b ? branches.find(*b) : nullptr;
      // Read from the branches table each time, so a renamed branch shows its present name and not
      // the one saved with the client. It is null when the branch is gone.
      set_member(out, "branch_name", b_row ? Json(text_of(*b_row, "name").value_or("")) : Json());
      const auto d = text_of(c, "device_id");
      const Row* d_row = d ? devices.find(*d) : nullptr;
      // The code is shown only if the device belongs to the caller's organisation, because a
      // client row can have its owner from its branch while naming some device id.
      set_member(out, "device_code",
                 d_row && text_of(*d_row, "org_id") == org ? Json(text_of(*d_row, "code").value_or("")) : Json());
      list.push_back(std::move(out));
    }
    // Clients with old-style calls come first, the most recent call at the top. Equal times, and
    // clients without such calls, are ordered by when they were last seen, newest first.
    std::stable_sort(list.begin(), list.end(), [](const Json& a, const Json& b) {
      const auto la = text_of(a, "last_legacy_at"), lb = text_of(b, "last_legacy_at");
      if (la.has_value() != lb.has_value()) return la.has_value();
      if (la && lb && *la != *lb) return *la > *lb;
      return text_of(a, "last_seen_at").value_or("") > text_of(b, "last_seen_at").value_or("");
    });
    return MockResponse::ok(Json(json::Array(list.begin(), list.end())));
  });
}

}  // namespace palvo::app::mock
