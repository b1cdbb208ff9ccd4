#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "bridge_test_util.h"
#include "palvo/bridge/dispatch_support.h"
#include "palvo/bridge/offline_cache.h"
#include "palvo/bridge/palvo_bridge.h"

namespace palvo::bridge {
namespace {

using testing::Bytes;
using testing::call_async;
using testing::call_sync;
using testing::encoded;
using testing::hex;
using testing::panic_text;
using testing::PostBox;

class BridgeDispatch : public ::testing::Test {
 protected:
  void SetUp() override { PostBox::instance().install(); }
  static int64_t next_port() {
    static std::atomic<int64_t> port{1000};
    return port++;
  }
};

TEST_F(BridgeDispatch, VersionQueriesTakeNoArguments) {
  EXPECT_EQ(call_sync(45, {}), hex("00 06000000"));
  EXPECT_EQ(call_sync(40, {}), hex("00 05000000 302E312E30"));
  EXPECT_EQ(call_sync(40, {0})[0], 3);
  EXPECT_EQ(call_sync(45, {0})[0], 3);
  // The surface still answers after a refused call.
  EXPECT_EQ(call_sync(45, {}), hex("00 06000000"));
}

TEST_F(BridgeDispatch, RulesComputedAtTheBridge) {
  auto i64 = [](int64_t v) { return encoded([&](BridgeWriter& w) { w.write(v); }); };
  auto f64 = [](double v) { return encoded([&](BridgeWriter& w) { w.write(v); }); };
  auto cat = [](Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  auto read_i64 = [](const Bytes& reply) {
    auto r = BridgeReader::borrowing(reply.data() + 1, reply.size() - 1);
    return r.get<int64_t>();
  };
  // margin: a fraction, absent for a price below 1, saturating difference.
  Bytes m = call_sync(55, cat(i64(1000), i64(750)));
  ASSERT_EQ(m.size(), 10u);
  EXPECT_EQ(m, cat(hex("00 01"), f64(0.25)));
  EXPECT_EQ(call_sync(55, cat(i64(0), i64(1))), hex("00 00"));
  Bytes sat = call_sync(55, cat(i64(1), i64(std::numeric_limits<int64_t>::min())));
  EXPECT_EQ(sat, cat(hex("00 01"), f64(static_cast<double>(std::numeric_limits<int64_t>::max()))));
  // milli: half away from zero, saturation, NaN gives 0.
  EXPECT_EQ(read_i64(call_sync(56, f64(1.0005))), 1001);
  EXPECT_EQ(read_i64(call_sync(56, f64(-0.0005))), -1);
  EXPECT_EQ(read_i64(call_sync(56, f64(1e300))), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(read_i64(call_sync(56, f64(-1e300))), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(read_i64(call_sync(56, f64(std::nan("")))), 0);
  // charged_subtotal wraps.
  EXPECT_EQ(read_i64(call_sync(36, cat(i64(int64_t{1} << 62), i64(4)))), 0);
  // scale_qty rounds to three decimals.
  EXPECT_EQ(call_sync(68, cat(f64(0.1), f64(3))), cat(hex("00"), f64(0.3)));
}

TEST_F(BridgeDispatch, WrongBuffersAreAnsweredWithAPanic) {
  auto f64 = [](double v) { return encoded([&](BridgeWriter& w) { w.write(v); }); };
  Bytes one_more = f64(1.0);
  one_more.push_back(0);
  Bytes one_less = f64(1.0);
  one_less.pop_back();
  EXPECT_EQ(call_sync(56, one_more)[0], 3);
  EXPECT_EQ(call_sync(56, one_less)[0], 3);
  EXPECT_EQ(call_sync(59, hex("FFFFFFFF"))[0], 3);
  EXPECT_EQ(call_sync(56, f64(2.0))[0], 0);
}

TEST_F(BridgeDispatch, IdsOutsideTheTableOrModeAreRefused) {
  for (int32_t id : {0, -1, 9, 18, 20, 80, 1000, 2, 16, 79}) {
    Bytes reply = call_sync(id, {});
    ASSERT_FALSE(reply.empty());
    EXPECT_EQ(reply[0], 3) << id;
  }
  for (int32_t id : {0, -5, 9, 80, 45, 27}) {
    int64_t port = next_port();
    call_async(id, port, {});
    auto got = PostBox::instance().wait(port, 1);
    ASSERT_EQ(got.size(), 1u) << id;
    EXPECT_EQ(got[0][0], 3) << id;
  }
}

TEST_F(BridgeDispatch, AJobPostsExactlyOneMessage) {
  // An empty database path builds the core over an in-memory store.
  int64_t port = next_port();
  PalvoConfig config{"http://127.0.0.1:1", "test", "", "en", std::nullopt};
  call_async(16, port, encoded([&](BridgeWriter& w) { w.write(config); }));
  auto got = PostBox::instance().wait(port, 1);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].size(), 13u);
  EXPECT_EQ(got[0][0], 0);
  uint64_t id = 0;
  std::memcpy(&id, got[0].data() + 1, 8);
  EXPECT_EQ(HandlePool<PalvoBridge>::instance().count_of(id), 1);
  HandlePool<PalvoBridge>::instance().decrement(id);
  EXPECT_EQ(HandlePool<PalvoBridge>::instance().count_of(id), -1);
  // A short buffer is a panic, posted once.
  int64_t bad = next_port();
  call_async(16, bad, hex("05000000 61"));
  auto refused = PostBox::instance().wait(bad, 1);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0][0], 3);
  EXPECT_NE(panic_text(refused[0]).find("count 5"), std::string::npos) << panic_text(refused[0]);
}

TEST_F(BridgeDispatch, TheTaskPoolServesEveryCallEvenWhenAllItsThreadsAreHeld) {
  // More tasks than the pool starts with, each held until all have started
  // (as long streams hold theirs): the pool must wake or start a thread for
  // every one of them, whether its threads are sleeping or watching the queue.
  const int held = static_cast<int>(std::thread::hardware_concurrency()) * 2 + 3;
  std::mutex mutex;
  std::condition_variable cv;
  int started = 0;
  std::vector<int64_t> ports;
  for (int i = 0; i < held; ++i) {
    int64_t port = next_port();
    ports.push_back(port);
    submit_task(port, [&, held]() -> Message {
      std::unique_lock lock(mutex);
      ++started;
      cv.notify_all();
      cv.wait_for(lock, std::chrono::seconds(20), [&] { return started == held; });
      return reply_unit();
    });
  }
  for (int64_t port : ports) EXPECT_EQ(PostBox::instance().wait(port, 1).size(), 1u);
  EXPECT_EQ(started, held);

  // Back-to-back and concurrent short calls, on both pools: each answered once.
  std::vector<int64_t> quick;
  for (int round = 0; round < 3; ++round) {
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
      int64_t task_port = next_port(), job_port = next_port();
      quick.push_back(task_port);
      quick.push_back(job_port);
      callers.emplace_back([task_port, job_port] {
        submit_task(task_port, [] { return reply_unit(); });
        submit_job(job_port, [] { return reply_unit(); });
      });
    }
    for (auto& c : callers) c.join();
  }
  for (int64_t port : quick) EXPECT_EQ(PostBox::instance().wait(port, 1).size(), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  for (int64_t port : quick) EXPECT_EQ(PostBox::instance().taken(port).size(), 1u);
}

uint64_t open_memory_cache() {
  Bytes reply = call_sync(27, encoded([](BridgeWriter& w) { w.write(int64_t{30000}); }));
  EXPECT_EQ(reply.size(), 13u);
  EXPECT_EQ(reply[0], 0);
  auto r = BridgeReader::borrowing(reply.data() + 1, reply.size() - 1);
  auto id = r.get<uint64_t>();
  EXPECT_GT(r.get<int32_t>(), 0);  // size hint
  return id;
}

Bytes with_handle(uint64_t id, const Bytes& rest = {}) {
  Bytes b = encoded([&](BridgeWriter& w) { w.write(id); });
  b.insert(b.end(), rest.begin(), rest.end());
  return b;
}

TEST_F(BridgeDispatch, BorrowedHandlesKeepTheirCount) {
  auto& pool = HandlePool<OfflineCache>::instance();
  uint64_t id = open_memory_cache();
  EXPECT_EQ(pool.count_of(id), 1);
  auto increment = [&] {
    zunbgen_corelink_quorv_arc_increment_strong_count_QuorvOpaque_glimra_quorv_bridgefor_generatedQuorvAutoOpaqueInnerOfflineCache(
        reinterpret_cast<const void*>(static_cast<uintptr_t>(id)));
  };
  for (int i = 0; i < 100; ++i) {
    increment();
    EXPECT_EQ(call_sync(26, with_handle(id)), hex("00"));
  }
  EXPECT_EQ(pool.count_of(id), 1);

  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        increment();
        call_sync(26, with_handle(id));
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(pool.count_of(id), 1);

  // A panicking call still gives its reference back.
  increment();
  EXPECT_EQ(call_sync(26, with_handle(id, {0}))[0], 3);
  EXPECT_EQ(pool.count_of(id), 1);

  zunbgen_corelink_quorv_arc_decrement_strong_count_QuorvOpaque_glimra_quorv_bridgefor_generatedQuorvAutoOpaqueInnerOfflineCache(
      reinterpret_cast<const void*>(static_cast<uintptr_t>(id)));
  EXPECT_EQ(pool.count_of(id), -1);
  size_t before = pool.size();
  Bytes gone = call_sync(26, with_handle(id));
  EXPECT_EQ(gone[0], 3);
  EXPECT_EQ(pool.size(), before);
  EXPECT_EQ(call_sync(26, with_handle(987654321))[0], 3);
}

TEST_F(BridgeDispatch, HandleIdsStartAgainAfterTheLast) {
  auto& pool = HandlePool<OfflineCache>::instance();
  pool.set_next_id_for_testing(kLastHandleId);
  uint64_t last = open_memory_cache();
  uint64_t first = open_memory_cache();
  EXPECT_EQ(last, kLastHandleId);
  EXPECT_EQ(first, 1u);
  pool.decrement(last);
  pool.decrement(first);
}

TEST_F(BridgeDispatch, StreamSinkPostsItsCloseOnce) {
  int64_t port = next_port();
  {
    auto sink = sink_from_text("+" + std::to_string(port));
    auto copy = sink;
    EXPECT_TRUE(sink->add(ApiStreamItem{true, "", "", std::nullopt, std::nullopt}));
    sink.reset();
    EXPECT_EQ(PostBox::instance().taken(port).size(), 1u);
  }
  auto got = PostBox::instance().wait(port, 2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], hex("00 01 00000000 00000000 00 00"));
  EXPECT_EQ(got[1], hex("02"));

