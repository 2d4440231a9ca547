// Run-wide records of the output requests, array outputs, equation generation, line of
// sight and system wavefront error, and of the heat-load map cards.
#pragma once

#include <string>
#include <vector>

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
    FixedTab<int, kMaxHitOut> sid, kind, norm, format, grd, node, idfirst, idlast, place;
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

struct EqnOpt {
    int pol = 0, polmpc = 0, polstart = 0, polsdig = 0, numpdig = 0;
    int res = 0, resmpc = 0, resstart = 0, gridinc = 0, resresp = 0, ressdig = 0, resndig = 0;
    int los = 0, losmpc = 0, losstart = 0, lossdig = 0, losndig = 0, losopt = 0;
    int wfe = 0, wfempc = 0, wfestart = 0, wfesdig = 0, wfendig = 0;
};

struct EqnExt {
    FixedTab<int, kMaxEqnExt> on, dr3id, sol, qty, id, comp, space;
    // Filled by the design-response writer: grid entries given DRESP1 cards, and the
    // subcases of DRESP1 disturbances, DRESP1 actuators, DRESP2 disturbances, DRESP2 actuators.
    FixedTab<int, kMaxEqnExt> ngrid, dsub1, asub1, dsub2, asub2;
};

// The continuation entries of the EQNEXT cards: owner entry, case id, set id, first
// response id, response type (1 DRESP1, 2 DRESP2); the design-response writer fills the
// last response id, the sequence number and the load kind (0 disturbance, 1 actuator).
struct EqnTerm {
    ListTab<int> owner, key, setid, baseid, resp;
    ListTab<int> lastid, seq, loadkind;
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
    int mtfunit = 0, mtfcomp = 0;
    int syswfe = 0;
    LomSource lomsrc = LomSource::None;
    int wfeout = 0, wfemesh = 0;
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

struct Vox3d {
    FixedTab<int, kMaxQmap3d> lid, lens;
    FixedTab<double, kMaxQmap3d> xscale, qscale;
    FixedTab<int, kMaxQmap3d> format, interp, png, cid;
    FixedTab<IVec<3>, kMaxQmap3d> ncell, axint;  // per axis x, y, z
    FixedTab<Vec<3>, kMaxQmap3d> start, end;
    TextTab<kMaxQmap3d, kFileLen> file;
};

}  // namespace marvex
