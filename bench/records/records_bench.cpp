// A change-feed page of 1,000 mixed rows (orders with lines, tills, cash
// movements, menu items), read into its records against the same text parsed
// by the JSON reader alone, in one run. Goal: the records at most 2x the
// parse. The medians and the ratio are printed last.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "palvo/records/models/pull_records.h"
#include "palvo/json.h"

namespace {

// The same number always gives the same id, so rows can refer to each other and runs read
// identical text. For 1 the first group is 00000001 and the last 000000001eef, which is 7919 in
// hex. The result is 36 characters and fits the buffer with its terminator.
std::string uuid(int n) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08x-d9cb-469f-a165-%012x", n, n * 7919);
  return buf;
}

// The remainder by 4 picks the type, so 1,000 rows hold 250 of each, evenly mixed through the
// page.
std::string row(int i) {
  const std::string id = uuid(i);
  std::string data;
  switch (i % 4) {
    case 0:
      data = "{\"id\":\"" + id + "\",\"branch_id\":\"" + uuid(1) + "\",\"idempotency_key\":\"" + uuid(i + 5000) +
             "\",\"order_number\":" + std::to_string(i) + ",\"status\":\"paid\",\"total_amount\":" +
             std::to_string(1000 + i) + ",\"created_at\":\"2025-05-01T12:00:00.250+03:00\",\"items\":[{\"menu_item_id\":\"" +
             uuid(i + 1) + "\",\"quantity\":2,\"unit_price\":3500,\"notes\":null},{\"menu_item_id\":\"" + uuid(i + 2) +
             "\",\"quantity\":1,\"unit_price\":1500,\"addons\":[{\"addon_item_id\":\"" + uuid(i + 3) + "\",\"unit_price\":500}]}]}";
      return "{\"data\":" + data + ",\"id\":\"" + id + "\",\"op\":\"upsert\",\"seq\":" + std::to_string(i) +
             ",\"type\":\"order\"}";
    case 1:
      data = "{\"id\":\"" + id + "\",\"teller_name\":\"Mona\",\"status\":\"open\",\"opening_cash\":50000,"
             "\"opened_at\":\"2025-05-01T09:00:00+03:00\",\"verification\":\"server\"}";
      return "{\"data\":" + data + ",\"id\":\"" + id + "\",\"op\":\"upsert\",\"seq\":" + std::to_string(i) +
             ",\"type\":\"till\"}";
    case 2:
      data = "{\"id\":\"" + id + "\",\"amount\":-2500,\"kind\":\"pay_out\",\"note\":\"\\u0645\\u0648\\u0627\\u062f\","
             "\"client_ref\":\"" + uuid(i + 9) + "\"}";
      return "{\"data\":" + data + ",\"id\":\"" + id + "\",\"op\":\"upsert\",\"seq\":" + std::to_string(i) +
             ",\"type\":\"cash_movement\"}";
    default:
      data = "{\"id\":\"" + id + "\",\"name\":{\"ar\":\"لاتيه\",\"en\":\"Latte\"},\"price\":4500,\"is_active\":true,"
             "\"modifier_groups\":[{\"options\":[{\"name\":\"Oat\",\"price\":500}]}]}";
      // Every second menu item is a delete without data: row 3 is an upsert, row 7 a delete, 125
      // deletes in all. Both conditions must stay the same, or an upsert would carry null or a
      // delete a full record.
      return "{\"data\":" + (i % 8 == 7 ? std::string("null") : data) + ",\"id\":\"" + id + "\",\"op\":\"" +
             (i % 8 == 7 ? "delete" : "upsert") + "\",\"seq\":" + std::to_string(i) + ",\"type\":\"menu_item\"}";
  }
}

std::string page() {
  std::string text = "{\"changes\":[";
  for (int i = 0; i < 1000; ++i) {
    if (i) text += ',';
    text += row(i);
  }
  // The checksums are fixed texts, not computed from the rows; the two counts do match the 250
  // orders and 250 tills above.
  text += "],\"checksums\":{\"order\":{\"checksum\":\"00ff00ff00ff00ff\",\"count\":250},\"till\":{\"checksum\":"
          "\"1234567890abcdef\",\"count\":250}},\"full\":false,\"has_more\":true,\"next\":1000,"
          "\"server_time\":\"2025-05-01T12:00:00Z\",\"since\":0,\"types\":[\"order\",\"till\"]}";
  return text;
}

// Built on the first call and kept, so all the passes read the same bytes and the reported size is
// theirs.
const std::string& text() {
  static const std::string t = page();
  return t;
}

void parse_only() {
  auto parsed = palvo::json::parse(text());
  // A failed parse stops the run, since one that gave up early would otherwise be timed as a fast
  // one.
  if (!parsed) std::abort();
  benchmark::DoNotOptimize(parsed.value());
}

// The reader's own parse: the same, with repeated keys left for the records to judge.
void parse_as_records_do() {
  auto parsed = palvo::json::parse(text(), {.max_depth = 128, .reject_duplicate_keys = false, .whole_text = true});
  if (!parsed) std::abort();
  benchmark::DoNotOptimize(parsed.value());
}

void read_records() {
  auto page = palvo::records::read_text<palvo::records::models::PullResponse>(text());
  // The count is checked as well, so a reader that dropped rows could not pass for a quick one.
  // The ok test comes first because the page is only there to look into after a successful read.
  if (!page.ok() || page->changes->size() != 1000) std::abort();
  benchmark::DoNotOptimize(page.value());
}

void BM_ParseOnly(benchmark::State& state) {
  for (auto _ : state) parse_only();
  // Passes times page size, from which the library reports throughput.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text().size()));
}
void BM_ReadRecords(benchmark::State& state) {
  for (auto _ : state) read_records();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text().size()));
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMicrosecond);

// Times each call by itself and returns the middle sample, so a few slow passes, such as one that
// first builds the text, do not move the result. With 101 rounds that is index 50, with 50 samples
// on either side; an even count would take the upper of the middle two. At least one round is
// needed, as there is no sample to return otherwise.
template <typename F>
double median_us(F f, int rounds) {
  std::vector<double> samples;
  for (int r = 0; r < rounds; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // Measured again here rather than taken from the library's results, so these figures are printed
  // even when a filter skips the benchmarks.
  const double parse = median_us(parse_only, 101);
  const double parse_lenient = median_us(parse_as_records_do, 101);
  const double records = median_us(read_records, 101);
  std::printf("\nchange-feed page of 1000 rows (%zu bytes), medians of 101:\n", text().size());
  std::printf("  JSON reader alone:                 %.0f us\n", parse);
  std::printf("  JSON reader, repeats left to records: %.0f us\n", parse_lenient);
  std::printf("  read into records:                 %.0f us\n", records);
  // The first ratio is the one held against the goal: 3,000 us over 1,500 us is 2.00 and just
  // meets it. The second divides by the parse with repeated keys let through, which leaves the
  // cost of building the records. Neither affects the exit code.
  std::printf("ratio records / JSON reader: %.2fx (goal <= 2.00); against the same parse: %.2fx\n", records / parse,
              records / parse_lenient);
  return 0;
}
