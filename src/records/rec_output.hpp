// Run-wide records of the output requests, array outputs, equation generation, line of
// sight and system wavefront error, and of the heat-load map cards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/codes.hpp"
#include "records/loscomp.hpp"
#include "records/rec_cases.hpp"
#include "records/rec_table.hpp"

namespace marvex {

struct PlotReq {
    ListTab<int> sid, first, last, level;
};

// The codes of a HITOUT request (`hitreq`): the file format (`format`), what the request
// adds beside its array file (`vis`) and where the grid's points stand (`place`); the
// data kind (`kind`) is a `datakind` (datakind.hpp).
namespace arrfmt {
inline constexpr int kGrdint = 1, kOasis = 2, kZdat = 3, kZgarr = 4, kFem = 5, kCsv = 6;
}
namespace vizopt {
inline constexpr int kNone = 0, kDis = 1, kNod = 2, kBoth = 3, kPng = 4;
}
inline constexpr int kHitPlaceDefault = 0, kHitPlaceCenter = 1, kHitPlaceCorner = 2;

// `hitreq.interp` (HITOUT): how an array point takes the values of the model, from the
// element faces it lies on (LINEAR, ISO, CUBIC) or from its closest nodes (NCLOS).
enum class InterpMethod : int { Linear = 1, Iso = 2, Cubic = 3, Nclos = 4 };

constexpr int codeof(InterpMethod m) { return static_cast<int>(m); }

// LINEAR, ISO and CUBIC: the methods that interpolate over element faces.
constexpr bool facemethod(InterpMethod m)
{
    return m == InterpMethod::Linear || m == InterpMethod::Iso || m == InterpMethod::Cubic;
}

struct HitReq {
    FixedTab<int, kMaxHitOut> sid, kind;
    FixedTab<DispComp, kMaxHitOut> norm;  // the displacement component of the array
    FixedTab<int, kMaxHitOut> format, grd, node, idfirst, idlast, place;
    FixedTab<int, kMaxHitOut> nx, ny;
    FixedTab<double, kMaxHitOut> x0, x1, y0, y1, angle;
    FixedTab<int, kMaxHitOut> vis;
    FixedTab<InterpMethod, kMaxHitOut> interp;
    FixedTab<int, kMaxHitOut> nclos;
};

// Where each surface slot's array lies for the optics programs (`arrplace`), kept by the
// array runs for the CODE V attachment lines and the run database: the normalisation
// radius and the decentres x and y in optics length units, the rotation in degrees. A slot
// holds the values of the last array made for it; slots without an array keep zeros.
struct ArrPlace {
    SlotTab<double> radius, xcentre, ycentre, rotang;
};

struct GivenFile {
    int given = 0;
    std::string name;  // 492 characters
};

// `EqnOpt::resresp` (EQNRES field 5): the responses of the residual equations, the weighted
// RMS and the peak-to-valley (BOTH), or one of them.
enum class ResResp : int { Both = 0, Rms = 1, Pv = 2 };

constexpr int codeof(ResResp r) { return static_cast<int>(r); }

// `EqnOpt::losopt` (EQNLOS field 7): the NASTRAN card form of the line-of-sight MPCs, as
// the number the card gives (a number that is no form writes no MPC).
enum class LosEqnForm : int {
    None = 0,   // not given: the large-field form
    Small = 1,  // MPC
    Large = 2,  // MPC*
};

constexpr int codeof(LosEqnForm f) { return static_cast<int>(f); }

struct EqnOpt {
    int pol = 0, polmpc = 0, polstart = 0, polsdig = 0, numpdig = 0;
    int res = 0, resmpc = 0, resstart = 0, gridinc = 0;
    ResResp resresp = ResResp::Both;
    int ressdig = 0, resndig = 0;
    int los = 0, losmpc = 0, losstart = 0, lossdig = 0, losndig = 0;
    LosEqnForm losopt = LosEqnForm::None;
    int wfe = 0, wfempc = 0, wfestart = 0, wfesdig = 0, wfendig = 0;
};

// `EqnExt::qty` (EQNEXT field 4): the quantity an external response takes, the rigid-body
// motion (RBM), the input, residual and corrected RMS and peak-to-valley, or the line of
// sight (LOS); `eqnqtyname` gives each its card word.
enum class EqnQty : int { Rbm = 0, InpRms = 1, InpPv = 2, ResRms = 3, ResPv = 4, CorRms = 5, CorPv = 6, Los = 7 };

constexpr int codeof(EqnQty q) { return static_cast<int>(q); }

// The card word of a quantity ("?" for a number that is none).
constexpr std::string_view eqnqtyname(EqnQty q)
{
    switch (q) {
        case EqnQty::Rbm: return "RBM";
        case EqnQty::InpRms: return "INPRMS";
        case EqnQty::InpPv: return "INPPV";
        case EqnQty::ResRms: return "RESRMS";
        case EqnQty::ResPv: return "RESPV";
        case EqnQty::CorRms: return "CORRMS";
        case EqnQty::CorPv: return "CORPV";
        case EqnQty::Los: return "LOS";
    }
    return "?";
}

// `EqnExt::space` (EQNEXT field 7): the line of sight in image space (IMG) or object space (OBJ).
enum class EqnSpace : int { Img = 1, Obj = 2 };

constexpr int codeof(EqnSpace s) { return static_cast<int>(s); }

// `EqnExt::comp` (EQNEXT field 6): the component, the rigid-body motions TX..RZ, the
// translation vector TV (of TX and TY) or the rotation vector RV (of RX and RY).
enum class EqnComp : int { Tx = 1, Ty = 2, Tz = 3, Rx = 4, Ry = 5, Rz = 6, Tv = 7, Rv = 8 };

constexpr int codeof(EqnComp c) { return static_cast<int>(c); }

// `EqnExt::sol` holds the solution type (`SolType`, FIT .. AERO) the entry answers.
struct EqnExt {
    FixedTab<int, kMaxEqnExt> on, dr3id;
    FixedTab<SolType, kMaxEqnExt> sol;
    FixedTab<EqnQty, kMaxEqnExt> qty;
    FixedTab<int, kMaxEqnExt> id;
    FixedTab<EqnComp, kMaxEqnExt> comp;
    FixedTab<EqnSpace, kMaxEqnExt> space;
    // Filled by the design-response writer: grid entries given DRESP1 cards, and the
    // subcases of DRESP1 disturbances, DRESP1 actuators, DRESP2 disturbances, DRESP2 actuators.
    FixedTab<int, kMaxEqnExt> ngrid, dsub1, asub1, dsub2, asub2;
};

// `EqnTerm::resp`: the kind of a term line's design responses.
enum class EqnResp : int { Dresp1 = 1, Dresp2 = 2 };

constexpr int codeof(EqnResp r) { return static_cast<int>(r); }

// `EqnTerm::loadkind`: the cases a term line's subcase was written for.
enum class LoadKind : int { Disturbance = 0, Actuator = 1 };

constexpr int codeof(LoadKind k) { return static_cast<int>(k); }

// The continuation entries of the EQNEXT cards: owner entry, case id, set id, first
// response id, response type; the design-response writer fills the last response id, the
// sequence number and the load kind.
struct EqnTerm {
    ListTab<int> owner, key, setid, baseid;
    ListTab<EqnResp> resp;
    ListTab<int> lastid, seq;
    ListTab<LoadKind> loadkind;
};

// How the host's values of a design-response evaluation are laid out: the response-id
// counts of the four blocks (DRESP1 disturbances, DRESP1 actuators, DRESP2 disturbances,
// DRESP2 actuators), the case counts of the same blocks and the case count of kind 3.
struct Dr3Layout {
    IVec<9> w{};
};

// `SysOpt::waveshape` (WAVESHP): ELLI, HEX, RECT, then the polar patterns from POLARQR on.
inline constexpr int kWaveElli = 1, kWaveHex = 2, kWaveRect = 3, kWavePolarqr = 4, kWavePolartr = 5, kWavePolarqs = 6,
                     kWavePolarts = 7, kWavePolarqa = 8, kWavePolarta = 9, kWavePolarqc = 10, kWavePolartc = 11;

// `SysOpt::lomsrc` (SYSWFE field 2): where the linear optics models come from.
enum class LomSource : int {
    None = 0,
    Optmod = 1,   // OPTMOD: from the optics program
    Fetched = 2,  // the models of the optics program, fetched by the first system analysis
    File = 3,     // FILE: the linear optics model file (WFEFILE%)
};

constexpr int codeof(LomSource s) { return static_cast<int>(s); }

// `SysOpt::mtfunit` (LOSMTF): the unit of the jitter MTF's spatial frequencies, a length
// unit (the FE or optics program's, or IN .. M as `LenUnit` numbers them) or an angle unit.
enum class MtfUnit : int {
    Fe = -3,     // FE: the FE length unit
    Opt = -2,    // OPT: the optics length unit
    Blank = -1,  // no word: the optics length unit
    In = 0,
    Mm = 1,
    Cm = 2,
    M = 3,
    Rad = 4,
    Mrad = 5,
    Urad = 6,
    Deg = 7,
};

constexpr int codeof(MtfUnit u) { return static_cast<int>(u); }

// RAD, MRAD, URAD and DEG: the MTF units that are angles.
constexpr bool mtfangleunit(MtfUnit u) { return codeof(u) >= codeof(MtfUnit::Rad) && codeof(u) <= codeof(MtfUnit::Deg); }

// `SysOpt::wfeout` (SYSWFE field 3): the system wavefront plots asked for.
enum class WfeOut : int {
    No = 0,
    Png = 1,   // YES or PNG: the picture files
    Fea = 2,   // FEA: the FE model files
    Both = 3,  // BOTH
};

constexpr int codeof(WfeOut w) { return static_cast<int>(w); }

// Line of sight, system wavefront error and wave shape options.
struct SysOpt {
    int losflag = 0, mtf = 0;
    int raycs = 0;
    Vec<3> raypos{}, raydir{};
    double objindex = 0.0, raystep = 0.0, rayconv = 0.0, raysurftol = 0.0;
    int losfirst = 0;
    double raystep2 = 0.0;
    int losread = 0;
    int mtfsrc = 0, mtfinterp = 0, mtftab = 0;
    double mtfscale = 0.0, mtfc1 = 0.0, mtfc2 = 0.0;
    MtfUnit mtfunit = MtfUnit::In;
    LosComp mtfcomp = LosComp::None;
    int syswfe = 0;
    LomSource lomsrc = LomSource::None;
    WfeOut wfeout = WfeOut::No;
    int wfemesh = 0;
    int fitwfe = 0, fitn = 0, fitm = 0;
    int nfld = 0;
    ListTab<int> fld;
    int nwvl = 0;
    ListTab<int> wvl;
    Vec<4> wfedel{};
    int wfdata = 0;
    double inttime = 0.0;
    int roc3d = 0;
    // Set by the line-of-sight coefficients: the focal lengths (FE units) and angular
    // magnifications of the X and Y planes, and the running grid id of the ray plot.
    Vec<2> losfocal{1.0, 1.0}, losmag{};
    int rvizid = 0;
    int wavetype = 0, waveshape = 0;  // waveshape: kWave* (above)
    IVec<3> waveint{};
    Vec<2> wavedim{};
};

// Heat-load maps, voxel maps and component data.
struct Qmap2d {
    FixedTab<int, kMaxQmap2d> lid, sid;
    FixedTab<double, kMaxQmap2d> xscale, qscale, absorb;
    FixedTab<int, kMaxQmap2d> format, png, int1, int2, shape;
    TextTab<kMaxQmap2d, kFileLen> file;
};

struct Qmap3d {
    FixedTab<int, kMaxQmap3d> lid, lens;
    FixedTab<double, kMaxQmap3d> xscale, qscale, abs1, abs2, vabs;
    FixedTab<int, kMaxQmap3d> nstep, format, png, int1, int2, shape;
    TextTab<kMaxQmap3d, kFileLen> file1, file2;
};

struct Qmap3m {
    FixedTab<int, kMaxQmap3d> lid, lens, int3;
    FixedTab<double, kMaxQmap3d> r1, r2;
    FixedTab<int, kMaxQmap3d> png;
    TextTab<kMaxQmap3d, kFileLen> file;
};

struct Qmap3dh {
    ListTab<IVec<2>> ival;          // fields 1, 2
    ListTab<Vec<6>> rval;           // fields 3-8
    // Hit-map files 1..cardcounts.qmap3dhfile (element 0 unused), each tied to its entry;
    // the list has no capacity of its own and grows with the deck.
    std::vector<std::string> file = std::vector<std::string>(1);
    std::vector<int> fileowner = std::vector<int>(1, 0);
};

// `Vox3d::format` (VOX3D field 5): the program that wrote the voxel file.
enum class VoxFormat : int { None = 0, Codev = 1, Zemax = 2, Fred = 3 };
// `Vox3d::interp` (VOX3D field 6): the method that carries the voxel loads to the lens
// nodes, by voxel cell (CELL) or by element (ELEM).
enum class VoxInterp : int { None = 0, Cell = 1, Elem = 2 };

constexpr int codeof(VoxFormat f) { return static_cast<int>(f); }
constexpr int codeof(VoxInterp i) { return static_cast<int>(i); }

struct Vox3d {
    FixedTab<int, kMaxQmap3d> lid, lens;
    FixedTab<double, kMaxQmap3d> xscale, qscale;
    FixedTab<VoxFormat, kMaxQmap3d> format;
    FixedTab<VoxInterp, kMaxQmap3d> interp;
    FixedTab<int, kMaxQmap3d> png, cid;
    FixedTab<IVec<3>, kMaxQmap3d> ncell, axint;  // per axis x, y, z
    FixedTab<Vec<3>, kMaxQmap3d> start, end;
    TextTab<kMaxQmap3d, kFileLen> file;
};

}  // namespace marvex
