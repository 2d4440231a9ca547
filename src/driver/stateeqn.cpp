// The modal response of a dynamics run (see stateeqn.hpp).
#include "driver/stateeqn.hpp"

#include <array>
#include <string>
#include <vector>

#include "driver/casephase.hpp"
#include "driver/driverstate.hpp"
#include "dynamics/dynsetup.hpp"
#include "dynamics/freqresp.hpp"
#include "dynamics/readfacfile.hpp"
#include "dynamics/tranresp.hpp"
#include "modal/dyninput.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Sets up the modal factors of a dynamics run and then starts the response that the solution type
// asks for. The factors come from a factor file or from dyninput, and either way the step count is
// kept in ds.dynsteps. STATE ends there, TRAN goes on to tranresp, and HARM and RAND go on to
// freqresp. Their shared input is gathered from the mode, grid, curvature and rigid-body tables,
// stored slot by slot with the modes of one slot together.
void stateeqn_resetscratch(RunContext& ctx, int unit)
{
    ctx.io.close(unit, CloseMode::Delete);
    ctx.io.open(unit, "", FileStatus::Scratch);
}

}  // namespace

void stateeqn(RunContext& ctx, DriverState& ds)
{
    const SolType sol = ctx.runcontrol.soltype;
    const ResultsArray& ra = ds.cases.results;
    const int nslot = ctx.cardcounts.nslot;
    const int ndt = static_cast<int>(ra.ndt);

    dynannounce(ctx);
    opendynfiles(ctx);
    stateeqn_resetscratch(ctx, ctx.units.scr1);
    stateeqn_resetscratch(ctx, ctx.units.scr3);
    const std::vector<std::array<double, 6>> modalrb = buildmodalrb(ctx, ds.rbres.dist, nslot, ndt);

    // The modes as the modal set-up knows them: subcase and mode number, natural frequency.
    std::vector<std::array<int, 2>> casemode(static_cast<std::size_t>(ndt));
    std::vector<int> modeno(static_cast<std::size_t>(ndt));
    std::vector<double> modefreq(static_cast<std::size_t>(ndt));
    // Modes without a row in the case table keep zeros in all three arrays, which stay ndt long.
    for (int m = 0; m < ndt && m < static_cast<int>(ds.cases.tab.dist.size()); ++m) {
        const CaseRow& row = ds.cases.tab.dist[static_cast<std::size_t>(m)];
        casemode[static_cast<std::size_t>(m)] = {row.subcase, row.step};
        modeno[static_cast<std::size_t>(m)] = row.step;
        modefreq[static_cast<std::size_t>(m)] = row.stepval;
    }

    int nstep = 0;
    if (ctx.dyninp.modfac == ModFac::Read) {
        openfacfile(ctx);
        nstep = readfacfile(ctx, casemode, modefreq);
    } else {
        nstep = dyninput(ctx, casemode, modefreq);
    }
    ds.dynsteps = nstep;
    // STATE needs no response input, so it leaves once the step count is stored.
    if (sol == SolType::State) return;

    if (sol != SolType::Harm && sol != SolType::Rand && sol != SolType::Tran) return;

    FreqRespIn in;
    in.results = &ra;
    std::vector<std::int32_t> slotofgrid(static_cast<std::size_t>(ra.ngt));
    std::vector<double> areawt(static_cast<std::size_t>(ra.ngt));
    // Column 0 of a grid row is its slot. Grids past ds.grids.ngrid keep slot 0 and weight 0.
    for (std::int64_t g = 0; g < ra.ngt && g < ds.grids.ngrid; ++g) {
        slotofgrid[static_cast<std::size_t>(g)] = ds.grids.gridtab[static_cast<std::size_t>(g)][0];
        areawt[static_cast<std::size_t>(g)] = ds.grids.gridwt[static_cast<std::size_t>(g)][0];
    }
    in.slotofgrid = slotofgrid;
    in.areawt = areawt;
    in.nslot = nslot;
    in.ndt = ndt;
    in.nstep = nstep;
    in.modalrb = modalrb;
    std::vector<std::array<double, 2>> curv(modalrb.size());
    // Slots and modes count from 1 and the table from 0: with ndt = 10, slot 2 and mode 3 land at
    // (2 - 1) * 10 + (3 - 1) = 12. The array takes its length from modalrb, which must therefore
    // hold nslot * ndt rows.
    for (int s = 1; s <= nslot && s <= ds.curv.nslot; ++s)
        for (int m = 1; m <= ndt && m <= ds.curv.ncase; ++m) {
            const std::array<double, 4>& k = ds.curv.roc3dres(s, m);
            // Only the first two of the four curvature results go into the response.
            curv[static_cast<std::size_t>((s - 1) * ndt + (m - 1))] = {k[0], k[1]};
        }
    in.curv = curv;
    in.modeno = modeno;
    in.modefreq = modefreq;
    // The line of sight takes the slots' motion in their vertex frames.
    std::vector<std::array<double, 6>> losrb(modalrb.size());
    for (int s = 1; s <= nslot && s <= ds.rbres.dist.nslot; ++s)
        for (int m = 1; m <= ndt && m <= ds.rbres.dist.ncase; ++m)
            losrb[static_cast<std::size_t>((s - 1) * ndt + (m - 1))] = ds.rbres.dist.at(s, m);
    in.lostab = &ds.lostab;
    in.rbres = losrb;
    in.stamp = {ds.banner.maker, ds.banner.product, ds.banner.version, ds.banner.date, ds.banner.time};
    if (sol == SolType::Tran) {
        tranresp(ctx, traninput(in, ds.rbres.dist, ds.lostab));
        return;
    }
    freqresp(ctx, in);
}

}  // namespace marvex
