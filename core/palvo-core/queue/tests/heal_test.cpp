/*
 * Runs heal_queue against an in-memory host and checks what it leaves behind in the carts, the
 * held entries and the cleanup log. A test fills the fake's public fields, makes one call per host
 * and reads the same fields back. The log goes through the host's key-value store as JSON text, so
 * it is parsed again before checking.
 */
#include "palvo/queue/heal.h"

#include <gtest/gtest.h>

#include <map>

#include "palvo/store/store.h"

namespace palvo::queue {
namespace {

// The name "main" stands for the context without a value: contexts() turns that key into an empty
// Context, and the other methods map it back with value_or. Both directions must agree, or that
// cart is looked up under the wrong key.
class FakeCarts : public HealHost {
 public:
  FakeCarts() : store_(*store::Store::open("")) {}
  store::Store& store() override { return *store_; }
  Result<std::vector<Context>> contexts() override {
    std::vector<Context> out;
    for (const auto& [k, v] : carts) out.push_back(k == "main" ? Context{} : Context{k});
    return out;
  }
  // operator[] adds an empty cart for an unknown context, which then reads as zero lines and no
  // draft.
  Result<size_t> line_count(const Context& ctx) override { return carts[ctx.value_or("main")].lines; }
  std::optional<std::string> draft_of(const Context& ctx) override { return carts[ctx.value_or("main")].draft; }
  Status clear_draft(const Context& ctx) override {
    carts[ctx.value_or("main")].draft.reset();
    return ok_status();
  }
  Result<std::vector<json::Value>> load_held() override { return held; }
  Status save_held(const std::vector<json::Value>& h) override {
    held = h;
    // Counts calls, since comparing held alone could not tell a skipped save from one that wrote
    // the same content.
    ++saves;
    return ok_status();
  }
  Status terminate_local(const std::string& id, const std::string&, const std::string&, const std::string&) override {
    terminated.push_back(id);
    return ok_status();
  }
  Status release_table(const std::string& t) override {
    released.push_back(t);
    return ok_status();
  }
  // The 2500 comes back as total_minor in the expected log row.
  std::pair<int64_t, int64_t> payload_counts(const json::Value&) override { return {1, 2500}; }
  std::string lan_device_id() override { return "me"; }
  std::string corrected_now_text() override { return "2024-05-01T10:00:00Z"; }

  struct Cart {
    size_t lines = 0;
    std::optional<std::string> draft;
  };
  std::shared_ptr<store::Store> store_;
  std::map<std::string, Cart> carts;
  std::vector<json::Value> held;
  std::vector<std::string> terminated, released;
  int saves = 0;
};

json::Value entry(const std::string& text) {
  return json::parse(text).value();
}

TEST(HealQueue, StaleDraftsLostResumesAndTheMirror) {
  FakeCarts host;
  host.carts["t1"] = {0, std::string("d1")};  // names a draft, holds nothing
  host.carts["t2"] = {2, std::string("d2")};  // in hand
  host.held = {
      entry(
          R"({"id":"lost","status":"resumed","claimed_by_device":"me","table_id":"t9","created_at":"a","updated_at":"b","revision":1})"),
      entry(R"({"id":"d2","status":"resumed","claimed_by_device":"me","revision":1})"),
      entry(R"({"id":"free","status":"resumed","revision":4})"),
      entry(R"({"id":"theirs","status":"held","device_id":"other"})"),
      entry(R"({"id":"mine","status":"held","device_id":"other","claimed_by_device":"me"})"),
  };
  heal_queue(host);
  EXPECT_EQ(host.carts["t1"].draft, std::nullopt);
  EXPECT_EQ(host.carts["t2"].draft, "d2");
  // Both "lost" and "d2" are resumed and claimed by "me", but cart t2 still names "d2", so only
  // "lost" is ended.
  EXPECT_EQ(host.terminated, std::vector<std::string>{"lost"});
  EXPECT_EQ(host.released, std::vector<std::string>{"t9"});
  auto log = json::parse(host.store().kv_get("held:cleanup_log")->value_or("[]"));
  ASSERT_EQ(log.value().items().size(), 1u);
  // Compared as text, so key order counts too. parked_at takes the entry's created_at "a", and
  // resumed_at its updated_at "b".
  EXPECT_EQ(
      json::write(log.value().items()[0]),
      R"({"cleared_at":"2024-05-01T10:00:00Z","held_id":"lost","parked_at":"a","resumed_at":"b","started_by":null,"total_minor":2500})");
  // "theirs" left the mirror; "free" (and "lost", still resumed by this
  // terminal without a cart) went back on hold with a new revision.
  std::vector<std::string> ids;
  for (const auto& e : host.held) ids.push_back(e.find("id")->text());
  // "mine" stays although its device_id is "other", because "me" claimed it.
  EXPECT_EQ(ids, (std::vector<std::string>{"lost", "d2", "free", "mine"}));
  EXPECT_EQ(json::write(host.held[2]),
            R"({"id":"free","status":"held","revision":5,"updated_at":"2024-05-01T10:00:00Z"})");
  EXPECT_EQ(host.held[1].find("status")->text(), "resumed");
}

TEST(HealQueue, CleanupLogKeepsTheNewest200AndAQuietMirrorIsNotWritten) {
  FakeCarts host;
  json::Value log = json::Value::array();
  for (int i = 0; i < 200; ++i) log.push(json::Value(i));
  ASSERT_TRUE(host.store().kv_put("held:cleanup_log", json::write(log)));
  // No cart names "x", so it is cleaned up and adds row 201 to the full log.
  host.held = {entry(R"({"id":"x","status":"resumed","claimed_by_device":"me","device_id":"me"})")};
  heal_queue(host);
  auto after = json::parse(*host.store().kv_get("held:cleanup_log").value());
  ASSERT_EQ(after.value().items().size(), 200u);
  // The log held 0 to 199; the oldest row, 0, made room.
  EXPECT_EQ(after.value().items()[0].as_i64(), 1);
  FakeCarts quiet;
  quiet.held = {entry(R"({"id":"h","status":"held","device_id":"me"})")};
  heal_queue(quiet);
  EXPECT_EQ(quiet.saves, 0);
}

}  // namespace
}  // namespace palvo::queue
