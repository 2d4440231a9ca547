// The temperature of a lens solid at a point of the lens frame for the two-surface
// thermo-optic method (LensTempField), from the lens's 3D temperature polynomial (3DP)
// or from the FE nodal temperatures interpolated in the lens elements (ELEM), and
// `eval3dp`, the thermo-optic path difference along the lens's straight on-axis path.
//
// Frames: the polynomial is fitted in the fit frame (FCID) of the lens's entrance
// surface, the rays run in its vertex frame (VCID). A point is carried into the fit
// frame before the polynomial is evaluated and the gradient is turned back into the
// lens frame, so the evaluated field is the fitted one whatever the two frames are.
#pragma once

#include <cstdint>
#include <vector>

#include "common/geometry.hpp"
#include "records/rec_optics.hpp"
#include "run/closest3d.hpp"
#include "solids/locsolid.hpp"
#include "solids/phasesum.hpp"

namespace marvex {

struct RunContext;
struct ResultsArray;
struct LensMaterialTables;

struct LensTempField {
    TempSource source = TempSource::None;  // None: temperature 0
    int lens = 0;
    int vcid = 0, fcid = 0;         // lens frame and fit frame of the polynomial
    const Lens3dPoly* poly = nullptr;
    PhaseSumWork work;
    const SolidMesh* mesh = nullptr;
    SolidSearch* search = nullptr;
    const ResultsArray* results = nullptr;
    bool nodelens = false;          // the lens is given by nodes alone (closest nodes only)
    // The closest-node search of the lens, built when first needed.
    bool nodesready = false;
    std::vector<LensNode> nodes;
    std::vector<std::int32_t> noderow;
    LensNodeIndex index;
    Closest3dSettings settings;
};

// The temperature at p (lens frame) for case lcase and, when grad is not null, its
// gradient (lens frame). With ELEM the point is located in the lens elements; with
// closest true a point the elements do not hold (or any point of a node lens) takes the
// closest nodes instead. False when the point is not placed (T and the gradient 0).
bool lenstemp(RunContext& ctx, LensTempField& f, const Vec3& p, int lcase, int label, bool closest, double& T, Vec3* grad);

// Adds to opd (waves) the path difference of the lens's straight path from the origin of
// the lens frame along N steps of h (N the lens's steps; the samples at the step
// midpoints), with the net index change of evaluation wavelength `wave` (1-based) of
// `tabs`. unplaced counts the ELEM samples that no search places; they add nothing.
void eval3dp(RunContext& ctx, LensTempField& f, int lcase, const Vec3& h, double& opd, const LensMaterialTables& tabs,
             long& unplaced, int wave = 1);

// The net index change table of one lens at evaluation wavelength `wave` (1-based): its
// temperatures and changes.
struct LensDnColumn {
    std::vector<double> t, dn;
};
LensDnColumn lensdncolumn(const LensMaterialTables& tabs, int lens, int wave = 1);

// The net index change at temperature t (linear beyond the table's ends) and its slope.
double lensnetchange(const LensDnColumn& col, double t, double& slope);

}  // namespace marvex
