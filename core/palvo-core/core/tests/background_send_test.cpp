// Queued commands told to the branch's other terminals after a drain.
#include "palvo/core/palvo_core.h"
#include "palvo/core/timefmt.h"
#include "palvo/ledger/ledger.h"
#include "palvo/store/store.h"
#include "palvo/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace palvo {
namespace {

struct Captured {
  std::mutex m;
  std::vector<std::string> lines;
  size_t size() {
    std::lock_guard l(m);
    return lines.size();
  }
};

class BackgroundSendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoreOptions options;
    options.use_secret_service = false;
    // Nothing listens on port 1: every drain ends offline.
    core = PalvoCore::create(PalvoConfig{"http://127.0.0.1:1", "prod", (dir / "b.db").string(), "en", {}}, options)
               .value();
    session::SessionState s;
    s.snapshot.user_id = "teller-a";
    s.snapshot.branch_id = "branch-1";
    core->session().persist_and_set(s);
  }
  void start_relay() {
    lan::LanConfig cfg{"me", "branch-1", lan::generate_key(),
                       [c = captured](const std::string&, uint16_t, const std::string& line) {
                         std::lock_guard l(c->m);
                         c->lines.push_back(line);
                       }};
    auto relay = lan::LanRelay::create(std::move(cfg)).value();
    relay->add_address("peer", 7);
    core->sync().relay_slot()->set(relay);
  }
  void add(const std::string& id, const std::string& op, const std::string& payload) {
    store::NewOutboxOp o;
    o.id = id;
    o.op_type = op;
    o.idempotency_key = "key-" + id;
    o.payload = payload;
    o.event_at = "2024-05-01T10:00:00+00:00";
    auto stamp = core->sync().outbox_meta();
    o.user_id = stamp.user_id;
    o.clock_offset_ms = stamp.clock_offset_ms;
    ASSERT_TRUE(core->store().enqueue(o).ok());
  }
  int64_t logged(const std::string& where) {
    return core->store()
        .with_conn([&](store::Connection& c) -> Result<int64_t> {
          auto st = c.prepare("SELECT count(*) FROM lan_log WHERE " + where);
          if (!st) return st.error();
          (void)st->step();
          return st->int64(0);
        })
        .value();
  }

  testing::TempDir dir;
  std::shared_ptr<PalvoCore> core;
  std::shared_ptr<Captured> captured = std::make_shared<Captured>();
};

TEST_F(BackgroundSendTest, StampCarriesTheUserAndTheSkew) {
  auto stamp = core->sync().outbox_meta();
  EXPECT_EQ(stamp.user_id, "teller-a");
  core->context().clock_skew_cell()->store(-3);
  EXPECT_EQ(core->sync().outbox_meta().clock_offset_ms, -3000);
  core->context().clock_skew_cell()->store(INT64_MIN / 10);
  EXPECT_EQ(core->sync().outbox_meta().clock_offset_ms, INT64_MIN);  // saturates
  ASSERT_TRUE(core->session().logout(false).ok());
  core->context().clock_skew_cell()->store(0);
  EXPECT_FALSE(core->sync().outbox_meta().user_id.has_value());
}

TEST_F(BackgroundSendTest, OnlyStillQueuedCommandsOfPublishedKindsAreTold) {
  add("v1", "void_order", R"({"order_id":"o9","request":{"reason":"x"}})");
  add("h1", "hold_table", R"({"table_id":"t1"})");
  add("v2", "void_order", R"({"order_id":"o8","request":{"reason":"x"}})");
  // Without a relay nothing is told.
  core->sync().publish_queued({"v1"});
  EXPECT_EQ(logged("1"), 0);

  start_relay();
  ASSERT_TRUE(core->store()
                  .with_conn([](store::Connection& c) {
                    return c.prepare("UPDATE outbox SET status='acked' WHERE id='v2'").value().run();
                  })
                  .ok());
  core->sync().publish_queued({"v1", "h1", "v2", "unknown"});
  ASSERT_EQ(captured->size(), 1u);
  const std::string& line = captured->lines[0];
  EXPECT_NE(line.find(R"(\"topic\":\"orders\")"), std::string::npos);
  EXPECT_NE(line.find(R"(\"event_type\":\"order.voided\")"), std::string::npos);
  EXPECT_NE(line.find(R"(o9)"), std::string::npos);  // the replay envelope rides along
  EXPECT_EQ(logged("topic='orders' AND event_type='order.voided' AND origin='" + core->lan_device_id() + "'"), 1);
}

