// Writes 50,000 rows of 10 typed, styled columns with a totals row, beside raw
// libxlsxwriter writing the same cells; reads the file back to JSON rows,
// beside openpyxl in read-only mode; and measures the read's peak memory
// against the file's unpacked XML. Goals: writing within 1.3 times raw
// libxlsxwriter, reading at least 5 times faster than openpyxl, peak memory
// of the read under 4 times the unpacked XML.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "palvo/workbook/reader.h"
#include "palvo/workbook/writer.h"

namespace {

// Generates cell values from row and column numbers, so the JSON spec and the raw libxlsxwriter
// loop draw the same data without storing it. The spec text and the workbook written from it are
// each built once, on first use, and the benchmarks fetch them before their timed loops. The
// openpyxl and memory benchmarks pass that workbook through a temporary file to a child process
// and read one number back from its output. For the memory figure the child is this same program,
// which main sends to peak_read.
constexpr int kRows = 50'000;
constexpr int kCols = 10;

// Column kinds: text, whole number, money, ratio, text code, repeated.
double number_at(int r, int c) {
  // The remainder is taken in int and only then divided by a double, so odd columns keep two
  // decimals: row 1, column 1 gives 38 / 100 = 0.38, while column 2 gives 45.
  return (r * 31 + c * 7) % 100000 / (c % 2 == 0 ? 1.0 : 100.0);
}
std::string text_at(int r, int c) {
  // Within a column the texts repeat every 5000 rows: row 0 and row 5000 of column 0 both give
  // "item 0".
  return "item " + std::to_string((r * 13 + c) % 5000);
}
bool is_text(int c) {
  return c == 0 || c == 5;
}

const std::string& spec_text() {
  static const std::string spec = [] {
    std::string s = R"({"creator":"bench","sheets":[{"name":"Data","title":"Benchmark","subtitle":"50k rows",)";
    s += R"("columns":[)";
    for (int c = 0; c < kCols; ++c) {
      if (c > 0) s += ',';
      // The formats bring their own quotes, so that a text column can carry a bare JSON null in
      // the same place.
      s += R"({"header":"Col )" + std::to_string(c) + R"(","width":14,"num_fmt":)" +
           (is_text(c) ? std::string("null") : std::string(c % 2 == 0 ? "\"#,##0\"" : "\"#,##0.00\"")) + "}";
    }
    // The 50000 here and the "50k rows" above are plain text, not derived from kRows, and need
    // changing along with it.
    s += R"(],"stats":[{"label":"Rows","value":50000,"from_col":"B","to_col":"C"}],"rows":[)";
    for (int r = 0; r < kRows; ++r) {
      if (r > 0) s += ',';
      s += '[';
      for (int c = 0; c < kCols; ++c) {
        if (c > 0) s += ',';
        if (is_text(c)) {
          // The text goes in unescaped, which holds while text_at yields only letters, digits and
          // spaces.
          s += '"' + text_at(r, c) + '"';
        } else {
          s += palvo::json::write(palvo::json::Value(number_at(r, c)));
        }
      }
      s += ']';
    }
    s += R"(],"totals_row":["TOTAL")";
    for (int c = 1; c < kCols; ++c) {
      // One letter per column, so this works up to column Z, that is kCols of at most 26.
      std::string col(1, static_cast<char>('A' + c));
      // The data starts at sheet row 8, so its last row is 7 + 50000 and column B gets
      // SUM(B8:B50007). The raw string ends right after the opening parenthesis of SUM.
      s += is_text(c) ? std::string(",null")
                      : R"(,{"formula":"SUM()" + col + "8:" + col + std::to_string(7 + kRows) + ")\"}";
    }
    s += "]}]}";
    return s;
  }();
  return spec;
}

