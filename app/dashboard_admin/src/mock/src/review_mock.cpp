// Actions a till performed offline that the service flagged when it replayed
// them, and marking them reviewed one by one or many at once.
#include "palvo/api/authz_api.h"
#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"

#include <algorithm>
#include <charconv>

namespace palvo::app::mock {

namespace {
using std::chrono::hours;
using std::chrono::minutes;

// Looks the person up by the seeded key, not the short one passed in. When nobody matches, the
// short key itself comes back as the name, so a flag still gets one.
std::string name_of(std::string_view key) {
  const std::string wanted = SeedIds::person_key(key);
  for (const auto& p : seed_people()) {
    if (wanted == p.key) return p.name;
  }
  return std::string(key);
}

// Builds one flag row. created_at is occurred plus the offline gap: flag 1 occurred 80 minutes
// before now with a gap of 20, so it reads as created 60 minutes before now. The two review fields
// are added together or left out together, and open() relies on that absence. No org_id is
// written, so org_flags() counts these rows to the cafe organisation.
Json flag(int id, const char* author, const char* branch, const char* capability, const char* op, const char* reason,
          Instant occurred, minutes offline, std::optional<Instant> reviewed = {}, std::string reviewer = {}) {
  Json f = Json::object();
  f.add("author_id", SeedIds::user(author));
  f.add("author_name", name_of(author));
  f.add("branch_id", MockSeed::branch_id_of(branch));
  f.add("capability", capability);
  f.add("created_at", iso(occurred + offline));
  f.add("id", id);
  f.add("occurred_at", iso(occurred));
  f.add("op", op);
  f.add("reason", reason);
  if (reviewed) {
    f.add("reviewed_at", iso(*reviewed));
    f.add("reviewed_by", reviewer);
  }
  return f;
}

// Flags 1 to 6 are placed relative to the default clock and are open; 7 and 8 have fixed times and
// a reviewer, so include_reviewed has rows to add.
std::vector<Row> seed_flags() {
  const Instant now = MockClock::default_now();
  return {
      flag(1, "maadi-teller-1", "maadi", "orders.void", "VoidOrder", "unauthorized_offline", now - minutes(80), minutes(20)),
      flag(2, "zamalek-teller-1", "zamalek", "orders.staff_drink.record:comp_mismatch", "CreateOrder", "stale_snapshot",
           now - hours(27), minutes(20)),
      flag(3, "zamalek-teller-2", "zamalek", "orders.void", "VoidOrder", "stale_snapshot", now - hours(29), minutes(120)),
      flag(4, "maadi-teller-2", "heliopolis", "pos:sign_in", "PinSignIn", "pin_wrong_branch", now - hours(49), minutes(0)),
      flag(5, "heliopolis-teller-1", "heliopolis", "orders.staff_drink.record:overspent", "CreateOrder", "stale_snapshot",
           now - hours(76), minutes(20)),
      flag(6, "new-cairo-teller-2", "new-cairo", "orders.discount.manual_percent", "CreateOrder", "unauthorized_offline",
           now - hours(98), minutes(70)),
      flag(7, "heliopolis-teller-2", "heliopolis", "refunds.create", "RefundOrder", "stale_snapshot",
           utc(2026, 9, 27, 15, 30), minutes(20), utc(2026, 9, 28, 8, 5), SeedIds::user("heliopolis-manager")),
      flag(8, "new-cairo-teller-1", "new-cairo", "till.operate", "CashMovement", "unauthorized_offline",
           utc(2026, 10, 2, 17, 10), minutes(20), utc(2026, 10, 3, 7, 30), persona_user_id(Persona::owner)),
  };
}

// The pointers lead into the table's own rows, so handlers edit through them and should not add or
// remove rows while holding them. fail() has to leave the handler, because *org is read straight
// after it.
std::vector<Row*> org_flags(const MockRequest& r) {
  const auto org = r.org_id();
  if (!org) r.fail(MockResponse::forbidden("No organization selected"));
  std::vector<Row*> out;
  for (Row& row : r.db->table("replay_flags").rows()) {
    if (text_of(row, "org_id").value_or(SeedIds::cafe_org()) == *org) out.push_back(&row);
  }
  return out;
}

bool open(const Row& row) { return is_none(member(row, "reviewed_at")); }
}  // namespace

void register_review_mocks(MockServer& server, MockDb& db) {
  load_admin_seed(db);
  // Seeds just when the table does not exist yet, so reviews already recorded in db are kept.
  if (!db.has_table("replay_flags")) {
    auto& table = db.table("replay_flags");
    for (const auto& f : moved_rows(seed_flags(), demo_shift(db))) table.put(f);
  }

  server.on("GET", "/authz/flags", [](MockRequest& r) {
    r.require_cap("approvals.review");
    const bool all = r.q_bool("include_reviewed").value_or(false);
    std::vector<Row*> rows = org_flags(r);
    std::vector<Json> list;
    for (Row* row : rows) {
      if (all || open(*row)) list.push_back(*row);
    }
    // Newest first, comparing the ISO stamps as text; a row without one counts as empty text and
    // goes last. Equal stamps keep table order.
    std::stable_sort(list.begin(), list.end(), [](const Json& a, const Json& b) {
      return text_of(a, "created_at").value_or("") > text_of(b, "created_at").value_or("");
    });
    // Cut after the sort, so the 500 kept are the newest.
    if (list.size() > 500) list.resize(500);
    return MockResponse::ok(Json(json::Array(list.begin(), list.end())));
  });

  server.on("POST", "/authz/flags/{id}/review", [](MockRequest& r) {
    r.require_cap("approvals.review");
    std::vector<Row*> rows = org_flags(r);
    // A path that is not a flag number, too long ones included, matches no flag.
    const std::string& text = r.param("id");
    int64_t id = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    // from_chars stops at the first character that does not fit, so "12x" would leave 12 in id;
    // the end check turns that back into -1. It also accepts a minus sign, which is why "-3" is
    // refused by its first character.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || text.front() == '-') id = -1;
    for (Row* row : rows) {
      // A reviewed flag does not match, so a second review of the same id ends in the not-found
      // answer and the first stamp stays.
      if (int_of(*row, "id") == id && open(*row)) {
        set_member(*row, "reviewed_at", r.db->now_iso());
        set_member(*row, "reviewed_by", persona_user_id(r.persona));
        r.db->table("replay_flags").reindex();
        Json out = Json::object();
        out.add("reviewed", true);
        return MockResponse::ok(out);
      }
    }
    r.not_found("No such open flag");
  });

  server.on("POST", "/authz/flags/bulk-review", [](MockRequest& r) {
    r.require_cap("approvals.review");
    const Json sent = r.json();
    const Json* ids = sent.find("flag_ids");
    if (!ids || !ids->is_array()) r.bad_request("Json deserialize error: missing field `flag_ids`");
    const auto body = r.body_as(api::BulkReviewRequest::from_json);
    std::vector<Row*> rows = org_flags(r);
    Json pending = Json::array();
    Json resolved = Json::array();
    bool changed = false;
    // Ids are answered in the order sent. For [1, 7, 99] on the seeded rows of the cafe
    // organisation, 1 is stamped, 7 keeps its earlier review, both land in resolved, and 99 goes
    // to pending. A repeated id is listed twice but stamped once, since the row is no longer open
    // the second time.
    for (int64_t id : body.flag_ids) {
      Row* row = nullptr;
      for (Row* candidate : rows) {
        if (int_of(*candidate, "id") == id) {
          row = candidate;
          break;
        }
      }
      if (!row) {
        Json p = Json::object();
        p.add("id", id);
        p.add("reason", "no such open flag in this org");
        pending.push(std::move(p));
        continue;
      }
      if (open(*row)) {
        set_member(*row, "reviewed_at", r.db->now_iso());
        set_member(*row, "reviewed_by", persona_user_id(r.persona));
        set_member(*row, "review_note", body.note ? Json(*body.note) : Json());
        changed = true;
      }
      resolved.push(id);
    }
    // The rows were edited in place, so the index is rebuilt, once after the loop and not at all
    // when nothing was stamped.
    if (changed) r.db->table("replay_flags").reindex();
    Json out = Json::object();
    out.add("pending", std::move(pending));
    out.add("resolved", std::move(resolved));
    return MockResponse::ok(out);
  });
}

}  // namespace palvo::app::mock
