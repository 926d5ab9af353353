// Every complex routine against MPC: each part of each result must be the true
// value rounded once to the extended format, bit for bit (the sign of a zero
// aside), and a fault must be raised exactly where the true value has none in
// the format (an overflow, a pole, an undefined point).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "MpcTruth.h"
#include "OracleRegions.h"
#include "Report.h"

namespace {

using ComplexMath::Extended;
using ComplexMath::TComplex;
using Oracle::FaultKind;
using Oracle::Function;
using Oracle::Observed;
using Oracle::Truth;

// Limits the differences printed in full for each routine; later ones are still counted.
constexpr int kReported = 6;

// Runs the routine under test that matches f and returns what was observed. Only CMul, CDiv and
// CPower read w. A new Function value needs a case here as well as in the list of test parameters.
Observed Call(Function f, const TComplex& z, const TComplex& w) {
    using namespace ComplexMath;
    const auto unary = [&](void (*routine)(TComplex&)) { return Oracle::ObserveInPlace(z, routine); };
    const auto real = [&](Extended (*routine)(TComplex)) {
        Observed o;
        // The real result goes in Re with Im 0, the same layout Truth uses for CAbs and CArg, so
        // Agrees can compare both parts for every routine.
        Oracle::Capture(o, [&] { o.after = {routine(z), 0}; });
        return o;
    };
    switch (f) {
        case Function::CMul: return Oracle::ObserveInPlace(z, [&](TComplex& d) { CMul(d, w); });
        case Function::CDiv: return Oracle::ObserveInPlace(z, [&](TComplex& d) { CDiv(d, w); });
        case Function::CPower: return Oracle::ObserveInPlace(z, [&](TComplex& d) { CPower(d, w); });
        case Function::CInv: return unary(CInv);
        case Function::CSqr: return unary(CSqr);
        case Function::CSqrt: return unary(CSqrt);
        case Function::CAbs: return real(CAbs);
        case Function::CArg: return real(CArg);
        case Function::CExp: return unary(CExp);
        case Function::CLn: return unary(CLn);
        case Function::CSin: return unary(CSin);
        case Function::CCos: return unary(CCos);
        case Function::CTan: return unary(CTan);
        case Function::CSinh: return unary(CSinh);
        case Function::CCosh: return unary(CCosh);
        case Function::CTanh: return unary(CTanh);
        case Function::CArcSin: return unary(CArcSin);
        case Function::CArcCos: return unary(CArcCos);
        case Function::CArcTan: return unary(CArcTan);
        case Function::CArcSinh: return unary(CArcSinh);
        case Function::CArcCosh: return unary(CArcCosh);
        case Function::CArcTanh: return unary(CArcTanh);
    }
    return {};
}

// Decides only whether a failure message shows w; Call is given w for every routine.
bool IsBinary(Function f) { return f == Function::CMul || f == Function::CDiv || f == Function::CPower; }

// Zeros are equal whatever their signs; everything else bit for bit.
bool SamePart(Extended expected, Extended actual) {
    return (expected == 0 && actual == 0) || Oracle::SameBits(expected, actual);
}

// An unknown fault never agrees. If either side has a fault, both must have the same kind and the
// values are ignored, so a finite result where the truth is Overflow counts as a difference.
bool Agrees(const Truth& truth, const Observed& actual) {
    if (actual.unknownFault) return false;
    if (truth.fault || actual.fault) return truth.fault == actual.fault;
    return SamePart(truth.value.Re, actual.after.Re) && SamePart(truth.value.Im, actual.after.Im);
}

std::string DescribeTruth(const Truth& t) {
    if (t.fault) return std::string("fault ") + Oracle::FaultName(*t.fault);
    return "result " + Oracle::Hex(t.value);
}

// Hashes routine and region name into a seed, so each region draws the same operands on each run,
// and adding or reordering regions leaves the seeds of the others alone. Renaming a region changes
// its draws.
std::uint64_t SeedFor(const std::string& text) {
    std::uint64_t h = 0xCBF29CE484222325ULL;  // FNV-1a
    // The cast keeps the hash the same whether char is signed or not; the product wraps modulo
    // 2^64 by design of the hash.
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
    return h;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

class MpcOracle : public testing::TestWithParam<Function> {};

// For each region of the routine, draws operands, computes the truth first, then calls the routine
// and compares. Failures are non-fatal, so the loops run to the end and the summary line covers
// all regions.
TEST_P(MpcOracle, EveryPartIsTheTrueValueRoundedOnce) {
    const Function f = GetParam();
    const std::string name = Oracle::NameOf(f);
    int cases = 0, differences = 0, undecided = 0;
    // Indexed by the numeric value of FaultKind, so each kind must lie in 0 to 2; another kind
    // needs a larger array and a place in the summary.
    int faults[3] = {};
    std::string perRegion, differingRegions;
    double slowestTruth = 0;
    std::string slowestRegion;
    const Clock::time_point start = Clock::now();
    for (const Oracle::Region& region : Oracle::RegionsFor(f)) {
        // A fresh source for each region keeps its operands independent of how many the regions
        // before it drew.
        Oracle::OperandSource source(SeedFor(name + "/" + region.name));
        const int count = Oracle::ScaledCount(region.count);
        int regionDifferences = 0;
        for (int i = 0; i < count; ++i) {
            const Oracle::OperandPair p = region.draw(source);
            const Clock::time_point before = Clock::now();
            const std::optional<Truth> truth = Oracle::TrueResult(f, p.z, p.w);
            // Times the true value alone, not the routine, to show which region makes the oracle
            // slow.
            const double took = Seconds(Clock::now() - before);
            if (took > slowestTruth) {
                slowestTruth = took;
                slowestRegion = region.name;
            }
            // Empty for 0^w with Re w = 0 and Im w nonzero. Such a draw is left out of cases and
            // cannot fail the test.
            if (!truth) {
                ++undecided;
                continue;
            }
            ++cases;
            if (truth->fault) ++faults[static_cast<int>(*truth->fault)];
            const Observed actual = Call(f, p.z, p.w);
            if (Agrees(*truth, actual)) continue;
            ++regionDifferences;
            // The increment comes before the limit is tested, so every difference counts: with 10
            // of them, 6 are printed and the total is still 10.
            if (++differences <= kReported) {
                ADD_FAILURE() << name << " (" << region.name << ") z=" << Oracle::Hex(p.z)
                              << (IsBinary(f) ? " w=" + Oracle::Hex(p.w) : std::string()) << "\n  true   "
                              << DescribeTruth(*truth) << "\n  actual " << Oracle::Describe(actual);
            }
        }
        // Lists the operands drawn, skipped ones included, so these numbers can add up to more
        // than cases.
        perRegion += std::string(perRegion.empty() ? "" : ", ") + region.name + " " + std::to_string(count);
        if (regionDifferences > 0) {
            differingRegions += std::string(differingRegions.empty() ? "" : ", ") + region.name + " " +
                                std::to_string(regionDifferences);
        }
    }
    std::printf(
        "%s: %d cases (%s); true faults: %d Overflow, %d DivisionByZero, %d InvalidOperation; "
        "%d differences%s%s; %.2f s, slowest true value %.1f ms (%s)\n",
        name.c_str(), cases, perRegion.c_str(), faults[static_cast<int>(FaultKind::Overflow)],
        faults[static_cast<int>(FaultKind::DivisionByZero)], faults[static_cast<int>(FaultKind::InvalidOperation)],
        differences, differingRegions.empty() ? "" : " in ", differingRegions.c_str(), Seconds(Clock::now() - start),
        slowestTruth * 1e3, slowestRegion.c_str());
    // Pushes the summary out at once, so it is not held back in the buffer while later routines
    // run.
    std::fflush(stdout);
    if (undecided > 0) std::printf("%s: %d cases of no agreed value skipped\n", name.c_str(), undecided);
    EXPECT_EQ(differences, 0) << name << ": " << differences << " of " << cases << " cases differ from MPC";
}

// Makes one test per routine, named by NameOf. GoogleTest needs these names to be unique and made
// of letters, digits or underscores, which also lets a filter pick a single routine.
INSTANTIATE_TEST_SUITE_P(
    Routines, MpcOracle,
    testing::Values(Function::CMul, Function::CDiv, Function::CInv, Function::CSqr, Function::CSqrt, Function::CAbs,
                    Function::CArg, Function::CExp, Function::CLn, Function::CPower, Function::CSin, Function::CCos,
                    Function::CTan, Function::CSinh, Function::CCosh, Function::CTanh, Function::CArcSin,
                    Function::CArcCos, Function::CArcTan, Function::CArcSinh, Function::CArcCosh, Function::CArcTanh),
    [](const testing::TestParamInfo<Function>& row) { return std::string(Oracle::NameOf(row.param)); });

}  // namespace