  PostBox::instance().refuse(port + 100000);
  auto refused = sink_from_text(std::to_string(port + 100000));
  EXPECT_FALSE(refused->add(ApiStreamItem{}));

  for (const char* bad : {"", "+", "12a", " 1", "99999999999999999999"}) {
    EXPECT_THROW(sink_from_text(bad), CodecError) << bad;
  }
  EXPECT_EQ(sink_from_text("-9223372036854775808")->port(), std::numeric_limits<int64_t>::min());
}

TEST_F(BridgeDispatch, ResultsAfterTheUiRuntimeShutDownGoNowhere) {
  void (*shutdown)() = zunb_create_shutdown_callback();
  shutdown();
  int64_t port = next_port();
  call_async(16, port, hex("05000000 61"));  // answered with a panic, discarded
  EXPECT_EQ(call_sync(45, {}), hex("00 06000000")) << "synchronous calls still answer";
  PostBox::instance().install();
  int64_t after = next_port();
  call_async(16, after, hex("05000000 61"));
  EXPECT_EQ(PostBox::instance().wait(after, 1).size(), 1u);
  EXPECT_TRUE(PostBox::instance().taken(port).empty());
}

TEST_F(BridgeDispatch, ContentHashIsGenerated) { EXPECT_EQ(zunb_get_quorv_content_hash(), kContentHash); }

}  // namespace
}  // namespace palvo::bridge
