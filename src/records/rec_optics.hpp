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

struct MatProp {
    MatTab<int> matid;
    TextTab<kMaxMat, kLabelLen> matname;
    MatTab<int> indxtyp, sotyp, totyp, aotyp, eotyp;
    MatTab<Tensor3> matn;
    MatTab<int> matntyp;
    MatTab<double> matnto;
    MatTab<int> nsrc, nmodel, nmodelid;
    MatTab<Tensor6> socoef;
    MatTab<Tensor3> matdndt;
    MatTab<int> tosrc, totabty, totabid, todntyp;
    MatTab<double> eocoef, aocoef;
    MatTab<int> aosrc, aotabty, aotabid;
    // the medium (one per run)
    double medn = 0.0, mednto = 0.0, meddndt = 0.0;
    int mednsrc = 0, medtyp = 0, medtid = 0, meddtsrc = 0, meddttyp = 0, meddttid = 0;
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

struct OpdOpt {
    int mode = 0, tempfit = 0, dndtmeth = 0, nstep = 0, dbtype = 0, need3dp = 0;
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
