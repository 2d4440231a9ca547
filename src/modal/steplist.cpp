// Frequency and time step lists of a dynamics run.
#include "modal/steplist.hpp"

#include <cmath>
#include <cstddef>
#include <string>

#include "common/fortran_format.hpp"
#include "common/sorting.hpp"
#include "modal/addfreq.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// More steps than any run can integrate: the option checks refuse the cards that ask for
// more, so this guards the lists alone.
constexpr std::int64_t kStepListLimit = kMaxDynSteps;
constexpr double kStepListDefaultTol = kFreqListTolerance;

// `count` is a double so that a request too large for an integer can still be printed. Entry 0
// stands for the TSTEP entries taken together.
[[noreturn]] void steplist_toomany(RunContext& ctx, const char* card, std::int64_t entry, double count)
{
    stoprun(ctx, {listdirected({std::string("  **ERROR: ") + card + " entry", static_cast<long long>(entry),
                                "asks for too many steps:", count}),
                  listdirected({"  the limit is", static_cast<long long>(kStepListLimit)})});
}

}  // namespace

// Counts steps as the cards will produce them, before near duplicates are dropped, then adds `nfm`
// per mode and 10 spare. An entry from 10 to 20 by 2.5 gives trunc(0 + 4) + 1 = 5. The running
// count is inside the truncation, so the order of entries matters.
std::int64_t freqcapacity(const FreqCards& cards, int nmode, int nfm)
{
    std::int64_t c = 0;
    for (std::size_t e = 0; e < cards.fstart.size(); ++e) {
        const double fa = cards.fstart[e], fb = cards.fend[e], df = cards.fstep[e];
        if (fb != 0.0 && df != 0.0) {
            const double t = std::trunc(static_cast<double>(c) + (fb - fa) / df);
            // Converting a double outside the int64 range is undefined, so a huge or NaN quotient
            // is replaced by 0 before the cast.
            c = (std::fabs(t) < 9.0e18 ? static_cast<std::int64_t>(t) : 0) + 1;
        } else if (fb != 0.0) {
            c += 2;
        } else if (df == 0.0) {
            c += 1;
        }
    }
    return c + static_cast<std::int64_t>(nmode) * nfm + 10;
}

// `sorted` must be ascending, as its ends are taken as the range. A positive `dfreq` is a fraction
// of that range: 0.001 on a list from 0 to 200 gives 0.2. Otherwise the default applies, without
// scaling.
double freqtolerance(std::span<const double> sorted, double dfreq)
{
    if (dfreq > 0.0) return sorted.empty() ? 0.0 : dfreq * (sorted.back() - sorted.front());
    return kStepListDefaultTol;
}

// Gives lower edge, centre and upper edge for each mode above `tol`; 10 Hz with damping 0.1 gives
// 9, 10, 11. `modefreq` must be ascending for the closeness test to mean anything, and `damptotal`
// needs a value for each mode.
std::vector<std::array<double, 3>> freqbands(std::span<const double> modefreq, std::span<const double> damptotal,
                                             double tol)
{
    std::vector<std::array<double, 3>> bands;
    bool prevhasband = false;
    for (std::size_t i = 0; i < modefreq.size(); ++i) {
        const double f = modefreq[i];
        // Written as a negation so that a NaN frequency is skipped too. Clearing the flag makes
        // the next mode start its own band however close it lies.
        if (!(f > tol)) {
            prevhasband = false;
            continue;
        }
        // A mode within tol of a predecessor that owns a band replaces that band; next to a
        // predecessor without one it starts its own.
        const bool replaces = i >= 1 && prevhasband && f - modefreq[i - 1] <= tol;
        const std::array<double, 3> band = {f * (1.0 - damptotal[i]), f, f * (1.0 + damptotal[i])};
        if (replaces)
            bands.back() = band;
        else
            bands.push_back(band);
        prevhasband = true;
    }
    return bands;
}

