// A branch's delivery in the demo: its four sales channels with their hours,
// fees and discounts, the branch-wide rules, and the zones that price the
// branch's own delivery by road distance. The discounts the channels may use
// are served here only when the offers demo is not installed.
#include "palvo/api/delivery_api.h"
#include "palvo/numbers.h"
#include "palvo/text.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/settings/setup_mocks.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace palvo::app::mock {

namespace {

// A missing deleted_at and a null one both mean the row is live.
bool delivery_live(const Row& r) { return is_none(member(r, "deleted_at")); }

MockTable& settings_table(MockDb& db) { return db.table("delivery_settings"); }
MockTable& zones_table(MockDb& db) { return db.table("delivery_zones"); }

// An empty branch_id is refused in the same words as a missing one, so callers get a non-empty id.
std::string branch_query(const MockRequest& r) {
  const auto b = r.q("branch_id");
  if (!b || b->empty()) r.bad_request("Query deserialize error: missing field `branch_id`");
  return *b;
}

// A platform user passes at once, even for a branch with no row. For the others the order sets the
// answer: a missing or deleted branch is a 404, another organisation's is a 403, and only then is
// the user's own access to the branch tested.
void delivery_branch_access(const MockRequest& r, const std::string& branch) {
  if (r.persona == Persona::platform) return;
  const Row* b = r.db->has_table("branches") ? r.db->table("branches").find(branch) : nullptr;
  if (b == nullptr || !delivery_live(*b)) r.not_found("Branch not found");
  if (text_of(*b, "org_id") != r.org_id()) r.fail(MockResponse::forbidden("Branch belongs to a different org"));
  r.require_branch(branch);
}

// A time of day as the service stores it: HH:MM, optionally :SS, nothing trimmed.
bool naive_time(const std::string& t) {
  return palvo::text::is_wall_clock(t);
}

// Finds the row by its branch_id and returns a pointer to the stored row itself, or null when the
// branch never saved. Writing through the pointer changes the table's data.
Row* settings_row(MockDb& db, const std::string& branch) {
  return settings_table(db).first_where([&](const Row& r) { return text_of(r, "branch_id") == branch; });
}

// The settings of a branch that never saved any: every channel off.
api::BranchDeliverySettings defaults(const std::string& branch) {
  return {.branch_id = branch,
          .in_mall_enabled = false,
          .in_mall_fee = 0,
          .in_mall_override = "auto",
          .in_mall_require_location = true,
          .otp_required = true,
          .outside_enabled = false,
          .outside_override = "auto",
          .pickup_enabled = false,
          .pickup_fee = 0,
          .pickup_override = "auto",
          .prep_time_minutes = 20,
          .umbrella_enabled = false,
          .umbrella_fee = 0,
          .umbrella_override = "auto"};
}

// Sends a fixed set of keys in a fixed order, with null for those the row lacks. Other stored
// keys, such as updated_at, stay out of the answer.
Json zone_wire(const Row& row) {
  Json out = Json::object();
  for (const char* key : {"id", "branch_id", "name", "name_translations", "max_road_distance_meters", "fee", "is_active"}) {
    const Json* v = member(row, key);
    out.add(key, v ? *v : Json());
  }
  return out;
}

// The id is derived from the branch key and n, so n must differ within a branch; it has no tie to
// the name or to the place in the list.
Row zone_row(size_t branch_index, int n, const std::string& name, int64_t metres, int64_t fee, bool active) {
  const std::string key = seed_branches()[branch_index].key;
  Row row = Json::object();
  row.add("id", mock_uuid("delivery-zone:" + key + ":" + std::to_string(n)));
  row.add("branch_id", MockSeed::branch_id_of(key));
  row.add("name", name);
  row.add("name_translations", Json::object());
  row.add("max_road_distance_meters", metres);
  row.add("fee", fee);
  row.add("is_active", active);
  return row;
}

// The first branch's rows are deliberately usable in any order, here 4000, 2000, 6000, because the
// list route sorts by distance. Distances must still differ within a branch, as seeding does not
// pass through the check that saves do.
std::vector<Row> seed_zones() {
  return {zone_row(0, 2, "Zone 2", 4000, 2500, true),     zone_row(0, 1, "Zone 1", 2000, 1500, true),
          zone_row(0, 3, "Zamalek and Garden City", 6000, 3500, true),
          zone_row(1, 1, "Zone 1", 1500, 1000, true),     zone_row(1, 2, "Zone 2", 3000, 2000, true),
          zone_row(1, 3, "Dokki and Agouza", 5000, 3000, false),
          zone_row(2, 1, "Zone 1", 3000, 2000, true),     zone_row(2, 2, "New Cairo", 5500, 3000, true),
          zone_row(2, 3, "Zone 3", 8000, 4500, true)};
}

Row discount_row(const std::string& key, const std::string& name, const std::string& ar, const char* dtype, double rate,
                 bool active, const char* created) {
  Row row = Json::object();
  row.add("id", mock_uuid("discount:" + key));
  row.add("org_id", SeedIds::cafe_org());
  row.add("name", name);
  Json tr = Json::object();
  tr.add("ar", ar);
  row.add("name_translations", tr);
  row.add("dtype", dtype);
  // A rate above 0 and up to 1 is taken as a share and turned into percent: 0.15 gives 15 and 1
  // gives 100, while 2500 stays 2500. The type is not looked at, so a fixed amount must be above 1
  // to stay as given. value holds whole numbers only; value_rate keeps the exact figure, such as
  // 0.125.
  const double v = rate > 0 && rate <= 1 ? rate * 100 : rate;
  row.add("value", palvo::numbers::whole_number<int64_t>(v));
  row.add("value_rate", rate);
  row.add("is_active", active);
  row.add("created_at", created);
  row.add("updated_at", created);
  return row;
}

// Opening Week is the inactive one: it appears in the discount list, but a channel cannot be saved
// with it.
std::vector<Row> seed_discounts() {
  return {discount_row("staff-meal", "Staff Meal", "وجبة الموظفين", "percentage", 0.5, true, "2025-12-02T09:00:00.000Z"),
          discount_row("student", "Student Discount", "خصم الطلاب", "percentage", 0.15, true, "2026-01-12T09:00:00.000Z"),
          discount_row("loyalty-welcome", "Loyalty Welcome", "ترحيب برنامج الولاء", "fixed", 2500, true,
                       "2026-02-03T09:00:00.000Z"),
          discount_row("manager-comp", "Manager Comp", "ضيافة المدير", "percentage", 1, true, "2025-12-02T09:00:00.000Z"),
          discount_row("opening-week", "Opening Week", "أسبوع الافتتاح", "percentage", 0.2, false,
                       "2025-12-01T09:00:00.000Z"),
          discount_row("late-order", "Late Order Apology", "اعتذار عن تأخر الطلب", "fixed", 5000, true,
                       "2026-04-08T09:00:00.000Z"),
          discount_row("corporate-nile-tech", "Corporate: Nile Tech", "الشركات: نايل تك", "percentage", 0.125, true,
                       "2026-06-15T09:00:00.000Z")};
}

// The zone's body, checked: the reader's own refusal, the branch, then the distance and the fee.
api::ZoneInput zone_body(const MockRequest& r) {
  // Access is tested for the branch named in the body. A caller that goes on to change a zone must
  // therefore look it up within that same branch, as the PATCH route does through zone_of.
  auto in = r.body_as([](const Json& j) { return api::ZoneInput::from_json(j); });
  delivery_branch_access(r, in.branch_id);
  if (in.max_road_distance_meters < 1) r.bad_request("max_road_distance_meters must be > 0");
  if (in.fee < 0) r.bad_request("fee must be >= 0");
  return in;
}

// Within a branch the distance names the zone: no two share one, active or not.
void unique(const MockRequest& r, const api::ZoneInput& in, const std::string& except = "") {
  // An update passes the zone's own id as the exception, so saving it with its distance unchanged
  // is no conflict. Moving the seeded 2000 zone to 4000 in the first branch is refused, because
  // another zone there holds that distance.
  const Row* same = zones_table(*r.db).first_where([&](const Row& z) {
    return text_of(z, "branch_id") == in.branch_id && int_of(z, "max_road_distance_meters") == in.max_road_distance_meters &&
           text_of(z, "id") != except;
  });
  if (same) r.conflict("A zone with this distance already exists for the branch");
}

// Gives the fields that a create and an update have in common, without an id. An is_active left
// out counts as true in both cases, so an update that omits it switches an inactive zone on.
Json zone_fields(const MockRequest& r, const api::ZoneInput& in) {
  Json out = Json::object();
  out.add("branch_id", in.branch_id);
  out.add("name", in.name);
  // Names by language only when sent: an update without them keeps the
  // zone's own, a new zone starts with none (a zone always has the object).
  const Json body = r.json();
  if (const Json* tr = member(body, "name_translations"); tr != nullptr && tr->is_object())
    out.add("name_translations", *tr);
  out.add("max_road_distance_meters", in.max_road_distance_meters);
  out.add("fee", in.fee);
  out.add("is_active", in.is_active.value_or(true));
  return out;
}

// Matches the id and the branch together, so a zone of another branch is a 404 even when its id is
// right. The reference is to the stored row and must not be used after that row is removed.
Row& zone_of(const MockRequest& r, const std::string& branch) {
  Row* z = zones_table(*r.db).first_where(
      [&](const Row& x) { return text_of(x, "id") == r.param("id") && text_of(x, "branch_id") == branch; });
  if (z == nullptr) r.not_found("Zone not found");
  return *z;
}

// ASCII letters compared without case first, then upper case before lower at the first difference.
bool name_before(const std::string& a, const std::string& b) {
  auto lower = [](std::string t) {
    // The unsigned char parameter matters for names outside ASCII: their bytes can be negative as
    // plain char, and std::tolower is undefined for such values.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    return t;
  };
  const std::string la = lower(a), lb = lower(b);
  // "apple" comes before "Banana" here, though a plain comparison puts capitals first. Names equal
  // but for case, such as "Apple" and "apple", are settled by the plain comparison, so they keep a
  // fixed order.
  if (la != lb) return la < lb;
  return a < b;
}

}  // namespace

