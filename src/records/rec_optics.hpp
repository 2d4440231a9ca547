// Run-wide records of the optical materials, lens solids, optical-path options and the
// dispersion and wavelength lists.
#pragma once

#include <string>

#include "records/meshcode.hpp"
#include "records/rec_table.hpp"

namespace marvex {

using Tensor3 = std::array<Vec<3>, 3>;  // [i][j], 0-based
using Tensor6 = std::array<Vec<6>, 6>;

template <class T> using MatTab = FixedTab<T, kMaxMat>;
template <class T> using LensTab = FixedTab<T, kMaxLens>;

// MAT field 3 (`matprop.indxtyp`): the refractive index of a material, none, isotropic
// (its numbers on MATN1) or along the principal axes (MATN2).
enum class IndexType : int { None = 0, Iso = 1, Princ = 2 };

// MAT field 4 (`matprop.sotyp`): the stress-optic matrix of a material, none or that of the
// isotropic, cubic, orthotropic or triclinic form (MATSO1 .. MATSO4).
enum class StressOptic : int { None = 0, Iso = 1, Cubic2 = 2, Ortho = 3, Tricl = 4 };

// MAT fields 5-7 (`matprop.totyp`, `aotyp`, `eotyp`): a thermo-, aero- or strain-optic
// effect of a material, none or isotropic (MATTO1, MATAO1, MATEO1).
enum class OpticEffect : int { None = 0, Iso = 1 };

// The model of a tabulated material property (`matprop.nmodel`, `totabty`, `aotabty`,
// `medtyp`, `meddttyp`): a constant (CONST), a table read linearly (LINLIN) or on log-log
// scales (LOGLOG), a dispersion formula (DISP) or a Sellmeier formula (SELLM).
enum class TableForm : int { Const = 0, Linlin = 1, Loglog = 2, Disp = 8, Sellm = 9 };

// `matprop.matntyp` (MATN1 field 3, MATN2 field 5): the material's index is absolute (ABS)
// or relative to the medium's (REL, also a blank field).
enum class IndexRef : int { Abs = 0, Rel = 1 };
// `matprop.todntyp` (MATTO1 field 6): the material's dn/dT is absolute (ABS, also a blank
// field) or relative to the medium (VRREL).
enum class DndtRef : int { Abs = 0, Vrrel = 1 };

constexpr int codeof(IndexType t) { return static_cast<int>(t); }
constexpr int codeof(IndexRef r) { return static_cast<int>(r); }
constexpr int codeof(DndtRef r) { return static_cast<int>(r); }
constexpr int codeof(StressOptic t) { return static_cast<int>(t); }
constexpr int codeof(OpticEffect e) { return static_cast<int>(e); }
constexpr int codeof(TableForm f) { return static_cast<int>(f); }

// LINLIN and LOGLOG: the forms whose values come from the points of a table.
constexpr bool tabulated(TableForm f) { return f == TableForm::Linlin || f == TableForm::Loglog; }

struct MatProp {
    MatTab<int> matid;
    TextTab<kMaxMat, kLabelLen> matname;
    MatTab<IndexType> indxtyp;
    MatTab<StressOptic> sotyp;
    MatTab<OpticEffect> totyp, aotyp, eotyp;
    MatTab<Tensor3> matn;
    MatTab<IndexRef> matntyp;
    MatTab<double> matnto;
    MatTab<int> nsrc;
    MatTab<TableForm> nmodel;
    MatTab<int> nmodelid;
    MatTab<Tensor6> socoef;
    MatTab<Tensor3> matdndt;
    MatTab<int> tosrc;
    MatTab<TableForm> totabty;
    MatTab<int> totabid;
    MatTab<DndtRef> todntyp;
    MatTab<double> eocoef, aocoef;
    MatTab<int> aosrc;
    MatTab<TableForm> aotabty;
    MatTab<int> aotabid;
    // the medium (one per run)
    double medn = 0.0, mednto = 0.0, meddndt = 0.0;
    int mednsrc = 0;
    TableForm medtyp = TableForm::Const;
    int medtid = 0, meddtsrc = 0;
    TableForm meddttyp = TableForm::Const;
    int meddttid = 0;
};

// `lenstab.box` (LENBND): whether the lens is limited to a bounding box.
inline constexpr int kLensBoxNone = 0, kLensBoxGiven = 1;

struct LensTable {
    LensTab<int> id;
    TextTab<kMaxLens, kLabelLen> name;
    LensTab<int> sel;                    // selection kind kSelNone..kSelMesh (rec_surface.hpp)
    LensTab<int> sid1, sid2, nstep;
    LensTab<double> tref, stol, grinparm;
    LensTab<int> box;                    // kLensBoxNone, kLensBoxGiven
    LensTab<Vec<3>> boxmin, boxmax;
    LensTab<int> boxcid;
    LensTab<int> meshshape, meshid0, meshn, meshm, meshl;  // meshshape: meshcode::k* (meshcode.hpp)
    LensTab<Vec<2>> meshsize1, meshsize2;
    LensTab<int> xo;
    LensTab<Vec<2>> evec;
    LensTab<int> pathnodes;  // path integration: entrance nodes processed per lens
    int xorecords = 0;       // path integration: extra-output records written in the run
    int allsel3 = 0;  // checkoptions: every lens selects by node range
};

struct LensRange {
    FixedTab<int, kMaxList> lensid, first, last, asmset;
};

struct LensComp {
    FixedTab<int, kMaxList> lensid;
    TextTab<kMaxList, kNameLen> name;
    FixedTab<int, kMaxList> asmset;
};

// OPDOPT: what a thermo-optic run writes, the path-difference files (OPD), the
// gradient-index database (DLLDB) or both.
enum class OpdMode : int {
    Opd = 0,
    Dlldb = 1,
    Both = 2,
};

// OPDPRM1 field 1 and OPDPRM2 field 1: where the lens temperatures come from, the 3-D
// polynomial fitted to the nodal temperatures (3DP) or the elements (ELEM); None until a
// card names one.
enum class TempSource : int {
    None = 0,
    Poly3d = 1,
    Elem = 2,
};

// OPDPRM1 field 2: the thermo-optic path difference from one surface (SURF1) or from the
// entrance and exit surfaces (SURF2).
enum class DndtMethod : int {
    Surf1 = 1,
    Surf2 = 2,
};

constexpr int codeof(OpdMode m) { return static_cast<int>(m); }
constexpr int codeof(TempSource s) { return static_cast<int>(s); }
constexpr int codeof(DndtMethod m) { return static_cast<int>(m); }

struct OpdOpt {
    OpdMode mode = OpdMode::Opd;
    TempSource tempfit = TempSource::None;  // OPDPRM1: the temperatures of the path integration
    DndtMethod dndtmeth = DndtMethod::Surf1;
    int nstep = 0;
    TempSource dbtype = TempSource::None;   // OPDPRM2: the temperatures of the database
    int need3dp = 0;
    Vec<2> evecdef{};
};

template <std::size_t NC>
struct CoefList {
    FixedTab<int, kMaxWaveList> id;
    FixedTab<Vec<NC>, kMaxWaveList> c;  // 0-based coefficients
};

struct NdspList {
    FixedTab<int, kMaxWaveList> id;
    FixedTab<Vec<8>, kMaxWaveList> a;
};

struct EvlWvl {
    FixedTab<double, kMaxWaveList> wl;  // nanometres
};

}  // namespace marvex
