// Run-wide records of the dynamics, force-vector, load-table, state-space, Monte Carlo
// and actuator-layout-search cards.
#pragma once

#include <cstdint>
#include <string>

#include "records/casesource.hpp"
#include "records/rec_optics.hpp"
#include "records/rec_table.hpp"

namespace marvex {

// The most frequency or time steps a dynamics run takes: a card that asks for more is a
// typing error, refused at the deck (the step lists are sized from the cards below it).
inline constexpr std::int64_t kMaxDynSteps = 20000000;

// Frequencies of the list closer than this (Hz) count as one, unless PARAM DFREQ sets the
// tolerance as a fraction of the list's span: the single-precision 0.001.
inline constexpr double kFreqListTolerance = static_cast<double>(0.001f);

// `ExcTab::vecsrc` (HARMTYP and TRANTYP field 2): where an excitation's force vector comes from.
enum class VecSource : int {
    Data = 0,     // VECTOR cards (also a blank field)
    Vecfile = 1,  // the vector file of VECFILE%
    Oldfile = 2,  // $OLOAD blocks of the punch file of OLDFILE%
};

constexpr int codeof(VecSource s) { return static_cast<int>(s); }

// Where the points of a table come from (`exc.tabsrc`, HARMTYP and TRANTYP field 4;
// `dyninp.psdsrc`, PSDTYP field 1): the deck's TABLE cards (DATA, also blank) or the table
// file of TABFILE%.
enum class TableSource : int { Data = 0, Tabfile = 1 };

// `exc.form` (HARMTYP and TRANTYP field 5): the multiplier of an excitation, a constant, a
// LINLIN or LOGLOG table, the square of the circular frequency (2PIFSQ), a TABLED4
// polynomial or a COSINE function. HARMTYP takes the first five, TRANTYP CONST, LINLIN, COS.
enum class ExcForm : int { Const = 0, Linlin = 1, Loglog = 2, Twopifsq = 3, Tabled4 = 4, Cos = 5 };

constexpr int codeof(TableSource s) { return static_cast<int>(s); }
constexpr int codeof(ExcForm f) { return static_cast<int>(f); }

// Excitation rows of HARMTYP and TRANTYP.
struct ExcTab {
    ListTab<VecSource> vecsrc;
    ListTab<int> vecid;
    ListTab<TableSource> tabsrc;
    ListTab<ExcForm> form;
    ListTab<int> tabid;
    ListTab<double> scale, phase;
};

struct FreqSeg {
    BigTab<double> fstart, fend, fstep;
};

struct TstepSeg {
    BigTab<int> nsteps;
    BigTab<double> dt;
    BigTab<int> outskip;
};

// MODFAC field 1: whether the modal factors are computed or read from the FACFILE% file.
enum class ModFac : int {
    Calc = 0,  // also a blank field and no MODFAC card
    Read = 1,
};

constexpr int codeof(ModFac m) { return static_cast<int>(m); }

// DMPTYP field 1 (`dyninp.dmpsrc`): where the viscous damping of the modes comes from, a
// table of the deck (DATA, also blank) or of the table file (TABFILE), or the DMPFILE%
// file (DMPFILE).
enum class DampSource : int { Data = 0, Tabfile = 1, Dmpfile = 2 };

constexpr int codeof(DampSource s) { return static_cast<int>(s); }

// DATA and TABFILE: the damping is a table of points.
constexpr bool fromtable(DampSource s) { return s == DampSource::Data || s == DampSource::Tabfile; }

struct DynInp {
    ModFac modfac = ModFac::Calc;
    int facsid = 0, freq4 = 0;
    TableSource psdsrc = TableSource::Data;  // PSDTYP field 1
    TableForm psdform = TableForm::Const;    // PSDTYP field 2: CONST, LINLIN or LOGLOG
    int psdtab = 0;
    double psdlevel = 0.0, nsigma = 0.0;
    DampSource dmpsrc = DampSource::Data;
    TableForm dmpform = TableForm::Const;    // DMPTYP field 2: CONST, LINLIN or LOGLOG
    int dmptab = 0;
    double viscdamp = 0.0, structdamp = 0.0;
    int feadamp = 0;
    double usrstructfreq = 0.0, feastructfreq = 0.0;
    ListTab<int> harmid, tranid;
    ExcTab exc;
    FreqSeg freqseg;
    TstepSeg tstep;
};

struct VecTab {
    BigTab<int> id, grid;
    BigTab<Vec<6>> comp;
    TextTab<kMaxBigList, kNameLen> name;
    TextTab<kMaxBigList, kTextLen> text;  // no card fills it
    BigTab<int> asmset;
};

struct TabData {
    BigTab<int> id;
    BigTab<double> x, y;
};

struct TableD4 {
    ListTab<int> id;
    ListTab<double> x1, x2, x3, x4;
    ListTab<Vec<8>> a;  // A0..A7
};

struct CosFun {
    ListTab<int> id;
    ListTab<double> freq, phase, tstart, tend;
};

// A node list of the state-space cards (SSXNOD, SSXFOR, SSXNOD1, SSXFOR1).
struct SsNodeList {
    ListTab<int> id;
    ListTab<IVec<6>> dof;        // 1 when degree of freedom 1..6 is selected
    ListTab<int> ndof, asmset;
    TextTab<kMaxList, kNameLen> name;  // the set forms
};

// The state-space outputs of SSRESP and SSFOR: which surfaces give their rigid-body motion
// and polynomial rows (none, all, those listed by id), which nodes give their motion or take
// forces (none, node lists, named sets), and in which form the system wavefront polynomials
// are given (none, their RMS, their magnitude).
enum class SsSurfSel : int { None = 0, All = 1, Sid = 2 };
enum class SsNodeSel : int { None = 0, Node = 1, Name = 2 };
enum class SsSysOut : int { None = 0, Rms = 1, Mag = 2 };

constexpr int codeof(SsSurfSel s) { return static_cast<int>(s); }
constexpr int codeof(SsNodeSel s) { return static_cast<int>(s); }
constexpr int codeof(SsSysOut s) { return static_cast<int>(s); }

struct SsOpts {
    int ssgen = 0;
    SsSurfSel rbout = SsSurfSel::None, polyout = SsSurfSel::None;
    SsNodeSel nodeout = SsNodeSel::None;
    int accel = 0, losout = 0;
    SsSysOut sysout = SsSysOut::None;
    int resvec = 0;
    SsNodeSel forcein = SsNodeSel::None;
    ListTab<int> polysurf, rbsurf;
    int npolysurf = 0, nrbsurf = 0;
    SsNodeList xnode, xforce, xnodeset, xforceset;
    int nxnode = 0, nxforce = 0, nxnodeset = 0, nxforceset = 0;
};

// What an actuator type of the Monte Carlo cards adds to its disturbance type.
inline constexpr int kMcActOffset = 10;

// The type of a load case the Monte Carlo cards name: MONTE field 4 (the nominal case: a
// disturbance type, NONE or ALL) and MCVAR field 8 (a disturbance type, or an actuator type
// FEAACT .. COMBACT, its disturbance type plus kMcActOffset). A disturbance type holds the
// `srctype` code of the cases it matches. Unset: no MONTE card was read.
enum class McCaseType : int {
    Unset = 0,
    Fea = srctype::kFea,
    Vec = srctype::kVec,
    Pol = srctype::kPol,
    Hit = srctype::kHit,
    Zint = srctype::kZint,
    Comb = srctype::kLinComb,
    None = 8,
    All = 9,
    FeaAct = srctype::kFea + kMcActOffset,
    VecAct = srctype::kVec + kMcActOffset,
    PolAct = srctype::kPol + kMcActOffset,
    HitAct = srctype::kHit + kMcActOffset,
    ZintAct = srctype::kZint + kMcActOffset,
    CombAct = srctype::kLinComb + kMcActOffset,
};

constexpr int codeof(McCaseType t) { return static_cast<int>(t); }

// True for the actuator types FEAACT .. COMBACT (and any code above them).
constexpr bool isactcasetype(McCaseType t) { return codeof(t) > kMcActOffset; }

// The `srctype` code an actuator case of type t has (FEAACT: the code of FEA).
constexpr int mcactsource(McCaseType t) { return codeof(t) - kMcActOffset; }

// The nominal case type of a run: FEA when no MONTE card gave one.
constexpr McCaseType mcnominaltype(McCaseType t) { return t == McCaseType::Unset ? McCaseType::Fea : t; }

// MONTE field 6: whether the per-trial case files are kept (YES, also blank) or deleted (NO).
// Unset: no MONTE card and no defaults were applied (kept as YES).
enum class McWriteCsv : int {
    Unset = 0,
    No = 1,
    Yes = 2,
};

constexpr int codeof(McWriteCsv w) { return static_cast<int>(w); }

struct McPrm {
    int on = 0, ntrials = 0, nomsid = 0;
    McCaseType nomkind = McCaseType::Unset;
    double pctile = 0.0;
    McWriteCsv writecsv = McWriteCsv::Unset;
    int optfiles = 0, nomrb = 0, usecon = 0, trymult = 0, writecump = 0;
    int cumpsteps = 0;
};

// MCVAR continuation field 1: a variable's cases are taken as differences from the nominal
// case (DIFF, also blank) or as absolute values (ABS).
enum class McVarRef : int {
    Diff = 0,
    Abs = 1,
};

constexpr int codeof(McVarRef r) { return static_cast<int>(r); }

// MCVAR field 5: the distribution of a variable's draws, uniform (UNIF, also blank) or
// normal (NORM).
enum class McDist : int {
    Unif = 1,
    Norm = 2,
};

constexpr int codeof(McDist d) { return static_cast<int>(d); }

struct McVar {
    ListTab<int> id;
    TextTab<kMaxList, kLabelLen> name;
    ListTab<double> nomval, varval;
    ListTab<McDist> dist;
    ListTab<double> uncert;
    ListTab<int> caseid;
    ListTab<McCaseType> kind;
    ListTab<McVarRef> kind2;
};

struct GenPrm {
    int maxgen = 0;
    double reltol = 0.0;
    int relwin = 0;
    double abstol = 0.0;
    int abswin = 0, popsize = 0;
    double pswap = 0.0, pmutate = 0.0;
};

// Lists of the actuator layout search (GENFIX, GENGRP, GENSET, GENAST, GENSED).
struct GenTab {
    struct Fix { ListTab<int> id, kind; } fix;
    BigTab<int> groupid;
    struct Grp { BigTab<int> id, kind, group; } grp;
    BigTab<int> setid;
    struct Set { BigTab<int> group, set; } set;
    struct Ast { BigTab<int> set, nactive; } ast;
    BigTab<int> seedid;
    struct Sed { BigTab<int> group, seed; } sed;
};

}  // namespace marvex
