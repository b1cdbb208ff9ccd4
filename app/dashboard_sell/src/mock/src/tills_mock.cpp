// The till routes of the demo: reads (pre-fill, open tills, open bills, the
// till list, spot views), the life-cycle writes (open, cash movement, close
// preview and close, force close, delete), the till report and the shift
// summary and stock deductions of the reports area.

#include "tills_cash.h"

#include "palvo/api/tills_api.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/personas.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace palvo::app::mock {

using namespace sell;

namespace {

// The till list compares its branch path parameter with this id; a match stands for every branch
// of the caller's organisation that the persona sees, so it must not be used as the id of a real
// branch row.
constexpr const char* kTillsAllBranches = "00000000-0000-0000-0000-000000000000";

std::string persona_name_of(const MockRequest& r) {
  return text_of(persona_user(*r.db, r.persona), "name").value_or("");
}

// Finds the till named in the path and hands back the stored row itself, so what a write route
// puts on it lands directly in the table. An unknown id ends in a 404 before the branch check
// runs. The code relies on not_found not returning, since the next line dereferences the pointer.
Row& till_of(const MockRequest& r) {
  Row* t = r.db->table("tills").find(r.param("till_id"));
  if (t == nullptr) r.not_found("Till not found");
  r.require_branch(text_of(*t, "branch_id").value_or(""));
  return *t;
}

// Lets the till's own teller through at once. Anyone else needs both the force-close capability
// and sight of the till's branch; with only one of the two the request ends with a 403 carrying
// the given message.
void require_own(const MockRequest& r, const Row& till, const char* message) {
  if (text_of(till, "teller_id") == persona_user_id(r.persona)) return;
  if (persona_can(r.persona, cap::till_force_close) &&
      persona_sees_branch(r.persona, text_of(till, "branch_id").value_or(""))) {
    return;
  }
  r.fail(MockResponse::forbidden(message));
}

// Builds the short till object used in the pre-fill lists and in the 409 extras. Keys of the first
// group are left out when null or absent, those of the second group only when absent, and
// opened_while_another_open is written in every case, as false when the row has no boolean for it.
Json brief(const Row& t) {
  Json b = Json::object();
  for (const char* k : {"branch_id", "device_code", "device_id", "device_label", "id", "opened_at"}) {
    if (const Json* v = t.find(k); v && !v->is_null()) b.add(k, *v);
  }
  const Json* other = t.find("opened_while_another_open");
  b.add("opened_while_another_open", other && other->is_bool() ? other->as_bool() : false);
  for (const char* k : {"status", "teller_id", "teller_name", "verification"}) {
    if (const Json* v = t.find(k)) b.add(k, *v);
  }
  return b;
}

// Sorts by the text of opened_at, which matches time order as long as the stamps share one ISO
// format and offset. A row without the stamp sorts last, and equal stamps keep their table order.
// Works on its own copy of the pointer list; the rows are not moved.
std::vector<Row*> newest_first(std::vector<Row*> rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
    return text_of(*a, "opened_at").value_or("") > text_of(*b, "opened_at").value_or("");
  });
  return rows;
}

bool closed_status(const Row& t) {
  const auto s = text_of(t, "status");
  return s == std::optional<std::string>("closed") || s == std::optional<std::string>("force_closed");
}

// Picks, among the branch's finished tills, the one opened last that holds a numeric declared
// amount, whoever the teller was. A force close writes no closing_cash_declared, so such a till is
// passed over and an older counted close still supplies the figure. Nullopt means no close was
// counted at this branch, which is different from a declared 0.
std::optional<int64_t> last_close_declared(MockDb& db, const std::string& branch) {
  const Row* best = nullptr;
  for (const Row& t : db.table("tills").rows()) {
    if (text_of(t, "branch_id") != branch || !closed_status(t)) continue;
    const Json* d = t.find("closing_cash_declared");
    if (d == nullptr || !d->is_number()) continue;
    if (best == nullptr || text_of(t, "opened_at").value_or("") > text_of(*best, "opened_at").value_or("")) best = &t;
  }
  if (best == nullptr) return std::nullopt;
  return int_of(*best, "closing_cash_declared");
}

