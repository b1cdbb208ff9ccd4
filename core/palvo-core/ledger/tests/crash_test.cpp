// A fold of acknowledged commands and a feed page apply, killed with SIGKILL
// at named points: after reopening, the ledger holds all of the transaction or
// none of it, agrees with the queue, and the file passes the integrity check.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "palvo/ledger/carry_over.h"
#include "palvo/store/store.h"
#include "palvo/testing/temp_dir.h"

#ifndef LEDGER_CRASH_CHILD
#error "LEDGER_CRASH_CHILD must name the helper executable"
#endif

namespace palvo::ledger {
namespace {

int run_child(const std::string& db, const char* point) {
  pid_t pid = fork();
  if (pid == 0) {
    execl(LEDGER_CRASH_CHILD, LEDGER_CRASH_CHILD, db.c_str(), point, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

std::string one(store::Store& st, const std::string& sql) {
  return st.with_conn([&](store::Connection& c) {
    auto q = c.prepare_uncached(sql);
    if (!q) return std::string("<error>");
    auto r = q->step();
    if (!r || !*r) return std::string("<none>");
    return q->as_text(0);
  });
}

TEST(LedgerCrash, KilledFoldsAndPageAppliesLeaveAConsistentLedger) {
  struct Case {
    const char* point;
    bool committed;
  } cases[] = {{"fold:marked", false},  {"fold:folded", false}, {"fold:committed", true},
               {"page:mid", false},     {"page:cursor", false}, {"page:committed", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point);
    palvo::testing::TempDir dir;
    const std::string db = (dir / "core.db").string();
    const int status = run_child(db, c.point);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    auto st = *ledger::open_store(db);
    EXPECT_EQ(one(*st, "PRAGMA integrity_check"), "ok");
    // The set-up before the crash window is always there.
    const bool page = std::string(c.point).rfind("page", 0) == 0;
    EXPECT_EQ(one(*st, "SELECT COUNT(*) FROM ledger_orders WHERE okey LIKE 'K%' AND till_id='T'"),
              page && c.committed ? "220" : "20");
    if (!page) {
      const std::string acked = c.committed ? "20" : "0";
      EXPECT_EQ(one(*st, "SELECT COUNT(*) FROM outbox WHERE status='acked'"), acked);
      EXPECT_EQ(one(*st, "SELECT COUNT(*) FROM ledger_orders WHERE acked=1 AND server_id IS NOT NULL "
                         "AND ack_seq IS NOT NULL"),
                acked);
      EXPECT_EQ(one(*st, "SELECT COUNT(*) FROM ledger_payments"), "20");
    } else {
      EXPECT_EQ(one(*st, "SELECT COUNT(*) FROM ledger_orders WHERE srv_seq>=1000"), c.committed ? "200" : "0");
      EXPECT_EQ(one(*st, "SELECT IFNULL((SELECT v FROM kv WHERE k='sync:next:B'),'none')"),
                c.committed ? "1219" : "none");
      EXPECT_EQ(one(*st, "SELECT COUNT(*) FROM ledger_payments"), c.committed ? "220" : "20");
    }
    // Never doubled: one row per order key and server id.
    EXPECT_EQ(one(*st, "SELECT COUNT(*) FROM (SELECT server_id FROM ledger_orders WHERE server_id IS NOT NULL "
                       "GROUP BY server_id HAVING COUNT(*)>1)"),
              "0");
  }
}

}  // namespace
}  // namespace palvo::ledger
