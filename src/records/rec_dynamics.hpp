// Run-wide records of the dynamics, force-vector, load-table, state-space, Monte Carlo
// and actuator-layout-search cards.
#pragma once

#include <string>

#include "records/rec_table.hpp"

namespace marvex {

// `ExcTab::vecsrc` (HARMTYP and TRANTYP field 2): where an excitation's force vector comes from.
enum class VecSource : int {
    Data = 0,     // VECTOR cards (also a blank field)
    Vecfile = 1,  // the vector file of VECFILE%
    Oldfile = 2,  // $OLOAD blocks of the punch file of OLDFILE%
};

constexpr int codeof(VecSource s) { return static_cast<int>(s); }

// Excitation rows of HARMTYP and TRANTYP.
struct ExcTab {
    ListTab<VecSource> vecsrc;
    ListTab<int> vecid, tabsrc, form, tabid;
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

struct DynInp {
    int modfac = 0, facsid = 0, freq4 = 0;
    int psdsrc = 0, psdform = 0, psdtab = 0;
    double psdlevel = 0.0, nsigma = 0.0;
    int dmpsrc = 0, dmpform = 0, dmptab = 0;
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

struct McPrm {
    int on = 0, ntrials = 0, nomsid = 0, nomkind = 0;
    double pctile = 0.0;
    int writecsv = 0, optfiles = 0, nomrb = 0, usecon = 0, trymult = 0, writecump = 0;
    int cumpsteps = 0;
};

struct McVar {
    ListTab<int> id;
    TextTab<kMaxList, kLabelLen> name;
    ListTab<double> nomval, varval;
    ListTab<int> dist;
    ListTab<double> uncert;
    ListTab<int> caseid, kind, kind2;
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
