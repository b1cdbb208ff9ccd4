/*
 * FakeCloud takes replay requests over HTTP and FakeHost gives the queue code its store, client,
 * clock and hooks. A request first uses up a scripted answer if one is waiting; otherwise its
 * idempotency key decides between a new id and the earlier one. FakeHost's hooks do little real
 * work: they flip flags, count calls and keep texts that a test reads afterwards. Tests steer both
 * through public members, such as script, paused, fold_fails and clock_ms.
 */
#pragma once
// Test doubles of the queue's surroundings: a host over a real store and a
// real API client, and a loopback fake of the service's replay endpoint that
// applies each idempotency key once and can be scripted to fail.

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "palvo/http/api_client.h"
#include "palvo/queue/host.h"
#include "palvo/store/store.h"
#include "palvo/testing/http_server.h"

namespace palvo::queue::testing {

// One scripted answer of the fake service.
struct Scripted {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
};

class FakeCloud {
 public:
  FakeCloud() {
    server.post("/sync/replay", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      const std::string key = req.get_header_value("Idempotency-Key");
      // A scripted answer returns before the key is looked at. The key is not recorded and no
      // sequence header is sent, so a retry with the same key after a scripted failure still
      // counts as the first application.
      if (!script.empty()) {
        Scripted s = script.front();
        script.pop_front();
        res.status = s.status;
        res.set_content(s.body, s.content_type);
        return;
      }
      auto it = applied.find(key);
      if (it == applied.end()) {
        // Raised before use: with next_seq starting at 100, the first key gets srv-101 and
        // sequence 101. A repeat of that key gets the same pair again, and the stored body stays
        // that of the first request.
        ++next_seq;
        const std::string id = "srv-" + std::to_string(next_seq);
        it = applied.emplace(key, Answer{id, next_seq, req.body}).first;
        order.push_back(key);
      } else {
        ++duplicates;
      }
      res.set_header("X-Palvo-Sync-Seq", std::to_string(it->second.seq));
      res.set_content(R"({"id":")" + it->second.id + R"("})", "application/json");
    });
    // Started last, once the route is registered.
    server.start();
  }

  struct Answer {
    std::string id;
    int64_t seq;
    // The request body that came with the key's first application.
    std::string body;
  };

  palvo::testing::TestHttpServer server;
  std::mutex mutex;
  std::deque<Scripted> script;            // guarded by mutex; answered before anything else
  std::map<std::string, Answer> applied;  // by idempotency key; guarded by mutex
  std::vector<std::string> order;         // keys in the order first applied
  int duplicates = 0;
  int64_t next_seq = 100;

  void push(Scripted s) {
    std::lock_guard lock(mutex);
    script.push_back(std::move(s));
  }
  // Drops the scripted answers nobody asked for.
  void clear_script() {
    std::lock_guard lock(mutex);
    script.clear();
  }
};

