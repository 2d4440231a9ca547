// Heat-load solutions, the equation phase and the equation stage. The equation file
// (channel 35) is opened here and stays open for the later equation writers of the run;
// `eqnbase` and `eqndigits` are kept in the driver state for them.
#include "driver/eqnphase.hpp"

#include <string>

#include "common/fortran_format.hpp"
#include "driver/casephase.hpp"
#include "driver/driverstate.hpp"
#include "driver/dr3stage.hpp"
#include "driver/losstep.hpp"
#include "driver/sysanalstep.hpp"
#include "eqngen/eqncards.hpp"
#include "eqngen/polyequations.hpp"
#include "eqngen/qmap3dload.hpp"
#include "eqngen/qvoxload.hpp"
#include "eqngen/rbcoef.hpp"
#include "eqngen/readqmap2d.hpp"
#include "eqngen/writerbe3.hpp"
#include "eqngen/writerbeqn.hpp"
#include "los/losreport.hpp"
#include "rigidbody/slotranges.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// The numbering fields of one card: set id, start id, slot digits, term digits.
struct EqnphaseFields {
    int EqnOpt::*sw;
    int EqnOpt::*f[4];
};

constexpr EqnphaseFields kEqnphaseCards[] = {
    {&EqnOpt::pol, {&EqnOpt::polmpc, &EqnOpt::polstart, &EqnOpt::polsdig, &EqnOpt::numpdig}},
    {&EqnOpt::res, {&EqnOpt::resmpc, &EqnOpt::resstart, &EqnOpt::ressdig, &EqnOpt::resndig}},
    {&EqnOpt::los, {&EqnOpt::losmpc, &EqnOpt::losstart, &EqnOpt::lossdig, &EqnOpt::losndig}},
    {&EqnOpt::wfe, {&EqnOpt::wfempc, &EqnOpt::wfestart, &EqnOpt::wfesdig, &EqnOpt::wfendig}},
};

void eqnphase_sizes(DriverState& ds, std::int64_t ndist)
{
    ds.sizes.ndist = ndist;
    ds.sizes.nact = 1;
    ds.sizes.mxx = 18 * ds.sizes.ngrid * ndist;
}

// eqnbase = start x 10^(slot digits + term digits), held at a value past every id field
// when it would not fit (the id checks then stop with their message).
EqnNumbering eqnphase_numbering(const EqnOpt& e)
{
    EqnNumbering num;
    for (const EqnphaseFields& c : kEqnphaseCards) {
        if (e.*(c.sw) <= 0) continue;
        num.on = true;
        num.setid = e.*(c.f[0]);
        const std::int64_t start = e.*(c.f[1]);
        const int sd = e.*(c.f[2]), d = e.*(c.f[3]);
        num.eqndigits = d;
        std::int64_t base = start;
        for (int i = 0; i < sd + d && base != 0; ++i) {
            if (base > 1000000000000LL || base < -1000000000000LL) {
                base = base > 0 ? 1000000000000LL : -1000000000000LL;
                break;
            }
            base *= 10;
        }
        num.eqnbase = base;
        break;
    }
    return num;
}

