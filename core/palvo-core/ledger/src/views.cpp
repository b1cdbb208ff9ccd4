/*
 * Builds the till report view in two ways, from report JSON sent by the server and from rows in
 * the local ledger, and decides when a stored server report may be used. report_view maps the
 * JSON, while till_report_rows fills the same struct from figures() plus a direct query on the
 * orders. put_till_report stores one report for each till, stored_till_report reads it back, and
 * server_authority checks its as_of_seq against the local queue, cursor and rows before handing it
 * out. Database work runs inside Store::with_conn. Where a Result wraps an optional, an empty
 * optional means there is nothing to use, and an error means a read failed.
 */
#include "palvo/ledger/views.h"

#include <chrono>

#include <date/date.h>

#include "palvo/domain/money.h"

namespace palvo::ledger {

namespace {

// Returns nullptr for a non-object as well as for an absent key, so callers can look inside null
// or malformed JSON without checking its type first.
const json::Value* member(const json::Value& v, std::string_view key) {
  return v.is_object() ? v.find(key) : nullptr;
}

std::string text_or_empty(const json::Value& v, std::string_view key) {
  const json::Value* m = member(v, key);
  return m != nullptr && m->is_string() ? m->text() : std::string();
}

// Keeps "no number" apart from 0. A till closed without a declared amount yields nullopt, whereas
// a declared 0 yields 0, and the view carries that difference on.
std::optional<int64_t> opt_i64(const json::Value& v, std::string_view key) {
  const json::Value* m = member(v, key);
  return m != nullptr ? m->as_i64() : std::nullopt;
}

// A missing key and a value of another type, such as the number 1 or the text "true", both read as
// false.
bool flag(const json::Value& v, std::string_view key) {
  const json::Value* m = member(v, key);
  return m != nullptr && m->is_bool() && m->as_bool();
}

// The value has millisecond precision, so %T prints three decimals: 1500 becomes
// 1970-01-01T00:00:01.500Z.
std::string rfc3339_of_ms(int64_t ms) {
  using namespace std::chrono;
  return date::format("%FT%TZ", date::sys_time<milliseconds>{milliseconds{ms}});
}

}  // namespace

namespace till_view {

// Shared by both report builders, so server and local reports label their lines alike. Anything
// but an array gives an empty list. An element that is not an object still produces a line, with
// empty texts and a system_total of 0.
std::vector<ReconciliationLineView> reconciliation_lines_from_api(const json::Value& lines, const LabelFn& label) {
  std::vector<ReconciliationLineView> out;
  if (!lines.is_array()) return out;
  for (const auto& l : lines.items()) {
    ReconciliationLineView v;
    v.declared_amount = opt_i64(l, "declared_amount");
    v.method = text_or_empty(l, "method");
    // An empty label function falls back to the raw method code, so callers may pass none.
    v.label = label ? label(v.method) : v.method;
    v.status = text_or_empty(l, "status");
    if (const json::Value* n = member(l, "note"); n != nullptr && n->is_string()) v.note = n->text();
    // An absent total becomes 0, while declared_amount above stays optional, because a count that
    // was not declared differs from a declared zero.
    v.system_total = opt_i64(l, "system_total").value_or(0);
    v.is_cash = flag(l, "is_cash");
    v.changed_after_close = flag(l, "changed_after_close");
    out.push_back(std::move(v));
  }
  return out;
}

// Maps a server report to the view without touching the store. Till fields come from the nested
// "till" object, and totals from the report itself. expected_cash_extra goes into expected_cash
// and into no other field.
TillReportView report_view(const json::Value& report, int64_t expected_cash_extra, const LabelFn& label) {
  TillReportView v;
  // Gives the references t and range something to bind to when the report has no till or no order
  // number range. It is static and const, so calls share one null value, and member() finds
  // nothing in it.
  static const json::Value kNull;
  const json::Value* tp = member(report, "till");
  const json::Value& t = tp != nullptr ? *tp : kNull;
  v.teller_name = text_or_empty(t, "teller_name");
  v.opened_at = text_or_empty(t, "opened_at");
  v.closed_at = s(t, "closed_at");
  v.printed_at = text_or_empty(report, "printed_at");
  v.is_open = text_or_empty(t, "status") == "open";
  v.verification = text_or_empty(t, "verification");
  // text_or_empty turns a missing or non-text verification into an empty string, so those cases
  // end up as "legacy" too.
  if (v.verification.empty()) v.verification = "legacy";
  v.opening_cash = i(t, "opening_cash");
  v.opening_cash_original = opt_i64(t, "opening_cash_original");
  v.opening_cash_was_edited = flag(t, "opening_cash_was_edited");
  v.opening_cash_edit_reason = s(t, "opening_cash_edit_reason");
  v.closing_cash_declared = opt_i64(t, "closing_cash_declared");
  v.expected_cash = money::sat_add(i(report, "expected_cash"), expected_cash_extra);
  v.total_payments = i(report, "total_payments");
  v.net_payments = i(report, "net_payments");
  v.voided = i(report, "voided_amount");
  v.refunds = i(report, "refunds_issued_amount");
  v.refunds_cash = i(report, "refunds_issued_cash");
  v.refunds_count = i(report, "refunds_issued_count");
  v.cash_in_refunded_sales = i(report, "cash_in_refunded_sales");
  v.total_tax = i(report, "total_tax");
  v.total_service_charge = i(report, "total_service_charge");
  v.service_charge_waived_count = i(report, "service_charge_waived_count");
  v.service_charge_waived_amount = i(report, "service_charge_waived_amount");
  v.cash_in = i(report, "cash_movements_in");
  v.cash_out = i(report, "cash_movements_out");
  v.cash_movements_net = i(report, "cash_movements_net");
  const json::Value* rp = member(report, "order_number_range");
  const json::Value& range = rp != nullptr ? *rp : kNull;
  // The till's own device code wins. The one in the order number range is used when the till's is
  // absent or is not text, and with neither the field stays unset.
  if (const json::Value* d = member(t, "device_code"); d != nullptr && d->is_string()) {
    v.device_code = d->text();
  } else if (const json::Value* rd = member(range, "device_code"); rd != nullptr && rd->is_string()) {
    v.device_code = rd->text();
  }
  v.order_number_first = opt_i64(range, "first");
  v.order_number_last = opt_i64(range, "last");
  v.old_bills_count = opt_i64(report, "old_bills_at_close");
  v.open_bills_count = opt_i64(report, "open_bills_at_close");
  v.held_orders_left_open = opt_i64(report, "held_orders_left_open");
  v.held_orders_left_open_total_minor = opt_i64(report, "held_orders_left_open_total");
  v.opened_while_another_open = flag(t, "opened_while_another_open");
  if (const json::Value* ps = member(report, "payment_summary"); ps != nullptr && ps->is_array()) {
    for (const auto& p : ps->items()) {
      v.payments.push_back({text_or_empty(p, "payment_method"), i(p, "order_count"), i(p, "total"), flag(p, "is_cash")});
    }
  }
  if (const json::Value* cm = member(report, "cash_movements"); cm != nullptr && cm->is_array()) {
    for (const auto& m : cm->items()) {
      v.cash_movements.push_back({text_or_empty(m, "note"), text_or_empty(m, "moved_by_name"),
                                  text_or_empty(m, "created_at"), i(m, "amount")});
    }
  }
  if (const json::Value* rl = member(report, "reconciliation")) v.reconciliation = reconciliation_lines_from_api(*rl, label);
  if (const json::Value* sv = member(report, "spot_views"); sv != nullptr && sv->is_array()) {
    for (const auto& x : sv->items()) {
      spot::SpotRow r;
      r.id = text_or_empty(x, "id");
      r.viewed_by_name = text_or_empty(x, "viewed_by_name");
      r.viewed_at = text_or_empty(x, "viewed_at");
      r.approved_by_name = s(x, "approved_by_name");
      r.printed = flag(x, "printed");
      v.spot_views.push_back(std::move(r));
    }
  }
  // Tells users of the view that its figures came from the server; till_report_rows sets the same
  // field to false.
  v.from_server = true;
  return v;
}

}  // namespace till_view

namespace views {

namespace {

// Finds the highest srv_seq on the till row and on its orders, cash movements and refunds.
// COALESCE turns a table without matching rows into 0, so a till at 4 with orders up to 10, no
// cash and refunds up to 7 gives 10, and an unknown till gives 0. It takes an open connection so
// that server_authority can read the cursor in the same with_conn call.
Result<int64_t> newest_seq_on(Connection& c, std::string_view till_id) {
  auto st = c.prepare(
      "SELECT MAX(m) FROM (\n"
      "SELECT COALESCE(MAX(srv_seq),0) m FROM ledger_tills WHERE id=?1\n"
      "UNION ALL SELECT COALESCE(MAX(srv_seq),0) FROM ledger_orders WHERE till_id=?1\n"
      "UNION ALL SELECT COALESCE(MAX(srv_seq),0) FROM ledger_cash WHERE till_id=?1\n"
      "UNION ALL SELECT COALESCE(MAX(srv_seq),0) FROM ledger_refunds WHERE till_id=?1)");
  if (!st) return st.error();
  st->bind(1, till_id);
  auto r = st->step();
  if (!r) return r.error();
  const int64_t v = *r ? st->as_int64(0) : 0;
  st->reset();
  return v;
}

}  // namespace

Result<int64_t> newest_seq(store::Store& st, std::string_view till_id) {
  return st.with_conn([&](Connection& c) { return newest_seq_on(c, till_id); });
}

// Answers false for an unknown till, for one marked incomplete and for a failed query alike, so a
// caller cannot tell these apart.
bool till_complete(store::Store& st, std::string_view till_id) {
  return st.with_conn([&](Connection& c) {
    auto q = c.prepare("SELECT complete FROM ledger_tills WHERE id=?1");
    if (!q) return false;
    q->bind(1, till_id);
    auto r = q->step();
    const bool yes = r && *r && q->as_int64(0) != 0;
    q->reset();
    return yes;
  });
}

// Lists up to 20 complete tills, latest first: the open ones whatever their age, plus those from
// the last 48 hours whose reconciliation status is not 'clean'. The COALESCE to 'unreviewed'
// matters, because in SQL a NULL status compared with <> is not true and such a till would drop
// out. datetime() brings both times to UTC before comparing, so offsets do not distort the limit.
Result<std::vector<std::string>> tills_to_check(store::Store& st, int64_t now_ms) {
  // 172800000 ms is 48 hours, so the window moves with now_ms and does not start at midnight.
  const std::string bound = rfc3339_of_ms(now_ms - 172800000);
  return st.with_conn([&](Connection& c) -> Result<std::vector<std::string>> {
    auto q = c.prepare(
        "SELECT id FROM ledger_tills\n"
        "WHERE complete=1 AND (status='open'\n"
        "OR (datetime(COALESCE(closed_at, opened_at)) >= datetime(?1)\n"
        "AND COALESCE(json_extract(raw, '$.reconciliation_status'), 'unreviewed') <> 'clean'))\n"
        "ORDER BY COALESCE(closed_at, opened_at) DESC LIMIT 20");
    if (!q) return q.error();
    q->bind(1, bound);
    std::vector<std::string> out;
    for (;;) {
      auto r = q->step();
      if (!r) return r.error();
      if (!*r) break;
      auto id = q->text(0);
      if (!id) {
        // The statement still stands on a row at this point, so it is reset before leaving the
        // loop early.
        q->reset();
        return id.error();
      }
      out.push_back(*id);
    }
    return out;
  });
}

// Keeps one row per till: a second report for the same till overwrites the text and the fetch time
// of the first. The report is serialised before the connection is taken.
Status put_till_report(store::Store& st, std::string_view till_id, const json::Value& report) {
  const std::string text = json::write(report);
  using namespace std::chrono;
  const int64_t now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return st.with_conn([&](Connection& c) -> Status {
    auto q = c.prepare(
        "INSERT INTO till_reports(till_id, raw, fetched_at) VALUES(?1, ?2, ?3)\n"
        "ON CONFLICT(till_id) DO UPDATE SET raw=excluded.raw, fetched_at=excluded.fetched_at");
    if (!q) return q.error();
    q->bind(1, till_id).bind(2, text).bind(3, now);
    return q->run();
  });
}

// Copies the text out under the connection and parses it afterwards. A failed query, a missing row
// and text of the wrong shape all give nullopt.
std::optional<json::Value> stored_till_report(store::Store& st, std::string_view till_id) {
  auto text = st.with_conn([&](Connection& c) -> std::optional<std::string> {
    auto q = c.prepare("SELECT raw FROM till_reports WHERE till_id=?1");
    if (!q) return std::nullopt;
    q->bind(1, till_id);
    auto r = q->step();
    std::optional<std::string> out;
    if (r && *r) out = q->as_text(0);
    q->reset();
    return out;
  });
  if (!text) return std::nullopt;
  json::Value v = parse_or_null(*text);
  // A till report is an object that carries its till.
  if (!v.is_object() || member(v, "till") == nullptr || !member(v, "till")->is_object()) return std::nullopt;
  return v;
}

// Returns the stored report when it matches what this ledger knows, and an empty optional when
// local figures have to be used. With as_of_seq 120, a cursor of 125 and a newest local row at
// 118, the report is returned. A cursor of 110 or a newest row at 122 rejects it.
Result<std::optional<json::Value>> server_authority(store::Store& st, std::string_view till_id) {
  auto r = stored_till_report(st, till_id);
  if (!r) return std::optional<json::Value>{};
  auto as_of = opt_i64(*r, "as_of_seq");
  // Without a positive sequence there is nothing to compare with the cursor and rows, so the
  // report is not used.
  if (!as_of || *as_of <= 0) return std::optional<json::Value>{};
  auto f = figures(st, till_id);
  if (!f) return f.error();
  if (!*f) return std::optional<json::Value>{};
  // Queued commands and unconfirmed rows are local work that the server's report may not include
  // yet, so a single one rules it out.
  if ((*f)->queued_commands != 0 || (*f)->unconfirmed_rows != 0) return std::optional<json::Value>{};
  const std::string branch = text_or_empty((*f)->till, "branch_id");
  // Both numbers are read in one with_conn call, so the two comparisons below work on values taken
  // together.
  auto pair = st.with_conn([&](Connection& c) -> Result<std::pair<int64_t, int64_t>> {
    auto cur = cursor_of(c, branch);
    if (!cur) return cur.error();
    auto n = newest_seq_on(c, till_id);
    if (!n) return n.error();
    return std::make_pair(*cur, *n);
  });
  if (!pair) return pair.error();
  // The report is ahead of the feed position held locally for this branch.
  if (*as_of > pair->first) return std::optional<json::Value>{};
  // The till has a row newer than the report, so the report's totals would leave it out. Equal
  // sequences pass.
  if (pair->second > *as_of) return std::optional<json::Value>{};
  return std::optional<json::Value>(std::move(*r));
}

// A failed read and an absent catalogue both give an empty list, so figures() still runs, just
// without configured methods.
std::vector<Method> payment_method_rows(store::Store& st) {
  auto v = st.kv_get("catalog:payment_methods");
  if (!v || !*v) return {};
  return report::methods_from_json(parse_or_null(**v));
}

Result<std::optional<report::TillFigures>> figures(store::Store& st, std::string_view till_id) {
  auto methods = payment_method_rows(st);
  return st.with_conn([&](Connection& c) { return report::compute(c, till_id, methods); });
}

// Builds the view from local rows. An empty optional means figures() found nothing for this till.
// It does not look at the complete flag; till_report does that first. A field added to
// TillReportView has to be filled here and in report_view, or the two sources will differ.
Result<std::optional<TillReportView>> till_report_rows(store::Store& st, std::string_view till_id, const LabelFn& label,
                                                       int64_t now_ms) {
  auto fr = figures(st, till_id);
  if (!fr) return fr.error();
  if (!*fr) return std::optional<TillReportView>{};
  const report::TillFigures& f = **fr;
  struct Range {
    std::optional<int64_t> first, last;
    std::optional<std::string> device;
  };
  auto range = st.with_conn([&](Connection& c) -> Result<Range> {
    // Aggregates return one row even for a till without orders, with NULL in each column, which
    // leaves all three range fields empty. With several devices, MAX picks the code that sorts
    // last.
    auto q = c.prepare("SELECT MIN(order_number), MAX(order_number), MAX(device_code) FROM ledger_orders WHERE till_id=?1");
    if (!q) return q.error();
    q->bind(1, till_id);
    auto r = q->step();
    if (!r) return r.error();
    Range out;
    if (*r) {
      auto a = q->opt_int64(0);
      auto b = q->opt_int64(1);
      auto d = q->opt_text(2);
      // These test for a failed column read, not for NULL; a NULL is an empty optional inside a
      // successful result.
      if (!a || !b || !d) {
        q->reset();
        return c.last_db_error();
      }
      out = {*a, *b, *d};
    }
    q->reset();
    return out;
  });
  if (!range) return range.error();
  const json::Value& t = f.till;
  std::vector<ReconciliationLineView> rec;
  if (const json::Value* rl = member(t, "reconciliation")) rec = till_view::reconciliation_lines_from_api(*rl, label);
  // When the till row yields no lines, the saved result of closing the till is tried. It must hold
  // both a till object and a reconciliation array, otherwise the list stays empty.
  if (rec.empty()) {
    auto kv = st.kv_get("till:close_result:" + std::string(till_id));
    if (!kv) return kv.error();
    if (*kv) {
      json::Value close = parse_or_null(**kv);
      const json::Value* tl = member(close, "till");
      const json::Value* rl = member(close, "reconciliation");
      if (tl != nullptr && tl->is_object() && rl != nullptr && rl->is_array()) {
        rec = till_view::reconciliation_lines_from_api(*rl, label);
      }
    }
  }
  TillReportView v;
  v.teller_name = text_or_empty(t, "teller_name");
  v.opened_at = text_or_empty(t, "opened_at");
  v.closed_at = s(t, "closed_at");
  // The view is made now, so now_ms is the print time; a server report brings its own printed_at.
  v.printed_at = rfc3339_of_ms(now_ms);
  v.is_open = text_or_empty(t, "status") == "open";
  v.opening_cash = i(t, "opening_cash");
  v.opening_cash_original = opt_i64(t, "opening_cash_original");
  v.opening_cash_was_edited = flag(t, "opening_cash_was_edited");
  v.opening_cash_edit_reason = s(t, "opening_cash_edit_reason");
  v.closing_cash_declared = opt_i64(t, "closing_cash_declared");
  v.old_bills_count = opt_i64(t, "old_bills_at_close");
  v.open_bills_count = opt_i64(t, "open_bills_at_close");
  v.held_orders_left_open = opt_i64(t, "held_orders_left_open");
  v.held_orders_left_open_total_minor = opt_i64(t, "held_orders_left_open_total");
  v.opened_while_another_open = flag(t, "opened_while_another_open");
  v.verification = s(t, "verification").value_or("legacy");
  v.device_code = s(t, "device_code");
  // The till's own code comes first here too, then the one found among its orders.
  if (!v.device_code) v.device_code = range->device;
  v.order_number_first = range->first;
  v.order_number_last = range->last;
  v.expected_cash = f.expected_cash;
  v.total_payments = f.total_payments;
  v.net_payments = f.net_payments;
  v.voided = f.voided_amount;
  v.refunds = f.refunds_issued_amount;
  v.refunds_cash = f.refunds_issued_cash;
  v.refunds_count = f.refunds_issued_count;
  v.cash_in_refunded_sales = f.cash_in_refunded_sales;
  v.total_tax = f.total_tax;
  v.total_service_charge = f.total_service_charge;
  v.service_charge_waived_count = f.service_charge_waived_count;
  v.service_charge_waived_amount = f.service_charge_waived_amount;
  v.cash_in = f.cash_movements_in;
  v.cash_out = f.cash_movements_out;
  v.cash_movements_net = f.cash_movements_net;
  for (const auto& p : f.payment_summary) {
    v.payments.push_back({p.payment_method, static_cast<int64_t>(p.order_count), p.total, p.is_cash});
  }
  for (const auto& m : f.movements) v.cash_movements.push_back({m.note, m.moved_by_name, m.created_at, m.amount});
  v.reconciliation = std::move(rec);
  v.spot_views = f.spot_rows;
  v.from_server = false;
  return std::optional<TillReportView>(std::move(v));
}

Result<std::optional<TillReportView>> till_report(store::Store& st, std::string_view till_id, const LabelFn& label,
                                                  int64_t now_ms) {
  // Totals from a partly loaded till would be too low, so an incomplete one gets an empty
  // optional, the same answer as a till without figures.
  if (!till_complete(st, till_id)) return std::optional<TillReportView>{};
  return till_report_rows(st, till_id, label, now_ms);
}

}  // namespace views
}  // namespace palvo::ledger