std::vector<uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void BM_PalvoWrite(benchmark::State& state) {
  const std::string& spec = spec_text();
  size_t bytes = 0;
  for (auto _ : state) {
    auto r = palvo::workbook::xlsx_write(spec, std::nullopt);
    if (!r) state.SkipWithError(r.error().debug_string().c_str());
    bytes = r->size();
    benchmark::DoNotOptimize(r);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}

// The same cells, formats made once, through the library directly.
void BM_RawLibxlsxwriter(benchmark::State& state) {
  const std::string path = (std::filesystem::temp_directory_path() / "palvo-bench-raw.xlsx").string();
  for (auto _ : state) {
    lxw_workbook* wb = workbook_new(path.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Data");
    // Formats belong to their workbook and are freed with it, so every iteration makes them again.
    // The first index is the row's parity, for the banded fill; the second is the column's, which
    // matches the whole and two-decimal values of number_at.
    lxw_format* text_fmt[2];
    lxw_format* num_fmt[2][2];
    for (int z = 0; z < 2; ++z) {
      text_fmt[z] = workbook_add_format(wb);
      format_set_font_name(text_fmt[z], "Calibri");
      format_set_pattern(text_fmt[z], LXW_PATTERN_SOLID);
      format_set_bg_color(text_fmt[z], z == 0 ? 0xEDF2F3 : 0xFFFFFF);
      for (int k = 0; k < 2; ++k) {
        num_fmt[z][k] = workbook_add_format(wb);
        format_set_font_name(num_fmt[z][k], "Calibri");
        format_set_pattern(num_fmt[z][k], LXW_PATTERN_SOLID);
        format_set_bg_color(num_fmt[z][k], z == 0 ? 0xEDF2F3 : 0xFFFFFF);
        format_set_num_format(num_fmt[z][k], k == 0 ? "#,##0" : "#,##0.00");
      }
    }
    for (int r = 0; r < kRows; ++r) {
      worksheet_set_row_pixels(ws, static_cast<lxw_row_t>(7 + r), 27, nullptr);
      for (int c = 0; c < kCols; ++c) {
        // Rows count from 0 here, so 7 + r puts the first record on sheet row 8, where the spec's
        // SUM ranges begin.
        auto row = static_cast<lxw_row_t>(7 + r);
        auto col = static_cast<lxw_col_t>(c);
        if (is_text(c)) {
          worksheet_write_string(ws, row, col, text_at(r, c).c_str(), text_fmt[r % 2]);
        } else {
          worksheet_write_number(ws, row, col, number_at(r, c), num_fmt[r % 2][c % 2]);
        }
      }
    }
    // Closing is what assembles the file and frees the workbook, so the bytes can be read only
    // after it.
    workbook_close(wb);
    auto bytes = file_bytes(path);
    benchmark::DoNotOptimize(bytes);
  }
  std::filesystem::remove(path);
}

const std::vector<uint8_t>& written_file() {
  static const std::vector<uint8_t> bytes = *palvo::workbook::xlsx_write(spec_text(), std::nullopt);
  return bytes;
}

void BM_PalvoRead(benchmark::State& state) {
  const auto& bytes = written_file();
  for (auto _ : state) {
    auto r = palvo::workbook::xlsx_read(bytes);
    if (!r) state.SkipWithError(r.error().debug_string().c_str());
    benchmark::DoNotOptimize(r);
  }
}

// openpyxl's own time for load, rows and JSON, reported as manual time.
void BM_OpenpyxlReadOnly(benchmark::State& state) {
  const std::string path = (std::filesystem::temp_directory_path() / "palvo-bench-read.xlsx").string();
  {
    // The inner scope closes the stream, so the file is complete on disk before python opens it.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(written_file().data()),
              static_cast<std::streamsize>(written_file().size()));
  }
  // The clock starts after the imports, so interpreter start-up stays out of the result. The
  // script uses only single quotes because the shell holds it in double ones.
  const std::string cmd =
      std::string(std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3") +
      " -c \"import json,sys,time\nimport openpyxl\nt=time.perf_counter()\n"
      "wb=openpyxl.load_workbook(sys.argv[1],read_only=True,data_only=True)\n"
      "out=[{'name':ws.title,'rows':[list(r) for r in ws.iter_rows(values_only=True)]} for ws in wb.worksheets]\n"
      "s=json.dumps(out,default=str)\nprint(time.perf_counter()-t)\" " +
      path;
  for (auto _ : state) {
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) {
      state.SkipWithError("cannot run python3");
      break;
    }
    double seconds = -1;
    if (std::fscanf(p, "%lf", &seconds) != 1) seconds = -1;
    // pclose comes first in the condition so that the child is reaped even when no number was
    // read; a python error shows as a nonzero status.
    if (pclose(p) != 0 || seconds < 0) {
      state.SkipWithError("openpyxl is not available (python3-openpyxl)");
      break;
    }
    state.SetIterationTime(seconds);
  }
  std::filesystem::remove(path);
}

long status_kib(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    // The key must open the line. stol skips the padding and stops before the unit, so "VmRSS:
    // 1234 kB" gives 1234.
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
  }
  return -1;
}

