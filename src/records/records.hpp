// Run-wide configuration records filled by the defaults and the deck reader, and completed
// by the option checks. DeckRecords is a base of RunContext (run/runcontext.hpp), so every
// routine reaches them as ctx.surftab, ctx.iparam, ... The record types live here in
// records/, in the rec_*.hpp headers, one per group of cards; records/ stands on common/
// alone, and the deck reader (deck/) that fills them stands above run/:
//   rec_run.hpp       runcontrol, solreals, titles, filenames, outopts, cardcounts,
//                     paramcopy, runcopy, cellgrid, casecnt
//   rec_surface.hpp   surftab, segtab, surfrange, surfcomp, surfrb, surfrbcomp, surfpoly,
//                     phasepoly, apertab, obsttab, datumlist, nofit, fitopts
//   rec_assy.hpp      asmnames
//   rec_cord.hpp      cordcards, cordnames
//   rec_optics.hpp    matprop, lenstab, lensrange, lenscomp, opdopt, sellmtab, dndtdsp,
//                     sellmn, ndsp, evlwvl
//   rec_cases.hpp     distsel, dfcase, dfcase1, dfrange, dfstep, dffile, dvcase, distinp,
//                     actinp, dlcomb, alcomb, arbaug, actctl, afcase, avcase, affile,
//                     sensortab, aceopt, optprm
//   rec_dynamics.hpp  dyninp, vectab, tabdata, tabled4, cosfun, ssopts, mcprm, mcvar,
//                     genprm, gentab
//   rec_output.hpp    plotreq, hitreq, arrplace, grdfile, eqnopt, eqnext, eqnterm, dr3layout,
//                     sysopt, wfefile, qmap2d, qmap3d, qmap3m, qmap3dh, vox3d
//   rec_table.hpp     the 1-based tables FixedTab and TextTab and the capacities
// The channel numbers (`unittable`) are RunContext::units (common/unittable.hpp).
// Tables are 1-based (element 0 unused); fixed-length texts are blank-padded to their
// declared length once setdefaults has run.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "records/rec_assy.hpp"
#include "records/rec_cases.hpp"
#include "records/rec_cord.hpp"
#include "records/rec_dynamics.hpp"
#include "records/rec_optics.hpp"
#include "records/rec_output.hpp"
#include "records/rec_run.hpp"
#include "records/rec_surface.hpp"
#include "records/rec_table.hpp"

namespace marvex {

struct DeckRecords {
    // run options, names, counts
    RunControl runcontrol;
    SolReals solreals;
    Titles titles;
    std::string jobname;     // 492 characters
    std::string reportfile;  // 492 characters
    FileNames filenames;
    OutOpts outopts;
    CardCounts cardcounts;
    CaseCnt casecnt;
    double dbreal = 0.0;     // kept for the run database only

    // PARAM values
    FixedTab<int, kMaxIparam> iparam;
    FixedTab<double, kMaxRparam> rparam;
    TextTab<4, 8> verlabel;  // ABQVER, SWSIMVER, ZOSVER, COVVER
    IVec<3> losconv{};                  // PARAM CONVLOS, elements 1 and 2
    int pretolsw = 0;                   // -1 after PARAM PRETOL with a blank value
    CellGrid cellgrid;
    ParamCopy paramcopy;
    RunCopy runcopy;

    // units derived by checkoptions. The two lists of texts here (unit labels, plot labels)
    // are vectors of fixed size, not std::array: GCC 12 fails on the aggregate reflection
    // the tests walk these records with when a field is an array of strings.
    std::vector<std::string> unitnames = std::vector<std::string>(2);  // FE and optics length unit labels
    double optunitfactor = 0.0;
    int optunitcode = 0;

    // surfaces
    SurfTab surftab;
    SegTab segtab;
    int maxsurfid = 0;
    RangeList surfrange;
    CompList surfcomp;
    RangeList surfrb;
    CompList surfrbcomp;
    PolyList<kMaxSurfPoly> surfpoly;
    PolyList<kMaxBigList> phasepoly;
    SlotTab<int> gratlist;
    ShapeTab apertab;
    ShapeTab obsttab;
    double aperscale = 0.0;
    int datumbase = 0;
    int datumslot = 0;
    int datummode = 0;
    DatumList datumlist;
    FitOpts fitopts;
    NoFit nofit;

    // assembly names and selection sets
    AsmNames asmnames;

    // coordinate systems of the deck
    CordCards cordcards;
    CordNames cordnames;

    // materials, lenses, optical path
    MatProp matprop;
    LensTable lenstab;
    LensRange lensrange;
    LensComp lenscomp;
    OpdOpt opdopt;
    CoefList<6> sellmtab;
    CoefList<4> dndtdsp;
    CoefList<6> sellmn;
    NdspList ndsp;
    EvlWvl evlwvl;

    // cases
    DistSel distsel;
    DfCase dfcase;
    DfCase1 dfcase1;
    DfRange dfrange;
    DfStep dfstep;
    DfFile dffile;
    DvCase dvcase;
    PolyCaseInput distinp;  // disturbance polynomial, hit-map and Zernike-file inputs
    PolyCaseInput actinp;   // the same for the actuators
    DlComb dlcomb;
    AlComb alcomb;
    ArbAug arbaug;
    ActCtl actctl;
    AfCase afcase;
    AvCase avcase;
    AfFile affile;
    SensorTab sensortab;
    AceOpt aceopt;
    OptPrm optprm;

    // dynamics, vectors, tables, state space, Monte Carlo, layout search
    DynInp dyninp;
    VecTab vectab;
    TabData tabdata;
    TableD4 tabled4;
    CosFun cosfun;
    SsOpts ssopts;
    McPrm mcprm;
    McVar mcvar;
    GenPrm genprm;
    GenTab gentab;

    // output requests, arrays, equations, line of sight, system WFE
    PlotReq plotreq;
    std::vector<std::string> apltdof = std::vector<std::string>(26);  // labels 1..25, 9-character slots
    HitReq hitreq;
    ArrPlace arrplace;  // written by the array runs
    GivenFile grdfile;
    EqnOpt eqnopt;
    EqnExt eqnext;
    EqnTerm eqnterm;
    Dr3Layout dr3layout;
    SysOpt sysopt;
    GivenFile wfefile;
    std::vector<IVec<2>> syspairs;  // (field, wavelength) pairs of the system WFE analysis

    // heat-load maps and component data
    Qmap2d qmap2d;
    Qmap3d qmap3d;
    Qmap3m qmap3m;
    Qmap3dh qmap3dh;
    Vox3d vox3d;
    Vec<6> compdat{};

    // The deck's lines as read by the main pass (without line ends, at most 500
    // characters each); phases that act on cards the reader only counts (MCCON, LOSCOF,
    // LOSREAD, ACEGEN1, ACEQN) read them here or rewind the deck channel.
    std::vector<std::string> decklines;
};

}  // namespace marvex
