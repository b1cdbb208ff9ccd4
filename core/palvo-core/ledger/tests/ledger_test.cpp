#include "palvo/ledger/ledger.h"

#include <gtest/gtest.h>

#include "palvo/store/store.h"
#include "palvo/testing/json_text.h"

namespace palvo::ledger {
namespace {

using palvo::testing::J;

TEST(LedgerFields, IntegersTextsAndKeys) {
  json::Value row = J(R"({"neg":-3,"big":18446744073709551615,"frac":5.0,"str":"5","e":"","n":7,"t":"x"})");
  EXPECT_EQ(i(row, "neg"), -3);
  EXPECT_EQ(i(row, "big"), 0);
  EXPECT_EQ(i(row, "frac"), 0);
  EXPECT_EQ(i(row, "str"), 0);
  EXPECT_EQ(i(row, "missing"), 0);
  EXPECT_FALSE(s(row, "e"));
  EXPECT_FALSE(s(row, "n"));
  EXPECT_EQ(s(row, "t"), "x");
  EXPECT_EQ(key_of("order", J(R"({"idempotency_key":"","id":"s1"})")), "s1");
  EXPECT_EQ(key_of("order", J(R"({"idempotency_key":5,"id":"s1"})")), "s1");
  EXPECT_EQ(key_of("till", J(R"({"client_ref":"c","id":"t1"})")), "t1");
  EXPECT_EQ(key_of("refund", J(R"({"client_ref":"r1","id":"s9"})")), "r1");
  EXPECT_EQ(key_of("refund", J(R"({"id":"s9"})")), "s9");
  EXPECT_FALSE(key_of("refund", J(R"({"id":3})")));
  for (const char* bad : {"cash", "Order", ""}) EXPECT_FALSE(table_of(bad)) << bad;
}

class LedgerDb : public ::testing::Test {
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
  std::shared_ptr<store::Store> store;
};

TEST_F(LedgerDb, OrderLegsAreReplacedAndServerIdNeverErased) {
  store->with_conn([](Connection& c) {
    ASSERT_TRUE(write_row(c, "order", "K",
                          J(R"({"id":"S","idempotency_key":"K","payment_legs":[{"method":"cash","amount":5},7]})"),
                          LedgerSource::Server)
                    .ok());
  });
  EXPECT_EQ(one("SELECT COUNT(*) FROM ledger_payments WHERE okey='K'"), "2");
  EXPECT_EQ(one("SELECT method||'/'||amount||'/'||IFNULL(is_cash,'N') FROM ledger_payments WHERE idx=1"), "/0/N");
  store->with_conn([](Connection& c) {
    ASSERT_TRUE(
        write_row(c, "order", "K", J(R"({"idempotency_key":"K","order_number":12.0})"), LedgerSource::Local).ok());
  });
  EXPECT_EQ(one("SELECT COUNT(*) FROM ledger_payments"), "0");
  EXPECT_EQ(one("SELECT server_id FROM ledger_orders WHERE okey='K'"), "S");
  EXPECT_EQ(one("SELECT order_number FROM ledger_orders WHERE okey='K'"), "NULL");
  EXPECT_EQ(one("SELECT origin FROM ledger_orders WHERE okey='K'"), "local");
}

TEST_F(LedgerDb, SourcesSetTheBookkeeping) {
  store->with_conn([](Connection& c) {
    ASSERT_TRUE(write_row(c, "order", "K", J(R"({"id":"S","idempotency_key":"K"})"), LedgerSource::Feed, 12).ok());
    ASSERT_TRUE(c.exec("UPDATE ledger_orders SET ack_seq=3").ok());
    ASSERT_TRUE(write_row(c, "order", "K", J(R"({"id":"S","idempotency_key":"K"})"), LedgerSource::Acknowledged).ok());
  });
  EXPECT_EQ(one("SELECT srv_seq||'/'||acked||'/'||origin FROM ledger_orders"), "12/1/server");
  store->with_conn([](Connection& c) {
    ASSERT_TRUE(write_row(c, "order", "K", J(R"({"id":"S","idempotency_key":"K"})"), LedgerSource::Feed, 15).ok());
  });
  EXPECT_EQ(one("SELECT srv_seq||'/'||acked||'/'||origin||'/'||IFNULL(ack_seq,'N') FROM ledger_orders"),
            "15/0/server/N");
}

TEST_F(LedgerDb, ResolveMergesDuplicateRowsOntoTheClientKey) {
  store->with_conn([](Connection& c) {
    ASSERT_TRUE(write_row(c, "order", "S", J(R"({"id":"S","payment_legs":[{"method":"card","amount":9}]})"),
                          LedgerSource::Feed, 7)
                    .ok());
    ASSERT_TRUE(c.exec("INSERT INTO outbox(id,op_type,idempotency_key,payload,event_at,enqueued_at,status,entity_type,"
                       "entity_id) VALUES('c','void_order','k','{}','t','t','acked','order','S')")
                    .ok());
    auto k = resolve_key(c, "order", J(R"({"id":"S","idempotency_key":"K"})"), "K");
    ASSERT_TRUE(k.ok());
    EXPECT_EQ(*k, "K");
  });
  EXPECT_EQ(one("SELECT okey||'/'||srv_seq FROM ledger_orders"), "K/7");
  EXPECT_EQ(one("SELECT okey FROM ledger_payments"), "K");  // legs follow the key
  EXPECT_EQ(one("SELECT entity_id FROM outbox"), "K");      // acked commands move too
}

TEST_F(LedgerDb, WithoutAKeptRowTheFirstOfEqualSequencesMovesAndTheOtherGoes) {
  store->with_conn([](Connection& c) {
    // Two rows of one refund: under its service id and under an older reference.
    ASSERT_TRUE(write_row(c, "refund", "S", J(R"({"id":"S"})"), LedgerSource::Feed, 7).ok());
    ASSERT_TRUE(c.exec("INSERT INTO ledger_refunds(rkey, server_id, order_id, till_id, amount, method, is_cash, "
                       "issued_at, raw, srv_seq, origin, local_updated_at) VALUES('OLD', 'X', '', '', 0, '', 0, '', "
                       "'{}', 7, 'server', 0)")
                    .ok());
    // The incoming row names both; its own client reference has no row yet.
    auto k = resolve_key(c, "refund", J(R"({"id":"S","client_ref":"NEW"})"), "OLD");
    ASSERT_TRUE(k.ok());
    EXPECT_EQ(*k, "NEW");
  });
  // Found order is OLD (the given key), then S: OLD takes the new key, S goes,
  // and the kept row keeps its own service id.
  EXPECT_EQ(one("SELECT group_concat(rkey||'/'||server_id||'/'||srv_seq) FROM ledger_refunds"), "NEW/X/7");
}

TEST_F(LedgerDb, OnlyLiveCommandsProtectARow) {
  store->with_conn([](Connection& c) {
    ASSERT_TRUE(c.exec("INSERT INTO outbox(id,op_type,idempotency_key,payload,event_at,enqueued_at,status,entity_type,"
                       "entity_id) VALUES('a','void_order','k','{}','t','t','acked','order','O')")
                    .ok());
    EXPECT_FALSE(*is_protected(c, "order", "O"));
    ASSERT_TRUE(c.exec("UPDATE outbox SET status='dead'").ok());
    EXPECT_TRUE(*is_protected(c, "order", "O"));
    EXPECT_EQ(*order_key_for(c, "nothing"), std::nullopt);
  });
}

TEST_F(LedgerDb, TillsNeverChangeKey) {
  store->with_conn(
      [](Connection& c) { EXPECT_EQ(*resolve_key(c, "till", J(R"({"id":"S","client_ref":"C"})"), "T"), "T"); });
}

TEST_F(LedgerDb, ReapplyVoidWithEmptyRequestTextsUsesFallbacks) {
  store->with_conn([](Connection& c) {
    ASSERT_TRUE(write_row(c, "order", "O", J(R"({"id":"O","status":"completed"})"), LedgerSource::Server).ok());
    ASSERT_TRUE(c.exec("INSERT INTO outbox(id,op_type,idempotency_key,payload,event_at,enqueued_at,status,entity_type,"
                       "entity_id) VALUES('v','void_order','k','{\"request\":{\"voided_at\":\"\",\"reason\":\"\","
                       "\"note\":\"\"}}','2024-01-01T00:00:00+00:00','t','dead','order','O')")
                    .ok());
    ASSERT_TRUE(local::reapply_pending(c, "order", "O").ok());
  });
  auto raw = J(one("SELECT raw FROM ledger_orders"));
  EXPECT_EQ(raw.find("status")->text(), "voided");
  EXPECT_EQ(raw.find("voided_at")->text(), "2024-01-01T00:00:00+00:00");
  EXPECT_EQ(raw.find("void_reason")->text(), "other");
  EXPECT_TRUE(raw.find("void_note")->is_null());
  // A server row keeps its version before the change as the shadow.
  EXPECT_EQ(J(one("SELECT srv_raw FROM ledger_orders")).find("status")->text(), "completed");
  EXPECT_EQ(one("SELECT origin FROM ledger_orders"), "server");
}

TEST(LedgerLocal, CashRulesBillAndSettledTicket) {
  std::vector<Method> cat{*Method::from_json(J(R"({"id":"1","name":"cash","is_cash":false})"))};
  EXPECT_FALSE(local::is_cash_of(cat, "cash"));
  EXPECT_FALSE(local::is_cash_of({}, "Cash"));
  EXPECT_TRUE(local::is_cash_of({}, "cash"));
  EXPECT_FALSE(Method::from_json(J(R"({"id":"","name":"x"})")));

  auto none = local::bill_from_json(nullptr, 4500);
  EXPECT_EQ(none.subtotal, 4500);
  EXPECT_TRUE(none.service_charge_taxable);
  json::Value bill = J(R"({"total":4600,"subtotal":4000,"tax_amount":10,"tax_inclusive":"true"})");
  auto mismatch = local::bill_from_json(&bill, 4500);
  EXPECT_EQ(mismatch.subtotal, 4000);
  EXPECT_EQ(mismatch.tax, 0);
  EXPECT_EQ(mismatch.total, 4500);
  EXPECT_FALSE(mismatch.tax_inclusive);
  json::Value frac = J(R"({"total":4500.0,"tax_amount":10})");
  EXPECT_EQ(local::bill_from_json(&frac, 4500).tax, 0);

  json::Value row = local::settle_json("T1", "B", "TL", "u", "n", "cash", {}, local::bill_from_json(nullptr, 3000),
                                       std::nullopt, 0, std::string("cash"), "2024-01-01T00:00:00+00:00", {});
  const auto& legs = row.find("payment_legs")->items();
  ASSERT_EQ(legs.size(), 1u);
  EXPECT_EQ(legs[0].find("amount")->as_i64(), 3000);
  EXPECT_TRUE(legs[0].find("is_cash")->as_bool());
  EXPECT_TRUE(row.find("tip_is_cash")->is_null());
  EXPECT_EQ(row.find("shift_id")->text(), "TL");
}

TEST(LedgerLocal, CreateOrderPayloadReadAndRow) {
  const char* payload = R"({"request":{"branch_id":"0A1B2C3D-0000-0000-0000-000000000001",
    "shift_id":"0a1b2c3d-0000-0000-0000-000000000002","items":[{"quantity":1}],"payment_method":"card",
    "order_number":17,"tip_amount":500,"created_at":"2024-05-01T10:00:00.500Z","payment_splits":[]}})";
  auto cmd = local::CheckoutCommand::read(payload);
  ASSERT_TRUE(cmd.ok()) << cmd.error().debug_string();
  json::Value row = local::order_json(*cmd, "K", "u1", "Ann", {});
  EXPECT_EQ(row.find("branch_id")->text(), "0a1b2c3d-0000-0000-0000-000000000001");
  EXPECT_EQ(row.find("till_id")->text(), "0a1b2c3d-0000-0000-0000-000000000002");
  EXPECT_EQ(row.find("order_number")->as_i64(), 17);
  EXPECT_EQ(row.find("display_number")->text(), "");
  EXPECT_TRUE(row.find("device_code")->is_null());
  EXPECT_TRUE(row.find("payment_legs")->items().empty());
  EXPECT_FALSE(row.find("tip_is_cash")->as_bool());  // card, no catalogue entry
  EXPECT_EQ(row.find("created_at")->text(), "2024-05-01T10:00:00.500+00:00");

  for (const char* bad :
       {"not json", R"({"device":null})", R"({"request":{"items":[],"payment_method":"c"}})",
        R"({"request":{"branch_id":"x","till_id":"y","items":[],"payment_method":"c"}})",
        // The request is read by its own record, nested lines included.
        R"({"request":{"branch_id":"0a1b2c3d-0000-0000-0000-000000000001",)"
        R"("till_id":"0a1b2c3d-0000-0000-0000-000000000002","items":[{"qty":1}],"payment_method":"c"}})",
        R"({"request":{"branch_id":"0a1b2c3d-0000-0000-0000-000000000001",)"
        R"("till_id":"0a1b2c3d-0000-0000-0000-000000000002","items":[],"payment_method":"c",)"
        R"("deals":[{"deal_id":5}]}})"}) {
    EXPECT_FALSE(local::CheckoutCommand::read(bad).ok()) << bad;
  }
}

}  // namespace
}  // namespace palvo::ledger
