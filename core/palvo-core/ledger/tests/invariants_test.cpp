// The ledger over a real database file while commands are queued, sent,
// acknowledged and shown again by the change feed in every interleaving the
// queue and the feed allow: no row is lost or doubled, and once everything is
// acknowledged and delivered the terminal's till report equals the report of
// a ledger fed by the service alone.
#include <unistd.h>

#include <cstdlib>

#include <deque>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "palvo/ledger/apply.h"
#include "palvo/ledger/fold.h"
#include "palvo/ledger/parity.h"
#include "palvo/ledger/views.h"
#include "palvo/store/outbox.h"
#include "palvo/store/store.h"
#include "palvo/testing/json_text.h"

namespace palvo::ledger {
namespace {

namespace fs = std::filesystem;

using palvo::testing::J;

struct Cmd {
  int64_t outbox_seq = 0;
  std::string op;  // "create_order" or "void_order"
  std::string okey;
};

struct Processed {
  size_t cmd;
  int64_t feed_seq;
  json::Value row;  // the service's record after the command
};

class World {
 public:
  World(const fs::path& dir, uint32_t seed) : rng_(seed) {
    term_ = *store::Store::open((dir / "terminal.db").string());
    server_ = *store::Store::open((dir / "server.db").string());
    const char* till = R"({"id":"T","branch_id":"B","status":"open","opened_at":"2024-06-10T08:00:00Z","opening_cash":500})";
    feed_till_ = J(till);
    for (auto* st : {term_.get(), server_.get()}) {
      st->with_conn([&](Connection& c) { (void)write_row(c, "till", "T", feed_till_, LedgerSource::Feed, 1); });
      (void)st->with_conn([](Connection& c) { return c.exec("UPDATE ledger_tills SET complete=1"); });
    }
  }

  void queue_orders(int n) {
    for (int k = 0; k < n; ++k) {
      const std::string okey = "ord-" + std::to_string(k);
      json::Value row = order_json(okey, k);
      made_.emplace_back(okey, k);
      ASSERT_TRUE(term_->with_tx([&](Connection& c) -> Status {
                         auto w = write_row(c, "order", okey, row, LedgerSource::Local);
                         if (!w) return w.error();
                         return enqueue(c, "create_order", okey);
                       }).ok());
      if (k % 3 == 1) {
        ASSERT_TRUE(term_->with_tx([&](Connection& c) -> Status {
                           auto st = stored(c, "order", okey);
                           if (!st) return st.error();
                           json::Value r = (*st)->raw;
                           local::void_fields(r, "2024-06-10T12:00:00Z", "mistake", std::nullopt);
                           auto w = write_row(c, "order", okey, r, LedgerSource::Local);
                           if (!w) return w.error();
                           return enqueue(c, "void_order", okey);
                         }).ok());
      }
    }
  }

  // One random step; false when nothing is left to do.
  bool step() {
    std::vector<int> choices;
    if (next_send_ < cmds_.size()) choices.push_back(0);
    if (next_ack_ < processed_.size()) choices.push_back(1);
    if (next_feed_ < feed_.size()) choices.push_back(2);
    if (others_left_ > 0) choices.push_back(3);
    if (choices.empty()) return false;
    switch (choices[rng_() % choices.size()]) {
      case 0: send(); break;
      case 1: acknowledge(); break;
      case 2: deliver(); break;
      case 3: other_terminal(); break;
    }
    return true;
  }

  // Every order this terminal made lies in the ledger exactly once.
  void check_rows() {
    auto counts = term_->with_conn([&](Connection& c) {
      std::vector<int64_t> out;
      for (const auto& [okey, _] : made_) {
        auto st = c.prepare_uncached("SELECT COUNT(*) FROM ledger_orders WHERE okey=?1 OR server_id=?2");
        st->bind(1, okey).bind(2, "srv-" + okey);
        (void)st->step();
        out.push_back(st->as_int64(0));
      }
      return out;
    });
    for (size_t n = 0; n < counts.size(); ++n) ASSERT_EQ(counts[n], 1) << "order " << n;
  }

