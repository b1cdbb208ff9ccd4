// The local till report of one shift (5,000 orders with their payment legs,
// refunds and cash movements) computed from the ledger, beside the payment
// sums of the same shift by one SQL query on raw SQLite over the same file.
// Prints the ratio ledger / raw; the goal is within 2x. Its floor is printed
// beside it: the report's own reads, on raw SQLite, with nothing computed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "palvo/ledger/report.h"
#include "palvo/store/store.h"

namespace fs = std::filesystem;
using namespace palvo;

namespace {

// The count sets the numbers passed last to write_row: orders take 2 to 5001, refunds start at
// 9000 and cash movements at 20000. A count above 8998 would run the orders' numbers into the
// refunds'.
constexpr int kOrders = 5000;

// The directory is made on the first call and the same path is returned afterwards; the process id
// in its name keeps two runs at the same time apart.
fs::path scratch() {
  static fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("palvo_ledger_bench_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// The rows are pasted together as text, so what goes into them must need no JSON escaping; ids
// such as "o12" and the fixed words do not.
json::Value J(const std::string& t) { return json::parse(t).value(); }

// Filled on the first call, which each benchmark makes before its timed loop, so the fill is not
// measured. It returns a reference so that main can let go of the store; after that reset a
// further call would give an empty pointer, as the fill runs once.
std::shared_ptr<store::Store>& shift_store() {
  static std::shared_ptr<store::Store> st = [] {
    auto s = *store::Store::open((scratch() / "core.db").string());
    auto filled = s->with_tx([](store::Connection& c) -> Status {
      auto w = ledger::write_row(c, "till", "T",
                                 J(R"({"id":"T","branch_id":"B","status":"open","opening_cash":50000,)"
                                   R"("opened_at":"2024-06-10T08:00:00Z"})"),
                                 ledger::LedgerSource::Feed, 1);
      if (!w) return w.error();
      const char* methods[] = {"cash", "card", "wallet"};
      for (int n = 0; n < kOrders; ++n) {
        const std::string id = "o" + std::to_string(n);
        const std::string m = methods[n % 3];
        // Totals run from 1000 to 1699, so the 200 taken off for a split order's cash leg leaves
        // at least 800 for the other.
        const int64_t total = 1000 + n % 700;
        // The void test comes first: orders 0 and 4850 divide by both 50 and 97 and are voided.
        // That gives 100 voided, 50 refunded and 4,850 completed orders.
        const std::string status = n % 50 == 0 ? "voided" : (n % 97 == 0 ? "refunded" : "completed");
        std::string row = R"({"id":")" + id + R"(","till_id":"T","branch_id":"B","status":")" + status +
                          R"(","payment_method":")" + m + R"(","total_amount":)" + std::to_string(total) +
                          R"(,"tax_amount":)" + std::to_string(total / 7) + R"(,"tip_amount":)" +
                          std::to_string(n % 5 * 10) + R"(,"created_at":"2024-06-10T09:00:00Z","payment_legs":[)";
        // Every fourth order is split in two legs that add up to its total: order 4 has 804 by
        // card and 200 in cash. In order 12 the main method is cash too, so both legs, 812 and
        // 200, share one method.
        if (n % 4 == 0) {
          row += R"({"method":")" + m + R"(","amount":)" + std::to_string(total - 200) + R"(},{"method":"cash","amount":200}]})";
        } else {
          row += R"({"method":")" + m + R"(","amount":)" + std::to_string(total) + "}]}";
        }
        auto o = ledger::write_row(c, "order", id, J(row), ledger::LedgerSource::Feed, 2 + n);
        if (!o) return o.error();
        // Refunds do not follow the status: order 41 is completed and order 0 is voided, yet both
        // get one. The two divisors pick 172 orders, each with a single refund of 300, below the
        // smallest total.
        if (n % 97 == 0 || n % 41 == 0) {
          auto r = ledger::write_row(c, "refund", "r" + id,
                                     J(R"({"id":"r)" + id + R"(","till_id":"T","order_id":")" + id +
                                       R"(","amount":300,"method":"cash","is_cash":true,"issued_at":"2024-06-10T10:00:00Z"})"),
                                     ledger::LedgerSource::Feed, 9000 + n);
          if (!r) return r.error();
        }
      }
      // Odd numbers pay in 500 and even ones pay out 300, stored as a negative amount, so the 40
      // movements add up to 4000.
      for (int n = 0; n < 40; ++n) {
        auto m = ledger::write_row(c, "cash_movement", "c" + std::to_string(n),
                                   J(R"({"id":"c)" + std::to_string(n) + R"(","till_id":"T","amount":)" +
                                     std::to_string(n % 2 ? 500 : -300) + R"(,"kind":")" +
                                     (n % 2 ? "pay_in" : "pay_out") + R"(","created_at":"2024-06-10T11:00:00Z"})"),
                                   ledger::LedgerSource::Feed, 20000 + n);
        if (!m) return m.error();
      }
      return ok_status();
    });
    if (!filled) std::fprintf(stderr, "fill failed: %s\n", filled.error().debug_string().c_str());
    return s;
  }();
  return st;
}

