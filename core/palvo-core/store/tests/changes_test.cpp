/*
 * Checks how table-change notices travel from an emitter to its receivers, and which tables stand
 * for an operation or a feed row. A receiver gets just what is emitted while it is subscribed, so
 * the delivery tests subscribe first. They poll with try_recv, which needs no threads and gives an
 * empty result when nothing is waiting.
 */
#include "palvo/store/changes.h"

#include <gtest/gtest.h>

namespace palvo::store {
namespace {

TEST(TableChanges, SortedSetOnceAndNothingForEmptyOrUnheard) {
  TableChanges ch;
  ch.emit({"tills"});  // no receiver: dropped, no failure
  auto rx = ch.subscribe();
  EXPECT_EQ(ch.receiver_count(), 1u);
  ch.emit(std::span<const std::string>{});
  EXPECT_FALSE(rx->try_recv());
  ch.emit({"tills", "orders", "tills"});
  auto n = rx->try_recv();
  ASSERT_TRUE(n && n->notice);
  EXPECT_EQ(*n->notice, (ChangeNotice{"orders", "tills"}));
  EXPECT_FALSE(rx->try_recv());
  rx.reset();
  EXPECT_EQ(ch.receiver_count(), 0u);
  ch.emit({"x"});
}

// A result holds either a notice or a count of missed ones. With kCapacity + 3 emits, "0", "1" and
// "2" are pushed out, so the first read reports 3 missed and the next one yields "3".
TEST(TableChanges, SlowReceiverLosesOldestAndIsToldHowMany) {
  TableChanges ch;
  auto rx = ch.subscribe();
  for (size_t i = 0; i < TableChanges::kCapacity + 3; ++i) ch.emit(std::to_string(i));
  auto lag = rx->try_recv();
  ASSERT_TRUE(lag);
  EXPECT_FALSE(lag->notice);
  EXPECT_EQ(lag->missed, 3u);
  auto first = rx->try_recv();
  ASSERT_TRUE(first && first->notice);
  EXPECT_EQ(first->notice->front(), "3");
}

TEST(ChangeTables, OperationKinds) {
  using V = std::vector<std::string>;
  EXPECT_EQ(changes::tables_for_op("refund_order"), (V{"outbox", "refunds", "orders", "tills"}));
  EXPECT_EQ(changes::tables_for_op("lan_mirror"),
            (V{"outbox", "open_tickets", "kitchen", "floor", "orders", "tills", "cash_movements", "refunds"}));
  EXPECT_EQ(changes::tables_for_op("record_staff_drink"), (V{"outbox", "orders"}));
  EXPECT_EQ(changes::tables_for_op("settle_open_ticket"), (V{"outbox", "open_tickets", "orders", "tills", "floor"}));
  // Matching is exact: other letter case or a trailing space falls back to the outbox alone.
  for (const char* unknown : {"", "OPEN_TILL", "open_till "}) {
    EXPECT_EQ(changes::tables_for_op(unknown), V{"outbox"}) << unknown;
  }
}

TEST(ChangeTables, FeedRowTypes) {
  EXPECT_EQ(changes::table_for_sync_type("staff_drink"), "orders");
  EXPECT_EQ(changes::table_for_sync_type("table_occupancy"), "floor");
  EXPECT_EQ(changes::table_for_sync_type("payment_availability"), "payment_methods");
  EXPECT_EQ(changes::table_for_sync_type("tills"), "catalog");
  EXPECT_EQ(changes::table_for_sync_type(""), "catalog");
}

}  // namespace
}  // namespace palvo::store