// Counts the unpaid bills and seated tables of one branch as of now. The pre-fill, the notice
// route, the close preview and both closes use it, so a change to what counts as an open bill here
// reaches all of them.
api::OpenBillsNotice notice(MockDb& db, const std::string& branch, Instant now) {
  int64_t hours = 3;
  if (const Row* b = db.table("branches").find(branch);
      b && b->find("old_bill_hours") && b->find("old_bill_hours")->is_number()) {
    hours = int_of(*b, "old_bill_hours");
  }
  api::OpenBillsNotice n{.old_bill_hours = hours,
                         .old_bills_count = 0,
                         .open_bills_amount = 0,
                         .open_bills_count = 0,
                         .seated_tables_count = 0};
  // The comparison below is strict: with 3 hours at 12:00 the threshold is 09:00, so a bill opened
  // at 08:59 is old and one opened at exactly 09:00 is not.
  const Instant threshold = now - std::chrono::hours(hours);
  if (db.has_table("open_tickets")) {
    for (const Row& t : db.table("open_tickets").rows()) {
      const auto s = text_of(t, "status");
      if (text_of(t, "branch_id") != branch) continue;
      // A bill counts while it is open or ready, and only if neither settled_at nor voided_at is
      // filled; an explicit null in those fields is treated like a missing one.
      if (s != std::optional<std::string>("open") && s != std::optional<std::string>("ready")) continue;
      const Json* settled = t.find("settled_at");
      const Json* voided = t.find("voided_at");
      if ((settled && !settled->is_null()) || (voided && !voided->is_null())) continue;
      // Count and amount are raised before the opening time is parsed, so a bill with an
      // unreadable opened_at still adds to the totals but cannot become the oldest or be counted
      // as old.
      n.open_bills_count += 1;
      n.open_bills_amount += int_of(t, "subtotal");
      if (const auto opened = parse_iso(text_of(t, "opened_at").value_or(""))) {
        if (!n.oldest_opened_at || *opened < *n.oldest_opened_at) n.oldest_opened_at = *opened;
        if (*opened < threshold) n.old_bills_count += 1;
      }
    }
  }
  if (db.has_table("floor_tables")) {
    // A set of ids, so a table that appears in several rows is counted once.
    std::set<std::string> seated;
    for (const Row& t : db.table("floor_tables").rows()) {
      if (text_of(t, "branch_id") == branch && text_of(t, "status") == std::optional<std::string>("seated")) {
        seated.insert(text_of(t, "id").value_or(""));
      }
    }
    n.seated_tables_count = static_cast<int64_t>(seated.size());
  }
  // Leaves since at the latest closing time of the branch, normal or forced. With no finished till
  // it stays unset rather than falling back to a date.
  for (const Row& t : db.table("tills").rows()) {
    if (text_of(t, "branch_id") != branch || !closed_status(t)) continue;
    if (const auto closed = parse_iso(text_of(t, "closed_at").value_or(""))) {
      if (!n.since || *closed > *n.since) n.since = *closed;
    }
  }
  return n;
}

// Leaves out the given till itself, so the answer is the same whether it is asked before the till
// is closed (the preview) or after its status has changed (the close).
bool other_open(MockDb& db, const std::string& branch, const std::string& till) {
  for (const Row& t : db.table("tills").rows()) {
    if (text_of(t, "branch_id") == branch && text_of(t, "id") != till &&
        text_of(t, "status") == std::optional<std::string>("open")) {
      return true;
    }
  }
  return false;
}

// Warns only if no other till is open at the branch and something is left behind: at least one
// open bill or one seated table. For example, 0 bills and 2 seated tables give a warning, while
// the same figures with another till open give none.
std::optional<api::LastTillWarning> last_till_warning(const api::OpenBillsNotice& n, bool another) {
  if (another || (n.open_bills_count < 1 && n.seated_tables_count < 1)) return std::nullopt;
  return api::LastTillWarning{.is_last_open_till = true,
                              .open_bills_amount = n.open_bills_amount,
                              .open_bills_count = n.open_bills_count,
                              .seated_tables_count = n.seated_tables_count};
}

