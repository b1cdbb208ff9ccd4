// The floor demo: sections and tables made, changed and removed, many tables'
// positions saved at once with a check that nobody changed them meanwhile,
// the open tickets at the tables, and the table transfers waiting to be
// fulfilled or cancelled.

#include "palvo/api/floor_transfers_api.h"
#include "palvo/numbers.h"
#include "palvo/api/reservations_api.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/people/bookings_mocks.h"
#include "palvo/app/mock/sell_seed.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <map>

namespace palvo::app::mock {

namespace {

// Sort key only: no lowered text is stored or sent. The lambda takes unsigned char because
// std::tolower is undefined for negative values, which bytes above 0x7F become where char is
// signed.
std::string floor_lower_text(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Whitespace-only text gives an empty string, which the callers use to refuse blank names. The
// early return is needed because substr with npos as its start throws. For " T1 " b is 1 and the
// last kept index is 2, so 2 - 1 + 1 = 2 characters remain.
std::string floor_trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Reading *b after the check relies on bad_request not returning. The same holds for each refusal
// in these handlers: the code after it assumes that the check passed.
std::string branch_in_query(const MockRequest& r) {
  const auto b = r.q("branch_id");
  if (!b || b->empty()) r.bad_request("Query deserialize error: missing field `branch_id`");
  r.require_branch(*b);
  return *b;
}

// Reads the branch from the raw JSON, so access to it is settled before the handler parses the
// same body again into its typed request. A body that is not an object is refused like one without
// the field.
std::string branch_in_body(const MockRequest& r) {
  const Json body = r.json();
  const auto b = body.is_object() ? text_of(body, "branch_id") : std::nullopt;
  if (!b) r.bad_request("Json deserialize error: branch_id");
  r.require_branch(*b);
  return *b;
}

// The pointers lead into the stored rows, so use them before the table is changed again. Labels
// sort as text without regard to case, so "T10" comes before "T2"; equal labels keep their stored
// order and a missing label sorts as empty.
std::vector<const Row*> branch_tables(MockDb& db, const std::string& branch) {
  std::vector<const Row*> rows;
  for (const Row& t : db.table("floor_tables").view()) {
    if (text_of(t, "branch_id") == std::optional<std::string>(branch)) rows.push_back(&t);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
    return floor_lower_text(text_of(*a, "label").value_or("")) < floor_lower_text(text_of(*b, "label").value_or(""));
  });
  return rows;
}

void valid_shape(const MockRequest& r, const std::string& shape) {
  if (shape != "rect" && shape != "circle") r.bad_request("shape must be 'rect' or 'circle'");
}

// A ticket still running at its table.
bool live_ticket(const Row& t) {
  // A missing status equals neither word, so such a ticket counts as not live.
  const auto s = text_of(t, "status");
  return s == std::optional<std::string>("open") || s == std::optional<std::string>("ready");
}

// An unknown id is refused first; then access is checked against the branch stored on the row, not
// one named by the request. The reference points at the stored row, so copy out what is needed
// before removing it.
Row& table_or_404(const MockRequest& r, const std::string& what) {
  Row* row = r.db->table("floor_tables").find(r.param("id"));
  if (row == nullptr) r.not_found(what);
  r.require_branch(text_of(*row, "branch_id").value_or(""));
  return *row;
}

Row& section_or_404(const MockRequest& r) {
  Row* row = r.db->table("floor_sections").find(r.param("id"));
  if (row == nullptr) r.not_found("Section not found");
  r.require_branch(text_of(*row, "branch_id").value_or(""));
  return *row;
}

Row& transfer_or_404(const MockRequest& r) {
  Row* row = r.db->table("floor_transfers").find(r.param("id"));
  if (row == nullptr) r.not_found("Transfer request not found");
  r.require_branch(text_of(*row, "branch_id").value_or(""));
  return *row;
}

// The row with its next booking: the earliest confirmed or seated booking on
// the table that has not ended and starts within a day.
Json with_booking(MockDb& db, const Row& row, Instant now) {
  const std::string id = text_of(row, "id").value_or("");
  const Row* best = nullptr;
  std::optional<Instant> best_start;
  for (const Row& b : db.table("bookings").view()) {
    const auto st = text_of(b, "status");
    // A booking without a status fails both comparisons and is skipped as well.
    if (st != "confirmed" && st != "seated") continue;
    const Json* ids = member(b, "table_ids");
    if (ids == nullptr || !ids->is_array()) continue;
    // One booking can hold several tables, so it counts for this one when any entry of its list
    // matches the id.
    if (std::none_of(ids->items().begin(), ids->items().end(),
                     [&](const Json& v) { return v.is_string() && v.text() == id; }))
      continue;
    const auto starts = parse_iso(text_of(b, "starts_at").value_or(""));
    const auto ends = parse_iso(text_of(b, "ends_at").value_or(""));
    // Both bounds are strict. At 12:00, a booking from 11:00 to 13:00 still counts, one that ended
    // at exactly 12:00 does not, and neither does one starting at 12:00 tomorrow. A booking with
    // an unreadable time is skipped.
    if (!starts || !ends || !(*ends > now) || !(*starts < now + std::chrono::hours(24))) continue;
    // The strict comparison keeps the first stored booking when two start at the same moment.
    if (!best_start || *starts < *best_start) {
      best = &b;
      best_start = starts;
    }
  }
  // The row is copied without any stored next_booking, so the freshly worked out one added below
  // is the sole member of that name.
  Json out = Json::object();
  for (const auto& [k, v] : row.members()) {
    if (k != "next_booking") out.add(k, v);
  }
  // With no match the member is still present, as null, so readers find it on each table.
  if (best == nullptr) {
    out.add("next_booking", Json());
    return out;
  }
  Json hint = Json::object();
  hint.add("booking_id", text_of(*best, "id").value_or(""));
  for (const char* k : {"status", "guest_name", "party_size", "starts_at", "ends_at", "held_from"}) {
    if (const Json* v = member(*best, k)) hint.add(k, *v);
  }
  out.add("next_booking", std::move(hint));
  return out;
}

}  // namespace

// Merges two sources into one list: open tickets stored with this table's id, and past dine-in
// orders tied to the table through the seed's sittings. Both are filtered by when the party sat
// down, then sorted and totalled together. `now` is separate from `to` because a running ticket's
// minutes count up to the present even when the window ends earlier.
Json floor_table_history(MockDb& db, const std::string& table_id, Instant from, Instant now, Instant to) {
  const Row& table = db.table("floor_tables").get(table_id, std::string("table not found"));
  const std::string branch = text_of(table, "branch_id").value_or("");
  // The start is included and the end is not, so a sitting at the boundary of two adjoining
  // windows is counted in just one of them.
  const auto in_window = [&](Instant at) { return !(at < from) && at < to; };
  // Part minutes are dropped: 90 seconds gives 1, 59 seconds gives 0.
  const auto whole_minutes = [](Instant a, Instant b) {
    return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::minutes>(b - a).count());
  };
  // Keeps the parsed time beside the row, so sorting needs no second parse of the text.
  struct Sitting {
    Instant opened;
    Json row;
  };
  std::vector<Sitting> sittings;
  // The live side: tickets at the table now or lately.
  for (const Row& tk : db.table("open_tickets").view()) {
    if (text_of(tk, "table_id") != std::optional<std::string>(table_id)) continue;
    const auto opened = parse_iso(text_of(tk, "opened_at").value_or(""));
    if (!opened || !in_window(*opened)) continue;
    const std::string status = text_of(tk, "status").value_or("");
    // A "ready" ticket is reported as "open" below. Other statuses pass through unchanged with 0
    // minutes, as no closing time is read for them here.
    const bool live = status == "open" || status == "ready";
    Json s = Json::object();
    s.add("open_ticket_id", text_of(tk, "id").value_or(""));
    s.add("opened_at", iso(*opened));
    s.add("seated_at", iso(*opened));
    s.add("status", live ? std::string("open") : status);
    s.add("minutes", live ? whole_minutes(*opened, now) : int64_t{0});
    for (const char* k : {"ticket_ref", "customer_id", "customer_name", "guest_count"}) {
      if (const Json* v = member(tk, k); !is_none(v)) s.add(k, *v);
    }
    sittings.push_back({*opened, std::move(s)});
  }
  // The history side: dine-in orders of the branch whose party sat at this table.
  const auto& seated = db.seed().sittings();
  const auto& floor = seed_floor_tables();
  for (const Row& o : db.table("orders").view()) {
    if (text_of(o, "branch_id") != std::optional<std::string>(branch)) continue;
    if (text_of(o, "order_type") != std::optional<std::string>("dine_in")) continue;
    const std::string order_id = text_of(o, "id").value_or("");
    const auto it = seated.find(order_id);
    // The position is checked at both ends before it is used as an index; an order with no sitting
    // or no valid table is passed over.
    if (it == seated.end() || it->second.table < 0 || it->second.table >= static_cast<int>(floor.size())) continue;
    const SeedFloorTable& t = floor[static_cast<size_t>(it->second.table)];
    // The seed's table id is worked out from branch and label and compared with the asked id, so
    // past orders can show up just for tables in the seed list. Another table gets its sittings
    // from the tickets above.
    if (MockSeed::floor_table_id(t.branch, t.label) != table_id || !in_window(it->second.seated_at)) continue;
    const bool voided = text_of(o, "status") == std::optional<std::string>("voided");
    // The order's creation time stands for the moment the party's bill was closed. A voided order
    // uses its voiding time instead, or keeps the creation time when that one cannot be read.
    std::optional<Instant> closed = parse_iso(text_of(o, "created_at").value_or(""));
    if (voided) {
      if (const auto at = parse_iso(text_of(o, "voided_at").value_or(""))) closed = at;
    }
    const Instant at = it->second.seated_at;
    Json s = Json::object();
    s.add("open_ticket_id", mock_uuid("sitting-ticket:" + order_id));
    s.add("ticket_ref", "T-" + text_of(o, "order_ref").value_or(""));
    s.add("order_id", order_id);
    if (const Json* n = member(o, "order_number"); n != nullptr && n->is_number()) s.add("order_number", int_of(o, "order_number"));
    for (const char* k : {"customer_id", "customer_name"}) {
      if (const Json* v = member(o, k); !is_none(v)) s.add(k, *v);
    }
    s.add("guest_count", static_cast<int64_t>(it->second.guests));
    s.add("opened_at", iso(at));
    s.add("seated_at", iso(at));
    // Without a readable closing time, closed_at is left out and the stay counts as 0 minutes, but
    // the sitting is still listed.
    if (closed) s.add("closed_at", iso(*closed));
    s.add("minutes", closed ? whole_minutes(at, *closed) : int64_t{0});
    s.add("status", voided ? "voided" : "settled");
    // This member also marks the row as settled for the totals below. Adding it to live or voided
    // rows would bring them into the count, the covers and the averages.
    if (!voided) s.add("total_amount", int_of(o, "total_amount"));
    sittings.push_back({at, std::move(s)});
  }
  // Newest first. Being stable, the sort keeps tickets ahead of past orders that began at the same
  // instant, because they were pushed first.
  std::stable_sort(sittings.begin(), sittings.end(), [](const Sitting& a, const Sitting& b) { return a.opened > b.opened; });
  int64_t count = 0, total = 0, covers = 0, stay = 0;
  Json list = Json::array();
  for (auto& s : sittings) {
    // Live and voided sittings carry no total_amount, so they appear in the list but do not affect
    // the figures.
    if (member(s.row, "total_amount") != nullptr) {
      ++count;
      total += int_of(s.row, "total_amount");
      if (!is_none(member(s.row, "guest_count"))) covers += int_of(s.row, "guest_count");
      stay += int_of(s.row, "minutes");
    }
    // The row is moved out here, so its figures must be read before this point.
    list.push(std::move(s.row));
  }
  // A window under an hour counts as one hour.
  const double days =
      std::max(static_cast<double>(std::chrono::duration_cast<std::chrono::minutes>(to - from).count()) / 1440.0, 1.0 / 24);
  Json out = Json::object();
  out.add("table_id", table_id);
  out.add("label", text_of(table, "label").value_or(""));
  out.add("from", iso(from));
  out.add("to", iso(to));
  out.add("sittings", std::move(list));
  out.add("settled_count", count);
  out.add("covers", covers);
  out.add("total_minor", total);
  // Whole-number division drops the remainder: 1000 over 3 sittings gives 333. The zero test
  // avoids dividing by zero when nothing was settled.
  out.add("average_bill_minor", count == 0 ? int64_t{0} : total / count);
  out.add("average_minutes", count == 0 ? int64_t{0} : stay / count);
  // Hundredths of a turn per day: 3 settled sittings over a two-day window are 1.5 turns, sent as
  // 150. The lower limit on days keeps this division away from zero.
  out.add("turns_per_day_x100", palvo::numbers::whole_number<int64_t>(static_cast<double>(count) / days * 100));
  return out;
}