TEST_F(BackgroundSendTest, AnOfflineDrainLeavesTheCommandToBeTold) {
  start_relay();
  add("v1", "void_order", R"({"order_id":"o9","request":{"reason":"x"}})");
  core->sync().send_in_background({"v1"});
  for (int i = 0; i < 400 && captured->size() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(captured->size(), 1u);
}

TEST_F(BackgroundSendTest, TheCreateOrderReplayBodyIsTheCheckoutsOwn) {
  start_relay();
  add("c1", "create_order",
      R"({"request":{"branch_id":"00000000-0000-4000-8000-0000000000b1","shift_id":"00000000-0000-4000-8000-0000000000c1",)"
      R"("items":[],"payment_method":"cash","created_at":"2024-05-01T10:00:00+00:00"}})");
  add("c2", "create_order", R"({"request":{"items":"not a list"}})");
  core->sync().publish_queued({"c1", "c2"});
  ASSERT_EQ(captured->size(), 1u);  // the unreadable checkout gives no envelope
  // Unwrap the frame, the message and the replay operation it carries.
  const std::string& line = captured->lines[0];
  auto frame = json::parse(std::string_view(line).substr(4));
  ASSERT_TRUE(frame.ok());
  auto msg = json::parse(frame.value().find("msg")->text());
  ASSERT_TRUE(msg.ok());
  auto op = json::parse(msg.value().find("replay_op")->text());
  ASSERT_TRUE(op.ok());
  // The checkout stamps this terminal's id into the body and its request.
  EXPECT_EQ(op.value().find("device_id")->text(), core->lan_device_id());
  EXPECT_EQ(op.value().find("request")->find("device_id")->text(), core->lan_device_id());
  EXPECT_EQ(op.value().find("teller_id")->text(), "teller-a");
}


TEST_F(BackgroundSendTest, TheDrainsLedgerPruneKeepsItsGraceOnTheDeviceClock) {
  using namespace std::chrono;
  const int64_t device_now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const int64_t day = 86400000;
  // A closed till well past its keeping age whose order was acknowledged five
  // minutes ago (device clock) and not yet confirmed by the feed: it stays
  // for ten minutes after that touch, whatever the service's clock says.
  auto seeded = core->store().with_tx([&](store::Connection& c) -> Status {
    const std::string at = timefmt::ms_to_rfc3339_utc(device_now - 40 * day);
    auto t = ledger::write_row(
        c, "till", "T-OLD",
        json::parse(R"({"id":"T-OLD","status":"closed","opened_at":")" + at + R"(","closed_at":")" + at + R"("})")
            .value(),
        ledger::LedgerSource::Feed, 1);
    if (!t) return t.error();
    auto o = ledger::write_row(c, "order", "o-ack", json::parse(R"({"idempotency_key":"o-ack","till_id":"T-OLD"})").value(),
                               ledger::LedgerSource::Acknowledged);
    if (!o) return o.error();
    return c.exec("UPDATE ledger_orders SET local_updated_at=" + std::to_string(device_now - 300000) +
                  " WHERE okey='o-ack'");
  });
  ASSERT_TRUE(seeded.ok()) << seeded.error().debug_string();
  auto tills = [&] {
    return core->store()
        .with_conn([&](store::Connection& c) -> Result<int64_t> {
          auto st = c.prepare("SELECT count(*) FROM ledger_tills WHERE id='T-OLD'");
          if (!st) return st.error();
          (void)st->step();
          return st->int64(0);
        })
        .value();
  };
  for (int64_t skew_seconds : {int64_t{3600}, int64_t{-3600}, int64_t{0}}) {
    SCOPED_TRACE(skew_seconds);
    core->context().clock_skew_cell()->store(skew_seconds);
    (void)core->sync().drain();
    EXPECT_EQ(tills(), 1);
  }
}

}  // namespace
}  // namespace palvo
