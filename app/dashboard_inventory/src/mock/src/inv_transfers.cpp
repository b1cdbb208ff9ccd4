// The stock demo's transfers between branches and warehouses: a transfer is
// requested by the receiving side or drafted by the sending side, dispatched
// (stock leaves the source), received (stock arrives) or cancelled on the way
// (sent stock returns). Reads: a branch's transfers, the locations a transfer
// may name, and the receiving differences of received transfers.
#include "inv_views.h"
#include "palvo/numbers.h"
#include "palvo/app/inventory/inventory_mocks.h"
#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/seed_ids.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

namespace palvo::app::mock {

namespace {

using namespace inv;

// Whole thousandths, halves away from zero, held at the 64-bit ends.
int64_t milli(double x) {
  // NaN and infinities become 0 here, so a caller that has to refuse them must test std::isfinite
  // itself before calling, as lines_of and the receive handler do.
  if (!std::isfinite(x)) return 0;
  // Scaling comes before rounding, so the tie is decided on the thousandths: 0.0625 becomes 62.5,
  // then 63, which round3 hands back as 0.063.
  const double m = inv::half_away(x * 1000);
  // The limit lies just under 2^63 (about 9.223e18), so a value that passes both tests fits the
  // integer conversion below.
  if (m >= 9.2e18) return INT64_MAX;
  if (m <= -9.2e18) return INT64_MIN;
  return palvo::numbers::whole_number<int64_t>(m, palvo::numbers::Round::TowardZero);
}
double round3(double x) { return static_cast<double>(milli(x)) / 1000; }

// Returns a copy, with null standing in for a missing member, so rows built from it carry the key
// either way and hold no pointer into the source row.
Json field(const Json& row, std::string_view key) {
  const Json* v = member(row, key);
  return v ? *v : Json();
}

// Missing, non-string and blank values all come back as null, so callers need a single is_null
// test for "nothing was written".
Json trimmed(const Json* v) {
  if (v == nullptr || !v->is_string()) return Json();
  const std::string& s = v->text();
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return Json();
  // Both positions are inclusive, hence the + 1: for " ok " the first is 1 and the last is 2,
  // giving a length of 2.
  return Json(s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1));
}

// The outcome of a rule: side picks which end's branch the capability is checked against, and next
// is the status the handler gives to set_status.
struct Step {
  const char* side;
  const char* capability;
  const char* next;
};
// The only steps a transfer may take; everything else is not open.
std::optional<Step> step_of(std::string_view status, std::string_view action) {
  struct Rule {
    const char* status;
    const char* action;
    Step step;
  };
  // No rule starts from "received" or "cancelled", so both are final. Accepting a request only
  // makes it a draft; stock leaves with "dispatch". Cancelling costs more rights once goods are on
  // the way: "inventory.transfers.delete" instead of "inventory.transfers.create". Each status and
  // action pair appears once, so the order of the rows does not matter.
  static const Rule rules[] = {
      {"requested", "edit", {"destination", "inventory.transfers.create", "requested"}},
      {"requested", "accept", {"source", "inventory.transfers.create", "draft"}},
      {"requested", "decline", {"source", "inventory.transfers.create", "cancelled"}},
      {"requested", "cancel", {"destination", "inventory.transfers.create", "cancelled"}},
      {"draft", "edit", {"source", "inventory.transfers.create", "draft"}},
      {"draft", "dispatch", {"source", "inventory.transfers.create", "dispatched"}},
      {"draft", "cancel", {"source", "inventory.transfers.create", "cancelled"}},
      {"dispatched", "receive", {"destination", "inventory.transfers.edit", "received"}},
      {"dispatched", "cancel", {"source", "inventory.transfers.delete", "cancelled"}},
  };
  for (const auto& r : rules)
    if (status == r.status && action == r.action) return r.step;
  return std::nullopt;
}

// One member is set and the other empty: a status when the quantity can be accepted, an error when
// it can't.
struct Receive {
  std::optional<std::string> status;  // exact, short, over
  std::optional<std::string> error;   // negative, over_needs_note
};
// Compares in whole thousandths, so 10.0004 received against 10 sent is 10000 against 10000 and
// counts as exact. A note matters only when more arrived than was sent. The quantity must be
// finite: milli would turn NaN into 0 and it would pass as a short or exact receipt.
Receive check_receive(double sent, double got, const Json& note) {
  const int64_t s = milli(sent), g = milli(got);
  if (g < 0) return {std::nullopt, "negative"};
  if (g == s) return {"exact", std::nullopt};
  if (g < s) return {"short", std::nullopt};
  if (note.is_null()) return {std::nullopt, "over_needs_note"};
  return {"over", std::nullopt};
}

// Builds wording for the conflict message only: "receive" gives "received" and "edit" gives
// "edited". The result is not a status key; "cancel" gives "canceled", while the status is spelled
// "cancelled".
std::string past(const std::string& action) { return action + (action.ends_with('e') ? "d" : "ed"); }

// The shape shared by the "created", "requested", "dispatched", "received" and "cancelled" members
// of a transfer; null in one of those means that the step has no record.
Json stamp(const Json& at_, const Json& by, const Json& by_name) {
  Json s = Json::object();
  s.add("at", at_);
  s.add("by", by);
  s.add("by_name", by_name);
  return s;
}
// Takes the time from the database's clock and the person from the request's persona, the same
// sources move uses for its ledger rows.
Json stamp_now(const MockRequest& r) {
  return stamp(Json(r.db->now_iso()), Json(persona_user_id(r.persona)), Json(persona_name_of(r)));
}

// A missing branch row or a row without a kind counts as "branch", so only a row that says
// "warehouse" can pass the replenishment check.
std::string kind_of(const Row* branch) {
  if (branch == nullptr) return "branch";
  return text_of(*branch, "kind").value_or("branch");
}

// The branch's own cost wins over the catalogue's. A stock row without a numeric cost falls
// through to the catalogue, and the result is empty when neither has one, which callers store as
// null and not as 0.
std::optional<double> line_cost_of(MockDb& db, const std::string& branch, const Row& ingredient) {
  const std::string id = text_of(ingredient, "id").value_or("");
  if (const Row* s = stock_record(db, branch, id))
    if (auto c = num(member(*s, "cost_per_unit"))) return c;
  return num(member(ingredient, "cost_per_unit"));
}

// The id is derived from the transfer id and n, so n must differ between the lines of one
// transfer. The received quantity and the cost default to null: dispatch fills in the cost and
// receive the quantity.
Json line(const std::string& transfer_id, const std::string& n, const Row& ingredient, double quantity,
          const Json& received = Json(), const Json& cost = Json(), const Json& note = Json()) {
  Json l = Json::object();
  l.add("id", mock_uuid("transfer-line:" + transfer_id + ":" + n));
  l.add("org_ingredient_id", field(ingredient, "id"));
  l.add("ingredient_name", field(ingredient, "name"));
  l.add("unit", field(ingredient, "unit"));
  l.add("qty_sent", quantity);
  l.add("qty_received", received);
  l.add("unit_cost", cost);
  l.add("note", note);
  return l;
}

// Sorts whole line objects, so ids, quantities and notes travel with their names. Lines with equal
// names keep their order.
void sort_lines(Json& transfer) {
  Json* lines = transfer.find("lines");
  if (lines == nullptr || !lines->is_array()) return;
  std::stable_sort(lines->items().begin(), lines->items().end(), [](const Json& a, const Json& b) {
    return text_of(a, "ingredient_name").value_or("") < text_of(b, "ingredient_name").value_or("");
  });
}

// Adds to the transfer's note and never replaces it: "Weekend rush" followed by "Declined: no
// stock" becomes two lines of one note. Anything but a string is ignored, so the null from trimmed
// can be passed straight in.
void append_note(Json& transfer, const Json& text) {
  if (!text.is_string()) return;
  const auto old = text_of(transfer, "note");
  set_member(transfer, "note", old && !old->empty() ? Json(*old + "\n" + text.text()) : text);
}

// These three statuses double as the names of the members that hold their stamps, so renaming a
// status also renames its stamp. "requested" is stamped when the transfer is created, and "draft"
// has no stamp of its own.
void set_status(MockRequest& r, Json& transfer, const std::string& status) {
  set_member(transfer, "status", status);
  if (status == "dispatched" || status == "received" || status == "cancelled")
    set_member(transfer, status, stamp_now(r));
}

// Changes a branch's stock by a signed quantity and writes the ledger row.
void move(MockRequest& r, const std::string& branch, const Json& unit_cost, const Row& ingredient,
          const char* note, double quantity, const std::string& transfer_id, const char* type) {
  MockDb& db = *r.db;
  const std::string now = db.now_iso();
  const std::string ing = text_of(ingredient, "id").value_or("");
  Row* s = stock_record(db, branch, ing);
  // A transfer may bring an ingredient to a branch that has never stocked it. The row then starts
  // at zero with no cost and no par levels, and the rest of the function treats it like an
  // existing one.
  if (s == nullptr) {
    Json row = Json::object();
    row.add("id", db.new_id("branch_stock"));
    row.add("branch_id", branch);
    row.add("org_ingredient_id", ing);
    row.add("on_hand", 0.0);
    row.add("par_min", Json());
    row.add("par_max", Json());
    row.add("cost_per_unit", Json());
    row.add("last_counted_at", Json());
    row.add("last_movement_at", Json());
    s = &db.table("branch_stock").insert(row, false);
  }
  // The old balance is read before anything is written, because the cost average below needs the
  // quantity held before this movement.
  const double before = num(member(*s, "on_hand")).value_or(0);
  const double after = round3(before + quantity);
  // Only incoming stock with a known cost changes the branch's cost; stock going out leaves the
  // average as it was.
  if (quantity > 0 && unit_cost.is_number()) {
    const double c = *unit_cost.as_double();
    const auto old = num(member(*s, "cost_per_unit"));
    // A weighted average: 10 on hand at 4 plus 5 arriving at 7 gives (40 + 35) / 15 = 5. With
    // nothing on hand, a negative balance or no earlier cost there is nothing to weigh against, so
    // the incoming cost is taken as it is.
    set_member(*s, "cost_per_unit", before <= 0 || !old ? c : (before * *old + c * quantity) / after);
  }
  set_member(*s, "on_hand", after);
  set_member(*s, "last_movement_at", now);
  Json m = Json::object();
  m.add("branch_id", branch);
  m.add("branch_name", inv::branch_name(db, branch));
  m.add("branch_stock_id", field(*s, "id"));
  m.add("org_ingredient_id", ing);
  m.add("ingredient_name", field(ingredient, "name"));
  m.add("unit", field(ingredient, "unit"));
  m.add("movement_type", type);
  // The sign carries the direction: negative for stock sent, positive for stock received or
  // returned.
  m.add("quantity", quantity);
  m.add("balance_after", after);
  // A negative balance is recorded here and not refused. Whoever calls must check the stock first,
  // as the dispatch handler does.
  m.add("below_zero", after < 0);
  m.add("unit_cost", unit_cost);
  m.add("reason", Json());
  m.add("note", note);
  m.add("source_type", "transfer");
  m.add("source_id", transfer_id);
  m.add("created_at", now);
  m.add("created_by", persona_user_id(r.persona));
  m.add("created_by_name", persona_name_of(r));
  m.add("id", db.new_id("stock_movements"));
  db.table("stock_movements").insert(m, false);
}

// The lines of a body, checked against the organisation's catalogue; writes nothing.
Json lines_of(MockRequest& r, const std::string& org, const std::string& transfer_id, const Json* body) {
  // Stands in for a missing or non-array body, so that case gets the same "at least one item"
  // answer as an empty list. It is a named local because list is only a reference to it.
  const Json empty = Json::array();
  const Json& list = body && body->is_array() ? *body : empty;
  // The code after r.bad_request relies on control not coming back: further down, q and g are used
  // without another null test.
  if (list.items().empty()) r.bad_request("A transfer needs at least one item.");
  if (list.items().size() > 500) r.bad_request("A transfer can carry at most 500 items.");
  std::set<std::string> seen;
  // The first pass checks quantities and duplicates over the whole list before the second looks
  // anything up, so a body with both kinds of error is told about these first.
  for (const Json& e : list.items()) {
    const Json* q = e.is_object() ? member(e, "quantity") : nullptr;
    // The smallest quantity is one thousandth after rounding: 0.0004 rounds to 0 and is refused,
    // while 0.001 passes. The finite test must stand before milli, which would hide infinities as
    // 0.
    if (q == nullptr || !q->is_number() || !std::isfinite(*q->as_double()) || milli(*q->as_double()) < 1)
      r.bad_request("Every quantity must be greater than 0.");
    const Json* id = member(e, "org_ingredient_id");
    // An id that is not a string is keyed by its JSON text and a missing one as "null", so two
    // items without an id already clash here as duplicates. The second pass must build its key the
    // same way.
    const std::string key = id && id->is_string() ? id->text() : (id ? json::write(*id) : "null");
    if (!seen.insert(key).second) r.bad_request("Each item can appear only once on a transfer.");
  }
  Json out = Json::array();
  int n = 0;
  for (const Json& e : list.items()) {
    const Json* id = member(e, "org_ingredient_id");
    const std::string key = id && id->is_string() ? id->text() : (id ? json::write(*id) : "null");
    const Row* g = r.db->table("org_ingredients").find(key);
    // An ingredient of another organisation gets the same answer as one that does not exist.
    if (g == nullptr || text_of(*g, "org_id") != org) r.bad_request("An item is not in this organization's catalog.");
    out.push(line(transfer_id, std::to_string(++n), *g, round3(*member(e, "quantity")->as_double()), Json(), Json(),
                  trimmed(member(e, "note"))));
  }
  return out;
}

// Replaces the whole list; nothing is merged with the old lines. The ids from lines_of are
// overwritten with ones built from a fresh database id, so a replaced line does not hand its id on
// to its successor. The caller passes lines that are already checked.
void set_lines(MockDb& db, Json& transfer, const Json& lines) {
  const std::string id = text_of(transfer, "id").value_or("");
  Json out = Json::array();
  int i = 0;
  for (const Json& l : lines.items()) {
    Json copy = l;
    set_member(copy, "id", mock_uuid("transfer-line:" + id + ":" + db.new_id("tl") + ":" + std::to_string(i++)));
    out.push(std::move(copy));
  }
  set_member(transfer, "lines", std::move(out));
  sort_lines(transfer);
}

// transfer points at the row in the table, so what a handler writes through it changes the stored
// transfer at once. next is the status that ends the step.
struct Authorized {
  Row* transfer;
  std::string next;
};
// The shared entry of the handlers that change an existing transfer. The order fixes which error
// is seen: general capability, unknown id, organisation, step not open, and last the capability at
// the branch concerned, which can't be known until the status has picked the rule.
Authorized authorize(MockRequest& r, const std::string& action) {
  r.require_cap(action == "receive" ? "inventory.transfers.edit" : "inventory.transfers.create");
  Row* t = r.db->table("stock_transfers").find(r.param("id"));
  if (t == nullptr) r.not_found("Transfer not found");
  r.require_same_org(text_of(*t, "org_id"));
  const std::string status = text_of(*t, "status").value_or("");
  const auto step = step_of(status, action);
  // The text joins status and action, for example "A received transfer can't be edited."
  if (!step) r.conflict("A " + status + " transfer can't be " + past(action) + ".", "TRANSFER_STEP_NOT_OPEN");
  // The branch checked is the one that acts: the source for accepting, dispatching or cancelling a
  // draft, the destination for receiving or for withdrawing its own request.
  r.require_cap(step->capability, text_of(*t, std::string_view(step->side) == "source" ? "source_branch_id"
                                                                                        : "destination_branch_id"));
  return {t, step->next};
}

// The catalogue row of a line's ingredient; a line whose ingredient is gone
// keeps the name and unit it was made with.
Row catalogue_row(MockDb& db, const Json& l) {
  if (const Row* g = db.table("org_ingredients").find(text_of(l, "org_ingredient_id").value_or(""))) return *g;
  Json kept = Json::object();
  kept.add("id", field(l, "org_ingredient_id"));
  kept.add("name", field(l, "ingredient_name"));
  kept.add("unit", field(l, "unit"));
  return kept;
}

std::string three_places(double v) {
  const std::string buf = palvo::numbers::fixed_text(v, 3);
  return buf;
}

// Completes the seed's one-ingredient history rows into received transfers and
// adds an open request, a draft and a cancelled transfer; once per database.
void seed(MockDb& db) {
  auto& table = db.table("stock_transfers");
  // A single row with "lines" shows that seeding has been done, since the rows as first loaded are
  // recognised by lacking that member.
  for (const Row& t : table.view())
    if (member(t, "lines")) return;
  std::vector<Row*> history = table.where([](const Row&) { return true; });
  // Oldest first, so the numbers handed out below follow the dates and the earliest transfer
  // becomes TR-1.
  std::stable_sort(history.begin(), history.end(), [](const Row* a, const Row* b) {
    return text_of(*a, "initiated_at").value_or("") < text_of(*b, "initiated_at").value_or("");
  });
  int64_t number = 0;
  for (Row* h : history) {
    const Row* g = db.table("org_ingredients").find(text_of(*h, "org_ingredient_id").value_or(""));
    // The number is raised only after this test, so a skipped row leaves no gap. Without "lines"
    // it also stays out of the branch listing.
    if (g == nullptr) continue;  // an ingredient gone from the catalogue: the row stays as it is
    const std::string id = text_of(*h, "id").value_or("");
    const std::string src = text_of(*h, "source_branch_id").value_or("");
    const std::string dst = text_of(*h, "destination_branch_id").value_or("");
    // A history row knows one time and one person, so the same stamp serves as created, dispatched
    // and received.
    const Json s = stamp(field(*h, "initiated_at"), field(*h, "initiated_by"), field(*h, "initiated_by_name"));
    const double q = num(member(*h, "quantity")).value_or(0);
    const auto cost = line_cost_of(db, src, *g);
    Json row = Json::object();
    row.add("id", id);
    row.add("org_id", field(*h, "org_id"));
    row.add("number", ++number);
    row.add("reference", "TR-" + std::to_string(number));
    row.add("status", "received");
    row.add("source_branch_id", src);
    row.add("source_branch_name", field(*h, "source_branch_name"));
    row.add("source_kind", kind_of(db.table("branches").find(src)));
    row.add("destination_branch_id", dst);
    row.add("destination_branch_name", field(*h, "destination_branch_name"));
    row.add("destination_kind", kind_of(db.table("branches").find(dst)));
    row.add("note", field(*h, "note"));
    row.add("created", s);
    row.add("requested", Json());
    row.add("dispatched", s);
    row.add("received", s);
    row.add("cancelled", Json());
    Json lines = Json::array();
    // Sent and received are equal, so history adds nothing to the receiving differences. Seeding
    // does not call move either, so stock balances and the ledger stay untouched.
    lines.push(line(id, "1", *g, q, Json(q), cost ? Json(*cost) : Json()));
    row.add("lines", std::move(lines));
    *h = std::move(row);
  }
  // One extra demo transfer in short form. by names the person for both the creation and the
  // cancellation, and cancelled is the time of the latter, or null.
  struct Made {
    const char* key;
    const char* status;
    const char* from;
    const char* to;
    const char* by;
    const char* at;
    std::vector<std::pair<const char*, double>> lines;
    const char* note;
    const char* cancelled;
  };
  // The cancelled example gets no dispatched stamp below: it was called off before leaving, so
  // there is no stock to give back.
  const Made made[] = {
      {"t6", "requested", "maadi", "zamalek", "karim", "2026-10-07T09:10:00Z", {{"oat", 1500}, {"house-blend", 1000}},
       "Weekend rush: please send before Friday", nullptr},
      {"t7", "draft", "maadi", "heliopolis", "omar", "2026-10-07T15:30:00Z", {{"croissant", 10}, {"vanilla-syrup", 300}},
       nullptr, nullptr},
      {"t8", "cancelled", "new-cairo", "zamalek", "nour", "2026-10-02T11:00:00Z", {{"caramel-syrup", 500}},
       "Zamalek got its own delivery instead", "2026-10-02T13:20:00Z"},
  };
  for (const auto& m : made) {
    std::vector<std::pair<const Row*, double>> found;
    for (const auto& [k, q] : m.lines)
      if (const Row* g = db.table("org_ingredients").find(InvIds::ingredient(k))) found.emplace_back(g, q);
    // A transfer is added whole or not at all. One missing ingredient drops it, and as no number
    // has been taken yet, the next one uses it.
    if (found.size() != m.lines.size()) continue;
    const std::string id = mock_uuid("transfer:" + std::string(m.key));
    const std::string src = InvIds::branch(m.from), dst = InvIds::branch(m.to);
    const Row* sb = db.table("branches").find(src);
    const Row* db_ = db.table("branches").find(dst);
    const Json made_by = stamp(Json(m.at), Json(SeedIds::user(m.by)), Json(InventorySeed::person_name(m.by)));
    Json row = Json::object();
    row.add("id", id);
    row.add("org_id", SeedIds::cafe_org());
    row.add("number", ++number);
    row.add("reference", "TR-" + std::to_string(number));
    row.add("status", m.status);
    row.add("source_branch_id", src);
    row.add("source_branch_name", sb ? field(*sb, "name") : Json());
    row.add("source_kind", kind_of(sb));
    row.add("destination_branch_id", dst);
    row.add("destination_branch_name", db_ ? field(*db_, "name") : Json());
    row.add("destination_kind", kind_of(db_));
    row.add("note", m.note ? Json(m.note) : Json());
    row.add("created", made_by);
    row.add("requested", std::string_view(m.status) == "requested" ? made_by : Json());
    row.add("dispatched", Json());
    row.add("received", Json());
    row.add("cancelled", m.cancelled ? stamp(Json(m.cancelled), Json(SeedIds::user(m.by)),
                                             Json(InventorySeed::person_name(m.by)))
                                     : Json());
    Json lines = Json::array();
    int n = 0;
    // Cost and received quantity stay null here, as none of these transfers has been dispatched.
    for (const auto& [g, q] : found) lines.push(line(id, std::to_string(++n), *g, q));
    row.add("lines", std::move(lines));
    sort_lines(row);
    // The dates in the table above are fixed, so the finished row is shifted before it goes into
    // the database; the stamps must be in place by then.
    move_to_present(row, demo_shift(db));
    table.insert(row, false);
  }
}

// Parses a time and writes it again so that times share one format, which the differences handler
// needs because it sorts them as text. A value that doesn't parse is passed through unchanged.
Json iso_ms(const Json& v) {
  const auto t = v.is_string() ? parse_iso(v.text()) : std::nullopt;
  return t ? Json(iso(*t)) : v;
}

// One matching end is enough: a transfer counts when its source or its destination is in the list.
bool in_org_of(MockDb& db, const Row& t, const std::vector<std::string>& branches) {
  const auto src = text_of(t, "source_branch_id").value_or("");
  const auto dst = text_of(t, "destination_branch_id").value_or("");
  for (const auto& b : branches)
    if (b == src || b == dst) return true;
  (void)db;
  return false;
}

}  // namespace

