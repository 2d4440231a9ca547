// Found flags of the case readers and the missing-node rule.
#include "casedata/casefound.hpp"

#include <algorithm>
#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/warnings.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {
constexpr int kParamMaxdis = 9, kParamNodata = 6;
}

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

std::int64_t missingnodes(RunContext& ctx, const CaseFound& f, const GridArrays& g, int ndt,
                          const std::function<bool(std::int32_t slot)>& serves, const MissingTexts& texts)
{
    std::vector<std::int32_t> ids;
    for (std::int64_t k = 1; k <= g.ngt; ++k) {
        const auto& row = g.gridtab[static_cast<std::size_t>(k - 1)];
        if (!serves(row[0])) continue;
        for (int lc = 1; lc <= ndt; ++lc) {
            if (!f.test(k, lc)) {
                ids.push_back(row[1]);
                break;
            }
        }
    }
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
        if (ctx.outopts.diagprt > 0) printwarn(ctx, ctx.units.warn, ctx.units.report);
        const std::string lines[] = {" ", std::string(texts.fatal), "   To force execution, use PARAM NODATA  YES"};
        // On the screen too: a batch caller must see why the run stopped.
        stoprun(ctx, lines, StopTo::ScreenAndReport);
    }
    return static_cast<std::int64_t>(ids.size());
}

}  // namespace marvex