// Expands the cards, sorts, drops close values, and only then merges the modal bands, because the
// tolerance may depend on the range of the sorted card frequencies. That one tolerance serves both
// thinning passes and the bands.
StepList buildfreqsteps(RunContext& ctx, const FreqCards& cards, int nfm, std::span<const double> modefreq,
                        std::span<const double> damptotal, double dfreq)
{
    ChannelTable& io = ctx.io;
    const int diag = ctx.outopts.diagprt;
    StepList sl;
    // This estimate is stored and reported; the list itself grows as values are pushed and is not
    // limited by it.
    sl.mxf = freqcapacity(cards, static_cast<int>(modefreq.size()), nfm);
    // The size in its field of five digits, or in as many as it takes: a list of more
    // frequencies is sized from the cards all the same, and the line says how many.
    if (diag > kDiagNone)
        reportlines(ctx, {"", fmt(sl.mxf < 100000 ? "(2X,'Array size for freq list =',I5)" : "(2X,'Array size for freq list =',I12)",
                                  {static_cast<long long>(sl.mxf)})});
    if (diag > kDiagNone) io.write(ctx.units.screen, "  Establish Frequency list for integration");

    std::vector<double>& x = sl.step;
    for (std::size_t e = 0; e < cards.fstart.size(); ++e) {
        const double fa = cards.fstart[e], fb = cards.fend[e], df = cards.fstep[e];
        if (fb != 0.0 && df != 0.0) {
            const double m = std::trunc((fb - fa) / df);
            // The test must come before the cast and the loop below, which would otherwise convert
            // and run through an unbounded count.
            if (m > static_cast<double>(kStepListLimit)) steplist_toomany(ctx, "FREQ", static_cast<std::int64_t>(e) + 1, m);
            for (std::int64_t j = 0; j < static_cast<std::int64_t>(m); ++j) x.push_back(fa + static_cast<double>(j) * df);
            // The end value is stored as given instead of computed, so it carries no rounding: 10
            // to 20 by 2.5 pushes 10, 12.5, 15, 17.5 and then exactly 20.
            x.push_back(fb);
        } else if (fb != 0.0) {
            x.push_back(fa);
            x.push_back(fb);
        } else if (df == 0.0) {
            x.push_back(fa);
        }
    }
    sortdbl(x);
    const double tol = freqtolerance(x, dfreq);
    int s = dropclose(sl.count(), x, tol);
    // Cuts off the tail so that the vector length agrees with the count `s` before new frequencies
    // are merged in.
    x.resize(static_cast<std::size_t>(s));

    if (nfm >= 1) {
        const std::vector<std::array<double, 3>> bands = freqbands(modefreq, damptotal, tol);
        for (const auto& b : bands)
            for (double f : b) addfreq(s, x, f, tol);
        // Below five points, a band contributes just its edges and centre. From five on, the
        // interior is filled in evenly.
        if (nfm >= 5) {
            for (const auto& b : bands) {
                const double d = (b[2] - b[0]) / static_cast<double>(nfm - 1);
                // The edges (h = 0 and nfm - 1) are already in the list, and so is the centre.
                // With nfm = 5 and band 9, 10, 11, d is 0.5: h = 1 and 3 add 9.5 and 10.5, while h
                // = 2 is skipped.
                for (int h = 1; h <= nfm - 2; ++h)
                    if (h != (nfm - 1) / 2) addfreq(s, x, b[0] + d * h, tol);
            }
        }
        s = dropclose(s, x, tol);
        x.resize(static_cast<std::size_t>(s));
    }

    // The finished list must rise strictly; equal neighbours fail as well. The number reported is
    // the 1-based position of the first of the offending pair.
    for (int k = 0; k + 1 < s; ++k) {
        if (x[static_cast<std::size_t>(k)] < x[static_cast<std::size_t>(k) + 1]) continue;
        warnbeforestop(ctx);
        if (diag > kDiagNone) {
            reportlines(ctx, {listdirected({"**ERROR in freq list order freq #=", k + 1})});
            for (int j = 0; j < s; ++j)
                reportlines(ctx, {fmt("(2X,I8,5(1P,E13.4))", {j + 1, x[static_cast<std::size_t>(j)]})});
        }
        stoprun(ctx, {listdirected({"**Error in freq list order freq #=", k + 1})}, StopTo::Screen);
    }
    if (diag > kDiagHigh) {
        reportlines(ctx, {"", "     Freq#        Freq"});
        for (int j = 0; j < s; ++j) reportlines(ctx, {fmt("(2X,I8,5(1P,E13.4))", {j + 1, x[static_cast<std::size_t>(j)]})});
    }
    return sl;
}

// Builds two parallel arrays, the times and a 0/1 print mark for each, starting from a marked step
// at time 0. Entries follow one another in time.
StepList buildtimesteps(RunContext& ctx, const TstepEntries& entries)
{
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.write(ctx.units.screen, "  Establish Time Steps for integration");
    StepList sl;
    std::int64_t total = 1;
    // This condition must select the same entries as the loop that fills the lists, or `mxf` would
    // disagree with the steps made. The sum is 64-bit and is checked before memory is reserved.
    for (std::size_t e = 0; e < entries.nsteps.size(); ++e)
        if (entries.nsteps[e] > 0 && entries.dt[e] > 0.0) total += entries.nsteps[e];
    sl.mxf = total;
    if (total > kStepListLimit) steplist_toomany(ctx, "TSTEP", 0, static_cast<double>(total));
    sl.step.reserve(static_cast<std::size_t>(total));
    sl.print.reserve(static_cast<std::size_t>(total));
    sl.step.push_back(0.0);
    sl.print.push_back(1);
    for (std::size_t e = 0; e < entries.nsteps.size(); ++e) {
        const int n = entries.nsteps[e];
        const double dt = entries.dt[e];
        // A negative count or a step that does not advance adds nothing.
        if (n <= 0 || !(dt > 0.0)) continue;
        const int no = entries.outskip[e] >= 1 ? entries.outskip[e] : 1;
        const std::size_t s0 = sl.step.size();  // 1-based number of the last step before the entry
        // Time continues from the last step of the previous entry that added any, and each step
        // adds `dt` to the one before.
        double t = sl.step.back();
        for (int j = 0; j < n; ++j) {
            t += dt;
            sl.step.push_back(t);
            sl.print.push_back(0);
        }
        const std::size_t s1 = sl.step.size();
        // This equals 1 + n / no, counting the step before the entry as the first mark. For n = 10
        // and no = 3 at the start, s0 = 1, s1 = 11 and q = 13 / 3 = 4, marking indices 0, 3, 6 and
        // 9. Index 10 is marked only if a further entry starts from it. The last index marked
        // cannot pass s1 - 1.
        const std::size_t q = (static_cast<std::size_t>(no) + s1 - s0) / static_cast<std::size_t>(no);
        for (std::size_t m = 0; m < q; ++m) sl.print[s0 - 1 + m * static_cast<std::size_t>(no)] = 1;
    }
    // Summing the marks afterwards counts a step shared by two entries once.
    for (int p : sl.print) sl.nmarked += p;
    return sl;
}

}  // namespace marvex
