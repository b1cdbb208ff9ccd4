// Folding queued commands of older builds into the ledger, one command kind
// at a time, on a real in-memory store.
#include <gtest/gtest.h>

#include "palvo/ledger/ledger.h"
#include "palvo/ledger/legacy.h"
#include "palvo/store/store.h"

namespace palvo::store {
namespace {

// Commands go into `outbox` by plain SQL, so a payload or column can hold what the fold must cope
// with. `fold` then runs over them, and `one` and `entity` read back what it left.
class QueueFold : public ::testing::Test {
 protected:
  void SetUp() override { s = *Store::open(""); }
  void run(const std::string& sql) {
    ASSERT_TRUE(s->with_conn([&](Connection& c) { return c.exec(sql); }).ok()) << sql;
  }
  // `event_at` and the user `u1` are fixed: they come back as a till's opening time and teller.
  // The prefix on the idempotency key shows which of the two, key or id, became a row's key.
  void queue(const std::string& id, const std::string& op, const std::string& payload,
             const std::string& status = "pending", const std::string& till = "") {
    ASSERT_TRUE(s->with_conn([&](Connection& c) -> Status {
                   auto st = c.prepare(
                       "INSERT INTO outbox(id,op_type,idempotency_key,payload,event_at,enqueued_at,status,till_id,"
                       "user_id) VALUES(?1,?2,?3,?4,'2024-05-02T08:00:00+00:00','t',?5,?6,'u1')");
                   if (!st) return st.error();
                   st->bind(1, id).bind(2, op).bind(3, "idem-" + id).bind(4, payload).bind(5, status);
                   if (till.empty()) {
                     // NULL rather than an empty string, so the row names no till of its own.
                     st->bind(6, std::nullopt);
                   } else {
                     st->bind(6, till);
                   }
                   return st->run();
                 }).ok());
  }
  Status fold(std::vector<std::string>* notes = nullptr) {
    // The method called Cash is marked as not cash, so a fold that went by the name instead of the
    // flag would be caught by the refund check.
    std::vector<ledger::Method> methods{
        *ledger::Method::from_json(json::parse(R"({"id":"m","name":"Cash","is_cash":false})").value())};
    std::map<std::string, std::string> tellers{{"u1", "Ann"}};
    return s->with_tx([&](Connection& c) {
      return ledger::migrate::outbox_ops(c, "BR", methods, tellers, [&](std::string m) {
        if (notes) notes->push_back(std::move(m));
      });
    });
  }
  // No row and a NULL value have their own markers, so neither can pass for an empty value.
  std::string one(const std::string& sql) {
    return s->with_conn([&](Connection& c) {
      auto st = c.prepare_uncached(sql);
      EXPECT_TRUE(st.ok()) << sql;
      auto r = st->step();
      if (!r.ok() || !*r) return std::string("<none>");
      return st->is_null(0) ? std::string("NULL") : st->as_text(0);
    });
  }
  // A dash stands for NULL: `-|-` is a command tied to nothing, while `order|` has a type and an
  // empty id.
  std::string entity(const std::string& id) {
    return one("SELECT IFNULL(entity_type,'-')||'|'||IFNULL(entity_id,'-') FROM outbox WHERE id='" + id + "'");
  }
  std::shared_ptr<Store> s;
};

TEST_F(QueueFold, EmptyOrAcknowledgedQueueWritesNothing) {
  queue("a", "open_till", "{}", "acked");
  ASSERT_TRUE(fold().ok());
  EXPECT_EQ(one("SELECT COUNT(*) FROM ledger_tills"), "0");
  EXPECT_EQ(entity("a"), "-|-");
}

TEST_F(QueueFold, OpeningWithUnreadablePayloadStillMakesALocalTill) {
  // With no readable payload the fold falls back on the command row: its id becomes the till's,
  // its user the teller and `event_at` the opening time. The branch comes from the argument.
  queue("T1", "open_till", "not json");
  ASSERT_TRUE(fold().ok());
  EXPECT_EQ(one("SELECT branch_id||'|'||teller_id||'|'||origin||'|'||complete||'|'||opened_at FROM ledger_tills"),
            "BR|u1|local|1|2024-05-02T08:00:00+00:00");
  // `json_type` is used for the device id because `json_extract` turns a JSON null into SQL NULL,
  // which would make the whole concatenation NULL.
  EXPECT_EQ(one("SELECT json_extract(raw,'$.opening_cash')||'|'||json_extract(raw,'$.opening_cash_was_edited')||'|'||"
                "json_type(raw,'$.device_id')||'|'||json_extract(raw,'$.teller_name') FROM ledger_tills"),
            "0|0|null|Ann");
  EXPECT_EQ(entity("T1"), "till|T1");
}

TEST_F(QueueFold, OpeningOfAKnownTillOnlyMarksItComplete) {
  ASSERT_TRUE(s->with_conn([](Connection& c) {
                 auto w = ledger::write_row(c, "till", "T1", json::parse(R"({"id":"T1","opening_cash":900})").value(),
                                            ledger::LedgerSource::Server);
                 return w ? ok_status() : Status(w.error());
               }).ok());
  // The request asks for 5 where the server's row has 900, and the row keeps 900. The command is
  // tied to the till named in the request, not to its own id.
  queue("cmd", "open_till", R"({"request":{"id":"T1","opening_cash":5}})");
  ASSERT_TRUE(fold().ok());
  EXPECT_EQ(one("SELECT opening_cash||'|'||origin||'|'||complete FROM ledger_tills"), "900|server|1");
  EXPECT_EQ(entity("cmd"), "till|T1");
}

TEST_F(QueueFold, ClosingTakesItsTillFromThePayloadOrTheRow) {
  // An empty `till_id` counts as absent, so c1 takes S7 from `shift_id`. c2 names no till in its
  // payload and takes T9 from the column; c3 has neither.
  queue("c1", "close_shift", R"({"till_id":"","shift_id":"S7"})");
  queue("c2", "close_till", "{}", "pending", "T9");
  queue("c3", "close_till", "{}");
  ASSERT_TRUE(fold().ok());
  EXPECT_EQ(entity("c1"), "till|S7");
  EXPECT_EQ(entity("c2"), "till|T9");
  EXPECT_EQ(entity("c3"), "-|-");
}

TEST_F(QueueFold, VoidsFindTheLocalKeyOfAServerId) {
  ASSERT_TRUE(s->with_conn([](Connection& c) {
                 // The row is keyed LOCAL and has SRV as its server id. A void that names SRV must
                 // reach this row, or the sale would stay unvoided in the ledger.
                 auto w = ledger::write_row(c, "order", "LOCAL",
                                            json::parse(R"({"id":"SRV","idempotency_key":"LOCAL"})").value(),
                                            ledger::LedgerSource::Server);
                 return w ? ok_status() : Status(w.error());
               }).ok());
  queue("v1", "void_order", R"({"order_id":"SRV","request":{"reason":"mistake"}})");
  queue("v2", "void_order", "{}");
  queue("o1", "create_order", R"({"request":{}})");  // id o1 is not a server id here
  ASSERT_TRUE(fold().ok());
  EXPECT_EQ(entity("v1"), "order|LOCAL");
  EXPECT_EQ(entity("v2"), "order|");
  EXPECT_EQ(one("SELECT json_extract(raw,'$.status')||'|'||json_extract(raw,'$.void_reason') FROM ledger_orders "
                "WHERE okey='LOCAL'"),
            "voided|mistake");
  // An unreadable create-order payload writes no row but still ties the command.
  EXPECT_EQ(one("SELECT COUNT(*) FROM ledger_orders WHERE okey='o1'"), "0");
  EXPECT_EQ(entity("o1"), "order|o1");
}

TEST_F(QueueFold, CreateOrderAlreadyKnownByItsServerIdWritesNothing) {
  ASSERT_TRUE(s->with_conn([](Connection& c) {
                 // The order is keyed K and has `o2` just as its server id, so a lookup by key
                 // alone would miss it and add a second row for the same sale.
                 auto w = ledger::write_row(c, "order", "K", json::parse(R"({"id":"o2"})").value(),
                                            ledger::LedgerSource::Feed, 3);
                 return w ? ok_status() : Status(w.error());
               }).ok());
  queue(
      "o2", "create_order",
      R"({"request":{"branch_id":"00000000-0000-0000-0000-000000000001","till_id":"00000000-0000-0000-0000-000000000002","items":[],"payment_method":"cash"}})");
  ASSERT_TRUE(fold().ok());
  EXPECT_EQ(one("SELECT COUNT(*) FROM ledger_orders"), "1");
  EXPECT_EQ(entity("o2"), "order|o2");
}

TEST_F(QueueFold, RefundsCashMovementsAndSettledTickets) {
  // The cached ticket is where settling finds the bill: s1 carries no amounts itself, so the total
  // of 3000 and the tax of 200 come from here.
  run("INSERT INTO kv VALUES('cache:open_tickets','[{\"id\":\"TK\",\"bill\":{\"total\":3000,\"subtotal\":2800,"
      "\"tax_amount\":200}}]','t')");
  queue("r1", "refund_order", R"({"request":{"method":"Cash","amount":"12"}})");
  queue("m1", "cash_movement", R"({"request":{"amount":-2500}})");
  // The sign picks the kind, so -2500 above is a pay-out. 1.5 is not a whole number and counts as
  // 0, which falls on the pay-in side.
  queue("m2", "cash_movement", R"({"request":{"amount":1.5}})");
  queue("s1", "settle_open_ticket", R"({"ticket_id":"TK","request":{"payment_method":"cash","till_id":"TL"}})");
  queue("s2", "settle_open_ticket", R"({"ticket_id":"NOPE","request":{"payment_method":"card"}})");
  queue("s3", "settle_open_ticket", R"({"request":{}})");
  queue("b1", "seat_booking", "{}");
  ASSERT_TRUE(fold().ok());
  EXPECT_EQ(one("SELECT is_cash||'|'||json_extract(raw,'$.amount')||'|'||origin FROM ledger_refunds "
                "WHERE rkey='idem-r1'"),
            "0|12|local");  // "Cash" is not cash in this catalogue; the amount is copied as it was
  EXPECT_EQ(one("SELECT kind||'|'||amount FROM ledger_cash WHERE ckey='m1'"), "pay_out|-2500");
  EXPECT_EQ(one("SELECT kind||'|'||amount FROM ledger_cash WHERE ckey='m2'"), "pay_in|0");
  EXPECT_EQ(one("SELECT total_amount||'|'||till_id||'|'||json_extract(raw,'$.tax_amount')||'|'||"
                "json_extract(raw,'$.order_type') FROM ledger_orders WHERE okey='TK'"),
            "3000|TL|200|dine_in");
  // No cached ticket matches, so there is no bill; the order is still written, with a total of 0.
  EXPECT_EQ(one("SELECT total_amount FROM ledger_orders WHERE okey='NOPE'"), "0");
  EXPECT_EQ(entity("s3"), "-|-");
  EXPECT_EQ(entity("b1"), "-|-");
  EXPECT_EQ(entity("m1"), "cash_movement|m1");
}

TEST_F(QueueFold, AnUnreadableCommandIsPassedOverAndNoted) {
  queue("bad", "cash_movement", R"({"request":{"amount":1}})");
  // A blob in this column makes the one row unreadable while its payload stays good. The fold must
  // step over it, still succeed and still reach the command queued after it.
  run("UPDATE outbox SET user_id=x'00' WHERE id='bad'");
  queue("good", "cash_movement", R"({"request":{"amount":2}})");
  std::vector<std::string> notes;
  ASSERT_TRUE(fold(&notes).ok());
  EXPECT_EQ(one("SELECT group_concat(ckey) FROM ledger_cash"), "good");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("unreadable queued command"), std::string::npos);
}

}  // namespace
}  // namespace palvo::store
