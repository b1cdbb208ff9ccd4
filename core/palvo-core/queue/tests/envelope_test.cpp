/*
 * Turns hand-made outbox items into replay bodies with replay_envelope and compares the JSON text,
 * or the failure text, with what is expected. The fixture pairs a store with a FakeHost over that
 * same store, so a ledger row or id mapping that a test writes is what the next body is built
 * from. The body helper folds both outcomes into one string, which lets a table of cases mix
 * successes and failures. Time tests set the host's skew cell and the item's offset before
 * building. Where whole texts are compared, a changed member name or member order fails the test.
 */
#include "palvo/queue/envelope.h"

#include <gtest/gtest.h>

#include "fake_cloud.h"
#include "palvo/ledger/ledger.h"
#include "palvo/store/store.h"

namespace palvo::queue {
namespace {

class EnvelopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = *store::Store::open("");
    // gtest builds a new fixture for each test, so the skew cell starts at 0 again and a value
    // stored by one test does not reach the next.
    host = std::make_unique<testing::FakeHost>(store, "http://127.0.0.1:9");
  }
  // The offset is in milliseconds while the host's skew cell holds seconds. Left out, it stands
  // for an item queued without an offset, whose times must not move.
  store::OutboxItem item(std::string op, std::string payload, std::optional<int64_t> offset = std::nullopt) {
    store::OutboxItem it;
    it.op_type = std::move(op);
    it.payload = std::move(payload);
    it.user_id = "teller-a";
    it.clock_offset_ms = offset;
    return it;
  }
  // The body as text, or the failure text prefixed with "!".
  std::string body(const store::OutboxItem& it, ReplayReading* reading = nullptr) {
    auto r = replay_envelope(*host, it);
    // replay_envelope returns either a string or an Envelope; the string alternative is the
    // failure.
    if (auto* f = std::get_if<std::string>(&r)) return "!" + *f;
    // Written on success alone, so after a failure the caller still holds the value it put in.
    if (reading != nullptr) *reading = std::get<Envelope>(r).reading;
    // The expected texts list members alphabetically whatever order the payload had: branch_id
    // comes before items even when items was queued first.
    return json::write(std::get<Envelope>(r).body);
  }
  std::shared_ptr<store::Store> store;
  std::unique_ptr<testing::FakeHost> host;
};

TEST_F(EnvelopeTest, FloorKitchenAndMirrorBodies) {
  struct Case {
    // An empty want stands for a payload failure whose exact words are not pinned.
    std::string op, payload, want;
    // Compared for bodies that were built; beside an expected failure it is a filler.
    ReplayReading reading;
  };
  // Payloads may be objects or arrays read by position, so ["b1"] fills booking_id. lan_mirror
  // passes its payload through with no op or teller_id added. The two customer ops are lenient: a
  // missing ticket_id or a numeric order_id becomes "" and a missing customer becomes null. Op
  // names are case-sensitive. The duplicate is reported at the closing quote of the second key: in
  // {"item_id":"i1","item_id":"i2"} that key spans columns 17 to 25.
  const Case cases[] = {
      {"bump_kitchen", R"({"item_id":"i1"})", R"({"item_id":"i1","op":"bump_kitchen_item","teller_id":"teller-a"})",
       ReplayReading::Dependent},
      {"unbump_kitchen", R"({"item_id":"i1"})", R"({"item_id":"i1","op":"unbump_kitchen_item","teller_id":"teller-a"})",
       ReplayReading::Dependent},
      {"cancel_table_transfer", R"({"transfer_id":"x","request":{"a":1}})",
       R"({"op":"cancel_table_transfer","teller_id":"teller-a","transfer_id":"x"})", ReplayReading::Dependent},
      {"create_table_transfer", R"({"request":{}})", "!payload: missing field `transfer_id`", ReplayReading::Plain},
      {"swap_tables", R"({"request":{"a":"t1"}})",
       R"({"op":"swap_tables","request":{"a":"t1"},"teller_id":"teller-a"})", ReplayReading::Plain},
      // The request is required, even where it is not sent; a null one is a request.
      {"hold_table", R"({"table_id":"t1","request":null})",
       R"({"op":"hold_table","request":null,"table_id":"t1","teller_id":"teller-a"})", ReplayReading::Dependent},
      {"hold_table", R"({"table_id":"t1"})", "!payload: missing field `request`", ReplayReading::Plain},
      {"swap_tables", "{}", "!payload: missing field `request`", ReplayReading::Plain},
      {"clear_table", "{}", "!payload: missing field `table_id`", ReplayReading::Plain},
      {"cancel_table_transfer", R"({"transfer_id":"x"})", "!payload: missing field `request`", ReplayReading::Plain},
      {"bump_kitchen", R"({"item_id":"i1","item_id":"i2"})", "!payload: duplicate field `item_id` at line 1 column 25",
       ReplayReading::Plain},
      {"no_show_booking", R"(["b1"])", R"({"booking_id":"b1","op":"no_show_booking","teller_id":"teller-a"})",
       ReplayReading::Dependent},
      {"lan_mirror", "42", "42", ReplayReading::Dependent},
      {"lan_mirror", "[1,2]", "[1,2]", ReplayReading::Dependent},
      {"set_ticket_customer", "{}",
       R"({"customer_id":null,"op":"set_ticket_customer","teller_id":"teller-a","ticket_id":""})",
       ReplayReading::Dependent},
      {"attach_customer", R"({"order_id":7})",
       R"({"customer_id":null,"op":"attach_customer","order_id":"","teller_id":"teller-a"})", ReplayReading::Dependent},
      {"Bump_kitchen", "{}", "!unknown op_type Bump_kitchen", ReplayReading::Plain},
      {"refund_order", R"({"request":{}} x)", "", ReplayReading::Plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op + " " + c.payload);
    ReplayReading reading = ReplayReading::Plain;
    const std::string got = body(item(c.op, c.payload), &reading);
    if (c.want.empty()) {
      // rfind with position 0 is a starts-with test. The malformed JSON must fail as a payload
      // error, but the parser's own wording may change freely.
      EXPECT_EQ(got.rfind("!payload: ", 0), 0u) << got;
      continue;
    }
    EXPECT_EQ(got, c.want);
    // After a failure, reading is still the Plain it started with and says nothing about the op.
    if (got[0] != '!') {
      EXPECT_EQ(reading, c.reading);
    }
  }
  // The payload is the one that succeeds in the table's first row, so the missing teller is the
  // sole cause of this failure.
  auto no_teller = item("bump_kitchen", R"({"item_id":"i1"})");
  no_teller.user_id.reset();
  EXPECT_EQ(body(no_teller), "!queued op has no teller attribution");
}

