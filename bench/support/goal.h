#pragma once
// What a benchmark hands to scripts/bench: one line per speed goal, and the
// way to time a measure against its anchor so that both see the same machine
// (runs taken in turns, medians compared).
//
// The line is tab-separated so that names may hold spaces:
//   goal <TAB> measure <TAB> anchor <TAB> now <TAB> goal <TAB> met|not met

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace palvo::bench {

inline double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <typename F>
double elapsed_ms(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  std::forward<F>(f)();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Pair {
  double measure = -1;  // median milliseconds
  double anchor = -1;
  double ratio() const { return anchor > 0 ? measure / anchor : -1; }
};

// `rounds` turns of both, the order swapped every round so that neither
// always runs on a cache (or a clock) the other has just warmed. Each
// function returns the milliseconds it wants counted.
template <typename M, typename A>
Pair interleaved(int rounds, M&& measure, A&& anchor) {
  std::vector<double> m, a;
  for (int i = 0; i < rounds; ++i) {
    if (i % 2 == 0) {
      m.push_back(measure());
      a.push_back(anchor());
    } else {
      a.push_back(anchor());
      m.push_back(measure());
    }
  }
  return {median(m), median(a)};
}

// One goal's line. `now` and `anchor` are shown as given (with their units);
// the goal is a ratio at most `limit`.
inline void report_ratio(const std::string& measure, const std::string& anchor, const std::string& now,
                         double ratio, double limit) {
  char goal[32], text[160];
  std::snprintf(goal, sizeof goal, "<= %.1fx", limit);
  std::snprintf(text, sizeof text, "%s, %.2fx", now.c_str(), ratio);
  std::printf("goal\t%s\t%s\t%s\t%s\t%s\n", measure.c_str(), anchor.c_str(), text, goal,
              ratio > 0 && ratio <= limit ? "met" : "not met");
  std::fflush(stdout);
}

// One goal's line as given: `goal` is its text ("< 16 ms", "20 rows sent").
inline void report_goal(const std::string& measure, const std::string& anchor, const std::string& now,
                        const std::string& goal, bool met) {
  std::printf("goal\t%s\t%s\t%s\t%s\t%s\n", measure.c_str(), anchor.c_str(), now.c_str(), goal.c_str(),
              met ? "met" : "not met");
  std::fflush(stdout);
}

// One goal's line for a time that is to stay under `limit_ms`.
inline void report_under_ms(const std::string& measure, const std::string& anchor, const std::string& now, double ms,
                            double limit_ms) {
  char goal[32];
  std::snprintf(goal, sizeof goal, "< %g ms", limit_ms);
  report_goal(measure, anchor, now, goal, ms >= 0 && ms < limit_ms);
}

// "12.3 vs 4.5 ms": the measure against its anchor.
inline std::string versus(double measure, double anchor, const char* unit) {
  char text[96];
  const int digits = anchor < 10 ? 2 : 1;
  std::snprintf(text, sizeof text, "%.*f vs %.*f %s", digits, measure, digits, anchor, unit);
  return text;
}

}  // namespace palvo::bench
