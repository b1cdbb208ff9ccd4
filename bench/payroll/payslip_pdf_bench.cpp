// 200 payslip PDFs written in one run, English and Arabic alternating, each a
// dozen pay lines with one waived; the time per payslip is printed after the
// run against its goal of 50 ms.
#include <benchmark/benchmark.h>

#include "payroll/payslip_pdf.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using palvo::app::team::payroll::PayslipDoc;
using palvo::app::team::payroll::payslip_pdf;

constexpr int kPayslips = 200;
// Each iteration overwrites this, so main prints the mean of the last one, or 0 if a filter
// skipped the benchmark.
double g_ms_per_payslip = 0;

// Odd numbers give a right-to-left document with its own title and line names; the other labels
// stay English in both.
PayslipDoc doc_of(int i) {
  PayslipDoc d;
  d.rtl = i % 2 == 1;
  d.org = "Nile Roasters";
  d.title = d.rtl ? "\xD9\x82\xD8\xB3\xD9\x8A\xD9\x85\xD8\xA9" : "Payslip";
  d.employee_label = "Employee";
  d.employee = "Person " + std::to_string(i);
  d.period_label = "Period";
  d.period = "1 Oct 2026 – 31 Oct 2026";
  for (int l = 0; l < 12; ++l)
    d.lines.push_back({d.rtl ? "\xD8\xAA\xD8\xA3\xD8\xAE\xD9\x8A\xD8\xB1 " + std::to_string(l) : "Line " + std::to_string(l),
                       "+EGP " + std::to_string(100 * l), l == 5, std::optional<std::string>("Waived")});
  d.net_label = "Net";
  // A fixed text, not computed from the lines, whose amounts add up to 6,600.
  d.net = "EGP 9,908.65";
  return d;
}

void BM_PayslipPdfs(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Building each document falls inside the timed span too, and summing the sizes gives the
    // results a use.
    for (int i = 0; i < kPayslips; ++i) bytes += static_cast<size_t>(payslip_pdf(doc_of(i)).size());
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // A pass of 10,000 ms over 200 payslips gives 50 ms, exactly the goal.
    g_ms_per_payslip = ms / kPayslips;
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["ms_per_payslip"] = g_ms_per_payslip;
}
BENCHMARK(BM_PayslipPdfs)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while QGuiApplication is constructed, so this has to be set
  // first; no display is then needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("payslip PDF: %.2f ms per payslip over %d (goal under 50 ms: %.2f of the goal)\n", g_ms_per_payslip,
              kPayslips, g_ms_per_payslip / 50.0);
  return 0;
}