  void check_converged() {
    auto rows = [](store::Store& st) {
      return st.with_conn([](Connection& c) {
        std::vector<std::string> out;
        auto q = c.prepare_uncached(
            "SELECT okey||'|'||IFNULL(server_id,'-')||'|'||status||'|'||total_amount||'|'||"
            "(SELECT IFNULL(group_concat(method||':'||amount||':'||IFNULL(is_cash,'N')),'') FROM ledger_payments p "
            "WHERE p.okey=o.okey) FROM ledger_orders o ORDER BY okey");
        for (;;) {
          auto r = q->step();
          if (!r || !*r) break;
          out.push_back(q->as_text(0));
        }
        return out;
      });
    };
    EXPECT_EQ(rows(*term_), rows(*server_));
    LabelFn label = [](std::string_view m) { return std::string(m); };
    auto mine = views::till_report_rows(*term_, "T", label, 0);
    auto theirs = views::till_report_rows(*server_, "T", label, 0);
    ASSERT_TRUE(mine.ok() && *mine && theirs.ok() && *theirs);
    EXPECT_EQ(parity::diff_keyed("T", parity::report_keyed(**theirs), parity::report_keyed(**mine)),
              std::vector<std::string>{});
    auto f = views::figures(*term_, "T");
    EXPECT_EQ((*f)->queued_commands, 0u);
  }

  std::shared_ptr<store::Store> term_;

 private:
  json::Value order_json(const std::string& okey, int k) {
    const int64_t total = 100 + k;
    const bool cash = k % 2 == 0;
    std::string legs = cash ? R"([{"method":"cash","amount":)" + std::to_string(total) + "}]"
                            : R"([{"method":"card","amount":)" + std::to_string(total - 10) +
                                  R"(,"is_cash":false},{"method":"cash","amount":10}])";
    return J(R"({"idempotency_key":")" + okey + R"(","branch_id":"B","till_id":"T","status":"completed",)" +
             R"("payment_method":")" + (cash ? "cash" : "card") + R"(","total_amount":)" + std::to_string(total) +
             R"(,"tax_amount":)" + std::to_string(total / 10) + R"(,"tip_amount":)" + std::to_string(k % 4) +
             R"(,"created_at":"2024-06-10T09:00:00Z","payment_legs":)" + legs + "}");
  }

  Status enqueue(Connection& c, const std::string& op, const std::string& okey) {
    store::NewOutboxOp o;
    o.id = op + ":" + okey;
    o.op_type = op;
    o.idempotency_key = o.id;
    o.payload = op == "void_order" ? R"({"request":{"reason":"mistake","voided_at":"2024-06-10T12:00:00Z"}})" : "{}";
    o.event_at = "2024-06-10T10:00:00Z";
    o.entity_type = "order";
    o.entity_id = okey;
    o.till_id = "T";
    auto seq = store::enqueue_on(c, o);
    if (!seq) return seq.error();
    cmds_.push_back({*seq, op, okey});
    return ok_status();
  }

  // The service takes the next queued command and records its new state.
  void send() {
    const Cmd& cmd = cmds_[next_send_];
    json::Value row;
    if (cmd.op == "create_order") {
      // The service's record is what the terminal sent, with its id.
      row = order_json(cmd.okey, std::stoi(cmd.okey.substr(4)));
      set_member(row, "id", json::Value("srv-" + cmd.okey));
    } else {
      row = server_rows_.at(cmd.okey);
      local::void_fields(row, "2024-06-10T12:00:00Z", "mistake", std::nullopt);
    }
    server_rows_[cmd.okey] = row;
    const int64_t seq = ++server_seq_;
    processed_.push_back({next_send_, seq, row});
    feed_.push_back({seq, row});
    ++next_send_;
  }