// The settings and zone routes are registered outright. The discount table and its route give way
// to ones already present, each judged separately, so this route may end up listing rows that were
// seeded elsewhere.
void register_delivery_mocks(MockServer& server, MockDb& db) {
  seed_table_if_absent(db, "delivery_zones", [] { return seed_zones(); });
  seed_table_if_absent(db, "discounts", [] { return seed_discounts(); });

  server.on("GET", "/delivery/settings", [](MockRequest& r) {
    // Reading delivery orders is enough to see the settings; saving them takes the edit
    // capability.
    r.require_any_cap({"delivery.settings.read", "delivery.orders.read"});
    const std::string branch = branch_query(r);
    delivery_branch_access(r, branch);
    if (const Row* row = settings_row(*r.db, branch)) {
      // Works on a copy, so dropping the id for the answer leaves the stored row whole.
      Row out = *row;
      // The demo keeps the branch as the row's id; the record has none.
      auto& m = out.members();
      // std::remove_if only moves the kept members forward, in their order; the erase then cuts
      // off the leftovers.
      m.erase(std::remove_if(m.begin(), m.end(), [](const json::Member& x) { return x.first == "id"; }), m.end());
      return MockResponse::ok(out);
    }
    return MockResponse::ok(defaults(branch).to_json());
  });

  // Every check runs before the table is touched, so a refused save leaves the stored settings as
  // they were.
  server.on("PUT", "/delivery/settings", [](MockRequest& r) {
    r.require_cap("delivery.settings.edit");
    const auto in = r.body_as([](const Json& j) { return api::BranchSettingsInput::from_json(j); });
    delivery_branch_access(r, in.branch_id);
    // The loop goes over the addresses of the eight optional times. An unset one is skipped, so a
    // channel may have no hours, and nothing here compares an opening time with a closing one.
    for (const auto* t : {&in.in_mall_open_time, &in.in_mall_close_time, &in.outside_open_time, &in.outside_close_time,
                          &in.umbrella_open_time, &in.umbrella_close_time, &in.pickup_open_time, &in.pickup_close_time}) {
      if (*t && !naive_time(**t)) r.bad_request("Json deserialize error: input contains invalid characters");
    }
    // The in-mall fee is a plain number in the input; the umbrella and pickup fees are optional
    // and count as 0 when left out. A fee of 0 is allowed.
    if (in.in_mall_fee < 0 || in.umbrella_fee.value_or(0) < 0 || in.pickup_fee.value_or(0) < 0) {
      r.bad_request("channel fees must be >= 0");
    }
    if (in.prep_time_minutes < 0) r.bad_request("prep_time_minutes must be >= 0");
    // No value means no limit is checked, here and for the auto-reject time below; a value that is
    // sent must be at least 1.
    if (in.max_road_distance_meters && *in.max_road_distance_meters < 1) r.bad_request("max_road_distance_meters must be > 0");
    if (in.auto_reject_minutes && *in.auto_reject_minutes < 1) {
      r.bad_request("auto_reject_minutes must be > 0, or null to never auto-reject");
    }
    const std::optional<std::string>* discounts[] = {&in.in_mall_discount_id, &in.outside_discount_id,
                                                     &in.umbrella_discount_id, &in.pickup_discount_id};
    // The organisation is needed only to check discounts, so a caller without one can still save
    // settings that name none.
    if (std::any_of(std::begin(discounts), std::end(discounts), [](const auto* d) { return d->has_value(); })) {
      const auto org = r.org_id();
      if (!org) r.fail(MockResponse::forbidden("No org in token"));
      for (const auto* d : discounts) {
        if (!*d) continue;
        const Row* row = r.db->table("discounts").find(**d);
        const Json* active = row ? member(*row, "is_active") : nullptr;
        // The discount must exist, belong to the caller's organisation and have is_active stored
        // as true. A missing or non-boolean is_active counts as inactive, and all these cases get
        // one message.
        if (!row || text_of(*row, "org_id") != org || !active || !active->is_bool() || !active->as_bool()) {
          r.bad_request("Discount not found or inactive");
        }
      }
    }
    Row* stored = settings_row(*r.db, in.branch_id);
    // Only the four channel override values are taken from base. The input does not supply them
    // here, so a save carries the stored ones over, or "auto" for a branch that never saved.
    const api::BranchDeliverySettings base =
        stored ? api::BranchDeliverySettings::from_json(*stored) : defaults(in.branch_id);
    // A save replaces the settings as a whole: what the body leaves out is gone.
    api::BranchDeliverySettings next{.auto_reject_minutes = in.auto_reject_minutes,
                                     .branch_id = in.branch_id,
                                     .in_mall_close_time = in.in_mall_close_time,
                                     .in_mall_discount_id = in.in_mall_discount_id,
                                     .in_mall_enabled = in.in_mall_enabled,
                                     .in_mall_fee = in.in_mall_fee,
                                     .in_mall_open_time = in.in_mall_open_time,
                                     .in_mall_override = base.in_mall_override,
                                     .in_mall_require_location = in.in_mall_require_location.value_or(true),
                                     .max_road_distance_meters = in.max_road_distance_meters,
                                     .otp_required = in.otp_required.value_or(true),
                                     .outside_close_time = in.outside_close_time,
                                     .outside_discount_id = in.outside_discount_id,
                                     .outside_enabled = in.outside_enabled,
                                     .outside_open_time = in.outside_open_time,
                                     .outside_override = base.outside_override,
                                     .pickup_close_time = in.pickup_close_time,
                                     .pickup_discount_id = in.pickup_discount_id,
                                     .pickup_enabled = in.pickup_enabled.value_or(false),
                                     .pickup_fee = in.pickup_fee.value_or(0),
                                     .pickup_open_time = in.pickup_open_time,
                                     .pickup_override = base.pickup_override,
                                     .prep_time_minutes = in.prep_time_minutes,
                                     .umbrella_close_time = in.umbrella_close_time,
                                     .umbrella_discount_id = in.umbrella_discount_id,
                                     .umbrella_enabled = in.umbrella_enabled.value_or(false),
                                     .umbrella_fee = in.umbrella_fee.value_or(0),
                                     .umbrella_open_time = in.umbrella_open_time,
                                     .umbrella_override = base.umbrella_override};
    // The answer is taken before the id is added to the row, so it matches what the GET route
    // sends, which strips the id.
    const Json answer = next.to_json();
    Row row = answer;
    // Using the branch as the row's id ties each branch to a single settings row.
    set_member(row, "id", in.branch_id);
    if (stored) {
      *stored = row;
      // The stored row was overwritten through the pointer, not by a call on the table, so the
      // table has to be told to index its rows again. A new row goes in through put instead.
      settings_table(*r.db).reindex();
    } else {
      settings_table(*r.db).put(row);
    }
    return MockResponse::ok(answer);
  });

  server.on("GET", "/delivery/zones", [](MockRequest& r) {
    r.require_cap("delivery.settings.read");
    const std::string branch = branch_query(r);
    delivery_branch_access(r, branch);
    std::vector<Row> list;
    for (const Row& z : zones_table(*r.db).view()) {
      // Inactive zones are listed too, with is_active telling them apart.
      if (text_of(z, "branch_id") == branch) list.push_back(zone_wire(z));
    }
    // Nearest first: the first branch's seeds come out as 2000, 4000, 6000. Distances are unique
    // within a branch for saved zones; the stable sort keeps table order should two ever be equal.
    std::stable_sort(list.begin(), list.end(), [](const Row& a, const Row& b) {
      return int_of(a, "max_road_distance_meters") < int_of(b, "max_road_distance_meters");
    });
    return MockResponse::ok(Json(json::Array(list.begin(), list.end())));
  });

  // Creating needs its own capability, apart from the edit one. Body, branch access and distance
  // are all checked before an id is drawn, so a refused request uses none up.
  server.on("POST", "/delivery/zones", [](MockRequest& r) {
    r.require_cap("delivery.settings.create");
    const auto in = zone_body(r);
    unique(r, in);
    Row row = zone_fields(r, in);
    // Fills in the empty object here rather than in zone_fields, because an update sharing that
    // helper would otherwise wipe the names it did not send.
    if (member(row, "name_translations") == nullptr) row.add("name_translations", Json::object());
    row.add("id", r.db->new_id("delivery_zones"));
    return MockResponse::created(zone_wire(zones_table(*r.db).insert(row, true)));
  });

  server.on("PATCH", "/delivery/zones/{id}", [](MockRequest& r) {
    r.require_cap("delivery.settings.edit");
    const auto in = zone_body(r);
    // The zone is looked up in the branch the body names, so an update cannot move a zone to
    // another branch: that attempt ends as a 404.
    Row& zone = zone_of(r, in.branch_id);
    const std::string id = text_of(zone, "id").value_or("");
    unique(r, in, id);
    Json patch = zone_fields(r, in);
    // Renews the time only on a zone that already has one. The seeded zones here have none and
    // gain none by being edited.
    if (member(zone, "updated_at")) patch.add("updated_at", r.db->now_iso());
    return MockResponse::ok(zone_wire(zones_table(*r.db).update(id, patch)));
  });

  server.on("DELETE", "/delivery/zones/{id}", [](MockRequest& r) {
    r.require_cap("delivery.settings.delete");
    const std::string branch = branch_query(r);
    delivery_branch_access(r, branch);
    // The id is copied into its own string before the removal, because the row it comes from is
    // gone afterwards. The lookup also makes an unknown zone a 404.
    const std::string id = text_of(zone_of(r, branch), "id").value_or("");
    zones_table(*r.db).remove(id);
    return MockResponse::empty();
  });

  on_if_absent(server, "GET", "/discounts", [](MockRequest& r) {
    r.require_cap("discounts.read");
    const auto org = r.q("org_id");
    if (!org || org->empty()) r.bad_request("Query deserialize error: missing field `org_id`");
    // The organisation comes from the query, and for anyone but a platform user it must equal the
    // caller's own.
    if (r.persona != Persona::platform && r.org_id() != org) r.fail(MockResponse::forbidden("Not your org"));
    std::vector<Row> list;
    for (const Row& d : r.db->table("discounts").view()) {
      // Inactive discounts are included; the settings save is what refuses them.
      if (text_of(d, "org_id") == org) list.push_back(d);
    }
    std::stable_sort(list.begin(), list.end(), [](const Row& a, const Row& b) {
      return name_before(text_of(a, "name").value_or(""), text_of(b, "name").value_or(""));
    });
    return MockResponse::ok(Json(json::Array(list.begin(), list.end())));
  });
}

}  // namespace palvo::app::mock

