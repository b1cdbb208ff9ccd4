/*
 * Pins the exact error texts, one kind's number and the bound of the diagnostics queue, which is
 * filled first by one thread and then by four at once.
 */
#include "palvo/core_error.h"
#include "palvo/diagnostics.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace palvo {
namespace {

// An empty field keeps its separator, giving "invalid: : bad", and the server case proves that the
// detail stays out of the text.
TEST(CoreError, DisplayTexts) {
  struct Case {
    CoreError error;
    const char* text;
  } cases[] = {
      {CoreError::offline("no route"), "offline: no route"},
      {CoreError::unauthenticated("expired"), "auth required: expired"},
      {CoreError::forbidden("orders", "read"), "forbidden: orders/read"},
      {CoreError::validation("", "bad"), "invalid: : bad"},
      {CoreError::server(503, "UPSTREAM", "hidden detail"), "server 503: UPSTREAM"},
      {CoreError::transient("later"), "transient: later"},
      {CoreError::db("database is locked"), "internal: db: database is locked"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.to_string(), c.text);
}

TEST(CoreError, DebugFormNamesEveryField) {
  EXPECT_EQ(CoreError::server(404, "NOT_FOUND", "gone").debug_string(),
            R"(Server { status: 404, code: "NOT_FOUND", detail: "gone" })");
  EXPECT_EQ(CoreError::forbidden("a", "b").debug_string(), R"(Forbidden { resource: "a", action: "b" })");
  EXPECT_EQ(static_cast<int>(CoreError::internal("x").kind()), 6);
}

TEST(Diagnostics, KeepsTheLatest200AcrossThreads) {
  Diagnostics d;
  // 201 pushes are one over the limit, so "0" is dropped and "1" becomes the oldest.
  for (int i = 0; i < 201; ++i) d.push("warn", std::to_string(i));
  auto entries = d.snapshot();
  ASSERT_EQ(entries.size(), 200u);
  EXPECT_EQ(entries.front().message, "1");
  EXPECT_EQ(entries.back().message, "200");

  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&d] {
      // Four threads push 1000 entries together, enough to drive out all the numbered ones however
      // the threads interleave.
      for (int i = 0; i < 250; ++i) d.push("info", "thread entry");
    });
  }
  // Joined before the snapshot so that every push has finished.
  for (auto& t : threads) t.join();
  entries = d.snapshot();
  EXPECT_EQ(entries.size(), 200u);
  for (const auto& e : entries) {
    EXPECT_EQ(e.message, "thread entry");
    EXPECT_EQ(e.at.size(), 20u);  // 2026-01-01T00:00:00Z
  }
}

}  // namespace
}  // namespace palvo
