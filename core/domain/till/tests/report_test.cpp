/*
 * Exercises the till report functions on small hand-built tills: fold for the totals,
 * close_methods for naming the cash row, and movements, refund_splits and parse_rfc3339 for their
 * own results. Several tests start from cash_sale and change single fields, so a differing figure
 * can be traced to the field that caused it. MovementsAndCorrections passes the output of
 * movements on to fold, because the correction buckets depend on both.
 */
#include <gtest/gtest.h>

#include "palvo/domain/till.h"

namespace palvo::till::report {
namespace {

// Builds a sale with one cash leg equal to its total. Tip, tax and local_only keep the defaults of
// Sale, and the exact sums in the tests rely on those adding nothing.
Sale cash_sale(std::string key, int64_t amount, std::string status = "paid") {
  Sale s;
  s.order_key = std::move(key);
  s.status = std::move(status);
  s.payment_method = "cash";
  s.legs = {{"cash", amount, true}};
  s.total_amount = amount;
  return s;
}

TEST(TillReportTest, EmptyTill) {
  // Runs with and without a server figure: system_cash stays at 20000 both times, and only
  // expected_cash and the cash row follow the server.
  for (const auto server : {std::optional<int64_t>{}, std::optional<int64_t>{35000}}) {
    const auto f = fold(20000, server, {}, {}, {}, {});
    EXPECT_EQ(f.system_cash, 20000);
    EXPECT_EQ(f.expected_cash, server.value_or(20000));
    EXPECT_TRUE(f.payment_summary.empty());
    EXPECT_EQ(f.total_payments, 0);
    EXPECT_EQ(f.cash_movements_net, 0);
    // Stops the test before index 0 is read if the cash row is absent; that row is due even for a
    // till without sales.
    ASSERT_EQ(f.close_methods.size(), 1u);
    EXPECT_EQ(f.close_methods[0], (MethodTotal{"cash", std::nullopt, server.value_or(20000), 0, true}));
  }
}

TEST(TillReportTest, SaleStatusesAndTips) {
  // A voided sale counts only in voided_amount.
  auto voided = cash_sale("v", 5000, "voided");
  auto f = fold(0, std::nullopt, {voided}, {}, {}, {});
  EXPECT_EQ(f.voided_amount, 5000);
  EXPECT_EQ(f.system_cash, 0);
  EXPECT_TRUE(f.payment_summary.empty());
  // The cash row exists regardless, so the voided order has to show up as a count of 0 rather than
  // as a missing row.
  EXPECT_EQ(f.close_methods[0].count, 0u);

  // A refunded sale stays in the drawer's cash and the close rows, not in the summary.
  auto refunded = cash_sale("r", 3000, "refunded");
  refunded.tip_amount = 200;
  refunded.tip_cash = TipCash::Yes;
  refunded.tax_amount = 400;
  f = fold(0, std::nullopt, {refunded}, {}, {}, {});
  // The 3000 leg plus the cash tip of 200. The same tip is missing from total_tips below, because
  // fold skips refunded sales there.
  EXPECT_EQ(f.system_cash, 3200);
  EXPECT_EQ(f.cash_in_refunded_sales, 3200);
  EXPECT_TRUE(f.payment_summary.empty());
  EXPECT_EQ(f.total_tips, 0);
  EXPECT_EQ(f.total_tax, 0);
  EXPECT_EQ(f.close_methods[0].count, 1u);

  // A local-only sale adds its cash to the server's figure.
  auto local = cash_sale("l", 800);
  local.local_only = true;
  EXPECT_EQ(fold(0, 35000, {local}, {}, {}, {}).expected_cash, 35800);
  // Without a server figure the sale is already inside system_cash, so it must come out as 800 and
  // not be added a second time.
  EXPECT_EQ(fold(0, std::nullopt, {local}, {}, {}, {}).expected_cash, 800);

  // A tip by name is cash only under the exact label "cash".
  for (const auto& [label, cash] : {std::pair{"Cash", false}, std::pair{"cash", true}}) {
    // payment_method is "cash" in both rounds, so the "Cash" round also shows that the tip's own
    // label takes precedence. tip_cash keeps its default, which has to leave the decision to the
    // label.
    Sale s = cash_sale("t", 1000);
    s.tip_amount = 150;
    s.tip_payment_method = label;
    f = fold(0, std::nullopt, {s}, {}, {}, {});
    EXPECT_EQ(f.cash_tips, cash ? 150 : 0) << label;
    EXPECT_EQ(f.non_cash_tips, cash ? 0 : 150) << label;
  }
}

TEST(TillReportTest, PaymentSummaryAndCloseRows) {
  Sale mixed = cash_sale("a", 1000);
  mixed.legs.push_back({"card", 500, false});
  mixed.service_charge_amount = 100;
  mixed.service_charge_waived = true;
  mixed.service_charge_waived_amount = 100;
  const auto f = fold(0, std::nullopt, {mixed}, {}, {}, {});
  // Rows come in byte order of the label, so "card" precedes "cash". The one order counts once
  // under each.
  EXPECT_EQ(f.payment_summary, (std::vector<PaymentSummaryLine>{{"card", 500, 1, false}, {"cash", 1000, 1, true}}));
  EXPECT_EQ(f.total_payments, 1500);
  EXPECT_EQ(f.net_payments, 1500);
  EXPECT_EQ(f.service_charge_waived_count, 1);
  EXPECT_EQ(f.service_charge_waived_amount, 100);

  // Labels are taken untrimmed; a label of spaces is skipped by the close rows only.
  Sale odd;
  odd.order_key = "b";
  // None of the legs is cash, so the cash row in close_methods comes from the default and not from
  // a label.
  odd.legs = {{" card", 10, false}, {"card", 20, false}, {"  ", 30, false}, {"\t", 40, false}};
  const auto g = fold(0, std::nullopt, {odd}, {}, {}, {});
  ASSERT_EQ(g.payment_summary.size(), 4u);
  std::vector<std::string> rows;
  for (const auto& r : g.close_methods) rows.push_back(r.method);
  // The cash row leads, then byte order applies: tab (9), space (32), letters. The label of two
  // spaces is gone, while the tab stays because is_blank_method looks for spaces only.
  EXPECT_EQ(rows, (std::vector<std::string>{"cash", "\t", " card", "card"}));
}

TEST(TillReportTest, CashRowNaming) {
  // The leg is flagged as cash whatever its label says, so the label affects only the naming of
  // the row.
  const auto sale = [](std::string key, std::string label) {
    Sale s;
    s.order_key = std::move(key);
    s.legs = {{std::move(label), 100, true}};
    return s;
  };
  // B carries the earlier calendar date, but 23:00 at -02:00 is 01:00 UTC on 2 January, an hour
  // after A. Comparing the texts would pick B.
  const std::vector<Method> methods{{"m-card", "card", std::nullopt, false, true},
                                    {"m-a", "A", "2024-01-02T00:00:00Z", true, true},
                                    {"m-b", "B", "2024-01-01T23:00:00-02:00", true, true}};
  // In the first row, order 1 has legs under both "drawer" and "till", so the counts are 1 and 2,
  // together 3. In the fourth, the inactive method named "cash" beats the active A, as the name
  // ranks above the active flag. In the last, the sole method is not cash, so the built-in name
  // without an id remains.
  struct Case {
    std::vector<Sale> sales;
    std::vector<Method> methods;
    const char* method;
    std::optional<std::string> id;
    uint64_t count;
  } cases[] = {
      // Two cash labels, neither "cash": the first in byte order; counts add up.
      {{sale("1", "drawer"), sale("2", "till"), sale("1", "till")}, {}, "drawer", std::nullopt, 3},
      {{sale("1", "drawer"), sale("2", "cash")}, {}, "cash", std::nullopt, 2},
      // No cash label: the fallback method (A is created first as an instant).
      {{}, methods, "A", "m-a", 0},
      {{}, {{"m-x", "cash", std::nullopt, true, false}, methods[1]}, "cash", "m-x", 0},
      {{}, {methods[0]}, "cash", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    const auto rows = close_methods(c.sales, {}, 777, c.methods);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].method, c.method);
    EXPECT_EQ(rows[0].id, c.id);
    EXPECT_EQ(rows[0].count, c.count);
    // The amount is the figure passed in, even though the legs of the first case add up to 300.
    EXPECT_EQ(rows[0].amount, 777);
  }
}

TEST(TillReportTest, MovementsAndCorrections) {
  // The first row has the local id "K" and the server id "S", and c1 and c2 each name one of them.
  // c4 points at an id no row has, and c5 corrects c4, which is itself a correction.
  std::vector<MovementRow> rows{
      {"K", "pay_in", "2024-05-01T10:00:00+03:00", "", "", "S", std::nullopt, 500},
      {"c1", "correction", "2024-05-01T08:00:00Z", "", "", std::nullopt, "K", -100},
      {"c2", "correction", "bad", "", "", std::nullopt, "S", 50},
      {"p", "pay_out", "2024-05-01T08:00:00Z", "", "", std::nullopt, std::nullopt, -300},
      {"c3", "correction", "also bad", "", "", std::nullopt, "p", 20},
      {"c4", "correction", "2024-05-01T09:00:00Z", "", "", std::nullopt, "nowhere", 7},
      {"c5", "correction", "2024-05-01T09:30:00Z", "", "", std::nullopt, "c4", 3},
      {"x", "tip_out", "2024-05-01T11:00:00Z", "", "", std::nullopt, std::nullopt, -1},
      {"d", "safe_drop", "2024-05-01T12:00:00Z", "", "", std::nullopt, std::nullopt, -2000},
  };
  const auto ms = movements(rows);
  std::vector<std::string> ids;
  for (const auto& m : ms) ids.push_back(m.id);
  // Unparsed first (by id), then by instant, ties by id: S is 07:00 UTC.
  EXPECT_EQ(ids, (std::vector<std::string>{"c2", "c3", "S", "c1", "p", "c4", "c5", "x", "d"}));
  EXPECT_EQ(ms[0].corrects_kind, "pay_in");  // names the server id
  EXPECT_EQ(ms[3].corrects_kind, "pay_in");  // names the local key
  EXPECT_EQ(ms[5].corrects_kind, std::nullopt);
  // The target's own kind is copied without following the chain further.
  EXPECT_EQ(ms[6].corrects_kind, "correction");

  const auto f = fold(0, std::nullopt, {}, ms, {}, {});
  // c1 and c2 resolve to "pay_in" and therefore change this total instead of corrections, giving
  // 450.
  EXPECT_EQ(f.cash_movements_in, 500 - 100 + 50);
  EXPECT_EQ(f.cash_movements_out, 300 - 20);
  // Only c4, whose target is unknown, and c5, whose target is a correction, remain here.
  EXPECT_EQ(f.corrections, 7 + 3);
  EXPECT_EQ(f.safe_drops, 2000);
  // The -1 is the "tip_out" row, which has no bucket and shows only in the net.
  EXPECT_EQ(f.cash_movements_net, 500 - 100 + 50 - 300 + 20 + 7 + 3 - 1 - 2000);
  // Holds because the opening cash is 0 and there are no sales or refunds.
  EXPECT_EQ(f.system_cash, f.cash_movements_net);
}

TEST(TillReportTest, RefundsAndSplits) {
  // Each refund is half of the order, so each takes half of the 140 tax.
  EXPECT_EQ(refund_splits(1000, 140, 0, {{std::nullopt, "r1", 500}, {std::nullopt, "r2", 500}}),
            (std::vector<RefundSplit>{{"r1", 70, 0}, {"r2", 70, 0}}));
  // The first refund keeps its stored 1 and 2. The second still gets 70, since it is computed from
  // the 500 refunded before it and not from the parts stored.
  EXPECT_EQ(refund_splits(1000, 140, 0, {{std::pair<int64_t, int64_t>{1, 2}, "r1", 500}, {std::nullopt, "r2", 500}}),
            (std::vector<RefundSplit>{{"r1", 1, 2}, {"r2", 70, 0}}));
  EXPECT_TRUE(refund_splits(1000, 140, 0, {}).empty());

  const std::vector<Refund> refunds{{"cash", 300, 42, 0, true}, {"card", 200, 28, 5, false}};
  const auto f = fold(1000, std::nullopt, {cash_sale("a", 500)}, {}, refunds, {});
  EXPECT_EQ(f.refunds_issued_count, 2);
  EXPECT_EQ(f.refunds_issued_amount, 500);
  EXPECT_EQ(f.refunds_issued_cash, 300);
  EXPECT_EQ(f.refunds_issued_tax, 70);
  EXPECT_EQ(f.refunds_issued_service_charge, 5);
  EXPECT_EQ(f.system_cash, 1000 + 500 - 300);
  ASSERT_EQ(f.close_methods.size(), 2u);
  // A refund without a matching sale makes a row of its own, negative and with no orders.
  EXPECT_EQ(f.close_methods[1], (MethodTotal{"card", std::nullopt, -200, 0, false}));
}

TEST(TillReportTest, Rfc3339) {
  // The four accepted texts after the epoch row differ in offset, letter case, separator or
  // fraction but name the same second; the rest fail for a missing zone, an impossible day,
  // trailing text or no text.
  struct Case {
    const char* in;
    std::optional<int64_t> secs;
  } cases[] = {
      {"1970-01-01T00:00:00Z", 0},           {"2024-01-01T23:00:00-02:00", 1704157200},
      {"2024-01-02t01:00:00.5z", 1704157200}, {"2024-01-02 01:00:00+00:00", 1704157200},
      {"2024-01-02T01:00:00", std::nullopt}, {"2024-02-30T00:00:00Z", std::nullopt},
      {"2024-01-02T01:00:00Zx", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto r = parse_rfc3339(c.in);
    // Only whole seconds are compared, so the .5 fraction, held in the pair's second member, goes
    // unchecked.
    EXPECT_EQ(r ? std::optional<int64_t>(r->first) : std::nullopt, c.secs) << c.in;
  }
}

}  // namespace
}  // namespace palvo::till::report