namespace palvo::app::mock {

namespace {

// A branch's booking rules before it saved any; a stored row's keys override them.
Json booking_defaults(const std::string& branch) {
  // Serves two routes: the answer for a branch with no row, and the base onto which a save writes
  // its keys. The order of the adds below is therefore also the key order of a newly saved row.
  Json out = Json::object();
  out.add("branch_id", branch);
  out.add("enabled", false);
  Json hours = Json::array();
  // Gives each day 0 to 6 one entry, the range and uniqueness that validate_booking_rules asks of
  // a sent list.
  for (int dow = 0; dow < 7; ++dow) {
    Json day = Json::object();
    day.add("dow", dow);
    day.add("open", "12:00");
    day.add("close", "23:00");
    hours.push(day);
  }
  out.add("hours", hours);
  out.add("slot_minutes", 30);
  out.add("default_duration_minutes", 90);
  out.add("min_party", 1);
  out.add("max_party", 12);
  out.add("lead_time_minutes", 60);
  out.add("horizon_days", 30);
  out.add("hold_minutes", 15);
  out.add("auto_no_show_minutes", 30);
  out.add("reminder_lead_minutes", 120);
  out.add("require_otp", true);
  // Null means no limit, and validation skips its check for a null value.
  out.add("max_covers_per_slot", Json());
  out.add("blackout_dates", Json::array());
  return out;
}

// Returns null for a branch that never saved; booking_wire turns that into the defaults.
const Row* booking_row(MockDb& db, const std::string& branch) {
  return db.table("booking_settings").first_where([&](const Row& r) { return text_of(r, "branch_id") == branch; });
}

// The answer is the row as stored (its keys in the order it holds them), or
// the defaults for a branch that never saved any.
Json booking_wire(MockDb& db, const std::string& branch) {
  const Row* row = booking_row(db, branch);
  return row != nullptr ? *row : booking_defaults(branch);
}

// "HH:MM" (the hour may have one digit), blanks around it allowed.
bool booking_hhmm(const Json* value) {
  // A missing value becomes an empty text and is refused further down like any other text that is
  // no clock.
  std::string text = value == nullptr ? std::string() : text_form(*value);
  const auto first = text.find_first_not_of(" \t\r\n");
  const auto last = text.find_last_not_of(" \t\r\n");
  text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  // The colon's position plus three is the length of a bare clock. "9:05" has its colon at 1 and
  // length 4, so it passes; "09:05:00" has it at 2 and length 8, so it is refused.
  const auto clock = palvo::text::leading_clock(text);
  // The clock and nothing after it.
  if (!clock || text.size() != text.find(':') + 3) return false;
  // The latest time accepted is 23:59, so a day that closes at midnight cannot be sent as "24:00".
  return clock->first <= 23 && clock->second <= 59;
}

// The save's checks over the body as sent, in the order the service makes
// them: a number counts by its whole part, and a missing rule counts as 0, so
// the slot length, duration, party limits and horizon must always be sent.
void validate_booking_rules(const MockRequest& r, const Json& body) {
  const auto n = [&](const char* key) { return int_of(body, key); };
  // Null and missing both count as not set. The rules tested through this may be left empty, while
  // those read through n alone are held to their range with 0 standing in.
  const auto set = [&](const char* key) { return !is_none(member(body, key)); };
  const int64_t slot = n("slot_minutes");
  if (slot != 15 && slot != 30 && slot != 60) r.bad_request("slot_minutes must be 15, 30 or 60");
  if (n("default_duration_minutes") < 15 || n("default_duration_minutes") > 600)
    r.bad_request("default_duration_minutes must be between 15 and 600");
  // With the first test passed, the second also keeps max_party at 1 or more. Equal limits are
  // allowed: 4 and 4 means parties of exactly four.
  if (n("min_party") < 1 || n("max_party") < n("min_party"))
    r.bad_request("party limits must satisfy 1 <= min_party <= max_party");
  if (n("lead_time_minutes") < 0) r.bad_request("lead_time_minutes must be >= 0");
  if (n("horizon_days") < 1 || n("horizon_days") > 365) r.bad_request("horizon_days must be between 1 and 365");
  if (n("hold_minutes") < 0 || n("hold_minutes") > 180) r.bad_request("hold_minutes must be between 0 and 180");
  // A null or missing value skips the range, but a 0 that is sent does not: it is refused, since
  // the range starts at 5.
  if (set("auto_no_show_minutes") && (n("auto_no_show_minutes") < 5 || n("auto_no_show_minutes") > 240))
    r.bad_request("auto_no_show_minutes must be between 5 and 240");
  if (set("reminder_lead_minutes") && (n("reminder_lead_minutes") < 15 || n("reminder_lead_minutes") > 2880))
    r.bad_request("reminder_lead_minutes must be between 15 and 2880");
  if (set("max_covers_per_slot") && n("max_covers_per_slot") <= 0) r.bad_request("max_covers_per_slot must be > 0");
  // A list that is not one, or a day that is not a record with a numeric day
  // of week, is refused in the words of the rule it cannot meet.
  const Json* hours = member(body, "hours");
  if (!is_none(hours) && !hours->is_array()) r.bad_request("hours must be a list");
  std::set<int64_t> seen;
  // A missing list becomes an empty array, so the loop runs no rounds. Either way the choice
  // yields a temporary array, which the range-based for keeps alive until the loop ends.
  for (const Json& day : is_none(hours) ? json::Array{} : hours->items()) {
    const Json* dow = day.is_object() ? member(day, "dow") : nullptr;
    if (dow == nullptr || !dow->is_number()) r.bad_request("hours.dow must be 0..6");
    const int64_t d = int_of(day, "dow");
    if (d < 0 || d > 6) r.bad_request("hours.dow must be 0..6");
    // insert reports false when the day was already there. The whole part is what counts, so 2 and
    // 2.5 are the same day. Days may be left out or come in any order.
    if (!seen.insert(d).second) r.bad_request("hours: day " + std::to_string(d) + " listed twice");
    // Both times must be present and well formed, but they are not compared, so a closing time
    // earlier than the opening one is accepted.
    if (!booking_hhmm(member(day, "open")) || !booking_hhmm(member(day, "close")))
      r.bad_request("hours.open / hours.close must be HH:MM");
  }
  const Json* dates = member(body, "blackout_dates");
  if (!is_none(dates) && !dates->is_array()) r.bad_request("blackout_dates must be a list");
  for (const Json& d : is_none(dates) ? json::Array{} : dates->items()) {
    // text_form also gives a text for entries that are not strings, so the refusal can quote
    // whatever was sent.
    const std::string text = text_form(d);
    if (!palvo::text::matches_shape(text, "9999-99-99")) r.bad_request("blackout_dates: '" + text + "' is not YYYY-MM-DD");
  }
}

}  // namespace

// The booking rules of a branch, served only while no bookings demo is installed.
void register_booking_settings_mocks(MockServer& server, MockDb&) {
  // The capability is tested first, then the branch parameter, then access to that branch. A
  // branch without saved rules gets the defaults, and reading them stores nothing.
  on_if_absent(server, "GET", "/bookings/settings", [](MockRequest& r) {
    r.require_cap("bookings.read");
    const std::string branch = branch_query(r);
    r.require_branch(branch);
    return MockResponse::ok(booking_wire(*r.db, branch));
  });
  on_if_absent(server, "PUT", "/bookings/settings", [](MockRequest& r) {
    r.require_cap("bookings.edit");
    const Json& body = r.json();
    const Json* branch_id = member(body, "branch_id");
    // The branch has to be known to be a text before it is read and used for the access check and
    // for finding the row.
    if (branch_id == nullptr || !branch_id->is_string()) r.bad_request("Json deserialize error: missing field `branch_id`");
    const std::string branch = branch_id->text();
    r.require_branch(branch);
    validate_booking_rules(r, body);
    // A save replaces the rules as a whole: what the body leaves out takes its
    // default again, an explicit null switches a rule off, and a key the
    // record lacks is kept after the record's own.
    Row row = booking_defaults(branch);
    // Validation looked at the body, not at this merged row. A body without lead_time_minutes is
    // therefore checked as 0 but stored with the default 60, while an explicit null for
    // reminder_lead_minutes is stored as null.
    for (const auto& [k, v] : body.members()) set_member(row, k, v);
    MockTable& table = r.db->table("booking_settings");
    // The row is found by branch_id, since the defaults give it no id. An existing row is replaced
    // whole, so keys saved earlier but not sent now do not survive.
    if (Row* old = table.first_where([&](const Row& x) { return text_of(x, "branch_id") == branch; })) {
      *old = std::move(row);
    } else {
      table.rows().push_back(std::move(row));
    }
    // Both branches above change the rows directly, so the index must be rebuilt before the table
    // is used again.
    table.reindex();
    // row has been moved from by now, so the answer is read back from the table.
    return MockResponse::ok(booking_wire(*r.db, branch));
  });
}

}  // namespace palvo::app::mock
