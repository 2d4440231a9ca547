// Full enumeration of actuator layouts (see genenum.hpp).
#include "actuators/genenum.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "actuators/acecon.hpp"
#include "actuators/genfitness.hpp"
#include "actuators/genlayout.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Compared with a count that saturates instead of wrapping, so a product too large for 64 bits
// still ends in the error message and never starts the loop.
constexpr std::int64_t kGenEnumLimit = 2147483647;  // layouts one enumeration may evaluate
constexpr int kGenEnumProgress = 100;               // evaluations between progress lines

// Sets set s (0-based) of genes to its first pattern.
void genenum_firstpattern(const GenLayout& lay, int s, std::vector<std::uint8_t>& genes)
{
    const auto us = static_cast<std::size_t>(s);
    const int first = lay.setfirst[us], size = lay.setsize[us], k = lay.choose[us];
    // The genes of a set are contiguous from setfirst, so the other sets stay untouched. With size
    // 5 and k 2 the test is j >= 3 and gives 00011, the smallest base-2 number with two ones.
    for (int j = 0; j < size; ++j) genes[static_cast<std::size_t>(first + j)] = j >= size - k ? 1 : 0;
}

// The next pattern of set s (0-based) in increasing base-2 order; false when it holds its last.
bool genenum_advanceset(const GenLayout& lay, int s, std::vector<std::uint8_t>& genes)
{
    const auto us = static_cast<std::size_t>(s);
    const int first = lay.setfirst[us], size = lay.setsize[us];
    auto gene = [&](int j) -> std::uint8_t& { return genes[static_cast<std::size_t>(first + j)]; };
    // Looks from the right for the first 1 that has a 0 just before it, moves that 1 one place
    // left and packs the ones behind it at the end, which gives the smallest larger number with
    // the same count of ones. For 0110 the pair is found at j = 1: the 1 moves to the front, the
    // one behind it is counted, and the result is 1001.
    for (int j = size - 1; j >= 1; --j) {
        if (gene(j) != 1 || gene(j - 1) != 0) continue;
        gene(j - 1) = 1;
        gene(j) = 0;
        int ones = 0;
        for (int i = j + 1; i < size; ++i) {
            ones += gene(i);
            gene(i) = 0;
        }
        for (int i = size - ones; i < size; ++i) gene(i) = 1;
        return true;
    }
    // Here the ones all lead the set, as in 11000, or there are none. The genes are left as they
    // are; nextcomb resets the set when an earlier one moves.
    return false;
}

std::int64_t genenum_binomial(std::int64_t n, std::int64_t k)
{
    // C(n, k) equals C(n, n - k), so the shorter product is taken. A k above n turns negative here
    // and gives 0.
    k = std::min(k, n - k);
    if (k < 0) return 0;
    // At the start of each pass c is at most INT64_MAX, so its product with a 64-bit factor fits
    // in 128 bits.
    unsigned __int128 c = 1;
    const auto cap = static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max());
    for (std::int64_t i = 0; i < k; ++i) {
        // Multiplying before dividing keeps the division exact, because c is C(n, i + 1) after the
        // pass: for n = 5 and k = 2 it goes 1, 5, 5 * 4 / 2 = 10.
        c = c * static_cast<unsigned __int128>(n - i) / static_cast<unsigned __int128>(i + 1);
        if (c > cap) return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(c);
}

void genenum_rep(RunContext& ctx, const std::string& line)
{
    if (ctx.io.isopen(ctx.units.report)) ctx.io.write(ctx.units.report, line);
}

}  // namespace

void firstlayout(const GenLayout& lay, std::vector<std::uint8_t>& genes)
{
    genes.assign(static_cast<std::size_t>(lay.ngenes()), 0);
    for (int s = 0; s < lay.nsets; ++s) genenum_firstpattern(lay, s, genes);
}

void nextcomb(int atcall, NextCombState& st, std::vector<std::uint8_t>& genes, const GenLayout& lay)
{
    const int nsets = lay.nsets;
    for (;;) {
        // The 1-based st.x becomes a 0-based set index here, while the reset loop below starts at
        // st.x itself, which is the set after the moved one.
        if (st.x >= 1 && genenum_advanceset(lay, st.x - 1, genes)) {
            // Every set after the one that moved starts again at its first pattern.
            for (int s = st.x; s < nsets; ++s) genenum_firstpattern(lay, s, genes);
            // The next call must try the last set first, or the patterns of the faster sets would
            // be skipped.
            st.x = nsets;
            return;
        }
        // The first set has no next pattern either. If the call began at the last set, every set
        // has been tried and the order is finished; otherwise one more pass is made from the last
        // set.
        if (st.x <= 1) {
            if (atcall == nsets || nsets <= 1) {
                st.done = true;
                return;
            }
            st.x = nsets;
            atcall = nsets;
            continue;
        }
        // Two sets of two genes with one chosen in each run 01 01, 01 10, 10 01, 10 10; the step
        // from the second to the third carries through here.
        --st.x;  // carry into the set before
    }
}

std::int64_t layoutcount(const GenLayout& lay)
{
    const auto cap = std::numeric_limits<std::int64_t>::max();
    std::int64_t n = 1;
    for (int s = 0; s < lay.nsets; ++s) {
        const std::int64_t c = genenum_binomial(lay.setsize[static_cast<std::size_t>(s)], lay.choose[static_cast<std::size_t>(s)]);
        // Returning at once also keeps the zero out of the division below.
        if (c == 0) return 0;
        // The division tests for overflow before the product is formed. Once n is at the cap it
        // stays there for every further c of 1 or more.
        n = n > cap / c ? cap : n * c;
    }
    return n;
}

