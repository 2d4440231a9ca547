// Run-wide records of the run options, counts, parameters and file names: what the
// run-control, PARAM and output cards of the deck set and every phase reads.
// Defaults are written by setdefaults (deck/setdefaults.hpp).
#pragma once

#include <string>

#include "common/codes.hpp"
#include "records/casekinds.hpp"
#include "records/datakind.hpp"
#include "records/loscomp.hpp"
#include "records/rec_cases.hpp"
#include "records/rec_table.hpp"
#include "records/symmetry.hpp"

namespace marvex {

// The radial-correction levels of SOL field 4 (`runcontrol.radcor`), in order: no
// correction, the linear one, and the nonlinear ones (NL, then NLTP and NLTG, which take
// the total deformed positions). The routines compare the level against these.
inline constexpr int kRadcorNone = -1, kRadcorLin = 0, kRadcorNl = 1, kRadcorNltp = 2, kRadcorNltg = 3;

// NL, NLTP and NLTG: the nonlinear corrections.
constexpr bool nonlinearradcor(int radcor) { return radcor >= kRadcorNl && radcor <= kRadcorNltg; }

// NLTP and NLTG: the nonlinear corrections that take the total deformed positions.
constexpr bool totalposradcor(int radcor) { return radcor == kRadcorNltp || radcor == kRadcorNltg; }

// `runcontrol.nasflavour` (FEAPROG field 1): the NASTRAN of the FE results, none named
// (another FE program, or plain NASTRAN) or the one of MSCNAST, NXNAST, TMGNAST, COSNAST
// or NEINAST.
enum class NasFlavour : int { None = 0, Msc = 1, Nx = 2, Tmg = 3, Cos = 4, Nei = 5 };

constexpr int codeof(NasFlavour f) { return static_cast<int>(f); }

// Run options (SOL, FEAPROG, OPTPROG, SYMM).
struct RunControl {
    SolType soltype = SolType::Fit;
    DispComp dispcomp = DispComp::Sag;
    int radcor = kRadcorLin;  // kRadcorNone .. kRadcorNltg (above)
    int opdsol = 0;      // 1 once a SOL card gave an optical-path solution type (5-9)
    FeaProg feaprog = FeaProg::None;
    NasFlavour nasflavour = NasFlavour::None;
    LenUnit lenunit = LenUnit::In;  // FE length unit
    FeaPost feapost = FeaPost::None;
    TempUnit tempunit = TempUnit::Cel;
    ForceUnit forceunit = ForceUnit::Lbf;
    OptProg optprog = OptProg::None;
    LenUnit optunit = LenUnit::In;  // optics length unit (MM once the defaults are set)
    SymmType symmtype = SymmType::SS;
    int nseg = 0;        // number of symmetric sections
    int axisym = 0;
    int ncordsurf = 0;   // coordinate systems created for surfaces
    int ncordseg = 0;    // and for segments
};

// The optics files take the fitted surface data as sags: with SAG displacements, and with
// the nonlinear radial corrections (NL, NLTP, NLTG) whatever the displacement form.
constexpr bool sagdata(const RunControl& rc)
{
    return rc.dispcomp == DispComp::Sag || nonlinearradcor(rc.radcor);
}

struct SolReals {
    double wavelength = 0.0;     // analysis wavelength, FE length units
    double wavelength_um = 0.0;  // derived by checkoptions
    double wavelength_nm = 0.0;
};

struct Titles {
    int count = 0;
    TextTab<kMaxTitles, kTitleLen> line;
};

// File names of the file-name cards (492 characters each) and derived flags.
struct FileNames {
    std::string modfile, optfile, facfile, dmpfile, vecfile, oldfile, tabfile, mfmfile;
    int modgfm = 0;  // 1 when the model file is a COSMOS geometry file (checkoptions)
};

// The print levels of DIAGPRT (`outopts.diagprt`, also PARAM ACTDIAG), in order: the
// routines compare the level against these.
inline constexpr int kDiagNone = 0, kDiagStd = 1, kDiagMed = 2, kDiagHigh = 3, kDiagDebug = 4;

// PARAM OUTNAS: NASTRAN copies of the model and the cases as read (YES), and with them
// the records of the listing readers echoed as read (DEBUG).
enum class Outnas : int {
    No = 0,
    Yes = 2,
    Debug = 3,
};

constexpr int codeof(Outnas o) { return static_cast<int>(o); }

// `OutOpts::rackout1`, `rackout2`: the tables a RACK run writes beside its report, the
// segment motions (`<job>_rack_seg.csv`) and the nodal motions (`<job>_rack_nod.csv`).
enum class RackOut : int { None = 0, Segments = 1, Nodes = 2 };

constexpr int codeof(RackOut r) { return static_cast<int>(r); }

// OUTDYN field 4: the form of the transfer functions written, magnitude (MAG, also blank)
// or real and imaginary parts (IMAG). None: no OUTDYN card.
enum class DynForm : int {
    None = 0,
    Mag = 1,
    Imag = 2,
};

constexpr int codeof(DynForm f) { return static_cast<int>(f); }

// The OUTDYN selections (`OutOpts::dynmaxtf`, `outdyn`, `dyntf`, `dynnsig`): the
// files asked for of none, of the surfaces, of the system, or of both.
enum class DynSel : int { None = 0, Surf = 1, Sys = 2, All = 3 };

constexpr int codeof(DynSel s) { return static_cast<int>(s); }
constexpr bool dynselsurf(DynSel s) { return s == DynSel::Surf || s == DynSel::All; }
constexpr bool dynselsys(DynSel s) { return s == DynSel::Sys || s == DynSel::All; }

// The OUTLOSR selection (`OutOpts::losr`): the modal contributions, the surface
// contributions, or both; the card sets the flags `losrmode` and `losrsurf` from it.
enum class LosrSel : int { None = 0, Mode = 1, Surf = 2, All = 3 };

constexpr int codeof(LosrSel s) { return static_cast<int>(s); }

// Output switches and the print level.
struct OutOpts {
    int diagprt = kDiagNone;
    int nod = 0, nodx = 0, opt = 0, dis = 0, rsd = 0, spcd = 0, cord = 0;
    int cof1 = 0, cof2 = 0, cof3 = 0, cof4 = 0, cof5 = 0;
    int sum1 = 0, sum2 = 0, cor1 = 0, cor2 = 0;
    int sub = 0, sys = 0, geom = 0, jones = 0, sens = 0;
    int act = 0, actcols = 0;
    int rviz = 0, rvizgrid = 0;
    DynSel dynmaxtf = DynSel::None, outdyn = DynSel::None, dyntf = DynSel::None;
    DynForm dynform = DynForm::None;
    DynSel dynnsig = DynSel::None;
    int los = 0;
    LossComp loscomp = LossComp::None;
    int losc = 0;
    LosrSel losr = LosrSel::None;
    int losrmode = 0, losrsurf = 0;
    LosComp losrcomp = LosComp::None;
    int datasel = 0, csvcols = 0, vecsel1 = 0, vecsel2 = 0;  // datasel, vecsel*: datakind::k* (datakind.hpp)
    int seg = 0, nplot = 0;
    Outnas outnas = Outnas::No;      // copy of PARAM OUTNAS
    int outans = 0, outcgns = 0;     // copies of PARAM OUTANS, OUTCGNS
    RackOut rackout1 = RackOut::None, rackout2 = RackOut::None;  // set by checkoptions for RACK runs
    // Flags derived by checkoptions.
    int fitany = 0, gratfitany = 0, hitdiffany = 0, hitselany = 0, subtany = 0;
    int nodxcols = 25;  // columns of the extra nodal files, raised to one more than the highest fitted term
};

// The number of entries of every card list, the slot counts, the file-given flags and
// the input-error flag.
struct CardCounts {
    // slots (counting pass)
    int nsurf = 0, nseg = 0, nslot = 0, datum = 0, ndatums = 0;
    int fitslots = 0;     // slots plus grating fit slots (checkoptions)
    int lines = 0;        // lines handed to the dispatch
    int inputerror = 0;
    // file-given flags
    int modfile = 0, optfile = 0, facfile = 0, dmpfile = 0, vecfile = 0, oldfile = 0, tabfile = 0;
    // surfaces
    int surdef = 0, surdef1 = 0, surrb = 0, surrb1 = 0, surpoly = 0, sphapol = 0, grating = 0;
    int naper = 0, nobst = 0, datsur = 0, nofit = 0, cord = 0, cordn = 0, hitout = 0;
    // lenses and materials
    int lens = 0, lendef = 0, lendef1 = 0, lenxo = 0, nmat = 0, nmatmed = 0;
    int sellm = 0, sellmn = 0, ndsp = 0, dndtdsp = 0, evlwvl = 0;
    // cases
    int dfcase = 0, dfcase1 = 0, dfrange = 0, dvcase = 0;
    int dpinp = 0, apinp = 0, dprb = 0, aprb = 0, dhinp = 0, ahinp = 0, dzinp = 0, azinp = 0;
    int hitfiles = 0;
    int dlcomb = 0, alcomb = 0, arbaug = 0, afcase = 0, avcase = 0;
    int aceqn = 0, acegen1 = 0;
    // dynamics, vectors, tables
    int harmtyp = 0, trantyp = 0, freq = 0, tstep = 0;
    int vector = 0, table = 0, tabled4 = 0, cosine = 0;
    // Monte Carlo and layout search
    int mcvar = 0, mccon = 0;
    int genfix = 0, gengroups = 0, gengrp = 0, gensets = 0, genset = 0, genast = 0;
    int genseeds = 0, gensed = 0;
    // equations
    int eqnext = 0, eqnterm = 0;
    // heat-load maps
    int qmap2d = 0, qmap3d = 0, qmap3m = 0, qmap3dh = 0, qmap3dhfile = 0, vox3d = 0;
};

// PARAM OMACWRT: what the optics program files hold, everything (ALL), only the
// subtracted motion, without the polynomials (SUBONLY), or no subtracted motion (NOSUB).
enum class Omacwrt : int {
    All = 0,
    SubOnly = 1,
    NoSub = 2,
};

constexpr int codeof(Omacwrt o) { return static_cast<int>(o); }

// PARAM EQNCORR: the form of the generated equations, one of the forms with the rigid-body
// correction (CORR, CORR1, CORR2) or the form without it (NOCORR).
enum class EqnCorr : int {
    NoCorr = -1,
    Corr = 0,
    Corr1 = 1,
    Corr2 = 2,
};

constexpr int codeof(EqnCorr c) { return static_cast<int>(c); }

// Working copies of PARAM values made by checkoptions.
struct ParamCopy {
    int nclos3d = 0, noroc = 0;
    Omacwrt omacwrt = Omacwrt::All;
    int wfebias = 0, wfetilt = 0;
    EqnCorr eqncorr = EqnCorr::Corr;
    IVec<3> eqnblk{};
    int dr3test = 0, omitpth = 0, keepamvx = 0, xhitout = 0, check = 0;
    double dfreq = 0.0, pretol = 0.0;
    int syswfe = 0;
};

struct RunCopy {
    int diagprt = 0;
    int nslot = 0;
};

struct CellGrid {
    int nx = 0, ny = 0, nz = 0;
};

// Case counts kept by the case readers.
struct CaseCnt {
    int ndt = 0, nat = 0;
    int dfea = 0, dvec = 0, dpol = 0, dhit = 0, dzint = 0;  // disturbance cases per source
    int afea = 0, avec = 0, apol = 0, ahit = 0, azint = 0;  // actuator cases per source
    int nactrun = 0;   // running actuator count
    CaseKind casekind = CaseKind::None;  // kind of the latest case header read
    PchKind pchkind = PchKind::None;     // kind of punch result
    IVec<3> work{};    // working integers of the case readers and fitters (3, 13, 25)
};

}  // namespace marvex