class FakeHost : public QueueHost {
 public:
  FakeHost(std::shared_ptr<store::Store> s, const std::string& base_url) : store_(std::move(s)) {
    // The client and clock_skew_seconds share this one cell, so a test that stores a skew changes
    // it for both.
    auto client = http::ApiClient::with_device(base_url, skew_cell, std::string("dev-1"), std::nullopt);
    api_ = *client;
    api_->set_bearer("tok");
    // The table is a reference into the hooks, so this entry is visible to whoever reads
    // hooks_.kinds. It answers at once with an empty object and sends nothing to the server.
    table["kelmo_*"].send = [this](const store::OutboxItem&) -> std::optional<Result<json::Value>> {
      ++attendance_sent;
      return Result<json::Value>(json::Value::object());
    };
    hooks_.sync_paused = [this] { return paused.load(); };
    hooks_.pause_sync = [this] { paused = true; };
    hooks_.token_borrowed = [this] { return borrowed.load(); };
    // Clears the borrowed flag, pauses sync and removes the bearer token together. No hook here
    // lifts the pause again; a test has to reset paused itself.
    hooks_.invalidate_borrowed_token = [this] {
      borrowed = false;
      paused = true;
      ++invalidations;
      api_->set_bearer(std::nullopt);
    };
    hooks_.nudge_sync = [this] { ++nudges; };
    // The delay is dropped and nothing is scheduled; the call is just counted.
    hooks_.nudge_sync_after = [this](std::chrono::milliseconds) { ++later_nudges; };
    hooks_.fold_acknowledged = [this](store::Connection& c, const store::OutboxItem& row,
                                      const std::optional<json::Value>& answer,
                                      std::optional<int64_t>) -> Result<std::vector<std::string>> {
      if (fold_fails) {
        // Writes something first, so that a fold undone by halves would show.
        (void)c.exec("INSERT OR REPLACE INTO kv(k, v, updated_at) VALUES('fold:partial', 'x', '')");
        // The error comes after the write, so the fold:partial row stays behind unless the caller
        // rolls the connection back. A failed fold is not counted in folds.
        return CoreError::db("fold failed");
      }
      ++folds;
      // "none" marks a fold that was given no answer, as distinct from one given an empty object.
      folded_answers.push_back(answer ? json::write(*answer) : std::string("none"));
      (void)row;
      return std::vector<std::string>{"orders"};
    };
    hooks_.set_ack_seq = [this](store::Connection&, std::string_view type, std::string_view id, int64_t seq) {
      std::lock_guard lock(mutex);
      // Recorded as type/id=seq, so sequence 101 for srv-101 ends in "/srv-101=101".
      ack_seqs.push_back(std::string(type) + "/" + std::string(id) + "=" + std::to_string(seq));
      return ok_status();
    };
    // A clock_ms of 0 means the real device clock; another value freezes time there until the test
    // changes it.
    hooks_.now_ms = [this] { return clock_ms.load() != 0 ? clock_ms.load() : QueueHost::device_now_ms(); };
  }

  store::Store& store() override { return *store_; }
  http::ApiClient& api() override { return *api_; }
  std::optional<std::string> session_user() override {
    std::lock_guard lock(mutex);
    return user;
  }
  std::string locale() override { return "en"; }
  int64_t clock_skew_seconds() override { return skew_cell->load(); }
  std::string lan_device_id() override { return "lan-device"; }
  bool crosses_branch_day(std::chrono::system_clock::time_point a, std::chrono::system_clock::time_point b) override {
    using namespace std::chrono;
    // Shifts both times by a fixed number of hours and compares whole days. With 2 hours, 21:58
    // and 22:03 UTC become 23:58 and 00:03, so the day is crossed. Daylight saving is not
    // modelled.
    return floor<days>(a + hours(zone_hours)) != floor<days>(b + hours(zone_hours));
  }
  // Counts failures in a row: one answered call sets the count back to 0.
  void note_connectivity(bool answered) override {
    if (answered)
      failures = 0;
    else
      ++failures;
  }
  void push_diag(std::string level, std::string message) override {
    std::lock_guard lock(mutex);
    diags.push_back(level + ": " + message);
  }
  // Returns a copy made under the lock, so the caller can walk it while more messages arrive.
  std::vector<std::string> diag_list() {
    std::lock_guard lock(mutex);
    return diags;
  }

  std::shared_ptr<std::atomic<int64_t>> skew_cell = std::make_shared<std::atomic<int64_t>>(0);
  std::shared_ptr<store::Store> store_;
  std::shared_ptr<http::ApiClient> api_;
  // Bound to the base class's hooks, which are already constructed when this member is
  // initialised.
  KindTable& table = hooks_.kinds;
  std::mutex mutex;
  std::optional<std::string> user = std::string("teller-a");
  std::vector<std::string> diags;
  std::vector<std::string> ack_seqs;
  std::vector<std::string> folded_answers;
  std::atomic<bool> borrowed{false};
  std::atomic<bool> paused{false};
  std::atomic<int> invalidations{0}, nudges{0}, later_nudges{0}, folds{0}, attendance_sent{0};
  std::atomic<int> failures{0};
  std::atomic<int64_t> clock_ms{0};
  bool fold_fails = false;
  int zone_hours = 2;
};

}  // namespace palvo::queue::testing