// The shift is the skew now minus the offset stored at queueing. With 125 s now and 120000 ms
// then, it is 125000 - 120000 = 5000 ms, so 10:00:00 becomes 10:00:05. The written zone, +02:00,
// is kept rather than turned into UTC.
TEST_F(EnvelopeTest, TimesMoveByTheChangeOfSkewSinceQueueing) {
  host->skew_cell->store(125);
  const std::string cash =
      R"({"till_id":"t","request":{"amount":0,"created_at":"2024-05-01T10:00:00+02:00","note":""}})";
  EXPECT_NE(body(item("cash_movement", cash, 120000)).find(R"("created_at":"2024-05-01T10:00:05+02:00")"),
            std::string::npos);
  // 0 - 120000 ms moves the time back two minutes, so the shift works in both directions.
  host->skew_cell->store(0);
  EXPECT_NE(body(item("cash_movement", cash, 120000)).find(R"("created_at":"2024-05-01T09:58:00+02:00")"),
            std::string::npos);
  // Queued without an offset: unchanged.
  host->skew_cell->store(500);
  EXPECT_NE(body(item("cash_movement", cash)).find(R"("created_at":"2024-05-01T10:00:00+02:00")"), std::string::npos);

  json::Value v = json::Value::object();
  v.add("t", "2024-01-01T00:00:00.000Z");
  // One millisecond back crosses a year boundary, and the three fraction digits and the Z survive
  // the rewrite.
  rebase_dopt(v, "t", -1);
  EXPECT_EQ(v.find("t")->text(), "2023-12-31T23:59:59.999Z");
  v.add("far", "9999-12-31T23:59:59Z");
  // Five more seconds would land in year 10000, which no longer fits a four-digit year.
  rebase_dopt(v, "far", 5000);
  EXPECT_EQ(v.find("far")->text(), "9999-12-31T23:59:59Z");  // left alone rather than overflow
}

TEST_F(EnvelopeTest, CreateOrderKeepsItsBusinessDay) {
  // Branch zone UTC+2: 21:58 UTC is 23:58 there; +5 minutes would cross midnight.
  host->skew_cell->store(300);
  const std::string p = R"({"request":{"created_at":"2024-05-01T21:58:00Z"}})";
  // The move would give 22:03 UTC, which is 00:03 on the next branch day, so the whole shift is
  // dropped and not cut short at midnight.
  EXPECT_NE(body(item("create_order", p, 0)).find(R"("created_at":"2024-05-01T21:58:00Z")"), std::string::npos);
  const std::string noon = R"({"request":{"created_at":"2024-05-01T10:00:00Z"}})";
  // 10:00 UTC is noon at the branch; five minutes later is still the same day, so here the shift
  // applies.
  EXPECT_NE(body(item("create_order", noon, 0)).find(R"("created_at":"2024-05-01T10:05:00Z")"), std::string::npos);
}

