// Found flags of the case readers and the missing-node rule.
#include "casedata/casefound.hpp"

#include <algorithm>
#include <bit>
#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

int foundstartdis(const RunContext& ctx)
{
    if (ctx.iparam[kParamMaxdis] > 0) return ctx.iparam[kParamMaxdis];
    switch (ctx.runcontrol.soltype) {
    case SolType::Fit: return 100;
    case SolType::Act: return 50;
    case SolType::Harm:
    case SolType::Rand:
    case SolType::Tran: return 1000;
    default: return 10;
    }
}

void createfound(CaseFound& f, std::int64_t ngt, int ncase)
{
    f.ngt = std::max<std::int64_t>(ngt, 0);
    f.words = (f.ngt + 63) / 64;
    f.ncase = std::max(ncase, 1);
    f.bits.assign(static_cast<std::size_t>(f.words * f.ncase), 0);
}

void clearfound(CaseFound& f) { std::fill(f.bits.begin(), f.bits.end(), 0); }

void growfound(CaseFound& f, int lc)
{
    if (lc <= f.ncase) return;
    while (f.ncase < lc) f.ncase *= 2;
    f.bits.resize(static_cast<std::size_t>(f.words * f.ncase), 0);
}

namespace {

// The grid ids of the entries that `serves` accepts and that lack a value in some case of
// 1..ndt, in entry order. The flags are taken 64 entries at a time: an entry found in every
// case has its bit in the AND of its word over the case rows.
std::vector<std::int32_t> missingids(const CaseFound& f, const GridArrays& g, int ndt,
                                     const std::function<bool(std::int32_t slot)>& serves)
{
    std::vector<std::int32_t> ids;
    const std::int64_t ngt = std::min(g.ngt, f.ngt);
    for (std::int64_t w = 0; w * 64 < ngt; ++w) {
        std::uint64_t all = ~std::uint64_t{0};
        for (int lc = 1; lc <= ndt; ++lc) all &= f.bits[static_cast<std::size_t>((lc - 1) * f.words + w)];
        if (ngt - w * 64 < 64) all |= ~std::uint64_t{0} << (ngt - w * 64);  // past the last entry
        for (std::uint64_t missing = ~all; missing != 0; missing &= missing - 1) {
            const std::int64_t k = w * 64 + std::countr_zero(missing) + 1;
            const auto& row = g.gridtab[static_cast<std::size_t>(k - 1)];
            if (serves(row[0])) ids.push_back(row[1]);
        }
    }
    return ids;
}

}  // namespace

std::int64_t missingnodes(RunContext& ctx, const CaseFound& f, const GridArrays& g, int ndt,
                          const std::function<bool(std::int32_t slot)>& serves, const MissingTexts& texts)
{
    std::vector<std::int32_t> ids = missingids(f, g, ndt, serves);
    if (ids.empty()) return 0;

    writewarn(ctx, " ");
    writewarn(ctx, texts.warning);
    for (std::size_t i = 0; i < ids.size(); i += 8) {
        std::string line(5, ' ');
        for (std::size_t j = i; j < std::min(ids.size(), i + 8); ++j) line += fmt_i(ids[j], 9);
        writewarn(ctx, line);
    }
    if (ctx.iparam[kParamNodata] != 1) {
        ctx.io.close(ctx.units.scr1, CloseMode::Delete);
        const std::string lines[] = {" ", std::string(texts.fatal), "   To force execution, use PARAM NODATA  YES"};
        // On the screen too: a batch caller must see why the run stopped.
        stoprun(ctx, lines, StopTo::ScreenAndReport);
    }
    return static_cast<std::int64_t>(ids.size());
}

}  // namespace marvex
