// The fitted deformation of a surface as an addition to its sag: `psurf`.
//
// Trace modes 2 and 3 of the ray trace add to every surface the polynomial fitted to its
// deformation for one load case, so that a ray meets the deformed surface. The fit leaves
// its coefficients in waves; psurf turns them into a sag in length units (times the
// wavelength) with its slopes and curvatures.
#pragma once

#include <vector>

#include "shapes/shapederivs.hpp"
#include "shapes/termtab.hpp"

namespace marvex {

struct RunContext;

// One slot's fitted polynomial.
struct FittedSurfPoly {
    int ptype = 0;                // `polytype` code of the FITPOLY family (0: none)
    std::vector<TermRow> terms;   // its terms in list order
    int ncases = 0;               // load-case columns of `coef`
    // 2 per term (cosine, sine) per case: element (2i-2) + 2 nterms (kl-1) holds the
    // cosine coefficient of term i for case kl, the next one the sine coefficient.
    std::vector<double> coef;
    double norm1 = 0.0, norm2 = 0.0;    // the two normalisation lengths
    double shape1 = 0.0, shape2 = 0.0;  // per-slot shape factors; their product is the third shape value
};

// The fitted polynomials of the slots (index slot; element 0 unused). A slot past the end
// has no polynomial.
struct FittedPolyTables {
    std::vector<FittedSurfPoly> slots;
};

// Value and derivatives of slot k's fitted polynomial for load case kl at (x, y) of its
// vertex frame, in length units (waves times the run's wavelength). A slot without a
// polynomial gives zeros. A slot that has one but no column kl stops the run (exit 1).
// Returns the status, always 0.
int psurf(RunContext& ctx, const FittedPolyTables& tabs, int kl, int k, double x, double y, ShapeDerivs& out);

// The run's wavelength in FE length units: the SOL card's second field, 1.0 when blank or
// zero.
double runwavelength(const RunContext& ctx);

}  // namespace marvex