TEST_F(EnvelopeTest, TillOpeningAndClosing) {
  // The item carries the older op name open_shift, and the body must go out as open_till.
  const std::string open =
      body(item("open_shift", R"({"branch_id":"b1","device_id":"not-a-uuid","request":{"opening_cash":0}})"));
  EXPECT_EQ(open.find(R"("op":"open_till")") != std::string::npos, true) << open;
  EXPECT_NE(open.find(R"("device_id":"not-a-uuid")"), std::string::npos);
  // With members sorted, a device_id inside the request would stand first, ahead of opening_cash.
  // It belongs beside the request, even when it is not a UUID.
  EXPECT_EQ(open.find(R"("request":{"device_id")"), std::string::npos);
  EXPECT_NE(open.find(R"("request":{"opening_cash":0,"verification":"unverified"})"), std::string::npos) << open;
  // The outer dereference unwraps the store's result and leaves an optional, which the assertion
  // checks before size is read. The code must be in the store once the opening's body has been
  // built.
  const auto code = *store->kv_get("device_code");
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(code->size(), 3u);

  // A close earlier than the stored opening is clamped to it.
  ASSERT_TRUE(store->with_conn([](store::Connection& c) -> Status {
    auto row = json::parse(R"({"id":"t1","opened_at":"2024-05-01T10:00:05Z"})");
    // Puts the opening time in the local ledger under the id that the close below names as
    // shift_id.
    auto w = ledger::write_row(c, "till", "t1", row.value(), ledger::LedgerSource::Local);
    if (!w) return w.error();
    return ok_status();
  }));
  // No offset is given, so the five seconds gained by closed_at come from the clamp and not from
  // skew. The same case shows shift_id sent as till_id and a null reconciliation sent as an empty
  // list.
  const std::string close = body(item(
      "close_till",
      R"({"shift_id":"t1","request":{"closed_at":"2024-05-01T10:00:00Z","closing_cash_declared":0,"reconciliation":null}})"));
  EXPECT_EQ(
      close,
      R"({"device_id":"lan-device","op":"close_till","request":{"closed_at":"2024-05-01T10:00:05Z","closing_cash_declared":0,"reconciliation":[]},"teller_id":"teller-a","till_id":"t1"})");
}

TEST_F(EnvelopeTest, TicketIdsAreTranslatedOnceKnown) {
  const std::string round = R"({"ticket_id":"tmp","round_id":"r","request":{"items":[]}})";
  EXPECT_NE(body(item("ticket_add_round", round)).find(R"("ticket_id":"tmp")"), std::string::npos);
  // Before this mapping the queued id goes out unchanged; after it, the same item carries srv-t.
  // Translation therefore happens when the body is built, not when the item is queued.
  ASSERT_TRUE(store->id_map_put("open_ticket", "tmp", "srv-t"));
  EXPECT_NE(body(item("ticket_add_round", round)).find(R"("ticket_id":"srv-t")"), std::string::npos);
  // Opening a ticket sends no ticket_id, even though a mapping for tmp exists by now.
  EXPECT_EQ(
      body(item("open_ticket",
                R"({"ticket_id":"tmp","request":{"items":[],"branch_id":"00000000-0000-4000-8000-0000000000b1"}})")),
      R"({"op":"fire_open_ticket","origin_device_id":"lan-device",)"
      R"("request":{"branch_id":"00000000-0000-4000-8000-0000000000b1","items":[]},"teller_id":"teller-a"})");
}