// Seeds the data first, then registers the routes. The handlers capture nothing and reach the data
// through the request's own db pointer. They share one order: capability, then branch, then body
// checks, then writes.
void register_floor_mocks(MockServer& server, MockDb& db) {
  load_sell_seed(db);

  // The tables as stored, each with its next booking; this replaces any
  // read-only stand-in another demo module put on the route first.
  server.on("GET", "/floor/tables", [](MockRequest& r) {
    r.require_cap(cap::floor_layout_read);
    const std::string branch = branch_in_query(r);
    Json list = Json::array();
    for (const Row* t : branch_tables(*r.db, branch)) list.push(with_booking(*r.db, *t, r.now()));
    return MockResponse::ok(list);
  });

  // A branch's sections in their order, ties by name.
  server.on("GET", "/floor/sections", [](MockRequest& r) {
    r.require_cap(cap::floor_layout_read);
    const std::string branch = branch_in_query(r);
    std::vector<const Row*> rows;
    for (const Row& s : r.db->table("floor_sections").view()) {
      if (text_of(s, "branch_id") == std::optional<std::string>(branch)) rows.push_back(&s);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
      // Rows with equal ordering fall through to the name, which matters because a new section
      // without an ordering gets 0.
      const int64_t oa = int_of(*a, "ordering"), ob = int_of(*b, "ordering");
      if (oa != ob) return oa < ob;
      return floor_lower_text(text_of(*a, "name").value_or("")) < floor_lower_text(text_of(*b, "name").value_or(""));
    });
    Json list = Json::array();
    for (const Row* s : rows) list.push(*s);
    return MockResponse::ok(list);
  });

  // Who sat at a table and what it earned: every table of the floor, also
  // one added in the dashboard; this replaces the reports' stand-in.
  server.on("GET", "/floor/tables/{id}/history", [](MockRequest& r) {
    r.require_cap(cap::tickets_read);
    // Read once, so the default end of the window and the minutes of running tickets use the same
    // moment.
    const Instant now = r.now();
    const Instant to = r.q_date_time("to").value_or(now);
    // 2592000 seconds are 30 days, counted back from `to` and not from now: with only `to` set to
    // 31 March, the window starts on 1 March.
    const Instant from = r.q_date_time("from").value_or(to - std::chrono::seconds(2592000));
    // Equal times are refused too, so the history always gets a window of positive length.
    if (!(from < to)) r.bad_request("`from` must be before `to`");
    const std::string id = r.param("id");
    const Row* table = r.db->table("floor_tables").find(id);
    if (table == nullptr) r.not_found("table not found");
    r.require_branch(text_of(*table, "branch_id").value_or(""));
    return MockResponse::ok(floor_table_history(*r.db, id, from, now, to));
  });

  server.on("POST", "/floor/sections", [](MockRequest& r) {
    r.require_cap(cap::floor_layout_create);
    const std::string branch = branch_in_body(r);
    const auto body = r.body_as([](const Json& j) { return api::CreateSectionRequest::from_json(j); });
    // Trimmed before the test, so a name of spaces is refused and the stored name has no outer
    // blanks.
    const std::string name = floor_trim(body.name);
    if (name.empty()) r.bad_request("Section name is required");
    Json row = Json::object();
    row.add("id", r.db->new_id("floor_sections"));
    row.add("org_id", SeedIds::cafe_org());
    row.add("branch_id", branch);
    row.add("name", name);
    row.add("ordering", body.ordering.value_or(0));
    row.add("canvas_w", body.canvas_w.value_or(1000));
    row.add("canvas_h", body.canvas_h.value_or(700));
    row.add("created_at", iso(r.now()));
    row.add("updated_at", iso(r.now()));
    return MockResponse::created(r.db->table("floor_sections").insert(row, false));
  });

  server.on("PATCH", "/floor/sections/{id}", [](MockRequest& r) {
    r.require_cap(cap::floor_layout_edit);
    Row& s = section_or_404(r);
    const auto body = r.body_as([](const Json& j) { return api::UpdateSectionRequest::from_json(j); });
    // An absent name is fine and leaves the stored one alone; a name that was sent must not be
    // blank.
    if (body.name && floor_trim(*body.name).empty()) r.bad_request("Section name cannot be empty");
    // Holds just the fields that were sent, so the others keep their stored values; updated_at
    // changes even when nothing else does.
    Json patch = Json::object();
    if (body.name) patch.add("name", floor_trim(*body.name));
    if (body.ordering) patch.add("ordering", *body.ordering);
    if (body.canvas_w) patch.add("canvas_w", *body.canvas_w);
    if (body.canvas_h) patch.add("canvas_h", *body.canvas_h);
    patch.add("updated_at", iso(r.now()));
    return MockResponse::ok(r.db->table("floor_sections").update(text_of(s, "id").value_or(""), patch));
  });

  server.on("DELETE", "/floor/sections/{id}", [](MockRequest& r) {
    r.require_cap(cap::floor_layout_delete);
    Row& s = section_or_404(r);
    // Copied out because s refers to the stored row, which is removed below while the id is still
    // needed.
    const std::string id = text_of(s, "id").value_or("");
    // Tables never go with their section: they stay, without one.
    for (Row& t : r.db->table("floor_tables").rows()) {
      if (text_of(t, "section_id") == std::optional<std::string>(id)) set_member(t, "section_id", Json());
    }
    // The loop wrote to the rows directly instead of through update, so the table's index is
    // rebuilt afterwards.
    r.db->table("floor_tables").reindex();
    r.db->table("floor_sections").remove(id);
    return MockResponse::empty();
  });

  server.on("POST", "/floor/tables", [](MockRequest& r) {
    r.require_cap(cap::floor_layout_create);
    const std::string branch = branch_in_body(r);
    const auto body = r.body_as([](const Json& j) { return api::CreateFloorTableRequest::from_json(j); });
    const std::string label = floor_trim(body.label);
    if (label.empty()) r.bad_request("Table label is required");
    const std::string shape = body.shape.value_or("rect");
    // The default passes through the same check as a shape that was sent.
    valid_shape(r, shape);
    Json row = Json::object();
    row.add("id", r.db->new_id("floor_tables"));
    row.add("org_id", SeedIds::cafe_org());
    row.add("branch_id", branch);
    // A table may stand outside any section; that is stored as an explicit null, the same value
    // left behind when its section is deleted.
    row.add("section_id", body.section_id ? Json(*body.section_id) : Json());
    row.add("label", label);
    row.add("seats", body.seats.value_or(2));
    row.add("shape", shape);
    row.add("pos_x", body.pos_x ? Json(*body.pos_x) : Json(0));
    row.add("pos_y", body.pos_y ? Json(*body.pos_y) : Json(0));
    row.add("width", body.width ? Json(*body.width) : Json(80));
    row.add("height", body.height ? Json(*body.height) : Json(80));
    row.add("rotation", body.rotation ? Json(*body.rotation) : Json(0));
    row.add("is_active", true);
    row.add("status", "free");
    row.add("created_at", iso(r.now()));
    row.add("updated_at", iso(r.now()));
    return MockResponse::created(r.db->table("floor_tables").insert(row, false));
  });

  server.on("PATCH", "/floor/tables/{id}", [](MockRequest& r) {
    r.require_cap(cap::floor_layout_edit);
    Row& t = table_or_404(r, "Table not found");
    const auto body = r.body_as([](const Json& j) { return api::UpdateFloorTableRequest::from_json(j); });
    // Shape and label are both checked before the patch is built, so a refused request leaves the
    // table as it was.
    if (body.shape) valid_shape(r, *body.shape);
    if (body.label && floor_trim(*body.label).empty()) r.bad_request("Table label cannot be empty");
    Json patch = Json::object();
    if (body.label) patch.add("label", floor_trim(*body.label));
    // Leaving section_id out keeps the table where it is, unlike the layout save, which then
    // clears the section.
    if (body.section_id) patch.add("section_id", *body.section_id);
    if (body.seats) patch.add("seats", *body.seats);
    if (body.shape) patch.add("shape", *body.shape);
    if (body.pos_x) patch.add("pos_x", *body.pos_x);
    if (body.pos_y) patch.add("pos_y", *body.pos_y);
    if (body.width) patch.add("width", *body.width);
    if (body.height) patch.add("height", *body.height);
    if (body.rotation) patch.add("rotation", *body.rotation);
    if (body.is_active) patch.add("is_active", *body.is_active);
    patch.add("updated_at", iso(r.now()));
    return MockResponse::ok(r.db->table("floor_tables").update(text_of(t, "id").value_or(""), patch));
  });

  server.on("DELETE", "/floor/tables/{id}", [](MockRequest& r) {
    r.require_cap(cap::floor_layout_delete);
    Row& t = table_or_404(r, "Table not found");
    const std::string id = text_of(t, "id").value_or("");
    // Runs before the removal, so no live ticket is left pointing at a table that is gone. Tickets
    // with other statuses do not block it.
    for (const Row& tk : r.db->table("open_tickets").view()) {
      const auto st = text_of(tk, "status");
      if (text_of(tk, "table_id") == std::optional<std::string>(id) && (st == "open" || st == "ready"))
        r.conflict("Cannot delete a table with a live open ticket \xE2\x80\x94 settle or move it first.");
    }
    r.db->table("floor_tables").remove(id);
    return MockResponse::empty();
  });

  // All or nothing: when any named table changed since its editor read it, nothing is written.
  server.on("PUT", "/floor/layout", [](MockRequest& r) {
    r.require_cap(cap::floor_layout_edit);
    const std::string branch = branch_in_body(r);
    const auto body = r.body_as([](const Json& j) { return api::SaveLayoutRequest::from_json(j); });
    MockTable& tables = r.db->table("floor_tables");
    // The first pass only reads and gathers the labels of changed tables; writing starts in a
    // second pass. With one loop, a conflict on the third table would come after two had been
    // saved.
    std::vector<std::string> stale;
    for (const auto& p : body.tables) {
      const Row* t = tables.find(p.id);
      // Left out of the check: ids that are unknown or of another branch, and tables sent without
      // the time their editor last saw. The last kind is still written below, whatever changed
      // meanwhile.
      if (t == nullptr || text_of(*t, "branch_id") != std::optional<std::string>(branch) || !p.expected_updated_at)
        continue;
      const auto stored = parse_iso(text_of(*t, "updated_at").value_or(""));
      // Compared as parsed instants, not as text. A stored time that cannot be read counts as
      // changed, so the save is refused rather than guessed at.
      if (!stored || *stored != *p.expected_updated_at) stale.push_back(text_of(*t, "label").value_or(""));
    }
    if (!stale.empty()) {
      // Sorted so the message does not depend on the order in which the tables were sent.
      std::sort(stale.begin(), stale.end(),
                [](const auto& a, const auto& b) { return floor_lower_text(a) < floor_lower_text(b); });
      std::string names;
      for (const auto& s : stale) names += (names.empty() ? "" : ", ") + s;
      r.conflict("The layout changed while you were editing: " + names +
                 ". Nothing was saved. Reload the floor to pick up the current positions, then reapply your changes.");
    }
    for (const auto& p : body.tables) {
      const Row* t = tables.find(p.id);
      // Such ids are passed over silently; the rest of the layout is still saved.
      if (t == nullptr || text_of(*t, "branch_id") != std::optional<std::string>(branch)) continue;
      Json patch = Json::object();
      // The save sets the whole placement, so a table sent without a section is taken out of the
      // one it had.
      patch.add("section_id", p.section_id ? Json(*p.section_id) : Json());
      patch.add("pos_x", p.pos_x);
      patch.add("pos_y", p.pos_y);
      patch.add("width", p.width);
      patch.add("height", p.height);
      patch.add("rotation", p.rotation);
      // This new time is what the next save must send as expected; an editor still holding the
      // older one gets the conflict.
      patch.add("updated_at", iso(r.now()));
      tables.update(p.id, patch);
    }
    Json list = Json::array();
    // Read after the writes, so the answer carries the new times. It covers each table of the
    // branch, not just those sent, and drops next_booking, which belongs to the table listing.
    for (const Row* t : branch_tables(*r.db, branch)) {
      Json copy = Json::object();
      for (const auto& [k, v] : t->members()) {
        if (k != "next_booking") copy.add(k, v);
      }
      list.push(std::move(copy));
    }
    return MockResponse::ok(list);
  });

  // A branch's live tickets (or those of the asked status, or "all"), newest first.
  if (!server.handles("GET", "/open-tickets")) {
    // Registered only when the route has no handler yet, so a module that came earlier keeps its
    // own.
    server.on("GET", "/open-tickets", [](MockRequest& r) {
      r.require_cap(cap::tickets_read);
      const std::string branch = branch_in_query(r);
      const std::string filter = r.q("status").value_or("");
      std::vector<const Row*> rows;
      for (const Row& t : r.db->table("open_tickets").view()) {
        if (text_of(t, "branch_id") != std::optional<std::string>(branch)) continue;
        // With no status asked, both open and ready tickets are kept; asking for "open" leaves out
        // the ready ones, since a named status must match exactly.
        const bool keep = filter.empty() ? live_ticket(t) : filter == "all" || text_of(t, "status") == filter;
        if (keep) rows.push_back(&t);
      }
      // A ticket whose opening time cannot be read takes the clock's zero point and so lands at
      // the end.
      std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
        return parse_iso(text_of(*a, "opened_at").value_or("")).value_or(Instant{}) >
               parse_iso(text_of(*b, "opened_at").value_or("")).value_or(Instant{});
      });
      Json list = Json::array();
      for (const Row* t : rows) list.push(*t);
      return MockResponse::ok(list);
    });
  }

  // The waiting transfers, or with "since" every one changed after it (a
  // screen catching up); oldest first.
  server.on("GET", "/floor/transfers", [](MockRequest& r) {
    r.require_cap(cap::floor_transfers_read);
    const std::string branch = branch_in_query(r);
    const auto since = r.q_date_time("since");
    std::vector<const Row*> rows;
    for (const Row& t : r.db->table("floor_transfers").view()) {
      if (text_of(t, "branch_id") != std::optional<std::string>(branch)) continue;
      // With `since`, the status is not looked at, so a screen also learns of transfers that
      // stopped waiting. The comparison is strict: one changed at exactly `since` is not sent
      // again.
      if (since) {
        const auto updated = parse_iso(text_of(t, "updated_at").value_or(""));
        if (!updated || !(*updated > *since)) continue;
      } else if (text_of(t, "status") != std::optional<std::string>("waiting")) {
        continue;
      }
      rows.push_back(&t);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
      return parse_iso(text_of(*a, "created_at").value_or("")).value_or(Instant{}) <
             parse_iso(text_of(*b, "created_at").value_or("")).value_or(Instant{});
    });
    Json list = Json::array();
    for (const Row* t : rows) list.push(*t);
    Json out = Json::object();
    // The server's clock goes out with the list, so a caller can use it for the next `since`
    // without relying on its own.
    out.add("server_time", iso(r.now()));
    out.add("transfers", std::move(list));
    return MockResponse::ok(out);
  });

  // Cancelling twice is harmless; a fulfilled request stays fulfilled.
  server.on("POST", "/floor/transfers/{id}/cancel", [](MockRequest& r) {
    r.require_cap(cap::floor_transfers_edit);
    Row& t = transfer_or_404(r);
    const std::string status = text_of(t, "status").value_or("");
    // Returns before the patch, so the first resolved_at is kept.
    if (status == "cancelled") return MockResponse::ok(t);
    if (status == "fulfilled") r.conflict("Transfer is already fulfilled", std::string("TRANSFER_FULFILLED"));
    Json patch = Json::object();
    patch.add("status", "cancelled");
    patch.add("resolved_at", iso(r.now()));
    return MockResponse::ok(r.db->table("floor_transfers").update(text_of(t, "id").value_or(""), patch));
  });

  // Every check comes before any write, so a refused move changes nothing.
  server.on("POST", "/floor/transfers/{id}/fulfill", [](MockRequest& r) {
    r.require_cap(cap::floor_transfers_edit);
    Row& t = transfer_or_404(r);
    const auto body = r.body_as([](const Json& j) { return api::FulfillTransferRequest::from_json(j); });
    const std::string& target = body.table_id;
    const std::string status = text_of(t, "status").value_or("");
    // A repeated request gets the stored row back and moves nobody, whichever table it names this
    // time.
    if (status == "fulfilled") return MockResponse::ok(t);
    if (status == "cancelled") r.conflict("Transfer is already cancelled", std::string("TRANSFER_CANCELLED"));
    // A table the party named must match exactly. Without one, the section they asked for is
    // checked further down; with neither, a table anywhere in the branch will do.
    if (const auto asked = text_of(t, "target_table_id"); asked && *asked != target)
      r.bad_request("The party asked for a different table");
    MockTable& tables = r.db->table("floor_tables");
    const Row* table = tables.find(target);
    if (table == nullptr || text_of(*table, "branch_id") != text_of(t, "branch_id"))
      r.bad_request("Table is not in this branch");
    if (!text_of(t, "target_table_id")) {
      if (const auto section = text_of(t, "target_section_id"); section && text_of(*table, "section_id") != section)
        r.bad_request("Table is not in the section the party asked for");
    }
    MockTable& tickets = r.db->table("open_tickets");
    const std::string ticket_id = text_of(t, "occupant_id").value_or("");
    Row* ticket = tickets.find(ticket_id);
    if (ticket == nullptr || !live_ticket(*ticket))
      r.conflict("The party's order is no longer live", std::string("TICKET_NOT_LIVE"));
    // Moving the party also rewrites its ticket, so this needs the right to edit tickets on top of
    // the one for transfers.
    r.require_cap(cap::tickets_edit);
    // A table counts as taken either by its own status or by another live ticket on it. Both are
    // needed, as a ticket can sit on a table whose status does not say "seated". The loop skips
    // the party's own ticket.
    bool occupied = text_of(*table, "status") == std::optional<std::string>("seated");
    for (const Row& other : tickets.view()) {
      if (text_of(other, "id") != std::optional<std::string>(ticket_id) && live_ticket(other) &&
          text_of(other, "table_id") == std::optional<std::string>(target))
        occupied = true;
    }
    if (occupied) r.conflict("Table is already occupied", std::string("TABLE_OCCUPIED"));

    // The party moves: the table it leaves is free again, the new one is theirs.
    const auto old = text_of(*ticket, "table_id");
    // These values are copied before the updates below, because ticket points at a stored row. A
    // missing member becomes null.
    const Json opened = ticket->find("opened_at") ? *ticket->find("opened_at") : Json();
    const Json guests = ticket->find("guest_count") ? *ticket->find("guest_count") : Json();
    // Nothing is freed when the ticket had no table, when it stays at the same one, or when the
    // old table no longer exists.
    if (old && *old != target && tables.find(*old) != nullptr) {
      Json freed = Json::object();
      freed.add("status", "free");
      freed.add("seated_at", Json());
      freed.add("party_size", Json());
      tables.update(*old, freed);
    }
    Json moved = Json::object();
    moved.add("table_id", target);
    tickets.update(ticket_id, moved);
    Json taken = Json::object();
    taken.add("status", "seated");
    // The new table takes the ticket's opening time, not the time of the move: a party that opened
    // at 18:00 and moved at 19:00 still shows as seated since 18:00.
    taken.add("seated_at", opened);
    taken.add("party_size", guests);
    tables.update(target, taken);
    Json patch = Json::object();
    patch.add("status", "fulfilled");
    // Records the table actually given, beside the stored request, which may have named only a
    // section or nothing.
    patch.add("fulfilled_table_id", target);
    patch.add("resolved_at", iso(r.now()));
    return MockResponse::ok(r.db->table("floor_transfers").update(text_of(t, "id").value_or(""), patch));
  });
}

}  // namespace palvo::app::mock
