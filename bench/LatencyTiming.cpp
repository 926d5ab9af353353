/*
 * Turns single-call readings into the figures a latency benchmark reports. Measure makes one pass
 * over the operands, takes the median, 99.9th percentile and raw maximum from it, then re-times
 * the slowest operands to settle the worst case. Report and ReportRegions copy the resulting
 * summary into the benchmark's counters. Readings stay indexed by operand throughout, which lets
 * the worst index and the region lookup refer back to the caller's pool.
 */
#include "LatencyTiming.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace Bench {

namespace {

// How many of the slowest operands are re-timed, and how often each.
constexpr std::size_t kRetimed = 32;
constexpr int kRetimings = 3;

// Takes its vector by value because nth_element reorders it, while callers still need theirs in
// operand order. The rank is truncated, without interpolation: 100000 readings at 0.999 give index
// 99899.
double Percentile(std::vector<double> ns, double fraction) {
    if (ns.empty()) return 0;
    const auto k = static_cast<std::size_t>(fraction * static_cast<double>(ns.size() - 1));
    std::nth_element(ns.begin(), ns.begin() + static_cast<std::ptrdiff_t>(k), ns.end());
    return ns[k];
}

}  // namespace

double ClockCostNs() {
    constexpr int kPairs = 20001;
    std::vector<double> ns;
    ns.reserve(kPairs);
    // A cost of 0 leaves the reading raw; the odd number of pairs makes index 10000 the exact
    // middle.
    for (int i = 0; i < kPairs; ++i) ns.push_back(TimeCall([] {}, 0));
    return Percentile(std::move(ns), 0.5);
}

LatencySummary Measure(std::size_t count, const std::function<double(std::size_t)>& time, double budgetSeconds) {
    LatencySummary summary;
    std::vector<double> ns;
    ns.reserve(count);
    const LatencyClock::time_point deadline = LatencyClock::now() + std::chrono::duration_cast<LatencyClock::duration>(
                                                                        std::chrono::duration<double>(budgetSeconds));
    for (std::size_t i = 0; i < count; ++i) {
        // The budget is first checked after 256 calls, so a smaller count always runs in full.
        ns.push_back(time(i));
        // The clock is read for the budget only every 256 calls.
        if ((i & 255) == 255 && LatencyClock::now() > deadline) break;
    }
    summary.timed = ns.size();
    summary.ns = ns;
    if (ns.empty()) return summary;
    for (const double t : ns) summary.totalSeconds += t * 1e-9;
    summary.medianUs = Percentile(ns, 0.5) * 1e-3;
    summary.p999Us = Percentile(ns, 0.999) * 1e-3;
    summary.rawMaxUs = *std::max_element(ns.begin(), ns.end()) * 1e-3;

    std::vector<std::size_t> order(ns.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const std::size_t retimed = std::min(kRetimed, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(retimed), order.end(),
                      [&ns](std::size_t a, std::size_t b) { return ns[a] > ns[b]; });
    // Below any reading TimeCall can return, so even an operand read as 0 ns is recorded as the
    // worst.
    double worstNs = -1;
    for (std::size_t k = 0; k < retimed; ++k) {
        const std::size_t i = order[k];
        double least = ns[i];
        // Starts from the first reading, so re-timing can only lower it. These calls, up to 96,
        // ignore the budget, and time(i) must be repeatable for the same i.
        for (int r = 0; r < kRetimings; ++r) least = std::min(least, time(i));
        summary.ns[i] = least;
        if (least > worstNs) {
            worstNs = least;
            summary.worst = i;
        }
    }
    summary.maxUs = worstNs * 1e-3;
    return summary;
}

double BudgetSeconds() {
    const char* text = std::getenv("LATENCY_BUDGET_SECONDS");
    // atof yields 0 for text that is not a number, which selects the default just as a negative
    // value does.
    const double seconds = text != nullptr ? std::atof(text) : 0;
    return seconds > 0 ? seconds : 120;
}

void Report(benchmark::State& state, const LatencySummary& summary, double floorMedianUs, double clockCostNs,
            const std::string& worst) {
    // Manual time from the first pass only; preparation and re-timings are left out.
    state.SetIterationTime(summary.totalSeconds);
    state.counters["median_us"] = summary.medianUs;
    state.counters["p999_us"] = summary.p999Us;
    state.counters["max_us"] = summary.maxUs;
    state.counters["raw_max_us"] = summary.rawMaxUs;
    state.counters["floor_median_us"] = floorMedianUs;
    state.counters["clock_ns"] = clockCostNs;
    state.counters["operands"] = static_cast<double>(summary.timed);
    state.SetLabel(worst);
}

void ReportRegions(benchmark::State& state, const LatencySummary& summary,
                   const std::function<const char*(std::size_t)>& regionOf) {
    const char* wanted = std::getenv("LATENCY_REGIONS");
    if (wanted == nullptr || std::string(wanted) != "1") return;
    std::map<std::string, std::vector<double>> byRegion;
    for (std::size_t i = 0; i < summary.ns.size(); ++i) byRegion[regionOf(i)].push_back(summary.ns[i]);
    // Uses the re-timed readings, unlike the overall median, which comes from the first pass.
    for (auto& [region, ns] : byRegion) {
        state.counters[region + ":median_us"] = Percentile(ns, 0.5) * 1e-3;
        state.counters[region + ":max_us"] = *std::max_element(ns.begin(), ns.end()) * 1e-3;
    }
}

}  // namespace Bench