TEST_F(EnvelopeTest, QueuedCommandsAreReadAsTheirPayloadsAreWritten) {
  struct Case {
    std::string op, payload, want;
  };
  // Inside a settlement's request till_id wins over shift_id, but at the top level of close_till
  // the two names together count as a duplicate. A null approval is left out while an empty one is
  // sent. A null device_id falls back to the host's lan-device, but a number is refused. Unknown
  // request members, such as x, are dropped. Outer members are checked before the request: a null
  // order_id is reported although the request also lacks its reason. Failures inside the request
  // carry the prefix "request: ".
  const Case cases[] = {
      // A refund or a settlement queued under the till's earlier name goes with its till.
      {"refund_order",
       R"({"request":{"amount":5,"method":"cash","order_id":"00000000-0000-4000-8000-0000000000a1","reason":"other","shift_id":"00000000-0000-4000-8000-0000000000c1"}})",
       R"({"op":"refund_order","request":{"amount":5,"method":"cash","order_id":"00000000-0000-4000-8000-0000000000a1","reason":"other",)"
       R"("till_id":"00000000-0000-4000-8000-0000000000c1"},"teller_id":"teller-a"})"},
      {"settle_open_ticket",
       R"({"ticket_id":"k1","request":{"shift_id":"00000000-0000-4000-8000-0000000000c1","till_id":"00000000-0000-4000-8000-0000000000c2","payment_method":"cash"},"approval":null})",
       R"({"op":"settle_open_ticket","request":{"payment_method":"cash","till_id":"00000000-0000-4000-8000-0000000000c2"},"teller_id":"teller-a",)"
       R"("ticket_id":"k1"})"},
      // By position, a trailing approval left off.
      {"settle_open_ticket", R"(["k1",{"payment_method":"cash","till_id":"00000000-0000-4000-8000-0000000000c2"}])",
       R"({"op":"settle_open_ticket","request":{"payment_method":"cash","till_id":"00000000-0000-4000-8000-0000000000c2"},"teller_id":"teller-a",)"
       R"("ticket_id":"k1"})"},
      {"ticket_add_round", R"(["k1","r1",{"items":[]}])",
       R"({"op":"add_ticket_round","origin_device_id":"lan-device","request":{"items":[]},"teller_id":"teller-a",)"
       R"("ticket_id":"k1"})"},
      {"ticket_add_round", R"(["k1","r1"])", "!payload: invalid length 2"},
      {"void_order", R"({"order_id":"o1","request":{"reason":""},"approval":""})",
       R"({"approval":"","op":"void_order","order_id":"o1","request":{"reason":""},"teller_id":"teller-a"})"},
      {"void_order", R"({"order_id":null,"request":{}})", "!payload: invalid type for `order_id`"},
      {"void_ticket_line", R"({"ticket_id":"k1","item_id":"i1","request":{},"ticket_id":"k2"})",
       "!payload: duplicate field `ticket_id` at line 1 column 57"},
      // Each nested request is read by its own record.
      {"void_order", R"({"order_id":"o1","request":{}})", "!payload: request: missing field `reason`"},
      {"open_till", R"({"branch_id":"b1","request":{"opening_cash":"0"}})",
       "!payload: request: invalid type: string \"0\", expected i32"},
      {"void_ticket", R"({"ticket_id":"k1","reason":"x"})", "!payload: missing field `request`"},
      // A till's earlier name is the same member, not a second one.
      {"close_till", R"({"till_id":"t1","shift_id":"t1","request":{}})", "!payload: duplicate field `till_id`"},
      {"cash_movement", R"({"till_id":null,"request":{}})", "!payload: invalid type for `till_id`, expected a string"},
      {"spot_report_view", R"({"till_id":"t1","device_id":null,"request":{}})",
       R"({"device_id":"lan-device","op":"spot_report_view","request":{},"teller_id":"teller-a","till_id":"t1"})"},
      {"spot_report_view", R"({"till_id":"t1","device_id":7,"request":{}})",
       "!payload: invalid type: expected a string for `device_id`"},
      {"cash_movement", R"({"shift_id":"t1","device_id":null,"request":{"amount":-5,"note":"","x":1}})",
       R"({"device_id":"lan-device","op":"cash_movement","request":{"amount":-5,"note":""},"teller_id":"teller-a",)"
       R"("till_id":"t1"})"},
      {"cash_movement", R"({"till_id":"t1","request":{"amount":5}})", "!payload: request: missing field `note`"},
      {"close_till", R"({"till_id":"t1","request":{}})", "!payload: request: missing field `closing_cash_declared`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op + " " + c.payload);
    EXPECT_EQ(body(item(c.op, c.payload)), c.want);
  }
}

// Needs no host, hence a plain TEST. Valid JSON of another type and empty text both give no value,
// while an empty object counts as one.
TEST(ReplayBackendObject, OnlyAWholeObject) {
  EXPECT_FALSE(replay_backend_object("[1]"));
  EXPECT_FALSE(replay_backend_object(R"("x")"));
  EXPECT_FALSE(replay_backend_object(""));
  // Stops the test here if there is no value, because the next line dereferences the result.
  ASSERT_TRUE(replay_backend_object("{}"));
  EXPECT_TRUE(replay_backend_object("{}")->members().empty());
}

}  // namespace
}  // namespace palvo::queue
