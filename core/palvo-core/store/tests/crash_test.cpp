// A writer killed with SIGKILL at chosen points: after reopening, every write
// it had reported as committed is there, nothing is half-written, and the file
// passes SQLite's integrity check.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "palvo/store/store.h"
#include "own_steps.h"
#include "palvo/testing/temp_dir.h"

#ifndef STORE_CRASH_CHILD
#error "STORE_CRASH_CHILD must name the helper executable"
#endif

namespace palvo::store {
namespace {

// The pid stays -1 when the pipe or the fork fails, so one ASSERT_GT(pid, 0) in a test covers
// both.
struct Child {
  pid_t pid = -1;
  FILE* out = nullptr;
};

Child start(const std::string& db, const char* mode) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    execl(STORE_CRASH_CHILD, STORE_CRASH_CHILD, db.c_str(), mode, static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit skips the exit handlers and stdio buffers copied from the
    // test process, which exit would run and flush a second time.
    _exit(127);
  }
  // The parent must drop its copy of the write end; otherwise read_until would block instead of
  // seeing end of output when the child dies.
  close(fds[1]);
  return {pid, fdopen(fds[0], "r")};
}

// Reads lines until `line` appears; false at end of output.
bool read_until(Child& c, const std::string& line) {
  char buf[256];
  while (std::fgets(buf, sizeof buf, c.out) != nullptr) {
    std::string got(buf);
    if (!got.empty() && got.back() == '\n') got.pop_back();
    if (got == line) return true;
  }
  return false;
}

// Waiting for the child matters before the database is reopened: once it is reaped, its file locks
// are gone. WIFSIGNALED also proves that it was killed and had not exited by itself.
void kill_hard(Child& c) {
  kill(c.pid, SIGKILL);
  int status = 0;
  waitpid(c.pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  std::fclose(c.out);
}

int64_t scalar(Store& s, const std::string& sql) {
  return s.with_conn([&](Connection& c) {
    auto st = c.prepare_uncached(sql);
    EXPECT_TRUE(st.ok());
    auto r = st->step();
    EXPECT_TRUE(r.ok() && *r);
    return st->as_int64(0);
  });
}

std::string integrity(Store& s) {
  return s.with_conn([](Connection& c) {
    auto st = c.prepare_uncached("PRAGMA integrity_check");
    auto r = st->step();
    return r.ok() && *r ? st->as_text(0) : std::string("<failed>");
  });
}

class CrashTest : public ::testing::TestWithParam<int> {};

// The child prints "ok n" after its commit, so the line read here is a lower bound on what the
// file must hold. Ids pair up by number: substr drops the four characters of "cmd-", so "cmd-17"
// is matched with the row "unit:17".
TEST_P(CrashTest, CommittedUnitsSurviveAndNoneIsHalfWritten) {
  palvo::testing::TempDir dir;
  const std::string db = (dir / "palvo_dashboard.db").string();
  const int kill_after = GetParam();
  Child child = start(db, "units");
  ASSERT_GT(child.pid, 0);
  ASSERT_TRUE(read_until(child, "ok " + std::to_string(kill_after)));
  kill_hard(child);

  auto s = *Store::open(db, testing::kStoreOwnSteps);
  EXPECT_EQ(integrity(*s), "ok");
  const int64_t commands = scalar(*s, "SELECT COUNT(*) FROM outbox");
  const int64_t rows = scalar(*s, "SELECT COUNT(*) FROM kv WHERE k LIKE 'unit:%'");
  // More units than reported may exist, since the child goes on committing between its last line
  // read here and the signal.
  EXPECT_GE(commands, kill_after);
  EXPECT_EQ(commands, rows);  // every unit whole or not at all
  // The committed units are exactly 1..n, each command with its own row.
  EXPECT_EQ(scalar(*s,
                   "SELECT COUNT(*) FROM outbox o JOIN kv ON kv.k = 'unit:' || substr(o.id, 5) "
                   "AND kv.v = json_extract(o.payload, '$.n')"),
            commands);
  // The highest seq equals the row count, so the numbering has no gaps and the enqueue below must
  // get the next number.
  EXPECT_EQ(scalar(*s, "SELECT MAX(seq) FROM outbox"), commands);
  // The file is writable again after the crash.
  NewOutboxOp op;
  op.id = "after";
  op.op_type = "x";
  op.idempotency_key = "k";
  op.payload = "{}";
  op.event_at = "t";
  EXPECT_EQ(*s->enqueue(op), commands + 1);
}

INSTANTIATE_TEST_SUITE_P(KillPoints, CrashTest, ::testing::Values(1, 17, 300));

TEST(CrashBigTransaction, KilledMidTransactionLeavesAllOrNothing) {
  palvo::testing::TempDir dir;
  const std::string db = (dir / "palvo_dashboard.db").string();
  Child child = start(db, "big");
  ASSERT_GT(child.pid, 0);
  // "big" is printed before the transaction begins, so the kill can land before, inside or after
  // it. That is why both 0 and 5000 rows are accepted, and nothing in between.
  ASSERT_TRUE(read_until(child, "big"));
  kill_hard(child);
  auto s = *Store::open(db, testing::kStoreOwnSteps);
  EXPECT_EQ(integrity(*s), "ok");
  const int64_t n = scalar(*s, "SELECT COUNT(*) FROM kv WHERE k LIKE 'big:%'");
  EXPECT_TRUE(n == 0 || n == 5000) << n;
  EXPECT_EQ(scalar(*s, "PRAGMA user_version"), 9);
}

TEST(CrashDuringOpen, KilledWhileCreatingTheSchemaStillOpensLater) {
  palvo::testing::TempDir dir;
  const std::string db = (dir / "palvo_dashboard.db").string();
  Child child = start(db, "units");
  ASSERT_GT(child.pid, 0);
  kill_hard(child);  // at whatever point of opening it has reached
  auto s = Store::open(db, testing::kStoreOwnSteps);
  ASSERT_TRUE(s.ok()) << s.error().debug_string();
  EXPECT_EQ(integrity(**s), "ok");
  // Wherever the child was stopped, this opening has to bring the schema to its full version.
  EXPECT_EQ(scalar(**s, "PRAGMA user_version"), 9);
}

}  // namespace
}  // namespace palvo::store
