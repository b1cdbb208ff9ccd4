/*
 * Pins down how till records and till commands are read from JSON, converted from the service's
 * model, written back and stored. The first three tests work on text and values alone: readers
 * answer a result that is checked before use, and refusals are matched by a fragment of their
 * debug text. The last test runs against one store, where saving, a queued close and the migration
 * of the `current_shift` entry build on each other, so its steps depend on their order.
 */
#include <gtest/gtest.h>

#include "palvo/ledger/ledger.h"
#include "palvo/ledger/till.h"
#include "palvo/records/models/till.h"
#include "palvo/store/outbox.h"
#include "palvo/store/store.h"
#include "palvo/testing/json_text.h"

namespace palvo::till {
namespace {

using palvo::testing::J;

TEST(TillRecord, ReadsWithDefaultsAndWritesEveryMember) {
  // `colour` is not a member of the record and is ignored, and a null `closing_cash_system` reads
  // the same as an absent one. Only `id` is needed; the rest falls back to defaults.
  auto r = TillRecord::read(J(R"({"id":"t1","colour":"red","closing_cash_system":null})"));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->status, "open");
  EXPECT_EQ(r->opening_cash, 0);
  EXPECT_FALSE(r->closing_cash_system);
  const json::Value v = r->to_json();
  // Unset members are written as null instead of being left out, so the count stays 27 however
  // little was read. A member added to the record changes this number.
  EXPECT_EQ(v.members().size(), 27u);
  EXPECT_TRUE(v.find("branch_name")->is_null());
  // Reading back the written form, nulls included, must give an equal record.
  EXPECT_EQ(*TillRecord::read(v), *r);

  struct Bad {
    const char* text;
    // Text the error must contain, so that a failure points at the offending member.
    const char* names;
  } bad[] = {{R"({"branch_id":"b"})", "`id`"},
             {R"({"id":"t","opening_cash":1.5})", "opening_cash"},
             {R"({"id":"t","status":null})", "status"},
             {R"({"id":"t","opening_cash_was_edited":"yes"})", "opening_cash_was_edited"},
             {R"({"id":"t","disagreement_count":"3"})", "disagreement_count"}};
  // A default covers only an absent member: leaving `status` out gives "open", but an explicit
  // null is refused. Numbers are not converted either, neither from 1.5 nor from the text "3".
  for (const auto& b : bad) {
    auto x = TillRecord::read(J(b.text));
    ASSERT_FALSE(x.ok()) << b.text;
    EXPECT_NE(x.error().debug_string().find(b.names), std::string::npos);
  }
  // A repeated key is an error even though each value alone would do, and so is anything after the
  // closing brace.
  EXPECT_FALSE(TillRecord::read_text(R"({"id":"t","id":"u"})").ok());
  EXPECT_FALSE(TillRecord::read_text(R"({"id":"t"} x)").ok());
}

TEST(TillRecord, CommandsAndTheLegacyTillKey) {
  using Request = TillCommand::Request;
  // The older key `shift_id` fills `till_id`, and a null `device_id` reads as none.
  auto c = TillCommand::read(R"({"shift_id":"t1","device_id":null,"request":{"amount":5,"note":""}})",
                             Request::CashMovement);
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c->till_id, "t1");
  EXPECT_FALSE(c->device_id);
  EXPECT_FALSE(TillCommand::read(R"({"shift_id":"t1","till_id":"t2","request":{}})", Request::Close).ok());
  auto missing = TillCommand::read(R"({"till_id":"t1"})", Request::Close);
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().debug_string().find("request"), std::string::npos);
  // The request is read by its own record: its types, bounds and required
  // members hold, and what the record does not know does not travel on.
  auto close = TillCommand::read(
      R"({"till_id":"t1","request":{"closing_cash_declared":900,"extra":1,"cash_note":null}})", Request::Close);
  ASSERT_TRUE(close.ok()) << close.error().debug_string();
  // `extra` is gone, the null `cash_note` stays, and the keys come out sorted, not in the order
  // they were sent.
  EXPECT_EQ(json::write(close->request), R"({"cash_note":null,"closing_cash_declared":900})");
  const struct {
    Request kind;
    const char* request;
    const char* names;
  } broken[] = {
      {Request::Close, R"({"closing_cash_declared":"900"})", "expected i32"},
      {Request::Close, R"({})", "closing_cash_declared"},
      {Request::Close, R"({"closing_cash_declared":1,"reconciliation":[{"method":"cash"}]})", "status"},
      {Request::CashMovement, R"({"amount":3000000000,"note":""})", "3000000000"},
      {Request::CashMovement, R"({"amount":5,"note":"","kind":"gift"})", "gift"},
      {Request::CashMovement, R"({"amount":5})", "note"},
      {Request::CashMovement, R"("pay_in")", "CashMovementRequest"},
  };
  // The request is spliced in as raw JSON, which lets a case supply something other than an
  // object, such as the bare text "pay_in". The amount 3000000000 fails because it exceeds the
  // 32-bit maximum of 2147483647.
  for (const auto& b : broken) {
    auto x = TillCommand::read(std::string(R"({"till_id":"t1","request":)") + b.request + "}", b.kind);
    ASSERT_FALSE(x.ok()) << b.request;
    EXPECT_NE(x.error().debug_string().find(b.names), std::string::npos) << x.error().debug_string();
  }
  // Only the top-level key is renamed; a `shift_id` nested under `a` keeps its name.
  EXPECT_EQ(json::write(de_legacy_till_request(J(R"({"shift_id":"s","a":{"shift_id":1}})"))),
            R"({"a":{"shift_id":1},"till_id":"s"})");
  // An existing `till_id` wins even when it is null, and the `shift_id` beside it is dropped.
  EXPECT_EQ(json::write(de_legacy_till_request(J(R"({"till_id":null,"shift_id":"s"})"))), R"({"till_id":null})");
  EXPECT_EQ(close_result_key("t9"), "till:close_result:t9");
}

