// Polynomial coefficient and residual equations of one spherical surface with the 37
// Fringe Zernike terms and EQNRES BOTH, forms CORR (with the rigid-body equations they
// refer to) and NOCORR, at 100,000 and 10,000 grids: the fitter's equation pass, the
// coefficient MPCs, dummy grids, residual MPCs and responses written to a file. Every
// step is linear in the grids: the 100,000-grid time should be about ten times the
// 10,000-grid one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "deck/setdefaults.hpp"
#include "eqngen/eqncards.hpp"
#include "eqngen/polyequations.hpp"
#include "eqngen/rbcoef.hpp"
#include "eqngen/writerbeqn.hpp"
#include "records/cordtab.hpp"
#include "records/elemtable.hpp"
#include "records/polytype.hpp"
#include "run/runbanner.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

void polyeqnbench_slot(RunContext& ctx, GridArrays& g, int grids)
{
    setdefaults(ctx);
    resetcord(ctx.cordtab);
    const double rr = 2000.0;
    const auto n = static_cast<std::size_t>(grids);
    creategridarrays(g, grids, 1);
    for (std::size_t k = 0; k < n; ++k) {
        // a golden-angle spiral over a 300 mm aperture
        const double r = 300.0 * std::sqrt((static_cast<double>(k) + 0.5) / static_cast<double>(n));
        const double t = 2.399963229728653 * static_cast<double>(k);
        const double x = r * std::cos(t), y = r * std::sin(t), z = rr - std::sqrt(rr * rr - r * r);
        const double th = std::atan2(y, x) * 57.29577951308232;
        g.gridtab[k] = {1, static_cast<int>(k + 1), 0, 0, 0};
        g.gridxyz[k] = {x, y, z, r, th, x, y, z, r, th};
        g.gridwt[k] = {1.0, 1.0, 0.0};
        g.gridnorm[k] = {-x / rr, -y / rr, (rr - z) / rr};
    }
    g.ngt = grids;
    ctx.surftab.id[1] = 1, ctx.surftab.vcid[1] = 0, ctx.surftab.fitflag[1] = 1;
    ctx.surftab.geomtype[1] = polytype::CONIC, ctx.surftab.geomprm[1][1] = rr;
    ctx.fitopts.fittype[1] = polytype::ZFR;
    ctx.fitopts.maxn[1] = 12, ctx.fitopts.maxm[1] = 5;
    ctx.fitopts.normrad[1] = 300.0;
    ctx.fitopts.rbsub[1] = 1;
    ctx.cardcounts.nslot = ctx.cardcounts.nsurf = 1;
    ctx.runcontrol.feaprog = FeaProg::Nastran;
    ctx.runcontrol.nseg = 0;
    ctx.solreals.wavelength = 6.328e-4;
    ctx.eqnopt.pol = 1, ctx.eqnopt.res = 1, ctx.eqnopt.resresp = ResResp::Both;
    ctx.eqnopt.gridinc = 1000000;
    // 100,000 grids need 1,021 peak-to-valley responses of each kind: four term digits
    ctx.eqnopt.numpdig = ctx.eqnopt.resndig = 4;
    ctx.eqnopt.polsdig = ctx.eqnopt.ressdig = 2;
    ctx.outopts.diagprt = 0;
}

void BM_PolyEquations(benchmark::State& state)
{
    const int grids = static_cast<int>(state.range(0));
    const int form = static_cast<int>(state.range(1));
    RunContext ctx;
    GridArrays g;
    polyeqnbench_slot(ctx, g, grids);
    ctx.paramcopy.eqncorr = static_cast<EqnCorr>(form);
    const std::string file = (std::filesystem::temp_directory_path() / ("marvex_polyeqn_bench_" + std::to_string(grids) + ".bdf")).string();
    RunBanner banner;
    ElemTable elems;
    const EqnNumbering num;
    for (auto _ : state) {
        ctx.io.open(ctx.units.eqnbdf, file, FileStatus::Replace);
        if (form >= 0) writerbeqn(ctx, num, g, elems, banner);
        polyequations(ctx, g, num, banner, {}, 200, 200);
        ctx.io.close(ctx.units.eqnbdf);
    }
    std::filesystem::remove(file);
}

}  // namespace

BENCHMARK(BM_PolyEquations)->Args({100000, codeof(EqnCorr::Corr)})->Args({10000, codeof(EqnCorr::Corr)})->Args({100000, codeof(EqnCorr::NoCorr)})->Args({10000, codeof(EqnCorr::NoCorr)})
    ->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace marvex