// Computes the printed report from the till's current orders and movements on each call, so it
// works for open and finished tills alike. Only the counts noted at the close and the
// reconciliation lines are read back as stored.
api::TillReportResponse report(MockDb& db, const Row& till, Instant now) {
  const std::string id = text_of(till, "id").value_or("");
  const auto orders = orders_of(db, id);
  api::TillReportResponse out{};
  const auto groups = method_groups(db, id);
  int64_t total = 0;
  // An order split over two methods appears in both groups: 60 in cash and 40 by card adds 1 to
  // each order_count but 100 to the total. The order counts may therefore add up to more than the
  // number of orders, while the amounts do not overlap.
  for (const auto& [m, g] : groups) {
    out.payment_summary.push_back({.is_cash = g.cash,
                                   .order_count = static_cast<int64_t>(g.orders.size()),
                                   .payment_method = m,
                                   .total = g.total});
    total += g.total;
  }
  out.total_payments = total;
  out.net_payments = total;
  int64_t tips = 0, cash_tips = 0, tax = 0, voided = 0;
  std::optional<int64_t> first, last;
  std::optional<std::string> device;
  for (const Row* o : orders) {
    if (sold(*o)) {
      const int64_t tip = int_of(*o, "tip_amount");
      // A tip without its own method follows the order's payment method. Only tips that resolve to
      // cash go into cash_tips; the non-cash figure is the remainder, so the two parts add up to
      // total_tips.
      const std::string tip_method =
          text_of(*o, "tip_payment_method").value_or(text_of(*o, "payment_method").value_or(""));
      tips += tip;
      if (tip_method == "cash") cash_tips += tip;
      tax += int_of(*o, "tax_amount");
    }
    // Stands outside the sold check on purpose of the sum: voided totals are gathered separately
    // from tips and tax.
    if (text_of(*o, "status") == std::optional<std::string>("voided")) voided += int_of(*o, "total_amount");
    // Numbers are taken from all the till's orders, sold or not, so a voided order still falls
    // inside the printed range. Of several device codes the greatest in text order wins; without
    // any, the till's own code is used further down.
    if (const Json* n = o->find("order_number"); n && n->is_number()) {
      const int64_t v = int_of(*o, "order_number");
      first = first ? std::min(*first, v) : v;
      last = last ? std::max(*last, v) : v;
      if (const auto d = text_of(*o, "device_code"); d && (!device || *d > *device)) device = d;
    }
  }
  out.total_tips = tips;
  out.cash_tips = cash_tips;
  out.non_cash_tips = tips - cash_tips;
  out.total_tax = tax;
  out.total_service_charge = 0;
  out.refunds_issued_amount = 0;
  out.refunds_issued_cash = 0;
  out.refunds_issued_count = 0;
  out.voided_amount = voided;
  // Movements are stored signed and added up by kind. With a pay-in of 500, a pay-out of -200 and
  // a safe drop of -1000, the report shows 500 in, 200 out, 1000 dropped and a net of -700. The
  // out and drop figures are negated for print, while corrections keep their sign. A kind without
  // movements reads as 0 from the map.
  std::map<std::string, int64_t> bucket;
  int64_t net = 0;
  for (const Row* m : moves_of(db, id)) {
    const int64_t amount = int_of(*m, "amount");
    bucket[text_of(*m, "kind").value_or("")] += amount;
    net += amount;
    out.cash_movements.push_back({.amount = amount,
                                  .corrects_id = text_of(*m, "corrects_id"),
                                  .created_at = *parse_iso(text_of(*m, "created_at").value_or("")),
                                  .id = text_of(*m, "id").value_or(""),
                                  .kind = text_of(*m, "kind").value_or(""),
                                  .moved_by_name = text_of(*m, "moved_by_name").value_or(""),
                                  .note = text_of(*m, "note").value_or("")});
  }
  out.cash_movements_in = bucket["pay_in"];
  out.cash_movements_out = -bucket["pay_out"];
  out.safe_drops = -bucket["safe_drop"];
  out.cash_adjustments = bucket["correction"];
  out.cash_movements_net = net;
  out.expected_cash = till_expected_cash(db, till);
  if (const Row* b = db.table("branches").find(text_of(till, "branch_id").value_or(""));
      b && b->find("standard_float") && b->find("standard_float")->is_number()) {
    out.standard_float = int_of(*b, "standard_float");
    // The suggestion is only made while the till is open and is held at 0 from below: expected
    // 1500 with a float of 1000 suggests 500, expected 800 suggests 0. Without a numeric
    // standard_float both fields stay unset.
    if (text_of(till, "status") == std::optional<std::string>("open")) {
      out.suggested_safe_drop = std::max<int64_t>(out.expected_cash - *out.standard_float, 0);
    }
  }
  out.timezone = text_of(till, "timezone");
  out.order_number_range = {
      .device_code = device ? device : text_of(till, "device_code"), .first = first, .last = last};
  // Keeps absent apart from zero: a till on which the close stored no such count reports nothing,
  // not 0 bills.
  auto copy_int = [&](const char* key) -> std::optional<int64_t> {
    const Json* v = till.find(key);
    if (v == nullptr || !v->is_number()) return std::nullopt;
    return int_of(till, key);
  };
  out.open_bills_at_close = copy_int("open_bills_at_close");
  out.old_bills_at_close = copy_int("old_bills_at_close");
  out.held_orders_left_open = copy_int("held_orders_left_open");
  out.held_orders_left_open_total = copy_int("held_orders_left_open_total");
  out.reconciliation = lines_of(db, id);
  out.till = api::Till::from_json(till);
  out.printed_at = now;
  return out;
}

}  // namespace

