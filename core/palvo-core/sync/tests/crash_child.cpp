// Helper process of the sync crash test: drains the command queue or pulls
// the change feed from the loopback service its parent runs, until its
// parent kills it.
//
//   sync_crash_child <db path> <base url> drain <n>   queue n commands (once), drain until none is left
//   sync_crash_child <db path> <base url> pull <branch>  pull the feed once
#include <cstdio>
#include <cstring>
#include <string>

#include "../../queue/tests/fake_cloud.h"
#include "palvo/queue/drain.h"
#include "palvo/ledger/carry_over.h"
#include "palvo/store/store.h"
#include "palvo/sync/pull.h"

namespace {

class PullOnly : public palvo::sync::PullHost {
 public:
  PullOnly(palvo::queue::testing::FakeHost& base, std::string branch) : base_(base), branch_(std::move(branch)) {}
  palvo::store::Store& store() override { return base_.store(); }
  palvo::http::ApiClient& api() override { return base_.api(); }
  std::optional<std::string> sync_branch() override { return branch_; }
  std::string lan_device_id() override { return ""; }
  void note_connectivity(bool) override {}
  void warn(std::string, std::string) override {}

 private:
  palvo::queue::testing::FakeHost& base_;
  std::string branch_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  auto opened = palvo::ledger::open_store(argv[1]);
  if (!opened) {
    std::fprintf(stderr, "%s\n", opened.error().debug_string().c_str());
    return 1;
  }
  palvo::queue::testing::FakeHost host(*opened, argv[2]);
  std::printf("open\n");
  std::fflush(stdout);
  if (std::strcmp(argv[3], "drain") == 0) {
    const long n = std::strtol(argv[4], nullptr, 10);
    for (long i = 1; i <= n; ++i) {
      palvo::store::NewOutboxOp op;
      op.id = "cmd-" + std::to_string(i);
      op.op_type = "refund_order";
      op.idempotency_key = "key-" + std::to_string(i);
      op.payload = R"({"request":{"amount":)" + std::to_string(i) +
                   R"(,"method":"cash","order_id":"00000000-0000-4000-8000-0000000000a1","reason":"other"}})";
      op.event_at = "2024-05-01T10:00:00Z";
      op.user_id = "teller-a";
      if (!(*opened)->enqueue(op)) return 1;
    }
    palvo::queue::Drainer drainer(host);
    while (*(*opened)->pending_count() > 0) {
      if (!drainer.drain()) return 1;
    }
    std::printf("drained\n");
  } else {
    PullOnly pull_host(host, argv[4]);
    palvo::sync::LedgerSink sink;
    palvo::sync::Puller puller(pull_host, sink);
    auto r = puller.pull_inner(false);
    std::printf(r ? "pulled\n" : "failed\n");
  }
  std::fflush(stdout);
  return 0;
}
