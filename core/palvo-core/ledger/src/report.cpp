/*
 * Computes a till's money figures from the ledger tables on this device. compute loads the till,
 * its orders with their payment legs, cash movements and refunds into flat rows, shares each
 * refund's tax and service charge out through refund_splits, and hands everything to the till
 * rules' fold, whose result is copied into TillFigures. It also counts queued commands and
 * unconfirmed rows, which tell a caller how far the figures can be compared with the server's. The
 * reads run inside one transaction, so a write by another connection cannot fall between them.
 */
#include "palvo/ledger/report.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "palvo/domain/money.h"

namespace palvo::ledger::report {

namespace {

namespace tr = till::report;

// A value of another type gives the same empty text as a missing one.
std::string text_member(const json::Value& v, std::string_view key) {
  const json::Value* m = v.is_object() ? v.find(key) : nullptr;
  return m != nullptr && m->is_string() ? m->text() : std::string();
}

// Keeps a missing number apart from 0, which matters where 0 is a real amount.
std::optional<int64_t> int_member(const json::Value& v, std::string_view key) {
  const json::Value* m = v.is_object() ? v.find(key) : nullptr;
  return m != nullptr ? m->as_i64() : std::nullopt;
}

CoreError read_error(Connection& c) { return c.last_db_error(); }

// The amounts a sale takes from its order's stored JSON: each counts only as a
// JSON integer within 64 bits (0 otherwise), the waiver only as a non-empty
// text. The members are read from the text without building the order (a
// shift has thousands); text that reading refuses (not JSON, a key given
// twice) is parsed whole as the other ledger reads parse it, so a row that is
// not JSON gives nothing.
void take_order_amounts(json::TextReader& in, std::string_view raw, tr::Sale& sale) {
  // The same reader serves every order of a shift; reset points it at the next text.
  in.reset(raw);
  // A member's value when it is not an array or an object (those are passed over).
  const auto scalar = [&]() -> const json::Value* {
    // The reader moves forward only, so a nested value has to be skipped whole; left unread, the
    // next key would be looked for inside it.
    const char next = in.peek();
    if (next == '{' || next == '[') {
      in.skip();
      return nullptr;
    }
    return in.scalar();
  };
  const auto whole = [](const json::Value* v) { return v != nullptr ? v->as_i64().value_or(0) : int64_t{0}; };
  // Amounts are gathered in locals and reach the sale only once the text has been read to its end,
  // so a text that breaks off halfway leaves nothing behind for the slower path to overwrite.
  int64_t tax = 0, charge = 0, waived_amount = 0;
  bool waived = false;
  if (in.begin_object()) {
    std::string_view key;
    while (in.next_key(key)) {
      if (key == "tax_amount") {
        tax = whole(scalar());
      } else if (key == "service_charge_amount") {
        charge = whole(scalar());
      } else if (key == "service_charge_waived_amount") {
        waived_amount = whole(scalar());
      } else if (key == "service_charge_waived_by") {
        const json::Value* v = scalar();
        // An empty name is not a waiver; somebody has to have waived the charge.
        waived = v != nullptr && v->is_string() && !v->text().empty();
      } else {
        in.skip();
      }
    }
  }
  // finish decides whether the quick reading can be trusted as a whole. If it refuses, the same
  // four values are taken from the parsed order below.
  if (in.finish()) {
    sale.tax_amount = tax;
    sale.service_charge_amount = charge;
    sale.service_charge_waived_amount = waived_amount;
    sale.service_charge_waived = waived;
    return;
  }
  const json::Value order = parse_or_null(raw);
  sale.tax_amount = i(order, "tax_amount");
  sale.service_charge_amount = i(order, "service_charge_amount");
  sale.service_charge_waived_amount = i(order, "service_charge_waived_amount");
  sale.service_charge_waived = s(order, "service_charge_waived_by").has_value();
}

}  // namespace

// Entries that cannot be read as a method are left out and the rest keep their order; a value that
// is not an array gives an empty list.
std::vector<Method> methods_from_json(const json::Value& array) {
  std::vector<Method> out;
  if (!array.is_array()) return out;
  for (const auto& e : array.items()) {
    if (auto m = Method::from_json(e)) out.push_back(std::move(*m));
  }
  return out;
}

// Gives each refund of one order its share of the order's tax and service charge, as a pair in
// that order under the refund's key. It reads the refunds of every till, because a share depends
// on the order's other refunds too.
Result<std::map<std::string, std::pair<int64_t, int64_t>>> refund_splits(Connection& c, std::string_view order_key) {
  json::Value order;
  {
    // The key may be the server's id or the one given on this device, so both columns are tried.
    auto st = c.prepare("SELECT raw FROM ledger_orders WHERE server_id=?1 OR okey=?1 LIMIT 1");
    if (!st) return st.error();
    st->bind(1, order_key);
    auto r = st->step();
    if (!r) return r.error();
    if (*r) order = parse_or_null(st->as_text(0));
    st->reset();
  }
  std::vector<tr::OrderRefund> refunds;
  {
    // Refunds are handed over in the order they were issued; rkey settles equal times, so the same
    // rows give the same sequence on each run.
    auto st = c.prepare("SELECT rkey, amount, raw FROM ledger_refunds WHERE order_id=?1 ORDER BY issued_at, rkey");
    if (!st) return st.error();
    st->bind(1, order_key);
    for (;;) {
      auto r = st->step();
      if (!r) return r.error();
      if (!*r) break;
      auto key = st->text(0);
      auto amount = st->int64(1);
      auto raw = st->text(2);
      if (!key || !amount || !raw) {
        st->reset();
        return !key ? key.error() : !amount ? amount.error() : raw.error();
      }
      json::Value rj = parse_or_null(*raw);
      tr::OrderRefund o;
      auto tax = int_member(rj, "tax_amount");
      auto sc = int_member(rj, "service_charge_amount");
      // A recorded split is used only when both parts are present. With one missing, the pair
      // stays unset and the till rules get no split for this refund.
      if (tax && sc) o.split = std::make_pair(*tax, *sc);
      o.key = *key;
      o.amount = *amount;
      refunds.push_back(std::move(o));
    }
  }
  std::map<std::string, std::pair<int64_t, int64_t>> out;
  if (refunds.empty()) return out;
  for (const auto& sp : tr::refund_splits(i(order, "total_amount"), i(order, "tax_amount"),
                                          i(order, "service_charge_amount"), refunds)) {
    out[sp.key] = {sp.tax, sp.service_charge};
  }
  return out;
}

// An unknown till gives an empty optional and not an error; a failed read of any table ends the
// whole computation, so no figures built from part of the data come out. The methods are those the
// caller has already loaded.
Result<std::optional<TillFigures>> compute(Connection& c, std::string_view till_id, const std::vector<Method>& methods) {
  // The report's many reads share one snapshot: its figures agree with each
  // other, and SQLite takes its read lock once rather than for every
  // statement (a shift with refunds runs hundreds of them).
  struct ReadSnapshot {
    Connection& conn;
    bool began = false;
    explicit ReadSnapshot(Connection& c) : conn(c) {
      // SQLite refuses a BEGIN inside a transaction, so one the caller already holds is used as it
      // is. If BEGIN fails, the reads still run, without the shared snapshot.
      if (!conn.in_transaction()) began = static_cast<bool>(conn.exec("BEGIN"));
    }
    // Ends only a transaction begun here, on every return path. The snapshot is declared before
    // the statements, so it is destroyed after them and the commit comes last.
    ~ReadSnapshot() {
      if (began) (void)conn.exec("COMMIT");
    }
    // A copy would commit the same transaction a second time.
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;
  } snapshot(c);
  TillFigures f;
  {
    auto st = c.prepare("SELECT raw, complete, srv_seq FROM ledger_tills WHERE id=?1");
    if (!st) return st.error();
    st->bind(1, till_id);
    auto r = st->step();
    if (!r) return r.error();
    if (!*r) return std::optional<TillFigures>{};
    f.till = parse_or_null(st->as_text(0));
    f.complete = st->as_int64(1) != 0;
    st->reset();
  }
  const int64_t opening_cash = i(f.till, "opening_cash");
  // Rows acknowledged by the service but not yet seen again in its feed past
  // this cursor are counted as unconfirmed; the orders among them while they
  // are read below.
  auto cursor = cursor_of(c, s(f.till, "branch_id").value_or(""));
  if (!cursor) return cursor.error();
  uint32_t unconfirmed_orders = 0;

  // The till's orders whose own create command still waits in the queue.
  std::unordered_set<std::string> queued_creates;
  {
    // Dead commands count as waiting: the service has not taken the order through them, so it
    // still exists only here.
    auto st = c.prepare(
        "SELECT entity_id FROM outbox WHERE status IN ('pending','inflight','dead')\n"
        "AND entity_type='order' AND op_type='create_order'");
    if (!st) return st.error();
    for (;;) {
      auto r = st->step();
      if (!r) return r.error();
      if (!*r) break;
      queued_creates.insert(st->as_text(0));
    }
  }
  // Each order with its payment legs in one pass (an order's rows come
  // together). The orders are read into flat arrays (a shift holds
  // thousands): the sales, their server ids beside them, and every leg's idx
  // in reading order with the offset of each order's first one, so that no
  // per-order array is made.
  std::vector<tr::Sale> read;
  std::vector<std::optional<std::string>> server_ids;
  std::vector<int64_t> leg_idx;
  std::vector<size_t> first_leg;
  {
    auto st = c.prepare("SELECT COUNT(*) FROM ledger_orders WHERE till_id=?1");
    if (!st) return st.error();
    st->bind(1, till_id);
    auto r = st->step();
    if (!r) return r.error();
    // The count serves only to reserve memory before the rows are read. Legs get half as much
    // again, so 1000 orders reserve room for 1500; more than that still fits, at the cost of a
    // reallocation.
    const auto n = static_cast<size_t>(std::max<int64_t>(0, st->as_int64(0)));
    st->reset();
    read.reserve(n);
    server_ids.reserve(n);
    first_leg.reserve(n);
    leg_idx.reserve(n + n / 2);
  }
  {
    // The left join keeps an order that has no payment rows: it comes back once, with the payment
    // columns null.
    auto st = c.prepare(
        "SELECT o.okey, o.status, o.payment_method, o.total_amount, o.tip_amount, o.tip_payment_method,\n"
        "o.tip_is_cash, o.srv_seq, o.acked, o.server_id, o.raw,\n"
        "p.method, p.amount, p.is_cash, p.idx, o.ack_seq\n"
        "FROM ledger_orders o LEFT JOIN ledger_payments p ON p.okey = o.okey WHERE o.till_id=?1");
    if (!st) return st.error();
    st->bind(1, till_id);
    json::TextReader amounts({});
    for (;;) {
      auto r = st->step();
      if (!r) return r.error();
      if (!*r) break;
      auto okey = st->text(0);
      if (!okey) {
        st->reset();
        return okey.error();
      }
      // A new key starts a new sale. Further rows with the same key only add legs, so an order
      // with three payments has its own columns read once.
      if (read.empty() || read.back().order_key != *okey) {
        auto status = st->text(1);
        auto pm = st->text(2);
        auto total = st->int64(3);
        auto tip = st->int64(4);
        auto tpm = st->opt_text(5);
        auto tic = st->opt_int64(6);
        auto sseq = st->int64(7);
        auto acked = st->int64(8);
        auto sid = st->opt_text(9);
        if (!status || !pm || !total || !tip || !tpm || !tic || !sseq || !acked || !sid) {
          st->reset();
          return read_error(c);
        }
        tr::Sale& sale = read.emplace_back();
        take_order_amounts(amounts, st->text_view(10), sale);
        sale.order_key = std::move(*okey);
        sale.status = std::move(*status);
        sale.payment_method = std::move(*pm);
        sale.tip_payment_method = std::move(*tpm);
        sale.total_amount = *total;
        sale.tip_amount = *tip;
        // A sale is local only when the feed has not brought it, the service has not acknowledged
        // it and its create command is still in the queue; all three must hold.
        sale.local_only = *sseq == 0 && *acked == 0 && queued_creates.count(sale.order_key) != 0;
        // An acknowledged order not yet seen in the feed is unconfirmed until the cursor reaches
        // its acknowledgement. With the cursor at 40, an ack_seq of 41 or null counts and 40 does
        // not.
        if (*acked == 1 && *sseq == 0 && (st->is_null(15) || st->as_int64(15) > *cursor)) ++unconfirmed_orders;
        // Three states: a stored flag says yes or no, and a null one leaves the tip to be classed
        // by its method's name.
        sale.tip_cash = !*tic ? tr::TipCash::ByName : (**tic != 0 ? tr::TipCash::Yes : tr::TipCash::No);
        server_ids.push_back(std::move(*sid));
        // Taken before any leg of this order is added, so it is the offset where its legs begin.
        first_leg.push_back(leg_idx.size());
      }
      // A null idx marks the row the left join made up for an order without payments, so there is
      // no leg to add.
      if (st->is_null(14)) continue;  // an order without payment legs
      auto method = st->text(11);
      auto amount = st->int64(12);
      auto cash = st->opt_int64(13);
      if (!method || !amount || !cash) {
        st->reset();
        return read_error(c);
      }
      // The flag stored with the payment wins; without one, only the method named "cash" counts as
      // cash.
      const bool is_cash = *cash ? **cash != 0 : *method == "cash";
      read.back().legs.push_back(tr::Leg{std::move(*method), *amount, is_cash});
      leg_idx.push_back(st->as_int64(14));
    }
  }
  // Each order's legs in idx order.
  for (size_t at = 0; at < read.size(); ++at) {
    auto& legs = read[at].legs;
    // Works because leg_idx received exactly one entry per leg, in the order the legs were added:
    // the slice from the order's offset, as long as its legs, belongs to it alone.
    const auto idx = leg_idx.begin() + static_cast<std::ptrdiff_t>(first_leg[at]);
    const auto idx_end = idx + static_cast<std::ptrdiff_t>(legs.size());
    if (legs.size() < 2 || std::is_sorted(idx, idx_end)) continue;
    std::vector<size_t> order(legs.size());
    for (size_t n = 0; n < order.size(); ++n) order[n] = n;
    // Sorts positions and not the legs, since the idx values lie in another array. With idx 2, 0,
    // 1 the positions become 1, 2, 0 and the legs are then moved in that order.
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return idx[x] < idx[y]; });
    std::vector<tr::Leg> sorted_legs;
    sorted_legs.reserve(legs.size());
    for (size_t n : order) sorted_legs.push_back(std::move(legs[n]));
    legs = std::move(sorted_legs);
  }
  // The sales go to the till rules in key order; sorting positions here (and
  // moving each sale once, below) is cheaper than having SQLite sort the shift
  // through a temporary tree.
  std::vector<size_t> key_order(read.size());
  for (size_t n = 0; n < key_order.size(); ++n) key_order[n] = n;
  std::sort(key_order.begin(), key_order.end(),
            [&](size_t x, size_t y) { return read[x].order_key < read[y].order_key; });
  std::vector<tr::MovementRow> rows;
  {
    auto st = c.prepare("SELECT ckey, server_id, amount, kind, corrects_id, created_at, raw FROM ledger_cash WHERE till_id=?1");
    if (!st) return st.error();
    st->bind(1, till_id);
    for (;;) {
      auto r = st->step();
      if (!r) return r.error();
      if (!*r) break;
      auto ckey = st->text(0);
      auto sid = st->opt_text(1);
      auto amount = st->int64(2);
      auto kind = st->text(3);
      auto corr = st->opt_text(4);
      auto created = st->text(5);
      auto raw = st->text(6);
      if (!ckey || !sid || !amount || !kind || !corr || !created || !raw) {
        st->reset();
        return read_error(c);
      }
      json::Value mj = parse_or_null(*raw);
      tr::MovementRow m;
      m.id = *ckey;
      m.server_id = *sid;
      m.amount = *amount;
      m.kind = *kind;
      m.corrects_id = *corr;
      m.created_at = *created;
      // The note and the name live only in the raw JSON, and are empty when absent.
      m.note = text_member(mj, "note");
      m.moved_by_name = text_member(mj, "moved_by_name");
      rows.push_back(std::move(m));
    }
  }
  f.movements = tr::movements(std::move(rows));

  struct RefundRow {
    std::string rkey, method, order_id;
    int64_t amount = 0;
    bool is_cash = false;
  };
  std::vector<RefundRow> refund_rows;
  {
    auto st = c.prepare("SELECT rkey, amount, method, is_cash, order_id FROM ledger_refunds WHERE till_id=?1");
    if (!st) return st.error();
    st->bind(1, till_id);
    for (;;) {
      auto r = st->step();
      if (!r) return r.error();
      if (!*r) break;
      auto rkey = st->text(0);
      auto amount = st->int64(1);
      auto method = st->text(2);
      auto cash = st->int64(3);
      auto order = st->text(4);
      if (!rkey || !amount || !method || !cash || !order) {
        st->reset();
        return read_error(c);
      }
      refund_rows.push_back({*rkey, *method, *order, *amount, *cash != 0});
    }
  }
  // The split of an order is the same for every refund of it: work it out once.
  std::map<std::string, std::map<std::string, std::pair<int64_t, int64_t>>> splits;
  // Returns a pointer into the map. It stays valid while more orders are added, because a std::map
  // does not move its entries on insertion. A failed read is not cached.
  auto split_of = [&](const std::string& order) -> Result<const std::map<std::string, std::pair<int64_t, int64_t>>*> {
    auto it = splits.find(order);
    if (it == splits.end()) {
      auto sp = refund_splits(c, order);
      if (!sp) return sp.error();
      it = splits.emplace(order, std::move(*sp)).first;
    }
    return &it->second;
  };
  std::vector<tr::Refund> refunds;
  refunds.reserve(refund_rows.size());
  for (const auto& rr : refund_rows) {
    auto sp = split_of(rr.order_id);
    if (!sp) return sp.error();
    // A refund without an entry in its order's split still counts with its full amount, carrying 0
    // tax and 0 service charge.
    std::pair<int64_t, int64_t> share{0, 0};
    if (auto it = (*sp)->find(rr.rkey); it != (*sp)->end()) share = it->second;
    refunds.push_back(tr::Refund{rr.method, rr.amount, share.first, share.second, rr.is_cash});
  }
  // Orders without any refund have shares of 0: look up only the ones that have.
  std::unordered_set<std::string> refunded_keys;
  {
    // Looks at the refunds of all tills, since an order sold on this till may have been refunded
    // on another.
    auto st = c.prepare(
        "SELECT DISTINCT order_id FROM ledger_refunds");
    if (!st) return st.error();
    for (;;) {
      auto r = st->step();
      if (!r) return r.error();
      if (!*r) break;
      refunded_keys.insert(st->as_text(0));
    }
  }
  std::vector<tr::Sale> sales;
  sales.reserve(read.size());
  for (const size_t at : key_order) {
    tr::Sale& sale = read[at];
    // Refunded and voided sales get no refund shares here; the shares are for sales that still
    // stand after a part was given back.
    if (!refunded_keys.empty() && sale.status != "refunded" && sale.status != "voided") {
      const std::optional<std::string>& server_id = server_ids[at];
      // Refunds may name an order by its server id or by its local key. The server id is tried
      // first, and is null for an order that has none.
      const std::string* candidates[] = {server_id ? &*server_id : nullptr, &sale.order_key};
      for (const std::string* cand : candidates) {
        if (cand == nullptr || refunded_keys.count(*cand) == 0) continue;
        auto sp = split_of(*cand);
        if (!sp) return sp.error();
        int64_t tax = 0;
        int64_t sc = 0;
        // The shares of all refunds of the order are added up with saturation, so extreme amounts
        // stop at the limit and do not wrap round.
        for (const auto& [k, v] : **sp) {
          tax = money::sat_add(tax, v.first);
          sc = money::sat_add(sc, v.second);
        }
        // A sum of 0 for both goes on to the next candidate; the first one with a share ends the
        // search, so the shares found under two keys are not added together.
        if (tax != 0 || sc != 0) {
          sale.refunded_tax = tax;
          sale.refunded_service_charge = sc;
          break;
        }
      }
    }
    // The sale is moved out, so its entry in read must not be used after this. Each position
    // occurs once in key_order, so none is moved twice.
    sales.push_back(std::move(sale));
  }
  std::vector<tr::Method> tm;
  tm.reserve(methods.size());
  for (const auto& m : methods) tm.push_back(tr::Method{m.id, m.name, m.created_at, m.is_cash, m.is_active});
  // Passed on as an optional, so a till whose JSON holds no closing_cash_system is not taken for
  // one that closed at 0.
  const std::optional<int64_t> closing_system = int_member(f.till, "closing_cash_system");
  // All the money rules are applied in this one call; what comes before only gathers its input and
  // what follows only copies its result.
  tr::Figures g = tr::fold(opening_cash, closing_system, sales, f.movements, refunds, tm);
  f.payment_summary = std::move(g.payment_summary);
  f.method_totals = std::move(g.close_methods);
  f.system_cash = g.system_cash;
  f.expected_cash = g.expected_cash;
  f.total_payments = g.total_payments;
  f.voided_amount = g.voided_amount;
  f.net_payments = g.net_payments;
  f.total_tips = g.total_tips;
  f.cash_tips = g.cash_tips;
  f.non_cash_tips = g.non_cash_tips;
  f.cash_movements_in = g.cash_movements_in;
  f.cash_movements_out = g.cash_movements_out;
  f.safe_drops = g.safe_drops;
  f.cash_adjustments = g.corrections;
  f.cash_movements_net = g.cash_movements_net;
  f.refunds_issued_count = g.refunds_issued_count;
  f.refunds_issued_amount = g.refunds_issued_amount;
  f.refunds_issued_cash = g.refunds_issued_cash;
  f.cash_in_refunded_sales = g.cash_in_refunded_sales;
  f.total_tax = g.total_tax;
  f.total_service_charge = g.total_service_charge;
  f.refunds_issued_tax = g.refunds_issued_tax;
  f.refunds_issued_service_charge = g.refunds_issued_service_charge;
  f.service_charge_waived_count = g.service_charge_waived_count;
  f.service_charge_waived_amount = g.service_charge_waived_amount;

  {
    // Counts commands of this till that the service has yet to take, dead ones included. A type
    // missing from the list does not hold back a comparison with the server, so a new command that
    // changes the till's money belongs in it.
    auto st = c.prepare(
        "SELECT (SELECT COUNT(*) FROM outbox WHERE till_id=?1 AND status IN ('pending','inflight','dead')\n"
        "AND op_type IN ('create_order','void_order','refund_order','cash_movement','spot_report_view',"
        "'settle_open_ticket','close_till','close_shift'))");
    if (!st) return st.error();
    st->bind(1, till_id);
    auto r = st->step();
    if (!r) return r.error();
    f.queued_commands = static_cast<uint32_t>(st->as_int64(0));
    st->reset();
  }
  {
    // Applies to cash movements and refunds the same test the orders passed while they were read:
    // acknowledged, not in the feed, and beyond the cursor or without an ack_seq.
    auto st = c.prepare(
        "SELECT (SELECT COUNT(*) FROM ledger_cash WHERE till_id=?1 AND acked=1 AND srv_seq=0 AND (ack_seq IS NULL OR "
        "ack_seq > ?2))\n"
        "+ (SELECT COUNT(*) FROM ledger_refunds WHERE till_id=?1 AND acked=1 AND srv_seq=0 AND (ack_seq IS NULL OR "
        "ack_seq > ?2))");
    if (!st) return st.error();
    st->bind(1, till_id).bind(2, *cursor);
    auto r = st->step();
    if (!r) return r.error();
    // The orders were counted in the join above, which spares a third pass over their table.
    f.unconfirmed_rows = static_cast<uint32_t>(st->as_int64(0)) + unconfirmed_orders;
    st->reset();
  }
  auto spots = spot::for_till(c, till_id);
  if (!spots) return spots.error();
  f.spot_rows = std::move(*spots);
  return std::optional<TillFigures>(std::move(f));
}

}  // namespace palvo::ledger::report
