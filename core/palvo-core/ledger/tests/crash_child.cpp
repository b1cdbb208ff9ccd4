// Helper process of the ledger's crash-safety test: folds an acknowledged
// command or applies a feed page inside one transaction, and kills itself
// with SIGKILL at the named point.
//
//   ledger_crash_child <db path> <point>
//
// Points: fold:marked (outbox row marked, nothing folded), fold:folded (row
// folded, before commit), fold:committed; page:mid (half the rows applied),
// page:cursor (rows and cursor written, before commit), page:committed.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "palvo/ledger/apply.h"
#include "palvo/ledger/fold.h"
#include "palvo/store/outbox.h"
#include "palvo/ledger/carry_over.h"
#include "palvo/store/store.h"

using namespace palvo;
using namespace palvo::ledger;

namespace {

const char* g_point = "";

void at(const char* name) {
  if (std::strcmp(name, g_point) == 0) {
    std::fflush(stdout);
    kill(getpid(), SIGKILL);
  }
}

json::Value J(const std::string& text) { return json::parse(text).value(); }

std::string order_row(int n, bool with_id) {
  return std::string(R"({"idempotency_key":"K)") + std::to_string(n) + R"(",)" +
         (with_id ? R"("id":"S)" + std::to_string(n) + R"(",)" : "") +
         R"("branch_id":"B","till_id":"T","status":"completed","total_amount":)" + std::to_string(100 + n) +
         R"(,"payment_legs":[{"method":"cash","amount":)" + std::to_string(100 + n) + "}]}";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  g_point = argv[2];
  auto store = *ledger::open_store(argv[1]);
  const bool fold_mode = std::strncmp(g_point, "fold:", 5) == 0;
  // Set-up, committed before the crash window opens.
  auto setup = store->with_tx([&](store::Connection& c) -> Status {
    if (auto w = write_row(c, "till", "T", J(R"({"id":"T","branch_id":"B","status":"open","opened_at":"2024-06-10T08:00:00Z"})"),
                           LedgerSource::Feed, 1);
        !w) {
      return w.error();
    }
    for (int n = 0; n < 20; ++n) {
      if (auto w = write_row(c, "order", "K" + std::to_string(n), J(order_row(n, false)), LedgerSource::Local); !w) {
        return w.error();
      }
      store::NewOutboxOp op;
      op.id = "cmd-" + std::to_string(n);
      op.op_type = "create_order";
      op.idempotency_key = op.id;
      op.payload = "{}";
      op.event_at = "2024-06-10T10:00:00Z";
      op.entity_type = "order";
      op.entity_id = "K" + std::to_string(n);
      op.till_id = "T";
      if (auto s = store::enqueue_on(c, op); !s) return s.error();
    }
    return ok_status();
  });
  if (!setup) return 1;
  std::printf("ready\n");
  std::fflush(stdout);

  if (fold_mode) {
    auto r = store->with_tx([&](store::Connection& c) -> Status {
      for (int n = 0; n < 20; ++n) {
        auto up = c.prepare("UPDATE outbox SET status='acked' WHERE id=?1");
        if (!up) return up.error();
        up->bind(1, "cmd-" + std::to_string(n));
        if (auto s = up->run(); !s) return s;
        if (n == 10) at("fold:marked");
        store::OutboxItem item;
        item.id = "cmd-" + std::to_string(n);
        item.op_type = "create_order";
        item.entity_type = "order";
        item.entity_id = "K" + std::to_string(n);
        auto t = fold::fold(c, item, J(order_row(n, true)), {}, 100 + n);
        if (!t) return t.error();
        if (auto s = set_ack_seq(c, "order", item.entity_id.value(), 100 + n); !s) return s;
      }
      at("fold:folded");
      return ok_status();
    });
    if (!r) return 1;
    at("fold:committed");
  } else {
    auto r = store->with_tx([&](store::Connection& c) -> Status {
      for (int n = 20; n < 220; ++n) {
        auto a = apply::upsert(c, "order", J(order_row(n, true)), 1000 + n, {});
        if (!a) return a.error();
        if (n == 120) at("page:mid");
      }
      auto kv = c.prepare("INSERT INTO kv(k, v, updated_at) VALUES('sync:next:B', '1219', 't') "
                          "ON CONFLICT(k) DO UPDATE SET v=excluded.v");
      if (!kv) return kv.error();
      if (auto s = kv->run(); !s) return s;
      at("page:cursor");
      return ok_status();
    });
    if (!r) return 1;
    at("page:committed");
  }
  std::printf("finished\n");
  return 0;
}
