// Per-call timing for the latency benchmarks: each call is timed on its own with
// the steady clock, less the clock's own cost measured in the same run, and the
// calls are summarised by their median, 99.9th percentile and maximum.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Bench {

using LatencyClock = std::chrono::steady_clock;

// What two back-to-back readings of the clock take: the median of many pairs, in ns.
double ClockCostNs();

// The nanoseconds one call of f takes, less the clock's cost; never below zero.
template <class F>
double TimeCall(F&& f, double clockCostNs) {
    const LatencyClock::time_point start = LatencyClock::now();
    f();
    const LatencyClock::time_point stop = LatencyClock::now();
    const double ns = std::chrono::duration<double, std::nano>(stop - start).count() - clockCostNs;
    return ns > 0 ? ns : 0;
}

struct LatencySummary {
    std::size_t timed = 0;    // operands timed (fewer than asked once the budget ran out)
    double totalSeconds = 0;  // of the timed calls alone
    double medianUs = 0;
    double p999Us = 0;
    double maxUs = 0;     // the slowest operand, taken at the least of its re-timings
    double rawMaxUs = 0;  // the slowest single reading, preemptions and all
    std::size_t worst = 0;
    std::vector<double> ns;  // each operand's reading, the re-timed ones at their least
};

// Calls time(i) for i = 0, 1, ... count-1, each returning one call's ns, until
// the budget (seconds of wall time) runs out. The slowest operands are then timed
// again a few times each and keep their least reading: a call the scheduler
// interrupted is not the routine's own time, but a slow operand stays slow.
LatencySummary Measure(std::size_t count, const std::function<double(std::size_t)>& time, double budgetSeconds);

// LATENCY_BUDGET_SECONDS from the environment, or 120 s per benchmark.
double BudgetSeconds();

// The counters every latency benchmark reports, in µs; the label names the
// slowest operand.
void Report(benchmark::State& state, const LatencySummary& summary, double floorMedianUs, double clockCostNs,
            const std::string& worst);

// With LATENCY_REGIONS=1 in the environment, the median and the slowest reading
// of each region as well (counters "<region>:median_us", "<region>:max_us");
// regionOf(i) names operand i's region.
void ReportRegions(benchmark::State& state, const LatencySummary& summary,
                   const std::function<const char*(std::size_t)>& regionOf);

}  // namespace Bench
