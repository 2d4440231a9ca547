// The strain-optic integrator: its integrand, its material values and its texts; the
// frame does the rest.
#include "solids/calcdnde.hpp"

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "solids/pathframe.hpp"

namespace marvex {

namespace {

// Turns the strain at a path point into a change of refractive index and hands that rule to the
// lens path frame. calcdnde passes the frame a PathIntegrand that carries two function pointers:
// dnde_material supplies the mean index and the coefficient of a material position, and
// dndeintegrand uses both at a point. Nothing is kept between calls, so points can be evaluated in
// any order.
double dnde_material(const RunContext& ctx, int matpos, double& coef)
{
    const auto k = static_cast<std::size_t>(matpos);
    const auto& n = ctx.matprop.matn[k];
    coef = ctx.matprop.eocoef[k];
    return (n[0][0] + n[1][1] + n[2][2]) / 3.0;
}

}  // namespace

bool dndeintegrand(const double strain[6], double navg, double coef, double& dn, double& t)
{
    const double e11 = strain[0], e22 = strain[1], e33 = strain[2];
    const double e12 = strain[3] / 2.0, e23 = strain[4] / 2.0, e31 = strain[5] / 2.0;
    // The determinant is multiplied out with its leading 1 already cancelled; forming det(I + E)
    // and subtracting 1 would round away the digits of strains near 1e-9.
    const double dv = e11 + e22 + e33 + e11 * e22 + e11 * e33 + e22 * e33 + e11 * e22 * e33 + 2.0 * e12 * e23 * e31 -
                      (1.0 + e11) * e23 * e23 - (1.0 + e22) * e31 * e31 - (1.0 + e33) * e12 * e12;
    t = (e11 + e22 + e33) / 3.0;
    // The negated test also rejects NaN. By then t is set, while dn keeps the caller's value.
    if (!(1.0 + dv > 0.0)) return false;
    dn = -navg * coef * dv / (1.0 + dv);
    return true;
}

PathIntegrand dndeintegrator()
{
    PathIntegrand ig;
    ig.progress = "  Begin dnde integration solid#  =";
    ig.title = "Begin dnde integration of 3D Solid";
    ig.legend = fmtrecords("(/,5X,\"Lid = Load case #\",/,5X,\"xo  = extra output layer\",/,5X,\"Len = Path Length (FEA units)\","
                           "/,5X,\"AvgE= (e11+e22+e33)/3 \",/,5X,\"Deln= Avg Delta-n for whole path \",/,5X,"
                           "\"OPD = average Optical Path Difference (waves)\",/,/,7X,\"Gid\",1X,\"Lid\",2X,\"xo\",8X,\"Len\",7X,"
                           "\"AvgE\",6X,\"Del-n\",8X,\"OPD\")",
                           {});
    ig.lensmaterial = dnde_material;
    ig.integrand = dndeintegrand;
    ig.badfield = "strain collapses the volume at a path point (1 + dv not above 0)";
    return ig;
}

void calcdnde(RunContext& ctx, const PathFrameData& data)
{
    lenspathframe(ctx, data, dndeintegrator());
}

}  // namespace marvex