// Peak memory of one read in a fresh process (a forked one would reuse the
// heap that earlier benchmarks left resident), against the unpacked XML.
void BM_PalvoReadPeakMemory(benchmark::State& state) {
  const auto& bytes = written_file();
  uint64_t xml = 0;
  {
    zip_error_t err;
    zip_error_init(&err);
    // The 0 leaves the buffer with its owner; the static vector behind it outlives the archive.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &err);
    for (zip_int64_t i = 0; z != nullptr && i < zip_get_num_entries(z, 0); ++i) {
      zip_stat_t st;
      // The size is the uncompressed one, and entries with other endings, such as .rels, are not
      // counted.
      if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) == 0 && std::string(st.name).ends_with(".xml")) {
        xml += st.size;
      }
    }
    if (z != nullptr) zip_discard(z);
    zip_error_fini(&err);
  }
  const std::string path = (std::filesystem::temp_directory_path() / "palvo-bench-peak.xlsx").string();
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  double peak_kib = 0;
  for (auto _ : state) {
    // The link is resolved here because inside popen's shell /proc/self/exe would name the shell.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    FILE* p = popen(("'" + self + "' --peak-read " + path).c_str(), "r");
    long kib = -1;
    if (p == nullptr || std::fscanf(p, "%ld", &kib) != 1) kib = -1;
    if (p != nullptr) pclose(p);
    peak_kib = static_cast<double>(kib);
  }
  std::filesystem::remove(path);
  state.counters["peak_mib"] = peak_kib / 1024;
  state.counters["xml_mib"] = static_cast<double>(xml) / (1 << 20);
  // KiB become bytes before dividing: a peak of 102400 KiB over 52428800 bytes of XML gives 2.0.
  state.counters["peak_over_xml"] = peak_kib * 1024 / static_cast<double>(xml);
}

// Child side: how far one read raises the resident set above what the process
// holds with the file loaded.
int peak_read(const char* path) {
  auto bytes = file_bytes(path);
  // Taken once the file is loaded, so that its bytes drop out of the difference.
  long before = status_kib("VmRSS:");
  auto r = palvo::workbook::xlsx_read(bytes);
  // The high-water mark never falls when memory is freed, so buffers the read has already released
  // still count.
  long peak = status_kib("VmHWM:");
  std::printf("%ld\n", peak - before);
  return r.ok() ? 0 : 1;
}

}  // namespace

BENCHMARK(BM_PalvoWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawLibxlsxwriter)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PalvoRead)->Unit(benchmark::kMillisecond)->Iterations(3);
// Manual time makes the reported figure the seconds passed to SetIterationTime, not the time spent
// waiting for the child.
BENCHMARK(BM_OpenpyxlReadOnly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_PalvoReadPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  // This must come before the benchmark library starts, or the child would run benchmarks itself
  // and its output would not be the single number the parent scans for.
  if (argc == 3 && std::string(argv[1]) == "--peak-read") return peak_read(argv[2]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