  void acknowledge() {
    const Processed& p = processed_[next_ack_++];
    const Cmd& cmd = cmds_[p.cmd];
    // Now and then the answer carries nothing to fold.
    const bool bare = rng_() % 4 == 0;
    std::optional<json::Value> answer = bare ? J(R"({"ok":true})") : p.row;
    auto methods = views::payment_method_rows(*term_);
    auto r = term_->with_tx([&](Connection& c) -> Status {
      auto up = c.prepare("UPDATE outbox SET status='acked' WHERE seq=?1");
      if (!up) return up.error();
      up->bind(1, cmd.outbox_seq);
      if (auto s = up->run(); !s) return s;
      store::OutboxItem item;
      item.id = cmd.op + ":" + cmd.okey;
      item.op_type = cmd.op;
      item.entity_type = "order";
      item.entity_id = cmd.okey;
      auto t = fold::fold(c, item, answer, methods, p.feed_seq);
      if (!t) return t.error();
      return set_ack_seq(c, "order", cmd.okey, p.feed_seq);
    });
    ASSERT_TRUE(r.ok()) << r.error().debug_string();
  }

  void deliver() {
    const auto& [seq, row] = feed_[next_feed_++];
    // Named again for the lambda below: clang 14 cannot capture a structured binding.
    const auto& delivered_row = row;
    const auto delivered_seq = seq;
    for (auto* st : {term_.get(), server_.get()}) {
      auto r = st->with_tx([&](Connection& c) -> Result<bool> { return apply::upsert(c, "order", delivered_row, delivered_seq, {}); });
      ASSERT_TRUE(r.ok()) << r.error().debug_string();
    }
    ASSERT_TRUE(term_->kv_put("sync:next:B", std::to_string(seq)).ok());
    ASSERT_TRUE(server_->kv_put("sync:next:B", std::to_string(seq)).ok());
  }

  void other_terminal() {
    const int k = 1000 + others_left_--;
    json::Value row = order_json("peer-" + std::to_string(k), k);
    set_member(row, "id", json::Value("srv-peer-" + std::to_string(k)));
    feed_.push_back({++server_seq_, row});
  }

  std::mt19937 rng_;
  std::shared_ptr<store::Store> server_;
  json::Value feed_till_;
  std::vector<Cmd> cmds_;
  std::vector<Processed> processed_;
  std::vector<std::pair<int64_t, json::Value>> feed_;
  std::map<std::string, json::Value> server_rows_;
  std::vector<std::pair<std::string, int>> made_;
  size_t next_send_ = 0;
  size_t next_ack_ = 0;
  size_t next_feed_ = 0;
  int64_t server_seq_ = 1;
  int others_left_ = 4;
};

TEST(LedgerInvariants, EveryInterleavingConvergesOnTheServiceReport) {
  // PALVO_LEDGER_SEEDS widens the search when hunting a fault.
  const char* wide = std::getenv("PALVO_LEDGER_SEEDS");
  const uint32_t seeds = wide != nullptr ? static_cast<uint32_t>(std::strtoul(wide, nullptr, 10)) : 40;
  // A count that is not a number of at least one would run no interleaving and pass.
  ASSERT_GE(seeds, 1u) << "PALVO_LEDGER_SEEDS=" << wide << " runs no interleaving";
  for (uint32_t seed = 1; seed <= seeds; ++seed) {
    const fs::path dir = fs::temp_directory_path() / ("palvo-ledger-inv-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(seed));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
      World w(dir, seed);
      w.queue_orders(9);
      int steps = 0;
      while (w.step()) {
        ++steps;
        w.check_rows();
        if (::testing::Test::HasFatalFailure()) break;
      }
      SCOPED_TRACE("seed " + std::to_string(seed));
      w.check_converged();
      auto ok = w.term_->with_conn([](Connection& c) {
        auto q = c.prepare_uncached("PRAGMA integrity_check");
        (void)q->step();
        return q->as_text(0);
      });
      EXPECT_EQ(ok, "ok");
    }
    fs::remove_all(dir);
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace palvo::ledger