TEST(TillRecord, FromTheServicesRecord) {
  auto full = records::read_text<records::models::Till>(
      R"({"branch_id":"0F8FAD5B-D9CB-469F-A165-70867728950E","branch_name":"Zamalek","cash_discrepancy":-250,)"
      R"("closed_at":"2024-05-01T22:10:05.250+03:00","closing_cash_declared":120000,"closing_cash_system":null,)"
      R"("device_code":"T1","disagreement_count":3000000000,"id":"7c9e6679-7425-40de-944b-e07fc1f90ae7",)"
      R"("notes":"not carried","old_bills_at_close":0,"open_bills_at_close":2,"opened_at":"2024-05-01T09:00:00Z",)"
      R"("opened_while_another_open":true,"opening_cash":-5000,"opening_cash_edit_reason":"recount",)"
      R"("opening_cash_original":40000,"opening_cash_was_edited":true,"status":"force_closed",)"
      R"("teller_id":"16fd2706-8baf-433b-82eb-8c7fada847da","teller_name":"Mona","timezone":"Africa/Cairo",)"
      R"("verification":"lan"})");
  ASSERT_TRUE(full.ok()) << full.error().to_string();
  const TillRecord r = TillRecord::from_api(full.value());
  // Compared as text, so member order counts too. The upper-case branch id comes out in lower
  // case, `Z` becomes `+00:00`, while `+03:00` and its milliseconds are kept. `notes` is dropped,
  // members the service did not send become null, and a disagreement count beyond 32 bits
  // survives.
  EXPECT_EQ(json::write(r.to_json()),
            R"({"id":"7c9e6679-7425-40de-944b-e07fc1f90ae7","branch_id":"0f8fad5b-d9cb-469f-a165-70867728950e",)"
            R"("branch_name":"Zamalek","teller_id":"16fd2706-8baf-433b-82eb-8c7fada847da","teller_name":"Mona",)"
            R"("status":"force_closed","opening_cash":-5000,"opening_cash_original":40000,)"
            R"("opening_cash_was_edited":true,"opening_cash_edit_reason":"recount","closing_cash_declared":120000,)"
            R"("closing_cash_system":null,"cash_discrepancy":-250,"opened_at":"2024-05-01T09:00:00+00:00",)"
            R"("closed_at":"2024-05-01T22:10:05.250+03:00","force_closed_at":null,"timezone":"Africa/Cairo",)"
            R"("device_id":null,"device_code":"T1","device_label":null,"verification":"lan",)"
            R"("opened_while_another_open":true,"other_till_id":null,"reconciliation_status":null,)"
            R"("disagreement_count":3000000000,"open_bills_at_close":2,"old_bills_at_close":0})");
}