void register_transfers_mocks(MockServer& server, MockDb& db) {
  // Seeding comes before the handlers are registered, so the first request already finds completed
  // rows. The handlers capture nothing and reach the database through their request.
  seed(db);

  server.on("GET", "/inventory/branches/{branch_id}/transfers", [](MockRequest& r) {
    const std::string branch = r.param("branch_id");
    std::string org;
    std::vector<std::string> branches;
    // For all branches the capability is checked without a branch and the organisation comes from
    // the request; for one branch both depend on that branch.
    if (branch == kAllBranches) {
      r.require_cap("inventory.transfers.read");
      const auto o = r.org_id();
      if (!o) r.fail(MockResponse::forbidden("No organization in scope"));
      org = *o;
      branches = branch_ids(r, branch);
    } else {
      r.require_cap("inventory.transfers.read", branch);
      const Row* b = r.db->table("branches").find(branch);
      if (b == nullptr) r.not_found("Branch not found");
      r.require_same_org(text_of(*b, "org_id"));
      org = text_of(*b, "org_id").value_or("");
      branches = {branch};
    }
    const auto status = r.q("status");
    static const std::set<std::string> statuses = {"requested", "draft", "dispatched", "received", "cancelled"};
    // An empty status means no filter, while an unknown one is refused, so a misspelling doesn't
    // look like an empty list.
    if (status && !status->empty() && !statuses.contains(*status)) r.bad_request("Unknown transfer status.");
    const auto dir = r.q("direction");
    std::vector<Row*> list = r.db->table("stock_transfers").where([&](const Row& t) {
      if (!member(t, "lines") || text_of(t, "org_id") != org) return false;
      if (status && !status->empty() && text_of(t, "status") != *status) return false;
      const auto src = text_of(t, "source_branch_id").value_or("");
      const auto dst = text_of(t, "destination_branch_id").value_or("");
      const bool out = std::find(branches.begin(), branches.end(), src) != branches.end();
      const bool in = std::find(branches.begin(), branches.end(), dst) != branches.end();
      // Over several branches a transfer between two of them is both incoming and outgoing and
      // shows under either filter. A missing or unknown direction returns both kinds.
      if (dir == "incoming") return in;
      if (dir == "outgoing") return out;
      return in || out;
    });
    const auto created = [](const Row* t) {
      const Json* c = member(*t, "created");
      const auto at_ = c && c->is_object() ? text_of(*c, "at") : std::nullopt;
      // A missing or unreadable creation time falls back to the default instant, so the comparison
      // still has a value to order by.
      return at_ ? parse_iso(*at_).value_or(Instant{}) : Instant{};
    };
    // Newest first; for the same instant the higher number, which was handed out later, comes
    // first.
    std::stable_sort(list.begin(), list.end(), [&](const Row* a, const Row* b) {
      if (created(a) != created(b)) return created(a) > created(b);
      return num(member(*a, "number")).value_or(0) > num(member(*b, "number")).value_or(0);
    });
    Json out = Json::array();
    // The page is cut from the sorted list, so the order has to be settled before this point.
    for (Row* t : slice_of(list, r, 100, 500)) out.push(*t);
    return MockResponse::ok(out);
  });

  server.on("GET", "/inventory/orgs/{org_id}/transfer-locations", [](MockRequest& r) {
    r.require_same_org(r.param("org_id"));
    r.require_cap("inventory.transfers.create");
    std::vector<const Row*> rows;
    for (const Row& b : r.db->table("branches").view()) {
      if (text_of(b, "org_id") != r.param("org_id")) continue;
      // Only an explicit false hides a location; a row without the member, or with a value that
      // isn't a boolean, still counts as active.
      if (const Json* active = member(b, "is_active"); active && active->is_bool() && !active->as_bool()) continue;
      rows.push_back(&b);
    }
    // Branches before warehouses, each by name.
    std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
      const std::string ka = kind_of(a), kb = kind_of(b);
      // Plain text order does the grouping, because "branch" sorts before "warehouse".
      if (ka != kb) return ka < kb;
      return text_of(*a, "name").value_or("") < text_of(*b, "name").value_or("");
    });
    Json out = Json::array();
    for (const Row* b : rows) {
      Json l = Json::object();
      l.add("id", field(*b, "id"));
      l.add("name", field(*b, "name"));
      l.add("kind", kind_of(b));
      out.push(std::move(l));
    }
    return MockResponse::ok(out);
  });

  server.on("GET", "/inventory/orgs/{org_id}/transfer-differences", [](MockRequest& r) {
    r.require_same_org(r.param("org_id"));
    r.require_cap("inventory.transfers.read");
    const auto from = r.q_date_time("from");
    const auto to = r.q_date_time("to");
    const std::string org = r.param("org_id");
    std::vector<std::string> seen;
    for (const Row* b : branches_of(r, org)) seen.push_back(text_of(*b, "id").value_or(""));
    std::vector<const Row*> rows;
    for (const Row& t : r.db->table("stock_transfers").view()) {
      if (text_of(t, "org_id") != org || text_of(t, "status") != "received") continue;
      if (!in_org_of(*r.db, t, seen)) continue;
      const Json* rec = member(t, "received");
      const auto when = rec && rec->is_object() ? text_of(*rec, "at") : std::nullopt;
      const auto instant = when ? parse_iso(*when) : std::nullopt;
      // The window includes from and excludes to, so a receipt exactly on the border of two
      // adjoining periods is counted once, in the later one.
      if (!instant || (from && *instant < *from) || (to && *instant >= *to)) continue;
      rows.push_back(&t);
    }
    Json out = Json::array();
    for (const Row* t : rows) {
      for (const Json& l : member(*t, "lines")->items()) {
        const double sent = num(member(l, "qty_sent")).value_or(0);
        // A line without a received quantity is read as fully received, so it gives a difference
        // of 0 and is left out.
        const double got = num(member(l, "qty_received")).value_or(sent);
        // Subtracting whole thousandths avoids floating residue that would show up as tiny
        // differences. With 10 sent and 9.5 received this is 9500 - 10000 = -500, reported as
        // -0.5; at a unit cost of 6 the value is -3.
        const int64_t d = milli(got) - milli(sent);
        if (d == 0) continue;
        // This is the cost stored on the line at dispatch, not today's. Without one, the value
        // stays null, which differs from a difference worth 0.
        const auto cost = num(member(l, "unit_cost"));
        Json row = Json::object();
        row.add("transfer_id", field(*t, "id"));
        row.add("reference", field(*t, "reference"));
        row.add("received_at", iso_ms(field(*member(*t, "received"), "at")));
        row.add("source_branch_name", field(*t, "source_branch_name"));
        row.add("destination_branch_name", field(*t, "destination_branch_name"));
        row.add("org_ingredient_id", field(l, "org_ingredient_id"));
        row.add("ingredient_name", field(l, "ingredient_name"));
        row.add("unit", field(l, "unit"));
        row.add("qty_sent", sent);
        row.add("qty_received", got);
        row.add("difference", static_cast<double>(d) / 1000);
        row.add("unit_cost", cost ? Json(*cost) : Json());
        // Whole piastres, an exact half to the even neighbour.
        row.add("value_difference",
                cost ? whole_json(std::nearbyint(*cost * static_cast<double>(d) / 1000)) : Json());
        row.add("note", field(l, "note"));
        out.push(std::move(row));
      }
    }
    // Newest receipt first, then by ingredient. Comparing the times as text works because iso_ms
    // has written them in one format.
    std::stable_sort(out.items().begin(), out.items().end(), [](const Json& a, const Json& b) {
      const auto ra = text_of(a, "received_at").value_or(""), rb = text_of(b, "received_at").value_or("");
      if (ra != rb) return ra > rb;
      return text_of(a, "ingredient_name").value_or("") < text_of(b, "ingredient_name").value_or("");
    });
    // The cut comes after the sort, so the oldest rows are the ones dropped.
    if (out.items().size() > 2000) out.items().resize(2000);
    return MockResponse::ok(out);
  });

  server.on("GET", "/inventory/warehouses/{warehouse_id}/replenishment", [](MockRequest& r) {
    const auto branch = r.q("branch_id");
    if (!branch || branch->empty()) r.bad_request("Query deserialize error: missing field `branch_id`");
    const std::string wh = r.param("warehouse_id");
    r.require_cap("inventory.transfers.read", wh);
    const Row* w = r.db->table("branches").find(wh);
    const Row* b = r.db->table("branches").find(*branch);
    // Both pointers come from the same table, so w == b means that one id was given twice.
    if (!w || !b || w == b || text_of(*w, "org_id") != text_of(*b, "org_id"))
      r.not_found("Warehouse or branch not found");
    if (kind_of(w) != "warehouse") r.bad_request("Replenishment comes from a warehouse.");
    r.require_same_org(text_of(*w, "org_id"));
    std::vector<Json> low;
    const Json stock = inv::branch_stock(*r.db, *branch);
    for (const Json& item : stock.items()) {
      const double par = num(member(item, "par_min")).value_or(0);
      // An item without a positive minimum is never low. Stock exactly at the minimum already
      // counts as low.
      if (par > 0 && num(member(item, "on_hand")).value_or(0) <= par) low.push_back(item);
    }
    std::stable_sort(low.begin(), low.end(), [](const Json& x, const Json& y) {
      const auto ca = text_of(x, "category_name").value_or(""), cb = text_of(y, "category_name").value_or("");
      if (ca != cb) return ca < cb;
      return text_of(x, "ingredient_name").value_or("") < text_of(y, "ingredient_name").value_or("");
    });
    // Adds up the sent quantity of one ingredient over the transfers that pass the test; rows
    // without a list of lines are skipped.
    const auto sum = [&](const std::function<bool(const Row&)>& test, const std::string& ing) {
      double total = 0;
      for (const Row& t : r.db->table("stock_transfers").view()) {
        const Json* lines = member(t, "lines");
        if (!lines || !lines->is_array() || !test(t)) continue;
        for (const Json& l : lines->items())
          if (text_of(l, "org_ingredient_id") == ing) total += num(member(l, "qty_sent")).value_or(0);
      }
      return total;
    };
    const auto to_branch = [&](std::initializer_list<const char*> st) {
      // Copying st copies only a view of the names, not the array behind it, so the returned test
      // must be used within the expression that builds it, as the sum calls below do.
      return [&, st](const Row& t) {
        if (text_of(t, "destination_branch_id") != *branch) return false;
        const auto s_ = text_of(t, "status").value_or("");
        for (const char* x : st)
          if (s_ == x) return true;
        return false;
      };
    };
    Json out = Json::array();
    for (const Json& item : low) {
      const std::string ing = text_of(item, "org_ingredient_id").value_or("");
      // Dispatched goods have left their source but are not yet in the branch's balance, so they
      // are counted apart from requests and drafts, which are only planned.
      const double in_transit = sum(to_branch({"dispatched"}), ing);
      const double inbound = sum(to_branch({"requested", "draft"}), ing);
      // Drafts are promised but still in the warehouse's balance, so they must be taken off.
      // Dispatched transfers have already lowered that balance, and a request doesn't bind the
      // warehouse until it is accepted.
      const double reserved =
          sum([&](const Row& t) { return text_of(t, "source_branch_id") == wh && text_of(t, "status") == "draft"; }, ing);
      const Row* ws = stock_record(*r.db, wh, ing);
      const double wh_on_hand = ws ? num(member(*ws, "on_hand")).value_or(0) : 0;
      // What the branch lacks to its par (its maximum when it has one), less
      // what is already coming, held to what the warehouse can spare.
      const double on_hand = num(member(item, "on_hand")).value_or(0);
      const int64_t par_min = milli(num(member(item, "par_min")).value_or(0));
      const auto par_max = num(member(item, "par_max"));
      int64_t need = 0;
      if (par_min > 0 && milli(on_hand) <= par_min) {
        // A maximum set below the minimum does not lower the target; the larger of the two is
        // used.
        const int64_t target = par_max ? std::max(par_min, milli(*par_max)) : par_min;
        // With a minimum of 10, a maximum of 30, 4 on hand, 6 on the way and 5 planned, the need
        // is 30 - 4 - 6 - 5 = 15. If more is coming than is lacking, the need stops at 0.
        need = std::max<int64_t>(target - milli(on_hand) - milli(in_transit) - milli(inbound), 0);
      }
      // Drafts can promise more than the warehouse holds, so this stops at 0 too. With 12 on hand
      // and 2 reserved, 10 are available, and a need of 15 leads to a suggestion of 10.
      const int64_t available = std::max<int64_t>(milli(wh_on_hand) - milli(reserved), 0);
      Json row = Json::object();
      for (const char* k : {"org_ingredient_id", "ingredient_name", "unit", "category_name", "on_hand", "par_min",
                            "par_max"})
        row.add(k, field(item, k));
      row.add("in_transit", in_transit);
      row.add("open_inbound", inbound);
      row.add("warehouse_on_hand", wh_on_hand);
      row.add("need", static_cast<double>(need) / 1000);
      row.add("available", static_cast<double>(available) / 1000);
      row.add("suggested", static_cast<double>(std::min(need, available)) / 1000);
      out.push(std::move(row));
    }
    return MockResponse::ok(out);
  });

  server.on("POST", "/inventory/transfers", [](MockRequest& r) {
    const Json body = r.json();
    const Json* src_v = member(body, "source_branch_id");
    const Json* dst_v = member(body, "destination_branch_id");
    if (!src_v || !src_v->is_string() || !dst_v || !dst_v->is_string())
      r.bad_request("Json deserialize error: missing field `source_branch_id`");
    const std::string src = src_v->text(), dst = dst_v->text();
    if (src == dst) r.bad_request("Pick two different locations.");
    const Json* req = member(body, "request");
    // Only a JSON true makes it a request; a missing member or a text such as "true" makes a
    // draft.
    const bool request = req && req->is_bool() && req->as_bool();
    // The writing side needs the right: the destination when it asks for goods, the source when it
    // drafts a delivery.
    r.require_cap("inventory.transfers.create", request ? dst : src);
    const Row* sb = r.db->table("branches").find(src);
    const Row* db_ = r.db->table("branches").find(dst);
    if (!sb || !db_ || text_of(*sb, "org_id") != text_of(*db_, "org_id"))
      r.bad_request("Both locations must exist and belong to the same organization.");
    const std::string org = text_of(*sb, "org_id").value_or("");
    r.require_same_org(org);
    // The id is drawn before the lines are built, because the line ids are derived from it.
    const std::string id = r.db->new_id("stock_transfers");
    Json lines = lines_of(r, org, id, member(body, "lines"));
    // The next number is the organisation's highest plus one, not a count of its rows: with 1, 2
    // and 5 present the new transfer becomes TR-6.
    int64_t number = 0;
    for (const Row& t : r.db->table("stock_transfers").view())
      if (text_of(t, "org_id") == org) number = std::max<int64_t>(number, num(member(t, "number")).value_or(0));
    ++number;
    const Json now = stamp_now(r);
    Json row = Json::object();
    row.add("id", id);
    row.add("org_id", org);
    row.add("number", number);
    row.add("reference", "TR-" + std::to_string(number));
    row.add("status", request ? "requested" : "draft");
    row.add("source_branch_id", src);
    row.add("source_branch_name", field(*sb, "name"));
    row.add("source_kind", kind_of(sb));
    row.add("destination_branch_id", dst);
    row.add("destination_branch_name", field(*db_, "name"));
    row.add("destination_kind", kind_of(db_));
    row.add("note", trimmed(member(body, "note")));
    row.add("created", now);
    // Accepting a request leaves this stamp alone, so a draft that began as a request can still be
    // told from one drafted by the source.
    row.add("requested", request ? now : Json());
    row.add("dispatched", Json());
    row.add("received", Json());
    row.add("cancelled", Json());
    row.add("lines", std::move(lines));
    sort_lines(row);
    return MockResponse::created(r.db->table("stock_transfers").insert(row, false));
  });

  server.on("PATCH", "/inventory/transfers/{id}", [](MockRequest& r) {
    // Both edit rules lead back to the status they start from, so next is not needed and
    // set_status isn't called.
    auto [t, next] = authorize(r, "edit");
    const Json body = r.json();
    // lines_of checks the entire new list before set_lines runs, so a refused body leaves the old
    // lines in place. A missing or null "lines" means no change.
    if (const Json* l = member(body, "lines"); l && !l->is_null())
      set_lines(*r.db, *t, lines_of(r, text_of(*t, "org_id").value_or(""), text_of(*t, "id").value_or(""), l));
    // A blank text clears the note, because trimmed turns it into null; a JSON null or a missing
    // member leaves it as it was.
    if (const Json* n = member(body, "note"); n && !n->is_null()) set_member(*t, "note", trimmed(n));
    return MockResponse::ok(*t);
  });

  server.on("POST", "/inventory/transfers/{id}/accept", [](MockRequest& r) {
    auto [t, next] = authorize(r, "accept");
    const Json body = r.json();
    // The source may change the quantities while accepting, under the same checks as an edit. No
    // stock moves yet.
    if (const Json* l = member(body, "lines"); l && !l->is_null())
      set_lines(*r.db, *t, lines_of(r, text_of(*t, "org_id").value_or(""), text_of(*t, "id").value_or(""), l));
    set_status(r, *t, next);
    return MockResponse::ok(*t);
  });

  server.on("POST", "/inventory/transfers/{id}/decline", [](MockRequest& r) {
    // The reason is checked before authorize, so the general capability is tested here first; a
    // blank reason is reported even when the transfer is unknown or no longer open.
    r.require_cap("inventory.transfers.create");
    const Json reason = trimmed(member(r.json(), "note"));
    if (reason.is_null()) r.bad_request("Say why you're declining the request.");
    auto [t, next] = authorize(r, "decline");
    // A declined request ends as "cancelled", so this prefix is what tells it from one that was
    // withdrawn.
    append_note(*t, Json("Declined: " + reason.text()));
    set_status(r, *t, next);
    return MockResponse::ok(*t);
  });

  server.on("POST", "/inventory/transfers/{id}/dispatch", [](MockRequest& r) {
    auto [t, next] = authorize(r, "dispatch");
    const std::string src = text_of(*t, "source_branch_id").value_or("");
    // Shortages are collected over all lines before any stock moves, so a refusal names every
    // short item and leaves balances and ledger unchanged.
    std::string shorts;
    for (const Json& l : member(*t, "lines")->items()) {
      const Row* s = stock_record(*r.db, src, text_of(l, "org_ingredient_id").value_or(""));
      const double on_hand = s ? num(member(*s, "on_hand")).value_or(0) : 0;
      // Having exactly the sent quantity is enough, and an ingredient without a stock row counts
      // as 0 on hand.
      if (milli(on_hand) < milli(num(member(l, "qty_sent")).value_or(0))) {
        if (!shorts.empty()) shorts += ", ";
        shorts += text_of(l, "ingredient_name").value_or("") + " (" + three_places(on_hand) + " on hand)";
      }
    }
    if (!shorts.empty()) r.conflict("Not enough stock to send: " + shorts + ".", "TRANSFER_INSUFFICIENT_STOCK");
    const std::string id = text_of(*t, "id").value_or("");
    for (Json& l : t->find("lines")->items()) {
      const Row g = catalogue_row(*r.db, l);
      // The source's cost is fixed on the line now, so the receipt, a later return and the value
      // of a difference use it even if the source's cost has changed since.
      const auto cost = line_cost_of(*r.db, src, g);
      set_member(l, "unit_cost", cost ? Json(*cost) : Json());
      // The minus applies to the finished quantity. Being negative, it lowers the balance and
      // leaves the source's average cost alone.
      move(r, src, field(l, "unit_cost"), g, "Transfer out", -num(member(l, "qty_sent")).value_or(0), id,
           "transfer_out");
    }
    set_status(r, *t, next);
    return MockResponse::ok(*t);
  });

  server.on("POST", "/inventory/transfers/{id}/receive", [](MockRequest& r) {
    auto [t, next] = authorize(r, "receive");
    const Json body = r.json();
    const Json* list = member(body, "lines");
    // Counts the entries as sent, including those that are no objects, to compare with the number
    // of distinct ids kept in got.
    const size_t given = list && list->is_array() ? list->items().size() : 0;
    std::map<std::string, std::pair<double, Json>> got;
    if (given > 0) {
      for (const Json& e : list->items()) {
        if (!e.is_object()) continue;  // not a line: counted, never matched
        const Json* id = member(e, "line_id");
        const std::string key = id && id->is_string() ? id->text() : (id ? json::write(*id) : "null");
        const Json* q = member(e, "qty_received");
        // A missing or non-numeric quantity is kept as NaN, so the line still counts as named and
        // gets the more exact message further down.
        got[key] = {q && q->is_number() ? *q->as_double() : std::nan(""), trimmed(member(e, "note"))};
      }
    }
    const auto& lines = member(*t, "lines")->items();
    // Equal counts rule out repeated and surplus entries, and the loop below rules out wrong ids.
    // With two lines and the first named twice, given is 2 but got holds 1, so the body is
    // refused.
    bool every = got.size() == given && given == lines.size();
    for (const Json& l : lines) every = every && got.contains(text_of(l, "id").value_or(""));
    if (!every) r.bad_request("Say what arrived for every line on the transfer, once each.");
    // This loop only checks; writing starts in the next one, so an error in the last line can't
    // leave the earlier lines already in stock.
    for (const Json& l : lines) {
      const auto& [q, note] = got[text_of(l, "id").value_or("")];
      if (!std::isfinite(q)) r.bad_request("qty_received must be a number.");
      const auto check = check_receive(num(member(l, "qty_sent")).value_or(0), q, note);
      if (check.error == "negative") r.bad_request("A received quantity can't be negative.");
      if (check.error == "over_needs_note")
        r.conflict("More " + text_of(l, "ingredient_name").value_or("") + " arrived than was sent. Add a note saying why.",
                   "OVER_RECEIVE_NEEDS_NOTE");
    }
    const std::string dst = text_of(*t, "destination_branch_id").value_or("");
    const std::string id = text_of(*t, "id").value_or("");
    for (Json& l : t->find("lines")->items()) {
      const auto& [q, note] = got[text_of(l, "id").value_or("")];
      // Rounded the same way as in check_receive, so the stored quantity is the one that was
      // judged.
      const double received = static_cast<double>(milli(q)) / 1000;
      set_member(l, "qty_received", received);
      if (note.is_string()) {
        const Json* old = member(l, "note");
        // A note from the receipt is added below the one the line was sent with, so both sides'
        // remarks remain.
        set_member(l, "note", old && old->is_string() ? Json(old->text() + "\n" + note.text()) : note);
      }
      // A line of which nothing arrived keeps its 0 but gets no stock row and no ledger entry.
      // Otherwise the destination gains what arrived, at the cost fixed on dispatch. A shortfall
      // is not put back at the source; it appears in the transfer differences.
      if (milli(q) > 0) move(r, dst, field(l, "unit_cost"), catalogue_row(*r.db, l), "Transfer in", received, id, "transfer_in");
    }
    set_status(r, *t, next);
    return MockResponse::ok(*t);
  });

  server.on("POST", "/inventory/transfers/{id}/cancel", [](MockRequest& r) {
    auto [t, next] = authorize(r, "cancel");
    // Only a dispatched transfer has taken stock from its source; a request or a draft is closed
    // without any movement. The status must be read here, before set_status overwrites it.
    if (text_of(*t, "status") == "dispatched") {
      const std::string src = text_of(*t, "source_branch_id").value_or("");
      const std::string id = text_of(*t, "id").value_or("");
      // The full sent quantity goes back at the cost it left with. Being positive, it is averaged
      // into the source's cost like any other arrival.
      for (const Json& l : member(*t, "lines")->items())
        move(r, src, field(l, "unit_cost"), catalogue_row(*r.db, l), "Transfer cancelled",
             num(member(l, "qty_sent")).value_or(0), id, "transfer_in");
    }
    // The note is optional here, unlike for declining: without one, trimmed gives null and
    // append_note does nothing.
    append_note(*t, trimmed(member(r.json(), "note")));
    set_status(r, *t, next);
    return MockResponse::ok(*t);
  });
}

}  // namespace palvo::app::mock
