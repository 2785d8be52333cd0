#pragma once
// Frame times gathered over a benchmark's iterations, reported as the median, the 99th percentile
// and the heaviest frame, in microseconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace bench {

class FrameTimes {
 public:
  using Clock = std::chrono::steady_clock;

  void add(Clock::duration frame) { micros_.push_back(std::chrono::duration<double, std::micro>(frame).count()); }
  size_t size() const { return micros_.size(); }

  // Sets the counters "p50_us", "p99_us" and "max_us".
  void report(benchmark::State& state) {
    if (micros_.empty()) return;
    state.counters["p50_us"] = quantile(0.50);
    state.counters["p99_us"] = quantile(0.99);
    state.counters["max_us"] = *std::max_element(micros_.begin(), micros_.end());
  }

 private:
  double quantile(double q) {
    const auto at = micros_.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(micros_.size() - 1));
    std::nth_element(micros_.begin(), at, micros_.end());
    return *at;
  }

  std::vector<double> micros_;
};

}  // namespace bench
