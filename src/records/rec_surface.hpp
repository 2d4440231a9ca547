// Run-wide records of the optical surfaces: the per-slot surface table, the segment
// table, the node-selection lists, prescribed polynomials, apertures and obstructions,
// datums and the fit options. Slots are 1..999: the SURFACE cards in deck order, then the
// SEGMENT cards, then the datum sets, the master datum last.
#pragma once

#include <string>

#include "records/meshcode.hpp"
#include "records/rec_table.hpp"
#include "records/surfshape.hpp"

namespace marvex {

// FE selection kinds (`surftab.seltype`, SURFACE field 3, SEGMENT field 4, DATUM field 1;
// `lenstab.sel`, LENS field 3, takes the kinds kSelNone..kSelMesh): how the nodes and
// elements of a surface slot or a lens are found. The run database stores them as
// integers.
inline constexpr int kSelNone = 0;             // no FE nodes
inline constexpr int kSelProp = 1;             // property id ranges (also a blank field)
inline constexpr int kSelElem = 2;             // element id ranges
inline constexpr int kSelNode = 3;             // node id ranges
inline constexpr int kSelName = 4;             // named model components
inline constexpr int kSelMesh = 5;             // meshed internally (SURMESH, LENMESH)
inline constexpr int kSelDatumBySurface = 9;   // a datum defined by another surface (DATUM SURFACE)
inline constexpr int kSelSegmented = 99;       // a segmented optic, the union of its segments

// The kinds whose entries are id ranges (SURDEF, SEGDEF, DATDEF, LENDEF).
constexpr bool selbyrange(int sel) { return sel >= kSelProp && sel <= kSelNode; }

// `surftab.pairing`, set by the option checks: how a slot stands to the segments.
inline constexpr int kPairNone = 0;       // neither a segmented optic nor a segment
inline constexpr int kPairSegmented = 1;  // a segmented optic (selection kSelSegmented)
inline constexpr int kPairSegment = 2;    // a segment; `surftab.pairslot` is its parent's slot

// `surftab.hitsel`, set by the option checks: the hit-map data the optics macros of a slot
// load, none, the slot's data (FIT: modified, ACT: corrected, path runs: the path
// difference or birefringence) or its fit residual.
inline constexpr int kHitselNone = 0, kHitselData = 1, kHitselResidual = 2;
// `surftab.gratype` (SURGRT, SURPHA): none, a linear grating, a phase surface.
enum class GratType : int { None = 0, Grating = 1, Phase = 2 };
// `surftab.segaxis` (SUROFF, SEGOFF field 4): the z axis of an offset frame is the z axis of
// the slot's frame (SAG), the surface normal at the origin (NORM), or that of a given system (CID).
enum class SegAxis : int { Cid = -1, Sag = 0, Norm = 1 };
// `surftab.geomunit` (SURGEOM line 2 field 1): the length unit of the shape data (inch, mm,
// cm, m, numbered as the length-unit table), not given, the optics units or the FE units.
enum class GeomUnit : int { Fe = -3, Optics = -2, NotGiven = -1, In = 0, Mm = 1, Cm = 2, M = 3 };
constexpr int codeof(GeomUnit u) { return static_cast<int>(u); }
// A unit of the length-unit table (IN, MM, CM or M), as opposed to the other sources.
constexpr bool islengthunit(GeomUnit u) { return codeof(u) >= codeof(GeomUnit::In) && codeof(u) <= codeof(GeomUnit::M); }
// The slump options of SLUMP (`slumpmode`, `slumpframe`, `slumpout`, `slumpdisp`): how the
// sag enters the point (none, used as z, added, subtracted), the frame along whose z it
// moves, and the systems of the written coordinates and displacements (FCID, VCID, the
// input system).
enum class SlumpMode : int { None = 0, Usez = 1, Addz = 2, Subz = 3 };
enum class SlumpFrame : int { Incid = -2, Vcid = -1, Fcid = 0 };
// `surftab.fitwt` and `surftab.rbwt` (SURWT, SEGWT fields 2 and 4): how the area and the
// rigid-body weights of a slot's nodes are found. SAME (the rigid-body weights only) takes
// the area weights; CALC the element areas (the rigid-body weights of the elements of
// property `rbwtid`); EQUAL one weight a node; OLDFILE and VECFILE the weights of a file;
// PROP, ELEM, NODE and NAME the rigid-body weights of the nodes of a property or element
// range (SURRB, SEGRB), a node range or a named component.
enum class WeightOpt : int { Same = -1, Calc = 0, Equal = 1, Oldfile = 2, Vecfile = 3, Prop = 4, Elem = 5, Node = 6, Name = 7 };
// `surftab.offframe` (SUROFF, SEGOFF field 6): the frame a slot's rigid-body motions are
// reported in, its VCID or its FCID.
enum class OffFrame : int { Vcid = 0, Fcid = 1 };

// `surftab.segframe` (SUROFF, SEGOFF line 2 field 4): the origin of an offset frame, given
// by the card's own values (SPECIFY), on the surface above the centroid of the slot's nodes
// (CENTER) or at that centroid (CENTROID).
enum class SegOrigin : int { Specify = 0, Center = 1, Centroid = 2 };
// `surftab.fcidmode` (settled by the option checks): the frame a slot is fitted in, its VCID,
// a coordinate system of its own (CID), one offset from the vertex, or a system the surface
// set-up creates at the slot's centre or centroid.
enum class FitFrame : int { Vcid = 0, Cid = 1, Offset = 2, Created = 3 };

constexpr int codeof(GratType t) { return static_cast<int>(t); }
constexpr int codeof(SegAxis a) { return static_cast<int>(a); }
constexpr int codeof(SlumpMode m) { return static_cast<int>(m); }
constexpr int codeof(SlumpFrame f) { return static_cast<int>(f); }
constexpr int codeof(SegOrigin o) { return static_cast<int>(o); }
constexpr int codeof(FitFrame f) { return static_cast<int>(f); }
constexpr int codeof(OffFrame f) { return static_cast<int>(f); }
constexpr int codeof(WeightOpt o) { return static_cast<int>(o); }

// CENTER and CENTROID: the origins the surface set-up places from the slot's nodes.
constexpr bool fromnodes(SegOrigin o) { return o == SegOrigin::Center || o == SegOrigin::Centroid; }
// Every frame but the VCID: the slot is fitted off axis.
constexpr bool isoffaxis(FitFrame f) { return f != FitFrame::Vcid; }

// PROP, ELEM, NODE and NAME: rigid-body weights on the nodes a selection of the model names.
constexpr bool selectionweight(WeightOpt o) { return codeof(o) >= codeof(WeightOpt::Prop) && codeof(o) <= codeof(WeightOpt::Name); }

// `surftab.difunit` (SURGRT field 4, SURPHA field 6): the unit of the grating spacing or of
// the phase coefficients, a length unit (its `LenUnit` code, 0..3) or, for a phase surface,
// waves or radians.
inline constexpr int kDifUnitWaves = 6, kDifUnitRadians = 7;

// `surftab.matid` (SURFACE field 7): the material behind the surface, or a mirror.
inline constexpr int kMatMirror = -1;

// Per-slot surface table.
struct SurfTab {
    // definition (SURFACE, SEGMENT, DATUM, DATUMS)
    SlotTab<int> id;
    TextTab<kMaxSlots, kLabelLen> label;
    SlotTab<int> seltype;                // selection kind kSel* (above)
    SlotTab<int> vcid, opticid, sign, matid, matcid;
    SlotTab<GratType> gratype;
    SlotTab<int> nameref;                // 0 by number, 1 by long name
    TextTab<kMaxSlots, kFileLen> longname;
    SlotTab<int> longnamelen;
    SlotTab<int> nseg;                   // SEGMENT cards naming this slot as parent
    // shape (SURGEOM)
    SlotTab<int> geomtype;               // `polytype` code
    SlotTab<double> roc, conic, rocy, conicy, normlen, normlen2;
    SlotTab<GeomUnit> geomunit;
    SlotTab<double> nodeoffset;
    // offsets and frames (SUROFF, SEGOFF)
    SlotTab<double> offx, offy;
    SlotTab<SegAxis> segaxis;
    SlotTab<int> fcid;
    SlotTab<OffFrame> offframe;
    SlotTab<double> clockang;
    SlotTab<SegOrigin> segframe;
    SlotTab<int> refcid;
    // gratings and phase surfaces (SURGRT, SURPHA)
    SlotTab<int> diforder;
    SlotTab<double> grspacing;
    SlotTab<Vec<3>> grnormal;
    SlotTab<int> difunit;                // a length unit (`LenUnit` code) or kDifUnitWaves, kDifUnitRadians
    SlotTab<double> difwave;
    SlotTab<int> difoptic, phasetype;
    SlotTab<double> phasenorm, phasenorm2;
    // apertures, weights, mesh, slump
    SlotTab<int> naper, nobst;
    SlotTab<WeightOpt> fitwt, rbwt;
    SlotTab<int> fitwtid, rbwtid;
    SlotTab<int> meshshape, meshid0, meshn, meshm;  // meshshape: meshcode::k* (meshcode.hpp)
    SlotTab<double> meshgsize, meshesize;
    SlotTab<SlumpMode> slumpmode;
    SlotTab<SlumpFrame> slumpframe, slumpout, slumpdisp;
    SlotTab<int> dragcs, dragcid;
    SlotTab<double> pretol;              // PARAM PRETOL
    // derived by checkoptions and the surface set-up
    SlotTab<double> normrad, dscale;
    SlotTab<int> pairing, pairslot, nchild, fitflag, gratslot;  // pairing: kPair* (above)
    SlotTab<int> npolycoef;
    SlotTab<Vec<kMaxPolyCoef + 2>> polycoef;  // positions 1..kMaxPolyCoef, as SurfShape
    SlotTab<Vec<7>> geomprm;                   // positions 1..6
    SlotTab<int> aspmaxn, fringeok, zrnmaxn;
    SlotTab<FitFrame> fcidmode;
    SlotTab<int> mzgroup;                // multi-zone asphere group: 0 none, g the master of group g, -g a zone
    SlotTab<int> xytiltzrn;              // 1 once the Zemax writer turned an XY tilt prescription into Zernike tilt
    SlotTab<double> gratfactor, indexmean;
    SlotTab<int> hitsel, hitdiff;        // hitsel: kHitsel* (above); hitdiff 1: the diffractive hit map
};

// The system slot s reports its rigid-body motions in: its FCID or its VCID (`offframe`).
inline int offframecid(const SurfTab& st, std::size_t s) { return st.offframe[s] == OffFrame::Fcid ? st.fcid[s] : st.vcid[s]; }

// Segment records by segment card number.
struct SegTab {
    SlotTab<int> parent;  // slot of the parent surface (0: none found)
    SlotTab<int> segid;
    SlotTab<int> parentid;  // the parent SID as the card gave it (for the option checks' message)
};

// Inclusive id ranges of SURDEF/SEGDEF/DATDEF/DATDFS (and of SURRB/SEGRB).
struct RangeList {
    FixedTab<int, kMaxList> sid, first, last, asmset;
};

// Named model components of SURDEF1/SEGDEF1/DATDEF1/DATDFS1 (and of SURRB1/SEGRB1).
struct CompList {
    FixedTab<int, kMaxList> sid;
    TextTab<kMaxList, kNameLen> name;
    FixedTab<int, kMaxList> asmset;
};

// Prescribed polynomial coefficients (SURPOLY, SURTILT; SPHAPOL for phase surfaces).
template <std::size_t N>
struct PolyList {
    FixedTab<int, N> sid, n, m;
    FixedTab<double, N> coef, coef2;
};

// `apertab.logic`, `obsttab.logic` (SURAPER, SUROBST field 1): how a shape joins the ones
// before it, the first shape of a card, AND (also a blank field) or OR.
enum class AperLogic : int { First = 0, And = 1, Or = 2 };
// `apertab.frame`, `obsttab.frame` (SURAPER, SUROBST field 8): the frame a shape is given
// in, the fit frame (FCID, also a blank field) or the vertex frame (VCID).
enum class AperFrame : int { Fcid = 0, Vcid = 1 };

constexpr int codeof(AperLogic l) { return static_cast<int>(l); }
constexpr int codeof(AperFrame f) { return static_cast<int>(f); }

// Aperture or obstruction shapes in deck order.
struct ShapeTab {
    FixedTab<int, kMaxList> slot;
    FixedTab<AperLogic, kMaxList> logic;
    FixedTab<int, kMaxList> shape;
    FixedTab<double, kMaxList> d1, d2, x0, y0, rot;
    FixedTab<AperFrame, kMaxList> frame;
};

// Surfaces referred to each datum (DATUM, DATSUR).
struct DatumList {
    FixedTab<int, kMaxList> id, first, last;
};

// Terms left out of fits (NOFIT).
struct NoFit {
    FixedTab<int, kMaxList> sid, n, m, l;
};

// `fitopts.rbsub` (SUBT field 2): the rigid-body motion taken out before the fit.
inline constexpr int kRbsubNone = -1;  // NONE
inline constexpr int kRbsubDec = 0;    // DEC: the decenters (Tx, Ty, Rz)
inline constexpr int kRbsubAll = 1;    // ALL (also a blank field)
inline constexpr int kRbsubBfp = 2;    // BFP: the best-fit plane
// `fitopts.powsub` (SUBT field 3): the power or radius change taken out before the fit.
inline constexpr int kPowsubNone = 0, kPowsubSag = 1, kPowsubNorm = 2, kPowsubRoc1d = 3, kPowsubRoc3d = 4;

// `fitopts.fit3dtype` (FIT3DP field 2): the form of a slot's 3-D temperature fit, none or
// a power series along z (ZPOW).
enum class Fit3dForm : int { None = 0, Zpow = 1 };

constexpr int codeof(Fit3dForm f) { return static_cast<int>(f); }

// Per-slot fit options (FITPOLY, FITPHA, SUBT, FIT3DP).
struct FitOpts {
    SlotTab<int> fittype, maxn, maxm;
    SlotTab<double> normrad, norm2, slpwt;
    SlotTab<int> phatype, phamaxn, phamaxm;
    SlotTab<double> phanormrad, phanorm2;
    SlotTab<int> rbsub, powsub, subcid;  // rbsub: kRbsub*, powsub: kPowsub* (above)
    SlotTab<Fit3dForm> fit3dtype;
    SlotTab<int> fit3dzord;
    SlotTab<double> fit3dzlen;
    int real3any = 0;    // checkoptions: some slot has a slope weight
    int nonefitted = 0;  // checkoptions: no slot is fitted
};

}  // namespace marvex
