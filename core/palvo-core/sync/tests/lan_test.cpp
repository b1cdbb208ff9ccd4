#include "palvo/sync/lan.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <set>
#include <mutex>
#include <thread>

#include "palvo/store/store.h"

namespace palvo::lan {
namespace {

std::optional<std::string> key_of(const char* op) { return lan_sync::op_key(json::parse(op).value()); }

TEST(LanLog, OperationKeys) {
  struct Case {
    const char* op;
    std::optional<std::string> key;
  } cases[] = {
      {R"({"op":"bump_kitchen_item","item_id":"k1"})", "kline:k1"},
      {R"({"op":"unbump_kitchen_item","item_id":"k1"})", "kline:k1"},
      {R"({"op":"bump_kitchen_item"})", std::nullopt},
      {R"({"op":"record_staff_drink","request":{"id":"d1"}})", "record_staff_drink:d1"},
      {R"({"op":"record_staff_drink","request":{}})", std::nullopt},
      {R"({"op":"create_order","request":{"idempotency_key":"i","client_ref":"c"}})", "create_order:i"},
      {R"({"op":"create_order","request":{"client_ref":"c"}})", "create_order:c"},
      // An idempotency key of another type is not replaced by the client ref.
      {R"({"op":"create_order","request":{"idempotency_key":5,"client_ref":"c"},"order_id":"o"})", "create_order:o"},
      {R"({"op":"void_item","item_id":"x","order_id":"o"})", "void_item:x"},
      {R"({"op":"close_ticket","ticket_id":"t"})", "close_ticket:t"},
      {R"({"op":5})", std::nullopt},
      // Keys never collide: an operation without an id is keyed by its name
      // alone, not "ping:ping", which an id of "ping" gives.
      {R"({"op":"ping"})", "ping"},
      {R"({"op":"ping","order_id":"ping"})", "ping:ping"},
      // Names that could take another's identity give no operation key.
      {R"({"op":"kline","item_id":"k1"})", std::nullopt},
      {R"({"op":"a:b","order_id":"c"})", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(key_of(c.op), c.key) << c.op;
  EXPECT_EQ(lan_sync::event_key("m1", std::string("not json")), "m1");
  EXPECT_EQ(lan_sync::event_key("m1", std::nullopt), "m1");
  EXPECT_EQ(lan_sync::event_key("m1", std::string(R"({"op":"ping","order_id":"o"})")), "ping:o");
}

TEST(LanLog, InsertKeepsTheFirstOrTheLatestLineToggle) {
  auto store = *store::Store::open("");
  auto insert = [&](const std::string& key, const std::string& origin, int64_t sent, const std::string& data) {
    lan_sync::LogEntry e{key, "kitchen", "t", data, origin, std::nullopt, sent};
    return store->with_conn([&](store::Connection& c) { return lan_sync::log_insert(c, "b", e, 1); }).value();
  };
  auto read = [&](const std::string& key) {
    return store
        ->with_conn([&](store::Connection& c) -> Result<std::string> {
          auto st = c.prepare("SELECT data || '/' || ver || '/' || (hash >= 0) FROM lan_log WHERE key=?1");
          if (!st) return st.error();
          st->bind(1, key);
          if (auto r = st->step(); !r || !*r) return CoreError::internal("none");
          return st->text(0);
        })
        .value();
  };
  EXPECT_TRUE(insert("m1", "a", 10, "first"));
  EXPECT_FALSE(insert("m1", "a", 20, "second"));
  EXPECT_EQ(read("m1"), "first/0/1");

  EXPECT_TRUE(insert("kline:k", "a", 10, "bumped"));
  EXPECT_FALSE(insert("kline:k", "z", 9, "older"));
  EXPECT_TRUE(insert("kline:k", "b", 10, "same time, greater origin"));
  EXPECT_FALSE(insert("kline:k", "a", 10, "same time, smaller origin"));
  EXPECT_EQ(read("kline:k"), "same time, greater origin/10/1");

  store->with_conn([&](store::Connection& c) {
    EXPECT_EQ(lan_sync::next_line_version(c, "kline:k", 5), 11);   // clock went back
    EXPECT_EQ(lan_sync::next_line_version(c, "kline:k", 10), 11);  // same millisecond
    EXPECT_EQ(lan_sync::next_line_version(c, "kline:k", 50), 50);
    EXPECT_EQ(lan_sync::next_line_version(c, "m1", 5), 5);
  });
}

TEST(LanFrames, KeysAreLongAndFramesAreCheckedInFull) {
  EXPECT_FALSE(LanRelay::create(LanConfig{"d", "b", {}, {}}).ok());
  EXPECT_FALSE(LanRelay::create(LanConfig{"d", "b", std::vector<uint8_t>(31, 7), {}}).ok());
  auto key = generate_key();
  ASSERT_EQ(key.size(), 32u);
  EXPECT_NE(key, generate_key());
  ASSERT_TRUE(LanRelay::create(LanConfig{"d", "b", key, {}}).ok());

  LanMessage m{"m1", "b", "t", "e", R"({"x":"y"})", 0, "d", 42, std::nullopt};
  const std::string text = message_json(m);
  EXPECT_EQ(text,
            R"({"msg_id":"m1","branch_id":"b","topic":"t","event_type":"e","data":"{\"x\":\"y\"}","hop":0,)"
            R"("sender_id":"d","sent_at_ms":42,"replay_op":null})");
  const std::string line = "MSG " + frame_json(sign_frame(key, m)) + "\n";
  {
    SeenSet seen;
    auto got = verify_line(key, line, "b", 42, seen);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(message_json(*got), text);
  }

  auto check = [&](const std::vector<uint8_t>& k, const std::string& l) {
    SeenSet seen;
    return verify_line(k, l, "b", 42, seen).has_value();
  };
  auto other = generate_key();
  EXPECT_FALSE(check(other, line));
  std::string tampered = line;
  tampered.replace(tampered.find("42"), 2, "43");
  EXPECT_FALSE(check(key, tampered));
  auto frame = sign_frame(key, m);
  frame.sig.pop_back();
  EXPECT_FALSE(check(key, "MSG " + frame_json(frame)));
  EXPECT_FALSE(check(std::vector<uint8_t>(8, 1), line));  // a short key believes nothing

  EXPECT_TRUE(replayable_from_peer(json::parse(R"({"op":"bump_kitchen_item"})").value()));
  EXPECT_TRUE(replayable_from_peer(json::parse(R"({"op":"record_staff_drink"})").value()));
  EXPECT_FALSE(replayable_from_peer(json::parse(R"({"op":"refund_order"})").value()));
  EXPECT_FALSE(replayable_from_peer(json::parse(R"({"op":["bump_kitchen_item"]})").value()));
}

TEST(LanFrames, ASignedFrameIsBelievedOnlyForItsBranchFreshAndOnce) {
  const auto key = generate_key();
  const int64_t now = 1'700'000'000'000;
  auto line_of = [&](const LanMessage& m) { return "MSG " + frame_json(sign_frame(key, m)); };
  LanMessage m{"m1", "b", "t", "e", "{}", 0, "peer", now, std::string(R"({"op":"bump_kitchen_item"})")};
  struct Case {
    const char* what;
    LanMessage msg;
    bool believed;
  };
  auto with = [&](auto change) {
    LanMessage c = m;
    change(c);
    return c;
  };
  const Case cases[] = {
      {"as sent", m, true},
      {"another branch", with([](LanMessage& c) { c.branch_id = "b2"; }), false},
      {"two minutes old", with([&](LanMessage& c) { c.sent_at_ms = now - kFrameFreshMs; }), true},
      {"older than that", with([&](LanMessage& c) { c.sent_at_ms = now - kFrameFreshMs - 1; }), false},
      {"a little ahead", with([&](LanMessage& c) { c.sent_at_ms = now + kFrameFreshMs; }), true},
      {"far ahead", with([&](LanMessage& c) { c.sent_at_ms = now + kFrameFreshMs + 1; }), false},
      {"the oldest time there is", with([](LanMessage& c) { c.sent_at_ms = INT64_MIN; }), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SeenSet seen;
    EXPECT_EQ(verify_line(key, line_of(c.msg), "b", now, seen).has_value(), c.believed);
  }

  // A captured frame played again is refused; one refused for its age takes
  // no place in the seen set, so the genuine frame still passes.
  SeenSet seen;
  EXPECT_FALSE(verify_line(key, line_of(with([&](LanMessage& c) { c.sent_at_ms = 0; })), "b", now, seen));
  EXPECT_TRUE(verify_line(key, line_of(m), "b", now, seen));
  EXPECT_FALSE(verify_line(key, line_of(m), "b", now, seen));
  EXPECT_FALSE(verify_line(key, line_of(m), "b", now + 1000, seen));

  // A signed text that is not a whole message is refused too.
  for (const std::string& text : {std::string("{}"), std::string(R"({"msg_id":"x","branch_id":"b"})"),
                                 message_json(m).replace(message_json(m).find("\"hop\":0"), 7, "\"hop\":256")}) {
    SCOPED_TRACE(text);
    SeenSet fresh;
    EXPECT_FALSE(verify_line(key, "MSG " + frame_json(sign_str(key, text)), "b", now, fresh));
  }
}

struct Sent {
  std::mutex m;
  std::vector<std::string> to;
  std::vector<std::string> lines;
  void add(const std::string& host, uint16_t port, const std::string& line) {
    std::lock_guard l(m);
    to.push_back(host + ":" + std::to_string(port));
    lines.push_back(line);
  }
};

int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

TEST(LanRelayTest, PublishesOncePerIdToLivePeersOfTheBranch) {
  auto sent = std::make_shared<Sent>();
  auto relay = *LanRelay::create(
      LanConfig{"me", "b", generate_key(), [sent](const std::string& h, uint16_t p, const std::string& l) { sent->add(h, p, l); }});
  const int64_t now = now_ms();
  relay->peers().upsert("p1", Peer{"p1", "b", "h1", 1, now - 1000});
  relay->peers().upsert("p2", Peer{"p2", "other", "h2", 2, now});
  relay->peers().upsert("p3", Peer{"me", "b", "h3", 3, now});
  relay->peers().upsert("p4", Peer{"p4", "b", "h4", 4, now - 60000});
  relay->add_address("h1", 1);
  relay->add_address("h1", 9);
  relay->publish_with_id("m1", "t", "e", "d", std::nullopt, 5);
  relay->publish_with_id("m1", "t", "e", "d", std::nullopt, 5);
  EXPECT_EQ(sent->to, (std::vector<std::string>{"h1:1", "h1:9"}));
  ASSERT_FALSE(sent->lines.empty());
  EXPECT_EQ(sent->lines[0].rfind("MSG {\"sig\":\"", 0), 0u);

  // Liveness: 12,000 ms is live, 12,001 is not, a future time is.
  PeerRegistry reg;
  reg.upsert("a", Peer{"a", "b", "ha", 1, 100000 - 12000});
  reg.upsert("c", Peer{"c", "b", "hc", 1, 100000 - 12001});
  reg.upsert("f", Peer{"f", "b", "hf", 1, 200000});
  std::vector<std::string> live;
  for (const auto& p : reg.live_for_branch("b", 100000)) live.push_back(p.device_id);
  EXPECT_EQ(live, (std::vector<std::string>{"a", "f"}));

  // After 4,096 other ids the first is accepted again.
  sent->to.clear();
  for (int i = 0; i < 4096; ++i) relay->publish_with_id("x" + std::to_string(i), "t", "e", "d", std::nullopt, 5);
  sent->to.clear();
  relay->publish_with_id("m1", "t", "e", "d", std::nullopt, 5);
  EXPECT_EQ(sent->to.size(), 2u);
}

TEST(LanRelayTest, SendsAFrameLineOverTcp) {
  int srv = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(srv, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(srv, 1), 0);
  socklen_t len = sizeof a;
  getsockname(srv, reinterpret_cast<sockaddr*>(&a), &len);
  std::string got;
  std::thread reader([&] {
    int c = accept(srv, nullptr, nullptr);
    char buf[256];
    ssize_t n;
    while ((n = read(c, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
    close(c);
  });
  send_frame("127.0.0.1", ntohs(a.sin_port), "MSG {}");
  reader.join();
  close(srv);
  EXPECT_EQ(got, "MSG {}\n");
  // Nobody listening: the send gives up quietly.
  send_frame("127.0.0.1", ntohs(a.sin_port), "MSG {}");
}

// A loopback peer that reads one line per connection, in the order the
// connections come.
class LoopbackPeer {
 public:
  LoopbackPeer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(listen(fd_, 64), 0);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~LoopbackPeer() { close(fd_); }
  std::vector<std::string> read_lines(size_t n) {
    std::vector<std::string> out;
    while (out.size() < n) {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) break;
      std::string got;
      char buf[512];
      ssize_t r;
      while ((r = read(c, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(r));
      close(c);
      out.push_back(got);
    }
    return out;
  }
  uint16_t port = 0;

 private:
  int fd_ = -1;
};

TEST(LanRelayTest, APeersFramesReachItInOrderAndStopWithTheRelay) {
  LoopbackPeer peer;
  auto relay = *LanRelay::create(LanConfig{"me", "b", generate_key(), {}});
  relay->add_address("127.0.0.1", peer.port);
  std::vector<std::string> ids;
  for (int i = 0; i < 24; ++i) {
    ids.push_back("m" + std::to_string(i));
    relay->publish_with_id(ids.back(), "t", "e", "d", std::nullopt, i);
  }
  const auto lines = peer.read_lines(ids.size());
  ASSERT_EQ(lines.size(), ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_NE(lines[i].find("\\\"msg_id\\\":\\\"" + ids[i] + "\\\""), std::string::npos) << lines[i];
  }
  // Once stopped, nothing more is queued or sent.
  relay->stop();
  relay->publish_with_id("late", "t", "e", "d", std::nullopt, 99);
  relay.reset();
}

// Sends that a test lets go: a send to a held peer waits until the test
// frees it; every send is recorded in the order it began.
class HeldSends {
 public:
  void hold(const std::string& host) {
    std::lock_guard lock(mutex_);
    held_.insert(host);
  }
  void free(const std::string& host) {
    std::lock_guard lock(mutex_);
    held_.erase(host);
    changed_.notify_all();
  }
  void send(const std::string& host, uint16_t, const std::string& line) {
    std::unique_lock lock(mutex_);
    ++running_;
    most_running_ = std::max(most_running_, running_);
    changed_.notify_all();
    changed_.wait(lock, [&] { return !held_.count(host); });
    sent_[host].push_back(line);
    --running_;
    changed_.notify_all();
  }
  // Waits (at most a minute, so that a fault fails rather than hangs) until
  // `done` holds.
  template <class Done>
  bool until(Done done) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::minutes(1), [&] { return done(sent_, running_); });
  }
  size_t most_running() {
    std::lock_guard lock(mutex_);
    return most_running_;
  }
  using Sent = std::map<std::string, std::vector<std::string>>;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<std::string> held_;
  Sent sent_;
  size_t running_ = 0;
  size_t most_running_ = 0;
};

TEST(LanSendLanes, APeerThatDoesNotAnswerHoldsBackOnlyItsOwnFrames) {
  HeldSends sends;
  sends.hold("stuck");
  SendLanes lanes([&](const std::string& h, uint16_t p, const std::string& l) { sends.send(h, p, l); }, 8, 1024);
  const std::vector<std::string> frames{"f1", "f2", "f3", "f4", "f5"};
  for (const auto& f : frames) {
    EXPECT_TRUE(lanes.post({"stuck", 1}, f));
    EXPECT_TRUE(lanes.post({"well", 1}, f));
  }
  // Every frame reaches the peer that answers while the other's first send
  // has not ended.
  ASSERT_TRUE(sends.until([&](const HeldSends::Sent& sent, size_t running) {
    return sent.count("well") && sent.at("well").size() == frames.size() && running == 1;
  }));
  sends.free("stuck");
  ASSERT_TRUE(sends.until([&](const HeldSends::Sent& sent, size_t) {
    return sent.count("stuck") && sent.at("stuck").size() == frames.size();
  }));
  sends.until([&](const HeldSends::Sent& sent, size_t) {
    EXPECT_EQ(sent.at("stuck"), frames);
    EXPECT_EQ(sent.at("well"), frames);
    return true;
  });
}

TEST(LanSendLanes, SendsAreBoundedAtOnceAndByEachPeersBacklog) {
  HeldSends sends;
  for (const char* h : {"a", "b", "c", "d"}) sends.hold(h);
  SendLanes lanes([&](const std::string& h, uint16_t p, const std::string& l) { sends.send(h, p, l); }, 2, 3);
  for (const char* h : {"a", "b", "c", "d"}) EXPECT_TRUE(lanes.post({h, 1}, "first"));
  ASSERT_TRUE(sends.until([](const HeldSends::Sent&, size_t running) { return running == 2; }));
  // A peer holds three frames waiting; the fourth is refused for it alone.
  EXPECT_TRUE(lanes.post({"e", 1}, "1"));
  EXPECT_TRUE(lanes.post({"e", 1}, "2"));
  EXPECT_TRUE(lanes.post({"e", 1}, "3"));
  EXPECT_FALSE(lanes.post({"e", 1}, "4"));
  EXPECT_TRUE(lanes.post({"f", 1}, "1"));
  for (const char* h : {"a", "b", "c", "d"}) sends.free(h);
  ASSERT_TRUE(sends.until([](const HeldSends::Sent& sent, size_t running) {
    size_t n = 0;
    for (const auto& [h, lines] : sent) n += lines.size();
    return n == 8 && running == 0;
  }));
  EXPECT_EQ(sends.most_running(), 2u);
  sends.until([&](const HeldSends::Sent& sent, size_t) {
    EXPECT_EQ(sent.at("e"), (std::vector<std::string>{"1", "2", "3"}));
    return true;
  });
}

TEST(LanSendLanes, StopDropsWhatWaitsAndWaitsForTheSendsInHand) {
  HeldSends sends;
  sends.hold("slow");
  auto lanes = std::make_unique<SendLanes>(
      [&](const std::string& h, uint16_t p, const std::string& l) { sends.send(h, p, l); }, 8, 1024);
  EXPECT_TRUE(lanes->post({"slow", 1}, "in hand"));
  EXPECT_TRUE(lanes->post({"slow", 1}, "waiting"));
  ASSERT_TRUE(sends.until([](const HeldSends::Sent&, size_t running) { return running == 1; }));
  std::thread stopper([&] { lanes->stop(); });
  // Once stopping, nothing more is taken (a probe to a free peer may be sent
  // before then); the send in hand is then let go.
  for (int n = 0; lanes->post({"probe" + std::to_string(n), 1}, "p"); ++n) std::this_thread::yield();
  sends.free("slow");
  stopper.join();
  EXPECT_FALSE(lanes->post({"slow", 1}, "late"));
  lanes.reset();
  sends.until([&](const HeldSends::Sent& sent, size_t) {
    EXPECT_EQ(sent.at("slow"), (std::vector<std::string>{"in hand"}));
    return true;
  });
}

TEST(LanRelayTest, APeerNamedByHostNameIsLookedUpWithinTheLimit) {
  LoopbackPeer peer;
  std::string got;
  std::thread reader([&] {
    auto lines = peer.read_lines(1);
    if (!lines.empty()) got = lines[0];
  });
  send_frame("localhost", peer.port, "MSG {}");
  reader.join();
  EXPECT_EQ(got, "MSG {}\n");
  // A name nobody knows: the send gives up quietly.
  send_frame("no-such-peer.invalid", peer.port, "MSG {}");
}

TEST(LanCloudRelayTest, LogsEveryEventAndPublishesWhileARelayRuns) {
  std::shared_ptr<store::Store> store = *store::Store::open("");
  auto slot = std::make_shared<RelaySlot>();
  LanCloudRelay cloud("B", "me", slot, store);
  EXPECT_EQ(lan_topic_of("booking.created"), "bookings");
  EXPECT_EQ(lan_topic_of("delivery.assigned"), "delivery");
  EXPECT_EQ(lan_topic_of(""), "");

  cloud.relay("9", http::SseFrame{"booking.created", "{}", std::string("9")});  // no relay: logged only
  auto count = [&] {
    return store
        ->with_conn([](store::Connection& c) -> Result<int64_t> {
          auto st = c.prepare("SELECT count(*) FROM lan_log WHERE key='cloud:B:9' AND topic='bookings'");
          if (!st) return st.error();
          (void)st->step();
          return st->int64(0);
        })
        .value();
  };
  EXPECT_EQ(count(), 1);

  auto sent = std::make_shared<Sent>();
  auto relay = *LanRelay::create(
      LanConfig{"me", "B", generate_key(), [sent](const std::string& h, uint16_t p, const std::string& l) { sent->add(h, p, l); }});
  relay->add_address("peer", 7);
  slot->set(relay);
  cloud.relay("9", http::SseFrame{"booking.created", "{}", std::string("9")});
  cloud.relay("9", http::SseFrame{"booking.created", "{}", std::string("9")});  // a replay after a reconnect
  for (int i = 0; i < 200; ++i) {
    {
      std::lock_guard l(sent->m);
      if (!sent->lines.empty()) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::lock_guard l(sent->m);
  ASSERT_EQ(sent->lines.size(), 1u);
  EXPECT_NE(sent->lines[0].find(R"(\"msg_id\":\"cloud:B:9\")"), std::string::npos);
  EXPECT_EQ(count(), 1);
}

}  // namespace
}  // namespace palvo::lan
