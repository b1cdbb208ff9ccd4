// Helper process of the crash-safety test: writes to a store and reports each
// committed write on stdout, until its parent kills it.
//
//   store_crash_child <db path> units      one queued command + one kv row per transaction
//   store_crash_child <db path> big        one transaction of 5000 kv rows, announced first
#include <cstdio>
#include <cstring>
#include <string>

#include "palvo/store/store.h"
#include "own_steps.h"

using namespace palvo::store;

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  auto opened = Store::open(argv[1], palvo::store::testing::kStoreOwnSteps);
  if (!opened) {
    std::fprintf(stderr, "%s\n", opened.error().debug_string().c_str());
    return 1;
  }
  auto store = *opened;
  std::printf("open\n");
  std::fflush(stdout);
  if (std::strcmp(argv[2], "big") == 0) {
    std::printf("big\n");
    std::fflush(stdout);
    auto s = store->with_tx([&](Connection& c) -> palvo::Status {
      for (int j = 0; j < 5000; ++j) {
        auto st = c.prepare("INSERT INTO kv(k, v, updated_at) VALUES(?1, ?2, 't')");
        if (!st) return st.error();
        st->bind(1, "big:" + std::to_string(j)).bind(2, std::string(200, 'x'));
        if (auto r = st->run(); !r) return r;
      }
      return palvo::ok_status();
    });
    std::printf(s ? "bigdone\n" : "bigfailed\n");
    std::fflush(stdout);
  }
  for (long i = 1;; ++i) {
    const std::string id = "cmd-" + std::to_string(i);
    auto s = store->with_tx([&](Connection& c) -> palvo::Status {
      NewOutboxOp op;
      op.id = id;
      op.op_type = "create_order";
      op.idempotency_key = "idem-" + id;
      op.payload = "{\"n\":" + std::to_string(i) + ",\"pad\":\"" + std::string(300, 'p') + "\"}";
      op.event_at = "2024-05-01T10:00:00+00:00";
      auto seq = enqueue_on(c, op);
      if (!seq) return seq.error();
      auto st = c.prepare("INSERT INTO kv(k, v, updated_at) VALUES(?1, ?2, 't')");
      if (!st) return st.error();
      st->bind(1, "unit:" + std::to_string(i)).bind(2, std::to_string(i));
      return st->run();
    });
    if (!s) {
      std::fprintf(stderr, "%s\n", s.error().debug_string().c_str());
      return 1;
    }
    std::printf("ok %ld\n", i);
    std::fflush(stdout);
  }
}