// Loads the tables first, then registers the routes. The handlers capture nothing and work on the
// request's database, so a till opened or closed by one request is what the next one sees. Each
// handler registered here checks a capability before it reads a body or changes a row.
void register_tills_mocks(MockServer& server, MockDb& db) {
  load_sell_tables(db);
  load_tills_scenario(db);

  server.on("GET", api::tills_paths::get_current_till_route, [](MockRequest& r) {
    r.require_cap(cap::till_read);
    const std::string& branch = r.param("branch_id");
    r.require_branch(branch);
    std::string teller = persona_user_id(r.persona);
    // The teller_id query is honoured only for a persona that may read the whole branch. For
    // others it is ignored without an error, and they get their own tills.
    if (const auto asked = r.q("teller_id"); asked && persona_can(r.persona, cap::till_read_branch)) teller = *asked;
    std::vector<Row*> mine;
    for (Row& t : r.db->table("tills").rows()) {
      if (text_of(t, "teller_id") == teller && text_of(t, "status") == std::optional<std::string>("open")) {
        mine.push_back(&t);
      }
    }
    mine = newest_first(mine);
    Json at_branch = Json::array();
    Json elsewhere = Json::array();
    const Row* open = nullptr;
    for (const Row* t : mine) {
      if (text_of(*t, "branch_id") == branch) {
        // The list is sorted newest first, so the first match is the latest open till at this
        // branch.
        if (open == nullptr) open = t;
        at_branch.push(brief(*t));
      }
      elsewhere.push(brief(*t));
    }
    const auto declared = last_close_declared(*r.db, branch);
    int64_t suggested = 0;
    // A declared close takes precedence even when it is 0; the branch's standard float is used
    // only if no counted close exists, and 0 if there is neither. The open route compares the
    // opening cash with the same declared figure, so accepting this suggestion needs no edit
    // reason.
    if (declared)
      suggested = *declared;
    else if (const Row* b = r.db->table("branches").find(branch); b && b->find("standard_float")) {
      suggested = int_of(*b, "standard_float");
    }
    Json out = Json::object();
    out.add("has_open_till", open != nullptr);
    if (open != nullptr) out.add("open_till", api::Till::from_json(*open).to_json());
    out.add("open_at_branch", std::move(at_branch));
    out.add("open_elsewhere", std::move(elsewhere));
    if (declared) out.add("last_close_declared", *declared);
    out.add("suggested_opening_cash", suggested);
    out.add("open_bills_notice", notice(*r.db, branch, r.now()).to_json());
    // The answer passes through the API type before it is sent, so the keys added above have to
    // match what TillPreFill reads.
    return MockResponse::ok(api::TillPreFill::from_json(out).to_json());
  });

  // Registers the route only if it has no handler yet, so one set up earlier stays in force.
  if (!server.handles("GET", api::tills_paths::list_open_tills_route)) {
    server.on("GET", api::tills_paths::list_open_tills_route, [](MockRequest& r) {
      r.require_cap(cap::till_read);
      const std::string& branch = r.param("branch_id");
      r.require_branch(branch);
      std::vector<Row*> rows;
      for (Row& t : r.db->table("tills").rows()) {
        if (text_of(t, "branch_id") == branch && text_of(t, "status") == std::optional<std::string>("open")) {
          rows.push_back(&t);
        }
      }
      Json list = Json::array();
      for (const Row* t : newest_first(rows)) list.push(*t);
      return MockResponse::ok(list);
    });
  }

  server.on("GET", api::tills_paths::get_open_bills_notice_route, [](MockRequest& r) {
    r.require_cap(cap::tickets_read);
    const std::string& branch = r.param("branch_id");
    r.require_branch(branch);
    return MockResponse::ok(notice(*r.db, branch, r.now()).to_json());
  });

  server.on("GET", api::tills_paths::list_tills_route, [](MockRequest& r) {
    r.require_cap(cap::till_read);
    const std::string& branch = r.param("branch_id");
    std::set<std::string> branches;
    // The all-branches id is not a branch, so it skips require_branch; the organisation match and
    // the per-branch sight check take its place. A persona that sees no branch gets an empty list,
    // not a refusal.
    if (branch == kTillsAllBranches) {
      const auto org = r.org_id();
      if (!org) r.fail(MockResponse::forbidden("No organization in scope"));
      // Every branch of the organisation that the caller sees, not the others'.
      for (const Row& b : r.db->table("branches").rows()) {
        const std::string id = text_of(b, "id").value_or("");
        if (text_of(b, "org_id") == *org && persona_sees_branch(r.persona, id)) branches.insert(id);
      }
    } else {
      r.require_branch(branch);
      branches.insert(branch);
    }
    const auto status = r.q("status");
    if (status && *status != "open" && *status != "closed" && *status != "force_closed") {
      r.bad_request("status must be open, closed or force_closed");
    }
    const auto teller = r.q("teller_id");
    const auto device = r.q("device_id");
    // Flagged keeps tills that were opened beside another open till or whose reconciliation
    // disagreed; either one is enough. Passing false is the same as leaving the filter out.
    const bool flagged = r.q_bool("flagged").value_or(false);
    QueryOptions q;
    q.date_field = "opened_at";
    q.from = r.q_date_time("from");
    q.to = r.q_date_time("to");
    // Captures the filters by reference, which holds because the query runs within this handler
    // while they are still alive. A row that lacks a filtered field does not match the filter.
    q.where = [&](const Row& t) {
      if (!branches.contains(text_of(t, "branch_id").value_or(""))) return false;
      if (status && text_of(t, "status") != *status) return false;
      if (teller && text_of(t, "teller_id") != *teller) return false;
      if (device && text_of(t, "device_id") != *device) return false;
      if (flagged) {
        const Json* other = t.find("opened_while_another_open");
        const bool two = other && other->is_bool() && other->as_bool();
        if (!two && text_of(t, "reconciliation_status") != std::optional<std::string>("disagreed")) return false;
      }
      return true;
    };
    const auto rows = r.db->table("tills").query(q, std::string("-opened_at"));
    // Without either paging parameter the whole result goes out as a single page: 7 rows give
    // per_page 7 and total_pages 1. An empty result gives per_page 1 and total_pages 0, so
    // per_page does not become zero.
    if (!r.q("page") && !r.q("per_page")) {
      const auto n = static_cast<int64_t>(rows.size());
      Json data = Json::array();
      for (const Row* t : rows) data.push(*t);
      Json out = Json::object();
      out.add("data", std::move(data));
      out.add("total", n);
      out.add("page", 1);
      out.add("per_page", n == 0 ? 1 : n);
      out.add("total_pages", n == 0 ? 0 : 1);
      return MockResponse::ok(out);
    }
    return MockResponse::ok(page_of(rows, r, 50, 200));
  });

  server.on("POST", api::tills_paths::open_till_route, [](MockRequest& r) {
    const std::string& branch = r.param("branch_id");
    r.require_cap(cap::till_open, branch);
    const auto body = r.body_as([](const Json& j) { return api::OpenTillRequest::from_json(j); });
    if (body.opening_cash < 0) r.bad_request("Opening cash cannot be negative");
    const std::string me = persona_user_id(r.persona);
    std::vector<Row*> mine;
    for (Row& t : r.db->table("tills").rows()) {
      if (text_of(t, "teller_id") == me && text_of(t, "status") == std::optional<std::string>("open")) {
        mine.push_back(&t);
      }
    }
    mine = newest_first(mine);
    // The order of the three checks decides the answer. A till at another branch refuses first;
    // after this loop all remaining tills are at the requested branch, which the next two checks
    // rely on.
    for (const Row* t : mine) {
      if (text_of(*t, "branch_id") != branch) {
        r.fail(MockResponse::error(
            409, "You already have an open till at another branch. Close it before opening a new one.",
            coded("TILL_OPEN_AT_OTHER_BRANCH", brief(*t))));
      }
    }
    // An open till not bound to a device is returned as it is, with 200 instead of 201. The row
    // built below sets no device_id, so repeating an open request gives back the same till and
    // adds no second one.
    for (const Row* t : mine) {
      const Json* d = t->find("device_id");
      if (d == nullptr || d->is_null()) return MockResponse::ok(*t);
    }
    // Every till left here is bound to a device, so the newest one is named in the refusal.
    if (!mine.empty()) {
      r.fail(MockResponse::error(409, "You already have an open till on another device. Close it there first.",
                                 coded("TILL_OPEN_ELSEWHERE", brief(*mine.front()))));
    }
    const auto declared = last_close_declared(*r.db, branch);
    // With 1000 declared at the last close, opening with 800 counts as edited and needs a reason
    // that is not blank; opening with 1000 does not. If the branch has no counted close, any
    // amount of 0 or more is accepted as unedited.
    const bool edited = declared && *declared != body.opening_cash;
    const std::string reason = body.edit_reason ? trim(*body.edit_reason) : "";
    if (edited && reason.empty()) {
      r.bad_request("Opening cash differs from your last declared closing cash; edit_reason is required.");
    }
    const Row* b = r.db->table("branches").find(branch);
    if (b == nullptr) r.not_found("Branch not found");
    Json row = Json::object();
    // An id sent by the client is kept; otherwise the database makes one.
    row.add("id", body.id.value_or(r.db->new_id("tills")));
    row.add("branch_id", branch);
    row.add("branch_name", text_of(*b, "name").value_or(""));
    row.add("teller_id", me);
    row.add("teller_name", persona_name_of(r));
    row.add("status", "open");
    row.add("verification", "server");
    row.add("opened_at", body.opened_at ? iso(*body.opened_at) : iso(r.now()));
    row.add("opened_while_another_open", false);
    row.add("opening_cash", body.opening_cash);
    row.add("opening_cash_was_edited", edited);
    // The earlier figure is stored whenever there is one, edited or not; the reason only for an
    // edited amount.
    if (declared) row.add("opening_cash_original", *declared);
    if (edited) row.add("opening_cash_edit_reason", reason);
    row.add("timezone", text_of(*b, "timezone").value_or("Africa/Cairo"));
    row.add("disagreement_count", 0);
    return MockResponse::created(r.db->table("tills").insert(row, false));
  });

  register_till_reports_mocks(server);

  server.on("GET", api::tills_paths::get_till_report_route, [](MockRequest& r) {
    r.require_cap(cap::till_read);
    return MockResponse::ok(report(*r.db, till_of(r), r.now()).to_json());
  });

  server.on("GET", api::tills_paths::list_spot_views_route, [](MockRequest& r) {
    r.require_cap(cap::till_read);
    const Row& till = till_of(r);
    std::vector<Row*> rows;
    for (Row& s : r.db->table("till_spot_views").rows()) {
      if (text_of(s, "till_id") == text_of(till, "id")) rows.push_back(&s);
    }
    // Oldest view first, the opposite of the till lists; views with the same stamp keep their
    // table order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
      return text_of(*a, "viewed_at").value_or("") < text_of(*b, "viewed_at").value_or("");
    });
    Json list = Json::array();
    for (const Row* s : rows) list.push(*s);
    return MockResponse::ok(list);
  });

  // Shows what a close would find without writing anything. The expected cash is worked out once
  // and passed on to the method list, so the cash line there starts from the same figure as
  // expected_cash.
  server.on("GET", api::tills_paths::close_preview_route, [](MockRequest& r) {
    r.require_cap(cap::till_operate);
    const Row& till = till_of(r);
    const int64_t expected = till_expected_cash(*r.db, till);
    const std::string branch = text_of(till, "branch_id").value_or("");
    api::CloseTillPreview out{.expected_cash = expected,
                              .last_till_warning = last_till_warning(notice(*r.db, branch, r.now()),
                                                                     other_open(*r.db, branch, *text_of(till, "id"))),
                              .methods = close_methods(*r.db, till, expected),
                              .till = api::Till::from_json(till)};
    return MockResponse::ok(out.to_json());
  });

  server.on("POST", api::tills_paths::close_till_route, [](MockRequest& r) {
    r.require_cap(cap::till_operate);
    Row& till = till_of(r);
    require_own(r, till, "You can only close your own till");
    const auto body = r.body_as([](const Json& j) { return api::CloseTillRequest::from_json(j); });
    const std::string id = text_of(till, "id").value_or("");
    // Closing a finished till again succeeds and returns the stored till and lines. The new
    // figures in the body are not applied, so a repeated request cannot alter a close.
    if (text_of(till, "status") != std::optional<std::string>("open")) {
      return MockResponse::ok(
          api::CloseTillResponse{.reconciliation = lines_of(*r.db, id), .till = api::Till::from_json(till)}.to_json());
    }
    const Instant closed_at = body.closed_at ? *body.closed_at : r.now();
    const int64_t system = till_system_cash(*r.db, till);
    const int64_t declared = body.closing_cash_declared;
    const std::string branch = text_of(till, "branch_id").value_or("");
    // Taken before the till is marked closed, and measured at the time of the request even when
    // the body gives an earlier closed_at. The same result feeds both the stored counts and the
    // warning.
    const auto n = notice(*r.db, branch, r.now());
    const std::string me = persona_user_id(r.persona);
    // Must come before the first put: a bad reconciliation input ends the request here, and the
    // till is then still open and unchanged.
    const auto lines = plan_lines(*r.db, &r, till, closed_at, me, body.cash_note, declared,
                                  body.reconciliation.value_or(std::vector<api::ReconciliationInput>{}), system);
    put(till, "status", "closed");
    put(till, "closing_cash_declared", declared);
    put(till, "closing_cash_system", system);
    // Negative means cash is missing: 950 declared against 1000 in the system stores -50, and 1030
    // stores 30.
    put(till, "cash_discrepancy", declared - system);
    put(till, "closed_at", iso(closed_at));
    put(till, "closed_by", me);
    if (body.cash_note) put(till, "notes", *body.cash_note);
    put(till, "open_bills_at_close", n.open_bills_count);
    put(till, "old_bills_at_close", n.old_bills_count);
    if (body.held_orders_left_open) put(till, "held_orders_left_open", *body.held_orders_left_open);
    if (body.held_orders_left_open_total) put(till, "held_orders_left_open_total", *body.held_orders_left_open_total);
    store_lines(*r.db, id, lines);
    return MockResponse::ok(
        api::CloseTillResponse{.last_till_warning = last_till_warning(n, other_open(*r.db, branch, id)),
                               .reconciliation = lines_of(*r.db, id),
                               .till = api::Till::from_json(till)}
            .to_json());
  });

  server.on("POST", api::tills_paths::add_cash_movement_route, [](MockRequest& r) {
    r.require_cap(cap::till_operate);
    const Row& till = till_of(r);
    require_own(r, till, "You can only add cash movements to your own till");
    const auto body = r.body_as([](const Json& j) { return api::CashMovementRequest::from_json(j); });
    // Refusing zero first means the sign can settle the kind below: 500 without a kind becomes a
    // pay_in, -200 a pay_out. A kind that is sent must agree with the sign for pay-ins, pay-outs
    // and safe drops; other kinds, such as a correction, may go either way.
    if (body.amount == 0) r.bad_request("Amount cannot be zero");
    if (trim(body.note).empty()) r.bad_request("Note is required for cash movements");
    const std::string kind = body.kind ? body.kind->wire() : (body.amount > 0 ? "pay_in" : "pay_out");
    if (kind == "pay_in" && body.amount < 0) r.bad_request("A pay-in must be a positive amount");
    if (kind == "pay_out" && body.amount > 0) r.bad_request("A pay-out must be a negative amount");
    if (kind == "safe_drop" && body.amount > 0) r.bad_request("A safe drop must be a negative amount");
    // Checked after the amount and the note, so a faulty body on a finished till is answered with
    // the body error and not with TILL_NOT_OPEN.
    if (text_of(till, "status") != std::optional<std::string>("open")) {
      r.fail(MockResponse::error(400, "Cash movements can only be added to an open till", coded("TILL_NOT_OPEN")));
    }
    const std::string id = text_of(till, "id").value_or("");
    Json row = Json::object();
    row.add("id", r.db->new_id("till_cash_movements"));
    row.add("amount", body.amount);
    row.add("kind", kind);
    // The note is stored as sent; trimming serves only the test for a blank one.
    row.add("note", body.note);
    row.add("moved_by", persona_user_id(r.persona));
    row.add("moved_by_name", persona_name_of(r));
    row.add("created_at", body.created_at ? iso(*body.created_at) : iso(r.now()));
    if (body.device_id) row.add("device_id", *body.device_id);
    if (body.client_ref) row.add("client_ref", *body.client_ref);
    if (body.corrects_id) row.add("corrects_id", *body.corrects_id);
    // Both keys hold the till's id. The delete route finds movements by till_id, so a row without
    // it would outlive its till.
    row.add("till_id", id);
    row.add("shift_id", id);
    return MockResponse::created(r.db->table("till_cash_movements").insert(row, false));
  });

  server.on("POST", api::tills_paths::force_close_till_route, [](MockRequest& r) {
    r.require_cap(cap::till_operate);
    // A till of a branch the caller does not work in: said as such (and
    // coded, for the user's language), not as a bare refusal.
    if (const Row* other = r.db->table("tills").find(r.param("till_id"));
        other != nullptr && !persona_sees_branch(r.persona, text_of(*other, "branch_id").value_or(""))) {
      r.fail(MockResponse::error(403, "Forbidden: This till belongs to another branch; its own managers close it.",
                                 ErrorExtras::coded("TILL_OTHER_BRANCH")));
    }
    Row& till = till_of(r);
    // Tested by hand before require_cap so that the refusal carries its own code; the call after
    // it then checks the capability for this till's branch.
    if (!persona_can(r.persona, cap::till_force_close)) {
      r.fail(MockResponse::denied(cap::till_force_close, ErrorExtras::coded("TILL_FORCE_CLOSE_NOT_ALLOWED")));
    }
    r.require_cap(cap::till_force_close, text_of(till, "branch_id"));
    const auto body = r.body_as([](const Json& j) { return api::ForceCloseRequest::from_json(j); });
    // A till that is already finished is returned unchanged, so a second force close does not
    // overwrite who closed it, when or why.
    if (text_of(till, "status") != std::optional<std::string>("open")) return MockResponse::ok(till);
    const int64_t system = till_system_cash(*r.db, till);
    const std::string branch = text_of(till, "branch_id").value_or("");
    const auto n = notice(*r.db, branch, r.now());
    const std::string at = iso(r.now());
    const std::string me = persona_user_id(r.persona);
    // No count was made, so the system figure is passed as the declared one and no inputs are
    // given. The loop below then clears the declared amounts and notes and marks each line
    // unreviewed before the lines are stored.
    auto lines = plan_lines(*r.db, &r, till, r.now(), me, std::nullopt, system, {}, system);
    put(till, "status", "force_closed");
    put(till, "closing_cash_system", system);
    // One stamp is used for both fields, so closed_at and force_closed_at are equal. No
    // closing_cash_declared or discrepancy is written.
    put(till, "closed_at", at);
    put(till, "force_closed_at", at);
    put(till, "closed_by", me);
    put(till, "force_closed_by", me);
    // An absent reason is stored as an explicit null.
    put(till, "force_close_reason", body.reason ? Json(*body.reason) : Json());
    put(till, "open_bills_at_close", n.open_bills_count);
    put(till, "old_bills_at_close", n.old_bills_count);
    for (auto& l : lines) {
      l.status = "unreviewed";
      l.declared_amount.reset();
      l.note.reset();
    }
    store_lines(*r.db, text_of(till, "id").value_or(""), lines);
    return MockResponse::ok(till);
  });

  server.on("DELETE", api::tills_paths::delete_till_route, [](MockRequest& r) {
    r.require_cap(cap::till_delete);
    const Row& till = till_of(r);
    if (text_of(till, "status") == std::optional<std::string>("open")) {
      r.conflict("Cannot delete an open till — force-close it first.");
    }
    const std::string id = text_of(till, "id").value_or("");
    // A single order that is not voided stops the delete. The whole check is finished before the
    // first removal, so a refusal leaves the data intact.
    for (const Row* o : orders_of(*r.db, id)) {
      if (text_of(*o, "status") != std::optional<std::string>("voided")) {
        r.conflict(
            "Cannot delete a till that has recorded (non-voided) orders — its sales are part of the financial "
            "record.");
      }
    }
    // Holds its own copy of the id, because the till row it was read from is removed before the
    // last tables are filtered. The till reference must not be used after that removal.
    auto of_till = [id](const Row& row) { return text_of(row, "till_id") == id; };
    r.db->table("orders").remove_where(of_till);
    r.db->table("tills").remove(id);
    // Removes what hangs on the till, so no movements, lines or views stay behind under its id.
    // Tables that were not loaded are skipped.
    for (const char* t : {"till_cash_movements", "till_reconciliations", "till_spot_views"}) {
      if (r.db->has_table(t)) r.db->table(t).remove_where(of_till);
    }
    return MockResponse::empty();
  });
}

}  // namespace palvo::app::mock
