/*
 * Checks the figures worked out from the ledger tables, when a service report may stand in for
 * them, the pruning of old rows and the comparison of the two sides. Most tests write JSON rows
 * and queued commands into a fresh in-memory store, then read the outcome through `views`,
 * `retention` or `parity`. These parts meet in the store: row sequences, the `sync:next:` cursor,
 * the `complete` flag and the `ledger:parity_seq:` marks. A test therefore sets the cursor and the
 * flag before it asks which side counts or which tills are due. Time is passed in, so limits can
 * be tested to the millisecond.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "palvo/ledger/apply.h"
#include "palvo/ledger/parity.h"
#include "palvo/ledger/report.h"
#include "palvo/ledger/retention.h"
#include "palvo/ledger/views.h"
#include "palvo/store/outbox.h"
#include "palvo/store/store.h"
#include "palvo/testing/json_text.h"

namespace palvo::ledger {
namespace {

using palvo::testing::J;

// Tests take this once and derive row times from that single value, so the ages they set up do not
// shift while the test runs.
int64_t wall_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Formats in UTC, to match the `Z`. Milliseconds are dropped, so 1999 becomes second 1, and a row
// can look up to 999 ms older than asked for; limits checked to the millisecond must set their
// column directly.
std::string rfc(int64_t ms) {
  const int64_t secs = ms / 1000;
  std::time_t t = secs;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

class Report : public ::testing::Test {
 protected:
  void SetUp() override { store = *store::Store::open(""); }
  std::string one(const std::string& sql) {
    return store->with_conn([&](Connection& c) {
      auto st = c.prepare_uncached(sql);
      EXPECT_TRUE(st.ok()) << sql;
      auto r = st->step();
      if (!r.ok() || !*r) return std::string("<none>");
      return st->is_null(0) ? std::string("NULL") : st->as_text(0);
    });
  }
  // The row's key comes from `key_of`, as for real rows; a test that needs a key different from
  // the row's id calls `write_row` itself. The sequence of 1 is low enough that tests about
  // sequences pass their own.
  void write(std::string_view type, std::string_view row, LedgerSource src = LedgerSource::Feed, int64_t seq = 1) {
    store->with_conn([&](Connection& c) {
      auto k = key_of(type, J(row));
      ASSERT_TRUE(k);
      auto r = write_row(c, type, *k, J(row), src, seq);
      ASSERT_TRUE(r.ok()) << r.error().debug_string();
    });
  }
  // The payload is empty, so what a queued command affects follows from its kind, entity and till
  // alone. Without a till it can be linked to one just through its entity.
  void enqueue(const std::string& id, const std::string& op, const std::string& type, const std::string& entity,
               std::optional<std::string> till = std::nullopt) {
    store->with_conn([&](Connection& c) {
      store::NewOutboxOp o;
      o.id = id;
      o.op_type = op;
      o.idempotency_key = id;
      o.payload = "{}";
      o.event_at = "2024-06-10T10:00:00+00:00";
      o.entity_type = type;
      o.entity_id = entity;
      o.till_id = till;
      ASSERT_TRUE(store::enqueue_on(c, o).ok());
    });
  }
  // A till that is not found fails the test but returns zero figures, so the checks that follow
  // still run instead of reading an empty optional.
  report::TillFigures figures(std::string_view till) {
    auto f = views::figures(*store, till);
    EXPECT_TRUE(f.ok());
    EXPECT_TRUE(f.ok() && f->has_value());
    return f.ok() && *f ? **f : report::TillFigures{};
  }
  std::shared_ptr<store::Store> store;
};

// Two refunds of 50 on an order of 100 split its tax of 15. The first gets 7.5, rounded away from
// zero to 8, and the second gets 7, so the shares add up to 15 and not 16. The service charge of
// 10 divides evenly into 5 and 5.
TEST_F(Report, RefundSplitsRoundHalvesAwayAndKeepExplicitShares) {
  write("order", R"({"id":"O","total_amount":100,"tax_amount":15,"service_charge_amount":10})");
  write("refund", R"({"id":"r1","order_id":"O","amount":50,"issued_at":"2024-06-10T10:00:00Z"})");
  write("refund", R"({"id":"r2","order_id":"O","amount":50,"issued_at":"2024-06-10T11:00:00Z"})");
  auto sp = store->with_conn([](Connection& c) { return report::refund_splits(c, "O"); });
  ASSERT_TRUE(sp.ok());
  EXPECT_EQ((*sp)["r1"], (std::pair<int64_t, int64_t>{8, 5}));
  EXPECT_EQ((*sp)["r2"], (std::pair<int64_t, int64_t>{7, 5}));

  // Shares given on the refund are kept as they are, even a negative one. Without them and without
  // a known order there is nothing to divide, so x2 gets zeros.
  write("refund", R"({"id":"x1","order_id":"nowhere","amount":5,"tax_amount":2,"service_charge_amount":-1})");
  write("refund", R"({"id":"x2","order_id":"nowhere","amount":5})");
  auto lone = store->with_conn([](Connection& c) { return report::refund_splits(c, "nowhere"); });
  EXPECT_EQ((*lone)["x1"], (std::pair<int64_t, int64_t>{2, -1}));
  EXPECT_EQ((*lone)["x2"], (std::pair<int64_t, int64_t>{0, 0}));
}

TEST_F(Report, EmptyTillAndMissingTill) {
  write("till", R"({"id":"T","branch_id":"B","status":"open","opening_cash":500,"opened_at":"2024-06-10T08:00:00Z"})");
  auto f = figures("T");
  EXPECT_EQ(f.system_cash, 500);
  EXPECT_EQ(f.expected_cash, 500);
  EXPECT_EQ(f.total_payments, 0);
  // A closed till expects the cash recorded at closing, 700, and not the 500 that its opening
  // alone would give. The unreadable opening time does not get in the way.
  write("till", R"({"id":"T2","status":"closed","opening_cash":500,"closing_cash_system":700,"opened_at":"x"})");
  EXPECT_EQ(figures("T2").expected_cash, 700);
  // An unknown till is a success with no value, so callers can tell it from a failed read.
  auto none = views::figures(*store, "nope");
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
  // With unreadable stored JSON the figures still come back. The opening cash of 500 is lost with
  // it, which is why the result is 0.
  store->with_conn([](Connection& c) { ASSERT_TRUE(c.exec("UPDATE ledger_tills SET raw='{{' WHERE id='T'").ok()); });
  EXPECT_EQ(figures("T").system_cash, 0);
}

// A small shift worked through by hand: the figures the service's rules give.
TEST_F(Report, ShiftFiguresFromTheLedger) {
  ASSERT_TRUE(store->kv_put("catalog:payment_methods", R"([{"id":"m1","name":"cash","is_cash":true},{"id":"m2","name":"card"},
                                             {"id":"","name":"bad"}])").ok());
  write("till", R"({"id":"T","branch_id":"B","status":"open","opening_cash":1000,"opened_at":"2024-06-10T08:00:00Z"})");
  // The tip has no `tip_is_cash`. The order was paid in cash, so its 20 counts as cash, while the
  // next order says false and keeps its 10 out of the drawer.
  write("order", R"({"id":"o1","till_id":"T","branch_id":"B","status":"completed","total_amount":300,"tax_amount":30,
                     "payment_method":"cash","tip_amount":20,
                     "payment_legs":[{"method":"cash","amount":300}]})");
  // Paid in two parts. Just the 50 of the cash leg enters the drawer, and the order is counted
  // under both methods in the summary.
  write("order", R"({"id":"o2","till_id":"T","branch_id":"B","status":"completed","total_amount":200,"tax_amount":20,
                     "payment_method":"card","tip_amount":10,"tip_is_cash":false,
                     "service_charge_amount":0,"service_charge_waived_amount":15,"service_charge_waived_by":"m",
                     "payment_legs":[{"method":"card","amount":150,"is_cash":false},{"method":"cash","amount":50}]})");
  // The cash leg of a voided order adds nothing to the drawer or to the payments; its 80 appears
  // in `voided_amount`.
  write("order", R"({"id":"o3","till_id":"T","branch_id":"B","status":"voided","total_amount":80,
                     "payment_method":"cash","payment_legs":[{"method":"cash","amount":80}]})");
  write("order", R"({"id":"o4","till_id":"T","branch_id":"B","status":"refunded","total_amount":60,
                     "payment_method":"cash","payment_legs":[{"method":"cash","amount":60}]})");
  // The 60 that came in with o4 goes out again here. Both sides are counted, so the drawer ends
  // where it would have been without the sale.
  write("refund", R"({"id":"r1","till_id":"T","order_id":"o4","amount":60,"method":"cash","is_cash":true})");
  // A refund by card lowers the tax of its order but takes no cash, so it is in the refund total
  // and not in the cash part.
  write("refund", R"({"id":"r2","till_id":"T","order_id":"o1","amount":150,"method":"card","is_cash":false})");
  write("cash_movement", R"({"id":"c1","till_id":"T","amount":100,"kind":"pay_in","note":"float",
                             "created_at":"2024-06-10T09:00:00Z"})");
  write("cash_movement", R"({"id":"c2","till_id":"T","amount":-40,"kind":"pay_out","created_at":"2024-06-10T09:30:00Z"})");
  auto f = figures("T");
  // cash: 1000 + (300 + 20 tip) + 50 + 60 (refunded sale still took cash) + 100 - 40 - 60 refund
  EXPECT_EQ(f.system_cash, 1430);
  // 300 of o1 plus 200 of o2. The refunded o4 is left out here although its cash is in the drawer
  // figure, so the two cannot be derived from each other.
  EXPECT_EQ(f.total_payments, 500);
  EXPECT_EQ(f.voided_amount, 80);
  EXPECT_EQ(f.total_tips, 30);
  EXPECT_EQ(f.cash_tips, 20);
  EXPECT_EQ(f.cash_movements_in, 100);
  // Stored as -40 and shown as a positive amount; the sign comes back in the net of 100 - 40 = 60.
  EXPECT_EQ(f.cash_movements_out, 40);
  EXPECT_EQ(f.cash_movements_net, 60);
  EXPECT_EQ(f.refunds_issued_count, 2);
  // 60 in cash plus 150 by card.
  EXPECT_EQ(f.refunds_issued_amount, 210);
  EXPECT_EQ(f.refunds_issued_cash, 60);
  EXPECT_EQ(f.cash_in_refunded_sales, 60);
  // 150 of the 300 on o1 was refunded, so 15 of its 30 tax goes, and 15 + 20 = 35 remains. Neither
  // o3 nor o4 carries tax.
  EXPECT_EQ(f.total_tax, 30 - 15 + 20);  // half of o1 refunded
  EXPECT_EQ(f.service_charge_waived_count, 1);
  EXPECT_EQ(f.service_charge_waived_amount, 15);
  ASSERT_EQ(f.payment_summary.size(), 2u);
  EXPECT_EQ(f.payment_summary[0].payment_method, "card");
  // The cash of two orders, 300 from o1 and 50 from o2, which is also why the count below is 2.
  EXPECT_EQ(f.payment_summary[1].total, 350);
  EXPECT_EQ(f.payment_summary[1].order_count, 2u);
}

TEST_F(Report, OrderAmountsCountOnlyAsIntegers) {
  write("till", R"({"id":"T","status":"open","opened_at":"2024-06-10T08:00:00Z"})");
  // The numbers are what the one row adds to its till, not the totals after it.
  struct Case {
    const char* row;
    int64_t tax;
    int64_t waived;
  } cases[] = {
      {R"({"id":"a","till_id":"T","tax_amount":7,"service_charge_waived_by":"m"})", 7, 1},
      {R"({"id":"b","till_id":"T","tax_amount":5.0,"service_charge_waived_by":""})", 0, 0},
      {R"({"id":"c","till_id":"T","tax_amount":"9","service_charge_waived_by":3})", 0, 0},
      {R"({"id":"d","till_id":"T","tax_amount":9223372036854775808})", 0, 0},
      {R"({"id":"e","till_id":"T","tax_amount":-4})", -4, 0},
      {R"({"id":"f","till_id":"T","tax_amount":true,"service_charge_waived_by":{"a":1}})", 0, 0},
      {R"({"id":"g","till_id":"T","tax_amount":1e2,"service_charge_waived_by":null})", 0, 0},
      {R"({"id":"h","till_id":"T","tax_amount":-0,"service_charge_waived_by":"\u00e9"})", 0, 1},
  };
  // The rows share one till and the totals run on from case to case: the tax goes 7, 7, 7, 7, 3,
  // 3, 3, 3. Values such as 5.0, 1e2, the text "9" and a number one above the 64-bit maximum add
  // 0. A waiver counts when its name is a non-empty string, so 3, null and an object do not.
  int64_t tax = 0;
  int64_t waived = 0;
  for (const auto& c : cases) {
    write("order", c.row);
    tax += c.tax;
    waived += c.waived;
    auto f = figures("T");
    EXPECT_EQ(f.total_tax, tax) << c.row;
    EXPECT_EQ(f.service_charge_waived_count, waived) << c.row;
  }
  // The first order's JSON no longer reads, so its 7 drops out of the total of 3 and leaves -4,
  // without failing the other rows.
  store->with_conn([](Connection& c) { ASSERT_TRUE(c.exec("UPDATE ledger_orders SET raw='nope' WHERE okey='a'").ok()); });
  EXPECT_EQ(figures("T").total_tax, -4);
}

TEST_F(Report, QueuedAndUnconfirmedCounts) {
  write("till", R"({"id":"T","branch_id":"B","status":"open","opened_at":"2024-06-10T08:00:00Z"})");
  write("order", R"({"idempotency_key":"L","till_id":"T","total_amount":5,"payment_legs":[{"method":"cash","amount":5}]})",
        LedgerSource::Local, 0);
  // Of the three commands this one alone counts for T: holding a table changes no money, and c3
  // belongs to another till.
  enqueue("c1", "create_order", "order", "L", "T");
  enqueue("c2", "hold_table", "table", "x", "T");
  enqueue("c3", "create_order", "order", "other", "T2");
  auto f = figures("T");
  EXPECT_EQ(f.queued_commands, 1u);
  EXPECT_EQ(f.expected_cash, 5);
  // The service has accepted the order at sequence 50, but the feed has not brought it back yet.
  // Until the cursor gets there the row is unconfirmed, even though nothing is queued any more.
  store->with_conn([](Connection& c) {
    ASSERT_TRUE(c.exec("UPDATE outbox SET status='acked'; UPDATE ledger_orders SET acked=1 WHERE okey='L'").ok());
    ASSERT_TRUE(set_ack_seq(c, "order", "L", 50).ok());
  });
  EXPECT_EQ(figures("T").unconfirmed_rows, 1u);
  // The cursor reaching the acknowledged sequence is enough; it need not go past it. The plus sign
  // is accepted as part of the number.
  ASSERT_TRUE(store->kv_put("sync:next:B", "+50").ok());
  EXPECT_EQ(figures("T").unconfirmed_rows, 0u);
}

// The opening cash is 807 below the 64-bit maximum, so adding either order would overflow. The sum
// must stop at the maximum, since a wrapped one would show a huge negative drawer.
TEST_F(Report, MoneySumsSaturate) {
  write("till", R"({"id":"T","status":"open","opening_cash":9223372036854775000,"opened_at":"2024-06-10T08:00:00Z"})");
  write("order", R"({"id":"o1","till_id":"T","total_amount":9223372036854775000,
                     "payment_legs":[{"method":"cash","amount":9223372036854775000}]})");
  write("order", R"({"id":"o2","till_id":"T","total_amount":9223372036854775000,
                     "payment_legs":[{"method":"cash","amount":9223372036854775000}]})");
  auto f = figures("T");
  EXPECT_EQ(f.system_cash, INT64_MAX);
  EXPECT_EQ(f.total_payments, INT64_MAX);
}

// A sign is allowed, but it needs digits after it and nothing else may follow. Whatever does not
// fit reads as 0, the same as a branch with no cursor, while the lowest 64-bit value is still read
// exactly.
TEST_F(Report, CursorReadsOnlyPlainDecimals) {
  struct Case {
    const char* text;
    int64_t want;
  } cases[] = {{"+42", 42}, {"-7", -7}, {"42abc", 0}, {"", 0}, {"-", 0}, {"9223372036854775808", 0},
               {"-9223372036854775808", INT64_MIN}};
  for (const auto& c : cases) {
    ASSERT_TRUE(store->kv_put("sync:next:B", c.text).ok());
    EXPECT_EQ(*store->with_conn([](Connection& conn) { return cursor_of(conn, "B"); }), c.want) << c.text;
  }
  EXPECT_EQ(*store->with_conn([](Connection& conn) { return cursor_of(conn, "none"); }), 0);
}

TEST_F(Report, TillsToCheckAndNewestSeq) {
  // The closed tills lie one hour on either side of 48 hours, far enough that the dropped
  // milliseconds make no difference.
  const int64_t now = wall_ms();
  const int64_t h = 3600000;
  write("till", R"({"id":"OPEN","status":"open","opened_at":"2020-01-01T00:00:00Z"})", LedgerSource::Feed, 3);
  write("till", R"({"id":"C47","status":"closed","opened_at":"2020-01-01T00:00:00Z","closed_at":")" + rfc(now - 47 * h) +
                    R"("})");
  // Recent enough, but already reconciled as clean, so there is nothing left to check.
  write("till", R"({"id":"C47clean","status":"closed","reconciliation_status":"clean","opened_at":"2020-01-01T00:00:00Z",
                    "closed_at":")" + rfc(now - 47 * h) + R"("})");
  write("till", R"({"id":"C49","status":"closed","opened_at":"2020-01-01T00:00:00Z","closed_at":")" + rfc(now - 49 * h) +
                    R"("})");
  write("till", R"({"id":"NC","status":"open","opened_at":"2020-01-01T00:00:00Z"})");
  store->with_conn([](Connection& c) {
    // NC stays incomplete. It is open and would be due otherwise, but figures from a till with
    // rows still to come would differ from the service's without meaning anything.
    ASSERT_TRUE(c.exec("UPDATE ledger_tills SET complete=1 WHERE id<>'NC'").ok());
  });
  auto ids = views::tills_to_check(*store, now);
  ASSERT_TRUE(ids.ok());
  // The order of the ids is not part of what is checked.
  std::sort(ids->begin(), ids->end());
  EXPECT_EQ(*ids, (std::vector<std::string>{"C47", "OPEN"}));
  // The newest sequence covers the till's rows too: the till itself is at 3 and its order at 17.
  write("order", R"({"id":"o","till_id":"OPEN"})", LedgerSource::Feed, 17);
  EXPECT_EQ(*views::newest_seq(*store, "OPEN"), 17);
  // Sequence 0 stands for a till that has no rows.
  EXPECT_EQ(*views::newest_seq(*store, "ghost"), 0);
  EXPECT_FALSE(views::till_complete(*store, "ghost"));
}

// One condition is broken and mended at a time. The service report counts when it has a sequence,
// the feed has reached it, no ledger row of the till is newer and no command for the till is
// queued.
TEST_F(Report, ServerAuthorityNeedsTheFeedAtTheReportSequence) {
  write("till", R"({"id":"T","branch_id":"B","status":"open","opened_at":"2024-06-10T08:00:00Z"})", LedgerSource::Feed, 5);
  auto put = [&](int64_t as_of) {
    ASSERT_TRUE(views::put_till_report(*store, "T",
                                       J(R"({"till":{"id":"T"},"as_of_seq":)" + std::to_string(as_of) + "}"))
                    .ok());
  };
  auto has = [&] { return views::server_authority(*store, "T")->has_value(); };
  // A report at sequence 0 cannot be placed against the feed, so it does not count.
  put(0);
  EXPECT_FALSE(has());
  put(7);
  ASSERT_TRUE(store->kv_put("sync:next:B", "6").ok());
  EXPECT_FALSE(has());  // feed behind the report
  ASSERT_TRUE(store->kv_put("sync:next:B", "7").ok());
  EXPECT_TRUE(has());
  write("order", R"({"id":"o","till_id":"T"})", LedgerSource::Feed, 8);
  EXPECT_FALSE(has());  // ledger newer than the report
  // A newer report alone is not enough: the cursor has to catch up to 8 as well.
  put(8);
  ASSERT_TRUE(store->kv_put("sync:next:B", "8").ok());
  EXPECT_TRUE(has());
  // The queued void is not in the report's figures, so the ledger has to be used again until it is
  // through.
  enqueue("q", "void_order", "order", "o", "T");
  EXPECT_FALSE(has());
  // Four reports were put for the same till, and each replaced the one before.
  EXPECT_EQ(one("SELECT COUNT(*) FROM till_reports"), "1");
}

TEST_F(Report, RetentionRemovesOldTillsUnlessStillNeeded) {
  const int64_t now = wall_ms();
  const int64_t day = 86400000;
  // Opening and closing share one time, so it does not matter for these tills which of the two an
  // age is measured from.
  auto closed_till = [&](const std::string& id, int64_t at) {
    write("till", R"({"id":")" + id + R"(","status":"closed","opened_at":")" + rfc(at) + R"(","closed_at":")" + rfc(at) +
                      R"("})");
  };
  closed_till("OLD", now - 31 * day);
  // This till gets a row in each dependent table, so the later count of 0 shows that nothing is
  // left behind when the till goes.
  write("order", R"({"id":"o-old","till_id":"OLD","payment_legs":[{"method":"cash","amount":1}]})");
  write("refund", R"({"id":"r-old","till_id":"OLD","order_id":"o-old"})");
  write("cash_movement", R"({"id":"c-old","till_id":"OLD"})");
  store->with_conn([](Connection& c) {
    ASSERT_TRUE(spot::upsert(c, J(R"({"id":"v","till_id":"OLD"})"), "server").ok());
  });
  ASSERT_TRUE(views::put_till_report(*store, "OLD", J(R"({"till":{"id":"OLD"}})")).ok());
  closed_till("HELD", now - 40 * day);
  write("order", R"({"id":"o-held","till_id":"HELD"})");
  // No till is given, so the command protects HELD just by way of its order: removing the order
  // would leave the void with nothing to act on.
  enqueue("v", "void_order", "order", "o-held");
  closed_till("FRESHACK", now - 40 * day);
  write("order", R"({"idempotency_key":"o-ack","till_id":"FRESHACK"})", LedgerSource::Acknowledged);
  // The write time is set by hand, because `write_row` gives no way to choose it here. At 300000
  // ms before `now` the acknowledged row is half way through its ten minutes.
  store->with_conn([&](Connection& c) {
    ASSERT_TRUE(c.exec("UPDATE ledger_orders SET local_updated_at=" + std::to_string(now - 300000) +
                       " WHERE okey='o-ack'")
                    .ok());
  });
  // An open till stays whatever its age.
  write("till", R"({"id":"OPEN","status":"open","opened_at":")" + rfc(now - 400 * day) + R"("})");
  // These orders name a till that is not in the ledger, so their own `created_at` decides. A time
  // that cannot be read keeps the row, since its age is unknown.
  write("order", R"({"id":"orphan31","till_id":"gone","created_at":")" + rfc(now - 31 * day) + R"("})");
  write("order", R"({"id":"orphan29","till_id":"gone","created_at":")" + rfc(now - 29 * day) + R"("})");
  write("order", R"({"id":"orphanbad","till_id":"gone","created_at":"later"})");

  auto n = retention::prune(*store, now);
  ASSERT_TRUE(n.ok()) << n.error().debug_string();
  EXPECT_EQ(one("SELECT group_concat(id) FROM (SELECT id FROM ledger_tills ORDER BY id)"), "FRESHACK,HELD,OPEN");
  EXPECT_EQ(one("SELECT group_concat(okey) FROM (SELECT okey FROM ledger_orders ORDER BY okey)"),
            "o-ack,o-held,orphan29,orphanbad");
  EXPECT_EQ(one("SELECT (SELECT COUNT(*) FROM ledger_payments)+(SELECT COUNT(*) FROM ledger_refunds)+"
                "(SELECT COUNT(*) FROM ledger_cash)+(SELECT COUNT(*) FROM ledger_spot_views)+"
                "(SELECT COUNT(*) FROM till_reports)"),
            "0");
  EXPECT_EQ(*n, 7u);  // 5 rows of OLD besides legs and the spot view, its report, one orphan
  // A second run finds nothing, so pruning can be repeated at will.
  EXPECT_EQ(*retention::prune(*store, now), 0u);
  // Ten minutes after its last write, the acknowledged row no longer keeps its till.
  EXPECT_EQ(*retention::prune(*store, now + 300000), 0u);  // still inside the ten minutes
  // The row is now 600001 ms old, one past the limit; in the call before it was exactly 600000 and
  // still protected its till.
  EXPECT_EQ(*retention::prune(*store, now + 300001), 2u);
}

TEST_F(Report, RetentionKeepsTheNewest400ClosedTills) {
  const int64_t now = wall_ms();
  // A single transaction for the 450 writes; the first failure is handed back and ends the loop.
  auto filled = store->with_tx([&](Connection& c) -> Status {
    for (int n = 0; n < 450; ++n) {
      // The tills are one minute apart and span under eight hours, so the age limit plays no part.
      // The first ten have no readable time and rank as the oldest: with T410 to T449 they make up
      // the 50 that go, and T10 to T409 are the 400 that stay.
      const std::string at = n < 10 ? "not a time" : rfc(now - int64_t{n} * 60000);
      auto r = write_row(c, "till", "T" + std::to_string(n),
                         J(R"({"id":"x","status":"closed","opened_at":")" + at + R"(","closed_at":")" + at + R"("})"),
                         LedgerSource::Feed, 1);
      if (!r) return r.error();
    }
    return ok_status();
  });
  ASSERT_TRUE(filled.ok());
  EXPECT_EQ(*retention::prune(*store, now), 50u);
  EXPECT_EQ(one("SELECT COUNT(*) FROM ledger_tills WHERE id IN ('T0','T9','T449','T410')"), "0");
  EXPECT_EQ(one("SELECT COUNT(*) FROM ledger_tills WHERE id IN ('T10','T409')"), "2");
}

TEST_F(Report, RetentionFailureLeavesEverythingInPlace) {
  const int64_t now = wall_ms();
  write("till", R"({"id":"OLD","status":"closed","opened_at":"2000-01-01T00:00:00Z"})");
  write("order", R"({"id":"orphan","till_id":"gone","created_at":"2000-01-01T00:00:00Z"})");
  // Taking away a table that pruning needs makes it fail. Both rows are from 2000 and would
  // otherwise go, so finding both shows that nothing was removed halfway.
  store->with_conn([](Connection& c) { ASSERT_TRUE(c.exec("DROP TABLE order_details").ok()); });
  EXPECT_FALSE(retention::prune(*store, now).ok());
  EXPECT_EQ(one("SELECT (SELECT COUNT(*) FROM ledger_tills)+(SELECT COUNT(*) FROM ledger_orders)"), "2");
}

// --- keyed comparison and the parity check

TillReportView base_view() {
  TillReportView v;
  v.teller_name = "Mona";
  v.opened_at = "2024-06-10T09:00:00+00:00";
  v.is_open = true;
  v.verification = "server";
  v.payments = {{"cash", 3, 12500, true}};
  // The two amounts differ on purpose, so a keyed line that swapped them would be noticed.
  v.reconciliation = {{47500, "card", "Card", "confirmed", std::nullopt, 48000, false, false}};
  return v;
}

TEST(Parity, KeyedValuesAndInstants) {
  auto k = parity::report_keyed(base_view());
  EXPECT_EQ(k["method:cash"], "12500 x3 cash=true");
  // Optional values are written as `Some(...)` or `None`, so an absent amount is not mistaken for
  // a zero.
  EXPECT_EQ(k["reconciliation:card"], "false|48000|confirmed|Some(47500)|None|false");
  EXPECT_EQ(k["closed_at"], "");
  EXPECT_EQ(k["cash_movements"], "");
  EXPECT_EQ(k["opening_cash_original"], "None");
  // Both are nine o'clock UTC, so different offsets and fractions must give the same text.
  // Something that is not a time is passed through, and can then still be compared as it stands.
  EXPECT_EQ(parity::instant("2024-06-10T12:00:00+03:00"), parity::instant("2024-06-10T09:00:00.000Z"));
  EXPECT_EQ(parity::instant("nope"), "nope");
  // Quotes, backslashes and control characters are escaped, which keeps a value on one line of the
  // report.
  EXPECT_EQ(parity::quoted("a\"b\\\n\x01"), "\"a\\\"b\\\\\\n\\u{1}\"");
}

TEST(Parity, DiffLines) {
  TillReportView a = base_view();
  TillReportView b = base_view();
  EXPECT_TRUE(parity::diff_keyed("L", parity::report_keyed(a), parity::report_keyed(b)).empty());
  // One millisecond later than the other side once the offset is taken off, which is enough for a
  // line.
  b.opened_at = "2024-06-10T12:00:00.001+03:00";
  b.expected_cash = 1150;
  a.expected_cash = 1200;
  // An absent original amount and an original amount of 0 are different answers.
  b.opening_cash_original = 0;
  b.payments.push_back({"card", 1, 5, false});
  a.payments.push_back({"voucher", 1, 5, false});
  a.cash_movements = {{"n", "x", "2024-06-10T10:00:00Z", 5}, {"m", "y", "2024-06-10T11:00:00Z", 6}};
  // The same two movements in reverse. The expected lines do not mention them, so their order is
  // not compared.
  b.cash_movements = {a.cash_movements[1], a.cash_movements[0]};
  auto lines = parity::diff_keyed("till T1 server vs local", parity::report_keyed(a), parity::report_keyed(b));
  // Server keys come first in sorted order, and keys known to the device alone follow. That is why
  // card is last although it sorts before voucher.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "till T1 server vs local: expected_cash server \"1200\" local \"1150\"",
                       "till T1 server vs local: method:voucher only on the server",
                       "till T1 server vs local: opened_at server \"1718010000000\" local \"1718010000001\"",
                       "till T1 server vs local: opening_cash_original server \"None\" local \"Some(0)\"",
                       "till T1 server vs local: method:card only on this device",
                   }));
  parity::Keyed s;
  parity::Keyed l;
  // The server side alone has 25 keys, k10 to k34, against a limit of 20. The list ends at k29,
  // and the five local keys are not reached.
  for (int n = 0; n < 25; ++n) s["k" + std::to_string(n + 10)] = "a";
  for (int n = 0; n < 5; ++n) l["z" + std::to_string(n)] = "b";
  auto capped = parity::diff_keyed("L", s, l);
  ASSERT_EQ(capped.size(), 20u);
  EXPECT_EQ(capped.back(), "L: k29 only on the server");
}

TEST_F(Report, ParityCheckComparesTheServiceReportWithTheLedger) {
  // The figures must match the report below for the first check to find nothing: 100 opening cash
  // and 300 in sales give the expected 400.
  write("till", R"({"id":"T","branch_id":"B","status":"open","teller_name":"Mona","verification":"server",
                    "opened_at":"2024-06-10T09:00:00+00:00","opening_cash":100})",
        LedgerSource::Feed, 5);
  write("order", R"({"id":"o1","till_id":"T","branch_id":"B","total_amount":300,"order_number":4,"device_code":"D",
                     "payment_legs":[{"method":"cash","amount":300}]})",
        LedgerSource::Feed, 6);
  store->with_conn([](Connection& c) { ASSERT_TRUE(c.exec("UPDATE ledger_tills SET complete=1").ok()); });
  // Puts the feed at 6, the sequence the report is made at, so both sides describe the same state.
  ASSERT_TRUE(store->kv_put("sync:next:B", "6").ok());
  // Its opening time is written with an offset and the till's without one. They are the same
  // instant, so this must not show up as a difference.
  const std::string server = R"({"as_of_seq":6,"expected_cash":400,"total_payments":300,"net_payments":300,
      "voided_amount":0,"cash_movements_in":0,"cash_movements_out":0,"cash_movements_net":0,
      "payment_summary":[{"payment_method":"cash","order_count":1,"total":300,"is_cash":true}],
      "order_number_range":{"first":4,"last":4,"device_code":"D"},
      "till":{"id":"T","status":"open","teller_name":"Mona","verification":"server",
              "opened_at":"2024-06-10T12:00:00+03:00","opening_cash":100}})";
  std::vector<std::vector<std::string>> reported;
  int fetches = 0;
  bool fail_fetch = false;
  int64_t clock = 10'000'000;
  parity::Deps deps;
  deps.fetch = [&](std::string_view) -> Result<json::Value> {
    // Counted before the failure is decided, so failed attempts are included in the totals below.
    ++fetches;
    if (fail_fetch) return CoreError::offline("down");
    return J(server);
  };
  deps.label = [](std::string_view m) { return std::string(m); };
  deps.report_divergence = [&](std::string_view, std::vector<std::string> lines) { reported.push_back(lines); };
  deps.online = [] { return true; };
  // The clock moves just when the test moves it, which lets the ten-minute pause be hit exactly.
  deps.now_ms = [&] { return clock; };

  // `check_till` checks this one till directly and makes the first fetch. The pause and the
  // sequence marks are tested through `money_parity_check`.
  auto same = parity::check_till(*store, "T", deps);
  EXPECT_TRUE(same.ran);
  EXPECT_TRUE(same.lines.empty());
  EXPECT_TRUE(reported.empty());

  // A failed fetch marks the till as checked all the same: it is fetched
  // again only once its newest sequence moves.
  fail_fetch = true;
  parity::money_parity_check(*store, deps);
  EXPECT_EQ(fetches, 2);
  EXPECT_EQ(*store->kv_get("ledger:parity_seq:T"), std::optional<std::string>("6"));
  // One millisecond short of ten minutes since the last round; the next step of 1 completes it.
  clock += 599999;
  parity::money_parity_check(*store, deps);
  EXPECT_EQ(fetches, 2);  // throttled
  clock += 1;
  fail_fetch = false;
  parity::money_parity_check(*store, deps);
  EXPECT_EQ(fetches, 2);  // sequence unchanged since the last check
  // Voided and worth nothing, so it moves the till's newest sequence from 6 to 7 without changing
  // the figures.
  write("order", R"({"id":"o2","till_id":"T","branch_id":"B","total_amount":0,"status":"voided"})",
        LedgerSource::Feed, 7);
  ASSERT_TRUE(store->kv_put("sync:next:B", "7").ok());
  clock += 600000;
  parity::money_parity_check(*store, deps);
  EXPECT_EQ(fetches, 3);  // the sequence moved
  EXPECT_EQ(*store->kv_get("ledger:parity_seq:T"), std::optional<std::string>("7"));
  // A till held back by a queued command is marked as well, without a fetch.
  enqueue("close", "close_till", "till", "T", "T");
  // Sequence 8 makes the till due again, so it is the queued close, and not an unchanged sequence,
  // that stops the fetch.
  write("order", R"({"id":"o3","till_id":"T","branch_id":"B","total_amount":0,"status":"voided"})",
        LedgerSource::Feed, 8);
  clock += 600000;
  parity::money_parity_check(*store, deps);
  EXPECT_EQ(fetches, 3);
  EXPECT_EQ(*store->kv_get("ledger:parity_seq:T"), std::optional<std::string>("8"));
  // Removes the queued close and the two extra orders, which brings the ledger back to sequence 6,
  // where the report stands.
  store->with_conn([](Connection& c) {
    ASSERT_TRUE(c.exec("DELETE FROM outbox").ok());
    ASSERT_TRUE(c.exec("DELETE FROM ledger_orders WHERE okey IN ('o2','o3')").ok());
  });

  // The ledger drifts: one line about the payments, reported once.
  store->with_conn([](Connection& c) {
    ASSERT_TRUE(c.exec("UPDATE ledger_payments SET amount=250").ok());
  });
  auto diff = parity::check_till(*store, "T", deps);
  ASSERT_TRUE(diff.ran);
  // The count covers the whole test, so it also shows that none of the earlier rounds reported a
  // difference.
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(std::find(diff.lines.begin(), diff.lines.end(),
                      "till T server vs local: method:cash server \"300 x1 cash=true\" local \"250 x1 cash=true\""),
            diff.lines.end());
}

}  // namespace
}  // namespace palvo::ledger