void genenumerate(RunContext& ctx, const GenLayout& lay, const FitnessFactors& ff, std::vector<int>& sel, Acecon& acecon,
                  const ActDerived& derived)
{
    const int actdiag = derived.diaglevel;
    const int screen = ctx.units.screen;
    const auto nat = static_cast<std::size_t>(ff.nat);

    const std::int64_t count = layoutcount(lay);
    const std::string countline = "  Number of layouts to evaluate =" + fmt_i(count, std::max<int>(12, static_cast<int>(std::to_string(count).size()) + 1));
    ctx.io.write(screen, countline);
    genenum_rep(ctx, countline);
    if (count > kGenEnumLimit)
        genstop(ctx,
                {"**ERROR: NUMBER OF LAYOUTS TO EVALUATE = " + std::to_string(count) + " EXCEEDS " + std::to_string(kGenEnumLimit) + ".",
                 "USE THE GENETIC SEARCH (PARAM ALOPTM GENETIC) FOR THIS DECK."},
                ctx.outopts.diagprt > kDiagNone);

    std::vector<std::uint8_t> current, best;
    std::vector<int> evalflags(nat, 0);
    ctx.io.writelist(screen, {"Evaluating full permutation ..."});
    if (actdiag > kDiagMed) genenum_rep(ctx, fmt("(T2,5X,A,2X,A)", {"RMS", "CHROM1"}));
    firstlayout(lay, current);
    // The state starts at the last set, matching the first layout just built, and is carried from
    // call to call.
    NextCombState st{lay.nsets, false};
    std::int64_t n = 0;
    int progress = 0;
    double bestfit = 1e20;
    FitnessResult res;
    for (;;) {
        // The flags are not cleared between layouts: the same entries are written on every pass,
        // and a case that is neither fixed nor a member of a gene keeps its 0. All members of a
        // group get the flag of their gene.
        for (int j : lay.fixedcase) evalflags[static_cast<std::size_t>(j - 1)] = 1;
        for (std::size_t g = 0; g < lay.members.size(); ++g)
            for (int j : lay.members[g]) evalflags[static_cast<std::size_t>(j - 1)] = current[g];
        ++n;
        ++progress;
        boundsearch(ctx, ff, evalflags, 0, acecon, derived, res);
        if (progress == kGenEnumProgress) {
            ctx.io.write(screen, fmt_i(n, 12) + " completed.");
            progress = 0;
        }
        if (actdiag > kDiagMed) {
            genenum_rep(ctx, "  " + fmt_f(res.fitness, 8, 2) + "  " + (current.empty() ? std::string() : fmt_i(current[0], 1)));
            for (std::size_t g = 1; g < current.size(); ++g) genenum_rep(ctx, fmt_i(current[g], 1));
        }
        // The strict comparison keeps the earlier of two equal layouts. The test on n takes the
        // first layout whatever its fitness, so best has its full size when it is read after the
        // loop.
        if (res.fitness < bestfit || n == 1) {
            bestfit = res.fitness;
            best = current;
        }
        const int atcall = st.x;
        nextcomb(atcall, st, current, lay);
        if (st.done) break;
    }
    ctx.io.write(screen, "Best Corrected Surface: " + fmt_e(bestfit, 11, 4));
    ctx.io.writelist(screen, {});

    // The best layout in the selection flags: fixed cases 1 whatever their genes.
    std::fill(sel.begin(), sel.begin() + static_cast<std::ptrdiff_t>(std::min(nat, sel.size())), 0);
    if (actdiag > kDiagStd) {
        genenum_rep(ctx, "CHROM FOR BEST INDIVIDUAL");
        genenum_rep(ctx, " FIXED ACTUATORS");
    }
    for (std::size_t f = 0; f < lay.fixedcase.size(); ++f) {
        sel[static_cast<std::size_t>(lay.fixedcase[f] - 1)] = 1;
        if (actdiag > kDiagStd)
            genenum_rep(ctx, "  FIXED ACT INDX=" + fmt_i(static_cast<std::int64_t>(f + 1), 8) + " CHROM INDX=" + fmt_i(lay.fixedcase[f], 8));
    }
    if (actdiag > kDiagStd) genenum_rep(ctx, " VARIABLE ACTUATORS");
    for (std::size_t g = 0; g < lay.members.size(); ++g) {
        if (best[g] != 1) continue;
        const int s = lay.geneset[g];
        for (std::size_t m = 0; m < lay.members[g].size(); ++m) {
            const int j = lay.members[g][m];
            sel[static_cast<std::size_t>(j - 1)] = 1;
            if (actdiag > kDiagMed)
                genenum_rep(ctx, "  SET INDX=" + fmt_i(s + 1, 2) + " GROUP INDX=" +
                                     fmt_i(static_cast<std::int64_t>(g) - lay.setfirst[static_cast<std::size_t>(s)] + 1, 2) + " ACT INDX=" +
                                     fmt_i(static_cast<std::int64_t>(m + 1), 2) + " CHROM INDX=" + fmt_i(j, 8) + " ACT ID=" +
                                     fmt_i(lay.memberids[g][m], 8) + " CHROM=" + fmt_i(sel[static_cast<std::size_t>(j - 1)], 8));
        }
    }
    if (ctx.io.isopen(ctx.units.report)) {
        ctx.io.writelist(ctx.units.report, {});
        ctx.io.write(ctx.units.report, fmt("(T2,A,E11.4)", {"Best Corrected Surface: ", bestfit}));
    }
}

}  // namespace marvex