// The equation file: <job>_mpc.bdf for NASTRAN, <job>_mpc.inp for ANSYS. Another FE
// program gets none: a file named by the bare job name could be one of the run's inputs.
void eqnphase_openfile(RunContext& ctx)
{
    const FeaProg prog = ctx.runcontrol.feaprog;
    if (prog != FeaProg::Nastran && prog != FeaProg::Ansys) {
        writewarn(ctx, {"", "  **Warning: FE equations are written for NASTRAN and ANSYS only;",
                        "    this run writes no equation file"});
        return;
    }
    const std::string name = std::string(uptoblank(ctx.jobname)) + (prog == FeaProg::Nastran ? "_mpc.bdf" : "_mpc.inp");
    std::string why;
    if (!ctx.io.open(ctx.units.eqnbdf, name, FileStatus::Replace, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: the equation file can NOT be opened: " + name, "   " + why});
}

void eqnphase_scratch(RunContext& ctx, int unit)
{
    ctx.io.close(unit);
    std::string why;
    if (!ctx.io.open(unit, "", FileStatus::Scratch, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: a scratch file can NOT be opened", "   " + why});
    ctx.io.rewind(unit);
}

// The polynomial equations are written slot by slot by the fitter's equation pass: every
// slot with more than one grid and a fit polynomial, and with EQNRES every such slot.
void eqnphase_polyequations(RunContext& ctx, const DriverState& ds)
{
    polyequations(ctx, ds.grids, ds.eqnnum, ds.banner, ds.fitaxes, ds.sizes.mxz, ds.sizes.ndist);
}

}  // namespace

void shareeqnfields(RunContext& ctx)
{
    EqnOpt& e = ctx.eqnopt;
    for (const EqnphaseFields& from : kEqnphaseCards) {
        if (e.*(from.sw) <= 0) continue;
        for (const EqnphaseFields& to : kEqnphaseCards)
            if (&to != &from)
                for (int i = 0; i < 4; ++i) e.*(to.f[i]) = e.*(from.f[i]);
    }
}

bool eqnphase(RunContext& ctx, DriverState& ds)
{
    const SolType sol = ctx.runcontrol.soltype;
    const CardCounts& cc = ctx.cardcounts;

    // Heat loads from flux maps end the run.
    if (sol == SolType::Sload2d) {
        eqnphase_sizes(ds, 1);
        readqmap2d(ctx, ds.grids, ds.model.elemtab);
        return false;
    }
    if ((sol == SolType::Sload3d || sol == SolType::Comp3d) && cc.qmap3d + cc.qmap3dh > 0) {
        eqnphase_sizes(ds, 1);
        qmap3dload(ctx, ds.grids, ds.model.elemtab);
        return false;
    }
    if (sol == SolType::Sload3d && cc.vox3d > 0) {
        eqnphase_sizes(ds, 1);
        qvoxload(ctx, ds.grids, ds.model.elemtab);
        return false;
    }

    shareeqnfields(ctx);
    EqnOpt& e = ctx.eqnopt;
    const bool dr3test = ctx.paramcopy.dr3test > 0;
    if (!(sol == SolType::Eqngen || e.los == 1 || dr3test)) return true;

    // The wavefront equations build on the polynomial ones and take the rigid-body nodes
    // from a fresh scratch channel.
    if (e.wfe == 1) {
        if (e.pol == 0) e.pol = 1;
        eqnphase_scratch(ctx, ctx.units.scr1);
        eqnphase_scratch(ctx, ctx.units.scr6);
    }
    eqnphase_openfile(ctx);
    ds.eqnnum = eqnphase_numbering(e);
    if (ds.eqnnum.on) {
        if (ctx.paramcopy.eqncorr != EqnCorr::NoCorr) {
            writerbeqn(ctx, ds.eqnnum, ds.grids, ds.model.elemtab, ds.banner);
        } else if (ctx.runcontrol.feaprog == FeaProg::Nastran) {
            writerbe3(ctx, ds.eqnnum, ds.grids, ds.model.elemtab, ds.banner);
        } else if (ctx.runcontrol.feaprog == FeaProg::Ansys) {
            writerbe3ans(ctx, ds.eqnnum, ds.grids, ds.model.elemtab, ds.banner);
        }
    }
    if (!(sol == SolType::Eqngen || dr3test)) return true;

    // The equation stage: one "case" per row of the term table and one actuator case. The
    // polynomial writers take the fitter's maps directly, so no results array is made.
    eqnphase_sizes(ds, ds.sizes.mxz);
    if (e.pol == 1 || e.res == 1) eqnphase_polyequations(ctx, ds);
    if (e.wfe == 1) sysanaleqnstep(ctx, ds);
    if (e.los == 1) losstep(ctx, ds, sol == SolType::Eqngen ? LosMode::NoReport : LosMode::Modes);
    if (dr3stage(ctx, ds)) return true;
    ctx.io.close(ctx.units.eqnbdf);
    ctx.io.close(ctx.units.subseq);
    return false;
}

}  // namespace marvex
