// The path-integration branch. The integrators store the path difference of every
// entrance node and case as value 9 of its record, where the fit and the array outputs of
// the fitting paths read the projected displacement; so the fit here is the linear path's
// fit run on those values. Outputs whose writers this build does not have stop the run
// where they are reached, so a run never ends as a success without an output it asked for.
#include "driver/pathphase.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "arrays/arrkind.hpp"
#include "arrays/arrtables.hpp"
#include "arrays/gridinterp.hpp"
#include "common/fortran_format.hpp"
#include "driver/banner.hpp"
#include "driver/casephase.hpp"
#include "driver/commonoutput.hpp"
#include "driver/driverstate.hpp"
#include "driver/hitmapsteps.hpp"
#include "driver/linearfit.hpp"
#include "driver/nodaloutput.hpp"
#include "fitviews/fittypes.hpp"
#include "report/colstats.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "solids/calcaero.hpp"
#include "solids/calcdnde.hpp"
#include "solids/calcdndt1.hpp"
#include "solids/calcdndt2.hpp"
#include "solids/calcdnds.hpp"
#include "solids/dndtdatabase.hpp"
#include "solids/pathframe.hpp"

namespace marvex {

namespace {

void pathphase_timeline(RunContext& ctx, const char* text)
{
    std::string date, time;
    clocknow(date, time);
    reportlines(ctx, {std::string(text) + " " + time});
}

// The frame's inputs of the path integrators.
PathFrameData pathphase_framedata(DriverState& ds)
{
    PathFrameData data;
    data.grids = &ds.grids;
    data.elems = &ds.model.elemtab;
    data.use = std::span<const std::int32_t>(ds.grids.elemact.data(), ds.grids.elemact.size());
    data.results = &ds.cases.results;
    data.weights = &ds.grids;
    return data;
}

// Steps 5 and 6 of the thermo-optic solution: the options block, then the integration
// into the per-wavelength table. True when the table was filled.
bool pathphase_dndt(RunContext& ctx, DriverState& ds, bool results, std::vector<double>& opdwvl)
{
    const OpdOpt& o = ctx.opdopt;
    if (ctx.outopts.diagprt > kDiagNone) {
        std::vector<std::string> l{"", "  " + std::string(78, '-'), "  DNDT Analysis options", ""};
        if (o.mode != OpdMode::Dlldb) {
            l.emplace_back("    Write OPD files");
            l.emplace_back(o.tempfit == TempSource::Poly3d ? "    Use 3D Poly interpolation" : "    Use Element interpolation");
            l.emplace_back(o.dndtmeth == DndtMethod::Surf2 ? "    Use 2 Surface OPD" : "    Use 1 Surface OPD");
        }
        l.emplace_back("");
        if (o.mode == OpdMode::Dlldb || o.mode == OpdMode::Both) {
            l.emplace_back("    Write USRGRN database");
            l.emplace_back(o.dbtype == TempSource::Poly3d ? "    Use 3D Poly interpolation" : "    Use Element interpolation");
        }
        for (const std::string& s : l) reportlines(ctx, {s});
    }
    const DndtRunData dd{&ds.grids, &ds.model.elemtab, &ds.cases.results, &ds.termtab, &ds.banner, ds.sizes.mxz};
    const bool fitted = (o.mode == OpdMode::Dlldb || o.mode == OpdMode::Both) && dndtdatabase(ctx, dd);
    if (o.mode == OpdMode::Dlldb) return false;
    if (o.tempfit == TempSource::Poly3d && !fitted) dndtfit3d(ctx, dd);
    if (o.dndtmeth == DndtMethod::Surf2) {
        if (!results) return false;
        calcdndt2(ctx, pathphase_framedata(ds), opdwvl);
        return true;
    }
    if (!results) return false;
    calcdndt1(ctx, pathphase_framedata(ds), opdwvl);
    return true;
}

// Step 8.2: the run wavelength of pass iwave in FE length units, and the pass's path
// differences in value 9 of every node record.
void pathphase_wavelength(RunContext& ctx, DriverState& ds, int iwave, const std::vector<double>* opdwvl)
{
    const double nm = ctx.evlwvl.wl[static_cast<std::size_t>(iwave)];
    // Units per metre, with 39.37 inches to the metre as the passes have always taken it.
    const LenUnit u = ctx.runcontrol.lenunit;
    const double perm = u == LenUnit::In ? 39.37 : 1.0 / lenunitsize(u).metres;
    ctx.solreals.wavelength = nm / 1e9 * perm;
    ctx.solreals.wavelength_nm = nm;
    ctx.solreals.wavelength_um = nm / 1000.0;
    if (!opdwvl) return;
    ResultsArray& ra = ds.cases.results;
    for (std::int64_t c = 1; c <= ra.ndt; ++c)
        for (std::int64_t e = 1; e <= ra.ngt; ++e)
            ra.at(ra.row(ctx, RowGroup::DistSecond, c, e, 0) + 3) = (*opdwvl)[opdwvlindex(ra.ngt, ra.ndt, e, c, iwave)];
}

// Step 8.5, after the hit maps: the grid-file interpolation of the path difference, for
// the HITOUT requests of format FEM (the lens surfaces and their extra-output layers).
void pathphase_gridfile(RunContext& ctx, DriverState& ds, int iwave)
{
    if (ctx.cardcounts.hitout <= 0 || ctx.paramcopy.xhitout != 0 || !gridwanted(ctx, datakind::kOpd)) return;
    ArrTables t;
    t.grids = &ds.grids;
    t.elems = &ds.model.elemtab;
    t.results = &ds.cases.results;
    t.cases = &ds.cases.tab;
    t.banner = {ds.banner.maker, ds.banner.product, ds.banner.version, ds.banner.date, ds.banner.time};
    const int wave = ctx.runcontrol.soltype == SolType::Dndt && ctx.cardcounts.evlwvl > 1 ? iwave : 0;
    gridinterp(ctx, datakind::kOpd, t, wave);
}

}  // namespace

void pathphase(RunContext& ctx, DriverState& ds)
{
    const SolType sol = ctx.runcontrol.soltype;
    const int diag = ctx.outopts.diagprt;
    const CardCounts& cc = ctx.cardcounts;
    const bool results = ds.cases.results.ndt > 0 && ds.cases.results.ngt > 0;

    // Step 1: the extra-output layers of the lenses go to two scratch channels.
    if (cc.lenxo > 0) {
        ctx.io.open(ctx.units.xo1, "", FileStatus::Scratch);
        ctx.io.open(ctx.units.xo2, "", FileStatus::Scratch);
    }

    // Step 3: birefringence, one pass with wavelength index 0 that enters the common output
    // stage after its own optics files.
    if (sol == SolType::Bire) {
        const bool codev = ctx.runcontrol.optprog == OptProg::Codev;
        if (results) calcdnds(ctx, pathphase_framedata(ds));
        pathsummarystep(ctx, ds, PathSum::Bire);
        // The path-difference table of OUTDATA OPD belongs to the path-difference runs; the
        // birefringence run has its own summary table only.
        if (ctx.outopts.datasel == datakind::kOpd)
            writewarn(ctx, {" ", " **Warning: OUTDATA OPD gives no table in a BIRE run",
                            "   no path-difference table is written"});
        if (codev) hitmapstep(ctx, ds, datakind::kBire, 0);
        if (ctx.fitopts.nonefitted == 0 && results) {
            ds.fits = linearfit(ctx, ds, kFitStageInput, 0);
            extranodaloutput(ctx, ds);
        }
        if (codev) hitmapstep(ctx, ds, datakind::kCao, 0);
        if (ctx.runcontrol.optprog == OptProg::Zemax)
            writewarn(ctx, {" ", " **Warning: Zemax can not take birefringence", "   HitMaps and Polynomials NOT written for Zemax"});
        if (ctx.runcontrol.optprog == OptProg::Oslo)
            writewarn(ctx, {" ", " **Warning: Oslo can not take birefringence", "   HitMaps and Polynomials NOT written for Oslo"});
        // Only CODE V takes the birefringence files.
        commonoutputfiles(ctx, ds, codev, 0);
        commonoutputresults(ctx, ds);
        return;
    }

    // Step 4: what Zemax takes of phase data.
    if (ctx.runcontrol.optprog == OptProg::Zemax)
        writewarn(ctx, {" ", " **Warning: Zemax requires phase data be applied", "   to limited surface geometries",
                        "   Zernike Phase only to Flat or Conic", "   XY Phase only to Flat, Conic, or Even Asph",
                        "   HitMap Phase only to Flat"});

    // Steps 5 and 6: the thermo-optic solution and its per-wavelength table.
    std::vector<double> opdwvl;
    const bool opdfilled = sol == SolType::Dndt && pathphase_dndt(ctx, ds, results, opdwvl);
    if (sol == SolType::Dndt && ctx.opdopt.mode == OpdMode::Dlldb) return;  // a database run ends with its database

    // Step 7: the integrator.
    const bool timing = ctx.runcontrol.feaprog == FeaProg::Cgns && diag > kDiagStd;
    if (timing) pathphase_timeline(ctx, " before calcaero time=");
    if (sol == SolType::Dnds && results) calcdnds(ctx, pathphase_framedata(ds));
    if (sol == SolType::Dnde && results) {
        PathFrameData data;
        data.grids = &ds.grids;
        data.elems = &ds.model.elemtab;
        data.use = std::span<const std::int32_t>(ds.grids.elemact.data(), ds.grids.elemact.size());
        data.results = &ds.cases.results;
        calcdnde(ctx, data);
    }
    if (sol == SolType::Aero && results) calcaero(ctx, pathphase_framedata(ds));
    if (timing) pathphase_timeline(ctx, " after  calcaero time=");

    // Step 8: the output block, one pass per evaluation wavelength in the thermo-optic
    // solution and one pass otherwise; each pass ends with the files of the common output
    // stage, and the stage's run results follow the last pass.
    int iwave = 0;
    do {
        ++iwave;
        if (sol == SolType::Dndt) pathphase_wavelength(ctx, ds, iwave, opdfilled ? &opdwvl : nullptr);
        if (cc.evlwvl > 1) {
            const std::string rule = "  " + std::string(78, '-');
            reportlines(ctx, {"", rule,
                              fmt("(A,I2.2,A,F8.3,A)",
                                  {"**Begin LOOP =", iwave, " on WaveLength = ", ctx.evlwvl.wl[static_cast<std::size_t>(iwave)], " nm"}),
                              rule});
        }
        pathsummarystep(ctx, ds, PathSum::Opd);
        hitmapstep(ctx, ds, datakind::kOpd, iwave);
        pathphase_gridfile(ctx, ds, iwave);
        if (ctx.outopts.datasel == datakind::kOpd && results)
            colstats(ctx, 6, ds.grids, ds.cases.results, ds.banner.date, ds.banner.time, iwave);
        if (ctx.fitopts.nonefitted == 0 && results) {
            ds.fits = linearfit(ctx, ds, kFitStageInput, iwave);
            extranodaloutput(ctx, ds);
        }
        // The optics program files of the path differences, then the nodal, plot and
        // coefficient files of this wavelength.
        commonoutputfiles(ctx, ds, true, iwave);
    } while (commonoutputnextwavelength(ctx, iwave));
    commonoutputresults(ctx, ds);
}

}  // namespace marvex
