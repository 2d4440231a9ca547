// The aero-optic integrator of SOL AERO: the path difference of straight paths through
// lens volumes filled with a gas whose density field comes from a flow solution. It runs
// the lens path frame; per lens the material's density law (a constant coefficient, or a
// table of law values over density resampled into 1000 evenly spaced rows over the lens's
// density range) turns the mean density of every step into an index change relative to
// the lens's reference density. Lenses given by nodes alone are searched by nearest nodes
// instead of elements; PARAM IGNPNTS YES passes over points outside the mesh.
#pragma once

#include <span>
#include <vector>

#include "records/rec_optics.hpp"

namespace marvex {

struct RunContext;
struct PathFrameData;

// Number of rows of the resampled density table of a lens.
inline constexpr int kAeroTableRows = 1000;

// The density law of one lens.
struct AeroLaw {
    TableForm form = TableForm::Const;  // CONST, LINLIN or LOGLOG
    double coef = 0.0;         // the law value of the CONST form
    double nm = 0.0;           // the density offset of the integrand (the material's index value)
    double w = 0.0;            // the lens's reference density
    double cref = 0.0;         // a(w) * (w - nm)
    std::vector<double> dens;  // the resampled table (LINLIN and LOGLOG): densities ...
    std::vector<double> value; // ... and the law values at them
};

// The law value at density rho.
double aerolawvalue(const AeroLaw& law, double rho);

// The index change of the gas at mean density rho relative to the reference density.
inline double aerointegrand(const AeroLaw& law, double rho) { return aerolawvalue(law, rho) * (rho - law.nm) - law.cref; }

// Runs the aero-optic integration over every lens.
void calcaero(RunContext& ctx, const PathFrameData& data);

}  // namespace marvex