// Later steps lean on earlier ones: the migration of "t1" expects the record saved at the start,
// still with 500 as its opening cash.
TEST(TillRecord, SavingThroughTheLedgerAndTheLegacyMigration) {
  auto st = *store::Store::open("");
  TillRecord r;
  r.id = "t1";
  r.teller_id = "u1";
  r.opening_cash = 500;
  ASSERT_TRUE(save(*st, r).ok());
  EXPECT_EQ(record(*st, "t1")->opening_cash, 500);
  // Saving also files the till under its teller. The first star opens the result and the second
  // the optional value, so a single star, as used further down, asks whether the key exists.
  EXPECT_EQ(**st->kv_get("device_till:u1"), "t1");

  // Held by a queued close: the new version waits as the shadow.
  ASSERT_TRUE(st->with_conn([](store::Connection& c) -> Status {
                   store::NewOutboxOp o;
                   o.id = "close";
                   o.op_type = "close_till";
                   o.idempotency_key = "close";
                   o.payload = R"({"till_id":"t1","request":{"closing_cash_declared":700}})";
                   o.event_at = "2024-06-10T18:00:00Z";
                   o.entity_type = "till";
                   // The entity type and id tie the queued command to till "t1", the record
                   // updated next.
                   o.entity_id = "t1";
                   auto s = store::enqueue_on(c, o);
                   if (!s) return s.error();
                   return ok_status();
                 }).ok());
  r.opening_cash = 900;
  // The update reports success although the record read back still shows 500, not 900.
  ASSERT_TRUE(update_record(*st, r).ok());
  EXPECT_EQ(record(*st, "t1")->opening_cash, 500);

  // Legacy record of a till the ledger lacks: moved in; of one it has: only the teller entry.
  TillRecord legacy;
  legacy.id = "t2";
  legacy.teller_id = "u2";
  ASSERT_TRUE(st->kv_put("current_shift", json::write(legacy.to_json())).ok());
  ASSERT_TRUE(migrate_legacy_current(*st).ok());
  EXPECT_TRUE(record(*st, "t2"));
  // The old entry is removed once it has been moved, so it is not migrated twice.
  EXPECT_FALSE(*st->kv_get("current_shift"));
  legacy.id = "t1";
  legacy.opening_cash = 1;
  ASSERT_TRUE(st->kv_put("current_shift", json::write(legacy.to_json())).ok());
  ASSERT_TRUE(migrate_legacy_current(*st).ok());
  // The ledger's own record wins: the legacy opening cash of 1 is discarded and 500 stays. The
  // teller entry follows the legacy record's teller, "u2", although the saved record names "u1".
  EXPECT_EQ(record(*st, "t1")->opening_cash, 500);
  EXPECT_EQ(**st->kv_get("device_till:u2"), "t1");
  // A JSON null, broken text and an empty id hold nothing to move. Each is dropped and the
  // migration still succeeds.
  for (const char* v : {"null", "{not json", R"({"id":""})"}) {
    ASSERT_TRUE(st->kv_put("current_shift", v).ok());
    ASSERT_TRUE(migrate_legacy_current(*st).ok());
    EXPECT_FALSE(*st->kv_get("current_shift")) << v;
  }
  // The last pass of the loop removed the entry, so this checks that having nothing to migrate is
  // a success.
  EXPECT_TRUE(migrate_legacy_current(*st).ok());
}

}  // namespace
}  // namespace palvo::till