void BM_TillReport_Ledger(benchmark::State& state) {
  auto& st = shift_store();
  std::vector<ledger::Method> methods;
  for (auto _ : state) {
    auto f = st->with_conn([&](store::Connection& c) { return ledger::report::compute(c, "T", methods); });
    benchmark::DoNotOptimize(f);
  }
}
// print_ratios looks this benchmark up by its registered name; renaming it, or adding arguments
// that extend the name, would drop the ratio from the output.
BENCHMARK(BM_TillReport_Ledger)->Unit(benchmark::kMillisecond);

void BM_TillReport_Raw(benchmark::State& state) {
  // The file must exist and be filled before the next open, which is read-only and cannot create
  // it.
  shift_store();
  sqlite3* db = nullptr;
  sqlite3_open_v2((scratch() / "core.db").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  // Voids, tips, refunds and cash are subqueries because the outer join has a row for each leg:
  // order 4, with two legs, would have its tip of 40 summed twice. For the same reason orders are
  // counted by distinct key, or order 12 would count twice under cash.
  sqlite3_stmt* q = nullptr;
  // The payment summary, voided total, tips and cash of the shift in one query.
  sqlite3_prepare_v3(db,
                     "SELECT p.method, SUM(p.amount), COUNT(DISTINCT p.okey), "
                     "MAX(COALESCE(p.is_cash, p.method='cash')), "
                     "(SELECT SUM(total_amount) FROM ledger_orders WHERE till_id=?1 AND status='voided'), "
                     "(SELECT SUM(tip_amount) FROM ledger_orders WHERE till_id=?1 AND status NOT IN "
                     "('voided','refunded')), "
                     "(SELECT SUM(amount) FROM ledger_refunds WHERE till_id=?1), "
                     "(SELECT SUM(amount) FROM ledger_cash WHERE till_id=?1) "
                     "FROM ledger_payments p JOIN ledger_orders o ON o.okey=p.okey "
                     "WHERE o.till_id=?1 AND o.status NOT IN ('voided','refunded') GROUP BY p.method",
                     -1, SQLITE_PREPARE_PERSISTENT, &q, nullptr);
  for (auto _ : state) {
    sqlite3_bind_text(q, 1, "T", 1, SQLITE_STATIC);
    int64_t sum = 0;
    while (sqlite3_step(q) == SQLITE_ROW) sum += sqlite3_column_int64(q, 1);
    // A statement that has been stepped must be reset before the next pass can bind to it again.
    sqlite3_reset(q);
    benchmark::DoNotOptimize(sum);
  }
  // Statements go before the connection, as sqlite3_close refuses to close one that still has
  // statements.
  sqlite3_finalize(q);
  sqlite3_close(db);
}
BENCHMARK(BM_TillReport_Raw)->Unit(benchmark::kMillisecond);

// The floor: the report's own reads on raw SQLite, every column it takes
// fetched and nothing computed (no order read, no fold). The ledger's report
// can come no nearer the one raw query than this.
void BM_TillReport_Floor(benchmark::State& state) {
  shift_store();
  sqlite3* db = nullptr;
  sqlite3_open_v2((scratch() / "core.db").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  const auto prepare = [db](const char* sql) {
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &q, nullptr);
    return q;
  };
  // Steps `q` to its end, every column of every row fetched; the rows' first
  // columns go to `firsts` when given.
  const auto drain = [](sqlite3_stmt* q, std::vector<std::string>* firsts = nullptr) {
    while (sqlite3_step(q) == SQLITE_ROW) {
      for (int col = 0; col < sqlite3_column_count(q); ++col) benchmark::DoNotOptimize(sqlite3_column_text(q, col));
      // The text is copied because SQLite's pointer lasts only until the next step or reset. The
      // first column must not be NULL here; each refund in the fill has an order id.
      if (firsts) firsts->emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
    }
    sqlite3_reset(q);
  };
  sqlite3_stmt* till = prepare("SELECT raw, complete, srv_seq FROM ledger_tills WHERE id=?1");
  sqlite3_stmt* queued = prepare(
      "SELECT entity_id FROM outbox WHERE status IN ('pending','inflight','dead') AND entity_type='order' AND "
      "op_type='create_order'");
  sqlite3_stmt* count = prepare("SELECT COUNT(*) FROM ledger_orders WHERE till_id=?1");
  // The left join repeats the order's columns for each leg and still returns an order that has
  // none.
  sqlite3_stmt* orders = prepare(
      "SELECT o.okey, o.status, o.payment_method, o.total_amount, o.tip_amount, o.tip_payment_method, o.tip_is_cash, "
      "o.srv_seq, o.acked, o.server_id, o.raw, p.method, p.amount, p.is_cash, p.idx, o.ack_seq "
      "FROM ledger_orders o LEFT JOIN ledger_payments p ON p.okey = o.okey WHERE o.till_id=?1");
  sqlite3_stmt* cash = prepare(
      "SELECT ckey, server_id, amount, kind, corrects_id, created_at, raw FROM ledger_cash WHERE till_id=?1");
  sqlite3_stmt* refunds = prepare("SELECT rkey, amount, method, is_cash, order_id FROM ledger_refunds WHERE till_id=?1");
  // Not limited to the till; each distinct order id leads to two more lookups in the loop, 344 a
  // pass with the 172 refunded orders of this fill.
  sqlite3_stmt* refunded = prepare("SELECT DISTINCT order_id FROM ledger_refunds");
  sqlite3_stmt* order_raw = prepare("SELECT raw FROM ledger_orders WHERE server_id=?1 OR okey=?1 LIMIT 1");
  sqlite3_stmt* order_refunds =
      prepare("SELECT rkey, amount, raw FROM ledger_refunds WHERE order_id=?1 ORDER BY issued_at, rkey");
  for (auto _ : state) {
    // One transaction around the reads gives them the same snapshot and spares SQLite taking and
    // dropping its read lock for each statement.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // `queued` and `refunded` take no parameter and are left out.
    for (sqlite3_stmt* q : {till, count, orders, cash, refunds}) sqlite3_bind_text(q, 1, "T", 1, SQLITE_STATIC);
    drain(till);
    drain(queued);
    drain(count);
    drain(orders);
    drain(cash);
    drain(refunds);
    std::vector<std::string> keys;
    drain(refunded, &keys);
    // Each refunded order's split, read once as the report does.
    for (const std::string& key : keys) {
      for (sqlite3_stmt* q : {order_raw, order_refunds}) {
        // SQLITE_STATIC makes SQLite read the key's own bytes, so `keys` must stay unchanged until
        // the drain ends; the statement is bound anew before it is next stepped.
        sqlite3_bind_text(q, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        drain(q);
      }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  for (sqlite3_stmt* q : {till, queued, count, orders, cash, refunds, refunded, order_raw, order_refunds})
    sqlite3_finalize(q);
  sqlite3_close(db);
}
BENCHMARK(BM_TillReport_Floor)->Unit(benchmark::kMillisecond);

// Each query of the report on its own, to see where the time goes.
void BM_Query(benchmark::State& state, const char* sql) {
  shift_store();
  sqlite3* db = nullptr;
  sqlite3_open_v2((scratch() / "core.db").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &q, nullptr);
  for (auto _ : state) {
    sqlite3_bind_text(q, 1, "T", 1, SQLITE_STATIC);
    int64_t rows = 0;
    while (sqlite3_step(q) == SQLITE_ROW) {
      for (int col = 0; col < sqlite3_column_count(q); ++col) benchmark::DoNotOptimize(sqlite3_column_text(q, col));
      ++rows;
    }
    sqlite3_reset(q);
    benchmark::DoNotOptimize(rows);
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
}
BENCHMARK_CAPTURE(BM_Query, orders_plain,
                  "SELECT o.okey, o.status, o.payment_method, o.total_amount, o.tip_amount, o.tip_payment_method, "
                  "o.tip_is_cash, o.srv_seq, o.acked, o.server_id, o.raw FROM ledger_orders o WHERE o.till_id=?1 ORDER BY o.okey")
    ->Unit(benchmark::kMillisecond);
// The subquery depends on the order's key and so is evaluated for each order.
BENCHMARK_CAPTURE(BM_Query, orders_exists,
                  "SELECT o.okey, EXISTS(SELECT 1 FROM outbox x WHERE x.entity_type='order' AND x.entity_id=o.okey "
                  "AND x.op_type='create_order' AND x.status IN ('pending','inflight','dead')) FROM ledger_orders o "
                  "WHERE o.till_id=?1 ORDER BY o.okey")
    ->Unit(benchmark::kMillisecond);
// json_valid guards the JSON functions, which fail the whole query on malformed text; such a row,
// or a tax that is not an integer, gives NULL.
BENCHMARK_CAPTURE(BM_Query, orders_json,
                  "SELECT CASE WHEN json_valid(o.raw) THEN CASE json_type(o.raw,'$.tax_amount') WHEN 'integer' "
                  "THEN json_extract(o.raw,'$.tax_amount') END END FROM ledger_orders o WHERE o.till_id=?1")
    ->Unit(benchmark::kMillisecond);
// With several paths json_extract returns one JSON array, so a single call per order takes all
// four values.
BENCHMARK_CAPTURE(BM_Query, orders_json_multi,
                  "SELECT json_extract(o.raw,'$.tax_amount','$.service_charge_amount','$.service_charge_waived_amount',"
                  "'$.service_charge_waived_by') FROM ledger_orders o WHERE o.till_id=?1")
    ->Unit(benchmark::kMillisecond);
// The same extraction behind the validity check; the difference from the query above is what the
// check costs.
BENCHMARK_CAPTURE(BM_Query, orders_json_multi_valid,
                  "SELECT CASE WHEN json_valid(o.raw) THEN json_extract(o.raw,'$.tax_amount','$.service_charge_amount','$.service_charge_waived_amount',"
                  "'$.service_charge_waived_by') END FROM ledger_orders o WHERE o.till_id=?1")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Query, legs,
                  "SELECT p.okey, p.method, p.amount, p.is_cash FROM ledger_payments p JOIN ledger_orders o ON "
                  "o.okey = p.okey WHERE o.till_id=?1 ORDER BY p.okey, p.idx")
    ->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // Runs arrive in several calls, so the times are gathered here. With repetitions the last one
    // stands under the plain name, since aggregates carry a suffix such as "_median".
    for (const auto& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void print_ratios() const {
    auto a = times_.find("BM_TillReport_Ledger");
    auto b = times_.find("BM_TillReport_Raw");
    // A filter on the command line can leave either side out, and a zero raw time cannot be
    // divided by; no ratio is printed then.
    if (a == times_.end() || b == times_.end() || b->second <= 0) return;
    // Both times are in milliseconds, as registered: 3.00 against 2.00 gives 1.50, which is met.
    const double ratio = a->second / b->second;
    std::printf("\n%-22s %12s %12s %8s %6s\n", "operation", "ledger", "raw", "ratio", "goal");
    std::printf("%-22s %12.2f %12.2f %8.2f %5.1fx %s\n", "TillReport5000", a->second, b->second, ratio, 2.0,
                ratio <= 2.0 ? "met" : "NOT MET");
    if (auto f = times_.find("BM_TillReport_Floor"); f != times_.end())
      std::printf("floor: the report's reads alone on raw SQLite, %.2f ms, %.2f of the raw query\n", f->second,
                  f->second / b->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  // The store is let go before its directory is deleted. If no benchmark ran, this call first
  // makes and fills it.
  shift_store().reset();
  fs::remove_all(scratch());
  benchmark::Shutdown();
  return 0;
}
